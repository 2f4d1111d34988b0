// Public USM potri for the four element types: the caller's pointers as ucf views, then the front end.
#include <qorv/potri.hpp>
#include <qorv/types.hpp>
#include <tavrin/qorv/lapack/potri.hpp>

namespace tavrin::qorv::lapack {
namespace {

template <typename T>
sycl::event potri_usm(sycl::queue& queue, uplo upper_lower, std::int64_t n, T* a, std::int64_t lda, T* scratchpad,
                      std::int64_t scratchpad_size, const std::vector<sycl::event>& deps) {
  // One call wraps both matrix and scratchpad; v has to outlive the next statement, which reads
  // both views from it.
  const auto v = ucf::usm_square(a, n, lda, scratchpad, scratchpad_size);
  // lda and scratchpad_size travel again beside the views, so the front end receives the caller's
  // own numbers. The returned event is what the caller waits on.
  return ucf::potri<T, ucf::api::usm>(queue, upper_lower, n, v.a, lda, v.scratchpad, scratchpad_size, deps);
}

}  // namespace

// R and p go unused; the macro takes them because QORV_INSTANTIATE passes three arguments.
#define QORV_POTRI_USM_PUBLIC(T, R, p)                                                                           \
  sycl::event potri(sycl::queue& queue, uplo upper_lower, std::int64_t n, T* a, std::int64_t lda, T* scratchpad, \
                    std::int64_t scratchpad_size, const std::vector<sycl::event>& deps) {                       \
    return potri_usm(queue, upper_lower, n, a, lda, scratchpad, scratchpad_size, deps);                         \
  }
QORV_INSTANTIATE(QORV_POTRI_USM_PUBLIC)
#undef QORV_POTRI_USM_PUBLIC

}  // namespace tavrin::qorv::lapack
