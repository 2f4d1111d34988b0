// The Cholesky family on blocks of a large allocation: potrf and potri, both triangles, every type.
#include "../common/host_lapack.hpp"

#include <tavrin/qorv/lapack.hpp>

#include "../common/element_types.hpp"
#include "../common/matrix_kinds.hpp"
#include "../common/test_kit.hpp"
#include "kit.hpp"

namespace lapack = tavrin::qorv::lapack;

namespace {

using block_kit::I;

template <typename T>
class CholeskyBlocks : public ::testing::Test {};
TYPED_TEST_SUITE(CholeskyBlocks, qorv_test::element_types);

TYPED_TEST(CholeskyBlocks, FactorAndInverseOfABlock) {
  using T = TypeParam;
  using R = qorv_test::kit_real_t<T>;
  sycl::queue q;
  constexpr I n = 48;
  for (const auto u : {tavrin::qorv::uplo::lower, tavrin::qorv::uplo::upper}) {
    SCOPED_TRACE(u == tavrin::qorv::uplo::lower ? "lower" : "upper");
    const char uc = u == tavrin::qorv::uplo::lower ? 'L' : 'U';
    std::vector<T> ref = qorv_test::lapack_matrix<T>(qorv_test::lapack_kind::well_conditioned, n, n, n, 7, T(0), true);
    block_kit::block<T> a(q, n, n, block_kit::far_ld, ref);
    // One scratchpad serves both calls, so it takes the larger of the two answers, and the same
    // size is then reported to potrf and potri alike.
    const I size = std::max(lapack::potrf_scratchpad_size<T>(q, u, n, a.ld()),
                            lapack::potri_scratchpad_size<T>(q, u, n, a.ld()));
    T* scratch = sycl::malloc_shared<T>(static_cast<std::size_t>(size), q);
    // Opened once the block and the scratchpad exist and read before the scratchpad is freed, so
    // the window holds just the two calls.
    const block_kit::resident_peak peak;
    lapack::potrf(q, u, n, a.data(), a.ld(), scratch, size).wait_and_throw();
    // Works in place on the factor potrf left in a, so potrf has to be finished first.
    lapack::potri(q, u, n, a.data(), a.ld(), scratch, size).wait_and_throw();
    const I growth = peak.growth_bytes();
    sycl::free(scratch, q);

    // From here ref turns from input into expected result, which is why the block had to be filled
    // from it earlier.
    I info = 0, ld = n;
    const I ni = n;
    qorv_test::host_potrf(&uc, &ni, ref.data(), &ld, &info, 1);
    qorv_test::host_potri(&uc, &ni, ref.data(), &ld, &info, 1);
    ASSERT_EQ(info, 0);
    // With n = 48 the bound is 3072 eps, about 3.7e-4 for float.
    EXPECT_LE(block_kit::triangle_gap(uc, n, a.compact(), ref), 64 * n * std::numeric_limits<R>::epsilon());
    EXPECT_TRUE(a.bands_intact());
    EXPECT_LE(growth, block_kit::resident_allowance(n * n * I(sizeof(T)), size * I(sizeof(T))));
  }
}

}  // namespace
