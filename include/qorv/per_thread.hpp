// Per-thread state of the library without a thread_local destructor.
#pragma once

#include <pthread.h>

#include <memory>
#include <new>

namespace tavrin::qorv::lapack::utility {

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

  // The calling thread's object, or null while it has none.
  static T* find() noexcept {
    try {
      return static_cast<T*>(pthread_getspecific(key()));
    } catch (...) {
      // No key yet (key() throws std::bad_alloc alone): no thread has an object. Every exception is
      // caught so that the compiler leaves this noexcept function no path that ends the process.
      return nullptr;
    }
  }

 private:
  static pthread_key_t key() {
    // A failure leaves the initialization undone, so that the next call tries again.
    static const pthread_key_t made = [] {
      pthread_key_t k;
      // C code runs the key's destructor: nothing may leave it.
      const auto destroy = [](void* mine) noexcept { delete static_cast<T*>(mine); };
      if (pthread_key_create(&k, destroy) != 0) throw std::bad_alloc();
      return k;
    }();
    return made;
  }
};

}  // namespace tavrin::qorv::lapack::utility
