// Per-thread state of the host core without a thread_local destructor.
#ifndef QORV_CORE_PER_THREAD_HPP
#define QORV_CORE_PER_THREAD_HPP

#include <pthread.h>

#include <cstddef>
#include <memory>
#include <new>
#include <vector>

namespace qorv_core {

// One object of type T for each thread that asks for it, made at the thread's first get() and destroyed when the
// thread ends. Held through a thread key, not as a thread_local object with a destructor: the C library registers
// such an object's destructor at the thread's first use of it and ends the process when that registration finds
// no memory, while a key's destructor is registered once, and setting a thread's value reports a failure. Tag
// tells two objects of one type apart. A key's destructor must stay mapped while any thread holds a value: the
// library is linked with -z nodelete. The value of a thread that ends the process (exit, a return from main) is
// not destroyed: it stays reachable from the thread's key until the process is gone.
template <typename T, typename Tag>
class per_thread {
 public:
  per_thread() = delete;

  // The calling thread's object; throws std::bad_alloc when it cannot be made or kept.
  static T& get() {
    const pthread_key_t k = key();
    if (void* mine = pthread_getspecific(k)) return *static_cast<T*>(mine);
    std::unique_ptr<T> made(new T());
    if (pthread_setspecific(k, made.get()) != 0) throw std::bad_alloc();
    return *made.release();
  }

 private:
  static pthread_key_t key() {
    // A failure leaves the initialization undone, so that the next call tries again.
    static const pthread_key_t made = [] {
      pthread_key_t k;
      if (pthread_key_create(&k, [](void* mine) { delete static_cast<T*>(mine); }) != 0) throw std::bad_alloc();
      return k;
    }();
    return made;
  }
};

// The calling thread's workspace of kind Tag, at least `elements` elements of T long, kept for the thread's next
// calls. It grows to exactly the length asked: a vector's resize may double it, and a thread would then keep up to
// twice what its largest call needs, more or less depending on the order of its calls' requests. Its contents are
// not kept when it grows. Throws std::bad_alloc when it cannot be had, leaving the workspace as it was.
template <typename T, typename Tag>
std::vector<T>& thread_room(std::size_t elements) {
  std::vector<T>& room = per_thread<std::vector<T>, Tag>::get();
  if (room.size() < elements) {
    std::vector<T> longer(elements);
    room.swap(longer);
  }
  return room;
}

}  // namespace qorv_core

#endif
