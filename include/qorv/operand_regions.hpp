// An operand's region: the `count` elements from its offset, as the bodies of the single-matrix
// routines with an info word (potrf, potri, trtri, potrs) reach it on the host or in a host task,
// as a typed buffer of its own, or, for the info word, read back once. A buffer region is requested
// as a region, never the whole buffer: the runtime orders the call only against the users of those
// elements and refuses a region past the buffer's end.
#pragma once

#include <cstdint>
#include <type_traits>
#include <utility>
#include <vector>

#include <sycl/sycl.hpp>

#include <qorv/events.hpp>
#include <qorv/operand.hpp>

namespace tavrin::qorv::lapack::internal {

// The elements from the first to the last of a rows x cols matrix with leading dimension ld, as the
// region of a call whose arguments have been checked.
inline std::int64_t extent(std::int64_t rows, std::int64_t cols, std::int64_t ld) { return rows + (cols - 1) * ld; }

namespace region_detail {
// Read accessors are of const T.
template <typename T, sycl::access_mode M>
using element_t = std::conditional_t<M == sycl::access_mode::read, const T, T>;
}  // namespace region_detail

// An accessor of h over the count elements of x from its offset (a device or host-task target).
template <sycl::access_mode M, sycl::target Tg = sycl::target::device, typename T>
sycl::accessor<region_detail::element_t<T, M>, 1, M, Tg> region(sycl::handler& h,
                                                                operand<sycl::buffer<T, 1>> x,
                                                                std::int64_t count) {
  return sycl::accessor<region_detail::element_t<T, M>, 1, M, Tg>(
      x.base, h, sycl::range<1>(static_cast<std::uint64_t>(count)), sycl::id<1>(static_cast<std::uint64_t>(x.offset)));
}

// A host accessor over the count elements of x from its offset; it waits for earlier work on them.
template <sycl::access_mode M, typename T>
sycl::host_accessor<region_detail::element_t<T, M>, 1, M> host_region(operand<sycl::buffer<T, 1>> x,
                                                                      std::int64_t count) {
  return sycl::host_accessor<region_detail::element_t<T, M>, 1, M>(
      x.base, sycl::range<1>(static_cast<std::uint64_t>(count)), sycl::id<1>(static_cast<std::uint64_t>(x.offset)));
}

// A buffer of T over the count elements of x from its offset alone (its element 0 is x's element at
// the offset), sharing the caller's storage. A caller's sub-buffer cannot be cut again: one that
// starts at the operand is that buffer already and serves as it is (its size bounds the region);
// the runtime refuses an operand further into a sub-buffer, a region past the end of the storage,
// and a negative count.
template <typename T>
sycl::buffer<T, 1> sub_buffer(operand<sycl::buffer<T, 1>> x, std::int64_t count) {
  if (x.base.is_sub_buffer() && x.offset == 0 && count >= 0 && static_cast<std::uint64_t>(count) <= x.base.size())
    return x.base;
  const std::uint64_t width = sizeof(T);
  sycl::buffer<std::byte, 1> bytes = x.base.template reinterpret<std::byte, 1>(sycl::range<1>(x.base.size() * width));
  sycl::buffer<std::byte, 1> sub(bytes, sycl::id<1>(static_cast<std::uint64_t>(x.offset) * width),
                                 sycl::range<1>(static_cast<std::uint64_t>(count) * width));
  return sub.template reinterpret<T, 1>(sycl::range<1>(static_cast<std::uint64_t>(count)));
}

// Runs body(T*) on the calling thread with the address of x's element at its offset once deps have
// completed: USM in place once the work submitted before to an in-order queue is over too, buffers
// through a host accessor over the count elements (it waits for earlier work on them and is
// released before the result is returned). Returns what body returns.
template <typename S, typename Body>
auto on_host(sycl::queue& queue, operand<S> x, std::int64_t count, const std::vector<sycl::event>& deps, Body&& body) {
  if constexpr (operand<S>::model == memory::usm) {
    wait_for_earlier_work(queue, deps);
    return body(x.base + x.offset);
  } else {
    for (sycl::event e : deps) e.wait();
    auto acc = host_region<sycl::access_mode::read_write>(x, count);
    return body(&acc[0]);
  }
}

// The 32-bit info word at info on the host once `last` (and through it every earlier step) has
// completed: one copy after `last`, then a wait.
template <typename S>
int read_info_word(sycl::queue& queue, operand<S> info, const sycl::event& last) {
  int word = 0;
  if constexpr (operand<S>::model == memory::usm) {
    queue.memcpy(&word, info.base + info.offset, sizeof(int), last).wait();
  } else {
    queue
        .submit([&](sycl::handler& h) {
          h.depends_on(std::vector<sycl::event>{last});
          auto acc = region<sycl::access_mode::read>(h, info, 1);
          h.copy(acc, &word);
        })
        .wait();
  }
  return word;
}

}  // namespace tavrin::qorv::lapack::internal
