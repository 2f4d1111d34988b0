// local_accessor: work-group local memory of an nd_range kernel.
//
// Constructing one in a command group reserves its bytes with the handler. The runtime copies the kernel once
// per chunk of work-groups that a worker thread runs, and the copies of a local_accessor made then point at that
// thread's local memory, which the chunk's work-groups use one after another. Element access is a plain pointer
// access.
#pragma once

#include <cstddef>
#include <type_traits>

#include "access.hpp"
#include "handler_fwd.hpp"
#include "multi_ptr.hpp"
#include "range.hpp"

namespace sycl {

class property_list;

namespace detail {
// Local memory of the chunk the calling thread runs: slot i starts at base + offsets[i]. Null outside a chunk.
struct local_binding {
  std::byte* base;
  const std::size_t* offsets;
  std::size_t count;
};
const local_binding* current_local_binding() noexcept;

// A 2-D plane of a 3-D local accessor: indexing it gives a row.
template <typename T>
struct local_plane {
  T* p;
  std::size_t row_length;
  T* operator[](std::size_t j) const { return p + j * row_length; }
};
}  // namespace detail

template <typename DataT, int Dims = 1>
class local_accessor {
  static_assert(Dims >= 1 && Dims <= 3, "local_accessor has one to three dimensions");

 public:
  using value_type = DataT;
  using reference = DataT&;
  using const_reference = const DataT&;
  using iterator = DataT*;
  using const_iterator = const DataT*;
  using size_type = std::size_t;
  static constexpr int dimensions = Dims;

  local_accessor() : slot_(none) {}
  local_accessor(range<Dims> r, handler& cgh)
      : range_(r), slot_(detail::handler_register_local(cgh, r.size() * sizeof(DataT), alignof(DataT))) {}
  local_accessor(range<Dims> r, handler& cgh, const property_list&) : local_accessor(r, cgh) {}

  local_accessor(const local_accessor& o) : range_(o.range_), slot_(o.slot_), ptr_(o.ptr_) { bind(); }
  local_accessor& operator=(const local_accessor& o) {
    range_ = o.range_;
    slot_ = o.slot_;
    ptr_ = o.ptr_;
    bind();
    return *this;
  }

  range<Dims> get_range() const { return range_; }
  std::size_t size() const noexcept { return range_.size(); }
  std::size_t byte_size() const noexcept { return size() * sizeof(DataT); }
  std::size_t max_size() const noexcept { return size(); }
  bool empty() const noexcept { return size() == 0; }

  DataT& operator[](const id<Dims>& i) const { return ptr_[detail::linearize(i, range_)]; }
  // acc[i][j] (and acc[i][j][k]) as on arrays.
  template <int D = Dims, typename = std::enable_if_t<(D > 1)>>
  auto operator[](std::size_t i) const {
    if constexpr (Dims == 2) return ptr_ + i * range_[1];
    else return detail::local_plane<DataT>{ptr_ + i * range_[1] * range_[2], range_[2]};
  }
  template <int D = Dims, typename = std::enable_if_t<D == 1>>
  DataT& operator[](std::size_t i) const {
    return ptr_[i];
  }

  local_ptr<DataT> get_pointer() const noexcept { return local_ptr<DataT>(ptr_); }
  template <access::decorated IsDecorated>
  multi_ptr<DataT, access::address_space::local_space, IsDecorated> get_multi_ptr() const noexcept {
    return multi_ptr<DataT, access::address_space::local_space, IsDecorated>(ptr_);
  }
  iterator begin() const noexcept { return ptr_; }
  iterator end() const noexcept { return ptr_ + size(); }

 private:
  static constexpr std::size_t none = ~std::size_t(0);

  // A copy made while a worker thread sets up a chunk points at that chunk's local memory.
  void bind() {
    if (slot_ == none) return;
    if (const detail::local_binding* b = detail::current_local_binding())
      if (slot_ < b->count) ptr_ = reinterpret_cast<DataT*>(b->base + b->offsets[slot_]);
  }

  range<Dims> range_;
  std::size_t slot_;
  DataT* ptr_ = nullptr;
};

}  // namespace sycl
