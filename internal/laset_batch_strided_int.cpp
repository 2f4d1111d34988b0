// laset_batch_sycl over strided batches, on USM and on buffers: one kernel for the whole batch,
// written once over the operand handle.
#include <algorithm>
#include <complex>
#include <cstdint>
#include <vector>

#include <sycl/sycl.hpp>

#include <tavrin/qorv/exceptions.hpp>

#include <qorv/laswp.hpp>
#include <qorv/operand_kernels.hpp>
#include <qorv/types.hpp>

#include "lu/lu.hpp"

namespace tavrin::qorv::lapack::internal {
namespace {

// Edge of the square work-group used for large matrices. It equals the sub-group size that kernel
// requires, so a group's 32 x 32 items split evenly into 32 sub-groups.
constexpr long laset_tile = 32;

// info is never touched, so the buffer form takes no accessor on it. The kernel forms element
// offsets up to (batch_size - 1) * stride + (n - 1) * lda + m, so a batch whose extent cannot exist
// is refused before anything is submitted.
template <typename T, typename S>
sycl::event laset_batch(sycl::queue& queue, long m, long n, T alpha, T beta, operand<S> a, long lda, long stride_a,
                        long batch_size, const std::vector<sycl::event>& deps) {
  // The refusal is thrown on the calling thread, so the caller gets it directly and not through
  // the returned event.
  if (!batch_fits<T>(m, n, lda, stride_a, batch_size))
    throw device_bad_alloc("lapack", "laset_batch", queue.get_device());
  // Taken out of the operand so that the kernels capture a plain integer and the handle, not the
  // host-side operand itself.
  const std::int64_t a_off = a.offset;
  // Nothing here waits: the matrices must stay valid until the returned event completes.
  return queue.submit([&](sycl::handler& h) {
    step::after(h, a, deps);
    // The kernels skip rows m .. lda-1 and the gaps between matrices, so what those elements held
    // before has to survive this access.
    auto base = step::write_handle(h, a);
    // If either dimension exceeds the limit, each element gets its own work-item; otherwise there
    // is one work-item per row, which loops over the columns. Both branches store the same values.
    if (std::max(m, n) > lu::laset_row_limit) {
      // SYCL requires each global extent to be a multiple of the local one. With m = 40 and n =
      // 33, each matrix launches 64 x 64 = 4096 items, of which 1320 write. The batch dimension
      // has local size 1 and needs no rounding.
      const sycl::nd_range<3> range({lu::launch_extent(batch_size), lu::round_up(n, laset_tile), lu::round_up(m, laset_tile)},
                                    {1, laset_tile, laset_tile});
      // Rows are the last, fastest-varying dimension, so items with neighbouring ids write
      // consecutive elements of a column.
      h.parallel_for(range, SYCL_REQD_SUB_GROUP_SIZE_KERNEL(32, [=](sycl::nd_item<3> it) {
                       // Signed 64-bit copies of the ids keep the offset products and the
                       // comparisons with m and n out of unsigned arithmetic.
                       const std::int64_t b = it.get_global_id(0);
                       const std::int64_t j = it.get_global_id(1);
                       const std::int64_t i = it.get_global_id(2);
                       // The bounds test drops the items added by rounding, which would otherwise
                       // write into padding, a later column or the next matrix. With a_off = 5,
                       // stride_a = 100 and lda = 10, item (b, j, i) = (1, 2, 2) stores beta at 5
                       // + 100 + 2 + 20 = 127.
                       if (i < m && j < n) base[a_off + b * stride_a + i + j * lda] = i == j ? beta : alpha;
                     }));
    } else {
      // Only the rows are rounded up, since the loop in the kernel covers exactly n columns.
      const sycl::nd_range<2> range({lu::launch_extent(batch_size), lu::round_up(m, 32)}, {1, 32});
      h.parallel_for(range, SYCL_REQD_SUB_GROUP_SIZE_KERNEL(32, [=](sycl::nd_item<2> it) {
                       const std::int64_t b = it.get_global_id(0);
                       const std::int64_t i = it.get_global_id(1);
                       if (i >= m) return;
                       // Offset of the row's element in column 0; the loop then advances by lda.
                       // With a_off = 0, stride_a = 50, lda = 8, b = 2 and i = 3 it visits 103,
                       // 111, 119 and so on.
                       const std::int64_t row = a_off + b * stride_a + i;
                       for (std::int64_t j = 0; j < n; ++j) base[row + j * lda] = i == j ? beta : alpha;
                     }));
    }
  });
}

}  // namespace

// alpha goes off the diagonal and beta on it; both have the same type, so swapping them would
// still compile. The whole m x n rectangle is filled for either value of uplo.
sycl::event laset_batch_sycl(sycl::queue& queue, char uplo, long m, long n, float alpha, float beta, float* a, long lda,
                             long stride_a, long batch_size, long* info, const std::vector<sycl::event>& deps,
                             long a_off, long info_off) {
  return laset_batch<float>(queue, m, n, alpha, beta, operand(a, a_off), lda, stride_a, batch_size, deps);
}

// Wrapping the buffer in an operand selects the same body as the pointer form; a_off counts
// elements, not bytes.
sycl::event laset_batch_sycl(sycl::queue& queue, char uplo, long m, long n, float alpha, float beta,
                             sycl::buffer<float, 1>& a, long lda, long stride_a, long batch_size,
                             sycl::buffer<long, 1>& info, const std::vector<sycl::event>& deps, long a_off,
                             long info_off) {
  return laset_batch<float>(queue, m, n, alpha, beta, operand(a, a_off), lda, stride_a, batch_size, deps);
}

// The kernel works in double, so the device must support 64-bit floating point.
sycl::event laset_batch_sycl(sycl::queue& queue, char uplo, long m, long n, double alpha, double beta, double* a,
                             long lda, long stride_a, long batch_size, long* info, const std::vector<sycl::event>& deps,
                             long a_off, long info_off) {
  return laset_batch<double>(queue, m, n, alpha, beta, operand(a, a_off), lda, stride_a, batch_size, deps);
}

sycl::event laset_batch_sycl(sycl::queue& queue, char uplo, long m, long n, double alpha, double beta,
                             sycl::buffer<double, 1>& a, long lda, long stride_a, long batch_size,
                             sycl::buffer<long, 1>& info, const std::vector<sycl::event>& deps, long a_off,
                             long info_off) {
  return laset_batch<double>(queue, m, n, alpha, beta, operand(a, a_off), lda, stride_a, batch_size, deps);
}

sycl::event laset_batch_sycl(sycl::queue& queue, char uplo, long m, long n, std::complex<float> alpha,
                             std::complex<float> beta, std::complex<float>* a, long lda, long stride_a, long batch_size,
                             long* info, const std::vector<sycl::event>& deps, long a_off, long info_off) {
  return laset_batch<std::complex<float>>(queue, m, n, alpha, beta, operand(a, a_off), lda, stride_a, batch_size, deps);
}

// The diagonal receives beta as given, including its imaginary part.
sycl::event laset_batch_sycl(sycl::queue& queue, char uplo, long m, long n, std::complex<float> alpha,
                             std::complex<float> beta, sycl::buffer<std::complex<float>, 1>& a, long lda, long stride_a,
                             long batch_size, sycl::buffer<long, 1>& info, const std::vector<sycl::event>& deps,
                             long a_off, long info_off) {
  return laset_batch<std::complex<float>>(queue, m, n, alpha, beta, operand(a, a_off), lda, stride_a, batch_size, deps);
}

sycl::event laset_batch_sycl(sycl::queue& queue, char uplo, long m, long n, std::complex<double> alpha,
                             std::complex<double> beta, std::complex<double>* a, long lda, long stride_a,
                             long batch_size, long* info, const std::vector<sycl::event>& deps, long a_off,
                             long info_off) {
  return laset_batch<std::complex<double>>(queue, m, n, alpha, beta, operand(a, a_off), lda, stride_a, batch_size,
                                           deps);
}

sycl::event laset_batch_sycl(sycl::queue& queue, char uplo, long m, long n, std::complex<double> alpha,
                             std::complex<double> beta, sycl::buffer<std::complex<double>, 1>& a, long lda,
                             long stride_a, long batch_size, sycl::buffer<long, 1>& info,
                             const std::vector<sycl::event>& deps, long a_off, long info_off) {
  return laset_batch<std::complex<double>>(queue, m, n, alpha, beta, operand(a, a_off), lda, stride_a, batch_size,
                                           deps);
}

}  // namespace tavrin::qorv::lapack::internal
