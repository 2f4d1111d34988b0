// Q of a QR factorization, generated or applied, one matrix or a batch: orgqr and ormqr for T =
// float and double, ungqr and unmqr for T = std::complex<float> and std::complex<double>, with
// their scratchpad queries. Part of
// <tavrin/qorv/lapack.hpp>. Matrices are column-major; sizes and leading dimensions count elements
// and are std::int64_t.
//
// What is computed. Q = H_1 H_2 ... H_k, H_i = I - tau_i v_i v_i^H, from the k reflectors that geqrf
// leaves below the diagonal of its matrix (v_i(i) = 1 implied, v_i(0 .. i - 1) = 0) and their scalar
// factors tau. orgqr / ungqr overwrite the m x n matrix A with the first n columns of Q (m x m);
// ormqr / unmqr overwrite the m x n matrix C with op(Q) C (side left, Q of order m) or C op(Q)
// (side right, Q of order n), op(Q) = Q, Q^T (ormqr, trans) or Q^H (unmqr, conjtrans). Rows m ..
// lda - 1 of A and m .. ldc - 1 of C are never written.
//
// orgqr / ungqr arguments (position: name, direction, dimension; constraint):
//   1 queue            in      the queue of every operation of the call.
//   2 m                in      rows of Q; m >= 0.
//   3 n                in      columns of Q; 0 <= n <= m.
//   4 k                in      reflectors; 0 <= k <= n.
//   5 a                in/out  lda x n; the reflectors in columns 0 .. k - 1 on entry, Q on exit; not
//                              null and (buffers) at least lda * (n - 1) + m elements when m, n > 0.
//   6 lda              in      lda >= max(1, m), and lda * (n - 1) + m must fit in 64 bits.
//   7 tau              in      k; not null and (buffers) at least k elements when k > 0.
//   8 scratchpad       work    scratchpad_size; not null; (buffers) at least scratchpad_size elements.
//   9 scratchpad_size  in      at least orgqr_scratchpad_size<T> (ungqr_...) for m, n, k, lda.
//  10 deps             in      (USM) events that must complete before a or tau is read.
//
// ormqr / unmqr arguments (nq = m for side left, n for side right):
//   1 queue            in      the queue of every operation of the call.
//   2 side             in      left: op(Q) C; right: C op(Q).
//   3 trans            in      nontrans, or trans (ormqr) / conjtrans (unmqr); nothing else.
//   4 m                in      rows of C; m >= 0.
//   5 n                in      columns of C; n >= 0.
//   6 k                in      reflectors; 0 <= k <= nq.
//   7 a                in      lda x k; the reflectors, only read (never written, not even for a
//                              while: calls sharing a may run at once); not null and (buffers) at
//                              least lda * (k - 1) + nq elements when k > 0.
//   8 lda              in      lda >= max(1, nq), and lda * (k - 1) + nq must fit in 64 bits.
//   9 tau              in      k; not null and (buffers) at least k elements when k > 0.
//  10 c                in/out  ldc x n; C on entry, the product on exit; not null and (buffers) at least
//                              ldc * (n - 1) + m elements when m, n > 0.
//  11 ldc              in      ldc >= max(1, m), and ldc * (n - 1) + m must fit in 64 bits.
//  12 scratchpad       work    scratchpad_size; not null; (buffers) at least scratchpad_size elements.
//  13 scratchpad_size  in      at least ormqr_scratchpad_size<T> (unmqr_...) for the same arguments.
//  14 deps             in      (USM) events that must complete before any operand is read.
//
// Scratchpad. The work array comes first, then one 64-bit info value at the first 8-byte boundary
// behind it; elements further on are never touched, so a larger scratchpad is accepted. Its
// contents are not preserved.
//
// Devices. On a CPU device the host LAPACK runs in a host task on the caller's memory (USM:
// host-accessible memory). Elsewhere orgqr/ungqr, and ormqr/unmqr with k <= 512, run the host LAPACK
// on host copies; ormqr/unmqr with k > 512 apply the reflectors in blocks of 128 (256 from k = 16385)
// on the device, the host forming each block's triangular factor from a copy of its reflectors.
//
// Completion. The buffer forms return once the call has completed (and its info value has been
// read). The USM forms return a completed event on a device that is not a CPU, and the pending
// event of the host task on a CPU device.
//
// Failures. An illegal argument throws lapack::invalid_argument for "orgqr", "ungqr", "ormqr" or
// "unmqr" whose info() is minus its position, the first failing check winning in this order: the
// options and sizes in LAPACK's order (trans, then m, n, k, lda, ldc), then the operands a, tau, c
// against their footprints (an overflowing footprint reports lda or ldc), then the scratchpad (too
// small, null or short: position 12 for ormqr/unmqr, 8 for orgqr/ungqr). Nothing has been submitted
// then. host_bad_alloc is thrown, before anything is submitted, when the host copies cannot be
// allocated. An argument error that the host LAPACK reports through the info value is raised as
// invalid_argument at the position of that argument wherever the call waits (every buffer call,
// every USM call off the CPU). Exceptions of the runtime and of the GPU BLAS pass through.
#pragma once

#include <complex>
#include <cstdint>
#include <vector>

#include <sycl/sycl.hpp>

#include <tavrin/qorv/types.hpp>

namespace tavrin::qorv::lapack {

#define QORV_ORTHOGONAL_DECLARE(T, apply, generate)                                                                \
  sycl::event apply(sycl::queue& queue, side s, transpose trans, std::int64_t m, std::int64_t n, std::int64_t k,  \
                    const T* a, std::int64_t lda, const T* tau, T* c, std::int64_t ldc, T* scratchpad,            \
                    std::int64_t scratchpad_size, const std::vector<sycl::event>& deps = {});                     \
  void apply(sycl::queue& queue, side s, transpose trans, std::int64_t m, std::int64_t n, std::int64_t k,         \
             sycl::buffer<T>& a, std::int64_t lda, sycl::buffer<T>& tau, sycl::buffer<T>& c, std::int64_t ldc,     \
             sycl::buffer<T>& scratchpad, std::int64_t scratchpad_size);                                          \
  sycl::event generate(sycl::queue& queue, std::int64_t m, std::int64_t n, std::int64_t k, T* a, std::int64_t lda, \
                       const T* tau, T* scratchpad, std::int64_t scratchpad_size,                                 \
                       const std::vector<sycl::event>& deps = {});                                                \
  void generate(sycl::queue& queue, std::int64_t m, std::int64_t n, std::int64_t k, sycl::buffer<T>& a,           \
                std::int64_t lda, sycl::buffer<T>& tau, sycl::buffer<T>& scratchpad, std::int64_t scratchpad_size);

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
//   m, n, k        2-4  in      group_count sizes each; not null; each >= 0.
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
//   group_count 6, group_sizes 7. Errors name "orgqr_batch_scratchpad_size" ("ungqr_...").
#define QORV_ORTHOGONAL_BATCH_DECLARE(T, generate)                                                                  \
  sycl::event generate##_batch(sycl::queue& queue, std::int64_t m, std::int64_t n, std::int64_t k, T* a,           \
                               std::int64_t lda, std::int64_t stride_a, const T* tau, std::int64_t stride_tau,     \
                               std::int64_t batch_size, T* scratchpad, std::int64_t scratchpad_size,               \
                               const std::vector<sycl::event>& deps = {});                                         \
  void generate##_batch(sycl::queue& queue, std::int64_t m, std::int64_t n, std::int64_t k, sycl::buffer<T>& a,    \
                        std::int64_t lda, std::int64_t stride_a, sycl::buffer<T>& tau, std::int64_t stride_tau,    \
                        std::int64_t batch_size, sycl::buffer<T>& scratchpad, std::int64_t scratchpad_size);       \
  sycl::event generate##_batch(sycl::queue& queue, const std::int64_t* m, const std::int64_t* n,                   \
                               const std::int64_t* k, T** a_ptrs, const std::int64_t* lda,                         \
                               const T* const* tau_ptrs, std::int64_t group_count,                                 \
                               const std::int64_t* group_sizes, T* scratchpad, std::int64_t scratchpad_size,       \
                               const std::vector<sycl::event>& deps = {});
QORV_ORTHOGONAL_BATCH_DECLARE(float, orgqr)
QORV_ORTHOGONAL_BATCH_DECLARE(double, orgqr)
QORV_ORTHOGONAL_BATCH_DECLARE(std::complex<float>, ungqr)
QORV_ORTHOGONAL_BATCH_DECLARE(std::complex<double>, ungqr)
#undef QORV_ORTHOGONAL_BATCH_DECLARE

template <typename T>
std::int64_t orgqr_batch_scratchpad_size(sycl::queue& queue, std::int64_t m, std::int64_t n, std::int64_t k,
                                         std::int64_t lda, std::int64_t stride_a, std::int64_t stride_tau,
                                         std::int64_t batch_size);
template <typename T>
std::int64_t ungqr_batch_scratchpad_size(sycl::queue& queue, std::int64_t m, std::int64_t n, std::int64_t k,
                                         std::int64_t lda, std::int64_t stride_a, std::int64_t stride_tau,
                                         std::int64_t batch_size);
template <typename T>
std::int64_t orgqr_batch_scratchpad_size(sycl::queue& queue, const std::int64_t* m, const std::int64_t* n,
                                         const std::int64_t* k, const std::int64_t* lda, std::int64_t group_count,
                                         const std::int64_t* group_sizes);
template <typename T>
std::int64_t ungqr_batch_scratchpad_size(sycl::queue& queue, const std::int64_t* m, const std::int64_t* n,
                                         const std::int64_t* k, const std::int64_t* lda, std::int64_t group_count,
                                         const std::int64_t* group_sizes);

// ---------------------------------------------------------------------------------------------
// ormqr_batch (float, double) / unmqr_batch (complex types), grouped (USM): group g has
// group_sizes[g] problems sharing side[g], trans[g], m[g], n[g], k[g], lda[g], ldc[g]; problems are
// numbered from 0 group after group, and a[p], tau[p], c[p] are those of problem p. Each problem is
// one ormqr / unmqr (conjtrans is trans for the real types) on the caller's one scratchpad, waited
// for before the next; the per-group arrays are read on the host, the pointer arrays may lie in any
// USM (device USM is copied to the host, one group at a time, after deps). Synchronous once a group
// has run; with no group the event is the join of deps.
//   queue            1  in      the device that computes.
//   side, trans    2-3  in      group_count options each; not null; ones that ormqr / unmqr takes.
//   m, n, k        4-6  in      group_count sizes each; not null; each >= 0; k[g] <= nq (m for left,
//                               n for right).
//   a                7  in      one reflector matrix pointer per problem; not null.
//   lda              8  in      not null; lda[g] >= max(1, nq).
//   tau              9  in      one tau pointer per problem; not null.
//   c               10  in/out  one C pointer per problem; not null; each C overwritten.
//   ldc             11  in      not null; ldc[g] >= max(1, m[g]).
//   group_count     12  in      group_count >= 0.
//   group_sizes     13  in      group_count sizes; not null; each >= 0.
//   scratchpad      14  work    not null while scratchpad_size != 0.
//   scratchpad_size 15  in      at least the query's value (never below 1).
//   deps            16  in      events to wait for before starting.
// Errors: argument errors name "ormqr_batch" ("unmqr_batch") at the positions listed, the arrays
//   first, then group after group (side, trans, m, n, k, lda, ldc, size), then the scratchpad. A
//   problem whose own ormqr fails (a null pointer it needs, ...) does not stop the batch: after the
//   last one a lapack::batch_error of the same name carries the failed indices (ids()) and their
//   exceptions (exs()). The verbose line is "tavrin::qorv::lapack::unmqr_batch" for all four types.
//
// ormqr_batch_scratchpad_size<T> (unmqr_...)(queue, side, trans, m, n, k, lda, ldc, group_count,
//   group_sizes): the largest ormqr need over the groups (empty groups included), at least 1. Checks
//   as the routine at the query's positions: side 2, trans 3, m 4, n 5, k 6, lda 7, ldc 8,
//   group_count 9, group_sizes 10; errors name "ormqr_batch_scratchpad_size" ("unmqr_...").
#define QORV_APPLY_BATCH_DECLARE(T, apply)                                                                          \
  sycl::event apply##_batch(sycl::queue& queue, const side* s, const transpose* trans, const std::int64_t* m,      \
                            const std::int64_t* n, const std::int64_t* k, const T* const* a,                       \
                            const std::int64_t* lda, const T* const* tau, T** c, const std::int64_t* ldc,          \
                            std::int64_t group_count, const std::int64_t* group_sizes, T* scratchpad,              \
                            std::int64_t scratchpad_size, const std::vector<sycl::event>& deps = {});
QORV_APPLY_BATCH_DECLARE(float, ormqr)
QORV_APPLY_BATCH_DECLARE(double, ormqr)
QORV_APPLY_BATCH_DECLARE(std::complex<float>, unmqr)
QORV_APPLY_BATCH_DECLARE(std::complex<double>, unmqr)
#undef QORV_APPLY_BATCH_DECLARE

template <typename T>
std::int64_t ormqr_batch_scratchpad_size(sycl::queue& queue, const side* s, const transpose* trans,
                                         const std::int64_t* m, const std::int64_t* n, const std::int64_t* k,
                                         const std::int64_t* lda, const std::int64_t* ldc, std::int64_t group_count,
                                         const std::int64_t* group_sizes);
template <typename T>
std::int64_t unmqr_batch_scratchpad_size(sycl::queue& queue, const side* s, const transpose* trans,
                                         const std::int64_t* m, const std::int64_t* n, const std::int64_t* k,
                                         const std::int64_t* lda, const std::int64_t* ldc, std::int64_t group_count,
                                         const std::int64_t* group_sizes);

QORV_ORTHOGONAL_DECLARE(float, ormqr, orgqr)
QORV_ORTHOGONAL_DECLARE(double, ormqr, orgqr)
QORV_ORTHOGONAL_DECLARE(std::complex<float>, unmqr, ungqr)
QORV_ORTHOGONAL_DECLARE(std::complex<double>, unmqr, ungqr)
#undef QORV_ORTHOGONAL_DECLARE

// Scratchpad elements of T that ormqr / unmqr need for these arguments on the queue's device (one
// answer for both memory models): the host LAPACK's workspace query plus the info value on a CPU
// device and for k <= 512; above that on other devices the blocked algorithm's
// 2 nb^2 + 2 (nq + 1) nb + nw nb (nw = n for side left, m for side right) plus the info value.
// Checks its arguments as the routine does, at its own positions (side 2, trans 3, m 4, n 5, k 6,
// lda 7, ldc 8), throwing lapack::invalid_argument for "ormqr_scratchpad_size" ("unmqr_...").
// Instantiated for float and double (ormqr) and the complex types (unmqr) only.
template <typename T>
std::int64_t ormqr_scratchpad_size(sycl::queue& queue, side s, transpose trans, std::int64_t m, std::int64_t n,
                                   std::int64_t k, std::int64_t lda, std::int64_t ldc);
template <typename T>
std::int64_t unmqr_scratchpad_size(sycl::queue& queue, side s, transpose trans, std::int64_t m, std::int64_t n,
                                   std::int64_t k, std::int64_t lda, std::int64_t ldc);

// Scratchpad elements of T that orgqr / ungqr need: the host LAPACK's workspace query plus the info
// value, on every device. Checks m (2), n (3), k (4), lda (5) as the routine does, throwing
// lapack::invalid_argument for "orgqr_scratchpad_size" ("ungqr_..."). Instantiated for float and
// double (orgqr) and the complex types (ungqr) only.
template <typename T>
std::int64_t orgqr_scratchpad_size(sycl::queue& queue, std::int64_t m, std::int64_t n, std::int64_t k,
                                   std::int64_t lda);
template <typename T>
std::int64_t ungqr_scratchpad_size(sycl::queue& queue, std::int64_t m, std::int64_t n, std::int64_t k,
                                   std::int64_t lda);

}  // namespace tavrin::qorv::lapack
