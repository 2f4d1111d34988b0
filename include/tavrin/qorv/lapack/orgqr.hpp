// orgqr (float, double), ungqr (std::complex<float>, std::complex<double>): the Q of a QR
// factorization from geqrf, generated for one matrix or a batch, and their scratchpad-size queries.
// Part of <tavrin/qorv/lapack.hpp>.
//
// Every routine is a set of plain overloads, one per element type; every query is a template over
// T (name T explicitly), instantiated for the types of its routine only. Matrices are column-major;
// sizes and leading dimensions count elements and are std::int64_t. Positions count the queue as
// parameter 1; an argument error throws lapack::invalid_argument whose info() is minus its
// position, before anything is submitted.
//
// Q = H_1 H_2 ... H_k, H_i = I - tau_i v_i v_i^H, from the k reflectors that geqrf leaves below the
// diagonal of its matrix (v_i(i) = 1 implied, v_i(0 .. i - 1) = 0) and their scalar factors tau.
// orgqr / ungqr overwrite the m x n matrix A with the first n columns of Q (m x m); rows m .. lda - 1
// of A are never written.
//
// ---------------------------------------------------------------------------------------------
// orgqr, ungqr: one matrix.
//   queue            1  in      the queue of every operation of the call.
//   m                2  in      rows of Q; m >= 0.
//   n                3  in      columns of Q; 0 <= n <= m.
//   k                4  in      reflectors; 0 <= k <= n.
//   a                5  in/out  lda x n; the reflectors in columns 0 .. k - 1 on entry, Q on exit; not
//                               null and (buffers) at least lda * (n - 1) + m elements when m, n > 0.
//   lda              6  in      lda >= max(1, m); the bytes of lda * (n - 1) + m elements fit in 64 bits.
//   tau              7  in      k; not null and (buffers) at least k elements when k > 0.
//   scratchpad       8  work    scratchpad_size; not null; (buffers) at least scratchpad_size elements.
//   scratchpad_size  9  in      at least orgqr_scratchpad_size<T> (ungqr_...) for m, n, k, lda.
//   deps            10  in      (USM) events that must complete before a or tau is read.
// Devices: on a CPU device the host LAPACK runs in a host task on the caller's memory (USM:
//   host-accessible memory). Elsewhere the host LAPACK runs on host copies.
// Completion: the buffer forms return once the call has completed (and its info value has been
//   read). The USM forms return a completed event on a device that is not a CPU, and the pending
//   event of the host task on a CPU device.
// Scratchpad: the work array comes first, then one 64-bit info value at the first 8-byte boundary
//   behind it; elements further on are never touched, so a larger scratchpad is accepted. Its
//   contents are not preserved.
// Errors: lapack::invalid_argument for "orgqr" or "ungqr" at the positions listed, the first failing
//   check winning in this order: the sizes (m, n, k, lda), then the operands a, tau against their
//   footprints (an overflowing footprint reports lda), then the scratchpad (too small, null or
//   short: position 8). Nothing has been submitted then. host_bad_alloc is thrown, before anything
//   is submitted, when the host copies cannot be allocated. An argument error that the host LAPACK
//   reports through the info value is raised as invalid_argument at the position of that argument
//   wherever the call waits (every buffer call, every USM call off the CPU). Exceptions of the
//   runtime and of the GPU BLAS pass through.
//
// orgqr_scratchpad_size<T> (float, double), ungqr_scratchpad_size<T> (complex types)(queue, m, n, k,
//   lda): on a CPU device the host LAPACK's workspace query plus the info value; on any other device,
//   whose host copies hold the work array, the info value alone (one 64-bit slot). Checks m (2),
//   n (3), k (4), lda (5) as the routine does, throwing lapack::invalid_argument for
//   "orgqr_scratchpad_size" ("ungqr_...").
//
// ---------------------------------------------------------------------------------------------
// orgqr_batch (float, double) / ungqr_batch (complex types): Q of many QR factorizations. Every
// matrix is one orgqr / ungqr on the caller's one scratchpad, waited for before the next, so the
// batch needs what its largest matrix needs. Synchronous: every matrix has been generated on return
// (the USM event is complete; with no group, the join of deps).
//
// Strided (USM and buffer): matrix i has A_i at element i * stride_a of a, tau_i at i * stride_tau
// of tau.
//   queue            1  in      the device that computes.
//   m                2  in      rows of each A_i; m >= 0.
//   n                3  in      columns of each A_i; 0 <= n <= m (checked by each matrix's orgqr).
//   k                4  in      reflectors per matrix; 0 <= k <= n (likewise).
//   a                5  in/out  batch_size matrices; not null; on exit Q_i; a buffer must hold them all.
//   lda              6  in      lda >= max(1, m).
//   stride_a         7  in      stride_a >= lda * n.
//   tau              8  in      batch_size vectors of k factors; not null; a buffer must hold them all.
//   stride_tau       9  in      stride_tau >= k.
//   batch_size      10  in      batch_size >= 0 (reported as 'batchsize').
//   scratchpad      11  work    not null while scratchpad_size != 0; a buffer must hold it.
//   scratchpad_size 12  in      at least orgqr_batch_scratchpad_size (ungqr_...) for the same shape.
//   deps            13  in      (USM) events to wait for before starting.
//
// Grouped (USM): group g has group_sizes[g] matrices sharing m[g], n[g], k[g], lda[g]; matrices are
// numbered from 0 group after group, and a_ptrs[p], tau_ptrs[p] are those of matrix p. The per-group
// arrays are read on the host; the pointer arrays may lie in any USM (device USM is copied to the
// host, one group at a time, after deps).
//   queue            1  in      the device that computes.
//   m, n, k        2-4  in      group_count sizes each; not null; each >= 0 (n[g] <= m[g] and
//                               k[g] <= n[g] checked by each matrix's orgqr).
//   a_ptrs           5  in/out  one matrix pointer per matrix; not null.
//   lda              6  in      group_count leading dimensions; not null; lda[g] >= max(1, m[g]).
//   tau_ptrs         7  in      one tau pointer per matrix; not null.
//   group_count      8  in      group_count >= 0.
//   group_sizes      9  in      group_count sizes; not null; each >= 0.
//   scratchpad      10  work    not null while scratchpad_size != 0.
//   scratchpad_size 11  in      at least the grouped query's value.
//   deps            12  in      events to wait for before starting.
// Every array is tested for null, then group after group (m, n, k, lda, size), then the scratchpad.
//
// Errors: argument errors name "orgqr_batch" ("ungqr_batch") at the positions listed. A matrix whose
//   own orgqr fails (n > m, k > n, a null pointer of a non-empty matrix, ...) does not stop the
//   batch: after the last matrix a lapack::batch_error named "orgqr_batch" ("ungqr_batch") carries
//   the failed matrices' indices (ids()) and their exceptions (exs()). The verbose line is named
//   "tavrin::qorv::lapack::ungqr_batch" for all four types.
//
// orgqr_batch_scratchpad_size<T> (ungqr_...): strided (queue, m, n, k, lda, stride_a, stride_tau,
//   batch_size): one matrix's need whatever the batch; checks m 2, n 3, k 4, lda 5, stride_a 6,
//   stride_tau 7, batchsize 8. Grouped (queue, m, n, k, lda, group_count, group_sizes): the largest
//   need over the groups (empty groups included), 0 without groups; checks m 2, n 3, k 4, lda 5,
//   group_count 6, group_sizes 7. Neither checks n <= m or k <= n: a shape outside them needs 0,
//   its matrices failing before the scratchpad is read. Errors name "orgqr_batch_scratchpad_size"
//   ("ungqr_...").
#pragma once

#include <complex>
#include <cstdint>
#include <vector>

#include <sycl/sycl.hpp>

#include <tavrin/qorv/types.hpp>

#pragma GCC visibility push(default)

namespace tavrin::qorv::lapack {

// orgqr and ungqr: the first n columns of the Q that geqrf leaves in reflectors; on USM pointers.
sycl::event orgqr(sycl::queue& queue, std::int64_t m, std::int64_t n, std::int64_t k, float* a, std::int64_t lda,
                  const float* tau, float* scratchpad, std::int64_t scratchpad_size,
                  const std::vector<sycl::event>& deps = {});
sycl::event orgqr(sycl::queue& queue, std::int64_t m, std::int64_t n, std::int64_t k, double* a, std::int64_t lda,
                  const double* tau, double* scratchpad, std::int64_t scratchpad_size,
                  const std::vector<sycl::event>& deps = {});
sycl::event ungqr(sycl::queue& queue, std::int64_t m, std::int64_t n, std::int64_t k, std::complex<float>* a,
                  std::int64_t lda, const std::complex<float>* tau, std::complex<float>* scratchpad,
                  std::int64_t scratchpad_size, const std::vector<sycl::event>& deps = {});
sycl::event ungqr(sycl::queue& queue, std::int64_t m, std::int64_t n, std::int64_t k, std::complex<double>* a,
                  std::int64_t lda, const std::complex<double>* tau, std::complex<double>* scratchpad,
                  std::int64_t scratchpad_size, const std::vector<sycl::event>& deps = {});

// orgqr and ungqr: as above, on buffers.
void orgqr(sycl::queue& queue, std::int64_t m, std::int64_t n, std::int64_t k, sycl::buffer<float>& a, std::int64_t lda,
           sycl::buffer<float>& tau, sycl::buffer<float>& scratchpad, std::int64_t scratchpad_size);
void orgqr(sycl::queue& queue, std::int64_t m, std::int64_t n, std::int64_t k, sycl::buffer<double>& a,
           std::int64_t lda, sycl::buffer<double>& tau, sycl::buffer<double>& scratchpad, std::int64_t scratchpad_size);
void ungqr(sycl::queue& queue, std::int64_t m, std::int64_t n, std::int64_t k, sycl::buffer<std::complex<float>>& a,
           std::int64_t lda, sycl::buffer<std::complex<float>>& tau, sycl::buffer<std::complex<float>>& scratchpad,
           std::int64_t scratchpad_size);
void ungqr(sycl::queue& queue, std::int64_t m, std::int64_t n, std::int64_t k, sycl::buffer<std::complex<double>>& a,
           std::int64_t lda, sycl::buffer<std::complex<double>>& tau, sycl::buffer<std::complex<double>>& scratchpad,
           std::int64_t scratchpad_size);

template <typename T, void* = element_check::real<T, element_check::orgqr>::null> [[gnu::visibility("default")]]
std::int64_t orgqr_scratchpad_size(sycl::queue& queue, std::int64_t m, std::int64_t n, std::int64_t k,
                                   std::int64_t lda);
template <typename T, void* = element_check::complex<T, element_check::orgqr>::null> [[gnu::visibility("default")]]
std::int64_t ungqr_scratchpad_size(sycl::queue& queue, std::int64_t m, std::int64_t n, std::int64_t k,
                                   std::int64_t lda);

// orgqr_batch and ungqr_batch, strided: orgqr / ungqr on each matrix at the strides; on USM pointers.
sycl::event orgqr_batch(sycl::queue& queue, std::int64_t m, std::int64_t n, std::int64_t k, float* a, std::int64_t lda,
                        std::int64_t stride_a, const float* tau, std::int64_t stride_tau, std::int64_t batch_size,
                        float* scratchpad, std::int64_t scratchpad_size, const std::vector<sycl::event>& deps = {});
sycl::event orgqr_batch(sycl::queue& queue, std::int64_t m, std::int64_t n, std::int64_t k, double* a, std::int64_t lda,
                        std::int64_t stride_a, const double* tau, std::int64_t stride_tau, std::int64_t batch_size,
                        double* scratchpad, std::int64_t scratchpad_size, const std::vector<sycl::event>& deps = {});
sycl::event ungqr_batch(sycl::queue& queue, std::int64_t m, std::int64_t n, std::int64_t k, std::complex<float>* a,
                        std::int64_t lda, std::int64_t stride_a, const std::complex<float>* tau,
                        std::int64_t stride_tau, std::int64_t batch_size, std::complex<float>* scratchpad,
                        std::int64_t scratchpad_size, const std::vector<sycl::event>& deps = {});
sycl::event ungqr_batch(sycl::queue& queue, std::int64_t m, std::int64_t n, std::int64_t k, std::complex<double>* a,
                        std::int64_t lda, std::int64_t stride_a, const std::complex<double>* tau,
                        std::int64_t stride_tau, std::int64_t batch_size, std::complex<double>* scratchpad,
                        std::int64_t scratchpad_size, const std::vector<sycl::event>& deps = {});

// orgqr_batch and ungqr_batch, strided: as above, on buffers.
void orgqr_batch(sycl::queue& queue, std::int64_t m, std::int64_t n, std::int64_t k, sycl::buffer<float>& a,
                 std::int64_t lda, std::int64_t stride_a, sycl::buffer<float>& tau, std::int64_t stride_tau,
                 std::int64_t batch_size, sycl::buffer<float>& scratchpad, std::int64_t scratchpad_size);
void orgqr_batch(sycl::queue& queue, std::int64_t m, std::int64_t n, std::int64_t k, sycl::buffer<double>& a,
                 std::int64_t lda, std::int64_t stride_a, sycl::buffer<double>& tau, std::int64_t stride_tau,
                 std::int64_t batch_size, sycl::buffer<double>& scratchpad, std::int64_t scratchpad_size);
void ungqr_batch(sycl::queue& queue, std::int64_t m, std::int64_t n, std::int64_t k,
                 sycl::buffer<std::complex<float>>& a, std::int64_t lda, std::int64_t stride_a,
                 sycl::buffer<std::complex<float>>& tau, std::int64_t stride_tau, std::int64_t batch_size,
                 sycl::buffer<std::complex<float>>& scratchpad, std::int64_t scratchpad_size);
void ungqr_batch(sycl::queue& queue, std::int64_t m, std::int64_t n, std::int64_t k,
                 sycl::buffer<std::complex<double>>& a, std::int64_t lda, std::int64_t stride_a,
                 sycl::buffer<std::complex<double>>& tau, std::int64_t stride_tau, std::int64_t batch_size,
                 sycl::buffer<std::complex<double>>& scratchpad, std::int64_t scratchpad_size);

// orgqr_batch and ungqr_batch, grouped: orgqr / ungqr on each matrix of every group; on USM pointers.
sycl::event orgqr_batch(sycl::queue& queue, const std::int64_t* m, const std::int64_t* n, const std::int64_t* k,
                        float** a_ptrs, const std::int64_t* lda, const float* const* tau_ptrs, std::int64_t group_count,
                        const std::int64_t* group_sizes, float* scratchpad, std::int64_t scratchpad_size,
                        const std::vector<sycl::event>& deps = {});
sycl::event orgqr_batch(sycl::queue& queue, const std::int64_t* m, const std::int64_t* n, const std::int64_t* k,
                        double** a_ptrs, const std::int64_t* lda, const double* const* tau_ptrs,
                        std::int64_t group_count, const std::int64_t* group_sizes, double* scratchpad,
                        std::int64_t scratchpad_size, const std::vector<sycl::event>& deps = {});
sycl::event ungqr_batch(sycl::queue& queue, const std::int64_t* m, const std::int64_t* n, const std::int64_t* k,
                        std::complex<float>** a_ptrs, const std::int64_t* lda,
                        const std::complex<float>* const* tau_ptrs, std::int64_t group_count,
                        const std::int64_t* group_sizes, std::complex<float>* scratchpad, std::int64_t scratchpad_size,
                        const std::vector<sycl::event>& deps = {});
sycl::event ungqr_batch(sycl::queue& queue, const std::int64_t* m, const std::int64_t* n, const std::int64_t* k,
                        std::complex<double>** a_ptrs, const std::int64_t* lda,
                        const std::complex<double>* const* tau_ptrs, std::int64_t group_count,
                        const std::int64_t* group_sizes, std::complex<double>* scratchpad, std::int64_t scratchpad_size,
                        const std::vector<sycl::event>& deps = {});

template <typename T, void* = element_check::real<T, element_check::orgqr>::null> [[gnu::visibility("default")]]
std::int64_t orgqr_batch_scratchpad_size(sycl::queue& queue, std::int64_t m, std::int64_t n, std::int64_t k,
                                         std::int64_t lda, std::int64_t stride_a, std::int64_t stride_tau,
                                         std::int64_t batch_size);
template <typename T, void* = element_check::complex<T, element_check::orgqr>::null> [[gnu::visibility("default")]]
std::int64_t ungqr_batch_scratchpad_size(sycl::queue& queue, std::int64_t m, std::int64_t n, std::int64_t k,
                                         std::int64_t lda, std::int64_t stride_a, std::int64_t stride_tau,
                                         std::int64_t batch_size);
template <typename T, void* = element_check::real<T, element_check::orgqr>::null> [[gnu::visibility("default")]]
std::int64_t orgqr_batch_scratchpad_size(sycl::queue& queue, const std::int64_t* m, const std::int64_t* n,
                                         const std::int64_t* k, const std::int64_t* lda, std::int64_t group_count,
                                         const std::int64_t* group_sizes);
template <typename T, void* = element_check::complex<T, element_check::orgqr>::null> [[gnu::visibility("default")]]
std::int64_t ungqr_batch_scratchpad_size(sycl::queue& queue, const std::int64_t* m, const std::int64_t* n,
                                         const std::int64_t* k, const std::int64_t* lda, std::int64_t group_count,
                                         const std::int64_t* group_sizes);

}  // namespace tavrin::qorv::lapack
#pragma GCC visibility pop
