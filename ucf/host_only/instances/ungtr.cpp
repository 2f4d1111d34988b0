// Public orgtr (real types) and ungtr (complex types) on USM and buffers, with their scratchpad
// queries: views of the caller's operands handed to the one body of ucf/host_only/matrix_vector.hpp.
#include <tavrin/qorv/lapack/orgtr.hpp>

#include "../matrix_vector.hpp"

namespace tavrin::qorv::lapack {

namespace {
namespace ho = ucf::host_only;
}  // namespace

// Every layer of the routine, for each element type it serves.
#define QORV_UNGTR_LAYERS(T, R, p) QORV_HOST_ONLY_LAYERS(ho::ungtr<T>)
// The real instances of ho::ungtr are the bodies of orgtr and the complex ones those of ungtr, so
// one list of four types is enough. The public names differ only because LAPACK calls the result
// orthogonal for real types and unitary for complex ones.
QORV_INSTANTIATE(QORV_UNGTR_LAYERS)
#undef QORV_UNGTR_LAYERS

sycl::event orgtr(sycl::queue& queue, uplo upper_lower, std::int64_t n, float* a, std::int64_t lda, const float* tau,
                  float* scratchpad, std::int64_t scratchpad_size, const std::vector<sycl::event>& deps) {
  // upper_lower must be the value given to the tridiagonal reduction, because it tells where in a
  // the reflectors are stored. The other value names the wrong triangle and gives a wrong matrix
  // without an error.
  return ho::usm_front(queue, ho::ungtr<float>{upper_lower, n}, a, lda, tau, scratchpad, scratchpad_size, deps);
}
void orgtr(sycl::queue& queue, uplo upper_lower, std::int64_t n, sycl::buffer<float>& a, std::int64_t lda,
           sycl::buffer<float>& tau, sycl::buffer<float>& scratchpad, std::int64_t scratchpad_size) {
  // A reduction that wrote a and tau through accessors to these same buffers is finished before
  // they are read here, without the caller passing an event.
  ho::buffer_front(queue, ho::ungtr<float>{upper_lower, n}, a, lda, tau, scratchpad, scratchpad_size);
}
template <>
std::int64_t orgtr_scratchpad_size<float, nullptr>(sycl::queue& queue, uplo upper_lower, std::int64_t n,
                                                   std::int64_t lda) {
  // The answer is never below 1, even for n = 0, so a caller that allocates exactly this many
  // elements always has a real scratchpad to pass.
  return ho::scratchpad_size(queue, ho::ungtr<float>{upper_lower, n}, lda, param_check::query);
}

// Q is a product of n - 1 reflectors, so tau holds n - 1 factors: 4 for n = 5. For n = 0 that
// count would be -1, which vector_operand raises to 0.
sycl::event orgtr(sycl::queue& queue, uplo upper_lower, std::int64_t n, double* a, std::int64_t lda, const double* tau,
                  double* scratchpad, std::int64_t scratchpad_size, const std::vector<sycl::event>& deps) {
  return ho::usm_front(queue, ho::ungtr<double>{upper_lower, n}, a, lda, tau, scratchpad, scratchpad_size, deps);
}
void orgtr(sycl::queue& queue, uplo upper_lower, std::int64_t n, sycl::buffer<double>& a, std::int64_t lda,
           sycl::buffer<double>& tau, sycl::buffer<double>& scratchpad, std::int64_t scratchpad_size) {
  ho::buffer_front(queue, ho::ungtr<double>{upper_lower, n}, a, lda, tau, scratchpad, scratchpad_size);
}
template <>
std::int64_t orgtr_scratchpad_size<double, nullptr>(sycl::queue& queue, uplo upper_lower, std::int64_t n,
                                                    std::int64_t lda) {
  return ho::scratchpad_size(queue, ho::ungtr<double>{upper_lower, n}, lda, param_check::query);
}

// a is overwritten: the reflectors go in and the full n x n unitary matrix comes out, so a caller
// that still needs the reflectors must copy them first.
sycl::event ungtr(sycl::queue& queue, uplo upper_lower, std::int64_t n, std::complex<float>* a, std::int64_t lda,
                  const std::complex<float>* tau, std::complex<float>* scratchpad, std::int64_t scratchpad_size,
                  const std::vector<sycl::event>& deps) {
  return ho::usm_front(queue, ho::ungtr<std::complex<float>>{upper_lower, n}, a, lda, tau, scratchpad, scratchpad_size,
                       deps);
}
void ungtr(sycl::queue& queue, uplo upper_lower, std::int64_t n, sycl::buffer<std::complex<float>>& a, std::int64_t lda,
           sycl::buffer<std::complex<float>>& tau, sycl::buffer<std::complex<float>>& scratchpad,
           std::int64_t scratchpad_size) {
  // All three buffers share the complex element type here, unlike in the factorizations with
  // pivots, where one buffer holds integers.
  ho::buffer_front(queue, ho::ungtr<std::complex<float>>{upper_lower, n}, a, lda, tau, scratchpad, scratchpad_size);
}
template <>
std::int64_t ungtr_scratchpad_size<std::complex<float>, nullptr>(sycl::queue& queue, uplo upper_lower, std::int64_t n,
                                                                 std::int64_t lda) {
  return ho::scratchpad_size(queue, ho::ungtr<std::complex<float>>{upper_lower, n}, lda, param_check::query);
}

sycl::event ungtr(sycl::queue& queue, uplo upper_lower, std::int64_t n, std::complex<double>* a, std::int64_t lda,
                  const std::complex<double>* tau, std::complex<double>* scratchpad, std::int64_t scratchpad_size,
                  const std::vector<sycl::event>& deps) {
  // In the asynchronous branch an error thrown by the body goes to the queue's asynchronous
  // handler, not out of this call, so the returned event alone does not tell whether the matrix
  // was formed.
  return ho::usm_front(queue, ho::ungtr<std::complex<double>>{upper_lower, n}, a, lda, tau, scratchpad, scratchpad_size,
                       deps);
}
void ungtr(sycl::queue& queue, uplo upper_lower, std::int64_t n, sycl::buffer<std::complex<double>>& a,
           std::int64_t lda, sycl::buffer<std::complex<double>>& tau, sycl::buffer<std::complex<double>>& scratchpad,
           std::int64_t scratchpad_size) {
  ho::buffer_front(queue, ho::ungtr<std::complex<double>>{upper_lower, n}, a, lda, tau, scratchpad, scratchpad_size);
}
template <>
std::int64_t ungtr_scratchpad_size<std::complex<double>, nullptr>(sycl::queue& queue, uplo upper_lower, std::int64_t n,
                                                                  std::int64_t lda) {
  // The size counts elements of 16 bytes here, so an answer of 32 stands for 512 bytes.
  return ho::scratchpad_size(queue, ho::ungtr<std::complex<double>>{upper_lower, n}, lda, param_check::query);
}

}  // namespace tavrin::qorv::lapack
