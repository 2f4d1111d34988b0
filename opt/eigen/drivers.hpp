// The two-stage divide-and-conquer drivers (syevd, heevd) and expert drivers (syevx, heevx) of
// architecture code 6, and their workspace queries, over the stages of stages.hpp. As the host drivers
// do, both take a matrix whose max-norm lies outside [sqrt(smlnum), sqrt(bignum)] into that range before
// they reduce it, and scale its eigenvalues back.
//
// Divide and conquer. Device scratch: Zp, the p x p identity (p = n rounded up to the band width) in
// which the two reductions accumulate Q, then the stages' device scratch; after Q has been copied into a,
// the whole scratch belongs to divide and conquer. Host workspace: d and e (2n reals), the band (ldab x n),
// then the stages' host scratch; after the reductions, everything behind d and e belongs to divide and
// conquer.
//
// Expert. Device scratch: Zp (with eigenvectors only), then the stages' scratch, later the tridiagonal
// (d, and e n elements of T further on), the tridiagonal eigenvectors Zt (n x n reals) and the solver's
// scratch. Host workspace as above; after the reductions all of it, from d on, belongs to the
// tridiagonal solver, which copies d and e back from the device before it writes anything.
#pragma once

#include <algorithm>
#include <complex>
#include <cstdint>
#include <vector>

#include <sycl/sycl.hpp>

#include <qorv/eigen.hpp>
#include <qorv/plans/eigen.hpp>
#include <qorv/safe_range.hpp>
#include "stages.hpp"
#include "tridiagonal_expert.hpp"

namespace tavrin::qorv::lapack::internal::usm::opt {

namespace stage {

template <typename T>
struct two_stage_shape {
  long kd, ldab, p, host_stage;
  explicit two_stage_shape(long n) {
    kd = block_of<T>;
    ldab = 2 * kd + 1;
    p = padded(n, kd);
    host_stage = 2 * n + ldab * n;
  }
};

// The full-to-band and band-to-tridiagonal stages, with Q accumulated into the top left n x n block of
// Zp = work (p x p) when jobz is V (the stages take the lower triangle; the generated band kernels
// transform all p rows and columns of Zp, whose padding stays the identity's); the band and the stages'
// host scratch in host_ws behind d and e. First, as the host drivers do, the matrix whose max-norm lies
// outside the safe range is scaled into it by `factor` (1 when it is not scaled): the norm comes from the
// pass that mirrors an upper triangle, its column maxima in the stages' scratch, folded in d. Returns
// with d and e final on the host: the tridiagonal of factor times the matrix.
template <typename T>
sycl::event reduce(const eigen_plan<T>& plan, sycl::queue& queue, char jobz, char uplo, long n, T* a, long lda, T* work,
                   long scratch_at, double* d, double* e, T* host_ws, long host_ws_size, double& factor,
                   const std::vector<sycl::event>& deps) {
  const two_stage_shape<T> s(n);
  double* maxima = reinterpret_cast<double*>(work + scratch_at);
  sycl::event ev = lower_and_maxima<T>(queue, is_upper(uplo), n, a, lda, maxima, deps);
  ev = usm::copy(queue, static_cast<const double*>(maxima), d, n, {ev});
  ev.wait_and_throw();
  double norm = 0;
  for (long k = 0; k < n; ++k) norm = safe_range::max_rule(norm, d[k]);
  factor = safe_range::eigen_factor(norm);
  if (factor != 1) ev = scale_lower<T>(queue, n, a, lda, factor, {ev});
  ev = to_band<T>(plan.blas, queue, jobz, n, s.kd, a, lda, host_ws + 2 * n, s.ldab, work, s.p, work + scratch_at,
                  host_ws + s.host_stage, {ev});
  return to_tridiagonal<T>(plan.data_centre, queue, jobz, n, s.kd, host_ws + 2 * n, s.ldab, d, e, work, s.p,
                           work + scratch_at, host_ws + s.host_stage, host_ws_size - s.host_stage, {ev});
}

template <int Which, typename T>
long dc_query(char jobz, long n, long lda) {
  const long kd = block_of<T>, p = padded(n, kd);
  const long S = to_band_query<Which, T>(jobz, n, kd), B = to_tridiagonal_query<Which, T>(jobz, n, kd);
  const long D = stedc_query<Which, T>(jobz, n, lda);
  if (Which == 0) return std::max(p * p + std::max(S, B), D);
  return std::max((2 * kd + 1) * n + std::max(S, B), D) + 2 * n;
}

template <typename T>
sycl::event dc_driver(const eigen_plan<T>& plan, sycl::queue& queue, char jobz, char uplo, long n, T* a, long lda,
                      double* w, T* work, long lwork, long* info, T* host_ws, long host_ws_size,
                      const std::vector<sycl::event>& deps) {
  const two_stage_shape<T> s(n);
  double* d = reinterpret_cast<double*>(host_ws);
  double* e = d + n;
  sycl::event ev = usm::set(queue, 0L, info, deps);
  ev = usm::laset<T, long, double>(queue, 'A', s.p, s.p, T(0), T(1), work, s.p, {ev});
  double factor = 1;
  ev = reduce<T>(plan, queue, jobz, uplo, n, a, lda, work, s.p * s.p, d, e, host_ws, host_ws_size, factor, {ev});
  ev = n > 0 ? usm::copy(queue, n, n, static_cast<const T*>(work), s.p, a, lda, {ev})
             : usm::coalesce(queue, {ev});
  // Divide and conquer writes the host workspace behind d and e at once: the band's reflector blocks have
  // left it (band to tridiagonal returns after their copies), and its merges overlap the last kernels.
  long status = 0;
  ev = stedc<T>(plan.blas, queue, jobz, n, d, e, a, lda, work, host_ws + 2 * n, host_ws_size - 2 * n, &status, {ev});
  if (factor != 1) {
    const double back = 1 / factor;
    for (long k = 0; k < n; ++k) d[k] *= back;
  }
  ev = usm::copy(queue, static_cast<const double*>(d), w, n, {ev});
  if (status != 0) ev = usm::set(queue, status, info, {ev});
  return ev;
}

// w[0, *m) times s, *m read on the device: the eigenvalues an expert call found, scaled back.
inline sycl::event scale_found(sycl::queue& queue, long n, const long* m, double* w, double s,
                               const std::vector<sycl::event>& deps) {
  return queue.submit([&](sycl::handler& h) {
    h.depends_on(deps);
    h.parallel_for(launch_1d(n), [=](sycl::nd_item<1> it) {
      const std::int64_t i = it.get_global_id(0);
      if (below(i, n) && i < *m) w[i] *= s;
    });
  });
}

template <int Which, typename T>
long expert_query(char jobz, char range, long n, long lda, long il, long iu, long ldz) {
  const bool vectors = is_v(jobz);
  if (vectors && (range & 0xDF) == 'A') return dc_query<Which, T>(jobz, n, lda);
  const long kd = block_of<T>, p = padded(n, kd);
  const long S = to_band_query<Which, T>(jobz, n, kd), B = to_tridiagonal_query<Which, T>(jobz, n, kd);
  const long X = stevx_query<Which>(jobz, range, n, il, iu);
  constexpr bool cx = is_complex_v<T>;
  if (Which == 0) {
    const long w2 = vectors ? p * p : 0, zsz = vectors ? (cx ? halves(n * n) : n * n) : 0;
    return w2 + std::max(std::max(S, B), (cx ? halves(X) : X) + zsz + 2 * n);
  }
  return std::max((2 * kd + 3) * n + std::max(S, B), cx ? halves(X) : X);
}

template <typename T>
sycl::event expert_driver(const eigen_plan<T>& plan, sycl::queue& queue, char jobz, char range, char uplo, long n, T* a,
                          long lda, double vl, double vu, long il, long iu, double abstol, long* m, double* w, T* z,
                          long ldz, T* work, long lwork, double* /*rwork*/, long* /*iwork*/, long* ifail, long* info,
                          T* host_ws, long host_ws_size, const std::vector<sycl::event>& deps) {
  const bool vectors = is_v(jobz);
  sycl::event ev = usm::set(queue, 0L, info, deps);
  if (vectors && (range & 0xDF) == 'A') {
    ev = usm::set(queue, n, m, {ev});
    ev = usm::set_range<long, long>(queue, n, 0, 0, ifail, {ev});
    // The divide-and-conquer body of this table entry's pair: registered with it for the same code and
    // orders, it is the road syevd and heevd plan for this call, so it is entered directly, on this
    // call's plan, rather than through a dispatcher. It runs on a copy of the uplo triangle in z, which it
    // overwrites whole, since the other triangle of a is the caller's.
    ev = usm::copy_triangle(queue, is_upper(uplo), n, static_cast<const T*>(a), lda, z, ldz, {ev});
    return dc_driver<T>(plan, queue, jobz, uplo, n, z, ldz, w, work, lwork, info, host_ws, host_ws_size, {ev});
  }
  constexpr long f = is_complex_v<T> ? 2 : 1;  // doubles per element of T
  const two_stage_shape<T> s(n);
  const long w2 = vectors ? s.p * s.p : 0, zsz = vectors ? (f == 2 ? halves(n * n) : n * n) : 0;
  double* d = reinterpret_cast<double*>(host_ws);
  double* e = d + f * n;
  if (vectors) ev = usm::laset<T, long, double>(queue, 'A', s.p, s.p, T(0), T(1), work, s.p, {ev});
  double factor = 1;
  ev = reduce<T>(plan, queue, jobz, uplo, n, a, lda, work, w2, d, e, host_ws, host_ws_size, factor, {ev});
  if (is_upper(uplo)) ev = restore_lower<T>(queue, n, a, lda, {ev});
  // The tridiagonal solver's kernels keep their accuracy at unit scale: its problem is the tridiagonal of
  // unit max-norm, and the window and an absolute tolerance follow both scalings from the caller's units
  // into the solver's, the eigenvalues found back. The two are applied one after the other: their quotient
  // passes the largest double for a matrix whose entries all lie below the normal range.
  const double unit = unit_scale(n, d, e);
  // The host drivers use their default tolerance where abstol is not positive, a NaN among them: so does the
  // solver, whose residual test would otherwise compare against a NaN and fail every vector.
  if (!(abstol > 0)) abstol = 0;
  const auto to_solver = [&](double x) { return x * factor / unit; };
  if (factor != 1 || unit != 1) {
    if (abstol > 0) abstol = to_solver(abstol);
    if ((range & 0xDF) == 'V') {
      vl = to_solver(vl);
      vu = to_solver(vu);
    }
  }
  // The tridiagonal to the device, behind Zp: d, then e n elements of T further on.
  double* dd = reinterpret_cast<double*>(work + w2);
  double* de = dd + f * n;
  ev = usm::copy(queue, static_cast<const double*>(d), dd, n, {ev});
  ev = usm::copy(queue, static_cast<const double*>(e), de, n, {ev});
  double* Zt = reinterpret_cast<double*>(work + w2 + 2 * n);
  const long solver_at = w2 + 2 * n + zsz;
  ev = stevx(plan.data_centre, queue, jobz, range, n, dd, de, vl, vu, il, iu, abstol, m, w, Zt, n,
             reinterpret_cast<double*>(work + solver_at), f * (lwork - solver_at), ifail, info,
             reinterpret_cast<double*>(host_ws), {ev});
  if (unit != 1) ev = scale_found(queue, n, m, w, unit, {ev});
  if (factor != 1) ev = scale_found(queue, n, m, w, 1 / factor, {ev});
  if (!vectors) return ev;
  // Only the columns found are transformed back: their number comes to the host first.
  long found = 0;
  queue.memcpy(&found, m, sizeof found, ev).wait_and_throw();
  if (found == 0) return ev;
  // Complex Q times the real Zt: Q viewed as a real matrix of 2n rows.
  return usm::gemm<double, long, double>(plan.blas, queue, 'N', 'N', f * n, found, n, 1.0,
                                         reinterpret_cast<const double*>(work), f * s.p, Zt, n, 0.0,
                                         reinterpret_cast<double*>(z), f * ldz, {ev});
}

}  // namespace stage

namespace stage {

// The road-table bodies: the drivers with the dispatchers' parameter lists, and their sizes.
inline sycl::event syevd(const eigen_plan<double>& plan, sycl::queue& queue, char jobz, char uplo, long n, double* a,
                         long lda, double* w, double* work, long lwork, long* iwork, long liwork, long* info,
                         double* host_ws, long host_len, const std::vector<sycl::event>& deps) {
  return dc_driver<double>(plan, queue, jobz, uplo, n, a, lda, w, work, lwork, info, host_ws, host_len, deps);
}
inline sycl::event heevd(const eigen_plan<cplx>& plan, sycl::queue& queue, char jobz, char uplo, long n, cplx* a,
                         long lda, double* w, cplx* work, long lwork, double* rwork, long lrwork, long* iwork,
                         long liwork, long* info, cplx* host_ws, long host_len, const std::vector<sycl::event>& deps) {
  return dc_driver<cplx>(plan, queue, jobz, uplo, n, a, lda, w, work, lwork, info, host_ws, host_len, deps);
}
inline sycl::event syevx(const eigen_plan<double>& plan, sycl::queue& queue, char jobz, char range, char uplo, long n,
                         double* a, long lda, double vl, double vu, long il, long iu, double abstol, long* m, double* w,
                         double* z, long ldz, double* work, long lwork, long* iwork, long* ifail, long* info,
                         double* host_ws, long host_len, const std::vector<sycl::event>& deps) {
  return expert_driver<double>(plan, queue, jobz, range, uplo, n, a, lda, vl, vu, il, iu, abstol, m, w, z, ldz, work,
                               lwork, nullptr, iwork, ifail, info, host_ws, host_len, deps);
}
inline sycl::event heevx(const eigen_plan<cplx>& plan, sycl::queue& queue, char jobz, char range, char uplo, long n,
                         cplx* a, long lda, double vl, double vu, long il, long iu, double abstol, long* m, double* w,
                         cplx* z, long ldz, cplx* work, long lwork, double* rwork, long* iwork, long* ifail, long* info,
                         cplx* host_ws, long host_len, const std::vector<sycl::event>& deps) {
  return expert_driver<cplx>(plan, queue, jobz, range, uplo, n, a, lda, vl, vu, il, iu, abstol, m, w, z, ldz, work,
                             lwork, rwork, iwork, ifail, info, host_ws, host_len, deps);
}
template <int Which, typename T>
std::int64_t dc_size(char jobz, char, std::int64_t n, std::int64_t lda) {
  return dc_query<Which, T>(jobz, n, lda);
}
template <int Which, typename T>
std::int64_t expert_size(char jobz, char range, std::int64_t n, std::int64_t lda, std::int64_t il, std::int64_t iu,
                         std::int64_t ldz) {
  return expert_query<Which, T>(jobz, range, n, lda, il, iu, ldz);
}

// The orders the two-stage road takes: above one block of 512.
inline bool two_stage_order(const eigen_road_sizes& s) { return s.n > 512; }

// The entries of the two-stage drivers, for the registration objects of the per-type files.
template <typename T, typename Dc>
road_entry<eigen_dc_roads, T> two_stage_dc(const char* name, Dc dc) {
  return {road::optimized, data_centre_arch, name, &two_stage_order, {dc, &dc_size<0, T>, &dc_size<1, T>}};
}
template <typename T, typename Expert>
road_entry<eigen_expert_roads, T> two_stage_expert(const char* name, Expert expert) {
  return {road::optimized, data_centre_arch, name, &two_stage_order, {expert, &expert_size<0, T>, &expert_size<1, T>}};
}

}  // namespace stage

}  // namespace tavrin::qorv::lapack::internal::usm::opt
