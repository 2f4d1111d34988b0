/* Scalar and integer types of the host math core library.
 *
 * Every integer argument of the host routines is a 64-bit signed QORV_INT. The complex types are plain
 * C structs of two reals, real part first, with the layout of std::complex<float> and
 * std::complex<double>. A C++ translation unit may define QORV_Complex8 and QORV_Complex16 as macros
 * (for example as std::complex<float> and std::complex<double>) before including any header of this
 * library; the routines only rely on the layout. */
#ifndef QORV_CORE_TYPES_H
#define QORV_CORE_TYPES_H

#include <stddef.h>
#include <stdint.h>

typedef int64_t QORV_INT;

#ifndef QORV_Complex8
typedef struct QORV_Complex8 {
  float real;
  float imag;
} QORV_Complex8;
#endif

#ifndef QORV_Complex16
typedef struct QORV_Complex16 {
  double real;
  double imag;
} QORV_Complex16;
#endif

/* Marks the library's exported functions; everything else in it is hidden. */
#if defined(__GNUC__)
#define QORV_CORE_API __attribute__((visibility("default")))
#else
#define QORV_CORE_API
#endif

#ifdef __cplusplus
#define QORV_CORE_EXTERN_C_BEGIN extern "C" {
#define QORV_CORE_EXTERN_C_END }
#else
#define QORV_CORE_EXTERN_C_BEGIN
#define QORV_CORE_EXTERN_C_END
#endif

/* Type lists of the routine tables: F(X, p, T, R, stem) for the precision letter p, the element type T
 * and its real type R. */
#define QORV_CORE_SD(F, X, stem) F(X, s, float, float, stem) F(X, d, double, double, stem)
#define QORV_CORE_CZ(F, X, stem) F(X, c, QORV_Complex8, float, stem) F(X, z, QORV_Complex16, double, stem)
#define QORV_CORE_SDCZ(F, X, stem) QORV_CORE_SD(F, X, stem) QORV_CORE_CZ(F, X, stem)

#endif
