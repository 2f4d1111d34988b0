// The host LAPACK and BLAS routines that the host library has under the same name: each one forwards its
// arguments unchanged to the library's Fortran symbol <p><routine>_, resolved once.
#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdint>
#include <cstring>
#include <tuple>
#include <memory>
#include <new>
#include <type_traits>

#include "call_threads.hpp"
#include "cholesky_factor.hpp"
#include "host_library.hpp"
#include "host_routines.hpp"
#include "qorv_core.h"

namespace qorv_core {
namespace {

// A workspace query answers at least 1 in every workspace it sizes: some LAPACK versions answer 0 for
// empty problems, which callers would turn into an allocation of nothing.
template <typename W>
void raise_to_one(W* answer) {
  if constexpr (std::is_arithmetic_v<W>) {
    *answer = std::max(*answer, W(1));
  } else {
    answer->real = std::max(answer->real, decltype(answer->real)(1));
  }
}

inline bool is_query() { return false; }
template <typename W, typename... Rest>
bool is_query(W*, const QORV_INT* length, Rest... rest) {
  return (length != nullptr && *length == -1) || is_query(rest...);
}

inline void raise_answers() {}
template <typename W, typename... Rest>
void raise_answers(W* answer, const QORV_INT*, Rest... rest) {
  if (answer != nullptr) raise_to_one(answer);
  raise_answers(rest...);
}

// LAPACK answers every workspace of a routine as soon as one of its lengths is -1.
template <typename... Pairs>
void complete_query(const QORV_INT* info, Pairs... pairs) {
  if (info != nullptr && *info == 0 && is_query(pairs...)) raise_answers(pairs...);
}

// What a forwarder does after the host routine: nothing, except for the Cholesky factorization.
enum class after : int { nothing, potrf };
constexpr after after_of(const char* stem) {
  const char potrf[] = "potrf";
  for (int i = 0; i < 6; ++i)
    if (stem[i] != potrf[i]) return after::nothing;
  return after::potrf;
}

template <typename T>
bool is_nan(const T& v) {
  if constexpr (std::is_arithmetic_v<T>) {
    return v != v;
  } else {
    return v.real != v.real;
  }
}

// LAPACK's potrf reports a pivot that is NaN as a leading minor that is not positive (its DISNAN
// test); the host library tests only pivot <= 0 and returns a NaN factor with info 0. A NaN pivot at
// step k leaves the factor's diagonal finite before k and NaN at k, so the first NaN on the
// diagonal is the info LAPACK reports.
template <typename T>
void nan_pivot_info(const char*, const QORV_INT* n, T* a, const QORV_INT* lda, QORV_INT* info, size_t) {
  if (*info != 0) return;
  for (QORV_INT k = 0; k < *n; ++k) {
    if (is_nan(a[k + k * *lda])) {
      *info = k + 1;
      return;
    }
  }
}

template <after A, typename... Args>
void after_host(Args... args) {
  if constexpr (A == after::potrf) nan_pivot_info(args...);
}

// Cholesky factorizations up to this order are done here (LAPACK's unblocked potf2), not by the host library:
// the batch forms run many of them on all cores at once, where the host library's calls serialize on its
// allocator's lock. Real matrices go through the register-tiled factorization (cholesky_factor.hpp) up to its
// order; complex ones through the loops below up to this one, where they cost about what the host library's call
// does on one thread (1.2 us against 1.4 us at order 16, 3.2 us against 2.6 us at 24) and above which they fall
// behind its blocked kernels (26 us against 14 us at 64).
constexpr QORV_INT inline_potrf_order = 24;

// LAPACK's potf2 on legal arguments of order 1 to tiled_cholesky_order (real) or inline_potrf_order (complex);
// false (nothing done) otherwise, the host library then answers. A pivot that is not positive or is NaN is left on the diagonal and reported, as LAPACK
// does. Columns of the lower factor are computed with unit-stride inner loops (the update of a column by each
// earlier one), entries of the upper factor as dot products down columns.
template <typename T>
bool small_potrf(const char* uplo, const QORV_INT* n, T* matrix, const QORV_INT* lda, QORV_INT* info, size_t) {
  if (uplo == nullptr || n == nullptr || matrix == nullptr || lda == nullptr || info == nullptr) return false;
  const char u = static_cast<char>(*uplo | 0x20);
  using A = arithmetic_t<T>;
  using R = typename host<T>::real;
  constexpr bool real = std::is_same_v<A, R>;
  const QORV_INT largest = real ? tiled_cholesky_order : inline_potrf_order;
  if ((u != 'u' && u != 'l') || *n < 1 || *n > largest || *lda < *n) return false;
  A* a = arithmetic(matrix);
  if constexpr (real) {
    *info = small_real_potrf(u == 'l', *n, a, *lda);
    return true;
  }
  const QORV_INT order = *n, ld = *lda;
  const auto conjugate = [](const A& x) {
    if constexpr (std::is_same_v<A, R>) {
      return x;
    } else {
      return std::conj(x);
    }
  };
  const auto squared = [](const A& x) -> R { return std::real(x) * std::real(x) + std::imag(x) * std::imag(x); };
  *info = 0;
  for (QORV_INT j = 0; j < order; ++j) {
    A* column = a + j * ld;
    // The row (lower) or column (upper) of the factor left of / above the diagonal.
    const auto earlier = [&](QORV_INT p) -> const A& { return u == 'l' ? a[j + p * ld] : column[p]; };
    R d = std::real(column[j]);
    for (QORV_INT p = 0; p < j; ++p) d -= squared(earlier(p));
    if (!(d > R(0))) {
      column[j] = A(d);
      *info = j + 1;
      return true;
    }
    const R s = std::sqrt(d);
    column[j] = A(s);
    const R reciprocal = R(1) / s;
    if (u == 'l') {
      for (QORV_INT p = 0; p < j; ++p) {
        const A f = conjugate(a[j + p * ld]);
        const A* source = a + p * ld;
        for (QORV_INT i = j + 1; i < order; ++i) column[i] -= source[i] * f;
      }
      for (QORV_INT i = j + 1; i < order; ++i) column[i] *= reciprocal;
    } else {
      for (QORV_INT c = j + 1; c < order; ++c) {
        A* target = a + c * ld;
        A x = target[j];
        for (QORV_INT p = 0; p < j; ++p) x -= conjugate(column[p]) * target[p];
        target[j] = x * reciprocal;
      }
    }
  }
  return true;
}

template <after A, typename... Args>
bool done_inline(Args... args) {
  if constexpr (A == after::potrf) {
    return small_potrf(args...);
  } else {
    return false;
  }
}

// ---- which calls may take several cores ----------------------------------------------------------------------

// The routines that a thread pool speeds up, by the layout of their arguments. Everything else runs on one core.
enum class shape : int { none, gemm, rankk, trxm, getrf, potrf, getrs, potrs };

constexpr bool same(const char* a, const char* b) {
  while (*a != 0 && *a == *b) ++a, ++b;
  return *a == *b;
}
constexpr shape shape_of(const char* stem) {
  if (same(stem, "gemm")) return shape::gemm;
  if (same(stem, "syrk") || same(stem, "herk")) return shape::rankk;
  if (same(stem, "trsm") || same(stem, "trmm")) return shape::trxm;
  if (same(stem, "getrf")) return shape::getrf;
  if (same(stem, "potrf") || same(stem, "potri")) return shape::potrf;
  if (same(stem, "getrs")) return shape::getrs;
  if (same(stem, "potrs")) return shape::potrs;
  return shape::none;
}

bool one_of(const char* c, const char* allowed) {
  if (c == nullptr) return false;
  for (; *allowed != 0; ++allowed)
    if ((*c | 0x20) == (*allowed | 0x20)) return true;
  return false;
}
bool order_ok(const QORV_INT* v) { return v != nullptr && *v >= 0; }
bool ld_ok(const QORV_INT* ld, QORV_INT rows) { return ld != nullptr && *ld >= std::max<QORV_INT>(1, rows); }

// ---- calls that would read past the caller's matrix ------------------------------------------------------------

// The host library's complex dot products over strided vectors read one element past the last one they use. The
// routines below take rows of their matrix (of an upper triangle, for those that take one) up to its last column
// that way, so on a complex matrix they read up to a column past the caller's matrix, and fault where the caller's
// readable memory ends there. Such calls run on a copy with one spare column, which is then copied back; the copy
// lies at the same address modulo 64 bytes as the caller's matrix, so that the host library's kernels take the
// same paths and the results are the same bits.
enum class past_matrix : int { none, potri, hetrd, heev, heevx, hegvd, hegvx, gebrd, gesvd, gerqf, ungbr, unmrq };
constexpr past_matrix past_matrix_of(const char* stem) {
  if (same(stem, "potri")) return past_matrix::potri;
  if (same(stem, "hetrd")) return past_matrix::hetrd;
  if (same(stem, "heev") || same(stem, "heevd")) return past_matrix::heev;
  if (same(stem, "heevx")) return past_matrix::heevx;
  if (same(stem, "hegvd")) return past_matrix::hegvd;
  if (same(stem, "hegvx")) return past_matrix::hegvx;
  if (same(stem, "gebrd")) return past_matrix::gebrd;
  if (same(stem, "gesvd")) return past_matrix::gesvd;
  if (same(stem, "gerqf")) return past_matrix::gerqf;
  if (same(stem, "ungbr")) return past_matrix::ungbr;
  if (same(stem, "unmrq")) return past_matrix::unmrq;
  return past_matrix::none;
}

// Positions of the arguments uplo, rows, columns, a, lda and lwork in a routine's argument list (-1: none; a
// triangle's order counts as both rows and columns). Where `side` is an argument, the reflectors of `a` span
// the columns at `cols` for side 'L' and at `cols_right` for 'R'.
struct matrix_arguments {
  int uplo, rows, cols, a, lda, lwork, side = -1, cols_right = -1;
};
constexpr matrix_arguments arguments_of(past_matrix k) {
  switch (k) {
    case past_matrix::potri: return {0, 1, 1, 2, 3, -1};
    case past_matrix::hetrd: return {0, 1, 1, 2, 3, 8};
    case past_matrix::heev: return {1, 2, 2, 3, 4, 7};
    case past_matrix::heevx: return {2, 3, 3, 4, 5, 16};
    case past_matrix::hegvd: return {2, 3, 3, 4, 5, 10};
    case past_matrix::hegvx: return {3, 4, 4, 5, 6, 19};
    case past_matrix::gebrd: return {-1, 0, 1, 2, 3, 9};
    case past_matrix::gesvd: return {-1, 2, 3, 4, 5, 12};
    case past_matrix::gerqf: return {-1, 0, 1, 2, 3, 6};
    case past_matrix::ungbr: return {-1, 1, 2, 4, 5, 8};
    case past_matrix::unmrq: return {-1, 4, 2, 5, 6, 11, 0, 3};
    default: return {-1, -1, -1, -1, -1, -1};
  }
}

// A copy of a column-major matrix with one spare (zero) column after it, at the same address modulo 64 bytes as
// the matrix, so that the host library's kernels take the same paths on it and give the same bits; the copy's
// columns go back to the matrix when it ends. Without memory for the copy, `data()` is the matrix itself: the call
// goes ahead on it, as it would without this guard.
template <typename T>
class spare_column_copy {
 public:
  spare_column_copy(T* a, std::size_t ld, std::size_t rows, std::size_t cols)
      : a_(a), ld_(ld), rows_(rows), cols_(cols) {
    constexpr std::size_t line = 64;
    const std::size_t bytes = ld * (cols + 1) * sizeof(T) + 2 * line;
    room_.reset(new (std::nothrow) unsigned char[bytes]);
    if (!room_) return;
    const auto offset = reinterpret_cast<std::uintptr_t>(a) % line;
    copy_ = reinterpret_cast<T*>(room_.get() + (line - reinterpret_cast<std::uintptr_t>(room_.get()) % line) + offset);
    for (std::size_t c = 0; c < cols; ++c) std::memcpy(copy_ + c * ld, a + c * ld, rows * sizeof(T));
    std::memset(static_cast<void*>(copy_ + cols * ld), 0, ld * sizeof(T));
  }
  ~spare_column_copy() {
    if (copy_ == nullptr) return;
    for (std::size_t c = 0; c < cols_; ++c) std::memcpy(a_ + c * ld_, copy_ + c * ld_, rows_ * sizeof(T));
  }
  spare_column_copy(const spare_column_copy&) = delete;
  spare_column_copy& operator=(const spare_column_copy&) = delete;
  T* data() const { return copy_ != nullptr ? copy_ : a_; }

 private:
  T* a_;
  std::size_t ld_, rows_, cols_;
  std::unique_ptr<unsigned char[]> room_;
  T* copy_ = nullptr;
};

// Whether a complex matrix of m x n with leading dimension ld can be read past by rows: a single column has no row
// to read past.
bool rows_reach_past(const QORV_INT* m, const QORV_INT* n, const QORV_INT* ld, const void* a) {
  return m != nullptr && n != nullptr && ld != nullptr && a != nullptr && *m >= 1 && *n >= 2 && *ld >= *m;
}

// The call of `routine` with the arguments it is given, on copies with a spare column where K needs them.
// A routine that never reads past its matrix is called as it is: no wrapper is instantiated for it (most of
// them; the wrappers' tuples of up to twenty arguments were a fifth of this file's compile).
template <past_matrix K, typename F>
auto with_room_past_matrix(F routine) {
  if constexpr (K == past_matrix::none) {
    return routine;
  } else {
    return [routine](auto... args) {
      constexpr matrix_arguments at = arguments_of(K);
      auto list = std::make_tuple(args...);
      using T = std::remove_pointer_t<std::tuple_element_t<at.a, decltype(list)>>;
      // Real types read columns only.
      if constexpr (std::is_same_v<T, typename host<T>::real>) {
        routine(args...);
      } else {
        bool query = false;
        if constexpr (at.lwork >= 0) query = std::get<at.lwork>(list) != nullptr && *std::get<at.lwork>(list) == -1;
        if (query) {
          routine(args...);
          return;
        }
        const QORV_INT* m = std::get<at.rows>(list);
        const QORV_INT* n = std::get<at.cols>(list);
        if constexpr (at.side >= 0) {
          const char* side = std::get<at.side>(list);
          if (side != nullptr && (*side | 0x20) == 'r') n = std::get<at.cols_right>(list);
        }
        const QORV_INT* lda = std::get<at.lda>(list);
        T* a = std::get<at.a>(list);
        bool upper = true;
        if constexpr (at.uplo >= 0) {
          const char* uplo = std::get<at.uplo>(list);
          upper = uplo != nullptr && (*uplo | 0x20) == 'u';
        }
        // A lower triangle is read by columns.
        std::unique_ptr<spare_column_copy<T>> a_room, vt_room;
        if (upper && rows_reach_past(m, n, lda, a)) {
          a_room = std::make_unique<spare_column_copy<T>>(a, *lda, *m, *n);
          std::get<at.a>(list) = a_room->data();
        }
        // The singular value decomposition forms the rows of V^H in place in vt (all n of them, or min(m, n)).
        if constexpr (K == past_matrix::gesvd) {
          const char* jobvt = std::get<1>(list);
          const QORV_INT* ldvt = std::get<10>(list);
          T* vt = std::get<9>(list);
          const bool all = jobvt != nullptr && (*jobvt | 0x20) == 'a', some = jobvt != nullptr && (*jobvt | 0x20) == 's';
          if ((all || some) && m != nullptr && n != nullptr) {
            const QORV_INT vt_rows = all ? *n : std::min(*m, *n);
            if (rows_reach_past(&vt_rows, n, ldvt, vt)) {
              vt_room = std::make_unique<spare_column_copy<T>>(vt, *ldvt, vt_rows, *n);
              std::get<9>(list) = vt_room->data();
            }
          }
        }
        std::apply(routine, list);
      }
    };
  }
}

// Multiply-adds of the call, or 0 when an argument would fail the host library's checks: its threaded copy
// reports those by printing, where the callers of the core expect the single copy's silent negative info.
template <shape S, typename... A>
double work_of(const A&... a) {
  if constexpr (S == shape::none) {
    return 0;  // one core: no tuple of its arguments is instantiated
  } else {
    const auto arg = std::forward_as_tuple(a...);
    auto at = [&](auto i) -> decltype(auto) { return std::get<decltype(i)::value>(arg); };
    using std::integral_constant;
#define QORV_ARG(i) at(integral_constant<std::size_t, i>())
    if constexpr (S == shape::gemm) {  // transa, transb, m, n, k, alpha, a, lda, b, ldb, beta, c, ldc
      const auto *ta = QORV_ARG(0), *tb = QORV_ARG(1);
      const auto *m = QORV_ARG(2), *n = QORV_ARG(3), *k = QORV_ARG(4);
      if (!one_of(ta, "NTC") || !one_of(tb, "NTC") || !order_ok(m) || !order_ok(n) || !order_ok(k)) return 0;
      const bool na = (*ta | 0x20) == 'n', nb = (*tb | 0x20) == 'n';
      if (!ld_ok(QORV_ARG(7), na ? *m : *k) || !ld_ok(QORV_ARG(9), nb ? *k : *n) || !ld_ok(QORV_ARG(12), *m)) return 0;
      return double(*m) * double(*n) * double(*k);
    } else if constexpr (S == shape::rankk) {  // uplo, trans, n, k, alpha, a, lda, beta, c, ldc
      const auto *n = QORV_ARG(2), *k = QORV_ARG(3);
      if (!one_of(QORV_ARG(0), "UL") || !one_of(QORV_ARG(1), "NTC") || !order_ok(n) || !order_ok(k)) return 0;
      const bool nt = (*QORV_ARG(1) | 0x20) == 'n';
      if (!ld_ok(QORV_ARG(6), nt ? *n : *k) || !ld_ok(QORV_ARG(9), *n)) return 0;
      return 0.5 * double(*n) * double(*n) * double(*k);
    } else if constexpr (S == shape::trxm) {  // side, uplo, transa, diag, m, n, alpha, a, lda, b, ldb
      const auto *m = QORV_ARG(4), *n = QORV_ARG(5);
      if (!one_of(QORV_ARG(0), "LR") || !one_of(QORV_ARG(1), "UL") || !one_of(QORV_ARG(2), "NTC") ||
          !one_of(QORV_ARG(3), "UN") || !order_ok(m) || !order_ok(n))
        return 0;
      const QORV_INT na = (*QORV_ARG(0) | 0x20) == 'l' ? *m : *n;
      if (!ld_ok(QORV_ARG(8), na) || !ld_ok(QORV_ARG(10), *m)) return 0;
      return 0.5 * double(*m) * double(*n) * double(na);
    } else if constexpr (S == shape::getrf) {  // m, n, a, lda, ipiv, info
      const auto *m = QORV_ARG(0), *n = QORV_ARG(1);
      if (!order_ok(m) || !order_ok(n) || !ld_ok(QORV_ARG(3), *m)) return 0;
      return double(*m) * double(*n) * double(std::min(*m, *n));
    } else if constexpr (S == shape::potrf) {  // uplo, n, a, lda, info
      const auto* n = QORV_ARG(1);
      if (!one_of(QORV_ARG(0), "UL") || !order_ok(n) || !ld_ok(QORV_ARG(3), *n)) return 0;
      return double(*n) * double(*n) * double(*n) / 3;
    } else {  // getrs or potrs: trans|uplo, n, nrhs, a, lda, [ipiv,] b, ldb
      static_assert(S == shape::getrs || S == shape::potrs);
      const auto *n = QORV_ARG(1), *nrhs = QORV_ARG(2);
      constexpr std::size_t ldb = S == shape::getrs ? 7 : 6;
      if (!one_of(QORV_ARG(0), S == shape::getrs ? "NTC" : "UL") || !order_ok(n) || !order_ok(nrhs) ||
          !ld_ok(QORV_ARG(4), *n) || !ld_ok(QORV_ARG(ldb), *n))
        return 0;
      return 2 * double(*n) * double(*n) * double(*nrhs);
    }
  }
#undef QORV_ARG
}

}  // namespace
}  // namespace qorv_core

#define QORV_NOQ
#define QORV_Q(...) ::qorv_core::complete_query(info, __VA_ARGS__);
// A routine with a shape may run in the host library's threaded copy, when the process's budget of cores
// lets it (call_threads.hpp).
#define QORV_CORE_FORWARD(prefix, p, stem, params, args, query)                                                \
  extern "C" void prefix##p##stem params {                                                                   \
    using F = decltype(&prefix##p##stem);                                                                    \
    constexpr auto shape = ::qorv_core::shape_of(#stem);                                                     \
    static const auto host = ::qorv_core::host_function<F>(#p #stem "_");                                   \
    static const auto team = shape == ::qorv_core::shape::none                                               \
                                 ? nullptr                                                                   \
                                 : ::qorv_core::team_function_or_null<F>(#p #stem "_");                      \
    if (::qorv_core::done_inline<::qorv_core::after_of(#stem)> args) return;                                 \
    const ::qorv_core::core_lease lease(team != nullptr ? ::qorv_core::work_of<shape> args : 0.0,            \
                                        team != nullptr);                                                    \
    ::qorv_core::with_room_past_matrix<::qorv_core::past_matrix_of(#stem)>(lease.team() ? team : host) args;   \
    query                                                                                                    \
    ::qorv_core::after_host<::qorv_core::after_of(#stem)> args;                                              \
  }
#define QORV_CORE_FORWARD_LAPACK(p, stem, params, args, query)                                                 \
  QORV_CORE_FORWARD(qorv_lapack_, p, stem, params, args, query)
#define QORV_CORE_FORWARD_BLAS(p, stem, params, args, query) QORV_CORE_FORWARD(qorv_blas_, p, stem, params, args, query)

QORV_CORE_LAPACK_TABLE(QORV_CORE_FORWARD_LAPACK)
QORV_CORE_BLAS_TABLE(QORV_CORE_FORWARD_BLAS)

#undef QORV_CORE_FORWARD_BLAS
#undef QORV_CORE_FORWARD_LAPACK
#undef QORV_CORE_FORWARD
#undef QORV_Q
#undef QORV_NOQ

// ?lamch are Fortran functions with one hidden length.
extern "C" float qorv_lapack_slamch(const char* cmach) {
  static const auto host = qorv_core::host_function<float (*)(const char*, size_t)>("slamch_");
  return host(cmach, 1);
}

extern "C" double qorv_lapack_dlamch(const char* cmach) {
  static const auto host = qorv_core::host_function<double (*)(const char*, size_t)>("dlamch_");
  return host(cmach, 1);
}
