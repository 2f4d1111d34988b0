// The cost of the OpenMP road: qorv_lapack_dgetrf_omp_offload_{ilp64,lp64} through a SYCL interop
// (the program's own queue) and a Kuvo interop (the cached queue around native handles) against
// tavrin::qorv::lapack::getrf on the same device, and through a new Kuvo interop object over a new
// native context and queue each call (the library builds its SYCL context and queue for them and lets
// the previous ones go; the program's making and destroying of the native objects is not timed). Each
// iteration factors a fresh copy of one random matrix; the copy is not timed.
#include <benchmark/benchmark.h>

#include <tavrin/qorv/lapack.hpp>
#include <tavrin/qorv/lapack/omp_offload.h>

#include <kuvo/kuvo_driver.h>
#include <omptarget_standin.h>
#include <sycl/sycl.hpp>

#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

namespace lapack = tavrin::qorv::lapack;

namespace {

enum class road { cpp, sycl_ilp64, sycl_lp64, kuvo_ilp64, kuvo_lp64, kuvo_ilp64_new_interop };

void dgetrf(benchmark::State& state, road way) {
  const long n = state.range(0);
  sycl::queue q{sycl::property::queue::in_order()};
  std::mt19937 gen(5);
  std::uniform_real_distribution<double> dist(-1, 1);
  std::vector<double> src(n * n);
  for (double& v : src) v = dist(gen);
  double* a = sycl::malloc_shared<double>(n * n, q);
  auto* ipiv = sycl::malloc_shared<std::int64_t>(n, q);
  auto* info = sycl::malloc_shared<std::int64_t>(1, q);
  const std::int64_t size = lapack::getrf_scratchpad_size<double>(q, n, n, n);
  double* scratch = sycl::malloc_device<double>(size, q);

  void* io = nullptr;
  kv_device_handle_t dev = nullptr;
  kv_context_handle_t ctx = nullptr;
  kv_command_queue_handle_t kq = nullptr;
  const auto make_kuvo = [&] {
    kvDeviceGet(0, &dev);
    kvContextCreate(dev, &ctx);
    kvCommandQueueCreate(ctx, dev, &kq);
    io = omptarget_standin_make(omptarget_standin_kuvo);
    omptarget_standin_set_ptr(io, omptarget_standin_device, dev);
    omptarget_standin_set_ptr(io, omptarget_standin_kuvo_context, ctx);
    omptarget_standin_set_ptr(io, omptarget_standin_queue, kq);
    omptarget_standin_set_ptr(io, omptarget_standin_async, nullptr);
    omptarget_standin_set_int(io, omptarget_standin_immediate_list, 0);
  };
  const auto drop_kuvo = [&] {
    if (io != nullptr) omptarget_standin_free(io);
    if (kq != nullptr) kvCommandQueueDestroy(kq);
    if (ctx != nullptr) kvContextDestroy(ctx);
    io = nullptr;
    kq = nullptr;
    ctx = nullptr;
  };
  const bool new_interop = way == road::kuvo_ilp64_new_interop;
  if (way == road::sycl_ilp64 || way == road::sycl_lp64) {
    io = omptarget_standin_make(omptarget_standin_sycl);
    omptarget_standin_set_ptr(io, omptarget_standin_queue, &q);
  } else if (way != road::cpp && !new_interop) {
    make_kuvo();
  }
  const long m64 = n;
  const int m32 = static_cast<int>(n);
  for (auto _ : state) {
    state.PauseTiming();
    std::memcpy(a, src.data(), src.size() * sizeof(double));
    if (new_interop) {
      drop_kuvo();
      make_kuvo();
    }
    state.ResumeTiming();
    switch (way) {
      case road::cpp: lapack::getrf(q, n, n, a, n, ipiv, scratch, size).wait(); break;
      case road::sycl_ilp64:
      case road::kuvo_ilp64:
      case road::kuvo_ilp64_new_interop:
        qorv_lapack_dgetrf_omp_offload_ilp64(&m64, &m64, a, &m64, ipiv, info, io);
        break;
      default:
        qorv_lapack_dgetrf_omp_offload_lp64(&m32, &m32, a, &m32, reinterpret_cast<int*>(ipiv),
                                            reinterpret_cast<int*>(info), io);
    }
  }
  drop_kuvo();
  sycl::free(a, q);
  sycl::free(ipiv, q);
  sycl::free(info, q);
  sycl::free(scratch, q);
}

}  // namespace

BENCHMARK_CAPTURE(dgetrf, cpp, road::cpp)->Arg(64)->Arg(2048)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK_CAPTURE(dgetrf, sycl_ilp64, road::sycl_ilp64)->Arg(64)->Arg(2048)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK_CAPTURE(dgetrf, sycl_lp64, road::sycl_lp64)->Arg(64)->Arg(2048)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK_CAPTURE(dgetrf, kuvo_ilp64, road::kuvo_ilp64)->Arg(64)->Arg(2048)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK_CAPTURE(dgetrf, kuvo_lp64, road::kuvo_lp64)->Arg(64)->Arg(2048)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK_CAPTURE(dgetrf, kuvo_ilp64_new_interop, road::kuvo_ilp64_new_interop)
    ->Arg(64)
    ->Arg(2048)
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime();

BENCHMARK_MAIN();
