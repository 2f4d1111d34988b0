// Public buffer potrs for the four element types, and the buffer single solve that the batches share.
#include <tavrin/qorv/lapack/potrs.hpp>

#include "cholesky_solve/potrs.hpp"

namespace tavrin::qorv::lapack {

namespace ucf {
#define QORV_UCF_POTRS_BUF(T, R, p) QORV_UCF_POTRS_INSTANCES(, T, api::buffer)
QORV_INSTANTIATE(QORV_UCF_POTRS_BUF)
#undef QORV_UCF_POTRS_BUF
}  // namespace ucf

namespace {

// The event is dropped: later work on b is ordered by the runtime, and off the GPU the solve has
// completed already.
template <typename T>
void potrs_buf(sycl::queue& queue, uplo upper_lower, std::int64_t n, std::int64_t nrhs, sycl::buffer<T>& a,
               std::int64_t lda, sycl::buffer<T>& b, std::int64_t ldb, sycl::buffer<T>& scratchpad,
               std::int64_t scratchpad_size) {
  const ucf::mem<const T, ucf::api::buffer, 2> av(a, n, n, lda, 0);
  const ucf::mem<T, ucf::api::buffer, 2> bv(b, n, nrhs, ldb, 0);
  const ucf::mem<T, ucf::api::buffer, 1> sv(scratchpad, scratchpad_size, 0);
  ucf::potrs<T, ucf::api::buffer>(queue, upper_lower, n, nrhs, av, lda, bv, ldb, sv, scratchpad_size, {}, {});
}

}  // namespace

#define QORV_POTRS_BUF(T, R, p)                                                                              \
  void potrs(sycl::queue& queue, uplo upper_lower, std::int64_t n, std::int64_t nrhs, sycl::buffer<T>& a,    \
             std::int64_t lda, sycl::buffer<T>& b, std::int64_t ldb, sycl::buffer<T>& scratchpad,            \
             std::int64_t scratchpad_size) {                                                                 \
    potrs_buf(queue, upper_lower, n, nrhs, a, lda, b, ldb, scratchpad, scratchpad_size);                     \
  }
QORV_INSTANTIATE(QORV_POTRS_BUF)
#undef QORV_POTRS_BUF

}  // namespace tavrin::qorv::lapack
