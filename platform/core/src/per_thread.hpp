// The host core's per-thread workspaces, over the stand-ins' per-thread state (qorv_platform/per_thread.hpp).
#ifndef QORV_CORE_PER_THREAD_HPP
#define QORV_CORE_PER_THREAD_HPP

#include <qorv_platform/per_thread.hpp>

#include <cstddef>
#include <new>
#include <vector>

namespace qorv_core {

// One object per thread, held through a thread key (qorv_platform/per_thread.hpp).
using qorv_platform::per_thread;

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
