// Noexcept functions and C entries that call helpers defined in another unit, or in none (refused line by line),
// beside those whose callees the parse has seen not to throw or that catch everything (allowed).
namespace tavrin::qorv::lapack::internal {
int throwing_helper(int n);
int quiet_helper(int n);
int relaying_helper(int n);
int undefined_helper(int n);
inline int calls_thrower(int n) noexcept { return throwing_helper(n); }
inline int calls_relay(int n) noexcept { return relaying_helper(n); }
inline int calls_unknown(int n) noexcept { return undefined_helper(n); }
inline int through_pointer(int (*f)(int), int n) noexcept { return f(n); }
inline int typed_catch(int n) noexcept {
  try {
    return throwing_helper(n);
  } catch (int) {
    return -1;
  }
}
// Allowed.
inline int calls_quiet(int n) noexcept { return quiet_helper(n); }
inline int catches_all(int n) noexcept {
  try {
    return throwing_helper(n) + undefined_helper(n);
  } catch (...) {
    return -1;
  }
}
inline int through_noexcept_pointer(int (*f)(int) noexcept, int n) noexcept { return f(n); }
}  // namespace tavrin::qorv::lapack::internal
extern "C" int qorv_fixture_entry(int n) noexcept { return tavrin::qorv::lapack::internal::throwing_helper(n); }
extern "C" int qorv_fixture_entry_kept(int n) noexcept {
  try {
    return tavrin::qorv::lapack::internal::relaying_helper(n);
  } catch (...) {
    return -1;
  }
}
