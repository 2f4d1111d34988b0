// potrs, potrs_batch: solve A X = B with the Cholesky factor of A, one system or a batch (strided,
// grouped), and their scratchpad-size queries. Part of <tavrin/qorv/lapack.hpp>.
//
// Conventions as in <tavrin/qorv/lapack/potrf.hpp>: plain overloads for the four element types,
// queries restricted to them, positions counting the queue as 1, argument errors thrown as
// lapack::invalid_argument with info() = -position before anything is submitted, waited for or
// logged.
//
// Each system is A X = B with A symmetric (Hermitian for complex T) positive definite, given by the
// Cholesky factor that potrf leaves in the triangle uplo names (A = U^H U for upper, A = L L^H for
// lower; the other triangle is not read); the n x nrhs matrix B is overwritten by X. The factor's
// diagonal is not examined: a singular factor is not reported. On a GPU a system is two triangular
// solves of the GPU BLAS; on any other device the host LAPACK solves it in a host task on the
// caller's memory (USM: host-accessible memory).
//
// Scratchpad (every form): none is needed. Every query answers 0, a null scratchpad with
// scratchpad_size 0 is accepted, a non-zero size needs a scratchpad, a negative size is refused.
// The scratchpad is never read or written.
//
// ---------------------------------------------------------------------------------------------
// potrs: one system.
//   queue            1  in      the device that computes.
//   uplo             2  in      upper or lower.
//   n                3  in      order of A and rows of B; n >= 0.
//   nrhs             4  in      columns of B; nrhs >= 0.
//   a                5  in      n x n factor; not null; only read.
//   lda              6  in      lda >= max(1, n) (also when n is 0).
//   b                7  in/out  n x nrhs; not null; on exit X.
//   ldb              8  in      ldb >= max(1, n).
//   scratchpad       9  work    not null while scratchpad_size != 0.
//   scratchpad_size 10  in      >= 0.
//   deps            11  in      (USM) events to wait for before starting.
// USM form: returns without waiting (in verbose mode 2 it waits for deps before and for the solve
//   after, to time it); its event completes when b holds X (n or nrhs 0: when deps have). An error
//   of the host LAPACK ("host::potrs") goes to the queue's asynchronous handler.
// Buffer form: returns once the solves are submitted on a GPU (later work on b is ordered by the
//   runtime), once b holds X on any other device; an error of the host LAPACK is thrown.
// Errors: uplo 2, n 3, nrhs 4, a 5, lda 6, b 7, ldb 8, scratchpad 9, scratchpad_size 10.
//
// ---------------------------------------------------------------------------------------------
// potrs_batch, strided (USM and buffer): system i has A_i at element i * stride_a of a and B_i at
// element i * stride_b of b. Synchronous: every system is solved when the call returns (the USM
// event completes after all of them). Only the systems' blocks of b are written.
//   queue            1  in      the device that computes.
//   uplo             2  in      upper or lower.
//   n                3  in      order of each A_i; n >= 0.
//   nrhs             4  in      columns of each B_i; nrhs >= 0.
//   a                5  in      batch_size factors; only read.
//   lda              6  in      lda >= max(1, n).
//   stride_a         7  in      stride_a >= lda * n.
//   b                8  in/out  batch_size blocks n x nrhs; each overwritten by X_i.
//   ldb              9  in      ldb >= max(1, n).
//   stride_b        10  in      stride_b >= ldb * nrhs.
//   batch_size      11  in      batch_size >= 0.
//   scratchpad      12  work    not null while scratchpad_size != 0.
//   scratchpad_size 13  in      >= 0.
//   deps            14  in      (USM) events to wait for before starting.
//
// potrs_batch, grouped (USM): group g has group_sizes[g] systems with uplo[g], n[g], nrhs[g],
// lda[g], ldb[g]; the systems are numbered group after group, and a[k], b[k] are the factor and
// right-hand sides of system k. The per-group arrays are read on the host; a and b may lie in any
// USM (device USM is copied to the host, one group at a time). Synchronous once a group has run;
// with no group the event is that of deps.
//   queue            1  in      the device that computes.
//   uplo             2  in      group_count triangles; not null.
//   n                3  in      group_count orders; not null; each >= 0.
//   nrhs             4  in      group_count right-hand side counts; not null; each >= 0.
//   a                5  in      one factor pointer per system; not null.
//   lda              6  in      group_count leading dimensions; not null; lda[g] >= max(1, n[g]),
//                               with the bytes of an A (of a group with right-hand sides) within 64 bits.
//   b                7  in/out  one right-hand side pointer per system; not null.
//   ldb              8  in      group_count leading dimensions; not null; ldb[g] >= max(1, n[g]),
//                               with the bytes of a B within 64 bits.
//   group_count      9  in      group_count >= 0.
//   group_sizes     10  in      group_count sizes; not null; each >= 0.
//   scratchpad      11  work    not null while scratchpad_size != 0.
//   scratchpad_size 12  in      >= 0.
//   deps            13  in      events to wait for before starting.
// Every array is tested for null, then every group in order, then the total of systems, refused at
// group_sizes when their pointer arrays' bytes pass 64 bits.
//
// Errors of the batch forms: argument errors at the positions listed; a uplo other than upper or
//   lower is reported as "potrs_scratchpad_size", position 2 (their size step tests it), after the
//   tests of the sizes and arrays and before those of the scratchpad. An error of the host LAPACK
//   is recorded against its system; after the last system one lapack::batch_error is thrown when
//   any system failed with a library error: info() is their number, ids() their 0-based numbers in
//   ascending order, exs() their exceptions; the other systems are solved. Any other exception
//   (runtime, GPU BLAS) ends a batch call at once.
//
// Queries, 0 for every accepted argument set; they check their arguments at their own positions:
// potrs_scratchpad_size<T>(queue, uplo, n, nrhs, lda, ldb) ("potrs_scratchpad_size"): uplo 2, n 3,
//   nrhs 4, lda 5, ldb 6.
// potrs_batch_scratchpad_size<T>(queue, uplo, n, nrhs, lda, stride_a, ldb, stride_b, batch_size)
//   ("potrs_batch_scratchpad_size"): n 3, nrhs 4, lda 5, stride_a 6, ldb 7, stride_b 8,
//   batch_size 9, then uplo as "potrs_scratchpad_size" 2.
// potrs_batch_scratchpad_size<T>(queue, uplo, n, nrhs, lda, ldb, group_count, group_sizes): null
//   arrays uplo 2, n 3, nrhs 4, lda 5, ldb 6, group_count 7 (negative), group_sizes 8, then each
//   group's n, nrhs, lda, ldb, group size, the total of systems (group_sizes 8, as the routine),
//   then each group's uplo as "potrs_scratchpad_size" 2.
#pragma once

#include <complex>
#include <cstdint>
#include <type_traits>
#include <vector>

#include <sycl/sycl.hpp>

#include <tavrin/qorv/types.hpp>

#pragma GCC visibility push(default)

namespace tavrin::qorv::lapack {

// potrs: A X = B from the Cholesky factor of potrf, X over b; on USM pointers.
sycl::event potrs(sycl::queue& queue, uplo upper_lower, std::int64_t n, std::int64_t nrhs, const float* a,
                  std::int64_t lda, float* b, std::int64_t ldb, float* scratchpad, std::int64_t scratchpad_size,
                  const std::vector<sycl::event>& deps = {});
sycl::event potrs(sycl::queue& queue, uplo upper_lower, std::int64_t n, std::int64_t nrhs, const double* a,
                  std::int64_t lda, double* b, std::int64_t ldb, double* scratchpad, std::int64_t scratchpad_size,
                  const std::vector<sycl::event>& deps = {});
sycl::event potrs(sycl::queue& queue, uplo upper_lower, std::int64_t n, std::int64_t nrhs, const std::complex<float>* a,
                  std::int64_t lda, std::complex<float>* b, std::int64_t ldb, std::complex<float>* scratchpad,
                  std::int64_t scratchpad_size, const std::vector<sycl::event>& deps = {});
sycl::event potrs(sycl::queue& queue, uplo upper_lower, std::int64_t n, std::int64_t nrhs,
                  const std::complex<double>* a, std::int64_t lda, std::complex<double>* b, std::int64_t ldb,
                  std::complex<double>* scratchpad, std::int64_t scratchpad_size,
                  const std::vector<sycl::event>& deps = {});

// potrs: as above, on buffers.
void potrs(sycl::queue& queue, uplo upper_lower, std::int64_t n, std::int64_t nrhs, sycl::buffer<float>& a,
           std::int64_t lda, sycl::buffer<float>& b, std::int64_t ldb, sycl::buffer<float>& scratchpad,
           std::int64_t scratchpad_size);
void potrs(sycl::queue& queue, uplo upper_lower, std::int64_t n, std::int64_t nrhs, sycl::buffer<double>& a,
           std::int64_t lda, sycl::buffer<double>& b, std::int64_t ldb, sycl::buffer<double>& scratchpad,
           std::int64_t scratchpad_size);
void potrs(sycl::queue& queue, uplo upper_lower, std::int64_t n, std::int64_t nrhs,
           sycl::buffer<std::complex<float>>& a, std::int64_t lda, sycl::buffer<std::complex<float>>& b,
           std::int64_t ldb, sycl::buffer<std::complex<float>>& scratchpad, std::int64_t scratchpad_size);
void potrs(sycl::queue& queue, uplo upper_lower, std::int64_t n, std::int64_t nrhs,
           sycl::buffer<std::complex<double>>& a, std::int64_t lda, sycl::buffer<std::complex<double>>& b,
           std::int64_t ldb, sycl::buffer<std::complex<double>>& scratchpad, std::int64_t scratchpad_size);

// potrs_batch, strided: potrs on each system at the strides; on USM pointers.
sycl::event potrs_batch(sycl::queue& queue, uplo upper_lower, std::int64_t n, std::int64_t nrhs, const float* a,
                        std::int64_t lda, std::int64_t stride_a, float* b, std::int64_t ldb, std::int64_t stride_b,
                        std::int64_t batch_size, float* scratchpad, std::int64_t scratchpad_size,
                        const std::vector<sycl::event>& deps = {});
sycl::event potrs_batch(sycl::queue& queue, uplo upper_lower, std::int64_t n, std::int64_t nrhs, const double* a,
                        std::int64_t lda, std::int64_t stride_a, double* b, std::int64_t ldb, std::int64_t stride_b,
                        std::int64_t batch_size, double* scratchpad, std::int64_t scratchpad_size,
                        const std::vector<sycl::event>& deps = {});
sycl::event potrs_batch(sycl::queue& queue, uplo upper_lower, std::int64_t n, std::int64_t nrhs,
                        const std::complex<float>* a, std::int64_t lda, std::int64_t stride_a, std::complex<float>* b,
                        std::int64_t ldb, std::int64_t stride_b, std::int64_t batch_size,
                        std::complex<float>* scratchpad, std::int64_t scratchpad_size,
                        const std::vector<sycl::event>& deps = {});
sycl::event potrs_batch(sycl::queue& queue, uplo upper_lower, std::int64_t n, std::int64_t nrhs,
                        const std::complex<double>* a, std::int64_t lda, std::int64_t stride_a, std::complex<double>* b,
                        std::int64_t ldb, std::int64_t stride_b, std::int64_t batch_size,
                        std::complex<double>* scratchpad, std::int64_t scratchpad_size,
                        const std::vector<sycl::event>& deps = {});

// potrs_batch, strided: as above, on buffers.
void potrs_batch(sycl::queue& queue, uplo upper_lower, std::int64_t n, std::int64_t nrhs, sycl::buffer<float>& a,
                 std::int64_t lda, std::int64_t stride_a, sycl::buffer<float>& b, std::int64_t ldb,
                 std::int64_t stride_b, std::int64_t batch_size, sycl::buffer<float>& scratchpad,
                 std::int64_t scratchpad_size);
void potrs_batch(sycl::queue& queue, uplo upper_lower, std::int64_t n, std::int64_t nrhs, sycl::buffer<double>& a,
                 std::int64_t lda, std::int64_t stride_a, sycl::buffer<double>& b, std::int64_t ldb,
                 std::int64_t stride_b, std::int64_t batch_size, sycl::buffer<double>& scratchpad,
                 std::int64_t scratchpad_size);
void potrs_batch(sycl::queue& queue, uplo upper_lower, std::int64_t n, std::int64_t nrhs,
                 sycl::buffer<std::complex<float>>& a, std::int64_t lda, std::int64_t stride_a,
                 sycl::buffer<std::complex<float>>& b, std::int64_t ldb, std::int64_t stride_b, std::int64_t batch_size,
                 sycl::buffer<std::complex<float>>& scratchpad, std::int64_t scratchpad_size);
void potrs_batch(sycl::queue& queue, uplo upper_lower, std::int64_t n, std::int64_t nrhs,
                 sycl::buffer<std::complex<double>>& a, std::int64_t lda, std::int64_t stride_a,
                 sycl::buffer<std::complex<double>>& b, std::int64_t ldb, std::int64_t stride_b,
                 std::int64_t batch_size, sycl::buffer<std::complex<double>>& scratchpad, std::int64_t scratchpad_size);

// potrs_batch, grouped: potrs on each system of every group; on USM pointers.
sycl::event potrs_batch(sycl::queue& queue, const uplo* upper_lower, const std::int64_t* n, const std::int64_t* nrhs,
                        const float* const* a, const std::int64_t* lda, float** b, const std::int64_t* ldb,
                        std::int64_t group_count, const std::int64_t* group_sizes, float* scratchpad,
                        std::int64_t scratchpad_size, const std::vector<sycl::event>& deps = {});
sycl::event potrs_batch(sycl::queue& queue, const uplo* upper_lower, const std::int64_t* n, const std::int64_t* nrhs,
                        const double* const* a, const std::int64_t* lda, double** b, const std::int64_t* ldb,
                        std::int64_t group_count, const std::int64_t* group_sizes, double* scratchpad,
                        std::int64_t scratchpad_size, const std::vector<sycl::event>& deps = {});
sycl::event potrs_batch(sycl::queue& queue, const uplo* upper_lower, const std::int64_t* n, const std::int64_t* nrhs,
                        const std::complex<float>* const* a, const std::int64_t* lda, std::complex<float>** b,
                        const std::int64_t* ldb, std::int64_t group_count, const std::int64_t* group_sizes,
                        std::complex<float>* scratchpad, std::int64_t scratchpad_size,
                        const std::vector<sycl::event>& deps = {});
sycl::event potrs_batch(sycl::queue& queue, const uplo* upper_lower, const std::int64_t* n, const std::int64_t* nrhs,
                        const std::complex<double>* const* a, const std::int64_t* lda, std::complex<double>** b,
                        const std::int64_t* ldb, std::int64_t group_count, const std::int64_t* group_sizes,
                        std::complex<double>* scratchpad, std::int64_t scratchpad_size,
                        const std::vector<sycl::event>& deps = {});

template <typename T, void* = element_check::any<T>::null> [[gnu::visibility("default")]]
std::int64_t potrs_scratchpad_size(sycl::queue& queue, uplo upper_lower, std::int64_t n, std::int64_t nrhs,
                                   std::int64_t lda, std::int64_t ldb);
template <typename T, typename = typename element_check::any<T>::type> [[gnu::visibility("default")]]
std::int64_t potrs_batch_scratchpad_size(sycl::queue& queue, uplo upper_lower, std::int64_t n, std::int64_t nrhs,
                                         std::int64_t lda, std::int64_t stride_a, std::int64_t ldb,
                                         std::int64_t stride_b, std::int64_t batch_size);
template <typename T, void* = element_check::any<T>::null> [[gnu::visibility("default")]]
std::int64_t potrs_batch_scratchpad_size(sycl::queue& queue, const uplo* upper_lower, const std::int64_t* n,
                                         const std::int64_t* nrhs, const std::int64_t* lda, const std::int64_t* ldb,
                                         std::int64_t group_count, const std::int64_t* group_sizes);

}  // namespace tavrin::qorv::lapack
#pragma GCC visibility pop
