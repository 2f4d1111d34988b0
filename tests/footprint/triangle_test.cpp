// The Cholesky family's and the triangular routines' footprint: potrf, potrs, potri, trtri and trtrs on one
// triangle of operands with rows past the matrix, the other triangle (and a unit diagonal) NaN in the dirty run and
// the imaginary parts of a Hermitian diagonal too, on both devices and memory models, at orders that take each road.
#include <tavrin/qorv/lapack.hpp>

#include "../common/element_types.hpp"
#include "../common/footprint_kit.hpp"

namespace lapack = tavrin::qorv::lapack;
using tavrin::qorv::diag;
using tavrin::qorv::transpose;
using tavrin::qorv::uplo;

namespace {

using footprint::array;
using footprint::call_case;
using footprint::I;
using footprint::letter;
using footprint::part;

template <typename T>
array<T> triangle_matrix(const char* name, uplo u, I n, I ld, const std::vector<T>& v, part p, bool unit,
                         bool hermitian) {
  array<T> a(name, ld * n + 16);
  footprint::place(a, 0, n, n, ld, v, footprint::triangle(letter(u), p, unit, hermitian));
  return a;
}

template <typename T>
array<T> general(const char* name, I m, I n, I ld, const std::vector<T>& v, part p) {
  array<T> a(name, ld * n + 16);
  footprint::place(a, 0, m, n, ld, v, footprint::whole(p));
  return a;
}

// potrf, potri and trtri: one triangle written in place and the scratchpad.
template <typename T>
call_case<T> in_place_case(sycl::queue& q, const char* routine, uplo u, diag dg, I n) {
  const std::string r = routine;
  const I lda = n + footprint::gap(3);
  const I size = r == "potrf"   ? lapack::potrf_scratchpad_size<T>(q, u, n, lda)
                 : r == "potri" ? lapack::potri_scratchpad_size<T>(q, u, n, lda)
                                : lapack::trtri_scratchpad_size<T>(q, u, dg, n, lda);
  const bool unit = dg == diag::unit;
  call_case<T> c{r + " " + letter(u) + (r == "trtri" ? (unit ? "U" : "N") : "") + " n=" + std::to_string(n),
                 {}, {}, {}, {}};
  const unsigned seed = r == "potrf" ? 21 : r == "potri" ? 22 : 25;
  std::vector<T> v = r == "potrf" ? footprint::positive_definite<T>(n, seed) : footprint::factor<T>(n, seed);
  // Under a unit diagonal the inverse grows with the entries off it, past the single types' range at order 600,
  // where its infinities and NaN come out of a threaded call differently from run to run: they are made small.
  if (unit)
    for (T& x : v) x /= T(static_cast<float>(n));
  c.values.push_back(
      triangle_matrix<T>("a", u, n, lda, v, part::written, unit, r == "potrf" && lapack::is_complex_v<T>));
  c.values.push_back(footprint::scratchpad<T>(size));
  footprint::calls(c, 1, size, [=](sycl::queue& q, auto& v, auto&, auto s) {
    if (r == "potrf") return lapack::potrf(q, u, n, v[0], lda, s, size);
    if (r == "potri") return lapack::potri(q, u, n, v[0], lda, s, size);
    return lapack::trtri(q, u, dg, n, v[0], lda, s, size);
  });
  return c;
}

// potrs and trtrs: a read-only triangle, the right-hand sides written and the scratchpad.
template <typename T>
call_case<T> solve_case(sycl::queue& q, const char* routine, uplo u, transpose t, diag dg, I n, I nrhs) {
  const std::string r = routine;
  const I lda = n + footprint::gap(3), ldb = n + footprint::gap(5);
  const bool potrs = r == "potrs", unit = dg == diag::unit;
  const I size = potrs ? lapack::potrs_scratchpad_size<T>(q, u, n, nrhs, lda, ldb)
                       : lapack::trtrs_scratchpad_size<T>(q, u, t, dg, n, nrhs, lda, ldb);
  call_case<T> c{r + " " + letter(u) + (potrs ? "" : std::string(letter(t)) + (unit ? "U" : "N")) +
                 " n=" + std::to_string(n) + " nrhs=" + std::to_string(nrhs), {}, {}, {}, {}};
  c.values.push_back(triangle_matrix<T>("a", u, n, lda, footprint::factor<T>(n, potrs ? 23 : 26), part::read, unit,
                                        false));
  c.values.push_back(general<T>("b", n, nrhs, ldb, footprint::dominant<T>(n, nrhs, potrs ? 24 : 27), part::written));
  c.values.push_back(footprint::scratchpad<T>(size));
  footprint::calls(c, 2, size, [=](sycl::queue& q, auto& v, auto&, auto s) {
    if (potrs) return lapack::potrs(q, u, n, nrhs, v[0], lda, v[1], ldb, s, size);
    return lapack::trtrs(q, u, t, dg, n, nrhs, v[0], lda, v[1], ldb, s, size);
  });
  return c;
}

template <typename T>
class TriangleFootprint : public ::testing::Test {};
TYPED_TEST_SUITE(TriangleFootprint, qorv_test::element_types);

// potrf: the host copy up to order 128, the blocked driver above (its nested run past 256); potri and trtri: the
// ladder's levels below and above 512; potrs: the fused solve and the two solves.
TYPED_TEST(TriangleFootprint, Cholesky) {
  using T = TypeParam;
  footprint::check_on_both_devices([](sycl::queue& q) {
    std::vector<call_case<T>> cases;
    for (const auto u : {uplo::lower, uplo::upper}) {
      for (const I n : {20, 100, 160, 600}) cases.push_back(in_place_case<T>(q, "potrf", u, diag::nonunit, n));
      for (const I n : {20, 40, 300}) cases.push_back(in_place_case<T>(q, "potri", u, diag::nonunit, n));
      if (footprint::first_layout()) {
        cases.push_back(in_place_case<T>(q, "potrf", u, diag::nonunit, 1100));
        cases.push_back(in_place_case<T>(q, "potri", u, diag::nonunit, 600));
      }
      for (const I n : {20, 40, 200})
        cases.push_back(solve_case<T>(q, "potrs", u, transpose::nontrans, diag::nonunit, n, n == 200 ? 9 : 3));
    }
    return cases;
  });
}

TYPED_TEST(TriangleFootprint, Triangular) {
  using T = TypeParam;
  footprint::check_on_both_devices([](sycl::queue& q) {
    std::vector<call_case<T>> cases;
    for (const auto u : {uplo::lower, uplo::upper})
      for (const auto dg : {diag::nonunit, diag::unit}) {
        for (const I n : {20, 40, 600}) cases.push_back(in_place_case<T>(q, "trtri", u, dg, n));
        for (const auto t : {transpose::nontrans, transpose::trans, transpose::conjtrans})
          for (const I n : {20, 40}) cases.push_back(solve_case<T>(q, "trtrs", u, t, dg, n, 3));
      }
    return cases;
  });
}

}  // namespace
