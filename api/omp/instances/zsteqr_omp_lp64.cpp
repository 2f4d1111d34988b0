// The LP64 complex double entry qorv_lapack_zsteqr_omp_offload_lp64.
#include "../eigen_entries.hpp"

// z is complex while d, e and work are real, so vectors of a reduced Hermitian matrix can be
// updated; work has no length argument.
extern "C" void qorv_lapack_zsteqr_omp_offload_lp64(const char* compz, const int* n, double* d, double* e,
                                                    qorv_omp_complex16* z, const int* ldz, double* work, int* info,
                                                    void* interop) noexcept {
  tavrin::qorv::lapack::internal::steqr_omp_offload_iface<std::complex<double>, int, double>(
      "qorv_lapack_zsteqr_omp_offload_lp64", compz, n, d, e, z, ldz, work, info, interop);
}
