// The raw-OpenCL entries as an OpenCL program calls them: a PoCL context and in-order queue, buffers
// filled from host vectors (with a guard of known bytes before and after each operand), the calling
// thread's status, and the host LAPACK and BLAS of the core as the oracle.
#pragma once

#include <gtest/gtest.h>

#define QORV_Complex8 std::complex<float>
#define QORV_Complex16 std::complex<double>
#include <qorv_core.h>

#include <chrono>
#include <cmath>
#include <complex>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <thread>
#include <type_traits>
#include <vector>

#include <tavrin/qorv/lapack/internal_cl.h>

#include "../common/element_types.hpp"

namespace cl_test {

using i64 = std::int64_t;

template <typename T>
using real_t = tavrin::qorv::lapack::real_t<T>;
template <typename T>
constexpr bool is_complex = tavrin::qorv::lapack::is_complex_v<T>;
template <typename T>
real_t<T> eps() {
  return std::numeric_limits<real_t<T>>::epsilon();
}

template <typename T>
T random_value(std::mt19937& g) {
  std::uniform_real_distribution<double> d(-1.0, 1.0);
  if constexpr (is_complex<T>)
    return T(static_cast<real_t<T>>(d(g)), static_cast<real_t<T>>(d(g)));
  else
    return static_cast<T>(d(g));
}
template <typename T>
std::vector<T> random_vector(std::size_t n, unsigned seed) {
  std::mt19937 g(seed);
  std::vector<T> v(n);
  for (T& x : v) x = random_value<T>(g);
  return v;
}

// re + i im, or re for a real type.
template <typename T>
T value(double re, double im) {
  if constexpr (is_complex<T>)
    return T(static_cast<real_t<T>>(re), static_cast<real_t<T>>(im));
  else
    return static_cast<T>(re);
}

// The entry names of one element type, for the tables of the typed tests.
template <typename T>
struct entries;
#define QORV_CL_TEST_ENTRIES(p, T)                                                                   \
  template <>                                                                                        \
  struct entries<T> {                                                                                \
    static constexpr char letter = #p[0];                                                            \
    static constexpr auto lacpy_all = &qorv_lapack_internal_##p##lacpy_all;                          \
    static constexpr auto trans = &qorv_lapack_internal_##p##trans;                                  \
    static constexpr auto lacpy_batch_strided = &qorv_lapack_internal_##p##lacpy_batch_strided;      \
    static constexpr auto laset = &qorv_lapack_internal_##p##laset;                                  \
    static constexpr auto laxpy = &qorv_lapack_internal_##p##laxpy;                                  \
    static constexpr auto laxpy_trans = &qorv_lapack_internal_##p##laxpy_trans;                      \
    static constexpr auto set_identity = &qorv_lapack_internal_##p##set_identity_batch_strided;      \
    static constexpr auto laswp = &qorv_lapack_internal_##p##laswp_batch_strided;                    \
    static constexpr auto geqr2 = &qorv_lapack_internal_##p##geqr2;                                  \
    static constexpr auto larft = &qorv_lapack_internal_##p##larft;                                  \
    static constexpr auto larfb = &qorv_lapack_internal_##p##larfb;                                  \
    static constexpr auto gemm = &qorv_lapack_internal_##p##gemm;                                    \
    static constexpr auto trmm = &qorv_lapack_internal_##p##trmm;                                    \
    static constexpr auto trsm = &qorv_lapack_internal_##p##trsm;                                    \
    static constexpr auto trsm_batch = &qorv_lapack_internal_##p##trsm_batch_strided;                \
    static constexpr auto set_fp = &qorv_lapack_internal_##p##set_fp;                                \
    static constexpr auto host_gemm = &qorv_blas_##p##gemm;                                          \
    static constexpr auto host_trmm = &qorv_blas_##p##trmm;                                          \
    static constexpr auto host_trsm = &qorv_blas_##p##trsm;                                          \
    static constexpr auto host_geqr2 = &qorv_lapack_##p##geqr2;                                      \
    static constexpr auto host_larft = &qorv_lapack_##p##larft;                                      \
    static constexpr auto host_larfb = &qorv_lapack_##p##larfb;                                      \
    static constexpr auto host_laswp = &qorv_lapack_##p##laswp;                                      \
  };
QORV_CL_TEST_ENTRIES(s, float)
QORV_CL_TEST_ENTRIES(d, double)
QORV_CL_TEST_ENTRIES(c, std::complex<float>)
QORV_CL_TEST_ENTRIES(z, std::complex<double>)
#undef QORV_CL_TEST_ENTRIES

// The variant an environment setting of this process selects for a family of this precision.
template <typename T>
bool runs_reverse(const char* family) {
  const std::string name = std::string("QORV_LAPACK_") + static_cast<char>(std::toupper(entries<T>::letter)) +
                           family + "_VARIANT";
  const char* v = std::getenv(name.c_str());
  return v != nullptr && std::strcmp(v, "reverse") == 0;
}

class context {
 public:
  context() {
    cl_platform_id platform = nullptr;
    EXPECT_EQ(clGetPlatformIDs(1, &platform, nullptr), CL_SUCCESS);
    EXPECT_EQ(clGetDeviceIDs(platform, CL_DEVICE_TYPE_ALL, 1, &device_, nullptr), CL_SUCCESS);
    cl_int err = 0;
    context_ = clCreateContext(nullptr, 1, &device_, nullptr, nullptr, &err);
    queue_ = clCreateCommandQueueWithProperties(context_, device_, nullptr, &err);
    side_queue_ = clCreateCommandQueueWithProperties(context_, device_, nullptr, &err);
  }
  ~context() {
    clReleaseCommandQueue(queue_);
    clReleaseCommandQueue(side_queue_);
    clReleaseContext(context_);
  }
  cl_command_queue queue() const { return queue_; }
  // A second queue, for looking at a buffer while the first waits for a gate.
  cl_command_queue side_queue() const { return side_queue_; }
  cl_context get() const { return context_; }

 private:
  cl_device_id device_ = nullptr;
  cl_context context_ = nullptr;
  cl_command_queue queue_ = nullptr;
  cl_command_queue side_queue_ = nullptr;
};
inline context& shared_context() {
  static context c;
  return c;
}

// A buffer holding `guard` bytes of 0x5a, then the operand's bytes, then `guard` more: the operand
// starts at byte offset guard, and the bytes around it must come back unchanged.
template <typename T>
class buffer {
 public:
  buffer(const std::vector<T>& data, std::size_t guard = 3 * sizeof(T)) : guard_(guard), count_(data.size()) {
    std::vector<unsigned char> bytes(size());
    std::memset(bytes.data(), 0x5a, bytes.size());
    if (!data.empty()) std::memcpy(bytes.data() + guard_, data.data(), data.size() * sizeof(T));
    cl_int err = 0;
    mem_ = clCreateBuffer(shared_context().get(), CL_MEM_READ_WRITE | CL_MEM_COPY_HOST_PTR, bytes.size(),
                          bytes.data(), &err);
    EXPECT_EQ(err, CL_SUCCESS);
  }
  ~buffer() { clReleaseMemObject(mem_); }
  buffer(const buffer&) = delete;
  buffer& operator=(const buffer&) = delete;

  cl_mem mem() const { return mem_; }
  i64 off() const { return static_cast<i64>(guard_); }
  std::size_t size() const { return 2 * guard_ + count_ * sizeof(T); }
  // The operand's elements, after checking that the guards are untouched.
  std::vector<T> read(cl_command_queue queue = shared_context().queue()) const {
    std::vector<unsigned char> bytes(size());
    EXPECT_EQ(clEnqueueReadBuffer(queue, mem_, CL_TRUE, 0, bytes.size(), bytes.data(), 0,
                                  nullptr, nullptr),
              CL_SUCCESS);
    for (std::size_t i = 0; i < guard_; ++i) {
      EXPECT_EQ(bytes[i], 0x5a) << "guard byte " << i << " before the operand";
      EXPECT_EQ(bytes[guard_ + count_ * sizeof(T) + i], 0x5a) << "guard byte " << i << " after the operand";
    }
    std::vector<T> out(count_);
    if (count_ != 0) std::memcpy(out.data(), bytes.data() + guard_, count_ * sizeof(T));
    return out;
  }

 private:
  std::size_t guard_, count_;
  cl_mem mem_ = nullptr;
};

// The status the entries left for this thread.
struct status {
  cl_int code;
  std::string text;
};
inline status last_status() {
  char text[4096];
  const cl_int code = qorv_lapack_internal_status(text, sizeof text);
  return {code, text};
}

// Waits for an event the entry returned and releases it; the event must exist and end complete.
inline void finish(cl_event e) {
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(clWaitForEvents(1, &e), CL_SUCCESS);
  cl_int s = 1;
  clGetEventInfo(e, CL_EVENT_COMMAND_EXECUTION_STATUS, sizeof s, &s, nullptr);
  EXPECT_EQ(s, CL_COMPLETE);
  clReleaseEvent(e);
}

// An event that must follow the user event gate (a marker after a wait list that holds it): not complete
// while the gate is shut, and complete once it is open; both are released.
inline void expect_waits_for(cl_event e, cl_event gate) {
  cl_int state = 0;
  clGetEventInfo(e, CL_EVENT_COMMAND_EXECUTION_STATUS, sizeof state, &state, nullptr);
  EXPECT_NE(state, CL_COMPLETE);
  clSetUserEventStatus(gate, CL_COMPLETE);
  finish(e);
  clReleaseEvent(gate);
}

template <typename T>
real_t<T> max_diff(const std::vector<T>& a, const std::vector<T>& b) {
  real_t<T> d = 0;
  for (std::size_t i = 0; i < a.size(); ++i) d = std::max<real_t<T>>(d, std::abs(a[i] - b[i]));
  return d;
}
template <typename T>
real_t<T> max_abs(const std::vector<T>& a) {
  real_t<T> d = 0;
  for (const T& x : a) d = std::max<real_t<T>>(d, std::abs(x));
  return d;
}

}  // namespace cl_test
