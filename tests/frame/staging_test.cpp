// Host staging of the host-fallback variants: the block allocator's layout, and the byte-range
// reads and writes between host pieces and buffers or USM.
#include <qorv/staging.hpp>

#include <qorv_core_test.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <numeric>
#include <stdexcept>
#include <thread>
#include <vector>

#include "device_fixture.hpp"

namespace internal = tavrin::qorv::lapack::internal;

namespace {

std::uintptr_t address(const void* p) { return reinterpret_cast<std::uintptr_t>(p); }

struct layout_case {
  std::vector<std::size_t> bytes;
  std::vector<std::size_t> offsets;  // of each slot from the block's start
};

void* allocate(void** block, std::vector<void*>& slots, const std::vector<std::size_t>& bytes) {
  slots.assign(4, reinterpret_cast<void*>(1));
  switch (bytes.size()) {
    case 2: return internal::_qorv_alloc_host_buffer(block, &slots[0], bytes[0], &slots[1], bytes[1], nullptr);
    case 3:
      return internal::_qorv_alloc_host_buffer(block, &slots[0], bytes[0], &slots[1], bytes[1], &slots[2], bytes[2],
                                               nullptr);
    default:
      return internal::_qorv_alloc_host_buffer(block, &slots[0], bytes[0], &slots[1], bytes[1], &slots[2], bytes[2],
                                               &slots[3], bytes[3], nullptr);
  }
}

TEST(Staging, BlockLayout) {
  const std::vector<layout_case> cases = {
      {{100, 64, 1}, {0, 128, 192}},
      {{64, 64}, {0, 64}},
      {{0, 10}, {0, 0}},
      {{1000, 24, 24, 8}, {0, 1024, 1088, 1152}},
  };
  for (const auto& c : cases) {
    void* block = nullptr;
    std::vector<void*> slots;
    void* result = allocate(&block, slots, c.bytes);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(result, block);
    EXPECT_EQ(address(block) % 64, 0u);
    for (std::size_t k = 0; k < c.bytes.size(); ++k) EXPECT_EQ(address(slots[k]) - address(block), c.offsets[k]) << k;
    // Every piece is usable up to its rounded end.
    for (std::size_t k = 0; k < c.bytes.size(); ++k) std::memset(slots[k], 0xab, (c.bytes[k] + 63) / 64 * 64);
    qorv_serv_free(block);
  }
}

TEST(Staging, NothingToAllocateOrNoMemory) {
  void* block = reinterpret_cast<void*>(1);
  std::vector<void*> slots;
  EXPECT_EQ(allocate(&block, slots, {0, 0, 0}), nullptr);
  EXPECT_EQ(block, nullptr);
  for (int k = 0; k < 3; ++k) EXPECT_EQ(slots[k], nullptr);

  // When the service library has no memory, no slot points anywhere.
  qorv_core_test_fail_next_mallocs(1);
  block = reinterpret_cast<void*>(1);
  EXPECT_EQ(allocate(&block, slots, {100, 64, 1}), nullptr);
  qorv_core_test_fail_next_mallocs(0);
  EXPECT_EQ(block, nullptr);
  for (int k = 0; k < 3; ++k) EXPECT_EQ(slots[k], nullptr);
  qorv_serv_free(block);
}

class StagingCopies : public OnBothDevices {};

// A buffer read sees the kernel submitted just before it, from exactly the byte offset asked for.
TEST_P(StagingCopies, BufferReadAndWrite) {
  std::vector<std::int32_t> host(8, 0);
  {
    sycl::buffer<std::int32_t, 1> b(host.data(), sycl::range<1>(8));
    q.submit([&](sycl::handler& h) {
      sycl::accessor<std::int32_t, 1, sycl::access_mode::write> acc(b, h);
      h.parallel_for(sycl::range<1>(8), [=](sycl::id<1> i) { acc[i] = 0x01010101 * static_cast<std::int32_t>(i[0] + 1); });
    });
    unsigned char bytes[6] = {};
    internal::_qorv_read_buffer(q, {}, nullptr, b, 5, 6, bytes);
    // Bytes 5..10 of the buffer: elements 1 (bytes 4..7) and 2 (bytes 8..11).
    EXPECT_EQ(std::vector<unsigned char>(bytes, bytes + 6), (std::vector<unsigned char>{2, 2, 2, 3, 3, 3}));
    EXPECT_THROW(internal::_qorv_read_buffer(q, {}, nullptr, b, 30, 4, bytes), sycl::exception);

    const unsigned char in[3] = {0xff, 0xfe, 0xfd};
    internal::_qorv_write_buffer(q, {}, nullptr, b, 1, 3, in);
    // Past the end: refused, buffer unchanged.
    EXPECT_THROW(internal::_qorv_write_buffer(q, {}, nullptr, b, 30, 3, in), sycl::exception);
  }
  EXPECT_EQ(host[0], static_cast<std::int32_t>(0xfdfeff01));
  for (int k = 1; k < 8; ++k) EXPECT_EQ(host[k], 0x01010101 * (k + 1)) << k;
}

TEST_P(StagingCopies, UsmReadWriteAndMarker) {
  double* device = sycl::malloc_device<double>(4, q);
  const double values[4] = {1, 2, 3, 4};
  sycl::event written;
  internal::_qorv_write_buffer(q, {}, &written, device, 8, 24, values);
  double back[2] = {};
  sycl::event read;
  internal::_qorv_read_buffer(q, {written}, &read, static_cast<const double*>(device), 16, 16, back);
  read.wait_and_throw();
  EXPECT_EQ(back[0], 2);
  EXPECT_EQ(back[1], 3);

  std::atomic<bool> done{false};
  sycl::event slow = q.submit([&](sycl::handler& h) {
    h.host_task([&] {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      done = true;
    });
  });
  sycl::event marker;
  internal::_qorv_enqueue_marker(q, {slow}, &marker);
  marker.wait();
  EXPECT_TRUE(done);
  internal::_qorv_enqueue_marker(q, {}, &marker);
  marker.wait();
  internal::_qorv_enqueue_marker(q, {}, nullptr);
  q.wait();
  sycl::free(device, q);
}

// A buffer write that reports success has written: an asynchronous failure is raised through the
// queue's handler before the call returns (a failed command just before the copy stands in for a
// failed copy, which the runtime reports the same way).
TEST_P(StagingCopies, BufferWriteRaisesAsynchronousFailure) {
  sycl::queue failing(q.get_device(), [](sycl::exception_list errors) {
    for (const std::exception_ptr& e : errors) std::rethrow_exception(e);
  });
  failing.submit([&](sycl::handler& h) { h.host_task([] { throw std::runtime_error("copy failed"); }); }).wait();
  sycl::buffer<double, 1> b(sycl::range<1>(2));
  const double value = 1;
  EXPECT_THROW(internal::_qorv_write_buffer(failing, {}, nullptr, b, 0, 8, &value), std::runtime_error);
}

FRAME_ON_BOTH_DEVICES(StagingCopies);

}  // namespace
