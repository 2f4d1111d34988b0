// Strided batched inverse out of place, on USM and on buffers: the four element types.
// Each entry builds the call's plan and hands it down.
#include "../getri_batch.hpp"

namespace tavrin::qorv::lapack::internal {

// Joins each memory argument with its offset into one operand handle, builds a plan from the
// queue, and calls one template for both memory models. USM pointers and buffers thus differ only
// in the handle type, and each element type has one entry per model. The offsets come after deps,
// away from the memory they belong to, as four values of the same type: swapping two of them still
// compiles. The instantiations at the end expose the USM path to callers with a plan, without
// offsets.
sycl::event getri_oop_batch_sycl(sycl::queue& queue, long n, const float* a, long lda, long stride_a, const long* ipiv,
                                 long stride_ipiv, float* ainv, long ldainv, long stride_ainv, long batch_size,
                                 long* info, const std::vector<sycl::event>& deps, long a_off, long ipiv_off,
                                 long ainv_off, long info_off) {
  // Offsets count elements, and matrix k starts k strides after the offset. With a_off = 5,
  // stride_a = 12 and lda = 4, matrix 2 starts at element 5 + 2 * 12 = 29, and its entry in row 1,
  // column 2 (from zero) is element 29 + 1 + 2 * 4 = 38.
  return batch_inverse::getri_oop_strided<float>(batch_inverse_plan(queue), queue, n, operand(a, a_off), lda, stride_a,
                                                 operand(ipiv, ipiv_off), stride_ipiv, operand(ainv, ainv_off), ldainv,
                                                 stride_ainv, batch_size, operand(info, info_off), deps);
}

// The inputs a and ipiv are const references, the outputs ainv and info are not. A sycl::buffer is
// a handle with reference semantics, so its copies refer to the same data.
sycl::event getri_oop_batch_sycl(sycl::queue& queue, long n, const sycl::buffer<float, 1>& a, long lda, long stride_a,
                                 const sycl::buffer<long, 1>& ipiv, long stride_ipiv, sycl::buffer<float, 1>& ainv,
                                 long ldainv, long stride_ainv, long batch_size, sycl::buffer<long, 1>& info,
                                 const std::vector<sycl::event>& deps, long a_off, long ipiv_off, long ainv_off,
                                 long info_off) {
  // deps is passed on in the buffer form too, just as in the USM form. The buffer overloads of the
  // strided solve differ here: they pass an empty list.
  return batch_inverse::getri_oop_strided<float>(batch_inverse_plan(queue), queue, n, operand(a, a_off), lda, stride_a,
                                                 operand(ipiv, ipiv_off), stride_ipiv, operand(ainv, ainv_off), ldainv,
                                                 stride_ainv, batch_size, operand(info, info_off), deps);
}

sycl::event getri_oop_batch_sycl(sycl::queue& queue, long n, const double* a, long lda, long stride_a, const long* ipiv,
                                 long stride_ipiv, double* ainv, long ldainv, long stride_ainv, long batch_size,
                                 long* info, const std::vector<sycl::event>& deps, long a_off, long ipiv_off,
                                 long ainv_off, long info_off) {
  // The strided plan is made from the queue alone. The order, strides and batch size reach the
  // inverse only as call arguments, so they have no influence on how this plan is built.
  return batch_inverse::getri_oop_strided<double>(batch_inverse_plan(queue), queue, n, operand(a, a_off), lda, stride_a,
                                                  operand(ipiv, ipiv_off), stride_ipiv, operand(ainv, ainv_off), ldainv,
                                                  stride_ainv, batch_size, operand(info, info_off), deps);
}

sycl::event getri_oop_batch_sycl(sycl::queue& queue, long n, const sycl::buffer<double, 1>& a, long lda, long stride_a,
                                 const sycl::buffer<long, 1>& ipiv, long stride_ipiv, sycl::buffer<double, 1>& ainv,
                                 long ldainv, long stride_ainv, long batch_size, sycl::buffer<long, 1>& info,
                                 const std::vector<sycl::event>& deps, long a_off, long ipiv_off, long ainv_off,
                                 long info_off) {
  // Pivots have a stride and an offset of their own, independent of the matrix ones. With ipiv_off
  // = 2, stride_ipiv = 3 and n = 3, the pivots of matrix 2 are elements 8 to 10.
  return batch_inverse::getri_oop_strided<double>(batch_inverse_plan(queue), queue, n, operand(a, a_off), lda, stride_a,
                                                  operand(ipiv, ipiv_off), stride_ipiv, operand(ainv, ainv_off), ldainv,
                                                  stride_ainv, batch_size, operand(info, info_off), deps);
}

// For complex types the offsets, strides and leading dimensions count whole complex numbers, not
// their real and imaginary parts.
sycl::event getri_oop_batch_sycl(sycl::queue& queue, long n, const std::complex<float>* a, long lda, long stride_a,
                                 const long* ipiv, long stride_ipiv, std::complex<float>* ainv, long ldainv,
                                 long stride_ainv, long batch_size, long* info, const std::vector<sycl::event>& deps,
                                 long a_off, long ipiv_off, long ainv_off, long info_off) {
  // The plan is a temporary here as well and ends with this statement, so kernels still running
  // when the event is returned must not refer to it.
  return batch_inverse::getri_oop_strided<std::complex<float>>(
      batch_inverse_plan(queue), queue, n, operand(a, a_off), lda, stride_a, operand(ipiv, ipiv_off), stride_ipiv,
      operand(ainv, ainv_off), ldainv, stride_ainv, batch_size, operand(info, info_off), deps);
}

sycl::event getri_oop_batch_sycl(sycl::queue& queue, long n, const sycl::buffer<std::complex<float>, 1>& a, long lda,
                                 long stride_a, const sycl::buffer<long, 1>& ipiv, long stride_ipiv,
                                 sycl::buffer<std::complex<float>, 1>& ainv, long ldainv, long stride_ainv,
                                 long batch_size, sycl::buffer<long, 1>& info, const std::vector<sycl::event>& deps,
                                 long a_off, long ipiv_off, long ainv_off, long info_off) {
  // lda and ldainv are separate, so the factors and the inverses may be laid out differently: with
  // n = 3, a may use lda = 8 while ainv is packed at ldainv = 3 and stride_ainv = 9.
  return batch_inverse::getri_oop_strided<std::complex<float>>(
      batch_inverse_plan(queue), queue, n, operand(a, a_off), lda, stride_a, operand(ipiv, ipiv_off), stride_ipiv,
      operand(ainv, ainv_off), ldainv, stride_ainv, batch_size, operand(info, info_off), deps);
}

sycl::event getri_oop_batch_sycl(sycl::queue& queue, long n, const std::complex<double>* a, long lda, long stride_a,
                                 const long* ipiv, long stride_ipiv, std::complex<double>* ainv, long ldainv,
                                 long stride_ainv, long batch_size, long* info, const std::vector<sycl::event>& deps,
                                 long a_off, long ipiv_off, long ainv_off, long info_off) {
  // info gets an offset but no stride, since each matrix has one status: with info_off = 4 and
  // batch_size = 3, the statuses are elements 4 to 6.
  return batch_inverse::getri_oop_strided<std::complex<double>>(
      batch_inverse_plan(queue), queue, n, operand(a, a_off), lda, stride_a, operand(ipiv, ipiv_off), stride_ipiv,
      operand(ainv, ainv_off), ldainv, stride_ainv, batch_size, operand(info, info_off), deps);
}

sycl::event getri_oop_batch_sycl(sycl::queue& queue, long n, const sycl::buffer<std::complex<double>, 1>& a, long lda,
                                 long stride_a, const sycl::buffer<long, 1>& ipiv, long stride_ipiv,
                                 sycl::buffer<std::complex<double>, 1>& ainv, long ldainv, long stride_ainv,
                                 long batch_size, sycl::buffer<long, 1>& info, const std::vector<sycl::event>& deps,
                                 long a_off, long ipiv_off, long ainv_off, long info_off) {
  // The offsets go in unscaled, as they are element counts already. A byte offset would first have
  // to be divided by the element size: byte 64 is element 4 for std::complex<double>, which takes
  // 16 bytes.
  return batch_inverse::getri_oop_strided<std::complex<double>>(
      batch_inverse_plan(queue), queue, n, operand(a, a_off), lda, stride_a, operand(ipiv, ipiv_off), stride_ipiv,
      operand(ainv, ainv_off), ldainv, stride_ainv, batch_size, operand(info, info_off), deps);
}

// The plan-taking form of the OpenMP entries.
template sycl::event batch_inverse::getri_oop_strided_usm<float>(
    const batch_inverse_plan& plan, sycl::queue& queue, long n, const float* a, long lda, long stride_a,
    const long* ipiv, long stride_ipiv, float* ainv, long ldainv, long stride_ainv, long batch_size, long* info,
    const std::vector<sycl::event>& deps);
// This form takes bare pointers and no offsets, so a caller with an offset has to advance each
// pointer before the call.
template sycl::event batch_inverse::getri_oop_strided_usm<double>(
    const batch_inverse_plan& plan, sycl::queue& queue, long n, const double* a, long lda, long stride_a,
    const long* ipiv, long stride_ipiv, double* ainv, long ldainv, long stride_ainv, long batch_size, long* info,
    const std::vector<sycl::event>& deps);
template sycl::event batch_inverse::getri_oop_strided_usm<std::complex<float>>(
    const batch_inverse_plan& plan, sycl::queue& queue, long n, const std::complex<float>* a, long lda, long stride_a,
    const long* ipiv, long stride_ipiv, std::complex<float>* ainv, long ldainv, long stride_ainv, long batch_size, long* info,
    const std::vector<sycl::event>& deps);
// Only USM instances are emitted explicitly; the buffer forms are instantiated through the entries
// above. The pointer types must stay in step with the template in the header, or the instantiation
// no longer compiles.
template sycl::event batch_inverse::getri_oop_strided_usm<std::complex<double>>(
    const batch_inverse_plan& plan, sycl::queue& queue, long n, const std::complex<double>* a, long lda, long stride_a,
    const long* ipiv, long stride_ipiv, std::complex<double>* ainv, long ldainv, long stride_ainv, long batch_size, long* info,
    const std::vector<sycl::event>& deps);

}  // namespace tavrin::qorv::lapack::internal
