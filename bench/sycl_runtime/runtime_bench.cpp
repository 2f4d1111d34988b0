// Runtime overheads: submit-to-complete latency of an empty command (also after a pause), and a memory-bound range
// kernel against the same loop on plain std::threads over the same number of cores.
#include <benchmark/benchmark.h>

#include <sycl/sycl.hpp>

#include <algorithm>
#include <chrono>
#include <thread>
#include <vector>

namespace {

// Latency of one command from submission until wait() returns, after `pause` of the submitting thread's own work;
// reports the median and the 90th percentile.
template <typename Submit>
void measure_latency(benchmark::State& state, Submit submit,
                     std::chrono::microseconds pause = std::chrono::microseconds(0)) {
  std::vector<double> us;
  us.reserve(1 << 20);
  for (auto _ : state) {
    for (const auto until = std::chrono::steady_clock::now() + pause; std::chrono::steady_clock::now() < until;) {
    }
    const auto t0 = std::chrono::steady_clock::now();
    submit().wait();
    us.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count());
  }
  std::sort(us.begin(), us.end());
  state.counters["median_us"] = us[us.size() / 2];
  state.counters["p90_us"] = us[us.size() * 9 / 10];
}

void BM_EmptySingleTask(benchmark::State& state) {
  sycl::queue q;
  measure_latency(state, [&] { return q.single_task([] {}); });
}
BENCHMARK(BM_EmptySingleTask)->UseRealTime();

void BM_EmptyHostTask(benchmark::State& state) {
  sycl::queue q;
  measure_latency(state, [&] { return q.submit([](sycl::handler& cgh) { cgh.host_task([] {}); }); });
}
BENCHMARK(BM_EmptyHostTask)->UseRealTime();

// The same, each some time after the last one ended (a loop of small calls with other work between them, such as
// another library's calls): past the idle threads' first spin.
void BM_EmptyHostTaskAfterAPause(benchmark::State& state) {
  sycl::queue q;
  measure_latency(
      state, [&] { return q.submit([](sycl::handler& cgh) { cgh.host_task([] {}); }); },
      std::chrono::microseconds(state.range(0)));
}
BENCHMARK(BM_EmptyHostTaskAfterAPause)->Arg(100)->Arg(1000)->UseRealTime();

void BM_EmptyCommandInOrder(benchmark::State& state) {
  sycl::queue q{sycl::property::queue::in_order()};
  measure_latency(state, [&] { return q.single_task([] {}); });
}
BENCHMARK(BM_EmptyCommandInOrder)->UseRealTime();

constexpr std::size_t axpy_n = std::size_t(1) << 26;
constexpr double axpy_a = 1.0000001;

struct axpy_data {
  sycl::queue q;
  double* x;
  double* y;
  axpy_data() : x(sycl::malloc_shared<double>(axpy_n, q)), y(sycl::malloc_shared<double>(axpy_n, q)) {
    // First touch on the workers, as a kernel would.
    q.parallel_for(sycl::range<1>(axpy_n), [x = x, y = y](sycl::id<1> i) {
       x[i] = 1.0;
       y[i] = 0.0;
     }).wait();
  }
  ~axpy_data() {
    sycl::free(x, q);
    sycl::free(y, q);
  }
};

void set_bandwidth(benchmark::State& state) {
  // Reads x and y, writes y.
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(axpy_n) * 3 * int64_t(sizeof(double)));
}

void BM_AxpyParallelFor(benchmark::State& state) {
  axpy_data d;
  for (auto _ : state)
    d.q.parallel_for(sycl::range<1>(axpy_n), [x = d.x, y = d.y](sycl::id<1> i) { y[i] = axpy_a * x[i] + y[i]; })
        .wait();
  set_bandwidth(state);
}
BENCHMARK(BM_AxpyParallelFor)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_AxpyStdThreads(benchmark::State& state) {
  axpy_data d;
  const unsigned threads = sycl::detail::worker_count();
  for (auto _ : state) {
    std::vector<std::thread> pool;
    for (unsigned t = 0; t < threads; ++t)
      pool.emplace_back([&, t] {
        const std::size_t b = axpy_n * t / threads, e = axpy_n * (t + 1) / threads;
        double* __restrict y = d.y;
        const double* __restrict x = d.x;
        for (std::size_t i = b; i < e; ++i) y[i] = axpy_a * x[i] + y[i];
      });
    for (auto& th : pool) th.join();
  }
  set_bandwidth(state);
}
BENCHMARK(BM_AxpyStdThreads)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
