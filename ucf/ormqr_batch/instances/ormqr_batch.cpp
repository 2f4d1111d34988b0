// Public grouped ormqr_batch (float, double) and unmqr_batch (complex types) with their queries,
// and the exported ucf pieces: the grouped and strided loops, their queries and the USM unmqr front.
#include "../ormqr_batch.hpp"

namespace tavrin::qorv::lapack {

namespace {

ucf::apply_groups apply_groups_of(const side* s, const transpose* t, const std::int64_t* m, const std::int64_t* n,
                                  const std::int64_t* k, const std::int64_t* lda, const std::int64_t* ldc,
                                  std::int64_t group_count, const std::int64_t* group_sizes) {
  const std::int64_t count = std::max<std::int64_t>(group_count, 0), bytes = 8 * count;
  return {{s, 0, count},   {t, 0, count},     {m, 0, bytes},         {n, 0, bytes},           {k, 0, bytes},
          {lda, 0, bytes}, {ldc, 0, bytes},   group_count,           {group_sizes, 0, bytes}};
}

template <typename T>
std::int64_t grouped_query(sycl::queue& queue, const side* s, const transpose* t, const std::int64_t* m,
                           const std::int64_t* n, const std::int64_t* k, const std::int64_t* lda,
                           const std::int64_t* ldc, std::int64_t group_count, const std::int64_t* group_sizes) {
  return ucf::unmqr_batch_scratchpad_size<T>(
      queue, apply_groups_of(s, t, m, n, k, lda, ldc, group_count, group_sizes), param_check::query);
}

// The public overload's body: the caller's arrays as spans, handed to the grouped loop.
template <typename T>
sycl::event apply_grouped(sycl::queue& queue, const side* s, const transpose* t, const std::int64_t* m,
                    const std::int64_t* n, const std::int64_t* k, const T* const* a, const std::int64_t* lda,
                    const T* const* tau, T** c, const std::int64_t* ldc, std::int64_t group_count,
                    const std::int64_t* group_sizes, T* scratchpad, std::int64_t scratchpad_size,
                    const std::vector<sycl::event>& deps) {
  const std::int64_t pointers = ucf::detail::pointer_array_bytes(group_count, group_sizes);
  return ucf::unmqr_batch_group<T>(queue, apply_groups_of(s, t, m, n, k, lda, ldc, group_count, group_sizes),
                                   {a, 0, pointers}, {tau, 0, pointers}, {c, 0, pointers},
                                   ucf::orth::usm_vector<T>(scratchpad), scratchpad_size, deps);
}

}  // namespace

#define QORV_APPLY_BATCH_NAMED(T, apply)                                                                             \
  sycl::event apply##_batch(sycl::queue& queue, const side* s, const transpose* t, const std::int64_t* m,           \
                            const std::int64_t* n, const std::int64_t* k, const T* const* a, const std::int64_t* lda, \
                            const T* const* tau, T** c, const std::int64_t* ldc, std::int64_t group_count,          \
                            const std::int64_t* group_sizes, T* scratchpad, std::int64_t scratchpad_size,           \
                            const std::vector<sycl::event>& deps) {                                                 \
    return apply_grouped<T>(queue, s, t, m, n, k, a, lda, tau, c, ldc, group_count, group_sizes, scratchpad,        \
                            scratchpad_size, deps);                                                                 \
  }                                                                                                                  \
  template <>                                                                                                        \
  std::int64_t apply##_batch_scratchpad_size<T, nullptr>(                                                          \
      sycl::queue & queue, const side* s, const transpose* t, const std::int64_t* m, const std::int64_t* n,         \
      const std::int64_t* k, const std::int64_t* lda, const std::int64_t* ldc, std::int64_t group_count,            \
      const std::int64_t* group_sizes) {                                                                            \
    return grouped_query<T>(queue, s, t, m, n, k, lda, ldc, group_count, group_sizes);                              \
  }
#define QORV_APPLY_BATCH_EXPAND(T, apply) QORV_APPLY_BATCH_NAMED(T, apply)
#define QORV_APPLY_BATCH(T, R, p) QORV_APPLY_BATCH_EXPAND(T, QORV_ORTHOGONAL_APPLY_##p)
QORV_INSTANTIATE(QORV_APPLY_BATCH)
#undef QORV_APPLY_BATCH
#undef QORV_APPLY_BATCH_EXPAND
#undef QORV_APPLY_BATCH_NAMED

}  // namespace tavrin::qorv::lapack

namespace tavrin::qorv::lapack::ucf {
QORV_INSTANTIATE(QORV_UCF_APPLY_BATCH_INSTANCE)
}  // namespace tavrin::qorv::lapack::ucf
