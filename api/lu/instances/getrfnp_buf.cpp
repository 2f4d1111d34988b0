// Public buffer getrfnp for the four element types.
#include "../getrf.hpp"

namespace tavrin::qorv::lapack {

// Defines one buffer getrfnp per element type. The false and the nullptr in the slot after lda
// belong together: this factorization hands back no pivots.
#define QORV_GETRFNP_BUF(T, R, p)                                                                        \
  void getrfnp(sycl::queue& queue, std::int64_t m, std::int64_t n, sycl::buffer<T>& a, std::int64_t lda, \
               sycl::buffer<T>& scratchpad, std::int64_t scratchpad_size) {                              \
    internal::lu_buf_front<false, T>(queue, m, n, a, lda, nullptr, scratchpad, scratchpad_size);         \
  }
// R and p stay unused in the macro body.
QORV_INSTANTIATE(QORV_GETRFNP_BUF)
#undef QORV_GETRFNP_BUF

}  // namespace tavrin::qorv::lapack
