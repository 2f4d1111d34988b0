// Padding rows written by the caller while a call runs keep what the caller wrote.
#include <gtest/gtest.h>

#include "../common/element_types.hpp"
#include "../common/footprint_kit.hpp"

namespace reach_padding {
namespace {

using namespace footprint;
using tavrin::qorv::job;
using tavrin::qorv::jobsvd;
using tavrin::qorv::side;
using tavrin::qorv::transpose;
using tavrin::qorv::uplo;

template <typename T>
class ReachPadding : public ::testing::Test {};
TYPED_TEST_SUITE(ReachPadding, qorv_test::element_types);

// The blocks share one pattern: size the scratch, allocate the other arguments, and hand
// padding_overwritten a call that works on the watched matrix and waits for its event. The
// expected result is 0. Results of the routines themselves are not checked here.
TYPED_TEST(ReachPadding, Probe) {
  using T = TypeParam;
  using R = real_t<T>;
  sycl::queue q;
  // The flag reaches padding_overwritten alone, so it concerns the watched matrix; tau, scratch
  // and the other arguments are device memory in both rounds.
  for (const bool shared : {true, false}) {
    SCOPED_TRACE(shared ? "shared" : "device");
    for (const std::pair<I, I>& sh : {std::pair<I, I>{60, 40}, std::pair<I, I>{100, 400}}) {
      // Seven padding rows follow each column: for m = 60 the stride is 67, and rows 60 to 66 are
      // the caller's.
      const I m = sh.first, n = sh.second, ld = m + 7;
      SCOPED_TRACE("geqrf " + std::to_string(m) + " x " + std::to_string(n));
      // The query gets the same ld as the call, since a scratch size is valid only for the
      // dimensions it was asked for.
      const I size = lapack::geqrf_scratchpad_size<T>(q, m, n, ld);
      // n entries are at least the min(m, n) that geqrf writes; for 100 x 400 only 100 are used.
      T* tau = sycl::malloc_device<T>(n, q);
      T* s = sycl::malloc_device<T>(size, q);
      EXPECT_EQ(padding_overwritten<T>(q, shared, m, n, ld, random_values<T>(m * n, 1),
                                       [&](T* a) { lapack::geqrf(q, m, n, a, ld, tau, s, size).wait_and_throw(); }),
                0);
      // Freeing is allowed here because the lambda waited for the call; memory still in use by a
      // running kernel must not be freed.
      sycl::free(tau, q), sycl::free(s, q);
    }
    {
      const I n = 40, ld = n + 7;
      // This trace stays alive to the end of the block, and those for sytrd and sygvd stack on it.
      // A failure in sygvd therefore prints all three names, and the innermost is the routine that
      // failed.
      SCOPED_TRACE("syevd");
      for (const job jz : {job::novec, job::vec}) {
        // Asked inside the loop, as the scratch length may depend on whether vectors are wanted.
        const I size = evd_size<T>(q, jz, uplo::lower, n, ld);
        R* w = sycl::malloc_device<R>(n, q);
        T* s = sycl::malloc_device<T>(size, q);
        EXPECT_EQ(padding_overwritten<T>(q, shared, n, n, ld, hermitian<T>(n, 2),
                                         [&](T* a) {
                                           if constexpr (is_complex<T>)
                                             lapack::heevd(q, jz, uplo::lower, n, a, ld, w, s, size).wait_and_throw();
                                           else
                                             lapack::syevd(q, jz, uplo::lower, n, a, ld, w, s, size).wait_and_throw();
                                         }),
                  0);
        sycl::free(w, q), sycl::free(s, q);
      }
      SCOPED_TRACE("sytrd");
      {
        const I size = trd_size<T>(q, uplo::upper, n, ld);
        R* d = sycl::malloc_device<R>(n, q);
        T* tau = sycl::malloc_device<T>(n, q);
        T* s = sycl::malloc_device<T>(size, q);
        EXPECT_EQ(
            padding_overwritten<T>(q, shared, n, n, ld, hermitian<T>(n, 3),
                                   [&](T* a) {
                                     if constexpr (is_complex<T>)
                                       lapack::hetrd(q, uplo::upper, n, a, ld, d, d, tau, s, size).wait_and_throw();
                                     else
                                       lapack::sytrd(q, uplo::upper, n, a, ld, d, d, tau, s, size).wait_and_throw();
                                   }),
            0);
        sycl::free(d, q), sycl::free(tau, q), sycl::free(s, q);
      }
      SCOPED_TRACE("sygvd");
      {
        // b is packed with leading dimension n, so only a has padding to watch. The size query
        // takes that n as its last argument, matching the call.
        const I size = gvd_size<T>(q, 1, job::vec, uplo::lower, n, ld, n);
        R* w = sycl::malloc_device<R>(n, q);
        T* b = sycl::malloc_device<T>(n * n, q);
        T* s = sycl::malloc_device<T>(size, q);
        const std::vector<T> b0 = hermitian<T>(n, 5, 2.0 * n);
        EXPECT_EQ(padding_overwritten<T>(
                      q, shared, n, n, ld, hermitian<T>(n, 4),
                      [&](T* a) {
                        // sygvd overwrites b with its Cholesky factor, so b is loaded again at the
                        // start of each invocation. The wait is needed because a default SYCL
                        // queue is out of order and could start the solver before the copy ends.
                        q.memcpy(b, b0.data(), b0.size() * sizeof(T)).wait();
                        if constexpr (is_complex<T>)
                          lapack::hegvd(q, 1, job::vec, uplo::lower, n, a, ld, b, n, w, s, size).wait_and_throw();
                        else
                          lapack::sygvd(q, 1, job::vec, uplo::lower, n, a, ld, b, n, w, s, size).wait_and_throw();
                      }),
                  0);
        sycl::free(w, q), sycl::free(b, q), sycl::free(s, q);
      }
    }
    {
      const I m = 50, n = 30, k = 30, ld = m + 9;
      SCOPED_TRACE("gesvd");
      // k = 30 is min(m, n), the number of vectors somevec returns. u is therefore m x k with
      // leading dimension m, and vt is k x n with leading dimension k; the last two arguments
      // repeat these.
      const I size = lapack::gesvd_scratchpad_size<T>(q, jobsvd::somevec, jobsvd::somevec, m, n, ld, m, k);
      R* sv = sycl::malloc_device<R>(k, q);
      T* u = sycl::malloc_device<T>(m * k, q);
      T* vt = sycl::malloc_device<T>(k * n, q);
      T* s = sycl::malloc_device<T>(size, q);
      EXPECT_EQ(padding_overwritten<T>(q, shared, m, n, ld, random_values<T>(m * n, 6),
                                       [&](T* a) {
                                         lapack::gesvd(q, jobsvd::somevec, jobsvd::somevec, m, n, a, ld, sv, u, m, vt,
                                                       k, s, size)
                                             .wait_and_throw();
                                       }),
                0);
      sycl::free(sv, q), sycl::free(u, q), sycl::free(vt, q), sycl::free(s, q);
    }
    {
      // As m exceeds n and a is not transposed, b needs m rows for the right-hand sides, and the
      // shorter solution fits in the same array.
      const I m = 50, n = 30, nrhs = 2, ld = m + 9;
      SCOPED_TRACE("gels");
      const I size = lapack::gels_scratchpad_size<T>(q, transpose::nontrans, m, n, nrhs, ld, m);
      T* b = sycl::malloc_device<T>(m * nrhs, q);
      T* s = sycl::malloc_device<T>(size, q);
      const std::vector<T> b0 = random_values<T>(m * nrhs, 8);
      EXPECT_EQ(padding_overwritten<T>(
                    q, shared, m, n, ld, random_values<T>(m * n, 7),
                    [&](T* a) {
                      // The solution replaces the right-hand sides, so each invocation starts from
                      // the host copy, with a wait for the same ordering reason as in sygvd.
                      q.memcpy(b, b0.data(), b0.size() * sizeof(T)).wait();
                      lapack::gels(q, transpose::nontrans, m, n, nrhs, a, ld, b, m, s, size).wait_and_throw();
                    }),
                0);
      sycl::free(b, q), sycl::free(s, q);
    }
    for (const I k : {I{20}, I{520}}) {
      // Ten rows more than reflectors gives 30 x 20 and 530 x 520 factors. Here c is the watched
      // matrix, with five padding rows, while a stays packed.
      const I m = k + 10, n = 6, ldc = m + 5;
      SCOPED_TRACE("ormqr C, k " + std::to_string(k));
      std::vector<T> a0 = random_values<T>(m * k, 9);
      T* a = sycl::malloc_device<T>(m * k, q);
      T* tau = sycl::malloc_device<T>(k, q);
      q.memcpy(a, a0.data(), a0.size() * sizeof(T)).wait();
      const I gs = lapack::geqrf_scratchpad_size<T>(q, m, k, m);
      T* g = sycl::malloc_device<T>(gs, q);
      lapack::geqrf(q, m, k, a, m, tau, g, gs).wait_and_throw();
      // unmqr accepts the conjugate transpose but not the plain one, and ormqr is given the plain
      // transpose for real types.
      const transpose tr = is_complex<T> ? transpose::conjtrans : transpose::trans;
      const I size = mqr_size<T>(q, side::left, tr, m, n, k, m, ldc);
      T* s = sycl::malloc_device<T>(size, q);
      EXPECT_EQ(padding_overwritten<T>(
                    q, shared, m, n, ldc, random_values<T>(m * n, 10),
                    [&](T* c) {
                      if constexpr (is_complex<T>)
                        lapack::unmqr(q, side::left, tr, m, n, k, a, m, tau, c, ldc, s, size).wait_and_throw();
                      else
                        lapack::ormqr(q, side::left, tr, m, n, k, a, m, tau, c, ldc, s, size).wait_and_throw();
                    }),
                0);
      SCOPED_TRACE("orgqr");
      // ldc serves again as the leading dimension of the orgqr matrix, which has the same m rows
      // and so five padding rows as well.
      const I osize = gqr_size<T>(q, m, k, k, ldc);
      T* os = sycl::malloc_device<T>(osize, q);
      std::vector<T> f(m * k);
      // ormqr only reads a, so it still holds the reflectors from geqrf, and orgqr can start from
      // this host copy with the same tau.
      q.memcpy(f.data(), a, f.size() * sizeof(T)).wait();
      // Only k = 20 runs orgqr; for 520 the size query and the allocation still take place, which
      // is why os is freed in either case.
      if (k < 100) {
        EXPECT_EQ(padding_overwritten<T>(q, shared, m, k, ldc, f,
                                         [&](T* x) {
                                           if constexpr (is_complex<T>)
                                             lapack::ungqr(q, m, k, k, x, ldc, tau, os, osize).wait_and_throw();
                                           else
                                             lapack::orgqr(q, m, k, k, x, ldc, tau, os, osize).wait_and_throw();
                                         }),
                  0);
      }
      sycl::free(a, q), sycl::free(tau, q), sycl::free(g, q), sycl::free(s, q), sycl::free(os, q);
    }
  }
}

}  // namespace
}  // namespace reach_padding
