// Public grouped trtrs_batch and its scratchpad query for the four element types, with the ucf
// grouped loop and query they forward to.
#include <tavrin/qorv/lapack/trtrs.hpp>

#include "trtrs_batch/trtrs_batch.hpp"

namespace tavrin::qorv::lapack {

namespace {

// Wraps the caller's per-group arrays as {pointer, offset, byte length} views in one
// ucf::trtrs_groups, shared by the solve and its scratchpad query. The uplo, transpose and diag
// arrays get one byte per group, the std::int64_t arrays eight, so three groups give lengths of 3
// and 24. The initialisers are positional and must follow the field order.
ucf::trtrs_groups groups_of(const uplo* ul, const transpose* tr, const diag* dg, const std::int64_t* n,
                            const std::int64_t* nrhs, const std::int64_t* lda, const std::int64_t* ldb,
                            std::int64_t group_count, const std::int64_t* group_sizes) {
  // Clamping keeps view lengths from going negative: a group_count of -2 gives empty views, while
  // the raw -2 is still passed on in the struct.
  const std::int64_t count = std::max<std::int64_t>(group_count, 0);
  return {{ul, 0, count},         {tr, 0, count},          {dg, 0, count},
          {n, 0, 8 * count},      {nrhs, 0, 8 * count},    {lda, 0, 8 * count},
          {ldb, 0, 8 * count},    group_count,             {group_sizes, 0, 8 * count}};
}

// Builds the views and forwards to the ucf function of the same name; the ucf:: qualifier is what
// keeps this call from naming the local template.
template <typename T>
sycl::event trtrs_batch_group(sycl::queue& queue, const uplo* ul, const transpose* tr, const diag* dg,
                              const std::int64_t* n, const std::int64_t* nrhs, const T* const* a_ptrs,
                              const std::int64_t* lda, T** b_ptrs, const std::int64_t* ldb, std::int64_t group_count,
                              const std::int64_t* group_sizes, T* scratchpad, std::int64_t scratchpad_size,
                              const std::vector<sycl::event>& deps) {
  // One length serves both pointer arrays, since a_ptrs and b_ptrs are grouped alike. The
  // scratchpad view is sized in bytes, so 100 elements of std::complex<double> make 1600, while
  // scratchpad_size itself goes on as an element count.
  const std::int64_t pointers = ucf::detail::pointer_array_bytes(group_count, group_sizes);
  const auto sv = ucf::usm_vector(scratchpad, ucf::detail::wrapping_product(scratchpad_size, sizeof(T)));
  return ucf::trtrs_batch_group<T>(queue, groups_of(ul, tr, dg, n, nrhs, lda, ldb, group_count, group_sizes),
                                   {a_ptrs, 0, pointers}, {b_ptrs, 0, pointers}, sv, scratchpad_size, deps);
}

}  // namespace

// Takes no matrix pointers, as the answer rests on the group parameters alone; param_check::query
// marks the call as a query.
template <typename T, std::enable_if_t<is_lapack_element_v<T>, void*>>
std::int64_t trtrs_batch_scratchpad_size(sycl::queue& queue, const uplo* ul, const transpose* tr, const diag* dg,
                                         const std::int64_t* n, const std::int64_t* nrhs, const std::int64_t* lda,
                                         const std::int64_t* ldb, std::int64_t group_count,
                                         const std::int64_t* group_sizes) {
  return ucf::trtrs_batch_scratchpad_size<T>(
      queue, groups_of(ul, tr, dg, n, nrhs, lda, ldb, group_count, group_sizes), param_check::query);
}

// Defines the public overload as a plain function for one T and explicitly instantiates the query
// template, whose body is visible only in this source file. R and p go unused.
#define QORV_TRTRS_BATCH_GROUP(T, R, p)                                                                             \
  sycl::event trtrs_batch(sycl::queue& queue, const uplo* ul, const transpose* tr, const diag* dg,                  \
                          const std::int64_t* n, const std::int64_t* nrhs, const T* const* a_ptrs,                \
                          const std::int64_t* lda, T** b_ptrs, const std::int64_t* ldb, std::int64_t group_count, \
                          const std::int64_t* group_sizes, T* scratchpad, std::int64_t scratchpad_size,           \
                          const std::vector<sycl::event>& deps) {                                                 \
    return trtrs_batch_group(queue, ul, tr, dg, n, nrhs, a_ptrs, lda, b_ptrs, ldb, group_count, group_sizes,      \
                             scratchpad, scratchpad_size, deps);                                                  \
  }                                                                                                               \
  template std::int64_t trtrs_batch_scratchpad_size<T, nullptr>(                                                     \
      sycl::queue&, const uplo*, const transpose*, const diag*, const std::int64_t*, const std::int64_t*,        \
      const std::int64_t*, const std::int64_t*, std::int64_t, const std::int64_t*);
// Must come after the template definitions above and before the #undef, because the macro is
// expanded here.
QORV_INSTANTIATE(QORV_TRTRS_BATCH_GROUP)
#undef QORV_TRTRS_BATCH_GROUP

}  // namespace tavrin::qorv::lapack
