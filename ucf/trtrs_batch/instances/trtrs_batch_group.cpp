// Public grouped trtrs_batch and its scratchpad query for the four element types.
#include <tavrin/qorv/lapack/trtrs.hpp>

#include "../trtrs_batch.hpp"

namespace tavrin::qorv::lapack {

// Forwards the grouped triangular solve and its size query to the templates in the ucf namespace,
// so argument checks, sizing and the solve loop live there. A caller first asks the query for a
// size, then passes a scratchpad of at least that many elements to the overload of the same
// element type. Both paths pack the per-group arrays through trtrs_groups_of and compute the
// requirement with the same helper, so the two sizes agree.
template <typename T, void*>
std::int64_t trtrs_batch_scratchpad_size(sycl::queue& queue, const uplo* ul, const transpose* tr, const diag* dg,
                                         const std::int64_t* n, const std::int64_t* nrhs, const std::int64_t* lda,
                                         const std::int64_t* ldb, std::int64_t group_count,
                                         const std::int64_t* group_sizes) {
  // The query mode makes errors carry this signature's positions, lda 7 and ldb 8, where the solve
  // reports 8 and 10. The result is a maximum over groups, not a sum: groups needing 100 and 300
  // elements give 300, even if the second group's size is 0.
  return ucf::trtrs_batch_scratchpad_size<T>(
      queue, ucf::trtrs_groups_of(ul, tr, dg, n, nrhs, lda, ldb, group_count, group_sizes), param_check::query);
}

// The per-group option and size arrays are read on the host during the checks, before deps are
// waited for, so they must be filled at the call. Only the pointer arrays and matrices may still
// be pending on deps.
sycl::event trtrs_batch(sycl::queue& queue, const uplo* ul, const transpose* tr, const diag* dg, const std::int64_t* n,
                        const std::int64_t* nrhs, const float* const* a_ptrs, const std::int64_t* lda, float** b_ptrs,
                        const std::int64_t* ldb, std::int64_t group_count, const std::int64_t* group_sizes,
                        float* scratchpad, std::int64_t scratchpad_size, const std::vector<sycl::event>& deps) {
  // T is deduced from a_ptrs, b_ptrs and scratchpad together, so all three must share one element
  // type.
  return ucf::public_trtrs_batch(queue, ul, tr, dg, n, nrhs, a_ptrs, lda, b_ptrs, ldb, group_count, group_sizes,
                                 scratchpad, scratchpad_size, deps);
}

// The template's body is visible only in this file, so callers link against this instantiation.
// The nullptr argument is part of its identity and must match what callers name.
template std::int64_t trtrs_batch_scratchpad_size<float, nullptr>(sycl::queue&, const uplo*, const transpose*,
                                                                  const diag*, const std::int64_t*, const std::int64_t*,
                                                                  const std::int64_t*, const std::int64_t*,
                                                                  std::int64_t, const std::int64_t*);

sycl::event trtrs_batch(sycl::queue& queue, const uplo* ul, const transpose* tr, const diag* dg, const std::int64_t* n,
                        const std::int64_t* nrhs, const double* const* a_ptrs, const std::int64_t* lda, double** b_ptrs,
                        const std::int64_t* ldb, std::int64_t group_count, const std::int64_t* group_sizes,
                        double* scratchpad, std::int64_t scratchpad_size, const std::vector<sycl::event>& deps) {
  // A null scratchpad passes only with scratchpad_size 0, and then only if no group needs
  // workspace; otherwise position 13 or 14 is reported.
  return ucf::public_trtrs_batch(queue, ul, tr, dg, n, nrhs, a_ptrs, lda, b_ptrs, ldb, group_count, group_sizes,
                                 scratchpad, scratchpad_size, deps);
}

template std::int64_t trtrs_batch_scratchpad_size<double, nullptr>(sycl::queue&, const uplo*, const transpose*,
                                                                   const diag*, const std::int64_t*,
                                                                   const std::int64_t*, const std::int64_t*,
                                                                   const std::int64_t*, std::int64_t,
                                                                   const std::int64_t*);

sycl::event trtrs_batch(sycl::queue& queue, const uplo* ul, const transpose* tr, const diag* dg, const std::int64_t* n,
                        const std::int64_t* nrhs, const std::complex<float>* const* a_ptrs, const std::int64_t* lda,
                        std::complex<float>** b_ptrs, const std::int64_t* ldb, std::int64_t group_count,
                        const std::int64_t* group_sizes, std::complex<float>* scratchpad, std::int64_t scratchpad_size,
                        const std::vector<sycl::event>& deps) {
  // scratchpad_size counts elements, not bytes: 300 here span 2400 bytes.
  return ucf::public_trtrs_batch(queue, ul, tr, dg, n, nrhs, a_ptrs, lda, b_ptrs, ldb, group_count, group_sizes,
                                 scratchpad, scratchpad_size, deps);
}

template std::int64_t trtrs_batch_scratchpad_size<std::complex<float>, nullptr>(
    sycl::queue&, const uplo*, const transpose*, const diag*, const std::int64_t*, const std::int64_t*,
    const std::int64_t*, const std::int64_t*, std::int64_t, const std::int64_t*);

// An order of 0 still needs lda and ldb of at least 1.
sycl::event trtrs_batch(sycl::queue& queue, const uplo* ul, const transpose* tr, const diag* dg, const std::int64_t* n,
                        const std::int64_t* nrhs, const std::complex<double>* const* a_ptrs, const std::int64_t* lda,
                        std::complex<double>** b_ptrs, const std::int64_t* ldb, std::int64_t group_count,
                        const std::int64_t* group_sizes, std::complex<double>* scratchpad, std::int64_t scratchpad_size,
                        const std::vector<sycl::event>& deps) {
  return ucf::public_trtrs_batch(queue, ul, tr, dg, n, nrhs, a_ptrs, lda, b_ptrs, ldb, group_count, group_sizes,
                                 scratchpad, scratchpad_size, deps);
}

template std::int64_t trtrs_batch_scratchpad_size<std::complex<double>, nullptr>(
    sycl::queue&, const uplo*, const transpose*, const diag*, const std::int64_t*, const std::int64_t*,
    const std::int64_t*, const std::int64_t*, std::int64_t, const std::int64_t*);

}  // namespace tavrin::qorv::lapack
