// The ILP64 double entry qorv_lapack_dgebrd_omp_offload_ilp64.
#include "../entries.hpp"

// Reduces a general matrix to bidiagonal form by forwarding to the shared gebrd template with long
// as the index type; nothing is checked or dereferenced here, and info carries the status back.
extern "C" void qorv_lapack_dgebrd_omp_offload_ilp64(const long* m, const long* n, double* a, const long* lda,
                                                     double* d, double* e, double* tauq, double* taup, double* work,
                                                     const long* lwork, long* info, void* interop) noexcept {
  tavrin::qorv::lapack::internal::gebrd_omp_offload_iface<double, long, double>(
      "qorv_lapack_dgebrd_omp_offload_ilp64", m, n, a, lda, d, e, tauq, taup, work, lwork, info, interop);
}
