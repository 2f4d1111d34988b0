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

#define QORV_GENERATE_BATCH_NAMED(T, generate)                                                                       \
  sycl::event generate##_batch(sycl::queue& queue, std::int64_t m, std::int64_t n, std::int64_t k, T* a,            \
                               std::int64_t lda, std::int64_t stride_a, const T* tau, std::int64_t stride_tau,      \
                               std::int64_t batch_size, T* scratchpad, std::int64_t scratchpad_size,                \
                               const std::vector<sycl::event>& deps) {                                              \
    return generate_strided<T>(queue, m, n, k, a, lda, stride_a, tau, stride_tau, batch_size, scratchpad,           \
                               scratchpad_size, deps);                                                              \
  }                                                                                                                  \
  void generate##_batch(sycl::queue& queue, std::int64_t m, std::int64_t n, std::int64_t k, sycl::buffer<T>& a,     \
                        std::int64_t lda, std::int64_t stride_a, sycl::buffer<T>& tau, std::int64_t stride_tau,     \
                        std::int64_t batch_size, sycl::buffer<T>& scratchpad, std::int64_t scratchpad_size) {       \
    generate_strided<T>(queue, m, n, k, a, lda, stride_a, tau, stride_tau, batch_size, scratchpad, scratchpad_size); \
  }                                                                                                                  \
  sycl::event generate##_batch(sycl::queue& queue, const std::int64_t* m, const std::int64_t* n,                    \
                               const std::int64_t* k, T** a_ptrs, const std::int64_t* lda,                          \
                               const T* const* tau_ptrs, std::int64_t group_count,                                  \
                               const std::int64_t* group_sizes, T* scratchpad, std::int64_t scratchpad_size,        \
                               const std::vector<sycl::event>& deps) {                                              \
    return generate_grouped<T>(queue, m, n, k, a_ptrs, lda, tau_ptrs, group_count, group_sizes, scratchpad,         \
                               scratchpad_size, deps);                                                              \
  }                                                                                                                  \
  template <>                                                                                                        \
  std::int64_t generate##_batch_scratchpad_size<T, nullptr>(sycl::queue & queue, std::int64_t m, std::int64_t n,    \
                                                            std::int64_t k, std::int64_t lda, std::int64_t stride_a, \
                                                            std::int64_t stride_tau, std::int64_t batch_size) {      \
    return strided_query<T>(queue, m, n, k, lda, stride_a, stride_tau, batch_size);                                 \
  }                                                                                                                  \
  template <>                                                                                                        \
  std::int64_t generate##_batch_scratchpad_size<T, nullptr>(sycl::queue & queue, const std::int64_t* m,             \
                                                            const std::int64_t* n, const std::int64_t* k,            \
                                                            const std::int64_t* lda, std::int64_t group_count,       \
                                                            const std::int64_t* group_sizes) {                       \
    return grouped_query<T>(queue, m, n, k, lda, group_count, group_sizes);                                         \
  }
#define QORV_GENERATE_BATCH_EXPAND(T, generate) QORV_GENERATE_BATCH_NAMED(T, generate)
#define QORV_GENERATE_BATCH(T, R, p) QORV_GENERATE_BATCH_EXPAND(T, QORV_ORTHOGONAL_GENERATE_##p)
QORV_INSTANTIATE(QORV_GENERATE_BATCH)
#undef QORV_GENERATE_BATCH
#undef QORV_GENERATE_BATCH_EXPAND
#undef QORV_GENERATE_BATCH_NAMED

}  // namespace tavrin::qorv::lapack

namespace tavrin::qorv::lapack::ucf {
QORV_INSTANTIATE(QORV_UCF_GENERATE_BATCH_INSTANCE)
}  // namespace tavrin::qorv::lapack::ucf
