/* What the library's C headers append to each prototype: to a C++ compiler QORV_NOEXCEPT says that
 * the function lets no exception out (every function the library defines with C linkage catches
 * what its body throws and answers with a code), so that a C++ caller may call it from a noexcept
 * context and the library's own definitions must say the same; to a C compiler it says nothing. */
#ifndef TAVRIN_QORV_LAPACK_C_NOEXCEPT_H
#define TAVRIN_QORV_LAPACK_C_NOEXCEPT_H

#ifdef __cplusplus
#define QORV_NOEXCEPT noexcept
#else
#define QORV_NOEXCEPT
#endif

#endif
