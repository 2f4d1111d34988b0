// Public USM potri for the four element types.
#include <tavrin/qorv/lapack/potri.hpp>

#include "../potri.hpp"

namespace tavrin::qorv::lapack {

#define QORV_POTRI_USM_PUBLIC(T, R, p)                                                                           \
  sycl::event potri(sycl::queue& queue, uplo upper_lower, std::int64_t n, T* a, std::int64_t lda, T* scratchpad, \
                    std::int64_t scratchpad_size, const std::vector<sycl::event>& deps) {                       \
    return ucf::on_square(a, n, lda, scratchpad, scratchpad_size, [&](auto av, auto sv) {                       \
      return ucf::potri<T>(queue, upper_lower, n, av, lda, sv, scratchpad_size, deps);                          \
    });                                                                                                         \
  }
QORV_INSTANTIATE(QORV_POTRI_USM_PUBLIC)
#undef QORV_POTRI_USM_PUBLIC

}  // namespace tavrin::qorv::lapack
