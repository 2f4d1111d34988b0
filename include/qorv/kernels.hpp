// The small device operations that the algorithms run between their GPU BLAS calls and their
// host steps: fills, vector and block copies, increments, arithmetic progressions, 64/32-bit
// integer conversion and the pivot tables of grouped batches.
//
// USM forms (namespace internal::usm) start after every event of deps and return the event of
// their last submission; buffer forms (namespace internal::buf) are ordered by the runtime's
// tracking of their accessors. None of them waits, checks its arguments or looks at the device.
// Offsets, counts and leading dimensions count elements; matrices are column-major.
//
// Launch shapes: work-groups of 256 work-items. A 1-D launch covers R(n) work-items, R rounding up
// to a multiple of 256; a 2-D launch covers {columns or matrices, R(rows)}, the first dimension
// exact and the second rounded. Surplus work-items do nothing. The kernels assume that every
// work-item id fits in an int: the runtime refuses a launch whose global size exceeds 2^31 - 1 with
// errc::nd_range before anything is submitted. A negative count launches nothing.
#pragma once

#include <algorithm>
#include <cstdint>
#include <limits>
#include <vector>

#include <sycl/sycl.hpp>

#include <qorv/events.hpp>
#include <qorv/types.hpp>

namespace tavrin::qorv::lapack::internal {
namespace {

constexpr std::size_t kernel_group_size = 256;

// Global size of a guarded dimension: the count rounded up to a multiple of 256 (0 when negative).
inline std::size_t rounded_extent(std::int64_t count) {
  if (count <= 0) return 0;
  const std::uint64_t u = static_cast<std::uint64_t>(count);
  return u % kernel_group_size == 0 ? u : u - u % kernel_group_size + kernel_group_size;
}

inline std::size_t exact_extent(std::int64_t count) { return count <= 0 ? 0 : static_cast<std::size_t>(count); }

inline sycl::nd_range<1> launch_1d(std::int64_t count) {
  return sycl::nd_range<1>(sycl::range<1>(rounded_extent(count)), sycl::range<1>(kernel_group_size));
}

inline sycl::nd_range<2> launch_2d(std::int64_t exact, std::int64_t rounded) {
  return sycl::nd_range<2>(sycl::range<2>(exact_extent(exact), rounded_extent(rounded)),
                           sycl::range<2>(1, kernel_group_size));
}

// The guard of a rounded dimension: the index against the count, both as unsigned 64-bit values.
template <typename I>
inline bool below(std::int64_t index, I count) {
  return static_cast<std::uint64_t>(index) < static_cast<std::uint64_t>(static_cast<std::int64_t>(count));
}

// Wrapping 64-bit arithmetic, as two's complement hardware does it.
inline std::int64_t wrap_add(std::int64_t a, std::int64_t b) {
  return static_cast<std::int64_t>(static_cast<std::uint64_t>(a) + static_cast<std::uint64_t>(b));
}
inline std::int64_t wrap_mul(std::int64_t a, std::int64_t b) {
  return static_cast<std::int64_t>(static_cast<std::uint64_t>(a) * static_cast<std::uint64_t>(b));
}

inline std::int32_t low_32_bits(std::int64_t v) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(v)));
}

// A read-write device accessor over the whole buffer, registered with the command group.
template <typename T>
auto get_accessor(sycl::handler& h, sycl::buffer<T, 1> b) {
  return b.template get_access<sycl::access_mode::read_write>(h);
}

// A kernel's handle on an array: the USM pointer itself, or a read-write accessor registered with the
// command group (which orders it against every other user of the buffer).
template <typename T>
T* bind(sycl::handler&, T* p) {
  return p;
}
template <typename T>
auto bind(sycl::handler& h, sycl::buffer<T, 1>& b) {
  return get_accessor(h, b);
}

// A kernel's handle on the count elements of a buffer from element first, indexed from the buffer's start as
// bind's handle is: the command group is ordered only against the users of those elements, so kernels on
// other parts of the buffer may run beside it. A USM pointer is its own handle.
template <typename T, sycl::access_mode Mode = sycl::access_mode::read_write>
struct region_handle {
  sycl::accessor<T, 1, Mode> acc;
  auto& operator[](std::size_t i) const { return acc.get_pointer()[static_cast<std::ptrdiff_t>(i)]; }
};
template <typename T>
T* bind_region(sycl::handler&, T* p, std::int64_t, std::int64_t) {
  return p;
}
template <sycl::access_mode Mode = sycl::access_mode::read_write, typename T>
region_handle<T, Mode> bind_region(sycl::handler& h, sycl::buffer<T, 1>& b, std::int64_t first, std::int64_t count) {
  return {b.template get_access<Mode>(h, sycl::range<1>(static_cast<std::size_t>(count)),
                                      sycl::id<1>(static_cast<std::size_t>(first)))};
}

// A kernel's handle on the rows x cols block of a matrix (leading dimension ld) whose first element is element
// `first` of a buffer, indexed from the buffer's start as bind's handle is. The block is bound through a
// two-dimensional view of the buffer, a row of the view for each column of the matrix, so the command group is
// ordered against the users of the block's own elements alone: kernels on the rows below it in its columns (the
// updates that a blocked factorization runs beside its diagonal block) run beside it too. A buffer that is not a
// whole number of columns, or a block that runs from one column into the next, is bound from the block's first
// element to its last. A USM pointer is its own handle.
template <typename T>
struct block_handle {
  sycl::accessor<T, 2, sycl::access_mode::read_write> acc;
  T& operator[](std::size_t i) const { return acc.get_pointer()[static_cast<std::ptrdiff_t>(i)]; }
};
template <typename T>
T* bind_block(sycl::handler&, T* p, std::int64_t, std::int64_t, std::int64_t, std::int64_t) {
  return p;
}
template <typename T>
block_handle<T> bind_block(sycl::handler& h, sycl::buffer<T, 1>& b, std::int64_t first, std::int64_t rows,
                           std::int64_t cols, std::int64_t ld) {
  using acc = sycl::accessor<T, 2, sycl::access_mode::read_write>;
  const auto z = [](std::int64_t v) { return static_cast<std::size_t>(v); };
  const std::size_t size = b.size();
  if (rows > 0 && cols > 1 && ld > rows && size % z(ld) == 0 && z(first) % z(ld) + z(rows) <= z(ld)) {
    sycl::buffer<T, 2> columns = b.template reinterpret<T, 2>(sycl::range<2>(size / z(ld), z(ld)));
    return {acc(columns, h, sycl::range<2>(z(cols), z(rows)), sycl::id<2>(z(first) / z(ld), z(first) % z(ld)))};
  }
  const std::int64_t span = rows > 0 && cols > 0 ? (cols - 1) * ld + rows : 0;
  sycl::buffer<T, 2> line = b.template reinterpret<T, 2>(sycl::range<2>(1, size));
  return {acc(line, h, sycl::range<2>(1, z(span)), sycl::id<2>(0, z(first)))};
}

// Whether the host reaches memory p itself: host or shared USM of the queue's context. A host copy of such
// memory is made by the calling thread where the host waits for it anyway: a command costs several times the
// copy of a small block.
inline bool host_reaches(const sycl::queue& queue, const void* p) {
  const sycl::usm::alloc kind = sycl::get_pointer_type(p, queue.get_context());
  return kind == sycl::usm::alloc::host || kind == sycl::usm::alloc::shared;
}

// The same storage as a buffer object of its own, so that a buffer passed as constant can be accessed.
template <typename T>
sycl::buffer<T, 1> same_buffer(const sycl::buffer<T, 1>& b) {
  return b.template reinterpret<T, 1>(b.get_range());
}

}  // namespace

namespace usm {
namespace {

// x[0] = value.
template <typename T>
sycl::event set(sycl::queue& queue, T value, T* x, const std::vector<sycl::event>& deps) {
  return queue.submit([&](sycl::handler& h) {
    h.depends_on(deps);
    h.single_task([=] { x[0] = value; });
  });
}

// Copies n elements with the runtime's USM copy; a count below 1 copies nothing.
template <typename T, typename I>
sycl::event copy(sycl::queue& queue, const T* src, T* dst, I n, const std::vector<sycl::event>& deps) {
  if (n > 0) return queue.memcpy(dst, src, static_cast<std::size_t>(n) * sizeof(T), deps);
  return coalesce(queue, deps);
}

// b(i, j) = a(i, j) for i < m, j < n. Two matrices without gaps between their columns (lda = ldb = m)
// are one block of m * n elements, moved by one transfer instead of a kernel with an item per element;
// a copy whose kernel launch the runtime would refuse (more than 2^31 - 1 work-items) is refused still.
template <typename T, typename I>
sycl::event copy(sycl::queue& queue, I m, I n, const T* a, I lda, T* b, I ldb, const std::vector<sycl::event>& deps) {
  if (m <= 0 || n <= 0) return coalesce(queue, deps);
  constexpr std::size_t max_items = std::numeric_limits<std::int32_t>::max();
  if (lda == m && ldb == m && rounded_extent(m) <= max_items / exact_extent(n)) return copy(queue, a, b, m * n, deps);
  return queue.submit([&](sycl::handler& h) {
    h.depends_on(deps);
    h.parallel_for(launch_2d(n, m), [=](sycl::nd_item<2> it) {
      const std::int64_t j = it.get_global_id(0);
      const std::int64_t i = it.get_global_id(1);
      if (below(i, m)) b[i + j * ldb] = a[i + j * lda];
    });
  });
}

// b(i, j) = a(i, j) over the upper (i <= j) or lower (i >= j) triangle of n x n, and nothing of the other
// strict triangle: a routine that never references it leaves it to the caller, who may be writing it meanwhile.
template <typename T, typename I>
sycl::event copy_triangle(sycl::queue& queue, bool upper, I n, const T* a, I lda, T* b, I ldb,
                          const std::vector<sycl::event>& deps) {
  if (n <= 0) return coalesce(queue, deps);
  return queue.submit([&](sycl::handler& h) {
    h.depends_on(deps);
    h.parallel_for(launch_2d(n, n), [=](sycl::nd_item<2> it) {
      const std::int64_t j = it.get_global_id(0);
      const std::int64_t i = it.get_global_id(1);
      if (below(i, n) && (upper ? i <= j : i >= j)) b[i + j * ldb] = a[i + j * lda];
    });
  });
}

// `count` blocks of rows x cols from a (leading dimension lda, blocks stride_a apart) to b (ldb,
// stride_b): a strided batch between the caller's layout and a compact one, touching nothing between
// the columns or the blocks on either side. One block is the 2-D copy above; blocks that lie edge to
// edge on both sides go in one transfer.
template <typename T, typename I>
sycl::event copy_batch(sycl::queue& queue, I count, I rows, I cols, const T* a, I lda, I stride_a, T* b, I ldb,
                       I stride_b, const std::vector<sycl::event>& deps) {
  if (count <= 0 || rows <= 0 || cols <= 0) return coalesce(queue, deps);
  const bool columns_dense = cols == 1 || (lda == rows && ldb == rows);
  if (count == 1) {
    if (columns_dense) return copy(queue, a, b, rows * cols, deps);
    return copy(queue, rows, cols, a, lda, b, ldb, deps);
  }
  if (columns_dense && stride_a == rows * cols && stride_b == rows * cols)
    return copy(queue, a, b, count * rows * cols, deps);
  return queue.submit([&](sycl::handler& h) {
    h.depends_on(deps);
    h.parallel_for(launch_2d(count * cols, rows), [=](sycl::nd_item<2> it) {
      const std::int64_t c = it.get_global_id(0);
      const std::int64_t i = it.get_global_id(1);
      if (!below(i, rows)) return;
      const std::int64_t t = c / cols, j = c % cols;
      b[t * stride_b + j * ldb + i] = a[t * stride_a + j * lda + i];
    });
  });
}

// copy_batch for a caller that waits for the copy at once (a host-copy road's uploads before its host
// routine, and the results after it): where the host reaches both ends, the calling thread copies once
// deps and, on an in-order queue, the work submitted before it have completed (that work may still be
// writing the source), and the event returned is a completed one. A command would hold a worker of the
// device until after its waiter had woken, one core short of the team the host routine then takes.
template <typename T, typename I>
sycl::event copy_batch_waited(sycl::queue& queue, I count, I rows, I cols, const T* a, I lda, I stride_a, T* b,
                              I ldb, I stride_b, const std::vector<sycl::event>& deps) {
  if (count <= 0 || rows <= 0 || cols <= 0 || !host_reaches(queue, a) || !host_reaches(queue, b))
    return copy_batch(queue, count, rows, cols, a, lda, stride_a, b, ldb, stride_b, deps);
  wait_for_earlier_work(queue, deps);
  // Offsets in 64 bits, as the kernel's: a 32-bit index type holds the dimensions, not their products.
  const std::int64_t sa = stride_a, sb = stride_b, la = lda, lb = ldb;
  for (std::int64_t t = 0; t < count; ++t)
    for (std::int64_t j = 0; j < cols; ++j) {
      const T* from = a + t * sa + j * la;
      std::copy(from, from + rows, b + t * sb + j * lb);
    }
  return sycl::event();
}

// The results of a host routine back into the caller's memory: `count` blocks of rows x cols
// elements (leading dimension ld, blocks `stride` apart) from src to the same offsets of dst, and
// nothing between them. A caller's rows past each block and the gaps of a strided batch may belong
// to another call by the time this runs; they keep whatever they hold then. Blocks that lie edge to
// edge go in one transfer: the strided batch copy between two equal layouts.
template <typename T, typename I>
sycl::event copy_blocks(sycl::queue& queue, I count, I rows, I cols, const T* src, I ld, I stride, T* dst) {
  return copy_batch(queue, count, rows, cols, src, ld, stride, dst, ld, stride, {});
}

// x[i] += inc for i < n.
template <typename T, typename I>
sycl::event incr(sycl::queue& queue, I n, T inc, T* x, const std::vector<sycl::event>& deps) {
  return queue.submit([&](sycl::handler& h) {
    h.depends_on(deps);
    h.parallel_for(launch_1d(n), [=](sycl::nd_item<1> it) {
      const std::int64_t i = it.get_global_id(0);
      if (below(i, n)) x[i] = wrap_add(x[i], inc);
    });
  });
}

// x[i] = start + i * step for i < n.
template <typename T, typename I>
sycl::event set_range(sycl::queue& queue, I n, T start, T step, T* x, const std::vector<sycl::event>& deps) {
  return queue.submit([&](sycl::handler& h) {
    h.depends_on(deps);
    h.parallel_for(launch_1d(n), [=](sycl::nd_item<1> it) {
      const std::int64_t i = it.get_global_id(0);
      if (below(i, n)) x[i] = wrap_add(start, wrap_mul(i, step));
    });
  });
}

// dst[i] = low 32 bits of src[i] for i < n.
template <typename I>
sycl::event ilp64_to_lp64(sycl::queue& queue, const long* src, int* dst, I n, const std::vector<sycl::event>& deps) {
  return queue.submit([&](sycl::handler& h) {
    h.depends_on(deps);
    h.parallel_for(launch_1d(n), [=](sycl::nd_item<1> it) {
      const std::int64_t i = it.get_global_id(0);
      if (below(i, n)) dst[i] = low_32_bits(src[i]);
    });
  });
}

// dst[i] = src[i] sign-extended, for i < n.
template <typename I>
sycl::event lp64_to_ilp64(sycl::queue& queue, const int* src, long* dst, I n, const std::vector<sycl::event>& deps) {
  return queue.submit([&](sycl::handler& h) {
    h.depends_on(deps);
    h.parallel_for(launch_1d(n), [=](sycl::nd_item<1> it) {
      const std::int64_t i = it.get_global_id(0);
      if (below(i, n)) dst[i] = src[i];
    });
  });
}

// a(i, j) = beta on the diagonal, alpha elsewhere, for i < m, j < n (uplo is not used). R, the
// real type of T, is part of the signature the callers name.
template <typename T, typename I, typename R = real_t<T>>
sycl::event laset(sycl::queue& queue, char uplo, I m, I n, T alpha, T beta, T* a, I lda,
                  const std::vector<sycl::event>& deps) {
  return queue.submit([&](sycl::handler& h) {
    h.depends_on(deps);
    h.parallel_for(launch_2d(n, m), [=](sycl::nd_item<2> it) {
      const std::int64_t j = it.get_global_id(0);
      const std::int64_t i = it.get_global_id(1);
      if (below(i, m)) a[i + j * lda] = i == j ? beta : alpha;
    });
  });
}

// The per-group conversion of the pivot vectors of a grouped batch: for every matrix t, in group
// order, dst[t][i] = convert(src[t][i]) for i < min(m, n) of its group. The pointer arrays are
// read on the device, the group arrays on the host.
template <typename S, typename D, typename T, typename Convert>
sycl::event convert_pivot_batch(sycl::queue& queue, S** src, D** dst, T group_count, const T* group_sizes,
                                const T* m, const T* n, const std::vector<sycl::event>& deps, Convert convert) {
  sycl::event e = coalesce(queue, deps);
  for (T g = 0; g < group_count; ++g) {
    const std::int64_t size = std::max<std::int64_t>(0, group_sizes[g]);
    const std::int64_t k = std::min<std::int64_t>(m[g], n[g]);
    e = queue.submit([&](sycl::handler& h) {
      h.depends_on(e);
      h.parallel_for(launch_2d(size, k), [=](sycl::nd_item<2> it) {
        const std::int64_t j = it.get_global_id(0);
        const std::int64_t i = it.get_global_id(1);
        if (below(i, k)) dst[j][i] = convert(src[j][i]);
      });
    });
    src += size;
    dst += size;
  }
  return e;
}

// 64-bit pivots of a grouped batch to 32-bit ones (low 32 bits).
template <typename T>
sycl::event ipiv_batch_unpack(sycl::queue& queue, T** src, int** dst, T group_count, const T* group_sizes, const T* m,
                              const T* n, const std::vector<sycl::event>& deps) {
  return convert_pivot_batch(queue, src, dst, group_count, group_sizes, m, n, deps,
                             [](T v) { return low_32_bits(v); });
}

// 32-bit pivots of a grouped batch to 64-bit ones (sign-extended).
template <typename T>
sycl::event ipiv_batch_pack(sycl::queue& queue, const int** src, T** dst, T group_count, const T* group_sizes,
                            const T* m, const T* n, const std::vector<sycl::event>& deps) {
  return convert_pivot_batch(queue, src, dst, group_count, group_sizes, m, n, deps,
                             [](int v) { return static_cast<T>(v); });
}

}  // namespace
}  // namespace usm

namespace buf {
namespace {

// b[offset] = value, ordered against the users of that element alone.
template <typename T, typename I>
void set(sycl::queue& queue, T value, sycl::buffer<T, 1>& b, I offset) {
  queue.submit([&](sycl::handler& h) {
    auto acc = b.template get_access<sycl::access_mode::read_write>(h, sycl::range<1>(1),
                                                                    sycl::id<1>(static_cast<std::size_t>(offset)));
    h.single_task([=] { acc[0] = value; });
  });
}

// *out = b[offset], read through a host accessor of that element: blocks until its earlier writers have completed.
template <typename T, typename I>
void get(sycl::queue& queue, T* out, const sycl::buffer<T, 1>& b, I offset) {
  sycl::buffer<T, 1> view = same_buffer(b);
  sycl::host_accessor<T, 1, sycl::access_mode::read> acc(view, sycl::range<1>(1),
                                                         sycl::id<1>(static_cast<std::size_t>(offset)));
  *out = acc[0];
}

// b[b_offset + i + j*ldb] = a[a_offset + i + j*lda] for i < m, j < n. Each side is accessed from its block's
// first element to its last, so that the copy waits only for the users of those elements (a panel copied back
// beside an update of other columns).
template <typename T, typename I>
void copy(sycl::queue& queue, I m, I n, const sycl::buffer<T, 1>& a, I a_offset, I lda, sycl::buffer<T, 1>& b,
          I b_offset, I ldb) {
  if (m <= 0 || n <= 0) return;
  sycl::buffer<T, 1> source = same_buffer(a);
  const auto span = [&](I ld) { return static_cast<std::size_t>((n - 1) * ld + m); };
  queue.submit([&](sycl::handler& h) {
    sycl::accessor<T, 1, sycl::access_mode::read> src(source, h, sycl::range<1>(span(lda)),
                                                      sycl::id<1>(static_cast<std::size_t>(a_offset)));
    sycl::accessor<T, 1, sycl::access_mode::read_write> dst(b, h, sycl::range<1>(span(ldb)),
                                                            sycl::id<1>(static_cast<std::size_t>(b_offset)));
    h.parallel_for(launch_2d(n, m), [=](sycl::nd_item<2> it) {
      const std::int64_t j = it.get_global_id(0);
      const std::int64_t i = it.get_global_id(1);
      if (below(i, m)) dst[static_cast<std::size_t>(i + j * ldb)] = src[static_cast<std::size_t>(i + j * lda)];
    });
  });
}

// b[offset + i] += inc for i < n.
template <typename T, typename I>
void incr(sycl::queue& queue, I n, T inc, sycl::buffer<T, 1>& b, I offset) {
  if (n <= 0) return;
  queue.submit([&](sycl::handler& h) {
    // Bound to the buffer's end at most: a count past it is a launch for the runtime to refuse.
    auto acc = bind_region(h, b, offset, std::min<std::int64_t>(n, static_cast<std::int64_t>(b.size()) - offset));
    h.parallel_for(launch_1d(n), [=](sycl::nd_item<1> it) {
      const std::int64_t i = it.get_global_id(0);
      if (below(i, n)) acc[offset + i] = wrap_add(acc[offset + i], inc);
    });
  });
}

// a[offset + i + j*lda] = beta on the diagonal, alpha elsewhere, for i < m, j < n (uplo is not used).
template <typename T, typename I, typename R = real_t<T>>
void laset(sycl::queue& queue, char uplo, I m, I n, T alpha, T beta, sycl::buffer<T, 1>& a, I offset, I lda) {
  queue.submit([&](sycl::handler& h) {
    auto acc = get_accessor(h, a);
    h.parallel_for(launch_2d(n, m), [=](sycl::nd_item<2> it) {
      const std::int64_t j = it.get_global_id(0);
      const std::int64_t i = it.get_global_id(1);
      if (below(i, m)) acc[offset + i + j * lda] = i == j ? beta : alpha;
    });
  });
}

}  // namespace
}  // namespace buf
}  // namespace tavrin::qorv::lapack::internal
