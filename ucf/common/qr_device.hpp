// The device side of the hybrid QR on the core's operand handles (include/qorv/operand.hpp), one
// template over the memory model each: the block copy and the triangle fill kernels, the transfers
// between an operand and host memory, and the matrix product on the GPU BLAS. Extents always come from
// the scalar arguments; an operand is reached through its first element (USM) or through an accessor
// on its buffer from its offset (buffers).
#pragma once

#include <algorithm>
#include <cstdint>
#include <type_traits>
#include <vector>

#include <qorv_sycl_blas.hpp>
#include <sycl/sycl.hpp>

#include <qorv/checks.hpp>
#include <qorv/errors.hpp>
#include <qorv/events.hpp>
#include <qorv/operand.hpp>

#include <qorv/device_blas.hpp>
#include <qorv/kernels.hpp>

namespace tavrin::qorv::lapack::ucf::qr {

using internal::memory;
using internal::operand;

// Elements spanned by an m x n column-major block with leading dimension ld.
inline std::int64_t extent(std::int64_t m, std::int64_t n, std::int64_t ld) { return m + (n - 1) * ld; }

// What a kernel (Tg device) or a host task (Tg host_task) indexes: the first element of a USM
// operand, or an accessor over `count` elements from a buffer operand's offset (registered with h).
template <sycl::access_mode Mode, sycl::target Tg = sycl::target::device, typename S>
auto kernel_ref(sycl::handler& h, const operand<S>& v, std::int64_t count) {
  if constexpr (operand<S>::model == memory::usm) {
    return v.base == nullptr ? v.base : v.base + v.offset;
  } else {
    using T = typename operand<S>::element;
    using A = std::conditional_t<Mode == sycl::access_mode::read, const T, T>;
    sycl::buffer<T, 1> b = v.base;
    return sycl::accessor<A, 1, Mode, Tg>(b, h, sycl::range<1>(static_cast<std::uint64_t>(count)),
                                          sycl::id<1>(static_cast<std::uint64_t>(v.offset)));
  }
}

// Global rows of the copy and fill kernels: m rounded up to whole work-groups of 256.
inline std::size_t kernel_rows(std::int64_t m) { return static_cast<std::size_t>((m + 255) / 256 * 256); }

// B := A for the m x n blocks (leading dimensions lda and ldb). uplo must begin with 'A' ("lacpy",
// parameter 2). An empty block submits only the join of deps.
template <typename SA, typename SB>
sycl::event lacpy(sycl::queue& queue, const char* uplo, std::int64_t m, std::int64_t n, operand<SA> a,
                  std::int64_t lda, operand<SB> b, std::int64_t ldb, const std::vector<sycl::event>& deps) {
  if (uplo == nullptr || uplo[0] != 'A') utility::throw_invalid_argument("lacpy", 2, "uplo");
  if (m <= 0 || n <= 0) return utility::fold(queue, deps);
  return queue.submit([&](sycl::handler& h) {
    h.depends_on(deps);
    auto src = kernel_ref<sycl::access_mode::read>(h, a, extent(m, n, lda));
    auto dst = kernel_ref<sycl::access_mode::write>(h, b, extent(m, n, ldb));
    const std::uint64_t rows = static_cast<std::uint64_t>(m);
    const std::uint64_t sld = static_cast<std::uint64_t>(lda), dld = static_cast<std::uint64_t>(ldb);
    h.parallel_for(sycl::nd_range<2>(sycl::range<2>(static_cast<std::size_t>(n), kernel_rows(m)),
                                     sycl::range<2>(1, 256)),
                   [=](sycl::nd_item<2> it) {
                     const std::uint64_t j = it.get_global_id(0), i = it.get_global_id(1);
                     if (i < rows) dst[i + j * dld] = src[i + j * sld];
                   });
  });
}

// The strict upper (uplo upper) or strict lower triangle of the m x n block := alpha, its diagonal
// := beta; nothing else is written. An empty block submits only the join of deps.
template <typename T, typename S>
sycl::event laset(sycl::queue& queue, qorv::uplo uplo, std::int64_t m, std::int64_t n, T alpha, T beta,
                  operand<S> a, std::int64_t lda, const std::vector<sycl::event>& deps) {
  if (m <= 0 || n <= 0) return utility::fold(queue, deps);
  const bool upper = uplo == qorv::uplo::upper;
  return queue.submit([&](sycl::handler& h) {
    h.depends_on(deps);
    auto acc = kernel_ref<sycl::access_mode::write>(h, a, extent(m, n, lda));
    const std::uint64_t rows = static_cast<std::uint64_t>(m), ld = static_cast<std::uint64_t>(lda);
    h.parallel_for(sycl::nd_range<2>(sycl::range<2>(static_cast<std::size_t>(n), kernel_rows(m)),
                                     sycl::range<2>(1, 256)),
                   [=](sycl::nd_item<2> it) {
                     const std::uint64_t j = it.get_global_id(0), i = it.get_global_id(1);
                     if (i >= rows) return;
                     if (upper ? i < j : i > j) {
                       acc[i + j * ld] = alpha;
                     } else if (i == j) {
                       acc[j + j * ld] = beta;
                     }
                   });
  });
}

// count elements between the first element of an operand and host memory, after deps (to the host
// when the host memory is writable, from it when it is const); the host memory must stay untouched
// until the returned event has completed.
template <typename S, typename H>
sycl::event transfer(sycl::queue& queue, operand<S> device, H* host, std::int64_t count,
                     const std::vector<sycl::event>& deps) {
  constexpr bool to_host = !std::is_const_v<H>;
  if (count <= 0) return utility::fold(queue, deps);
  if constexpr (operand<S>::model == memory::usm) {
    const std::size_t bytes = static_cast<std::size_t>(count) * sizeof(H);
    if constexpr (to_host) return queue.memcpy(host, device.base + device.offset, bytes, deps);
    else return queue.memcpy(device.base + device.offset, host, bytes, deps);
  } else {
    return queue.submit([&](sycl::handler& h) {
      h.depends_on(deps);
      if constexpr (to_host) h.copy(kernel_ref<sycl::access_mode::read>(h, device, count), host);
      else h.copy(host, kernel_ref<sycl::access_mode::write>(h, device, count));
    });
  }
}
template <typename S, typename T>
sycl::event to_host(sycl::queue& queue, operand<S> src, T* dst, std::int64_t count,
                    const std::vector<sycl::event>& deps) {
  return transfer(queue, src, dst, count, deps);
}
template <typename S, typename T>
sycl::event to_device(sycl::queue& queue, const T* src, operand<S> dst, std::int64_t count,
                      const std::vector<sycl::event>& deps) {
  return transfer(queue, dst, src, count, deps);
}

// A rows x cols matrix (leading dimension ld) from host memory laid out as the operand is, back into
// the operand's storage: the rows past the matrix in each column are not written (they may belong to
// another call by then).
template <typename S, typename T>
sycl::event to_device_blocks(sycl::queue& queue, const T* src, operand<S> dst, std::int64_t rows, std::int64_t cols,
                             std::int64_t ld) {
  if constexpr (operand<S>::model == memory::usm) {
    return internal::usm::copy_blocks(queue, std::int64_t{1}, rows, cols, src, ld, std::int64_t{0},
                                      dst.base == nullptr ? dst.base : dst.base + dst.offset);
  } else {
    const std::int64_t count = utility::footprint(rows, cols, ld);
    if (rows == ld || cols == 1 || count <= 0) return to_device(queue, src, dst, count, {});
    return queue.submit([&](sycl::handler& h) {
      auto acc = kernel_ref<sycl::access_mode::read_write, sycl::target::host_task>(h, dst, count);
      h.host_task([=] {
        T* out = &acc[0];
        for (std::int64_t j = 0; j < cols; ++j) std::copy(src + j * ld, src + j * ld + rows, out + j * ld);
      });
    });
  }
}

// A rows x cols matrix (leading dimension ld) of an operand into host memory at leading dimension
// hld, after deps. A matrix without gaps between its columns, copied at its own leading dimension,
// is one transfer of its span; any other moves the matrix's elements alone, since the rows past each
// column may be another call's meanwhile. The host memory must be pinned (a kernel writes it) and
// stay untouched until the returned event has completed.
template <typename S, typename T>
sycl::event to_host_matrix(sycl::queue& queue, operand<S> src, std::int64_t rows, std::int64_t cols, std::int64_t ld,
                           T* dst, std::int64_t hld, const std::vector<sycl::event>& deps) {
  if constexpr (operand<S>::model == memory::usm) {
    // Memory the host reaches is copied by this thread (usm::copy_batch_waited, after the work before it on
    // an in-order queue as well): the host routine waits for the copy anyway.
    if (internal::host_reaches(queue, src.base))
      return internal::usm::copy_batch_waited<T, std::int64_t>(queue, 1, rows, cols, src.base + src.offset, ld, 0,
                                                               dst, hld, 0, deps);
  }
  if (hld == ld && (rows == ld || cols == 1)) return to_host(queue, src, dst, utility::footprint(rows, cols, ld), deps);
  return lacpy(queue, "A", rows, cols, src, ld, operand<T*>(dst), hld, deps);
}

// The way back: a rows x cols matrix from pinned host memory at leading dimension hld into the
// operand at ld; the elements between its columns are not written (they may belong to another call
// by then).
template <typename S, typename T>
sycl::event to_device_matrix(sycl::queue& queue, const T* src, std::int64_t hld, operand<S> dst, std::int64_t rows,
                             std::int64_t cols, std::int64_t ld) {
  if constexpr (operand<S>::model == memory::usm) {
    if (internal::host_reaches(queue, dst.base))
      return internal::usm::copy_batch_waited<T, std::int64_t>(queue, 1, rows, cols, src, hld, 0,
                                                               dst.base + dst.offset, ld, 0, {});
  }
  if (hld == ld) return to_device_blocks(queue, src, dst, rows, cols, ld);
  return lacpy(queue, "A", rows, cols, operand<const T*>(src), hld, dst, ld, {});
}

// C := alpha op(A) op(B) + beta C on the GPU BLAS (C m x n, k inner) through the library's device-BLAS
// adapter, on the BLAS plan its routine's plan carries. USM calls start after deps; buffer calls are
// ordered by the runtime's tracking of the three buffers.
template <typename T, typename SA, typename SB, typename SC>
sycl::event gemm(const internal::device_blas_plan& blas, sycl::queue& queue, qorv::transpose ta, qorv::transpose tb,
                 std::int64_t m, std::int64_t n, std::int64_t k, T alpha, operand<SA> a, std::int64_t lda,
                 operand<SB> b, std::int64_t ldb, T beta, operand<SC> c, std::int64_t ldc,
                 const std::vector<sycl::event>& deps) {
  return internal::device_blas::gemm<T>(queue, blas, ta, tb, m, n, k, alpha, a, lda, b, ldb, beta, c, ldc, deps);
}

}  // namespace tavrin::qorv::lapack::ucf::qr

// The block copy and the triangle fill of every element type and memory model (and, on USM, a
// read-only source), compiled once (ucf/geqrf/instances/geqrf_kernels.cpp) for the QR and the Q
// routines that share them.
// `X` is `template` for the instantiation, `extern template` for everybody else.
#define QORV_UCF_QR_LACPY(X, SA, SB)                                                                               \
  X sycl::event lacpy<SA, SB>(sycl::queue&, const char*, std::int64_t, std::int64_t, operand<SA>, std::int64_t,   \
                              operand<SB>, std::int64_t, const std::vector<sycl::event>&);
#define QORV_UCF_QR_LASET(X, T, S)                                                                                 \
  X sycl::event laset<T, S>(sycl::queue&, qorv::uplo, std::int64_t, std::int64_t, T, T, operand<S>, std::int64_t, \
                            const std::vector<sycl::event>&);
#define QORV_UCF_QR_KERNELS_ALL(X, T)                                                                              \
  QORV_UCF_QR_LACPY(X, T*, T*)                                                                                     \
  QORV_UCF_QR_LACPY(X, const T*, T*)                                                                               \
  QORV_UCF_QR_LACPY(X, sycl::buffer<T>, sycl::buffer<T>)                                                           \
  QORV_UCF_QR_LASET(X, T, T*)                                                                                      \
  QORV_UCF_QR_LASET(X, T, sycl::buffer<T>)
#define QORV_UCF_QR_KERNELS_EXTERN(T, R, p) QORV_UCF_QR_KERNELS_ALL(extern template, T)
#define QORV_UCF_QR_KERNELS_INSTANCE(T, R, p) QORV_UCF_QR_KERNELS_ALL(template, T)
namespace tavrin::qorv::lapack::ucf::qr {
QORV_INSTANTIATE(QORV_UCF_QR_KERNELS_EXTERN)
}  // namespace tavrin::qorv::lapack::ucf::qr
#undef QORV_UCF_QR_KERNELS_EXTERN
