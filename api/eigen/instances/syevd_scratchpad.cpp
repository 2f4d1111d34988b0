// The public syevd, scratchpad query, for float and double.
#include "../standard.hpp"

namespace tavrin::qorv::lapack {

template <typename T, void*>
std::int64_t syevd_scratchpad_size(sycl::queue& queue, job jobz, uplo upper_lower, std::int64_t n, std::int64_t lda) {
  return internal::eigen::standard_scratchpad_size<T>(queue, true, internal::eigen::to_char(jobz),
                                                      internal::eigen::to_char(upper_lower), n, lda);
}

}  // namespace tavrin::qorv::lapack

QORV_INSTANTIATE_REAL(QORV_SYEVD_SCRATCHPAD)
