// The 64-bit info slot that a front end keeps inside the caller's scratchpad, and its
// read-back for the factorizations, which throw on a zero pivot. Interface layer.
#pragma once

#include <cstdint>
#include <cstring>

#include <sycl/sycl.hpp>

#include <qorv/errors.hpp>
#include <qorv/kernels.hpp>

#include <qorv/pinned_block.hpp>

namespace tavrin::qorv::lapack::internal {

// A buffer scratchpad of `total` elements of T seen as 64-bit words. The runtime refuses a view
// whose byte size differs from the buffer's: `total` must be the buffer's extent, and a float
// buffer of an odd extent is refused.
template <typename T>
sycl::buffer<std::int64_t, 1> int64_view(sycl::buffer<T, 1>& scratchpad, std::int64_t total) {
  return scratchpad.template reinterpret<std::int64_t, 1>(
      sycl::range<1>(static_cast<std::size_t>(total) * sizeof(T) / sizeof(std::int64_t)));
}

// The whole of a buffer scratchpad seen as 64-bit words, its bytes rounded down to a multiple of 8: a
// float scratchpad of odd extent is viewed through a sub-buffer one element shorter. (A scratchpad
// that is itself a sub-buffer of odd float extent is refused by the runtime.)
template <typename T>
sycl::buffer<std::int64_t, 1> int64_words(sycl::buffer<T, 1>& scratchpad) {
  const std::size_t words = scratchpad.byte_size() / sizeof(std::int64_t);
  if (words * sizeof(std::int64_t) == scratchpad.byte_size())
    return scratchpad.template reinterpret<std::int64_t, 1>(sycl::range<1>(words));
  sycl::buffer<T, 1> whole_words(scratchpad, sycl::id<1>(0), sycl::range<1>(words * sizeof(std::int64_t) / sizeof(T)));
  return whole_words.template reinterpret<std::int64_t, 1>(sycl::range<1>(words));
}

// That view, and the index in it of the slot at element `slot` (an element offset on an 8-byte
// boundary).
struct buffer_info_slot {
  sycl::buffer<std::int64_t, 1> view;
  std::int64_t at;
};

template <typename T>
buffer_info_slot info_slot_in(sycl::buffer<T, 1>& scratchpad, std::int64_t total, std::int64_t slot) {
  return {int64_view(scratchpad, total),
          slot * static_cast<std::int64_t>(sizeof(T)) / static_cast<std::int64_t>(sizeof(std::int64_t))};
}

// Waits for the factorization's info value in `slot` and throws the computation error of `function`
// when it is positive (a zero pivot).
inline void throw_on_zero_pivot(sycl::queue& queue, const buffer_info_slot& slot, const char* function) {
  std::int64_t info = 0;
  buf::get(queue, &info, slot.view, slot.at);
  if (info > 0) error_sycl(function, info, 0);
}

// The same for a USM slot: reads it back through the first word of the call's pinned block once
// `done` has completed; on a zero pivot the block is freed before the throw. Returns the read-back.
template <typename T>
sycl::event throw_on_zero_pivot(sycl::queue& queue, pinned_block<T>& host, const std::int64_t* slot,
                                const sycl::event& done, const char* function) {
  sycl::event e = queue.memcpy(host.get(), slot, sizeof(std::int64_t), done);
  e.wait();
  std::int64_t info = 0;
  std::memcpy(&info, host.get(), sizeof info);
  if (info > 0) {
    host.release();
    error_sycl(function, info, 0);
  }
  return e;
}

}  // namespace tavrin::qorv::lapack::internal
