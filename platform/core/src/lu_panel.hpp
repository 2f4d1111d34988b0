// LU with partial pivoting of a tall, narrow matrix (the panel of a blocked factorization) on a gang of threads
// that each own a band of its rows. A panel of a few thousand rows by a hundred columns is a few megabytes: split
// in bands it stays in the cores' own caches for the whole factorization, where one core streams it from memory
// once per column block. The algorithm is LAPACK's blocked getrf with getf2 on blocks of panel::block columns:
//   - per column: every thread finds the first largest element of its band and posts it with its row, and the
//     owner of the diagonal row posts that row; after one meeting every thread picks the same pivot (i?amax's
//     rule), the owners of the two rows interchange them from the posted copies, and every thread scales its band
//     below the pivot and updates its band's part of the block's later columns. Each thread writes only the rows
//     of its band.
//   - per block: the block's interchanges are applied to the panel's other columns and the rows of U right of the
//     block are solved, a column each by whichever thread takes it; then every thread updates its band of the
//     trailing columns with one product.
// The result is the blocked algorithm's up to the order of its sums; pivots, info, the scaling below a tiny pivot
// and a zero or not-a-number column follow factor_unblocked.
#ifndef QORV_CORE_LU_PANEL_HPP
#define QORV_CORE_LU_PANEL_HPP

#include <linux/futex.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <climits>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <limits>
#include <vector>

#include "call_threads.hpp"
#include "host_routines.hpp"
#include "lu_factor.hpp"
#include "spread.hpp"
#include "tiles.hpp"

namespace qorv_core {
namespace panel {

// Threads wait for each other by spinning for a while (the steps between two meetings are microseconds long),
// then sleep on the word: a waiter that keeps its processor busy would keep the thread it waits for, if that one
// lost its processor to another thread, from being moved to it.
constexpr unsigned spins_before_sleep = 16384;

// Columns per block.
constexpr QORV_INT block = 16;

inline void sleep_while(std::atomic<int>& word, int value) {
  syscall(SYS_futex, reinterpret_cast<int*>(&word), FUTEX_WAIT_PRIVATE, value, nullptr, nullptr, 0);
}
inline void wake_all(std::atomic<int>& word) {
  syscall(SYS_futex, reinterpret_cast<int*>(&word), FUTEX_WAKE_PRIVATE, INT_MAX, nullptr, nullptr, 0);
}

// A word that only grows, which threads wait to see reach a value.
class signal {
 public:
  void set(int value) {
    word_.store(value);
    if (sleepers_.load() > 0) wake_all(word_);
  }
  void wait_for(int value) {
    for (unsigned spins = 0; word_.load(std::memory_order_acquire) < value; ++spins) {
      if (spins < spins_before_sleep) {
#if defined(__x86_64__) || defined(__i386__)
        __builtin_ia32_pause();
#endif
        continue;
      }
      const int seen = word_.load();
      if (seen >= value) break;
      sleepers_.fetch_add(1);
      sleep_while(word_, seen);
      sleepers_.fetch_sub(1);
    }
  }
  int value() const { return word_.load(std::memory_order_acquire); }

 private:
  alignas(64) std::atomic<int> word_{-1};
  alignas(64) std::atomic<int> sleepers_{0};
};

// A reusable meeting point of `count` threads.
class barrier {
 public:
  explicit barrier(int count) : count_(count) {}
  void wait() {
    const int round = round_.value();
    if (arrived_.fetch_add(1, std::memory_order_acq_rel) + 1 == count_) {
      arrived_.store(0, std::memory_order_relaxed);
      round_.set(round + 1);
      return;
    }
    round_.wait_for(round + 1);
  }

 private:
  const int count_;
  alignas(64) std::atomic<int> arrived_{0};
  signal round_;
};

// C -= l u^T for the rows x cols block C (leading dimension ldc), the column l and the row u.
template <typename A>
inline void rank_one_columns(QORV_INT rows, QORV_INT cols, const A* __restrict l, const A* u, A* c, QORV_INT ldc) {
  for (QORV_INT q = 0; q < cols; ++q) {
    const A v = u[q];
    A* __restrict target = c + q * ldc;
    for (QORV_INT i = 0; i < rows; ++i) target[i] -= l[i] * v;
  }
}
QORV_CORE_VECTOR_CLONES inline void rank_one_update(QORV_INT rows, QORV_INT cols, const double* l, const double* u,
                                                    double* c, QORV_INT ldc) {
  rank_one_columns(rows, cols, l, u, c, ldc);
}
QORV_CORE_VECTOR_CLONES inline void rank_one_update(QORV_INT rows, QORV_INT cols, const float* l, const float* u,
                                                    float* c, QORV_INT ldc) {
  rank_one_columns(rows, cols, l, u, c, ldc);
}
template <typename A>
inline void rank_one_update(QORV_INT rows, QORV_INT cols, const A* l, const A* u, A* c, QORV_INT ldc) {
  rank_one_columns(rows, cols, l, u, c, ldc);
}

// One thread's candidate pivot: the value, magnitude and row of its band's first largest element (row -1: none),
// and that row's elements in the block's columns.
template <typename A, typename R>
struct alignas(64) candidate {
  A value;
  R magnitude;
  QORV_INT row;
  A values[block];
};

// The state of one factorization of the m x n matrix at a (element type T) by `threads` threads.
template <typename T>
struct gang {
  using A = arithmetic_t<T>;
  using R = decltype(magnitude(A()));

  QORV_INT m, n, lda;
  T* data;
  A* a;
  QORV_INT* ipiv;
  int threads;
  QORV_INT band;  // rows per thread (a multiple of a cache line's elements)
  barrier meet;
  std::atomic<int> joined{0};
  alignas(64) std::atomic<QORV_INT> next_column{0};
  // Row j in the block's columns, posted by its owner, by the column's parity.
  alignas(64) A diagonal_rows[2][block];
  std::vector<candidate<A, R>> candidates;
  QORV_INT info = 0;

  gang(QORV_INT m_, QORV_INT n_, T* a_, QORV_INT lda_, QORV_INT* ipiv_, int threads_)
      : m(m_), n(n_), lda(lda_), data(a_), a(arithmetic(a_)), ipiv(ipiv_), threads(threads_), meet(threads_),
        candidates(2 * threads_) {
    constexpr QORV_INT line = std::max<QORV_INT>(1, 64 / QORV_INT(sizeof(A)));
    band = ((m + threads - 1) / threads + line - 1) / line * line;
  }

  A& at(QORV_INT i, QORV_INT j) const { return a[i + j * lda]; }

  // The thread's share of a factorization (id 0 .. threads - 1).
  void run(int id) {
    const QORV_INT lo = std::min(m, id * band), hi = std::min(m, lo + band);
    const QORV_INT k = std::min(m, n);
    for (QORV_INT j0 = 0; j0 < k; j0 += block) {
      const QORV_INT j1 = std::min(k, j0 + block);
      for (QORV_INT j = j0; j < j1; ++j) column(id, lo, hi, j, j0, j1);
      // Every thread has finished the block's columns: the interchanges and the rows of U outside it.
      meet.wait();
      outside_block(j0, j1);
      meet.wait();
      next_column.store(0, std::memory_order_relaxed);
      const QORV_INT first = std::max(lo, j1);
      if (j1 < n && first < hi) {
        QORV_INT rows = hi - first, cols = n - j1, depth = j1 - j0;
        host<T>::gemm("N", "N", &rows, &cols, &depth, &minus_one<T>, data + first + j0 * lda, &lda,
                      data + j0 + j1 * lda, &lda, &one<T>, data + first + j1 * lda, &lda, 1, 1);
      }
    }
  }

  // Step j of the block [j0, j1) on the band [lo, hi). Each thread writes only rows of its own band: the
  // interchange of rows j and p is made by their owners from copies of both rows (in the block's columns) posted
  // before the meeting, so one meeting per column is all the threads wait for.
  void column(int id, QORV_INT lo, QORV_INT hi, QORV_INT j, QORV_INT j0, QORV_INT j1) {
    // The band's first largest magnitude in rows j .. m - 1. Like i?amax, the row-j element is the one to beat
    // even when it is not a number; other bands start below every magnitude.
    candidate<A, R> mine{A(0), R(-1), -1, {}};
    const QORV_INT first = std::max(lo, j);
    for (QORV_INT i = first; i < hi; ++i) {
      const R v = magnitude(at(i, j));
      if (i == j || v > mine.magnitude) mine.value = at(i, j), mine.magnitude = v, mine.row = i;
    }
    // Two sets of posts, by the column's parity: a thread may post the next column's while others still read
    // this one's, but not the one after (that takes the next meeting, which waits for every reader).
    candidate<A, R>* const posted = candidates.data() + (j % 2) * threads;
    A* const diagonal = diagonal_rows[j % 2];
    const QORV_INT width = j1 - j0;
    if (mine.row >= 0)
      for (QORV_INT c = 0; c < width; ++c) mine.values[c] = at(mine.row, j0 + c);
    posted[id] = mine;
    const bool owner = lo <= j && j < hi;
    if (owner)
      for (QORV_INT c = 0; c < width; ++c) diagonal[c] = at(j, j0 + c);
    meet.wait();
    int winner = 0;
    for (int q = 1; q < threads; ++q)
      if (posted[q].row >= 0 && (posted[winner].row < 0 || posted[q].magnitude > posted[winner].magnitude))
        winner = q;
    const candidate<A, R>& best = posted[winner];
    const QORV_INT p = best.row;
    const A pivot = best.value;
    if (pivot != A(0) && p != j) {
      if (owner)
        for (QORV_INT c = 0; c < width; ++c) at(j, j0 + c) = best.values[c];
      if (lo <= p && p < hi)
        for (QORV_INT c = 0; c < width; ++c) at(p, j0 + c) = diagonal[c];
    }
    if (owner) {
      ipiv[j] = p + 1;
      if (pivot == A(0) && info == 0) info = j + 1;
    }
    // The band's rows below the diagonal: scaled by a nonzero pivot, then the block's later columns updated by
    // them with the new row j.
    const QORV_INT below = std::max(lo, j + 1);
    if (below >= hi) return;
    if (pivot != A(0)) scale_below_pivot(&at(below, j), hi - below, pivot);
    const A* u = pivot != A(0) ? best.values : diagonal;
    rank_one_update(hi - below, j1 - j - 1, &at(below, j), u + (j + 1 - j0), &at(below, j + 1), lda);
  }

  // The interchanges of the block [j0, j1) in the columns outside it, and the block's rows of U in the columns
  // right of it (U12 := inv(L11) A12), a column at a time by whichever thread takes it.
  void outside_block(QORV_INT j0, QORV_INT j1) {
    const QORV_INT outside = n - (j1 - j0);
    for (;;) {
      const QORV_INT q = next_column.fetch_add(1, std::memory_order_relaxed);
      if (q >= outside) return;
      const QORV_INT c = q < j0 ? q : q + (j1 - j0);
      A* x = &at(0, c);
      for (QORV_INT j = j0; j < j1; ++j) {
        const QORV_INT p = ipiv[j] - 1;
        if (p != j) std::swap(x[j], x[p]);
      }
      if (c < j1) continue;
      for (QORV_INT j = j0; j < j1; ++j) {
        const A v = x[j];
        const A* l = &at(0, j);
        for (QORV_INT i = j + 1; i < j1; ++i) x[i] -= l[i] * v;
      }
    }
  }
};

}  // namespace panel

// Panels worth a gang: at least gang_work multiply-adds, at most max_width columns (wider matrices go to the host
// library's threaded getrf), at least twice as many rows as columns, and bands of at least gang_min_band rows.
constexpr QORV_INT gang_min_band = 128;

// getrf of a tall panel on a gang of the core's own threads, when the call gets several cores; false, with the
// matrix untouched, otherwise.
template <typename T>
bool gang_getrf(QORV_INT m, QORV_INT n, T* a, QORV_INT lda, QORV_INT* ipiv, QORV_INT* info, QORV_INT max_width) {
  const double work = double(m) * double(n) * double(std::min(m, n));
  if (n > max_width || m < 2 * n || work < gang_work) return false;
  const core_lease lease(work, false, false, true);
  const int threads = static_cast<int>(std::min<QORV_INT>(lease.cores(), m / gang_min_band));
  if (threads < 2) return false;
  panel::gang<T> g(m, n, a, lda, ipiv, threads);
  auto member = [](void* context) {
    auto* state = static_cast<panel::gang<T>*>(context);
    state->run(state->joined.fetch_add(1, std::memory_order_relaxed));
  };
  bool ran = false;
  try {
    ran = spread_pool::instance().run(threads - 1, member, &g);
  } catch (...) {
    // No helper could be had (no memory for a thread): nothing ran, the caller factors alone.
  }
  if (!ran) return false;
  *info = g.info;
  return true;
}

}  // namespace qorv_core

#endif
