// Index-space value types: range, id, item, nd_range.
#pragma once

#include <cstddef>
#include <type_traits>

namespace sycl {

namespace detail {
// The conversion target of a one-dimensional id or item; other dimensions convert to nothing usable.
struct no_conversion {
  // Provides the index arithmetic of kernels: extents, positions and the mapping between a
  // position and a linear index. range and id share storage and element-wise operators through
  // array_base, whose Derived parameter makes results come back as the type that went in. An item
  // pairs an id with its range, and an nd_range pairs a global with a local range. linearize and
  // delinearize are inverses for positions inside the range.
  explicit no_conversion() = default;
};
// Lets id and item declare one conversion operator for all dimensions; only with one dimension
// does it yield a number.
template <int Dims>
using size_t_if_1d = std::conditional_t<Dims == 1, std::size_t, no_conversion>;

// Common storage and element-wise arithmetic of range and id.
template <int Dims, typename Derived>
class array_base {
  static_assert(Dims >= 1 && Dims <= 3, "SYCL index spaces have one to three dimensions");

 public:
  // The index is not checked here or in operator[]; d must lie in 0 .. Dims - 1.
  std::size_t get(int d) const { return v_[d]; }
  std::size_t& operator[](int d) { return v_[d]; }
  const std::size_t& operator[](int d) const { return v_[d]; }
  static constexpr int dimensions = Dims;

  friend bool operator==(const Derived& a, const Derived& b) {
    for (int d = 0; d < Dims; ++d)
      if (a.v_[d] != b.v_[d]) return false;
    return true;
  }
  friend bool operator!=(const Derived& a, const Derived& b) { return !(a == b); }

  // Scalar operands are templates over the integer type, so that they match exactly and win over the built-in
  // operators that a one-dimensional id reaches through its conversion to size_t.
#define SYCL_STANDIN_ARRAY_OP(op)                                                   \
  friend Derived operator op(const Derived& a, const Derived& b) {                  \
    Derived r = a;                                                                  \
    for (int d = 0; d < Dims; ++d) r.v_[d] = a.v_[d] op b.v_[d];                    \
    return r;                                                                       \
  }                                                                                 \
  template <typename S, typename = std::enable_if_t<std::is_integral_v<S>>>         \
  friend Derived operator op(const Derived& a, S s) {                               \
    Derived r = a;                                                                  \
    for (int d = 0; d < Dims; ++d) r.v_[d] = a.v_[d] op std::size_t(s);             \
    return r;                                                                       \
  }                                                                                 \
  template <typename S, typename = std::enable_if_t<std::is_integral_v<S>>>         \
  friend Derived operator op(S s, const Derived& b) {                               \
    Derived r = b;                                                                  \
    for (int d = 0; d < Dims; ++d) r.v_[d] = std::size_t(s) op b.v_[d];             \
    return r;                                                                       \
  }                                                                                 \
  Derived& operator op##=(const Derived& b) {                                       \
    for (int d = 0; d < Dims; ++d) v_[d] = v_[d] op b.v_[d];                        \
    return static_cast<Derived&>(*this);                                            \
  }                                                                                 \
  template <typename S, typename = std::enable_if_t<std::is_integral_v<S>>>         \
  Derived& operator op##=(S s) {                                                    \
    for (int d = 0; d < Dims; ++d) v_[d] = v_[d] op std::size_t(s);                 \
    return static_cast<Derived&>(*this);                                            \
  }
  // Each line generates the operator between two arrays, with a scalar on either side, and both
  // compound forms. Operand order is kept, so 12 / range(3, 4) is (4, 3). The arithmetic is on
  // std::size_t: adding -1 to 5 gives 4 by wrapping, but 2 - 5 wraps to a huge value. For / and %
  // no divisor element may be zero.
  SYCL_STANDIN_ARRAY_OP(+)
  SYCL_STANDIN_ARRAY_OP(-)
  SYCL_STANDIN_ARRAY_OP(*)
  SYCL_STANDIN_ARRAY_OP(/)
  SYCL_STANDIN_ARRAY_OP(%)
#undef SYCL_STANDIN_ARRAY_OP

 protected:
  // Zeroed by default, so a default id is the origin and a default range has size 0.
  std::size_t v_[Dims] = {};
};
}  // namespace detail

template <int Dims = 1>
class range : public detail::array_base<Dims, range<Dims>> {
  using base = detail::array_base<Dims, range<Dims>>;

 public:
  range() = default;
  // The extra parameter D makes the condition depend on the constructor's own template, so a
  // constructor with the wrong number of extents drops out of overload resolution and is not a
  // hard error.
  template <int D = Dims, typename = std::enable_if_t<D == 1>>
  range(std::size_t d0) { this->v_[0] = d0; }
  template <int D = Dims, typename = std::enable_if_t<D == 2>>
  range(std::size_t d0, std::size_t d1) { this->v_[0] = d0; this->v_[1] = d1; }
  template <int D = Dims, typename = std::enable_if_t<D == 3>>
  range(std::size_t d0, std::size_t d1, std::size_t d2) {
    this->v_[0] = d0; this->v_[1] = d1; this->v_[2] = d2;
  }
  // range(3, 4, 5) has size 60; one zero extent makes the whole size 0.
  std::size_t size() const {
    std::size_t s = 1;
    for (int d = 0; d < Dims; ++d) s *= this->v_[d];
    return s;
  }
};
// No constructor parameter mentions Dims, so without these guides deduction would fall back to its
// default of 1 and range(4, 8) would not compile.
range(std::size_t)->range<1>;
range(std::size_t, std::size_t)->range<2>;
range(std::size_t, std::size_t, std::size_t)->range<3>;

template <int Dims = 1>
class id : public detail::array_base<Dims, id<Dims>> {
 public:
  id() = default;
  template <int D = Dims, typename = std::enable_if_t<D == 1>>
  id(std::size_t d0) { this->v_[0] = d0; }
  template <int D = Dims, typename = std::enable_if_t<D == 2>>
  id(std::size_t d0, std::size_t d1) { this->v_[0] = d0; this->v_[1] = d1; }
  template <int D = Dims, typename = std::enable_if_t<D == 3>>
  id(std::size_t d0, std::size_t d1, std::size_t d2) {
    this->v_[0] = d0; this->v_[1] = d1; this->v_[2] = d2;
  }
  // Explicit, so an extent does not silently become a position.
  explicit id(const range<Dims>& r) {
    for (int d = 0; d < Dims; ++d) this->v_[d] = r[d];
  }
  // A one-dimensional id converts to its value, as in SYCL. Not a template, so that built-in operators such as
  // pointer subscripts see it.
  operator detail::size_t_if_1d<Dims>() const { return detail::size_t_if_1d<Dims>(this->v_[0]); }
};
id(std::size_t)->id<1>;
id(std::size_t, std::size_t)->id<2>;
id(std::size_t, std::size_t, std::size_t)->id<3>;

namespace detail {
// Row-major linearisation, the last dimension varying fastest.
template <int Dims>
std::size_t linearize(const id<Dims>& i, const range<Dims>& r) {
  std::size_t l = 0;
  // For id (1, 2, 3) in range (4, 5, 6), l goes 1, then 1 * 5 + 2 = 7, then 7 * 6 + 3 = 45. The
  // first extent never affects the result, since it multiplies zero.
  for (int d = 0; d < Dims; ++d) l = l * r[d] + i[d];
  return l;
}
template <int Dims>
id<Dims> delinearize(std::size_t l, const range<Dims>& r) {
  id<Dims> i;
  // Peels off the fastest dimension first: 45 in range (4, 5, 6) gives 45 % 6 = 3, then 7 % 5 = 2,
  // then 1 % 4 = 1, so (1, 2, 3). Every extent must be nonzero, and an l of r.size() or more wraps
  // round to a position inside the range.
  for (int d = Dims - 1; d >= 0; --d) {
    i[d] = l % r[d];
    l /= r[d];
  }
  return i;
}
}  // namespace detail

template <int Dims = 1, bool WithOffset = false>
class item {
 public:
  item(const id<Dims>& i, const range<Dims>& r) : id_(i), range_(r) {}
  id<Dims> get_id() const { return id_; }
  std::size_t get_id(int d) const { return id_[d]; }
  std::size_t operator[](int d) const { return id_[d]; }
  range<Dims> get_range() const { return range_; }
  std::size_t get_range(int d) const { return range_[d]; }
  // Row-major position within the item's own range, so the last index varies fastest.
  std::size_t get_linear_id() const { return detail::linearize(id_, range_); }
  operator detail::size_t_if_1d<Dims>() const { return detail::size_t_if_1d<Dims>(id_[0]); }
  // Lets a kernel that takes an id be called with an item.
  operator id<Dims>() const { return id_; }

 private:
  id<Dims> id_;
  range<Dims> range_;
};

template <int Dims = 1>
class nd_range {
 public:
  // The two ranges are stored as given, with no test that local divides global.
  nd_range(range<Dims> global, range<Dims> local) : global_(global), local_(local) {}
  range<Dims> get_global_range() const { return global_; }
  range<Dims> get_local_range() const { return local_; }
  // Divides element by element: global (16, 8) with local (4, 2) gives (4, 4) groups. The division
  // truncates, and each local extent must be nonzero.
  range<Dims> get_group_range() const { return global_ / local_; }

 private:
  range<Dims> global_;
  range<Dims> local_;
};

}  // namespace sycl
