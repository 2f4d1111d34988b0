// The LU and Cholesky routines that LAPACK lacks: unpivoted LU, the batch forms of LU factorization, solve and
// out-of-place inverse, and the batch forms of the Cholesky factorization, built on the host routines of the
// same element type.
#include <algorithm>
#include <type_traits>
#include <vector>

#include "arguments.hpp"
#include "cholesky_factor.hpp"
#include "qorv_core_cholesky.h"
#include "lu_factor.hpp"
#include "per_thread.hpp"
#include "spread.hpp"

namespace qorv_core {
namespace {

constexpr QORV_INT unpivoted_block = 64;

// Unblocked unpivoted LU of an m x n panel. A zero pivot is recorded in info (its column counted from
// `offset`) and its column is left unscaled, as LAPACK's getf2 does, so the factorization completes.
template <typename T>
void factor_panel_unpivoted(QORV_INT m, QORV_INT n, T* panel, QORV_INT lda, QORV_INT offset, QORV_INT& info) {
  using A = arithmetic_t<T>;
  A* a = arithmetic(panel);
  for (QORV_INT j = 0; j < std::min(m, n); ++j) {
    A* column = a + j * lda;
    const A pivot = column[j];
    if (pivot != A(0)) {
      scale_below_pivot(column + j + 1, m - j - 1, pivot);
    } else if (info == 0) {
      info = offset + j + 1;
    }
    for (QORV_INT c = j + 1; c < n; ++c) {
      A* target = a + c * lda;
      const A u = target[j];
      if (u == A(0)) continue;
      for (QORV_INT i = j + 1; i < m; ++i) target[i] -= column[i] * u;
    }
  }
}

// Right-looking blocked unpivoted LU; returns getrf's info.
template <typename T>
QORV_INT factor_unpivoted(QORV_INT m, QORV_INT n, T* a, QORV_INT lda) {
  QORV_INT info = 0;
  const QORV_INT k = std::min(m, n);
  for (QORV_INT j = 0; j < k; j += unpivoted_block) {
    QORV_INT jb = std::min(unpivoted_block, k - j);
    T* diagonal = a + j + j * lda;
    factor_panel_unpivoted(m - j, jb, diagonal, lda, j, info);
    QORV_INT right = n - j - jb;
    if (right == 0) continue;
    T* a12 = diagonal + jb * lda;
    host<T>::trsm("L", "L", "N", "U", &jb, &right, &one<T>, diagonal, &lda, a12, &lda, 1, 1, 1, 1);
    QORV_INT below = m - j - jb;
    if (below > 0) {
      host<T>::gemm("N", "N", &below, &right, &jb, &minus_one<T>, diagonal + jb, &lda, a12, &lda, &one<T>, a12 + jb,
                    &lda, 1, 1);
    }
  }
  return info;
}

// Multiply-adds of an m x n factorization or of n x nrhs solves with an order-n matrix, roughly.
inline double cubic(QORV_INT a, QORV_INT b, QORV_INT c) {
  return static_cast<double>(std::max<QORV_INT>(a, 1)) * static_cast<double>(std::max<QORV_INT>(b, 1)) *
         static_cast<double>(std::max<QORV_INT>(c, 1));
}

// Runs matrix(k) for k in [0, batch_size) and stores its status in info[k]; a shared illegal argument
// (error < 0) is stored for every matrix instead. A negative batch size has no status slots. The
// matrices are independent, so they are spread over the cores (work: multiply-adds of one matrix).
template <typename Matrix>
void run_strided(QORV_INT batch_size, QORV_INT* info, QORV_INT error, double work, Matrix matrix) {
  if (batch_size < 0 || (batch_size > 0 && info == nullptr)) return;
  if (error != 0) {
    std::fill(info, info + batch_size, error);
    return;
  }
  spread(batch_size, spread_threads(batch_size, work), [&](std::int64_t k) { info[k] = matrix(QORV_INT(k)); });
}

// Runs matrix(g, slot) for every matrix of every group, slot counting the matrices group after group,
// and stores its status in info[slot]; group_error(g) < 0 is stored for every matrix of group g instead.
// Nothing runs when the group layout itself is illegal, since the status slots are then unknown.
// work(g): multiply-adds of one matrix of group g. The matrices of all groups are spread over the cores.
template <typename GroupError, typename Work, typename Matrix>
void run_grouped(const QORV_INT* group_count, const QORV_INT* group_sizes, QORV_INT* info, GroupError group_error,
                 Work work, Matrix matrix) {
  if (group_count == nullptr || *group_count < 0 || (*group_count > 0 && group_sizes == nullptr)) return;
  QORV_INT total = 0;
  for (QORV_INT g = 0; g < *group_count; ++g) {
    if (group_sizes[g] < 0) return;
    total += group_sizes[g];
  }
  if (total > 0 && info == nullptr) return;
  // ends[g]: one past the last slot of group g; errors[g]: the group's shared illegal argument.
  std::vector<QORV_INT> ends(static_cast<size_t>(*group_count)), errors(static_cast<size_t>(*group_count));
  double all = 0;
  QORV_INT slot = 0;
  for (QORV_INT g = 0; g < *group_count; ++g) {
    errors[g] = group_error(g);
    slot += group_sizes[g];
    ends[g] = slot;
    if (errors[g] == 0 && group_sizes[g] > 0) all += work(g) * static_cast<double>(group_sizes[g]);
  }
  const double mean = total > 0 ? all / static_cast<double>(total) : 0.0;
  spread(total, spread_threads(total, mean), [&](std::int64_t s) {
    const auto g = static_cast<QORV_INT>(std::upper_bound(ends.begin(), ends.end(), QORV_INT(s)) - ends.begin());
    info[s] = errors[g] != 0 ? errors[g] : matrix(g, QORV_INT(s));
  });
}

template <typename T>
QORV_INT pivoted_lu(QORV_INT m, QORV_INT n, T* a, QORV_INT lda, QORV_INT* ipiv) {
  return m > 0 && n > 0 ? factor_lu(m, n, a, lda, ipiv) : 0;
}

// Workspace of getri for matrices up to order n.
template <typename T>
std::vector<T> inverse_workspace(QORV_INT n) {
  T answer = element<T>(arithmetic_t<T>(1));
  const QORV_INT query = -1;
  const QORV_INT lda = std::max<QORV_INT>(1, n);
  QORV_INT info = 0;
  host<T>::getri(&n, nullptr, &lda, nullptr, &answer, &query, &info);
  const auto length = static_cast<QORV_INT>(std::real(*arithmetic(&answer)));
  return std::vector<T>(static_cast<size_t>(std::max<QORV_INT>({length, n, 1})));
}

template <typename T>
QORV_INT inverse_out_of_place(QORV_INT n, const T* a, QORV_INT lda, const QORV_INT* ipiv, T* out, QORV_INT ld_out,
                              std::vector<T>& work) {
  if (n == 0) return 0;
  host<T>::lacpy("A", &n, &n, a, &lda, out, &ld_out, 1);
  const auto lwork = static_cast<QORV_INT>(work.size());
  QORV_INT info = 0;
  host<T>::getri(&n, out, &ld_out, ipiv, work.data(), &lwork, &info);
  return info;
}

// Solve with unpivoted LU factors: L U X = B, or U^T L^T X = B (U^H L^H) for the other values of trans.
template <typename T>
void solve_unpivoted(const char* trans, QORV_INT n, QORV_INT nrhs, const T* a, QORV_INT lda, T* b, QORV_INT ldb) {
  if (n == 0 || nrhs == 0) return;
  const char op = option(trans);
  if (op == 'N') {
    host<T>::trsm("L", "L", "N", "U", &n, &nrhs, &one<T>, a, &lda, b, &ldb, 1, 1, 1, 1);
    host<T>::trsm("L", "U", "N", "N", &n, &nrhs, &one<T>, a, &lda, b, &ldb, 1, 1, 1, 1);
  } else {
    host<T>::trsm("L", "U", &op, "N", &n, &nrhs, &one<T>, a, &lda, b, &ldb, 1, 1, 1, 1);
    host<T>::trsm("L", "L", &op, "U", &n, &nrhs, &one<T>, a, &lda, b, &ldb, 1, 1, 1, 1);
  }
}

// The routines below follow the argument lists of qorv_core_lapack.h; positions in the errors are those
// of the arguments there.

template <typename T>
void getrfnp(const QORV_INT* m, const QORV_INT* n, T* a, const QORV_INT* lda, QORV_INT* info) {
  *info = first_below(*m, 0, 1, *n, 0, 2, *lda, std::max<QORV_INT>(1, *m), 4);
  if (*info == 0 && missing(a, saturated(*m, *n))) *info = -3;
  if (*info == 0 && *m > 0 && *n > 0) *info = factor_unpivoted(*m, *n, a, *lda);
}

template <typename T>
void getrf_batch(const QORV_INT* m, const QORV_INT* n, T* const* a, const QORV_INT* lda, QORV_INT* const* ipiv,
                 const QORV_INT* group_count, const QORV_INT* group_sizes, QORV_INT* info, int) {
  run_grouped(
      group_count, group_sizes, info,
      [&](QORV_INT g) { return first_below(m[g], 0, 1, n[g], 0, 2, lda[g], std::max<QORV_INT>(1, m[g]), 4); },
      [&](QORV_INT g) { return cubic(m[g], n[g], std::min(m[g], n[g])); },
      [&](QORV_INT g, QORV_INT k) -> QORV_INT {
        if (a == nullptr || missing(a[k], saturated(m[g], n[g]))) return -3;
        if (ipiv == nullptr || missing(ipiv[k], std::min(m[g], n[g]))) return -5;
        return pivoted_lu(m[g], n[g], a[k], lda[g], ipiv[k]);
      });
}

template <typename T>
void getrf_batch_strided(const QORV_INT* m, const QORV_INT* n, T* a, const QORV_INT* lda, const QORV_INT* stride_a,
                         QORV_INT* ipiv, const QORV_INT* stride_ipiv, const QORV_INT* batch_size, QORV_INT* info,
                         int) {
  const QORV_INT k = std::min(*m, *n);
  QORV_INT error = first_below(*m, 0, 1, *n, 0, 2, *lda, std::max<QORV_INT>(1, *m), 4, *stride_a,
                               std::max<QORV_INT>(1, saturated(*lda, *n)), 5, *stride_ipiv, k, 7);
  if (error == 0)
    error = first_beyond_range(*batch_size, *stride_a, saturated(*lda, *n), 5, *batch_size, *stride_ipiv, k, 7);
  if (error == 0 && missing(a, saturated(*m, *n))) error = -3;
  if (error == 0 && missing(ipiv, k)) error = -6;
  run_strided(*batch_size, info, error, cubic(*m, *n, k),
              [&](QORV_INT i) { return pivoted_lu(*m, *n, a + i * *stride_a, *lda, ipiv + i * *stride_ipiv); });
}

template <typename T>
void getrfnp_batch(const QORV_INT* m, const QORV_INT* n, T* const* a, const QORV_INT* lda,
                   const QORV_INT* group_count, const QORV_INT* group_sizes, QORV_INT* info, int) {
  run_grouped(
      group_count, group_sizes, info,
      [&](QORV_INT g) { return first_below(m[g], 0, 1, n[g], 0, 2, lda[g], std::max<QORV_INT>(1, m[g]), 4); },
      [&](QORV_INT g) { return cubic(m[g], n[g], std::min(m[g], n[g])); },
      [&](QORV_INT g, QORV_INT k) -> QORV_INT {
        if (a == nullptr || missing(a[k], saturated(m[g], n[g]))) return -3;
        return m[g] > 0 && n[g] > 0 ? factor_unpivoted(m[g], n[g], a[k], lda[g]) : 0;
      });
}

template <typename T>
void getrfnp_batch_strided(const QORV_INT* m, const QORV_INT* n, T* a, const QORV_INT* lda, const QORV_INT* stride_a,
                           const QORV_INT* batch_size, QORV_INT* info, int) {
  QORV_INT error = first_below(*m, 0, 1, *n, 0, 2, *lda, std::max<QORV_INT>(1, *m), 4, *stride_a,
                               std::max<QORV_INT>(1, saturated(*lda, *n)), 5);
  if (error == 0) error = beyond_range(*batch_size, *stride_a, saturated(*lda, *n), 5);
  if (error == 0 && missing(a, saturated(*m, *n))) error = -3;
  run_strided(*batch_size, info, error, cubic(*m, *n, std::min(*m, *n)), [&](QORV_INT i) {
    return *m > 0 && *n > 0 ? factor_unpivoted(*m, *n, a + i * *stride_a, *lda) : 0;
  });
}

struct inverse_room_tag;

// The calling thread's workspace of the out-of-place inverses, at least `length` elements long (kept for the
// thread's next batches); throws std::bad_alloc when it cannot be had.
template <typename T>
std::vector<T>& inverse_room(std::size_t length) {
  return thread_room<T, inverse_room_tag>(length);
}

template <typename T>
void getri_oop_batch(const QORV_INT* n, const T* const* a, const QORV_INT* lda, const QORV_INT* const* ipiv,
                     T* const* out, const QORV_INT* ld_out, const QORV_INT* group_count, const QORV_INT* group_sizes,
                     QORV_INT* info, int) {
  QORV_INT largest = 0;
  if (group_count != nullptr && group_sizes != nullptr && n != nullptr) {
    for (QORV_INT g = 0; g < *group_count; ++g) largest = std::max(largest, group_sizes[g] > 0 ? n[g] : 0);
  }
  const size_t length = inverse_workspace<T>(largest).size();
  run_grouped(
      group_count, group_sizes, info,
      [&](QORV_INT g) {
        const QORV_INT order = std::max<QORV_INT>(1, n[g]);
        return first_below(n[g], 0, 1, lda[g], order, 3, ld_out[g], order, 6);
      },
      [&](QORV_INT g) { return cubic(n[g], n[g], n[g]); },
      [&](QORV_INT g, QORV_INT k) -> QORV_INT {
        // One workspace per thread, sized for the largest order of the batch.
        std::vector<T>& work = inverse_room<T>(length);
        if (a == nullptr || missing(a[k], n[g])) return -2;
        if (ipiv == nullptr || missing(ipiv[k], n[g])) return -4;
        if (out == nullptr || missing(out[k], n[g])) return -5;
        return inverse_out_of_place(n[g], a[k], lda[g], ipiv[k], out[k], ld_out[g], work);
      });
}

template <typename T>
void getri_oop_batch_strided(const QORV_INT* n, const T* a, const QORV_INT* lda, const QORV_INT* stride_a,
                             const QORV_INT* ipiv, const QORV_INT* stride_ipiv, T* out, const QORV_INT* ld_out,
                             const QORV_INT* stride_out, const QORV_INT* batch_size, QORV_INT* info, int) {
  const QORV_INT order = std::max<QORV_INT>(1, *n);
  QORV_INT error = first_below(*n, 0, 1, *lda, order, 3, *stride_a, std::max<QORV_INT>(1, saturated(*lda, *n)), 4,
                               *stride_ipiv, *n, 6, *ld_out, order, 8, *stride_out,
                               std::max<QORV_INT>(1, saturated(*ld_out, *n)), 9);
  if (error == 0) {
    error = first_beyond_range(*batch_size, *stride_a, saturated(*lda, *n), 4, *batch_size, *stride_ipiv, *n, 6,
                               *batch_size, *stride_out, saturated(*ld_out, *n), 9);
  }
  if (error == 0 && missing(a, *n)) error = -2;
  if (error == 0 && missing(ipiv, *n)) error = -5;
  if (error == 0 && missing(out, *n)) error = -7;
  const size_t length = inverse_workspace<T>(error == 0 && *batch_size > 0 ? *n : 0).size();
  run_strided(*batch_size, info, error, cubic(*n, *n, *n), [&](QORV_INT i) {
    std::vector<T>& work = inverse_room<T>(length);
    return inverse_out_of_place(*n, a + i * *stride_a, *lda, ipiv + i * *stride_ipiv, out + i * *stride_out, *ld_out,
                                work);
  });
}

template <typename T>
void getrs_batch_strided(const char* trans, const QORV_INT* n, const QORV_INT* nrhs, const T* a, const QORV_INT* lda,
                         const QORV_INT* stride_a, const QORV_INT* ipiv, const QORV_INT* stride_ipiv, T* b,
                         const QORV_INT* ldb, const QORV_INT* stride_b, const QORV_INT* batch_size, QORV_INT* info,
                         int) {
  const QORV_INT order = std::max<QORV_INT>(1, *n);
  QORV_INT error = one_of(trans, "NTC") ? 0 : -1;
  if (error == 0) {
    error = first_below(*n, 0, 2, *nrhs, 0, 3, *lda, order, 5, *stride_a, std::max<QORV_INT>(1, saturated(*lda, *n)), 6,
                        *stride_ipiv, *n, 8, *ldb, order, 10, *stride_b,
                        std::max<QORV_INT>(1, saturated(*ldb, *nrhs)), 11);
  }
  if (error == 0) {
    error = first_beyond_range(*batch_size, *stride_a, saturated(*lda, *n), 6, *batch_size, *stride_ipiv, *n, 8,
                               *batch_size, *stride_b, saturated(*ldb, *nrhs), 11);
  }
  const QORV_INT read = saturated(*n, *nrhs);
  if (error == 0 && missing(a, read)) error = -4;
  if (error == 0 && missing(ipiv, read)) error = -7;
  if (error == 0 && missing(b, read)) error = -9;
  run_strided(*batch_size, info, error, cubic(*n, *n, *nrhs), [&](QORV_INT i) {
    QORV_INT status = 0;
    host<T>::getrs(trans, n, nrhs, a + i * *stride_a, lda, ipiv + i * *stride_ipiv, b + i * *stride_b, ldb, &status, 1);
    return status;
  });
}

template <typename T>
void getrsnp_batch_strided(const char* trans, const QORV_INT* n, const QORV_INT* nrhs, const T* a,
                           const QORV_INT* lda, const QORV_INT* stride_a, T* b, const QORV_INT* ldb,
                           const QORV_INT* stride_b, const QORV_INT* batch_size, QORV_INT* info, int) {
  const QORV_INT order = std::max<QORV_INT>(1, *n);
  QORV_INT error = one_of(trans, "NTC") ? 0 : -1;
  if (error == 0) {
    error = first_below(*n, 0, 2, *nrhs, 0, 3, *lda, order, 5, *stride_a, std::max<QORV_INT>(1, saturated(*lda, *n)), 6,
                        *ldb, order, 8, *stride_b, std::max<QORV_INT>(1, saturated(*ldb, *nrhs)), 9);
  }
  if (error == 0) {
    error = first_beyond_range(*batch_size, *stride_a, saturated(*lda, *n), 6, *batch_size, *stride_b,
                               saturated(*ldb, *nrhs), 9);
  }
  const QORV_INT read = saturated(*n, *nrhs);
  if (error == 0 && missing(a, read)) error = -4;
  if (error == 0 && missing(b, read)) error = -7;
  run_strided(*batch_size, info, error, cubic(*n, *n, *nrhs), [&](QORV_INT i) -> QORV_INT {
    solve_unpivoted(trans, *n, *nrhs, a + i * *stride_a, *lda, b + i * *stride_b, *ldb);
    return 0;
  });
}

// One Cholesky factorization of a batch: the core's potrf (small orders written out, larger ones the host
// library's); its status, or minus `uplo_position` for an illegal triangle.
template <typename T>
QORV_INT cholesky(const char* uplo, QORV_INT n, T* a, QORV_INT lda) {
  QORV_INT status = 0;
  if (n > 0) host<T>::potrf(uplo, &n, a, &lda, &status, 1);
  return status;
}

template <typename T>
void potrf_batch(const char* uplo, const QORV_INT* n, T* const* a, const QORV_INT* lda, const QORV_INT* group_count,
                 const QORV_INT* group_sizes, QORV_INT* info, int) {
  run_grouped(
      group_count, group_sizes, info,
      [&](QORV_INT g) -> QORV_INT {
        if (uplo == nullptr || !one_of(uplo + g, "UL")) return -1;
        return first_below(n[g], 0, 2, lda[g], std::max<QORV_INT>(1, n[g]), 4);
      },
      [&](QORV_INT g) { return cubic(n[g], n[g], n[g]) / 6; },
      [&](QORV_INT g, QORV_INT k) -> QORV_INT {
        if (a == nullptr || missing(a[k], saturated(n[g], n[g]))) return -3;
        return cholesky(uplo + g, n[g], a[k], lda[g]);
      });
}

template <typename T>
void potrf_batch_strided(const char* uplo, const QORV_INT* n, T* a, const QORV_INT* lda, const QORV_INT* stride_a,
                         const QORV_INT* batch_size, QORV_INT* info, int) {
  QORV_INT error = one_of(uplo, "UL") ? 0 : -1;
  if (error == 0)
    error = first_below(*n, 0, 2, *lda, std::max<QORV_INT>(1, *n), 4, *stride_a,
                        std::max<QORV_INT>(1, saturated(*lda, *n)), 5);
  if (error == 0) error = beyond_range(*batch_size, *stride_a, saturated(*lda, *n), 5);
  if (error == 0 && missing(a, saturated(*n, *n))) error = -3;
  const auto one = [&](QORV_INT i) { return cholesky(uplo, *n, a + i * *stride_a, *lda); };
  if constexpr (std::is_same_v<T, typename host<T>::real>) {
    // Small real orders: a vector's lanes of matrices at a time, the last few one by one.
    constexpr QORV_INT lanes = tiled::lanes_of<T>::count;
    if (error == 0 && info != nullptr && *n >= 1 && *n <= lanes_cholesky_order && *batch_size >= lanes) {
      const bool lower = (*uplo | 0x20) == 'l';
      const QORV_INT groups = (*batch_size + lanes - 1) / lanes;
      spread(groups, spread_threads(groups, lanes * cubic(*n, *n, *n) / 6), [&](std::int64_t g) {
        const QORV_INT first = QORV_INT(g) * lanes;
        if (first + lanes > *batch_size) {
          for (QORV_INT k = first; k < *batch_size; ++k) info[k] = one(k);
          return;
        }
        factor_lanes(lower, *n, a + first * *stride_a, *lda, *stride_a, info + first);
      });
      return;
    }
  }
  run_strided(*batch_size, info, error, cubic(*n, *n, *n) / 6, one);
}

}  // namespace
}  // namespace qorv_core

#define QORV_CORE_DEFINE_OWN(p, stem, params, args, query)                                                     \
  extern "C" void qorv_lapack_##p##stem params { ::qorv_core::stem args; }
QORV_CORE_LAPACK_OWN_LU_TABLE(QORV_CORE_DEFINE_OWN)
QORV_CORE_LAPACK_OWN_CHOLESKY_TABLE(QORV_CORE_DEFINE_OWN)
#undef QORV_CORE_DEFINE_OWN
