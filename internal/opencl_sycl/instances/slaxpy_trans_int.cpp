// Exported launcher slaxpy_trans, the scaled conjugate-transpose addition, on buffers, single precision.
#include "../entries.hpp"

// element<float>::laxpy_trans forwards to this name, and the buffer arguments select this overload
// over the pointer one. For real elements conjugation changes nothing, so the operation is a plain
// transposed addition.
void tavrin::qorv::lapack::internal::slaxpy_trans(sycl::queue& queue, const std::vector<sycl::event>& deps,
                                                  sycl::event* out, std::int64_t m, std::int64_t n, float alpha,
                                                  sycl::buffer<float, 1>& a, std::int64_t a_off, std::int64_t lda,
                                                  sycl::buffer<float, 1>& b, std::int64_t b_off, std::int64_t ldb) {
  launch::laxpy_trans<float, false>(queue, deps, out, m, n, alpha, a, a_off, lda, b, b_off, ldb);
}
