// The OpenMP C entries of the eigen-solvers, the tridiagonal reduction and QR iteration, Q generation
// and application and trtrs, called from C through fake interop objects of the three foreign
// runtimes: results equal to the C++ interface's (within rounding: the two may hand the host LAPACK
// work areas of different lengths), LP64 bit-equal to ILP64; the workspace answers of both widths;
// the blocked Q application (k > 512) in either letter case; the faults of the LP64 and ILP64 work
// arrays, quick returns, the expert drivers' ifail and trtrs's singular diagonal.
#include "eigen_calls.h"
#include "omp_test_support.hpp"

#include "../common/element_types.hpp"
#include "../common/test_kit.hpp"

#include <qorv_core_test.h>
#include <qorv_sycl_blas_testing.hpp>
#include <sycl/ext/standin/testing.hpp>

#include <climits>
#include <functional>
#include <random>

namespace {

using namespace qorv_test::omp;
namespace lapack = tavrin::qorv::lapack;
using tavrin::qorv::compz;
using tavrin::qorv::diag;
using tavrin::qorv::job;
using tavrin::qorv::rangev;
using tavrin::qorv::side;
using tavrin::qorv::transpose;
using tavrin::qorv::uplo;

// The fixture holds no state; it exists so that each typed test is built once for every type in
// qorv_test::element_types.
template <typename T>
class EigenEntries : public ::testing::Test {};
TYPED_TEST_SUITE(EigenEntries, qorv_test::element_types);

// Compares element by element with a bound of tol * (1 + |ref|): relative for large values and
// absolute near zero, where a purely relative bound would demand exact equality.
template <typename V>
void expect_near(const std::vector<V>& x, const std::vector<V>& ref, const char* what) {
  using R = decltype(std::abs(V()));
  // R is what std::abs returns, so a complex<float> vector is judged by float's epsilon. The
  // factor gives about 6e-5 for float and 1.1e-13 for double.
  const double tol = 500 * std::numeric_limits<R>::epsilon();
  // A length mismatch leaves this helper at once, before ref[i] could run past its end; the
  // calling test goes on.
  ASSERT_EQ(x.size(), ref.size()) << what;
  for (std::size_t i = 0; i < x.size(); ++i)
    EXPECT_LE(std::abs(x[i] - ref[i]), tol * (1 + std::abs(ref[i]))) << what << " " << i;
}

// A Hermitian (symmetric) matrix with `shift` added to its diagonal, in an n x n array of leading
// dimension lda; rows n .. lda - 1 hold -7.
template <typename T>
std::vector<T> hermitian(long n, long lda, double shift, std::mt19937& gen) {
  // The whole square is drawn at random first; the loop then keeps the upper triangle and
  // overwrites the lower one with its mirror.
  auto x = qorv_test::random_matrix<T>(n, n, lda, gen, T(-7));
  for (long j = 0; j < n; ++j)
    for (long i = 0; i <= j; ++i) {
      // The diagonal loses its imaginary part, as a Hermitian matrix requires, before the shift is
      // added.
      const T v = i == j ? T(std::real(x[i + j * lda]) + shift) : x[i + j * lda];
      x[i + j * lda] = v;
      // At i == j this writes the diagonal element a second time, which leaves its value alone
      // because v is real there.
      if constexpr (lapack::is_complex_v<T>) x[j + i * lda] = std::conj(v);
      else x[j + i * lda] = v;
    }
  return x;
}

// LAPACK returns a workspace length as a number of the matrix's own type in work[0]; for complex
// types it is the real part.
template <typename T>
long work_answer(const usm<T>& w) {
  return static_cast<long>(std::real(w.values()[0]));
}

// Each block computes a reference through the C++ interface, asks both C widths for their
// workspace where the routine has a query, runs both with their own answers, and then compares
// ILP64 with the reference and LP64 with ILP64.
TYPED_TEST(EigenEntries, MatchTheCppInterface) {
  using T = TypeParam;
  using R = lapack::real_t<T>;
  constexpr char p = letter<T>();
  constexpr bool cplx = lapack::is_complex_v<T>;
  // One generator feeds all runtimes in turn, so each runtime gets different matrices, though the
  // fixed seed repeats them from run to run.
  std::mt19937 gen(23);
  // lda exceeds n by one, so a routine that mistook n for the leading dimension would read the
  // padding row and give different results.
  const long n = 6, lda = 7;
  for (runtime r : all_runtimes()) {
    SCOPED_TRACE(name(r));
    interop io(r);
    // The arrays are allocated on the queue of the very interop object that is later handed to the
    // C entries.
    sycl::queue q = queue_of(io);
    const auto a0 = hermitian<T>(n, lda, 0.0, gen);
    // sygvd and sygvx factor B by Cholesky and need it positive definite, hence the shift of 2n =
    // 12 on its diagonal.
    const auto b0 = hermitian<T>(n, lda, 2.0 * n, gen);

    // syev / heev, syevd / heevd: eigenvalues as the C++ interface's, both widths bit-equal.
    for (bool dc : {false, true}) {
      SCOPED_TRACE(dc ? "syevd" : "syev");
      // The drivers overwrite a with the eigenvectors, so the reference and the two widths each
      // start from a copy of their own.
      usm<T> ref(q, a0), a64(q, a0), a32(q, a0);
      // heev needs 3n - 2 = 16 real elements here, and 3n = 18 covers it. No query reports this
      // length, so it is fixed by hand.
      usm<R> w(q, n), w64(q, n), w32(q, n), rwork(q, 3 * n);
      // A lambda called on the spot lets size be const although if constexpr picks the function:
      // the he routines are then not instantiated for real types, nor the sy ones for complex.
      const std::int64_t size = [&] {
        if constexpr (cplx)
          return dc ? lapack::heevd_scratchpad_size<T>(q, job::vec, uplo::upper, n, lda)
                    : lapack::heev_scratchpad_size<T>(q, compz::vectors, uplo::upper, n, lda);
        else
          return dc ? lapack::syevd_scratchpad_size<T>(q, job::vec, uplo::upper, n, lda)
                    : lapack::syev_scratchpad_size<T>(q, compz::vectors, uplo::upper, n, lda);
      }();
      usm<T> scratch(q, size);
      if constexpr (cplx) {
        if (dc) lapack::heevd(q, job::vec, uplo::upper, n, ref.get(), lda, w.get(), scratch.get(), size).wait();
        else lapack::heev(q, compz::vectors, uplo::upper, n, ref.get(), lda, w.get(), scratch.get(), size).wait();
      } else {
        if (dc) lapack::syevd(q, job::vec, uplo::upper, n, ref.get(), lda, w.get(), scratch.get(), size).wait();
        else lapack::syev(q, compz::vectors, uplo::upper, n, ref.get(), lda, w.get(), scratch.get(), size).wait();
      }
      // info starts at -9, so a later 0 proves that the entry wrote it.
      usm<long> info64(q, 1, -9), iq64(q, 1);
      usm<int> info32(q, 1, -9), iq32(q, 2);
      usm<T> wq64(q, 1), wq32(q, 1);
      usm<R> rq64(q, 1), rq32(q, 1);
      if (dc) {
        // Every length is -1: a pure query, which must leave a64 and a32 untouched because the
        // real runs below use them as input.
        c_syevd(p, 1, 'V', 'U', n, a64.get(), lda, w64.get(), wq64.get(), -1, rq64.get(), -1, iq64.get(), -1, info64.get(), io.get());
        c_syevd(p, 0, 'V', 'U', n, a32.get(), lda, w32.get(), wq32.get(), -1, rq32.get(), -1, iq32.get(), -1, info32.get(), io.get());
      } else {
        c_syev(p, 1, 'V', 'U', n, a64.get(), lda, w64.get(), wq64.get(), -1, rwork.get(), info64.get(), io.get());
        c_syev(p, 0, 'V', 'U', n, a32.get(), lda, w32.get(), wq32.get(), -1, rwork.get(), info32.get(), io.get());
      }
      // Each width is run with its own answer, as the LP64 entry may need more room in work than
      // the ILP64 one.
      const long lw64 = work_answer(wq64), lw32 = work_answer(wq32);
      const long lr = static_cast<long>(rq64.values()[0]), li64 = iq64.values()[0], li32 = iq32.values()[0];
      usm<T> work64(q, lw64), work32(q, lw32);
      // The lower bound of 1 keeps the array from being empty when the figure read is 0, as
      // rwork's may be for a driver that has no such argument.
      usm<R> rw64(q, std::max(lr, 1L)), rw32(q, std::max(lr, 1L));
      usm<long> iw64(q, std::max(li64, 1L));
      usm<int> iw32(q, li32);
      if (dc) {
        // A 64-bit integer takes two ints, and the LP64 answer allows for one more of them than
        // ILP64 asks for: with vectors at n = 6, 3 + 5n = 33 becomes 2 * 34 = 68.
        EXPECT_EQ(li32, 2 * (li64 + 1));
        c_syevd(p, 1, 'V', 'U', n, a64.get(), lda, w64.get(), work64.get(), lw64, rw64.get(), lr, iw64.get(), li64, info64.get(), io.get());
        // The letters are lower case here and upper case in the ILP64 call, so the bit comparison
        // below also shows that case makes no difference.
        c_syevd(p, 0, 'v', 'u', n, a32.get(), lda, w32.get(), work32.get(), lw32, rw32.get(), lr, iw32.get(), li32, info32.get(), io.get());
      } else {
        c_syev(p, 1, 'V', 'U', n, a64.get(), lda, w64.get(), work64.get(), lw64, rwork.get(), info64.get(), io.get());
        c_syev(p, 0, 'v', 'u', n, a32.get(), lda, w32.get(), work32.get(), lw32, rwork.get(), info32.get(), io.get());
      }
      EXPECT_EQ(info64.values()[0], 0);
      EXPECT_EQ(info32.values()[0], 0);
      expect_near(w64.values(), w.values(), "w");
      EXPECT_TRUE(bit_equal(w32.values(), w64.values()));
      // a now holds eigenvectors. They are compared between the widths and not with ref, since an
      // eigenvector is fixed only up to a sign or a phase.
      EXPECT_TRUE(bit_equal(a32.values(), a64.values()));
    }

    // syevx / heevx: eigenvalues 2 to 4 with vectors.
    {
      usm<T> ref(q, a0), a64(q, a0), a32(q, a0), z(q, n * n), z64(q, n * n), z32(q, n * n);
      // heevx takes 7n real elements of rwork and 5n integers of iwork by definition; its query
      // covers work alone.
      usm<R> w(q, n), w64(q, n), w32(q, n), rwork(q, 7 * n);
      usm<std::int64_t> m(q, 1);
      const std::int64_t size = [&] {
        if constexpr (cplx)
          return lapack::heevx_scratchpad_size<T>(q, compz::vectors, rangev::indices, uplo::lower, n, lda, R(0), R(0), 2, 4, R(0), n);
        else
          return lapack::syevx_scratchpad_size<T>(q, compz::vectors, rangev::indices, uplo::lower, n, lda, R(0), R(0), 2, 4, R(0), n);
      }();
      usm<T> scratch(q, size);
      if constexpr (cplx)
        lapack::heevx(q, compz::vectors, rangev::indices, uplo::lower, n, ref.get(), lda, R(0), R(0), 2, 4, R(0), m.get(), w.get(), z.get(), n, scratch.get(), size).wait();
      else
        lapack::syevx(q, compz::vectors, rangev::indices, uplo::lower, n, ref.get(), lda, R(0), R(0), 2, 4, R(0), m.get(), w.get(), z.get(), n, scratch.get(), size).wait();
      // ifail is filled with -5 in both widths, so entries that a driver leaves unwritten still
      // agree in the comparison at the end.
      usm<long> m64(q, 1), info64(q, 1, -9), iw64(q, 5 * n), f64(q, n, -5);
      usm<int> m32(q, 1), info32(q, 1, -9), iw32(q, 5 * n), f32(q, n, -5);
      usm<T> wq(q, 1);
      c_syevx(p, 1, 'V', 'I', 'L', n, a64.get(), lda, 0, 0, 2, 4, 0, m64.get(), w64.get(), z64.get(), n, wq.get(), -1, rwork.get(), iw64.get(), f64.get(), info64.get(), io.get());
      // wq serves both queries, so the ILP64 answer has to be read before the LP64 query
      // overwrites it.
      const long lw64 = work_answer(wq);
      c_syevx(p, 0, 'V', 'I', 'L', n, a32.get(), lda, 0, 0, 2, 4, 0, m32.get(), w32.get(), z32.get(), n, wq.get(), -1, rwork.get(), iw32.get(), f32.get(), info32.get(), io.get());
      const long lw32 = work_answer(wq);
      usm<T> work64(q, lw64), work32(q, lw32);
      c_syevx(p, 1, 'V', 'I', 'L', n, a64.get(), lda, 0, 0, 2, 4, 0, m64.get(), w64.get(), z64.get(), n, work64.get(), lw64, rwork.get(), iw64.get(), f64.get(), info64.get(), io.get());
      c_syevx(p, 0, 'v', 'i', 'l', n, a32.get(), lda, 0, 0, 2, 4, 0, m32.get(), w32.get(), z32.get(), n, work32.get(), lw32, rwork.get(), iw32.get(), f32.get(), info32.get(), io.get());
      EXPECT_EQ(info64.values()[0], 0);
      EXPECT_EQ(info32.values()[0], 0);
      // Indices 2 to 4 inclusive select 4 - 2 + 1 = 3 eigenvalues.
      EXPECT_EQ(m64.values()[0], 3);
      EXPECT_EQ(m32.values()[0], 3);
      expect_near(w64.values(), w.values(), "syevx w");
      EXPECT_TRUE(bit_equal(w32.values(), w64.values()));
      EXPECT_TRUE(bit_equal(z32.values(), z64.values()));
      // The ifail arrays differ in element type, int against long, so both pass through as_long
      // before they are compared.
      EXPECT_EQ(as_long(f32.values()), as_long(f64.values()));
    }

    // sygvd / hegvd and sygvx / hegvx (itype 1).
    {
      // B needs fresh copies too: the drivers replace it with its Cholesky factor.
      usm<T> ref(q, a0), rb(q, b0), a64(q, a0), b64(q, b0), a32(q, a0), b32(q, b0);
      usm<R> w(q, n), w64(q, n), w32(q, n);
      const std::int64_t size = [&] {
        if constexpr (cplx)
          return lapack::hegvd_scratchpad_size<T>(q, 1, job::vec, uplo::upper, n, lda, lda);
        else
          return lapack::sygvd_scratchpad_size<T>(q, 1, job::vec, uplo::upper, n, lda, lda);
      }();
      usm<T> scratch(q, size);
      if constexpr (cplx) lapack::hegvd(q, 1, job::vec, uplo::upper, n, ref.get(), lda, rb.get(), lda, w.get(), scratch.get(), size).wait();
      else lapack::sygvd(q, 1, job::vec, uplo::upper, n, ref.get(), lda, rb.get(), lda, w.get(), scratch.get(), size).wait();
      usm<T> wq(q, 1);
      usm<R> rq(q, 1);
      usm<long> iq64(q, 1), info64(q, 1, -9);
      usm<int> iq32(q, 1), info32(q, 1, -9);
      // Only lwork is -1 here, and only liwork in the LP64 call below: a single -1 in either
      // length is enough to turn the whole call into a query.
      c_sygvd(p, 1, 1, 'V', 'U', n, a64.get(), lda, b64.get(), lda, w64.get(), wq.get(), -1, rq.get(), 0, iq64.get(), 0, info64.get(), io.get());
      const long lw = work_answer(wq), lr = static_cast<long>(rq.values()[0]), li64 = iq64.values()[0];
      c_sygvd(p, 0, 1, 'V', 'U', n, a32.get(), lda, b32.get(), lda, w32.get(), wq.get(), 0, rq.get(), 0, iq32.get(), -1, info32.get(), io.get());
      const long li32 = iq32.values()[0];
      EXPECT_EQ(li32, 2 * (li64 + 1));
      // The LP64 work answer carries no extra room in this driver, because its 64-bit integers are
      // housed in iwork; lw therefore sizes work for both widths.
      EXPECT_EQ(work_answer(wq), lw);
      usm<T> work64(q, lw), work32(q, lw);
      usm<R> rw64(q, std::max(lr, 1L)), rw32(q, std::max(lr, 1L));
      usm<long> iw64(q, std::max(li64, 1L));
      usm<int> iw32(q, li32);
      c_sygvd(p, 1, 1, 'V', 'U', n, a64.get(), lda, b64.get(), lda, w64.get(), work64.get(), lw, rw64.get(), lr, iw64.get(), li64, info64.get(), io.get());
      c_sygvd(p, 0, 1, 'V', 'U', n, a32.get(), lda, b32.get(), lda, w32.get(), work32.get(), lw, rw32.get(), lr, iw32.get(), li32, info32.get(), io.get());
      EXPECT_EQ(info64.values()[0], 0);
      EXPECT_EQ(info32.values()[0], 0);
      expect_near(w64.values(), w.values(), "sygvd w");
      EXPECT_TRUE(bit_equal(w32.values(), w64.values()));
      EXPECT_TRUE(bit_equal(a32.values(), a64.values()));
    }
    {
      usm<T> ref(q, a0), rb(q, b0), a64(q, a0), b64(q, b0), a32(q, a0), b32(q, b0);
      usm<T> z(q, n * n), z64(q, n * n), z32(q, n * n);
      usm<R> w(q, n), w64(q, n), w32(q, n), rwork(q, 7 * n);
      usm<std::int64_t> m(q, 1);
      // The interval is meant to hold the whole spectrum, so that m must come out as n = 6. Both
      // bounds are exact in float as well as in double.
      const R vl = -100, vu = 100;
      const std::int64_t size = [&] {
        if constexpr (cplx)
          return lapack::hegvx_scratchpad_size<T>(q, 1, compz::vectors, rangev::values, uplo::lower, n, lda, lda, vl, vu, 0, 0, R(0), n);
        else
          return lapack::sygvx_scratchpad_size<T>(q, 1, compz::vectors, rangev::values, uplo::lower, n, lda, lda, vl, vu, 0, 0, R(0), n);
      }();
      usm<T> scratch(q, size);
      if constexpr (cplx)
        lapack::hegvx(q, 1, compz::vectors, rangev::values, uplo::lower, n, ref.get(), lda, rb.get(), lda, vl, vu, 0, 0, R(0), m.get(), w.get(), z.get(), n, scratch.get(), size).wait();
      else
        lapack::sygvx(q, 1, compz::vectors, rangev::values, uplo::lower, n, ref.get(), lda, rb.get(), lda, vl, vu, 0, 0, R(0), m.get(), w.get(), z.get(), n, scratch.get(), size).wait();
      usm<long> m64(q, 1), info64(q, 1, -9), iw64(q, 5 * n), f64(q, n);
      usm<int> m32(q, 1), info32(q, 1, -9), iw32(q, 5 * n), f32(q, n);
      usm<T> wq(q, 1);
      // Fixes all arguments that the four calls share, rwork included. The integer arrays are void
      // pointers because one lambda passes longs for ILP64 and ints for LP64.
      auto call = [&](int ilp64, T* a, T* b, void* mm, R* ww, T* zz, T* work, long lwork, void* iw, void* f, void* info) {
        c_sygvx(p, ilp64, 1, 'V', 'V', 'L', n, a, lda, b, lda, vl, vu, 0, 0, 0, mm, ww, zz, n, work, lwork, rwork.get(), iw, f, info, io.get());
      };
      call(1, a64.get(), b64.get(), m64.get(), w64.get(), z64.get(), wq.get(), -1, iw64.get(), f64.get(), info64.get());
      const long lw64 = work_answer(wq);
      call(0, a32.get(), b32.get(), m32.get(), w32.get(), z32.get(), wq.get(), -1, iw32.get(), f32.get(), info32.get());
      const long lw32 = work_answer(wq);
      usm<T> work64(q, lw64), work32(q, lw32);
      call(1, a64.get(), b64.get(), m64.get(), w64.get(), z64.get(), work64.get(), lw64, iw64.get(), f64.get(), info64.get());
      call(0, a32.get(), b32.get(), m32.get(), w32.get(), z32.get(), work32.get(), lw32, iw32.get(), f32.get(), info32.get());
      EXPECT_EQ(info64.values()[0], 0);
      EXPECT_EQ(info32.values()[0], 0);
      EXPECT_EQ(m64.values()[0], n);
      EXPECT_EQ(m32.values()[0], n);
      expect_near(w64.values(), w.values(), "sygvx w");
      EXPECT_TRUE(bit_equal(w32.values(), w64.values()));
      EXPECT_TRUE(bit_equal(z32.values(), z64.values()));
    }

    // sytrd / hetrd, then steqr on its tridiagonal (eigenvalues only).
    {
      usm<T> ref(q, a0), a64(q, a0), a32(q, a0), tau(q, n), tau64(q, n), tau32(q, n);
      usm<R> d(q, n), e(q, n), d64(q, n), e64(q, n), d32(q, n), e32(q, n);
      const std::int64_t size = [&] {
        if constexpr (cplx)
          return lapack::hetrd_scratchpad_size<T>(q, uplo::lower, n, lda);
        else
          return lapack::sytrd_scratchpad_size<T>(q, uplo::lower, n, lda);
      }();
      usm<T> scratch(q, size);
      if constexpr (cplx) lapack::hetrd(q, uplo::lower, n, ref.get(), lda, d.get(), e.get(), tau.get(), scratch.get(), size).wait();
      else lapack::sytrd(q, uplo::lower, n, ref.get(), lda, d.get(), e.get(), tau.get(), scratch.get(), size).wait();
      usm<long> info64(q, 1, -9);
      usm<int> info32(q, 1, -9);
      usm<T> wq(q, 1);
      c_sytrd(p, 1, 'L', n, a64.get(), lda, d64.get(), e64.get(), tau64.get(), wq.get(), -1, info64.get(), io.get());
      const long lw64 = work_answer(wq);
      c_sytrd(p, 0, 'L', n, a32.get(), lda, d32.get(), e32.get(), tau32.get(), wq.get(), -1, info32.get(), io.get());
      const long lw32 = work_answer(wq);
      // The LP64 answer exceeds the ILP64 one by two elements in every element type; the table
      // test below expects the same figure at n = 10.
      EXPECT_EQ(lw32 - lw64, 2);
      usm<T> work64(q, lw64), work32(q, lw32);
      c_sytrd(p, 1, 'L', n, a64.get(), lda, d64.get(), e64.get(), tau64.get(), work64.get(), lw64, info64.get(), io.get());
      c_sytrd(p, 0, 'l', n, a32.get(), lda, d32.get(), e32.get(), tau32.get(), work32.get(), lw32, info32.get(), io.get());
      EXPECT_EQ(info64.values()[0], 0);
      EXPECT_EQ(info32.values()[0], 0);
      expect_near(d64.values(), d.values(), "sytrd d");
      expect_near(e64.values(), e.values(), "sytrd e");
      EXPECT_TRUE(bit_equal(a32.values(), a64.values()));
      EXPECT_TRUE(bit_equal(tau32.values(), tau64.values()));

      // steqr works in place, so the reference runs on copies of the C++ tridiagonal, while the C
      // entries continue from the d and e that their own sytrd produced.
      usm<R> sd(q, d.values()), se(q, e.values());
      // With novectors z is not referenced, but the leading dimension must still be at least 1;
      // one element satisfies the C++ call.
      usm<T> sz(q, 1);
      const std::int64_t ssize = lapack::steqr_scratchpad_size<T>(q, compz::novectors, n, 1);
      usm<T> sscratch(q, ssize);
      lapack::steqr(q, compz::novectors, n, sd.get(), se.get(), sz.get(), 1, sscratch.get(), ssize).wait();
      // For compz 'N' the entry accepts a null z and a null work, which info = 0 below confirms.
      // There is no query step, as steqr takes no work length.
      c_steqr(p, 1, 'N', n, d64.get(), e64.get(), nullptr, 1, nullptr, info64.get(), io.get());
      c_steqr(p, 0, 'n', n, d32.get(), e32.get(), nullptr, 1, nullptr, info32.get(), io.get());
      EXPECT_EQ(info64.values()[0], 0);
      EXPECT_EQ(info32.values()[0], 0);
      expect_near(d64.values(), sd.values(), "steqr d");
      EXPECT_TRUE(bit_equal(d32.values(), d64.values()));
    }

    // orgqr / ungqr and ormqr / unmqr from a QR factorization.
    {
      const long m = 9, k = 4, ldc = 10, cols = 5;
      // k = 4 columns of height 9 give four reflectors and, with no padding, a leading dimension
      // of m.
      auto f0 = qorv_test::random_matrix<T>(m, k, m, gen, T(0));
      usm<T> fa(q, f0), tau(q, k);
      const std::int64_t gsize = lapack::geqrf_scratchpad_size<T>(q, m, k, m);
      usm<T> gscratch(q, gsize);
      lapack::geqrf(q, m, k, fa.get(), m, tau.get(), gscratch.get(), gsize).wait();
      // Keeps the factorization on the host side of the test: orgqr overwrites its input with Q,
      // so each of its three runs starts from this copy.
      const auto qr = fa.values();
      const auto c0 = qorv_test::random_matrix<T>(m, cols, ldc, gen, T(5));
      usm<T> cref(q, c0), c64(q, c0), c32(q, c0);
      // unmqr accepts 'N' or 'C' and ormqr 'N' or 'T', so the op and its letter both follow the
      // element type.
      const transpose op = cplx ? transpose::conjtrans : transpose::trans;
      const char opc = cplx ? 'C' : 'T';
      const std::int64_t asize = [&] {
        if constexpr (cplx)
          return lapack::unmqr_scratchpad_size<T>(q, side::left, op, m, cols, k, m, ldc);
        else
          return lapack::ormqr_scratchpad_size<T>(q, side::left, op, m, cols, k, m, ldc);
      }();
      usm<T> ascratch(q, asize);
      if constexpr (cplx) lapack::unmqr(q, side::left, op, m, cols, k, fa.get(), m, tau.get(), cref.get(), ldc, ascratch.get(), asize).wait();
      else lapack::ormqr(q, side::left, op, m, cols, k, fa.get(), m, tau.get(), cref.get(), ldc, ascratch.get(), asize).wait();
      usm<long> info64(q, 1, -9);
      usm<int> info32(q, 1, -9);
      usm<T> wq(q, 1);
      c_ormqr(p, 1, 'L', opc, m, cols, k, fa.get(), m, tau.get(), c64.get(), ldc, wq.get(), -1, info64.get(), io.get());
      const long lw64 = work_answer(wq);
      c_ormqr(p, 0, 'L', opc, m, cols, k, fa.get(), m, tau.get(), c32.get(), ldc, wq.get(), -1, info32.get(), io.get());
      const long lw32 = work_answer(wq);
      usm<T> work64(q, lw64), work32(q, lw32);
      c_ormqr(p, 1, 'L', opc, m, cols, k, fa.get(), m, tau.get(), c64.get(), ldc, work64.get(), lw64, info64.get(), io.get());
      // Setting bit 0x20 turns an ASCII capital into its small letter: 'T' (0x54) becomes 't'
      // (0x74) and 'C' (0x43) becomes 'c' (0x63).
      c_ormqr(p, 0, 'l', opc | 0x20, m, cols, k, fa.get(), m, tau.get(), c32.get(), ldc, work32.get(), lw32, info32.get(), io.get());
      EXPECT_EQ(info64.values()[0], 0);
      EXPECT_EQ(info32.values()[0], 0);
      expect_near(c64.values(), cref.values(), "ormqr c");
      EXPECT_TRUE(bit_equal(c32.values(), c64.values()));

      usm<T> gref(q, qr), g64(q, qr), g32(q, qr);
      const std::int64_t osize = [&] {
        if constexpr (cplx)
          return lapack::ungqr_scratchpad_size<T>(q, m, k, k, m);
        else
          return lapack::orgqr_scratchpad_size<T>(q, m, k, k, m);
      }();
      usm<T> oscratch(q, osize);
      if constexpr (cplx) lapack::ungqr(q, m, k, k, gref.get(), m, tau.get(), oscratch.get(), osize).wait();
      else lapack::orgqr(q, m, k, k, gref.get(), m, tau.get(), oscratch.get(), osize).wait();
      // Asks for the first k = 4 columns of Q, a 9 x 4 matrix. wq still holds the ormqr answer
      // until this query replaces it.
      c_orgqr(p, 1, m, k, k, g64.get(), m, tau.get(), wq.get(), -1, info64.get(), io.get());
      const long gw64 = work_answer(wq);
      c_orgqr(p, 0, m, k, k, g32.get(), m, tau.get(), wq.get(), -1, info32.get(), io.get());
      const long gw32 = work_answer(wq);
      EXPECT_EQ(gw32 - gw64, 2);
      usm<T> gwork64(q, gw64), gwork32(q, gw32);
      c_orgqr(p, 1, m, k, k, g64.get(), m, tau.get(), gwork64.get(), gw64, info64.get(), io.get());
      c_orgqr(p, 0, m, k, k, g32.get(), m, tau.get(), gwork32.get(), gw32, info32.get(), io.get());
      EXPECT_EQ(info64.values()[0], 0);
      EXPECT_EQ(info32.values()[0], 0);
      expect_near(g64.values(), gref.values(), "orgqr q");
      EXPECT_TRUE(bit_equal(g32.values(), g64.values()));
    }

    // trtrs, upper, transposed, non-unit.
    {
      const long nrhs = 3, ldb = 8;
      // The matrix is full, but trtrs reads just the upper triangle with its diagonal, which the
      // shift of 4 is there to keep away from zero.
      auto t0 = hermitian<T>(n, lda, 4.0, gen);
      const auto x0 = qorv_test::random_matrix<T>(n, nrhs, ldb, gen, T(1));
      usm<T> t(q, t0), bref(q, x0), b64(q, x0), b32(q, x0);
      const std::int64_t size = lapack::trtrs_scratchpad_size<T>(q, uplo::upper, transpose::trans, diag::nonunit, n, nrhs, lda, ldb);
      usm<T> scratch(q, size);
      lapack::trtrs(q, uplo::upper, transpose::trans, diag::nonunit, n, nrhs, t.get(), lda, bref.get(), ldb, scratch.get(), size).wait();
      usm<long> info64(q, 1, -9);
      usm<int> info32(q, 1, -9);
      // 'T' is a plain transposition for complex types too, without conjugation, which matches
      // transpose::trans in the reference. trtrs has no work argument and so no query.
      c_trtrs(p, 1, 'U', 'T', 'N', n, nrhs, t.get(), lda, b64.get(), ldb, info64.get(), io.get());
      c_trtrs(p, 0, 'u', 't', 'n', n, nrhs, t.get(), lda, b32.get(), ldb, info32.get(), io.get());
      EXPECT_EQ(info64.values()[0], 0);
      EXPECT_EQ(info32.values()[0], 0);
      expect_near(b64.values(), bref.values(), "trtrs b");
      EXPECT_TRUE(bit_equal(b32.values(), b64.values()));
    }
  }
}

// Scratch arrays for the table tests: big enough for every call below in any element type.
struct arrays {
  // q must stay the first member: members are built in order of declaration, and each array below
  // is allocated on it.
  sycl::queue q;
  // complex<double> is the largest of the four element types, so the same storage can be passed as
  // void* for any precision.
  usm<std::complex<double>> a, b, z, work;
  usm<double> w, rwork;
  // Longs serve both widths: an LP64 entry writes ints into the same storage, and the tests then
  // read it back as ints.
  usm<long> iwork, ifail, m, info;
  explicit arrays(sycl::queue queue, std::size_t n = 4096)
      : q(queue), a(q, n), b(q, n), z(q, n), work(q, n), w(q, n), rwork(q, n), iwork(q, n), ifail(q, n), m(q, 4),
        info(q, 4) {}
};

// work[0] (real part) of precision p after a query.
long first_work(char p, const arrays& x) {
  // The array is declared complex<double>, but the entry wrote an element of precision p, so the
  // first bytes have to be read as that type.
  const void* w = x.work.get();
  switch (p) {
    case 's': return static_cast<long>(*static_cast<const float*>(w));
    case 'd': return static_cast<long>(*static_cast<const double*>(w));
    case 'c': return static_cast<long>(static_cast<const std::complex<float>*>(w)->real());
    default: return static_cast<long>(static_cast<const std::complex<double>*>(w)->real());
  }
}

// The workspace answers of both widths: the LP64 answer is the ILP64 one plus the room of the 64-bit
// integers it keeps in front of work (for the expert drivers at n = 10: 63 elements for d and c, 126
// for s, 32 for z), and the divide-and-conquer drivers' iwork answer 2 (liwork + 1).
TEST(EigenEntryQueries, AnswersOfBothWidths) {
  interop io(runtime::sycl);
  arrays x(queue_of(io));
  const long n = 10;
  // query runs one entry in the given width, and room is the number of work elements by which the
  // LP64 answer must exceed the ILP64 one.
  struct row {
    const char* what;
    char p;
    std::function<void(int ilp64)> query;
    long room;
  };
  // Each of these makes a query for one precision. p is captured by value, as it ends when the
  // outer lambda returns; x, io and n are captured by reference and outlive the table.
  auto syev = [&](char p) { return [&, p](int i) { c_syev(p, i, 'V', 'U', n, x.a.get(), n, x.w.get(), x.work.get(), -1, x.rwork.get(), x.info.get(), io.get()); }; };
  auto syevx = [&](char p) {
    return [&, p](int i) {
      c_syevx(p, i, 'V', 'A', 'U', n, x.a.get(), n, 0, 0, 1, n, 0, x.m.get(), x.w.get(), x.z.get(), n, x.work.get(), -1, x.rwork.get(), x.iwork.get(), x.ifail.get(), x.info.get(), io.get());
    };
  };
  // This asks for no vectors and a range of indices, unlike syevx above, yet the table expects the
  // same room: it depends on neither choice.
  auto sygvx = [&](char p) {
    return [&, p](int i) {
      c_sygvx(p, i, 1, 'N', 'I', 'L', n, x.a.get(), n, x.b.get(), n, 0, 0, 2, 5, 0, x.m.get(), x.w.get(), x.z.get(), n, x.work.get(), -1, x.rwork.get(), x.iwork.get(), x.ifail.get(), x.info.get(), io.get());
    };
  };
  auto sytrd = [&](char p) { return [&, p](int i) { c_sytrd(p, i, 'U', n, x.a.get(), n, x.w.get(), x.rwork.get(), x.z.get(), x.work.get(), -1, x.info.get(), io.get()); }; };
  auto orgqr = [&](char p) { return [&, p](int i) { c_orgqr(p, i, n, 6, 4, x.a.get(), n, x.z.get(), x.work.get(), -1, x.info.get(), io.get()); }; };
  // From the right Q has order n = 10 and C is 5 x 10, so lda is n and ldc is 5.
  auto ormqr = [&](char p) { return [&, p](int i) { c_ormqr(p, i, 'R', p == 'c' || p == 'z' ? 'C' : 'T', 5, n, 4, x.a.get(), n, x.z.get(), x.b.get(), 5, x.work.get(), -1, x.info.get(), io.get()); }; };
  // The expert drivers' figures are one size in bytes: 63 elements of 8 bytes are 504, which makes
  // 126 floats for s, 63 for d and c, and 31.5, rounded up to 32, elements of 16 bytes for z.
  const std::vector<row> table{
      {"syev", 'd', syev('d'), 1}, {"syev", 's', syev('s'), 2}, {"heev", 'c', syev('c'), 1}, {"heev", 'z', syev('z'), 1},
      {"syevx", 'd', syevx('d'), 63}, {"syevx", 's', syevx('s'), 126}, {"heevx", 'c', syevx('c'), 63}, {"heevx", 'z', syevx('z'), 32},
      {"sygvx", 'd', sygvx('d'), 63}, {"sygvx", 's', sygvx('s'), 126}, {"hegvx", 'c', sygvx('c'), 63}, {"hegvx", 'z', sygvx('z'), 32},
      {"sytrd", 'd', sytrd('d'), 2}, {"sytrd", 's', sytrd('s'), 2}, {"hetrd", 'c', sytrd('c'), 2}, {"hetrd", 'z', sytrd('z'), 2},
      {"orgqr", 'd', orgqr('d'), 2}, {"orgqr", 's', orgqr('s'), 2}, {"ungqr", 'c', orgqr('c'), 2}, {"ungqr", 'z', orgqr('z'), 2},
      {"ormqr", 'd', ormqr('d'), 1}, {"ormqr", 's', ormqr('s'), 2}, {"unmqr", 'c', ormqr('c'), 1}, {"unmqr", 'z', ormqr('z'), 1},
  };
  for (const row& t : table) {
    SCOPED_TRACE(std::string(t.what) + " " + t.p);
    // All eight bytes of the long are filled, so an LP64 query that wrote an int would also show.
    std::memset(static_cast<void*>(x.info.get()), 0x7f, sizeof(long));
    t.query(1);
    // Both widths answer in the same work[0], so this figure must be taken before the second
    // query.
    const long ilp64 = first_work(t.p, x);
    t.query(0);
    const long lp64 = first_work(t.p, x);
    EXPECT_GE(ilp64, 1);
    EXPECT_EQ(lp64 - ilp64, t.room);
    EXPECT_EQ(x.info.values()[0], 0x7f7f7f7f7f7f7f7fL);  // a query leaves info alone
  }

  // syevd and heevd with eigenvectors: the host LAPACK's figures, at least 1 + 6n + 2n^2 (real work) or
  // 2n + n^2 (complex work), and 1 + 5n + 2n^2 (rwork), 3 + 5n (iwork); LP64 iwork 2 (3 + 5n + 1).
  for (char p : {'s', 'd', 'c', 'z'}) {
    SCOPED_TRACE(p);
    const bool cplx = p == 'c' || p == 'z';
    // lwork alone is -1; the zero lrwork and liwork are not faulted, since the call is a query.
    c_syevd(p, 1, 'V', 'L', n, x.a.get(), n, x.w.get(), x.work.get(), -1, x.rwork.get(), 0, x.iwork.get(), 0, x.info.get(), io.get());
    const long lwork = first_work(p, x);
    // At n = 10 the bounds are 20 + 100 = 120 for the complex drivers and 1 + 60 + 200 = 261 for
    // the real ones.
    EXPECT_GE(lwork, cplx ? 2 * n + n * n : 1 + 6 * n + 2 * n * n);
    if (cplx) {
      // rwork is declared double, but for 'c' the entry writes a float there. The expected value
      // is 1 + 50 + 200 = 251.
      const double lrwork = p == 'c' ? static_cast<const float*>(static_cast<void*>(x.rwork.get()))[0] : x.rwork.values()[0];
      EXPECT_EQ(lrwork, 1 + 5 * n + 2 * n * n);
    }
    EXPECT_EQ(x.iwork.values()[0], 3 + 5 * n);
    // This time the query is asked through liwork, with lwork 0. The work answer must equal that
    // of ILP64, as the extra integers go into iwork.
    c_syevd(p, 0, 'V', 'L', n, x.a.get(), n, x.w.get(), x.work.get(), 0, x.rwork.get(), 0, x.iwork.get(), -1, x.info.get(), io.get());
    EXPECT_EQ(first_work(p, x), lwork);
    // 3 + 5n = 53 gives 2 * 54 = 108, read as the int that the LP64 entry stored in the long
    // array.
    EXPECT_EQ(static_cast<const int*>(static_cast<void*>(x.iwork.get()))[0], 2 * (3 + 5 * n + 1));
  }
}

// At n = 250 000 000 the divide-and-conquer drivers' ILP64 iwork answer, 3 + 5n, fits an int, but the LP64 one,
// 2 (3 + 5n + 1), does not, and no LP64 liwork can reach it: the LP64 query is refused at liwork's position,
// leaving iwork as it was.
TEST(EigenEntryQueries, AnLP64IworkAnswerBeyondAnIntIsRefused) {
  interop io(runtime::sycl);
  arrays x(queue_of(io));
  // The ILP64 answer is 1 250 000 003 and the LP64 one would be 2 500 000 008, against an int's
  // largest value of 2 147 483 647. The arrays are far smaller than n asks for, so these calls may
  // only ever be queries.
  const long n = 250000000;
  // liwork_at is the argument's place in the entry's list: 10 in syevd, two more in the complex
  // drivers for rwork and lrwork, and three more in the generalized ones for itype, b and ldb.
  const struct {
    char p;
    bool generalized;
    int liwork_at;
  } rows[] = {{'s', false, 10}, {'d', false, 10}, {'c', false, 12}, {'z', false, 12},
              {'s', true, 13},  {'d', true, 13},  {'c', true, 15},  {'z', true, 15}};
  for (const auto& r : rows) {
    SCOPED_TRACE(std::string(r.generalized ? "sygvd/hegvd " : "syevd/heevd ") + r.p);
    const auto query = [&](int ilp64) {
      if (r.generalized)
        c_sygvd(r.p, ilp64, 1, 'V', 'L', n, x.a.get(), n, x.b.get(), n, x.w.get(), x.work.get(), -1, x.rwork.get(), -1,
                x.iwork.get(), -1, x.info.get(), io.get());
      else
        c_syevd(r.p, ilp64, 'V', 'L', n, x.a.get(), n, x.w.get(), x.work.get(), -1, x.rwork.get(), -1, x.iwork.get(),
                -1, x.info.get(), io.get());
    };
    query(1);
    EXPECT_EQ(x.iwork.values()[0], 3 + 5 * n);
    // The ILP64 query has just written iwork, so it is refilled with a pattern; if the refused
    // call stored even one int, the long read below would differ.
    std::memset(static_cast<void*>(x.iwork.get()), 0x7f, sizeof(long));
    std::memset(static_cast<void*>(x.info.get()), 0x7f, sizeof(long));
    query(0);
    // LAPACK reports a bad argument as minus its position, so 's' in the standard driver must give
    // -10.
    EXPECT_EQ(static_cast<const int*>(static_cast<void*>(x.info.get()))[0], -r.liwork_at);
    EXPECT_EQ(x.iwork.values()[0], 0x7f7f7f7f7f7f7f7fL);
  }
}

// Q application with more than 512 reflectors: on a device that is not a CPU the blocked device
// algorithm, whose scratch the answer is; lower-case side and trans take the same road as upper case.
TEST(EigenEntryQueries, BlockedQApplicationInEitherCase) {
  interop io(runtime::kuvo);
  sycl::queue q = queue_of(io);
  std::mt19937 gen(5);
  // k lies just above the 512 reflectors at which the blocked algorithm takes over, and ldc is one
  // more than m.
  const long m = 600, k = 520, n = 3, ldc = 601;
  auto f0 = qorv_test::random_matrix<double>(m, k, m, gen, 0.0);
  usm<double> fa(q, f0), tau(q, k);
  const std::int64_t gsize = lapack::geqrf_scratchpad_size<double>(q, m, k, m);
  usm<double> gscratch(q, gsize);
  lapack::geqrf(q, m, k, fa.get(), m, tau.get(), gscratch.get(), gsize).wait();
  const auto c0 = qorv_test::random_matrix<double>(m, n, ldc, gen, 3.0);
  usm<double> ref(q, c0), upper64(q, c0), lower64(q, c0), lower32(q, c0), wq(q, 1);
  const std::int64_t size = lapack::ormqr_scratchpad_size<double>(q, side::left, transpose::trans, m, n, k, m, ldc);
  usm<double> scratch(q, size);
  lapack::ormqr(q, side::left, transpose::trans, m, n, k, fa.get(), m, tau.get(), ref.get(), ldc, scratch.get(), size).wait();
  usm<long> info64(q, 1, -9);
  usm<int> info32(q, 1, -9);
  c_ormqr('d', 1, 'l', 't', m, n, k, fa.get(), m, tau.get(), lower64.get(), ldc, wq.get(), -1, info64.get(), io.get());
  const long lw64 = static_cast<long>(wq.values()[0]);
  // The exact figure below belongs to the device algorithm; on a CPU the host LAPACK decides the
  // length, so nothing is fixed there.
  if (!q.get_device().is_cpu()) {
    const long nb = 128;
    // Two factors, the panels of blocks 0 and 1 (applied forward), the product.
    EXPECT_EQ(lw64, 2 * nb * nb + (m + 1) * nb + (m - nb + 1) * nb + n * nb);
  }
  c_ormqr('d', 0, 'L', 'T', m, n, k, fa.get(), m, tau.get(), lower32.get(), ldc, wq.get(), -1, info32.get(), io.get());
  const long lw32 = static_cast<long>(wq.values()[0]);
  // The LP64 entry adds one double in front of work for its 64-bit integers, the same room as
  // ormqr 'd' has in the table above.
  EXPECT_EQ(lw32, lw64 + 1);
  // One array, sized for the larger answer, serves all three runs; the ILP64 ones are still told
  // lw64.
  usm<double> work(q, lw32);
  c_ormqr('d', 1, 'L', 'T', m, n, k, fa.get(), m, tau.get(), upper64.get(), ldc, work.get(), lw64, info64.get(), io.get());
  EXPECT_EQ(info64.values()[0], 0);
  // The first run left 0 here, so the mark is set again; otherwise the second run's 0 would prove
  // nothing.
  info64.get()[0] = -9;
  c_ormqr('d', 1, 'l', 't', m, n, k, fa.get(), m, tau.get(), lower64.get(), ldc, work.get(), lw64, info64.get(), io.get());
  c_ormqr('d', 0, 'l', 't', m, n, k, fa.get(), m, tau.get(), lower32.get(), ldc, work.get(), lw32, info32.get(), io.get());
  EXPECT_EQ(info64.values()[0], 0);
  EXPECT_EQ(info32.values()[0], 0);
  // Both small-letter runs must reproduce the capital-letter one bit for bit, which would hardly
  // hold if a small letter led to another algorithm.
  EXPECT_TRUE(bit_equal(lower64.values(), upper64.values()));
  EXPECT_TRUE(bit_equal(lower32.values(), upper64.values()));
  // The bound, about 2.2e-13 relative, is twice that of expect_near: 520 reflectors are applied
  // here against four there.
  const double tol = 1e3 * std::numeric_limits<double>::epsilon();
  const auto got = upper64.values(), want = ref.values();
  for (std::size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], want[i], tol * (1 + std::abs(want[i]))) << i;
}

// Q application to a thin C of 2^58 - 131 or 2^58 columns (or rows, on the right): the host's figure, 32 times the
// width plus its block factor's 4160 elements, lands on 2^63 (rounded up from 2^63 - 32, or wrapped), which no
// 64-bit length holds. The ILP64 answer is at least the width, as the C++ query's is.
TEST(EigenEntryQueries, ThinQApplicationAnswersAreNotWrapped) {
  interop io(runtime::sycl);
  arrays x(queue_of(io));
  for (const char p : {'s', 'd', 'c', 'z'})
    for (const long w : {(1L << 58) - 131, 1L << 58})
      for (const bool left : {true, false}) {
        SCOPED_TRACE(std::string(1, p) + (left ? " left" : " right") + " at 2^58 - " + std::to_string((1L << 58) - w));
        const char t = p == 'c' || p == 'z' ? 'C' : 'T';
        // On the left C is 1 x w with ldc 1; on the right it is w x 1, and ldc must then be w.
        // Only queries are made, so no array of that size is needed.
        if (left)
          c_ormqr(p, 1, 'L', 'N', 1, w, 1, x.a.get(), 1, x.z.get(), x.b.get(), 1, x.work.get(), -1, x.info.get(),
                  io.get());
        else
          c_ormqr(p, 1, 'R', t, w, 1, 1, x.a.get(), 1, x.z.get(), x.b.get(), w, x.work.get(), -1, x.info.get(),
                  io.get());
        const void* work = x.work.get();
        // The answer is kept as a double and not passed through first_work, because a value of
        // 2^63 does not fit the long which that function returns.
        const double answer = p == 's'   ? *static_cast<const float*>(work)
                              : p == 'd' ? *static_cast<const double*>(work)
                              : p == 'c' ? static_cast<const std::complex<float>*>(work)->real()
                                         : static_cast<const std::complex<double>*>(work)->real();
        // A wrapped answer would be negative or tiny and fail here. In float, 2^58 - 131 rounds up
        // to 2^58, so rounding the width does not push the answer below it.
        EXPECT_GE(answer, static_cast<double>(w));
      }
}

}  // namespace
