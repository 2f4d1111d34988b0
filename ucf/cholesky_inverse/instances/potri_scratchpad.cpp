// The scratchpad-size query of potri, in the ucf layer and public, for the four element types.
#include "../potri.hpp"

#include <tavrin/qorv/lapack/potri.hpp>

namespace tavrin::qorv::lapack {

template <typename T, void*>
std::int64_t potri_scratchpad_size(sycl::queue& queue, uplo upper_lower, std::int64_t n, std::int64_t lda) {
  return ucf::potri_scratchpad_size<T>(queue, upper_lower, n, lda, param_check::query);
}

#define QORV_POTRI_SCRATCHPAD(T, R, p)                                                                     \
  template std::int64_t ucf::potri_scratchpad_size<T>(sycl::queue& queue, qorv::uplo uplo, std::int64_t n, \
                                                      std::int64_t lda, param_check mode);                 \
  template std::int64_t potri_scratchpad_size<T, nullptr>(sycl::queue&, uplo, std::int64_t, std::int64_t);
QORV_INSTANTIATE(QORV_POTRI_SCRATCHPAD)
#undef QORV_POTRI_SCRATCHPAD

}  // namespace tavrin::qorv::lapack
