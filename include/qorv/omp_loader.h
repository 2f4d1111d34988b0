/* Shims of the OpenMP interop API. The library does not link the OpenMP offload runtime: it opens
 * "libomptarget.so" on first need (qorv_omp_load_lib) and forwards four of its functions through
 * the exported pointers below. */
#ifndef QORV_OMP_LOADER_H
#define QORV_OMP_LOADER_H

#include <stdint.h>

#include <tavrin/qorv/lapack/c_noexcept.h>

#ifdef __cplusplus
extern "C" {
#endif

#pragma GCC visibility push(default)

extern int (*qorv_fp_tgt_get_interop_property)(void* interop, int property_id, void* value);
extern intptr_t (*qorv_fp_omp_get_interop_int)(void* interop, int property_id, int* ret_code);
extern void* (*qorv_fp_omp_get_interop_ptr)(void* interop, int property_id, int* ret_code);
extern const char* (*qorv_fp_omp_get_interop_str)(void* interop, int property_id, int* ret_code);

/* 0 when the runtime is open and all four pointers are filled, -1 otherwise. Only the first call of
 * the process tries; later calls return the same answer. */
int qorv_omp_load_lib(void) QORV_NOEXCEPT;

/* A forwarder whose runtime function cannot be had prints service message 3 with its name, reports
 * the end through the service exit, which returns, and answers its failure result below.
 *
 * __tgt_get_interop_property: 0 when the property's value was stored at value, non-zero otherwise
 * (1 when the runtime function cannot be had). */
int qorv_tgt_get_interop_property(void* interop, int property_id, void* value) QORV_NOEXCEPT;

/* omp_get_interop_int, _ptr, _str. When the runtime function cannot be had the result is 0 (null)
 * and *ret_code, when ret_code is not null, is set to a non-zero code. */
intptr_t qorv_omp_get_interop_int(void* interop, int property_id, int* ret_code) QORV_NOEXCEPT;
void* qorv_omp_get_interop_ptr(void* interop, int property_id, int* ret_code) QORV_NOEXCEPT;
const char* qorv_omp_get_interop_str(void* interop, int property_id, int* ret_code) QORV_NOEXCEPT;

/* 1 normally; 0 when LIBOMPTARGET_OPENCL_USE_SVM starts with '1' (the runtime's OpenCL plug-in
 * then works in shared-virtual-memory mode). Read at every call. */
int qorv_tgt_ocl_use_usm(void) QORV_NOEXCEPT;

#pragma GCC visibility pop

#ifdef __cplusplus
}
#endif

#endif
