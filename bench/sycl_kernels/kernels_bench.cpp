// nd_range kernels: a work-group reduction in local memory with a barrier per step (work-items per second), the
// cost of one barrier per work-item on one thread (one fiber switch each), and a kernel without collectives as an
// nd_range launch against the same loop as a range launch.
#include <benchmark/benchmark.h>

#include <sycl/sycl.hpp>

#include <chrono>
#include <cstddef>
#include <cstdint>

namespace {

constexpr std::size_t reduce_n = std::size_t(1) << 22;
constexpr std::size_t axpy_n = std::size_t(1) << 24;

// Shared USM arrays, first touched on the workers as a kernel would.
struct arrays {
  sycl::queue q;
  double* x;
  double* y;
  explicit arrays(std::size_t n) : x(sycl::malloc_shared<double>(n, q)), y(sycl::malloc_shared<double>(n, q)) {
    q.parallel_for(sycl::range<1>(n), [x = x, y = y](sycl::id<1> i) {
       x[i] = 1.0 + double(i % 7);
       y[i] = 0.0;
     }).wait();
  }
  ~arrays() {
    sycl::free(x, q);
    sycl::free(y, q);
  }
};

// Sum of each work-group's block of x into y[group], by a tree in local memory with a barrier per step.
void BM_WorkGroupReduction(benchmark::State& state) {
  const std::size_t local = static_cast<std::size_t>(state.range(0));
  arrays d(reduce_n);
  for (auto _ : state) {
    d.q.submit([&](sycl::handler& cgh) {
       sycl::local_accessor<double, 1> tile(sycl::range<1>(local), cgh);
       cgh.parallel_for(sycl::nd_range<1>(reduce_n, local), [=, x = d.x, y = d.y](sycl::nd_item<1> it) {
         const std::size_t l = it.get_local_id(0);
         tile[l] = x[it.get_global_id(0)];
         for (std::size_t step = local / 2; step > 0; step /= 2) {
           sycl::group_barrier(it.get_group());
           if (l < step) tile[l] += tile[l + step];
         }
         if (l == 0) y[it.get_group(0)] = tile[0];
       });
     }).wait();
  }
  const double items = double(state.iterations()) * double(reduce_n);
  state.counters["work_items_per_s"] = benchmark::Counter(items, benchmark::Counter::kIsRate);
  state.counters["barriers_per_item"] = double(__builtin_ctzll(local));
}
BENCHMARK(BM_WorkGroupReduction)->Arg(64)->Arg(256)->Arg(1024)->UseRealTime()->Unit(benchmark::kMillisecond);

// One work-group (so one thread) whose work-items pass `barriers` barriers: every arrival but the last of each
// barrier suspends its fiber and resumes another, so the time per work-item and barrier is one fiber switch plus
// the barrier's bookkeeping.
void BM_BarrierPerWorkItem(benchmark::State& state) {
  const std::size_t local = static_cast<std::size_t>(state.range(0));
  constexpr int barriers = 256;
  sycl::queue q;
  double seconds = 0;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    q.parallel_for(sycl::nd_range<1>(local, local), [=](sycl::nd_item<1> it) {
       for (int b = 0; b < barriers; ++b) sycl::group_barrier(it.get_group());
     }).wait();
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  }
  state.counters["ns_per_item_barrier"] = seconds * 1e9 / (double(state.iterations()) * double(local) * barriers);
}
BENCHMARK(BM_BarrierPerWorkItem)->Arg(2)->Arg(32)->Arg(256)->Arg(1024)->UseRealTime()->Unit(benchmark::kMillisecond);

// y = a*x + y without any collective, as an nd_range kernel and as a range kernel: the work-item loop of an
// nd_range launch should cost about what the plain loop of a range launch does.
void BM_AxpyNdRange(benchmark::State& state) {
  arrays d(axpy_n);
  for (auto _ : state)
    d.q.parallel_for(sycl::nd_range<1>(axpy_n, 256), [x = d.x, y = d.y](sycl::nd_item<1> it) {
         const std::size_t i = it.get_global_id(0);
         y[i] = 2.5 * x[i] + y[i];
       }).wait();
  state.counters["work_items_per_s"] =
      benchmark::Counter(double(state.iterations()) * double(axpy_n), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_AxpyNdRange)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_AxpyRange(benchmark::State& state) {
  arrays d(axpy_n);
  for (auto _ : state)
    d.q.parallel_for(sycl::range<1>(axpy_n), [x = d.x, y = d.y](sycl::id<1> i) { y[i] = 2.5 * x[i] + y[i]; })
        .wait();
  state.counters["work_items_per_s"] =
      benchmark::Counter(double(state.iterations()) * double(axpy_n), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_AxpyRange)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
