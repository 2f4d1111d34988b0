// A float USM scratchpad that starts at an odd element (4 bytes past an 8-byte boundary) serves every routine
// that keeps 64-bit slots (info, pivots, counters) in its scratchpad as well as an aligned one: the call of the
// query's size completes with the same results on both devices: its integers bit for bit, its floats to the
// rounding that the host core's choice of threads for each call (which follows the machine's load) makes. Run
// under the sanitizers, a misaligned 64-bit access ends the program.
#include <tavrin/qorv/lapack.hpp>

#include <gtest/gtest.h>
#include <sycl/sycl.hpp>

#include "../common/test_values.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <type_traits>
#include <vector>

namespace lapack = tavrin::qorv::lapack;
using namespace tavrin::qorv;

namespace {

using I = std::int64_t;
using qorv_test::device_kind;

// The operands of one call: shared USM, freed with the call's record.
class operands {
 public:
  // Keeps a reference to the queue, which must outlive this object because the destructor frees
  // through it.
  explicit operands(sycl::queue& q) : q_(q) {}
  ~operands() {
    // Frees without waiting, so a row's call has to finish its work before it returns; the rows do
    // so with `wait_and_throw` on the event of their routine.
    for (void* p : blocks_) sycl::free(p, q_);
  }
  // A symmetric, diagonally dominant n x n matrix (leading dimension ld) in each of `count` blocks `stride` apart:
  // every routine here takes it.
  float* matrix(I n, I ld, I count = 1, I stride = 0) {
    // The last block carries no trailing gap: for three blocks of order 10 with stride 120 this is
    // 2 * 120 + 10 * 10 = 340 floats. Elements between blocks keep the fill pattern of `floats`,
    // which is the same on each run, so outputs may be recorded across the gaps.
    float* a = floats((count - 1) * stride + ld * n);
    // The diagonal is n + t + 1, while the entries beside it are at most 1/2, so their sum along a
    // row stays below the diagonal. With a positive diagonal this also makes the matrix positive
    // definite, which the generalized eigen-solvers need of their second operand. The block number
    // t shifts the values, so the matrices of a batch differ from one another.
    for (I t = 0; t < count; ++t)
      for (I j = 0; j < n; ++j)
        for (I i = 0; i < ld; ++i)
          a[t * stride + i + j * ld] = i >= n ? 0.f : i == j ? float(n + t + 1) : 1.f / float(1 + i + j + t);
    return a;
  }
  // Fills with a fixed pattern that repeats after seven elements, from `value` up to `value` +
  // 0.75, so the aligned and the odd run start from identical data. An output that a routine
  // leaves partly unwritten therefore still compares equal.
  float* floats(I count, float value = 0.5f) {
    float* p = sycl::malloc_shared<float>(static_cast<std::size_t>(count), q_);
    // Recorded at once, so the destructor releases the block even if the row throws later.
    blocks_.push_back(p);
    for (I i = 0; i < count; ++i) p[i] = value + float(i % 7) / 8;
    return p;
  }
  // The zeros are a placeholder and not a usable pivot list, since pivots count from 1. Rows that
  // pass pivots as input overwrite them first.
  I* ints(I count) {
    I* p = sycl::malloc_shared<I>(static_cast<std::size_t>(count), q_);
    blocks_.push_back(p);
    for (I i = 0; i < count; ++i) p[i] = 0;
    return p;
  }
  // Each output, in the order the row names them: floats as values, the rest as bytes.
  template <typename E>
  void out(const E* p, I count) {
    // The type picks the comparison: floats go where a rounding slack is allowed, while pivots,
    // counts and info values are compared byte for byte.
    if constexpr (std::is_same_v<E, float>) {
      values.insert(values.end(), p, p + count);
    } else {
      const auto* b = reinterpret_cast<const unsigned char*>(p);
      // `count` is in elements, so it is scaled to bytes here: 12 pivots of 64 bits append 96
      // bytes.
      bytes.insert(bytes.end(), b, b + count * static_cast<I>(sizeof(E)));
    }
  }
  std::vector<float> values;
  std::vector<unsigned char> bytes;

 private:
  sycl::queue& q_;
  std::vector<void*> blocks_;
};

// One routine at one problem size. The same row is run four times, aligned and odd on each of two
// devices, so `call` must build fresh operands on each run and keep no state between them.
struct row {
  std::string name;
  // Gives the scratchpad size in floats, not bytes. It needs a queue, and none exists while the
  // table is built, so the question is put off until the row runs.
  std::function<I(sycl::queue&)> query;
  // Makes the operands, runs the call on the scratchpad and records the outputs.
  std::function<void(sycl::queue&, operands&, float*, I)> call;
};

// GoogleTest finds this by argument-dependent lookup and prints the row's name where it would
// otherwise dump the object's raw bytes.
void PrintTo(const row& r, std::ostream* os) { *os << r.name; }

// Builds the table of cases without running anything. The lambdas capture by value because they
// outlive the loop variables and the locals of this function. In each row the arguments of the
// query must describe the same problem as those of the call, or the size would belong to another
// problem.
std::vector<row> rows() {
  std::vector<row> r;
  for (const I n : {I{12}, I{300}}) {
    const std::string at = " n " + std::to_string(n);
    r.push_back({"getrf" + at, [=](sycl::queue& q) { return lapack::getrf_scratchpad_size<float>(q, n, n, n); },
                 [=](sycl::queue& q, operands& o, float* s, I size) {
                   float* a = o.matrix(n, n);
                   I* ipiv = o.ints(n);
                   lapack::getrf(q, n, n, a, n, ipiv, s, size).wait_and_throw();
                   // The factors replace the matrix in place, so `a` is the float result; the
                   // pivots are compared exactly, which means both runs must choose the same row
                   // exchanges.
                   o.out(a, n * n);
                   o.out(ipiv, n);
                 }});
  }
  // Factorization without pivoting has no integer output, so these rows record floats alone.
  for (const I n : {I{12}, I{600}}) {
    r.push_back({"getrfnp n " + std::to_string(n),
                 [=](sycl::queue& q) { return lapack::getrfnp_scratchpad_size<float>(q, n, n, n); },
                 [=](sycl::queue& q, operands& o, float* s, I size) {
                   float* a = o.matrix(n, n);
                   lapack::getrfnp(q, n, n, a, n, s, size).wait_and_throw();
                   o.out(a, n * n);
                 }});
  }
  for (const I n : {I{12}, I{100}}) {
    const std::string at = " n " + std::to_string(n);
    r.push_back({"getrs" + at,
                 [=](sycl::queue& q) { return lapack::getrs_scratchpad_size<float>(q, transpose::nontrans, n, 2, n, n); },
                 [=](sycl::queue& q, operands& o, float* s, I size) {
                   // The matrix is not factored first: the solve simply reads it as the L and U
                   // factors, which works because its diagonal, taken as that of U, has no zero.
                   float* a = o.matrix(n, n);
                   float* b = o.floats(2 * n);
                   I* ipiv = o.ints(n);
                   // Pivots count from 1, and each third row is exchanged with the next. For n =
                   // 12 the list is 2, 2, 3, 5, 5, 6, 8, 8, 9, 11, 11, 12. The test `i + 1 < n`
                   // matters for n = 100: i = 99 is a multiple of 3, and without it the last pivot
                   // would be 101, outside the matrix.
                   for (I i = 0; i < n; ++i) ipiv[i] = i + 1 + (i % 3 == 0 && i + 1 < n);
                   lapack::getrs(q, transpose::nontrans, n, 2, a, n, ipiv, b, n, s, size).wait_and_throw();
                   o.out(b, 2 * n);
                 }});
    r.push_back({"getri" + at, [=](sycl::queue& q) { return lapack::getri_scratchpad_size<float>(q, n, n); },
                 [=](sycl::queue& q, operands& o, float* s, I size) {
                   float* a = o.matrix(n, n);
                   I* ipiv = o.ints(n);
                   // Each row is its own pivot, so no exchange takes place and the matrix is again
                   // read directly as its L and U factors.
                   for (I i = 0; i < n; ++i) ipiv[i] = i + 1;
                   lapack::getri(q, n, a, n, ipiv, s, size).wait_and_throw();
                   o.out(a, n * n);
                 }});
    r.push_back({"trtrs" + at,
                 [=](sycl::queue& q) {
                   return lapack::trtrs_scratchpad_size<float>(q, uplo::upper, transpose::nontrans, diag::nonunit, n,
                                                               2, n, n);
                 },
                 [=](sycl::queue& q, operands& o, float* s, I size) {
                   // Only the upper triangle takes part, and its diagonal is used as stored
                   // (`nonunit`), so the nonzero diagonal is what keeps the system solvable.
                   float* a = o.matrix(n, n);
                   float* b = o.floats(2 * n);
                   lapack::trtrs(q, uplo::upper, transpose::nontrans, diag::nonunit, n, 2, a, n, b, n, s, size)
                       .wait_and_throw();
                   o.out(b, 2 * n);
                 }});
    r.push_back({"gesv" + at, [=](sycl::queue& q) { return lapack::gesv_scratchpad_size<float>(q, n, 2, n, n); },
                 [=](sycl::queue& q, operands& o, float* s, I size) {
                   float* a = o.matrix(n, n);
                   float* b = o.floats(2 * n);
                   I* ipiv = o.ints(n);
                   lapack::gesv(q, n, 2, a, n, ipiv, b, n, s, size).wait_and_throw();
                   // All three results are kept: the factors in `a`, the solution that replaced
                   // the right-hand sides in `b`, and the pivots.
                   o.out(a, n * n);
                   o.out(b, 2 * n);
                   o.out(ipiv, n);
                 }});
  }
  // Least squares: its solve with R (of an order past the solve's host copies) keeps its info slot in gels's
  // work area.
  r.push_back({"gels",
               [](sycl::queue& q) { return lapack::gels_scratchpad_size<float>(q, transpose::nontrans, 80, 40, 2, 80, 80); },
               [](sycl::queue& q, operands& o, float* s, I size) {
                 // The square matrix supplies 80 rows and more columns than needed; the call uses
                 // the first 40, so R has order 40. `b` holds two right-hand sides of 80 rows,
                 // hence 160 floats.
                 float* a = o.matrix(80, 80);
                 float* b = o.floats(160);
                 lapack::gels(q, transpose::nontrans, 80, 40, 2, a, 80, b, 80, s, size).wait_and_throw();
                 o.out(b, 160);
               }});
  // The same with a zero column: the solve's info, read back from the work area, names R's zero diagonal.
  r.push_back({"gels_rank_deficient",
               [](sycl::queue& q) { return lapack::gels_scratchpad_size<float>(q, transpose::nontrans, 80, 40, 2, 80, 80); },
               [](sycl::queue& q, operands& o, float* s, I size) {
                 float* a = o.matrix(80, 80);
                 // Clears column 6 counted from zero. Orthogonal transformations leave a zero
                 // column zero, so R's diagonal entry there is exactly zero, and the error names
                 // it counted from 1: 7.
                 for (I i = 0; i < 80; ++i) a[i + 6 * 80] = 0;
                 float* b = o.floats(160);
                 // Stays 0 if the call returns normally, so the check below fails when the error
                 // is missing as well as when it names another column.
                 I info = 0;
                 try {
                   lapack::gels(q, transpose::nontrans, 80, 40, 2, a, 80, b, 80, s, size).wait_and_throw();
                 } catch (const lapack::computation_error& e) {
                   info = e.info();
                 }
                 EXPECT_EQ(info, 7);
                 // After the failed solve only the info value is kept, not `b`. This row therefore
                 // yields bytes and no floats.
                 o.out(&info, 1);
               }});
  // Strided batches of three.
  const I bn = 10, bs = 120, batch = 3;
  r.push_back({"getrf_batch strided",
               [=](sycl::queue& q) { return lapack::getrf_batch_scratchpad_size<float>(q, bn, bn, bn, bs, bn, batch); },
               [=](sycl::queue& q, operands& o, float* s, I size) {
                 float* a = o.matrix(bn, bn, batch, bs);
                 // Elimination keeps a zero column zero, so the fifth pivot is the first to
                 // vanish, whatever rows are exchanged before it. The neighbours stay regular,
                 // which shows that the info values land in the right slots. The row also relies
                 // on the batch call reporting this through the scratchpad and not by an
                 // exception.
                 for (I i = 0; i < bn; ++i) a[bs + i + 4 * bn] = 0;  // matrix 1 singular: its info is 5
                 I* ipiv = o.ints(bn * batch);
                 lapack::getrf_batch(q, bn, bn, a, bn, bs, ipiv, bn, batch, s, size).wait_and_throw();
                 // Covers 2 * 120 + 100 = 340 floats, the whole allocation. The 20 floats between
                 // matrices are included, so a write into a gap that differs between the runs
                 // shows up.
                 o.out(a, (batch - 1) * bs + bn * bn);
                 o.out(ipiv, bn * batch);
                 // The info run, one 64-bit value per matrix from the scratchpad's first byte.
                 std::vector<I> info(batch);
                 // The scratchpad is device memory, so the host cannot read it directly. Copying
                 // bytes also avoids reading 64-bit values through a pointer that in the odd run
                 // is only 4-byte aligned.
                 q.memcpy(info.data(), s, batch * sizeof(I)).wait();
                 EXPECT_EQ(info, (std::vector<I>{0, 5, 0}));
                 o.out(info.data(), batch);
               }});
  r.push_back({"getrs_batch strided",
               [=](sycl::queue& q) {
                 return lapack::getrs_batch_scratchpad_size<float>(q, transpose::nontrans, bn, 1, bn, bs, bn, bn, bn,
                                                                   batch);
               },
               [=](sycl::queue& q, operands& o, float* s, I size) {
                 float* a = o.matrix(bn, bn, batch, bs);
                 float* b = o.floats(bn * batch);
                 I* ipiv = o.ints(bn * batch);
                 // The pivots restart at 1 for each matrix: with order 10, element 9 is 10 and
                 // element 10 is 1 again. Each matrix thus has its own list without exchanges.
                 for (I i = 0; i < bn * batch; ++i) ipiv[i] = i % bn + 1;
                 lapack::getrs_batch(q, transpose::nontrans, bn, 1, a, bn, bs, ipiv, bn, b, bn, bn, batch, s, size)
                     .wait_and_throw();
                 o.out(b, bn * batch);
               }});
  r.push_back({"getri_batch strided",
               [=](sycl::queue& q) { return lapack::getri_batch_scratchpad_size<float>(q, bn, bn, bs, bn, batch); },
               [=](sycl::queue& q, operands& o, float* s, I size) {
                 float* a = o.matrix(bn, bn, batch, bs);
                 I* ipiv = o.ints(bn * batch);
                 for (I i = 0; i < bn * batch; ++i) ipiv[i] = i % bn + 1;
                 lapack::getri_batch(q, bn, a, bn, bs, ipiv, bn, batch, s, size).wait_and_throw();
                 o.out(a, (batch - 1) * bs + bn * bn);
               }});
  // There is neither a pivot array nor a pivot stride here, in the query or in the call; the
  // factors are the sole output recorded.
  r.push_back({"getrfnp_batch strided",
               [=](sycl::queue& q) { return lapack::getrfnp_batch_scratchpad_size<float>(q, bn, bn, bn, bs, batch); },
               [=](sycl::queue& q, operands& o, float* s, I size) {
                 float* a = o.matrix(bn, bn, batch, bs);
                 lapack::getrfnp_batch(q, bn, bn, a, bn, bs, batch, s, size).wait_and_throw();
                 o.out(a, (batch - 1) * bs + bn * bn);
               }});
  r.push_back({"getrsnp_batch strided",
               [=](sycl::queue& q) {
                 return lapack::getrsnp_batch_scratchpad_size<float>(q, transpose::nontrans, bn, 1, bn, bs, bn, bn,
                                                                     batch);
               },
               [=](sycl::queue& q, operands& o, float* s, I size) {
                 float* a = o.matrix(bn, bn, batch, bs);
                 // One right-hand side of 10 floats per matrix, packed without gaps, so the stride
                 // of `b` equals the order.
                 float* b = o.floats(bn * batch);
                 lapack::getrsnp_batch(q, transpose::nontrans, bn, 1, a, bn, bs, b, bn, bn, batch, s, size)
                     .wait_and_throw();
                 o.out(b, bn * batch);
               }});
  r.push_back({"getri_batch out of place",
               [=](sycl::queue& q) {
                 return lapack::getri_batch_scratchpad_size<float>(q, bn, bn, bs, bn, bn, bs, batch);
               },
               [=](sycl::queue& q, operands& o, float* s, I size) {
                 float* a = o.matrix(bn, bn, batch, bs);
                 // The inverses go to a separate array with the same leading dimension and stride
                 // as the input. It is filled beforehand, so the gaps between its blocks hold the
                 // same values in both runs.
                 float* ainv = o.floats((batch - 1) * bs + bn * bn);
                 I* ipiv = o.ints(bn * batch);
                 for (I i = 0; i < bn * batch; ++i) ipiv[i] = i % bn + 1;
                 lapack::getri_batch(q, bn, a, bn, bs, ipiv, bn, ainv, bn, bs, batch, s, size).wait_and_throw();
                 o.out(ainv, (batch - 1) * bs + bn * bn);
               }});
  // Sizes come per group: two groups, the first with two matrices of order 10, the second with one
  // of order 6, three matrices in all. The arrays are repeated in the query and the call and must
  // stay equal.
  r.push_back({"geinv_batch",
               [=](sycl::queue& q) {
                 const I n[] = {bn, 6}, lda[] = {bn, 6}, sizes[] = {2, 1};
                 return lapack::geinv_batch_scratchpad_size<float>(q, n, lda, 2, sizes);
               },
               [=](sycl::queue& q, operands& o, float* s, I size) {
                 const I n[] = {bn, 6}, lda[] = {bn, 6}, sizes[] = {2, 1};
                 float* a = o.matrix(bn, bn, 3, bs);
                 // Shared memory, so the host can fill in the pointers and the device can read
                 // them. They point 120 floats apart into one allocation. The array is not one of
                 // the recorded operands, so it is freed here, after the wait.
                 float** ptrs = sycl::malloc_shared<float*>(3, q);
                 ptrs[0] = a, ptrs[1] = a + bs, ptrs[2] = a + 2 * bs;
                 lapack::geinv_batch(q, n, ptrs, lda, 2, sizes, s, size).wait_and_throw();
                 sycl::free(ptrs, q);
                 o.out(a, 2 * bs + bn * bn);
               }});
  // The eigen-solvers and the SVD, small (the host-copy roads off the CPU) and larger.
  for (const I n : {I{8}, I{40}}) {
    const std::string at = " n " + std::to_string(n);
    r.push_back({"sytrd" + at,
                 [=](sycl::queue& q) { return lapack::sytrd_scratchpad_size<float>(q, uplo::lower, n, n); },
                 [=](sycl::queue& q, operands& o, float* s, I size) {
                   float* a = o.matrix(n, n);
                   float *d = o.floats(n), *e = o.floats(n), *tau = o.floats(n);
                   lapack::sytrd(q, uplo::lower, n, a, n, d, e, tau, s, size).wait_and_throw();
                   o.out(d, n);
                   // A tridiagonal matrix of order n has n - 1 off-diagonal entries, so the last
                   // element of `e` is left out of the comparison.
                   o.out(e, n - 1);
                 }});
    r.push_back({"syevd" + at,
                 [=](sycl::queue& q) { return lapack::syevd_scratchpad_size<float>(q, job::vec, uplo::lower, n, n); },
                 [=](sycl::queue& q, operands& o, float* s, I size) {
                   float* a = o.matrix(n, n);
                   float* w = o.floats(n);
                   lapack::syevd(q, job::vec, uplo::lower, n, a, n, w, s, size).wait_and_throw();
                   // Only the eigenvalues are recorded. An eigenvector's sign is free, so its
                   // entries can differ between two correct runs by far more than rounding.
                   o.out(w, n);
                 }});
    r.push_back({"syev" + at,
                 [=](sycl::queue& q) { return lapack::syev_scratchpad_size<float>(q, compz::vectors, uplo::lower, n, n); },
                 [=](sycl::queue& q, operands& o, float* s, I size) {
                   float* a = o.matrix(n, n);
                   float* w = o.floats(n);
                   lapack::syev(q, compz::vectors, uplo::lower, n, a, n, w, s, size).wait_and_throw();
                   o.out(w, n);
                 }});
    r.push_back({"syevx" + at,
                 [=](sycl::queue& q) {
                   // With `rangev::all` the value and index bounds are not used and are passed as
                   // zeros. Up to n eigenvectors can be found, so `z` needs room for n columns.
                   return lapack::syevx_scratchpad_size<float>(q, compz::vectors, rangev::all, uplo::lower, n, n, 0.f,
                                                               0.f, 0, 0, 0.f, n);
                 },
                 [=](sycl::queue& q, operands& o, float* s, I size) {
                   float* a = o.matrix(n, n);
                   float* w = o.floats(n);
                   float* z = o.floats(n * n);
                   I* m = o.ints(1);
                   lapack::syevx(q, compz::vectors, rangev::all, uplo::lower, n, a, n, 0.f, 0.f, 0, 0, 0.f, m, w, z, n,
                                 s, size)
                       .wait_and_throw();
                   // The count of eigenvalues found is an integer and is compared exactly, while
                   // the eigenvalues themselves get the rounding slack.
                   o.out(m, 1);
                   o.out(w, n);
                 }});
    r.push_back({"sygvd" + at,
                 [=](sycl::queue& q) {
                   return lapack::sygvd_scratchpad_size<float>(q, 1, job::vec, uplo::lower, n, n, n);
                 },
                 [=](sycl::queue& q, operands& o, float* s, I size) {
                   float* a = o.matrix(n, n);
                   // Both operands are the same matrix, so A x = w B x has every eigenvalue equal
                   // to 1, up to rounding. The eigenvectors are then far from unique, and `w`
                   // alone is recorded.
                   float* b = o.matrix(n, n);
                   float* w = o.floats(n);
                   lapack::sygvd(q, 1, job::vec, uplo::lower, n, a, n, b, n, w, s, size).wait_and_throw();
                   o.out(w, n);
                 }});
    r.push_back({"sygvx" + at,
                 [=](sycl::queue& q) {
                   return lapack::sygvx_scratchpad_size<float>(q, 1, compz::vectors, rangev::all, uplo::lower, n, n, n,
                                                               0.f, 0.f, 0, 0, 0.f, n);
                 },
                 [=](sycl::queue& q, operands& o, float* s, I size) {
                   float* a = o.matrix(n, n);
                   float* b = o.matrix(n, n);
                   float* w = o.floats(n);
                   float* z = o.floats(n * n);
                   I* m = o.ints(1);
                   lapack::sygvx(q, 1, compz::vectors, rangev::all, uplo::lower, n, a, n, b, n, 0.f, 0.f, 0, 0, 0.f, m,
                                 w, z, n, s, size)
                       .wait_and_throw();
                   // As the whole spectrum is requested, the count should be n, and both runs must
                   // agree on it exactly.
                   o.out(m, 1);
                   o.out(w, n);
                 }});
    r.push_back({"steqr" + at,
                 [=](sycl::queue& q) { return lapack::steqr_scratchpad_size<float>(q, compz::initvectors, n, n); },
                 [=](sycl::queue& q, operands& o, float* s, I size) {
                   // The tridiagonal matrix is given directly: diagonal values from 2 to 2.75 and
                   // off-diagonal values from 0.25 to 1. The eigenvalues replace `d`, which is why
                   // it is the array recorded.
                   float* d = o.floats(n, 2.f);
                   float* e = o.floats(n - 1, 0.25f);
                   float* z = o.floats(n * n);
                   lapack::steqr(q, compz::initvectors, n, d, e, z, n, s, size).wait_and_throw();
                   o.out(d, n);
                 }});
    r.push_back({"gebrd" + at, [=](sycl::queue& q) { return lapack::gebrd_scratchpad_size<float>(q, n, n, n); },
                 [=](sycl::queue& q, operands& o, float* s, I size) {
                   float* a = o.matrix(n, n);
                   float *d = o.floats(n), *e = o.floats(n), *tq = o.floats(n), *tp = o.floats(n);
                   lapack::gebrd(q, n, n, a, n, d, e, tq, tp, s, size).wait_and_throw();
                   // The reduced matrix and its diagonal are compared; the off-diagonal and the
                   // two sets of reflector factors are computed but not recorded.
                   o.out(a, n * n);
                   o.out(d, n);
                 }});
    r.push_back({"gesvd" + at,
                 [=](sycl::queue& q) {
                   return lapack::gesvd_scratchpad_size<float>(q, jobsvd::vectors, jobsvd::vectors, n, n, n, n, n);
                 },
                 [=](sycl::queue& q, operands& o, float* s, I size) {
                   float* a = o.matrix(n, n);
                   float *sv = o.floats(n), *u = o.floats(n * n), *vt = o.floats(n * n);
                   lapack::gesvd(q, jobsvd::vectors, jobsvd::vectors, n, n, a, n, sv, u, n, vt, n, s, size)
                       .wait_and_throw();
                   // The singular values are determined by the matrix, but a pair of singular
                   // vectors may change sign together, so `u` and `vt` are not recorded.
                   o.out(sv, n);
                 }});
  }
  return r;
}

// Runs a row with its scratchpad `shift` bytes past the start of a device block, on the query's size.
struct outputs {
  // The results are moved out of `operands`, so they survive after its device-visible memory has
  // been freed and the next run has begun.
  std::vector<float> values;
  std::vector<unsigned char> bytes;
};

// The first float of `odd` off `aligned` by more than a threaded call's rounding (a thousand ulps of the largest
// magnitude, as the footprint suites allow), or NaN where the other is not; -1 when none.
std::ptrdiff_t first_apart(const std::vector<float>& aligned, const std::vector<float>& odd) {
  float largest = 0;
  // Infinities and NaNs are skipped: an infinite maximum would make the slack infinite and let any
  // finite difference pass.
  for (float v : aligned)
    if (std::isfinite(v)) largest = std::max(largest, std::abs(v));
  // One absolute slack serves the whole row. With a largest magnitude of 13 it is about 1000 *
  // 1.19e-7 * 13 = 0.00155, and small entries are held to this same bound, not to their own size.
  const float slack = 1000 * std::numeric_limits<float>::epsilon() * largest;
  // Indexes `odd` by the length of `aligned`, so the caller must have checked that the two lengths
  // agree.
  for (std::size_t k = 0; k < aligned.size(); ++k) {
    const float x = aligned[k], y = odd[k];
    // If either value is NaN, the pair is apart only when the other is not. Otherwise `x == y` is
    // tested first because equal infinities subtract to NaN, which would fail the slack test; an
    // infinity against a finite value is an infinite distance and counts as apart.
    if (std::isnan(x) || std::isnan(y) ? std::isnan(x) != std::isnan(y) : !(x == y || std::abs(x - y) <= slack))
      return static_cast<std::ptrdiff_t>(k);
  }
  return -1;
}

// Performs one complete run with fresh operands, so the in-place results of an earlier run never
// become the input of the next.
outputs run(sycl::queue& q, const row& r, std::size_t shift) {
  const I size = r.query(q);
  // Two floats more than the query's size leave room for the shift: moved by one float, the
  // scratchpad ends at element size + 1, still inside the block.
  auto* block = sycl::malloc_device<float>(static_cast<std::size_t>(size) + 2, q);
  // What a scratchpad holds before the call is no result: a slot read where it was not written shows.
  q.memset(block, 0x5a, (static_cast<std::size_t>(size) + 2) * sizeof(float)).wait();
  // The shift is in bytes, hence the step through `char*`. A shift of 4 gives the address of
  // element 1 of the block. The routine is still told the query's size, without the spare floats.
  float* s = reinterpret_cast<float*>(reinterpret_cast<char*>(block) + shift);
  operands o(q);
  try {
    r.call(q, o, s, size);
  } catch (...) {
    // The block belongs to no owner object, so it is freed by hand here before the exception goes
    // on to fail the test.
    sycl::free(block, q);
    throw;
  }
  sycl::free(block, q);
  return {std::move(o.values), std::move(o.bytes)};
}

class OddScratchpad : public ::testing::TestWithParam<row> {};

TEST_P(OddScratchpad, SlotsAreAlignedWhereverTheScratchpadStarts) {
  const row& r = GetParam();
  // Each device is compared only with itself; results of one device are never held against those
  // of the other.
  for (device_kind d : qorv_test::both_devices) {
    SCOPED_TRACE(qorv_test::name_of(d));
    sycl::queue q = qorv_test::make_queue(d);
    const outputs aligned = run(q, r, 0), odd = run(q, r, sizeof(float));
    // A row that recorded nothing would compare two empty results and pass. Either list may be
    // empty on its own, as for rows with floats only or with an info value only.
    ASSERT_FALSE(aligned.values.empty() && aligned.bytes.empty());
    // Compared as a plain condition, so a failure prints the message and not two long byte lists.
    // Different lengths also count as different.
    EXPECT_TRUE(aligned.bytes == odd.bytes) << "integer results differ from the aligned scratchpad's";
    // Must stop the test, because `first_apart` reads both lists by a common index.
    ASSERT_EQ(aligned.values.size(), odd.values.size());
    const std::ptrdiff_t k = first_apart(aligned.values, odd.values);
    // The streamed values are evaluated only when the check fails, and then k is a valid index.
    // This matters for a row without floats, where k is -1 and element 0 does not exist.
    EXPECT_EQ(k, -1) << "float result " << k << " differs from the aligned scratchpad's: "
                     << aligned.values[static_cast<std::size_t>(std::max<std::ptrdiff_t>(k, 0))] << " against "
                     << odd.values[static_cast<std::size_t>(std::max<std::ptrdiff_t>(k, 0))];
  }
}

// Makes one test per row, so a failing routine is reported under its own name.
INSTANTIATE_TEST_SUITE_P(Routines, OddScratchpad, ::testing::ValuesIn(rows()),
                         [](const ::testing::TestParamInfo<row>& info) {
                           std::string name = info.param.name;
                           // GoogleTest accepts only letters, digits and underscores in these
                           // names, so "getrf n 12" becomes "getrf_n_12". Names must also stay
                           // unique after the replacement, which new rows have to respect.
                           for (char& c : name)
                             if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                           return name;
                         });

}  // namespace
