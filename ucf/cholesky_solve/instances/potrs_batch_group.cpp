// Public grouped potrs_batch for the four element types.
#include <tavrin/qorv/lapack/potrs.hpp>

#include "../potrs_batch.hpp"

namespace tavrin::qorv::lapack {

#define QORV_POTRS_BATCH_GROUP(T, R, p)                                                                              \
  sycl::event potrs_batch(sycl::queue& queue, const uplo* upper_lower, const std::int64_t* n,                        \
                          const std::int64_t* nrhs, const T* const* a, const std::int64_t* lda, T** b,               \
                          const std::int64_t* ldb, std::int64_t group_count, const std::int64_t* group_sizes,        \
                          T* scratchpad, std::int64_t scratchpad_size, const std::vector<sycl::event>& deps) {       \
    return ucf::public_potrs_batch(queue, upper_lower, n, nrhs, a, lda, b, ldb, group_count, group_sizes,            \
                                   scratchpad, scratchpad_size, deps);                                               \
  }
QORV_INSTANTIATE(QORV_POTRS_BATCH_GROUP)
#undef QORV_POTRS_BATCH_GROUP

}  // namespace tavrin::qorv::lapack
