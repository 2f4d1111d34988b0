// Helpers defined in a unit of their own: one throws, one calls only what cannot throw, one calls the first.
#include <stdexcept>
namespace tavrin::qorv::lapack::internal {
int throwing_helper(int n) {
  if (n < 0) throw std::invalid_argument("n");
  return n;
}
int quiet_helper(int n) { return n + 1; }
int relaying_helper(int n) { return throwing_helper(n) + 1; }
}  // namespace tavrin::qorv::lapack::internal
