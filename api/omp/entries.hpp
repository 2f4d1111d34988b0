// The OpenMP C entry points: one template per routine (<routine>_omp_offload_iface<T, I, R>), which
// checks the arguments as LAPACK does, runs the back end on the road of omp_road (resolve the
// interop object, run, log, complete) and names the verbose keys; each per-entry source in
// instances/ defines its exported entry as one call of it, passing the entry's own name. An argument
// error writes minus the argument's position (interop not counted) into info[0]; nothing runs then.
// The public prototypes come first: an entry whose parameters drift from its prototype is then a
// conflicting declaration of a C function, not a new overload.
#pragma once

#include <algorithm>
#include <array>
#include <complex>
#include <cstdint>

#include <qorv/checks.hpp>
#include <qorv/omp_bridge.hpp>
#include <qorv/types.hpp>
#include <tavrin/qorv/lapack/omp_offload.h>

#include "backends.hpp"

namespace tavrin::qorv::lapack::internal {
namespace omp_check {

// An argument error at C position `position`: the road's code for it is -position.
[[noreturn]] inline void fail(const char* name, int position) { utility::throw_invalid_argument(name, position + 1, ""); }
// The condition is evaluated before the call, so a test that relies on an earlier one being true
// must stand in a later require or behind && in the same one.
inline void require(bool ok, const char* name, int position) {
  if (!ok) fail(name, position);
}
// *p, refused at `position` when p is null.
template <typename V>
V value(const V* p, const char* name, int position) {
  // The null test has to come before the dereference; fail does not return, so a null p never
  // reaches *p.
  require(p != nullptr, name, position);
  return *p;
}
// A matrix of rows x cols with leading dimension ld: ld >= max(1, rows) and its bytes addressable
// (position of ld), the pointer non-null unless it is empty (position of the pointer).
template <typename T, typename I>
void matrix(const char* name, const T* a, int a_position, I rows, I cols, I ld, int ld_position) {
  // An empty matrix still needs ld >= 1: rows = 5 asks for ld >= 5 and rows = 0 for ld >= 1. The
  // callers refuse negative rows and cols before they come here, so the size computation below
  // does not see them.
  require(ld >= std::max<I>(1, rows), name, ld_position);
  // A size too large to address is charged to ld, not to rows or cols.
  require(utility::addressable<T>(utility::footprint(rows, cols, ld)), name, ld_position);
  // The pointer is tested last, so a bad ld is reported ahead of a null matrix. With rows = 4 and
  // cols = 0 the pointer may be null, yet ld must still be at least 4.
  require(a != nullptr || rows == 0 || cols == 0, name, a_position);
}
// A strided batch of `count` operands of `one` elements each, `stride` apart.
template <typename T>
void batch(const char* name, std::int64_t one, std::int64_t stride, std::int64_t count, int stride_position) {
  // The stride matters only from the second operand on: with one = 12 and stride = 10, a count of
  // 1 passes and a count of 2 is refused.
  require(stride >= one || count <= 1, name, stride_position);
  // Each operand may be addressable alone while the whole batch is not, so the extent over all
  // count operands is tested too, again at the stride's position.
  require(utility::addressable<T>(utility::batch_footprint(one, stride, count)), name, stride_position);
}
// The LU factorizations' m (1), n (2), a (3) and lda (4), read and checked.
template <typename T, typename I>
std::array<I, 3> lu_matrix(const char* name, const I* m, const I* n, const T* a, const I* lda) {
  // All three scalars are read before the first range test, so a null pointer wins over a bad
  // value: with *m = -1 and lda null the error is at position 4, not 1.
  const I rows = value(m, name, 1), cols = value(n, name, 2), ld = value(lda, name, 4);
  require(rows >= 0, name, 1);
  require(cols >= 0, name, 2);
  matrix(name, a, 3, rows, cols, ld, 4);
  return {rows, cols, ld};
}
// Both cases of N, T and C are accepted. The letter is only tested, not folded, so the back end
// receives it in the case the caller used.
inline bool transpose_letter(char t) { return std::string("NnTtCc").find(t) != std::string::npos && t != 0; }

}  // namespace omp_check

// The first callback turns the pointer arguments into checked host values and passes those on; a,
// ipiv and info stay pointers. For example m = 3, n = 2, lda = 2 fails in matrix, since 2 < max(1,
// 3), and gives code -4 with no back end call.
template <typename T, typename I, typename R>
void getrf_omp_offload_iface(const char* name, const I* m, const I* n, T* a, const I* lda, I* ipiv, I* info,
                             void* interop) {
  // The second callback, for the verbose text, reads *m, *n and *lda with no null test. It relies
  // on the first callback having accepted them.
  omp::omp_road<I>(
      interop, info,
      [&](sycl::queue& queue) {
        using namespace omp_check;
        const auto [rows, cols, ld] = lu_matrix(name, m, n, a, lda);
        // There are min(m, n) pivots, so ipiv may be null as soon as either dimension is 0.
        require(ipiv != nullptr || std::min(rows, cols) == 0, name, 5);
        // Unlike a and ipiv, info is required for an empty matrix as well.
        require(info != nullptr, name, 6);
        return usm::getrf_omp_offload<T, I, R>(queue, rows, cols, a, ld, ipiv, info, {});
      },
      [&] { return omp::line(name)("m", *m)("n", *n)("lda", *lda).str(); });
}

// Same path as the pivoting form, but with no ipiv in the list info moves from position 6 to
// position 5. The positions given to require must follow the C argument list of each entry.
template <typename T, typename I, typename R>
void getrfnp_omp_offload_iface(const char* name, const I* m, const I* n, T* a, const I* lda, I* info,
                               void* interop) {
  omp::omp_road<I>(
      interop, info,
      [&](sycl::queue& queue) {
        using namespace omp_check;
        const auto [rows, cols, ld] = lu_matrix(name, m, n, a, lda);
        require(info != nullptr, name, 5);
        return usm::getrfnp_omp_offload<T, I, R>(queue, rows, cols, a, ld, info, {});
      },
      [&] { return omp::line(name)("m", *m)("n", *n)("lda", *lda).str(); });
}

// Inverts from an LU factorization, so the matrix is square and n stands for both rows and cols in
// the matrix check.
template <typename T, typename I, typename R>
void getri_omp_offload_iface(const char* name, const I* n, T* a, const I* lda, const I* ipiv, T* work,
                             const I* lwork, I* info, void* interop) {
  omp::omp_road<I>(
      interop, info,
      [&](sycl::queue& queue) {
        using namespace omp_check;
        const I order = value(n, name, 1), ld = value(lda, name, 3), length = value(lwork, name, 6);
        require(order >= 0, name, 1);
        matrix(name, a, 2, order, order, ld, 3);
        require(ipiv != nullptr || order == 0, name, 4);
        // The workspace may not be null even for n = 0 or for a workspace query.
        require(work != nullptr, name, 5);
        // -1 is LAPACK's workspace query and must pass. Other short lengths, 0 included, pass too:
        // this layer tests only the lower bound and hands the length on.
        require(length >= -1, name, 6);
        require(info != nullptr, name, 7);
        return usm::getri_omp_offload<T, I, R>(queue, order, a, ld, ipiv, work, length, info, {});
      },
      [&] { return omp::line(name)("n", *n)("lda", *lda).str(); });
}

// Solves with factors from an earlier LU factorization, hence the const a and ipiv; b is the
// operand that gets written. Null scalars are refused first, then the values are tested in
// argument order.
template <typename T, typename I, typename R>
void getrs_omp_offload_iface(const char* name, const char* trans, const I* n, const I* nrhs, const T* a,
                             const I* lda, const I* ipiv, T* b, const I* ldb, I* info, void* interop) {
  omp::omp_road<I>(
      interop, info,
      [&](sycl::queue& queue) {
        using namespace omp_check;
        const char op = value(trans, name, 1);
        const I order = value(n, name, 2), rhs = value(nrhs, name, 3);
        const I ld = value(lda, name, 5), ldx = value(ldb, name, 8);
        require(transpose_letter(op), name, 1);
        require(order >= 0, name, 2);
        require(rhs >= 0, name, 3);
        matrix(name, a, 4, order, order, ld, 5);
        require(ipiv != nullptr || order == 0, name, 6);
        // b has n rows and nrhs columns, so ldb is measured against n. With n = 4 and nrhs = 0, b
        // may be null but ldb must be at least 4.
        matrix(name, b, 7, order, rhs, ldx, 8);
        require(info != nullptr, name, 9);
        return usm::getrs_omp_offload<T, I, R>(queue, op, order, rhs, a, ld, ipiv, b, ldx, info, {});
      },
      [&] { return omp::line(name)("trans", *trans)("n", *n)("nrhs", *nrhs)("lda", *lda)("ldb", *ldb).str(); });
}

// Strided batches: matrix k at a + k*stride_a; pivots stride_ipiv apart.
template <typename T, typename I, typename R>
void getrf_batch_strided_omp_offload_iface(const char* name, const I* m, const I* n, T* a, const I* lda,
                                           const I* stride_a, I* ipiv, const I* stride_ipiv, const I* batch_size,
                                           I* info, void* interop) {
  std::int64_t matrices = 1;  // the entries a code reaches, once the arguments are checked
  omp::omp_road<I>(
      interop, info,
      [&](sycl::queue& queue) {
        using namespace omp_check;
        // All scalar pointers are read here first, so a null batch_size (8) is reported before a
        // negative m (1).
        const I rows = value(m, name, 1), cols = value(n, name, 2), ld = value(lda, name, 4);
        const I sa = value(stride_a, name, 5), sp = value(stride_ipiv, name, 7), count = value(batch_size, name, 8);
        require(rows >= 0, name, 1);
        require(cols >= 0, name, 2);
        require(ld >= std::max<I>(1, rows), name, 4);
        // one is the extent of a single matrix in elements and k its number of pivots. Both are
        // computed only after m, n and lda have passed, and in 64 bits so that 32-bit arguments do
        // not limit them.
        const std::int64_t one = utility::footprint(rows, cols, ld), k = std::min(rows, cols);
        // A whole lda x n block per matrix, as the C++ fronts and a CPU device's host routine take them.
        require(sa >= std::max<std::int64_t>(1, utility::checked_product(ld, cols)), name, 5);
        // The test above holds for each batch size, 0 and 1 included: lda = 5 and n = 3 need
        // stride_a >= 15. This call then adds the check that the whole batch is addressable.
        batch<T>(name, one, sa, count, 5);
        require(a != nullptr || one == 0 || count == 0, name, 3);
        // Also without exemption for a batch of one: a 4 x 3 matrix has 3 pivots, so stride_ipiv
        // must be at least 3. It may be 0 only when k is 0.
        require(sp >= k, name, 7);
        batch<I>(name, k, sp, count, 7);
        require(ipiv != nullptr || k == 0 || count == 0, name, 6);
        require(count >= 0 && utility::addressable<I>(count), name, 8);
        require(info != nullptr || count == 0, name, 9);
        // Set after the last check and before the back end call. A refused argument therefore
        // leaves the value at 1, while a failure inside the back end finds the full batch count.
        matrices = count;
        return usm::getrf_batch_strided_omp_offload<T, I, R>(queue, rows, cols, a, ld, sa, ipiv, sp, count, info, {});
      },
      [&] {
        return omp::line(name)("m", *m)("n", *n)("lda", *lda)("stride_a", *stride_a)("stride_ipiv", *stride_ipiv)(
                   "batch_size", *batch_size)
            .str();
      },
      [&] { return matrices; });
}

// The strided batch without pivots: the two pivot arguments are gone, so batch_size is at position
// 6 and info at 7. The strides and the matrix count follow the same rules as in the pivoting form.
template <typename T, typename I, typename R>
void getrfnp_batch_strided_omp_offload_iface(const char* name, const I* m, const I* n, T* a, const I* lda,
                                             const I* stride_a, const I* batch_size, I* info, void* interop) {
  std::int64_t matrices = 1;
  omp::omp_road<I>(
      interop, info,
      [&](sycl::queue& queue) {
        using namespace omp_check;
        const I rows = value(m, name, 1), cols = value(n, name, 2), ld = value(lda, name, 4);
        const I sa = value(stride_a, name, 5), count = value(batch_size, name, 6);
        require(rows >= 0, name, 1);
        require(cols >= 0, name, 2);
        require(ld >= std::max<I>(1, rows), name, 4);
        const std::int64_t one = utility::footprint(rows, cols, ld);
        require(sa >= std::max<std::int64_t>(1, utility::checked_product(ld, cols)), name, 5);
        batch<T>(name, one, sa, count, 5);
        require(a != nullptr || one == 0 || count == 0, name, 3);
        require(count >= 0 && utility::addressable<I>(count), name, 6);
        require(info != nullptr || count == 0, name, 7);
        // The last callback captures this by reference, so it returns the batch size once the
        // checks are over and 1 before that.
        matrices = count;
        return usm::getrfnp_batch_strided_omp_offload<T, I, R>(queue, rows, cols, a, ld, sa, count, info, {});
      },
      [&] {
        return omp::line(name)("m", *m)("n", *n)("lda", *lda)("stride_a", *stride_a)("batch_size", *batch_size).str();
      },
      [&] { return matrices; });
}

// Grouped batches: the per-group arrays are read on the host; every group's sizes are checked and
// the matrix count is summed in 64 bits.
namespace omp_check {
// Returns the number of matrices over all groups; sizes 3, 2 and 4 give 9. Groups are checked one
// after another, so a bad lda in group 0 is reported before a negative m in group 1. The position
// names the array, not the group.
template <typename T, typename I>
std::int64_t groups(const char* name, const I* m, const I* n, const I* lda, I group_count, const I* group_sizes,
                    int m_position, int n_position, int lda_position, int count_position, int sizes_position) {
  require(group_count >= 0, name, count_position);
  // With no groups the arrays are not looked at and may be null. The callers then see a total of
  // 0, which also lets their pointer arrays and info be null.
  if (group_count == 0) return 0;
  require(m != nullptr, name, m_position);
  require(n != nullptr, name, n_position);
  require(lda != nullptr, name, lda_position);
  require(group_sizes != nullptr, name, sizes_position);
  std::int64_t total = 0;
  for (I g = 0; g < group_count; ++g) {
    require(m[g] >= 0, name, m_position);
    require(n[g] >= 0, name, n_position);
    // The && keeps the size computation from running on an lda already found too small, and m[g]
    // and n[g] are known to be non-negative by now.
    require(lda[g] >= std::max<I>(1, m[g]) && utility::addressable<T>(utility::footprint(m[g], n[g], lda[g])), name,
            lda_position);
    require(group_sizes[g] >= 0, name, sizes_position);
    // The sum is checked at each step, because many groups that are valid alone can still overflow
    // together.
    total = utility::checked_sum(total, group_sizes[g]);
  }
  // The batch takes one pointer per matrix, so the total must be addressable as an array of
  // pointers; an excess is charged to group_sizes.
  require(utility::addressable<T*>(total), name, sizes_position);
  return total;
}

// Refuses at `position` a null entry of a grouped batch's pointer array `ptrs` (one entry per matrix, group
// after group) among the groups whose matrices the call touches (touched(g)), before anything is submitted. The
// entries are read where the host may read them now, as the C++ grouped fronts read theirs: the array is not
// device memory and, on an in-order queue, the work submitted before the call is over. Otherwise the kernels
// meet them as they are.
template <typename P, typename I, typename Touched>
void group_entries(sycl::queue& queue, const char* name, const P* ptrs, int position, I group_count,
                   const I* group_sizes, std::int64_t total, Touched&& touched) {
  // The callers have already refused a null ptrs when total is above 0; total == 0 returns before
  // the array is examined at all.
  if (total == 0 || !utility::host_readable_now(queue, ptrs, {})) return;
  std::int64_t first = 0;
  // The offset advances in the loop header, so a skipped group still moves it, and before ++g, so
  // it adds the size of the group just left. With sizes 3 and 2 and group 0 untouched, first goes
  // from 0 to 3 and entries 3 and 4 are tested.
  for (I g = 0; g < group_count; first += group_sizes[g], ++g) {
    if (!touched(g)) continue;
    for (I j = 0; j < group_sizes[g]; ++j) require(ptrs[first + j] != nullptr, name, position);
  }
}
}  // namespace omp_check

// The verbose text of a grouped batch: the sizes of group 0, which an empty group list does not
// have (its line names the group count alone).
template <typename I>
std::string group_line(const char* name, const I* m, const I* n, const I* lda, const I* group_count,
                       const I* group_sizes) {
  omp::line text(name);
  const bool any = *group_count >= 1;
  // For an empty group list m, n, lda and group_sizes were accepted unchecked and may be null, so
  // element 0 is read only when there is a group.
  if (any) text("m", m[0])("n", n[0])("lda", lda[0]);
  text("group_count", *group_count);
  if (any) text("group_sizes", group_sizes[0]);
  return text.str();
}

// Here m, n, lda and group_sizes are arrays with one element per group and go to the back end as
// pointers; only group_count is read into a value. a and ipiv hold one pointer per matrix, and
// info must be non-null once there is a matrix.
template <typename T, typename I, typename R>
void getrf_batch_group_omp_offload_iface(const char* name, const I* m, const I* n, T** a, const I* lda, I** ipiv,
                                         const I* group_count, const I* group_sizes, I* info, void* interop) {
  std::int64_t matrices = 1;
  omp::omp_road<I>(
      interop, info,
      [&](sycl::queue& queue) {
        using namespace omp_check;
        const I count = value(group_count, name, 6);
        const std::int64_t total = groups<T>(name, m, n, lda, count, group_sizes, 1, 2, 4, 6, 7);
        require(a != nullptr || total == 0, name, 3);
        require(ipiv != nullptr || total == 0, name, 5);
        require(info != nullptr || total == 0, name, 8);
        // This must follow groups and the null test of a, since it indexes m, n, group_sizes and
        // a. A group with m or n equal to 0 has no elements, so null entries are allowed there.
        group_entries(queue, name, a, 3, count, group_sizes, total, [&](I g) { return m[g] > 0 && n[g] > 0; });
        // The same condition serves the pivot arrays, as min(m, n) is 0 exactly when one of the
        // two is.
        group_entries(queue, name, ipiv, 5, count, group_sizes, total, [&](I g) { return m[g] > 0 && n[g] > 0; });
        matrices = total;
        return usm::getrf_batch_group_omp_offload<T, I, R>(queue, m, n, a, lda, ipiv, count, group_sizes, info, {});
      },
      [&] { return group_line(name, m, n, lda, group_count, group_sizes); }, [&] { return matrices; });
}

// As above without the pivot array, which moves group_count to 5, group_sizes to 6 and info to 7;
// the positions passed to groups shift with them.
template <typename T, typename I, typename R>
void getrfnp_batch_group_omp_offload_iface(const char* name, const I* m, const I* n, T** a, const I* lda,
                                           const I* group_count, const I* group_sizes, I* info, void* interop) {
  std::int64_t matrices = 1;
  omp::omp_road<I>(
      interop, info,
      [&](sycl::queue& queue) {
        using namespace omp_check;
        const I count = value(group_count, name, 5);
        const std::int64_t total = groups<T>(name, m, n, lda, count, group_sizes, 1, 2, 4, 5, 6);
        require(a != nullptr || total == 0, name, 3);
        require(info != nullptr || total == 0, name, 7);
        group_entries(queue, name, a, 3, count, group_sizes, total, [&](I g) { return m[g] > 0 && n[g] > 0; });
        matrices = total;
        return usm::getrfnp_batch_group_omp_offload<T, I, R>(queue, m, n, a, lda, count, group_sizes, info, {});
      },
      [&] { return group_line(name, m, n, lda, group_count, group_sizes); }, [&] { return matrices; });
}

namespace omp_check {
inline bool valid_svd_job(char j) { return j != 0 && std::string("AaSsOoNn").find(j) != std::string::npos; }
// Tells whether the job letter makes the caller's U or VT array used. For O and N the answer is
// no, and gesvd then checks that array as an empty matrix.
inline bool svd_all_or_some(char j) { return j == 'A' || j == 'a' || j == 'S' || j == 's'; }
}  // namespace omp_check

// d and e are real arrays even for complex T, while tauq and taup have the element type. work and
// info are required whatever the size of the matrix.
template <typename T, typename I, typename R>
void gebrd_omp_offload_iface(const char* name, const I* m, const I* n, T* a, const I* lda, R* d, R* e, T* tauq,
                             T* taup, T* work, const I* lwork, I* info, void* interop) {
  omp::omp_road<I>(
      interop, info,
      [&](sycl::queue& queue) {
        using namespace omp_check;
        const I rows = value(m, name, 1), cols = value(n, name, 2), ld = value(lda, name, 4);
        const I length = value(lwork, name, 10);
        require(rows >= 0, name, 1);
        require(cols >= 0, name, 2);
        matrix(name, a, 3, rows, cols, ld, 4);
        // One flag covers the four output arrays. It looks at min(m, n) == 0 only, so e must be
        // non-null for a 1 x 1 matrix too.
        const bool empty = std::min(rows, cols) == 0;
        require(d != nullptr || empty, name, 5);
        require(e != nullptr || empty, name, 6);
        require(tauq != nullptr || empty, name, 7);
        require(taup != nullptr || empty, name, 8);
        require(work != nullptr, name, 9);
        require(length >= -1, name, 10);
        require(info != nullptr, name, 11);
        return usm::gebrd_omp_offload<T, I, R>(queue, rows, cols, a, ld, d, e, tauq, taup, work, length, info, {});
      },
      [&] { return omp::line(name)("m", *m)("n", *n)("lda", *lda).str(); });
}

// gesvd, real and complex (rwork, complex only, null for the real forms).
template <typename T, typename I, typename R>
void gesvd_omp_offload_iface(const char* name, const char* jobu, const char* jobvt, const I* m, const I* n, T* a,
                             const I* lda, R* s, T* u, const I* ldu, T* vt, const I* ldvt, T* work, const I* lwork,
                             R* rwork, I* info, void* interop) {
  // The complex list has rwork at position 14, which pushes info to 15; the real list ends with
  // info at 14.
  constexpr int info_position = is_complex_v<T> ? 15 : 14;
  omp::omp_road<I>(
      interop, info,
      [&](sycl::queue& queue) {
        using namespace omp_check;
        const char ju = value(jobu, name, 1), jv = value(jobvt, name, 2);
        const I rows = value(m, name, 3), cols = value(n, name, 4), ld = value(lda, name, 6);
        const I ldx = value(ldu, name, 9), ldy = value(ldvt, name, 11), length = value(lwork, name, 13);
        const I k = std::min(rows, cols);
        require(valid_svd_job(ju), name, 1);
        // Setting bit 0x20 folds an ASCII letter to lower case, so O and o compare equal. Both
        // jobs cannot be O, because U and VT would then both be written over a; the clash is
        // charged to jobvt.
        require(valid_svd_job(jv) && !((ju | 0x20) == 'o' && (jv | 0x20) == 'o'), name, 2);
        require(rows >= 0, name, 3);
        require(cols >= 0, name, 4);
        matrix(name, a, 5, rows, cols, ld, 6);
        require(s != nullptr || k == 0, name, 7);
        // For m = 5 and n = 3, job A gives a 5 x 5 U and S a 5 x 3 one, both with ldu >= 5. O and
        // N give 0 x 0, so u may be null and ldu only has to be at least 1.
        const I u_cols = (ju | 0x20) == 'a' ? rows : (ju | 0x20) == 's' ? k : 0;
        matrix(name, u, 8, svd_all_or_some(ju) ? rows : I(0), u_cols, ldx, 9);
        // The row count decides ldvt here: for m = 3 and n = 5, A needs ldvt >= 5 and S only ldvt
        // >= 3.
        const I vt_rows = (jv | 0x20) == 'a' ? cols : (jv | 0x20) == 's' ? k : 0;
        matrix(name, vt, 10, vt_rows, svd_all_or_some(jv) ? cols : I(0), ldy, 11);
        require(work != nullptr, name, 12);
        require(length >= -1, name, 13);
        // The real instantiations do not look at rwork, which is null for them.
        if constexpr (is_complex_v<T>) require(rwork != nullptr || k == 0, name, 14);
        require(info != nullptr, name, info_position);
        if constexpr (is_complex_v<T>)
          return usm::gesvd_cmplx_omp_offload<T, I, R>(queue, ju, jv, rows, cols, a, ld, s, u, ldx, vt, ldy, work,
                                                      length, rwork, info, {});
        else
          return usm::gesvd_real_omp_offload<T, I, R>(queue, ju, jv, rows, cols, a, ld, s, u, ldx, vt, ldy, work,
                                                     length, info, {});
      },
      [&] {
        return omp::line(name)("jobu", *jobu)("jobvt", *jobvt)("m", *m)("n", *n)("lda", *lda)("ldu", *ldu)(
                   "ldvt", *ldvt)
            .str();
      });
}

// The strided batch of approximate SVDs. U is checked as m x k and VT as k x n with k = min(m, n),
// so there are no job letters. iparm, work and the scalars are required even for an empty batch.
template <typename T, typename I, typename R>
void gesvda_batch_strided_omp_offload_iface(const char* name, const I* iparm, I* irank, const I* m, const I* n, T* a,
                                            const I* lda, const I* stride_a, R* s, const I* stride_s, T* u,
                                            const I* ldu, const I* stride_u, T* vt, const I* ldvt,
                                            const I* stride_vt, const R* tolerance, R* residual, T* work,
                                            const I* lwork, const I* batch_size, I* info, void* interop) {
  std::int64_t matrices = 1;
  omp::omp_road<I>(
      interop, info,
      [&](sycl::queue& queue) {
        using namespace omp_check;
        const I rows = value(m, name, 3), cols = value(n, name, 4), ld = value(lda, name, 6);
        const I sa = value(stride_a, name, 7), ss = value(stride_s, name, 9), ldx = value(ldu, name, 11);
        const I su = value(stride_u, name, 12), ldy = value(ldvt, name, 14), sv = value(stride_vt, name, 15);
        const R tol = value(tolerance, name, 16);
        const I length = value(lwork, name, 19), count = value(batch_size, name, 20);
        const I k = std::min(rows, cols);
        require(iparm != nullptr, name, 1);
        // Tested before the dimensions because the null tests below depend on it. A batch_size of
        // -1 together with m = -1 is therefore reported at position 20, not 3.
        require(count >= 0 && utility::addressable<I>(count), name, 20);
        const bool none = count == 0;
        require(irank != nullptr || none, name, 2);
        require(rows >= 0, name, 3);
        require(cols >= 0, name, 4);
        matrix(name, a, 5, rows, cols, ld, 6);
        // Unlike the strided LU entries, this asks only that stride_a cover the extent of one
        // matrix, and only when there is more than one.
        batch<T>(name, utility::footprint(rows, cols, ld), sa, count, 7);
        batch<R>(name, k, ss, count, 9);
        require(s != nullptr || none || k == 0, name, 8);
        // For m = 6 and n = 4, k is 4: U is 6 x 4 with ldu >= 6, VT is 4 x 4 with ldvt >= 4, and
        // stride_s must reach 4 if the batch has several matrices.
        matrix(name, u, 10, rows, k, ldx, 11);
        batch<T>(name, utility::footprint(rows, k, ldx), su, count, 12);
        matrix(name, vt, 13, k, cols, ldy, 14);
        batch<T>(name, utility::footprint(k, cols, ldy), sv, count, 15);
        require(residual != nullptr || none, name, 17);
        require(work != nullptr, name, 18);
        require(length >= -1, name, 19);
        require(info != nullptr || none, name, 21);
        matrices = count;
        return usm::gesvda_batch_strided_omp_offload<T, I, R>(queue, iparm, irank, rows, cols, a, ld, sa, s, ss, u,
                                                             ldx, su, vt, ldy, sv, tol, residual, work, length, count,
                                                             info, {});
      },
      [&] {
        // The tolerance is written as a double for either real type. lwork is not part of the
        // text.
        return omp::line(name)("m", *m)("n", *n)("lda", *lda)("stride_a", *stride_a)("stride_s", *stride_s)(
                   "ldu", *ldu)("stride_u", *stride_u)("ldvt", *ldvt)("stride_vt", *stride_vt)(
                   "tolerance", static_cast<double>(*tolerance))("batch_size", *batch_size)
            .str();
      },
      [&] { return matrices; });
}

}  // namespace tavrin::qorv::lapack::internal
