// Public orgqr_batch (float, double) and ungqr_batch (complex types), strided on USM and buffers and
// grouped, their scratchpad queries, and the ucf loops and queries they forward to.
#include "../orgqr_batch.hpp"

namespace tavrin::qorv::lapack {

namespace {

ucf::generate_groups generate_groups_of(const std::int64_t* m, const std::int64_t* n, const std::int64_t* k,
                                        const std::int64_t* lda, std::int64_t group_count,
                                        const std::int64_t* group_sizes) {
  const std::int64_t bytes = 8 * std::max<std::int64_t>(group_count, 0);
  return {{m, 0, bytes}, {n, 0, bytes}, {k, 0, bytes}, {lda, 0, bytes}, group_count, {group_sizes, 0, bytes}};
}

template <typename T>
std::int64_t strided_query(sycl::queue& queue, std::int64_t m, std::int64_t n, std::int64_t k, std::int64_t lda,
                           std::int64_t stride_a, std::int64_t stride_tau, std::int64_t batch_size) {
  return ucf::ungqr_batch_scratchpad_size<T>(queue, m, n, k, lda, stride_a, stride_tau, batch_size,
                                             param_check::query);
}
template <typename T>
std::int64_t grouped_query(sycl::queue& queue, const std::int64_t* m, const std::int64_t* n, const std::int64_t* k,
                           const std::int64_t* lda, std::int64_t group_count, const std::int64_t* group_sizes) {
  return ucf::ungqr_batch_scratchpad_size<T>(queue, generate_groups_of(m, n, k, lda, group_count, group_sizes),
                                             param_check::query);
}

// The public overloads' bodies: the caller's operands as views and spans, handed to the loops.
template <typename T>
sycl::event generate_strided(sycl::queue& queue, std::int64_t m, std::int64_t n, std::int64_t k, T* a,
                             std::int64_t lda, std::int64_t stride_a, const T* tau, std::int64_t stride_tau,
                             std::int64_t batch_size, T* scratchpad, std::int64_t scratchpad_size,
                             const std::vector<sycl::event>& deps) {
  return ucf::ungqr_batch_strided<T, ucf::api::usm>(queue, m, n, k, ucf::orth::usm_vector<T>(a), lda, stride_a,
                                                    ucf::orth::usm_vector<const T>(tau), stride_tau, batch_size,
                                                    ucf::orth::usm_vector<T>(scratchpad), scratchpad_size, deps);
}
template <typename T>
void generate_strided(sycl::queue& queue, std::int64_t m, std::int64_t n, std::int64_t k, sycl::buffer<T>& a,
                      std::int64_t lda, std::int64_t stride_a, sycl::buffer<T>& tau, std::int64_t stride_tau,
                      std::int64_t batch_size, sycl::buffer<T>& scratchpad, std::int64_t scratchpad_size) {
  ucf::ungqr_batch_strided<T, ucf::api::buffer>(queue, m, n, k, ucf::orth::buffer_vector<T>(a), lda, stride_a,
                                                ucf::orth::buffer_vector<const T>(tau), stride_tau, batch_size,
                                                ucf::orth::buffer_vector<T>(scratchpad), scratchpad_size, {});
}
template <typename T>
sycl::event generate_grouped(sycl::queue& queue, const std::int64_t* m, const std::int64_t* n,
                             const std::int64_t* k, T** a_ptrs, const std::int64_t* lda, const T* const* tau_ptrs,
                             std::int64_t group_count, const std::int64_t* group_sizes, T* scratchpad,
                             std::int64_t scratchpad_size, const std::vector<sycl::event>& deps) {
  const std::int64_t pointers = ucf::detail::pointer_array_bytes(group_count, group_sizes);
  return ucf::ungqr_batch_group<T>(queue, generate_groups_of(m, n, k, lda, group_count, group_sizes),
                                   {a_ptrs, 0, pointers}, {tau_ptrs, 0, pointers},
                                   ucf::orth::usm_vector<T>(scratchpad), scratchpad_size, deps);
}

}  // namespace

// float.
sycl::event orgqr_batch(sycl::queue& queue, std::int64_t m, std::int64_t n, std::int64_t k, float* a, std::int64_t lda,
                        std::int64_t stride_a, const float* tau, std::int64_t stride_tau, std::int64_t batch_size,
                        float* scratchpad, std::int64_t scratchpad_size, const std::vector<sycl::event>& deps) {
  return generate_strided<float>(queue, m, n, k, a, lda, stride_a, tau, stride_tau, batch_size, scratchpad,
                                 scratchpad_size, deps);
}

void orgqr_batch(sycl::queue& queue, std::int64_t m, std::int64_t n, std::int64_t k, sycl::buffer<float>& a,
                 std::int64_t lda, std::int64_t stride_a, sycl::buffer<float>& tau, std::int64_t stride_tau,
                 std::int64_t batch_size, sycl::buffer<float>& scratchpad, std::int64_t scratchpad_size) {
  generate_strided<float>(queue, m, n, k, a, lda, stride_a, tau, stride_tau, batch_size, scratchpad, scratchpad_size);
}

sycl::event orgqr_batch(sycl::queue& queue, const std::int64_t* m, const std::int64_t* n, const std::int64_t* k,
                        float** a_ptrs, const std::int64_t* lda, const float* const* tau_ptrs, std::int64_t group_count,
                        const std::int64_t* group_sizes, float* scratchpad, std::int64_t scratchpad_size,
                        const std::vector<sycl::event>& deps) {
  return generate_grouped<float>(queue, m, n, k, a_ptrs, lda, tau_ptrs, group_count, group_sizes, scratchpad,
                                 scratchpad_size, deps);
}

template <>
std::int64_t orgqr_batch_scratchpad_size<float, nullptr>(sycl::queue& queue, std::int64_t m, std::int64_t n,
                                                         std::int64_t k, std::int64_t lda, std::int64_t stride_a,
                                                         std::int64_t stride_tau, std::int64_t batch_size) {
  return strided_query<float>(queue, m, n, k, lda, stride_a, stride_tau, batch_size);
}

template <>
std::int64_t orgqr_batch_scratchpad_size<float, nullptr>(sycl::queue& queue, const std::int64_t* m,
                                                         const std::int64_t* n, const std::int64_t* k,
                                                         const std::int64_t* lda, std::int64_t group_count,
                                                         const std::int64_t* group_sizes) {
  return grouped_query<float>(queue, m, n, k, lda, group_count, group_sizes);
}

// double.
sycl::event orgqr_batch(sycl::queue& queue, std::int64_t m, std::int64_t n, std::int64_t k, double* a, std::int64_t lda,
                        std::int64_t stride_a, const double* tau, std::int64_t stride_tau, std::int64_t batch_size,
                        double* scratchpad, std::int64_t scratchpad_size, const std::vector<sycl::event>& deps) {
  return generate_strided<double>(queue, m, n, k, a, lda, stride_a, tau, stride_tau, batch_size, scratchpad,
                                  scratchpad_size, deps);
}

void orgqr_batch(sycl::queue& queue, std::int64_t m, std::int64_t n, std::int64_t k, sycl::buffer<double>& a,
                 std::int64_t lda, std::int64_t stride_a, sycl::buffer<double>& tau, std::int64_t stride_tau,
                 std::int64_t batch_size, sycl::buffer<double>& scratchpad, std::int64_t scratchpad_size) {
  generate_strided<double>(queue, m, n, k, a, lda, stride_a, tau, stride_tau, batch_size, scratchpad, scratchpad_size);
}

sycl::event orgqr_batch(sycl::queue& queue, const std::int64_t* m, const std::int64_t* n, const std::int64_t* k,
                        double** a_ptrs, const std::int64_t* lda, const double* const* tau_ptrs,
                        std::int64_t group_count, const std::int64_t* group_sizes, double* scratchpad,
                        std::int64_t scratchpad_size, const std::vector<sycl::event>& deps) {
  return generate_grouped<double>(queue, m, n, k, a_ptrs, lda, tau_ptrs, group_count, group_sizes, scratchpad,
                                  scratchpad_size, deps);
}

template <>
std::int64_t orgqr_batch_scratchpad_size<double, nullptr>(sycl::queue& queue, std::int64_t m, std::int64_t n,
                                                          std::int64_t k, std::int64_t lda, std::int64_t stride_a,
                                                          std::int64_t stride_tau, std::int64_t batch_size) {
  return strided_query<double>(queue, m, n, k, lda, stride_a, stride_tau, batch_size);
}

template <>
std::int64_t orgqr_batch_scratchpad_size<double, nullptr>(sycl::queue& queue, const std::int64_t* m,
                                                          const std::int64_t* n, const std::int64_t* k,
                                                          const std::int64_t* lda, std::int64_t group_count,
                                                          const std::int64_t* group_sizes) {
  return grouped_query<double>(queue, m, n, k, lda, group_count, group_sizes);
}

// std::complex<float>.
sycl::event ungqr_batch(sycl::queue& queue, std::int64_t m, std::int64_t n, std::int64_t k, std::complex<float>* a,
                        std::int64_t lda, std::int64_t stride_a, const std::complex<float>* tau,
                        std::int64_t stride_tau, std::int64_t batch_size, std::complex<float>* scratchpad,
                        std::int64_t scratchpad_size, const std::vector<sycl::event>& deps) {
  return generate_strided<std::complex<float>>(queue, m, n, k, a, lda, stride_a, tau, stride_tau, batch_size,
                                               scratchpad, scratchpad_size, deps);
}

void ungqr_batch(sycl::queue& queue, std::int64_t m, std::int64_t n, std::int64_t k,
                 sycl::buffer<std::complex<float>>& a, std::int64_t lda, std::int64_t stride_a,
                 sycl::buffer<std::complex<float>>& tau, std::int64_t stride_tau, std::int64_t batch_size,
                 sycl::buffer<std::complex<float>>& scratchpad, std::int64_t scratchpad_size) {
  generate_strided<std::complex<float>>(queue, m, n, k, a, lda, stride_a, tau, stride_tau, batch_size, scratchpad,
                                        scratchpad_size);
}

sycl::event ungqr_batch(sycl::queue& queue, const std::int64_t* m, const std::int64_t* n, const std::int64_t* k,
                        std::complex<float>** a_ptrs, const std::int64_t* lda,
                        const std::complex<float>* const* tau_ptrs, std::int64_t group_count,
                        const std::int64_t* group_sizes, std::complex<float>* scratchpad, std::int64_t scratchpad_size,
                        const std::vector<sycl::event>& deps) {
  return generate_grouped<std::complex<float>>(queue, m, n, k, a_ptrs, lda, tau_ptrs, group_count, group_sizes,
                                               scratchpad, scratchpad_size, deps);
}

template <>
std::int64_t ungqr_batch_scratchpad_size<std::complex<float>, nullptr>(sycl::queue& queue, std::int64_t m,
                                                                       std::int64_t n, std::int64_t k, std::int64_t lda,
                                                                       std::int64_t stride_a, std::int64_t stride_tau,
                                                                       std::int64_t batch_size) {
  return strided_query<std::complex<float>>(queue, m, n, k, lda, stride_a, stride_tau, batch_size);
}

template <>
std::int64_t ungqr_batch_scratchpad_size<std::complex<float>, nullptr>(sycl::queue& queue, const std::int64_t* m,
                                                                       const std::int64_t* n, const std::int64_t* k,
                                                                       const std::int64_t* lda,
                                                                       std::int64_t group_count,
                                                                       const std::int64_t* group_sizes) {
  return grouped_query<std::complex<float>>(queue, m, n, k, lda, group_count, group_sizes);
}

// std::complex<double>.
sycl::event ungqr_batch(sycl::queue& queue, std::int64_t m, std::int64_t n, std::int64_t k, std::complex<double>* a,
                        std::int64_t lda, std::int64_t stride_a, const std::complex<double>* tau,
                        std::int64_t stride_tau, std::int64_t batch_size, std::complex<double>* scratchpad,
                        std::int64_t scratchpad_size, const std::vector<sycl::event>& deps) {
  return generate_strided<std::complex<double>>(queue, m, n, k, a, lda, stride_a, tau, stride_tau, batch_size,
                                                scratchpad, scratchpad_size, deps);
}

void ungqr_batch(sycl::queue& queue, std::int64_t m, std::int64_t n, std::int64_t k,
                 sycl::buffer<std::complex<double>>& a, std::int64_t lda, std::int64_t stride_a,
                 sycl::buffer<std::complex<double>>& tau, std::int64_t stride_tau, std::int64_t batch_size,
                 sycl::buffer<std::complex<double>>& scratchpad, std::int64_t scratchpad_size) {
  generate_strided<std::complex<double>>(queue, m, n, k, a, lda, stride_a, tau, stride_tau, batch_size, scratchpad,
                                         scratchpad_size);
}

sycl::event ungqr_batch(sycl::queue& queue, const std::int64_t* m, const std::int64_t* n, const std::int64_t* k,
                        std::complex<double>** a_ptrs, const std::int64_t* lda,
                        const std::complex<double>* const* tau_ptrs, std::int64_t group_count,
                        const std::int64_t* group_sizes, std::complex<double>* scratchpad, std::int64_t scratchpad_size,
                        const std::vector<sycl::event>& deps) {
  return generate_grouped<std::complex<double>>(queue, m, n, k, a_ptrs, lda, tau_ptrs, group_count, group_sizes,
                                                scratchpad, scratchpad_size, deps);
}

template <>
std::int64_t ungqr_batch_scratchpad_size<std::complex<double>, nullptr>(sycl::queue& queue, std::int64_t m,
                                                                        std::int64_t n, std::int64_t k,
                                                                        std::int64_t lda, std::int64_t stride_a,
                                                                        std::int64_t stride_tau,
                                                                        std::int64_t batch_size) {
  return strided_query<std::complex<double>>(queue, m, n, k, lda, stride_a, stride_tau, batch_size);
}

template <>
std::int64_t ungqr_batch_scratchpad_size<std::complex<double>, nullptr>(sycl::queue& queue, const std::int64_t* m,
                                                                        const std::int64_t* n, const std::int64_t* k,
                                                                        const std::int64_t* lda,
                                                                        std::int64_t group_count,
                                                                        const std::int64_t* group_sizes) {
  return grouped_query<std::complex<double>>(queue, m, n, k, lda, group_count, group_sizes);
}

}  // namespace tavrin::qorv::lapack

namespace tavrin::qorv::lapack::ucf {
QORV_INSTANTIATE(QORV_UCF_GENERATE_BATCH_INSTANCE)
}  // namespace tavrin::qorv::lapack::ucf
