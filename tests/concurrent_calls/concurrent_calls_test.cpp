// Calls from several threads at once, on one queue, on a queue of each thread's own over one context, and on a new
// context per call: the process-wide state the calls share (the architecture codes kept per device, the generated
// kernels and the binary-kernel service's objects, the OpenCL C kernel service's programs, the variant choices)
// must give each call its right result. The ThreadSanitizer build runs this program too.
#include <qorv_sycl_blas_testing.hpp>
#include <tavrin/qorv/lapack.hpp>
#include <tavrin/qorv/lapack/internal_cl.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <sycl/sycl.hpp>

#include "../common/opencl_contexts.hpp"
#include "../omp_offload/c_calls.h"
#include "../omp_offload/interop_fixture.hpp"

namespace {

namespace lapack = tavrin::qorv::lapack;
namespace gpu_testing = tavrin::qorv::gpu::testing;
using tavrin::qorv::transpose;
using tavrin::qorv::uplo;

constexpr int threads = 4, rounds = 3;

// Runs body(t) on `threads` threads that start together.
template <typename Body>
void together(const Body& body) {
  std::atomic<int> ready{0};
  std::vector<std::thread> pool;
  for (int t = 0; t < threads; ++t)
    pool.emplace_back([&, t] {
      ready.fetch_add(1);
      while (ready.load() < threads) std::this_thread::yield();
      body(t);
    });
  for (std::thread& th : pool) th.join();
}

// A well-conditioned system of order n, different for each thread: a general matrix, a symmetric positive definite
// one, and the right-hand side of the solution x_i = 1 + i + t.
struct system {
  static constexpr std::int64_t n = 40, nb = 8, batch = 3;
  std::vector<double> general, spd, b_general, b_spd, x, small;
  explicit system(int t) : general(n * n), spd(n * n), b_general(n), b_spd(n), x(n), small(nb * nb * batch) {
    for (std::int64_t i = 0; i < n; ++i) x[i] = 1.0 + double(i + t);
    for (std::int64_t j = 0; j < n; ++j)
      for (std::int64_t i = 0; i < n; ++i) {
        general[i + j * n] = (i == j ? 4.0 * n : 0.0) + 1.0 / double(1 + i + 2 * j + t);
        spd[i + j * n] = (i == j ? 2.0 * n : 0.0) + 1.0 / double(1 + i + j + t);
      }
    for (std::int64_t i = 0; i < n; ++i) {
      double g = 0, s = 0;
      for (std::int64_t j = 0; j < n; ++j) g += general[i + j * n] * x[j], s += spd[i + j * n] * x[j];
      b_general[i] = g, b_spd[i] = s;
    }
    for (std::int64_t k = 0; k < nb * nb * batch; ++k)
      small[k] = (k % (nb * nb) % (nb + 1) == 0 ? 8.0 : 0.0) + 1.0 / double(1 + (k + t) % 13);
  }
};

// The largest difference from the expected solution.
double error(const double* got, const std::vector<double>& want) {
  double e = 0;
  for (std::size_t i = 0; i < want.size(); ++i) e = std::max(e, std::abs(got[i] - want[i]));
  return e;
}

// getrf and getrs, potrf and potrs, and the unpivoted batched LU on q (on code 6 the generated kernels' roads);
// the failures it finds, as text.
std::string solve_on(sycl::queue& q, const system& s) {
  const std::int64_t n = system::n, nb = system::nb, batch = system::batch;
  std::string failures;
  try {
    const std::int64_t sp =
        std::max({lapack::getrf_scratchpad_size<double>(q, n, n, n),
                  lapack::getrs_scratchpad_size<double>(q, transpose::nontrans, n, 1, n, n),
                  lapack::potrf_scratchpad_size<double>(q, uplo::lower, n, n),
                  lapack::potrs_scratchpad_size<double>(q, uplo::lower, n, 1, n, n),
                  lapack::getrfnp_batch_scratchpad_size<double>(q, nb, nb, nb, nb * nb, batch)});
    double* a = sycl::malloc_shared<double>(std::size_t(n * n), q);
    double* b = sycl::malloc_shared<double>(std::size_t(n), q);
    double* ab = sycl::malloc_shared<double>(std::size_t(nb * nb * batch), q);
    double* scratchpad = sycl::malloc_device<double>(std::size_t(sp), q);
    std::int64_t* ipiv = sycl::malloc_shared<std::int64_t>(std::size_t(n), q);
    std::copy(s.general.begin(), s.general.end(), a);
    std::copy(s.b_general.begin(), s.b_general.end(), b);
    lapack::getrf(q, n, n, a, n, ipiv, scratchpad, sp).wait();
    lapack::getrs(q, transpose::nontrans, n, 1, a, n, ipiv, b, n, scratchpad, sp).wait();
    if (error(b, s.x) > 1e-9) failures += " getrs: " + std::to_string(error(b, s.x));
    std::copy(s.spd.begin(), s.spd.end(), a);
    std::copy(s.b_spd.begin(), s.b_spd.end(), b);
    lapack::potrf(q, uplo::lower, n, a, n, scratchpad, sp).wait();
    lapack::potrs(q, uplo::lower, n, 1, a, n, b, n, scratchpad, sp).wait();
    if (error(b, s.x) > 1e-9) failures += " potrs: " + std::to_string(error(b, s.x));
    // Each matrix of the batch against the same factorization on the host.
    std::copy(s.small.begin(), s.small.end(), ab);
    lapack::getrfnp_batch(q, nb, nb, ab, nb, nb * nb, batch, scratchpad, sp).wait();
    std::vector<double> want = s.small;
    for (std::int64_t m = 0; m < batch; ++m) {
      double* w = want.data() + m * nb * nb;
      for (std::int64_t k = 0; k < nb; ++k)
        for (std::int64_t i = k + 1; i < nb; ++i) {
          w[i + k * nb] /= w[k + k * nb];
          for (std::int64_t j = k + 1; j < nb; ++j) w[i + j * nb] -= w[i + k * nb] * w[k + j * nb];
        }
    }
    double e = 0;
    for (std::size_t k = 0; k < want.size(); ++k) e = std::max(e, std::abs(ab[k] - want[k]));
    if (e > 1e-10) failures += " getrfnp_batch: " + std::to_string(e);
    sycl::free(a, q), sycl::free(b, q), sycl::free(ab, q), sycl::free(scratchpad, q), sycl::free(ipiv, q);
  } catch (const std::exception& e) {
    failures += std::string(" exception: ") + e.what();
  }
  return failures;
}

enum class sharing { one_queue, queue_per_thread, context_per_call };

struct device_case {
  const char* name;
  bool cpu;
  int arch;  // 0: the device's own answer
};

TEST(ConcurrentCalls, EveryThreadGetsItsOwnRightResult) {
  for (const device_case& d : {device_case{"emulated GPU", false, 0}, device_case{"code 6", false, 6},
                               device_case{"CPU device", true, 0}}) {
    const sycl::device device = d.cpu ? sycl::device(sycl::cpu_selector_v) : sycl::device(sycl::gpu_selector_v);
    if (d.arch != 0) gpu_testing::set_architecture(d.arch);
    for (const sharing how : {sharing::one_queue, sharing::queue_per_thread, sharing::context_per_call}) {
      SCOPED_TRACE(std::string(d.name) + (how == sharing::one_queue          ? ", one queue"
                                          : how == sharing::queue_per_thread ? ", a queue per thread"
                                                                             : ", a context per call"));
      const sycl::context shared_context(device);
      sycl::queue shared_queue(shared_context, device, sycl::property::queue::in_order());
      std::vector<std::string> failures(threads);
      together([&](int t) {
        const system s(t);
        std::unique_ptr<sycl::queue> own;
        if (how == sharing::queue_per_thread) own = std::make_unique<sycl::queue>(shared_context, device);
        for (int r = 0; r < rounds; ++r) {
          if (how == sharing::context_per_call) {
            sycl::queue q(sycl::context(device), device);
            failures[t] += solve_on(q, s);
          } else {
            failures[t] += solve_on(own ? *own : shared_queue, s);
          }
        }
      });
      for (int t = 0; t < threads; ++t) EXPECT_EQ(failures[t], "") << "thread " << t;
    }
    gpu_testing::clear_device_answers();
  }
}

// The raw-OpenCL entries from several threads at once, each on a cl_context of its own per call: the kernel
// service's programs are kept per context and released with it, under one lock.
TEST(ConcurrentCalls, RawOpenClEntriesOnAContextPerCall) {
  const cl_device_id device = qorv_test::first_opencl_device();
  ASSERT_NE(device, nullptr);
  const std::int64_t m = 9, n = 7, ld = 11;
  std::vector<std::string> failures(threads);
  together([&](int t) {
    for (int r = 0; r < rounds; ++r) {
      cl_int err = CL_SUCCESS;
      const cl_context context = clCreateContext(nullptr, 1, &device, nullptr, nullptr, &err);
      const cl_command_queue queue = clCreateCommandQueueWithProperties(context, device, nullptr, &err);
      const std::size_t bytes = sizeof(double) * std::size_t(ld * n);
      const cl_mem a = clCreateBuffer(context, CL_MEM_READ_WRITE, bytes, nullptr, &err);
      const cl_mem b = clCreateBuffer(context, CL_MEM_READ_WRITE, bytes, nullptr, &err);
      const double off = 0.5 + t, diag = 3.0 + r;
      qorv_lapack_internal_dlaset(queue, 0, nullptr, nullptr, QORV_UPPER, m, n, off, diag, a, 0, ld);
      if (qorv_lapack_internal_status(nullptr, 0) != CL_SUCCESS) failures[t] += " laset refused";
      qorv_lapack_internal_dlacpy_all(queue, 0, nullptr, nullptr, m, n, a, 0, ld, b, 0, ld);
      if (qorv_lapack_internal_status(nullptr, 0) != CL_SUCCESS) failures[t] += " lacpy_all refused";
      std::vector<double> got(std::size_t(ld * n));
      clEnqueueReadBuffer(queue, b, CL_TRUE, 0, bytes, got.data(), 0, nullptr, nullptr);
      if (got[0] != diag || got[std::size_t(m - 1 + (n - 1) * ld)] != off) failures[t] += " wrong copy";
      clReleaseMemObject(a), clReleaseMemObject(b);
      clReleaseCommandQueue(queue);
      clReleaseContext(context);
    }
  });
  for (int t = 0; t < threads; ++t) EXPECT_EQ(failures[t], "") << "thread " << t;
}

// Completion callbacks counted per thread: slot t counts those of the interop object in called[t].
std::atomic<void*> called[threads];
std::atomic<int> callbacks[threads];
void count_callback(void* interop) {
  for (int t = 0; t < threads; ++t)
    if (called[t].load() == interop) callbacks[t].fetch_add(1);
}

// The OpenMP getrf and getrs from several threads at once, through OpenCL and Kuvo interop objects: one object all
// threads share (the calls wait), and a new object over new native handles per call with a completion callback (a
// thread of its own holds the call's queue entry until it has called back), which the caches of SYCL objects around
// native handles build, hold and let go while the other threads' calls run.
TEST(ConcurrentCalls, OpenMpEntriesOnSharedAndNewInteropObjects) {
  using qorv_test::omp::interop;
  using qorv_test::omp::runtime;
  const std::int64_t n = system::n;
  for (const runtime rt : {runtime::opencl, runtime::kuvo})
    for (const bool per_call : {false, true}) {
      SCOPED_TRACE(std::string(qorv_test::omp::name(rt)) + (per_call ? ", an object per call" : ", one object"));
      interop shared(rt);
      std::vector<std::string> failures(threads);
      together([&](int t) {
        const system s(t);
        sycl::queue q;
        double* a = sycl::malloc_shared<double>(std::size_t(n * n), q);
        double* b = sycl::malloc_shared<double>(std::size_t(n), q);
        long* ipiv = sycl::malloc_shared<long>(std::size_t(n), q);
        long* info = sycl::malloc_shared<long>(1, q);
        for (int r = 0; r < rounds; ++r) {
          std::unique_ptr<interop> own;
          if (per_call) {
            own = std::make_unique<interop>(rt);
            own->set_callback(count_callback);
            called[t].store(own->get());
          }
          void* io = own ? own->get() : shared.get();
          // A call on its own object returns before its work is over: its callback says when it is.
          const auto call = [&](const char* what, const std::function<void()>& entry) {
            info[0] = -1;
            const int before = callbacks[t].load();
            entry();
            if (own)
              while (callbacks[t].load() == before) std::this_thread::yield();
            if (info[0] != 0) failures[t] += std::string(" ") + what + " info " + std::to_string(info[0]);
          };
          std::copy(s.general.begin(), s.general.end(), a);
          std::copy(s.b_general.begin(), s.b_general.end(), b);
          call("getrf", [&] { c_getrf('d', 1, n, n, a, n, ipiv, info, io); });
          call("getrs", [&] { c_getrs('d', 1, 'N', n, 1, a, n, ipiv, b, n, info, io); });
          if (error(b, s.x) > 1e-9) failures[t] += " getrs: " + std::to_string(error(b, s.x));
        }
        sycl::free(a, q), sycl::free(b, q), sycl::free(ipiv, q), sycl::free(info, q);
      });
      for (int t = 0; t < threads; ++t) EXPECT_EQ(failures[t], "") << "thread " << t;
    }
}

}  // namespace
