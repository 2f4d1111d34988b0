// getrf_scratchpad_size for the four element types: the larger of the buffer and USM rules.
#include "lu/getrf.hpp"

namespace tavrin::qorv::lapack {

template <typename T, typename>
std::int64_t getrf_scratchpad_size(sycl::queue& queue, std::int64_t m, std::int64_t n, std::int64_t lda) {
  using I = std::int64_t;
  const I from_buf = internal::buf::getrf_scratchpad_size<T, I, real_t<T>>(queue, m, n, lda);
  const I from_usm = internal::usm::getrf_scratchpad_size<T, I, real_t<T>>(queue, m, n, lda);
  return std::max(from_buf, from_usm);
}

#define QORV_GETRF_SCRATCHPAD(T, R, p) \
  template std::int64_t getrf_scratchpad_size<T, void>(sycl::queue&, std::int64_t, std::int64_t, std::int64_t);
QORV_INSTANTIATE(QORV_GETRF_SCRATCHPAD)
#undef QORV_GETRF_SCRATCHPAD

}  // namespace tavrin::qorv::lapack
