// The public grouped USM potrf_batch for the four element types.
#include "../group.hpp"

namespace tavrin::qorv::lapack {

// Gives callers one plain overload per element type for the grouped USM factorization and passes
// the arguments unchanged to front::potrf_batch, which wraps the raw pointers in spans for
// ucf::potrf_batch_group. That function checks the arguments, factors the matrices in place and
// waits for them before its batch error is thrown. The overloads differ only in the element type
// they name.
sycl::event potrf_batch(sycl::queue& queue, const uplo* uplo, const std::int64_t* n, float** a, const std::int64_t* lda,
                        std::int64_t group_count, const std::int64_t* group_sizes, float* scratchpad,
                        std::int64_t scratchpad_size, const std::vector<sycl::event>& deps) {
  return front::potrf_batch<float>(queue, uplo, n, a, lda, group_count, group_sizes, scratchpad, scratchpad_size, deps);
}

// The arrays uplo, n, lda and group_sizes hold one entry per group, while a holds one pointer per
// matrix, group after group. With group_sizes {2, 3}, a holds five pointers and the second group
// starts at a[2].
sycl::event potrf_batch(sycl::queue& queue, const uplo* uplo, const std::int64_t* n, double** a,
                        const std::int64_t* lda, std::int64_t group_count, const std::int64_t* group_sizes,
                        double* scratchpad, std::int64_t scratchpad_size, const std::vector<sycl::event>& deps) {
  return front::potrf_batch<double>(queue, uplo, n, a, lda, group_count, group_sizes, scratchpad, scratchpad_size,
                                    deps);
}

sycl::event potrf_batch(sycl::queue& queue, const uplo* uplo, const std::int64_t* n, std::complex<float>** a,
                        const std::int64_t* lda, std::int64_t group_count, const std::int64_t* group_sizes,
                        std::complex<float>* scratchpad, std::int64_t scratchpad_size,
                        const std::vector<sycl::event>& deps) {
  return front::potrf_batch<std::complex<float>>(queue, uplo, n, a, lda, group_count, group_sizes, scratchpad,
                                                 scratchpad_size, deps);
}

// scratchpad_size counts elements, not bytes: the front multiplies it by sizeof(T), so 10 elements
// are 160 bytes here and 40 for float.
sycl::event potrf_batch(sycl::queue& queue, const uplo* uplo, const std::int64_t* n, std::complex<double>** a,
                        const std::int64_t* lda, std::int64_t group_count, const std::int64_t* group_sizes,
                        std::complex<double>* scratchpad, std::int64_t scratchpad_size,
                        const std::vector<sycl::event>& deps) {
  return front::potrf_batch<std::complex<double>>(queue, uplo, n, a, lda, group_count, group_sizes, scratchpad,
                                                  scratchpad_size, deps);
}

}  // namespace tavrin::qorv::lapack
