// Front ends of sytrd (float, double), hetrd (std::complex<float>, std::complex<double>) and steqr
// (all four) on both memory models, and their scratchpad queries. sytrd and hetrd never report a
// computation error (the host routine has none); steqr reports a positive info (unconverged
// off-diagonal elements) where it waits, and through the queue's asynchronous handler where it does
// not.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "common.hpp"

namespace tavrin::qorv::lapack::internal::eigen {

// ---- sytrd, hetrd -------------------------------------------------------------------------------

template <typename T>
std::int64_t tridiagonal_query(char uplo, std::int64_t n, std::int64_t lda) {
  using R = real_t<T>;
  std::int64_t info = 0;
  // One element stands in for each array: a LAPACK workspace query reads no matrix and writes only
  // the first element of work.
  T a{}, tau{}, work{};
  R d{}, e{};
  // The -1 in the place of lwork is what turns the call into a query. With a real length there,
  // the routine would run on these single elements.
  host_tridiagonal<T, std::int64_t, R>(uplo, n, &a, lda, &d, &e, &tau, &work, -1, &info);
  // LAPACK returns the size as a floating-point value in the work element's own type; std::real
  // lets the same line serve real and complex T.
  return static_cast<std::int64_t>(std::real(work));
}

// The work area, then the info slot.
template <typename T>
scratch_layout work_and_info(std::int64_t work, std::int64_t work_bytes_each = sizeof(T)) {
  piece_layout<T> l;
  // Only the element size tells the two kinds of work apart. For std::complex<double>, the default
  // 16 bytes counts work in T, while steqr's 8 counts it in doubles. For real T both sizes are
  // equal, and so are the two element types.
  if (work_bytes_each == sizeof(T))
    l.template add<T>(work);
  else
    l.template add<real_t<T>>(work);
  scratch_layout at;
  // The info slot has to be added after the work area, because its offset depends on what is
  // already laid out. The size is read last so that it covers both pieces.
  at.info = l.template add<std::int64_t>(1);
  at.size = l.size();
  return at;
}

// uplo (position 2), n (3), lda (5); then a (4) lda*n, d (6) n, e (7) and tau (8) n - 1.
template <typename A, typename D, typename U>
void tridiagonal_check(const char* function, char uplo, std::int64_t n, const A& a, std::int64_t lda, const D& d,
                       const D& e, const U& tau) {
  // The negative numbers count arguments as LAPACK does, without the queue, so each is one less
  // than the public position: lda is fifth here and gives -4. The need calls below take the public
  // position itself.
  if (uplo != 'U' && uplo != 'L') error_sycl(function, -1, 1);
  if (n < 0) error_sycl(function, -2, 1);
  // An empty matrix still needs lda of at least 1: n = 0 with lda = 0 is refused.
  if (lda < std::max<std::int64_t>(1, n)) error_sycl(function, -4, 1);
  need(function, a, extent(lda, n), 4, "a");
  need(function, d, n, 6, "d");
  // The off-diagonal has n - 1 entries; the clamp keeps n = 0 from asking for -1 elements, and n =
  // 0 and n = 1 both ask for none.
  need(function, e, std::max<std::int64_t>(0, n - 1), 7, "e");
  need(function, tau, std::max<std::int64_t>(0, n - 1), 8, "tau");
}

// The pointer form. It checks the arguments, settles where the host routine runs, sizes the work
// and the host copy, and then lets usm_memory_call provide the memory to the lambda that makes the
// one dispatcher call.
template <typename T>
sycl::event tridiagonal_usm(sycl::queue& queue, uplo upper_lower, std::int64_t n, T* a, std::int64_t lda,
                            real_t<T>* d, real_t<T>* e, T* tau, T* scratchpad, std::int64_t scratchpad_size,
                            const std::vector<sycl::event>& deps) {
  using I = std::int64_t;
  using R = real_t<T>;
  const char* function = is_complex_v<T> ? "hetrd" : "sytrd";
  const char uplo = to_char(upper_lower);
  tridiagonal_check(function, uplo, n, static_cast<const T*>(a), lda, static_cast<const R*>(d),
                    static_cast<const R*>(e), static_cast<const T*>(tau));
  const eigen_plan<T> plan = eigen_plan<T>::host_only(queue, n);
  const bool cpu = runs_in_host_task(plan.way);
  // Only a device that is not a CPU works through a host copy, so only there is the matrix's
  // extent checked, and it is done before host_len is computed from the same n and lda.
  if (!cpu) check_host_extent<T>(function, compact_ld<T>(n, lda), n);
  // One figure sizes the scratchpad's work area and is also passed as lwork, so the length the
  // routine is told matches the area laid out for it.
  const I lwork = tridiagonal_query<T>(uplo, n, lda);
  // n = 0 on a device that is not a CPU needs no host copy (the dispatcher only sets info).
  const I host_len = cpu || n == 0 ? 0 : tridiagonal_host_copy_layout<T, R>(n, lda, lwork).size;
  // There is no positive info to report: the memory alone, without usm_call's report.
  return usm_memory_call(
      queue, deps, function, scratchpad, scratchpad_size, 9, usm_layout<T>(plan.way, work_and_info<T>(lwork)), host_len,
      [&](usm_memory<T>& mem) {
        // The branch is taken at compile time, so each T instantiates just its own routine: hetrd
        // for complex, sytrd for real.
        if constexpr (is_complex_v<T>)
          return usm::hetrd<T, I, R>(plan, queue, uplo, n, a, lda, d, e, tau, mem.work, lwork, mem.info,
                                     mem.host.get(), host_len, deps);
        else
          return usm::sytrd<T, I, R>(plan, queue, uplo, n, a, lda, d, e, tau, mem.work, lwork, mem.info,
                                     mem.host.get(), host_len, deps);
      },
      "uplo", upper_lower, "n", n, "lda", lda);
}

// The buffer form. It needs no host_len or host extent check, because it hands the dispatcher no
// host copy: the last two arguments of the call are nullptr and 0.
template <typename T>
void tridiagonal_buffer(sycl::queue& queue, uplo upper_lower, std::int64_t n, sycl::buffer<T, 1>& a, std::int64_t lda,
                        sycl::buffer<real_t<T>, 1>& d, sycl::buffer<real_t<T>, 1>& e, sycl::buffer<T, 1>& tau,
                        sycl::buffer<T, 1>& scratchpad, std::int64_t scratchpad_size) {
  using I = std::int64_t;
  using R = real_t<T>;
  const char* function = is_complex_v<T> ? "hetrd" : "sytrd";
  const char uplo = to_char(upper_lower);
  tridiagonal_check(function, uplo, n, a, lda, d, e, tau);
  const I lwork = tridiagonal_query<T>(uplo, n, lda);
  const eigen_plan<T> plan = eigen_plan<T>::host_only(queue, n);
  // The 9 is the scratchpad's public position, counted with the queue as 1; steqr has one operand
  // fewer before it and passes 8.
  buffer_pieces<T> p = buffer_scratchpad(function, scratchpad, scratchpad_size, 9, work_and_info<T>(lwork));
  // No info value is read back after the call, so this uses timed_buffer directly, where
  // steqr_buffer goes through buffer_call.
  timed_buffer<T>(
      queue, std::tie(a, d, e, tau), function,
      [&] {
        if constexpr (is_complex_v<T>)
          buf::hetrd<T, I, R>(plan, queue, uplo, n, a, 0, lda, d, 0, e, 0, tau, 0, p.work, 0, lwork, p.info.view,
                              p.info.at, nullptr, 0);
        else
          buf::sytrd<T, I, R>(plan, queue, uplo, n, a, 0, lda, d, 0, e, 0, tau, 0, p.work, 0, lwork, p.info.view,
                              p.info.at, nullptr, 0);
      },
      "uplo", upper_lower, "n", n, "lda", lda);
}

// Builds its answer from the same tridiagonal_query and work_and_info as both fronts, so a change
// to the layout reaches the query and the calls together.
template <typename T>
std::int64_t tridiagonal_scratchpad_size(uplo upper_lower, std::int64_t n, std::int64_t lda) {
  return work_and_info<T>(tridiagonal_query<T>(to_char(upper_lower), n, lda)).size;
}

// ---- steqr --------------------------------------------------------------------------------------

// The scratchpad: the host routine's real work (2n - 2 reals with eigenvectors), then the info slot.
template <typename T>
scratch_layout steqr_scratch(char compz, std::int64_t n) {
  // Passing the real type's size makes the work count in reals even for complex T: with
  // eigenvectors and n = 5, std::complex<float> gets room for 8 floats, not 8 complex values.
  return work_and_info<T>(steqr_rwork(compz, n), sizeof(real_t<T>));
}

// compz (position 2), n (3), ldz (7: at least 1, and n with eigenvectors); then d (4) n, e (5)
// n - 1 and, with eigenvectors, z (6) ldz*n.
template <typename D, typename Z>
void steqr_check(char compz, std::int64_t n, const D& d, const D& e, const Z& z, std::int64_t ldz) {
  if (compz != 'N' && compz != 'V' && compz != 'I') error_sycl("steqr", -1, 1);
  if (n < 0) error_sycl("steqr", -2, 1);
  // Without eigenvectors z is not used, yet ldz must still be at least 1. For n = 4 and ldz = 1,
  // 'N' passes while 'V' and 'I' give -6.
  if (ldz < 1 || (compz != 'N' && ldz < n)) error_sycl("steqr", -6, 1);
  need("steqr", d, n, 4, "d");
  need("steqr", e, std::max<std::int64_t>(0, n - 1), 5, "e");
  // For 'N' zero elements are asked of z, so a caller who wants eigenvalues alone need not supply
  // a matrix.
  need("steqr", z, compz != 'N' ? extent(ldz, n) : 0, 6, "z");
}

template <typename T>
sycl::event steqr_usm(sycl::queue& queue, compz compz_opt, std::int64_t n, real_t<T>* d, real_t<T>* e, T* z,
                      std::int64_t ldz, T* scratchpad, std::int64_t scratchpad_size,
                      const std::vector<sycl::event>& deps) {
  using I = std::int64_t;
  using R = real_t<T>;
  const char compz = to_char(compz_opt);
  steqr_check(compz, n, static_cast<const R*>(d), static_cast<const R*>(e), static_cast<const T*>(z), ldz);
  const eigen_plan<T> plan = eigen_plan<T>::host_only(queue, n);
  const bool cpu = runs_in_host_task(plan.way);
  if (!cpu) check_host_extent<T>("steqr", compact_ld<T>(n, ldz), n);
  // Zero means no pinned copy: the CPU's host task works on the caller's memory, and n = 0 has
  // nothing to copy.
  const I host_len = cpu || n == 0 ? 0 : steqr_host_copy_layout<T, R>(compz, n, ldz).size;
  // The !cpu flag makes the call wait where a pinned copy has to be released. On a CPU it does not
  // wait, and a positive info goes to the asynchronous handler.
  return usm_call(
      queue, deps, "steqr", scratchpad, scratchpad_size, 8, usm_layout<T>(plan.way, steqr_scratch<T>(compz, n)),
      host_len, !cpu,
      [&](usm_memory<T>& mem) {
        return usm::steqr<T, I, R>(plan, queue, compz, n, d, e, z, ldz, mem.rwork, mem.info, mem.host.get(), host_len,
                                   deps);
      },
      "compz", compz_opt, "n", n, "ldz", ldz);
}

template <typename T>
void steqr_buffer(sycl::queue& queue, compz compz_opt, std::int64_t n, sycl::buffer<real_t<T>, 1>& d,
                  sycl::buffer<real_t<T>, 1>& e, sycl::buffer<T, 1>& z, std::int64_t ldz,
                  sycl::buffer<T, 1>& scratchpad, std::int64_t scratchpad_size) {
  using I = std::int64_t;
  using R = real_t<T>;
  const char compz = to_char(compz_opt);
  steqr_check(compz, n, d, e, z, ldz);
  const eigen_plan<T> plan = eigen_plan<T>::host_only(queue, n);
  // The false says not to wait for info, so an unconverged result does not surface from this call
  // but through the queue's asynchronous handler.
  buffer_call(
      queue, std::tie(d, e, z), "steqr", scratchpad, scratchpad_size, 8, steqr_scratch<T>(compz, n), false,
      [&](buffer_pieces<T>& p) {
        buf::steqr<T, I, R>(plan, queue, compz, n, d, 0, e, 0, z, 0, ldz, p.rwork, p.rwork_at, p.info.view, p.info.at,
                            nullptr, 0);
      },
      "compz", compz_opt, "n", n, "ldz", ldz);
}

}  // namespace tavrin::qorv::lapack::internal::eigen

// The instantiations of the public queries, whose templates the api files define.
#define QORV_TRIDIAGONAL_SCRATCHPAD(name, T)                                                                      \
  template std::int64_t tavrin::qorv::lapack::name##_scratchpad_size<T>(sycl::queue&, tavrin::qorv::uplo,          \
                                                                        std::int64_t, std::int64_t);
// R and p go unused, but the parameter list must match what the QORV_INSTANTIATE macros pass. Use
// it after the query template's body, as an explicit instantiation needs the definition.
#define QORV_SYTRD_SCRATCHPAD(T, R, p) QORV_TRIDIAGONAL_SCRATCHPAD(sytrd, T)
#define QORV_HETRD_SCRATCHPAD(T, R, p) QORV_TRIDIAGONAL_SCRATCHPAD(hetrd, T)

// steqr cannot share the macro above, because its query takes a compz where the others take an
// uplo.
#define QORV_STEQR_SCRATCHPAD(T, R, p)                                                                            \
  template std::int64_t tavrin::qorv::lapack::steqr_scratchpad_size<T>(sycl::queue&, tavrin::qorv::compz,          \
                                                                       std::int64_t, std::int64_t);
