// The host LAPACK and BLAS routines that the host library has under the same name: each one forwards its
// arguments unchanged to the library's Fortran symbol <p><routine>_, resolved once.
#include <algorithm>
#include <complex>
#include <type_traits>

#include "host_library.hpp"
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

}  // namespace
}  // namespace qorv_core

#define QORV_NOQ
#define QORV_Q(...) ::qorv_core::complete_query(info, __VA_ARGS__);
#define QORV_CORE_FORWARD(prefix, p, stem, params, args, query)                                                \
  extern "C" void prefix##p##stem params {                                                                   \
    static const auto host = ::qorv_core::host_function<decltype(&prefix##p##stem)>(#p #stem "_");           \
    host args;                                                                                               \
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
