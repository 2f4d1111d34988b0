// Factorization of one symmetric or Hermitian indefinite matrix with Bunch-Kaufman pivoting: sytrf
// (float, double, std::complex<float>, std::complex<double>; complex symmetric for the complex
// types) and hetrf (std::complex<float>, std::complex<double>), with their scratchpad queries. Part
// of <tavrin/qorv/lapack.hpp>. Matrices are column-major; sizes are std::int64_t.
//
// What is computed. sytrf: A = U D U^T (uplo upper) or A = L D L^T (uplo lower); hetrf: A = U D U^H
// or L D L^H. D is block diagonal with 1 x 1 and 2 x 2 blocks; the triangle of a that uplo names is
// read and overwritten by D and the multipliers of U or L, the other strict triangle is not touched;
// ipiv receives the interchanges and the block structure as LAPACK's ?sytrf / ?hetrf define them
// (one-based; a negative pair marks a 2 x 2 block).
//
// Devices. Only a CPU device runs these routines: the host LAPACK factors the matrix in place, on
// the calling thread. Any other device throws tavrin::qorv::unsupported_device ("unsupported device:
// <device name>"), from the routine and from its scratchpad query, once the arguments before the
// scratchpad have passed.
//
// Memory models. The USM overload waits for every event of deps, factors the matrix in
// host-accessible memory (USM of a CPU device) and returns a complete event. The buffer overload
// takes one-dimensional buffers and returns when the factorization is done: the buffers hold the
// results. A buffer shorter than its operand's footprint (a: n + lda (n - 1) elements, none for n =
// 0; ipiv: n; scratchpad: scratchpad_size) is refused with the runtime's sycl::exception
// (errc::invalid) before anything is read or written.
//
// Scratchpad. The host routine's work array, counted in elements of T: scratchpad_size >= the answer
// of sytrf_scratchpad_size / hetrf_scratchpad_size (at least 1, for every n, n = 0 included); the
// whole scratchpad_size is handed to the host routine.
//
// Failures. An illegal argument throws lapack::invalid_argument whose info() is minus its position
// (the queue being parameter 1), before anything is waited for or touched; the first failing check
// in this order wins: n 3, a 4, lda 5, ipiv 6, then the device, then scratchpad 7, scratchpad_size
// 8. A uplo other than upper or lower is refused by the host routine ("host::sytrf" or
// "host::hetrf", info() -1). An exactly zero block of D throws lapack::computation_error with info()
// = i and the text "D(i,i) is exactly zero. The factorization has been completed, but the block
// diagonal matrix D is exactly singular, and division by zero will occur if it is used to solve a
// system of equations."; a and ipiv then hold the completed factorization.
#pragma once

#include <complex>
#include <cstdint>
#include <vector>

#include <sycl/sycl.hpp>

#include <tavrin/qorv/types.hpp>

namespace tavrin::qorv::lapack {

// Arguments (position, in/out, dimensions, constraint):
//   2 upper_lower  in      which triangle of a holds the matrix (upper or lower)
//   3 n            in      order of A; n >= 0
//   4 a            in/out  n x n, leading dimension lda; not null
//   5 lda          in      lda >= max(1, n)
//   6 ipiv         out     n pivot entries (std::int64_t); not null
//   7 scratchpad   work    scratchpad_size elements; not null unless scratchpad_size is 0
//   8 scratchpad_size in   >= the scratchpad query's answer
//   9 deps         in      (USM) events to complete first
#define QORV_INDEFINITE_DECLARE(T, routine)                                                                \
  sycl::event routine(sycl::queue& queue, uplo upper_lower, std::int64_t n, T* a, std::int64_t lda,        \
                      std::int64_t* ipiv, T* scratchpad, std::int64_t scratchpad_size,                     \
                      const std::vector<sycl::event>& deps = {});                                          \
  void routine(sycl::queue& queue, uplo upper_lower, std::int64_t n, sycl::buffer<T>& a, std::int64_t lda, \
               sycl::buffer<std::int64_t>& ipiv, sycl::buffer<T>& scratchpad, std::int64_t scratchpad_size);

QORV_INDEFINITE_DECLARE(float, sytrf)
QORV_INDEFINITE_DECLARE(double, sytrf)
QORV_INDEFINITE_DECLARE(std::complex<float>, sytrf)
QORV_INDEFINITE_DECLARE(std::complex<double>, sytrf)
QORV_INDEFINITE_DECLARE(std::complex<float>, hetrf)
QORV_INDEFINITE_DECLARE(std::complex<double>, hetrf)
#undef QORV_INDEFINITE_DECLARE

// Scratchpad elements of T that sytrf (four types) or hetrf (complex types) needs: the host
// routine's workspace answer, at least 1. Checks n < 0 (position 3) and lda < max(1, n) (4) as
// "sytrf_scratchpad_size" / "hetrf_scratchpad_size"; a device that is not a CPU throws
// unsupported_device naming "sytrf" / "hetrf".
template <typename T, void* = nullptr>
std::int64_t sytrf_scratchpad_size(sycl::queue& queue, uplo upper_lower, std::int64_t n, std::int64_t lda);
template <typename T, void* = nullptr>
std::int64_t hetrf_scratchpad_size(sycl::queue& queue, uplo upper_lower, std::int64_t n, std::int64_t lda);

}  // namespace tavrin::qorv::lapack
