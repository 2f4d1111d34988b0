// The code-6 leaf kernels of the Cholesky factorization, for the real types: the full 32-wide
// block (potrf_sycl_kernel) and a last block of 1 to 31 columns (potrf_sycl_kernel_tail). They
// share the notation, the info word's rules and launch_leaf with the portable kernel
// (include/qorv/potrf_leaf.hpp); the driver reaches them through the road table, where
// opt/cholesky/instances/[sd]potrf_leaf_code6.cpp enter them for architecture code 6.
#pragma once

#include <cstdint>
#include <vector>

#include <sycl/sycl.hpp>

#include <qorv/potrf.hpp>
#include <qorv/potrf_leaf.hpp>
#include <qorv/road_table.hpp>

namespace tavrin::qorv::gpu::internal {

// The launchers, with the signature of every leaf (include/qorv/potrf.hpp); n of the full-block
// launcher is not read.
template <typename Kind, typename T, typename S, typename SI>
sycl::event potrf_sycl_kernel(sycl::queue& queue, lapack::internal::operand<S> a, std::int64_t j, std::int64_t lda,
                              lapack::internal::operand<SI> info, std::int64_t n, sycl::event& dep,
                              const std::vector<sycl::event>* deps);
template <typename Kind, typename T, typename S, typename SI>
sycl::event potrf_sycl_kernel_tail(sycl::queue& queue, lapack::internal::operand<S> a, std::int64_t j,
                                   std::int64_t lda, lapack::internal::operand<SI> info, std::int64_t n,
                                   sycl::event& dep, const std::vector<sycl::event>* deps);

namespace cholesky {

// Factor rows that the code-6 kernels keep in registers; the rest pass through a tile of
// (32 - 4) x (32 - 4) elements. The local tile is 32 x 32: its last four columns hold every lane's
// register rows once they are final, row (l - 4) mod 32 for lane l, and row 28 the pivots of the
// steps from 4 on.
constexpr int register_rows = 4;
constexpr std::int64_t ll_tile = leaf_width - register_rows;
constexpr std::int64_t ll_local_edge = leaf_width;

// A lane's register rows, broadcast as one trivially copyable value.
template <typename T>
struct register_rows_of {
  T v[register_rows];
  T& operator[](std::int64_t t) { return v[t]; }
  const T& operator[](std::int64_t t) const { return v[t]; }
};

// The code-6 kernels, real types: left-looking, one row step per diagonal element. At step i lane
// l >= i brings M(i, l) up to date with one dot product over the rows before; lane i supplies the
// pivot by broadcast in steps 0-3 and through local memory after. Rows 0-3 of each line stay in
// registers (during steps 0-3 their values travel by broadcast; then each lane leaves its four in
// local memory behind one barrier, and the later steps read lane i's there), rows 4 and on pass
// through the tile (tile[l - 4][i - 4] = F(i, l)), one barrier a step. The full kernel (Tail false,
// w = 32) runs all steps whatever fails; the tail kernel (w = 1 .. 31) stops after a failing
// register step. Only the first failure is kept, and lane w - 1 stores it at the end.
template <typename Kind, bool Tail, typename AH, typename IH, typename T>
struct potrf_ll_kernel {
  std::int64_t w;
  IH info;
  std::int64_t word;  // the info word's index in info
  std::int64_t j;
  AH a;
  std::int64_t offset;
  std::int64_t lda;
  sycl::local_accessor<T, 2> tile;

  void operator()(sycl::nd_item<1> it) const {
    const sycl::sub_group sg = it.get_sub_group();
    const std::int64_t l = sg.get_local_linear_id();
    const std::int64_t origin = offset + j * lda + j;
    auto m = [&](std::int64_t i, std::int64_t line) -> T& { return at(a, origin + in_block<Kind>(i, line, lda)); };
    // Lanes beyond the block (tail) and left of the diagonal take part in every broadcast but load
    // and store nothing.
    auto owns = [&](std::int64_t i) { return l < w && l >= i; };
    auto from_lane = [&](auto v, std::int64_t lane) {
      return sycl::group_broadcast(sg, v, static_cast<sycl::sub_group::linear_id_type>(lane));
    };
    auto rows_of_lane = [&](const register_rows_of<T>& v, std::int64_t lane) { return from_lane(v, lane); };

    if (j == 0) {
      if (l == w - 1) at(info, word) = 0;
    } else if (at(info, word) != 0) {
      return;
    }

    // The register rows travel as one value: a step takes all of lane i's in one broadcast.
    register_rows_of<T> reg{};
    std::int64_t failed = 0;
    bool stop = false;
    for (std::int64_t i = 0; i < register_rows && i < w && !stop; ++i) {
      T x = owns(i) ? m(i, l) : T(0);
      T dot = T(0);
      if (i > 0) {
        const register_rows_of<T> ri = rows_of_lane(reg, i);
        for (std::int64_t t = 0; t < i; ++t) dot += reg[t] * ri[t];
      }
      x -= dot;
      const T d = from_lane(x, i);
      if (pivot_fails(d) && failed == 0) failed = i + 1;
      if (l == i) {
        m(i, i) = sycl::sqrt(d);
      } else if (owns(i)) {
        reg[i] = x * sycl::rsqrt(d);
        m(i, l) = reg[i];
      }
      if (Tail && (failed != 0 || i == w - 1)) stop = true;
    }

    if (!stop) {
      // Every lane's register rows are final: they go to the tile's last columns once.
      const auto reg_row = [](std::int64_t lane) { return (lane + leaf_width - register_rows) % leaf_width; };
      for (int t = 0; t < register_rows; ++t) tile[reg_row(l)][ll_tile + t] = reg[t];
      sycl::group_barrier(sg);
      // One barrier a step. Lane i's entry of the step before, F(i - 1, i), is stored after that
      // step's barrier: lane i has it, the others take it after this step's barrier, as the last
      // term of their sum (the order of the terms is unchanged). Lane i leaves its pivot in the
      // step's cell of the tile's row 28, whose first columns no lane uses otherwise.
      const auto cell = [&](std::int64_t lane, std::int64_t t) -> T& {
        return tile[lane - register_rows][t - register_rows];
      };
      for (std::int64_t i = register_rows; i <= w - 2; ++i) {
        T x = owns(i) ? m(i, l) : T(0);
        T dot = T(0);
        for (int t = 0; t < register_rows; ++t) dot += reg[t] * tile[reg_row(i)][ll_tile + t];
        x -= dot;
        const std::int64_t ready = l == i ? i : i - 1;
        if (owns(i)) {
          for (std::int64_t t = register_rows; t < ready; ++t) x -= cell(l, t) * cell(i, t);
        }
        if (l == i) tile[ll_tile][i - register_rows] = x;
        sycl::group_barrier(sg);
        const T d = tile[ll_tile][i - register_rows];
        if (owns(i) && l != i && i - 1 >= register_rows) x -= cell(l, i - 1) * cell(i, i - 1);
        if (pivot_fails(d) && failed == 0) failed = i + 1;
        if (owns(i)) {
          const T v = l == i ? sycl::sqrt(d) : x * sycl::rsqrt(d);
          m(i, l) = v;
          cell(l, i) = v;
        }
      }
      // The last row: its own lane, no broadcast; the input value is added last.
      if (l == w - 1) {
        T s = -(reg[0] * reg[0] + reg[1] * reg[1] + reg[2] * reg[2] + reg[3] * reg[3]);
        for (std::int64_t t = register_rows; t <= w - 2; ++t) {
          const T v = tile[l - register_rows][t - register_rows];
          s -= v * v;
        }
        const T d = s + m(w - 1, w - 1);
        m(w - 1, w - 1) = sycl::sqrt(d);
        if (pivot_fails(d) && failed == 0) failed = w;
      }
    }
    if (failed != 0 && l == w - 1) at(info, word) = static_cast<int>(j + failed);
  }
};

}  // namespace cholesky

template <typename Kind, typename T, typename S, typename SI>
sycl::event potrf_sycl_kernel(sycl::queue& queue, lapack::internal::operand<S> a, std::int64_t j, std::int64_t lda,
                              lapack::internal::operand<SI> info, std::int64_t n, sycl::event& dep,
                              const std::vector<sycl::event>* deps) {
  static_assert(!lapack::is_complex_v<T>, "the code-6 kernels exist for the real types only");
  return cholesky::launch_leaf<T>(queue, a, info, cholesky::ll_local_edge, dep, deps, [&](auto ah, auto ih, auto tile) {
    return cholesky::potrf_ll_kernel<Kind, false, decltype(ah), decltype(ih), T>{
        cholesky::leaf_width, ih, info.offset, j, ah, a.offset, lda, tile};
  });
}

template <typename Kind, typename T, typename S, typename SI>
sycl::event potrf_sycl_kernel_tail(sycl::queue& queue, lapack::internal::operand<S> a, std::int64_t j,
                                   std::int64_t lda, lapack::internal::operand<SI> info, std::int64_t n,
                                   sycl::event& dep, const std::vector<sycl::event>* deps) {
  static_assert(!lapack::is_complex_v<T>, "the code-6 kernels exist for the real types only");
  return cholesky::launch_leaf<T>(queue, a, info, cholesky::ll_local_edge, dep, deps, [&](auto ah, auto ih, auto tile) {
    return cholesky::potrf_ll_kernel<Kind, true, decltype(ah), decltype(ih), T>{n,  ih,       info.offset, j,
                                                                                ah, a.offset, lda,         tile};
  });
}

namespace cholesky {

inline bool full_block(const potrf_leaf_sizes& s) { return s.w == leaf_width; }
inline bool last_block(const potrf_leaf_sizes& s) { return s.w >= 1 && s.w < leaf_width; }

// The code-6 entries of one pair of operand handles and triangle (its statics are the entries, so a
// second call enters nothing more).
template <typename Kind, typename T, typename S, typename SI>
bool register_code6_leaves() {
  using R = potrf_leaf_roads<Kind, S, SI>;
  using lapack::internal::road;
  using lapack::internal::road_registration;
  constexpr int code = lapack::internal::data_centre_arch;
  static const road_registration<R, T> full{
      {road::optimized, code, "potrf_sycl_kernel", &full_block, {&potrf_sycl_kernel<Kind, T, S, SI>}}};
  static const road_registration<R, T> tail{
      {road::optimized, code, "potrf_sycl_kernel_tail", &last_block, {&potrf_sycl_kernel_tail<Kind, T, S, SI>}}};
  return true;
}

// Every code-6 entry of element type T: both triangles, USM and buffer handles.
template <typename T>
bool register_code6_leaves() {
  register_code6_leaves<potrf_problem_kind<upper>, T, T*, int*>();
  register_code6_leaves<potrf_problem_kind<lower>, T, T*, int*>();
  register_code6_leaves<potrf_problem_kind<upper>, T, sycl::buffer<T, 1>, sycl::buffer<int, 1>>();
  register_code6_leaves<potrf_problem_kind<lower>, T, sycl::buffer<T, 1>, sycl::buffer<int, 1>>();
  return true;
}

}  // namespace cholesky
}  // namespace tavrin::qorv::gpu::internal
