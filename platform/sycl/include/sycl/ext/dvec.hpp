// Explicit SIMD (`dvec`): kernels written as one hardware thread per work-item that works on whole
// vectors. Here a vector is an array of lanes in the work-item's own frame, so a dvec kernel is plain
// C++ that the host compiler vectorizes; everything a work-item holds (its vectors and register arrays)
// lives on its fiber's stack and switches with it at a barrier.
//
// What the code-6 kernels use and nothing more: simd<T, N> and simd_mask<N>, strided views with a
// masked merge, elementwise arithmetic, comparisons and conversions, NaN-ignoring max and tree sums,
// block loads and stores with their alignment checked, gathers and scatters at a base plus unsigned
// 32-bit byte offsets (1 to 4 elements per lane, masked), fence and work-group barrier, and the launch
// (`dvec::parallel_for`) that checks the nd-range and records the kernel's metadata while a test asks.
#pragma once

#include <atomic>
#include <cmath>
#include <complex>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <type_traits>
#include <vector>

#include <sycl/sycl.hpp>

namespace sycl::ext::dvec {

template <int N>
struct simd_mask {
  static_assert(N >= 1 && N <= 256, "a mask has 1 to 256 lanes");
  bool lane[N] = {};
  simd_mask() = default;
  explicit simd_mask(bool all) {
    for (int l = 0; l < N; ++l) lane[l] = all;
  }
  bool operator[](int l) const { return lane[l]; }
  bool& operator[](int l) { return lane[l]; }
  simd_mask operator&(const simd_mask& o) const { return combine(o, [](bool a, bool b) { return a && b; }); }
  simd_mask operator|(const simd_mask& o) const { return combine(o, [](bool a, bool b) { return a || b; }); }
  simd_mask operator!() const { return combine(*this, [](bool a, bool) { return !a; }); }
  bool any() const {
    for (int l = 0; l < N; ++l)
      if (lane[l]) return true;
    return false;
  }
  bool all() const {
    for (int l = 0; l < N; ++l)
      if (!lane[l]) return false;
    return true;
  }

 private:
  template <typename F>
  simd_mask combine(const simd_mask& o, F f) const {
    simd_mask r;
    for (int l = 0; l < N; ++l) r.lane[l] = f(lane[l], o.lane[l]);
    return r;
  }
};

template <typename T, int N>
class simd;

// Lanes offset, offset + stride, ... of a vector (count of them), read and written in place.
template <typename T, int N, int Count, int Stride>
class simd_view {
 public:
  simd_view(simd<T, N>& base, int offset) : base_(base), offset_(offset) {}
  simd<T, Count> read() const {
    simd<T, Count> r;
    for (int l = 0; l < Count; ++l) r[l] = base_[offset_ + l * Stride];
    return r;
  }
  simd_view& operator=(const simd<T, Count>& v) {
    for (int l = 0; l < Count; ++l) base_[offset_ + l * Stride] = v[l];
    return *this;
  }
  // Writes the lanes of v whose mask lane is set; the others keep their values.
  void merge(const simd<T, Count>& v, const simd_mask<Count>& m) {
    for (int l = 0; l < Count; ++l)
      if (m[l]) base_[offset_ + l * Stride] = v[l];
  }
  operator simd<T, Count>() const { return read(); }

 private:
  simd<T, N>& base_;
  int offset_;
};

template <typename T, int N>
class simd {
  static_assert(N >= 1 && N <= 256, "a vector has 1 to 256 lanes");

 public:
  using element_type = T;
  static constexpr int size = N;

  simd() = default;
  simd(T broadcast) {  // NOLINT: a scalar widens to every lane, as in the extension
    for (int l = 0; l < N; ++l) v_[l] = broadcast;
  }
  // base, base + step, base + 2 step, ...
  static simd linear(T base, T step) {
    simd r;
    for (int l = 0; l < N; ++l) r.v_[l] = base + T(l) * step;
    return r;
  }

  T operator[](int l) const { return v_[l]; }
  T& operator[](int l) { return v_[l]; }

  template <int Count, int Stride = 1>
  simd_view<T, N, Count, Stride> select(int offset = 0) {
    static_assert(Count >= 1 && (Count - 1) * Stride < N, "the view lies inside the vector");
    return simd_view<T, N, Count, Stride>(*this, offset);
  }
  // Lanes whose mask lane is set take other's; the rest stay.
  void merge(const simd& other, const simd_mask<N>& m) {
    for (int l = 0; l < N; ++l)
      if (m[l]) v_[l] = other.v_[l];
  }

  // Element-aligned contiguous copies (no block alignment asked for).
  void copy_from(const T* p) {
    for (int l = 0; l < N; ++l) v_[l] = p[l];
  }
  void copy_to(T* p) const {
    for (int l = 0; l < N; ++l) p[l] = v_[l];
  }

#define QORV_DVEC_BINARY(op)                                    \
  friend simd operator op(const simd& a, const simd& b) {       \
    simd r;                                                     \
    for (int l = 0; l < N; ++l) r.v_[l] = a.v_[l] op b.v_[l];   \
    return r;                                                   \
  }                                                             \
  simd& operator op##=(const simd& b) {                         \
    for (int l = 0; l < N; ++l) v_[l] = v_[l] op b.v_[l];       \
    return *this;                                               \
  }
  QORV_DVEC_BINARY(+)
  QORV_DVEC_BINARY(-)
  QORV_DVEC_BINARY(*)
  QORV_DVEC_BINARY(/)
#undef QORV_DVEC_BINARY
  simd operator-() const {
    simd r;
    for (int l = 0; l < N; ++l) r.v_[l] = -v_[l];
    return r;
  }

#define QORV_DVEC_COMPARE(op)                                        \
  friend simd_mask<N> operator op(const simd& a, const simd& b) {    \
    simd_mask<N> r;                                                  \
    for (int l = 0; l < N; ++l) r[l] = a.v_[l] op b.v_[l];           \
    return r;                                                        \
  }
  QORV_DVEC_COMPARE(==)
  QORV_DVEC_COMPARE(!=)
  QORV_DVEC_COMPARE(<)
  QORV_DVEC_COMPARE(<=)
  QORV_DVEC_COMPARE(>)
  QORV_DVEC_COMPARE(>=)
#undef QORV_DVEC_COMPARE

 private:
  // Left undefined until written, as a register is: a temporary costs no clearing.
  T v_[N];
};

// Elementwise conversion (static_cast per lane).
template <typename U, typename T, int N>
simd<U, N> convert(const simd<T, N>& v) {
  simd<U, N> r;
  for (int l = 0; l < N; ++l) r[l] = static_cast<U>(v[l]);
  return r;
}

template <typename T, int N>
simd<T, N> abs(const simd<T, N>& v) {
  simd<T, N> r;
  for (int l = 0; l < N; ++l) r[l] = v[l] < T(0) ? -v[l] : v[l];
  return r;
}

// a where the mask is set, b elsewhere.
template <typename T, int N>
simd<T, N> select(const simd_mask<N>& m, const simd<T, N>& a, const simd<T, N>& b) {
  simd<T, N> r = b;
  r.merge(a, m);
  return r;
}

// The largest lane, NaN lanes ignored (the NaN of an all-NaN vector otherwise); with its lowest lane.
template <typename T, int N>
T hmax(const simd<T, N>& v, int* at = nullptr) {
  int best = 0;
  for (int l = 1; l < N; ++l)
    if (std::isnan(v[best]) || (!std::isnan(v[l]) && v[l] > v[best])) best = l;
  if (at != nullptr) *at = best;
  return v[best];
}

// Sum by halving: lanes l and l + N/2 first, as the hardware's tree does (N a power of two).
template <typename T, int N>
T reduce_sum(simd<T, N> v) {
  static_assert((N & (N - 1)) == 0, "the tree halves a power of two");
  for (int h = N / 2; h >= 1; h /= 2)
    for (int l = 0; l < h; ++l) v[l] = v[l] + v[l + h];
  return v[0];
}

namespace detail {
[[noreturn]] void misaligned(const char* what, const void* p, std::size_t alignment);
}  // namespace detail

// Block accesses: N contiguous elements at an address aligned to Alignment bytes (at least 4, the
// dword the hardware moves; 16 for the oword form). A misaligned address is a fault of the kernel.
template <typename T, int N, std::size_t Alignment = 16>
simd<T, N> block_load(const T* p) {
  static_assert(Alignment >= 4 && (Alignment & (Alignment - 1)) == 0, "dword or wider power of two");
  if (reinterpret_cast<std::uintptr_t>(p) % Alignment != 0) detail::misaligned("block_load", p, Alignment);
  simd<T, N> r;
  r.copy_from(p);
  return r;
}
template <typename T, int N, std::size_t Alignment = 16>
void block_store(T* p, const simd<T, N>& v) {
  static_assert(Alignment >= 4 && (Alignment & (Alignment - 1)) == 0, "dword or wider power of two");
  if (reinterpret_cast<std::uintptr_t>(p) % Alignment != 0) detail::misaligned("block_store", p, Alignment);
  v.copy_to(p);
}

// Gathers E consecutive elements per lane from base plus the lane's byte offset, lanes that the mask
// leaves out read nothing and come back zero. Result lane l*E + e is element e of lane l.
template <int E = 1, typename T, int N>
simd<T, N * E> gather(const T* base, const simd<std::uint32_t, N>& byte_offsets,
                      const simd_mask<N>& mask = simd_mask<N>(true)) {
  static_assert(E >= 1 && E <= 4, "1 to 4 elements per lane");
  simd<T, N * E> r;
  const char* b = reinterpret_cast<const char*>(base);
  for (int l = 0; l < N; ++l) {
    const T* p = reinterpret_cast<const T*>(b + byte_offsets[l]);
    for (int e = 0; e < E; ++e) r[l * E + e] = mask[l] ? p[e] : T(0);
  }
  return r;
}
// Scatters lane by lane in increasing lane order (so where offsets coincide the highest lane stands).
template <int E = 1, typename T, int N>
void scatter(T* base, const simd<std::uint32_t, N>& byte_offsets, const simd<T, N * E>& v,
             const simd_mask<N>& mask = simd_mask<N>(true)) {
  static_assert(E >= 1 && E <= 4, "1 to 4 elements per lane");
  char* b = reinterpret_cast<char*>(base);
  for (int l = 0; l < N; ++l)
    if (mask[l]) {
      T* p = reinterpret_cast<T*>(b + byte_offsets[l]);
      for (int e = 0; e < E; ++e) p[e] = v[l * E + e];
    }
}

// A work-item's register array: values that stay in its registers across the whole kernel.
template <typename T, int N>
using register_array = simd<T, N>;

// Orders the work-item's memory accesses; the work-items of a group share one thread here.
inline void fence() { std::atomic_thread_fence(std::memory_order_seq_cst); }
template <int D>
void barrier(const sycl::nd_item<D>& item) {
  sycl::group_barrier(item.get_group());
}

// What a dvec kernel declares about itself; part of a launch's record.
struct kernel_properties {
  int sub_group_size = 1;  // one hardware thread per work-item
  int register_file = 128;  // general registers per thread: 128, or 256 for the large file
};

struct launch_record {
  std::string name;
  kernel_properties properties;
  std::vector<std::size_t> global, local;
};

namespace detail {
// Keeps the launch's record while a test records them (standin::record_dvec_launches); nothing otherwise.
void record_launch(const char* name, const kernel_properties& properties, const std::size_t* global,
                   const std::size_t* local, int dims);
void check_range(const char* name, const std::size_t* global, const std::size_t* local, int dims);
}  // namespace detail

// Launches body(nd_item<D>) as the dvec kernel `name`: the nd-range is checked as the runtime checks it
// (extents and their product within 2^31 - 1, the local size dividing the global), the sub-group size
// must be 1 and the register file 128 or 256, and the launch is recorded (while a test asks) once the command group
// has its kernel.
template <int D, typename K>
void parallel_for(sycl::handler& h, const char* name, const sycl::nd_range<D>& range, K body,
                  kernel_properties properties = {}) {
  std::size_t global[D], local[D];
  for (int d = 0; d < D; ++d) global[d] = range.get_global_range()[d], local[d] = range.get_local_range()[d];
  detail::check_range(name, global, local, D);
  if (properties.sub_group_size != 1 || (properties.register_file != 128 && properties.register_file != 256))
    throw sycl::exception(sycl::make_error_code(sycl::errc::kernel_not_supported),
                          std::string("dvec kernel ") + name + ": sub-group size 1 and 128 or 256 registers");
  h.parallel_for(range, body);
  detail::record_launch(name, properties, global, local, D);
}

}  // namespace sycl::ext::dvec
