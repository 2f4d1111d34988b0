// The host LAPACK and BLAS routines that the host library has under the same name: each one forwards its
// arguments unchanged to the library's Fortran symbol <p><routine>_, resolved once.
#include <algorithm>
#include <atomic>
#include <cmath>
#include <complex>
#include <cstdint>
#include <cstring>
#include <tuple>
#include <new>
#include <optional>
#include <type_traits>
#include <string>
#include <utility>

#include <qorv/compact_ld.hpp>

#include "call_threads.hpp"
#include "cholesky_factor.hpp"
#include "host_library.hpp"
#include "host_routines.hpp"
#include "qorv_core.h"
#include "qorv_core_test.h"
#include "triangular_solve.hpp"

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

// What a forwarder does before or after the host routine: nothing, except for the Cholesky factorization (small
// ones inline, a NaN pivot reported), the Cholesky solve, the triangular solve and the product (one column of B by
// the host library's vector routines, or a large system's solve over several cores) and, for tests, inverse
// iteration.
enum class after : int { nothing, potrf, potrs, trsm, gemm, stein };
constexpr bool same(const char* a, const char* b) {
  while (*a != 0 && *a == *b) ++a, ++b;
  return *a == *b;
}
constexpr after after_of(const char* stem) {
  return same(stem, "potrf")   ? after::potrf
         : same(stem, "potrs") ? after::potrs
         : same(stem, "trsm")  ? after::trsm
         : same(stem, "gemm")  ? after::gemm
         : same(stem, "stein") ? after::stein
                               : after::nothing;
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

// The calls of stein still to report as not converged (qorv_core_test_fail_next_steins).
std::atomic<int> failing_steins{0};

// Inverse iteration that gave up, for tests: the vectors stay as computed, and every one of them is
// reported as stein reports those it could not make converge.
template <typename R>
void forced_stein_failure(const QORV_INT*, const R*, const R*, const QORV_INT* m, const R*, const QORV_INT*,
                          const QORV_INT*, R*, const QORV_INT*, R*, QORV_INT*, QORV_INT* ifail, QORV_INT* info) {
  for (int pending = failing_steins.load(); pending > 0;) {
    if (!failing_steins.compare_exchange_weak(pending, pending - 1)) continue;
    if (*info != 0) return;
    *info = *m;
    for (QORV_INT i = 0; i < *m; ++i) ifail[i] = i + 1;
    return;
  }
}

template <after A, typename... Args>
void after_host(Args... args) {
  if constexpr (A == after::potrf) nan_pivot_info(args...);
  if constexpr (A == after::stein) forced_stein_failure(args...);
}

// Cholesky factorizations up to this order are done here (LAPACK's unblocked potf2), not by the host library:
// the batch forms run many of them on all cores at once, where the host library's calls serialize on its
// allocator's lock. Real matrices go through the register-tiled factorization (cholesky_factor.hpp) up to its
// order; complex ones through the loops below up to this one, where they cost about what the host library's call
// does on one thread, and above which they fall behind its blocked kernels.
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

// A left-side trsm with a single right-hand side (B is m x 1) by the host library's trsv, after scaling B by
// alpha as trsm does; false (nothing done) for any other call, or for arguments that are not legal, which trsm
// then refuses. The host library's trsm packs the whole triangle for its blocked kernels however few columns B
// has: with one column that costs several times the solve, and every solve of a single system pays it.
template <typename T>
bool single_column_trsm(const char* side, const char* uplo, const char* transa, const char* diag, const QORV_INT* m,
                        const QORV_INT* n, const T* alpha, const T* a, const QORV_INT* lda, T* b, const QORV_INT* ldb,
                        size_t, size_t, size_t, size_t) {
  if (side == nullptr || uplo == nullptr || transa == nullptr || diag == nullptr || m == nullptr || n == nullptr ||
      alpha == nullptr || lda == nullptr || ldb == nullptr || *n != 1 || *m < 1)
    return false;
  const auto lower = [](const char* c) { return static_cast<char>(*c | 0x20); };
  const char s = lower(side), u = lower(uplo), t = lower(transa), d = lower(diag);
  if (s != 'l' || (u != 'u' && u != 'l') || (t != 'n' && t != 't' && t != 'c') || (d != 'u' && d != 'n') ||
      *lda < *m || *ldb < *m || a == nullptr || b == nullptr)
    return false;
  using A = arithmetic_t<T>;
  const A scale = *arithmetic(alpha);
  if (scale == A(0)) return false;  // trsm sets B to zero without reading A
  if (scale != A(1)) {
    A* x = arithmetic(b);
    for (QORV_INT i = 0; i < *m; ++i) x[i] *= scale;
  }
  const QORV_INT one = 1;
  host_trsv<T>()(uplo, transa, diag, m, a, lda, b, &one, 1, 1, 1);
  return true;
}

// A product C := alpha op(A) op(B) + beta C of one column (n = 1) by the host library's gemv, op(B) being a column
// of B (transb 'N') or a row of it (transb 'T'); false (nothing done) for any other call or for arguments that are
// not legal, which gemm then refuses. gemm packs A for its blocked kernels, which for one column costs more than the
// product: the blocked triangular solves of one right-hand side on the emulated GPU update their columns so.
template <typename T>
bool single_column_gemm(const char* transa, const char* transb, const QORV_INT* m, const QORV_INT* n,
                        const QORV_INT* k, const T* alpha, const T* a, const QORV_INT* lda, const T* b,
                        const QORV_INT* ldb, const T* beta, T* c, const QORV_INT* ldc, size_t, size_t) {
  if (transa == nullptr || transb == nullptr || m == nullptr || n == nullptr || k == nullptr || alpha == nullptr ||
      beta == nullptr || lda == nullptr || ldb == nullptr || ldc == nullptr || a == nullptr || b == nullptr ||
      c == nullptr || *n != 1 || *m < 1 || *k < 1)
    return false;
  const char ta = static_cast<char>(*transa | 0x20), tb = static_cast<char>(*transb | 0x20);
  if ((ta != 'n' && ta != 't' && ta != 'c') || (tb != 'n' && tb != 't') || *ldc < *m) return false;
  const QORV_INT rows = ta == 'n' ? *m : *k, cols = ta == 'n' ? *k : *m;
  if (*lda < rows || *ldb < (tb == 'n' ? *k : 1)) return false;
  const QORV_INT incx = tb == 'n' ? 1 : *ldb, one = 1;
  host_gemv<T>()(transa, &rows, &cols, alpha, a, lda, b, &incx, beta, c, &one, 1);
  return true;
}

// potrs of one right-hand side (L L^H x = b or U^H U x = b) by the two triangular solves: pipelined over several
// cores for a large system (triangular_solve.hpp), otherwise by the host library's vector solve, as one column of
// trsm is (single_column_trsm); false (nothing done) for any other call or for arguments that are not legal, which
// the host library then refuses. The host library's potrs goes through its blocked trsm, which packs the factor for
// one column and so costs several times its vector solves.
template <typename T>
bool single_column_potrs(const char* uplo, const QORV_INT* n, const QORV_INT* nrhs, const T* a, const QORV_INT* lda,
                         T* b, const QORV_INT* ldb, QORV_INT* info, size_t) {
  if (uplo == nullptr || n == nullptr || nrhs == nullptr || lda == nullptr || ldb == nullptr || info == nullptr ||
      a == nullptr || b == nullptr || *nrhs != 1 || *n < 1 || *lda < *n || *ldb < *n)
    return false;
  const char u = static_cast<char>(*uplo & ~0x20);
  if (u != 'L' && u != 'U') return false;
  // The factor, then its conjugate transpose.
  const triangle first{u, u == 'L' ? 'N' : 'C', 'N'}, second{u, u == 'L' ? 'C' : 'N', 'N'};
  if (!pipelined_solve(*n, a, *lda, b, first, second, [] {})) {
    const auto trsv = host_trsv<T>();
    const QORV_INT one = 1;
    trsv(&first.uplo, &first.trans, &first.diag, n, a, lda, b, &one, 1, 1, 1);
    trsv(&second.uplo, &second.trans, &second.diag, n, a, lda, b, &one, 1, 1, 1);
  }
  *info = 0;
  return true;
}

template <after A, typename... Args>
bool done_inline(Args... args) {
  if constexpr (A == after::potrf) {
    return small_potrf(args...);
  } else if constexpr (A == after::potrs) {
    return single_column_potrs(args...);
  } else if constexpr (A == after::trsm) {
    return single_column_trsm(args...);
  } else if constexpr (A == after::gemm) {
    return single_column_gemm(args...);
  } else {
    return false;
  }
}

// ---- which calls may take several cores ----------------------------------------------------------------------

// The routines that a thread pool speeds up, by the layout of their arguments (see work_of). Everything else
// (unblocked and level-2 routines, copies, row interchanges) runs on one core, and so does the tridiagonal QR
// (steqr): its rotations are the host library's plain loops, which its threaded copy runs on one thread too.
enum class shape : int {
  none,
  gemm, symm, rankk, rank2k, trxm,               // level-3 BLAS
  potrf, potrs, trtri, getri,                    // triangular factors and inverses
  qr, gels, orgqr, ormqr, larft, larfb, orgbr,   // QR and RQ factorizations, their reflectors, least squares
  gebrd, gesvd,                                  // bidiagonal reduction, singular values
  sytrd, orgtr, ormtr, sytrf, sygst,             // symmetric and Hermitian reductions
  syev, syevd, syevx, sygvd, sygvx               // eigen-solvers
};

constexpr shape shape_of(const char* stem) {
  struct entry {
    const char* stem;
    shape s;
  };
  constexpr entry table[] = {
      {"gemm", shape::gemm},    {"symm", shape::symm},    {"hemm", shape::symm},    {"syrk", shape::rankk},
      {"herk", shape::rankk},   {"syr2k", shape::rank2k}, {"her2k", shape::rank2k}, {"trsm", shape::trxm},
      {"trmm", shape::trxm},    {"potrf", shape::potrf},  {"potri", shape::potrf},  {"potrs", shape::potrs},
      {"trtri", shape::trtri},  {"getri", shape::getri},  {"geqrf", shape::qr},     {"gerqf", shape::qr},
      {"gels", shape::gels},    {"orgqr", shape::orgqr},  {"ungqr", shape::orgqr},  {"ormqr", shape::ormqr},
      {"unmqr", shape::ormqr},  {"ormrq", shape::ormqr},  {"unmrq", shape::ormqr},  {"larft", shape::larft},
      {"larfb", shape::larfb},  {"orgbr", shape::orgbr},  {"ungbr", shape::orgbr},  {"gebrd", shape::gebrd},
      {"gesvd", shape::gesvd},  {"sytrd", shape::sytrd},  {"hetrd", shape::sytrd},  {"orgtr", shape::orgtr},
      {"ungtr", shape::orgtr},  {"ormtr", shape::ormtr},  {"unmtr", shape::ormtr},  {"sytrf", shape::sytrf},
      {"hetrf", shape::sytrf},  {"sygst", shape::sygst},  {"hegst", shape::sygst},  {"syev", shape::syev},
      {"heev", shape::syev},    {"syevd", shape::syevd},  {"heevd", shape::syevd},  {"syevx", shape::syevx},
      {"heevx", shape::syevx},  {"sygvd", shape::sygvd},  {"hegvd", shape::sygvd},  {"sygvx", shape::sygvx},
      {"hegvx", shape::sygvx},
  };
  for (const entry& e : table)
    if (same(stem, e.stem)) return e.s;
  return shape::none;
}

// ---- calls that would read past the caller's operands, and leading dimensions that thrash the caches ----------

// The host library's complex dot products over strided vectors load the element one stride past the last one
// they use. The routines below take rows of their matrix (of an upper triangle, for those that take one) up to its
// last column that way, so on a complex rows x cols matrix they read elements (i, cols) for rows i below `rows`:
// up to a column past the caller's matrix, where the caller's readable memory may end. Measured against a matrix
// ending at a guard page, at leading dimensions of rows, rows + 3 and rows + 40: potri reads down to row n - 2 of
// that column, hetrd and the eigensolvers on it to row n - 4 at most (from order 33, where they block), gebrd and
// gesvd to row min(m, n) - 2 at most, gerqf of a tall matrix to its last row; never a column further, never below
// row rows - 1. Such calls run on a compact copy (compact_ld) followed by a spare of `rows` zero elements, which is then
// copied back; the copy lies at the same address modulo 64 bytes as the caller's matrix, and so does each of its
// columns, so that the host library's kernels take the same paths and give the same bits. Some of them, and the
// indefinite factorizations, keep a block of the triangle's rows in their workspace (n rows, a column per step)
// and read it the same way, up to n elements past the last column they use: past the caller's workspace when it
// has the length the query answers. They run on a workspace of the core's own with n more elements. The
// reductions and eigensolvers do so with an upper triangle only; the indefinite factorizations with either
// (whether they do depends on the pivots). A call whose copy cannot be had throws std::bad_alloc before the host
// library runs, and is counted among the calls that could not run (qorv_serv_host_library_failures): it never
// runs where the host library would read past the caller's memory.
enum class reads_past : int {
  none, potri, hetrd, heev, heevd, heevx, hegvd, hegvx, gebrd, gesvd, gerqf, ungbr, unmrq, sytrf
};
constexpr reads_past reads_past_of(const char* stem) {
  if (same(stem, "potri")) return reads_past::potri;
  if (same(stem, "hetrd")) return reads_past::hetrd;
  if (same(stem, "heev")) return reads_past::heev;
  if (same(stem, "heevd")) return reads_past::heevd;
  if (same(stem, "heevx")) return reads_past::heevx;
  if (same(stem, "hegvd")) return reads_past::hegvd;
  if (same(stem, "hegvx")) return reads_past::hegvx;
  if (same(stem, "gebrd")) return reads_past::gebrd;
  if (same(stem, "gesvd")) return reads_past::gesvd;
  if (same(stem, "gerqf")) return reads_past::gerqf;
  if (same(stem, "ungbr")) return reads_past::ungbr;
  if (same(stem, "unmrq")) return reads_past::unmrq;
  if (same(stem, "sytrf") || same(stem, "hetrf")) return reads_past::sytrf;
  return reads_past::none;
}

// Positions of the arguments uplo, rows, columns, a, lda and lwork in a routine's argument list (-1: none; a
// triangle's order counts as both rows and columns). Where `side` is an argument, the reflectors of `a` span
// the columns at `cols` for side 'L' and at `cols_right` for 'R'. `matrix`: whether the routine reads past its
// matrix; `work`: the position of the workspace it reads past (with an upper triangle, and with a lower one too
// when `work_lower`), -1 for none; `triangle`: whether it references the uplo triangle of its matrix alone, so
// that its copy holds that triangle and the other one stays the caller's, unless the job at `vectors` asks for
// eigenvectors, which the routine writes over the whole matrix.
struct matrix_arguments {
  int uplo, rows, cols, a, lda, lwork, side = -1, cols_right = -1;
  bool matrix = true;
  int work = -1;
  bool work_lower = false;
  bool triangle = false;
  int vectors = -1;
};
constexpr matrix_arguments arguments_of(reads_past k) {
  switch (k) {
    case reads_past::potri: return {0, 1, 1, 2, 3, -1, -1, -1, true, -1, false, true};
    case reads_past::hetrd: return {0, 1, 1, 2, 3, 8, -1, -1, true, 7, false, true};
    case reads_past::heev: return {1, 2, 2, 3, 4, 7, -1, -1, true, 6, false, true, 0};
    case reads_past::heevd: return {1, 2, 2, 3, 4, 7, -1, -1, true, 6, false, true, 0};
    case reads_past::heevx: return {2, 3, 3, 4, 5, 16, -1, -1, true, 15, false, true};
    case reads_past::hegvd: return {2, 3, 3, 4, 5, 10, -1, -1, true, 9, false, true, 1};
    case reads_past::hegvx: return {3, 4, 4, 5, 6, 19, -1, -1, true, 18, false, true};
    case reads_past::gebrd: return {-1, 0, 1, 2, 3, 9};
    case reads_past::gesvd: return {-1, 2, 3, 4, 5, 12};
    case reads_past::gerqf: return {-1, 0, 1, 2, 3, 6};
    case reads_past::ungbr: return {-1, 1, 2, 4, 5, 8};
    case reads_past::unmrq: return {-1, 4, 2, 5, 6, 11, 0, 3};
    case reads_past::sytrf: return {0, 1, 1, 2, 3, 6, -1, -1, false, 5, true};
    default: return {-1, -1, -1, -1, -1, -1};
  }
}

// A copy of a column-major matrix (rows x cols, leading dimension ld) at leading dimension copy_ld, followed by
// `spare` zero elements, at the same address modulo 64 bytes as the matrix, so that the host library's kernels
// take the same paths on it and give the same bits. The matrix is copied in when `copy_in` (not for outputs that
// the call writes whole) and the copy's columns go back to it when the copy ends, unless discarded (a call that
// refused its arguments, or could not be made, changes nothing). With `upper`, only the upper triangle goes either
// way and the copy holds zeros below it: the strict lower triangle is the caller's, who may be writing it
// meanwhile. Its memory comes from the core's allocator (qorv_serv_malloc, which tests can make fail); held() says
// whether it could be had, and nothing else is done without it.
template <typename T>
class room_copy {
 public:
  room_copy(T* a, std::size_t ld, std::size_t rows, std::size_t cols, std::size_t copy_ld, std::size_t spare,
            bool copy_in, bool upper = false)
      : a_(a), ld_(ld), rows_(rows), cols_(cols), copy_ld_(copy_ld), upper_(upper) {
    constexpr std::size_t line = 64;
    std::size_t elements = 0, bytes = 0;
    if (__builtin_mul_overflow(copy_ld, cols, &elements) || __builtin_add_overflow(elements, spare, &elements) ||
        __builtin_mul_overflow(elements, sizeof(T), &bytes) || __builtin_add_overflow(bytes, line, &bytes))
      return;
    room_ = static_cast<unsigned char*>(qorv_serv_malloc(bytes, static_cast<int>(line)));
    if (room_ == nullptr) return;
    copy_ = reinterpret_cast<T*>(room_ + reinterpret_cast<std::uintptr_t>(a) % line);
    if (copy_in) move(a, ld, copy_, copy_ld);
    if (upper_)
      for (std::size_t c = 0; c < cols && c + 1 < rows; ++c)
        std::memset(static_cast<void*>(copy_ + c * copy_ld + c + 1), 0, (rows - c - 1) * sizeof(T));
    std::memset(static_cast<void*>(copy_ + cols * copy_ld), 0, spare * sizeof(T));
  }
  ~room_copy() {
    if (copy_ != nullptr && !discarded_) move(copy_, copy_ld_, a_, ld_);
    qorv_serv_free(room_);
  }
  room_copy(const room_copy&) = delete;
  room_copy& operator=(const room_copy&) = delete;
  bool held() const { return copy_ != nullptr; }
  T* data() const { return copy_; }
  void discard() { discarded_ = true; }

 private:
  // The matrix's elements from `from` to `to` (its upper triangle with upper_), one transfer when both are dense;
  // nothing between columns.
  void move(const T* from, std::size_t from_ld, T* to, std::size_t to_ld) const {
    if (!upper_ && from_ld == rows_ && to_ld == rows_) {
      std::memcpy(static_cast<void*>(to), from, rows_ * cols_ * sizeof(T));
      return;
    }
    for (std::size_t c = 0; c < cols_; ++c)
      std::memcpy(static_cast<void*>(to + c * to_ld), from + c * from_ld,
                  (upper_ ? std::min(rows_, c + 1) : rows_) * sizeof(T));
  }
  T* a_;
  std::size_t ld_, rows_, cols_, copy_ld_;
  bool upper_;
  bool discarded_ = false;
  unsigned char* room_ = nullptr;
  T* copy_ = nullptr;
};

// Whether a complex matrix of m x n with leading dimension ld can be read past by rows: a single column has no row
// to read past.
bool rows_reach_past(const QORV_INT* m, const QORV_INT* n, const QORV_INT* ld, const void* a) {
  return m != nullptr && n != nullptr && ld != nullptr && a != nullptr && *m >= 1 && *n >= 2 && *ld >= *m;
}

// The leading dimension at which the singular value decomposition works on a matrix of `cols` columns. Its
// bidiagonal QR rotates pairs of rows of V^H (in vt, or in a for jobvt 'O'); at a leading dimension of a multiple
// of 512 bytes the elements of a row map to a few of the cache sets only, and the rotations take several times as
// long as one cache line further apart, where the matrix then runs.
QORV_INT svd_ld(QORV_INT ld, QORV_INT cols, std::size_t element) {
  constexpr QORV_INT set_stride = 512, line = 64, ways = 8;
  return cols > ways && ld * QORV_INT(element) % set_stride == 0 ? ld + line / QORV_INT(element) : ld;
}

// The position of a LAPACK routine's info: its last argument of type QORV_INT* (the hidden lengths follow it).
template <typename Tuple, std::size_t... I>
constexpr std::size_t last_integer_pointer(std::index_sequence<I...>) {
  std::size_t last = 0;
  ((last = std::is_same_v<std::tuple_element_t<I, Tuple>, QORV_INT*> ? I : last), ...);
  return last;
}
template <typename Tuple>
constexpr std::size_t info_index() {
  return last_integer_pointer<Tuple>(std::make_index_sequence<std::tuple_size_v<Tuple>>());
}

// The call of `routine` with the arguments it is given, on copies with room where K needs them. A routine that
// needs none is called as it is: no wrapper is instantiated for it (most of them; the wrappers' tuples of up to
// twenty arguments were a fifth of this file's compile).
template <reads_past K, typename F>
auto with_room(F routine) {
  if constexpr (K == reads_past::none) {
    return routine;
  } else {
    return [routine](auto... args) {
      constexpr matrix_arguments at = arguments_of(K);
      auto list = std::make_tuple(args...);
      using T = std::remove_pointer_t<std::tuple_element_t<at.a, decltype(list)>>;
      constexpr bool complex = !std::is_same_v<T, typename host<T>::real>;
      // Real types read columns only; only their singular value decomposition has leading dimensions to change.
      if constexpr (!complex && K != reads_past::gesvd) {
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
        bool upper = true;
        if constexpr (at.uplo >= 0) {
          const char* uplo = std::get<at.uplo>(list);
          upper = uplo != nullptr && (*uplo | 0x20) == 'u';
        }
        bool triangle = at.triangle;
        if constexpr (at.vectors >= 0) {
          const char* job = std::get<at.vectors>(list);
          triangle = triangle && job != nullptr && (*job | 0x20) != 'v';
        }
        // The copies of the call; without the memory for one, the host library does not run: the copies made so
        // far are dropped unwritten and the call fails for want of memory.
        std::optional<room_copy<T>> rooms[4];
        QORV_INT copy_lds[3] = {0, 0, 0};
        int used = 0;
        const auto cannot_run = [&] {
          for (auto& room : rooms)
            if (room) room->discard();
          count_failed_call();
          throw std::bad_alloc();
        };
        // Runs the matrix at argument M (leading dimension at L) of rows x cols on a compact copy followed by a
        // spare of `rows` elements when `spare`. With `pad`, also where the caller's leading dimension would
        // thrash the caches (svd_ld), and at a leading dimension that does not.
        const auto place = [&](auto matrix_at, auto ld_at, QORV_INT rows, QORV_INT cols, bool pad, bool spare,
                               bool copy_in) {
          T*& matrix = std::get<decltype(matrix_at)::value>(list);
          const QORV_INT*& ld = std::get<decltype(ld_at)::value>(list);
          if (matrix == nullptr || ld == nullptr || rows < 1 || cols < 1 || *ld < rows) return;
          if (!spare && !(pad && svd_ld(*ld, cols, sizeof(T)) != *ld)) return;
          QORV_INT& copy_ld = copy_lds[used];
          copy_ld = tavrin::qorv::lapack::internal::compact_ld<T>(rows, *ld);
          if (pad) copy_ld = svd_ld(copy_ld, cols, sizeof(T));
          room_copy<T>& room = rooms[used].emplace(matrix, std::size_t(*ld), std::size_t(rows), std::size_t(cols),
                                                   std::size_t(copy_ld), spare ? std::size_t(rows) : 0, copy_in,
                                                   triangle && upper);
          if (!room.held()) {
            if (spare) cannot_run();
            // A copy that only spares the caches: the call is as right on the caller's matrix.
            rooms[used].reset();
            return;
          }
          ++used;
          matrix = room.data(), ld = &copy_ld;
        };
        using index = std::integral_constant<std::size_t, at.a>;
        using ld_index = std::integral_constant<std::size_t, at.lda>;
        if constexpr (K == reads_past::gesvd) {
          // A, and the rows of U (all m of them, or min(m, n)) and of V^H (all n, or min(m, n)) that are asked for,
          // which a call that accepts its arguments writes whole unless it is empty.
          if (m == nullptr || n == nullptr || *m == 0 || *n == 0) return routine(args...);
          const auto job = [&](auto i) {
            const char* c = std::get<decltype(i)::value>(list);
            return c != nullptr ? static_cast<char>(*c | 0x20) : '\0';
          };
          const char jobu = job(std::integral_constant<std::size_t, 0>());
          const char jobvt = job(std::integral_constant<std::size_t, 1>());
          const QORV_INT k = std::min(*m, *n);
          place(index(), ld_index(), *m, *n, true,
                complex && rows_reach_past(m, n, std::get<at.lda>(list), std::get<at.a>(list)), true);
          // Some paths bidiagonalize a square block in u (or in vt) and read it the same way.
          if (jobu == 'a' || jobu == 's') {
            const QORV_INT u_cols = jobu == 'a' ? *m : k;
            place(std::integral_constant<std::size_t, 7>(), std::integral_constant<std::size_t, 8>(), *m, u_cols,
                  true, complex && u_cols >= 2, false);
          }
          if (jobvt == 'a' || jobvt == 's') {
            const QORV_INT vt_rows = jobvt == 'a' ? *n : k;
            place(std::integral_constant<std::size_t, 9>(), std::integral_constant<std::size_t, 10>(), vt_rows, *n,
                  true, complex && *n >= 2, false);
          }
        } else if constexpr (at.matrix) {
          // A lower triangle is read by columns.
          if (upper && rows_reach_past(m, n, std::get<at.lda>(list), std::get<at.a>(list)))
            place(index(), ld_index(), *m, *n, false, true, true);
        }
        if constexpr (at.work >= 0) {
          // The workspace's first element (the length the routine would have liked) goes back; the rest is scratch.
          T*& work = std::get<at.work>(list);
          const QORV_INT* lwork = std::get<at.lwork>(list);
          if ((upper || at.work_lower) && work != nullptr && lwork != nullptr && *lwork >= 1 && n != nullptr &&
              *n >= 2) {
            room_copy<T>& room = rooms[3].emplace(work, std::size_t(*lwork), 1, 1, std::size_t(*lwork),
                                                  std::size_t(*n), true);
            if (!room.held()) cannot_run();
            work = room.data();
          }
        }
        std::apply(routine, list);
        // An illegal argument leaves the caller's operands untouched (outputs were not copied in).
        const QORV_INT* info = std::get<info_index<decltype(list)>()>(list);
        if (info != nullptr && *info < 0)
          for (auto& room : rooms)
            if (room) room->discard();
      }
    };
  }
}

// Multiply-adds of a QR factorization of m x n (of an RQ one likewise), of forming the first n columns of Q from
// k reflectors of length m, and of applying k reflectors of length `along` to `across` vectors.
double qr_work(double m, double n) {
  const double k = std::min(m, n);
  return m * n * k - (m + n) * k * k / 2 + k * k * k / 3;
}
double orgqr_work(double m, double n, double k) { return 2 * m * n * k - (m + n) * k * k + 2 * k * k * k / 3; }
double apply_work(double along, double across, double k) { return 2 * along * across * k - across * k * k; }
// A bidiagonal reduction of m x n, and a tridiagonal one of order n.
double gebrd_work(double m, double n) {
  const double k = std::min(m, n);
  return 2 * std::max(m, n) * k * k - 2 * k * k * k / 3;
}
double sytrd_work(double n) { return 2 * n * n * n / 3; }

// Whether a job option (in lower case, 0 when missing) asks for vectors.
bool vectors(char job) { return job != '\0' && job != 'n'; }

// Multiply-adds of the call, about (they only decide whether a thread pool pays), from its sizes; 0 for a
// routine without a shape and for sizes that are missing or negative. Any other argument error is the host
// library's to report, silently in either copy.
template <shape S, typename... A>
double work_of(const A&... a) {
  if constexpr (S == shape::none) {
    return 0;  // one core: no tuple of its arguments is instantiated
  } else {
    const auto arg = std::forward_as_tuple(a...);
    // The size at argument i (-1 when it is missing), and the option letter at i (0 when missing).
    auto size = [&](auto i) -> double {
      const QORV_INT* v = std::get<decltype(i)::value>(arg);
      return v != nullptr && *v >= 0 ? double(*v) : -1.0;
    };
    auto letter = [&](auto i) -> char {
      const char* c = std::get<decltype(i)::value>(arg);
      return c != nullptr ? static_cast<char>(*c | 0x20) : '\0';
    };
    using std::integral_constant;
    using std::size_t;
#define QORV_SIZE(i) size(integral_constant<size_t, i>())
#define QORV_LETTER(i) letter(integral_constant<size_t, i>())
    // Sizes of up to three arguments, each -1 when missing.
    double m = -1, n = -1, k = 0;
    double work = 0;
    if constexpr (S == shape::gemm) {  // transa, transb, m, n, k, ...
      m = QORV_SIZE(2), n = QORV_SIZE(3), k = QORV_SIZE(4);
      work = m * n * k;
    } else if constexpr (S == shape::symm) {  // side, uplo, m, n, ...
      m = QORV_SIZE(2), n = QORV_SIZE(3);
      work = m * n * (QORV_LETTER(0) == 'l' ? m : n);
    } else if constexpr (S == shape::rankk || S == shape::rank2k) {  // uplo, trans, n, k, ...
      m = n = QORV_SIZE(2), k = QORV_SIZE(3);
      work = (S == shape::rankk ? 0.5 : 1.0) * n * n * k;
    } else if constexpr (S == shape::trxm) {  // side, uplo, transa, diag, m, n, ...
      m = QORV_SIZE(4), n = QORV_SIZE(5);
      work = 0.5 * m * n * (QORV_LETTER(0) == 'l' ? m : n);
    } else if constexpr (S == shape::potrf) {  // uplo, n, ... (potri: its triangular inverse and product)
      m = n = QORV_SIZE(1);
      work = n * n * n / 3;
    } else if constexpr (S == shape::potrs) {  // uplo, n, nrhs, ...
      m = n = QORV_SIZE(1), k = QORV_SIZE(2);
      work = 2 * n * n * k;
    } else if constexpr (S == shape::trtri) {  // uplo, diag, n, ...
      m = n = QORV_SIZE(2);
      work = n * n * n / 6;
    } else if constexpr (S == shape::getri) {  // n, ...
      m = n = QORV_SIZE(0);
      work = 2 * n * n * n / 3;
    } else if constexpr (S == shape::qr) {  // m, n, ...
      m = QORV_SIZE(0), n = QORV_SIZE(1);
      work = qr_work(m, n);
    } else if constexpr (S == shape::gels) {  // trans, m, n, nrhs, ...
      m = QORV_SIZE(1), n = QORV_SIZE(2), k = QORV_SIZE(3);
      work = qr_work(std::max(m, n), std::min(m, n)) + 2 * m * n * k;
    } else if constexpr (S == shape::orgqr) {  // m, n, k, ...
      m = QORV_SIZE(0), n = QORV_SIZE(1), k = QORV_SIZE(2);
      work = orgqr_work(m, n, std::min(k, n));
    } else if constexpr (S == shape::ormqr) {  // side, trans, m, n, k, ...
      m = QORV_SIZE(2), n = QORV_SIZE(3), k = QORV_SIZE(4);
      work = QORV_LETTER(0) == 'l' ? apply_work(m, n, k) : apply_work(n, m, k);
    } else if constexpr (S == shape::larft) {  // direct, storev, n, k, ...: a product with V per reflector
      m = QORV_SIZE(2), k = QORV_SIZE(3);
      n = k;
      work = 0.5 * m * k * k;
    } else if constexpr (S == shape::larfb) {  // side, trans, direct, storev, m, n, k, ...
      m = QORV_SIZE(4), n = QORV_SIZE(5), k = QORV_SIZE(6);
      work = 2 * m * n * k;
    } else if constexpr (S == shape::orgbr) {  // vect, m, n, k, ...
      m = QORV_SIZE(1), n = QORV_SIZE(2), k = QORV_SIZE(3);
      work = orgqr_work(std::max(m, n), std::min(m, n), std::min(k, std::min(m, n)));
    } else if constexpr (S == shape::gebrd) {  // m, n, ...
      m = QORV_SIZE(0), n = QORV_SIZE(1);
      work = gebrd_work(m, n);
    } else if constexpr (S == shape::gesvd) {  // jobu, jobvt, m, n, ...
      m = QORV_SIZE(2), n = QORV_SIZE(3);
      const double small = std::min(m, n);
      work = gebrd_work(m, n) + (vectors(QORV_LETTER(0)) + vectors(QORV_LETTER(1))) * 2 * std::max(m, n) * small * small;
    } else if constexpr (S == shape::sytrd || S == shape::orgtr || S == shape::sytrf) {  // uplo, n, ...
      m = n = QORV_SIZE(1);
      work = S == shape::sytrf ? n * n * n / 6 : sytrd_work(n);
    } else if constexpr (S == shape::ormtr) {  // side, uplo, trans, m, n, ...
      m = QORV_SIZE(3), n = QORV_SIZE(4);
      work = QORV_LETTER(0) == 'l' ? apply_work(m, n, m) : apply_work(n, m, n);
    } else if constexpr (S == shape::sygst) {  // itype, uplo, n, ...
      m = n = QORV_SIZE(2);
      work = n * n * n / 2;
    } else if constexpr (S == shape::syev || S == shape::syevd) {  // jobz, uplo, n, ...
      m = n = QORV_SIZE(2);
      // With vectors: the tridiagonal QR's rotations (syev) or the divide and conquer's products (syevd), and Q.
      work = sytrd_work(n) + (vectors(QORV_LETTER(0)) ? (S == shape::syev ? 4 : 2) * n * n * n : 0);
    } else if constexpr (S == shape::syevx) {  // jobz, range, uplo, n, ...
      m = n = QORV_SIZE(3);
      work = sytrd_work(n) + (vectors(QORV_LETTER(0)) ? n * n * n : 0);
    } else {  // sygvd, sygvx: itype, jobz, [range,] uplo, n, ...
      static_assert(S == shape::sygvd || S == shape::sygvx);
      m = n = QORV_SIZE(S == shape::sygvd ? 3 : 4);
      // B's factor, the reduction to a standard problem and its solution, the back-transformation.
      work = n * n * n / 3 + n * n * n / 2 + sytrd_work(n) + (vectors(QORV_LETTER(1)) ? 2.5 * n * n * n : 0);
    }
#undef QORV_LETTER
#undef QORV_SIZE
    return m < 0 || n < 0 || k < 0 ? 0 : work;
  }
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
    ::qorv_core::with_room<::qorv_core::reads_past_of(#stem)>(lease.team() ? team : host) args;             \
    query                                                                                                    \
    ::qorv_core::after_host<::qorv_core::after_of(#stem)> args;                                              \
  }
#define QORV_CORE_FORWARD_LAPACK(p, stem, params, args, query)                                                 \
  QORV_CORE_FORWARD(qorv_lapack_, p, stem, params, args, query)
#define QORV_CORE_FORWARD_BLAS(p, stem, params, args, query) QORV_CORE_FORWARD(qorv_blas_, p, stem, params, args, query)

QORV_CORE_LAPACK_TABLE(QORV_CORE_FORWARD_LAPACK)
QORV_CORE_BLAS_TABLE(QORV_CORE_FORWARD_BLAS)

void qorv_core_test_fail_next_steins(int count) { ::qorv_core::failing_steins.store(count > 0 ? count : 0); }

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
