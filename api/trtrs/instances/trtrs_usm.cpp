// The public trtrs, USM form and its middle level, for the four types.
#include "../trtrs.hpp"
// Instantiates the USM solver templates that trtrs.hpp declares extern and wraps them in plain
// overloads. A call goes from the plan-building front to the plan-taking one, which checks the
// arguments, keeps the info slot at the start of scratchpad and submits the solve after deps. The
// caller waits on the returned event before reading b or freeing an operand.
QORV_INSTANTIATE(QORV_TRTRS_USM)

namespace tavrin::qorv::lapack {

sycl::event trtrs(sycl::queue& queue, uplo uplo, transpose trans, diag diag, std::int64_t n, std::int64_t nrhs,
                  const float* a, std::int64_t lda, float* b, std::int64_t ldb, float* scratchpad,
                  std::int64_t scratchpad_size, const std::vector<sycl::event>& deps) {
  return front::trtrs<float, std::int64_t, float>(queue, uplo, trans, diag, n, nrhs, a, lda, b, ldb, scratchpad,
                                                  scratchpad_size, deps);
}

// An empty system still needs valid leading dimensions: they are compared with max(1, n), so n = 0
// with lda = 0 is rejected as parameter 8.
sycl::event trtrs(sycl::queue& queue, uplo uplo, transpose trans, diag diag, std::int64_t n, std::int64_t nrhs,
                  const double* a, std::int64_t lda, double* b, std::int64_t ldb, double* scratchpad,
                  std::int64_t scratchpad_size, const std::vector<sycl::event>& deps) {
  return front::trtrs<double, std::int64_t, double>(queue, uplo, trans, diag, n, nrhs, a, lda, b, ldb, scratchpad,
                                                    scratchpad_size, deps);
}

sycl::event trtrs(sycl::queue& queue, uplo uplo, transpose trans, diag diag, std::int64_t n, std::int64_t nrhs,
                  const std::complex<float>* a, std::int64_t lda, std::complex<float>* b, std::int64_t ldb,
                  std::complex<float>* scratchpad, std::int64_t scratchpad_size, const std::vector<sycl::event>& deps) {
  // R, the real type given last, appears in no parameter of the front, so it cannot be deduced and
  // must be named.
  return front::trtrs<std::complex<float>, std::int64_t, float>(queue, uplo, trans, diag, n, nrhs, a, lda, b, ldb,
                                                                scratchpad, scratchpad_size, deps);
}

// a is only read, while b holds the right-hand sides on entry and is overwritten with the
// solution.
sycl::event trtrs(sycl::queue& queue, uplo uplo, transpose trans, diag diag, std::int64_t n, std::int64_t nrhs,
                  const std::complex<double>* a, std::int64_t lda, std::complex<double>* b, std::int64_t ldb,
                  std::complex<double>* scratchpad, std::int64_t scratchpad_size,
                  const std::vector<sycl::event>& deps) {
  return front::trtrs<std::complex<double>, std::int64_t, double>(queue, uplo, trans, diag, n, nrhs, a, lda, b, ldb,
                                                                  scratchpad, scratchpad_size, deps);
}

}  // namespace tavrin::qorv::lapack
