/*
 * Owns the global tables and renews them in place, dropping the loss logs too.
 */
#include "vsk981/transport/tables.h"

#include <memory>

#include "vsk981/transport/elloss.h"

namespace tr {
namespace detail {
Tables g_tables;
}
void reset_tables() {
  std::destroy_at(&detail::g_tables);
  std::construct_at(&detail::g_tables);
  drop_loss_logs();
}
}  // namespace tr
