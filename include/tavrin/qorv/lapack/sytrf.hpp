// sytrf, hetrf: factorization of one symmetric (sytrf: float, double, std::complex<float>,
// std::complex<double>; complex symmetric for the complex types) or Hermitian (hetrf:
// std::complex<float>, std::complex<double>) indefinite matrix with Bunch-Kaufman pivoting, and
// their scratchpad-size queries. Part of <tavrin/qorv/lapack.hpp>.
//
// Every routine is a set of plain overloads, one per element type; every query is a template over
// T (name T explicitly). Matrices are column-major; sizes are std::int64_t. Positions count the
// queue as parameter 1; an argument error throws lapack::invalid_argument whose info() is minus its
// position, before anything is waited for or touched.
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
// Memory models. The USM overload waits for every event of deps (on an in-order queue also for the
// work submitted to it before), factors the matrix in host-accessible memory (USM of a CPU device)
// and returns a complete event. The buffer overload
// takes one-dimensional buffers and returns when the factorization is done: the buffers hold the
// results. A buffer shorter than its operand's footprint (a: n + lda (n - 1) elements, none for n =
// 0; ipiv: n; scratchpad: scratchpad_size) is refused with the runtime's sycl::exception
// (errc::invalid) before anything is read or written.
//
// ---------------------------------------------------------------------------------------------
// sytrf, hetrf: one matrix.
//   queue            1  in      the device that computes (a CPU device).
//   upper_lower      2  in      which triangle of a holds the matrix (upper or lower).
//   n                3  in      order of A; n >= 0.
//   a                4  in/out  n x n, leading dimension lda; not null; on exit D and the multipliers.
//   lda              5  in      lda >= max(1, n).
//   ipiv             6  out     n pivot entries (std::int64_t); not null.
//   scratchpad       7  work    scratchpad_size elements of T; not null unless scratchpad_size is 0.
//   scratchpad_size  8  in      at least the scratchpad query's answer.
//   deps             9  in      (USM) events to complete first.
// Scratchpad: the host routine's work array, counted in elements of T: scratchpad_size >= the
//   answer of sytrf_scratchpad_size / hetrf_scratchpad_size (at least 1, for every n, n = 0
//   included); the whole scratchpad_size is handed to the host routine.
// Errors: n 3, a 4, lda 5, ipiv 6, then the device, then scratchpad 7, scratchpad_size 8; the first
//   failing check in that order wins. A uplo other than upper or lower is refused by the host routine
//   ("host::sytrf" or "host::hetrf", info() -1). An exactly zero block of D throws
//   lapack::computation_error with info() = i and the text "D(i,i) is exactly zero. The
//   factorization has been completed, but the block diagonal matrix D is exactly singular, and
//   division by zero will occur if it is used to solve a system of equations."; a and ipiv then hold
//   the completed factorization.
//
// sytrf_scratchpad_size<T>(queue, upper_lower, n, lda) (four types), hetrf_scratchpad_size<T>
//   (complex types): the host routine's workspace answer, at least 1. Checks n < 0 (position 3) and
//   lda < max(1, n) (4) as "sytrf_scratchpad_size" / "hetrf_scratchpad_size"; a device that is not a
//   CPU throws unsupported_device naming "sytrf" / "hetrf".
#pragma once

#include <complex>
#include <cstdint>
#include <vector>

#include <sycl/sycl.hpp>

#include <tavrin/qorv/types.hpp>

#pragma GCC visibility push(default)

namespace tavrin::qorv::lapack {

// sytrf and hetrf: A = U * D * U^T (U^H) or L * D * L^T (L^H) with Bunch-Kaufman pivoting; on USM pointers.
sycl::event sytrf(sycl::queue& queue, uplo upper_lower, std::int64_t n, float* a, std::int64_t lda, std::int64_t* ipiv,
                  float* scratchpad, std::int64_t scratchpad_size, const std::vector<sycl::event>& deps = {});
sycl::event sytrf(sycl::queue& queue, uplo upper_lower, std::int64_t n, double* a, std::int64_t lda, std::int64_t* ipiv,
                  double* scratchpad, std::int64_t scratchpad_size, const std::vector<sycl::event>& deps = {});
sycl::event sytrf(sycl::queue& queue, uplo upper_lower, std::int64_t n, std::complex<float>* a, std::int64_t lda,
                  std::int64_t* ipiv, std::complex<float>* scratchpad, std::int64_t scratchpad_size,
                  const std::vector<sycl::event>& deps = {});
sycl::event sytrf(sycl::queue& queue, uplo upper_lower, std::int64_t n, std::complex<double>* a, std::int64_t lda,
                  std::int64_t* ipiv, std::complex<double>* scratchpad, std::int64_t scratchpad_size,
                  const std::vector<sycl::event>& deps = {});
sycl::event hetrf(sycl::queue& queue, uplo upper_lower, std::int64_t n, std::complex<float>* a, std::int64_t lda,
                  std::int64_t* ipiv, std::complex<float>* scratchpad, std::int64_t scratchpad_size,
                  const std::vector<sycl::event>& deps = {});
sycl::event hetrf(sycl::queue& queue, uplo upper_lower, std::int64_t n, std::complex<double>* a, std::int64_t lda,
                  std::int64_t* ipiv, std::complex<double>* scratchpad, std::int64_t scratchpad_size,
                  const std::vector<sycl::event>& deps = {});

// sytrf and hetrf: as above, on buffers.
void sytrf(sycl::queue& queue, uplo upper_lower, std::int64_t n, sycl::buffer<float>& a, std::int64_t lda,
           sycl::buffer<std::int64_t>& ipiv, sycl::buffer<float>& scratchpad, std::int64_t scratchpad_size);
void sytrf(sycl::queue& queue, uplo upper_lower, std::int64_t n, sycl::buffer<double>& a, std::int64_t lda,
           sycl::buffer<std::int64_t>& ipiv, sycl::buffer<double>& scratchpad, std::int64_t scratchpad_size);
void sytrf(sycl::queue& queue, uplo upper_lower, std::int64_t n, sycl::buffer<std::complex<float>>& a, std::int64_t lda,
           sycl::buffer<std::int64_t>& ipiv, sycl::buffer<std::complex<float>>& scratchpad,
           std::int64_t scratchpad_size);
void sytrf(sycl::queue& queue, uplo upper_lower, std::int64_t n, sycl::buffer<std::complex<double>>& a,
           std::int64_t lda, sycl::buffer<std::int64_t>& ipiv, sycl::buffer<std::complex<double>>& scratchpad,
           std::int64_t scratchpad_size);
void hetrf(sycl::queue& queue, uplo upper_lower, std::int64_t n, sycl::buffer<std::complex<float>>& a, std::int64_t lda,
           sycl::buffer<std::int64_t>& ipiv, sycl::buffer<std::complex<float>>& scratchpad,
           std::int64_t scratchpad_size);
void hetrf(sycl::queue& queue, uplo upper_lower, std::int64_t n, sycl::buffer<std::complex<double>>& a,
           std::int64_t lda, sycl::buffer<std::int64_t>& ipiv, sycl::buffer<std::complex<double>>& scratchpad,
           std::int64_t scratchpad_size);

template <typename T, void* = element_check::any<T>::null> [[gnu::visibility("default")]]
std::int64_t sytrf_scratchpad_size(sycl::queue& queue, uplo upper_lower, std::int64_t n, std::int64_t lda);
template <typename T, void* = element_check::complex<T, element_check::sytrf>::null> [[gnu::visibility("default")]]
std::int64_t hetrf_scratchpad_size(sycl::queue& queue, uplo upper_lower, std::int64_t n, std::int64_t lda);

}  // namespace tavrin::qorv::lapack
#pragma GCC visibility pop
