// getrs, getrs_batch: solve op(A) X = B from the factors of getrf (one system) or of getrf_batch
// (a strided or grouped batch), and their scratchpad-size queries. Part of <tavrin/qorv/lapack.hpp>.
//
// Conventions as in <tavrin/qorv/lapack/getrf.hpp>: plain overloads for the four element types,
// queries restricted to them, positions counting the queue as 1, argument errors thrown as
// lapack::invalid_argument with info() = -position before anything is submitted.
//
// ---------------------------------------------------------------------------------------------
// getrs: B := op(A)^-1 * B, with A = P * L * U as getrf leaves it; op(A) = A, A^T or A^H.
//   queue            1  in      the device that computes.
//   trans            2  in      nontrans, trans or conjtrans.
//   n                3  in      order of A and rows of B; n >= 0.
//   nrhs             4  in      columns of B; nrhs >= 0.
//   a                5  in      n x n, getrf's factors; only read.
//   lda              6  in      lda >= max(1, n).
//   ipiv             7  in      n pivots from getrf (1-based); only read.
//   b                8  in/out  n x nrhs, leading dimension ldb; on exit X.
//   ldb              9  in      ldb >= max(1, n).
//   scratchpad      10  work    scratchpad_size elements of T.
//   scratchpad_size 11  in      at least getrs_scratchpad_size<T>(...).
//   deps            12  in      (USM) events to wait for before starting.
// Scratchpad: one 64-bit info slot in its first 8 bytes (2 elements for float, 1 otherwise). A
//   buffer scratchpad may be longer than scratchpad_size, by an odd count for float too.
// Errors: trans 2, n 3, nrhs 4, lda 6, ldb 9, scratchpad 10; host_bad_alloc when a pinned host copy
//   cannot be had. A singular U is not reported. The USM event completes when b holds X (off a CPU
//   device, for n <= 32, it already has: the call waits to release its host memory; on a CPU device
//   the host LAPACK's task may still run); the buffer form returns once the work is submitted.
//
// getrs_scratchpad_size<T>(queue, trans, n, nrhs, lda, ldb): the info slot, 2 for float and 1
//   otherwise. Checks nothing and throws nothing.
//
// ---------------------------------------------------------------------------------------------
// getrs_batch (strided, USM and buffer): op(A_k) X_k = B_k for k < batch_size, A_k at element
// k * stride_a of a with its pivots at k * stride_ipiv of ipiv, B_k at k * stride_b of b.
//   queue            1  in      the device that computes.
//   trans            2  in      nontrans, trans or conjtrans.
//   n                3  in      order of each A_k; n >= 0.
//   nrhs             4  in      columns of each B_k; nrhs >= 0.
//   a                5  in      batch_size factored matrices from getrf_batch; only read.
//   lda              6  in      lda >= max(1, n).
//   stride_a         7  in      stride_a >= max(1, lda * n).
//   ipiv             8  in      batch_size runs of n pivots; only read.
//   stride_ipiv      9  in      stride_ipiv >= n.
//   b               10  in/out  batch_size matrices n x nrhs; each overwritten by X_k.
//   ldb             11  in      ldb >= max(1, n).
//   stride_b        12  in      stride_b >= max(1, ldb * nrhs).
//   batch_size      13  in      batch_size >= 0.
//   scratchpad      14  work    scratchpad_size elements of T.
//   scratchpad_size 15  in      at least getrs_batch_scratchpad_size<T> of the same batch.
//   deps            16  in      (USM) events to wait for before starting.
// Scratchpad: the info run only, one 64-bit value per system from the first byte:
//   ceil(8 * batch_size / sizeof(T)) elements, what the query answers (0 for an empty batch, which
//   then accepts scratchpad_size 0). A buffer scratchpad must hold exactly scratchpad_size elements
//   (float: rounded down to even), else sycl::exception (errc::invalid).
// Errors: as listed, the scratchpad blamed at its own position (14). Singular factors are not
//   reported. Nothing waits on the host outside verbose mode 2.
//
// getrs_batch_scratchpad_size<T>(queue, trans, n, nrhs, lda, stride_a, stride_ipiv, ldb, stride_b,
//   batch_size): ceil(8 * batch_size / sizeof(T)). Checks nothing.
//
// ---------------------------------------------------------------------------------------------
// getrs_batch, grouped (USM): group g holds group_sizes[g] systems op(A_k) X_k = B_k sharing
// trans[g], n[g], nrhs[g], lda[g], ldb[g]; the systems are numbered group after group and
// a_ptrs[k], ipiv_ptrs[k], b_ptrs[k] point to the factors of the grouped getrf_batch (or getrf),
// their pivots and B_k. The per-group arrays are host memory and read during the call only.
//   queue            1  in      the device that computes.
//   trans            2  in      group_count values: nontrans, trans or conjtrans.
//   n                3  in      group_count orders; each >= 0.
//   nrhs             4  in      group_count right-hand-side counts; each >= 0.
//   a_ptrs           5  in      one pointer per system (USM array); the factors are only read.
//   lda              6  in      lda[g] >= max(1, n[g]).
//   ipiv_ptrs        7  in      one pointer per system to its n[g] pivots; only read.
//   b_ptrs           8  in/out  one pointer per system to B_k, n[g] x nrhs[g], overwritten by X_k.
//   ldb              9  in      ldb[g] >= max(1, n[g]).
//   group_count     10  in      group_count >= 0.
//   group_sizes     11  in      group_count sizes; each >= 0.
//   scratchpad      12  work    not null while scratchpad_size != 0; never read or written.
//   scratchpad_size 13  in      at least getrs_batch_scratchpad_size<T> of the same groups.
//   deps            14  in      events to wait for; always waited for on the host before the
//                               pointer arrays are read.
// The B_k must not overlap. Singular factors are not reported (infinities or NaNs in that
//   system's X). On a GPU every order up to 32 is solved in one launch; any larger order sends the
//   batch through per-group row interchanges and triangular solves. The event completes when every
//   X_k is in place; an error of the host LAPACK (non-GPU devices) goes to the queue's asynchronous
//   handler.
// Errors: the null arrays in parameter order, group_count 10, then group by group trans 2 (a value
//   outside the three), n 3, nrhs 4, lda 6, ldb 9, group_sizes 11 (also for footprints whose bytes
//   or counts pass the 64-bit range), then scratchpad 12, scratchpad_size 13.
//
// getrs_batch_scratchpad_size<T>(queue, trans, n, nrhs, lda, ldb, group_count, group_sizes):
//   ceil(8 * total / sizeof(T)) for the total number of systems. Errors
//   ("getrs_batch_scratchpad_size"): trans 2, n 3, nrhs 4, lda 5, ldb 6, group_count 7,
//   group_sizes 8, then per group trans, n, nrhs, lda, ldb, group_sizes.
#pragma once

#include <complex>
#include <cstdint>
#include <type_traits>
#include <vector>

#include <sycl/sycl.hpp>

#include <tavrin/qorv/types.hpp>

#pragma GCC visibility push(default)

namespace tavrin::qorv::lapack {

// getrs: op(A) X = B from the factors of getrf, X over b; on USM pointers.
sycl::event getrs(sycl::queue& queue, transpose trans, std::int64_t n, std::int64_t nrhs, const float* a,
                  std::int64_t lda, const std::int64_t* ipiv, float* b, std::int64_t ldb, float* scratchpad,
                  std::int64_t scratchpad_size, const std::vector<sycl::event>& deps = {});
sycl::event getrs(sycl::queue& queue, transpose trans, std::int64_t n, std::int64_t nrhs, const double* a,
                  std::int64_t lda, const std::int64_t* ipiv, double* b, std::int64_t ldb, double* scratchpad,
                  std::int64_t scratchpad_size, const std::vector<sycl::event>& deps = {});
sycl::event getrs(sycl::queue& queue, transpose trans, std::int64_t n, std::int64_t nrhs, const std::complex<float>* a,
                  std::int64_t lda, const std::int64_t* ipiv, std::complex<float>* b, std::int64_t ldb,
                  std::complex<float>* scratchpad, std::int64_t scratchpad_size,
                  const std::vector<sycl::event>& deps = {});
sycl::event getrs(sycl::queue& queue, transpose trans, std::int64_t n, std::int64_t nrhs, const std::complex<double>* a,
                  std::int64_t lda, const std::int64_t* ipiv, std::complex<double>* b, std::int64_t ldb,
                  std::complex<double>* scratchpad, std::int64_t scratchpad_size,
                  const std::vector<sycl::event>& deps = {});

// getrs: as above, on buffers.
void getrs(sycl::queue& queue, transpose trans, std::int64_t n, std::int64_t nrhs, sycl::buffer<float>& a,
           std::int64_t lda, sycl::buffer<std::int64_t>& ipiv, sycl::buffer<float>& b, std::int64_t ldb,
           sycl::buffer<float>& scratchpad, std::int64_t scratchpad_size);
void getrs(sycl::queue& queue, transpose trans, std::int64_t n, std::int64_t nrhs, sycl::buffer<double>& a,
           std::int64_t lda, sycl::buffer<std::int64_t>& ipiv, sycl::buffer<double>& b, std::int64_t ldb,
           sycl::buffer<double>& scratchpad, std::int64_t scratchpad_size);
void getrs(sycl::queue& queue, transpose trans, std::int64_t n, std::int64_t nrhs, sycl::buffer<std::complex<float>>& a,
           std::int64_t lda, sycl::buffer<std::int64_t>& ipiv, sycl::buffer<std::complex<float>>& b, std::int64_t ldb,
           sycl::buffer<std::complex<float>>& scratchpad, std::int64_t scratchpad_size);
void getrs(sycl::queue& queue, transpose trans, std::int64_t n, std::int64_t nrhs,
           sycl::buffer<std::complex<double>>& a, std::int64_t lda, sycl::buffer<std::int64_t>& ipiv,
           sycl::buffer<std::complex<double>>& b, std::int64_t ldb, sycl::buffer<std::complex<double>>& scratchpad,
           std::int64_t scratchpad_size);

// getrs_batch, strided: getrs on each system at the strides; on USM pointers.
sycl::event getrs_batch(sycl::queue& queue, transpose trans, std::int64_t n, std::int64_t nrhs, const float* a,
                        std::int64_t lda, std::int64_t stride_a, const std::int64_t* ipiv, std::int64_t stride_ipiv,
                        float* b, std::int64_t ldb, std::int64_t stride_b, std::int64_t batch_size, float* scratchpad,
                        std::int64_t scratchpad_size, const std::vector<sycl::event>& deps = {});
sycl::event getrs_batch(sycl::queue& queue, transpose trans, std::int64_t n, std::int64_t nrhs, const double* a,
                        std::int64_t lda, std::int64_t stride_a, const std::int64_t* ipiv, std::int64_t stride_ipiv,
                        double* b, std::int64_t ldb, std::int64_t stride_b, std::int64_t batch_size, double* scratchpad,
                        std::int64_t scratchpad_size, const std::vector<sycl::event>& deps = {});
sycl::event getrs_batch(sycl::queue& queue, transpose trans, std::int64_t n, std::int64_t nrhs,
                        const std::complex<float>* a, std::int64_t lda, std::int64_t stride_a, const std::int64_t* ipiv,
                        std::int64_t stride_ipiv, std::complex<float>* b, std::int64_t ldb, std::int64_t stride_b,
                        std::int64_t batch_size, std::complex<float>* scratchpad, std::int64_t scratchpad_size,
                        const std::vector<sycl::event>& deps = {});
sycl::event getrs_batch(sycl::queue& queue, transpose trans, std::int64_t n, std::int64_t nrhs,
                        const std::complex<double>* a, std::int64_t lda, std::int64_t stride_a,
                        const std::int64_t* ipiv, std::int64_t stride_ipiv, std::complex<double>* b, std::int64_t ldb,
                        std::int64_t stride_b, std::int64_t batch_size, std::complex<double>* scratchpad,
                        std::int64_t scratchpad_size, const std::vector<sycl::event>& deps = {});

// getrs_batch, strided: as above, on buffers.
void getrs_batch(sycl::queue& queue, transpose trans, std::int64_t n, std::int64_t nrhs, sycl::buffer<float, 1>& a,
                 std::int64_t lda, std::int64_t stride_a, sycl::buffer<std::int64_t, 1>& ipiv, std::int64_t stride_ipiv,
                 sycl::buffer<float, 1>& b, std::int64_t ldb, std::int64_t stride_b, std::int64_t batch_size,
                 sycl::buffer<float, 1>& scratchpad, std::int64_t scratchpad_size);
void getrs_batch(sycl::queue& queue, transpose trans, std::int64_t n, std::int64_t nrhs, sycl::buffer<double, 1>& a,
                 std::int64_t lda, std::int64_t stride_a, sycl::buffer<std::int64_t, 1>& ipiv, std::int64_t stride_ipiv,
                 sycl::buffer<double, 1>& b, std::int64_t ldb, std::int64_t stride_b, std::int64_t batch_size,
                 sycl::buffer<double, 1>& scratchpad, std::int64_t scratchpad_size);
void getrs_batch(sycl::queue& queue, transpose trans, std::int64_t n, std::int64_t nrhs,
                 sycl::buffer<std::complex<float>, 1>& a, std::int64_t lda, std::int64_t stride_a,
                 sycl::buffer<std::int64_t, 1>& ipiv, std::int64_t stride_ipiv, sycl::buffer<std::complex<float>, 1>& b,
                 std::int64_t ldb, std::int64_t stride_b, std::int64_t batch_size,
                 sycl::buffer<std::complex<float>, 1>& scratchpad, std::int64_t scratchpad_size);
void getrs_batch(sycl::queue& queue, transpose trans, std::int64_t n, std::int64_t nrhs,
                 sycl::buffer<std::complex<double>, 1>& a, std::int64_t lda, std::int64_t stride_a,
                 sycl::buffer<std::int64_t, 1>& ipiv, std::int64_t stride_ipiv,
                 sycl::buffer<std::complex<double>, 1>& b, std::int64_t ldb, std::int64_t stride_b,
                 std::int64_t batch_size, sycl::buffer<std::complex<double>, 1>& scratchpad,
                 std::int64_t scratchpad_size);

// getrs_batch, grouped: getrs on each system of every group; on USM pointers.
sycl::event getrs_batch(sycl::queue& queue, const transpose* trans, const std::int64_t* n, const std::int64_t* nrhs,
                        const float* const* a_ptrs, const std::int64_t* lda, const std::int64_t* const* ipiv_ptrs,
                        float** b_ptrs, const std::int64_t* ldb, std::int64_t group_count,
                        const std::int64_t* group_sizes, float* scratchpad, std::int64_t scratchpad_size,
                        const std::vector<sycl::event>& deps = {});
sycl::event getrs_batch(sycl::queue& queue, const transpose* trans, const std::int64_t* n, const std::int64_t* nrhs,
                        const double* const* a_ptrs, const std::int64_t* lda, const std::int64_t* const* ipiv_ptrs,
                        double** b_ptrs, const std::int64_t* ldb, std::int64_t group_count,
                        const std::int64_t* group_sizes, double* scratchpad, std::int64_t scratchpad_size,
                        const std::vector<sycl::event>& deps = {});
sycl::event getrs_batch(sycl::queue& queue, const transpose* trans, const std::int64_t* n, const std::int64_t* nrhs,
                        const std::complex<float>* const* a_ptrs, const std::int64_t* lda,
                        const std::int64_t* const* ipiv_ptrs, std::complex<float>** b_ptrs, const std::int64_t* ldb,
                        std::int64_t group_count, const std::int64_t* group_sizes, std::complex<float>* scratchpad,
                        std::int64_t scratchpad_size, const std::vector<sycl::event>& deps = {});
sycl::event getrs_batch(sycl::queue& queue, const transpose* trans, const std::int64_t* n, const std::int64_t* nrhs,
                        const std::complex<double>* const* a_ptrs, const std::int64_t* lda,
                        const std::int64_t* const* ipiv_ptrs, std::complex<double>** b_ptrs, const std::int64_t* ldb,
                        std::int64_t group_count, const std::int64_t* group_sizes, std::complex<double>* scratchpad,
                        std::int64_t scratchpad_size, const std::vector<sycl::event>& deps = {});

template <typename T, typename = typename element_check::any<T>::type> [[gnu::visibility("default")]]
std::int64_t getrs_scratchpad_size(sycl::queue& queue, transpose trans, std::int64_t n, std::int64_t nrhs,
                                   std::int64_t lda, std::int64_t ldb);

template <typename T, typename = typename element_check::any<T>::type> [[gnu::visibility("default")]]
std::int64_t getrs_batch_scratchpad_size(sycl::queue& queue, transpose trans, std::int64_t n, std::int64_t nrhs,
                                         std::int64_t lda, std::int64_t stride_a, std::int64_t stride_ipiv,
                                         std::int64_t ldb, std::int64_t stride_b, std::int64_t batch_size);

template <typename T, void* = element_check::any<T>::null> [[gnu::visibility("default")]]
std::int64_t getrs_batch_scratchpad_size(sycl::queue& queue, const transpose* trans, const std::int64_t* n,
                                         const std::int64_t* nrhs, const std::int64_t* lda, const std::int64_t* ldb,
                                         std::int64_t group_count, const std::int64_t* group_sizes);

}  // namespace tavrin::qorv::lapack
#pragma GCC visibility pop
