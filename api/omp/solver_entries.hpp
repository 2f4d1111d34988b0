// The OpenMP C entries of least squares (gels and its strided batch), the QR factorization and the
// Cholesky family (potrf, potri, potrs) with the triangular inverse. One template per routine reads
// the scalars, checks what the routine checks (and the byte counts of the operands) in LAPACK's
// order, zeroes info[0] and runs the routine's ucf layer on the road of coded_road (the Cholesky
// family and trtri check their characters on a first resolution of the interop object); a code goes to
// info[0] at the full width of the entry's integers. Each entry logs under its own exported name,
// the name table's value for its element type and width.
#pragma once

#include <algorithm>
#include <cstdint>
#include <qorv/gels.hpp>
#include <qorv/geqrf.hpp>
#include <qorv/potrf.hpp>
#include <qorv/potri.hpp>
#include <qorv/trtri.hpp>
#include <qorv/ucf.hpp>
#include <string>
#include <tavrin/qorv/lapack/potrs.hpp>
#include <type_traits>
#include <utility>
#include <vector>

#include "batch_entries.hpp"

namespace tavrin::qorv::lapack::omp {

// The exported name of each entry: I = int for the LP64 entries, long long for the ILP64 ones
// (defined in omp_names.cpp).
template <typename T, typename I>
extern const char* const gels_omp_name;
template <typename T, typename I>
extern const char* const geqrf_omp_name;
template <typename T, typename I>
extern const char* const gels_batch_strided_omp_name;
template <typename T, typename I>
extern const char* const potrf_omp_name;
template <typename T, typename I>
extern const char* const potri_omp_name;
template <typename T, typename I>
extern const char* const potrs_omp_name;
template <typename T, typename I>
extern const char* const trtri_omp_name;

// The name table's key of an entry's integer type.
template <typename I>
using name_key = std::conditional_t<std::is_same_v<I, int>, int, long long>;

}  // namespace tavrin::qorv::lapack::omp

namespace tavrin::qorv::lapack::internal {
namespace omp_solve {

using omp::codes;
using omp_batch::reader;
using omp_check::fail;
using omp_check::require;

inline bool letter(char c, char upper) { return c == upper || c == upper + ('a' - 'A'); }

inline transpose transpose_of(char t, const char* name) {
  if (letter(t, 'N')) return transpose::nontrans;
  if (letter(t, 'T')) return transpose::trans;
  if (letter(t, 'C')) return transpose::conjtrans;
  fail(name, 1);
}
inline uplo uplo_of(char u, const char* name) {
  if (letter(u, 'U')) return uplo::upper;
  if (letter(u, 'L')) return uplo::lower;
  fail(name, 1);
}
inline diag diag_of(char d, const char* name) {
  if (letter(d, 'N')) return diag::nonunit;
  if (letter(d, 'U')) return diag::unit;
  fail(name, 2);
}

// info[0] = 0 on the device: the code of a call that reports nothing else.
template <typename I>
sycl::event zero_info(sycl::queue& queue, codes<I>& c) {
  I* info = c.info;
  c.last_write = queue.single_task([=] { info[0] = 0; });
  return c.last_write;
}

// A workspace query's answer: info[0] = 0 and the real part of work[0] = length (rounded up where
// the real type cannot hold it), waited for; no line.
template <typename T, typename I>
sycl::event answer(sycl::queue& queue, codes<I>& c, T* work, std::int64_t length) {
  using R = real_t<T>;
  I* info = c.info;
  R* w = reinterpret_cast<R*>(work);
  const R value = std::real(omp::length_value<R>(length));
  c.last_write = queue.single_task([=] {
    info[0] = 0;
    w[0] = value;
  });
  c.last_write.wait();
  c.quiet = true;
  return c.last_write;
}

// A square n x n operand with leading dimension lda: n >= 0 (position n_at), lda >= max(1, n) and
// its bytes addressable (lda_at), the pointer present unless it is empty (a_at).
template <typename T>
void square(const char* name, std::int64_t n, int n_at, const T* a, int a_at, std::int64_t lda, int lda_at) {
  require(n >= 0, name, n_at);
  require(a != nullptr || n == 0, name, a_at);
  require(lda >= std::max<std::int64_t>(1, n) && utility::addressable<T>(utility::footprint(n, n, lda)), name, lda_at);
}

template <typename T, typename I>
void gels(const char* trans, const I* m_, const I* n_, const I* nrhs_, T* a, const I* lda_, T* b, const I* ldb_,
          T* work, const I* lwork_, I* info, void* interop) {
  const char* name = lapack::omp::gels_omp_name<T, lapack::omp::name_key<I>>;
  reader r;
  const char t = r(trans, 1);
  const std::int64_t m = r(m_, 2), n = r(n_, 3), nrhs = r(nrhs_, 4), lda = r(lda_, 6), ldb = r(ldb_, 8);
  const std::int64_t lwork = r(lwork_, 10);
  codes<I> c{info};
  transpose op = transpose::nontrans;
  omp::coded_road(
      interop, c,
      [&](sycl::queue& queue) {
        r.check(name);
        op = transpose_of(t, name);
        require(info != nullptr, name, 11);
        const bool query = lwork == -1;
        require(m >= 0, name, 2);
        require(n >= 0, name, 3);
        require(nrhs >= 0, name, 4);
        require(query || a != nullptr, name, 5);
        require(lda >= std::max<std::int64_t>(1, m) && utility::addressable<T>(utility::footprint(m, n, lda)), name, 6);
        require(query || b != nullptr, name, 7);
        require(ldb >= std::max(m, n) && utility::addressable<T>(utility::footprint(std::max(m, n), nrhs, ldb)), name,
                8);
        // The entry is the solver's front: the query and the solve both take its one plan.
        const gels_plan plan(queue);
        const std::int64_t need =
            ucf::gels_scratchpad_size<T>(plan, queue, op, m, n, nrhs, lda, ldb, param_check::routine);
        if (query) {
          require(work != nullptr, name, 9);
          return answer(queue, c, work, need);
        }
        // The work area is refused here, as the routine would, before info is zeroed.
        require(lwork == 0 || work != nullptr, name, 9);
        require(lwork >= need, name, 10);
        const sycl::event zero = zero_info(queue, c);
        return ucf::gels<T, ucf::api::usm>(plan, queue, op, m, n, nrhs, ucf::usm_matrix(a, m, n, lda), lda,
                                           ucf::usm_matrix(b, std::max(m, n), nrhs, ldb), ldb,
                                           ucf::usm_vector(work, ucf::wrapped_bytes(lwork, sizeof(T))), lwork, {zero});
      },
      [&] {
        return std::vector<std::string>{omp::line(name)("trans", op)("m", long(m))("n", long(n))("nrhs", long(nrhs))(
            "a", static_cast<const void*>(a))("lda", long(lda))("b", static_cast<const void*>(b))("ldb", long(ldb))(
            "work", static_cast<const void*>(work))("lwork", long(lwork))};
      });
}

template <typename T, typename I>
void geqrf(const I* m_, const I* n_, T* a, const I* lda_, T* tau, T* work, const I* lwork_, I* info, void* interop) {
  const char* name = lapack::omp::geqrf_omp_name<T, lapack::omp::name_key<I>>;
  reader r;
  const std::int64_t m = r(m_, 1), n = r(n_, 2), lda = r(lda_, 4), lwork = r(lwork_, 7);
  codes<I> c{info};
  omp::coded_road(
      interop, c,
      [&](sycl::queue& queue) {
        r.check(name);
        require(info != nullptr, name, 8);
        const bool query = lwork == -1;
        require(m >= 0, name, 1);
        require(n >= 0, name, 2);
        require(query || a != nullptr, name, 3);
        require(lda >= std::max<std::int64_t>(1, m) && utility::addressable<T>(utility::footprint(m, n, lda)), name, 4);
        require(query || tau != nullptr, name, 5);
        // The entry is the factorization's front: the query and the factorization both take its one plan.
        const geqrf_plan plan(queue);
        const std::int64_t need = ucf::geqrf_scratchpad_size<T>(plan, m, n, lda, param_check::routine);
        if (query) {
          require(work != nullptr, name, 6);
          return answer(queue, c, work, need);
        }
        // The work area is refused here, as the routine would, before info is zeroed.
        require(lwork == 0 || work != nullptr, name, 6);
        require(lwork >= need, name, 7);
        const sycl::event zero = zero_info(queue, c);
        const std::int64_t k = std::min(m, n);
        return ucf::geqrf<T, ucf::api::usm>(plan, queue, m, n, ucf::usm_matrix(a, m, n, lda), lda,
                                            ucf::usm_vector(tau, ucf::wrapped_bytes(k, sizeof(T))),
                                            ucf::usm_vector(work, ucf::wrapped_bytes(lwork, sizeof(T))), lwork, {zero});
      },
      [&] {
        return std::vector<std::string>{
            omp::line(name)("m", long(m))("n", long(n))("a", static_cast<const void*>(a))("lda", long(lda))(
                "tau", static_cast<const void*>(tau))("work", static_cast<const void*>(work))("lwork", long(lwork))};
      });
}

// Each failed problem's own status from the batch error that names them (the one-by-one road leaves
// no statuses in its scratchpad, which is sized for one problem): the column its exception names,
// written into its entry.
template <typename I>
sycl::event failed_statuses(sycl::queue& queue, const lapack::batch_error& failure, I* info, const sycl::event& after) {
  const auto& ids = failure.ids();
  const auto& exs = failure.exs();
  std::vector<I> values(ids.size());
  for (std::size_t i = 0; i < ids.size(); ++i) {
    values[i] = 0;
    try {
      if (i < exs.size() && exs[i]) std::rethrow_exception(exs[i]);
    } catch (const lapack::exception& e) {
      values[i] = static_cast<I>(std::clamp<std::int64_t>(e.info(), 1, std::numeric_limits<int>::max()));
    } catch (...) {
    }
    if (values[i] == 0) values[i] = std::numeric_limits<int>::max();  // failed for a reason without a column
  }
  // The copies read `values`: every one submitted is recorded (room reserved first) and waited for, also
  // when a later submission throws.
  std::vector<sycl::event> writes;
  writes.reserve(ids.size());
  try {
    for (std::size_t i = 0; i < ids.size(); ++i)
      writes.push_back(queue.memcpy(info + ids[i], &values[i], sizeof(I), after));
  } catch (...) {
    sycl::event::wait(writes);
    throw;
  }
  sycl::event::wait(writes);
  return writes.empty() ? after : writes.back();
}

template <typename T, typename I>
void gels_batch_strided(const char* trans, const I* m_, const I* n_, const I* nrhs_, T* a, const I* lda_,
                        const I* stride_a_, T* b, const I* ldb_, const I* stride_b_, const I* batchsize_, I* info,
                        void* interop) {
  const char* name = lapack::omp::gels_batch_strided_omp_name<T, lapack::omp::name_key<I>>;
  reader r;
  const char t = r(trans, 1);
  const std::int64_t m = r(m_, 2), n = r(n_, 3), nrhs = r(nrhs_, 4), lda = r(lda_, 6), sa = r(stride_a_, 7);
  const std::int64_t ldb = r(ldb_, 9), sb = r(stride_b_, 10), batch = r(batchsize_, 11);
  codes<I> c{info};
  transpose op = transpose::nontrans;
  omp::coded_road(
      interop, c,
      [&](sycl::queue& queue) {
        r.check(name);
        op = transpose_of(t, name);
        require(info != nullptr, name, 12);
        // The entry is the routine's front: one plan for the query and the call.
        const internal::gels_batch_plan plan(queue);
        const std::int64_t size = ucf::gels_batch_scratchpad_size<T>(plan, queue, op, m, n, nrhs, lda, sa, ldb, sb,
                                                                     batch, param_check::routine);
        omp_check::batch<T>(name, utility::footprint(m, n, lda), sa, batch, 7);
        omp_check::batch<T>(name, utility::footprint(std::max(m, n), nrhs, ldb), sb, batch, 10);
        omp_check::require(utility::addressable<I>(batch), name, 11);
        // The operands are refused here, as the routine would, before its work area is had and info zeroed.
        require(a != nullptr, name, 5);
        require(b != nullptr, name, 8);
        // Checked: a failure's code from here on reaches every problem's entry, as each was left undone (a
        // refusal of the routine's still info[0] alone).
        c.failed_count = batch;
        omp::temporaries tmp(queue, name);
        T* scratch = tmp.device<T>(size);
        c.last_write = omp::fill<I>(queue, info, batch, 0, {});
        const auto view = [](T* p, std::int64_t elements) {
          return ucf::usm_vector(p, ucf::wrapped_bytes(elements, sizeof(T)));
        };
        // A failing problem is reported through the batch error, which names each one and its column;
        // its status goes to its own entry (the others keep the 0 of the zeroing).
        try {
          c.last_write = ucf::gels_batch_strided<T, ucf::api::usm>(plan, queue, op, m, n, nrhs, view(a, sa * batch),
                                                                   lda, sa, view(b, sb * batch), ldb, sb, batch,
                                                                   view(scratch, size), size, {c.last_write});
        } catch (const lapack::batch_error& failure) {
          c.last_write = failed_statuses(queue, failure, info, c.last_write);
        }
        c.last_write.wait();
        return tmp.finish(c.last_write);
      },
      [&] {
        return std::vector<std::string>{omp::line(name)("trans", op)("m", long(m))("n", long(n))("nrhs", long(nrhs))(
            "a", static_cast<const void*>(a))("lda", long(lda))("stride_a", long(sa))("b", static_cast<const void*>(b))(
            "ldb", long(ldb))("stride_b", long(sb))("batchsize", long(batch))("info", static_cast<const void*>(info))};
      });
}

// The road of the Cholesky family's and the triangular inverse's entries. The interop object is
// resolved for its queue first; on it the entry checks what it reads and maps itself (the pointers
// of its scalars, then its characters), and only then does the road run the routine, resolving the
// object again (the queue then comes from the caches). A code of these checks goes to info as the
// road's codes go (through OpenCL for a shared-virtual-memory interop), and the callback, once read,
// is called exactly once: here when the checks end the call, else by the road.
template <typename I, typename Checks, typename Body, typename Lines>
void checked_road(void* interop, codes<I>& c, Checks&& checks, Body&& body, Lines&& lines) noexcept {
  const utility::cancellation_held held;
  omp::interop_state s;
  if (omp::resolve(interop, s) != 0) {
    omp::call_back(s, interop);
    return;
  }
  try {
    checks();
  } catch (...) {
    omp::report(omp::opencl_svm(s) ? nullptr : s.queue, interop, c.target(), omp::exception_code());
    omp::call_back(s, interop);
    return;
  }
  omp::coded_road(interop, c, std::forward<Body>(body), std::forward<Lines>(lines));
}

// potrf, potri and trtri: the factor or triangle in place, the routine's 32-bit info word in the
// first four bytes of info (zeroed at full width first). dispatch(uplo, a, info_view, deps).
template <typename T, typename I, typename Dispatch, typename Lines>
void in_place(const char* name, const char* uplo_, const char* diag_, const I* n_, T* a, const I* lda_, I* info,
              void* interop, Dispatch&& dispatch, Lines&& lines) {
  const int shift = diag_ != nullptr ? 1 : 0;  // trtri's diag moves n, a and lda one position on
  reader r;
  const char u = r(uplo_, 1), d = diag_ != nullptr ? *diag_ : 'N';
  const std::int64_t n = r(n_, 2 + shift), lda = r(lda_, 4 + shift);
  codes<I> c{info};
  uplo ul = uplo::upper;
  diag dg = diag::nonunit;
  checked_road(
      interop, c,
      [&] {
        r.check(name);
        ul = uplo_of(u, name);
        dg = diag_of(d, name);
      },
      [&](sycl::queue& queue) {
        require(info != nullptr, name, 5 + shift);
        square(name, n, 2 + shift, a, 3 + shift, lda, 4 + shift);
        const sycl::event zero = zero_info(queue, c);
        return dispatch(queue, ul, dg, n, ucf::usm_matrix(a, n, n, lda), lda,
                        ucf::usm_vector(reinterpret_cast<int*>(info), 4), std::vector<sycl::event>{zero});
      },
      [&] { return lines(ul, dg, n, lda); });
}

// potrf, and potri (the inverse from its factor, logged in two lines).
template <bool Inverse, typename T, typename I>
void cholesky(const char* uplo_, const I* n, T* a, const I* lda, I* info, void* interop) {
  using key = lapack::omp::name_key<I>;
  const char* name = Inverse ? lapack::omp::potri_omp_name<T, key> : lapack::omp::potrf_omp_name<T, key>;
  in_place<T, I>(
      name, uplo_, nullptr, n, a, lda, info, interop,
      [](sycl::queue& q, uplo u, diag, std::int64_t order, auto av, std::int64_t ld, auto iv, const auto& deps) {
        if constexpr (Inverse)
          return ucf::potri_dispatch<T>(q, u, order, ucf::operand_of(av), ld, ucf::operand_of(iv), deps);
        else
          return ucf::potrf_dispatch<T>(q, u, order, ucf::operand_of(av), ld, ucf::operand_of(iv), deps);
      },
      [&](uplo u, diag, std::int64_t order, std::int64_t ld) {
        const void* p = a;
        if (Inverse)
          return std::vector<std::string>{omp::line(name)("uplo", u)("n", long(order))("lda", long(ld)),
                                          omp::line(name)("n", long(order))("a", p)("lda", long(ld))};
        return std::vector<std::string>{omp::line(name)("uplo", u)("n", long(order))("a", p)("lda", long(ld))};
      });
}

template <typename T, typename I>
void trtri(const char* uplo_, const char* diag_, const I* n, T* a, const I* lda, I* info, void* interop) {
  const char* name = lapack::omp::trtri_omp_name<T, lapack::omp::name_key<I>>;
  static const char missing = 0;  // a missing diag is refused like a wrong one
  in_place<T, I>(
      name, uplo_, diag_ != nullptr ? diag_ : &missing, n, a, lda, info, interop,
      [](sycl::queue& q, uplo u, diag d, std::int64_t order, auto av, std::int64_t ld, auto iv, const auto& deps) {
        return ucf::trtri_dispatch<T>(q, u, d, order, ucf::operand_of(av), ld, ucf::operand_of(iv), deps);
      },
      [&](uplo u, diag d, std::int64_t order, std::int64_t ld) {
        return std::vector<std::string>{
            omp::line(name)("uplo", u)("diag", d)("n", long(order))("a", static_cast<const void*>(a))("lda", long(ld))};
      });
}

template <typename T, typename I>
void potrs(const char* uplo_, const I* n_, const I* nrhs_, const T* a, const I* lda_, T* b, const I* ldb_, I* info,
           void* interop) {
  const char* name = lapack::omp::potrs_omp_name<T, lapack::omp::name_key<I>>;
  reader r;
  const char u = r(uplo_, 1);
  const std::int64_t n = r(n_, 2), nrhs = r(nrhs_, 3), lda = r(lda_, 5), ldb = r(ldb_, 7);
  codes<I> c{info};
  uplo ul = uplo::upper;
  checked_road(
      interop, c,
      [&] {
        r.check(name);
        ul = uplo_of(u, name);
      },
      [&](sycl::queue& queue) {
        require(info != nullptr, name, 8);
        require(n >= 0, name, 2);
        require(nrhs >= 0, name, 3);
        require(a != nullptr, name, 4);
        require(lda >= std::max<std::int64_t>(1, n) && utility::addressable<T>(utility::footprint(n, n, lda)), name, 5);
        require(b != nullptr, name, 6);
        require(ldb >= std::max<std::int64_t>(1, n) && utility::addressable<T>(utility::footprint(n, nrhs, ldb)), name,
                7);
        const sycl::event zero = zero_info(queue, c);
        return lapack::potrs(queue, ul, n, nrhs, a, lda, b, ldb, static_cast<T*>(nullptr), 0, {zero});
      },
      [&] {
        return std::vector<std::string>{omp::line(name)("uplo", ul)("n", long(n))("nrhs", long(nrhs))(
            "a", static_cast<const void*>(a))("lda", long(lda))("b", static_cast<const void*>(b))("ldb", long(ldb))};
      });
}

}  // namespace omp_solve
}  // namespace tavrin::qorv::lapack::internal
