#include "runstate/runstate.h"

#include <memory>
#include <type_traits>

namespace rs {

static_assert(std::is_trivially_destructible_v<RunState>);
static_assert(std::is_trivially_copyable_v<RunState>);

namespace detail {
// The one run state of the program (about 4 MB, static storage). Its
// initialiser runs before every other dynamic initialiser of the program, so
// no static object elsewhere can see it unconstructed.
[[gnu::init_priority(101)]] RunState g_state;
}  // namespace detail

void reset() {
  // A fresh value built in place: no multi-megabyte temporary on the stack,
  // and the defaults come from the one list of default member initialisers.
  // References to the state taken before stay valid (same object, same type).
  std::construct_at(&detail::g_state);
}

}  // namespace rs
