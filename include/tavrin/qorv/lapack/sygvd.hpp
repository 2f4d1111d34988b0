// sygvd (float, double), hegvd (std::complex<float>, std::complex<double>): all eigenvalues, and on
// request the eigenvectors, of a generalized symmetric-definite or Hermitian-definite problem by
// divide and conquer, and their scratchpad-size queries. Part of <tavrin/qorv/lapack.hpp>.
//
// Every routine is a set of plain overloads, one per element type; every query is a template over
// T restricted to the types of its routine (name T explicitly). Matrices are column-major; sizes are
// std::int64_t. Positions count the queue as parameter 1; an argument error throws
// lapack::invalid_argument whose info() is minus its position and whose text names the parameter,
// before anything is allocated or submitted. The USM overloads take device-accessible pointers of
// the queue's context and start after deps; the buffer overloads take one-dimensional buffers and
// return nothing. Every call returns only when its work has finished and its info value has been
// read (the USM event is then complete).
//
// What is computed. itype 1: A x = lambda B x; itype 2: A B x = lambda x; itype 3: B A x = lambda x;
// A symmetric (Hermitian) and B positive definite, each read from the triangle uplo names. B is
// factored by Cholesky (B = U^H U or L L^H), the problem reduced to a standard one and solved, and
// the eigenvectors X are normalized so that X^H B X = I (itype 1, 2) or X^H inv(B) X = I (itype 3).
// On a CPU device, and for n <= 1 on any device, the host LAPACK solves the whole problem; on any
// other device with n > 1 the reduction runs blocked (the diagonal blocks on the host, the rest on
// the device) and the standard problem on the host.
//
// ---------------------------------------------------------------------------------------------
// sygvd, hegvd: one problem, all eigenvalues (divide and conquer).
//   queue            1  in      the device that computes.
//   itype            2  in      1, 2 or 3.
//   jobz             3  in      job::novec or job::vec.
//   uplo             4  in      upper or lower.
//   n                5  in      order of A and B; n >= 0.
//   a                6  in/out  lda x n, at least lda*n elements; not null; on exit the eigenvectors
//                               (jobz vec, column j belongs to w[j]) or destroyed.
//   lda              7  in      lda >= max(1, n).
//   b                8  in/out  ldb x n, at least ldb*n elements; not null; on exit its Cholesky
//                               factor in the triangle uplo names (unless B is refused, below).
//   ldb              9  in      ldb >= max(1, n).
//   w               10  out     n reals, the eigenvalues ascending; not null while n > 0.
//   scratchpad      11  work    scratchpad_size elements of T; not null.
//   scratchpad_size 12  in      at least sygvd_scratchpad_size<T> (hegvd_...).
//   deps            13  in      (USM) events to wait for before starting.
// Scratchpad: the work arrays (work; real work for the complex types; 64-bit integer work), then
//   one 64-bit info slot on an 8-byte boundary. A buffer scratchpad must hold exactly
//   scratchpad_size elements (an even count for float): a shorter one is blamed on position 11, a
//   longer or odd one gives sycl::exception (errc::invalid); either before anything is submitted.
//   On a device that is not a CPU a USM call allocates pinned host memory for its host steps
//   (host_bad_alloc when it cannot). Where the reduced problem is solved on that host memory (all
//   but code 6's two-stage road), the scratchpad of a USM call holds the reduction's two diagonal
//   blocks (none for n <= 1) and the info slot alone.
// Errors: itype 2, jobz 3, uplo 4, n 5, lda 7, ldb 9, then a 6, b 8, w 10 (a null pointer, a buffer
//   shorter than the elements the routine touches, or a size product past 64 bits), then the
//   scratchpad 11 (null, or shorter than the query's figure; a USM call that solves on the pinned
//   host memory refuses only one shorter than the blocks and info slot it holds there).
//   B not positive definite (its leading minor of order i is not positive) raises
//   lapack::computation_error from the routine with info() = n + i (LAPACK's value) on every device.
//   On a CPU device, and for n <= 1 on any device, a and b hold what LAPACK leaves; on any other
//   device with n > 1 a and w are untouched and b holds the factor's columns before i.
//   The standard solver failing to converge (info() = i, 1 <= i <= n) raises
//   lapack::computation_error from the routine.
//
// sygvd_scratchpad_size<T> (float, double), hegvd_scratchpad_size<T> (complex types)(queue, itype,
//   jobz, uplo, n, lda, ldb): elements of T for either memory model and this queue; the arguments
//   are not checked.
#pragma once

#include <complex>
#include <cstdint>
#include <vector>

#include <sycl/sycl.hpp>

#include <tavrin/qorv/types.hpp>

#pragma GCC visibility push(default)

namespace tavrin::qorv::lapack {

// sygvd and hegvd: the generalized definite eigenproblem, by divide and conquer; on USM pointers.
sycl::event sygvd(sycl::queue& queue, std::int64_t itype, job jobz, uplo upper_lower, std::int64_t n, float* a,
                  std::int64_t lda, float* b, std::int64_t ldb, float* w, float* scratchpad,
                  std::int64_t scratchpad_size, const std::vector<sycl::event>& deps = {});
sycl::event sygvd(sycl::queue& queue, std::int64_t itype, job jobz, uplo upper_lower, std::int64_t n, double* a,
                  std::int64_t lda, double* b, std::int64_t ldb, double* w, double* scratchpad,
                  std::int64_t scratchpad_size, const std::vector<sycl::event>& deps = {});
sycl::event hegvd(sycl::queue& queue, std::int64_t itype, job jobz, uplo upper_lower, std::int64_t n,
                  std::complex<float>* a, std::int64_t lda, std::complex<float>* b, std::int64_t ldb, float* w,
                  std::complex<float>* scratchpad, std::int64_t scratchpad_size,
                  const std::vector<sycl::event>& deps = {});
sycl::event hegvd(sycl::queue& queue, std::int64_t itype, job jobz, uplo upper_lower, std::int64_t n,
                  std::complex<double>* a, std::int64_t lda, std::complex<double>* b, std::int64_t ldb, double* w,
                  std::complex<double>* scratchpad, std::int64_t scratchpad_size,
                  const std::vector<sycl::event>& deps = {});

// sygvd and hegvd: as above, on buffers.
void sygvd(sycl::queue& queue, std::int64_t itype, job jobz, uplo upper_lower, std::int64_t n, sycl::buffer<float>& a,
           std::int64_t lda, sycl::buffer<float>& b, std::int64_t ldb, sycl::buffer<float>& w,
           sycl::buffer<float>& scratchpad, std::int64_t scratchpad_size);
void sygvd(sycl::queue& queue, std::int64_t itype, job jobz, uplo upper_lower, std::int64_t n, sycl::buffer<double>& a,
           std::int64_t lda, sycl::buffer<double>& b, std::int64_t ldb, sycl::buffer<double>& w,
           sycl::buffer<double>& scratchpad, std::int64_t scratchpad_size);
void hegvd(sycl::queue& queue, std::int64_t itype, job jobz, uplo upper_lower, std::int64_t n,
           sycl::buffer<std::complex<float>>& a, std::int64_t lda, sycl::buffer<std::complex<float>>& b,
           std::int64_t ldb, sycl::buffer<float>& w, sycl::buffer<std::complex<float>>& scratchpad,
           std::int64_t scratchpad_size);
void hegvd(sycl::queue& queue, std::int64_t itype, job jobz, uplo upper_lower, std::int64_t n,
           sycl::buffer<std::complex<double>>& a, std::int64_t lda, sycl::buffer<std::complex<double>>& b,
           std::int64_t ldb, sycl::buffer<double>& w, sycl::buffer<std::complex<double>>& scratchpad,
           std::int64_t scratchpad_size);

template <typename T, void* = element_check::real<T, element_check::sygvd>::null> [[gnu::visibility("default")]]
std::int64_t sygvd_scratchpad_size(sycl::queue& queue, std::int64_t itype, job jobz, uplo upper_lower, std::int64_t n,
                                   std::int64_t lda, std::int64_t ldb);
template <typename T, void* = element_check::complex<T, element_check::sygvd>::null> [[gnu::visibility("default")]]
std::int64_t hegvd_scratchpad_size(sycl::queue& queue, std::int64_t itype, job jobz, uplo upper_lower, std::int64_t n,
                                   std::int64_t lda, std::int64_t ldb);

}  // namespace tavrin::qorv::lapack
#pragma GCC visibility pop
