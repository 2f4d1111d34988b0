// Solve of one triangular system (trtrs): the internal dispatchers and the host-workspace layout
// that the USM front end sizes its memory by. Internal layer.
//
// What it computes is what LAPACK's xTRTRS computes: B := op(A)^-1 * B for the upper ('U') or lower
// ('L') triangle of A, op = A ('N'), A^T ('T') or A^H ('C'), unit ('U') or non-unit ('N') diagonal.
// info receives 0, the host LAPACK's -i for an illegal i-th argument, or, for a non-unit diagonal,
// the 1-based index of the first exactly zero A(i, i) on every road; B is then left unchanged on the
// host roads and holds unspecified values on the device road. Nothing is validated (the front ends
// check the characters, n >= 0, nrhs >= 0, lda, ldb >= max(1, n)); SYCL exceptions and those of the
// GPU BLAS pass through.
//
// Roads, memory and ordering as for getrs (getrs.hpp), with the same limit solve_host_limit: the
// USM host-copy road moves only the n rows of each column of A and B, into compact copies.
//
// Instances: T = float, double, std::complex<float>, std::complex<double>; I = long; R = real_t<T>.
#pragma once

#include <cstdint>
#include <vector>

#include <sycl/sycl.hpp>

#include <qorv/getrs.hpp>

namespace tavrin::qorv::lapack::internal {

// Host workspace of the trtrs host-copy road, in elements of T: the compact copy of A (leading
// dimension lda = compact_ld(n, lda)), the compact copy of B (leading dimension ldb = compact_ld(n,
// ldb)) right behind it, then the info value on an 8-byte boundary.
struct trtrs_host_layout {
  std::int64_t lda, ldb, b, info, size;
};
template <typename T>
constexpr trtrs_host_layout trtrs_host_copy_layout(std::int64_t n, std::int64_t nrhs, std::int64_t lda,
                                                   std::int64_t ldb) {
  const std::int64_t ld_a = compact_ld<T>(n, lda), ld_b = compact_ld<T>(n, ldb);
  const std::int64_t info = int64_region<T>(ld_a * n + ld_b * nrhs);
  return {ld_a, ld_b, ld_a * n, info, info + int64_elements<T>(1)};
}
template <typename T>
constexpr std::int64_t trtrs_host_copy_size(std::int64_t n, std::int64_t nrhs, std::int64_t lda, std::int64_t ldb) {
  return trtrs_host_copy_layout<T>(n, nrhs, lda, ldb).size;
}

// The layers (definitions and explicit instantiations: internal/solve/trtrs.hpp).

namespace usm {
// Dispatcher, on the plan its front built (solve_plan for n on USM).
template <typename T, typename I, typename R>
sycl::event trtrs(const solve_plan& plan, sycl::queue& queue, char uplo, char trans, char diag, I n, I nrhs, const T* a,
                  I lda, T* b, I ldb, I* info, T* host_workspace, I host_workspace_size,
                  const std::vector<sycl::event>& deps);
// The same for a caller without a plan (tests): builds it once and enters the planned form.
template <typename T, typename I, typename R>
sycl::event trtrs(sycl::queue& queue, char uplo, char trans, char diag, I n, I nrhs, const T* a, I lda, T* b, I ldb,
                  I* info, T* host_workspace, I host_workspace_size, const std::vector<sycl::event>& deps);
}  // namespace usm

namespace buf {
// Dispatcher, on the plan its front built; host_workspace is not used.
template <typename T, typename I, typename R>
void trtrs(const solve_plan& plan, sycl::queue& queue, char uplo, char trans, char diag, I n, I nrhs,
           const sycl::buffer<T, 1>& a, I a_offset, I lda, sycl::buffer<T, 1>& b, I b_offset, I ldb,
           sycl::buffer<I, 1>& info, I info_offset, T* host_workspace, I host_workspace_size);
// The same for a caller without a plan.
template <typename T, typename I, typename R>
void trtrs(sycl::queue& queue, char uplo, char trans, char diag, I n, I nrhs, const sycl::buffer<T, 1>& a, I a_offset,
           I lda, sycl::buffer<T, 1>& b, I b_offset, I ldb, sycl::buffer<I, 1>& info, I info_offset, T* host_workspace,
           I host_workspace_size);
// The host LAPACK on host accessors of the buffers in one host task (no wait); it writes b and info
// (the name is the interface's, not a promise of read-only access).
template <typename T, typename I, typename R>
void trtrs_ro(sycl::queue& queue, char uplo, char trans, char diag, I n, I nrhs, const sycl::buffer<T, 1>& a,
              I a_offset, I lda, sycl::buffer<T, 1>& b, I b_offset, I ldb, sycl::buffer<I, 1>& info, I info_offset,
              T* host_workspace, I host_workspace_size);
}  // namespace buf

}  // namespace tavrin::qorv::lapack::internal
