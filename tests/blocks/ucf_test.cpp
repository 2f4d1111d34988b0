// The QR and Q families, least squares, the triangular inverse and the Cholesky solve on blocks of a large
// allocation: every matrix operand at far_ld, results against the host LAPACK on the compact matrices, the
// elements around the columns unchanged, and a resident growth that follows the blocks. The sizes keep Q's
// application and generation on the host-copy road of the emulated GPU (k up to 512).
#include "../orgqr/orthogonal_support.hpp"  // first: see there

#include "../common/matrix_kinds.hpp"
#include "../common/test_kit.hpp"
#include "../omp_offload/interop_fixture.hpp"
#include "kit.hpp"

#include <tavrin/qorv/lapack/omp_offload_eigen.h>

namespace {

using block_kit::I;
using namespace orth_test;
using tavrin::qorv::diag;
using tavrin::qorv::uplo;

// The fixture holds no state, so each test builds its own queue, blocks and workspaces and none
// depends on another having run.
template <typename T>
class UcfBlocks : public ::testing::Test {};
TYPED_TEST_SUITE(UcfBlocks, qorv_test::element_types);

// ||got - want||_F within 64 order eps ||want||_F.
template <typename T>
void expect_near(const std::vector<T>& got, const std::vector<T>& want, I order) {
  // The loop below indexes both vectors by got's size, so a length mismatch has to stop here.
  // ASSERT returns from this helper alone; the calling test carries on with its next check.
  ASSERT_EQ(got.size(), want.size());
  double diff = 0, norm = 0;
  for (std::size_t i = 0; i < got.size(); ++i) {
    // Widening to complex<double> lets one expression serve real and complex types and keeps the
    // accumulated rounding far below a float tolerance. std::norm is the squared magnitude, hence
    // the square roots at the end.
    diff += std::norm(std::complex<double>(got[i]) - std::complex<double>(want[i]));
    norm += std::norm(std::complex<double>(want[i]));
  }
  // The bound is relative, with no absolute floor: if want is all zeros, got must be exactly zero.
  // For float and order 40 it is 64 * 40 * 1.19e-7, about 3.1e-4 of want's norm. A NaN in got
  // makes the comparison false and so fails it.
  EXPECT_LE(std::sqrt(diff), 64.0 * order * std::numeric_limits<real_t<T>>::epsilon() * std::sqrt(norm));
}

// A USM array of the queue holding v.
template <typename T>
struct shared_vector {
  // Held by reference because the destructor frees through it, so the queue must outlive this
  // object. The tests declare their queue first, which destroys it last.
  sycl::queue& q;
  T* p;
  // An empty v still allocates one element. The host writes v through p directly, which shared
  // memory allows.
  shared_vector(sycl::queue& queue, const std::vector<T>& v)
      : q(queue), p(sycl::malloc_shared<T>(std::max<std::size_t>(v.size(), 1), queue)) {
    std::copy(v.begin(), v.end(), p);
  }
  // Delegates with a value-initialised vector, so workspaces and output arrays start as n zeros,
  // written before the measured call begins.
  explicit shared_vector(sycl::queue& queue, I n) : shared_vector(queue, std::vector<T>(static_cast<std::size_t>(n))) {}
  // No wait happens here, so work that uses p must have finished first; the calls given to
  // growth_of wait for their events for this reason too.
  ~shared_vector() { sycl::free(p, q); }
  // A copy would hold the same pointer and free it a second time.
  shared_vector(const shared_vector&) = delete;
  shared_vector& operator=(const shared_vector&) = delete;
  // Reads n elements from p without a check, so n must not exceed the length the array was built
  // with.
  std::vector<T> get(I n) const { return std::vector<T>(p, p + n); }
};

// The peak resident growth of call(), which runs the routine and waits for it.
template <typename Call>
I growth_of(Call call) {
  // The watcher has to exist before the call starts and be read after it returns. A call that
  // returned with work still running would have its growth read too early.
  const block_kit::resident_peak peak;
  call();
  return peak.growth_bytes();
}

template <typename T>
I bytes(I elements) {
  return elements * static_cast<I>(sizeof(T));
}

// Q is given as k reflectors of order nq and applied to C in place. The host applies the same
// compact reflectors to a copy of C, and the two products are compared.
TYPED_TEST(UcfBlocks, ApplyQToABlockOnEitherSide) {
  using T = TypeParam;
  sycl::queue q;
  struct row {
    side s;
    bool transposed;
    I m, n, k;
  };
  // The shapes of C mirror each other so that the side Q acts on is 40 long in each row: m for
  // left, n for right. The 16 reflectors therefore fit in both cases.
  const row rows[] = {{side::left, false, 40, 24, 16},
                      {side::left, true, 40, 24, 16},
                      {side::right, false, 24, 40, 16},
                      {side::right, true, 24, 40, 16}};
  for (const row& r : rows) {
    SCOPED_TRACE(std::string(1, letter(r.s)) + (r.transposed ? " transposed" : " plain"));
    const transpose t = r.transposed ? transposed<T> : transpose::nontrans;
    const I nq = r.s == side::left ? r.m : r.n;
    const reflectors<T> f = make_reflectors<T>(nq, r.k, nq, 11);
    const std::vector<T> c0 = make_matrix<T>(r.m, r.n, r.m, 12);
    block_kit::block<T> a(q, nq, r.k, block_kit::far_ld, f.a), c(q, r.m, r.n, block_kit::far_ld, c0);
    const shared_vector<T> tau(q, f.tau);
    // The size is asked for with the blocks' own leading dimensions, the same ones the call below
    // passes; a size queried for the compact ones would describe another call.
    const I size = apply_size<T>(q, r.s, t, r.m, r.n, r.k, a.ld(), c.ld());
    const shared_vector<T> scratch(q, size);
    const I growth = growth_of([&] {
      apply_typed<T>(q, r.s, t, r.m, r.n, r.k, a.data(), a.ld(), tau.p, c.data(), c.ld(), scratch.p, size)
          .wait_and_throw();
    });

    std::vector<T> want = c0;
    host_apply<T>(letter(r.s), letter(t), r.m, r.n, r.k, f.a, nq, f.tau, want, r.m);
    expect_near(c.compact(), want, nq);
    // Exact equality, not a tolerance: a routine that changed the reflectors and restored them
    // with a rounding error would fail.
    EXPECT_TRUE(a.compact() == f.a) << "the reflectors are only read";
    EXPECT_TRUE(a.bands_intact());
    EXPECT_TRUE(c.bands_intact());
    // The allowance counts the elements of the blocks, not their span at far_ld. Here that is 40 *
    // 16 + 40 * 24 = 1600 elements, or 6400 bytes for float.
    EXPECT_LE(growth, block_kit::resident_allowance(bytes<T>(nq * r.k + r.m * r.n), bytes<T>(size)));
  }
}

// The ILP64 OpenMP entry of Q application, whose back end sizes its host block apart from the C++ front.
template <typename T>
void apply_entry(const char* s, const char* t, const long* m, const long* n, const long* k, const T* a,
                 const long* lda, const T* tau, T* c, const long* ldc, T* work, const long* lwork, long* info,
                 void* interop) {
  // if constexpr discards the other branches for a given T, so the pointers have to match just the
  // one entry that is chosen.
  if constexpr (std::is_same_v<T, float>)
    qorv_lapack_sormqr_omp_offload_ilp64(s, t, m, n, k, a, lda, tau, c, ldc, work, lwork, info, interop);
  else if constexpr (std::is_same_v<T, double>)
    qorv_lapack_dormqr_omp_offload_ilp64(s, t, m, n, k, a, lda, tau, c, ldc, work, lwork, info, interop);
  else if constexpr (std::is_same_v<T, std::complex<float>>)
    qorv_lapack_cunmqr_omp_offload_ilp64(s, t, m, n, k, a, lda, tau, c, ldc, work, lwork, info, interop);
  else
    qorv_lapack_zunmqr_omp_offload_ilp64(s, t, m, n, k, a, lda, tau, c, ldc, work, lwork, info, interop);
}

TYPED_TEST(UcfBlocks, ApplyQThroughTheOpenMPEntry) {
  using T = TypeParam;
  const qorv_test::omp::interop io(qorv_test::omp::runtime::sycl);
  sycl::queue q;
  // These are long and named because the entry takes each argument by address, in the Fortran
  // manner.
  const long m = 40, n = 24, k = 16, ld = block_kit::far_ld;
  const reflectors<T> f = make_reflectors<T>(m, k, m, 61);
  const std::vector<T> c0 = make_matrix<T>(m, n, m, 62);
  block_kit::block<T> a(q, m, k, ld, f.a), c(q, m, n, ld, c0);
  const shared_vector<T> tau(q, f.tau);
  // LAPACK's unmqr takes 'C' where ormqr takes 'T', so the letter follows the element type.
  const char s = 'L', t = is_complex_v<T> ? 'C' : 'T';
  // lwork = -1 makes the first call a workspace query: it puts the length in answer and must leave
  // C as it was, since the comparison below starts from c0.
  long lwork = -1, info = 0;
  T answer{};
  apply_entry<T>(&s, &t, &m, &n, &k, a.data(), &ld, tau.p, c.data(), &ld, &answer, &lwork, &info, io.get());
  ASSERT_EQ(info, 0);
  lwork = work_length(answer);
  const shared_vector<T> work(q, lwork);
  // The entry returns no event to wait on, so the measurement ends when the call itself returns.
  const I growth = growth_of([&] {
    apply_entry<T>(&s, &t, &m, &n, &k, a.data(), &ld, tau.p, c.data(), &ld, work.p, &lwork, &info, io.get());
  });
  ASSERT_EQ(info, 0);
  std::vector<T> want = c0;
  host_apply<T>(s, t, m, n, k, f.a, m, f.tau, want, m);
  expect_near(c.compact(), want, m);
  EXPECT_TRUE(a.compact() == f.a);
  EXPECT_TRUE(a.bands_intact());
  EXPECT_TRUE(c.bands_intact());
  EXPECT_LE(growth, block_kit::resident_allowance(bytes<T>(m * k + m * n), bytes<T>(lwork)));
}

// The two halves are independent: generation starts from the host's factors, not from geqrf's
// result, so an error in the factorization does not spread into the second check.
TYPED_TEST(UcfBlocks, FactorAndGenerateQOfABlock) {
  using T = TypeParam;
  sycl::queue q;
  constexpr I m = 40, n = 24, k = 16;
  const std::vector<T> a0 = make_matrix<T>(m, n, m, 21);

  // geqrf of the block.
  block_kit::block<T> a(q, m, n, block_kit::far_ld, a0);
  const shared_vector<T> tau(q, n);
  const I qr_size = lapack::geqrf_scratchpad_size<T>(q, m, n, a.ld());
  const shared_vector<T> qr_scratch(q, qr_size);
  const I qr_growth = growth_of(
      [&] { lapack::geqrf(q, m, n, a.data(), a.ld(), tau.p, qr_scratch.p, qr_size).wait_and_throw(); });
  std::vector<T> factored = a0;
  // host_factor overwrites factored with R and the reflectors and returns their scalars. Comparing
  // element by element asks for the host's reflector signs and scaling, not merely for some valid
  // QR.
  const std::vector<T> want_tau = host_factor(factored, m, n, m);
  expect_near(a.compact(), factored, m);
  expect_near(tau.get(n), want_tau, m);
  EXPECT_TRUE(a.bands_intact());
  EXPECT_LE(qr_growth, block_kit::resident_allowance(bytes<T>(m * n), bytes<T>(qr_size)));

  // Q's first n columns from k of the host's reflectors, on a block of its own.
  block_kit::block<T> g(q, m, n, block_kit::far_ld, factored);
  // This holds all 24 scalars, while k = 16 is what the routine is told to use.
  const shared_vector<T> gtau(q, want_tau);
  const I size = generate_size<T>(q, m, n, k, g.ld());
  const shared_vector<T> scratch(q, size);
  const I growth = growth_of(
      [&] { generate_typed<T>(q, m, n, k, g.data(), g.ld(), gtau.p, scratch.p, size).wait_and_throw(); });
  // Generation works in place, so the reference must start from the same factors as the block.
  // Columns 16 to 23 still hold reflectors that Q from k = 16 does not involve and are
  // overwritten.
  std::vector<T> want = factored;
  host_generate<T>(m, n, k, want, m, want_tau);
  expect_near(g.compact(), want, m);
  EXPECT_TRUE(g.bands_intact());
  EXPECT_LE(growth, block_kit::resident_allowance(bytes<T>(m * n), bytes<T>(size)));
}

TYPED_TEST(UcfBlocks, GenerateQOfABatchAtAFarStride) {
  using T = TypeParam;
  sycl::queue q;
  constexpr I m = 40, n = 24, k = 16, batch = 3;
  // Matrix i is columns i n .. (i + 1) n - 1 of one block: at lda = far_ld and stride_a = n far_ld.
  std::vector<T> all, taus;
  for (I i = 0; i < batch; ++i) {
    // Each matrix gets its own seed, so results swapped between matrices would show. Of the 24
    // scalars the first k = 16 are kept, which packs taus at the stride k passed to the batch
    // call.
    const reflectors<T> f = make_reflectors<T>(m, n, m, 31 + static_cast<unsigned>(i));
    all.insert(all.end(), f.a.begin(), f.a.end());
    taus.insert(taus.end(), f.tau.begin(), f.tau.begin() + k);
  }
  block_kit::block<T> a(q, m, n * batch, block_kit::far_ld, all);
  // The stride is counted in elements: matrix 1 begins 24 far columns after matrix 0, at column 24
  // of the block.
  const I stride = n * a.ld();
  const shared_vector<T> tau(q, taus);
  // The real and complex routines have different names, so the choice is made at compile time; the
  // lambda lets size stay const.
  const I size = [&] {
    if constexpr (is_complex_v<T>) return lapack::ungqr_batch_scratchpad_size<T>(q, m, n, k, a.ld(), stride, k, batch);
    else return lapack::orgqr_batch_scratchpad_size<T>(q, m, n, k, a.ld(), stride, k, batch);
  }();
  const shared_vector<T> scratch(q, size);
  const I growth = growth_of([&] {
    if constexpr (is_complex_v<T>) {
      lapack::ungqr_batch(q, m, n, k, a.data(), a.ld(), stride, tau.p, k, batch, scratch.p, size).wait_and_throw();
    } else {
      lapack::orgqr_batch(q, m, n, k, a.data(), a.ld(), stride, tau.p, k, batch, scratch.p, size).wait_and_throw();
    }
  });
  // The compact copy drops the gaps, so matrix i starts at i * m * n: matrix 1 is elements 960 to
  // 1919, with its scalars at 16 to 31 of taus.
  const std::vector<T> got = a.compact();
  for (I i = 0; i < batch; ++i) {
    SCOPED_TRACE("matrix " + std::to_string(i));
    std::vector<T> want(all.begin() + i * m * n, all.begin() + (i + 1) * m * n);
    host_generate<T>(m, n, k, want, m, std::vector<T>(taus.begin() + i * k, taus.begin() + (i + 1) * k));
    expect_near(std::vector<T>(got.begin() + i * m * n, got.begin() + (i + 1) * m * n), want, m);
  }
  EXPECT_TRUE(a.bands_intact());
  EXPECT_LE(growth, block_kit::resident_allowance(bytes<T>(batch * m * n), bytes<T>(size)));
}

// n = 24 takes the triangular solve's host copy on the emulated GPU, n = 40 its device road.
TYPED_TEST(UcfBlocks, LeastSquaresOnBlocks) {
  using T = TypeParam;
  sycl::queue q;
  struct row {
    I m, n, nrhs;
  };
  for (const row& r : {row{40, 24, 3}, row{56, 40, 3}}) {
    SCOPED_TRACE("n " + std::to_string(r.n));
    const I m = r.m, n = r.n, nrhs = r.nrhs;
    const std::vector<T> a0 =
        qorv_test::lapack_matrix<T>(qorv_test::lapack_kind::well_conditioned, m, n, m, 41, T(0));
    // B needs m rows on entry although the solution has n, because gels overwrites it in place.
    const std::vector<T> b0 = make_matrix<T>(m, nrhs, m, 42);
    block_kit::block<T> a(q, m, n, block_kit::far_ld, a0), b(q, m, nrhs, block_kit::far_ld, b0);
    const I size = lapack::gels_scratchpad_size<T>(q, transpose::nontrans, m, n, nrhs, a.ld(), b.ld());
    const shared_vector<T> scratch(q, size);
    const I growth = growth_of([&] {
      lapack::gels(q, transpose::nontrans, m, n, nrhs, a.data(), a.ld(), b.data(), b.ld(), scratch.p, size)
          .wait_and_throw();
    });

    std::vector<T> ha = a0, hb = b0;
    const char no = 'N';
    // One ld serves both A and B because m exceeds n in both rows, and LAPACK wants B's leading
    // dimension to be at least the larger of the two.
    I info = 0, lwork = -1, hm = m, hn = n, hr = nrhs, ld = m;
    T w{};
    // A query that returns the workspace length in w; ha and hb keep their contents for the real
    // call.
    qorv_test::host_gels(&no, &hm, &hn, &hr, ha.data(), &ld, hb.data(), &ld, &w, &lwork, &info, 1);
    std::vector<T> work(static_cast<std::size_t>(work_length(w)));
    lwork = static_cast<I>(work.size());
    qorv_test::host_gels(&no, &hm, &hn, &hr, ha.data(), &ld, hb.data(), &ld, work.data(), &lwork, &info, 1);
    ASSERT_EQ(info, 0);
    // The solution is the first n rows of each column.
    const std::vector<T> got = b.compact();
    std::vector<T> x, want;
    // With m = 40 and n = 24, column 1 contributes elements 40 to 63. The rows below the solution
    // carry residual information and are left out of the comparison.
    for (I j = 0; j < nrhs; ++j) {
      x.insert(x.end(), got.begin() + j * m, got.begin() + j * m + n);
      want.insert(want.end(), hb.begin() + j * m, hb.begin() + j * m + n);
    }
    expect_near(x, want, m);
    EXPECT_TRUE(a.bands_intact());
    EXPECT_TRUE(b.bands_intact());
    EXPECT_LE(growth, block_kit::resident_allowance(bytes<T>(m * n + m * nrhs), bytes<T>(size)));
  }
}

// The host's Cholesky factor (triangle u) of a well-conditioned order-n matrix, compact, its other
// triangle zero.
template <typename T>
std::vector<T> cholesky_factor(uplo u, I n, unsigned seed) {
  std::vector<T> f =
      qorv_test::lapack_matrix<T>(qorv_test::lapack_kind::well_conditioned, n, n, n, seed, T(0), true);
  const char uc = u == uplo::lower ? 'L' : 'U';
  I info = 0, order = n, ld = n;
  qorv_test::host_potrf(&uc, &order, f.data(), &ld, &info, 1);
  // EXPECT rather than ASSERT, since ASSERT's bare return does not compile in a function that
  // returns a value.
  EXPECT_EQ(info, 0);
  // potrf leaves the opposite triangle as it found it. The zeros are needed later: the inverse
  // test sums over whole rows of the factor and expects exact zeros in that triangle.
  for (I j = 0; j < n; ++j)
    for (I i = 0; i < n; ++i)
      if (u == uplo::lower ? i < j : i > j) f[i + j * n] = T(0);
  return f;
}

// One block of the factor serves both routines in turn. potrs reads it and trtri then overwrites
// it with the inverse, so the order cannot be swapped.
TYPED_TEST(UcfBlocks, TriangularInverseAndCholeskySolveOfBlocks) {
  using T = TypeParam;
  using R = real_t<T>;
  sycl::queue q;
  constexpr I n = 48, nrhs = 3;
  for (const uplo u : {uplo::lower, uplo::upper}) {
    SCOPED_TRACE(u == uplo::lower ? "lower" : "upper");
    const char uc = u == uplo::lower ? 'L' : 'U';
    // f stays unchanged and compact throughout, since both the host solve and the residual of the
    // inverse need the original factor.
    const std::vector<T> f = cholesky_factor<T>(u, n, 51);

    // potrs with the factor and B on blocks.
    const std::vector<T> b0 = make_matrix<T>(n, nrhs, n, 52);
    block_kit::block<T> a(q, n, n, block_kit::far_ld, f), b(q, n, nrhs, block_kit::far_ld, b0);
    const I solve_size = lapack::potrs_scratchpad_size<T>(q, u, n, nrhs, a.ld(), b.ld());
    const shared_vector<T> solve_scratch(q, solve_size);
    const I solve_growth = growth_of([&] {
      lapack::potrs(q, u, n, nrhs, a.data(), a.ld(), b.data(), b.ld(), solve_scratch.p, solve_size)
          .wait_and_throw();
    });
    std::vector<T> want = b0;
    I info = 0, order = n, rhs = nrhs, ld = n;
    qorv_test::host_potrs(&uc, &order, &rhs, f.data(), &ld, want.data(), &ld, &info, 1);
    ASSERT_EQ(info, 0);
    expect_near(b.compact(), want, n);
    // The factor's bands are checked once, after trtri, which covers both calls.
    EXPECT_TRUE(b.bands_intact());
    EXPECT_LE(solve_growth, block_kit::resident_allowance(bytes<T>(n * n + n * nrhs), bytes<T>(solve_size)));

    // trtri of the factor's block, in place: F X = I within the triangle.
    const I size = lapack::trtri_scratchpad_size<T>(q, u, diag::nonunit, n, a.ld());
    const shared_vector<T> scratch(q, size);
    const I growth = growth_of(
        [&] { lapack::trtri(q, u, diag::nonunit, n, a.data(), a.ld(), scratch.p, size).wait_and_throw(); });
    const std::vector<T> x = a.compact();
    double worst = 0, fnorm = 0, xnorm = 0;
    // No host inverse is computed here; the result is judged by its residual F X - I, on the
    // stored triangle.
    for (I j = 0; j < n; ++j)
      for (I i = 0; i < n; ++i) {
        if (u == uplo::lower ? i < j : i > j) {
          EXPECT_TRUE(x[i + j * n] == T(0)) << "the other triangle is left alone";
          continue;
        }
        fnorm = std::max<double>(fnorm, std::abs(f[i + j * n]));
        xnorm = std::max<double>(xnorm, std::abs(x[i + j * n]));
        // Starting from -1 on the diagonal leaves s as the element of F X - I. Summing over every
        // l is harmless because both factors are zero outside the triangle: for lower, i = 3 and j
        // = 1, just l = 1 to 3 contribute.
        std::complex<double> s = i == j ? -1.0 : 0.0;
        for (I l = 0; l < n; ++l) s += std::complex<double>(f[i + l * n]) * std::complex<double>(x[l + j * n]);
        worst = std::max(worst, std::abs(s));
      }
    // Each residual element sums at most n products no larger than fnorm * xnorm, so the bound
    // scales with the largest elements of both matrices instead of a Frobenius norm. For n = 48
    // the factor before epsilon is 64 * 48 * 48 = 147456.
    EXPECT_LE(worst, 64.0 * n * n * std::numeric_limits<R>::epsilon() * fnorm * xnorm);
    EXPECT_TRUE(a.bands_intact());
    EXPECT_LE(growth, block_kit::resident_allowance(bytes<T>(n * n), bytes<T>(size)));
  }
}

}  // namespace
