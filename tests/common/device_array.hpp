// Device memory of one test call: an allocation that copies a host vector in, reads back into one,
// and is freed however the test leaves.
#pragma once

#include <algorithm>
#include <cstddef>
#include <memory>
#include <vector>

#include <sycl/sycl.hpp>

namespace qorv_test {

// Both memory models, for loops over them: USM first.
inline constexpr bool usm_and_buffer[] = {true, false};

template <typename T>
class device_array {
 public:
  // `count` elements (one at least), left as the allocator gives them.
  device_array(sycl::queue& q, std::size_t count)
      : q_(q), ptr_(sycl::malloc_device<T>(std::max<std::size_t>(1, count), q)) {}
  // A copy of `host`.
  device_array(sycl::queue& q, const std::vector<T>& host) : device_array(q, host.size()) {
    if (!host.empty()) q_.memcpy(ptr_, host.data(), host.size() * sizeof(T)).wait();
  }
  ~device_array() { sycl::free(ptr_, q_); }
  device_array(const device_array&) = delete;
  device_array& operator=(const device_array&) = delete;

  T* get() const { return ptr_; }
  // Copies the first host.size() elements into `host`.
  void read_into(std::vector<T>& host) const {
    if (!host.empty()) q_.memcpy(host.data(), ptr_, host.size() * sizeof(T)).wait();
  }

 private:
  sycl::queue& q_;
  T* ptr_;
};

// A device copy of `host` (one element at least), freed with its last owner.
template <typename V>
std::shared_ptr<V> to_device(sycl::queue& q, const std::vector<V>& host) {
  V* p = sycl::malloc_device<V>(std::max<std::size_t>(1, host.size()), q);
  if (!host.empty()) q.memcpy(p, host.data(), host.size() * sizeof(V)).wait();
  return std::shared_ptr<V>(p, [q](V* x) mutable { sycl::free(x, q); });
}

}  // namespace qorv_test
