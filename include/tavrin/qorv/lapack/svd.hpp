// Bidiagonal reduction (gebrd), singular value decomposition (gesvd) and the strided batch of thin
// singular value decompositions (gesvda_batch) of general matrices, with their scratchpad queries, for
// float, double, std::complex<float> and std::complex<double>. Part of <tavrin/qorv/lapack.hpp>.
// Matrices are column-major; sizes are std::int64_t; R is the real type of T; k = min(m, n).
//
// What is computed. gebrd: A = Q * B * P^H with B upper bidiagonal (m >= n) or lower bidiagonal
// (m < n), as LAPACK's xGEBRD: a is overwritten by B and the Householder vectors of Q and P, d and e
// receive B's diagonal and off-diagonal, tauq and taup the reflectors' scalar factors. gesvd:
// A = U * diag(s) * V^H with the k singular values in s in descending order, as LAPACK's xGESVD; jobu
// and jobvt choose the columns of U and rows of V^H (jobsvd::A all, S the first k, O the first k
// written over a, N none); a is destroyed. gesvda_batch: for each of batch_size matrices A_i (m x n,
// overwritten) the thin decomposition A_i = U_i * diag(s_i) * V_i^H, s_i k values, U_i m x k, V_i^H
// k x n; irank[i] receives the number of singular values above tolerance * s_i[0] (a tolerance below 0
// means max(m, n) * eps), residual[i] the 2-norm of the others; iparm (16 entries) is reserved.
//
// Memory models. USM overloads take device-accessible pointers of the queue's context, start after
// every event of deps and return an event that completes when every output (and the scratchpad's info
// values) is in place. On a CPU device the host LAPACK runs in a host task on the caller's memory and
// the call returns at once; on any other device it runs on a pinned host copy and the call returns
// only when the results are back, having written nothing but the outputs' result elements: rows of u
// and vt below the matrices, padding rows and the gaps between the matrices of a batch keep their
// contents. Buffer overloads return at once; results are visible through accessors requested
// afterwards. A null pointer is accepted only for an operand of which nothing is read or written;
// a buffer must hold the operand's footprint ((cols - 1) * ld + rows elements, for a batch
// (batch_size - 1) * stride more).
//
// Scratchpad. The host routine's work array (its workspace query, at least one element), for the
// complex gesvd the 5k reals of rwork, then one 64-bit info value (one per matrix for gesvda_batch) on
// an 8-byte boundary. The _scratchpad_size query is the smallest scratchpad_size the routine accepts,
// for both memory models; it checks nothing. A buffer scratchpad must hold exactly scratchpad_size
// elements (an even count for float), else sycl::exception (errc::invalid) before anything is
// submitted.
//
// Failures. An illegal argument throws lapack::invalid_argument whose info() is minus its position
// (the queue being parameter 1): the option and size checks in LAPACK's order first, then each operand
// against what the routine touches of it (null, or a buffer shorter than its footprint, or a footprint
// that no memory can hold), then the scratchpad; nothing has been submitted. A decomposition that does
// not converge (LAPACK's info > 0: that many superdiagonals of the intermediate bidiagonal form did not
// converge to zero) is a lapack::computation_error with that info(), "matrix <i>" named for a batch:
// thrown by the call where it waits for the result (USM on a non-CPU device, after the outputs are
// back), otherwise delivered to the queue's asynchronous handler. host_bad_alloc when the pinned host
// copy cannot be had.
#pragma once

#include <complex>
#include <cstdint>
#include <vector>

#include <sycl/sycl.hpp>

#include <tavrin/qorv/types.hpp>

namespace tavrin::qorv::lapack {

#define QORV_SVD_DECLARE(T, R)                                                                                  \
  /* gebrd: queue (1); m (2) >= 0; n (3) >= 0; a (4) in/out, m x n; lda (5) >= max(1, m); d (6) out, k;     \
     e (7) out, max(0, k - 1); tauq (8) out, k; taup (9) out, k; scratchpad (10) of scratchpad_size (11)     \
     >= gebrd_scratchpad_size elements (a short one is blamed on position 10); deps (12). */                  \
  sycl::event gebrd(sycl::queue& queue, std::int64_t m, std::int64_t n, T* a, std::int64_t lda, R* d, R* e,     \
                    T* tauq, T* taup, T* scratchpad, std::int64_t scratchpad_size,                              \
                    const std::vector<sycl::event>& deps = {});                                                 \
  void gebrd(sycl::queue& queue, std::int64_t m, std::int64_t n, sycl::buffer<T, 1>& a, std::int64_t lda,       \
             sycl::buffer<R, 1>& d, sycl::buffer<R, 1>& e, sycl::buffer<T, 1>& tauq, sycl::buffer<T, 1>& taup,  \
             sycl::buffer<T, 1>& scratchpad, std::int64_t scratchpad_size);                                     \
  /* gesvd: queue (1); jobu (2) in A, S, O, N; jobvt (3) in A, S, O, N, not O together with jobu O;          \
     m (4) >= 0; n (5) >= 0; a (6) in/out, m x n; lda (7) >= max(1, m); s (8) out, k; u (9) out, m x m (A)  \
     or m x k (S), else not referenced; ldu (10) >= 1, >= m for A or S; vt (11) out, n x n (A) or k x n (S), \
     else not referenced; ldvt (12) >= 1, >= n for A, >= k for S; scratchpad (13) of scratchpad_size (14)   \
     >= gesvd_scratchpad_size elements (a short one is blamed on position 13); deps (15). */                 \
  sycl::event gesvd(sycl::queue& queue, jobsvd jobu, jobsvd jobvt, std::int64_t m, std::int64_t n, T* a,       \
                    std::int64_t lda, R* s, T* u, std::int64_t ldu, T* vt, std::int64_t ldvt, T* scratchpad,    \
                    std::int64_t scratchpad_size, const std::vector<sycl::event>& deps = {});                  \
  void gesvd(sycl::queue& queue, jobsvd jobu, jobsvd jobvt, std::int64_t m, std::int64_t n,                     \
             sycl::buffer<T, 1>& a, std::int64_t lda, sycl::buffer<R, 1>& s, sycl::buffer<T, 1>& u,             \
             std::int64_t ldu, sycl::buffer<T, 1>& vt, std::int64_t ldvt, sycl::buffer<T, 1>& scratchpad,       \
             std::int64_t scratchpad_size);                                                                     \
  /* gesvda_batch: queue (1); iparm (2) in, 16 entries; irank (3) out, batch_size; m (4) >= 0; n (5) >= 0;   \
     a (6) in/out, matrix i m x n at a + i*stride_a; lda (7) >= max(1, m); stride_a (8) >= (n-1)*lda + m;    \
     s (9) out, k values at s + i*stride_s; stride_s (10) >= k; u (11) out, m x k; ldu (12) >= max(1, m);    \
     stride_u (13) >= (k-1)*ldu + m; vt (14) out, k x n; ldvt (15) >= max(1, k); stride_vt (16) >=          \
     (n-1)*ldvt + k (each stride 0 allowed when its matrices are empty); tolerance (17) in; residual (18)    \
     out, batch_size; batch_size (19) >= 0; scratchpad (20) of scratchpad_size (21) >=                       \
     gesvda_batch_scratchpad_size elements (a short one is blamed on position 20); deps (22). */              \
  sycl::event gesvda_batch(sycl::queue& queue, const std::int64_t* iparm, std::int64_t* irank, std::int64_t m, \
                           std::int64_t n, T* a, std::int64_t lda, std::int64_t stride_a, R* s,                 \
                           std::int64_t stride_s, T* u, std::int64_t ldu, std::int64_t stride_u, T* vt,         \
                           std::int64_t ldvt, std::int64_t stride_vt, R tolerance, R* residual,                 \
                           std::int64_t batch_size, T* scratchpad, std::int64_t scratchpad_size,                \
                           const std::vector<sycl::event>& deps = {});                                          \
  void gesvda_batch(sycl::queue& queue, sycl::buffer<std::int64_t, 1>& iparm, sycl::buffer<std::int64_t, 1>& irank, \
                    std::int64_t m, std::int64_t n, sycl::buffer<T, 1>& a, std::int64_t lda, std::int64_t stride_a, \
                    sycl::buffer<R, 1>& s, std::int64_t stride_s, sycl::buffer<T, 1>& u, std::int64_t ldu,      \
                    std::int64_t stride_u, sycl::buffer<T, 1>& vt, std::int64_t ldvt, std::int64_t stride_vt,   \
                    R tolerance, sycl::buffer<R, 1>& residual, std::int64_t batch_size,                         \
                    sycl::buffer<T, 1>& scratchpad, std::int64_t scratchpad_size);

QORV_SVD_DECLARE(float, float)
QORV_SVD_DECLARE(double, double)
QORV_SVD_DECLARE(std::complex<float>, float)
QORV_SVD_DECLARE(std::complex<double>, double)
#undef QORV_SVD_DECLARE

// Scratchpad elements of T that each routine needs for these arguments (at least 1), the same on every
// device and for both memory models. Nothing is checked; instantiated for the four element types only.
template <typename T>
std::int64_t gebrd_scratchpad_size(sycl::queue& queue, std::int64_t m, std::int64_t n, std::int64_t lda);
template <typename T>
std::int64_t gesvd_scratchpad_size(sycl::queue& queue, jobsvd jobu, jobsvd jobvt, std::int64_t m, std::int64_t n,
                                   std::int64_t lda, std::int64_t ldu, std::int64_t ldvt);
template <typename T>
std::int64_t gesvda_batch_scratchpad_size(sycl::queue& queue, std::int64_t m, std::int64_t n, std::int64_t lda,
                                          std::int64_t stride_a, std::int64_t stride_s, std::int64_t ldu,
                                          std::int64_t stride_u, std::int64_t ldvt, std::int64_t stride_vt,
                                          std::int64_t batch_size);

}  // namespace tavrin::qorv::lapack
