// getrfnp_scratchpad_size for the four element types: the larger of the buffer and USM rules.
#include "../getrf.hpp"

namespace tavrin::qorv::lapack {

template <typename T, void*>
std::int64_t getrfnp_scratchpad_size(sycl::queue& queue, std::int64_t m, std::int64_t n, std::int64_t lda) {
  return internal::lu_scratchpad_size<T, false>(queue, m, n, lda);
}

#define QORV_GETRFNP_SCRATCHPAD(T, R, p) \
  template std::int64_t getrfnp_scratchpad_size<T, nullptr>(sycl::queue&, std::int64_t, std::int64_t, std::int64_t);
QORV_INSTANTIATE(QORV_GETRFNP_SCRATCHPAD)
#undef QORV_GETRFNP_SCRATCHPAD

}  // namespace tavrin::qorv::lapack
