// Shared fixtures of the GPU BLAS adapter tests: the element types, random operands in guarded
// storage, the host BLAS of the core as the oracle, and runs on USM and on buffers that check every
// element of every operand afterwards.
#pragma once

#include <gtest/gtest.h>

// The oracle is called with our complex types (the core only relies on their layout).
#define QORV_Complex8 std::complex<float>
#define QORV_Complex16 std::complex<double>
#include <qorv_core.h>
#include <qorv_core_test.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <complex>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <qorv/types.hpp>
#include <sycl/sycl.hpp>

#include "../common/callable.hpp"
#include "../common/test_values.hpp"
#include "../common/element_types.hpp"

namespace adapter_test {

using i64 = std::int64_t;
using tavrin::qorv::lapack::is_complex_v;
using tavrin::qorv::lapack::real_t;
using qorv_test::element_types;

using qorv_test::make_value;
using qorv_test::random_value;
using qorv_test::same_bits;

// ---- The oracle: the core's host BLAS, called directly -------------------------------------------
template <typename T>
struct host;
#define ADAPTER_TEST_HOST(p, T, mm, r2k)               \
  template <>                                          \
  struct host<T> {                                     \
    static constexpr auto gemm = qorv_blas_##p##gemm;  \
    static constexpr auto trmm = qorv_blas_##p##trmm;  \
    static constexpr auto trsm = qorv_blas_##p##trsm;  \
    static constexpr auto xymm = qorv_blas_##p##mm;    \
    static constexpr auto xyr2k = qorv_blas_##p##r2k;  \
  };
ADAPTER_TEST_HOST(s, float, symm, syr2k)
ADAPTER_TEST_HOST(d, double, symm, syr2k)
ADAPTER_TEST_HOST(c, std::complex<float>, hemm, her2k)
ADAPTER_TEST_HOST(z, std::complex<double>, hemm, her2k)
#undef ADAPTER_TEST_HOST

// ---- Operands in guarded storage -----------------------------------------------------------------

// Where an operand (or a strided batch of count operands) lies in its storage, in elements. The
// storage holds guard elements before offset, the gaps between rows and ld, and tail guard elements
// after the last footprint; every one of them must come back unchanged.
struct shape {
  i64 rows, cols, ld, offset;
  i64 stride = 0, count = 1;
  i64 tail = 3;

  i64 footprint() const { return rows > 0 && cols > 0 ? (cols - 1) * ld + rows : 0; }
  std::size_t size() const {
    const i64 last = count > 0 ? (count - 1) * stride + footprint() : 0;
    return static_cast<std::size_t>(std::max<i64>(1, offset + last + tail));
  }
  // The elements of the matrices themselves (what an operation may write).
  std::vector<bool> matrices() const {
    std::vector<bool> mask(size(), false);
    for (i64 l = 0; l < count; ++l)
      for (i64 j = 0; j < cols; ++j)
        for (i64 i = 0; i < rows; ++i) mask[offset + l * stride + i + j * ld] = true;
    return mask;
  }
};

// A leading dimension of at least max(1, rows), plus pad.
inline i64 ld_for(i64 rows, i64 pad) { return std::max<i64>(1, rows) + pad; }

template <typename T>
using images = std::vector<std::vector<T>>;

// Random entries in [-1, 1] (both parts for the complex types) over the whole storage, guards
// included.
template <typename T>
std::vector<T> random_storage(const shape& s, unsigned seed) {
  std::mt19937 engine(seed);
  std::vector<T> v(s.size());
  for (T& x : v) x = random_value<T>(engine);
  return v;
}

// Gives a triangular operand a dominant diagonal so that solves stay well conditioned.
template <typename T>
void strengthen_diagonal(std::vector<T>& a, const shape& s) {
  for (i64 l = 0; l < s.count; ++l)
    for (i64 i = 0; i < std::min(s.rows, s.cols); ++i)
      a[s.offset + l * s.stride + i + i * s.ld] += make_value<T>(static_cast<double>(s.rows) + 2.0, 0.5);
}

template <typename T>
std::vector<T*> pointers(images<T>& data) {
  std::vector<T*> p;
  for (auto& image : data) p.push_back(image.data());
  return p;
}

// ---- Runs ------------------------------------------------------------------------------------------

// A host task that holds back every command that depends on it until open(). Should a call wait
// for it instead of returning, a watchdog opens it after a long while and records that it had to,
// so that the mistake fails the test instead of hanging it.
class gate {
 public:
  explicit gate(sycl::queue& q)
      : event_(q.submit([this](sycl::handler& h) {
          h.host_task([this] {
            std::unique_lock<std::mutex> lock(m_);
            cv_.wait(lock, [this] { return open_; });
          });
        })),
        watchdog_([this] {
          // Once a call has been caught waiting, the suite has failed; later gates give up sooner.
          const auto patience = waited_before().load() ? std::chrono::milliseconds(200) : std::chrono::seconds(20);
          std::unique_lock<std::mutex> lock(m_);
          if (!cv_.wait_for(lock, patience, [this] { return open_; })) {
            waited_before() = true;
            forced_ = true;
            open_ = true;
            cv_.notify_all();
          }
        }) {}
  ~gate() {
    open();
    watchdog_.join();
    event_.wait();
  }
  gate(const gate&) = delete;
  gate& operator=(const gate&) = delete;
  void open() {
    std::lock_guard<std::mutex> lock(m_);
    open_ = true;
    cv_.notify_all();
  }
  // Whether the watchdog had to open the gate (a call waited for it).
  bool forced() {
    std::lock_guard<std::mutex> lock(m_);
    return forced_;
  }
  const sycl::event& event() const { return event_; }

 private:
  static std::atomic<bool>& waited_before() {
    static std::atomic<bool> flag{false};
    return flag;
  }

  std::mutex m_;
  std::condition_variable cv_;
  bool open_ = false, forced_ = false;
  sycl::event event_;
  std::thread watchdog_;
};

// How a USM call relates to its dependencies:
//   deferred     it must not start before its deps: the deps hold a closed gate, which the event
//                it returns must wait for, and the operands are checked unchanged right after
//                the call; then the gate opens and its event is awaited;
//   synchronous  it has finished when it returns: it gets only the uploads as deps, and the
//                operands are read back without waiting for its event.
enum class usm_timing { deferred, synchronous };

template <typename T>
using usm_call = qorv_test::callable<sycl::event(sycl::queue&, const std::vector<T*>&, const std::vector<sycl::event>&)>;
template <typename T>
using buffer_call =
    qorv_test::callable<void(sycl::queue&, const std::vector<sycl::buffer<T, 1>*>&, const std::vector<sycl::event>&)>;

template <typename T>
images<T> download(sycl::queue& q, const images<T>& like, const std::vector<T*>& device,
                   const std::vector<sycl::event>& after) {
  images<T> out = like;
  std::vector<sycl::event> copies;
  for (std::size_t i = 0; i < out.size(); ++i)
    copies.push_back(q.memcpy(out[i].data(), device[i], out[i].size() * sizeof(T), after));
  sycl::event::wait(copies);
  return out;
}

// Device copies of the images, each upload waited for; the caller frees them.
template <typename T>
std::vector<T*> upload(sycl::queue& q, const images<T>& initial) {
  std::vector<T*> device;
  for (const auto& image : initial) {
    device.push_back(sycl::malloc_device<T>(image.size(), q));
    q.memcpy(device.back(), image.data(), image.size() * sizeof(T)).wait();
  }
  return device;
}

// One buffer over each image; destroying them writes the images back.
template <typename T>
struct image_buffers {
  std::vector<std::unique_ptr<sycl::buffer<T, 1>>> owned;
  std::vector<sycl::buffer<T, 1>*> pointers;
  explicit image_buffers(images<T>& data) {
    for (auto& image : data) {
      owned.push_back(std::make_unique<sycl::buffer<T, 1>>(image.data(), sycl::range<1>(image.size())));
      pointers.push_back(owned.back().get());
    }
  }
};

// Copies the images to device memory, runs call after the copies (without waiting for them), and
// reads the operands back as timing says.
template <typename T>
images<T> run_usm(sycl::queue& q, const images<T>& initial, const usm_call<T>& call, usm_timing timing) {
  std::vector<T*> device;
  std::vector<sycl::event> uploads;
  for (const auto& image : initial) {
    device.push_back(sycl::malloc_device<T>(image.size(), q));
    uploads.push_back(q.memcpy(device.back(), image.data(), image.size() * sizeof(T)));
  }
  images<T> result;
  if (timing == usm_timing::deferred) {
    gate held(q);
    std::vector<sycl::event> deps = uploads;
    deps.push_back(held.event());
    sycl::event done = call(q, device, deps);
    EXPECT_FALSE(held.forced()) << "the call waited for its dependencies";
    if (done != sycl::event()) {
      const std::vector<sycl::event> waits = done.get_wait_list();
      EXPECT_NE(std::find(waits.begin(), waits.end(), held.event()), waits.end())
          << "the call's command does not wait for its dependencies";
    }
    EXPECT_TRUE(download(q, initial, device, uploads) == initial) << "the call did not wait for its dependencies";
    held.open();
    // A call that hands back no event of its own (a null out-event) is awaited through the queue.
    if (done == sycl::event()) q.wait();
    result = download(q, initial, device, {done});
  } else {
    call(q, device, uploads);
    result = download(q, initial, device, uploads);
  }
  q.wait();
  for (T* p : device) sycl::free(p, q);
  return result;
}

// Runs call on buffers over copies of the images; their destruction writes the results back. The
// call's deps hold a closed gate, which opens only after the call has returned.
template <typename T>
images<T> run_buffers(sycl::queue& q, images<T> data, const buffer_call<T>& call) {
  {
    image_buffers<T> buffers(data);
    gate held(q);
    call(q, buffers.pointers, {held.event()});
    EXPECT_FALSE(held.forced()) << "the call waited for a dependency that it must not wait for";
  }
  return data;
}

// Every element of every operand: the elements of the output that the operation may write agree
// with the oracle to 8 * (inner + 1) * eps, relative to the largest expected entry; every other
// element (guards, gaps, inputs) is bitwise unchanged.
template <typename T>
void expect_result(const images<T>& got, const images<T>& initial, const images<T>& expected, std::size_t output,
                   const std::vector<bool>& written, i64 inner, const std::string& where) {
  using R = real_t<T>;
  R scale = 1;
  for (const T& x : expected[output]) scale = std::max<R>(scale, std::abs(x));
  const R tol = 8 * static_cast<R>(inner + 1) * std::numeric_limits<R>::epsilon() * scale;
  for (std::size_t i = 0; i < got.size(); ++i) {
    int reported = 0;
    for (std::size_t j = 0; j < got[i].size(); ++j) {
      const bool ok = i == output && written[j] ? std::abs(got[i][j] - expected[i][j]) <= tol
                                                : same_bits(got[i][j], initial[i][j]);
      if (!ok && reported++ < 3)
        ADD_FAILURE() << where << ": operand " << i << " element " << j << " is " << got[i][j] << ", expected "
                      << (i == output && written[j] ? expected[i][j] : initial[i][j]);
    }
  }
}

}  // namespace adapter_test
