// What the runtime keeps of finished work: a queue, in order or not, keeps none of the commands it ran once they
// have completed (its wait still waits for those that have not), nor does a destroyed queue; the threads of host
// tasks that ran at once come down to the bound the runtime keeps idle.
#include <gtest/gtest.h>

#include <sycl/ext/standin/testing.hpp>
#include <sycl/sycl.hpp>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

#include "../common/held_resources.hpp"
#include "test_support.hpp"

namespace {

namespace standin = sycl::ext::standin;
using qorv_test::eventually;

template <typename F>
sycl::event host_task(sycl::queue& q, F f) {
  return q.submit([&](sycl::handler& cgh) { cgh.host_task(f); });
}

// The commands alive once those of earlier work have gone (a worker, or the shuffle mode's thread, lets go of them
// a moment after they complete).
std::size_t settled_commands() {
  std::size_t now = standin::live_commands();
  for (int i = 0; i < 100; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    const std::size_t later = standin::live_commands();
    if (later == now) break;
    now = later;
  }
  return now;
}

TEST(Held, AQueueKeepsNoneOfTheCommandsItRan) {
  struct queue_case {
    const char* name;
    bool cpu, in_order;
  };
  for (const queue_case& c : {queue_case{"emulated GPU, out of order", false, false},
                              queue_case{"emulated GPU, in order", false, true},
                              queue_case{"CPU device, in order", true, true}}) {
    SCOPED_TRACE(c.name);
    const std::size_t commands = settled_commands(), queues = standin::live_queues();
    {
      const sycl::device dev = c.cpu ? sycl::device(sycl::cpu_selector_v) : sycl::device(sycl::gpu_selector_v);
      sycl::queue q = c.in_order ? sycl::queue(dev, sycl::property::queue::in_order()) : sycl::queue(dev);
      int* x = sycl::malloc_shared<int>(64, q);
      // On the out-of-order queue the commands run beside each other: each writes a block of its own there.
      int* blocks = c.in_order ? nullptr : sycl::malloc_shared<int>(2 * 200 * 64, q);
      // More commands than a list pruned by count would keep, of every kind, their events dropped at once: they
      // go as they complete, with nothing waiting for them.
      for (int k = 0; k < 200; ++k) {
        int* const written = blocks != nullptr ? blocks + 2 * 64 * k : x;
        int* const cleared = blocks != nullptr ? blocks + 2 * 64 * k + 64 : x;
        q.parallel_for(sycl::range<1>(64), [=](sycl::id<1> i) { written[i] = k; });
        host_task(q, [] {});
        q.memset(cleared, 0, 64 * sizeof(int));
      }
      EXPECT_TRUE(eventually([&] { return standin::live_commands() <= commands; }))
          << standin::live_commands() << " commands alive, " << commands << " before";
      // The queue's wait still waits for what has not completed.
      std::atomic<bool> release{false}, waited{false}, last_ran{false};
      host_task(q, [&] {
        sycl_core_test::await_flag(release);
        last_ran.store(true);
      });
      std::thread waiter([&] {
        q.wait();
        waited.store(true);
      });
      std::this_thread::sleep_for(sycl_core_test::slow);
      EXPECT_FALSE(waited.load());
      release.store(true);
      waiter.join();
      EXPECT_TRUE(last_ran.load());
      // The in-order queue still orders what comes after a command that is gone: its event is dropped at once there.
      // The out-of-order queue is told to, since the second reads what the first writes.
      sycl::event first = q.single_task([=] { x[1] = x[0] + 1; });
      if (c.in_order) first = sycl::event();
      q.single_task(first, [=] { x[2] = x[1] + 1; });
      q.wait();
      if (c.in_order) { EXPECT_EQ(x[2], 2); }
      sycl::free(x, q);
      if (blocks != nullptr) sycl::free(blocks, q);
    }
    EXPECT_TRUE(eventually([&] { return standin::live_commands() <= commands; }));
    EXPECT_EQ(standin::live_queues(), queues);
  }
}

// More host tasks blocked at once than the runtime keeps idle threads: each gets a thread of its own, and once they
// have ended the idle threads beyond the bound end too.
TEST(Held, IdleHostTaskThreadsComeDownToTheBound) {
  sycl::queue q;
  const std::size_t kept = standin::host_task_threads_kept_idle();
  ASSERT_GE(kept, 1u);
  const std::size_t tasks = kept + 4;
  std::atomic<std::size_t> running{0};
  std::atomic<bool> release{false};
  std::vector<sycl::event> events;
  for (std::size_t k = 0; k < tasks; ++k)
    events.push_back(host_task(q, [&] {
      running.fetch_add(1);
      sycl_core_test::await_flag(release);
    }));
  EXPECT_TRUE(eventually([&] { return running.load() == tasks; }));
  EXPECT_GE(standin::host_task_threads(), tasks);
  release.store(true);
  sycl::event::wait(events);
  EXPECT_TRUE(eventually([&] { return standin::host_task_threads() <= kept; }))
      << standin::host_task_threads() << " host-task threads, " << kept << " kept idle";
  // The threads that are left run the next tasks.
  std::atomic<int> ran{0};
  for (int k = 0; k < 8; ++k) host_task(q, [&] { ran.fetch_add(1); });
  q.wait();
  EXPECT_EQ(ran.load(), 8);
}

}  // namespace

namespace {

// A thread that waits for a launch no worker has started runs it itself, in a kernel state of the thread's own
// (fibers, local memory, work-item records: some 30 KB for this launch), which goes when the thread ends. Every
// worker of the pool is held by a kernel that waits, so that each thread runs its launch; twenty such threads hold no
// more than the first four did. The shuffle mode leaves every command to the workers.
TEST(Held, AThreadsKernelStateGoesWithTheThread) {
  const char* shuffle = std::getenv("SYCL_STANDIN_SHUFFLE");
  if (shuffle != nullptr && std::strcmp(shuffle, "0") != 0) GTEST_SKIP() << "the workers run every command";
  sycl::queue q{sycl::property::queue::in_order()}, holders;
  double* x = sycl::malloc_shared<double>(4096, q);
  const auto launch = [&] {
    q.submit([&](sycl::handler& cgh) {
       sycl::local_accessor<double, 1> staged(256, cgh);
       cgh.parallel_for(sycl::nd_range<1>(4096, 256), [=](sycl::nd_item<1> it) {
         staged[it.get_local_id(0)] = double(it.get_global_id(0));
         sycl::group_barrier(it.get_group());
         x[it.get_global_id(0)] = staged[255 - it.get_local_id(0)];
       });
     }).wait();
  };
  const auto in_a_thread = [&] { std::thread(launch).join(); };
  launch();
  std::atomic<int> held{0};
  std::atomic<bool> go{false};
  std::atomic<int>* holding = &held;
  std::atomic<bool>* going = &go;
  const int workers = int(sycl::detail::worker_count());
  std::vector<sycl::event> holds;
  for (int w = 0; w < workers; ++w)
    holds.push_back(holders.single_task([=] {
      holding->fetch_add(1);
      while (!going->load()) {
      }
    }));
  const bool all_held = eventually([&] { return held.load() == workers; });
  long grew = 0;
  if (all_held) {
    for (int k = 0; k < 4; ++k) in_a_thread();
    const long before = qorv_test::held_now().heap_bytes;
    for (int k = 0; k < 20; ++k) in_a_thread();
    grew = qorv_test::held_now().heap_bytes - before;
  }
  go = true;
  sycl::event::wait(holds);
  EXPECT_TRUE(all_held) << held.load() << " of " << workers << " workers held";
  EXPECT_LE(grew, 8 * 1024);
  EXPECT_EQ(x[0], 255.0);
  sycl::free(x, q);
}

}  // namespace

namespace {

// A thread keeps the stacks of the work-items of its largest work-group that waited at a barrier, each mapped with a
// guard page below it. Every worker runs a work-group of 1024 work-items that waits at a barrier, all at once (each is
// held by a task of its own that runs its launch itself), and every launch gets its stacks: the CMake run of this test
// with 64 workers holds 65536 of them, past what the process may map with a guard page each.
TEST(Held, EveryWorkerRunsTheLargestWorkGroupThatWaitsAtABarrier) {
#if defined(__SANITIZE_THREAD__)
  GTEST_SKIP() << "ThreadSanitizer keeps a record per fiber and allows far fewer than a pool's workers keep here";
#endif
  const char* shuffle = std::getenv("SYCL_STANDIN_SHUFFLE");
  if (shuffle != nullptr && std::strcmp(shuffle, "0") != 0) GTEST_SKIP() << "a waiting thread runs no launch";
  sycl::queue holders;
  const int workers = int(sycl::detail::worker_count());
  constexpr std::size_t items = 1024;
  std::atomic<int> held{0}, done{0}, failed{0};
  std::atomic<int>*holding = &held, *finishing = &done, *failing = &failed;
  std::vector<sycl::event> holds;
  for (int w = 0; w < workers; ++w)
    holds.push_back(holders.single_task([=] {
      holding->fetch_add(1);
      const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
      while (holding->load() < workers && std::chrono::steady_clock::now() < until) {
      }
      try {
        sycl::queue q{[=](const sycl::exception_list& errors) { failing->fetch_add(int(errors.size())); }};
        int* out = sycl::malloc_shared<int>(2 * items, q);
        q.parallel_for(sycl::nd_range<1>(items, items), [=](sycl::nd_item<1> it) {
           const std::size_t i = it.get_local_id(0);
           out[items + i] = int(i);
           sycl::group_barrier(it.get_group());
           out[i] = out[items + i] + out[2 * items - 1 - i];
         }).wait_and_throw();
        bool right = true;
        for (std::size_t i = 0; i < items; ++i) right = right && out[i] == int(items) - 1;
        if (!right) failing->fetch_add(1);
        sycl::free(out, q);
      } catch (...) {
        failing->fetch_add(1);
      }
      finishing->fetch_add(1);
      while (finishing->load() < workers && std::chrono::steady_clock::now() < until) {
      }
    }));
  sycl::event::wait(holds);
  EXPECT_EQ(held.load(), workers);
  EXPECT_EQ(failed.load(), 0) << "of " << workers << " workers";
}

}  // namespace
