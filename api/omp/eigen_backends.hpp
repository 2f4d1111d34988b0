// The OpenMP back ends of the eigen-solvers (standard, divide and conquer, expert, generalized), the
// tridiagonal reduction and QR iteration, Q generation and application, and the triangular solve:
// LAPACK-style arguments (64-bit, or 32-bit for the LP64 entries) adapted to the internal
// dispatchers, as backends.hpp says of the LU and SVD ones. Four patterns serve them all
// (eigen_pattern.hpp); what differs per routine is its sizer and its call of the dispatcher.
#pragma once

#include <vector>

#include <sycl/sycl.hpp>


namespace tavrin::qorv::lapack::internal::usm {

template <typename T, typename I, typename R>
sycl::event syev_omp_offload(sycl::queue& queue, char jobz, char uplo, I n, T* a, I lda, R* w, T* work, I lwork,
                             I* info, const std::vector<sycl::event>& deps);
// rwork has no length argument, so a workspace query on lwork cannot cover it: the caller sizes it
// beforehand, in LAPACK max(1, 3n-2) reals, 28 for n = 10.
template <typename T, typename I, typename R>
sycl::event heev_omp_offload(sycl::queue& queue, char jobz, char uplo, I n, T* a, I lda, R* w, T* work, I lwork,
                             R* rwork, I* info, const std::vector<sycl::event>& deps);
// Two lengths travel here; in LAPACK -1 in either lwork or liwork makes the call a query for both.
template <typename T, typename I, typename R>
sycl::event syevd_omp_offload(sycl::queue& queue, char jobz, char uplo, I n, T* a, I lda, R* w, T* work, I lwork,
                              I* iwork, I liwork, I* info, const std::vector<sycl::event>& deps);
template <typename T, typename I, typename R>
sycl::event heevd_omp_offload(sycl::queue& queue, char jobz, char uplo, I n, T* a, I lda, R* w, T* work, I lwork,
                              R* rwork, I lrwork, I* iwork, I liwork, I* info, const std::vector<sycl::event>& deps);
// With range 'I', il and iu are 1-based and inclusive: il = 2, iu = 4 selects three eigenvalues,
// so z needs three columns. With 'V' the interval (vl, vu] is half-open and m is known after the
// call, so z must have room for the largest possible count.
template <typename T, typename I, typename R>
sycl::event syevx_omp_offload(sycl::queue& queue, char jobz, char range, char uplo, I n, T* a, I lda, R vl, R vu, I il,
                              I iu, R abstol, I* m, R* w, T* z, I ldz, T* work, I lwork, I* iwork, I* ifail, I* info,
                              const std::vector<sycl::event>& deps);
// Neither rwork nor iwork carries a length; LAPACK asks for 7n reals and 5n integers.
template <typename T, typename I, typename R>
sycl::event heevx_omp_offload(sycl::queue& queue, char jobz, char range, char uplo, I n, T* a, I lda, R vl, R vu, I il,
                              I iu, R abstol, I* m, R* w, T* z, I ldz, T* work, I lwork, R* rwork, I* iwork, I* ifail,
                              I* info, const std::vector<sycl::event>& deps);
// LAPACK replaces b by its Cholesky factor, and an info above n means that b is not positive
// definite: n = 4 with info = 6 points at the leading minor of order 2.
template <typename T, typename I, typename R>
sycl::event sygvd_omp_offload(sycl::queue& queue, I itype, char jobz, char uplo, I n, T* a, I lda, T* b, I ldb, R* w,
                              T* work, I lwork, I* iwork, I liwork, I* info, const std::vector<sycl::event>& deps);
template <typename T, typename I, typename R>
sycl::event hegvd_omp_offload(sycl::queue& queue, I itype, char jobz, char uplo, I n, T* a, I lda, T* b, I ldb, R* w,
                              T* work, I lwork, R* rwork, I lrwork, I* iwork, I liwork, I* info,
                              const std::vector<sycl::event>& deps);
// itype selects the problem as in LAPACK: 1 is A x = λ B x, 2 is A B x = λ x, 3 is B A x = λ x.
template <typename T, typename I, typename R>
sycl::event sygvx_omp_offload(sycl::queue& queue, I itype, char jobz, char range, char uplo, I n, T* a, I lda, T* b,
                              I ldb, R vl, R vu, I il, I iu, R abstol, I* m, R* w, T* z, I ldz, T* work, I lwork,
                              I* iwork, I* ifail, I* info, const std::vector<sycl::event>& deps);
template <typename T, typename I, typename R>
sycl::event hegvx_omp_offload(sycl::queue& queue, I itype, char jobz, char range, char uplo, I n, T* a, I lda, T* b,
                              I ldb, R vl, R vu, I il, I iu, R abstol, I* m, R* w, T* z, I ldz, T* work, I lwork,
                              R* rwork, I* iwork, I* ifail, I* info, const std::vector<sycl::event>& deps);
// d receives n values, e and tau n-1: for n = 5, five and four.
template <typename T, typename I, typename R>
sycl::event sytrd_omp_offload(sycl::queue& queue, char uplo, I n, T* a, I lda, R* d, R* e, T* tau, T* work, I lwork,
                              I* info, const std::vector<sycl::event>& deps);
// d and e are R even though a is complex, because the reduced tridiagonal matrix is real; steqr
// takes them in that form.
template <typename T, typename I, typename R>
sycl::event hetrd_omp_offload(sycl::queue& queue, char uplo, I n, T* a, I lda, R* d, R* e, T* tau, T* work, I lwork,
                              I* info, const std::vector<sycl::event>& deps);
// work is real for complex z too, and without an lwork there is no query: LAPACK's size is max(1,
// 2n-2). compz 'V' expects z to hold the reduction's Q on entry, 'I' starts from the identity.
template <typename T, typename I, typename R>
sycl::event steqr_omp_offload(sycl::queue& queue, char compz, I n, R* d, R* e, T* z, I ldz, R* work, I* info,
                              const std::vector<sycl::event>& deps);
// R appears in no parameter, so it cannot be deduced and callers must name the template arguments.
// LAPACK requires m >= n >= k >= 0.
template <typename T, typename I, typename R>
sycl::event orgqr_omp_offload(sycl::queue& queue, I m, I n, I k, T* a, I lda, const T* tau, T* work, I lwork, I* info,
                              const std::vector<sycl::event>& deps);
template <typename T, typename I, typename R>
sycl::event ungqr_omp_offload(sycl::queue& queue, I m, I n, I k, T* a, I lda, const T* tau, T* work, I lwork, I* info,
                              const std::vector<sycl::event>& deps);
// Q has order m for side 'L' and n for side 'R', which bounds k and lda: side 'R' with m = 5, n =
// 3 needs k <= 3 and lda >= 3.
template <typename T, typename I, typename R>
sycl::event ormqr_omp_offload(sycl::queue& queue, char side, char trans, I m, I n, I k, const T* a, I lda, const T* tau,
                              T* c, I ldc, T* work, I lwork, I* info, const std::vector<sycl::event>& deps);
// For complex elements LAPACK accepts trans 'N' or 'C', not 'T'.
template <typename T, typename I, typename R>
sycl::event unmqr_omp_offload(sycl::queue& queue, char side, char trans, I m, I n, I k, const T* a, I lda, const T* tau,
                              T* c, I ldc, T* work, I lwork, I* info, const std::vector<sycl::event>& deps);
// There is no workspace argument. A positive info in LAPACK names a zero diagonal element of a,
// and b is then left unsolved.
template <typename T, typename I, typename R>
sycl::event trtrs_omp_offload(sycl::queue& queue, char uplo, char trans, char diag, I n, I nrhs, const T* a, I lda,
                              T* b, I ldb, I* info, const std::vector<sycl::event>& deps);

}  // namespace tavrin::qorv::lapack::internal::usm

// Instances of back end `name` over one family of element types: X(T, I, R) per instance.
#define QORV_OMP_REAL_INSTANCES(X) \
  X(float, long, float) X(double, long, double) X(float, int, float) X(double, int, double)
// The expansion puts nothing between instances, so X must supply its own semicolons. A back end
// that serves both families needs this list and the real one.
#define QORV_OMP_COMPLEX_INSTANCES(X)                                                                   \
  X(std::complex<float>, long, float) X(std::complex<double>, long, double) X(std::complex<float>, int, float) \
      X(std::complex<double>, int, double)
