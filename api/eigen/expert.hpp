// Front ends of syevx (float, double) and heevx (std::complex<float>, std::complex<double>) on both
// memory models, and their scratchpad queries: argument checks, the host LAPACK's work figure, the
// scratchpad pieces (work, real work, 5n + 1 integers, ifail, the 64-bit info slot), the pinned host
// copy of a non-CPU device, and the read-back of info.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "common.hpp"

namespace tavrin::qorv::lapack::internal::eigen {

template <typename T>
scratch_layout expert_scratch(std::int64_t lwork, std::int64_t n) {
  piece_layout<T> l;
  l.template add<T>(lwork);
  scratch_layout at;
  at.rwork = l.template add<real_t<T>>(is_complex_v<T> ? 7 * n : 0);
  at.iwork = l.template add<std::int64_t>(5 * n + 1);
  at.ifail = l.template add<std::int64_t>(n);
  at.info = l.template add<std::int64_t>(1);
  at.size = l.size();
  return at;
}

// The scratchpad of a USM call whose host copy holds work, real work and integer work in its pinned block:
// `work` elements of device work (the generalized drivers' reduction blocks; 0 for the host-copy road),
// then ifail, which the host copy copies back with eigenvectors, and the info slot.
template <typename T>
scratch_layout expert_host_copy_scratch(std::int64_t work, std::int64_t n) {
  piece_layout<T> l;
  l.template add<T>(work);
  scratch_layout at;
  at.ifail = l.template add<std::int64_t>(n);
  at.info = l.template add<std::int64_t>(1);
  at.size = l.size();
  return at;
}

// Checks in the order of the LAPACK drivers (positions of the public call): jobz 2, range 3, uplo 4,
// n 5, lda 7, vl >= vu 9 (range 'V', n > 0; a NaN bound passes), il 10 and iu 11 (range 'I'), ldz 16.
// Then the operands: a (6) lda*n, m (13) one count, w (14) n values, and with eigenvectors z (15)
// ldz times the columns the range can fill.
template <typename R, typename A, typename M, typename W, typename Z>
void expert_check(const char* function, const expert_args<R>& x, const A& a, const M& m, const W& w, const Z& z) {
  const std::int64_t n = x.n;
  if (x.jobz != 'N' && x.jobz != 'V') error_sycl(function, -1, 1);
  if (x.range != 'A' && x.range != 'V' && x.range != 'I') error_sycl(function, -2, 1);
  if (x.uplo != 'U' && x.uplo != 'L') error_sycl(function, -3, 1);
  if (n < 0) error_sycl(function, -4, 1);
  if (x.lda < std::max<std::int64_t>(1, n)) error_sycl(function, -6, 1);
  if (x.range == 'V' && n > 0 && x.vl >= x.vu) error_sycl(function, -8, 1);
  if (x.range == 'I' && (x.il < 1 || x.il > std::max<std::int64_t>(1, n))) error_sycl(function, -9, 1);
  if (x.range == 'I' && (x.iu < std::min(x.il, n) || x.iu > n)) error_sycl(function, -10, 1);
  if (x.ldz < 1 || (x.jobz == 'V' && x.ldz < n)) error_sycl(function, -15, 1);
  need(function, a, extent(x.lda, n), 6, "a");
  need(function, m, 1, 13, "m");
  need(function, w, n, 14, "w");
  const std::int64_t columns = x.range == 'I' ? x.iu - x.il + 1 : n;
  need(function, z, x.jobz == 'V' ? extent(x.ldz, columns) : 0, 15, "z");
}

template <typename T>
sycl::event expert_usm(sycl::queue& queue, compz jobz, rangev range, uplo upper_lower, std::int64_t n, T* a,
                       std::int64_t lda, real_t<T> vl, real_t<T> vu, std::int64_t il, std::int64_t iu,
                       real_t<T> abstol, std::int64_t* m, real_t<T>* w, T* z, std::int64_t ldz, T* scratchpad,
                       std::int64_t scratchpad_size, const std::vector<sycl::event>& deps) {
  using I = std::int64_t;
  using R = real_t<T>;
  const char* function = is_complex_v<T> ? "heevx" : "syevx";
  const expert_args<R> x{to_char(jobz), to_char(range), to_char(upper_lower), n, lda, vl, vu, il, iu, abstol, ldz};
  expert_check(function, x, static_cast<const T*>(a), static_cast<const I*>(m), static_cast<const R*>(w),
               static_cast<const T*>(z));
  const eigen_plan<T> plan = eigen_plan<T>::expert(queue, n);
  const bool cpu = runs_in_host_task(plan.way);
  if (!cpu) {
    check_host_extent<T>(function, compact_ld<T>(n, lda), n);
    check_host_extent<T>(function, compact_ld<T>(n, ldz), n);
  }
  const standard_road road = expert_usm_road<T>(queue, plan, x);
  const std::int64_t lwork = road.sizes.lwork, host_len = road.host_len;
  return usm_call(
      queue, deps, function, scratchpad, scratchpad_size, 17,
      runs_on_host_copy(plan.way) ? expert_host_copy_scratch<T>(0, n) : expert_scratch<T>(lwork, n), host_len, true,
      [&](usm_memory<T>& mem) {
        if constexpr (is_complex_v<T>)
          return usm::heevx<T, I, R>(plan, queue, x.jobz, x.range, x.uplo, n, a, lda, vl, vu, il, iu, abstol, m, w, z,
                                     ldz, mem.work, lwork, mem.rwork, mem.iwork, mem.ifail, mem.info, mem.host.get(),
                                     host_len, deps);
        else
          return usm::syevx<T, I, R>(plan, queue, x.jobz, x.range, x.uplo, n, a, lda, vl, vu, il, iu, abstol, m, w, z,
                                     ldz, mem.work, lwork, mem.iwork, mem.ifail, mem.info, mem.host.get(), host_len,
                                     deps);
      },
      "jobz", jobz, "range", range, "uplo", upper_lower, "n", n, "lda", lda, "vl", vl, "vu", vu, "il", il, "iu", iu,
      "abstol", abstol, "ldz", ldz);
}

template <typename T>
void expert_buffer(sycl::queue& queue, compz jobz, rangev range, uplo upper_lower, std::int64_t n,
                   sycl::buffer<T, 1>& a, std::int64_t lda, real_t<T> vl, real_t<T> vu, std::int64_t il,
                   std::int64_t iu, real_t<T> abstol, sycl::buffer<std::int64_t, 1>& m, sycl::buffer<real_t<T>, 1>& w,
                   sycl::buffer<T, 1>& z, std::int64_t ldz, sycl::buffer<T, 1>& scratchpad,
                   std::int64_t scratchpad_size) {
  using I = std::int64_t;
  using R = real_t<T>;
  const char* function = is_complex_v<T> ? "heevx" : "syevx";
  const expert_args<R> x{to_char(jobz), to_char(range), to_char(upper_lower), n, lda, vl, vu, il, iu, abstol, ldz};
  expert_check(function, x, a, m, w, z);
  const I lwork = expert_query<T>(x);
  const eigen_plan<T> plan = eigen_plan<T>::host_only(queue, n);
  buffer_call(
      queue, std::tie(a, m, w, z), function, scratchpad, scratchpad_size, 17, expert_scratch<T>(lwork, n), true,
      [&](buffer_pieces<T>& p) {
        if constexpr (is_complex_v<T>)
          buf::heevx<T, I, R>(plan, queue, x.jobz, x.range, x.uplo, n, a, 0, lda, vl, vu, il, iu, abstol, m, 0, w, 0, z,
                              0, ldz, p.work, 0, lwork, p.rwork, p.rwork_at, p.iwork.view, p.iwork.at, p.ifail.view,
                              p.ifail.at, p.info.view, p.info.at, nullptr, 0);
        else
          buf::syevx<T, I, R>(plan, queue, x.jobz, x.range, x.uplo, n, a, 0, lda, vl, vu, il, iu, abstol, m, 0, w, 0, z,
                              0, ldz, p.work, 0, lwork, p.iwork.view, p.iwork.at, p.ifail.view, p.ifail.at, p.info.view,
                              p.info.at, nullptr, 0);
      },
      "jobz", jobz, "range", range, "uplo", upper_lower, "n", n, "lda", lda, "vl", vl, "vu", vu, "il", il, "iu", iu,
      "abstol", abstol, "ldz", ldz);
}

// Scratchpad elements of T for either memory model: the larger of the buffer figure and the USM one.
template <typename T>
std::int64_t expert_scratchpad_size(sycl::queue& queue, const expert_args<real_t<T>>& x) {
  const std::int64_t host = expert_scratch<T>(expert_query<T>(x), x.n).size;
  const std::int64_t usm_lwork = expert_usm_road<T>(queue, eigen_plan<T>::expert(queue, x.n), x).sizes.lwork;
  return std::max(host, expert_scratch<T>(usm_lwork, x.n).size);
}

}  // namespace tavrin::qorv::lapack::internal::eigen

// The instantiations of the public queries, whose templates the api files define.
#define QORV_EXPERT_EIGEN_SCRATCHPAD(name, T, R)                                                                    \
  template std::int64_t tavrin::qorv::lapack::name##_scratchpad_size<T>(                                            \
      sycl::queue&, tavrin::qorv::compz, tavrin::qorv::rangev, tavrin::qorv::uplo, std::int64_t, std::int64_t, R, R, \
      std::int64_t, std::int64_t, R, std::int64_t);
#define QORV_SYEVX_SCRATCHPAD(T, R, p) QORV_EXPERT_EIGEN_SCRATCHPAD(syevx, T, R)
#define QORV_HEEVX_SCRATCHPAD(T, R, p) QORV_EXPERT_EIGEN_SCRATCHPAD(heevx, T, R)
