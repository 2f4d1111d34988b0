// LAPACK routines whose host-library versions go wrong: getrs leaves info unset for an illegal argument;
// trtrs rejects lower-case uplo and diag and accepts trans 'R'; getrf turns a subnormal pivot into infinite
// factors. Their arguments are checked here in LAPACK's order, the options reach the host routine in upper
// case, and getrf is done here.
#include <algorithm>
#include <string>

#include "arguments.hpp"
#include "host_library.hpp"
#include "host_routines.hpp"
#include "lu_factor.hpp"

namespace qorv_core {
namespace {

// The host library's routine `stem` of element type T, with the argument list of F.
template <typename T, typename F>
F host_routine(const char* stem) {
  return host_function<F>((std::string(host<T>::letter) + stem + "_").c_str());
}

template <typename T>
void getrf(const QORV_INT* m, const QORV_INT* n, T* a, const QORV_INT* lda, QORV_INT* ipiv, QORV_INT* info) {
  *info = first_below(*m, 0, 1, *n, 0, 2, *lda, std::max<QORV_INT>(1, *m), 4);
  if (*info == 0 && *m > 0 && *n > 0) *info = factor_lu(*m, *n, a, *lda, ipiv);
}

template <typename T>
void getrs(const char* trans, const QORV_INT* n, const QORV_INT* nrhs, const T* a, const QORV_INT* lda,
           const QORV_INT* ipiv, T* b, const QORV_INT* ldb, QORV_INT* info, size_t) {
  const QORV_INT order = std::max<QORV_INT>(1, *n);
  *info = one_of(trans, "NTC") ? first_below(*n, 0, 2, *nrhs, 0, 3, *lda, order, 5, *ldb, order, 8) : -1;
  if (*info != 0) return;
  static const auto solve = host_routine<T, decltype(host<T>::getrs)>("getrs");
  const char t = option(trans);
  solve(&t, n, nrhs, a, lda, ipiv, b, ldb, info, 1);
}

template <typename T>
void trtrs(const char* uplo, const char* trans, const char* diag, const QORV_INT* n, const QORV_INT* nrhs,
           const T* a, const QORV_INT* lda, T* b, const QORV_INT* ldb, QORV_INT* info, size_t, size_t, size_t) {
  const QORV_INT order = std::max<QORV_INT>(1, *n);
  *info = !one_of(uplo, "UL")    ? -1
          : !one_of(trans, "NTC") ? -2
          : !one_of(diag, "NU")   ? -3
                                  : first_below(*n, 0, 4, *nrhs, 0, 5, *lda, order, 7, *ldb, order, 9);
  if (*info != 0) return;
  static const auto solve = host_routine<T, decltype(host<T>::trtrs)>("trtrs");
  const char u = option(uplo), t = option(trans), d = option(diag);
  solve(&u, &t, &d, n, nrhs, a, lda, b, ldb, info, 1, 1, 1);
}

}  // namespace
}  // namespace qorv_core

#define QORV_CORE_DEFINE_CHECKED(p, stem, params, args, query)                                                 \
  extern "C" void qorv_lapack_##p##stem params { ::qorv_core::stem args; }
QORV_CORE_LAPACK_CHECKED_TABLE(QORV_CORE_DEFINE_CHECKED)
#undef QORV_CORE_DEFINE_CHECKED
