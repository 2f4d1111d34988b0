// Buffers: one memory object seen through copies, sub-buffers and reinterpretations.
#pragma once

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <memory>
#include <mutex>
#include <new>
#include <type_traits>
#include <utility>

#include "access.hpp"
#include "exception.hpp"
#include "handler_fwd.hpp"
#include "properties.hpp"
#include "range.hpp"

namespace sycl {

namespace detail {
// The allocator type that names buffers by default. Buffer storage itself is allocated by the runtime.
template <typename T>
class aligned_allocator {
 public:
  using value_type = T;
  aligned_allocator() noexcept = default;
  template <typename U>
  aligned_allocator(const aligned_allocator<U>&) noexcept {}
  T* allocate(std::size_t n) {
    return static_cast<T*>(::operator new(n * sizeof(T), std::align_val_t(alignment)));
  }
  void deallocate(T* p, std::size_t) noexcept { ::operator delete(p, std::align_val_t(alignment)); }
  template <typename U>
  struct rebind {
    using other = aligned_allocator<U>;
  };
  friend bool operator==(const aligned_allocator&, const aligned_allocator&) noexcept { return true; }
  friend bool operator!=(const aligned_allocator&, const aligned_allocator&) noexcept { return false; }

 private:
  static constexpr std::size_t alignment = alignof(T) > 64 ? alignof(T) : 64;
};

// The storage, write-back target and access history shared by every handle of one buffer.
struct mem_object;
struct command;

// The lifetime of a buffer as the user sees it: shared by all handles made from the buffer (copies, sub-buffers,
// reinterpretations). Its end waits for every command that uses the storage and writes the contents back to the
// host pointer, if any. Commands keep the storage alive on their own.
//
// Every device shares the host's memory here, so a buffer over writable host memory keeps its contents in that
// memory: nothing is copied in, and nothing back when the contents go back where they came from. Read-only host
// memory, iterators and buffers without host memory get storage of their own.
class buffer_state {
 public:
  // `init` (bytes long) gives the initial contents; `final_data` receives the contents when the buffer is
  // destroyed. When the two are the same memory (or with `use_host_ptr`), `init` is the storage; otherwise it is
  // copied in.
  buffer_state(std::size_t bytes, const void* init, void* final_data, bool use_host_ptr);
  ~buffer_state();
  buffer_state(const buffer_state&) = delete;
  buffer_state& operator=(const buffer_state&) = delete;

  // The storage, for an accessor about to be made over it. From then on the storage stays where it is.
  std::byte* bind();
  std::size_t bytes() const { return bytes_; }
  void set_final_data(void* p);
  void set_write_back(bool on);
  const std::shared_ptr<mem_object>& mem() const { return mem_; }

 private:
  // While no accessor has seen the storage, a buffer that works in the caller's memory but will not write its
  // contents back there moves to storage of its own, so that the caller's memory keeps its contents.
  void settle();

  std::shared_ptr<mem_object> mem_;
  std::size_t bytes_;
  std::mutex m_;
  bool bound_ = false;     // an accessor has seen the storage; guarded by m_
  bool in_place_ = false;  // the storage is the caller's memory, movable while !bound_ (not use_host_ptr)
};

// The bytes of a memory object that an access reaches: [first, end), or, with pitch > 0, the rows of `width`
// bytes that start every `pitch` bytes from first, the last of them ending at end (a block of a two-dimensional
// view, which reaches its own rows and not the bytes between them).
struct byte_region {
  std::size_t first = 0, end = 0, pitch = 0, width = 0;
};

// Registers an access of the command group to the bytes `region` of the buffer's memory object.
void handler_require(handler& cgh, const buffer_state& buf, access_mode mode, const byte_region& region);

// A host accessor's hold on a buffer: made once the earlier conflicting commands have completed; while it exists,
// later conflicting commands wait.
class host_access {
 public:
  host_access(std::shared_ptr<buffer_state> buf, access_mode mode, std::size_t first, std::size_t end);
  ~host_access();
  host_access(const host_access&) = delete;
  host_access& operator=(const host_access&) = delete;

 private:
  std::shared_ptr<buffer_state> buf_;
  std::shared_ptr<command> cmd_;
};

[[noreturn]] void throw_error(errc code, const char* text);

template <typename T, int D>
struct buffer_access;
}  // namespace detail

template <typename T>
using buffer_allocator = detail::aligned_allocator<T>;

template <typename DataT, int Dims = 1,
          access_mode AccessMode = (std::is_const_v<DataT> ? access_mode::read : access_mode::read_write),
          target AccessTarget = target::device, access::placeholder IsPlaceholder = access::placeholder::false_t>
class accessor;

template <typename DataT, int Dims = 1,
          access_mode AccessMode = (std::is_const_v<DataT> ? access_mode::read : access_mode::read_write)>
class host_accessor;

template <typename T, int Dims = 1, typename AllocatorT = buffer_allocator<std::remove_const_t<T>>>
class buffer {
  static_assert(Dims >= 1 && Dims <= 3, "buffers have one to three dimensions");
  using elem = std::remove_const_t<T>;

 public:
  using value_type = T;
  using reference = value_type&;
  using const_reference = const value_type&;
  using allocator_type = AllocatorT;

  explicit buffer(const range<Dims>& r, const property_list& = {})
      : buffer(make_state(r, nullptr, nullptr, false), r) {}
  buffer(const range<Dims>& r, AllocatorT, const property_list& props = {}) : buffer(r, props) {}

  // Over host memory: the buffer works in it (see buffer_state); its contents are there once the last handle is
  // destroyed, unless set_final_data or set_write_back send them elsewhere.
  template <typename U, typename = std::enable_if_t<std::is_same_v<U, T> && !std::is_const_v<U>>>
  buffer(U* host_data, const range<Dims>& r, const property_list& props = {})
      : buffer(make_state(r, host_data, host_data, props.has_property<property::buffer::use_host_ptr>()), r) {}
  template <typename U, typename = std::enable_if_t<std::is_same_v<U, T> && !std::is_const_v<U>>>
  buffer(U* host_data, const range<Dims>& r, AllocatorT, const property_list& props = {})
      : buffer(host_data, r, props) {}
  // Over read-only host memory: copied in (kernels may write the buffer, never the caller's memory), never
  // written back.
  buffer(const elem* host_data, const range<Dims>& r, const property_list& props = {})
      : buffer(make_state(r, host_data, nullptr, props.has_property<property::buffer::use_host_ptr>()), r) {}
  buffer(const elem* host_data, const range<Dims>& r, AllocatorT, const property_list& props = {})
      : buffer(host_data, r, props) {}

  template <typename InputIt, int D = Dims,
            typename = std::enable_if_t<D == 1 && !std::is_integral_v<InputIt> &&
                                        std::is_convertible_v<
                                            typename std::iterator_traits<InputIt>::value_type, elem>>>
  buffer(InputIt first, InputIt last, const property_list& props = {})
      : buffer(range<1>(static_cast<std::size_t>(std::distance(first, last))), props) {
    std::copy(first, last, reinterpret_cast<elem*>(state_->bind()));
  }

  // A sub-buffer: elements [offset, offset + r) of `parent`, the same memory object.
  buffer(buffer& parent, const id<Dims>& offset, const range<Dims>& r)
      : state_(parent.state_), byte_offset_(parent.byte_offset_), range_(r), sub_(true) {
    static_assert(Dims == 1, "sub-buffers are one-dimensional in this runtime");
    if (parent.sub_) detail::throw_error(errc::invalid, "Cannot create sub buffer from sub buffer.");
    if (offset[0] > parent.range_[0] || r[0] > parent.range_[0] - offset[0])
      detail::throw_error(errc::invalid, "Requested sub-buffer size exceeds the size of the parent buffer");
    byte_offset_ += offset[0] * sizeof(T);
  }

  range<Dims> get_range() const { return range_; }
  std::size_t size() const noexcept { return range_.size(); }
  std::size_t get_count() const { return size(); }
  std::size_t byte_size() const noexcept { return size() * sizeof(T); }
  std::size_t get_size() const { return byte_size(); }
  AllocatorT get_allocator() const { return AllocatorT(); }
  bool is_sub_buffer() const { return sub_; }
  template <typename P>
  bool has_property() const noexcept {
    return false;
  }

  template <access_mode Mode = access_mode::read_write, target Targ = target::device>
  accessor<T, Dims, Mode, Targ> get_access(handler& cgh, const property_list& props = {}) {
    return accessor<T, Dims, Mode, Targ>(*this, cgh, props);
  }
  template <access_mode Mode = access_mode::read_write, target Targ = target::device>
  accessor<T, Dims, Mode, Targ> get_access(handler& cgh, range<Dims> r, const property_list& props = {}) {
    return accessor<T, Dims, Mode, Targ>(*this, cgh, r, props);
  }
  template <access_mode Mode = access_mode::read_write, target Targ = target::device>
  accessor<T, Dims, Mode, Targ> get_access(handler& cgh, range<Dims> r, id<Dims> offset,
                                           const property_list& props = {}) {
    return accessor<T, Dims, Mode, Targ>(*this, cgh, r, offset, props);
  }
  template <access_mode Mode>
  accessor<T, Dims, Mode, target::device> get_access(handler& cgh, mode_tag_t<Mode>,
                                                     const property_list& props = {}) {
    return accessor<T, Dims, Mode, target::device>(*this, cgh, props);
  }
  template <access_mode Mode, target Targ>
  accessor<T, Dims, Mode, Targ> get_access(handler& cgh, mode_target_tag_t<Mode, Targ>,
                                           const property_list& props = {}) {
    return accessor<T, Dims, Mode, Targ>(*this, cgh, props);
  }

  // Host accessors; they block until earlier conflicting commands have completed.
  host_accessor<T, Dims> get_host_access(const property_list& props = {}) {
    return host_accessor<T, Dims>(*this, props);
  }
  template <access_mode Mode>
  host_accessor<T, Dims, Mode> get_host_access(mode_tag_t<Mode> tag, const property_list& props = {}) {
    return host_accessor<T, Dims, Mode>(*this, tag, props);
  }
  host_accessor<T, Dims> get_host_access(range<Dims> r, const property_list& props = {}) {
    return host_accessor<T, Dims>(*this, r, props);
  }
  template <access_mode Mode>
  host_accessor<T, Dims, Mode> get_host_access(range<Dims> r, mode_tag_t<Mode> tag,
                                               const property_list& props = {}) {
    return host_accessor<T, Dims, Mode>(*this, r, tag, props);
  }
  host_accessor<T, Dims> get_host_access(range<Dims> r, id<Dims> offset, const property_list& props = {}) {
    return host_accessor<T, Dims>(*this, r, offset, props);
  }
  template <access_mode Mode>
  host_accessor<T, Dims, Mode> get_host_access(range<Dims> r, id<Dims> offset, mode_tag_t<Mode> tag,
                                               const property_list& props = {}) {
    return host_accessor<T, Dims, Mode>(*this, r, offset, tag, props);
  }

  // Host-task accessors bound to a command group.
  accessor<T, Dims, access_mode::read_write, target::host_task> get_host_access(handler& cgh,
                                                                                const property_list& props = {}) {
    return accessor<T, Dims, access_mode::read_write, target::host_task>(*this, cgh, props);
  }
  template <access_mode Mode>
  accessor<T, Dims, Mode, target::host_task> get_host_access(handler& cgh, mode_tag_t<Mode>,
                                                             const property_list& props = {}) {
    return accessor<T, Dims, Mode, target::host_task>(*this, cgh, props);
  }
  accessor<T, Dims, access_mode::read_write, target::host_task> get_host_access(
      handler& cgh, range<Dims> r, const property_list& props = {}) {
    return accessor<T, Dims, access_mode::read_write, target::host_task>(*this, cgh, r, props);
  }
  template <access_mode Mode>
  accessor<T, Dims, Mode, target::host_task> get_host_access(handler& cgh, range<Dims> r, mode_tag_t<Mode>,
                                                             const property_list& props = {}) {
    return accessor<T, Dims, Mode, target::host_task>(*this, cgh, r, props);
  }
  accessor<T, Dims, access_mode::read_write, target::host_task> get_host_access(
      handler& cgh, range<Dims> r, id<Dims> offset, const property_list& props = {}) {
    return accessor<T, Dims, access_mode::read_write, target::host_task>(*this, cgh, r, offset, props);
  }
  template <access_mode Mode>
  accessor<T, Dims, Mode, target::host_task> get_host_access(handler& cgh, range<Dims> r, id<Dims> offset,
                                                             mode_tag_t<Mode>, const property_list& props = {}) {
    return accessor<T, Dims, Mode, target::host_task>(*this, cgh, r, offset, props);
  }

  // A view of the same memory object (and of the same sub-buffer region) with another element type and range.
  template <typename U, int D2 = Dims>
  buffer<U, D2, buffer_allocator<std::remove_const_t<U>>> reinterpret(range<D2> r) const {
    if (r.size() * sizeof(U) != byte_size())
      detail::throw_error(errc::invalid,
                          "Total size in bytes represented by the type and range of the reinterpreted SYCL buffer "
                          "does not equal the total size in bytes represented by the type and range of this SYCL "
                          "buffer");
    return buffer<U, D2, buffer_allocator<std::remove_const_t<U>>>(state_, r, byte_offset_, sub_);
  }
  template <typename U, int D2 = Dims, typename = std::enable_if_t<D2 == 1>>
  buffer<U, 1, buffer_allocator<std::remove_const_t<U>>> reinterpret() const {
    return reinterpret<U, 1>(range<1>(byte_size() / sizeof(U)));
  }

  void set_final_data(std::nullptr_t) { state_->set_final_data(nullptr); }
  template <typename U, typename = std::enable_if_t<std::is_same_v<std::remove_const_t<U>, elem>>>
  void set_final_data(U* p) {
    state_->set_final_data(const_cast<elem*>(p));
  }
  void set_write_back(bool on = true) { state_->set_write_back(on); }

  friend bool operator==(const buffer& a, const buffer& b) {
    return a.state_ == b.state_ && a.byte_offset_ == b.byte_offset_ && a.range_ == b.range_;
  }
  friend bool operator!=(const buffer& a, const buffer& b) { return !(a == b); }

 private:
  template <typename, int, typename>
  friend class buffer;
  friend struct detail::buffer_access<T, Dims>;

  static std::shared_ptr<detail::buffer_state> make_state(const range<Dims>& r, const void* init, void* final_data,
                                                          bool use_host_ptr) {
    return std::make_shared<detail::buffer_state>(r.size() * sizeof(T), init, final_data, use_host_ptr);
  }
  buffer(std::shared_ptr<detail::buffer_state> state, const range<Dims>& r) : state_(std::move(state)), range_(r) {}
  buffer(std::shared_ptr<detail::buffer_state> state, const range<Dims>& r, std::size_t byte_offset, bool sub)
      : state_(std::move(state)), byte_offset_(byte_offset), range_(r), sub_(sub) {}

  std::shared_ptr<detail::buffer_state> state_;
  std::size_t byte_offset_ = 0;
  range<Dims> range_;
  bool sub_ = false;
};

template <typename T, int D>
buffer(T*, const range<D>&, const property_list& = {}) -> buffer<T, D>;
template <typename T, int D>
buffer(const T*, const range<D>&, const property_list& = {}) -> buffer<T, D>;
template <typename InputIt>
buffer(InputIt, InputIt, const property_list& = {})
    -> buffer<typename std::iterator_traits<InputIt>::value_type, 1>;

namespace detail {
// What accessors need of a buffer handle.
template <typename T, int D>
struct buffer_access {
  template <typename A>
  static const std::shared_ptr<buffer_state>& state(const buffer<T, D, A>& b) {
    return b.state_;
  }
  template <typename A>
  static std::remove_const_t<T>* bind(const buffer<T, D, A>& b) {
    return reinterpret_cast<std::remove_const_t<T>*>(b.state_->bind() + b.byte_offset_);
  }
  // The bytes of the memory object that an accessor of b over r from offset reaches: from its first element to
  // past its last, none for an empty range. A two-dimensional range reaches its rows alone (a pitch of the view's
  // row); a three-dimensional one covers the rows and planes between its own.
  template <typename A>
  static byte_region bytes(const buffer<T, D, A>& b, const range<D>& r, const id<D>& offset) {
    if (r.size() == 0) return {b.byte_offset_, b.byte_offset_};
    id<D> last;
    for (int d = 0; d < D; ++d) last[d] = offset[d] + r[d] - 1;
    const range<D> whole = b.get_range();
    byte_region region{b.byte_offset_ + linearize(offset, whole) * sizeof(T),
                       b.byte_offset_ + (linearize(last, whole) + 1) * sizeof(T)};
    if constexpr (D == 2) {
      if (r[0] > 1 && r[1] < whole[1]) {
        region.pitch = whole[1] * sizeof(T);
        region.width = r[1] * sizeof(T);
      }
    }
    return region;
  }
};
}  // namespace detail

}  // namespace sycl
