// A first program: A x = b solved on the default device with getrf and getrs on USM, then the two errors a
// caller catches. README.md shows this file between its markers, and the test first_call runs it.
#include <tavrin/qorv/lapack.hpp>
#include <sycl/sycl.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>

namespace lapack = tavrin::qorv::lapack;
using tavrin::qorv::transpose;

int main() {
  sycl::queue q;  // the default device
  const std::int64_t n = 3;
  double* a = sycl::malloc_shared<double>(n * n, q);  // column-major, leading dimension n
  double* b = sycl::malloc_shared<double>(n, q);
  std::int64_t* ipiv = sycl::malloc_shared<std::int64_t>(n, q);
  const double a0[] = {4, 2, 1, 2, 5, 3, 1, 3, 6}, b0[] = {7, 10, 10};  // x = (1, 1, 1)
  std::copy(a0, a0 + n * n, a);
  std::copy(b0, b0 + n, b);
  // Each routine asks for a scratchpad of the size its query answers; one block serves both calls here.
  const std::int64_t size = std::max(lapack::getrf_scratchpad_size<double>(q, n, n, n),
                                     lapack::getrs_scratchpad_size<double>(q, transpose::nontrans, n, 1, n, n));
  double* scratchpad = sycl::malloc_device<double>(size, q);
  int failures = 0;
  try {
    const sycl::event lu = lapack::getrf(q, n, n, a, n, ipiv, scratchpad, size);
    lapack::getrs(q, transpose::nontrans, n, 1, a, n, ipiv, b, n, scratchpad, size, {lu}).wait();
    std::printf("x = %g %g %g\n", b[0], b[1], b[2]);
    failures += std::abs(b[0] - 1) + std::abs(b[1] - 1) + std::abs(b[2] - 1) > 1e-12;
    lapack::getrf(q, n, n, a, /*lda=*/0, ipiv, scratchpad, size);  // lda < m: refused before any work
    ++failures;
  } catch (const lapack::invalid_argument& e) {  // info() = minus the position of the argument (queue = 1)
    std::printf("invalid_argument, info() = %lld: %s\n", static_cast<long long>(e.info()), e.what());
    failures += e.info() != -5;
  }
  try {
    std::fill(a, a + n * n, 0.0);
    a[0] = a[2 * n + 2] = 1;  // diag(1, 0, 1): U(2, 2) is exactly zero
    lapack::getrf(q, n, n, a, n, ipiv, scratchpad, size);
    ++failures;
  } catch (const lapack::computation_error& e) {  // info() = LAPACK's info: the first zero pivot's column
    std::printf("computation_error, info() = %lld: %s\n", static_cast<long long>(e.info()), e.what());
    failures += e.info() != 2;
  }
  sycl::free(scratchpad, q);
  sycl::free(ipiv, q);
  sycl::free(b, q);
  sycl::free(a, q);
  return failures == 0 ? 0 : 1;
}
