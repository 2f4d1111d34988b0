// Runs the internal getrs and trtrs dispatchers on either memory model with guarded operands, and the
// host oracles and residuals the solve tests compare against.
#pragma once

#include <qorv/getrs.hpp>
#include <qorv/trtrs.hpp>

#include "../getrf/lu_runner.hpp"

namespace lu_test {

namespace lapack_internal = tavrin::qorv::lapack::internal;

// Elements an ld-strided matrix of `rows` x `cols` spans from its first element to its last.
inline long footprint(long rows, long cols, long ld) { return rows > 0 && cols > 0 ? ld * (cols - 1) + rows : 0; }

// Element offsets of the buffer operands: non-zero so that an offset dropped on the way shows.
constexpr long a_offset = 3, ipiv_offset = 1, b_offset = 5, info_offset = 2;

template <typename T>
struct solve_outcome {
  std::vector<T> b;  // the B operand, leading dimension ldb, footprint only
  long info = 0;
  long changed_outside = 0;  // elements outside B's n x nrhs block (guards included) that changed
  long info_neighbours_changed = 0;
};

// One call of getrs (ipiv non-null) or trtrs (uplo/diag used) on copies of a, ipiv and b.
template <typename T>
solve_outcome<T> run_solve(sycl::queue& q, memory_model mm, char uplo, char trans, char diag, long n, long nrhs,
                           const std::vector<T>& a, long lda, const std::vector<long>* ipiv, const std::vector<T>& b,
                           long ldb) {
  namespace li = lapack_internal;
  using R = real_t<T>;
  const long fa = std::max(1L, footprint(n, n, lda)), fb = footprint(n, nrhs, ldb);
  const std::vector<T> a_fp(a.begin(), a.begin() + footprint(n, n, lda));
  const std::vector<T> b_fp(b.begin(), b.begin() + fb);
  solve_outcome<T> out;
  if (mm == memory_model::usm) {
    // Operands exactly as long as their footprints, with guards right behind them.
    const auto kind = sycl::usm::alloc::device;
    guarded_usm<T> da(q, fa, kind, guard_value<T>()), db(q, fb, kind, guard_value<T>());
    guarded_usm<long> dp(q, std::max(1L, n), kind, guard_index), di(q, 1, kind, guard_index);
    if (!a_fp.empty()) da.write(a_fp);
    if (!b_fp.empty()) db.write(b_fp);
    if (ipiv != nullptr && n > 0) dp.write(*ipiv);
    const bool host_copy = li::solve_plan(q, n, li::memory::usm).way == li::road::host_copy;
    const long ws = ipiv != nullptr ? li::getrs_host_copy_size<T>(n, nrhs, lda, ldb)
                                    : li::trtrs_host_copy_size<T>(n, nrhs, lda, ldb);
    T* work = host_copy ? static_cast<T*>(sycl::aligned_alloc_host(64, ws * sizeof(T), q)) : nullptr;
    if (work != nullptr) std::fill(work, work + ws, host_fill<T>());
    const std::vector<T> before = db.read_all();
    sycl::event e = ipiv != nullptr
                        ? li::usm::getrs<T, long, R>(q, trans, n, nrhs, da.data(), lda, dp.data(), db.data(), ldb,
                                                     di.data(), work, host_copy ? ws : 0, {})
                        : li::usm::trtrs<T, long, R>(q, uplo, trans, diag, n, nrhs, da.data(), lda, db.data(), ldb,
                                                     di.data(), work, host_copy ? ws : 0, {});
    e.wait();
    if (work != nullptr) sycl::free(work, q);
    const std::vector<T> after = db.read_all();
    out.changed_outside = changed_outside(before, after, guard, n, nrhs, ldb);
    out.b = db.read();
    out.info = di.read()[0];
    out.info_neighbours_changed = di.guards_changed(guard_index);
    return out;
  }
  std::vector<T> a_all(a_offset + fa + guard, guard_value<T>()), b_all(b_offset + fb + guard, guard_value<T>());
  std::copy(a_fp.begin(), a_fp.end(), a_all.begin() + a_offset);
  std::copy(b_fp.begin(), b_fp.end(), b_all.begin() + b_offset);
  std::vector<long> p_all(ipiv_offset + std::max(1L, n) + 2, guard_index), i_all(info_offset + 3, guard_index);
  if (ipiv != nullptr) std::copy(ipiv->begin(), ipiv->end(), p_all.begin() + ipiv_offset);
  {
    sycl::buffer<T, 1> ba(a_all.data(), a_all.size()), bb(b_all.data(), b_all.size());
    sycl::buffer<long, 1> bp(p_all.data(), p_all.size()), bi(i_all.data(), i_all.size());
    const sycl::buffer<T, 1>& ca = ba;
    if (ipiv != nullptr)
      li::buf::getrs<T, long, R>(q, trans, n, nrhs, ca, a_offset, lda, bp, ipiv_offset, bb, b_offset, ldb, bi,
                                 info_offset, nullptr, 0);
    else
      li::buf::trtrs<T, long, R>(q, uplo, trans, diag, n, nrhs, ca, a_offset, lda, bb, b_offset, ldb, bi,
                                 info_offset, nullptr, 0);
  }  // the buffers write back on destruction, after the work
  std::vector<T> before(b_offset + fb + guard, guard_value<T>());
  std::copy(b_fp.begin(), b_fp.end(), before.begin() + b_offset);
  out.changed_outside = changed_outside(before, b_all, b_offset, n, nrhs, ldb);
  out.b.assign(b_all.begin() + b_offset, b_all.begin() + b_offset + fb);
  out.info = i_all[info_offset];
  for (long x = 0; x < static_cast<long>(i_all.size()); ++x) out.info_neighbours_changed += x != info_offset && i_all[x] != guard_index;
  return out;
}

// ||op(M)*X - B||_1 / (n * ||M||_1 * ||X||_1 * eps) for a dense n x n M (leading dimension n).
template <typename T>
double solve_residual(char trans, long n, long nrhs, const std::vector<T>& m, const std::vector<T>& x,
                      const std::vector<T>& b, long ldb) {
  if (n <= 0 || nrhs <= 0) return 0;
  std::vector<T> r(b.begin(), b.begin() + footprint(n, nrhs, ldb));
  const T minus_one(-1), plus_one(1);
  const char t[2] = {trans, 0};
  host_gemm(t, "N", &n, &nrhs, &n, &plus_one, m.data(), &n, x.data(), &ldb, &minus_one, r.data(), &ldb, 1, 1);
  // ||op(M)||_1 is ||M||_1 or ||M||_inf: the larger bounds both.
  double mnorm = norm1(n, n, m.data(), n);
  for (long i = 0; i < n; ++i) {
    double s = 0;
    for (long j = 0; j < n; ++j) s += std::abs(m[i + j * n]);
    mnorm = std::max(mnorm, s);
  }
  const double xnorm = norm1(n, nrhs, x.data(), ldb);
  const double rnorm = norm1(n, nrhs, r.data(), ldb);
  if (mnorm == 0 || xnorm == 0) return rnorm == 0 ? 0 : 1 / lapack_eps<T>();
  return rnorm / (static_cast<double>(n) * mnorm * xnorm * lapack_eps<T>());
}

}  // namespace lu_test
