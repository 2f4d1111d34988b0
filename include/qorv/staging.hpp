// Host staging of the host-fallback variants: one 64-byte-aligned host block for all operands of a
// call, and copies between its pieces and SYCL buffers or USM, of a byte range or of the columns of
// a matrix operand. Byte counts and byte offsets are unsigned 64-bit values, counted from the start
// of the operand's storage and never scaled by the element size.
#pragma once

#include <algorithm>
#include <array>
#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

#include <qorv/compact_ld.hpp>
#include <qorv/kernels.hpp>
#include <qorv_core_service.h>
#include <sycl/sycl.hpp>

namespace tavrin::qorv::lapack::internal {

// How one operand lies in the caller's memory and in its host piece: `cols` columns of `column` bytes,
// `pitch` bytes apart from the operand's byte offset on, `piece_pitch` bytes apart in the piece. A
// vector or any plain byte range is one column. A matrix's piece holds its columns at the compact
// leading dimension, so that a block of a much larger matrix costs what the block costs.
struct staged_layout {
  std::size_t column = 0, cols = 0, pitch = 0, piece_pitch = 0;

  bool empty() const { return column == 0 || cols == 0; }
  // Bytes the piece takes (SIZE_MAX, which no allocation satisfies, past the address space).
  std::size_t piece_bytes() const { return empty() ? 0 : spanned(piece_pitch); }
  // Bytes from the operand's first byte to its last.
  std::size_t span() const { return empty() ? 0 : spanned(pitch); }
  // The operand and its piece have no gaps between their columns: one transfer reads or writes it. Across
  // gaps the columns travel alone, since the bytes between them may be another call's meanwhile.
  bool whole() const { return cols <= 1 || (pitch == column && piece_pitch == column); }

 private:
  std::size_t spanned(std::size_t step) const {
    std::size_t r = 0;
    if (__builtin_mul_overflow(cols - 1, step, &r) || __builtin_add_overflow(r, column, &r)) return SIZE_MAX;
    return r;
  }
};

// A range of `bytes` bytes.
inline staged_layout byte_layout(std::size_t bytes) { return {bytes, bytes == 0 ? 0u : 1u, bytes, bytes}; }

// The layout of a rows x cols operand of T at leading dimension ld: its rows of each column, held at staged_ld
// (compact_ld.hpp). Empty when it has no element or its leading dimension is refused; a column beyond the
// address space has SIZE_MAX bytes.
template <typename T>
staged_layout matrix_layout(std::int64_t rows, std::int64_t cols, std::int64_t ld) {
  if (rows <= 0 || cols <= 0 || ld < rows) return {};
  constexpr auto es = static_cast<std::int64_t>(sizeof(T));
  std::int64_t column = 0, pitch = 0;
  if (__builtin_mul_overflow(rows, es, &column) || __builtin_mul_overflow(ld, es, &pitch))
    return {SIZE_MAX, 1, SIZE_MAX, SIZE_MAX};
  return {static_cast<std::size_t>(column), static_cast<std::size_t>(cols), static_cast<std::size_t>(pitch),
          static_cast<std::size_t>(staged_ld<T>(rows, ld) * es)};
}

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
// marked write, and the completion. An operand has a `layout`, `read` and `write`; an empty one is
// neither read nor written, and its piece takes no room. The way `t` says what each step means and
// how a failure ends the call:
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
  for (std::size_t i = 0; i < ops.size(); ++i) bytes[i] = ops[i].layout.piece_bytes();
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
    if (!ops[i].read || bytes[i] == 0) continue;
    if (!t.read(ops[i], pieces[i])) break;
  }
  if (!t.reads_done()) return;
  host(pieces.data());
  for (std::size_t i = 0; i < ops.size(); ++i) {
    if (!ops[i].write || bytes[i] == 0) continue;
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

// The 2-D forms: the columns of an operand (layout l, from byte `offset` of its storage) to and from their
// places in a piece, each form ordered as its byte-range form is (a USM form may have completed already when
// it returns, see each_column_copy; its event then is one already complete). Only the columns travel: the
// bytes between them are neither read nor written (another call may own them). An operand without gaps is
// read and written in one transfer.

// Moves the columns of USM memory `mem` after deps and stores in *e an event that completes with all of
// them. Host and shared USM of the queue's context, which the host reaches, is copied here, column j by
// column(j), once deps have completed (a failure among them raised through its queue's handler) and, on an
// in-order queue, the work submitted to it before (which precedes the call without an event and may still
// be writing the memory), and *e is an event already complete: a command per column, or a host task that
// a runtime hands to another thread, costs more than the copy. Other memory (device USM, or memory the
// context does not know) takes copy(j), a copy command per column; a submission that fails waits for the
// copies already under way, which read or write a piece the caller then releases.
template <typename Column, typename Copy>
void each_column_copy(sycl::queue& queue, const std::vector<sycl::event>& deps, sycl::event* e, const void* mem,
                      std::size_t cols, const Column& column, const Copy& copy) {
  if (host_reaches(queue, mem)) {
    sycl::event::wait_and_throw(deps);
    wait_for_earlier_work(queue, {});
    for (std::size_t j = 0; j < cols; ++j) column(j);
    *e = sycl::event();
    return;
  }
  std::vector<sycl::event> columns;
  columns.reserve(cols);
  try {
    for (std::size_t j = 0; j < cols; ++j) columns.push_back(copy(j));
    *e = queue.submit([&](sycl::handler& h) {
      h.depends_on(columns);
      h.single_task([] {});
    });
  } catch (...) {
    sycl::event::wait(columns);
    throw;
  }
}

// Copies the columns from b into dest, through host access to the span of b they lie in (after every
// earlier writer of b). A span past the end of b is refused with errc::invalid and nothing is copied.
template <typename T>
void _qorv_read_matrix(sycl::queue& queue, const std::vector<sycl::event>& deps, sycl::event* e,
                       sycl::buffer<T, 1>& b, std::size_t offset, const staged_layout& l, void* dest) {
  if (l.whole()) return _qorv_read_buffer<T>(queue, deps, e, b, offset, l.span(), dest);
  const std::size_t size = b.size() * sizeof(T), span = l.span();
  if (offset > size || span > size - offset)
    throw sycl::exception(sycl::make_error_code(sycl::errc::invalid),
                          "Requested read would exceed the bounds of the buffer");
  sycl::buffer<char, 1> view = b.template reinterpret<char, 1>(sycl::range<1>(size));
  sycl::host_accessor<char, 1, sycl::access_mode::read> acc(view, sycl::range<1>(span), sycl::id<1>(offset));
  const char* from = &acc[0];
  for (std::size_t j = 0; j < l.cols; ++j)
    qorv_serv_memcpy_s(static_cast<char*>(dest) + j * l.piece_pitch, l.column, from + j * l.pitch, l.column);
}

// Copies the columns from src into dest after deps and stores in *e an event that completes with all of
// them (each_column_copy).
template <typename T>
void _qorv_read_matrix(sycl::queue& queue, const std::vector<sycl::event>& deps, sycl::event* e, const T* src,
                       std::size_t offset, const staged_layout& l, void* dest) {
  if (l.whole()) return _qorv_read_buffer<T>(queue, deps, e, src, offset, l.span(), dest);
  const char* from = reinterpret_cast<const char*>(src) + offset;
  char* to = static_cast<char*>(dest);
  each_column_copy(
      queue, deps, e, src, l.cols,
      [&](std::size_t j) { std::memcpy(to + j * l.piece_pitch, from + j * l.pitch, l.column); },
      [&](std::size_t j) { return queue.memcpy(to + j * l.piece_pitch, from + j * l.pitch, l.column, deps); });
}

// Copies the columns from src into b through host access to the span they lie in (after every earlier
// user of b); the copy has completed when the call returns, and an asynchronous failure that reached the
// queue before it is raised here (through the queue's handler), as the byte-range form does. A span past
// the end of b is refused with errc::invalid and nothing is written.
template <typename T>
void _qorv_write_matrix(sycl::queue& queue, const std::vector<sycl::event>& deps, sycl::event* e,
                        sycl::buffer<T, 1>& b, std::size_t offset, const staged_layout& l, const void* src) {
  if (l.whole()) return _qorv_write_buffer<T>(queue, deps, e, b, offset, l.span(), src);
  const std::size_t size = b.size() * sizeof(T), span = l.span();
  if (offset > size || span > size - offset)
    throw sycl::exception(sycl::make_error_code(sycl::errc::invalid),
                          "Requested write would exceed the bounds of the buffer");
  sycl::buffer<char, 1> view = b.template reinterpret<char, 1>(sycl::range<1>(size));
  {
    sycl::host_accessor<char, 1, sycl::access_mode::write> acc(view, sycl::range<1>(span), sycl::id<1>(offset));
    char* to = &acc[0];
    for (std::size_t j = 0; j < l.cols; ++j)
      std::memcpy(to + j * l.pitch, static_cast<const char*>(src) + j * l.piece_pitch, l.column);
  }
  queue.throw_asynchronous();
}

// Copies the columns from src into dest after deps and stores in *e an event that completes with all of
// them (each_column_copy).
template <typename T>
void _qorv_write_matrix(sycl::queue& queue, const std::vector<sycl::event>& deps, sycl::event* e, T* dest,
                        std::size_t offset, const staged_layout& l, const void* src) {
  if (l.whole()) return _qorv_write_buffer<T>(queue, deps, e, dest, offset, l.span(), src);
  char* to = reinterpret_cast<char*>(dest) + offset;
  const char* from = static_cast<const char*>(src);
  each_column_copy(
      queue, deps, e, dest, l.cols,
      [&](std::size_t j) { std::memcpy(to + j * l.pitch, from + j * l.piece_pitch, l.column); },
      [&](std::size_t j) { return queue.memcpy(to + j * l.pitch, from + j * l.piece_pitch, l.column, deps); });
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
