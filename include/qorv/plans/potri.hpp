// The plan of the inverse from a Cholesky factor (potri): a device that is not a GPU takes the host
// LAPACK on the caller's memory after deps (host_task); a GPU the triangular inverse of the factor
// and the blocked product (reference). The device work is the info word, one element of T.
#pragma once

#include <cstdint>

#include <sycl/sycl.hpp>

#include <qorv/plan.hpp>

namespace tavrin::qorv::gpu::internal {

// Order of the diagonal blocks that the product's kernel forms on its own.
constexpr std::int64_t lauum_kernel_order = 32;

}  // namespace tavrin::qorv::gpu::internal

namespace tavrin::qorv::lapack::internal {

// The product's block width: 32 up to order 256; above, wider blocks (each formed in 32-wide ones),
// 128 up to order 1024 and 256 beyond, whose general products and rank-k updates keep the machine busy
// where 32-wide ones would be hundreds of short steps one after another.
template <typename T>
struct potri_plan : device_kind_plan<1> {
  static constexpr std::int64_t wide_from = 257;
  static constexpr std::int64_t wide_nb = 128;
  static constexpr std::int64_t wider_from = 1025;
  static constexpr std::int64_t wider_nb = 256;
  std::int64_t lauum_nb = gpu::internal::lauum_kernel_order;

  potri_plan(sycl::queue& queue, std::int64_t n) : device_kind_plan(queue) {
    if (n >= wide_from) lauum_nb = n >= wider_from ? wider_nb : wide_nb;
  }
};

}  // namespace tavrin::qorv::lapack::internal
