// Memory views of the newer routines (ucf layer): ucf::mem over USM pointers or SYCL buffers, the
// host spans sptr::span, and the ways the algorithms reach the memory behind them.
//
// Units, kept by every member and caller: `offset` counts elements of T from the start of the
// storage; `size` (vectors, spans of dimension 1) counts BYTES; rows, cols and ld count elements,
// column-major: element (i, j) lies at storage position offset + i + j * ld, and a matrix occupies
// the rows + (cols - 1) * ld elements from offset (its extent).
//
// A view of T derives from the view of const T with the same api and dim, so it is usable wherever
// a read-only operand is expected.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include <sycl/sycl.hpp>

#include <qorv/checks.hpp>
#include <qorv/events.hpp>
#include <qorv/operand.hpp>
#include <qorv/verbose.hpp>
#include <tavrin/qorv/types.hpp>

namespace tavrin::qorv::lapack {

namespace sptr {

// Whether host code may use the memory directly (no), or it is USM of the queue's context whose
// kind of allocation has not been determined (yes).
enum class is_usm : int { no = 0, yes = 1 };

template <typename T, is_usm U, int Dim>
struct span;

// A plain view of a host or USM array: element k at ptr + offset + k; size in bytes.
template <typename T, is_usm U>
struct span<T, U, 1> {
  T* ptr = nullptr;
  std::int64_t offset = 0;
  std::int64_t size = 0;
  // Address of the first element; null when ptr is null, whatever the offset.
  T* addr() const { return ptr == nullptr ? nullptr : ptr + offset; }
};

// A plain view of a column-major matrix.
template <typename T, is_usm U>
struct span<T, U, 2> {
  T* ptr = nullptr;
  std::int64_t offset = 0;
  std::int64_t rows = 0;
  std::int64_t cols = 0;
  std::int64_t ld = 0;
  T* addr() const { return ptr == nullptr ? nullptr : ptr + offset; }
};

}  // namespace sptr

// How a ucf scratchpad-size query checks its arguments: `query` reports failures as the public
// <routine>_scratchpad_size (its name and positions), `routine` as the computational routine
// itself, `none` checks nothing. Any other value acts as none.
enum class param_check : int { none = 0, query = 1, routine = 2 };

// Runs a query's argument checks as `mode` says: `checks(query_name, true)`, `checks(routine_name,
// false)`, or nothing; the flag picks the positions the failures are reported at.
template <typename Checks>
void check_in_mode(param_check mode, const char* query_name, const char* routine_name, Checks&& checks) {
  if (mode == param_check::query)
    checks(query_name, true);
  else if (mode == param_check::routine)
    checks(routine_name, false);
}

namespace ucf {

enum class api : int { usm = 0, buffer = 1 };

// Per-group arrays of the grouped batches, which the fronts read on the host.
using host_uplos = sptr::span<const uplo, sptr::is_usm::no, 1>;
using host_sizes = sptr::span<const std::int64_t, sptr::is_usm::no, 1>;

template <typename T, api A, int Dim>
struct mem;

// ---- USM views: plain values built field by field from the caller's pointer p, with base and data
// both p: a vector of n elements {p, 0, offset, n * sizeof(T), p}, a matrix {p, 0, offset, rows,
// cols, ld, p} (views of const T end before the data pointer). Argument checks and verbose lines
// use base; writers go through data.

template <typename T>
struct mem<const T, api::usm, 1> {
  const T* base = nullptr;
  std::int64_t reserved = 0;
  std::int64_t offset = 0;
  std::int64_t size = 0;
  // Element address: base + offset, null when base is null.
  const T* ptr() const { return base == nullptr ? nullptr : base + offset; }
};

template <typename T>
struct mem<const T, api::usm, 2> {
  const T* base = nullptr;
  std::int64_t reserved = 0;
  std::int64_t offset = 0;
  std::int64_t rows = 0;
  std::int64_t cols = 0;
  std::int64_t ld = 0;
  const T* ptr() const { return base == nullptr ? nullptr : base + offset; }
};

// A writable USM view: the read-only view's fields, then the data pointer the writers go through.
template <typename View, typename T>
struct writable_usm : View {
  T* data = nullptr;
  T* ptr() const { return data == nullptr ? nullptr : data + this->offset; }
};
template <typename T>
struct mem<T, api::usm, 1> : writable_usm<mem<const T, api::usm, 1>, T> {};
template <typename T>
struct mem<T, api::usm, 2> : writable_usm<mem<const T, api::usm, 2>, T> {};

// count * width bytes for the size word of a view built from unchecked arguments: wraps instead of
// overflowing (the fronts refuse such arguments before the size matters).
inline std::int64_t wrapped_bytes(std::int64_t count, std::uint64_t width) {
  return static_cast<std::int64_t>(static_cast<std::uint64_t>(count) * width);
}

// The one way to build them: usm_vector(p, bytes) and usm_matrix(p, rows, cols, ld) (T may be
// const; a view of const T has no data pointer).
template <typename T>
mem<T, api::usm, 1> usm_vector(T* p, std::int64_t bytes) {
  mem<T, api::usm, 1> v;
  v.base = p;
  v.size = bytes;
  if constexpr (!std::is_const_v<T>) v.data = p;
  return v;
}
template <typename T>
mem<T, api::usm, 2> usm_matrix(T* p, std::int64_t rows, std::int64_t cols, std::int64_t ld) {
  mem<T, api::usm, 2> v;
  v.base = p;
  v.rows = rows;
  v.cols = cols;
  v.ld = ld;
  if constexpr (!std::is_const_v<T>) v.data = p;
  return v;
}

// ---- Buffer views: `storage` is the caller's whole buffer (or sub-buffer) seen as bytes, shared by
// every copy of the view; it copies nothing and never outlives the caller's storage in a way that
// could write it back. A view holds no buffer when storage is empty.

namespace detail {

// a * b for the size words of views built from unchecked arguments: wraps instead of overflowing
// (the routine rejects such arguments before the sizes matter).
inline std::int64_t wrapping_product(std::int64_t a, std::int64_t b) {
  return static_cast<std::int64_t>(static_cast<std::uint64_t>(a) * static_cast<std::uint64_t>(b));
}

template <typename T>
std::shared_ptr<sycl::buffer<std::byte, 1>> byte_view(sycl::buffer<T, 1>& b) {
  return std::make_shared<sycl::buffer<std::byte, 1>>(
      b.template reinterpret<std::byte, 1>(sycl::range<1>(b.size() * sizeof(T))));
}

// The whole storage as a buffer of T.
template <typename T>
sycl::buffer<T, 1> whole(const std::shared_ptr<sycl::buffer<std::byte, 1>>& storage) {
  return storage->template reinterpret<T, 1>(sycl::range<1>(storage->size() / sizeof(T)));
}

// Read accessors are of const T.
template <typename T, sycl::access_mode M>
using access_t = std::conditional_t<M == sycl::access_mode::read, const T, T>;

template <typename T, sycl::access_mode M, sycl::target Tg>
sycl::accessor<access_t<T, M>, 1, M, Tg> access(const std::shared_ptr<sycl::buffer<std::byte, 1>>& storage,
                                                 sycl::handler& h, std::int64_t first, std::int64_t count) {
  sycl::buffer<T, 1> b = whole<T>(storage);
  return sycl::accessor<access_t<T, M>, 1, M, Tg>(b, h, sycl::range<1>(static_cast<std::uint64_t>(count)),
                                                   sycl::id<1>(static_cast<std::uint64_t>(first)));
}

template <typename T, sycl::access_mode M>
sycl::host_accessor<access_t<T, M>, 1, M> host_access(const std::shared_ptr<sycl::buffer<std::byte, 1>>& storage,
                                                       std::int64_t first, std::int64_t count) {
  sycl::buffer<T, 1> b = whole<T>(storage);
  return sycl::host_accessor<access_t<T, M>, 1, M>(b, sycl::range<1>(static_cast<std::uint64_t>(count)),
                                                    sycl::id<1>(static_cast<std::uint64_t>(first)));
}

}  // namespace detail

template <typename T>
struct mem<const T, api::buffer, 1> {
  std::shared_ptr<sycl::buffer<std::byte, 1>> storage;
  std::int64_t reserved = 0;
  std::int64_t offset = 0;
  std::int64_t size = 0;

  mem() = default;
  // A view of count elements from element `offset` of b (note the order: the offset comes last).
  mem(sycl::buffer<T, 1> b, std::int64_t count, std::int64_t offset)
      : storage(detail::byte_view(b)), offset(offset), size(utility::checked_product(count, sizeof(T))) {}

  // The whole storage as a buffer of T: offset and size are NOT applied.
  operator sycl::buffer<T, 1>() const { return detail::whole<T>(storage); }

  // Accessor registered with h over count elements from element offset + off.
  template <sycl::access_mode M = sycl::access_mode::read, sycl::target Tg = sycl::target::device>
  auto get_access(sycl::handler& h, std::int64_t count, std::int64_t off) const {
    return detail::access<T, M, Tg>(storage, h, offset + off, count);
  }
};

template <typename T>
struct mem<T, api::buffer, 1> : mem<const T, api::buffer, 1> {
  using mem<const T, api::buffer, 1>::mem;
  using mem<const T, api::buffer, 1>::get_access;
  mem() = default;

  // Accessor registered with h over the whole view.
  template <sycl::access_mode M = sycl::access_mode::write, sycl::target Tg = sycl::target::host_task>
  auto get_access(sycl::handler& h) const {
    return detail::access<T, M, Tg>(this->storage, h, this->offset, this->size / static_cast<std::int64_t>(sizeof(T)));
  }
  // Host accessor over the whole view; waits for earlier commands on the buffer.
  template <sycl::access_mode M = sycl::access_mode::write>
  auto get_host_access() const {
    return detail::host_access<T, M>(this->storage, this->offset, this->size / static_cast<std::int64_t>(sizeof(T)));
  }
};

template <typename T>
struct mem<const T, api::buffer, 2> {
  std::shared_ptr<sycl::buffer<std::byte, 1>> storage;
  std::int64_t reserved = 0;
  std::int64_t offset = 0;
  std::int64_t rows = 0;
  std::int64_t cols = 0;
  std::int64_t ld = 0;

  mem() = default;
  // A rows x cols matrix with leading dimension ld from element `offset` of b.
  mem(sycl::buffer<T, 1> b, std::int64_t rows, std::int64_t cols, std::int64_t ld, std::int64_t offset)
      : storage(detail::byte_view(b)), offset(offset), rows(rows), cols(cols), ld(ld) {}

  operator sycl::buffer<T, 1>() const { return detail::whole<T>(storage); }

  // Accessor registered with h over the r[0] x r[1] block with leading dimension ld at element
  // offset + off: r[0] + (r[1] - 1) * ld elements.
  template <sycl::access_mode M = sycl::access_mode::read, sycl::target Tg = sycl::target::device>
  auto get_access(sycl::handler& h, sycl::range<2> r, std::int64_t ld, std::int64_t off) const {
    const std::int64_t rows = r[0];
    const std::int64_t cols = r[1];
    return detail::access<T, M, Tg>(storage, h, offset + off, rows + (cols - 1) * ld);
  }
};

template <typename T>
struct mem<T, api::buffer, 2> : mem<const T, api::buffer, 2> {
  using mem<const T, api::buffer, 2>::mem;
  mem() = default;

  // Host accessor over the whole matrix (its extent by its own fields).
  template <sycl::access_mode M = sycl::access_mode::read_write>
  auto get_host_access() const {
    return detail::host_access<T, M>(this->storage, this->offset, this->rows + (this->cols - 1) * this->ld);
  }
};

// A buffer of T covering only the view: its element 0 is the view's element at offset. It shares
// the caller's storage. The runtime refuses a region past the end of the storage, a view built on a
// sub-buffer, and an empty matrix whose extent is negative.
template <typename T, int Dim>
sycl::buffer<std::remove_const_t<T>, 1> make_sycl_subbuffer(mem<T, api::buffer, Dim> view) {
  using U = std::remove_const_t<T>;
  const std::uint64_t width = sizeof(U);
  // Vectors: the byte size rounded down to whole elements; matrices: the extent.
  std::uint64_t count = 0;
  if constexpr (Dim == 1) {
    count = static_cast<std::uint64_t>(view.size) / width;
  } else {
    count = static_cast<std::uint64_t>(view.rows + (view.cols - 1) * view.ld);
  }
  sycl::buffer<std::byte, 1> sub(*view.storage, sycl::id<1>(static_cast<std::uint64_t>(view.offset) * width),
                                 sycl::range<1>(count * width));
  return sub.template reinterpret<U, 1>(sycl::range<1>(count));
}

// Whether a view refers to memory at all: a USM view by its base pointer, a buffer view by its
// storage. Argument checks use it; the offset plays no part.
template <typename T, api M, int Dim>
bool has_storage(const mem<T, M, Dim>& view) {
  if constexpr (M == api::usm) {
    return view.base != nullptr;
  } else {
    return view.storage != nullptr;
  }
}

// Elements of T a view reaches from its offset: a buffer view by its storage, a USM view without limit
// (nothing tells the extent of an allocation).
template <typename T, api M, int Dim>
std::int64_t room(const mem<T, M, Dim>& view) {
  if constexpr (M == api::usm) {
    return utility::impossible_size;
  } else {
    if (!view.storage) return 0;
    const auto total = static_cast<std::int64_t>(view.storage->size() / sizeof(std::remove_const_t<T>));
    return view.offset < 0 || view.offset > total ? 0 : total - view.offset;
  }
}

// Refuses, as the argument at `position`, a view of which the call touches `need` elements (a footprint of
// checks.hpp) when it holds no memory, is shorter than that from its offset, or when no memory can hold them.
template <typename T, api M, int Dim>
void check_view(const char* function, std::int64_t position, const char* name, const mem<T, M, Dim>& view,
                std::int64_t need) {
  utility::check_size<std::remove_const_t<T>>(function, position, name, need);
  if (need > 0 && (!has_storage(view) || room(view) < need)) utility::throw_invalid_argument(function, position, name);
}

// Points `to` at the memory of `from`: the same USM base and data pointers, or the same storage.
template <typename T, api M, int To, int From>
void share_memory(mem<T, M, To>& to, const mem<T, M, From>& from) {
  if constexpr (M == api::usm) {
    to.base = from.base;
    if constexpr (!std::is_const_v<T>) to.data = from.data;
  } else {
    to.storage = from.storage;
  }
}

// A matrix view over the storage of a vector view (same memory and data pointer), from element
// `offset` of that storage (the vector's own offset is not applied).
template <typename T, api M>
mem<T, M, 2> matrix_view(const mem<T, M, 1>& v, std::int64_t offset, std::int64_t rows, std::int64_t cols,
                         std::int64_t ld) {
  mem<T, M, 2> m;
  share_memory(m, v);
  m.reserved = v.reserved;
  m.offset = offset;
  m.rows = rows;
  m.cols = cols;
  m.ld = ld;
  return m;
}

// Text of a view in verbose lines.
template <typename T, int Dim>
std::string verbose_text(const mem<T, api::usm, Dim>& view) {
  return internal::verbose_string(view.base == nullptr ? nullptr : view.base + view.offset);
}
template <typename T, int Dim>
std::string verbose_text(const mem<T, api::buffer, Dim>&) {
  return "omitted";
}

// Copies count elements of src, from its offset, to the host address dst.addr(), after deps.
// Does not wait; failures of the copy itself surface through the returned event.
template <typename T>
sycl::event copy(sycl::queue& queue, mem<const T, api::buffer, 1> src, sptr::span<T, sptr::is_usm::no, 1> dst,
                 std::int64_t count, const std::vector<sycl::event>& deps) {
  return queue.submit([&](sycl::handler& h) {
    h.depends_on(deps);
    auto acc = src.get_access(h, count, 0);
    h.copy(acc, dst.addr());
  });
}

// Copies count elements from the host address src.addr() into dst from its offset, after deps.
template <typename T>
sycl::event copy(sycl::queue& queue, sptr::span<const T, sptr::is_usm::no, 1> src, mem<T, api::buffer, 1> dst,
                 std::int64_t count, const std::vector<sycl::event>& deps) {
  return queue.submit([&](sycl::handler& h) {
    h.depends_on(deps);
    auto acc = detail::access<T, sycl::access_mode::write, sycl::target::device>(dst.storage, h, dst.offset, count);
    h.copy(src.addr(), acc);
  });
}

// The info word of the routines that keep it in their scratchpad: one int over the first four
// bytes of the scratchpad's storage (the scratchpad's own offset is not applied; the byte size of
// a scratchpad element is a multiple of 4 for every element type).
template <typename T, api M>
mem<int, M, 1> info_word(const mem<T, M, 1>& scratchpad) {
  mem<int, M, 1> info;
  if constexpr (M == api::usm) {
    info.base = reinterpret_cast<int*>(scratchpad.data);
    info.data = reinterpret_cast<int*>(scratchpad.data);
  } else {
    info.storage = scratchpad.storage;
  }
  info.size = sizeof(int);
  return info;
}

// The views of the public overloads of a routine on one n x n matrix with a scratchpad (potrf, potri,
// trtri): the caller's memory from element 0, the USM scratchpad's byte size overflow-checked.
template <typename T>
struct square_views {
  mem<T, api::usm, 2> a;
  mem<T, api::usm, 1> scratchpad;
};
template <typename T>
square_views<T> usm_square(T* a, std::int64_t n, std::int64_t lda, T* scratchpad, std::int64_t scratchpad_size) {
  return {usm_matrix(a, n, n, lda), usm_vector(scratchpad, utility::checked_product(scratchpad_size, sizeof(T)))};
}
template <typename T>
struct square_buffer_views {
  mem<T, api::buffer, 2> a;
  mem<T, api::buffer, 1> scratchpad;
};
template <typename T>
square_buffer_views<T> buffer_square(sycl::buffer<T, 1>& a, std::int64_t n, std::int64_t lda,
                                     sycl::buffer<T, 1>& scratchpad, std::int64_t scratchpad_size) {
  return {mem<T, api::buffer, 2>(a, n, n, lda, 0), mem<T, api::buffer, 1>(scratchpad, scratchpad_size, 0)};
}
// A public overload's call: front(views of the matrix and the scratchpad), the memory model the
// views' own.
template <typename T, typename Front>
auto on_square(T* a, std::int64_t n, std::int64_t lda, T* scratchpad, std::int64_t scratchpad_size, Front&& front) {
  const square_views<T> v = usm_square(a, n, lda, scratchpad, scratchpad_size);
  return front(v.a, v.scratchpad);
}
template <typename T, typename Front>
auto on_square(sycl::buffer<T, 1>& a, std::int64_t n, std::int64_t lda, sycl::buffer<T, 1>& scratchpad,
               std::int64_t scratchpad_size, Front&& front) {
  const square_buffer_views<T> v = buffer_square(a, n, lda, scratchpad, scratchpad_size);
  return front(v.a, v.scratchpad);
}

// The checks, after the options, of a front on one n x n matrix that keeps its info word in a
// one-element scratchpad (potri, trtri): n just before a at `a_position`, lda, the scratchpad and
// scratchpad_size after it, then a and the scratchpad against what the call touches of them.
template <typename T, typename S, api M>
void check_square_with_info(const char* function, std::int64_t a_position, std::int64_t n, const mem<T, M, 2>& a,
                            std::int64_t lda, const mem<S, M, 1>& scratchpad, std::int64_t scratchpad_size,
                            std::int64_t required = 1) {
  if (n < 0) utility::throw_invalid_argument(function, a_position - 1, "n");
  if (!has_storage(a)) utility::throw_invalid_argument(function, a_position, "a");
  if (lda < std::max<std::int64_t>(1, n)) utility::throw_invalid_argument(function, a_position + 1, "lda");
  if (scratchpad_size != 0 && !has_storage(scratchpad))
    utility::throw_invalid_argument(function, a_position + 2, "scratchpad");
  // The limit is what the scratchpad queries answer: one element, for the 32-bit info word.
  if (scratchpad_size < required) utility::throw_invalid_argument(function, a_position + 3, "scratchpad_size");
  check_view(function, a_position, "a", a, utility::footprint(n, n, lda));
  check_view(function, a_position + 2, "scratchpad", scratchpad, required);
}

// The core's operand handle of a view (a matrix or a vector): its USM address, or its buffer and
// element offset. A ucf family passes it where it calls the core (the device-BLAS adapter, the
// device steps of include/qorv/operand_kernels.hpp).
template <typename T, api M, int Dim>
auto operand_of(const mem<T, M, Dim>& v) {
  if constexpr (M == api::usm) {
    return internal::operand<T*>(v.ptr());
  } else {
    // A buffer operand is of T whether or not the view is read-only.
    using U = std::remove_const_t<T>;
    return internal::operand<sycl::buffer<U, 1>>(detail::whole<U>(v.storage), v.offset);
  }
}

}  // namespace ucf

namespace utility {
namespace detail {

template <typename P, typename Q, sptr::is_usm U>
sptr::span<P, sptr::is_usm::no, 1> host_accessible(sycl::queue& queue, sptr::span<P, U, 1> ptrs,
                                                   std::vector<Q>& storage, long count) {
  const std::size_t n = static_cast<std::size_t>(std::max(count, 0L));
  const std::int64_t bytes = static_cast<std::int64_t>(n * sizeof(P));
  // The kind is decided by the array's start, not by the element address.
  if (sycl::get_pointer_type(ptrs.ptr, queue.get_context()) != sycl::usm::alloc::device) return {ptrs.addr(), 0, bytes};
  storage.assign(n, nullptr);
  // The pointers are used right after the copy: an asynchronous failure of it must reach the
  // queue's handler here, before anything reads the vector.
  queue.memcpy(storage.data(), ptrs.addr(), n * sizeof(P)).wait_and_throw();
  return {storage.data(), 0, bytes};
}

// As host_accessible, but nothing is read before deps have completed: a device array is copied by
// a command that depends on deps, a host or shared allocation is read in place once deps (and, on
// an in-order queue, the work submitted to it before) are waited for (they may still be writing
// it), and memory that is no USM allocation of the context is read in place at once.
template <typename P, typename Q, sptr::is_usm U>
sptr::span<P, sptr::is_usm::no, 1> host_accessible_after(sycl::queue& queue, sptr::span<P, U, 1> values,
                                                         std::vector<Q>& storage, long count,
                                                         const std::vector<sycl::event>& deps) {
  const std::size_t n = static_cast<std::size_t>(std::max(count, 0L));
  const std::int64_t bytes = static_cast<std::int64_t>(n * sizeof(P));
  const sycl::usm::alloc kind = sycl::get_pointer_type(values.ptr, queue.get_context());
  if (kind == sycl::usm::alloc::device) {
    storage.assign(n, Q());
    queue.memcpy(storage.data(), values.addr(), n * sizeof(P), deps).wait_and_throw();
    return {storage.data(), 0, bytes};
  }
  if (kind != sycl::usm::alloc::unknown) {
    sycl::event::wait_and_throw(deps);
    internal::wait_for_earlier_work(queue, {});
  }
  return {values.addr(), 0, bytes};
}

}  // namespace detail

// A host-readable view of count entries (pointers, sizes, options) of an array that the caller's
// dependencies may still be writing: read only after deps (see detail::host_accessible_after).
// storage must outlive every use of the result.
template <typename P, sptr::is_usm U>
sptr::span<P, sptr::is_usm::no, 1> make_host_accessible(sycl::queue& queue, sptr::span<P, U, 1> values,
                                                       std::vector<std::remove_const_t<P>>& storage, long count,
                                                       const std::vector<sycl::event>& deps) {
  return detail::host_accessible_after(queue, values, storage, count, deps);
}

// A host-readable view of count pointers of a grouped batch's pointer array: the caller's own
// array when the host can read it (host or shared USM, or memory the runtime does not know),
// otherwise a copy in storage, which must outlive every use of the result. The copy names no
// dependencies: the front ends have waited for theirs (verbose_start).
template <typename T, sptr::is_usm U>
sptr::span<T*, sptr::is_usm::no, 1> make_host_accessible(sycl::queue& queue, sptr::span<T*, U, 1> ptrs,
                                                       std::vector<T*>& storage, long count) {
  return detail::host_accessible(queue, ptrs, storage, count);
}

template <typename T, sptr::is_usm U>
sptr::span<const T* const, sptr::is_usm::no, 1> make_host_accessible(sycl::queue& queue,
                                                                     sptr::span<const T* const, U, 1> ptrs,
                                                                     std::vector<const T*>& storage, long count) {
  return detail::host_accessible(queue, ptrs, storage, count);
}

// Refuses, as the argument at `position`, a grouped batch's pointer array with a null entry among the `count`
// from `first` (problems that touch the operand). The entries are read now: only once the caller's
// dependencies are complete, which may be what fills them.
template <typename P, sptr::is_usm U>
void check_entries(sycl::queue& queue, const char* function, std::int64_t position, const char* name,
                   sptr::span<P, U, 1> ptrs, std::int64_t first, std::int64_t count) {
  if (count <= 0) return;
  std::vector<std::remove_const_t<P>> storage;
  const auto host = make_host_accessible(queue, sptr::span<P, U, 1>{ptrs.ptr, ptrs.offset + first, ptrs.size},
                                         storage, static_cast<long>(count));
  for (std::int64_t j = 0; j < count; ++j)
    if (host.addr()[j] == nullptr) throw_invalid_argument(function, position, name);
}

}  // namespace utility
}  // namespace tavrin::qorv::lapack
