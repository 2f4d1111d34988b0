// Front ends of syev, syevd (float, double), heev and heevd (std::complex<float>,
// std::complex<double>) on both memory models, and their scratchpad queries: argument checks, the
// host LAPACK's workspace figures, the scratchpad pieces (work, real work, integer work, then the
// 64-bit info slot), the pinned host copy of a non-CPU device, and the report of a positive info.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "common.hpp"

namespace tavrin::qorv::lapack::internal::eigen {

template <typename T>
scratch_layout standard_scratch(const standard_sizes& s) {
  piece_layout<T> l;
  l.template add<T>(s.lwork);
  scratch_layout at;
  at.rwork = l.template add<real_t<T>>(s.lrwork);
  at.iwork = l.template add<std::int64_t>(s.liwork);
  at.info = l.template add<std::int64_t>(1);
  at.size = l.size();
  return at;
}

// Checks in the order of the LAPACK drivers: jobz (position 2), uplo (3), n (4), lda (6); then the
// operands: a (5) holds lda*n elements, w (7) n values.
template <typename A, typename W>
void standard_check(const char* function, char jobz, char uplo, std::int64_t n, const A& a, std::int64_t lda,
                    const W& w) {
  if (jobz != 'N' && jobz != 'V') error_sycl(function, -1, 1);
  if (uplo != 'U' && uplo != 'L') error_sycl(function, -2, 1);
  if (n < 0) error_sycl(function, -3, 1);
  if (lda < std::max<std::int64_t>(1, n)) error_sycl(function, -5, 1);
  need(function, a, extent(lda, n), 5, "a");
  need(function, w, n, 7, "w");
}

inline const char* standard_name(bool complex, bool divide_and_conquer) {
  return complex ? (divide_and_conquer ? "heevd" : "heev") : (divide_and_conquer ? "syevd" : "syev");
}

// One USM call. The divide-and-conquer drivers always wait and read info; the QR-iteration drivers
// wait only where they release pinned memory, and otherwise leave a positive info to the queue's
// asynchronous handler.
template <typename T, typename J>
sycl::event standard_usm(sycl::queue& queue, bool divide_and_conquer, J jobz_opt, uplo uplo_opt, std::int64_t n, T* a,
                         std::int64_t lda, real_t<T>* w, T* scratchpad, std::int64_t scratchpad_size,
                         const std::vector<sycl::event>& deps) {
  using I = std::int64_t;
  using R = real_t<T>;
  const char* function = standard_name(is_complex_v<T>, divide_and_conquer);
  const char jobz = to_char(jobz_opt), uplo = to_char(uplo_opt);
  standard_check(function, jobz, uplo, n, static_cast<const T*>(a), lda, static_cast<const R*>(w));
  const eigen_plan<T> plan = eigen_plan<T>::standard(queue, divide_and_conquer, jobz, n);
  const bool cpu = runs_in_host_task(plan.way);
  if (!cpu) check_host_extent<T>(function, compact_ld<T>(n, lda), n);
  const standard_road road = standard_usm_road<T>(queue, plan, divide_and_conquer, jobz, uplo, n, lda);
  const I lwork = road.sizes.lwork, lrwork = road.sizes.lrwork, liwork = road.sizes.liwork;
  return usm_call(
      queue, deps, function, scratchpad, scratchpad_size, 8, usm_layout<T>(plan.way, standard_scratch<T>(road.sizes)),
      road.host_len,
      divide_and_conquer || !cpu,
      [&](usm_memory<T>& mem) {
        if constexpr (is_complex_v<T>) {
          return divide_and_conquer
                     ? usm::heevd<T, I, R>(plan, queue, jobz, uplo, n, a, lda, w, mem.work, lwork, mem.rwork, lrwork,
                                           mem.iwork, liwork, mem.info, mem.host.get(), road.host_len, deps)
                     : usm::heev<T, I, R>(plan, queue, jobz, uplo, n, a, lda, w, mem.work, lwork, mem.rwork, mem.info,
                                          mem.host.get(), road.host_len, deps);
        } else {
          return divide_and_conquer
                     ? usm::syevd<T, I, R>(plan, queue, jobz, uplo, n, a, lda, w, mem.work, lwork, mem.iwork, liwork,
                                           mem.info, mem.host.get(), road.host_len, deps)
                     : usm::syev<T, I, R>(plan, queue, jobz, uplo, n, a, lda, w, mem.work, lwork, mem.info,
                                          mem.host.get(), road.host_len, deps);
        }
      },
      "jobz", jobz_opt, "uplo", uplo_opt, "n", n, "lda", lda);
}

// One buffer call: the host task runs on host accessors on every device; the divide-and-conquer
// drivers wait for info, the QR-iteration drivers leave a positive one to the asynchronous handler.
template <typename T, typename J>
void standard_buffer(sycl::queue& queue, bool divide_and_conquer, J jobz_opt, uplo uplo_opt, std::int64_t n,
                     sycl::buffer<T, 1>& a, std::int64_t lda, sycl::buffer<real_t<T>, 1>& w,
                     sycl::buffer<T, 1>& scratchpad, std::int64_t scratchpad_size) {
  using I = std::int64_t;
  using R = real_t<T>;
  const char* function = standard_name(is_complex_v<T>, divide_and_conquer);
  const char jobz = to_char(jobz_opt), uplo = to_char(uplo_opt);
  standard_check(function, jobz, uplo, n, a, lda, w);
  const standard_sizes s = standard_query<T>(divide_and_conquer, jobz, uplo, n, lda);
  const eigen_plan<T> plan = eigen_plan<T>::host_only(queue, n);
  buffer_call(
      queue, std::tie(a, w), function, scratchpad, scratchpad_size, 8, standard_scratch<T>(s), divide_and_conquer,
      [&](buffer_pieces<T>& p) {
        if constexpr (is_complex_v<T>) {
          if (divide_and_conquer)
            buf::heevd<T, I, R>(plan, queue, jobz, uplo, n, a, 0, lda, w, 0, p.work, 0, s.lwork, p.rwork, p.rwork_at,
                                s.lrwork, p.iwork.view, p.iwork.at, s.liwork, p.info.view, p.info.at, nullptr, 0);
          else
            buf::heev<T, I, R>(plan, queue, jobz, uplo, n, a, 0, lda, w, 0, p.work, 0, s.lwork, p.rwork, p.rwork_at,
                               p.info.view, p.info.at, nullptr, 0);
        } else {
          if (divide_and_conquer)
            buf::syevd<T, I, R>(plan, queue, jobz, uplo, n, a, 0, lda, w, 0, p.work, 0, s.lwork, p.iwork.view,
                                p.iwork.at, s.liwork, p.info.view, p.info.at, nullptr, 0);
          else
            buf::syev<T, I, R>(plan, queue, jobz, uplo, n, a, 0, lda, w, 0, p.work, 0, s.lwork, p.info.view, p.info.at,
                               nullptr, 0);
        }
      },
      "jobz", jobz_opt, "uplo", uplo_opt, "n", n, "lda", lda);
}

// Scratchpad elements of T for either memory model: the larger of the buffer figure (the host
// LAPACK's) and the USM figure (the optimized solvers' where a USM call on this queue takes them).
template <typename T>
std::int64_t standard_scratchpad_size(sycl::queue& queue, bool divide_and_conquer, char jobz, char uplo,
                                      std::int64_t n, std::int64_t lda) {
  const std::int64_t host = standard_scratch<T>(standard_query<T>(divide_and_conquer, jobz, uplo, n, lda)).size;
  const standard_road road =
      standard_usm_road<T>(queue, eigen_plan<T>::standard(queue, divide_and_conquer, jobz, n), divide_and_conquer,
                           jobz, uplo, n, lda);
  return std::max(host, standard_scratch<T>(road.sizes).size);
}

}  // namespace tavrin::qorv::lapack::internal::eigen

// The instantiations of the public queries, whose templates the api files define (QORV_INSTANTIATE_REAL /
// _COMPLEX of the per-routine macros).
#define QORV_STANDARD_EIGEN_SCRATCHPAD(name, J, dc, T, R)                                                       \
  template std::int64_t tavrin::qorv::lapack::name##_scratchpad_size<T>(sycl::queue&, tavrin::qorv::J,          \
                                                                        tavrin::qorv::uplo, std::int64_t, std::int64_t);
#define QORV_SYEV_SCRATCHPAD(T, R, p) QORV_STANDARD_EIGEN_SCRATCHPAD(syev, compz, false, T, R)
#define QORV_HEEV_SCRATCHPAD(T, R, p) QORV_STANDARD_EIGEN_SCRATCHPAD(heev, compz, false, T, R)
#define QORV_SYEVD_SCRATCHPAD(T, R, p) QORV_STANDARD_EIGEN_SCRATCHPAD(syevd, job, true, T, R)
#define QORV_HEEVD_SCRATCHPAD(T, R, p) QORV_STANDARD_EIGEN_SCRATCHPAD(heevd, job, true, T, R)
