// A caller's thread cancelled (pthread_cancel) while it waits: a command that its wait runs on that thread ends
// whole, and a host accessor whose wait the cancellation ends leaves its buffer to later commands.
#include <gtest/gtest.h>

#include <sycl/ext/standin/testing.hpp>
#include <sycl/sycl.hpp>

#include <pthread.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "../common/cancelled_call.hpp"
#include "../common/held_resources.hpp"
#include "test_support.hpp"

namespace {

namespace standin = sycl::ext::standin;

// The host task is held for its submitter, whose wait runs it on the cancelled thread; it reaches a cancellation
// point. Acted on there, the cancellation unwound into the catch-all around the command's action and the process
// aborted ("exception not rethrown"). The shuffle mode runs the task on a thread of its own, and the cancellation
// may then act in the wait itself.
TEST(Cancellation, AHostTaskThatACancelledWaiterRunsEndsWhole) {
#if defined(__SANITIZE_ADDRESS__)
  // There the wait sleeps at once (idle threads and waits never spin in shuffle mode), so the cancellation acts in it.
  const char* shuffle = std::getenv("SYCL_STANDIN_SHUFFLE");
  if (shuffle && std::strcmp(shuffle, "0") != 0)
    GTEST_SKIP() << "a cancellation acted on in a wait is more than AddressSanitizer follows";
#endif
  sycl::queue q;
  std::atomic<bool> finished{false}, on_the_waiter{false};
  standin::hold_host_tasks_for_submitter(true);
  const qorv_test::cancelled_call c = qorv_test::call_on_a_cancelled_thread([&] {
    const pthread_t waiter = pthread_self();
    q.submit([&](sycl::handler& h) {
       h.host_task([&, waiter] {
         on_the_waiter = pthread_equal(pthread_self(), waiter) != 0;
         pthread_testcancel();
         finished = true;
       });
     }).wait();
  });
  standin::hold_host_tasks_for_submitter(false);
  q.wait();
  EXPECT_TRUE(finished);
  if (on_the_waiter) {
    EXPECT_TRUE(c.returned);
  }
  EXPECT_TRUE(c.cancelled);
}

// The accessor waits for a writer that runs on a thread of its own until the test lets it end, so the cancelled
// thread blocks, and the cancellation ends its wait. The accessor's command stayed registered, never to complete:
// every later command on the buffer, and the buffer's destruction, waited for it forever. A later command still
// follows the writer that the accessor followed.
TEST(Cancellation, AHostAccessorThatACancellationEndsLeavesTheBufferToLaterCommands) {
#if defined(__SANITIZE_ADDRESS__)
  // Its runtime fails a check of its own as the cancellation unwinds out of the instrumented wait.
  GTEST_SKIP() << "a cancellation acted on in a wait is more than AddressSanitizer follows";
#endif
  sycl::queue q;
  auto* b = new sycl::buffer<int>(sycl::range<1>(1));
  std::atomic<bool> started{false}, gate{false};
  q.submit([&](sycl::handler& h) {
    sycl::accessor a(*b, h, sycl::write_only_host_task);
    h.host_task([=, &started, &gate] {
      started = true;
      while (!gate) std::this_thread::sleep_for(std::chrono::microseconds(100));
      a[0] = 1;
    });
  });
  ASSERT_TRUE(sycl_core_test::await_flag(started));
  const qorv_test::cancelled_call c =
      qorv_test::call_on_a_cancelled_thread([&] { sycl::host_accessor r(*b); });
  gate = true;
  EXPECT_FALSE(c.returned);
  EXPECT_TRUE(c.cancelled);
  const sycl::event later = q.submit([&](sycl::handler& h) {
    sycl::accessor a(*b, h, sycl::read_write_host_task);
    h.host_task([=] { a[0] += 1; });
  });
  const bool completed = qorv_test::eventually([&] {
    return later.get_info<sycl::info::event::command_execution_status>() == sycl::info::event_command_status::complete;
  });
  ASSERT_TRUE(completed);  // else the buffer is left: its destruction would wait forever
  EXPECT_EQ(sycl::host_accessor(*b, sycl::read_only)[0], 2);
  delete b;
}

}  // namespace
