// Inverse iteration of the code-6 expert solver: the eigenvectors of a real symmetric tridiagonal matrix
// for given eigenvalues, on the device. Every starting vector is the solution of a twisted factorization
// of T - w I (generated kernels "sttwf"/"sttwf_gamma" and "sttws"); groups of numerically equal
// eigenvalues (tie groups) get distinct twist rows chosen on the host; a fixed number of sweeps with
// the QR-step kernels ("stqrf", "stqrs") follows, each ending with the orthonormalization of every
// cluster of close eigenvalues ("norm", and panels of "ort_norm_16/8/4" for clusters above 64 vectors).
// The sweeps have no convergence test of their own, and starts can fail (two twist rows in one decoupled
// part of a tie group's block, none in another): a residual test of every vector follows on the device,
// and the clusters holding a vector that fails it are done again by the host core's inverse iteration,
// which orthogonalizes each vector against its cluster at every step. What fails there too is reported.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include <sycl/sycl.hpp>

#include <qorv/host_lapack.hpp>
#include "bisection.hpp"

namespace tavrin::qorv::lapack::internal::usm::opt::stage {

// A tie group: eigenvalues [start, end) of a block, at least two of them.
struct tie_group {
  long start, end;
};

// k twist rows for a tie group of k eigenvalues, chosen from the factorization (lp, um, g: n doubles each,
// device) of its first eigenvalue, into r (device). Rows where |g| is small, one per run of rows that the
// factorization couples, smallest |g| first. Returns 0, or f + 1 when only f < k candidates were found;
// the missing rows then repeat the first chosen ones while those suffice (k - f <= f), else they are the
// rows of smallest |g| not chosen yet, so no row is ever taken from memory that nothing wrote. Blocks
// until lp, um and g are on the host. hwork: 3n doubles; hiwork: 2n integers.
inline long sttwr(sycl::queue& queue, long n, long k, const double* lp, const double* um, const double* g, double tol,
                  long* r, double* hwork, long* hiwork, std::vector<sycl::event>& ev) {
  double* hl = hwork;
  double* hu = hwork + n;
  double* hg = hwork + 2 * n;
  sycl::event e = usm::copy(queue, lp, hl, n, ev);
  e = usm::copy(queue, um, hu, n, {e});
  usm::copy(queue, g, hg, n, {e}).wait_and_throw();
  long* chosen = hiwork;
  long* C = hiwork + n;
  long f = 0;
  double t0 = tol, t1 = 0.99;
  for (int pass = 0; pass < 10; ++pass) {
    f = 0;
    bool open = false;
    long I = 0;
    double B = 0;
    for (long j = 0; j < n; ++j) {
      const double a = std::fabs(hg[j]);
      if (a < t0) {
        if (!open || B > a) I = j, B = a;
        open = true;
        if (j == n - 1 || std::fabs(1 - hu[j] * hl[j]) >= t1) C[f++] = I, open = false;
      } else if (open) {
        C[f++] = I, open = false;
      }
    }
    t0 *= 10, t1 *= 0.1;
    if (f >= k) break;
  }
  const long c = std::min(f, k);
  for (long i = 0; i < c; ++i) {
    long best = -1;
    for (long j = 0; j < f; ++j)
      if (C[j] >= 0 && (best < 0 || std::fabs(hg[C[j]]) < std::fabs(hg[C[best]]))) best = j;
    chosen[i] = C[best];
    C[best] = -1;
  }
  long status = 0;
  if (f < k) {
    status = f + 1;
    if (k - f <= f) {
      for (long i = f; i < k; ++i) chosen[i] = chosen[i - f];
    } else {
      long* rows = C;
      for (long j = 0; j < n; ++j) rows[j] = j;
      std::stable_sort(rows, rows + n, [&](long x, long y) { return std::fabs(hg[x]) < std::fabs(hg[y]); });
      for (long j = 0, i = f; i < k && j < n; ++j)
        if (std::find(chosen, chosen + f, rows[j]) == chosen + f) chosen[i++] = rows[j];
    }
  }
  ev = {usm::copy(queue, static_cast<const long*>(chosen), r, k, {})};
  return status;
}

// The generated kernels of inverse iteration, fetched once per phase.
struct inverse_kernels {
  sycl::kernel *sttwf_gamma, *sttwf, *sttws, *stqrf, *stqrs, *norm, *ort16, *ort8, *ort4;
  inverse_kernels(const data_centre_plan& device, sycl::queue& q)
      : sttwf_gamma(get_stevx<double>(device, q, "sttwf_gamma", stevx_records::sttwf_gamma)),
        sttwf(get_stevx<double>(device, q, "sttwf", stevx_records::sttwf)),
        sttws(get_stevx<double>(device, q, "sttws", stevx_records::sttws)),
        stqrf(get_stevx<double>(device, q, "stqrf", stevx_records::stqrf)),
        stqrs(get_stevx<double>(device, q, "stqrs", stevx_records::stqrs)),
        norm(get_stevx<double>(device, q, "norm", stevx_records::norm)),
        ort16(get_stevx<double>(device, q, "ort_norm_16", stevx_records::ort_norm_16)),
        ort8(get_stevx<double>(device, q, "ort_norm_8", stevx_records::ort_norm_8)),
        ort4(get_stevx<double>(device, q, "ort_norm_4", stevx_records::ort_norm_4)) {}
};

inline sycl::nd_range<2> groups_of_32(long groups) {
  return sycl::nd_range<2>(sycl::range<2>(static_cast<std::size_t>(groups), 32), sycl::range<2>(1, 32));
}

// Orthonormalizes the vectors of every cluster in place: one work-group per cluster, and panels driven
// from the host for clusters above 64 vectors. ends: the exclusive cluster ends on the device, hends the
// same on the host.
inline sycl::event reort(sycl::queue& queue, const inverse_kernels& k, long n, long nclust, const long* ends,
                         const long* hends, double* z, long ldz, const std::vector<sycl::event>& deps) {
  sycl::event ev = launch_generated(queue, k.norm, groups_of_32(nclust), deps, n, ends, 64L, z, ldz);
  auto panel = [&](sycl::kernel* kernel, long width, long p, long S) {
    ev = launch_generated(queue, kernel, groups_of_32((S + width - 1) / width), {ev}, n, S, z + p * ldz,
                          z + (p + width) * ldz, ldz);
  };
  for (long c = 0, P = 0; c < nclust; P = hends[c], ++c) {
    const long Q = hends[c];
    if (Q - P <= 64) continue;
    long p = P, S = Q - P - 16;
    for (; S > 1700; p += 16, S -= 16) panel(k.ort16, 16, p, S);
    if (S <= 0) continue;
    for (S += 8; S > 300; p += 8, S -= 8) panel(k.ort8, 8, p, S);
    if (S <= 0) continue;
    for (S += 4; S > 0; p += 4, S -= 4) panel(k.ort4, 4, p, S);
  }
  return ev;
}

// Vectors whose data fits behind the first 2n doubles of a workspace of lwork, `arrays` n-vectors each.
inline long vectors_fitting(long n, long m, long lwork, long arrays) {
  return std::min(m, (lwork - 2 * n) / n / arrays);
}

// The starting vector of every w[j] into column j of z: factor T - w[j] I, then solve the twisted
// system; the twist rows of each tie group come from sttwr. Work layout: twist rows at [0, n) (as
// integers), a scratch twist area at [n, 2n), then lp, um and (tie groups only) g, v vectors each. *info:
// the first tie group that got too few twist rows (its sttwr status plus its first index), else 0.
inline sycl::event init_vector(sycl::queue& queue, const inverse_kernels& k, long n, long m, const double* d,
                               const double* e, const double* w, const tie_group* groups, long o, double ulp,
                               double safmin, double tol, double* z, long ldz, double* work, long lwork, long* info,
                               double* hwork, long* hiwork, const std::vector<sycl::event>& deps) {
  const long v = vectors_fitting(n, m, lwork, o > 0 ? 3 : 2);
  long* r = reinterpret_cast<long*>(work);
  long* scratch_r = reinterpret_cast<long*>(work + n);
  double* lp = work + 2 * n;
  double* um = lp + n * v;
  double* g = um + n * v;
  sycl::kernel* factor = o > 0 ? k.sttwf_gamma : k.sttwf;
  std::vector<sycl::event> ev = deps;
  auto factor_at = [&](long j0, long count, long* rout) {
    ev = {launch_generated(queue, factor, one_per_group((count + 7) / 8), ev, n, count, d, e, w + j0, ulp, safmin,
                           1 / safmin, lp, um, g, rout)};
  };
  auto solve_at = [&](long j0, long count) {
    ev = {launch_generated(queue, k.sttws, one_per_group((count + 7) / 8), ev, n, count,
                           static_cast<const double*>(lp), static_cast<const double*>(um),
                           static_cast<const long*>(r + j0), z + j0 * ldz, ldz)};
  };
  auto twist = [&](long a, long count, long at) {
    const long status = sttwr(queue, n, count, lp + at * n, um + at * n, g + at * n, tol, r + a, hwork, hiwork, ev);
    if (status != 0 && *info == 0) *info = status + a;
  };
  *info = 0;
  if (v >= m) {
    factor_at(0, m, r);
    for (long i = 0; i < o; ++i) twist(groups[i].start, groups[i].end - groups[i].start, groups[i].start);
    solve_at(0, m);
    return ev.front();
  }
  ev = {usm::coalesce(queue, deps)};
  for (long t = 0, gi = 0; t < m;) {
    long count = std::min(v, m - t);
    long gj = gi;
    while (gj < o && groups[gj].end <= t + count) ++gj;
    if (gj < o && groups[gj].start == t && groups[gj].start < t + count) {
      // A group longer than a chunk: its twist rows from one factorization, then chunks of v vectors whose
      // factorizations leave the chosen rows alone.
      const long K = groups[gj].end - t;
      ev = {launch_generated(queue, k.sttwf_gamma, one_per_group(1), ev, n, 1L, d, e, w + t, ulp, safmin, 1 / safmin,
                             lp, um, g, r + t)};
      twist(t, K, 0);
      for (long u = 0; u < K; u += v) {
        const long c = std::min(v, K - u);
        factor_at(t + u, c, scratch_r);
        solve_at(t + u, c);
      }
      gi = gj + 1;
      t += K;
      continue;
    }
    if (gj < o && groups[gj].start > t && groups[gj].start < t + count) count = groups[gj].start - t;
    factor_at(t, count, r + t);
    for (long i = gi; i < gj; ++i) twist(groups[i].start, groups[i].end - groups[i].start, groups[i].start - t);
    solve_at(t, count);
    gi = gj;
    t += count;
  }
  return ev.front();
}

// niter sweeps of inverse iteration with the QR factorization of T - w[j] I, each ending with reort. The
// five factor arrays lie behind the first 2n doubles of work, vq vectors each; when all m fit, the
// factorization is computed once.
inline sycl::event inverse_iter(sycl::queue& queue, const inverse_kernels& k, long n, long m, const double* d,
                                const double* e, const double* w, const long* ends, const long* hends, long nclust,
                                int niter, double ulp, double safmin, double* z, long ldz, double* work, long lwork,
                                const std::vector<sycl::event>& deps) {
  const long vq = vectors_fitting(n, m, lwork, 5);
  double* c = work + 2 * n;
  double* s = c + n * vq;
  double* u0 = s + n * vq;
  double* u1 = u0 + n * vq;
  double* u2 = u1 + n * vq;
  const double smln = std::sqrt(safmin), bign = 1 / smln;
  auto qr_factor = [&](long j0, long count, std::vector<sycl::event> const& after) {
    return launch_generated(queue, k.stqrf, one_per_group(count), after, n, count, d, e, w + j0, ulp, smln, bign, c,
                            s, u0, u1, u2);
  };
  auto qr_solve = [&](long j0, long count, sycl::event const& after) {
    return launch_generated(queue, k.stqrs, one_per_group(count), {after}, n, count, ulp, smln, bign,
                            static_cast<const double*>(c), static_cast<const double*>(s),
                            static_cast<const double*>(u0), static_cast<const double*>(u1),
                            static_cast<const double*>(u2), z + j0 * ldz, ldz);
  };
  sycl::event ev;
  if (vq >= m) {
    ev = qr_factor(0, m, deps);
    for (int sweep = 0; sweep < niter; ++sweep) {
      ev = qr_solve(0, m, ev);
      ev = reort(queue, k, n, nclust, ends, hends, z, ldz, {ev});
    }
    return ev;
  }
  ev = usm::coalesce(queue, deps);
  for (int sweep = 0; sweep < niter; ++sweep) {
    for (long t = 0; t < m; t += vq) {
      const long count = std::min(vq, m - t);
      ev = qr_solve(t, count, qr_factor(t, count, {ev}));
    }
    ev = reort(queue, k, n, nclust, ends, hends, z, ldz, {ev});
  }
  return ev;
}

// The 1-norm of the tridiagonal (d, e) of order n (host).
inline double tridiagonal_norm1(long n, const double* d, const double* e) {
  double norm = 0;
  for (long i = 0; i < n; ++i)
    norm = std::max(norm, std::fabs(d[i]) + (i > 0 ? std::fabs(e[i - 1]) : 0) + (i + 1 < n ? std::fabs(e[i]) : 0));
  return norm;
}

// The widest gap between neighbouring eigenvalues of one cluster of the block (d, e) of order n, as the
// host core's inverse iteration draws its clusters: 1e-3 of the block's 1-norm.
inline double cluster_gap(long n, const double* d, const double* e) { return 1e-3 * tridiagonal_norm1(n, d, e); }

// The eigenvectors of one unreduced tridiagonal block (order n; device d, e, w and host copies hd, he, hw;
// w ascending) into the m columns of z. work: lwork >= 7n doubles on the device; hwork: 3n doubles and
// hiwork: 4n integers on the host. *info: 0, or the first tie group's shortfall of twist rows (see
// init_vector). Returns with *info final; z is final when the event completes.
inline sycl::event stein(const data_centre_plan& device, sycl::queue& queue, long n, const double* d, const double* hd,
                         const double* e, const double* he, long m, const double* w, const double* hw, double* z,
                         long ldz, double* work, long lwork, long* info, double* hwork, long* hiwork,
                         const std::vector<sycl::event>& deps) {
  *info = 0;
  if (m < 1) return usm::coalesce(queue, deps);
  const inverse_kernels k(device, queue);
  const double ulp = lamch('P'), safmin = lamch('S');
  const double ortol = cluster_gap(n, hd, he);
  // Clusters: runs of eigenvalues whose gaps are within ortol; tie groups: runs of numerically equal ones.
  long nclust = 0;
  for (long j = 1; j < m; ++j)
    if (hw[j] - hw[j - 1] > ortol) hiwork[nclust++] = j;
  hiwork[nclust++] = m;
  tie_group* groups = reinterpret_cast<tie_group*>(hiwork + n);
  long o = 0;
  for (long j = 1, t = 0; j <= m; ++j) {
    if (j < m && !(hw[j] - hw[j - 1] > 1000 * ulp * std::max(std::fabs(hw[j]), std::fabs(hw[j - 1])))) continue;
    if (j - t >= 2) groups[o++] = {t, j};
    t = j;
  }
  const int niter = o > 0 ? 3 : 1;
  sycl::event ev = init_vector(queue, k, n, m, d, e, w, groups, o, ulp, safmin, ulp * std::sqrt(double(n)), z, ldz,
                               work, lwork, info, hwork, hiwork + 2 * n, deps);
  long* ends = reinterpret_cast<long*>(work);
  ev = usm::copy(queue, static_cast<const long*>(hiwork), ends, nclust, {ev});
  ev.wait_and_throw();
  ev = reort(queue, k, n, nclust, ends, hiwork, z, ldz, {ev});
  ev = inverse_iter(queue, k, n, m, d, e, w, ends, hiwork, nclust, niter, ulp, safmin, z, ldz, work, lwork, {ev});
  if (o > 0) ev = reort(queue, k, n, nclust, ends, hiwork, z, ldz, {ev});
  if (o > 1) ev = reort(queue, k, n, nclust, ends, hiwork, z, ldz, {ev});
  return ev;
}

// The eigenvectors of the tridiagonal (order n) split into nsplit unreduced blocks (isplit: exclusive
// block ends, mblk: eigenvalues per block; w block by block, ascending in each) into the columns of z,
// zero outside each block's rows. Every block is solved: a shortfall of twist rows only means that some
// starts repeated, and finish_vectors judges (and mends) the vectors that came of them. hwork, hiwork as
// for the largest block; they must not overlap isplit or mblk.
inline sycl::event stein(const data_centre_plan& device, sycl::queue& queue, long n, const double* d, const double* hd,
                         const double* e, const double* he, long m, long nsplit, const long* isplit, const long* mblk,
                         const double* w, const double* hw, double* z, long ldz, double* work, long lwork,
                         double* hwork, long* hiwork, const std::vector<sycl::event>& deps) {
  long shortfall = 0;
  if (nsplit == 1)
    return stein(device, queue, n, d, hd, e, he, m, w, hw, z, ldz, work, lwork, &shortfall, hwork, hiwork, deps);
  sycl::event ev = usm::coalesce(queue, deps);
  for (long i = 0, b0 = 0, c0 = 0; i < nsplit; b0 = isplit[i], ++i) {
    const long b1 = isplit[i], nb = b1 - b0, mi = mblk[i];
    if (mi <= 0) continue;
    double* zb = z + c0 * ldz;
    ev = stein(device, queue, nb, d + b0, hd + b0, e + b0, he + b0, mi, w + c0, hw + c0, zb + b0, ldz, work, lwork,
               &shortfall, hwork, hiwork, {ev});
    if (b0 > 0) ev = usm::laset<double, long, double>(queue, 'A', b0, mi, 0.0, 0.0, zb, ldz, {ev});
    if (b1 < n) ev = usm::laset<double, long, double>(queue, 'A', n - b1, mi, 0.0, 0.0, zb + b1, ldz, {ev});
    c0 += mi;
  }
  return ev;
}

// The residual test of the m columns of z against the tridiagonal (d, e) of order n (device): bad[j]
// (device) is 0 when ||z_j||_2 > 1/2 and ||(T - w_j I) z_j||_2 <= tol ||z_j||_2, else 1 (also for NaNs).
inline sycl::event residual_test(sycl::queue& queue, long n, const double* d, const double* e, long m, const double* w,
                                 const double* z, long ldz, double tol, long* bad,
                                 const std::vector<sycl::event>& deps) {
  return queue.submit([&](sycl::handler& h) {
    h.depends_on(deps);
    h.parallel_for(launch_1d(m), [=](sycl::nd_item<1> it) {
      const std::int64_t j = it.get_global_id(0);
      if (!below(j, m)) return;
      const double* x = z + j * ldz;
      const double wj = w[j];
      double rr = 0, xx = 0;
      for (long i = 0; i < n; ++i) {
        double r = (d[i] - wj) * x[i];
        if (i > 0) r += e[i - 1] * x[i - 1];
        if (i + 1 < n) r += e[i] * x[i + 1];
        rr += r * r;
        xx += x[i] * x[i];
      }
      bad[j] = xx > 0.25 && rr <= tol * tol * xx ? 0 : 1;
    });
  });
}

// After stein over the blocks of the tridiagonal (as there: n, d, e and host copies, isplit, mblk, w,
// hw, z): every column passes the residual test with tol = max(abstol, 0) + sqrt(n) ulp ||T||_1, or its
// whole cluster (stein's clusters, in its block) is computed again by the host core's inverse iteration,
// written over the device's columns and tested again with n ulp ||T||_1 in place of sqrt(n) ulp ||T||_1.
// Sound vectors come out of the sweeps within about ulp ||T||_1 of their eigenvalue's bracket; one
// further off is not orthogonal to its neighbours in other clusters to the host library's level, though
// it may still look like an eigenvector. fail (host, m integers) ends with 1 for every column that the
// host core reports as not converged or that fails the test again, 0 for the others; returns their
// count. bad: m device integers. The one host wait of the common case reads the test's result; each
// cluster done again, and the second test, add their own. ev: in, the sweeps' event; out, when z is
// final.
inline long finish_vectors(sycl::queue& queue, long n, const double* d, const double* hd, const double* e,
                           const double* he, long m, long nsplit, const long* isplit, const long* mblk,
                           const double* w, const double* hw, double abstol, double* z, long ldz, long* bad,
                           long* fail, sycl::event& ev) {
  if (m < 1) return 0;
  const double unit = lamch('P') * tridiagonal_norm1(n, hd, he);
  const double tol = std::max(abstol, 0.0) + std::sqrt(double(n)) * unit;
  ev = residual_test(queue, n, d, e, m, w, z, ldz, tol, bad, {ev});
  ev = usm::copy(queue, static_cast<const long*>(bad), fail, m, {ev});
  ev.wait_and_throw();
  if (std::find(fail, fail + m, 1L) == fail + m) return 0;
  std::vector<double> hz;
  std::vector<long> hi;
  for (long b = 0, b0 = 0, c0 = 0; b < nsplit; b0 = isplit[b], c0 += std::max(mblk[b], 0L), ++b) {
    const long nb = isplit[b] - b0, c1 = c0 + std::max(mblk[b], 0L);
    const double ortol = cluster_gap(nb, hd + b0, he + b0);
    for (long p = c0, q = c0; p < c1; p = q) {
      q = p + 1;
      while (q < c1 && !(hw[q] - hw[q - 1] > ortol)) ++q;
      if (std::find(fail + p, fail + q, 1L) == fail + q) continue;
      const long k = q - p;
      long status = 0;
      hz.assign(static_cast<std::size_t>(nb * k + 5 * nb), 0.0);
      hi.assign(static_cast<std::size_t>(2 * k + 1 + nb), 0);
      long* iblock = hi.data();
      long* ends = iblock + k;
      long* ifail = ends + 1;
      std::fill(iblock, iblock + k, 1L);
      *ends = nb;
      host::stein(&nb, hd + b0, he + b0, &k, hw + p, iblock, ends, hz.data(), &nb, hz.data() + nb * k, ifail + k,
                  ifail, &status);
      std::fill(fail + p, fail + q, status < 0 ? 1L : 0L);
      for (long i = 0; i < status && i < k; ++i)
        if (ifail[i] >= 1 && ifail[i] <= k) fail[p + ifail[i] - 1] = 1;
      ev = usm::copy(queue, nb, k, static_cast<const double*>(hz.data()), nb, z + b0 + p * ldz, ldz, {ev});
      ev.wait_and_throw();
    }
  }
  // The host core's test of convergence is its own: what it returns must pass the residual test too, at
  // n ulp ||T||_1. At sqrt(n) ulp ||T||_1, ten of its vectors of the whole spectrum of a rotated glued
  // Wilkinson matrix of order 609 were reported as not converged, with residual and orthogonality ratios
  // below 1 (LAPACK's tests take 30); the tighter bound is for the device's sweeps, whose vectors can be
  // that far off and not orthogonal to other clusters.
  hi.assign(static_cast<std::size_t>(m), 0);
  const double host_tol = std::max(abstol, 0.0) + double(n) * unit;
  ev = residual_test(queue, n, d, e, m, w, z, ldz, host_tol, bad, {ev});
  ev = usm::copy(queue, static_cast<const long*>(bad), hi.data(), m, {ev});
  ev.wait_and_throw();
  for (long j = 0; j < m; ++j) fail[j] = fail[j] != 0 || hi[j] != 0 ? 1 : 0;
  return static_cast<long>(std::count(fail, fail + m, 1L));
}

}  // namespace tavrin::qorv::lapack::internal::usm::opt::stage
