// The host LAPACK drivers of the eigen-solver, tridiagonal and QR-iteration families, one call per
// family: the real or the complex routine of T, every scalar by address and the character lengths 1.
// The dispatchers run them on the caller's or the host copy's arrays, the front ends for their
// workspace queries.
#pragma once

#include <qorv/host_lapack.hpp>
#include <qorv/types.hpp>

namespace tavrin::qorv::lapack::internal::eigen {

// The host LAPACK drivers, one call per family: the real or the complex routine of T.
template <typename T, typename I, typename R>
void host_standard(bool divide_and_conquer, char jobz, char uplo, I n, T* a, I lda, R* w, T* work, I lwork, R* rwork,
                   I lrwork, I* iwork, I liwork, I* info) {
  using host::host_ptr;
  if constexpr (is_complex_v<T>) {
    if (divide_and_conquer)
      host::heevd(&jobz, &uplo, &n, host_ptr(a), &lda, w, host_ptr(work), &lwork, rwork, &lrwork, iwork, &liwork, info,
                  1, 1);
    else
      host::heev(&jobz, &uplo, &n, host_ptr(a), &lda, w, host_ptr(work), &lwork, rwork, info, 1, 1);
  } else {
    if (divide_and_conquer)
      host::syevd(&jobz, &uplo, &n, a, &lda, w, work, &lwork, iwork, &liwork, info, 1, 1);
    else
      host::syev(&jobz, &uplo, &n, a, &lda, w, work, &lwork, info, 1, 1);
  }
}

template <typename T, typename I, typename R>
void host_expert(char jobz, char range, char uplo, I n, T* a, I lda, R vl, R vu, I il, I iu, R abstol, I* m, R* w,
                 T* z, I ldz, T* work, I lwork, R* rwork, I* iwork, I* ifail, I* info) {
  using host::host_ptr;
  if constexpr (is_complex_v<T>)
    host::heevx(&jobz, &range, &uplo, &n, host_ptr(a), &lda, &vl, &vu, &il, &iu, &abstol, m, w, host_ptr(z), &ldz,
                host_ptr(work), &lwork, rwork, iwork, ifail, info, 1, 1, 1);
  else
    host::syevx(&jobz, &range, &uplo, &n, a, &lda, &vl, &vu, &il, &iu, &abstol, m, w, z, &ldz, work, &lwork, iwork,
                ifail, info, 1, 1, 1);
}

template <typename T, typename I, typename R>
void host_tridiagonal(char uplo, I n, T* a, I lda, R* d, R* e, T* tau, T* work, I lwork, I* info) {
  using host::host_ptr;
  if constexpr (is_complex_v<T>)
    host::hetrd(&uplo, &n, host_ptr(a), &lda, d, e, host_ptr(tau), host_ptr(work), &lwork, info, 1);
  else
    host::sytrd(&uplo, &n, a, &lda, d, e, tau, work, &lwork, info, 1);
}

template <typename T, typename I, typename R>
void host_steqr(char compz, I n, R* d, R* e, T* z, I ldz, R* work, I* info) {
  host::steqr(&compz, &n, d, e, host::host_ptr(z), &ldz, work, info, 1);
}

}  // namespace tavrin::qorv::lapack::internal::eigen
