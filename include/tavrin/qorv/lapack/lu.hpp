// LU factorization of one general matrix, with partial pivoting (getrf) and without (getrfnp), and
// the solve from the pivoted factors (getrs), for T = float, double, std::complex<float> and
// std::complex<double>. Matrices are column-major; sizes and pivots are std::int64_t.
//
// Memory models. The USM overloads take device-accessible pointers (device or shared USM of the
// queue's context), start after every event of deps and return an event. The buffer overloads take
// one-dimensional buffers and return nothing; results are visible through accessors requested
// afterwards.
//
// Scratchpad. Each call takes a scratchpad of scratchpad_size elements of T, at least what the
// matching *_scratchpad_size query answers for the same queue and sizes. The routine keeps its
// 64-bit info value there (getrf, getrfnp: behind the device work area; getrs: in the first 8
// bytes). A buffer scratchpad must hold exactly scratchpad_size elements (an even number for
// float): the routine views it as 64-bit integers, and the runtime refuses a view of another size
// with sycl::exception (errc::invalid).
//
// Failures. An illegal argument throws lapack::invalid_argument whose info() is minus its position,
// the queue being parameter 1 (a short scratchpad blames the scratchpad itself, not its size). A
// failed pinned host allocation throws host_bad_alloc before anything is submitted. getrf and
// getrfnp read their info value back and throw lapack::computation_error with info() = i when U(i,i)
// is exactly zero (the factors are complete nonetheless); getrs reports no singularity.
#pragma once

#include <complex>
#include <cstdint>
#include <vector>

#include <sycl/sycl.hpp>
#include <tavrin/qorv/types.hpp>

namespace tavrin::qorv::lapack {

#define QORV_LU_DECLARE(T)                                                                                          \
  /* A = P*L*U in place: a is m x n with lda >= max(1, m); ipiv receives min(m, n) one-based pivot rows.        \
     Positions: m 2, n 3, lda 5, scratchpad 7. Returns after the info value has been read; the USM event has    \
     completed. */                                                                                                  \
  sycl::event getrf(sycl::queue& queue, std::int64_t m, std::int64_t n, T* a, std::int64_t lda, std::int64_t* ipiv,  \
                    T* scratchpad, std::int64_t scratchpad_size, const std::vector<sycl::event>& deps = {});       \
  void getrf(sycl::queue& queue, std::int64_t m, std::int64_t n, sycl::buffer<T>& a, std::int64_t lda,             \
             sycl::buffer<std::int64_t>& ipiv, sycl::buffer<T>& scratchpad, std::int64_t scratchpad_size);          \
  /* A = L*U in place without row interchanges (L unit lower, its diagonal not stored); lda >= max(1, m).       \
     Positions: m 2, n 3, lda 5, scratchpad 6. Returns after the info value has been read; the USM event has    \
     completed. */                                                                                                  \
  sycl::event getrfnp(sycl::queue& queue, std::int64_t m, std::int64_t n, T* a, std::int64_t lda, T* scratchpad,    \
                      std::int64_t scratchpad_size, const std::vector<sycl::event>& deps = {});                    \
  void getrfnp(sycl::queue& queue, std::int64_t m, std::int64_t n, sycl::buffer<T>& a, std::int64_t lda,           \
               sycl::buffer<T>& scratchpad, std::int64_t scratchpad_size);                                         \
  /* B := op(A)^-1 * B from getrf's factors of the n x n matrix A and its n pivots; b is n x nrhs, overwritten  \
     by X. trans is nontrans, trans or conjtrans; lda, ldb >= max(1, n). Positions: trans 2, n 3, nrhs 4,     \
     lda 6, ldb 9, scratchpad 10. The USM event completes when b holds X (for n <= 32 it already has: the call \
     waits to release its host memory); the buffer form returns once the work is submitted. */                   \
  sycl::event getrs(sycl::queue& queue, transpose trans, std::int64_t n, std::int64_t nrhs, const T* a,             \
                    std::int64_t lda, const std::int64_t* ipiv, T* b, std::int64_t ldb, T* scratchpad,              \
                    std::int64_t scratchpad_size, const std::vector<sycl::event>& deps = {});                      \
  void getrs(sycl::queue& queue, transpose trans, std::int64_t n, std::int64_t nrhs, sycl::buffer<T>& a,            \
             std::int64_t lda, sycl::buffer<std::int64_t>& ipiv, sycl::buffer<T>& b, std::int64_t ldb,             \
             sycl::buffer<T>& scratchpad, std::int64_t scratchpad_size);

QORV_LU_DECLARE(float)
QORV_LU_DECLARE(double)
QORV_LU_DECLARE(std::complex<float>)
QORV_LU_DECLARE(std::complex<double>)
#undef QORV_LU_DECLARE

// Scratchpad sizes in elements of T, valid for both memory models: getrf's depends on m, n and the
// queue's device, getrfnp's on m and n, getrs's is the info slot alone (2 for float, 1 otherwise).
// They check nothing and throw nothing. Instantiated for the four element types only.
template <typename T>
std::int64_t getrf_scratchpad_size(sycl::queue& queue, std::int64_t m, std::int64_t n, std::int64_t lda);
template <typename T, void* = nullptr>
std::int64_t getrfnp_scratchpad_size(sycl::queue& queue, std::int64_t m, std::int64_t n, std::int64_t lda);
template <typename T>
std::int64_t getrs_scratchpad_size(sycl::queue& queue, transpose trans, std::int64_t n, std::int64_t nrhs,
                                   std::int64_t lda, std::int64_t ldb);

}  // namespace tavrin::qorv::lapack
