// getri, getri_batch: inverse of a general matrix from its LU factors, one matrix or a batch (strided
// in place, strided out of place, grouped), and their scratchpad-size queries. Part of
// <tavrin/qorv/lapack.hpp>.
//
// Conventions as in <tavrin/qorv/lapack/getrf.hpp>: plain overloads for the four element types,
// queries restricted to them, positions counting the queue as 1, argument errors thrown as
// lapack::invalid_argument with info() = -position before anything is allocated or submitted.
// A buffer scratchpad must hold exactly scratchpad_size elements (an even count for float): it is
// viewed as 64-bit integers, and the runtime refuses another size with sycl::exception
// (errc::invalid) before anything is submitted. None of these routines reports a singular factor:
// the info slots receive the index of the first zero U(i, i), and such a matrix keeps its factors.
//
// ---------------------------------------------------------------------------------------------
// getri: A := inv(A) from P * A = L * U as getrf leaves it.
//   queue            1  in      the device that computes.
//   n                2  in      order of A; n >= 0.
//   a                3  in/out  n x n, column-major; on entry the factors, on exit the inverse.
//   lda              4  in      lda >= max(1, n).
//   ipiv             5  in      n 1-based row interchanges from getrf; only read.
//   scratchpad       6  work    scratchpad_size elements of T.
//   scratchpad_size  7  in      at least getri_scratchpad_size<T>(queue, n, lda).
//   deps             8  in      (USM) events to wait for before starting.
// Scratchpad: the work area, then one 64-bit info slot on an 8-byte boundary; a USM call with
//   n <= 32 off a CPU device keeps the work area in its pinned host copy and the slot alone here.
// Errors: n 2, lda 4, then the scratchpad 6 (short scratchpad); host_bad_alloc when the pinned host
//   copy cannot be had. The USM event completes when a holds the inverse; on a non-CPU device with
//   n <= 32 the call inverts on a pinned host copy and returns only once that is done.
//
// getri_scratchpad_size<T>(queue, n, lda): the smallest scratchpad_size getri accepts on this
//   queue's device with either memory model (a USM call with n <= 32 off a CPU device, whose host
//   copy holds the work area, needs the info slot alone). Checks nothing; a negative n is sized as
//   n = 0.
//
// ---------------------------------------------------------------------------------------------
// getri_batch, strided in place (USM and buffer): matrix k (k < batch_size) at element k * stride_a
// of a, with the factors of getrf_batch, is replaced by its inverse; its pivots at k * stride_ipiv.
//   queue            1  in      the device that computes.
//   n                2  in      order of each matrix; n >= 0.
//   a                3  in/out  batch_size matrices n x n.
//   lda              4  in      lda >= max(1, n).
//   stride_a         5  in      stride_a >= max(1, lda * n).
//   ipiv             6  in      batch_size runs of n pivots; only read.
//   stride_ipiv      7  in      stride_ipiv >= n.
//   batch_size       8  in      batch_size >= 0.
//   scratchpad       9  work    scratchpad_size elements of T.
//   scratchpad_size 10  in      at least getri_batch_scratchpad_size<T> of the same batch.
//   deps            11  in      (USM) events to wait for before starting.
// Scratchpad: batch_size n x n work matrices, then one 64-bit info slot per matrix on an 8-byte
//   boundary; an empty batch needs none and accepts scratchpad_size 0.
// Errors: n 2, lda 4, stride_a 5, stride_ipiv 7, batch_size 8, then the scratchpad 9. The USM event
//   completes when every inverse is in a.
//
// getri_batch, strided out of place (USM and buffer; reported and logged as getri_oop_batch): the
// inverse of the factored matrix k at element k * stride_a of a (only read) goes to the matrix at
// element k * stride_ainv of ainv.
//   queue            1  in      the device that computes.
//   n                2  in      order of each matrix; n >= 0.
//   a                3  in      batch_size factored matrices n x n; only read.
//   lda              4  in      lda >= max(1, n).
//   stride_a         5  in      stride_a >= max(1, lda * n).
//   ipiv             6  in      batch_size runs of n pivots; only read.
//   stride_ipiv      7  in      stride_ipiv >= n.
//   ainv             8  out     batch_size matrices n x n; the inverses.
//   ldainv           9  in      ldainv >= max(1, n).
//   stride_ainv     10  in      stride_ainv >= max(1, ldainv * n).
//   batch_size      11  in      batch_size >= 0.
//   scratchpad      12  work    scratchpad_size elements of T.
//   scratchpad_size 13  in      at least getri_batch_scratchpad_size<T> of the same batch.
//   deps            14  in      (USM) events to wait for before starting.
// Scratchpad: one 64-bit info slot per matrix; an empty batch accepts scratchpad_size 0.
// Errors: in parameter order, then the scratchpad 12. The USM event completes when every inverse
//   is in ainv.
//
// getri_batch, grouped (USM): group g holds group_sizes[g] matrices of order n[g], leading
// dimension lda[g], numbered group after group; matrix k, a[k], holds the factors of the grouped
// getrf_batch and is replaced by its inverse.
//   queue            1  in      the device that computes.
//   n                2  in      group_count orders; each >= 0 (host memory).
//   a                3  in/out  one matrix pointer per matrix.
//   lda              4  in      group_count leading dimensions; lda[g] >= max(1, n[g]) (host memory).
//   ipiv             5  in      one pivot-array pointer per matrix; only read.
//   group_count      6  in      group_count >= 0.
//   group_sizes      7  in      group_count sizes; each >= 0 (host memory).
//   scratchpad       8  work    scratchpad_size elements of T.
//   scratchpad_size  9  in      at least getri_batch_scratchpad_size<T> of the same groups.
//   deps            10  in      events to wait for before starting.
// Scratchpad: one n_k x n_k work matrix per matrix, then an array of pointers to them, then one
//   64-bit info slot per matrix; a batch without matrices accepts scratchpad_size 0.
// Errors: group_count 6, then each group's n 2, lda 4 and size 7 in group order, then a short
//   scratchpad as scratchpad_size 9. n, lda and group_sizes must stay valid until the returned
//   event completes, which it does when every matrix holds its inverse.
//
// getri_batch_scratchpad_size<T>(queue, n, lda, stride_a, stride_ipiv, batch_size): in place;
// getri_batch_scratchpad_size<T>(queue, n, lda, stride_a, stride_ipiv, ldainv, stride_ainv,
//   batch_size): out of place;
// getri_batch_scratchpad_size<T>(queue, n, lda, group_count, group_sizes): grouped.
//   Elements of T of the layouts above (0 for an empty batch). None checks its arguments, but the
//   grouped query refuses a null n (2) or group_sizes (5) while group_count > 0, whose entries it reads.
#pragma once

#include <complex>
#include <cstdint>
#include <type_traits>
#include <vector>

#include <sycl/sycl.hpp>

#include <tavrin/qorv/types.hpp>

#pragma GCC visibility push(default)

namespace tavrin::qorv::lapack {

// getri: A := inv(A) from the factors of getrf; on USM pointers.
sycl::event getri(sycl::queue& queue, std::int64_t n, float* a, std::int64_t lda, const std::int64_t* ipiv,
                  float* scratchpad, std::int64_t scratchpad_size, const std::vector<sycl::event>& deps = {});
sycl::event getri(sycl::queue& queue, std::int64_t n, double* a, std::int64_t lda, const std::int64_t* ipiv,
                  double* scratchpad, std::int64_t scratchpad_size, const std::vector<sycl::event>& deps = {});
sycl::event getri(sycl::queue& queue, std::int64_t n, std::complex<float>* a, std::int64_t lda,
                  const std::int64_t* ipiv, std::complex<float>* scratchpad, std::int64_t scratchpad_size,
                  const std::vector<sycl::event>& deps = {});
sycl::event getri(sycl::queue& queue, std::int64_t n, std::complex<double>* a, std::int64_t lda,
                  const std::int64_t* ipiv, std::complex<double>* scratchpad, std::int64_t scratchpad_size,
                  const std::vector<sycl::event>& deps = {});

// getri: as above, on buffers.
void getri(sycl::queue& queue, std::int64_t n, sycl::buffer<float, 1>& a, std::int64_t lda,
           sycl::buffer<std::int64_t, 1>& ipiv, sycl::buffer<float, 1>& scratchpad, std::int64_t scratchpad_size);
void getri(sycl::queue& queue, std::int64_t n, sycl::buffer<double, 1>& a, std::int64_t lda,
           sycl::buffer<std::int64_t, 1>& ipiv, sycl::buffer<double, 1>& scratchpad, std::int64_t scratchpad_size);
void getri(sycl::queue& queue, std::int64_t n, sycl::buffer<std::complex<float>, 1>& a, std::int64_t lda,
           sycl::buffer<std::int64_t, 1>& ipiv, sycl::buffer<std::complex<float>, 1>& scratchpad,
           std::int64_t scratchpad_size);
void getri(sycl::queue& queue, std::int64_t n, sycl::buffer<std::complex<double>, 1>& a, std::int64_t lda,
           sycl::buffer<std::int64_t, 1>& ipiv, sycl::buffer<std::complex<double>, 1>& scratchpad,
           std::int64_t scratchpad_size);

// getri_batch, strided: each matrix replaced by its inverse from the factors of getrf_batch; on USM pointers.
sycl::event getri_batch(sycl::queue& queue, std::int64_t n, float* a, std::int64_t lda, std::int64_t stride_a,
                        const std::int64_t* ipiv, std::int64_t stride_ipiv, std::int64_t batch_size, float* scratchpad,
                        std::int64_t scratchpad_size, const std::vector<sycl::event>& deps = {});
sycl::event getri_batch(sycl::queue& queue, std::int64_t n, double* a, std::int64_t lda, std::int64_t stride_a,
                        const std::int64_t* ipiv, std::int64_t stride_ipiv, std::int64_t batch_size, double* scratchpad,
                        std::int64_t scratchpad_size, const std::vector<sycl::event>& deps = {});
sycl::event getri_batch(sycl::queue& queue, std::int64_t n, std::complex<float>* a, std::int64_t lda,
                        std::int64_t stride_a, const std::int64_t* ipiv, std::int64_t stride_ipiv,
                        std::int64_t batch_size, std::complex<float>* scratchpad, std::int64_t scratchpad_size,
                        const std::vector<sycl::event>& deps = {});
sycl::event getri_batch(sycl::queue& queue, std::int64_t n, std::complex<double>* a, std::int64_t lda,
                        std::int64_t stride_a, const std::int64_t* ipiv, std::int64_t stride_ipiv,
                        std::int64_t batch_size, std::complex<double>* scratchpad, std::int64_t scratchpad_size,
                        const std::vector<sycl::event>& deps = {});

// getri_batch, strided: as above, on buffers.
void getri_batch(sycl::queue& queue, std::int64_t n, sycl::buffer<float, 1>& a, std::int64_t lda, std::int64_t stride_a,
                 sycl::buffer<std::int64_t, 1>& ipiv, std::int64_t stride_ipiv, std::int64_t batch_size,
                 sycl::buffer<float, 1>& scratchpad, std::int64_t scratchpad_size);
void getri_batch(sycl::queue& queue, std::int64_t n, sycl::buffer<double, 1>& a, std::int64_t lda,
                 std::int64_t stride_a, sycl::buffer<std::int64_t, 1>& ipiv, std::int64_t stride_ipiv,
                 std::int64_t batch_size, sycl::buffer<double, 1>& scratchpad, std::int64_t scratchpad_size);
void getri_batch(sycl::queue& queue, std::int64_t n, sycl::buffer<std::complex<float>, 1>& a, std::int64_t lda,
                 std::int64_t stride_a, sycl::buffer<std::int64_t, 1>& ipiv, std::int64_t stride_ipiv,
                 std::int64_t batch_size, sycl::buffer<std::complex<float>, 1>& scratchpad,
                 std::int64_t scratchpad_size);
void getri_batch(sycl::queue& queue, std::int64_t n, sycl::buffer<std::complex<double>, 1>& a, std::int64_t lda,
                 std::int64_t stride_a, sycl::buffer<std::int64_t, 1>& ipiv, std::int64_t stride_ipiv,
                 std::int64_t batch_size, sycl::buffer<std::complex<double>, 1>& scratchpad,
                 std::int64_t scratchpad_size);

// getri_batch, strided out of place: the inverse of each factored matrix of a into ainv; on USM pointers.
sycl::event getri_batch(sycl::queue& queue, std::int64_t n, const float* a, std::int64_t lda, std::int64_t stride_a,
                        const std::int64_t* ipiv, std::int64_t stride_ipiv, float* ainv, std::int64_t ldainv,
                        std::int64_t stride_ainv, std::int64_t batch_size, float* scratchpad,
                        std::int64_t scratchpad_size, const std::vector<sycl::event>& deps = {});
sycl::event getri_batch(sycl::queue& queue, std::int64_t n, const double* a, std::int64_t lda, std::int64_t stride_a,
                        const std::int64_t* ipiv, std::int64_t stride_ipiv, double* ainv, std::int64_t ldainv,
                        std::int64_t stride_ainv, std::int64_t batch_size, double* scratchpad,
                        std::int64_t scratchpad_size, const std::vector<sycl::event>& deps = {});
sycl::event getri_batch(sycl::queue& queue, std::int64_t n, const std::complex<float>* a, std::int64_t lda,
                        std::int64_t stride_a, const std::int64_t* ipiv, std::int64_t stride_ipiv,
                        std::complex<float>* ainv, std::int64_t ldainv, std::int64_t stride_ainv,
                        std::int64_t batch_size, std::complex<float>* scratchpad, std::int64_t scratchpad_size,
                        const std::vector<sycl::event>& deps = {});
sycl::event getri_batch(sycl::queue& queue, std::int64_t n, const std::complex<double>* a, std::int64_t lda,
                        std::int64_t stride_a, const std::int64_t* ipiv, std::int64_t stride_ipiv,
                        std::complex<double>* ainv, std::int64_t ldainv, std::int64_t stride_ainv,
                        std::int64_t batch_size, std::complex<double>* scratchpad, std::int64_t scratchpad_size,
                        const std::vector<sycl::event>& deps = {});

// getri_batch, strided out of place: as above, on buffers.
void getri_batch(sycl::queue& queue, std::int64_t n, sycl::buffer<float, 1>& a, std::int64_t lda, std::int64_t stride_a,
                 sycl::buffer<std::int64_t, 1>& ipiv, std::int64_t stride_ipiv, sycl::buffer<float, 1>& ainv,
                 std::int64_t ldainv, std::int64_t stride_ainv, std::int64_t batch_size,
                 sycl::buffer<float, 1>& scratchpad, std::int64_t scratchpad_size);
void getri_batch(sycl::queue& queue, std::int64_t n, sycl::buffer<double, 1>& a, std::int64_t lda,
                 std::int64_t stride_a, sycl::buffer<std::int64_t, 1>& ipiv, std::int64_t stride_ipiv,
                 sycl::buffer<double, 1>& ainv, std::int64_t ldainv, std::int64_t stride_ainv, std::int64_t batch_size,
                 sycl::buffer<double, 1>& scratchpad, std::int64_t scratchpad_size);
void getri_batch(sycl::queue& queue, std::int64_t n, sycl::buffer<std::complex<float>, 1>& a, std::int64_t lda,
                 std::int64_t stride_a, sycl::buffer<std::int64_t, 1>& ipiv, std::int64_t stride_ipiv,
                 sycl::buffer<std::complex<float>, 1>& ainv, std::int64_t ldainv, std::int64_t stride_ainv,
                 std::int64_t batch_size, sycl::buffer<std::complex<float>, 1>& scratchpad,
                 std::int64_t scratchpad_size);
void getri_batch(sycl::queue& queue, std::int64_t n, sycl::buffer<std::complex<double>, 1>& a, std::int64_t lda,
                 std::int64_t stride_a, sycl::buffer<std::int64_t, 1>& ipiv, std::int64_t stride_ipiv,
                 sycl::buffer<std::complex<double>, 1>& ainv, std::int64_t ldainv, std::int64_t stride_ainv,
                 std::int64_t batch_size, sycl::buffer<std::complex<double>, 1>& scratchpad,
                 std::int64_t scratchpad_size);

// getri_batch, grouped: each matrix of every group replaced by its inverse from its factors; on USM pointers.
sycl::event getri_batch(sycl::queue& queue, std::int64_t* n, float** a, std::int64_t* lda,
                        const std::int64_t* const* ipiv, std::int64_t group_count, std::int64_t* group_sizes,
                        float* scratchpad, std::int64_t scratchpad_size, const std::vector<sycl::event>& deps = {});
sycl::event getri_batch(sycl::queue& queue, std::int64_t* n, double** a, std::int64_t* lda,
                        const std::int64_t* const* ipiv, std::int64_t group_count, std::int64_t* group_sizes,
                        double* scratchpad, std::int64_t scratchpad_size, const std::vector<sycl::event>& deps = {});
sycl::event getri_batch(sycl::queue& queue, std::int64_t* n, std::complex<float>** a, std::int64_t* lda,
                        const std::int64_t* const* ipiv, std::int64_t group_count, std::int64_t* group_sizes,
                        std::complex<float>* scratchpad, std::int64_t scratchpad_size,
                        const std::vector<sycl::event>& deps = {});
sycl::event getri_batch(sycl::queue& queue, std::int64_t* n, std::complex<double>** a, std::int64_t* lda,
                        const std::int64_t* const* ipiv, std::int64_t group_count, std::int64_t* group_sizes,
                        std::complex<double>* scratchpad, std::int64_t scratchpad_size,
                        const std::vector<sycl::event>& deps = {});

template <typename T, typename = typename element_check::any<T>::type> [[gnu::visibility("default")]]
std::int64_t getri_scratchpad_size(sycl::queue& queue, std::int64_t n, std::int64_t lda);

template <typename T, typename = typename element_check::any<T>::type> [[gnu::visibility("default")]]
std::int64_t getri_batch_scratchpad_size(sycl::queue& queue, std::int64_t n, std::int64_t lda, std::int64_t stride_a,
                                         std::int64_t stride_ipiv, std::int64_t batch_size);
template <typename T, typename = typename element_check::any<T>::type> [[gnu::visibility("default")]]
std::int64_t getri_batch_scratchpad_size(sycl::queue& queue, std::int64_t n, std::int64_t lda, std::int64_t stride_a,
                                         std::int64_t stride_ipiv, std::int64_t ldainv, std::int64_t stride_ainv,
                                         std::int64_t batch_size);
template <typename T, typename = typename element_check::any<T>::type> [[gnu::visibility("default")]]
std::int64_t getri_batch_scratchpad_size(sycl::queue& queue, std::int64_t* n, std::int64_t* lda,
                                         std::int64_t group_count, std::int64_t* group_sizes);

}  // namespace tavrin::qorv::lapack
#pragma GCC visibility pop
