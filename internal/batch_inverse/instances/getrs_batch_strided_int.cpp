// Strided batched LU solve, on USM and on buffers: the four element types.
// Each entry builds the call's plan; the buffer forms are ordered by the runtime, deps is not passed on.
#include "../getrs_batch.hpp"

namespace tavrin::qorv::lapack::internal {

// Solves with LU factors that are already in a and overwrites the right-hand sides in b with the
// solutions; a and ipiv are only read. Each entry turns memory and offset into operand handles,
// groups the pivots with their stride, and calls one template for both memory models. The models
// part at the dependencies: USM forms hand deps down, because nothing else orders work on raw
// pointers, while buffer forms give an empty list. trans is passed on as the caller wrote it.
sycl::event getrs_batch_sycl(sycl::queue& queue, char trans, long n, long nrhs, const float* a, long lda, long stride_a,
                             const long* ipiv, long stride_ipiv, float* b, long ldb, long stride_b, long batch_size,
                             long* info, const std::vector<sycl::event>& deps, long a_off, long ipiv_off, long b_off,
                             long info_off) {
  // The braces fill the pivot handle first and then its stride. The template argument names the
  // memory type, const long* here, so the pivots cannot be written through it.
  return batch_inverse::getrs_strided<float>(
      batch_inverse_plan(queue), queue, trans, n, nrhs, operand(a, a_off), lda, stride_a,
      batch_inverse::batch_pivots<const long*>{operand(ipiv, ipiv_off), stride_ipiv}, operand(b, b_off), ldb, stride_b,
      batch_size, operand(info, info_off), deps);
}

// An event in deps that concerns none of these buffers puts no order on the solve; a caller who
// needs that order has to wait for the event first.
sycl::event getrs_batch_sycl(sycl::queue& queue, char trans, long n, long nrhs, const sycl::buffer<float, 1>& a,
                             long lda, long stride_a, const sycl::buffer<long, 1>& ipiv, long stride_ipiv,
                             sycl::buffer<float, 1>& b, long ldb, long stride_b, long batch_size,
                             sycl::buffer<long, 1>& info, const std::vector<sycl::event>& deps, long a_off,
                             long ipiv_off, long b_off, long info_off) {
  // The pivot wrapper is given the plain buffer type, although ipiv arrives as a const reference.
  // The trailing {} becomes an empty event vector; putting deps there would change what the call
  // waits for.
  return batch_inverse::getrs_strided<float>(
      batch_inverse_plan(queue), queue, trans, n, nrhs, operand(a, a_off), lda, stride_a,
      batch_inverse::batch_pivots<sycl::buffer<long, 1>>{operand(ipiv, ipiv_off), stride_ipiv}, operand(b, b_off), ldb,
      stride_b, batch_size, operand(info, info_off), {});
}

sycl::event getrs_batch_sycl(sycl::queue& queue, char trans, long n, long nrhs, const double* a, long lda,
                             long stride_a, const long* ipiv, long stride_ipiv, double* b, long ldb, long stride_b,
                             long batch_size, long* info, const std::vector<sycl::event>& deps, long a_off,
                             long ipiv_off, long b_off, long info_off) {
  // b has nrhs columns per problem, so stride_b is independent of stride_a. With n = 3, nrhs = 2
  // and ldb = 4, one block spans 4 * 1 + 3 = 7 elements, and a stride_b of 8 keeps neighbouring
  // blocks apart.
  return batch_inverse::getrs_strided<double>(
      batch_inverse_plan(queue), queue, trans, n, nrhs, operand(a, a_off), lda, stride_a,
      batch_inverse::batch_pivots<const long*>{operand(ipiv, ipiv_off), stride_ipiv}, operand(b, b_off), ldb, stride_b,
      batch_size, operand(info, info_off), deps);
}

sycl::event getrs_batch_sycl(sycl::queue& queue, char trans, long n, long nrhs, const sycl::buffer<double, 1>& a,
                             long lda, long stride_a, const sycl::buffer<long, 1>& ipiv, long stride_ipiv,
                             sycl::buffer<double, 1>& b, long ldb, long stride_b, long batch_size,
                             sycl::buffer<long, 1>& info, const std::vector<sycl::event>& deps, long a_off,
                             long ipiv_off, long b_off, long info_off) {
  // The four offsets are paired with their memory by hand: b_off belongs to b and info_off to
  // info. As all are long, a wrong pairing compiles and reads or writes at the wrong element.
  return batch_inverse::getrs_strided<double>(
      batch_inverse_plan(queue), queue, trans, n, nrhs, operand(a, a_off), lda, stride_a,
      batch_inverse::batch_pivots<sycl::buffer<long, 1>>{operand(ipiv, ipiv_off), stride_ipiv}, operand(b, b_off), ldb,
      stride_b, batch_size, operand(info, info_off), {});
}

// For complex elements, a transposed and a conjugate transposed solve are different operations,
// whereas for float and double they give the same result.
sycl::event getrs_batch_sycl(sycl::queue& queue, char trans, long n, long nrhs, const std::complex<float>* a, long lda,
                             long stride_a, const long* ipiv, long stride_ipiv, std::complex<float>* b, long ldb,
                             long stride_b, long batch_size, long* info, const std::vector<sycl::event>& deps,
                             long a_off, long ipiv_off, long b_off, long info_off) {
  // deps is needed here: if the factorisation that fills a and ipiv is still running, its event in
  // this list is what makes the solve start after it.
  return batch_inverse::getrs_strided<std::complex<float>>(
      batch_inverse_plan(queue), queue, trans, n, nrhs, operand(a, a_off), lda, stride_a,
      batch_inverse::batch_pivots<const long*>{operand(ipiv, ipiv_off), stride_ipiv}, operand(b, b_off), ldb, stride_b,
      batch_size, operand(info, info_off), deps);
}

sycl::event getrs_batch_sycl(sycl::queue& queue, char trans, long n, long nrhs,
                             const sycl::buffer<std::complex<float>, 1>& a, long lda, long stride_a,
                             const sycl::buffer<long, 1>& ipiv, long stride_ipiv,
                             sycl::buffer<std::complex<float>, 1>& b, long ldb, long stride_b, long batch_size,
                             sycl::buffer<long, 1>& info, const std::vector<sycl::event>& deps, long a_off,
                             long ipiv_off, long b_off, long info_off) {
  // With buffers, the same order follows from the accesses: a factorisation submitted earlier that
  // writes a and ipiv is finished before the solve reads them.
  return batch_inverse::getrs_strided<std::complex<float>>(
      batch_inverse_plan(queue), queue, trans, n, nrhs, operand(a, a_off), lda, stride_a,
      batch_inverse::batch_pivots<sycl::buffer<long, 1>>{operand(ipiv, ipiv_off), stride_ipiv}, operand(b, b_off), ldb,
      stride_b, batch_size, operand(info, info_off), {});
}

sycl::event getrs_batch_sycl(sycl::queue& queue, char trans, long n, long nrhs, const std::complex<double>* a, long lda,
                             long stride_a, const long* ipiv, long stride_ipiv, std::complex<double>* b, long ldb,
                             long stride_b, long batch_size, long* info, const std::vector<sycl::event>& deps,
                             long a_off, long ipiv_off, long b_off, long info_off) {
  // The plan lives only until getrs_strided returns, which can be before the solve has finished on
  // the device.
  return batch_inverse::getrs_strided<std::complex<double>>(
      batch_inverse_plan(queue), queue, trans, n, nrhs, operand(a, a_off), lda, stride_a,
      batch_inverse::batch_pivots<const long*>{operand(ipiv, ipiv_off), stride_ipiv}, operand(b, b_off), ldb, stride_b,
      batch_size, operand(info, info_off), deps);
}

sycl::event getrs_batch_sycl(sycl::queue& queue, char trans, long n, long nrhs,
                             const sycl::buffer<std::complex<double>, 1>& a, long lda, long stride_a,
                             const sycl::buffer<long, 1>& ipiv, long stride_ipiv,
                             sycl::buffer<std::complex<double>, 1>& b, long ldb, long stride_b, long batch_size,
                             sycl::buffer<long, 1>& info, const std::vector<sycl::event>& deps, long a_off,
                             long ipiv_off, long b_off, long info_off) {
  // Each buffer entry has to keep the buffer type in batch_pivots and the empty list together;
  // copying the USM body would not fit the handle that operand makes from a buffer.
  return batch_inverse::getrs_strided<std::complex<double>>(
      batch_inverse_plan(queue), queue, trans, n, nrhs, operand(a, a_off), lda, stride_a,
      batch_inverse::batch_pivots<sycl::buffer<long, 1>>{operand(ipiv, ipiv_off), stride_ipiv}, operand(b, b_off), ldb,
      stride_b, batch_size, operand(info, info_off), {});
}

}  // namespace tavrin::qorv::lapack::internal
