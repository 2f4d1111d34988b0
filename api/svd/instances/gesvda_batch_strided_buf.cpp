// The public strided gesvda_batch, buffer form, for the four types.
#include "../gesvda_batch.hpp"

namespace tavrin::qorv::lapack {

// Offers the batched, strided singular value decomposition on SYCL buffers, with four overloads
// that pass their arguments straight to one internal::svd_front template. One buffer holds the
// matrices of the whole batch, and a stride gives the distance between the starts of neighbouring
// problems: with stride_a = 20 the third matrix starts at element 40 of a. iparm and irank are
// 64-bit integer buffers whatever the matrix type, so they play no part in choosing the overload.
// Nothing is returned, and SYCL tracks dependencies through the buffers.
void gesvda_batch(sycl::queue& queue, sycl::buffer<std::int64_t, 1>& iparm, sycl::buffer<std::int64_t, 1>& irank,
                  std::int64_t m, std::int64_t n, sycl::buffer<float, 1>& a, std::int64_t lda, std::int64_t stride_a,
                  sycl::buffer<float, 1>& s, std::int64_t stride_s, sycl::buffer<float, 1>& u, std::int64_t ldu,
                  std::int64_t stride_u, sycl::buffer<float, 1>& vt, std::int64_t ldvt, std::int64_t stride_vt,
                  float tolerance, sycl::buffer<float, 1>& residual, std::int64_t batch_size,
                  sycl::buffer<float, 1>& scratchpad, std::int64_t scratchpad_size) {
  internal::svd_front::gesvda_batch<float>(queue, iparm, irank, m, n, a, lda, stride_a, s, stride_s, u, ldu, stride_u,
                                           vt, ldvt, stride_vt, tolerance, residual, batch_size, scratchpad,
                                           scratchpad_size);
}

// a, u and vt each come with a leading dimension and a stride, but s has a stride only, because
// the singular values of one problem form a vector. These neighbouring arguments are all
// std::int64_t, so a leading dimension exchanged with a stride would still compile.
void gesvda_batch(sycl::queue& queue, sycl::buffer<std::int64_t, 1>& iparm, sycl::buffer<std::int64_t, 1>& irank,
                  std::int64_t m, std::int64_t n, sycl::buffer<double, 1>& a, std::int64_t lda, std::int64_t stride_a,
                  sycl::buffer<double, 1>& s, std::int64_t stride_s, sycl::buffer<double, 1>& u, std::int64_t ldu,
                  std::int64_t stride_u, sycl::buffer<double, 1>& vt, std::int64_t ldvt, std::int64_t stride_vt,
                  double tolerance, sycl::buffer<double, 1>& residual, std::int64_t batch_size,
                  sycl::buffer<double, 1>& scratchpad, std::int64_t scratchpad_size) {
  internal::svd_front::gesvda_batch<double>(queue, iparm, irank, m, n, a, lda, stride_a, s, stride_s, u, ldu, stride_u,
                                            vt, ldvt, stride_vt, tolerance, residual, batch_size, scratchpad,
                                            scratchpad_size);
}

// tolerance and residual take the real type that belongs to the matrix type, here float. A caller
// may write the tolerance as 1e-3, a double literal: the buffers have already ruled out the other
// overloads, so the value simply converts to float.
void gesvda_batch(sycl::queue& queue, sycl::buffer<std::int64_t, 1>& iparm, sycl::buffer<std::int64_t, 1>& irank,
                  std::int64_t m, std::int64_t n, sycl::buffer<std::complex<float>, 1>& a, std::int64_t lda,
                  std::int64_t stride_a, sycl::buffer<float, 1>& s, std::int64_t stride_s,
                  sycl::buffer<std::complex<float>, 1>& u, std::int64_t ldu, std::int64_t stride_u,
                  sycl::buffer<std::complex<float>, 1>& vt, std::int64_t ldvt, std::int64_t stride_vt, float tolerance,
                  sycl::buffer<float, 1>& residual, std::int64_t batch_size,
                  sycl::buffer<std::complex<float>, 1>& scratchpad, std::int64_t scratchpad_size) {
  internal::svd_front::gesvda_batch<std::complex<float>>(queue, iparm, irank, m, n, a, lda, stride_a, s, stride_s, u,
                                                         ldu, stride_u, vt, ldvt, stride_vt, tolerance, residual,
                                                         batch_size, scratchpad, scratchpad_size);
}

// s and residual are double buffers while a, u, vt and scratchpad are complex. A buffer of
// std::complex<double> passed for s or residual does not bind and is rejected at compile time.
void gesvda_batch(sycl::queue& queue, sycl::buffer<std::int64_t, 1>& iparm, sycl::buffer<std::int64_t, 1>& irank,
                  std::int64_t m, std::int64_t n, sycl::buffer<std::complex<double>, 1>& a, std::int64_t lda,
                  std::int64_t stride_a, sycl::buffer<double, 1>& s, std::int64_t stride_s,
                  sycl::buffer<std::complex<double>, 1>& u, std::int64_t ldu, std::int64_t stride_u,
                  sycl::buffer<std::complex<double>, 1>& vt, std::int64_t ldvt, std::int64_t stride_vt,
                  double tolerance, sycl::buffer<double, 1>& residual, std::int64_t batch_size,
                  sycl::buffer<std::complex<double>, 1>& scratchpad, std::int64_t scratchpad_size) {
  internal::svd_front::gesvda_batch<std::complex<double>>(queue, iparm, irank, m, n, a, lda, stride_a, s, stride_s, u,
                                                          ldu, stride_u, vt, ldvt, stride_vt, tolerance, residual,
                                                          batch_size, scratchpad, scratchpad_size);
}

}  // namespace tavrin::qorv::lapack
