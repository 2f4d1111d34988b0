// The stages of the two-stage eigen-solvers of architecture code 6: full to band (host panels, device
// trailing updates), band to tridiagonal (host bulge chasing, device application of each block of
// reflectors to the accumulated transformation), divide and conquer over a merge tree (host merges,
// device products per level); the expert tridiagonal solver is tridiagonal_expert.hpp. T is double
// or std::complex<double>; the tridiagonal data is real for both. The stages take the lower triangle:
// the drivers mirror an upper one first.
//
// Every stage takes a device scratch and a host workspace (host-accessible USM, read and written by
// device copies), sized by its query: Which = 0 the device scratch, 1 the host workspace, in elements
// of T. The host workspace must stay untouched until the returned event has completed.
#pragma once

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdint>
#include <limits>
#include <type_traits>
#include <vector>

#include <sycl/sycl.hpp>

#include <qorv/blas_wrappers.hpp>
#include <qorv/compact_ld.hpp>
#include <qorv/host_blas.hpp>
#include <qorv/events.hpp>
#include <qorv/host_lapack.hpp>
#include <qorv/kernels.hpp>
#include <qorv/opt/eigen_kernels.hpp>
#include <qorv/plans/data_centre.hpp>
#include <qorv/plans/device_blas.hpp>
#include <qorv/safe_range.hpp>
#include <qorv/types.hpp>
#include <tavrin/qorv/exceptions.hpp>

namespace tavrin::qorv::lapack::internal::usm::opt::stage {

using cplx = std::complex<double>;

// The band's half-width and the leaf size of divide and conquer: 64 for double, 32 for complex.
template <typename T>
constexpr long block_of = is_complex_v<T> ? 32 : 64;

inline long padded(long n, long block) { return n % block == 0 ? n : (n / block + 1) * block; }
inline bool is_v(char c) { return (c & 0xDF) == 'V'; }
inline bool is_upper(char c) { return (c & 0xDF) == 'U'; }
// x / 2 rounded up: counts of doubles as complex elements.
inline long halves(long x) { return x / 2 + x % 2; }

inline double re(double x) { return x; }
inline double re(cplx x) { return x.real(); }
inline double conj_of(double x) { return x; }
inline cplx conj_of(cplx x) { return std::conj(x); }

// The lower triangle of the n x n Hermitian matrix a, from its upper one when `upper`, and the largest
// magnitude of each of its columns into maxima[0, n) (of the diagonal its real part, as the host
// routines' max-norm reads it; a NaN wins): the one pass the drivers make over the matrix before they
// reduce it. A work-item per column touches only its column below the diagonal and its row above it.
// With `upper` the two strict triangles trade places: the caller's lower one waits in the upper one, which
// the call may destroy and the reductions never read, for `restore_lower`.
template <typename T>
sycl::event lower_and_maxima(sycl::queue& queue, bool upper, long n, T* a, long lda, double* maxima,
                             const std::vector<sycl::event>& deps) {
  return queue.submit([&](sycl::handler& h) {
    h.depends_on(deps);
    h.parallel_for(launch_1d(n), [=](sycl::nd_item<1> it) {
      const std::int64_t j = it.get_global_id(0);
      if (!below(j, n)) return;
      double v = std::fabs(re(a[j + j * lda]));
      for (std::int64_t i = j + 1; i < n; ++i) {
        if (upper) {
          const T kept = a[i + j * lda];
          a[i + j * lda] = conj_of(a[j + i * lda]);
          a[j + i * lda] = kept;
        }
        v = safe_range::max_rule(v, static_cast<double>(std::abs(a[i + j * lda])));
      }
      maxima[j] = v;
    });
  });
}

// The caller's strict lower triangle of a back from the upper one, where lower_and_maxima left it: a driver
// that does not overwrite a whole leaves that triangle as it found it.
template <typename T>
sycl::event restore_lower(sycl::queue& queue, long n, T* a, long lda, const std::vector<sycl::event>& deps) {
  return queue.submit([&](sycl::handler& h) {
    h.depends_on(deps);
    h.parallel_for(launch_2d(n, n), [=](sycl::nd_item<2> it) {
      const std::int64_t j = it.get_global_id(0), i = it.get_global_id(1);
      if (below(i, n) && i > j) a[i + j * lda] = a[j + i * lda];
    });
  });
}

// The lower triangle of the n x n matrix a, its diagonal included, times the real factor s.
template <typename T>
sycl::event scale_lower(sycl::queue& queue, long n, T* a, long lda, double s, const std::vector<sycl::event>& deps) {
  return queue.submit([&](sycl::handler& h) {
    h.depends_on(deps);
    h.parallel_for(launch_2d(n, n), [=](sycl::nd_item<2> it) {
      const std::int64_t j = it.get_global_id(0), i = it.get_global_id(1);
      if (below(i, n) && i >= j) a[i + j * lda] *= s;
    });
  });
}

// ---- full to band ------------------------------------------------------------------------------------

template <int Which, typename T>
long to_band_query(char jobz, long n, long kd) {
  if (Which == 0) return kd * (kd + 5 * n) + (is_v(jobz) ? n * kd : 0);
  return kd * (kd + 3 * n + 257);
}

inline void rb2m(char uplo, long m, long k, double* a, long lda, double* tau, double* v, long ldv, double* w, long ldw,
                 double* work) {
  host::syrb2m(&uplo, &m, &k, a, &lda, tau, v, &ldv, w, &ldw, work, 1);
}
inline void rb2m(char uplo, long m, long k, cplx* a, long lda, cplx* tau, cplx* v, long ldv, cplx* w, long ldw,
                 cplx* work) {
  using host::host_ptr;
  host::herb2m(&uplo, &m, &k, host_ptr(a), &lda, host_ptr(tau), host_ptr(v), &ldv, host_ptr(w), &ldw, host_ptr(work),
               1);
}

template <typename T>
void host_gemm(char ta, char tb, long m, long n, long k, T alpha, const T* a, long lda, const T* b, long ldb, T beta,
               T* c, long ldc) {
  using host::host_ptr;
  adapter::host_blas<T>::gemm(&ta, &tb, &m, &n, &k, host_ptr(&alpha), host_ptr(a), &lda, host_ptr(b), &ldb,
                              host_ptr(&beta), host_ptr(c), &ldc, 1, 1);
}

// B = Q^H A Q of half-bandwidth kd into the band ab (lower layout: row r of column j holds B(j + r, j),
// rows kd + 1 .. 2kd zero), and with jobz V q := q Q. Returns once ab is final; the event covers the last
// update of q.
template <typename T>
sycl::event to_band(const device_blas_plan& blas, sycl::queue& queue, char jobz, long n, long kd, T* a, long lda, T* ab,
                    long ldab, T* q, long ldq, T* scratch, T* host_ws, const std::vector<sycl::event>& deps) {
  const bool vectors = is_v(jobz);
  const char tr = is_complex_v<T> ? 'C' : 'T';
  const long N = n * kd;
  T* C = scratch + 4 * N;
  T* Y = scratch + (vectors ? 5 * N : 4 * N);
  T* S = Y + N;
  sycl::event E, Eq, Ec;
  std::vector<sycl::event> first = deps;
  for (long p = 0, t = 0; t < n; ++p, t += kd) {
    const long nr = n - t, ib = std::min(kd, nr), m = nr - kd, k = m > 0 ? std::min(kd, m) : 0;
    T* buffer = scratch + (p % 2) * 2 * N;
    T* previous = scratch + ((p + 1) % 2) * 2 * N;
    // The buffer is refilled only once the q update of two panels back has read its V and W.
    std::vector<sycl::event> stage_deps = p == 0 ? first : std::vector<sycl::event>{E, Eq};
    E = usm::copy(queue, nr, ib, static_cast<const T*>(a + t + t * lda), lda, buffer, nr, stage_deps);
    E = usm::copy(queue, static_cast<const T*>(buffer), host_ws, nr * ib, {E});
    if (vectors && p >= 1) {
      Eq = usm::gemm<T, long, double>(blas, queue, 'N', 'N', n, ib, nr, T(1), q + t * ldq, ldq, previous + nr * kd, nr,
                                      T(0), C, n, {Ec, Eq});
      Eq = usm::gemm<T, long, double>(blas, queue, 'N', tr, n, nr, ib, T(-1), C, n, previous, nr, T(1), q + t * ldq,
                                      ldq, {Eq});
    }
    E.wait_and_throw();
    T* P = host_ws;
    if (nr > kd) {
      T* V = host_ws + N;
      T* W = V + m * kd;
      rb2m('L', m, k, P + kd, nr, host_ws + 3 * N, V, m, W, m, host_ws + 3 * N + kd);
      if (m < kd) {
        const long r = kd - m;
        T* X = P + kd + m * nr;
        T* Z = host_ws + 3 * N;
        host_gemm<T>(tr, 'N', r, m, m, T(1), X, nr, W, m, T(0), Z, r);
        host_gemm<T>('N', tr, m, r, m, T(-1), V, m, Z, r, T(1), X, nr);
      }
      Ec = usm::copy(queue, static_cast<const T*>(V), buffer, 2 * kd * m, {});
      T* A22 = a + (t + kd) + (t + kd) * lda;
      const T* Vd = buffer;
      const T* Wd = buffer + m * kd;
      if constexpr (is_complex_v<T>) {
        E = usm::hemm<T, long, double>(blas, queue, 'L', 'L', m, k, T(1), A22, lda, Wd, m, T(0), Y, m, {Ec});
        E = usm::her2k<T, long, double>(blas, queue, 'L', 'C', k, m, T(0.5), Y, m, Wd, m, 0.0, S, k, {E});
        E = usm::hemm<T, long, double>(blas, queue, 'R', 'L', m, k, T(-0.5), S, k, Vd, m, T(1), Y, m, {E});
        E = usm::her2k<T, long, double>(blas, queue, 'L', 'N', m, k, T(-1), Vd, m, Y, m, 1.0, A22, lda, {E});
      } else {
        E = usm::symm<T, long, double>(blas, queue, 'L', 'L', m, k, 1.0, A22, lda, Wd, m, 0.0, Y, m, {Ec});
        E = usm::syr2k<T, long, double>(blas, queue, 'L', 'T', k, m, 0.5, Y, m, Wd, m, 0.0, S, k, {E});
        E = usm::symm<T, long, double>(blas, queue, 'R', 'L', m, k, -0.5, S, k, Vd, m, 1.0, Y, m, {E});
        E = usm::syr2k<T, long, double>(blas, queue, 'L', 'N', m, k, -1.0, Vd, m, Y, m, 1.0, A22, lda, {E});
      }
    }
    // The panel's band columns: the diagonal block and the triangular factor, walked along diagonals.
    T* band = ab + t * ldab;
    for (long c = 0; c < ib; ++c) std::fill(band + c * ldab + kd + 1, band + c * ldab + 2 * kd + 1, T(0));
    const long f = std::min(kd, nr - ib);
    for (long c = 0; c < f; ++c)
      for (long r = 0; r <= kd; ++r) band[r + c * ldab] = P[(r + c) + c * nr];
    for (long c = std::max<long>(f, 0); c < ib && nr - ib < ib; ++c) {
      for (long r = 0; r <= kd; ++r) band[r + c * ldab] = r < nr - c ? P[(c + r) + c * nr] : T(0);
    }
  }
  if (!vectors) return sycl::event{};
  return Eq;
}

// ---- band to tridiagonal -----------------------------------------------------------------------------

inline void block_rfg(long n, long kd, double* ab, long ldab, double* v, double* tau, double* work, long lwork) {
  const char lower = 'L';
  host::sytrd_sb2st_block_rfg(&lower, &n, &kd, ab, &ldab, v, &kd, tau, work, &lwork, 1);
}
inline void block_rfg(long n, long kd, cplx* ab, long ldab, cplx* v, cplx* tau, cplx* work, long lwork) {
  using host::host_ptr;
  const char lower = 'L';
  host::hetrd_hb2st_block_rfg(&lower, &n, &kd, host_ptr(ab), &ldab, host_ptr(v), &kd, host_ptr(tau), host_ptr(work),
                              &lwork, 1);
}

template <int Which, typename T>
long to_tridiagonal_query(char jobz, long n, long kd) {
  const long halves_len = (2 * kd + 2) * padded(n, kd);
  if (Which == 0) return is_v(jobz) ? halves_len : 0;
  T answer{};
  block_rfg(n, kd, nullptr, 2 * kd + 1, nullptr, nullptr, &answer, -1);
  return static_cast<long>(re(answer)) + halves_len;
}

// q := q * H_0 * H_1 ... for the reflectors of one block of sweeps starting at column c: reflector
// t*kd + s (s < kd) acts on columns c + s + 1 + t*kd .. (kd of them, clipped at n), taken sweep by
// sweep. Every work-item owns eight rows of q, which it transforms independently of the others. The
// portable twin of the generated kernels below, for band widths they were not generated for.
template <typename T>
sycl::event apply_block(sycl::queue& queue, long n, long kd, long m, long c, const T* v, const T* tau, T* q, long ldq,
                        const std::vector<sycl::event>& deps) {
  constexpr long rows = 8, group = 8;
  const long items = (n + rows - 1) / rows;
  const std::size_t global = static_cast<std::size_t>((items + group - 1) / group * group);
  return queue.submit([&](sycl::handler& h) {
    h.depends_on(deps);
    h.parallel_for(sycl::nd_range<1>(sycl::range<1>(global), sycl::range<1>(group)), [=](sycl::nd_item<1> it) {
      const long r0 = static_cast<long>(it.get_global_id(0)) * rows;
      if (r0 >= n) return;
      const long nrow = std::min(rows, n - r0);
      for (long s = 0; s < kd; ++s) {
        for (long j = s; j < m; j += kd) {
          const long at = c + 1 + j;
          if (at >= n) break;
          const T h = tau[j];
          if (h == T(0)) continue;
          const long len = std::min(kd, n - at);
          const T* vec = v + j * kd;
          T dot[rows] = {};
          for (long k = 0; k < len; ++k) {
            const T* col = q + r0 + (at + k) * ldq;
            const T vk = vec[k];
            for (long i = 0; i < nrow; ++i) dot[i] += col[i] * vk;
          }
          for (long i = 0; i < nrow; ++i) dot[i] *= h;
          for (long k = 0; k < len; ++k) {
            T* col = q + r0 + (at + k) * ldq;
            const T vk = conj_of(vec[k]);
            for (long i = 0; i < nrow; ++i) col[i] -= dot[i] * vk;
          }
        }
      }
    });
  });
}

// Whether the generated band kernels serve the band width kd: the real one is generated for 64 alone,
// the complex one for powers of two up to 32 (its window of 2kd complex columns fills 128 registers).
template <typename T>
bool generated_band_width(long kd) {
  if constexpr (is_complex_v<T>)
    return kd >= 1 && kd <= 32 && (kd & (kd - 1)) == 0;
  else
    return kd == 64;
}

// The same product by the generated kernel (lower band): the m reflectors of the block (a multiple of kd)
// on all p rows and the columns c .. p - 1 of the p x p matrix q, which must hold rows and columns up to p
// (the rows and columns past the order n stay the identity's, since the padding reflectors are zero).
template <typename T>
sycl::event launch_block(const data_centre_plan& device, sycl::queue& queue, long p, long kd, long m, long c,
                         const T* v, const T* tau, T* q, long ldq, const std::vector<sycl::event>& deps) {
  sycl::kernel* kernel = nullptr;
  const char* routine = nullptr;
  if constexpr (is_complex_v<T>) {
    kernel = get_hetrd_hb2st_block_mqr<T>(device, queue, hetrd_hb2st_record(false, static_cast<int32_t>(kd)));
    routine = "hetrd_hb2st";
  } else {
    kernel = get_sytrd_sb2st_block_mqr<T>(device, queue, sytrd_sb2st_record(false));
    routine = "sytrd_sb2st";
  }
  if (kernel == nullptr)
    throw tavrin::qorv::exception("lapack", routine, std::string("can't get kernel: ") + routine + "_block_mqr");
  // One work-item per eight rows; the real kernel's work-items go in groups of eight.
  const std::size_t items = static_cast<std::size_t>(p / 8), group = is_complex_v<T> ? 1 : 8;
  return queue.submit([&](sycl::handler& h) {
    h.depends_on(deps);
    h.set_args(static_cast<std::int64_t>(m), v, static_cast<std::uint64_t>(kd), tau, q + c * ldq,
               static_cast<std::uint64_t>(ldq));
    h.parallel_for(sycl::nd_range<1>(sycl::range<1>(items), sycl::range<1>(group)), *kernel);
  });
}

// The band ab (lower layout, ldab >= 2kd + 1) to the real tridiagonal (d, e), and with jobz V q := q Q2
// (q p x p, p = n rounded up to kd). Returns with d and e final and host_ws no longer read; the event
// covers the last product.
template <typename T>
sycl::event to_tridiagonal(const data_centre_plan& device, sycl::queue& queue, char jobz, long n, long kd, T* ab,
                           long ldab, double* d, double* e, T* q, long ldq, T* scratch, T* host_ws, long host_ws_size,
                           const std::vector<sycl::event>& deps) {
  const bool vectors = is_v(jobz);
  const long p = padded(n, kd), half = (kd + 1) * p;
  const bool generated = generated_band_width<T>(kd);
  sycl::event copied[2], applied[2], last = usm::coalesce(queue, deps);
  T* work = host_ws + 2 * half;
  const long lwork = host_ws_size - 2 * half;
  for (long b = 0, c = 0; c < n; ++b, c += kd) {
    const int h = static_cast<int>(b % 2);
    const long m = p - c, nr = n - c, w = std::min(kd, nr);
    // The host half is refilled only once its copy of two blocks back has left it.
    if (vectors) copied[h].wait_and_throw();
    T* V = host_ws + h * half;
    T* tau = V + kd * m;
    block_rfg(nr, kd, ab + c * ldab, ldab, V, tau, work, lwork);
    for (long j = c; j < c + w; ++j) {
      d[j] = re(ab[j * ldab]);
      if (j + 1 < n) e[j] = re(ab[1 + j * ldab]);
    }
    std::fill(V + kd * nr, V + kd * m, T(0));
    std::fill(tau + nr, tau + m, T(0));
    if (!vectors) continue;
    T* Vd = scratch + h * half;
    copied[h] = usm::copy(queue, static_cast<const T*>(V), Vd, m * (kd + 1), b < 2 ? deps : std::vector<sycl::event>{applied[h]});
    last = generated ? launch_block<T>(device, queue, p, kd, m, c, Vd, Vd + kd * m, q, ldq, {copied[h], last})
                     : apply_block<T>(queue, n, kd, m, c, Vd, Vd + kd * m, q, ldq, {copied[h], last});
    applied[h] = last;
  }
  if (!vectors) return usm::coalesce(queue, deps);
  // The host halves are free once their last copies have left them: the caller may write the host
  // workspace at once, while the last kernels still run.
  copied[0].wait_and_throw();
  copied[1].wait_and_throw();
  return last;
}

// ---- divide and conquer ------------------------------------------------------------------------------

inline long merge_levels(long n, long nb) {
  long L = 1;
  while ((nb << L) < n) ++L;
  return L;
}

inline long merge_scratch(long n, long nb, long L) {
  double answer = 0;
  const char compz = 'V';
  const long lwork = -1;
  host::stedc_merge(&compz, &L, &n, &nb, nullptr, nullptr, nullptr, &answer, &lwork, 1);
  return static_cast<long>(answer);
}

template <int Which, typename T>
long stedc_query(char compz, long n, long ldz) {
  const long nb = block_of<T>;
  if (Which == 0) {
    if (n <= nb) return 0;
    return is_complex_v<T> ? n * n + halves(n * n) : 2 * n * n;
  }
  if (n < 2) return 0;
  if (n <= nb) return (is_v(compz) ? n * compact_ld<T>(n, ldz) : 0) + (is_complex_v<T> ? n - 1 : 2 * n - 2);
  const long L = merge_levels(n, nb);
  const long A = n * n + nb * n * ((1L << L) - 1);
  const long total = A + merge_scratch(n, nb, L);
  return is_complex_v<T> ? halves(total) : total;
}

inline void steqr(char compz, long n, double* d, double* e, double* z, long ldz, double* work, long* info) {
  host::steqr(&compz, &n, d, e, z, &ldz, work, info, 1);
}
inline void steqr(char compz, long n, double* d, double* e, cplx* z, long ldz, double* work, long* info) {
  host::steqr(&compz, &n, d, e, host::host_ptr(z), &ldz, work, info, 1);
}

// The tridiagonal (d, e) of order n divided by its max-norm, which is returned; 1, with nothing divided,
// for a zero, infinite or NaN norm.
inline double unit_scale(long n, double* d, double* e) {
  double norm = 0;
  for (long k = 0; k < n; ++k) norm = safe_range::max_rule(norm, std::fabs(d[k]));
  for (long k = 0; k + 1 < n; ++k) norm = safe_range::max_rule(norm, std::fabs(e[k]));
  if (!(norm > 0 && norm <= std::numeric_limits<double>::max())) return 1;
  for (long k = 0; k < n; ++k) d[k] /= norm;
  for (long k = 0; k + 1 < n; ++k) e[k] /= norm;
  return norm;
}

// Eigenvalues of the tridiagonal (d, e) into d, ascending, and with compz V z := z * (its eigenvectors).
// Returns with d and *info final; z is final when the event completes.
template <typename T>
sycl::event stedc(const device_blas_plan& blas, sycl::queue& queue, char compz, long n, double* d, double* e, T* z,
                  long ldz, T* scratch, T* host_ws, long host_ws_size, long* info,
                  const std::vector<sycl::event>& deps) {
  *info = 0;
  const bool vectors = is_v(compz);
  const long nb = block_of<T>;
  if (n <= 1) return usm::coalesce(queue, deps);
  if (n <= nb) {
    // z's n x n block alone travels, compact on the host.
    const long ldh = compact_ld<T>(n, ldz), cols = vectors ? n : 0;
    usm::copy(queue, n, cols, static_cast<const T*>(z), ldz, host_ws, ldh, deps).wait_and_throw();
    steqr(compz, n, d, e, host_ws, ldh, reinterpret_cast<double*>(host_ws + cols * ldh), info);
    return usm::copy(queue, n, cols, static_cast<const T*>(host_ws), ldh, z, ldz, {});
  }
  constexpr long f = is_complex_v<T> ? 2 : 1;  // doubles per element of T
  // The merges' deflation tests measure the coupling against a tridiagonal of unit scale: it is brought
  // to unit max-norm for them, as the host's own divide and conquer does, and the eigenvalues scaled back.
  const double scale = unit_scale(n, d, e);
  const long L = merge_levels(n, nb);
  double* base = reinterpret_cast<double*>(host_ws);
  const long A = n * n + nb * n * ((1L << L) - 1);
  const long lwork = f * host_ws_size - A;
  T* Vm = scratch;
  double* W = reinterpret_cast<double*>(scratch) + f * n * n;
  sycl::event current;
  for (long i = 0; i <= L; ++i) {
    host::stedc_merge(&compz, &i, &n, &nb, d, e, base, base + A, &lwork, 1);
    if (!vectors) continue;
    const long li = nb << i, mi = std::min(n, li), qi = n / mi, wi = n % mi;
    T* src = i % 2 == 0 ? z : Vm;
    T* dst = i % 2 == 0 ? Vm : z;
    const long lds = i % 2 == 0 ? ldz : n, ldd = i % 2 == 0 ? n : ldz;
    const double* area = base + nb * n * ((1L << i) - 1);
    current = usm::copy(queue, area, W, n * mi, i == 0 ? deps : std::vector<sycl::event>{current});
    double* s = reinterpret_cast<double*>(src);
    double* t = reinterpret_cast<double*>(dst);
    current = usm::gemm_batch_strided<double, long, double>(blas, queue, 'N', 'N', f * n, mi, mi, 1.0, s, f * lds,
                                                            f * mi * lds, W, mi, mi * mi, 0.0, t, f * ldd, f * mi * ldd,
                                                            qi, {current});
    if (wi > 0) {
      const long at = n - wi;
      if (i >= 1 && 2 * wi <= li)
        current = usm::copy(queue, n, wi, static_cast<const T*>(src + at * lds), lds, dst + at * ldd, ldd, {current});
      else
        current = usm::gemm<double, long, double>(blas, queue, 'N', 'N', f * n, wi, wi, 1.0, s + f * at * lds, f * lds,
                                                  W + at * mi, mi, 0.0, t + f * at * ldd, f * ldd, {current});
    }
  }
  if (scale != 1) {
    for (long k = 0; k < n; ++k) d[k] *= scale;
  }
  if (!vectors) return sycl::event{};
  if (L % 2 == 0) current = usm::copy(queue, n, n, static_cast<const T*>(Vm), n, z, ldz, {current});
  return current;
}

}  // namespace tavrin::qorv::lapack::internal::usm::opt::stage
