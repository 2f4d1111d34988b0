// LU with partial pivoting of a large matrix on a team of threads: LAPACK's blocked right-looking getrf with a
// look-ahead of one panel. While a few threads of the team bring the next panel up to date (the first of them then
// factors it alone, by the core's one-thread LU), the others update the columns right of it with the current
// panel: first a block of columns each, then the rest in chunks handed out one at a time, each a share of what is
// left; the panel's threads take chunks too once they are done with it. No step waits for the whole team: a thread
// with no chunk of a step left goes on to the next, whose chunks wait only for the previous step's update of their
// own columns, so that the last chunks of a step do not keep the others idle. The row interchanges of each panel
// reach the columns left of it at the end, in one pass. A pivot below the safe minimum divides, as in LAPACK, so no
// copy of the matrix is kept to fall back on.
#ifndef QORV_CORE_SQUARE_LU_HPP
#define QORV_CORE_SQUARE_LU_HPP

#include <algorithm>
#include <atomic>
#include <cmath>
#include <memory>
#include <new>

#include "lu_factor.hpp"
#include "spread.hpp"

namespace qorv_core {

template <typename T>
class square_lu {
 public:
  using gemm_routine = decltype(host<T>::gemm);
  using trsm_routine = decltype(host<T>::trsm);

  // Columns of the first panel, of the widest, and of the narrowest chunk of an update.
  static constexpr QORV_INT panel_width = 48;
  static constexpr QORV_INT widest_panel = 256;
  static constexpr QORV_INT chunk_width = 64;
  // The fewest rows of a panel's update that a thread takes: each of its products is a call of the host library,
  // which takes the library's buffer lock, and many small calls at once wait there for each other.
  static constexpr QORV_INT bring_up_rows = 256;

  // The factorization of the m x n matrix `a` by a team of `threads` threads, each of which calls join(); gemm and
  // trsm are the host library's one-thread routines.
  square_lu(QORV_INT m, QORV_INT n, T* a, QORV_INT lda, QORV_INT* ipiv, int threads, gemm_routine gemm,
            trsm_routine trsm)
      : m_(m), n_(n), lda_(lda), a_(a), ipiv_(ipiv), threads_(threads), gemm_(gemm), trsm_(trsm),
        panels_(count_panels()), steps_(new (std::nothrow) step[std::size_t(panels_)]),
        begin_(new (std::nothrow) QORV_INT[std::size_t(panels_) + 1]),
        applied_(new (std::nothrow) std::atomic<int>[std::size_t((n + unit - 1) / unit)]) {
    if (applied_ != nullptr)
      for (QORV_INT u = 0; u < (n + unit - 1) / unit; ++u) applied_[std::size_t(u)].store(0, std::memory_order_relaxed);
    if (begin_ != nullptr)
      for (QORV_INT k = 0, b = 0; k <= panels_; b += next_width(b, k > 0 ? width(k - 1) : 0), ++k)
        begin_[std::size_t(k)] = b;
    if (ready())
      for (QORV_INT k = 1; k < panels_; ++k) steps_[std::size_t(k)].team = panel_team(k);
  }

  // False when there was no memory for the team's state (nothing is factored then).
  bool ready() const { return steps_ != nullptr && begin_ != nullptr && applied_ != nullptr; }

  // One thread of the team; returns once the whole matrix is factored. No step waits for the whole team: each chunk
  // of a step's update waits only for the previous step's update of its own columns, and the next panel for its
  // own columns and the factorization of the panel before it.
  void join() {
    const int id = joined_.fetch_add(1, std::memory_order_relaxed);
    if (id >= threads_) return;
    if (id == 0) {
      factor_panel(0);
      steps_[0].factored.store(true, std::memory_order_release);
    }
    for (QORV_INT k = 0; k < panels_; ++k) {
      step& s = steps_[std::size_t(k)];
      spin_until([&] { return s.factored.load(std::memory_order_acquire); });
      if (k + 1 < panels_ && id < steps_[std::size_t(k + 1)].team) {
        step& next = steps_[std::size_t(k + 1)];
        wait_for_step(begin(k + 1), end(k + 1), k);
        bring_up(id, k, next);
        if (id == 0) {
          spin_until([&] { return next.brought_up.load(std::memory_order_acquire) == next.team; });
          factor_panel(k + 1);
          next.factored.store(true, std::memory_order_release);
        }
      }
      const QORV_INT first = end(k) + (k + 1 < panels_ ? width(k + 1) : 0);
      // A block each for the threads that start on the update, the rest in chunks.
      const int panel_threads = k + 1 < panels_ ? steps_[std::size_t(k + 1)].team : 0;
      const QORV_INT block = std::max<QORV_INT>(0, n_ - first) * 3 / (4 * threads_);
      const auto block_begin = [&](int b) { return b == 0 ? first : unit_end(first + b * block); };
      if (block > 0 && id >= panel_threads) {
        const QORV_INT from = block_begin(id - panel_threads), to = block_begin(id - panel_threads + 1);
        if (to > from) update_after(k, from, to - from);
      }
      const QORV_INT chunked = block > 0 ? block_begin(threads_ - panel_threads) : first;
      for (QORV_INT c, count; take_chunk(s, chunked, c, count);) update_after(k, c, count);
    }
    arrive(done_);
    // Each panel's interchanges in the columns left of it, a panel's columns at a time.
    const QORV_INT rank = std::min(m_, n_);
    for (QORV_INT k; (k = left_next_.fetch_add(1, std::memory_order_relaxed)) < panels_;)
      interchange_rows(width(k), arithmetic(a_ + begin(k) * lda_), lda_, end(k), rank, ipiv_);
  }

  // getrf's info, once every thread has returned from join().
  QORV_INT info() const { return info_; }

 private:
  struct step {
    int team = 1;                                   // threads that bring the panel up to date
    alignas(64) std::atomic<bool> solved{false};  // the panel's block row of U solved
    alignas(64) std::atomic<int> brought_up{0};    // of the panel's threads, done with their rows
    alignas(64) std::atomic<QORV_INT> next{0};       // the update's next chunk, in columns from its first
    alignas(64) std::atomic<bool> factored{false};   // the panel factored: its pivots and L are final
  };

  // The steps applied to each column are tracked in units of this many columns: panels start at multiples of it,
  // and chunks end at them.
  static constexpr QORV_INT unit = 16;

  // The end of the unit that holds column c - 1 (n at most): chunks end there, so that no unit is shared by two.
  QORV_INT unit_end(QORV_INT c) const { return std::min(n_, (c + unit - 1) / unit * unit); }
  // Waits until the columns [from, to) have every step before step k applied.
  void wait_for_step(QORV_INT from, QORV_INT to, QORV_INT k) const {
    for (QORV_INT u = from / unit; u < (to + unit - 1) / unit; ++u)
      spin_until([&] { return applied_[std::size_t(u)].load(std::memory_order_acquire) >= k; });
  }
  // Columns [from, from + count) brought up to date with panel k once the steps before it are, then marked so.
  void update_after(QORV_INT k, QORV_INT from, QORV_INT count) {
    wait_for_step(from, from + count, k);
    update(k, from, count);
    for (QORV_INT u = from / unit; u < (from + count + unit - 1) / unit; ++u)
      applied_[std::size_t(u)].store(int(k + 1), std::memory_order_release);
  }

  // The width of the panel that starts at column `first`, after one of `previous` columns. A product with a panel
  // of w columns reads and writes each element of its columns once for w multiply-adds, and the host library packs
  // the panel anew for each chunk: a team of few threads, whose updates are long beside the panels, runs faster on
  // wide panels. But the next panel must be factored by one thread while the others update: the widest w for which
  // that factorization (some rows w^2 multiply-adds at half the rate of a product) takes no longer than the update
  // beside it (rows (n - first) previous / threads), within [panel_width, widest_panel]. So panels widen from the
  // first as far as the team and the columns left allow, and narrow again towards the end; a team of the whole of a
  // large machine keeps them near panel_width.
  QORV_INT next_width(QORV_INT first, QORV_INT previous) const {
    const QORV_INT rank = std::min(m_, n_);
    if (first == 0) return std::min(rank, panel_width);
    const double most = std::sqrt(double(n_ - first) * double(previous) / (2.0 * threads_));
    return std::min(rank - first, std::clamp<QORV_INT>(QORV_INT(most) / 16 * 16, panel_width, widest_panel));
  }
  QORV_INT count_panels() const {
    QORV_INT count = 0;
    for (QORV_INT b = 0, w = 0, rank = std::min(m_, n_); b < rank; b += w, ++count) w = next_width(b, w);
    return count;
  }
  QORV_INT begin(QORV_INT k) const { return begin_[std::size_t(k)]; }
  QORV_INT width(QORV_INT k) const { return begin(k + 1) - begin(k); }
  QORV_INT end(QORV_INT k) const { return begin(k + 1); }

  // The threads that bring panel k (k >= 1) up to date beside the update of the columns right of it with panel
  // k - 1: the fewest whose share and the panel's factorization after it take no longer than the team's share of
  // the whole step, by a model in which every part runs at one rate, and at most one per bring_up_rows rows.
  int panel_team(QORV_INT k) const {
    const QORV_INT rows = m_ - begin(k);
    const int most = int(std::clamp<QORV_INT>(rows / bring_up_rows, 1, threads_));
    const double w = double(width(k)), previous = double(width(k - 1));
    const double update = double(rows) * double(n_ - end(k)) * previous;
    const double own = double(rows) * w * previous, factor = double(rows) * w * w;
    const double step = (update + own + factor) / threads_;
    for (int p = 1; p < most; ++p)
      if (own / p + factor <= step) return p;
    return most;
  }

  // Panel k, by the first thread alone; its pivots and first zero pivot made the matrix's.
  void factor_panel(QORV_INT k) {
    const QORV_INT top = begin(k);
    const QORV_INT info = factor_lu(m_ - top, width(k), a_ + top + top * lda_, lda_, ipiv_ + top);
    for (QORV_INT j = top; j < end(k); ++j) ipiv_[j] += top;
    if (info_ == 0 && info != 0) info_ = top + info;
  }

  // Panel k + 1 brought up to date with panel k by its threads: its interchanges and the solve of its block row by
  // the first, then the product below in a slab of rows each.
  void bring_up(int id, QORV_INT k, step& next) {
    const QORV_INT top = begin(k), w = width(k), first = end(k), columns = width(k + 1);
    T* const u = a_ + top + first * lda_;
    if (id == 0) {
      interchange_rows(columns, arithmetic(a_ + first * lda_), lda_, top, first, ipiv_);
      QORV_INT count = columns, order = w;
      trsm_("L", "L", "N", "U", &order, &count, &one<T>, a_ + top + top * lda_, &lda_, u, &lda_, 1, 1, 1, 1);
      next.solved.store(true, std::memory_order_release);
    } else {
      spin_until([&] { return next.solved.load(std::memory_order_acquire); });
    }
    const QORV_INT below = m_ - first, slab = (below + next.team - 1) / next.team;
    const QORV_INT from = id * slab, rows = std::min(slab, below - from);
    if (rows > 0) {
      QORV_INT r = rows, count = columns, depth = w;
      gemm_("N", "N", &r, &count, &depth, &minus_one<T>, a_ + first + from + top * lda_, &lda_, u, &lda_, &one<T>,
            u + w + from, &lda_, 1, 1);
    }
    next.brought_up.fetch_add(1, std::memory_order_acq_rel);
  }

  // Columns [from, from + count) brought up to date with panel k: its interchanges, the solve of its block row and
  // the product below.
  void update(QORV_INT k, QORV_INT from, QORV_INT count) {
    const QORV_INT top = begin(k), w = width(k), below = m_ - top - w;
    T* const u = a_ + top + from * lda_;
    interchange_in_fours(count, arithmetic(a_ + from * lda_), top, top + w);
    QORV_INT columns = count, order = w;
    trsm_("L", "L", "N", "U", &order, &columns, &one<T>, a_ + top + top * lda_, &lda_, u, &lda_, 1, 1, 1, 1);
    if (below > 0) {
      QORV_INT rows = below, depth = w;
      gemm_("N", "N", &rows, &columns, &depth, &minus_one<T>, a_ + top + w + top * lda_, &lda_, u, &lda_, &one<T>,
            u + w, &lda_, 1, 1);
    }
  }

  // The next chunk of step s's update from column `first` on, [c, c + count): a share of what is left, so that the
  // chunks shrink towards the end, where the threads finish together, and are wide before it (each product packs
  // its panel anew); false when no column is left.
  bool take_chunk(step& s, QORV_INT first, QORV_INT& c, QORV_INT& count) {
    QORV_INT taken = s.next.load(std::memory_order_relaxed);
    for (;;) {
      c = first + taken;
      if (c >= n_) return false;
      const QORV_INT left = n_ - c;
      count = unit_end(c + std::max(chunk_width, left / threads_)) - c;
      if (s.next.compare_exchange_weak(taken, taken + count, std::memory_order_relaxed)) return true;
    }
  }

  // interchange_rows for four columns at a time: their swaps, each a row far from the others, are independent
  // reads and writes that the processor overlaps.
  template <typename A>
  void interchange_in_fours(QORV_INT columns, A* x, QORV_INT first, QORV_INT last) const {
    QORV_INT c = 0;
    for (; c + 4 <= columns; c += 4) {
      A* const x0 = x + c * lda_;
      A* const x1 = x0 + lda_;
      A* const x2 = x1 + lda_;
      A* const x3 = x2 + lda_;
      for (QORV_INT i = first; i < last; ++i) {
        const QORV_INT p = ipiv_[i] - 1;
        if (p == i) continue;
        std::swap(x0[i], x0[p]);
        std::swap(x1[i], x1[p]);
        std::swap(x2[i], x2[p]);
        std::swap(x3[i], x3[p]);
      }
    }
    if (c < columns) interchange_rows(columns - c, x + c * lda_, lda_, first, last, ipiv_);
  }

  // Counts the caller in at `counter` and waits for the whole team there.
  void arrive(std::atomic<int>& counter) const {
    counter.fetch_add(1, std::memory_order_acq_rel);
    spin_until([&] { return counter.load(std::memory_order_acquire) == threads_; });
  }

  const QORV_INT m_, n_, lda_;
  T* const a_;
  QORV_INT* const ipiv_;
  const int threads_;
  const gemm_routine gemm_;
  const trsm_routine trsm_;
  const QORV_INT panels_;
  const std::unique_ptr<step[]> steps_;
  const std::unique_ptr<QORV_INT[]> begin_;  // the first column of each panel, and min(m, n) after the last
  const std::unique_ptr<std::atomic<int>[]> applied_;  // by unit of columns: the steps applied to it
  QORV_INT info_ = 0;  // written by the first thread alone
  std::atomic<int> joined_{0};
  alignas(64) std::atomic<int> done_{0};
  alignas(64) std::atomic<QORV_INT> left_next_{0};
};

}  // namespace qorv_core

#endif
