// The OpenMP C entries of the batched inverses and solves from LU factors: the out-of-place inverse
// (strided and grouped) and the strided solves with and without pivots. One template per routine
// checks the arguments in LAPACK's order (a code reaches every matrix's info entry), zeroes info
// and runs the internal batched routine on the road of coded_road. ILP64 hands the caller's arrays
// on; LP64 keeps 64-bit pivots and info in one device block per call, converted on the device, and
// writes 1002 (1000 for the grouped host copies) into every info entry when it cannot have them.
// Each per-entry source in instances/ defines its exported entry as one call of its template, with
// the routine's name for the verbose line as a literal, so that nothing before the road allocates.
#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <qorv/getri_batch.hpp>
#include <qorv/getrs_batch.hpp>
#include <qorv/plans/batch_inverse.hpp>
#include <string>
#include <vector>

#include "coded_road.hpp"
#include "entries.hpp"

namespace tavrin::qorv::lapack::internal {
namespace omp_batch {

using omp::codes;

// Reads the scalar arguments once, noting the position of the first that is missing.
struct reader {
  int missing = 0;
  template <typename V>
  V operator()(const V* p, int position) {
    if (p != nullptr) return *p;
    if (missing == 0) missing = position;
    return V();
  }
  void check(const char* name) const {
    if (missing != 0) omp_check::fail(name, missing);
  }
};

// The LP64 bodies' answer to memory they cannot have: `code` in every info entry, and no line.
template <typename I>
sycl::event refuse(sycl::queue& queue, codes<I>& c, int code) {
  c.quiet = true;
  c.last_write = omp::fill<I>(queue, c.info, c.count, static_cast<I>(code), {});
  return c.last_write;
}

// The first exactly zero diagonal element of matrix k's U factor, 1-based, or 0: what the host
// LAPACK reports for a factor it cannot invert, which the device inverse does not look at.
template <typename T, typename V>
V zero_pivot(const T* a, std::int64_t n, std::int64_t lda) {
  for (std::int64_t j = 0; j < n; ++j)
    if (a[j + j * lda] == T(0)) return static_cast<V>(j + 1);
  return 0;
}
template <typename T, typename V>
sycl::event zero_pivots(sycl::queue& queue, std::int64_t n, const T* a, std::int64_t lda, std::int64_t stride_a,
                        std::int64_t count, V* info, const std::vector<sycl::event>& deps) {
  return omp::in_pieces(queue, count, deps, [&](std::int64_t first, std::int64_t size) {
    const T* base = a + first * stride_a;
    V* out = info + first;
    return queue.submit([&](sycl::handler& h) {
      h.depends_on(deps);
      h.parallel_for(sycl::range<1>(static_cast<std::size_t>(size)), [=](sycl::id<1> k) {
        out[k] = zero_pivot<T, V>(base + static_cast<std::int64_t>(k[0]) * stride_a, n, lda);
      });
    });
  });
}
template <typename T, typename V>
sycl::event zero_pivots(sycl::queue& queue, const long* n, const T* const* a, const long* lda, long groups,
                        const long* sizes, V* info, const std::vector<sycl::event>& deps) {
  sycl::event e = usm::coalesce(queue, deps);
  std::int64_t first = 0;
  for (long g = 0; g < groups; first += sizes[g], ++g) {
    if (sizes[g] <= 0 || n[g] == 0) continue;
    const T* const* mats = a + first;
    V* out = info + first;
    const std::int64_t order = n[g], ld = lda[g];
    e = queue.submit([&](sycl::handler& h) {
      h.depends_on(e);
      h.parallel_for(sycl::range<1>(static_cast<std::size_t>(sizes[g])),
                     [=](sycl::id<1> k) { out[k] = zero_pivot<T, V>(mats[k], order, ld); });
    });
  }
  return e;
}

// dst[j*n + i] = src[j*stride + i] widened, for the n pivots of each of the count matrices: packed,
// so that the copy holds what the matrices' pivots hold, whatever lies between them.
inline sycl::event widen_pivots(sycl::queue& queue, const int* src, std::int64_t stride, long* dst, std::int64_t n,
                                std::int64_t count, const std::vector<sycl::event>& deps) {
  return omp::in_pieces(queue, n * count, deps, [&](std::int64_t first, std::int64_t length) {
    return queue.submit([&](sycl::handler& h) {
      h.depends_on(deps);
      h.parallel_for(sycl::range<1>(static_cast<std::size_t>(length)), [=](sycl::id<1> i) {
        const std::int64_t e = first + static_cast<std::int64_t>(i[0]);
        dst[e] = static_cast<long>(src[e / n * stride + e % n]);
      });
    });
  });
}

// The body of a strided batch. compute(ipiv, stride_ipiv, info, deps) runs the routine on 64-bit
// pivots and info: ILP64 the caller's own at its stride, LP64 copies in one device block (each
// matrix's n pivots packed, widened; one info slot per matrix, zeroed, narrowed back after compute).
// ipiv is null for a routine without pivots.
template <typename I, typename Compute>
sycl::event strided_body(sycl::queue& queue, codes<I>& c, const char* name, const I* ipiv, std::int64_t n,
                         std::int64_t stride_ipiv, std::int64_t batch, Compute&& compute) {
  if constexpr (!omp::lp64<I>) {
    c.last_write = omp::fill<long>(queue, c.info, batch, 0, {});
    c.last_write = compute(ipiv, stride_ipiv, c.info, std::vector<sycl::event>{c.last_write});
    return c.last_write;
  } else {
    if (batch == 0) {
      c.quiet = true;
      return usm::coalesce(queue, {});
    }
    omp::temporaries tmp(queue, name);
    const std::int64_t packed = ipiv != nullptr ? std::max<std::int64_t>(n, 1) : 0;
    long* block = nullptr;
    try {
      block = tmp.device<long>(utility::checked_sum(utility::checked_product(packed, batch), batch));
    } catch (const device_bad_alloc&) {
      return refuse(queue, c, omp::LP64_ERROR_DEVICE_ALLOCATION);
    }
    long* status = block + packed * batch;
    std::vector<sycl::event> ready{omp::fill<long>(queue, status, batch, 0, {})};
    if (ipiv != nullptr) ready.push_back(widen_pivots(queue, ipiv, stride_ipiv, block, n, batch, {}));
    const sycl::event e = compute(block, packed, status, ready);
    c.last_write = omp::convert<long, int>(queue, status, c.info, batch, {e});
    return tmp.finish(c.last_write);
  }
}

template <typename T, typename I>
void getri_oop_batch_strided(const char* name, const I* n_, const T* a, const I* lda_, const I* stride_a_,
                             const I* ipiv, const I* stride_ipiv_, T* ainv, const I* ldainv_, const I* stride_ainv_,
                             const I* batch_size_, I* info, void* interop) {
  reader r;
  const I n = r(n_, 1), lda = r(lda_, 3), sa = r(stride_a_, 4), sp = r(stride_ipiv_, 6), ldi = r(ldainv_, 8);
  const I si = r(stride_ainv_, 9), batch = r(batch_size_, 10);
  codes<I> c{info, batch_size_ != nullptr ? std::int64_t(batch) : -1};
  omp::coded_road(
      interop, c,
      [&](sycl::queue& queue) {
        using namespace omp_check;
        r.check(name);
        require(n >= 0, name, 1);
        require(lda >= std::max<I>(1, n), name, 3);
        require(sa >= std::max<std::int64_t>(1, utility::checked_product(lda, n)), name, 4);
        require(sp >= n, name, 6);
        require(ldi >= std::max<I>(1, n), name, 8);
        require(si >= std::max<std::int64_t>(1, utility::checked_product(ldi, n)), name, 9);
        require(batch >= 0 && utility::addressable<I>(batch), name, 10);
        omp_check::batch<T>(name, utility::footprint(n, n, lda), sa, batch, 4);
        omp_check::batch<I>(name, n, sp, batch, 6);
        omp_check::batch<T>(name, utility::footprint(n, n, ldi), si, batch, 9);
        const bool work = n > 0 && batch > 0;
        require(a != nullptr || !work, name, 2);
        require(ipiv != nullptr || !work, name, 5);
        require(ainv != nullptr || !work, name, 7);
        require(info != nullptr || batch == 0, name, 11);
        return strided_body(queue, c, name, ipiv, n, sp, batch,
                            [&](const long* piv, long piv_stride, long* status, const std::vector<sycl::event>& deps) {
                              if (!work) return usm::coalesce(queue, deps);
                              // The inverse and the statuses' zeroing after it follow one plan.
                              const batch_inverse_plan plan(queue);
                              sycl::event e = batch_inverse::getri_oop_strided_usm<T>(
                                  plan, queue, n, a, lda, sa, piv, piv_stride, ainv, ldi, si, batch, status, deps);
                              if (plan.host_task) return e;
                              return zero_pivots(queue, n, a, lda, sa, batch, status, {e});
                            });
      },
      [&] {
        return std::vector<std::string>{omp::line(name)("n", n)("lda", lda)("stride_a", sa)("stride_ipiv", sp)(
            "ldainv", ldi)("stride_ainv", si)("batch_size", batch)};
      });
}

// The strided solves, from pivoted factors (getrs) or unpivoted ones (getrsnp, no ipiv and
// stride_ipiv: the positions after a are two less).
template <bool Pivoted, typename T, typename I>
void strided_solve(const char* name, const char* trans_, const I* n_, const I* nrhs_, const T* a, const I* lda_,
                   const I* stride_a_, const I* ipiv, const I* stride_ipiv_, T* b, const I* ldb_, const I* stride_b_,
                   const I* batch_size_, I* info, void* interop) {
  constexpr int s = Pivoted ? 2 : 0;
  reader r;
  const char trans = r(trans_, 1);
  const I n = r(n_, 2), nrhs = r(nrhs_, 3), lda = r(lda_, 5), sa = r(stride_a_, 6);
  const I sp = Pivoted ? r(stride_ipiv_, 8) : I(0);
  const I ldb = r(ldb_, 8 + s), sb = r(stride_b_, 9 + s), batch = r(batch_size_, 10 + s);
  codes<I> c{info, batch_size_ != nullptr ? std::int64_t(batch) : -1};
  omp::coded_road(
      interop, c,
      [&](sycl::queue& queue) {
        using namespace omp_check;
        r.check(name);
        require(transpose_letter(trans), name, 1);
        require(n >= 0, name, 2);
        require(nrhs >= 0, name, 3);
        require(lda >= std::max<I>(1, n), name, 5);
        require(sa >= std::max<std::int64_t>(1, utility::checked_product(n, lda)), name, 6);
        if (Pivoted) require(sp >= n, name, 8);
        require(ldb >= std::max<I>(1, n), name, 8 + s);
        require(sb >= std::max<std::int64_t>(1, utility::checked_product(nrhs, ldb)), name, 9 + s);
        require(batch >= 0 && utility::addressable<I>(batch), name, 10 + s);
        omp_check::batch<T>(name, utility::footprint(n, n, lda), sa, batch, 6);
        if (Pivoted) omp_check::batch<I>(name, n, sp, batch, 8);
        omp_check::batch<T>(name, utility::footprint(n, nrhs, ldb), sb, batch, 9 + s);
        const bool work = n > 0 && nrhs > 0 && batch > 0;
        require(a != nullptr || !work, name, 4);
        if (Pivoted) require(ipiv != nullptr || !work, name, 7);
        require(b != nullptr || !work, name, 7 + s);
        require(info != nullptr || batch == 0, name, 11 + s);
        return strided_body(queue, c, name, Pivoted ? ipiv : nullptr, n, sp, batch,
                            [&](const long* piv, long piv_stride, long* status, const std::vector<sycl::event>& deps) {
                              if (!work) return usm::coalesce(queue, deps);
                              if constexpr (Pivoted)
                                return getrs_batch_sycl(queue, trans, n, nrhs, a, lda, sa, piv, piv_stride, b, ldb, sb,
                                                        batch, status, deps, 0, 0, 0, 0);
                              else
                                return getrsnp_batch_sycl(queue, trans, n, nrhs, a, lda, sa, b, ldb, sb, batch, status,
                                                          deps, 0, 0, 0);
                            });
      },
      [&] {
        omp::line text(name);
        text("trans", trans)("n", n)("nrhs", nrhs)("lda", lda)("stride_a", sa);
        if (Pivoted) text("stride_ipiv", sp);
        return std::vector<std::string>{text("ldb", ldb)("stride_b", sb)("batch_size", batch)};
      });
}

// The grouped batch's matrix count: the sum of every group's size, in 64 bits (negative sizes
// included, so that a refused batch still finds its entries; a sum past 64 bits saturates); -1
// (info[0] alone) when the arrays are missing or the count is negative.
template <typename I>
std::int64_t group_total(const I* group_count, const I* group_sizes) {
  if (group_count == nullptr || *group_count < 0) return -1;
  if (*group_count == 0) return 0;
  if (group_sizes == nullptr) return -1;
  std::int64_t total = 0;
  for (I g = 0; g < *group_count; ++g) total = utility::checked_sum(total, group_sizes[g]);
  return total;
}

template <typename T, typename I>
void getri_oop_batch_group(const char* name, const I* n, const T** a, const I* lda, const I** ipiv, T** ainv,
                           const I* ldainv, const I* group_count_, const I* group_sizes, I* info, void* interop) {
  reader r;
  const I groups = r(group_count_, 7);
  codes<I> c{info, group_total(group_count_, group_sizes)};
  omp::coded_road(
      interop, c,
      [&](sycl::queue& queue) {
        using namespace omp_check;
        r.check(name);
        require(groups >= 0, name, 7);
        if (groups > 0) {
          require(n != nullptr, name, 1);
          require(lda != nullptr, name, 3);
          require(ldainv != nullptr, name, 6);
          require(group_sizes != nullptr, name, 8);
        }
        std::int64_t total = 0;
        for (I g = 0; g < groups; ++g) {
          require(n[g] >= 0, name, 1);
          require(lda[g] >= std::max<I>(1, n[g]) && utility::addressable<T>(utility::footprint(n[g], n[g], lda[g])),
                  name, 3);
          require(
              ldainv[g] >= std::max<I>(1, n[g]) && utility::addressable<T>(utility::footprint(n[g], n[g], ldainv[g])),
              name, 6);
          require(group_sizes[g] >= 0, name, 8);
          total = utility::checked_sum(total, group_sizes[g]);
        }
        require(utility::addressable<T*>(utility::checked_sum(total, total)), name, 8);
        require(a != nullptr || total == 0, name, 2);
        require(ipiv != nullptr || total == 0, name, 4);
        require(ainv != nullptr || total == 0, name, 5);
        require(info != nullptr || total == 0, name, 9);
        const auto touched = [&](I g) { return n[g] > 0; };
        group_entries(queue, name, a, 2, groups, group_sizes, total, touched);
        group_entries(queue, name, ipiv, 4, groups, group_sizes, total, touched);
        group_entries(queue, name, ainv, 5, groups, group_sizes, total, touched);
        // The inverse and the statuses' zeroing after it follow one plan, made from the orders as the
        // inverse reads them.
        if constexpr (!omp::lp64<I>) {
          c.last_write = omp::fill<long>(queue, info, total, 0, {});
          if (total == 0) return c.last_write;
          const batch_inverse_group_plan plan(queue, n, groups);
          sycl::event e = batch_inverse::getri_oop_group<T>(plan, queue, n, a, lda, ipiv, ainv, ldainv, groups,
                                                            group_sizes, info, {c.last_write});
          if (!plan.host_task) e = zero_pivots(queue, n, a, lda, groups, group_sizes, info, {e});
          return c.last_write = e;
        } else {
          if (total == 0) {
            c.quiet = true;
            return usm::coalesce(queue, {});
          }
          std::int64_t pivots = 0;
          for (I g = 0; g < groups; ++g) pivots += std::int64_t(group_sizes[g]) * n[g];
          // The pointer table (one address per matrix), the pivots, then one info slot per matrix.
          omp::temporaries tmp(queue, name);
          long* block = nullptr;
          try {
            block = tmp.device<long>(2 * total + pivots);
          } catch (const device_bad_alloc&) {
            return refuse(queue, c, omp::LP64_ERROR_DEVICE_ALLOCATION);
          }
          omp::wide_arrays<4> wide;
          if (!wide.take({n, lda, ldainv, group_sizes}, groups))
            return refuse(queue, c, omp::LP64_ERROR_HOST_ALLOCATION);
          const long *wn = wide.at[0], *wlda = wide.at[1], *wldainv = wide.at[2], *wsizes = wide.at[3];
          const batch_inverse_group_plan plan(queue, wn, long(groups));
          long* status = block + total + pivots;
          long** table = reinterpret_cast<long**>(block);
          sycl::event offsets;
          try {
            offsets = omp::pivot_table(queue, tmp, block, long(groups), wsizes, wn, wn, {});
          } catch (const host_bad_alloc&) {
            return refuse(queue, c, omp::LP64_ERROR_HOST_ALLOCATION);
          }
          const sycl::event packed = usm::convert_pivot_batch(queue, ipiv, table, long(groups), wsizes, wn, wn,
                                                              {offsets}, [](int v) { return long(v); });
          const sycl::event zero = omp::fill<long>(queue, status, total, 0, {});
          sycl::event e = batch_inverse::getri_oop_group<T>(plan, queue, wn, a, wlda, table, ainv, wldainv,
                                                            long(groups), wsizes, status, {packed, zero});
          if (!plan.host_task) e = zero_pivots(queue, wn, a, wlda, long(groups), wsizes, status, {e});
          c.last_write = omp::convert<long, int>(queue, status, info, total, {e});
          return tmp.finish(c.last_write);
        }
      },
      [&] {
        return std::vector<std::string>{omp::line(name)("n", static_cast<const void*>(n))(
            "lda", static_cast<const void*>(lda))("ldainv", static_cast<const void*>(ldainv))("group_count", groups)(
            "group_size", static_cast<const void*>(group_sizes))};
      });
}

}  // namespace omp_batch
}  // namespace tavrin::qorv::lapack::internal
