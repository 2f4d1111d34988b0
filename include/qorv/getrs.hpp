// Solve of one general system from its LU factorization (getrs): the internal dispatchers and the
// host-workspace layout that the USM front end sizes its memory by. Internal layer.
//
// What it computes is what LAPACK's xGETRS computes: B := op(A)^-1 * B for op = A ('N' or 'n'),
// A^T ('T') or A^H (any other character on the device road), A given by the factors P*A = L*U and
// the n 1-based pivots that getrf leaves. info receives 0, or the host LAPACK's -i for an illegal
// i-th argument; no road tests U's diagonal. Nothing is validated (the front ends check n >= 0,
// nrhs >= 0, lda, ldb >= max(1, n)); SYCL exceptions and those of the GPU BLAS pass through.
//
// Roads of the dispatchers, in this order: a CPU device runs the host LAPACK in one host task on the
// caller's memory; otherwise n > 32 (only n is compared) runs the interchanges and two triangular
// solves on the device, and n <= 32 the host LAPACK on a compact host copy (USM; only the n rows of
// each column travel, the rows n .. ld-1 are neither read nor written) or in a host task on host
// accessors of the caller's buffers.
//
// Memory: a, ipiv, b and info device-accessible USM (or buffers with element offsets); on the USM
// host-copy road host_workspace is host USM of the queue's context holding getrs_host_copy_size
// elements (null and 0 elsewhere; the size is not read). The USM form starts after deps, blocks on
// the host-copy road until its uploads have arrived, and returns an event that completes when b and
// info hold their final values; the caller keeps host_workspace until then. The buffer form never
// waits; results are visible through host accessors requested afterwards.
//
// Instances: T = float, double, std::complex<float>, std::complex<double>; I = long; R = real_t<T>.
#pragma once

#include <cstdint>
#include <vector>

#include <sycl/sycl.hpp>

#include <qorv/compact_ld.hpp>
#include <qorv/getrf.hpp>
#include <qorv/plans/getrs.hpp>

namespace tavrin::qorv::lapack::internal {

// Host workspace of the getrs host-copy road, in elements of T: the compact copy of A (leading
// dimension lda = compact_ld(n, lda)), the n pivots as 64-bit integers from the next 8-byte boundary,
// the compact copy of B (leading dimension ldb = compact_ld(n, ldb)) right behind them, then the info
// value on an 8-byte boundary. A block of a larger matrix costs what the block costs.
struct getrs_host_layout {
  std::int64_t lda, ldb, pivots, b, info, size;
};
template <typename T>
constexpr getrs_host_layout getrs_host_copy_layout(std::int64_t n, std::int64_t nrhs, std::int64_t lda,
                                                   std::int64_t ldb) {
  const std::int64_t ld_a = compact_ld<T>(n, lda), ld_b = compact_ld<T>(n, ldb);
  const std::int64_t pivots = int64_region<T>(ld_a * n);
  const std::int64_t b = pivots + int64_elements<T>(n);
  const std::int64_t info = int64_region<T>(b + ld_b * nrhs);
  return {ld_a, ld_b, pivots, b, info, info + int64_elements<T>(1)};
}
template <typename T>
constexpr std::int64_t getrs_host_copy_size(std::int64_t n, std::int64_t nrhs, std::int64_t lda, std::int64_t ldb) {
  return getrs_host_copy_layout<T>(n, nrhs, lda, ldb).size;
}

// The layers (definitions and explicit instantiations: internal/solve/getrs.hpp).

namespace usm {
// Dispatcher, on the plan its front built (getrs_plan for trans, n and USM).
template <typename T, typename I, typename R>
sycl::event getrs(const getrs_plan<T>& plan, sycl::queue& queue, char trans, I n, I nrhs, const T* a, I lda,
                  const I* ipiv, T* b, I ldb, I* info, T* host_workspace, I host_workspace_size,
                  const std::vector<sycl::event>& deps);
// The same for a caller without a plan (tests): builds it once and enters the planned form.
template <typename T, typename I, typename R>
sycl::event getrs(sycl::queue& queue, char trans, I n, I nrhs, const T* a, I lda, const I* ipiv, T* b, I ldb, I* info,
                  T* host_workspace, I host_workspace_size, const std::vector<sycl::event>& deps);
}  // namespace usm

namespace buf {
// Dispatcher, on the plan its front built; host_workspace is not used.
template <typename T, typename I, typename R>
void getrs(const getrs_plan<T>& plan, sycl::queue& queue, char trans, I n, I nrhs, const sycl::buffer<T, 1>& a,
           I a_offset, I lda, const sycl::buffer<I, 1>& ipiv, I ipiv_offset, sycl::buffer<T, 1>& b, I b_offset, I ldb,
           sycl::buffer<I, 1>& info, I info_offset, T* host_workspace, I host_workspace_size);
// The same for a caller without a plan.
template <typename T, typename I, typename R>
void getrs(sycl::queue& queue, char trans, I n, I nrhs, const sycl::buffer<T, 1>& a, I a_offset, I lda,
           const sycl::buffer<I, 1>& ipiv, I ipiv_offset, sycl::buffer<T, 1>& b, I b_offset, I ldb,
           sycl::buffer<I, 1>& info, I info_offset, T* host_workspace, I host_workspace_size);
// The host LAPACK on host accessors of the buffers in one host task (no wait); it writes b and info
// (the name is the interface's, not a promise of read-only access).
template <typename T, typename I, typename R>
void getrs_ro(sycl::queue& queue, char trans, I n, I nrhs, const sycl::buffer<T, 1>& a, I a_offset, I lda,
              const sycl::buffer<I, 1>& ipiv, I ipiv_offset, sycl::buffer<T, 1>& b, I b_offset, I ldb,
              sycl::buffer<I, 1>& info, I info_offset, T* host_workspace, I host_workspace_size);
}  // namespace buf

}  // namespace tavrin::qorv::lapack::internal
