// Bisection of the code-6 expert solver: selected eigenvalues of a real symmetric tridiagonal matrix,
// found on the device by multisection with the generated Sturm-count kernels. The host does the O(n)
// scalar work (splitting, Gershgorin bounds, bit counts) on host copies of d and e, and waits only for
// counts: once after an index search, once per block when per-block counts are needed.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include <sycl/sycl.hpp>

#include <qorv/opt/eigen_kernels.hpp>
#include "stages.hpp"

namespace tavrin::qorv::lapack::internal::usm::opt::stage {

// The points of the first multisection grid: n rounded up to a multiple of 8, at least 32768. It also
// places the integer areas of the expert solver's workspaces.
inline long bisection_points(long n) { return std::max(padded(n, 8), 32768L); }

// A logarithm truncated toward zero; 0 where it is no finite number (of NaN, infinite or zero: bounds taken over
// a NaN), whose conversion would give a pass count without end.
inline long truncated_log(double l) {
  return std::fabs(l) <= std::numeric_limits<double>::max() ? static_cast<long>(l) : 0;
}

// floor(log2 v) as the double log2 truncated toward zero.
inline long floor_log2(double v) { return truncated_log(std::log2(v)); }

// floor_log2(width / tol) from the two logarithms: over an absolute tolerance near the underflow threshold
// (pivmin, or LAPACK's advised 2 safmin) the quotient of a width above 4 passes the largest double, which
// would leave no bits to bisect.
inline long floor_log2_ratio(double width, double tol) { return truncated_log(std::log2(width) - std::log2(tol)); }

// One command group running a generated kernel with its arguments by position.
template <int D, typename... A>
sycl::event launch_generated(sycl::queue& queue, sycl::kernel* kernel, sycl::nd_range<D> range,
                             const std::vector<sycl::event>& deps, A... args) {
  return queue.submit([&](sycl::handler& h) {
    h.depends_on(deps);
    h.set_args(args...);
    h.parallel_for(range, *kernel);
  });
}

inline sycl::nd_range<1> one_per_group(long items) {
  return sycl::nd_range<1>(sycl::range<1>(static_cast<std::size_t>(std::max(items, 0L))), sycl::range<1>(1));
}

inline double lamch(char what) { return host::guarded<&::qorv_lapack_dlamch>::call(&what); }

// The bracket slots of a multisection and how a found bracket is stored into them. Mode 0 (index
// search): slot 0 takes the bracket of count tlo, slot 1 that of thi. Mode 1 (eigenvalue search): slot
// j takes the bracket of the eigenvalue of index tlo + j + 1; slots outside the K kept are never
// written, whatever the counts say. glo and ghi are the ends the next pass lays its points between: the
// slot's own while it is open, its midpoint twice once it is as narrow as asked (atol) or as double
// precision resolves (rtol max(|lo|, |hi|), the host bisection's relative tolerance), so that a closed
// slot takes no further points. They may be alo and ahi themselves: a closed slot is then its midpoint.
struct bracket_slots {
  double* alo;
  double* ahi;
  long* clo;
  long* chi;
  double* glo;
  double* ghi;
  int mode;
  long tlo, thi, K;
  double atol, rtol;

  bool closed(long k) const { return glo[k] == ghi[k]; }
  void put(long k, double lo, double hi, long cl, long cu) const {
    alo[k] = lo, ahi[k] = hi, clo[k] = cl, chi[k] = cu;
    const bool narrow = hi - lo < std::max(atol, rtol * std::max(std::fabs(lo), std::fabs(hi)));
    glo[k] = narrow ? (lo + hi) * 0.5 : lo;
    ghi[k] = narrow ? glo[k] : hi;
  }
  // The count that slot k is the bracket of.
  long target(long k) const { return mode == 0 ? (k == 0 ? tlo : thi) : tlo + k; }
  void store(double lo, double hi, long cl, long cu) const {
    if (mode == 0) {
      if (cl <= tlo && tlo < cu) put(0, lo, hi, cl, cu);
      if (cl <= thi && thi < cu) put(1, lo, hi, cl, cu);
      return;
    }
    if (tlo <= cl && cl < cu)
      for (long j = cl - tlo, end = std::min(cu - tlo, K); j < end; ++j) put(j, lo, hi, cl, cu);
  }
};

// Narrows brackets around eigenvalues of the tridiagonal (d, e2) of order n by multisection: a first grid
// of P points over (gl, gu] (counts nlo and nhi taken at its ends), then passes of S points inside each
// of the K brackets, as many as nbits asks; a bracket narrowed by nbits bits, or to two ulps of its
// ends, is closed and takes no further points. xs holds P points, cs the positions (cs[0, K)) and the
// counts (cs[n, n + P)); glo and ghi the grid ends of the slots (see bracket_slots). The host never
// waits; the event completes when the slots are final.
inline sycl::event bisect(const data_centre_plan& device, sycl::queue& queue, int mode, long nbits, long n,
                          const double* d, const double* e2, double pivmin, double gl, double gu, long nlo,
                          long nhi, long tlo, long thi, double* alo, double* ahi, long* clo, long* chi, double* glo,
                          double* ghi, double* xs, long* cs, const std::vector<sycl::event>& deps) {
  sycl::kernel* sturm0 = get_stevx<double>(device, queue, "sturm0", stevx_records::sturm0);
  sycl::kernel* sturm1 = get_stevx<double>(device, queue, "sturm1", stevx_records::sturm1);
  const long P = bisection_points(n), K = mode != 0 ? nhi - nlo : 2, S = P / K;
  const long R = std::max(nbits - floor_log2(static_cast<double>(P)), 0L);
  const long step = floor_log2(static_cast<double>(S + 1));
  const long passes = (R + step - 1) / step;
  long* pos = cs;
  long* cnt = cs + n;
  // Closed at the width the passes guarantee, (gu - gl) 2^-nbits (by halvings), or at two ulps of the ends,
  // which no pass narrows further.
  double asked = gu - gl;
  for (long b = 0; b < nbits; ++b) asked *= 0.5;
  const bracket_slots slots{alo, ahi, clo, chi, glo, ghi, mode, tlo, thi, K, asked, 2 * lamch('P')};
  const double h = (gu - gl) / static_cast<double>(P + 1);
  sycl::event ev = launch_generated(queue, sturm0, one_per_group(P / 8), deps, n, P / 8, d, e2, gl, h, pivmin, xs, cnt);
  ev = queue.submit([&](sycl::handler& hd) {
    hd.depends_on(ev);
    hd.parallel_for(launch_1d(P + 1), [=](sycl::nd_item<1> it) {
      const long i = static_cast<long>(it.get_global_id(0));
      if (i > P) return;
      slots.store(i == 0 ? gl : xs[i - 1], i == P ? gu : xs[i], i == 0 ? nlo : cnt[i - 1], i == P ? nhi : cnt[i]);
    });
  });
  const int lg = static_cast<int>(floor_log2(static_cast<double>(S)));
  const std::uint64_t rnpt = ((std::uint64_t{1} << (32 + lg)) + static_cast<std::uint64_t>(S) - 1) /
                             static_cast<std::uint64_t>(S);
  const double rnpt1 = 1.0 / static_cast<double>(S + 1);
  for (long pass = 0; pass < passes; ++pass) {
    // The generated kernel counts nothing for a work-item whose points all lie in closed slots.
    ev = launch_generated(queue, sturm1, one_per_group((K * S + 7) / 8), {ev}, n, K * S, K, S,
                          static_cast<long>(rnpt), rnpt1, d, e2, pivmin, static_cast<const double*>(glo),
                          static_cast<const double*>(ghi), xs, cnt);
    // The sub-interval of each open slot that holds its target count. Each slot reads its own points and
    // writes only its own position and bracket, so that slots sharing a bracket never race.
    ev = queue.submit([&](sycl::handler& hd) {
      hd.depends_on(ev);
      hd.parallel_for(launch_2d(K, S + 1), [=](sycl::nd_item<2> it) {
        const long k = static_cast<long>(it.get_global_id(0)), i = static_cast<long>(it.get_global_id(1));
        if (i > S || slots.closed(k)) return;
        const long base = k * S, t = slots.target(k);
        const long cl = i == 0 ? slots.clo[k] : cnt[base + i - 1], cu = i == S ? slots.chi[k] : cnt[base + i];
        if (cl <= t && t < cu) pos[k] = i;
      });
    });
    ev = queue.submit([&](sycl::handler& hd) {
      hd.depends_on(ev);
      hd.parallel_for(launch_1d(K), [=](sycl::nd_item<1> it) {
        const long k = static_cast<long>(it.get_global_id(0));
        if (k >= K || slots.closed(k)) return;
        const long p = pos[k], base = k * S;
        const double lo = p == 0 ? slots.alo[k] : xs[base + p - 1], hi = p == S ? slots.ahi[k] : xs[base + p];
        const long cl = p == 0 ? slots.clo[k] : cnt[base + p - 1], cu = p == S ? slots.chi[k] : cnt[base + p];
        slots.put(k, lo, hi, cl, cu);
      });
    });
  }
  return ev;
}

// nc[0] and nc[1]: the Sturm counts of (d, e2) at wl and wu, by the generated kernel "sturm".
inline sycl::event compute_index_range(const data_centre_plan& device, sycl::queue& queue, long n, const double* d,
                                       const double* e2, double pivmin, double wl, double wu, long* nc,
                                       const std::vector<sycl::event>& deps) {
  sycl::kernel* sturm = get_stevx<double>(device, queue, "sturm", stevx_records::sturm);
  return launch_generated(queue, sturm, sycl::nd_range<1>(sycl::range<1>(2), sycl::range<1>(2)), deps, n, d, e2,
                          pivmin, wl, wu, nc);
}

// Gershgorin bounds of rows r0 .. r1 - 1 of the tridiagonal (d, e).
inline void gershgorin(const double* d, const double* e, long r0, long r1, double& gl, double& gu) {
  gl = gu = d[r0];
  double t0 = 0;
  for (long j = r0; j + 1 < r1; ++j) {
    const double t = std::fabs(e[j]);
    gu = std::max(gu, d[j] + t0 + t);
    gl = std::min(gl, d[j] - t0 - t);
    t0 = t;
  }
  gu = std::max(gu, d[r1 - 1] + t0);
  gl = std::min(gl, d[r1 - 1] - t0);
}

// Selected eigenvalues of the tridiagonal (d, e) of order n >= 2, n >= 4 for range I (device d, host
// copies d_host and e_host): range A all, V those in (vl, vu], I those of indices il .. iu (not trimmed:
// the eigenvalues of 0-based indices nwl .. nwu - 1 are computed). w receives them block by block,
// ascending in each block; nsplit, isplit (exclusive block ends) and blkcnt (eigenvalues per block) are
// final on return, w when the event completes. Device work: 3n + W doubles and 3n + W integers
// (W = bisection_points(n)); host: n + 4 doubles and 4 integers.
inline sycl::event stebz(const data_centre_plan& device, sycl::queue& queue, char range, long n, const double* d,
                         const double* d_host, const double* e_host, double vl, double vu, long il, long iu,
                         double abstol, long* nwl, long* nwu, double* w, long* nsplit, long* isplit, long* blkcnt,
                         double* work, long* iwork, double* hwork, long* hcnt, const std::vector<sycl::event>& deps) {
  const double safmin = lamch('S'), ulp = lamch('P');
  long ns = 0;
  double pmax = 1.0;
  for (long i = 1; i < n; ++i) {
    const double t = e_host[i - 1] * e_host[i - 1];
    if (std::fabs(d_host[i - 1] * d_host[i]) * ulp * ulp + safmin > t) {
      hwork[i - 1] = 0;
      isplit[ns++] = i;
    } else {
      hwork[i - 1] = t;
      pmax = std::max(pmax, t);
    }
  }
  if (n > 0) hwork[n - 1] = 0;  // read by no count, but uploaded with the rest
  isplit[ns] = n;
  *nsplit = ns + 1;
  const double pivmin = pmax * safmin;
  sycl::event ev = usm::copy(queue, static_cast<const double*>(hwork), work, n, deps);
  *nwl = 0, *nwu = 0;
  const char r = static_cast<char>(range & 0xDF);
  double wl = vl, wu = vu, atol = abstol;
  long nlo = 0, nhi = n;
  if (r != 'V') {
    double gl = 0, gu = 0;
    gershgorin(d_host, e_host, 0, n, gl, gu);
    const double tnorm = std::max(std::fabs(gl), std::fabs(gu));
    const double GL = gl - 2.1 * n * ulp * tnorm - 4.2 * pivmin, GU = gu + 2.1 * n * ulp * tnorm + 2.1 * pivmin;
    if (abstol <= 0) atol = ulp * std::max(std::fabs(GL), std::fabs(GU));
    wl = GL, wu = GU;
    if (r == 'I') {
      const long bits = floor_log2_ratio(std::max(std::fabs(GL), std::fabs(GU)) + pivmin, std::max(pivmin, atol));
      // The grid ends of the two slots behind them: the slots keep their brackets and counts when closed.
      ev = bisect(device, queue, 0, bits + 2, n, d, work, pivmin, GL, GU, 0, n, il - 1, iu - 1,
                  work + n, work + n + 2, iwork, iwork + 2, work + n + 4, work + n + 6, work + 3 * n, iwork + 2 * n,
                  {ev});
      ev = queue.memcpy(hwork + n, work + n, 4 * sizeof(double), ev);
      queue.memcpy(hcnt, iwork, 4 * sizeof(long), ev).wait_and_throw();
      wl = hwork[n], wu = hwork[n + 3];
      nlo = hcnt[0], nhi = hcnt[3];
    }
  }
  const bool per_block = r == 'V' || *nsplit >= 2;
  for (long b = 0, ibeg = 0, off = 0; b < *nsplit; ibeg = isplit[b], ++b) {
    const long m = isplit[b] - ibeg;
    double lower = wl, upper = wu;
    if (per_block) {
      double gl = 0, gu = 0;
      gershgorin(d_host, e_host, ibeg, isplit[b], gl, gu);
      const double bnorm = std::max(std::fabs(gl), std::fabs(gu));
      const double f = 2.1 * n * ulp * bnorm + 2.1 * pivmin, GLb = gl - f, GUb = gu + f;
      lower = std::max(wl, GLb), upper = std::min(wu, GUb);
      ev = compute_index_range(device, queue, m, d + ibeg, work + ibeg, pivmin, lower, upper, iwork, {ev});
      queue.memcpy(hcnt, iwork, 2 * sizeof(long), ev).wait_and_throw();
      nlo = hcnt[0], nhi = hcnt[1];
      atol = abstol > 0 ? abstol : ulp * std::max(std::fabs(GLb), std::fabs(GUb));
    }
    const long c = nhi - nlo;
    blkcnt[b] = c;
    *nwl += nlo, *nwu += nhi;
    if (c > 0) {
      const long nbits = floor_log2_ratio(upper + pivmin - lower, std::max(pivmin, atol)) + 2;
      // Only the midpoints are kept: a closed slot may become its midpoint.
      ev = bisect(device, queue, 1, nbits, m, d + ibeg, work + ibeg, pivmin, lower, upper, nlo, nhi, nlo, nhi,
                  work + n, work + 2 * n, iwork, iwork + n, work + n, work + 2 * n, work + 3 * n, iwork + 2 * n, {ev});
      const double* lo = work + n;
      const double* hi = work + 2 * n;
      // A block of order 1 is its own eigenvalue, as the host bisection takes it: the bracket around it is
      // only as narrow as pivmin, which, for a zero matrix, leaves its eigenvalues at -safmin rather than 0.
      const double* single = m == 1 ? d + ibeg : nullptr;
      ev = queue.submit([&](sycl::handler& h) {
        h.depends_on(ev);
        h.parallel_for(launch_1d(c), [=](sycl::nd_item<1> it) {
          const long i = static_cast<long>(it.get_global_id(0));
          if (i < c) w[off + i] = single != nullptr ? *single : (lo[i] + hi[i]) * 0.5;
        });
      });
    }
    off += c;
  }
  return ev;
}

}  // namespace tavrin::qorv::lapack::internal::usm::opt::stage
