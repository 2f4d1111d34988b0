// Public buffer getrs for the four element types: forwarders to the buffer layer, every offset 0.
#include "../getrs.hpp"
// Solves linear systems from existing LU factors, with the right-hand sides in b replaced by the
// solutions. The macro is expanded at global scope, and the overloads after it each name a type
// triple and forward to the front template. That template takes an offset after each buffer, which
// the public signature does not expose.
QORV_INSTANTIATE(QORV_GETRS_BUF)

namespace tavrin::qorv::lapack {

void getrs(sycl::queue& queue, transpose trans, std::int64_t n, std::int64_t nrhs, sycl::buffer<float>& a,
           std::int64_t lda, sycl::buffer<std::int64_t>& ipiv, sycl::buffer<float>& b, std::int64_t ldb,
           sycl::buffer<float>& scratchpad, std::int64_t scratchpad_size) {
  // The four zeros are the offsets of a, ipiv, b and scratchpad, each right after its buffer, so
  // every one is used from its first element.
  front::getrs<float, std::int64_t, float>(queue, trans, n, nrhs, a, 0, lda, ipiv, 0, b, 0, ldb, scratchpad, 0,
                                           scratchpad_size);
}

void getrs(sycl::queue& queue, transpose trans, std::int64_t n, std::int64_t nrhs, sycl::buffer<double>& a,
           std::int64_t lda, sycl::buffer<std::int64_t>& ipiv, sycl::buffer<double>& b, std::int64_t ldb,
           sycl::buffer<double>& scratchpad, std::int64_t scratchpad_size) {
  front::getrs<double, std::int64_t, double>(queue, trans, n, nrhs, a, 0, lda, ipiv, 0, b, 0, ldb, scratchpad, 0,
                                             scratchpad_size);
}

void getrs(sycl::queue& queue, transpose trans, std::int64_t n, std::int64_t nrhs, sycl::buffer<std::complex<float>>& a,
           std::int64_t lda, sycl::buffer<std::int64_t>& ipiv, sycl::buffer<std::complex<float>>& b, std::int64_t ldb,
           sycl::buffer<std::complex<float>>& scratchpad, std::int64_t scratchpad_size) {
  // The third template argument is the real type under the element type: float for
  // std::complex<float>, while for the real overloads it equals the first.
  front::getrs<std::complex<float>, std::int64_t, float>(queue, trans, n, nrhs, a, 0, lda, ipiv, 0, b, 0, ldb,
                                                         scratchpad, 0, scratchpad_size);
}

void getrs(sycl::queue& queue, transpose trans, std::int64_t n, std::int64_t nrhs,
           sycl::buffer<std::complex<double>>& a, std::int64_t lda, sycl::buffer<std::int64_t>& ipiv,
           sycl::buffer<std::complex<double>>& b, std::int64_t ldb, sycl::buffer<std::complex<double>>& scratchpad,
           std::int64_t scratchpad_size) {
  front::getrs<std::complex<double>, std::int64_t, double>(queue, trans, n, nrhs, a, 0, lda, ipiv, 0, b, 0, ldb,
                                                           scratchpad, 0, scratchpad_size);
}

}  // namespace tavrin::qorv::lapack
