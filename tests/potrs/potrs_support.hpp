// Shared helpers of the Cholesky-solve suites: positive definite systems factored by the host LAPACK,
// the host solve as the oracle, the scaled residual, and the expected texts of argument errors.
#pragma once

#include <string>

#include <tavrin/qorv/lapack.hpp>

#include "../common/argument_errors.hpp"
#include "../getrf/lu_support.hpp"

namespace potrs_test {

using namespace lu_test;
using qorv_test::argument_failure;
using qorv_test::failure_of;
using qorv_test::illegal_argument_text;
namespace lapack = tavrin::qorv::lapack;
using tavrin::qorv::uplo;

using qorv_test::host_potrf;
using qorv_test::host_potrs;

inline const char* letter(uplo u) { return u == uplo::upper ? "U" : "L"; }
inline const uplo both_triangles[] = {uplo::upper, uplo::lower};

// One system: the full Hermitian positive definite A (rows n .. lda-1 hold guards), its factor in the
// uplo triangle (the other triangle keeps A's entries, which the solve must not read), and B.
template <typename T>
struct spd_system {
  long n, nrhs, lda, ldb;
  uplo u;
  std::vector<T> a, factor, b;
};

template <typename T>
spd_system<T> make_system(long n, long nrhs, long lda, long ldb, uplo u, unsigned seed) {
  spd_system<T> s{n, nrhs, lda, ldb, u, {}, {}, {}};
  s.a = make_matrix<T>(n, n, lda, matrix_kind::random, seed);
  for (long j = 0; j < n; ++j) {
    for (long i = 0; i < j; ++i) {
      if constexpr (is_complex_v<T>)
        s.a[j + i * lda] = std::conj(s.a[i + j * lda]);
      else
        s.a[j + i * lda] = s.a[i + j * lda];
    }
    s.a[j + j * lda] = make_value<T>(2.0 * n + 1, 0.0);
  }
  s.factor = s.a;
  long info = 0;
  if (n > 0) host_potrf(letter(u), &n, s.factor.data(), &lda, &info, 1);
  EXPECT_EQ(info, 0);
  s.b = make_matrix<T>(n, nrhs, ldb, matrix_kind::random, seed + 1);
  return s;
}

// What the host LAPACK makes of B.
template <typename T>
std::vector<T> host_solution(const spd_system<T>& s) {
  std::vector<T> x = s.b;
  long info = 0;
  if (s.n > 0 && s.nrhs > 0)
    host_potrs(letter(s.u), &s.n, &s.nrhs, s.factor.data(), &s.lda, x.data(), &s.ldb, &info, 1);
  EXPECT_EQ(info, 0);
  return x;
}

// ||A X - B||_1 / (n ||A||_1 ||X||_1 eps) with the full A.
template <typename T>
double solve_residual(const spd_system<T>& s, const std::vector<T>& x) {
  if (s.n == 0 || s.nrhs == 0) return 0;
  std::vector<T> r = s.b;
  const T minus_one(-1), plus_one(1);
  host_gemm("N", "N", &s.n, &s.nrhs, &s.n, &minus_one, s.a.data(), &s.lda, x.data(), &s.ldb, &plus_one, r.data(),
            &s.ldb, 1, 1);
  const double d = static_cast<double>(s.n) * norm1(s.n, s.n, s.a.data(), s.lda) * norm1(s.n, s.nrhs, x.data(), s.ldb) *
                   lapack_eps<T>();
  return d == 0 ? 0 : norm1(s.n, s.nrhs, r.data(), s.ldb) / d;
}

// The solution is the host LAPACK's to rounding, has a small residual, and nothing outside B's
// n x nrhs block (at `offset` of `got`) changed.
template <typename T>
void expect_solved(const spd_system<T>& s, const std::vector<T>& got, long offset = 0) {
  const std::vector<T> block(got.begin() + offset, got.begin() + offset + static_cast<long>(s.b.size()));
  const std::vector<T> want = host_solution(s);
  std::vector<T> diff(block.size());
  for (std::size_t k = 0; k < block.size(); ++k) diff[k] = block[k] - want[k];
  EXPECT_LE(norm1(s.n, s.nrhs, diff.data(), s.ldb), residual_threshold * std::max(1L, s.n) * lapack_eps<T>() *
                                                        std::max(1.0, norm1(s.n, s.nrhs, want.data(), s.ldb)));
  EXPECT_LT(solve_residual(s, block), residual_threshold);
  EXPECT_EQ(changed_outside(s.b, block, 0, s.n, s.nrhs, s.ldb), 0);
}

// The call failed at `position` with the library's text naming the parameter; position 0: it did not fail.
inline void expect_failure(const argument_failure& f, long position, const std::string& routine,
                           const std::string& name) {
  EXPECT_EQ(f.position, position);
  if (position != 0) {
    EXPECT_EQ(f.what, illegal_argument_text(routine, position, name));
  }
}

// Fresh device-readable copies of host data; freed with the owner.
template <typename T>
struct usm_array {
  sycl::queue& q;
  T* p;
  usm_array(sycl::queue& queue, const std::vector<T>& v, sycl::usm::alloc kind = sycl::usm::alloc::device)
      : q(queue), p(sycl::malloc<T>(std::max<std::size_t>(1, v.size()), queue, kind)) {
    if (!v.empty()) q.memcpy(p, v.data(), v.size() * sizeof(T)).wait();
  }
  ~usm_array() { sycl::free(p, q); }
  usm_array(const usm_array&) = delete;
  usm_array& operator=(const usm_array&) = delete;
  std::vector<T> read(std::size_t count) const {
    std::vector<T> v(count);
    if (count > 0) q.memcpy(v.data(), p, count * sizeof(T)).wait();
    return v;
  }
};

}  // namespace potrs_test
