// Exported launcher zlaxpy, the scaled matrix addition, on USM, double complex.
#include "../entries.hpp"

// Pointer counterpart of the buffer overload, chosen by the types of a and b.
// element<std::complex<double>>::laxpy reaches it when given pointers.
void tavrin::qorv::lapack::internal::zlaxpy(sycl::queue& queue, const std::vector<sycl::event>& deps, sycl::event* out,
                                            std::int64_t m, std::int64_t n, std::complex<double> alpha,
                                            std::complex<double>* a, std::int64_t a_off, std::int64_t lda,
                                            std::complex<double>* b, std::int64_t b_off, std::int64_t ldb) {
  // With the Usm flag true, deps is what orders the launch.
  launch::laxpy<std::complex<double>, true>(queue, deps, out, m, n, alpha, a, a_off, lda, b, b_off, ldb);
}
