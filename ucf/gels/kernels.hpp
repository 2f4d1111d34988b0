// The small-matrix least-squares kernels of the strided gels_batch (n <= 32, n <= m) and their
// launcher, on USM and on buffers. Each problem is factored by Householder reflections in place,
// its right-hand sides are transformed on the fly in work-group local memory and solved by back
// substitution; problem i's 32-bit status (0, or j + 1 for the first zero diagonal entry of R) goes
// to entry i of `info`, and a problem with a non-zero status keeps its B.
//
// Two shapes, each a work-group that is exactly one sub-group:
// - small_size (m <= 16): 16 lanes, p = 16 / m problems side by side, one lane per row. A lane reads
//   and writes only its own row of A, B and the working copy; rows meet only through shuffles.
// - regular_size (m >= 17): 32 lanes per problem, lane l owning rows l, l + 32, ... counted from the
//   current step's first row, so the owner of a row changes from step to step; the reflector lives
//   in local memory. Sub-group barriers separate one lane's stores from another lane's loads.
// Lanes are never assumed to run in step: every lane of a sub-group reaches every collective (lanes
// of no problem, of a problem past the batch, of rows above the step or of a failed problem take
// part with values that change nothing), so the kernels also run where lanes are independent.
//
// Beyond plain Householder QR, the last diagonal entry of a square problem (which no reflector
// sets) is tested too, so that a zero anywhere on R's diagonal is reported alike on every road.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <type_traits>
#include <vector>

#include <sycl/sycl.hpp>

#include <qorv/device_helpers.hpp>
#include <qorv/kernels.hpp>
#include <qorv/types.hpp>
#include <qorv/ucf.hpp>
#include <tavrin/qorv/types.hpp>

namespace tavrin::qorv::lapack::internal {

// The four kinds of problem the launcher serves.
struct small_size {};
struct regular_size {};
struct single_rhs {};
struct multiple_rhs {};

template <typename Size, typename Rhs>
struct gels_problem {
  static constexpr bool small = std::is_same_v<Size, small_size>;
  static constexpr bool regular = std::is_same_v<Size, regular_size>;
  static constexpr bool multiple = std::is_same_v<Rhs, multiple_rhs>;
};

// Kernel names: the array type (T or sycl::buffer<T, 1>), the index type and the kind.
template <typename Array, typename Index, typename Problem>
class _GELS_;

namespace gels_kernels {

using I = std::int64_t;
using internal::divide;

// The array a kernel works on: the USM pointer, or the accessor's first element.
template <typename T>
T* first_element(T* p) {
  return p;
}
template <typename Acc>
auto* first_element(const Acc& acc) {
  return &acc[0];
}

// Column scaling: the norms below are sums of squares, and the products v^H y grow with the reflector's
// vector, so each Householder step forms its reflector from its column (rows from the diagonal down) taken
// to a largest part in [1, 2) by an exact power of two, and scales its diagonal entry back. A reflector does
// not depend on the scale of its vector, so nothing else changes, and the products keep the scale of the
// columns they transform, as the host routine's reflectors (leading entry 1) keep them. The problem itself
// is not scaled: its largest magnitudes lie within [smlnum, bignum] (the front hands the others to the host
// routine), where the host routine does not scale either, and scaling the whole problem toward 1 pushed
// the entries of a column far below its largest one out of the normal range.
// The larger of the parts of x (its modulus within a factor sqrt(2)).
template <typename T>
real_t<T> largest_part(T x) {
  if constexpr (is_complex_v<T>) {
    return sycl::fmax(sycl::fabs(x.real()), sycl::fabs(x.imag()));
  } else {
    return sycl::fabs(x);
  }
}

// The exponent e for which largest 2^e lies in [1, 2) (near it where log2 rounds across a power of two):
// 0 for 0, inf and NaN.
template <typename R>
int column_exponent(R largest) {
  if (!(largest > R(0) && largest <= std::numeric_limits<R>::max())) return 0;
  return -static_cast<int>(sycl::floor(sycl::log2(largest)));
}

// x 2^e, in two powers of two that are each representable (a subnormal's e passes the largest exponent).
template <typename T>
T scaled_by(T x, int e) {
  using R = real_t<T>;
  if (e == 0) return x;
  const int half = e / 2;
  return x * sycl::exp2(R(half)) * sycl::exp2(R(e - half));
}

// The reflector of one step, from the column's squared norm sigma and leading entry alpha: beta
// goes to the diagonal, vj replaces the leading entry in the reflector, q = ||v||^2, tau = -2 / q
// (0 when q is 0: the step changes nothing) and cphase the unit factor every transformed entry is
// multiplied by (1 for the real types), so that the complex diagonal comes out real.
template <typename T>
struct reflector {
  using R = real_t<T>;
  R nu, q, tau;
  T beta, vj, cphase;

  reflector(R sigma, T alpha) {
    const R rho = sigma - squared_modulus(alpha);
    nu = sycl::sqrt(sigma);
    if constexpr (is_complex_v<T>) {
      // Not the root of the squared modulus, which falls below the normal range long before alpha does and
      // leaves the phase short of modulus 1.
      const R mag = sycl::hypot(alpha.real(), alpha.imag());
      const T phase = mag == R(0) ? T(1) : T(-alpha.real() / mag, -alpha.imag() / mag);
      beta = T(nu);
      vj = alpha - nu * phase;
      cphase = conj_of(phase);
    } else {
      beta = alpha > R(0) ? -nu : nu;
      vj = alpha - beta;
      cphase = T(1);
    }
    q = rho + squared_modulus(vj);
    tau = q == R(0) ? R(0) : R(-2) / q;
  }

  // y after the reflection, given v's entry in y's row and delta = v^H y.
  T apply(T y, T v, T delta) const {
    if constexpr (is_complex_v<T>) {
      return cphase * (y + tau * (v * delta));
    } else {
      return y + (v * tau) * delta;
    }
  }
};

}  // namespace gels_kernels

// On the lane of row `first` of a slot (lane = its sub-group local id): `value` over the slot's rows
// first .. count - 1 combined by the group operator `op` (sycl::plus, sycl::maximum); other lanes get
// partial results to ignore. Every lane of the sub-group calls it with the same first and count
// (count - first >= 2); lanes outside those rows pass a value that changes nothing (0). Up to nine
// rows take fixed shuffle shapes; ten or more rows mean a single slot per sub-group, where a scan
// serves.
template <typename Group, typename T, typename Op>
T sub_sub_group_reduce(const Group& sg, T& value, int lane, int first, int count, Op op) {
  const int last = static_cast<int>(sg.get_local_linear_range()) - 1;
  const auto at = [&](const T& x, int u) {
    return sycl::select_from_group(sg, x, static_cast<std::uint32_t>(std::min(lane + u, last)));
  };
  const int d = count - first;
  if (d >= 10) return at(sycl::inclusive_scan_over_group(sg, value, op), d - 1);
  const T v = value;
  const T t1 = op(v, at(v, 1));
  switch (d) {
    case 2:
      return t1;
    case 3:
      return op(t1, at(v, 2));
    case 4:
      return op(t1, at(t1, 2));
    case 5:
      return op(t1, op(at(t1, 2), at(v, 4)));
    case 6:
      return op(t1, op(at(t1, 2), at(t1, 4)));
    case 7:
      return op(t1, op(op(at(t1, 2), at(t1, 4)), at(v, 6)));
    case 8: {
      const T t2 = op(t1, at(t1, 2));
      return op(t2, at(t2, 4));
    }
    default: {
      const T t2 = op(t1, at(t1, 2));
      return op(t2, op(at(t2, 4), at(v, 8)));
    }
  }
}
template <typename Group, typename T>
T sub_sub_group_sum(const Group& sg, T& value, int lane, int first, int count) {
  return sub_sub_group_reduce(sg, value, lane, first, count, sycl::plus<T>());
}

namespace gels_kernels {

// The small-size body for the work-item `it` of a 16-lane sub-group; nrhs = 1 and ldb unused for
// the single right-hand side.
template <typename T>
void small_body(const sycl::nd_item<1>& it, int lanes_per_problem, int problems_per_sub_group, I batch_size, T* a,
                I stride_a, T* b, I stride_b, T* b_local, I slot_stride, I m, I n, I nrhs, I ldb, I lda,
                std::int32_t* info) {
  using R = real_t<T>;
  const sycl::sub_group sg = it.get_sub_group();
  const int s = static_cast<int>(sg.get_local_linear_id());
  const int mm = lanes_per_problem, p = problems_per_sub_group;
  const int w = s / mm;
  const std::int32_t h = static_cast<std::int32_t>(it.get_global_linear_id() / 16);
  const I i = static_cast<I>(p) * h + w;
  // The whole sub-group leaves together when none of its slots holds a problem.
  if (static_cast<I>(p) * h >= batch_size) return;
  const bool active = s < mm * p && i < batch_size;
  const int r = active ? s - w * mm : -1;  // -1: no row, so no row test below ever holds
  const int s0 = w * mm;
  const auto from_row = [&](int row) { return static_cast<std::uint32_t>(active ? s0 + row : s); };
  const auto share = [&](auto x, int row) { return sycl::select_from_group(sg, x, from_row(row)); };

  T* A = active ? a + i * stride_a : a;
  T* B = active ? b + i * stride_b : b;
  T* Y = b_local + (active ? w * slot_stride : 0);
  auto a_at = [&](I row, I col) -> T& { return A[row + col * lda]; };

  if (active)
    for (I c = 0; c < nrhs; ++c) Y[r + c * m] = B[r + c * ldb];

  std::int32_t status = 0;
  const I k = m > n ? n : m - 1;
  for (int j = 0; j < k; ++j) {
    const bool part = r >= j;
    R largest = part ? largest_part(a_at(r, j)) : R(0);
    const R column_largest = sub_sub_group_reduce(sg, largest, s, j, static_cast<int>(m), sycl::maximum<R>());
    const int kc = column_exponent(share(column_largest, j));
    const T alpha_r = part ? scaled_by(a_at(r, j), kc) : T(0);
    R sq = part ? squared_modulus(alpha_r) : R(0);
    const R sigma = sub_sub_group_sum(sg, sq, s, j, static_cast<int>(m));
    const reflector<T> f(sigma, alpha_r);  // meaningful on row j's lane only
    if (r == j) a_at(j, j) = scaled_by(f.beta, -kc);
    const R nu = share(f.nu, j), tau = share(f.tau, j);
    const T cphase = is_complex_v<T> ? share(f.cphase, j) : T(1);  // 1 on every lane for the real types
    if (nu == R(0) && status == 0) status = j + 1;
    const bool apply = part && tau != R(0);
    const T v = r == j ? f.vj : alpha_r;
    reflector<T> g = f;
    g.tau = tau;
    g.cphase = cphase;
    auto transform = [&](T* y) {
      T dot = part ? conj_of(v) * *y : T(0);
      const T delta = share(sub_sub_group_sum(sg, dot, s, j, static_cast<int>(m)), j);
      if (apply) *y = g.apply(*y, v, delta);
    };
    for (I c = j + 1; c < n; ++c) transform(part ? &a_at(r, c) : &Y[0]);
    for (I c = 0; c < nrhs; ++c) transform(part ? &Y[r + c * m] : &Y[0]);
  }
  if (m == n) {
    const T last = share(r == n - 1 ? a_at(n - 1, n - 1) : T(1), static_cast<int>(n - 1));
    if (last == T(0) && status == 0) status = static_cast<std::int32_t>(n);
  }
  if (active) info[i] = status;

  // Back substitution; a failed problem's lanes keep taking part in the shuffles.
  const bool solve = active && status == 0;
  for (int t = static_cast<int>(n) - 1; t >= 1; --t) {
    const T eta = solve && r <= t ? a_at(r, t) : T(1);
    for (I c = 0; c < nrhs; ++c) {
      T x = T(0);
      if (solve && r == t) {
        x = divide(Y[t + c * m], eta);
        Y[t + c * m] = x;
        B[t + c * ldb] = x;
      }
      x = share(x, t);
      if (solve && r < t) Y[r + c * m] -= eta * x;
    }
  }
  if (solve && r == 0)
    for (I c = 0; c < nrhs; ++c) B[c * ldb] = divide(Y[c * m], a_at(0, 0));
}

// The regular-size body for the work-item `it` of a 32-lane sub-group that serves one problem.
template <typename T>
void regular_body(const sycl::nd_item<1>& it, I batch_size, T* a, I stride_a, T* v_local, T* b, I stride_b, T* b_local,
                  I m, I n, I nrhs, I ldb, I lda, std::int32_t* info) {
  using R = real_t<T>;
  const sycl::sub_group sg = it.get_sub_group();
  const int l = static_cast<int>(sg.get_local_linear_id());
  const I i = static_cast<I>(it.get_global_linear_id() / 32);
  if (i >= batch_size) return;  // the whole sub-group
  T* A = a + i * stride_a;
  T* B = b + i * stride_b;
  auto a_at = [&](I row, I col) -> T& { return A[row + col * lda]; };

  // The working copy of B, each lane on its own rows.
  for (I r = l; r < m; r += 32)
    for (I c = 0; c < nrhs; ++c) b_local[r + c * m] = B[r + c * ldb];
  // From here on rows are dealt out from the step's first row: other lanes read these.
  sycl::group_barrier(sg);

  std::int32_t status = 0;
  const I k = m > n ? n : m - 1;
  for (I j = 0; j < k; ++j) {
    R largest = R(0), sq = R(0);
    for (I r = j + l; r < m; r += 32) largest = sycl::fmax(largest, largest_part(a_at(r, j)));
    const int kc = column_exponent(sycl::reduce_over_group(sg, largest, sycl::maximum<R>()));
    for (I r = j + l; r < m; r += 32) {
      const T x = scaled_by(a_at(r, j), kc);
      v_local[r] = x;
      sq += squared_modulus(x);
    }
    const R sigma = sycl::reduce_over_group(sg, sq, sycl::plus<R>());
    sycl::group_barrier(sg);  // v_local[j], stored by lane 0, is read by every lane
    const reflector<T> f(sigma, v_local[j]);
    if (f.nu == R(0) && status == 0) status = static_cast<std::int32_t>(j + 1);
    // Row j belongs to lane 0 in this step's deal, and only lane 0 uses its reflector entry, which
    // therefore stays in a register: v_local[j] keeps alpha for the lanes still reading it.
    if (l == 0) a_at(j, j) = scaled_by(f.beta, -kc);
    if (f.q != R(0)) {
      auto transform = [&](auto&& y) {
        T dot = T(0);
        for (I r = j + l; r < m; r += 32) dot += conj_of(r == j ? f.vj : v_local[r]) * y(r);
        const T delta = sycl::reduce_over_group(sg, dot, sycl::plus<T>());
        for (I r = j + l; r < m; r += 32) y(r) = f.apply(y(r), r == j ? f.vj : v_local[r], delta);
      };
      for (I c = j + 1; c < n; ++c) transform([&](I r) -> T& { return a_at(r, c); });
      for (I c = 0; c < nrhs; ++c) transform([&](I r) -> T& { return b_local[r + c * m]; });
    }
    // The next step deals rows out from j + 1: other lanes read what this lane wrote.
    sycl::group_barrier(sg);
  }
  if (m == n && a_at(n - 1, n - 1) == T(0) && status == 0) status = static_cast<std::int32_t>(n);
  if (l == 0) info[i] = status;
  if (status != 0) return;  // the whole sub-group

  // Back substitution, lane l on row l (n <= 32): each lane keeps to its own row of b_local.
  for (int t = static_cast<int>(n) - 1; t >= 1; --t) {
    const T eta = l <= t ? a_at(l, t) : T(1);
    for (I c = 0; c < nrhs; ++c) {
      T x = T(0);
      if (l == t) {
        x = divide(b_local[t + c * m], eta);
        b_local[t + c * m] = x;
        B[t + c * ldb] = x;
      }
      x = sycl::select_from_group(sg, x, static_cast<std::uint32_t>(t));
      if (l < t) b_local[l + c * m] -= eta * x;
    }
  }
  if (l == 0)
    for (I c = 0; c < nrhs; ++c) B[c * ldb] = divide(b_local[c * m], a_at(0, 0));
}

// The kernel objects, fields in argument order: the fields every kind of one size has, then those
// of the right-hand-side kind. Arr is T* (USM) or a read-write device accessor of T, Info int* or
// an accessor of int.
template <typename T, typename Arr>
struct small_fields {
  std::int32_t lanes_per_problem;
  std::int32_t problems_per_sub_group;
  I batch_size;
  Arr a;
  I stride_a;
  Arr b;
  I stride_b;
  sycl::local_accessor<T, 1> b_local;
  I slot_stride;
  I m;
  I n;

  void run(const sycl::nd_item<1>& it, I nrhs, I ldb, I lda, std::int32_t* info) const {
    small_body<T>(it, lanes_per_problem, problems_per_sub_group, batch_size, first_element(a), stride_a,
                  first_element(b), stride_b, &b_local[0], slot_stride, m, n, nrhs, ldb, lda, info);
  }
};

template <typename T, typename Arr>
struct regular_fields {
  std::int32_t lanes_per_problem;
  I batch_size;
  Arr a;
  I stride_a;
  sycl::local_accessor<T, 1> v_local;
  Arr b;
  I stride_b;
  sycl::local_accessor<T, 1> b_local;
  I m;
  I n;

  void run(const sycl::nd_item<1>& it, I nrhs, I ldb, I lda, std::int32_t* info) const {
    regular_body<T>(it, batch_size, first_element(a), stride_a, &v_local[0], first_element(b), stride_b, &b_local[0],
                    m, n, nrhs, ldb, lda, info);
  }
};

template <typename Size, typename T, typename Arr>
using size_fields = std::conditional_t<std::is_same_v<Size, small_size>, small_fields<T, Arr>, regular_fields<T, Arr>>;

template <typename T, typename Problem, typename Arr, typename Info>
struct kernel;

template <typename T, typename Size, typename Arr, typename Info>
struct kernel<T, gels_problem<Size, single_rhs>, Arr, Info> : size_fields<Size, T, Arr> {
  I lda;
  Info info;
  void operator()(sycl::nd_item<1> it) const { this->run(it, 1, 0, lda, first_element(info)); }
};

template <typename T, typename Size, typename Arr, typename Info>
struct kernel<T, gels_problem<Size, multiple_rhs>, Arr, Info> : size_fields<Size, T, Arr> {
  I nrhs;
  I ldb;
  I lda;
  Info info;
  void operator()(sycl::nd_item<1> it) const { this->run(it, nrhs, ldb, lda, first_element(info)); }
};

}  // namespace gels_kernels

// The part of a buffer view's storage that holds problems first .. first + count - 1, counted in
// elements of T: the launcher reaches it through a ranged accessor.
template <typename T>
struct gels_buffer_part {
  std::shared_ptr<sycl::buffer<std::byte, 1>> storage;
  std::int64_t first, count;
};

namespace gels_kernels {

template <typename A>
struct array_traits;
template <typename T>
struct array_traits<T*> {
  using element = T;
  using name = T;
  static T* handle(sycl::handler&, T* p) { return p; }
};
template <typename T>
struct array_traits<sycl::buffer<T, 1>> {
  using element = T;
  using name = sycl::buffer<T, 1>;
  static auto handle(sycl::handler& h, const sycl::buffer<T, 1>& b) { return get_accessor<T>(h, b); }
};
template <typename T>
struct array_traits<gels_buffer_part<T>> {
  using element = T;
  using name = sycl::buffer<T, 1>;
  static auto handle(sycl::handler& h, const gels_buffer_part<T>& p) {
    return ucf::detail::access<T, sycl::access_mode::read_write, sycl::target::device>(p.storage, h, p.first,
                                                                                        p.count);
  }
};

}  // namespace gels_kernels

// Work-group local memory a launch of the kind needs, in bytes (the dispatch compares it with the
// device's limit before choosing the kernels).
template <typename Problem, typename T>
std::int64_t gels_batch_local_bytes(std::int64_t m, std::int64_t nrhs) {
  const std::int64_t rhs = Problem::multiple ? nrhs : 1;
  const std::int64_t elements = Problem::small ? (16 / m) * m * rhs : m + m * rhs;
  return elements * static_cast<std::int64_t>(sizeof(T));
}

// One command group that solves the whole batch with the kernel of Problem's kind; returns its
// event without waiting. Requires n <= 32, 1 <= n <= m, m <= 16 for the small kinds and m >= 17
// for the regular ones, a global size that fits 32 bits, and operands that hold every problem
// (buffers: element 0 is problem 0's). trans is not used: transposed requests never come here.
template <typename Problem, typename A, typename Index, typename Info>
sycl::event gels_batch_strided_kernel(sycl::queue& queue, transpose trans, Index m, Index n, Index nrhs, const A& a,
                                      Index lda, Index stride_a, const A& b, Index ldb, Index stride_b,
                                      Index batch_size, const Info& info, const std::vector<sycl::event>* deps) {
  (void)trans;
  using T = typename gels_kernels::array_traits<A>::element;
  using gels_kernels::I;
  constexpr std::size_t width = Problem::small ? 16 : 32;
  const std::int32_t lanes = Problem::small ? static_cast<std::int32_t>(m) : 32;
  const std::int32_t p = Problem::small ? 16 / static_cast<std::int32_t>(m) : 1;
  const I rhs = Problem::multiple ? nrhs : 1;
  const I v_elements = Problem::small ? 0 : m;
  const I b_elements = Problem::small ? p * m * rhs : m * rhs;
  const I slot_stride = m * rhs;
  const std::int32_t global =
      Problem::small ? static_cast<std::int32_t>(16 * ((batch_size - 1) / p + 1)) : static_cast<std::int32_t>(32 * batch_size);
  const sycl::nd_range<1> shape{sycl::range<1>(static_cast<std::size_t>(std::max<std::int32_t>(global, 0))),
                                sycl::range<1>(width)};
  const std::vector<sycl::event>* pending = deps;
  return queue.submit([&](sycl::handler& h) {
    // A second run of this command-group function adds no dependencies.
    if (pending != nullptr) h.depends_on(*pending);
    pending = nullptr;
    auto ha = gels_kernels::array_traits<A>::handle(h, a);
    auto hb = gels_kernels::array_traits<A>::handle(h, b);
    auto hi = gels_kernels::array_traits<Info>::handle(h, info);
    using K = gels_kernels::kernel<T, Problem, decltype(ha), decltype(hi)>;
    using Name = _GELS_<typename gels_kernels::array_traits<A>::name, long, Problem>;
    const auto run = [&](const K& k) { h.parallel_for<Name>(shape, SYCL_REQD_SUB_GROUP_SIZE_KERNEL(width, k)); };
    if constexpr (Problem::small) {
      sycl::local_accessor<T, 1> b_local(sycl::range<1>(static_cast<std::size_t>(b_elements)), h);
      if constexpr (Problem::multiple) {
        run(K{{lanes, p, batch_size, ha, stride_a, hb, stride_b, b_local, slot_stride, m, n}, nrhs, ldb, lda, hi});
      } else {
        run(K{{lanes, p, batch_size, ha, stride_a, hb, stride_b, b_local, slot_stride, m, n}, lda, hi});
      }
    } else {
      sycl::local_accessor<T, 1> v_local(sycl::range<1>(static_cast<std::size_t>(v_elements)), h);
      sycl::local_accessor<T, 1> b_local(sycl::range<1>(static_cast<std::size_t>(b_elements)), h);
      if constexpr (Problem::multiple) {
        run(K{{lanes, batch_size, ha, stride_a, v_local, hb, stride_b, b_local, m, n}, nrhs, ldb, lda, hi});
      } else {
        run(K{{lanes, batch_size, ha, stride_a, v_local, hb, stride_b, b_local, m, n}, lda, hi});
      }
    }
  });
}

}  // namespace tavrin::qorv::lapack::internal
