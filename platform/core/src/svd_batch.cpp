// The strided batch of thin singular value decompositions that LAPACK lacks, built on gesvd of the same
// element type: one gesvd per matrix in the caller's slots, then the rank and the discarded norm.
#include <algorithm>
#include <cmath>
#include <limits>
#include <type_traits>

#include "arguments.hpp"
#include "host_routines.hpp"

namespace qorv_core {
namespace {

#define QORV_CORE_SVD_OVERLOAD(p, stem, params, args, query) \
  inline void stem params { qorv_lapack_##p##stem args; }
QORV_CORE_SD(QORV_CORE_L_GESVD_REAL, QORV_CORE_SVD_OVERLOAD, gesvd)
QORV_CORE_CZ(QORV_CORE_L_GESVD_COMPLEX, QORV_CORE_SVD_OVERLOAD, gesvd)
#undef QORV_CORE_SVD_OVERLOAD

template <typename T>
constexpr bool is_complex = !std::is_same_v<T, typename host<T>::real>;

// Elements of T that hold the 5*k reals of the complex gesvd's rwork (none for the real types).
template <typename T>
QORV_INT rwork_elements(QORV_INT k) {
  if constexpr (!is_complex<T>) {
    return 0;
  } else {
    return (5 * k + 1) / 2;
  }
}

// One gesvd call with jobu = jobvt = 'S'; work holds lwork elements of T followed, for the complex types,
// by the rwork reals.
template <typename T>
QORV_INT thin_svd(QORV_INT m, QORV_INT n, T* a, QORV_INT lda, typename host<T>::real* s, T* u, QORV_INT ldu, T* vt,
                  QORV_INT ldvt, T* work, QORV_INT lwork) {
  QORV_INT info = 0;
  if constexpr (is_complex<T>) {
    auto* rwork = reinterpret_cast<typename host<T>::real*>(work + lwork);
    gesvd("S", "S", &m, &n, a, &lda, s, u, &ldu, vt, &ldvt, work, &lwork, rwork, &info, 1, 1);
  } else {
    gesvd("S", "S", &m, &n, a, &lda, s, u, &ldu, vt, &ldvt, work, &lwork, &info, 1, 1);
  }
  return info;
}

// gesvd's own workspace length for one matrix of the batch (at least 1).
template <typename T>
QORV_INT gesvd_length(QORV_INT m, QORV_INT n, QORV_INT lda, QORV_INT ldu, QORV_INT ldvt) {
  T answer = element<T>(arithmetic_t<T>(0));
  typename host<T>::real rwork = 0, s = 0;
  T dummy = answer;
  const QORV_INT query = -1;
  QORV_INT info = 0;
  if constexpr (is_complex<T>) {
    gesvd("S", "S", &m, &n, &dummy, &lda, &s, &dummy, &ldu, &dummy, &ldvt, &answer, &query, &rwork, &info, 1, 1);
  } else {
    gesvd("S", "S", &m, &n, &dummy, &lda, &s, &dummy, &ldu, &dummy, &ldvt, &answer, &query, &info, 1, 1);
  }
  return std::max<QORV_INT>(1, static_cast<QORV_INT>(std::real(*arithmetic(&answer))));
}

// Elements a rows x cols matrix with leading dimension ld spans: what a stride must at least be.
QORV_INT footprint(QORV_INT rows, QORV_INT cols, QORV_INT ld) { return rows <= 0 || cols <= 0 ? 0 : (cols - 1) * ld + rows; }

template <typename R>
R machine_eps() {
  if constexpr (std::is_same_v<R, float>) {
    return qorv_lapack_slamch("E");
  } else {
    return qorv_lapack_dlamch("E");
  }
}

template <typename T, typename R>
void gesvda_batch_strided(const QORV_INT* iparm, QORV_INT* irank, const QORV_INT* m, const QORV_INT* n, T* a,
                          const QORV_INT* lda, const QORV_INT* stride_a, R* s, const QORV_INT* stride_s, T* u,
                          const QORV_INT* ldu, const QORV_INT* stride_u, T* vt, const QORV_INT* ldvt,
                          const QORV_INT* stride_vt, const R* tolerance, R* residual, T* work, const QORV_INT* lwork,
                          const QORV_INT* batch_size, QORV_INT* info, int) {
  (void)iparm;
  const QORV_INT k = std::min(*m, *n);
  QORV_INT error = first_below(*m, 0, 3, *n, 0, 4, *lda, std::max<QORV_INT>(1, *m), 6, *stride_a,
                               footprint(*m, *n, *lda), 7, *stride_s, k, 9, *ldu, std::max<QORV_INT>(1, *m), 11,
                               *stride_u, footprint(*m, k, *ldu), 12, *ldvt, std::max<QORV_INT>(1, k), 14, *stride_vt,
                               footprint(k, *n, *ldvt), 15);
  const QORV_INT need =
      error == 0 && k > 0 ? gesvd_length<T>(*m, *n, *lda, *ldu, *ldvt) + rwork_elements<T>(k) : QORV_INT(1);
  if (*lwork == -1) {
    if (work != nullptr) *work = element<T>(arithmetic_t<T>(static_cast<R>(need)));
    return;
  }
  const QORV_INT cells = *batch_size > 0 ? k : 0;
  if (error == 0 && missing(irank, *batch_size)) error = -2;
  if (error == 0 && missing(a, cells)) error = -5;
  if (error == 0 && missing(s, cells)) error = -8;
  if (error == 0 && missing(u, cells)) error = -10;
  if (error == 0 && missing(vt, cells)) error = -13;
  if (error == 0 && missing(residual, *batch_size)) error = -17;
  if (error == 0 && missing(work, cells)) error = -18;
  if (error == 0 && *lwork < need) error = -19;
  if (*batch_size <= 0 || info == nullptr) return;
  const R eps = machine_eps<R>();
  for (QORV_INT i = 0; i < *batch_size; ++i) {
    if (error != 0) {
      info[i] = error;
      continue;
    }
    R* values = s + i * *stride_s;
    info[i] = k == 0 ? 0
                     : thin_svd(*m, *n, a + i * *stride_a, *lda, values, u + i * *stride_u, *ldu, vt + i * *stride_vt,
                                *ldvt, work, *lwork - rwork_elements<T>(k));
    const R cut = (*tolerance < 0 ? static_cast<R>(std::max(*m, *n)) * eps : *tolerance) * (k > 0 ? values[0] : R(0));
    // The residual is the 2-norm of the discarded values, summed in units of the largest of them (a NaN
    // wins) so that their squares neither overflow nor underflow.
    QORV_INT rank = 0;
    R largest = 0;
    for (QORV_INT j = 0; j < k; ++j) {
      if (values[j] > cut)
        ++rank;
      else if (!(values[j] <= largest))
        largest = values[j];
    }
    R residue = largest;  // 0, infinite or NaN as it stands
    if (largest > R(0) && largest <= std::numeric_limits<R>::max()) {
      R sum = 0;
      for (QORV_INT j = 0; j < k; ++j)
        if (!(values[j] > cut)) sum += (values[j] / largest) * (values[j] / largest);
      residue = largest * std::sqrt(sum);
    }
    irank[i] = rank;
    residual[i] = residue;
  }
}

}  // namespace
}  // namespace qorv_core

#define QORV_CORE_DEFINE_OWN(p, stem, params, args, query) \
  extern "C" void qorv_lapack_##p##stem params { ::qorv_core::stem args; }
QORV_CORE_LAPACK_OWN_SVD_TABLE(QORV_CORE_DEFINE_OWN)
#undef QORV_CORE_DEFINE_OWN
