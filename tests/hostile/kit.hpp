// What both hostile-input tables share: operands followed by guard elements that must never change, and a
// watchdog that ends the program when a case hangs.
#pragma once

#include <tavrin/qorv/lapack.hpp>

#include <gtest/gtest.h>
#include <sycl/sycl.hpp>

#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <type_traits>
#include <vector>

namespace hostile_kit {

using T = double;
using I = std::int64_t;

constexpr std::size_t guard_elements = 16;
constexpr T guard_value = -12345.5;
constexpr I guard_index = -777;

// One operand: `count` elements the caller owns, then guard elements that must never change. USM operands are
// shared allocations; buffer operands are buffers over the first `count` elements of a host vector, written
// back when released.
class storage {
 public:
  virtual ~storage() = default;
  virtual void release() = 0;
  virtual bool guard_intact() const = 0;
  virtual bool finite() const = 0;
};

template <typename E>
class guarded final : public storage {
 public:
  guarded(sycl::queue& q, bool usm, std::size_t count, const std::vector<E>& data, E guard) : q_(q), count_(count) {
    const std::size_t total = count + guard_elements;
    E* p = nullptr;
    if (usm) {
      usm_ = sycl::malloc_shared<E>(total, q);
      p = usm_;
    } else {
      host_.resize(total);
      p = host_.data();
    }
    for (std::size_t i = 0; i < count; ++i) p[i] = data[i % data.size()];
    for (std::size_t i = count; i < total; ++i) p[i] = guard;
    guard_ = guard;
    if (!usm) buffer_.emplace(host_.data(), sycl::range<1>(std::max<std::size_t>(count, 1)));
  }
  ~guarded() override {
    buffer_.reset();
    if (usm_) sycl::free(usm_, q_);
  }
  E* pointer() { return usm_; }
  sycl::buffer<E, 1>& buffer() { return *buffer_; }
  void release() override { buffer_.reset(); }
  bool guard_intact() const override {
    const E* p = usm_ ? usm_ : host_.data();
    for (std::size_t i = count_; i < count_ + guard_elements; ++i)
      if (p[i] != guard_) return false;
    return true;
  }
  bool finite() const override {
    if constexpr (std::is_floating_point_v<E>) {
      const E* p = usm_ ? usm_ : host_.data();
      for (std::size_t i = 0; i < count_; ++i)
        if (!std::isfinite(p[i])) return false;
    }
    return true;
  }

 private:
  sycl::queue& q_;
  std::size_t count_;
  E* usm_ = nullptr;
  std::vector<E> host_;
  std::optional<sycl::buffer<E, 1>> buffer_;
  E guard_{};
};

// Ends the program when a case runs longer than its limit: a hang must fail the suite, not stall it.
class watchdog {
 public:
  watchdog(std::string what, std::chrono::seconds limit) : what_(std::move(what)) {
    thread_ = std::thread([this, limit] {
      std::unique_lock<std::mutex> lock(mutex_);
      if (!done_cv_.wait_for(lock, limit, [this] { return done_; })) {
        std::fprintf(stderr, "hostile case %s did not finish within %lld s\n", what_.c_str(),
                     static_cast<long long>(limit.count()));
        std::fflush(stderr);
        std::_Exit(3);
      }
    });
  }
  ~watchdog() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      done_ = true;
    }
    done_cv_.notify_one();
    thread_.join();
  }

 private:
  std::string what_;
  std::mutex mutex_;
  std::condition_variable done_cv_;
  bool done_ = false;
  std::thread thread_;
};

const I huge_order = I(1) << 32;   // its square wraps 64 bits
const I wide_ld = I(1) << 59;      // a few columns of it fit 64 bits as elements, not as bytes
const I huge_stride = I(1) << 62;  // times the batch wraps 64 bits

enum class device_kind { cpu, gpu };

inline sycl::queue queue_for(device_kind d) {
  return d == device_kind::cpu ? sycl::queue(sycl::cpu_selector_v) : sycl::queue(sycl::gpu_selector_v);
}

// What a case ended in must be the library's argument error at `position` (any position for 0).
inline void expect_argument(std::exception_ptr thrown, long position) {
  try {
    if (thrown) std::rethrow_exception(thrown);
    ADD_FAILURE() << "no exception; expected an argument error at position " << position;
  } catch (const tavrin::qorv::lapack::invalid_argument& e) {
    if (position) {
      EXPECT_EQ(e.info(), -position) << e.what();
    }
  } catch (const std::exception& e) {
    ADD_FAILURE() << "expected an argument error at position " << position << ", got: " << e.what();
  }
}

// An impossible size must end in an argument error at any position, or an allocation the library cannot make;
// never a wrapped size.
inline void expect_size_refused(std::exception_ptr thrown) {
  try {
    if (thrown) std::rethrow_exception(thrown);
    ADD_FAILURE() << "an impossible size was accepted";
  } catch (const tavrin::qorv::lapack::invalid_argument&) {
  } catch (const tavrin::qorv::host_bad_alloc&) {
  } catch (const tavrin::qorv::device_bad_alloc&) {
  } catch (const std::exception& e) {
    ADD_FAILURE() << "expected an argument error or a failed allocation, got: " << e.what();
  }
}

}  // namespace hostile_kit
