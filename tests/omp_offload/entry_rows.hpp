// Every OpenMP C entry, one row per routine: each row calls its routine's entry with valid arguments on
// small problems, for the four precisions (run[p]) and either integer width (call::wide), through the
// interop object it is given, preparing its operands with the other entries where it needs them (the
// LU factors of a solve, say). It checks info and, where it is cheap, a residual. tests/omp_offload's
// every_entry runs the rows to completion on both devices; the fault-injection suite runs each entry
// of each row with its first allocations failed (call::before and call::after).
#pragma once

#include <algorithm>
#include <cmath>
#include <complex>
#include <functional>
#include <limits>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include <omptarget_standin.h>

#include "../common/test_kit.hpp"
#include "c_calls.h"
#include "c_solver_calls.h"
#include "eigen_calls.h"
#include "omp_test_support.hpp"

namespace qorv_test::omp::entry_rows {

using namespace qorv_test::omp;
using tavrin::qorv::lapack::is_complex_v;
using tavrin::qorv::lapack::real_t;

// Integers of the entry's width in shared USM: int (LP64) or long (ILP64).
class ints {
 public:
  // One of the two optionals is filled, chosen by the width, and the other stays empty. For LP64
  // the values are narrowed to int one by one, so they must fit in an int.
  ints(sycl::queue& q, bool wide, const std::vector<long>& init) : wide_(wide) {
    if (wide)
      i64_.emplace(q, init);
    else
      i32_.emplace(q, std::vector<int>(init.begin(), init.end()));
  }
  // Goes through the vector constructor, so count elements of the entry's width start at fill;
  // without a fill they start at zero.
  ints(sycl::queue& q, bool wide, std::size_t count, long fill = 0) : ints(q, wide, std::vector<long>(count, fill)) {}
  // The pointer is untyped because the element type is known only at run time; the receiver must
  // read it at the same width that this object was built with.
  void* get() const { return wide_ ? static_cast<void*>(i64_->get()) : static_cast<void*>(i32_->get()); }
  // The offset k counts elements, not bytes, because it is added before the cast to void*. With
  // 4-byte int and 8-byte long, at(4) lies 16 bytes in for LP64 and 32 bytes in for ILP64.
  void* at(std::size_t k) const {
    return wide_ ? static_cast<void*>(i64_->get() + k) : static_cast<void*>(i32_->get() + k);
  }
  // Both widths come back as long, so a row can state its expected values once.
  std::vector<long> values() const { return wide_ ? i64_->values() : as_long(i32_->values()); }

 private:
  // Says which optional holds the data; the accessors dereference that one without a further test,
  // so it must match what the constructor filled.
  bool wide_;
  std::optional<usm<int>> i32_;
  std::optional<usm<long>> i64_;
};

// What a row gets: the queue behind the interop object, the object, the width and random data.
struct call {
  // The queue and the interop object are borrowed: both must outlive the call object, and the
  // operands that the rows allocate are tied to this queue.
  sycl::queue& q;
  void* io;
  int wide;
  // The fixed seed gives a fresh call object the same sequence of numbers each time. The rows draw
  // their operands from it in turn, so adding or reordering draws in a row changes its later
  // matrices.
  std::mt19937 gen{11};
  // Run just before and just after the call of the row's own entry (not the calls that prepare its
  // operands or ask for its workspace): the fault-injection suite fails that call's allocations.
  void (*before)() = nullptr;
  // These are plain function pointers, so a hook cannot capture anything and has to keep its state
  // elsewhere.
  void (*after)() = nullptr;
  // info entries, -9 before the call.
  ints info(std::size_t count = 1) { return ints(q, wide, count, -9); }
  // The row's own call of its entry.
  template <typename F>
  void entry(F&& f) {
    // The two hooks are tested separately, so either may be left null. They enclose nothing but f,
    // which is why the rows make their preparing calls and workspace queries outside entry().
    if (before != nullptr) before();
    f();
    if (after != nullptr) after();
  }
};

// The real type behind T: float for both float and std::complex<float>, double for the other two
// precisions.
template <typename T>
using R = real_t<T>;

// Machine epsilon of the real type, widened to double so that the residuals of all four precisions
// are computed in one type.
template <typename T>
double eps() {
  return std::numeric_limits<R<T>>::epsilon();
}

// A well-conditioned m x n matrix (leading dimension ld): random entries, n added on the diagonal.
template <typename T>
std::vector<T> general(call& c, long m, long n, long ld) {
  // The shift put on the diagonal is n + 1, on min(m, n) elements. When a batch is drawn as one
  // long column (n = 1), only element 0 is shifted, by 2, so rows that need strong diagonals in
  // each matrix add their own shift.
  auto a = qorv_test::random_matrix<T>(m, n, ld, c.gen, T(0));
  for (long i = 0; i < std::min(m, n); ++i) a[i + i * ld] += T(R<T>(n + 1));
  return a;
}
// A Hermitian positive definite n x n matrix, both triangles stored.
template <typename T>
std::vector<T> hermitian(call& c, long n, long ld) {
  // Averages b with its conjugate transpose, which makes the result Hermitian with a real
  // diagonal, then adds 2n on the diagonal. That raises each eigenvalue by 2n, so by 10 for n = 5.
  // Rows n to ld - 1 are padding and stay zero.
  const auto b = qorv_test::random_matrix<T>(n, n, ld, c.gen, T(0));
  std::vector<T> a(b.size(), T(0));
  for (long j = 0; j < n; ++j)
    for (long i = 0; i < n; ++i) {
      // For complex types y must be conjugated: a plain transpose would give a complex symmetric
      // matrix, and its diagonal would keep imaginary parts.
      T x = b[i + j * ld], y = b[j + i * ld];
      if constexpr (is_complex_v<T>) y = std::conj(y);
      a[i + j * ld] = (x + y) * R<T>(0.5) + T(i == j ? R<T>(2 * n) : R<T>(0));
    }
  return a;
}
// The result is packed, so its leading dimension is n and callers pass n where other operands pass
// their lda.
template <typename T>
std::vector<T> identity(long n) {
  std::vector<T> x(n * n, T(0));
  for (long i = 0; i < n; ++i) x[i + i * n] = T(1);
  return x;
}
// The upper (or lower) triangle of a, zero elsewhere.
template <typename T>
std::vector<T> triangle(std::vector<T> a, long n, long ld, bool upper) {
  // Works on its own copy, taken by value, and clears the strictly lower part for upper and the
  // strictly upper part otherwise. The diagonal and the padding rows below row n stay as they
  // were.
  for (long j = 0; j < n; ++j)
    for (long i = 0; i < n; ++i)
      if (upper ? i > j : i < j) a[i + j * ld] = T(0);
  return a;
}

// ||A X - B||_1 / (n ||A||_1 ||X||_1 eps) for A n x n, X and B n x nrhs.
template <typename T>
double solve_error(long n, long nrhs, const std::vector<T>& a, long lda, const std::vector<T>& x, long ldx,
                   const std::vector<T>& b, long ldb) {
  // The product comes back packed with leading dimension n, while b keeps its own ldb; hence the
  // two different strides in the subtraction.
  auto ax = qorv_test::multiply<T>(n, nrhs, n, a.data(), lda, x.data(), ldx);
  for (long j = 0; j < nrhs; ++j)
    for (long i = 0; i < n; ++i) ax[i + j * n] -= b[i + j * ldb];
  // Dividing by the norms and by eps leaves a number without units, so one limit can serve float
  // and double alike.
  const double scale = n * qorv_test::norm1(n, n, a.data(), lda) * qorv_test::norm1(n, nrhs, x.data(), ldx) * eps<T>();
  return qorv_test::norm1(n, nrhs, ax.data(), n) / scale;
}

// The workspace size a query left in w[0].
template <typename T>
long answer(const usm<T>& w) {
  // The size arrives as an element of type T, so its real part is taken and rounded up. The floor
  // of 1 means a reported 0 still gives a buffer of one element.
  return std::max(1L, static_cast<long>(std::ceil(std::real(w.values()[0]))));
}

// Upper limit for the scaled residuals. They are already divided by eps, so the limit does not
// depend on the precision.
inline constexpr double bound = 50;

// ---- The rows: one per routine, each a template over the element type.

template <typename T>
void getrf(call& c) {
  // A tall matrix whose leading dimension exceeds m, so columns start 7 elements apart while 6
  // rows are used; mixing up m and lda would address the wrong elements.
  const long m = 6, n = 4, lda = 7;
  usm<T> a(c.q, general<T>(c, m, n, lda));
  // There are min(m, n) = 4 pivots. info still holds -9 when the entry is called, so an entry that
  // does not write it fails the comparison with 0.
  ints ipiv(c.q, c.wide, n), info = c.info();
  c.entry([&] { c_getrf(letter<T>(), c.wide, m, n, a.get(), lda, ipiv.get(), info.get(), c.io); });
  EXPECT_EQ(info.values()[0], 0);
  // Pivots are row numbers counted from 1, and with m = 6 rows a column may swap with any row from
  // 1 to 6, not just with the first n.
  for (long v : ipiv.values()) EXPECT_TRUE(v >= 1 && v <= m) << v;
}

// The wide counterpart of the getrf row: 4 rows, 6 columns, no pivot array. No rows can be
// exchanged here, so the factorization depends on the diagonal shift of general(), which is 7 for
// n = 6.
template <typename T>
void getrfnp(call& c) {
  const long m = 4, n = 6, lda = 5;
  usm<T> a(c.q, general<T>(c, m, n, lda));
  ints info = c.info();
  c.entry([&] { c_getrfnp(letter<T>(), c.wide, m, n, a.get(), lda, info.get(), c.io); });
  EXPECT_EQ(info.values()[0], 0);
}

// Factor first, then ask for the workspace, then invert. The inverse overwrites the factors in a,
// so the untouched a0 is kept to check A X = I.
template <typename T>
void getri(call& c) {
  const long n = 5, lda = 6;
  const auto a0 = general<T>(c, n, n, lda);
  usm<T> a(c.q, a0), w1(c.q, 1);
  ints ipiv(c.q, c.wide, n), info = c.info();
  c_getrf(letter<T>(), c.wide, n, n, a.get(), lda, ipiv.get(), info.get(), c.io);
  // An lwork of -1 is the LAPACK workspace query: the size is written to w1 and the matrix is left
  // alone, so the factors are still there for the real call.
  c_getri(letter<T>(), c.wide, n, a.get(), lda, ipiv.get(), w1.get(), -1, info.get(), c.io);
  const long lwork = answer(w1);
  usm<T> work(c.q, lwork);
  c.entry([&] { c_getri(letter<T>(), c.wide, n, a.get(), lda, ipiv.get(), work.get(), lwork, info.get(), c.io); });
  EXPECT_EQ(info.values()[0], 0);
  EXPECT_LT(solve_error<T>(n, n, a0, lda, a.values(), lda, identity<T>(n), n), bound);
}

template <typename T>
void getrs(call& c) {
  const long n = 5, nrhs = 2, lda = 6, ldb = 7;
  const auto a0 = general<T>(c, n, n, lda);
  const auto b0 = qorv_test::random_matrix<T>(n, nrhs, ldb, c.gen, T(0));
  usm<T> a(c.q, a0), b(c.q, b0);
  ints ipiv(c.q, c.wide, n), info = c.info();
  c_getrf(letter<T>(), c.wide, n, n, a.get(), lda, ipiv.get(), info.get(), c.io);
  // The solution replaces b, which is why b0 is kept for the residual. The factors, ipiv and lda
  // must be the ones that the getrf call above produced.
  c.entry([&] {
    c_getrs(letter<T>(), c.wide, 'N', n, nrhs, a.get(), lda, ipiv.get(), b.get(), ldb, info.get(), c.io);
  });
  EXPECT_EQ(info.values()[0], 0);
  EXPECT_LT(solve_error<T>(n, nrhs, a0, lda, b.values(), ldb, b0, ldb), bound);
}

template <typename T>
void getrf_batch_strided(call& c) {
  const long n = 4, lda = 5, sa = lda * n, batch = 2;
  // The whole batch is drawn as one column of sa * batch = 40 elements, matrix k starting at k *
  // sa. general() therefore does not see the separate diagonals, and the loop below strengthens
  // them.
  usm<T> a(c.q, general<T>(c, sa * batch, 1, sa * batch));
  // Adds 8 to each diagonal element from the host. For k = 1 and i = 2 the index is 20 + 2 + 10 =
  // 32, row 2 of column 2 in the second matrix.
  for (long k = 0; k < batch; ++k)
    for (long i = 0; i < n; ++i) a.get()[k * sa + i + i * lda] += T(8);
  // The pivots of matrix k start at k * n, matching the stride n given to the entry, and there is
  // one info per matrix.
  ints ipiv(c.q, c.wide, n * batch), info = c.info(batch);
  c.entry([&] {
    c_getrf_batch_strided(letter<T>(), c.wide, n, n, a.get(), lda, sa, ipiv.get(), n, batch, info.get(), c.io);
  });
  EXPECT_EQ(info.values(), std::vector<long>(batch, 0));
}

template <typename T>
void getrfnp_batch_strided(call& c) {
  const long n = 4, lda = 5, sa = lda * n, batch = 2;
  usm<T> a(c.q, general<T>(c, sa * batch, 1, sa * batch));
  // Without pivoting a small diagonal element cannot be swapped away, so the shift has to reach
  // the diagonals of both matrices, not just element 0 of the column.
  for (long k = 0; k < batch; ++k)
    for (long i = 0; i < n; ++i) a.get()[k * sa + i + i * lda] += T(8);
  ints info = c.info(batch);
  c.entry([&] { c_getrfnp_batch_strided(letter<T>(), c.wide, n, n, a.get(), lda, sa, batch, info.get(), c.io); });
  EXPECT_EQ(info.values(), std::vector<long>(batch, 0));
}

// Two groups: one 3 x 3 matrix, then two 4 x 5 ones.
template <typename T, bool Pivoting>
void grouped_lu(call& c) {
  // Shapes are given per group but matrices one by one: matrix 0 belongs to group 0, matrices 1
  // and 2 to group 1. That makes three matrix pointers, three pivot pointers and three info
  // values, though the group count passed is 2.
  const long m[2] = {3, 4}, n[2] = {3, 5}, lda[2] = {4, 4}, sizes[2] = {1, 2};
  usm<T> a0(c.q, general<T>(c, 3, 3, 4)), a1(c.q, general<T>(c, 4, 5, 4)), a2(c.q, general<T>(c, 4, 5, 4));
  ints p0(c.q, c.wide, 3), p1(c.q, c.wide, 4), p2(c.q, c.wide, 4), info = c.info(3);
  // The pointer arrays are themselves in USM, and their order must follow the groups. The matrices
  // and pivots that they point to must stay alive until the call is over.
  usm<void*> mats(c.q, std::vector<void*>{a0.get(), a1.get(), a2.get()});
  usm<void*> pivs(c.q, std::vector<void*>{p0.get(), p1.get(), p2.get()});
  c.entry([&] {
    // Both entries take the same groups. The unpivoted one has no pivot argument, so pivs is built
    // in either case but read in the first branch only.
    if constexpr (Pivoting)
      c_getrf_batch(letter<T>(), c.wide, m, n, mats.get(), lda, pivs.get(), 2, sizes, info.get(), c.io);
    else
      c_getrfnp_batch(letter<T>(), c.wide, m, n, mats.get(), lda, 2, sizes, info.get(), c.io);
  });
  EXPECT_EQ(info.values(), std::vector<long>(3, 0));
}
// A wrapper with the element type as its single template parameter, the form that QORV_ROW needs
// to instantiate it as r<T>.
template <typename T>
void getrf_batch(call& c) {
  grouped_lu<T, true>(c);
}
template <typename T>
void getrfnp_batch(call& c) {
  grouped_lu<T, false>(c);
}

template <typename T>
void gebrd(call& c) {
  // For m >= n the reduction gives n diagonal and n - 1 off-diagonal elements, so e has one
  // element to spare. The row checks info and no residual.
  const long m = 6, n = 4, lda = 7;
  usm<T> a(c.q, general<T>(c, m, n, lda)), tauq(c.q, n), taup(c.q, n), w1(c.q, 1);
  usm<R<T>> d(c.q, n), e(c.q, n);
  ints info = c.info();
  const char p = letter<T>();
  c_gebrd(p, c.wide, m, n, a.get(), lda, d.get(), e.get(), tauq.get(), taup.get(), w1.get(), -1, info.get(), c.io);
  const long lwork = answer(w1);
  usm<T> work(c.q, lwork);
  c.entry([&] {
    c_gebrd(p, c.wide, m, n, a.get(), lda, d.get(), e.get(), tauq.get(), taup.get(), work.get(), lwork,
            info.get(), c.io);
  });
  EXPECT_EQ(info.values()[0], 0);
}

// The squares of the singular values add up to ||A||_F^2.
template <typename T>
void gesvd(call& c) {
  // k is min(m, n), the number of singular values. 'A' asks for the full square factors, hence m *
  // m elements for u and n * n for vt, and rwork has the 5 * k elements that the complex routine
  // needs.
  const long m = 6, n = 4, lda = 7, k = 4;
  const auto a0 = general<T>(c, m, n, lda);
  usm<T> a(c.q, a0), u(c.q, m * m), vt(c.q, n * n), w1(c.q, 1);
  usm<R<T>> s(c.q, k), rwork(c.q, 5 * k);
  ints info = c.info();
  const char p = letter<T>();
  c_gesvd(p, c.wide, 'A', 'A', m, n, a.get(), lda, s.get(), u.get(), m, vt.get(), n, w1.get(), -1, rwork.get(),
          info.get(), c.io);
  const long lwork = answer(w1);
  usm<T> work(c.q, lwork);
  c.entry([&] {
    c_gesvd(p, c.wide, 'A', 'A', m, n, a.get(), lda, s.get(), u.get(), m, vt.get(), n, work.get(), lwork,
            rwork.get(), info.get(), c.io);
  });
  EXPECT_EQ(info.values()[0], 0);
  // The sum is taken over a0 because the entry overwrites a. std::norm gives the squared
  // magnitude, so no square root is needed on either side, and the padding row of lda = 7 is
  // skipped.
  double frobenius = 0, squares = 0;
  for (long j = 0; j < n; ++j)
    for (long i = 0; i < m; ++i) frobenius += std::norm(a0[i + j * lda]);
  for (R<T> x : s.values()) squares += double(x) * x;
  // The tolerance grows with the size of the sum, which makes it a relative one of 100 eps.
  EXPECT_NEAR(squares, frobenius, 100 * eps<T>() * frobenius);
}

template <typename T>
void gesvda_batch(call& c) {
  const long m = 5, n = 3, lda = 5, sa = lda * n, k = 3, batch = 2;
  // The outputs are packed per matrix: for k = 3, u advances by m * k = 15 elements, vt by k * n =
  // 9 and s by 3, the same strides that the call below passes.
  usm<T> a(c.q, general<T>(c, sa * batch, 1, sa * batch)), u(c.q, m * k * batch), vt(c.q, k * n * batch), w1(c.q, 1);
  usm<R<T>> s(c.q, k * batch), residual(c.q, batch);
  ints iparm(c.q, c.wide, 16), rank(c.q, c.wide, batch), info = c.info(batch);
  // The query and the real call share this lambda, so they can differ in nothing but the workspace
  // and its length. Only the second goes through c.entry.
  auto run = [&](T* work, long lwork) {
    c_gesvda_batch(letter<T>(), c.wide, iparm.get(), rank.get(), m, n, a.get(), lda, sa, s.get(), k, u.get(), m,
                   m * k, vt.get(), k, k * n, 1e-3, residual.get(), work, lwork, batch, info.get(), c.io);
  };
  run(w1.get(), -1);
  const long lwork = answer(w1);
  usm<T> work(c.q, lwork);
  c.entry([&] { run(work.get(), lwork); });
  EXPECT_EQ(info.values(), std::vector<long>(batch, 0));
  // One rank per matrix, and both must come out as the full k = 3.
  EXPECT_EQ(rank.values(), std::vector<long>(batch, k));
}

// The eigenpairs of the symmetric or Hermitian rows: ||A Z - Z diag(w)|| over the m pairs found.
template <typename T>
void expect_eigenpairs(long n, long m, const std::vector<T>& a, long lda, const usm<T>& z, long ldz,
                       const usm<R<T>>& w) {
  // The values are fetched once into local vectors, which must live until the residual is computed
  // because raw pointers into them are passed on. z may be the input matrix itself where a routine
  // returns its vectors in place.
  const auto zv = z.values();
  const auto wv = w.values();
  EXPECT_LT(qorv_test::eigen_residual<T>(n, m, a.data(), lda, zv.data(), ldz, wv.data()), bound);
}

template <typename T>
void syev(call& c) {
  // With 'V' the eigenvectors replace a, so a is passed below as Z and a0 as A. The 3 * n elements
  // of rwork cover the 3n - 2 that the complex routine needs.
  const long n = 5, lda = 6;
  const auto a0 = hermitian<T>(c, n, lda);
  usm<T> a(c.q, a0), w1(c.q, 1);
  usm<R<T>> w(c.q, n), rwork(c.q, 3 * n);
  ints info = c.info();
  c_syev(letter<T>(), c.wide, 'V', 'U', n, a.get(), lda, w.get(), w1.get(), -1, rwork.get(), info.get(), c.io);
  const long lwork = answer(w1);
  usm<T> work(c.q, lwork);
  c.entry([&] {
    c_syev(letter<T>(), c.wide, 'V', 'U', n, a.get(), lda, w.get(), work.get(), lwork, rwork.get(), info.get(),
           c.io);
  });
  EXPECT_EQ(info.values()[0], 0);
  expect_eigenpairs<T>(n, n, a0, lda, a, lda, w);
}

template <typename T>
void syevd(call& c) {
  // The divide-and-conquer routine has three workspaces, so one query with three lengths of -1
  // fills w1, r1 and i1 together.
  const long n = 5, lda = 6;
  const auto a0 = hermitian<T>(c, n, lda);
  usm<T> a(c.q, a0), w1(c.q, 1);
  usm<R<T>> w(c.q, n), r1(c.q, 1);
  ints i1(c.q, c.wide, 1), info = c.info();
  const char p = letter<T>();
  c_syevd(p, c.wide, 'V', 'L', n, a.get(), lda, w.get(), w1.get(), -1, r1.get(), -1, i1.get(), -1, info.get(), c.io);
  // The integer size needs no rounding, just the same floor of 1 that answer() applies to the
  // other two.
  const long lw = answer(w1), lr = answer(r1), li = std::max(1L, i1.values()[0]);
  usm<T> work(c.q, lw);
  usm<R<T>> rwork(c.q, lr);
  ints iwork(c.q, c.wide, li);
  c.entry([&] {
    // The real routine has no real workspace besides work, so its length is passed as 0 for float
    // and double. rwork still has at least one element, which keeps the call the same for the four
    // types.
    c_syevd(p, c.wide, 'V', 'L', n, a.get(), lda, w.get(), work.get(), lw, rwork.get(), is_complex_v<T> ? lr : 0,
            iwork.get(), li, info.get(), c.io);
  });
  EXPECT_EQ(info.values()[0], 0);
  expect_eigenpairs<T>(n, n, a0, lda, a, lda, w);
}

// Eigenpairs 2 to 4 of 5.
template <typename T>
void syevx(call& c) {
  // Range 'I' selects by index, counted from 1 in ascending order: 2 to 4 gives three pairs. The
  // two zeros before them are the value bounds, which this range does not use.
  const long n = 5, lda = 6;
  const auto a0 = hermitian<T>(c, n, lda);
  usm<T> a(c.q, a0), z(c.q, n * n), w1(c.q, 1);
  usm<R<T>> w(c.q, n), rwork(c.q, 7 * n);
  ints m(c.q, c.wide, 1), iwork(c.q, c.wide, 5 * n), ifail(c.q, c.wide, n), info = c.info();
  auto run = [&](T* work, long lwork) {
    c_syevx(letter<T>(), c.wide, 'V', 'I', 'U', n, a.get(), lda, 0, 0, 2, 4, 0, m.get(), w.get(), z.get(), n, work,
            lwork, rwork.get(), iwork.get(), ifail.get(), info.get(), c.io);
  };
  run(w1.get(), -1);
  const long lwork = answer(w1);
  usm<T> work(c.q, lwork);
  c.entry([&] { run(work.get(), lwork); });
  EXPECT_EQ(info.values()[0], 0);
  // ASSERT leaves the row at once on a wrong count, because the check below reads exactly three
  // pairs from z and w.
  ASSERT_EQ(m.values()[0], 3);
  expect_eigenpairs<T>(n, 3, a0, lda, z, n, w);
}

template <typename T>
void sygvd(call& c) {
  // Problem type 1 is A x = lambda B x. B has to be positive definite, since the routine starts
  // from its Cholesky factorization, so both matrices come from hermitian().
  const long n = 4, lda = 5;
  usm<T> a(c.q, hermitian<T>(c, n, lda)), b(c.q, hermitian<T>(c, n, lda)), w1(c.q, 1);
  usm<R<T>> w(c.q, n), r1(c.q, 1);
  ints i1(c.q, c.wide, 1), info = c.info();
  const char p = letter<T>();
  c_sygvd(p, c.wide, 1, 'V', 'U', n, a.get(), lda, b.get(), lda, w.get(), w1.get(), -1, r1.get(), -1, i1.get(), -1,
          info.get(), c.io);
  const long lw = answer(w1), lr = answer(r1), li = std::max(1L, i1.values()[0]);
  usm<T> work(c.q, lw);
  usm<R<T>> rwork(c.q, lr);
  ints iwork(c.q, c.wide, li);
  c.entry([&] {
    c_sygvd(p, c.wide, 1, 'V', 'U', n, a.get(), lda, b.get(), lda, w.get(), work.get(), lw, rwork.get(),
            is_complex_v<T> ? lr : 0, iwork.get(), li, info.get(), c.io);
  });
  EXPECT_EQ(info.values()[0], 0);
}

template <typename T>
void sygvx(call& c) {
  const long n = 4, lda = 5;
  // Range 'A' asks for all eigenvalues, so neither the value bounds nor the index bounds count and
  // are passed as 0. z must then have room for n vectors, and m must come back as n.
  usm<T> a(c.q, hermitian<T>(c, n, lda)), b(c.q, hermitian<T>(c, n, lda)), z(c.q, n * n), w1(c.q, 1);
  usm<R<T>> w(c.q, n), rwork(c.q, 7 * n);
  ints m(c.q, c.wide, 1), iwork(c.q, c.wide, 5 * n), ifail(c.q, c.wide, n), info = c.info();
  auto run = [&](T* work, long lwork) {
    c_sygvx(letter<T>(), c.wide, 1, 'V', 'A', 'L', n, a.get(), lda, b.get(), lda, 0, 0, 0, 0, 0, m.get(), w.get(),
            z.get(), n, work, lwork, rwork.get(), iwork.get(), ifail.get(), info.get(), c.io);
  };
  run(w1.get(), -1);
  const long lwork = answer(w1);
  usm<T> work(c.q, lwork);
  c.entry([&] { run(work.get(), lwork); });
  EXPECT_EQ(info.values()[0], 0);
  EXPECT_EQ(m.values()[0], n);
}

template <typename T>
void sytrd(call& c) {
  // A matrix of order n needs n - 1 reflectors and off-diagonal elements; tau and e are allocated
  // with n, one more than is used.
  const long n = 5, lda = 6;
  usm<T> a(c.q, hermitian<T>(c, n, lda)), tau(c.q, n), w1(c.q, 1);
  usm<R<T>> d(c.q, n), e(c.q, n);
  ints info = c.info();
  const char p = letter<T>();
  c_sytrd(p, c.wide, 'L', n, a.get(), lda, d.get(), e.get(), tau.get(), w1.get(), -1, info.get(), c.io);
  const long lwork = answer(w1);
  usm<T> work(c.q, lwork);
  c.entry([&] {
    c_sytrd(p, c.wide, 'L', n, a.get(), lda, d.get(), e.get(), tau.get(), work.get(), lwork, info.get(), c.io);
  });
  EXPECT_EQ(info.values()[0], 0);
}

// The eigenvectors of a tridiagonal matrix, from the identity.
template <typename T>
void steqr(call& c) {
  const long n = 5;
  // A fixed tridiagonal matrix, with no random numbers drawn: five diagonal elements and four
  // beside them. 'I' makes the entry start z from the identity, so z needs no input, and 2 * n
  // covers the 2n - 2 workspace elements.
  usm<R<T>> d(c.q, std::vector<R<T>>{4, 3, 5, 2, 6}), e(c.q, std::vector<R<T>>{1, -1, 0.5, 2}), work(c.q, 2 * n);
  usm<T> z(c.q, n * n);
  ints info = c.info();
  c.entry([&] { c_steqr(letter<T>(), c.wide, 'I', n, d.get(), e.get(), z.get(), n, work.get(), info.get(), c.io); });
  EXPECT_EQ(info.values()[0], 0);
}

// The QR factors of an m x k matrix through the entries (geqrf's own row, where the factorization is
// the row's entry call).
template <typename T>
void qr_factors(call& c, long m, long k, usm<T>& a, usm<T>& tau, bool own_row = false) {
  // The matrix is packed here (leading dimension m), and callers must pass a and tau on with that
  // same m. The reflectors stay below the diagonal of a and their factors in tau; later calls need
  // both.
  usm<T> w1(c.q, 1);
  ints info = c.info();
  c_geqrf(letter<T>(), c.wide, m, k, a.get(), m, tau.get(), w1.get(), -1, info.get(), c.io);
  const long lwork = answer(w1);
  usm<T> work(c.q, lwork);
  const auto factor = [&] {
    c_geqrf(letter<T>(), c.wide, m, k, a.get(), m, tau.get(), work.get(), lwork, info.get(), c.io);
  };
  // When the factorization merely prepares operands it must not go through c.entry, or the hooks
  // would fire around geqrf instead of the entry that the row is about.
  if (own_row)
    c.entry(factor);
  else
    factor();
  EXPECT_EQ(info.values()[0], 0);
}

template <typename T>
void geqrf(call& c) {
  // With own_row set to true, the factorization inside the helper becomes this row's hooked call.
  const long m = 7, k = 4;
  usm<T> a(c.q, general<T>(c, m, k, m)), tau(c.q, k);
  qr_factors<T>(c, m, k, a, tau, true);
}

// Q's columns are orthonormal.
template <typename T>
void orgqr(call& c) {
  // The reflectors in a are overwritten by the first k = 4 columns of Q, each 7 long, so comparing
  // a with itself in the Gram matrix tests that Q^H Q = I.
  const long m = 7, k = 4;
  usm<T> a(c.q, general<T>(c, m, k, m)), tau(c.q, k), w1(c.q, 1);
  qr_factors<T>(c, m, k, a, tau);
  ints info = c.info();
  c_orgqr(letter<T>(), c.wide, m, k, k, a.get(), m, tau.get(), w1.get(), -1, info.get(), c.io);
  const long lwork = answer(w1);
  usm<T> work(c.q, lwork);
  c.entry([&] {
    c_orgqr(letter<T>(), c.wide, m, k, k, a.get(), m, tau.get(), work.get(), lwork, info.get(), c.io);
  });
  EXPECT_EQ(info.values()[0], 0);
  const auto qv = a.values();
  EXPECT_LT(qorv_test::gram_error<T>(m, k, qv.data(), m, qv.data(), m), bound);
}

// Q^H C, the shape the least-squares solve applies: C keeps its norm.
template <typename T>
void ormqr(call& c) {
  // The full Q is 8 x 8 and unitary, so multiplying by its conjugate transpose keeps the Frobenius
  // norm of C. C0 is kept because the product replaces x.
  const long m = 8, k = 5, cols = 2, ldc = 8;
  usm<T> a(c.q, general<T>(c, m, k, m)), tau(c.q, k), w1(c.q, 1);
  qr_factors<T>(c, m, k, a, tau);
  const auto c0 = qorv_test::random_matrix<T>(m, cols, ldc, c.gen, T(0));
  usm<T> x(c.q, c0);
  ints info = c.info();
  // The conjugate transpose is called 'C' in the complex routine, while the real one takes 'T'.
  const char trans = is_complex_v<T> ? 'C' : 'T';
  c_ormqr(letter<T>(), c.wide, 'L', trans, m, cols, k, a.get(), m, tau.get(), x.get(), ldc, w1.get(), -1, info.get(),
          c.io);
  const long lwork = answer(w1);
  usm<T> work(c.q, lwork);
  c.entry([&] {
    c_ormqr(letter<T>(), c.wide, 'L', trans, m, cols, k, a.get(), m, tau.get(), x.get(), ldc, work.get(), lwork,
            info.get(), c.io);
  });
  EXPECT_EQ(info.values()[0], 0);
  double before = 0, after = 0;
  const auto xv = x.values();
  // A flat loop is enough because ldc equals m: the 16 elements are exactly the two columns with
  // no padding. With a larger ldc it would have to go column by column.
  for (long i = 0; i < m * cols; ++i) before += std::norm(c0[i]), after += std::norm(xv[i]);
  EXPECT_NEAR(after, before, 100 * eps<T>() * before);
}

template <typename T>
void trtrs(call& c) {
  const long n = 5, nrhs = 2, lda = 6, ldb = 7;
  // The solver reads the upper triangle alone, while solve_error multiplies by the whole of a0.
  // Clearing the lower part makes both work on the same matrix.
  const auto a0 = triangle(general<T>(c, n, n, lda), n, lda, true);
  const auto b0 = qorv_test::random_matrix<T>(n, nrhs, ldb, c.gen, T(0));
  usm<T> a(c.q, a0), b(c.q, b0);
  ints info = c.info();
  c.entry([&] { c_trtrs(letter<T>(), c.wide, 'U', 'N', 'N', n, nrhs, a.get(), lda, b.get(), ldb, info.get(), c.io); });
  EXPECT_EQ(info.values()[0], 0);
  EXPECT_LT(solve_error<T>(n, nrhs, a0, lda, b.values(), ldb, b0, ldb), bound);
}

// The LU factors of `batch` n x n matrices at stride lda * n, and their originals.
template <typename T>
struct lu_batch {
  // Draws the batch, strengthens its diagonals and factors a copy, outside c.entry because this is
  // preparation. When pivoting is false, ipiv is allocated but left at zero.
  lu_batch(call& c, long n, long lda, long batch, bool pivoting)
      : original(dominant(general<T>(c, lda * n * batch, 1, lda * n * batch), n, lda, batch)),
        a(c.q, original),
        ipiv(c.q, c.wide, n * batch) {
    ints info = c.info(batch);
    if (pivoting)
      c_getrf_batch_strided(letter<T>(), c.wide, n, n, a.get(), lda, lda * n, ipiv.get(), n, batch, info.get(), c.io);
    else
      c_getrfnp_batch_strided(letter<T>(), c.wide, n, n, a.get(), lda, lda * n, batch, info.get(), c.io);
    EXPECT_EQ(info.values(), std::vector<long>(batch, 0));
  }
  // Each matrix made diagonally dominant, so that the unpivoted factors are as good as the pivoted.
  static std::vector<T> dominant(std::vector<T> x, long n, long lda, long batch) {
    // The shift is 4 * n, so 16 for n = 4. With lda = 5, k = 1 and i = 3 the index is 20 + 3 + 15
    // = 38, the last diagonal element of the second matrix.
    for (long k = 0; k < batch; ++k)
      for (long i = 0; i < n; ++i) x[k * lda * n + i + i * lda] += T(R<T>(4 * n));
    return x;
  }
  // A copy of original matrix k with its padding, so it keeps the leading dimension lda: for n = 4
  // and lda = 5, matrix 1 is elements 20 to 39.
  std::vector<T> matrix(long k, long n, long lda) const {
    return std::vector<T>(original.begin() + k * lda * n, original.begin() + (k + 1) * lda * n);
  }
  // Must stay declared before a: members are initialized in declaration order, and a is filled
  // from original.
  std::vector<T> original;
  // Holds the factors, not the matrices, once the constructor is done.
  usm<T> a;
  ints ipiv;
};

template <typename T>
void getri_oop_batch_strided(call& c) {
  // The inverses go to a separate array with its own leading dimension 6 and stride 24, against 5
  // and 20 for the factors, so the two sets of strides must not be mixed.
  const long n = 4, lda = 5, batch = 2, ldi = 6, si = ldi * n;
  lu_batch<T> lu(c, n, lda, batch, true);
  usm<T> inv(c.q, si * batch);
  ints info = c.info(batch);
  c.entry([&] {
    c_getri_oop_batch_strided(letter<T>(), c.wide, n, lu.a.get(), lda, lda * n, lu.ipiv.get(), n, inv.get(), ldi, si,
                              batch, info.get(), c.io);
  });
  EXPECT_EQ(info.values(), std::vector<long>(batch, 0));
  const auto x = inv.values();
  // The vector copied from k * si runs to the end of the batch. The extra tail does no harm, as
  // solve_error reads n columns from the start.
  for (long k = 0; k < batch; ++k)
    EXPECT_LT(solve_error<T>(n, n, lu.matrix(k, n, lda), lda, std::vector<T>(x.begin() + k * si, x.end()), ldi,
                             identity<T>(n), n),
              bound);
}

// One group of two matrices.
template <typename T>
void getri_oop_batch(call& c) {
  const long n = 4, lda = 5, batch = 2, ldi = 4;
  lu_batch<T> lu(c, n, lda, batch, true);
  usm<T> inv0(c.q, ldi * n), inv1(c.q, ldi * n);
  // The two matrices and pivot sets lie in single allocations, so the second pointers are offsets:
  // lda * n = 20 elements for the factors and n for the pivots, where at() accounts for the
  // integer width.
  usm<const void*> mats(c.q, std::vector<const void*>{lu.a.get(), lu.a.get() + lda * n});
  usm<const void*> pivs(c.q, std::vector<const void*>{lu.ipiv.at(0), lu.ipiv.at(n)});
  usm<void*> outs(c.q, std::vector<void*>{inv0.get(), inv1.get()});
  const long ns[1] = {n}, ldas[1] = {lda}, ldis[1] = {ldi}, sizes[1] = {batch};
  ints info = c.info(batch);
  c.entry([&] {
    c_getri_oop_batch(letter<T>(), c.wide, ns, mats.get(), ldas, pivs.get(), outs.get(), ldis, 1, sizes, info.get(),
                      c.io);
  });
  EXPECT_EQ(info.values(), std::vector<long>(batch, 0));
  // The residual is taken for matrix 1, the one reached through the second pointer of each array.
  EXPECT_LT(solve_error<T>(n, n, lu.matrix(1, n, lda), lda, inv1.values(), ldi, identity<T>(n), n), bound);
}

template <typename T, bool Pivoting>
void batched_solve(call& c) {
  // A right-hand side block takes sb = 12 elements (two columns of leading dimension 6), and block
  // k starts at k * sb in both b and b0.
  const long n = 4, lda = 5, batch = 2, nrhs = 2, ldb = 6, sb = ldb * nrhs;
  lu_batch<T> lu(c, n, lda, batch, Pivoting);
  const auto b0 = qorv_test::random_matrix<T>(sb * batch, 1, sb * batch, c.gen, T(0));
  usm<T> b(c.q, b0);
  ints info = c.info(batch);
  c.entry([&] {
    // The Pivoting flag must agree with the one given to lu_batch above: factors with row
    // exchanges cannot be solved without their pivots.
    if constexpr (Pivoting)
      c_getrs_batch_strided(letter<T>(), c.wide, 'N', n, nrhs, lu.a.get(), lda, lda * n, lu.ipiv.get(), n, b.get(),
                            ldb, sb, batch, info.get(), c.io);
    else
      c_getrsnp_batch_strided(letter<T>(), c.wide, 'N', n, nrhs, lu.a.get(), lda, lda * n, b.get(), ldb, sb, batch,
                              info.get(), c.io);
  });
  EXPECT_EQ(info.values(), std::vector<long>(batch, 0));
  const auto x = b.values();
  // The solutions replaced b, so they are compared with the originals in b0. As the slices start
  // at block k and run to the end, later blocks trail behind unread.
  for (long k = 0; k < batch; ++k)
    EXPECT_LT(solve_error<T>(n, nrhs, lu.matrix(k, n, lda), lda, std::vector<T>(x.begin() + k * sb, x.end()), ldb,
                             std::vector<T>(b0.begin() + k * sb, b0.end()), ldb),
              bound);
}
template <typename T>
void getrs_batch_strided(call& c) {
  batched_solve<T, true>(c);
}
template <typename T>
void getrsnp_batch_strided(call& c) {
  batched_solve<T, false>(c);
}

// The least-squares solution: A^H (A X - B) = 0.
template <typename T>
void gels(call& c) {
  // b goes in with m = 8 rows and comes back with the solution in its first n = 5. The checks
  // below read just those rows, stepping by ldb.
  const long m = 8, n = 5, nrhs = 2, lda = 8, ldb = 8;
  const auto a0 = general<T>(c, m, n, lda);
  const auto b0 = qorv_test::random_matrix<T>(m, nrhs, ldb, c.gen, T(0));
  usm<T> a(c.q, a0), b(c.q, b0), w1(c.q, 1);
  ints info = c.info();
  c_gels(letter<T>(), c.wide, 'N', m, n, nrhs, a.get(), lda, b.get(), ldb, w1.get(), -1, info.get(), c.io);
  const long lwork = answer(w1);
  usm<T> work(c.q, lwork);
  c.entry([&] {
    c_gels(letter<T>(), c.wide, 'N', m, n, nrhs, a.get(), lda, b.get(), ldb, work.get(), lwork, info.get(), c.io);
  });
  EXPECT_EQ(info.values()[0], 0);
  const auto x = b.values();
  auto r = qorv_test::multiply<T>(m, nrhs, n, a0.data(), lda, x.data(), ldb);
  for (long j = 0; j < nrhs; ++j)
    for (long i = 0; i < m; ++i) r[i + j * m] -= b0[i + j * ldb];
  // The conjugate transpose is formed explicitly, n x m with leading dimension n, so that the
  // plain product with the residual r gives A^H (A X - B).
  std::vector<T> ah(n * m);
  for (long j = 0; j < n; ++j)
    for (long i = 0; i < m; ++i) {
      ah[j + i * n] = a0[i + j * lda];
      if constexpr (is_complex_v<T>) ah[j + i * n] = std::conj(ah[j + i * n]);
    }
  const auto g = qorv_test::multiply<T>(n, nrhs, m, ah.data(), n, r.data(), m);
  // The norm of A enters squared in the scale because A is applied twice, once in the residual and
  // once as A^H.
  const double na = qorv_test::norm1(m, n, a0.data(), lda);
  EXPECT_LT(qorv_test::norm1(n, nrhs, g.data(), n) / (m * na * na * qorv_test::norm1(n, nrhs, x.data(), ldb) * eps<T>()),
            bound);
}

// The batched solve is a GPU routine: another device refuses it as a library exception.
template <typename T>
void gels_batch_strided(call& c) {
  const long m = 6, n = 4, nrhs = 1, lda = 6, sa = lda * n, ldb = 6, sb = ldb * nrhs, batch = 2;
  usm<T> a(c.q, general<T>(c, sa * batch, 1, sa * batch)), b(c.q, sb * batch, T(1));
  // As in the batched LU rows, the batch was drawn as one column, so the diagonals are shifted
  // here. With n = 4 of m = 6 rows, this favours full column rank, which the least-squares problem
  // needs.
  for (long k = 0; k < batch; ++k)
    for (long i = 0; i < n; ++i) a.get()[k * sa + i + i * lda] += T(8);
  ints info = c.info(batch);
  c.entry([&] {
    c_gels_batch_strided(letter<T>(), c.wide, 'N', m, n, nrhs, a.get(), lda, sa, b.get(), ldb, sb, batch, info.get(),
                         c.io);
  });
  // The row counts as passed on either device: a GPU must report 0 for both matrices, while
  // elsewhere the first info must carry the library exception code.
  if (c.q.get_device().is_gpu())
    EXPECT_EQ(info.values(), std::vector<long>(batch, 0));
  else
    EXPECT_EQ(info.values()[0], tavrin::qorv::lapack::INTEROP_ERROR_LIBRARY_EXCEPTION);
}

template <typename T>
void potrf(call& c) {
  const long n = 5, lda = 6;
  const auto a0 = hermitian<T>(c, n, lda);
  usm<T> a(c.q, a0);
  ints info = c.info();
  // With 'L' the factor replaces the lower triangle, and the strict upper triangle still holds
  // elements of A. The residual therefore needs a0 for the original.
  c.entry([&] { c_potrf(letter<T>(), c.wide, 'L', n, a.get(), lda, info.get(), c.io); });
  EXPECT_EQ(info.values()[0], 0);
  const auto f = a.values();
  EXPECT_LT(qorv_test::cholesky_residual_1<T>(a0.data(), f.data(), n, lda, false), bound);
}

template <typename T>
void potri(call& c) {
  const long n = 5, lda = 6;
  usm<T> a(c.q, hermitian<T>(c, n, lda));
  ints info = c.info();
  // potri inverts from the Cholesky factor, not from A, so this call comes first and must name the
  // same triangle as the next one.
  c_potrf(letter<T>(), c.wide, 'U', n, a.get(), lda, info.get(), c.io);
  c.entry([&] { c_potri(letter<T>(), c.wide, 'U', n, a.get(), lda, info.get(), c.io); });
  EXPECT_EQ(info.values()[0], 0);
}

template <typename T>
void potrs(call& c) {
  const long n = 5, nrhs = 2, lda = 6, ldb = 5;
  const auto a0 = hermitian<T>(c, n, lda);
  const auto b0 = qorv_test::random_matrix<T>(n, nrhs, ldb, c.gen, T(0));
  usm<T> a(c.q, a0), b(c.q, b0);
  ints info = c.info();
  // The factor goes into a and the solution into b; a0 stores both triangles, so it can be
  // multiplied in full for the residual.
  c_potrf(letter<T>(), c.wide, 'U', n, a.get(), lda, info.get(), c.io);
  c.entry([&] { c_potrs(letter<T>(), c.wide, 'U', n, nrhs, a.get(), lda, b.get(), ldb, info.get(), c.io); });
  EXPECT_EQ(info.values()[0], 0);
  EXPECT_LT(solve_error<T>(n, nrhs, a0, lda, b.values(), ldb, b0, ldb), bound);
}

template <typename T>
void trtri(call& c) {
  const long n = 5, lda = 6;
  // Lower triangular this time, with the other half cleared. The inverse replaces a, so t is kept
  // for the residual.
  const auto t = triangle(general<T>(c, n, n, lda), n, lda, false);
  usm<T> a(c.q, t);
  ints info = c.info();
  c.entry([&] { c_trtri(letter<T>(), c.wide, 'L', 'N', n, a.get(), lda, info.get(), c.io); });
  EXPECT_EQ(info.values()[0], 0);
  const auto x = a.values();
  EXPECT_LT(qorv_test::triangular_inverse_residual<T>(t.data(), x.data(), false, false, n, lda), bound);
}

// ---- The table.

struct row {
  const char* name;     // the real form's stem (the complex one's where it differs follows in the test name)
  // Stems without the precision letter, which entry() puts in front; real serves s and d, complex
  // serves c and z.
  const char* real;     // the exported entries' stems: qorv_lapack_<p><stem>_omp_offload_<width>
  const char* complex;
  // Indexed by precision in the order s, d, c, z, the same order that entry() uses for its
  // letters.
  std::function<void(call&)> run[4];
  // The exported entry that run[p] is about at that width.
  std::string entry(int p, bool wide) const {
    // p must be 0 to 3. For the syev_heev row, p = 2 and LP64 give
    // qorv_lapack_cheev_omp_offload_lp64. The expression starts from a std::string so that the
    // letter is appended as a character.
    return std::string("qorv_lapack_") + "sdcz"[p] + (p < 2 ? real : complex) + "_omp_offload_" +
           (wide ? "ilp64" : "lp64");
  }
};

// A macro because a function template cannot be passed as a value before its type is chosen. The
// four instantiations must stay in the order s, d, c, z, or a row would run one precision under
// another's name.
#define QORV_ROW(name, real_stem, complex_stem, r) \
  { name, real_stem, complex_stem, { r<float>, r<double>, r<std::complex<float>>, r<std::complex<double>> } }

// The table is built on the first call and shared from then on, so the reference stays valid for
// later callers. A new routine needs its template above and a line here.
inline const std::vector<row>& rows() {
  static const std::vector<row> all{
      QORV_ROW("getrf", "getrf", "getrf", getrf),
      QORV_ROW("getrfnp", "getrfnp", "getrfnp", getrfnp),
      QORV_ROW("getri", "getri", "getri", getri),
      QORV_ROW("getrs", "getrs", "getrs", getrs),
      QORV_ROW("getrf_batch_strided", "getrf_batch_strided", "getrf_batch_strided", getrf_batch_strided),
      QORV_ROW("getrfnp_batch_strided", "getrfnp_batch_strided", "getrfnp_batch_strided", getrfnp_batch_strided),
      QORV_ROW("getrf_batch", "getrf_batch", "getrf_batch", getrf_batch),
      QORV_ROW("getrfnp_batch", "getrfnp_batch", "getrfnp_batch", getrfnp_batch),
      QORV_ROW("gebrd", "gebrd", "gebrd", gebrd),
      QORV_ROW("gesvd", "gesvd", "gesvd", gesvd),
      QORV_ROW("gesvda_batch", "gesvda_batch", "gesvda_batch", gesvda_batch),
      QORV_ROW("syev_heev", "syev", "heev", syev),
      QORV_ROW("syevd_heevd", "syevd", "heevd", syevd),
      QORV_ROW("syevx_heevx", "syevx", "heevx", syevx),
      QORV_ROW("sygvd_hegvd", "sygvd", "hegvd", sygvd),
      QORV_ROW("sygvx_hegvx", "sygvx", "hegvx", sygvx),
      QORV_ROW("sytrd_hetrd", "sytrd", "hetrd", sytrd),
      QORV_ROW("steqr", "steqr", "steqr", steqr),
      QORV_ROW("orgqr_ungqr", "orgqr", "ungqr", orgqr),
      QORV_ROW("ormqr_unmqr", "ormqr", "unmqr", ormqr),
      QORV_ROW("trtrs", "trtrs", "trtrs", trtrs),
      QORV_ROW("getri_oop_batch", "getri_oop_batch", "getri_oop_batch", getri_oop_batch),
      QORV_ROW("getri_oop_batch_strided", "getri_oop_batch_strided", "getri_oop_batch_strided",
               getri_oop_batch_strided),
      QORV_ROW("getrs_batch_strided", "getrs_batch_strided", "getrs_batch_strided", getrs_batch_strided),
      QORV_ROW("getrsnp_batch_strided", "getrsnp_batch_strided", "getrsnp_batch_strided", getrsnp_batch_strided),
      QORV_ROW("gels", "gels", "gels", gels),
      QORV_ROW("geqrf", "geqrf", "geqrf", geqrf),
      QORV_ROW("gels_batch_strided", "gels_batch_strided", "gels_batch_strided", gels_batch_strided),
      QORV_ROW("potrf", "potrf", "potrf", potrf),
      QORV_ROW("potri", "potri", "potri", potri),
      QORV_ROW("potrs", "potrs", "potrs", potrs),
      QORV_ROW("trtri", "trtri", "trtri", trtri),
  };
  return all;
}
#undef QORV_ROW

// A SYCL interop object around an in-order queue of one device.
// The queue's asynchronous errors go to `errors` (by default, the runtime's handler ends the process).
class device_interop {
 public:
  // Selecting a device that the machine lacks makes the queue constructor throw. The queue is in
  // order, so commands submitted to it run one after another, and a preparing call's work comes
  // before the row's own.
  explicit device_interop(bool gpu, const sycl::async_handler& errors = {})
      : queue_(gpu ? sycl::queue(sycl::gpu_selector_v, errors, sycl::property::queue::in_order())
                   : sycl::queue(sycl::cpu_selector_v, errors, sycl::property::queue::in_order())),
        object_(omptarget_standin_make(omptarget_standin_sycl)) {
    // The object is given the address of the member queue_, so that queue must stay where it is
    // for as long as the object is used.
    omptarget_standin_set_ptr(object_, omptarget_standin_queue, &queue_);
  }
  // The destructor body runs before the members are destroyed, so the interop object is freed
  // while its queue still exists.
  ~device_interop() { omptarget_standin_free(object_); }
  // A copy would free the same object twice, and its pointer would still lead to the first
  // instance's queue.
  device_interop(const device_interop&) = delete;
  device_interop& operator=(const device_interop&) = delete;
  sycl::queue& queue() { return queue_; }
  // The pointer is lent, not handed over: it is valid only while this device_interop lives, and
  // the caller must not free it.
  void* get() const { return object_; }

 private:
  sycl::queue queue_;
  void* object_;
};

}  // namespace qorv_test::omp::entry_rows
