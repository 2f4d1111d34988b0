// The first call of an entry chooses its variant from QORV_LAPACK_<P><FAMILY>_VARIANT for the process. Run with
// QORV_LAPACK_DLARFT_VARIANT=reverse, whose variant serves rowwise reflectors that the kernel variant refuses, and
// QORV_LAPACK_DGEMM_VARIANT=reverse, whose variant computes on host memory of its own and reports host_bad_alloc
// without it where the driver needs none: a call that runs while the first call is still choosing, and a call after
// a first call that failed for want of memory while choosing, must run the variant the variable names.
//
// The program's own qorv_serv_getenv (which the library imports from the host service library) holds the first
// reader of that variable until another thread's call is over, or fails the reader's next allocation.
#include <qorv_core_service.h>
#include <qorv_core_test.h>
#include <tavrin/qorv/exceptions.hpp>
#include <tavrin/qorv/lapack/internal_blas.hpp>
#include <tavrin/qorv/lapack/internal_cl.h>

#include <gtest/gtest.h>

#include <sycl/sycl.hpp>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <mutex>
#include <new>
#include <string>
#include <thread>
#include <vector>

#include "../common/opencl_contexts.hpp"

namespace {

// The variable whose first reader is held or failed.
std::atomic<const char*> watched{"QORV_LAPACK_DLARFT_VARIANT"};

enum class on_read { nothing, hold_first_reader, fail_next_allocation };
std::atomic<on_read> mode{on_read::nothing};
std::atomic<bool> first_reader_seen{false};
thread_local bool fail_next_new = false;

// The first reader waits here (at most a minute, so that a call that never comes ends the test rather than hangs it)
// until `other_call_over`.
std::mutex m;
std::condition_variable cv;
bool reader_waiting = false, other_call_over = false;

void hold() {
  std::unique_lock<std::mutex> lock(m);
  reader_waiting = true;
  cv.notify_all();
  cv.wait_for(lock, std::chrono::minutes(1), [] { return other_call_over; });
}

}  // namespace

void* operator new(std::size_t bytes) {
  if (fail_next_new) {
    fail_next_new = false;
    throw std::bad_alloc();
  }
  if (void* p = std::malloc(bytes != 0 ? bytes : 1)) return p;
  throw std::bad_alloc();
}
// The blocks come from malloc, so they go back to free (a sanitizer's own operator delete refuses them).
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

extern "C" int qorv_serv_getenv(const char* name, char* buffer, int size) {
  if (name == nullptr || buffer == nullptr || size < 1) return -1;
  if (std::strcmp(name, watched.load()) == 0 && !first_reader_seen.exchange(true)) {
    if (mode.load() == on_read::hold_first_reader) hold();
    if (mode.load() == on_read::fail_next_allocation) fail_next_new = true;
  }
  const char* value = std::getenv(name);
  if (value == nullptr) return 0;
  const std::size_t length = strnlen(value, static_cast<std::size_t>(size) - 1);
  std::memcpy(buffer, value, length);
  buffer[length] = '\0';
  return static_cast<int>(length) + 1;
}

namespace {

// A rowwise larft on buffers of its own: the status of the call and the factor it formed.
struct rowwise_larft {
  static constexpr std::int64_t n = 12, k = 3, ldv = k, ldt = k;
  cl_context context = nullptr;
  cl_command_queue queue = nullptr;
  cl_mem v = nullptr, tau = nullptr, t = nullptr;

  rowwise_larft() {
    const cl_device_id device = qorv_test::first_opencl_device();
    context = clCreateContext(nullptr, 1, &device, nullptr, nullptr, nullptr);
    queue = clCreateCommandQueueWithProperties(context, device, nullptr, nullptr);
    std::vector<double> vs(std::size_t(ldv * n)), taus{1.2, 1.5, 0.8};
    for (std::size_t i = 0; i < vs.size(); ++i) vs[i] = 0.25 + 0.125 * double(i % 7);
    v = clCreateBuffer(context, CL_MEM_READ_WRITE | CL_MEM_COPY_HOST_PTR, vs.size() * 8, vs.data(), nullptr);
    tau = clCreateBuffer(context, CL_MEM_READ_WRITE | CL_MEM_COPY_HOST_PTR, taus.size() * 8, taus.data(), nullptr);
    t = clCreateBuffer(context, CL_MEM_READ_WRITE, std::size_t(ldt * k) * 8, nullptr, nullptr);
  }
  ~rowwise_larft() {
    clReleaseMemObject(v), clReleaseMemObject(tau), clReleaseMemObject(t);
    clReleaseCommandQueue(queue);
    clReleaseContext(context);
  }

  // The call's status code, with its text when it is not success.
  std::string run() {
    cl_event e = nullptr;
    qorv_lapack_internal_dlarft(queue, 0, nullptr, &e, QORV_FORWARD, QORV_ROWWISE, n, k, v, 0, ldv, tau, 0, t, 0, ldt);
    char text[256] = {};
    const cl_int code = qorv_lapack_internal_status(text, sizeof text);
    if (e != nullptr) clWaitForEvents(1, &e), clReleaseEvent(e);
    return code == CL_SUCCESS ? "success" : std::to_string(code) + ": " + text;
  }
};

// A 2 x 2 dgemm on USM of its own: "success", "host_bad_alloc" or another exception's text. With `no_host_memory`
// the next host allocation of the library fails, which the reverse variant needs and the driver does not.
struct usm_gemm {
  sycl::queue q;
  double* a = sycl::malloc_shared<double>(12, q);
  usm_gemm() { std::fill(a, a + 12, 1.0); }
  ~usm_gemm() { sycl::free(a, q); }
  std::string run(bool no_host_memory) {
    std::string status = "success";
    sycl::event out;
    if (no_host_memory) qorv_core_test_fail_next_mallocs(1);
    try {
      tavrin::qorv::lapack::internal::qorv_blas_dgemm(q, {}, &out, QORV_NOTRANS, QORV_NOTRANS, 2, 2, 2, 1.0, a, 0, 2,
                                                      a, 32, 2, 0.0, a, 64, 2);
      out.wait();
    } catch (const tavrin::qorv::host_bad_alloc&) {
      status = "host_bad_alloc";
    } catch (const std::exception& e) {
      status = e.what();
    }
    qorv_core_test_fail_next_mallocs(0);
    return status;
  }
};

// `first` runs the first call, held while it reads the variable, while `second` runs another call: both must run
// the variant the variable names.
void while_choosing(const std::function<void()>& first, const std::function<void()>& second) {
  mode.store(on_read::hold_first_reader);
  std::thread chooser(first);
  bool held = false;
  {
    std::unique_lock<std::mutex> lock(m);
    held = cv.wait_for(lock, std::chrono::minutes(1), [] { return reader_waiting; });
  }
  EXPECT_TRUE(held) << "the first call never read the variable";
  second();
  {
    std::lock_guard<std::mutex> lock(m);
    other_call_over = true;
  }
  cv.notify_all();
  chooser.join();
}

TEST(VariantChoice, ACallWhileTheFirstIsChoosingRunsTheNamedVariant) {
  ASSERT_STREQ(std::getenv(watched.load()), "reverse");
  rowwise_larft first, second;
  std::string first_status, second_status;
  while_choosing([&] { first_status = first.run(); }, [&] { second_status = second.run(); });
  EXPECT_EQ(first_status, "success");
  EXPECT_EQ(second_status, "success");
}

TEST(VariantChoice, AGemmWhileTheFirstIsChoosingRunsTheNamedVariant) {
  watched.store("QORV_LAPACK_DGEMM_VARIANT");
  ASSERT_STREQ(std::getenv(watched.load()), "reverse");
  usm_gemm first, second;
  std::string first_status, second_status;
  while_choosing([&] { first_status = first.run(false); }, [&] { second_status = second.run(true); });
  EXPECT_EQ(first_status, "success");
  EXPECT_EQ(second_status, "host_bad_alloc");
}

TEST(VariantChoice, AChoiceThatRanOutOfMemoryIsMadeAgain) {
  ASSERT_STREQ(std::getenv(watched.load()), "reverse");
  mode.store(on_read::fail_next_allocation);
  rowwise_larft call;
  EXPECT_EQ(call.run(), std::to_string(CL_OUT_OF_HOST_MEMORY) + ": out of host memory");
  mode.store(on_read::nothing);
  EXPECT_EQ(call.run(), "success");
}

TEST(VariantChoice, AGemmChoiceThatRanOutOfMemoryIsMadeAgain) {
  watched.store("QORV_LAPACK_DGEMM_VARIANT");
  ASSERT_STREQ(std::getenv(watched.load()), "reverse");
  mode.store(on_read::fail_next_allocation);
  usm_gemm call;
  EXPECT_EQ(call.run(false), "std::bad_alloc");
  mode.store(on_read::nothing);
  EXPECT_EQ(call.run(true), "host_bad_alloc");
  EXPECT_EQ(call.run(false), "success");
}

}  // namespace
