// Batched LU factorizations, internal layer: with partial pivoting (getrf_batch, A_k = P_k*L_k*U_k)
// and without (getrfnp_batch, A_k = L_k*U_k), grouped on USM and strided on USM and on buffers.
//
// Every matrix is factored in place: L (unit diagonal not stored) below the diagonal, U on and above
// it. Pivots are min(m, n) 64-bit row numbers per matrix, 1-based and relative to that matrix. Each
// matrix has one 64-bit info slot: 0, or the 1-based column of the first exactly zero pivot (the
// factorization is completed all the same). In the grouped forms the matrices are numbered group after
// group, and a matrix's pointer, pivot-vector pointer and info slot all sit at that number.
//
// Where the arguments live: the per-group arrays (m, n, lda, group_sizes) are read by host code during
// the call only (the reference launchers as they submit; a CPU device's host task, which runs later,
// gets copies); the pointer arrays, matrices, pivot vectors and
// info slots are device-accessible USM. Nothing here checks an argument (the front ends have), waits,
// or reads a slot back, except that the strided dispatchers throw device_bad_alloc for a batch whose
// extent ((batch_size - 1) * stride_a + (n - 1) * lda + m elements) cannot exist in one address space,
// before any road is taken, and the grouped ones, on their device roads, for such a group. The scratchpad and host workspace pairs are accepted and never read (the
// callers pass a null pointer and 0).
//
// Dispatchers (usm::, buf::) take the road of the lu_batch_plan their front built for the call: the
// host LAPACK batch routine in one host task on a CPU device; for the USM forms on the data-centre GPU
// the optimized batched kernels; the reference kernels (usm::ref::, buf::ref::) everywhere else. Each
// has a form without a plan (for the tests and callers that have none), which builds it once. USM forms start after `deps` and return
// an event that completes when every matrix, pivot vector and info slot is in place; buffer forms are
// ordered by the runtime through their accessors. Four instances each: <float, long, float>,
// <double, long, double>, <std::complex<float>, long, float>, <std::complex<double>, long, double>.
#pragma once

#include <vector>

#include <qorv_sycl_blas.hpp>
#include <sycl/sycl.hpp>

#include <qorv/plans/lu_batch.hpp>

// Definitions: internal/lu/getrf_batch.hpp, internal/lu/getrf_batch_kernels.hpp. The dispatchers carry a
// scratchpad (USM) or host-workspace (buffers) pair that is not read; the reference launchers (and
// the optimized ones, with the USM reference lists) do not.

namespace tavrin::qorv::lapack::internal {

namespace usm {

// Dispatcher: grouped batch with partial pivoting.
template <typename T, typename I, typename R>
sycl::event getrf_batch_group(const lu_batch_plan& plan, sycl::queue& queue, const I* m, const I* n, T** a,
                              const I* lda, I** ipiv, I group_count, const I* group_sizes, I* info, T* scratchpad,
                              I scratchpad_size, const std::vector<sycl::event>& deps);
template <typename T, typename I, typename R>
sycl::event getrf_batch_group(sycl::queue& queue, const I* m, const I* n, T** a, const I* lda, I** ipiv, I group_count,
                              const I* group_sizes, I* info, T* scratchpad, I scratchpad_size,
                              const std::vector<sycl::event>& deps);

// Dispatcher: strided batch with partial pivoting; matrix k at a + k*stride_a, its pivots at
// ipiv + k*stride_ipiv, its slot info[k].
template <typename T, typename I, typename R>
sycl::event getrf_batch_strided(const lu_batch_plan& plan, sycl::queue& queue, I m, I n, T* a, I lda, I stride_a,
                                I* ipiv, I stride_ipiv, I batch_size, I* info, T* scratchpad, I scratchpad_size,
                                const std::vector<sycl::event>& deps);
template <typename T, typename I, typename R>
sycl::event getrf_batch_strided(sycl::queue& queue, I m, I n, T* a, I lda, I stride_a, I* ipiv, I stride_ipiv,
                                I batch_size, I* info, T* scratchpad, I scratchpad_size,
                                const std::vector<sycl::event>& deps);

// Dispatcher: grouped batch without pivoting.
template <typename T, typename I, typename R>
sycl::event getrfnp_batch_group(const lu_batch_plan& plan, sycl::queue& queue, const I* m, const I* n, T** a,
                                const I* lda, I group_count, const I* group_sizes, I* info, T* scratchpad,
                                I scratchpad_size, const std::vector<sycl::event>& deps);
template <typename T, typename I, typename R>
sycl::event getrfnp_batch_group(sycl::queue& queue, const I* m, const I* n, T** a, const I* lda, I group_count,
                                const I* group_sizes, I* info, T* scratchpad, I scratchpad_size,
                                const std::vector<sycl::event>& deps);

// Dispatcher: strided batch without pivoting.
template <typename T, typename I, typename R>
sycl::event getrfnp_batch_strided(const lu_batch_plan& plan, sycl::queue& queue, I m, I n, T* a, I lda, I stride_a,
                                  I batch_size, I* info, T* scratchpad, I scratchpad_size,
                                  const std::vector<sycl::event>& deps);
template <typename T, typename I, typename R>
sycl::event getrfnp_batch_strided(sycl::queue& queue, I m, I n, T* a, I lda, I stride_a, I batch_size, I* info,
                                  T* scratchpad, I scratchpad_size, const std::vector<sycl::event>& deps);

namespace ref {

// Reference kernels, one work-item per matrix; one kernel per group, all after `deps`, joined.
template <typename T, typename I, typename R>
sycl::event getrf_batch_group(sycl::queue& queue, const I* m, const I* n, T** a, const I* lda, I** ipiv, I group_count,
                              const I* group_sizes, I* info, const std::vector<sycl::event>& deps);

// Reference kernel, one work-item per matrix, after `deps`.
template <typename T, typename I, typename R>
sycl::event getrf_batch_strided(sycl::queue& queue, I m, I n, T* a, I lda, I stride_a, I* ipiv, I stride_ipiv,
                                I batch_size, I* info, const std::vector<sycl::event>& deps);

// Reference kernels without pivoting, one work-item per matrix; one kernel per group, joined.
template <typename T, typename I, typename R>
sycl::event getrfnp_batch_group(sycl::queue& queue, const I* m, const I* n, T** a, const I* lda, I group_count,
                                const I* group_sizes, I* info, const std::vector<sycl::event>& deps);

// Reference kernel without pivoting, one work-item per matrix. Also the fallback of the optimized
// strided road when it has no generated kernel for the shape.
template <typename T, typename I, typename R>
sycl::event getrfnp_batch_strided(sycl::queue& queue, I m, I n, T* a, I lda, I stride_a, I batch_size, I* info,
                                  const std::vector<sycl::event>& deps);

}  // namespace ref

namespace opt {

// The optimized batched LU kernels of the data-centre GPU: the arguments of the matching reference
// launcher (after the call's plan, for the pivoted ones), the same results. The pivoted entries and the grouped unpivoted one choose among the
// explicit-SIMD kernels (fixed sizes 16 to 64, one work-item or one work-group per matrix, one launch
// for five groups or more); the strided unpivoted entry launches a kernel generated for the shape,
// or the reference kernel when there is none. They reach the dispatchers through the road table.
template <typename T, typename I, typename R>
sycl::event getrf_batch_group(const lu_batch_plan& plan, sycl::queue& queue, const I* m, const I* n, T** a,
                              const I* lda, I** ipiv, I group_count, const I* group_sizes, I* info,
                              const std::vector<sycl::event>& deps);
template <typename T, typename I, typename R>
sycl::event getrf_batch_strided(const lu_batch_plan& plan, sycl::queue& queue, I m, I n, T* a, I lda, I stride_a,
                                I* ipiv, I stride_ipiv, I batch_size, I* info, const std::vector<sycl::event>& deps);
template <typename T, typename I, typename R>
sycl::event getrfnp_batch_group(sycl::queue& queue, const I* m, const I* n, T** a, const I* lda, I group_count,
                                const I* group_sizes, I* info, const std::vector<sycl::event>& deps);
// The strided unpivoted entry on its call's plan, whose data-centre plan the generator takes.
template <typename T, typename I, typename R>
sycl::event getrfnp_batch_strided(const lu_batch_plan& plan, sycl::queue& queue, I m, I n, T* a, I lda, I stride_a,
                                  I batch_size, I* info, const std::vector<sycl::event>& deps);

}  // namespace opt
}  // namespace usm

namespace buf {

// Dispatcher: strided batch with partial pivoting on buffers; matrix k at element a_off + k*stride_a
// of a, its pivots at ipiv_off + k*stride_ipiv of ipiv, its slot at info_off + k of info.
template <typename T, typename I, typename R>
void getrf_batch_strided(const lu_batch_plan& plan, sycl::queue& queue, I m, I n, sycl::buffer<T, 1>& a, I a_off,
                         I lda, I stride_a, sycl::buffer<I, 1>& ipiv, I ipiv_off, I stride_ipiv, I batch_size,
                         sycl::buffer<I, 1>& info, I info_off, T* host_workspace, I host_workspace_size);
template <typename T, typename I, typename R>
void getrf_batch_strided(sycl::queue& queue, I m, I n, sycl::buffer<T, 1>& a, I a_off, I lda, I stride_a,
                         sycl::buffer<I, 1>& ipiv, I ipiv_off, I stride_ipiv, I batch_size, sycl::buffer<I, 1>& info,
                         I info_off, T* host_workspace, I host_workspace_size);

// Dispatcher: strided batch without pivoting on buffers.
template <typename T, typename I, typename R>
void getrfnp_batch_strided(const lu_batch_plan& plan, sycl::queue& queue, I m, I n, sycl::buffer<T, 1>& a, I a_off,
                           I lda, I stride_a, I batch_size, sycl::buffer<I, 1>& info, I info_off, T* host_workspace,
                           I host_workspace_size);
template <typename T, typename I, typename R>
void getrfnp_batch_strided(sycl::queue& queue, I m, I n, sycl::buffer<T, 1>& a, I a_off, I lda, I stride_a,
                           I batch_size, sycl::buffer<I, 1>& info, I info_off, T* host_workspace,
                           I host_workspace_size);

namespace ref {

// Reference kernel with partial pivoting on buffers, one work-item per matrix.
template <typename T, typename I, typename R>
void getrf_batch_strided(sycl::queue& queue, I m, I n, sycl::buffer<T, 1>& a, I a_off, I lda, I stride_a,
                         sycl::buffer<I, 1>& ipiv, I ipiv_off, I stride_ipiv, I batch_size, sycl::buffer<I, 1>& info,
                         I info_off);

// Reference kernel without pivoting on buffers, one work-item per matrix.
template <typename T, typename I, typename R>
void getrfnp_batch_strided(sycl::queue& queue, I m, I n, sycl::buffer<T, 1>& a, I a_off, I lda, I stride_a,
                           I batch_size, sycl::buffer<I, 1>& info, I info_off);

}  // namespace ref
}  // namespace buf

}  // namespace tavrin::qorv::lapack::internal
