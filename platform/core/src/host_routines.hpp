// The host routines of one element type, for the routines built on top of them.
#ifndef QORV_CORE_HOST_ROUTINES_HPP
#define QORV_CORE_HOST_ROUTINES_HPP

#include <complex>
#include <cstring>
#include <type_traits>

#include "qorv_core.h"

namespace qorv_core {

template <typename T>
struct host;

#define QORV_CORE_HOST_ROUTINES(X, p, T, R, stem)                                                              \
  template <>                                                                                                \
  struct host<T> {                                                                                           \
    using real = R;                                                                                          \
    static constexpr const char* letter = #p;                                                                \
    static constexpr auto getrf = &qorv_lapack_##p##getrf;                                                   \
    static constexpr auto getrs = &qorv_lapack_##p##getrs;                                                   \
    static constexpr auto getri = &qorv_lapack_##p##getri;                                                   \
    static constexpr auto trtrs = &qorv_lapack_##p##trtrs;                                                   \
    static constexpr auto lacpy = &qorv_lapack_##p##lacpy;                                                   \
    static constexpr auto potrf = &qorv_lapack_##p##potrf;                                                   \
    static constexpr auto gemm = &qorv_blas_##p##gemm;                                                       \
    static constexpr auto trsm = &qorv_blas_##p##trsm;                                                       \
  };
QORV_CORE_SDCZ(QORV_CORE_HOST_ROUTINES, _, _)
#undef QORV_CORE_HOST_ROUTINES

// The arithmetic type of an element type: the C complex structs compute as std::complex, whose layout
// they share.
template <typename T>
using arithmetic_t = std::conditional_t<std::is_same_v<T, typename host<T>::real>, T,
                                        std::complex<typename host<T>::real>>;

template <typename T>
arithmetic_t<T>* arithmetic(T* p) {
  return reinterpret_cast<arithmetic_t<T>*>(p);
}

template <typename T>
const arithmetic_t<T>* arithmetic(const T* p) {
  return reinterpret_cast<const arithmetic_t<T>*>(p);
}

// The element holding `value`.
template <typename T>
T element(arithmetic_t<T> value) {
  static_assert(sizeof(T) == sizeof(value) && std::is_trivially_copyable_v<T>);
  T result;
  std::memcpy(&result, &value, sizeof result);
  return result;
}

static_assert(sizeof(QORV_Complex8) == sizeof(std::complex<float>) &&
              alignof(QORV_Complex8) == alignof(std::complex<float>));
static_assert(sizeof(QORV_Complex16) == sizeof(std::complex<double>) &&
              alignof(QORV_Complex16) == alignof(std::complex<double>));
// Complex arguments passed by value keep the C structs' register classification only because
// std::complex is trivially copyable as well.
static_assert(std::is_trivially_copyable_v<std::complex<float>> &&
              std::is_trivially_copyable_v<std::complex<double>>);

}  // namespace qorv_core

#endif
