/* Accepted: the one header that may define QORV_NOEXCEPT beside its include guard. */
#ifndef FIXTURE_C_NOEXCEPT_H
#define FIXTURE_C_NOEXCEPT_H
#ifdef __cplusplus
#define QORV_NOEXCEPT noexcept
#else
#define QORV_NOEXCEPT
#endif
#endif
