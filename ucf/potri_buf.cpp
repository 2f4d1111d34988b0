// Public buffer potri for the four element types: byte views of the caller's buffers (nothing is
// copied), then the front end with no events; the runtime orders the work on the buffers.
#include <qorv/potri.hpp>
#include <qorv/types.hpp>
#include <tavrin/qorv/lapack/potri.hpp>

namespace tavrin::qorv::lapack {

namespace {

template <typename T>
void potri_buf(sycl::queue& queue, uplo upper_lower, std::int64_t n, sycl::buffer<T>& a, std::int64_t lda,
               sycl::buffer<T>& scratchpad, std::int64_t scratchpad_size) {
  const auto v = ucf::buffer_square(a, n, lda, scratchpad, scratchpad_size);
  ucf::potri<T, ucf::api::buffer>(queue, upper_lower, n, v.a, lda, v.scratchpad, scratchpad_size, {});
}

}  // namespace

#define QORV_POTRI_BUF_PUBLIC(T, R, p)                                                                             \
  void potri(sycl::queue& queue, uplo upper_lower, std::int64_t n, sycl::buffer<T>& a, std::int64_t lda,          \
             sycl::buffer<T>& scratchpad, std::int64_t scratchpad_size) {                                         \
    potri_buf(queue, upper_lower, n, a, lda, scratchpad, scratchpad_size);                                        \
  }
QORV_INSTANTIATE(QORV_POTRI_BUF_PUBLIC)
#undef QORV_POTRI_BUF_PUBLIC

}  // namespace tavrin::qorv::lapack
