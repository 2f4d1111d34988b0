// Public gerqf for the four element types on USM and buffers, with its scratchpad query: views of
// the caller's operands handed to the one body of ucf/host_only/matrix_vector.hpp.
#include <tavrin/qorv/lapack/gerqf.hpp>

#include "../matrix_vector.hpp"

namespace tavrin::qorv::lapack {

namespace {
namespace ho = ucf::host_only;
}  // namespace

// Every layer of the routine, for each element type it serves.
#define QORV_GERQF_LAYERS(T, R, p) QORV_HOST_ONLY_LAYERS(ho::gerqf<T>)
// The macro is passed by name, so it has to stay defined until this expansion is done; the #undef
// below then keeps it out of the rest of the source. Only T of its three parameters is used. The
// overloads that follow repeat one pattern per element type: a ho::gerqf descriptor built from m
// and n goes to the USM front, the buffer front or the size query.
QORV_INSTANTIATE(QORV_GERQF_LAYERS)
#undef QORV_GERQF_LAYERS

sycl::event gerqf(sycl::queue& queue, std::int64_t m, std::int64_t n, float* a, std::int64_t lda, float* tau,
                  float* scratchpad, std::int64_t scratchpad_size, const std::vector<sycl::event>& deps) {
  // The braces fill the descriptor by position. Both extents are std::int64_t, so {n, m} would
  // still compile and would exchange rows and columns.
  return ho::usm_front(queue, ho::gerqf<float>{m, n}, a, lda, tau, scratchpad, scratchpad_size, deps);
}
// There is no dependency list and no event here: accessors order the work against other users of
// the buffers, and both buffer branches of run_on_host finish the computation before returning.
void gerqf(sycl::queue& queue, std::int64_t m, std::int64_t n, sycl::buffer<float>& a, std::int64_t lda,
           sycl::buffer<float>& tau, sycl::buffer<float>& scratchpad, std::int64_t scratchpad_size) {
  ho::buffer_front(queue, ho::gerqf<float>{m, n}, a, lda, tau, scratchpad, scratchpad_size);
}
// T appears in no parameter, so it cannot be deduced: the caller has to name the element type.
template <>
std::int64_t gerqf_scratchpad_size<float, nullptr>(sycl::queue& queue, std::int64_t m, std::int64_t n,
                                                   std::int64_t lda) {
  return ho::scratchpad_size(queue, ho::gerqf<float>{m, n}, lda, param_check::query);
}

// tau is not const because the factorization writes it: min(m, n) scalar factors, so 3 of them for
// a 3 x 5 matrix.
sycl::event gerqf(sycl::queue& queue, std::int64_t m, std::int64_t n, double* a, std::int64_t lda, double* tau,
                  double* scratchpad, std::int64_t scratchpad_size, const std::vector<sycl::event>& deps) {
  return ho::usm_front(queue, ho::gerqf<double>{m, n}, a, lda, tau, scratchpad, scratchpad_size, deps);
}
void gerqf(sycl::queue& queue, std::int64_t m, std::int64_t n, sycl::buffer<double>& a, std::int64_t lda,
           sycl::buffer<double>& tau, sycl::buffer<double>& scratchpad, std::int64_t scratchpad_size) {
  ho::buffer_front(queue, ho::gerqf<double>{m, n}, a, lda, tau, scratchpad, scratchpad_size);
}
template <>
std::int64_t gerqf_scratchpad_size<double, nullptr>(sycl::queue& queue, std::int64_t m, std::int64_t n,
                                                    std::int64_t lda) {
  // The query sees the shape and lda but no operand, so it can run before the matrix or the
  // scratchpad is allocated.
  return ho::scratchpad_size(queue, ho::gerqf<double>{m, n}, lda, param_check::query);
}

sycl::event gerqf(sycl::queue& queue, std::int64_t m, std::int64_t n, std::complex<float>* a, std::int64_t lda,
                  std::complex<float>* tau, std::complex<float>* scratchpad, std::int64_t scratchpad_size,
                  const std::vector<sycl::event>& deps) {
  // For complex types scratchpad_size still counts whole elements: 64 means 64 complex numbers,
  // 512 bytes here, not 64 floats.
  return ho::usm_front(queue, ho::gerqf<std::complex<float>>{m, n}, a, lda, tau, scratchpad, scratchpad_size, deps);
}
void gerqf(sycl::queue& queue, std::int64_t m, std::int64_t n, sycl::buffer<std::complex<float>>& a, std::int64_t lda,
           sycl::buffer<std::complex<float>>& tau, sycl::buffer<std::complex<float>>& scratchpad,
           std::int64_t scratchpad_size) {
  ho::buffer_front(queue, ho::gerqf<std::complex<float>>{m, n}, a, lda, tau, scratchpad, scratchpad_size);
}
template <>
std::int64_t gerqf_scratchpad_size<std::complex<float>, nullptr>(sycl::queue& queue, std::int64_t m, std::int64_t n,
                                                                 std::int64_t lda) {
  return ho::scratchpad_size(queue, ho::gerqf<std::complex<float>>{m, n}, lda, param_check::query);
}

sycl::event gerqf(sycl::queue& queue, std::int64_t m, std::int64_t n, std::complex<double>* a, std::int64_t lda,
                  std::complex<double>* tau, std::complex<double>* scratchpad, std::int64_t scratchpad_size,
                  const std::vector<sycl::event>& deps) {
  // The returned event matters to the caller: in the asynchronous branch the host task holds only
  // addresses, so a, tau and scratchpad must stay allocated until it completes.
  return ho::usm_front(queue, ho::gerqf<std::complex<double>>{m, n}, a, lda, tau, scratchpad, scratchpad_size, deps);
}
void gerqf(sycl::queue& queue, std::int64_t m, std::int64_t n, sycl::buffer<std::complex<double>>& a, std::int64_t lda,
           sycl::buffer<std::complex<double>>& tau, sycl::buffer<std::complex<double>>& scratchpad,
           std::int64_t scratchpad_size) {
  ho::buffer_front(queue, ho::gerqf<std::complex<double>>{m, n}, a, lda, tau, scratchpad, scratchpad_size);
}
template <>
std::int64_t gerqf_scratchpad_size<std::complex<double>, nullptr>(sycl::queue& queue, std::int64_t m, std::int64_t n,
                                                                  std::int64_t lda) {
  // The answer holds for this element type and shape; a size queried for another type or a smaller
  // matrix may fall short.
  return ho::scratchpad_size(queue, ho::gerqf<std::complex<double>>{m, n}, lda, param_check::query);
}

}  // namespace tavrin::qorv::lapack
