// The public sytrd, scratchpad query, for float and double.
#include "../tridiagonal.hpp"

namespace tavrin::qorv::lapack {

template <typename T, void*>
std::int64_t sytrd_scratchpad_size(sycl::queue& queue, uplo upper_lower, std::int64_t n, std::int64_t lda) {
  return internal::eigen::tridiagonal_scratchpad_size<T>(upper_lower, n, lda);
}

}  // namespace tavrin::qorv::lapack

QORV_INSTANTIATE_REAL(QORV_SYTRD_SCRATCHPAD)
