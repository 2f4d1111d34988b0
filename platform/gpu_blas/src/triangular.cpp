// trsm, trmm, and the strided and grouped trsm batches.
#include "command.hpp"

namespace tavrin::qorv::gpu {
namespace {
using namespace detail;

// Builds one triangular operation for the single, strided and grouped entry points. Solve does no
// work here beyond choosing the operation type: true for trsm, false for trmm. The options are
// plain 32-bit integers so that values read from the grouped call's arrays fit as well as enum
// arguments. The layout is not a parameter, so callers check it themselves first.
template <typename T, bool Solve>
trxm_op<T, Solve> make_trxm(const routine& r, std::int32_t side, std::int32_t uplo, std::int32_t trans,
                            std::int32_t diag, i64 m, i64 n, value_or_pointer<T> alpha, i64 lda, i64 ldb) {
  check_nonnegative(r, "m", m);
  check_nonnegative(r, "n", n);
  // The option conversions run left to right, after the size checks: side, uplo, trans, diag.
  return {side_char(r, "side", side), uplo_char(r, "uplo", uplo), trans_char(r, "trans", trans, is_complex_v<T>),
          diag_char(r, "diag", diag), m, n, lda, ldb, alpha};
}

// One body for trsm and trmm with USM pointers. The stem and Solve are independent arguments, so a
// caller has to pass a matching pair, "trsm" with true or "trmm" with false. b is both the
// right-hand operand and the place of the result, hence non-const, while a is read-only.
template <typename T, bool Solve>
sycl::event trxm_usm(const char* stem, sycl::queue* queue, QORV_LAYOUT layout, QORV_SIDE side, QORV_UPLO uplo,
                     QORV_TRANSPOSE trans, QORV_DIAG diag, i64 m, i64 n, value_or_pointer<T> alpha, const T* a,
                     i64 lda, T* b, i64 ldb, const std::vector<sycl::event>& deps, i64 a_offset, i64 b_offset) {
  const routine r = routine_of<T>(stem);
  check_layout(r, layout);
  const auto op = make_trxm<T, Solve>(r, side, uplo, trans, diag, m, n, alpha, lda, ldb);
  return submit_usm(r, queue, deps, op, at_offset(r, "a", a, a_offset), at_offset(r, "b", b, b_offset));
}

// Buffer counterpart of trxm_usm, without a dependency list. alpha is a plain T here and converts
// to value_or_pointer<T> in the call of make_trxm; that works because the template arguments are
// written out, so T is not deduced from alpha.
template <typename T, bool Solve>
sycl::event trxm_buffer(const char* stem, sycl::queue* queue, QORV_LAYOUT layout, QORV_SIDE side, QORV_UPLO uplo,
                        QORV_TRANSPOSE trans, QORV_DIAG diag, i64 m, i64 n, T alpha, sycl::buffer<T, 1>* a,
                        i64 lda, sycl::buffer<T, 1>* b, i64 ldb, i64 a_offset, i64 b_offset) {
  const routine r = routine_of<T>(stem);
  check_layout(r, layout);
  const auto op = make_trxm<T, Solve>(r, side, uplo, trans, diag, m, n, alpha, lda, ldb);
  return submit_buffers(r, queue, op, input(a, a_offset), output(b, b_offset));
}

template <typename T>
QORV_SYCL_BLAS_SIG_TRSM_BATCH_USM(generic_, T) {
  const routine r = routine_of<T>("trsm_batch");
  check_layout(r, layout);
  // Wraps a single solve for the whole batch: every problem shares the options, sizes, alpha and
  // leading dimensions, and differs in its matrices. The strides are listed as a, then b, and have
  // to keep the order in which the operands are submitted below.
  const strided_op<trxm_op<T, true>, 2> op{
      make_trxm<T, true>(r, side, uplo, trans, diag, m, n, alpha, lda, ldb), {stride_a, stride_b}, batch_size};
  return submit_usm(r, queue, deps, op, at_offset(r, "a", a, a_offset), at_offset(r, "b", b, b_offset));
}

template <typename T>
QORV_SYCL_BLAS_SIG_TRSM_BATCH_BUF(generic_, T) {
  const routine r = routine_of<T>("trsm_batch");
  check_layout(r, layout);
  const strided_op<trxm_op<T, true>, 2> op{
      make_trxm<T, true>(r, side, uplo, trans, diag, m, n, alpha, lda, ldb), {stride_a, stride_b}, batch_size};
  // The operands follow the stride order, a then b, and b is the one overwritten with the
  // solutions.
  return submit_buffers(r, queue, op, input(a, a_offset), output(b, b_offset));
}

template <typename T, typename I>
QORV_SYCL_BLAS_SIG_TRSM_BATCH_GROUP(generic_, T, I) {
  const routine r = routine_of<T>("trsm_batch");
  check_layout(r, layout);
  check_nonnegative(r, "group_count", group_count);
  // With group_count 0 the per-group arrays may be null, as there is no group to read. Otherwise
  // this test has to precede make_grouped, whose callback indexes all nine arrays. group_size, a
  // and b are not part of it and go to make_grouped as they are.
  if (group_count > 0 && (side == nullptr || uplo == nullptr || trans == nullptr || diag == nullptr ||
                          m == nullptr || n == nullptr || alpha == nullptr || lda == nullptr || ldb == nullptr)) {
    throw_invalid(r, "per-group array", "is null");
  }
  const auto* sides = static_cast<const std::int32_t*>(side);
  const auto* uplos = static_cast<const std::int32_t*>(uplo);
  const auto* transes = static_cast<const std::int32_t*>(trans);
  const auto* diags = static_cast<const std::int32_t*>(diag);
  // The callback describes one group: for g = 1 it reads sides[1], m[1], alpha[1], lda[1] and so
  // on, and make_trxm applies the same checks as for a single call. With group_size {3, 1}, three
  // problems use the entries at 0 and one uses those at 1.
  const auto op = make_grouped<trxm_op<T, true>>(r, group_count, group_size, a, b, [&](I g) {
    return make_trxm<T, true>(r, sides[g], uplos[g], transes[g], diags[g], m[g], n[g],
                              value_or_pointer<T>(alpha[g]), lda[g], ldb[g]);
  });
  // No operands are passed here, unlike in the strided variant: a and b already went into
  // make_grouped, and no offsets apply.
  return submit_usm(r, queue, deps, op);
}

}  // namespace

// Defines the entry points of one precision under the prefix p. The grouped one is a template
// whose body exists in this source file alone, so the explicit instantiation at the end is what
// lets other translation units link to it with std::int64_t; another index type needs its own
// instantiation line.
#define QORV_SYCL_BLAS_DEFINE_TRIANGULAR(p, T)                                                                      \
  QORV_SYCL_BLAS_SIG_TRXM_USM(p, trsm, T) {                                                                         \
    return trxm_usm<T, true>("trsm", queue, layout, side, uplo, trans, diag, m, n, alpha, a, lda, b, ldb, deps,    \
                             a_offset, b_offset);                                                                  \
  }                                                                                                                 \
  QORV_SYCL_BLAS_SIG_TRXM_BUF(p, trsm, T) {                                                                         \
    return trxm_buffer<T, true>("trsm", queue, layout, side, uplo, trans, diag, m, n, alpha, a, lda, b, ldb,       \
                                a_offset, b_offset);                                                               \
  }                                                                                                                 \
  QORV_SYCL_BLAS_SIG_TRXM_USM(p, trmm, T) {                                                                         \
    return trxm_usm<T, false>("trmm", queue, layout, side, uplo, trans, diag, m, n, alpha, a, lda, b, ldb, deps,   \
                              a_offset, b_offset);                                                                 \
  }                                                                                                                 \
  QORV_SYCL_BLAS_SIG_TRXM_BUF(p, trmm, T) {                                                                         \
    return trxm_buffer<T, false>("trmm", queue, layout, side, uplo, trans, diag, m, n, alpha, a, lda, b, ldb,      \
                                 a_offset, b_offset);                                                              \
  }                                                                                                                 \
  QORV_SYCL_BLAS_SIG_TRSM_BATCH_USM(p, T) {                                                                         \
    return generic_trsm_batch_sycl<T>(queue, layout, side, uplo, trans, diag, m, n, alpha, a, lda, stride_a, b,    \
                                      ldb, stride_b, batch_size, mode, deps, a_offset, b_offset);                  \
  }                                                                                                                 \
  QORV_SYCL_BLAS_SIG_TRSM_BATCH_BUF(p, T) {                                                                         \
    return generic_trsm_batch_sycl<T>(queue, layout, side, uplo, trans, diag, m, n, alpha, a, lda, stride_a, b,    \
                                      ldb, stride_b, batch_size, mode, a_offset, b_offset);                        \
  }                                                                                                                 \
  template <typename I>                                                                                             \
  QORV_SYCL_BLAS_SIG_TRSM_BATCH_GROUP(p, T, I) {                                                                    \
    return generic_trsm_batch_sycl<T, I>(queue, layout, side, uplo, trans, diag, m, n, alpha, a, lda, b, ldb,      \
                                         group_count, group_size, mode, deps, arg_type, flag);                     \
  }                                                                                                                 \
  template QORV_SYCL_BLAS_SIG_TRSM_BATCH_GROUP(p, T, std::int64_t);
// One line per precision. No separate real type is needed, unlike for the Hermitian routines,
// because alpha has the element type T throughout.
QORV_SYCL_BLAS_DEFINE_TRIANGULAR(s, float)
QORV_SYCL_BLAS_DEFINE_TRIANGULAR(d, double)
QORV_SYCL_BLAS_DEFINE_TRIANGULAR(c, std::complex<float>)
QORV_SYCL_BLAS_DEFINE_TRIANGULAR(z, std::complex<double>)
#undef QORV_SYCL_BLAS_DEFINE_TRIANGULAR

}  // namespace tavrin::qorv::gpu
