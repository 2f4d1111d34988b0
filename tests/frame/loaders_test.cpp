// The run-time loaders of the OpenCL library and of the OpenMP offload runtime, each scenario in a
// process of its own (a loader tries once per process). The scenario comes from
// QORV_FRAME_LOADER_SCENARIO; this program's own dlopen stands between the library and the
// dynamic loader and points "libOpenCL.so.1" and "libomptarget.so" where the scenario says:
//   real        the machine's ICD loader and the OpenMP runtime stand-in
//   opencl_only the ICD loader; no OpenMP runtime
//   missing     neither library
//   partial     an OpenCL library without its 15th function, an OpenMP runtime without
//               omp_get_interop_ptr and omp_get_interop_str
#include <qorv/cl_loader.h>
#include <qorv/omp_loader.h>

#include <qorv_core_test.h>

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

std::string scenario() {
  const char* s = std::getenv("QORV_FRAME_LOADER_SCENARIO");
  return s != nullptr ? s : "real";
}

std::atomic<int> opencl_opens{0};
std::atomic<int> omptarget_opens{0};

const char* redirect(const char* file) {
  const std::string s = scenario();
  if (std::strcmp(file, "libOpenCL.so.1") == 0) {
    ++opencl_opens;
    if (s == "missing") return "/nonexistent/libOpenCL.so.1";
    if (s == "partial") return QORV_TEST_PARTIAL_OPENCL;
  } else if (std::strcmp(file, "libomptarget.so") == 0) {
    ++omptarget_opens;
    if (s == "missing" || s == "opencl_only") return "/nonexistent/libomptarget.so";
    if (s == "partial") return QORV_TEST_PARTIAL_OMPTARGET;
    return QORV_TEST_OMPTARGET;
  }
  return file;
}

// The OpenCL functions as the loader's table lists them, with their addresses after a load.
struct cl_entry {
  const char* name;
  void* pointer;
};
std::vector<cl_entry> cl_table() {
  std::vector<cl_entry> table;
#define FRAME_ENTRY(ret, name, params, args) table.push_back({#name, reinterpret_cast<void*>(qorv_fp_##name)});
  QORV_CL_FUNCTIONS(FRAME_ENTRY)
#undef FRAME_ENTRY
  return table;
}

// What f writes to standard error.
template <typename F>
std::string stderr_of(F f) {
  ::testing::internal::CaptureStderr();
  f();
  return ::testing::internal::GetCapturedStderr();
}

int exits(int iface) {
  int code = 0;
  const int n = qorv_core_test_recorded_exits(iface, &code);
  if (n > 0) {
    EXPECT_EQ(code, 2);
  }
  return n;
}

// A suite runs only in the process of its scenario.
class Loaders : public ::testing::Test {
 protected:
  explicit Loaders(const char* wanted) : wanted_(wanted) {}
  void SetUp() override {
    if (scenario() != wanted_) GTEST_SKIP() << "runs in the '" << wanted_ << "' scenario";
    qorv_core_test_clear_recorded_exits();
  }

 private:
  std::string wanted_;
};

struct LoadersReal : Loaders {
  LoadersReal() : Loaders("real") {}
};
struct LoadersOpenCLOnly : Loaders {
  LoadersOpenCLOnly() : Loaders("opencl_only") {}
};
struct LoadersMissing : Loaders {
  LoadersMissing() : Loaders("missing") {}
};
struct LoadersPartial : Loaders {
  LoadersPartial() : Loaders("partial") {}
};

TEST_F(LoadersReal, BothLoadOnceAndForward) {
  // Concurrent first calls load once and all see the same status.
  std::vector<std::thread> threads;
  std::atomic<int> failures{0};
  for (int k = 0; k < 8; ++k) threads.emplace_back([&] { failures += qorv_cl_init() != 0; });
  for (std::thread& t : threads) t.join();
  EXPECT_EQ(failures.load(), 0);
  EXPECT_EQ(opencl_opens.load(), 1);
  EXPECT_EQ(omptarget_opens.load(), 1);
  EXPECT_EQ(qorv_cl_init(), 0);
  EXPECT_EQ(opencl_opens + omptarget_opens, 2);

  void* opencl = dlopen("libOpenCL.so.1", RTLD_LAZY | RTLD_NOLOAD);
  ASSERT_NE(opencl, nullptr);
  const std::vector<cl_entry> table = cl_table();
  ASSERT_EQ(table.size(), 98u);
  for (const cl_entry& e : table) EXPECT_EQ(e.pointer, dlsym(opencl, e.name)) << e.name;

  // A forwarder answers what the function answers.
  cl_uint forwarded = 0, direct = 0;
  const cl_int forwarded_status = qorv_clGetPlatformIDs(0, nullptr, &forwarded);
  EXPECT_EQ(forwarded_status, clGetPlatformIDs(0, nullptr, &direct));
  EXPECT_EQ(forwarded, direct);
  cl_int error = CL_SUCCESS;
  EXPECT_EQ(qorv_clCreateContext(nullptr, 0, nullptr, nullptr, nullptr, &error), nullptr);
  EXPECT_EQ(error, CL_INVALID_VALUE);
  EXPECT_EQ(qorv_clReleaseEvent(nullptr), CL_INVALID_EVENT);

  int object = 0, rc = 99, property = 0;
  EXPECT_EQ(qorv_omp_get_interop_int(&object, -1, &rc), 999);
  EXPECT_EQ(rc, 0);
  EXPECT_EQ(qorv_omp_get_interop_ptr(&object, 10, &rc), &object);
  EXPECT_STREQ(qorv_omp_get_interop_str(&object, 1, &rc), "omptarget stand-in");
  EXPECT_EQ(qorv_tgt_get_interop_property(&object, 7, &property), 0);
  EXPECT_EQ(property, 7);
  EXPECT_NE(qorv_tgt_get_interop_property(nullptr, 7, &property), 0);
  EXPECT_EQ(exits(1) + exits(0), 0);
}

TEST_F(LoadersReal, SharedVirtualMemorySwitchIsReadAtEveryCall) {
  unsetenv("LIBOMPTARGET_OPENCL_USE_SVM");
  EXPECT_EQ(qorv_tgt_ocl_use_usm(), 1);
  const std::vector<std::pair<const char*, int>> cases = {
      {"", 1}, {"0", 1}, {"true", 1}, {" 1", 1}, {"1", 0}, {"10", 0}, {"1abc", 0}, {"1234567890123", 0}};
  for (const auto& [value, expected] : cases) {
    setenv("LIBOMPTARGET_OPENCL_USE_SVM", value, 1);
    EXPECT_EQ(qorv_tgt_ocl_use_usm(), expected) << "'" << value << "'";
  }
  unsetenv("LIBOMPTARGET_OPENCL_USE_SVM");
}

TEST_F(LoadersOpenCLOnly, OpenCLWorksWithoutTheOpenMPRuntime) {
  EXPECT_EQ(qorv_cl_init(), -2);
  cl_uint forwarded = 0, direct = 0;
  EXPECT_EQ(qorv_clGetPlatformIDs(0, nullptr, &forwarded), clGetPlatformIDs(0, nullptr, &direct));
  EXPECT_EQ(forwarded, direct);
  EXPECT_EQ(exits(1), 0);
}

TEST_F(LoadersMissing, OpenCLForwardersReportAndFail) {
  const int omptarget_before = omptarget_opens;
  EXPECT_EQ(qorv_cl_init(), -1);
  EXPECT_EQ(omptarget_opens.load(), omptarget_before);  // the OpenMP loader is not tried
  const int attempts = opencl_opens.load();
  EXPECT_GE(attempts, 1);
  EXPECT_EQ(qorv_cl_load_lib(), -1);
  EXPECT_EQ(opencl_opens.load(), attempts);  // a failed load is never retried
  for (const cl_entry& e : cl_table()) EXPECT_EQ(e.pointer, nullptr) << e.name;

  cl_uint n = 5;
  cl_int status = 0;
  std::string err = stderr_of([&] { status = qorv_clGetPlatformIDs(0, nullptr, &n); });
  EXPECT_EQ(status, 2);
  EXPECT_EQ(n, 5u);
  EXPECT_NE(err.find("'clGetPlatformIDs'"), std::string::npos) << err;
  EXPECT_EQ(exits(1), 1);

  cl_context context = reinterpret_cast<cl_context>(1);
  err = stderr_of([&] { context = qorv_clCreateContext(nullptr, 0, nullptr, nullptr, nullptr, nullptr); });
  EXPECT_EQ(context, nullptr);
  EXPECT_NE(err.find("'clCreateContext'"), std::string::npos) << err;
  err = stderr_of([] { qorv_clSVMFree(nullptr, nullptr); });
  EXPECT_NE(err.find("'clSVMFree'"), std::string::npos) << err;
  // Every call reports again.
  stderr_of([&] { qorv_clGetPlatformIDs(0, nullptr, &n); });
  EXPECT_EQ(exits(1), 4);
  EXPECT_EQ(exits(0), 0);
  EXPECT_EQ(opencl_opens.load(), attempts);
}

TEST_F(LoadersMissing, OpenMPForwardersReportAndFail) {
  EXPECT_EQ(qorv_omp_load_lib(), -1);
  const int attempts = omptarget_opens;
  EXPECT_EQ(qorv_omp_load_lib(), -1);
  EXPECT_EQ(omptarget_opens.load(), attempts);

  int object = 0, property = 0;
  int result = 0;
  std::string err = stderr_of([&] { result = qorv_tgt_get_interop_property(&object, 1, &property); });
  EXPECT_EQ(result, 1);
  EXPECT_NE(err.find("'__tgt_get_interop_property'"), std::string::npos) << err;
  EXPECT_EQ(exits(0), 1);  // the plain exit, not the interface exit
  EXPECT_EQ(exits(1), 0);

  // The queries answer nothing and say so through the return code.
  int rc = 0;
  intptr_t value = 7;
  err = stderr_of([&] { value = qorv_omp_get_interop_int(&object, -1, &rc); });
  EXPECT_EQ(value, 0);
  EXPECT_NE(rc, 0);
  EXPECT_NE(err.find("'omp_get_interop_int'"), std::string::npos) << err;
  rc = 0;
  void* ptr = &object;
  stderr_of([&] { ptr = qorv_omp_get_interop_ptr(&object, 10, &rc); });
  EXPECT_EQ(ptr, nullptr);
  EXPECT_NE(rc, 0);
  rc = 0;
  const char* str = "x";
  stderr_of([&] { str = qorv_omp_get_interop_str(&object, 1, &rc); });
  EXPECT_EQ(str, nullptr);
  EXPECT_NE(rc, 0);
  stderr_of([&] { qorv_omp_get_interop_int(&object, -1, nullptr); });  // no code to set
  EXPECT_EQ(exits(0), 5);
  EXPECT_EQ(omptarget_opens.load(), attempts);
}

TEST_F(LoadersPartial, LoadStopsAtTheFirstMissingFunction) {
  EXPECT_EQ(qorv_cl_init(), -1);
  const std::vector<cl_entry> table = cl_table();
  for (std::size_t k = 0; k < table.size(); ++k) EXPECT_EQ(table[k].pointer != nullptr, k < 14) << table[k].name;
  // Entries before the missing one keep working; the others fail as if nothing were loaded.
  EXPECT_EQ(qorv_clGetPlatformIDs(0, nullptr, nullptr), -4242);
  EXPECT_EQ(qorv_clGetKernelInfo(nullptr, 0, 0, nullptr, nullptr), -4242);
  cl_int status = 0;
  std::string err = stderr_of([&] { status = qorv_clEnqueueSVMUnmap(nullptr, nullptr, 0, nullptr, nullptr); });
  EXPECT_EQ(status, 2);
  EXPECT_NE(err.find("'clEnqueueSVMUnmap'"), std::string::npos) << err;
  err = stderr_of([&] { status = qorv_clFinish(nullptr); });
  EXPECT_EQ(status, 2);
  EXPECT_EQ(exits(1), 2);

  EXPECT_EQ(qorv_omp_load_lib(), -1);
  int object = 0, property = 0, rc = 5;
  EXPECT_EQ(qorv_tgt_get_interop_property(&object, 3, &property), 0);
  EXPECT_EQ(property, -3);
  EXPECT_EQ(qorv_omp_get_interop_int(&object, 4, &rc), -4);
  EXPECT_EQ(rc, 0);
  EXPECT_EQ(exits(0), 0);
  err = stderr_of([&] { qorv_omp_get_interop_ptr(&object, 4, &rc); });
  EXPECT_NE(err.find("'omp_get_interop_ptr'"), std::string::npos) << err;
  EXPECT_NE(rc, 0);
  err = stderr_of([&] { qorv_omp_get_interop_str(&object, 4, &rc); });
  EXPECT_NE(err.find("'omp_get_interop_str'"), std::string::npos) << err;
  EXPECT_EQ(exits(0), 2);
}

}  // namespace

// Stands between every dlopen of this process and the dynamic loader (see the top of the file).
extern "C" void* dlopen(const char* file, int mode) {
  using open_fn = void* (*)(const char*, int);
  static const open_fn real = reinterpret_cast<open_fn>(dlsym(RTLD_NEXT, "dlopen"));
  return real(file != nullptr ? redirect(file) : nullptr, mode);
}
