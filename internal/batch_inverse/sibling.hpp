// Helpers shared by the batched inverses and solves: the batched triangular solve on the device-BLAS
// adapter, and the handles a kernel or a host task takes on a USM pointer or a buffer.
#pragma once

#include <complex>
#include <cstdint>
#include <utility>
#include <vector>

#include <sycl/sycl.hpp>

#include <qorv/device_blas.hpp>
#include <qorv/kernels.hpp>
#include <qorv/types.hpp>
#include <qorv_sycl_blas.hpp>


namespace tavrin::qorv::lapack::internal::batch_inverse {

// How a step reaches an array: USM pointers as they are, buffers through their handles. The USM
// calls of the sibling library take the event list and a value_or_pointer scalar, the buffer calls
// neither.
template <typename T>
const T* view(const T* p) {
  return p;
}
template <typename T>
sycl::buffer<T, 1> view(const sycl::buffer<T, 1>& b) {
  return same_buffer(b);
}

// B_k := op(A_k)^-1 * B_k for the n x nrhs blocks of a strided batch, A_k triangular as uplo and diag
// say. The batched solves ask for the same mode as the library's other blocked algorithms.
template <typename T, typename SA, typename SB>
sycl::event solve(sycl::queue& queue, uplo ul, transpose trans, diag dg, long n, long nrhs, SA a, long lda,
                  long stride_a, SB& b, long ldb, long stride_b, long batch_size, const std::vector<sycl::event>& deps,
                  long a_off, long b_off) {
  return device_blas::trsm_batch(queue, device_blas::bit61_style, side::left, ul, trans, dg, n, nrhs, T(1),
                                 operand(a, a_off), lda, stride_a, operand(b, b_off), ldb, stride_b, batch_size, deps);
}

// A host task's handle on an array (USM pointer, or host accessor) and the host address behind it; the
// kernel's handle is `bind`.
template <typename T>
T* host_bind(sycl::handler&, T* p) {
  return p;
}
template <typename T>
auto host_bind(sycl::handler& h, sycl::buffer<T, 1>& b) {
  return b.get_host_access(h, sycl::read_write);
}
template <typename T>
T* host_address(T* p) {
  return p;
}
template <typename Acc>
auto host_address(const Acc& acc) {
  return acc.get_pointer();
}

template <typename T>
void depend(sycl::handler& h, T*, const std::vector<sycl::event>& deps) {
  h.depends_on(deps);
}
template <typename T>
void depend(sycl::handler&, const sycl::buffer<T, 1>&, const std::vector<sycl::event>&) {}

// info[info_off + k] := 0 for every k: the status of a solve that has nothing to report, so that no
// caller reads a stale slot.
template <typename InfoPtr>
sycl::event clear_info(sycl::queue& queue, long batch_size, InfoPtr info, const std::vector<sycl::event>& deps,
                       long info_off) {
  return queue.submit([&](sycl::handler& h) {
    depend(h, info, deps);
    auto slots = bind(h, info);
    h.parallel_for(launch_1d(batch_size), [=](sycl::nd_item<1> it) {
      const std::int64_t k = it.get_global_id(0);
      if (k < batch_size) slots[info_off + k] = 0;
    });
  });
}

}  // namespace tavrin::qorv::lapack::internal::batch_inverse
