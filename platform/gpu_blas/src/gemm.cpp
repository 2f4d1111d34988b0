// gemm and the strided gemm batch.
#include "command.hpp"

namespace tavrin::qorv::gpu {
namespace {
using namespace detail;

// Checks the arguments and packs one multiplication into a gemm_op, which the four templates below
// submit alone or as the repeated element of a batch. The layout is only checked here and is not
// stored in the result, so later steps cannot ask for it. alpha and beta stay value_or_pointer and
// are passed on unread.
template <typename T>
gemm_op<T> make_gemm(const routine& r, QORV_LAYOUT layout, QORV_TRANSPOSE transa, QORV_TRANSPOSE transb, i64 m,
                     i64 n, i64 k, value_or_pointer<T> alpha, i64 lda, i64 ldb, value_or_pointer<T> beta, i64 ldc) {
  check_layout(r, layout);
  check_nonnegative(r, "m", m);
  check_nonnegative(r, "n", n);
  check_nonnegative(r, "k", k);
  // A braced list is evaluated left to right, so transa is converted before transb, after the
  // sizes have been checked. The is_complex_v flag tells trans_char whether T is complex, since
  // conjugation matters only there.
  return {trans_char(r, "transa", transa, is_complex_v<T>), trans_char(r, "transb", transb, is_complex_v<T>), m, n,
          k, lda, ldb, ldc, alpha, beta};
}

// The USM form: r names the routine for the checks, and at_offset turns each pointer and its
// offset into the operand's start. The operands go in the order a, b, c.
template <typename T>
QORV_SYCL_BLAS_SIG_GEMM_USM(generic_, T) {
  const routine r = routine_of<T>("gemm");
  const auto op = make_gemm<T>(r, layout, transa, transb, m, n, k, alpha, lda, ldb, beta, ldc);
  return submit_usm(r, queue, deps, op, at_offset(r, "a", a, a_offset), at_offset(r, "b", b, b_offset),
                    at_offset(r, "c", c, c_offset));
}

// The buffer form takes no deps, because SYCL orders commands on buffers by their accessors. input
// and output mark how each operand is used and carry its offset along.
template <typename T>
QORV_SYCL_BLAS_SIG_GEMM_BUF(generic_, T) {
  const routine r = routine_of<T>("gemm");
  const auto op = make_gemm<T>(r, layout, transa, transb, m, n, k, alpha, lda, ldb, beta, ldc);
  return submit_buffers(r, queue, op, input(a, a_offset), input(b, b_offset), output(c, c_offset));
}

template <typename T>
QORV_SYCL_BLAS_SIG_GEMM_BATCH_USM(generic_, T) {
  const routine r = routine_of<T>("gemm_batch");
  // The strides pair with the operands by position, so {stride_a, stride_b, stride_c} must keep
  // the order of a, b, c in the submit call below. The 3 is the number of operands.
  const strided_op<gemm_op<T>, 3> op{make_gemm<T>(r, layout, transa, transb, m, n, k, alpha, lda, ldb, beta, ldc),
                                     {stride_a, stride_b, stride_c}, batch_size};
  return submit_usm(r, queue, deps, op, at_offset(r, "a", a, a_offset), at_offset(r, "b", b, b_offset),
                    at_offset(r, "c", c, c_offset));
}

template <typename T>
QORV_SYCL_BLAS_SIG_GEMM_BATCH_BUF(generic_, T) {
  const routine r = routine_of<T>("gemm_batch");
  const strided_op<gemm_op<T>, 3> op{make_gemm<T>(r, layout, transa, transb, m, n, k, alpha, lda, ldb, beta, ldc),
                                     {stride_a, stride_b, stride_c}, batch_size};
  return submit_buffers(r, queue, op, input(a, a_offset), input(b, b_offset), output(c, c_offset));
}

}  // namespace

// Defines the four entry points of one type as plain forwards. The prefix p goes in front of the
// name: generic_ yields generic_gemm_sycl. T is given explicitly, and the presence of deps
// separates the USM call from the buffer one. Many neighbouring arguments are integers, so a
// swapped pair would still compile.
#define QORV_SYCL_BLAS_DEFINE_GEMM(p, T)                                                                         \
  QORV_SYCL_BLAS_SIG_GEMM_USM(p, T) {                                                                            \
    return generic_gemm_sycl<T>(queue, layout, transa, transb, m, n, k, alpha, a, lda, b, ldb, beta, c, ldc, mode, \
                                deps, a_offset, b_offset, c_offset);                                            \
  }                                                                                                              \
  QORV_SYCL_BLAS_SIG_GEMM_BUF(p, T) {                                                                            \
    return generic_gemm_sycl<T>(queue, layout, transa, transb, m, n, k, alpha, a, lda, b, ldb, beta, c, ldc, mode, \
                                a_offset, b_offset, c_offset);                                                  \
  }                                                                                                              \
  QORV_SYCL_BLAS_SIG_GEMM_BATCH_USM(p, T) {                                                                      \
    return generic_gemm_batch_sycl<T>(queue, layout, transa, transb, m, n, k, alpha, a, lda, stride_a, b, ldb,    \
                                      stride_b, beta, c, ldc, stride_c, batch_size, mode, deps, a_offset,        \
                                      b_offset, c_offset);                                                      \
  }                                                                                                              \
  QORV_SYCL_BLAS_SIG_GEMM_BATCH_BUF(p, T) {                                                                      \
    return generic_gemm_batch_sycl<T>(queue, layout, transa, transb, m, n, k, alpha, a, lda, stride_a, b, ldb,    \
                                      stride_b, beta, c, ldc, stride_c, batch_size, mode, a_offset, b_offset,    \
                                      c_offset);                                                                \
  }
QORV_SYCL_BLAS_DEFINE_GEMM(s, float)
QORV_SYCL_BLAS_DEFINE_GEMM(d, double)
QORV_SYCL_BLAS_DEFINE_GEMM(c, std::complex<float>)
QORV_SYCL_BLAS_DEFINE_GEMM(z, std::complex<double>)
#undef QORV_SYCL_BLAS_DEFINE_GEMM

}  // namespace tavrin::qorv::gpu
