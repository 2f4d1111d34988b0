// getrf_scratchpad_size for the four element types: the larger of the buffer and USM rules.
#include "../getrf.hpp"

namespace tavrin::qorv::lapack {

template <typename T, typename>
std::int64_t getrf_scratchpad_size(sycl::queue& queue, std::int64_t m, std::int64_t n, std::int64_t lda) {
  return internal::lu_scratchpad_size<T, true>(queue, m, n, lda);
}

#define QORV_GETRF_SCRATCHPAD(T, R, p) \
  template std::int64_t getrf_scratchpad_size<T, void>(sycl::queue&, std::int64_t, std::int64_t, std::int64_t);
QORV_INSTANTIATE(QORV_GETRF_SCRATCHPAD)
#undef QORV_GETRF_SCRATCHPAD

}  // namespace tavrin::qorv::lapack
