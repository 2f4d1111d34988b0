// Exported launcher zlaxpy, the scaled matrix addition, on buffers, double complex.
#include "../entries.hpp"

// element<std::complex<double>>::laxpy forwards here when its arrays are buffers. alpha travels by
// value, while a and b are references to the caller's buffers.
void tavrin::qorv::lapack::internal::zlaxpy(sycl::queue& queue, const std::vector<sycl::event>& deps, sycl::event* out,
                                            std::int64_t m, std::int64_t n, std::complex<double> alpha,
                                            sycl::buffer<std::complex<double>, 1>& a, std::int64_t a_off,
                                            std::int64_t lda, sycl::buffer<std::complex<double>, 1>& b,
                                            std::int64_t b_off, std::int64_t ldb) {
  // false is the Usm flag; the launch helper then leaves ordering to the accessors.
  launch::laxpy<std::complex<double>, false>(queue, deps, out, m, n, alpha, a, a_off, lda, b, b_off, ldb);
}
