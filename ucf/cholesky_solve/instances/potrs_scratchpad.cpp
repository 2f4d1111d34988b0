// Scratchpad queries of potrs and potrs_batch (strided and grouped) for the four element types.
#include <tavrin/qorv/lapack/potrs.hpp>

#include "../potrs_batch.hpp"

namespace tavrin::qorv::lapack {

// Answers scratchpad-size queries by calling the ucf size functions in query mode, then
// instantiates the public templates explicitly, since their bodies are visible only here. The
// unnamed second template parameter is part of each signature: a void* value for the single and
// grouped queries, a type for the strided one.
template <typename T, void*>
std::int64_t potrs_scratchpad_size(sycl::queue& queue, uplo upper_lower, std::int64_t n, std::int64_t nrhs,
                                   std::int64_t lda, std::int64_t ldb) {
  // Query mode checks the arguments and reports them by their position in this signature: n = 5
  // with lda = 4 throws for argument 5, where the solve itself would say 6. The size returned is a
  // compile-time constant of the element type, whatever n and nrhs are.
  return ucf::potrs_scratchpad_size<T>(queue, upper_lower, n, nrhs, lda, ldb, param_check::query);
}

template <typename T, typename>
std::int64_t potrs_batch_scratchpad_size(sycl::queue& queue, uplo upper_lower, std::int64_t n, std::int64_t nrhs,
                                         std::int64_t lda, std::int64_t stride_a, std::int64_t ldb,
                                         std::int64_t stride_b, std::int64_t batch_size) {
  return ucf::potrs_batch_scratchpad_size<T>(queue, upper_lower, n, nrhs, lda, stride_a, ldb, stride_b, batch_size,
                                             param_check::query);
}

// Shares its name with the strided query; nullptr as second argument can only match this void*
// parameter, and void only the strided typename.
template <typename T, void*>
std::int64_t potrs_batch_scratchpad_size(sycl::queue& queue, const uplo* upper_lower, const std::int64_t* n,
                                         const std::int64_t* nrhs, const std::int64_t* lda, const std::int64_t* ldb,
                                         std::int64_t group_count, const std::int64_t* group_sizes) {
  // Length of each 64-bit array: 3 groups give 24 bytes. A negative count is clamped to 0, so no
  // view gets a negative length.
  const std::int64_t bytes = 8 * std::max<std::int64_t>(group_count, 0);
  // The uplo array is measured at one byte per entry, so 3 groups give 3. group_count itself is
  // passed unclamped, which keeps a negative value visible to the callee.
  return ucf::potrs_batch_scratchpad_size<T>(queue, {upper_lower, 0, std::max<std::int64_t>(group_count, 0)},
                                             {n, 0, bytes}, {nrhs, 0, bytes}, {lda, 0, bytes}, {ldb, 0, bytes},
                                             group_count, {group_sizes, 0, bytes}, param_check::query);
}

// The second arguments nullptr, void and nullptr must match the template heads above, or the
// instantiation finds no template.
#define QORV_POTRS_QUERIES(T, R, p)                                                                                  \
  template std::int64_t potrs_scratchpad_size<T, nullptr>(sycl::queue&, uplo, std::int64_t, std::int64_t,            \
                                                          std::int64_t, std::int64_t);                               \
  template std::int64_t potrs_batch_scratchpad_size<T, void>(sycl::queue&, uplo, std::int64_t, std::int64_t,         \
                                                             std::int64_t, std::int64_t, std::int64_t, std::int64_t, \
                                                             std::int64_t);                                          \
  template std::int64_t potrs_batch_scratchpad_size<T, nullptr>(                                                     \
      sycl::queue&, const uplo*, const std::int64_t*, const std::int64_t*, const std::int64_t*, const std::int64_t*, \
      std::int64_t, const std::int64_t*);
QORV_INSTANTIATE(QORV_POTRS_QUERIES)
#undef QORV_POTRS_QUERIES

}  // namespace tavrin::qorv::lapack
