// Ordering of commands: memory-object conflicts across copies, reinterpretations and sub-buffers (by the bytes
// each access covers), depends_on, in-order versus out-of-order queues, host accessors, and host tasks that block
// on nested work.
#define CL_TARGET_OPENCL_VERSION 300
#include <CL/cl.h>
#include <gtest/gtest.h>

#include <sycl/ext/standin/testing.hpp>
#include <sycl/sycl.hpp>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <numeric>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "test_support.hpp"

namespace {

using sycl_core_test::await_flag;
using sycl_core_test::slow;

constexpr std::size_t n = 256;

// A host task that sleeps before it writes `value` into every element of `view` (as seen through the accessor).
template <typename T>
void slow_fill(sycl::queue& q, sycl::buffer<T, 1>& view, T value) {
  q.submit([&](sycl::handler& cgh) {
    sycl::accessor a(view, cgh, sycl::write_only_host_task);
    cgh.host_task([=] {
      std::this_thread::sleep_for(slow);
      for (std::size_t i = 0; i < a.size(); ++i) a[i] = value;
    });
  });
}

// A kernel that copies `src` into host memory through a read accessor.
template <typename T>
void read_into(sycl::queue& q, sycl::buffer<T, 1>& src, std::vector<T>& out) {
  out.assign(src.size(), T());
  q.submit([&](sycl::handler& cgh) {
    sycl::accessor a(src, cgh, sycl::read_only);
    cgh.copy(a, out.data());
  });
}

TEST(Ordering, ReinterpretedViewsAreOneMemoryObject) {
  sycl::queue q;
  sycl::buffer<std::int32_t, 1> b{sycl::range<1>(n)};
  auto as_float = b.reinterpret<float>(sycl::range<1>(n));
  auto as_bytes = b.reinterpret<std::uint8_t>(sycl::range<1>(4 * n));
  // Write through one view, read through another: the read must wait for the slow write.
  slow_fill(q, as_bytes, std::uint8_t(0x11));
  std::vector<float> seen;
  read_into(q, as_float, seen);
  // And a later write through the original must wait for that read.
  q.submit([&](sycl::handler& cgh) {
    sycl::accessor a(b, cgh, sycl::write_only);
    cgh.parallel_for(sycl::range<1>(n), [=](sycl::id<1> i) { a[i] = 7; });
  });
  q.wait();
  std::int32_t pattern;
  std::memset(&pattern, 0x11, sizeof pattern);
  float expect;
  std::memcpy(&expect, &pattern, sizeof expect);
  for (float v : seen) ASSERT_EQ(std::memcmp(&v, &expect, sizeof v), 0);
  sycl::host_accessor h(b, sycl::read_only);
  for (std::size_t i = 0; i < n; ++i) ASSERT_EQ(h[i], 7);
}

// The test observer sees each command group at its submission: its queue, whether it is a kernel, and the
// memory objects it accesses (one per buffer, shared with reinterpretations and sub-buffers).
TEST(Ordering, SubmissionObserverSeesQueueKindAndMemory) {
  namespace standin = sycl::ext::standin;
  sycl::queue q, other;
  sycl::buffer<int, 1> a{sycl::range<1>(8)}, b{sycl::range<1>(8)};
  sycl::buffer<int, 1> part(a, sycl::id<1>(2), sycl::range<1>(4));
  std::mutex m;
  std::vector<standin::submission> seen;
  standin::set_submission_observer([&](const standin::submission& s) {
    std::lock_guard<std::mutex> lock(m);
    seen.push_back(s);
  });
  q.submit([&](sycl::handler& h) {
    sycl::accessor<int, 1, sycl::access_mode::read_write> x(part, h);
    sycl::accessor<int, 1, sycl::access_mode::read> y(b, h);
    h.single_task([=] { x[0] = y[0]; });
  });
  other.submit([&](sycl::handler& h) { h.host_task([] {}); });
  standin::set_submission_observer(nullptr);
  q.submit([&](sycl::handler& h) { h.host_task([] {}); });
  q.wait();
  other.wait();

  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0].queue, standin::queue_identity(q));
  EXPECT_TRUE(seen[0].kernel);
  using use = std::pair<const void*, bool>;
  EXPECT_EQ(seen[0].memory, (std::vector<use>{{standin::memory_object(a), true}, {standin::memory_object(b), false}}));
  EXPECT_EQ(standin::memory_object(part), standin::memory_object(a));
  EXPECT_EQ(seen[1].queue, standin::queue_identity(other));
  EXPECT_FALSE(seen[1].kernel);
  EXPECT_TRUE(seen[1].memory.empty());
}

TEST(Ordering, SubBuffersConflictWithTheirParent) {
  sycl::queue q;
  std::vector<int> host(n, 0);
  {
    sycl::buffer<int, 1> parent(host.data(), sycl::range<1>(n));
    sycl::buffer<int, 1> sub(parent, sycl::id<1>(64), sycl::range<1>(32));
    EXPECT_TRUE(sub.is_sub_buffer());
    // Write the sub-buffer slowly, then read the whole parent.
    slow_fill(q, sub, 5);
    std::vector<int> seen;
    read_into(q, parent, seen);
    // Write the parent slowly, then read through the sub-buffer (and through a reinterpretation of it, which
    // keeps the sub-buffer's offset).
    q.wait();
    for (std::size_t i = 0; i < n; ++i) ASSERT_EQ(seen[i], (i >= 64 && i < 96) ? 5 : 0) << i;
    slow_fill(q, parent, 9);
    auto sub_bytes = sub.reinterpret<std::uint8_t>(sycl::range<1>(32 * sizeof(int)));
    std::vector<int> via_sub;
    read_into(q, sub, via_sub);
    std::vector<std::uint8_t> via_bytes;
    read_into(q, sub_bytes, via_bytes);
    q.wait();
    for (int v : via_sub) ASSERT_EQ(v, 9);
    for (std::size_t i = 0; i < via_bytes.size(); ++i) ASSERT_EQ(via_bytes[i], i % sizeof(int) == 0 ? 9 : 0);
  }
  // Written back to the host when the buffer went.
  for (int v : host) ASSERT_EQ(v, 9);
}

// Accesses order by the bytes they cover: a ranged accessor, a sub-buffer and a reinterpretation of one reach
// their own elements only. Overlapping ones order as before: each read sees the slow write it overlaps.
TEST(Ordering, OverlappingRangesOfOneBufferOrder) {
  struct overlap {
    const char* name;
    std::size_t write_first, write_count;  // the slow write, through a ranged accessor
    std::size_t read_first, read_count;    // the read after it, through a sub-buffer's reinterpretation
  };
  const overlap cases[] = {{"same range", 64, 32, 64, 32},
                           {"read starts inside", 64, 32, 95, 20},
                           {"read ends inside", 64, 32, 40, 25},
                           {"read covers the write", 64, 32, 0, n}};
  for (const overlap& c : cases) {
    SCOPED_TRACE(c.name);
    sycl::queue q;
    sycl::buffer<int, 1> b{sycl::range<1>(n)};
    q.submit([&](sycl::handler& cgh) {
      sycl::accessor a(b, cgh, sycl::write_only);
      cgh.fill(a, 0);
    });
    q.submit([&](sycl::handler& cgh) {
      sycl::accessor a(b, cgh, sycl::range<1>(c.write_count), sycl::id<1>(c.write_first), sycl::write_only_host_task);
      cgh.host_task([=] {
        std::this_thread::sleep_for(slow);
        for (int& v : a) v = 3;
      });
    });
    sycl::buffer<int, 1> sub(b, sycl::id<1>(c.read_first), sycl::range<1>(c.read_count));
    auto bytes = sub.reinterpret<std::uint8_t>(sycl::range<1>(c.read_count * sizeof(int)));
    std::vector<std::uint8_t> seen;
    read_into(q, bytes, seen);
    q.wait();
    for (std::size_t i = 0; i < c.read_count; ++i) {
      const std::size_t at = c.read_first + i;
      const bool written = at >= c.write_first && at < c.write_first + c.write_count;
      int v;
      std::memcpy(&v, &seen[i * sizeof(int)], sizeof v);
      ASSERT_EQ(v, written ? 3 : 0) << at;
    }
  }
}

// Writers of disjoint parts of one buffer (ranged accessors, sub-buffers, a ranged host accessor) do not wait
// for each other: the first waits for a flag that only the second sets.
TEST(Ordering, DisjointRangesOfOneBufferRunConcurrently) {
  sycl::queue q;
  sycl::buffer<int, 1> b{sycl::range<1>(n)};
  sycl::buffer<int, 1> low(b, sycl::id<1>(0), sycl::range<1>(n / 2)), high(b, sycl::id<1>(n / 2), sycl::range<1>(n / 2));
  // Two writers of n / 2 elements each: a view and the offset of the accessor within it.
  struct disjoint {
    const char* name;
    sycl::buffer<int, 1>* first;
    std::size_t first_offset;
    sycl::buffer<int, 1>* second;
    std::size_t second_offset;
  };
  for (const disjoint& c : {disjoint{"ranged accessors", &b, 0, &b, n / 2}, disjoint{"sub-buffers", &high, 0, &low, 0}}) {
    std::atomic<bool> second_ran{false}, first_saw{false};
    auto writer = [&](sycl::buffer<int, 1>& view, std::size_t offset, auto task) {
      q.submit([&](sycl::handler& cgh) {
        sycl::accessor a(view, cgh, sycl::range<1>(n / 2), sycl::id<1>(offset), sycl::write_only_host_task);
        cgh.host_task([a, task] { task(); });
      });
    };
    writer(*c.first, c.first_offset, [&] { first_saw = await_flag(second_ran); });
    writer(*c.second, c.second_offset, [&] { second_ran = true; });
    q.wait();
    EXPECT_TRUE(first_saw) << c.name;
  }
  {
    std::atomic<bool> host_done{false}, writer_saw{false};
    q.submit([&](sycl::handler& cgh) {
      sycl::accessor a(low, cgh, sycl::write_only_host_task);
      cgh.host_task([&, a] { writer_saw = await_flag(host_done); });
    });
    {
      sycl::host_accessor h(b, sycl::range<1>(n / 2), sycl::id<1>(n / 2));
      h[0] = 1;
    }
    host_done = true;
    q.wait();
    EXPECT_TRUE(writer_saw) << "host accessor";
  }
}

// A block of a two-dimensional view reaches its own rows, not the elements between them: with the buffer seen as
// 8 rows of 32 (a matrix of 8 columns at leading dimension 32, a row of the view per column), a writer of rows 0-3
// of elements 0-15 runs beside readers of other elements of those rows and of the gaps between them (it waits for
// a flag that only they set), and readers of its elements wait for it.
TEST(Ordering, BlocksOfATwoDimensionalViewReachTheirOwnRows) {
  constexpr std::size_t rows = 8, pitch = 32;
  static_assert(rows * pitch == n);
  struct region {
    const char* name;
    std::size_t view_pitch;  // the reader's view (rows of this many elements), or 0 for the buffer itself
    std::size_t first_row, row_count, first, count;
    bool meets;  // whether it shares elements with the writer's block
  };
  const region cases[] = {{"the same rows, the other elements", pitch, 0, 4, 16, 16, false},
                          {"other rows, the same elements", pitch, 4, 4, 0, 16, false},
                          {"a span within the gap of a row", 0, 0, 1, 16, 16, false},
                          {"a span from one row into the next", 0, 0, 1, 24, 16, true},
                          {"an overlapping block", pitch, 2, 4, 8, 16, true},
                          {"a block of another view", 16, 2, 2, 8, 4, true}};
  for (const region& c : cases) {
    SCOPED_TRACE(c.name);
    sycl::queue q;
    sycl::buffer<int, 1> b{sycl::range<1>(n)};
    auto view = b.reinterpret<int, 2>(sycl::range<2>(rows, pitch));
    std::atomic<bool> reader_ran{false}, writer_saw{false};
    q.submit([&](sycl::handler& cgh) {
      sycl::accessor a(view, cgh, sycl::range<2>(4, 16), sycl::id<2>(0, 0), sycl::write_only_host_task);
      cgh.host_task([&, a] { writer_saw = await_flag(reader_ran, c.meets ? slow : std::chrono::seconds(10)); });
    });
    q.submit([&](sycl::handler& cgh) {
      const auto read = [&](auto a) { cgh.host_task([&, a] { reader_ran = true; }); };
      if (c.view_pitch == 0) {
        read(sycl::accessor(b, cgh, sycl::range<1>(c.count), sycl::id<1>(c.first), sycl::read_only_host_task));
      } else {
        auto other = b.reinterpret<int, 2>(sycl::range<2>(n / c.view_pitch, c.view_pitch));
        read(sycl::accessor(other, cgh, sycl::range<2>(c.row_count, c.count), sycl::id<2>(c.first_row, c.first),
                            sycl::read_only_host_task));
      }
    });
    q.wait();
    EXPECT_EQ(writer_saw, !c.meets);
  }
}

TEST(Ordering, WriteAfterReadWaitsForTheReader) {
  sycl::queue q;
  sycl::buffer<int, 1> b{sycl::range<1>(n)};
  q.submit([&](sycl::handler& cgh) {
    sycl::accessor a(b, cgh, sycl::write_only);
    cgh.parallel_for(sycl::range<1>(n), [=](sycl::item<1> it) { a[it] = int(it.get_id(0)); });
  });
  std::vector<int> seen(n, -1);
  q.submit([&](sycl::handler& cgh) {
    sycl::accessor a(b, cgh, sycl::read_only_host_task);
    cgh.host_task([=, out = seen.data()] {
      std::this_thread::sleep_for(slow);
      for (std::size_t i = 0; i < n; ++i) out[i] = a[i];
    });
  });
  q.submit([&](sycl::handler& cgh) {
    sycl::accessor a(b, cgh, sycl::write_only);
    cgh.fill(a, -5);
  });
  q.wait();
  for (std::size_t i = 0; i < n; ++i) ASSERT_EQ(seen[i], int(i));
}

TEST(Ordering, ReadersOfOneBufferRunConcurrently) {
  // Two read-only commands do not conflict: the first waits for a flag that only the second sets.
  sycl::queue q;
  sycl::buffer<int, 1> b{sycl::range<1>(n)};
  std::atomic<bool> second_ran{false}, first_saw{false};
  q.submit([&](sycl::handler& cgh) {
    sycl::accessor a(b, cgh, sycl::read_only_host_task);
    cgh.host_task([&, a] { first_saw = await_flag(second_ran); });
  });
  q.submit([&](sycl::handler& cgh) {
    sycl::accessor a(b, cgh, sycl::read_only_host_task);
    cgh.host_task([&, a] { second_ran = true; });
  });
  q.wait();
  EXPECT_TRUE(first_saw);
}

TEST(Ordering, InOrderQueueSerialisesOutOfOrderDoesNot) {
  {
    sycl::queue q{sycl::property::queue::in_order()};
    EXPECT_TRUE(q.is_in_order());
    int* x = sycl::malloc_shared<int>(1, q);
    int* y = sycl::malloc_shared<int>(1, q);
    *x = 0;
    *y = 0;
    q.submit([&](sycl::handler& cgh) {
      cgh.host_task([=] {
        std::this_thread::sleep_for(slow);
        *x = 1;
      });
    });
    q.single_task([=] { *y = *x + 1; });
    q.memcpy(x, y, sizeof(int));
    q.wait();
    EXPECT_EQ(*y, 2);
    EXPECT_EQ(*x, 2);
    sycl::free(x, q);
    sycl::free(y, q);
  }
  {
    sycl::queue q;
    EXPECT_FALSE(q.is_in_order());
    std::atomic<bool> second_ran{false}, first_saw{false};
    q.submit([&](sycl::handler& cgh) { cgh.host_task([&] { first_saw = await_flag(second_ran); }); });
    q.submit([&](sycl::handler& cgh) { cgh.host_task([&] { second_ran = true; }); });
    q.wait();
    EXPECT_TRUE(first_saw);
  }
}

// An in-order native queue (an OpenCL queue without out-of-order execution, a Kuvo immediate command list) orders
// everything submitted to it: a queue made around it after another one has gone still follows that one's commands.
TEST(Ordering, AQueueMadeAroundAnInOrderNativeQueueFollowsTheEarlierWorkOnIt) {
  cl_platform_id platform = nullptr;
  cl_device_id cl_device = nullptr;
  ASSERT_EQ(clGetPlatformIDs(1, &platform, nullptr), CL_SUCCESS);
  ASSERT_EQ(clGetDeviceIDs(platform, CL_DEVICE_TYPE_ALL, 1, &cl_device, nullptr), CL_SUCCESS);
  const cl_context cl_ctx = clCreateContext(nullptr, 1, &cl_device, nullptr, nullptr, nullptr);
  const cl_command_queue cl_q = clCreateCommandQueueWithProperties(cl_ctx, cl_device, nullptr, nullptr);
  kv_device_handle_t kv_device = nullptr;
  kv_context_handle_t kv_ctx = nullptr;
  kv_command_list_handle_t kv_list = nullptr;
  kvDeviceGet(0, &kv_device);
  kvContextCreate(kv_device, &kv_ctx);
  kvCommandListCreateImmediate(kv_ctx, kv_device, &kv_list);
  const sycl::device device = sycl::make_device<sycl::backend::ext_kuvo>(kv_device);
  const sycl::context opencl = sycl::make_context<sycl::backend::opencl>(cl_ctx);
  const sycl::context kuvo = sycl::make_context<sycl::backend::ext_kuvo>({kv_ctx, {device}, sycl::ext::kuvo::ownership::keep});
  const auto around = [&](bool on_kuvo) {
    return on_kuvo ? sycl::make_queue<sycl::backend::ext_kuvo>({kv_list, device, sycl::ext::kuvo::ownership::keep, {}}, kuvo)
                   : sycl::make_queue<sycl::backend::opencl>(cl_q, opencl);
  };
  for (bool on_kuvo : {false, true}) {
    SCOPED_TRACE(on_kuvo ? "Kuvo immediate command list" : "OpenCL queue");
    int* x = sycl::malloc_shared<int>(2, device, on_kuvo ? kuvo : opencl);
    x[0] = 0, x[1] = -1;
    {
      sycl::queue first = around(on_kuvo);
      first.submit([&](sycl::handler& cgh) {
        cgh.host_task([=] {
          std::this_thread::sleep_for(slow);
          x[0] = 1;
        });
      });
    }
    sycl::queue second = around(on_kuvo);
    second.single_task([=] { x[1] = x[0]; }).wait();
    EXPECT_EQ(x[1], 1);
    sycl::free(x, second);
  }
  kvCommandListDestroy(kv_list);
  kvContextDestroy(kv_ctx);
  clReleaseCommandQueue(cl_q);
  clReleaseContext(cl_ctx);
}

TEST(Ordering, DependsOnOrdersUsmCommandsAcrossQueues) {
  sycl::queue q1;
  sycl::queue q2(q1.get_device());
  int* p = sycl::malloc_shared<int>(n, q1);
  auto e1 = q1.submit([&](sycl::handler& cgh) {
    cgh.host_task([=] {
      std::this_thread::sleep_for(slow);
      std::iota(p, p + n, 0);
    });
  });
  auto e2 = q2.parallel_for(sycl::range<1>(n), e1, [=](sycl::id<1> i) { p[i] *= 2; });
  auto e3 = q1.submit([&](sycl::handler& cgh) {
    cgh.depends_on({e1, e2});
    cgh.parallel_for(sycl::range<1>(n), [=](sycl::id<1> i) { p[i] += 1; });
  });
  e3.wait();
  EXPECT_EQ(e3.get_info<sycl::info::event::command_execution_status>(), sycl::info::event_command_status::complete);
  EXPECT_EQ(e2.get_info<sycl::info::event::command_execution_status>(), sycl::info::event_command_status::complete);
  for (std::size_t i = 0; i < n; ++i) ASSERT_EQ(p[i], 2 * int(i) + 1);
  EXPECT_EQ(e3.get_wait_list().size(), 2u);
  sycl::free(p, q1);
}

TEST(Ordering, HostAccessorWaitsForWritersAndHoldsLaterCommands) {
  sycl::queue q;
  sycl::buffer<int, 1> b{sycl::range<1>(n)};
  slow_fill(q, b, 3);
  sycl::event later;
  {
    auto h = b.get_host_access();  // blocks until the slow fill is done
    for (std::size_t i = 0; i < n; ++i) ASSERT_EQ(h[i], 3);
    later = q.submit([&](sycl::handler& cgh) {
      sycl::accessor a(b, cgh, sycl::read_write);
      cgh.parallel_for(sycl::range<1>(n), [=](sycl::id<1> i) { a[i] += 1; });
    });
    std::this_thread::sleep_for(slow);
    EXPECT_NE(later.get_info<sycl::info::event::command_execution_status>(),
              sycl::info::event_command_status::complete);
    for (std::size_t i = 0; i < n; ++i) h[i] = 10;
    // A second, conflicting host accessor on this thread could never be granted: refused, not a hang.
    auto view = b.reinterpret<float>(sycl::range<1>(n));
    EXPECT_THROW(view.get_host_access(sycl::read_only), sycl::exception);
  }
  later.wait();
  sycl::host_accessor h(b, sycl::read_only);
  for (std::size_t i = 0; i < n; ++i) ASSERT_EQ(h[i], 11);
}

TEST(Ordering, HostTasksBlockingOnNestedWorkDoNotStarveTheRuntime) {
  // More blocking host tasks than workers, each waiting on a kernel and a copy it submits itself.
  sycl::queue q;
  const std::size_t tasks = 2 * sycl::detail::worker_count() + 2;
  std::vector<int> results(tasks, 0);
  std::vector<sycl::event> events;
  for (std::size_t t = 0; t < tasks; ++t)
    events.push_back(q.submit([&, t](sycl::handler& cgh) {
      cgh.host_task([&, t] {
        int* v = sycl::malloc_device<int>(64, q);
        q.parallel_for(sycl::range<1>(64), [=](sycl::id<1> i) { v[i] = int(i + t); }).wait();
        int last = 0;
        q.memcpy(&last, v + 63, sizeof(int)).wait();
        // A host task may wait for its own queue (not for itself). Only one does: two host tasks that wait for
        // the queue would wait for each other, as anywhere.
        if (t == 0) q.wait();
        sycl::free(v, q);
        results[t] = last;
      });
    }));
  sycl::event::wait(events);
  for (std::size_t t = 0; t < tasks; ++t) EXPECT_EQ(results[t], int(63 + t));
}

TEST(Ordering, BufferDestructionWaitsAndWritesBack) {
  std::vector<double> host(n, 1.0);
  const std::vector<double> const_host(n, 2.0);
  std::vector<double> final_data(n, 0.0);
  {
    sycl::queue q;
    sycl::buffer<double, 1> b(host.data(), sycl::range<1>(n));
    sycl::buffer<double, 1> c(const_host.data(), sycl::range<1>(n));  // read-only source: never written back
    sycl::buffer<double, 1> d(host.data(), sycl::range<1>(n));
    d.set_final_data(final_data.data());
    slow_fill(q, b, 4.0);
    slow_fill(q, c, 5.0);
    slow_fill(q, d, 6.0);
  }
  for (std::size_t i = 0; i < n; ++i) {
    ASSERT_EQ(host[i], 4.0);
    ASSERT_EQ(const_host[i], 2.0);
    ASSERT_EQ(final_data[i], 6.0);
  }
  {
    sycl::queue q;
    sycl::buffer<double, 1> b(host.data(), sycl::range<1>(n));
    b.set_write_back(false);
    slow_fill(q, b, 8.0);
  }
  EXPECT_EQ(host[0], 4.0);
}

TEST(Ordering, WaitFromAnotherThread) {
  sycl::queue q;
  std::atomic<bool> release{false};
  auto e = q.submit([&](sycl::handler& cgh) { cgh.host_task([&] { await_flag(release); }); });
  std::atomic<bool> waited{false};
  std::thread waiter([&] {
    e.wait();
    waited = true;
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(5));
  EXPECT_FALSE(waited);
  release = true;
  waiter.join();
  EXPECT_TRUE(waited);
  sycl::event done;  // default-constructed: complete, no queue
  done.wait();
  EXPECT_EQ(done.get_info<sycl::info::event::command_execution_status>(),
            sycl::info::event_command_status::complete);
  sycl::event::wait({done, e});
}

TEST(Ordering, AQueueWaitWhileAnotherThreadSubmitsCommandsThatFollowMany) {
  // A queue's wait finds a command in the queue's list while its submitter is still linking it to the commands it
  // follows (here a host task that writes every buffer, which each of the kernel's accesses follows); the wait must
  // not walk those links meanwhile, as their storage grows. One that does reads freed memory now and then (the
  // sanitized and ThreadSanitizer builds report it, a plain one may crash).
  sycl::queue q;
  constexpr int buffers = 64, rounds = 2000;
  std::vector<sycl::buffer<int, 1>> b;
  for (int k = 0; k < buffers; ++k) b.emplace_back(sycl::range<1>(1));
  std::atomic<bool> submitting{true};
  std::thread waiter([&] {
    while (submitting.load()) q.wait();
  });
  for (int r = 0; r < rounds; ++r) {
    q.submit([&](sycl::handler& cgh) {
      std::vector<sycl::accessor<int, 1, sycl::access_mode::write, sycl::target::host_task>> a;
      for (auto& x : b) a.emplace_back(x, cgh, sycl::write_only_host_task);
      cgh.host_task([=] {
        for (const auto& x : a) x[0] = r;
      });
    });
    q.submit([&](sycl::handler& cgh) {
      std::vector<sycl::accessor<int, 1, sycl::access_mode::read_write>> a;
      for (auto& x : b) a.emplace_back(x, cgh, sycl::read_write);
      cgh.single_task([=] {
        for (const auto& x : a) x[0] += 1;
      });
    });
  }
  submitting = false;
  waiter.join();
  for (auto& x : b) EXPECT_EQ(sycl::host_accessor(x, sycl::read_only)[0], rounds);
}

TEST(Ordering, EmptyCommandGroupOrdersLikeABarrier) {
  sycl::queue q;
  std::vector<int> v(1, 0);
  int* p = v.data();
  auto slow_write = q.submit([&](sycl::handler& cgh) {
    cgh.host_task([=] {
      std::this_thread::sleep_for(slow);
      *p = 1;
    });
  });
  auto barrier = q.submit([&](sycl::handler& cgh) { cgh.depends_on(slow_write); });
  q.single_task(barrier, [=] { *p += 1; }).wait();
  EXPECT_EQ(v[0], 2);
}

}  // namespace

namespace {

TEST(Ordering, ConcurrentSubmittersOnSharedBuffers) {
  // Threads submit read-modify-write commands on two buffers in opposite orders; every increment must land
  // (writes to one memory object never overlap) and nothing may deadlock.
  sycl::queue q;
  sycl::buffer<long, 1> a{sycl::range<1>(1)}, b{sycl::range<1>(1)};
  q.submit([&](sycl::handler& cgh) {
    sycl::accessor x(a, cgh, sycl::write_only);
    sycl::accessor y(b, cgh, sycl::write_only);
    cgh.single_task([=] { x[0] = y[0] = 0; });
  });
  constexpr int threads = 4, per_thread = 50;
  std::vector<std::thread> submitters;
  for (int t = 0; t < threads; ++t)
    submitters.emplace_back([&, t] {
      for (int k = 0; k < per_thread; ++k)
        q.submit([&](sycl::handler& cgh) {
          auto& first = t % 2 ? a : b;
          auto& second = t % 2 ? b : a;
          sycl::accessor x(first, cgh, sycl::read_write);
          sycl::accessor y(second, cgh, sycl::read_write);
          cgh.single_task([=] {
            const long vx = x[0], vy = y[0];
            x[0] = vx + 1;
            y[0] = vy + 1;
          });
        });
    });
  for (auto& s : submitters) s.join();
  sycl::host_accessor x(a, sycl::read_only);
  sycl::host_accessor y(b, sycl::read_only);
  EXPECT_EQ(x[0], threads * per_thread);
  EXPECT_EQ(y[0], threads * per_thread);
}

TEST(Ordering, HostTasksReleasedByKernelsStillGetThreadsOfTheirOwn) {
  // Kernels held behind one gate, each releasing a host task; more of them than workers. The host tasks must all
  // run at once (each waits for all to have started), and each then blocks on a kernel it submits: a host task run
  // by the worker that finished its kernel would take that worker from the pool.
  sycl::queue q;
  const std::size_t pairs = 2 * sycl::detail::worker_count() + 2;
  std::atomic<bool> open{false}, all_started{false};
  std::atomic<std::size_t> started{0};
  auto gate = q.submit([&](sycl::handler& cgh) { cgh.host_task([&] { await_flag(open); }); });
  std::vector<int> results(pairs, 0);
  int* v = sycl::malloc_shared<int>(pairs, q);
  std::vector<sycl::event> done;
  for (std::size_t t = 0; t < pairs; ++t) {
    auto k = q.single_task(gate, [=] { v[t] = int(t); });
    done.push_back(q.submit([&, t](sycl::handler& cgh) {
      cgh.depends_on(k);
      cgh.host_task([&, t] {
        if (++started == pairs) all_started = true;
        if (!await_flag(all_started)) return;
        int nested = 0;
        int* out = &nested;
        q.single_task([=] { *out = v[t] + 1; }).wait();
        results[t] = nested;
      });
    }));
  }
  open = true;
  sycl::event::wait(done);
  for (std::size_t t = 0; t < pairs; ++t) EXPECT_EQ(results[t], int(t) + 1);
  sycl::free(v, q);
}

// Holds every worker of the pool with a kernel of `q` until it goes; a watchdog opens the gate after 5 s, so that a
// test whose commands wrongly wait for a worker ends (and sees still_held() false) instead of hanging.
class held_workers {
 public:
  explicit held_workers(sycl::queue& q) {
    const std::size_t workers = sycl::detail::worker_count();
    for (std::size_t i = 0; i < workers; ++i)
      holders_.push_back(q.single_task([this] {
        ++held_;
        await_flag(open_);
      }));
    while (held_.load() < workers) std::this_thread::yield();
  }
  ~held_workers() {
    finished_ = true;
    watchdog_.join();
    sycl::event::wait(holders_);
  }
  bool still_held() const { return !open_.load(); }

 private:
  std::atomic<bool> open_{false}, finished_{false};
  std::atomic<std::size_t> held_{0};
  std::vector<sycl::event> holders_;
  std::thread watchdog_{[this] {
    await_flag(finished_, std::chrono::seconds(5));
    open_ = true;
  }};
};

TEST(Ordering, AWaitRunsTheQueuedCommandsItWaitsForOnItsOwnThread) {
  // Every worker held; then a kernel and a copy (too large to run at its submission), and a kernel that depends on
  // both, sit in the pool's queue. Waiting for the last runs all three on the waiting thread, so the wait returns
  // with the workers still held; a wait that only waited would sit until the watchdog opens the gate.
  const char* shuffle = std::getenv("SYCL_STANDIN_SHUFFLE");
  if (shuffle && std::strcmp(shuffle, "0") != 0) GTEST_SKIP() << "the shuffle mode releases every command itself";
  sycl::queue q;
  constexpr std::size_t big = (std::size_t(1) << 20) / sizeof(int) + 1;
  int* v = sycl::malloc_shared<int>(2 + 2 * big, q);
  int* const from = v + 2;
  int* const to = from + big;
  v[0] = 7, v[1] = 0, from[big - 1] = 5, to[big - 1] = 0;
  bool workers_held = false;
  std::thread::id first, last;
  {
    held_workers hold(q);
    auto k = q.single_task([=, &first] {
      v[1] = v[0] + 1;
      first = std::this_thread::get_id();
    });
    auto c = q.memcpy(to, from, big * sizeof(int));
    auto end = q.submit([&](sycl::handler& cgh) {
      cgh.depends_on({k, c});
      cgh.single_task([=, &last] {
        v[0] = v[1] + to[big - 1];
        last = std::this_thread::get_id();
      });
    });
    end.wait();
    workers_held = hold.still_held();
  }
  EXPECT_EQ(v[0], 13);
  EXPECT_TRUE(workers_held);
  EXPECT_EQ(first, std::this_thread::get_id());
  EXPECT_EQ(last, std::this_thread::get_id());
  sycl::free(v, q);
}

TEST(Ordering, PoolTasksRunWhereKernelsRun) {
  // Every worker held. A pool task (a host task that never blocks: the GPU BLAS stand-in's calls) between two kernels
  // follows the first on its thread, as a kernel would, and so does the second: waiting for the last runs all three
  // on the waiting thread, where a host task would have waited for a thread of its own. It counts as a host task;
  // its exception reaches the queue's handler.
  const char* shuffle = std::getenv("SYCL_STANDIN_SHUFFLE");
  if (shuffle && std::strcmp(shuffle, "0") != 0) GTEST_SKIP() << "the shuffle mode releases every command itself";
  std::vector<std::string> errors;
  sycl::queue q{[&](const sycl::exception_list& list) {
    for (const auto& e : list) {
      try {
        std::rethrow_exception(e);
      } catch (const std::exception& x) {
        errors.push_back(x.what());
      }
    }
  }};
  int* v = sycl::malloc_shared<int>(1, q);
  *v = 1;
  std::thread::id ran[3];
  bool workers_held = false;
  const std::uint64_t tasks_before = sycl::ext::standin::host_tasks_run().everywhere;
  {
    held_workers hold(q);
    auto k = q.single_task([=, &ran] {
      *v += 1;
      ran[0] = std::this_thread::get_id();
    });
    auto p = q.submit([&](sycl::handler& cgh) {
      cgh.depends_on(k);
      sycl::detail::handler_pool_task(cgh, [=, &ran] {
        *v *= 10;
        ran[1] = std::this_thread::get_id();
      });
    });
    q.submit([&](sycl::handler& cgh) {
       cgh.depends_on(p);
       cgh.single_task([=, &ran] {
         *v += 3;
         ran[2] = std::this_thread::get_id();
       });
     }).wait();
    workers_held = hold.still_held();
  }
  EXPECT_EQ(*v, 23);
  EXPECT_TRUE(workers_held);
  for (const auto& id : ran) EXPECT_EQ(id, std::this_thread::get_id());
  EXPECT_EQ(sycl::ext::standin::host_tasks_run().everywhere - tasks_before, 1u);
  q.submit([](sycl::handler& cgh) {
     sycl::detail::handler_pool_task(cgh, [] { throw std::runtime_error("pool task failed"); });
   }).wait_and_throw();
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0], "pool task failed");
  sycl::free(v, q);
}

TEST(Ordering, WaitsRunTheQueuedCommandsTheyFollowThroughBuffers) {
  // Every worker held. A kernel that a later kernel follows only through a buffer, and one that a host accessor
  // follows, still run on the waiting thread: the waits return with the workers still held.
  const char* shuffle = std::getenv("SYCL_STANDIN_SHUFFLE");
  if (shuffle && std::strcmp(shuffle, "0") != 0) GTEST_SKIP() << "the shuffle mode releases every command itself";
  sycl::queue q;
  sycl::buffer<int, 1> b{sycl::range<1>(4)};
  std::thread::id writer, reader, late;
  int seen = 0;
  bool workers_held = false;
  {
    held_workers hold(q);
    q.submit([&](sycl::handler& cgh) {
      sycl::accessor a(b, cgh, sycl::write_only);
      cgh.single_task([=, &writer] {
        a[0] = 3;
        writer = std::this_thread::get_id();
      });
    });
    auto read = q.submit([&](sycl::handler& cgh) {
      sycl::accessor a(b, cgh);
      cgh.single_task([=, &reader] {
        a[1] = a[0] + 1;
        reader = std::this_thread::get_id();
      });
    });
    read.wait();
    q.submit([&](sycl::handler& cgh) {
      sycl::accessor a(b, cgh, sycl::range<1>(1), sycl::id<1>(2), sycl::write_only);
      cgh.single_task([=, &late] {
        a[0] = 5;
        late = std::this_thread::get_id();
      });
    });
    {
      sycl::host_accessor h(b, sycl::read_only);
      seen = h[1] + h[2];
    }
    workers_held = hold.still_held();
  }
  EXPECT_EQ(seen, 9);
  EXPECT_TRUE(workers_held);
  for (const auto& id : {writer, reader, late}) EXPECT_EQ(id, std::this_thread::get_id());
}

TEST(Ordering, ReadyCopiesAndEmptyCommandsRunWithEveryWorkerBusy) {
  // Every worker held. Copies and fills of up to 1 MiB (USM, and between host memory and a buffer) and empty
  // commands whose dependencies are done run on the submitting thread: complete when their submission returns,
  // with the workers still held and nobody waiting (a wait would take them out of the pool's queue itself). A fill
  // behind a kernel that has not run yet still waits for it.
  const char* shuffle = std::getenv("SYCL_STANDIN_SHUFFLE");
  if (shuffle && std::strcmp(shuffle, "0") != 0) GTEST_SKIP() << "the shuffle mode releases every command itself";
  sycl::queue q;
  constexpr std::size_t bytes = 1 << 20;
  std::vector<unsigned char> src(bytes), dst(bytes, 0);
  std::iota(src.begin(), src.end(), static_cast<unsigned char>(1));
  sycl::queue in_order{sycl::property::queue::in_order()};
  int* late = sycl::malloc_shared<int>(1, in_order);
  *late = 0;
  const auto done = [](const sycl::event& e) {
    return e.get_info<sycl::info::event::command_execution_status>() == sycl::info::event_command_status::complete;
  };
  bool ran_at_submission = false, workers_held = false, behind_waited = false;
  sycl::event gate, behind;
  std::vector<unsigned char> back(bytes / 2, 0);
  sycl::buffer<unsigned char> staged{sycl::range<1>(bytes / 2)};
  {
    held_workers hold(q);
    gate = in_order.single_task([] {});
    behind = in_order.memset(late, 0x11, sizeof(int));
    const sycl::event fill = q.memset(dst.data(), 7, bytes);
    const sycl::event copy = q.memcpy(dst.data(), src.data(), bytes - 1, fill);
    const sycl::event none = q.submit([&](sycl::handler& cgh) { cgh.depends_on({fill, copy}); });
    const sycl::event in = q.submit([&](sycl::handler& cgh) {
      cgh.copy(src.data() + 5, sycl::accessor(staged, cgh, sycl::write_only));
    });
    const sycl::event out = q.submit([&](sycl::handler& cgh) {
      cgh.copy(sycl::accessor(staged, cgh, sycl::read_only), back.data());
    });
    ran_at_submission = done(fill) && done(copy) && done(none) && done(in) && done(out);
    behind_waited = !done(behind);
    workers_held = hold.still_held();
  }
  sycl::event::wait({gate, behind});
  EXPECT_TRUE(ran_at_submission);
  EXPECT_TRUE(workers_held);
  EXPECT_TRUE(behind_waited);
  EXPECT_TRUE(std::equal(src.begin(), src.end() - 1, dst.begin()));
  EXPECT_EQ(dst.back(), 7);
  EXPECT_TRUE(std::equal(back.begin(), back.end(), src.begin() + 5));
  EXPECT_EQ(*late, 0x11111111);
  sycl::free(late, in_order);
}

// Long enough for an idle host-task thread to have gone to sleep: past its spin and its yielding wait (4 ms). An
// idle thread that still waits takes up a quiet host task at once, so after a shorter gap the rounds below would
// not see the waiter run it.
constexpr auto host_threads_asleep = std::chrono::milliseconds(6);

TEST(Ordering, ReadyHostTasksRunOnTheirWaiterAndWithoutOne) {
  // A host task ready at its submission and then waited for (through a copy behind it, as a call that reads a result
  // back does) runs on the waiting thread once that thread's waits are long (each task here takes 300 us): with the
  // host-task threads left idle long enough to sleep first, at least one of the rounds must (all but the first,
  // unless the machine is very busy). Host tasks ready at submission that nobody waits for still run, each on a
  // thread of its own: three that each wait until all three have started, and the submitting thread only watches
  // their flags.
  const char* shuffle = std::getenv("SYCL_STANDIN_SHUFFLE");
  const bool shuffled = shuffle && std::strcmp(shuffle, "0") != 0;
  sycl::queue q;
  int* info = sycl::malloc_shared<int>(1, q);
  int read_back = 0, on_waiter = 0;
  constexpr int rounds = 20;
  for (int r = 0; r < rounds; ++r) {
    std::this_thread::sleep_for(host_threads_asleep);
    std::thread::id ran;
    auto task = q.submit([&](sycl::handler& cgh) {
      cgh.host_task([&, info, r] {
        ran = std::this_thread::get_id();
        std::this_thread::sleep_for(std::chrono::microseconds(300));
        *info = r + 1;
      });
    });
    q.memcpy(&read_back, info, sizeof(int), task).wait();
    EXPECT_EQ(read_back, r + 1);
    if (ran == std::this_thread::get_id()) ++on_waiter;
  }
  if (!shuffled) {
    EXPECT_GT(on_waiter, 0);
  }
  sycl::free(info, q);

  constexpr int unwaited = 3;
  std::atomic<int> started{0};
  std::atomic<bool> all_started{false};
  std::atomic<bool> finished[unwaited] = {};
  for (int t = 0; t < unwaited; ++t) {
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    q.submit([&, t](sycl::handler& cgh) {
      cgh.host_task([&, t] {
        if (++started == unwaited) all_started = true;
        if (await_flag(all_started)) finished[t] = true;
      });
    });
  }
  for (int t = 0; t < unwaited; ++t) EXPECT_TRUE(await_flag(finished[t])) << "host task " << t;
  q.wait();
}

TEST(Ordering, ThreadsWaitingForEachOthersQuietHostTasks) {
  // Several threads of long waits each post a host task quietly and then wait for the others' tasks before their
  // own: a waiter takes up a task another thread posted while its own is still posted, and other waiters of that
  // task look at its quiet mark meanwhile. Every task runs once (the ThreadSanitizer build sees the mark's writes
  // and reads too).
  constexpr int threads = 4, rounds = 150;
  sycl::queue q;
  std::vector<sycl::event> posted(threads);
  std::atomic<int> ran[threads] = {};
  std::atomic<int> arrived{0};
  // Every thread's arrival at step k of the rounds.
  const auto meet = [&](int k) {
    arrived.fetch_add(1);
    while (arrived.load() < threads * k) std::this_thread::yield();
  };
  std::vector<std::thread> pool;
  for (int t = 0; t < threads; ++t)
    pool.emplace_back([&, t] {
      for (int r = 0; r < rounds; ++r) {
        // A long wait first, so that this thread's next host task, ready at its submission, is posted quietly.
        q.submit([&](sycl::handler& cgh) {
           cgh.host_task([] { std::this_thread::sleep_for(std::chrono::microseconds(250)); });
         }).wait();
        posted[t] = q.submit([&](sycl::handler& cgh) { cgh.host_task([&ran, t] { ran[t].fetch_add(1); }); });
        meet(2 * r + 1);
        for (int k = 1; k <= threads; ++k) sycl::event(posted[(t + k) % threads]).wait();
        meet(2 * r + 2);
      }
    });
  for (std::thread& th : pool) th.join();
  for (int t = 0; t < threads; ++t) EXPECT_EQ(ran[t].load(), rounds) << "thread " << t;
}

TEST(Ordering, HostTaskReadBackThroughAHostAccessorRunsOnItsWaiter) {
  // The same for a buffer caller, whose waits are a host accessor's: once one of them took long, the next host task
  // it waits for runs on its own thread. A short wait first, so that no earlier long wait of this thread counts.
  const char* shuffle = std::getenv("SYCL_STANDIN_SHUFFLE");
  if (shuffle && std::strcmp(shuffle, "0") != 0) GTEST_SKIP() << "the shuffle mode runs every command late";
  sycl::queue q;
  q.submit([&](sycl::handler& cgh) {
     cgh.host_task([] { std::this_thread::sleep_for(std::chrono::microseconds(20)); });
   }).wait();
  int value = 0, on_waiter = 0;
  sycl::buffer<int, 1> b(&value, sycl::range<1>(1));
  constexpr int rounds = 20;
  for (int r = 0; r < rounds; ++r) {
    std::this_thread::sleep_for(host_threads_asleep);
    std::thread::id ran;
    q.submit([&](sycl::handler& cgh) {
      auto a = b.get_access<sycl::access_mode::read_write, sycl::target::host_task>(cgh);
      cgh.host_task([&ran, a, r] {
        ran = std::this_thread::get_id();
        std::this_thread::sleep_for(std::chrono::microseconds(300));
        a[0] = r + 1;
      });
    });
    EXPECT_EQ(sycl::host_accessor(b, sycl::read_only)[0], r + 1);
    if (ran == std::this_thread::get_id()) ++on_waiter;
  }
  EXPECT_GT(on_waiter, 0);
}

TEST(Ordering, LongInOrderChainKeepsItsOrderErrorsAndHostTasks) {
  // A chain much longer than the pool, submitted faster than it runs: each kernel applies a step that does not
  // commute with the others, one kernel fails, and host tasks in between read the state they must see.
  std::vector<std::string> errors;
  sycl::queue q{[&](const sycl::exception_list& list) {
                  for (const auto& e : list) try {
                      std::rethrow_exception(e);
                    } catch (const std::exception& ex) {
                      errors.push_back(ex.what());
                    }
                },
                sycl::property::queue::in_order()};
  constexpr std::size_t len = 64;
  constexpr int steps = 3000;
  auto step = [](std::uint64_t v, int k, std::size_t i) { return v * 3 + std::uint64_t(k) + i; };
  std::uint64_t* y = sycl::malloc_shared<std::uint64_t>(len, q);
  std::fill(y, y + len, 1);
  std::vector<std::uint64_t> expect(len, 1), host_saw, host_expect;
  for (int k = 0; k < steps; ++k) {
    if (k == steps / 3) q.single_task([] { throw std::runtime_error("failing step"); });
    if (k % 500 == 250) {
      q.submit([&](sycl::handler& cgh) { cgh.host_task([&, y] { host_saw.push_back(y[len - 1]); }); });
      host_expect.push_back(expect[len - 1]);
    }
    q.parallel_for(sycl::range<1>(len), [=](sycl::id<1> i) { y[i] = step(y[i], k, i[0]); });
    for (std::size_t i = 0; i < len; ++i) expect[i] = step(expect[i], k, i);
  }
  q.wait_and_throw();
  EXPECT_EQ(std::vector<std::uint64_t>(y, y + len), expect);
  EXPECT_EQ(host_saw, host_expect);
  EXPECT_EQ(errors, std::vector<std::string>{"failing step"});
  sycl::free(y, q);
}

}  // namespace
