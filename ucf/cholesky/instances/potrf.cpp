// Public potrf (USM and buffer) and potrf_scratchpad_size for the four element types, with the ucf
// query they forward to.
#include <tavrin/qorv/lapack/potrf.hpp>

#include "../front.hpp"

namespace tavrin::qorv::lapack {

// The result is the plan's constant for T, so n and lda are checked but do not change it. An empty
// matrix still needs lda of at least 1.
template <typename T, typename>
std::int64_t potrf_scratchpad_size(sycl::queue& queue, qorv::uplo upper_lower, std::int64_t n, std::int64_t lda) {
  // Query mode makes a bad lda report position 4, its place in this signature; potrf itself
  // reports 5, because the matrix comes before lda there.
  return ucf::potrf_scratchpad_size<T>(queue, upper_lower, n, lda, param_check::query);
}

// For n > 0 the info word is read back before the return, so a matrix that is not positive
// definite raises the computation error from this call and the returned event is a default one.
// With n == 0 the event is folded from deps.
sycl::event potrf(sycl::queue& queue, qorv::uplo upper_lower, std::int64_t n, float* a, std::int64_t lda,
                  float* scratchpad, std::int64_t scratchpad_size, const std::vector<sycl::event>& deps) {
  return ucf::on_square(a, n, lda, scratchpad, scratchpad_size, [&](auto av, auto sv) {
    // Only T is spelled out; the memory model is deduced from av and sv. The plan is built inside,
    // after the argument checks.
    return ucf::potrf<float>(queue, upper_lower, n, av, lda, sv, scratchpad_size, deps);
  });
}
void potrf(sycl::queue& queue, qorv::uplo upper_lower, std::int64_t n, sycl::buffer<float>& a, std::int64_t lda,
           sycl::buffer<float>& scratchpad, std::int64_t scratchpad_size) {
  ucf::on_square(a, n, lda, scratchpad, scratchpad_size, [&](auto av, auto sv) {
    // Buffers carry their own ordering, so the dependency list is empty and the event is dropped;
    // errors still leave as exceptions.
    return ucf::potrf<float>(queue, upper_lower, n, av, lda, sv, scratchpad_size, {});
  });
}

// Argument errors count the queue as position 1: n = 3 with lda = 2 fails at position 5, and a
// scratchpad_size of 0 at position 7.
sycl::event potrf(sycl::queue& queue, qorv::uplo upper_lower, std::int64_t n, double* a, std::int64_t lda,
                  double* scratchpad, std::int64_t scratchpad_size, const std::vector<sycl::event>& deps) {
  return ucf::on_square(a, n, lda, scratchpad, scratchpad_size, [&](auto av, auto sv) {
    return ucf::potrf<double>(queue, upper_lower, n, av, lda, sv, scratchpad_size, deps);
  });
}
void potrf(sycl::queue& queue, qorv::uplo upper_lower, std::int64_t n, sycl::buffer<double>& a, std::int64_t lda,
           sycl::buffer<double>& scratchpad, std::int64_t scratchpad_size) {
  ucf::on_square(a, n, lda, scratchpad, scratchpad_size, [&](auto av, auto sv) {
    return ucf::potrf<double>(queue, upper_lower, n, av, lda, sv, scratchpad_size, {});
  });
}

// In the portable leaf kernel a complex pivot counts by its real part alone, and its root is
// stored with a zero imaginary part: a first entry of 4+1i becomes 2+0i.
sycl::event potrf(sycl::queue& queue, qorv::uplo upper_lower, std::int64_t n, std::complex<float>* a, std::int64_t lda,
                  std::complex<float>* scratchpad, std::int64_t scratchpad_size, const std::vector<sycl::event>& deps) {
  return ucf::on_square(a, n, lda, scratchpad, scratchpad_size, [&](auto av, auto sv) {
    return ucf::potrf<std::complex<float>>(queue, upper_lower, n, av, lda, sv, scratchpad_size, deps);
  });
}
void potrf(sycl::queue& queue, qorv::uplo upper_lower, std::int64_t n, sycl::buffer<std::complex<float>>& a,
           std::int64_t lda, sycl::buffer<std::complex<float>>& scratchpad, std::int64_t scratchpad_size) {
  ucf::on_square(a, n, lda, scratchpad, scratchpad_size, [&](auto av, auto sv) {
    return ucf::potrf<std::complex<float>>(queue, upper_lower, n, av, lda, sv, scratchpad_size, {});
  });
}

sycl::event potrf(sycl::queue& queue, qorv::uplo upper_lower, std::int64_t n, std::complex<double>* a, std::int64_t lda,
                  std::complex<double>* scratchpad, std::int64_t scratchpad_size,
                  const std::vector<sycl::event>& deps) {
  return ucf::on_square(a, n, lda, scratchpad, scratchpad_size, [&](auto av, auto sv) {
    return ucf::potrf<std::complex<double>>(queue, upper_lower, n, av, lda, sv, scratchpad_size, deps);
  });
}
void potrf(sycl::queue& queue, qorv::uplo upper_lower, std::int64_t n, sycl::buffer<std::complex<double>>& a,
           std::int64_t lda, sycl::buffer<std::complex<double>>& scratchpad, std::int64_t scratchpad_size) {
  ucf::on_square(a, n, lda, scratchpad, scratchpad_size, [&](auto av, auto sv) {
    return ucf::potrf<std::complex<double>>(queue, upper_lower, n, av, lda, sv, scratchpad_size, {});
  });
}

// The public template is defined only in this source, so callers link against these explicit
// instantiations. R and p are not used in the body.
#define QORV_POTRF_QUERIES(T, R, p)                                                                        \
  template std::int64_t ucf::potrf_scratchpad_size<T>(sycl::queue& queue, qorv::uplo uplo, std::int64_t n, \
                                                      std::int64_t lda, param_check mode);                 \
  template std::int64_t potrf_scratchpad_size<T, void>(sycl::queue&, qorv::uplo, std::int64_t, std::int64_t);
QORV_INSTANTIATE(QORV_POTRF_QUERIES)
#undef QORV_POTRF_QUERIES

}  // namespace tavrin::qorv::lapack
