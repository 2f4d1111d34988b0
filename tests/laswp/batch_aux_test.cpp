// The batched auxiliary kernels of the batched solvers: laset and laswp over grouped and strided
// batches, against per-matrix host computations, with everything between and around the matrices
// checked for stray writes.
#include "../getrf/lu_support.hpp"

#include <memory>

#include <qorv/laswp.hpp>
#include <qorv_sycl_blas_testing.hpp>

namespace lu_test {
namespace {

namespace internal = tavrin::qorv::lapack::internal;
namespace gpu_testing = tavrin::qorv::gpu::testing;

// The fixture holds no state. It exists so that every TYPED_TEST below is instantiated once per
// type in element_types.
template <typename T>
class BatchAux : public ::testing::Test {};
TYPED_TEST_SUITE(BatchAux, element_types);

// The laset pattern on an m x n block with leading dimension ld, written over `a` from `offset`.
template <typename T>
void apply_laset(std::vector<T>& a, long offset, long m, long n, long ld, T alpha, T beta) {
  // Storage is column-major, and only the first m entries of a column are written. With ld > m the
  // remaining ld - m entries keep their contents, and with m or n zero nothing changes.
  for (long j = 0; j < n; ++j)
    for (long i = 0; i < m; ++i) a[offset + i + j * ld] = i == j ? beta : alpha;
}

// The host interchanges of one matrix (rows k1..k2, forward for incx > 0), pivots at unit stride.
template <typename T>
void apply_laswp(std::vector<T>& a, long offset, long n, long ld, long k1, long k2, const long* ipiv, long incx) {
  // With no columns there is nothing to interchange, so the host routine is not called at all.
  if (n <= 0) return;
  // Only the sign of incx survives: 2 becomes forward at unit stride, and 0 counts as backward.
  // The kernels are held to the same reading.
  const long dir = incx > 0 ? 1 : -1;
  host_laswp(&n, a.data() + offset, &ld, &k1, &k2, ipiv, &dir);
}

// A strided batch in flat storage: matrices of m rows at a_off + b*stride, gaps between them.
struct strided_shape {
  // All quantities are in elements. A stride larger than lda * n leaves a gap after each matrix:
  // shape {2, 4, 2, 11, 3, 5} uses 8 of every 11 elements, so 3 must stay untouched.
  long m, n, lda, stride, batch, a_off;
  // Covers the lead-in, all matrices with their gaps, and a tail of guard elements. An empty batch
  // still yields a_off + guard elements, which have to come back unchanged.
  long count() const { return a_off + stride * batch + guard; }
};

// ---- Strided laset ------------------------------------------------------------------------------------

TYPED_TEST(BatchAux, StridedLasetWritesThePatternOnly) {
  using T = TypeParam;
  // The two values differ, so exchanging the diagonal and off-diagonal values would show in the
  // comparison.
  const T alpha = make_value<T>(0.25, -1.5), beta = make_value<T>(-3, 2);
  const strided_shape shapes[] = {
      {3, 3, 3, 9, 2, 0},      // two identities back to back
      {2, 4, 2, 11, 3, 5},     // wide, gaps, offset
      {4, 2, 6, 12, 2, 1},     // rows 4 and 5 of every column keep their contents
      {5, 3, 5, 20, 0, 2},     // empty batch
      {0, 3, 1, 4, 2, 0},      // no rows
      {511, 2, 512, 1030, 2, 3},  // the largest row-kernel shape
      {1, 512, 1, 515, 2, 4},  // the smallest tile-kernel shape
      {600, 3, 601, 1810, 1, 0},  // tile kernel, many rows
  };
  for (device_kind d : both_devices) {
    sycl::queue q = make_queue(d);
    for (const strided_shape& s : shapes) {
      // The expected data is built without looking at uplo. All three letters must therefore fill
      // the whole rectangle, not just one triangle.
      for (char uplo : {'A', 'U', 'L'}) {
        SCOPED_TRACE(std::string(name_of(d)) + " m=" + std::to_string(s.m) + " n=" + std::to_string(s.n) + " uplo=" + uplo);
        // The seed depends on the shape alone, so a shape starts from the same data on both
        // devices and for every uplo.
        std::mt19937 gen(static_cast<unsigned>(s.m * 31 + s.n));
        std::vector<T> before = random_values<T>(s.count(), gen);
        std::vector<T> expected = before;
        for (long b = 0; b < s.batch; ++b) apply_laset(expected, s.a_off + b * s.stride, s.m, s.n, s.lda, alpha, beta);
        // Three distinct values make a changed entry visible wherever it happens. The kernels are
        // expected to leave info alone on success.
        std::vector<long> info_before = {7, 8, 9};
        {
          SCOPED_TRACE("usm");
          guarded_usm<T> a(q, s.count(), sycl::usm::alloc::device, guard_value<T>());
          guarded_usm<long> info(q, 3, sycl::usm::alloc::device, guard_index);
          a.write(before);
          info.write(info_before);
          internal::laset_batch_sycl(q, uplo, s.m, s.n, alpha, beta, a.data(), s.lda, s.stride, s.batch, info.data(),
                                     {}, s.a_off, 1)
              .wait_and_throw();
          // The comparison spans the entire allocation: the elements before a_off, rows between m
          // and lda, gaps between matrices and the tail, as well as the pattern itself.
          EXPECT_TRUE(a.read() == expected);
          EXPECT_EQ(a.guards_changed(guard_value<T>()), 0);
          EXPECT_EQ(info.read(), info_before);
        }
        {
          SCOPED_TRACE("buffer");
          // The buffers work on copies because a buffer may write back to its host memory, and
          // info_before is still needed for the comparison. Declaring the vectors before the
          // buffers keeps them alive until the buffers are destroyed.
          std::vector<T> storage = before;
          std::vector<long> info_storage = info_before;
          sycl::buffer<T, 1> a(storage.data(), sycl::range<1>(storage.size()));
          sycl::buffer<long, 1> info(info_storage.data(), sycl::range<1>(info_storage.size()));
          // No explicit wait is needed here: the runtime orders later accesses to a buffer after
          // the kernel that writes it.
          internal::laset_batch_sycl(q, uplo, s.m, s.n, alpha, beta, a, s.lda, s.stride, s.batch, info, {}, s.a_off, 1);
          EXPECT_TRUE(read_buffer(a) == expected);
          EXPECT_EQ(read_buffer(info), info_before);
        }
      }
    }
  }
}

// The launch range of the whole batch must fit in a signed 32-bit integer: the row kernel launches
// batch * 512 work-items for m = 511, the tile kernel batch * 512 * 512 for m = n = 512.
TEST(BatchAuxLimits, StridedLasetRefusesOversizedBatches) {
  sycl::queue q = make_queue(device_kind::gpu);
  const struct {
    // Both positive batches land exactly one past the largest signed 32-bit value: 8192 * 512 *
    // 512 and 4194304 * 512 are each 2^31. The last entry covers a negative batch.
    long order, batch;
  } refused[] = {{512, 8192}, {511, 4194304}, {4, -1}};
  for (const auto& r : refused) {
    try {
      // The matrix and info pointers are null, so the refusal has to come from the submission
      // itself, before any kernel could dereference them. That is also why nothing waits on the
      // result.
      internal::laset_batch_sycl(q, 'A', r.order, r.order, 0.0, 1.0, static_cast<double*>(nullptr), r.order,
                                 r.order * r.order, r.batch, nullptr, {}, 0, 0);
      // A non-fatal failure lets the loop go on to the remaining sizes.
      ADD_FAILURE() << "batch " << r.batch << " of order " << r.order << " was accepted";
    } catch (const sycl::exception& e) {
      EXPECT_EQ(e.code(), sycl::errc::nd_range);
    }
  }
}

// ---- Strided laswp ------------------------------------------------------------------------------------

TYPED_TEST(BatchAux, StridedLaswpMatchesHostPerMatrix) {
  using T = TypeParam;
  // Every layout parameter leaves slack: lda 8 keeps two unused rows per column, stride 37 keeps 5
  // elements after the 32 of a matrix, and stride_ipiv 7 keeps one entry after 6 pivots. A kernel
  // that mixes up a stride or an offset then works on the wrong elements.
  const long m = 6, n = 4, lda = 8, stride = lda * n + 5, batch = 3, a_off = 3, stride_ipiv = 7, ipiv_off = 2;
  const long a_count = a_off + stride * batch + guard, p_count = ipiv_off + stride_ipiv * batch + guard;
  std::mt19937 gen(5);
  std::vector<T> before = random_values<T>(a_count, gen);
  std::vector<long> pivots(p_count, guard_index);
  // Pivots are 1-based rows within their own matrix. They may lie above their own row, so the
  // result depends on following them strictly in order.
  std::uniform_int_distribution<long> row(1, m);
  for (long b = 0; b < batch; ++b)
    for (long r = 0; r < m; ++r) pivots[ipiv_off + b * stride_ipiv + r] = row(gen);

  // In order: forward over all rows, backward over a middle range, incx 2 and incx 0 for the sign
  // rule, then three cases that must change nothing: k1 after k2, no columns, and an empty batch.
  const struct {
    long k1, k2, incx, n, batch;
  } cases[] = {{1, 6, 1, n, batch}, {2, 5, -1, n, batch}, {2, 5, 2, n, batch}, {3, 6, 0, n, batch},
               {4, 3, 1, n, batch}, {1, 6, 1, 0, batch}, {1, 6, -1, n, 0}};
  for (device_kind d : both_devices) {
    sycl::queue q = make_queue(d);
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(name_of(d)) + " k1=" + std::to_string(c.k1) + " k2=" + std::to_string(c.k2) +
                   " incx=" + std::to_string(c.incx) + " n=" + std::to_string(c.n) + " batch=" + std::to_string(c.batch));
      std::vector<T> expected = before;
      // The loop runs over the case's own batch, so for the empty batch the expected data stays
      // equal to the input.
      for (long b = 0; b < c.batch; ++b)
        apply_laswp(expected, a_off + b * stride, c.n, lda, c.k1, c.k2, pivots.data() + ipiv_off + b * stride_ipiv,
                    c.incx);
      long info_value = 11;
      {
        SCOPED_TRACE("usm");
        guarded_usm<T> a(q, a_count, sycl::usm::alloc::device, guard_value<T>());
        guarded_usm<long> piv(q, p_count, sycl::usm::alloc::device, guard_index);
        guarded_usm<long> info(q, 1, sycl::usm::alloc::device, guard_index);
        a.write(before);
        piv.write(pivots);
        info.write({info_value});
        internal::laswp_batch_sycl(q, c.n, a.data(), lda, stride, c.k1, c.k2, piv.data(), stride_ipiv, c.incx,
                                   c.batch, info.data(), {}, a_off, ipiv_off, 0)
            .wait_and_throw();
        EXPECT_TRUE(a.read() == expected);
        EXPECT_EQ(a.guards_changed(guard_value<T>()), 0);
        // Pivots are input only, and the entries between and around the vectors are compared too.
        EXPECT_EQ(piv.read(), pivots);
        EXPECT_EQ(info.read(), std::vector<long>{info_value});
      }
      {
        SCOPED_TRACE("buffer");
        std::vector<T> storage = before;
        std::vector<long> piv_storage = pivots, info_storage = {info_value};
        sycl::buffer<T, 1> a(storage.data(), sycl::range<1>(storage.size()));
        sycl::buffer<long, 1> piv(piv_storage.data(), sycl::range<1>(piv_storage.size()));
        sycl::buffer<long, 1> info(info_storage.data(), sycl::range<1>(1));
        internal::laswp_batch_sycl(q, c.n, a, lda, stride, c.k1, c.k2, piv, stride_ipiv, c.incx, c.batch, info, {},
                                   a_off, ipiv_off, 0);
        EXPECT_TRUE(read_buffer(a) == expected);
        EXPECT_EQ(read_buffer(piv), pivots);
        EXPECT_EQ(read_buffer(info), std::vector<long>{info_value});
      }
    }
  }
}

// Forward followed by backward with the same pivots restores the batch, also when the architecture
// answers 6 (whose optimized road is not built: the reference kernels serve it).
TEST(BatchAuxDispatch, StridedLaswpRoundTripOnEveryArchitecture) {
  for (int arch : {6, 3}) {
    // The override outlives this test's local objects, so it has to be cleared again after the
    // loop.
    gpu_testing::set_architecture(arch);
    sycl::queue q = make_queue(device_kind::gpu);
    const long m = 9, n = 5, batch = 4;
    // The four 9 x 5 matrices lie back to back as the columns of one 9 x 20 matrix, which gives
    // lda 9 and a stride of m * n = 45.
    const std::vector<double> a0 = make_matrix<double>(m, n * batch, m, matrix_kind::random, 3);
    std::vector<long> pivots(m * batch);
    std::mt19937 gen(4);
    // Each pivot is its own row or one below it, as an LU factorization leaves them. For r = 13
    // the row within the matrix is 13 % 9 + 1 = 5, so the pivot is drawn from 5 to 9.
    for (long r = 0; r < m * batch; ++r) pivots[r] = std::uniform_int_distribution<long>(r % m + 1, m)(gen);
    guarded_usm<double> a(q, m * n * batch, sycl::usm::alloc::device, 0.0);
    guarded_usm<long> piv(q, m * batch, sycl::usm::alloc::device, 0);
    a.write(a0);
    piv.write(pivots);
    sycl::event e = internal::laswp_batch_sycl(q, n, a.data(), m, m * n, 1, m, piv.data(), m, 1, batch, nullptr, {}, 0,
                                               0, 0);
    e.wait();
    // Without this check, a kernel that did nothing in either direction would pass the round trip.
    EXPECT_FALSE(a.read() == a0) << "architecture " << arch;
    // An interchange is its own inverse, so applying the same ones in reverse order undoes the
    // forward pass. Values are only moved, never computed, which allows an exact comparison.
    internal::laswp_batch_sycl(q, n, a.data(), m, m * n, 1, m, piv.data(), m, -1, batch, nullptr, {e}, 0, 0, 0)
        .wait_and_throw();
    EXPECT_TRUE(a.read() == a0) << "architecture " << arch;
  }
  gpu_testing::clear_device_answers();
}

// ---- Grouped batches ----------------------------------------------------------------------------------

// A grouped batch laid out in one device allocation: every matrix has its own region, and one more
// matrix beyond the last group must stay untouched. Pointer arrays live in shared memory (the
// kernels read them on the device).
template <typename T>
struct grouped_batch {
  struct group {
    long m, n, lda, size;
  };
  // Held by reference, so the queue must outlive the batch; the destructor still needs it to free
  // the pointer array.
  sycl::queue& q;
  std::vector<group> groups;
  std::vector<long> offsets;  // element offset of every matrix, the spare one last
  long count = 0;
  // Allocated through a pointer because the size is known only once all groups are laid out. The
  // unique_ptr also makes the struct non-copyable, so the pointer array is freed once.
  std::unique_ptr<guarded_usm<T>> storage;
  T** pointers = nullptr;

  grouped_batch(sycl::queue& queue, std::vector<group> gs) : q(queue), groups(std::move(gs)) {
    for (const group& g : groups)
      for (long k = 0; k < g.size; ++k) {
        offsets.push_back(count);
        // A group {3, 5, 4, 2} takes 4 * 5 + 3 = 23 elements per matrix, so its matrices start at
        // 0 and 23 and the next one at 46. A group of size 0 adds no offset, and a matrix without
        // columns still gets its own 3 elements.
        count += g.lda * g.n + 3;  // a gap after every matrix
      }
    // The spare matrix has the last entry in the pointer array, so a kernel that runs past the sum
    // of the group sizes writes into it and fails the comparison.
    offsets.push_back(count);  // the spare matrix
    count += 16;
    storage = std::make_unique<guarded_usm<T>>(q, count, sycl::usm::alloc::device, guard_value<T>());
    pointers = sycl::malloc_shared<T*>(offsets.size(), q);
    for (std::size_t x = 0; x < offsets.size(); ++x) pointers[x] = storage->data() + offsets[x];
  }
  ~grouped_batch() { sycl::free(pointers, q); }
  // Collects one value per group into an array, the form the grouped calls take. The caller must
  // keep the returned vector alive for as long as the call reads it.
  template <typename F>
  std::vector<long> per_group(F f) const {
    std::vector<long> v;
    for (const group& g : groups) v.push_back(f(g));
    return v;
  }
};

TYPED_TEST(BatchAux, GroupedLasetPerGroupPattern) {
  using T = TypeParam;
  using batch = grouped_batch<T>;
  // The groups include one of size 0, one without rows and one without columns, placed between
  // non-empty ones. Miscounting any of them would shift the pointers or parameters of the groups
  // after it.
  const std::vector<typename batch::group> groups = {
      {3, 5, 4, 2}, {4, 4, 4, 0}, {5, 3, 7, 1}, {0, 3, 1, 1}, {2, 0, 2, 1}, {1, 512, 1, 2}, {600, 3, 601, 1}};
  std::vector<T> alpha, beta;
  // Each group gets its own pair of values: group 2 has real parts 2.5 and -4. Using another
  // group's values would therefore show.
  for (std::size_t g = 0; g < groups.size(); ++g) {
    alpha.push_back(make_value<T>(0.5 + g, -1.0 * g));
    beta.push_back(make_value<T>(-2.0 - g, 0.25 * g));
  }
  const std::vector<char> uplo(groups.size(), 'U');
  for (int arch : {3, 6}) {  // tile edge 16 or 32
    gpu_testing::set_architecture(arch);
    for (device_kind d : both_devices) {
      SCOPED_TRACE(std::string(name_of(d)) + " architecture " + std::to_string(arch));
      sycl::queue q = make_queue(d);
      batch b(q, groups);
      std::mt19937 gen(9);
      std::vector<T> before = random_values<T>(b.count, gen);
      b.storage->write(before);
      std::vector<T> expected = before;
      // Counts matrices across all groups and is never reset, matching the order of offsets. Group
      // 1 is empty, so the single matrix of group 2 has index 2.
      long matrix = 0;
      for (std::size_t g = 0; g < groups.size(); ++g)
        for (long k = 0; k < groups[g].size; ++k, ++matrix)
          apply_laset(expected, b.offsets[matrix], groups[g].m, groups[g].n, groups[g].lda, alpha[g], beta[g]);
      const auto m = b.per_group([](auto& g) { return g.m; });
      const auto n = b.per_group([](auto& g) { return g.n; });
      const auto lda = b.per_group([](auto& g) { return g.lda; });
      const auto sizes = b.per_group([](auto& g) { return g.size; });
      long info = 5;
      internal::laset_batch_sycl(q, uplo.data(), m.data(), n.data(), alpha.data(), beta.data(), b.pointers,
                                 lda.data(), static_cast<long>(groups.size()), sizes.data(), &info, {})
          .wait_and_throw();
      // Gaps and the spare matrix are part of the comparison, since expected starts as a copy of
      // the whole storage.
      EXPECT_TRUE(b.storage->read() == expected);
      EXPECT_EQ(b.storage->guards_changed(guard_value<T>()), 0);
      EXPECT_EQ(info, 5);
    }
  }
  gpu_testing::clear_device_answers();
}

TYPED_TEST(BatchAux, GroupedLaswpPerGroupPivotsAndDirection) {
  using T = TypeParam;
  using batch = grouped_batch<T>;
  // m is the number of rows the pivots may name; k1, k2 and incx per group.
  const std::vector<typename batch::group> groups = {{4, 3, 5, 2}, {6, 6, 6, 0}, {6, 2, 7, 3}, {5, 0, 5, 1}, {3, 4, 3, 1}};
  // Group 2 goes backward over rows 2 to 5, while group 4 has k1 = 3 after k2 = 2 and must stay
  // unchanged. No k2 exceeds its group's m.
  const std::vector<long> k1 = {1, 1, 2, 1, 3}, k2 = {4, 6, 5, 5, 2}, incx = {1, 1, -1, 1, -1};
  for (int arch : {6, 3}) {
    gpu_testing::set_architecture(arch);
    for (device_kind d : both_devices) {
      SCOPED_TRACE(std::string(name_of(d)) + " architecture " + std::to_string(arch));
      sycl::queue q = make_queue(d);
      batch b(q, groups);
      std::mt19937 gen(12);
      std::vector<T> before = random_values<T>(b.count, gen);
      b.storage->write(before);
      // One pivot vector per matrix (6 entries each), in shared memory.
      const long matrices = static_cast<long>(b.offsets.size()) - 1;
      // The spare matrix is not counted, which leaves 7 matrices. Six entries each suffice because
      // the largest m is 6.
      long* pivots = sycl::malloc_shared<long>(6 * matrices + 1, q);
      const long** pivot_pointers = sycl::malloc_shared<const long*>(matrices + 1, q);
      std::vector<T> expected = before;
      long matrix = 0;
      for (std::size_t g = 0; g < groups.size(); ++g)
        for (long k = 0; k < groups[g].size; ++k, ++matrix) {
          // All six entries are drawn from 1 to the group's m, so even those past its last row
          // name a valid row.
          for (long r = 0; r < 6; ++r) pivots[6 * matrix + r] = std::uniform_int_distribution<long>(1, groups[g].m)(gen);
          pivot_pointers[matrix] = pivots + 6 * matrix;
          apply_laswp(expected, b.offsets[matrix], groups[g].n, groups[g].lda, k1[g], k2[g], pivots + 6 * matrix,
                      incx[g]);
        }
      const auto n = b.per_group([](auto& g) { return g.n; });
      const auto lda = b.per_group([](auto& g) { return g.lda; });
      const auto sizes = b.per_group([](auto& g) { return g.size; });
      long info = 5;
      internal::laswp_batch_sycl(q, n.data(), b.pointers, lda.data(), k1.data(), k2.data(), pivot_pointers,
                                 incx.data(), static_cast<long>(groups.size()), sizes.data(), &info, {})
          .wait_and_throw();
      EXPECT_TRUE(b.storage->read() == expected);
      EXPECT_EQ(b.storage->guards_changed(guard_value<T>()), 0);
      EXPECT_EQ(info, 5);
      // The pivot arrays are read on the device, so they may be freed only after the wait above
      // has finished.
      sycl::free(pivot_pointers, q);
      sycl::free(pivots, q);
    }
  }
  gpu_testing::clear_device_answers();
}

// No groups: an event that completes at once; a negative count fails before anything is submitted.
TEST(BatchAuxLimits, GroupCounts) {
  // With zero groups every array may be null. The casts are there because a bare nullptr gives the
  // templates no element type to deduce.
  sycl::queue q = make_queue(device_kind::gpu);
  internal::laswp_batch_sycl(q, nullptr, static_cast<double* const*>(nullptr), nullptr, nullptr, nullptr, nullptr,
                             nullptr, 0, nullptr, nullptr, {})
      .wait_and_throw();
  internal::laset_batch_sycl(q, nullptr, nullptr, nullptr, static_cast<const double*>(nullptr), nullptr,
                             static_cast<double* const*>(nullptr), nullptr, 0, nullptr, nullptr, {})
      .wait_and_throw();
  // The exception must come from the call itself, as no event is waited on.
  EXPECT_THROW(internal::laswp_batch_sycl(q, nullptr, static_cast<double* const*>(nullptr), nullptr, nullptr, nullptr,
                                          nullptr, nullptr, -1, nullptr, nullptr, {}),
               std::bad_alloc);
}

}  // namespace
}  // namespace lu_test
