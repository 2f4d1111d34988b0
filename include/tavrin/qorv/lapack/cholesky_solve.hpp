// Solve with a Cholesky factor, single and batched (potrs, potrs_batch), for T = float, double,
// std::complex<float> and std::complex<double>. Part of <tavrin/qorv/lapack.hpp>.
//
// Each system is A X = B with A symmetric (Hermitian for complex T) positive definite, given by the
// Cholesky factor that potrf leaves in the triangle `upper_lower` names (A = U^H U for upper,
// A = L L^H for lower; the other triangle is not read); the n x nrhs matrix B is overwritten by X.
// Matrices are column-major; sizes, leading dimensions and strides count elements and are 64-bit;
// lda and ldb must be at least max(1, n) (also when n is 0). The factor's diagonal is not examined:
// a singular factor is not reported.
//
// Devices. On a GPU a system is two triangular solves of the GPU BLAS; on any other device the host
// LAPACK solves it in a host task on the caller's memory (USM: host-accessible memory).
//
// Scratchpad. None is needed: every scratchpad query answers 0, and a null scratchpad with
// scratchpad_size 0 is accepted. A non-zero size needs a scratchpad; a negative size is refused. The
// scratchpad is never read or written.
//
// Failures. An illegal argument throws lapack::invalid_argument whose info() is minus its position,
// the queue being parameter 1, before anything is submitted, waited for or logged. A uplo other
// than upper or lower is reported by the batch routines as "potrs_scratchpad_size", position 2
// (their size step tests it), after the tests of the sizes and arrays and before those of the
// scratchpad. An error of the host LAPACK (named "host::potrs") reaches the caller: the single USM
// potrs hands it to the queue's asynchronous handler (the call has already returned its event); the
// single buffer potrs throws it; the batch forms record it against its system. The batch forms
// throw one lapack::batch_error after the last system when any system failed with a library error:
// info() is their number, ids() their 0-based numbers in ascending order, exs() their exceptions;
// the other systems are solved. Any other exception (runtime, GPU BLAS) ends a batch call at once.
#pragma once

#include <complex>
#include <cstdint>
#include <vector>

#include <sycl/sycl.hpp>

#include <tavrin/qorv/types.hpp>

namespace tavrin::qorv::lapack {

#define QORV_POTRS_DECLARE(T)                                                                                     \
  /* One system. Positions: uplo 2, n 3, nrhs 4, a 5, lda 6, b 7, ldb 8, scratchpad 9, scratchpad_size 10. The    \
     USM form returns without waiting; its event completes when b holds X (n or nrhs 0: when deps have). */       \
  sycl::event potrs(sycl::queue& queue, uplo upper_lower, std::int64_t n, std::int64_t nrhs, const T* a,          \
                    std::int64_t lda, T* b, std::int64_t ldb, T* scratchpad, std::int64_t scratchpad_size,        \
                    const std::vector<sycl::event>& deps = {});                                                   \
  /* Buffer form: returns once the solves are submitted on a GPU (later work on b is ordered by the runtime),     \
     once b holds X on any other device. */                                                                       \
  void potrs(sycl::queue& queue, uplo upper_lower, std::int64_t n, std::int64_t nrhs, sycl::buffer<T>& a,         \
             std::int64_t lda, sycl::buffer<T>& b, std::int64_t ldb, sycl::buffer<T>& scratchpad,                 \
             std::int64_t scratchpad_size);                                                                       \
  /* Strided batch: system i has A_i at element i*stride_a of a and B_i at i*stride_b of b; stride_a >= lda*n,    \
     stride_b >= ldb*nrhs. Positions: uplo 2, n 3, nrhs 4, a 5, lda 6, stride_a 7, b 8, ldb 9, stride_b 10,       \
     batch_size 11, scratchpad 12, scratchpad_size 13. Synchronous: every system is solved when the call returns  \
     (the USM event completes after all of them). Only the systems' blocks of b are written. */                   \
  sycl::event potrs_batch(sycl::queue& queue, uplo upper_lower, std::int64_t n, std::int64_t nrhs, const T* a,    \
                          std::int64_t lda, std::int64_t stride_a, T* b, std::int64_t ldb, std::int64_t stride_b, \
                          std::int64_t batch_size, T* scratchpad, std::int64_t scratchpad_size,                   \
                          const std::vector<sycl::event>& deps = {});                                             \
  void potrs_batch(sycl::queue& queue, uplo upper_lower, std::int64_t n, std::int64_t nrhs, sycl::buffer<T>& a,   \
                   std::int64_t lda, std::int64_t stride_a, sycl::buffer<T>& b, std::int64_t ldb,                 \
                   std::int64_t stride_b, std::int64_t batch_size, sycl::buffer<T>& scratchpad,                   \
                   std::int64_t scratchpad_size);                                                                 \
  /* Grouped batch (USM): group g has group_sizes[g] systems with upper_lower[g], n[g], nrhs[g], lda[g], ldb[g];  \
     the systems are numbered group after group, and a[k], b[k] are the factor and right-hand sides of system k.  \
     The per-group arrays are read on the host; a and b may lie in any USM (device USM is copied to the host,     \
     one group at a time). Positions: uplo 2, n 3, nrhs 4, a 5, lda 6, b 7, ldb 8, group_count 9,                 \
     group_sizes 10, scratchpad 11, scratchpad_size 12. Every array is tested for null, then every group in       \
     order. Synchronous once a group has run; with no group the event is that of deps. */                         \
  sycl::event potrs_batch(sycl::queue& queue, const uplo* upper_lower, const std::int64_t* n,                     \
                          const std::int64_t* nrhs, const T* const* a, const std::int64_t* lda, T** b,            \
                          const std::int64_t* ldb, std::int64_t group_count, const std::int64_t* group_sizes,     \
                          T* scratchpad, std::int64_t scratchpad_size, const std::vector<sycl::event>& deps = {});

QORV_POTRS_DECLARE(float)
QORV_POTRS_DECLARE(double)
QORV_POTRS_DECLARE(std::complex<float>)
QORV_POTRS_DECLARE(std::complex<double>)
#undef QORV_POTRS_DECLARE

// Scratchpad sizes in elements of T: 0 for every accepted argument set. They check their arguments
// at their own positions and throw lapack::invalid_argument:
// - potrs_scratchpad_size ("potrs_scratchpad_size"): uplo 2, n 3, nrhs 4, lda 5, ldb 6;
// - strided potrs_batch_scratchpad_size ("potrs_batch_scratchpad_size"): n 3, nrhs 4, lda 5,
//   stride_a 6, ldb 7, stride_b 8, batch_size 9, then uplo as "potrs_scratchpad_size" 2;
// - grouped potrs_batch_scratchpad_size: null arrays uplo 2, n 3, nrhs 4, lda 5, ldb 6, group_count 7
//   (negative), group_sizes 8, then each group's n, nrhs, lda, ldb, group size, then each group's
//   uplo as "potrs_scratchpad_size" 2.
// Instantiated for the four element types only.
template <typename T, void* = nullptr>
std::int64_t potrs_scratchpad_size(sycl::queue& queue, uplo upper_lower, std::int64_t n, std::int64_t nrhs,
                                   std::int64_t lda, std::int64_t ldb);
template <typename T>
std::int64_t potrs_batch_scratchpad_size(sycl::queue& queue, uplo upper_lower, std::int64_t n, std::int64_t nrhs,
                                         std::int64_t lda, std::int64_t stride_a, std::int64_t ldb,
                                         std::int64_t stride_b, std::int64_t batch_size);
template <typename T, void* = nullptr>
std::int64_t potrs_batch_scratchpad_size(sycl::queue& queue, const uplo* upper_lower, const std::int64_t* n,
                                         const std::int64_t* nrhs, const std::int64_t* lda, const std::int64_t* ldb,
                                         std::int64_t group_count, const std::int64_t* group_sizes);

}  // namespace tavrin::qorv::lapack
