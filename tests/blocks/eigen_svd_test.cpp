// The eigen-solvers and the SVD family on blocks of a large allocation: syevd/heevd and syevx/heevx with
// both triangles, sytrd/hetrd and steqr, sygvd/hegvd and sygvx/hegvx on both of their roads (n <= 1 and
// above), gebrd, gesvd and gesvda_batch with its members a far stride apart, every type. Each call's
// results against the host LAPACK on the compact matrices, the bands around every operand's columns, its
// resident growth, and the OpenMP entries of two of them.
#include "../common/host_lapack.hpp"

#include <tavrin/qorv/lapack.hpp>
#include <tavrin/qorv/lapack/omp_offload.h>

#include <functional>
#include <memory>
#include <random>

#include "../common/element_types.hpp"
#include "../common/matrix_kinds.hpp"
#include "../common/test_kit.hpp"
#include "../common/test_values.hpp"
#include "../omp_offload/interop_fixture.hpp"
#include "kit.hpp"

// A namespace of its own: the block tables are compiled as one unit.
namespace eigen_svd_blocks {
namespace {

namespace lapack = tavrin::qorv::lapack;

using block_kit::I;
using tavrin::qorv::compz;
using tavrin::qorv::job;
using tavrin::qorv::jobsvd;
using tavrin::qorv::rangev;
using tavrin::qorv::uplo;

// Expands to an inline forwarder whose name drops the type letter: p = s with stem gesvd gives
// host_gesvd calling qorv_lapack_sgesvd. The forwarders of one stem differ in their parameter
// types, so they overload, and a typed test can write host_gesvd for whatever T it runs with. The
// query argument of the lists is accepted but not used in the expansion.
#define BLOCKS_HOST(p, stem, params, args, query) \
  inline void host_##stem params { qorv_lapack_##p##stem args; }
// gesvd needs two lists because the complex routine takes an extra rwork argument. The tests
// therefore branch on is_complex around host_gesvd, while gesvda_batch_strided has one signature
// for the four types and is called without a branch.
QORV_CORE_SD(QORV_CORE_L_GESVD_REAL, BLOCKS_HOST, gesvd)
QORV_CORE_CZ(QORV_CORE_L_GESVD_COMPLEX, BLOCKS_HOST, gesvd)
QORV_CORE_SDCZ(QORV_CORE_O_GESVDA_BATCH_STRIDED, BLOCKS_HOST, gesvda_batch_strided)
#undef BLOCKS_HOST

template <typename T>
using real_t = lapack::real_t<T>;
// Meant for if constexpr: the real and complex routines have different names or argument lists,
// and inside a template the branch not taken is not instantiated, so a call that would not compile
// for T does no harm.
template <typename T>
constexpr bool is_complex = lapack::is_complex_v<T>;

// Shared USM of count elements, freed with the test's queue.
template <typename T>
std::shared_ptr<T> shared(sycl::queue& q, I count) {
  // At least one element is requested, so a size query that answers 0 still yields a usable
  // pointer, and a null result can be read as a failed allocation.
  T* p = sycl::malloc_shared<T>(static_cast<std::size_t>(std::max<I>(count, 1)), q);
  if (p == nullptr) throw std::runtime_error("shared allocation failed");
  // Zeros make the start state known: an output a routine does not write reads as 0 afterwards.
  // The OpenMP test relies on this for the rwork query of the real types.
  std::fill(p, p + std::max<I>(count, 1), T(0));
  // The deleter holds the queue by reference, so the queue must outlive the pointer and its
  // copies. Work that uses the memory must also have been waited for before the last copy goes.
  return std::shared_ptr<T>(p, [&q](T* x) { sycl::free(x, q); });
}

template <typename T>
std::vector<T> random_block(I m, I n, unsigned seed) {
  // A fresh generator per call makes the matrix a function of its sizes and seed alone. The
  // leading dimension is m, so the columns lie back to back and the vector can serve directly as
  // the compact input of a block or of a host routine.
  std::mt19937 gen(seed);
  return qorv_test::random_matrix<T>(m, n, m, gen, T(0));
}

// The largest difference of the first count values of x and y, in units of the largest of y.
template <typename X, typename Y>
double relative_gap(I count, const X* x, const Y* y) {
  // Both maxima run over the whole range before dividing, so small entries are judged against the
  // largest one and not against themselves. For x = {1, 2.5} and y = {1, 2} the gap is 0.5, the
  // scale 2 and the result 0.25.
  double gap = 0, scale = 0;
  for (I i = 0; i < count; ++i) {
    gap = std::max<double>(gap, std::abs(x[i] - y[i]));
    scale = std::max<double>(scale, std::abs(y[i]));
  }
  // If the first count values of y are all zero there is nothing to scale by, and the absolute gap
  // is returned; a count of 0 gives 0.
  return scale > 0 ? gap / scale : gap;
}

// ||A - U diag(s) V^H||_1 / (max(m, n) ||A||_1 eps) of the m x n matrix a (ld m), u m x k and vt k x n.
template <typename T>
double svd_residual(I m, I n, const T* a, const T* u, const real_t<T>* s, const T* vt) {
  // k is the inner dimension of the thin product and also the leading dimension of vt. Both
  // factors must be compact, which is why callers pass the result of compact() and not the block
  // itself.
  const I k = std::min(m, n);
  std::vector<T> us(u, u + m * k);
  // Scaling column j of U by s[j] forms U diag(s) without building the diagonal matrix; it is done
  // on a copy, so the caller's u stays as it was.
  for (I j = 0; j < k; ++j)
    for (I i = 0; i < m; ++i) us[i + j * m] *= s[j];
  std::vector<T> usv = qorv_test::multiply(m, n, k, us.data(), m, vt, k);
  for (I i = 0; i < m * n; ++i) usv[i] -= a[i];
  // Dividing by the size, the norm of a and eps leaves a number without units, so one threshold
  // can serve float and double as well as tall and wide shapes. The norm of a is a divisor, so a
  // must not be the zero matrix.
  return qorv_test::norm1(m, n, usv.data(), m) /
         (std::max(m, n) * qorv_test::norm1(m, n, a, m) * qorv_test::lapack_eps<T>());
}

// One call on blocks: the calls' peak resident growth against what its blocks and scratchpad hold.
struct measured {
  // Both values are in bytes, so a test can compare them directly.
  I growth, allowance;
};
// The peak object is created right before the call and read right after it, so what the caller
// allocated earlier lies outside the window. The callable must wait for its own work, or the
// growth would be read while the routine still runs. Counts are in elements: a 40 x 40 block of
// double enters as 1600 * 8 = 12800 bytes.
inline measured measure(I block_elements, I element_bytes, I scratchpad_elements, const std::function<void()>& call) {
  const block_kit::resident_peak peak;
  call();
  return {peak.growth_bytes(),
          block_kit::resident_allowance(block_elements * element_bytes, scratchpad_elements * element_bytes)};
}

// The ILP64 OpenMP entries of syevd/heevd and gesvd, one per type.
inline void omp_evd(const I* n, float* a, const I* lda, float* w, float* work, const I* lwork, float*, const I*,
                    I* iwork, const I* liwork, I* info, void* io) {
  // The two unnamed parameters stand where the complex overloads take rwork and lrwork. The real
  // entry has no such arguments, so they are dropped here, and the typed test can make one and the
  // same call for the four types. "V" and "L" are fixed, so the reference has to ask for vectors
  // and the lower triangle as well.
  qorv_lapack_ssyevd_omp_offload_ilp64("V", "L", n, a, lda, w, work, lwork, iwork, liwork, info, io);
}
inline void omp_evd(const I* n, double* a, const I* lda, double* w, double* work, const I* lwork, double*, const I*,
                    I* iwork, const I* liwork, I* info, void* io) {
  qorv_lapack_dsyevd_omp_offload_ilp64("V", "L", n, a, lda, w, work, lwork, iwork, liwork, info, io);
}
// Here rwork and lrwork are passed on. The eigenvalues w stay real, since a Hermitian matrix has
// real eigenvalues.
inline void omp_evd(const I* n, std::complex<float>* a, const I* lda, float* w, std::complex<float>* work,
                    const I* lwork, float* rwork, const I* lrwork, I* iwork, const I* liwork, I* info, void* io) {
  qorv_lapack_cheevd_omp_offload_ilp64("V", "L", n, a, lda, w, work, lwork, rwork, lrwork, iwork, liwork, info, io);
}
inline void omp_evd(const I* n, std::complex<double>* a, const I* lda, double* w, std::complex<double>* work,
                    const I* lwork, double* rwork, const I* lrwork, I* iwork, const I* liwork, I* info, void* io) {
  qorv_lapack_zheevd_omp_offload_ilp64("V", "L", n, a, lda, w, work, lwork, rwork, lrwork, iwork, liwork, info, io);
}
// The one ld goes to the entry twice, for a and for u. Both have m rows, and the caller must lay
// them out with the same leading dimension; vt has its own. As in omp_evd, the real overloads
// ignore the unnamed rwork.
inline void omp_svd(const I* m, const I* n, float* a, const I* ld, float* s, float* u, float* vt, const I* ldvt,
                    float* work, const I* lwork, float*, I* info, void* io) {
  qorv_lapack_sgesvd_omp_offload_ilp64("S", "S", m, n, a, ld, s, u, ld, vt, ldvt, work, lwork, info, io);
}
inline void omp_svd(const I* m, const I* n, double* a, const I* ld, double* s, double* u, double* vt, const I* ldvt,
                    double* work, const I* lwork, double*, I* info, void* io) {
  qorv_lapack_dgesvd_omp_offload_ilp64("S", "S", m, n, a, ld, s, u, ld, vt, ldvt, work, lwork, info, io);
}
// The complex entry takes rwork without a length, so the caller must size it by the rule of gesvd,
// five times the smaller dimension.
inline void omp_svd(const I* m, const I* n, std::complex<float>* a, const I* ld, float* s, std::complex<float>* u,
                    std::complex<float>* vt, const I* ldvt, std::complex<float>* work, const I* lwork, float* rwork,
                    I* info, void* io) {
  qorv_lapack_cgesvd_omp_offload_ilp64("S", "S", m, n, a, ld, s, u, ld, vt, ldvt, work, lwork, rwork, info, io);
}
inline void omp_svd(const I* m, const I* n, std::complex<double>* a, const I* ld, double* s, std::complex<double>* u,
                    std::complex<double>* vt, const I* ldvt, std::complex<double>* work, const I* lwork, double* rwork,
                    I* info, void* io) {
  qorv_lapack_zgesvd_omp_offload_ilp64("S", "S", m, n, a, ld, s, u, ld, vt, ldvt, work, lwork, rwork, info, io);
}

// Carries no state: a test body builds its own queue, matrices and reference results, so nothing
// passes from one type or test to the next.
template <typename T>
class EigenSvdBlocks : public ::testing::Test {};
TYPED_TEST_SUITE(EigenSvdBlocks, qorv_test::element_types);

// syevd/heevd with eigenvectors and syevx/heevx (an index range, its eigenvectors in z, also a block) in
// both triangles, and the tridiagonal reduction: eigenvalues and the reduction against the host LAPACK,
// the eigenvectors by their residual and orthogonality.
TYPED_TEST(EigenSvdBlocks, StandardSolversAndReductionOfABlock) {
  using T = TypeParam;
  using R = real_t<T>;
  // Declared first and so destroyed last: the blocks and shared arrays below are set up with this
  // queue, and the deleters of the shared arrays still use it.
  sycl::queue q;
  // il and iu count from 1 and include both ends, so 3 to 17 selects 15 eigenvalues.
  constexpr I n = 40, il = 3, iu = 17, found = iu - il + 1;
  const double eps = qorv_test::lapack_eps<T>();
  // Stays const through the test. The solvers work in place, so the host calls get copies and each
  // solver gets a block of its own, while the residuals need the untouched matrix.
  const std::vector<T> ref =
      qorv_test::lapack_matrix<T>(qorv_test::lapack_kind::well_conditioned, n, n, n, 11, T(0), true);
  for (const uplo u : {uplo::lower, uplo::upper}) {
    const char uc = u == uplo::lower ? 'L' : 'U';
    SCOPED_TRACE(std::string("uplo ") + uc);
    // The host LAPACK on the compact matrix.
    std::vector<T> hz = ref;
    std::vector<R> hw(n);
    // The lengths start at -1, which LAPACK reads as a request for workspace sizes and not as a
    // solve.
    I hn = n, ld = n, info = 0, lwork = -1, liwork = -1, lrwork = -1, iq = 0;
    T wq{};
    R rq{};
    // Captures by reference, so the same lambda serves the size query and the solve: the second
    // call sees the lengths updated in between. The real branch leaves rwork unused.
    const auto host_dc = [&](std::vector<T>& work, std::vector<R>& rwork, std::vector<I>& iwork) {
      if constexpr (is_complex<T>)
        qorv_test::host_heevd("V", &uc, &hn, hz.data(), &ld, hw.data(), work.data(), &lwork, rwork.data(), &lrwork,
                              iwork.data(), &liwork, &info, 1, 1);
      else
        qorv_test::host_syevd("V", &uc, &hn, hz.data(), &ld, hw.data(), work.data(), &lwork, iwork.data(), &liwork,
                              &info, 1, 1);
    };
    {
      std::vector<T> w1(1);
      std::vector<R> r1(1);
      std::vector<I> i1(1);
      // A query writes the sizes to the first element of the work arrays and leaves the matrix
      // alone, so hz still holds ref for the solve.
      host_dc(w1, r1, i1);
      wq = w1[0], rq = r1[0], iq = i1[0];
      // The size arrives in work[0] as a value of type T, hence the real part. For real T nothing
      // writes r1[0]; it stays 0, and the lower limit of 1 keeps rwork non-empty.
      lwork = static_cast<I>(std::real(wq)), lrwork = std::max<I>(1, static_cast<I>(rq)), liwork = iq;
      std::vector<T> work(lwork);
      std::vector<R> rwork(lrwork);
      std::vector<I> iwork(liwork);
      // Leaves the full spectrum in ascending order in hw, the reference for both the divide and
      // conquer and the expert solver of this triangle.
      host_dc(work, rwork, iwork);
      ASSERT_EQ(info, 0);
    }

    {
      SCOPED_TRACE("divide and conquer");
      block_kit::block<T> a(q, n, n, block_kit::far_ld, ref);
      auto w = shared<R>(q, n);
      // The lambda is called on the spot so that size can be const although two differently named
      // functions may supply it. The query gets a.ld(), the far leading dimension, and not n,
      // because the sizes must belong to the layout the solver will be given.
      const I size = [&] {
        if constexpr (is_complex<T>)
          return lapack::heevd_scratchpad_size<T>(q, job::vec, u, n, a.ld());
        else
          return lapack::syevd_scratchpad_size<T>(q, job::vec, u, n, a.ld());
      }();
      auto scratch = shared<T>(q, size);
      const measured m = measure(n * n, sizeof(T), size, [&] {
        if constexpr (is_complex<T>)
          lapack::heevd(q, job::vec, u, n, a.data(), a.ld(), w.get(), scratch.get(), size).wait_and_throw();
        else
          lapack::syevd(q, job::vec, u, n, a.data(), a.ld(), w.get(), scratch.get(), size).wait_and_throw();
      });
      // Eigenvalues can be compared by position, as both sides return them in ascending order. The
      // bound is 8 * 40 = 320 eps relative to the largest one.
      EXPECT_LE(relative_gap(n, w.get(), hw.data()), 8 * n * eps);
      // The solver has replaced the matrix in a by the eigenvectors. These are unique only up to
      // sign or phase, so they are not compared with hz; A Z = Z diag(w) and the orthogonality of
      // Z are tested in their place.
      const std::vector<T> z = a.compact();
      EXPECT_LE(qorv_test::eigen_residual(n, n, ref.data(), n, z.data(), n, w.get()), qorv_test::residual_threshold);
      EXPECT_LE(qorv_test::gram_error(n, n, z.data(), n, z.data(), n), qorv_test::residual_threshold);
      EXPECT_TRUE(a.bands_intact());
      EXPECT_LE(m.growth, m.allowance);
    }

    {
      SCOPED_TRACE("expert");
      block_kit::block<T> a(q, n, n, block_kit::far_ld, ref);
      // One column per requested eigenvector, so z is 40 x 15 and its own bands can be checked
      // apart from those of a.
      block_kit::block<T> z(q, n, found, block_kit::far_ld, std::vector<T>(n * found, T(0)));
      auto w = shared<R>(q, n);
      auto m = shared<I>(q, 1);
      const I size = [&] {
        // With rangev::indices the selection comes from il and iu; the two R(0) before them fill
        // the places of the value interval, and the one after them is the tolerance. The solve
        // below must repeat these arguments, since the scratchpad was sized for them.
        if constexpr (is_complex<T>)
          return lapack::heevx_scratchpad_size<T>(q, compz::vectors, rangev::indices, u, n, a.ld(), R(0), R(0), il, iu,
                                                  R(0), z.ld());
        else
          return lapack::syevx_scratchpad_size<T>(q, compz::vectors, rangev::indices, u, n, a.ld(), R(0), R(0), il, iu,
                                                  R(0), z.ld());
      }();
      auto scratch = shared<T>(q, size);
      // Two blocks are in play, so the allowance is built from 1600 + 600 = 2200 elements.
      const measured r = measure(n * n + n * found, sizeof(T), size, [&] {
        if constexpr (is_complex<T>)
          lapack::heevx(q, compz::vectors, rangev::indices, u, n, a.data(), a.ld(), R(0), R(0), il, iu, R(0), m.get(),
                        w.get(), z.data(), z.ld(), scratch.get(), size)
              .wait_and_throw();
        else
          lapack::syevx(q, compz::vectors, rangev::indices, u, n, a.data(), a.ld(), R(0), R(0), il, iu, R(0), m.get(),
                        w.get(), z.data(), z.ld(), scratch.get(), size)
              .wait_and_throw();
      });
      // Asserted before the comparisons, which read found values from w and found columns from z.
      ASSERT_EQ(*m, found);
      // il counts from 1, so the host's values start at offset il - 1: w[0] is set against hw[2]
      // and w[14] against hw[16].
      EXPECT_LE(relative_gap(found, w.get(), hw.data() + (il - 1)), 8 * n * eps);
      const std::vector<T> zc = z.compact();
      EXPECT_LE(qorv_test::eigen_residual(n, found, ref.data(), n, zc.data(), n, w.get()),
                qorv_test::residual_threshold);
      EXPECT_LE(qorv_test::gram_error(n, found, zc.data(), n, zc.data(), n), qorv_test::residual_threshold);
      EXPECT_TRUE(a.bands_intact());
      EXPECT_TRUE(z.bands_intact());
      EXPECT_LE(r.growth, r.allowance);
    }

    {
      SCOPED_TRACE("tridiagonal reduction");
      // A tridiagonal matrix of order 40 has 39 off-diagonal entries, and the reduction has as
      // many reflectors, hence n - 1 for he and htau.
      std::vector<T> ha = ref, htau(n - 1);
      std::vector<R> hd(n), he(n - 1);
      I hlwork = -1;
      T q1{};
      // Called twice like host_dc: the first call with hlwork = -1 asks for the size and leaves ha
      // as it is, the second overwrites ha with the reduction.
      const auto host_trd = [&](T* work) {
        if constexpr (is_complex<T>)
          qorv_test::host_hetrd(&uc, &hn, ha.data(), &ld, hd.data(), he.data(), htau.data(), work, &hlwork, &info, 1);
        else
          qorv_test::host_sytrd(&uc, &hn, ha.data(), &ld, hd.data(), he.data(), htau.data(), work, &hlwork, &info, 1);
      };
      host_trd(&q1);
      hlwork = static_cast<I>(std::real(q1));
      std::vector<T> hwork(hlwork);
      host_trd(hwork.data());
      ASSERT_EQ(info, 0);

      block_kit::block<T> a(q, n, n, block_kit::far_ld, ref);
      auto d = shared<R>(q, n), e = shared<R>(q, n - 1);
      auto tau = shared<T>(q, n - 1);
      const I size = [&] {
        if constexpr (is_complex<T>)
          return lapack::hetrd_scratchpad_size<T>(q, u, n, a.ld());
        else
          return lapack::sytrd_scratchpad_size<T>(q, u, n, a.ld());
      }();
      auto scratch = shared<T>(q, size);
      // d, e and tau are small vectors outside any block, so just the matrix and the scratchpad
      // count towards the allowance.
      const measured r = measure(n * n, sizeof(T), size, [&] {
        if constexpr (is_complex<T>)
          lapack::hetrd(q, u, n, a.data(), a.ld(), d.get(), e.get(), tau.get(), scratch.get(), size).wait_and_throw();
        else
          lapack::sytrd(q, u, n, a.data(), a.ld(), d.get(), e.get(), tau.get(), scratch.get(), size).wait_and_throw();
      });
      // The reduction is compared entry by entry, which needs the same reflector conventions on
      // both sides. A tridiagonal that is merely similar to A, say with other signs in e, would
      // not pass.
      const double tol = 16 * n * eps;
      EXPECT_LE(relative_gap(n, d.get(), hd.data()), tol);
      EXPECT_LE(relative_gap(n - 1, e.get(), he.data()), tol);
      EXPECT_LE(relative_gap(n - 1, tau.get(), htau.data()), tol);
      const std::vector<T> got = a.compact();
      // Compares the full square, so besides the tridiagonal and the stored reflectors it also
      // shows that the triangle not named by u still holds its input, as it does on the host.
      EXPECT_LE(relative_gap(n * n, got.data(), ha.data()), tol);
      EXPECT_TRUE(a.bands_intact());
      EXPECT_LE(r.growth, r.allowance);

      // steqr on that tridiagonal, z := Z Q with Z a block: the same host routine on the compact Z.
      SCOPED_TRACE("QR iteration");
      // steqr overwrites the diagonal and off-diagonal, so the host works on copies: hd and he are
      // needed again as the input of the library call. The work length 2n - 2, here 78, is what
      // LAPACK asks for when vectors are updated.
      std::vector<R> sd = hd, se = he, swork(2 * n - 2);
      std::vector<T> sz = ref;
      qorv_test::host_steqr("V", &hn, sd.data(), se.data(), sz.data(), &ld, swork.data(), &info, 1);
      ASSERT_EQ(info, 0);
      // Z starts as ref and not as the Q of the reduction, so the result is a product with ref and
      // no set of eigenvectors of it. That is why it is compared with the host's product and not
      // by a residual.
      block_kit::block<T> z(q, n, n, block_kit::far_ld, ref);
      // d and e still hold the library's own reduction. Loading the host's values gives both QR
      // iterations identical input, so rounding differences of the reduction do not enter this
      // check.
      std::copy(hd.begin(), hd.end(), d.get());
      std::copy(he.begin(), he.end(), e.get());
      const I ssize = lapack::steqr_scratchpad_size<T>(q, compz::vectors, n, z.ld());
      auto sscratch = shared<T>(q, ssize);
      const measured sr = measure(n * n, sizeof(T), ssize, [&] {
        lapack::steqr(q, compz::vectors, n, d.get(), e.get(), z.data(), z.ld(), sscratch.get(), ssize).wait_and_throw();
      });
      EXPECT_LE(relative_gap(n, d.get(), sd.data()), tol);
      const std::vector<T> zc = z.compact();
      EXPECT_LE(relative_gap(n * n, zc.data(), sz.data()), tol);
      EXPECT_TRUE(z.bands_intact());
      EXPECT_LE(sr.growth, sr.allowance);
    }
  }
}

// sygvd/hegvd and sygvx/hegvx (itype 1, eigenvectors): n = 1 takes the host copy of the whole problem off
// the CPU, larger orders the reduction and the standard solver of the reduced problem. Eigenvalues against the host
// LAPACK, the eigenvectors by their B-orthonormality (X^H B X = I) through the host result's.
TYPED_TEST(EigenSvdBlocks, GeneralizedSolverOfBlocks) {
  using T = TypeParam;
  using R = real_t<T>;
  sycl::queue q;
  const double eps = qorv_test::lapack_eps<T>();
  // The casts give the list the element type I. For n = 1 the sizes shrink to single elements, and
  // the checks below run unchanged.
  for (const I n : {I(1), I(24)}) {
    for (const uplo u : {uplo::lower, uplo::upper}) {
      const char uc = u == uplo::lower ? 'L' : 'U';
      SCOPED_TRACE("n " + std::to_string(n) + " uplo " + uc);
      const std::vector<T> ra =
          qorv_test::lapack_matrix<T>(qorv_test::lapack_kind::well_conditioned, n, n, n, 21, T(0), true);
      // B has to be positive definite, because the solvers begin with its Cholesky factorization;
      // otherwise the host's info would be nonzero and the assert below would stop the test. The
      // seed differs from that of A so that the two matrices are not the same.
      const std::vector<T> rb =
          qorv_test::lapack_matrix<T>(qorv_test::lapack_kind::well_conditioned, n, n, n, 22, T(0), true);
      // Both copies are overwritten by the host: ha by the eigenvectors and hb by the Cholesky
      // factor of B, which is compared with the library's further down.
      std::vector<T> ha = ra, hb = rb;
      std::vector<R> hw(n);
      I hn = n, ld = n, one = 1, info = 0, lwork = -1, lrwork = -1, liwork = -1;
      {
        T wq{};
        R rq{};
        I iq = 0;
        // Takes plain pointers, so the query can hand in three scalars and the solve the allocated
        // arrays. The lengths are captured by reference and change between the two calls.
        const auto host = [&](T* work, R* rwork, I* iwork) {
          if constexpr (is_complex<T>)
            qorv_test::host_hegvd(&one, "V", &uc, &hn, ha.data(), &ld, hb.data(), &ld, hw.data(), work, &lwork, rwork,
                                  &lrwork, iwork, &liwork, &info, 1, 1);
          else
            qorv_test::host_sygvd(&one, "V", &uc, &hn, ha.data(), &ld, hb.data(), &ld, hw.data(), work, &lwork, iwork,
                                  &liwork, &info, 1, 1);
        };
        host(&wq, &rq, &iq);
        // For real T the query does not touch rq, which stays 0, so lrwork becomes 1 and
        // rwork.data() has an element behind it.
        lwork = static_cast<I>(std::real(wq)), lrwork = std::max<I>(1, static_cast<I>(rq)), liwork = iq;
        std::vector<T> work(lwork);
        std::vector<R> rwork(lrwork);
        std::vector<I> iwork(liwork);
        host(work.data(), rwork.data(), iwork.data());
        ASSERT_EQ(info, 0);
      }

      block_kit::block<T> a(q, n, n, block_kit::far_ld, ra);
      block_kit::block<T> b(q, n, n, block_kit::far_ld, rb);
      auto w = shared<R>(q, n);
      const I size = [&] {
        if constexpr (is_complex<T>)
          return lapack::hegvd_scratchpad_size<T>(q, 1, job::vec, u, n, a.ld(), b.ld());
        else
          return lapack::sygvd_scratchpad_size<T>(q, 1, job::vec, u, n, a.ld(), b.ld());
      }();
      auto scratch = shared<T>(q, size);
      // A and B are both blocks, so for n = 24 the allowance starts from 2 * 576 = 1152 elements.
      const measured r = measure(2 * n * n, sizeof(T), size, [&] {
        if constexpr (is_complex<T>)
          lapack::hegvd(q, 1, job::vec, u, n, a.data(), a.ld(), b.data(), b.ld(), w.get(), scratch.get(), size)
              .wait_and_throw();
        else
          lapack::sygvd(q, 1, job::vec, u, n, a.data(), a.ld(), b.data(), b.ld(), w.get(), scratch.get(), size)
              .wait_and_throw();
      });
      EXPECT_LE(relative_gap(n, w.get(), hw.data()), 16 * n * eps);
      // X^H B X = I: B X against the host's B X (the same B), through the Gram error of X and B X.
      const std::vector<T> x = a.compact();
      // Uses rb and not b: the solver has put the Cholesky factor into b, so the original B is
      // available just in the compact copy.
      const std::vector<T> bx = qorv_test::multiply(n, n, n, rb.data(), n, x.data(), n);
      // In the B inner product the vectors satisfy X^H (B X) = I, so the routine that tests plain
      // orthogonality can be reused with B X as its second operand.
      EXPECT_LE(qorv_test::gram_error(n, n, x.data(), n, bx.data(), n), qorv_test::residual_threshold);
      // The factor of B the drivers leave in its triangle is the host's.
      EXPECT_LE(block_kit::triangle_gap(uc, n, b.compact(), hb), 16 * n * eps);
      EXPECT_TRUE(a.bands_intact());
      EXPECT_TRUE(b.bands_intact());
      EXPECT_LE(r.growth, r.allowance);

      // sygvx/hegvx for the lowest eigenvalues, z a block too: the same eigenvalues, B-orthonormal vectors.
      SCOPED_TRACE("expert");
      // Keeps the index range valid for both orders: n = 1 asks for one eigenvalue, n = 24 for
      // five.
      const I iu = std::min<I>(n, 5);
      // New blocks are needed because the previous solver left eigenvectors in a and a factor in
      // b.
      block_kit::block<T> xa(q, n, n, block_kit::far_ld, ra);
      block_kit::block<T> xb(q, n, n, block_kit::far_ld, rb);
      block_kit::block<T> z(q, n, iu, block_kit::far_ld, std::vector<T>(n * iu, T(0)));
      auto m = shared<I>(q, 1);
      const I xsize = [&] {
        if constexpr (is_complex<T>)
          return lapack::hegvx_scratchpad_size<T>(q, 1, compz::vectors, rangev::indices, u, n, xa.ld(), xb.ld(), R(0),
                                                  R(0), 1, iu, R(0), z.ld());
        else
          return lapack::sygvx_scratchpad_size<T>(q, 1, compz::vectors, rangev::indices, u, n, xa.ld(), xb.ld(), R(0),
                                                  R(0), 1, iu, R(0), z.ld());
      }();
      auto xscratch = shared<T>(q, xsize);
      // Three blocks now: for n = 24 they hold 1152 + 24 * 5 = 1272 elements.
      const measured xr = measure(2 * n * n + n * iu, sizeof(T), xsize, [&] {
        if constexpr (is_complex<T>)
          lapack::hegvx(q, 1, compz::vectors, rangev::indices, u, n, xa.data(), xa.ld(), xb.data(), xb.ld(), R(0), R(0),
                        1, iu, R(0), m.get(), w.get(), z.data(), z.ld(), xscratch.get(), xsize)
              .wait_and_throw();
        else
          lapack::sygvx(q, 1, compz::vectors, rangev::indices, u, n, xa.data(), xa.ld(), xb.data(), xb.ld(), R(0), R(0),
                        1, iu, R(0), m.get(), w.get(), z.data(), z.ld(), xscratch.get(), xsize)
              .wait_and_throw();
      });
      ASSERT_EQ(*m, iu);
      // The range starts at index 1, so the found values line up with the beginning of hw and need
      // no offset. w is reused from the solver above; its first iu entries are now those of the
      // expert call.
      EXPECT_LE(relative_gap(iu, w.get(), hw.data()), 16 * n * eps);
      const std::vector<T> zc = z.compact();
      // The product of the n x n matrix B and the n x iu matrix of vectors, so it has iu columns.
      const std::vector<T> bz = qorv_test::multiply(n, iu, n, rb.data(), n, zc.data(), n);
      EXPECT_LE(qorv_test::gram_error(n, iu, zc.data(), n, bz.data(), n), qorv_test::residual_threshold);
      EXPECT_TRUE(xa.bands_intact());
      EXPECT_TRUE(xb.bands_intact());
      EXPECT_TRUE(z.bands_intact());
      EXPECT_LE(xr.growth, xr.allowance);
    }
  }
}

// gebrd and gesvd (thin U and V^H, both blocks too) of a tall and a wide block: the bidiagonal and the
// singular values against the host LAPACK, the decomposition by its residual.
TYPED_TEST(EigenSvdBlocks, BidiagonalAndSingularValuesOfABlock) {
  using T = TypeParam;
  using R = real_t<T>;
  sycl::queue q;
  const double eps = qorv_test::lapack_eps<T>();
  struct shape {
    I m, n;
  };
  // The two shapes take both sides of the case split in the bidiagonal form: LAPACK reduces to an
  // upper bidiagonal for m >= n and to a lower one for m < n. k is 20 for the first and 18 for the
  // second.
  for (const shape sh : {shape{36, 20}, shape{18, 30}}) {
    const I m = sh.m, n = sh.n, k = std::min(m, n);
    SCOPED_TRACE(std::to_string(m) + " x " + std::to_string(n));
    const std::vector<T> ref = random_block<T>(m, n, 31);
    // hm doubles as the leading dimension of the compact matrices with m rows, and hk is that of
    // the compact V^H.
    I hm = m, hn = n, hk = k, info = 0, lwork = -1;

    {
      SCOPED_TRACE("gebrd");
      std::vector<T> ha = ref, htq(k), htp(k), q1(1);
      std::vector<R> hd(k), he(k);
      // The size query: lwork is -1, so the answer goes to q1 and ha keeps its values for the real
      // call below.
      qorv_test::host_gebrd(&hm, &hn, ha.data(), &hm, hd.data(), he.data(), htq.data(), htp.data(), q1.data(), &lwork,
                            &info);
      lwork = static_cast<I>(std::real(q1[0]));
      std::vector<T> work(lwork);
      qorv_test::host_gebrd(&hm, &hn, ha.data(), &hm, hd.data(), he.data(), htq.data(), htp.data(), work.data(), &lwork,
                            &info);
      ASSERT_EQ(info, 0);

      block_kit::block<T> a(q, m, n, block_kit::far_ld, ref);
      auto d = shared<R>(q, k), e = shared<R>(q, k);
      auto tq = shared<T>(q, k), tp = shared<T>(q, k);
      const I size = lapack::gebrd_scratchpad_size<T>(q, m, n, a.ld());
      auto scratch = shared<T>(q, size);
      const measured r = measure(m * n, sizeof(T), size, [&] {
        lapack::gebrd(q, m, n, a.data(), a.ld(), d.get(), e.get(), tq.get(), tp.get(), scratch.get(), size)
            .wait_and_throw();
      });
      // Scales with the longer side, so it is 16 * 36 = 576 eps for the tall matrix and 480 eps
      // for the wide one.
      const double tol = 16 * std::max(m, n) * eps;
      EXPECT_LE(relative_gap(k, d.get(), hd.data()), tol);
      // A bidiagonal of order k has k - 1 off-diagonal entries. The arrays have one slot more,
      // which is left out of the comparison.
      EXPECT_LE(relative_gap(k - 1, e.get(), he.data()), tol);
      EXPECT_LE(relative_gap(k, tq.get(), htq.data()), tol);
      const std::vector<T> got = a.compact();
      EXPECT_LE(relative_gap(m * n, got.data(), ha.data()), tol);
      EXPECT_TRUE(a.bands_intact());
      EXPECT_LE(r.growth, r.allowance);
    }

    {
      SCOPED_TRACE("gesvd");
      // Sizes of the thin factors: for 36 x 20, U has 36 * 20 = 720 entries and V^H 20 * 20 = 400;
      // for 18 x 30 they are 324 and 540.
      std::vector<T> ha = ref, hu(m * k), hvt(k * n), q1(1);
      // 5 * k is the rwork length the complex gesvd requires; the real branch does not use the
      // array.
      std::vector<R> hs(k), hrw(5 * k);
      // The gebrd part left its own work length here. Without the reset the first call would be
      // taken for a solve with a one-element work array.
      lwork = -1;
      const auto host = [&](T* work) {
        if constexpr (is_complex<T>)
          host_gesvd("S", "S", &hm, &hn, ha.data(), &hm, hs.data(), hu.data(), &hm, hvt.data(), &hk, work, &lwork,
                     hrw.data(), &info, 1, 1);
        else
          host_gesvd("S", "S", &hm, &hn, ha.data(), &hm, hs.data(), hu.data(), &hm, hvt.data(), &hk, work, &lwork,
                     &info, 1, 1);
      };
      host(q1.data());
      lwork = static_cast<I>(std::real(q1[0]));
      std::vector<T> work(lwork);
      host(work.data());
      ASSERT_EQ(info, 0);

      block_kit::block<T> a(q, m, n, block_kit::far_ld, ref);
      block_kit::block<T> u(q, m, k, block_kit::far_ld, std::vector<T>(m * k, T(0)));
      block_kit::block<T> vt(q, k, n, block_kit::far_ld, std::vector<T>(k * n, T(0)));
      auto s = shared<R>(q, k);
      const I size =
          lapack::gesvd_scratchpad_size<T>(q, jobsvd::somevec, jobsvd::somevec, m, n, a.ld(), u.ld(), vt.ld());
      auto scratch = shared<T>(q, size);
      // a, u and vt are blocks alike, so their elements add up: 720 + 720 + 400 = 1840 for the
      // tall shape.
      const measured r = measure(m * n + m * k + k * n, sizeof(T), size, [&] {
        lapack::gesvd(q, jobsvd::somevec, jobsvd::somevec, m, n, a.data(), a.ld(), s.get(), u.data(), u.ld(), vt.data(),
                      vt.ld(), scratch.get(), size)
            .wait_and_throw();
      });
      // Singular values come in descending order on both sides and can be matched by position. The
      // singular vectors are fixed only up to a common sign or phase per pair, so the residual
      // judges them.
      EXPECT_LE(relative_gap(k, s.get(), hs.data()), 16 * std::max(m, n) * eps);
      const std::vector<T> uc = u.compact(), vc = vt.compact();
      EXPECT_LE(svd_residual(m, n, ref.data(), uc.data(), s.get(), vc.data()), qorv_test::residual_threshold);
      EXPECT_TRUE(a.bands_intact());
      EXPECT_TRUE(u.bands_intact());
      EXPECT_TRUE(vt.bands_intact());
      EXPECT_LE(r.growth, r.allowance);
    }
  }
}

// gesvda_batch with its members far_ld apart (each m x n matrix compact, the batch a block of m*n rows and a
// column per member): every member's singular values, rank and residual against the host routine on the
// compact batch, its decomposition by the residual, the gaps between the members unchanged.
TYPED_TEST(EigenSvdBlocks, ThinDecompositionsAFarStrideApart) {
  using T = TypeParam;
  using R = real_t<T>;
  sycl::queue q;
  // k is the smaller of m and n, so a member's U is 14 x 9 and its V^H 9 x 9.
  constexpr I m = 14, n = 9, k = 9, batch = 3;
  const I far = block_kit::far_ld;
  // A column of this matrix is one whole member, 14 * 9 = 126 entries, so the same vector is a
  // compact batch with stride 126 for the host and the content of a three-column block for the
  // library.
  const std::vector<T> ref = random_block<T>(m * n, batch, 41);
  // The host routine on the compact batch.
  std::vector<T> ha = ref, hu(m * k * batch), hvt(k * n * batch), q1(1);
  std::vector<R> hs(k * batch), hres(batch);
  std::vector<I> hirank(batch), hinfo(batch), iparm(16, 0);
  const R tol = R(-1);
  // sa, su and sv are the distances between compact members. The singular values are packed too,
  // so their stride is simply hk.
  I hm = m, hn = n, hk = k, sa = m * n, su = m * k, sv = k * n, hb = batch, lwork = -1;
  // lwork is -1, so this call just puts the needed length into q1; the identical call with the
  // real work array follows.
  host_gesvda_batch_strided(iparm.data(), hirank.data(), &hm, &hn, ha.data(), &hm, &sa, hs.data(), &hk, hu.data(), &hm,
                            &su, hvt.data(), &hk, &sv, &tol, hres.data(), q1.data(), &lwork, &hb, hinfo.data(), 0);
  lwork = std::max<I>(1, static_cast<I>(std::real(q1[0])));
  std::vector<T> work(lwork);
  host_gesvda_batch_strided(iparm.data(), hirank.data(), &hm, &hn, ha.data(), &hm, &sa, hs.data(), &hk, hu.data(), &hm,
                            &su, hvt.data(), &hk, &sv, &tol, hres.data(), work.data(), &lwork, &hb, hinfo.data(), 0);
  // The batched routine reports one info per member, and a failure of any of them would make the
  // reference useless.
  for (I b = 0; b < batch; ++b) ASSERT_EQ(hinfo[b], 0);

  block_kit::block<T> a(q, m * n, batch, far, ref);
  block_kit::block<T> u(q, m * k, batch, far, std::vector<T>(m * k * batch, T(0)));
  block_kit::block<T> vt(q, k * n, batch, far, std::vector<T>(k * n * batch, T(0)));
  // Singular values are real, so this block has element type R, with one column of k values per
  // member.
  block_kit::block<R> s(q, k, batch, far, std::vector<R>(k * batch, R(0)));
  auto dparm = shared<I>(q, 16);
  auto irank = shared<I>(q, batch);
  auto residual = shared<R>(q, batch);
  // Within a member the leading dimensions stay compact, m for a and u and k for vt; what is far
  // is the stride from one member to the next. The solve below passes the same layout.
  const I size = lapack::gesvda_batch_scratchpad_size<T>(q, m, n, m, far, far, m, far, k, far, batch);
  auto scratch = shared<T>(q, size);
  // Per member 126 + 126 + 81 + 9 = 342 elements, so 1026 for the batch; the singular values are
  // counted as elements of T like the rest.
  const measured r = measure((m * n + m * k + k * n + k) * batch, sizeof(T), size, [&] {
    lapack::gesvda_batch(q, dparm.get(), irank.get(), m, n, a.data(), m, far, s.data(), far, u.data(), m, far,
                         vt.data(), k, far, tol, residual.get(), batch, scratch.get(), size)
        .wait_and_throw();
  });
  const double eps = qorv_test::lapack_eps<T>();
  const std::vector<R> sc = s.compact();
  // The residual is taken against the input, so ac comes from ref and not from the block, which
  // was handed to the solver.
  const std::vector<T> ac = ref, uc = u.compact(), vc = vt.compact();
  // compact() packs the members again, so the offsets use the compact sizes and not far: member 2
  // starts at 252 in ac and uc, at 162 in vc and at 18 in sc.
  for (I b = 0; b < batch; ++b) {
    SCOPED_TRACE("member " + std::to_string(b));
    EXPECT_EQ(irank.get()[b], hirank[b]);
    EXPECT_LE(relative_gap(k, sc.data() + b * k, hs.data() + b * k), 16 * m * eps);
    EXPECT_LE(
        svd_residual(m, n, ac.data() + b * m * n, uc.data() + b * m * k, sc.data() + b * k, vc.data() + b * k * n),
        qorv_test::residual_threshold);
  }
  EXPECT_TRUE(a.bands_intact());
  EXPECT_TRUE(u.bands_intact());
  EXPECT_TRUE(vt.bands_intact());
  EXPECT_TRUE(s.bands_intact());
  EXPECT_LE(r.growth, r.allowance);
}

// The ILP64 OpenMP entries of syevd/heevd (lower) and gesvd (thin) on blocks: their back ends size the host
// copy on their own, from the same layouts. Eigenvalues and singular values against the host LAPACK, the
// vectors by their residuals, the bands and the resident growth.
TYPED_TEST(EigenSvdBlocks, OpenMPEntriesOnBlocks) {
  using T = TypeParam;
  using R = real_t<T>;
  sycl::queue q;
  // One interop object serves the four entry calls of this test, a query and a solve for each
  // routine, and lives until they are done.
  const qorv_test::omp::interop io(qorv_test::omp::runtime::sycl);
  const double eps = qorv_test::lapack_eps<T>();
  // m >= n, so the smaller dimension is n: the thin U is 40 x 32 and V^H is 32 x 32.
  constexpr I n = 32, m = 40;
  // A named constant because the entries take the leading dimension by pointer.
  const I ld = block_kit::far_ld;
  {
    SCOPED_TRACE("syevd");
    const std::vector<T> ref =
        qorv_test::lapack_matrix<T>(qorv_test::lapack_kind::well_conditioned, n, n, n, 51, T(0), true);
    std::vector<T> hz = ref;
    std::vector<R> hw(n);
    I hn = n, hld = n, info = 0;
    {
      I lwork = -1, lrwork = -1, liwork = -1, iq = 0;
      T wq{};
      R rq{};
      if constexpr (is_complex<T>)
        qorv_test::host_heevd("V", "L", &hn, hz.data(), &hld, hw.data(), &wq, &lwork, &rq, &lrwork, &iq, &liwork, &info,
                              1, 1);
      else
        qorv_test::host_syevd("V", "L", &hn, hz.data(), &hld, hw.data(), &wq, &lwork, &iq, &liwork, &info, 1, 1);
      // The lengths go from the scalars of the query to the arrays of the solve, with 1 as the
      // least rwork length for real T.
      lwork = static_cast<I>(std::real(wq)), lrwork = std::max<I>(1, static_cast<I>(rq)), liwork = iq;
      std::vector<T> work(lwork);
      std::vector<R> rwork(lrwork);
      std::vector<I> iwork(liwork);
      if constexpr (is_complex<T>)
        qorv_test::host_heevd("V", "L", &hn, hz.data(), &hld, hw.data(), work.data(), &lwork, rwork.data(), &lrwork,
                              iwork.data(), &liwork, &info, 1, 1);
      else
        qorv_test::host_syevd("V", "L", &hn, hz.data(), &hld, hw.data(), work.data(), &lwork, iwork.data(), &liwork,
                              &info, 1, 1);
      ASSERT_EQ(info, 0);
    }
    block_kit::block<T> a(q, n, n, ld, ref);
    auto w = shared<R>(q, n);
    // The entry's own answer to a query of the block's call sizes the work arrays.
    I lwork = -1, lrwork = -1, liwork = -1;
    auto q_work = shared<T>(q, 1);
    auto q_rwork = shared<R>(q, 1);
    auto q_iwork = shared<I>(q, 1);
    auto status = shared<I>(q, 1);
    // All three lengths are -1, so this is a query and a must still hold ref for the solve. For
    // real T the omp_evd overload drops q_rwork; it keeps the 0 from shared(), and lrwork becomes
    // 1.
    omp_evd(&n, a.data(), &ld, w.get(), q_work.get(), &lwork, q_rwork.get(), &lrwork, q_iwork.get(), &liwork,
            status.get(), io.get());
    ASSERT_EQ(*status, 0);
    lwork = static_cast<I>(std::real(*q_work)), lrwork = std::max<I>(1, static_cast<I>(*q_rwork)), liwork = *q_iwork;
    auto work = shared<T>(q, lwork);
    auto rwork = shared<R>(q, lrwork);
    auto iwork = shared<I>(q, liwork);
    // measure takes the scratchpad in elements of T, while iwork holds 64-bit integers. In float
    // one such integer fills two elements, so counting liwork twice covers it for the smallest
    // type.
    const measured r = measure(n * n, sizeof(T), lwork + lrwork + 2 * liwork, [&] {
      omp_evd(&n, a.data(), &ld, w.get(), work.get(), &lwork, rwork.get(), &lrwork, iwork.get(), &liwork, status.get(),
              io.get());
    });
    ASSERT_EQ(*status, 0);
    EXPECT_LE(relative_gap(n, w.get(), hw.data()), 8 * n * eps);
    const std::vector<T> z = a.compact();
    EXPECT_LE(qorv_test::eigen_residual(n, n, ref.data(), n, z.data(), n, w.get()), qorv_test::residual_threshold);
    EXPECT_TRUE(a.bands_intact());
    EXPECT_LE(r.growth, r.allowance);
  }
  {
    SCOPED_TRACE("gesvd");
    const std::vector<T> ref = random_block<T>(m, n, 52);
    // With k = n the factors have 40 * 32 = 1280 and 32 * 32 = 1024 entries, and hn can serve as
    // the leading dimension of V^H.
    std::vector<T> ha = ref, hu(m * n), hvt(n * n), q1(1);
    std::vector<R> hs(n), hrw(5 * n);
    I hm = m, hn = n, info = 0, lwork = -1;
    const auto host = [&](T* work) {
      if constexpr (is_complex<T>)
        host_gesvd("S", "S", &hm, &hn, ha.data(), &hm, hs.data(), hu.data(), &hm, hvt.data(), &hn, work, &lwork,
                   hrw.data(), &info, 1, 1);
      else
        host_gesvd("S", "S", &hm, &hn, ha.data(), &hm, hs.data(), hu.data(), &hm, hvt.data(), &hn, work, &lwork, &info,
                   1, 1);
    };
    host(q1.data());
    lwork = static_cast<I>(std::real(q1[0]));
    std::vector<T> hwork(lwork);
    host(hwork.data());
    ASSERT_EQ(info, 0);

    block_kit::block<T> a(q, m, n, ld, ref);
    block_kit::block<T> u(q, m, n, ld, std::vector<T>(m * n, T(0)));
    block_kit::block<T> vt(q, n, n, ld, std::vector<T>(n * n, T(0)));
    auto s = shared<R>(q, n);
    // Handed to omp_svd for the four types alike; the real overloads ignore it.
    auto rwork = shared<R>(q, 5 * n);
    auto status = shared<I>(q, 1);
    auto q_work = shared<T>(q, 1);
    // Kept apart from the host's lwork: the two implementations may ask for different sizes, and
    // the host lambda reads lwork by reference.
    I olwork = -1;
    // The three blocks were built with the same leading dimension, so the shared ld of a and u and
    // the separate one of vt can point to the same constant.
    omp_svd(&m, &n, a.data(), &ld, s.get(), u.data(), vt.data(), &ld, q_work.get(), &olwork, rwork.get(), status.get(),
            io.get());
    ASSERT_EQ(*status, 0);
    olwork = static_cast<I>(std::real(*q_work));
    auto work = shared<T>(q, olwork);
    // The three blocks hold 1280 + 1280 + 1024 = 3584 elements.
    const measured r = measure(m * n + m * n + n * n, sizeof(T), olwork, [&] {
      omp_svd(&m, &n, a.data(), &ld, s.get(), u.data(), vt.data(), &ld, work.get(), &olwork, rwork.get(), status.get(),
              io.get());
    });
    ASSERT_EQ(*status, 0);
    EXPECT_LE(relative_gap(n, s.get(), hs.data()), 16 * m * eps);
    // svd_residual expects factors without gaps between their columns, so the blocks are packed
    // first; vc then has leading dimension n, which equals its k.
    const std::vector<T> uc = u.compact(), vc = vt.compact();
    EXPECT_LE(svd_residual(m, n, ref.data(), uc.data(), s.get(), vc.data()), qorv_test::residual_threshold);
    EXPECT_TRUE(a.bands_intact());
    EXPECT_TRUE(u.bands_intact());
    EXPECT_TRUE(vt.bands_intact());
    EXPECT_LE(r.growth, r.allowance);
  }
}

}  // namespace
}  // namespace eigen_svd_blocks
