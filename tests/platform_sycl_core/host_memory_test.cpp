// Buffers and the caller's host memory: a buffer over writable host memory works in it and leaves its contents
// there; final data, write-back off, read-only host memory, sub-buffers and handle copies keep their rules; buffers
// from iterators or without host memory reuse storage pages.
#include <gtest/gtest.h>

#include <sycl/sycl.hpp>

#include <cmath>
#include <functional>
#include <limits>
#include <numeric>
#include <string>
#include <vector>

// Named: the suite compiles as one unit with the other files of this program.
namespace host_memory {
namespace {

constexpr std::size_t n = 1000;

// Adds `value` to every element of `b` on the device.
void add(sycl::queue& q, sycl::buffer<double, 1>& b, double value) {
  q.submit([&](sycl::handler& cgh) {
    sycl::accessor a(b, cgh, sycl::read_write);
    cgh.parallel_for(b.get_range(), [=](sycl::id<1> i) { a[i] += value; });
  });
}

TEST(HostMemory, ABufferWorksInTheCallersMemoryAndLeavesItsContentsThere) {
  sycl::queue q;
  std::vector<double> host(n, 1.0);
  {
    sycl::buffer<double, 1> b(host.data(), sycl::range<1>(n));
    sycl::buffer<double, 1> sub(b, sycl::id<1>(100), sycl::range<1>(50));
    auto bytes = sub.reinterpret<unsigned char>(sycl::range<1>(50 * sizeof(double)));
    add(q, b, 1.0);
    add(q, sub, 10.0);
    {
      // Every view of the buffer is the caller's memory, at the view's place in it.
      sycl::host_accessor whole(b, sycl::read_only);
      sycl::host_accessor part(sub, sycl::read_only);
      sycl::host_accessor raw(bytes, sycl::read_only);
      EXPECT_EQ(whole.get_pointer(), host.data());
      EXPECT_EQ(part.get_pointer(), host.data() + 100);
      EXPECT_EQ(static_cast<const void*>(raw.get_pointer()), static_cast<const void*>(host.data() + 100));
      EXPECT_EQ(part[0], 12.0);
    }
    // A copy of the handle outlives the original; the buffer ends with the last handle.
    sycl::buffer<double, 1> copy = b;
    b = sycl::buffer<double, 1>{sycl::range<1>(1)};
    add(q, copy, 100.0);
  }
  for (std::size_t i = 0; i < n; ++i) ASSERT_EQ(host[i], (i >= 100 && i < 150) ? 112.0 : 102.0) << i;
}

// Where the contents go when the buffer is destroyed, as set before the buffer is first used or after.
TEST(HostMemory, FinalDataAndWriteBackDecideWhatTheCallerSees) {
  using settings = std::function<void(sycl::buffer<double, 1>&, double* host, double* other)>;
  const settings none = [](sycl::buffer<double, 1>&, double*, double*) {};
  struct row {
    std::string what;
    settings before, after;  // before the first command on the buffer, after it
    double host, other;      // what the caller's memory and `other` hold once the buffer is gone; NaN: not checked
  };
  const double any = std::numeric_limits<double>::quiet_NaN();
  const std::vector<row> rows = {
      {"default", none, none, 3.0, 0.0},
      {"write-back off", [](auto& b, double*, double*) { b.set_write_back(false); }, none, 1.0, 0.0},
      {"final data null", [](auto& b, double*, double*) { b.set_final_data(nullptr); }, none, 1.0, 0.0},
      {"final data elsewhere", [](auto& b, double*, double* o) { b.set_final_data(o); }, none, 1.0, 3.0},
      {"final data elsewhere, write-back off",
       [](auto& b, double*, double* o) {
         b.set_final_data(o);
         b.set_write_back(false);
       },
       none, 1.0, 0.0},
      {"write-back off, then on again",
       [](auto& b, double*, double*) {
         b.set_write_back(false);
         b.set_write_back(true);
       },
       none, 3.0, 0.0},
      {"final data elsewhere, then back to the host memory",
       [](auto& b, double* h, double* o) {
         b.set_final_data(o);
         b.set_final_data(h);
       },
       none, 3.0, 0.0},
      {"final data elsewhere through a copy of the handle",
       [](auto& b, double*, double* o) {
         sycl::buffer<double, 1> copy = b;
         copy.set_final_data(o);
       },
       none, 1.0, 3.0},
      {"write-back off through a sub-buffer",
       [](auto& b, double*, double*) { sycl::buffer<double, 1>(b, sycl::id<1>(0), sycl::range<1>(1)).set_write_back(false); },
       none, 1.0, 0.0},
      {"final data elsewhere after use", none, [](auto& b, double*, double* o) { b.set_final_data(o); }, any, 3.0},
      {"write-back off after use", none, [](auto& b, double*, double*) { b.set_write_back(false); }, any, 0.0},
      {"final data null after use", none, [](auto& b, double*, double*) { b.set_final_data(nullptr); }, any, 0.0},
  };
  sycl::queue q;
  for (const row& r : rows) {
    std::vector<double> host(n, 1.0), other(n, 0.0);
    {
      sycl::buffer<double, 1> b(host.data(), sycl::range<1>(n));
      r.before(b, host.data(), other.data());
      add(q, b, 1.0);
      r.after(b, host.data(), other.data());
      add(q, b, 1.0);
      sycl::host_accessor h(b, sycl::read_only);
      ASSERT_EQ(h[n - 1], 3.0) << r.what;
    }
    for (std::size_t i = 0; i < n; ++i) {
      if (!std::isnan(r.host)) { ASSERT_EQ(host[i], r.host) << r.what << " at " << i; }
      ASSERT_EQ(other[i], r.other) << r.what << " at " << i;
    }
  }
}

TEST(HostMemory, ReadOnlyHostMemoryIsNeverWritten) {
  sycl::queue q;
  const std::vector<double> source(n, 1.0);
  std::vector<double> other(n, 0.0);
  {
    sycl::buffer<double, 1> b(source.data(), sycl::range<1>(n));
    sycl::buffer<double, 1> c(source.data(), sycl::range<1>(n));
    c.set_final_data(other.data());
    add(q, b, 1.0);
    add(q, c, 5.0);
    sycl::host_accessor h(b);
    EXPECT_NE(h.get_pointer(), source.data());
    EXPECT_EQ(h[0], 2.0);
    h[1] = 7.0;
  }
  for (std::size_t i = 0; i < n; ++i) {
    ASSERT_EQ(source[i], 1.0) << i;
    ASSERT_EQ(other[i], 6.0) << i;
  }
}

TEST(HostMemory, BuffersFromIteratorsOrWithoutHostMemoryWriteNothingBackAndReuseTheirPages) {
  sycl::queue q;
  std::vector<double> source(n);
  std::iota(source.begin(), source.end(), 0.0);
  {
    sycl::buffer<double, 1> b(source.begin(), source.end());
    add(q, b, 1.0);
    sycl::host_accessor h(b, sycl::read_only);
    EXPECT_NE(h.get_pointer(), source.data());
    for (std::size_t i = 0; i < n; ++i) ASSERT_EQ(h[i], double(i) + 1.0) << i;
  }
  for (std::size_t i = 0; i < n; ++i) ASSERT_EQ(source[i], double(i)) << i;

  // A large buffer made again after one of its size is gone gets the same pages, and all of them.
  const std::size_t large = std::size_t(1) << 20;
  const double* first = nullptr;
  for (int round = 0; round < 2; ++round) {
    sycl::buffer<double, 1> b{sycl::range<1>(large)};
    q.submit([&](sycl::handler& cgh) {
      sycl::accessor a(b, cgh, sycl::write_only, sycl::no_init);
      cgh.parallel_for(b.get_range(), [=](sycl::id<1> i) { a[i] = double(i[0]); });
    });
    sycl::host_accessor h(b, sycl::read_only);
    for (std::size_t i = 0; i < large; i += 4099) ASSERT_EQ(h[i], double(i)) << i;
    ASSERT_EQ(h[large - 1], double(large - 1));
#if defined(__SANITIZE_ADDRESS__)
    (void)first;  // the sanitizer's allocator keeps freed pages back for a while
#else
    if (round == 1) { EXPECT_EQ(h.get_pointer(), first); }
#endif
    first = h.get_pointer();
  }
}

}  // namespace
}  // namespace host_memory
