// Public orgbr (real types) and ungbr (complex types) on USM and buffers, with their scratchpad
// queries: views of the caller's operands handed to the one body of ucf/host_only/matrix_vector.hpp.
#include <tavrin/qorv/lapack/orgbr.hpp>

#include "../matrix_vector.hpp"

namespace tavrin::qorv::lapack {

namespace {
namespace ho = ucf::host_only;
}  // namespace

// Every layer of the routine, for each element type it serves.
#define QORV_UNGBR_LAYERS(T, R, p) QORV_HOST_ONLY_LAYERS(ho::ungbr<T>)
// One descriptor template serves both public names: the real instances stand behind orgbr and the
// complex ones behind ungbr, so this single list of four types covers the whole source. A change
// to ho::ungbr therefore changes the real routines as well.
QORV_INSTANTIATE(QORV_UNGBR_LAYERS)
#undef QORV_UNGBR_LAYERS

sycl::event orgbr(sycl::queue& queue, generate vec, std::int64_t m, std::int64_t n, std::int64_t k, float* a,
                  std::int64_t lda, const float* tau, float* scratchpad, std::int64_t scratchpad_size,
                  const std::vector<sycl::event>& deps) {
  // The descriptor takes vec, m, n, k in this order. The last three share a type, so an exchange
  // compiles and shows up at best as a refused argument.
  return ho::usm_front(queue, ho::ungbr<float>{vec, m, n, k}, a, lda, tau, scratchpad, scratchpad_size, deps);
}
// The tau buffer cannot be marked const as the USM pointer is, although the routine only reads it.
void orgbr(sycl::queue& queue, generate vec, std::int64_t m, std::int64_t n, std::int64_t k, sycl::buffer<float>& a,
           std::int64_t lda, sycl::buffer<float>& tau, sycl::buffer<float>& scratchpad, std::int64_t scratchpad_size) {
  ho::buffer_front(queue, ho::ungbr<float>{vec, m, n, k}, a, lda, tau, scratchpad, scratchpad_size);
}
template <>
std::int64_t orgbr_scratchpad_size<float, nullptr>(sycl::queue& queue, generate vec, std::int64_t m, std::int64_t n,
                                                   std::int64_t k, std::int64_t lda) {
  // k is part of the query because it bounds the number of reflectors, while tau itself is not
  // needed to size the workspace.
  return ho::scratchpad_size(queue, ho::ungbr<float>{vec, m, n, k}, lda, param_check::query);
}

// k is the other extent of the matrix that was reduced to bidiagonal form. After reducing a 4 x 6
// matrix, Q is asked for with m = n = 4 and k = 6, and the transposed P with n = 6, k = 4 and m
// from 4 to 6. tau holds min(m, k) factors for Q and min(n, k) for P, 4 in both cases.
sycl::event orgbr(sycl::queue& queue, generate vec, std::int64_t m, std::int64_t n, std::int64_t k, double* a,
                  std::int64_t lda, const double* tau, double* scratchpad, std::int64_t scratchpad_size,
                  const std::vector<sycl::event>& deps) {
  return ho::usm_front(queue, ho::ungbr<double>{vec, m, n, k}, a, lda, tau, scratchpad, scratchpad_size, deps);
}
void orgbr(sycl::queue& queue, generate vec, std::int64_t m, std::int64_t n, std::int64_t k, sycl::buffer<double>& a,
           std::int64_t lda, sycl::buffer<double>& tau, sycl::buffer<double>& scratchpad,
           std::int64_t scratchpad_size) {
  ho::buffer_front(queue, ho::ungbr<double>{vec, m, n, k}, a, lda, tau, scratchpad, scratchpad_size);
}
template <>
std::int64_t orgbr_scratchpad_size<double, nullptr>(sycl::queue& queue, generate vec, std::int64_t m, std::int64_t n,
                                                    std::int64_t k, std::int64_t lda) {
  return ho::scratchpad_size(queue, ho::ungbr<double>{vec, m, n, k}, lda, param_check::query);
}

// tau is const because it comes from the earlier reduction; a is read and written, holding the
// reflectors on entry and the generated matrix on return.
sycl::event ungbr(sycl::queue& queue, generate vec, std::int64_t m, std::int64_t n, std::int64_t k,
                  std::complex<float>* a, std::int64_t lda, const std::complex<float>* tau,
                  std::complex<float>* scratchpad, std::int64_t scratchpad_size, const std::vector<sycl::event>& deps) {
  return ho::usm_front(queue, ho::ungbr<std::complex<float>>{vec, m, n, k}, a, lda, tau, scratchpad, scratchpad_size,
                       deps);
}
void ungbr(sycl::queue& queue, generate vec, std::int64_t m, std::int64_t n, std::int64_t k,
           sycl::buffer<std::complex<float>>& a, std::int64_t lda, sycl::buffer<std::complex<float>>& tau,
           sycl::buffer<std::complex<float>>& scratchpad, std::int64_t scratchpad_size) {
  // vec decides which reflectors a must hold: the column ones for Q, the row ones for P. With P
  // the result is the conjugate transpose of P for complex types.
  ho::buffer_front(queue, ho::ungbr<std::complex<float>>{vec, m, n, k}, a, lda, tau, scratchpad, scratchpad_size);
}
template <>
std::int64_t ungbr_scratchpad_size<std::complex<float>, nullptr>(sycl::queue& queue, generate vec, std::int64_t m,
                                                                 std::int64_t n, std::int64_t k, std::int64_t lda) {
  return ho::scratchpad_size(queue, ho::ungbr<std::complex<float>>{vec, m, n, k}, lda, param_check::query);
}

sycl::event ungbr(sycl::queue& queue, generate vec, std::int64_t m, std::int64_t n, std::int64_t k,
                  std::complex<double>* a, std::int64_t lda, const std::complex<double>* tau,
                  std::complex<double>* scratchpad, std::int64_t scratchpad_size,
                  const std::vector<sycl::event>& deps) {
  // deps has to include the event of the reduction that fills a and tau if it may still be
  // running; raw pointers give the runtime nothing to derive that order from.
  return ho::usm_front(queue, ho::ungbr<std::complex<double>>{vec, m, n, k}, a, lda, tau, scratchpad, scratchpad_size,
                       deps);
}
void ungbr(sycl::queue& queue, generate vec, std::int64_t m, std::int64_t n, std::int64_t k,
           sycl::buffer<std::complex<double>>& a, std::int64_t lda, sycl::buffer<std::complex<double>>& tau,
           sycl::buffer<std::complex<double>>& scratchpad, std::int64_t scratchpad_size) {
  ho::buffer_front(queue, ho::ungbr<std::complex<double>>{vec, m, n, k}, a, lda, tau, scratchpad, scratchpad_size);
}
template <>
std::int64_t ungbr_scratchpad_size<std::complex<double>, nullptr>(sycl::queue& queue, generate vec, std::int64_t m,
                                                                  std::int64_t n, std::int64_t k, std::int64_t lda) {
  // Both values of vec go through this one query, so a scratchpad meant for Q and P in turn needs
  // the larger of the two answers.
  return ho::scratchpad_size(queue, ho::ungbr<std::complex<double>>{vec, m, n, k}, lda, param_check::query);
}

}  // namespace tavrin::qorv::lapack
