// LU with partial pivoting of a tall matrix on a team of threads, each holding one slab of rows for the whole
// factorization: LAPACK's recursive getrf2 over the columns, with every step split over the team. The column steps
// at the leaves of the recursion take their pivot from one offer per slab and update each slab on its own thread;
// the interchanges and triangular solves between the halves are split by columns, their products by slabs. So the
// panel, which is nearly all of a tall matrix's LU, runs on every core, and each thread keeps its rows in its own
// cache. A pivot below the safe minimum divides here, as in LAPACK, so no copy of the matrix is kept to fall back on.
#ifndef QORV_CORE_TALL_LU_HPP
#define QORV_CORE_TALL_LU_HPP

#include <algorithm>
#include <atomic>
#include <complex>
#include <memory>
#include <new>

#include "lu_factor.hpp"
#include "spread.hpp"
#include "tiles.hpp"

namespace qorv_core {

namespace tall {

// The rank-one update of a leaf's column step in `rows` rows: column c of target less l times u[c].
template <typename A>
[[gnu::always_inline]] inline void update_rows(QORV_INT rows, QORV_INT columns, const A* l, const A* u, A* target,
                                               QORV_INT ld) {
  for (QORV_INT c = 0; c < columns; ++c) {
    const A uc = u[c];
    A* const t = target + c * ld;
    for (QORV_INT i = 0; i < rows; ++i) t[i] -= l[i] * uc;
  }
}

// The same for complex elements, written out in real arithmetic as Fortran's complex product is (std::complex's
// operator* adds the recovery of infinite parts that C's Annex G asks for, and keeps the loop from vectorizing).
template <typename R>
[[gnu::always_inline]] inline void update_rows(QORV_INT rows, QORV_INT columns, const std::complex<R>* l,
                                               const std::complex<R>* u, std::complex<R>* target, QORV_INT ld) {
  const R* const lp = reinterpret_cast<const R*>(l);
  for (QORV_INT c = 0; c < columns; ++c) {
    const R ur = u[c].real(), ui = u[c].imag();
    R* const t = reinterpret_cast<R*>(target + c * ld);
    for (QORV_INT i = 0; i < rows; ++i) {
      const R lr = lp[2 * i], li = lp[2 * i + 1];
      t[2 * i] -= lr * ur - li * ui;
      t[2 * i + 1] -= lr * ui + li * ur;
    }
  }
}

}  // namespace tall

// Its wide-vector clones, one entry per element type.
QORV_CORE_VECTOR_CLONES inline void update_rows(QORV_INT rows, QORV_INT columns, const float* l, const float* u,
                                                float* target, QORV_INT ld) {
  tall::update_rows(rows, columns, l, u, target, ld);
}
QORV_CORE_VECTOR_CLONES inline void update_rows(QORV_INT rows, QORV_INT columns, const double* l, const double* u,
                                                double* target, QORV_INT ld) {
  tall::update_rows(rows, columns, l, u, target, ld);
}
QORV_CORE_VECTOR_CLONES inline void update_rows(QORV_INT rows, QORV_INT columns, const std::complex<float>* l,
                                                const std::complex<float>* u, std::complex<float>* target,
                                                QORV_INT ld) {
  tall::update_rows(rows, columns, l, u, target, ld);
}
QORV_CORE_VECTOR_CLONES inline void update_rows(QORV_INT rows, QORV_INT columns, const std::complex<double>* l,
                                                const std::complex<double>* u, std::complex<double>* target,
                                                QORV_INT ld) {
  tall::update_rows(rows, columns, l, u, target, ld);
}

// The factorization of one m x n matrix (m >= n) by a team of `threads` threads, each of which calls join().
template <typename T>
class tall_lu {
  using A = arithmetic_t<T>;
  using R = typename host<T>::real;

 public:
  // Columns from which the recursion stops halving and the team factors column by column.
  static constexpr QORV_INT leaf_width = 16;
  // Products of at least this depth go to the host library's one-thread gemm, solves of at least this order to
  // its trsm; smaller ones are written out here, where the library's call costs more than their arithmetic.
  static constexpr QORV_INT library_depth = 32;

  using gemm_routine = decltype(host<T>::gemm);
  using trsm_routine = decltype(host<T>::trsm);

  tall_lu(QORV_INT m, QORV_INT n, T* a, QORV_INT lda, QORV_INT* ipiv, int threads, gemm_routine gemm,
          trsm_routine trsm)
      : m_(m), n_(n), lda_(lda), a_(a), x_(arithmetic(a)), ipiv_(ipiv), threads_(threads), gemm_(gemm),
        trsm_(trsm), group_count_((threads + group_size - 1) / group_size),
        candidates_(new (std::nothrow) candidate[2 * std::size_t(threads)]),
        counters_(new (std::nothrow) counter[std::size_t(group_count_) + 1]) {}

  // False when there was no memory for the team's state (nothing is factored then).
  bool ready() const { return candidates_ != nullptr && counters_ != nullptr; }

  // One thread of the team; returns once the whole matrix is factored.
  void join() {
    const int id = joined_.fetch_add(1, std::memory_order_relaxed);
    if (id < threads_) factor(id, 0, n_);
  }

  // getrf's info, once every thread has returned from join().
  QORV_INT info() const { return info_; }

 private:
  // A slab's largest candidate for the pivot of a column and its row across the leaf's columns.
  struct alignas(64) candidate {
    R size;
    QORV_INT row;  // -1: the slab has no row left
    A values[leaf_width];
  };

  // The team meets in groups of group_size threads: the last to arrive of each group arrives at the top for it, and
  // the last at the top lets everyone go. With offers, the last of a group also picks the group's best and the last
  // at the top the best of those (in row order, the first of the largest), which every thread gets back. So no
  // counter takes more than group_size arrivals one after another, and each thread reads one offer, not all.
  static constexpr int group_size = 4;
  struct alignas(64) counter {
    std::atomic<int> arrived{0};
    int best = -1;  // of the group's offers, while the top counts the groups
  };

  // Of offers a and b (a first in row order, -1: none), the one holding the larger element.
  static int better(const candidate* offers, int a, int b) {
    if (b < 0 || offers[b].row < 0) return a;
    if (a < 0 || offers[a].row < 0) return b;
    return offers[b].size > offers[a].size ? b : a;
  }

  // Waits until every thread of the team has called meet; returns the best of `offers` (one per thread), or -1
  // without offers.
  int meet(int id, const candidate* offers) {
    const unsigned phase = phase_.load(std::memory_order_acquire);
    const int g = id / group_size, first = g * group_size, members = std::min(group_size, threads_ - first);
    counter& group = counters_[std::size_t(g)];
    if (group.arrived.fetch_add(1, std::memory_order_acq_rel) + 1 == members) {
      group.arrived.store(0, std::memory_order_relaxed);
      if (offers != nullptr) {
        int best = -1;
        for (int t = first; t < first + members; ++t) best = better(offers, best, t);
        group.best = best;
      }
      counter& top = counters_[std::size_t(group_count_)];
      if (top.arrived.fetch_add(1, std::memory_order_acq_rel) + 1 == group_count_) {
        top.arrived.store(0, std::memory_order_relaxed);
        int best = -1;
        if (offers != nullptr)
          for (int h = 0; h < group_count_; ++h) best = better(offers, best, counters_[std::size_t(h)].best);
        winner_ = best;
        phase_.store(phase + 1, std::memory_order_release);
        return best;
      }
    }
    spin_until([&] { return phase_.load(std::memory_order_acquire) != phase; });
    return winner_;
  }

  QORV_INT slab_begin(int id) const { return QORV_INT(double(m_) * id / threads_); }
  QORV_INT slab_end(int id) const { return id + 1 == threads_ ? m_ : slab_begin(id + 1); }

  // Columns [c0, c0 + w) over rows c0 .. m - 1, by every thread of the team together.
  void factor(int id, QORV_INT c0, QORV_INT w) {
    if (w <= leaf_width) return leaf(id, c0, w);
    const QORV_INT n1 = w / 2, n2 = w - n1, c1 = c0 + n1;
    factor(id, c0, n1);
    // The left half's interchanges in the right half, and its block row of U, a share of the columns each.
    const QORV_INT share = (n2 + threads_ - 1) / threads_;
    const QORV_INT first = c1 + id * share, count = std::min(share, c0 + w - first);
    if (count > 0) {
      interchange_rows(count, x_ + first * lda_, lda_, c0, c1, ipiv_);
      T* const u = a_ + c0 + first * lda_;
      if (n1 >= library_depth) {
        QORV_INT order = n1, columns = count;
        trsm_("L", "L", "N", "U", &order, &columns, &one<T>, a_ + c0 + c0 * lda_, &lda_, u, &lda_, 1, 1, 1, 1);
      } else {
        trsm_lower_unit_inline(n1, count, x_ + c0 + c0 * lda_, lda_, arithmetic(u), lda_);
      }
    }
    meet(id, nullptr);
    // The trailing update of the right half, each slab by its thread.
    const QORV_INT from = std::max(slab_begin(id), c1), rows = slab_end(id) - from;
    if (rows > 0) {
      const T* const l = a_ + from + c0 * lda_;
      const T* const u = a_ + c0 + c1 * lda_;
      T* const c = a_ + from + c1 * lda_;
      if (n1 >= library_depth) {
        QORV_INT r = rows, columns = n2, depth = n1;
        gemm_("N", "N", &r, &columns, &depth, &minus_one<T>, l, &lda_, u, &lda_, &one<T>, c, &lda_, 1, 1);
      } else {
        gemm_minus_inline(rows, n2, n1, arithmetic(l), lda_, arithmetic(u), lda_, arithmetic(c), lda_);
      }
    }
    factor(id, c1, n2);
    // The right half's interchanges in the left half.
    const QORV_INT left_share = (n1 + threads_ - 1) / threads_;
    const QORV_INT left_first = c0 + id * left_share, left_count = std::min(left_share, c1 - left_first);
    if (left_count > 0) interchange_rows(left_count, x_ + left_first * lda_, lda_, c1, c0 + w, ipiv_);
    meet(id, nullptr);
  }

  // Columns [c0, c0 + w) one at a time, as LAPACK's getf2: each slab offers its largest element of the column
  // (the first of the largest, as i?amax) with its row of the leaf, and every thread picks the same pivot from the
  // offers in row order. Each thread writes only its own rows: the pivot's row is read from its offer and the row
  // it changes places with from a copy its owner leaves beside the offers. The offers of two columns in a row
  // alternate, so one meeting per column suffices: no thread offers for column j + 2 before every thread has come
  // to the meeting of column j + 1, that is, has read the offers of column j.
  void leaf(int id, QORV_INT c0, QORV_INT w) {
    const QORV_INT lo = slab_begin(id), hi = slab_end(id);
    for (QORV_INT j = c0; j < c0 + w; ++j) {
      const std::size_t parity = std::size_t(j & 1);
      candidate* const offers = candidates_.get() + parity * std::size_t(threads_);
      candidate& mine = offers[id];
      A* const column = x_ + j * lda_;
      const QORV_INT first = std::max(lo, j);
      mine.row = -1;
      if (first < hi) {
        const QORV_INT p = largest(column, first, hi);
        mine.size = magnitude(column[p]);
        mine.row = p;
        for (QORV_INT c = 0; c < w; ++c) mine.values[c] = x_[p + (c0 + c) * lda_];
      }
      if (j >= lo && j < hi)
        for (QORV_INT c = 0; c < w; ++c) top_[parity][c] = x_[j + (c0 + c) * lda_];
      const candidate* const best = offers + meet(id, offers);
      const QORV_INT p = best->row;
      const A pivot = best->values[j - c0];
      if (id == 0) {
        ipiv_[j] = p + 1;
        if (pivot == A(0) && info_ == 0) info_ = j + 1;
      }
      if (pivot != A(0) && p != j) {
        if (j >= lo && j < hi)
          for (QORV_INT c = 0; c < w; ++c) x_[j + (c0 + c) * lda_] = best->values[c];
        if (p >= lo && p < hi)
          for (QORV_INT c = 0; c < w; ++c) x_[p + (c0 + c) * lda_] = top_[parity][c];
      }
      const QORV_INT below = std::max(lo, j + 1);
      if (below >= hi) continue;
      if (pivot != A(0)) scale_below_pivot(column + below, hi - below, pivot);
      const QORV_INT next = j + 1 - c0;
      update_rows(hi - below, w - next, column + below, best->values + next, x_ + below + (j + 1) * lda_, lda_);
    }
    meet(id, nullptr);
  }

  const QORV_INT m_, n_, lda_;
  T* const a_;
  A* const x_;
  QORV_INT* const ipiv_;
  const int threads_;
  const gemm_routine gemm_;
  const trsm_routine trsm_;
  QORV_INT info_ = 0;  // written by thread 0 alone
  const int group_count_;
  std::atomic<int> joined_{0};
  std::unique_ptr<candidate[]> candidates_;
  std::unique_ptr<counter[]> counters_;  // one per group, then the top
  alignas(64) std::atomic<unsigned> phase_{0};
  int winner_ = -1;  // the best offer of the last meeting, written before its phase ends
  A top_[2][leaf_width];  // the row each column's pivot changes places with, alternating as the offers
};

}  // namespace qorv_core

#endif
