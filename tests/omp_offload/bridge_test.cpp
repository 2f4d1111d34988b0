// The OpenMP interop bridge: resolution of the three foreign runtimes, the order of the property
// reads, every read failing, the result codes (of the body and of its work after submission), the
// shared-virtual-memory short-cut, the completion thread and the native-handle caches.
#include "interop_fixture.hpp"

#include <qorv/omp_bridge.hpp>
#include <tavrin/qorv/exceptions.hpp>
#include <tavrin/qorv/lapack/omp_interop.hpp>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace qorv_test::omp;
namespace lapack = tavrin::qorv::lapack;
using read_t = std::pair<int, int>;
// The second half of a read_t says which kind of read was made, the first half which property was
// asked for. Expected logs are written as lists of such pairs and compared whole, so order and
// kind both count.
constexpr int property_read = 0, int_read = 1;

// Every test starts with the shared-virtual-memory variable unset and the callback log empty. A
// value inherited from the shell would otherwise make the OpenCL calls return
// INTEROP_ERROR_OPENCL_SVM without running their bodies. The recording_ member is built before
// SetUp and lives until the test's body is over.
class Bridge : public ::testing::Test {
 protected:
  void SetUp() override {
    unsetenv("LIBOMPTARGET_OPENCL_USE_SVM");
    omptarget_standin_calls_clear();
  }
  const read_recording recording_;
};

// Waits (up to a few seconds) until the recording callback has been called `count` times.
bool callbacks_reach(std::size_t count) {
  // At most 500 sleeps of 10 ms, so about 5 seconds. The result asks for equality: one call too
  // many by then also fails, but a later extra call goes unseen, so a test that cares must sleep
  // and count again.
  for (int i = 0; i < 500 && calls().size() < count; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  return calls().size() == count;
}

TEST_F(Bridge, ResolvesEachRuntimeToAQueueOfItsBackEnd) {
  for (runtime r : all_runtimes()) {
    SCOPED_TRACE(name(r));
    interop io(r);
    sycl::queue* q = nullptr;
    // The outputs start with values the query must replace: -1 is neither answer for no_async, and
    // callback points at a real object. The 0 and nullptr checked below therefore prove that
    // interop_query wrote them, here for an interop that was given no callback.
    int fr = 0, no_async = -1;
    void* callback = &io;
    ASSERT_EQ(lapack::interop_query(io.get(), &q, &fr, &no_async, &callback), 0);
    ASSERT_NE(q, nullptr);
    EXPECT_EQ(q->get_device(), sycl::device(sycl::default_selector_v));
    EXPECT_EQ(no_async, 0);
    EXPECT_EQ(callback, nullptr);
    EXPECT_EQ(fr, r == runtime::sycl ? 4 : r == runtime::opencl ? 3 : 6);
    if (r == runtime::opencl) { EXPECT_EQ(q->get_backend(), sycl::backend::opencl); }
    if (r == runtime::kuvo) { EXPECT_EQ(q->get_backend(), sycl::backend::ext_kuvo); }
    // The queue works.
    int* x = sycl::malloc_shared<int>(1, *q);
    // The wait must come before the host reads *x, since the kernel writes the shared allocation
    // asynchronously.
    q->single_task([=] { *x = 42; }).wait();
    EXPECT_EQ(*x, 42);
    sycl::free(x, *q);
  }
}

TEST_F(Bridge, ReadsThePropertiesInOrderAndBuildsEachNativeObjectOnce) {
  for (runtime r : all_runtimes()) {
    SCOPED_TRACE(name(r));
    interop io(r);
    io.set_callback();
    // The log begins with an integer read for each runtime. A SYCL interop then goes straight to
    // its handle properties, while OpenCL and Kuvo are first asked for the async flag and the
    // callback.
    std::vector<read_t> expected{{-1, int_read}};
    if (r != runtime::sycl) {
      expected.push_back({omptarget_standin_async, property_read});
      expected.push_back({omptarget_standin_callback, property_read});
    }
    for (int p : handle_properties(r)) expected.push_back({p, property_read});
    std::vector<read_t> first = expected;
    // Only the list for the first resolution gets this read, because it belongs to building the
    // Kuvo queue. The second resolution finds the queue cached, so the read must be absent from
    // its log.
    if (r == runtime::kuvo) first.push_back({omptarget_standin_immediate_list, int_read});  // built once
    sycl::queue* q1 = nullptr;
    sycl::queue* q2 = nullptr;
    omptarget_standin_reads_clear();
    // Outputs the caller does not want are passed as null, and the query still succeeds.
    ASSERT_EQ(lapack::interop_query(io.get(), &q1, nullptr, nullptr, nullptr), 0);
    EXPECT_EQ(reads(), first);
    omptarget_standin_reads_clear();
    ASSERT_EQ(lapack::interop_query(io.get(), &q2, nullptr, nullptr, nullptr), 0);
    EXPECT_EQ(reads(), expected);  // the second resolution builds nothing
    EXPECT_EQ(q1, q2);
  }
}

// Walks through the reads one at a time, with a new interop for each so that exactly one property
// fails. The async flag is left out on purpose: its failure is not an error, as the next test
// shows.
TEST_F(Bridge, EveryFailingReadIsQueryFailedAndAReadCallbackIsCalledOnce) {
  for (runtime r : all_runtimes()) {
    std::vector<int> properties{omptarget_standin_fr_id};
    if (r != runtime::sycl) properties.push_back(omptarget_standin_callback);
    for (int p : handle_properties(r)) properties.push_back(p);
    for (int p : properties) {
      SCOPED_TRACE(std::string(name(r)) + " property " + std::to_string(p));
      interop io(r);
      io.set_callback();
      io.fail(p);
      omptarget_standin_calls_clear();
      int runs = 0;
      const int code = lapack::invoke_omp(io.get(), [&] {
        ++runs;
        return sycl::event();
      });
      EXPECT_EQ(code, lapack::INTEROP_ERROR_QUERY_FAILED);
      // The body must not have started, since a failed resolution leaves it no queue to work on.
      EXPECT_EQ(runs, 0);
      // The callback was read (and so is owed a call) only when the failing read came after it.
      const bool read_callback = r != runtime::sycl && p != omptarget_standin_fr_id && p != omptarget_standin_callback;
      // Nothing waits before this count, so an owed callback must have been made before invoke_omp
      // returned. For Kuvo, a failing handle property gives 1 call, while a failing fr_id or
      // callback property gives 0; for SYCL the count is 0 throughout.
      EXPECT_EQ(calls().size(), read_callback ? 1u : 0u);
    }
  }
}

TEST_F(Bridge, AnUnreadableAsyncFlagIsNoAsyncInformation) {
  for (runtime r : {runtime::opencl, runtime::kuvo}) {
    SCOPED_TRACE(name(r));
    interop io(r);
    io.set_callback();
    io.fail(omptarget_standin_async);
    // Starts at 0 so that the 1 expected below can only have come from the query.
    int no_async = 0;
    void* callback = nullptr;
    sycl::queue* q = nullptr;
    ASSERT_EQ(lapack::interop_query(io.get(), &q, nullptr, &no_async, &callback), 0);
    EXPECT_EQ(no_async, 1);
    EXPECT_EQ(callback, nullptr);  // the callback is not read without the flag
    // The missing flag does not stop the call either: the body runs on the resolved queue and the
    // code is 0.
    EXPECT_EQ(lapack::invoke_omp(io.get(), [&] { return q->single_task([] {}); }), 0);
  }
}

TEST_F(Bridge, AFlagThatIsClearOrNullReadsNoCallbackAndWaits) {
  interop io(runtime::kuvo);
  io.set_callback();
  // The flag can be read here but holds 0, unlike the test above where the read itself fails. In
  // both cases the callback property must not be asked for, although one has been set.
  io.set_async_flag(0);
  omptarget_standin_reads_clear();
  sycl::queue* q = nullptr;
  ASSERT_EQ(lapack::interop_query(io.get(), &q, nullptr, nullptr, nullptr), 0);
  for (const auto& rd : reads()) EXPECT_NE(rd.first, omptarget_standin_callback);
  bool done = false;
  // The host task sleeps 20 ms before setting done, so a call that returned without waiting would
  // most likely leave it false. done is a plain bool written on another thread; reading it
  // afterwards relies on invoke_omp having waited for the event.
  EXPECT_EQ(lapack::invoke_omp(io.get(),
                               [&] {
                                 return q->submit([&](sycl::handler& h) {
                                   h.host_task([&] {
                                     std::this_thread::sleep_for(std::chrono::milliseconds(20));
                                     done = true;
                                   });
                                 });
                               }),
            0);
  EXPECT_TRUE(done);  // waited
  EXPECT_EQ(calls().size(), 0u);
}

TEST_F(Bridge, AnUnsupportedRuntimeFailsAfterTheAsyncReads) {
  interop io(runtime::kuvo);
  io.set_callback();
  // 5 is none of the identifiers the first test expects (3, 4 and 6), so the bridge has no back
  // end to choose. The log must stop after the callback read, with no handle property asked for.
  omptarget_standin_set_int(io.get(), omptarget_standin_fr_id, 5);
  omptarget_standin_reads_clear();
  EXPECT_EQ(lapack::invoke_omp(io.get(), [] { return sycl::event(); }), lapack::INTEROP_ERROR_QUERY_FAILED);
  const std::vector<read_t> expected{
      {-1, int_read}, {omptarget_standin_async, property_read}, {omptarget_standin_callback, property_read}};
  EXPECT_EQ(reads(), expected);
  // The callback was read before the runtime was rejected, so it is still owed its one call.
  EXPECT_EQ(calls().size(), 1u);
}

TEST_F(Bridge, BodyExceptionsBecomeCodes) {
  interop io(runtime::sycl);
  struct row {
    const char* what;
    std::function<void()> raise;
    int code;
  };
  // Positions move down by one, because the library counts the queue and the entry does not: -3
  // becomes -2. By the same step -1 would become 0, which means success, so it turns into 2002. A
  // computation_error keeps its info, 4 staying 4, but 2^32 does not fit an int and becomes
  // INT_MAX. The host rows differ from the others in the routine's name, which starts with host::,
  // and their positions are not moved.
  const std::vector<row> table{
      {"invalid_argument -3", [] { throw lapack::invalid_argument("f", "", -3); }, -2},
      // A failure never reads as 0: a position naming the queue, an info whose low 32 bits are 0.
      {"invalid_argument -1", [] { throw lapack::invalid_argument("f", "", -1); }, 2002},
      {"invalid_argument -2^32", [] { throw lapack::invalid_argument("f", "", -(1L << 32)); }, 2002},
      {"computation_error 4", [] { throw lapack::computation_error("f", "", 4); }, 4},
      {"computation_error 2^32", [] { throw lapack::computation_error("f", "", 1L << 32); }, INT_MAX},
      // A host routine's positions are already the entry's.
      {"host invalid_argument -2", [] { throw lapack::invalid_argument("host::potrf", "", -2); }, -2},
      {"host invalid_argument -1", [] { throw lapack::invalid_argument("host::potrf", "", -1); }, -1},
      {"host_bad_alloc", [] { throw tavrin::qorv::host_bad_alloc("lapack", "f"); }, 2002},
      {"sycl::exception", [] { throw sycl::exception(sycl::make_error_code(sycl::errc::runtime), "x"); }, 2003},
      {"int", [] { throw 7; }, 2003},
  };
  for (const auto& t : table) {
    SCOPED_TRACE(t.what);
    EXPECT_EQ(lapack::invoke_omp(io.get(),
                                 [&]() -> sycl::event {
                                   t.raise();
                                   return sycl::event();
                                 }),
              t.code);
  }
  // An empty std::function has no body to run; the result is the same code as for an exception of
  // an unlisted type, not an exception that leaves invoke_omp.
  EXPECT_EQ(lapack::invoke_omp(io.get(), std::function<sycl::event()>()), 2003);
}

// A failure of the work after the body has returned (a host task that throws): on an OpenCL or Kuvo queue the
// library's handler records it and the waiting call returns its code; without async information nothing can report
// it, and the next call on the queue drops it as it begins instead of taking it for its own.
TEST_F(Bridge, AFailureAfterSubmissionIsTheWaitingCallsCode) {
  struct row {
    const char* what;
    runtime r;
    bool async_info;
    std::function<void()> raise;
    int code;
  };
  const auto sycl_error = [] { throw sycl::exception(sycl::make_error_code(sycl::errc::runtime), "late"); };
  const std::vector<row> table{
      {"OpenCL, sycl::exception", runtime::opencl, true, sycl_error, 2003},
      {"Kuvo, computation_error 4", runtime::kuvo, true, [] { throw lapack::computation_error("f", "", 4); }, 4},
      {"Kuvo, host_bad_alloc", runtime::kuvo, true, [] { throw tavrin::qorv::host_bad_alloc("lapack", "f"); }, 2002},
      {"OpenCL without async information", runtime::opencl, false, sycl_error, 0},
      {"Kuvo without async information", runtime::kuvo, false, sycl_error, 0},
  };
  for (const row& t : table) {
    SCOPED_TRACE(t.what);
    interop io(t.r);
    // Failing this one read is how a row loses its async information; the query below still
    // returns 0.
    if (!t.async_info) io.fail(omptarget_standin_async);
    sycl::queue* q = nullptr;
    ASSERT_EQ(lapack::interop_query(io.get(), &q, nullptr, nullptr, nullptr), 0);
    sycl::event work;
    EXPECT_EQ(lapack::invoke_omp(io.get(),
                                 [&] {
                                   // The event is also kept outside the body, so that the test can
                                   // wait for the work itself whether or not invoke_omp did.
                                   work = q->submit([&](sycl::handler& h) { h.host_task(t.raise); });
                                   return work;
                                 }),
              t.code);
    // Makes sure the host task has thrown before the next call begins. If it were still running,
    // its failure could arrive during that call and be taken for that call's own.
    work.wait();
    // An empty body must give 0 in every row. This shows that a failure already reported is not
    // reported twice, and that one nobody could report does not leak into the next call.
    EXPECT_EQ(lapack::invoke_omp(io.get(), [] { return sycl::event(); }), 0);
  }
}

// A program's own SYCL queue keeps its handler: the library hands none of its errors over.
TEST_F(Bridge, AProgramsOwnQueueKeepsItsHandler) {
  // Declared before the queue, so it is destroyed after it; the queue's handler holds a reference
  // to this vector.
  std::vector<std::string> heard;
  sycl::queue q([&](sycl::exception_list errors) {
    for (const std::exception_ptr& e : errors) {
      try {
        std::rethrow_exception(e);
      } catch (const std::exception& x) {
        heard.push_back(x.what());
      }
    }
  });
  // Made by hand because the interop has to carry the test's own queue. It holds only the address
  // of q, and the test must free it at the end.
  void* io = omptarget_standin_make(omptarget_standin_sycl);
  omptarget_standin_set_ptr(io, omptarget_standin_queue, &q);
  const auto late = [](sycl::handler& h) { h.host_task([] { throw std::runtime_error("late"); }); };
  // The work throws, yet the code is 0 and the handler has heard nothing. The error stays with the
  // queue until wait_and_throw below delivers it, and the comparison with a one-element list shows
  // it arrives exactly once.
  EXPECT_EQ(lapack::invoke_omp(io, [&] { return q.submit(late); }), 0);
  EXPECT_TRUE(heard.empty());
  q.wait_and_throw();
  EXPECT_EQ(heard, std::vector<std::string>{"late"});
  omptarget_standin_free(io);
}

TEST_F(Bridge, OpenClInSharedVirtualMemoryModeRunsNothing) {
  struct row {
    const char* value;
    bool svm;
  };
  // "10" switches the mode on just as "1" does, so a comparison with "1" alone would not pass. The
  // variable is set before the interop is made and the call is run.
  for (const row& t : {row{"1", true}, row{"10", true}, row{"0", false}, row{"", false}}) {
    SCOPED_TRACE(t.value);
    setenv("LIBOMPTARGET_OPENCL_USE_SVM", t.value, 1);
    omptarget_standin_calls_clear();
    interop io(runtime::opencl);
    io.set_callback();
    int runs = 0;
    const int code = lapack::invoke_omp(io.get(), [&] {
      ++runs;
      return sycl::event();
    });
    EXPECT_EQ(code, t.svm ? lapack::INTEROP_ERROR_OPENCL_SVM : 0);
    EXPECT_EQ(runs, t.svm ? 0 : 1);
    // The callback is owed once in both modes, also when the body did not run. Polling is needed
    // for the normal mode, where the call may come from another thread after invoke_omp has
    // returned.
    EXPECT_TRUE(callbacks_reach(1));
    if (t.svm) { EXPECT_EQ(calls()[0].thread, static_cast<unsigned long>(pthread_self())); }  // at once, here
  }
  // Kuvo never reads the variable's answer.
  setenv("LIBOMPTARGET_OPENCL_USE_SVM", "1", 1);
  interop kuvo(runtime::kuvo);
  int runs = 0;
  EXPECT_EQ(lapack::invoke_omp(kuvo.get(),
                               [&] {
                                 ++runs;
                                 return sycl::event();
                               }),
            0);
  EXPECT_EQ(runs, 1);
  unsetenv("LIBOMPTARGET_OPENCL_USE_SVM");
}

TEST_F(Bridge, TheCallbackRunsOnceOnAnotherThreadAfterTheWork) {
  // SYCL is left out because the bridge reads no callback from a SYCL interop.
  for (runtime r : {runtime::opencl, runtime::kuvo}) {
    SCOPED_TRACE(name(r));
    omptarget_standin_calls_clear();
    interop io(r);
    io.set_callback();
    sycl::queue* q = nullptr;
    ASSERT_EQ(lapack::interop_query(io.get(), &q, nullptr, nullptr, nullptr), 0);
    double finished = 0;
    const int code = lapack::invoke_omp(io.get(), [&] {
      return q->submit([&](sycl::handler& h) {
        h.host_task([&] {
          std::this_thread::sleep_for(std::chrono::milliseconds(50));
          finished = omptarget_standin_now();
        });
      });
    });
    // Taken straight after the return, while the host task should still be in its 50 ms sleep. The
    // order proved below is returned, then finished, then the callback's time.
    const double returned = omptarget_standin_now();
    EXPECT_EQ(code, 0);
    // An ASSERT, because the next line indexes the first recorded call. It also has to come before
    // finished is read, since the host task writes that variable on another thread.
    ASSERT_TRUE(callbacks_reach(1));
    const auto call = calls()[0];
    EXPECT_EQ(call.interop, io.get());
    EXPECT_NE(call.thread, static_cast<unsigned long>(pthread_self()));
    EXPECT_GE(call.time, finished);
    EXPECT_LT(returned, finished);  // the call did not wait
    // Leaves time for a wrongly repeated callback to show up before the calls are counted again.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(calls().size(), 1u);
  }
}

// A program whose OpenCL interop has no async information can only wait on its own queue, which does not see the
// call's work: the call returns once that work is over, and so the program's wait on the queue follows it.
TEST_F(Bridge, AnOpenClCallWithoutAsyncInformationIsOverWhenTheProgramsQueueIs) {
  interop io(runtime::opencl);
  io.fail(omptarget_standin_async);
  sycl::queue* q = nullptr;
  ASSERT_EQ(lapack::interop_query(io.get(), &q, nullptr, nullptr, nullptr), 0);
  std::atomic<bool> done{false};
  EXPECT_EQ(lapack::invoke_omp(io.get(),
                               [&] {
                                 return q->submit([&](sycl::handler& h) {
                                   h.host_task([&] {
                                     std::this_thread::sleep_for(std::chrono::milliseconds(100));
                                     done = true;
                                   });
                                 });
                               }),
            0);
  // Waits on the interop's native queue, as the program would. The host task was submitted to the
  // SYCL queue and sleeps 100 ms, so done can be relied on here only because invoke_omp itself
  // waited.
  EXPECT_EQ(clFinish(io.opencl_queue()), CL_SUCCESS);
  EXPECT_TRUE(done);
  q->wait();
}

TEST_F(Bridge, AKuvoQueueAtADestroyedQueuesAddressGetsANewEntry) {
  interop io(runtime::kuvo);
  sycl::queue* first = nullptr;
  ASSERT_EQ(lapack::interop_query(io.get(), &first, nullptr, nullptr, nullptr), 0);
  kv_standin_counters_t before{};
  // Counted before the queue is replaced, so the difference at the end covers the replacement and
  // the second resolution, but not the first.
  kvStandinCounters(&before);
  void* old_address = io.native_queue();
  io.replace_kuvo_queue(true);
  ASSERT_EQ(io.native_queue(), old_address);  // the driver reused the storage
  omptarget_standin_reads_clear();
  sycl::queue* second = nullptr;
  ASSERT_EQ(lapack::interop_query(io.get(), &second, nullptr, nullptr, nullptr), 0);
  // The address alone cannot identify a queue: a cache keyed only on it would return first, which
  // wraps the destroyed queue.
  EXPECT_NE(second, first);
  EXPECT_EQ(reads().back(), read_t(omptarget_standin_immediate_list, int_read));  // built anew
  EXPECT_TRUE(second->is_in_order());  // an immediate command list
  kv_standin_counters_t after{};
  kvStandinCounters(&after);
  EXPECT_EQ(after.queues_destroyed, before.queues_destroyed + 1);  // the test's own; the cache keeps ownership out
  EXPECT_EQ(after.lists_destroyed, before.lists_destroyed);
  // A handle that names no live object is not wrapped.
  io.replace_kuvo_queue(false);
  kv_command_queue_handle_t dead = static_cast<kv_command_queue_handle_t>(io.native_queue());
  // Destroyed directly, so io still hands out the old handle. The query must notice this and
  // return its error code instead of wrapping the handle.
  kvCommandQueueDestroy(dead);
  EXPECT_EQ(lapack::interop_query(io.get(), &second, nullptr, nullptr, nullptr), lapack::INTEROP_ERROR_QUERY_FAILED);
  io.replace_kuvo_queue(false);
}

// Both threads start with nothing cached for this queue, so they may try to build it together.
// Each writes its own slot and both are joined before the slots are read. A failed query leaves
// its slot null, which the two checks catch between them.
TEST_F(Bridge, TwoThreadsMissingTheSameQueueGetOneSyclQueue) {
  interop io(runtime::kuvo);
  sycl::queue* got[2] = {nullptr, nullptr};
  std::thread a([&] { lapack::interop_query(io.get(), &got[0], nullptr, nullptr, nullptr); });
  std::thread b([&] { lapack::interop_query(io.get(), &got[1], nullptr, nullptr, nullptr); });
  a.join();
  b.join();
  EXPECT_NE(got[0], nullptr);
  EXPECT_EQ(got[0], got[1]);
}

TEST_F(Bridge, QueueAndContextFromTheInteropAlone) {
  interop io(runtime::kuvo);
  // The property is stored as an address, so the int is static and outlives the interop.
  static int kuvo_code = 2;
  omptarget_standin_set_ptr(io.get(), omptarget_standin_backend, &kuvo_code);
  // This entry takes only the interop and returns the queue itself. It has no result code, so
  // failure shows as a null pointer, as the last check does by failing the back-end read.
  sycl::queue* direct = tavrin::qorv::gpu::lookup_and_cache_ravcc_queue_and_context(io.get());
  ASSERT_NE(direct, nullptr);
  sycl::queue* resolved = nullptr;
  ASSERT_EQ(lapack::interop_query(io.get(), &resolved, nullptr, nullptr, nullptr), 0);
  EXPECT_EQ(direct, resolved);  // one cache entry for the native queue
  io.fail(omptarget_standin_backend);
  EXPECT_EQ(tavrin::qorv::gpu::lookup_and_cache_ravcc_queue_and_context(io.get()), nullptr);
}

}  // namespace
