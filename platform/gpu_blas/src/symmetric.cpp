// symm/hemm, syrk/herk and syr2k/her2k: one body each, the symmetric routine of the core for the
// real types and the Hermitian one for the complex types.
#include "command.hpp"

namespace tavrin::qorv::gpu {
namespace {
using namespace detail;

// Picks the routine name by element type: with "symm" and "hemm" passed in, T = float gives "symm"
// and T = std::complex<float> gives "hemm". The result is one of the two pointers passed in, not a
// copy, so the strings have to outlive its use; the callers below pass literals, which last as
// long as the program.
template <typename T>
const char* stem(const char* symmetric, const char* hermitian) {
  return is_complex_v<T> ? hermitian : symmetric;
}

// Validates the scalar arguments and packs them into the operation that both the USM and the
// buffer variant submit. It sees no matrix operands, which is why the two memory models can share
// it. The leading dimensions go into the operation as given.
template <typename T>
xymm_op<T> make_xymm(const routine& r, QORV_LAYOUT layout, QORV_SIDE side, QORV_UPLO uplo, i64 m, i64 n,
                     value_or_pointer<T> alpha, i64 lda, i64 ldb, value_or_pointer<T> beta, i64 ldc) {
  // The layout is examined here and not stored in the operation, so nothing after this check can
  // tell one layout from another.
  check_layout(r, layout);
  check_nonnegative(r, "m", m);
  check_nonnegative(r, "n", n);
  // Braced initialisers are evaluated left to right, so side is converted before uplo, and both
  // after the checks of m and n. The five sizes share the type i64, so two of them swapped here
  // would still compile.
  return {side_char(r, "side", side), uplo_char(r, "uplo", uplo), m, n, lda, ldb, ldc, alpha, beta};
}

// Here alpha and beta are real even for complex T: a factor with an imaginary part could put
// non-real values on the diagonal of C, which would then no longer be Hermitian. n is the order of
// C and k the other dimension of A; without transposition, n = 4 and k = 2 mean a 4x2 A and a 4x4
// C.
template <typename T>
xyrk_op<T> make_xyrk(const routine& r, QORV_LAYOUT layout, QORV_UPLO uplo, QORV_TRANSPOSE trans, i64 n, i64 k,
                     value_or_pointer<real_t<T>> alpha, i64 lda, value_or_pointer<real_t<T>> beta, i64 ldc) {
  check_layout(r, layout);
  check_nonnegative(r, "n", n);
  check_nonnegative(r, "k", k);
  // The conversion of trans is told whether T is complex because the two families differ: herk is
  // defined for the conjugate transpose and not for the plain one, which syrk does take.
  return {uplo_char(r, "uplo", uplo), herm_trans_char(r, "trans", trans, is_complex_v<T>), n, k, lda, ldc, alpha,
          beta};
}

// Unlike in make_xyrk, alpha has the full type T. The Hermitian update adds a product and its
// conjugate transpose, so imaginary parts cancel on the diagonal: with alpha = i and a diagonal
// product of 1+2i, the terms are -2+i and -2-i, which sum to -4. beta scales C alone and has to
// stay real.
template <typename T>
xyr2k_op<T> make_xyr2k(const routine& r, QORV_LAYOUT layout, QORV_UPLO uplo, QORV_TRANSPOSE trans, i64 n, i64 k,
                       value_or_pointer<T> alpha, i64 lda, i64 ldb, value_or_pointer<real_t<T>> beta, i64 ldc) {
  check_layout(r, layout);
  check_nonnegative(r, "n", n);
  check_nonnegative(r, "k", k);
  return {uplo_char(r, "uplo", uplo), herm_trans_char(r, "trans", trans, is_complex_v<T>), n, k, lda, ldb, ldc, alpha,
          beta};
}

template <typename T>
QORV_SYCL_BLAS_SIG_XYMM_USM(generic_, xymm, T) {
  const routine r = routine_of<T>(stem<T>("symm", "hemm"));
  const auto op = make_xymm<T>(r, layout, side, uplo, m, n, alpha, lda, ldb, beta, ldc);
  // The operation is complete, and its arguments checked, before any pointer is offset. The three
  // at_offset calls are arguments of one call, so C++ leaves their relative order open.
  return submit_usm(r, queue, deps, op, at_offset(r, "a", a, a_offset), at_offset(r, "b", b, b_offset),
                    at_offset(r, "c", c, c_offset));
}

// Shares its name with the USM variant; overload resolution separates them by the operand types
// and the dependency list. There is no such list here, as SYCL orders commands on buffers by their
// accesses.
template <typename T>
QORV_SYCL_BLAS_SIG_XYMM_BUF(generic_, xymm, T) {
  const routine r = routine_of<T>(stem<T>("symm", "hemm"));
  const auto op = make_xymm<T>(r, layout, side, uplo, m, n, alpha, lda, ldb, beta, ldc);
  // c receives the result, but with a non-zero beta its previous contents also enter the update.
  return submit_buffers(r, queue, op, input(a, a_offset), input(b, b_offset), output(c, c_offset));
}

// The second type argument is the type of the scalars, real_t<T>, and has to agree with what
// make_xyrk takes.
template <typename T>
QORV_SYCL_BLAS_SIG_XYRK_USM(generic_, xyrk, T, real_t<T>) {
  const routine r = routine_of<T>(stem<T>("syrk", "herk"));
  const auto op = make_xyrk<T>(r, layout, uplo, trans, n, k, alpha, lda, beta, ldc);
  return submit_usm(r, queue, deps, op, at_offset(r, "a", a, a_offset), at_offset(r, "c", c, c_offset));
}

template <typename T>
QORV_SYCL_BLAS_SIG_XYRK_BUF(generic_, xyrk, T, real_t<T>) {
  const routine r = routine_of<T>(stem<T>("syrk", "herk"));
  const auto op = make_xyrk<T>(r, layout, uplo, trans, n, k, alpha, lda, beta, ldc);
  return submit_buffers(r, queue, op, input(a, a_offset), output(c, c_offset));
}

// Takes the scalars in two types, alpha as T and beta as real_t<T>, matching make_xyr2k.
template <typename T>
QORV_SYCL_BLAS_SIG_XYR2K_USM(generic_, xyr2k, T, real_t<T>) {
  const routine r = routine_of<T>(stem<T>("syr2k", "her2k"));
  const auto op = make_xyr2k<T>(r, layout, uplo, trans, n, k, alpha, lda, ldb, beta, ldc);
  return submit_usm(r, queue, deps, op, at_offset(r, "a", a, a_offset), at_offset(r, "b", b, b_offset),
                    at_offset(r, "c", c, c_offset));
}

template <typename T>
QORV_SYCL_BLAS_SIG_XYR2K_BUF(generic_, xyr2k, T, real_t<T>) {
  const routine r = routine_of<T>(stem<T>("syr2k", "her2k"));
  const auto op = make_xyr2k<T>(r, layout, uplo, trans, n, k, alpha, lda, ldb, beta, ldc);
  return submit_buffers(r, queue, op, input(a, a_offset), input(b, b_offset), output(c, c_offset));
}

}  // namespace

// xymm, xyrk, xyr2k: the names of the three operations for this type (symm/syrk/syr2k or
// hemm/herk/her2k).
#define QORV_SYCL_BLAS_DEFINE_SYMMETRIC(p, T, R, xymm, xyrk, xyr2k)                                              \
  QORV_SYCL_BLAS_SIG_XYMM_USM(p, xymm, T) {                                                                      \
    return generic_xymm_sycl<T>(queue, layout, side, uplo, m, n, alpha, a, lda, b, ldb, beta, c, ldc, mode, deps, \
                                a_offset, b_offset, c_offset);                                                   \
  }                                                                                                              \
  QORV_SYCL_BLAS_SIG_XYMM_BUF(p, xymm, T) {                                                                      \
    return generic_xymm_sycl<T>(queue, layout, side, uplo, m, n, alpha, a, lda, b, ldb, beta, c, ldc, mode,       \
                                a_offset, b_offset, c_offset);                                                   \
  }                                                                                                              \
  QORV_SYCL_BLAS_SIG_XYRK_USM(p, xyrk, T, R) {                                                                   \
    return generic_xyrk_sycl<T>(queue, layout, uplo, trans, n, k, alpha, a, lda, beta, c, ldc, mode, deps,        \
                                a_offset, c_offset);                                                             \
  }                                                                                                              \
  QORV_SYCL_BLAS_SIG_XYRK_BUF(p, xyrk, T, R) {                                                                   \
    return generic_xyrk_sycl<T>(queue, layout, uplo, trans, n, k, alpha, a, lda, beta, c, ldc, mode, a_offset,    \
                                c_offset);                                                                       \
  }                                                                                                              \
  QORV_SYCL_BLAS_SIG_XYR2K_USM(p, xyr2k, T, R) {                                                                 \
    return generic_xyr2k_sycl<T>(queue, layout, uplo, trans, n, k, alpha, a, lda, b, ldb, beta, c, ldc, mode,     \
                                 deps, a_offset, b_offset, c_offset);                                            \
  }                                                                                                              \
  QORV_SYCL_BLAS_SIG_XYR2K_BUF(p, xyr2k, T, R) {                                                                 \
    return generic_xyr2k_sycl<T>(queue, layout, uplo, trans, n, k, alpha, a, lda, b, ldb, beta, c, ldc, mode,     \
                                 a_offset, b_offset, c_offset);                                                  \
  }
// Each line defines six entry points, a USM and a buffer one for each of the three operations. R
// has to be the real type belonging to T, because the generic bodies are declared with real_t<T>.
// The operation names given here should agree with those stem picks from T, which the bodies use
// for their routine.
QORV_SYCL_BLAS_DEFINE_SYMMETRIC(s, float, float, symm, syrk, syr2k)
QORV_SYCL_BLAS_DEFINE_SYMMETRIC(d, double, double, symm, syrk, syr2k)
QORV_SYCL_BLAS_DEFINE_SYMMETRIC(c, std::complex<float>, float, hemm, herk, her2k)
QORV_SYCL_BLAS_DEFINE_SYMMETRIC(z, std::complex<double>, double, hemm, herk, her2k)
#undef QORV_SYCL_BLAS_DEFINE_SYMMETRIC

}  // namespace tavrin::qorv::gpu
