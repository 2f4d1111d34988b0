// The ILP64 complex double entry qorv_lapack_zsteqr_omp_offload_ilp64.
#include "../eigen_entries.hpp"

// Eigenvalues of a real tridiagonal matrix, with compz deciding what happens to the vectors in z;
// d and e are writable, so the input does not survive.
extern "C" void qorv_lapack_zsteqr_omp_offload_ilp64(const char* compz, const long* n, double* d, double* e,
                                                     qorv_omp_complex16* z, const long* ldz, double* work, long* info,
                                                     void* interop) noexcept {
  tavrin::qorv::lapack::internal::steqr_omp_offload_iface<std::complex<double>, long, double>(
      "qorv_lapack_zsteqr_omp_offload_ilp64", compz, n, d, e, z, ldz, work, info, interop);
}
