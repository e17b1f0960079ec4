#include "vsk981/transport/tables.h"

#include <memory>

namespace tr {
namespace detail {
Tables g_tables;
}
void reset_tables() {
  std::destroy_at(&detail::g_tables);
  std::construct_at(&detail::g_tables);
}
}  // namespace tr
