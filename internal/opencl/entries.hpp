// The raw-OpenCL entries qorv_lapack_internal_<p><kernel>: one template per family, with its
// checks, its variants and its variant pointer. Each per-type source defines one exported entry,
// written out with the prototype of <tavrin/qorv/lapack/internal_cl.h>, whose body calls the family
// for its element type (and so gives each precision its own variant pointer).
#pragma once

#include <qorv_core_lapack.h>
#include <tavrin/qorv/lapack/internal_cl.h>

#include <qorv/device_blas.hpp>
#include <qorv/host_blas.hpp>
#include <qorv/host_routine.hpp>
#include <qorv/plans/opencl.hpp>

#include "frame.hpp"
#include <qorv/larfb_plan.hpp>

namespace tavrin::qorv::lapack::internal::opencl {

// ---- Element types ------------------------------------------------------------------------------

template <typename T>
struct precision;
// The primary template has no body, so an element type without a specialisation fails to compile.
// In each specialisation the lower-case letter goes into entry names and the kernel source lookup,
// the upper-case one into the variant variable's name, and the three pointers are the host LAPACK
// routines that the reverse variants call.
template <>
struct precision<float> {
  static constexpr char letter = 's';
  static constexpr const char* upper = "S";
  static constexpr auto geqr2 = &::tavrin::qorv::lapack::internal::host::guarded<&::qorv_lapack_sgeqr2>::call;
  static constexpr auto larft = &::tavrin::qorv::lapack::internal::host::guarded<&::qorv_lapack_slarft>::call;
  static constexpr auto larfb = &::tavrin::qorv::lapack::internal::host::guarded<&::qorv_lapack_slarfb>::call;
};
template <>
struct precision<double> {
  static constexpr char letter = 'd';
  static constexpr const char* upper = "D";
  static constexpr auto geqr2 = &::tavrin::qorv::lapack::internal::host::guarded<&::qorv_lapack_dgeqr2>::call;
  static constexpr auto larft = &::tavrin::qorv::lapack::internal::host::guarded<&::qorv_lapack_dlarft>::call;
  static constexpr auto larfb = &::tavrin::qorv::lapack::internal::host::guarded<&::qorv_lapack_dlarfb>::call;
};
// std::complex<float> is stored as two consecutive floats, 8 bytes in all, the same size as
// double. Element size alone therefore cannot tell these two precisions apart, which is why
// kernels are looked up by letter and never by size.
template <>
struct precision<std::complex<float>> {
  static constexpr char letter = 'c';
  static constexpr const char* upper = "C";
  static constexpr auto geqr2 = &::tavrin::qorv::lapack::internal::host::guarded<&::qorv_lapack_cgeqr2>::call;
  static constexpr auto larft = &::tavrin::qorv::lapack::internal::host::guarded<&::qorv_lapack_clarft>::call;
  static constexpr auto larfb = &::tavrin::qorv::lapack::internal::host::guarded<&::qorv_lapack_clarfb>::call;
};
template <>
struct precision<std::complex<double>> {
  static constexpr char letter = 'z';
  static constexpr const char* upper = "Z";
  static constexpr auto geqr2 = &::tavrin::qorv::lapack::internal::host::guarded<&::qorv_lapack_zgeqr2>::call;
  static constexpr auto larft = &::tavrin::qorv::lapack::internal::host::guarded<&::qorv_lapack_zlarft>::call;
  static constexpr auto larfb = &::tavrin::qorv::lapack::internal::host::guarded<&::qorv_lapack_zlarfb>::call;
};

// Bytes per element: 4, 8, 8 and 16 for s, d, c and z. The type is unsigned, so code that combines
// it with signed offsets casts it to i64 first; without the cast a negative offset would turn into
// a huge positive number.
template <typename T>
constexpr std::size_t es = sizeof(T);
// Builds the name of the variable that picks a variant. For float and "GEMM" the result is
// QORV_LAPACK_SGEMM_VARIANT, so each precision of a family is steered separately. Callers pass the
// family in upper case here and in lower case to routine.
template <typename T>
std::string variable(const char* family) {
  return std::string("QORV_LAPACK_") + precision<T>::upper + family + "_VARIANT";
}
// Builds the entry name given to the argument checks. For double and "trsm" it is
// qorv_lapack_internal_dtrsm. The first operand must be a std::string, because adding the char
// letter to a plain literal would be pointer arithmetic.
template <typename T>
std::string routine(const char* family) {
  return std::string("qorv_lapack_internal_") + precision<T>::letter + family;
}
// Ties a kernel identifier to the precision, so the launch code below names only the family and
// cannot pair a kernel with the wrong element type.
template <typename T>
const cl_source& source_of(fp_kernel k) {
  return source(precision<T>::letter, k);
}

// The GPU BLAS and the host BLAS are the device-BLAS adapter's.
using adapter::host_array;
using adapter::host_blas;
using adapter::host_diag;
using adapter::host_scalar;
using adapter::host_side;
using adapter::host_transpose;
using adapter::host_uplo;
using adapter::triangular;

// The variant pointer of one family and precision (Fn holds the element type; Tag tells apart the
// families of one signature).
template <typename Tag, typename Fn>
std::atomic<Fn*>& slot_of() {
  static std::atomic<Fn*> slot{nullptr};
  return slot;
}

// ---- Tile-range kernels: lacpy_all, trans, laxpy, laxpy_trans, laset -------------------------------

template <typename T>
void tile_launch(const frame& f, fp_kernel k, i64 rows, i64 cols, std::initializer_list<kernel_arg> args) {
  // Dimension 0 runs over rows and dimension 1 over columns, in the order the callers give to
  // range().
  const i64 global[2] = {tiles(rows), tiles(cols)}, local[2] = {8, 8};
  launch(f, source_of<T>(k), 2, global, local, args);
}

// B (m x n) from A: trans and laxpy_trans read A as n x m.
template <typename T, bool WithAlpha>
void two_matrix_kernel(fp_kernel k, const char* family, bool transposed, cl_command_queue queue, cl_uint num_events,
                       const cl_event* wait_list, cl_event* event, i64 m, i64 n, T alpha, cl_mem a, i64 a_off, i64 lda,
                       cl_mem b, i64 b_off, i64 ldb) {
  const frame f{queue, num_events, wait_list, event};
  // With transposed set, m = 100 and n = 30, A is checked as 30 by 100 and B as 100 by 30.
  // Checking A with B's shape would demand a leading dimension of 100 where 30 is enough, and
  // would measure the wrong extent of the buffer.
  if (checks(f, routine<T>(family).c_str())
          .require(m >= 0 && n >= 0, "negative size")
          .range({tiles(m), tiles(n)})
          .matrix("a", a, a_off, transposed ? n : m, transposed ? m : n, lda, es<T>)
          .matrix("b", b, b_off, m, n, ldb, es<T>)
          .refused())
    return;
  // An empty matrix launches nothing, but the caller may still chain on the event, so a marker
  // takes the place of the kernel. The test comes after the checks, so a bad argument is refused
  // even when there is no work.
  if (m == 0 || n == 0) return marker(f);
  // The arguments are set by position, so each list must follow the parameter order of its kernel.
  // The two lists differ only by alpha between n and a. The if constexpr keeps a kernel without
  // that parameter from having every later argument shifted by one.
  if constexpr (WithAlpha)
    tile_launch<T>(f, k, m, n, {karg(m), karg(n), karg(alpha), karg(a), karg(a_off), karg(lda), karg(b), karg(b_off), karg(ldb)});
  else
    tile_launch<T>(f, k, m, n, {karg(m), karg(n), karg(a), karg(a_off), karg(lda), karg(b), karg(b_off), karg(ldb)});
}

// Plain copy of A into B: both have the same shape, and the T() passed for alpha never reaches the
// kernel.
template <typename T>
void lacpy_all_cl_kernel(cl_command_queue queue, cl_uint num_events, const cl_event* wait_list, cl_event* event,
                         int64_t m, int64_t n, cl_mem a, int64_t a_off, int64_t lda, cl_mem b, int64_t b_off,
                         int64_t ldb) {
  two_matrix_kernel<T, false>(fp_kernel::lacpy_all, "lacpy_all", false, queue, num_events, wait_list, event, m, n,
                              T(), a, a_off, lda, b, b_off, ldb);
}
// This family has a single variant, so the call goes through only_kernel instead of a choice from
// a table. The arguments are passed on in the same order as they came.
template <typename T>
void lacpy_all(cl_command_queue queue, cl_uint num_events, const cl_event* wait_list, cl_event* event, int64_t m,
               int64_t n, cl_mem a, int64_t a_off, int64_t lda, cl_mem b, int64_t b_off, int64_t ldb) {
  only_kernel<&lacpy_all_cl_kernel<T>>(variable<T>("LACPY_ALL"), queue, num_events, wait_list, event, m, n, a, a_off,
                                       lda, b, b_off, ldb);
}
// B is m by n and A is n by m, which is what the true argument tells the shared body. The sizes
// name the result, not the source: turning a 30 by 100 matrix around takes m = 100 and n = 30.
template <typename T>
void trans_cl_kernel(cl_command_queue queue, cl_uint num_events, const cl_event* wait_list, cl_event* event, int64_t m,
                     int64_t n, cl_mem a, int64_t a_off, int64_t lda, cl_mem b, int64_t b_off, int64_t ldb) {
  two_matrix_kernel<T, false>(fp_kernel::trans, "trans", true, queue, num_events, wait_list, event, m, n, T(), a,
                              a_off, lda, b, b_off, ldb);
}
template <typename T>
void trans(cl_command_queue queue, cl_uint num_events, const cl_event* wait_list, cl_event* event, int64_t m, int64_t n,
           cl_mem a, int64_t a_off, int64_t lda, cl_mem b, int64_t b_off, int64_t ldb) {
  only_kernel<&trans_cl_kernel<T>>(variable<T>("TRANS"), queue, num_events, wait_list, event, m, n, a, a_off, lda, b,
                                   b_off, ldb);
}
// Same shape rules as the copy, with alpha as a real kernel argument. It travels by value in the
// argument list, so the caller needs no buffer for it.
template <typename T>
void laxpy_cl_kernel(cl_command_queue queue, cl_uint num_events, const cl_event* wait_list, cl_event* event, int64_t m,
                     int64_t n, T alpha, cl_mem a, int64_t a_off, int64_t lda, cl_mem b, int64_t b_off, int64_t ldb) {
  two_matrix_kernel<T, true>(fp_kernel::laxpy, "laxpy", false, queue, num_events, wait_list, event, m, n, alpha, a,
                             a_off, lda, b, b_off, ldb);
}
template <typename T>
void laxpy(cl_command_queue queue, cl_uint num_events, const cl_event* wait_list, cl_event* event, int64_t m, int64_t n,
           T alpha, cl_mem a, int64_t a_off, int64_t lda, cl_mem b, int64_t b_off, int64_t ldb) {
  only_kernel<&laxpy_cl_kernel<T>>(variable<T>("LAXPY"), queue, num_events, wait_list, event, m, n, alpha, a, a_off,
                                   lda, b, b_off, ldb);
}
// Combines the other two cases: alpha is passed on and A is read as n by m. The last step of the
// larfb driver relies on this for a reflector applied from the left, where the work matrix holds
// the transposed block of C.
template <typename T>
void laxpy_trans_cl_kernel(cl_command_queue queue, cl_uint num_events, const cl_event* wait_list, cl_event* event,
                           int64_t m, int64_t n, T alpha, cl_mem a, int64_t a_off, int64_t lda, cl_mem b, int64_t b_off,
                           int64_t ldb) {
  two_matrix_kernel<T, true>(fp_kernel::laxpy_trans, "laxpy_trans", true, queue, num_events, wait_list, event, m, n,
                             alpha, a, a_off, lda, b, b_off, ldb);
}
template <typename T>
void laxpy_trans(cl_command_queue queue, cl_uint num_events, const cl_event* wait_list, cl_event* event, int64_t m,
                 int64_t n, T alpha, cl_mem a, int64_t a_off, int64_t lda, cl_mem b, int64_t b_off, int64_t ldb) {
  only_kernel<&laxpy_trans_cl_kernel<T>>(variable<T>("LAXPY_TRANS"), queue, num_events, wait_list, event, m, n, alpha,
                                         a, a_off, lda, b, b_off, ldb);
}

// Has one matrix operand and two scalars, so it does not fit the shared two-matrix body, but it
// follows the same sequence: check, marker if empty, launch over the tiles of an m by n matrix.
template <typename T>
void laset_cl_kernel(cl_command_queue queue, cl_uint num_events, const cl_event* wait_list, cl_event* event,
                     QORV_UPLO uplo, int64_t m, int64_t n, T alpha, T beta, cl_mem a, int64_t a_off, int64_t lda) {
  const frame f{queue, num_events, wait_list, event};
  if (checks(f, routine<T>("laset").c_str())
          .require(m >= 0 && n >= 0, "negative size")
          .range({tiles(m), tiles(n)})
          .matrix("a", a, a_off, m, n, lda, es<T>)
          .refused())
    return;
  if (m == 0 || n == 0) return marker(f);
  // The kernel receives uplo as a one-byte flag and not as the enum: 1 for QORV_LOWER, 0 for every
  // other value. The variable must be a cl_char, since the size of a kernel argument has to match
  // the kernel's parameter.
  const cl_char flag = uplo == QORV_LOWER ? 1 : 0;
  tile_launch<T>(f, fp_kernel::laset, m, n,
                 {karg(flag), karg(m), karg(n), karg(alpha), karg(beta), karg(a), karg(a_off), karg(lda)});
}
template <typename T>
void laset(cl_command_queue queue, cl_uint num_events, const cl_event* wait_list, cl_event* event, QORV_UPLO uplo,
           int64_t m, int64_t n, T alpha, T beta, cl_mem a, int64_t a_off, int64_t lda) {
  only_kernel<&laset_cl_kernel<T>>(variable<T>("LASET"), queue, num_events, wait_list, event, uplo, m, n, alpha, beta,
                                   a, a_off, lda);
}

// ---- Batch-range kernels ---------------------------------------------------------------------------

template <typename T>
void batch_launch(const frame& f, const cl_source& src, i64 batch, std::initializer_list<kernel_arg> args) {
  const i64 global[2] = {8, batch}, local[2] = {8, 1};
  launch(f, src, 2, global, local, args);
}

// Offsets are in bytes while lda, ldb and the strides count elements. Both matrices are checked
// over the whole batch, with the batch size and stride as the last two arguments, since an extent
// that fits one matrix says nothing about the last one. It calls the launch directly and consults
// no variant variable.
template <typename T>
void lacpy_batch_strided(cl_command_queue queue, cl_uint num_events, const cl_event* wait_list, cl_event* event,
                         int64_t m, int64_t n, cl_mem a, int64_t a_off, int64_t lda, int64_t stride_a, cl_mem b,
                         int64_t b_off, int64_t ldb, int64_t stride_b, int64_t batch_size) {
  const frame f{queue, num_events, wait_list, event};
  if (checks(f, routine<T>("lacpy_batch_strided").c_str())
          .require(m >= 0 && n >= 0 && batch_size >= 0, "negative size")
          .range({8, batch_size})
          .matrix("a", a, a_off, m, n, lda, es<T>, batch_size, stride_a)
          .matrix("b", b, b_off, m, n, ldb, es<T>, batch_size, stride_b)
          .refused())
    return;
  if (m == 0 || n == 0) return marker(f);
  batch_launch<T>(f, source_of<T>(fp_kernel::lacpy_batch_strided), batch_size,
                  {karg(m), karg(n), karg(a), karg(a_off), karg(lda), karg(stride_a), karg(b), karg(b_off), karg(ldb),
                   karg(stride_b), karg(batch_size)});
}

// Writes n by n matrices, so n stands for both rows and columns in the check. Unlike the other
// entries here, its a_off is a number of elements; callers that convert from a byte offset have to
// divide first.
template <typename T>
void set_identity_batch_strided_cl_kernel(cl_command_queue queue, cl_uint num_events, const cl_event* wait_list,
                                          cl_event* event, int64_t n, cl_mem a, int64_t a_off, int64_t lda,
                                          int64_t stride_a, int64_t batch_size) {
  const frame f{queue, num_events, wait_list, event};
  // a_off counts elements here; its bytes are formed only once they are known to fit (the arguments are evaluated
  // whether or not an earlier check failed).
  const bool offset_fits = a_off >= 0 && a_off <= INT64_MAX / static_cast<i64>(es<T>);
  // The offset is tested before its byte value is used, and a value that does not fit is replaced
  // by 0 so that the multiplication cannot overflow. For double the limit is INT64_MAX / 8; an
  // a_off of 10 is checked as byte 80. The substitute 0 never reaches the kernel, because the
  // failed require refuses the call.
  if (checks(f, routine<T>("set_identity_batch_strided").c_str())
          .require(n >= 0 && batch_size >= 0, "negative size")
          .range({8, batch_size})
          .require(offset_fits, "a: offset out of range")
          .matrix("a", a, offset_fits ? a_off * static_cast<i64>(es<T>) : 0, n, n, lda, es<T>, batch_size, stride_a)
          .refused())
    return;
  if (n == 0) return marker(f);
  // The kernel is given a_off in elements, as it came in. The byte value above serves the extent
  // check alone, and passing it here would move the matrices by a factor of the element size.
  batch_launch<T>(f, source_of<T>(fp_kernel::set_identity_batch_strided), batch_size,
                  {karg(n), karg(a), karg(a_off), karg(lda), karg(stride_a), karg(batch_size)});
}
template <typename T>
void set_identity_batch_strided(cl_command_queue queue, cl_uint num_events, const cl_event* wait_list, cl_event* event,
                                int64_t n, cl_mem a, int64_t a_off, int64_t lda, int64_t stride_a, int64_t batch_size) {
  only_kernel<&set_identity_batch_strided_cl_kernel<T>>(variable<T>("SET_IDENTITY_BATCH_STRIDED"), queue, num_events,
                                                        wait_list, event, n, a, a_off, lda, stride_a, batch_size);
}

// ---- Row interchanges --------------------------------------------------------------------------------

// Rows the cache of the sub-group kernel holds.
constexpr i64 pivot_cache_rows = 128;

// Applies the row interchanges k1 to k2, counted from 1, to every matrix of the batch. Two kernels
// can do it with the same argument list, so only the source differs between them. The pivots are
// 8-byte integers, and each entry has its own set at stride_ipiv.
template <typename T>
void laswp_batch_strided(cl_command_queue queue, cl_uint num_events, const cl_event* wait_list, cl_event* event,
                         int64_t n, cl_mem a, int64_t a_off, int64_t lda, int64_t stride_a, int64_t k1, int64_t k2,
                         cl_mem ipiv, int64_t ipiv_off, int64_t stride_ipiv, int64_t incx, int64_t batch) {
  const frame f{queue, num_events, wait_list, event};
  // An increment of 0 or k2 below k1 means no interchanges. The checks then take zero rows for
  // both buffers and skip the test of k1, so a call that does nothing is not refused for operands
  // it would not touch.
  const bool range = incx != 0 && k2 >= k1;
  // Pivots are indexed from the start of the vector and not from k1, so the check covers k2 of
  // them per entry: k1 = 3 and k2 = 6 need six pivots, not four. A negative pivot stride is
  // accepted only with at most one entry, where it is never used to reach a further vector.
  if (checks(f, routine<T>("laswp_batch_strided").c_str())
          .require(n >= 0 && batch >= 0, "negative size")
          .range({8, batch})
          .require(!range || k1 >= 1, "k1 below 1")
          .require(stride_ipiv >= 0 || batch <= 1, "negative pivot stride")
          .matrix("ipiv", ipiv, ipiv_off, range ? k2 : 0, 1, std::max<i64>(1, k2), 8, batch, stride_ipiv)
          .matrix("a", a, a_off, range ? k2 : 0, n, lda, es<T>, batch, stride_a)
          // A pivot may name any row up to lda, so the buffer must hold whole columns.
          .matrix("a", a, a_off, range ? lda : 0, n, lda, es<T>, batch, stride_a)
          .refused())
    return;
  // The marker is chosen only after the checks. An empty batch has to leave here as well, since
  // the batch size is the second dimension of the launch range.
  if (!range || n == 0 || batch == 0) return marker(f);
  // The plain kernel by default for long ranges and on architecture 6; the variable decides when it
  // names a kernel; the sub-group kernel only where its cache holds the range.
  bool optimized = k2 - k1 <= pivot_cache_rows - 1;
  // The queue is asked only when the range already fits the cache, so for a long range the answer
  // of the device does not matter.
  if (optimized) optimized = laswp_batch_sub_group_by_default(queue);
  // The variable is read on each call and no pointer is stored, because the choice also depends on
  // k1 and k2 and may differ from one call to the next. It can force the choice either way over
  // the device's default.
  const std::string value = variable_value(variable<T>("LASWP_BATCH_STRIDED"), {"cl_kernel", "cl_kernel_opt"});
  if (value == "cl_kernel") optimized = false;
  if (value == "cl_kernel_opt") optimized = true;
  // This test has to stay last, after the variable: a request for cl_kernel_opt must not push the
  // range past the cache. With k1 = 1 and k2 = 128 the difference is 127 and all 128 rows fit;
  // with k2 = 129 it is 128 and the plain kernel runs.
  if (k2 - k1 > pivot_cache_rows - 1) optimized = false;
  const cl_source& src = source_of<T>(optimized ? fp_kernel::laswp_batch_strided_opt : fp_kernel::laswp_batch_strided);
  batch_launch<T>(f, src, batch,
                  {karg(n), karg(a), karg(a_off), karg(lda), karg(stride_a), karg(k1), karg(k2), karg(ipiv), karg(ipiv_off),
                   karg(stride_ipiv), karg(incx)});
}

// ---- Single-value and integer kernels ------------------------------------------------------------------

inline void one_dimensional(const frame& f, const cl_source& src, i64 n, std::initializer_list<kernel_arg> args) {
  const i64 global[1] = {n}, local[1] = {1};
  launch(f, src, 1, global, local, args);
}

// Writes one element, so the buffer is checked as a 1 by 1 matrix with leading dimension 1 and a
// single work-item is launched. The value goes in as a kernel argument and need not stay alive in
// host memory after the call.
template <typename T>
void set_fp_cl_kernel(cl_command_queue queue, cl_uint num_events, const cl_event* wait_list, cl_event* event, T v_in,
                      cl_mem v_out, int64_t v_out_off) {
  const frame f{queue, num_events, wait_list, event};
  if (checks(f, routine<T>("set_fp").c_str()).matrix("v_out", v_out, v_out_off, 1, 1, 1, es<T>).refused()) return;
  one_dimensional(f, source_of<T>(fp_kernel::set_fp), 1, {karg(v_in), karg(v_out), karg(v_out_off)});
}
template <typename T>
void set_fp(cl_command_queue queue, cl_uint num_events, const cl_event* wait_list, cl_event* event, T v_in,
            cl_mem v_out, int64_t v_out_off) {
  only_kernel<&set_fp_cl_kernel<T>>(variable<T>("SET_FP"), queue, num_events, wait_list, event, v_in, v_out, v_out_off);
}

// ---- Householder panel and triangular factor -----------------------------------------------------------

template <typename T>
void geqr2_cl_kernel(cl_command_queue queue, cl_uint num_events, const cl_event* wait_list, cl_event* event, int64_t m,
                     int64_t n, cl_mem a, int64_t a_off, int64_t lda, cl_mem tau, int64_t tau_off, cl_mem work,
                     int64_t work_off, cl_mem info, int64_t info_off) {
  const frame f{queue, num_events, wait_list, event};
  const i64 k = std::min(m, n);
  if (checks(f, routine<T>("geqr2").c_str())
          .require(m >= 0 && n >= 0, "negative size")
          .matrix("a", a, a_off, m, n, lda, es<T>)
          .matrix("tau", tau, tau_off, k, 1, std::max<i64>(1, k), es<T>)
          .refused())
    return;
  if (k == 0) return marker(f);
  // The whole panel is worked on by one group of 256 work-items, whatever m and n are, so that all
  // of them can synchronise at barriers between columns. As the range is constant, the checks need
  // no range() test, unlike those of the tile and batch kernels.
  const i64 global[1] = {256}, local[1] = {256};
  launch(f, source_of<T>(fp_kernel::geqr2), 1, global, local,
         {karg(m), karg(n), karg(a), karg(a_off), karg(lda), karg(tau), karg(tau_off), karg(work), karg(work_off), karg(info),
          karg(info_off)});
}
// Does the same factorisation with the host LAPACK routine: A is copied to the host, factored
// there and copied back. The caller's work buffer is not used, as the host routine gets scratch
// memory of its own.
template <typename T>
void geqr2_reverse(cl_command_queue queue, cl_uint num_events, const cl_event* wait_list, cl_event* event, int64_t m,
                   int64_t n, cl_mem a, int64_t a_off, int64_t lda, cl_mem tau, int64_t tau_off, cl_mem work,
                   int64_t work_off, cl_mem info, int64_t info_off) {
  const frame f{queue, num_events, wait_list, event};
  const i64 k = std::min(m, n);
  // A leading dimension below the rows is the host routine's to refuse, as its info -4 with the operands
  // untouched. Such an lda describes no extent of A, so nothing of A or tau travels then: the host routine's
  // argument check, which reads no operand, answers into info alone.
  const bool host_refuses_lda = lda < std::max<i64>(1, m);
  // The checks are added in stages because their set depends on lda. The sizes always come first;
  // A and tau are checked only if lda can describe A; info is checked on both paths, since both
  // write it.
  checks c(f, routine<T>("geqr2").c_str());
  c.require(m >= 0 && n >= 0, "negative size");
  if (!host_refuses_lda)
    c.matrix("a", a, a_off, m, n, lda, es<T>).matrix("tau", tau, tau_off, k, 1, std::max<i64>(1, k), es<T>);
  if (c.matrix("info", info, info_off, 1, 1, 1, 8).refused()) return;
  // On this path info is the only staged operand, so it is p[0] here but p[3] on the normal path.
  // The host routine must be given the caller's lda itself, not a staged one: with m = 5 and lda =
  // 3 it is the value 3 that makes it answer -4.
  if (host_refuses_lda)
    return on_host(f, "geqr2", {bytes_at(info, info_off, 8, false, true)}, [&](void* const* p) {
      QORV_INT mm = m, nn = n, ld = lda;
      precision<T>::geqr2(&mm, &nn, nullptr, &ld, nullptr, nullptr, static_cast<QORV_INT*>(p[0]));
    });
  // An empty matrix has nothing to copy; the host routine's info for it is 0.
  on_host(f, "geqr2",
          {matrix<T>(a, a_off, m, n, lda, true, true),
           bytes_at(tau, tau_off, static_cast<std::size_t>(k) * es<T>, false, true),
           bytes_at(nullptr, 0, static_cast<std::size_t>(std::max<i64>(n, 1)) * es<T>, false, false),
           bytes_at(info, info_off, 8, false, true)},
          [&](void* const* p) {
            // The leading dimension is that of the host copy, taken from staged_ld, which need not
            // equal lda. QORV_INT copies are made because the Fortran interface takes every
            // argument by address. With k = 0 LAPACK is not called and info is set to 0 directly.
            QORV_INT mm = m, nn = n, ld = staged_ld<T>(m, lda);
            if (k == 0) *static_cast<QORV_INT*>(p[3]) = 0;
            else
              precision<T>::geqr2(&mm, &nn, host_array<T>(p[0]), &ld, host_array<T>(p[1]), host_array<T>(p[2]),
                                  static_cast<QORV_INT*>(p[3]));
          });
}
// Picks between the kernel and the host routine. The local struct tag is never defined; it exists
// only as a type unique to this function and precision, which gives the family its own slot. Both
// table entries must have exactly the signature of geqr2_cl_kernel, since the slot's type is taken
// from it.
template <typename T>
void geqr2(cl_command_queue queue, cl_uint num_events, const cl_event* wait_list, cl_event* event, int64_t m, int64_t n,
           cl_mem a, int64_t a_off, int64_t lda, cl_mem tau, int64_t tau_off, cl_mem work, int64_t work_off,
           cl_mem info, int64_t info_off) {
  struct tag;
  chosen(slot_of<tag, decltype(geqr2_cl_kernel<T>)>(), variable<T>("GEQR2"),
         {{"cl_kernel", &geqr2_cl_kernel<T>}, {"reverse", &geqr2_reverse<T>}})(
      queue, num_events, wait_list, event, m, n, a, a_off, lda, tau, tau_off, work, work_off, info, info_off);
}

// `rowwise_served`: the variant reads a rowwise V as such (the host one); the kernel reads V by columns.
template <typename T>
bool larft_refused(const frame& f, bool rowwise_served, cl_command_queue queue, cl_uint num_events,
                   const cl_event* wait_list, cl_event* event, QORV_DIRECT direct, QORV_STOREV storev, int64_t n,
                   int64_t k, cl_mem v, int64_t v_off, int64_t ldv, cl_mem tau, int64_t tau_off, cl_mem t,
                   int64_t t_off, int64_t ldt) {
  const bool rowwise = storev == QORV_ROWWISE;
  return checks(f, routine<T>("larft").c_str())
      .require(rowwise_served || !rowwise, "rowwise reflectors are served by the reverse variant only")
      .require(n >= 0 && k >= 0, "negative size")
      .require(k <= n, "k above n")
      .matrix("v", v, v_off, rowwise ? k : n, rowwise ? n : k, ldv, es<T>)
      .matrix("tau", tau, tau_off, k, 1, std::max<i64>(1, k), es<T>)
      .matrix("t", t, t_off, k, k, ldt, es<T>)
      .refused();
}
// Builds the triangular factor on the device from reflectors stored by columns. Rowwise storage is
// refused in the checks, by passing false for rowwise_served, and does not fall back to the host.
template <typename T>
void larft_cl_kernel(cl_command_queue queue, cl_uint num_events, const cl_event* wait_list, cl_event* event,
                     QORV_DIRECT direct, QORV_STOREV storev, int64_t n, int64_t k, cl_mem v, int64_t v_off, int64_t ldv,
                     cl_mem tau, int64_t tau_off, cl_mem t, int64_t t_off, int64_t ldt) {
  const frame f{queue, num_events, wait_list, event};
  if (larft_refused<T>(f, false, queue, num_events, wait_list, event, direct, storev, n, k, v, v_off, ldv, tau, tau_off,
                       t, t_off, ldt))
    return;
  if (k == 0) return marker(f);
  // The kernel has a parameter for rowwise storage, so it must be given a value; 0 is the only one
  // that can occur here, as the checks have refused the other. As in geqr2, one group of 256
  // work-items does all the work.
  const cl_char backward = direct == QORV_BACKWARD ? 1 : 0, rowwise = 0;
  const i64 global[1] = {256}, local[1] = {256};
  launch(f, source_of<T>(fp_kernel::larft), 1, global, local,
         {karg(backward), karg(rowwise), karg(n), karg(k), karg(v), karg(v_off), karg(ldv), karg(tau), karg(tau_off), karg(t),
          karg(t_off), karg(ldt)});
}
template <typename T>
void larft_reverse(cl_command_queue queue, cl_uint num_events, const cl_event* wait_list, cl_event* event,
                   QORV_DIRECT direct, QORV_STOREV storev, int64_t n, int64_t k, cl_mem v, int64_t v_off, int64_t ldv,
                   cl_mem tau, int64_t tau_off, cl_mem t, int64_t t_off, int64_t ldt) {
  const frame f{queue, num_events, wait_list, event};
  if (larft_refused<T>(f, true, queue, num_events, wait_list, event, direct, storev, n, k, v, v_off, ldv, tau, tau_off,
                       t, t_off, ldt))
    return;
  if (k == 0) return marker(f);
  const bool rowwise = storev == QORV_ROWWISE;
  // V and tau are only read. T is copied in as well as out because LAPACK's larft writes one
  // triangle of it: without the copy in, the other triangle of the caller's T would be overwritten
  // by whatever the host memory held.
  on_host(f, "larft",
          {rowwise ? matrix<T>(v, v_off, k, n, ldv, true, false) : matrix<T>(v, v_off, n, k, ldv, true, false),
           bytes_at(tau, tau_off, static_cast<std::size_t>(k) * es<T>, true, false),
           matrix<T>(t, t_off, k, k, ldt, true, true)},
          [&](void* const* p) {
            // The options become the LAPACK letters, and the two trailing 1s of the call are the
            // hidden lengths of these two character arguments in the Fortran calling convention. A
            // rowwise V has k rows, so its host leading dimension is derived from k and not from
            // n.
            const char d = direct == QORV_BACKWARD ? 'B' : 'F', s = rowwise ? 'R' : 'C';
            QORV_INT nn = n, kk = k, lv = staged_ld<T>(rowwise ? k : n, ldv), lt = staged_ld<T>(k, ldt);
            precision<T>::larft(&d, &s, &nn, &kk, host_array<T>(p[0]), &lv, host_array<T>(p[1]), host_array<T>(p[2]),
                                &lt, 1, 1);
          });
}
// A caller with rowwise reflectors needs the reverse variant to be the chosen one; storev does not
// influence the choice.
template <typename T>
void larft(cl_command_queue queue, cl_uint num_events, const cl_event* wait_list, cl_event* event, QORV_DIRECT direct,
           QORV_STOREV storev, int64_t n, int64_t k, cl_mem v, int64_t v_off, int64_t ldv, cl_mem tau, int64_t tau_off,
           cl_mem t, int64_t t_off, int64_t ldt) {
  struct tag;
  chosen(slot_of<tag, decltype(larft_cl_kernel<T>)>(), variable<T>("LARFT"),
         {{"cl_kernel", &larft_cl_kernel<T>}, {"reverse", &larft_reverse<T>}})(
      queue, num_events, wait_list, event, direct, storev, n, k, v, v_off, ldv, tau, tau_off, t, t_off, ldt);
}

// ---- BLAS-like entries ----------------------------------------------------------------------------------

// The GPU BLAS of the driver variants refuses an option value that names no operation; the host variants
// refuse it too, since their host letter for it would address the operands with extents nobody checked.
inline bool known(QORV_TRANSPOSE t) { return t == QORV_NOTRANS || t == QORV_TRANS || t == QORV_CONJTRANS; }
// Tests all four options at once, so that a plain integer cast to one of the enums by a C caller
// is caught before its value selects an extent or a letter.
inline bool known(QORV_SIDE s, QORV_UPLO u, QORV_TRANSPOSE t, QORV_DIAG d) {
  return (s == QORV_LEFT || s == QORV_RIGHT) && (u == QORV_UPPER || u == QORV_LOWER) && known(t) &&
         (d == QORV_NONUNIT || d == QORV_UNIT);
}

// Checks shared by both gemm variants. The shapes of A and B follow from their own transpose
// options: with m = 10, n = 20 and k = 5, an untransposed A is 10 by 5 and a transposed one 5 by
// 10. C is m by n in either case.
template <typename T>
bool gemm_refused(const frame& f, cl_command_queue queue, cl_uint num_events, const cl_event* wait_list,
                  cl_event* event, QORV_TRANSPOSE transa, QORV_TRANSPOSE transb, int64_t m, int64_t n, int64_t k,
                  T alpha, cl_mem a, int64_t a_off, int64_t lda, cl_mem b, int64_t b_off, int64_t ldb, T beta, cl_mem c,
                  int64_t c_off, int64_t ldc) {
  const bool na = transa == QORV_NOTRANS, nb = transb == QORV_NOTRANS;
  // A and B are read only if all three sizes are positive. Otherwise they are checked with a count
  // of 0 matrices, so that a product with k = 0, which only scales C by beta, does not require
  // their buffers to hold anything.
  const bool reads = k > 0 && m > 0 && n > 0;
  return checks(f, routine<T>("gemm").c_str())
      .require(known(transa) && known(transb), "unknown transpose")
      .require(m >= 0 && n >= 0 && k >= 0, "negative size")
      .matrix("a", a, a_off, na ? m : k, na ? k : m, lda, es<T>, reads ? 1 : 0)
      .matrix("b", b, b_off, nb ? k : n, nb ? n : k, ldb, es<T>, reads ? 1 : 0)
      .matrix("c", c, c_off, m, n, ldc, es<T>)
      .refused();
}
// Hands the product to the GPU BLAS, which takes care of the caller's wait list and event itself.
// There is no early exit for empty sizes here, so those calls go to the GPU BLAS too.
template <typename T>
void gemm_driver(cl_command_queue queue, cl_uint num_events, const cl_event* wait_list, cl_event* event,
                 QORV_TRANSPOSE transa, QORV_TRANSPOSE transb, int64_t m, int64_t n, int64_t k, T alpha, cl_mem a,
                 int64_t a_off, int64_t lda, cl_mem b, int64_t b_off, int64_t ldb, T beta, cl_mem c, int64_t c_off,
                 int64_t ldc) {
  const frame f{queue, num_events, wait_list, event};
  if (gemm_refused<T>(f, queue, num_events, wait_list, event, transa, transb, m, n, k, alpha, a, a_off, lda, b, b_off,
                      ldb, beta, c, c_off, ldc))
    return;
  with_handle(f, "gemm", [&](qorv_cl_handle_t h) {
    // The entries take offsets in bytes and the GPU BLAS counts elements, so each is divided by
    // the element size: byte 400 is element 50 for complex float. The leading dimensions are in
    // elements on both sides and stay as they are.
    const i64 e = static_cast<i64>(es<T>);
    return device_blas::opencl::gemm<T>(h, transa, transb, m, n, k, &alpha, a, a_off / e, lda, b, b_off / e, ldb,
                                        &beta, c, c_off / e, ldc, num_events, wait_list, event);
  });
}
template <typename T>
void gemm_reverse(cl_command_queue queue, cl_uint num_events, const cl_event* wait_list, cl_event* event,
                  QORV_TRANSPOSE transa, QORV_TRANSPOSE transb, int64_t m, int64_t n, int64_t k, T alpha, cl_mem a,
                  int64_t a_off, int64_t lda, cl_mem b, int64_t b_off, int64_t ldb, T beta, cl_mem c, int64_t c_off,
                  int64_t ldc) {
  const frame f{queue, num_events, wait_list, event};
  if (gemm_refused<T>(f, queue, num_events, wait_list, event, transa, transb, m, n, k, alpha, a, a_off, lda, b, b_off,
                      ldb, beta, c, c_off, ldc))
    return;
  // Only an empty C ends the call early. With k = 0 the code goes on, since C must still be scaled
  // by beta, and a marker in its place would leave the old values.
  if (m == 0 || n == 0) return marker(f);
  const bool na = transa == QORV_NOTRANS, nb = transb == QORV_NOTRANS;
  // A and B are copied to the host only, C both ways, because beta times the old C is part of the
  // result and because only m by n elements of it are computed. The shapes given here must agree
  // with those in gemm_refused, which is what the buffers were checked against.
  on_host(f, "gemm",
          {matrix<T>(a, a_off, na ? m : k, na ? k : m, lda, true, false),
           matrix<T>(b, b_off, nb ? k : n, nb ? n : k, ldb, true, false), matrix<T>(c, c_off, m, n, ldc, true, true)},
          [&](void* const* p) {
            // Each host leading dimension is computed from the row count of the stored matrix,
            // which for A is m or k depending on transa. The final two 1s are the hidden lengths
            // of ta and tb.
            const char ta = host_transpose(transa), tb = host_transpose(transb);
            QORV_INT mm = m, nn = n, kk = k, la = staged_ld<T>(na ? m : k, lda), lb = staged_ld<T>(nb ? k : n, ldb),
                     lc = staged_ld<T>(m, ldc);
            host_blas<T>::gemm(&ta, &tb, &mm, &nn, &kk, host_scalar(&alpha), host_array<T>(p[0]), &la,
                               host_array<T>(p[1]), &lb, host_scalar(&beta), host_array<T>(p[2]), &lc, 1, 1);
          });
}
template <typename T>
void gemm(cl_command_queue queue, cl_uint num_events, const cl_event* wait_list, cl_event* event, QORV_TRANSPOSE transa,
          QORV_TRANSPOSE transb, int64_t m, int64_t n, int64_t k, T alpha, cl_mem a, int64_t a_off, int64_t lda,
          cl_mem b, int64_t b_off, int64_t ldb, T beta, cl_mem c, int64_t c_off, int64_t ldc) {
  struct tag;
  chosen(slot_of<tag, decltype(gemm_driver<T>)>(), variable<T>("GEMM"),
         {{"driver", &gemm_driver<T>}, {"reverse", &gemm_reverse<T>}})(queue, num_events, wait_list, event, transa,
                                                                       transb, m, n, k, alpha, a, a_off, lda, b, b_off,
                                                                       ldb, beta, c, c_off, ldc);
}

// trmm and trsm are one code apart from the routines they call.
template <typename T, bool Solve>
bool triangular_refused(const frame& f, cl_command_queue queue, cl_uint num_events, const cl_event* wait_list,
                        cl_event* event, QORV_SIDE side, QORV_UPLO uplo, QORV_TRANSPOSE transa, QORV_DIAG diag,
                        int64_t m, int64_t n, T alpha, cl_mem a, int64_t a_off, int64_t lda, cl_mem b, int64_t b_off,
                        int64_t ldb) {
  const i64 na = side == QORV_RIGHT ? n : m;
  return checks(f, routine<T>(Solve ? "trsm" : "trmm").c_str())
      .require(known(side, uplo, transa, diag), "unknown option")
      .require(m >= 0 && n >= 0, "negative size")
      .matrix("a", a, a_off, na, na, lda, es<T>, m > 0 && n > 0 ? 1 : 0)
      .matrix("b", b, b_off, m, n, ldb, es<T>)
      .refused();
}
// Solve is a compile-time choice: true solves with the triangular matrix, false multiplies by it.
// It selects both the operation and the name under which errors are reported, so the two cannot
// drift apart.
template <typename T, bool Solve>
void triangular_driver(cl_command_queue queue, cl_uint num_events, const cl_event* wait_list, cl_event* event,
                       QORV_SIDE side, QORV_UPLO uplo, QORV_TRANSPOSE transa, QORV_DIAG diag, int64_t m, int64_t n,
                       T alpha, cl_mem a, int64_t a_off, int64_t lda, cl_mem b, int64_t b_off, int64_t ldb) {
  const frame f{queue, num_events, wait_list, event};
  if (triangular_refused<T, Solve>(f, queue, num_events, wait_list, event, side, uplo, transa, diag, m, n, alpha, a,
                                   a_off, lda, b, b_off, ldb))
    return;
  with_handle(f, Solve ? "trsm" : "trmm", [&](qorv_cl_handle_t h) {
    const i64 e = static_cast<i64>(es<T>);
    constexpr triangular op = Solve ? triangular::solve : triangular::multiply;
    return device_blas::opencl::trxm<op, T>(h, side, uplo, transa, diag, m, n, &alpha, a, a_off / e, lda, b,
                                            b_off / e, ldb, num_events, wait_list, event);
  });
}
// Runs the operation on the host. A is only copied in. B is overwritten by the result, so it is
// copied both ways. The lambda holds references to this function's parameters and locals, so
// on_host has to run it before this function returns.
template <typename T, bool Solve>
void triangular_reverse(cl_command_queue queue, cl_uint num_events, const cl_event* wait_list, cl_event* event,
                        QORV_SIDE side, QORV_UPLO uplo, QORV_TRANSPOSE transa, QORV_DIAG diag, int64_t m, int64_t n,
                        T alpha, cl_mem a, int64_t a_off, int64_t lda, cl_mem b, int64_t b_off, int64_t ldb) {
  const frame f{queue, num_events, wait_list, event};
  if (triangular_refused<T, Solve>(f, queue, num_events, wait_list, event, side, uplo, transa, diag, m, n, alpha, a,
                                   a_off, lda, b, b_off, ldb))
    return;
  if (m == 0 || n == 0) return marker(f);
  const i64 na = side == QORV_RIGHT ? n : m;
  on_host(f, Solve ? "trsm" : "trmm",
          {matrix<T>(a, a_off, na, na, lda, true, false), matrix<T>(b, b_off, m, n, ldb, true, true)},
          [&](void* const* p) {
            const char s = host_side(side), u = host_uplo(uplo), t = host_transpose(transa), d = host_diag(diag);
            QORV_INT mm = m, nn = n, la = staged_ld<T>(na, lda), lb = staged_ld<T>(m, ldb);
            // The two host routines have the same signature, which lets one call expression serve
            // both. Its four trailing 1s are the hidden lengths of the side, uplo, transpose and
            // diagonal letters.
            const auto call = Solve ? host_blas<T>::trsm : host_blas<T>::trmm;
            call(&s, &u, &t, &d, &mm, &nn, host_scalar(&alpha), host_array<T>(p[0]), &la, host_array<T>(p[1]), &lb,
                 1, 1, 1, 1);
          });
}
// The variant is chosen separately from trsm, by its own variable and its own tag, although both
// families take their code from the same templates.
template <typename T>
void trmm(cl_command_queue queue, cl_uint num_events, const cl_event* wait_list, cl_event* event, QORV_SIDE side,
          QORV_UPLO uplo, QORV_TRANSPOSE transa, QORV_DIAG diag, int64_t m, int64_t n, T alpha, cl_mem a, int64_t a_off,
          int64_t lda, cl_mem b, int64_t b_off, int64_t ldb) {
  struct tag;
  chosen(slot_of<tag, decltype(triangular_driver<T, false>)>(), variable<T>("TRMM"),
         {{"driver", &triangular_driver<T, false>}, {"reverse", &triangular_reverse<T, false>}})(
      queue, num_events, wait_list, event, side, uplo, transa, diag, m, n, alpha, a, a_off, lda, b, b_off, ldb);
}
template <typename T>
void trsm(cl_command_queue queue, cl_uint num_events, const cl_event* wait_list, cl_event* event, QORV_SIDE side,
          QORV_UPLO uplo, QORV_TRANSPOSE transa, QORV_DIAG diag, int64_t m, int64_t n, T alpha, cl_mem a, int64_t a_off,
          int64_t lda, cl_mem b, int64_t b_off, int64_t ldb) {
  struct tag;
  chosen(slot_of<tag, decltype(triangular_driver<T, true>)>(), variable<T>("TRSM"),
         {{"driver", &triangular_driver<T, true>}, {"reverse", &triangular_reverse<T, true>}})(
      queue, num_events, wait_list, event, side, uplo, transa, diag, m, n, alpha, a, a_off, lda, b, b_off, ldb);
}

// The GPU BLAS batched solve starts both batches at the start of their buffers. A batch at byte
// offsets runs as one solve per matrix at its own offsets, each after the caller's wait list; the
// call's event follows every solve enqueued, also when a later one fails.
template <typename T>
void trsm_batch_strided_driver(cl_command_queue queue, cl_uint num_events, const cl_event* wait_list, cl_event* event,
                               QORV_SIDE side, QORV_UPLO uplo, QORV_TRANSPOSE transa, QORV_DIAG diag, int64_t m,
                               int64_t n, T alpha, cl_mem a, int64_t a_off, int64_t lda, int64_t stride_a, cl_mem b,
                               int64_t b_off, int64_t ldb, int64_t stride_b, int64_t batch_size, int64_t extra_arg) {
  const frame f{queue, num_events, wait_list, event};
  const i64 na = side == QORV_RIGHT ? n : m;
  if (checks(f, routine<T>("trsm_batch_strided").c_str())
          .require(known(side, uplo, transa, diag), "unknown option")
          .require(m >= 0 && n >= 0 && batch_size >= 0, "negative size")
          .matrix("a", a, a_off, na, na, lda, es<T>, m > 0 && n > 0 ? batch_size : 0, stride_a)
          .matrix("b", b, b_off, m, n, ldb, es<T>, batch_size, stride_b)
          .refused())
    return;
  if (m == 0 || n == 0 || batch_size == 0) return marker(f);
  const i64 e = static_cast<i64>(es<T>);
  // A single non-zero offset, of A or of B, is enough to lose the batched call, because that call
  // has no parameter for a starting position.
  if (a_off == 0 && b_off == 0)
    return with_handle(f, "trsm_batch_strided", [&](qorv_cl_handle_t h) {
      return device_blas::opencl::trsm_batch_strided<T>(h, side, uplo, transa, diag, m, n, &alpha, a, lda,
                                                        stride_a, b, ldb, stride_b, batch_size, num_events,
                                                        wait_list, event);
    });
  // The solves' events hold the queue: they are given back however the call ends, a failed allocation included.
  struct released_events {
    std::vector<cl_event> list;
    ~released_events() {
      for (cl_event done : list) qorv_clReleaseEvent(done);
    }
  } held;
  // The vector belongs to held, whose destructor releases every event in it. It must therefore
  // contain only events that a solve really delivered, or null entries would be released.
  std::vector<cl_event>& solves = held.list;
  cl_int err = CL_SUCCESS;
  try {
    with_handle(f, "trsm_batch_strided", [&](qorv_cl_handle_t h) {
      // The loop stops at the first failure, so the solves enqueued are always the first ones of
      // the batch. Each waits for the caller's list alone and not for the solve before it, which
      // leaves the device free to run them side by side.
      for (i64 i = 0; i < batch_size && err == CL_SUCCESS; ++i) {
        // The slot is made before the solve is enqueued. If the vector cannot grow, the exception
        // comes while nothing new is running; adding the event afterwards could fail with a solve
        // under way whose event was lost.
        solves.push_back(nullptr);
        // Matrix i starts i strides after the converted offset. For float, a_off = 64 bytes and
        // stride_a = 100, matrix 2 starts at element 64 / 4 + 2 * 100 = 216.
        err = device_blas::opencl::trxm<triangular::solve, T>(h, side, uplo, transa, diag, m, n, &alpha, a,
                                                              a_off / e + i * stride_a, lda, b,
                                                              b_off / e + i * stride_b, ldb, num_events, wait_list,
                                                              &solves.back());
        // A failed solve has no event to wait for or release, so its slot is removed again and the
        // list keeps only what was enqueued.
        if (err != CL_SUCCESS) solves.pop_back();
      }
      // Success is returned even if a solve failed. The error stays in err and is dealt with
      // below, where the list of enqueued solves is at hand, so with_handle only reports its own
      // trouble in getting a handle.
      return CL_SUCCESS;
    });
  } catch (const std::bad_alloc&) {
    err = CL_OUT_OF_HOST_MEMORY;
  }
  if (qorv_lapack_internal_status(nullptr, 0) != CL_SUCCESS) return;  // no handle: refused, nothing enqueued
  // One marker over all solves gives the caller a single event that completes with the last of
  // them. The events may be released when the function returns, since OpenCL keeps what an
  // enqueued command still waits for.
  if (err == CL_SUCCESS)
    err = qorv_clEnqueueMarkerWithWaitList(queue, static_cast<cl_uint>(solves.size()), solves.data(), event);
  if (err == CL_SUCCESS) return;
  // A solve failed after others were enqueued: the call ends refused, its event after the solves that were.
  if (err == CL_OUT_OF_HOST_MEMORY) set_out_of_memory();
  else set_status(err, "trsm_batch_strided: the GPU BLAS refused the call");
  marker(solves.empty() ? f : frame{queue, static_cast<cl_uint>(solves.size()), solves.data(), event}, true);
}
// Keeps the table form of the other families although it has one entry, so a further variant would
// need only another line in it.
template <typename T>
void trsm_batch_strided(cl_command_queue queue, cl_uint num_events, const cl_event* wait_list, cl_event* event,
                        QORV_SIDE side, QORV_UPLO uplo, QORV_TRANSPOSE transa, QORV_DIAG diag, int64_t m, int64_t n,
                        T alpha, cl_mem a, int64_t a_off, int64_t lda, int64_t stride_a, cl_mem b, int64_t b_off,
                        int64_t ldb, int64_t stride_b, int64_t batch_size, int64_t extra_arg) {
  struct tag;
  chosen(slot_of<tag, decltype(trsm_batch_strided_driver<T>)>(), variable<T>("TRSM_BATCH_STRIDED"),
         {{"driver", &trsm_batch_strided_driver<T>}})(queue, num_events, wait_list, event, side, uplo, transa, diag, m,
                                                      n, alpha, a, a_off, lda, stride_a, b, b_off, ldb, stride_b,
                                                      batch_size, extra_arg);
}

// ---- Block reflector application ------------------------------------------------------------------------

template <typename T>
struct exported;  // the exported entries of one precision, which the larfb driver chains
// The larfb driver calls these exported entries and not the templates in this file, so each of its
// steps goes through that family's own variant choice. Setting QORV_LAPACK_SGEMM_VARIANT to
// reverse, for instance, also moves the gemm steps of the float larfb to the host.
template <>
struct exported<float> {
  static constexpr auto trans = &::qorv_lapack_internal_strans;
  static constexpr auto lacpy_all = &::qorv_lapack_internal_slacpy_all;
  static constexpr auto laxpy = &::qorv_lapack_internal_slaxpy;
  static constexpr auto laxpy_trans = &::qorv_lapack_internal_slaxpy_trans;
  static constexpr auto trmm = &::qorv_lapack_internal_strmm;
  static constexpr auto gemm = &::qorv_lapack_internal_sgemm;
};
template <>
struct exported<double> {
  static constexpr auto trans = &::qorv_lapack_internal_dtrans;
  static constexpr auto lacpy_all = &::qorv_lapack_internal_dlacpy_all;
  static constexpr auto laxpy = &::qorv_lapack_internal_dlaxpy;
  static constexpr auto laxpy_trans = &::qorv_lapack_internal_dlaxpy_trans;
  static constexpr auto trmm = &::qorv_lapack_internal_dtrmm;
  static constexpr auto gemm = &::qorv_lapack_internal_dgemm;
};
template <>
struct exported<std::complex<float>> {
  static constexpr auto trans = &::qorv_lapack_internal_ctrans;
  static constexpr auto lacpy_all = &::qorv_lapack_internal_clacpy_all;
  static constexpr auto laxpy = &::qorv_lapack_internal_claxpy;
  static constexpr auto laxpy_trans = &::qorv_lapack_internal_claxpy_trans;
  static constexpr auto trmm = &::qorv_lapack_internal_ctrmm;
  static constexpr auto gemm = &::qorv_lapack_internal_cgemm;
};
template <>
struct exported<std::complex<double>> {
  static constexpr auto trans = &::qorv_lapack_internal_ztrans;
  static constexpr auto lacpy_all = &::qorv_lapack_internal_zlacpy_all;
  static constexpr auto laxpy = &::qorv_lapack_internal_zlaxpy;
  static constexpr auto laxpy_trans = &::qorv_lapack_internal_zlaxpy_trans;
  static constexpr auto trmm = &::qorv_lapack_internal_ztrmm;
  static constexpr auto gemm = &::qorv_lapack_internal_zgemm;
};

// `rowwise_served` as for larft: the host variant reads a rowwise V as such, the driver's steps by columns.
template <typename T>
bool larfb_refused(const frame& f, bool rowwise_served, cl_command_queue queue, cl_uint num_events,
                   const cl_event* wait_list, cl_event* event, QORV_SIDE side, QORV_TRANSPOSE trans, QORV_DIRECT direct,
                   QORV_STOREV storev, int64_t m, int64_t n, int64_t k, cl_mem v, int64_t v_off, int64_t ldv, cl_mem t,
                   int64_t t_off, int64_t ldt, cl_mem c, int64_t c_off, int64_t ldc, cl_mem work, int64_t work_off,
                   int64_t ldwork) {
  const bool left = side != QORV_RIGHT;
  const i64 nv = left ? m : n, nw = left ? n : m;
  const bool rowwise = storev == QORV_ROWWISE;
  return checks(f, routine<T>("larfb").c_str())
      .require(rowwise_served || !rowwise, "rowwise reflectors are served by the reverse variant only")
      .require(m >= 0 && n >= 0 && k >= 0, "negative size")
      .require(k <= nv, "k above the order of the reflector")
      .matrix("v", v, v_off, rowwise ? k : nv, rowwise ? nv : k, ldv, es<T>)
      .matrix("t", t, t_off, k, k, ldt, es<T>)
      .matrix("c", c, c_off, m, n, ldc, es<T>)
      .matrix("work", work, work_off, nw, k, ldwork, es<T>)
      .refused();
}

// Each step waits for the one before; the first for the caller's list, the last gives the caller's
// event. A step that fails ends the chain (its status stands) with a marker after what ran.
template <typename T>
void larfb_driver(cl_command_queue queue, cl_uint num_events, const cl_event* wait_list, cl_event* event,
                  QORV_SIDE side, QORV_TRANSPOSE trans, QORV_DIRECT direct, QORV_STOREV storev, int64_t m, int64_t n,
                  int64_t k, cl_mem v, int64_t v_off, int64_t ldv, cl_mem t, int64_t t_off, int64_t ldt, cl_mem c,
                  int64_t c_off, int64_t ldc, cl_mem work, int64_t work_off, int64_t ldwork) {
  const frame f{queue, num_events, wait_list, event};
  if (larfb_refused<T>(f, false, queue, num_events, wait_list, event, side, trans, direct, storev, m, n, k, v, v_off,
                       ldv, t, t_off, ldt, c, c_off, ldc, work, work_off, ldwork))
    return;
  if (m == 0 || n == 0 || k == 0) return marker(f);
  const i64 e = static_cast<i64>(es<T>);
  const T one(1), minus_one(-1);
  using ex = exported<T>;
  // At most two events of the chain are held at any time: newest belongs to the latest step and
  // previous to the one before it. Both belong to this function and are released either by a later
  // step or at the end.
  cl_event newest = nullptr, previous = nullptr;
  int step = 0;
  // Gives the step its wait list. The address of previous is handed out, so this must be called
  // after run has moved the events on; before that, previous would still be the step before last.
  auto wait = [&](cl_uint& count, const cl_event*& list) {
    if (step == 0) {
      count = num_events;
      list = wait_list;
    } else {
      count = 1;
      list = &previous;
    }
  };
  // Runs one step unless an earlier one failed; returns false once the chain is broken.
  bool broken = false, delivered = false;
  // Moves the events on by one step, runs the call and reads the status afterwards, because the
  // entries return nothing. The older event can be released before the new step is enqueued: the
  // step that waited on it is already in the queue. The last step writes straight into the
  // caller's event, so newest stays null for it.
  auto run = [&](bool last, auto&& call) {
    if (broken) return;
    // Remembers whether the caller's event slot has already been handed to a step. The clean-up
    // after a failure needs this, or it would overwrite an event that the last step had put there.
    delivered = last;
    if (previous != nullptr) qorv_clReleaseEvent(previous);
    previous = newest;
    newest = nullptr;
    cl_uint count = 0;
    const cl_event* list = nullptr;
    wait(count, list);
    call(count, list, last ? event : &newest);
    ++step;
    if (qorv_lapack_internal_status(nullptr, 0) != CL_SUCCESS) broken = true;
  };
  // The plan does the case analysis for side and direction and returns byte offsets of the blocks
  // of V and C together with the triangle and transpose options. The steps below then need to tell
  // only left from right. It takes ldc because a reflector from the right splits C by columns.
  const larfb_plan p = plan_larfb(side, trans, direct, m, n, k, e, v_off, c_off, ldc);
  const bool left = p.left, more = p.more;
  const i64 rows = p.rows, v_k = p.v_k, v_rest = p.v_rest, c_k = p.c_k, c_rest = p.c_rest;
  const QORV_UPLO v_tri = p.v_tri, t_tri = p.t_tri;
  const QORV_TRANSPOSE t_op = p.t_op;
  // Size of the rest of C along the split side: for m = 100, n = 30 and k = 8 from the left, mk is
  // 92 and the rest is 92 by 30. Only one of the two values has a meaning for a given side, the
  // other may be negative and is not used.
  const i64 mk = m - k, nk = n - k;
  // W always has k columns. From the left the block of C is k by n and has to be turned around to
  // fit, from the right it is m by k and can be copied as it is.
  run(false, [&](cl_uint cnt, const cl_event* l, cl_event* ev) {
    if (left) ex::trans(queue, cnt, l, ev, n, k, c, c_k, ldc, work, work_off, ldwork);
    else ex::lacpy_all(queue, cnt, l, ev, m, k, c, c_k, ldc, work, work_off, ldwork);
  });
  // The triangular block of V is taken with an implicit unit diagonal, since LAPACK leaves the
  // ones out of the stored reflectors and keeps values of the factorisation in their place.
  run(false, [&](cl_uint cnt, const cl_event* l, cl_event* ev) {
    ex::trmm(queue, cnt, l, ev, QORV_RIGHT, v_tri, QORV_NOTRANS, QORV_UNIT, rows, k, one, v, v_k, ldv, work, work_off,
             ldwork);
  });
  // Adds the contribution of the rest of C to W. It has to come after the multiplication by the
  // triangular block, which would otherwise multiply this part as well.
  if (more)
    run(false, [&](cl_uint cnt, const cl_event* l, cl_event* ev) {
      if (left)
        ex::gemm(queue, cnt, l, ev, QORV_CONJTRANS, QORV_NOTRANS, n, k, mk, one, c, c_rest, ldc, v, v_rest, ldv, one,
                 work, work_off, ldwork);
      else
        ex::gemm(queue, cnt, l, ev, QORV_NOTRANS, QORV_NOTRANS, m, k, nk, one, c, c_rest, ldc, v, v_rest, ldv, one,
                 work, work_off, ldwork);
    });
  // Multiplies W by T in place. Unlike the block of V, T has a real diagonal, hence QORV_NONUNIT.
  run(false, [&](cl_uint cnt, const cl_event* l, cl_event* ev) {
    ex::trmm(queue, cnt, l, ev, QORV_RIGHT, t_tri, t_op, QORV_NONUNIT, rows, k, one, t, t_off, ldt,
             work, work_off, ldwork);
  });
  // Updates the rest of C while W still holds the product with T. The next step overwrites W with
  // its product with the triangular block of V, so exchanging the two would subtract the wrong
  // matrix here.
  if (more)
    run(false, [&](cl_uint cnt, const cl_event* l, cl_event* ev) {
      if (left)
        ex::gemm(queue, cnt, l, ev, QORV_NOTRANS, QORV_CONJTRANS, mk, n, k, minus_one, v, v_rest, ldv, work, work_off,
                 ldwork, one, c, c_rest, ldc);
      else
        ex::gemm(queue, cnt, l, ev, QORV_NOTRANS, QORV_CONJTRANS, m, nk, k, minus_one, work, work_off, ldwork, v,
                 v_rest, ldv, one, c, c_rest, ldc);
    });
  run(false, [&](cl_uint cnt, const cl_event* l, cl_event* ev) {
    ex::trmm(queue, cnt, l, ev, QORV_RIGHT, v_tri, QORV_CONJTRANS, QORV_UNIT, rows, k, one, v, v_k, ldv, work,
             work_off, ldwork);
  });
  // Subtracts W from the block of C that it was copied from, turned back for the left side. The
  // true argument marks the end of the chain and makes this step deliver the caller's event. A new
  // step added after this one would have to take that argument over.
  run(true, [&](cl_uint cnt, const cl_event* l, cl_event* ev) {
    if (left) ex::laxpy_trans(queue, cnt, l, ev, k, n, minus_one, work, work_off, ldwork, c, c_k, ldc);
    else ex::laxpy(queue, cnt, l, ev, m, k, minus_one, work, work_off, ldwork, c, c_k, ldc);
  });
  if (broken) {
    // The failed step left its own marker in newest (or the caller's slot): hand on a marker after
    // the last step that was enqueued. The failed step's status stays the call's, its reason whole.
    cl_event after = newest != nullptr ? newest : previous;
    // If the last step failed, the caller's slot was already its own and is left alone. Otherwise
    // no step has written to it, so it is first set to null, which is what the caller sees if
    // there is nothing to wait for or the marker cannot be enqueued.
    if (event != nullptr && !delivered) {
      *event = nullptr;
      if (after != nullptr) qorv_clEnqueueMarkerWithWaitList(queue, 1, &after, event);
    }
  }
  // Runs on success and on failure alike. After a complete chain newest is null and only previous
  // is left to release, while a broken chain can leave both.
  if (previous != nullptr) qorv_clReleaseEvent(previous);
  if (newest != nullptr) qorv_clReleaseEvent(newest);
}
// Applies the block reflector with the host LAPACK routine, which also takes rowwise reflectors;
// that is why the checks are called with true. All operands travel to the host, but only C travels
// back.
template <typename T>
void larfb_reverse(cl_command_queue queue, cl_uint num_events, const cl_event* wait_list, cl_event* event,
                   QORV_SIDE side, QORV_TRANSPOSE trans, QORV_DIRECT direct, QORV_STOREV storev, int64_t m, int64_t n,
                   int64_t k, cl_mem v, int64_t v_off, int64_t ldv, cl_mem t, int64_t t_off, int64_t ldt, cl_mem c,
                   int64_t c_off, int64_t ldc, cl_mem work, int64_t work_off, int64_t ldwork) {
  const frame f{queue, num_events, wait_list, event};
  if (larfb_refused<T>(f, true, queue, num_events, wait_list, event, side, trans, direct, storev, m, n, k, v, v_off,
                       ldv, t, t_off, ldt, c, c_off, ldc, work, work_off, ldwork))
    return;
  if (m == 0 || n == 0 || k == 0) return marker(f);
  const bool left = side != QORV_RIGHT;
  const i64 nv = left ? m : n, nw = left ? n : m;
  const bool rowwise = storev == QORV_ROWWISE;
  // The scratch matrix is nw by k in host memory and takes the place of the caller's work buffer,
  // whose contents stay untouched. For m = 100, n = 30 and k = 8 from the left it holds 240
  // elements.
  on_host(f, "larfb",
          {rowwise ? matrix<T>(v, v_off, k, nv, ldv, true, false) : matrix<T>(v, v_off, nv, k, ldv, true, false),
           matrix<T>(t, t_off, k, k, ldt, true, false), matrix<T>(c, c_off, m, n, ldc, true, true),
           bytes_at(nullptr, 0, static_cast<std::size_t>(std::max<i64>(nw, 1) * k) * es<T>, false, false)},
          [&](void* const* p) {
            const char s = left ? 'L' : 'R', tr = host_transpose(trans),
                       d = direct == QORV_BACKWARD ? 'B' : 'F', sv = storev == QORV_ROWWISE ? 'R' : 'C';
            // The leading dimension lw must use the same max(nw, 1) as the size of the scratch
            // above, since it is allocated without padding. The others come from the row counts of
            // the host copies.
            QORV_INT mm = m, nn = n, kk = k, lv = staged_ld<T>(rowwise ? k : nv, ldv), lt = staged_ld<T>(k, ldt),
                     lc = staged_ld<T>(m, ldc), lw = std::max<i64>(nw, 1);
            precision<T>::larfb(&s, &tr, &d, &sv, &mm, &nn, &kk, host_array<T>(p[0]), &lv, host_array<T>(p[1]), &lt,
                                host_array<T>(p[2]), &lc, host_array<T>(p[3]), &lw, 1, 1, 1, 1);
          });
}
// The choice made here is about larfb as a whole. If the driver is chosen, its steps still make
// their own choices through the exported entries.
template <typename T>
void larfb(cl_command_queue queue, cl_uint num_events, const cl_event* wait_list, cl_event* event, QORV_SIDE side,
           QORV_TRANSPOSE trans, QORV_DIRECT direct, QORV_STOREV storev, int64_t m, int64_t n, int64_t k, cl_mem v,
           int64_t v_off, int64_t ldv, cl_mem t, int64_t t_off, int64_t ldt, cl_mem c, int64_t c_off, int64_t ldc,
           cl_mem work, int64_t work_off, int64_t ldwork) {
  struct tag;
  chosen(slot_of<tag, decltype(larfb_driver<T>)>(), variable<T>("LARFB"),
         {{"driver", &larfb_driver<T>}, {"reverse", &larfb_reverse<T>}})(
      queue, num_events, wait_list, event, side, trans, direct, storev, m, n, k, v, v_off, ldv, t, t_off, ldt, c, c_off,
      ldc, work, work_off, ldwork);
}

// ---- Integer kernels ------------------------------------------------------------------------------------

// A vector of n integers of `bytes` bytes each at byte offset off.
inline checks& vector_check(checks& c, const char* name, cl_mem mem, i64 off, i64 n, std::size_t bytes) {
  return c.matrix(name, mem, off, n, 1, std::max<i64>(1, n), bytes);
}
// Narrows n integers from 8 to 4 bytes each. The element sizes in the two checks differ
// accordingly: 100 values need 800 bytes in the source and 400 in the target, each counted from
// its own byte offset.
inline void ilp64_to_lp64_cl_kernel(cl_command_queue queue, cl_uint num_events, const cl_event* wait_list,
                                    cl_event* event, int64_t n, cl_mem ilp64, int64_t ilp64_off, cl_mem lp64,
                                    int64_t lp64_off) {
  const frame f{queue, num_events, wait_list, event};
  checks c(f, "qorv_lapack_internal_ilp64_to_lp64");
  c.require(n >= 0, "negative size").range({n});
  if (vector_check(vector_check(c, "ilp64", ilp64, ilp64_off, n, 8), "lp64", lp64, lp64_off, n, 4).refused()) return;
  one_dimensional(f, source(int_kernel::ilp64_to_lp64), n, {karg(n), karg(ilp64), karg(ilp64_off), karg(lp64), karg(lp64_off)});
}
// The widening counterpart, with source and target sizes exchanged. The kernel takes the source
// buffer first in both directions, so the order of the arguments differs from the other
// conversion.
inline void lp64_to_ilp64_cl_kernel(cl_command_queue queue, cl_uint num_events, const cl_event* wait_list,
                                    cl_event* event, int64_t n, cl_mem lp64, int64_t lp64_off, cl_mem ilp64,
                                    int64_t ilp64_off) {
  const frame f{queue, num_events, wait_list, event};
  checks c(f, "qorv_lapack_internal_lp64_to_ilp64");
  c.require(n >= 0, "negative size").range({n});
  if (vector_check(vector_check(c, "lp64", lp64, lp64_off, n, 4), "ilp64", ilp64, ilp64_off, n, 8).refused()) return;
  one_dimensional(f, source(int_kernel::lp64_to_ilp64), n, {karg(n), karg(lp64), karg(lp64_off), karg(ilp64), karg(ilp64_off)});
}
// Writes a single 8-byte integer whose value is a kernel argument. The range is one work-item
// whatever the value of n_in is, as n_in is the data to be stored and not a count.
inline void set_integer_cl_kernel(cl_command_queue queue, cl_uint num_events, const cl_event* wait_list,
                                  cl_event* event, int64_t n_in, cl_mem n_out, int64_t n_out_off) {
  const frame f{queue, num_events, wait_list, event};
  checks c(f, "qorv_lapack_internal_set_integer");
  if (vector_check(c, "n_out", n_out, n_out_off, 1, 8).refused()) return;
  one_dimensional(f, source(int_kernel::set_integer), 1, {karg(n_in), karg(n_out), karg(n_out_off)});
}
// Fills n integers of 8 bytes. Here n is both the length of the vector and the global range, so it
// is checked by range() as well as against the buffer. Start and step are passed on unchecked, and
// a step of zero or below is not refused.
inline void set_range_cl_kernel(cl_command_queue queue, cl_uint num_events, const cl_event* wait_list, cl_event* event,
                                int64_t n, cl_mem irange, int64_t irange_off, int64_t istart, int64_t istep) {
  const frame f{queue, num_events, wait_list, event};
  checks c(f, "qorv_lapack_internal_set_range");
  c.require(n >= 0, "negative size").range({n});
  if (vector_check(c, "irange", irange, irange_off, n, 8).refused()) return;
  one_dimensional(f, source(int_kernel::set_range), n,
                  {karg(n), karg(irange), karg(irange_off), karg(istart), karg(istep)});
}

}  // namespace tavrin::qorv::lapack::internal::opencl
