// sygvx (float, double), hegvx (std::complex<float>, std::complex<double>): selected eigenvalues,
// and on request their eigenvectors, of a generalized symmetric-definite or Hermitian-definite
// problem (expert drivers), and their scratchpad-size queries. Part of <tavrin/qorv/lapack.hpp>.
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
// sygvx, hegvx: one problem, selected eigenvalues (expert).
//   queue            1  in      the device that computes.
//   itype            2  in      1, 2 or 3.
//   jobz             3  in      compz::novectors or compz::vectors (initvectors is refused).
//   range            4  in      all, values (the half-open interval (vl, vu]) or indices (the il-th
//                               through iu-th, 1-based).
//   uplo             5  in      upper or lower.
//   n                6  in      order of A and B; n >= 0.
//   a                7  in/out  lda x n, at least lda*n elements; not null; destroyed.
//   lda              8  in      lda >= max(1, n).
//   b                9  in/out  ldb x n, at least ldb*n elements; not null; on exit its Cholesky
//                               factor (unless B is refused, below).
//   ldb             10  in      ldb >= max(1, n).
//   vl, vu       11, 12 in      range values: vl < vu when n > 0 (a NaN bound passes).
//   il, iu       13, 14 in      range indices: 1 <= il <= iu <= n, or il = 1 and iu = 0 when n = 0.
//   abstol          15  in      absolute tolerance of the eigenvalues (LAPACK's meaning).
//   m               16  out     one 64-bit count: the number of eigenvalues found.
//   w               17  out     n reals; the first m the eigenvalues found, ascending.
//   z               18  out     with jobz vectors, ldz x (n, or iu - il + 1 for range indices): the
//                               leading n rows of the first m columns receive the eigenvectors, the
//                               rest is left as it was; not referenced otherwise.
//   ldz             19  in      ldz >= 1, and >= n with jobz vectors.
//   scratchpad      20  work    scratchpad_size elements of T; not null.
//   scratchpad_size 21  in      at least sygvx_scratchpad_size<T> (hegvx_...).
//   deps            22  in      (USM) events to wait for before starting.
// Scratchpad: the work arrays (work; real work for the complex types; 64-bit integer work, and the ifail indices), then
//   one 64-bit info slot on an 8-byte boundary. A buffer scratchpad must hold exactly
//   scratchpad_size elements (an even count for float): a shorter one is blamed on position 20, a
//   longer or odd one gives sycl::exception (errc::invalid); either before anything is submitted.
//   On a device that is not a CPU a USM call allocates pinned host memory for its host steps
//   (host_bad_alloc when it cannot). Where the reduced problem is solved on that host memory (all
//   but code 6's two-stage road), the scratchpad of a USM call holds the reduction's two diagonal
//   blocks (none for n <= 1), the ifail indices and the info slot alone.
// Errors: itype 2, jobz 3, range 4, uplo 5, n 6, lda 8, ldb 10, vl/vu 12, il 13, iu 14, ldz 19,
//   then a 7, b 9, m 16, w 17, z 18, then the scratchpad 20.
//   B not positive definite (its leading minor of order i is not positive) raises
//   lapack::computation_error from the routine with info() = n + i (LAPACK's value) on every device.
//   On a CPU device, and for n <= 1 on any device, a and b hold what LAPACK leaves; on any other
//   device with n > 1 a and w are untouched and b holds the factor's columns before i.
//   The standard solver failing to converge (info() = i, 1 <= i <= n; the eigenvectors that failed) raises
//   lapack::computation_error from the routine.
//
// sygvx_scratchpad_size<T> (float, double), hegvx_scratchpad_size<T> (complex types)(queue, itype,
//   jobz, range, uplo, n, lda, ldb, vl, vu, il, iu, abstol, ldz): elements of T for either memory
//   model and this queue; the arguments are not checked.
#pragma once

#include <complex>
#include <cstdint>
#include <vector>

#include <sycl/sycl.hpp>

#include <tavrin/qorv/lapack/syevx.hpp>
#include <tavrin/qorv/types.hpp>

#pragma GCC visibility push(default)

namespace tavrin::qorv::lapack {

// sygvx and hegvx: selected eigenvalues of the generalized definite eigenproblem; on USM pointers.
sycl::event sygvx(sycl::queue& queue, std::int64_t itype, compz jobz, rangev range, uplo upper_lower, std::int64_t n,
                  float* a, std::int64_t lda, float* b, std::int64_t ldb, float vl, float vu, std::int64_t il,
                  std::int64_t iu, float abstol, std::int64_t* m, float* w, float* z, std::int64_t ldz,
                  float* scratchpad, std::int64_t scratchpad_size, const std::vector<sycl::event>& deps = {});
sycl::event sygvx(sycl::queue& queue, std::int64_t itype, compz jobz, rangev range, uplo upper_lower, std::int64_t n,
                  double* a, std::int64_t lda, double* b, std::int64_t ldb, double vl, double vu, std::int64_t il,
                  std::int64_t iu, double abstol, std::int64_t* m, double* w, double* z, std::int64_t ldz,
                  double* scratchpad, std::int64_t scratchpad_size, const std::vector<sycl::event>& deps = {});
sycl::event hegvx(sycl::queue& queue, std::int64_t itype, compz jobz, rangev range, uplo upper_lower, std::int64_t n,
                  std::complex<float>* a, std::int64_t lda, std::complex<float>* b, std::int64_t ldb, float vl,
                  float vu, std::int64_t il, std::int64_t iu, float abstol, std::int64_t* m, float* w,
                  std::complex<float>* z, std::int64_t ldz, std::complex<float>* scratchpad,
                  std::int64_t scratchpad_size, const std::vector<sycl::event>& deps = {});
sycl::event hegvx(sycl::queue& queue, std::int64_t itype, compz jobz, rangev range, uplo upper_lower, std::int64_t n,
                  std::complex<double>* a, std::int64_t lda, std::complex<double>* b, std::int64_t ldb, double vl,
                  double vu, std::int64_t il, std::int64_t iu, double abstol, std::int64_t* m, double* w,
                  std::complex<double>* z, std::int64_t ldz, std::complex<double>* scratchpad,
                  std::int64_t scratchpad_size, const std::vector<sycl::event>& deps = {});

// sygvx and hegvx: as above, on buffers.
void sygvx(sycl::queue& queue, std::int64_t itype, compz jobz, rangev range, uplo upper_lower, std::int64_t n,
           sycl::buffer<float>& a, std::int64_t lda, sycl::buffer<float>& b, std::int64_t ldb, float vl, float vu,
           std::int64_t il, std::int64_t iu, float abstol, sycl::buffer<std::int64_t>& m, sycl::buffer<float>& w,
           sycl::buffer<float>& z, std::int64_t ldz, sycl::buffer<float>& scratchpad, std::int64_t scratchpad_size);
void sygvx(sycl::queue& queue, std::int64_t itype, compz jobz, rangev range, uplo upper_lower, std::int64_t n,
           sycl::buffer<double>& a, std::int64_t lda, sycl::buffer<double>& b, std::int64_t ldb, double vl, double vu,
           std::int64_t il, std::int64_t iu, double abstol, sycl::buffer<std::int64_t>& m, sycl::buffer<double>& w,
           sycl::buffer<double>& z, std::int64_t ldz, sycl::buffer<double>& scratchpad, std::int64_t scratchpad_size);
void hegvx(sycl::queue& queue, std::int64_t itype, compz jobz, rangev range, uplo upper_lower, std::int64_t n,
           sycl::buffer<std::complex<float>>& a, std::int64_t lda, sycl::buffer<std::complex<float>>& b,
           std::int64_t ldb, float vl, float vu, std::int64_t il, std::int64_t iu, float abstol,
           sycl::buffer<std::int64_t>& m, sycl::buffer<float>& w, sycl::buffer<std::complex<float>>& z,
           std::int64_t ldz, sycl::buffer<std::complex<float>>& scratchpad, std::int64_t scratchpad_size);
void hegvx(sycl::queue& queue, std::int64_t itype, compz jobz, rangev range, uplo upper_lower, std::int64_t n,
           sycl::buffer<std::complex<double>>& a, std::int64_t lda, sycl::buffer<std::complex<double>>& b,
           std::int64_t ldb, double vl, double vu, std::int64_t il, std::int64_t iu, double abstol,
           sycl::buffer<std::int64_t>& m, sycl::buffer<double>& w, sycl::buffer<std::complex<double>>& z,
           std::int64_t ldz, sycl::buffer<std::complex<double>>& scratchpad, std::int64_t scratchpad_size);

template <typename T, void* = element_check::real<T, element_check::sygvx>::null> [[gnu::visibility("default")]]
std::int64_t sygvx_scratchpad_size(sycl::queue& queue, std::int64_t itype, compz jobz, rangev range, uplo upper_lower,
                                   std::int64_t n, std::int64_t lda, std::int64_t ldb,
                                   typename eigen_detail::real_of<T>::type vl,
                                   typename eigen_detail::real_of<T>::type vu, std::int64_t il, std::int64_t iu,
                                   typename eigen_detail::real_of<T>::type abstol, std::int64_t ldz);
template <typename T, void* = element_check::complex<T, element_check::sygvx>::null> [[gnu::visibility("default")]]
std::int64_t hegvx_scratchpad_size(sycl::queue& queue, std::int64_t itype, compz jobz, rangev range, uplo upper_lower,
                                   std::int64_t n, std::int64_t lda, std::int64_t ldb,
                                   typename eigen_detail::real_of<T>::type vl,
                                   typename eigen_detail::real_of<T>::type vu, std::int64_t il, std::int64_t iu,
                                   typename eigen_detail::real_of<T>::type abstol, std::int64_t ldz);

}  // namespace tavrin::qorv::lapack
#pragma GCC visibility pop
