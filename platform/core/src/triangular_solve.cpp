// The pipelined solve's settings and its counts for tests (triangular_solve.hpp).
#include "triangular_solve.hpp"

#include <atomic>
#include <cstdint>

#include "qorv_core_test.h"

namespace qorv_core {
namespace {

std::atomic<int> min_cores{6};
thread_local std::uint64_t solves = 0;

}  // namespace

int pipelined_min_cores() { return min_cores.load(std::memory_order_relaxed); }

void count_pipelined_solve() { ++solves; }

}  // namespace qorv_core

extern "C" int qorv_core_test_pipelined_min_cores(int cores) {
  return qorv_core::min_cores.exchange(cores > 0 ? cores : 1, std::memory_order_relaxed);
}

extern "C" uint64_t qorv_core_test_pipelined_solves() { return qorv_core::solves; }
