// Q generation and Q application of double: the public ormqr and orgqr overloads and their
// queries, and every layer they reach.
#include "../front.hpp"

// Builds Q generation and Q application for double, under the real names ormqr and orgqr. Each
// public overload fixes the element type and forwards to public_apply or public_generate, which
// take USM pointers and buffers alike. The explicit instantiations at the end emit the size
// queries a caller uses before allocating the scratchpad.
QORV_INSTANTIATE_D(QORV_ORTHOGONAL)

namespace tavrin::qorv::lapack {

sycl::event ormqr(sycl::queue& queue, side s, transpose trans, std::int64_t m, std::int64_t n, std::int64_t k,
                  const double* a, std::int64_t lda, const double* tau, double* c, std::int64_t ldc, double* scratchpad,
                  std::int64_t scratchpad_size, const std::vector<sycl::event>& deps) {
  return ucf::orth::public_apply<double>(queue, s, trans, m, n, k, a, lda, tau, c, ldc, scratchpad, scratchpad_size,
                                         deps);
}

// Takes no dependency list and returns no event: the SYCL runtime orders this work against other
// commands through their accessors to the same buffers.
void ormqr(sycl::queue& queue, side s, transpose trans, std::int64_t m, std::int64_t n, std::int64_t k,
           sycl::buffer<double>& a, std::int64_t lda, sycl::buffer<double>& tau, sycl::buffer<double>& c,
           std::int64_t ldc, sycl::buffer<double>& scratchpad, std::int64_t scratchpad_size) {
  ucf::orth::public_apply<double>(queue, s, trans, m, n, k, a, lda, tau, c, ldc, scratchpad, scratchpad_size);
}

// Works in place: the first k columns of a hold the reflectors on entry, and all n columns hold Q
// on completion. With m = 100, n = 20 and k = 10, 10 reflectors go in and 20 columns of length 100
// come out.
sycl::event orgqr(sycl::queue& queue, std::int64_t m, std::int64_t n, std::int64_t k, double* a, std::int64_t lda,
                  const double* tau, double* scratchpad, std::int64_t scratchpad_size,
                  const std::vector<sycl::event>& deps) {
  return ucf::orth::public_generate<double>(queue, m, n, k, a, lda, tau, scratchpad, scratchpad_size, deps);
}

void orgqr(sycl::queue& queue, std::int64_t m, std::int64_t n, std::int64_t k, sycl::buffer<double>& a,
           std::int64_t lda, sycl::buffer<double>& tau, sycl::buffer<double>& scratchpad,
           std::int64_t scratchpad_size) {
  ucf::orth::public_generate<double>(queue, m, n, k, a, lda, tau, scratchpad, scratchpad_size);
}

template std::int64_t ormqr_scratchpad_size<double>(sycl::queue&, side, transpose, std::int64_t, std::int64_t,
                                                    std::int64_t, std::int64_t, std::int64_t);
template std::int64_t orgqr_scratchpad_size<double, nullptr>(sycl::queue&, std::int64_t, std::int64_t, std::int64_t,
                                                             std::int64_t);

}  // namespace tavrin::qorv::lapack
