// Accessors: device and host-task accessors registered with a command group, and blocking host accessors.
#pragma once

#include <cstddef>
#include <memory>
#include <type_traits>

#include "access.hpp"
#include "buffer.hpp"
#include "multi_ptr.hpp"
#include "properties.hpp"
#include "range.hpp"

namespace sycl {

namespace detail {

template <int D>
void check_accessor_bounds(const range<D>& mem, const range<D>& r, const id<D>& off) {
  for (int d = 0; d < D; ++d)
    if (off[d] > mem[d] || r[d] > mem[d] - off[d])
      throw_error(errc::invalid, "Requested accessor would exceed the bounds of the buffer");
}

// What device, host-task and host accessors share: the start of the buffer (SYCL 2020: get_pointer and
// get_multi_ptr return it even for ranged accessors), the buffer's range, and the accessed range and offset.
// Subscripts are relative to the offset.
template <typename DataT, int Dims, access_mode Mode>
class accessor_common {
  static_assert(Dims >= 1 && Dims <= 3, "accessors have one to three dimensions");
  static_assert(Mode == access_mode::read || !std::is_const_v<DataT>,
                "a writing accessor needs a non-const element type");

 public:
  using value_type = std::conditional_t<Mode == access_mode::read, const std::remove_const_t<DataT>,
                                        std::remove_const_t<DataT>>;
  using reference = value_type&;
  using const_reference = const value_type&;
  using size_type = std::size_t;
  using difference_type = std::ptrdiff_t;
  using iterator = value_type*;
  using const_iterator = const value_type*;

  range<Dims> get_range() const { return range_; }
  id<Dims> get_offset() const { return offset_; }
  size_type size() const noexcept { return range_.size(); }
  size_type get_count() const { return size(); }
  size_type byte_size() const noexcept { return size() * sizeof(value_type); }
  size_type get_size() const { return byte_size(); }
  size_type max_size() const noexcept { return size(); }
  bool empty() const noexcept { return size() == 0; }

  reference operator[](const id<Dims>& i) const { return ptr_[linearize(i + offset_, mem_)]; }
  template <int D = Dims, typename = std::enable_if_t<D == 1>>
  reference operator[](std::size_t i) const {
    return ptr_[offset_[0] + i];
  }

  // Iteration over the accessed elements of a one-dimensional accessor.
  template <int D = Dims, typename = std::enable_if_t<D == 1>>
  iterator begin() const {
    return ptr_ + offset_[0];
  }
  template <int D = Dims, typename = std::enable_if_t<D == 1>>
  iterator end() const {
    return ptr_ + offset_[0] + range_[0];
  }

 protected:
  accessor_common() = default;
  void bind(value_type* data, const range<Dims>& mem, const range<Dims>& r, const id<Dims>& off) {
    check_accessor_bounds(mem, r, off);
    ptr_ = data;
    mem_ = mem;
    range_ = r;
    offset_ = off;
  }

  // A kernel object receives the storage of a device accessor's buffer (handler::set_arg).
  friend class ::sycl::handler;
  static constexpr bool mode_writes = Mode != access_mode::read;

  value_type* ptr_ = nullptr;
  range<Dims> mem_;
  range<Dims> range_;
  id<Dims> offset_;
};

template <typename V>
inline constexpr bool is_device_accessor_v = false;
template <typename DataT, int Dims, access_mode M, access::placeholder P>
inline constexpr bool is_device_accessor_v<accessor<DataT, Dims, M, target::device, P>> = true;

template <typename A, typename B>
inline constexpr bool same_element_v = std::is_same_v<std::remove_const_t<A>, std::remove_const_t<B>>;

}  // namespace detail

template <typename DataT, int Dims, access_mode AccessMode, target AccessTarget, access::placeholder IsPlaceholder>
class accessor : public detail::accessor_common<DataT, Dims, AccessMode> {
  static_assert(AccessTarget == target::device || AccessTarget == target::host_task,
                "buffer accessors target the device or a host task");
  using base = detail::accessor_common<DataT, Dims, AccessMode>;
  template <typename Tag>
  static constexpr bool is_tag = std::is_same_v<Tag, mode_tag_t<AccessMode>> ||
                                 std::is_same_v<Tag, mode_target_tag_t<AccessMode, AccessTarget>>;

 public:
  using typename base::value_type;

  accessor() = default;

  template <typename T, typename A, typename = std::enable_if_t<detail::same_element_v<T, DataT>>>
  accessor(buffer<T, Dims, A>& buf, handler& cgh, const property_list& = {}) {
    init(buf, cgh, buf.get_range(), id<Dims>());
  }
  template <typename T, typename A, typename Tag, typename = std::enable_if_t<detail::same_element_v<T, DataT>>,
            typename = std::enable_if_t<is_tag<Tag>>>
  accessor(buffer<T, Dims, A>& buf, handler& cgh, Tag, const property_list& = {}) {
    init(buf, cgh, buf.get_range(), id<Dims>());
  }
  template <typename T, typename A, typename = std::enable_if_t<detail::same_element_v<T, DataT>>>
  accessor(buffer<T, Dims, A>& buf, handler& cgh, range<Dims> r, const property_list& = {}) {
    init(buf, cgh, r, id<Dims>());
  }
  template <typename T, typename A, typename Tag, typename = std::enable_if_t<detail::same_element_v<T, DataT>>,
            typename = std::enable_if_t<is_tag<Tag>>>
  accessor(buffer<T, Dims, A>& buf, handler& cgh, range<Dims> r, Tag, const property_list& = {}) {
    init(buf, cgh, r, id<Dims>());
  }
  template <typename T, typename A, typename = std::enable_if_t<detail::same_element_v<T, DataT>>>
  accessor(buffer<T, Dims, A>& buf, handler& cgh, range<Dims> r, id<Dims> offset,
           const property_list& = {}) {
    init(buf, cgh, r, offset);
  }
  template <typename T, typename A, typename Tag, typename = std::enable_if_t<detail::same_element_v<T, DataT>>,
            typename = std::enable_if_t<is_tag<Tag>>>
  accessor(buffer<T, Dims, A>& buf, handler& cgh, range<Dims> r, id<Dims> offset, Tag,
           const property_list& = {}) {
    init(buf, cgh, r, offset);
  }

  // A read-write accessor converts to a read-only one, and T to const T (for the same data and target).
  template <typename U, access_mode M2,
            typename = std::enable_if_t<detail::same_element_v<U, DataT> &&
                                        (M2 == AccessMode || AccessMode == access_mode::read) &&
                                        !(std::is_same_v<U, DataT> && M2 == AccessMode)>>
  accessor(const accessor<U, Dims, M2, AccessTarget, IsPlaceholder>& other) {
    this->ptr_ = other.ptr_;
    this->mem_ = other.mem_;
    this->range_ = other.range_;
    this->offset_ = other.offset_;
  }

  // Accessors are always bound to their command group here.
  bool is_placeholder() const noexcept { return false; }

  auto get_pointer() const noexcept {
    if constexpr (AccessTarget == target::host_task)
      return this->ptr_;
    else
      return global_ptr<value_type>(this->ptr_);
  }
  template <access::decorated IsDecorated>
  multi_ptr<value_type, access::address_space::global_space, IsDecorated> get_multi_ptr() const noexcept {
    return multi_ptr<value_type, access::address_space::global_space, IsDecorated>(this->ptr_);
  }

 private:
  template <typename, int, access_mode, target, access::placeholder>
  friend class accessor;

  // The requirement before the binding, which fixes the buffer's storage: an accessor that fails to be made
  // leaves the buffer as it was.
  template <typename T, typename A>
  void init(buffer<T, Dims, A>& buf, handler& cgh, const range<Dims>& r, const id<Dims>& off) {
    detail::check_accessor_bounds(buf.get_range(), r, off);
    detail::handler_require(cgh, *detail::buffer_access<T, Dims>::state(buf), AccessMode,
                            detail::buffer_access<T, Dims>::bytes(buf, r, off));
    this->bind(detail::buffer_access<T, Dims>::bind(buf), buf.get_range(), r, off);
  }
};

template <typename DataT, int Dims, access_mode AccessMode>
class host_accessor : public detail::accessor_common<DataT, Dims, AccessMode> {
  using base = detail::accessor_common<DataT, Dims, AccessMode>;

 public:
  using typename base::value_type;

  host_accessor() = default;

  template <typename T, typename A, typename = std::enable_if_t<detail::same_element_v<T, DataT>>>
  host_accessor(buffer<T, Dims, A>& buf, const property_list& = {}) {
    init(buf, buf.get_range(), id<Dims>());
  }
  template <typename T, typename A, typename = std::enable_if_t<detail::same_element_v<T, DataT>>>
  host_accessor(buffer<T, Dims, A>& buf, mode_tag_t<AccessMode>, const property_list& = {}) {
    init(buf, buf.get_range(), id<Dims>());
  }
  template <typename T, typename A, typename = std::enable_if_t<detail::same_element_v<T, DataT>>>
  host_accessor(buffer<T, Dims, A>& buf, range<Dims> r, const property_list& = {}) {
    init(buf, r, id<Dims>());
  }
  template <typename T, typename A, typename = std::enable_if_t<detail::same_element_v<T, DataT>>>
  host_accessor(buffer<T, Dims, A>& buf, range<Dims> r, mode_tag_t<AccessMode>, const property_list& = {}) {
    init(buf, r, id<Dims>());
  }
  template <typename T, typename A, typename = std::enable_if_t<detail::same_element_v<T, DataT>>>
  host_accessor(buffer<T, Dims, A>& buf, range<Dims> r, id<Dims> offset, const property_list& = {}) {
    init(buf, r, offset);
  }
  template <typename T, typename A, typename = std::enable_if_t<detail::same_element_v<T, DataT>>>
  host_accessor(buffer<T, Dims, A>& buf, range<Dims> r, id<Dims> offset, mode_tag_t<AccessMode>,
                const property_list& = {}) {
    init(buf, r, offset);
  }

  value_type* get_pointer() const noexcept { return this->ptr_; }

 private:
  template <typename T, typename A>
  void init(buffer<T, Dims, A>& buf, const range<Dims>& r, const id<Dims>& off) {
    // Check before blocking, so that a bad request fails at once.
    detail::check_accessor_bounds(buf.get_range(), r, off);
    // A host accessor holds the whole span of its range (its rows and what lies between them).
    const detail::byte_region bytes = detail::buffer_access<T, Dims>::bytes(buf, r, off);
    hold_ = std::make_shared<detail::host_access>(detail::buffer_access<T, Dims>::state(buf), AccessMode, bytes.first,
                                                  bytes.end);
    this->bind(detail::buffer_access<T, Dims>::bind(buf), buf.get_range(), r, off);
  }

  std::shared_ptr<detail::host_access> hold_;
};

// Deduction from a buffer and an optional range, offset, tag and property list. The macro argument is the
// comma-led list of range and offset parameters.
#define SYCL_STANDIN_ACCESSOR_GUIDES(...)                                                                      \
  template <typename T, int D, typename A>                                                                     \
  accessor(buffer<T, D, A>&, handler& __VA_ARGS__)->accessor<T, D, access_mode::read_write>;    \
  template <typename T, int D, typename A>                                                                     \
  accessor(buffer<T, D, A>&, handler& __VA_ARGS__, const property_list&)                        \
      ->accessor<T, D, access_mode::read_write>;                                                               \
  template <typename T, int D, typename A, access_mode M>                                                      \
  accessor(buffer<T, D, A>&, handler& __VA_ARGS__, mode_tag_t<M>)->accessor<T, D, M>;           \
  template <typename T, int D, typename A, access_mode M>                                                      \
  accessor(buffer<T, D, A>&, handler& __VA_ARGS__, mode_tag_t<M>, const property_list&)         \
      ->accessor<T, D, M>;                                                                                     \
  template <typename T, int D, typename A, access_mode M, target Tg>                                           \
  accessor(buffer<T, D, A>&, handler& __VA_ARGS__, mode_target_tag_t<M, Tg>)                    \
      ->accessor<T, D, M, Tg>;                                                                                 \
  template <typename T, int D, typename A, access_mode M, target Tg>                                           \
  accessor(buffer<T, D, A>&, handler& __VA_ARGS__, mode_target_tag_t<M, Tg>,                    \
           const property_list&)                                                                               \
      ->accessor<T, D, M, Tg>;                                                                                 \
  template <typename T, int D, typename A>                                                                     \
  host_accessor(buffer<T, D, A>& __VA_ARGS__)->host_accessor<T, D, access_mode::read_write>;    \
  template <typename T, int D, typename A>                                                                     \
  host_accessor(buffer<T, D, A>& __VA_ARGS__, const property_list&)                             \
      ->host_accessor<T, D, access_mode::read_write>;                                                          \
  template <typename T, int D, typename A, access_mode M>                                                      \
  host_accessor(buffer<T, D, A>& __VA_ARGS__, mode_tag_t<M>)->host_accessor<T, D, M>;           \
  template <typename T, int D, typename A, access_mode M>                                                      \
  host_accessor(buffer<T, D, A>& __VA_ARGS__, mode_tag_t<M>, const property_list&)              \
      ->host_accessor<T, D, M>;
SYCL_STANDIN_ACCESSOR_GUIDES()
SYCL_STANDIN_ACCESSOR_GUIDES(, range<D>)
SYCL_STANDIN_ACCESSOR_GUIDES(, range<D>, id<D>)
#undef SYCL_STANDIN_ACCESSOR_GUIDES

}  // namespace sycl
