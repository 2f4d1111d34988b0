// Public grouped potrs_batch for the four element types.
#include <tavrin/qorv/lapack/potrs.hpp>

#include "cholesky_solve/potrs_batch.hpp"

namespace tavrin::qorv::lapack {

namespace {

// Systems of all groups; 0 without groups or without the sizes (the front reports the latter).
std::int64_t total_systems(std::int64_t group_count, const std::int64_t* group_sizes) {
  std::int64_t total = 0;
  if (group_sizes != nullptr)
    for (std::int64_t g = 0; g < group_count; ++g) total += group_sizes[g];
  return total;
}

}  // namespace

#define QORV_POTRS_BATCH_GROUP(T, R, p)                                                                              \
  sycl::event potrs_batch(sycl::queue& queue, const uplo* upper_lower, const std::int64_t* n,                        \
                          const std::int64_t* nrhs, const T* const* a, const std::int64_t* lda, T** b,               \
                          const std::int64_t* ldb, std::int64_t group_count, const std::int64_t* group_sizes,        \
                          T* scratchpad, std::int64_t scratchpad_size, const std::vector<sycl::event>& deps) {       \
    const std::int64_t groups = std::max<std::int64_t>(group_count, 0);                                              \
    const std::int64_t pointers = 8 * total_systems(group_count, group_sizes);                                       \
    const auto sv = ucf::usm_vector(scratchpad, ucf::detail::wrapping_product(scratchpad_size, sizeof(T)));          \
    return ucf::potrs_batch_group<T>(queue, {upper_lower, 0, groups}, {n, 0, 8 * groups}, {nrhs, 0, 8 * groups},     \
                                     {a, 0, pointers}, {lda, 0, 8 * groups}, {b, 0, pointers}, {ldb, 0, 8 * groups}, \
                                     group_count, {group_sizes, 0, 8 * groups}, sv, scratchpad_size, deps);          \
  }
QORV_INSTANTIATE(QORV_POTRS_BATCH_GROUP)
#undef QORV_POTRS_BATCH_GROUP

}  // namespace tavrin::qorv::lapack
