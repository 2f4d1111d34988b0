// The public sygvd, scratchpad query, for float and double.
#include "../generalized.hpp"

namespace tavrin::qorv::lapack {

// Works out the sygvd scratchpad size from the options and dimensions; no matrix data is passed,
// so it can be called before a and b are filled.
template <typename T, void*>
std::int64_t sygvd_scratchpad_size(sycl::queue& queue, std::int64_t itype, job jobz, uplo upper_lower, std::int64_t n,
                                   std::int64_t lda, std::int64_t ldb) {
  return internal::eigen::dc_scratchpad_size<T>(queue, itype, internal::eigen::to_char(jobz),
                                                internal::eigen::to_char(upper_lower), n, lda, ldb);
}

}  // namespace tavrin::qorv::lapack

QORV_INSTANTIATE_REAL(QORV_SYGVD_SCRATCHPAD)
