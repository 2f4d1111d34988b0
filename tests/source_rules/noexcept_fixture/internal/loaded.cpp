// What the loader runs: the initializers of variables of namespace scope and of static members that run code
// (refused where they call what may throw, here or in another unit), beside constants, a function's own
// static, a lambda kept and initializers the parse has seen not to throw; and a noexcept lambda's body.
#include <string>
#include <vector>
namespace tavrin::qorv::lapack::internal {
int throwing_helper(int n);
int quiet_helper(int n);
const std::string names[2] = {"a", "b"};
const int counted = throwing_helper(1);
struct table {
  static const std::vector<int> sizes;
};
const std::vector<int> table::sizes{1, 2};
inline const int inline_counted = throwing_helper(2);
inline int in_lambda(int n) { return [n]() noexcept { return throwing_helper(n); }(); }
// Allowed.
int quietly = quiet_helper(1);
constexpr const char* words[2] = {"a", "b"};
inline int on_first_call() {
  static const std::string made = "x";
  return static_cast<int>(made.size());
}
const auto later = [] { return throwing_helper(3); };
}  // namespace tavrin::qorv::lapack::internal
