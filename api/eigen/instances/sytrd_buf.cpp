// The public sytrd, buffer form, for float and double.
#include "../tridiagonal.hpp"

namespace tavrin::qorv::lapack {

// Forwards the float and double buffer overloads of sytrd to the one template tridiagonal_buffer,
// which checks the arguments, splits the scratchpad and makes the call.
void sytrd(sycl::queue& queue, uplo upper_lower, std::int64_t n, sycl::buffer<float, 1>& a, std::int64_t lda,
           sycl::buffer<float, 1>& d, sycl::buffer<float, 1>& e, sycl::buffer<float, 1>& tau,
           sycl::buffer<float, 1>& scratchpad, std::int64_t scratchpad_size) {
  internal::eigen::tridiagonal_buffer<float>(queue, upper_lower, n, a, lda, d, e, tau, scratchpad, scratchpad_size);
}

// For a real T, real_t<T> is T itself, so d and e have the same element type as a and tau.
void sytrd(sycl::queue& queue, uplo upper_lower, std::int64_t n, sycl::buffer<double, 1>& a, std::int64_t lda,
           sycl::buffer<double, 1>& d, sycl::buffer<double, 1>& e, sycl::buffer<double, 1>& tau,
           sycl::buffer<double, 1>& scratchpad, std::int64_t scratchpad_size) {
  internal::eigen::tridiagonal_buffer<double>(queue, upper_lower, n, a, lda, d, e, tau, scratchpad, scratchpad_size);
}

}  // namespace tavrin::qorv::lapack
