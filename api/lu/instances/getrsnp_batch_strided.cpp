// The public strided getrsnp_batch (USM and buffers) for the four element types.
#include "../lu_batch_front.hpp"

namespace tavrin::qorv::lapack {

using lu_batch_front::I;

// Solves a batch of systems from LU factors made without row interchanges, in a USM and a buffer
// overload per element type. There is no ipiv argument, so the factors should come from
// getrfnp_batch; factors from a pivoted getrf would give wrong solutions wherever rows were
// swapped. All overloads forward to one front name, where the argument types choose the memory
// model. The factors are read and b receives the solutions.
sycl::event getrsnp_batch(sycl::queue& queue, transpose trans, I n, I nrhs, const float* a, I lda, I stride_a, float* b,
                          I ldb, I stride_b, I batch_size, float* scratchpad, I scratchpad_size,
                          const std::vector<sycl::event>& deps) {
  // The lda and stride_a pair describes the factors, ldb and stride_b the right-hand sides. All
  // are the same integer type, so a swapped pair would compile without complaint.
  return lu_batch_front::getrsnp_batch<float>(queue, trans, n, nrhs, a, lda, stride_a, b, ldb, stride_b, batch_size,
                                              scratchpad, scratchpad_size, deps);
}

// Both a and b are non-const buffer references, so the signature does not show that only b is
// output; the const on a in the pointer form does.
void getrsnp_batch(sycl::queue& queue, transpose trans, I n, I nrhs, sycl::buffer<float, 1>& a, I lda, I stride_a,
                   sycl::buffer<float, 1>& b, I ldb, I stride_b, I batch_size, sycl::buffer<float, 1>& scratchpad,
                   I scratchpad_size) {
  lu_batch_front::getrsnp_batch<float>(queue, trans, n, nrhs, a, lda, stride_a, b, ldb, stride_b, batch_size,
                                       scratchpad, scratchpad_size);
}

// A factorization submitted just before must have its event in deps, or this solve may start
// reading factors that are not finished.
sycl::event getrsnp_batch(sycl::queue& queue, transpose trans, I n, I nrhs, const double* a, I lda, I stride_a,
                          double* b, I ldb, I stride_b, I batch_size, double* scratchpad, I scratchpad_size,
                          const std::vector<sycl::event>& deps) {
  return lu_batch_front::getrsnp_batch<double>(queue, trans, n, nrhs, a, lda, stride_a, b, ldb, stride_b, batch_size,
                                               scratchpad, scratchpad_size, deps);
}

// With buffers that same sequence needs no event, since both kernels access a and the runtime
// orders them.
void getrsnp_batch(sycl::queue& queue, transpose trans, I n, I nrhs, sycl::buffer<double, 1>& a, I lda, I stride_a,
                   sycl::buffer<double, 1>& b, I ldb, I stride_b, I batch_size, sycl::buffer<double, 1>& scratchpad,
                   I scratchpad_size) {
  lu_batch_front::getrsnp_batch<double>(queue, trans, n, nrhs, a, lda, stride_a, b, ldb, stride_b, batch_size,
                                        scratchpad, scratchpad_size);
}

// The matrices and right-hand sides share one element type: real factors with complex right-hand
// sides match no overload.
sycl::event getrsnp_batch(sycl::queue& queue, transpose trans, I n, I nrhs, const std::complex<float>* a, I lda,
                          I stride_a, std::complex<float>* b, I ldb, I stride_b, I batch_size,
                          std::complex<float>* scratchpad, I scratchpad_size, const std::vector<sycl::event>& deps) {
  return lu_batch_front::getrsnp_batch<std::complex<float>>(queue, trans, n, nrhs, a, lda, stride_a, b, ldb, stride_b,
                                                            batch_size, scratchpad, scratchpad_size, deps);
}

void getrsnp_batch(sycl::queue& queue, transpose trans, I n, I nrhs, sycl::buffer<std::complex<float>, 1>& a, I lda,
                   I stride_a, sycl::buffer<std::complex<float>, 1>& b, I ldb, I stride_b, I batch_size,
                   sycl::buffer<std::complex<float>, 1>& scratchpad, I scratchpad_size) {
  lu_batch_front::getrsnp_batch<std::complex<float>>(queue, trans, n, nrhs, a, lda, stride_a, b, ldb, stride_b,
                                                     batch_size, scratchpad, scratchpad_size);
}

// Until the returned event completes, b holds no usable solutions and scratchpad must stay
// allocated.
sycl::event getrsnp_batch(sycl::queue& queue, transpose trans, I n, I nrhs, const std::complex<double>* a, I lda,
                          I stride_a, std::complex<double>* b, I ldb, I stride_b, I batch_size,
                          std::complex<double>* scratchpad, I scratchpad_size, const std::vector<sycl::event>& deps) {
  return lu_batch_front::getrsnp_batch<std::complex<double>>(queue, trans, n, nrhs, a, lda, stride_a, b, ldb, stride_b,
                                                             batch_size, scratchpad, scratchpad_size, deps);
}

// One n, nrhs and trans apply to the whole batch; systems of different shapes need separate calls.
void getrsnp_batch(sycl::queue& queue, transpose trans, I n, I nrhs, sycl::buffer<std::complex<double>, 1>& a, I lda,
                   I stride_a, sycl::buffer<std::complex<double>, 1>& b, I ldb, I stride_b, I batch_size,
                   sycl::buffer<std::complex<double>, 1>& scratchpad, I scratchpad_size) {
  lu_batch_front::getrsnp_batch<std::complex<double>>(queue, trans, n, nrhs, a, lda, stride_a, b, ldb, stride_b,
                                                      batch_size, scratchpad, scratchpad_size);
}

}  // namespace tavrin::qorv::lapack
