// One verbose line per call of each inverse and triangular-solve front end, in modes 1 and 2, with
// the depth balanced afterwards.
#include <tavrin/qorv/lapack.hpp>

#include <qorv/verbose.hpp>
#include <qorv_core_test.h>
#include <qorv_sycl_blas_testing.hpp>

#include <string>

#include "../getrf/lu_support.hpp"

namespace lu_test {
namespace {

namespace lapack = tavrin::qorv::lapack;
using tavrin::qorv::diag;
using tavrin::qorv::transpose;
using tavrin::qorv::uplo;

template <typename T>
class InverseVerbose : public ::testing::Test {};
TYPED_TEST_SUITE(InverseVerbose, element_types);

TYPED_TEST(InverseVerbose, OneLinePerCall) {
  using T = TypeParam;
  namespace gpu_testing = tavrin::qorv::gpu::testing;
  // The printed name carries the precision letter directly before the routine name, so the
  // expected lines below are built from this prefix and change with T.
  const std::string p = std::string("tavrin::qorv::lapack::") + lapack::precision_letter<T>;
  sycl::queue q = make_queue(device_kind::gpu);
  const long n = 3;
  // Enough for every call below; the buffer calls take exactly this many.
  const long pad = std::max(256L, lapack::getri_scratchpad_size<T>(q, n, n));
  for (int mode : {1, 2}) {
    SCOPED_TRACE(mode);
    // Starting from a reset depth makes the balance check after the calls speak for this mode
    // alone.
    gpu_testing::reset_verbose_depth();
    gpu_testing::verbose_capture capture;
    // Switched on after the capture exists, so that the first call's line is caught too.
    qorv_core_test_set_verbose_mode(mode);
    // Identity factors with identity pivots: every call has a well-defined answer.
    T* a = sycl::malloc_shared<T>(2 * n * n, q);
    T* v = sycl::malloc_shared<T>(2 * n * n, q);
    long* ipiv = sycl::malloc_shared<long>(2 * n, q);
    T* scratch = sycl::malloc_shared<T>(pad, q);
    // Writes two identity matrices back to back: with n = 3 the ones fall on indices 0, 4, 8 and
    // 9, 13, 17.
    for (long i = 0; i < 2 * n * n; ++i) a[i] = (i % (n * n)) % (n + 1) == 0 ? T(1) : T(0);
    // LAPACK pivots count from 1, so 1, 2, 3 for each matrix means no row is swapped.
    for (long i = 0; i < 2 * n; ++i) ipiv[i] = i % n + 1;
    // The identity is its own inverse, so this in-place call leaves valid factors in a for the
    // calls that follow. The USM calls are waited for one by one because they share a and scratch.
    lapack::getri(q, n, a, n, ipiv, scratch, pad).wait();
    lapack::trtrs(q, uplo::lower, transpose::nontrans, diag::unit, n, 1L, a, n, v, n, scratch, pad).wait();
    lapack::getri_batch(q, n, a, n, n * n, ipiv, n, 2L, scratch, pad).wait();
    lapack::getri_batch(q, n, static_cast<const T*>(a), n, n * n, ipiv, n, v, n, n * n, 2L, scratch, pad).wait();
    long* gn = sycl::malloc_shared<long>(1, q);
    long* gs = sycl::malloc_shared<long>(1, q);
    T** pa = sycl::malloc_shared<T*>(1, q);
    const long** pp = sycl::malloc_shared<const long*>(1, q);
    // The same array serves as the orders and the leading dimensions, which is why its address
    // appears twice in the expected grouped line.
    gn[0] = n;
    gs[0] = 1;
    pa[0] = a;
    pp[0] = ipiv;
    lapack::getri_batch(q, gn, pa, gn, pp, 1L, gs, scratch, pad).wait();
    {
      std::vector<T> ha(a, a + n * n), hb(n), hs(pad);
      std::vector<long> hp(ipiv, ipiv + n);
      // These buffers go out of scope before the mode is switched off, so their destructors have
      // waited for both calls by then.
      sycl::buffer<T> ab(ha.data(), sycl::range<1>(ha.size())), bb(hb.data(), sycl::range<1>(n)),
          sb(hs.data(), sycl::range<1>(pad));
      sycl::buffer<long> pb(hp.data(), sycl::range<1>(n));
      lapack::getri(q, n, ab, n, pb, sb, pad);
      lapack::trtrs(q, uplo::upper, transpose::conjtrans, diag::nonunit, n, 1L, ab, n, bb, n, sb, pad);
    }
    qorv_core_test_set_verbose_mode(0);
    EXPECT_EQ(gpu_testing::verbose_depth(), 0);
    // Array arguments are printed as addresses; using the library's own formatter keeps the
    // expected text equal to its pointer format.
    const auto addr = [](const void* x) { return tavrin::qorv::lapack::internal::verbose_string(x); };
    // Listed in call order, since line i is compared with entry i. The out-of-place overload is
    // called as getri_batch but prints getri_oop_batch.
    const std::vector<std::string> want = {
        p + "getri(n=3,lda=3)",
        p + "trtrs(uplo=lower,trans=nontrans,diag=unit,n=3,nrhs=1,lda=3,ldb=3)",
        p + "getri_batch(n=3,lda=3,stride_a=9,stride_ipiv=3,batch_size=2)",
        p + "getri_oop_batch(n=3,lda=3,stride_a=9,stride_ipiv=3,ldainv=3,stride_ainv=9,batch_size=2)",
        p + "getri_batch(n=" + addr(gn) + ",lda=" + addr(gn) + ",group_count=1,group_size=" + addr(gs) + ")",
        p + "getri(n=3,lda=3)",
        p + "trtrs(uplo=upper,trans=conjtrans,diag=nonunit,n=3,nrhs=1,lda=3,ldb=3)",
    };
    const std::vector<std::string> lines = capture.lines();
    // An exact count catches an inner routine that prints a line of its own, and it stops the test
    // before the loop could index past the captured lines.
    ASSERT_EQ(lines.size(), want.size());
    // A substring search, so a line may carry more text around the call in either mode.
    for (std::size_t i = 0; i < want.size(); ++i) EXPECT_NE(lines[i].find(want[i]), std::string::npos) << lines[i];
    for (void* x : {static_cast<void*>(a), static_cast<void*>(v), static_cast<void*>(ipiv), static_cast<void*>(scratch),
                    static_cast<void*>(gn), static_cast<void*>(gs), static_cast<void*>(pa), static_cast<void*>(pp)})
      sycl::free(x, q);
  }
}

}  // namespace
}  // namespace lu_test
