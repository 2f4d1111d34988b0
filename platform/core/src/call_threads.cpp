// The process's budget of cores for host calls; see call_threads.hpp.
#include "call_threads.hpp"

#include <dirent.h>
#include <sched.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "host_library.hpp"
#include "qorv_core_service.h"
#include "qorv_core_test.h"

namespace qorv_core {

int machine_cores() {
  cpu_set_t mask;
  CPU_ZERO(&mask);
  if (sched_getaffinity(0, sizeof mask, &mask) == 0) {
    const int allowed = CPU_COUNT(&mask);
    if (allowed > 0) return allowed;
  }
  return static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
}

int budget_cores() {
  const char* value = std::getenv("QORV_CORE_THREADS");
  const long cap = value != nullptr ? std::strtol(value, nullptr, 10) : 0;
  return cap > 0 && cap < 4096 ? static_cast<int>(cap) : machine_cores();
}

namespace {

struct budget {
  const int total = budget_cores();
  std::atomic<int> busy{0};           // cores held by calls in flight
  std::atomic<bool> team_taken{false};
  int team_threads = 0;               // the threaded copy's pool size; changed only by the holder of team_taken
};

budget& the_budget() {
  static budget b;
  return b;
}

// The calling thread's own cap on the cores of its calls; 0 for none.
thread_local int thread_cap = 0;

// Calls of this thread that ran in the threaded copy (for tests).
thread_local std::uint64_t team_calls = 0;

// Set by tests that need the threaded roads on a machine that other processes keep busy.
std::atomic<bool> ignore_other_processes{false};

int limit_for_thread(const budget& b) { return thread_cap > 0 ? std::min(thread_cap, b.total) : b.total; }

// Runnable threads of the whole machine (the first number of the fourth field of /proc/loadavg), or -1.
int machine_runnable() {
  std::FILE* f = std::fopen("/proc/loadavg", "r");
  if (f == nullptr) return -1;
  double l1, l5, l15;
  int runnable = -1;
  if (std::fscanf(f, "%lf %lf %lf %d/", &l1, &l5, &l15, &runnable) != 4) runnable = -1;
  std::fclose(f);
  return runnable;
}

// Runnable threads of this process (state R in /proc/self/task/<id>/stat), or -1.
int own_runnable() {
  DIR* d = opendir("/proc/self/task");
  if (d == nullptr) return -1;
  int count = 0;
  char path[64], buffer[512];
  while (const dirent* e = readdir(d)) {
    if (e->d_name[0] == '.') continue;
    std::snprintf(path, sizeof path, "/proc/self/task/%.20s/stat", e->d_name);
    std::FILE* f = std::fopen(path, "r");
    if (f == nullptr) continue;
    const std::size_t n = std::fread(buffer, 1, sizeof buffer - 1, f);
    std::fclose(f);
    buffer[n] = 0;
    // The state follows the parenthesised command name, which may itself hold parentheses.
    const char* close = std::strrchr(buffer, ')');
    if (close != nullptr && close[1] == ' ' && close[2] == 'R') ++count;
  }
  closedir(d);
  return count;
}

// Cores that other processes leave free. A machine shared with other work (a parallel build, a test run) is not
// ours to fill: a thread pool on an oversubscribed machine waits for its descheduled threads and runs many times
// slower than one thread. Sampled at most every 50 ms, since reading /proc costs some hundred microseconds; read
// only by the holder of the threaded copy.
int machine_free_cores() {
  using clock = std::chrono::steady_clock;
  static clock::time_point sampled{};
  static int free = 0;
  const clock::time_point now = clock::now();
  if (sampled == clock::time_point{} || now - sampled > std::chrono::milliseconds(50)) {
    const int machine = machine_cores();
    const int all = machine_runnable(), own = own_runnable();
    free = all < 0 || own < 0 ? machine : machine - std::max(0, all - own);
    sampled = now;
  }
  return free;
}

}  // namespace

core_lease::core_lease(double work, bool team_present, bool whole_machine) {
  budget& b = the_budget();
  if (team_present && work >= team_work && limit_for_thread(b) > 1 &&
      !b.team_taken.exchange(true, std::memory_order_acquire)) {
    const int free = b.total - b.busy.load(std::memory_order_relaxed);
    int cores = std::min(free, limit_for_thread(b));
    // This call's own thread is among the machine's free cores.
    if (cores > 1 && !whole_machine && !ignore_other_processes.load(std::memory_order_relaxed))
      cores = std::min(cores, machine_free_cores() + 1);
    if (cores > 1) {
      b.busy.fetch_add(cores, std::memory_order_relaxed);
      if (cores != b.team_threads) {
        static const auto set_threads = reinterpret_cast<void (*)(int)>(team_symbol_or_null("openblas_set_num_threads"));
        if (set_threads != nullptr) set_threads(cores);
        b.team_threads = cores;
      }
      cores_ = cores;
      ++team_calls;
      return;
    }
    b.team_taken.store(false, std::memory_order_release);
  }
  b.busy.fetch_add(1, std::memory_order_relaxed);
}

core_lease::~core_lease() {
  budget& b = the_budget();
  b.busy.fetch_sub(cores_, std::memory_order_relaxed);
  if (cores_ > 1) b.team_taken.store(false, std::memory_order_release);
}

int cores_for(double work) {
  const core_lease probe(work, team_symbol_or_null("dgemm_") != nullptr, true);
  return probe.cores();
}

}  // namespace qorv_core

extern "C" int qorv_serv_thread_cap(int cap) {
  const int previous = qorv_core::thread_cap;
  qorv_core::thread_cap = cap > 0 ? cap : 0;
  return previous;
}

extern "C" int qorv_core_test_cores_for(double work) { return qorv_core::cores_for(work); }

extern "C" int qorv_core_test_whole_machine(int on) {
  return qorv_core::ignore_other_processes.exchange(on != 0, std::memory_order_relaxed) ? 1 : 0;
}

extern "C" uint64_t qorv_core_test_team_calls(void) { return qorv_core::team_calls; }
