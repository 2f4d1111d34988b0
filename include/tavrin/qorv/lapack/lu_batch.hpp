// Batched LU factorizations and solves of the public interface, for T = float, double,
// std::complex<float> and std::complex<double>; all counts, dimensions and strides are 64-bit.
//
// getrf_batch:   A_k = P_k * L_k * U_k (partial pivoting), each matrix factored in place: L (unit
//                diagonal not stored) below the diagonal, U on and above it; min(m, n) pivots per
//                matrix, 1-based and relative to that matrix.
// getrfnp_batch: A_k = L_k * U_k without pivoting, same storage, no pivots.
// getrs_batch:   op(A_k) X_k = B_k from getrf_batch factors (strided), B_k overwritten by X_k.
// getrsnp_batch: the same from getrfnp_batch factors.
//
// Batch forms. Grouped (USM only): group g holds group_sizes[g] matrices of m[g] x n[g] with leading
// dimension lda[g]; the matrices are numbered group after group, and a[k] / ipiv[k] are the matrix
// and pivot-vector pointers of matrix k. m, n, lda and group_sizes are read on the host and must
// stay valid until the returned event completes. Strided: matrix k starts at element k*stride_a of a
// (pivots at k*stride_ipiv, right-hand sides at k*stride_b); lda >= max(1, m) (max(1, n) for the
// solves), stride_a >= max(1, lda*n), stride_ipiv >= min(m, n) (>= n for getrs_batch),
// ldb >= max(1, n), stride_b >= max(1, ldb*nrhs).
//
// Scratchpad: only the info run, one 64-bit value per matrix packed from the scratchpad's first byte
// (slot k at byte 8*k): 0, or for the factorizations the 1-based column of the first exactly zero
// pivot. It needs max(1, ceil(8*k / sizeof(T))) elements of T for k matrices; the matching
// *_scratchpad_size query answers ceil(8*k / sizeof(T)) (0 for an empty batch). For the buffer forms
// the scratchpad buffer must hold exactly scratchpad_size elements (float: scratchpad_size rounded
// down to even), since it is viewed as 64-bit integers; otherwise sycl::exception (errc::invalid).
//
// Memory models. USM forms: device-accessible USM (device or shared) for matrices, pivots,
// right-hand sides, pointer arrays and scratchpad; the work starts after `deps`; the returned event
// completes when every result and info slot is written. Buffer forms return nothing; later use of the
// buffers is ordered by the runtime.
//
// Failures: argument errors throw lapack::invalid_argument naming the parameter by position (the
// queue is 1). A singular matrix is not an error here: its info slot (in the scratchpad, after the
// event) is positive. Nothing waits on the host except in verbose mode 2.
#pragma once

#include <complex>
#include <cstdint>
#include <type_traits>
#include <vector>

#include <sycl/sycl.hpp>
#include <tavrin/qorv/types.hpp>

namespace tavrin::qorv::lapack {

// One of the four element types.
template <typename T>
inline constexpr bool is_lapack_element_v =
    std::is_same_v<T, float> || std::is_same_v<T, double> || std::is_same_v<T, std::complex<float>> ||
    std::is_same_v<T, std::complex<double>>;

// Elements of T that hold k 64-bit info slots, ceil(8*k / sizeof(T)), formed unsigned.
template <typename T>
constexpr std::int64_t info_run_length(std::int64_t k) {
  const std::uint64_t bytes = 8u * static_cast<std::uint64_t>(k);
  return static_cast<std::int64_t>((bytes + sizeof(T) - 1) / sizeof(T));
}
// The same for the matrices of group_count groups of group_sizes[g] each (none when
// group_count <= 0).
template <typename T>
constexpr std::int64_t info_run_length(std::int64_t group_count, const std::int64_t* group_sizes) {
  std::int64_t k = 0;
  for (std::int64_t g = 0; g < group_count; ++g) k += group_sizes[g];
  return info_run_length<T>(k);
}

// --- getrf_batch -------------------------------------------------------------------------------
// Grouped, USM. Positions: queue 1, m 2, n 3, a 4, lda 5, ipiv 6, group_count 7, group_sizes 8,
// scratchpad 9 (a short scratchpad is blamed here), scratchpad_size 10, deps 11.
template <typename T>
sycl::event getrf_batch(sycl::queue& queue, const std::int64_t* m, const std::int64_t* n, T** a,
                        const std::int64_t* lda, std::int64_t** ipiv, std::int64_t group_count,
                        const std::int64_t* group_sizes, T* scratchpad, std::int64_t scratchpad_size,
                        const std::vector<sycl::event>& deps = {});
// Strided, USM. Positions: m 2, n 3, a 4, lda 5, stride_a 6, ipiv 7, stride_ipiv 8, batch_size 9,
// scratchpad 10, scratchpad_size 11, deps 12.
template <typename T>
sycl::event getrf_batch(sycl::queue& queue, std::int64_t m, std::int64_t n, T* a, std::int64_t lda,
                        std::int64_t stride_a, std::int64_t* ipiv, std::int64_t stride_ipiv, std::int64_t batch_size,
                        T* scratchpad, std::int64_t scratchpad_size, const std::vector<sycl::event>& deps = {});
// Strided, buffers; the positions of the strided USM form.
template <typename T>
void getrf_batch(sycl::queue& queue, std::int64_t m, std::int64_t n, sycl::buffer<T, 1>& a, std::int64_t lda,
                 std::int64_t stride_a, sycl::buffer<std::int64_t, 1>& ipiv, std::int64_t stride_ipiv,
                 std::int64_t batch_size, sycl::buffer<T, 1>& scratchpad, std::int64_t scratchpad_size);

// Scratchpad of the grouped form: elements for the info run of all matrices (0 when group_count <= 0).
template <typename T, typename = std::enable_if_t<is_lapack_element_v<T>>>
std::int64_t getrf_batch_scratchpad_size(sycl::queue&, const std::int64_t*, const std::int64_t*,
                                         const std::int64_t*, std::int64_t group_count,
                                         const std::int64_t* group_sizes) {
  return info_run_length<T>(group_count, group_sizes);
}
// Scratchpad of the strided forms (USM and buffers need the same).
template <typename T, typename = std::enable_if_t<is_lapack_element_v<T>>>
std::int64_t getrf_batch_scratchpad_size(sycl::queue&, std::int64_t, std::int64_t, std::int64_t, std::int64_t,
                                         std::int64_t, std::int64_t batch_size) {
  return info_run_length<T>(batch_size);
}

// --- getrfnp_batch -----------------------------------------------------------------------------
// Grouped, USM. Positions: m 2, n 3, a 4, lda 5, group_count 6, group_sizes 7, scratchpad 8,
// scratchpad_size 9, deps 10.
template <typename T>
sycl::event getrfnp_batch(sycl::queue& queue, const std::int64_t* m, const std::int64_t* n, T** a,
                          const std::int64_t* lda, std::int64_t group_count, const std::int64_t* group_sizes,
                          T* scratchpad, std::int64_t scratchpad_size, const std::vector<sycl::event>& deps = {});
// Strided, USM. Positions: m 2, n 3, a 4, lda 5, stride_a 6, batch_size 7, scratchpad 8,
// scratchpad_size 9, deps 10.
template <typename T>
sycl::event getrfnp_batch(sycl::queue& queue, std::int64_t m, std::int64_t n, T* a, std::int64_t lda,
                          std::int64_t stride_a, std::int64_t batch_size, T* scratchpad, std::int64_t scratchpad_size,
                          const std::vector<sycl::event>& deps = {});
// Strided, buffers; the positions of the strided USM form.
template <typename T>
void getrfnp_batch(sycl::queue& queue, std::int64_t m, std::int64_t n, sycl::buffer<T, 1>& a, std::int64_t lda,
                   std::int64_t stride_a, std::int64_t batch_size, sycl::buffer<T, 1>& scratchpad,
                   std::int64_t scratchpad_size);

template <typename T, typename = std::enable_if_t<is_lapack_element_v<T>>>
std::int64_t getrfnp_batch_scratchpad_size(sycl::queue&, const std::int64_t*, const std::int64_t*,
                                           const std::int64_t*, std::int64_t group_count,
                                           const std::int64_t* group_sizes) {
  return info_run_length<T>(group_count, group_sizes);
}
template <typename T, typename = std::enable_if_t<is_lapack_element_v<T>>>
std::int64_t getrfnp_batch_scratchpad_size(sycl::queue&, std::int64_t, std::int64_t, std::int64_t, std::int64_t,
                                           std::int64_t batch_size) {
  return info_run_length<T>(batch_size);
}

// --- getrs_batch (strided) -----------------------------------------------------------------------
// Positions: trans 2, n 3, nrhs 4, a 5, lda 6, stride_a 7, ipiv 8, stride_ipiv 9, b 10, ldb 11,
// stride_b 12, batch_size 13, scratchpad 14, scratchpad_size 15, deps 16. a and ipiv are only read.
template <typename T>
sycl::event getrs_batch(sycl::queue& queue, transpose trans, std::int64_t n, std::int64_t nrhs, const T* a,
                        std::int64_t lda, std::int64_t stride_a, const std::int64_t* ipiv, std::int64_t stride_ipiv,
                        T* b, std::int64_t ldb, std::int64_t stride_b, std::int64_t batch_size, T* scratchpad,
                        std::int64_t scratchpad_size, const std::vector<sycl::event>& deps = {});
template <typename T>
void getrs_batch(sycl::queue& queue, transpose trans, std::int64_t n, std::int64_t nrhs, sycl::buffer<T, 1>& a,
                 std::int64_t lda, std::int64_t stride_a, sycl::buffer<std::int64_t, 1>& ipiv, std::int64_t stride_ipiv,
                 sycl::buffer<T, 1>& b, std::int64_t ldb, std::int64_t stride_b, std::int64_t batch_size,
                 sycl::buffer<T, 1>& scratchpad, std::int64_t scratchpad_size);

template <typename T, typename = std::enable_if_t<is_lapack_element_v<T>>>
std::int64_t getrs_batch_scratchpad_size(sycl::queue&, transpose, std::int64_t, std::int64_t, std::int64_t,
                                         std::int64_t, std::int64_t, std::int64_t, std::int64_t,
                                         std::int64_t batch_size) {
  return info_run_length<T>(batch_size);
}

// --- getrsnp_batch (strided) ---------------------------------------------------------------------
// Positions: trans 2, n 3, nrhs 4, a 5, lda 6, stride_a 7, b 8, ldb 9, stride_b 10, batch_size 11,
// scratchpad 12, scratchpad_size 13, deps 14.
template <typename T>
sycl::event getrsnp_batch(sycl::queue& queue, transpose trans, std::int64_t n, std::int64_t nrhs, const T* a,
                          std::int64_t lda, std::int64_t stride_a, T* b, std::int64_t ldb, std::int64_t stride_b,
                          std::int64_t batch_size, T* scratchpad, std::int64_t scratchpad_size,
                          const std::vector<sycl::event>& deps = {});
template <typename T>
void getrsnp_batch(sycl::queue& queue, transpose trans, std::int64_t n, std::int64_t nrhs, sycl::buffer<T, 1>& a,
                   std::int64_t lda, std::int64_t stride_a, sycl::buffer<T, 1>& b, std::int64_t ldb,
                   std::int64_t stride_b, std::int64_t batch_size, sycl::buffer<T, 1>& scratchpad,
                   std::int64_t scratchpad_size);

template <typename T, typename = std::enable_if_t<is_lapack_element_v<T>>>
std::int64_t getrsnp_batch_scratchpad_size(sycl::queue&, transpose, std::int64_t, std::int64_t, std::int64_t,
                                           std::int64_t, std::int64_t, std::int64_t, std::int64_t batch_size) {
  return info_run_length<T>(batch_size);
}

}  // namespace tavrin::qorv::lapack
