// Inverse of one general matrix from its LU factorization (getri): the internal dispatchers and the
// host-workspace layout that the USM front end sizes its memory by. Internal layer.
//
// What it computes is what LAPACK's xGETRI computes: A := inv(A) in place, A given by the factors
// P*A = L*U and the n 1-based pivots that getrf leaves (pivots only read). info receives 0, the host
// LAPACK's -i for an illegal i-th argument, or, on every road, the 1-based index of the first exactly
// zero U(i, i); A is then left unchanged. Nothing is validated (the front ends check n >= 0,
// lda >= max(1, n) and size the work areas); SYCL exceptions and those of the GPU BLAS pass through.
//
// Roads of the dispatchers, in this order: a CPU device runs the host LAPACK in one host task on the
// caller's memory (work holds lwork elements, at least the host LAPACK's minimum); otherwise n > 32
// inverts on the device through the work matrix W (n*n elements, leading dimension n):
// W := I * inv(U) * inv(L) * P^T, then A := W unless U has a zero on its diagonal; n <= 32 runs the
// host LAPACK on a compact host copy (USM; only the n rows of each column travel) or in a host task
// on host accessors of the caller's buffers.
//
// Memory: a, ipiv, work and info device-accessible USM (or buffers with element offsets); host_ws host
// USM of the queue's context holding getri_host_copy_size elements on the USM host-copy road (null
// elsewhere; host_len is not read). The USM form starts after deps, blocks on the host-copy road until
// its uploads have arrived, and returns an event that completes when a and info hold their final
// values; the caller keeps work and host_ws until then. The buffer form never waits.
//
// Instances: T = float, double, std::complex<float>, std::complex<double>; I = long; R = real_t<T>.
#pragma once

#include <cstdint>
#include <vector>

#include <sycl/sycl.hpp>

#include <qorv/getrs.hpp>

namespace tavrin::qorv::lapack::internal {

// Host workspace of the getri host-copy road, in elements of T: the compact copy of A (leading
// dimension lda = compact_ld(n, lda)), the n pivots as 64-bit integers from the next 8-byte boundary,
// the host LAPACK's workspace of lwork elements right behind them, then the info value on an 8-byte
// boundary.
struct getri_host_layout {
  std::int64_t lda, pivots, work, info, size;
};
template <typename T>
constexpr getri_host_layout getri_host_copy_layout(std::int64_t n, std::int64_t lda, std::int64_t lwork) {
  const std::int64_t ld_a = compact_ld<T>(n, lda);
  const std::int64_t pivots = int64_region<T>(ld_a * n);
  const std::int64_t work = pivots + int64_elements<T>(n);
  const std::int64_t info = int64_region<T>(work + lwork);
  return {ld_a, pivots, work, info, info + int64_elements<T>(1)};
}
template <typename T>
constexpr std::int64_t getri_host_copy_size(std::int64_t n, std::int64_t lda, std::int64_t lwork) {
  return getri_host_copy_layout<T>(n, lda, lwork).size;
}

// The layers (definitions and explicit instantiations: internal/solve/getri.hpp).

namespace usm {
// Dispatcher, on the plan its front built (solve_plan for n on USM).
template <typename T, typename I, typename R>
sycl::event getri(const solve_plan& plan, sycl::queue& queue, I n, T* a, I lda, const I* ipiv, T* work, I lwork,
                  I* info, T* host_ws, I host_len, const std::vector<sycl::event>& deps);
// The same for a caller without a plan (tests): builds it once and enters the planned form.
template <typename T, typename I, typename R>
sycl::event getri(sycl::queue& queue, I n, T* a, I lda, const I* ipiv, T* work, I lwork, I* info, T* host_ws,
                  I host_len, const std::vector<sycl::event>& deps);
}  // namespace usm

namespace buf {
// Dispatcher, on the plan its front built; host_ws is not used.
template <typename T, typename I, typename R>
void getri(const solve_plan& plan, sycl::queue& queue, I n, sycl::buffer<T, 1>& a, I a_off, I lda,
           const sycl::buffer<I, 1>& ipiv, I ipiv_off, sycl::buffer<T, 1>& work, I work_off, I lwork,
           sycl::buffer<I, 1>& info, I info_off, T* host_ws, I host_len);
// The same for a caller without a plan.
template <typename T, typename I, typename R>
void getri(sycl::queue& queue, I n, sycl::buffer<T, 1>& a, I a_off, I lda, const sycl::buffer<I, 1>& ipiv, I ipiv_off,
           sycl::buffer<T, 1>& work, I work_off, I lwork, sycl::buffer<I, 1>& info, I info_off, T* host_ws, I host_len);
// The host LAPACK on host accessors of the buffers in one host task (no wait); it writes a, work and
// info (the name is the interface's, not a promise of read-only access).
template <typename T, typename I, typename R>
void getri_ro(sycl::queue& queue, I n, sycl::buffer<T, 1>& a, I a_off, I lda, const sycl::buffer<I, 1>& ipiv,
              I ipiv_off, sycl::buffer<T, 1>& work, I work_off, I lwork, sycl::buffer<I, 1>& info, I info_off,
              T* host_ws, I host_len);
}  // namespace buf

}  // namespace tavrin::qorv::lapack::internal
