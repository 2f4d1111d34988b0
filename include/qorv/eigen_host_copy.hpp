// The host-copy roads of the standard and the generalized eigen-solvers (internal/eigen/,
// internal/generalized/): the uploads waited for before the host routine runs, the results given back
// block by block, the pieces of the host workspace.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include <sycl/sycl.hpp>

#include <qorv/events.hpp>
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

// The uplo triangle ('U' or 'L', the diagonal with it) of the n x n host result back to dst, for a routine
// that never references the other strict triangle: that one is the caller's, who may be writing it meanwhile.
// Memory the host reaches is written by the calling thread, as copy_back writes it.
template <typename T, typename I>
sycl::event copy_triangle_back(sycl::queue& queue, char uplo, I n, const T* src, I ld, T* dst, I ldd) {
  const bool upper = (uplo & 0xDF) == 'U';
  if (n <= 0 || !host_reaches(queue, src) || !host_reaches(queue, dst))
    return usm::copy_triangle(queue, upper, n, src, ld, dst, ldd, {});
  wait_for_earlier_work(queue, {});
  const std::int64_t ls = ld, ldst = ldd;
  for (std::int64_t j = 0; j < n; ++j) {
    const std::int64_t first = upper ? 0 : j, last = upper ? j + 1 : n;
    std::copy(src + first + j * ls, src + last + j * ls, dst + first + j * ldst);
  }
  return sycl::event();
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
