// Q of a QR factorization, generated or applied: orgqr and ormqr for T = float and double, ungqr and
// unmqr for T = std::complex<float> and std::complex<double>, with their scratchpad queries. Part of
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
