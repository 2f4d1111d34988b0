// laswp_batch_sycl over strided batches (USM and buffers) for the four element types, each overload
// written out, its body one call of the template.
#include "../laswp_batch_strided.hpp"

namespace tavrin::qorv::lapack::internal {

// Architecture code 6 has an explicit-SIMD form for incx = 1 on USM, which this library does not
// carry yet: every call takes the reference kernel.
sycl::event laswp_batch_sycl(sycl::queue& queue, long n, float* a, long lda, long stride_a, long k1, long k2,
                             const long* ipiv, long stride_ipiv, long incx, long batch_size, long* info,
                             const std::vector<sycl::event>& deps, long a_off, long ipiv_off, long info_off) {
  // lda goes in twice: first as the leading dimension, then as the number of rows a pivot may
  // name. This interface has no row count, only n for the columns, so lda is the one bound it can
  // give. With lda = 8 and matrices of 5 rows, a pivot of 7 is still within that bound.
  return ref::laswp_batch<float>(queue, n, operand(a, a_off), lda, lda, stride_a, k1, k2, operand(ipiv, ipiv_off),
                                 stride_ipiv, incx, batch_size, deps);
}

// The const on ipiv covers only the buffer handle, whose element type stays long, whereas the USM
// form takes a pointer to const long.
sycl::event laswp_batch_sycl(sycl::queue& queue, long n, sycl::buffer<float, 1>& a, long lda, long stride_a, long k1,
                             long k2, const sycl::buffer<long, 1>& ipiv, long stride_ipiv, long incx, long batch_size,
                             sycl::buffer<long, 1>& info, const std::vector<sycl::event>& deps, long a_off,
                             long ipiv_off, long info_off) {
  // Each buffer keeps its own offset, so a_off must stay with a and ipiv_off with ipiv; both are
  // plain long values and a mix-up would compile.
  return ref::laswp_batch<float>(queue, n, operand(a, a_off), lda, lda, stride_a, k1, k2, operand(ipiv, ipiv_off),
                                 stride_ipiv, incx, batch_size, deps);
}

sycl::event laswp_batch_sycl(sycl::queue& queue, long n, double* a, long lda, long stride_a, long k1, long k2,
                             const long* ipiv, long stride_ipiv, long incx, long batch_size, long* info,
                             const std::vector<sycl::event>& deps, long a_off, long ipiv_off, long info_off) {
  // stride_ipiv steps through the pivots independently of stride_a. With stride_ipiv = 4, the
  // pivots of matrix 2, counted from 0, start 8 entries past the operand's start, while its
  // elements start 2 * stride_a past theirs.
  return ref::laswp_batch<double>(queue, n, operand(a, a_off), lda, lda, stride_a, k1, k2, operand(ipiv, ipiv_off),
                                  stride_ipiv, incx, batch_size, deps);
}

sycl::event laswp_batch_sycl(sycl::queue& queue, long n, sycl::buffer<double, 1>& a, long lda, long stride_a, long k1,
                             long k2, const sycl::buffer<long, 1>& ipiv, long stride_ipiv, long incx, long batch_size,
                             sycl::buffer<long, 1>& info, const std::vector<sycl::event>& deps, long a_off,
                             long ipiv_off, long info_off) {
  return ref::laswp_batch<double>(queue, n, operand(a, a_off), lda, lda, stride_a, k1, k2, operand(ipiv, ipiv_off),
                                  stride_ipiv, incx, batch_size, deps);
}

sycl::event laswp_batch_sycl(sycl::queue& queue, long n, std::complex<float>* a, long lda, long stride_a, long k1,
                             long k2, const long* ipiv, long stride_ipiv, long incx, long batch_size, long* info,
                             const std::vector<sycl::event>& deps, long a_off, long ipiv_off, long info_off) {
  // Interchanges are applied one after another, so ipiv is not a permutation vector. By the laswp
  // convention, k1 = 1, k2 = 3, incx = 1 and pivots {2, 3, 3} take rows (a, b, c) to (b, a, c),
  // then to (b, c, a), and the last step swaps row 3 with itself.
  return ref::laswp_batch<std::complex<float>>(queue, n, operand(a, a_off), lda, lda, stride_a, k1, k2,
                                               operand(ipiv, ipiv_off), stride_ipiv, incx, batch_size, deps);
}

sycl::event laswp_batch_sycl(sycl::queue& queue, long n, sycl::buffer<std::complex<float>, 1>& a, long lda,
                             long stride_a, long k1, long k2, const sycl::buffer<long, 1>& ipiv, long stride_ipiv,
                             long incx, long batch_size, sycl::buffer<long, 1>& info,
                             const std::vector<sycl::event>& deps, long a_off, long ipiv_off, long info_off) {
  // A negative incx walks the pivots backwards, which undoes a forward pass: with incx = -1 the
  // same pivots {2, 3, 3} take (b, c, a) back through (b, a, c) to (a, b, c). The sign must
  // therefore reach the kernel unchanged.
  return ref::laswp_batch<std::complex<float>>(queue, n, operand(a, a_off), lda, lda, stride_a, k1, k2,
                                               operand(ipiv, ipiv_off), stride_ipiv, incx, batch_size, deps);
}

// Pivots are long whatever the element type. Both a and ipiv are USM here, so whatever writes
// either of them, such as a factorization still running, has to appear in deps.
sycl::event laswp_batch_sycl(sycl::queue& queue, long n, std::complex<double>* a, long lda, long stride_a, long k1,
                             long k2, const long* ipiv, long stride_ipiv, long incx, long batch_size, long* info,
                             const std::vector<sycl::event>& deps, long a_off, long ipiv_off, long info_off) {
  return ref::laswp_batch<std::complex<double>>(queue, n, operand(a, a_off), lda, lda, stride_a, k1, k2,
                                                operand(ipiv, ipiv_off), stride_ipiv, incx, batch_size, deps);
}

sycl::event laswp_batch_sycl(sycl::queue& queue, long n, sycl::buffer<std::complex<double>, 1>& a, long lda,
                             long stride_a, long k1, long k2, const sycl::buffer<long, 1>& ipiv, long stride_ipiv,
                             long incx, long batch_size, sycl::buffer<long, 1>& info,
                             const std::vector<sycl::event>& deps, long a_off, long ipiv_off, long info_off) {
  // The ref:: qualifier names the reference kernel directly. k1 and k2 are passed through without
  // any shift, so they keep the 1-based, inclusive LAPACK meaning.
  return ref::laswp_batch<std::complex<double>>(queue, n, operand(a, a_off), lda, lda, stride_a, k1, k2,
                                                operand(ipiv, ipiv_off), stride_ipiv, incx, batch_size, deps);
}

// The macro is not defined in this file, so it has to arrive through the include above, unlike the
// grouped variant, which defines its own just before use.
QORV_INSTANTIATE(QORV_LASWP_BATCH_STRIDED)

}  // namespace tavrin::qorv::lapack::internal
