// getrs_scratchpad_size for the four element types: the larger of the buffer and USM rules.
#include "../getrs.hpp"

namespace tavrin::qorv::lapack {

// Asks the buffer and the USM layer for their sizes and returns the larger, so one query serves
// both forms of getrs.
template <typename T, typename>
std::int64_t getrs_scratchpad_size(sycl::queue& queue, transpose trans, std::int64_t n, std::int64_t nrhs,
                                   std::int64_t lda, std::int64_t ldb) {
  using I = std::int64_t;
  const I from_buf = internal::buf::getrs_scratchpad_size<T, I, real_t<T>>(queue, trans, n, nrhs, lda, ldb);
  const I from_usm = internal::usm::getrs_scratchpad_size<T, I, real_t<T>>(queue, trans, n, nrhs, lda, ldb);
  // With 100 from the buffer rule and 160 from the USM rule the result is 160.
  return std::max(from_buf, from_usm);
}

// The unnamed second template parameter is fixed to void here, so callers link against that form.
#define QORV_GETRS_SCRATCHPAD(T, R, p)                                                                         \
  template std::int64_t getrs_scratchpad_size<T, void>(sycl::queue&, transpose, std::int64_t, std::int64_t,       \
                                                 std::int64_t, std::int64_t);
QORV_INSTANTIATE(QORV_GETRS_SCRATCHPAD)
#undef QORV_GETRS_SCRATCHPAD

}  // namespace tavrin::qorv::lapack
