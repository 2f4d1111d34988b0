// Run-time libraries that cannot be had: the OpenCL library and the OpenMP offload runtime that the library's
// loaders open on first need, when the one found lacks functions or when the load runs out of memory. A call that
// cannot reach its function answers its failure result and the process goes on (the service exits it calls print
// and return). A loader tries once per process, so each scenario runs in a process of its own
// (QORV_FI_LOADER_SCENARIO); this program's own dlopen stands between the library and the dynamic loader and points
// "libOpenCL.so.1" and "libomptarget.so" at the test doubles:
//   lacking    an OpenCL library without its 15th function, an OpenMP runtime without omp_get_interop_ptr and
//              omp_get_interop_str (tests/frame's doubles)
//   no_memory  the same libraries, first opened while every allocation of the calling thread fails
#include <qorv/cl_loader.h>
#include <qorv/omp_loader.h>
#include <qorv_core_test.h>
#include <tavrin/qorv/lapack/internal_cl.h>
#include <tavrin/qorv/lapack/omp_offload.h>

#include <CL/cl.h>
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "allocator.hpp"

namespace {

// Allocates nothing: it also runs while every allocation fails.
bool scenario_is(const char* name) {
  const char* s = std::getenv("QORV_FI_LOADER_SCENARIO");
  return s != nullptr && std::strcmp(s, name) == 0;
}

const char* redirect(const char* file) {
  if (std::strcmp(file, "libOpenCL.so.1") == 0) return QORV_TEST_PARTIAL_OPENCL;
  if (std::strcmp(file, "libomptarget.so") == 0) return QORV_TEST_PARTIAL_OMPTARGET;
  return file;
}

// A command queue of the machine's OpenCL library (linked, not the loader's), for the raw-OpenCL entries.
struct opencl_queue {
  cl_context context = nullptr;
  cl_command_queue queue = nullptr;
  opencl_queue() {
    cl_platform_id platform = nullptr;
    cl_device_id device = nullptr;
    if (clGetPlatformIDs(1, &platform, nullptr) != CL_SUCCESS ||
        clGetDeviceIDs(platform, CL_DEVICE_TYPE_ALL, 1, &device, nullptr) != CL_SUCCESS)
      return;
    cl_int err = CL_SUCCESS;
    context = clCreateContext(nullptr, 1, &device, nullptr, nullptr, &err);
    if (context != nullptr) queue = clCreateCommandQueueWithProperties(context, device, nullptr, &err);
  }
  ~opencl_queue() {
    if (queue != nullptr) clReleaseCommandQueue(queue);
    if (context != nullptr) clReleaseContext(context);
  }
};

class RunTimeLoaders : public ::testing::Test {
 protected:
  void SetUp() override { qorv_core_test_clear_recorded_exits(); }
  static int exits(int iface) { return qorv_core_test_recorded_exits(iface, nullptr); }
};

// The OpenCL library lacks a function: a raw-OpenCL entry refuses the call with its status and a null event, the
// forwarders of the missing functions answer 2 or null (errcode_ret unwritten), and those found before it work.
TEST_F(RunTimeLoaders, OpenCLLibraryLackingAFunction) {
  if (!scenario_is("lacking")) GTEST_SKIP() << "runs in the 'lacking' scenario";
  opencl_queue cl;
  ASSERT_NE(cl.queue, nullptr);
  cl_event event = reinterpret_cast<cl_event>(&cl);
  ::testing::internal::CaptureStderr();
  qorv_lapack_internal_dlacpy_all(cl.queue, 0, nullptr, &event, 2, 2, nullptr, 0, 2, nullptr, 0, 2);
  const std::string err = ::testing::internal::GetCapturedStderr();
  char text[256] = {};
  EXPECT_EQ(qorv_lapack_internal_status(text, sizeof text), CL_INVALID_PLATFORM);
  EXPECT_NE(std::strstr(text, "could not be loaded"), nullptr) << text;
  EXPECT_EQ(event, nullptr);  // the marker's function is missing too
  EXPECT_NE(err.find("'clEnqueueMarkerWithWaitList'"), std::string::npos) << err;
  EXPECT_EQ(exits(1), 1);

  EXPECT_EQ(qorv_clFinish(cl.queue), 2);
  cl_int status = 77;
  EXPECT_EQ(qorv_clCreateBuffer(nullptr, 0, 16, nullptr, &status), nullptr);
  EXPECT_EQ(status, 77);
  qorv_clSVMFree(nullptr, nullptr);
  EXPECT_EQ(qorv_clGetPlatformIDs(0, nullptr, nullptr), -4242);  // the double's answer: found before the gap
  EXPECT_EQ(exits(1), 4);
}

// The OpenMP runtime lacks functions: an entry's resolution fails without calling them (no queue to write info
// with: the entry returns with its outputs untouched), and the forwarders of the missing ones answer null with a
// code.
TEST_F(RunTimeLoaders, OpenMPRuntimeLackingFunctions) {
  if (!scenario_is("lacking")) GTEST_SKIP() << "runs in the 'lacking' scenario";
  EXPECT_EQ(qorv_omp_load_lib(), -1);
  int object = 0, rc = 0;
  int m = 2, lda = 2, info = -9, ipiv[2] = {-5, -5};
  double a[4] = {4, 1, 1, 3};
  qorv_lapack_dgetrf_omp_offload_lp64(&m, &m, a, &lda, ipiv, &info, &object);
  EXPECT_EQ(info, -9);
  EXPECT_EQ(ipiv[0], -5);
  EXPECT_EQ(exits(0), 0);
  EXPECT_EQ(qorv_omp_get_interop_ptr(&object, 4, &rc), nullptr);
  EXPECT_NE(rc, 0);
  rc = 0;
  EXPECT_EQ(qorv_omp_get_interop_str(&object, 4, &rc), nullptr);
  EXPECT_NE(rc, 0);
  EXPECT_EQ(exits(0), 2);
  EXPECT_EQ(qorv_omp_get_interop_int(&object, 4, &rc), -4);  // found before the gap
}

// A first open that runs out of memory: the forwarders answer their failure results quietly (no "could not be
// found", no exit: the functions may well be there), nothing is decided for the process, and the next call loads.
TEST_F(RunTimeLoaders, LoadsThatRunOutOfMemory) {
  if (!scenario_is("no_memory")) GTEST_SKIP() << "runs in the 'no_memory' scenario";
  cl_uint count = 5;
  int object = 0, rc = 0;
  ::testing::internal::CaptureStderr();
  fault_injection::exhaust();
  const cl_int status = qorv_clGetPlatformIDs(0, nullptr, &count);
  const intptr_t value = qorv_omp_get_interop_int(&object, 4, &rc);
  fault_injection::disarm();
  const std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(status, 2);
  EXPECT_EQ(count, 5u);
  EXPECT_EQ(value, 0);
  EXPECT_NE(rc, 0);
  EXPECT_EQ(err.find("'clGetPlatformIDs'"), std::string::npos) << err;
  EXPECT_EQ(err.find("'omp_get_interop_int'"), std::string::npos) << err;
  EXPECT_EQ(exits(1), 0);
  EXPECT_EQ(exits(0), 0);
  EXPECT_EQ(qorv_clGetPlatformIDs(0, nullptr, &count), -4242);
  EXPECT_EQ(qorv_omp_get_interop_int(&object, 4, &rc), -4);
  EXPECT_EQ(rc, 0);
}

}  // namespace

// Stands between every dlopen of this process and the dynamic loader (see the top of the file).
extern "C" void* dlopen(const char* file, int mode) {
  using open_fn = void* (*)(const char*, int);
  static const open_fn real = reinterpret_cast<open_fn>(dlsym(RTLD_NEXT, "dlopen"));
  return real(file != nullptr ? redirect(file) : nullptr, mode);
}
