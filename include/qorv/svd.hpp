// Bidiagonal reduction (gebrd), singular value decomposition (gesvd) and the strided batch of thin
// singular value decompositions (gesvda_batch_strided): the internal dispatchers and the host-workspace
// layouts that the USM front ends size their pinned memory by. Internal layer.
//
// None of them has a device algorithm: each runs the host LAPACK routine of the same name. Roads: on a
// CPU device one host task on the caller's memory (USM) or on host-task accessors (buffers); on any
// other device the buffer forms run that same host task (the runtime moves the data), and the USM forms
// copy the inputs into the caller's pinned host workspace, wait for them, run the host routine on the
// calling thread and copy back only what it wrote. Every matrix travels as its rows x cols elements
// into a compact host copy (laid out below), so the rows below every matrix, the gaps between the
// matrices of a batch and the caller's work array are never read or written off the CPU (but for the
// unconverged superdiagonal that gesvd leaves in work or rwork when it reports info > 0).
//
// Nothing is validated and info is not interpreted: the front ends check the arguments and size the
// work areas; info receives the host routine's value (per matrix for the batch). The USM forms start
// after deps and return an event that completes when every output and info are in the caller's memory;
// the caller keeps host_ws until then (host_ws and host_len are not used on a CPU device, and host_len
// is never read). The buffer forms never wait; their host task is submitted by the _ro functions
// (the same command group on every device).
//
// Instances: T = float, double, std::complex<float>, std::complex<double>; I = long; R = real_t<T>.
// gesvd_real serves the real types, gesvd_cmplx (with the 5 * min(m, n) reals of rwork) the complex.
#pragma once

#include <algorithm>
#include <cstdint>
#include <type_traits>
#include <vector>

#include <sycl/sycl.hpp>

#include <qorv/checks.hpp>
#include <qorv/compact_ld.hpp>
#include <qorv/getrf.hpp>
#include <qorv/types.hpp>

namespace tavrin::qorv::lapack::internal {

// Footprints are checks.hpp's (utility::footprint, utility::batch_footprint); the fronts have refused operands
// whose footprints no memory can hold, so the layouts below never meet a saturated one.

// Rows x cols of the U and V^H that gesvd writes for the LAPACK letters jobu and jobvt (either case):
// U m x m ('A') or m x k ('S'), V^H n x n ('A') or k x n ('S'), nothing for 'N' and 'O'.
struct svd_block {
  std::int64_t rows, cols;
};
inline char svd_letter(char job) { return static_cast<char>(job & ~0x20); }
inline svd_block gesvd_u_block(char jobu, std::int64_t m, std::int64_t n) {
  const std::int64_t k = std::min(m, n);
  switch (svd_letter(jobu)) {
    case 'A': return {m, m};
    case 'S': return {m, k};
    default: return {0, 0};
  }
}
inline svd_block gesvd_vt_block(char jobvt, std::int64_t m, std::int64_t n) {
  const std::int64_t k = std::min(m, n);
  switch (svd_letter(jobvt)) {
    case 'A': return {n, n};
    case 'S': return {k, n};
    default: return {0, 0};
  }
}

// Places the regions of a host workspace of T one after the other: an array of E takes its bytes
// rounded up to whole elements of T, and 64-bit integers start on an 8-byte boundary. A region no memory
// holds (an ILP64 caller's work length of 2^62 elements, say) saturates the end at impossible_size, which
// the host workspace's allocation then refuses.
template <typename T>
struct host_layout {
  std::int64_t end = 0;
  template <typename E>
  std::int64_t take(std::int64_t count) {
    constexpr std::int64_t width = sizeof(T);
    const std::int64_t at = std::is_same_v<E, std::int64_t> ? int64_region<T>(end) : end;
    const std::int64_t bytes =
        utility::checked_product(std::max<std::int64_t>(0, count), static_cast<std::int64_t>(sizeof(E)));
    const std::int64_t elements = bytes == utility::impossible_size ? bytes : bytes / width + (bytes % width != 0);
    end = utility::checked_sum(at, elements);
    return at;
  }
};

// The host copies hold every matrix compact (compact_ld of its rows, a batch's blocks compact_ld of
// a block's footprint apart), so that a block of a larger matrix, or a batch at a wide stride, costs
// what its elements cost; the layouts carry those leading dimensions and strides for the host call.

// gebrd's host workspace: A's compact copy (leading dimension lda), d (k reals), e (k - 1 reals),
// tauq, taup, the host work array, the info value. Offsets and size in elements of T.
struct gebrd_host_layout {
  std::int64_t a, lda, d, e, tauq, taup, work, info, size;
};
template <typename T>
gebrd_host_layout gebrd_host_copy_layout(std::int64_t m, std::int64_t n, std::int64_t lda, std::int64_t lwork) {
  using R = real_t<T>;
  const std::int64_t k = std::min(m, n);
  host_layout<T> l;
  gebrd_host_layout r{};
  r.lda = compact_ld<T>(m, lda);
  r.a = l.template take<T>(utility::footprint(m, n, r.lda));
  r.d = l.template take<R>(k);
  r.e = l.template take<R>(k - 1);
  r.tauq = l.template take<T>(k);
  r.taup = l.template take<T>(k);
  r.work = l.template take<T>(lwork);
  r.info = l.template take<std::int64_t>(1);
  r.size = l.end;
  return r;
}

// gesvd's: A's compact copy, s (k reals), the compact U and V^H blocks that jobu and jobvt write, the
// work array, rwork (complex types: 5k reals), the info value.
struct gesvd_host_layout {
  std::int64_t a, lda, s, u, ldu, vt, ldvt, work, rwork, info, size;
};
template <typename T>
gesvd_host_layout gesvd_host_copy_layout(char jobu, char jobvt, std::int64_t m, std::int64_t n, std::int64_t lda,
                                         std::int64_t ldu, std::int64_t ldvt, std::int64_t lwork) {
  using R = real_t<T>;
  const std::int64_t k = std::min(m, n);
  const svd_block ub = gesvd_u_block(jobu, m, n), vb = gesvd_vt_block(jobvt, m, n);
  host_layout<T> l;
  gesvd_host_layout r{};
  r.lda = compact_ld<T>(m, lda);
  r.ldu = compact_ld<T>(ub.rows, ldu);
  r.ldvt = compact_ld<T>(vb.rows, ldvt);
  r.a = l.template take<T>(utility::footprint(m, n, r.lda));
  r.s = l.template take<R>(k);
  r.u = l.template take<T>(utility::footprint(ub.rows, ub.cols, r.ldu));
  r.vt = l.template take<T>(utility::footprint(vb.rows, vb.cols, r.ldvt));
  r.work = l.template take<T>(lwork);
  r.rwork = l.template take<R>(is_complex_v<T> ? 5 * k : 0);
  r.info = l.template take<std::int64_t>(1);
  r.size = l.end;
  return r;
}

// gesvda_batch_strided's: the 16 parameters, irank, the compact batches of A, s, U (m x k each) and
// V^H (k x n each), the residuals, the work array, one info value per matrix.
struct gesvda_host_layout {
  std::int64_t iparm, irank, a, lda, stride_a, s, stride_s, u, ldu, stride_u, vt, ldvt, stride_vt, residual, work,
      info, size;
};
template <typename T>
gesvda_host_layout gesvda_host_copy_layout(std::int64_t m, std::int64_t n, std::int64_t lda, std::int64_t stride_a,
                                           std::int64_t stride_s, std::int64_t ldu, std::int64_t stride_u,
                                           std::int64_t ldvt, std::int64_t stride_vt, std::int64_t lwork,
                                           std::int64_t batch) {
  using R = real_t<T>;
  using utility::batch_footprint;
  using utility::footprint;
  const std::int64_t k = std::min(m, n);
  host_layout<T> l;
  gesvda_host_layout r{};
  r.lda = compact_ld<T>(m, lda);
  r.stride_a = compact_ld<T>(footprint(m, n, r.lda), stride_a);
  r.stride_s = compact_ld<R>(k, stride_s);
  r.ldu = compact_ld<T>(m, ldu);
  r.stride_u = compact_ld<T>(footprint(m, k, r.ldu), stride_u);
  r.ldvt = compact_ld<T>(k, ldvt);
  r.stride_vt = compact_ld<T>(footprint(k, n, r.ldvt), stride_vt);
  r.iparm = l.template take<std::int64_t>(16);
  r.irank = l.template take<std::int64_t>(batch);
  r.a = l.template take<T>(batch_footprint(footprint(m, n, r.lda), r.stride_a, batch));
  r.s = l.template take<R>(batch_footprint(k, r.stride_s, batch));
  r.u = l.template take<T>(batch_footprint(footprint(m, k, r.ldu), r.stride_u, batch));
  r.vt = l.template take<T>(batch_footprint(footprint(k, n, r.ldvt), r.stride_vt, batch));
  r.residual = l.template take<R>(batch);
  r.work = l.template take<T>(lwork);
  r.info = l.template take<std::int64_t>(batch);
  r.size = l.end;
  return r;
}

// The layers (definitions: internal/svd/svd.hpp). The USM dispatchers take the plan their front end
// built (qorv/plans/svd.hpp) and take its road.

struct svd_plan;

namespace usm {
template <typename T, typename I, typename R>
sycl::event gebrd(const svd_plan& plan, sycl::queue& queue, I m, I n, T* a, I lda, R* d, R* e, T* tauq, T* taup,
                  T* work, I lwork, I* info, T* host_ws, I host_len, const std::vector<sycl::event>& deps);
template <typename T, typename I, typename R>
sycl::event gesvd_real(const svd_plan& plan, sycl::queue& queue, char jobu, char jobvt, I m, I n, T* a, I lda, R* s,
                       T* u, I ldu, T* vt, I ldvt, T* work, I lwork, I* info, T* host_ws, I host_len,
                       const std::vector<sycl::event>& deps);
template <typename T, typename I, typename R>
sycl::event gesvd_cmplx(const svd_plan& plan, sycl::queue& queue, char jobu, char jobvt, I m, I n, T* a, I lda, R* s,
                        T* u, I ldu, T* vt, I ldvt, T* work, I lwork, R* rwork, I* info, T* host_ws, I host_len,
                        const std::vector<sycl::event>& deps);
template <typename T, typename I, typename R>
sycl::event gesvda_batch_strided(const svd_plan& plan, sycl::queue& queue, const I* iparm, I* irank, I m, I n, T* a,
                                 I lda, I stride_a, R* s, I stride_s, T* u, I ldu, I stride_u, T* vt, I ldvt,
                                 I stride_vt, R tolerance, R* residual, T* work, I lwork, I batch_size, I* info,
                                 T* host_ws, I host_len, const std::vector<sycl::event>& deps);
}  // namespace usm

namespace buf {
template <typename T, typename I, typename R>
void gebrd(sycl::queue& queue, I m, I n, sycl::buffer<T, 1>& a, I a_off, I lda, sycl::buffer<R, 1>& d, I d_off,
           sycl::buffer<R, 1>& e, I e_off, sycl::buffer<T, 1>& tauq, I tauq_off, sycl::buffer<T, 1>& taup, I taup_off,
           sycl::buffer<T, 1>& work, I work_off, I lwork, sycl::buffer<I, 1>& info, I info_off, T* host_ws, I host_len);
template <typename T, typename I, typename R>
void gebrd_ro(sycl::queue& queue, I m, I n, sycl::buffer<T, 1>& a, I a_off, I lda, sycl::buffer<R, 1>& d, I d_off,
              sycl::buffer<R, 1>& e, I e_off, sycl::buffer<T, 1>& tauq, I tauq_off, sycl::buffer<T, 1>& taup,
              I taup_off, sycl::buffer<T, 1>& work, I work_off, I lwork, sycl::buffer<I, 1>& info, I info_off,
              T* host_ws, I host_len);
template <typename T, typename I, typename R>
void gesvd_real(sycl::queue& queue, char jobu, char jobvt, I m, I n, sycl::buffer<T, 1>& a, I a_off, I lda,
                sycl::buffer<R, 1>& s, I s_off, sycl::buffer<T, 1>& u, I u_off, I ldu, sycl::buffer<T, 1>& vt, I vt_off,
                I ldvt, sycl::buffer<T, 1>& work, I work_off, I lwork, sycl::buffer<I, 1>& info, I info_off, T* host_ws,
                I host_len);
template <typename T, typename I, typename R>
void gesvd_real_ro(sycl::queue& queue, char jobu, char jobvt, I m, I n, sycl::buffer<T, 1>& a, I a_off, I lda,
                   sycl::buffer<R, 1>& s, I s_off, sycl::buffer<T, 1>& u, I u_off, I ldu, sycl::buffer<T, 1>& vt,
                   I vt_off, I ldvt, sycl::buffer<T, 1>& work, I work_off, I lwork, sycl::buffer<I, 1>& info,
                   I info_off, T* host_ws, I host_len);
template <typename T, typename I, typename R>
void gesvd_cmplx(sycl::queue& queue, char jobu, char jobvt, I m, I n, sycl::buffer<T, 1>& a, I a_off, I lda,
                 sycl::buffer<R, 1>& s, I s_off, sycl::buffer<T, 1>& u, I u_off, I ldu, sycl::buffer<T, 1>& vt,
                 I vt_off, I ldvt, sycl::buffer<T, 1>& work, I work_off, I lwork, sycl::buffer<R, 1>& rwork,
                 I rwork_off, sycl::buffer<I, 1>& info, I info_off, T* host_ws, I host_len);
template <typename T, typename I, typename R>
void gesvd_cmplx_ro(sycl::queue& queue, char jobu, char jobvt, I m, I n, sycl::buffer<T, 1>& a, I a_off, I lda,
                    sycl::buffer<R, 1>& s, I s_off, sycl::buffer<T, 1>& u, I u_off, I ldu, sycl::buffer<T, 1>& vt,
                    I vt_off, I ldvt, sycl::buffer<T, 1>& work, I work_off, I lwork, sycl::buffer<R, 1>& rwork,
                    I rwork_off, sycl::buffer<I, 1>& info, I info_off, T* host_ws, I host_len);
template <typename T, typename I, typename R>
void gesvda_batch_strided(sycl::queue& queue, const sycl::buffer<I, 1>& iparm, I iparm_off, sycl::buffer<I, 1>& irank,
                          I irank_off, I m, I n, sycl::buffer<T, 1>& a, I a_off, I lda, I stride_a,
                          sycl::buffer<R, 1>& s, I s_off, I stride_s, sycl::buffer<T, 1>& u, I u_off, I ldu, I stride_u,
                          sycl::buffer<T, 1>& vt, I vt_off, I ldvt, I stride_vt, R tolerance,
                          sycl::buffer<R, 1>& residual, I residual_off, sycl::buffer<T, 1>& work, I work_off, I lwork,
                          I batch_size, sycl::buffer<I, 1>& info, I info_off, T* host_ws, I host_len);
template <typename T, typename I, typename R>
void gesvda_batch_strided_ro(sycl::queue& queue, const sycl::buffer<I, 1>& iparm, I iparm_off,
                             sycl::buffer<I, 1>& irank, I irank_off, I m, I n, sycl::buffer<T, 1>& a, I a_off, I lda,
                             I stride_a, sycl::buffer<R, 1>& s, I s_off, I stride_s, sycl::buffer<T, 1>& u, I u_off,
                             I ldu, I stride_u, sycl::buffer<T, 1>& vt, I vt_off, I ldvt, I stride_vt, R tolerance,
                             sycl::buffer<R, 1>& residual, I residual_off, sycl::buffer<T, 1>& work, I work_off,
                             I lwork, I batch_size, sycl::buffer<I, 1>& info, I info_off, T* host_ws, I host_len);
}  // namespace buf

}  // namespace tavrin::qorv::lapack::internal
