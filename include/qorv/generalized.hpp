// Generalized symmetric-definite and Hermitian-definite eigenproblems: the reduction to standard form
// (sygst for the real types, hegst for the complex ones), the divide-and-conquer and expert drivers
// (sygvd, sygvx; hegvd, hegvx) and the Cholesky forwarders they factor B with. Internal layer.
//
// Problems: itype 1 A x = lambda B x, itype 2 A B x = lambda x, itype 3 B A x = lambda x, A symmetric
// or Hermitian and B positive definite, each given by its uplo triangle.
//
// Roads (chosen by the device and n alone):
//   - a CPU device: the host LAPACK routine of the whole problem in one host task on the caller's
//     memory (USM) or on host accessors (buffers);
//   - another device, n > 1: the reference road. The reduction runs blocked (nb = 512 for the real
//     types, 256 for the complex), each diagonal block on the host through the scratchpad and
//     host_ws, every off-diagonal update on the GPU BLAS. The drivers chain Cholesky of B (the
//     Cholesky front on the plan of the factor), the reduction, the standard solver of qorv/eigen.hpp and the
//     back-transformation (trsm for itype 1 and 2, trmm for itype 3), reading info back after the
//     reduction and after the solver and stopping at the first non-zero value;
//   - another device, n <= 1: the host LAPACK routine, on USM on compact host copies inside host_ws
//     (A, then B, then the routine's other arrays as laid out by the standard solvers' host-copy
//     layouts given ldb; A and B travel both ways as their n x n matrices alone), on buffers in a
//     host task through the _ro twin.
//
// B not positive definite leaves n + i in info on every road (i the order of the failing leading
// minor): the host routine writes it on the host roads, the reference drivers catch the Cholesky
// front's computation_error (info() = i), write n + i and stop.
//
// Nothing is validated here: the front ends check the arguments and size work, host_ws and the info
// slot. Exceptions of the runtime and of the callees pass through. USM forms start after deps and
// return an event that completes with the results, and the caller keeps host_ws until then (the
// copies back out of it may still be running); buffer forms never wait except where the drivers read
// info (and m) back.
#pragma once

#include <algorithm>
#include <cstdint>
#include <type_traits>
#include <vector>

#include <sycl/sycl.hpp>

#include <qorv/eigen.hpp>
#include <qorv/eigen_host.hpp>
#include <qorv/types.hpp>

namespace tavrin::qorv::lapack::internal {

// Block width of the reduction.
template <typename T>
constexpr std::int64_t reduction_block() {
  return is_complex_v<T> ? 256 : 512;
}

// The layers (definitions in internal/generalized/bodies.hpp). The complex drivers carry their real
// work array after lwork (rwork, lrwork for hegvd; rwork of 7n reals for hegvx); the buffer forms
// follow every buffer with its element offset; the _ro twins of the reduction have no scratchpad.
// Order of the arguments, by name:
//   gst:   queue, itype, uplo, n, a, [a_off,] lda, b, [b_off,] ldb, scratchpad, [scratchpad_off,]
//          scratchpad_size, info, [info_off,] host_ws, host_ws_size[, deps]   (_ro: no scratchpad)
//   gvd:   queue, itype, jobz, uplo, n, a, lda, b, ldb, w, work, lwork, [rwork, lrwork,] iwork, liwork,
//          info, host_ws, host_ws_size[, deps]
//   gvx:   queue, itype, jobz, range, uplo, n, a, lda, b, ldb, vl, vu, il, iu, abstol, m, w, z, ldz,
//          work, lwork, [rwork,] iwork, ifail, info, host_ws, host_ws_size[, deps]
// (every buffer of a buffer form followed by its element offset). Every layer takes, before the
// queue, the plans its caller built: the call's own (generalized_plan for the reductions,
// generalized_driver_plan<T> for the drivers and the Cholesky forwarders; the ref:: forms, whose road
// is fixed, read only the plans of their steps) and, for the drivers, that of the standard solver on
// the reduced problem (on USM eigen_plan<T>::standard(queue, true, jobz, n) for gvd and
// eigen_plan<T>::expert(queue, n) for gvx; on buffers eigen_plan<T>::host_only(queue, n)). The
// reference drivers factor B with the Cholesky front on the driver plan's factor and reduce A on the
// reduction's reference road with its BLAS plan.
struct generalized_plan;
template <typename T>
struct generalized_driver_plan;
namespace usm {
template <typename T, typename I, typename R>
sycl::event sygst(const generalized_plan& plan, sycl::queue& queue, I itype, char uplo, I n, T* a, I lda, const T* b,
                  I ldb, T* scratchpad, I scratchpad_size, I* info, T* host_ws, I host_ws_size,
                  const std::vector<sycl::event>& deps);
template <typename T, typename I, typename R>
sycl::event hegst(const generalized_plan& plan, sycl::queue& queue, I itype, char uplo, I n, T* a, I lda, const T* b,
                  I ldb, T* scratchpad, I scratchpad_size, I* info, T* host_ws, I host_ws_size,
                  const std::vector<sycl::event>& deps);
template <typename T, typename I, typename R>
sycl::event sygvd(const generalized_driver_plan<T>& plan, const eigen_plan<T>& reduced, sycl::queue& queue, I itype,
                  char jobz, char uplo, I n, T* a, I lda, T* b, I ldb, R* w, T* work, I lwork, I* iwork, I liwork,
                  I* info, T* host_ws, I host_ws_size, const std::vector<sycl::event>& deps);
template <typename T, typename I, typename R>
sycl::event hegvd(const generalized_driver_plan<T>& plan, const eigen_plan<T>& reduced, sycl::queue& queue, I itype,
                  char jobz, char uplo, I n, T* a, I lda, T* b, I ldb, R* w, T* work, I lwork, R* rwork, I lrwork,
                  I* iwork, I liwork, I* info, T* host_ws, I host_ws_size, const std::vector<sycl::event>& deps);
template <typename T, typename I, typename R>
sycl::event sygvx(const generalized_driver_plan<T>& plan, const eigen_plan<T>& reduced, sycl::queue& queue, I itype,
                  char jobz, char range, char uplo, I n, T* a, I lda, T* b, I ldb, R vl, R vu, I il, I iu, R abstol,
                  I* m, R* w, T* z, I ldz, T* work, I lwork, I* iwork, I* ifail, I* info, T* host_ws, I host_ws_size,
                  const std::vector<sycl::event>& deps);
template <typename T, typename I, typename R>
sycl::event hegvx(const generalized_driver_plan<T>& plan, const eigen_plan<T>& reduced, sycl::queue& queue, I itype,
                  char jobz, char range, char uplo, I n, T* a, I lda, T* b, I ldb, R vl, R vu, I il, I iu, R abstol,
                  I* m, R* w, T* z, I ldz, T* work, I lwork, R* rwork, I* iwork, I* ifail, I* info, T* host_ws,
                  I host_ws_size, const std::vector<sycl::event>& deps);
namespace ref {
template <typename T, typename I, typename R>
sycl::event sygst(const generalized_plan& plan, sycl::queue& queue, I itype, char uplo, I n, T* a, I lda, const T* b,
                  I ldb, T* scratchpad, I scratchpad_size, I* info, T* host_ws, I host_ws_size,
                  const std::vector<sycl::event>& deps);
template <typename T, typename I, typename R>
sycl::event hegst(const generalized_plan& plan, sycl::queue& queue, I itype, char uplo, I n, T* a, I lda, const T* b,
                  I ldb, T* scratchpad, I scratchpad_size, I* info, T* host_ws, I host_ws_size,
                  const std::vector<sycl::event>& deps);
template <typename T, typename I, typename R>
sycl::event sygvd(const generalized_driver_plan<T>& plan, const eigen_plan<T>& reduced, sycl::queue& queue, I itype,
                  char jobz, char uplo, I n, T* a, I lda, T* b, I ldb, R* w, T* work, I lwork, I* iwork, I liwork,
                  I* info, T* host_ws, I host_ws_size, const std::vector<sycl::event>& deps);
template <typename T, typename I, typename R>
sycl::event hegvd(const generalized_driver_plan<T>& plan, const eigen_plan<T>& reduced, sycl::queue& queue, I itype,
                  char jobz, char uplo, I n, T* a, I lda, T* b, I ldb, R* w, T* work, I lwork, R* rwork, I lrwork,
                  I* iwork, I liwork, I* info, T* host_ws, I host_ws_size, const std::vector<sycl::event>& deps);
template <typename T, typename I, typename R>
sycl::event sygvx(const generalized_driver_plan<T>& plan, const eigen_plan<T>& reduced, sycl::queue& queue, I itype,
                  char jobz, char range, char uplo, I n, T* a, I lda, T* b, I ldb, R vl, R vu, I il, I iu, R abstol,
                  I* m, R* w, T* z, I ldz, T* work, I lwork, I* iwork, I* ifail, I* info, T* host_ws, I host_ws_size,
                  const std::vector<sycl::event>& deps);
template <typename T, typename I, typename R>
sycl::event hegvx(const generalized_driver_plan<T>& plan, const eigen_plan<T>& reduced, sycl::queue& queue, I itype,
                  char jobz, char range, char uplo, I n, T* a, I lda, T* b, I ldb, R vl, R vu, I il, I iu, R abstol,
                  I* m, R* w, T* z, I ldz, T* work, I lwork, R* rwork, I* iwork, I* ifail, I* info, T* host_ws,
                  I host_ws_size, const std::vector<sycl::event>& deps);
}  // namespace ref
}  // namespace usm
namespace buf {
template <typename T, typename I, typename R>
void sygst(const generalized_plan& plan, sycl::queue& queue, I itype, char uplo, I n, sycl::buffer<T, 1>& a, I a_off,
           I lda, const sycl::buffer<T, 1>& b, I b_off, I ldb, sycl::buffer<T, 1>& scratchpad, I s_off,
           I scratchpad_size, sycl::buffer<I, 1>& info, I info_off, T* host_ws, I host_ws_size);
template <typename T, typename I, typename R>
void hegst(const generalized_plan& plan, sycl::queue& queue, I itype, char uplo, I n, sycl::buffer<T, 1>& a, I a_off,
           I lda, const sycl::buffer<T, 1>& b, I b_off, I ldb, sycl::buffer<T, 1>& scratchpad, I s_off,
           I scratchpad_size, sycl::buffer<I, 1>& info, I info_off, T* host_ws, I host_ws_size);
template <typename T, typename I, typename R>
void sygvd(const generalized_driver_plan<T>& plan, const eigen_plan<T>& reduced, sycl::queue& queue, I itype, char jobz,
           char uplo, I n, sycl::buffer<T, 1>& a, I a_off, I lda, sycl::buffer<T, 1>& b, I b_off, I ldb,
           sycl::buffer<R, 1>& w, I w_off, sycl::buffer<T, 1>& work, I work_off, I lwork, sycl::buffer<I, 1>& iwork,
           I iwork_off, I liwork, sycl::buffer<I, 1>& info, I info_off, T* host_ws, I host_ws_size);
template <typename T, typename I, typename R>
void hegvd(const generalized_driver_plan<T>& plan, const eigen_plan<T>& reduced, sycl::queue& queue, I itype, char jobz,
           char uplo, I n, sycl::buffer<T, 1>& a, I a_off, I lda, sycl::buffer<T, 1>& b, I b_off, I ldb,
           sycl::buffer<R, 1>& w, I w_off, sycl::buffer<T, 1>& work, I work_off, I lwork, sycl::buffer<R, 1>& rwork,
           I rwork_off, I lrwork, sycl::buffer<I, 1>& iwork, I iwork_off, I liwork, sycl::buffer<I, 1>& info,
           I info_off, T* host_ws, I host_ws_size);
template <typename T, typename I, typename R>
void sygvx(const generalized_driver_plan<T>& plan, const eigen_plan<T>& reduced, sycl::queue& queue, I itype, char jobz,
           char range, char uplo, I n, sycl::buffer<T, 1>& a, I a_off, I lda, sycl::buffer<T, 1>& b, I b_off, I ldb,
           R vl, R vu, I il, I iu, R abstol, sycl::buffer<I, 1>& m, I m_off, sycl::buffer<R, 1>& w, I w_off,
           sycl::buffer<T, 1>& z, I z_off, I ldz, sycl::buffer<T, 1>& work, I work_off, I lwork,
           sycl::buffer<I, 1>& iwork, I iwork_off, sycl::buffer<I, 1>& ifail, I ifail_off, sycl::buffer<I, 1>& info,
           I info_off, T* host_ws, I host_ws_size);
template <typename T, typename I, typename R>
void hegvx(const generalized_driver_plan<T>& plan, const eigen_plan<T>& reduced, sycl::queue& queue, I itype, char jobz,
           char range, char uplo, I n, sycl::buffer<T, 1>& a, I a_off, I lda, sycl::buffer<T, 1>& b, I b_off, I ldb,
           R vl, R vu, I il, I iu, R abstol, sycl::buffer<I, 1>& m, I m_off, sycl::buffer<R, 1>& w, I w_off,
           sycl::buffer<T, 1>& z, I z_off, I ldz, sycl::buffer<T, 1>& work, I work_off, I lwork,
           sycl::buffer<R, 1>& rwork, I rwork_off, sycl::buffer<I, 1>& iwork, I iwork_off, sycl::buffer<I, 1>& ifail,
           I ifail_off, sycl::buffer<I, 1>& info, I info_off, T* host_ws, I host_ws_size);
namespace ref {
template <typename T, typename I, typename R>
void sygst(const generalized_plan& plan, sycl::queue& queue, I itype, char uplo, I n, sycl::buffer<T, 1>& a, I a_off,
           I lda, const sycl::buffer<T, 1>& b, I b_off, I ldb, sycl::buffer<T, 1>& scratchpad, I s_off,
           I scratchpad_size, sycl::buffer<I, 1>& info, I info_off, T* host_ws, I host_ws_size);
template <typename T, typename I, typename R>
void hegst(const generalized_plan& plan, sycl::queue& queue, I itype, char uplo, I n, sycl::buffer<T, 1>& a, I a_off,
           I lda, const sycl::buffer<T, 1>& b, I b_off, I ldb, sycl::buffer<T, 1>& scratchpad, I s_off,
           I scratchpad_size, sycl::buffer<I, 1>& info, I info_off, T* host_ws, I host_ws_size);
template <typename T, typename I, typename R>
void sygvd(const generalized_driver_plan<T>& plan, const eigen_plan<T>& reduced, sycl::queue& queue, I itype, char jobz,
           char uplo, I n, sycl::buffer<T, 1>& a, I a_off, I lda, sycl::buffer<T, 1>& b, I b_off, I ldb,
           sycl::buffer<R, 1>& w, I w_off, sycl::buffer<T, 1>& work, I work_off, I lwork, sycl::buffer<I, 1>& iwork,
           I iwork_off, I liwork, sycl::buffer<I, 1>& info, I info_off, T* host_ws, I host_ws_size);
template <typename T, typename I, typename R>
void hegvd(const generalized_driver_plan<T>& plan, const eigen_plan<T>& reduced, sycl::queue& queue, I itype, char jobz,
           char uplo, I n, sycl::buffer<T, 1>& a, I a_off, I lda, sycl::buffer<T, 1>& b, I b_off, I ldb,
           sycl::buffer<R, 1>& w, I w_off, sycl::buffer<T, 1>& work, I work_off, I lwork, sycl::buffer<R, 1>& rwork,
           I rwork_off, I lrwork, sycl::buffer<I, 1>& iwork, I iwork_off, I liwork, sycl::buffer<I, 1>& info,
           I info_off, T* host_ws, I host_ws_size);
template <typename T, typename I, typename R>
void sygvx(const generalized_driver_plan<T>& plan, const eigen_plan<T>& reduced, sycl::queue& queue, I itype, char jobz,
           char range, char uplo, I n, sycl::buffer<T, 1>& a, I a_off, I lda, sycl::buffer<T, 1>& b, I b_off, I ldb,
           R vl, R vu, I il, I iu, R abstol, sycl::buffer<I, 1>& m, I m_off, sycl::buffer<R, 1>& w, I w_off,
           sycl::buffer<T, 1>& z, I z_off, I ldz, sycl::buffer<T, 1>& work, I work_off, I lwork,
           sycl::buffer<I, 1>& iwork, I iwork_off, sycl::buffer<I, 1>& ifail, I ifail_off, sycl::buffer<I, 1>& info,
           I info_off, T* host_ws, I host_ws_size);
template <typename T, typename I, typename R>
void hegvx(const generalized_driver_plan<T>& plan, const eigen_plan<T>& reduced, sycl::queue& queue, I itype, char jobz,
           char range, char uplo, I n, sycl::buffer<T, 1>& a, I a_off, I lda, sycl::buffer<T, 1>& b, I b_off, I ldb,
           R vl, R vu, I il, I iu, R abstol, sycl::buffer<I, 1>& m, I m_off, sycl::buffer<R, 1>& w, I w_off,
           sycl::buffer<T, 1>& z, I z_off, I ldz, sycl::buffer<T, 1>& work, I work_off, I lwork,
           sycl::buffer<R, 1>& rwork, I rwork_off, sycl::buffer<I, 1>& iwork, I iwork_off, sycl::buffer<I, 1>& ifail,
           I ifail_off, sycl::buffer<I, 1>& info, I info_off, T* host_ws, I host_ws_size);
}  // namespace ref
}  // namespace buf

namespace buf {
template <typename T, typename I, typename R>
void sygst_ro(sycl::queue& queue, I itype, char uplo, I n, sycl::buffer<T, 1>& a, I a_off, I lda,
              const sycl::buffer<T, 1>& b, I b_off, I ldb, sycl::buffer<I, 1>& info, I info_off, T* host_ws,
              I host_ws_size);
template <typename T, typename I, typename R>
void hegst_ro(sycl::queue& queue, I itype, char uplo, I n, sycl::buffer<T, 1>& a, I a_off, I lda,
              const sycl::buffer<T, 1>& b, I b_off, I ldb, sycl::buffer<I, 1>& info, I info_off, T* host_ws,
              I host_ws_size);
template <typename T, typename I, typename R>
void sygvd_ro(sycl::queue& queue, I itype, char jobz, char uplo, I n, sycl::buffer<T, 1>& a, I a_off, I lda,
              sycl::buffer<T, 1>& b, I b_off, I ldb, sycl::buffer<R, 1>& w, I w_off, sycl::buffer<T, 1>& work,
              I work_off, I lwork, sycl::buffer<I, 1>& iwork, I iwork_off, I liwork, sycl::buffer<I, 1>& info,
              I info_off, T* host_ws, I host_ws_size);
template <typename T, typename I, typename R>
void hegvd_ro(sycl::queue& queue, I itype, char jobz, char uplo, I n, sycl::buffer<T, 1>& a, I a_off, I lda,
              sycl::buffer<T, 1>& b, I b_off, I ldb, sycl::buffer<R, 1>& w, I w_off, sycl::buffer<T, 1>& work,
              I work_off, I lwork, sycl::buffer<R, 1>& rwork, I rwork_off, I lrwork, sycl::buffer<I, 1>& iwork,
              I iwork_off, I liwork, sycl::buffer<I, 1>& info, I info_off, T* host_ws, I host_ws_size);
template <typename T, typename I, typename R>
void sygvx_ro(sycl::queue& queue, I itype, char jobz, char range, char uplo, I n, sycl::buffer<T, 1>& a, I a_off, I lda,
              sycl::buffer<T, 1>& b, I b_off, I ldb, R vl, R vu, I il, I iu, R abstol, sycl::buffer<I, 1>& m, I m_off,
              sycl::buffer<R, 1>& w, I w_off, sycl::buffer<T, 1>& z, I z_off, I ldz, sycl::buffer<T, 1>& work,
              I work_off, I lwork, sycl::buffer<I, 1>& iwork, I iwork_off, sycl::buffer<I, 1>& ifail, I ifail_off,
              sycl::buffer<I, 1>& info, I info_off, T* host_ws, I host_ws_size);
template <typename T, typename I, typename R>
void hegvx_ro(sycl::queue& queue, I itype, char jobz, char range, char uplo, I n, sycl::buffer<T, 1>& a, I a_off, I lda,
              sycl::buffer<T, 1>& b, I b_off, I ldb, R vl, R vu, I il, I iu, R abstol, sycl::buffer<I, 1>& m, I m_off,
              sycl::buffer<R, 1>& w, I w_off, sycl::buffer<T, 1>& z, I z_off, I ldz, sycl::buffer<T, 1>& work,
              I work_off, I lwork, sycl::buffer<R, 1>& rwork, I rwork_off, sycl::buffer<I, 1>& iwork, I iwork_off,
              sycl::buffer<I, 1>& ifail, I ifail_off, sycl::buffer<I, 1>& info, I info_off, T* host_ws, I host_ws_size);
}  // namespace buf

// Scratch of the reduction, in elements of T, for (queue, itype, uplo, n, lda, ldb). Which = 0: the
// device scratchpad of the blocked road, 2 nb^2. Which = 1, USM: host_ws covering whichever road n
// takes, the blocked road's two nb x nb blocks and info, or the n <= 1 road's compact copies of A and
// B and info (n (compact_ld(n, lda) + compact_ld(n, ldb)) elements and more); buffers: 0.
template <typename T>
std::int64_t reduction_host_copy_size(std::int64_t n, std::int64_t lda, std::int64_t ldb);
namespace usm::ref {
template <int Which, typename T, typename I>
I sygst_query(sycl::queue& queue, I itype, char uplo, I n, I lda, I ldb);
template <int Which, typename T, typename I>
I hegst_query(sycl::queue& queue, I itype, char uplo, I n, I lda, I ldb);
}  // namespace usm::ref
namespace buf::ref {
template <int Which, typename T, typename I>
I sygst_query(sycl::queue& queue, I itype, char uplo, I n, I lda, I ldb);
template <int Which, typename T, typename I>
I hegst_query(sycl::queue& queue, I itype, char uplo, I n, I lda, I ldb);
}  // namespace buf::ref

// Cholesky forwarders: nothing on a CPU device; elsewhere the Cholesky front of uplo ('U' or 'u'
// upper, anything else lower) on the plan's factor, with the checks, verbose lines and errors of the
// public potrf; it returns once the factor is complete. The buffer form honours both offsets (a
// sub-buffer from the offset when it is not 0).
namespace usm {
template <typename T, typename I, typename R>
sycl::event potrf(const generalized_driver_plan<T>& plan, sycl::queue& queue, char uplo, I n, T* a, I lda,
                  T* scratchpad, I scratchpad_size, const std::vector<sycl::event>& deps);
}
namespace buf {
template <typename T, typename I, typename R>
void potrf(const generalized_driver_plan<T>& plan, sycl::queue& queue, char uplo, I n, sycl::buffer<T, 1>& a, I a_off,
           I lda, sycl::buffer<T, 1>& scratchpad, I scratchpad_off, I scratchpad_size);
}

// One routine on one memory model for one element type: the line of a per-type file,
// QORV_INSTANTIATE_<P>(QORV_GENERALIZED_USM_<name>) or ..._BUF_<name>. X is empty there; the
// reduction's layers are also declared `extern` below (X = extern), so that the drivers, which call
// them, use the sygst and hegst files' instances instead of compiling the reduction again.
#define QORV_GENERALIZED_QUERIES(X, model, name, T)                                                                 \
  X template long model::ref::name##_query<0, T, long>(sycl::queue& queue, long itype, char uplo, long n, long lda, \
                                                       long ldb);                                                   \
  X template long model::ref::name##_query<1, T, long>(sycl::queue& queue, long itype, char uplo, long n, long lda, \
                                                       long ldb);
#define QORV_GST_USM_LAYERS(X, name, T, R)                                                                             \
  X template sycl::event usm::name<T, long, R>(const generalized_plan& plan, sycl::queue& queue, long itype,           \
                                               char uplo, long n, T* a, long lda, const T* b, long ldb, T* scratchpad, \
                                               long scratchpad_size, long* info, T* host_ws, long host_ws_size,        \
                                               const std::vector<sycl::event>& deps);                                  \
  X template sycl::event usm::ref::name<T, long, R>(const generalized_plan& plan, sycl::queue& queue, long itype,      \
                                                    char uplo, long n, T* a, long lda, const T* b, long ldb,           \
                                                    T* scratchpad, long scratchpad_size, long* info, T* host_ws,       \
                                                    long host_ws_size, const std::vector<sycl::event>& deps);          \
  QORV_GENERALIZED_QUERIES(X, usm, name, T)
#define QORV_GST_BUF_LAYERS(X, name, T, R)                                                                             \
  X template void buf::name<T, long, R>(                                                                               \
      const generalized_plan& plan, sycl::queue& queue, long itype, char uplo, long n, sycl::buffer<T, 1>& a,          \
      long a_off, long lda, const sycl::buffer<T, 1>& b, long b_off, long ldb, sycl::buffer<T, 1>& scratchpad,         \
      long s_off, long scratchpad_size, sycl::buffer<long, 1>& info, long info_off, T* host_ws, long host_ws_size);    \
  X template void buf::ref::name<T, long, R>(                                                                          \
      const generalized_plan& plan, sycl::queue& queue, long itype, char uplo, long n, sycl::buffer<T, 1>& a,          \
      long a_off, long lda, const sycl::buffer<T, 1>& b, long b_off, long ldb, sycl::buffer<T, 1>& scratchpad,         \
      long s_off, long scratchpad_size, sycl::buffer<long, 1>& info, long info_off, T* host_ws, long host_ws_size);    \
  X template void buf::name##_ro<T, long, R>(sycl::queue & queue, long itype, char uplo, long n,                       \
                                             sycl::buffer<T, 1>& a, long a_off, long lda, const sycl::buffer<T, 1>& b, \
                                             long b_off, long ldb, sycl::buffer<long, 1>& info, long info_off,         \
                                             T* host_ws, long host_ws_size);                                           \
  QORV_GENERALIZED_QUERIES(X, buf, name, T)
#define QORV_GENERALIZED_USM_sygst(T, R, p) QORV_GST_USM_LAYERS(, sygst, T, R)
#define QORV_GENERALIZED_USM_hegst(T, R, p) QORV_GST_USM_LAYERS(, hegst, T, R)
#define QORV_GENERALIZED_BUF_sygst(T, R, p) QORV_GST_BUF_LAYERS(, sygst, T, R)
#define QORV_GENERALIZED_BUF_hegst(T, R, p) QORV_GST_BUF_LAYERS(, hegst, T, R)
#define QORV_GST_EXTERN_REAL(T, R, p) QORV_GST_USM_LAYERS(extern, sygst, T, R) QORV_GST_BUF_LAYERS(extern, sygst, T, R)
#define QORV_GST_EXTERN_COMPLEX(T, R, p) \
  QORV_GST_USM_LAYERS(extern, hegst, T, R) QORV_GST_BUF_LAYERS(extern, hegst, T, R)
QORV_INSTANTIATE_REAL(QORV_GST_EXTERN_REAL)
QORV_INSTANTIATE_COMPLEX(QORV_GST_EXTERN_COMPLEX)
#undef QORV_GST_EXTERN_REAL
#undef QORV_GST_EXTERN_COMPLEX
#define QORV_GENERALIZED_USM_sygvd(T, R, p)                                                                            \
  template sycl::event usm::sygvd<T, long, R>(                                                                         \
      const generalized_driver_plan<T>& plan, const eigen_plan<T>& reduced, sycl::queue& queue, long itype, char jobz, \
      char uplo, long n, T* a, long lda, T* b, long ldb, R* w, T* work, long lwork, long* iwork, long liwork,          \
      long* info, T* host_ws, long host_ws_size, const std::vector<sycl::event>& deps);                                \
  template sycl::event usm::ref::sygvd<T, long, R>(                                                                    \
      const generalized_driver_plan<T>& plan, const eigen_plan<T>& reduced, sycl::queue& queue, long itype, char jobz, \
      char uplo, long n, T* a, long lda, T* b, long ldb, R* w, T* work, long lwork, long* iwork, long liwork,          \
      long* info, T* host_ws, long host_ws_size, const std::vector<sycl::event>& deps);
#define QORV_GENERALIZED_USM_hegvd(T, R, p)                                                                            \
  template sycl::event usm::hegvd<T, long, R>(                                                                         \
      const generalized_driver_plan<T>& plan, const eigen_plan<T>& reduced, sycl::queue& queue, long itype, char jobz, \
      char uplo, long n, T* a, long lda, T* b, long ldb, R* w, T* work, long lwork, R* rwork, long lrwork,             \
      long* iwork, long liwork, long* info, T* host_ws, long host_ws_size, const std::vector<sycl::event>& deps);      \
  template sycl::event usm::ref::hegvd<T, long, R>(                                                                    \
      const generalized_driver_plan<T>& plan, const eigen_plan<T>& reduced, sycl::queue& queue, long itype, char jobz, \
      char uplo, long n, T* a, long lda, T* b, long ldb, R* w, T* work, long lwork, R* rwork, long lrwork,             \
      long* iwork, long liwork, long* info, T* host_ws, long host_ws_size, const std::vector<sycl::event>& deps);
#define QORV_GENERALIZED_USM_sygvx(T, R, p)                                                                            \
  template sycl::event usm::sygvx<T, long, R>(                                                                         \
      const generalized_driver_plan<T>& plan, const eigen_plan<T>& reduced, sycl::queue& queue, long itype, char jobz, \
      char range, char uplo, long n, T* a, long lda, T* b, long ldb, R vl, R vu, long il, long iu, R abstol, long* m,  \
      R* w, T* z, long ldz, T* work, long lwork, long* iwork, long* ifail, long* info, T* host_ws, long host_ws_size,  \
      const std::vector<sycl::event>& deps);                                                                           \
  template sycl::event usm::ref::sygvx<T, long, R>(                                                                    \
      const generalized_driver_plan<T>& plan, const eigen_plan<T>& reduced, sycl::queue& queue, long itype, char jobz, \
      char range, char uplo, long n, T* a, long lda, T* b, long ldb, R vl, R vu, long il, long iu, R abstol, long* m,  \
      R* w, T* z, long ldz, T* work, long lwork, long* iwork, long* ifail, long* info, T* host_ws, long host_ws_size,  \
      const std::vector<sycl::event>& deps);
#define QORV_GENERALIZED_USM_hegvx(T, R, p)                                                                            \
  template sycl::event usm::hegvx<T, long, R>(                                                                         \
      const generalized_driver_plan<T>& plan, const eigen_plan<T>& reduced, sycl::queue& queue, long itype, char jobz, \
      char range, char uplo, long n, T* a, long lda, T* b, long ldb, R vl, R vu, long il, long iu, R abstol, long* m,  \
      R* w, T* z, long ldz, T* work, long lwork, R* rwork, long* iwork, long* ifail, long* info, T* host_ws,           \
      long host_ws_size, const std::vector<sycl::event>& deps);                                                        \
  template sycl::event usm::ref::hegvx<T, long, R>(                                                                    \
      const generalized_driver_plan<T>& plan, const eigen_plan<T>& reduced, sycl::queue& queue, long itype, char jobz, \
      char range, char uplo, long n, T* a, long lda, T* b, long ldb, R vl, R vu, long il, long iu, R abstol, long* m,  \
      R* w, T* z, long ldz, T* work, long lwork, R* rwork, long* iwork, long* ifail, long* info, T* host_ws,           \
      long host_ws_size, const std::vector<sycl::event>& deps);
#define QORV_GENERALIZED_BUF_sygvd(T, R, p)                                                                            \
  template void buf::sygvd<T, long, R>(                                                                                \
      const generalized_driver_plan<T>& plan, const eigen_plan<T>& reduced, sycl::queue& queue, long itype, char jobz, \
      char uplo, long n, sycl::buffer<T, 1>& a, long a_off, long lda, sycl::buffer<T, 1>& b, long b_off, long ldb,     \
      sycl::buffer<R, 1>& w, long w_off, sycl::buffer<T, 1>& work, long work_off, long lwork,                          \
      sycl::buffer<long, 1>& iwork, long iwork_off, long liwork, sycl::buffer<long, 1>& info, long info_off,           \
      T* host_ws, long host_ws_size);                                                                                  \
  template void buf::ref::sygvd<T, long, R>(                                                                           \
      const generalized_driver_plan<T>& plan, const eigen_plan<T>& reduced, sycl::queue& queue, long itype, char jobz, \
      char uplo, long n, sycl::buffer<T, 1>& a, long a_off, long lda, sycl::buffer<T, 1>& b, long b_off, long ldb,     \
      sycl::buffer<R, 1>& w, long w_off, sycl::buffer<T, 1>& work, long work_off, long lwork,                          \
      sycl::buffer<long, 1>& iwork, long iwork_off, long liwork, sycl::buffer<long, 1>& info, long info_off,           \
      T* host_ws, long host_ws_size);                                                                                  \
  template void buf::sygvd_ro<T, long, R>(                                                                             \
      sycl::queue & queue, long itype, char jobz, char uplo, long n, sycl::buffer<T, 1>& a, long a_off, long lda,      \
      sycl::buffer<T, 1>& b, long b_off, long ldb, sycl::buffer<R, 1>& w, long w_off, sycl::buffer<T, 1>& work,        \
      long work_off, long lwork, sycl::buffer<long, 1>& iwork, long iwork_off, long liwork,                            \
      sycl::buffer<long, 1>& info, long info_off, T* host_ws, long host_ws_size);
#define QORV_GENERALIZED_BUF_hegvd(T, R, p)                                                                            \
  template void buf::hegvd<T, long, R>(                                                                                \
      const generalized_driver_plan<T>& plan, const eigen_plan<T>& reduced, sycl::queue& queue, long itype, char jobz, \
      char uplo, long n, sycl::buffer<T, 1>& a, long a_off, long lda, sycl::buffer<T, 1>& b, long b_off, long ldb,     \
      sycl::buffer<R, 1>& w, long w_off, sycl::buffer<T, 1>& work, long work_off, long lwork,                          \
      sycl::buffer<R, 1>& rwork, long rwork_off, long lrwork, sycl::buffer<long, 1>& iwork, long iwork_off,            \
      long liwork, sycl::buffer<long, 1>& info, long info_off, T* host_ws, long host_ws_size);                         \
  template void buf::ref::hegvd<T, long, R>(                                                                           \
      const generalized_driver_plan<T>& plan, const eigen_plan<T>& reduced, sycl::queue& queue, long itype, char jobz, \
      char uplo, long n, sycl::buffer<T, 1>& a, long a_off, long lda, sycl::buffer<T, 1>& b, long b_off, long ldb,     \
      sycl::buffer<R, 1>& w, long w_off, sycl::buffer<T, 1>& work, long work_off, long lwork,                          \
      sycl::buffer<R, 1>& rwork, long rwork_off, long lrwork, sycl::buffer<long, 1>& iwork, long iwork_off,            \
      long liwork, sycl::buffer<long, 1>& info, long info_off, T* host_ws, long host_ws_size);                         \
  template void buf::hegvd_ro<T, long, R>(                                                                             \
      sycl::queue & queue, long itype, char jobz, char uplo, long n, sycl::buffer<T, 1>& a, long a_off, long lda,      \
      sycl::buffer<T, 1>& b, long b_off, long ldb, sycl::buffer<R, 1>& w, long w_off, sycl::buffer<T, 1>& work,        \
      long work_off, long lwork, sycl::buffer<R, 1>& rwork, long rwork_off, long lrwork, sycl::buffer<long, 1>& iwork, \
      long iwork_off, long liwork, sycl::buffer<long, 1>& info, long info_off, T* host_ws, long host_ws_size);
#define QORV_GENERALIZED_BUF_sygvx(T, R, p)                                                                            \
  template void buf::sygvx<T, long, R>(                                                                                \
      const generalized_driver_plan<T>& plan, const eigen_plan<T>& reduced, sycl::queue& queue, long itype, char jobz, \
      char range, char uplo, long n, sycl::buffer<T, 1>& a, long a_off, long lda, sycl::buffer<T, 1>& b, long b_off,   \
      long ldb, R vl, R vu, long il, long iu, R abstol, sycl::buffer<long, 1>& m, long m_off, sycl::buffer<R, 1>& w,   \
      long w_off, sycl::buffer<T, 1>& z, long z_off, long ldz, sycl::buffer<T, 1>& work, long work_off, long lwork,    \
      sycl::buffer<long, 1>& iwork, long iwork_off, sycl::buffer<long, 1>& ifail, long ifail_off,                      \
      sycl::buffer<long, 1>& info, long info_off, T* host_ws, long host_ws_size);                                      \
  template void buf::ref::sygvx<T, long, R>(                                                                           \
      const generalized_driver_plan<T>& plan, const eigen_plan<T>& reduced, sycl::queue& queue, long itype, char jobz, \
      char range, char uplo, long n, sycl::buffer<T, 1>& a, long a_off, long lda, sycl::buffer<T, 1>& b, long b_off,   \
      long ldb, R vl, R vu, long il, long iu, R abstol, sycl::buffer<long, 1>& m, long m_off, sycl::buffer<R, 1>& w,   \
      long w_off, sycl::buffer<T, 1>& z, long z_off, long ldz, sycl::buffer<T, 1>& work, long work_off, long lwork,    \
      sycl::buffer<long, 1>& iwork, long iwork_off, sycl::buffer<long, 1>& ifail, long ifail_off,                      \
      sycl::buffer<long, 1>& info, long info_off, T* host_ws, long host_ws_size);                                      \
  template void buf::sygvx_ro<T, long, R>(                                                                             \
      sycl::queue & queue, long itype, char jobz, char range, char uplo, long n, sycl::buffer<T, 1>& a, long a_off,    \
      long lda, sycl::buffer<T, 1>& b, long b_off, long ldb, R vl, R vu, long il, long iu, R abstol,                   \
      sycl::buffer<long, 1>& m, long m_off, sycl::buffer<R, 1>& w, long w_off, sycl::buffer<T, 1>& z, long z_off,      \
      long ldz, sycl::buffer<T, 1>& work, long work_off, long lwork, sycl::buffer<long, 1>& iwork, long iwork_off,     \
      sycl::buffer<long, 1>& ifail, long ifail_off, sycl::buffer<long, 1>& info, long info_off, T* host_ws,            \
      long host_ws_size);
#define QORV_GENERALIZED_BUF_hegvx(T, R, p)                                                                            \
  template void buf::hegvx<T, long, R>(                                                                                \
      const generalized_driver_plan<T>& plan, const eigen_plan<T>& reduced, sycl::queue& queue, long itype, char jobz, \
      char range, char uplo, long n, sycl::buffer<T, 1>& a, long a_off, long lda, sycl::buffer<T, 1>& b, long b_off,   \
      long ldb, R vl, R vu, long il, long iu, R abstol, sycl::buffer<long, 1>& m, long m_off, sycl::buffer<R, 1>& w,   \
      long w_off, sycl::buffer<T, 1>& z, long z_off, long ldz, sycl::buffer<T, 1>& work, long work_off, long lwork,    \
      sycl::buffer<R, 1>& rwork, long rwork_off, sycl::buffer<long, 1>& iwork, long iwork_off,                         \
      sycl::buffer<long, 1>& ifail, long ifail_off, sycl::buffer<long, 1>& info, long info_off, T* host_ws,            \
      long host_ws_size);                                                                                              \
  template void buf::ref::hegvx<T, long, R>(                                                                           \
      const generalized_driver_plan<T>& plan, const eigen_plan<T>& reduced, sycl::queue& queue, long itype, char jobz, \
      char range, char uplo, long n, sycl::buffer<T, 1>& a, long a_off, long lda, sycl::buffer<T, 1>& b, long b_off,   \
      long ldb, R vl, R vu, long il, long iu, R abstol, sycl::buffer<long, 1>& m, long m_off, sycl::buffer<R, 1>& w,   \
      long w_off, sycl::buffer<T, 1>& z, long z_off, long ldz, sycl::buffer<T, 1>& work, long work_off, long lwork,    \
      sycl::buffer<R, 1>& rwork, long rwork_off, sycl::buffer<long, 1>& iwork, long iwork_off,                         \
      sycl::buffer<long, 1>& ifail, long ifail_off, sycl::buffer<long, 1>& info, long info_off, T* host_ws,            \
      long host_ws_size);                                                                                              \
  template void buf::hegvx_ro<T, long, R>(                                                                             \
      sycl::queue & queue, long itype, char jobz, char range, char uplo, long n, sycl::buffer<T, 1>& a, long a_off,    \
      long lda, sycl::buffer<T, 1>& b, long b_off, long ldb, R vl, R vu, long il, long iu, R abstol,                   \
      sycl::buffer<long, 1>& m, long m_off, sycl::buffer<R, 1>& w, long w_off, sycl::buffer<T, 1>& z, long z_off,      \
      long ldz, sycl::buffer<T, 1>& work, long work_off, long lwork, sycl::buffer<R, 1>& rwork, long rwork_off,        \
      sycl::buffer<long, 1>& iwork, long iwork_off, sycl::buffer<long, 1>& ifail, long ifail_off,                      \
      sycl::buffer<long, 1>& info, long info_off, T* host_ws, long host_ws_size);
#define QORV_GENERALIZED_USM_potrf(T, R, p)                                                                          \
  template sycl::event usm::potrf<T, long, R>(const generalized_driver_plan<T>& plan, sycl::queue& queue, char uplo, \
                                              long n, T* a, long lda, T* scratchpad, long scratchpad_size,           \
                                              const std::vector<sycl::event>& deps);
#define QORV_GENERALIZED_BUF_potrf(T, R, p)                                                                           \
  template void buf::potrf<T, long, R>(const generalized_driver_plan<T>& plan, sycl::queue& queue, char uplo, long n, \
                                       sycl::buffer<T, 1>& a, long a_off, long lda, sycl::buffer<T, 1>& scratchpad,   \
                                       long scratchpad_off, long scratchpad_size);

// The figures of the standard solver on the reduced problem of a reference-road call (never on a CPU
// device): its work arrays and, on USM, the host memory of the road the solver's plan (`reduced`, which
// the front built) gives, as the standard front ends size them. The drivers hand the solver these work
// lengths; the front ends size scratchpad and host_ws.
namespace generalized {
template <typename T>
eigen::standard_road reduced_dc_sizes(sycl::queue& queue, const eigen_plan<T>& reduced, char jobz, char uplo,
                                      std::int64_t n, std::int64_t lda) {
  return eigen::standard_usm_road<T>(queue, reduced, true, jobz, uplo, n, lda);
}
template <typename T>
eigen::standard_road reduced_dc_sizes(char jobz, char uplo, std::int64_t n, std::int64_t lda) {
  return {eigen::standard_query<T>(true, jobz, uplo, n, lda), 0};
}
template <typename T>
eigen::standard_road reduced_expert_sizes(sycl::queue& queue, const eigen_plan<T>& reduced,
                                          const eigen::expert_args<real_t<T>>& x) {
  return eigen::expert_usm_road<T>(queue, reduced, x);
}
template <typename T>
eigen::standard_road reduced_expert_sizes(const eigen::expert_args<real_t<T>>& x) {
  eigen::standard_road r;
  r.sizes.lwork = eigen::expert_query<T>(x);
  return r;
}
}  // namespace generalized

// The sizes of a generalized call, read by its front ends and by the OpenMP back ends, which size the
// caller's work arrays as the USM front does.
namespace eigen {

template <int Which, typename T>
std::int64_t reduction_query(sycl::queue& queue, bool usm_model, std::int64_t itype, char uplo, std::int64_t n,
                             std::int64_t lda, std::int64_t ldb) {
  using I = std::int64_t;
  if constexpr (is_complex_v<T>)
    return usm_model ? usm::ref::hegst_query<Which, T, I>(queue, itype, uplo, n, lda, ldb)
                     : buf::ref::hegst_query<Which, T, I>(queue, itype, uplo, n, lda, ldb);
  else
    return usm_model ? usm::ref::sygst_query<Which, T, I>(queue, itype, uplo, n, lda, ldb)
                     : buf::ref::sygst_query<Which, T, I>(queue, itype, uplo, n, lda, ldb);
}

// The sizes of one call on the road of its plan and, on the reference road, of the standard solver's
// plan of the reduced problem (`reduced`): the work figures and the pinned host memory (0 on a CPU
// device and on buffers). A CPU device and n <= 1 run the host routine of the whole problem with its
// own figures; otherwise the reference road needs the larger of the reduction's and the standard
// solver's, and host memory that covers both stages. On buffers `reduced` goes unread (the reduced
// problem's figures are the host LAPACK's).
struct generalized_road {
  standard_sizes sizes;
  std::int64_t host_len = 0;
};
template <typename T>
generalized_road dc_road(sycl::queue& queue, const generalized_plan& plan, const eigen_plan<T>& reduced, bool usm_model,
                         std::int64_t itype, char jobz, char uplo, std::int64_t n, std::int64_t lda, std::int64_t ldb) {
  using R = real_t<T>;
  generalized_road r;
  if (!runs_on_device(plan.way)) {
    r.sizes = generalized_query<T>(itype, jobz, uplo, n, lda, ldb);
    if (usm_model && runs_on_host_copy(plan.way))
      r.host_len = eigen_host_copy_layout<T, R>(n, lda, r.sizes.lwork, r.sizes.lrwork, r.sizes.liwork, ldb).size;
    return r;
  }
  const standard_road solver = usm_model ? generalized::reduced_dc_sizes<T>(queue, reduced, jobz, uplo, n, lda)
                                         : generalized::reduced_dc_sizes<T>(jobz, uplo, n, lda);
  r.sizes = solver.sizes;
  if (usm_model) r.host_len = std::max(solver.host_len, reduction_query<1, T>(queue, true, itype, uplo, n, lda, ldb));
  r.sizes.lwork = std::max(r.sizes.lwork, reduction_query<0, T>(queue, usm_model, itype, uplo, n, lda, ldb));
  return r;
}

template <typename T>
generalized_road expert_road(sycl::queue& queue, const generalized_plan& plan, const eigen_plan<T>& reduced,
                             bool usm_model, std::int64_t itype, const expert_args<real_t<T>>& x, std::int64_t ldb) {
  using R = real_t<T>;
  generalized_road r;
  if (!runs_on_device(plan.way)) {
    r.sizes.lwork = generalized_expert_query<T>(itype, x, ldb);
    if (usm_model && runs_on_host_copy(plan.way))
      r.host_len = expert_host_copy_layout<T, R>(x.n, x.lda, x.ldz, expert_z_columns(x.jobz, x.range, x.n, x.il, x.iu),
                                                  r.sizes.lwork, is_complex_v<T>, ldb).size;
    return r;
  }
  const standard_road solver =
      usm_model ? generalized::reduced_expert_sizes<T>(queue, reduced, x) : generalized::reduced_expert_sizes<T>(x);
  r.sizes.lwork = solver.sizes.lwork;
  if (usm_model)
    r.host_len = std::max(solver.host_len, reduction_query<1, T>(queue, true, itype, x.uplo, x.n, x.lda, ldb));
  r.sizes.lwork = std::max(r.sizes.lwork, reduction_query<0, T>(queue, usm_model, itype, x.uplo, x.n, x.lda, ldb));
  return r;
}

}  // namespace eigen

}  // namespace tavrin::qorv::lapack::internal
