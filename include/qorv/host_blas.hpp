// The device-BLAS adapter's host table: the host BLAS routines of one element type under one name
// each, for the host-copy variants of the raw-OpenCL and exported BLAS entries and the host steps
// of the optimized bodies. Apart from device_blas.hpp so that only its users take the host
// library's C declarations (a translation unit may give them its own complex types first).
#pragma once

#include <complex>

#include <qorv_core_blas.h>
#include <qorv_blas_enums.h>

#include <qorv/host_routine.hpp>

// The host BLAS as one overload set per routine (host::gemm reaches qorv_blas_sgemm, _dgemm, _cgemm or _zgemm), each
// call guarded as every host routine's is.
namespace tavrin::qorv::lapack::internal::host {
#define QORV_HOST_BLAS_OVERLOAD(p, stem, params, args, query) QORV_HOST_ROUTINE(qorv_blas_, p, stem, params, args)
QORV_CORE_BLAS_TABLE(QORV_HOST_BLAS_OVERLOAD)
#undef QORV_HOST_BLAS_OVERLOAD
}  // namespace tavrin::qorv::lapack::internal::host

namespace tavrin::qorv::lapack::internal {
namespace adapter {

// The host BLAS of one element type: the guarded overloads above, each of the C routine's exact type. The selectors
// of this library share their names with these C routines, so the routines are always named from the global
// namespace.
template <typename T>
struct host_blas;
template <>
struct host_blas<float> {
  using type = float;
  static constexpr auto gemm = static_cast<decltype(&::qorv_blas_sgemm)>(&host::gemm);
  static constexpr auto trmm = static_cast<decltype(&::qorv_blas_strmm)>(&host::trmm);
  static constexpr auto trsm = static_cast<decltype(&::qorv_blas_strsm)>(&host::trsm);
};
template <>
struct host_blas<double> {
  using type = double;
  static constexpr auto gemm = static_cast<decltype(&::qorv_blas_dgemm)>(&host::gemm);
  static constexpr auto trmm = static_cast<decltype(&::qorv_blas_dtrmm)>(&host::trmm);
  static constexpr auto trsm = static_cast<decltype(&::qorv_blas_dtrsm)>(&host::trsm);
};
template <>
struct host_blas<std::complex<float>> {
  using type = QORV_Complex8;
  static constexpr auto gemm = static_cast<decltype(&::qorv_blas_cgemm)>(&host::gemm);
  static constexpr auto trmm = static_cast<decltype(&::qorv_blas_ctrmm)>(&host::trmm);
  static constexpr auto trsm = static_cast<decltype(&::qorv_blas_ctrsm)>(&host::trsm);
};
template <>
struct host_blas<std::complex<double>> {
  using type = QORV_Complex16;
  static constexpr auto gemm = static_cast<decltype(&::qorv_blas_zgemm)>(&host::gemm);
  static constexpr auto trmm = static_cast<decltype(&::qorv_blas_ztrmm)>(&host::trmm);
  static constexpr auto trsm = static_cast<decltype(&::qorv_blas_ztrsm)>(&host::trsm);
};

// The host library's view of an element pointer (its complex types share the layout of ours).
template <typename T>
typename host_blas<T>::type* host_array(void* piece) {
  return static_cast<typename host_blas<T>::type*>(piece);
}
template <typename T>
const typename host_blas<T>::type* host_scalar(const T* x) {
  return reinterpret_cast<const typename host_blas<T>::type*>(x);
}

// Host BLAS characters of the GPU BLAS enumerations; a value outside an enumeration reads as its
// first member. The footprints the host variants stage are derived from these characters, so that
// what is staged and what the host routine reads always agree.
inline char host_transpose(QORV_TRANSPOSE t) { return t == QORV_TRANS ? 'T' : t == QORV_CONJTRANS ? 'C' : 'N'; }
inline char host_side(QORV_SIDE s) { return s == QORV_RIGHT ? 'R' : 'L'; }
inline char host_uplo(QORV_UPLO u) { return u == QORV_LOWER ? 'L' : 'U'; }
inline char host_diag(QORV_DIAG d) { return d == QORV_UNIT ? 'U' : 'N'; }

}  // namespace adapter
}  // namespace tavrin::qorv::lapack::internal
