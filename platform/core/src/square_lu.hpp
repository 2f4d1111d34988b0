// LU with partial pivoting of a large matrix on a team of threads: LAPACK's blocked right-looking getrf with a
// look-ahead of one panel. While a few threads of the team bring the next panel up to date (the first of them then
// factors it alone, by the core's one-thread LU), the others update the columns right of it with the current
// panel, in column chunks handed out one at a time; the panel's threads take chunks too once they are done with it.
// The row interchanges of each panel reach the columns left of it at the end, in one pass. A pivot below the safe
// minimum divides, as in LAPACK, so no copy of the matrix is kept to fall back on.
#ifndef QORV_CORE_SQUARE_LU_HPP
#define QORV_CORE_SQUARE_LU_HPP

#include <algorithm>
#include <atomic>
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

  // Columns of a panel, and of a chunk of the update.
  static constexpr QORV_INT panel_width = 48;
  static constexpr QORV_INT chunk_width = 64;
  // The fewest rows of a panel's update that a thread takes: each of its products is a call of the host library,
  // which takes the library's buffer lock, and many small calls at once wait there for each other.
  static constexpr QORV_INT bring_up_rows = 256;

  // The factorization of the m x n matrix `a` by a team of `threads` threads, each of which calls join(); gemm and
  // trsm are the host library's one-thread routines.
  square_lu(QORV_INT m, QORV_INT n, T* a, QORV_INT lda, QORV_INT* ipiv, int threads, gemm_routine gemm,
            trsm_routine trsm)
      : m_(m), n_(n), lda_(lda), a_(a), ipiv_(ipiv), threads_(threads), gemm_(gemm), trsm_(trsm),
        panels_((std::min(m, n) + panel_width - 1) / panel_width),
        steps_(new (std::nothrow) step[std::size_t(panels_)]) {
    if (steps_ != nullptr)
      for (QORV_INT k = 1; k < panels_; ++k) steps_[std::size_t(k)].team = panel_team(k);
  }

  // False when there was no memory for the team's state (nothing is factored then).
  bool ready() const { return steps_ != nullptr; }

  // One thread of the team; returns once the whole matrix is factored.
  void join() {
    const int id = joined_.fetch_add(1, std::memory_order_relaxed);
    if (id >= threads_) return;
    if (id == 0) factor_panel(0);
    arrive(first_done_);
    for (QORV_INT k = 0; k < panels_; ++k) {
      step& s = steps_[std::size_t(k)];
      if (k + 1 < panels_ && id < steps_[std::size_t(k + 1)].team) {
        step& next = steps_[std::size_t(k + 1)];
        bring_up(id, k, next);
        if (id == 0) {
          spin_until([&] { return next.brought_up.load(std::memory_order_acquire) == next.team; });
          factor_panel(k + 1);
        }
      }
      const QORV_INT first = end(k) + (k + 1 < panels_ ? width(k + 1) : 0);
      for (QORV_INT c; (c = first + s.next.fetch_add(chunk_width, std::memory_order_relaxed)) < n_;)
        update(k, c, std::min(chunk_width, n_ - c));
      arrive(s.done);
    }
    // Each panel's interchanges in the columns left of it, a panel's columns at a time.
    const QORV_INT rank = std::min(m_, n_);
    for (QORV_INT k; (k = left_next_.fetch_add(1, std::memory_order_relaxed)) < panels_;)
      interchange_rows(width(k), arithmetic(a_ + k * panel_width * lda_), lda_, end(k), rank, ipiv_);
  }

  // getrf's info, once every thread has returned from join().
  QORV_INT info() const { return info_; }

 private:
  struct step {
    int team = 1;                                   // threads that bring the panel up to date
    alignas(64) std::atomic<bool> solved{false};  // the panel's block row of U solved
    alignas(64) std::atomic<int> brought_up{0};    // of the panel's threads, done with their rows
    alignas(64) std::atomic<QORV_INT> next{0};       // the update's next chunk, in columns from its first
    alignas(64) std::atomic<int> done{0};            // threads done with the step
  };

  QORV_INT width(QORV_INT k) const { return std::min(panel_width, std::min(m_, n_) - k * panel_width); }
  QORV_INT end(QORV_INT k) const { return k * panel_width + width(k); }

  // The threads that bring panel k (k >= 1) up to date beside the update of the columns right of it with panel
  // k - 1: the fewest whose share and the panel's factorization after it take no longer than the team's share of
  // the whole step, by a model in which every part runs at one rate, and at most one per bring_up_rows rows.
  int panel_team(QORV_INT k) const {
    const QORV_INT rows = m_ - k * panel_width;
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
    const QORV_INT top = k * panel_width;
    const QORV_INT info = factor_lu(m_ - top, width(k), a_ + top + top * lda_, lda_, ipiv_ + top);
    for (QORV_INT j = top; j < end(k); ++j) ipiv_[j] += top;
    if (info_ == 0 && info != 0) info_ = top + info;
  }

  // Panel k + 1 brought up to date with panel k by its threads: its interchanges and the solve of its block row by
  // the first, then the product below in a slab of rows each.
  void bring_up(int id, QORV_INT k, step& next) {
    const QORV_INT top = k * panel_width, w = width(k), first = end(k), columns = width(k + 1);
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
    const QORV_INT top = k * panel_width, w = width(k), below = m_ - top - w;
    T* const u = a_ + top + from * lda_;
    interchange_rows(count, arithmetic(a_ + from * lda_), lda_, top, top + w, ipiv_);
    QORV_INT columns = count, order = w;
    trsm_("L", "L", "N", "U", &order, &columns, &one<T>, a_ + top + top * lda_, &lda_, u, &lda_, 1, 1, 1, 1);
    if (below > 0) {
      QORV_INT rows = below, depth = w;
      gemm_("N", "N", &rows, &columns, &depth, &minus_one<T>, a_ + top + w + top * lda_, &lda_, u, &lda_, &one<T>,
            u + w, &lda_, 1, 1);
    }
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
  QORV_INT info_ = 0;  // written by the first thread alone
  std::atomic<int> joined_{0};
  alignas(64) std::atomic<int> first_done_{0};
  alignas(64) std::atomic<QORV_INT> left_next_{0};
};

}  // namespace qorv_core

#endif
