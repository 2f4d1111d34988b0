// Public ormrq (real types) and unmrq (complex types) on USM and buffers, with their scratchpad
// queries: views of the caller's operands handed to the one body of ucf/host_only/apply_q.hpp.
#include <tavrin/qorv/lapack/ormrq.hpp>

#include "../apply_q.hpp"

namespace tavrin::qorv::lapack {

namespace {
namespace ho = ucf::host_only;
}  // namespace

// Every layer of the routine, for each element type it serves.
#define QORV_UNMRQ_LAYERS(T, R, p) QORV_HOST_ONLY_APPLY_LAYERS(ho::unmrq<T>)
QORV_INSTANTIATE(QORV_UNMRQ_LAYERS)
#undef QORV_UNMRQ_LAYERS

sycl::event ormrq(sycl::queue& queue, side left_right, transpose trans, std::int64_t m, std::int64_t n, std::int64_t k,
                  const float* a, std::int64_t lda, const float* tau, float* c, std::int64_t ldc, float* scratchpad,
                  std::int64_t scratchpad_size, const std::vector<sycl::event>& deps) {
  return ho::apply_usm(queue, ho::unmrq<float>{left_right, trans, m, n, k}, a, lda, tau, c, ldc, scratchpad,
                       scratchpad_size, deps);
}
void ormrq(sycl::queue& queue, side left_right, transpose trans, std::int64_t m, std::int64_t n, std::int64_t k,
           sycl::buffer<float>& a, std::int64_t lda, sycl::buffer<float>& tau, sycl::buffer<float>& c, std::int64_t ldc,
           sycl::buffer<float>& scratchpad, std::int64_t scratchpad_size) {
  ho::apply_buffer(queue, ho::unmrq<float>{left_right, trans, m, n, k}, a, lda, tau, c, ldc, scratchpad,
                   scratchpad_size);
}
template <>
std::int64_t ormrq_scratchpad_size<float, nullptr>(sycl::queue& queue, side left_right, transpose trans, std::int64_t m,
                                                   std::int64_t n, std::int64_t k, std::int64_t lda, std::int64_t ldc) {
  return ho::apply_scratchpad_size(queue, ho::unmrq<float>{left_right, trans, m, n, k}, lda, ldc, param_check::query);
}

sycl::event ormrq(sycl::queue& queue, side left_right, transpose trans, std::int64_t m, std::int64_t n, std::int64_t k,
                  const double* a, std::int64_t lda, const double* tau, double* c, std::int64_t ldc, double* scratchpad,
                  std::int64_t scratchpad_size, const std::vector<sycl::event>& deps) {
  return ho::apply_usm(queue, ho::unmrq<double>{left_right, trans, m, n, k}, a, lda, tau, c, ldc, scratchpad,
                       scratchpad_size, deps);
}
void ormrq(sycl::queue& queue, side left_right, transpose trans, std::int64_t m, std::int64_t n, std::int64_t k,
           sycl::buffer<double>& a, std::int64_t lda, sycl::buffer<double>& tau, sycl::buffer<double>& c,
           std::int64_t ldc, sycl::buffer<double>& scratchpad, std::int64_t scratchpad_size) {
  ho::apply_buffer(queue, ho::unmrq<double>{left_right, trans, m, n, k}, a, lda, tau, c, ldc, scratchpad,
                   scratchpad_size);
}
template <>
std::int64_t ormrq_scratchpad_size<double, nullptr>(sycl::queue& queue, side left_right, transpose trans,
                                                    std::int64_t m, std::int64_t n, std::int64_t k, std::int64_t lda,
                                                    std::int64_t ldc) {
  return ho::apply_scratchpad_size(queue, ho::unmrq<double>{left_right, trans, m, n, k}, lda, ldc, param_check::query);
}

sycl::event unmrq(sycl::queue& queue, side left_right, transpose trans, std::int64_t m, std::int64_t n, std::int64_t k,
                  const std::complex<float>* a, std::int64_t lda, const std::complex<float>* tau,
                  std::complex<float>* c, std::int64_t ldc, std::complex<float>* scratchpad,
                  std::int64_t scratchpad_size, const std::vector<sycl::event>& deps) {
  return ho::apply_usm(queue, ho::unmrq<std::complex<float>>{left_right, trans, m, n, k}, a, lda, tau, c, ldc,
                       scratchpad, scratchpad_size, deps);
}
void unmrq(sycl::queue& queue, side left_right, transpose trans, std::int64_t m, std::int64_t n, std::int64_t k,
           sycl::buffer<std::complex<float>>& a, std::int64_t lda, sycl::buffer<std::complex<float>>& tau,
           sycl::buffer<std::complex<float>>& c, std::int64_t ldc, sycl::buffer<std::complex<float>>& scratchpad,
           std::int64_t scratchpad_size) {
  ho::apply_buffer(queue, ho::unmrq<std::complex<float>>{left_right, trans, m, n, k}, a, lda, tau, c, ldc, scratchpad,
                   scratchpad_size);
}
template <>
std::int64_t unmrq_scratchpad_size<std::complex<float>, nullptr>(sycl::queue& queue, side left_right, transpose trans,
                                                                 std::int64_t m, std::int64_t n, std::int64_t k,
                                                                 std::int64_t lda, std::int64_t ldc) {
  return ho::apply_scratchpad_size(queue, ho::unmrq<std::complex<float>>{left_right, trans, m, n, k}, lda, ldc,
                                   param_check::query);
}

sycl::event unmrq(sycl::queue& queue, side left_right, transpose trans, std::int64_t m, std::int64_t n, std::int64_t k,
                  const std::complex<double>* a, std::int64_t lda, const std::complex<double>* tau,
                  std::complex<double>* c, std::int64_t ldc, std::complex<double>* scratchpad,
                  std::int64_t scratchpad_size, const std::vector<sycl::event>& deps) {
  return ho::apply_usm(queue, ho::unmrq<std::complex<double>>{left_right, trans, m, n, k}, a, lda, tau, c, ldc,
                       scratchpad, scratchpad_size, deps);
}
void unmrq(sycl::queue& queue, side left_right, transpose trans, std::int64_t m, std::int64_t n, std::int64_t k,
           sycl::buffer<std::complex<double>>& a, std::int64_t lda, sycl::buffer<std::complex<double>>& tau,
           sycl::buffer<std::complex<double>>& c, std::int64_t ldc, sycl::buffer<std::complex<double>>& scratchpad,
           std::int64_t scratchpad_size) {
  ho::apply_buffer(queue, ho::unmrq<std::complex<double>>{left_right, trans, m, n, k}, a, lda, tau, c, ldc, scratchpad,
                   scratchpad_size);
}
template <>
std::int64_t unmrq_scratchpad_size<std::complex<double>, nullptr>(sycl::queue& queue, side left_right, transpose trans,
                                                                  std::int64_t m, std::int64_t n, std::int64_t k,
                                                                  std::int64_t lda, std::int64_t ldc) {
  return ho::apply_scratchpad_size(queue, ho::unmrq<std::complex<double>>{left_right, trans, m, n, k}, lda, ldc,
                                   param_check::query);
}

}  // namespace tavrin::qorv::lapack
