/*
 * Holds the loop's one global state and rebuilds it in place.
 */
#include "vsk981/transport/loop.h"

#include <memory>

namespace tr {
namespace detail {
Loop g_loop;
}
void reset_loop() {
  std::destroy_at(&detail::g_loop);
  std::construct_at(&detail::g_loop);
}
}  // namespace tr
