// The core's host LAPACK as overloads over the element type, the oracle of the suites:
// host_getrf, host_getrfnp, host_laswp, host_getri, host_trtrs, host_potrf, host_potri, host_potrs
// and the eigen-solver family (host_syevd, host_heevd, host_syevx, host_heevx, host_sytrd, host_hetrd,
// host_orgtr, host_ungtr, host_steqr), each with the core's
// parameters. The complex types are the standard ones, so this header must come before anything
// else that includes <qorv_core.h>.
#pragma once

#include <complex>

#define QORV_Complex8 std::complex<float>
#define QORV_Complex16 std::complex<double>
#include <qorv_core.h>

namespace qorv_test {

#define QORV_TEST_HOST_OVERLOAD(p, stem, params, args, query) \
  inline void host_##stem params { qorv_lapack_##p##stem args; }
QORV_CORE_SDCZ(QORV_CORE_L_GETRF, QORV_TEST_HOST_OVERLOAD, getrf)
QORV_CORE_SDCZ(QORV_CORE_O_GETRFNP, QORV_TEST_HOST_OVERLOAD, getrfnp)
QORV_CORE_SDCZ(QORV_CORE_L_LASWP, QORV_TEST_HOST_OVERLOAD, laswp)
QORV_CORE_SDCZ(QORV_CORE_L_GETRI, QORV_TEST_HOST_OVERLOAD, getri)
QORV_CORE_SDCZ(QORV_CORE_L_TRTRS, QORV_TEST_HOST_OVERLOAD, trtrs)
QORV_CORE_SDCZ(QORV_CORE_L_POTRF, QORV_TEST_HOST_OVERLOAD, potrf)
QORV_CORE_SDCZ(QORV_CORE_L_POTRF, QORV_TEST_HOST_OVERLOAD, potri)
QORV_CORE_SDCZ(QORV_CORE_L_POTRS, QORV_TEST_HOST_OVERLOAD, potrs)
QORV_CORE_SD(QORV_CORE_L_SYEVD, QORV_TEST_HOST_OVERLOAD, syevd)
QORV_CORE_CZ(QORV_CORE_L_HEEVD, QORV_TEST_HOST_OVERLOAD, heevd)
QORV_CORE_SD(QORV_CORE_L_SYEVX, QORV_TEST_HOST_OVERLOAD, syevx)
QORV_CORE_CZ(QORV_CORE_L_HEEVX, QORV_TEST_HOST_OVERLOAD, heevx)
QORV_CORE_SD(QORV_CORE_L_SYTRD, QORV_TEST_HOST_OVERLOAD, sytrd)
QORV_CORE_CZ(QORV_CORE_L_SYTRD, QORV_TEST_HOST_OVERLOAD, hetrd)
QORV_CORE_SD(QORV_CORE_L_ORGTR, QORV_TEST_HOST_OVERLOAD, orgtr)
QORV_CORE_CZ(QORV_CORE_L_ORGTR, QORV_TEST_HOST_OVERLOAD, ungtr)
QORV_CORE_SDCZ(QORV_CORE_L_STEQR, QORV_TEST_HOST_OVERLOAD, steqr)
#undef QORV_TEST_HOST_OVERLOAD

}  // namespace qorv_test
