// The dynamic loader calls these as C code calls an entry; C++ functions elsewhere need no noexcept.
#include "../include/table.h"

namespace {
__attribute__((constructor)) void at_load() {}
__attribute__((constructor)) void at_load_kept() noexcept {}
__attribute__((destructor)) void at_unload_kept() throw() {}
[[gnu::constructor]] void at_load_attribute() {}
[[gnu::destructor(101)]] void at_unload_attribute_kept() noexcept {}
__attribute__((__constructor__(101))) void at_load_spelled() {}

int helper(int x) { return x; }
template <typename T>
T twice(T x) {
  return x + x;
}
FIXTURE_TABLE(FIXTURE_DEFINE)
}  // namespace

// extern "C" void in_comment() {}
const char* text = "extern \"C\" void in_string() {}";
