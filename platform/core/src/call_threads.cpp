// The process's budget of cores for host calls; see call_threads.hpp.
#include "call_threads.hpp"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <thread>

#include "host_library.hpp"
#include "qorv_core_service.h"
#include "qorv_core_test.h"

namespace qorv_core {
namespace {

// QORV_CORE_THREADS caps the cores of one call; by default every core of the machine.
int budget_total() {
  const unsigned machine = std::max(1u, std::thread::hardware_concurrency());
  const char* value = std::getenv("QORV_CORE_THREADS");
  const long cap = value != nullptr ? std::strtol(value, nullptr, 10) : 0;
  return cap > 0 && cap < 4096 ? static_cast<int>(cap) : static_cast<int>(machine);
}

struct budget {
  const int total = budget_total();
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

int limit_for_thread(const budget& b) { return thread_cap > 0 ? std::min(thread_cap, b.total) : b.total; }

}  // namespace

core_lease::core_lease(double work, bool team_present) {
  budget& b = the_budget();
  if (team_present && work >= team_work && limit_for_thread(b) > 1 &&
      !b.team_taken.exchange(true, std::memory_order_acquire)) {
    const int free = b.total - b.busy.load(std::memory_order_relaxed);
    const int cores = std::min(free, limit_for_thread(b));
    if (cores > 1) {
      b.busy.fetch_add(cores, std::memory_order_relaxed);
      if (cores != b.team_threads) {
        static const auto set_threads = reinterpret_cast<void (*)(int)>(team_symbol_or_null("openblas_set_num_threads"));
        if (set_threads != nullptr) set_threads(cores);
        b.team_threads = cores;
      }
      cores_ = cores;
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
  const core_lease probe(work, team_symbol_or_null("dgemm_") != nullptr);
  return probe.cores();
}

}  // namespace qorv_core

extern "C" int qorv_serv_thread_cap(int cap) {
  const int previous = qorv_core::thread_cap;
  qorv_core::thread_cap = cap > 0 ? cap : 0;
  return previous;
}

extern "C" int qorv_core_test_cores_for(double work) { return qorv_core::cores_for(work); }
