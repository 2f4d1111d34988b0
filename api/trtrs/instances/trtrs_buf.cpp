// The public trtrs, buffer form and its middle level, for the four types.
#include "../trtrs.hpp"
// Builds the buffer solver templates for triangular systems and lays the plain overloads over
// them. trtrs.hpp declares these instances extern, so this explicit instantiation is what the
// calls below and the batched solves link to. Each overload enters the front that takes no plan;
// it builds one for memory::buf and passes it to the front that checks the arguments and runs the
// solve.
QORV_INSTANTIATE(QORV_TRTRS_BUF)

namespace tavrin::qorv::lapack {

void trtrs(sycl::queue& queue, uplo uplo, transpose trans, diag diag, std::int64_t n, std::int64_t nrhs,
           sycl::buffer<float, 1>& a, std::int64_t lda, sycl::buffer<float, 1>& b, std::int64_t ldb,
           sycl::buffer<float, 1>& scratchpad, std::int64_t scratchpad_size) {
  // The zeros are the offsets of a, b and scratchpad, so each is used from its first element. They
  // are int literals and convert only because std::int64_t is named for I; deduction would find
  // two conflicting types.
  front::trtrs<float, std::int64_t, float>(queue, uplo, trans, diag, n, nrhs, a, 0, lda, b, 0, ldb, scratchpad, 0,
                                           scratchpad_size);
}

void trtrs(sycl::queue& queue, uplo uplo, transpose trans, diag diag, std::int64_t n, std::int64_t nrhs,
           sycl::buffer<double, 1>& a, std::int64_t lda, sycl::buffer<double, 1>& b, std::int64_t ldb,
           sycl::buffer<double, 1>& scratchpad, std::int64_t scratchpad_size) {
  front::trtrs<double, std::int64_t, double>(queue, uplo, trans, diag, n, nrhs, a, 0, lda, b, 0, ldb, scratchpad, 0,
                                             scratchpad_size);
}

// Inside the body uplo and diag mean the arguments, which hide the enum types of the same names.
void trtrs(sycl::queue& queue, uplo uplo, transpose trans, diag diag, std::int64_t n, std::int64_t nrhs,
           sycl::buffer<std::complex<float>, 1>& a, std::int64_t lda, sycl::buffer<std::complex<float>, 1>& b,
           std::int64_t ldb, sycl::buffer<std::complex<float>, 1>& scratchpad, std::int64_t scratchpad_size) {
  front::trtrs<std::complex<float>, std::int64_t, float>(queue, uplo, trans, diag, n, nrhs, a, 0, lda, b, 0, ldb,
                                                         scratchpad, 0, scratchpad_size);
}

void trtrs(sycl::queue& queue, uplo uplo, transpose trans, diag diag, std::int64_t n, std::int64_t nrhs,
           sycl::buffer<std::complex<double>, 1>& a, std::int64_t lda, sycl::buffer<std::complex<double>, 1>& b,
           std::int64_t ldb, sycl::buffer<std::complex<double>, 1>& scratchpad, std::int64_t scratchpad_size) {
  front::trtrs<std::complex<double>, std::int64_t, double>(queue, uplo, trans, diag, n, nrhs, a, 0, lda, b, 0, ldb,
                                                           scratchpad, 0, scratchpad_size);
}

}  // namespace tavrin::qorv::lapack
