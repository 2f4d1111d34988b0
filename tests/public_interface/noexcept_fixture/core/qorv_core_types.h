/* A header of the host core, found in a folder the library is compiled with: its block macros. */
#ifdef __cplusplus
#define QORV_CORE_EXTERN_C_BEGIN extern "C" {
#define QORV_CORE_EXTERN_C_END }
#else
#define QORV_CORE_EXTERN_C_BEGIN
#define QORV_CORE_EXTERN_C_END
#endif
