// Exported launcher claxpy_trans, the scaled conjugate-transpose addition, on USM, single complex.
#include "../entries.hpp"

// Routes the pointer form of the addition to the shared laxpy_trans launcher template, leaving
// deps and out for that template to handle.
void tavrin::qorv::lapack::internal::claxpy_trans(sycl::queue& queue, const std::vector<sycl::event>& deps,
                                                  sycl::event* out, std::int64_t m, std::int64_t n,
                                                  std::complex<float> alpha, std::complex<float>* a, std::int64_t a_off,
                                                  std::int64_t lda, std::complex<float>* b, std::int64_t b_off,
                                                  std::int64_t ldb) {
  // Offsets travel beside their pointers and are not added here, so adding one to a or b would
  // count it twice.
  launch::laxpy_trans<std::complex<float>, true>(queue, deps, out, m, n, alpha, a, a_off, lda, b, b_off, ldb);
}
