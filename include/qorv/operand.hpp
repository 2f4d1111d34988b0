// The operand handle every algorithm body is written over: a USM pointer or a one-dimensional
// buffer, plus an element offset. `a + k` is the operand k elements further on, so a body indexes
// a sub-matrix the same way on both memory models; memory_of<S> tells the two apart where a body
// must (events on USM, the runtime's tracking on buffers).
#pragma once

#include <cstdint>
#include <type_traits>

#include <sycl/sycl.hpp>

#include <qorv/plan.hpp>

namespace tavrin::qorv::lapack::internal {

template <typename S>
struct operand;

// USM: S is T* or const T*.
template <typename T>
struct operand<T*> {
  using element = std::remove_const_t<T>;
  static constexpr memory model = memory::usm;
  T* base;
  std::int64_t offset = 0;

  operand(T* p, std::int64_t off = 0) : base(p), offset(off) {}
  operand operator+(std::int64_t k) const { return operand(base, offset + k); }
  // The address the GPU BLAS or a kernel takes (base, with the offset passed separately).
  T* handle() { return base; }
};

// Buffers: a handle of the caller's storage (a copy of a buffer object refers to the same storage,
// so the runtime orders every use through it as a use of the caller's buffer).
template <typename T>
struct operand<sycl::buffer<T, 1>> {
  using element = T;
  static constexpr memory model = memory::buf;
  sycl::buffer<T, 1> base;
  std::int64_t offset = 0;

  operand(const sycl::buffer<T, 1>& b, std::int64_t off = 0) : base(b), offset(off) {}
  operand operator+(std::int64_t k) const { return operand(base, offset + k); }
  sycl::buffer<T, 1>* handle() { return &base; }
};

// Whether a strided batch of operands can exist in one address space: from the first element to the
// last, (count - 1) * stride + (cols - 1) * ld + rows elements of T, every product and sum
// overflow-checked, the bytes included. An empty batch or operand touches nothing and always fits.
template <typename T>
bool batch_fits(std::int64_t rows, std::int64_t cols, std::int64_t ld, std::int64_t stride, std::int64_t count) {
  if (rows <= 0 || cols <= 0 || count <= 0) return true;
  std::int64_t span = 0, last = 0, bytes = 0;
  return !__builtin_mul_overflow(cols - 1, ld, &span) && !__builtin_add_overflow(span, rows, &span) &&
         !__builtin_mul_overflow(count - 1, stride, &last) && !__builtin_add_overflow(span, last, &span) &&
         !__builtin_mul_overflow(span, static_cast<std::int64_t>(sizeof(T)), &bytes);
}

template <typename T>
operand(T*, std::int64_t) -> operand<T*>;
template <typename T>
operand(T*) -> operand<T*>;
template <typename T>
operand(const sycl::buffer<T, 1>&, std::int64_t) -> operand<sycl::buffer<T, 1>>;
template <typename T>
operand(const sycl::buffer<T, 1>&) -> operand<sycl::buffer<T, 1>>;
template <typename T>
operand(sycl::buffer<T, 1>&, std::int64_t) -> operand<sycl::buffer<T, 1>>;
template <typename T>
operand(sycl::buffer<T, 1>&) -> operand<sycl::buffer<T, 1>>;

}  // namespace tavrin::qorv::lapack::internal
