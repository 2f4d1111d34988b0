// Standard symmetric and Hermitian eigen-solvers (syev, syevd, syevx, heev, heevd, heevx), the
// reduction to tridiagonal form (sytrd, hetrd) and the tridiagonal QR iteration (steqr): the internal
// dispatchers and the host-workspace layouts that the USM front ends size their memory by. Internal
// layer.
//
// What they compute is what the LAPACK routines of the same names compute; none has a device
// algorithm. Roads: a CPU device runs the host LAPACK in one host task on the caller's memory; on
// any other device the USM dispatchers run it on the calling thread on a compact host copy inside
// host_ws (laid out as below: of a and z the leading n rows of each column travel, in both directions,
// and nothing between the columns, which may belong to another call by then; of an a that the routine
// does not overwrite whole only the uplo triangle comes back, the other being the caller's), and the buffer
// dispatchers run it in a host task on host accessors of the caller's buffers (through their _ro
// twin). Nothing is validated: the front
// ends check the arguments and size work, host_ws and the info slot. The host LAPACK's info lands in
// *info (or info[info_off]) and is never read here. SYCL exceptions pass through.
//
// USM forms start after deps and return an event that completes when every result is in the
// caller's memory; on the host-copy road they block until the inputs have arrived and while the host
// routine runs, and the caller keeps host_ws until the event has completed. Buffer forms never wait.
//
// Instances: T = float, double (sy*), std::complex<float>, std::complex<double> (he*; steqr all
// four); I = long; R = real_t<T>.
#pragma once

#include <algorithm>
#include <complex>
#include <cstdint>
#include <type_traits>
#include <vector>

#include <sycl/sycl.hpp>

#include <qorv/checks.hpp>
#include <qorv/compact_ld.hpp>
#include <qorv/plan.hpp>
#include <qorv/road_table.hpp>
#include <qorv/types.hpp>

namespace tavrin::qorv::lapack::internal {

// Pieces laid out back to back from element 0 of an array of T. Each piece starts at the first
// element whose byte offset is a multiple of the piece's own element size and takes whole elements
// of T (k floats in a complex<float> array take ceil(k/2) elements; a 64-bit integer in a float
// array starts at an even element and takes two). Negative counts take no room.
template <typename T>
class piece_layout {
 public:
  template <typename U>
  std::int64_t add(std::int64_t count) {
    constexpr std::int64_t t = sizeof(T), u = sizeof(U);
    // Sizes saturate at utility::impossible_size (no allocation is that large), never wrap.
    std::int64_t at = end_;
    if constexpr (u > t) at = at == utility::impossible_size ? at : (at + u / t - 1) / (u / t) * (u / t);
    const std::int64_t bytes = utility::checked_product(std::max<std::int64_t>(0, count), u);
    const std::int64_t elements = bytes == utility::impossible_size ? bytes : bytes / t + (bytes % t != 0);
    end_ = utility::checked_sum(at, elements);
    return at;
  }
  std::int64_t size() const { return end_; }

 private:
  std::int64_t end_ = 0;
};

// Real work elements of heev: LAPACK's max(1, 3n - 2) (3n - 2 alone is negative at n = 0).
constexpr std::int64_t heev_rwork(std::int64_t n) { return std::max<std::int64_t>(1, 3 * n - 2); }

// Host workspace of the syev, syevd, heev and heevd host-copy road: the compact copy of A (n columns
// at lda = compact_ld(n, lda), so that a block of a larger matrix costs what the block costs), for the
// generalized drivers that of B behind it (ldb 0: none), w (n reals), work (lwork), rwork (lrwork
// reals; 0 for the real types), iwork (liwork 64-bit integers; 0 for syev and heev), info.
struct eigen_host_layout {
  std::int64_t lda, b, ldb, w, work, rwork, iwork, info, size;
};
template <typename T, typename R>
eigen_host_layout eigen_host_copy_layout(std::int64_t n, std::int64_t lda, std::int64_t lwork, std::int64_t lrwork,
                                         std::int64_t liwork, std::int64_t ldb = 0) {
  piece_layout<T> l;
  eigen_host_layout at{};
  at.lda = compact_ld<T>(n, lda);
  l.template add<T>(utility::checked_product(at.lda, n));
  at.ldb = ldb > 0 ? compact_ld<T>(n, ldb) : 0;
  at.b = l.template add<T>(utility::checked_product(at.ldb, n));
  at.w = l.template add<R>(n);
  at.work = l.template add<T>(lwork);
  at.rwork = l.template add<R>(lrwork);
  at.iwork = l.template add<std::int64_t>(liwork);
  at.info = l.template add<std::int64_t>(1);
  at.size = l.size();
  return at;
}

// The columns of Z an expert call can fill: none without eigenvectors, iu - il + 1 for an index range,
// else n (a value range finds how many only as it runs). The caller's z need hold no more.
constexpr std::int64_t expert_z_columns(char jobz, char range, std::int64_t n, std::int64_t il, std::int64_t iu) {
  if ((jobz & 0xDF) != 'V') return 0;
  return (range & 0xDF) == 'I' ? std::clamp<std::int64_t>(iu - il + 1, 0, n) : n;
}

// Host workspace of the syevx and heevx host-copy road: the compact copy of A (as above), for the
// generalized drivers B's (ldb 0: none), m, w (n reals), Z (z_columns, expert_z_columns, at
// compact_ld(n, ldz)), work (lwork), rwork (7n reals, complex types only), iwork (5n + 1), ifail (n),
// info.
struct expert_host_layout {
  std::int64_t lda, b, ldb, m, w, z, ldz, work, rwork, iwork, ifail, info, size;
};
template <typename T, typename R>
expert_host_layout expert_host_copy_layout(std::int64_t n, std::int64_t lda, std::int64_t ldz, std::int64_t z_columns,
                                           std::int64_t lwork, bool complex, std::int64_t ldb = 0) {
  piece_layout<T> l;
  expert_host_layout at{};
  at.lda = compact_ld<T>(n, lda);
  l.template add<T>(utility::checked_product(at.lda, n));
  at.ldb = ldb > 0 ? compact_ld<T>(n, ldb) : 0;
  at.b = l.template add<T>(utility::checked_product(at.ldb, n));
  at.m = l.template add<std::int64_t>(1);
  at.w = l.template add<R>(n);
  at.ldz = compact_ld<T>(n, ldz);
  at.z = l.template add<T>(utility::checked_product(at.ldz, z_columns));
  at.work = l.template add<T>(lwork);
  at.rwork = l.template add<R>(complex ? 7 * n : 0);
  at.iwork = l.template add<std::int64_t>(5 * n + 1);
  at.ifail = l.template add<std::int64_t>(n);
  at.info = l.template add<std::int64_t>(1);
  at.size = l.size();
  return at;
}

// Host workspace of the sytrd and hetrd host-copy road (n >= 1): the compact copy of A (n columns at
// compact_ld(n, lda)), d (n reals), e (n - 1 reals), tau (n - 1), work (lwork), info.
struct tridiagonal_host_layout {
  std::int64_t lda, d, e, tau, work, info, size;
};
template <typename T, typename R>
tridiagonal_host_layout tridiagonal_host_copy_layout(std::int64_t n, std::int64_t lda, std::int64_t lwork) {
  piece_layout<T> l;
  tridiagonal_host_layout at{};
  at.lda = compact_ld<T>(n, lda);
  l.template add<T>(utility::checked_product(at.lda, n));
  at.d = l.template add<R>(n);
  at.e = l.template add<R>(n - 1);
  at.tau = l.template add<T>(n - 1);
  at.work = l.template add<T>(lwork);
  at.info = l.template add<std::int64_t>(1);
  at.size = l.size();
  return at;
}

// Whether steqr's compz ('N', 'V' or 'I', either case) asks for eigenvectors.
constexpr bool steqr_vectors(char compz) { return (compz & 0xDF) != 'N'; }
// steqr's real work: 2n - 2 reals with eigenvectors, none without (and none for n <= 1); an order whose
// work cannot be formed answers impossible_size rather than wrapping.
inline std::int64_t steqr_rwork(char compz, std::int64_t n) {
  if (!steqr_vectors(compz) || n <= 1) return 0;
  return utility::checked_sum(utility::checked_product(2, n), -2);
}

// Host workspace of the steqr host-copy road (n >= 1): d (n reals), e (n - 1 reals), z (n columns at
// compact_ld(n, ldz) with eigenvectors, else none), work, info.
struct steqr_host_layout {
  std::int64_t e, z, ldz, work, info, size;
};
template <typename T, typename R>
steqr_host_layout steqr_host_copy_layout(char compz, std::int64_t n, std::int64_t ldz) {
  piece_layout<T> l;
  l.template add<R>(n);
  steqr_host_layout at{};
  at.e = l.template add<R>(n - 1);
  at.ldz = compact_ld<T>(n, ldz);
  at.z = l.template add<T>(steqr_vectors(compz) ? utility::checked_product(at.ldz, n) : 0);
  at.work = l.template add<R>(steqr_rwork(compz, n));
  at.info = l.template add<std::int64_t>(1);
  at.size = l.size();
  return at;
}

// The dispatchers (definitions: internal/eigen/bodies.hpp). The argument names are those of the
// LAPACK routines; every array of a buffer form is followed by its element offset, and every
// dispatcher ends with the host workspace and its length, then, on USM, the dependencies. Each one but
// the _ro twins takes first, before the queue, the eigen_plan its front built (the host-only form for
// sytrd, hetrd, steqr and every buffer form).
//   syev:  queue, jobz, uplo, n, a, lda, w, work, lwork, info
//   heev:  ... lwork, rwork (max(1, 3n - 2) reals), info
//   syevd: ... lwork, iwork, liwork, info;  heevd: ... lwork, rwork, lrwork, iwork, liwork, info
//   syevx: queue, jobz, range, uplo, n, a, lda, vl, vu, il, iu, abstol, m, w, z, ldz, work, lwork,
//          [rwork (heevx, 7n reals),] iwork (5n + 1), ifail (n), info
//   sytrd, hetrd: queue, uplo, n, a, lda, d, e, tau, work, lwork, info
//   steqr: queue, compz, n, d, e, z, ldz, work (2n - 2 reals with eigenvectors), info

// The road tags of the eigen-solvers' entries in the road table: the divide-and-conquer drivers with
// eigenvectors (syevd, heevd) and the expert drivers (syevx, heevx) on USM. The reference road is the
// dispatchers' own code; the table holds the bodies written for particular architecture codes (the
// two-stage solvers of opt/eigen/ for code 6 and double precision), each with the sizes of its device
// scratch and host workspace in elements of T.
struct eigen_road_sizes {
  std::int64_t n;
};
template <typename T>
struct eigen_plan;
struct eigen_dc_roads {
  static constexpr const char* routine = "evd";
  using sizes = eigen_road_sizes;
  template <typename T>
  struct body {
    std::conditional_t<is_complex_v<T>,
                       sycl::event (*)(const eigen_plan<T>& plan, sycl::queue& queue, char jobz, char uplo,
                                       std::int64_t n, T* a, std::int64_t lda, real_t<T>* w, T* work,
                                       std::int64_t lwork, real_t<T>* rwork, std::int64_t lrwork, std::int64_t* iwork,
                                       std::int64_t liwork, std::int64_t* info, T* host_ws, std::int64_t host_len,
                                       const std::vector<sycl::event>& deps),
                       sycl::event (*)(const eigen_plan<T>& plan, sycl::queue& queue, char jobz, char uplo,
                                       std::int64_t n, T* a, std::int64_t lda, real_t<T>* w, T* work,
                                       std::int64_t lwork, std::int64_t* iwork, std::int64_t liwork, std::int64_t* info,
                                       T* host_ws, std::int64_t host_len, const std::vector<sycl::event>& deps)>
        usm;
    std::int64_t (*scratch)(char jobz, char uplo, std::int64_t n, std::int64_t lda);
    std::int64_t (*host)(char jobz, char uplo, std::int64_t n, std::int64_t lda);
  };
};
struct eigen_expert_roads {
  static constexpr const char* routine = "evx";
  using sizes = eigen_road_sizes;
  template <typename T>
  struct body {
    std::conditional_t<
        is_complex_v<T>,
        sycl::event (*)(const eigen_plan<T>& plan, sycl::queue& queue, char jobz, char range, char uplo, std::int64_t n,
                        T* a, std::int64_t lda, real_t<T> vl, real_t<T> vu, std::int64_t il, std::int64_t iu,
                        real_t<T> abstol, std::int64_t* m, real_t<T>* w, T* z, std::int64_t ldz, T* work,
                        std::int64_t lwork, real_t<T>* rwork, std::int64_t* iwork, std::int64_t* ifail,
                        std::int64_t* info, T* host_ws, std::int64_t host_len, const std::vector<sycl::event>& deps),
        sycl::event (*)(const eigen_plan<T>& plan, sycl::queue& queue, char jobz, char range, char uplo, std::int64_t n,
                        T* a, std::int64_t lda, real_t<T> vl, real_t<T> vu, std::int64_t il, std::int64_t iu,
                        real_t<T> abstol, std::int64_t* m, real_t<T>* w, T* z, std::int64_t ldz, T* work,
                        std::int64_t lwork, std::int64_t* iwork, std::int64_t* ifail, std::int64_t* info, T* host_ws,
                        std::int64_t host_len, const std::vector<sycl::event>& deps)>
        usm;
    std::int64_t (*scratch)(char jobz, char range, std::int64_t n, std::int64_t lda, std::int64_t il, std::int64_t iu,
                            std::int64_t ldz);
    std::int64_t (*host)(char jobz, char range, std::int64_t n, std::int64_t lda, std::int64_t il, std::int64_t iu,
                         std::int64_t ldz);
  };
};

// n = 0 on a device that is not a CPU makes sytrd, hetrd and steqr write info 0 and nothing else.
// The expert drivers copy back, besides a, m and info, only the first m values of w, the leading n
// rows of the first m columns of z and the n entries of ifail, the last two only with eigenvectors;
// steqr writes only the leading n rows of each column of z.
namespace usm {
template <typename T, typename I, typename R>
sycl::event syev(const eigen_plan<T>& plan, sycl::queue& queue, char jobz, char uplo, I n, T* a, I lda, R* w, T* work,
                 I lwork, I* info, T* host_ws, I host_len, const std::vector<sycl::event>& deps);
template <typename T, typename I, typename R>
sycl::event heev(const eigen_plan<T>& plan, sycl::queue& queue, char jobz, char uplo, I n, T* a, I lda, R* w, T* work,
                 I lwork, R* rwork, I* info, T* host_ws, I host_len, const std::vector<sycl::event>& deps);
// syevd and heevd on the plan their caller built (eigen_plan<T>::standard(queue, true, jobz, n)), as
// every USM dispatcher here takes its front's plan rather than building it again.
template <typename T, typename I, typename R>
sycl::event syevd(const eigen_plan<T>& plan, sycl::queue& queue, char jobz, char uplo, I n, T* a, I lda, R* w, T* work,
                  I lwork, I* iwork, I liwork, I* info, T* host_ws, I host_len, const std::vector<sycl::event>& deps);
template <typename T, typename I, typename R>
sycl::event heevd(const eigen_plan<T>& plan, sycl::queue& queue, char jobz, char uplo, I n, T* a, I lda, R* w, T* work,
                  I lwork, R* rwork, I lrwork, I* iwork, I liwork, I* info, T* host_ws, I host_len,
                  const std::vector<sycl::event>& deps);
template <typename T, typename I, typename R>
sycl::event syevx(const eigen_plan<T>& plan, sycl::queue& queue, char jobz, char range, char uplo, I n, T* a, I lda,
                  R vl, R vu, I il, I iu, R abstol, I* m, R* w, T* z, I ldz, T* work, I lwork, I* iwork, I* ifail,
                  I* info, T* host_ws, I host_len, const std::vector<sycl::event>& deps);
template <typename T, typename I, typename R>
sycl::event heevx(const eigen_plan<T>& plan, sycl::queue& queue, char jobz, char range, char uplo, I n, T* a, I lda,
                  R vl, R vu, I il, I iu, R abstol, I* m, R* w, T* z, I ldz, T* work, I lwork, R* rwork, I* iwork,
                  I* ifail, I* info, T* host_ws, I host_len, const std::vector<sycl::event>& deps);
template <typename T, typename I, typename R>
sycl::event sytrd(const eigen_plan<T>& plan, sycl::queue& queue, char uplo, I n, T* a, I lda, R* d, R* e, T* tau,
                  T* work, I lwork, I* info, T* host_ws, I host_len, const std::vector<sycl::event>& deps);
template <typename T, typename I, typename R>
sycl::event hetrd(const eigen_plan<T>& plan, sycl::queue& queue, char uplo, I n, T* a, I lda, R* d, R* e, T* tau,
                  T* work, I lwork, I* info, T* host_ws, I host_len, const std::vector<sycl::event>& deps);
template <typename T, typename I, typename R>
sycl::event steqr(const eigen_plan<T>& plan, sycl::queue& queue, char compz, I n, R* d, R* e, T* z, I ldz, R* work,
                  I* info, T* host_ws, I host_len, const std::vector<sycl::event>& deps);
}  // namespace usm
namespace buf {
template <typename T, typename I, typename R>
void syev(const eigen_plan<T>& plan, sycl::queue& queue, char jobz, char uplo, I n, sycl::buffer<T, 1>& a, I a_off,
          I lda, sycl::buffer<R, 1>& w, I w_off, sycl::buffer<T, 1>& work, I work_off, I lwork,
          sycl::buffer<I, 1>& info, I info_off, T* host_ws, I host_len);
template <typename T, typename I, typename R>
void syev_ro(sycl::queue& queue, char jobz, char uplo, I n, sycl::buffer<T, 1>& a, I a_off, I lda,
             sycl::buffer<R, 1>& w, I w_off, sycl::buffer<T, 1>& work, I work_off, I lwork, sycl::buffer<I, 1>& info,
             I info_off, T* host_ws, I host_len);
template <typename T, typename I, typename R>
void heev(const eigen_plan<T>& plan, sycl::queue& queue, char jobz, char uplo, I n, sycl::buffer<T, 1>& a, I a_off,
          I lda, sycl::buffer<R, 1>& w, I w_off, sycl::buffer<T, 1>& work, I work_off, I lwork,
          sycl::buffer<R, 1>& rwork, I rwork_off, sycl::buffer<I, 1>& info, I info_off, T* host_ws, I host_len);
template <typename T, typename I, typename R>
void heev_ro(sycl::queue& queue, char jobz, char uplo, I n, sycl::buffer<T, 1>& a, I a_off, I lda,
             sycl::buffer<R, 1>& w, I w_off, sycl::buffer<T, 1>& work, I work_off, I lwork, sycl::buffer<R, 1>& rwork,
             I rwork_off, sycl::buffer<I, 1>& info, I info_off, T* host_ws, I host_len);
template <typename T, typename I, typename R>
void syevd(const eigen_plan<T>& plan, sycl::queue& queue, char jobz, char uplo, I n, sycl::buffer<T, 1>& a, I a_off,
           I lda, sycl::buffer<R, 1>& w, I w_off, sycl::buffer<T, 1>& work, I work_off, I lwork,
           sycl::buffer<I, 1>& iwork, I iwork_off, I liwork, sycl::buffer<I, 1>& info, I info_off, T* host_ws,
           I host_len);
template <typename T, typename I, typename R>
void syevd_ro(sycl::queue& queue, char jobz, char uplo, I n, sycl::buffer<T, 1>& a, I a_off, I lda,
              sycl::buffer<R, 1>& w, I w_off, sycl::buffer<T, 1>& work, I work_off, I lwork, sycl::buffer<I, 1>& iwork,
              I iwork_off, I liwork, sycl::buffer<I, 1>& info, I info_off, T* host_ws, I host_len);
template <typename T, typename I, typename R>
void heevd(const eigen_plan<T>& plan, sycl::queue& queue, char jobz, char uplo, I n, sycl::buffer<T, 1>& a, I a_off,
           I lda, sycl::buffer<R, 1>& w, I w_off, sycl::buffer<T, 1>& work, I work_off, I lwork,
           sycl::buffer<R, 1>& rwork, I rwork_off, I lrwork, sycl::buffer<I, 1>& iwork, I iwork_off, I liwork,
           sycl::buffer<I, 1>& info, I info_off, T* host_ws, I host_len);
template <typename T, typename I, typename R>
void heevd_ro(sycl::queue& queue, char jobz, char uplo, I n, sycl::buffer<T, 1>& a, I a_off, I lda,
              sycl::buffer<R, 1>& w, I w_off, sycl::buffer<T, 1>& work, I work_off, I lwork, sycl::buffer<R, 1>& rwork,
              I rwork_off, I lrwork, sycl::buffer<I, 1>& iwork, I iwork_off, I liwork, sycl::buffer<I, 1>& info,
              I info_off, T* host_ws, I host_len);
template <typename T, typename I, typename R>
void syevx(const eigen_plan<T>& plan, sycl::queue& queue, char jobz, char range, char uplo, I n, sycl::buffer<T, 1>& a,
           I a_off, I lda, R vl, R vu, I il, I iu, R abstol, sycl::buffer<I, 1>& m, I m_off, sycl::buffer<R, 1>& w,
           I w_off, sycl::buffer<T, 1>& z, I z_off, I ldz, sycl::buffer<T, 1>& work, I work_off, I lwork,
           sycl::buffer<I, 1>& iwork, I iwork_off, sycl::buffer<I, 1>& ifail, I ifail_off, sycl::buffer<I, 1>& info,
           I info_off, T* host_ws, I host_len);
template <typename T, typename I, typename R>
void syevx_ro(sycl::queue& queue, char jobz, char range, char uplo, I n, sycl::buffer<T, 1>& a, I a_off, I lda, R vl,
              R vu, I il, I iu, R abstol, sycl::buffer<I, 1>& m, I m_off, sycl::buffer<R, 1>& w, I w_off,
              sycl::buffer<T, 1>& z, I z_off, I ldz, sycl::buffer<T, 1>& work, I work_off, I lwork,
              sycl::buffer<I, 1>& iwork, I iwork_off, sycl::buffer<I, 1>& ifail, I ifail_off, sycl::buffer<I, 1>& info,
              I info_off, T* host_ws, I host_len);
template <typename T, typename I, typename R>
void heevx(const eigen_plan<T>& plan, sycl::queue& queue, char jobz, char range, char uplo, I n, sycl::buffer<T, 1>& a,
           I a_off, I lda, R vl, R vu, I il, I iu, R abstol, sycl::buffer<I, 1>& m, I m_off, sycl::buffer<R, 1>& w,
           I w_off, sycl::buffer<T, 1>& z, I z_off, I ldz, sycl::buffer<T, 1>& work, I work_off, I lwork,
           sycl::buffer<R, 1>& rwork, I rwork_off, sycl::buffer<I, 1>& iwork, I iwork_off, sycl::buffer<I, 1>& ifail,
           I ifail_off, sycl::buffer<I, 1>& info, I info_off, T* host_ws, I host_len);
template <typename T, typename I, typename R>
void heevx_ro(sycl::queue& queue, char jobz, char range, char uplo, I n, sycl::buffer<T, 1>& a, I a_off, I lda, R vl,
              R vu, I il, I iu, R abstol, sycl::buffer<I, 1>& m, I m_off, sycl::buffer<R, 1>& w, I w_off,
              sycl::buffer<T, 1>& z, I z_off, I ldz, sycl::buffer<T, 1>& work, I work_off, I lwork,
              sycl::buffer<R, 1>& rwork, I rwork_off, sycl::buffer<I, 1>& iwork, I iwork_off, sycl::buffer<I, 1>& ifail,
              I ifail_off, sycl::buffer<I, 1>& info, I info_off, T* host_ws, I host_len);
template <typename T, typename I, typename R>
void sytrd(const eigen_plan<T>& plan, sycl::queue& queue, char uplo, I n, sycl::buffer<T, 1>& a, I a_off, I lda,
           sycl::buffer<R, 1>& d, I d_off, sycl::buffer<R, 1>& e, I e_off, sycl::buffer<T, 1>& tau, I tau_off,
           sycl::buffer<T, 1>& work, I work_off, I lwork, sycl::buffer<I, 1>& info, I info_off, T* host_ws, I host_len);
template <typename T, typename I, typename R>
void sytrd_ro(sycl::queue& queue, char uplo, I n, sycl::buffer<T, 1>& a, I a_off, I lda, sycl::buffer<R, 1>& d, I d_off,
              sycl::buffer<R, 1>& e, I e_off, sycl::buffer<T, 1>& tau, I tau_off, sycl::buffer<T, 1>& work, I work_off,
              I lwork, sycl::buffer<I, 1>& info, I info_off, T* host_ws, I host_len);
template <typename T, typename I, typename R>
void hetrd(const eigen_plan<T>& plan, sycl::queue& queue, char uplo, I n, sycl::buffer<T, 1>& a, I a_off, I lda,
           sycl::buffer<R, 1>& d, I d_off, sycl::buffer<R, 1>& e, I e_off, sycl::buffer<T, 1>& tau, I tau_off,
           sycl::buffer<T, 1>& work, I work_off, I lwork, sycl::buffer<I, 1>& info, I info_off, T* host_ws, I host_len);
template <typename T, typename I, typename R>
void hetrd_ro(sycl::queue& queue, char uplo, I n, sycl::buffer<T, 1>& a, I a_off, I lda, sycl::buffer<R, 1>& d, I d_off,
              sycl::buffer<R, 1>& e, I e_off, sycl::buffer<T, 1>& tau, I tau_off, sycl::buffer<T, 1>& work, I work_off,
              I lwork, sycl::buffer<I, 1>& info, I info_off, T* host_ws, I host_len);
template <typename T, typename I, typename R>
void steqr(const eigen_plan<T>& plan, sycl::queue& queue, char compz, I n, sycl::buffer<R, 1>& d, I d_off,
           sycl::buffer<R, 1>& e, I e_off, sycl::buffer<T, 1>& z, I z_off, I ldz, sycl::buffer<R, 1>& work, I work_off,
           sycl::buffer<I, 1>& info, I info_off, T* host_ws, I host_len);
template <typename T, typename I, typename R>
void steqr_ro(sycl::queue& queue, char compz, I n, sycl::buffer<R, 1>& d, I d_off, sycl::buffer<R, 1>& e, I e_off,
              sycl::buffer<T, 1>& z, I z_off, I ldz, sycl::buffer<R, 1>& work, I work_off, sycl::buffer<I, 1>& info,
              I info_off, T* host_ws, I host_len);
}  // namespace buf

// One routine's dispatcher(s) on one memory model for one element type: the line of a per-type file,
// QORV_INSTANTIATE_<P>(QORV_EIGEN_USM_INT_<name>) or QORV_INSTANTIATE_<P>(QORV_EIGEN_BUF_INT_<name>).
#define QORV_EIGEN_USM_INT_syev(T, R, p)                                                                          \
  template sycl::event usm::syev<T, long, R>(const eigen_plan<T>& plan, sycl::queue& queue, char jobz, char uplo, \
                                             long n, T* a, long lda, R* w, T* work, long lwork, long* info,       \
                                             T* host_ws, long host_len, const std::vector<sycl::event>& deps);
#define QORV_EIGEN_BUF_INT_syev(T, R, p)                                                                              \
  template void buf::syev<T, long, R>(const eigen_plan<T>& plan, sycl::queue& queue, char jobz, char uplo, long n,    \
                                      sycl::buffer<T, 1>& a, long a_off, long lda, sycl::buffer<R, 1>& w, long w_off, \
                                      sycl::buffer<T, 1>& work, long work_off, long lwork,                            \
                                      sycl::buffer<long, 1>& info, long info_off, T* host_ws, long host_len);         \
  template void buf::syev_ro<T, long, R>(sycl::queue & queue, char jobz, char uplo, long n, sycl::buffer<T, 1>& a,    \
                                         long a_off, long lda, sycl::buffer<R, 1>& w, long w_off,                     \
                                         sycl::buffer<T, 1>& work, long work_off, long lwork,                         \
                                         sycl::buffer<long, 1>& info, long info_off, T* host_ws, long host_len);
#define QORV_EIGEN_USM_INT_heev(T, R, p)                                                                              \
  template sycl::event usm::heev<T, long, R>(const eigen_plan<T>& plan, sycl::queue& queue, char jobz, char uplo,     \
                                             long n, T* a, long lda, R* w, T* work, long lwork, R* rwork, long* info, \
                                             T* host_ws, long host_len, const std::vector<sycl::event>& deps);
#define QORV_EIGEN_BUF_INT_heev(T, R, p)                                                                              \
  template void buf::heev<T, long, R>(const eigen_plan<T>& plan, sycl::queue& queue, char jobz, char uplo, long n,    \
                                      sycl::buffer<T, 1>& a, long a_off, long lda, sycl::buffer<R, 1>& w, long w_off, \
                                      sycl::buffer<T, 1>& work, long work_off, long lwork, sycl::buffer<R, 1>& rwork, \
                                      long rwork_off, sycl::buffer<long, 1>& info, long info_off, T* host_ws,         \
                                      long host_len);                                                                 \
  template void buf::heev_ro<T, long, R>(sycl::queue & queue, char jobz, char uplo, long n, sycl::buffer<T, 1>& a,    \
                                         long a_off, long lda, sycl::buffer<R, 1>& w, long w_off,                     \
                                         sycl::buffer<T, 1>& work, long work_off, long lwork,                         \
                                         sycl::buffer<R, 1>& rwork, long rwork_off, sycl::buffer<long, 1>& info,      \
                                         long info_off, T* host_ws, long host_len);
#define QORV_EIGEN_USM_INT_syevd(T, R, p)                                                                          \
  template sycl::event usm::syevd<T, long, R>(const eigen_plan<T>& plan, sycl::queue& queue, char jobz, char uplo, \
                                              long n, T* a, long lda, R* w, T* work, long lwork, long* iwork,      \
                                              long liwork, long* info, T* host_ws, long host_len,                  \
                                              const std::vector<sycl::event>& deps);
#define QORV_EIGEN_BUF_INT_syevd(T, R, p)                                                                              \
  template void buf::syevd<T, long, R>(const eigen_plan<T>& plan, sycl::queue& queue, char jobz, char uplo, long n,    \
                                       sycl::buffer<T, 1>& a, long a_off, long lda, sycl::buffer<R, 1>& w, long w_off, \
                                       sycl::buffer<T, 1>& work, long work_off, long lwork,                            \
                                       sycl::buffer<long, 1>& iwork, long iwork_off, long liwork,                      \
                                       sycl::buffer<long, 1>& info, long info_off, T* host_ws, long host_len);         \
  template void buf::syevd_ro<T, long, R>(sycl::queue & queue, char jobz, char uplo, long n, sycl::buffer<T, 1>& a,    \
                                          long a_off, long lda, sycl::buffer<R, 1>& w, long w_off,                     \
                                          sycl::buffer<T, 1>& work, long work_off, long lwork,                         \
                                          sycl::buffer<long, 1>& iwork, long iwork_off, long liwork,                   \
                                          sycl::buffer<long, 1>& info, long info_off, T* host_ws, long host_len);
#define QORV_EIGEN_USM_INT_heevd(T, R, p)                                                                          \
  template sycl::event usm::heevd<T, long, R>(const eigen_plan<T>& plan, sycl::queue& queue, char jobz, char uplo, \
                                              long n, T* a, long lda, R* w, T* work, long lwork, R* rwork,         \
                                              long lrwork, long* iwork, long liwork, long* info, T* host_ws,       \
                                              long host_len, const std::vector<sycl::event>& deps);
#define QORV_EIGEN_BUF_INT_heevd(T, R, p)                                                                             \
  template void buf::heevd<T, long, R>(                                                                               \
      const eigen_plan<T>& plan, sycl::queue& queue, char jobz, char uplo, long n, sycl::buffer<T, 1>& a, long a_off, \
      long lda, sycl::buffer<R, 1>& w, long w_off, sycl::buffer<T, 1>& work, long work_off, long lwork,               \
      sycl::buffer<R, 1>& rwork, long rwork_off, long lrwork, sycl::buffer<long, 1>& iwork, long iwork_off,           \
      long liwork, sycl::buffer<long, 1>& info, long info_off, T* host_ws, long host_len);                            \
  template void buf::heevd_ro<T, long, R>(                                                                            \
      sycl::queue & queue, char jobz, char uplo, long n, sycl::buffer<T, 1>& a, long a_off, long lda,                 \
      sycl::buffer<R, 1>& w, long w_off, sycl::buffer<T, 1>& work, long work_off, long lwork,                         \
      sycl::buffer<R, 1>& rwork, long rwork_off, long lrwork, sycl::buffer<long, 1>& iwork, long iwork_off,           \
      long liwork, sycl::buffer<long, 1>& info, long info_off, T* host_ws, long host_len);
#define QORV_EIGEN_USM_INT_syevx(T, R, p)                                                                             \
  template sycl::event usm::syevx<T, long, R>(                                                                        \
      const eigen_plan<T>& plan, sycl::queue& queue, char jobz, char range, char uplo, long n, T* a, long lda, R vl,  \
      R vu, long il, long iu, R abstol, long* m, R* w, T* z, long ldz, T* work, long lwork, long* iwork, long* ifail, \
      long* info, T* host_ws, long host_len, const std::vector<sycl::event>& deps);
#define QORV_EIGEN_BUF_INT_syevx(T, R, p)                                                                              \
  template void buf::syevx<T, long, R>(                                                                                \
      const eigen_plan<T>& plan, sycl::queue& queue, char jobz, char range, char uplo, long n, sycl::buffer<T, 1>& a,  \
      long a_off, long lda, R vl, R vu, long il, long iu, R abstol, sycl::buffer<long, 1>& m, long m_off,              \
      sycl::buffer<R, 1>& w, long w_off, sycl::buffer<T, 1>& z, long z_off, long ldz, sycl::buffer<T, 1>& work,        \
      long work_off, long lwork, sycl::buffer<long, 1>& iwork, long iwork_off, sycl::buffer<long, 1>& ifail,           \
      long ifail_off, sycl::buffer<long, 1>& info, long info_off, T* host_ws, long host_len);                          \
  template void buf::syevx_ro<T, long, R>(                                                                             \
      sycl::queue & queue, char jobz, char range, char uplo, long n, sycl::buffer<T, 1>& a, long a_off, long lda,      \
      R vl, R vu, long il, long iu, R abstol, sycl::buffer<long, 1>& m, long m_off, sycl::buffer<R, 1>& w, long w_off, \
      sycl::buffer<T, 1>& z, long z_off, long ldz, sycl::buffer<T, 1>& work, long work_off, long lwork,                \
      sycl::buffer<long, 1>& iwork, long iwork_off, sycl::buffer<long, 1>& ifail, long ifail_off,                      \
      sycl::buffer<long, 1>& info, long info_off, T* host_ws, long host_len);
#define QORV_EIGEN_USM_INT_heevx(T, R, p)                                                                            \
  template sycl::event usm::heevx<T, long, R>(                                                                       \
      const eigen_plan<T>& plan, sycl::queue& queue, char jobz, char range, char uplo, long n, T* a, long lda, R vl, \
      R vu, long il, long iu, R abstol, long* m, R* w, T* z, long ldz, T* work, long lwork, R* rwork, long* iwork,   \
      long* ifail, long* info, T* host_ws, long host_len, const std::vector<sycl::event>& deps);
#define QORV_EIGEN_BUF_INT_heevx(T, R, p)                                                                              \
  template void buf::heevx<T, long, R>(                                                                                \
      const eigen_plan<T>& plan, sycl::queue& queue, char jobz, char range, char uplo, long n, sycl::buffer<T, 1>& a,  \
      long a_off, long lda, R vl, R vu, long il, long iu, R abstol, sycl::buffer<long, 1>& m, long m_off,              \
      sycl::buffer<R, 1>& w, long w_off, sycl::buffer<T, 1>& z, long z_off, long ldz, sycl::buffer<T, 1>& work,        \
      long work_off, long lwork, sycl::buffer<R, 1>& rwork, long rwork_off, sycl::buffer<long, 1>& iwork,              \
      long iwork_off, sycl::buffer<long, 1>& ifail, long ifail_off, sycl::buffer<long, 1>& info, long info_off,        \
      T* host_ws, long host_len);                                                                                      \
  template void buf::heevx_ro<T, long, R>(                                                                             \
      sycl::queue & queue, char jobz, char range, char uplo, long n, sycl::buffer<T, 1>& a, long a_off, long lda,      \
      R vl, R vu, long il, long iu, R abstol, sycl::buffer<long, 1>& m, long m_off, sycl::buffer<R, 1>& w, long w_off, \
      sycl::buffer<T, 1>& z, long z_off, long ldz, sycl::buffer<T, 1>& work, long work_off, long lwork,                \
      sycl::buffer<R, 1>& rwork, long rwork_off, sycl::buffer<long, 1>& iwork, long iwork_off,                         \
      sycl::buffer<long, 1>& ifail, long ifail_off, sycl::buffer<long, 1>& info, long info_off, T* host_ws,            \
      long host_len);
#define QORV_EIGEN_USM_INT_sytrd(T, R, p)                                                                             \
  template sycl::event usm::sytrd<T, long, R>(const eigen_plan<T>& plan, sycl::queue& queue, char uplo, long n, T* a, \
                                              long lda, R* d, R* e, T* tau, T* work, long lwork, long* info,          \
                                              T* host_ws, long host_len, const std::vector<sycl::event>& deps);
#define QORV_EIGEN_BUF_INT_sytrd(T, R, p)                                                                              \
  template void buf::sytrd<T, long, R>(const eigen_plan<T>& plan, sycl::queue& queue, char uplo, long n,               \
                                       sycl::buffer<T, 1>& a, long a_off, long lda, sycl::buffer<R, 1>& d, long d_off, \
                                       sycl::buffer<R, 1>& e, long e_off, sycl::buffer<T, 1>& tau, long tau_off,       \
                                       sycl::buffer<T, 1>& work, long work_off, long lwork,                            \
                                       sycl::buffer<long, 1>& info, long info_off, T* host_ws, long host_len);         \
  template void buf::sytrd_ro<T, long, R>(                                                                             \
      sycl::queue & queue, char uplo, long n, sycl::buffer<T, 1>& a, long a_off, long lda, sycl::buffer<R, 1>& d,      \
      long d_off, sycl::buffer<R, 1>& e, long e_off, sycl::buffer<T, 1>& tau, long tau_off, sycl::buffer<T, 1>& work,  \
      long work_off, long lwork, sycl::buffer<long, 1>& info, long info_off, T* host_ws, long host_len);
#define QORV_EIGEN_USM_INT_hetrd(T, R, p)                                                                             \
  template sycl::event usm::hetrd<T, long, R>(const eigen_plan<T>& plan, sycl::queue& queue, char uplo, long n, T* a, \
                                              long lda, R* d, R* e, T* tau, T* work, long lwork, long* info,          \
                                              T* host_ws, long host_len, const std::vector<sycl::event>& deps);
#define QORV_EIGEN_BUF_INT_hetrd(T, R, p)                                                                              \
  template void buf::hetrd<T, long, R>(const eigen_plan<T>& plan, sycl::queue& queue, char uplo, long n,               \
                                       sycl::buffer<T, 1>& a, long a_off, long lda, sycl::buffer<R, 1>& d, long d_off, \
                                       sycl::buffer<R, 1>& e, long e_off, sycl::buffer<T, 1>& tau, long tau_off,       \
                                       sycl::buffer<T, 1>& work, long work_off, long lwork,                            \
                                       sycl::buffer<long, 1>& info, long info_off, T* host_ws, long host_len);         \
  template void buf::hetrd_ro<T, long, R>(                                                                             \
      sycl::queue & queue, char uplo, long n, sycl::buffer<T, 1>& a, long a_off, long lda, sycl::buffer<R, 1>& d,      \
      long d_off, sycl::buffer<R, 1>& e, long e_off, sycl::buffer<T, 1>& tau, long tau_off, sycl::buffer<T, 1>& work,  \
      long work_off, long lwork, sycl::buffer<long, 1>& info, long info_off, T* host_ws, long host_len);
#define QORV_EIGEN_USM_INT_steqr(T, R, p)                                                                              \
  template sycl::event usm::steqr<T, long, R>(const eigen_plan<T>& plan, sycl::queue& queue, char compz, long n, R* d, \
                                              R* e, T* z, long ldz, R* work, long* info, T* host_ws, long host_len,    \
                                              const std::vector<sycl::event>& deps);
#define QORV_EIGEN_BUF_INT_steqr(T, R, p)                                                                             \
  template void buf::steqr<T, long, R>(                                                                               \
      const eigen_plan<T>& plan, sycl::queue& queue, char compz, long n, sycl::buffer<R, 1>& d, long d_off,           \
      sycl::buffer<R, 1>& e, long e_off, sycl::buffer<T, 1>& z, long z_off, long ldz, sycl::buffer<R, 1>& work,       \
      long work_off, sycl::buffer<long, 1>& info, long info_off, T* host_ws, long host_len);                          \
  template void buf::steqr_ro<T, long, R>(sycl::queue & queue, char compz, long n, sycl::buffer<R, 1>& d, long d_off, \
                                          sycl::buffer<R, 1>& e, long e_off, sycl::buffer<T, 1>& z, long z_off,       \
                                          long ldz, sycl::buffer<R, 1>& work, long work_off,                          \
                                          sycl::buffer<long, 1>& info, long info_off, T* host_ws, long host_len);

// The divide-and-conquer and expert solvers, which the generalized drivers call on the reduced
// problem, are declared extern: the drivers use the per-type files' instances.
#define QORV_EIGEN_EXTERN_REAL(T, R, p)                                                                                \
  extern template sycl::event usm::syevd<T, long, R>(const eigen_plan<T>& plan, sycl::queue& queue, char jobz,         \
                                                     char uplo, long n, T* a, long lda, R* w, T* work, long lwork,     \
                                                     long* iwork, long liwork, long* info, T* host_ws, long host_len,  \
                                                     const std::vector<sycl::event>& deps);                            \
  extern template void buf::syevd<T, long, R>(                                                                         \
      const eigen_plan<T>& plan, sycl::queue& queue, char jobz, char uplo, long n, sycl::buffer<T, 1>& a, long a_off,  \
      long lda, sycl::buffer<R, 1>& w, long w_off, sycl::buffer<T, 1>& work, long work_off, long lwork,                \
      sycl::buffer<long, 1>& iwork, long iwork_off, long liwork, sycl::buffer<long, 1>& info, long info_off,           \
      T* host_ws, long host_len);                                                                                      \
  extern template void buf::syevd_ro<T, long, R>(                                                                      \
      sycl::queue & queue, char jobz, char uplo, long n, sycl::buffer<T, 1>& a, long a_off, long lda,                  \
      sycl::buffer<R, 1>& w, long w_off, sycl::buffer<T, 1>& work, long work_off, long lwork,                          \
      sycl::buffer<long, 1>& iwork, long iwork_off, long liwork, sycl::buffer<long, 1>& info, long info_off,           \
      T* host_ws, long host_len);                                                                                      \
  extern template sycl::event usm::syevx<T, long, R>(                                                                  \
      const eigen_plan<T>& plan, sycl::queue& queue, char jobz, char range, char uplo, long n, T* a, long lda, R vl,   \
      R vu, long il, long iu, R abstol, long* m, R* w, T* z, long ldz, T* work, long lwork, long* iwork, long* ifail,  \
      long* info, T* host_ws, long host_len, const std::vector<sycl::event>& deps);                                    \
  extern template void buf::syevx<T, long, R>(                                                                         \
      const eigen_plan<T>& plan, sycl::queue& queue, char jobz, char range, char uplo, long n, sycl::buffer<T, 1>& a,  \
      long a_off, long lda, R vl, R vu, long il, long iu, R abstol, sycl::buffer<long, 1>& m, long m_off,              \
      sycl::buffer<R, 1>& w, long w_off, sycl::buffer<T, 1>& z, long z_off, long ldz, sycl::buffer<T, 1>& work,        \
      long work_off, long lwork, sycl::buffer<long, 1>& iwork, long iwork_off, sycl::buffer<long, 1>& ifail,           \
      long ifail_off, sycl::buffer<long, 1>& info, long info_off, T* host_ws, long host_len);                          \
  extern template void buf::syevx_ro<T, long, R>(                                                                      \
      sycl::queue & queue, char jobz, char range, char uplo, long n, sycl::buffer<T, 1>& a, long a_off, long lda,      \
      R vl, R vu, long il, long iu, R abstol, sycl::buffer<long, 1>& m, long m_off, sycl::buffer<R, 1>& w, long w_off, \
      sycl::buffer<T, 1>& z, long z_off, long ldz, sycl::buffer<T, 1>& work, long work_off, long lwork,                \
      sycl::buffer<long, 1>& iwork, long iwork_off, sycl::buffer<long, 1>& ifail, long ifail_off,                      \
      sycl::buffer<long, 1>& info, long info_off, T* host_ws, long host_len);
#define QORV_EIGEN_EXTERN_COMPLEX(T, R, p)                                                                             \
  extern template sycl::event usm::heevd<T, long, R>(const eigen_plan<T>& plan, sycl::queue& queue, char jobz,         \
                                                     char uplo, long n, T* a, long lda, R* w, T* work, long lwork,     \
                                                     R* rwork, long lrwork, long* iwork, long liwork, long* info,      \
                                                     T* host_ws, long host_len, const std::vector<sycl::event>& deps); \
  extern template void buf::heevd<T, long, R>(                                                                         \
      const eigen_plan<T>& plan, sycl::queue& queue, char jobz, char uplo, long n, sycl::buffer<T, 1>& a, long a_off,  \
      long lda, sycl::buffer<R, 1>& w, long w_off, sycl::buffer<T, 1>& work, long work_off, long lwork,                \
      sycl::buffer<R, 1>& rwork, long rwork_off, long lrwork, sycl::buffer<long, 1>& iwork, long iwork_off,            \
      long liwork, sycl::buffer<long, 1>& info, long info_off, T* host_ws, long host_len);                             \
  extern template void buf::heevd_ro<T, long, R>(                                                                      \
      sycl::queue & queue, char jobz, char uplo, long n, sycl::buffer<T, 1>& a, long a_off, long lda,                  \
      sycl::buffer<R, 1>& w, long w_off, sycl::buffer<T, 1>& work, long work_off, long lwork,                          \
      sycl::buffer<R, 1>& rwork, long rwork_off, long lrwork, sycl::buffer<long, 1>& iwork, long iwork_off,            \
      long liwork, sycl::buffer<long, 1>& info, long info_off, T* host_ws, long host_len);                             \
  extern template sycl::event usm::heevx<T, long, R>(                                                                  \
      const eigen_plan<T>& plan, sycl::queue& queue, char jobz, char range, char uplo, long n, T* a, long lda, R vl,   \
      R vu, long il, long iu, R abstol, long* m, R* w, T* z, long ldz, T* work, long lwork, R* rwork, long* iwork,     \
      long* ifail, long* info, T* host_ws, long host_len, const std::vector<sycl::event>& deps);                       \
  extern template void buf::heevx<T, long, R>(                                                                         \
      const eigen_plan<T>& plan, sycl::queue& queue, char jobz, char range, char uplo, long n, sycl::buffer<T, 1>& a,  \
      long a_off, long lda, R vl, R vu, long il, long iu, R abstol, sycl::buffer<long, 1>& m, long m_off,              \
      sycl::buffer<R, 1>& w, long w_off, sycl::buffer<T, 1>& z, long z_off, long ldz, sycl::buffer<T, 1>& work,        \
      long work_off, long lwork, sycl::buffer<R, 1>& rwork, long rwork_off, sycl::buffer<long, 1>& iwork,              \
      long iwork_off, sycl::buffer<long, 1>& ifail, long ifail_off, sycl::buffer<long, 1>& info, long info_off,        \
      T* host_ws, long host_len);                                                                                      \
  extern template void buf::heevx_ro<T, long, R>(                                                                      \
      sycl::queue & queue, char jobz, char range, char uplo, long n, sycl::buffer<T, 1>& a, long a_off, long lda,      \
      R vl, R vu, long il, long iu, R abstol, sycl::buffer<long, 1>& m, long m_off, sycl::buffer<R, 1>& w, long w_off, \
      sycl::buffer<T, 1>& z, long z_off, long ldz, sycl::buffer<T, 1>& work, long work_off, long lwork,                \
      sycl::buffer<R, 1>& rwork, long rwork_off, sycl::buffer<long, 1>& iwork, long iwork_off,                         \
      sycl::buffer<long, 1>& ifail, long ifail_off, sycl::buffer<long, 1>& info, long info_off, T* host_ws,            \
      long host_len);
QORV_INSTANTIATE_REAL(QORV_EIGEN_EXTERN_REAL)
QORV_INSTANTIATE_COMPLEX(QORV_EIGEN_EXTERN_COMPLEX)
#undef QORV_EIGEN_EXTERN_REAL
#undef QORV_EIGEN_EXTERN_COMPLEX

}  // namespace tavrin::qorv::lapack::internal
