// gesv instances for float: the fronts of both memory models, the public overloads and the query.
#include "../gesv.hpp"

namespace tavrin::qorv::lapack {

// Gives float its LU solve entry points for USM pointers and buffers, plus the query that tells a
// caller how large the scratchpad must be. An exactly zero pivot surfaces as an exception from the
// call itself, with b left unsolved.
sycl::event gesv(sycl::queue& queue, std::int64_t n, std::int64_t nrhs, float* a, std::int64_t lda, std::int64_t* ipiv,
                 float* b, std::int64_t ldb, float* scratchpad, std::int64_t scratchpad_size,
                 const std::vector<sycl::event>& deps) {
  return ucf::gesv_detail::public_gesv<float>(queue, n, nrhs, a, lda, ipiv, b, ldb, scratchpad, scratchpad_size, deps);
}

void gesv(sycl::queue& queue, std::int64_t n, std::int64_t nrhs, sycl::buffer<float, 1>& a, std::int64_t lda,
          sycl::buffer<std::int64_t, 1>& ipiv, sycl::buffer<float, 1>& b, std::int64_t ldb,
          sycl::buffer<float, 1>& scratchpad, std::int64_t scratchpad_size) {
  // The argument list without deps matches the buffer overload of public_gesv, which hands the
  // front an empty dependency list.
  ucf::gesv_detail::public_gesv<float>(queue, n, nrhs, a, lda, ipiv, b, ldb, scratchpad, scratchpad_size);
}

template std::int64_t gesv_scratchpad_size<float, nullptr>(sycl::queue&, std::int64_t, std::int64_t, std::int64_t,
                                                           std::int64_t);

}  // namespace tavrin::qorv::lapack
