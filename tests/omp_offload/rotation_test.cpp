// More native queues than the library's caches keep (include/qorv/omp_bridge.hpp), used in turn: calls on one
// native queue run in the order the program made them whatever the caches let go and build again meanwhile, and
// once a burst of calls is over the caches hold no more than their bound. The runtime's shuffle mode is on for this
// suite (CMakeLists.txt), so that work a call left running is late when the next call on its queue comes.
#include "c_calls.h"
#include "omp_test_support.hpp"

#include <qorv/omp_bridge.hpp>
#include <sycl/ext/standin/testing.hpp>

#include <atomic>
#include <cmath>
#include <thread>

#include "../common/held_resources.hpp"

namespace {

using namespace qorv_test::omp;
namespace standin = sycl::ext::standin;
using qorv_test::eventually;
using tavrin::qorv::gpu::native_cache_capacity;

// A second interop object over the native handles of `of` (a Kuvo one over an immediate command list): the OpenMP
// runtime hands out one per construct.
void* same_handles(const interop& of) {
  void* io = omptarget_standin_make(of.kind() == runtime::kuvo ? omptarget_standin_kuvo : omptarget_standin_opencl);
  for (int p : handle_properties(of.kind())) {
    void* handle = nullptr;
    __tgt_get_interop_property(of.get(), p, &handle);
    omptarget_standin_set_ptr(io, p, handle);
  }
  if (of.kind() == runtime::kuvo) omptarget_standin_set_int(io, omptarget_standin_immediate_list, 1);
  return io;
}

// One in-order native queue and what a chain on it uses: an interop object without asynchronous information (its
// calls return once their work is submitted) and one whose calls wait, a matrix, its pivots and a right-hand side.
// The order is within the one-kernel solve's bounds, whose calls are short beside a rebuilt queue's.
struct chain {
  static constexpr long n = 100;
  interop native;
  void* unwaited;
  void* waiting;
  usm<double> a, b;
  usm<long> ipiv, info;
  std::vector<double> matrix, x;  // the matrix as made, and the solution the chain must give

  chain(runtime rt, sycl::queue& q, unsigned seed)
      : native(rt, true),
        unwaited(same_handles(native)),
        waiting(same_handles(native)),
        a(q, std::size_t(n * n)),
        b(q, std::size_t(n)),
        ipiv(q, std::size_t(n)),
        info(q, 1),
        matrix(n * n),
        x(n) {
    omptarget_standin_set_ptr(waiting, omptarget_standin_async, nullptr);  // readable, no flag: the call waits
    for (long j = 0; j < n; ++j) {
      x[j] = 1.0 + double((seed + 7 * j) % 11);
      for (long i = 0; i < n; ++i)
        matrix[i + j * n] = double((seed * 131 + 97 * i + 61 * j + 7 * i * j) % 1000) / 1000.0 - 0.5 + (i == j ? 4.0 : 0.0);
    }
  }
  ~chain() {
    omptarget_standin_free(unwaited);
    omptarget_standin_free(waiting);
  }
  chain(const chain&) = delete;
  chain& operator=(const chain&) = delete;

  // A, and b = A A^T x: the chain getrf, getrs 'N', getrs 'T' leaves x in b.
  void fill() {
    std::copy(matrix.begin(), matrix.end(), a.get());
    std::vector<double> t(n, 0.0);
    for (long j = 0; j < n; ++j)
      for (long i = 0; i < n; ++i) t[j] += matrix[i + j * n] * x[i];
    for (long i = 0; i < n; ++i) {
      double s = 0;
      for (long j = 0; j < n; ++j) s += matrix[i + j * n] * t[j];
      b.get()[i] = s;
    }
  }
  void step(int k) {
    if (k == 0) c_getrf('d', 1, n, n, a.get(), n, ipiv.get(), info.get(), unwaited);
    if (k == 1) c_getrs('d', 1, 'N', n, 1, a.get(), n, ipiv.get(), b.get(), n, info.get(), unwaited);
    if (k == 2) c_getrs('d', 1, 'T', n, 1, a.get(), n, ipiv.get(), b.get(), n, info.get(), waiting);
  }
  bool right() const {
    double worst = 0;
    for (long i = 0; i < n; ++i) {
      const double err = std::abs(b.get()[i] - x[i]);
      worst = std::isnan(err) ? INFINITY : std::max(worst, err);
    }
    return info.get()[0] == 0 && worst <= 1e-8 * 11;
  }
};

// Rounds of chains over `queues` native queues of this thread: each step of the chain on every queue in turn, so
// that each call's queue was last looked up `queues` - 1 look-ups before (more on other threads). The wrong chains.
int rotate(runtime rt, int queues, int rounds, unsigned seed) {
  sycl::queue q;
  std::vector<std::unique_ptr<chain>> chains;
  for (int k = 0; k < queues; ++k) chains.push_back(std::make_unique<chain>(rt, q, seed + unsigned(k)));
  int wrong = 0;
  for (int r = 0; r < rounds; ++r) {
    for (auto& c : chains) c->fill();
    for (int step = 0; step < 3; ++step)
      for (auto& c : chains) c->step(step);
    for (auto& c : chains) wrong += c->right() ? 0 : 1;
  }
  return wrong;
}

TEST(Rotation, ChainsOnMoreNativeQueuesThanTheCacheKeepsRunInOrder) {
  constexpr int rounds = 16;
  for (runtime rt : {runtime::opencl, runtime::kuvo})
    for (int queues : {9, 16})
      for (int threads : {1, 4}) {
        SCOPED_TRACE(std::string(name(rt)) + ", " + std::to_string(queues) + " queues on each of " +
                     std::to_string(threads) + " threads");
        std::atomic<int> wrong{0};
        std::vector<std::thread> callers;
        for (int t = 0; t < threads; ++t)
          callers.emplace_back([&, t] { wrong += rotate(rt, queues, rounds, 1000u * unsigned(t)); });
        for (auto& t : callers) t.join();
        EXPECT_EQ(wrong.load(), 0) << "wrong chains of " << rounds * queues * threads;
      }
}

// Completion callbacks that hold their threads until the burst is over, and the count of those threads that have
// ended: a thread lets go of its call's hold on the queue's entry only after its callback has returned, so an entry
// may still be held, and its queue alive, for a while after the callback has come.
std::atomic<bool> burst_over{false};
std::atomic<int> called_back{0};
std::atomic<int> threads_ended{0};
struct counted_at_thread_end {
  ~counted_at_thread_end() { threads_ended.fetch_add(1); }
};
void held_callback(void*) {
  thread_local counted_at_thread_end end;
  (void)end;
  while (!burst_over.load()) std::this_thread::sleep_for(std::chrono::microseconds(100));
  called_back.fetch_add(1);
}

// A call with a completion callback on each of more native queues than the caches keep, all their completion threads
// holding their entries at once; once every callback has come and its thread has let go, each cache keeps at most
// its bound: the runtime's queues around them, and the OpenCL contexts and queues they retain.
TEST(Rotation, ABurstOfCalledBackCallsLeavesTheCachesWithinTheirBound) {
  sycl::queue q;
  usm<double> a(q, 16);
  usm<long> ipiv(q, 4), info(q, 1);
  for (runtime rt : {runtime::opencl, runtime::kuvo})
    for (int queues : {9, 16, 64}) {
      SCOPED_TRACE(std::string(name(rt)) + ", " + std::to_string(queues) + " queues");
      std::vector<std::unique_ptr<interop>> natives;
      for (int k = 0; k < queues; ++k) {
        natives.push_back(std::make_unique<interop>(rt, true));
        natives.back()->set_callback(held_callback);
      }
      // The caches full of entries of other native queues, which the burst's then push out: with the burst's entries
      // in their place the runtime has as many queues alive as before.
      std::vector<std::unique_ptr<interop>> others;
      for (std::size_t k = 0; k < native_cache_capacity; ++k) {
        others.push_back(std::make_unique<interop>(rt, true));
        sycl::queue* resolved = nullptr;
        ASSERT_EQ(tavrin::qorv::lapack::interop_query(others.back()->get(), &resolved, nullptr, nullptr, nullptr), 0);
      }
      const std::size_t before = standin::live_queues();
      // The references of the program's own to each OpenCL context (its queue's among them).
      const auto references = [](const interop& io) {
        cl_uint count = 0;
        if (io.kind() == runtime::opencl)
          clGetContextInfo(io.opencl_context(), CL_CONTEXT_REFERENCE_COUNT, sizeof count, &count, nullptr);
        return count;
      };
      std::vector<cl_uint> own;
      for (auto& io : natives) own.push_back(references(*io));
      burst_over = false;
      called_back = 0;
      threads_ended = 0;
      for (auto& io : natives) {
        for (long k = 0; k < 16; ++k) a.get()[k] = k % 5 == 0 ? 4.0 : 1.0;
        c_getrf('d', 1, 4, 4, a.get(), 4, ipiv.get(), info.get(), io->get());
      }
      EXPECT_GE(standin::live_queues(), before + std::size_t(queues) - native_cache_capacity);  // all held at once
      burst_over = true;
      ASSERT_TRUE(eventually([&] { return called_back.load() == queues; }));
      // Every thread gone, so every hold let go: the bound is read then, and no entry still held from this burst is
      // alive when the next one counts the queues it starts from.
      ASSERT_TRUE(eventually([&] { return threads_ended.load() == queues; }))
          << threads_ended.load() << " of " << queues << " completion threads ended";
      EXPECT_TRUE(eventually([&] { return standin::live_queues() <= before; }))
          << standin::live_queues() + native_cache_capacity - before << " of " << queues << " queues held";
      const auto held = [&] {
        std::size_t contexts = 0;
        for (std::size_t k = 0; k < natives.size(); ++k) contexts += references(*natives[k]) > own[k] ? 1 : 0;
        return contexts;
      };
      EXPECT_TRUE(eventually([&] { return held() <= native_cache_capacity; })) << held() << " contexts held";
    }
}

}  // namespace
