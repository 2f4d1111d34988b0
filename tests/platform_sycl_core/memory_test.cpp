// USM allocation and the pointer-type registry, memory operations with dependency lists, explicit copies
// between accessors and host memory, and range kernels over one to three dimensions.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <pthread.h>
#include <sched.h>
#include <sycl/detail/pool.hpp>
#include <sycl/ext/standin/testing.hpp>
#include <sycl/sycl.hpp>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <complex>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <numeric>
#include <set>
#include <thread>
#include <vector>

#include "test_support.hpp"

namespace {

TEST(Usm, PointerTypeRegistryTellsKindsApart) {
  sycl::queue q;
  const sycl::context ctx = q.get_context();
  const std::size_t baseline = sycl::ext::standin::live_usm_allocations();
  struct allocation {
    void* p;
    sycl::usm::alloc kind;
  };
  const std::vector<allocation> all = {
      {sycl::malloc_device(100, q), sycl::usm::alloc::device},
      {sycl::malloc_host(100, q), sycl::usm::alloc::host},
      {sycl::malloc_shared(100, q), sycl::usm::alloc::shared},
      {sycl::aligned_alloc_device(4096, 100, q), sycl::usm::alloc::device},
      {sycl::aligned_alloc_host(4096, 100, ctx), sycl::usm::alloc::host},
      {sycl::aligned_alloc_shared(4096, 100, q.get_device(), ctx), sycl::usm::alloc::shared},
      {sycl::malloc_device<double>(13, q.get_device(), ctx), sycl::usm::alloc::device},
      {sycl::malloc(100, q, sycl::usm::alloc::host), sycl::usm::alloc::host},
  };
  EXPECT_EQ(sycl::ext::standin::live_usm_allocations(), baseline + all.size());
  for (std::size_t k = 0; k < all.size(); ++k) {
    const auto* p = static_cast<const char*>(all[k].p);
    ASSERT_NE(p, nullptr) << k;
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(p) % (k >= 3 && k < 6 ? 4096 : 64), 0u) << k;
    EXPECT_EQ(sycl::get_pointer_type(p, ctx), all[k].kind) << k;
    EXPECT_EQ(sycl::get_pointer_type(p + 99, ctx), all[k].kind) << k;  // interior pointers belong too
    if (all[k].kind != sycl::usm::alloc::host) {
      EXPECT_EQ(sycl::get_pointer_device(p, ctx), q.get_device());
    }
  }
  // Another context does not know these pointers; neither does the registry know ordinary memory.
  const sycl::context other(q.get_device());
  EXPECT_EQ(sycl::get_pointer_type(all[0].p, other), sycl::usm::alloc::unknown);
  std::vector<char> ordinary(100);
  int local = 0;
  EXPECT_EQ(sycl::get_pointer_type(ordinary.data(), ctx), sycl::usm::alloc::unknown);
  EXPECT_EQ(sycl::get_pointer_type(&local, ctx), sycl::usm::alloc::unknown);
  EXPECT_EQ(sycl::get_pointer_type(nullptr, ctx), sycl::usm::alloc::unknown);
  EXPECT_THROW(sycl::get_pointer_device(&local, ctx), sycl::exception);
  for (const allocation& a : all) sycl::free(a.p, q);
  EXPECT_EQ(sycl::get_pointer_type(all[0].p, ctx), sycl::usm::alloc::unknown);  // released: unknown again
  EXPECT_EQ(sycl::ext::standin::live_usm_allocations(), baseline);
}

// Large blocks freed and allocated again (the runtime may hand a freed block out anew): each allocation has its
// own kind, extent and alignment in the registry, and the whole of it is usable.
TEST(Usm, LargeBlocksAllocatedAgainAfterFreeAreWholeAndKnown) {
  sycl::queue q;
  const sycl::context ctx = q.get_context();
  const std::size_t baseline = sycl::ext::standin::live_usm_allocations();
  struct step {
    std::size_t alignment, bytes;
    sycl::usm::alloc kind;
  };
  // Sizes about a page boundary and the smallest large block, alignments below, at and above a page.
  const std::vector<step> steps = {
      {64, 100000, sycl::usm::alloc::host},      {8192, 100000, sycl::usm::alloc::device},
      {64, 100001, sycl::usm::alloc::shared},    {4096, 102400, sycl::usm::alloc::host},
      {0, 65535, sycl::usm::alloc::device},      {0, 65536, sycl::usm::alloc::shared},
      {16384, 102399, sycl::usm::alloc::host},   {64, 102401, sycl::usm::alloc::device},
      {64, 100000, sycl::usm::alloc::shared},
  };
  for (int round = 0; round < 2; ++round)
    for (std::size_t k = 0; k < steps.size(); ++k) {
      const step& s = steps[k];
      auto* p = static_cast<unsigned char*>(
          sycl::aligned_alloc(s.alignment, s.bytes, q.get_device(), ctx, s.kind));
      ASSERT_NE(p, nullptr) << k;
      EXPECT_EQ(reinterpret_cast<std::uintptr_t>(p) % std::max<std::size_t>(s.alignment, 64), 0u) << k;
      EXPECT_EQ(sycl::get_pointer_type(p, ctx), s.kind) << k;
      EXPECT_EQ(sycl::get_pointer_type(p + s.bytes - 1, ctx), s.kind) << k;
      EXPECT_EQ(sycl::get_pointer_type(p + s.bytes, ctx), sycl::usm::alloc::unknown) << k;
      std::fill(p, p + s.bytes, static_cast<unsigned char>(k));
      EXPECT_EQ(sycl::ext::standin::live_usm_allocations(), baseline + 1) << k;
      sycl::free(p, q);
    }
  EXPECT_EQ(sycl::ext::standin::live_usm_allocations(), baseline);
}

// A large block freed and allocated again at its size (a front's pinned host block at order 2048, 96 MiB) is the
// same block, whose pages are already there: touching all of it again faults in no new pages. Sanitized builds
// keep nothing, so that a use after free shows.
TEST(Usm, FreedLargeBlocksComeBackWithTheirPages) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "AddressSanitizer builds keep no freed blocks";
#else
  sycl::queue q;
  constexpr std::size_t bytes = std::size_t(96) << 20;
  // Blocks up to a sixteenth of the machine's memory are kept.
  if (static_cast<double>(sysconf(_SC_PHYS_PAGES)) * static_cast<double>(sysconf(_SC_PAGESIZE)) < 16.0 * bytes)
    GTEST_SKIP() << "a machine this small keeps no block of 96 MiB";
  const auto minor_faults = [] {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
  };
  auto* first = static_cast<unsigned char*>(sycl::malloc_host(bytes, q));
  ASSERT_NE(first, nullptr);
  std::fill(first, first + bytes, static_cast<unsigned char>(1));
  sycl::free(first, q);
  const long before = minor_faults();
  auto* second = static_cast<unsigned char*>(sycl::malloc_host(bytes, q));
  ASSERT_NE(second, nullptr);
  std::fill(second, second + bytes, static_cast<unsigned char>(2));
  const long faults = minor_faults() - before;
  EXPECT_EQ(second, first);
  // Fresh pages would be 24576 faults (fewer with huge pages); a few stray ones from other threads may count.
  EXPECT_LT(faults, 1000);
  sycl::free(second, q);
#endif
}

TEST(Usm, NullForZeroSizeFailureAndTheTestSwitch) {
  sycl::queue q;
  EXPECT_EQ(sycl::malloc_device(0, q), nullptr);
  EXPECT_EQ(sycl::malloc_host<double>(0, q), nullptr);
  EXPECT_EQ(sycl::malloc_shared<double>(std::size_t(-1) / 4, q), nullptr);  // byte count overflows
  EXPECT_EQ(sycl::aligned_alloc_device(3, 64, q), nullptr);                 // not a power of two
  EXPECT_EQ(sycl::malloc_device(std::size_t(1) << 62, q), nullptr);

  sycl::ext::standin::fail_next_allocation(sycl::usm::alloc::device);
  void* host = sycl::malloc_host(64, q);  // other kinds are unaffected
  EXPECT_NE(host, nullptr);
  EXPECT_EQ(sycl::malloc_device(64, q), nullptr);
  void* dev = sycl::malloc_device(64, q);  // only the next one fails
  EXPECT_NE(dev, nullptr);
  sycl::ext::standin::fail_next_allocation(sycl::usm::alloc::host);
  EXPECT_EQ(sycl::aligned_alloc_host<double>(64, 8, q), nullptr);
  sycl::free(dev, q);
  sycl::free(host, q);
  sycl::free(nullptr, q);
}

#if defined(__SANITIZE_ADDRESS__)
#define SYCL_CORE_TEST_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define SYCL_CORE_TEST_ASAN 1
#endif
#endif

#ifdef SYCL_CORE_TEST_ASAN
// An eight-byte store, which the compiler keeps as it stands.
__attribute__((noinline)) void poke(void* p) { *static_cast<volatile std::uint64_t*>(p) = 1; }
#endif

// Under AddressSanitizer every USM allocation and every buffer's own storage is exactly its size, fresh and
// given back at once: a store just past its end, from the host or from a kernel, and a store into a freed block
// are reported. Ordinary builds round large blocks to pages and keep freed ones, which would hide both.
TEST(Usm, SanitizedBuildsReportStoresPastTheEndAndAfterFree) {
#ifndef SYCL_CORE_TEST_ASAN
  GTEST_SKIP() << "needs an AddressSanitizer build (QORV_SANITIZE=address)";
#else
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  sycl::queue q;
  const std::size_t sizes[] = {32, 200, (std::size_t(256) << 10) + 40};
  for (const auto kind : {sycl::usm::alloc::device, sycl::usm::alloc::host, sycl::usm::alloc::shared})
    for (const std::size_t bytes : sizes) {
      auto* p = static_cast<unsigned char*>(sycl::malloc(bytes, q, kind));
      ASSERT_NE(p, nullptr);
      EXPECT_DEATH(poke(p + bytes), "heap-buffer-overflow") << bytes << " bytes of kind " << int(kind);
      sycl::free(p, q);
      EXPECT_DEATH(poke(p), "heap-use-after-free") << bytes << " bytes of kind " << int(kind);
    }
  auto* block = sycl::malloc_device<unsigned char>(32, q);
  EXPECT_DEATH(q.single_task([=] { poke(block + 32); }).wait(), "heap-buffer-overflow");
  sycl::free(block, q);
  for (const std::size_t count : {std::size_t(8), std::size_t(64) << 10}) {
    sycl::buffer<int> b{sycl::range<1>(count)};
    sycl::host_accessor h(b);
    EXPECT_DEATH(poke(h.get_pointer() + count), "heap-buffer-overflow") << count << " elements";
  }
  // Work-group local memory: two accessors share one block of the thread, the second right after the first.
  const auto past_local_end = [&] {
    q.submit([&](sycl::handler& cgh) {
       sycl::local_accessor<std::uint64_t> first(sycl::range<1>(4), cgh), second(sycl::range<1>(4), cgh);
       cgh.parallel_for(sycl::nd_range<1>(4, 4), [=](sycl::nd_item<1> it) {
         const std::size_t i = it.get_local_id(0);
         second[i] = i;
         if (i == 3) poke(&first[3] + 1);
       });
     }).wait();
  };
  EXPECT_DEATH(past_local_end(), "AddressSanitizer: (use-after-poison|heap-buffer-overflow)");
#endif
}

TEST(Usm, MemoryOperationsFollowTheirDependencyLists) {
  sycl::queue q;
  constexpr std::size_t n = 1000;
  auto* a = sycl::malloc_device<std::complex<double>>(n, q);
  auto* b = sycl::malloc_shared<std::complex<double>>(n, q);
  auto* bytes = sycl::malloc_device<unsigned char>(n, q);
  std::vector<std::complex<double>> out(n);
  std::vector<unsigned char> out_bytes(n);
  // A chain where every step would see stale data if it ran early.
  auto slow_start = q.submit([&](sycl::handler& cgh) {
    cgh.host_task([] { std::this_thread::sleep_for(sycl_core_test::slow); });
  });
  auto filled = q.fill(a, std::complex<double>(1, -2), n, slow_start);
  auto copied = q.copy(a, b, n, filled);
  auto scaled = q.parallel_for(sycl::range<1>(n), copied, [=](sycl::id<1> i) { b[i] *= double(i); });
  auto back = q.memcpy(out.data(), b, n * sizeof(b[0]), std::vector<sycl::event>{scaled});
  auto set = q.memset(bytes, 0xab, n, slow_start);
  auto partial = q.memset(bytes, 0x01, n / 2, set);
  auto bytes_back = q.copy(bytes, out_bytes.data(), n, {partial});
  sycl::event::wait({back, bytes_back});
  for (std::size_t i = 0; i < n; ++i) {
    ASSERT_EQ(out[i], std::complex<double>(1, -2) * double(i)) << i;
    ASSERT_EQ(out_bytes[i], i < n / 2 ? 0x01 : 0xab) << i;
  }
  for (void* p : {static_cast<void*>(a), static_cast<void*>(b), static_cast<void*>(bytes)}) sycl::free(p, q);
}

TEST(Usm, LargeCopiesMoveEveryByteAndNoOther) {
  // Copies above the size that runs at submission go over the workers in chunks: sizes that end inside a chunk and
  // at unaligned addresses, ready at submission or started by the kernel they follow, two of them at once.
  sycl::queue q;
  constexpr std::size_t most = (std::size_t(9) << 20) + 3;
  auto* src = sycl::malloc_shared<unsigned char>(most + 1, q);
  auto* dst = sycl::malloc_shared<unsigned char>(2 * most + 2, q);
  for (std::size_t i = 0; i <= most; ++i) src[i] = static_cast<unsigned char>(i * 7 + i / 251);
  for (const std::size_t bytes : {(std::size_t(1) << 20) + 1, (std::size_t(5) << 20) - 7, most}) {
    std::memset(dst, 0x5a, 2 * most + 2);
    const sycl::event marked = q.single_task([=] { dst[0] = 0x11; });
    const sycl::event after = q.memcpy(dst + 1, src + 1, bytes, marked);
    const sycl::event beside = q.memcpy(dst + most + 1, src, bytes);
    sycl::event::wait({after, beside});
    ASSERT_EQ(dst[0], 0x11);
    for (std::size_t i = 1; i <= most; ++i) ASSERT_EQ(dst[i], i <= bytes ? src[i] : 0x5a) << bytes << " at " << i;
    for (std::size_t i = 0; i <= most; ++i)
      ASSERT_EQ(dst[most + 1 + i], i < bytes ? src[i] : 0x5a) << bytes << " beside, at " << i;
  }
  sycl::free(dst, q);
  sycl::free(src, q);
}

TEST(Usm, AllocatorForStandardContainers) {
  sycl::queue q;
  const std::size_t baseline = sycl::ext::standin::live_usm_allocations();
  {
    using allocator = sycl::usm_allocator<long, sycl::usm::alloc::host>;
    std::vector<long, allocator> v{allocator(q)};
    v.resize(100, 7);
    EXPECT_EQ(sycl::get_pointer_type(v.data(), q.get_context()), sycl::usm::alloc::host);
    long* p = v.data();
    q.parallel_for(sycl::range<1>(100), [=](sycl::id<1> i) { p[i] += long(i); }).wait();
    EXPECT_EQ(v[99], 106);
  }
  EXPECT_EQ(sycl::ext::standin::live_usm_allocations(), baseline);
}

TEST(Accessors, ExplicitCopiesAndFillOverRangedAccessors) {
  sycl::queue q;
  std::vector<float> src(12);
  std::iota(src.begin(), src.end(), 1.0f);
  sycl::buffer<float, 1> a{sycl::range<1>(12)}, b{sycl::range<1>(12)};
  q.submit([&](sycl::handler& cgh) {
    sycl::accessor acc(a, cgh, sycl::write_only);
    cgh.copy(src.data(), acc);
  });
  q.submit([&](sycl::handler& cgh) {
    sycl::accessor acc(b, cgh, sycl::write_only, sycl::no_init);
    cgh.fill(acc, -1.0f);
  });
  q.submit([&](sycl::handler& cgh) {
    sycl::accessor from(a, cgh, sycl::range<1>(4), sycl::id<1>(2), sycl::read_only);
    sycl::accessor to(b, cgh, sycl::range<1>(4), sycl::id<1>(6), sycl::write_only);
    cgh.copy(from, to);
  });
  std::vector<float> out(5, 0.0f);
  q.submit([&](sycl::handler& cgh) {
    sycl::accessor acc(b, cgh, sycl::range<1>(5), sycl::id<1>(5), sycl::read_only);
    cgh.copy(acc, out.data());
  });
  q.wait();
  EXPECT_EQ(out, (std::vector<float>{-1, 3, 4, 5, 6}));
}

TEST(Kernels, RangeKernelsVisitEveryItemOnce) {
  sycl::queue q;
  const sycl::range<3> r3(3, 5, 7);
  sycl::buffer<int, 3> hits{r3};
  sycl::buffer<std::size_t, 1> linear{sycl::range<1>(r3.size())};
  q.submit([&](sycl::handler& cgh) {
    sycl::accessor h(hits, cgh, sycl::write_only, sycl::no_init);
    cgh.parallel_for(r3, [=](sycl::id<3> i) { h[i] = 0; });
  });
  q.submit([&](sycl::handler& cgh) {
    sycl::accessor h(hits, cgh, sycl::read_write);
    sycl::accessor l(linear, cgh, sycl::write_only);
    cgh.parallel_for(r3, [=](sycl::item<3> it) {
      h[it.get_id()] += 1;
      l[it.get_linear_id()] = it.get_id(0) * 100 + it.get_id(1) * 10 + it.get_id(2);
    });
  });
  const std::size_t n2 = 3000;
  sycl::buffer<int, 2> sums{sycl::range<2>(n2, 2)};
  q.submit([&](sycl::handler& cgh) {
    sycl::accessor s(sums, cgh, sycl::write_only);
    cgh.parallel_for<class two_d_kernel>(sycl::range<2>(n2, 2), [=](sycl::item<2> it) {
      s[it] = int(it[0] + it[1] + it.get_range(0));
    });
  });
  sycl::host_accessor h(hits, sycl::read_only);
  sycl::host_accessor l(linear, sycl::read_only);
  for (std::size_t i = 0; i < 3; ++i)
    for (std::size_t j = 0; j < 5; ++j)
      for (std::size_t k = 0; k < 7; ++k) {
        ASSERT_EQ(h[sycl::id<3>(i, j, k)], 1);
        ASSERT_EQ(l[(i * 5 + j) * 7 + k], i * 100 + j * 10 + k);
      }
  sycl::host_accessor s(sums, sycl::read_only);
  for (std::size_t i = 0; i < n2; ++i)
    for (std::size_t j = 0; j < 2; ++j) ASSERT_EQ(s[sycl::id<2>(i, j)], int(i + j + n2));
}

TEST(Kernels, RangesOfAnySizeAndCostVisitEveryItemOnce) {
  // Sizes around the batches in which a launch times its first items before it keeps the rest or hands it out,
  // with items cheap enough to stay on one thread and slow enough to go to the pool.
  sycl::queue q;
  const std::size_t sizes[] = {1, 7, 8, 9, 16, 17, 100, 4099, 100003};
  for (const bool slow_items : {false, true})
    for (const std::size_t n : sizes) {
      if (slow_items && n > 4099) continue;
      int* hits = sycl::malloc_shared<int>(n, q);
      std::fill(hits, hits + n, 0);
      q.parallel_for(sycl::range<2>(n, 1), [=](sycl::item<2> it) {
         if (slow_items) {
           const auto until = std::chrono::steady_clock::now() + std::chrono::microseconds(2);
           while (std::chrono::steady_clock::now() < until) {
           }
         }
         hits[it.get_linear_id()] += 1;
       }).wait();
      for (std::size_t i = 0; i < n; ++i) ASSERT_EQ(hits[i], 1) << "n = " << n << ", item " << i;
      sycl::free(hits, q);
    }
}

TEST(Kernels, WorkersFreedDuringALaunchTakeUpItsWorkGroups) {
  // Every worker held; a kernel of slow work-groups starts on the thread that waits for it, and its second
  // work-group (the first after the launch has handed out its work) lets the holders go. The workers so freed take
  // up the remaining work-groups, as the compute units of a device do when the work before a kernel drains, rather
  // than leaving them all to the thread that started it.
  const char* shuffle = std::getenv("SYCL_STANDIN_SHUFFLE");
  if (shuffle && std::strcmp(shuffle, "0") != 0) GTEST_SKIP() << "the shuffle mode releases every command itself";
  const std::size_t workers = sycl::detail::worker_count();
  if (workers < 2) GTEST_SKIP() << "one worker";
  sycl::queue q;
  std::atomic<bool> open{false};
  std::atomic<std::size_t> held{0};
  std::vector<sycl::event> holders;
  for (std::size_t i = 0; i < workers; ++i)
    holders.push_back(q.single_task([&] {
      ++held;
      sycl_core_test::await_flag(open);
    }));
  while (held.load() < workers) std::this_thread::yield();
  constexpr std::size_t groups = 200;
  std::mutex m;
  std::set<std::thread::id> threads;
  q.parallel_for(sycl::nd_range<1>(sycl::range<1>(groups), sycl::range<1>(1)), [&](sycl::nd_item<1> it) {
     if (it.get_group_linear_id() == 1) open = true;
     {
       std::lock_guard<std::mutex> g(m);
       threads.insert(std::this_thread::get_id());
     }
     std::this_thread::sleep_for(std::chrono::milliseconds(1));
   }).wait();
  sycl::event::wait(holders);
  EXPECT_GT(threads.size(), 1u);
}

TEST(Kernels, AWorkerWhoseProcessorAHostCallHoldsLeavesTheHelpersOfALaunchToTheOthers) {
  // A host call holds one processor; the worker placed there must leave the helpers of a launch to the other
  // workers. One that took them (a spinning worker, which the launch counted on) ran them beside the host call, and
  // the GPU BLAS's tiles, which such a worker leaves at once, went to the launch's caller alone.
  const char* shuffle = std::getenv("SYCL_STANDIN_SHUFFLE");
  if (shuffle && std::strcmp(shuffle, "0") != 0) GTEST_SKIP() << "the shuffle mode runs every command itself";
  cpu_set_t mine;
  CPU_ZERO(&mine);
  ASSERT_EQ(pthread_getaffinity_np(pthread_self(), sizeof mine, &mine), 0);
  std::vector<int> processors;
  for (int p = 0; p < CPU_SETSIZE; ++p)
    if (CPU_ISSET(p, &mine)) processors.push_back(p);
  const std::size_t workers = sycl::detail::worker_count();
  if (workers < 3 || processors.size() < 3) GTEST_SKIP() << "fewer than three workers or processors";
  const auto pin = [](int p) {
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(p, &one);
    return pthread_setaffinity_np(pthread_self(), sizeof one, &one) == 0;
  };
  const int held = processors[0];
  std::atomic<int> token{-2};
  std::atomic<bool> release{false};
  std::thread holder([&] {
    token = pin(held) ? sycl::detail::host_call_begin() : -1;
    while (!release.load()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    sycl::detail::host_call_end(token);
  });
  while (token.load() == -2) std::this_thread::yield();
  // No assertion returns before the holder is joined: a joinable thread's destruction would end the process.
  const bool pinned = pin(processors[1]);
  std::atomic<int> on_held{0}, runs{0};
  if (pinned && token.load() >= 0) {
    for (int round = 0; round < 20; ++round) {
      sycl::detail::parallel_for_each_index(workers, [&](std::size_t) {
        ++runs;
        if (sycl::detail::on_worker() && sched_getcpu() == held) ++on_held;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
      });
    }
  }
  release = true;
  holder.join();
  pthread_setaffinity_np(pthread_self(), sizeof mine, &mine);
  ASSERT_TRUE(pinned) << "this thread could not be moved to processor " << processors[1];
  if (token.load() < 0) GTEST_SKIP() << "the workers are not placed on processors";
  EXPECT_EQ(runs.load(), int(20 * workers));
  EXPECT_EQ(on_held.load(), 0) << "indices run by the worker of the held processor";
}

TEST(Events, ProfilingTimestampsNeedTheProperty) {
  sycl::queue q{sycl::property::queue::enable_profiling()};
  EXPECT_TRUE(q.has_property<sycl::property::queue::enable_profiling>());
  EXPECT_FALSE(q.has_property<sycl::property::queue::in_order>());
  auto e = q.single_task([] {});
  const auto submit = e.get_profiling_info<sycl::info::event_profiling::command_submit>();
  const auto start = e.get_profiling_info<sycl::info::event_profiling::command_start>();
  const auto end = e.get_profiling_info<sycl::info::event_profiling::command_end>();
  EXPECT_LE(submit, start);
  EXPECT_LE(start, end);
  sycl::queue plain;
  auto e2 = plain.single_task([] {});
  EXPECT_THROW(e2.get_profiling_info<sycl::info::event_profiling::command_end>(), sycl::exception);
  e2.wait();
}

}  // namespace
