// The public syevd, buffer form, for float and double.
#include "../standard.hpp"

namespace tavrin::qorv::lapack {

// Serves real symmetric matrices with the standard_buffer template that heevd uses; here a, w and
// scratchpad share one type, so passing them in the wrong order still compiles.
void syevd(sycl::queue& queue, job jobz, uplo upper_lower, std::int64_t n, sycl::buffer<float, 1>& a, std::int64_t lda,
           sycl::buffer<float, 1>& w, sycl::buffer<float, 1>& scratchpad, std::int64_t scratchpad_size) {
  internal::eigen::standard_buffer<float>(queue, true, jobz, upper_lower, n, a, lda, w, scratchpad, scratchpad_size);
}

void syevd(sycl::queue& queue, job jobz, uplo upper_lower, std::int64_t n, sycl::buffer<double, 1>& a, std::int64_t lda,
           sycl::buffer<double, 1>& w, sycl::buffer<double, 1>& scratchpad, std::int64_t scratchpad_size) {
  // The true has to equal the flag in syevd_scratchpad_size, which sizes the scratchpad.
  internal::eigen::standard_buffer<double>(queue, true, jobz, upper_lower, n, a, lda, w, scratchpad, scratchpad_size);
}

}  // namespace tavrin::qorv::lapack
