// Public buffer potri for the four element types.
#include <tavrin/qorv/lapack/potri.hpp>

#include "../potri.hpp"

namespace tavrin::qorv::lapack {

#define QORV_POTRI_BUF_PUBLIC(T, R, p)                                                                             \
  void potri(sycl::queue& queue, uplo upper_lower, std::int64_t n, sycl::buffer<T>& a, std::int64_t lda,          \
             sycl::buffer<T>& scratchpad, std::int64_t scratchpad_size) {                                         \
    ucf::public_potri(queue, upper_lower, n, a, lda, scratchpad, scratchpad_size);                                \
  }
QORV_INSTANTIATE(QORV_POTRI_BUF_PUBLIC)
#undef QORV_POTRI_BUF_PUBLIC

}  // namespace tavrin::qorv::lapack
