// Statements that macros write, in every shape (refused line by line), beside macros that declare and
// instantiate (allowed).
#include <cassert>
#include <cstdint>
#include <iostream>
#include <new>
#include <sycl/sycl.hpp>
#include <qorv/device_helpers.hpp>
namespace alpha {
inline void run(long) {}
inline long total = 0;
template <typename T>
void front(T*, long) {}
#define ALPHA_PUBLIC(T) \
  void alpha(T* a, long n) { front<T>(a, n); }
// Gives the namespace a function alpha(double*, long) that forwards to front<double>. No semicolon
// follows, because the macro's text ends at the body's closing brace.
ALPHA_PUBLIC(double)
#define ALPHA_STEP(x) if (x) return
#define ALPHA_LAMBDA(name) auto name = [&](long v) { run(v); };
#define ALPHA_LOOP(x) do { run(x); } while (0)
#define ALPHA_THROW() throw std::bad_alloc()
#define ALPHA_BLOCK(x) { run(x); }
#define ALPHA_CALL(x) ::alpha::run(x);
#define ALPHA_ADD(x) total += x;
#define ALPHA_WAIT(q) q.wait();
#define ALPHA_RELEASE(p, q) ::sycl::free(p, q);
#define ALPHA_DELETE(p) delete p;
#define ALPHA_THROWING(e) void((e).wait_and_throw());
#define ALPHA_LOG(msg) std::cerr << (msg) << '\n';
#define ALPHA_SPELLED(s) s
inline void shapes(sycl::queue& q, long n, double* p, sycl::event e, int* owned) {
  // Becomes an if whose return is finished by this line's semicolon: n = -1 leaves before the
  // release and the delete below, n = 0 goes on.
  ALPHA_STEP(n < 0);
  ALPHA_LAMBDA(step)
  ALPHA_LOOP(n);
  ALPHA_BLOCK(n)
  ALPHA_CALL(n)
  ALPHA_ADD(n)
  ALPHA_WAIT(q)
  ALPHA_RELEASE(p, q)
  ALPHA_DELETE(owned)
  ALPHA_THROWING(e)
  ALPHA_LOG("alpha")
  ALPHA_SPELLED(run(n);)
  ALPHA_LINE_WAIT(q)
  q.parallel_for(sycl::range<1>(1), SYCL_REQD_SUB_GROUP_SIZE_KERNEL(16, [](sycl::id<1>) {}));
  // By now p and owned have been given up, so n = 2 throws with neither still held. The step call
  // below is reached only for n of 0 or 1.
  if (n > 1) ALPHA_THROW();
  step(n);
}
}  // namespace alpha
