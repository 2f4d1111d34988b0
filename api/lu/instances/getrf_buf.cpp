// Public buffer getrf for the four element types.
#include "../getrf.hpp"
// Expanded at global scope, before the namespace that holds the public overloads.
QORV_INSTANTIATE(QORV_GETRF_BUF)

namespace tavrin::qorv::lapack {

// The pivot buffer goes to lu_buf_front by address. It comes from a reference here, so that
// pointer is never null.
void getrf(sycl::queue& queue, std::int64_t m, std::int64_t n, sycl::buffer<float>& a, std::int64_t lda,
           sycl::buffer<std::int64_t>& ipiv, sycl::buffer<float>& scratchpad, std::int64_t scratchpad_size) {
  internal::lu_buf_front<true, float>(queue, m, n, a, lda, &ipiv, scratchpad, scratchpad_size);
}

// Nothing is checked or caught at this level: sizes go on as given, and an exception thrown by the
// front reaches the caller.
void getrf(sycl::queue& queue, std::int64_t m, std::int64_t n, sycl::buffer<double>& a, std::int64_t lda,
           sycl::buffer<std::int64_t>& ipiv, sycl::buffer<double>& scratchpad, std::int64_t scratchpad_size) {
  internal::lu_buf_front<true, double>(queue, m, n, a, lda, &ipiv, scratchpad, scratchpad_size);
}

// The front's template arguments are the flag first, then the element type; all four overloads
// pass true.
void getrf(sycl::queue& queue, std::int64_t m, std::int64_t n, sycl::buffer<std::complex<float>>& a, std::int64_t lda,
           sycl::buffer<std::int64_t>& ipiv, sycl::buffer<std::complex<float>>& scratchpad,
           std::int64_t scratchpad_size) {
  internal::lu_buf_front<true, std::complex<float>>(queue, m, n, a, lda, &ipiv, scratchpad, scratchpad_size);
}

// ipiv receives min(m, n) row indices, so a 4 by 6 matrix has 4 of them.
void getrf(sycl::queue& queue, std::int64_t m, std::int64_t n, sycl::buffer<std::complex<double>>& a, std::int64_t lda,
           sycl::buffer<std::int64_t>& ipiv, sycl::buffer<std::complex<double>>& scratchpad,
           std::int64_t scratchpad_size) {
  internal::lu_buf_front<true, std::complex<double>>(queue, m, n, a, lda, &ipiv, scratchpad, scratchpad_size);
}

}  // namespace tavrin::qorv::lapack
