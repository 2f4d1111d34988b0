// The symmetric and Hermitian eigen-solvers, the tridiagonal reduction and solver, and the SVD: what each call
// writes and reads.
#include <gtest/gtest.h>

#include "../common/element_types.hpp"
#include "../common/footprint_kit.hpp"

namespace reach_eigen {
namespace {

using namespace footprint;
using tavrin::qorv::compz;
using tavrin::qorv::job;
using tavrin::qorv::jobsvd;
using tavrin::qorv::uplo;

template <typename T>
class ReachEigen : public ::testing::Test {};
TYPED_TEST_SUITE(ReachEigen, qorv_test::element_types);

// syevd/heevd and sygvd/hegvd: the other triangle is the caller's without eigenvectors and an output with
// them; w's n elements are written. sygvd's B: its stored triangle (the factor), the rest the caller's.
// Order 1 takes the generalized drivers' host copy, larger orders their device reduction.
TYPED_TEST(ReachEigen, EigenSolvers) {
  using T = TypeParam;
  using R = real_t<T>;
  sycl::queue q;
  for (const I n : {I{0}, I{1}, I{9}, I{70}})
    for (const job jz : {job::novec, job::vec})
      for (const uplo u : {uplo::lower, uplo::upper}) {
        SCOPED_TRACE("n " + std::to_string(n) + (jz == job::vec ? " V" : " N") + (u == uplo::lower ? " L" : " U"));
        const I lda = 2 * n + 13, ldb = 3 * n + 2;
        {
          SCOPED_TRACE("syevd");
          const I size = evd_size<T>(q, jz, u, n, lda);
          operands<T> ops;
          ops.full = {stored_triangle<T>("a", u == uplo::lower, n, lda, hermitian<T>(n, 21), jz == job::vec),
                      scratchpad<T>(size)};
          ops.real = {output_vector<R>("w", n)};
          check_usm_and_buffers<T>(q, ops, [&](sycl::queue& q, auto& p, auto& r) {
            if constexpr (is_complex<T>)
              lapack::heevd(q, jz, u, n, p[0], lda, r[0], p[1], size);
            else
              lapack::syevd(q, jz, u, n, p[0], lda, r[0], p[1], size);
          }, true);
        }
        for (const I itype : {I{1}, I{2}, I{3}}) {
          SCOPED_TRACE("sygvd itype " + std::to_string(itype));
          const I size = gvd_size<T>(q, itype, jz, u, n, lda, ldb);
          operands<T> ops;
          ops.full = {stored_triangle<T>("a", u == uplo::lower, n, lda, hermitian<T>(n, 23), jz == job::vec),
                      stored_triangle<T>("b", u == uplo::lower, n, ldb, hermitian<T>(n, 25, 2.0 * n), false),
                      scratchpad<T>(size)};
          ops.real = {output_vector<R>("w", n)};
          check_usm_and_buffers<T>(q, ops, [&](sycl::queue& q, auto& p, auto& r) {
            if constexpr (is_complex<T>)
              lapack::hegvd(q, itype, jz, u, n, p[0], lda, p[1], ldb, r[0], p[2], size);
            else
              lapack::sygvd(q, itype, jz, u, n, p[0], lda, p[1], ldb, r[0], p[2], size);
          }, true);
        }
      }
}

// sygvd/hegvd above one block of the device reduction (256 columns for the complex types, 512 for the real).
TYPED_TEST(ReachEigen, GeneralizedAboveOneBlock) {
  using T = TypeParam;
  using R = real_t<T>;
  sycl::queue q;
  const I n = is_complex<T> ? 300 : 530, lda = n + 3, ldb = n + 2;
  for (const uplo u : {uplo::lower, uplo::upper})
    for (const I itype : {I{1}, I{3}}) {
      SCOPED_TRACE(std::string(u == uplo::lower ? "L" : "U") + " itype " + std::to_string(itype));
      const I size = gvd_size<T>(q, itype, job::vec, u, n, lda, ldb);
      operands<T> ops;
      ops.full = {stored_triangle<T>("a", u == uplo::lower, n, lda, hermitian<T>(n, 27), true),
                  stored_triangle<T>("b", u == uplo::lower, n, ldb, hermitian<T>(n, 29, 2.0 * n), false),
                  scratchpad<T>(size)};
      ops.real = {output_vector<R>("w", n)};
      check_usm<T>(q, ops, [&](sycl::queue& q, const std::vector<T*>& p, const std::vector<R*>& r) {
        if constexpr (is_complex<T>)
          lapack::hegvd(q, itype, job::vec, u, n, p[0], lda, p[1], ldb, r[0], p[2], size);
        else
          lapack::sygvd(q, itype, job::vec, u, n, p[0], lda, p[1], ldb, r[0], p[2], size);
      });
    }
}

// sytrd/hetrd writes its triangle, d (n), e and tau (n - 1); steqr reads d and e (n - 1) and, with compz V,
// z; with compz I z is an output, with N the caller's.
TYPED_TEST(ReachEigen, Tridiagonal) {
  using T = TypeParam;
  using R = real_t<T>;
  sycl::queue q;
  for (const I n : {I{0}, I{1}, I{9}, I{70}}) {
    SCOPED_TRACE("n " + std::to_string(n));
    const I lda = 2 * n + 17, e_len = std::max<I>(n - 1, 0);
    for (const uplo u : {uplo::lower, uplo::upper}) {
      SCOPED_TRACE(u == uplo::lower ? "sytrd L" : "sytrd U");
      const I size = trd_size<T>(q, u, n, lda);
      operands<T> ops;
      ops.full = {stored_triangle<T>("a", u == uplo::lower, n, lda, hermitian<T>(n, 31), false),
                  output_vector<T>("tau", e_len), scratchpad<T>(size)};
      ops.real = {output_vector<R>("d", n), output_vector<R>("e", e_len)};
      check_usm_and_buffers<T>(q, ops, [&](sycl::queue& q, auto& p, auto& r) {
        if constexpr (is_complex<T>)
          lapack::hetrd(q, u, n, p[0], lda, r[0], r[1], p[1], p[2], size);
        else
          lapack::sytrd(q, u, n, p[0], lda, r[0], r[1], p[1], p[2], size);
      }, true);
    }
    for (const compz cz : {compz::novectors, compz::vectors, compz::initvectors}) {
      SCOPED_TRACE(cz == compz::novectors ? "steqr N" : cz == compz::vectors ? "steqr V" : "steqr I");
      const I ldz = 2 * n + 9;
      const I size = lapack::steqr_scratchpad_size<T>(q, cz, n, ldz);
      operand<T> z = matrix<T>("z", n, n, ldz, random_values<T>(n * n, 33));
      z.tail += ldz - n;
      if (cz != compz::vectors) z.where = [cz](I, I) { return cz == compz::novectors ? part::apart : part::output; };
      operands<T> ops;
      ops.full = {z, scratchpad<T>(size)};
      operand<R> d = matrix<R>("d", n, 1, n, random_values<R>(n, 35));
      operand<R> e = matrix<R>("e", e_len, 1, std::max<I>(e_len, 1), random_values<R>(e_len, 37));
      ops.real = {d, e};
      check_usm_and_buffers<T>(q, ops, [&](sycl::queue& q, auto& p, auto& r) {
        lapack::steqr(q, cz, n, r[0], r[1], p[0], ldz, p[1], size);
      }, true);
    }
  }
}

// gesvd: s's min(m, n), U's columns and V^H's rows that the jobs ask for; A overwritten by U or V^H for job
// O, otherwise destroyed. An array a job does not ask for is the caller's.
TYPED_TEST(ReachEigen, SingularValues) {
  using T = TypeParam;
  using R = real_t<T>;
  sycl::queue q;
  struct svd_case {
    jobsvd ju, jvt;
  };
  const std::vector<svd_case> jobs = {{jobsvd::novec, jobsvd::novec},        {jobsvd::somevec, jobsvd::somevec},
                                      {jobsvd::vectors, jobsvd::vectors},    {jobsvd::vectorsina, jobsvd::somevec},
                                      {jobsvd::somevec, jobsvd::vectorsina}, {jobsvd::vectors, jobsvd::novec}};
  const auto name = [](jobsvd j) {
    return j == jobsvd::novec ? "N" : j == jobsvd::vectors ? "A" : j == jobsvd::vectorsina ? "O" : "S";
  };
  for (const auto& sh : {std::pair<I, I>{12, 8}, std::pair<I, I>{8, 12}, std::pair<I, I>{60, 45}})
    for (const svd_case c : jobs) {
      const I m = sh.first, n = sh.second, k = std::min(m, n), lda = 2 * m + 19;
      SCOPED_TRACE(std::to_string(m) + " x " + std::to_string(n) + " jobu " + name(c.ju) + " jobvt " + name(c.jvt));
      const I ucols = c.ju == jobsvd::vectors ? m : k, vrows = c.jvt == jobsvd::vectors ? n : k;
      const I ldu = 2 * m + 5, ldvt = 2 * vrows + 3;
      const I size = lapack::gesvd_scratchpad_size<T>(q, c.ju, c.jvt, m, n, lda, ldu, ldvt);
      operand<T> u = output_vector<T>("u", m), vt = output_vector<T>("vt", vrows);
      u.cols = ucols, u.ld = ldu, vt.cols = n, vt.ld = ldvt;
      const bool want_u = c.ju == jobsvd::vectors || c.ju == jobsvd::somevec;
      const bool want_vt = c.jvt == jobsvd::vectors || c.jvt == jobsvd::somevec;
      u.where = [want_u](I, I) { return want_u ? part::output : part::apart; };
      vt.where = [want_vt](I, I) { return want_vt ? part::output : part::apart; };
      operands<T> ops;
      ops.full = {matrix<T>("a", m, n, lda, random_values<T>(m * n, 41)), u, vt, scratchpad<T>(size)};
      ops.real = {output_vector<R>("s", k)};
      check_usm_and_buffers<T>(q, ops, [&](sycl::queue& q, auto& p, auto& r) {
        lapack::gesvd(q, c.ju, c.jvt, m, n, p[0], lda, r[0], p[1], ldu, p[2], ldvt, p[3], size);
      }, true);
    }
}

}  // namespace
}  // namespace reach_eigen

namespace reach_eigen_large {
namespace {

using namespace footprint;
using tavrin::qorv::job;
using tavrin::qorv::uplo;

template <typename T>
class ReachEigenLarge : public ::testing::Test {};
using double_types = ::testing::Types<double, std::complex<double>>;
TYPED_TEST_SUITE(ReachEigenLarge, double_types);

// syevd/heevd with eigenvectors above order 512: the two-stage road on a device of architecture code 6 (its
// band kernel run by the instruction-set simulator), the host copy elsewhere.
TYPED_TEST(ReachEigenLarge, DivideAndConquer) {
  using T = TypeParam;
  using R = real_t<T>;
  sycl::queue q;
  constexpr I n = 513;
  for (const uplo u : {uplo::lower, uplo::upper}) {
    SCOPED_TRACE(u == uplo::lower ? "L" : "U");
    const I lda = n + 3;
    const I size = evd_size<T>(q, job::vec, u, n, lda);
    operands<T> ops;
    const operand<T> a = stored_triangle<T>("a", u == uplo::lower, n, lda, hermitian<T>(n, 121), true);
    ops.full = {a, scratchpad<T>(size)};
    ops.real = {output_vector<R>("w", n)};
    check_usm<T>(q, ops, [&](sycl::queue& q, const std::vector<T*>& p, const std::vector<R*>& r) {
      if constexpr (is_complex<T>)
        lapack::heevd(q, job::vec, u, n, p[0], lda, r[0], p[1], size);
      else
        lapack::syevd(q, job::vec, u, n, p[0], lda, r[0], p[1], size);
    });
  }
}

}  // namespace
}  // namespace reach_eigen_large
