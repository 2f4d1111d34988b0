// The host variant ("reverse") of dgemm on a 256 x 256 block of a larger matrix (lda 200000) against the
// compact matrix (lda 256), on shared USM and on buffers over it, on the emulated GPU: the host copies move
// the block's columns alone, so the two rows should take about the same time. Run with
// QORV_LAPACK_DGEMM_VARIANT=reverse (the entries choose their variant once per process); without it the rows
// say so and measure nothing.
#include <benchmark/benchmark.h>

#include <sycl/sycl.hpp>
#include <tavrin/qorv/lapack/internal_blas.hpp>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace {

namespace internal = tavrin::qorv::lapack::internal;
constexpr std::int64_t order = 256;

bool reverse_chosen() {
  const char* v = std::getenv("QORV_LAPACK_DGEMM_VARIANT");
  return v != nullptr && std::strcmp(v, "reverse") == 0;
}

// Three order x order operands at leading dimension ld in shared USM; only their columns are touched.
struct operands {
  sycl::queue q{sycl::gpu_selector_v};
  std::int64_t ld;
  std::size_t span;
  double* m[3];

  explicit operands(std::int64_t lead) : ld(lead), span(static_cast<std::size_t>(ld * (order - 1) + order)) {
    for (double*& p : m) {
      p = sycl::malloc_shared<double>(span, q);
      for (std::int64_t j = 0; j < order; ++j)
        for (std::int64_t i = 0; i < order; ++i) p[i + j * ld] = 1.0 / double(1 + i + j);
    }
  }
  ~operands() {
    for (double* p : m) sycl::free(p, q);
  }
};

void gemm_usm(benchmark::State& state) {
  if (!reverse_chosen()) return state.SkipWithError("run with QORV_LAPACK_DGEMM_VARIANT=reverse");
  operands o(state.range(0));
  for (auto _ : state) {
    sycl::event e;
    internal::qorv_blas_dgemm(o.q, {}, &e, QORV_NOTRANS, QORV_NOTRANS, order, order, order, 1.0, o.m[0], 0, o.ld,
                              o.m[1], 0, o.ld, 0.5, o.m[2], 0, o.ld);
    e.wait();
  }
}

void gemm_buffer(benchmark::State& state) {
  if (!reverse_chosen()) return state.SkipWithError("run with QORV_LAPACK_DGEMM_VARIANT=reverse");
  operands o(state.range(0));
  std::vector<std::unique_ptr<sycl::buffer<double, 1>>> b;
  for (double* p : o.m) b.push_back(std::make_unique<sycl::buffer<double, 1>>(p, sycl::range<1>(o.span)));
  for (auto _ : state) {
    sycl::event e;
    internal::qorv_blas_dgemm(o.q, {}, &e, QORV_NOTRANS, QORV_NOTRANS, order, order, order, 1.0, *b[0], 0, o.ld, *b[1],
                              0, o.ld, 0.5, *b[2], 0, o.ld);
    e.wait();
  }
}

}  // namespace

BENCHMARK(gemm_usm)->ArgName("lda")->Arg(order)->Arg(200000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(gemm_buffer)->ArgName("lda")->Arg(order)->Arg(200000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_MAIN();
