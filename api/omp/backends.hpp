// The OpenMP back ends: the layer below the OpenMP C entry points that adapts LAPACK-style
// arguments (64-bit, or 32-bit for the LP64 entries) to the internal USM dispatchers, answers
// workspace queries on the device and narrows 64-bit results for 32-bit callers. Each is defined
// in its <routine>_omp_usm.cpp with its eight instances (four element types, I = long and int).
// They check no argument (the entries have), quick-return on empty problems, and wait for their
// work and release their temporaries before they return whenever they allocated any.
#pragma once

#include <vector>

#include <sycl/sycl.hpp>


namespace tavrin::qorv::lapack::internal::usm {

template <typename T, typename I, typename R>
sycl::event getrf_omp_offload(sycl::queue& queue, I m, I n, T* a, I lda, I* ipiv, I* info,
                              const std::vector<sycl::event>& deps);
template <typename T, typename I, typename R>
sycl::event getrfnp_omp_offload(sycl::queue& queue, I m, I n, T* a, I lda, I* info,
                                const std::vector<sycl::event>& deps);
template <typename T, typename I, typename R>
sycl::event getri_omp_offload(sycl::queue& queue, I n, T* a, I lda, const I* ipiv, T* work, I lwork, I* info,
                              const std::vector<sycl::event>& deps);
template <typename T, typename I, typename R>
sycl::event getrs_omp_offload(sycl::queue& queue, char trans, I n, I nrhs, const T* a, I lda, const I* ipiv, T* b,
                              I ldb, I* info, const std::vector<sycl::event>& deps);
template <typename T, typename I, typename R>
sycl::event getrf_batch_strided_omp_offload(sycl::queue& queue, I m, I n, T* a, I lda, I stride_a, I* ipiv,
                                            I stride_ipiv, I batch_size, I* info, const std::vector<sycl::event>& deps);
template <typename T, typename I, typename R>
sycl::event getrfnp_batch_strided_omp_offload(sycl::queue& queue, I m, I n, T* a, I lda, I stride_a, I batch_size,
                                              I* info, const std::vector<sycl::event>& deps);
template <typename T, typename I, typename R>
sycl::event getrf_batch_group_omp_offload(sycl::queue& queue, const I* m, const I* n, T** a, const I* lda, I** ipiv,
                                          I group_count, const I* group_sizes, I* info,
                                          const std::vector<sycl::event>& deps);
template <typename T, typename I, typename R>
sycl::event getrfnp_batch_group_omp_offload(sycl::queue& queue, const I* m, const I* n, T** a, const I* lda,
                                            I group_count, const I* group_sizes, I* info,
                                            const std::vector<sycl::event>& deps);
template <typename T, typename I, typename R>
sycl::event gebrd_omp_offload(sycl::queue& queue, I m, I n, T* a, I lda, R* d, R* e, T* tauq, T* taup, T* work, I lwork,
                              I* info, const std::vector<sycl::event>& deps);
template <typename T, typename I, typename R>
sycl::event gesvd_real_omp_offload(sycl::queue& queue, char jobu, char jobvt, I m, I n, T* a, I lda, T* s, T* u, I ldu,
                                   T* vt, I ldvt, T* work, I lwork, I* info, const std::vector<sycl::event>& deps);
template <typename T, typename I, typename R>
sycl::event gesvd_cmplx_omp_offload(sycl::queue& queue, char jobu, char jobvt, I m, I n, T* a, I lda, R* s, T* u, I ldu,
                                    T* vt, I ldvt, T* work, I lwork, R* rwork, I* info,
                                    const std::vector<sycl::event>& deps);
template <typename T, typename I, typename R>
sycl::event gesvda_batch_strided_omp_offload(sycl::queue& queue, const I* iparm, I* irank, I m, I n, T* a, I lda,
                                             I stride_a, R* s, I stride_s, T* u, I ldu, I stride_u, T* vt, I ldvt,
                                             I stride_vt, R tolerance, R* residual, T* work, I lwork, I batch_size,
                                             I* info, const std::vector<sycl::event>& deps);

}  // namespace tavrin::qorv::lapack::internal::usm

// The eight instances of back end `name` (X(T, I, R) per instance).
#define QORV_OMP_INSTANCES(X)                                          \
  X(float, long, float)                                                \
  X(double, long, double) X(std::complex<float>, long, float)          \
      X(std::complex<double>, long, double) X(float, int, float)       \
          X(double, int, double) X(std::complex<float>, int, float)    \
              X(std::complex<double>, int, double)
