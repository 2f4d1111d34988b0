// A routine on the uplo triangle leaves the other strict triangle to its caller, who may write it while the
// call runs: the check that no such write is lost to the call's copy of what the triangle held before.
#pragma once

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include <sycl/sycl.hpp>
#include <tavrin/qorv/types.hpp>

#include "device_array.hpp"
#include "test_kit.hpp"
#include "test_values.hpp"

namespace qorv_test {

// The other strict triangle is the caller's while a routine on the uplo triangle runs (a second matrix kept
// there, say): on a thread of its own call(a) runs over and over on the n x n USM matrix a (device or shared
// memory, leading dimension n), its uplo triangle restored from `input` before each call, while the calling
// thread writes a new mark into the other triangle forty times, each read back a millisecond later. Returns how
// many marks were overwritten.
template <typename T, typename Call>
long other_triangle_overwritten(sycl::queue& q, bool shared, tavrin::qorv::uplo ul, long n, const std::vector<T>& input,
                                Call call) {
  const bool up = ul == tavrin::qorv::uplo::upper;
  device_array<T> pristine(q, input);
  T* const a = shared ? sycl::malloc_shared<T>(input.size(), q) : sycl::malloc_device<T>(input.size(), q);
  const T* const from = pristine.get();
  q.memcpy(a, from, input.size() * sizeof(T)).wait();
  std::atomic<bool> stop{false};
  std::thread solving([&] {
    while (!stop.load()) {
      q.parallel_for(sycl::range<2>(n, n), [=](sycl::item<2> it) {
         const long r = it[1], c = it[0];
         if (up ? r <= c : r >= c) a[r + c * n] = from[r + c * n];
       }).wait();
      call(a);
    }
  });
  std::vector<T> after(input.size());
  long overwritten = 0;
  for (int k = 1; k <= 40; ++k) {
    const T mark = make_value<T>(-1000.0 - k, 0.5);
    q.parallel_for(sycl::range<2>(n, n), [=](sycl::item<2> it) {
       const long r = it[1], c = it[0];
       if (up ? r > c : r < c) a[r + c * n] = mark;
     }).wait();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    q.memcpy(after.data(), a, after.size() * sizeof(T)).wait();
    for (long c = 0; c < n; ++c)
      for (long r = 0; r < n; ++r)
        if ((up ? r > c : r < c) && !same_bits(after[r + c * n], mark)) ++overwritten;
  }
  stop = true;
  solving.join();
  q.wait();
  sycl::free(a, q);
  return overwritten;
}

}  // namespace qorv_test
