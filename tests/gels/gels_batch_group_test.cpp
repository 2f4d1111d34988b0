// Public grouped gels_batch and its scratchpad query: every problem against the host LAPACK on
// both devices, one group and several (n on both sides of 16 and 32, transposed groups, empty
// groups and empty shapes), pointer arrays in shared and in device memory; failing members in the
// middle gathered into one batch error in order; a GPU group with m < n refused before any work;
// argument and hostile-size refusals; pointer arrays read only after deps in every verbose mode;
// the query's answer accepted for empty batches.
#include "../common/callable.hpp"
#include "gels_support.hpp"  // first: see there

#include <chrono>
#include <functional>
#include <memory>
#include <thread>

#include <qorv_core_test.h>
#include <qorv_sycl_blas_testing.hpp>
#include <tavrin/qorv/exceptions.hpp>

#include "../common/argument_errors.hpp"

namespace gels_test {
namespace {

namespace lapack = tavrin::qorv::lapack;
namespace gpu_testing = tavrin::qorv::gpu::testing;

template <typename T>
class GelsBatchGroup : public ::testing::Test {
 protected:
  void SetUp() override { gpu_testing::reset_verbose_depth(); }
  // No call leaves the verbose nesting depth raised, errors included.
  void TearDown() override { EXPECT_EQ(gpu_testing::verbose_depth(), 0); }
};
TYPED_TEST_SUITE(GelsBatchGroup, element_types);

struct group {
  transpose t;
  long m, n, nrhs, lda, ldb, size;
};

// A grouped batch on one queue: the host copies of every problem, each A and B in device memory,
// the pointer arrays in shared or device memory and the per-group arrays.
template <typename T>
struct batch {
  sycl::queue& q;
  long count;
  std::vector<transpose> trans;
  std::vector<long> m, n, nrhs, lda, ldb, sizes;
  std::vector<std::vector<T>> a, b0;  // per problem
  std::vector<long> group_of;         // per problem
  std::vector<std::unique_ptr<device_array<T>>> da, db;
  std::vector<T*> a_host, b_host;
  T** a_ptrs = nullptr;
  T** b_ptrs = nullptr;

  batch(sycl::queue& queue, const std::vector<group>& groups, bool device_arrays, std::mt19937& gen)
      : q(queue), count(static_cast<long>(groups.size())) {
    // Without groups the arrays still hold one (unread) entry: null arrays would be refused.
    for (const group& s : groups.empty() ? std::vector<group>{{transpose::nontrans, 1, 1, 1, 1, 1, 0}} : groups) {
      trans.push_back(s.t), m.push_back(s.m), n.push_back(s.n), nrhs.push_back(s.nrhs);
      lda.push_back(s.lda), ldb.push_back(s.ldb), sizes.push_back(s.size);
    }
    for (std::size_t g = 0; g < groups.size(); ++g) {
      const group& s = groups[g];
      for (long j = 0; j < s.size; ++j) {
        a.push_back(make_matrix<T>(s.m, s.n, s.lda, gen));
        b0.push_back(random_values<T>(static_cast<std::size_t>(s.ldb * std::max(1L, s.nrhs)), gen));
        group_of.push_back(static_cast<long>(g));
      }
    }
    const std::size_t count = std::max<std::size_t>(1, a.size());
    a_ptrs = device_arrays ? sycl::malloc_device<T*>(count, q) : sycl::malloc_shared<T*>(count, q);
    b_ptrs = device_arrays ? sycl::malloc_device<T*>(count, q) : sycl::malloc_shared<T*>(count, q);
  }
  ~batch() {
    sycl::free(a_ptrs, q);
    sycl::free(b_ptrs, q);
  }
  long problems() const { return static_cast<long>(a.size()); }
  long groups() const { return count; }
  // Copies the problems to the device and their addresses into the pointer arrays; `edit` may
  // change the host copies and pointers first.
  void upload(const qorv_test::callable<void()>& edit = [] {}) {
    da.clear(), db.clear(), a_host.clear(), b_host.clear();
    for (long i = 0; i < problems(); ++i) {
      da.push_back(std::make_unique<device_array<T>>(q, a[i]));
      db.push_back(std::make_unique<device_array<T>>(q, b0[i]));
      a_host.push_back(da.back()->get());
      b_host.push_back(db.back()->get());
    }
    edit();
    if (problems() > 0) {
      q.memcpy(a_ptrs, a_host.data(), a_host.size() * sizeof(T*)).wait();
      q.memcpy(b_ptrs, b_host.data(), b_host.size() * sizeof(T*)).wait();
    }
  }
  long query() {
    return lapack::gels_batch_scratchpad_size<T>(q, trans.data(), m.data(), n.data(), nrhs.data(), lda.data(),
                                                 ldb.data(), groups(), sizes.data());
  }
  sycl::event run(T* scratchpad, long size, const std::vector<sycl::event>& deps = {}) {
    return lapack::gels_batch(q, trans.data(), m.data(), n.data(), nrhs.data(), a_ptrs, lda.data(), b_ptrs,
                              ldb.data(), groups(), sizes.data(), scratchpad, size, deps);
  }
  std::vector<T> x(long i) const {
    std::vector<T> r(b0[i].size());
    db[i]->read_into(r);
    return r;
  }
  // Problem i solved as the host LAPACK solves it.
  void expect_solved(long i, const std::string& where) const {
    const long g = group_of[i];
    std::vector<T> xr = b0[i];
    ASSERT_EQ(host_solve<T>(trans[g], m[g], n[g], nrhs[g], a[i], lda[g], xr, ldb[g]), 0);
    expect_solution<T>(trans[g], m[g], n[g], nrhs[g], a[i], lda[g], b0[i], x(i), xr, ldb[g],
                       where + " problem " + std::to_string(i));
  }
  // An A with no rows or no columns: the first max(m, n) rows of B are 0, as the host routine sets them.
  void expect_zeroed(long i, const std::string& where) const {
    const long g = group_of[i], rows = std::max(m[g], n[g]);
    const std::vector<T> back = x(i);
    for (std::size_t k = 0; k < back.size(); ++k) {
      const long r = static_cast<long>(k) % ldb[g], c = static_cast<long>(k) / ldb[g];
      if (r < rows && c < nrhs[g])
        EXPECT_EQ(back[k], T(0)) << where << " problem " << i << " element " << k;
      else
        EXPECT_TRUE(same_bits(back[k], b0[i][k])) << where << " problem " << i << " element " << k;
    }
  }
  void expect_untouched(long i, const std::string& where) const {
    const std::vector<T> back = x(i);
    for (std::size_t k = 0; k < back.size(); ++k)
      EXPECT_TRUE(same_bits(back[k], b0[i][k])) << where << " problem " << i << " element " << k;
  }
};

struct batch_case {
  const char* name;
  std::vector<group> groups;
  bool device_arrays;
};

TYPED_TEST(GelsBatchGroup, SolvesEveryProblemOfEveryGroup) {
  using T = TypeParam;
  const transpose N = transpose::nontrans, Tr = transpose::trans, C = transpose::conjtrans;
  const batch_case cases[] = {
      {"one group", {{N, 20, 16, 2, 21, 20, 3}}, false},
      {"several groups",
       {{N, 12, 8, 1, 12, 12, 2},
        {N, 24, 17, 2, 24, 25, 1},
        {N, 40, 0, 1, 40, 40, 0},  // an empty group
        {Tr, 40, 32, 1, 40, 40, 1},
        {C, 50, 33, 2, 50, 50, 2},
        {N, 16, 15, 3, 16, 16, 1}},
       true},
      {"empty shapes beside a full one", {{N, 9, 0, 1, 9, 9, 1}, {N, 9, 4, 0, 9, 9, 1}, {N, 9, 4, 2, 9, 9, 2}}, false},
  };
  for (device_kind d : both_devices) {
    sycl::queue q = make_queue(d);
    std::mt19937 gen(7);
    for (const batch_case& c : cases) {
      const std::string where = std::string(name_of(d)) + " " + c.name;
      batch<T> bt(q, c.groups, c.device_arrays, gen);
      bt.upload();
      const long size = bt.query();
      device_array<T> scratch(q, static_cast<std::size_t>(size));
      bt.run(scratch.get(), size).wait();
      for (long i = 0; i < bt.problems(); ++i) {
        const long g = bt.group_of[i];
        if (bt.nrhs[g] == 0) {
          bt.expect_untouched(i, where);
        } else if (bt.n[g] == 0) {
          bt.expect_zeroed(i, where);
        } else {
          bt.expect_solved(i, where);
        }
      }
    }
  }
}

// Batch index 1 (group 0) has a zero column, batch index 4 (group 1) a null B: one batch error
// after the last group lists both in order, and every other problem is solved.
TYPED_TEST(GelsBatchGroup, GathersFailingMembersInOrder) {
  using T = TypeParam;
  for (device_kind d : both_devices) {
    sycl::queue q = make_queue(d);
    std::mt19937 gen(11);
    batch<T> bt(q, {{transpose::nontrans, 10, 8, 1, 10, 10, 3}, {transpose::nontrans, 40, 34, 2, 40, 40, 3}}, false,
                gen);
    for (long r = 0; r < 10; ++r) bt.a[1][r + 5 * 10] = T(0);
    bt.upload([&] { bt.b_host[4] = nullptr; });
    const long size = bt.query();
    device_array<T> scratch(q, static_cast<std::size_t>(size));
    try {
      bt.run(scratch.get(), size);
      ADD_FAILURE() << name_of(d) << ": no batch error";
    } catch (const lapack::batch_error& e) {
      EXPECT_EQ(e.info(), 2);
      EXPECT_EQ(e.ids(), (std::vector<std::int64_t>{1, 4}));
      EXPECT_EQ(std::string(e.what()).rfind("tavrin::qorv::lapack::gels_batch: batch error: 2 batch calculations", 0),
                0u)
          << e.what();
      ASSERT_EQ(e.exs().size(), 2u);
      try {
        std::rethrow_exception(e.exs()[0]);
      } catch (const lapack::computation_error& c) {
        EXPECT_EQ(c.info(), 6);
        EXPECT_EQ(std::string(c.what()),
                  "tavrin::qorv::lapack::gels: computation error: info = 6: the 6-th diagonal element of the "
                  "triangular factor of A is zero, so that A does not have full rank; the least squares solution "
                  "could not be computed.");
      }
      try {
        std::rethrow_exception(e.exs()[1]);
      } catch (const lapack::invalid_argument& a) {
        EXPECT_EQ(std::string(a.what()), illegal_argument_text("gels", 8, "b"));
      }
    }
    for (long i : {0L, 2L, 3L, 5L}) bt.expect_solved(i, name_of(d));
  }
}

// A group with m < n, even an empty one, stops a GPU call while its scratchpad is sized: nothing
// is solved. Any other device solves it (minimum-norm solution).
TYPED_TEST(GelsBatchGroup, WideGroupsAreRefusedOnAGpuBeforeAnyWork) {
  using T = TypeParam;
  for (long wide_size : {0L, 1L}) {
    for (device_kind d : both_devices) {
      sycl::queue q = make_queue(d);
      std::mt19937 gen(13);
      batch<T> bt(q, {{transpose::nontrans, 10, 6, 1, 10, 10, 2}, {transpose::nontrans, 2, 3, 1, 2, 3, wide_size}},
                  false, gen);
      bt.upload();
      device_array<T> scratch(q, 4096);
      if (d == device_kind::gpu) {
        try {
          bt.run(scratch.get(), 4096);
          ADD_FAILURE() << "no error";
        } catch (const tavrin::qorv::unimplemented& e) {
          EXPECT_EQ(std::string(e.what()),
                    "tavrin::qorv::lapack::gels: unimplemented functionality: m < n case not yet supported.");
        }
        for (long i = 0; i < bt.problems(); ++i) bt.expect_untouched(i, "gpu");
      } else {
        bt.run(scratch.get(), bt.query()).wait();
        for (long i = 0; i < bt.problems(); ++i) bt.expect_solved(i, "cpu");
      }
    }
  }
}

// Every refusal at its position and name, before anything runs: the arrays, the group entries
// group by group, the scratchpad, and sizes whose extents leave the 64-bit range (the pointer
// arrays then hold one entry, which reading past would show under the sanitizers).
TYPED_TEST(GelsBatchGroup, RefusesBadArgumentsAtTheirPositions) {
  using T = TypeParam;
  sycl::queue q = make_queue(device_kind::gpu);
  device_array<T> scratch(q, 4096);
  T* one = scratch.get();
  T** ptrs = sycl::malloc_shared<T*>(2, q);
  ptrs[0] = ptrs[1] = one;
  constexpr long big = long(1) << 62;
  struct args {
    std::vector<transpose> t{transpose::nontrans};
    std::vector<long> m{5}, n{3}, nrhs{1}, lda{5}, ldb{5}, sizes{1};
    long count = 1, size = 4096;
    const transpose* tp() const { return t.empty() ? nullptr : t.data(); }
  };
  const auto p = [](std::vector<long>& v) -> const long* { return v.empty() ? nullptr : v.data(); };
  struct refusal {
    const char* what;
    qorv_test::callable<void(args&)> edit;
    T** a;
    T** b;
    T* s;
    long position;
    const char* name;
  };
  const refusal cases[] = {
      {"null trans", [](args& x) { x.t.clear(); x.count = 0; }, ptrs, ptrs, one, 2, "trans"},
      {"trans outside the enumeration", [](args& x) { x.t = {static_cast<transpose>(2)}; }, ptrs, ptrs, one, 2,
       "trans"},
      {"null m before null a_ptrs", [](args& x) { x.m.clear(); }, nullptr, ptrs, one, 3, "m"},
      {"null a_ptrs", [](args&) {}, nullptr, ptrs, one, 6, "a_ptrs"},
      {"null b_ptrs", [](args&) {}, ptrs, nullptr, one, 8, "b_ptrs"},
      {"null ldb", [](args& x) { x.ldb.clear(); }, ptrs, ptrs, one, 9, "ldb"},
      {"negative group_count", [](args& x) { x.count = -1; }, ptrs, ptrs, one, 10, "group_count"},
      {"null group_sizes", [](args& x) { x.sizes.clear(); }, ptrs, ptrs, one, 11, "group_sizes"},
      {"m < 0", [](args& x) { x.m = {-1}; x.lda = {0}; }, ptrs, ptrs, one, 3, "m"},
      {"n < 0", [](args& x) { x.n = {-1}; }, ptrs, ptrs, one, 4, "n"},
      {"nrhs < 0", [](args& x) { x.nrhs = {-1}; }, ptrs, ptrs, one, 5, "nrhs"},
      {"lda < m", [](args& x) { x.lda = {4}; }, ptrs, ptrs, one, 7, "lda"},
      {"ldb < m", [](args& x) { x.ldb = {4}; }, ptrs, ptrs, one, 9, "ldb"},
      {"ldb < n", [](args& x) { x.m = {3}, x.n = {5}, x.lda = {3}, x.ldb = {3}; }, ptrs, ptrs, one, 9, "ldb"},
      {"empty shape, ldb 0", [](args& x) { x.m = x.n = x.nrhs = {0}, x.lda = {1}, x.ldb = {0}; }, ptrs, ptrs, one, 9, "ldb"},
      {"empty shape, lda 0", [](args& x) { x.m = x.n = x.nrhs = {0}, x.lda = {0}, x.ldb = {0}; }, ptrs, ptrs, one, 7, "lda"},
      {"group 0 before group 1",
       [](args& x) {
         x.t = {transpose::nontrans, transpose::nontrans}, x.m = {5, -1}, x.n = {3, 3}, x.nrhs = {1, 1};
         x.lda = {5, 5}, x.ldb = {4, 5}, x.sizes = {1, 1}, x.count = 2;
       },
       ptrs, ptrs, one, 9, "ldb"},
      {"group_sizes < 0", [](args& x) { x.sizes = {-1}; }, ptrs, ptrs, one, 11, "group_sizes"},
      {"null scratchpad", [](args&) {}, ptrs, ptrs, nullptr, 12, "scratchpad"},
      {"short scratchpad", [](args& x) { x.size = 0; }, ptrs, ptrs, one, 13, "scratchpad_size"},
      {"no groups, scratchpad_size 0", [](args& x) { x.count = 0, x.size = 0; }, ptrs, ptrs, one, 13, "scratchpad_size"},
      {"A footprint past 64 bits", [](args& x) { x.lda = {big}; }, ptrs, ptrs, one, 6, "a_ptrs"},
      {"B footprint past 64 bits", [](args& x) { x.ldb = {big}, x.nrhs = {3}; }, ptrs, ptrs, one, 8, "b_ptrs"},
      {"A bytes past 64 bits", [](args& x) { x.lda = {long(1) << 61}; }, ptrs, ptrs, one, 6, "a_ptrs"},
      {"B bytes past 64 bits", [](args& x) { x.ldb = {long(1) << 61}, x.nrhs = {3}; }, ptrs, ptrs, one, 8, "b_ptrs"},
      {"pointer arrays past 64 bits", [](args& x) { x.sizes = {big / 2}; }, ptrs, ptrs, one, 11, "group_sizes"},
      {"problem count past 64 bits",
       [](args& x) {
         x.t = {transpose::nontrans, transpose::nontrans}, x.m = {5, 5}, x.n = {3, 3}, x.nrhs = {1, 1};
         x.lda = {5, 5}, x.ldb = {5, 5}, x.sizes = {big, big}, x.count = 2;
       },
       ptrs, ptrs, one, 11, "group_sizes"},
  };
  for (const refusal& c : cases) {
    SCOPED_TRACE(c.what);
    args x;
    c.edit(x);
    expect_illegal_argument(
        [&] {
          lapack::gels_batch(q, x.tp(), p(x.m), p(x.n), p(x.nrhs), c.a, p(x.lda), c.b, p(x.ldb), x.count, p(x.sizes),
                             c.s, x.size);
        },
        "gels_batch", c.position, c.name);
  }
  // The scratchpad one element short of the query's answer.
  args x;
  const long need = lapack::gels_batch_scratchpad_size<T>(q, x.t.data(), x.m.data(), x.n.data(), x.nrhs.data(),
                                                          x.lda.data(), x.ldb.data(), 1, x.sizes.data());
  expect_illegal_argument(
      [&] {
        lapack::gels_batch(q, x.t.data(), x.m.data(), x.n.data(), x.nrhs.data(), ptrs, x.lda.data(), ptrs,
                           x.ldb.data(), 1, x.sizes.data(), one, need - 1);
      },
      "gels_batch", 13, "scratchpad_size");
  sycl::free(ptrs, q);
}

// The query: its own positions and name, the largest single-problem need over the groups (empty
// groups counted), never less than 1.
TYPED_TEST(GelsBatchGroup, QueryAnswersTheLargestSingleNeed) {
  using T = TypeParam;
  const transpose t[] = {transpose::nontrans, transpose::trans, transpose::nontrans};
  const long m[] = {8, 60, 0}, n[] = {4, 40, 0}, nrhs[] = {1, 3, 0}, lda[] = {8, 60, 1}, ldb[] = {8, 60, 1},
             sizes[] = {2, 0, 1};
  for (device_kind d : both_devices) {
    sycl::queue q = make_queue(d);
    const auto single = [&](int g) {
      return lapack::gels_scratchpad_size<T>(q, t[g], m[g], n[g], nrhs[g], lda[g], ldb[g]);
    };
    EXPECT_EQ(lapack::gels_batch_scratchpad_size<T>(q, t, m, n, nrhs, lda, ldb, 0, sizes), 1);
    EXPECT_EQ(lapack::gels_batch_scratchpad_size<T>(q, t, m, n, nrhs, lda, ldb, 1, sizes),
              std::max<long>(1, single(0)));
    EXPECT_EQ(lapack::gels_batch_scratchpad_size<T>(q, t, m, n, nrhs, lda, ldb, 3, sizes),
              std::max({1L, single(0), single(1), single(2)}));
    EXPECT_GT(single(1), single(0));
    expect_illegal_argument([&] { lapack::gels_batch_scratchpad_size<T>(q, t, m, n, nrhs, nullptr, ldb, 1, sizes); },
                            "gels_batch_scratchpad_size", 6, "lda");
    expect_illegal_argument([&] { lapack::gels_batch_scratchpad_size<T>(q, t, m, n, nrhs, lda, ldb, -1, sizes); },
                            "gels_batch_scratchpad_size", 8, "group_count");
    const long zero[] = {0};
    expect_illegal_argument([&] { lapack::gels_batch_scratchpad_size<T>(q, t, zero, zero, zero, lda, zero, 1, sizes); },
                            "gels_batch_scratchpad_size", 7, "ldb");
  }
}

// An empty batch runs with what the query answers for it, on both devices.
TYPED_TEST(GelsBatchGroup, EmptyBatchesAcceptTheQuerysAnswer) {
  using T = TypeParam;
  const batch_case cases[] = {
      {"no group", {}, false},
      {"one empty group", {{transpose::nontrans, 6, 4, 1, 6, 6, 0}}, false},
      {"two empty groups", {{transpose::nontrans, 40, 33, 2, 40, 40, 0}, {transpose::trans, 4, 4, 1, 4, 4, 0}}, true},
  };
  for (device_kind d : both_devices) {
    sycl::queue q = make_queue(d);
    std::mt19937 gen(17);
    for (const batch_case& c : cases) {
      SCOPED_TRACE(std::string(name_of(d)) + " " + c.name);
      batch<T> bt(q, c.groups, c.device_arrays, gen);
      bt.upload();
      const long size = bt.query();
      EXPECT_GE(size, 1);
      device_array<T> scratch(q, static_cast<std::size_t>(size));
      EXPECT_NO_THROW(bt.run(scratch.get(), size).wait());
    }
  }
}

// The pointer arrays are filled by a dependency that finishes late: in every verbose mode the
// problems are still solved. Modes 1 and 2 log one gels line per problem and then the batch's own
// line, last.
TYPED_TEST(GelsBatchGroup, ReadsThePointerArraysAfterDepsInEveryVerboseMode) {
  using T = TypeParam;
  sycl::queue q = make_queue(device_kind::gpu);
  for (int mode : {0, 1, 2}) {
    SCOPED_TRACE(mode);
    std::mt19937 gen(19);
    batch<T> bt(q, {{transpose::nontrans, 7, 5, 1, 7, 7, 2}}, false, gen);
    bt.upload();
    T** pa = bt.a_ptrs;
    T** pb = bt.b_ptrs;
    const std::vector<T*> ah = bt.a_host, bh = bt.b_host;
    pa[0] = pa[1] = pb[0] = pb[1] = nullptr;
    sycl::event fill = q.submit([&](sycl::handler& h) {
      h.host_task([=] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        for (int j = 0; j < 2; ++j) pa[j] = ah[j], pb[j] = bh[j];
      });
    });
    const long size = bt.query();
    device_array<T> scratch(q, static_cast<std::size_t>(size));
    std::vector<std::string> lines;
    {
      gpu_testing::verbose_capture capture;
      qorv_core_test_set_verbose_mode(mode);
      EXPECT_NO_THROW(bt.run(scratch.get(), size, {fill}).wait());
      qorv_core_test_set_verbose_mode(0);
      fill.wait();
      lines = capture.lines();
    }
    for (long i = 0; i < 2; ++i) bt.expect_solved(i, "mode " + std::to_string(mode));
    if (mode == 0) {
      EXPECT_TRUE(lines.empty());
      continue;
    }
    // (On a GPU the nested QR, Q application and triangular solve log their own lines too.)
    std::vector<std::string> own;
    for (const std::string& l : lines)
      if (l.find("lapack::gels(") != std::string::npos || l.find("lapack::gels_batch(") != std::string::npos)
        own.push_back(l);
    lines = own;
    ASSERT_EQ(lines.size(), 3u);
    for (int j = 0; j < 2; ++j)
      EXPECT_NE(lines[j].find("tavrin::qorv::lapack::gels(trans=nontrans,m=7,n=5,nrhs=1,a=" + pointer_text(ah[j]) +
                              ",lda=7,b=" + pointer_text(bh[j]) + ",ldb=7,scratchpad=" + pointer_text(scratch.get()) +
                              ",scratchpad_size=" + std::to_string(size) + ")"),
                std::string::npos)
          << lines[j];
    const std::string want = "tavrin::qorv::lapack::gels_batch(trans=" + pointer_text(bt.trans.data()) +
                             ",m=" + pointer_text(bt.m.data()) + ",n=" + pointer_text(bt.n.data()) +
                             ",nrhs=" + pointer_text(bt.nrhs.data()) + ",a_ptrs=" + pointer_text(pa) +
                             ",lda=" + pointer_text(bt.lda.data()) + ",b_ptrs=" + pointer_text(pb) +
                             ",ldb=" + pointer_text(bt.ldb.data()) + ",group_count=1,group_sizes=" +
                             pointer_text(bt.sizes.data()) + ",scratchpad=" + pointer_text(scratch.get()) +
                             ",scratchpad_size=" + std::to_string(size) + ")";
    EXPECT_NE(lines[2].find(want), std::string::npos) << lines[2];
  }
}

}  // namespace
}  // namespace gels_test
