// Standard symmetric and Hermitian eigen-solvers (syev, syevd, syevx, heev, heevd, heevx), the
// reduction to tridiagonal form (sytrd, hetrd) and the tridiagonal QR iteration (steqr): the internal
// dispatchers and the host-workspace layouts that the USM front ends size their memory by. Internal
// layer.
//
// What they compute is what the LAPACK routines of the same names compute; none has a device
// algorithm. Roads: a CPU device runs the host LAPACK in one host task on the caller's memory; on
// any other device the USM dispatchers run it on the calling thread on a host copy inside host_ws
// (laid out as below) and copy back what it wrote (of a and z the leading n rows of each column: the
// rows past them may belong to another call by then), and the buffer dispatchers run it in a host task
// on host accessors of the caller's buffers (through their _ro twin). Nothing is validated: the front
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

// Host workspace of the syev, syevd, heev and heevd host-copy road: the copy of A (lda*n), w (n
// reals), work (lwork), rwork (lrwork reals; 0 for the real types), iwork (liwork 64-bit integers; 0
// for syev and heev), info.
struct eigen_host_layout {
  std::int64_t w, work, rwork, iwork, info, size;
};
template <typename T, typename R>
eigen_host_layout eigen_host_copy_layout(std::int64_t n, std::int64_t lda, std::int64_t lwork, std::int64_t lrwork,
                                         std::int64_t liwork) {
  piece_layout<T> l;
  l.template add<T>(utility::checked_product(lda, n));
  eigen_host_layout at{};
  at.w = l.template add<R>(n);
  at.work = l.template add<T>(lwork);
  at.rwork = l.template add<R>(lrwork);
  at.iwork = l.template add<std::int64_t>(liwork);
  at.info = l.template add<std::int64_t>(1);
  at.size = l.size();
  return at;
}

// Host workspace of the syevx and heevx host-copy road: A (lda*n), m, w (n reals), Z (ldz*n), work
// (lwork), rwork (7n reals, complex types only), iwork (5n + 1), ifail (n), info.
struct expert_host_layout {
  std::int64_t m, w, z, work, rwork, iwork, ifail, info, size;
};
template <typename T, typename R>
expert_host_layout expert_host_copy_layout(std::int64_t n, std::int64_t lda, std::int64_t ldz, std::int64_t lwork,
                                           bool complex) {
  piece_layout<T> l;
  l.template add<T>(utility::checked_product(lda, n));
  expert_host_layout at{};
  at.m = l.template add<std::int64_t>(1);
  at.w = l.template add<R>(n);
  at.z = l.template add<T>(utility::checked_product(ldz, n));
  at.work = l.template add<T>(lwork);
  at.rwork = l.template add<R>(complex ? 7 * n : 0);
  at.iwork = l.template add<std::int64_t>(5 * n + 1);
  at.ifail = l.template add<std::int64_t>(n);
  at.info = l.template add<std::int64_t>(1);
  at.size = l.size();
  return at;
}

// Host workspace of the sytrd and hetrd host-copy road (n >= 1): A (lda*n), d (n reals), e (n - 1
// reals), tau (n - 1), work (lwork), info.
struct tridiagonal_host_layout {
  std::int64_t d, e, tau, work, info, size;
};
template <typename T, typename R>
tridiagonal_host_layout tridiagonal_host_copy_layout(std::int64_t n, std::int64_t lda, std::int64_t lwork) {
  piece_layout<T> l;
  l.template add<T>(utility::checked_product(lda, n));
  tridiagonal_host_layout at{};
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
// steqr's real work: 2n - 2 reals with eigenvectors, none without (and none for n <= 1).
constexpr std::int64_t steqr_rwork(char compz, std::int64_t n) {
  return steqr_vectors(compz) ? std::max<std::int64_t>(0, 2 * n - 2) : 0;
}

// Host workspace of the steqr host-copy road (n >= 1): d (n reals), e (n - 1 reals), z (ldz*n with
// eigenvectors, else none), work, info.
struct steqr_host_layout {
  std::int64_t e, z, work, info, size;
};
template <typename T, typename R>
steqr_host_layout steqr_host_copy_layout(char compz, std::int64_t n, std::int64_t ldz) {
  piece_layout<T> l;
  l.template add<R>(n);
  steqr_host_layout at{};
  at.e = l.template add<R>(n - 1);
  at.z = l.template add<T>(steqr_vectors(compz) ? utility::checked_product(ldz, n) : 0);
  at.work = l.template add<R>(steqr_rwork(compz, n));
  at.info = l.template add<std::int64_t>(1);
  at.size = l.size();
  return at;
}


// The dispatchers' signatures, each spelled once: the declarations below, the definitions
// (internal/eigen/bodies.hpp) and the instantiation macros use them. The names are those of the
// LAPACK routines; every array of a buffer form is followed by its element offset, and every
// dispatcher ends with the host workspace and its length, then, on USM, the dependencies.
//   syev:  queue, jobz, uplo, n, a, lda, w, work, lwork, info
//   heev:  ... lwork, rwork (max(1, 3n - 2) reals), info
//   syevd: ... lwork, iwork, liwork, info;  heevd: ... lwork, rwork, lrwork, iwork, liwork, info
//   syevx: queue, jobz, range, uplo, n, a, lda, vl, vu, il, iu, abstol, m, w, z, ldz, work, lwork,
//          [rwork (heevx, 7n reals),] iwork (5n + 1), ifail (n), info
//   sytrd, hetrd: queue, uplo, n, a, lda, d, e, tau, work, lwork, info
//   steqr: queue, compz, n, d, e, z, ldz, work (2n - 2 reals with eigenvectors), info
#define QORV_SYEV_USM_PARAMS(T, I, R)                                                                       \
  (sycl::queue& queue, char jobz, char uplo, I n, T* a, I lda, R* w, T* work, I lwork, I* info, T* host_ws, \
   I host_len, const std::vector<sycl::event>& deps)
#define QORV_HEEV_USM_PARAMS(T, I, R)                                                                     \
  (sycl::queue& queue, char jobz, char uplo, I n, T* a, I lda, R* w, T* work, I lwork, R* rwork, I* info, \
   T* host_ws, I host_len, const std::vector<sycl::event>& deps)
#define QORV_SYEVD_USM_PARAMS(T, I, R)                                                                              \
  (sycl::queue& queue, char jobz, char uplo, I n, T* a, I lda, R* w, T* work, I lwork, I* iwork, I liwork, I* info, \
   T* host_ws, I host_len, const std::vector<sycl::event>& deps)
#define QORV_HEEVD_USM_PARAMS(T, I, R)                                                                               \
  (sycl::queue& queue, char jobz, char uplo, I n, T* a, I lda, R* w, T* work, I lwork, R* rwork, I lrwork, I* iwork, \
   I liwork, I* info, T* host_ws, I host_len, const std::vector<sycl::event>& deps)
#define QORV_SYEVX_USM_PARAMS(T, I, R)                                                                             \
  (sycl::queue& queue, char jobz, char range, char uplo, I n, T* a, I lda, R vl, R vu, I il, I iu, R abstol, I* m, \
   R* w, T* z, I ldz, T* work, I lwork, I* iwork, I* ifail, I* info, T* host_ws, I host_len,                       \
   const std::vector<sycl::event>& deps)
#define QORV_HEEVX_USM_PARAMS(T, I, R)                                                                             \
  (sycl::queue& queue, char jobz, char range, char uplo, I n, T* a, I lda, R vl, R vu, I il, I iu, R abstol, I* m, \
   R* w, T* z, I ldz, T* work, I lwork, R* rwork, I* iwork, I* ifail, I* info, T* host_ws, I host_len,             \
   const std::vector<sycl::event>& deps)
#define QORV_SYTRD_USM_PARAMS(T, I, R)                                                                         \
  (sycl::queue& queue, char uplo, I n, T* a, I lda, R* d, R* e, T* tau, T* work, I lwork, I* info, T* host_ws, \
   I host_len, const std::vector<sycl::event>& deps)
#define QORV_HETRD_USM_PARAMS QORV_SYTRD_USM_PARAMS
#define QORV_STEQR_USM_PARAMS(T, I, R)                                                                     \
  (sycl::queue& queue, char compz, I n, R* d, R* e, T* z, I ldz, R* work, I* info, T* host_ws, I host_len, \
   const std::vector<sycl::event>& deps)
#define QORV_SYEV_BUF_PARAMS(T, I, R)                                                                           \
  (sycl::queue& queue, char jobz, char uplo, I n, sycl::buffer<T, 1>& a, I a_off, I lda, sycl::buffer<R, 1>& w, \
   I w_off, sycl::buffer<T, 1>& work, I work_off, I lwork, sycl::buffer<I, 1>& info, I info_off, T* host_ws,    \
   I host_len)
#define QORV_HEEV_BUF_PARAMS(T, I, R)                                                                           \
  (sycl::queue& queue, char jobz, char uplo, I n, sycl::buffer<T, 1>& a, I a_off, I lda, sycl::buffer<R, 1>& w, \
   I w_off, sycl::buffer<T, 1>& work, I work_off, I lwork, sycl::buffer<R, 1>& rwork, I rwork_off,              \
   sycl::buffer<I, 1>& info, I info_off, T* host_ws, I host_len)
#define QORV_SYEVD_BUF_PARAMS(T, I, R)                                                                          \
  (sycl::queue& queue, char jobz, char uplo, I n, sycl::buffer<T, 1>& a, I a_off, I lda, sycl::buffer<R, 1>& w, \
   I w_off, sycl::buffer<T, 1>& work, I work_off, I lwork, sycl::buffer<I, 1>& iwork, I iwork_off, I liwork,    \
   sycl::buffer<I, 1>& info, I info_off, T* host_ws, I host_len)
#define QORV_HEEVD_BUF_PARAMS(T, I, R)                                                                             \
  (sycl::queue& queue, char jobz, char uplo, I n, sycl::buffer<T, 1>& a, I a_off, I lda, sycl::buffer<R, 1>& w,    \
   I w_off, sycl::buffer<T, 1>& work, I work_off, I lwork, sycl::buffer<R, 1>& rwork, I rwork_off, I lrwork,       \
   sycl::buffer<I, 1>& iwork, I iwork_off, I liwork, sycl::buffer<I, 1>& info, I info_off, T* host_ws, I host_len)
#define QORV_SYEVX_BUF_PARAMS(T, I, R)                                                                           \
  (sycl::queue& queue, char jobz, char range, char uplo, I n, sycl::buffer<T, 1>& a, I a_off, I lda, R vl, R vu, \
   I il, I iu, R abstol, sycl::buffer<I, 1>& m, I m_off, sycl::buffer<R, 1>& w, I w_off, sycl::buffer<T, 1>& z,  \
   I z_off, I ldz, sycl::buffer<T, 1>& work, I work_off, I lwork, sycl::buffer<I, 1>& iwork, I iwork_off,        \
   sycl::buffer<I, 1>& ifail, I ifail_off, sycl::buffer<I, 1>& info, I info_off, T* host_ws, I host_len)
#define QORV_HEEVX_BUF_PARAMS(T, I, R)                                                                           \
  (sycl::queue& queue, char jobz, char range, char uplo, I n, sycl::buffer<T, 1>& a, I a_off, I lda, R vl, R vu, \
   I il, I iu, R abstol, sycl::buffer<I, 1>& m, I m_off, sycl::buffer<R, 1>& w, I w_off, sycl::buffer<T, 1>& z,  \
   I z_off, I ldz, sycl::buffer<T, 1>& work, I work_off, I lwork, sycl::buffer<R, 1>& rwork, I rwork_off,        \
   sycl::buffer<I, 1>& iwork, I iwork_off, sycl::buffer<I, 1>& ifail, I ifail_off, sycl::buffer<I, 1>& info,     \
   I info_off, T* host_ws, I host_len)
#define QORV_SYTRD_BUF_PARAMS(T, I, R)                                                                        \
  (sycl::queue& queue, char uplo, I n, sycl::buffer<T, 1>& a, I a_off, I lda, sycl::buffer<R, 1>& d, I d_off, \
   sycl::buffer<R, 1>& e, I e_off, sycl::buffer<T, 1>& tau, I tau_off, sycl::buffer<T, 1>& work, I work_off,  \
   I lwork, sycl::buffer<I, 1>& info, I info_off, T* host_ws, I host_len)
#define QORV_HETRD_BUF_PARAMS QORV_SYTRD_BUF_PARAMS
#define QORV_STEQR_BUF_PARAMS(T, I, R)                                                                    \
  (sycl::queue& queue, char compz, I n, sycl::buffer<R, 1>& d, I d_off, sycl::buffer<R, 1>& e, I e_off,   \
   sycl::buffer<T, 1>& z, I z_off, I ldz, sycl::buffer<R, 1>& work, I work_off, sycl::buffer<I, 1>& info, \
   I info_off, T* host_ws, I host_len)

// The road tags of the eigen-solvers' entries in the road table: the divide-and-conquer drivers with
// eigenvectors (syevd, heevd) and the expert drivers (syevx, heevx) on USM. The reference road is the
// dispatchers' own code; the table holds the bodies written for particular architecture codes (the
// two-stage solvers of opt/eigen/ for code 6 and double precision), each with the sizes of its device
// scratch and host workspace in elements of T.
struct eigen_road_sizes {
  std::int64_t n;
};
struct eigen_dc_roads {
  static constexpr const char* routine = "evd";
  using sizes = eigen_road_sizes;
  template <typename T>
  struct body {
    std::conditional_t<is_complex_v<T>, sycl::event(*) QORV_HEEVD_USM_PARAMS(T, std::int64_t, real_t<T>),
                       sycl::event(*) QORV_SYEVD_USM_PARAMS(T, std::int64_t, real_t<T>)>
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
    std::conditional_t<is_complex_v<T>, sycl::event(*) QORV_HEEVX_USM_PARAMS(T, std::int64_t, real_t<T>),
                       sycl::event(*) QORV_SYEVX_USM_PARAMS(T, std::int64_t, real_t<T>)>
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
#define QORV_EIGEN_DECLARE(name, NAME)                                 \
  namespace usm {                                                      \
  template <typename T, typename I, typename R>                        \
  sycl::event name NAME##_USM_PARAMS(T, I, R);                         \
  }                                                                    \
  namespace buf {                                                      \
  template <typename T, typename I, typename R>                        \
  void name NAME##_BUF_PARAMS(T, I, R);                                \
  template <typename T, typename I, typename R>                        \
  void name##_ro NAME##_BUF_PARAMS(T, I, R);                           \
  }
QORV_EIGEN_DECLARE(syev, QORV_SYEV)
QORV_EIGEN_DECLARE(heev, QORV_HEEV)
QORV_EIGEN_DECLARE(syevd, QORV_SYEVD)
QORV_EIGEN_DECLARE(heevd, QORV_HEEVD)
QORV_EIGEN_DECLARE(syevx, QORV_SYEVX)
QORV_EIGEN_DECLARE(heevx, QORV_HEEVX)
QORV_EIGEN_DECLARE(sytrd, QORV_SYTRD)
QORV_EIGEN_DECLARE(hetrd, QORV_HETRD)
QORV_EIGEN_DECLARE(steqr, QORV_STEQR)
#undef QORV_EIGEN_DECLARE

// One routine's dispatcher(s) on one memory model for one element type: the line of a per-type file,
// QORV_INSTANTIATE_<P>(QORV_EIGEN_USM_INT_<name>) or QORV_INSTANTIATE_<P>(QORV_EIGEN_BUF_INT_<name>).
#define QORV_EIGEN_USM_LAYER(X, name, NAME, T, R) \
  X template sycl::event usm::name<T, long, R> NAME##_USM_PARAMS(T, long, R);
#define QORV_EIGEN_BUF_LAYER(X, name, NAME, T, R)                        \
  X template void buf::name<T, long, R> NAME##_BUF_PARAMS(T, long, R); \
  X template void buf::name##_ro<T, long, R> NAME##_BUF_PARAMS(T, long, R);
#define QORV_EIGEN_USM_INT(name, NAME, T, R) QORV_EIGEN_USM_LAYER(, name, NAME, T, R)
#define QORV_EIGEN_BUF_INT(name, NAME, T, R) QORV_EIGEN_BUF_LAYER(, name, NAME, T, R)
#define QORV_EIGEN_USM_INT_syev(T, R, p) QORV_EIGEN_USM_INT(syev, QORV_SYEV, T, R)
#define QORV_EIGEN_BUF_INT_syev(T, R, p) QORV_EIGEN_BUF_INT(syev, QORV_SYEV, T, R)
#define QORV_EIGEN_USM_INT_heev(T, R, p) QORV_EIGEN_USM_INT(heev, QORV_HEEV, T, R)
#define QORV_EIGEN_BUF_INT_heev(T, R, p) QORV_EIGEN_BUF_INT(heev, QORV_HEEV, T, R)
#define QORV_EIGEN_USM_INT_syevd(T, R, p) QORV_EIGEN_USM_INT(syevd, QORV_SYEVD, T, R)
#define QORV_EIGEN_BUF_INT_syevd(T, R, p) QORV_EIGEN_BUF_INT(syevd, QORV_SYEVD, T, R)
#define QORV_EIGEN_USM_INT_heevd(T, R, p) QORV_EIGEN_USM_INT(heevd, QORV_HEEVD, T, R)
#define QORV_EIGEN_BUF_INT_heevd(T, R, p) QORV_EIGEN_BUF_INT(heevd, QORV_HEEVD, T, R)
#define QORV_EIGEN_USM_INT_syevx(T, R, p) QORV_EIGEN_USM_INT(syevx, QORV_SYEVX, T, R)
#define QORV_EIGEN_BUF_INT_syevx(T, R, p) QORV_EIGEN_BUF_INT(syevx, QORV_SYEVX, T, R)
#define QORV_EIGEN_USM_INT_heevx(T, R, p) QORV_EIGEN_USM_INT(heevx, QORV_HEEVX, T, R)
#define QORV_EIGEN_BUF_INT_heevx(T, R, p) QORV_EIGEN_BUF_INT(heevx, QORV_HEEVX, T, R)
#define QORV_EIGEN_USM_INT_sytrd(T, R, p) QORV_EIGEN_USM_INT(sytrd, QORV_SYTRD, T, R)
#define QORV_EIGEN_BUF_INT_sytrd(T, R, p) QORV_EIGEN_BUF_INT(sytrd, QORV_SYTRD, T, R)
#define QORV_EIGEN_USM_INT_hetrd(T, R, p) QORV_EIGEN_USM_INT(hetrd, QORV_HETRD, T, R)
#define QORV_EIGEN_BUF_INT_hetrd(T, R, p) QORV_EIGEN_BUF_INT(hetrd, QORV_HETRD, T, R)
#define QORV_EIGEN_USM_INT_steqr(T, R, p) QORV_EIGEN_USM_INT(steqr, QORV_STEQR, T, R)
#define QORV_EIGEN_BUF_INT_steqr(T, R, p) QORV_EIGEN_BUF_INT(steqr, QORV_STEQR, T, R)

// The divide-and-conquer and expert solvers, which the generalized drivers call on the reduced
// problem, are declared extern: the drivers use the per-type files' instances.
#define QORV_EIGEN_EXTERN(name, NAME, T, R) \
  QORV_EIGEN_USM_LAYER(extern, name, NAME, T, R) QORV_EIGEN_BUF_LAYER(extern, name, NAME, T, R)
#define QORV_EIGEN_EXTERN_REAL(T, R, p) \
  QORV_EIGEN_EXTERN(syevd, QORV_SYEVD, T, R) QORV_EIGEN_EXTERN(syevx, QORV_SYEVX, T, R)
#define QORV_EIGEN_EXTERN_COMPLEX(T, R, p) \
  QORV_EIGEN_EXTERN(heevd, QORV_HEEVD, T, R) QORV_EIGEN_EXTERN(heevx, QORV_HEEVX, T, R)
QORV_INSTANTIATE_REAL(QORV_EIGEN_EXTERN_REAL)
QORV_INSTANTIATE_COMPLEX(QORV_EIGEN_EXTERN_COMPLEX)
#undef QORV_EIGEN_EXTERN
#undef QORV_EIGEN_EXTERN_REAL
#undef QORV_EIGEN_EXTERN_COMPLEX

}  // namespace tavrin::qorv::lapack::internal
