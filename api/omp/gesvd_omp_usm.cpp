// The OpenMP back ends of the bidiagonal reduction (gebrd) and the singular value decompositions
// (gesvd real and complex, the strided gesvda_batch): the host LAPACK's workspace query sizes the
// work area L and the host copy laid out for it. A CPU device runs the host routine on the caller's
// memory with the caller's work; any other device on the host copy, whose work area is never
// longer than L (the block is sized for it). LP64 keeps its 64-bit integers in front of work.
#include "backend.hpp"
#include "backends.hpp"

#include <algorithm>

#include <qorv/plans/svd.hpp>

#include <qorv/plan.hpp>
#include <qorv/host_lapack.hpp>
#include <qorv/svd.hpp>

namespace tavrin::qorv::lapack::internal::usm {
namespace {

// The work length the internals get from an ILP64 caller: on a CPU device the caller's, on any
// other one the caller's within [0, L] (the host LAPACK still refuses a length below its minimum).
std::int64_t ilp64_length(const internal::svd_plan& plan, std::int64_t lwork, std::int64_t answer) {
  // A length of 500 against an answer of 300 becomes 300, 100 stays 100 and -5 becomes 0; on a CPU
  // device all three pass through as they are. The query value -1 doesn't get here, since the
  // callers answer it first.
  return plan.host_task ? lwork : std::clamp<std::int64_t>(lwork, 0, answer);
}

// A CPU device works on the caller's memory and so needs no host copy: its length is 0 whatever
// the layout came to.
std::int64_t host_length(const internal::svd_plan& plan, std::int64_t size) { return plan.host_task ? 0 : size; }

}  // namespace

// Runs in a fixed order: ask the host for L, answer a query, check the length, settle an empty
// matrix, and only then allocate and dispatch. The dispatcher works with 64-bit integers alone, so
// the LP64 instance gives it a slot in front of work for info and narrows that value into the
// caller's int afterwards.
template <typename T, typename I, typename R>
sycl::event gebrd_omp_offload(sycl::queue& queue, I m, I n, T* a, I lda, R* d, R* e, T* tauq, T* taup, T* work, I lwork,
                              I* info, const std::vector<sycl::event>& deps) {
  // The host routine takes its integers by address as 64-bit values, so an int argument needs a
  // wide copy; the size arithmetic below then runs in 64 bits too.
  const std::int64_t rows = m, cols = n, ld = lda;
  // With a length of -1 LAPACK only writes the optimal length to the first element of work, so
  // one-element locals do for the arrays and the caller's pointers, which may be device memory,
  // stay out of the host call.
  T a0{}, w{};
  R d0{}, e0{};
  T tq{}, tp{};
  std::int64_t query = -1, status = 0;
  host::gebrd(&rows, &cols, host::host_ptr(&a0), &ld, &d0, &e0, host::host_ptr(&tq), host::host_ptr(&tp),
              host::host_ptr(&w), &query, &status);
  // An answer below the least the host takes, max(m, n), has wrapped in its 64-bit products (never in LP64's).
  const std::int64_t answer = utility::unwrapped_workspace(std::max<std::int64_t>(omp::host_answer(w), 1),
                                                           std::min(rows, cols) <= 0 ? 1 : std::max(rows, cols));
  // Counted in elements of T, because it is added both to the work length and to the work pointer.
  // One 64-bit integer takes the room of two floats, so for float the prefix is at least 2.
  const std::int64_t prefix = omp::lp64<I> ? omp::prefix<T>(1) : 0;
  // The prefix is part of the answer, so a caller who allocates what the query returned passes the
  // length check below.
  if (lwork == -1) return omp::answer_query(queue, work, answer + prefix, deps);
  const char* name = "gebrd_omp_offload";
  // 10 is the position of lwork in the LAPACK argument list. LP64 must have the full length
  // because the dispatcher is told it has answer elements, whatever the caller passed; ILP64 hands
  // a shorter length on.
  if constexpr (omp::lp64<I>) omp::check_lwork(name, 10, lwork, answer + prefix);
  if (rows == 0 || cols == 0) {
    // An empty matrix reaches no host routine, which would refuse a work array of no element.
    omp::check_lwork(name, 10, lwork, 1);
    // Written straight to the caller's info in its own integer type, so this path needs no 64-bit
    // slot; d, e, tauq and taup stay untouched.
    return set<I>(queue, 0, info, deps);
  }
  omp::temporaries tmp(queue, name);
  // The same plan sizes the host copy and goes to the dispatcher, so both agree on whether the
  // caller's memory or a host copy is used.
  const internal::svd_plan plan(queue);
  if constexpr (!omp::lp64<I>) {
    // One length serves the layout and the call, which must match. With an answer of 300 and lwork
    // 1000, another device gets 300 and a copy laid out for 300; a CPU device gets 1000 and no
    // copy.
    const std::int64_t length = ilp64_length(plan, lwork, answer);
    const std::int64_t host_len = host_length(plan, gebrd_host_copy_layout<T>(rows, cols, ld, length).size);
    T* host_ws = tmp.host<T>(host_len);
    return tmp.finish(gebrd<T, long, R>(plan, queue, rows, cols, a, ld, d, e, tauq, taup, work, length, info, host_ws,
                                        host_len, deps));
  } else {
    // The layout takes answer and not lwork: the check above has shown that work holds answer
    // elements behind the prefix, and anything beyond that goes unused.
    const std::int64_t host_len = host_length(plan, gebrd_host_copy_layout<T>(rows, cols, ld, answer).size);
    T* host_ws = tmp.host<T>(host_len);
    // The slot overlays the first elements of work. The dispatcher gets work + prefix as its work
    // area, so its scratch data can't overwrite the info value.
    long* slot = omp::slots_at(work);
    const sycl::event done = gebrd<T, long, R>(plan, queue, rows, cols, a, ld, d, e, tauq, taup, work + prefix, answer,
                                               slot, host_ws, host_len, deps);
    // The narrowing waits for the factorization, and the returned event covers both, so the
    // caller's info is valid only once that event completes.
    return tmp.finish(coalesce(queue, {ilp64_to_lp64(queue, slot, info, 1L, {done})}));
  }
}

// gesvd, real and complex (which alone has rwork, the caller's, used on a CPU device).
template <typename T, typename I, typename R>
sycl::event gesvd_omp_offload(sycl::queue& queue, char jobu, char jobvt, I m, I n, T* a, I lda, R* s, T* u, I ldu,
                              T* vt, I ldvt, T* work, I lwork, R* rwork, I* info,
                              const std::vector<sycl::event>& deps) {
  const std::int64_t rows = m, cols = n, ld = lda, ldx = ldu, ldy = ldvt;
  // The host routine takes each job as a string by address; the two trailing 1s in the calls below
  // are the lengths of these strings, as Fortran character arguments need.
  const char job_u[2] = {jobu, 0}, job_vt[2] = {jobvt, 0};
  T a0{}, u0{}, v0{}, w{};
  R s0{}, r0[5] = {};
  std::int64_t query = -1, status = 0;
  // The complex routine has one more argument, the real work array between the length and the
  // status, so the two calls can't share an argument list.
  if constexpr (is_complex_v<T>)
    host::gesvd(job_u, job_vt, &rows, &cols, host::host_ptr(&a0), &ld, &s0, host::host_ptr(&u0), &ldx,
                host::host_ptr(&v0), &ldy, host::host_ptr(&w), &query, r0, &status, 1, 1);
  else
    host::gesvd(job_u, job_vt, &rows, &cols, &a0, &ld, &s0, &u0, &ldx, &v0, &ldy, &w, &query, &status, 1, 1);
  // The lower bound of 1 keeps the range [0, answer] valid for the clamp in ilp64_length and gives
  // LP64 a length above 0.
  const std::int64_t answer = std::max<std::int64_t>(omp::host_answer(w), 1);
  const std::int64_t prefix = omp::lp64<I> ? omp::prefix<T>(1) : 0;
  // The length depends on the jobs as well as on the shape, so a query holds only for a later call
  // with the same jobu and jobvt.
  if (lwork == -1) return omp::answer_query(queue, work, answer + prefix, deps);
  const char* name = "gesvd_omp_offload";
  if constexpr (omp::lp64<I>) omp::check_lwork(name, 13, lwork, answer + prefix);
  // Only info is written here: s, u and vt keep their contents whatever the jobs ask for.
  if (rows == 0 || cols == 0) {
    omp::check_lwork(name, 13, lwork, 1);  // as gebrd's
    return set<I>(queue, 0, info, deps);
  }
  omp::temporaries tmp(queue, name);
  const internal::svd_plan plan(queue);
  // LP64 has passed its check and takes the full answer; ILP64 takes its own length, cut to the
  // answer off the CPU. The layout below and the dispatcher must both get this value.
  const std::int64_t length = omp::lp64<I> ? answer : ilp64_length(plan, lwork, answer);
  const std::int64_t host_len =
      host_length(plan, gesvd_host_copy_layout<T>(jobu, jobvt, rows, cols, ld, ldx, ldy, length).size);
  T* host_ws = tmp.host<T>(host_len);
  long* slot = omp::lp64<I> ? omp::slots_at(work) : reinterpret_cast<long*>(info);
  T* area = work + prefix;
  sycl::event done;
  if constexpr (is_complex_v<T>)
    done = gesvd_cmplx<T, long, R>(plan, queue, jobu, jobvt, rows, cols, a, ld, s, u, ldx, vt, ldy, area, length, rwork,
                                   slot, host_ws, host_len, deps);
  else
    done = gesvd_real<T, long, R>(plan, queue, jobu, jobvt, rows, cols, a, ld, s, u, ldx, vt, ldy, area, length, slot,
                                  host_ws, host_len, deps);
  // ILP64 has nothing to narrow, as its slot is info itself.
  if constexpr (omp::lp64<I>) done = coalesce(queue, {ilp64_to_lp64(queue, slot, info, 1L, {done})});
  return tmp.finish(done);
}

// s is a T* here and goes on as an R*, so this template compiles only where T and R are the same
// type. The null rwork isn't read: the real branch doesn't pass it on.
template <typename T, typename I, typename R>
sycl::event gesvd_real_omp_offload(sycl::queue& queue, char jobu, char jobvt, I m, I n, T* a, I lda, T* s, T* u, I ldu,
                                   T* vt, I ldvt, T* work, I lwork, I* info, const std::vector<sycl::event>& deps) {
  return gesvd_omp_offload<T, I, R>(queue, jobu, jobvt, m, n, a, lda, s, u, ldu, vt, ldvt, work, lwork, nullptr, info,
                                    deps);
}

template <typename T, typename I, typename R>
sycl::event gesvd_cmplx_omp_offload(sycl::queue& queue, char jobu, char jobvt, I m, I n, T* a, I lda, R* s, T* u, I ldu,
                                    T* vt, I ldvt, T* work, I lwork, R* rwork, I* info,
                                    const std::vector<sycl::event>& deps) {
  return gesvd_omp_offload<T, I, R>(queue, jobu, jobvt, m, n, a, lda, s, u, ldu, vt, ldvt, work, lwork, rwork, info,
                                    deps);
}

// irank goes both ways: LP64 widens it before the dispatcher and narrows it afterwards, while
// iparm is only read and info only written. As the slots depend on the batch size, so does the
// length a query returns.
template <typename T, typename I, typename R>
sycl::event gesvda_batch_strided_omp_offload(sycl::queue& queue, const I* iparm, I* irank, I m, I n, T* a, I lda,
                                             I stride_a, R* s, I stride_s, T* u, I ldu, I stride_u, T* vt, I ldvt,
                                             I stride_vt, R tolerance, R* residual, T* work, I lwork, I batch_size,
                                             I* info, const std::vector<sycl::event>& deps) {
  const std::int64_t rows = m, cols = n, ld = lda, sa = stride_a, ss = stride_s, ldx = ldu, su = stride_u,
                     ldy = ldvt, sv = stride_vt, count = batch_size;
  std::int64_t iparm0 = -1, irank0 = 0, status = 0, query = -1;
  T a0{}, u0{}, v0{}, w{};
  R s0{}, residual0{};
  host::gesvda_batch_strided(&iparm0, &irank0, &rows, &cols, host::host_ptr(&a0), &ld, &sa, &s0, &ss,
                             host::host_ptr(&u0), &ldx, &su, host::host_ptr(&v0), &ldy, &sv, &tolerance, &residual0,
                             host::host_ptr(&w), &query, &count, &status, 0);
  const std::int64_t answer = std::max<std::int64_t>(omp::host_answer(w), 1);
  // LP64: iparm (16), irank and info (one per matrix) as 64-bit integers in front of work.
  const std::int64_t prefix = omp::lp64<I> ? omp::prefix<T>(2 * count + 16) : 0;
  // Answered before the batch size is looked at, so a query for an empty batch gets a length too.
  if (lwork == -1) return omp::answer_query(queue, work, answer + prefix, deps);
  const char* name = "gesvda_batch_strided_omp_offload";
  if constexpr (omp::lp64<I>) omp::check_lwork(name, 19, lwork, answer + prefix);
  // No matrix means no entry of irank, residual or info to write, but the returned event still
  // stands for the caller's dependencies.
  if (count == 0) return coalesce(queue, deps);
  if (rows == 0 || cols == 0) {
    // Empty matrices have rank 0 and nothing discarded: the host routine writes a residual of 0 for each, and so
    // does the C++ interface.
    const std::size_t matrices = static_cast<std::size_t>(count);
    // The three fills touch different arrays and so wait only for the caller's dependencies, not
    // for each other; s, u and vt stay as they are.
    const sycl::event ranks = queue.fill(irank, I(0), matrices, deps);
    const sycl::event residuals = queue.fill(residual, R(0), matrices, deps);
    return coalesce(queue, {ranks, residuals, queue.fill(info, I(0), matrices, deps)});
  }
  omp::temporaries tmp(queue, name);
  const internal::svd_plan plan(queue);
  const std::int64_t length = omp::lp64<I> ? answer : ilp64_length(plan, lwork, answer);
  const std::int64_t host_len =
      host_length(plan, gesvda_host_copy_layout<T>(rows, cols, ld, sa, ss, ldx, su, ldy, sv, length, count).size);
  T* host_ws = tmp.host<T>(host_len);
  if constexpr (!omp::lp64<I>) {
    return tmp.finish(gesvda_batch_strided<T, long, R>(plan, queue, iparm, irank, rows, cols, a, ld, sa, s, ss, u, ldx,
                                                       su, vt, ldy, sv, tolerance, residual, work, length, count, info,
                                                       host_ws, host_len, deps));
  } else {
    long* wide = omp::slots_at(work);
    // For 3 matrices iparm takes slots 0 to 15, the ranks 16 to 18 and the statuses 19 to 21: 22
    // slots, the 2 * 3 + 16 counted in prefix.
    long* ranks = wide + 16;
    long* statuses = ranks + count;
    const sycl::event start = coalesce(queue, deps);
    const sycl::event parameters = lp64_to_ilp64(queue, iparm, wide, 16L, {start});
    // The ranks are copied in although they are also results: the dispatcher sees the caller's
    // values, and an entry it leaves alone comes back unchanged.
    const sycl::event widened = lp64_to_ilp64(queue, irank, ranks, count, {start});
    // Waiting for both widening copies also covers the caller's dependencies, which they reach
    // through start.
    const sycl::event done = gesvda_batch_strided<T, long, R>(
        plan, queue, wide, ranks, rows, cols, a, ld, sa, s, ss, u, ldx, su, vt, ldy, sv, tolerance, residual,
        work + prefix, answer, count, statuses, host_ws, host_len, {parameters, widened});
    const sycl::event back = ilp64_to_lp64(queue, ranks, irank, count, {done});
    return tmp.finish(coalesce(queue, {back, ilp64_to_lp64(queue, statuses, info, count, {done})}));
  }
}

// gesvd isn't in this list because its real and complex entry points differ in their arguments and
// each fits only some of the types; they are instantiated one by one below.
#define QORV_OMP_SVD_INSTANCE(T, I, R)                                                                                \
  template sycl::event gebrd_omp_offload<T, I, R>(sycl::queue& queue, I m, I n, T* a, I lda, R* d, R* e, T* tauq,     \
                                                  T* taup, T* work, I lwork, I* info,                                 \
                                                  const std::vector<sycl::event>& deps);                              \
  template sycl::event gesvda_batch_strided_omp_offload<T, I, R>(                                                     \
      sycl::queue& queue, const I* iparm, I* irank, I m, I n, T* a, I lda, I stride_a, R* s, I stride_s, T* u, I ldu, \
      I stride_u, T* vt, I ldvt, I stride_vt, R tolerance, R* residual, T* work, I lwork, I batch_size, I* info,      \
      const std::vector<sycl::event>& deps);
QORV_OMP_INSTANCES(QORV_OMP_SVD_INSTANCE)
#undef QORV_OMP_SVD_INSTANCE
template sycl::event gesvd_real_omp_offload<float, long, float>(sycl::queue& queue, char jobu, char jobvt, long m,
                                                                long n, float* a, long lda, float* s, float* u,
                                                                long ldu, float* vt, long ldvt, float* work, long lwork,
                                                                long* info, const std::vector<sycl::event>& deps);
template sycl::event gesvd_real_omp_offload<float, int, float>(sycl::queue& queue, char jobu, char jobvt, int m, int n,
                                                               float* a, int lda, float* s, float* u, int ldu,
                                                               float* vt, int ldvt, float* work, int lwork, int* info,
                                                               const std::vector<sycl::event>& deps);
template sycl::event gesvd_real_omp_offload<double, long, double>(
    sycl::queue& queue, char jobu, char jobvt, long m, long n, double* a, long lda, double* s, double* u, long ldu,
    double* vt, long ldvt, double* work, long lwork, long* info, const std::vector<sycl::event>& deps);
template sycl::event gesvd_real_omp_offload<double, int, double>(
    sycl::queue& queue, char jobu, char jobvt, int m, int n, double* a, int lda, double* s, double* u, int ldu,
    double* vt, int ldvt, double* work, int lwork, int* info, const std::vector<sycl::event>& deps);
// R is the real type that belongs to T, as the singular values and rwork are real even for a
// complex matrix.
#define QORV_OMP_GESVD_CMPLX_INSTANCE(T, I, R)                                                                     \
  template sycl::event gesvd_cmplx_omp_offload<T, I, R>(sycl::queue& queue, char jobu, char jobvt, I m, I n, T* a, \
                                                        I lda, R* s, T* u, I ldu, T* vt, I ldvt, T* work, I lwork, \
                                                        R* rwork, I* info, const std::vector<sycl::event>& deps);
QORV_OMP_GESVD_CMPLX_INSTANCE(std::complex<float>, long, float)
QORV_OMP_GESVD_CMPLX_INSTANCE(std::complex<float>, int, float)
QORV_OMP_GESVD_CMPLX_INSTANCE(std::complex<double>, long, double)
QORV_OMP_GESVD_CMPLX_INSTANCE(std::complex<double>, int, double)
#undef QORV_OMP_GESVD_CMPLX_INSTANCE

}  // namespace tavrin::qorv::lapack::internal::usm
