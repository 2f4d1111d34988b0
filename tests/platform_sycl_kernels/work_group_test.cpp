// nd_range kernels as a library runs them: indices of every work-item, barriers with local memory (1-D and 2-D
// local accessors), atomics, and the errors of work-items that do not reach their barriers and collectives together.
#include <gtest/gtest.h>

#include <pthread.h>
#include <sched.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <sycl/sycl.hpp>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <numeric>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "test_support.hpp"

namespace {

using namespace sycl_kernels_test;

// Everything a work-item can ask about its position.
struct position {
  std::size_t global[3], local[3], group[3];
  std::size_t global_linear, local_linear, group_linear;
  std::size_t sub_group, sub_group_local, sub_group_size, sub_group_max, sub_groups;
  std::size_t ranges[9];  // global, local and group ranges
};

TEST(WorkGroup, KernelWithoutCollectivesSeesItsIndices) {
  sycl::queue q;
  const sycl::range<3> global(4, 6, 10), local(2, 3, 5);  // 30 work-items per group
  const std::size_t n = global.size();
  std::vector<position> out(n);
  {
    sycl::buffer<position, 1> b(out.data(), sycl::range<1>(n));
    q.submit([&](sycl::handler& cgh) {
      sycl::accessor a(b, cgh, sycl::write_only);
      cgh.parallel_for(sycl::nd_range<3>(global, local), [=](sycl::nd_item<3> it) {
        position& p = a[it.get_global_linear_id()];
        const sycl::group<3> g = it.get_group();
        const sycl::sub_group sg = it.get_sub_group();
        for (int d = 0; d < 3; ++d) {
          p.global[d] = it.get_global_id(d);
          p.local[d] = g.get_local_id(d);
          p.group[d] = g.get_group_id(d);
          p.ranges[d] = it.get_global_range(d);
          p.ranges[3 + d] = g.get_local_range(d);
          p.ranges[6 + d] = it.get_group_range()[d];
        }
        p.global_linear = it.get_global_linear_id();
        p.local_linear = g.get_local_linear_id();
        p.group_linear = g.get_group_linear_id();
        p.sub_group = sg.get_group_linear_id();
        p.sub_group_local = sg.get_local_id()[0];
        p.sub_group_size = sg.get_local_range()[0];
        p.sub_group_max = sg.get_max_local_range()[0];
        p.sub_groups = sg.get_group_range()[0];
      });
    });
  }
  const auto sizes = q.get_device().get_info<sycl::info::device::sub_group_sizes>();
  const std::size_t s = out[0].sub_group_max;
  // Without a stated size the kernel gets one the device offers.
  EXPECT_NE(std::find(sizes.begin(), sizes.end(), s), sizes.end());
  const std::size_t per_group = local.size();
  for (std::size_t i = 0; i < n; ++i) {
    const position& p = out[i];
    const sycl::id<3> gid = sycl::detail::delinearize(i, global);
    std::size_t local_linear = 0, group_linear = 0;
    for (int d = 0; d < 3; ++d) {
      ASSERT_EQ(p.global[d], gid[d]) << i;
      EXPECT_EQ(p.local[d], gid[d] % local[d]) << i;
      EXPECT_EQ(p.group[d], gid[d] / local[d]) << i;
      EXPECT_EQ(p.ranges[d], global[d]);
      EXPECT_EQ(p.ranges[3 + d], local[d]);
      EXPECT_EQ(p.ranges[6 + d], global[d] / local[d]);
      local_linear = local_linear * local[d] + p.local[d];
      group_linear = group_linear * (global[d] / local[d]) + p.group[d];
    }
    EXPECT_EQ(p.global_linear, i);
    EXPECT_EQ(p.local_linear, local_linear) << i;
    EXPECT_EQ(p.group_linear, group_linear) << i;
    // Consecutive sub-groups by local linear id, the last one partial.
    EXPECT_EQ(p.sub_group_max, s);
    EXPECT_EQ(p.sub_group, local_linear / s) << i;
    EXPECT_EQ(p.sub_group_local, local_linear % s) << i;
    EXPECT_EQ(p.sub_group_size, std::min(s, per_group - p.sub_group * s)) << i;
    EXPECT_EQ(p.sub_groups, (per_group + s - 1) / s);
  }
}

TEST(WorkGroup, LargestGroupWithoutCollectivesRunsEveryWorkItemOnce) {
  sycl::queue q;
  constexpr std::size_t n = 3 * 1024;
  std::vector<std::uint32_t> out(n, 0);
  {
    sycl::buffer<std::uint32_t, 1> b(out.data(), sycl::range<1>(n));
    q.submit([&](sycl::handler& cgh) {
      sycl::accessor a(b, cgh, sycl::read_write);
      cgh.parallel_for(sycl::nd_range<1>(n, 1024), [=](sycl::nd_item<1> it) { a[it.get_global_id()] += 1; });
    });
  }
  EXPECT_EQ(std::count(out.begin(), out.end(), 1u), std::ptrdiff_t(n));
}

TEST(WorkGroup, EveryWorkItemRunsOnceHoweverTheLaunchIsSplit) {
  // A launch runs its first items (groups) on the submitting thread while it times them, in batches that grow
  // until they have taken long enough, then the rest there too or in chunks over the workers: items that cost
  // next to nothing (timed over several batches) and items that cost microseconds (decided after the first), in
  // ranges and in nd_ranges of groups of one and of 32, each of which must run every item exactly once. The table
  // runs three times: a thread's first work-group pays for its fibers' stacks, and only later ones are cheap enough
  // to be timed in batches.
  sycl::queue q;
  struct launch {
    std::size_t items, group;  // group 0: a plain range
    bool dear;
  };
  const launch launches[] = {{1, 0, false}, {17, 0, false},    {5000, 0, false},        {1 << 20, 0, false},
                             {300, 0, true}, {1, 1, false},    {33, 1, false},          {70000, 1, false},
                             {32 * 64, 32, true}, {32 * 4096, 32, false}};
  for (int pass = 0; pass < 3; ++pass) {
    for (const launch& l : launches) {
      std::vector<std::uint32_t> out(l.items, 0);
      {
        sycl::buffer<std::uint32_t, 1> b(out.data(), sycl::range<1>(l.items));
        q.submit([&](sycl::handler& cgh) {
          sycl::accessor a(b, cgh, sycl::read_write);
          const bool dear = l.dear;
          const auto body = [=](std::size_t i) {
            const auto until = std::chrono::steady_clock::now() + std::chrono::microseconds(2);
            while (dear && std::chrono::steady_clock::now() < until) {
            }
            a[i] += 1;
          };
          if (l.group == 0)
            cgh.parallel_for(sycl::range<1>(l.items), [=](sycl::id<1> i) { body(i[0]); });
          else
            cgh.parallel_for(sycl::nd_range<1>(l.items, l.group),
                             [=](sycl::nd_item<1> it) { body(it.get_global_id(0)); });
        });
      }
      EXPECT_EQ(std::count(out.begin(), out.end(), 1u), std::ptrdiff_t(l.items))
          << "pass " << pass << ": " << l.items << " items, groups of " << l.group << (l.dear ? ", dear" : "");
    }
  }
}

// The workers that run the launches of both devices (the CPU device's compute units): with one for each processor
// the process may run on, each keeps a processor of its own (no two on one); otherwise (a pool sized by
// SYCL_STANDIN_THREADS or by a CPU quota) they may run on any of them. Work-items that take a millisecond each
// bring every idle worker in.
TEST(WorkGroup, WorkersKeepAProcessorEachWhenThereIsOneForEveryProcessor) {
  sycl::queue q(sycl::cpu_selector_v);
  cpu_set_t process;
  CPU_ZERO(&process);
  ASSERT_EQ(sched_getaffinity(0, sizeof process, &process), 0);
  const std::uint32_t units = q.get_device().get_info<sycl::info::device::max_compute_units>();
  const bool placed =
      std::getenv("SYCL_STANDIN_THREADS") == nullptr && units == static_cast<std::uint32_t>(CPU_COUNT(&process));
  const std::size_t items = 64 * std::max(1, CPU_COUNT(&process));
  std::vector<pid_t> threads(items);
  std::vector<cpu_set_t> masks(items);
  {
    sycl::buffer<pid_t, 1> tb(threads.data(), sycl::range<1>(items));
    sycl::buffer<cpu_set_t, 1> mb(masks.data(), sycl::range<1>(items));
    q.submit([&](sycl::handler& cgh) {
      sycl::accessor t(tb, cgh, sycl::write_only);
      sycl::accessor m(mb, cgh, sycl::write_only);
      cgh.parallel_for(sycl::range<1>(items), [=](sycl::id<1> i) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(1);
        while (std::chrono::steady_clock::now() < until) {
        }
        t[i] = static_cast<pid_t>(syscall(SYS_gettid));
        CPU_ZERO(&m[i]);
        sched_getaffinity(0, sizeof(cpu_set_t), &m[i]);
      });
    });
  }
  const pid_t submitter = static_cast<pid_t>(syscall(SYS_gettid));
  std::vector<pid_t> workers;
  cpu_set_t taken;
  CPU_ZERO(&taken);
  for (std::size_t i = 0; i < items; ++i) {
    if (threads[i] == submitter || std::find(workers.begin(), workers.end(), threads[i]) != workers.end()) continue;
    workers.push_back(threads[i]);
    cpu_set_t inside;
    CPU_AND(&inside, &masks[i], &process);
    EXPECT_TRUE(CPU_EQUAL(&inside, &masks[i])) << "worker " << threads[i] << " may run outside the process's processors";
    if (placed) {
      cpu_set_t shared;
      CPU_AND(&shared, &masks[i], &taken);
      EXPECT_EQ(CPU_COUNT(&masks[i]), 1) << "worker " << threads[i];
      EXPECT_EQ(CPU_COUNT(&shared), 0) << "worker " << threads[i] << " shares its processor";
      CPU_OR(&taken, &taken, &masks[i]);
    } else {
      EXPECT_TRUE(CPU_EQUAL(&masks[i], &process)) << "worker " << threads[i];
    }
  }
  // The thread that waits for the launch may run it as one of the device's units, beside its other units as
  // helpers: a pool of one worker (SYCL_STANDIN_THREADS=1, a quota of one processor) may bring in none.
  EXPECT_GE(workers.size(), std::min<std::size_t>({2, units - 1, static_cast<std::size_t>(CPU_COUNT(&process) - 1)}));
}

// The workers are one for each processor of the process, whichever thread makes its first queue: one that the
// program keeps to a processor of its own (a thread of its own pool, pinned) leaves the devices all of them.
TEST(WorkGroup, WorkersAreTheProcessesWhicheverThreadMakesTheFirstQueue) {
  cpu_set_t process;
  CPU_ZERO(&process);
  ASSERT_EQ(sched_getaffinity(0, sizeof process, &process), 0);
  if (std::getenv("SYCL_STANDIN_THREADS") != nullptr || CPU_COUNT(&process) < 2)
    GTEST_SKIP() << "a pool sized by SYCL_STANDIN_THREADS, or one processor";
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const auto first_queue_on_a_pinned_thread = [&] {
    std::uint32_t units = 0;
    std::thread pinned([&] {
      cpu_set_t one;
      CPU_ZERO(&one);
      for (int p = 0; p < CPU_SETSIZE && CPU_COUNT(&one) == 0; ++p)
        if (CPU_ISSET(p, &process)) CPU_SET(p, &one);
      if (pthread_setaffinity_np(pthread_self(), sizeof one, &one) != 0) std::exit(3);
      units = sycl::queue(sycl::cpu_selector_v).get_device().get_info<sycl::info::device::max_compute_units>();
    });
    pinned.join();
    std::exit(units > 1 ? 0 : 5);
  };
  EXPECT_EXIT(first_queue_on_a_pinned_thread(), ::testing::ExitedWithCode(0), "");
}

// A host task that a worker's command makes ready, in a process without an idle host-task thread, runs on a thread
// that worker starts: that thread may run on every processor the process may run on, not only on the one the
// worker keeps. (The kernel outlasts its submission and the submitter sleeps meanwhile, so a worker finishes it.)
TEST(WorkGroup, HostTaskThreadsAWorkerStartsRunOnTheProcessesProcessors) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const auto released_by_a_worker = [] {
    cpu_set_t process, seen;
    CPU_ZERO(&process);
    CPU_ZERO(&seen);
    if (sched_getaffinity(0, sizeof process, &process) != 0) std::exit(3);
    sycl::queue q;
    const sycl::event kernel = q.single_task([] { std::this_thread::sleep_for(std::chrono::milliseconds(20)); });
    sycl::event task = q.submit([&](sycl::handler& cgh) {
      cgh.depends_on(kernel);
      cgh.host_task([&] { sched_getaffinity(0, sizeof seen, &seen); });
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    task.wait();
    std::exit(CPU_EQUAL(&seen, &process) ? 0 : 5);
  };
  EXPECT_EXIT(released_by_a_worker(), ::testing::ExitedWithCode(0), "");
}

// Tree reduction in local memory with a barrier per step, as a library's norm or dot kernel does it. Two more
// accessors share the work-group's local memory: three bytes (so the doubles after them need aligning), and an
// empty one.
std::vector<double> reduce_groups(sycl::queue& q, const std::vector<double>& x, std::size_t local) {
  const std::size_t groups = x.size() / local;
  std::vector<double> sums(groups, 0.0);
  std::vector<std::uint8_t> tags_ok(x.size(), 0);
  {
    sycl::buffer<double, 1> xb(x.data(), sycl::range<1>(x.size()));
    sycl::buffer<double, 1> sb(sums.data(), sycl::range<1>(groups));
    sycl::buffer<std::uint8_t, 1> tb(tags_ok.data(), sycl::range<1>(x.size()));
    q.submit([&](sycl::handler& cgh) {
      sycl::accessor xa(xb, cgh, sycl::read_only);
      sycl::accessor sa(sb, cgh, sycl::write_only);
      sycl::accessor ta(tb, cgh, sycl::write_only);
      sycl::local_accessor<std::uint8_t, 1> tag(sycl::range<1>(3), cgh);
      sycl::local_accessor<double, 1> tile(sycl::range<1>(local), cgh);
      sycl::local_accessor<int, 1> none(sycl::range<1>(0), cgh);
      cgh.parallel_for(sycl::nd_range<1>(x.size(), local), [=](sycl::nd_item<1> it) {
        const std::size_t l = it.get_local_id(0);
        const auto g = static_cast<std::uint8_t>(it.get_group(0));
        if (l < 3) tag[l] = g;
        tile[l] = xa[it.get_global_id()];
        for (std::size_t step = local / 2; step > 0; step /= 2) {
          it.barrier(sycl::access::fence_space::local_space);
          if (l < step) tile[l] += tile[l + step];
        }
        // Every work-item sees its own group's tag: local memory is not shared between groups.
        ta[it.get_global_id()] = tag[l % 3] == g && none.size() == 0 &&
                                 reinterpret_cast<std::uintptr_t>(&tile[0]) % alignof(double) == 0;
        if (l == 0) sa[it.get_group(0)] = tile[0];
      });
    });
  }
  EXPECT_EQ(std::count(tags_ok.begin(), tags_ok.end(), 1), std::ptrdiff_t(x.size()));
  return sums;
}

TEST(WorkGroup, BarrierAndLocalMemoryReduction) {
  sycl::queue q;
  // With many more groups than chunks, a worker goes on to its next group on whichever fiber finished the last.
  const struct {
    std::size_t local, groups;
  } shapes[] = {{1, 7}, {32, 600}, {128, 5}};
  for (const auto& [local, groups] : shapes) {
    std::vector<double> x(groups * local);
    for (std::size_t i = 0; i < x.size(); ++i) x[i] = value_at<double>(i);
    const std::vector<double> sums = reduce_groups(q, x, local);
    for (std::size_t g = 0; g < groups; ++g)
      EXPECT_EQ(sums[g], std::accumulate(x.begin() + g * local, x.begin() + (g + 1) * local, 0.0))
          << "group " << g << " of " << local;
  }
}

// Sub-group and work-group collectives in turn: while the work-items one scope has let go still wait to run, the
// scope's last one goes on into the next collective, and other sub-groups are released meanwhile. A remainder
// sub-group of 4 and a shuffle that crosses the lanes check that every work-item resumes with its own result.
TEST(WorkGroup, SubGroupAndWorkGroupCollectivesInTurn) {
  sycl::queue q;
  constexpr std::size_t local = 36, groups = 40, n = local * groups;
  std::vector<double> x(n), out(n, 0.0);
  for (std::size_t i = 0; i < n; ++i) x[i] = value_at<double>(i);
  {
    sycl::buffer<double> xb(x.data(), sycl::range<1>(n)), ob(out.data(), sycl::range<1>(n));
    q.submit([&](sycl::handler& cgh) {
      sycl::accessor xa(xb, cgh, sycl::read_only);
      sycl::accessor oa(ob, cgh, sycl::write_only);
      cgh.parallel_for(sycl::nd_range<1>(n, local), SYCL_REQD_SUB_GROUP_SIZE_KERNEL(16, [=](sycl::nd_item<1> it) {
                         const sycl::sub_group sg = it.get_sub_group();
                         const double v = xa[it.get_global_id(0)];
                         const double sg_sum = sycl::reduce_over_group(sg, v, sycl::plus<double>());
                         const double group_sum = sycl::reduce_over_group(it.get_group(), v, sycl::plus<double>());
                         const double turned = sycl::permute_group_by_xor(sg, v, 1);
                         sycl::group_barrier(sg);
                         const double first = sycl::group_broadcast(sg, v);
                         oa[it.get_global_id(0)] = group_sum * 1e6 + sg_sum * 1e3 + (turned - first);
                       }));
    });
  }
  for (std::size_t i = 0; i < n; ++i) {
    const std::size_t g = i / local * local, sg = g + (i - g) / 16 * 16, sg_end = std::min(sg + 16, g + local);
    const std::size_t partner = (i - sg) ^ 1;
    const double turned = sg + partner < sg_end ? x[sg + partner] : x[i];
    const double expected = std::accumulate(x.begin() + g, x.begin() + g + local, 0.0) * 1e6 +
                            std::accumulate(x.begin() + sg, x.begin() + sg_end, 0.0) * 1e3 + (turned - x[sg]);
    ASSERT_EQ(out[i], expected) << "work-item " << i;
  }
}

// Each work-group stages its block of a matrix in a 2-D tile, transposed, and every work-item then reads the
// element its neighbour row wrote.
TEST(WorkGroup, TwoDimensionalLocalTile) {
  sycl::queue q;
  constexpr std::size_t rows = 16, cols = 24, block_rows = 8, block_cols = 12;
  std::vector<int> a(rows * cols), out(rows * cols, -1);
  std::iota(a.begin(), a.end(), 100);
  {
    sycl::buffer<int, 1> ab(a.data(), sycl::range<1>(a.size()));
    sycl::buffer<int, 1> ob(out.data(), sycl::range<1>(out.size()));
    q.submit([&](sycl::handler& cgh) {
      sycl::accessor aa(ab, cgh, sycl::read_only);
      sycl::accessor oa(ob, cgh, sycl::write_only);
      sycl::local_accessor<int, 2> tile(sycl::range<2>(block_cols, block_rows), cgh);
      cgh.parallel_for(sycl::nd_range<2>({rows, cols}, {block_rows, block_cols}), [=](sycl::nd_item<2> it) {
        const std::size_t r = it.get_global_id(0), c = it.get_global_id(1);
        const std::size_t lr = it.get_local_id(0), lc = it.get_local_id(1);
        tile[sycl::id<2>(lc, lr)] = aa[r * cols + c];
        sycl::group_barrier(it.get_group());
        oa[r * cols + c] = tile[lc][(lr + 1) % block_rows];
      });
    });
  }
  for (std::size_t r = 0; r < rows; ++r)
    for (std::size_t c = 0; c < cols; ++c) {
      const std::size_t src = r / block_rows * block_rows + (r % block_rows + 1) % block_rows;
      EXPECT_EQ(out[r * cols + c], a[src * cols + c]) << r << ", " << c;
    }
}

TEST(WorkGroup, AtomicsOnGlobalAndLocalMemory) {
  sycl::queue q;
  constexpr std::size_t groups = 12, local = 32;
  struct totals {
    std::int64_t count;
    int max;
    float min;
    std::uint32_t per_group_ok;
  } t{0, -1, 1e30f, 0};
  {
    sycl::buffer<totals, 1> tb(&t, sycl::range<1>(1));
    q.submit([&](sycl::handler& cgh) {
      sycl::accessor ta(tb, cgh, sycl::read_write);
      sycl::local_accessor<std::uint32_t, 1> seen(sycl::range<1>(1), cgh);
      cgh.parallel_for(sycl::nd_range<1>(groups * local, local), [=](sycl::nd_item<1> it) {
        using device_ref = sycl::atomic_ref<std::int64_t, sycl::memory_order::relaxed, sycl::memory_scope::device>;
        const auto i = static_cast<int>(it.get_global_id(0));
        if (it.get_local_id(0) == 0) seen[0] = 0;
        sycl::group_barrier(it.get_group());
        sycl::atomic_ref<std::uint32_t, sycl::memory_order::relaxed, sycl::memory_scope::work_group,
                         sycl::access::address_space::local_space>(seen[0])
            .fetch_add(1);
        device_ref(ta[0].count) += 2;
        sycl::atomic_ref<int, sycl::memory_order::acq_rel, sycl::memory_scope::device>(ta[0].max).fetch_max(i);
        sycl::atomic_ref<float, sycl::memory_order::relaxed, sycl::memory_scope::device>(ta[0].min)
            .fetch_min(0.5f * static_cast<float>(i) - 3.0f);
        sycl::group_barrier(it.get_group());
        if (it.get_local_id(0) == 0 && seen[0] == local)
          sycl::atomic_ref<std::uint32_t, sycl::memory_order::relaxed, sycl::memory_scope::device>(
              ta[0].per_group_ok)++;
      });
    });
  }
  EXPECT_EQ(t.count, std::int64_t(2 * groups * local));
  EXPECT_EQ(t.max, int(groups * local - 1));
  EXPECT_EQ(t.min, -3.0f);
  EXPECT_EQ(t.per_group_ok, groups);
}

// A kernel whose work-items do not meet: the launch ends with one asynchronous error whose text names the
// group, the collective and the work-items, and the queue goes on running correct kernels afterwards.
template <typename Kernel>
void expect_launch_error(const Kernel& kernel, const std::vector<std::string>& expected_parts) {
  error_queue eq;
  eq.get().submit([&](sycl::handler& cgh) { cgh.parallel_for(sycl::nd_range<1>(32, 32), kernel); });
  const std::vector<std::string> errors = eq.wait_and_collect();
  ASSERT_EQ(errors.size(), 1u);
  for (const std::string& part : expected_parts)
    EXPECT_NE(errors[0].find(part), std::string::npos) << "missing \"" << part << "\" in: " << errors[0];

  std::vector<double> x(4 * 32);
  std::iota(x.begin(), x.end(), 1.0);
  const std::vector<double> sums = reduce_groups(eq.get(), x, 32);
  EXPECT_EQ(sums[3], std::accumulate(x.begin() + 96, x.end(), 0.0));
  EXPECT_TRUE(eq.wait_and_collect().empty());
}

TEST(WorkGroupErrors, BarrierNotReachedByEveryWorkItem) {
  expect_launch_error(
      [](sycl::nd_item<1> it) {
        if (it.get_local_id(0) == 31) return;
        sycl::group_barrier(it.get_group());
      },
      {"not reached by every work-item", "work-group (0)",
       "group_barrier over the work-group: work-items 0-30 wait there",
       "work-item 31 finished the kernel without reaching it"});
}

TEST(WorkGroupErrors, WorkItemsWaitingAtDifferentBarriers) {
  expect_launch_error(
      SYCL_REQD_SUB_GROUP_SIZE_KERNEL(16,
                                      [](sycl::nd_item<1> it) {
                                        const std::size_t l = it.get_local_id(0);
                                        if (l == 31) return;
                                        if (l < 16) sycl::group_barrier(it.get_group());
                                        else sycl::group_barrier(it.get_sub_group());
                                      }),
      {"group_barrier over the work-group: work-items 0-15 wait there",
       "work-items 16-30 wait at group_barrier over sub-group 1 (work-items 16-31)",
       "work-item 31 finished the kernel without reaching it"});
}

TEST(WorkGroupErrors, MismatchedCollectives) {
  expect_launch_error(SYCL_REQD_SUB_GROUP_SIZE_KERNEL(8,
                                                      [](sycl::nd_item<1> it) {
                                                        const sycl::sub_group sg = it.get_sub_group();
                                                        if (sg.get_local_linear_id() == 3)
                                                          sycl::group_broadcast(sg, 1.0);
                                                        else
                                                          sycl::reduce_over_group(sg, 1, sycl::plus<int>());
                                                      }),
                      {"reached different collectives", "work-item 3 reached group_broadcast over sub-group 0 "
                                                        "(work-items 0-7), where work-items 0-2 wait in "
                                                        "reduce_over_group"});
  // The same after a first collective that all meet: its last work-item is the first to wait at the second, and
  // work-items 4-6, let go from the first, have not arrived yet.
  expect_launch_error(SYCL_REQD_SUB_GROUP_SIZE_KERNEL(8,
                                                      [](sycl::nd_item<1> it) {
                                                        const sycl::sub_group sg = it.get_sub_group();
                                                        sycl::group_barrier(sg);
                                                        if (sg.get_local_linear_id() == 3)
                                                          sycl::group_broadcast(sg, 1.0);
                                                        else
                                                          sycl::reduce_over_group(sg, 1, sycl::plus<int>());
                                                      }),
                      {"work-item 3 reached group_broadcast over sub-group 0 (work-items 0-7), where work-items "
                       "0-2, 7 wait in reduce_over_group"});
}

TEST(WorkGroupErrors, ExceptionFromAKernelWhileOthersWait) {
  expect_launch_error(
      [](sycl::nd_item<1> it) {
        if (it.get_local_id(0) == 20) throw std::runtime_error("work-item 20 gave up");
        sycl::group_barrier(it.get_group());
      },
      {"work-item 20 gave up"});
}

TEST(WorkGroupErrors, UnsupportedSubGroupSizeIsRefusedAtSubmission) {
  sycl::queue q;
  try {
    q.submit([](sycl::handler& cgh) {
      cgh.parallel_for(sycl::nd_range<1>(32, 32), SYCL_REQD_SUB_GROUP_SIZE_KERNEL(4, [](sycl::nd_item<1>) {}));
    });
    FAIL() << "a sub-group size the device does not list was accepted";
  } catch (const sycl::exception& e) {
    EXPECT_EQ(e.code(), sycl::make_error_code(sycl::errc::kernel_not_supported));
  }
}

}  // namespace
