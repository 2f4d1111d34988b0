// Kernel objects over OpenCL kernels: the arguments handler::set_arg takes (plain bytes, device
// accessors, USM pointers), the dimensions handed over in the back end's order, the range checks, the
// refusal of a pointer that is no USM allocation, and the launch queues, kept for the latest contexts while their
// callers hold them.
#define CL_TARGET_OPENCL_VERSION 300
#include <CL/cl.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <thread>
#include <vector>

#include <sycl/sycl.hpp>

#include "../common/opencl_contexts.hpp"

namespace {

// Builds `text` on the OpenCL face of q's context and makes a kernel object of `name`.
sycl::kernel opencl_kernel(sycl::queue& q, const char* text, const char* name) {
  const cl_context context = sycl::get_native<sycl::backend::opencl>(q.get_context());
  cl_device_id device = sycl::get_native<sycl::backend::opencl>(q.get_device());
  cl_int err = CL_SUCCESS;
  cl_program program = clCreateProgramWithSource(context, 1, &text, nullptr, &err);
  EXPECT_EQ(clBuildProgram(program, 1, &device, "", nullptr, nullptr), CL_SUCCESS);
  cl_kernel k = clCreateKernel(program, name, &err);
  EXPECT_EQ(err, CL_SUCCESS);
  sycl::kernel made = sycl::make_kernel<sycl::backend::opencl>(k, q.get_context());
  EXPECT_EQ(sycl::get_native<sycl::backend::opencl>(made), k);
  clReleaseKernel(k);  // the kernel object holds its own reference
  clReleaseProgram(program);
  return made;
}

const char* const ids_text =
    "__kernel void ids(long base, __global long* usm, __global long* buf) {"
    "  size_t i = get_global_id(0) + get_global_id(1) * get_global_size(0);"
    "  usm[i] = base + (long)get_global_id(0) * 1000 + (long)get_local_size(0) * 100 + (long)get_global_size(1);"
    "  buf[i] += 1;"
    "}";

TEST(OpenCLKernelObjects, ArgumentsAndDimensionsReachTheKernel) {
  sycl::queue q;
  sycl::kernel k = opencl_kernel(q, ids_text, "ids");
  // SYCL range {3, 8}: the kernel's dimension 0 is the SYCL range's last, of 8 items in groups of 4.
  constexpr std::size_t count = 24;
  std::int64_t* usm = sycl::malloc_shared<std::int64_t>(count + 3, q);
  std::vector<std::int64_t> host(count, 5);
  {
    sycl::buffer<std::int64_t, 1> buf(host.data(), sycl::range<1>(count));
    q.submit([&](sycl::handler& h) {
      h.set_arg(0, std::int64_t(7));
      h.set_arg(1, usm + 3);  // a pointer inside an allocation
      h.set_arg(2, sycl::accessor<std::int64_t, 1, sycl::access_mode::read_write>(buf, h));
      h.parallel_for(sycl::nd_range<2>(sycl::range<2>(3, 8), sycl::range<2>(1, 4)), k);
    });
  }
  q.wait_and_throw();
  for (std::size_t i = 0; i < count; ++i) {
    EXPECT_EQ(usm[3 + i], 7 + std::int64_t(i % 8) * 1000 + 4 * 100 + 3) << i;
    EXPECT_EQ(host[i], 6) << i;
  }
  sycl::free(usm, q);
}

TEST(OpenCLKernelObjects, BadLaunchesAreRefusedAtSubmission) {
  sycl::queue q;
  sycl::kernel k = opencl_kernel(q, ids_text, "ids");
  std::int64_t* usm = sycl::malloc_shared<std::int64_t>(8, q);
  std::vector<std::int64_t> not_usm(8);
  auto submit = [&](std::int64_t* p, std::size_t global) {
    q.submit([&](sycl::handler& h) {
      h.set_arg(0, std::int64_t(0));
      h.set_arg(1, p);
      h.set_arg(2, usm);
      h.parallel_for(sycl::nd_range<1>(sycl::range<1>(global), sycl::range<1>(1)), k);
    });
  };
  try {
    submit(not_usm.data(), 8);
    ADD_FAILURE() << "a pointer to no USM allocation was bound";
  } catch (const sycl::exception& e) {
    EXPECT_EQ(e.code(), sycl::errc::invalid) << e.what();
  }
  try {
    submit(usm, std::size_t(1) << 31);
    ADD_FAILURE() << "2^31 work-items were launched";
  } catch (const sycl::exception& e) {
    EXPECT_EQ(e.code(), sycl::errc::nd_range) << e.what();
  }
  q.wait_and_throw();
  EXPECT_EQ(not_usm, std::vector<std::int64_t>(8));
  sycl::free(usm, q);
}

// What the runtime holds of an OpenCL context through the queues it launches on: one per context, for the latest
// eight contexts. A program that makes a context per call leaves each context, once eight others have had launches,
// held by nothing of the runtime's; the latest keeps its queue.
TEST(OpenCLKernelObjects, LaunchQueuesAreKeptForTheLatestEightContexts) {
  const cl_device_id device = qorv_test::first_opencl_device();
  ASSERT_NE(device, nullptr);
  const auto references = qorv_test::context_references;
  std::vector<cl_context> contexts;
  std::vector<cl_uint> alone;  // each context's references before the runtime saw it
  for (int k = 0; k < 9; ++k) {
    cl_int err = CL_SUCCESS;
    contexts.push_back(clCreateContext(nullptr, 1, &device, nullptr, nullptr, &err));
    ASSERT_EQ(err, CL_SUCCESS);
    alone.push_back(references(contexts.back()));
    const sycl::context context = sycl::make_context<sycl::backend::opencl>(contexts.back());
    sycl::queue q(context, context.get_devices().front());
    sycl::kernel ids = opencl_kernel(q, ids_text, "ids");
    std::int64_t* usm = sycl::malloc_shared<std::int64_t>(2, q);
    q.submit([&](sycl::handler& h) {
      h.set_args(std::int64_t(k), usm, usm + 1);
      h.parallel_for(sycl::nd_range<1>(sycl::range<1>(1), sycl::range<1>(1)), ids);
    });
    q.wait_and_throw();
    EXPECT_EQ(usm[0], k + 100 + 1);
    sycl::free(usm, q);
  }
  EXPECT_EQ(references(contexts.front()), alone.front());
  EXPECT_GT(references(contexts.back()), alone.back());
  for (cl_context c : contexts) clReleaseContext(c);
}

std::atomic<int> contexts_destroyed{0};
void CL_CALLBACK count_destroyed(cl_context, void*) { ++contexts_destroyed; }

// Launches ids once on a SYCL context made around c, and lets every object made for it go.
void launch_once(cl_context c, std::int64_t base) {
  const sycl::context context = sycl::make_context<sycl::backend::opencl>(c);
  sycl::queue q(context, context.get_devices().front());
  sycl::kernel ids = opencl_kernel(q, ids_text, "ids");
  std::int64_t* usm = sycl::malloc_shared<std::int64_t>(2, q);
  q.submit([&](sycl::handler& h) {
    h.set_args(base, usm, usm + 1);
    h.parallel_for(sycl::nd_range<1>(sycl::range<1>(1), sycl::range<1>(1)), ids);
  });
  q.wait_and_throw();
  EXPECT_EQ(usm[0], base + 100 + 1);
  sycl::free(usm, q);
}

// A program that makes a context per call and releases it: the runtime keeps a context's launch queue only while
// the caller holds the context, so the context goes at a later launch on another one (the OpenCL runtime may hold
// it for a moment after a command completes, hence a few launches). The context the caller keeps keeps its queue.
TEST(OpenCLKernelObjects, LaunchQueuesHoldNoContextItsCallerReleased) {
  const cl_device_id device = qorv_test::first_opencl_device();
  ASSERT_NE(device, nullptr);
  cl_int err = CL_SUCCESS;
  const cl_context kept = clCreateContext(nullptr, 1, &device, nullptr, nullptr, &err);
  ASSERT_EQ(err, CL_SUCCESS);
  const cl_uint kept_alone = qorv_test::context_references(kept);
  const int destroyed_before = contexts_destroyed.load();
  for (int k = 0; k < 3; ++k) {
    const cl_context own = clCreateContext(nullptr, 1, &device, nullptr, nullptr, &err);
    ASSERT_EQ(err, CL_SUCCESS);
    ASSERT_EQ(clSetContextDestructorCallback(own, count_destroyed, nullptr), CL_SUCCESS);
    launch_once(own, k);
    clReleaseContext(own);
    for (int tries = 0; contexts_destroyed.load() - destroyed_before < k + 1 && tries < 50; ++tries) {
      launch_once(kept, 10 * k);
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_EQ(contexts_destroyed.load() - destroyed_before, k + 1) << "context " << k << " outlived its caller";
  }
  EXPECT_GT(qorv_test::context_references(kept), kept_alone);
  clReleaseContext(kept);
}

}  // namespace
