// The host-copy roads of the standard and the generalized eigen-solvers (internal/eigen/,
// internal/generalized/): the uploads waited for before the host routine runs, the results given back
// block by block, the pieces of the host workspace.
#pragma once

#include <cstdint>
#include <vector>

#include <sycl/sycl.hpp>

#include <qorv/kernels.hpp>

namespace tavrin::qorv::lapack::internal::eigen {

// The uploads of a host-copy road have arrived (and with them the caller's dependencies); an
// asynchronous failure of one of them must not be computed on and copied over the caller's data.
inline void wait_for_uploads(std::vector<sycl::event> uploads) {
  for (sycl::event& e : uploads) e.wait_and_throw();
}

// rows x cols of the caller's matrix (leading dimension lda) into its compact host copy (leading
// dimension ld): the elements between the columns stay behind. Memory the host reaches is copied by the
// calling thread, which waits for the copy anyway (usm::copy_batch_waited).
template <typename T, typename I>
sycl::event upload(sycl::queue& queue, I rows, I cols, const T* a, I lda, T* host, I ld,
                   const std::vector<sycl::event>& deps) {
  return usm::copy_batch_waited(queue, I(1), rows, cols, a, lda, I(0), host, ld, I(0), deps);
}

// rows x cols of the host result (leading dimension ld) back to dst (leading dimension ldd), and
// nothing past the rows of each column: they keep the caller's values, or another call's written since.
// Memory the host reaches is written by the calling thread, as the uploads are read.
template <typename T, typename I>
sycl::event copy_back(sycl::queue& queue, I rows, I cols, const T* src, I ld, T* dst, I ldd) {
  return usm::copy_batch_waited(queue, I(1), rows, cols, src, ld, I(0), dst, ldd, I(0), {});
}

template <typename T>
T* piece(T* host_ws, std::int64_t at) {
  return host_ws + at;
}
template <typename U, typename T>
U* piece_as(T* host_ws, std::int64_t at) {
  return reinterpret_cast<U*>(host_ws + at);
}

}  // namespace tavrin::qorv::lapack::internal::eigen
