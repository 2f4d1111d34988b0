// Earlier work on an in-order queue that a routine called next, with no dependencies, must follow:
// a host task that sleeps a while and then writes the routine's input. A routine that starts
// before it reads what the memory held before and is then written over.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <thread>
#include <vector>

#include <sycl/sycl.hpp>

#include "test_values.hpp"

namespace qorv_test {

inline sycl::queue in_order_queue(device_kind d) {
  const sycl::property_list in_order{sycl::property::queue::in_order()};
  return d == device_kind::gpu ? sycl::queue(sycl::gpu_selector_v, in_order)
                               : sycl::queue(sycl::cpu_selector_v, in_order);
}

template <typename T>
void write_late(sycl::queue& q, T* target, const T* source, std::size_t count) {
  q.submit([&](sycl::handler& h) {
    h.host_task([=] {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      std::copy(source, source + count, target);
    });
  });
}

// n x n, real symmetric and diagonally dominant (positive definite; its triangles are invertible),
// and the identity, which every in-place routine of the triangle families takes too.
template <typename T>
std::vector<T> dominant_matrix(long n) {
  std::vector<T> a(static_cast<std::size_t>(n * n));
  for (long j = 0; j < n; ++j)
    for (long i = 0; i < n; ++i) a[i + j * n] = i == j ? T(n + 1 + i) : T(1.0 / (1 + i + j));
  return a;
}
template <typename T>
std::vector<T> identity_matrix(long n) {
  std::vector<T> a(static_cast<std::size_t>(n * n), T(0));
  for (long i = 0; i < n; ++i) a[i + i * n] = T(1);
  return a;
}

// target := values (host-accessible memory), at once or (late) over `before` by write_late.
template <typename T>
void place(sycl::queue& q, T* target, const std::vector<T>& values, const std::vector<T>& before, bool late) {
  if (late) {
    std::copy(before.begin(), before.end(), target);
    write_late(q, target, values.data(), values.size());
  } else {
    std::copy(values.begin(), values.end(), target);
  }
}

// call(a) on a shared copy of `values`, placed by place(); returns the matrix once the queue has
// drained.
template <typename T, typename Call>
std::vector<T> in_place_after(sycl::queue& q, const std::vector<T>& values, const std::vector<T>& before, bool late,
                              Call&& call) {
  T* a = sycl::malloc_shared<T>(values.size(), q);
  place(q, a, values, before, late);
  call(a);
  q.wait();
  std::vector<T> out(a, a + values.size());
  sycl::free(a, q);
  return out;
}

}  // namespace qorv_test
