// The families of the SYCL launchers: their checks, their variants and the choice between them.
#pragma once

#include <qorv/larfb_plan.hpp>
#include <tavrin/qorv/lapack/internal_kernels.hpp>
#include "launchers.hpp"
#include <qorv/lu_scalar.hpp>
#include <qorv/plans/data_centre.hpp>
#include <qorv/plans/laswp_batch.hpp>

namespace tavrin::qorv::lapack::internal::launch {

// Launches the dense linear algebra kernels of this namespace on a SYCL queue, for USM pointers or
// buffers as the Usm parameter says. A launcher first checks its sizes and operands, then builds
// an ND-range and passes the kernel its arguments through run(), or stages the operands and calls
// a host routine through on_host(). Families with one variant go through only_kernel. geqr2, larft
// and larfb pick between two variants through chosen(), which is given a per-instantiation atomic
// slot, and laswp_batch_strided works out its route anew on each call. Argument checks come before
// any work is submitted.
constexpr auto read = sycl::access_mode::read;
constexpr auto write = sycl::access_mode::write;
constexpr auto read_write = sycl::access_mode::read_write;

// The variant pointer of one family, element type and memory model.
template <typename Tag, typename Fn>
std::atomic<Fn*>& slot_of() {
  // A function-local static in a template gives one slot for each pair of Tag and Fn, created on
  // first use and null until something is stored. Callers get a reference to it, so every call of
  // one instantiation shares the same slot.
  static std::atomic<Fn*> slot{nullptr};
  return slot;
}
// ---- Tile-range kernels: lacpy_all, trans, laxpy, laxpy_trans, laset ----------------------------------------

// B (m x n) from A (m x n, or n x m when transposed), with alpha when the kernel takes one.
template <typename T, bool Usm, typename... Alpha>
void two_matrices(const char* family, fp_kernel kernel, bool transposed, sycl::queue& queue,
                  const std::vector<sycl::event>& deps, sycl::event* out, i64 m, i64 n, array_t<T, Usm> a, i64 a_off,
                  i64 lda, array_t<T, Usm> b, i64 b_off, i64 ldb, Alpha... alpha) {
  // The numbers given to the checks are 1-based positions in the public argument list, with queue
  // as 1, m as 4 and n as 5. Without alpha, a is 6 and ldb is 11; with one alpha in front of a
  // they become 7 and 12.
  const int shift = sizeof...(Alpha);  // alpha sits between n and a
  // Only the shape of A depends on transposed; B stays m x n. With m = 3, n = 5 and transposed
  // set, A is 5 x 3, so lda is checked against 5 rows and the footprint is taken over 3 columns.
  const i64 rows_a = transposed ? n : m, cols_a = transposed ? m : n;
  // Each leading dimension is checked before the footprint computed from it. Keep that order when
  // adding an operand.
  checks(routine<T>(family))
      .tile_extent(m, "m")
      .tile_extent(n, "n")
      .ld(lda, rows_a, 8 + shift, "lda")
      .array(a, a_off, utility::footprint(rows_a, cols_a, lda), 6 + shift, "a")
      .ld(ldb, m, 11 + shift, "ldb")
      .array(b, b_off, utility::footprint(m, n, ldb), 9 + shift, "b");
  // One dimension runs over rows and one over columns, in work-groups of 8 x 8. The extents pass
  // through tiles() because m and n themselves need not be multiples of 8.
  const std::size_t global[2] = {tiles(m), tiles(n)}, local[2] = {8, 8};
  // The arguments are bound by position, so their order has to match the kernel's parameters. The
  // alpha pack expands to nothing for the copying kernels and to one scalar between n and a for
  // the laxpy pair.
  run<Usm>(queue, source_of<T>(kernel), deps, out, global, local, m, n, scalar<T>{alpha}..., access<read>(a), a_off,
           lda, access<write>(b), b_off, ldb);
}

// A and B have the same m x n shape here, so transposed is false and both leading dimensions are
// checked against m.
template <typename T, bool Usm>
void lacpy_all_cl_kernel(sycl::queue& queue, const std::vector<sycl::event>& deps, sycl::event* out, std::int64_t m,
                         std::int64_t n, array_t<T, Usm> a, std::int64_t a_off, std::int64_t lda, array_t<T, Usm> b,
                         std::int64_t b_off, std::int64_t ldb) {
  two_matrices<T, Usm>("lacpy_all", fp_kernel::lacpy_all, false, queue, deps, out, m, n, a, a_off, lda, b, b_off, ldb);
}
// The family has a single variant, so that variant is fixed as a template argument of only_kernel
// and no slot is needed. The variable's name still goes along, built for the element type.
template <typename T, bool Usm>
void lacpy_all(sycl::queue& queue, const std::vector<sycl::event>& deps, sycl::event* out, std::int64_t m,
               std::int64_t n, array_t<T, Usm> a, std::int64_t a_off, std::int64_t lda, array_t<T, Usm> b,
               std::int64_t b_off, std::int64_t ldb) {
  only_kernel<&lacpy_all_cl_kernel<T, Usm>>(variable<T>("LACPY_ALL"), queue, deps, out, m, n, a, a_off, lda, b, b_off,
                                            ldb);
}
// m and n describe B, the result. A caller that wants the transpose of a 5 x 3 matrix therefore
// passes m = 3 and n = 5.
template <typename T, bool Usm>
void trans_cl_kernel(sycl::queue& queue, const std::vector<sycl::event>& deps, sycl::event* out, std::int64_t m,
                     std::int64_t n, array_t<T, Usm> a, std::int64_t a_off, std::int64_t lda, array_t<T, Usm> b,
                     std::int64_t b_off, std::int64_t ldb) {
  two_matrices<T, Usm>("trans", fp_kernel::trans, true, queue, deps, out, m, n, a, a_off, lda, b, b_off, ldb);
}
// Takes the same m and n as trans_cl_kernel, so they are the sizes of the result and not those of
// A.
template <typename T, bool Usm>
void trans(sycl::queue& queue, const std::vector<sycl::event>& deps, sycl::event* out, std::int64_t m, std::int64_t n,
           array_t<T, Usm> a, std::int64_t a_off, std::int64_t lda, array_t<T, Usm> b, std::int64_t b_off,
           std::int64_t ldb) {
  only_kernel<&trans_cl_kernel<T, Usm>>(variable<T>("TRANS"), queue, deps, out, m, n, a, a_off, lda, b, b_off, ldb);
}
// alpha stands before a in this signature but goes last into two_matrices, where a trailing
// parameter pack can be deduced. two_matrices puts it back between n and a for the kernel and
// shifts the reported argument positions by one.
template <typename T, bool Usm>
void laxpy_cl_kernel(sycl::queue& queue, const std::vector<sycl::event>& deps, sycl::event* out, std::int64_t m,
                     std::int64_t n, T alpha, array_t<T, Usm> a, std::int64_t a_off, std::int64_t lda,
                     array_t<T, Usm> b, std::int64_t b_off, std::int64_t ldb) {
  two_matrices<T, Usm>("laxpy", fp_kernel::laxpy, false, queue, deps, out, m, n, a, a_off, lda, b, b_off, ldb, alpha);
}
// The parameter list must stay identical to that of laxpy_cl_kernel, since the arguments are
// forwarded to it in this order.
template <typename T, bool Usm>
void laxpy(sycl::queue& queue, const std::vector<sycl::event>& deps, sycl::event* out, std::int64_t m, std::int64_t n,
           T alpha, array_t<T, Usm> a, std::int64_t a_off, std::int64_t lda, array_t<T, Usm> b, std::int64_t b_off,
           std::int64_t ldb) {
  only_kernel<&laxpy_cl_kernel<T, Usm>>(variable<T>("LAXPY"), queue, deps, out, m, n, alpha, a, a_off, lda, b, b_off,
                                        ldb);
}
// Combines the two special cases of two_matrices: A is read as n x m, and alpha moves the argument
// positions by one. lda is thus checked against n as argument 9, and ldb against m as argument 12.
template <typename T, bool Usm>
void laxpy_trans_cl_kernel(sycl::queue& queue, const std::vector<sycl::event>& deps, sycl::event* out, std::int64_t m,
                           std::int64_t n, T alpha, array_t<T, Usm> a, std::int64_t a_off, std::int64_t lda,
                           array_t<T, Usm> b, std::int64_t b_off, std::int64_t ldb) {
  two_matrices<T, Usm>("laxpy_trans", fp_kernel::laxpy_trans, true, queue, deps, out, m, n, a, a_off, lda, b, b_off,
                       ldb, alpha);
}
// larfb_driver finishes its left-side case with this operation, passing k and n as the sizes of
// the block of C it updates, while the workspace it reads is n x k.
template <typename T, bool Usm>
void laxpy_trans(sycl::queue& queue, const std::vector<sycl::event>& deps, sycl::event* out, std::int64_t m,
                 std::int64_t n, T alpha, array_t<T, Usm> a, std::int64_t a_off, std::int64_t lda, array_t<T, Usm> b,
                 std::int64_t b_off, std::int64_t ldb) {
  only_kernel<&laxpy_trans_cl_kernel<T, Usm>>(variable<T>("LAXPY_TRANS"), queue, deps, out, m, n, alpha, a, a_off, lda,
                                              b, b_off, ldb);
}

// uplo is handed to the kernel, which fills the whole matrix whatever it says.
template <typename T, bool Usm>
void laset_cl_kernel(sycl::queue& queue, const std::vector<sycl::event>& deps, sycl::event* out, QORV_UPLO uplo,
                     std::int64_t m, std::int64_t n, T alpha, T beta, array_t<T, Usm> a, std::int64_t a_off,
                     std::int64_t lda) {
  // The positions are larger than in the other tile-range kernels because uplo, alpha and beta
  // come before a: uplo is 4, m is 5, a is 9 and lda is 11.
  checks(routine<T>("laset"))
      .tile_extent(m, "m")
      .tile_extent(n, "n")
      .ld(lda, m, 11, "lda")
      .array(a, a_off, utility::footprint(m, n, lda), 9, "a");
  const std::size_t global[2] = {tiles(m), tiles(n)}, local[2] = {8, 8};
  // The flag is 1 for QORV_LOWER and 0 for every other uplo value, so an unexpected value is
  // treated like upper and is not rejected.
  run<Usm>(queue, source_of<T>(fp_kernel::laset), deps, out, global, local, flag{char(uplo == QORV_LOWER ? 1 : 0)}, m,
           n, scalar<T>{alpha}, scalar<T>{beta}, access<write>(a), a_off, lda);
}
template <typename T, bool Usm>
void laset(sycl::queue& queue, const std::vector<sycl::event>& deps, sycl::event* out, QORV_UPLO uplo, std::int64_t m,
           std::int64_t n, T alpha, T beta, array_t<T, Usm> a, std::int64_t a_off, std::int64_t lda) {
  // All arguments go on unchanged, uplo included; its reduction to a flag happens in
  // laset_cl_kernel.
  only_kernel<&laset_cl_kernel<T, Usm>>(variable<T>("LASET"), queue, deps, out, uplo, m, n, alpha, beta, a, a_off, lda);
}

// ---- Batch-range kernels --------------------------------------------------------------------------------------

// Only the batch count is an extent of these ranges; the work-items walk the matrix sizes, so a negative m or
// n walks nothing and spans no footprint, as 0 does.

template <typename T, bool Usm>
void lacpy_batch_strided(sycl::queue& queue, const std::vector<sycl::event>& deps, sycl::event* out, std::int64_t m,
                         std::int64_t n, array_t<T, Usm> a, std::int64_t a_off, std::int64_t lda, std::int64_t stride_a,
                         array_t<T, Usm> b, std::int64_t b_off, std::int64_t ldb, std::int64_t stride_b,
                         std::int64_t batch_size) {
  // The checks object is named so that they can run as separate statements, which keeps each
  // matrix's leading dimension and stride ahead of the batch footprint that uses them. This
  // launcher has no choice of variant and runs its kernel directly.
  checks c(routine<T>("lacpy_batch_strided"));
  c.extent(batch_size, "batch_size");
  c.ld(lda, m, 8, "lda").size(stride_a, 9, "stride_a");
  // The footprint of one matrix is widened by the stride and the batch count, so the operand has
  // to cover the last matrix of the batch and not just the first.
  c.array(a, a_off, utility::batch_footprint(utility::footprint(m, n, lda), stride_a, batch_size), 6, "a");
  c.ld(ldb, m, 12, "ldb").size(stride_b, 13, "stride_b");
  c.array(b, b_off, utility::batch_footprint(utility::footprint(m, n, ldb), stride_b, batch_size), 10, "b");
  // Each matrix gets one work-group of 8 work-items. A batch of 5 gives a global range of 8 x 5
  // and 5 groups, whatever m and n are.
  const std::size_t global[2] = {8, static_cast<std::size_t>(batch_size)}, local[2] = {8, 1};
  run<Usm>(queue, source_of<T>(fp_kernel::lacpy_batch_strided), deps, out, global, local, m, n, access<read>(a), a_off,
           lda, stride_a, access<write>(b), b_off, ldb, stride_b, batch_size);
}

// a_off counts elements here.
template <typename T, bool Usm>
void set_identity_batch_strided_cl_kernel(sycl::queue& queue, const std::vector<sycl::event>& deps, sycl::event* out,
                                          std::int64_t n, array_t<T, Usm> a, std::int64_t a_off, std::int64_t lda,
                                          std::int64_t stride_a, std::int64_t batch_size) {
  // The positions follow this shorter signature: n is 4, a is 5, a_off is 6, lda is 7 and stride_a
  // is 8.
  checks c(routine<T>("set_identity_batch_strided"));
  c.extent(batch_size, "batch_size").ld(lda, n, 7, "lda").size(stride_a, 8, "stride_a");
  // The offset has to pass its own check here, because the operand check below is given 0 in its
  // place.
  c.size(a_off, 6, "a_off");
  // As the offset is in elements, it is added to the span while the offset argument of array()
  // stays 0. A span of 20 elements with a_off = 4 asks for 24. An empty span asks for 0 even when
  // a_off is not 0, so an empty batch puts no demand on the operand.
  const i64 span = utility::batch_footprint(utility::footprint(n, n, lda), stride_a, batch_size);
  c.array(a, 0, span == 0 ? 0 : utility::checked_sum(span, a_off), 5, "a");
  const std::size_t global[2] = {8, static_cast<std::size_t>(batch_size)}, local[2] = {8, 1};
  // a_off is handed on in elements, without conversion. Turning it into bytes here would move
  // every matrix of the batch.
  run<Usm>(queue, source_of<T>(fp_kernel::set_identity_batch_strided), deps, out, global, local, n, access<write>(a),
           a_off, lda, stride_a, batch_size);
}
// a_off keeps its element unit through this call as well, unlike the offsets of the neighbouring
// launchers.
template <typename T, bool Usm>
void set_identity_batch_strided(sycl::queue& queue, const std::vector<sycl::event>& deps, sycl::event* out,
                                std::int64_t n, array_t<T, Usm> a, std::int64_t a_off, std::int64_t lda,
                                std::int64_t stride_a, std::int64_t batch_size) {
  only_kernel<&set_identity_batch_strided_cl_kernel<T, Usm>>(variable<T>("SET_IDENTITY_BATCH_STRIDED"), queue, deps,
                                                             out, n, a, a_off, lda, stride_a, batch_size);
}

// ---- Row interchanges --------------------------------------------------------------------------------------------

// Rows the pivot cache of the sub-group kernel holds.
constexpr i64 pivot_cache_rows = 128;

// Shared by the OpenCL and the SYCL routes. Dvec sets the routine name in the report and whether
// incx = 0 counts as an active range. The checks on k1, lda, the matrix and the pivots all depend
// on that range, so a call that exchanges nothing is not refused over them.
template <typename T, bool Usm, bool Dvec>
void laswp_checks(sycl::queue& queue, const std::vector<sycl::event>& deps, sycl::event* out, std::int64_t n,
                  array_t<T, Usm> a, std::int64_t a_off, std::int64_t lda, std::int64_t stride_a, std::int64_t k1,
                  std::int64_t k2, array_t<std::int64_t, Usm> ipiv, std::int64_t ipiv_off, std::int64_t stride_ipiv,
                  std::int64_t incx, std::int64_t batch) {
  // As for the batch-range kernels, only batch is an extent; a negative n exchanges nothing. The SYCL kernel runs
  // incx 0 backward, so it reads the pivots and rows of k1..k2 then as well.
  const bool range = (Dvec || incx != 0) && k2 >= k1;
  checks c(routine<T>(Dvec ? "laswp_batch_strided_dvec" : "laswp_batch_strided"));
  // Pivots and rows are 1-based and are reached as index minus one, so k1 = 0 would read the
  // element before the pivots. An empty range reads none, and its k1 is accepted as it is.
  c.extent(batch, "batch").require(!range || k1 >= 1, 9, "k1");
  // The rows k1 to k2 are exchanged, so each column has to be at least k2 long. Without an active
  // range the bound drops to 0 rows.
  c.ld(lda, range ? k2 : 0, 7, "lda").size(stride_a, 8, "stride_a");
  // A pivot may name any row up to lda, so the operand spans whole columns.
  c.array(a, a_off, utility::batch_footprint(utility::footprint(range ? lda : 0, n, lda), stride_a, batch), 5, "a");
  c.size(stride_ipiv, 13, "stride_ipiv");
  // Row j uses entry j - 1, counted from the start of each pivot list and not from k1. With k1 = 3
  // and k2 = 5 the entries 2 to 4 are read, so each list must hold 5.
  c.array(ipiv, ipiv_off, utility::batch_footprint(range ? k2 : 0, stride_ipiv, batch), 11, "ipiv");
}

// The two OpenCL kernels take the same arguments, so Optimized only selects the source. It does no
// checking: the caller must have run laswp_checks and, for the optimized kernel, made sure that
// the range fits the pivot cache.
template <typename T, bool Usm, bool Optimized>
void laswp_kernel(sycl::queue& queue, const std::vector<sycl::event>& deps, sycl::event* out, std::int64_t n,
                  array_t<T, Usm> a, std::int64_t a_off, std::int64_t lda, std::int64_t stride_a, std::int64_t k1,
                  std::int64_t k2, array_t<std::int64_t, Usm> ipiv, std::int64_t ipiv_off, std::int64_t stride_ipiv,
                  std::int64_t incx, std::int64_t batch) {
  // One work-group of 8 per matrix. The batch count reaches the kernel through this range and is
  // not among its arguments. A is bound as read_write because an exchange reads both rows before
  // it writes them.
  const std::size_t global[2] = {8, static_cast<std::size_t>(batch)}, local[2] = {8, 1};
  run<Usm>(queue, source_of<T>(Optimized ? fp_kernel::laswp_batch_strided_opt : fp_kernel::laswp_batch_strided), deps,
           out, global, local, n, access<read_write>(a), a_off, lda, stride_a, k1, k2, access<read>(ipiv), ipiv_off,
           stride_ipiv, incx);
}

// The route is chosen on every call: the call's plan (the road table's body for the device on USM;
// for buffers, with the length of the range) gives the default, which the variable's "cl_kernel" or
// "cl_kernel_opt" overrides. The sub-group kernel never runs a range longer than its pivot cache.
template <typename T, bool Usm>
void laswp_batch_strided(sycl::queue& queue, const std::vector<sycl::event>& deps, sycl::event* out, std::int64_t n,
                         array_t<T, Usm> a, std::int64_t a_off, std::int64_t lda, std::int64_t stride_a,
                         std::int64_t k1, std::int64_t k2, array_t<std::int64_t, Usm> ipiv, std::int64_t ipiv_off,
                         std::int64_t stride_ipiv, std::int64_t incx, std::int64_t batch) {
  // The checks run before the route is known, so a bad argument is reported alike for all routes.
  // They use the OpenCL rule, under which incx = 0 is no active range; laswp_batch_strided_dvec
  // makes its own checks with the stricter rule.
  laswp_checks<T, Usm, false>(queue, deps, out, n, a, a_off, lda, stride_a, k1, k2, ipiv, ipiv_off, stride_ipiv, incx,
                              batch);
  const laswp_batch_strided_plan<T> plan(queue, Usm ? memory::usm : memory::buf);
  // plain is the starting value and the fallback, as the kernel behind it is the one not bound by
  // the pivot cache.
  enum class route { plain, optimized, dvec } r = route::plain;
  // Whether the cache holds the range, in unsigned arithmetic: an empty range's k2 - k1 may pass 64 bits.
  const bool cached = k2 < k1 || static_cast<std::uint64_t>(k2) - static_cast<std::uint64_t>(k1) < pivot_cache_rows;
  // The two memory models have different defaults: USM may start on the plan's entry and buffers
  // on the optimized kernel. On USM the optimized kernel is thus reached only through the
  // variable.
  if constexpr (Usm) {
    if (plan.entry != nullptr) r = route::dvec;
  } else {
    if (cached && plan.cached_default) r = route::optimized;
  }
  // Any value other than these two names leaves the default from the plan in place. Either name
  // also moves a USM call off the plan's entry.
  const std::string value = variable_value(variable<T>("LASWP_BATCH_STRIDED"), {"cl_kernel", "cl_kernel_opt"});
  if (value == "cl_kernel") r = route::plain;
  if (value == "cl_kernel_opt") r = route::optimized;
  // This test has to follow the override, or "cl_kernel_opt" could send a range to the kernel that
  // its cache cannot hold. From k1 = 1, k2 = 128 gives a difference of 127 and fits; k2 = 129
  // gives 128 and falls back to plain.
  if (r == route::optimized && !cached) r = route::plain;
  // The if constexpr keeps the pointer-only call out of the buffer instantiation, where it need
  // not compile. plan.entry is not null here, because route::dvec is set only after that test.
  if constexpr (Usm)
    if (r == route::dvec)
      return plan.entry->body.usm(queue, deps, out, n, a, a_off, lda, stride_a, k1, k2, ipiv, ipiv_off, stride_ipiv,
                                  incx, batch);
  // By now the range is known to fit the cache, which is what laswp_kernel relies on when
  // Optimized is true.
  if (r == route::optimized)
    return laswp_kernel<T, Usm, true>(queue, deps, out, n, a, a_off, lda, stride_a, k1, k2, ipiv, ipiv_off, stride_ipiv,
                                      incx, batch);
  laswp_kernel<T, Usm, false>(queue, deps, out, n, a, a_off, lda, stride_a, k1, k2, ipiv, ipiv_off, stride_ipiv, incx,
                              batch);
}

// The interchanges as one SYCL kernel: work-item (g, b) exchanges the rows of columns 4g to 4g + 3 of
// matrix b one after another, forward for incx > 0 and backward otherwise.
template <typename T>
void laswp_batch_strided_dvec(sycl::queue& queue, const std::vector<sycl::event>& deps, sycl::event* out,
                              std::int64_t n, T* a, std::int64_t a_off, std::int64_t lda, std::int64_t stride_a,
                              std::int64_t k1, std::int64_t k2, std::int64_t* ipiv, std::int64_t ipiv_off,
                              std::int64_t stride_ipiv, std::int64_t incx, std::int64_t batch) {
  // This launcher exists for USM only; the constant lets it call laswp_checks with the same
  // template arguments as the others.
  constexpr bool Usm = true;
  laswp_checks<T, Usm, true>(queue, deps, out, n, a, a_off, lda, stride_a, k1, k2, ipiv, ipiv_off, stride_ipiv, incx,
                             batch);
  // Four columns a work-item; a negative n has none to walk, as in the OpenCL kernels.
  const std::size_t groups = n > 0 ? (static_cast<std::size_t>(n) + 3) / 4 : 0;
  // The byte offsets round down to whole elements, as the OpenCL C kernels take them.
  T* const base = a + a_off / es<T>;
  // The offset is in bytes, so it is divided by the element size before the pointer is moved. An
  // ipiv_off of 12 gives 12 / 8 = 1, one whole pivot.
  const i64* const pivots = ipiv + ipiv_off / es<i64>;
  // The row bound is worked out once on the host from lda, in agreement with the operand check,
  // which covers lda rows of each column. Every work-item compares its pivots with it.
  const std::uint64_t rows = lu_scalar::pivot_rows(lda);
  // The kernel captures pointers and sizes by value, so it does not depend on this call's locals
  // when it runs later. The arrays behind the pointers must stay allocated until the event
  // completes.
  sycl::event e = queue.submit([&](sycl::handler& h) {
    h.depends_on(deps);
    // Work-groups of a single item suffice, because items never share a column: within a matrix
    // each has its own four, and the matrix index separates the rest. The order in which items run
    // therefore does not matter, provided the stride keeps the matrices apart.
    h.parallel_for(sycl::nd_range<2>(sycl::range<2>(groups, static_cast<std::size_t>(batch)), sycl::range<2>(1, 1)),
                   [=](sycl::nd_item<2> it) {
                     const i64 first = 4 * static_cast<i64>(it.get_global_id(0));
                     const i64 b = static_cast<i64>(it.get_global_id(1));
                     T* const m = base + b * stride_a;
                     const i64* const p = pivots + b * stride_ipiv;
                     // The last item of a matrix may have fewer than four columns. For n = 10
                     // there are 3 items, covering columns 0 to 3, 4 to 7 and 8 to 9.
                     const i64 last = std::min(first + 4, n);
                     // j and the pivot are 1-based, hence the minus ones in the indexing. The
                     // columns belong to this item alone, so the swaps need no synchronisation.
                     auto exchange = [&](i64 j) {
                       const i64 q = p[j - 1];
                       // A pivot equal to its own row needs no exchange. One that fails names_row
                       // is skipped too, which keeps the swap from touching memory outside the
                       // matrix.
                       if (q == j || !lu_scalar::names_row(q, rows)) return;
                       for (i64 c = first; c < last; ++c) std::swap(m[j - 1 + c * lda], m[q - 1 + c * lda]);
                     };
                     if (k2 < k1) return;
                     // Only the sign of incx matters; incx = 2 still visits every row from k1 to
                     // k2. The order does matter, since later exchanges move rows already moved.
                     // With pivots 3, 3 for rows 1 and 2, rows a, b, c become c, a, b going
                     // forward, and going backward turns c, a, b into a, b, c again.
                     if (incx > 0)
                       for (i64 j = k1; j <= k2; ++j) exchange(j);
                     else
                       for (i64 j = k2; j >= k1; --j) exchange(j);
                   });
  });
  // A null out means that the caller does not want the event; the kernel is submitted either way.
  if (out != nullptr) *out = e;
}

// ---- Single-value kernel ----------------------------------------------------------------------------------------

template <typename T, bool Usm>
void set_fp_cl_kernel(sycl::queue& queue, const std::vector<sycl::event>& deps, sycl::event* out, T v_in,
                      array_t<T, Usm> v_out, std::int64_t v_out_off) {
  // Exactly one element is required at v_out_off, and it is argument 5, after queue, deps, out and
  // v_in.
  checks(routine<T>("set_fp")).array(v_out, v_out_off, 1, 5, "v_out");
  // One work-item writes the one value, so both sizes are 1.
  const std::size_t global[1] = {1}, local[1] = {1};
  run<Usm>(queue, source_of<T>(fp_kernel::set_fp), deps, out, global, local, scalar<T>{v_in}, access<write>(v_out),
           v_out_off);
}
// v_in is passed by value all the way into the kernel's arguments, so the caller's variable need
// not outlive the call.
template <typename T, bool Usm>
void set_fp(sycl::queue& queue, const std::vector<sycl::event>& deps, sycl::event* out, T v_in, array_t<T, Usm> v_out,
            std::int64_t v_out_off) {
  only_kernel<&set_fp_cl_kernel<T, Usm>>(variable<T>("SET_FP"), queue, deps, out, v_in, v_out, v_out_off);
}

// ---- Householder panel --------------------------------------------------------------------------------------------

// Returns whether the host routine refuses lda (the host variant, Reverse, only): a leading dimension below the
// rows is then its to report, as its info -4 with the operands untouched. Such an lda describes no footprint of A,
// so A and tau are not checked against it.
template <typename T, bool Usm, bool Reverse>
bool geqr2_checks(sycl::queue& queue, const std::vector<sycl::event>& deps, sycl::event* out, std::int64_t m,
                  std::int64_t n, array_t<T, Usm> a, std::int64_t a_off, std::int64_t lda, array_t<T, Usm> tau,
                  std::int64_t tau_off, array_t<T, Usm> work, std::int64_t work_off, array_t<std::int64_t, Usm> info,
                  std::int64_t info_off) {
  // Shared by both geqr2 variants. queue, deps and out take no part in the checks, and the
  // positions count from queue as 1, which makes a 6, lda 8, tau 9 and info 13.
  checks c(routine<T>("geqr2"));
  c.size(m, 4, "m").size(n, 5, "n");
  // The bound is max(1, m), so lda = 0 is refused even when m is 0. For the kernel variant this is
  // constantly false and lda always goes through the check below.
  const bool host_refuses_lda = Reverse && lda < std::max<i64>(1, m);
  if (!host_refuses_lda) {
    c.ld(lda, m, 8, "lda");
    c.array(a, a_off, utility::footprint(m, n, lda), 6, "a");
    c.array(tau, tau_off, std::min(m, n), 9, "tau");
  }
  // Only the offset of work is checked and not its length. info has to hold one element for the
  // host variant, which writes one back, while the kernel variant asks for none.
  c.size(work_off, 12, "work_off");
  c.array(info, info_off, Reverse ? 1 : 0, 13, "info");
  return host_refuses_lda;
}
template <typename T, bool Usm>
void geqr2_cl_kernel(sycl::queue& queue, const std::vector<sycl::event>& deps, sycl::event* out, std::int64_t m,
                     std::int64_t n, array_t<T, Usm> a, std::int64_t a_off, std::int64_t lda, array_t<T, Usm> tau,
                     std::int64_t tau_off, array_t<T, Usm> work, std::int64_t work_off, array_t<std::int64_t, Usm> info,
                     std::int64_t info_off) {
  // The result is dropped because with Reverse false it can only be false.
  geqr2_checks<T, Usm, false>(queue, deps, out, m, n, a, a_off, lda, tau, tau_off, work, work_off, info, info_off);
  // A single work-group of 256 items handles the whole panel. The range does not grow with m or n,
  // so the sizes reach the kernel as plain arguments.
  const std::size_t global[1] = {256}, local[1] = {256};
  run<Usm>(queue, source_of<T>(fp_kernel::geqr2), deps, out, global, local, m, n, access<read_write>(a), a_off, lda,
           access<write>(tau), tau_off, access<read_write>(work), work_off, access<write>(info), info_off);
}
template <typename T, bool Usm>
void geqr2_reverse(sycl::queue& queue, const std::vector<sycl::event>& deps, sycl::event* out, std::int64_t m,
                   std::int64_t n, array_t<T, Usm> a, std::int64_t a_off, std::int64_t lda, array_t<T, Usm> tau,
                   std::int64_t tau_off, array_t<T, Usm> work, std::int64_t work_off, array_t<std::int64_t, Usm> info,
                   std::int64_t info_off) {
  // The checks decide between two host calls: one that only reports the refused lda and one that
  // factors the staged panel.
  if (geqr2_checks<T, Usm, true>(queue, deps, out, m, n, a, a_off, lda, tau, tau_off, work, work_off, info, info_off)) {
    // Nothing of A or tau travels: the host routine's argument check, which reads no operand, answers into info.
    return on_host<Usm>(queue, deps, out, routine<T>("geqr2"), {stage<i64>(info, info_off, sizeof(i64), false, true)},
                        [&](void* const* p) {
                          // The host routine takes its sizes by address, so they are copied into
                          // variables of its integer type. lda is passed as the caller gave it,
                          // not a staged one, because it is the very value to be refused.
                          QORV_INT mm = m, nn = n, ld = lda;
                          element<T>::host_geqr2(&mm, &nn, nullptr, &ld, nullptr, nullptr, static_cast<QORV_INT*>(p[0]));
                        });
  }
  // There is one tau for each reflector, and min(m, n) reflectors: m = 5 and n = 3 give 3 of them.
  const i64 k = std::min(m, n);
  // The two flags of a staged operand are copy in and copy out: A goes both ways, tau and info
  // only come back. The host routine works in a scratch block of max(n, 1) elements, so the
  // caller's work array is not touched. The body finds the blocks in p in the order of this list.
  on_host<Usm>(queue, deps, out, routine<T>("geqr2"),
               {stage_matrix<T>(a, a_off, m, n, lda, true, true),
                stage<T>(tau, tau_off, static_cast<std::size_t>(k) * sizeof(T), false, true),
                scratch(static_cast<std::size_t>(std::max<i64>(n, 1)) * sizeof(T)),
                stage<i64>(info, info_off, sizeof(i64), false, true)},
               [&](void* const* p) {
                 // The staged copy of A has its own leading dimension, which staged_ld gives;
                 // using the caller's lda here could step through the copy wrongly.
                 QORV_INT mm = m, nn = n, ld = staged_ld<T>(m, lda);
                 element<T>::host_geqr2(&mm, &nn, host<T>(p[0]), &ld, host<T>(p[1]), host<T>(p[2]),
                                        static_cast<QORV_INT*>(p[3]));
               });
}
template <typename T, bool Usm>
void geqr2(sycl::queue& queue, const std::vector<sycl::event>& deps, sycl::event* out, std::int64_t m, std::int64_t n,
           array_t<T, Usm> a, std::int64_t a_off, std::int64_t lda, array_t<T, Usm> tau, std::int64_t tau_off,
           array_t<T, Usm> work, std::int64_t work_off, array_t<std::int64_t, Usm> info, std::int64_t info_off) {
  // A type local to this function template is distinct for each T and Usm. Used as the tag, it
  // keeps this family's slot apart from that of any other family, even one whose functions have
  // the same type.
  struct tag;
  using Fn = decltype(geqr2_cl_kernel<T, Usm>);
  // The table ties the names to functions of one common type, so both variants must keep the same
  // parameter list. The function picked is called at once with the caller's arguments.
  chosen(slot_of<tag, Fn>(), variable<T>("GEQR2"),
         {{"cl_kernel", &geqr2_cl_kernel<T, Usm>}, {"reverse", &geqr2_reverse<T, Usm>}})(
      queue, deps, out, m, n, a, a_off, lda, tau, tau_off, work, work_off, info, info_off);
}

// ---- Triangular factor --------------------------------------------------------------------------------------------

// Rowwise reflectors are k rows of n columns. The kernel and driver variants read V columnwise only.
inline void columnwise_only(const std::string& function, QORV_STOREV storev) {
  // Only QORV_ROWWISE is refused; any other storev value passes and is handled as columnwise, as
  // in the checks.
  if (storev == QORV_ROWWISE)
    throw unimplemented("lapack", function, "rowwise reflectors (storev) are served by the \"reverse\" variant only");
}

// Shared by both larft variants, including the rowwise layout that only one of them serves. direct
// takes no part, since the order of the reflectors does not change the size of an operand.
template <typename T, bool Usm>
void larft_checks(sycl::queue& queue, const std::vector<sycl::event>& deps, sycl::event* out, QORV_DIRECT direct,
                  QORV_STOREV storev, std::int64_t n, std::int64_t k, array_t<T, Usm> v, std::int64_t v_off,
                  std::int64_t ldv, array_t<T, Usm> tau, std::int64_t tau_off, array_t<T, Usm> t, std::int64_t t_off,
                  std::int64_t ldt) {
  const bool rowwise = storev == QORV_ROWWISE;
  checks c(routine<T>("larft"));
  // k reflectors of length n need k <= n; a larger k is reported against k, argument 7.
  c.size(n, 6, "n").size(k, 7, "k").require(k <= n, 7, "k");
  c.ld(ldv, rowwise ? k : n, 10, "ldv");
  // storev swaps the shape of V. With n = 100 and k = 8, V is 100 x 8 columnwise with ldv at least
  // 100, and 8 x 100 rowwise with ldv at least 8.
  c.array(v, v_off, rowwise ? utility::footprint(k, n, ldv) : utility::footprint(n, k, ldv), 8, "v");
  c.array(tau, tau_off, k, 11, "tau");
  c.ld(ldt, k, 15, "ldt").array(t, t_off, utility::footprint(k, k, ldt), 13, "t");
}
template <typename T, bool Usm>
void larft_cl_kernel(sycl::queue& queue, const std::vector<sycl::event>& deps, sycl::event* out, QORV_DIRECT direct,
                     QORV_STOREV storev, std::int64_t n, std::int64_t k, array_t<T, Usm> v, std::int64_t v_off,
                     std::int64_t ldv, array_t<T, Usm> tau, std::int64_t tau_off, array_t<T, Usm> t, std::int64_t t_off,
                     std::int64_t ldt) {
  larft_checks<T, Usm>(queue, deps, out, direct, storev, n, k, v, v_off, ldv, tau, tau_off, t, t_off, ldt);
  // Called after the argument checks, so a wrong size is reported as such before the layout is
  // refused.
  columnwise_only(routine<T>("larft"), storev);
  const std::size_t global[1] = {256}, local[1] = {256};
  // Rowwise calls have been refused by now, so the second flag is always 0 here. It is still
  // passed because the kernel's arguments are bound by position.
  run<Usm>(queue, source_of<T>(fp_kernel::larft), deps, out, global, local, flag{char(direct == QORV_BACKWARD ? 1 : 0)},
           flag{char(storev == QORV_ROWWISE ? 1 : 0)}, n, k, access<read>(v), v_off, ldv, access<read>(tau), tau_off,
           access<write>(t), t_off, ldt);
}
// T is staged in and out whole, so that the triangle the host routine does not compute keeps what the
// caller holds there.
template <typename T, bool Usm>
void larft_reverse(sycl::queue& queue, const std::vector<sycl::event>& deps, sycl::event* out, QORV_DIRECT direct,
                   QORV_STOREV storev, std::int64_t n, std::int64_t k, array_t<T, Usm> v, std::int64_t v_off,
                   std::int64_t ldv, array_t<T, Usm> tau, std::int64_t tau_off, array_t<T, Usm> t, std::int64_t t_off,
                   std::int64_t ldt) {
  larft_checks<T, Usm>(queue, deps, out, direct, storev, n, k, v, v_off, ldv, tau, tau_off, t, t_off, ldt);
  const bool rowwise = storev == QORV_ROWWISE;
  // V and tau are only copied in. V is staged in the shape that storev describes, which has to be
  // the shape used for its leading dimension in the body.
  on_host<Usm>(queue, deps, out, routine<T>("larft"),
               {rowwise ? stage_matrix<T>(v, v_off, k, n, ldv, true, false)
                        : stage_matrix<T>(v, v_off, n, k, ldv, true, false),
                stage<T>(tau, tau_off, static_cast<std::size_t>(k) * sizeof(T), true, false),
                stage_matrix<T>(t, t_off, k, k, ldt, true, true)},
               [&](void* const* p) {
                 // Without reflectors there is no triangular factor to form, so the host routine
                 // is not called. The test sits inside the body, so the call still goes through
                 // on_host with its deps and out.
                 if (k == 0) return;
                 // Any direct value other than QORV_BACKWARD becomes 'F', in line with the flag of
                 // the kernel variant.
                 const char d = direct == QORV_BACKWARD ? 'B' : 'F', s = rowwise ? 'R' : 'C';
                 // Both leading dimensions belong to the staged copies, and the row count for V
                 // follows storev: k when rowwise and n otherwise.
                 QORV_INT nn = n, kk = k, lv = staged_ld<T>(rowwise ? k : n, ldv), lt = staged_ld<T>(k, ldt);
                 // The two trailing ones are the lengths of the two character arguments, which
                 // Fortran compilers commonly expect as hidden arguments at the end of the list.
                 element<T>::host_larft(&d, &s, &nn, &kk, host<T>(p[0]), &lv, host<T>(p[1]), host<T>(p[2]), &lt, 1, 1);
               });
}
template <typename T, bool Usm>
void larft(sycl::queue& queue, const std::vector<sycl::event>& deps, sycl::event* out, QORV_DIRECT direct,
           QORV_STOREV storev, std::int64_t n, std::int64_t k, array_t<T, Usm> v, std::int64_t v_off, std::int64_t ldv,
           array_t<T, Usm> tau, std::int64_t tau_off, array_t<T, Usm> t, std::int64_t t_off, std::int64_t ldt) {
  // As in geqr2, the local tag gives this family its own slot for each element type and memory
  // model.
  struct tag;
  using Fn = decltype(larft_cl_kernel<T, Usm>);
  // "reverse" is the name to select for rowwise reflectors, since larft_cl_kernel throws for them.
  // The choice is not changed by storev here.
  chosen(slot_of<tag, Fn>(), variable<T>("LARFT"),
         {{"cl_kernel", &larft_cl_kernel<T, Usm>}, {"reverse", &larft_reverse<T, Usm>}})(
      queue, deps, out, direct, storev, n, k, v, v_off, ldv, tau, tau_off, t, t_off, ldt);
}

// ---- Block reflector application ------------------------------------------------------------------------------------

// Both variants read every option as the host routine's letter for it: left unless side is 142,
// forward unless direct is 122, H^H for trans 112 and 113. The operands are sized from the same test.
template <typename T, bool Usm>
void larfb_checks(sycl::queue& queue, const std::vector<sycl::event>& deps, sycl::event* out, QORV_SIDE side,
                  QORV_TRANSPOSE trans, QORV_DIRECT direct, QORV_STOREV storev, std::int64_t m, std::int64_t n,
                  std::int64_t k, array_t<T, Usm> v, std::int64_t v_off, std::int64_t ldv, array_t<T, Usm> t,
                  std::int64_t t_off, std::int64_t ldt, array_t<T, Usm> c, std::int64_t c_off, std::int64_t ldc,
                  array_t<T, Usm> work, std::int64_t work_off, std::int64_t ldwork) {
  // nv is the length of a reflector, the side of C that H acts on, and nw is the other side. For
  // left, m = 100, n = 40 and k = 8, V is 100 x 8, T is 8 x 8 and work is 40 x 8. From the right,
  // V is 40 x 8 and work is 100 x 8.
  const bool left = side != QORV_RIGHT, rowwise = storev == QORV_ROWWISE;
  const i64 nv = left ? m : n, nw = left ? n : m;
  checks ck(routine<T>("larfb"));
  // The number of reflectors is limited by nv and not by the smaller side of C, so k may exceed
  // nw.
  ck.size(m, 8, "m").size(n, 9, "n").size(k, 10, "k").require(k <= nv, 10, "k");
  ck.ld(ldv, rowwise ? k : nv, 13, "ldv");
  ck.array(v, v_off, rowwise ? utility::footprint(k, nv, ldv) : utility::footprint(nv, k, ldv), 11, "v");
  ck.ld(ldt, k, 16, "ldt").array(t, t_off, utility::footprint(k, k, ldt), 14, "t");
  ck.ld(ldc, m, 19, "ldc").array(c, c_off, utility::footprint(m, n, ldc), 17, "c");
  // The workspace has to hold an nw x k matrix. This is checked for both variants, although
  // larfb_reverse works in its own scratch block.
  ck.ld(ldwork, nw, 22, "ldwork").array(work, work_off, utility::footprint(nw, k, ldwork), 20, "work");
}

// Applies the block reflector as a chain of BLAS-like steps on the workspace W. V and C are each
// split into a part of size k, which meets the unit triangle of V, and the rest. W gathers the
// product of C and V, is multiplied by T, and is then subtracted from C through V again.
template <typename T, bool Usm>
void larfb_driver(sycl::queue& queue, const std::vector<sycl::event>& deps, sycl::event* out, QORV_SIDE side,
                  QORV_TRANSPOSE trans, QORV_DIRECT direct, QORV_STOREV storev, std::int64_t m, std::int64_t n,
                  std::int64_t k, array_t<T, Usm> v, std::int64_t v_off, std::int64_t ldv, array_t<T, Usm> t,
                  std::int64_t t_off, std::int64_t ldt, array_t<T, Usm> c, std::int64_t c_off, std::int64_t ldc,
                  array_t<T, Usm> work, std::int64_t work_off, std::int64_t ldwork) {
  larfb_checks<T, Usm>(queue, deps, out, side, trans, direct, storev, m, n, k, v, v_off, ldv, t, t_off, ldt, c, c_off,
                       ldc, work, work_off, ldwork);
  columnwise_only(routine<T>("larfb"), storev);
  // Nothing in C changes for an empty problem, so the chain is replaced by a marker that takes the
  // caller's deps and out.
  if (m == 0 || n == 0 || k == 0) return marker<Usm>(queue, deps, out);
  using ex = element<T>;
  // The size of the rest of C and V beyond the k part. Only the one for the chosen side is used,
  // and the other may be negative: for left with n = 5 and k = 8, nk is -3.
  const i64 mk = m - k, nk = n - k;
  // The plan turns the options into offsets and flags. v_k and c_k locate the k part of V and C,
  // v_rest and c_rest the remainder, and more says whether there is a remainder to multiply.
  const larfb_plan p = plan_larfb(side, trans, direct, m, n, k, es<T>, v_off, c_off, ldc);
  const bool left = p.left, more = p.more;
  const i64 rows = p.rows, v_k = p.v_k, v_rest = p.v_rest, c_k = p.c_k, c_rest = p.c_rest;
  const QORV_UPLO v_tri = p.v_tri, t_tri = p.t_tri;
  const QORV_TRANSPOSE t_op = p.t_op;
  const T one(1), minus_one(-1);
  // Each step follows the one before; the first follows the caller's events, the last gives *out.
  std::vector<sycl::event> slot(1), list(1);
  // Copies the last event into the list that the next step waits on. Two vectors are needed
  // because a step reads its dependencies and writes its own event in the same call; with one
  // vector the output would overwrite the input. Omitting a next() would let a step start before W
  // is ready.
  auto next = [&] { list[0] = slot[0]; };
  // W starts as the k part of C. From the left that part is k x n and is stored transposed, so W
  // has n rows; from the right it is m x k and is copied as it stands.
  if (left) ex::trans(queue, deps, &slot[0], n, k, c, c_k, ldc, work, work_off, ldwork);
  else ex::lacpy_all(queue, deps, &slot[0], m, k, c, c_k, ldc, work, work_off, ldwork);
  next();
  // Multiplies W by the triangle of V. QORV_UNIT takes the diagonal as ones without reading it, so
  // V may keep other values there, as a factored panel does.
  ex::trmm(queue, list, &slot[0], QORV_RIGHT, v_tri, QORV_NOTRANS, QORV_UNIT, rows, k, one, v, v_k, ldv, work, work_off,
           ldwork);
  // Adds the product of the rest of C and the rest of V, so that W holds the whole of C^H V from
  // the left or C V from the right. With m = 100 and k = 8 from the left this covers the other 92
  // rows.
  if (more) {
    next();
    if (left)
      ex::gemm(queue, list, &slot[0], QORV_CONJTRANS, QORV_NOTRANS, n, k, mk, one, c, c_rest, ldc, v, v_rest, ldv, one,
               work, work_off, ldwork);
    else
      ex::gemm(queue, list, &slot[0], QORV_NOTRANS, QORV_NOTRANS, m, k, nk, one, c, c_rest, ldc, v, v_rest, ldv, one,
               work, work_off, ldwork);
  }
  next();
  // Multiplies by the triangular factor T in the form the plan chose for trans and side. Unlike V,
  // T has a real diagonal, hence QORV_NONUNIT.
  ex::trmm(queue, list, &slot[0], QORV_RIGHT, t_tri, t_op, QORV_NONUNIT, rows, k, one, t, t_off, ldt, work, work_off,
           ldwork);
  // Updates the rest of C with W. This must come before the next trmm, which overwrites W with its
  // product with the triangle of V and so destroys the value needed here.
  if (more) {
    next();
    if (left)
      ex::gemm(queue, list, &slot[0], QORV_NOTRANS, QORV_CONJTRANS, mk, n, k, minus_one, v, v_rest, ldv, work, work_off,
               ldwork, one, c, c_rest, ldc);
    else
      ex::gemm(queue, list, &slot[0], QORV_NOTRANS, QORV_CONJTRANS, m, nk, k, minus_one, work, work_off, ldwork, v,
               v_rest, ldv, one, c, c_rest, ldc);
  }
  next();
  // Prepares W for the k part of C by multiplying it with the conjugate transpose of V's unit
  // triangle.
  ex::trmm(queue, list, &slot[0], QORV_RIGHT, v_tri, QORV_CONJTRANS, QORV_UNIT, rows, k, one, v, v_k, ldv, work,
           work_off, ldwork);
  next();
  // The last step subtracts W from the k part of C, transposed back for the left side. It writes
  // the caller's out directly; since every step waits on the one before, that event covers the
  // entire chain.
  if (left) ex::laxpy_trans(queue, list, out, k, n, minus_one, work, work_off, ldwork, c, c_k, ldc);
  else ex::laxpy(queue, list, out, m, k, minus_one, work, work_off, ldwork, c, c_k, ldc);
}

template <typename T, bool Usm>
void larfb_reverse(sycl::queue& queue, const std::vector<sycl::event>& deps, sycl::event* out, QORV_SIDE side,
                   QORV_TRANSPOSE trans, QORV_DIRECT direct, QORV_STOREV storev, std::int64_t m, std::int64_t n,
                   std::int64_t k, array_t<T, Usm> v, std::int64_t v_off, std::int64_t ldv, array_t<T, Usm> t,
                   std::int64_t t_off, std::int64_t ldt, array_t<T, Usm> c, std::int64_t c_off, std::int64_t ldc,
                   array_t<T, Usm> work, std::int64_t work_off, std::int64_t ldwork) {
  // The same checks as in the driver, but no refusal of rowwise reflectors follows, because the
  // host routine takes storev as an option.
  larfb_checks<T, Usm>(queue, deps, out, side, trans, direct, storev, m, n, k, v, v_off, ldv, t, t_off, ldt, c, c_off,
                       ldc, work, work_off, ldwork);
  const bool left = side != QORV_RIGHT, rowwise = storev == QORV_ROWWISE;
  const i64 nv = left ? m : n, nw = left ? n : m;
  // V and T are only read, so they are not copied back; C travels both ways. The fourth block is
  // scratch for nw x k elements and stands in for the caller's work.
  on_host<Usm>(queue, deps, out, routine<T>("larfb"),
               {rowwise ? stage_matrix<T>(v, v_off, k, nv, ldv, true, false)
                        : stage_matrix<T>(v, v_off, nv, k, ldv, true, false),
                stage_matrix<T>(t, t_off, k, k, ldt, true, false), stage_matrix<T>(c, c_off, m, n, ldc, true, true),
                scratch(bytes_of<T>(nw, k))},
               [&](void* const* p) {
                 // An empty problem leaves C as it was staged, and the host routine is not called.
                 if (m == 0 || n == 0 || k == 0) return;
                 const char s = left ? 'L' : 'R', tr = transpose_letter(trans),
                            d = direct == QORV_BACKWARD ? 'B' : 'F', sv = rowwise ? 'R' : 'C';
                 // lw describes the packed scratch block and not the caller's work array, so it
                 // comes from nw and ldwork is ignored. The minimum of 1 keeps it a valid leading
                 // dimension.
                 QORV_INT mm = m, nn = n, kk = k, lv = staged_ld<T>(rowwise ? k : nv, ldv), lt = staged_ld<T>(k, ldt),
                          lc = staged_ld<T>(m, ldc), lw = std::max<i64>(nw, 1);
                 // The four trailing ones are the hidden lengths of the four option letters, in
                 // the same convention as for larft.
                 element<T>::host_larfb(&s, &tr, &d, &sv, &mm, &nn, &kk, host<T>(p[0]), &lv, host<T>(p[1]), &lt,
                                        host<T>(p[2]), &lc, host<T>(p[3]), &lw, 1, 1, 1, 1);
               });
}
template <typename T, bool Usm>
void larfb(sycl::queue& queue, const std::vector<sycl::event>& deps, sycl::event* out, QORV_SIDE side,
           QORV_TRANSPOSE trans, QORV_DIRECT direct, QORV_STOREV storev, std::int64_t m, std::int64_t n, std::int64_t k,
           array_t<T, Usm> v, std::int64_t v_off, std::int64_t ldv, array_t<T, Usm> t, std::int64_t t_off,
           std::int64_t ldt, array_t<T, Usm> c, std::int64_t c_off, std::int64_t ldc, array_t<T, Usm> work,
           std::int64_t work_off, std::int64_t ldwork) {
  // Gives this family its own slot, as in geqr2 and larft.
  struct tag;
  using Fn = decltype(larfb_driver<T, Usm>);
  // The device variant is called "driver" here, as it is a chain of several operations and not a
  // single kernel. Rowwise reflectors need "reverse".
  chosen(slot_of<tag, Fn>(), variable<T>("LARFB"),
         {{"driver", &larfb_driver<T, Usm>}, {"reverse", &larfb_reverse<T, Usm>}})(
      queue, deps, out, side, trans, direct, storev, m, n, k, v, v_off, ldv, t, t_off, ldt, c, c_off, ldc, work,
      work_off, ldwork);
}

// ---- Integer kernels ----------------------------------------------------------------------------------------------------

template <bool Usm>
void ilp64_to_lp64_cl_kernel(sycl::queue& queue, const std::vector<sycl::event>& deps, sycl::event* out, std::int64_t n,
                             array_t<std::int64_t, Usm> ilp64, std::int64_t ilp64_off, array_t<int, Usm> lp64,
                             std::int64_t lp64_off) {
  // Both arrays must hold n elements from their own offsets, each in its own integer width.
  checks("ilp64_to_lp64").extent(n, "n").array(ilp64, ilp64_off, n, 5, "ilp64").array(lp64, lp64_off, n, 7, "lp64");
  // One work-item for each element, in groups of one, so any n fits without rounding.
  const std::size_t global[1] = {static_cast<std::size_t>(n)}, local[1] = {1};
  // Integer kernels do not depend on a floating-point type, so the source comes straight from the
  // kernel's name and not from source_of<T>.
  run<Usm>(queue, opencl::source(int_kernel::ilp64_to_lp64), deps, out, global, local, n, access<read>(ilp64),
           ilp64_off, access<write>(lp64), lp64_off);
}
template <bool Usm>
void lp64_to_ilp64_cl_kernel(sycl::queue& queue, const std::vector<sycl::event>& deps, sycl::event* out, std::int64_t n,
                             array_t<int, Usm> lp64, std::int64_t lp64_off, array_t<std::int64_t, Usm> ilp64,
                             std::int64_t ilp64_off) {
  // The mirror of the conversion above: the narrow array is now argument 5 and the wide one
  // argument 7, and the access modes swap with them.
  checks("lp64_to_ilp64").extent(n, "n").array(lp64, lp64_off, n, 5, "lp64").array(ilp64, ilp64_off, n, 7, "ilp64");
  const std::size_t global[1] = {static_cast<std::size_t>(n)}, local[1] = {1};
  run<Usm>(queue, opencl::source(int_kernel::lp64_to_ilp64), deps, out, global, local, n, access<read>(lp64), lp64_off,
           access<write>(ilp64), ilp64_off);
}
template <bool Usm>
void set_integer_cl_kernel(sycl::queue& queue, const std::vector<sycl::event>& deps, sycl::event* out,
                           std::int64_t n_in, array_t<std::int64_t, Usm> n_out, std::int64_t n_out_off) {
  // Needs room for one 64-bit integer at n_out_off, whatever value is stored.
  checks("set_integer").array(n_out, n_out_off, 1, 5, "n_out");
  const std::size_t global[1] = {1}, local[1] = {1};
  run<Usm>(queue, opencl::source(int_kernel::set_integer), deps, out, global, local, n_in, access<write>(n_out),
           n_out_off);
}
template <bool Usm>
void set_range_cl_kernel(sycl::queue& queue, const std::vector<sycl::event>& deps, sycl::event* out, std::int64_t n,
                         array_t<std::int64_t, Usm> irange, std::int64_t irange_off, std::int64_t istart,
                         std::int64_t istep) {
  // istart and istep go to the kernel unchecked; only the count and the array are tested here.
  checks("set_range").extent(n, "n").array(irange, irange_off, n, 5, "irange");
  const std::size_t global[1] = {static_cast<std::size_t>(n)}, local[1] = {1};
  run<Usm>(queue, opencl::source(int_kernel::set_range), deps, out, global, local, n, access<write>(irange), irange_off,
           istart, istep);
}

}  // namespace tavrin::qorv::lapack::internal::launch
