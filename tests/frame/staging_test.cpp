// Host staging of the host-fallback variants: the block allocator's layout, the byte-range reads
// and writes between host pieces and buffers or USM, and the matrix forms that move only the
// columns of an operand.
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

// A matrix operand's piece holds its columns at the compact leading dimension, which the host routine is
// given; a leading dimension below the rows stages nothing and reaches the host routine as it is.
TEST(Staging, MatrixLayout) {
  struct layout_case {
    std::int64_t rows, cols, ld;
    std::size_t column, cols_staged, pitch, piece_pitch;
    std::int64_t host_ld;
  };
  // double: 8 elements to 64 bytes, so the piece's leading dimension keeps ld modulo 8.
  const std::vector<layout_case> cases = {
      {3, 2, 1000, 24, 2, 8000, 64, 8},  // 3 + 997 % 8
      {3, 2, 3, 24, 2, 24, 24, 3},       // compact already
      {3, 2, 9, 24, 2, 72, 72, 9},       // within 64 bytes of the rows: kept
      {16, 4, (std::int64_t{1} << 31) + 64, 128, 4, ((std::size_t{1} << 31) + 64) * 8, 128, 16},
      {3, 2, 2, 0, 0, 0, 0, 2},  // refused by the host routine: nothing staged
      {0, 2, 5, 0, 0, 0, 0, 5},
  };
  for (const auto& c : cases) {
    const internal::staged_layout l = internal::matrix_layout<double>(c.rows, c.cols, c.ld);
    EXPECT_EQ(l.column, c.column) << c.rows << " x " << c.cols << " ld " << c.ld;
    EXPECT_EQ(l.cols, c.cols_staged) << c.ld;
    if (!l.empty()) {
      EXPECT_EQ(l.pitch, c.pitch) << c.ld;
      EXPECT_EQ(l.piece_pitch, c.piece_pitch) << c.ld;
      EXPECT_EQ(l.piece_bytes(), (c.cols_staged - 1) * c.piece_pitch + c.column) << c.ld;
    }
    EXPECT_EQ(l.piece_bytes() == 0, l.empty());
    if (c.rows > 0) {
      EXPECT_EQ(internal::staged_ld<double>(c.rows, c.ld), c.host_ld) << c.ld;
    }
  }
}

// The matrix forms on both memory models: a read fills each column's place in the piece from the operand, a
// write stores the columns and nothing between them (another call may own those bytes), and either keeps to
// the operand's byte offset even inside an element. Layouts whose columns lie far apart, a few bytes apart
// (the piece keeps the operand's pitch), and dense.
TEST_P(StagingCopies, MatrixReadAndWriteMoveOnlyTheColumns) {
  struct copy_case {
    const char* name;
    internal::staged_layout l;
    std::size_t offset;
  };
  const std::vector<copy_case> cases = {
      {"far", {12, 3, 1000, 16}, 5},
      {"near", {12, 3, 20, 20}, 8},
      {"dense", {12, 3, 12, 12}, 3},
      {"one column", {12, 1, 12, 12}, 1},
  };
  constexpr unsigned char untouched = 0xee;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const internal::staged_layout& l = c.l;
    const std::size_t bytes = c.offset + l.span() + 16, elements = (bytes + 3) / 4;
    std::vector<unsigned char> original(elements * 4);
    for (std::size_t i = 0; i < original.size(); ++i) original[i] = static_cast<unsigned char>(i * 7 + 1);
    const auto in_column = [&](std::size_t at) {
      if (at < c.offset || at >= c.offset + l.span()) return false;
      return (at - c.offset) % l.pitch < l.column;
    };
    // What each model holds after a read and a write: the piece read, and the storage written over. Device
    // USM moves its columns by copy commands, shared USM by the calling thread.
    for (const auto model : {sycl::usm::alloc::device, sycl::usm::alloc::shared, sycl::usm::alloc::unknown}) {
      const bool usm = model != sycl::usm::alloc::unknown;
      SCOPED_TRACE(model == sycl::usm::alloc::device ? "device USM" : usm ? "shared USM" : "buffer");
      std::vector<unsigned char> piece(l.piece_bytes() + 32, untouched), stored(original.size());
      std::vector<unsigned char> source(l.piece_bytes());
      for (std::size_t i = 0; i < source.size(); ++i) source[i] = static_cast<unsigned char>(200 - i);
      std::vector<unsigned char> background(original.size(), 0x33);
      if (usm) {
        auto* device = sycl::malloc<std::int32_t>(elements, q, model);
        q.memcpy(device, original.data(), original.size()).wait();
        sycl::event e;
        internal::_qorv_read_matrix(q, {}, &e, static_cast<const std::int32_t*>(device), c.offset, l, piece.data());
        e.wait_and_throw();
        q.memcpy(device, background.data(), background.size()).wait();
        internal::_qorv_write_matrix(q, {}, &e, device, c.offset, l, source.data());
        e.wait_and_throw();
        q.memcpy(stored.data(), device, stored.size()).wait();
        sycl::free(device, q);
      } else {
        std::vector<std::int32_t> storage(elements);
        std::memcpy(storage.data(), original.data(), original.size());
        {
          sycl::buffer<std::int32_t, 1> b(storage.data(), sycl::range<1>(elements));
          internal::_qorv_read_matrix(q, {}, nullptr, b, c.offset, l, piece.data());
        }
        std::memcpy(storage.data(), background.data(), background.size());
        {
          sycl::buffer<std::int32_t, 1> b(storage.data(), sycl::range<1>(elements));
          internal::_qorv_write_matrix(q, {}, nullptr, b, c.offset, l, source.data());
          EXPECT_THROW(internal::_qorv_read_matrix(q, {}, nullptr, b, bytes, l, piece.data()), sycl::exception);
        }
        std::memcpy(stored.data(), storage.data(), stored.size());
      }
      for (std::size_t j = 0; j < l.cols; ++j)
        for (std::size_t r = 0; r < l.column; ++r) {
          ASSERT_EQ(piece[j * l.piece_pitch + r], original[c.offset + j * l.pitch + r]) << j << ", " << r;
          ASSERT_EQ(stored[c.offset + j * l.pitch + r], source[j * l.piece_pitch + r]) << j << ", " << r;
        }
      for (std::size_t i = l.piece_bytes(); i < piece.size(); ++i) ASSERT_EQ(piece[i], untouched) << i;
      for (std::size_t i = 0; i < stored.size(); ++i)
        if (!in_column(i)) {
          ASSERT_EQ(stored[i], 0x33) << "byte " << i << " outside the columns was written";
        }
    }
  }
}

// A matrix read of device USM whose columns lie a few bytes apart (the piece keeps the operand's pitch)
// reads the columns alone: the bytes past each column may belong to another call, which writes them while
// the read runs (ThreadSanitizer reports a read of them as a race), and the piece's own gaps stay as they
// were.
TEST_P(StagingCopies, MatrixReadLeavesTheGapsToOtherCalls) {
  const internal::staged_layout l{4096, 64, 4096 + 16, 4096 + 16};
  const std::size_t elements = l.span() / 4 + 1;
  auto* src = sycl::malloc_device<std::int32_t>(elements, q);
  q.memset(src, 0x11, elements * 4).wait();
  constexpr unsigned char untouched = 0xee;
  std::vector<unsigned char> piece(l.piece_bytes(), untouched);
  unsigned char* bytes = reinterpret_cast<unsigned char*>(src);
  std::atomic<bool> reading{true};
  std::thread other([&] {
    while (reading.load())
      for (std::size_t j = 0; j + 1 < l.cols; ++j) std::memset(bytes + j * l.pitch + l.column, 0x22, l.pitch - l.column);
  });
  sycl::event e;
  internal::_qorv_read_matrix(q, {}, &e, static_cast<const std::int32_t*>(src), 0, l, piece.data());
  e.wait_and_throw();
  reading = false;
  other.join();
  for (std::size_t j = 0; j < l.cols; ++j)
    for (std::size_t r = 0; r < l.piece_pitch && j * l.piece_pitch + r < piece.size(); ++r)
      ASSERT_EQ(piece[j * l.piece_pitch + r], r < l.column ? 0x11 : untouched) << j << ", " << r;
  sycl::free(src, q);
}

// A matrix read on USM after a dependency that failed raises the failure (through the queue's handler) by the
// time its event has been waited for, whether the host copies the columns itself (shared USM) or a command
// per column does (device USM): the frame then never runs the host routine on data that never came.
TEST_P(StagingCopies, MatrixCopiesRaiseAnEarlierFailure) {
  sycl::queue failing(q.get_device(), [](sycl::exception_list errors) {
    for (const std::exception_ptr& e : errors) std::rethrow_exception(e);
  });
  const internal::staged_layout l{16, 3, 400, 16};
  for (const auto model : {sycl::usm::alloc::device, sycl::usm::alloc::shared}) {
    auto* src = sycl::malloc<std::int32_t>(l.span() / 4, failing, model);
    std::vector<unsigned char> piece(l.piece_bytes());
    const sycl::event failed =
        failing.submit([&](sycl::handler& h) { h.host_task([] { throw std::runtime_error("upload failed"); }); });
    EXPECT_THROW(
        {
          sycl::event e;
          internal::_qorv_read_matrix(failing, {failed}, &e, static_cast<const std::int32_t*>(src), 0, l,
                                      piece.data());
          sycl::event::wait_and_throw({e});
        },
        std::runtime_error)
        << (model == sycl::usm::alloc::device ? "device USM" : "shared USM");
    failing.wait();
    sycl::free(src, failing);
  }
  // A matrix write into a buffer whose last writer failed reports that failure, not success.
  sycl::buffer<std::int32_t, 1> b(sycl::range<1>(l.span() / 4));
  failing.submit([&](sycl::handler& h) {
    sycl::accessor acc(b, h, sycl::write_only);
    h.host_task([acc] { throw std::runtime_error("update failed"); });
  });
  const std::vector<unsigned char> piece(l.piece_bytes());
  EXPECT_THROW(internal::_qorv_write_matrix(failing, {}, nullptr, b, 0, l, piece.data()), std::runtime_error);
}

FRAME_ON_BOTH_DEVICES(StagingCopies);

}  // namespace
