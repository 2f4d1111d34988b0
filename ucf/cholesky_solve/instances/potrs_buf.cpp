// Public buffer potrs for the four element types, and the buffer single solve that the batches share.
#include <tavrin/qorv/lapack/potrs.hpp>

#include "../potrs.hpp"

namespace tavrin::qorv::lapack {

namespace ucf {
#define QORV_UCF_POTRS_BUF(T, R, p) QORV_UCF_POTRS_INSTANCES(, T, api::buffer)
QORV_INSTANTIATE(QORV_UCF_POTRS_BUF)
#undef QORV_UCF_POTRS_BUF
}  // namespace ucf

#define QORV_POTRS_BUF(T, R, p)                                                                              \
  void potrs(sycl::queue& queue, uplo upper_lower, std::int64_t n, std::int64_t nrhs, sycl::buffer<T>& a,    \
             std::int64_t lda, sycl::buffer<T>& b, std::int64_t ldb, sycl::buffer<T>& scratchpad,            \
             std::int64_t scratchpad_size) {                                                                 \
    ucf::public_potrs(queue, upper_lower, n, nrhs, a, lda, b, ldb, scratchpad, scratchpad_size);             \
  }
QORV_INSTANTIATE(QORV_POTRS_BUF)
#undef QORV_POTRS_BUF

}  // namespace tavrin::qorv::lapack
