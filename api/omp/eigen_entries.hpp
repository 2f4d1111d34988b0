// The OpenMP C entry points of the eigen-solvers, the tridiagonal reduction and QR iteration, Q
// generation and application and the triangular solve: one template per routine, on the road of
// entries.hpp (resolve, check as LAPACK does, run the back end, log, complete). The back ends get
// the option letters in upper case; the verbose line prints the caller's.
#pragma once

#include <cstring>

#include "eigen_backends.hpp"
#include "entries.hpp"

namespace tavrin::qorv::lapack::internal {
namespace omp_check {

// strchr also finds the terminating null of its string, so without the test on c a zero character
// would count as one of the letters and pass as a valid option.
inline bool letter_of(char c, const char* letters) { return c != 0 && std::strchr(letters, c) != nullptr; }
// Takes the caller's raw letter in either case, since the checks run before the letters are raised
// for the back end.
inline bool wants_vectors(char jobz) { return jobz == 'V' || jobz == 'v'; }
// Plain character arithmetic, so the locale plays no part: 'v' becomes 'V', while 'V', digits and
// anything else outside a to z come back unchanged.
inline char up(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// uplo at position `at`, then n, a and lda (the eigen-solvers and sytrd).
template <typename T, typename I>
void eigen_problem(const char* name, int at, char uplo, I n, const T* a, I lda) {
  // Positions are the caller's argument numbers and run on from `at`. syev passes 2, so uplo is 2,
  // n is 3, a is 4 and lda is 5; sytrd passes 1 and gets 1 to 4.
  require(letter_of(uplo, "UuLl"), name, at);
  require(n >= 0, name, at + 1);
  // n is judged first because it serves here as both the row and the column count.
  matrix(name, a, at + 2, n, n, lda, at + 3);
}

// The bounds of the expert drivers from `vl_at` (vl, vu, il, iu, abstol).
template <typename I, typename R>
void expert_bounds(const char* name, char range, I n, R vl, R vu, I il, I iu, int vl_at) {
  // The range letter must already have been checked by the entry point. Here 'A', like any letter
  // other than V and I, simply puts no condition on the four bounds.
  const char r = up(range);
  // LAPACK's test, vu <= vl: a NaN bound passes it.
  if (r == 'V') require(n == 0 || !(vu <= vl), name, vl_at + 1);
  // With n = 5 and il = 3, iu may be 3 to 5. With n = 0 the tests leave exactly il = 1 and iu = 0,
  // LAPACK's way of writing an empty index range.
  if (r == 'I') {
    // The limit is max(1, n) and not n, or no il could pass for an empty problem.
    require(il >= 1 && il <= std::max<I>(1, n), name, vl_at + 2);
    // min(n, il) matters for n = 0 alone: il is then 1, and a plain iu >= il would contradict iu
    // <= n.
    require(iu >= std::min(n, il) && iu <= n, name, vl_at + 3);
  }
}

// The outputs of the expert drivers from `m_at` (m, w, z, ldz, work, lwork, [rwork,] iwork, ifail,
// info).
template <typename T, typename I, typename R>
void expert_outputs(const char* name, char jobz, I n, const I* m, const R* w, const T* z, I ldz, const T* work,
                    I lwork, const R* rwork, const I* iwork, const I* ifail, const I* info, int m_at) {
  const bool vectors = wants_vectors(jobz);
  // The complex routines have rwork between lwork and iwork, which moves every later position up
  // by one. With m_at = 12, iwork, ifail and info are 18, 19 and 20 for real types, but 19, 20 and
  // 21 for complex ones, where rwork takes 18.
  constexpr int extra = is_complex_v<T> ? 1 : 0;
  // Unlike w, m is needed even for n = 0, because the count of eigenvalues found is still written,
  // as zero.
  require(m != nullptr, name, m_at);
  require(w != nullptr || n == 0, name, m_at + 1);
  // ldz must be at least 1 even when z is not referenced, but it has to reach n only with
  // eigenvectors: n = 4 with ldz = 1 passes for jobz 'N' and fails for 'V'.
  require(ldz >= 1 && (!vectors || ldz >= n), name, m_at + 3);
  if (vectors) matrix(name, z, m_at + 2, n, n, ldz, m_at + 3);
  // No exception for n = 0: a workspace query stores its answer in work, whatever the order.
  require(work != nullptr, name, m_at + 4);
  // -1 asks for the workspace size and is let through here. Whether a length is long enough is not
  // judged at this point, since the answer depends on the device and is known to the back end
  // alone.
  require(lwork >= -1, name, m_at + 5);
  if constexpr (is_complex_v<T>) require(rwork != nullptr || n == 0, name, m_at + 6);
  require(iwork != nullptr || n == 0, name, m_at + 6 + extra);
  // ifail is referenced only when eigenvectors are computed, so a null pointer is accepted for
  // jobz 'N' at any n.
  require(ifail != nullptr || !vectors || n == 0, name, m_at + 7 + extra);
  require(info != nullptr, name, m_at + 8 + extra);
}

// The divide-and-conquer drivers' outputs and workspaces from w at `w_at`: w, work, lwork, [rwork,
// lrwork,] iwork, liwork, info.
template <typename T, typename I, typename R>
void dc_workspaces(const char* name, I n, const R* w, const T* work, I lwork, const R* rwork, I lrwork,
                   const I* iwork, I liwork, const I* info, int w_at) {
  // Complex types add both rwork and lrwork ahead of iwork, hence two places and not one. With
  // w_at = 6, iwork, liwork and info are 9, 10 and 11 for real types and 11, 12 and 13 for complex
  // ones.
  constexpr int extra = is_complex_v<T> ? 2 : 0;
  require(w != nullptr || n == 0, name, w_at);
  require(work != nullptr, name, w_at + 1);
  require(lwork >= -1, name, w_at + 2);
  if constexpr (is_complex_v<T>) {
    // Stricter than in the expert drivers, which allow a null rwork for n = 0: here a query writes
    // the lrwork answer into rwork, so the array must exist for any order.
    require(rwork != nullptr, name, w_at + 3);
    require(lrwork >= -1, name, w_at + 4);
  }
  // Required for n = 0 as well, for the same reason: the liwork answer of a query is returned in
  // iwork.
  require(iwork != nullptr, name, w_at + 3 + extra);
  // A -1 in any one of the lengths turns the whole call into a query, so each of them is allowed
  // to be -1 independently of the others.
  require(liwork >= -1, name, w_at + 4 + extra);
  require(info != nullptr, name, w_at + 5 + extra);
}

}  // namespace omp_check

// Sets the pattern that the templates below follow. omp_road gets two callables: the first turns
// the caller's pointers into values, checks them and starts the back end on the queue it is given;
// the second builds the verbose line. The second dereferences the scalar pointers with no test of
// its own, so it must not be called before they are known to be non-null.
template <typename T, typename I, typename R>
void trtrs_omp_offload_iface(const char* name, const char* uplo, const char* trans, const char* diag, const I* n,
                             const I* nrhs, const T* a, const I* lda, T* b, const I* ldb, I* info, void* interop) {
  omp::omp_road<I>(
      interop, info,
      [&](sycl::queue& queue) {
        using namespace omp_check;
        // The scalars are copied into locals first, and both the checks and the back end work from
        // these copies. The number beside each name is its place in the caller's argument list and
        // must match the one used in the check on it.
        const char ul = value(uplo, name, 1), op = value(trans, name, 2), dg = value(diag, name, 3);
        const I order = value(n, name, 4), rhs = value(nrhs, name, 5), ld = value(lda, name, 7);
        const I ldx = value(ldb, name, 9);
        require(letter_of(ul, "UuLl"), name, 1);
        require(transpose_letter(op), name, 2);
        require(letter_of(dg, "NnUu"), name, 3);
        // Both dimensions are checked before the matrix checks below, which take them as extents.
        require(order >= 0, name, 4);
        require(rhs >= 0, name, 5);
        // a is square of the order n, while b has n rows and one column for each right-hand side,
        // so ldb is measured against n and not against nrhs.
        matrix(name, a, 6, order, order, ld, 7);
        matrix(name, b, 8, order, rhs, ldx, 9);
        require(info != nullptr, name, 10);
        return usm::trtrs_omp_offload<T, I, R>(queue, up(ul), up(op), up(dg), order, rhs, a, ld, b, ldx, info, {});
      },
      [&] {
        return omp::line(name)("uplo", *uplo)("trans", *trans)("diag", *diag)("n", *n)("nrhs", *nrhs)("lda", *lda)(
                   "ldb", *ldb)
            .str();
      });
}

// syev and heev (rwork, complex only, null for syev).
template <typename T, typename I, typename R>
void syev_omp_offload_iface(const char* name, const char* jobz, const char* uplo, const I* n, T* a, const I* lda,
                            R* w, T* work, const I* lwork, R* rwork, I* info, void* interop) {
  omp::omp_road<I>(
      interop, info,
      [&](sycl::queue& queue) {
        using namespace omp_check;
        const char job = value(jobz, name, 1), ul = value(uplo, name, 2);
        const I order = value(n, name, 3), ld = value(lda, name, 5), length = value(lwork, name, 8);
        require(letter_of(job, "NnVv"), name, 1);
        eigen_problem(name, 2, ul, order, a, ld);
        // An empty problem has no eigenvalues to store, so w may then be null; work below gets no
        // such exception, as it receives the answer of a query.
        require(w != nullptr || order == 0, name, 6);
        require(work != nullptr, name, 7);
        require(length >= -1, name, 8);
        if constexpr (is_complex_v<T>) require(rwork != nullptr || order == 0, name, 9);
        // rwork holds position 9 in the complex routine and pushes info to 10. The real routine
        // has no rwork, so its info is 9.
        require(info != nullptr, name, is_complex_v<T> ? 10 : 9);
        // The branch not taken is discarded at compile time, so a real T never needs a heev back
        // end to exist, and the return type of the lambda is deduced from the remaining call
        // alone. The null rwork of the real routine is dropped here.
        if constexpr (is_complex_v<T>)
          return usm::heev_omp_offload<T, I, R>(queue, up(job), up(ul), order, a, ld, w, work, length, rwork, info,
                                                {});
        else
          return usm::syev_omp_offload<T, I, R>(queue, up(job), up(ul), order, a, ld, w, work, length, info, {});
      },
      [&] { return omp::line(name)("jobz", *jobz)("uplo", *uplo)("n", *n)("lda", *lda).str(); });
}

// syevd and heevd (rwork and lrwork, complex only, null for syevd).
template <typename T, typename I, typename R>
void syevd_omp_offload_iface(const char* name, const char* jobz, const char* uplo, const I* n, T* a, const I* lda,
                             R* w, T* work, const I* lwork, R* rwork, const I* lrwork, I* iwork, const I* liwork,
                             I* info, void* interop) {
  constexpr int extra = is_complex_v<T> ? 2 : 0;
  omp::omp_road<I>(
      interop, info,
      [&](sycl::queue& queue) {
        using namespace omp_check;
        const char job = value(jobz, name, 1), ul = value(uplo, name, 2);
        const I order = value(n, name, 3), ld = value(lda, name, 5), length = value(lwork, name, 8);
        // lrwork is null for syevd and must not be read there; the conditional evaluates its
        // second operand for complex types only. The zero that stands in for it is neither checked
        // nor passed on.
        const I rlength = is_complex_v<T> ? value(lrwork, name, 10) : I(0);
        // Position 10 for syevd, 12 for heevd, the same shift that dc_workspaces applies to its
        // own positions.
        const I ilength = value(liwork, name, 10 + extra);
        require(letter_of(job, "NnVv"), name, 1);
        eigen_problem(name, 2, ul, order, a, ld);
        dc_workspaces(name, order, static_cast<const R*>(w), static_cast<const T*>(work), length,
                      static_cast<const R*>(rwork), rlength, static_cast<const I*>(iwork), ilength,
                      static_cast<const I*>(info), 6);
        if constexpr (is_complex_v<T>)
          return usm::heevd_omp_offload<T, I, R>(queue, up(job), up(ul), order, a, ld, w, work, length, rwork, rlength,
                                                 iwork, ilength, info, {});
        else
          return usm::syevd_omp_offload<T, I, R>(queue, up(job), up(ul), order, a, ld, w, work, length, iwork,
                                                 ilength, info, {});
      },
      [&] { return omp::line(name)("jobz", *jobz)("uplo", *uplo)("n", *n)("lda", *lda).str(); });
}

// syevx and heevx (rwork, complex only, null for syevx).
template <typename T, typename I, typename R>
void syevx_omp_offload_iface(const char* name, const char* jobz, const char* range, const char* uplo, const I* n,
                             T* a, const I* lda, const R* vl, const R* vu, const I* il, const I* iu, const R* abstol,
                             I* m, R* w, T* z, const I* ldz, T* work, const I* lwork, R* rwork, I* iwork, I* ifail,
                             I* info, void* interop) {
  omp::omp_road<I>(
      interop, info,
      [&](sycl::queue& queue) {
        using namespace omp_check;
        const char job = value(jobz, name, 1), rg = value(range, name, 2), ul = value(uplo, name, 3);
        const I order = value(n, name, 4), ld = value(lda, name, 6);
        // The bounds and indices are resolved whatever range says, and the verbose line reads them
        // too, so a caller with range 'A' still has to pass readable scalars for all of them.
        const R lower = value(vl, name, 7), upper = value(vu, name, 8);
        const I first = value(il, name, 9), last = value(iu, name, 10);
        const R tol = value(abstol, name, 11);
        const I ldx = value(ldz, name, 15), length = value(lwork, name, 17);
        require(letter_of(job, "NnVv"), name, 1);
        // Has to come before expert_bounds, which would let an unknown letter through without
        // testing any bound.
        require(letter_of(rg, "AaVvIi"), name, 2);
        eigen_problem(name, 3, ul, order, a, ld);
        // vl is argument 7, which puts vu at 8, il at 9 and iu at 10.
        expert_bounds(name, rg, order, lower, upper, first, last, 7);
        // The outputs start with m at 12, so ldz is reported as 15 and lwork as 17, matching the
        // positions used when they were resolved above.
        expert_outputs(name, job, order, m, static_cast<const R*>(w), static_cast<const T*>(z), ldx,
                       static_cast<const T*>(work), length, static_cast<const R*>(rwork),
                       static_cast<const I*>(iwork), static_cast<const I*>(ifail), static_cast<const I*>(info), 12);
        if constexpr (is_complex_v<T>)
          return usm::heevx_omp_offload<T, I, R>(queue, up(job), up(rg), up(ul), order, a, ld, lower, upper, first,
                                                 last, tol, m, w, z, ldx, work, length, rwork, iwork, ifail, info, {});
        else
          return usm::syevx_omp_offload<T, I, R>(queue, up(job), up(rg), up(ul), order, a, ld, lower, upper, first,
                                                 last, tol, m, w, z, ldx, work, length, iwork, ifail, info, {});
      },
      [&] {
        // The bounds and the tolerance are converted to double, so that single and double
        // precision calls print them through the same type.
        return omp::line(name)("jobz", *jobz)("range", *range)("uplo", *uplo)("n", *n)("lda", *lda)(
                   "vl", static_cast<double>(*vl))("vu", static_cast<double>(*vu))("il", *il)("iu", *iu)(
                   "abstol", static_cast<double>(*abstol))("ldz", *ldz)
            .str();
      });
}

// sygvd and hegvd (rwork and lrwork, complex only, null for sygvd).
template <typename T, typename I, typename R>
void sygvd_omp_offload_iface(const char* name, const I* itype, const char* jobz, const char* uplo, const I* n, T* a,
                             const I* lda, T* b, const I* ldb, R* w, T* work, const I* lwork, R* rwork,
                             const I* lrwork, I* iwork, const I* liwork, I* info, void* interop) {
  constexpr int extra = is_complex_v<T> ? 2 : 0;
  omp::omp_road<I>(
      interop, info,
      [&](sycl::queue& queue) {
        using namespace omp_check;
        const I kind = value(itype, name, 1);
        const char job = value(jobz, name, 2), ul = value(uplo, name, 3);
        const I order = value(n, name, 4), ld = value(lda, name, 6), ldx = value(ldb, name, 8);
        const I length = value(lwork, name, 11);
        // As in syevd, the real routine passes a null lrwork, which this conditional leaves
        // unread.
        const I rlength = is_complex_v<T> ? value(lrwork, name, 13) : I(0);
        const I ilength = value(liwork, name, 13 + extra);
        // LAPACK numbers three forms of the generalized problem from 1, so 0 and 4 are both
        // refused.
        require(kind >= 1 && kind <= 3, name, 1);
        require(letter_of(job, "NnVv"), name, 2);
        eigen_problem(name, 3, ul, order, a, ld);
        // eigen_problem covers a alone, so b needs its own check. It comes second because it
        // relies on the order having been found non-negative there.
        matrix(name, b, 7, order, order, ldx, 8);
        // w is argument 9 here, three places later than in syevd because of itype, b and ldb. For
        // hegvd that gives lrwork 13, liwork 15 and info 16.
        dc_workspaces(name, order, static_cast<const R*>(w), static_cast<const T*>(work), length,
                      static_cast<const R*>(rwork), rlength, static_cast<const I*>(iwork), ilength,
                      static_cast<const I*>(info), 9);
        if constexpr (is_complex_v<T>)
          return usm::hegvd_omp_offload<T, I, R>(queue, kind, up(job), up(ul), order, a, ld, b, ldx, w, work, length,
                                                 rwork, rlength, iwork, ilength, info, {});
        else
          return usm::sygvd_omp_offload<T, I, R>(queue, kind, up(job), up(ul), order, a, ld, b, ldx, w, work, length,
                                                 iwork, ilength, info, {});
      },
      [&] {
        return omp::line(name)("itype", *itype)("jobz", *jobz)("uplo", *uplo)("n", *n)("lda", *lda)("ldb", *ldb)
            .str();
      });
}

// sygvx and hegvx (rwork, complex only, null for sygvx).
template <typename T, typename I, typename R>
void sygvx_omp_offload_iface(const char* name, const I* itype, const char* jobz, const char* range, const char* uplo,
                             const I* n, T* a, const I* lda, T* b, const I* ldb, const R* vl, const R* vu,
                             const I* il, const I* iu, const R* abstol, I* m, R* w, T* z, const I* ldz, T* work,
                             const I* lwork, R* rwork, I* iwork, I* ifail, I* info, void* interop) {
  omp::omp_road<I>(
      interop, info,
      [&](sycl::queue& queue) {
        using namespace omp_check;
        const I kind = value(itype, name, 1);
        const char job = value(jobz, name, 2), rg = value(range, name, 3), ul = value(uplo, name, 4);
        const I order = value(n, name, 5), ld = value(lda, name, 7), ldx = value(ldb, name, 9);
        const R lower = value(vl, name, 10), upper = value(vu, name, 11);
        const I first = value(il, name, 12), last = value(iu, name, 13);
        const R tol = value(abstol, name, 14);
        // ldy is the leading dimension of z in this routine, because ldx already stands for that
        // of b. In syevx above, ldx is the one of z, so code moved between the two must swap the
        // names.
        const I ldy = value(ldz, name, 18), length = value(lwork, name, 20);
        require(kind >= 1 && kind <= 3, name, 1);
        require(letter_of(job, "NnVv"), name, 2);
        require(letter_of(rg, "AaVvIi"), name, 3);
        eigen_problem(name, 4, ul, order, a, ld);
        matrix(name, b, 8, order, order, ldx, 9);
        // itype, b and ldb come ahead of the bounds, so vl is 10 here against 7 in syevx, and the
        // outputs checked next start at 15 against 12.
        expert_bounds(name, rg, order, lower, upper, first, last, 10);
        expert_outputs(name, job, order, m, static_cast<const R*>(w), static_cast<const T*>(z), ldy,
                       static_cast<const T*>(work), length, static_cast<const R*>(rwork),
                       static_cast<const I*>(iwork), static_cast<const I*>(ifail), static_cast<const I*>(info), 15);
        if constexpr (is_complex_v<T>)
          return usm::hegvx_omp_offload<T, I, R>(queue, kind, up(job), up(rg), up(ul), order, a, ld, b, ldx, lower,
                                                 upper, first, last, tol, m, w, z, ldy, work, length, rwork, iwork,
                                                 ifail, info, {});
        else
          return usm::sygvx_omp_offload<T, I, R>(queue, kind, up(job), up(rg), up(ul), order, a, ld, b, ldx, lower,
                                                 upper, first, last, tol, m, w, z, ldy, work, length, iwork, ifail,
                                                 info, {});
      },
      [&] {
        return omp::line(name)("itype", *itype)("jobz", *jobz)("range", *range)("uplo", *uplo)("n", *n)("lda", *lda)(
                   "ldb", *ldb)("vl", static_cast<double>(*vl))("vu", static_cast<double>(*vu))("il", *il)("iu", *iu)(
                   "abstol", static_cast<double>(*abstol))("ldz", *ldz)
            .str();
      });
}

// sytrd and hetrd.
template <typename T, typename I, typename R>
void sytrd_omp_offload_iface(const char* name, const char* uplo, const I* n, T* a, const I* lda, R* d, R* e, T* tau,
                             T* work, const I* lwork, I* info, void* interop) {
  omp::omp_road<I>(
      interop, info,
      [&](sycl::queue& queue) {
        using namespace omp_check;
        const char ul = value(uplo, name, 1);
        const I order = value(n, name, 2), ld = value(lda, name, 4), length = value(lwork, name, 9);
        // uplo is the first argument, as the reduction has no jobz, so n, a and lda are 2, 3 and
        // 4.
        eigen_problem(name, 1, ul, order, a, ld);
        require(d != nullptr || order == 0, name, 5);
        // e and tau each hold n - 1 entries, so a problem of order 1 has nothing to put in them
        // and they may be null, while d still needs its one element.
        require(e != nullptr || order <= 1, name, 6);
        require(tau != nullptr || order <= 1, name, 7);
        require(work != nullptr, name, 8);
        require(length >= -1, name, 9);
        require(info != nullptr, name, 10);
        if constexpr (is_complex_v<T>)
          return usm::hetrd_omp_offload<T, I, R>(queue, up(ul), order, a, ld, d, e, tau, work, length, info, {});
        else
          return usm::sytrd_omp_offload<T, I, R>(queue, up(ul), order, a, ld, d, e, tau, work, length, info, {});
      },
      [&] { return omp::line(name)("uplo", *uplo)("n", *n)("lda", *lda).str(); });
}

// Finds the eigenvalues of a tridiagonal matrix given by its diagonal d and off-diagonal e, with
// eigenvectors in z on request. d, e and work are real even when z is complex, so one back end
// template serves both kinds of T and no branch on the type is needed. There is no lwork argument,
// hence no workspace query either.
template <typename T, typename I, typename R>
void steqr_omp_offload_iface(const char* name, const char* compz, const I* n, R* d, R* e, T* z, const I* ldz,
                             R* work, I* info, void* interop) {
  omp::omp_road<I>(
      interop, info,
      [&](sycl::queue& queue) {
        using namespace omp_check;
        const char job = value(compz, name, 1);
        const I order = value(n, name, 2), ldx = value(ldz, name, 6);
        // An unknown letter would set this flag too, but the next check refuses such a letter
        // before the flag is used.
        const bool vectors = up(job) != 'N';
        require(letter_of(job, "NnVvIi"), name, 1);
        // Without vectors no matrix bounds n, so d's n reals must be addressable on their own.
        require(order >= 0 && utility::addressable<R>(order), name, 2);
        require(d != nullptr || order == 0, name, 3);
        require(e != nullptr || order <= 1, name, 4);
        // Without vectors any ldz from 1 up will do: n = 8 and ldz = 1 pass for compz 'N', while
        // 'V' and 'I' need at least 8.
        require(ldx >= 1 && (!vectors || ldx >= order), name, 6);
        if (vectors) matrix(name, z, 5, order, order, ldx, 6);
        // work is needed only when vectors are updated and there is an off-diagonal to eliminate.
        // Since no query ever writes to it, null is accepted otherwise, unlike in the routines
        // that take lwork.
        require(work != nullptr || !vectors || order <= 1, name, 7);
        require(info != nullptr, name, 8);
        return usm::steqr_omp_offload<T, I, R>(queue, up(job), order, d, e, z, ldx, work, info, {});
      },
      [&] { return omp::line(name)("compz", *compz)("n", *n)("ldz", *ldz).str(); });
}

// orgqr and ungqr.
template <typename T, typename I, typename R>
void orgqr_omp_offload_iface(const char* name, const I* m, const I* n, const I* k, T* a, const I* lda, const T* tau,
                             T* work, const I* lwork, I* info, void* interop) {
  omp::omp_road<I>(
      interop, info,
      [&](sycl::queue& queue) {
        using namespace omp_check;
        const I rows = value(m, name, 1), cols = value(n, name, 2), count = value(k, name, 3);
        const I ld = value(lda, name, 5), length = value(lwork, name, 8);
        require(rows >= 0, name, 1);
        // Q has orthonormal columns of length m, so there cannot be more than m of them. Together
        // with the next check this keeps k <= n <= m: 6, 4 and 3 for m, n and k pass, but n = 7
        // with m = 6 is refused.
        require(cols >= 0 && cols <= rows, name, 2);
        require(count >= 0 && count <= cols, name, 3);
        matrix(name, a, 4, rows, cols, ld, 5);
        // tau has one scalar for each reflector, so it is tied to k and not to n: with k = 0 it
        // may be null even when columns are requested.
        require(tau != nullptr || count == 0, name, 6);
        require(work != nullptr, name, 7);
        require(length >= -1, name, 8);
        require(info != nullptr, name, 9);
        if constexpr (is_complex_v<T>)
          return usm::ungqr_omp_offload<T, I, R>(queue, rows, cols, count, a, ld, tau, work, length, info, {});
        else
          return usm::orgqr_omp_offload<T, I, R>(queue, rows, cols, count, a, ld, tau, work, length, info, {});
      },
      [&] { return omp::line(name)("m", *m)("n", *n)("k", *k)("lda", *lda).str(); });
}

// ormqr and unmqr: trans 'N' or 'T' for the real types, 'N' or 'C' for the complex ones.
template <typename T, typename I, typename R>
void ormqr_omp_offload_iface(const char* name, const char* side, const char* trans, const I* m, const I* n,
                             const I* k, const T* a, const I* lda, const T* tau, T* c, const I* ldc, T* work,
                             const I* lwork, I* info, void* interop) {
  omp::omp_road<I>(
      interop, info,
      [&](sycl::queue& queue) {
        using namespace omp_check;
        const char sd = value(side, name, 1), op = value(trans, name, 2);
        const I rows = value(m, name, 3), cols = value(n, name, 4), count = value(k, name, 5);
        const I ld = value(lda, name, 7), ldx = value(ldc, name, 10), length = value(lwork, name, 12);
        require(letter_of(sd, "LlRr"), name, 1);
        // The letter set depends on the type: 'T' is refused for complex matrices and 'C' for real
        // ones, although the triangular solve above takes its letter through a check that does not
        // look at T.
        require(letter_of(op, is_complex_v<T> ? "NnCc" : "NnTt"), name, 2);
        require(rows >= 0, name, 3);
        require(cols >= 0, name, 4);
        // nq is the order of Q, which has to fit the side it is applied from. For a 6 by 4 matrix
        // c, side 'L' gives 6 and side 'R' gives 4, and this bounds both k and the rows of a.
        const I nq = up(sd) == 'L' ? rows : cols;
        require(count >= 0 && count <= nq, name, 5);
        // a holds one reflector per column, so it is nq by k, and lda is measured against nq. For
        // side 'R' that is the column count of c, not its row count.
        matrix(name, a, 6, nq, count, ld, 7);
        require(tau != nullptr || count == 0, name, 8);
        // c is m by n whichever side Q is on, so its check uses rows and cols and not nq.
        matrix(name, static_cast<const T*>(c), 9, rows, cols, ldx, 10);
        require(work != nullptr, name, 11);
        require(length >= -1, name, 12);
        require(info != nullptr, name, 13);
        if constexpr (is_complex_v<T>)
          return usm::unmqr_omp_offload<T, I, R>(queue, up(sd), up(op), rows, cols, count, a, ld, tau, c, ldx, work,
                                                 length, info, {});
        else
          return usm::ormqr_omp_offload<T, I, R>(queue, up(sd), up(op), rows, cols, count, a, ld, tau, c, ldx, work,
                                                 length, info, {});
      },
      [&] {
        return omp::line(name)("side", *side)("trans", *trans)("m", *m)("n", *n)("k", *k)("lda", *lda)("ldc", *ldc)
            .str();
      });
}

}  // namespace tavrin::qorv::lapack::internal
