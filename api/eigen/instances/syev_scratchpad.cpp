// The public syev, scratchpad query, for float and double.
#include "../standard.hpp"

namespace tavrin::qorv::lapack {

template <typename T, void*>
std::int64_t syev_scratchpad_size(sycl::queue& queue, compz jobz, uplo upper_lower, std::int64_t n, std::int64_t lda) {
  return internal::eigen::standard_scratchpad_size<T>(queue, false, internal::eigen::to_char(jobz),
                                                      internal::eigen::to_char(upper_lower), n, lda);
}

}  // namespace tavrin::qorv::lapack

QORV_INSTANTIATE_REAL(QORV_SYEV_SCRATCHPAD)
