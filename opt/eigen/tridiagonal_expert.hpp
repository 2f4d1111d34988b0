// The expert tridiagonal solver of code 6: selected eigenvalues of a real symmetric tridiagonal matrix in
// device memory by bisection (bisection.hpp), their eigenvectors by inverse iteration
// (inverse_iteration.hpp), the block-by-block result put in ascending order (a host merge of the values,
// or a host selection sort whose swaps a device kernel applies to the vectors) and an index range
// trimmed to its iu - il + 1 pairs; the vectors that did not converge are reported as LAPACK's expert
// drivers report them, in info and ifail.
//
// Host workspace (doubles; the integer areas hold 64-bit integers), with W = bisection_points(n) and
// A = max(W, 3n), so that inverse iteration's host doubles (3 x the largest block's order, at most 3n)
// never reach the block ends and counts behind them:
//   [0, n) d, [n, 2n) e (host copies); [2n, 3n + 4) bisection's doubles, then the host copy of w;
//   [3n, 3n + A) inverse iteration's doubles; [3n + A, 4n + A) block ends; [4n + A, 5n + A) counts per
//   block; from 5n + A the integers of bisection (4), of inverse iteration (4n), then in those 4n the
//   swap list at 0, the verdict per vector at n and the list of the vectors that failed at 2n.
// Device scratch: bisection's 3n + W doubles and 3n + W integers behind them; after bisection all of it
// belongs to inverse iteration; last, the residual test's verdicts, then the swap list, at its start.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include <sycl/sycl.hpp>

#include "bisection.hpp"
#include "inverse_iteration.hpp"

namespace tavrin::qorv::lapack::internal::usm::opt::stage {

// The host doubles in front of the block ends: 3n + max(W, 3n).
inline long stevx_host_front(long n) { return 3 * n + std::max(bisection_points(n), 3 * n); }

// Which = 0: the device scratch; 1: the host workspace term (the drivers hand over more, see above).
template <int Which>
long stevx_query(char jobz, char range, long n, long il, long iu) {
  const bool vectors = is_v(jobz);
  if (Which == 0) {
    const long g = (range & 0xDF) == 'I' ? std::min(n, 5 * (iu - il + 1)) : n;
    return std::max(vectors ? n * g : 0, 2 * (3 * n + bisection_points(n)));
  }
  return std::max(vectors ? 12 * n : 0, 5 * n + 8);
}

// The host doubles the layout above reaches: its front, block ends and counts, then the integer work.
inline long stevx_host_layout(long n) { return stevx_host_front(n) + 2 * n + std::max(4 * n, 4L); }

// Selected eigenvalues of the tridiagonal (device d, e: n elements each) into w (ascending, m of them,
// m on the device), with jobz V their eigenvectors into the first m columns of z; with jobz V, info
// (device) is the number of vectors that did not converge and ifail[0, m) lists their 1-based columns
// first, zeros behind. Blocks for the host copies, the counts it needs and the residual test of the
// vectors; m, w, z, ifail and info are final when the event completes.
inline sycl::event stevx(const data_centre_plan& device, sycl::queue& queue, char jobz, char range, long n,
                         const double* d, const double* e, double vl, double vu, long il, long iu, double abstol,
                         long* m, double* w, double* z, long ldz, double* work, long lwork, long* ifail, long* info,
                         double* host_ws, const std::vector<sycl::event>& deps) {
  sycl::event ev = usm::set(queue, 0L, info, deps);
  if (n == 0) return usm::set(queue, 0L, m, {ev});
  const long W = bisection_points(n), front = stevx_host_front(n);
  double* hd = host_ws;
  double* he = host_ws + n;
  double* hw = host_ws + 2 * n;
  long* isplit = reinterpret_cast<long*>(host_ws + front);
  long* blkcnt = isplit + n;
  long* hint = blkcnt + n;
  ev = usm::copy(queue, d, hd, n, {ev});
  ev = usm::copy(queue, e, he, n, {ev});
  ev.wait_and_throw();
  // Bisection runs a fixed number of passes and has no convergence test: over a NaN its counts mean nothing
  // and its values still look final. The host drivers report such values as not converged (info 1), as this
  // call does unless the residual test below has reported vectors.
  const bool unordered = std::any_of(hd, hd + n, [](double x) { return std::isnan(x); }) ||
                         std::any_of(he, he + n - 1, [](double x) { return std::isnan(x); });
  long nwl = 0, nwu = 0, nsplit = 0;
  ev = stebz(device, queue, range, n, d, hd, he, vl, vu, il, iu, abstol, &nwl, &nwu, w, &nsplit, isplit, blkcnt, work,
             reinterpret_cast<long*>(work + 3 * n + W), host_ws + 2 * n, hint, {ev});
  const long m0 = nwu - nwl;
  const bool vectors = is_v(jobz);
  // Inverse iteration's verdict per column, and the count of columns that did not converge.
  long* fail = hint + n;
  long failed = 0;
  if (nsplit > 1 || vectors) {
    ev = usm::copy(queue, static_cast<const double*>(w), hw, m0, {ev});
    ev.wait_and_throw();
  }
  if (vectors) {
    ev = usm::set_range<long, long>(queue, m0, 0, 0, ifail, {ev});
    ev = stein(device, queue, n, d, hd, e, he, m0, nsplit, isplit, blkcnt, w, hw, z, ldz, work, lwork, host_ws + 3 * n,
               hint, {ev});
    failed = finish_vectors(queue, n, d, hd, e, he, m0, nsplit, isplit, blkcnt, w, hw, abstol, z, ldz,
                            reinterpret_cast<long*>(work), fail, ev);
    if (nsplit > 1) {
      // Selection sort on the host; the device applies its swaps to the rows of z in the same order.
      long* P = hint;
      for (long k = 0; k + 1 < m0; ++k) {
        long at = k;
        for (long j = k + 1; j < m0; ++j)
          if (hw[j] < hw[at]) at = j;
        P[k] = at;
        if (at > k) std::swap(hw[at], hw[k]), std::swap(fail[at], fail[k]);
      }
      ev = usm::copy(queue, static_cast<const double*>(hw), w, m0, {ev});
      long* swaps = reinterpret_cast<long*>(work);
      ev = usm::copy(queue, static_cast<const long*>(P), swaps, m0 - 1, {ev});
      ev = queue.submit([&](sycl::handler& h) {
        h.depends_on(ev);
        h.parallel_for(launch_1d(n), [=](sycl::nd_item<1> it) {
          const long i = static_cast<long>(it.get_global_id(0));
          if (i >= n) return;
          for (int k = 0; k < m0 - 1; ++k) std::swap(z[i + swaps[k] * ldz], z[i + k * ldz]);
        });
      });
    }
  } else if (nsplit > 1) {
    // Merge the ascending runs of the blocks, one after the other, into the front of the host copy.
    double* out = hd;
    for (long b = 1, L = blkcnt[0]; b < nsplit; ++b) {
      if (blkcnt[b] <= 0) continue;
      const long R = L + blkcnt[b];
      long i = 0, j = L;
      for (long o = 0; o < R; ++o) out[o] = j >= R || (i < L && !(hw[j] < hw[i])) ? hw[i++] : hw[j++];
      std::copy(out, out + R, hw);
      L = R;
    }
    ev = usm::copy(queue, static_cast<const double*>(hw), w, m0, {ev});
  }
  long found = m0, first = 0;
  if ((range & 0xDF) == 'I' && (nwl < il - 1 || nwu > iu)) {
    // Trim to the indices il .. iu: shift the kept pairs to the front, clear the surplus.
    const long k = iu - il + 1, s = il - 1 - nwl, t = m0;
    first = std::max(s, 0L);
    if (s > 0) {
      ev = queue.submit([&](sycl::handler& h) {
        h.depends_on(ev);
        h.single_task([=] {
          for (int j = 0; j < k; ++j) w[j] = w[s + j];
        });
      });
      if (vectors)
        ev = queue.submit([&](sycl::handler& h) {
          h.depends_on(ev);
          h.parallel_for(launch_1d(n), [=](sycl::nd_item<1> it) {
            const long i = static_cast<long>(it.get_global_id(0));
            if (i < n)
              for (int j = 0; j < k; ++j) z[i + j * ldz] = z[i + (s + j) * ldz];
          });
        });
    }
    if (t > k) {
      ev = queue.submit([&](sycl::handler& h) {
        h.depends_on(ev);
        h.single_task([=] {
          for (long j = k; j < t; ++j) w[j] = 0.0;
        });
      });
      if (vectors)
        ev = queue.submit([&](sycl::handler& h) {
          h.depends_on(ev);
          h.parallel_for(launch_1d(n), [=](sycl::nd_item<1> it) {
            const long i = static_cast<long>(it.get_global_id(0));
            if (i < n)
              for (long j = k; j < t; ++j) z[i + j * ldz] = 0.0;
          });
        });
    }
    found = k;
  }
  long reported = 0;
  if (failed > 0) {
    // As the host core's inverse iteration reports them: how many, and their 1-based columns of z.
    long* list = hint + 2 * n;
    long c = 0;
    for (long j = first; j < first + found; ++j)
      if (fail[j] != 0) list[c++] = j - first + 1;
    if (c > 0) {
      ev = usm::copy(queue, static_cast<const long*>(list), ifail, c, {ev});
      ev = usm::set(queue, c, info, {ev});
      reported = c;
    }
  }
  if (unordered && reported == 0) ev = usm::set(queue, 1L, info, {ev});
  return usm::set(queue, found, m, {ev});
}

}  // namespace tavrin::qorv::lapack::internal::usm::opt::stage
