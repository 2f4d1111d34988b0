// Public sytrf (four types) and hetrf (complex types) on USM and buffers, with their scratchpad
// queries: views of the caller's operands handed to the one body of ucf/host_only/matrix_vector.hpp.
#include <tavrin/qorv/lapack/sytrf.hpp>

#include "../matrix_vector.hpp"

namespace tavrin::qorv::lapack {

namespace {
namespace ho = ucf::host_only;
}  // namespace

// Every layer of the routine, for each element type it serves.
#define QORV_SYTRF_LAYERS(T, R, p) QORV_HOST_ONLY_LAYERS(ho::sytrf<T>)
// Two families are instantiated in turn, each through a macro that must exist until its own
// expansion. sytrf goes through the list for all four element types, hetrf through the complex
// list, since for real types a Hermitian matrix is simply a symmetric one and sytrf already covers
// it.
QORV_INSTANTIATE(QORV_SYTRF_LAYERS)
#undef QORV_SYTRF_LAYERS
#define QORV_HETRF_LAYERS(T, R, p) QORV_HOST_ONLY_LAYERS(ho::hetrf<T>)
QORV_INSTANTIATE_COMPLEX(QORV_HETRF_LAYERS)
#undef QORV_HETRF_LAYERS

sycl::event sytrf(sycl::queue& queue, uplo upper_lower, std::int64_t n, float* a, std::int64_t lda, std::int64_t* ipiv,
                  float* scratchpad, std::int64_t scratchpad_size, const std::vector<sycl::event>& deps) {
  // The descriptor carries which triangle is stored and the order n; lda travels separately
  // because it describes the caller's storage. One extent is enough, as the matrix is square.
  return ho::usm_front(queue, ho::sytrf<float>{upper_lower, n}, a, lda, ipiv, scratchpad, scratchpad_size, deps);
}
// The pivots are std::int64_t for every element type, so this buffer does not follow the type of a
// and scratchpad. A buffer of 32-bit integers does not bind to this parameter.
void sytrf(sycl::queue& queue, uplo upper_lower, std::int64_t n, sycl::buffer<float>& a, std::int64_t lda,
           sycl::buffer<std::int64_t>& ipiv, sycl::buffer<float>& scratchpad, std::int64_t scratchpad_size) {
  // The three operands are separate buffers, each reached through its own accessor. On the
  // asynchronous branch of run_on_host a region larger than its buffer is refused while the task
  // is being submitted, so a short ipiv is found before the factorization starts.
  ho::buffer_front(queue, ho::sytrf<float>{upper_lower, n}, a, lda, ipiv, scratchpad, scratchpad_size);
}
// The element type is the only thing that tells the specializations of this query apart, as their
// parameter lists are identical. A new element type therefore needs its own specialization beside
// its two overloads.
template <>
std::int64_t sytrf_scratchpad_size<float, nullptr>(sycl::queue& queue, uplo upper_lower, std::int64_t n,
                                                   std::int64_t lda) {
  return ho::scratchpad_size(queue, ho::sytrf<float>{upper_lower, n}, lda, param_check::query);
}

// ipiv is an output of n entries and encodes more than row numbers: by the LAPACK convention a
// positive entry belongs to a 1 x 1 diagonal block, and two equal negative entries in neighbouring
// places mark a 2 x 2 block. Code that reads it must look at the sign before using a value as an
// index.
sycl::event sytrf(sycl::queue& queue, uplo upper_lower, std::int64_t n, double* a, std::int64_t lda, std::int64_t* ipiv,
                  double* scratchpad, std::int64_t scratchpad_size, const std::vector<sycl::event>& deps) {
  return ho::usm_front(queue, ho::sytrf<double>{upper_lower, n}, a, lda, ipiv, scratchpad, scratchpad_size, deps);
}
void sytrf(sycl::queue& queue, uplo upper_lower, std::int64_t n, sycl::buffer<double>& a, std::int64_t lda,
           sycl::buffer<std::int64_t>& ipiv, sycl::buffer<double>& scratchpad, std::int64_t scratchpad_size) {
  ho::buffer_front(queue, ho::sytrf<double>{upper_lower, n}, a, lda, ipiv, scratchpad, scratchpad_size);
}
template <>
std::int64_t sytrf_scratchpad_size<double, nullptr>(sycl::queue& queue, uplo upper_lower, std::int64_t n,
                                                    std::int64_t lda) {
  // upper_lower is part of the query too: it goes to the host routine as a letter, 0 as U and 1 as
  // L, and another value as the empty string.
  return ho::scratchpad_size(queue, ho::sytrf<double>{upper_lower, n}, lda, param_check::query);
}

// For complex elements this is still the symmetric factorization: it uses the plain transpose,
// without conjugation. A Hermitian matrix belongs to hetrf below; the two signatures are the same,
// so the compiler cannot catch a mix-up.
sycl::event sytrf(sycl::queue& queue, uplo upper_lower, std::int64_t n, std::complex<float>* a, std::int64_t lda,
                  std::int64_t* ipiv, std::complex<float>* scratchpad, std::int64_t scratchpad_size,
                  const std::vector<sycl::event>& deps) {
  return ho::usm_front(queue, ho::sytrf<std::complex<float>>{upper_lower, n}, a, lda, ipiv, scratchpad, scratchpad_size,
                       deps);
}
void sytrf(sycl::queue& queue, uplo upper_lower, std::int64_t n, sycl::buffer<std::complex<float>>& a, std::int64_t lda,
           sycl::buffer<std::int64_t>& ipiv, sycl::buffer<std::complex<float>>& scratchpad,
           std::int64_t scratchpad_size) {
  // ho::sytrf has to be named with the element type of a and scratchpad; only ipiv keeps its own
  // type.
  ho::buffer_front(queue, ho::sytrf<std::complex<float>>{upper_lower, n}, a, lda, ipiv, scratchpad, scratchpad_size);
}
template <>
std::int64_t sytrf_scratchpad_size<std::complex<float>, nullptr>(sycl::queue& queue, uplo upper_lower, std::int64_t n,
                                                                 std::int64_t lda) {
  return ho::scratchpad_size(queue, ho::sytrf<std::complex<float>>{upper_lower, n}, lda, param_check::query);
}

sycl::event sytrf(sycl::queue& queue, uplo upper_lower, std::int64_t n, std::complex<double>* a, std::int64_t lda,
                  std::int64_t* ipiv, std::complex<double>* scratchpad, std::int64_t scratchpad_size,
                  const std::vector<sycl::event>& deps) {
  // When the queue runs synchronously, the event that comes back is a default-constructed one,
  // already complete, so the caller can wait on it in either case.
  return ho::usm_front(queue, ho::sytrf<std::complex<double>>{upper_lower, n}, a, lda, ipiv, scratchpad,
                       scratchpad_size, deps);
}
void sytrf(sycl::queue& queue, uplo upper_lower, std::int64_t n, sycl::buffer<std::complex<double>>& a,
           std::int64_t lda, sycl::buffer<std::int64_t>& ipiv, sycl::buffer<std::complex<double>>& scratchpad,
           std::int64_t scratchpad_size) {
  ho::buffer_front(queue, ho::sytrf<std::complex<double>>{upper_lower, n}, a, lda, ipiv, scratchpad, scratchpad_size);
}
template <>
std::int64_t sytrf_scratchpad_size<std::complex<double>, nullptr>(sycl::queue& queue, uplo upper_lower, std::int64_t n,
                                                                  std::int64_t lda) {
  return ho::scratchpad_size(queue, ho::sytrf<std::complex<double>>{upper_lower, n}, lda, param_check::query);
}

// This has the parameter list of the complex sytrf but factors a Hermitian matrix, with the
// conjugate transpose in place of the plain one. Only the triangle named by upper_lower is read
// and overwritten by the factor; the other one is not referenced.
sycl::event hetrf(sycl::queue& queue, uplo upper_lower, std::int64_t n, std::complex<float>* a, std::int64_t lda,
                  std::int64_t* ipiv, std::complex<float>* scratchpad, std::int64_t scratchpad_size,
                  const std::vector<sycl::event>& deps) {
  // The descriptor type is the one thing that separates this call from its sytrf counterpart; the
  // front and the order of the operands are the same.
  return ho::usm_front(queue, ho::hetrf<std::complex<float>>{upper_lower, n}, a, lda, ipiv, scratchpad, scratchpad_size,
                       deps);
}
void hetrf(sycl::queue& queue, uplo upper_lower, std::int64_t n, sycl::buffer<std::complex<float>>& a, std::int64_t lda,
           sycl::buffer<std::int64_t>& ipiv, sycl::buffer<std::complex<float>>& scratchpad,
           std::int64_t scratchpad_size) {
  ho::buffer_front(queue, ho::hetrf<std::complex<float>>{upper_lower, n}, a, lda, ipiv, scratchpad, scratchpad_size);
}
template <>
std::int64_t hetrf_scratchpad_size<std::complex<float>, nullptr>(sycl::queue& queue, uplo upper_lower, std::int64_t n,
                                                                 std::int64_t lda) {
  // The size is asked of hetrf itself, not borrowed from sytrf: they are different host routines,
  // and each answers for its own workspace.
  return ho::scratchpad_size(queue, ho::hetrf<std::complex<float>>{upper_lower, n}, lda, param_check::query);
}

sycl::event hetrf(sycl::queue& queue, uplo upper_lower, std::int64_t n, std::complex<double>* a, std::int64_t lda,
                  std::int64_t* ipiv, std::complex<double>* scratchpad, std::int64_t scratchpad_size,
                  const std::vector<sycl::event>& deps) {
  return ho::usm_front(queue, ho::hetrf<std::complex<double>>{upper_lower, n}, a, lda, ipiv, scratchpad,
                       scratchpad_size, deps);
}
void hetrf(sycl::queue& queue, uplo upper_lower, std::int64_t n, sycl::buffer<std::complex<double>>& a,
           std::int64_t lda, sycl::buffer<std::int64_t>& ipiv, sycl::buffer<std::complex<double>>& scratchpad,
           std::int64_t scratchpad_size) {
  // Failures reach the caller from this call itself, since the asynchronous buffer branch ends in
  // wait_and_throw.
  ho::buffer_front(queue, ho::hetrf<std::complex<double>>{upper_lower, n}, a, lda, ipiv, scratchpad, scratchpad_size);
}
template <>
std::int64_t hetrf_scratchpad_size<std::complex<double>, nullptr>(sycl::queue& queue, uplo upper_lower, std::int64_t n,
                                                                  std::int64_t lda) {
  return ho::scratchpad_size(queue, ho::hetrf<std::complex<double>>{upper_lower, n}, lda, param_check::query);
}

}  // namespace tavrin::qorv::lapack
