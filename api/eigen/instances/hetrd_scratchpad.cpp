// The public hetrd, scratchpad query, for std::complex<float> and std::complex<double>.
#include "../tridiagonal.hpp"

namespace tavrin::qorv::lapack {

template <typename T, void*>
std::int64_t hetrd_scratchpad_size(sycl::queue& queue, uplo upper_lower, std::int64_t n, std::int64_t lda) {
  return internal::eigen::tridiagonal_scratchpad_size<T>(upper_lower, n, lda);
}

}  // namespace tavrin::qorv::lapack

QORV_INSTANTIATE_COMPLEX(QORV_HETRD_SCRATCHPAD)
