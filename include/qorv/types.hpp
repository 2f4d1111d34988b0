// The element types of the library, their traits, and the instantiation macros.
//
// Every routine is one template over the element type. A per-type source file holds only the
// instantiation of its type, for example
//   QORV_INSTANTIATE_D(QORV_POTRI_USM)
// for a layer macro that opens its namespaces itself, or
//   QORV_INTERNAL_INSTANCE(D, QORV_GETRF_USM_INT)
// for one that names its templates relative to lapack::internal (below); a file that serves all four
// types writes QORV_INSTANTIATE(X). Such a macro, QORV_GETRF_USM_INT(T, R, p) say, expands to the
// explicit instantiations for element type T, its real type R and its precision letter p (s, d, c, z).
#pragma once

#include <complex>
#include <cstdint>
#include <type_traits>

// The four element types, in the order s, d, c, z (for typed test lists and the like).
#define QORV_TYPES float, double, std::complex<float>, std::complex<double>
#define QORV_REAL_TYPES float, double
#define QORV_COMPLEX_TYPES std::complex<float>, std::complex<double>

#define QORV_INSTANTIATE_S(X) X(float, float, s)
#define QORV_INSTANTIATE_D(X) X(double, double, d)
#define QORV_INSTANTIATE_C(X) X(std::complex<float>, float, c)
#define QORV_INSTANTIATE_Z(X) X(std::complex<double>, double, z)
#define QORV_INSTANTIATE_REAL(X) QORV_INSTANTIATE_S(X) QORV_INSTANTIATE_D(X)
#define QORV_INSTANTIATE_COMPLEX(X) QORV_INSTANTIATE_C(X) QORV_INSTANTIATE_Z(X)
#define QORV_INSTANTIATE(X) QORV_INSTANTIATE_REAL(X) QORV_INSTANTIATE_COMPLEX(X)
#define QORV_INSTANTIATE_ALL(X) QORV_INSTANTIATE(X)

// A per-type file's one line where the layer's macro names its templates relative to an internal
// namespace: QORV_INTERNAL_INSTANCE(D, QORV_GETRF_USM_REF) (lapack::internal) or
// QORV_GPU_INTERNAL_INSTANCE(S, QORV_TRTRI_DEVICE_ALL) (gpu::internal).
#define QORV_INTERNAL_INSTANCE(TYPES, X) \
  namespace tavrin::qorv::lapack::internal { QORV_INSTANTIATE_##TYPES(X) }
#define QORV_GPU_INTERNAL_INSTANCE(TYPES, X) \
  namespace tavrin::qorv::gpu::internal { QORV_INSTANTIATE_##TYPES(X) }

namespace tavrin::qorv::lapack {

template <typename T>
struct element_traits;
template <>
struct element_traits<float> {
  using real = float;
  static constexpr char letter = 's';
};
template <>
struct element_traits<double> {
  using real = double;
  static constexpr char letter = 'd';
};
template <>
struct element_traits<std::complex<float>> {
  using real = float;
  static constexpr char letter = 'c';
};
template <>
struct element_traits<std::complex<double>> {
  using real = double;
  static constexpr char letter = 'z';
};

// Real type of an element type (float for std::complex<float>, ...).
template <typename T>
using real_t = typename element_traits<std::remove_const_t<T>>::real;

// Precision letter of an element type, as it appears in C symbols and verbose names.
template <typename T>
inline constexpr char precision_letter = element_traits<std::remove_const_t<T>>::letter;

template <typename T>
inline constexpr bool is_complex_v = !std::is_same_v<std::remove_const_t<T>, real_t<T>>;

// The conjugate (the value itself for the real types) and |x|^2, usable in kernels.
template <typename T>
T conj_of(const T& x) {
  if constexpr (is_complex_v<T>) {
    return T(x.real(), -x.imag());
  } else {
    return x;
  }
}
template <typename T>
real_t<T> squared_modulus(const T& x) {
  if constexpr (is_complex_v<T>) {
    return x.real() * x.real() + x.imag() * x.imag();
  } else {
    return x * x;
  }
}

}  // namespace tavrin::qorv::lapack
