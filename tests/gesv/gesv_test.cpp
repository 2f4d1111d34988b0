// Public gesv: residuals on both devices and both memory models, the singular factor's error and
// state, empty problems, argument errors (short buffers included) and the scratchpad query.
#include "../getrf/lu_support.hpp"
#include "../common/argument_errors.hpp"
#include "../common/late_write.hpp"

#include <tavrin/qorv/lapack.hpp>
#include <qorv/plan.hpp>

namespace gesv_test {
namespace {

using namespace lu_test;
using qorv_test::expect_illegal_argument;
namespace lapack = tavrin::qorv::lapack;

// Typed fixture without state of its own: gtest instantiates the tests below once per entry of
// element_types, so each test builds its queue and data itself.
template <typename T>
class Gesv : public ::testing::Test {};
TYPED_TEST_SUITE(Gesv, element_types);

// max |A X - B| / (|A| |X| n eps), column sums as norms.
template <typename T>
double solve_residual(long n, long nrhs, const std::vector<T>& a, long lda, const std::vector<T>& x, long ldb,
                      const std::vector<T>& b) {
  // r is packed with leading dimension n, while a, x and b keep their own strides, so padding rows
  // never enter the norm. It holds A X - B, which starts at -b and adds the products; the sign
  // does not matter to a norm.
  std::vector<T> r(static_cast<std::size_t>(n * nrhs));
  for (long j = 0; j < nrhs; ++j)
    for (long i = 0; i < n; ++i) {
      T s = -b[i + j * ldb];
      for (long k = 0; k < n; ++k) s += a[i + k * lda] * x[k + j * ldb];
      r[i + j * n] = s;
    }
  // a has to be the matrix as it was before the call, because gesv replaces it with its factors.
  // The quotient needs n, nrhs and both norms nonzero; the callers pass orders from 1 to 300, and
  // an empty problem would divide by zero.
  const double den = norm1(n, n, a.data(), lda) * norm1(n, nrhs, x.data(), ldb) * n * lapack_eps<T>();
  return norm1(n, nrhs, r.data(), n) / den;
}

// One problem size. Leading dimensions larger than n leave padding rows: {7, 3, 9, 8} has two
// below each column of A and one below each column of B.
struct shape {
  long n, nrhs, lda, ldb;
};

// Each size runs once on USM pointers and once on buffers, from the same a0 and b0, so both forms
// answer to the same residual bound.
TYPED_TEST(Gesv, SolvesOnBothDevicesAndModels) {
  using T = TypeParam;
  // The smallest possible system, one with padding in both arrays, and one with padding in A but a
  // tight B.
  const shape shapes[] = {{1, 1, 1, 1}, {7, 3, 9, 8}, {40, 2, 41, 40}};
  for (device_kind d : both_devices) {
    sycl::queue q = make_queue(d);
    for (const shape& s : shapes) {
      SCOPED_TRACE(::testing::Message() << name_of(d) << " n=" << s.n << " nrhs=" << s.nrhs);
      // The inputs stay on the host: gesv overwrites A with the factors and B with the solution,
      // and the residual needs both originals. The two seeds differ so that B is not made of the
      // same random values as A.
      const std::vector<T> a0 = make_matrix<T>(s.n, s.n, s.lda, matrix_kind::random, 5);
      const std::vector<T> b0 = make_matrix<T>(s.n, s.nrhs, s.ldb, matrix_kind::random, 6);
      // The answer counts elements of T, not bytes, as the typed allocations below rely on.
      const long size = lapack::gesv_scratchpad_size<T>(q, s.n, s.nrhs, s.lda, s.ldb);
      {
        SCOPED_TRACE("usm");
        guarded_usm<T> a(q, a0.size(), sycl::usm::alloc::device, guard_value<T>());
        guarded_usm<T> b(q, b0.size(), sycl::usm::alloc::device, guard_value<T>());
        // The pivots are in shared memory because the host reads them directly below; the
        // scratchpad is device memory, which the host must not dereference.
        long* ipiv = sycl::malloc_shared<long>(s.n, q);
        T* scratch = sycl::malloc_device<T>(size, q);
        a.write(a0);
        b.write(b0);
        // The wait has to come before the pivots are read and before ipiv and scratch are freed,
        // since the submitted work may still use them.
        lapack::gesv(q, s.n, s.nrhs, a.data(), s.lda, ipiv, b.data(), s.ldb, scratch, size).wait();
        EXPECT_LT(solve_residual(s.n, s.nrhs, a0, s.lda, b.read(), s.ldb, b0), residual_threshold);
        EXPECT_TRUE(pivots_in_range(s.n, std::vector<long>(ipiv, ipiv + s.n)));
        EXPECT_EQ(a.guards_changed(guard_value<T>()) + b.guards_changed(guard_value<T>()), 0);
        sycl::free(ipiv, q);
        sycl::free(scratch, q);
      }
      {
        SCOPED_TRACE("buffer");
        std::vector<T> ha = a0, hb = b0, hs(size);
        std::vector<long> hp(s.n);
        {
          // The inner scope matters: the buffer destructors wait for the work and write back to
          // ha, hb and hp, so the vectors hold results only after the closing brace.
          sycl::buffer<T> ab(ha.data(), sycl::range<1>(ha.size())), bb(hb.data(), sycl::range<1>(hb.size()));
          sycl::buffer<long> pb(hp.data(), sycl::range<1>(hp.size()));
          sycl::buffer<T> sb(hs.data(), sycl::range<1>(hs.size()));
          lapack::gesv(q, s.n, s.nrhs, ab, s.lda, pb, bb, s.ldb, sb, size);
        }
        EXPECT_LT(solve_residual(s.n, s.nrhs, a0, s.lda, hb, s.ldb, b0), residual_threshold);
        EXPECT_TRUE(pivots_in_range(s.n, hp));
      }
    }
  }
}

// Above order 256 a GPU factors on the blocked reference road, which on USM stages its panels in the
// pinned host block and takes the info slot alone (code 6's look-ahead road stages them in the
// scratchpad): a USM call on a guarded scratchpad of what its factorization and solve use solves and
// writes nothing past it. gesv asked for the buffer form's panel of device work there, which nothing
// touched.
TYPED_TEST(Gesv, UsmCallTakesWhatItsRoadsUse) {
  using T = TypeParam;
  sycl::queue q = make_queue(device_kind::gpu);
  // The info slot in elements of T, at least 8 bytes: two elements of a 4-byte type, one of an 8-
  // or 16-byte type.
  const long slot = sizeof(T) == 4 ? 2 : 1;
  // Order 300 lies above the 256 limit and order 40 below it, so both sides of the choice run.
  for (const shape& s : {shape{300, 2, 301, 300}, shape{40, 1, 40, 40}}) {
    SCOPED_TRACE(::testing::Message() << "n=" << s.n);
    const bool staged_on_device = s.n > 256 && tavrin::qorv::lapack::internal::device_arch(q) == 6;
    // On architecture code 6 with n = 300 the panels need the full queried size. Otherwise the
    // call is given the slot alone, for example 2 elements for a 4-byte T.
    const long used = staged_on_device ? lapack::gesv_scratchpad_size<T>(q, s.n, s.nrhs, s.lda, s.ldb) : slot;
    const std::vector<T> a0 = make_matrix<T>(s.n, s.n, s.lda, matrix_kind::random, 15);
    const std::vector<T> b0 = make_matrix<T>(s.n, s.nrhs, s.ldb, matrix_kind::random, 16);
    guarded_usm<T> a(q, a0.size(), sycl::usm::alloc::device, guard_value<T>());
    guarded_usm<T> b(q, b0.size(), sycl::usm::alloc::device, guard_value<T>());
    // The allocation has exactly the size passed to gesv, so a write one element past it lands in
    // a guard and is counted below.
    guarded_usm<T> scratch(q, used, sycl::usm::alloc::device, guard_value<T>());
    guarded_usm<long> ipiv(q, s.n, sycl::usm::alloc::device, guard_index);
    a.write(a0);
    b.write(b0);
    lapack::gesv(q, s.n, s.nrhs, a.data(), s.lda, ipiv.data(), b.data(), s.ldb, scratch.data(), used).wait();
    EXPECT_LT(solve_residual(s.n, s.nrhs, a0, s.lda, b.read(), s.ldb, b0), residual_threshold);
    EXPECT_EQ(scratch.guards_changed(guard_value<T>()), 0);
  }
}

// The buffer form takes sub-buffers of the caller's for the matrix, the pivots and the right-hand sides on
// both devices; nothing before them is touched.
TYPED_TEST(Gesv, BufferFormTakesSubBuffers) {
  using T = TypeParam;
  // The sub-buffers start 5 elements into their parents, which is 20 bytes for a 4-byte T and 80
  // for a 16-byte one, so they do not begin on a round boundary.
  const long n = 40, nrhs = 2, lda = 41, ldb = 40, front = 5;
  for (device_kind d : both_devices) {
    SCOPED_TRACE(name_of(d));
    sycl::queue q = make_queue(d);
    const std::vector<T> a0 = make_matrix<T>(n, n, lda, matrix_kind::random, 5);
    const std::vector<T> b0 = make_matrix<T>(n, nrhs, ldb, matrix_kind::random, 6);
    const long size = lapack::gesv_scratchpad_size<T>(q, n, nrhs, lda, ldb);
    // The first front elements keep a marker that the call must not change. For the pivots it is
    // -7, which no valid row index can equal.
    std::vector<T> ha(front + a0.size(), guard_value<T>()), hb(front + b0.size(), guard_value<T>()), hs(size);
    std::vector<long> hp(front + n, -7);
    std::copy(a0.begin(), a0.end(), ha.begin() + front);
    std::copy(b0.begin(), b0.end(), hb.begin() + front);
    {
      sycl::buffer<T> aw(ha.data(), sycl::range<1>(ha.size())), bw(hb.data(), sycl::range<1>(hb.size()));
      sycl::buffer<long> pw(hp.data(), sycl::range<1>(hp.size()));
      // A sub-buffer shares its parent's storage. The results reach ha, hb and hp when the parents
      // are destroyed at the end of this scope, so the checks follow it.
      sycl::buffer<T> ab(aw, sycl::id<1>(front), sycl::range<1>(a0.size()));
      sycl::buffer<T> bb(bw, sycl::id<1>(front), sycl::range<1>(b0.size()));
      sycl::buffer<long> pb(pw, sycl::id<1>(front), sycl::range<1>(n));
      sycl::buffer<T> sb(hs.data(), sycl::range<1>(hs.size()));
      ASSERT_NO_THROW(lapack::gesv(q, n, nrhs, ab, lda, pb, bb, ldb, sb, size));
    }
    for (long k = 0; k < front; ++k) {
      EXPECT_TRUE(same_bits(ha[k], guard_value<T>()) && same_bits(hb[k], guard_value<T>()));
      EXPECT_EQ(hp[k], -7);
    }
    // solve_residual indexes from zero, so the solution behind the marker elements is copied out
    // first.
    EXPECT_LT(solve_residual(n, nrhs, a0, lda, std::vector<T>(hb.begin() + front, hb.end()), ldb, b0),
              residual_threshold);
    EXPECT_TRUE(pivots_in_range(n, std::vector<long>(hp.begin() + front, hp.end())));
  }
}

// Called with no dependencies on an in-order queue, gesv starts after the work submitted before
// it, which here writes a and b late: the solution equals that of a call on the written values.
TYPED_TEST(Gesv, UsmCallsOnAnInOrderQueueStartAfterEarlierWork) {
  using T = TypeParam;
  const long n = 6, nrhs = 2;
  const std::vector<T> a0 = make_matrix<T>(n, n, n, matrix_kind::random, 5);
  const std::vector<T> b0 = make_matrix<T>(n, nrhs, n, matrix_kind::random, 6);
  for (device_kind d : both_devices) {
    SCOPED_TRACE(name_of(d));
    sycl::queue q = qorv_test::in_order_queue(d);
    const long size = lapack::gesv_scratchpad_size<T>(q, n, nrhs, n, n);
    // Runs one complete solve and returns the factors followed by the solution, 36 + 12 = 48
    // elements for n = 6 and nrhs = 2. The late flag goes to place for both operands.
    auto run = [&](bool late) {
      T* a = sycl::malloc_shared<T>(a0.size(), q);
      T* b = sycl::malloc_shared<T>(b0.size(), q);
      long* ipiv = sycl::malloc_shared<long>(n, q);
      T* scratch = sycl::malloc_shared<T>(size, q);
      qorv_test::place(q, a, a0, std::vector<T>(a0.size(), qorv_test::nan_value<T>()), late);
      qorv_test::place(q, b, b0, std::vector<T>(b0.size(), qorv_test::nan_value<T>()), late);
      // No dependency list is passed, so the queue's own order is all that keeps gesv behind the
      // writes to a and b.
      lapack::gesv(q, n, nrhs, a, n, ipiv, b, n, scratch, size).wait_and_throw();
      q.wait();
      std::vector<T> out(a, a + a0.size());
      out.insert(out.end(), b, b + b0.size());
      for (void* p : {static_cast<void*>(a), static_cast<void*>(b), static_cast<void*>(ipiv), static_cast<void*>(scratch)})
        sycl::free(p, q);
      return out;
    };
    // The comparison is exact, with no tolerance. Had gesv picked up the NaN fill, the results
    // would contain NaN, which compares unequal even to itself.
    EXPECT_EQ(run(true), run(false));
  }
}

// U(3,3) exactly zero: gesv's own error with info 3 and its detail text; b untouched, a factored.
TYPED_TEST(Gesv, SingularFactorReportsItsDiagonal) {
  using T = TypeParam;
  // A zero column stays zero under row swaps and elimination, so the third pivot is exactly zero
  // whatever the rounding. Order 5 leaves two more columns to factor after it, which the
  // comparison with the host's factors covers.
  const long n = 5, nrhs = 2;
  // Column 2 (0-based) all zero: U(3,3) is exactly zero.
  std::vector<T> a0 = make_matrix<T>(n, n, n, matrix_kind::random, 9, {2});
  const std::vector<T> b0 = make_matrix<T>(n, nrhs, n, matrix_kind::random, 10);
  const std::string text =
      "tavrin::qorv::lapack::gesv: computation error: info = 3: U(3,3) is exactly zero. The factorization has been "
      "completed, but the factor U is exactly singular, so the solution could not be computed.";
  for (device_kind d : both_devices) {
    sycl::queue q = make_queue(d);
    SCOPED_TRACE(name_of(d));
    const long size = lapack::gesv_scratchpad_size<T>(q, n, nrhs, n, n);
    T* a = sycl::malloc_shared<T>(a0.size(), q);
    T* b = sycl::malloc_shared<T>(b0.size(), q);
    long* ipiv = sycl::malloc_shared<long>(n, q);
    T* scratch = sycl::malloc_shared<T>(size, q);
    std::copy(a0.begin(), a0.end(), a);
    std::copy(b0.begin(), b0.end(), b);
    try {
      // The error is expected from the call itself, not from an event. With no event to wait on, a
      // and b must already be final when the exception arrives, because the host reads them right
      // after.
      lapack::gesv(q, n, nrhs, a, n, ipiv, b, n, scratch, size);
      ADD_FAILURE() << "no error";
    } catch (const lapack::computation_error& e) {
      EXPECT_EQ(e.info(), 3);
      EXPECT_EQ(std::string(e.what()), text);
    }
    const lu_result<T> host = host_lu(n, n, a0, n, true);
    for (long i = 0; i < n * nrhs; ++i) EXPECT_TRUE(same_bits(b[i], b0[i]));
    // The factors are compared within an absolute 1e-4, since host and device may round
    // differently; b, which must not be written, is compared bit for bit.
    for (long i = 0; i < n * n; ++i) EXPECT_NEAR(std::abs(a[i] - host.a[i]), 0.0, 1e-4);
    {
      std::vector<T> ha = a0, hb = b0, hs(size);
      std::vector<long> hp(n);
      try {
        // The buffers live inside the try block, so unwinding destroys them and writes them back
        // before the handler runs. hb therefore shows what the call left behind.
        sycl::buffer<T> ab(ha.data(), sycl::range<1>(ha.size())), bb(hb.data(), sycl::range<1>(hb.size()));
        sycl::buffer<long> pb(hp.data(), sycl::range<1>(n));
        sycl::buffer<T> sb(hs.data(), sycl::range<1>(hs.size()));
        lapack::gesv(q, n, nrhs, ab, n, pb, bb, n, sb, size);
        ADD_FAILURE() << "no error (buffer)";
      } catch (const lapack::computation_error& e) {
        EXPECT_EQ(e.info(), 3);
        EXPECT_EQ(std::string(e.what()), text);
      }
      EXPECT_TRUE(hb == b0);
    }
    sycl::free(a, q), sycl::free(b, q), sycl::free(ipiv, q), sycl::free(scratch, q);
  }
}

// nrhs = 0 (and n = 0): nothing factored or written, the event follows deps.
TYPED_TEST(Gesv, EmptyProblemsTouchNothing) {
  using T = TypeParam;
  for (device_kind d : both_devices) {
    sycl::queue q = make_queue(d);
    // The empty order still has leading dimensions of 1: zero is refused even for n = 0, as the
    // argument test below checks.
    for (const shape& s : {shape{4, 0, 4, 4}, shape{0, 3, 1, 1}}) {
      SCOPED_TRACE(::testing::Message() << name_of(d) << " n=" << s.n << " nrhs=" << s.nrhs);
      const long size = lapack::gesv_scratchpad_size<T>(q, s.n, s.nrhs, s.lda, s.ldb);
      guarded_usm<T> a(q, 16, sycl::usm::alloc::shared, guard_value<T>());
      guarded_usm<T> b(q, 16, sycl::usm::alloc::shared, guard_value<T>());
      long ipiv[4] = {guard_index, guard_index, guard_index, guard_index};
      long* p = sycl::malloc_shared<long>(4, q);
      std::copy(ipiv, ipiv + 4, p);
      T* scratch = sycl::malloc_shared<T>(size, q);
      lapack::gesv(q, s.n, s.nrhs, a.data(), s.lda, p, b.data(), s.ldb, scratch, size).wait();
      EXPECT_EQ(a.guards_changed(guard_value<T>()), 0);
      // Nothing was written to a or b beforehand, so their contents, and not just the guards
      // around them, must still be the guard value.
      for (T x : a.read()) EXPECT_TRUE(same_bits(x, guard_value<T>()));
      for (T x : b.read()) EXPECT_TRUE(same_bits(x, guard_value<T>()));
      for (long i = 0; i < 4; ++i) EXPECT_EQ(p[i], guard_index);
      sycl::free(p, q), sycl::free(scratch, q);
    }
  }
}

// Each call breaks one rule, or two to fix which is reported first, and must name the offending
// argument and its position. Positions count the queue as 1, so n is 2 and scratchpad_size is 10.
TYPED_TEST(Gesv, RefusesHostileArguments) {
  using T = TypeParam;
  sycl::queue q = make_queue(device_kind::gpu);
  T* a = sycl::malloc_shared<T>(64, q);
  T* b = sycl::malloc_shared<T>(64, q);
  long* p = sycl::malloc_shared<long>(8, q);
  T* s = sycl::malloc_shared<T>(64, q);
  const long need = lapack::gesv_scratchpad_size<T>(q, 4, 2, 4, 4);
  // 2^62 times n = 4 is 2^64, which wraps to 0 in 64 bits; a size check on the wrapped product
  // would accept it. The array is blamed for this, not its leading dimension.
  const long huge = long(1) << 62;
  struct usm_case {
    long n, nrhs;
    T* a;
    long lda;
    long* p;
    T* b;
    long ldb;
    T* s;
    long size;
    long position;
    const char* name;
  };
  // Rows with two faults pin the order of the checks. A null a with lda = 0 reports a, even though
  // n = 0. A null scratchpad reports itself when the size is -1, but reports scratchpad_size when
  // the size is 0.
  const usm_case cases[] = {
      {-1, 2, a, 4, p, b, 4, s, need, 2, "n"},
      {4, -1, a, 4, p, b, 4, s, need, 3, "nrhs"},
      {0, 1, nullptr, 0, p, b, 1, s, need, 4, "a"},
      {4, 2, a, 3, p, b, 4, s, need, 5, "lda"},
      {0, 1, a, 0, p, b, 1, s, need, 5, "lda"},
      {4, 2, a, 4, nullptr, b, 4, s, need, 6, "ipiv"},
      {4, 2, a, 4, p, nullptr, 4, s, need, 7, "b"},
      {4, 2, a, 4, p, b, 3, s, need, 8, "ldb"},
      {4, 2, a, huge, p, b, 4, s, need, 4, "a"},    // lda * n leaves the 64-bit range
      {4, 8, a, 4, p, b, huge, s, need, 7, "b"},    // ldb * nrhs leaves the 64-bit range
      {4, 2, a, 4, p, b, 4, nullptr, -1, 9, "scratchpad"},
      {4, 2, a, 4, p, b, 4, nullptr, 0, 10, "scratchpad_size"},
      {4, 2, a, 4, p, b, 4, s, need - 1, 10, "scratchpad_size"},
  };
  for (const usm_case& c : cases) {
    SCOPED_TRACE(c.name);
    expect_illegal_argument(
        [&] { lapack::gesv(q, c.n, c.nrhs, c.a, c.lda, c.p, c.b, c.ldb, c.s, c.size); }, "gesv", c.position, c.name);
  }
  // Buffers shorter than their operands.
  {
    // For n = 4, nrhs = 2 and leading dimensions of 4 the operands take 16, 8 and 4 elements, so
    // 15, 7 and 3 are each one short. The other arguments stay valid, leaving a single one to
    // blame.
    sycl::buffer<T> ab(15), bb(8), sb(need), bb_short(7), sb_short(need > 1 ? need - 1 : 1);
    sycl::buffer<long> pb(4), pb_short(3);
    expect_illegal_argument([&] { lapack::gesv(q, 4, 2, ab, 4, pb, bb, 4, sb, need); }, "gesv", 4, "a");
    sycl::buffer<T> a16(16);
    expect_illegal_argument([&] { lapack::gesv(q, 4, 2, a16, 4, pb_short, bb, 4, sb, need); }, "gesv", 6, "ipiv");
    expect_illegal_argument([&] { lapack::gesv(q, 4, 2, a16, 4, pb, bb_short, 4, sb, need); }, "gesv", 7, "b");
    sycl::buffer<T> s_small(need - 1 > 0 ? need - 1 : 1);
    // When need is 1 there is no shorter nonempty buffer, so the case is skipped. The size passed
    // is the full need, which puts the blame on the buffer at 9 instead of the size at 10.
    if (need > 1)
      expect_illegal_argument([&] { lapack::gesv(q, 4, 2, a16, 4, pb, bb, 4, s_small, need); }, "gesv", 9,
                              "scratchpad");
    // A scratchpad_size above the need: the buffer must hold all of it, as the header says.
    sycl::buffer<T> s_above(need + 2);
    // The buffer covers the need but is one element short of the stated size, need + 2 against
    // need + 3.
    expect_illegal_argument([&] { lapack::gesv(q, 4, 2, a16, 4, pb, bb, 4, s_above, need + 3); }, "gesv", 9,
                            "scratchpad");
  }
  // The query: its own name and positions; its answer is accepted.
  expect_illegal_argument([&] { lapack::gesv_scratchpad_size<T>(q, -1, 1, 1, 1); }, "gesv_scratchpad_size", 2, "n");
  // In the query ldb is argument 5, while in gesv it is 8, because the query takes no arrays.
  expect_illegal_argument([&] { lapack::gesv_scratchpad_size<T>(q, 4, 1, 4, 3); }, "gesv_scratchpad_size", 5, "ldb");
  // Even a small problem needs 8 bytes: 2 elements of a 4-byte T, 1 of an 8-byte T, and 1 of a
  // 16-byte T, where the division gives 0.
  EXPECT_GE(need, long(8 / sizeof(T) > 0 ? 8 / sizeof(T) : 1));
  sycl::free(a, q), sycl::free(b, q), sycl::free(p, q), sycl::free(s, q);
}

}  // namespace
}  // namespace gesv_test
