// Exported launcher ztrans, the conjugate transposition, on buffers, double complex.
#include "../entries.hpp"

// Called through element<std::complex<double>>::trans too, whose forwarded buffer arguments select
// this overload. Each matrix brings its own offset and leading dimension, so a and b may be laid
// out differently.
void tavrin::qorv::lapack::internal::ztrans(sycl::queue& queue, const std::vector<sycl::event>& deps, sycl::event* out,
                                            std::int64_t m, std::int64_t n, sycl::buffer<std::complex<double>, 1>& a,
                                            std::int64_t a_off, std::int64_t lda,
                                            sycl::buffer<std::complex<double>, 1>& b, std::int64_t b_off,
                                            std::int64_t ldb) {
  launch::trans<std::complex<double>, false>(queue, deps, out, m, n, a, a_off, lda, b, b_off, ldb);
}
