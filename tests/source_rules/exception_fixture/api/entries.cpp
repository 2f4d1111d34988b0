// Exceptions that escape a function that must not throw (refused line by line), beside the same functions
// that catch what they call (allowed).
#include <stdexcept>
#include <utility>
namespace tavrin::qorv::lapack::internal {
inline int may_throw(int n) {
  if (n < 0) throw std::invalid_argument("n");
  return n;
}
extern "C" int entry(int n) noexcept { return may_throw(n); }
struct holder {
  holder() = default;
  holder(holder&& other) noexcept { may_throw(other.n); }
  ~holder() { may_throw(n); }
  int n = 0;
};
inline void swap(holder& a, holder& b) noexcept { may_throw(a.n + b.n); }
extern "C" int entry_kept(int n) noexcept {
  try {
    return may_throw(n);
  } catch (...) {
    return -1;
  }
}
inline int typed_kept(int n) noexcept {
  try {
    return may_throw(n);
  } catch (const std::exception&) {
    return -1;
  }
}
}  // namespace tavrin::qorv::lapack::internal
