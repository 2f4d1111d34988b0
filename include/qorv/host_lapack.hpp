// The host LAPACK of the host math core library as one overload set per routine, so that a template
// over the element type calls host::getrf(...) and reaches qorv_lapack_sgetrf, _dgetrf, _cgetrf or
// _zgetrf (`routine`, below: each routine written out with the C functions it stands for). The arguments are those of the C functions (everything by address, 64-bit integers,
// hidden character lengths last); complex matrices go through host_ptr, which views
// std::complex<float> / std::complex<double> storage as the library's complex structs of the same
// layout. A routine the host core cannot have ends in the library's exception (host_routine.hpp).
#pragma once

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <type_traits>
#include <vector>

#include <qorv_core.h>

#include <qorv/host_routine.hpp>
#include <qorv/lu_scalar.hpp>

namespace tavrin::qorv::lapack::internal::host {

template <typename T>
struct host_element {
  using type = T;
};
template <>
struct host_element<std::complex<float>> {
  using type = QORV_Complex8;
};
template <>
struct host_element<std::complex<double>> {
  using type = QORV_Complex16;
};

// A host workspace answer truncated toward zero. The host forms it in 64-bit products, which a thin
// operand of 2^58 elements takes to 2^63 or just below, where the answer rounds up to 2^63: that answer,
// or one that is not a number, is the largest length (utility::impossible_size), a size no scratchpad reaches.
template <typename R>
std::int64_t truncated_length(R answer) {
  if (!(answer < R(9223372036854775808.0))) return std::numeric_limits<std::int64_t>::max();
  return static_cast<std::int64_t>(answer);
}

// A host workspace answer as a length. A single-precision answer holds its integer rounded to a float,
// below the length the routine then demands once it passes 2^24 (1 + 6n + 2n^2 for syevd from n = 2895):
// the next float up covers it.
template <typename R>
std::int64_t answer_length(R answer) {
  if constexpr (std::is_same_v<R, float>)
    if (answer >= 16777216.0f) answer = std::nextafter(answer, std::numeric_limits<float>::max());
  return truncated_length(answer);
}

// p viewed as the host library's element type (const is kept).
template <typename T>
auto host_ptr(T* p) {
  using E = typename host_element<std::remove_const_t<T>>::type;
  using P = std::conditional_t<std::is_const_v<T>, const E*, E*>;
  return reinterpret_cast<P>(p);
}
template <typename T>
auto host_ptr(T* const* p) {
  using E = typename host_element<std::remove_const_t<T>>::type;
  using P = std::conditional_t<std::is_const_v<T>, const E* const*, E* const*>;
  return reinterpret_cast<P>(p);
}

// A caller's array of `count` entries (a grouped batch's per-group values) as a host task reads it
// that runs after the call has returned: a copy taken during the call, of at least one entry so that
// its address is never null.
template <typename I>
std::vector<I> array_copy(const I* p, I count) {
  std::vector<I> v(static_cast<std::size_t>(std::max<I>(count, 1)), I(0));
  if (p != nullptr && count > 0) std::copy(p, p + count, v.begin());
  return v;
}

// Whether each of the n pivots at p names a row of its n x n factor (none to check for n <= 0).
template <typename I>
bool pivots_name_rows(const I* p, I n) {
  const std::uint64_t rows = lu_scalar::pivot_rows(n);
  return std::all_of(p, p + std::max<I>(n, 0), [&](I v) { return lu_scalar::names_row(v, rows); });
}

// Makes each of the n pivots at p that names no row of its n x n factor no interchange, as the device roads skip
// such a pivot: the host LAPACK would index outside the matrix with it.
template <typename I>
void skip_pivots_naming_no_row(I* p, I n) {
  const std::uint64_t rows = lu_scalar::pivot_rows(n);
  for (I j = 0; j < n; ++j)
    if (!lu_scalar::names_row(p[j], rows)) p[j] = j + 1;
}

// The pivots of `count` runs of n, *stride apart, that a host task hands the host LAPACK from the caller's memory:
// ipiv itself when each names a row of its factor, else `copy`, the runs packed (*stride becomes n) with the
// pivots that name none taken as no interchange.
template <typename I>
const I* pivots_naming_rows(const I* ipiv, I n, I* stride, I count, std::vector<I>& copy) {
  bool all = true;
  for (I k = 0; k < count && all; ++k) all = pivots_name_rows(ipiv + k * *stride, n);
  if (all) return ipiv;
  copy.resize(static_cast<std::size_t>(n * count));
  for (I k = 0; k < count; ++k) {
    std::copy(ipiv + k * *stride, ipiv + k * *stride + n, copy.begin() + k * n);
    skip_pivots_naming_no_row(copy.data() + k * n, n);
  }
  *stride = n;
  return copy.data();
}

// One matrix's n pivots, as above.
template <typename I>
const I* pivots_naming_rows(const I* ipiv, I n, std::vector<I>& copy) {
  I stride = n;
  return pivots_naming_rows(ipiv, n, &stride, I(1), copy);
}

// The grouped form: one pivot array per matrix (matrix k of group g has n[g] pivots at ipiv[k]); ipiv itself when
// each names a row of its factor, else `table`, pointers into `copy`, which holds every matrix's pivots with those
// that name none taken as no interchange.
template <typename I>
const I* const* pivots_naming_rows(const I* const* ipiv, const I* n, I group_count, const I* group_sizes,
                                   std::vector<I>& copy, std::vector<const I*>& table) {
  const auto each = [&](auto&& f) {
    for (I g = 0, k = 0; g < group_count; k += std::max<I>(group_sizes[g], 0), ++g)
      for (I m = 0; m < group_sizes[g]; ++m) f(k + m, n[g]);
  };
  bool all = true;
  each([&](I k, I order) { all = all && pivots_name_rows(ipiv[k], order); });
  if (all) return ipiv;
  I matrices = 0, pivots = 0;
  each([&](I, I order) {
    ++matrices;
    pivots += std::max<I>(order, 0);
  });
  copy.resize(static_cast<std::size_t>(pivots));
  table.assign(static_cast<std::size_t>(matrices), nullptr);
  I at = 0;
  each([&](I k, I order) {
    I* run = copy.data() + at;
    std::copy(ipiv[k], ipiv[k] + std::max<I>(order, 0), run);
    skip_pivots_naming_no_row(run, order);
    table[static_cast<std::size_t>(k)] = run;
    at += std::max<I>(order, 0);
  });
  return table.data();
}

// While it lives, the host routines this thread calls run on this thread alone. For host steps that run
// beside the device's own work: the host core forms a team only on the cores the device's workers leave
// free, but a team formed in a gap between two of the device's commands shares its cores with the next
// one, and both then wait for their slowest thread.
class single_core_calls {
 public:
  single_core_calls() : previous_(qorv_serv_thread_cap(1)) {}
  ~single_core_calls() { qorv_serv_thread_cap(previous_); }
  single_core_calls(const single_core_calls&) = delete;
  single_core_calls& operator=(const single_core_calls&) = delete;

 private:
  int previous_;
};

// One host routine of one element type as a call operator with the C function's own parameters, so that
// the routine of several element types is the overload set of their call operators: a call resolves, and
// converts its arguments, exactly as it would among overloaded functions.
template <auto F>
struct routine_of;
template <typename... A, void (*F)(A...)>
struct routine_of<F> {
  void operator()(A... a) const { guarded<F>::call(a...); }
};
// The overload set of one host routine over the element types the host library has it for.
template <auto... F>
struct routine : routine_of<F>... {
  using routine_of<F>::operator()...;
};

// LAPACK's routines.
inline constexpr routine<&::qorv_lapack_sgetri, &::qorv_lapack_dgetri, &::qorv_lapack_cgetri, &::qorv_lapack_zgetri>
    getri{};
inline constexpr routine<&::qorv_lapack_spotrf, &::qorv_lapack_dpotrf, &::qorv_lapack_cpotrf, &::qorv_lapack_zpotrf>
    potrf{};
inline constexpr routine<&::qorv_lapack_spotri, &::qorv_lapack_dpotri, &::qorv_lapack_cpotri, &::qorv_lapack_zpotri>
    potri{};
inline constexpr routine<&::qorv_lapack_spotrs, &::qorv_lapack_dpotrs, &::qorv_lapack_cpotrs, &::qorv_lapack_zpotrs>
    potrs{};
inline constexpr routine<&::qorv_lapack_strtri, &::qorv_lapack_dtrtri, &::qorv_lapack_ctrtri, &::qorv_lapack_ztrtri>
    trtri{};
inline constexpr routine<&::qorv_lapack_sgeqrf, &::qorv_lapack_dgeqrf, &::qorv_lapack_cgeqrf, &::qorv_lapack_zgeqrf>
    geqrf{};
inline constexpr routine<&::qorv_lapack_sgerqf, &::qorv_lapack_dgerqf, &::qorv_lapack_cgerqf, &::qorv_lapack_zgerqf>
    gerqf{};
inline constexpr routine<&::qorv_lapack_sgels, &::qorv_lapack_dgels, &::qorv_lapack_cgels, &::qorv_lapack_zgels> gels{};
inline constexpr routine<&::qorv_lapack_sgebrd, &::qorv_lapack_dgebrd, &::qorv_lapack_cgebrd, &::qorv_lapack_zgebrd>
    gebrd{};
inline constexpr routine<&::qorv_lapack_sgesvd, &::qorv_lapack_dgesvd, &::qorv_lapack_cgesvd, &::qorv_lapack_zgesvd>
    gesvd{};
inline constexpr routine<&::qorv_lapack_slarft, &::qorv_lapack_dlarft, &::qorv_lapack_clarft, &::qorv_lapack_zlarft>
    larft{};
inline constexpr routine<&::qorv_lapack_slaset, &::qorv_lapack_dlaset, &::qorv_lapack_claset, &::qorv_lapack_zlaset>
    laset{};
inline constexpr routine<&::qorv_lapack_slacpy, &::qorv_lapack_dlacpy, &::qorv_lapack_clacpy, &::qorv_lapack_zlacpy>
    lacpy{};
inline constexpr routine<&::qorv_lapack_slaswp, &::qorv_lapack_dlaswp, &::qorv_lapack_claswp, &::qorv_lapack_zlaswp>
    laswp{};
inline constexpr routine<&::qorv_lapack_sorgqr, &::qorv_lapack_dorgqr> orgqr{};
inline constexpr routine<&::qorv_lapack_cungqr, &::qorv_lapack_zungqr> ungqr{};
inline constexpr routine<&::qorv_lapack_sormqr, &::qorv_lapack_dormqr> ormqr{};
inline constexpr routine<&::qorv_lapack_cunmqr, &::qorv_lapack_zunmqr> unmqr{};
inline constexpr routine<&::qorv_lapack_sormrq, &::qorv_lapack_dormrq> ormrq{};
inline constexpr routine<&::qorv_lapack_cunmrq, &::qorv_lapack_zunmrq> unmrq{};
inline constexpr routine<&::qorv_lapack_sorgbr, &::qorv_lapack_dorgbr> orgbr{};
inline constexpr routine<&::qorv_lapack_cungbr, &::qorv_lapack_zungbr> ungbr{};
inline constexpr routine<&::qorv_lapack_sorgtr, &::qorv_lapack_dorgtr> orgtr{};
inline constexpr routine<&::qorv_lapack_cungtr, &::qorv_lapack_zungtr> ungtr{};
inline constexpr routine<&::qorv_lapack_sormtr, &::qorv_lapack_dormtr> ormtr{};
inline constexpr routine<&::qorv_lapack_cunmtr, &::qorv_lapack_zunmtr> unmtr{};
inline constexpr routine<&::qorv_lapack_ssytrd, &::qorv_lapack_dsytrd> sytrd{};
inline constexpr routine<&::qorv_lapack_chetrd, &::qorv_lapack_zhetrd> hetrd{};
inline constexpr routine<&::qorv_lapack_ssytrf, &::qorv_lapack_dsytrf, &::qorv_lapack_csytrf, &::qorv_lapack_zsytrf>
    sytrf{};
inline constexpr routine<&::qorv_lapack_chetrf, &::qorv_lapack_zhetrf> hetrf{};
inline constexpr routine<&::qorv_lapack_ssyev, &::qorv_lapack_dsyev> syev{};
inline constexpr routine<&::qorv_lapack_cheev, &::qorv_lapack_zheev> heev{};
inline constexpr routine<&::qorv_lapack_ssyevd, &::qorv_lapack_dsyevd> syevd{};
inline constexpr routine<&::qorv_lapack_cheevd, &::qorv_lapack_zheevd> heevd{};
inline constexpr routine<&::qorv_lapack_ssyevx, &::qorv_lapack_dsyevx> syevx{};
inline constexpr routine<&::qorv_lapack_cheevx, &::qorv_lapack_zheevx> heevx{};
inline constexpr routine<&::qorv_lapack_ssygst, &::qorv_lapack_dsygst> sygst{};
inline constexpr routine<&::qorv_lapack_chegst, &::qorv_lapack_zhegst> hegst{};
inline constexpr routine<&::qorv_lapack_ssygvd, &::qorv_lapack_dsygvd> sygvd{};
inline constexpr routine<&::qorv_lapack_chegvd, &::qorv_lapack_zhegvd> hegvd{};
inline constexpr routine<&::qorv_lapack_ssygvx, &::qorv_lapack_dsygvx> sygvx{};
inline constexpr routine<&::qorv_lapack_chegvx, &::qorv_lapack_zhegvx> hegvx{};
inline constexpr routine<&::qorv_lapack_ssteqr, &::qorv_lapack_dsteqr, &::qorv_lapack_csteqr, &::qorv_lapack_zsteqr>
    steqr{};
inline constexpr routine<&::qorv_lapack_sstein, &::qorv_lapack_dstein> stein{};

// The routines the host core adds to LAPACK: the unpivoted LU, the batch forms and the two-stage
// eigen-solvers' steps.
inline constexpr routine<&::qorv_lapack_sgetrfnp, &::qorv_lapack_dgetrfnp, &::qorv_lapack_cgetrfnp,
                         &::qorv_lapack_zgetrfnp>
    getrfnp{};
inline constexpr routine<&::qorv_lapack_sgetrf_batch, &::qorv_lapack_dgetrf_batch, &::qorv_lapack_cgetrf_batch,
                         &::qorv_lapack_zgetrf_batch>
    getrf_batch{};
inline constexpr routine<&::qorv_lapack_sgetrf_batch_strided, &::qorv_lapack_dgetrf_batch_strided,
                         &::qorv_lapack_cgetrf_batch_strided, &::qorv_lapack_zgetrf_batch_strided>
    getrf_batch_strided{};
inline constexpr routine<&::qorv_lapack_sgetrfnp_batch, &::qorv_lapack_dgetrfnp_batch, &::qorv_lapack_cgetrfnp_batch,
                         &::qorv_lapack_zgetrfnp_batch>
    getrfnp_batch{};
inline constexpr routine<&::qorv_lapack_sgetrfnp_batch_strided, &::qorv_lapack_dgetrfnp_batch_strided,
                         &::qorv_lapack_cgetrfnp_batch_strided, &::qorv_lapack_zgetrfnp_batch_strided>
    getrfnp_batch_strided{};
inline constexpr routine<&::qorv_lapack_sgetri_oop_batch, &::qorv_lapack_dgetri_oop_batch,
                         &::qorv_lapack_cgetri_oop_batch, &::qorv_lapack_zgetri_oop_batch>
    getri_oop_batch{};
inline constexpr routine<&::qorv_lapack_sgetri_oop_batch_strided, &::qorv_lapack_dgetri_oop_batch_strided,
                         &::qorv_lapack_cgetri_oop_batch_strided, &::qorv_lapack_zgetri_oop_batch_strided>
    getri_oop_batch_strided{};
inline constexpr routine<&::qorv_lapack_sgetrs_batch_strided, &::qorv_lapack_dgetrs_batch_strided,
                         &::qorv_lapack_cgetrs_batch_strided, &::qorv_lapack_zgetrs_batch_strided>
    getrs_batch_strided{};
inline constexpr routine<&::qorv_lapack_sgetrsnp_batch_strided, &::qorv_lapack_dgetrsnp_batch_strided,
                         &::qorv_lapack_cgetrsnp_batch_strided, &::qorv_lapack_zgetrsnp_batch_strided>
    getrsnp_batch_strided{};
inline constexpr routine<&::qorv_lapack_sgesvda_batch_strided, &::qorv_lapack_dgesvda_batch_strided,
                         &::qorv_lapack_cgesvda_batch_strided, &::qorv_lapack_zgesvda_batch_strided>
    gesvda_batch_strided{};
inline constexpr routine<&::qorv_lapack_dsyrb2m> syrb2m{};
inline constexpr routine<&::qorv_lapack_zherb2m> herb2m{};
inline constexpr routine<&::qorv_lapack_dsytrd_sb2st_block_rfg> sytrd_sb2st_block_rfg{};
inline constexpr routine<&::qorv_lapack_zhetrd_hb2st_block_rfg> hetrd_hb2st_block_rfg{};
inline constexpr routine<&::qorv_lapack_dstedc_merge> stedc_merge{};

// The solvers whose arguments the host core checks before LAPACK sees them.
inline constexpr routine<&::qorv_lapack_sgetrf, &::qorv_lapack_dgetrf, &::qorv_lapack_cgetrf, &::qorv_lapack_zgetrf>
    getrf{};
inline constexpr routine<&::qorv_lapack_sgesv, &::qorv_lapack_dgesv, &::qorv_lapack_cgesv, &::qorv_lapack_zgesv> gesv{};
inline constexpr routine<&::qorv_lapack_sgetrs, &::qorv_lapack_dgetrs, &::qorv_lapack_cgetrs, &::qorv_lapack_zgetrs>
    getrs{};
inline constexpr routine<&::qorv_lapack_strtrs, &::qorv_lapack_dtrtrs, &::qorv_lapack_ctrtrs, &::qorv_lapack_ztrtrs>
    trtrs{};

// The batched Cholesky factorizations the host core adds.
inline constexpr routine<&::qorv_lapack_spotrf_batch, &::qorv_lapack_dpotrf_batch, &::qorv_lapack_cpotrf_batch,
                         &::qorv_lapack_zpotrf_batch>
    potrf_batch{};
inline constexpr routine<&::qorv_lapack_spotrf_batch_strided, &::qorv_lapack_dpotrf_batch_strided,
                         &::qorv_lapack_cpotrf_batch_strided, &::qorv_lapack_zpotrf_batch_strided>
    potrf_batch_strided{};

}  // namespace tavrin::qorv::lapack::internal::host
