// The core's host LAPACK as overloads over the element type, the oracle of the suites:
// host_getrf, host_getrfnp, host_laswp, host_getri, host_trtrs, host_potrf, host_potri, host_potrs,
// host_geqrf, host_orgqr/ungqr, host_ormqr/unmqr, host_sytrf, host_gebrd, host_sytrd/hetrd,
// host_ormrq/unmrq and host_ormtr/unmtr, each with the core's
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
QORV_CORE_SDCZ(QORV_CORE_L_GEQRF, QORV_TEST_HOST_OVERLOAD, geqrf)
QORV_CORE_SD(QORV_CORE_L_ORGQR, QORV_TEST_HOST_OVERLOAD, orgqr)
QORV_CORE_CZ(QORV_CORE_L_ORGQR, QORV_TEST_HOST_OVERLOAD, ungqr)
QORV_CORE_SD(QORV_CORE_L_ORMQR, QORV_TEST_HOST_OVERLOAD, ormqr)
QORV_CORE_CZ(QORV_CORE_L_ORMQR, QORV_TEST_HOST_OVERLOAD, unmqr)
QORV_CORE_SDCZ(QORV_CORE_L_SYTRF, QORV_TEST_HOST_OVERLOAD, sytrf)
QORV_CORE_SDCZ(QORV_CORE_L_GEBRD, QORV_TEST_HOST_OVERLOAD, gebrd)
QORV_CORE_SD(QORV_CORE_L_SYTRD, QORV_TEST_HOST_OVERLOAD, sytrd)
QORV_CORE_CZ(QORV_CORE_L_SYTRD, QORV_TEST_HOST_OVERLOAD, hetrd)
QORV_CORE_SD(QORV_CORE_L_ORMQR, QORV_TEST_HOST_OVERLOAD, ormrq)
QORV_CORE_CZ(QORV_CORE_L_ORMQR, QORV_TEST_HOST_OVERLOAD, unmrq)
QORV_CORE_SD(QORV_CORE_L_ORMTR, QORV_TEST_HOST_OVERLOAD, ormtr)
QORV_CORE_CZ(QORV_CORE_L_ORMTR, QORV_TEST_HOST_OVERLOAD, unmtr)
#undef QORV_TEST_HOST_OVERLOAD

}  // namespace qorv_test
