// laset_batch_sycl over strided batches (USM and buffers) for the four element types, each overload
// written out, its body one call of the template.
#include "../laset_batch_strided.hpp"

namespace tavrin::qorv::lapack::internal {

// The pointer type of a decides the overload, so alpha = 0.0 with a float* still lands here and is
// converted to float. USM carries no dependency tracking of its own: earlier work on a has to be
// listed in deps, and the caller must wait on or chain the returned event before touching a.
sycl::event laset_batch_sycl(sycl::queue& queue, char uplo, long m, long n, float alpha, float beta, float* a, long lda,
                             long stride_a, long batch_size, long* info, const std::vector<sycl::event>& deps,
                             long a_off, long info_off) {
  // operand pairs the storage with its offset, which lets one template serve both pointers and
  // buffers. alpha and beta share a type, so swapping them would still compile; by the laset
  // convention alpha fills the off-diagonal entries and beta the diagonal.
  return lu::laset_batch<float>(queue, m, n, alpha, beta, operand(a, a_off), lda, stride_a, batch_size, deps);
}

// Both a and info must be buffers here; a call that mixes a buffer with a pointer matches no
// overload.
sycl::event laset_batch_sycl(sycl::queue& queue, char uplo, long m, long n, float alpha, float beta,
                             sycl::buffer<float, 1>& a, long lda, long stride_a, long batch_size,
                             sycl::buffer<long, 1>& info, const std::vector<sycl::event>& deps, long a_off,
                             long info_off) {
  // A buffer cannot be advanced like a pointer, so a_off has to travel with it into the template.
  // The runtime orders work on the buffer through its accessors, and deps adds the ordering it
  // cannot see, such as on USM memory.
  return lu::laset_batch<float>(queue, m, n, alpha, beta, operand(a, a_off), lda, stride_a, batch_size, deps);
}

sycl::event laset_batch_sycl(sycl::queue& queue, char uplo, long m, long n, double alpha, double beta, double* a,
                             long lda, long stride_a, long batch_size, long* info, const std::vector<sycl::event>& deps,
                             long a_off, long info_off) {
  return lu::laset_batch<double>(queue, m, n, alpha, beta, operand(a, a_off), lda, stride_a, batch_size, deps);
}

sycl::event laset_batch_sycl(sycl::queue& queue, char uplo, long m, long n, double alpha, double beta,
                             sycl::buffer<double, 1>& a, long lda, long stride_a, long batch_size,
                             sycl::buffer<long, 1>& info, const std::vector<sycl::event>& deps, long a_off,
                             long info_off) {
  return lu::laset_batch<double>(queue, m, n, alpha, beta, operand(a, a_off), lda, stride_a, batch_size, deps);
}

// Scalars are taken by value, so a real argument converts implicitly: alpha = 1.0 arrives as (1,
// 0).
sycl::event laset_batch_sycl(sycl::queue& queue, char uplo, long m, long n, std::complex<float> alpha,
                             std::complex<float> beta, std::complex<float>* a, long lda, long stride_a, long batch_size,
                             long* info, const std::vector<sycl::event>& deps, long a_off, long info_off) {
  // The element type is spelled out rather than deduced, so it has to match the type of a in the
  // signature above.
  return lu::laset_batch<std::complex<float>>(queue, m, n, alpha, beta, operand(a, a_off), lda, stride_a, batch_size, deps);
}

sycl::event laset_batch_sycl(sycl::queue& queue, char uplo, long m, long n, std::complex<float> alpha,
                             std::complex<float> beta, sycl::buffer<std::complex<float>, 1>& a, long lda, long stride_a,
                             long batch_size, sycl::buffer<long, 1>& info, const std::vector<sycl::event>& deps,
                             long a_off, long info_off) {
  return lu::laset_batch<std::complex<float>>(queue, m, n, alpha, beta, operand(a, a_off), lda, stride_a, batch_size, deps);
}

sycl::event laset_batch_sycl(sycl::queue& queue, char uplo, long m, long n, std::complex<double> alpha,
                             std::complex<double> beta, std::complex<double>* a, long lda, long stride_a,
                             long batch_size, long* info, const std::vector<sycl::event>& deps, long a_off,
                             long info_off) {
  // In the strided column-major layout, element (i, j) of matrix b, counted from 0, lies i + j *
  // lda + b * stride_a past the operand's start. With lda = 4 and stride_a = 12, element (1, 2) of
  // matrix 1 is at 1 + 8 + 12 = 21.
  return lu::laset_batch<std::complex<double>>(queue, m, n, alpha, beta, operand(a, a_off), lda, stride_a, batch_size,
                                           deps);
}

sycl::event laset_batch_sycl(sycl::queue& queue, char uplo, long m, long n, std::complex<double> alpha,
                             std::complex<double> beta, sycl::buffer<std::complex<double>, 1>& a, long lda,
                             long stride_a, long batch_size, sycl::buffer<long, 1>& info,
                             const std::vector<sycl::event>& deps, long a_off, long info_off) {
  return lu::laset_batch<std::complex<double>>(queue, m, n, alpha, beta, operand(a, a_off), lda, stride_a, batch_size,
                                           deps);
}

}  // namespace tavrin::qorv::lapack::internal
