// A call made on a thread whose cancellation is already pending when the call starts, so that the call's first
// cancellation point would act on it.
#pragma once

#include <pthread.h>

#include <functional>

namespace qorv_test {

struct cancelled_call {
  bool returned = false;   // the call returned to its thread
  bool cancelled = false;  // and the thread then ended cancelled, at its next cancellation point
};

inline cancelled_call call_on_a_cancelled_thread(const std::function<void()>& call) {
  struct state {
    const std::function<void()>* call;
    bool returned;
  } s{&call, false};
  pthread_t thread;
  if (pthread_create(
          &thread, nullptr,
          [](void* p) -> void* {
            auto* st = static_cast<state*>(p);
            pthread_cancel(pthread_self());
            (*st->call)();
            st->returned = true;
            pthread_testcancel();
            return nullptr;
          },
          &s) != 0)
    return {};
  void* result = nullptr;
  if (pthread_join(thread, &result) != 0) return {};
  return {s.returned, result == PTHREAD_CANCELED};
}

}  // namespace qorv_test
