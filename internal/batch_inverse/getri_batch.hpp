// Bodies of the batched inverses (declared in <qorv/getri_batch.hpp>), written once over the element
// type and the memory model: the out-of-place forms do the work, the in-place forms run them into
// the workspace and copy the inverses back over the factors. Each takes the plan its entry built once
// for the call (getri_batch_sycl and getri_oop_batch_sycl, instances/; the grouped getri_batch front;
// the OpenMP getri_oop entries).
#pragma once

#include <algorithm>
#include <complex>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include <sycl/sycl.hpp>

#include <qorv/plan.hpp>
#include <qorv/plans/batch_inverse.hpp>
#include <qorv/events.hpp>
#include <qorv/getri_batch.hpp>
#include <qorv/host_lapack.hpp>
#include <qorv/kernels.hpp>
#include <qorv/laswp.hpp>
#include <qorv/operand_kernels.hpp>
#include <qorv/types.hpp>

#include "sibling.hpp"

namespace tavrin::qorv::lapack::internal::batch_inverse {

// info[k] := 0, or the 1-based position of the first exact zero on the diagonal of U_k: the same
// statuses the host LAPACK reports on a CPU device, so a caller sees the same answer on every device.
template <typename T, typename SA, typename SI>
sycl::event scan_diagonals(sycl::queue& queue, long n, operand<SA> a, long lda, long stride_a, long batch_size,
                           operand<SI> info, const std::vector<sycl::event>& deps) {
  const std::int64_t a_at = a.offset, i_at = info.offset;
  return queue.submit([&](sycl::handler& h) {
    step::after(h, a, deps);
    auto factors = step::write_handle(h, a);
    auto slots = step::write_handle(h, info);
    h.parallel_for(launch_1d(batch_size), [=](sycl::nd_item<1> it) {
      const std::int64_t k = it.get_global_id(0);
      if (k >= batch_size) return;
      const std::int64_t base = a_at + k * stride_a;
      std::int64_t first = 0;
      for (std::int64_t i = 0; i < n && first == 0; ++i)
        if (factors[base + i + i * lda] == T(0)) first = i + 1;
      slots[i_at + k] = first;
    });
  });
}

// Out-of-place strided inverse, written once over the operand handles (A and the pivots are only
// read; on buffers every operand is a handle copy sharing the caller's data).
template <typename T, typename SA, typename SP, typename SW, typename SI>
sycl::event getri_oop_strided(const batch_inverse_plan& plan, sycl::queue& queue, long n, operand<SA> a, long lda,
                              long stride_a, operand<SP> ipiv, long stride_ipiv, operand<SW> ainv, long ldainv,
                              long stride_ainv, long batch_size, operand<SI> info,
                              const std::vector<sycl::event>& deps) {
  refuse_unless(batch_fits<T>(n, n, lda, stride_a, batch_size) &&
                    batch_fits<T>(n, n, ldainv, stride_ainv, batch_size) &&
                    batch_fits<long>(n, 1, 0, stride_ipiv, batch_size),
                queue, "getri_batch");
  switch (plan.way) {
    case road::host_task:
      return queue.submit([&](sycl::handler& h) {
        step::after(h, ainv, deps);
        auto a_h = step::host_handle(h, a);
        auto ipiv_h = step::host_handle(h, ipiv);
        auto ainv_h = step::host_handle(h, ainv);
        auto info_h = step::host_handle(h, info);
        const std::int64_t a_at = a.offset, p_at = ipiv.offset, w_at = ainv.offset, i_at = info.offset;
        h.host_task([=] {
          const long ld_out = ldainv, stride_out = stride_ainv, lda_ = lda, stride_a_ = stride_a, n_ = n,
                     batch_size_ = batch_size;
          long stride_ipiv_ = stride_ipiv;
          std::vector<long> copy;
          const long* pivots =
              host::pivots_naming_rows(step::host_address(ipiv_h) + p_at, n_, &stride_ipiv_, batch_size_, copy);
          host::getri_oop_batch_strided(&n_, host::host_ptr(step::host_address(a_h) + a_at), &lda_, &stride_a_,
                                        pivots, &stride_ipiv_,
                                        host::host_ptr(step::host_address(ainv_h) + w_at), &ld_out, &stride_out,
                                        &batch_size_, step::host_address(info_h) + i_at, 0);
        });
      });
    case road::reference:
      break;
    case road::host_copy:
    case road::optimized:
      unplanned_road("getri_batch");
  }
  const sycl::event e0 = scan_diagonals<T>(queue, n, a, lda, stride_a, batch_size, info, deps);
  const sycl::event e1 = laset_batch_sycl(queue, 'A', n, n, T(0), T(1), ainv.base, ldainv, stride_ainv, batch_size,
                                          info.base, {e0}, ainv.offset, info.offset);
  // A pivot naming none of the n rows is skipped: an inverse's storage may end after row n of its last
  // column, and the rows past n are not the caller's inverse.
  const sycl::event e2 =
      ref::laswp_batch<T>(queue, n, ainv, ldainv, n, stride_ainv, 1, n, ipiv, stride_ipiv, 1, batch_size, {e1});
  const sycl::event e3 = solve<T>(queue, uplo::lower, transpose::nontrans, diag::unit, n, n, a, lda, stride_a, ainv,
                                  ldainv, stride_ainv, batch_size, {e2});
  return solve<T>(queue, uplo::upper, transpose::nontrans, diag::nonunit, n, n, a, lda, stride_a, ainv, ldainv,
                  stride_ainv, batch_size, {e3});
}

// The strided form on USM from the start of each array, for a caller that holds the plan.
template <typename T>
sycl::event getri_oop_strided_usm(const batch_inverse_plan& plan, sycl::queue& queue, long n, const T* a, long lda,
                                  long stride_a, const long* ipiv, long stride_ipiv, T* ainv, long ldainv,
                                  long stride_ainv, long batch_size, long* info, const std::vector<sycl::event>& deps) {
  return getri_oop_strided<T>(plan, queue, n, operand(a, 0), lda, stride_a, operand(ipiv, 0), stride_ipiv,
                              operand(ainv, 0), ldainv, stride_ainv, batch_size, operand(info, 0), deps);
}

// The n x n factors at f[fo..] (leading dimension ld) into w[wo..] (ldw); f and w are pointers or accessors.
template <typename F, typename W>
void copy_factors(const F& f, std::int64_t fo, std::int64_t ld, const W& w, std::int64_t wo, std::int64_t ldw,
                  std::int64_t n) {
  for (std::int64_t j = 0; j < n; ++j)
    for (std::int64_t i = 0; i < n; ++i) w[wo + i + j * ldw] = f[fo + i + j * ld];
}

// A singular member's work matrix := its factors, so that the copy back over the factors leaves them
// as the host LAPACK does; the device solves wrote infinities there.
template <typename T, typename SA, typename SI>
sycl::event keep_singular(sycl::queue& queue, long n, operand<SA> a, long lda, long stride_a, operand<SA> work,
                          long ld_work, long stride_work, long batch_size, operand<SI> info,
                          const std::vector<sycl::event>& deps) {
  const std::int64_t a_at = a.offset, w_at = work.offset, i_at = info.offset;
  return queue.submit([&](sycl::handler& h) {
    step::after(h, work, deps);
    auto factors = step::read_handle(h, a);
    auto out = step::write_handle(h, work);
    auto slots = step::read_handle(h, info);
    h.parallel_for(launch_1d(batch_size), [=](sycl::nd_item<1> it) {
      const std::int64_t k = it.get_global_id(0);
      if (k >= batch_size || slots[i_at + k] == 0) return;
      copy_factors(factors, a_at + k * stride_a, lda, out, w_at + k * stride_work, ld_work, n);
    });
  });
}

// In place: the inverses are built packed in work (stride n*n) and copied over the factors once both
// solves have read them. The work's leading dimension and stride are max(1, n) and max(1, n*n): the
// host LAPACK rejects 0 for either, which would report a failure for a batch of empty matrices.
template <typename T, typename SA, typename SP, typename SI>
sycl::event getri_strided(const batch_inverse_plan& plan, sycl::queue& queue, long n, operand<SA> a, long lda,
                          long stride_a, operand<SP> ipiv, long stride_ipiv, operand<SA> work, long batch_size,
                          operand<SI> info, const std::vector<sycl::event>& deps) {
  long square = 0;
  refuse_unless(!__builtin_mul_overflow(n, n, &square), queue, "getri_batch");
  const long ld_work = std::max(1L, n), stride_work = std::max(1L, square);
  sycl::event built = getri_oop_strided<T>(plan, queue, n, a, lda, stride_a, ipiv, stride_ipiv, work, ld_work,
                                           stride_work, batch_size, info, deps);
  if (!plan.host_task)
    built = keep_singular<T>(queue, n, a, lda, stride_a, work, ld_work, stride_work, batch_size, info, {built});
  return device_blas::omatcopy_batch(queue, device_blas::bit61_plan, transpose::nontrans, n, n, T(1), work, ld_work,
                                     stride_work, a, lda, stride_a, batch_size, std::vector<sycl::event>{built});
}

// The per-group arrays the grouped steps take, built once per call. The sibling library copies its
// per-group arrays when called, but nothing here relies on it: the call holds them until the last
// step that may read them has completed (keep_alive).
template <typename T>
struct group_params {
  group_params(long g, const long* n)
      : zero(g, T(0)),
        one(g, T(1)),
        int_one(g, 1),
        ld_work(n, n + g),
        notrans(g, QORV_NOTRANS),
        left(g, QORV_LEFT),
        lower(g, QORV_LOWER),
        upper(g, QORV_UPPER),
        unit(g, QORV_UNIT),
        nonunit(g, QORV_NONUNIT),
        all(g, 'A') {
    for (long& ld : ld_work) ld = std::max(1L, ld);
  }
  std::vector<T> zero, one;
  // int_one: k1 and incx of the interchanges; ld_work: max(1, n) per group, for packed work matrices.
  std::vector<long> int_one, ld_work;
  std::vector<std::int32_t> notrans, left, lower, upper, unit, nonunit;
  std::vector<char> all;
};

template <typename T>
sycl::event keep_alive(sycl::queue& queue, std::shared_ptr<group_params<T>> params, sycl::event last) {
  return queue.submit([&](sycl::handler& h) {
    h.depends_on(last);
    h.host_task([params] {});
  });
}

// The diagonal scan of every group, one kernel per group, joined.
template <typename T>
sycl::event scan_diagonals(sycl::queue& queue, const long* n, const T* const* a, const long* lda, long group_count,
                           const long* group_sizes, long* info, const std::vector<sycl::event>& deps) {
  std::vector<sycl::event> scans;
  long first = 0;
  for (long g = 0; g < group_count; ++g) {
    const long order = n[g], ld = lda[g], count = group_sizes[g], start = first;
    scans.push_back(queue.submit([&](sycl::handler& h) {
      h.depends_on(deps);
      h.parallel_for(launch_1d(count), [=](sycl::nd_item<1> it) {
        const std::int64_t k = it.get_global_id(0);
        if (k >= count) return;
        const T* f = a[start + k];
        std::int64_t zero_at = 0;
        for (std::int64_t i = 0; i < order && zero_at == 0; ++i)
          if (f[i + i * ld] == T(0)) zero_at = i + 1;
        info[start + k] = zero_at;
      });
    }));
    first += count;
  }
  return usm::coalesce(queue, scans.empty() ? deps : scans);
}

template <typename T>
sycl::event getri_oop_group(const batch_inverse_group_plan& plan, sycl::queue& queue, const long* n, const T* const* a,
                            const long* lda, const long* const* ipiv, T** ainv, const long* ldainv, long group_count,
                            const long* group_sizes, long* info, const std::vector<sycl::event>& deps) {
  switch (plan.way) {
    case road::host_task:
      // The task runs after the call has returned: it reads copies of the per-group arrays.
      return queue.submit([&](sycl::handler& h) {
        h.depends_on(deps);
        h.host_task([=, n = host::array_copy(n, group_count), lda = host::array_copy(lda, group_count),
                     ldainv = host::array_copy(ldainv, group_count),
                     sizes = host::array_copy(group_sizes, group_count)] {
          const long groups = group_count;
          std::vector<long> copy;
          std::vector<const long*> table;
          const long* const* pivots = host::pivots_naming_rows(ipiv, n.data(), groups, sizes.data(), copy, table);
          host::getri_oop_batch(n.data(), host::host_ptr(a), lda.data(), pivots,
                                host::host_ptr(static_cast<T* const*>(ainv)), ldainv.data(), &groups, sizes.data(), info,
                                0);
        });
      });
    case road::reference:
      break;
    case road::host_copy:
    case road::optimized:
      unplanned_road("getri_batch");
  }
  auto params = std::make_shared<group_params<T>>(group_count, n);
  const group_params<T>& p = *params;
  const sycl::event e0 = scan_diagonals<T>(queue, n, a, lda, group_count, group_sizes, info, deps);
  const sycl::event e1 = lu::laset_batch_sycl_impl<T>(plan.laset, queue, p.all.data(), n, n, p.zero.data(),
                                                      p.one.data(), ainv, ldainv, group_count, group_sizes, info, {e0});
  // As in the strided form, a pivot naming none of a matrix's n rows is skipped.
  const sycl::event e2 = ref::laswp_batch_sycl<T>(queue, n, ainv, ldainv, n, p.int_one.data(), n, ipiv,
                                                  p.int_one.data(), group_count, group_sizes, {e1});
  const sycl::event e3 = device_blas::trsm_batch_group(queue, device_blas::bit61_plan, p.left.data(), p.lower.data(),
                                                       p.notrans.data(), p.unit.data(), n, n, p.one.data(), a, lda,
                                                       ainv, ldainv, group_count, group_sizes, {e2});
  const sycl::event e4 = device_blas::trsm_batch_group(queue, device_blas::bit61_plan, p.left.data(), p.upper.data(),
                                                       p.notrans.data(), p.nonunit.data(), n, n, p.one.data(), a, lda,
                                                       ainv, ldainv, group_count, group_sizes, {e3});
  return keep_alive(queue, std::move(params), e4);
}

// In place, grouped: the caller's work matrices (leading dimension max(1, n)) take the inverses,
// which are then copied over the factors.
template <typename T>
sycl::event getri_group(const batch_inverse_group_plan& plan, sycl::queue& queue, const long* n, T** a, const long* lda,
                        const long* const* ipiv, T** work, long group_count, const long* group_sizes, long* info,
                        const std::vector<sycl::event>& deps) {
  auto params = std::make_shared<group_params<T>>(group_count, n);
  // params (the copy's options and leading dimensions) stay alive until the copy has run.
  sycl::event built = getri_oop_group<T>(plan, queue, n, a, lda, ipiv, work, params->ld_work.data(), group_count,
                                         group_sizes, info, deps);
  if (!plan.host_task) {
    // As in the strided form, a singular member's work matrix takes its factors back.
    std::vector<sycl::event> kept;
    for (long g = 0, first = 0; g < group_count; first += group_sizes[g], ++g) {
      if (group_sizes[g] <= 0 || n[g] == 0) continue;
      const long order = n[g], ld = lda[g], ldw = params->ld_work[g], count = group_sizes[g], start = first;
      kept.push_back(queue.submit([&](sycl::handler& h) {
        h.depends_on(built);
        h.parallel_for(launch_1d(count), [=](sycl::nd_item<1> it) {
          const std::int64_t k = it.get_global_id(0);
          if (k >= count || info[start + k] == 0) return;
          copy_factors(a[start + k], 0, ld, work[start + k], 0, ldw, order);
        });
      }));
    }
    if (!kept.empty()) built = usm::coalesce(queue, kept);
  }
  const sycl::event copied =
      device_blas::omatcopy_batch_group(queue, params->notrans.data(), n, n, params->one.data(), work,
                                        params->ld_work.data(), a, lda, group_count, group_sizes, {built});
  return keep_alive(queue, std::move(params), copied);
}

}  // namespace tavrin::qorv::lapack::internal::batch_inverse
