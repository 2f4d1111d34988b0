// Front ends of the generalized eigen-solvers sygvd, sygvx (float, double) and hegvd, hegvx
// (std::complex<float>, std::complex<double>) on both memory models, and their scratchpad queries:
// argument checks, the sizes of the road the call takes, the scratchpad pieces, the pinned host
// memory of a non-CPU device, and the report of a positive info. Interface layer.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include <qorv/generalized.hpp>
#include <tavrin/qorv/lapack/sygvd.hpp>
#include <tavrin/qorv/lapack/sygvx.hpp>

#include "common.hpp"
#include "expert.hpp"
#include "standard.hpp"

namespace tavrin::qorv::lapack::internal::eigen {

inline void itype_check(const char* function, std::int64_t itype) {
  if (itype < 1 || itype > 3) error_sycl(function, -1, 1);
}

// sygvd, hegvd: itype 2, jobz 3, uplo 4, n 5, lda 7, ldb 9; then a (6) lda*n, b (8) ldb*n, w (10) n.
template <typename A, typename W>
void dc_check(const char* function, std::int64_t itype, char jobz, char uplo, std::int64_t n, const A& a,
              std::int64_t lda, const A& b, std::int64_t ldb, const W& w) {
  itype_check(function, itype);
  if (jobz != 'N' && jobz != 'V') error_sycl(function, -2, 1);
  if (uplo != 'U' && uplo != 'L') error_sycl(function, -3, 1);
  if (n < 0) error_sycl(function, -4, 1);
  if (lda < std::max<std::int64_t>(1, n)) error_sycl(function, -6, 1);
  if (ldb < std::max<std::int64_t>(1, n)) error_sycl(function, -8, 1);
  need(function, a, extent(lda, n), 6, "a");
  need(function, b, extent(ldb, n), 8, "b");
  need(function, w, n, 10, "w");
}

// sygvx, hegvx: itype 2, jobz 3, range 4, uplo 5, n 6, lda 8, ldb 10, vl >= vu 12 (range 'V', n > 0;
// a NaN bound passes), il 13 and iu 14 (range 'I'), ldz 19; then a (7), b (9), m (16), w (17) and,
// with eigenvectors, z (18) ldz times the columns the range can fill.
template <typename R, typename A, typename M, typename W>
void expert_generalized_check(const char* function, std::int64_t itype, const expert_args<R>& x, const A& a,
                              const A& b, std::int64_t ldb, const M& m, const W& w, const A& z) {
  const std::int64_t n = x.n;
  itype_check(function, itype);
  if (x.jobz != 'N' && x.jobz != 'V') error_sycl(function, -2, 1);
  if (x.range != 'A' && x.range != 'V' && x.range != 'I') error_sycl(function, -3, 1);
  if (x.uplo != 'U' && x.uplo != 'L') error_sycl(function, -4, 1);
  if (n < 0) error_sycl(function, -5, 1);
  if (x.lda < std::max<std::int64_t>(1, n)) error_sycl(function, -7, 1);
  if (ldb < std::max<std::int64_t>(1, n)) error_sycl(function, -9, 1);
  if (x.range == 'V' && n > 0 && x.vl >= x.vu) error_sycl(function, -11, 1);
  if (x.range == 'I' && (x.il < 1 || x.il > std::max<std::int64_t>(1, n))) error_sycl(function, -12, 1);
  if (x.range == 'I' && (x.iu < std::min(x.il, n) || x.iu > n)) error_sycl(function, -13, 1);
  if (x.ldz < 1 || (x.jobz == 'V' && x.ldz < n)) error_sycl(function, -18, 1);
  need(function, a, extent(x.lda, n), 7, "a");
  need(function, b, extent(ldb, n), 9, "b");
  need(function, m, 1, 16, "m");
  need(function, w, n, 17, "w");
  const std::int64_t columns = x.range == 'I' ? x.iu - x.il + 1 : n;
  need(function, z, x.jobz == 'V' ? extent(x.ldz, columns) : 0, 18, "z");
}

// The device work of a USM call's reference road whose reduced problem is solved on a host copy (n > 1
// off a CPU device, on every road but code 6's two-stage one): that solver keeps its work arrays in the
// pinned block, so the device holds the reduction's diagonal blocks alone (the factor of B takes its
// info word from them). -1 on the other roads, which the fronts size by the road's figures.
template <typename T>
std::int64_t reduction_work_alone(sycl::queue& queue, const generalized_plan& plan, const eigen_plan<T>& reduced,
                                  std::int64_t itype, char uplo, std::int64_t n, std::int64_t lda, std::int64_t ldb) {
  if (!runs_on_device(plan.way) || !runs_on_host_copy(reduced.way)) return -1;
  return reduction_query<0, T>(queue, true, itype, uplo, n, lda, ldb);
}

// One USM call. Both drivers wait for their info value: a positive one is a computation error of the
// routine (B not positive definite n + i on every road).
template <typename T>
sycl::event dc_usm(sycl::queue& queue, std::int64_t itype, job jobz_opt, uplo uplo_opt, std::int64_t n, T* a,
                   std::int64_t lda, T* b, std::int64_t ldb, real_t<T>* w, T* scratchpad, std::int64_t scratchpad_size,
                   const std::vector<sycl::event>& deps) {
  using I = std::int64_t;
  using R = real_t<T>;
  const char* function = is_complex_v<T> ? "hegvd" : "sygvd";
  const char jobz = to_char(jobz_opt), uplo = to_char(uplo_opt);
  dc_check(function, itype, jobz, uplo, n, static_cast<const T*>(a), lda, static_cast<const T*>(b), ldb,
           static_cast<const R*>(w));
  const generalized_driver_plan<T> plan(queue, n);
  const eigen_plan<T> reduced = eigen_plan<T>::standard(queue, true, jobz, n);
  if (!runs_in_host_task(plan.way)) {
    check_host_extent<T>(function, compact_ld<T>(n, lda), n);
    check_host_extent<T>(function, compact_ld<T>(n, ldb), n);
  }
  const generalized_road road = dc_road<T>(queue, plan, reduced, true, itype, jobz, uplo, n, lda, ldb);
  const I alone = reduction_work_alone<T>(queue, plan, reduced, itype, uplo, n, lda, ldb);
  // The host copy of the whole problem (n <= 1) holds every work array; so does the reduced problem's
  // behind the reduction's blocks.
  standard_sizes device = road.sizes;
  if (alone >= 0) device = standard_sizes{alone, 0, 0};
  const I lwork = device.lwork, lrwork = road.sizes.lrwork, liwork = road.sizes.liwork;
  return usm_call(
      queue, deps, function, scratchpad, scratchpad_size, 11, usm_layout<T>(plan.way, standard_scratch<T>(device)),
      road.host_len, true,
      [&](usm_memory<T>& mem) {
        if constexpr (is_complex_v<T>)
          return usm::hegvd<T, I, R>(plan, reduced, queue, itype, jobz, uplo, n, a, lda, b, ldb, w, mem.work, lwork,
                                     mem.rwork, lrwork, mem.iwork, liwork, mem.info, mem.host.get(), road.host_len,
                                     deps);
        else
          return usm::sygvd<T, I, R>(plan, reduced, queue, itype, jobz, uplo, n, a, lda, b, ldb, w, mem.work, lwork,
                                     mem.iwork, liwork, mem.info, mem.host.get(), road.host_len, deps);
      },
      "itype", itype, "jobz", jobz_opt, "uplo", uplo_opt, "n", n, "lda", lda, "ldb", ldb);
}

template <typename T>
void dc_buffer(sycl::queue& queue, std::int64_t itype, job jobz_opt, uplo uplo_opt, std::int64_t n,
               sycl::buffer<T, 1>& a, std::int64_t lda, sycl::buffer<T, 1>& b, std::int64_t ldb,
               sycl::buffer<real_t<T>, 1>& w, sycl::buffer<T, 1>& scratchpad, std::int64_t scratchpad_size) {
  using I = std::int64_t;
  using R = real_t<T>;
  const char* function = is_complex_v<T> ? "hegvd" : "sygvd";
  const char jobz = to_char(jobz_opt), uplo = to_char(uplo_opt);
  dc_check(function, itype, jobz, uplo, n, a, lda, b, ldb, w);
  const generalized_driver_plan<T> plan(queue, n);
  const eigen_plan<T> reduced = eigen_plan<T>::host_only(queue, n);
  const standard_sizes s = dc_road<T>(queue, plan, reduced, false, itype, jobz, uplo, n, lda, ldb).sizes;
  buffer_call(
      queue, std::tie(a, b, w), function, scratchpad, scratchpad_size, 11, standard_scratch<T>(s), true,
      [&](buffer_pieces<T>& p) {
        if constexpr (is_complex_v<T>)
          buf::hegvd<T, I, R>(plan, reduced, queue, itype, jobz, uplo, n, a, 0, lda, b, 0, ldb, w, 0, p.work, 0,
                              s.lwork, p.rwork, p.rwork_at, s.lrwork, p.iwork.view, p.iwork.at, s.liwork, p.info.view,
                              p.info.at, nullptr, 0);
        else
          buf::sygvd<T, I, R>(plan, reduced, queue, itype, jobz, uplo, n, a, 0, lda, b, 0, ldb, w, 0, p.work, 0,
                              s.lwork, p.iwork.view, p.iwork.at, s.liwork, p.info.view, p.info.at, nullptr, 0);
      },
      "itype", itype, "jobz", jobz_opt, "uplo", uplo_opt, "n", n, "lda", lda, "ldb", ldb);
}

template <typename T>
std::int64_t dc_scratchpad_size(sycl::queue& queue, std::int64_t itype, char jobz, char uplo, std::int64_t n,
                                std::int64_t lda, std::int64_t ldb) {
  // The buffer call's reduced problem takes the host-only plan, the USM call's the standard one.
  const generalized_plan plan(queue, n);
  const generalized_road on_buffers =
      dc_road<T>(queue, plan, eigen_plan<T>::host_only(queue, n), false, itype, jobz, uplo, n, lda, ldb);
  const generalized_road on_usm =
      dc_road<T>(queue, plan, eigen_plan<T>::standard(queue, true, jobz, n), true, itype, jobz, uplo, n, lda, ldb);
  return std::max(standard_scratch<T>(on_buffers.sizes).size, standard_scratch<T>(on_usm.sizes).size);
}

template <typename T>
sycl::event expert_generalized_usm(sycl::queue& queue, std::int64_t itype, compz jobz, rangev range,
                                   uplo upper_lower, std::int64_t n, T* a, std::int64_t lda, T* b, std::int64_t ldb,
                                   real_t<T> vl, real_t<T> vu, std::int64_t il, std::int64_t iu, real_t<T> abstol,
                                   std::int64_t* m, real_t<T>* w, T* z, std::int64_t ldz, T* scratchpad,
                                   std::int64_t scratchpad_size, const std::vector<sycl::event>& deps) {
  using I = std::int64_t;
  using R = real_t<T>;
  const char* function = is_complex_v<T> ? "hegvx" : "sygvx";
  const expert_args<R> x{to_char(jobz), to_char(range), to_char(upper_lower), n, lda, vl, vu, il, iu, abstol, ldz};
  expert_generalized_check(function, itype, x, static_cast<const T*>(a), static_cast<const T*>(b), ldb,
                           static_cast<const I*>(m), static_cast<const R*>(w), static_cast<const T*>(z));
  const generalized_driver_plan<T> plan(queue, n);
  const eigen_plan<T> reduced = eigen_plan<T>::expert(queue, n);
  if (!runs_in_host_task(plan.way)) {
    check_host_extent<T>(function, compact_ld<T>(n, lda), n);
    check_host_extent<T>(function, compact_ld<T>(n, ldb), n);
    check_host_extent<T>(function, compact_ld<T>(n, ldz), n);
  }
  const generalized_road road = expert_road<T>(queue, plan, reduced, true, itype, x, ldb);
  const I alone = reduction_work_alone<T>(queue, plan, reduced, itype, x.uplo, n, lda, ldb);
  const I lwork = alone >= 0 ? alone : road.sizes.lwork;
  // The host copy of the whole problem (n <= 1) holds the work arrays, and so does the reduced
  // problem's behind the reduction's blocks: ifail, which both copy back, and the info slot follow.
  scratch_layout at = expert_scratch<T>(lwork, n);
  if (runs_on_host_copy(plan.way)) at = expert_host_copy_scratch<T>(0, n);
  if (alone >= 0) at = expert_host_copy_scratch<T>(alone, n);
  return usm_call(
      queue, deps, function, scratchpad, scratchpad_size, 20, at, road.host_len, true,
      [&](usm_memory<T>& mem) {
        if constexpr (is_complex_v<T>)
          return usm::hegvx<T, I, R>(plan, reduced, queue, itype, x.jobz, x.range, x.uplo, n, a, lda, b, ldb, vl, vu,
                                     il, iu, abstol, m, w, z, ldz, mem.work, lwork, mem.rwork, mem.iwork, mem.ifail,
                                     mem.info, mem.host.get(), road.host_len, deps);
        else
          return usm::sygvx<T, I, R>(plan, reduced, queue, itype, x.jobz, x.range, x.uplo, n, a, lda, b, ldb, vl, vu,
                                     il, iu, abstol, m, w, z, ldz, mem.work, lwork, mem.iwork, mem.ifail, mem.info,
                                     mem.host.get(), road.host_len, deps);
      },
      "itype", itype, "jobz", jobz, "range", range, "uplo", upper_lower, "n", n, "lda", lda, "ldb", ldb, "vl", vl,
      "vu", vu, "il", il, "iu", iu, "abstol", abstol, "ldz", ldz);
}

template <typename T>
void expert_generalized_buffer(sycl::queue& queue, std::int64_t itype, compz jobz, rangev range, uplo upper_lower,
                               std::int64_t n, sycl::buffer<T, 1>& a, std::int64_t lda, sycl::buffer<T, 1>& b,
                               std::int64_t ldb, real_t<T> vl, real_t<T> vu, std::int64_t il, std::int64_t iu,
                               real_t<T> abstol, sycl::buffer<std::int64_t, 1>& m, sycl::buffer<real_t<T>, 1>& w,
                               sycl::buffer<T, 1>& z, std::int64_t ldz, sycl::buffer<T, 1>& scratchpad,
                               std::int64_t scratchpad_size) {
  using I = std::int64_t;
  using R = real_t<T>;
  const char* function = is_complex_v<T> ? "hegvx" : "sygvx";
  const expert_args<R> x{to_char(jobz), to_char(range), to_char(upper_lower), n, lda, vl, vu, il, iu, abstol, ldz};
  expert_generalized_check(function, itype, x, a, b, ldb, m, w, z);
  const generalized_driver_plan<T> plan(queue, n);
  const eigen_plan<T> reduced = eigen_plan<T>::host_only(queue, n);
  const I lwork = expert_road<T>(queue, plan, reduced, false, itype, x, ldb).sizes.lwork;
  buffer_call(
      queue, std::tie(a, b, m, w, z), function, scratchpad, scratchpad_size, 20, expert_scratch<T>(lwork, n), true,
      [&](buffer_pieces<T>& p) {
        if constexpr (is_complex_v<T>)
          buf::hegvx<T, I, R>(plan, reduced, queue, itype, x.jobz, x.range, x.uplo, n, a, 0, lda, b, 0, ldb, vl, vu, il,
                              iu, abstol, m, 0, w, 0, z, 0, ldz, p.work, 0, lwork, p.rwork, p.rwork_at, p.iwork.view,
                              p.iwork.at, p.ifail.view, p.ifail.at, p.info.view, p.info.at, nullptr, 0);
        else
          buf::sygvx<T, I, R>(plan, reduced, queue, itype, x.jobz, x.range, x.uplo, n, a, 0, lda, b, 0, ldb, vl, vu, il,
                              iu, abstol, m, 0, w, 0, z, 0, ldz, p.work, 0, lwork, p.iwork.view, p.iwork.at,
                              p.ifail.view, p.ifail.at, p.info.view, p.info.at, nullptr, 0);
      },
      "itype", itype, "jobz", jobz, "range", range, "uplo", upper_lower, "n", n, "lda", lda, "ldb", ldb, "vl", vl, "vu",
      vu, "il", il, "iu", iu, "abstol", abstol, "ldz", ldz);
}

template <typename T>
std::int64_t expert_generalized_scratchpad_size(sycl::queue& queue, std::int64_t itype,
                                                const expert_args<real_t<T>>& x, std::int64_t ldb) {
  const generalized_plan plan(queue, x.n);
  const generalized_road on_buffers =
      expert_road<T>(queue, plan, eigen_plan<T>::host_only(queue, x.n), false, itype, x, ldb);
  const generalized_road on_usm = expert_road<T>(queue, plan, eigen_plan<T>::expert(queue, x.n), true, itype, x, ldb);
  return std::max(expert_scratch<T>(on_buffers.sizes.lwork, x.n).size, expert_scratch<T>(on_usm.sizes.lwork, x.n).size);
}

}  // namespace tavrin::qorv::lapack::internal::eigen

// The instantiations of the public queries, whose templates the api files define.
#define QORV_GENERALIZED_DC_SCRATCHPAD(name, T, R)                                                                  \
  template std::int64_t tavrin::qorv::lapack::name##_scratchpad_size<T>(sycl::queue&, std::int64_t, tavrin::qorv::job, \
                                                                        tavrin::qorv::uplo, std::int64_t,            \
                                                                        std::int64_t, std::int64_t);
#define QORV_GENERALIZED_X_SCRATCHPAD(name, T, R)                                                                   \
  template std::int64_t tavrin::qorv::lapack::name##_scratchpad_size<T>(                                            \
      sycl::queue&, std::int64_t, tavrin::qorv::compz, tavrin::qorv::rangev, tavrin::qorv::uplo, std::int64_t,       \
      std::int64_t, std::int64_t, R, R, std::int64_t, std::int64_t, R, std::int64_t);
#define QORV_SYGVD_SCRATCHPAD(T, R, p) QORV_GENERALIZED_DC_SCRATCHPAD(sygvd, T, R)
#define QORV_HEGVD_SCRATCHPAD(T, R, p) QORV_GENERALIZED_DC_SCRATCHPAD(hegvd, T, R)
#define QORV_SYGVX_SCRATCHPAD(T, R, p) QORV_GENERALIZED_X_SCRATCHPAD(sygvx, T, R)
#define QORV_HEGVX_SCRATCHPAD(T, R, p) QORV_GENERALIZED_X_SCRATCHPAD(hegvx, T, R)
