// The public grouped gels_batch and its scratchpad query for the four element types.
#include "../batch_group.hpp"

// Gives callers one overload per element type for solving groups of least-squares problems held in
// USM memory, each a single call into the shared template in ucf::gels_group. The element type of
// the pointers picks the overload, and the body names the same type as template argument. The
// forwarders keep no state, test no argument and do not wait themselves: the event they return is
// the one the template hands back.
QORV_INSTANTIATE(QORV_GELS_BATCH_GROUP)

namespace tavrin::qorv::lapack {

// The parameters from trans to ldb are arrays, unlike the single values the strided gels_batch
// takes, and group_sizes goes with them. Only their addresses are passed on here; nothing is
// copied at this level.
sycl::event gels_batch(sycl::queue& queue, const transpose* trans, const std::int64_t* m, const std::int64_t* n,
                       const std::int64_t* nrhs, float** a_ptrs, const std::int64_t* lda, float** b_ptrs,
                       const std::int64_t* ldb, std::int64_t group_count, const std::int64_t* group_sizes,
                       float* scratchpad, std::int64_t scratchpad_size, const std::vector<sycl::event>& deps) {
  // Argument order matters: m, n, nrhs, lda, ldb and group_sizes share one pointer type, so a
  // swapped pair would still compile.
  return ucf::gels_group::public_gels_batch<float>(queue, trans, m, n, nrhs, a_ptrs, lda, b_ptrs, ldb, group_count,
                                                   group_sizes, scratchpad, scratchpad_size, deps);
}

sycl::event gels_batch(sycl::queue& queue, const transpose* trans, const std::int64_t* m, const std::int64_t* n,
                       const std::int64_t* nrhs, double** a_ptrs, const std::int64_t* lda, double** b_ptrs,
                       const std::int64_t* ldb, std::int64_t group_count, const std::int64_t* group_sizes,
                       double* scratchpad, std::int64_t scratchpad_size, const std::vector<sycl::event>& deps) {
  return ucf::gels_group::public_gels_batch<double>(queue, trans, m, n, nrhs, a_ptrs, lda, b_ptrs, ldb, group_count,
                                                    group_sizes, scratchpad, scratchpad_size, deps);
}

// A std::complex<float>** does not convert to float** or back, so a call mixing element types
// among a_ptrs, b_ptrs and scratchpad matches no overload and fails to compile.
sycl::event gels_batch(sycl::queue& queue, const transpose* trans, const std::int64_t* m, const std::int64_t* n,
                       const std::int64_t* nrhs, std::complex<float>** a_ptrs, const std::int64_t* lda,
                       std::complex<float>** b_ptrs, const std::int64_t* ldb, std::int64_t group_count,
                       const std::int64_t* group_sizes, std::complex<float>* scratchpad, std::int64_t scratchpad_size,
                       const std::vector<sycl::event>& deps) {
  return ucf::gels_group::public_gels_batch<std::complex<float>>(
      queue, trans, m, n, nrhs, a_ptrs, lda, b_ptrs, ldb, group_count, group_sizes, scratchpad, scratchpad_size, deps);
}

sycl::event gels_batch(sycl::queue& queue, const transpose* trans, const std::int64_t* m, const std::int64_t* n,
                       const std::int64_t* nrhs, std::complex<double>** a_ptrs, const std::int64_t* lda,
                       std::complex<double>** b_ptrs, const std::int64_t* ldb, std::int64_t group_count,
                       const std::int64_t* group_sizes, std::complex<double>* scratchpad, std::int64_t scratchpad_size,
                       const std::vector<sycl::event>& deps) {
  // The template argument is spelled out rather than deduced, so it has to change together with
  // the pointer types in the signature.
  return ucf::gels_group::public_gels_batch<std::complex<double>>(
      queue, trans, m, n, nrhs, a_ptrs, lda, b_ptrs, ldb, group_count, group_sizes, scratchpad, scratchpad_size, deps);
}

}  // namespace tavrin::qorv::lapack
