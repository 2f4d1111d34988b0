// Public grouped getrs_batch: residuals of every road on both devices (orders on both sides of 16
// and 32, every trans, empty groups, one group and several), B untouched around each footprint,
// leading dimensions past 32-bit offsets, argument errors and the scratchpad query.
#include <qorv_sycl_blas_testing.hpp>
#include <sycl/ext/standin/testing.hpp>

#include "../common/callable.hpp"
#include "../getrf/lu_support.hpp"
#include "../common/argument_errors.hpp"
#include "../common/recording.hpp"

#include <sys/mman.h>

#include <tavrin/qorv/lapack.hpp>

namespace getrs_batch_group_test {
namespace {

using namespace lu_test;
using qorv_test::expect_illegal_argument;
namespace lapack = tavrin::qorv::lapack;
using tavrin::qorv::transpose;

template <typename T>
class GetrsBatchGroup : public ::testing::Test {};
TYPED_TEST_SUITE(GetrsBatchGroup, element_types);

// Element (i, k) of op(A), read from the unfactored matrix. Real types treat conjtrans as trans.
template <typename T>
T op_at(transpose t, const std::vector<T>& a, long lda, long i, long k) {
  if (t == transpose::nontrans) return a[i + k * lda];
  const T x = a[k + i * lda];
  if constexpr (is_complex_v<T>) {
    if (t == transpose::conjtrans) return std::conj(x);
  }
  return x;
}

// |op(A) X - B| / (|A| |X| n eps).
template <typename T>
double residual(transpose t, long n, long nrhs, const std::vector<T>& a, long lda, const std::vector<T>& x, long ldb,
                const std::vector<T>& b) {
  // Leaving early for an empty system also avoids a division by zero norms below.
  if (n == 0 || nrhs == 0) return 0;
  // The residual is stored without gaps, with leading dimension n, whatever ldb is.
  std::vector<T> r(static_cast<std::size_t>(n * nrhs));
  for (long j = 0; j < nrhs; ++j)
    for (long i = 0; i < n; ++i) {
      T s = -b[i + j * ldb];
      for (long k = 0; k < n; ++k) s += op_at(t, a, lda, i, k) * x[k + j * ldb];
      r[i + j * n] = s;
    }
  return norm1(n, nrhs, r.data(), n) / (norm1(n, n, a.data(), lda) * norm1(n, nrhs, x.data(), ldb) * n * lapack_eps<T>());
}

// One entry of the grouped interface: size matrices that share trans, n and nrhs. The leading
// dimensions are derived from n in solve_and_check.
struct group {
  transpose trans;
  long n, nrhs, size;
};

// Builds one random system per matrix, factors it on the host, solves the whole batch with one
// call and checks each system by its residual and by what lies around its footprint. Groups with
// n, nrhs or size 0 are accepted, and so is an empty list.
template <typename T>
void solve_and_check(sycl::queue& q, const std::vector<group>& gs) {
  std::vector<transpose> trans;
  std::vector<long> n, nrhs, lda, ldb, sizes;
  // Arrays are required even without groups: keep every data() non-null.
  trans.reserve(1), n.reserve(1), nrhs.reserve(1), lda.reserve(1), ldb.reserve(1), sizes.reserve(1);
  for (const group& g : gs) {
    trans.push_back(g.trans), n.push_back(g.n), nrhs.push_back(g.nrhs), sizes.push_back(g.size);
    // Different leading dimensions for A and B, both larger than n, leave spare rows in each and
    // make a mix-up of the two visible. They stay positive for n 0.
    lda.push_back(g.n + 1), ldb.push_back(g.n + 2);
  }
  // Host copies and device pointers of one matrix. The unfactored a and the first b are kept for
  // the residual; da, db and dp are owned by this test and freed after the system is checked.
  struct system {
    long g;
    std::vector<T> a, lu, b;
    T *da, *db;
    long* dp;
  };
  std::vector<system> sys;
  unsigned seed = 11;
  // Systems are made group by group, which is the order the pointer arrays need. Sizes 2, 2, 0, 1
  // use slots 0 and 1, then 2 and 3, none, then 4.
  for (long g = 0; g < static_cast<long>(gs.size()); ++g)
    for (long j = 0; j < sizes[g]; ++j) {
      system s;
      s.g = g;
      s.a = make_matrix<T>(n[g], n[g], lda[g], matrix_kind::random, seed++);
      const lu_result<T> f = host_lu(n[g], n[g], s.a, lda[g], true);
      s.lu = f.a;
      s.b = make_matrix<T>(n[g], nrhs[g], ldb[g], matrix_kind::random, seed++);
      // The minimum of one element gives empty systems a real allocation, so the pointer arrays
      // hold no pointer from a zero-size request.
      s.da = sycl::malloc_device<T>(std::max<std::size_t>(s.lu.size(), 1), q);
      s.db = sycl::malloc_device<T>(std::max<std::size_t>(s.b.size(), 1), q);
      s.dp = sycl::malloc_device<long>(std::max<long>(n[g], 1), q);
      q.memcpy(s.da, s.lu.data(), s.lu.size() * sizeof(T)).wait();
      q.memcpy(s.db, s.b.data(), s.b.size() * sizeof(T)).wait();
      q.memcpy(s.dp, f.ipiv.data(), n[g] * sizeof(long)).wait();
      sys.push_back(s);
    }
  const std::size_t total = sys.size();
  // The pointer arrays are in device memory, which the host can't fill directly, so they are first
  // built in host vectors and then copied.
  auto** ap = sycl::malloc_device<const T*>(std::max<std::size_t>(total, 1), q);
  auto** pp = sycl::malloc_device<const long*>(std::max<std::size_t>(total, 1), q);
  T** bp = sycl::malloc_device<T*>(std::max<std::size_t>(total, 1), q);
  std::vector<const T*> ha;
  std::vector<const long*> hp;
  std::vector<T*> hb;
  for (const system& s : sys) ha.push_back(s.da), hp.push_back(s.dp), hb.push_back(s.db);
  q.memcpy(ap, ha.data(), total * sizeof(T*)).wait();
  q.memcpy(pp, hp.data(), total * sizeof(long*)).wait();
  q.memcpy(bp, hb.data(), total * sizeof(T*)).wait();
  const long count = static_cast<long>(gs.size());
  const long size =
      lapack::getrs_batch_scratchpad_size<T>(q, trans.data(), n.data(), nrhs.data(), lda.data(), ldb.data(), count,
                                             sizes.data());
  // The expected scratchpad is 8 bytes per matrix, rounded up to whole elements of T. Five
  // matrices need 40 bytes: 10 elements of float, 5 of double, 3 of complex double. With no
  // matrices it is 0, and the call below gets a null scratchpad.
  EXPECT_EQ(size, (8 * static_cast<long>(total) + static_cast<long>(sizeof(T)) - 1) / static_cast<long>(sizeof(T)));
  T* scratch = size > 0 ? sycl::malloc_device<T>(size, q) : nullptr;
  // Waiting here also brings asynchronous errors to the test, and the copies of B below need the
  // solve to be finished.
  lapack::getrs_batch(q, trans.data(), n.data(), nrhs.data(), ap, lda.data(), pp, bp, ldb.data(), count,
                      sizes.data(), scratch, size)
      .wait_and_throw();
  for (std::size_t k = 0; k < total; ++k) {
    const system& s = sys[k];
    const long g = s.g;
    std::vector<T> x(s.b.size());
    q.memcpy(x.data(), s.db, x.size() * sizeof(T)).wait();
    EXPECT_LT(residual(trans[g], n[g], nrhs[g], s.a, lda[g], x, ldb[g], s.b), residual_threshold)
        << "system " << k << " n=" << n[g] << " trans=" << int(trans[g]);
    // Compares the solution with the first B outside the n by nrhs block, so a write into the
    // spare rows is found even when the residual is small.
    EXPECT_EQ(changed_outside(s.b, x, 0, n[g], nrhs[g], ldb[g]), 0);
    // The residual of an empty system is 0 whatever the call did, so here the whole of B is
    // compared instead.
    if (nrhs[g] == 0 || n[g] == 0) {
      EXPECT_TRUE(x == s.b);
    }
    sycl::free(s.da, q), sycl::free(s.db, q), sycl::free(s.dp, q);
  }
  sycl::free(ap, q), sycl::free(pp, q), sycl::free(bp, q);
  if (scratch) sycl::free(scratch, q);
}

TYPED_TEST(GetrsBatchGroup, EveryRoadSolves) {
  using T = TypeParam;
  const auto N = transpose::nontrans, Tr = transpose::trans, C = transpose::conjtrans;
  // Each entry is trans, n, nrhs, size. The largest order in a batch separates the cases: 12 and
  // 16 stay within 16, 17 and 32 need 32, and 33 goes past it. Smaller groups ride along in the
  // mixed batches, so a matrix is also solved on a road wider than its own order.
  const std::vector<std::vector<group>> batches = {
      {{N, 12, 2, 5}},                                              // one group, 16-wide
      {{Tr, 16, 1, 2}, {N, 0, 3, 2}, {C, 5, 3, 0}, {C, 1, 2, 1}},   // several, 16-wide, empty groups
      {{N, 17, 2, 2}, {C, 32, 1, 1}, {Tr, 3, 0, 2}, {N, 16, 2, 1}},  // 32-wide
      {{C, 33, 2, 2}, {N, 4, 3, 1}, {Tr, 40, 1, 0}, {Tr, 7, 2, 2}},  // per group
      {{N, 1, 1, 1}, {Tr, 2, 1, 1}, {C, 3, 1, 1}},                 // a group per matrix
      {},                                                           // no groups
  };
  for (device_kind d : both_devices) {
    sycl::queue q = make_queue(d);
    for (std::size_t i = 0; i < batches.size(); ++i) {
      SCOPED_TRACE(::testing::Message() << name_of(d) << " batch " << i);
      solve_and_check<T>(q, batches[i]);
    }
  }
}

// Factors whose first row of U lies below the normal range (1e-310 in double, 1e-40 in float), B's
// first row with it: the host LAPACK divides by U's first diagonal element and gives finite solutions
// of order 1; so must the fused kernels (16 and 32 lanes). The host's complex quotient and its
// transposed solves do not reach that range (they give NaN), so those have nothing to match.
TYPED_TEST(GetrsBatchGroup, SubnormalDiagonalMatchesHostLapack) {
  using T = TypeParam;
  using R = real_t<T>;
  if constexpr (is_complex_v<T>) GTEST_SKIP() << "the host LAPACK gives NaN at this scale";
  // Both values are below the smallest normal number, and their reciprocals overflow: 1e40 exceeds
  // the float maximum of about 3.4e38, and 1e310 the double maximum of about 1.8e308. A kernel
  // that multiplied by the reciprocal of the diagonal would give infinities where a division stays
  // finite.
  const R tiny = std::is_same_v<R, float> ? R(1e-40f) : R(1e-310);
  const auto N = transpose::nontrans;
  struct case_t {
    transpose trans;
    long n;
  };
  // Orders inside and at the upper end of each width: 3 and 16 for 16 lanes, 20 and 32 for 32
  // lanes.
  const case_t cases[] = {{N, 3}, {N, 16}, {N, 20}, {N, 32}};
  {
    sycl::queue q = make_queue(device_kind::gpu);
    for (const case_t& c : cases) {
      SCOPED_TRACE(::testing::Message() << "n=" << c.n);
      const long n = c.n, nrhs = 2, ld = n + 1, size = 1;
      std::vector<T> lu(static_cast<std::size_t>(ld * n), T(0)), b(static_cast<std::size_t>(ld * nrhs), T(0));
      // The factors are written down directly, with no matrix factored. The diagonal n + 1 is
      // large beside the other entries, which are at most 0.25 in the real part; the elements
      // below it are the multipliers of L, whose unit diagonal is implied.
      for (long j = 0; j < n; ++j)
        for (long i = 0; i < n; ++i)
          lu[i + j * ld] = i == j ? make_value<T>(n + 1.0, 0.5) : make_value<T>(0.5 / (1 + i + j), 0.25 * (i < j));
      // Scales row 0 of U only; the multipliers in column 0 keep their size. Row 0 of B gets the
      // same factor below, so it cancels in the last step of the back substitution and x(0) is of
      // ordinary size.
      for (long j = 0; j < n; ++j) lu[j * ld] *= tiny;
      for (long j = 0; j < nrhs; ++j)
        for (long i = 0; i < n; ++i) b[i + j * ld] = make_value<T>(1.0 + i + j, 0.5 * j) * (i == 0 ? tiny : R(1));
      std::vector<long> ipiv(static_cast<std::size_t>(n));
      for (long i = 0; i < n; ++i) ipiv[i] = i + 1;
      // Pivots are 1-based, so for n 3 they are 1, 3, 3. Moving row 0 would put the tiny
      // right-hand side against a diagonal element of normal size and lose the case under test.
      ipiv[1] = n;  // an interchange that leaves row 0 in place
      std::vector<T> want = b;
      {
        const char t = 'N';
        // The info value starts at -1 so that a call that never writes it fails the check. The
        // solution replaces the copy in want, and b stays as input for the device.
        long n_ = n, nrhs_ = nrhs, lda_ = ld, ldb_ = ld, info = -1;
        qorv_test::host_getrs(&t, &n_, &nrhs_, lu.data(), &lda_, ipiv.data(), want.data(), &ldb_, &info, 1);
        ASSERT_EQ(info, 0);
      }
      // Shared allocations let the host fill the factors, pivots and pointer arrays, and read the
      // solution, without explicit copies.
      T* da = sycl::malloc_shared<T>(lu.size(), q);
      T* db = sycl::malloc_shared<T>(b.size(), q);
      long* dp = sycl::malloc_shared<long>(ipiv.size(), q);
      std::copy(lu.begin(), lu.end(), da), std::copy(b.begin(), b.end(), db);
      std::copy(ipiv.begin(), ipiv.end(), dp);
      auto** ap = sycl::malloc_shared<const T*>(1, q);
      auto** pp = sycl::malloc_shared<const long*>(1, q);
      T** bp = sycl::malloc_shared<T*>(1, q);
      ap[0] = da, pp[0] = dp, bp[0] = db;
      // There is one group, so the addresses of single values serve as the arrays, and ld stands
      // for both leading dimensions.
      const long sc = lapack::getrs_batch_scratchpad_size<T>(q, &c.trans, &n, &nrhs, &ld, &ld, 1, &size);
      T* scratch = sycl::malloc_device<T>(std::max<long>(sc, 1), q);
      lapack::getrs_batch(q, &c.trans, &n, &nrhs, ap, &ld, pp, bp, &ld, 1, &size, scratch, sc).wait_and_throw();
      for (long j = 0; j < nrhs; ++j)
        for (long i = 0; i < n; ++i) {
          const T got = db[i + j * ld], w = want[i + j * ld];
          ASSERT_TRUE(std::isfinite(std::abs(got))) << "x(" << i << ", " << j << ") = " << got;
          // The bound is relative for elements larger than 1 and absolute below that, so small
          // elements are not held to an accuracy the solve can't give. For n 3 it is 192 eps at
          // magnitude 1.
          EXPECT_LE(std::abs(got - w), 64 * n * lapack_eps<T>() * std::max(R(1), std::abs(w)))
              << "x(" << i << ", " << j << ") = " << got << " against " << w;
        }
      sycl::free(da, q), sycl::free(db, q), sycl::free(dp, q), sycl::free(ap, q), sycl::free(pp, q);
      sycl::free(bp, q), sycl::free(scratch, q);
    }
  }
}

// The one-launch road keeps its group table in host USM: when that memory cannot be had the call ends in the
// library's host_bad_alloc, not in the standard library's exception, with B untouched.
TYPED_TEST(GetrsBatchGroup, FusedRoadWithoutHostMemoryEndsInHostBadAlloc) {
  using T = TypeParam;
  sycl::queue q = make_queue(device_kind::gpu);
  // Two small groups of orders 3 and 4 with different trans, which the one-launch road takes
  // together.
  const transpose trans[] = {transpose::nontrans, transpose::trans};
  const long n[] = {3, 4}, nrhs[] = {1, 2}, ld[] = {4, 4}, sizes[] = {1, 1};
  std::vector<T> lu = make_matrix<T>(4, 4, 4, matrix_kind::random, 3), b0 = make_matrix<T>(4, 2, 4, matrix_kind::random, 4);
  // A random matrix with a raised diagonal serves directly as the factors. Both systems read the
  // same factors and pivots, but each has its own 8 elements of B.
  for (long i = 0; i < 4; ++i) lu[i + 4 * i] += T(8);
  T* a = sycl::malloc_shared<T>(16, q);
  T* b = sycl::malloc_shared<T>(16, q);
  long* p = sycl::malloc_shared<long>(4, q);
  std::copy(lu.begin(), lu.end(), a), std::copy(b0.begin(), b0.end(), b), std::copy(b0.begin(), b0.end(), b + 8);
  for (long i = 0; i < 4; ++i) p[i] = i + 1;
  auto** ap = sycl::malloc_shared<const T*>(2, q);
  auto** pp = sycl::malloc_shared<const long*>(2, q);
  T** bp = sycl::malloc_shared<T*>(2, q);
  ap[0] = ap[1] = a, pp[0] = pp[1] = p, bp[0] = b, bp[1] = b + 8;
  const long size = lapack::getrs_batch_scratchpad_size<T>(q, trans, n, nrhs, ld, ld, 2, sizes);
  T* scratch = sycl::malloc_device<T>(size, q);
  // Armed after the test's own allocations and right before the call, so the next host allocation,
  // the one that fails, is made inside the library.
  sycl::ext::standin::fail_next_allocation(sycl::usm::alloc::host);
  try {
    lapack::getrs_batch(q, trans, n, nrhs, ap, ld, pp, bp, ld, 2, sizes, scratch, size).wait_and_throw();
    ADD_FAILURE() << "no host_bad_alloc";
  } catch (const tavrin::qorv::host_bad_alloc& e) {
    EXPECT_NE(std::string(e.what()).find("getrs_batch"), std::string::npos) << e.what();
  } catch (const std::exception& e) {
    ADD_FAILURE() << "not the library's exception: " << e.what();
  }
  // Both blocks of B are compared in full, so the failure has to come before any kernel writes a
  // solution.
  EXPECT_TRUE(std::equal(b0.begin(), b0.end(), b) && std::equal(b0.begin(), b0.end(), b + 8));
  sycl::free(a, q), sycl::free(b, q), sycl::free(p, q), sycl::free(ap, q), sycl::free(pp, q), sycl::free(bp, q);
  sycl::free(scratch, q);
}

// On architecture code 6 the per-group road interchanges rows with the explicit-SIMD kernel, one
// launch per group over blocks of 4 columns of every matrix (5 right-hand sides: 2 blocks), forward
// before the solves and backward after them, 16 pivots at a time where there are 16.
TYPED_TEST(GetrsBatchGroup, ArchitectureSixInterchangesWithTheExplicitSimdKernel) {
  using T = TypeParam;
  const auto N = transpose::nontrans, Tr = transpose::trans, C = transpose::conjtrans;
  tavrin::qorv::gpu::testing::set_architecture(6);
  sycl::queue q = make_queue(device_kind::gpu);
  // Recording has to be on before the solve, and the launches are read while this object is still
  // alive.
  const qorv_test::recording<sycl::ext::standin::record_dvec_launches> recording;
  // Orders above 32 put the whole batch on the per-group road, including the last group of order
  // 20. The residuals are checked here as well, so the interchanges must be right and not just
  // launched.
  solve_and_check<T>(q, {{N, 40, 5, 2}, {Tr, 37, 4, 3}, {C, 33, 1, 1}, {N, 20, 0, 2}});
  const auto launches = sycl::ext::standin::dvec_launches();
  ASSERT_EQ(launches.size(), 4u);
  // Each range is blocks of columns by matrices, with the blocks being nrhs / 4 rounded up: 5, 4,
  // 1 and 0 right-hand sides give 2, 1, 1 and 0. The group without right-hand sides still has a
  // launch, with an empty range.
  const std::vector<std::vector<std::size_t>> ranges = {{2, 2}, {1, 3}, {1, 1}, {0, 2}};
  for (std::size_t g = 0; g < launches.size(); ++g) {
    EXPECT_EQ(launches[g].name, "laswp_batch_group_dvec");
    EXPECT_EQ(launches[g].global, ranges[g]) << g;
    EXPECT_EQ(launches[g].local, (std::vector<std::size_t>{1, 1}));
  }
  tavrin::qorv::gpu::testing::clear_device_answers();
}

// A leading dimension of B at 2^31: the fused kernels must not wrap the offset of column 1. The
// memory is reserved, never committed beyond the two touched pages.
TYPED_TEST(GetrsBatchGroup, LeadingDimensionsPast32BitOffsets) {
  using T = TypeParam;
  // Column 1 of B starts at element 2^31, one more than a signed 32-bit integer can hold; an
  // offset computed in that type would turn negative.
  const long ldb = long(1) << 31;
  // Room for one element past the leading dimension, so b[ldb] is the last element of the region.
  // For float this is 8 GiB plus 4 bytes of address space.
  const std::size_t bytes = (static_cast<std::size_t>(ldb) + 1) * sizeof(T);
  void* region = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  ASSERT_NE(region, MAP_FAILED);
  T* b = static_cast<T*>(region);
  for (device_kind d : both_devices) {
    sycl::queue q = make_queue(d);
    SCOPED_TRACE(name_of(d));
    // Set again for each device, because the solve replaces B. With A = 3 the solutions are 3 / 3
    // = 1 and 6 / 3 = 2, both exact, so they can be compared with ==.
    b[0] = T(3), b[ldb] = T(6);
    T* a = sycl::malloc_shared<T>(1, q);
    long* p = sycl::malloc_shared<long>(1, q);
    a[0] = T(3), p[0] = 1;
    auto** ap = sycl::malloc_shared<const T*>(1, q);
    auto** pp = sycl::malloc_shared<const long*>(1, q);
    T** bp = sycl::malloc_shared<T*>(1, q);
    // B is the mapped region itself, not a USM allocation, so the device has to be able to reach
    // ordinary host memory.
    ap[0] = a, pp[0] = p, bp[0] = b;
    const transpose t = transpose::nontrans;
    long n = 1, nrhs = 2, lda = 1, size = 1;
    // Two elements cover the 8 bytes one matrix needs in each type, float being the one that needs
    // both.
    T* s = sycl::malloc_shared<T>(2, q);
    lapack::getrs_batch(q, &t, &n, &nrhs, ap, &lda, pp, bp, &ldb, 1, &size, s, 2).wait_and_throw();
    EXPECT_TRUE(b[0] == T(1));
    EXPECT_TRUE(b[ldb] == T(2));
    sycl::free(a, q), sycl::free(p, q), sycl::free(ap, q), sycl::free(pp, q), sycl::free(bp, q), sycl::free(s, q);
  }
  // The mapping is shared by both devices' runs and is released after the loop, when no kernel
  // uses it any more.
  munmap(region, bytes);
}

TYPED_TEST(GetrsBatchGroup, RefusesHostileArguments) {
  using T = TypeParam;
  sycl::queue q = make_queue(device_kind::gpu);
  transpose t[] = {transpose::nontrans, transpose::trans};
  long n[] = {3, 2}, nrhs[] = {1, 1}, ld[] = {3, 2}, sizes[] = {1, 2};
  // Three null entries match the group sizes 1 + 2. The refusals have to come from the arguments
  // alone, before a matrix pointer is followed.
  const T* a[3] = {};
  const long* p[3] = {};
  T* b[3] = {};
  const long need = lapack::getrs_batch_scratchpad_size<T>(q, t, n, nrhs, ld, ld, 2, sizes);
  std::vector<T> s(need + 1);
  // With n {3, 2}, small breaks ld >= n in group 0 only. For huge, 2^62 * 3 no longer fits a
  // signed 64-bit integer, so the element count itself overflows.
  long neg[] = {-1, 2}, small[] = {2, 2}, negs[] = {-1, 1}, huge[] = {long(1) << 62, 2};
  // Here 2^61 * 3 elements still fit 64 bits, but multiplied by at least 4 bytes per element they
  // do not, so the size has to be checked in bytes too.
  long wide[] = {long(1) << 61, 2};
  // The first group is valid and the second is not, so checking trans of group 0 alone would miss
  // it.
  const transpose odd[] = {transpose::nontrans, static_cast<transpose>(2)};
  // Packs one set of arguments into a callable that runs later. The pointers are captured by value
  // and the arrays they point to outlive the table; mutable is needed because the captured queue
  // would otherwise be const.
  const auto call = [&](const transpose* tr, const long* nn, const long* rr, const T* const* aa, const long* la,
                        const long* const* pv, T** bb, const long* lb, long count, const long* sz, T* sp, long ss) {
    return [=]() mutable { lapack::getrs_batch(q, tr, nn, rr, aa, la, pv, bb, lb, count, sz, sp, ss); };
  };
  // The position counts the arguments of the public call from 1, with the queue first, so trans is
  // 2 and scratchpad_size is 13.
  struct row {
    qorv_test::callable<void()> f;
    long position;
    const char* name;
  };
  // The order of the checks matters where more than one argument is wrong. In the row with a null
  // scratchpad the size 1 is also too small, and position 12 must be reported, not 13.
  const row rows[] = {
      {call(nullptr, n, nrhs, a, ld, p, b, ld, 2, sizes, s.data(), need), 2, "trans"},
      {call(odd, n, nrhs, a, ld, p, b, ld, 2, sizes, s.data(), need), 2, "trans"},  // every device refuses it
      {call(t, n, nrhs, a, wide, p, b, ld, 2, sizes, s.data(), need), 6, "lda"},    // bytes past 64 bits
      {call(t, nullptr, nrhs, a, ld, p, b, ld, 2, sizes, s.data(), need), 3, "n"},
      {call(t, n, nullptr, a, ld, p, b, ld, 2, sizes, s.data(), need), 4, "nrhs"},
      {call(t, n, nrhs, nullptr, ld, p, b, ld, 2, sizes, s.data(), need), 5, "a_ptrs"},
      {call(t, n, nrhs, a, nullptr, p, b, ld, 2, sizes, s.data(), need), 6, "lda"},
      {call(t, n, nrhs, a, ld, nullptr, b, ld, 2, sizes, s.data(), need), 7, "ipiv_ptrs"},
      {call(t, n, nrhs, a, ld, p, nullptr, ld, 2, sizes, s.data(), need), 8, "b_ptrs"},
      {call(t, n, nrhs, a, ld, p, b, nullptr, 2, sizes, s.data(), need), 9, "ldb"},
      {call(t, n, nrhs, a, ld, p, b, ld, -1, sizes, s.data(), need), 10, "group_count"},
      {call(t, n, nrhs, a, ld, p, b, ld, 2, nullptr, s.data(), need), 11, "group_sizes"},
      {call(t, neg, nrhs, a, ld, p, b, ld, 2, sizes, s.data(), need), 3, "n"},
      {call(t, n, neg, a, ld, p, b, ld, 2, sizes, s.data(), need), 4, "nrhs"},
      {call(t, n, nrhs, a, small, p, b, ld, 2, sizes, s.data(), need), 6, "lda"},
      {call(t, n, nrhs, a, ld, p, b, small, 2, sizes, s.data(), need), 9, "ldb"},  // group 0 first
      {call(t, n, nrhs, a, ld, p, b, ld, 2, negs, s.data(), need), 11, "group_sizes"},
      {call(t, n, nrhs, a, huge, p, b, ld, 2, sizes, s.data(), need), 6, "lda"},  // lda * n overflows
      {call(t, n, nrhs, a, ld, p, b, ld, 2, sizes, nullptr, 1), 12, "scratchpad"},
      {call(t, n, nrhs, a, ld, p, b, ld, 2, sizes, s.data(), need - 1), 13, "scratchpad_size"},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    expect_illegal_argument(r.f, "getrs_batch", r.position, r.name);
  }
  // Without groups nothing is needed; the query names its own positions and checks trans.
  lapack::getrs_batch(q, t, n, nrhs, a, ld, p, b, ld, 0, sizes, nullptr, 0).wait();
  transpose bad[] = {transpose::nontrans, static_cast<transpose>(2)};
  // The query takes no pointer arrays, so group_sizes is its argument 8, against 11 in the solve,
  // while trans is 2 in both.
  expect_illegal_argument([&] { lapack::getrs_batch_scratchpad_size<T>(q, bad, n, nrhs, ld, ld, 2, sizes); },
                          "getrs_batch_scratchpad_size", 2, "trans");
  expect_illegal_argument([&] { lapack::getrs_batch_scratchpad_size<T>(q, t, n, nrhs, ld, ld, 2, nullptr); },
                          "getrs_batch_scratchpad_size", 8, "group_sizes");
}

}  // namespace
}  // namespace getrs_batch_group_test
