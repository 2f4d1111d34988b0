// The strided and grouped batches of scaled out-of-place copies.
#include "command.hpp"

namespace tavrin::qorv::gpu {
namespace {
using namespace detail;

// Builds the description of one copy for all three forms below. It takes no layout, so each caller
// runs check_layout first; the grouped form thereby checks it once rather than once per group.
template <typename T>
omatcopy_op<T> make_omatcopy(const routine& r, std::int32_t trans, i64 m, i64 n, value_or_pointer<T> alpha,
                             i64 lda, i64 ldb) {
  check_nonnegative(r, "m", m);
  check_nonnegative(r, "n", n);
  return {trans_char(r, "trans", trans, is_complex_v<T>), m, n, lda, ldb, alpha};
}

template <typename T>
QORV_SYCL_BLAS_SIG_OMATCOPY_BATCH_USM(generic_, T) {
  const routine r = routine_of<T>("omatcopy_batch");
  check_layout(r, layout);
  // Two operands, hence two strides, in the same order as a and b in the submit call. All entries
  // of the batch share this one shape, transposition and alpha.
  const strided_op<omatcopy_op<T>, 2> op{make_omatcopy<T>(r, trans, m, n, alpha, lda, ldb), {stride_a, stride_b},
                                         batch_size};
  return submit_usm(r, queue, deps, op, at_offset(r, "a", a, a_offset), at_offset(r, "b", b, b_offset));
}

template <typename T>
QORV_SYCL_BLAS_SIG_OMATCOPY_BATCH_BUF(generic_, T) {
  const routine r = routine_of<T>("omatcopy_batch");
  check_layout(r, layout);
  const strided_op<omatcopy_op<T>, 2> op{make_omatcopy<T>(r, trans, m, n, alpha, lda, ldb), {stride_a, stride_b},
                                         batch_size};
  return submit_buffers(r, queue, op, input(a, a_offset), output(b, b_offset));
}

template <typename T, typename I>
QORV_SYCL_BLAS_SIG_OMATCOPY_BATCH_GROUP(generic_, T, I) {
  const routine r = routine_of<T>("omatcopy_batch");
  check_layout(r, layout);
  check_nonnegative(r, "group_count", group_count);
  // Must run before make_grouped, whose callback indexes these arrays. With a group_count of 0
  // there is no entry to read, so null arrays are accepted.
  if (group_count > 0 &&
      (trans == nullptr || m == nullptr || n == nullptr || alpha == nullptr || lda == nullptr || ldb == nullptr)) {
    throw_invalid(r, "per-group array", "is null");
  }
  const auto* transes = static_cast<const std::int32_t*>(trans);
  // For g = 1 the callback combines trans[1], m[1], n[1], alpha[1], lda[1] and ldb[1], and
  // make_omatcopy checks that group's sizes. It captures locals by reference and so must not be
  // kept beyond this call.
  const auto op = make_grouped<omatcopy_op<T>>(r, group_count, group_size, a, b, [&](I g) {
    return make_omatcopy<T>(r, transes[g], m[g], n[g], value_or_pointer<T>(alpha[g]), lda[g], ldb[g]);
  });
  // No operands follow op here, unlike in the strided forms, because make_grouped has already
  // received a and b.
  return submit_usm(r, queue, deps, op);
}

}  // namespace

// The grouped form is a template whose definition is visible only in this source, so the last line
// instantiates it for std::int64_t. Another index type needs its own instantiation here, or its
// callers will not link.
#define QORV_SYCL_BLAS_DEFINE_OMATCOPY(p, T)                                                                       \
  QORV_SYCL_BLAS_SIG_OMATCOPY_BATCH_USM(p, T) {                                                                    \
    return generic_omatcopy_batch_sycl<T>(queue, layout, trans, m, n, alpha, a, lda, stride_a, b, ldb, stride_b,  \
                                          batch_size, deps, a_offset, b_offset);                                   \
  }                                                                                                                \
  QORV_SYCL_BLAS_SIG_OMATCOPY_BATCH_BUF(p, T) {                                                                    \
    return generic_omatcopy_batch_sycl<T>(queue, layout, trans, m, n, alpha, a, lda, stride_a, b, ldb, stride_b,  \
                                          batch_size, a_offset, b_offset);                                         \
  }                                                                                                                \
  template <typename I>                                                                                            \
  QORV_SYCL_BLAS_SIG_OMATCOPY_BATCH_GROUP(p, T, I) {                                                               \
    return generic_omatcopy_batch_sycl<T, I>(queue, layout, trans, m, n, alpha, a, lda, b, ldb, group_count,      \
                                             group_size, deps, arg_type, flag);                                    \
  }                                                                                                                \
  template QORV_SYCL_BLAS_SIG_OMATCOPY_BATCH_GROUP(p, T, std::int64_t);
QORV_SYCL_BLAS_DEFINE_OMATCOPY(s, float)
QORV_SYCL_BLAS_DEFINE_OMATCOPY(d, double)
QORV_SYCL_BLAS_DEFINE_OMATCOPY(c, std::complex<float>)
QORV_SYCL_BLAS_DEFINE_OMATCOPY(z, std::complex<double>)
#undef QORV_SYCL_BLAS_DEFINE_OMATCOPY

}  // namespace tavrin::qorv::gpu
