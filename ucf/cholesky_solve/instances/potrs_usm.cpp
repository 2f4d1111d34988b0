// Public USM potrs for the four element types, and the USM single solve that the batches share.
#include <tavrin/qorv/lapack/potrs.hpp>

#include "../potrs.hpp"

namespace tavrin::qorv::lapack {

namespace ucf {
#define QORV_UCF_POTRS_USM(T, R, p) QORV_UCF_POTRS_INSTANCES(, T, api::usm)
QORV_INSTANTIATE(QORV_UCF_POTRS_USM)
#undef QORV_UCF_POTRS_USM
}  // namespace ucf

#define QORV_POTRS_USM(T, R, p)                                                                                    \
  sycl::event potrs(sycl::queue& queue, uplo upper_lower, std::int64_t n, std::int64_t nrhs, const T* a,           \
                    std::int64_t lda, T* b, std::int64_t ldb, T* scratchpad, std::int64_t scratchpad_size,         \
                    const std::vector<sycl::event>& deps) {                                                        \
    return ucf::public_potrs(queue, upper_lower, n, nrhs, a, lda, b, ldb, scratchpad, scratchpad_size, deps);      \
  }
QORV_INSTANTIATE(QORV_POTRS_USM)
#undef QORV_POTRS_USM

}  // namespace tavrin::qorv::lapack
