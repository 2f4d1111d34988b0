// What the sources of the whole-machine run share: the families kept in a source of their own, and the timer of
// a road's iterations.
#ifndef QORV_BENCH_WHOLE_MACHINE_HPP
#define QORV_BENCH_WHOLE_MACHINE_HPP

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <chrono>
#include <string>
#include <utility>
#include <vector>

#include "../common/stolen.hpp"

// Registers the QR, least-squares, eigen, singular value and inverse families (families_bench.cpp) and appends
// their (road, reference) pairs to the ratio table.
void register_families(std::vector<std::pair<std::string, std::string>>& pairs);

// CPU seconds of the whole process so far (every thread: the runtime's workers, the reference library's pool).
inline double process_cpu_seconds() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + 1e-6 * double(u.ru_utime.tv_usec + u.ru_stime.tv_usec);
}

// Times the iterations of a road (the calls between start and stop) and reports two counters beside the time:
// `cores`, the cores the process kept busy on average (process CPU time over wall time), where a slow road that
// leaves cores idle shows apart from a loaded machine; and `stolen`, the processors that the host of a virtual
// machine took away on average meanwhile (bench/common/stolen.hpp): above a few tenths of a processor the row's
// time says little.
class iteration_timer {
 public:
  void start() {
    cpu0_ = process_cpu_seconds();
    stolen0_ = stolen_seconds();
    t0_ = std::chrono::steady_clock::now();
  }
  void stop(benchmark::State& state) { stop(state, std::chrono::steady_clock::now(), 1); }
  // An iteration that ended at `end` and made `rounds` of what the row times (its time is one round's).
  void stop(benchmark::State& state, std::chrono::steady_clock::time_point end, int rounds) {
    const double wall = std::chrono::duration<double>(end - t0_).count();
    state.SetIterationTime(wall / rounds);
    wall_ += wall;
    cpu_ += process_cpu_seconds() - cpu0_;
    stolen_ += stolen_seconds() - stolen0_;
  }
  void report(benchmark::State& state) const {
    if (wall_ <= 0) return;
    state.counters["cores"] = cpu_ / wall_;
    state.counters["stolen"] = stolen_ / wall_;
  }

 private:
  std::chrono::steady_clock::time_point t0_;
  double cpu0_ = 0, stolen0_ = 0, wall_ = 0, cpu_ = 0, stolen_ = 0;
};

#endif
