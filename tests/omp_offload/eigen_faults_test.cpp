// The OpenMP C entries of the eigen, tridiagonal, orthogonal and trtrs routines on their edges: LP64
// work arrays shorter than the answer refused (never written past), ILP64 work arrays longer than the
// answer, the expert drivers' ifail with eigenvalues only, quick returns, trtrs's singular diagonal on
// every road, failed allocations as codes, verbose lines to the letter, hostile arguments.
#include "eigen_calls.h"
#include "omp_test_support.hpp"
#include "verbose_rows.hpp"

#include "../common/test_kit.hpp"

#include <qorv_core_test.h>
#include <qorv_sycl_blas_testing.hpp>
#include <sycl/ext/standin/testing.hpp>

#include <algorithm>
#include <chrono>
#include <climits>
#include <functional>
#include <thread>
#include <random>

namespace {

using namespace qorv_test::omp;
namespace lapack = tavrin::qorv::lapack;
namespace gpu_testing = tavrin::qorv::gpu::testing;

// A symmetric matrix with a dominant diagonal.
std::vector<double> symmetric(long n, long lda) {
  // When lda exceeds n, rows n to lda - 1 of each column keep -7, a value that the loop below
  // cannot produce for the matrix itself.
  std::vector<double> a(lda * n, -7.0);
  // The off-diagonal term depends on i + j alone, so the result is symmetric. Row 0 has the
  // largest off-diagonal sum, for n = 5 that is 1/2 + 1/3 + 1/4 + 1/5 = 1.28 against a diagonal of
  // 5, so the matrix is positive definite. The generalized drivers depend on that when it serves
  // as b.
  for (long j = 0; j < n; ++j)
    for (long i = 0; i < n; ++i) a[i + j * lda] = i == j ? n + i : 1.0 / (1 + i + j);
  return a;
}

// Fixture that gives each test its own interop object and a queue made from it, with the verbose
// state put back around the body. The buffers of most tests hang on this queue; a test that needs
// another runtime makes its own pair.
class EigenFaults : public ::testing::Test {
 protected:
  void SetUp() override { gpu_testing::reset_verbose_depth(); }
  // Runs after a failed body too, so verbose output switched on by one test does not leak into the
  // next.
  void TearDown() override { qorv_core_test_set_verbose_mode(0); }
  // Must stay declared before q: members are initialised in declaration order, and queue_of reads
  // io.
  interop io{runtime::kuvo};
  sycl::queue q = queue_of(io);
};

// LP64 keeps its 64-bit results in front of work (or in iwork): an array that LAPACK would accept but
// that is shorter than the LP64 answer is refused at its position, and nothing is written.
TEST_F(EigenFaults, ShortLp64WorkIsRefusedAndUntouched) {
  // With n = 6 the lengths tried below are small enough to trace by hand: 3n - 1 = 17, 8n = 48, 2n
  // = 12 and 3 + 5n = 33.
  const long n = 6;
  usm<double> a(q, symmetric(n, n)), b(q, symmetric(n, n)), w(q, n), z(q, n * n), tau(q, n);
  // The array is longer (112 elements) than the short lengths the rows declare, so a write past a
  // declared length still lands in owned memory and shows as a lost -3.
  usm<double> work(q, 8 * n + 64, -3.0);
  usm<std::complex<float>> cwork(q, 8 * n + 64, {-3.0f, 0}), ca(q, n * n, {1.0f, 0}), cb(q, n * n, {1.0f, 0});
  usm<float> rwork(q, 7 * n), cw(q, n);
  usm<int> iwork(q, 5 * n + 3, -3), ifail(q, n, -3), m(q, 1, -3), info(q, 1, -9);
  struct row {
    const char* what;
    std::function<void()> call;
    int info;
  };
  // An info of -k names the k-th argument in LAPACK's own order. For dsyev that is jobz, uplo, n,
  // a, lda, w, work, lwork, so a short lwork is -8. The lambdas capture the buffers by reference
  // and run later, in the loop.
  const std::vector<row> table{
      {"dsyev lwork 3n - 1", [&] { c_syev('d', 0, 'V', 'U', n, a.get(), n, w.get(), work.get(), 3 * n - 1, nullptr, info.get(), io.get()); }, -8},
      {"dsytrd lwork 1", [&] { c_sytrd('d', 0, 'U', n, a.get(), n, w.get(), w.get(), tau.get(), work.get(), 1, info.get(), io.get()); }, -9},
      {"dorgqr lwork n", [&] { c_orgqr('d', 0, n, n, n, a.get(), n, tau.get(), work.get(), n, info.get(), io.get()); }, -8},
      {"dormqr lwork n", [&] { c_ormqr('d', 0, 'L', 'N', n, n, n, a.get(), n, tau.get(), b.get(), n, work.get(), n, info.get(), io.get()); }, -12},
      {"dsyevd liwork 3 + 5n", [&] {
         // Here lwork claims 1 << 20 elements although the array has 112, so that liwork is the
         // one length found short. This holds only because the call must be refused before work is
         // used. A liwork of 33 is LAPACK's own least with eigenvectors.
         c_syevd('d', 0, 'V', 'U', n, a.get(), n, w.get(), work.get(), 1 << 20, nullptr, 0, iwork.get(), 3 + 5 * n, info.get(), io.get());
       }, -10},
      {"dsygvd liwork 3 + 5n", [&] {
         // The generalized driver has itype, b and ldb as extra arguments, which moves liwork from
         // position 10 to position 13.
         c_sygvd('d', 0, 1, 'V', 'U', n, a.get(), n, b.get(), n, w.get(), work.get(), 1 << 20, nullptr, 0, iwork.get(), 3 + 5 * n, info.get(), io.get());
       }, -13},
      {"dsyevx lwork 8n", [&] {
         // 8n is LAPACK's least lwork for dsyevx, so the refusal comes from the extra room that
         // LP64 needs and not from LAPACK's rule.
         c_syevx('d', 0, 'V', 'A', 'U', n, a.get(), n, 0, 0, 1, n, 0, m.get(), w.get(), z.get(), n, work.get(), 8 * n, nullptr, iwork.get(), ifail.get(), info.get(), io.get());
       }, -17},
      {"chegvx lwork 2n", [&] {
         // ca stands for both the matrix and z. The overlap has no effect as the call must stop at
         // its argument check.
         c_sygvx('c', 0, 1, 'V', 'A', 'U', n, ca.get(), n, cb.get(), n, 0, 0, 1, n, 0, m.get(), cw.get(), ca.get(), n, cwork.get(), 2 * n, rwork.get(), iwork.get(), ifail.get(), info.get(), io.get());
       }, -20},
  };
  for (const row& t : table) {
    SCOPED_TRACE(t.what);
    info.get()[0] = -9;
    // The rows share the arrays, so the snapshots are retaken before each call; a change is then
    // charged to the row that made it and not to the ones after it.
    const auto a_before = a.values();
    const auto work_before = work.values();
    const auto cwork_before = cwork.values();
    const auto iwork_before = iwork.values();
    t.call();
    EXPECT_EQ(info.values()[0], t.info);
    EXPECT_TRUE(bit_equal(a.values(), a_before));
    EXPECT_TRUE(bit_equal(work.values(), work_before));
    EXPECT_TRUE(bit_equal(cwork.values(), cwork_before));
    EXPECT_TRUE(bit_equal(iwork.values(), iwork_before));
    // m starts at -3 and no row may set it: a refused expert driver reports no count of
    // eigenvalues, not even 0.
    EXPECT_EQ(m.values()[0], -3);
  }
}

// On a device of code 6 the double-precision solvers from n = 513 on take the two-stage road, which works in
// work as device scratch of its answer's length (more than LAPACK's least for the complex ones): an ILP64 work
// array shorter than the answer is refused at its position, as LP64's are, and nothing is written past it. A CPU
// device runs the host LAPACK, which takes LAPACK's least.
TEST_F(EigenFaults, ShortIlp64WorkOfTheTwoStageRoadIsRefused) {
  if (q.get_device().is_cpu()) GTEST_SKIP() << "no two-stage road on a CPU device";
  // 520 lies just above the 513 where the two-stage road begins. The guard is 262144 elements
  // placed after the declared length, wide enough to catch a stage that runs far beyond it.
  const long n = 520, guard = 1 << 18;
  // Makes the device answer as code 6 whatever it really is. The setting lives outside the
  // fixture, so it has to be undone at the end of the test.
  gpu_testing::set_architecture(6);
  std::vector<std::complex<double>> a0(n * n);
  // The same entries as symmetric() gives, stored as complex numbers with a zero imaginary part,
  // which makes the matrix Hermitian.
  for (long j = 0; j < n; ++j)
    for (long i = 0; i < n; ++i) a0[i + j * n] = i == j ? double(n + i) : 1.0 / (1 + i + j);
  usm<std::complex<double>> a(q, a0), z(q, n * n);
  // rwork (543401 reals) and, below, iwork (2603 integers) have LAPACK's full least length with
  // eigenvectors, so lwork is the single argument that can be refused.
  usm<double> w(q, n), rwork(q, 1 + 5 * n + 2 * n * n);
  usm<long> iwork(q, 3 + 5 * n), ifail(q, n), m(q, 1), info(q, 1);
  struct row {
    const char* what;
    long lwork;  // LAPACK's least for the call
    std::function<void(std::complex<double>*, long)> call;
    long info;
  };
  const std::vector<row> table{
      {"zheevd", n * n + 2 * n, [&](std::complex<double>* work, long lwork) {
         // Position 8 is lwork. The row passes n * n + 2 * n = 271440, which LAPACK itself would
         // accept for zheevd with eigenvectors.
         c_syevd('z', 1, 'V', 'L', n, a.get(), n, w.get(), work, lwork, rwork.get(), 1 + 5 * n + 2 * n * n,
                 iwork.get(), 3 + 5 * n, info.get(), io.get());
       }, -8},
      {"zheevx", 2 * n, [&](std::complex<double>* work, long lwork) {
         c_syevx('z', 1, 'V', 'A', 'L', n, a.get(), n, 0, 0, 1, n, 0, m.get(), w.get(), z.get(), n, work, lwork,
                 rwork.get(), iwork.get(), ifail.get(), info.get(), io.get());
       }, -17},
  };
  for (const row& t : table) {
    SCOPED_TRACE(t.what);
    // A new array for each row, because the declared length differs: 271440 elements for zheevd
    // and 1040 for zheevx, each followed by the guard.
    usm<std::complex<double>> work(q, t.lwork + guard, {-3.0, 0});
    info.get()[0] = -9;
    // The callee is told of t.lwork elements only; the guard behind them is known to the test
    // alone.
    t.call(work.get(), t.lwork);
    EXPECT_EQ(info.values()[0], t.info);
    const auto after = work.values();
    // The count equals guard only if not one element after the declared length was overwritten.
    // The elements before it are not looked at.
    EXPECT_EQ(std::count(after.begin() + t.lwork, after.end(), std::complex<double>(-3.0, 0)), guard);
  }
  // Takes back the architecture set above so later tests see the real device. The EXPECT macros do
  // not leave the body, so a failed check still gets here.
  gpu_testing::clear_device_answers();
}

// An ILP64 iwork or rwork shorter than LAPACK's least (3 + 5n integers, 1 + 5n + 2n^2 reals with eigenvectors) is
// refused at its position on every road, as the host LAPACK refuses it on a CPU device, and nothing is computed:
// off a CPU device from n = 2 the generalized drivers hand these lengths to no host routine that would judge them.
TEST_F(EigenFaults, ShortIlp64IntegerAndRealWorkOfTheGeneralizedDriversIsRefused) {
  // For n = 6 the least lengths are 3 + 5n = 33 integers and 1 + 5n + 2n^2 = 103 reals. The rows
  // pass 1 for one of them and the full length for the other.
  const long n = 6;
  std::vector<std::complex<double>> c0;
  for (double x : symmetric(n, n)) c0.emplace_back(x, 0);
  // The 1 << 14 elements of work are far more than a problem of order 6 needs, so lwork cannot be
  // the cause of a refusal.
  usm<double> a(q, symmetric(n, n)), b(q, symmetric(n, n)), w(q, n), work(q, 1 << 14), rwork(q, 1 + 5 * n + 2 * n * n);
  usm<std::complex<double>> ca(q, c0), cb(q, c0), cwork(q, 1 << 14);
  usm<long> iwork(q, 3 + 5 * n), info(q, 1);
  struct row {
    const char* what;
    std::function<void()> call;
    long info;
  };
  // The same short liwork has two codes because the complex routine has rwork and lrwork in front
  // of iwork: it is argument 13 of dsygvd and argument 15 of zhegvd, where 13 is lrwork.
  const std::vector<row> table{
      {"dsygvd liwork 1", [&] {
         c_sygvd('d', 1, 1, 'V', 'L', n, a.get(), n, b.get(), n, w.get(), work.get(), 1 << 14, nullptr, 0, iwork.get(), 1, info.get(), io.get());
       }, -13},
      {"zhegvd liwork 1", [&] {
         c_sygvd('z', 1, 1, 'V', 'L', n, ca.get(), n, cb.get(), n, w.get(), cwork.get(), 1 << 14, rwork.get(), 1 + 5 * n + 2 * n * n, iwork.get(), 1, info.get(), io.get());
       }, -15},
      {"zhegvd lrwork 1", [&] {
         c_sygvd('z', 1, 1, 'V', 'L', n, ca.get(), n, cb.get(), n, w.get(), cwork.get(), 1 << 14, rwork.get(), 1, iwork.get(), 3 + 5 * n, info.get(), io.get());
       }, -13},
  };
  for (const row& t : table) {
    SCOPED_TRACE(t.what);
    info.get()[0] = -9;
    // b is watched as well as a: a generalized driver begins by overwriting b with its Cholesky
    // factor, so an untouched b shows that the computation never began.
    const auto a_before = a.values(), b_before = b.values();
    const auto ca_before = ca.values(), cb_before = cb.values();
    t.call();
    EXPECT_EQ(info.values()[0], t.info);
    EXPECT_TRUE(bit_equal(a.values(), a_before));
    EXPECT_TRUE(bit_equal(b.values(), b_before));
    EXPECT_TRUE(bit_equal(ca.values(), ca_before));
    EXPECT_TRUE(bit_equal(cb.values(), cb_before));
  }
}

// ILP64 lengths above the answers run as the answers do (the host block holds no more than them).
TEST_F(EigenFaults, LongIlp64WorkGivesTheSameResult) {
  const long n = 9, extra = 5000;
  usm<double> wq(q, 1), a0(q, symmetric(n, n)), w0(q, n);
  usm<long> iq(q, 1), info(q, 1, -9);
  // An lwork of -1 is a size query: the length of work comes back in wq and that of iwork in iq,
  // and the liwork of 0 is not judged.
  c_syevd('d', 1, 'V', 'L', n, a0.get(), n, w0.get(), wq.get(), -1, nullptr, 0, iq.get(), 0, info.get(), io.get());
  const long lwork = static_cast<long>(wq.values()[0]), liwork = iq.values()[0];
  struct run {
    std::vector<double> a, w;
  };
  // The matrix is built anew in each run because the solver overwrites it with the eigenvectors.
  // The returned values are copies, so they outlive the buffers.
  auto syevd = [&](long lw, long liw) {
    usm<double> a(q, symmetric(n, n)), w(q, n), work(q, lw);
    usm<long> iwork(q, liw);
    c_syevd('d', 1, 'V', 'L', n, a.get(), n, w.get(), work.get(), lw, nullptr, 0, iwork.get(), liw, info.get(), io.get());
    EXPECT_EQ(info.values()[0], 0);
    return run{a.values(), w.values()};
  };
  auto syev = [&](long lw) {
    usm<double> a(q, symmetric(n, n)), w(q, n), work(q, lw);
    c_syev('d', 1, 'V', 'U', n, a.get(), n, w.get(), work.get(), lw, nullptr, info.get(), io.get());
    EXPECT_EQ(info.values()[0], 0);
    return run{a.values(), w.values()};
  };
  // This query reuses wq, so the syevd length had to be read out of it before this point.
  c_syev('d', 1, 'V', 'U', n, a0.get(), n, w0.get(), wq.get(), -1, nullptr, info.get(), io.get());
  const long syev_lwork = static_cast<long>(wq.values()[0]);
  // Both lengths grow by 5000. The results are compared bit by bit and not within a tolerance, so
  // a surplus that steered the solver to another blocking or order of operations would show.
  const run exact = syevd(lwork, liwork), longer = syevd(lwork + extra, liwork + extra);
  EXPECT_TRUE(bit_equal(longer.a, exact.a));
  EXPECT_TRUE(bit_equal(longer.w, exact.w));
  const run exact_qr = syev(syev_lwork), longer_qr = syev(syev_lwork + extra);
  EXPECT_TRUE(bit_equal(longer_qr.a, exact_qr.a));
  EXPECT_TRUE(bit_equal(longer_qr.w, exact_qr.w));
}

// LAPACK does not reference ifail without eigenvectors: neither width writes it then.
TEST_F(EigenFaults, ExpertDriversLeaveIfailWithoutVectors) {
  const long n = 5;
  // Four combinations run: both integer widths, each with the standard and the generalized driver.
  for (int ilp64 : {0, 1}) {
    for (bool generalized : {false, true}) {
      SCOPED_TRACE(std::to_string(ilp64) + (generalized ? " sygvx" : " syevx"));
      usm<double> a(q, symmetric(n, n)), b(q, symmetric(n, n)), w(q, n), z(q, n * n), wq(q, 1), rwork(q, 1);
      // The integer arrays exist in both widths, and the ifail arrays start at -5, which is
      // neither the 0 of a converged vector nor an index. The pointers below pick the set that
      // matches the entry's width.
      usm<long> iwork64(q, 5 * n), ifail64(q, n, -5), m64(q, 1), info64(q, 1, -9);
      usm<int> iwork32(q, 5 * n), ifail32(q, n, -5), m32(q, 1), info32(q, 1, -9);
      // One arm is cast to void* so that both arms of the conditional have a common type; long*
      // and int* have none.
      void* iwork = ilp64 ? static_cast<void*>(iwork64.get()) : iwork32.get();
      void* ifail = ilp64 ? static_cast<void*>(ifail64.get()) : ifail32.get();
      void* m = ilp64 ? static_cast<void*>(m64.get()) : m32.get();
      void* info = ilp64 ? static_cast<void*>(info64.get()) : info32.get();
      // The query and the real run go through the same argument list, so they cannot drift apart.
      // The ldz of 1 is enough because jobz 'N' asks for no eigenvectors.
      auto call = [&](double* work, long lwork) {
        if (generalized)
          c_sygvx('d', ilp64, 2, 'N', 'A', 'U', n, a.get(), n, b.get(), n, 0, 0, 1, n, 0, m, w.get(), z.get(), 1, work, lwork, rwork.get(), iwork, ifail, info, io.get());
        else
          c_syevx('d', ilp64, 'N', 'A', 'U', n, a.get(), n, 0, 0, 1, n, 0, m, w.get(), z.get(), 1, work, lwork, rwork.get(), iwork, ifail, info, io.get());
      };
      // The query leaves the needed length in wq, and the work array is allocated from it before
      // the real run.
      call(wq.get(), -1);
      const long lwork = static_cast<long>(wq.values()[0]);
      usm<double> work(q, lwork);
      call(work.get(), lwork);
      EXPECT_EQ(ilp64 ? info64.values()[0] : info32.values()[0], 0);
      // Range 'A' asks for the whole spectrum, so m has to be n = 5, whatever vl, vu, il and iu
      // hold.
      EXPECT_EQ(ilp64 ? m64.values()[0] : m32.values()[0], n);
      EXPECT_EQ(ilp64 ? ifail64.values() : as_long(ifail32.values()), std::vector<long>(n, -5));
    }
  }
}

// n = 0: info 0 and nothing else on every device (the expert drivers' m 0).
TEST_F(EigenFaults, EmptyProblemsReturnAtOnce) {
  usm<std::complex<double>> work(q, 64);
  // One array plays the eigenvalues, both diagonals and rwork in the rows. As nothing may be
  // written when n is 0, its four values of -2 must last through the whole table.
  usm<double> d(q, 4, -2.0);
  usm<long> m(q, 1, -3), iwork(q, 8), info(q, 1, -9);
  // One buffer stands for the matrices, tau and work alike; the overlap does not matter when no
  // element may be touched. The leading dimensions are 1 because LAPACK asks for at least max(1,
  // n).
  void* x = work.get();
  const std::vector<std::pair<const char*, std::function<void()>>> table{
      {"dsytrd", [&] { c_sytrd('d', 1, 'U', 0, x, 1, d.get(), d.get(), x, x, 64, info.get(), io.get()); }},
      {"zhetrd", [&] { c_sytrd('z', 1, 'L', 0, x, 1, d.get(), d.get(), x, x, 64, info.get(), io.get()); }},
      {"cheev", [&] { c_syev('c', 1, 'V', 'U', 0, x, 1, d.get(), x, 64, d.get(), info.get(), io.get()); }},
      {"ssteqr", [&] { c_steqr('s', 1, 'I', 0, d.get(), d.get(), x, 1, d.get(), info.get(), io.get()); }},
      {"zsteqr", [&] { c_steqr('z', 1, 'V', 0, d.get(), d.get(), x, 1, d.get(), info.get(), io.get()); }},
      {"dsyevd", [&] { c_syevd('d', 1, 'V', 'U', 0, x, 1, d.get(), x, 64, nullptr, 0, iwork.get(), 8, info.get(), io.get()); }},
      {"dtrtrs", [&] { c_trtrs('d', 1, 'U', 'N', 'N', 0, 2, x, 1, x, 1, info.get(), io.get()); }},
      {"zsyevx", [&] {
         c_syevx('z', 1, 'V', 'A', 'U', 0, x, 1, 0, 0, 1, 0, 0, m.get(), d.get(), x, 1, x, 64, d.get(), iwork.get(), iwork.get(), info.get(), io.get());
         // Checked inside the row because this is the one call in the table that has an m. It
         // starts at -3, so the 0 must have been written by the call.
         EXPECT_EQ(m.values()[0], 0);
       }},
  };
  for (const auto& [what, call] : table) {
    SCOPED_TRACE(what);
    info.get()[0] = -9;
    call();
    EXPECT_EQ(info.values()[0], 0);
    EXPECT_EQ(d.values(), std::vector<double>(4, -2.0));
  }
}

// n = 0 with a work array, rwork or iwork of no element: LAPACK's least length of each is 1, and it refuses a
// shorter one at its position before it looks at n. Both widths and every type do too, though the empty problem
// reaches no host routine.
TEST_F(EigenFaults, EmptyProblemsRefuseLengthsOfNoElement) {
  // The arrays really have room. Only the lengths passed are 0, so the refusal has to come from
  // the argument and not from the memory behind it.
  usm<std::complex<double>> work(q, 64);
  usm<double> r(q, 64);
  usm<long> m(q, 1), iwork(q, 8), info(q, 1);
  void* x = work.get();
  void* d = r.get();
  void* iw = iwork.get();
  // The lengths of one call (64 where long enough), and the call.
  struct lengths {
    // The defaults are accepted for n = 0 by all the calls, so a row gets its refusal from the one
    // member it sets to 0.
    long lwork = 64, lrwork = 64, liwork = 8;
  };
  struct row {
    const char* what;
    bool complex;
    std::vector<std::pair<long lengths::*, long>> refused;  // the length set to 0, and LAPACK's info
    std::function<void(char p, int ilp64, const lengths& l)> call;
  };
  void* io_ = io.get();
  // These wrappers bring the entries to one signature, taking type letter, width and lengths, so
  // that the table can run each routine in its two types and both widths.
  auto syev = [&](char p, int i, const lengths& l) {
    c_syev(p, i, 'V', 'U', 0, x, 1, d, x, l.lwork, d, info.get(), io_);
  };
  auto syevd = [&](char p, int i, const lengths& l) {
    c_syevd(p, i, 'V', 'U', 0, x, 1, d, x, l.lwork, d, l.lrwork, iw, l.liwork, info.get(), io_);
  };
  auto syevx = [&](char p, int i, const lengths& l) {
    c_syevx(p, i, 'V', 'A', 'U', 0, x, 1, 0, 0, 1, 0, 0, m.get(), d, x, 1, x, l.lwork, d, iw, iw, info.get(), io_);
  };
  auto sygvd = [&](char p, int i, const lengths& l) {
    c_sygvd(p, i, 1, 'V', 'U', 0, x, 1, x, 1, d, x, l.lwork, d, l.lrwork, iw, l.liwork, info.get(), io_);
  };
  auto sygvx = [&](char p, int i, const lengths& l) {
    c_sygvx(p, i, 1, 'V', 'A', 'U', 0, x, 1, x, 1, 0, 0, 1, 0, 0, m.get(), d, x, 1, x, l.lwork, d, iw, iw, info.get(),
            io_);
  };
  auto sytrd = [&](char p, int i, const lengths& l) {
    c_sytrd(p, i, 'U', 0, x, 1, d, d, x, x, l.lwork, info.get(), io_);
  };
  auto orgqr = [&](char p, int i, const lengths& l) { c_orgqr(p, i, 0, 0, 0, x, 1, x, x, l.lwork, info.get(), io_); };
  auto ormqr = [&](char p, int i, const lengths& l) {
    c_ormqr(p, i, 'L', 'N', 0, 0, 0, x, 1, x, x, 1, x, l.lwork, info.get(), io_);
  };
  // Pointers to members let a table row name the length to spoil as data, without a lambda of its
  // own for each case.
  const auto lw = &lengths::lwork, lrw = &lengths::lrwork, liw = &lengths::liwork;
  // The real rows have no lrw entry since LAPACK's real drivers take no rwork. That also shifts
  // the codes: -10 is liwork for syevd but lrwork for heevd, whose liwork is -12.
  const std::vector<row> table{
      {"syev", false, {{lw, -8}}, syev},
      {"heev", true, {{lw, -8}}, syev},
      {"syevd", false, {{lw, -8}, {liw, -10}}, syevd},
      {"heevd", true, {{lw, -8}, {lrw, -10}, {liw, -12}}, syevd},
      {"syevx", false, {{lw, -17}}, syevx},
      {"heevx", true, {{lw, -17}}, syevx},
      {"sygvd", false, {{lw, -11}, {liw, -13}}, sygvd},
      {"hegvd", true, {{lw, -11}, {lrw, -13}, {liw, -15}}, sygvd},
      {"sygvx", false, {{lw, -20}}, sygvx},
      {"hegvx", true, {{lw, -20}}, sygvx},
      {"sytrd", false, {{lw, -9}}, sytrd},
      {"hetrd", true, {{lw, -9}}, sytrd},
      {"orgqr", false, {{lw, -8}}, orgqr},
      {"ungqr", true, {{lw, -8}}, orgqr},
      {"ormqr", false, {{lw, -12}}, ormqr},
      {"unmqr", true, {{lw, -12}}, ormqr},
  };
  for (const row& t : table)
    for (const char p : t.complex ? std::vector<char>{'c', 'z'} : std::vector<char>{'s', 'd'})
      for (const int ilp64 : {1, 0})
        for (const auto& [zero, want] : t.refused) {
          // A fresh set for each refusal, so one length is short at a time. For heevd with {lrw,
          // -10} the call gets lwork 64, lrwork 0 and liwork 8. The 22 refusals in the table make
          // 88 calls over two types and two widths.
          lengths l;
          l.*zero = 0;
          SCOPED_TRACE(std::string(1, p) + t.what + (ilp64 ? " ilp64" : " lp64") + " info " + std::to_string(want));
          // The start value is -99 and not the -9 used elsewhere, since -9 is the code expected
          // from sytrd and hetrd and an unwritten info would pass for it.
          info.get()[0] = -99;
          t.call(p, ilp64, l);
          // info is allocated as a long for both widths. An LP64 entry writes an int at its start,
          // so the check reads the first int there and not the whole long.
          EXPECT_EQ(ilp64 ? info.values()[0] : static_cast<const int*>(static_cast<void*>(info.get()))[0], want);
        }
}

// A zero on the diagonal of a non-unit triangle is LAPACK's positive info on every road (the host
// copy of a small system and the device road above 32).
TEST_F(EigenFaults, TrtrsReportsAZeroDiagonal) {
  // The two sizes stand on either side of 32, so both the host copy and the device road are run.
  for (long n : {5L, 40L}) {
    for (int ilp64 : {0, 1}) {
      SCOPED_TRACE(std::to_string(n) + (ilp64 ? " ilp64" : " lp64"));
      std::vector<double> t = symmetric(n, n);
      const long zero = n - 3;  // 1-based
      // In column-major storage with lda = n the diagonal elements are n + 1 apart. For n = 5,
      // zero is 2 and the index is 1 * 6 = 6, which is row 1, column 1 counted from 0; for n = 40,
      // zero is 37.
      t[(zero - 1) * (n + 1)] = 0.0;
      usm<double> a(q, t), b(q, n, 1.0);
      usm<long> info64(q, 1, -9);
      usm<int> info32(q, 1, -9);
      // The third option is diag 'N'. With a unit triangle the diagonal would not be read and the
      // zero would go unnoticed.
      c_trtrs('d', ilp64, 'L', 'N', 'N', n, 1, a.get(), n, b.get(), n, ilp64 ? static_cast<void*>(info64.get()) : info32.get(), io.get());
      // The value is the 1-based position of the zero, 2 or 37, the same in both widths.
      EXPECT_EQ(ilp64 ? info64.values()[0] : info32.values()[0], zero);
    }
  }
}

// A failed allocation is the library's code, never success with nothing computed.
TEST_F(EigenFaults, FailedAllocationsAreCodes) {
  const long n = 4;
  // The buffers are made before a failure is armed. One allocated between arming and the call
  // could use up the failure in the call's place.
  usm<double> d(q, n, 1.0), e(q, n, 0.5), z(q, n * n), work(q, 4 * n), a(q, symmetric(n, n)), b(q, n, 1.0);
  usm<int> info(q, 1, -9);
  sycl::ext::standin::fail_next_allocation(sycl::usm::alloc::device);  // the LP64 info slot
  c_steqr('d', 0, 'I', n, d.get(), e.get(), z.get(), n, work.get(), info.get(), io.get());
  EXPECT_EQ(info.values()[0], lapack::INTEROP_ERROR_LIBRARY_EXCEPTION);
  // Armed again, because the failure covers a single allocation and the steqr call above has taken
  // it.
  sycl::ext::standin::fail_next_allocation(sycl::usm::alloc::device);
  c_trtrs('d', 0, 'U', 'N', 'N', n, 1, a.get(), n, b.get(), n, info.get(), io.get());
  EXPECT_EQ(info.values()[0], lapack::INTEROP_ERROR_LIBRARY_EXCEPTION);
  if (!q.get_device().is_cpu()) {  // a CPU device takes no host block
    usm<long> info64(q, 1, -9);
    usm<double> big(q, 64);
    // The ILP64 entry is used here with a failing host allocation, so this case aims at the host
    // block and not at the info slot of the LP64 calls above.
    sycl::ext::standin::fail_next_allocation(sycl::usm::alloc::host);
    c_syev('d', 1, 'N', 'U', n, a.get(), n, d.get(), big.get(), 64, nullptr, info64.get(), io.get());
    EXPECT_EQ(info64.values()[0], lapack::INTEROP_ERROR_LIBRARY_EXCEPTION);
  }
}

// With a completion callback the callback comes once per call, after the results, refused calls
// included.
TEST_F(EigenFaults, TheCallbackComesOncePerCall) {
  // A separate interop object on another runtime, so that the callback is not set on the fixture's
  // io. The buffers below belong to aq, the queue the calls run on.
  interop async(runtime::opencl);
  async.set_callback();
  sycl::queue aq = queue_of(async);
  const long n = 7;
  usm<double> a(aq, symmetric(n, n)), w(aq, n), work(aq, 4096);
  usm<int> iwork(aq, 256), info(aq, 1, -9);
  // Waits for the first callback for up to 500 * 10 ms = 5 s, then 20 ms more so that a wrong
  // second one has time to arrive, and returns the number seen. Without the extra wait a double
  // callback could be counted as one.
  auto settled = [] {
    for (int i = 0; i < 500 && qorv_test::omp::calls().empty(); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    return qorv_test::omp::calls().size();
  };
  // The record of callbacks is global, so it is emptied before each call for the count to belong
  // to that call alone.
  omptarget_standin_calls_clear();
  c_syevd('d', 0, 'V', 'U', n, a.get(), n, w.get(), work.get(), 4096, nullptr, 0, iwork.get(), 256, info.get(), async.get());
  EXPECT_EQ(settled(), 1u);
  // Read after the callback with no other wait on the queue: the results must already be in place
  // when it comes.
  EXPECT_EQ(info.values()[0], 0);
  omptarget_standin_calls_clear();
  // 'Q' is no valid jobz, so the call is refused at argument 1. info still holds the 0 of the call
  // before, so the -1 checked below is known to be new.
  c_syev('d', 0, 'Q', 'U', n, a.get(), n, w.get(), work.get(), 4096, nullptr, info.get(), async.get());
  EXPECT_EQ(settled(), 1u);
  EXPECT_EQ(info.values()[0], -1);
}

TEST_F(EigenFaults, VerboseLinesToTheLetter) {
  // Apart from trtrs and steqr, which take no lwork, the rows are size queries with lwork -1. That
  // is why p may be smaller than the matrix a row declares: x has 10016 elements, while the
  // generalized rows name matrices of 500 by 500.
  usm<std::complex<double>> x(q, 100 * 100 + 16, {1.0, 0}), y(q, 500 * 8);
  usm<double> r(q, 1024, 1.0);
  usm<long> l(q, 1024);
  void* p = x.get();
  void* v = y.get();
  // The trtrs row really solves, so it gets a true nonsingular matrix and a right-hand side of its
  // own.
  usm<double> t(q, symmetric(100, 100)), rhs(q, 100, 1.0);
  // Character options are printed as their codes, 'U' as 85 and 'N' as 78, and in the caller's
  // case: the 'r' and 'c' of the last row give 114 and 99. The routine name follows the type, so
  // the complex rows print he and un where the real ones print sy and or.
  const std::vector<verbose_row> table{
      {[&] { c_trtrs('d', 1, 'U', 'N', 'N', 100, 1, t.get(), 100, rhs.get(), 100, l.get(), io.get()); },
       "qorv_lapack_dtrtrs_omp_offload_ilp64(uplo=85,trans=78,diag=78,n=100,nrhs=1,lda=100,ldb=100)"},
      {[&] { c_syev('s', 0, 'N', 'U', 100, p, 100, r.get(), v, -1, nullptr, l.get(), io.get()); },
       "qorv_lapack_ssyev_omp_offload_lp64(jobz=78,uplo=85,n=100,lda=100)"},
      {[&] { c_syevd('c', 0, 'V', 'L', 100, p, 100, r.get(), v, -1, r.get(), 1, l.get(), 1, l.get(), io.get()); },
       "qorv_lapack_cheevd_omp_offload_lp64(jobz=86,uplo=76,n=100,lda=100)"},
      {[&] {
         c_syevx('d', 0, 'V', 'I', 'L', 100, p, 100, 0, 0, 1, 10, 0, l.get(), r.get(), p, 100, v, -1, nullptr, l.get(), l.get(), l.get(), io.get());
       },
       "qorv_lapack_dsyevx_omp_offload_lp64(jobz=86,range=73,uplo=76,n=100,lda=100,vl=0.000000,vu=0.000000,il=1,iu=10,"
       "abstol=0.000000,ldz=100)"},
      {[&] {
         // Reals are printed with six decimals, so the abstol of 1e-9 is expected as 0.000000
         // while vl keeps its sign and fraction as -1.500000.
         c_syevx('z', 1, 'V', 'V', 'U', 3, p, 3, -1.5, 2, 1, 1, 1e-9, l.get(), r.get(), p, 3, v, -1, r.get(), l.get(), l.get(), l.get(), io.get());
       },
       "qorv_lapack_zheevx_omp_offload_ilp64(jobz=86,range=86,uplo=85,n=3,lda=3,vl=-1.500000,vu=2.000000,il=1,iu=1,"
       "abstol=0.000000,ldz=3)"},
      {[&] { c_sygvd('c', 1, 1, 'V', 'L', 500, p, 500, p, 500, r.get(), v, -1, r.get(), 1, l.get(), 1, l.get(), io.get()); },
       "qorv_lapack_chegvd_omp_offload_ilp64(itype=1,jobz=86,uplo=76,n=500,lda=500,ldb=500)"},
      {[&] {
         c_sygvx('d', 0, 1, 'V', 'I', 'U', 500, p, 500, p, 500, 0, 0, 1, 10, 0, l.get(), r.get(), p, 500, v, -1, nullptr, l.get(), l.get(), l.get(), io.get());
       },
       "qorv_lapack_dsygvx_omp_offload_lp64(itype=1,jobz=86,range=73,uplo=85,n=500,lda=500,ldb=500,vl=0.000000,"
       "vu=0.000000,il=1,iu=10,abstol=0.000000,ldz=500)"},
      {[&] { c_sytrd('z', 1, 'L', 100, p, 100, r.get(), r.get(), p, v, -1, l.get(), io.get()); },
       "qorv_lapack_zhetrd_omp_offload_ilp64(uplo=76,n=100,lda=100)"},
      {[&] { c_steqr('d', 0, 'I', 5, r.get(), r.get(), p, 5, r.get(), l.get(), io.get()); },
       "qorv_lapack_dsteqr_omp_offload_lp64(compz=73,n=5,ldz=5)"},
      {[&] { c_orgqr('d', 0, 100, 60, 60, p, 100, p, v, -1, l.get(), io.get()); },
       "qorv_lapack_dorgqr_omp_offload_lp64(m=100,n=60,k=60,lda=100)"},
      {[&] { c_orgqr('z', 1, 100, 60, 60, p, 100, p, v, -1, l.get(), io.get()); },
       "qorv_lapack_zungqr_omp_offload_ilp64(m=100,n=60,k=60,lda=100)"},
      {[&] { c_ormqr('d', 0, 'L', 'T', 100, 60, 60, p, 100, p, p, 100, v, -1, l.get(), io.get()); },
       "qorv_lapack_dormqr_omp_offload_lp64(side=76,trans=84,m=100,n=60,k=60,lda=100,ldc=100)"},
      {[&] { c_ormqr('c', 1, 'r', 'c', 60, 100, 60, p, 100, p, p, 60, v, -1, l.get(), io.get()); },
       "qorv_lapack_cunmqr_omp_offload_ilp64(side=114,trans=99,m=60,n=100,k=60,lda=100,ldc=60)"},
  };
  expect_verbose_lines(table);
}

TEST_F(EigenFaults, HostileArgumentsAreRefusedWithTheirPosition) {
  usm<double> a(q, 64, 1.0), w(q, 64);
  usm<std::complex<float>> c(q, 64, {1.0f, 0});
  usm<int> iw(q, 64), info(q, 4, -9);
  usm<long> info64(q, 4, -9);
  // As both n and lda this asks for about 2^62 elements, and their size in bytes no longer fits in
  // 64 bits. The "syev huge" row expects that to be refused at lda, position 5, and not to wrap to
  // a small size.
  const int big = INT_MAX;
  void* x = a.get();
  void* y = w.get();
  void* i = iw.get();
  void* in = info.get();
  struct row {
    const char* what;
    std::function<void()> call;
    long info;
  };
  // Each row spoils one argument and keeps those before it valid, because the first bad position
  // is the one reported. An example is "syevx vl >= vu": both bounds are 1, the interval is empty,
  // and the code is that of vu, argument 8.
  const std::vector<row> table{
      {"syev jobz", [&] { c_syev('d', 0, 'X', 'U', 2, x, 2, y, y, 64, nullptr, in, io.get()); }, -1},
      {"syev n < 0", [&] { c_syev('d', 0, 'N', 'U', -1, x, 2, y, y, 64, nullptr, in, io.get()); }, -3},
      {"syev null a", [&] { c_syev('d', 0, 'N', 'U', 2, nullptr, 2, y, y, 64, nullptr, in, io.get()); }, -4},
      {"syev lda < n", [&] { c_syev('d', 0, 'N', 'U', 3, x, 2, y, y, 64, nullptr, in, io.get()); }, -5},
      {"syev lwork -2", [&] { c_syev('d', 0, 'N', 'U', 2, x, 2, y, y, -2, nullptr, in, io.get()); }, -8},
      {"syev huge", [&] { c_syev('d', 0, 'N', 'U', big, x, big, y, y, 64, nullptr, in, io.get()); }, -5},
      {"heev null rwork", [&] { c_syev('c', 0, 'N', 'U', 2, c.get(), 2, y, c.get(), 64, nullptr, in, io.get()); }, -9},
      {"syevd null iwork", [&] { c_syevd('d', 0, 'N', 'U', 2, x, 2, y, y, 64, nullptr, 0, nullptr, 8, in, io.get()); }, -9},
      {"syevd liwork -2", [&] { c_syevd('d', 0, 'N', 'U', 2, x, 2, y, y, 64, nullptr, 0, i, -2, in, io.get()); }, -10},
      {"heevd lrwork -2", [&] { c_syevd('c', 0, 'N', 'U', 2, c.get(), 2, y, c.get(), 64, y, -2, i, 8, in, io.get()); }, -10},
      {"syevx range", [&] { c_syevx('d', 0, 'N', 'Q', 'U', 2, x, 2, 0, 0, 1, 2, 0, i, y, y, 1, y, 64, nullptr, i, i, in, io.get()); }, -2},
      {"syevx vl >= vu", [&] { c_syevx('d', 0, 'N', 'V', 'U', 2, x, 2, 1, 1, 1, 2, 0, i, y, y, 1, y, 64, nullptr, i, i, in, io.get()); }, -8},
      {"syevx il > n", [&] { c_syevx('d', 0, 'N', 'I', 'U', 2, x, 2, 0, 0, 3, 3, 0, i, y, y, 1, y, 64, nullptr, i, i, in, io.get()); }, -9},
      {"syevx iu < il", [&] { c_syevx('d', 0, 'N', 'I', 'U', 2, x, 2, 0, 0, 2, 1, 0, i, y, y, 1, y, 64, nullptr, i, i, in, io.get()); }, -10},
      {"syevx null m", [&] { c_syevx('d', 0, 'N', 'A', 'U', 2, x, 2, 0, 0, 1, 2, 0, nullptr, y, y, 1, y, 64, nullptr, i, i, in, io.get()); }, -12},
      {"syevx ldz < n", [&] { c_syevx('d', 0, 'V', 'A', 'U', 2, x, 2, 0, 0, 1, 2, 0, i, y, y, 1, y, 64, nullptr, i, i, in, io.get()); }, -15},
      {"heevx null ifail", [&] {
         // The complex driver has rwork between lwork and iwork, so ifail is argument 20 here. It
         // is required because jobz 'V' asks for eigenvectors.
         c_syevx('c', 0, 'V', 'A', 'U', 2, c.get(), 2, 0, 0, 1, 2, 0, i, y, c.get(), 2, c.get(), 64, y, i, nullptr, in, io.get());
       }, -20},
      {"sygvd itype", [&] { c_sygvd('d', 0, 4, 'N', 'U', 2, x, 2, x, 2, y, y, 64, nullptr, 0, i, 8, in, io.get()); }, -1},
      {"sygvd ldb < n", [&] { c_sygvd('d', 0, 1, 'N', 'U', 2, x, 2, x, 1, y, y, 64, nullptr, 0, i, 8, in, io.get()); }, -8},
      {"sygvx null b", [&] {
         c_sygvx('d', 0, 1, 'N', 'A', 'U', 2, x, 2, nullptr, 2, 0, 0, 1, 2, 0, i, y, y, 1, y, 64, nullptr, i, i, in, io.get());
       }, -8},
      {"sytrd uplo", [&] { c_sytrd('d', 0, 'X', 2, x, 2, y, y, y, y, 64, in, io.get()); }, -1},
      {"steqr compz", [&] { c_steqr('d', 0, 'X', 2, y, y, x, 2, y, in, io.get()); }, -1},
      {"steqr ldz < n", [&] { c_steqr('d', 0, 'V', 3, y, y, x, 2, y, in, io.get()); }, -6},
      // Eigenvalues alone check no matrix: n reals that no memory can hold are refused by n itself.
      {"steqr huge n ILP64", [&] { c_steqr('d', 1, 'N', LONG_MAX / 2, y, y, x, 1, y, info64.get(), io.get()); }, -2},
      {"orgqr n > m", [&] { c_orgqr('d', 0, 2, 3, 1, x, 2, y, y, 64, in, io.get()); }, -2},
      {"orgqr k > n", [&] { c_orgqr('d', 0, 3, 2, 3, x, 3, y, y, 64, in, io.get()); }, -3},
      {"ormqr side", [&] { c_ormqr('d', 0, 'X', 'N', 2, 2, 1, x, 2, y, y, 2, y, 64, in, io.get()); }, -1},
      {"ormqr trans C real", [&] { c_ormqr('d', 0, 'L', 'C', 2, 2, 1, x, 2, y, y, 2, y, 64, in, io.get()); }, -2},
      {"unmqr trans T", [&] { c_ormqr('c', 0, 'L', 'T', 2, 2, 1, c.get(), 2, c.get(), c.get(), 2, c.get(), 64, in, io.get()); }, -2},
      {"ormqr k > nq", [&] { c_ormqr('d', 0, 'R', 'N', 4, 2, 3, x, 4, y, y, 4, y, 64, in, io.get()); }, -5},
      {"ormqr ldc < m", [&] { c_ormqr('d', 0, 'L', 'N', 2, 2, 1, x, 2, y, y, 1, y, 64, in, io.get()); }, -10},
      {"trtrs diag", [&] { c_trtrs('d', 0, 'U', 'N', 'X', 2, 1, x, 2, y, 2, in, io.get()); }, -3},
      {"trtrs ldb < n", [&] { c_trtrs('d', 0, 'U', 'N', 'N', 2, 1, x, 2, y, 1, in, io.get()); }, -9},
      {"trtrs huge ILP64", [&] {
         // n and lda are near 2^62, so their product overflows even a 64-bit integer. The refusal
         // is expected at lda, argument 7, before any element is addressed.
         c_trtrs('d', 1, 'U', 'N', 'N', LONG_MAX / 2, 1, x, LONG_MAX / 2, y, LONG_MAX / 2, info64.get(), io.get());
       }, -7},
  };
  for (const row& t : table) {
    SCOPED_TRACE(t.what);
    // The row's name decides which info is read. A new row that calls an ILP64 entry must have
    // ILP64 in its name, in capitals, and pass info64; otherwise the check looks at the slot the
    // call did not write.
    const bool ilp64 = std::string(t.what).find("ILP64") != std::string::npos;
    info.get()[0] = -9;
    info64.get()[0] = -9;
    const auto a_before = a.values();
    t.call();
    EXPECT_EQ(ilp64 ? info64.values()[0] : info.values()[0], t.info);
    // a backs x, the matrix in the real-type rows, so this shows that a refused call left its
    // input as it was.
    EXPECT_TRUE(bit_equal(a.values(), a_before));
  }
}

// LAPACK refuses a value range only when vu <= vl, so a NaN bound passes its check (and the C++ interface's): the
// entries run the call as the C++ interface does on the same queue, the same count found and no refusal.
TEST_F(EigenFaults, ANanBoundOfTheValueRangeIsNoArgumentError) {
  namespace q6 = tavrin::qorv;
  const long n = 5;
  // Comparisons with a NaN are false, so vu <= vl lets these bounds through. The same test written
  // as !(vl < vu) would refuse them, so the two forms must not be exchanged in the argument
  // checks.
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // One bound is NaN at a time, and the other is far outside the spectrum of the small matrix, so
  // it would cut off no eigenvalue by itself.
  const struct {
    double vl, vu;
  } bounds[] = {{nan, 1e9}, {-1e9, nan}};
  for (const auto& r : bounds)
    for (bool generalized : {false, true}) {
      SCOPED_TRACE(std::string(generalized ? "sygvx" : "syevx") + (std::isnan(r.vl) ? " vl" : " vu") + " NaN");
      usm<double> a(q, symmetric(n, n)), b(q, symmetric(n, n)), w(q, n), z(q, n * n);
      // Starts at -5, as m2 does below, so if neither interface writes a count the two still
      // compare equal.
      usm<long> m(q, 1, -5);
      const long size = generalized ? lapack::sygvx_scratchpad_size<double>(q, 1, q6::compz::vectors, q6::rangev::values,
                                                                            q6::uplo::lower, n, n, n, r.vl, r.vu, 1, n, 0.0, n)
                                    : lapack::syevx_scratchpad_size<double>(q, q6::compz::vectors, q6::rangev::values,
                                                                            q6::uplo::lower, n, n, r.vl, r.vu, 1, n, 0.0, n);
      usm<double> pad(q, size);
      long want = 0;
      // The C++ call sets the standard for the entries: want stays 0 on success or takes the info
      // of a computation error. No other exception type is named here, so one unrelated to
      // computation_error would fail the test.
      try {
        if (generalized)
          lapack::sygvx(q, 1, q6::compz::vectors, q6::rangev::values, q6::uplo::lower, n, a.get(), n, b.get(), n, r.vl,
                        r.vu, 1, n, 0.0, m.get(), w.get(), z.get(), n, pad.get(), size)
              .wait();
        else
          lapack::syevx(q, q6::compz::vectors, q6::rangev::values, q6::uplo::lower, n, a.get(), n, r.vl, r.vu, 1, n, 0.0,
                        m.get(), w.get(), z.get(), n, pad.get(), size)
              .wait();
      } catch (const lapack::computation_error& e) {
        want = e.info();
      }
      const long want_m = m.values()[0];
      for (int ilp64 : {0, 1}) {
        SCOPED_TRACE(ilp64 ? "ILP64" : "LP64");
        // New matrices for each width, because the reference run and the run before may have
        // overwritten theirs. w and z are shared, as their contents are not compared.
        usm<double> a2(q, symmetric(n, n)), b2(q, symmetric(n, n)), work(q, 1 << 12);
        // These arrays are long for both widths; an LP64 entry uses them as int and fills just the
        // front part.
        usm<long> iwork(q, 5 * n + 1), ifail(q, n), m2(q, 1, -5), info(q, 1, -9);
        if (generalized)
          c_sygvx('d', ilp64, 1, 'V', 'V', 'L', n, a2.get(), n, b2.get(), n, r.vl, r.vu, 1, n, 0, m2.get(), w.get(),
                  z.get(), n, work.get(), 1 << 12, nullptr, iwork.get(), ifail.get(), info.get(), io.get());
        else
          c_syevx('d', ilp64, 'V', 'V', 'L', n, a2.get(), n, r.vl, r.vu, 1, n, 0, m2.get(), w.get(), z.get(), n,
                  work.get(), 1 << 12, nullptr, iwork.get(), ifail.get(), info.get(), io.get());
        // Reads the first element in the width that the entry wrote: the whole long for ILP64, the
        // first int of it for LP64.
        const auto narrow = [&](const usm<long>& x) {
          return ilp64 ? x.values()[0] : long(reinterpret_cast<const int*>(x.get())[0]);
        };
        EXPECT_EQ(narrow(info), want);
        EXPECT_EQ(narrow(m2), want_m);
      }
    }
}

}  // namespace
