// Q generation and Q application of std::complex<double>: the public unmqr and ungqr overloads and their
// queries, and every layer they reach.
#include "../front.hpp"

// Builds Q generation and Q application for double-precision complex numbers. The overloads share
// the names unmqr and ungqr with other element types, so the argument types alone pick them. Each
// one forwards to public_apply or public_generate with the element type given explicitly, and the
// size queries are instantiated last.
QORV_INSTANTIATE_Z(QORV_ORTHOGONAL)

namespace tavrin::qorv::lapack {

// The work may still be running when this returns, so a, tau, c and the scratchpad must stay
// allocated until the returned event completes. a and tau are read, never written, which lets
// several calls share one factorization; c is overwritten with the product.
sycl::event unmqr(sycl::queue& queue, side s, transpose trans, std::int64_t m, std::int64_t n, std::int64_t k,
                  const std::complex<double>* a, std::int64_t lda, const std::complex<double>* tau,
                  std::complex<double>* c, std::int64_t ldc, std::complex<double>* scratchpad,
                  std::int64_t scratchpad_size, const std::vector<sycl::event>& deps) {
  return ucf::orth::public_apply<std::complex<double>>(queue, s, trans, m, n, k, a, lda, tau, c, ldc, scratchpad,
                                                       scratchpad_size, deps);
}

void unmqr(sycl::queue& queue, side s, transpose trans, std::int64_t m, std::int64_t n, std::int64_t k,
           sycl::buffer<std::complex<double>>& a, std::int64_t lda, sycl::buffer<std::complex<double>>& tau,
           sycl::buffer<std::complex<double>>& c, std::int64_t ldc, sycl::buffer<std::complex<double>>& scratchpad,
           std::int64_t scratchpad_size) {
  ucf::orth::public_apply<std::complex<double>>(queue, s, trans, m, n, k, a, lda, tau, c, ldc, scratchpad,
                                                scratchpad_size);
}

sycl::event ungqr(sycl::queue& queue, std::int64_t m, std::int64_t n, std::int64_t k, std::complex<double>* a,
                  std::int64_t lda, const std::complex<double>* tau, std::complex<double>* scratchpad,
                  std::int64_t scratchpad_size, const std::vector<sycl::event>& deps) {
  return ucf::orth::public_generate<std::complex<double>>(queue, m, n, k, a, lda, tau, scratchpad, scratchpad_size,
                                                          deps);
}

// a carries the reflectors in and Q out, so a caller that still needs the factorization must copy
// it first. tau is an input, although its buffer is taken by non-const reference.
void ungqr(sycl::queue& queue, std::int64_t m, std::int64_t n, std::int64_t k, sycl::buffer<std::complex<double>>& a,
           std::int64_t lda, sycl::buffer<std::complex<double>>& tau, sycl::buffer<std::complex<double>>& scratchpad,
           std::int64_t scratchpad_size) {
  ucf::orth::public_generate<std::complex<double>>(queue, m, n, k, a, lda, tau, scratchpad, scratchpad_size);
}

// Emits the query for this type, so that a caller seeing just its declaration links.
template std::int64_t unmqr_scratchpad_size<std::complex<double>>(sycl::queue&, side, transpose, std::int64_t,
                                                                  std::int64_t, std::int64_t, std::int64_t,
                                                                  std::int64_t);
template std::int64_t ungqr_scratchpad_size<std::complex<double>, nullptr>(sycl::queue&, std::int64_t, std::int64_t,
                                                                           std::int64_t, std::int64_t);

}  // namespace tavrin::qorv::lapack
