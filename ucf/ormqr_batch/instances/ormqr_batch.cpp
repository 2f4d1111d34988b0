// Public grouped ormqr_batch (float, double) and unmqr_batch (complex types) with their queries,
// and the exported ucf pieces: the grouped and strided loops, their queries and the USM unmqr front.
#include "../ormqr_batch.hpp"

namespace tavrin::qorv::lapack {

namespace {

// Packs the caller's raw arrays into the aggregate that the ucf query and loop take. No array
// element is read here: null pointers pass through as they are, so checking them is left to the
// ucf call. The initialiser is positional and several spans share one type, so swapping m with n,
// or lda with ldc, would still compile.
ucf::apply_groups apply_groups_of(const side* s, const transpose* t, const std::int64_t* m, const std::int64_t* n,
                                  const std::int64_t* k, const std::int64_t* lda, const std::int64_t* ldc,
                                  std::int64_t group_count, const std::int64_t* group_sizes) {
  // A negative group_count is clamped for the span extents only. With group_count 3, count is 3
  // and bytes is 24, at 8 bytes per std::int64_t; with -3 both are 0, while the aggregate below
  // still carries -3 for the ucf call to judge.
  const std::int64_t count = std::max<std::int64_t>(group_count, 0), bytes = 8 * count;
  // The side and transpose spans take count rather than bytes, which equals a byte extent only
  // while each of those enums occupies one byte. The spans keep the caller's pointers, so the
  // arrays must stay alive while the aggregate is in use.
  return {{s, 0, count},   {t, 0, count},     {m, 0, bytes},         {n, 0, bytes},           {k, 0, bytes},
          {lda, 0, bytes}, {ldc, 0, bytes},   group_count,           {group_sizes, 0, bytes}};
}

// Shared body of the four public queries. It takes no matrix, tau or scratchpad pointers, because
// the size follows from the group descriptions alone.
template <typename T>
std::int64_t grouped_query(sycl::queue& queue, const side* s, const transpose* t, const std::int64_t* m,
                           const std::int64_t* n, const std::int64_t* k, const std::int64_t* lda,
                           const std::int64_t* ldc, std::int64_t group_count, const std::int64_t* group_sizes) {
  // The mode marks this as a call from the public query. In the Q generation counterpart, the same
  // value selects the query's own name and argument positions for errors.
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
  // One extent serves a, tau and c, since each array holds one pointer per matrix across all
  // groups: group sizes 2 and 3 mean five pointers in each. This runs before the ucf call, so
  // group_count and group_sizes arrive here exactly as the caller passed them.
  const std::int64_t pointers = ucf::detail::pointer_array_bytes(group_count, group_sizes);
  // The spans follow the order a, tau, c, with c the only one whose matrices are writable. The
  // scratchpad's length travels separately in scratchpad_size, and an exception from the loop
  // reaches the caller because nothing here catches it.
  return ucf::unmqr_batch_group<T>(queue, apply_groups_of(s, t, m, n, k, lda, ldc, group_count, group_sizes),
                                   {a, 0, pointers}, {tau, 0, pointers}, {c, 0, pointers},
                                   ucf::orth::usm_vector<T>(scratchpad), scratchpad_size, deps);
}

}  // namespace

// float.
sycl::event ormqr_batch(sycl::queue& queue, const side* s, const transpose* t, const std::int64_t* m,
                        const std::int64_t* n, const std::int64_t* k, const float* const* a, const std::int64_t* lda,
                        const float* const* tau, float** c, const std::int64_t* ldc, std::int64_t group_count,
                        const std::int64_t* group_sizes, float* scratchpad, std::int64_t scratchpad_size,
                        const std::vector<sycl::event>& deps) {
  // The overload is chosen by the element type of a, tau, c and scratchpad. Real types use the
  // ormqr name in public but share the unmqr loop with the complex ones.
  return apply_grouped<float>(queue, s, t, m, n, k, a, lda, tau, c, ldc, group_count, group_sizes, scratchpad,
                              scratchpad_size, deps);
}

// No parameter of the query mentions the element type, so overloading could not tell float from
// double. The caller names the type as a template argument instead, and each type has its own
// specialisation. The nullptr is the value of the second template parameter and has to match the
// primary template.
template <>
std::int64_t ormqr_batch_scratchpad_size<float, nullptr>(sycl::queue& queue, const side* s, const transpose* t,
                                                         const std::int64_t* m, const std::int64_t* n,
                                                         const std::int64_t* k, const std::int64_t* lda,
                                                         const std::int64_t* ldc, std::int64_t group_count,
                                                         const std::int64_t* group_sizes) {
  return grouped_query<float>(queue, s, t, m, n, k, lda, ldc, group_count, group_sizes);
}

// double.
sycl::event ormqr_batch(sycl::queue& queue, const side* s, const transpose* t, const std::int64_t* m,
                        const std::int64_t* n, const std::int64_t* k, const double* const* a, const std::int64_t* lda,
                        const double* const* tau, double** c, const std::int64_t* ldc, std::int64_t group_count,
                        const std::int64_t* group_sizes, double* scratchpad, std::int64_t scratchpad_size,
                        const std::vector<sycl::event>& deps) {
  return apply_grouped<double>(queue, s, t, m, n, k, a, lda, tau, c, ldc, group_count, group_sizes, scratchpad,
                               scratchpad_size, deps);
}

// The size is computed for the named element type, so a result for float should not be used to
// size a double call.
template <>
std::int64_t ormqr_batch_scratchpad_size<double, nullptr>(sycl::queue& queue, const side* s, const transpose* t,
                                                          const std::int64_t* m, const std::int64_t* n,
                                                          const std::int64_t* k, const std::int64_t* lda,
                                                          const std::int64_t* ldc, std::int64_t group_count,
                                                          const std::int64_t* group_sizes) {
  return grouped_query<double>(queue, s, t, m, n, k, lda, ldc, group_count, group_sizes);
}

// std::complex<float>.
sycl::event unmqr_batch(sycl::queue& queue, const side* s, const transpose* t, const std::int64_t* m,
                        const std::int64_t* n, const std::int64_t* k, const std::complex<float>* const* a,
                        const std::int64_t* lda, const std::complex<float>* const* tau, std::complex<float>** c,
                        const std::int64_t* ldc, std::int64_t group_count, const std::int64_t* group_sizes,
                        std::complex<float>* scratchpad, std::int64_t scratchpad_size,
                        const std::vector<sycl::event>& deps) {
  // The transpose values are forwarded untouched, so whether an operation is allowed for a complex
  // type is decided in the ucf loop, not here.
  return apply_grouped<std::complex<float>>(queue, s, t, m, n, k, a, lda, tau, c, ldc, group_count, group_sizes,
                                            scratchpad, scratchpad_size, deps);
}

template <>
std::int64_t unmqr_batch_scratchpad_size<std::complex<float>, nullptr>(sycl::queue& queue, const side* s,
                                                                       const transpose* t, const std::int64_t* m,
                                                                       const std::int64_t* n, const std::int64_t* k,
                                                                       const std::int64_t* lda, const std::int64_t* ldc,
                                                                       std::int64_t group_count,
                                                                       const std::int64_t* group_sizes) {
  return grouped_query<std::complex<float>>(queue, s, t, m, n, k, lda, ldc, group_count, group_sizes);
}

// std::complex<double>.
sycl::event unmqr_batch(sycl::queue& queue, const side* s, const transpose* t, const std::int64_t* m,
                        const std::int64_t* n, const std::int64_t* k, const std::complex<double>* const* a,
                        const std::int64_t* lda, const std::complex<double>* const* tau, std::complex<double>** c,
                        const std::int64_t* ldc, std::int64_t group_count, const std::int64_t* group_sizes,
                        std::complex<double>* scratchpad, std::int64_t scratchpad_size,
                        const std::vector<sycl::event>& deps) {
  return apply_grouped<std::complex<double>>(queue, s, t, m, n, k, a, lda, tau, c, ldc, group_count, group_sizes,
                                             scratchpad, scratchpad_size, deps);
}

template <>
std::int64_t unmqr_batch_scratchpad_size<std::complex<double>, nullptr>(
    sycl::queue& queue, const side* s, const transpose* t, const std::int64_t* m, const std::int64_t* n,
    const std::int64_t* k, const std::int64_t* lda, const std::int64_t* ldc, std::int64_t group_count,
    const std::int64_t* group_sizes) {
  return grouped_query<std::complex<double>>(queue, s, t, m, n, k, lda, ldc, group_count, group_sizes);
}

}  // namespace tavrin::qorv::lapack

namespace tavrin::qorv::lapack::ucf {
// Emits the explicit instantiations that the wrappers above link against. The macro names the
// templates unqualified, hence the reopened ucf namespace. An explicit instantiation definition
// may appear only once in a program, so this expansion must not be repeated in another source
// file.
QORV_INSTANTIATE(QORV_UCF_APPLY_BATCH_INSTANCE)
}  // namespace tavrin::qorv::lapack::ucf
