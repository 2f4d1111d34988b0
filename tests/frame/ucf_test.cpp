// ucf views over USM and buffers: element addresses, conversion and narrowing (sub-buffer rules),
// accessors, host spans, the info copy and host-accessible pointer arrays.
#include <qorv/ucf.hpp>

#include <complex>
#include <cstdint>
#include <numeric>
#include <stdexcept>
#include <vector>

#include "device_fixture.hpp"

namespace ucf = tavrin::qorv::lapack::ucf;
namespace sptr = tavrin::qorv::lapack::sptr;
namespace utility = tavrin::qorv::lapack::utility;
using ucf::api;

namespace {

std::vector<double> iota(std::size_t n) {
  std::vector<double> v(n);
  std::iota(v.begin(), v.end(), 0.0);
  return v;
}

template <typename T>
std::vector<T> contents(sycl::buffer<T, 1> b) {
  sycl::host_accessor<T, 1, sycl::access_mode::read> acc(b);
  return std::vector<T>(acc.begin(), acc.end());
}

TEST(UsmViews, ElementAddressAndConstness) {
  double a[10] = {};
  const ucf::mem<double, api::usm, 2> m{a, 0, 4, 3, 2, 5, a};
  EXPECT_EQ(m.ptr(), a + 4);
  const ucf::mem<const double, api::usm, 2> read_only = m;  // a view of T serves as a view of const T
  EXPECT_EQ(read_only.ptr(), a + 4);
  EXPECT_EQ(read_only.ld, 5);
  const ucf::mem<double, api::usm, 1> v{a, 0, 2, 3 * sizeof(double), a};
  EXPECT_EQ(v.ptr(), a + 2);
  EXPECT_EQ(v.size, 24);
  const ucf::mem<double, api::usm, 1> null_view{nullptr, 0, 7, 0, nullptr};
  EXPECT_EQ(null_view.ptr(), nullptr);
  const ucf::mem<const double, api::usm, 1>& read_only_null = null_view;
  EXPECT_EQ(read_only_null.ptr(), nullptr);
}

TEST(BufferViews, ConversionKeepsTheWholeStorage) {
  sycl::buffer<double, 1> b(sycl::range<1>(20));
  { sycl::host_accessor<double, 1> acc(b); std::iota(acc.begin(), acc.end(), 0.0); }
  const ucf::mem<double, api::buffer, 1> v(b, 3, 5);
  EXPECT_EQ(v.size, 24);
  EXPECT_EQ(v.offset, 5);
  EXPECT_EQ(v.reserved, 0);
  sycl::buffer<double, 1> whole = v;
  EXPECT_EQ(whole.size(), 20u);
  EXPECT_EQ(contents(whole)[0], 0.0);
  // Narrowing: element 0 is the view's element 5, three elements.
  sycl::buffer<double, 1> narrow = ucf::make_sycl_subbuffer(v);
  EXPECT_EQ(contents(narrow), (std::vector<double>{5, 6, 7}));
  // A const view over the same storage, of a matrix: rows 3, cols 2, ld 5 from element 2.
  const ucf::mem<const double, api::buffer, 2> m(b, 3, 2, 5, 2);
  sycl::buffer<double, 1> block = ucf::make_sycl_subbuffer(m);
  const std::vector<double> elements = contents(block);
  ASSERT_EQ(elements.size(), 8u);
  EXPECT_EQ(elements[2 + 1 * 5], 2 + 7.0);  // element (2, 1) of the view
}

TEST(BufferViews, NarrowedBufferSharesTheCallersStorage) {
  std::vector<double> host = iota(8);
  {
    sycl::buffer<double, 1> b(host.data(), sycl::range<1>(8));
    const ucf::mem<double, api::buffer, 1> v(b, 2, 3);
    sycl::buffer<double, 1> narrow = ucf::make_sycl_subbuffer(v);
    sycl::queue q;
    q.submit([&](sycl::handler& h) {
      sycl::accessor<double, 1, sycl::access_mode::read_write> acc(narrow, h);
      h.single_task([=] { acc[0] = -1; acc[1] = -2; });
    });
  }
  EXPECT_EQ(host, (std::vector<double>{0, 1, 2, -1, -2, 5, 6, 7}));
}

// Views of different element types share one storage: an int view over a double scratchpad.
TEST(BufferViews, InfoViewOverAScratchpad) {
  sycl::buffer<double, 1> scratch(sycl::range<1>(4));
  const ucf::mem<double, api::buffer, 1> s(scratch, 4, 0);
  ucf::mem<int, api::buffer, 1> info;
  info.storage = s.storage;
  info.size = 4;
  sycl::buffer<int, 1> slot = ucf::make_sycl_subbuffer(info);
  EXPECT_EQ(slot.size(), 1u);
  { sycl::host_accessor<int, 1> acc(slot); acc[0] = 3; }
  int local[2] = {-1, -1};
  sycl::queue q;
  ucf::copy(q, info, sptr::span<int, sptr::is_usm::no, 1>{local, 0, 4}, 1, {}).wait();
  EXPECT_EQ(local[0], 3);
  EXPECT_EQ(local[1], -1);
}

TEST(BufferViews, SubBufferRules) {
  sycl::buffer<double, 1> parent(sycl::range<1>(10));
  { sycl::host_accessor<double, 1> acc(parent); std::iota(acc.begin(), acc.end(), 0.0); }
  sycl::buffer<double, 1> sub(parent, sycl::id<1>(4), sycl::range<1>(4));
  const ucf::mem<double, api::buffer, 1> v(sub, 2, 1);
  // The conversion covers exactly the caller's sub-buffer.
  EXPECT_EQ(contents(static_cast<sycl::buffer<double, 1>>(v)), (std::vector<double>{4, 5, 6, 7}));
  // A caller's sub-buffer cannot be narrowed again.
  EXPECT_THROW(ucf::make_sycl_subbuffer(v), sycl::exception);
  // Narrowing past the end, and an empty matrix with a negative extent, are refused.
  EXPECT_THROW(ucf::make_sycl_subbuffer(ucf::mem<double, api::buffer, 1>(parent, 3, 8)), sycl::exception);
  EXPECT_THROW(ucf::make_sycl_subbuffer(ucf::mem<double, api::buffer, 2>(parent, 3, 0, 5, 0)), sycl::exception);
}

class BufferAccess : public OnBothDevices {};

TEST_P(BufferAccess, AccessorsCoverTheirRegion) {
  std::vector<double> host = iota(20);
  {
    sycl::buffer<double, 1> b(host.data(), sycl::range<1>(20));
    const ucf::mem<const double, api::buffer, 2> m(b, 9, 9, 9, 10);
    // r = {3, 2}, ld 5 from offset 10: elements 10 to 17.
    double* sum = sycl::malloc_shared<double>(2, q);
    q.submit([&](sycl::handler& h) {
      auto acc = m.get_access(h, sycl::range<2>(3, 2), 5, 0);
      h.single_task([=] {
        sum[0] = 0;
        for (std::size_t k = 0; k < acc.size(); ++k) sum[0] += acc[k];
        sum[1] = static_cast<double>(acc.size());
      });
    }).wait();
    EXPECT_EQ(sum[1], 8);
    EXPECT_EQ(sum[0], 10 + 11 + 12 + 13 + 14 + 15 + 16 + 17);
    sycl::free(sum, q);

    // Write in a host task over a vector view of 3 elements at offset 4: elements 4 to 6.
    const ucf::mem<double, api::buffer, 1> v(b, 3, 4);
    q.submit([&](sycl::handler& h) {
      auto acc = v.get_access(h);
      h.host_task([=] {
        for (std::size_t k = 0; k < acc.size(); ++k) acc[k] = -1;
      });
    });
    // Host access to a matrix view: rows 2, cols 2, ld 3 from element 14 covers 14 to 18.
    const ucf::mem<double, api::buffer, 2> hm(b, 2, 2, 3, 14);
    auto hacc = hm.get_host_access();
    EXPECT_EQ(hacc.size(), 5u);
    hacc[0] = -2;
    hacc[4] = -3;
  }
  std::vector<double> expected = iota(20);
  expected[4] = expected[5] = expected[6] = -1;
  expected[14] = -2;
  expected[18] = -3;
  EXPECT_EQ(host, expected);

  std::vector<std::int64_t> pivots(6, 9);
  {
    sycl::buffer<std::int64_t, 1> p(pivots.data(), sycl::range<1>(6));
    const ucf::mem<std::int64_t, api::buffer, 1> pv(p, 2, 3);
    auto acc = pv.get_host_access();
    EXPECT_EQ(acc.size(), 2u);
    acc[0] = 1;
    acc[1] = 2;
  }
  EXPECT_EQ(pivots, (std::vector<std::int64_t>{9, 9, 9, 1, 2, 9}));
}

TEST_P(BufferAccess, CopiesBetweenViewsAndHostSpans) {
  std::vector<std::complex<float>> host(6, {0, 0});
  {
    sycl::buffer<std::complex<float>, 1> b(host.data(), sycl::range<1>(6));
    const ucf::mem<std::complex<float>, api::buffer, 1> v(b, 4, 2);
    const std::complex<float> in[3] = {{1, 2}, {3, 4}, {5, 6}};
    ucf::copy(q, sptr::span<const std::complex<float>, sptr::is_usm::no, 1>{in, 1, 16}, v, 2, {}).wait();
    std::complex<float> out[4] = {};
    ucf::copy(q, v, sptr::span<std::complex<float>, sptr::is_usm::no, 1>{out, 1, 24}, 3, {}).wait();
    EXPECT_EQ(out[0], std::complex<float>(0, 0));
    EXPECT_EQ(out[1], std::complex<float>(3, 4));
    EXPECT_EQ(out[2], std::complex<float>(5, 6));
    EXPECT_EQ(out[3], std::complex<float>(0, 0));
  }
  EXPECT_EQ(host[2], std::complex<float>(3, 4));
  EXPECT_EQ(host[4], std::complex<float>(0, 0));
}

class HostAccessible : public OnBothDevices {};

TEST_P(HostAccessible, DeviceArraysAreCopiedOthersAreNot) {
  double a = 1, b = 2, c = 3;
  double* ptrs_host[3] = {&a, &b, &c};
  double** device = sycl::malloc_device<double*>(3, q);
  double** shared = sycl::malloc_shared<double*>(3, q);
  q.memcpy(device, ptrs_host, sizeof ptrs_host).wait();
  std::copy(ptrs_host, ptrs_host + 3, shared);

  std::vector<double*> storage(5, &a);
  // The second group of a device array: copied from its element address, into fresh storage.
  auto group = utility::make_host_accessible(q, sptr::span<double*, sptr::is_usm::yes, 1>{device, 1, 16}, storage, 2);
  EXPECT_EQ(group.ptr, storage.data());
  EXPECT_EQ(group.size, 16);
  EXPECT_EQ(storage, (std::vector<double*>{&b, &c}));
  // Count 0: empty storage, a span over it.
  auto none = utility::make_host_accessible(q, sptr::span<double*, sptr::is_usm::yes, 1>{device, 0, 0}, storage, 0);
  EXPECT_TRUE(storage.empty());
  EXPECT_EQ(none.size, 0);

  // Shared and plain host arrays are the caller's own: no copy, later changes seen.
  auto own = utility::make_host_accessible(q, sptr::span<double*, sptr::is_usm::yes, 1>{shared, 1, 16}, storage, 2);
  EXPECT_EQ(own.ptr, shared + 1);
  shared[2] = &a;
  EXPECT_EQ(own.addr()[1], &a);
  auto host_own = utility::make_host_accessible(q, sptr::span<double*, sptr::is_usm::yes, 1>{ptrs_host, 0, 24}, storage, 3);
  EXPECT_EQ(host_own.ptr, ptrs_host);

  // Arrays of pointers to read-only matrices.
  std::vector<const double*> const_storage;
  auto ro = utility::make_host_accessible(
      q, sptr::span<const double* const, sptr::is_usm::yes, 1>{const_cast<const double* const*>(device), 0, 24},
      const_storage, 3);
  EXPECT_EQ(ro.addr()[2], &c);
  sycl::free(device, q);
  sycl::free(shared, q);
}

// An asynchronous failure reaches the queue's handler before the copied pointers are used. The
// runtime reports a failed copy like any asynchronous error of its queue; a failed command just
// before the copy stands in for it here.
TEST_P(HostAccessible, AsynchronousFailureIsRaised) {
  sycl::queue failing(q.get_device(), [](sycl::exception_list errors) {
    for (const std::exception_ptr& e : errors) std::rethrow_exception(e);
  });
  double** device = sycl::malloc_device<double*>(1, failing);
  failing.submit([&](sycl::handler& h) { h.host_task([] { throw std::runtime_error("copy failed"); }); }).wait();
  std::vector<double*> storage;
  EXPECT_THROW(utility::make_host_accessible(failing, sptr::span<double*, sptr::is_usm::yes, 1>{device, 0, 8}, storage, 1),
               std::runtime_error);
  sycl::free(device, failing);
}

FRAME_ON_BOTH_DEVICES(BufferAccess);
FRAME_ON_BOTH_DEVICES(HostAccessible);

}  // namespace
