// What the sources of the whole-machine run share: the families kept in a source of their own, and the timer and
// the loops of a road's iterations (alone, or in turn with the reference).
#ifndef QORV_BENCH_WHOLE_MACHINE_HPP
#define QORV_BENCH_WHOLE_MACHINE_HPP

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "../common/stolen.hpp"

// Registers the QR, least-squares, eigen, singular value and inverse families (families_bench.cpp) and appends
// their (road, reference) pairs to the ratio table.
void register_families(std::vector<std::pair<std::string, std::string>>& pairs);
// Registers the rows of other shapes, orders and element types, each in turn with the reference
// (shapes_bench.cpp).
void register_shapes();

// A routine of the reference: the system's multi-threaded OpenBLAS (LP64), opened privately (local and deep-bound:
// its symbols stay out of the process's scope, where the system LAPACK and the library's private ILP64 copy use the
// same names, and it runs its own thread pool); QORV_BENCH_OPENBLAS overrides its path. Ends the bench when the
// library or the routine is missing.
void* reference_symbol(const char* name);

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

// Times one road: each iteration restores the side's input outside the timed region (side.restore()), then times
// its one call and the wait for it (side.call()).
template <typename Side>
void time_side(benchmark::State& state, Side& side) {
  iteration_timer timer;
  for (auto _ : state) {
    side.restore();
    timer.start();
    side.call();
    timer.stop(state);
  }
  timer.report(state);
}

// The reference and the road in turn, one call each per iteration, as a program that uses both would make them:
// each call then runs while the other library's threads still wait for their next call (the reference's helpers
// spin for about a tenth of a second after each call, yielding between their checks, and the scheduler gives such
// a thread its share of the processor). The row's time is the road's; `reference` is the median of the
// reference's calls in milliseconds, and `ratio` the reference's median over the road's.
template <typename Theirs, typename Mine>
void time_in_turn(benchmark::State& state, Theirs& theirs, Mine& mine) {
  using clock = std::chrono::steady_clock;
  std::vector<double> t_theirs, t_mine;
  iteration_timer timer;
  for (auto _ : state) {
    theirs.restore();
    const auto t0 = clock::now();
    theirs.call();
    t_theirs.push_back(std::chrono::duration<double>(clock::now() - t0).count());
    mine.restore();
    timer.start();
    const auto t1 = clock::now();
    mine.call();
    const auto t2 = clock::now();
    t_mine.push_back(std::chrono::duration<double>(t2 - t1).count());
    timer.stop(state, t2, 1);
  }
  timer.report(state);
  if (t_mine.empty()) return;
  const auto median = [](std::vector<double>& v) {
    std::nth_element(v.begin(), v.begin() + std::ptrdiff_t(v.size() / 2), v.end());
    return v[v.size() / 2];
  };
  const double m_theirs = median(t_theirs), m_mine = median(t_mine);
  state.counters["reference"] = 1e3 * m_theirs;
  state.counters["ratio"] = m_theirs / m_mine;
}

#endif
