// getrfnp_scratchpad_size for the four element types: the larger of the buffer and USM rules.
#include "lu/getrfnp.hpp"

namespace tavrin::qorv::lapack {

template <typename T, std::enable_if_t<is_lapack_element_v<T>, void*>>
std::int64_t getrfnp_scratchpad_size(sycl::queue& queue, std::int64_t m, std::int64_t n, std::int64_t lda) {
  using I = std::int64_t;
  const I from_buf = internal::buf::getrfnp_scratchpad_size<T, I, real_t<T>>(queue, m, n, lda);
  const I from_usm = internal::usm::getrfnp_scratchpad_size<T, I, real_t<T>>(queue, m, n, lda);
  return std::max(from_buf, from_usm);
}

#define QORV_GETRFNP_SCRATCHPAD(T, R, p) \
  template std::int64_t getrfnp_scratchpad_size<T, nullptr>(sycl::queue&, std::int64_t, std::int64_t, std::int64_t);
QORV_INSTANTIATE(QORV_GETRFNP_SCRATCHPAD)
#undef QORV_GETRFNP_SCRATCHPAD

}  // namespace tavrin::qorv::lapack
