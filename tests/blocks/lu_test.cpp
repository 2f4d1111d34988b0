// The LU family and the triangular solve on blocks of a large allocation: getrf (singular and not), getrs N and
// T, trtrs and getri on one block, the strided getrf_batch and getrs_batch at a far stride, every type; the
// host workspace a block's plan sizes, and the host block a road without a host copy never allocates.
#include "../common/host_lapack.hpp"

#include <tavrin/qorv/lapack.hpp>

#include <qorv/getri.hpp>
#include <qorv/trtrs.hpp>
#include <sycl/ext/standin/testing.hpp>

#include "../common/element_types.hpp"
#include "../common/matrix_kinds.hpp"
#include "../common/test_kit.hpp"
#include "kit.hpp"

namespace lapack = tavrin::qorv::lapack;
namespace li = tavrin::qorv::lapack::internal;
using tavrin::qorv::diag;
using tavrin::qorv::transpose;
using tavrin::qorv::uplo;

namespace {

using block_kit::I;

template <typename T>
class LuBlocks : public ::testing::Test {};
TYPED_TEST_SUITE(LuBlocks, qorv_test::element_types);

// The largest difference between two arrays of the same length, in units of the largest element of want.
template <typename T>
double relative_difference(const std::vector<T>& got, const std::vector<T>& want) {
  double worst = 0, scale = 0;
  for (std::size_t i = 0; i < want.size(); ++i) {
    worst = std::max<double>(worst, std::abs(got[i] - want[i]));
    scale = std::max<double>(scale, std::abs(want[i]));
  }
  return scale == 0 ? worst : worst / scale;
}

template <typename T>
T* shared(sycl::queue& q, I count) {
  return sycl::malloc_shared<T>(static_cast<std::size_t>(std::max<I>(count, 1)), q);
}

// The orders take both roads of each routine on the emulated GPU: the host copy (getrs, trtrs and getri up
// to 32, getrf up to 256) and the device road of the solves and the inverse above 32. The singular matrix's
// zero column makes getrf report U(n/2 + 1, n/2 + 1) = 0, after which only the factors are compared.
struct block_case {
  I n, nrhs;
  qorv_test::lapack_kind kind;
};
const block_case block_cases[] = {
    {24, 3, qorv_test::lapack_kind::well_conditioned},
    {40, 5, qorv_test::lapack_kind::well_conditioned},
    {24, 2, qorv_test::lapack_kind::zero_column_middle},
};

TYPED_TEST(LuBlocks, FactorSolveAndInvertABlock) {
  using T = TypeParam;
  using R = qorv_test::kit_real_t<T>;
  sycl::queue q;
  const double tol = 64 * std::numeric_limits<R>::epsilon();
  for (const block_case& c : block_cases) {
    const I n = c.n, nrhs = c.nrhs, far = block_kit::far_ld;
    const bool singular = qorv_test::is_zero_column_kind(c.kind);
    SCOPED_TRACE(std::string(qorv_test::name_of(c.kind)) + " n=" + std::to_string(n));
    const std::vector<T> a0 = qorv_test::lapack_matrix<T>(c.kind, n, n, n, 11, T(0));
    const std::vector<T> b0 =
        qorv_test::lapack_matrix<T>(qorv_test::lapack_kind::well_conditioned, n, nrhs, n, 12, T(0));
    block_kit::block<T> a(q, n, n, far, a0), bn(q, n, nrhs, far, b0), bt(q, n, nrhs, far, b0), bu(q, n, nrhs, far, b0);
    I size = std::max({lapack::getrf_scratchpad_size<T>(q, n, n, far),
                       lapack::getrs_scratchpad_size<T>(q, transpose::nontrans, n, nrhs, far, far),
                       lapack::getrs_scratchpad_size<T>(q, transpose::trans, n, nrhs, far, far),
                       lapack::trtrs_scratchpad_size<T>(q, uplo::upper, transpose::nontrans, diag::nonunit, n, nrhs,
                                                        far, far),
                       lapack::getri_scratchpad_size<T>(q, n, far)});
    T* scratch = shared<T>(q, size);
    std::int64_t* ipiv = shared<std::int64_t>(q, n);

    const block_kit::resident_peak peak;
    I info = 0;
    try {
      lapack::getrf(q, n, n, a.data(), a.ld(), ipiv, scratch, size).wait_and_throw();
    } catch (const lapack::computation_error& e) {
      info = e.info();
    }
    if (!singular) {
      lapack::getrs(q, transpose::nontrans, n, nrhs, a.data(), a.ld(), ipiv, bn.data(), bn.ld(), scratch, size)
          .wait_and_throw();
      lapack::getrs(q, transpose::trans, n, nrhs, a.data(), a.ld(), ipiv, bt.data(), bt.ld(), scratch, size)
          .wait_and_throw();
      lapack::trtrs(q, uplo::upper, transpose::nontrans, diag::nonunit, n, nrhs, a.data(), a.ld(), bu.data(), bu.ld(),
                    scratch, size)
          .wait_and_throw();
    }
    const std::vector<T> factors = a.compact();
    if (!singular) lapack::getri(q, n, a.data(), a.ld(), ipiv, scratch, size).wait_and_throw();
    const I growth = peak.growth_bytes();
    const std::vector<std::int64_t> pivots(ipiv, ipiv + n);
    sycl::free(scratch, q);
    sycl::free(ipiv, q);

    // The host LAPACK on the compact matrix.
    I ld = n, ni = n, nr = nrhs, want_info = 0;
    std::vector<T> ref = a0;
    std::vector<I> ref_pivots(static_cast<std::size_t>(n));
    qorv_test::host_getrf(&ni, &ni, ref.data(), &ld, ref_pivots.data(), &want_info);
    EXPECT_EQ(info, want_info);
    EXPECT_EQ(singular, want_info == n / 2 + 1);
    EXPECT_EQ(pivots, ref_pivots);
    EXPECT_LE(relative_difference(factors, ref), tol * n);
    if (!singular) {
      std::vector<T> xn = b0, xt = b0, xu = b0;
      I solve_info = 0;
      qorv_test::host_getrs("N", &ni, &nr, ref.data(), &ld, ref_pivots.data(), xn.data(), &ld, &solve_info, 1);
      qorv_test::host_getrs("T", &ni, &nr, ref.data(), &ld, ref_pivots.data(), xt.data(), &ld, &solve_info, 1);
      qorv_test::host_trtrs("U", "N", "N", &ni, &nr, ref.data(), &ld, xu.data(), &ld, &solve_info, 1, 1, 1);
      ASSERT_EQ(solve_info, 0);
      EXPECT_LE(relative_difference(bn.compact(), xn), tol * n);
      EXPECT_LE(relative_difference(bt.compact(), xt), tol * n);
      EXPECT_LE(relative_difference(bu.compact(), xu), tol * n);
      I lwork = -1;
      T query{};
      qorv_test::host_getri(&ni, ref.data(), &ld, ref_pivots.data(), &query, &lwork, &solve_info);
      std::vector<T> work(static_cast<std::size_t>(std::max<I>(1, static_cast<I>(std::real(query)))));
      lwork = static_cast<I>(work.size());
      qorv_test::host_getri(&ni, ref.data(), &ld, ref_pivots.data(), work.data(), &lwork, &solve_info);
      ASSERT_EQ(solve_info, 0);
      EXPECT_LE(relative_difference(a.compact(), ref), tol * n);
    }
    for (const block_kit::block<T>* x : {&a, &bn, &bt, &bu}) EXPECT_TRUE(x->bands_intact());
    const I block_bytes = (n * n + 3 * n * nrhs) * I(sizeof(T));
    EXPECT_LE(growth, block_kit::resident_allowance(block_bytes, size * I(sizeof(T))));
  }
}

// A strided batch whose matrices lie far apart (stride far_ld, each matrix compact): the batch's n*n x batch
// block of the allocation, factored and solved in place, every matrix as the host LAPACK has it.
TYPED_TEST(LuBlocks, BatchAtAFarStride) {
  using T = TypeParam;
  using R = qorv_test::kit_real_t<T>;
  sycl::queue q;
  constexpr I n = 12, nrhs = 2, batch = 5, far = block_kit::far_ld;
  // Matrix k is column k of the n*n x batch block (right-hand sides likewise).
  std::vector<T> a0, b0;
  for (I k = 0; k < batch; ++k) {
    const auto ak = qorv_test::lapack_matrix<T>(qorv_test::lapack_kind::well_conditioned, n, n, n, 21 + k, T(0));
    const auto bk = qorv_test::lapack_matrix<T>(qorv_test::lapack_kind::well_conditioned, n, nrhs, n, 41 + k, T(0));
    a0.insert(a0.end(), ak.begin(), ak.end());
    b0.insert(b0.end(), bk.begin(), bk.end());
  }
  block_kit::block<T> a(q, n * n, batch, far, a0), b(q, n * nrhs, batch, far, b0);
  const I size = std::max(lapack::getrf_batch_scratchpad_size<T>(q, n, n, n, far, n, batch),
                          lapack::getrs_batch_scratchpad_size<T>(q, transpose::nontrans, n, nrhs, n, far, n, n, far,
                                                                 batch));
  T* scratch = shared<T>(q, size);
  std::int64_t* ipiv = shared<std::int64_t>(q, n * batch);
  const block_kit::resident_peak peak;
  lapack::getrf_batch(q, n, n, a.data(), n, far, ipiv, n, batch, scratch, size).wait_and_throw();
  lapack::getrs_batch(q, transpose::nontrans, n, nrhs, a.data(), n, far, ipiv, n, b.data(), n, far, batch, scratch,
                      size)
      .wait_and_throw();
  const I growth = peak.growth_bytes();
  const std::vector<std::int64_t> pivots(ipiv, ipiv + n * batch);
  sycl::free(scratch, q);
  sycl::free(ipiv, q);

  const std::vector<T> factors = a.compact(), solutions = b.compact();
  for (I k = 0; k < batch; ++k) {
    SCOPED_TRACE("matrix " + std::to_string(k));
    I ld = n, ni = n, nr = nrhs, info = 0;
    std::vector<T> ref(a0.begin() + k * n * n, a0.begin() + (k + 1) * n * n);
    std::vector<T> x(b0.begin() + k * n * nrhs, b0.begin() + (k + 1) * n * nrhs);
    std::vector<I> ref_pivots(static_cast<std::size_t>(n));
    qorv_test::host_getrf(&ni, &ni, ref.data(), &ld, ref_pivots.data(), &info);
    qorv_test::host_getrs("N", &ni, &nr, ref.data(), &ld, ref_pivots.data(), x.data(), &ld, &info, 1);
    ASSERT_EQ(info, 0);
    EXPECT_EQ(std::vector<I>(pivots.begin() + k * n, pivots.begin() + (k + 1) * n), ref_pivots);
    const std::vector<T> got_a(factors.begin() + k * n * n, factors.begin() + (k + 1) * n * n);
    const std::vector<T> got_x(solutions.begin() + k * n * nrhs, solutions.begin() + (k + 1) * n * nrhs);
    EXPECT_LE(relative_difference(got_a, ref), 64 * n * std::numeric_limits<R>::epsilon());
    EXPECT_LE(relative_difference(got_x, x), 64 * n * std::numeric_limits<R>::epsilon());
  }
  EXPECT_TRUE(a.bands_intact());
  EXPECT_TRUE(b.bands_intact());
  EXPECT_LE(growth, block_kit::resident_allowance((n * n + n * nrhs) * batch * I(sizeof(T)), size * I(sizeof(T))));
}

// The host workspace of a block's host copy is what the compact block's takes, give or take under 64 bytes
// a column (the compact copy keeps each column's alignment): for a matrix at far_ld it would otherwise be
// the whole span, which shared memory never commits and so no resident count shows.
TYPED_TEST(LuBlocks, HostWorkspaceFollowsTheBlock) {
  using T = TypeParam;
  sycl::queue q;
  constexpr I n = 24, nrhs = 3, far = block_kit::far_ld, line = 64 / I(sizeof(T));
  const I lwork = n * 64;
  struct size_row {
    const char* what;
    I block, compact, columns;
  };
  const size_row rows[] = {
      {"getrf", li::getrf_plan<T>(q, n, n, far, li::memory::usm).host_len,
       li::getrf_plan<T>(q, n, n, n, li::memory::usm).host_len, n},
      {"getrfnp", li::getrfnp_plan<T>(q, n, n, far, li::memory::usm).host_len,
       li::getrfnp_plan<T>(q, n, n, n, li::memory::usm).host_len, n},
      {"getrs", li::getrs_host_copy_size<T>(n, nrhs, far, far), li::getrs_host_copy_size<T>(n, nrhs, n, n), n + nrhs},
      {"getri", li::getri_host_copy_size<T>(n, far, lwork), li::getri_host_copy_size<T>(n, n, lwork), n},
      {"trtrs", li::trtrs_host_copy_size<T>(n, nrhs, far, far), li::trtrs_host_copy_size<T>(n, nrhs, n, n), n + nrhs},
  };
  for (const size_row& r : rows) {
    SCOPED_TRACE(r.what);
    EXPECT_GE(r.block, r.compact);
    EXPECT_LE(r.block, r.compact + r.columns * line);
  }
}

// A road that runs on the caller's memory (every road of a CPU device; the device roads of the solves and
// the inverse above order 32 elsewhere) allocates no host block, so a host allocation that would fail is
// never met: the calls complete, and the failure is still armed for the next allocation.
TYPED_TEST(LuBlocks, NoHostBlockWhereTheRoadUsesNone) {
  using T = TypeParam;
  sycl::queue q;
  const I n = q.get_device().is_cpu() ? 24 : 40, nrhs = 2, far = block_kit::far_ld;
  std::vector<T> a0 = qorv_test::lapack_matrix<T>(qorv_test::lapack_kind::well_conditioned, n, n, n, 31, T(0));
  for (I i = 0; i < n; ++i) a0[i + i * n] += T(4 * n);  // diagonally dominant: the identity pivots are its own
  const std::vector<T> b0 = qorv_test::lapack_matrix<T>(qorv_test::lapack_kind::well_conditioned, n, nrhs, n, 32, T(0));
  block_kit::block<T> a(q, n, n, far, a0), b(q, n, nrhs, far, b0);
  const I size = std::max({lapack::getrs_scratchpad_size<T>(q, transpose::trans, n, nrhs, far, far),
                           lapack::trtrs_scratchpad_size<T>(q, uplo::lower, transpose::nontrans, diag::unit, n, nrhs,
                                                            far, far),
                           lapack::getri_scratchpad_size<T>(q, n, far)});
  T* scratch = shared<T>(q, size);
  std::int64_t* ipiv = shared<std::int64_t>(q, n);
  for (I i = 0; i < n; ++i) ipiv[i] = i + 1;

  sycl::ext::standin::fail_next_allocation(sycl::usm::alloc::host);
  EXPECT_NO_THROW({
    lapack::getrs(q, transpose::trans, n, nrhs, a.data(), a.ld(), ipiv, b.data(), b.ld(), scratch, size)
        .wait_and_throw();
    lapack::trtrs(q, uplo::lower, transpose::nontrans, diag::unit, n, nrhs, a.data(), a.ld(), b.data(), b.ld(),
                  scratch, size)
        .wait_and_throw();
    lapack::getri(q, n, a.data(), a.ld(), ipiv, scratch, size).wait_and_throw();
  });
  void* next = sycl::malloc_host(1, q);
  EXPECT_EQ(next, nullptr);
  sycl::free(next, q);
  sycl::free(scratch, q);
  sycl::free(ipiv, q);
  EXPECT_TRUE(a.bands_intact());
  EXPECT_TRUE(b.bands_intact());
}

}  // namespace
