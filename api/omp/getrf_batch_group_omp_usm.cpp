// The OpenMP back ends of the grouped batched LU factorizations, with pivots and without. LP64:
// 64-bit host copies of the group arrays, the 64-bit pivots (behind their pointer table) and info
// values in a device block, narrowed back after the dispatcher. Totals are summed in 64 bits.
#include "backend.hpp"
#include "backends.hpp"

#include <algorithm>
#include <memory>

#include <qorv/lu_batch.hpp>
#include <qorv_core_service.h>

namespace tavrin::qorv::lapack::internal::usm {
namespace {

// The four per-group arrays widened to 64 bits, and the batch's matrix and pivot counts.
struct wide_groups {
  // Owns the copies; the four pointers below point into it and are valid only as long as this
  // object lives.
  omp::wide_arrays<4> wide;
  const long *m = nullptr, *n = nullptr, *lda = nullptr, *sizes = nullptr;
  std::int64_t matrices = 0, pivots = 0;

  // Reads the group arrays on the host at the time of the call, so they must be readable there and
  // already filled. Groups of 2 and 3 matrices, 4 x 3 and 5 x 6, give 5 matrices and 2 * 3 + 3 * 5
  // = 21 pivots.
  wide_groups(const char* name, const int* m32, const int* n32, const int* lda32, const int* sizes32, long count) {
    // Thrown before the callers submit any work, so a failure here leaves the matrices untouched.
    if (!wide.take({m32, n32, lda32, sizes32}, count)) throw host_bad_alloc("lapack", name);
    for (long g = 0; g < count; ++g) {
      matrices += sizes32[g];
      // The cast comes first so that the product is formed in 64 bits: 50000 matrices of order
      // 50000 have 2.5 billion pivots, more than an int holds.
      pivots += std::int64_t(sizes32[g]) * std::min(m32[g], n32[g]);
    }
    // The indices follow the order of the list given to take: m, n, lda, sizes.
    m = wide.at[0];
    n = wide.at[1];
    lda = wide.at[2];
    sizes = wide.at[3];
  }
};

std::int64_t matrices_of(const long* sizes, long count) {
  std::int64_t total = 0;
  for (long g = 0; g < count; ++g) total += sizes[g];
  return total;
}

}  // namespace

// ILP64 passes the caller's arrays straight on. LP64 has the dispatcher write pivots and info
// values to a block of its own, then copies them narrowed into the arrays behind ipiv and into
// info.
template <typename T, typename I, typename R>
sycl::event getrf_batch_group_omp_offload(sycl::queue& queue, const I* m, const I* n, T** a, const I* lda, I** ipiv,
                                          I group_count, const I* group_sizes, I* info,
                                          const std::vector<sycl::event>& deps) {
  const long groups = group_count;
  if constexpr (!omp::lp64<I>) {
    // The group count is tested first, so the sizes aren't read when there is no group. Groups
    // that are all of size 0 also end here, with info left as it is.
    if (groups <= 0 || matrices_of(group_sizes, groups) == 0) return coalesce(queue, deps);
    return getrf_batch_group<T, long, R>(lu_batch_plan(queue, memory::usm), queue, m, n, a, lda, ipiv, groups,
                                         group_sizes, info, nullptr, 0, deps);
  } else {
    const char* name = "getrf_batch_group_omp_offload";
    const wide_groups wide(name, m, n, lda, group_sizes, groups);
    if (wide.matrices == 0) return coalesce(queue, deps);
    omp::temporaries tmp(queue, name);
    // The pivot table (one address per matrix), the pivots, then one info value per matrix.
    const std::int64_t table = wide.matrices;
    // The table and the info values take one slot per matrix each, hence 2 * table. With 5
    // matrices and 21 pivots the block has 31 slots: addresses from 0, pivots from 5, info values
    // from 26.
    long* block = tmp.device<long>(utility::checked_sum(2 * table, wide.pivots));
    long* status = block + table + wide.pivots;
    const sycl::event offsets =
        omp::pivot_table(queue, tmp, block, groups, wide.sizes, wide.m, wide.n, {coalesce(queue, deps)});
    // The first slots hold addresses stored as 64-bit integers; read as pointers they form the
    // array of pivot arrays the dispatcher expects. It must wait for offsets, the event of their
    // filling.
    long** pivot_table = reinterpret_cast<long**>(block);
    const sycl::event e = getrf_batch_group<T, long, R>(lu_batch_plan(queue, memory::usm), queue, wide.m, wide.n, a,
                                                        wide.lda, pivot_table, groups, wide.sizes, status, nullptr, 0,
                                                        {offsets});
    // The group sizes and shapes go along because the number of pivots per matrix, min(m, n),
    // changes from group to group.
    const sycl::event narrowed =
        convert_pivot_batch(queue, pivot_table, ipiv, groups, wide.sizes, wide.m, wide.n, {e},
                            [](long v) { return static_cast<int>(v); });
    // Waits for the pivot conversion and not just for the factorization, so this one event covers
    // both results.
    const sycl::event info_event = ilp64_to_lp64(queue, status, info, table, {narrowed});
    return tmp.finish(coalesce(queue, {info_event}));
  }
}

template <typename T, typename I, typename R>
sycl::event getrfnp_batch_group_omp_offload(sycl::queue& queue, const I* m, const I* n, T** a, const I* lda,
                                            I group_count, const I* group_sizes, I* info,
                                            const std::vector<sycl::event>& deps) {
  const long groups = group_count;
  if constexpr (!omp::lp64<I>) {
    if (groups <= 0 || matrices_of(group_sizes, groups) == 0) return coalesce(queue, deps);
    return getrfnp_batch_group<T, long, R>(lu_batch_plan(queue, memory::usm), queue, m, n, a, lda, groups,
                                           group_sizes, info, nullptr, 0, deps);
  } else {
    const char* name = "getrfnp_batch_group_omp_offload";
    const wide_groups wide(name, m, n, lda, group_sizes, groups);
    if (wide.matrices == 0) return coalesce(queue, deps);
    omp::temporaries tmp(queue, name);
    // Without pivots there is no table to build, so the block is one info value per matrix and the
    // dispatcher waits for the caller's dependencies alone.
    long* status = tmp.device<long>(wide.matrices);
    const sycl::event e =
        getrfnp_batch_group<T, long, R>(lu_batch_plan(queue, memory::usm), queue, wide.m, wide.n, a, wide.lda,
                                        groups, wide.sizes, status, nullptr, 0, {coalesce(queue, deps)});
    // The info values can be narrowed only after the factorization has written them; the matrices
    // are factored in place and need no copy back.
    return tmp.finish(coalesce(queue, {ilp64_to_lp64(queue, status, info, wide.matrices, {e})}));
  }
}

// Covers both factorizations, since they take the same types and differ only in the ipiv argument.
#define QORV_OMP_GROUP_INSTANCE(T, I, R)                                                                           \
  template sycl::event getrf_batch_group_omp_offload<T, I, R>(sycl::queue& queue, const I* m, const I* n, T** a,   \
                                                              const I* lda, I** ipiv, I group_count,               \
                                                              const I* group_sizes, I* info,                       \
                                                              const std::vector<sycl::event>& deps);               \
  template sycl::event getrfnp_batch_group_omp_offload<T, I, R>(sycl::queue& queue, const I* m, const I* n, T** a, \
                                                                const I* lda, I group_count, const I* group_sizes, \
                                                                I* info, const std::vector<sycl::event>& deps);
QORV_OMP_INSTANCES(QORV_OMP_GROUP_INSTANCE)
#undef QORV_OMP_GROUP_INSTANCE

}  // namespace tavrin::qorv::lapack::internal::usm
