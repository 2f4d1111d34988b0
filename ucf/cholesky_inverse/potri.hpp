// potri: the front end with its argument checks and verbose line, the dispatcher of each memory
// model (GPU: triangular inverse of the factor, then the blocked product of lauum.hpp; any other
// device: the host LAPACK), the GPU algorithm, and the scratchpad query. The product
// stage is instantiated on its own (lauum.hpp); only its declaration is needed here.
#pragma once

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <qorv/compact_ld.hpp>
#include <qorv/errors.hpp>
#include <qorv/events.hpp>
#include <qorv/host_lapack.hpp>
#include <qorv/kernels.hpp>
#include <qorv/operand.hpp>
#include <qorv/pinned_block.hpp>
#include <qorv/operand_regions.hpp>
#include <qorv/potri.hpp>
#include <qorv/trtri.hpp>
#include <qorv/types.hpp>
#include <qorv/ucf.hpp>
#include <qorv/frame.hpp>
#include <qorv/verbose.hpp>
#include <sycl/sycl.hpp>
#include <tavrin/qorv/exceptions.hpp>

namespace tavrin::qorv::lapack::ucf {
namespace {

// The computation error of a zero diagonal element i (1-based) of the factor, the same text on
// every road.
[[noreturn]] inline void potri_zero_diagonal(std::int64_t i) {
  const std::string k = std::to_string(i);
  utility::throw_computation_error(
      "potri", i, "the (" + k + "," + k + ") element of the factor U or L is zero, and the inverse could not be computed.");
}

// Host path: after deps, the host LAPACK on the caller's memory. Returns its info when it is 0 or
// positive; a negative one is an argument error under "host::potri".
template <typename S>
std::int64_t potri_host(sycl::queue& queue, qorv::uplo uplo, std::int64_t n, internal::operand<S> a, std::int64_t lda,
                        std::int64_t extent, const std::vector<sycl::event>& deps) {
  using T = typename internal::operand<S>::element;
  const char u = uplo == qorv::uplo::upper ? 'U' : 'L';
  const std::int64_t info = internal::on_host(queue, a, extent, deps, [&](T* matrix) {
    std::int64_t word = 0;
    internal::host::potri(&u, &n, internal::host::host_ptr(matrix), &lda, &word, 1);
    return word;
  });
  if (info < 0) utility::throw_info("host::potri", info);
  return info;
}

template <typename T>
sycl::event potri_dispatch_usm(const internal::potri_plan<T>& plan, sycl::queue& queue, qorv::uplo uplo,
                               std::int64_t n, internal::operand<T*> a, std::int64_t lda, internal::operand<int*> info,
                               const std::vector<sycl::event>& deps) {
  if (plan.host_task) {
    const std::int64_t h = potri_host(queue, uplo, n, a, lda, internal::extent(n, n, lda), deps);
    if (h > 0) potri_zero_diagonal(h);
    return sycl::event();
  }
  const sycl::event last = gpu::internal::potri_sycl<T>(queue, uplo, n, a, lda, info, &deps, plan.lauum_nb);
  // The only wait of the call: the info word once the last kernel, and through it every step, is done.
  const int h = internal::read_info_word(queue, info, last);
  if (h > 0 && n >= 1) potri_zero_diagonal(h);
  return sycl::event();
}

// The uplo triangle of the order-n matrix at a (leading dimension lda, `extent` elements from its
// first) moved between the caller's buffer and `device`, which holds it at leading dimension ldd:
// into device memory with ToDevice, back otherwise. One work-group per column, whose work-items step
// through the column's rows of the triangle side by side; the other triangle is neither read nor
// written.
template <bool ToDevice, typename T>
sycl::event move_triangle(sycl::queue& queue, bool upper, std::int64_t n, internal::operand<sycl::buffer<T, 1>> a,
                          std::int64_t lda, std::int64_t extent, T* device, std::int64_t ldd,
                          const std::vector<sycl::event>& deps) {
  return queue.submit([&](sycl::handler& h) {
    h.depends_on(deps);
    constexpr sycl::access_mode mode = ToDevice ? sycl::access_mode::read : sycl::access_mode::write;
    auto matrix = internal::region<mode>(h, a, extent);
    constexpr std::int64_t step = static_cast<std::int64_t>(internal::kernel_group_size);
    h.parallel_for(internal::launch_2d(n, step), [=](sycl::nd_item<2> it) {
      const std::int64_t j = it.get_global_id(0);
      const std::int64_t first = upper ? 0 : j, end = upper ? j + 1 : n;
      for (std::int64_t i = first + static_cast<std::int64_t>(it.get_global_id(1)); i < end; i += step) {
        const std::size_t at = static_cast<std::size_t>(i + j * lda), on = static_cast<std::size_t>(i + j * ldd);
        if constexpr (ToDevice) {
          device[on] = matrix[at];
        } else {
          matrix[at] = device[on];
        }
      }
    });
  });
}

// The buffer form on the GPU road runs the USM form's steps on a device copy of the triangle, held at
// the compact leading dimension (a block of a larger matrix costs what the block costs). On the
// caller's buffer the product stage's steps on different block rows of the lower triangle would be
// ordered one after another (a block row of a column-major matrix spans every byte between its first
// and last column, and the runtime orders accesses by byte spans), where on device memory they
// overlap as their events allow; the upper triangle and the triangular inverse gain the same way.
// A device without room for the copy runs the steps on the caller's buffer: slower, never refused.
template <typename T>
sycl::event potri_dispatch_buf(const internal::potri_plan<T>& plan, sycl::queue& queue, qorv::uplo uplo,
                               std::int64_t n, internal::operand<sycl::buffer<T, 1>> a, std::int64_t lda,
                               internal::operand<sycl::buffer<int, 1>> info, const std::vector<sycl::event>& deps) {
  const bool gpu = plan.device;
  // An empty matrix has no region (its extent, n + (n - 1) * lda, is negative). The host routine
  // would do nothing; the GPU algorithm still runs, on no elements, for its stage and log lines.
  if (n == 0 && !gpu) {
    for (sycl::event e : deps) e.wait();
    return sycl::event();
  }
  const std::int64_t extent = internal::extent(n, n == 0 ? 1 : n, lda);
  if (!gpu) {
    const std::int64_t h = potri_host(queue, uplo, n, a, lda, extent, deps);
    if (h > 0) potri_zero_diagonal(h);
    return sycl::event();
  }
  const bool upper = uplo == qorv::uplo::upper;
  const std::int64_t ldd = internal::compact_ld<T>(n, lda);
  std::optional<internal::device_block<T>> matrix;
  std::optional<internal::device_block<int>> word;
  if (n > 0) {
    try {
      matrix.emplace(queue, internal::extent(n, n, ldd), "potri");
      word.emplace(queue, 1, "potri");
    } catch (const device_bad_alloc&) {
      matrix.reset();
    }
  }
  if (!word) {
    // No elements, or no room for the copy: the same steps on the caller's buffer, which the runtime
    // orders by their byte spans (the device pieces index from the operands' offsets).
    sycl::event last = gpu::internal::potri_sycl<T>(queue, uplo, n, a, lda, info, &deps, plan.lauum_nb);
    if (n == 0) {
      last.wait();
      return sycl::event();
    }
    const int h = internal::read_info_word(queue, info, last);
    if (h > 0) potri_zero_diagonal(h);
    return sycl::event();
  }
  const std::vector<sycl::event> copied{
      move_triangle<true>(queue, upper, n, a, lda, extent, matrix->get(), ldd, deps)};
  const internal::operand<T*> work(matrix->get());
  const internal::operand<int*> slot(word->get());
  const sycl::event last = gpu::internal::potri_sycl<T>(queue, uplo, n, work, ldd, slot, &copied, plan.lauum_nb);
  const sycl::event back = move_triangle<false>(queue, upper, n, a, lda, extent, matrix->get(), ldd, {last});
  const int h = internal::read_info_word(queue, slot, last);
  matrix->release_after(back);
  if (h > 0) potri_zero_diagonal(h);
  return sycl::event();
}

}  // namespace

template <typename T>
std::int64_t potri_scratchpad_size(sycl::queue& queue, qorv::uplo uplo, std::int64_t n, std::int64_t lda,
                                   param_check mode) {
  check_in_mode(mode, "potri_scratchpad_size", "potri", [&](const char* name, bool query) {
    if (static_cast<std::uint8_t>(uplo) > 1) utility::throw_invalid_argument(name, 2, "uplo");
    if (n < 0) utility::throw_invalid_argument(name, 3, "n");
    if (lda < std::max<std::int64_t>(1, n)) utility::throw_invalid_argument(name, query ? 4 : 5, "lda");
  });
  return internal::potri_plan<T>::scratchpad_size();
}

template <typename T, typename S, typename SI>
sycl::event potri_dispatch(const internal::potri_plan<T>& plan, sycl::queue& queue, qorv::uplo uplo, std::int64_t n,
                           internal::operand<S> a, std::int64_t lda, internal::operand<SI> info,
                           const std::vector<sycl::event>& deps) {
  if constexpr (internal::operand<S>::model == internal::memory::usm) {
    return potri_dispatch_usm<T>(plan, queue, uplo, n, a, lda, info, deps);
  } else {
    return potri_dispatch_buf<T>(plan, queue, uplo, n, a, lda, info, deps);
  }
}

template <typename T, typename S, typename SI>
sycl::event potri_dispatch(sycl::queue& queue, qorv::uplo uplo, std::int64_t n, internal::operand<S> a,
                           std::int64_t lda, internal::operand<SI> info, const std::vector<sycl::event>& deps) {
  return potri_dispatch<T>(internal::potri_plan<T>(queue, n), queue, uplo, n, a, lda, info, deps);
}

template <typename T, api M>
sycl::event potri(sycl::queue& queue, qorv::uplo uplo, std::int64_t n, mem<T, M, 2> a, std::int64_t lda,
                  mem<T, M, 1> scratchpad, std::int64_t scratchpad_size, const std::vector<sycl::event>& deps) {
  if (static_cast<std::uint8_t>(uplo) > 1) utility::throw_invalid_argument("potri", 2, "uplo");
  check_square_with_info("potri", 4, n, a, lda, scratchpad, scratchpad_size,
                         internal::potri_plan<T>::scratchpad_size());

  return internal::timed_usm_call(
      queue, deps, internal::verbose_wait::mode_2, "tavrin::qorv::lapack::potri",
      [&] {
        // Its stages may be partly submitted when a later one throws: the queue is drained before the caller
        // sees the exception and frees the matrix.
        return internal::drained_on_throw(queue, [&] {
          const internal::potri_plan<T> plan(queue, n);
          return potri_dispatch<T>(plan, queue, uplo, n, operand_of(a), lda, operand_of(info_word(scratchpad)),
                                   deps);
        });
      },
      "n", n, "a", a, "lda", lda, "scratchpad", scratchpad, "scratchpad_size", scratchpad_size);
}

}  // namespace tavrin::qorv::lapack::ucf

namespace tavrin::qorv::gpu::internal {

template <typename T, typename S, typename SI>
sycl::event potri_sycl(sycl::queue& queue, qorv::uplo uplo, std::int64_t n, lapack::internal::operand<S> a,
                       std::int64_t lda, lapack::internal::operand<SI> info, const std::vector<sycl::event>* deps,
                       std::int64_t lauum_nb) {
  const bool upper = uplo == qorv::uplo::upper;
  const auto invert = [&] {
    return n == 0 ? lapack::internal::fold_events(queue, deps)
                  : trtri_device<T>(queue, upper, qorv::diag::nonunit, n, a, lda, info, deps);
  };
  // Stage 1 is timed alone: USM from deps on; buffers synchronize with the matrix on each side of it in
  // verbose mode 2.
  sycl::event inverted;
  if constexpr (lapack::internal::operand<S>::model == lapack::internal::memory::usm) {
    inverted = lapack::ucf::trtri_stage(queue, *deps, uplo, qorv::diag::nonunit, n, lda, invert);
  } else {
    inverted = lapack::ucf::trtri_stage(queue, a.base, uplo, qorv::diag::nonunit, n, lda, invert);
  }
  return lauum_blocked<T>(queue, upper, n, a, lda, inverted, lauum_nb);
}

}  // namespace tavrin::qorv::gpu::internal

namespace tavrin::qorv::lapack::ucf {

// The buffer handles of the instances (a name without a comma, for the macros below).
template <typename T>
using potri_buffer = sycl::buffer<T, 1>;

}  // namespace tavrin::qorv::lapack::ucf

// Explicit instantiations of the front, the dispatcher and the GPU algorithm for one element type
// and memory model (handles S of the matrix, SI of the info word). X is empty in the per-type files
// and `extern` below, so that the public overloads, which include this header, call the per-type
// files' instances.
#define QORV_POTRI_FRONT(X, T, M, S, SI)                                                                            \
  namespace tavrin::qorv::gpu::internal {                                                                           \
  X template sycl::event potri_sycl<T, S, SI>(sycl::queue& queue, qorv::uplo uplo, std::int64_t n,                  \
                                              lapack::internal::operand<S> a, std::int64_t lda,                     \
                                              lapack::internal::operand<SI> info,                                   \
                                              const std::vector<sycl::event>* deps, std::int64_t lauum_nb);         \
  }                                                                                                                 \
  namespace tavrin::qorv::lapack::ucf {                                                                             \
  X template sycl::event potri<T, M>(sycl::queue& queue, qorv::uplo uplo, std::int64_t n, mem<T, M, 2> a,           \
                                     std::int64_t lda, mem<T, M, 1> scratchpad, std::int64_t scratchpad_size,       \
                                     const std::vector<sycl::event>& deps);                                         \
  X template sycl::event potri_dispatch<T, S, SI>(sycl::queue& queue, qorv::uplo uplo, std::int64_t n,              \
                                                  internal::operand<S> a, std::int64_t lda,                         \
                                                  internal::operand<SI> info, const std::vector<sycl::event>& deps); \
  }
#define QORV_POTRI_USM_LAYERS(X, T) QORV_POTRI_FRONT(X, T, tavrin::qorv::lapack::ucf::api::usm, T*, int*)
#define QORV_POTRI_BUF_LAYERS(X, T)                                                                       \
  QORV_POTRI_FRONT(X, T, tavrin::qorv::lapack::ucf::api::buffer, tavrin::qorv::lapack::ucf::potri_buffer<T>, \
                   tavrin::qorv::lapack::ucf::potri_buffer<int>)
#define QORV_POTRI_USM(T, R, p) QORV_POTRI_USM_LAYERS(, T)
#define QORV_POTRI_BUF(T, R, p) QORV_POTRI_BUF_LAYERS(, T)

#define QORV_POTRI_EXTERN(T, R, p) QORV_POTRI_USM_LAYERS(extern, T) QORV_POTRI_BUF_LAYERS(extern, T)
QORV_INSTANTIATE(QORV_POTRI_EXTERN)
#undef QORV_POTRI_EXTERN
