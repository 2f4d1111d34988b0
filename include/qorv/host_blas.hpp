// The device-BLAS adapter's host table: the host BLAS routines of one element type under one name
// each (and the host core's transposing copy), for the host-copy variants of the raw-OpenCL and
// exported BLAS entries, the host steps of the optimized bodies and the QR's host panels. Apart from
// device_blas.hpp so that only its users take the host library's C declarations (a translation unit may
// give them its own complex types first).
#pragma once

#include <complex>

#include <qorv_core_blas.h>
#include <qorv_blas_enums.h>

#include <qorv/host_routine.hpp>

namespace tavrin::qorv::lapack::internal {
namespace adapter {

// The host BLAS of one element type: each routine called through host::guarded (host_routine.hpp), a function
// of the C routine's own parameters; herk is the Hermitian rank-k update, syrk for the real types (alpha and
// beta real for every type). The selectors of this library share their names with these C routines, so
// the routines are always named from the global namespace.
template <typename T>
struct host_blas;
template <>
struct host_blas<float> {
  using type = float;
  static constexpr auto gemm = &host::guarded<&::qorv_blas_sgemm>::call;
  static constexpr auto trmm = &host::guarded<&::qorv_blas_strmm>::call;
  static constexpr auto trsm = &host::guarded<&::qorv_blas_strsm>::call;
  static constexpr auto herk = &host::guarded<&::qorv_blas_ssyrk>::call;
  static constexpr auto omatcopy = &host::guarded<&::qorv_trans_qorv_somatcopy>::call;
};
template <>
struct host_blas<double> {
  using type = double;
  static constexpr auto gemm = &host::guarded<&::qorv_blas_dgemm>::call;
  static constexpr auto trmm = &host::guarded<&::qorv_blas_dtrmm>::call;
  static constexpr auto trsm = &host::guarded<&::qorv_blas_dtrsm>::call;
  static constexpr auto herk = &host::guarded<&::qorv_blas_dsyrk>::call;
  static constexpr auto omatcopy = &host::guarded<&::qorv_trans_qorv_domatcopy>::call;
};
template <>
struct host_blas<std::complex<float>> {
  using type = QORV_Complex8;
  static constexpr auto gemm = &host::guarded<&::qorv_blas_cgemm>::call;
  static constexpr auto trmm = &host::guarded<&::qorv_blas_ctrmm>::call;
  static constexpr auto trsm = &host::guarded<&::qorv_blas_ctrsm>::call;
  static constexpr auto herk = &host::guarded<&::qorv_blas_cherk>::call;
  static constexpr auto omatcopy = &host::guarded<&::qorv_trans_qorv_comatcopy>::call;
};
template <>
struct host_blas<std::complex<double>> {
  using type = QORV_Complex16;
  static constexpr auto gemm = &host::guarded<&::qorv_blas_zgemm>::call;
  static constexpr auto trmm = &host::guarded<&::qorv_blas_ztrmm>::call;
  static constexpr auto trsm = &host::guarded<&::qorv_blas_ztrsm>::call;
  static constexpr auto herk = &host::guarded<&::qorv_blas_zherk>::call;
  static constexpr auto omatcopy = &host::guarded<&::qorv_trans_qorv_zomatcopy>::call;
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
