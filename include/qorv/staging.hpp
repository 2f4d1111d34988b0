// Host staging of the host-fallback variants: one 64-byte-aligned host block for all operands of a
// call, and byte-range copies between its pieces and SYCL buffers or USM. Byte counts and byte
// offsets are unsigned 64-bit values, counted from the start of the operand's storage and never
// scaled by the element size.
#pragma once

#include <array>
#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

#include <qorv_core_service.h>
#include <sycl/sycl.hpp>

namespace tavrin::qorv::lapack::internal {
namespace {

// Room a piece takes in the block: its byte count rounded up to a multiple of 64.
inline std::size_t staging_room(std::size_t bytes) { return (bytes + 63) & ~static_cast<std::size_t>(63); }

// _qorv_alloc_host_buffer(&block, &a, bytes_a, &b, bytes_b, ..., nullptr): one block from
// qorv_serv_malloc(total, 64) cut into pieces that start on 64-byte boundaries, in the order of the
// pairs; each slot receives its piece's address (a piece of 0 bytes takes no room). Stores and
// returns the block; the caller releases it once with qorv_serv_free. When every count is 0 nothing
// is allocated and everything is null. When the block cannot be had (or the total does not fit in
// 64 bits) the block and every slot are null, so that no slot points into nothing.
[[maybe_unused]] void* _qorv_alloc_host_buffer(void** block, ...) {
  std::va_list args;
  va_start(args, block);
  std::size_t total = 0;
  bool fits = true;
  for (void** slot = va_arg(args, void**); slot != nullptr; slot = va_arg(args, void**)) {
    const std::size_t bytes = va_arg(args, std::size_t);
    const std::size_t room = staging_room(bytes);
    if (bytes > std::numeric_limits<std::size_t>::max() - 63 || room > std::numeric_limits<std::size_t>::max() - total)
      fits = false;
    else
      total += room;
  }
  va_end(args);

  char* base = fits && total != 0 ? static_cast<char*>(qorv_serv_malloc(total, 64)) : nullptr;
  *block = base;

  va_start(args, block);
  std::size_t at = 0;
  for (void** slot = va_arg(args, void**); slot != nullptr; slot = va_arg(args, void**)) {
    const std::size_t bytes = va_arg(args, std::size_t);
    *slot = base == nullptr ? nullptr : base + at;
    if (base != nullptr) at += staging_room(bytes);
  }
  va_end(args);
  return base;
}

// The host-copy frame of a host variant, written once over the way its operands are reached (OpenCL
// objects or SYCL memory): one block for the operands' pieces (at most four, in operand order), the
// reads of the operands marked read, the host routine on the pieces, the writes back of the operands
// marked write, and the completion. An operand has `bytes`, `read` and `write`; one of 0 bytes is
// neither read nor written. The way `t` says what each step means and how a failure ends the call:
//   t.no_block()         the block cannot be had (nothing has been copied yet)
//   t.read(op, piece)    starts the copy of op into its piece; false ends the reads
//   t.reads_done()       waits for the reads (for the caller's events when nothing was read); false
//                        ends the call before the host routine runs
//   t.write(op, piece)   starts the copy of the piece back into op; false ends the writes
//   t.writes_done()      waits for the writes and reports completion
//   t.settle()           waits, without raising anything, for the copies still on their way
// The block is released however the call ends, after t.settle(): a copy started before a later step
// failed (by an exception) still reads or writes it.
template <typename Op, typename Way, typename Host>
void staged_on_host(const std::vector<Op>& ops, Way& t, Host&& host) {
  std::array<void*, 4> pieces{};
  std::array<std::size_t, 4> bytes{};
  for (std::size_t i = 0; i < ops.size(); ++i) bytes[i] = ops[i].bytes;
  void* block = nullptr;
  _qorv_alloc_host_buffer(&block, &pieces[0], bytes[0], &pieces[1], bytes[1], &pieces[2], bytes[2], &pieces[3],
                          bytes[3], static_cast<void**>(nullptr));
  const std::unique_ptr<void, void (*)(void*)> held(block, ::qorv_serv_free);
  struct settling {
    Way& t;
    ~settling() { t.settle(); }
  } const settled{t};
  if (block == nullptr && (bytes[0] | bytes[1] | bytes[2] | bytes[3]) != 0) return t.no_block();

  for (std::size_t i = 0; i < ops.size(); ++i) {
    if (!ops[i].read || ops[i].bytes == 0) continue;
    if (!t.read(ops[i], pieces[i])) break;
  }
  if (!t.reads_done()) return;
  host(pieces.data());
  for (std::size_t i = 0; i < ops.size(); ++i) {
    if (!ops[i].write || ops[i].bytes == 0) continue;
    if (!t.write(ops[i], pieces[i])) break;
  }
  t.writes_done();
}

// Copies `bytes` bytes from byte `offset` of b into dest, through host access to b: on return dest
// holds them, after every earlier writer of b. A range past the end of b is refused with
// errc::invalid and nothing is copied.
template <typename T>
void _qorv_read_buffer(sycl::queue& queue, const std::vector<sycl::event>& deps, sycl::event* e,
                       sycl::buffer<T, 1>& b, std::size_t offset, std::size_t bytes, void* dest) {
  const std::size_t size = b.size() * sizeof(T);
  if (offset > size || bytes > size - offset)
    throw sycl::exception(sycl::make_error_code(sycl::errc::invalid),
                          "Requested read would exceed the bounds of the buffer");
  sycl::host_accessor<T, 1, sycl::access_mode::read> acc(b);
  qorv_serv_memcpy_s(dest, bytes, reinterpret_cast<const char*>(acc.get_pointer()) + offset, bytes);
}

// Submits the copy of `bytes` bytes from byte `offset` of src into dest after deps and stores its
// event in *e; dest holds the bytes once that event has completed.
template <typename T>
void _qorv_read_buffer(sycl::queue& queue, const std::vector<sycl::event>& deps, sycl::event* e, const T* src,
                       std::size_t offset, std::size_t bytes, void* dest) {
  *e = queue.memcpy(dest, reinterpret_cast<const char*>(src) + offset, bytes, deps);
}

// Copies `bytes` bytes from src to byte `offset` of b; the copy has completed when the call returns.
// An asynchronous failure of the copy is raised here (through the queue's asynchronous handler),
// not left for a caller that would report success over unchanged data.
template <typename T>
void _qorv_write_buffer(sycl::queue& queue, const std::vector<sycl::event>& deps, sycl::event* e,
                        sycl::buffer<T, 1>& b, std::size_t offset, std::size_t bytes, const void* src) {
  sycl::buffer<char, 1> view = b.template reinterpret<char, 1>(sycl::range<1>(b.size() * sizeof(T)));
  queue
      .submit([&](sycl::handler& h) {
        sycl::accessor<char, 1, sycl::access_mode::write> acc(view, h, sycl::range<1>(bytes), sycl::id<1>(offset));
        h.copy(static_cast<const char*>(src), acc);
      })
      .wait_and_throw();
}

// Submits the copy of `bytes` bytes from src to byte `offset` of dest after deps and stores its
// event in *e.
template <typename T>
void _qorv_write_buffer(sycl::queue& queue, const std::vector<sycl::event>& deps, sycl::event* e, T* dest,
                        std::size_t offset, std::size_t bytes, const void* src) {
  *e = queue.memcpy(reinterpret_cast<char*>(dest) + offset, src, bytes, deps);
}

// Submits an empty kernel after deps; its event goes to *e when e is not null.
[[maybe_unused]] void _qorv_enqueue_marker(sycl::queue& queue, const std::vector<sycl::event>& deps, sycl::event* e) {
  sycl::event marker = queue.submit([&](sycl::handler& h) {
    if (!deps.empty()) h.depends_on(deps);
    h.single_task([] {});
  });
  if (e != nullptr) *e = marker;
}

}  // namespace
}  // namespace tavrin::qorv::lapack::internal
