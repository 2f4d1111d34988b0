// Front ends of the batched LU factorizations and solves: argument checks in the documented order,
// the scratchpad as the info run, verbose timing and one dispatcher call. They never read the info
// run back and never wait outside verbose mode 2.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <qorv/checks.hpp>
#include <qorv/errors.hpp>
#include <qorv/getrs_batch.hpp>
#include <qorv/lu_batch.hpp>
#include <qorv/types.hpp>
#include <qorv/verbose.hpp>
#include <tavrin/qorv/lapack/getrf.hpp>
#include <tavrin/qorv/lapack/getrfnp.hpp>
#include <tavrin/qorv/lapack/getrs.hpp>
#include <tavrin/qorv/lapack/getrsnp.hpp>

#include <qorv/info_slot.hpp>
#include <qorv/frame.hpp>

namespace tavrin::qorv::lapack::lu_batch_front {

using I = std::int64_t;

// Elements of T that hold k 64-bit info slots, ceil(8*k / sizeof(T)): the answer of every batched LU
// size query. A count whose bytes pass 64 bits saturates (utility::impossible_size), so no scratchpad
// meets it.
template <typename T>
I info_run_length(I k) {
  const I bytes = utility::checked_product(k, 8);
  if (bytes == utility::impossible_size) return bytes;
  return static_cast<I>((static_cast<std::uint64_t>(bytes) + sizeof(T) - 1) / sizeof(T));
}
// The number of matrices of group_count groups of group_sizes[g] each, saturating the same way.
inline I matrix_count(I group_count, const I* group_sizes) {
  I k = 0;
  for (I g = 0; g < group_count; ++g) k = utility::checked_sum(k, group_sizes[g]);
  return k;
}
// The info run of those matrices (none when group_count <= 0).
template <typename T>
I info_run_length(I group_count, const I* group_sizes) {
  return info_run_length<T>(matrix_count(group_count, group_sizes));
}

// Throws the argument error of parameter `position` of routine `name`.
[[noreturn]] inline void blame(const char* name, I position) {
  utility::throw_invalid_argument(name, position, std::string());
}

// Refuses a scratchpad shorter than the info run of k matrices: exactly what the size query
// answers, so an empty batch takes a scratchpad_size of 0.
template <typename T>
void check_info_run(const char* name, I scratchpad_size, I k, I position) {
  if (scratchpad_size < info_run_length<T>(k)) blame(name, position);
}

inline char trans_char(transpose t) { return t == transpose::nontrans ? 'N' : t == transpose::trans ? 'T' : 'C'; }

// Grouped checks shared by getrf_batch and getrfnp_batch: each test scans every group before the
// next starts. Returns the number of matrices.
inline I check_groups(const char* name, const I* m, const I* n, const I* lda, I group_count, const I* group_sizes,
                      I pos_group_count, I pos_group_sizes) {
  if (group_count < 0) blame(name, pos_group_count);
  // A per-group array the groups need is refused at its position when it is null.
  const bool groups = group_count > 0;
  if (groups && m == nullptr) blame(name, 2);
  for (I g = 0; g < group_count; ++g)
    if (m[g] < 0) blame(name, 2);
  if (groups && n == nullptr) blame(name, 3);
  for (I g = 0; g < group_count; ++g)
    if (n[g] < 0) blame(name, 3);
  if (groups && lda == nullptr) blame(name, 5);
  for (I g = 0; g < group_count; ++g)
    if (lda[g] < std::max<I>(1, m[g])) blame(name, 5);
  if (groups && group_sizes == nullptr) blame(name, pos_group_sizes);
  for (I g = 0; g < group_count; ++g)
    if (group_sizes[g] < 0) blame(name, pos_group_sizes);
  return matrix_count(group_count, group_sizes);
}

// Strided factorization checks; stride_ipiv is tested only with pivoting (pos_stride_ipiv > 0).
inline void check_strided(const char* name, I m, I n, I lda, I stride_a, I stride_ipiv, I pos_stride_ipiv,
                          I batch_size, I pos_batch_size) {
  if (m < 0) blame(name, 2);
  if (n < 0) blame(name, 3);
  if (lda < std::max<I>(1, m)) blame(name, 5);
  if (stride_a < std::max<I>(1, utility::checked_product(lda, n))) blame(name, 6);
  if (pos_stride_ipiv > 0 && stride_ipiv < std::min(m, n)) blame(name, pos_stride_ipiv);
  if (batch_size < 0) blame(name, pos_batch_size);
}

// Solve checks; positions after stride_a shift by two when there are pivots.
inline void check_solve(const char* name, bool pivots, transpose trans, I n, I nrhs, I lda, I stride_a,
                        I stride_ipiv, I ldb, I stride_b, I batch_size) {
  const I shift = pivots ? 2 : 0;
  if (!utility::known_transpose(trans)) blame(name, 2);
  if (n < 0) blame(name, 3);
  if (nrhs < 0) blame(name, 4);
  if (lda < std::max<I>(1, n)) blame(name, 6);
  if (stride_a < std::max<I>(1, utility::checked_product(lda, n))) blame(name, 7);
  if (pivots && stride_ipiv < n) blame(name, 9);
  if (ldb < std::max<I>(1, n)) blame(name, 9 + shift);
  if (stride_b < std::max<I>(1, utility::checked_product(ldb, nrhs))) blame(name, 10 + shift);
  if (batch_size < 0) blame(name, 11 + shift);
}

// The operands of a strided factorization, after check_strided and check_info_run: the matrices at 4, the
// pivots (when pos_ipiv > 0) and the scratchpad's info run. A USM pointer or a buffer from its start.
template <typename T, typename A, typename P>
void strided_factor_operands(const char* name, I m, I n, I lda, I stride_a, const A& a, I pos_ipiv, const P* ipiv,
                             I stride_ipiv, I batch_size, I pos_scratchpad, const A& scratchpad) {
  using utility::batch_footprint;
  utility::check_operand(name, 4, "a", a, batch_footprint(utility::footprint(m, n, lda), stride_a, batch_size));
  if (pos_ipiv > 0)
    utility::check_operand(name, pos_ipiv, "ipiv", *ipiv, batch_footprint(std::min(m, n), stride_ipiv, batch_size));
  utility::check_operand(name, pos_scratchpad, "scratchpad", scratchpad, info_run_length<T>(batch_size));
}

// The operands of a strided solve: a at 5, the pivots at 8 (with pivots), b after them, the scratchpad last.
template <typename T, typename A, typename B, typename P>
void strided_solve_operands(const char* name, I n, I nrhs, I lda, I stride_a, const A& a, const P* ipiv,
                            I stride_ipiv, I ldb, I stride_b, const B& b, I batch_size, const B& scratchpad) {
  using utility::batch_footprint;
  const I shift = ipiv ? 2 : 0;
  const I touched = nrhs > 0 ? n : 0;
  utility::check_operand(name, 5, "a", a, batch_footprint(utility::footprint(touched, touched, lda), stride_a,
                                                          batch_size));
  if (ipiv) utility::check_operand(name, 8, "ipiv", *ipiv, batch_footprint(touched, stride_ipiv, batch_size));
  utility::check_operand(name, 8 + shift, "b", b, batch_footprint(utility::footprint(n, nrhs, ldb), stride_b,
                                                                  batch_size));
  utility::check_operand(name, 12 + shift, "scratchpad", scratchpad, info_run_length<T>(batch_size));
}

// The operands of a grouped factorization that the front checks at once: the arrays of matrices (4) and
// pivots (pos_ipiv, when > 0), the size of every matrix, and the scratchpad's info run of k matrices.
template <typename T>
void group_factor_operands(const char* name, const I* m, const I* n, const I* lda, T* const* a, I* const* ipiv,
                           I pos_ipiv, I group_count, const I* group_sizes, I k, I pos_scratchpad,
                           const T* scratchpad) {
  if (k > 0 && a == nullptr) blame(name, 4);
  if (k > 0 && pos_ipiv > 0 && ipiv == nullptr) blame(name, pos_ipiv);
  for (I g = 0; g < group_count; ++g)
    if (group_sizes[g] > 0 && !utility::addressable<T>(utility::footprint(m[g], n[g], lda[g]))) blame(name, 4);
  utility::check_pointer(name, pos_scratchpad, "scratchpad", scratchpad, info_run_length<T>(k));
}

// Each matrix and pivot pointer of a matrix the call factors, checked after the verbose start (which waits
// for deps in mode 2) and before anything is submitted, when the pointer arrays are final and host-readable.
template <typename T>
void group_matrix_pointers(sycl::queue& queue, const char* name, const I* m, const I* n, T* const* a, I* const* ipiv,
                           I pos_ipiv, I group_count, const I* group_sizes, I k, const std::vector<sycl::event>& deps) {
  // A dependency still running may be filling the arrays (geinv_batch's pivot table is filled by a copy it
  // passes here as a dependency); the front does not wait for deps outside verbose mode 2, so such arrays
  // are not read here.
  if (k == 0 || !utility::host_readable_now(queue, a, deps) ||
      (pos_ipiv > 0 && !utility::host_readable_now(queue, ipiv, deps)))
    return;
  for (I g = 0, i = 0; g < group_count; ++g)
    for (I j = 0; j < group_sizes[g]; ++j, ++i) {
      const bool empty = m[g] == 0 || n[g] == 0;
      if (!empty && a[i] == nullptr) blame(name, 4);
      if (!empty && pos_ipiv > 0 && ipiv[i] == nullptr) blame(name, pos_ipiv);
    }
}

}  // namespace tavrin::qorv::lapack::lu_batch_front

// The front ends behind the public overloads (api/lu/instances/getr*_batch_*.cpp).
namespace tavrin::qorv::lapack::lu_batch_front {

// ---- getrf_batch ---------------------------------------------------------------------------

// The grouped form on the plan plan_of() gives when the factorization starts, inside the frame: its
// caller's (geinv_batch's, for the matrices it inverts), or the call's own, built there.
template <typename T, typename PlanOf>
sycl::event getrf_batch_on(const PlanOf& plan_of, sycl::queue& queue, const I* m, const I* n, T** a, const I* lda,
                           I** ipiv, I group_count, const I* group_sizes, T* scratchpad, I scratchpad_size,
                           const std::vector<sycl::event>& deps) {
  const I k = check_groups("getrf_batch", m, n, lda, group_count, group_sizes, 7, 8);
  check_info_run<T>("getrf_batch", scratchpad_size, k, 9);
  group_factor_operands<T>("getrf_batch", m, n, lda, a, ipiv, 6, group_count, group_sizes, k, 9, scratchpad);
  // The stand-in for a misaligned scratchpad is allocated only once the pointers have passed their check.
  std::optional<internal::aligned_scratchpad<T>> own;
  const sycl::event e = internal::timed_usm<T>(
      queue, deps, "getrf_batch",
      [&] {
        group_matrix_pointers(queue, "getrf_batch", m, n, a, ipiv, 6, group_count, group_sizes, k, deps);
        own.emplace(queue, scratchpad, info_run_length<T>(k), "getrf_batch");
        return internal::drained_on_throw(queue, [&] {
          return internal::usm::getrf_batch_group<T, I, real_t<T>>(plan_of(), queue, m, n, a, lda, ipiv, group_count,
                                                                   group_sizes, reinterpret_cast<I*>(scratchpad),
                                                                   nullptr, 0, deps);
        });
      },
      "m", m, "n", n, "lda", lda, "group_count", group_count, "group_sizes", group_sizes);
  return own->finish(e);
}
template <typename T>
sycl::event getrf_batch(sycl::queue& queue, const I* m, const I* n, T** a, const I* lda, I** ipiv, I group_count,
                        const I* group_sizes, T* scratchpad, I scratchpad_size, const std::vector<sycl::event>& deps) {
  return getrf_batch_on<T>([&] { return internal::lu_batch_plan(queue, internal::memory::usm); }, queue, m, n, a, lda,
                           ipiv, group_count, group_sizes, scratchpad, scratchpad_size, deps);
}
template <typename T>
sycl::event getrf_batch(const internal::lu_batch_plan& plan, sycl::queue& queue, const I* m, const I* n, T** a,
                        const I* lda, I** ipiv, I group_count, const I* group_sizes, T* scratchpad, I scratchpad_size,
                        const std::vector<sycl::event>& deps) {
  return getrf_batch_on<T>([&]() -> const internal::lu_batch_plan& { return plan; }, queue, m, n, a, lda, ipiv,
                           group_count, group_sizes, scratchpad, scratchpad_size, deps);
}

template <typename T>
sycl::event getrf_batch(sycl::queue& queue, I m, I n, T* a, I lda, I stride_a, I* ipiv, I stride_ipiv,
                                    I batch_size, T* scratchpad, I scratchpad_size,
                                    const std::vector<sycl::event>& deps) {
  check_strided("getrf_batch", m, n, lda, stride_a, stride_ipiv, 8, batch_size, 9);
  check_info_run<T>("getrf_batch", scratchpad_size, batch_size, 10);
  strided_factor_operands<T>("getrf_batch", m, n, lda, stride_a, a, 7, &ipiv, stride_ipiv, batch_size, 10,
                             scratchpad);
  internal::aligned_scratchpad<T> own(queue, scratchpad, info_run_length<T>(batch_size), "getrf_batch");
  const sycl::event e = internal::timed_usm_drained<T>(
      queue, deps, "getrf_batch",
      [&] {
        return internal::usm::getrf_batch_strided<T, I, real_t<T>>(
            internal::lu_batch_plan(queue, internal::memory::usm), queue, m, n, a, lda, stride_a, ipiv, stride_ipiv,
            batch_size, reinterpret_cast<I*>(scratchpad), nullptr, 0, deps);
      },
      "m", m, "n", n, "lda", lda, "stride_a", stride_a, "stride_ipiv", stride_ipiv, "batch_size", batch_size);
  return own.finish(e);
}

template <typename T>
void getrf_batch(sycl::queue& queue, I m, I n, sycl::buffer<T, 1>& a, I lda, I stride_a,
                             sycl::buffer<I, 1>& ipiv, I stride_ipiv, I batch_size, sycl::buffer<T, 1>& scratchpad,
                             I scratchpad_size) {
  check_strided("getrf_batch", m, n, lda, stride_a, stride_ipiv, 8, batch_size, 9);
  check_info_run<T>("getrf_batch", scratchpad_size, batch_size, 10);
  strided_factor_operands<T>("getrf_batch", m, n, lda, stride_a, a, 7, &ipiv, stride_ipiv, batch_size, 10,
                             scratchpad);
  sycl::buffer<I, 1> info = internal::int64_view(scratchpad, scratchpad_size);
  internal::timed_buffer<T>(
      queue, std::tie(a, ipiv), "getrf_batch",
      [&] {
        internal::buf::getrf_batch_strided<T, I, real_t<T>>(internal::lu_batch_plan(queue, internal::memory::buf),
                                                            queue, m, n, a, 0, lda, stride_a, ipiv, 0, stride_ipiv,
                                                            batch_size, info, 0, nullptr, 0);
      },
      "m", m, "n", n, "lda", lda, "stride_a", stride_a, "stride_ipiv", stride_ipiv, "batch_size", batch_size);
}

// ---- getrfnp_batch -------------------------------------------------------------------------

template <typename T>
sycl::event getrfnp_batch(sycl::queue& queue, const I* m, const I* n, T** a, const I* lda, I group_count,
                                    const I* group_sizes, T* scratchpad, I scratchpad_size,
                                    const std::vector<sycl::event>& deps) {
  const I k = check_groups("getrfnp_batch", m, n, lda, group_count, group_sizes, 6, 7);
  check_info_run<T>("getrfnp_batch", scratchpad_size, k, 8);
  group_factor_operands<T>("getrfnp_batch", m, n, lda, a, static_cast<I* const*>(nullptr), 0, group_count,
                           group_sizes, k, 8, scratchpad);
  // The stand-in for a misaligned scratchpad is allocated only once the pointers have passed their check.
  std::optional<internal::aligned_scratchpad<T>> own;
  const sycl::event e = internal::timed_usm<T>(
      queue, deps, "getrfnp_batch",
      [&] {
        group_matrix_pointers(queue, "getrfnp_batch", m, n, a, static_cast<I* const*>(nullptr), 0, group_count,
                              group_sizes, k, deps);
        own.emplace(queue, scratchpad, info_run_length<T>(k), "getrfnp_batch");
        return internal::drained_on_throw(queue, [&] {
          return internal::usm::getrfnp_batch_group<T, I, real_t<T>>(
              internal::lu_batch_plan(queue, internal::memory::usm), queue, m, n, a, lda, group_count, group_sizes,
              reinterpret_cast<I*>(scratchpad), nullptr, 0, deps);
        });
      },
      "m", m, "n", n, "lda", lda, "group_count", group_count, "group_sizes", group_sizes);
  return own->finish(e);
}

template <typename T>
sycl::event getrfnp_batch(sycl::queue& queue, I m, I n, T* a, I lda, I stride_a, I batch_size,
                                      T* scratchpad, I scratchpad_size, const std::vector<sycl::event>& deps) {
  check_strided("getrfnp_batch", m, n, lda, stride_a, 0, 0, batch_size, 7);
  check_info_run<T>("getrfnp_batch", scratchpad_size, batch_size, 8);
  strided_factor_operands<T>("getrfnp_batch", m, n, lda, stride_a, a, 0, &a, 0, batch_size, 8, scratchpad);
  internal::aligned_scratchpad<T> own(queue, scratchpad, info_run_length<T>(batch_size), "getrfnp_batch");
  const sycl::event e = internal::timed_usm_drained<T>(
      queue, deps, "getrfnp_batch",
      [&] {
        return internal::usm::getrfnp_batch_strided<T, I, real_t<T>>(
            internal::lu_batch_plan(queue, internal::memory::usm), queue, m, n, a, lda, stride_a, batch_size,
            reinterpret_cast<I*>(scratchpad), nullptr, 0, deps);
      },
      "m", m, "n", n, "lda", lda, "stride_a", stride_a, "batch_size", batch_size);
  return own.finish(e);
}

template <typename T>
void getrfnp_batch(sycl::queue& queue, I m, I n, sycl::buffer<T, 1>& a, I lda, I stride_a, I batch_size,
                               sycl::buffer<T, 1>& scratchpad, I scratchpad_size) {
  check_strided("getrfnp_batch", m, n, lda, stride_a, 0, 0, batch_size, 7);
  check_info_run<T>("getrfnp_batch", scratchpad_size, batch_size, 8);
  strided_factor_operands<T>("getrfnp_batch", m, n, lda, stride_a, a, 0, &a, 0, batch_size, 8, scratchpad);
  sycl::buffer<I, 1> info = internal::int64_view(scratchpad, scratchpad_size);
  internal::timed_buffer<T>(
      queue, std::tie(a), "getrfnp_batch",
      [&] {
        internal::buf::getrfnp_batch_strided<T, I, real_t<T>>(internal::lu_batch_plan(queue, internal::memory::buf),
                                                              queue, m, n, a, 0, lda, stride_a, batch_size, info, 0,
                                                              nullptr, 0);
      },
      "m", m, "n", n, "lda", lda, "stride_a", stride_a, "batch_size", batch_size);
}

// ---- getrs_batch / getrsnp_batch -----------------------------------------------------------

template <typename T>
sycl::event getrs_batch(sycl::queue& queue, transpose trans, I n, I nrhs, const T* a, I lda, I stride_a,
                            const I* ipiv, I stride_ipiv, T* b, I ldb, I stride_b, I batch_size, T* scratchpad,
                            I scratchpad_size, const std::vector<sycl::event>& deps) {
  check_solve("getrs_batch", true, trans, n, nrhs, lda, stride_a, stride_ipiv, ldb, stride_b, batch_size);
  check_info_run<T>("getrs_batch", scratchpad_size, batch_size, 14);
  strided_solve_operands<T>("getrs_batch", n, nrhs, lda, stride_a, a, &ipiv, stride_ipiv, ldb, stride_b, b, batch_size,
                            scratchpad);
  internal::aligned_scratchpad<T> own(queue, scratchpad, info_run_length<T>(batch_size), "getrs_batch");
  const sycl::event e = internal::timed_usm_drained<T>(
      queue, deps, "getrs_batch",
      [&] {
        return internal::getrs_batch_sycl(queue, trans_char(trans), n, nrhs, a, lda, stride_a, ipiv, stride_ipiv, b,
                                          ldb, stride_b, batch_size, reinterpret_cast<I*>(scratchpad), deps, 0, 0, 0,
                                          0);
      },
      "trans", trans, "n", n, "nrhs", nrhs, "lda", lda, "stride_a", stride_a, "stride_ipiv", stride_ipiv, "ldb", ldb,
      "stride_b", stride_b, "batch_size", batch_size);
  return own.finish(e);
}

template <typename T>
void getrs_batch(sycl::queue& queue, transpose trans, I n, I nrhs, sycl::buffer<T, 1>& a, I lda, I stride_a,
                     sycl::buffer<I, 1>& ipiv, I stride_ipiv, sycl::buffer<T, 1>& b, I ldb, I stride_b, I batch_size,
                     sycl::buffer<T, 1>& scratchpad, I scratchpad_size) {
  check_solve("getrs_batch", true, trans, n, nrhs, lda, stride_a, stride_ipiv, ldb, stride_b, batch_size);
  check_info_run<T>("getrs_batch", scratchpad_size, batch_size, 14);
  strided_solve_operands<T>("getrs_batch", n, nrhs, lda, stride_a, a, &ipiv, stride_ipiv, ldb, stride_b, b, batch_size,
                            scratchpad);
  sycl::buffer<I, 1> info = internal::int64_view(scratchpad, scratchpad_size);
  internal::timed_buffer<T>(
      queue, std::tie(a, ipiv, b), "getrs_batch",
      [&] {
        internal::getrs_batch_sycl(queue, trans_char(trans), n, nrhs, a, lda, stride_a, ipiv, stride_ipiv, b, ldb,
                                   stride_b, batch_size, info, {}, 0, 0, 0, 0);
      },
      "trans", trans, "n", n, "nrhs", nrhs, "lda", lda, "stride_a", stride_a, "stride_ipiv", stride_ipiv, "ldb", ldb,
      "stride_b", stride_b, "batch_size", batch_size);
}

template <typename T>
sycl::event getrsnp_batch(sycl::queue& queue, transpose trans, I n, I nrhs, const T* a, I lda, I stride_a, T* b,
                              I ldb, I stride_b, I batch_size, T* scratchpad, I scratchpad_size,
                              const std::vector<sycl::event>& deps) {
  check_solve("getrsnp_batch", false, trans, n, nrhs, lda, stride_a, 0, ldb, stride_b, batch_size);
  check_info_run<T>("getrsnp_batch", scratchpad_size, batch_size, 12);
  strided_solve_operands<T>("getrsnp_batch", n, nrhs, lda, stride_a, a, static_cast<const I* const*>(nullptr), 0, ldb, stride_b, b, batch_size,
                            scratchpad);
  internal::aligned_scratchpad<T> own(queue, scratchpad, info_run_length<T>(batch_size), "getrsnp_batch");
  const sycl::event e = internal::timed_usm_drained<T>(
      queue, deps, "getrsnp_batch",
      [&] {
        return internal::getrsnp_batch_sycl(queue, trans_char(trans), n, nrhs, a, lda, stride_a, b, ldb, stride_b,
                                            batch_size, reinterpret_cast<I*>(scratchpad), deps, 0, 0, 0);
      },
      "trans", trans, "n", n, "nrhs", nrhs, "lda", lda, "stride_a", stride_a, "ldb", ldb, "stride_b", stride_b,
      "batch_size", batch_size);
  return own.finish(e);
}

template <typename T>
void getrsnp_batch(sycl::queue& queue, transpose trans, I n, I nrhs, sycl::buffer<T, 1>& a, I lda, I stride_a,
                       sycl::buffer<T, 1>& b, I ldb, I stride_b, I batch_size, sycl::buffer<T, 1>& scratchpad,
                       I scratchpad_size) {
  check_solve("getrsnp_batch", false, trans, n, nrhs, lda, stride_a, 0, ldb, stride_b, batch_size);
  check_info_run<T>("getrsnp_batch", scratchpad_size, batch_size, 12);
  strided_solve_operands<T>("getrsnp_batch", n, nrhs, lda, stride_a, a, static_cast<const sycl::buffer<I, 1>*>(nullptr), 0, ldb, stride_b, b, batch_size,
                            scratchpad);
  sycl::buffer<I, 1> info = internal::int64_view(scratchpad, scratchpad_size);
  internal::timed_buffer<T>(
      queue, std::tie(a, b), "getrsnp_batch",
      [&] {
        internal::getrsnp_batch_sycl(queue, trans_char(trans), n, nrhs, a, lda, stride_a, b, ldb, stride_b, batch_size,
                                     info, {}, 0, 0, 0);
      },
      "trans", trans, "n", n, "nrhs", nrhs, "lda", lda, "stride_a", stride_a, "ldb", ldb, "stride_b", stride_b,
      "batch_size", batch_size);
}

}  // namespace tavrin::qorv::lapack::lu_batch_front

// The planned grouped getrf_batch front, which geinv_batch enters from another unity group: X is empty in
// the public grouped file (instances/getrf_batch_group_usm.cpp) and `extern` below, so that geinv_batch
// takes these instances instead of compiling the front again.
#define QORV_GETRF_BATCH_GROUP_PLANNED(X, T, R, p)                                                          \
  X template sycl::event tavrin::qorv::lapack::lu_batch_front::getrf_batch<T>(                              \
      const tavrin::qorv::lapack::internal::lu_batch_plan& plan, sycl::queue& queue, const std::int64_t* m, \
      const std::int64_t* n, T** a, const std::int64_t* lda, std::int64_t** ipiv, std::int64_t group_count, \
      const std::int64_t* group_sizes, T* scratchpad, std::int64_t scratchpad_size,                         \
      const std::vector<sycl::event>& deps);
#define QORV_GETRF_BATCH_GROUP(T, R, p) QORV_GETRF_BATCH_GROUP_PLANNED(, T, R, p)
#define QORV_GETRF_BATCH_GROUP_EXTERN(T, R, p) QORV_GETRF_BATCH_GROUP_PLANNED(extern, T, R, p)
QORV_INSTANTIATE(QORV_GETRF_BATCH_GROUP_EXTERN)
#undef QORV_GETRF_BATCH_GROUP_EXTERN
