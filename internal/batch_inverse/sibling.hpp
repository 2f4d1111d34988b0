// Helpers shared by the batched inverses and solves, on operand handles: the batched triangular
// solve on the device-BLAS adapter, the cleared info slots, and the refusal of a batch that no
// memory can hold.
#pragma once

#include <cstdint>
#include <vector>

#include <sycl/sycl.hpp>

#include <tavrin/qorv/exceptions.hpp>

#include <qorv/device_blas.hpp>
#include <qorv/kernels.hpp>
#include <qorv/operand_kernels.hpp>
#include <qorv/types.hpp>

namespace tavrin::qorv::lapack::internal::batch_inverse {

// B_k := op(A_k)^-1 * B_k for the n x nrhs blocks of a strided batch, A_k triangular as uplo and diag
// say. The batched solves ask for the same mode as the library's other blocked algorithms.
template <typename T, typename SA, typename SB>
sycl::event solve(sycl::queue& queue, uplo ul, transpose trans, diag dg, long n, long nrhs, operand<SA> a, long lda,
                  long stride_a, operand<SB> b, long ldb, long stride_b, long batch_size,
                  const std::vector<sycl::event>& deps) {
  return device_blas::trsm_batch(queue, device_blas::bit61_plan, side::left, ul, trans, dg, n, nrhs, T(1), a, lda,
                                 stride_a, b, ldb, stride_b, batch_size, deps);
}

// info[k] := 0 for every k: the status of a solve that has nothing to report, so that no caller
// reads a stale slot.
template <typename S>
sycl::event clear_info(sycl::queue& queue, long batch_size, operand<S> info, const std::vector<sycl::event>& deps) {
  const std::int64_t at = info.offset;
  return queue.submit([&](sycl::handler& h) {
    step::after(h, info, deps);
    auto slots = step::write_handle(h, info);
    h.parallel_for(launch_1d(batch_size), [=](sycl::nd_item<1> it) {
      const std::int64_t k = it.get_global_id(0);
      if (k < batch_size) slots[at + k] = 0;
    });
  });
}

// The kernels and host routines form element offsets up to the last element of each strided
// operand; a batch whose extent cannot exist in one address space is refused before anything is
// submitted, as an allocation the device cannot make.
inline void refuse_unless(bool fits, sycl::queue& queue, const char* function) {
  if (!fits) throw device_bad_alloc("lapack", function, queue.get_device());
}

}  // namespace tavrin::qorv::lapack::internal::batch_inverse
