// Eigenvalues, and on request eigenvectors, of one real symmetric (float, double: syev, syevd, syevx)
// or complex Hermitian (std::complex<float>, std::complex<double>: heev, heevd, heevx) matrix, with
// their scratchpad queries. Part of <tavrin/qorv/lapack.hpp>. Matrices are column-major; sizes are
// std::int64_t.
//
// What is computed. syev/heev (QR iteration) and syevd/heevd (divide and conquer): all n eigenvalues
// of A in ascending order into w; with jobz vectors the orthonormal eigenvectors over a (column j
// belongs to w[j]), otherwise the referenced triangle of a is destroyed. syevx/heevx (expert): the
// eigenvalues selected by range (all; those in the half-open interval (vl, vu]; the il-th through
// iu-th, 1-based), their number into m, the eigenvalues ascending in the first m entries of w and,
// with jobz vectors, their eigenvectors in the leading n rows of the first m columns of z; a is
// destroyed. Only the triangle named by uplo is read.
//
// Per argument (LAPACK's lines; position counts the queue as 1):
//   jobz   (2)     in   job (syevd, heevd) or compz (syev, heev, syevx, heevx): novec/novectors or
//                       vec/vectors; compz initvectors is refused.
//   range  (3)     in   syevx, heevx: all, values or indices.
//   uplo   (3; 4)  in   upper or lower.
//   n      (4; 5)  in   order of A, n >= 0.
//   a      (5; 6)  in/out  lda x n; at least lda*n elements.
//   lda    (6; 7)  in   lda >= max(1, n).
//   vl, vu (8, 9)  in   range values: vl < vu when n > 0.
//   il, iu (10,11) in   range indices: 1 <= il <= iu <= n, or il = 1 and iu = 0 when n = 0.
//   abstol (12)    in   absolute tolerance of the eigenvalues (LAPACK's meaning).
//   m      (13)    out  one 64-bit count.
//   w      (7; 14) out  n reals (all n are written by syev*, heev*; the first m by the expert drivers).
//   z      (15)    out  ldz x (n, or iu - il + 1 for range indices) with jobz vectors; not referenced
//                       otherwise. ldz (16) >= 1, and >= n with jobz vectors.
//   scratchpad, scratchpad_size (8, 9; 17, 18)  at least <routine>_scratchpad_size elements.
//
// Memory models. The USM overloads take device-accessible pointers of the queue's context, start
// after every event of deps and return an event; the buffer overloads take one-dimensional buffers
// and return nothing. syevd, heevd, syevx and heevx return only when the work has finished and its
// info value has been read (the USM event is complete); syev and heev return at once on a CPU device,
// and on any other device once the results are back in the caller's memory. On a CPU device the host
// LAPACK runs in a host task on the caller's memory; on any other device a USM call computes on a
// pinned host copy that it allocates, and a buffer call in a host task on host accessors.
//
// Scratchpad. The host routine's work arrays (work; real work for the complex types; 64-bit integer
// work for syevd, heevd and the expert drivers, whose ifail indices also stay there), then one 64-bit
// info slot on an 8-byte boundary. A buffer scratchpad must hold exactly scratchpad_size elements (an
// even count for float), else sycl::exception (errc::invalid) before anything is submitted.
//
// Failures. An illegal argument throws lapack::invalid_argument whose info() is minus its position,
// checked in the order of the list above, then the operands (a null pointer or a buffer too short for
// what the routine touches, named in the message), then the scratchpad size; nothing has been allocated
// or submitted. host_bad_alloc when the pinned host copy cannot be had. When the computation does not
// converge (LAPACK info = i > 0) the routine throws lapack::computation_error with info() = i: at once
// where the call waits, and otherwise (syev and heev on a CPU device or on buffers) from a host task,
// so that it reaches the queue's asynchronous handler. The results then hold what LAPACK leaves.
#pragma once

#include <complex>
#include <cstdint>
#include <vector>

#include <sycl/sycl.hpp>

#include <tavrin/qorv/types.hpp>

namespace tavrin::qorv::lapack {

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

#define QORV_EIGEN_STANDARD_DECLARE(name, J, T, R)                                                               \
  sycl::event name(sycl::queue& queue, J jobz, uplo upper_lower, std::int64_t n, T* a, std::int64_t lda, R* w,   \
                   T* scratchpad, std::int64_t scratchpad_size, const std::vector<sycl::event>& deps = {});     \
  void name(sycl::queue& queue, J jobz, uplo upper_lower, std::int64_t n, sycl::buffer<T>& a, std::int64_t lda, \
            sycl::buffer<R>& w, sycl::buffer<T>& scratchpad, std::int64_t scratchpad_size);
#define QORV_EIGEN_EXPERT_DECLARE(name, T, R)                                                                     \
  sycl::event name(sycl::queue& queue, compz jobz, rangev range, uplo upper_lower, std::int64_t n, T* a,          \
                   std::int64_t lda, R vl, R vu, std::int64_t il, std::int64_t iu, R abstol, std::int64_t* m, R* w, \
                   T* z, std::int64_t ldz, T* scratchpad, std::int64_t scratchpad_size,                           \
                   const std::vector<sycl::event>& deps = {});                                                   \
  void name(sycl::queue& queue, compz jobz, rangev range, uplo upper_lower, std::int64_t n, sycl::buffer<T>& a,   \
            std::int64_t lda, R vl, R vu, std::int64_t il, std::int64_t iu, R abstol,                             \
            sycl::buffer<std::int64_t>& m, sycl::buffer<R>& w, sycl::buffer<T>& z, std::int64_t ldz,              \
            sycl::buffer<T>& scratchpad, std::int64_t scratchpad_size);

QORV_EIGEN_STANDARD_DECLARE(syev, compz, float, float)
QORV_EIGEN_STANDARD_DECLARE(syev, compz, double, double)
QORV_EIGEN_STANDARD_DECLARE(heev, compz, std::complex<float>, float)
QORV_EIGEN_STANDARD_DECLARE(heev, compz, std::complex<double>, double)
QORV_EIGEN_STANDARD_DECLARE(syevd, job, float, float)
QORV_EIGEN_STANDARD_DECLARE(syevd, job, double, double)
QORV_EIGEN_STANDARD_DECLARE(heevd, job, std::complex<float>, float)
QORV_EIGEN_STANDARD_DECLARE(heevd, job, std::complex<double>, double)
QORV_EIGEN_EXPERT_DECLARE(syevx, float, float)
QORV_EIGEN_EXPERT_DECLARE(syevx, double, double)
QORV_EIGEN_EXPERT_DECLARE(heevx, std::complex<float>, float)
QORV_EIGEN_EXPERT_DECLARE(heevx, std::complex<double>, double)
#undef QORV_EIGEN_STANDARD_DECLARE
#undef QORV_EIGEN_EXPERT_DECLARE

// Scratchpad elements of T that a call with these arguments needs on either memory model and this
// queue (the host LAPACK's optimal work figures, laid out as above). The arguments are not checked.
// syev and syevd: float and double; heev and heevd: the complex types; likewise syevx and heevx.
template <typename T>
std::int64_t syev_scratchpad_size(sycl::queue& queue, compz jobz, uplo upper_lower, std::int64_t n, std::int64_t lda);
template <typename T>
std::int64_t heev_scratchpad_size(sycl::queue& queue, compz jobz, uplo upper_lower, std::int64_t n, std::int64_t lda);
template <typename T>
std::int64_t syevd_scratchpad_size(sycl::queue& queue, job jobz, uplo upper_lower, std::int64_t n, std::int64_t lda);
template <typename T>
std::int64_t heevd_scratchpad_size(sycl::queue& queue, job jobz, uplo upper_lower, std::int64_t n, std::int64_t lda);
template <typename T>
std::int64_t syevx_scratchpad_size(sycl::queue& queue, compz jobz, rangev range, uplo upper_lower, std::int64_t n,
                                   std::int64_t lda, typename eigen_detail::real_of<T>::type vl,
                                   typename eigen_detail::real_of<T>::type vu, std::int64_t il, std::int64_t iu,
                                   typename eigen_detail::real_of<T>::type abstol, std::int64_t ldz);
template <typename T>
std::int64_t heevx_scratchpad_size(sycl::queue& queue, compz jobz, rangev range, uplo upper_lower, std::int64_t n,
                                   std::int64_t lda, typename eigen_detail::real_of<T>::type vl,
                                   typename eigen_detail::real_of<T>::type vu, std::int64_t il, std::int64_t iu,
                                   typename eigen_detail::real_of<T>::type abstol, std::int64_t ldz);

}  // namespace tavrin::qorv::lapack
