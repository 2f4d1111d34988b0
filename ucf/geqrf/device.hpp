// The device side of the hybrid QR on memory views, one template over the memory model each: the
// block copy and the triangle fill kernels, the transfers between a view and host memory, and the
// matrix product on the GPU BLAS. Extents always come from the scalar arguments, never from the
// views; a view is reached through its first element (USM) or through an accessor on its whole
// storage from its offset (buffers).
#pragma once

#include <algorithm>
#include <cstdint>
#include <type_traits>
#include <vector>

#include <qorv_sycl_blas.hpp>
#include <sycl/sycl.hpp>

#include <qorv/errors.hpp>
#include <qorv/events.hpp>
#include <qorv/ucf.hpp>

#include <qorv/device_blas.hpp>
#include <qorv/kernels.hpp>

namespace tavrin::qorv::lapack::ucf::qr {

// Elements spanned by an m x n column-major block with leading dimension ld.
inline std::int64_t extent(std::int64_t m, std::int64_t n, std::int64_t ld) { return m + (n - 1) * ld; }

// A view of the same storage whose first element is `offset` elements further.
template <typename T, api M, int D>
mem<T, M, D> shifted(mem<T, M, D> v, std::int64_t offset) {
  v.offset += offset;
  return v;
}

// What a kernel indexes: the first element of a USM view, or a device accessor over `count`
// elements from a buffer view's offset (registered with h).
template <sycl::access_mode Mode, typename T, int D>
auto kernel_ref(sycl::handler&, const mem<T, api::usm, D>& v, std::int64_t) {
  return v.ptr();
}
template <sycl::access_mode Mode, typename T, int D>
auto kernel_ref(sycl::handler& h, const mem<T, api::buffer, D>& v, std::int64_t count) {
  return detail::access<std::remove_const_t<T>, Mode, sycl::target::device>(v.storage, h, v.offset, count);
}

// Global rows of the copy and fill kernels: m rounded up to whole work-groups of 256.
inline std::size_t kernel_rows(std::int64_t m) { return static_cast<std::size_t>((m + 255) / 256 * 256); }

// B := A for the m x n block; a and b are matrices (D = 2) or packed vectors read with the given
// leading dimension (D = 1). uplo must begin with 'A' ("lacpy", parameter 2). An empty block
// submits only the join of deps.
template <typename T, api M, int D1, int D2>
sycl::event lacpy(sycl::queue& queue, const char* uplo, std::int64_t m, std::int64_t n, mem<const T, M, D1> a,
                  std::int64_t lda, mem<T, M, D2> b, std::int64_t ldb, const std::vector<sycl::event>& deps) {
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
template <typename T, api M>
sycl::event laset(sycl::queue& queue, qorv::uplo uplo, std::int64_t m, std::int64_t n, T alpha, T beta,
                  mem<T, M, 2> a, std::int64_t lda, const std::vector<sycl::event>& deps) {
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

// count elements between the first element of a vector view and host memory, after deps; the
// host memory must stay untouched until the returned event has completed.
template <typename T>
sycl::event to_host(sycl::queue& queue, const mem<T, api::usm, 1>& src, T* dst, std::int64_t count,
                    const std::vector<sycl::event>& deps) {
  if (count <= 0) return utility::fold(queue, deps);
  return queue.memcpy(dst, src.ptr(), static_cast<std::size_t>(count) * sizeof(T), deps);
}
template <typename T>
sycl::event to_host(sycl::queue& queue, const mem<T, api::buffer, 1>& src, T* dst, std::int64_t count,
                    const std::vector<sycl::event>& deps) {
  if (count <= 0) return utility::fold(queue, deps);
  return copy<T>(queue, src, sptr::span<T, sptr::is_usm::no, 1>{dst, 0, count * static_cast<std::int64_t>(sizeof(T))},
                 count, deps);
}
template <typename T>
sycl::event to_device(sycl::queue& queue, const T* src, const mem<T, api::usm, 1>& dst, std::int64_t count,
                      const std::vector<sycl::event>& deps) {
  if (count <= 0) return utility::fold(queue, deps);
  return queue.memcpy(dst.ptr(), src, static_cast<std::size_t>(count) * sizeof(T), deps);
}
template <typename T>
sycl::event to_device(sycl::queue& queue, const T* src, const mem<T, api::buffer, 1>& dst, std::int64_t count,
                      const std::vector<sycl::event>& deps) {
  if (count <= 0) return utility::fold(queue, deps);
  return copy<T>(queue, sptr::span<const T, sptr::is_usm::no, 1>{src, 0, count * static_cast<std::int64_t>(sizeof(T))},
                 dst, count, deps);
}

// A rows x cols matrix (leading dimension ld) from host memory laid out as the view is, back into
// the view's storage: the rows past the matrix in each column are not written (they may belong to
// another call by then).
template <typename T>
sycl::event to_device_blocks(sycl::queue& queue, const T* src, const mem<T, api::usm, 1>& dst, std::int64_t rows,
                             std::int64_t cols, std::int64_t ld) {
  return internal::usm::copy_blocks(queue, std::int64_t{1}, rows, cols, src, ld, std::int64_t{0}, dst.ptr());
}
template <typename T>
sycl::event to_device_blocks(sycl::queue& queue, const T* src, const mem<T, api::buffer, 1>& dst, std::int64_t rows,
                             std::int64_t cols, std::int64_t ld) {
  const std::int64_t count = utility::footprint(rows, cols, ld);
  if (rows == ld || cols == 1 || count <= 0) return to_device<T>(queue, src, dst, count, {});
  return queue.submit([&](sycl::handler& h) {
    auto acc = detail::access<T, sycl::access_mode::read_write, sycl::target::host_task>(dst.storage, h, dst.offset,
                                                                                          count);
    h.host_task([=] {
      T* out = &acc[0];
      for (std::int64_t j = 0; j < cols; ++j) std::copy(src + j * ld, src + j * ld + rows, out + j * ld);
    });
  });
}

// C := alpha op(A) op(B) + beta C on the GPU BLAS (C m x n, k inner) through the library's device-BLAS
// adapter. USM calls start after deps; buffer calls are ordered by the runtime's tracking of the
// three buffers.
template <typename T, api M>
sycl::event gemm(sycl::queue& queue, qorv::transpose ta, qorv::transpose tb, std::int64_t m, std::int64_t n,
                 std::int64_t k, T alpha, const mem<T, M, 2>& a, std::int64_t lda, const mem<T, M, 2>& b,
                 std::int64_t ldb, T beta, const mem<T, M, 2>& c, std::int64_t ldc,
                 const std::vector<sycl::event>& deps) {
  return internal::device_blas::gemm<T>(queue, internal::device_blas::lu_style, ta, tb, m, n, k, alpha, operand_of(a),
                                        lda, operand_of(b), ldb, beta, operand_of(c), ldc, deps);
}

}  // namespace tavrin::qorv::lapack::ucf::qr

// The block copy and the triangle fill of every element type, memory model and view shape, compiled
// once (geqrf_kernels.cpp) for the QR and the Q routines that share them. `X` is `template` for the
// instantiation, `extern template` for everybody else.
#define QORV_UCF_QR_LACPY(X, T, M, D1, D2)                                                                           \
  X sycl::event lacpy<T, M, D1, D2>(sycl::queue&, const char*, std::int64_t, std::int64_t, mem<const T, M, D1>,      \
                                    std::int64_t, mem<T, M, D2>, std::int64_t, const std::vector<sycl::event>&);
#define QORV_UCF_QR_KERNELS_MODEL(X, T, M)                                                                           \
  QORV_UCF_QR_LACPY(X, T, M, 1, 1)                                                                                   \
  QORV_UCF_QR_LACPY(X, T, M, 1, 2)                                                                                   \
  QORV_UCF_QR_LACPY(X, T, M, 2, 1)                                                                                   \
  QORV_UCF_QR_LACPY(X, T, M, 2, 2)                                                                                   \
  X sycl::event laset<T, M>(sycl::queue&, qorv::uplo, std::int64_t, std::int64_t, T, T, mem<T, M, 2>, std::int64_t,  \
                            const std::vector<sycl::event>&);
#define QORV_UCF_QR_KERNELS_ALL(X, T)                                                                                \
  QORV_UCF_QR_KERNELS_MODEL(X, T, api::usm)                                                                          \
  QORV_UCF_QR_KERNELS_MODEL(X, T, api::buffer)
#define QORV_UCF_QR_KERNELS_EXTERN(T, R, p) QORV_UCF_QR_KERNELS_ALL(extern template, T)
#define QORV_UCF_QR_KERNELS_INSTANCE(T, R, p) QORV_UCF_QR_KERNELS_ALL(template, T)
namespace tavrin::qorv::lapack::ucf::qr {
QORV_INSTANTIATE(QORV_UCF_QR_KERNELS_EXTERN)
}  // namespace tavrin::qorv::lapack::ucf::qr
#undef QORV_UCF_QR_KERNELS_EXTERN
