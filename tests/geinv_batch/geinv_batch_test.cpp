// Public grouped geinv_batch: inverses of several groups on both devices (A * inv(A) against I),
// empty batches, argument errors in their order and the scratchpad query.
#include "../getrf/lu_support.hpp"
#include "../common/argument_errors.hpp"

#include <sycl/ext/standin/testing.hpp>
#include <tavrin/qorv/lapack.hpp>

#include <complex>
#include <type_traits>

namespace geinv_batch_test {
namespace {

using namespace lu_test;
using qorv_test::expect_illegal_argument;
namespace lapack = tavrin::qorv::lapack;

template <typename T>
class GeinvBatch : public ::testing::Test {};
TYPED_TEST_SUITE(GeinvBatch, element_types);

// |A X - I| / (|A| |X| n eps).
template <typename T>
double inverse_residual(long n, const std::vector<T>& a, const std::vector<T>& x, long lda) {
  if (n == 0) return 0;
  std::vector<T> r(static_cast<std::size_t>(n * n));
  for (long j = 0; j < n; ++j)
    for (long i = 0; i < n; ++i) {
      T s = i == j ? T(-1) : T(0);
      for (long k = 0; k < n; ++k) s += a[i + k * lda] * x[k + j * lda];
      r[i + j * n] = s;
    }
  return norm1(n, n, r.data(), n) / (norm1(n, n, a.data(), lda) * norm1(n, n, x.data(), lda) * n * lapack_eps<T>());
}

struct groups {
  std::vector<long> n, lda, sizes;
};

TYPED_TEST(GeinvBatch, InvertsEveryGroup) {
  using T = TypeParam;
  const groups cases[] = {
      {{10}, {12}, {3}},                      // one group
      {{10, 1, 40, 0, 3}, {10, 1, 41, 1, 5}, {2, 1, 2, 2, 0}},  // several, with empty ones
  };
  for (device_kind d : both_devices) {
    sycl::queue q = make_queue(d);
    for (const groups& c : cases) {
      const long count = static_cast<long>(c.n.size());
      SCOPED_TRACE(::testing::Message() << name_of(d) << " groups=" << count);
      std::vector<std::vector<T>> originals;
      std::vector<T*> ptrs;
      std::vector<long> order;
      unsigned seed = 3;
      for (long g = 0; g < count; ++g)
        for (long j = 0; j < c.sizes[g]; ++j) {
          originals.push_back(make_matrix<T>(c.n[g], c.n[g], c.lda[g], matrix_kind::dominant, seed++));
          T* p = sycl::malloc_device<T>(std::max<std::size_t>(originals.back().size(), 1), q);
          q.memcpy(p, originals.back().data(), originals.back().size() * sizeof(T)).wait();
          ptrs.push_back(p);
          order.push_back(g);
        }
      T** a = sycl::malloc_device<T*>(std::max<std::size_t>(ptrs.size(), 1), q);
      q.memcpy(a, ptrs.data(), ptrs.size() * sizeof(T*)).wait();
      const long size = lapack::geinv_batch_scratchpad_size<T>(q, c.n.data(), c.lda.data(), count, c.sizes.data());
      T* scratch = sycl::malloc_device<T>(size, q);
      lapack::geinv_batch(q, c.n.data(), a, c.lda.data(), count, c.sizes.data(), scratch, size).wait();
      for (std::size_t k = 0; k < ptrs.size(); ++k) {
        const long g = order[k];
        std::vector<T> x(originals[k].size());
        q.memcpy(x.data(), ptrs[k], x.size() * sizeof(T)).wait();
        EXPECT_LT(inverse_residual(c.n[g], originals[k], x, c.lda[g]), residual_threshold) << "matrix " << k;
        EXPECT_EQ(changed_outside(originals[k], x, 0, c.n[g], c.n[g], c.lda[g]), 0);
        sycl::free(ptrs[k], q);
      }
      sycl::free(a, q), sycl::free(scratch, q);
    }
  }
}

// No matrices (no groups, or only empty ones): a size-0 scratchpad is enough and the call returns
// an event that follows deps.
TYPED_TEST(GeinvBatch, EmptyBatchReturnsAtOnce) {
  using T = TypeParam;
  sycl::queue q = make_queue(device_kind::gpu);
  long n[] = {4, 2}, lda[] = {4, 2}, sizes[] = {0, 0};
  T* dummy = nullptr;
  T** a = &dummy;
  for (long count : {0L, 2L}) {
    EXPECT_EQ(lapack::geinv_batch_scratchpad_size<T>(q, n, lda, count, sizes), 0);
    lapack::geinv_batch(q, n, a, lda, count, sizes, nullptr, 0, {q.single_task([] {})}).wait();
  }
}

// Matrices of order 0 in a number no host bookkeeping holds (the sizes the checks accept): the call ends
// in the library's host_bad_alloc, not in the standard library's exception.
TYPED_TEST(GeinvBatch, BatchTooLargeForTheHostEndsInHostBadAlloc) {
#if defined(__SANITIZE_ADDRESS__)
  // AddressSanitizer's operator new aborts the process on such a size instead of throwing std::bad_alloc.
  GTEST_SKIP() << "AddressSanitizer aborts on impossible allocations";
#endif
  using T = TypeParam;
  sycl::queue q = make_queue(device_kind::gpu);
  long n[] = {0}, lda[] = {1}, sizes[] = {long(1) << 50};
  T* dummy = nullptr;
  T* s = sycl::malloc_shared<T>(64, q);
  const long need = lapack::geinv_batch_scratchpad_size<T>(q, n, lda, 1, sizes);
  try {
    lapack::geinv_batch(q, n, &dummy, lda, 1, sizes, s, need).wait();
    ADD_FAILURE() << "no host_bad_alloc";
  } catch (const tavrin::qorv::host_bad_alloc& e) {
    EXPECT_NE(std::string(e.what()).find("geinv_batch"), std::string::npos) << e.what();
  } catch (const std::exception& e) {
    ADD_FAILURE() << "not the library's exception: " << e.what();
  }
  sycl::free(s, q);
}

TYPED_TEST(GeinvBatch, RefusesHostileArgumentsInOrder) {
  using T = TypeParam;
  sycl::queue q = make_queue(device_kind::gpu);
  T* m = sycl::malloc_shared<T>(16, q);
  T** a = sycl::malloc_shared<T*>(4, q);
  a[0] = a[1] = a[2] = a[3] = m;
  long n[] = {3, 3}, lda[] = {3, 3}, sizes[] = {1, 1};
  const long need = lapack::geinv_batch_scratchpad_size<T>(q, n, lda, 2, sizes);
  T* s = sycl::malloc_shared<T>(need, q);
  long bad_n[] = {3, -1}, bad_lda[] = {2, 3}, bad_sizes[] = {-1, 1}, zero[] = {0, 0};
  long huge_n[] = {long(1) << 31, 1}, huge_lda[] = {long(1) << 31, 1}, far_lda[] = {3, long(1) << 61};
  struct row {
    const long *n;
    T** a;
    const long* lda;
    long count;
    const long* sizes;
    T* s;
    long size;
    long position;
    const char* name;
  };
  const row rows[] = {
      {nullptr, nullptr, lda, 2, sizes, s, need, 2, "n"},
      {n, nullptr, lda, 2, sizes, s, need, 3, "a_ptrs"},
      {n, a, nullptr, 2, sizes, s, need, 4, "lda"},
      {n, a, lda, -1, sizes, s, need, 5, "group_count"},
      {n, a, lda, 2, nullptr, s, need, 6, "group_sizes"},
      {bad_n, a, lda, 2, bad_sizes, s, need, 6, "group_sizes"},  // group 0 first
      {bad_n, a, lda, 2, sizes, s, need, 2, "n"},
      {n, a, bad_lda, 2, sizes, s, need, 4, "lda"},
      {zero, a, zero, 2, sizes, s, need, 4, "lda"},
      {huge_n, a, huge_lda, 2, sizes, s, need, 6, "group_sizes"},  // n^2 leaves any scratchpad's range
      {n, a, far_lda, 2, sizes, s, need, 4, "lda"},  // group 1's matrix leaves the addressable range
      {n, a, lda, 2, sizes, nullptr, need, 7, "scratchpad"},
      {n, a, lda, 2, sizes, nullptr, -1, 7, "scratchpad"},
      {n, a, lda, 2, sizes, s, -1, 8, "scratchpad_size"},
      {n, a, lda, 2, sizes, nullptr, 0, 8, "scratchpad_size"},
      {n, a, lda, 2, sizes, s, need - 1, 8, "scratchpad_size"},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    expect_illegal_argument([&] { lapack::geinv_batch(q, r.n, r.a, r.lda, r.count, r.sizes, r.s, r.size); },
                            "geinv_batch", r.position, r.name);
  }
  // A scratchpad off an 8-byte boundary (single precision at an odd float) is stood in for by a device block of
  // the call's own: a call refused for a null matrix pointer allocates none, so the failure armed for the next
  // device allocation is still pending afterwards.
  if constexpr (std::is_same_v<T, float> || std::is_same_v<T, std::complex<float>>) {
    float* odd = reinterpret_cast<float*>(sycl::malloc_shared<T>(need + 1, q)) + 1;
    a[1] = nullptr;
    sycl::ext::standin::fail_next_allocation(sycl::usm::alloc::device);
    EXPECT_NO_THROW(expect_illegal_argument(
        [&] { lapack::geinv_batch(q, n, a, lda, 2, sizes, reinterpret_cast<T*>(odd), need); }, "geinv_batch", 3,
        "a_ptrs"));
    void* next = sycl::malloc_device(8, q);
    EXPECT_EQ(next, nullptr) << "the refused call allocated device memory";
    if (next != nullptr) sycl::free(next, q);
    a[1] = m;
    sycl::free(odd - 1, q);
  }
  expect_illegal_argument([&] { lapack::geinv_batch_scratchpad_size<T>(q, n, bad_lda, 2, sizes); },
                          "geinv_batch_scratchpad_size", 3, "lda");
  expect_illegal_argument([&] { lapack::geinv_batch_scratchpad_size<T>(q, n, far_lda, 2, sizes); },
                          "geinv_batch_scratchpad_size", 3, "lda");
  expect_illegal_argument([&] { lapack::geinv_batch_scratchpad_size<T>(q, nullptr, lda, 0, sizes); },
                          "geinv_batch_scratchpad_size", 2, "n");
  sycl::free(m, q), sycl::free(a, q), sycl::free(s, q);
}

}  // namespace
}  // namespace geinv_batch_test
