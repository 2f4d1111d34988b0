// The public getri, buffer form, for the four types.
#include "../getri.hpp"

namespace tavrin::qorv::lapack {

// Inverts one matrix from its LU factors: each overload names its element type and forwards to the
// front template. The factors in a and the pivots in ipiv must come from the same factorization,
// and the inverse overwrites a. Ordering against other work follows from buffer access, so nothing
// is returned.
void getri(sycl::queue& queue, std::int64_t n, sycl::buffer<float, 1>& a, std::int64_t lda,
           sycl::buffer<std::int64_t, 1>& ipiv, sycl::buffer<float, 1>& scratchpad, std::int64_t scratchpad_size) {
  front::getri<float>(queue, n, a, lda, ipiv, scratchpad, scratchpad_size);
}

void getri(sycl::queue& queue, std::int64_t n, sycl::buffer<double, 1>& a, std::int64_t lda,
           sycl::buffer<std::int64_t, 1>& ipiv, sycl::buffer<double, 1>& scratchpad, std::int64_t scratchpad_size) {
  front::getri<double>(queue, n, a, lda, ipiv, scratchpad, scratchpad_size);
}

// Only a and scratchpad turn complex; the pivots are row indices and stay std::int64_t.
void getri(sycl::queue& queue, std::int64_t n, sycl::buffer<std::complex<float>, 1>& a, std::int64_t lda,
           sycl::buffer<std::int64_t, 1>& ipiv, sycl::buffer<std::complex<float>, 1>& scratchpad,
           std::int64_t scratchpad_size) {
  front::getri<std::complex<float>>(queue, n, a, lda, ipiv, scratchpad, scratchpad_size);
}

void getri(sycl::queue& queue, std::int64_t n, sycl::buffer<std::complex<double>, 1>& a, std::int64_t lda,
           sycl::buffer<std::int64_t, 1>& ipiv, sycl::buffer<std::complex<double>, 1>& scratchpad,
           std::int64_t scratchpad_size) {
  front::getri<std::complex<double>>(queue, n, a, lda, ipiv, scratchpad, scratchpad_size);
}

}  // namespace tavrin::qorv::lapack
