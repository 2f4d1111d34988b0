// A program that makes its context for each call: what the library keeps between the calls (generated kernels and
// their decoded programs, per device; kernel objects and programs, per live context) must not grow with the
// contexts, nor keep one alive once the program has let it go.
#include <qorv/opt/eigen_kernels.hpp>
#include <qorv_sycl_blas.hpp>
#include <qorv_sycl_blas_testing.hpp>
#include <tavrin/qorv/lapack.hpp>
#include <tavrin/qorv/lapack/internal_cl.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <sycl/sycl.hpp>

#include "../common/held_resources.hpp"
#include "../common/opencl_contexts.hpp"

namespace {

namespace lapack = tavrin::qorv::lapack;
namespace opt = tavrin::qorv::lapack::internal::usm::opt;
namespace gpu_testing = tavrin::qorv::gpu::testing;

// One window of least_growth is 24 calls: 4 KB is some 170 bytes a call, where what a context kept (its kernels,
// their decoded programs) costs kilobytes.
constexpr int windows = 8, per_window = 24;

void expect_flat(const qorv_test::held_resources& grew, long bytes_bound = 4 * 1024) {
  EXPECT_LE(grew.heap_bytes, bytes_bound);
  EXPECT_LE(grew.descriptors, 0);
  EXPECT_LE(grew.threads, 0);
}

struct device_case {
  const char* name;
  bool cpu;
  int arch;  // 0: the device's own answer
};

// getrf and getrs, and the unpivoted batched LU (on code 6 the generated kernel's road), on a queue of a context of
// its own per call; on code 6 also the eigen-solvers' generated tridiagonal and band kernels, fetched and one
// launched. The context goes with its queue: the library must hold no reference to it.
TEST(ContextPerCall, NewSyclContextPerCallHoldsNoMore) {
  for (const device_case& d : {device_case{"emulated GPU", false, 0}, device_case{"CPU device", true, 0},
                               device_case{"code 6", false, 6}}) {
    SCOPED_TRACE(d.name);
    const sycl::device device = d.cpu ? sycl::device(sycl::cpu_selector_v) : sycl::device(sycl::gpu_selector_v);
    if (d.arch != 0) gpu_testing::set_architecture(d.arch);
    const bool generated = d.arch == 6;
    const std::int64_t n = 12, nb = 8, batch = 4;
    std::vector<double> general(n * n), small(nb * nb * batch);
    for (std::int64_t j = 0; j < n; ++j)
      for (std::int64_t i = 0; i < n; ++i) general[i + j * n] = (i == j ? 4.0 * n : 0.0) + 1.0 / double(1 + i + 2 * j);
    for (std::int64_t k = 0; k < nb * nb * batch; ++k) small[k] = (k % (nb + 1) == 0 ? 8.0 : 0.0) + 1.0 / double(1 + k % 13);
    std::weak_ptr<const void> gone;
    const auto round = [&] {
      sycl::context context(device);
      gone = sycl::detail::weak_reference(context);
      sycl::queue q(context, device);
      const std::int64_t sp = std::max({lapack::getrf_scratchpad_size<double>(q, n, n, n),
                                        lapack::getrs_scratchpad_size<double>(q, tavrin::qorv::transpose::nontrans, n, 1, n, n),
                                        lapack::getrfnp_batch_scratchpad_size<double>(q, nb, nb, nb, nb * nb, batch)});
      double* a = sycl::malloc_shared<double>(std::size_t(n * n), q);
      double* b = sycl::malloc_shared<double>(std::size_t(n), q);
      double* ab = sycl::malloc_shared<double>(std::size_t(nb * nb * batch), q);
      double* scratchpad = sycl::malloc_device<double>(std::size_t(sp), q);
      std::int64_t* ipiv = sycl::malloc_shared<std::int64_t>(std::size_t(n), q);
      std::copy(general.begin(), general.end(), a);
      std::copy(small.begin(), small.end(), ab);
      std::fill(b, b + n, 1.0);
      lapack::getrf(q, n, n, a, n, ipiv, scratchpad, sp).wait();
      lapack::getrs(q, tavrin::qorv::transpose::nontrans, n, 1, a, n, ipiv, b, n, scratchpad, sp).wait();
      lapack::getrfnp_batch(q, nb, nb, ab, nb, nb * nb, batch, scratchpad, sp).wait();
      if (generated) {
        EXPECT_NE(opt::get_sytrd_sb2st_block_mqr<double>(q, opt::sytrd_sb2st_record(false)), nullptr);
        sycl::kernel* sturm = opt::get_stevx<double>(q, "sturm", opt::stevx_records::sturm);
        double* d3 = sycl::malloc_shared<double>(6, q);
        std::int64_t* counts = sycl::malloc_shared<std::int64_t>(2, q);
        std::fill(d3, d3 + 3, 2.0), d3[3] = d3[4] = 1.0, d3[5] = 0.0;
        q.submit([&](sycl::handler& h) {
           h.set_args(std::int64_t(3), d3, d3 + 3, 1e-300, 1.0, 3.0, counts);
           h.parallel_for(sycl::nd_range<1>(2, 2), *sturm);
         }).wait_and_throw();
        EXPECT_EQ(counts[1] - counts[0], 1);  // the one eigenvalue 2 lies in [1, 3)
        sycl::free(d3, q);
        sycl::free(counts, q);
      }
      sycl::free(a, q), sycl::free(b, q), sycl::free(ab, q), sycl::free(scratchpad, q), sycl::free(ipiv, q);
    };
    for (int k = 0; k < 8; ++k) round();
    const auto generated_before = opt::testing::generated_kernels();
    const auto simulated_before = gpu_testing::simulated_instructions();
    const qorv_test::held_resources grew = qorv_test::least_growth(
        [&] {
          round();
          // The round's context is gone with its queue: nothing of the library's holds it.
          EXPECT_TRUE(gone.expired());
        },
        windows, per_window);
    gpu_testing::clear_device_answers();
    expect_flat(grew);
    // Each new context takes the code its device had: nothing is generated again.
    EXPECT_EQ(opt::testing::generated_kernels(), generated_before);
    if (generated) {
      EXPECT_GT(gpu_testing::simulated_instructions(), simulated_before) << "no generated code ran";
    }
  }
}

// syevd of the least order that takes the two-stage road, whose band kernel is generated and runs on the simulator,
// on a new context per call. A call lasts seconds there, too long for a loop of windows: three calls, and the heap
// after the third no more than after the second, where a band kernel kept per context costs megabytes.
TEST(ContextPerCall, TwoStageSyevdOnANewContextPerCallHoldsNoMore) {
  const sycl::device device{sycl::gpu_selector_v};
  gpu_testing::set_architecture(6);
  const std::int64_t n = 513;
  std::vector<double> symmetric(std::size_t(n * n));
  for (std::int64_t j = 0; j < n; ++j)
    for (std::int64_t i = 0; i < n; ++i) symmetric[std::size_t(i + j * n)] = 1.0 / double(1 + i + j) + (i == j ? 1.0 : 0.0);
  const auto call = [&] {
    std::weak_ptr<const void> gone;
    {
      sycl::context context(device);
      gone = sycl::detail::weak_reference(context);
      sycl::queue q(context, device);
      const auto job = tavrin::qorv::job::vec;
      const auto lower = tavrin::qorv::uplo::lower;
      const std::int64_t sp = lapack::syevd_scratchpad_size<double>(q, job, lower, n, n);
      double* a = sycl::malloc_shared<double>(symmetric.size(), q);
      double* w = sycl::malloc_shared<double>(std::size_t(n), q);
      double* scratchpad = sycl::malloc_device<double>(std::size_t(sp), q);
      std::copy(symmetric.begin(), symmetric.end(), a);
      lapack::syevd(q, job, lower, n, a, n, w, scratchpad, sp).wait();
      EXPECT_LT(w[0], w[n - 1]);
      sycl::free(a, q), sycl::free(w, q), sycl::free(scratchpad, q);
    }
    EXPECT_TRUE(gone.expired());
  };
  call();
  const auto generated_before = opt::testing::generated_kernels();
  const auto simulated_before = gpu_testing::simulated_instructions();
  call();
  const long second = qorv_test::held_now().heap_bytes;
  call();
  const long third = qorv_test::held_now().heap_bytes;
  gpu_testing::clear_device_answers();
  EXPECT_LE(third - second, 256 * 1024);
  EXPECT_EQ(opt::testing::generated_kernels(), generated_before);
  EXPECT_GT(gpu_testing::simulated_instructions(), simulated_before) << "the band kernel did not run";
}

std::atomic<int> destroyed{0};
void CL_CALLBACK count_destroyed(cl_context, void*) { destroyed.fetch_add(1); }

// A program made from a binary, as a plain OpenCL program makes it: the library's request (its source and options as
// built) compiled once, and then made again for each context from the binary.
struct plain_program {
  std::string name, options;
  std::vector<unsigned char> binary;
};

plain_program binary_of(cl_device_id device, const gpu_testing::cl_kernel_request& request) {
  plain_program p{request.name, request.built_options, {}};
  const cl_context context = clCreateContext(nullptr, 1, &device, nullptr, nullptr, nullptr);
  const char* text = request.built_source.c_str();
  const cl_program program = clCreateProgramWithSource(context, 1, &text, nullptr, nullptr);
  EXPECT_EQ(clBuildProgram(program, 1, &device, p.options.c_str(), nullptr, nullptr), CL_SUCCESS);
  std::size_t size = 0;
  clGetProgramInfo(program, CL_PROGRAM_BINARY_SIZES, sizeof size, &size, nullptr);
  p.binary.resize(size);
  unsigned char* at = p.binary.data();
  clGetProgramInfo(program, CL_PROGRAM_BINARIES, sizeof at, &at, nullptr);
  clReleaseProgram(program);
  clReleaseContext(context);
  return p;
}

// Two kernels of the raw-OpenCL entries on a cl_context of its own per call: a new context's programs are made from
// the device's binaries (nothing is compiled again), a context the program released is destroyed within a call or
// two, and the process holds no more as the loop goes on than a plain OpenCL loop beside it that makes the same two
// programs from their binaries on a context of its own per round. The OpenCL runtime keeps a little of each program
// it makes from a binary for as long as any context lives (a context lives across the next one's making here: the
// test's own, as any program's, and the one whose programs the service releases at its next request), which no
// caller can give back; the plain loop shows how much.
TEST(ContextPerCall, NewClContextPerCallHoldsNoMoreThanTheOpenClRuntimeItselfAndCompilesNothing) {
  const cl_device_id device = qorv_test::first_opencl_device();
  ASSERT_NE(device, nullptr);
  const cl_context own = clCreateContext(nullptr, 1, &device, nullptr, nullptr, nullptr);
  const std::int64_t m = 9, n = 7, ld = 11;
  int created = 0;
  std::vector<gpu_testing::cl_kernel_request> requests;
  const auto round = [&] {
    cl_int err = CL_SUCCESS;
    const cl_context context = clCreateContext(nullptr, 1, &device, nullptr, nullptr, &err);
    ASSERT_EQ(err, CL_SUCCESS);
    ASSERT_EQ(clSetContextDestructorCallback(context, count_destroyed, nullptr), CL_SUCCESS);
    ++created;
    const cl_command_queue queue = clCreateCommandQueueWithProperties(context, device, nullptr, &err);
    const std::size_t bytes = sizeof(double) * std::size_t(ld * n);
    const cl_mem a = clCreateBuffer(context, CL_MEM_READ_WRITE, bytes, nullptr, &err);
    const cl_mem b = clCreateBuffer(context, CL_MEM_READ_WRITE, bytes, nullptr, &err);
    qorv_lapack_internal_dlaset(queue, 0, nullptr, nullptr, QORV_UPPER, m, n, 0.5, 3.0, a, 0, ld);
    if (requests.size() < 2) requests.push_back(gpu_testing::last_cl_kernel_request());
    qorv_lapack_internal_dlacpy_all(queue, 0, nullptr, nullptr, m, n, a, 0, ld, b, 0, ld);
    if (requests.size() < 2) requests.push_back(gpu_testing::last_cl_kernel_request());
    EXPECT_EQ(qorv_lapack_internal_status(nullptr, 0), CL_SUCCESS);
    std::vector<double> got(std::size_t(ld * n));
    clEnqueueReadBuffer(queue, b, CL_TRUE, 0, bytes, got.data(), 0, nullptr, nullptr);
    EXPECT_EQ(got[0], 3.0);
    EXPECT_EQ(got[std::size_t(m - 1 + (n - 1) * ld)], 0.5);
    clReleaseMemObject(a), clReleaseMemObject(b);
    clReleaseCommandQueue(queue);
    clReleaseContext(context);
  };
  for (int k = 0; k < 8; ++k) round();
  const int compiles = gpu_testing::cl_program_compiles();
  const qorv_test::held_resources grew = qorv_test::least_growth(
      [&] {
        round();
        // The contexts released are gone but the latest few: the service lets one go at its first request that
        // finds nothing else holding it (the runtime may, for a moment after a command completes).
        EXPECT_LE(created - destroyed.load(), 3);
      },
      windows, per_window);
  EXPECT_EQ(gpu_testing::cl_program_compiles(), compiles);

  ASSERT_EQ(requests.size(), 2u);
  std::vector<plain_program> programs;
  for (const auto& r : requests) programs.push_back(binary_of(device, r));
  const auto plain_round = [&] {
    const cl_context context = clCreateContext(nullptr, 1, &device, nullptr, nullptr, nullptr);
    const cl_command_queue queue = clCreateCommandQueueWithProperties(context, device, nullptr, nullptr);
    for (const plain_program& p : programs) {
      const unsigned char* bytes = p.binary.data();
      const std::size_t size = p.binary.size();
      cl_int err = CL_SUCCESS;
      const cl_program program = clCreateProgramWithBinary(context, 1, &device, &size, &bytes, nullptr, &err);
      EXPECT_EQ(clBuildProgram(program, 1, &device, p.options.c_str(), nullptr, nullptr), CL_SUCCESS);
      const cl_kernel kernel = clCreateKernel(program, p.name.c_str(), &err);
      EXPECT_EQ(err, CL_SUCCESS);
      clReleaseKernel(kernel);
      clReleaseProgram(program);
    }
    clReleaseCommandQueue(queue);
    clReleaseContext(context);
  };
  for (int k = 0; k < 8; ++k) plain_round();
  const qorv_test::held_resources plain = qorv_test::least_growth(plain_round, windows, per_window);
  clReleaseContext(own);
  // 4 KB a window beyond the plain loop's is some 170 bytes a call, where a context's programs kept cost kilobytes.
  EXPECT_LE(grew.heap_bytes, std::max(plain.heap_bytes, 0L) + 4 * 1024) << "the plain loop: " << plain.heap_bytes;
  EXPECT_LE(grew.descriptors, 0);
  EXPECT_LE(grew.threads, 0);
}


// An OpenCL C kernel of the service, on a SYCL queue made around a cl_context of the program's own per call, launched
// by the runtime on the context's launch queue: two stores then hold the context (the service's program, the
// runtime's queue), and each must see that the program has let it go, whatever the other holds. A context released
// is destroyed within a few calls on another context, not once eight others have come.
TEST(ContextPerCall, NewClContextPerSyclCallIsLetGoByTheProgramCacheAndTheLaunchQueue) {
  const cl_device_id device = qorv_test::first_opencl_device();
  ASSERT_NE(device, nullptr);
  const auto call = [&](cl_context c, int value) {
    const sycl::context context = sycl::make_context<sycl::backend::opencl>(c);
    sycl::queue q(context, context.get_devices().front());
    int status = -1;
    qorv_gpu_kernel_struct_t* record = tavrin::qorv::gpu::get_OCL_kernel(
        &status, &q, 5, "__kernel void put(__global int* x, int v) { x[0] = v; }", "put", "");
    ASSERT_EQ(status, 0);
    int* x = sycl::malloc_shared<int>(1, q);
    q.submit([&](sycl::handler& h) {
       h.set_args(x, value);
       h.parallel_for(sycl::nd_range<1>(1, 1), *static_cast<sycl::kernel*>(record->kernel));
     }).wait_and_throw();
    EXPECT_EQ(*x, value);
    sycl::free(x, q);
    tavrin::qorv::gpu::release_kernel(&status, record);
  };
  cl_int err = CL_SUCCESS;
  const cl_context kept = clCreateContext(nullptr, 1, &device, nullptr, nullptr, &err);
  ASSERT_EQ(err, CL_SUCCESS);
  const int before = destroyed.load();
  for (int k = 0; k < 3; ++k) {
    const cl_context own = clCreateContext(nullptr, 1, &device, nullptr, nullptr, &err);
    ASSERT_EQ(err, CL_SUCCESS);
    ASSERT_EQ(clSetContextDestructorCallback(own, count_destroyed, nullptr), CL_SUCCESS);
    call(own, k + 1);
    clReleaseContext(own);
    // The OpenCL runtime may hold a context for a moment after a command completes: a few calls more.
    for (int tries = 0; destroyed.load() - before < k + 1 && tries < 50; ++tries) {
      call(kept, 100 + tries);
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_EQ(destroyed.load() - before, k + 1) << "context " << k << " outlived its program";
  }
  clReleaseContext(kept);
}

}  // namespace
