// Public buffer potri for the four element types: views of the caller's buffers (nothing is
// copied), then the front with no events; the runtime orders the work on the buffers.
#include <tavrin/qorv/lapack/potri.hpp>

#include "../potri.hpp"

namespace tavrin::qorv::lapack {

#define QORV_POTRI_BUF_PUBLIC(T, R, p)                                                                             \
  void potri(sycl::queue& queue, uplo upper_lower, std::int64_t n, sycl::buffer<T>& a, std::int64_t lda,          \
             sycl::buffer<T>& scratchpad, std::int64_t scratchpad_size) {                                         \
    ucf::on_square(a, n, lda, scratchpad, scratchpad_size, [&](auto av, auto sv) {                                \
      return ucf::potri<T>(queue, upper_lower, n, av, lda, sv, scratchpad_size, {});                              \
    });                                                                                                           \
  }
QORV_INSTANTIATE(QORV_POTRI_BUF_PUBLIC)
#undef QORV_POTRI_BUF_PUBLIC

}  // namespace tavrin::qorv::lapack
