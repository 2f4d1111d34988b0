// dgemm through the GPU BLAS stand-in on USM against the core's host dgemm called directly, in
// the same run: the stand-in's overhead is the gap between the two throughputs.
#include <benchmark/benchmark.h>

#include <qorv_core.h>
#include <qorv_sycl_blas.hpp>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace {

// The operands of both benchmarks: the same shared USM allocations, so that the two differ only in
// how dgemm is reached (shared USM is host-accessible, which the direct call needs).
struct operands {
  std::int64_t n;
  sycl::queue queue{sycl::gpu_selector_v};
  double* a;
  double* b;
  double* c;

  explicit operands(std::int64_t order) : n(order) {
    const std::size_t count = static_cast<std::size_t>(n * n);
    a = sycl::malloc_shared<double>(count, queue);
    b = sycl::malloc_shared<double>(count, queue);
    c = sycl::malloc_shared<double>(count, queue);
    std::mt19937 engine(1);
    std::uniform_real_distribution<double> dist(-1.0, 1.0);
    for (std::size_t i = 0; i < count; ++i) {
      a[i] = dist(engine);
      b[i] = dist(engine);
      c[i] = 0.0;
    }
  }
  ~operands() {
    sycl::free(a, queue);
    sycl::free(b, queue);
    sycl::free(c, queue);
  }
};

operands& shared_operands(std::int64_t n) {
  static operands held(n);
  return held;
}

void report_flops(benchmark::State& state, std::int64_t n) {
  const double order = static_cast<double>(n);
  state.counters["flop/s"] = benchmark::Counter(2.0 * order * order * order, benchmark::Counter::kIsIterationInvariantRate);
}

void dgemm_core_direct(benchmark::State& state) {
  operands& op = shared_operands(state.range(0));
  const double one = 1.0, zero = 0.0;
  for (auto _ : state) {
    qorv_blas_dgemm("N", "N", &op.n, &op.n, &op.n, &one, op.a, &op.n, op.b, &op.n, &zero, op.c, &op.n, 1, 1);
    benchmark::DoNotOptimize(op.c);
  }
  report_flops(state, op.n);
}

void dgemm_standin_usm(benchmark::State& state) {
  operands& op = shared_operands(state.range(0));
  for (auto _ : state) {
    tavrin::qorv::gpu::dgemm_sycl(&op.queue, QORV_COL_MAJOR, QORV_NOTRANS, QORV_NOTRANS, op.n, op.n, op.n, 1.0, op.a,
                                  op.n, op.b, op.n, 0.0, op.c, op.n, tavrin::qorv::blas::compute_mode::standard, {}, 0,
                                  0, 0)
        .wait();
  }
  report_flops(state, op.n);
}

void configure(benchmark::internal::Benchmark* b) {
  b->Arg(4096)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1.0)->Repetitions(5)->ReportAggregatesOnly(true);
}
BENCHMARK(dgemm_core_direct)->Apply(configure);
BENCHMARK(dgemm_standin_usm)->Apply(configure);

}  // namespace

// The repetitions of the two benchmarks alternate in random order, so that a change of machine
// load during the run weighs on both alike (a later flag on the command line overrides this).
int main(int argc, char** argv) {
  std::string interleave = "--benchmark_enable_random_interleaving=true";
  std::vector<char*> args(argv, argv + argc);
  args.insert(args.begin() + 1, interleave.data());
  int count = static_cast<int>(args.size());
  benchmark::Initialize(&count, args.data());
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
