// Public potrf (USM and buffer) and potrf_scratchpad_size for the four element types: the matrix
// and the scratchpad wrapped in ucf views, then the ucf front.
#include <algorithm>
#include <cstdint>
#include <string>

#include <qorv/checks.hpp>
#include <qorv/errors.hpp>
#include <qorv/potrf.hpp>
#include <qorv/types.hpp>
#include <tavrin/qorv/lapack/potrf.hpp>

namespace tavrin::qorv::lapack {

namespace ucf {

// One element of T in every mode; only the checks and the names they report differ.
template <typename T>
std::int64_t potrf_scratchpad_size(sycl::queue& queue, qorv::uplo uplo, std::int64_t n, std::int64_t lda,
                                   param_check mode) {
  // The lambda does the tests and check_in_mode supplies the routine name to report and whether
  // this is a size query. The tests run in argument order, so a call with several bad arguments
  // names the first: n = -1 with lda = 0 reports n, not lda.
  check_in_mode(mode, "potrf_scratchpad_size", "potrf", [&](const char* name, bool query) {
    // Testing the unsigned byte accepts 0 and 1 and rejects a value cast into the enum from
    // outside that range; -1 would arrive as 255.
    if (static_cast<std::uint8_t>(uplo) >= 2) utility::throw_invalid_argument(name, 2, "uplo");
    if (n < 0) utility::throw_invalid_argument(name, 3, "n");
    // The bound stays at 1 for an empty matrix: n = 0 needs lda >= 1, n = 5 needs lda >= 5. The
    // position differs because potrf takes a between n and lda, which moves lda from fourth to
    // fifth.
    if (lda < std::max<std::int64_t>(1, n)) utility::throw_invalid_argument(name, query ? 4 : 5, "lda");
  });
  return internal::potrf_plan<T>::scratchpad_size();
}

}  // namespace ucf

template <typename T, typename>
std::int64_t potrf_scratchpad_size(sycl::queue& queue, qorv::uplo upper_lower, std::int64_t n, std::int64_t lda) {
  return ucf::potrf_scratchpad_size<T>(queue, upper_lower, n, lda, param_check::query);
}

namespace {

template <typename T>
sycl::event potrf_usm(sycl::queue& queue, qorv::uplo upper_lower, std::int64_t n, T* a, std::int64_t lda,
                      T* scratchpad, std::int64_t scratchpad_size, const std::vector<sycl::event>& deps) {
  // Nothing has checked n, lda or the size yet, so the views are built from the caller's raw
  // values.
  const auto v = ucf::usm_square(a, n, lda, scratchpad, scratchpad_size);
  return ucf::potrf<T, ucf::api::usm>(queue, upper_lower, n, v.a, lda, v.scratchpad, scratchpad_size, deps);
}

template <typename T>
void potrf_buf(sycl::queue& queue, qorv::uplo upper_lower, std::int64_t n, sycl::buffer<T>& a, std::int64_t lda,
               sycl::buffer<T>& scratchpad, std::int64_t scratchpad_size) {
  const auto v = ucf::buffer_square(a, n, lda, scratchpad, scratchpad_size);
  // The dependency list is empty and the event is dropped, because the SYCL runtime orders
  // commands by the buffers they access.
  ucf::potrf<T, ucf::api::buffer>(queue, upper_lower, n, v.a, lda, v.scratchpad, scratchpad_size, {});
}

}  // namespace

// The explicit instantiations are needed because the template bodies live in this source file;
// other translation units can link only to what is instantiated here.
#define QORV_POTRF_PUBLIC(T, R, p)                                                                                \
  sycl::event potrf(sycl::queue& queue, qorv::uplo upper_lower, std::int64_t n, T* a, std::int64_t lda,            \
                    T* scratchpad, std::int64_t scratchpad_size, const std::vector<sycl::event>& deps) {          \
    return potrf_usm(queue, upper_lower, n, a, lda, scratchpad, scratchpad_size, deps);                            \
  }                                                                                                                \
  void potrf(sycl::queue& queue, qorv::uplo upper_lower, std::int64_t n, sycl::buffer<T>& a, std::int64_t lda,     \
             sycl::buffer<T>& scratchpad, std::int64_t scratchpad_size) {                                          \
    potrf_buf(queue, upper_lower, n, a, lda, scratchpad, scratchpad_size);                                         \
  }                                                                                                                \
  template std::int64_t ucf::potrf_scratchpad_size<T>(sycl::queue& queue, qorv::uplo uplo, std::int64_t n,         \
                                                      std::int64_t lda, param_check mode);                         \
  template std::int64_t potrf_scratchpad_size<T, void>(sycl::queue&, qorv::uplo, std::int64_t, std::int64_t);
QORV_INSTANTIATE(QORV_POTRF_PUBLIC)
#undef QORV_POTRF_PUBLIC

}  // namespace tavrin::qorv::lapack
