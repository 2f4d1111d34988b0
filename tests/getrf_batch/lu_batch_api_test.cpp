// Public batched LU factorizations and solves: argument positions, scratchpad sizes, info runs and
// solutions on both devices and both memory models.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <complex>
#include <cstdint>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <sycl/ext/standin/testing.hpp>
#include <sycl/sycl.hpp>
#include <tavrin/qorv/lapack.hpp>

#include <qorv/types.hpp>
#include <qorv_core_service.h>
#include <qorv_core_test.h>

#include "../common/argument_errors.hpp"
#include "../common/callable.hpp"
#include "../common/test_values.hpp"
#include "../common/late_write.hpp"
#include "../common/element_types.hpp"

namespace {

namespace lapack = tavrin::qorv::lapack;
using tavrin::qorv::transpose;
using I = std::int64_t;
using qorv_test::device_kind;

// Runs call and expects the argument error of `position` for routine `name`.
void expect_position(const qorv_test::callable<void()>& call, const char* name, I position) {
  try {
    call();
    ADD_FAILURE() << name << ": no error, expected position " << position;
  } catch (const lapack::invalid_argument& e) {
    EXPECT_EQ(e.info(), -position) << name;
    EXPECT_NE(std::string(e.what()).find("parameter " + std::to_string(position) + " had an illegal value"),
              std::string::npos)
        << e.what();
  }
}

struct strided_case {
  I m, n, lda, stride_a, stride_ipiv, batch, scratch;
  I getrf_pos, getrfnp_pos;  // 0: accepted
};

// Errors are raised before any pointer is touched, so null data is enough (typed: it picks the
// double overloads).
double* const null_a = nullptr;
double** const null_ptrs = nullptr;

TEST(LuBatchApiArguments, StridedFactorizations) {
  sycl::queue q = qorv_test::make_queue(device_kind::cpu);
  const strided_case cases[] = {
      {-1, 2, 2, 4, 2, 1, 1, 2, 2},  {2, -1, 2, 4, 2, 1, 1, 3, 3},  {0, 0, 0, 1, 0, 1, 1, 5, 5},
      {2, 0, 2, 0, 0, 1, 1, 6, 6},   {2, 2, 2, 3, 2, 1, 1, 6, 6},   {2, 3, 2, 6, 1, 1, 1, 8, 0},
      {2, 2, 2, 4, 2, -1, 1, 9, 7},  {2, 2, 2, 4, 2, 0, -1, 10, 8},  {2, 2, 2, 4, 2, 3, 2, 10, 8},
      // lda * n wraps to 0: the short stride is still refused.
      {2, 4, I(1) << 62, 1, 2, 1, 1, 6, 6},
  };
  for (const auto& c : cases) {
    if (c.getrf_pos != 0)
      expect_position([&] { lapack::getrf_batch(q, c.m, c.n, null_a, c.lda, c.stride_a, nullptr,
                                                        c.stride_ipiv, c.batch, nullptr, c.scratch); },
                      "getrf_batch", c.getrf_pos);
    if (c.getrfnp_pos != 0)
      expect_position([&] { lapack::getrfnp_batch(q, c.m, c.n, null_a, c.lda, c.stride_a, c.batch, nullptr,
                                                          c.scratch); },
                      "getrfnp_batch", c.getrfnp_pos);
  }
}

TEST(LuBatchApiArguments, GroupedFactorizations) {
  sycl::queue q = qorv_test::make_queue(device_kind::cpu);
  struct group_case {
    std::vector<I> m, n, lda, sizes;
    I group_count, scratch, getrf_pos, getrfnp_pos;
  };
  const group_case cases[] = {
      {{}, {}, {}, {}, -1, 1, 7, 6},
      {{}, {}, {}, {}, 0, -1, 9, 8},
      {{2, -1}, {-1, 2}, {2, 2}, {1, 1}, 2, 4, 2, 2},  // m of the last group before n of the first
      {{2, 2}, {2, -1}, {2, 2}, {1, 1}, 2, 4, 3, 3},
      {{2, 0}, {2, 2}, {2, 0}, {1, 1}, 2, 4, 5, 5},
      {{2, 2}, {2, 2}, {2, 2}, {1, -1}, 2, 4, 8, 7},
      {{2, 3}, {2, 3}, {2, 3}, {2, 3}, 2, 4, 9, 8},  // 5 doubles needed
      // A null per-group array (an empty vector's data) of a group that exists.
      {{}, {2}, {2}, {1}, 1, 4, 2, 2},
      {{2}, {}, {2}, {1}, 1, 4, 3, 3},
      {{2}, {2}, {}, {1}, 1, 4, 5, 5},
      {{2}, {2}, {2}, {}, 1, 4, 8, 7},
  };
  for (const auto& c : cases) {
    expect_position([&] { lapack::getrf_batch(q, c.m.data(), c.n.data(), null_ptrs, c.lda.data(), nullptr,
                                                      c.group_count, c.sizes.data(), nullptr, c.scratch); },
                    "getrf_batch", c.getrf_pos);
    expect_position([&] { lapack::getrfnp_batch(q, c.m.data(), c.n.data(), null_ptrs, c.lda.data(),
                                                        c.group_count, c.sizes.data(), nullptr, c.scratch); },
                    "getrfnp_batch", c.getrfnp_pos);
  }
}

TEST(LuBatchApiArguments, Solves) {
  sycl::queue q = qorv_test::make_queue(device_kind::cpu);
  struct solve_case {
    int trans;
    I n, nrhs, lda, stride_a, stride_ipiv, ldb, stride_b, batch, scratch, getrs_pos, getrsnp_pos;
  };
  const solve_case cases[] = {
      {2, 2, 1, 2, 4, 2, 2, 2, 1, 1, 2, 2},       {4, 2, 1, 2, 4, 2, 2, 2, 1, 1, 2, 2},
      {-1, 2, 1, 2, 4, 2, 2, 2, 1, 1, 2, 2},      {0, -1, 1, 2, 4, 2, 2, 2, 1, 1, 3, 3},
      {0, 2, -1, 2, 4, 2, 2, 2, 1, 1, 4, 4},      {0, 0, 1, 0, 1, 0, 1, 1, 1, 1, 6, 6},
      {0, 0, 1, 1, 0, 0, 1, 1, 1, 1, 7, 7},       {0, 3, 1, 3, 9, 2, 3, 3, 1, 1, 9, 0},
      {0, 0, 1, 1, 1, -1, 1, 1, 1, 1, 9, 0},      {0, 3, 1, 3, 9, 3, 2, 3, 1, 1, 11, 9},
      {0, 2, 0, 2, 4, 2, 2, 0, 1, 1, 12, 10},     {0, 2, 1, 2, 4, 2, 2, 2, -1, 1, 13, 11},
      {0, 2, 1, 2, 4, 2, 2, 2, 0, -1, 14, 12},     {0, 2, 1, 2, 4, 2, 2, 2, 3, 2, 14, 12},
      // Products that wrap to 0 must not let a short stride pass.
      {0, 4, 1, I(1) << 62, 1, 4, 4, 4, 1, 1, 7, 7}, {0, 2, 4, 2, 4, 2, I(1) << 62, 1, 1, 1, 12, 10},
  };
  for (const auto& c : cases) {
    const auto t = static_cast<transpose>(static_cast<std::uint8_t>(c.trans));
    expect_position([&] { lapack::getrs_batch(q, t, c.n, c.nrhs, null_a, c.lda, c.stride_a, nullptr,
                                                      c.stride_ipiv, nullptr, c.ldb, c.stride_b, c.batch, nullptr,
                                                      c.scratch); },
                    "getrs_batch", c.getrs_pos);
    if (c.getrsnp_pos != 0)
      expect_position([&] { lapack::getrsnp_batch(q, t, c.n, c.nrhs, null_a, c.lda, c.stride_a, nullptr,
                                                          c.ldb, c.stride_b, c.batch, nullptr, c.scratch); },
                      "getrsnp_batch", c.getrsnp_pos);
  }
}

// Shared USM of a small grouped factorization: `count` 2x2 matrices (a) with their pivots, the two pointer
// arrays (pa, pp, null until a test fills them) and an info run.
struct grouped_operands {
  grouped_operands(sycl::queue& q, I count) : q(q) {
    a = sycl::malloc_shared<double>(4 * count, q);
    ipiv = sycl::malloc_shared<I>(2 * count, q);
    pa = sycl::malloc_shared<double*>(count, q);
    pp = sycl::malloc_shared<I*>(count, q);
    scratch = sycl::malloc_shared<double>(count + 1, q);
    std::fill(pa, pa + count, nullptr);
    std::fill(pp, pp + count, nullptr);
  }
  ~grouped_operands() {
    for (void* p : std::initializer_list<void*>{a, ipiv, pa, pp, scratch}) sycl::free(p, q);
  }
  grouped_operands(const grouped_operands&) = delete;
  grouped_operands& operator=(const grouped_operands&) = delete;
  sycl::queue& q;
  double* a;
  I* ipiv;
  double** pa;
  I** pp;
  double* scratch;
};

// The grouped factorizations refuse what no memory holds before anything runs: a matrix count whose info run
// passes 64 bits (blamed on the scratchpad), a matrix whose footprint does, and, once the pointer arrays
// are final, a null matrix or pivot pointer of a matrix the call factors. Nothing is written.
// Without right-hand sides the strided solves read neither the factors nor the pivots, which the fronts
// accept as null: the call completes on both devices with every info slot 0 and b as it was.
TEST(LuBatchApiArguments, StridedSolvesWithoutRightHandSidesReadNoFactors) {
  for (device_kind d : qorv_test::both_devices) {
    sycl::queue q = qorv_test::make_queue(d);
    const I n = 3, batch = 2;
    double* b = sycl::malloc_shared<double>(n * batch, q);
    double* scratch = sycl::malloc_shared<double>(batch, q);
    for (bool pivoted : {true, false}) {
      SCOPED_TRACE(std::string(d == device_kind::cpu ? "cpu " : "gpu ") + (pivoted ? "getrs_batch" : "getrsnp_batch"));
      std::fill(b, b + n * batch, 5.0);
      std::fill(scratch, scratch + batch, 7.0);
      EXPECT_NO_THROW({
        if (pivoted)
          lapack::getrs_batch(q, transpose::nontrans, n, 0, null_a, n, n * n, nullptr, n, b, n, n, batch, scratch, batch)
              .wait();
        else
          lapack::getrsnp_batch(q, transpose::nontrans, n, 0, null_a, n, n * n, b, n, n, batch, scratch, batch).wait();
      });
      for (I k = 0; k < batch; ++k) EXPECT_EQ(reinterpret_cast<const I*>(scratch)[k], 0) << "matrix " << k;
      for (I i = 0; i < n * batch; ++i) EXPECT_EQ(b[i], 5.0);
    }
    sycl::free(b, q);
    sycl::free(scratch, q);
  }
}

TEST(LuBatchApiArguments, GroupedOperands) {
  for (device_kind d : qorv_test::both_devices) {
    SCOPED_TRACE(qorv_test::name_of(d));
    sycl::queue q = qorv_test::make_queue(d);
    grouped_operands o(q, 3);
    double* const scratch = o.scratch;
    double* const m0 = o.a;
    double** const pa = o.pa;
    I** const pp = o.pp;
    std::fill(m0, m0 + 4, 7.0);
    std::fill(scratch, scratch + 4, 5.0);
    const I huge = I(1) << 62, order = I(1) << 32;
    {
      const I m[2] = {1, 1}, sizes[2] = {huge, huge};
      expect_position([&] { lapack::getrf_batch(q, m, m, pa, m, pp, 2, sizes, scratch, 4); }, "getrf_batch", 9);
      expect_position([&] { lapack::getrfnp_batch(q, m, m, pa, m, 2, sizes, scratch, 4); }, "getrfnp_batch", 8);
    }
    {
      const I m[1] = {order}, size[1] = {1};
      expect_position([&] { lapack::getrf_batch(q, m, m, pa, m, pp, 1, size, scratch, 4); }, "getrf_batch", 4);
      expect_position([&] { lapack::getrfnp_batch(q, m, m, pa, m, 1, size, scratch, 4); }, "getrfnp_batch", 4);
    }
    // Groups of 2x2 matrices and of empty ones: an empty matrix may have null pointers.
    const I m[2] = {2, 0}, n[2] = {2, 2}, lda[2] = {2, 1}, sizes[2] = {1, 2};
    expect_position([&] { lapack::getrf_batch(q, m, n, pa, lda, pp, 2, sizes, scratch, 3); }, "getrf_batch", 4);
    expect_position([&] { lapack::getrfnp_batch(q, m, n, pa, lda, 2, sizes, scratch, 3); }, "getrfnp_batch", 4);
    pa[0] = m0;
    pp[0] = nullptr;
    expect_position([&] { lapack::getrf_batch(q, m, n, pa, lda, pp, 2, sizes, scratch, 3); }, "getrf_batch", 6);
    expect_position([&] { lapack::getrf_batch(q, m, n, pa, lda, static_cast<I**>(nullptr), 2, sizes, scratch, 3); },
                    "getrf_batch", 6);
    for (int i = 0; i < 4; ++i) {
      EXPECT_EQ(m0[i], 7.0);
      EXPECT_EQ(scratch[i], 5.0);
    }
    // A scratchpad off an 8-byte boundary (a float one at an odd element) is stood in for by a device block of
    // the call's own: a call refused for a null matrix pointer allocates none. The failure armed for the next
    // device allocation is still pending afterwards.
    {
      float* odd = sycl::malloc_shared<float>(8, q) + 1;
      float** fa = sycl::malloc_shared<float*>(3, q);
      std::fill(fa, fa + 3, nullptr);
      const std::pair<const char*, qorv_test::callable<void()>> refused[] = {
          {"getrf_batch", [&] { lapack::getrf_batch(q, m, n, fa, lda, pp, 2, sizes, odd, 6); }},
          {"getrfnp_batch", [&] { lapack::getrfnp_batch(q, m, n, fa, lda, 2, sizes, odd, 6); }},
      };
      for (const auto& [name, call] : refused) {
        SCOPED_TRACE(name);
        sycl::ext::standin::fail_next_allocation(sycl::usm::alloc::device);
        EXPECT_NO_THROW(expect_position(call, name, 4));
        void* next = sycl::malloc_device(8, q);
        EXPECT_EQ(next, nullptr) << "the refused call allocated device memory";
        if (next != nullptr) sycl::free(next, q);
      }
      sycl::free(fa, q);
      sycl::free(odd - 1, q);
    }
    // The same call with every pointer in place runs (the empty matrices' null pointers included).
    pp[0] = o.ipiv;
    lapack::getrf_batch(q, m, n, pa, lda, pp, 2, sizes, scratch, 3).wait();
    EXPECT_EQ(reinterpret_cast<const I*>(scratch)[0], 2);  // 7 7 / 7 7 is singular in its second column
  }
}

// A grouped factorization returns before its dependencies (nothing waits outside verbose mode 2) and does
// not read pointer arrays that a dependency is still filling: here both arrays are null pointers until a
// gated task writes them. The per-group arrays are the caller's again once the call returns: they are
// overwritten and freed before the gate opens. Verbose mode 2 from the environment (QORV_CORE_VERBOSE) would
// make the call wait for the gate that opens after it: the test runs with verbose mode off.
TEST(LuBatchApiArguments, GroupedPointerArraysFilledByADependency) {
  const int verbose = *qorv_serv_verbose_mode();
  qorv_core_test_set_verbose_mode(0);
  for (device_kind d : qorv_test::both_devices) {
    for (bool pivoting : {true, false}) {
      SCOPED_TRACE(std::string(qorv_test::name_of(d)) + (pivoting ? " getrf" : " getrfnp"));
      sycl::queue q = qorv_test::make_queue(d);
      grouped_operands o(q, 1);
      double* const a = o.a;
      I* const ipiv = o.ipiv;
      double** const pa = o.pa;
      I** const pp = o.pp;
      const double a0[4] = {1, 4, 2, 3};  // column-major; the pivot of the first column is 4
      std::copy(a0, a0 + 4, a);
      std::atomic<bool> open{false};
      const sycl::event filled = q.submit([&](sycl::handler& h) {
        h.host_task([&] {
          while (!open.load()) std::this_thread::yield();
          pa[0] = a;
          pp[0] = ipiv;
        });
      });
      auto groups = std::make_unique<I[]>(2);  // n (also m and lda), then the group size
      groups[0] = 2;
      groups[1] = 1;
      const I* n = &groups[0];
      const I* size = &groups[1];
      sycl::event done = pivoting ? lapack::getrf_batch(q, n, n, pa, n, pp, 1, size, o.scratch, 1, {filled})
                                  : lapack::getrfnp_batch(q, n, n, pa, n, 1, size, o.scratch, 1, {filled});
      EXPECT_NE(done.get_info<sycl::info::event::command_execution_status>(),
                sycl::info::event_command_status::complete);
      groups[0] = groups[1] = -1;
      groups.reset();
      open = true;
      done.wait();
      EXPECT_EQ(reinterpret_cast<const I*>(o.scratch)[0], 0);
      if (pivoting) {
        EXPECT_EQ(ipiv[0], 2);
        EXPECT_EQ(a[0], 4.0);
        EXPECT_EQ(a[1], 0.25);
      } else {
        EXPECT_EQ(a[1], 4.0);
        EXPECT_EQ(a[3], -5.0);
      }
    }
  }
  qorv_core_test_set_verbose_mode(verbose);
}

// In verbose mode 2 the front waits for its dependencies before it runs anything, so a null matrix pointer
// that a dependency writes is refused at its position, before any work.
TEST(LuBatchApiArguments, GroupedPointersCheckedAfterDependenciesInVerboseModeTwo) {
  for (device_kind d : qorv_test::both_devices) {
    SCOPED_TRACE(qorv_test::name_of(d));
    sycl::queue q = qorv_test::make_queue(d);
    grouped_operands o(q, 1);
    double** const pa = o.pa;
    std::fill(o.a, o.a + 4, 3.0);
    pa[0] = o.a;
    o.pp[0] = o.ipiv;
    const sycl::event cleared = q.submit([&](sycl::handler& h) {
      h.host_task([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        pa[0] = nullptr;
      });
    });
    const I n[1] = {2}, size[1] = {1};
    qorv_core_test_set_verbose_mode(2);
    ::testing::internal::CaptureStdout();
    expect_position([&] { lapack::getrf_batch(q, n, n, pa, n, o.pp, 1, size, o.scratch, 1, {cleared}); },
                    "getrf_batch", 4);
    ::testing::internal::GetCapturedStdout();
    qorv_core_test_set_verbose_mode(0);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(o.a[i], 3.0);
  }
}

template <typename T>
class LuBatchApi : public ::testing::Test {};
using qorv_test::element_types;
TYPED_TEST_SUITE(LuBatchApi, element_types);

// The queries answer ceil(8k / sizeof(T)); the answer is what the routines accept and one less is
// refused at the scratchpad's position.
TYPED_TEST(LuBatchApi, ScratchpadQueriesMatchWhatIsAccepted) {
  using T = TypeParam;
  sycl::queue q = qorv_test::make_queue(device_kind::cpu);
  const I k = 5, expected = (8 * k + sizeof(T) - 1) / sizeof(T);
  const I m[2] = {2, 2}, lda[2] = {2, 2}, sizes[2] = {2, 3};
  EXPECT_EQ((lapack::getrf_batch_scratchpad_size<T>(q, m, m, lda, 2, sizes)), expected);
  EXPECT_EQ((lapack::getrfnp_batch_scratchpad_size<T>(q, m, m, lda, 2, sizes)), expected);
  EXPECT_EQ((lapack::getrf_batch_scratchpad_size<T>(q, 2, 2, 2, 4, 2, k)), expected);
  EXPECT_EQ((lapack::getrfnp_batch_scratchpad_size<T>(q, 2, 2, 2, 4, k)), expected);
  EXPECT_EQ((lapack::getrs_batch_scratchpad_size<T>(q, transpose::nontrans, 2, 1, 2, 4, 2, 2, 2, k)), expected);
  EXPECT_EQ((lapack::getrsnp_batch_scratchpad_size<T>(q, transpose::nontrans, 2, 1, 2, 4, 2, 2, k)), expected);
  EXPECT_EQ((lapack::getrf_batch_scratchpad_size<T>(q, 2, 2, 2, 4, 2, 0)), 0);
  // The grouped queries read group_sizes alone: a null one while groups exist is refused, not followed (it
  // ended the process); the shapes are never read, and with no groups nothing is.
  using grouped_query = I (*)(sycl::queue&, const I*, const I*, const I*, I, const I*);
  const struct {
    const char* name;
    grouped_query size;
  } queries[] = {{"getrf_batch_scratchpad_size", &lapack::getrf_batch_scratchpad_size<T>},
                 {"getrfnp_batch_scratchpad_size", &lapack::getrfnp_batch_scratchpad_size<T>}};
  const struct {
    const I *m, *n, *lda;
    I group_count;
    const I* sizes;
    I position, answer;  // position 0: answered
  } nulls[] = {
      {m, m, lda, 2, nullptr, 6, 0},
      {nullptr, nullptr, nullptr, 2, sizes, 0, expected},
      {nullptr, nullptr, nullptr, 0, nullptr, 0, 0},
      {m, m, lda, -1, nullptr, 0, 0},
  };
  for (const auto& query : queries)
    for (const auto& c : nulls) {
      if (c.position == 0) {
        EXPECT_EQ(query.size(q, c.m, c.n, c.lda, c.group_count, c.sizes), c.answer) << query.name;
      } else {
        qorv_test::expect_illegal_argument([&] { query.size(q, c.m, c.n, c.lda, c.group_count, c.sizes); },
                                           query.name, c.position, "group_sizes");
      }
    }

  const I n = 2;
  T* a = sycl::malloc_shared<T>(n * n * k, q);
  T* b = sycl::malloc_shared<T>(n * k, q);
  I* ipiv = sycl::malloc_shared<I>(n * k, q);
  T* scratch = sycl::malloc_shared<T>(expected, q);
  for (I i = 0; i < n * n * k; ++i) a[i] = T(i % 3 == 0 ? 4 : 1);
  for (I i = 0; i < n * k; ++i) b[i] = T(1);
  expect_position([&] { lapack::getrf_batch(q, n, n, a, n, n * n, ipiv, n, k, scratch, expected - 1); },
                  "getrf_batch", 10);
  expect_position([&] { lapack::getrfnp_batch(q, n, n, a, n, n * n, k, scratch, expected - 1); }, "getrfnp_batch",
                  8);
  lapack::getrf_batch(q, n, n, a, n, n * n, ipiv, n, k, scratch, expected).wait();
  expect_position([&] { lapack::getrs_batch(q, transpose::nontrans, n, 1, a, n, n * n, ipiv, n, b, n, n, k,
                                              scratch, expected - 1); },
                  "getrs_batch", 14);
  lapack::getrs_batch(q, transpose::nontrans, n, 1, a, n, n * n, ipiv, n, b, n, n, k, scratch, expected).wait();
  for (I* p : {ipiv}) sycl::free(p, q);
  for (T* p : {a, b, scratch}) sycl::free(p, q);
}

// A batch of systems of odd sizes with lda > n and stride gaps: factor then solve, op(A) x = b checked
// by its scaled residual; the singular member in the middle shows up only in its info slot.
template <typename T>
struct system_batch {
  static constexpr I n = 3, lda = 5, stride_a = 17, ldb = 4, nrhs = 2, stride_b = 9, batch = 4;
  std::vector<T> a, b;
  system_batch(bool dominant) : a(stride_a * batch), b(stride_b * batch) {
    std::mt19937 gen(7);
    for (T& v : a) v = qorv_test::random_value<T>(gen);
    for (T& v : b) v = qorv_test::random_value<T>(gen);
    for (I k = 0; k < batch; ++k)
      for (I i = 0; i < n; ++i) a[k * stride_a + i + i * lda] += T(dominant ? 4 : 0);
  }
  // max over the solvable systems of ||op(A) x - b|| / (n ||A|| ||x|| eps)
  double residual(const std::vector<T>& a0, const std::vector<T>& b0, const std::vector<T>& x, transpose t,
                  I skip) const {
    double worst = 0;
    for (I k = 0; k < batch; ++k) {
      if (k == skip) continue;
      for (I r = 0; r < nrhs; ++r) {
        double err = 0, an = 0, xn = 0;
        for (I i = 0; i < n; ++i) {
          T s = 0;
          for (I j = 0; j < n; ++j) {
            T aij = t == transpose::nontrans ? a0[k * stride_a + i + j * lda] : a0[k * stride_a + j + i * lda];
            if constexpr (lapack::is_complex_v<T>)
              if (t == transpose::conjtrans) aij = std::conj(aij);
            s += aij * x[k * stride_b + j + r * ldb];
            an = std::max(an, static_cast<double>(std::abs(aij)));
          }
          err = std::max(err, static_cast<double>(std::abs(s - b0[k * stride_b + i + r * ldb])));
          xn = std::max(xn, static_cast<double>(std::abs(x[k * stride_b + i + r * ldb])));
        }
        worst = std::max(worst, err / (n * an * xn * qorv_test::lapack_eps<T>()));
      }
    }
    return worst;
  }
};

TYPED_TEST(LuBatchApi, FactorAndSolveUsm) {
  using T = TypeParam;
  using S = system_batch<T>;
  for (device_kind d : qorv_test::both_devices) {
    for (bool pivoting : {true, false}) {
      for (transpose t : {transpose::nontrans, transpose::trans, transpose::conjtrans}) {
        SCOPED_TRACE(std::string(qorv_test::name_of(d)) + (pivoting ? " getrf" : " getrfnp"));
        sycl::queue q = qorv_test::make_queue(d);
        S s(!pivoting);
        const I singular = 2;
        for (I j = 0; j < S::n; ++j) s.a[singular * S::stride_a + j * S::lda] = T(0);  // zero row 0 of member 2
        if (pivoting)
          for (I i = 0; i < S::n; ++i) s.a[singular * S::stride_a + i + 1 * S::lda] = T(0);  // and column 1
        const I scratch_len = lapack::getrf_batch_scratchpad_size<T>(q, S::n, S::n, S::lda, S::stride_a, S::n, S::batch);
        T* a = sycl::malloc_device<T>(s.a.size(), q);
        T* b = sycl::malloc_device<T>(s.b.size(), q);
        I* ipiv = sycl::malloc_device<I>(S::n * S::batch, q);
        T* scratch = sycl::malloc_shared<T>(scratch_len, q);
        q.copy(s.a.data(), a, s.a.size()).wait();
        q.copy(s.b.data(), b, s.b.size()).wait();
        sycl::event e =
            pivoting ? lapack::getrf_batch(q, S::n, S::n, a, S::lda, S::stride_a, ipiv, S::n, S::batch, scratch,
                                              scratch_len)
                     : lapack::getrfnp_batch(q, S::n, S::n, a, S::lda, S::stride_a, S::batch, scratch, scratch_len);
        e.wait();
        const I* info = reinterpret_cast<const I*>(scratch);
        for (I k = 0; k < S::batch; ++k) EXPECT_EQ(info[k] > 0, k == singular) << "member " << k;
        sycl::event f = pivoting ? lapack::getrs_batch(q, t, S::n, S::nrhs, a, S::lda, S::stride_a, ipiv, S::n, b,
                                                          S::ldb, S::stride_b, S::batch, scratch, scratch_len, {e})
                                 : lapack::getrsnp_batch(q, t, S::n, S::nrhs, a, S::lda, S::stride_a, b, S::ldb,
                                                            S::stride_b, S::batch, scratch, scratch_len, {e});
        f.wait();
        std::vector<T> x(s.b.size());
        q.copy(b, x.data(), x.size()).wait();
        EXPECT_LT(s.residual(s.a, s.b, x, t, singular), qorv_test::residual_threshold);
        for (I k = 0; k < S::batch; ++k)  // gaps between right-hand sides are untouched
          for (I i = S::n; i < S::ldb; ++i) EXPECT_EQ(x[k * S::stride_b + i], s.b[k * S::stride_b + i]);
        for (I* p : {ipiv}) sycl::free(p, q);
        for (T* p : {a, b, scratch}) sycl::free(p, q);
      }
    }
  }
}

TYPED_TEST(LuBatchApi, FactorAndSolveBuffers) {
  using T = TypeParam;
  using S = system_batch<T>;
  for (device_kind d : qorv_test::both_devices) {
    for (bool pivoting : {true, false}) {
      SCOPED_TRACE(std::string(qorv_test::name_of(d)) + (pivoting ? " getrf" : " getrfnp"));
      sycl::queue q = qorv_test::make_queue(d);
      S s(!pivoting);
      std::vector<T> x = s.b;
      const I scratch_len = lapack::getrs_batch_scratchpad_size<T>(q, transpose::trans, S::n, S::nrhs, S::lda,
                                                                   S::stride_a, S::n, S::ldb, S::stride_b, S::batch);
      std::vector<I> info(S::batch * 2, -7);
      {
        std::vector<T> a = s.a;
        sycl::buffer<T, 1> ab(a.data(), sycl::range<1>(a.size()));
        sycl::buffer<T, 1> bb(x.data(), sycl::range<1>(x.size()));
        sycl::buffer<I, 1> pb(sycl::range<1>(S::n * S::batch));
        sycl::buffer<T, 1> sb(reinterpret_cast<T*>(info.data()), sycl::range<1>(scratch_len));
        if (pivoting) {
          lapack::getrf_batch(q, S::n, S::n, ab, S::lda, S::stride_a, pb, S::n, S::batch, sb, scratch_len);
          lapack::getrs_batch(q, transpose::trans, S::n, S::nrhs, ab, S::lda, S::stride_a, pb, S::n, bb, S::ldb,
                                 S::stride_b, S::batch, sb, scratch_len);
        } else {
          lapack::getrfnp_batch(q, S::n, S::n, ab, S::lda, S::stride_a, S::batch, sb, scratch_len);
          lapack::getrsnp_batch(q, transpose::trans, S::n, S::nrhs, ab, S::lda, S::stride_a, bb, S::ldb,
                                   S::stride_b, S::batch, sb, scratch_len);
        }
      }
      EXPECT_LT(s.residual(s.a, s.b, x, transpose::trans, -1), qorv_test::residual_threshold);
      for (I k = 0; k < S::batch; ++k) EXPECT_EQ(info[k], 0);
    }
  }
}

// Grouped factorization (two groups of different shapes, pointer arrays in shared USM), then each
// group's factors solved with the strided solve: the residual of A x = b per matrix.
TYPED_TEST(LuBatchApi, GroupedFactorizationSolves) {
  using T = TypeParam;
  for (device_kind d : qorv_test::both_devices) {
    for (bool pivoting : {true, false}) {
      SCOPED_TRACE(std::string(qorv_test::name_of(d)) + (pivoting ? " getrf" : " getrfnp"));
      sycl::queue q = qorv_test::make_queue(d);
      const I n[2] = {2, 3}, lda[2] = {3, 4}, sizes[2] = {2, 1};
      const I total = 3;
      std::mt19937 gen(11);
      T* a[2];
      I* ipiv[2];
      std::vector<std::vector<T>> a0(2), b0(2);
      T** pa = sycl::malloc_shared<T*>(total, q);
      I** pp = sycl::malloc_shared<I*>(total, q);
      I k = 0;
      for (int g = 0; g < 2; ++g) {
        const I len = lda[g] * n[g] * sizes[g];
        a0[g].resize(len);
        for (T& v : a0[g]) v = qorv_test::random_value<T>(gen);
        for (I j = 0; j < sizes[g]; ++j)
          for (I i = 0; i < n[g]; ++i) a0[g][j * lda[g] * n[g] + i + i * lda[g]] += T(4);
        b0[g].resize(n[g] * sizes[g]);
        for (T& v : b0[g]) v = qorv_test::random_value<T>(gen);
        a[g] = sycl::malloc_shared<T>(len, q);
        ipiv[g] = sycl::malloc_shared<I>(n[g] * sizes[g], q);
        std::copy(a0[g].begin(), a0[g].end(), a[g]);
        for (I j = 0; j < sizes[g]; ++j, ++k) {
          pa[k] = a[g] + j * lda[g] * n[g];
          pp[k] = ipiv[g] + j * n[g];
        }
      }
      const I len = lapack::getrf_batch_scratchpad_size<T>(q, n, n, lda, 2, sizes);
      T* scratch = sycl::malloc_shared<T>(len, q);
      if (pivoting)
        lapack::getrf_batch(q, n, n, pa, lda, pp, 2, sizes, scratch, len).wait();
      else
        lapack::getrfnp_batch(q, n, n, pa, lda, 2, sizes, scratch, len).wait();
      for (I j = 0; j < total; ++j) EXPECT_EQ(reinterpret_cast<const I*>(scratch)[j], 0);
      for (int g = 0; g < 2; ++g) {
        T* b = sycl::malloc_shared<T>(b0[g].size(), q);
        std::copy(b0[g].begin(), b0[g].end(), b);
        const I stride = lda[g] * n[g];
        if (pivoting)
          lapack::getrs_batch(q, transpose::nontrans, n[g], 1, a[g], lda[g], stride, ipiv[g], n[g], b, n[g], n[g],
                                 sizes[g], scratch, len).wait();
        else
          lapack::getrsnp_batch(q, transpose::nontrans, n[g], 1, a[g], lda[g], stride, b, n[g], n[g], sizes[g],
                                   scratch, len).wait();
        for (I j = 0; j < sizes[g]; ++j) {
          double err = 0, an = 0, xn = 0;
          for (I i = 0; i < n[g]; ++i) {
            T s = 0;
            for (I c = 0; c < n[g]; ++c) {
              const T aic = a0[g][j * stride + i + c * lda[g]];
              s += aic * b[j * n[g] + c];
              an = std::max(an, static_cast<double>(std::abs(aic)));
            }
            err = std::max(err, static_cast<double>(std::abs(s - b0[g][j * n[g] + i])));
            xn = std::max(xn, static_cast<double>(std::abs(b[j * n[g] + i])));
          }
          EXPECT_LT(err / (n[g] * an * xn * qorv_test::lapack_eps<T>()), qorv_test::residual_threshold)
              << "group " << g << " matrix " << j;
        }
        sycl::free(b, q);
      }
      for (int g = 0; g < 2; ++g) {
        sycl::free(a[g], q);
        sycl::free(ipiv[g], q);
      }
      sycl::free(pa, q);
      sycl::free(pp, q);
      sycl::free(scratch, q);
    }
  }
}

// Called with no dependencies on an in-order queue, the grouped factorization checks its pointer arrays
// only after the work submitted before it, which here writes them late (over nulls): no argument error,
// the factors equal those of a call on arrays written in advance.
TYPED_TEST(LuBatchApi, GroupedCallsOnAnInOrderQueueStartAfterEarlierWork) {
  using T = TypeParam;
  const I n = 4, size = 2;
  const std::vector<T> a0 = qorv_test::dominant_matrix<T>(n);
  for (device_kind d : qorv_test::both_devices) {
    SCOPED_TRACE(qorv_test::name_of(d));
    sycl::queue q = qorv_test::in_order_queue(d);
    const I len = lapack::getrf_batch_scratchpad_size<T>(q, &n, &n, &n, 1, &size);
    T* scratch = sycl::malloc_shared<T>(len, q);
    T* m = sycl::malloc_shared<T>(size * n * n, q);
    I* piv = sycl::malloc_shared<I>(size * n, q);
    T** pa = sycl::malloc_shared<T*>(size, q);
    I** pp = sycl::malloc_shared<I*>(size, q);
    const std::vector<T*> a_src{m, m + n * n};
    const std::vector<I*> p_src{piv, piv + n};
    auto factor = [&](bool late) {
      for (I k = 0; k < size; ++k) std::copy(a0.begin(), a0.end(), m + k * n * n);
      if (late) {
        std::fill(pa, pa + size, nullptr);
        std::fill(pp, pp + size, nullptr);
        qorv_test::write_late(q, pa, a_src.data(), a_src.size());
        qorv_test::write_late(q, pp, p_src.data(), p_src.size());
      } else {
        std::copy(a_src.begin(), a_src.end(), pa);
        std::copy(p_src.begin(), p_src.end(), pp);
      }
      lapack::getrf_batch(q, &n, &n, pa, &n, pp, 1, &size, scratch, len).wait_and_throw();
      q.wait();
      return std::vector<T>(m, m + size * n * n);
    };
    EXPECT_EQ(factor(true), factor(false));
    for (void* x : {static_cast<void*>(scratch), static_cast<void*>(m), static_cast<void*>(piv),
                    static_cast<void*>(pa), static_cast<void*>(pp)})
      sycl::free(x, q);
  }
}

// The buffer forms view the scratchpad as 64-bit slots: a buffer that is not exactly scratchpad_size
// elements long is refused by the runtime before anything runs.
TEST(LuBatchApiBuffers, ScratchpadBufferMustMatchItsSize) {
  sycl::queue q = qorv_test::make_queue(device_kind::cpu);
  sycl::buffer<float, 1> a(sycl::range<1>(12));
  sycl::buffer<I, 1> ipiv(sycl::range<1>(6));
  sycl::buffer<float, 1> odd(sycl::range<1>(7));
  try {
    lapack::getrf_batch(q, 2, 2, a, 2, 4, ipiv, 2, 3, odd, 7);
    ADD_FAILURE() << "no exception";
  } catch (const sycl::exception& e) {
    EXPECT_EQ(e.code(), sycl::errc::invalid);
  }
  sycl::buffer<double, 1> big(sycl::range<1>(10));
  sycl::buffer<double, 1> ad(sycl::range<1>(12));
  try {
    lapack::getrfnp_batch(q, 2, 2, ad, 2, 4, 3, big, 8);
    ADD_FAILURE() << "no exception";
  } catch (const sycl::exception& e) {
    EXPECT_EQ(e.code(), sycl::errc::invalid);
  }
}

// One line per call in modes 1 and 2 (mode 2 adds the time): routine letter, keys in order, the
// grouped arrays as addresses.
TEST(LuBatchApiVerbose, LinesInModesOneAndTwo) {
  sycl::queue q = qorv_test::make_queue(device_kind::gpu);
  double* a = sycl::malloc_shared<double>(48, q);
  double* scratch = sycl::malloc_shared<double>(3, q);
  for (int i = 0; i < 48; ++i) a[i] = (i % 5 == 0) ? 9.0 : 1.0;
  for (int mode : {1, 2}) {
    qorv_core_test_set_verbose_mode(mode);
    ::testing::internal::CaptureStdout();
    lapack::getrfnp_batch(q, 4, 4, a, 4, 16, 3, scratch, 3).wait();
    std::vector<float> x(8, 1.0f), fa(16, 0.0f);
    {
      sycl::buffer<float, 1> ab(fa.data(), sycl::range<1>(16)), bb(x.data(), sycl::range<1>(8));
      sycl::buffer<float, 1> sb(sycl::range<1>(4));
      for (int i = 0; i < 4; ++i) fa[i * 5] = 1.0f;
      lapack::getrsnp_batch(q, transpose::conjtrans, 2, 1, ab, 2, 4, bb, 2, 2, 2, sb, 4);
    }
    const I m[1] = {4}, lda[1] = {4}, sizes[1] = {1};
    double** pa = sycl::malloc_shared<double*>(1, q);
    pa[0] = a;
    lapack::getrfnp_batch(q, m, m, pa, lda, 1, sizes, scratch, 1).wait();
    sycl::free(pa, q);
    const std::string out = ::testing::internal::GetCapturedStdout();
    qorv_core_test_set_verbose_mode(0);
    EXPECT_NE(out.find("tavrin::qorv::lapack::dgetrfnp_batch(m=4,n=4,lda=4,stride_a=16,batch_size=3)"),
              std::string::npos)
        << out;
    EXPECT_NE(out.find("tavrin::qorv::lapack::sgetrsnp_batch(trans=conjtrans,n=2,nrhs=1,lda=2,stride_a=4,ldb=2,"
                       "stride_b=2,batch_size=2)"),
              std::string::npos)
        << out;
    EXPECT_NE(out.find("tavrin::qorv::lapack::dgetrfnp_batch(m=0x"), std::string::npos) << out;
    EXPECT_NE(out.find(",group_count=1,group_sizes=0x"), std::string::npos) << out;
    EXPECT_EQ(out.find(" ms)") != std::string::npos, mode == 2) << out;
  }
  sycl::free(a, q);
  sycl::free(scratch, q);
}

}  // namespace
