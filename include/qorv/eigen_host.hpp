// The host LAPACK drivers of the eigen-solver, tridiagonal and QR-iteration families, one call per
// family: the real or the complex routine of T, every scalar by address and the character lengths 1.
// The dispatchers run them on the caller's or the host copy's arrays, the front ends for their
// workspace queries.
#pragma once

#include <complex>
#include <cstdint>
#include <type_traits>

#include <qorv/eigen.hpp>
#include <qorv/host_lapack.hpp>
#include <qorv/plans/eigen.hpp>
#include <qorv/types.hpp>

namespace tavrin::qorv::lapack::internal::eigen {

// The host LAPACK drivers, one call per family: the real or the complex routine of T. Each clears info
// first: a call the host core refuses before its routine runs (a guard copy it cannot have) leaves the
// failure to the caller's handler, and the front that reads the slot back must find no stale value there.
template <typename T, typename I, typename R>
void host_standard(bool divide_and_conquer, char jobz, char uplo, I n, T* a, I lda, R* w, T* work, I lwork, R* rwork,
                   I lrwork, I* iwork, I liwork, I* info) {
  *info = 0;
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
  *info = 0;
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
  *info = 0;
  using host::host_ptr;
  if constexpr (is_complex_v<T>)
    host::hetrd(&uplo, &n, host_ptr(a), &lda, d, e, host_ptr(tau), host_ptr(work), &lwork, info, 1);
  else
    host::sytrd(&uplo, &n, a, &lda, d, e, tau, work, &lwork, info, 1);
}

template <typename T, typename I, typename R>
void host_steqr(char compz, I n, R* d, R* e, T* z, I ldz, R* work, I* info) {
  *info = 0;
  host::steqr(&compz, &n, d, e, host::host_ptr(z), &ldz, work, info, 1);
}

// The host LAPACK's figures for one call: lwork (elements of T), lrwork (reals; heev's fixed
// max(1, 3n - 2)), liwork (64-bit integers; 0 for syev and heev).
struct standard_sizes {
  std::int64_t lwork = 0, lrwork = 0, liwork = 0;
};

template <typename T>
standard_sizes standard_query(bool divide_and_conquer, char jobz, char uplo, std::int64_t n, std::int64_t lda) {
  using R = real_t<T>;
  std::int64_t qn = n, qlda = lda, lwork = -1, lrwork = -1, liwork = -1, iwork = 0, info = 0;
  T a{}, work{};
  R w{}, rwork{};
  host_standard<T, std::int64_t, R>(divide_and_conquer, jobz, uplo, qn, &a, qlda, &w, &work, lwork, &rwork, lrwork,
                                    &iwork, liwork, &info);
  standard_sizes s;
  s.lwork = host::answer_length(std::real(work));
  if constexpr (is_complex_v<T>) s.lrwork = divide_and_conquer ? host::answer_length(rwork) : heev_rwork(n);
  if (divide_and_conquer) s.liwork = iwork;
  return s;
}

// The options and bounds of one expert call, as LAPACK characters.
template <typename R>
struct expert_args {
  char jobz, range, uplo;
  std::int64_t n, lda;
  R vl, vu;
  std::int64_t il, iu;
  R abstol;
  std::int64_t ldz;
};

template <typename T>
std::int64_t expert_query(const expert_args<real_t<T>>& x) {
  using R = real_t<T>;
  std::int64_t m = 0, iwork = 0, ifail = 0, info = 0;
  T a{}, z{}, work{};
  R w{}, rwork{};
  host_expert<T, std::int64_t, R>(x.jobz, x.range, x.uplo, x.n, &a, x.lda, x.vl, x.vu, x.il, x.iu, x.abstol, &m, &w,
                                  &z, x.ldz, &work, -1, &rwork, &iwork, &ifail, &info);
  return host::answer_length(std::real(work));
}


// The figures of a USM call: the optimized solvers' own where that road is taken (the scratchpad
// then holds their device scratch and the info slot), the host LAPACK's elsewhere.
struct standard_road {
  standard_sizes sizes;
  std::int64_t host_len = 0;  // pinned host memory of a non-CPU device, in elements of T
};
template <typename T>
standard_road standard_usm_road(sycl::queue& queue, const eigen_plan<T>& plan, bool divide_and_conquer, char jobz,
                                char uplo, std::int64_t n, std::int64_t lda) {
  standard_road r;
  if (plan.dc_entry != nullptr) {
    r.sizes.lwork = plan.dc_entry->body.scratch('V', uplo, n, lda);
    r.host_len = plan.dc_entry->body.host('V', uplo, n, lda);
    return r;
  }
  r.sizes = standard_query<T>(divide_and_conquer, jobz, uplo, n, lda);
  if (runs_on_host_copy(plan.way))
    r.host_len = eigen_host_copy_layout<T, real_t<T>>(n, lda, r.sizes.lwork, r.sizes.lrwork, r.sizes.liwork).size;
  return r;
}

// Work figure and pinned host memory of an expert USM call: the optimized solver's where that road
// is taken, the host LAPACK's and the host-copy layout's elsewhere.
template <typename T>
standard_road expert_usm_road(sycl::queue& queue, const eigen_plan<T>& plan, const expert_args<real_t<T>>& x) {
  standard_road r;
  if (plan.expert_entry != nullptr) {
    r.sizes.lwork = plan.expert_entry->body.scratch(x.jobz, x.range, x.n, x.lda, x.il, x.iu, x.ldz);
    r.host_len = plan.expert_entry->body.host(x.jobz, x.range, x.n, x.lda, x.il, x.iu, x.ldz);
    return r;
  }
  r.sizes.lwork = expert_query<T>(x);
  if (runs_on_host_copy(plan.way))
    r.host_len = expert_host_copy_layout<T, real_t<T>>(
        x.n, x.lda, x.ldz, expert_z_columns(x.jobz, x.range, x.n, x.il, x.iu), r.sizes.lwork, is_complex_v<T>).size;
  return r;
}

// The generalized problems: the reduction to standard form and the whole divide-and-conquer and
// expert drivers (rwork is ignored for the real types).
template <typename T, typename I>
void host_reduction(I itype, char uplo, I n, T* a, I lda, const T* b, I ldb, I* info) {
  *info = 0;
  using host::host_ptr;
  if constexpr (is_complex_v<T>)
    host::hegst(&itype, &uplo, &n, host_ptr(a), &lda, host_ptr(b), &ldb, info, 1);
  else
    host::sygst(&itype, &uplo, &n, a, &lda, b, &ldb, info, 1);
}

template <typename T, typename I, typename R>
void host_generalized(I itype, char jobz, char uplo, I n, T* a, I lda, T* b, I ldb, R* w, T* work, I lwork, R* rwork,
                      I lrwork, I* iwork, I liwork, I* info) {
  *info = 0;
  using host::host_ptr;
  if constexpr (is_complex_v<T>)
    host::hegvd(&itype, &jobz, &uplo, &n, host_ptr(a), &lda, host_ptr(b), &ldb, w, host_ptr(work), &lwork, rwork,
                &lrwork, iwork, &liwork, info, 1, 1);
  else
    host::sygvd(&itype, &jobz, &uplo, &n, a, &lda, b, &ldb, w, work, &lwork, iwork, &liwork, info, 1, 1);
}

template <typename T, typename I, typename R>
void host_generalized_expert(I itype, char jobz, char range, char uplo, I n, T* a, I lda, T* b, I ldb, R vl, R vu,
                             I il, I iu, R abstol, I* m, R* w, T* z, I ldz, T* work, I lwork, R* rwork, I* iwork,
                             I* ifail, I* info) {
  *info = 0;
  using host::host_ptr;
  if constexpr (is_complex_v<T>)
    host::hegvx(&itype, &jobz, &range, &uplo, &n, host_ptr(a), &lda, host_ptr(b), &ldb, &vl, &vu, &il, &iu, &abstol,
                m, w, host_ptr(z), &ldz, host_ptr(work), &lwork, rwork, iwork, ifail, info, 1, 1, 1);
  else
    host::sygvx(&itype, &jobz, &range, &uplo, &n, a, &lda, b, &ldb, &vl, &vu, &il, &iu, &abstol, m, w, z, &ldz, work,
                &lwork, iwork, ifail, info, 1, 1, 1);
}

// The host LAPACK's figures for a whole generalized divide-and-conquer problem.
template <typename T>
standard_sizes generalized_query(std::int64_t itype, char jobz, char uplo, std::int64_t n, std::int64_t lda,
                                 std::int64_t ldb) {
  using R = real_t<T>;
  std::int64_t lwork = -1, lrwork = -1, liwork = -1, iwork = 0, info = 0;
  T a{}, b{}, work{};
  R w{}, rwork{};
  host_generalized<T, std::int64_t, R>(itype, jobz, uplo, n, &a, lda, &b, ldb, &w, &work, lwork, &rwork, lrwork,
                                       &iwork, liwork, &info);
  standard_sizes s;
  s.lwork = host::answer_length(std::real(work));
  if constexpr (is_complex_v<T>) s.lrwork = host::answer_length(rwork);
  s.liwork = iwork;
  return s;
}

// The host LAPACK's work figure for a whole generalized expert problem.
template <typename T>
std::int64_t generalized_expert_query(std::int64_t itype, const expert_args<real_t<T>>& x, std::int64_t ldb) {
  using R = real_t<T>;
  std::int64_t m = 0, iwork = 0, ifail = 0, info = 0;
  T a{}, b{}, z{}, work{};
  R w{}, rwork{};
  host_generalized_expert<T, std::int64_t, R>(itype, x.jobz, x.range, x.uplo, x.n, &a, x.lda, &b, ldb, x.vl, x.vu,
                                              x.il, x.iu, x.abstol, &m, &w, &z, x.ldz, &work, -1, &rwork, &iwork,
                                              &ifail, &info);
  return host::answer_length(std::real(work));
}

}  // namespace tavrin::qorv::lapack::internal::eigen
