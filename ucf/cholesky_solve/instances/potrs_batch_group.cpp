// Public grouped potrs_batch for the four element types.
#include <tavrin/qorv/lapack/potrs.hpp>

#include "../potrs_batch.hpp"

namespace tavrin::qorv::lapack {

// Forwards grouped batches of Cholesky solves to one template, ucf::public_potrs_batch. The four
// overloads differ only in element type, which a, b and scratchpad carry; everything else has the
// same type in each. Arguments pass through in order and the template's event is the return value,
// so no overload keeps state or tests anything itself.
sycl::event potrs_batch(sycl::queue& queue, const uplo* upper_lower, const std::int64_t* n, const std::int64_t* nrhs,
                        const float* const* a, const std::int64_t* lda, float** b, const std::int64_t* ldb,
                        std::int64_t group_count, const std::int64_t* group_sizes, float* scratchpad,
                        std::int64_t scratchpad_size, const std::vector<sycl::event>& deps) {
  // upper_lower, n, nrhs, lda and ldb hold one entry per group, while a and b hold one pointer per
  // system. With group_sizes {2, 3}, entry 1 of n applies to systems 2, 3 and 4, and a and b list
  // five pointers each.
  return ucf::public_potrs_batch(queue, upper_lower, n, nrhs, a, lda, b, ldb, group_count, group_sizes, scratchpad,
                                 scratchpad_size, deps);
}

// a is const at both levels, so neither the pointer list nor the factors can be written through
// it. The systems behind b are writable because each right-hand side is overwritten by its
// solution.
sycl::event potrs_batch(sycl::queue& queue, const uplo* upper_lower, const std::int64_t* n, const std::int64_t* nrhs,
                        const double* const* a, const std::int64_t* lda, double** b, const std::int64_t* ldb,
                        std::int64_t group_count, const std::int64_t* group_sizes, double* scratchpad,
                        std::int64_t scratchpad_size, const std::vector<sycl::event>& deps) {
  return ucf::public_potrs_batch(queue, upper_lower, n, nrhs, a, lda, b, ldb, group_count, group_sizes, scratchpad,
                                 scratchpad_size, deps);
}

sycl::event potrs_batch(sycl::queue& queue, const uplo* upper_lower, const std::int64_t* n, const std::int64_t* nrhs,
                        const std::complex<float>* const* a, const std::int64_t* lda, std::complex<float>** b,
                        const std::int64_t* ldb, std::int64_t group_count, const std::int64_t* group_sizes,
                        std::complex<float>* scratchpad, std::int64_t scratchpad_size,
                        const std::vector<sycl::event>& deps) {
  // The call is qualified with ucf:: because the template lives in the nested namespace, apart
  // from the public overloads of lapack.
  return ucf::public_potrs_batch(queue, upper_lower, n, nrhs, a, lda, b, ldb, group_count, group_sizes, scratchpad,
                                 scratchpad_size, deps);
}

sycl::event potrs_batch(sycl::queue& queue, const uplo* upper_lower, const std::int64_t* n, const std::int64_t* nrhs,
                        const std::complex<double>* const* a, const std::int64_t* lda, std::complex<double>** b,
                        const std::int64_t* ldb, std::int64_t group_count, const std::int64_t* group_sizes,
                        std::complex<double>* scratchpad, std::int64_t scratchpad_size,
                        const std::vector<sycl::event>& deps) {
  // An exception thrown during the call reaches the caller directly, since nothing is caught here.
  return ucf::public_potrs_batch(queue, upper_lower, n, nrhs, a, lda, b, ldb, group_count, group_sizes, scratchpad,
                                 scratchpad_size, deps);
}

}  // namespace tavrin::qorv::lapack
