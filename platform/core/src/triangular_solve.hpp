// The two triangular solves of a factorization's solve with one right-hand side, over several cores.
//
// A solve with one right-hand side reads each element of its triangles once and does one multiply-add with it:
// it runs at the speed one core streams the matrix from memory, and the host library's solve keeps to one core.
// Cut into blocks of rows, it pipelines: the thread of a block subtracts the products with the blocks solved before
// it as each becomes ready and then solves its own diagonal block, so that every thread streams its rows at once and
// only each block's last product and diagonal solve lie on the critical path.
#ifndef QORV_CORE_TRIANGULAR_SOLVE_HPP
#define QORV_CORE_TRIANGULAR_SOLVE_HPP

#include <sched.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <memory>
#include <new>

#include "call_threads.hpp"
#include "lu_factor.hpp"
#include "spread.hpp"

namespace qorv_core {

// One triangle of a solve: the triangle of the matrix that holds it ('L' or 'U'), how it applies ('N', 'T', 'C')
// and whether its diagonal is unit ('U', 'N').
struct triangle {
  char uplo, trans, diag;
  // Whether the triangle as applied is lower, so that it is solved from the first block on.
  bool forward() const { return (uplo == 'L') == (trans == 'N'); }
};

// Rows of a block: a block's product, which streams 64 columns of the matrix on one core, is the step of the
// critical path, so it is kept short.
constexpr QORV_INT pipelined_block = 64;

// Systems of one right-hand side from this order on take the pipelined road when at least pipelined_min_cores()
// cores are free. Below it the matrix stays in the caches between calls and one core's solve from them is faster
// than the helpers' hand-overs: on a quiet machine order 1024 ran faster on one core, 2048 (streamed from memory)
// faster pipelined.
constexpr QORV_INT pipelined_min_order = 2048;

// Threads for a system of order n: three for every eight blocks, and no fewer than six. More threads wait for more
// helpers' wake-ups than their share of the factor saves: against one thread, orders 1024 to 2048 gained most on
// about that many threads, less on all the machine's.
inline int pipelined_threads(QORV_INT n) {
  const QORV_INT blocks = (n + pipelined_block - 1) / pipelined_block;
  return static_cast<int>(std::clamp<QORV_INT>(blocks * 3 / 8, 6, CPU_SETSIZE));
}

// Six by default: on four cores the pipelined solve gains little over one thread, from six on a good deal.
// Tests lower it so that the road runs on any machine (qorv_core_test_pipelined_min_cores).
int pipelined_min_cores();
// Counts a solve of the calling thread that took the road (qorv_core_test_pipelined_solves).
void count_pipelined_solve();

template <typename T>
using gemv_routine = void (*)(const char*, const QORV_INT*, const QORV_INT*, const T*, const T*, const QORV_INT*,
                              const T*, const QORV_INT*, const T*, T*, const QORV_INT*, size_t);
template <typename T>
using trsv_routine = void (*)(const char*, const char*, const char*, const QORV_INT*, const T*, const QORV_INT*, T*,
                              const QORV_INT*, size_t, size_t, size_t);

// The host library's vector routines of element type T (its single-threaded copy's), for the one-column roads.
template <typename T>
gemv_routine<T> host_gemv() {
  static const auto routine = host_routine<T, gemv_routine<T>>("gemv");
  return routine;
}
template <typename T>
trsv_routine<T> host_trsv() {
  static const auto routine = host_routine<T, trsv_routine<T>>("trsv");
  return routine;
}

// x := op(second)^-1 op(first)^-1 prepare(x) for two triangles of the n x n matrix a, on the calling thread and up to
// `threads` - 1 helpers of the batch pool: the first of them to start calls prepare() (the pivots' interchanges), and
// the steps start after it. Step s < B solves block s of the first triangle in its order, step B + s block s of the
// second; threads take the steps in order and each waits only for earlier ones, so that any number of helpers that
// turn up (none included) finishes. The second triangle runs the other way (as every factorization's solve does):
// its first block waits for the first triangle's last, whose step came after every other step of the first
// triangle had read the blocks it needed, so no step of the second overwrites a block that one of the first still
// reads. False, with nothing called and x untouched, when the triangles run the same way, the helpers are taken by
// another batch or there is no memory for the steps' flags.
template <typename T, typename Prepare>
bool solve_two_triangles(QORV_INT n, const T* a, QORV_INT lda, T* x, triangle first, triangle second, int threads,
                         Prepare prepare) {
  if (first.forward() == second.forward()) return false;
  const auto gemv = host_gemv<T>();
  const auto trsv = host_trsv<T>();
  const QORV_INT blocks = (n + pipelined_block - 1) / pipelined_block;
  // Set by the step that solved a block: first[i] and then second[i] for block i.
  std::unique_ptr<std::atomic<bool>[]> solved(new (std::nothrow) std::atomic<bool>[2 * blocks]);
  if (!solved) return false;
  for (QORV_INT i = 0; i < 2 * blocks; ++i) solved[i].store(false, std::memory_order_relaxed);
  std::atomic<QORV_INT> next{0};
  std::atomic<bool> prepared{false};
  std::atomic<bool> first_in{false};
  const T minus_one = element<T>(arithmetic_t<T>(-1)), one = element<T>(arithmetic_t<T>(1));
  const QORV_INT unit = 1;
  const auto wait = [](const std::atomic<bool>& flag) {
    spin_until([&] { return flag.load(std::memory_order_acquire); });
  };
  auto steps = [&] {
    // The first thread in prepares x; the others wait for it.
    if (!first_in.exchange(true, std::memory_order_acq_rel)) {
      prepare();
      prepared.store(true, std::memory_order_release);
    } else {
      wait(prepared);
    }
    for (;;) {
      const QORV_INT s = next.fetch_add(1, std::memory_order_relaxed);
      if (s >= 2 * blocks) return;
      const bool in_second = s >= blocks;
      const triangle t = in_second ? second : first;
      const QORV_INT order = in_second ? s - blocks : s;
      const QORV_INT i = t.forward() ? order : blocks - 1 - order;
      std::atomic<bool>* const mine = solved.get() + (in_second ? blocks : 0);
      const QORV_INT ri = i * pipelined_block, rows = std::min(pipelined_block, n - ri);
      T* const xi = x + ri;
      if (in_second) wait(solved[i]);
      for (QORV_INT k = 0; k < order; ++k) {
        const QORV_INT j = t.forward() ? k : blocks - 1 - k;
        const QORV_INT rj = j * pipelined_block, cols = std::min(pipelined_block, n - rj);
        wait(mine[j]);
        if (t.trans == 'N')
          gemv("N", &rows, &cols, &minus_one, a + ri + rj * lda, &lda, x + rj, &unit, &one, xi, &unit, 1);
        else
          gemv(&t.trans, &cols, &rows, &minus_one, a + rj + ri * lda, &lda, x + rj, &unit, &one, xi, &unit, 1);
      }
      trsv(&t.uplo, &t.trans, &t.diag, &rows, a + ri + ri * lda, &lda, xi, &unit, 1, 1, 1);
      mine[i].store(true, std::memory_order_release);
    }
  };
  using steps_type = decltype(steps);
  const auto call = [](void* s) { (*static_cast<steps_type*>(s))(); };
  if (threads > 1) return spread_pool::instance().run(threads - 1, call, &steps);
  steps();
  return true;
}

// x := op(second)^-1 op(first)^-1 prepare(x) by the pipelined steps when the n x n system is large enough and
// enough cores are free (held for the call); false, with nothing called, otherwise.
template <typename T, typename Prepare>
bool pipelined_solve(QORV_INT n, const T* a, QORV_INT lda, T* x, triangle first, triangle second, Prepare prepare) {
  if (n < pipelined_min_order) return false;
  const spread_lease lease(pipelined_threads(n));
  if (lease.cores() < pipelined_min_cores() ||
      !solve_two_triangles(n, a, lda, x, first, second, lease.cores(), prepare))
    return false;
  count_pipelined_solve();
  return true;
}

}  // namespace qorv_core

#endif
