// What a process holds, read the same way by every suite that checks that a loop of calls keeps nothing: the heap
// in use (the C library's count, which the stand-ins' C code and the OpenCL runtime reach as well), the open file
// descriptors, the threads, and the live blocks of operator new where the program counts them.
#pragma once

#include <dirent.h>
#include <malloc.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <climits>
#include <string>
#include <thread>
#include <vector>

namespace qorv_test {

struct held_resources {
  long heap_bytes = 0, descriptors = 0, threads = 0;
  long blocks = 0;  // live blocks of operator new, where the program counts them (counted_blocks), else 0
};

// A program that replaces operator new with one that counts its live blocks points this at the count.
inline const std::atomic<long>* counted_blocks = nullptr;

// The entries of a /proc folder of this process, less "." and ".." and the descriptor that reads it (which
// /proc/self/fd lists).
inline long proc_entries(const char* folder) {
  DIR* d = opendir(folder);
  if (d == nullptr) return -1;
  const std::string own = std::to_string(dirfd(d));
  long n = 0;
  while (const dirent* e = readdir(d))
    if (e->d_name[0] != '.' && own != e->d_name) ++n;
  closedir(d);
  return n;
}

inline held_resources held_now() {
  return {static_cast<long>(mallinfo2().uordblks), proc_entries("/proc/self/fd"), proc_entries("/proc/self/task"),
          counted_blocks != nullptr ? counted_blocks->load() : 0};
}

// Runs `round` windows * per_window times and answers the least growth from one window to the next of each
// window's least reading. A window's least reading leaves out what a thread holds for a moment (a launch's state on
// its way out); the least step leaves out what is taken once at no set time (a worker the runtime starts and keeps,
// with the C library's arena for it), while what is kept per call shows in every step.
template <class Round>
held_resources least_growth(Round&& round, int windows = 8, int per_window = 40) {
  std::vector<held_resources> least(windows, held_resources{LONG_MAX, LONG_MAX, LONG_MAX, LONG_MAX});
  for (int k = 0; k < windows * per_window; ++k) {
    round();
    const held_resources now = held_now();
    held_resources& h = least[k / per_window];
    h.heap_bytes = std::min(h.heap_bytes, now.heap_bytes);
    h.descriptors = std::min(h.descriptors, now.descriptors);
    h.threads = std::min(h.threads, now.threads);
    h.blocks = std::min(h.blocks, now.blocks);
  }
  held_resources grew{LONG_MAX, LONG_MAX, LONG_MAX, LONG_MAX};
  for (int w = 1; w < windows; ++w) {
    grew.heap_bytes = std::min(grew.heap_bytes, least[w].heap_bytes - least[w - 1].heap_bytes);
    grew.descriptors = std::min(grew.descriptors, least[w].descriptors - least[w - 1].descriptors);
    grew.threads = std::min(grew.threads, least[w].threads - least[w - 1].threads);
    grew.blocks = std::min(grew.blocks, least[w].blocks - least[w - 1].blocks);
  }
  return grew;
}

// Whether holds() comes true within `limit`, checked every 50 us: what a loop lets go of may go a moment after the
// loop's last wait returns (a worker drops a command it ran just after the command completes, a completion thread its
// hold once it has called back, an idle thread ends after its idle wait).
template <class Holds>
bool eventually(Holds&& holds, std::chrono::milliseconds limit = std::chrono::seconds(5)) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (!holds() && std::chrono::steady_clock::now() < end) std::this_thread::sleep_for(std::chrono::microseconds(50));
  return holds();
}

}  // namespace qorv_test
