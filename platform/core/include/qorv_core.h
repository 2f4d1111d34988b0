/* Host math core library: host LAPACK (qorv_lapack_*, with the batched Cholesky factorizations that LAPACK
 * lacks), host BLAS (qorv_blas_*, qorv_trans_qorv_*) and
 * services (qorv_serv_*), with 64-bit integers and Fortran calling conventions. Usable from C and C++.
 *
 * Every host routine computes on the calling thread. A large level-3 BLAS or LAPACK call that finds cores of the
 * process's budget free (QORV_CORE_THREADS, read once, default every processor the process may run on) also uses them
 * as helper threads; see qorv_serv_thread_cap.
 *
 * The host library is loaded on the first call that needs it. To a C++ caller, a routine that cannot be had throws:
 * std::bad_alloc when the load failed for want of memory (the next call loads again), std::runtime_error with the text
 * of service message 2 when the library cannot be loaded (the load is not tried again: a missing or unloadable file
 * stays so) or of message 3 when it lacks the routine; the message is printed too, and
 * qorv_serv_host_library_failures counts those calls. A complex routine that its host library would have read past
 * the caller's matrix or workspace (one column, one workspace length) runs on a compact copy with room for that read;
 * a call whose copy cannot be had throws std::bad_alloc before anything runs, leaves every operand as it was, and is
 * counted there too. */
#ifndef QORV_CORE_H
#define QORV_CORE_H

#include "qorv_core_types.h"
#include "qorv_core_blas.h"
#include "qorv_core_lapack.h"
#include "qorv_core_service.h"
#include "qorv_core_cholesky.h"

#endif
