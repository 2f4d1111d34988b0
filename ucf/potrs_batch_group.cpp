// Public grouped potrs_batch for the four element types.
#include <tavrin/qorv/lapack/potrs.hpp>

#include <qorv/checks.hpp>

#include "cholesky_solve/potrs_batch.hpp"

namespace tavrin::qorv::lapack {

namespace {

// Systems of all groups; 0 without groups or without the sizes (the front reports the latter). Sizes
// that pass 64 bits saturate: the view's size word is not read, but must not overflow.
std::int64_t total_systems(std::int64_t group_count, const std::int64_t* group_sizes) {
  // A negative group_count skips the loop and gives 0, just as null sizes do.
  std::int64_t total = 0;
  if (group_sizes != nullptr)
    for (std::int64_t g = 0; g < group_count; ++g) total = utility::checked_sum(total, group_sizes[g]);
  return total;
}

template <typename T>
sycl::event potrs_batch_group(sycl::queue& queue, const uplo* upper_lower, const std::int64_t* n,
                              const std::int64_t* nrhs, const T* const* a, const std::int64_t* lda, T** b,
                              const std::int64_t* ldb, std::int64_t group_count, const std::int64_t* group_sizes,
                              T* scratchpad, std::int64_t scratchpad_size, const std::vector<sycl::event>& deps) {
  // A negative count becomes 0 here so that no view gets a negative length; the front end still
  // receives the original group_count.
  const std::int64_t groups = std::max<std::int64_t>(group_count, 0);
  // Byte length of an array with one 64-bit integer per group: 3 groups give 24.
  const std::int64_t wide = utility::checked_product(groups, 8);
  // The matrix pointer arrays have one 8-byte entry per system, not per group: groups of 2 and 5
  // systems give 7 pointers, 56 bytes.
  const std::int64_t pointers = utility::checked_product(total_systems(group_count, group_sizes), 8);
  // The scratchpad size counts elements of T while the USM view takes bytes, so 100 elements of an
  // 8-byte T become 800.
  const auto sv = ucf::usm_vector(scratchpad, ucf::detail::wrapping_product(scratchpad_size, sizeof(T)));
  // Each braced view ends in a byte length. upper_lower gets one byte per group, the integer
  // arrays share wide, and a and b share pointers since both hold one pointer per system.
  return ucf::potrs_batch_group<T>(queue, {upper_lower, 0, groups}, {n, 0, wide}, {nrhs, 0, wide}, {a, 0, pointers},
                                   {lda, 0, wide}, {b, 0, pointers}, {ldb, 0, wide}, group_count,
                                   {group_sizes, 0, wide}, sv, scratchpad_size, deps);
}

}  // namespace

// T is deduced from the pointer arguments, so the overload forwards without naming it.
#define QORV_POTRS_BATCH_GROUP(T, R, p)                                                                              \
  sycl::event potrs_batch(sycl::queue& queue, const uplo* upper_lower, const std::int64_t* n,                        \
                          const std::int64_t* nrhs, const T* const* a, const std::int64_t* lda, T** b,               \
                          const std::int64_t* ldb, std::int64_t group_count, const std::int64_t* group_sizes,        \
                          T* scratchpad, std::int64_t scratchpad_size, const std::vector<sycl::event>& deps) {       \
    return potrs_batch_group(queue, upper_lower, n, nrhs, a, lda, b, ldb, group_count, group_sizes, scratchpad,      \
                             scratchpad_size, deps);                                                                 \
  }
QORV_INSTANTIATE(QORV_POTRS_BATCH_GROUP)
#undef QORV_POTRS_BATCH_GROUP

}  // namespace tavrin::qorv::lapack
