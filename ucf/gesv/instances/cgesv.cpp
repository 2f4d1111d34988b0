// gesv instances for complex_float: the fronts of both memory models, the public overloads and the query.
#include "../gesv.hpp"

namespace tavrin::qorv::lapack {

// Solves linear systems with single-precision complex coefficients by LU factorization, through a
// USM overload, a buffer overload and a scratchpad query. Both overloads go through public_gesv to
// one front, which checks the arguments, plans the work and then has a overwritten by the factors
// and b by the solution.
sycl::event gesv(sycl::queue& queue, std::int64_t n, std::int64_t nrhs, std::complex<float>* a, std::int64_t lda,
                 std::int64_t* ipiv, std::complex<float>* b, std::int64_t ldb, std::complex<float>* scratchpad,
                 std::int64_t scratchpad_size, const std::vector<sycl::event>& deps) {
  return ucf::gesv_detail::public_gesv<std::complex<float>>(queue, n, nrhs, a, lda, ipiv, b, ldb, scratchpad,
                                                            scratchpad_size, deps);
}

void gesv(sycl::queue& queue, std::int64_t n, std::int64_t nrhs, sycl::buffer<std::complex<float>, 1>& a,
          std::int64_t lda, sycl::buffer<std::int64_t, 1>& ipiv, sycl::buffer<std::complex<float>, 1>& b,
          std::int64_t ldb, sycl::buffer<std::complex<float>, 1>& scratchpad, std::int64_t scratchpad_size) {
  ucf::gesv_detail::public_gesv<std::complex<float>>(queue, n, nrhs, a, lda, ipiv, b, ldb, scratchpad, scratchpad_size);
}

// This explicit instantiation emits the query's code here; nullptr fills its unnamed void*
// template parameter.
template std::int64_t gesv_scratchpad_size<std::complex<float>, nullptr>(sycl::queue&, std::int64_t, std::int64_t,
                                                                         std::int64_t, std::int64_t);

}  // namespace tavrin::qorv::lapack
