// A caller's thread cancelled (pthread_cancel) while it waits: a command that its wait runs on that thread ends
// whole.
#include <gtest/gtest.h>

#include <sycl/ext/standin/testing.hpp>
#include <sycl/sycl.hpp>

#include <pthread.h>

#include <atomic>

#include "../common/cancelled_call.hpp"

namespace {

namespace standin = sycl::ext::standin;

// The host task is held for its submitter, whose wait runs it on the cancelled thread; it reaches a cancellation
// point. Acted on there, the cancellation unwound into the catch-all around the command's action and the process
// aborted ("exception not rethrown"). The shuffle mode runs the task on a thread of its own, and the cancellation
// may then act in the wait itself.
TEST(Cancellation, AHostTaskThatACancelledWaiterRunsEndsWhole) {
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

}  // namespace
