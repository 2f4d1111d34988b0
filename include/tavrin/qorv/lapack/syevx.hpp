// syevx (float, double), heevx (std::complex<float>, std::complex<double>): selected eigenvalues,
// and on request their eigenvectors, of one real symmetric or complex Hermitian matrix (expert
// drivers), and their scratchpad-size queries. Part of <tavrin/qorv/lapack.hpp>.
//
// Every routine is a set of plain overloads, one per element type; every query is a template over
// T (name T explicitly). Matrices are column-major; sizes are std::int64_t; R is the real type of
// T. Positions count the queue as parameter 1; an argument error throws lapack::invalid_argument
// whose info() is minus its position, before anything is allocated or submitted.
//
// What is computed: the eigenvalues selected by range (all; those in the half-open interval
// (vl, vu]; the il-th through iu-th, 1-based), their number into m, the eigenvalues ascending in the
// first m entries of w and, with jobz vectors, their eigenvectors in the leading n rows of the first
// m columns of z; a is destroyed. Only the triangle named by uplo is read.
//
// Memory models. The USM overloads take device-accessible pointers of the queue's context, start
// after every event of deps and return an event; the buffer overloads take one-dimensional buffers
// and return nothing. Both return only when the work has finished and its info value has been read
// (the USM event is complete). On a CPU device the host LAPACK runs in a host task on the caller's
// memory; on any other device a USM call computes on a pinned host copy that it allocates, and a
// buffer call in a host task on host accessors.
//
// ---------------------------------------------------------------------------------------------
// syevx, heevx: one matrix.
//   queue            1  in      the device that computes.
//   jobz             2  in      compz::novectors or compz::vectors; initvectors is refused.
//   range            3  in      all, values or indices.
//   upper_lower      4  in      upper or lower.
//   n                5  in      order of A; n >= 0.
//   a                6  in/out  lda x n, at least lda*n elements; destroyed.
//   lda              7  in      lda >= max(1, n).
//   vl, vu        8, 9  in      range values: vl < vu when n > 0.
//   il, iu      10, 11  in      range indices: 1 <= il <= iu <= n, or il = 1 and iu = 0 when n = 0.
//   abstol          12  in      absolute tolerance of the eigenvalues (LAPACK's meaning).
//   m               13  out     one 64-bit count: the number of eigenvalues found.
//   w               14  out     n reals; the first m the eigenvalues found, ascending.
//   z               15  out     with jobz vectors, ldz x (n, or iu - il + 1 for range indices); not
//                               referenced otherwise.
//   ldz             16  in      ldz >= 1, and >= n with jobz vectors.
//   scratchpad      17  work    scratchpad_size elements of T.
//   scratchpad_size 18  in      at least syevx_scratchpad_size<T> (heevx_...).
//   deps            19  in      (USM) events to wait for before starting.
// Scratchpad: the host routine's work arrays (work; real work for the complex types; 64-bit integer
//   work, where the ifail indices also stay), then one 64-bit info slot on an 8-byte boundary. A
//   buffer scratchpad must hold exactly scratchpad_size elements (an even count for float): a
//   shorter one is blamed on position 17, a longer or odd one gives sycl::exception
//   (errc::invalid); either before anything is submitted.
//   A USM call off a CPU device that solves on a pinned host copy (all but code 6's two-stage road)
//   keeps the work arrays there: its scratchpad is the n ifail indices, then the info slot.
// Errors: in the order of the list above, then the operands (a null pointer or a buffer too short
//   for what the routine touches, named in the message), then the scratchpad size; nothing has been
//   allocated or submitted. host_bad_alloc when the pinned host copy cannot be had. When the
//   computation does not converge (LAPACK info = i > 0: the eigenvectors that failed) the routine
//   throws lapack::computation_error with info() = i; the results then hold what LAPACK leaves.
//
// syevx_scratchpad_size<T> (float, double), heevx_scratchpad_size<T> (complex types)(queue, jobz,
//   range, upper_lower, n, lda, vl, vu, il, iu, abstol, ldz): elements of T that a call with these
//   arguments needs on either memory model and this queue (the host LAPACK's optimal work figures,
//   laid out as above). The arguments are not checked.
#pragma once

#include <complex>
#include <cstdint>
#include <vector>

#include <sycl/sycl.hpp>

#include <tavrin/qorv/types.hpp>

#pragma GCC visibility push(default)

namespace tavrin::qorv::lapack {

// The real type of an element type, as the expert eigen-solvers' queries spell it (sygvx.hpp too).
namespace eigen_detail {
template <typename T>
struct real_of {
  using type = T;
};
template <typename R>
struct real_of<std::complex<R>> {
  using type = R;
};
}  // namespace eigen_detail

// syevx and heevx: selected eigenvalues, and on request their eigenvectors; on USM pointers.
sycl::event syevx(sycl::queue& queue, compz jobz, rangev range, uplo upper_lower, std::int64_t n, float* a,
                  std::int64_t lda, float vl, float vu, std::int64_t il, std::int64_t iu, float abstol, std::int64_t* m,
                  float* w, float* z, std::int64_t ldz, float* scratchpad, std::int64_t scratchpad_size,
                  const std::vector<sycl::event>& deps = {});
sycl::event syevx(sycl::queue& queue, compz jobz, rangev range, uplo upper_lower, std::int64_t n, double* a,
                  std::int64_t lda, double vl, double vu, std::int64_t il, std::int64_t iu, double abstol,
                  std::int64_t* m, double* w, double* z, std::int64_t ldz, double* scratchpad,
                  std::int64_t scratchpad_size, const std::vector<sycl::event>& deps = {});
sycl::event heevx(sycl::queue& queue, compz jobz, rangev range, uplo upper_lower, std::int64_t n,
                  std::complex<float>* a, std::int64_t lda, float vl, float vu, std::int64_t il, std::int64_t iu,
                  float abstol, std::int64_t* m, float* w, std::complex<float>* z, std::int64_t ldz,
                  std::complex<float>* scratchpad, std::int64_t scratchpad_size,
                  const std::vector<sycl::event>& deps = {});
sycl::event heevx(sycl::queue& queue, compz jobz, rangev range, uplo upper_lower, std::int64_t n,
                  std::complex<double>* a, std::int64_t lda, double vl, double vu, std::int64_t il, std::int64_t iu,
                  double abstol, std::int64_t* m, double* w, std::complex<double>* z, std::int64_t ldz,
                  std::complex<double>* scratchpad, std::int64_t scratchpad_size,
                  const std::vector<sycl::event>& deps = {});

// syevx and heevx: as above, on buffers.
void syevx(sycl::queue& queue, compz jobz, rangev range, uplo upper_lower, std::int64_t n, sycl::buffer<float>& a,
           std::int64_t lda, float vl, float vu, std::int64_t il, std::int64_t iu, float abstol,
           sycl::buffer<std::int64_t>& m, sycl::buffer<float>& w, sycl::buffer<float>& z, std::int64_t ldz,
           sycl::buffer<float>& scratchpad, std::int64_t scratchpad_size);
void syevx(sycl::queue& queue, compz jobz, rangev range, uplo upper_lower, std::int64_t n, sycl::buffer<double>& a,
           std::int64_t lda, double vl, double vu, std::int64_t il, std::int64_t iu, double abstol,
           sycl::buffer<std::int64_t>& m, sycl::buffer<double>& w, sycl::buffer<double>& z, std::int64_t ldz,
           sycl::buffer<double>& scratchpad, std::int64_t scratchpad_size);
void heevx(sycl::queue& queue, compz jobz, rangev range, uplo upper_lower, std::int64_t n,
           sycl::buffer<std::complex<float>>& a, std::int64_t lda, float vl, float vu, std::int64_t il, std::int64_t iu,
           float abstol, sycl::buffer<std::int64_t>& m, sycl::buffer<float>& w, sycl::buffer<std::complex<float>>& z,
           std::int64_t ldz, sycl::buffer<std::complex<float>>& scratchpad, std::int64_t scratchpad_size);
void heevx(sycl::queue& queue, compz jobz, rangev range, uplo upper_lower, std::int64_t n,
           sycl::buffer<std::complex<double>>& a, std::int64_t lda, double vl, double vu, std::int64_t il,
           std::int64_t iu, double abstol, sycl::buffer<std::int64_t>& m, sycl::buffer<double>& w,
           sycl::buffer<std::complex<double>>& z, std::int64_t ldz, sycl::buffer<std::complex<double>>& scratchpad,
           std::int64_t scratchpad_size);

template <typename T, void* = element_check::real<T, element_check::syevx>::null> [[gnu::visibility("default")]]
std::int64_t syevx_scratchpad_size(sycl::queue& queue, compz jobz, rangev range, uplo upper_lower, std::int64_t n,
                                   std::int64_t lda, typename eigen_detail::real_of<T>::type vl,
                                   typename eigen_detail::real_of<T>::type vu, std::int64_t il, std::int64_t iu,
                                   typename eigen_detail::real_of<T>::type abstol, std::int64_t ldz);
template <typename T, void* = element_check::complex<T, element_check::syevx>::null> [[gnu::visibility("default")]]
std::int64_t heevx_scratchpad_size(sycl::queue& queue, compz jobz, rangev range, uplo upper_lower, std::int64_t n,
                                   std::int64_t lda, typename eigen_detail::real_of<T>::type vl,
                                   typename eigen_detail::real_of<T>::type vu, std::int64_t il, std::int64_t iu,
                                   typename eigen_detail::real_of<T>::type abstol, std::int64_t ldz);

}  // namespace tavrin::qorv::lapack
#pragma GCC visibility pop
