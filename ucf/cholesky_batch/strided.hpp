// Strided batched Cholesky factorization: every matrix in flight at once (in_flight.hpp) where the
// batch's potrf_batch_plan says so; otherwise (verbose mode, larger buffer batches on a GPU) the
// single-matrix front runs on each matrix in turn, on the batch plan's single-matrix plan; either way the failures are collected into one
// batch error.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include <qorv/checks.hpp>
#include <qorv/errors.hpp>
#include <qorv/events.hpp>
#include <qorv/potrf.hpp>
#include <qorv/types.hpp>
#include <qorv/ucf.hpp>
#include <qorv/frame.hpp>
#include <qorv/verbose.hpp>
#include <tavrin/qorv/lapack/potrf.hpp>

#include "../common/batch_loop.hpp"
#include "common.hpp"
#include "in_flight.hpp"
#include "scratchpad.hpp"

namespace tavrin::qorv::lapack::ucf {

template <typename T, api M>
sycl::event potrf_batch_strided(sycl::queue& queue, qorv::uplo uplo, std::int64_t n, mem<T, M, 1> a,
                                std::int64_t lda, std::int64_t stride_a, std::int64_t batchsize,
                                mem<T, M, 1> scratchpad, std::int64_t scratchpad_size,
                                const std::vector<sycl::event>& deps) {
  using I = std::int64_t;
  const char* name = "potrf_batch";
  if (n < 0) utility::throw_invalid_argument(name, 3, "n");
  if (!has_storage(a)) utility::throw_invalid_argument(name, 4, "a");
  if (lda < std::max<I>(1, n)) utility::throw_invalid_argument(name, 5, "lda");
  if (stride_a < utility::checked_product(n, lda)) utility::throw_invalid_argument(name, 6, "stride_a");
  if (batchsize < 0) utility::throw_invalid_argument(name, 7, "batchsize");
  const I required = potrf_scratchpad_size<T>(queue, uplo, n, lda, param_check::query);
  if (scratchpad_size != 0 && !has_storage(scratchpad)) utility::throw_invalid_argument(name, 8, "scratchpad");
  if (scratchpad_size < required) utility::throw_invalid_argument(name, 9, "scratchpad_size");
  // The whole batch must fit before the first matrix is factored.
  check_view(name, 4, "a", a, utility::batch_footprint(utility::footprint(n, n, lda), stride_a, batchsize));
  check_view(name, 8, "scratchpad", scratchpad, batchsize > 0 ? required : 0);

  const auto run = [&] {
    cholesky_batch::failures failed;
    const internal::potrf_batch_plan<T> plan(queue, n, batchsize,
                                             M == api::usm ? internal::memory::usm : internal::memory::buf);
    if (plan.in_flight) {
      if constexpr (M == api::usm) {
        cholesky_batch::batch_layout<T> layout;
        layout.a = a.ptr();
        layout.stride = stride_a;
        cholesky_batch::potrf_in_flight<T>(queue, plan, uplo, n, layout, lda, batchsize, deps, failed);
      } else {
        cholesky_batch::potrf_in_flight<T>(queue, plan, uplo, n, operand_of(a), lda, stride_a, batchsize, failed);
      }
      failed.throw_if_any(name);
      return sycl::event();
    }
    // Each single-matrix call has read its info word back before it returns, so the next matrix may
    // reuse the scratchpad.
    return detail::for_each_strided(queue, batchsize, name, [&](I i) {
      return potrf<T, M>(plan.single, queue, uplo, n, matrix_view(a, a.offset + i * stride_a, n, n, lda), lda,
                         scratchpad, scratchpad_size, deps);
    });
  };
  return detail::timed_batch({queue, deps, name, "tavrin::qorv::lapack::potrf_batch"}, run, "uplo", uplo, "n", n, "a", a,
                             "lda", lda, "stride_a", stride_a, "batchsize", batchsize, "scratchpad", scratchpad,
                             "scratchpad_size", scratchpad_size);
}

}  // namespace tavrin::qorv::lapack::ucf

// The front ends behind the public overloads (instances/potrf_batch_*.cpp).
namespace tavrin::qorv::lapack::front {

template <typename T>
sycl::event potrf_batch(sycl::queue& queue, qorv::uplo uplo, std::int64_t n, T* a, std::int64_t lda,
                        std::int64_t stride_a, std::int64_t batchsize, T* scratchpad, std::int64_t scratchpad_size,
                        const std::vector<sycl::event>& deps) {
  using utility::checked_product;
  const auto av = ucf::usm_vector(a, checked_product(checked_product(stride_a, batchsize), sizeof(T)));
  const auto sv = ucf::usm_vector(scratchpad, checked_product(scratchpad_size, sizeof(T)));
  return ucf::potrf_batch_strided<T, ucf::api::usm>(queue, uplo, n, av, lda, stride_a, batchsize, sv,
                                                    scratchpad_size, deps);
}

// A buffer too short for the whole batch is refused by the strided front before any matrix is factored
// (the runtime would refuse an access past the end only at the matrix that reaches it).
template <typename T>
void potrf_batch(sycl::queue& queue, qorv::uplo uplo, std::int64_t n, sycl::buffer<T, 1>& a, std::int64_t lda,
                 std::int64_t stride_a, std::int64_t batchsize, sycl::buffer<T, 1>& scratchpad,
                 std::int64_t scratchpad_size) {
  // The views' byte sizes stay within the buffers (and so within 64 bits) whatever the arguments.
  const auto within = [](std::int64_t count, const sycl::buffer<T, 1>& b) {
    return std::min<std::int64_t>(count, static_cast<std::int64_t>(b.size()));
  };
  ucf::mem<T, ucf::api::buffer, 1> av(a, within(utility::checked_product(stride_a, batchsize), a), 0);
  ucf::mem<T, ucf::api::buffer, 1> sv(scratchpad, within(scratchpad_size, scratchpad), 0);
  const std::vector<sycl::event> none;
  ucf::potrf_batch_strided<T, ucf::api::buffer>(queue, uplo, n, av, lda, stride_a, batchsize, sv, scratchpad_size,
                                                none);
}

}  // namespace tavrin::qorv::lapack::front
