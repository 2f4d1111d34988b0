// Macros that declare and instantiate: constructors, instances, declarations, constants, classes, a function
// with an empty body, an expression in a statement of the file's own, and the C library's assert.
#include <cassert>
#include <cerrno>
#include <cstdarg>
#include <cstdint>
#include <sycl/sycl.hpp>
namespace alpha {
template <typename T>
void front(T*, long) {}
#define QORV_BATCH_PLAN_CONSTRUCTORS(name)                                   \
  name(sycl::queue& queue, std::int64_t n) : name(n, queue.get_device()) {} \
  name(std::int64_t n, const sycl::device&) : n_(n) {}
struct batch_plan {
  QORV_BATCH_PLAN_CONSTRUCTORS(batch_plan)
  std::int64_t n_;
};
#define ALPHA_INSTANTIATE(T) template void front<T>(T * a, long n);
ALPHA_INSTANTIATE(float)
ALPHA_INSTANTIATE(double)
#define BETA_DECLARE(ret, name, params) extern ret(*beta_##name) params;
BETA_DECLARE(int, count, (int))
#define ALPHA_ZERO(T, name) const T name = T{};
#define ALPHA_CLASS(p) struct p##_holder { int value; };
ALPHA_CLASS(alpha)
#define ALPHA_EMPTY(T) inline void alpha_empty(T*) noexcept {}
ALPHA_EMPTY(double)
#define ALPHA_VALUE(x) ((x) + 1)
inline long allowed(long n) {
  ALPHA_ZERO(long, zero)
  long m = ALPHA_VALUE(n);
  ALPHA_VALUE(m) > 2 ? m++ : m--;
  assert(n >= 0);
  return m + zero;
}
// A kernel the file writes whole, handed to a wrapper macro; the C library's variadic arguments and errno.
inline long total = 0;
template <typename K>
K wrap(K k) { return k; }
#define ALPHA_KERNEL(...) ::alpha::wrap(__VA_ARGS__)
inline long handed(long n) {
  auto k = ALPHA_KERNEL([&](long v) {
    total += v;
    if (v > n) total = 0;
  });
  k(n);
  errno = 0;
  return total;
}
inline int formatted(int count, ...) {
  va_list args;
  va_start(args, count);
  int sum = 0;
  for (int i = 0; i < count; ++i) sum += va_arg(args, int);
  va_end(args);
  return sum;
}
}  // namespace alpha
