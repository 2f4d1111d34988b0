// What the OpenMP entries keep of the native handles a program hands them (include/qorv/omp_bridge.hpp): loops of
// calls with a new OpenCL or Kuvo interop object per call, each over a new native context and queue, hold no more
// heap, descriptors or threads as they go on, on the emulated GPU and at architecture code 6 (and on the CPU device:
// the suite runs again under SYCL_STANDIN_DEVICE=cpu); an OpenCL context the program released is released at the next
// look-up, also after a call whose queue could not be made on it; a kept OpenCL context with a new queue per call
// holds no more and is not rebuilt; the runtime's queue around a Kuvo queue keeps none of its commands and goes once
// the Kuvo queue is destroyed; eight threads calling on one shared Kuvo queue hold no more as they go on, and leave no
// more idle host-task threads than the runtime says it keeps.
//
// Heap in use is read with the C library's per-thread caches of freed blocks off (CMakeLists.txt), as road_test.cpp
// reads it; least_growth (tests/common/held_resources.hpp) says why a window's least reading and the least step.
#include "c_calls.h"
#include "c_solver_calls.h"
#include "omp_test_support.hpp"

#include <qorv/omp_bridge.hpp>
#include <qorv_sycl_blas_testing.hpp>
#include <sycl/ext/standin/testing.hpp>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "../common/held_resources.hpp"
#include "../common/opencl_contexts.hpp"

namespace {

using namespace qorv_test::omp;
namespace lapack = tavrin::qorv::lapack;
namespace gpu_testing = tavrin::qorv::gpu::testing;
namespace standin = sycl::ext::standin;
using qorv_test::eventually;
using tavrin::qorv::gpu::native_cache_capacity;

// A window of least_growth is 40 rounds of two calls each: 8 KB is some 100 bytes a call, against the kilobytes a
// call kept when every native handle kept its context and queue.
constexpr long heap_slack = 8 * 1024;

// Completion callbacks counted per interop object: slot k counts those of the object in counted[k] (set while no
// call runs on it).
constexpr int slots = 8;
void* counted[slots] = {};
std::atomic<int> callbacks[slots] = {};
void count_callback(void* interop) {
  for (int k = 0; k < slots; ++k)
    if (counted[k] == interop) callbacks[k].fetch_add(1);
}

// The operands of the loops' calls, in shared memory of the default device: a general matrix for getrf and a
// symmetric positive definite one for potrf, refilled before each call.
struct operands {
  static constexpr long n = 40;
  sycl::queue q;
  std::vector<double> general, spd;
  usm<double> a{q, std::size_t(n * n)};
  usm<long> ipiv{q, std::size_t(n)};
  usm<long> info{q, 1};
  usm<int> info32{q, 1};

  operands() : general(n * n), spd(n * n) {
    for (long j = 0; j < n; ++j)
      for (long i = 0; i < n; ++i) {
        general[i + j * n] = (i == j ? 4.0 * n : 0.0) + 1.0 / (1 + i + 2 * j);
        spd[i + j * n] = (i == j ? 2.0 * n : 0.0) + 1.0 / (1 + i + j);
      }
  }
  void fill(const std::vector<double>& v) { std::copy(v.begin(), v.end(), a.get()); }

  // The ILP64 getrf, waiting.
  void getrf(void* interop) {
    fill(general);
    c_getrf('d', 1, n, n, a.get(), n, ipiv.get(), info.get(), interop);
    EXPECT_EQ(info.values()[0], 0);
  }
  // The LP64 potrf on an interop object with count_callback in callback slot k (the call returns before its work
  // is over, and a thread of its own holds the queue's entry until the callback has come).
  void potrf_called_back(void* interop, int k) {
    fill(spd);
    const int before = callbacks[k].load();
    c_potrf('d', 0, 'L', n, a.get(), n, info32.get(), interop);
    EXPECT_TRUE(eventually([&] { return callbacks[k].load() > before; }));
    EXPECT_EQ(info32.values()[0], 0);
  }
};

bool on_gpu() { return sycl::device(sycl::default_selector_v).is_gpu(); }

// One case per kind of native handle and GPU architecture; each round makes two interop objects.
TEST(NativeHandles, ANewInteropObjectPerCallHoldsNoMore) {
  struct loop_case {
    const char* name;
    runtime rt;
    int arch;
  };
  for (const loop_case& c : {loop_case{"OpenCL", runtime::opencl, 0}, loop_case{"Kuvo", runtime::kuvo, 0},
                             loop_case{"OpenCL, code 6", runtime::opencl, 6},
                             loop_case{"Kuvo, code 6", runtime::kuvo, 6}}) {
    if (c.arch != 0 && !on_gpu()) continue;
    SCOPED_TRACE(c.name);
    if (c.arch != 0) gpu_testing::set_architecture(c.arch);
    operands x;
    const auto round = [&] {
      {
        interop io(c.rt);
        x.getrf(io.get());
      }
      interop io(c.rt);
      io.set_callback(count_callback);
      counted[0] = io.get();
      x.potrf_called_back(io.get(), 0);
    };
    const std::size_t queues = standin::live_queues();
    for (int k = 0; k < 20; ++k) round();
    const qorv_test::held_resources grew = qorv_test::least_growth(round);
    EXPECT_LE(grew.heap_bytes, heap_slack);
    EXPECT_LE(grew.descriptors, 0);
    EXPECT_LE(grew.threads, 0);
    // The runtime's queues for the dead handles went: a Kuvo one at the next miss, an OpenCL one at the next look-up
    // once its calls were over (the last round's is still there).
    const std::size_t kept = 1;
    EXPECT_TRUE(eventually([&] { return standin::live_queues() <= queues + kept; }))
        << standin::live_queues() << " queues alive, " << queues << " before the loop";

    if (c.rt == runtime::opencl) {
      // A context the program released is released by the library too once the call on it is complete and one more
      // look-up has come, here the resolution of an interop object the program keeps (a hit, which no bound trims
      // for): only this test's own reference is left.
      interop kept_io(c.rt);
      x.getrf(kept_io.get());
      cl_context released = nullptr;
      {
        interop io(c.rt);
        x.getrf(io.get());
        released = io.opencl_context();
        clRetainContext(released);
      }
      queue_of(kept_io);
      EXPECT_TRUE(eventually([&] { return qorv_test::context_references(released) == 1; }))
          << qorv_test::context_references(released) << " references on the released context";
      clReleaseContext(released);
    }
    gpu_testing::clear_device_answers();
  }
}

// A program that keeps its OpenCL context and its command queue, and hands them over in a new interop object per
// call (as the OpenMP runtime does), and besides makes a command queue on that context per call, released after the
// call: the kept queue keeps its SYCL queue and the context its SYCL context for every call (nothing is rebuilt),
// and a released queue's entry goes at the next look-up, so neither the context's references nor the runtime's
// queues grow with the calls.
TEST(NativeHandles, AKeptContextWithANewQueuePerCallHoldsNoMore) {
  const cl_device_id device = qorv_test::first_opencl_device();
  ASSERT_NE(device, nullptr);
  cl_int err = CL_SUCCESS;
  const cl_context context = clCreateContext(nullptr, 1, &device, nullptr, nullptr, &err);
  ASSERT_EQ(err, CL_SUCCESS);
  const cl_command_queue kept_queue = clCreateCommandQueueWithProperties(context, device, nullptr, &err);
  ASSERT_EQ(err, CL_SUCCESS);
  operands x;
  // A call on a new interop object over the context and q; the SYCL queue it resolved to.
  const auto call = [&](cl_command_queue q) {
    void* io = omptarget_standin_make(omptarget_standin_opencl);
    omptarget_standin_set_ptr(io, omptarget_standin_cl_context, context);
    omptarget_standin_set_ptr(io, omptarget_standin_queue, q);
    omptarget_standin_set_ptr(io, omptarget_standin_async, nullptr);
    sycl::queue* resolved = nullptr;
    EXPECT_EQ(lapack::interop_query(io, &resolved, nullptr, nullptr, nullptr), 0);
    const sycl::queue made = *resolved;
    x.getrf(io);
    omptarget_standin_free(io);
    return made;
  };
  const auto round = [&] {
    const sycl::queue kept = call(kept_queue);
    const cl_command_queue own = clCreateCommandQueueWithProperties(context, device, nullptr, &err);
    EXPECT_EQ(err, CL_SUCCESS);
    const sycl::queue made = call(own);
    clReleaseCommandQueue(own);
    return std::make_pair(kept, made.get_context());
  };
  const auto first = round();
  const cl_uint references = qorv_test::context_references(context);
  const std::size_t queues = standin::live_queues();
  for (std::size_t k = 0; k < 2 * native_cache_capacity; ++k) {
    const auto later = round();
    EXPECT_TRUE(later.first == first.first) << "the kept queue's SYCL queue was rebuilt at call " << k;
    EXPECT_TRUE(later.second == first.second) << "the context's SYCL context was rebuilt at call " << k;
  }
  EXPECT_TRUE(eventually([&] { return qorv_test::context_references(context) <= references; }))
      << qorv_test::context_references(context) << " references on the context, " << references << " after one call";
  EXPECT_LE(standin::live_queues(), queues);
  clReleaseCommandQueue(kept_queue);
  clReleaseContext(context);
}

// A call whose interop names a context but no queue the runtime can wrap ends unresolved, after the context's SYCL
// context was made: once the program has released its context, the next look-up releases it too, as it does after a
// call that resolved.
TEST(NativeHandles, AContextWhoseQueueCouldNotBeMadeIsLetGo) {
  const cl_device_id device = qorv_test::first_opencl_device();
  ASSERT_NE(device, nullptr);
  cl_int err = CL_SUCCESS;
  const cl_context context = clCreateContext(nullptr, 1, &device, nullptr, nullptr, &err);
  ASSERT_EQ(err, CL_SUCCESS);
  operands x;
  interop kept_io(runtime::opencl);
  x.getrf(kept_io.get());
  void* io = omptarget_standin_make(omptarget_standin_opencl);
  omptarget_standin_set_ptr(io, omptarget_standin_cl_context, context);
  omptarget_standin_set_ptr(io, omptarget_standin_queue, nullptr);
  omptarget_standin_set_ptr(io, omptarget_standin_async, nullptr);
  x.fill(x.general);
  x.info.get()[0] = -7777;
  c_getrf('d', 1, x.n, x.n, x.a.get(), x.n, x.ipiv.get(), x.info.get(), io);
  EXPECT_EQ(x.info.values()[0], -7777) << "an unresolved interop has no queue to write info with";
  omptarget_standin_free(io);
  // The program's own reference is the last but the library's: the look-up of the kept object lets go of the rest.
  queue_of(kept_io);
  EXPECT_TRUE(eventually([&] { return qorv_test::context_references(context) == 1; }))
      << qorv_test::context_references(context) << " references on the context the program has done with";
  clReleaseContext(context);
}

// The runtime's queue around a Kuvo queue (out of order) or immediate command list (in order) keeps none of the
// commands it ran, while the handle lives or after; once the program destroys the handle, the next miss of the
// cache lets the entry go, and the queue with it. Each miss here is a resolution of a new interop object, which
// submits nothing.
TEST(NativeHandles, AKuvoQueueKeepsNoneOfItsCommandsAndGoesWithItsHandle) {
  const auto miss = [] {
    interop io(runtime::kuvo);
    sycl::queue* q = nullptr;
    ASSERT_EQ(lapack::interop_query(io.get(), &q, nullptr, nullptr, nullptr), 0);
  };
  operands x;
  for (bool immediate_list : {false, true}) {
    SCOPED_TRACE(immediate_list ? "immediate command list" : "command queue");
    miss();  // lets go of what earlier calls left
    const std::size_t commands = standin::live_commands(), queues = standin::live_queues();
    {
      interop io(runtime::kuvo, immediate_list);
      for (int k = 0; k < 5; ++k) x.getrf(io.get());
      EXPECT_TRUE(eventually([&] { return standin::live_commands() <= commands; }))
          << standin::live_commands() << " commands alive, " << commands << " before the calls";
      EXPECT_EQ(standin::live_queues(), queues + 1);
    }
    miss();
    EXPECT_EQ(standin::live_queues(), queues);  // the two misses' entries: one for one
  }
}

// Eight threads, each calling in turn, on one Kuvo queue: a round is two calls of each thread (a getrf, and a potrf
// with a completion callback), all threads at once. Afterwards the idle host-task threads come down to the runtime's
// bound within its idle wait.
TEST(NativeHandles, EightThreadsOnOneSharedKuvoQueueHoldNoMore) {
  struct gpu_case {
    const char* name;
    int arch;
  };
  for (const gpu_case& c : {gpu_case{"default", 0}, gpu_case{"code 6", 6}}) {
    if (c.arch != 0 && !on_gpu()) continue;
    SCOPED_TRACE(c.name);
    if (c.arch != 0) gpu_testing::set_architecture(c.arch);
    constexpr int threads = slots;
    interop shared(runtime::kuvo);
    // Each thread's own interop object with a callback, over the same Kuvo device, context and queue.
    std::vector<void*> called_back;
    for (int t = 0; t < threads; ++t) {
      void* io = omptarget_standin_make(omptarget_standin_kuvo);
      for (int p : handle_properties(runtime::kuvo)) {
        void* handle = nullptr;
        __tgt_get_interop_property(shared.get(), p, &handle);
        omptarget_standin_set_ptr(io, p, handle);
      }
      static unsigned char flag = 1;
      omptarget_standin_set_ptr(io, omptarget_standin_async, &flag);
      omptarget_standin_set_ptr(io, omptarget_standin_callback, reinterpret_cast<void*>(count_callback));
      counted[t] = io;
      called_back.push_back(io);
    }
    std::vector<std::unique_ptr<operands>> x;
    for (int t = 0; t < threads; ++t) x.push_back(std::make_unique<operands>());

    std::mutex m;
    std::condition_variable cv;
    int round_number = 0, finished = 0;
    bool stop = false;
    std::vector<std::thread> callers;
    for (int t = 0; t < threads; ++t)
      callers.emplace_back([&, t] {
        for (int seen = 0;;) {
          {
            std::unique_lock<std::mutex> lock(m);
            cv.wait(lock, [&] { return stop || round_number != seen; });
            if (stop) return;
            seen = round_number;
          }
          x[t]->getrf(shared.get());
          x[t]->potrf_called_back(called_back[t], t);
          std::lock_guard<std::mutex> g(m);
          ++finished;
          cv.notify_all();
        }
      });
    const auto round = [&] {
      std::unique_lock<std::mutex> lock(m);
      ++round_number;
      finished = 0;
      cv.notify_all();
      cv.wait(lock, [&] { return finished == threads; });
    };
    for (int k = 0; k < 10; ++k) round();
    const qorv_test::held_resources grew = qorv_test::least_growth(round, 8, 10);
    {
      std::lock_guard<std::mutex> g(m);
      stop = true;
    }
    cv.notify_all();
    for (std::thread& t : callers) t.join();
    for (void* io : called_back) omptarget_standin_free(io);
    EXPECT_LE(grew.heap_bytes, heap_slack);
    EXPECT_LE(grew.descriptors, 0);
    EXPECT_LE(grew.threads, 0);
    EXPECT_TRUE(eventually([] { return standin::host_task_threads() <= standin::host_task_threads_kept_idle(); }))
        << standin::host_task_threads() << " host-task threads, at most " << standin::host_task_threads_kept_idle()
        << " kept idle";
    gpu_testing::clear_device_answers();
  }
}

}  // namespace
