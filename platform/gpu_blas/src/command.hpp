// Shared machinery of the level-3 operations: argument decoding, operand footprints, and the one
// command per call (a host task on the caller's queue that runs the host BLAS of the core: a pool task, which
// never blocks and so runs on the device's workers and follows the command before it on its thread, as a GPU
// BLAS kernel follows the kernel before it on the device).
//
// An operation is a small functor ("op") built and checked when the call is made. It states
// whether its output is empty, the footprint of each matrix operand, and runs the host BLAS on
// operand pointers. submit_usm and submit_buffers turn it into the command of either memory model.
//
// The emulated device is the whole machine, and the runtime's workers are its only threads. A large
// operation is therefore cut into tiles that are independent of each other (blocks of C for gemm,
// blocks of the stored triangle for syrk and herk, column or row slices of B for trsm and trmm, one
// matrix of a batch), and the tiles are spread over the workers, each one a host BLAS call capped at
// one thread (qorv_serv_thread_cap): no second thread pool spins against the workers. An operation
// without tiles (or too small to be worth them) is one host call, which the host core may still run
// on several cores when the machine is free.
#pragma once

#include <qorv_sycl_blas.hpp>
#include <sycl/detail/pool.hpp>

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <complex>
#include <cstdint>
#include <stdexcept>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "core_api.hpp"

namespace tavrin::qorv::gpu::detail {

using i64 = std::int64_t;

template <typename T>
struct real_of {
  using type = T;
};
template <typename T>
struct real_of<std::complex<T>> {
  using type = T;
};
template <typename T>
using real_t = typename real_of<T>::type;
template <typename T>
constexpr bool is_complex_v = !std::is_same_v<T, real_t<T>>;

// The host routines of the core for each element type. For real types the symmetric routines
// stand in for the Hermitian ones, which they equal there.
template <typename T>
struct core;
#define QORV_SYCL_BLAS_CORE(p, T, xymm, xyrk, xyr2k)            \
  template <>                                                  \
  struct core<T> {                                             \
    static constexpr auto gemm = qorv_blas_##p##gemm;          \
    static constexpr auto trsm = qorv_blas_##p##trsm;          \
    static constexpr auto trmm = qorv_blas_##p##trmm;          \
    static constexpr auto hemm = qorv_blas_##p##xymm;          \
    static constexpr auto herk = qorv_blas_##p##xyrk;          \
    static constexpr auto her2k = qorv_blas_##p##xyr2k;        \
    static constexpr auto omatcopy = qorv_trans_qorv_##p##omatcopy; \
  };
QORV_SYCL_BLAS_CORE(s, float, symm, syrk, syr2k)
QORV_SYCL_BLAS_CORE(d, double, symm, syrk, syr2k)
QORV_SYCL_BLAS_CORE(c, std::complex<float>, hemm, herk, her2k)
QORV_SYCL_BLAS_CORE(z, std::complex<double>, hemm, herk, her2k)
#undef QORV_SYCL_BLAS_CORE

// ---- Argument checks ---------------------------------------------------------------------------

// Names the routine in messages: the precision letter of T followed by stem and "_sycl".
template <typename T>
constexpr char precision_letter() {
  if constexpr (std::is_same_v<T, float>) return 's';
  else if constexpr (std::is_same_v<T, double>) return 'd';
  else if constexpr (std::is_same_v<T, std::complex<float>>) return 'c';
  else return 'z';
}

// The routine under check; its name is only composed when an argument fails.
struct routine {
  char letter;
  const char* stem;
};
template <typename T>
routine routine_of(const char* stem) {
  return {precision_letter<T>(), stem};
}

[[noreturn]] void throw_invalid(const routine& r, const char* argument, const char* reason);

void check_layout(const routine& r, QORV_LAYOUT layout);
void check_queue(const routine& r, const sycl::queue* queue);
void check_nonnegative(const routine& r, const char* argument, i64 value);
char side_char(const routine& r, const char* argument, std::int32_t side);
char uplo_char(const routine& r, const char* argument, std::int32_t uplo);
char diag_char(const routine& r, const char* argument, std::int32_t diag);
// 'N', 'T' or 'C'; conjugation means plain transposition for real types.
char trans_char(const routine& r, const char* argument, std::int32_t trans, bool complex);
// The transposition of the Hermitian updates: 'N', or 'C' ('T' for real types) for 112 and 113.
char herm_trans_char(const routine& r, const char* argument, std::int32_t trans, bool complex);

// Where one matrix operand lies: rows x cols with leading dimension ld, count matrices stride apart.
struct footprint {
  const char* name;
  const char* ld_name;
  i64 rows;
  i64 cols;
  i64 ld;
  i64 stride = 0;
  i64 count = 1;
};

// ld >= max(1, rows); checked only for operations whose output is not empty.
void check_leading_dimension(const routine& r, const footprint& f);
// A null pointer for a non-empty operand of an operation whose output is not empty.
void check_pointer(const routine& r, const footprint& f, const void* pointer);
// The whole footprint of a non-empty operand inside a buffer of size elements.
void check_extent(const routine& r, const footprint& f, i64 offset, i64 size);
// An operand empty of elements (no row, column or matrix).
bool empty_operand(const footprint& f);
// The elements [first, end) that the footprint of an operand at offset spans; false when the sizes wrap.
bool span_of(const footprint& f, i64 offset, i64& first, i64& end);

// ---- Tiles -------------------------------------------------------------------------------------

struct block {
  i64 first;
  i64 size;
};

// How an operation is cut into tiles: a grid of row and column blocks of its output (all of it, or the
// stored triangle of a square one).
struct tile_grid {
  i64 rows = 0, cols = 0;    // of the output
  i64 row_block = 1, col_block = 1;
  std::size_t count = 1;     // 1: run the operation as one call

  // Multiply-adds below which a call is cheaper than spreading it: the steps of a blocked factorization follow
  // each other on the workers, which spin for a while after each and take the next tiles without a wake-up.
  static constexpr double least_work = 512.0 * 1024;
  // Tiles per worker: enough that tiles of unequal cost still finish together.
  static constexpr i64 per_worker = 8;
  // No block side below this: a host BLAS call on smaller blocks loses its efficiency.
  static constexpr i64 least_side = 128;

  static i64 workers() { return std::max<i64>(1, sycl::detail::worker_count()); }
  // Multiply-adds below which a tile costs more than it brings: every tile is a host BLAS call that packs its
  // operands and takes the host library's buffer, under one lock for all its callers, so a small update cut into
  // many small blocks runs longer than as one call.
  static constexpr double least_tile_work = 64.0 * 1024;
  // The most tiles an operation of `work` multiply-adds is cut into.
  static i64 most_tiles(double work) { return std::max<i64>(2, static_cast<i64>(work / least_tile_work)); }
  static i64 blocks(i64 extent, i64 side) { return (extent + side - 1) / side; }

  // Blocks of an m x n output, each costing depth multiply-adds per element: for a shallow product (a blocked
  // factorization's trailing update) tall blocks where the output allows tiles_per_worker of them on every worker,
  // else square-ish ones. A deeper product reads each element of C once per far more multiply-adds, and its tiles
  // repack their slices of A and B: there narrow tall blocks cost more than they gain.
  static tile_grid of(i64 m, i64 n, i64 depth) {
    tile_grid g;
    g.rows = m;
    g.cols = n;
    if (double(m) * double(n) * double(depth) < least_work || workers() == 1) return g;
    const i64 most = most_tiles(double(m) * double(n) * double(depth));
    const bool tall = depth <= deepest_shallow && columns(g, most);
    if (tall && g.cols <= least_side && g.col_block < g.cols) {
      whole_width(g);
    } else if (!tall) {
      i64 side = 512;
      while (side > least_side && blocks(m, side) * blocks(n, side) < per_worker * workers() &&
             blocks(m, side / 2) * blocks(n, side / 2) <= most)
        side /= 2;
      g.row_block = std::min(side, std::max<i64>(m, 1));
      g.col_block = std::min(side, std::max<i64>(n, 1));
      if (blocks(m, g.row_block) * blocks(n, g.col_block) < per_worker * workers())
        balance(g, std::min(per_worker * workers(), most));
    }
    g.count = static_cast<std::size_t>(blocks(m, g.row_block) * blocks(n, g.col_block));
    return g;
  }
  // Tall blocks, at most tallest_block rows high, at least least_side high and narrow_side wide, at least
  // tiles_per_worker of them a worker; false when the output has no such grid. Of these the grid that finishes
  // soonest: its rounds of tiles times a tile's time, the tile's elements over the host BLAS's speed on it, which
  // falls off as a block gets shorter (column_cost) more than as it gets narrower (row_cost). A tall block streams
  // long runs of each column of the output, where the square blocks of a factorization's trailing update left the
  // product's kernel slower per multiply-add; and with several tiles a worker, one that starts late or leaves for
  // the host's steps of a hybrid factorization leaves its share to the others.
  static constexpr i64 deepest_shallow = 256;
  static constexpr i64 tiles_per_worker = 3;
  static constexpr i64 tallest_block = 2048;
  static constexpr i64 narrow_side = 32;
  static constexpr double column_cost = 512, row_cost = 64;
  // An output at least wide_output columns wide takes blocks at least twice least_side high and least_side wide
  // where it has such a grid: every tile packs its rows of A anew, and the update of the rest of an LU of order
  // 2048 on five workers, in fifteen blocks of the whole height and about a hundred columns, packed all of L21
  // fifteen times a step. Narrower outputs (a Cholesky factorization's block columns) keep the narrow blocks.
  static constexpr i64 wide_output = 4 * least_side;
  // An output no wider than least_side that the search cut across its columns (the update of a blocked LU's next
  // panel, which the factorization's next step waits for) takes blocks of its whole width instead, two a worker,
  // each a multiple of 8 rows high: every tile packs its rows of A anew, and blocks a third as wide spend more of
  // their time in the host kernel's edge cases.
  static void whole_width(tile_grid& g) {
    g.col_block = g.cols;
    g.row_block = std::max<i64>(narrow_side, (blocks(g.rows, 2 * workers()) + 7) / 8 * 8);
  }
  static bool columns(tile_grid& g, i64 most) {
    return (g.cols >= wide_output && columns(g, most, 2 * least_side, least_side)) ||
           columns(g, most, 0, narrow_side);
  }
  static bool columns(tile_grid& g, i64 most, i64 lowest, i64 narrowest) {
    const i64 w = workers(), fewest = tiles_per_worker * w;
    double best = -1;
    const i64 tallest = blocks(g.rows, tallest_block);
    for (i64 r = tallest; r <= std::max(tallest, std::min(most, fewest)) &&
                          (r == 1 || blocks(g.rows, r) >= least_side) && blocks(g.rows, r) >= lowest;
         ++r) {
      for (i64 c = 1; r * c <= std::min(most, 2 * fewest) && (c == 1 || blocks(g.cols, c) >= narrowest); ++c) {
        const i64 rb = blocks(g.rows, r), cb = blocks(g.cols, c), count = blocks(g.rows, rb) * blocks(g.cols, cb);
        if (count < fewest) continue;
        const double rounds = double((count + w - 1) / w);
        const double t = rounds * (double(rb) + column_cost) * (double(cb) + row_cost);
        if (best < 0 || t < best) best = t, g.row_block = rb, g.col_block = cb;
      }
    }
    return best >= 0;
  }
  // An output too small for per_worker tiles of least_side on every worker (the trailing matrices of a
  // factorization of order 512 to 2048) takes the blocks no larger than least_side that finish soonest: 9 blocks of
  // 128 on 8 workers take two rounds, and 4 leave half of them idle, where 8 blocks of 96 x 192 take one. A block's
  // time is its elements over the host BLAS's speed on it, which falls off as the block's sides shrink below 128.
  // Larger blocks are no faster: eight threads at once on blocks of 448 x 224 ran the product of order 896 slower
  // than on blocks of 128.
  static void balance(tile_grid& g, i64 most) {
    const i64 w = workers();
    const auto cost = [&](i64 rb, i64 cb) {
      const double rounds = double((blocks(g.rows, rb) * blocks(g.cols, cb) + w - 1) / w);
      const double narrow = double(std::min(rb, cb));
      return rounds * double(rb) * double(cb) * (narrow + least_side / 8) / narrow;
    };
    double best = cost(g.row_block, g.col_block);
    for (i64 r = blocks(g.rows, least_side); r <= most && g.rows / r >= least_side / 4; ++r) {
      for (i64 c = blocks(g.cols, least_side); r * c <= most && g.cols / c >= least_side / 4; ++c) {
        const i64 rb = blocks(g.rows, r), cb = blocks(g.cols, c);
        const double t = cost(rb, cb);
        if (t < best) best = t, g.row_block = rb, g.col_block = cb;
      }
    }
  }
  // Slices per worker: slices cost the same, so two are enough to even out a worker that starts late, and every
  // slice packs the whole triangle again (a host call of its own), which narrow slices pay for many times over.
  static constexpr i64 slices_per_worker = 2;

  // The output cut along one dimension only (dim 0: rows, 1: columns), each of its lines costing
  // line_work multiply-adds; across is the other dimension's extent.
  static tile_grid slices(i64 extent, i64 line_work, int dim, i64 across) {
    tile_grid g;
    g.rows = dim == 0 ? extent : across;
    g.cols = dim == 0 ? across : extent;
    if (double(extent) * double(line_work) < least_work || workers() == 1) return g;
    i64 side = std::max<i64>(std::min<i64>(least_side / 2, extent), blocks(extent, slices_per_worker * workers()));
    // Where the narrowest slice leaves fewer than two a worker, as many whole rounds as it allows, evenly: 12 slices
    // of 64 on 8 workers take two rounds of 64, 8 slices of 96 one round of 96; and fewer slices than workers go
    // down to a quarter of least_side, one a worker (a narrower slice of a small solve costs less, so that more
    // workers finish it sooner).
    const i64 rounds = blocks(extent, side) / workers();
    if (rounds >= 1 && rounds < slices_per_worker) side = blocks(extent, rounds * workers());
    if (rounds == 0) side = std::max<i64>(std::min<i64>(least_side / 4, extent), blocks(extent, workers()));
    side = std::max<i64>(side, blocks(extent, most_tiles(double(extent) * double(line_work))));
    (dim == 0 ? g.row_block : g.col_block) = side;
    (dim == 0 ? g.col_block : g.row_block) = std::max<i64>(across, 1);
    g.count = static_cast<std::size_t>(blocks(extent, side));
    return g;
  }
  // Square blocks of the stored triangle of an n x n output.
  static tile_grid triangle(i64 n, i64 depth) {
    tile_grid g;
    g.rows = g.cols = n;
    if (0.5 * double(n) * double(n) * double(depth) < least_work || workers() == 1) return g;
    i64 side = 512;
    auto pairs = [](i64 b) { return b * (b + 1) / 2; };
    const i64 most = most_tiles(0.5 * double(n) * double(n) * double(depth));
    while (side > least_side && pairs(blocks(n, side)) < per_worker * workers() && pairs(blocks(n, side / 2)) <= most)
      side /= 2;
    // A triangle too small for a block of least_side on every worker (the updates of a Cholesky factorization's
    // next block row, 256 wide, went in 3) takes narrower blocks until every worker has one, none below
    // least_tile_work.
    while (side > least_side / 4 && pairs(blocks(n, side)) < workers() && pairs(blocks(n, side / 2)) <= most) side /= 2;
    g.row_block = g.col_block = std::min(side, std::max<i64>(n, 1));
    g.count = static_cast<std::size_t>(pairs(blocks(n, g.row_block)));
    return g;
  }

  block rows_of(std::size_t t) const { return cut(rows, row_block, static_cast<i64>(t) % blocks(rows, row_block)); }
  block cols_of(std::size_t t) const { return cut(cols, col_block, static_cast<i64>(t) / blocks(rows, row_block)); }
  // Tile t of a triangle: (row block, column block) with the row block at or below the column block for the
  // lower triangle, at or above it for the upper.
  std::pair<block, block> triangle_blocks_of(std::size_t t, bool lower) const {
    i64 i = static_cast<i64>((std::sqrt(8.0 * double(t) + 1.0) - 1.0) / 2.0);
    while (i * (i + 1) / 2 > static_cast<i64>(t)) --i;
    while ((i + 1) * (i + 2) / 2 <= static_cast<i64>(t)) ++i;
    const i64 j = static_cast<i64>(t) - i * (i + 1) / 2;  // j <= i
    const block bi = cut(rows, row_block, i), bj = cut(rows, row_block, j);
    return lower ? std::pair<block, block>{bi, bj} : std::pair<block, block>{bj, bi};
  }

 private:
  static block cut(i64 extent, i64 side, i64 index) {
    const i64 first = index * side;
    return {first, std::min(side, extent - first)};
  }
};

template <typename Op, typename = void>
struct has_tiles : std::false_type {};
template <typename Op>
struct has_tiles<Op, std::void_t<decltype(std::declval<const Op&>().tiles())>> : std::true_type {};

// Runs body(t) for t in [0, count) on the device's workers, each call of the host core capped at one thread. The
// calling thread (the worker that runs the command, or the thread that finished the command before it) takes tiles
// too, so at most workers - 1 helpers join it: the tiles keep as many threads busy as the device has workers. Calls
// that run at once (the updates of a factorization that looks ahead) share the workers: a helper that finds a
// call's tiles all taken leaves it. A worker whose processor a host routine of the program takes meanwhile (the
// host's steps of a hybrid factorization, sycl::detail::host_call_here) leaves the call at its next tile, as the
// host's steps run beside a real device's compute units, and the caller runs what the lanes left. While every
// worker kept taking tiles, the host's steps of a hybrid LU took well over their processor time, and the whole LU
// ran slower at every order.
template <typename Body>
void on_workers(std::size_t count, const Body& body) {
  const std::size_t lanes = std::min<std::size_t>(count, static_cast<std::size_t>(tile_grid::workers()));
  std::atomic<std::size_t> next{0};
  struct cap_scope {
    int saved = qorv_serv_thread_cap(1);
    ~cap_scope() { qorv_serv_thread_cap(saved); }
  };
  sycl::detail::parallel_for_each_index(lanes, [&](std::size_t) {
    const cap_scope cap;
    for (std::size_t t; !sycl::detail::host_call_here() && (t = next.fetch_add(1, std::memory_order_relaxed)) < count;)
      body(t);
  });
  // The tiles of the lanes that left (helpers may have taken every lane, the caller's share among them).
  const cap_scope cap;
  for (std::size_t t; (t = next.fetch_add(1, std::memory_order_relaxed)) < count;) body(t);
}

// Runs an operation on its operand pointers: tile by tile over the workers when it has tiles worth it, else
// as one call.
template <typename Op, typename... P>
void run_op(const Op& op, P*... p) {
  if (op.empty()) return;
  // A host routine the host core cannot have (its host library cannot be loaded, or lacks the routine) throws
  // std::runtime_error; the command fails as a GPU BLAS command does, with a SYCL error, to the queue's handler.
  try {
    if constexpr (has_tiles<Op>::value) {
      const tile_grid g = op.tiles();
      if (g.count > 1) {
        on_workers(g.count, [&](std::size_t t) { op.tile(g, t, p...); });
        return;
      }
    }
    op(p...);
  } catch (const std::runtime_error& e) {
    throw sycl::exception(sycl::make_error_code(sycl::errc::runtime), e.what());
  }
}

// ---- Operations --------------------------------------------------------------------------------

template <typename T>
struct gemm_op {
  char transa, transb;
  i64 m, n, k, lda, ldb, ldc;
  value_or_pointer<T> alpha, beta;

  bool empty() const { return m == 0 || n == 0; }
  std::array<footprint, 3> operands() const {
    return {footprint{"a", "lda", transa == 'N' ? m : k, transa == 'N' ? k : m, lda},
            footprint{"b", "ldb", transb == 'N' ? k : n, transb == 'N' ? n : k, ldb},
            footprint{"c", "ldc", m, n, ldc}};
  }
  void operator()(const T* a, const T* b, T* c) const {
    const T al = alpha.get(), be = beta.get();
    core<T>::gemm(&transa, &transb, &m, &n, &k, &al, a, &lda, b, &ldb, &be, c, &ldc, 1, 1);
  }

  // Blocks of C; block (i, j) reads the rows of op(A) and the columns of op(B) that it needs.
  tile_grid tiles() const { return tile_grid::of(m, n, std::max<i64>(k, 1)); }
  void tile(const tile_grid& g, std::size_t t, const T* a, const T* b, T* c) const {
    const block r = g.rows_of(t), q = g.cols_of(t);
    gemm_op part = *this;
    part.m = r.size;
    part.n = q.size;
    part(a + (transa == 'N' ? r.first : r.first * lda), b + (transb == 'N' ? q.first * ldb : q.first),
         c + r.first + q.first * ldc);
  }
};

// trsm (Solve) and trmm.
template <typename T, bool Solve>
struct trxm_op {
  char side, uplo, trans, diag;
  i64 m, n, lda, ldb;
  value_or_pointer<T> alpha;

  bool empty() const { return m == 0 || n == 0; }
  std::array<footprint, 2> operands() const {
    const i64 na = side == 'L' ? m : n;
    return {footprint{"a", "lda", na, na, lda}, footprint{"b", "ldb", m, n, ldb}};
  }
  void operator()(const T* a, T* b) const {
    const T al = alpha.get();
    if (Solve && side == 'L' && n == 1 && m >= column_solve_from && al != T(0) && tile_grid::workers() > 1)
      return column_solve(al, a, b);
    const auto host_routine = Solve ? core<T>::trsm : core<T>::trmm;
    host_routine(&side, &uplo, &trans, &diag, &m, &n, &al, a, &lda, b, &ldb, 1, 1, 1, 1);
  }

  // The solve of a single column (the solve of one system of getrs, potrs or trtrs), which has no slices, spread
  // over the workers as a GPU spreads it over its compute units: by blocks of column_block rows in the order the
  // triangle allows, each diagonal block solved by one call and the rows still to come updated by its panel, their
  // rows split over the workers. On one core the solves of a large triangle are bound by the speed at which one
  // core reads it, which the workers together exceed. At order 1024, whose triangle the shared cache holds, the
  // steps' hand-overs cost more than they gain.
  static constexpr i64 column_solve_from = 2048;
  static constexpr i64 column_block = 256;
  void column_solve(const T& al, const T* a, T* b) const {
    if (al != T(1))
      for (i64 i = 0; i < m; ++i) b[i] *= al;
    // Top to bottom for a lower triangle and for the transpose of an upper one; bottom to top otherwise.
    const bool forward = (uplo == 'L') == (trans == 'N');
    const i64 count = tile_grid::blocks(m, column_block), one = 1;
    const T unit(1), minus(-1);
    for (i64 s = 0; s < count; ++s) {
      const i64 first = (forward ? s : count - 1 - s) * column_block, size = std::min(column_block, m - first);
      core<T>::trsm(&side, &uplo, &trans, &diag, &size, &one, &unit, a + first + first * lda, &lda, b + first, &ldb,
                    1, 1, 1, 1);
      // The rows the block's panel updates: A(rest, block) x(block), or its transpose A(block, rest)^T.
      const i64 lo = forward ? first + size : 0, hi = forward ? m : first;
      if (hi <= lo) continue;
      const i64 chunk = std::max<i64>(tile_grid::least_side / 2, tile_grid::blocks(hi - lo, tile_grid::workers()));
      const char no = 'N';
      on_workers(static_cast<std::size_t>(tile_grid::blocks(hi - lo, chunk)), [&](std::size_t t) {
        const i64 row = lo + static_cast<i64>(t) * chunk, rows = std::min(chunk, hi - row);
        const T* panel = trans == 'N' ? a + row + first * lda : a + first + row * lda;
        core<T>::gemm(&trans, &no, &rows, &one, &size, &minus, panel, &lda, b + first, &ldb, &unit, b + row, &ldb, 1,
                      1);
      });
    }
  }

  // Slices of B that the triangle acts on independently: columns when it acts from the left, rows from the
  // right.
  tile_grid tiles() const {
    return side == 'L' ? tile_grid::slices(n, m * m, 1, m) : tile_grid::slices(m, n * n, 0, n);
  }
  void tile(const tile_grid& g, std::size_t t, const T* a, T* b) const {
    trxm_op part = *this;
    if (side == 'L') {
      const block q = g.cols_of(t);
      part.n = q.size;
      part(a, b + q.first * ldb);
    } else {
      const block r = g.rows_of(t);
      part.m = r.size;
      part(a, b + r.first);
    }
  }
};

// symm for real T, hemm for complex T.
template <typename T>
struct xymm_op {
  char side, uplo;
  i64 m, n, lda, ldb, ldc;
  value_or_pointer<T> alpha, beta;

  bool empty() const { return m == 0 || n == 0; }
  std::array<footprint, 3> operands() const {
    const i64 na = side == 'L' ? m : n;
    return {footprint{"a", "lda", na, na, lda}, footprint{"b", "ldb", m, n, ldb},
            footprint{"c", "ldc", m, n, ldc}};
  }
  void operator()(const T* a, const T* b, T* c) const {
    const T al = alpha.get(), be = beta.get();
    core<T>::hemm(&side, &uplo, &m, &n, &al, a, &lda, b, &ldb, &be, c, &ldc, 1, 1);
  }
};

// syrk for real T, herk for complex T.
template <typename T>
struct xyrk_op {
  char uplo, trans;
  i64 n, k, lda, ldc;
  value_or_pointer<real_t<T>> alpha, beta;

  bool empty() const { return n == 0; }
  std::array<footprint, 2> operands() const {
    return {footprint{"a", "lda", trans == 'N' ? n : k, trans == 'N' ? k : n, lda},
            footprint{"c", "ldc", n, n, ldc}};
  }
  void operator()(const T* a, T* c) const {
    const real_t<T> al = alpha.get(), be = beta.get();
    core<T>::herk(&uplo, &trans, &n, &k, &al, a, &lda, &be, c, &ldc, 1, 1);
  }

  // Blocks of the stored triangle of C: a diagonal block is a smaller update of the same kind, any other block
  // a gemm of two slices of op(A).
  tile_grid tiles() const { return tile_grid::triangle(n, std::max<i64>(k, 1)); }
  void tile(const tile_grid& g, std::size_t t, const T* a, T* c) const {
    auto [r, q] = g.triangle_blocks_of(t, uplo == 'L');
    if (r.first == q.first) {
      xyrk_op part = *this;
      part.n = r.size;
      part(a + (trans == 'N' ? r.first : r.first * lda), c + r.first + r.first * ldc);
      return;
    }
    const T al = alpha.get(), be = beta.get();
    const char adjoint = is_complex_v<T> ? 'C' : 'T';
    const char ta = trans == 'N' ? 'N' : adjoint, tb = trans == 'N' ? adjoint : 'N';
    const T* ar = a + (trans == 'N' ? r.first : r.first * lda);
    const T* aq = a + (trans == 'N' ? q.first : q.first * lda);
    core<T>::gemm(&ta, &tb, &r.size, &q.size, &k, &al, ar, &lda, aq, &lda, &be, c + r.first + q.first * ldc, &ldc,
                  1, 1);
  }
};

// syr2k for real T, her2k for complex T.
template <typename T>
struct xyr2k_op {
  char uplo, trans;
  i64 n, k, lda, ldb, ldc;
  value_or_pointer<T> alpha;
  value_or_pointer<real_t<T>> beta;

  bool empty() const { return n == 0; }
  std::array<footprint, 3> operands() const {
    const i64 rows = trans == 'N' ? n : k, cols = trans == 'N' ? k : n;
    return {footprint{"a", "lda", rows, cols, lda}, footprint{"b", "ldb", rows, cols, ldb},
            footprint{"c", "ldc", n, n, ldc}};
  }
  void operator()(const T* a, const T* b, T* c) const {
    const T al = alpha.get();
    const real_t<T> be = beta.get();
    core<T>::her2k(&uplo, &trans, &n, &k, &al, a, &lda, b, &ldb, &be, c, &ldc, 1, 1);
  }
};

// B := alpha*op(A), A m x n.
template <typename T>
struct omatcopy_op {
  char trans;
  i64 m, n, lda, ldb;
  value_or_pointer<T> alpha;

  bool empty() const { return m == 0 || n == 0; }
  std::array<footprint, 2> operands() const {
    return {footprint{"a", "lda", m, n, lda},
            footprint{"b", "ldb", trans == 'N' ? m : n, trans == 'N' ? n : m, ldb}};
  }
  void operator()(const T* a, T* b) const {
    core<T>::omatcopy('C', trans, static_cast<std::size_t>(m), static_cast<std::size_t>(n), alpha.get(), a,
                      static_cast<std::size_t>(lda), b, static_cast<std::size_t>(ldb), 1, 1);
  }
};

// An operation applied to count matrices per operand, operand i's matrices stride[i] apart.
template <typename Op, std::size_t N>
struct strided_op {
  Op op;
  std::array<i64, N> stride;
  i64 count;

  bool empty() const { return count == 0 || op.empty(); }
  std::array<footprint, N> operands() const {
    std::array<footprint, N> f = op.operands();
    for (std::size_t i = 0; i < N; ++i) {
      f[i].stride = stride[i];
      f[i].count = count;
    }
    return f;
  }
  // The matrices of a batch run in parallel, each as one host call on one thread.
  template <typename... P>
  void operator()(P*... p) const {
    if (count > 1 && tile_grid::workers() > 1) {
      on_workers(static_cast<std::size_t>(count),
                 [&](std::size_t l) { apply(static_cast<i64>(l), std::index_sequence_for<P...>{}, p...); });
      return;
    }
    for (i64 l = 0; l < count; ++l) apply(l, std::index_sequence_for<P...>{}, p...);
  }

 private:
  template <std::size_t... I, typename... P>
  void apply(i64 l, std::index_sequence<I...>, P*... p) const {
    op((p + l * stride[I])...);
  }
};

// A grouped batch: group g applies its operation to group_size[g] consecutive entries of the
// pointer arrays. It owns copies of every per-group value and of both pointer arrays.
template <typename Op, typename A, typename B>
struct grouped_op {
  struct group {
    Op op;
    i64 size;
  };
  std::vector<group> groups;
  std::vector<const A*> a;
  std::vector<B*> b;

  bool empty() const { return a.empty(); }
  std::array<footprint, 0> operands() const { return {}; }
  // Every matrix of every group in parallel, each as one host call on one thread.
  void operator()() const {
    std::vector<std::size_t> group_of;
    group_of.reserve(a.size());
    for (std::size_t g = 0; g < groups.size(); ++g) group_of.insert(group_of.end(), groups[g].size, g);
    on_workers(group_of.size(), [&](std::size_t j) {
      const Op& op = groups[group_of[j]].op;
      if (!op.empty()) op(a[j], b[j]);
    });
  }
};

// Copies and checks a grouped batch; make_op(g) decodes and checks the values of group g.
template <typename Op, typename A, typename B, typename I, typename MakeOp>
grouped_op<Op, A, B> make_grouped(const routine& r, I group_count, const I* group_size, const A* const* a,
                                  B* const* b, MakeOp make_op) {
  grouped_op<Op, A, B> op;
  if (group_count > 0 && group_size == nullptr) throw_invalid(r, "group_size", "is null");
  std::size_t total = 0;
  for (I g = 0; g < group_count; ++g) {
    check_nonnegative(r, "group_size", group_size[g]);
    const Op group_op = make_op(g);
    if (!group_op.empty() && group_size[g] > 0) {
      for (const footprint& f : group_op.operands()) check_leading_dimension(r, f);
    }
    op.groups.push_back({group_op, static_cast<i64>(group_size[g])});
    total += static_cast<std::size_t>(group_size[g]);
  }
  if (total == 0) return op;
  if (a == nullptr || b == nullptr) throw_invalid(r, "pointer array", "is null");
  op.a.assign(a, a + total);
  op.b.assign(b, b + total);
  std::size_t first = 0;
  for (const auto& g : op.groups) {
    if (!g.op.empty()) {
      const auto shapes = g.op.operands();
      for (i64 j = 0; j < g.size; ++j) {
        check_pointer(r, shapes[0], op.a[first + j]);
        check_pointer(r, shapes[1], op.b[first + j]);
      }
    }
    first += static_cast<std::size_t>(g.size);
  }
  return op;
}

// The checks of the operand footprints that every form makes.
template <typename Op>
void check_operands(const routine& r, const Op& op) {
  for (const footprint& f : op.operands()) {
    check_nonnegative(r, "batch_size", f.count);
    if (!op.empty()) check_leading_dimension(r, f);
  }
}

// ---- Submission --------------------------------------------------------------------------------

// A USM operand moved by its element offset.
template <typename P>
P* at_offset(const routine& r, const char* name, P* pointer, i64 offset) {
  if (offset < 0) throw_invalid(r, name, "has a negative offset");
  return pointer == nullptr ? nullptr : pointer + offset;
}

// One pool task after deps that runs op on the operand pointers (offsets already applied).
template <typename Op, typename... P>
sycl::event submit_usm(const routine& r, sycl::queue* queue, const std::vector<sycl::event>& deps, const Op& op,
                       P*... pointers) {
  check_queue(r, queue);
  check_operands(r, op);
  if (!op.empty()) {
    [[maybe_unused]] const auto operands = op.operands();
    std::size_t i = 0;
    (check_pointer(r, operands[i++], pointers), ...);
  }
  return queue->submit([&](sycl::handler& cgh) {
    cgh.depends_on(deps);
    sycl::detail::handler_pool_task(cgh, [op, pointers...] { run_op(op, pointers...); });
  });
}

// A buffer operand of access mode Mode, at an element offset.
template <typename T, sycl::access::mode Mode>
struct buffer_operand {
  using value_type = T;
  static constexpr sycl::access::mode mode = Mode;
  sycl::buffer<T, 1>* buffer;
  i64 offset;
};
template <typename T>
buffer_operand<T, sycl::access::mode::read> input(sycl::buffer<T, 1>* buffer, i64 offset) {
  return {buffer, offset};
}
template <typename T>
buffer_operand<T, sycl::access::mode::read_write> output(sycl::buffer<T, 1>* buffer, i64 offset) {
  return {buffer, offset};
}

// A host-task accessor of a two-dimensional view of an operand's buffer, and the element offset into the buffer
// (the accessor's pointer is the buffer's start).
template <typename T, sycl::access::mode Mode>
struct bound_operand {
  sycl::accessor<T, 2, Mode, sycl::access::target::host_task> access;
  i64 offset;
  auto pointer() const { return access.get_pointer() + offset; }
};

// One pool task that accesses every operand's footprint in its buffer (nothing of an empty operand or of an
// operation with an empty output), so that the runtime orders it after earlier writers (and before later users)
// of those elements and lets it run beside commands on other parts of the same buffers; runs op on the operand
// pointers. A footprint is bound through a view of its buffer whose rows are the matrix's columns, so the task
// waits for no command on the rows between its columns (the rows below a factorization's diagonal block, which
// its updates write beside the block's own steps); a batch of matrices, a buffer that is not a whole number of
// columns and a footprint that runs from one column into the next are bound by their span.
template <typename Op, typename... T, sycl::access::mode... Mode>
sycl::event submit_buffers(const routine& r, sycl::queue* queue, const Op& op,
                           const buffer_operand<T, Mode>&... operands) {
  check_queue(r, queue);
  check_operands(r, op);
  const auto shapes = op.operands();
  {
    std::size_t i = 0;
    auto check = [&](const auto& operand) {
      const footprint& f = shapes[i++];
      if (operand.buffer == nullptr) throw_invalid(r, f.name, "is a null buffer");
      if (operand.offset < 0) throw_invalid(r, f.name, "has a negative offset");
      if (!op.empty()) check_extent(r, f, operand.offset, static_cast<i64>(operand.buffer->size()));
    };
    (check(operands), ...);
  }
  return queue->submit([&](sycl::handler& cgh) {
    std::size_t i = 0;
    auto bind = [&](const auto& operand) {
      constexpr sycl::access::mode mode = std::decay_t<decltype(operand)>::mode;
      using value = typename std::decay_t<decltype(operand)>::value_type;
      const footprint& f = shapes[i++];
      i64 first = 0, end = 0;
      if (!op.empty() && !empty_operand(f)) span_of(f, operand.offset, first, end);
      using view_access = sycl::accessor<value, 2, mode, sycl::access::target::host_task>;
      const auto z = [](i64 v) { return static_cast<std::size_t>(v); };
      const std::size_t size = operand.buffer->size();
      if (end > first && f.count == 1 && f.cols > 1 && f.ld > f.rows && size % z(f.ld) == 0 &&
          z(first) % z(f.ld) + z(f.rows) <= z(f.ld)) {
        auto columns = operand.buffer->template reinterpret<value, 2>(sycl::range<2>(size / z(f.ld), z(f.ld)));
        return bound_operand<value, mode>{
            view_access(columns, cgh, sycl::range<2>(z(f.cols), z(f.rows)),
                        sycl::id<2>(z(first) / z(f.ld), z(first) % z(f.ld))),
            operand.offset};
      }
      auto line = operand.buffer->template reinterpret<value, 2>(sycl::range<2>(1, size));
      return bound_operand<value, mode>{
          view_access(line, cgh, sycl::range<2>(1, z(end - first)), sycl::id<2>(0, z(first))), operand.offset};
    };
    // A braced list binds the operands in order.
    std::tuple<bound_operand<T, Mode>...> bound{bind(operands)...};
    sycl::detail::handler_pool_task(
        cgh, [op, bound] { std::apply([&](const auto&... b) { run_op(op, b.pointer()...); }, bound); });
  });
}

}  // namespace tavrin::qorv::gpu::detail
