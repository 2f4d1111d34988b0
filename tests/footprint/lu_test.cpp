// The LU family's footprint: getrf, getrfnp, getrs, getri and gesv on operands with rows past the matrix, with
// room past the scratchpad and the pivots, on both devices and memory models, at orders that take each road.
#include <tavrin/qorv/lapack.hpp>

#include "../common/element_types.hpp"
#include "../common/footprint_kit.hpp"

namespace lapack = tavrin::qorv::lapack;
using tavrin::qorv::transpose;

namespace {

using footprint::array;
using footprint::call_case;
using footprint::I;
using footprint::part;

// Pivots a factorization may have left: row i interchanged with a row at or below it.
std::vector<I> some_pivots(I n, unsigned seed) {
  // The generator restarts from seed on every call, so the same seed and n give the same
  // interchanges in every run.
  std::mt19937 gen(seed);
  std::vector<I> p(static_cast<std::size_t>(n));
  for (I i = 0; i < n; ++i) p[i] = footprint::some_pivot(gen, i, n);
  return p;
}

// Stores v as a column-major block from element 0 of an array of ld * n + room elements. With m =
// 20, n = 20 and ld = 25 that is 516 elements, of which the matrix takes 400; the 5 under each
// column and the 16 at the end lie outside it. ld must be at least m, or the columns would
// overlap.
template <typename T>
array<T> matrix(const char* name, I m, I n, I ld, const std::vector<T>& v, part p, I room = 16) {
  array<T> a(name, ld * n + room);
  footprint::place(a, 0, m, n, ld, v, footprint::whole(p));
  return a;
}

// A null in marks the pivots as the call's output and starts them at 0; otherwise they are its
// input, and in must hold at least count values. The room entries get no part here: a 30x17 getrf
// has 17 pivots in an array of 33.
array<I> pivots(I count, const std::vector<I>* in, I room = 16) {
  array<I> p("ipiv", count + room);
  for (I i = 0; i < count; ++i) p.set(i, in ? part::read : part::output, in ? (*in)[i] : 0);
  return p;
}

// A matrix whose column `zero` (when not negative) is zero: its factor U has an exactly zero diagonal element.
template <typename T>
std::vector<T> with_zero_column(std::vector<T> v, I m, I zero) {
  // v is packed with leading dimension m, so zero = 7 with m = 20 clears elements 140 to 159. Row
  // interchanges and elimination steps leave a zero column zero, which is why the diagonal element
  // comes out exactly 0 and not merely small.
  if (zero >= 0) std::fill(v.begin() + zero * m, v.begin() + (zero + 1) * m, T(0));
  return v;
}

// getrf, or getrfnp (no pivots).
template <typename T>
call_case<T> factor_case(sycl::queue& q, bool pivoted, I m, I n, I zero = -1) {
  // The size query and the call below must be given the same lda, since the answer holds for the
  // dimensions it was asked about.
  const I lda = m + footprint::gap(5);
  const I size = pivoted ? lapack::getrf_scratchpad_size<T>(q, m, n, lda)
                         : lapack::getrfnp_scratchpad_size<T>(q, m, n, lda);
  call_case<T> c{std::string(pivoted ? "getrf " : "getrfnp ") + std::to_string(m) + "x" + std::to_string(n) +
                 (zero >= 0 ? " zero column " + std::to_string(zero) : ""), {}, {}, {}, {}};
  c.values.push_back(matrix<T>("a", m, n, lda, with_zero_column(footprint::dominant<T>(m, n, pivoted ? 3 : 4), m, zero),
                               part::written));
  c.values.push_back(footprint::scratchpad<T>(size));
  // An m x n factorization makes min(m, n) pivots. For getrfnp others stays empty, so the call
  // below may touch p[0] on the pivoted branch alone.
  if (pivoted) c.others.push_back(pivots(std::min(m, n), nullptr));
  // v follows the order of the push_backs: v[0] is the matrix, and the scratchpad sits at index 1,
  // the number handed to calls. The generic parameters let one body serve both memory models; both
  // returns must deduce the same type.
  footprint::calls(c, 1, size, [=](sycl::queue& q, auto& v, auto& p, auto s) {
    if (pivoted) return lapack::getrf(q, m, n, v[0], lda, p[0], s, size);
    return lapack::getrfnp(q, m, n, v[0], lda, s, size);
  });
  return c;
}
template <typename T>
call_case<T> getrf_case(sycl::queue& q, I m, I n, I zero = -1) {
  return factor_case<T>(q, true, m, n, zero);
}
template <typename T>
call_case<T> getrfnp_case(sycl::queue& q, I m, I n, I zero = -1) {
  return factor_case<T>(q, false, m, n, zero);
}

// a is filled directly and not by getrf: the solve reads it as L and U along with the given
// pivots, so no factorization has to come first. The call overwrites b alone of the three.
template <typename T>
call_case<T> getrs_case(sycl::queue& q, transpose trans, I n, I nrhs) {
  const I lda = n + footprint::gap(3), ldb = n + footprint::gap(7);
  const I size = lapack::getrs_scratchpad_size<T>(q, trans, n, nrhs, lda, ldb);
  call_case<T> c{std::string("getrs ") + footprint::letter(trans) + " n=" + std::to_string(n) +
                 " nrhs=" + std::to_string(nrhs), {}, {}, {}, {}};
  // pivots reads the values through the pointer while it runs, so a local vector is enough.
  const std::vector<I> piv = some_pivots(n, 5);
  c.values.push_back(matrix<T>("a", n, n, lda, footprint::dominant<T>(n, n, 6), part::read));
  c.values.push_back(matrix<T>("b", n, nrhs, ldb, footprint::dominant<T>(n, nrhs, 7), part::written));
  c.values.push_back(footprint::scratchpad<T>(size));
  c.others.push_back(pivots(n, &piv));
  // With b at index 1 the scratchpad moves to index 2, and the number passed here moves with it.
  footprint::calls(c, 2, size, [=](sycl::queue& q, auto& v, auto& p, auto s) {
    return lapack::getrs(q, trans, n, nrhs, v[0], lda, p[0], v[1], ldb, s, size);
  });
  return c;
}

template <typename T>
call_case<T> getri_case(sycl::queue& q, I n, I zero = -1) {
  const I lda = n + footprint::gap(3);
  const I size = lapack::getri_scratchpad_size<T>(q, n, lda);
  call_case<T> c{"getri n=" + std::to_string(n) + (zero >= 0 ? " zero U(k,k) " + std::to_string(zero) : ""), {}, {},
                 {}, {}};
  const std::vector<I> piv = some_pivots(n, 8);
  std::vector<T> f = footprint::dominant<T>(n, n, 9);
  // The operand already stands for a factor, so one diagonal element of U is cleared and not a
  // whole column. f is packed, so n = 20 and zero = 10 clear element 210.
  if (zero >= 0) f[zero + zero * n] = T(0);
  c.values.push_back(matrix<T>("a", n, n, lda, f, part::written));
  c.values.push_back(footprint::scratchpad<T>(size));
  c.others.push_back(pivots(n, &piv));
  footprint::calls(c, 1, size, [=](sycl::queue& q, auto& v, auto& p, auto s) {
    return lapack::getri(q, n, v[0], lda, p[0], s, size);
  });
  return c;
}

// Factors and solves in one call: a comes in as the matrix and is overwritten by its factors, the
// n pivots are output, and b is overwritten by the solution.
template <typename T>
call_case<T> gesv_case(sycl::queue& q, I n, I nrhs) {
  const I lda = n + footprint::gap(3), ldb = n + footprint::gap(2);
  const I size = lapack::gesv_scratchpad_size<T>(q, n, nrhs, lda, ldb);
  call_case<T> c{"gesv n=" + std::to_string(n) + " nrhs=" + std::to_string(nrhs), {}, {}, {}, {}};
  c.values.push_back(matrix<T>("a", n, n, lda, footprint::dominant<T>(n, n, 10), part::written));
  c.values.push_back(matrix<T>("b", n, nrhs, ldb, footprint::dominant<T>(n, nrhs, 11), part::written));
  c.values.push_back(footprint::scratchpad<T>(size));
  c.others.push_back(pivots(n, nullptr));
  footprint::calls(c, 2, size, [=](sycl::queue& q, auto& v, auto& p, auto s) {
    return lapack::gesv(q, n, nrhs, v[0], lda, p[0], v[1], ldb, s, size);
  });
  return c;
}

template <typename T>
class LuFootprint : public ::testing::Test {};
TYPED_TEST_SUITE(LuFootprint, qorv_test::element_types);

// getrf: the host copy up to order 256 and for a narrow matrix, the blocked roads above; getrfnp's host copy up to
// 512, blocked above.
TYPED_TEST(LuFootprint, Factorizations) {
  using T = TypeParam;
  footprint::check_on_both_devices([](sycl::queue& q) {
    // The zero columns 0, 150 and 299 at order 300 put the zero pivot at the first, a middle and
    // the last step of a factorization.
    std::vector<call_case<T>> cases = {
        getrf_case<T>(q, 20, 20),        getrf_case<T>(q, 30, 17),         getrf_case<T>(q, 17, 30),
        getrf_case<T>(q, 300, 300),      getrf_case<T>(q, 280, 310),       getrf_case<T>(q, 700, 120),
        getrf_case<T>(q, 300, 600),      getrf_case<T>(q, 500, 300),       getrf_case<T>(q, 20, 20, 7),
        getrf_case<T>(q, 300, 300, 150), getrf_case<T>(q, 300, 300, 0),    getrf_case<T>(q, 300, 300, 299),
        getrfnp_case<T>(q, 20, 20),      getrfnp_case<T>(q, 20, 20, 7),    getrfnp_case<T>(q, 530, 530),
    };
    // The largest operands join under the first layout alone, which keeps the other layouts
    // shorter.
    if (footprint::first_layout())
      for (auto& c : {getrf_case<T>(q, 700, 400), getrf_case<T>(q, 1000, 1000, 601), getrfnp_case<T>(q, 600, 540),
                      getrfnp_case<T>(q, 540, 600), getrfnp_case<T>(q, 530, 530, 200)})
        cases.push_back(c);
    return cases;
  });
}

// The solves and the inverse: the host copy up to order 32, the fused solve and the device roads above.
TYPED_TEST(LuFootprint, SolvesAndInverse) {
  using T = TypeParam;
  footprint::check_on_both_devices([](sycl::queue& q) {
    std::vector<call_case<T>> cases;
    for (const auto t : {transpose::nontrans, transpose::trans, transpose::conjtrans})
      for (const I n : {20, 40, 140}) cases.push_back(getrs_case<T>(q, t, n, n == 140 ? 12 : 3));
    // Each order runs once with a full diagonal and once with a zero at n / 2, that is at 10, 20
    // and 150.
    for (const I n : {20, 40, 300}) {
      cases.push_back(getri_case<T>(q, n));
      cases.push_back(getri_case<T>(q, n, n / 2));
    }
    cases.push_back(getrs_case<T>(q, transpose::nontrans, 40, 12));
    cases.push_back(getrs_case<T>(q, transpose::conjtrans, 300, 5));
    for (const I n : {20, 300}) cases.push_back(gesv_case<T>(q, n, 4));
    return cases;
  });
}

}  // namespace
