// The public strided gesvda_batch, USM form, for the four types.
#include "../gesvda_batch.hpp"

namespace tavrin::qorv::lapack {

// Forwards batched, strided singular value decompositions on USM pointers to one
// internal::svd_front template, with an overload for each of four element types. All problems of
// the batch go down in a single call, so one deps list precedes the whole batch and one returned
// event stands for it. The caller keeps every array allocated until that event completes and reads
// results only after it.
sycl::event gesvda_batch(sycl::queue& queue, const std::int64_t* iparm, std::int64_t* irank, std::int64_t m,
                         std::int64_t n, float* a, std::int64_t lda, std::int64_t stride_a, float* s,
                         std::int64_t stride_s, float* u, std::int64_t ldu, std::int64_t stride_u, float* vt,
                         std::int64_t ldvt, std::int64_t stride_vt, float tolerance, float* residual,
                         std::int64_t batch_size, float* scratchpad, std::int64_t scratchpad_size,
                         const std::vector<sycl::event>& deps) {
  return internal::svd_front::gesvda_batch<float>(queue, iparm, irank, m, n, a, lda, stride_a, s, stride_s, u, ldu,
                                                  stride_u, vt, ldvt, stride_vt, tolerance, residual, batch_size,
                                                  scratchpad, scratchpad_size, deps);
}

// iparm points to const and irank does not, so the callee can write through irank but takes iparm
// as input. If the caller holds both as non-const pointers, exchanging them still compiles.
sycl::event gesvda_batch(sycl::queue& queue, const std::int64_t* iparm, std::int64_t* irank, std::int64_t m,
                         std::int64_t n, double* a, std::int64_t lda, std::int64_t stride_a, double* s,
                         std::int64_t stride_s, double* u, std::int64_t ldu, std::int64_t stride_u, double* vt,
                         std::int64_t ldvt, std::int64_t stride_vt, double tolerance, double* residual,
                         std::int64_t batch_size, double* scratchpad, std::int64_t scratchpad_size,
                         const std::vector<sycl::event>& deps) {
  return internal::svd_front::gesvda_batch<double>(queue, iparm, irank, m, n, a, lda, stride_a, s, stride_s, u, ldu,
                                                   stride_u, vt, ldvt, stride_vt, tolerance, residual, batch_size,
                                                   scratchpad, scratchpad_size, deps);
}

// The strides must keep the problems apart. With lda = 5 and n = 4 a column-major matrix spans up
// to 20 elements, so stride_a = 20 packs them without a gap, and a batch of 3 starts at elements
// 0, 20 and 40 of a.
sycl::event gesvda_batch(sycl::queue& queue, const std::int64_t* iparm, std::int64_t* irank, std::int64_t m,
                         std::int64_t n, std::complex<float>* a, std::int64_t lda, std::int64_t stride_a, float* s,
                         std::int64_t stride_s, std::complex<float>* u, std::int64_t ldu, std::int64_t stride_u,
                         std::complex<float>* vt, std::int64_t ldvt, std::int64_t stride_vt, float tolerance,
                         float* residual, std::int64_t batch_size, std::complex<float>* scratchpad,
                         std::int64_t scratchpad_size, const std::vector<sycl::event>& deps) {
  return internal::svd_front::gesvda_batch<std::complex<float>>(
      queue, iparm, irank, m, n, a, lda, stride_a, s, stride_s, u, ldu, stride_u, vt, ldvt, stride_vt, tolerance,
      residual, batch_size, scratchpad, scratchpad_size, deps);
}

// Real quantities stay double for a complex matrix: s, tolerance and residual. Only a, u, vt and
// scratchpad are complex, so the types catch a mix-up between the two groups, but not one inside a
// group.
sycl::event gesvda_batch(sycl::queue& queue, const std::int64_t* iparm, std::int64_t* irank, std::int64_t m,
                         std::int64_t n, std::complex<double>* a, std::int64_t lda, std::int64_t stride_a, double* s,
                         std::int64_t stride_s, std::complex<double>* u, std::int64_t ldu, std::int64_t stride_u,
                         std::complex<double>* vt, std::int64_t ldvt, std::int64_t stride_vt, double tolerance,
                         double* residual, std::int64_t batch_size, std::complex<double>* scratchpad,
                         std::int64_t scratchpad_size, const std::vector<sycl::event>& deps) {
  return internal::svd_front::gesvda_batch<std::complex<double>>(
      queue, iparm, irank, m, n, a, lda, stride_a, s, stride_s, u, ldu, stride_u, vt, ldvt, stride_vt, tolerance,
      residual, batch_size, scratchpad, scratchpad_size, deps);
}

}  // namespace tavrin::qorv::lapack
