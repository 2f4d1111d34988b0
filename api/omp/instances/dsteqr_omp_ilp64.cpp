// The ILP64 double entry qorv_lapack_dsteqr_omp_offload_ilp64.
#include "../eigen_entries.hpp"

// Finds eigenvalues, and optionally eigenvectors, of a tridiagonal matrix given by d and e, both
// overwritten. There is no lwork, so the caller must size work from n beforehand.
extern "C" void qorv_lapack_dsteqr_omp_offload_ilp64(const char* compz, const long* n, double* d, double* e, double* z,
                                                     const long* ldz, double* work, long* info,
                                                     void* interop) noexcept {
  tavrin::qorv::lapack::internal::steqr_omp_offload_iface<double, long, double>(
      "qorv_lapack_dsteqr_omp_offload_ilp64", compz, n, d, e, z, ldz, work, info, interop);
}
