// QR and RQ, Q generation and application, least squares: what each call writes and reads.
#include <gtest/gtest.h>

#include "../common/element_types.hpp"
#include "../common/footprint_kit.hpp"

namespace reach_qr {
namespace {

using namespace footprint;
using tavrin::qorv::side;
using tavrin::qorv::transpose;

template <typename T>
class ReachQr : public ::testing::Test {};
TYPED_TEST_SUITE(ReachQr, qorv_test::element_types);

template <typename T>
transpose adjoint() {
  return is_complex<T> ? transpose::conjtrans : transpose::trans;
}

// The QR (or RQ) factorization of an m x n matrix (compact) by the library on a clean call: its factor and tau.
template <typename T>
void qr_of(sycl::queue& q, I m, I n, std::vector<T>& a, std::vector<T>& tau, bool rq = false) {
  const I k = std::min(m, n);
  if (k == 0) return tau.clear();
  T* d = sycl::malloc_shared<T>(m * n, q);
  T* t = sycl::malloc_shared<T>(std::max<I>(k, 1), q);
  std::copy(a.begin(), a.end(), d);
  const I size = rq ? lapack::gerqf_scratchpad_size<T>(q, m, n, m) : lapack::geqrf_scratchpad_size<T>(q, m, n, m);
  T* s = sycl::malloc_shared<T>(std::max<I>(size, 1), q);
  if (rq)
    lapack::gerqf(q, m, n, d, m, t, s, size).wait_and_throw();
  else
    lapack::geqrf(q, m, n, d, m, t, s, size).wait_and_throw();
  a.assign(d, d + m * n);
  tau.assign(t, t + k);
  sycl::free(d, q), sycl::free(t, q), sycl::free(s, q);
}

struct shape {
  I m, n;
};

// geqrf and gerqf: the padding rows and tau past min(m, n) are the caller's; the scratchpad's tail too.
// The shapes reach the host copy and the panel loop of the GPU road (more columns than two panels).
TYPED_TEST(ReachQr, Factorizations) {
  using T = TypeParam;
  sycl::queue q;
  for (const shape sh :
       {shape{12, 8}, shape{7, 11}, shape{0, 5}, shape{5, 0}, shape{100, 400}, shape{420, 390}, shape{400, 800}}) {
    const I m = sh.m, n = sh.n, k = std::min(m, n), ld = 2 * m + 37;
    SCOPED_TRACE(std::to_string(m) + " x " + std::to_string(n));
    for (const bool rq : {false, true}) {
      if (rq && !q.get_device().is_cpu()) continue;  // gerqf runs on a CPU device alone
      SCOPED_TRACE(rq ? "gerqf" : "geqrf");
      const I size = rq ? lapack::gerqf_scratchpad_size<T>(q, m, n, ld) : lapack::geqrf_scratchpad_size<T>(q, m, n, ld);
      operands<T> ops;
      ops.full = {matrix<T>("a", m, n, ld, random_values<T>(m * n, 3)), output_vector<T>("tau", k),
                  scratchpad<T>(size)};
      check_usm_and_buffers<T>(q, ops, [&](sycl::queue& q, auto& p, auto&) {
        if (rq)
          lapack::gerqf(q, m, n, p[0], ld, p[1], p[2], size);
        else
          lapack::geqrf(q, m, n, p[0], ld, p[1], p[2], size);
      });
    }
  }
}

// orgqr/ungqr: the reflectors below the diagonal of the first k columns and tau's first k are read; the
// whole m x n is written.
TYPED_TEST(ReachQr, Generation) {
  using T = TypeParam;
  sycl::queue q;
  struct gen_case {
    I m, n, k;
  };
  for (const gen_case c : {gen_case{12, 8, 8}, gen_case{12, 8, 5}, gen_case{12, 8, 0}, gen_case{0, 0, 0},
                           gen_case{300, 200, 150}, gen_case{600, 560, 530}}) {
    SCOPED_TRACE(std::to_string(c.m) + " x " + std::to_string(c.n) + ", k " + std::to_string(c.k));
    const I m = c.m, n = c.n, k = c.k, ld = 2 * m + 33;
    std::vector<T> a = random_values<T>(m * n, 5), tau;
    qr_of(q, m, n, a, tau);
    tau.resize(k);
    const I size = gqr_size<T>(q, m, n, k, ld);
    operands<T> ops;
    operand<T> oa = matrix<T>("a", m, n, ld, a);
    oa.where = [k](I i, I j) { return j < k && i > j ? part::written : part::output; };
    operand<T> ot = matrix<T>("tau", k, 1, std::max<I>(k, 1), tau);
    ops.full = {oa, ot, scratchpad<T>(size)};
    check_usm_and_buffers<T>(q, ops, [&](sycl::queue& q, auto& p, auto&) {
      if constexpr (is_complex<T>)
        lapack::ungqr(q, m, n, k, p[0], ld, p[1], p[2], size);
      else
        lapack::orgqr(q, m, n, k, p[0], ld, p[1], p[2], size);
    });
  }
}

// ormqr/unmqr and ormrq/unmrq: only the reflectors (below the diagonal of A's first k columns for QR, left
// of the last k diagonal elements of A's k rows for RQ) and tau's first k are read; C is overwritten, and
// A's other elements come back as they were. k above 512 takes the blocked road of ormqr off a CPU device.
TYPED_TEST(ReachQr, Application) {
  using T = TypeParam;
  sycl::queue q;
  struct apply_case {
    side s;
    bool adjoint;
    I m, n, k;
  };
  const std::vector<apply_case> cases = {{side::left, false, 14, 6, 9},     {side::left, true, 14, 6, 9},
                                         {side::right, false, 6, 14, 9},    {side::right, true, 6, 14, 14},
                                         {side::left, false, 14, 6, 0},     {side::right, true, 0, 6, 0},
                                         {side::left, true, 530, 4, 520},   {side::left, false, 530, 5, 520},
                                         {side::right, false, 3, 530, 515}, {side::right, true, 4, 530, 530}};
  for (const apply_case c : cases) {
    const I m = c.m, n = c.n, k = c.k, nq = c.s == side::left ? m : n;
    const transpose tr = c.adjoint ? adjoint<T>() : transpose::nontrans;
    SCOPED_TRACE(std::string(c.s == side::left ? "left" : "right") + (c.adjoint ? " adjoint " : " ") +
                 std::to_string(m) + " x " + std::to_string(n) + ", k " + std::to_string(k));
    for (const bool rq : {false, true}) {
      // The RQ application runs on a CPU device alone, and keeps to the small cases.
      if (rq && (k > 20 || k == 0 || !q.get_device().is_cpu())) continue;
      SCOPED_TRACE(rq ? "ormrq" : "ormqr");
      const I ar = rq ? k : nq, ac = rq ? nq : k, lda = 2 * ar + 41, ldc = 3 * m + 9;
      std::vector<T> a = random_values<T>(ar * ac, 7), tau;
      qr_of(q, ar, ac, a, tau, rq);  // of the k x nq matrix for RQ
      const I size = rq ? mrq_size<T>(q, c.s, tr, m, n, k, lda, ldc) : mqr_size<T>(q, c.s, tr, m, n, k, lda, ldc);
      operand<T> oa = matrix<T>("a", ar, ac, lda, a);
      if (rq)
        oa.where = [nq, k](I i, I j) { return j < nq - k + i ? part::written : part::apart; };
      else
        oa.where = [](I i, I j) { return i > j ? part::written : part::apart; };
      operands<T> ops;
      ops.full = {oa, matrix<T>("tau", k, 1, k, tau), matrix<T>("c", m, n, ldc, random_values<T>(m * n, 9)),
                  scratchpad<T>(size)};
      check_usm_and_buffers<T>(q, ops, [&](sycl::queue& q, auto& p, auto&) {
        if (rq) {
          if constexpr (is_complex<T>)
            lapack::unmrq(q, c.s, tr, m, n, k, p[0], lda, p[1], p[2], ldc, p[3], size);
          else
            lapack::ormrq(q, c.s, tr, m, n, k, p[0], lda, p[1], p[2], ldc, p[3], size);
        } else {
          if constexpr (is_complex<T>)
            lapack::unmqr(q, c.s, tr, m, n, k, p[0], lda, p[1], p[2], ldc, p[3], size);
          else
            lapack::ormqr(q, c.s, tr, m, n, k, p[0], lda, p[1], p[2], ldc, p[3], size);
        }
      });
    }
  }
}

// gels: A (m x n) is overwritten by its factorization, B's max(m, n) rows by the solution; their padding
// rows are the caller's.
TYPED_TEST(ReachQr, LeastSquares) {
  using T = TypeParam;
  sycl::queue q;
  struct ls_case {
    bool adjoint;
    I m, n, nrhs;
  };
  for (const ls_case c : {ls_case{false, 14, 8, 3}, ls_case{false, 8, 14, 2}, ls_case{true, 14, 8, 2},
                          ls_case{true, 8, 14, 3}, ls_case{false, 300, 260, 4}, ls_case{false, 600, 520, 2},
                          ls_case{true, 600, 520, 2}, ls_case{false, 800, 780, 1}}) {
    const I m = c.m, n = c.n, nrhs = c.nrhs, lda = 2 * m + 31, rows = std::max(m, n), ldb = 2 * rows + 7;
    const transpose tr = c.adjoint ? adjoint<T>() : transpose::nontrans;
    if (m < n && !q.get_device().is_cpu()) continue;  // a GPU solves m >= n alone
    SCOPED_TRACE(std::string(c.adjoint ? "adjoint " : "") + std::to_string(m) + " x " + std::to_string(n));
    const I size = lapack::gels_scratchpad_size<T>(q, tr, m, n, nrhs, lda, ldb);
    operands<T> ops;
    operand<T> ob = matrix<T>("b", rows, nrhs, ldb, random_values<T>(rows * nrhs, 13));
    // Only op(A)'s rows of B are read.
    const I read_rows = c.adjoint ? n : m;
    ob.where = [read_rows](I i, I) { return i < read_rows ? part::written : part::output; };
    ops.full = {matrix<T>("a", m, n, lda, random_values<T>(m * n, 11)), ob, scratchpad<T>(size)};
    check_usm_and_buffers<T>(q, ops, [&](sycl::queue& q, auto& p, auto&) {
      lapack::gels(q, tr, m, n, nrhs, p[0], lda, p[1], ldb, p[2], size);
    });
  }
}

}  // namespace
}  // namespace reach_qr
