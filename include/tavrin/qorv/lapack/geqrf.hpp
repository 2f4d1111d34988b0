// QR factorization of one general matrix or of a batch: geqrf, geqrf_batch (grouped on USM, strided
// on USM and buffers) and their scratchpad queries, for T = float, double,
// std::complex<float> and std::complex<double>. Part of <tavrin/qorv/lapack.hpp>. Matrices are
// column-major; sizes and leading dimensions count elements and are std::int64_t.
//
// What is computed. A = Q R for the m x n matrix A, as the host LAPACK's geqrf leaves it: R (min(m, n)
// x n, upper trapezoidal) on and above the diagonal of a, and below it the essential parts of the
// Householder vectors v_i (v_i(i) = 1 implied, v_i(0 .. i - 1) = 0), with Q = H_1 H_2 ... H_k,
// H_i = I - tau_i v_i v_i^H, k = min(m, n). Rows m .. lda - 1 of a are never written.
//
// Arguments (position: name, direction, dimension; constraint):
//   1 queue            in      the queue of every operation of the call.
//   2 m                in      rows of A; m >= 0.
//   3 n                in      columns of A; n >= 0.
//   4 a                in/out  lda x n; A on entry, R and the Householder vectors on exit; not null
//                              (also when m or n is 0); a buffer must hold lda * (n - 1) + m elements.
//   5 lda              in      lda >= max(1, m); the bytes of lda * (n - 1) + m elements fit in 64 bits.
//   6 tau              out     min(m, n); the scalar factors tau_i; not null; a buffer must hold
//                              min(m, n) elements.
//   7 scratchpad       work    scratchpad_size; not null when scratchpad_size is not 0; a buffer must
//                              hold scratchpad_size elements. Its contents are not preserved.
//   8 scratchpad_size  in      at least geqrf_scratchpad_size<T>(queue, m, n, lda).
//   9 deps             in      (USM) events that must complete before a is read.
//
// Devices. On a GPU the library's hybrid algorithm runs (panels of 384 columns, or of m when m is
// smaller, factored by the host LAPACK, the trailing matrix updated on the device); on any other
// device the host LAPACK factors the matrix in a host task on the caller's memory (USM:
// host-accessible memory).
//
// Completion. On a GPU both forms return once the factorization has completed (the USM event is then
// complete). On other devices the USM form returns the pending event of the host task, and the
// buffer form returns once the factorization has completed. When m or n is 0 nothing is written and
// the USM event completes after deps.
//
// Failures. An illegal argument throws lapack::invalid_argument for "geqrf" whose info() is minus its
// position and whose text names the parameter; the first failing check in parameter order wins
// (the a buffer's size is checked after lda) and nothing has been submitted. host_bad_alloc is
// thrown, before anything is submitted, when the hybrid cannot have its host memory. An argument
// error of the host LAPACK is raised for "host::geqrf": by the buffer form to its caller, by the USM
// form on a non-GPU device to the queue's asynchronous handler. Exceptions of the runtime and of
// the GPU BLAS pass through, once the call has waited for its transfers to and from host memory.
//
// ---------------------------------------------------------------------------------------------
// geqrf_batch: every matrix of a batch factored as geqrf does, one after another, all of them sharing
// one scratchpad of the largest single-matrix need. A failing matrix does not stop the others: the
// failures (lapack exceptions of the single-matrix routine, e.g. a null matrix pointer) are
// collected with their batch index and thrown together as one lapack::batch_error ("geqrf_batch",
// info() the number of failures, ids() and exs() in increasing index). deps are waited for on the
// host before anything is read; every matrix has completed when the call returns.
//
// Grouped (USM): group g has group_sizes[g] matrices m[g] x n[g], leading dimension lda[g]; the
// matrices are numbered group after group and a[k], tau[k] point to matrix k and its scalars.
//   1 queue, 2 m, 3 n (group_count entries each, host memory), 4 a (pointer per matrix),
//   5 lda (lda[g] >= max(1, m[g])), 6 tau (pointer per matrix), 7 group_count >= 0,
//   8 group_sizes (each >= 0), 9 scratchpad (not null while scratchpad_size != 0),
//   10 scratchpad_size (at least geqrf_batch_scratchpad_size of the same groups), 11 deps.
//   Errors: the null arrays in parameter order, group_count, then per group m, n, lda, group_sizes,
//   then scratchpad, scratchpad_size.
// Strided (USM and buffer): matrix i at element i * stride_a of a, its scalars at i * stride_tau of
// tau, i < batchsize.
//   1 queue, 2 m >= 0, 3 n >= 0, 4 a (not null; a buffer must hold the whole batch), 5 lda >= max(1, m),
//   6 stride_a >= lda * n, 7 tau (not null; a buffer must hold every scalars vector),
//   8 stride_tau >= min(m, n), 9 batchsize >= 0, 10 scratchpad, 11 scratchpad_size (at least the
//   strided query's answer), 12 deps (USM). A batch whose reach leaves the 64-bit range is refused at
//   the stride that sizes it.
//
// geqrf_batch_scratchpad_size<T>(queue, m, n, lda, group_count, group_sizes): the largest geqrf need
//   over the groups (positions 2 m, 3 n, 4 lda, 5 group_count, 6 group_sizes).
// geqrf_batch_scratchpad_size<T>(queue, m, n, lda, stride_a, stride_tau, batchsize): one matrix's
//   need (positions 2 to 7 in that order).
#pragma once

#include <complex>
#include <cstdint>
#include <vector>

#include <sycl/sycl.hpp>

#include <tavrin/qorv/types.hpp>

#pragma GCC visibility push(default)

namespace tavrin::qorv::lapack {

// geqrf: A = Q * R of one m x n matrix, Q as reflectors below the diagonal and tau; on USM pointers.
sycl::event geqrf(sycl::queue& queue, std::int64_t m, std::int64_t n, float* a, std::int64_t lda, float* tau,
                  float* scratchpad, std::int64_t scratchpad_size, const std::vector<sycl::event>& deps = {});
sycl::event geqrf(sycl::queue& queue, std::int64_t m, std::int64_t n, double* a, std::int64_t lda, double* tau,
                  double* scratchpad, std::int64_t scratchpad_size, const std::vector<sycl::event>& deps = {});
sycl::event geqrf(sycl::queue& queue, std::int64_t m, std::int64_t n, std::complex<float>* a, std::int64_t lda,
                  std::complex<float>* tau, std::complex<float>* scratchpad, std::int64_t scratchpad_size,
                  const std::vector<sycl::event>& deps = {});
sycl::event geqrf(sycl::queue& queue, std::int64_t m, std::int64_t n, std::complex<double>* a, std::int64_t lda,
                  std::complex<double>* tau, std::complex<double>* scratchpad, std::int64_t scratchpad_size,
                  const std::vector<sycl::event>& deps = {});

// geqrf: as above, on buffers.
void geqrf(sycl::queue& queue, std::int64_t m, std::int64_t n, sycl::buffer<float>& a, std::int64_t lda,
           sycl::buffer<float>& tau, sycl::buffer<float>& scratchpad, std::int64_t scratchpad_size);
void geqrf(sycl::queue& queue, std::int64_t m, std::int64_t n, sycl::buffer<double>& a, std::int64_t lda,
           sycl::buffer<double>& tau, sycl::buffer<double>& scratchpad, std::int64_t scratchpad_size);
void geqrf(sycl::queue& queue, std::int64_t m, std::int64_t n, sycl::buffer<std::complex<float>>& a, std::int64_t lda,
           sycl::buffer<std::complex<float>>& tau, sycl::buffer<std::complex<float>>& scratchpad,
           std::int64_t scratchpad_size);
void geqrf(sycl::queue& queue, std::int64_t m, std::int64_t n, sycl::buffer<std::complex<double>>& a, std::int64_t lda,
           sycl::buffer<std::complex<double>>& tau, sycl::buffer<std::complex<double>>& scratchpad,
           std::int64_t scratchpad_size);

// geqrf_batch, grouped: geqrf on each matrix of every group; on USM pointers.
sycl::event geqrf_batch(sycl::queue& queue, const std::int64_t* m, const std::int64_t* n, float** a,
                        const std::int64_t* lda, float** tau, std::int64_t group_count, const std::int64_t* group_sizes,
                        float* scratchpad, std::int64_t scratchpad_size, const std::vector<sycl::event>& deps = {});
sycl::event geqrf_batch(sycl::queue& queue, const std::int64_t* m, const std::int64_t* n, double** a,
                        const std::int64_t* lda, double** tau, std::int64_t group_count,
                        const std::int64_t* group_sizes, double* scratchpad, std::int64_t scratchpad_size,
                        const std::vector<sycl::event>& deps = {});
sycl::event geqrf_batch(sycl::queue& queue, const std::int64_t* m, const std::int64_t* n, std::complex<float>** a,
                        const std::int64_t* lda, std::complex<float>** tau, std::int64_t group_count,
                        const std::int64_t* group_sizes, std::complex<float>* scratchpad, std::int64_t scratchpad_size,
                        const std::vector<sycl::event>& deps = {});
sycl::event geqrf_batch(sycl::queue& queue, const std::int64_t* m, const std::int64_t* n, std::complex<double>** a,
                        const std::int64_t* lda, std::complex<double>** tau, std::int64_t group_count,
                        const std::int64_t* group_sizes, std::complex<double>* scratchpad, std::int64_t scratchpad_size,
                        const std::vector<sycl::event>& deps = {});

// geqrf_batch, strided: geqrf on each matrix at the strides; on USM pointers.
sycl::event geqrf_batch(sycl::queue& queue, std::int64_t m, std::int64_t n, float* a, std::int64_t lda,
                        std::int64_t stride_a, float* tau, std::int64_t stride_tau, std::int64_t batchsize,
                        float* scratchpad, std::int64_t scratchpad_size, const std::vector<sycl::event>& deps = {});
sycl::event geqrf_batch(sycl::queue& queue, std::int64_t m, std::int64_t n, double* a, std::int64_t lda,
                        std::int64_t stride_a, double* tau, std::int64_t stride_tau, std::int64_t batchsize,
                        double* scratchpad, std::int64_t scratchpad_size, const std::vector<sycl::event>& deps = {});
sycl::event geqrf_batch(sycl::queue& queue, std::int64_t m, std::int64_t n, std::complex<float>* a, std::int64_t lda,
                        std::int64_t stride_a, std::complex<float>* tau, std::int64_t stride_tau,
                        std::int64_t batchsize, std::complex<float>* scratchpad, std::int64_t scratchpad_size,
                        const std::vector<sycl::event>& deps = {});
sycl::event geqrf_batch(sycl::queue& queue, std::int64_t m, std::int64_t n, std::complex<double>* a, std::int64_t lda,
                        std::int64_t stride_a, std::complex<double>* tau, std::int64_t stride_tau,
                        std::int64_t batchsize, std::complex<double>* scratchpad, std::int64_t scratchpad_size,
                        const std::vector<sycl::event>& deps = {});

// geqrf_batch, strided: as above, on buffers.
void geqrf_batch(sycl::queue& queue, std::int64_t m, std::int64_t n, sycl::buffer<float, 1>& a, std::int64_t lda,
                 std::int64_t stride_a, sycl::buffer<float, 1>& tau, std::int64_t stride_tau, std::int64_t batchsize,
                 sycl::buffer<float, 1>& scratchpad, std::int64_t scratchpad_size);
void geqrf_batch(sycl::queue& queue, std::int64_t m, std::int64_t n, sycl::buffer<double, 1>& a, std::int64_t lda,
                 std::int64_t stride_a, sycl::buffer<double, 1>& tau, std::int64_t stride_tau, std::int64_t batchsize,
                 sycl::buffer<double, 1>& scratchpad, std::int64_t scratchpad_size);
void geqrf_batch(sycl::queue& queue, std::int64_t m, std::int64_t n, sycl::buffer<std::complex<float>, 1>& a,
                 std::int64_t lda, std::int64_t stride_a, sycl::buffer<std::complex<float>, 1>& tau,
                 std::int64_t stride_tau, std::int64_t batchsize, sycl::buffer<std::complex<float>, 1>& scratchpad,
                 std::int64_t scratchpad_size);
void geqrf_batch(sycl::queue& queue, std::int64_t m, std::int64_t n, sycl::buffer<std::complex<double>, 1>& a,
                 std::int64_t lda, std::int64_t stride_a, sycl::buffer<std::complex<double>, 1>& tau,
                 std::int64_t stride_tau, std::int64_t batchsize, sycl::buffer<std::complex<double>, 1>& scratchpad,
                 std::int64_t scratchpad_size);

// Scratchpad elements of T that geqrf needs for these sizes on the queue's device (the same for both
// memory models): what the call will use. On a GPU, with ld(x) x rounded up to whole 64-byte granules
// plus one more granule when their number is a multiple of 8: ld(m) * n for n <= 384 (a packed copy
// of the matrix); above, with the panel width w = min(384, m), 2 * ld(m) * w + ld(n - 2w) * w (the
// last term only when n > 2w) + ld(m) * min(w, n - w), so that a wide matrix asks for about its own
// size; it does not depend on lda. Elsewhere: the host
// LAPACK's workspace query. An empty matrix (m or n 0) needs none on any device. Checks its
// arguments, throwing lapack::invalid_argument for "geqrf_scratchpad_size": m < 0 (position 2),
// n < 0 (3), lda < max(1, m) (4). Instantiated for the four element types only.
template <typename T, void* = element_check::any<T>::null> [[gnu::visibility("default")]]
std::int64_t geqrf_scratchpad_size(sycl::queue& queue, std::int64_t m, std::int64_t n, std::int64_t lda);

template <typename T, void* = element_check::any<T>::null> [[gnu::visibility("default")]]
std::int64_t geqrf_batch_scratchpad_size(sycl::queue& queue, const std::int64_t* m, const std::int64_t* n,
                                         const std::int64_t* lda, std::int64_t group_count,
                                         const std::int64_t* group_sizes);
template <typename T, void* = element_check::any<T>::null> [[gnu::visibility("default")]]
std::int64_t geqrf_batch_scratchpad_size(sycl::queue& queue, std::int64_t m, std::int64_t n, std::int64_t lda,
                                         std::int64_t stride_a, std::int64_t stride_tau, std::int64_t batchsize);

}  // namespace tavrin::qorv::lapack
#pragma GCC visibility pop
