// The C entries' hold on their caller's thread cancellation.
#pragma once

#include <pthread.h>

namespace tavrin::qorv::lapack::utility {

// A C entry waits at the C library's cancellation points; a cancellation (pthread_cancel) acted on there
// unwinds into the entry's catch-all and its noexcept frame, and the process aborts. Held off, it waits
// until the entry has returned, its results whole, and ends the thread at its next cancellation point.
// hold_cancellation answers the state that release_cancellation puts back: a frame that must keep
// destructors out (a forwarder, whose noexcept frame would then end the process) calls the two itself.
inline int hold_cancellation() noexcept {
  int state = PTHREAD_CANCEL_ENABLE;
  pthread_setcancelstate(PTHREAD_CANCEL_DISABLE, &state);
  return state;
}
inline void release_cancellation(int state) noexcept {
  int held = 0;
  pthread_setcancelstate(state, &held);
}

// Holds the calling thread's cancellation off for its life.
class cancellation_held {
 public:
  cancellation_held() noexcept : state_(hold_cancellation()) {}
  ~cancellation_held() { release_cancellation(state_); }
  cancellation_held(const cancellation_held&) = delete;
  cancellation_held& operator=(const cancellation_held&) = delete;

 private:
  int state_;
};

}  // namespace tavrin::qorv::lapack::utility
