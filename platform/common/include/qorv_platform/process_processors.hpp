// The processors a process may run on, as any of its threads can read them: that thread's affinity mask and its
// main thread's. A thread kept to one processor (a device's worker, a team's helper, a program's pinned thread)
// would otherwise take its one processor for the process's, and the stand-ins read them at their first call, which
// may come from such a thread.
#pragma once

#include <sched.h>
#include <unistd.h>

namespace qorv_platform {

// False, with mask empty, when the calling thread's mask cannot be read.
inline bool process_processors(cpu_set_t& mask) {
  CPU_ZERO(&mask);
  if (sched_getaffinity(0, sizeof mask, &mask) != 0 || CPU_COUNT(&mask) == 0) {
    CPU_ZERO(&mask);
    return false;
  }
  cpu_set_t main_thread;
  CPU_ZERO(&main_thread);
  if (sched_getaffinity(getpid(), sizeof main_thread, &main_thread) == 0) CPU_OR(&mask, &mask, &main_thread);
  return true;
}

}  // namespace qorv_platform
