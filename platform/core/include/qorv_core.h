/* Host math core library: host LAPACK (qorv_lapack_*), host BLAS (qorv_blas_*, qorv_trans_qorv_*) and
 * services (qorv_serv_*), with 64-bit integers and Fortran calling conventions. Usable from C and C++.
 *
 * Every host routine computes on the calling thread plus, for large problems, QORV_CORE_THREADS - 1
 * helper threads (the environment variable is read once, at the first host routine; default 1). */
#ifndef QORV_CORE_H
#define QORV_CORE_H

#include "qorv_core_types.h"
#include "qorv_core_blas.h"
#include "qorv_core_lapack.h"
#include "qorv_core_service.h"

#endif
