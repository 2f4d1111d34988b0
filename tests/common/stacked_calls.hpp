// A call that must leave the rows between its matrix and the leading dimension to whoever else works
// on them while it runs (a second matrix stacked there under the same leading dimension, say).
#pragma once

#include <chrono>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <sycl/sycl.hpp>

#include "device_array.hpp"
#include "test_values.hpp"

namespace qorv_test {

// `whole` holds the columns of leading dimension lda of one device array. call(a, rows, go) readies
// operands of its own, calls go(), runs the routine on a matrix of `rows` rows at a (leading
// dimension lda, as many columns as it takes) and waits for it. It runs on a thread of its own and is
// long enough to be computing when the calling thread, shortly after go(), marks rows .. lda-1 of
// every column as a call on a matrix stacked there would; those rows must keep the mark.
template <typename T, typename Call>
void expect_rows_past_the_matrix_kept(sycl::queue& q, const std::vector<T>& whole, long lda, long rows, Call call,
                                      const std::string& what) {
  const long cols = static_cast<long>(whole.size()) / lda;
  const T mark = make_value<T>(-4242.5, 1.5);
  device_array<T> dev(q, whole);
  std::promise<void> started;
  std::thread other([&] { call(dev.get(), rows, [&] { started.set_value(); }); });
  started.get_future().wait();
  std::this_thread::sleep_for(std::chrono::milliseconds(3));
  T* a = dev.get();
  q.parallel_for(sycl::range<2>(cols, lda - rows), [=](sycl::item<2> it) {
     a[rows + it[1] + it[0] * lda] = mark;
   }).wait();
  other.join();
  std::vector<T> after(whole.size());
  dev.read_into(after);
  long lost = 0, first = -1;
  for (long j = 0; j < cols; ++j)
    for (long i = rows; i < lda; ++i)
      if (!same_bits(after[i + j * lda], mark)) {
        if (lost++ == 0) first = i + j * lda;
      }
  EXPECT_EQ(lost, 0) << what << ": the first element overwritten is " << first % lda << ", " << first / lda;
}

}  // namespace qorv_test
