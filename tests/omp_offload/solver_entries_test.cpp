// The batched inverse and solve, least-squares, QR and Cholesky-family OpenMP C entries, called
// from C through fake interop objects of the three foreign runtimes: results equal to the C++
// interface's on the same device, LP64 (its pivots read as 32-bit values) equal to ILP64.
#include <random>

#include "../common/element_types.hpp"
#include "../common/test_kit.hpp"
#include "c_solver_calls.h"
#include "omp_test_support.hpp"

namespace {

using namespace qorv_test::omp;
namespace lapack = tavrin::qorv::lapack;
using tavrin::qorv::diag;
using tavrin::qorv::transpose;
using tavrin::qorv::uplo;

// The fixture is empty because the queue and device memory belong to one foreign runtime, so the
// tests create them afresh inside their loops over the runtimes.
template <typename T>
class SolverEntries : public ::testing::Test {};
TYPED_TEST_SUITE(SolverEntries, qorv_test::element_types);

// Each matrix is generated on its own and copied to k * stride, and what the copies do not cover
// keeps the value -5. The shift is added to the diagonal only: 0 leaves the matrices random, while
// 4.0 * n (20 for order 5) makes them fit for factoring without pivots.
template <typename T>
std::vector<T> batch_of(long rows, long cols, long lda, long stride, long count, std::mt19937& gen, double shift) {
  std::vector<T> a(stride * count, T(-5));
  for (long k = 0; k < count; ++k) {
    const auto m = qorv_test::random_matrix<T>(rows, cols, lda, gen, T(-5));
    // The copy is cut off at stride elements so that a matrix cannot run into the next one.
    // std::min needs the explicit long because size() is unsigned and stride is signed.
    std::copy(m.begin(), m.begin() + std::min<long>(m.size(), stride), a.begin() + k * stride);
    for (long i = 0; i < std::min(rows, cols); ++i) a[k * stride + i + i * lda] += T(shift);
  }
  return a;
}

// std::conj of a real argument returns a std::complex, which does not convert back to a real T, so
// real types take the branch that returns x unchanged.
template <typename T>
T conj_of(T x) {
  if constexpr (tavrin::qorv::lapack::is_complex_v<T>)
    return std::conj(x);
  else
    return x;
}

// Only upper-case letters are recognised, and whatever is not 'N' or 'T' becomes conjtrans. A
// lower-case 't' would therefore give the wrong operation, which is why callers apply toupper
// first.
transpose op_of(char t) { return t == 'N' ? transpose::nontrans : t == 'T' ? transpose::trans : transpose::conjtrans; }

// T appears in no parameter, so it cannot be deduced and callers have to name it. All entries are
// checked, one for each matrix of the batch.
template <typename T>
void expect_zero_info(const usm<long>& info64, const usm<int>& info32) {
  for (long v : info64.values()) EXPECT_EQ(v, 0);
  for (int v : info32.values()) EXPECT_EQ(v, 0);
}

// The C++ interface factors a batch once, and those factors then feed the strided inverse, the
// pivoted solves and the grouped inverse. They must stay unmodified throughout, so whatever works
// in place is given a copy.
TYPED_TEST(SolverEntries, BatchedInversesAndSolvesMatchTheCppInterface) {
  using T = TypeParam;
  constexpr char p = letter<T>();
  std::mt19937 gen(5);
  // The strides are larger than the data needs: lda is 6 for order 5, sa is 33 where 30 would do,
  // sp is 6 for 5 pivots and sb is 13 instead of 12. An entry that derived a stride from n, or
  // swapped two of them, would reach the wrong elements.
  const long n = 5, lda = 6, sa = lda * n + 3, sp = n + 1, batch = 3, nrhs = 2, ldb = n + 1, sb = ldb * nrhs + 1;
  for (runtime r : all_runtimes()) {
    SCOPED_TRACE(name(r));
    interop io(r);
    // The queue comes from the interop object, so the C++ reference calls and the memory belong to
    // the same device that the C entries are asked to use.
    sycl::queue q = queue_of(io);
    // The LU factors of a strided batch, with 64-bit pivots and a 32-bit copy sized to the last
    // matrix's n-th pivot (no entries past what the arguments make valid).
    usm<T> lu(q, batch_of<T>(n, n, lda, sa, batch, gen, 0.0));
    usm<std::int64_t> piv(q, sp * batch);
    {
      const std::int64_t size = lapack::getrf_batch_scratchpad_size<T>(q, n, n, lda, sa, sp, batch);
      usm<T> scratch(q, size);
      // The wait is required: the pivots are read on the host just below, and the later calls are
      // given no dependency on this event.
      lapack::getrf_batch(q, n, n, lu.get(), lda, sa, piv.get(), sp, batch, scratch.get(), size).wait();
    }
    const auto piv64v = piv.values();
    // With batch 3, sp 6 and n 5 this copies 2 * 6 + 5 = 17 of the 18 entries, leaving out the gap
    // after the last matrix's pivots.
    usm<int> piv32(q, std::vector<int>(piv64v.begin(), piv64v.begin() + (batch - 1) * sp + n));

    // Out-of-place inverse.
    const long ldi = n + 2, si = ldi * n;
    // All three outputs start as 9. With ldi 7 for order 5, two rows under each column are not
    // part of the inverse, and the equal fill lets whole arrays be compared.
    usm<T> ref(q, si * batch, T(9)), inv64(q, si * batch, T(9)), inv32(q, si * batch, T(9));
    {
      const std::int64_t size = lapack::getri_batch_scratchpad_size<T>(q, n, lda, sa, sp, ldi, si, batch);
      usm<T> scratch(q, size);
      lapack::getri_batch(q, n, lu.get(), lda, sa, piv.get(), sp, ref.get(), ldi, si, batch, scratch.get(), size)
          .wait();
    }
    // No successful call reports -9, so a zero found after the inverse shows that the entry wrote
    // it.
    usm<long> info64(q, batch, -9);
    usm<int> info32(q, batch, -9);
    // The second argument selects the integer width: 1 goes with 64-bit pivots and info, 0 with
    // 32-bit ones. Both arrive through untyped pointers, so the compiler would not notice a
    // mismatched pair.
    c_getri_oop_batch_strided(p, 1, n, lu.get(), lda, sa, piv.get(), sp, inv64.get(), ldi, si, batch, info64.get(),
                              io.get());
    c_getri_oop_batch_strided(p, 0, n, lu.get(), lda, sa, piv32.get(), sp, inv32.get(), ldi, si, batch, info32.get(),
                              io.get());
    EXPECT_TRUE(bit_equal(inv64.values(), ref.values()));
    EXPECT_TRUE(bit_equal(inv32.values(), ref.values()));
    expect_zero_info<T>(info64, info32);

    // Solves from the pivoted factors, each operation.
    const auto b0 = batch_of<T>(n, nrhs, ldb, sb, batch, gen, 0.0);
    // The letters are in mixed case on purpose. Together with the loop over the unpivoted solves,
    // which uses the opposite cases, each operation is passed once in upper and once in lower
    // case.
    for (char trans : {'N', 't', 'C'}) {
      SCOPED_TRACE(trans);
      // A solve overwrites its right-hand sides, so each of the three calls starts from its own
      // copy of b0, whereas the factors are shared.
      usm<T> bref(q, b0), b64(q, b0), b32(q, b0);
      const transpose op = op_of(static_cast<char>(std::toupper(trans)));
      const std::int64_t size = lapack::getrs_batch_scratchpad_size<T>(q, op, n, nrhs, lda, sa, sp, ldb, sb, batch);
      usm<T> scratch(q, size);
      lapack::getrs_batch(q, op, n, nrhs, lu.get(), lda, sa, piv.get(), sp, bref.get(), ldb, sb, batch, scratch.get(),
                          size)
          .wait();
      c_getrs_batch_strided(p, 1, trans, n, nrhs, lu.get(), lda, sa, piv.get(), sp, b64.get(), ldb, sb, batch,
                            info64.get(), io.get());
      c_getrs_batch_strided(p, 0, trans, n, nrhs, lu.get(), lda, sa, piv32.get(), sp, b32.get(), ldb, sb, batch,
                            info32.get(), io.get());
      EXPECT_TRUE(bit_equal(b64.values(), bref.values()));
      EXPECT_TRUE(bit_equal(b32.values(), bref.values()));
      expect_zero_info<T>(info64, info32);
    }

    // Solves from unpivoted factors (of diagonally dominant matrices, which have them).
    usm<T> np(q, batch_of<T>(n, n, lda, sa, batch, gen, 4.0 * n));
    {
      const std::int64_t size = lapack::getrfnp_batch_scratchpad_size<T>(q, n, n, lda, sa, batch);
      usm<T> scratch(q, size);
      lapack::getrfnp_batch(q, n, n, np.get(), lda, sa, batch, scratch.get(), size).wait();
    }
    for (char trans : {'n', 'T', 'c'}) {
      SCOPED_TRACE(trans);
      usm<T> bref(q, b0), b64(q, b0), b32(q, b0);
      const transpose op = op_of(static_cast<char>(std::toupper(trans)));
      const std::int64_t size = lapack::getrsnp_batch_scratchpad_size<T>(q, op, n, nrhs, lda, sa, ldb, sb, batch);
      usm<T> scratch(q, size);
      lapack::getrsnp_batch(q, op, n, nrhs, np.get(), lda, sa, bref.get(), ldb, sb, batch, scratch.get(), size).wait();
      c_getrsnp_batch_strided(p, 1, trans, n, nrhs, np.get(), lda, sa, b64.get(), ldb, sb, batch, info64.get(),
                              io.get());
      c_getrsnp_batch_strided(p, 0, trans, n, nrhs, np.get(), lda, sa, b32.get(), ldb, sb, batch, info32.get(),
                              io.get());
      EXPECT_TRUE(bit_equal(b64.values(), bref.values()));
      EXPECT_TRUE(bit_equal(b32.values(), bref.values()));
      expect_zero_info<T>(info64, info32);
    }

    // Grouped out-of-place inverse: orders 5 (two matrices, the strided batch's first two) and 3,
    // with an empty group between; the C++ interface inverts copies in place.
    const long on[3] = {n, 4, 3}, olda[3] = {lda, 4, 4}, oldi[3] = {ldi, 4, 5}, sizes[3] = {2, 0, 1};
    usm<T> small(q, batch_of<T>(3, 3, 4, 12, 1, gen, 1.0));
    usm<std::int64_t> small_piv(q, 3);
    {
      const std::int64_t size = lapack::getrf_scratchpad_size<T>(q, 3, 3, 4);
      usm<T> scratch(q, size);
      lapack::getrf(q, 3, 3, small.get(), 4, small_piv.get(), scratch.get(), size).wait();
    }
    const auto sp64 = small_piv.values();
    usm<int> small_piv32(q, std::vector<int>(sp64.begin(), sp64.end()));
    // The C++ grouped inverse replaces the factors with the result. Working on copies keeps lu and
    // small as factors for the C calls further down.
    usm<T> copies(q, lu.values()), small_copy(q, small.values());
    std::vector<T*> ref_a{copies.get(), copies.get() + sa, small_copy.get()};
    std::vector<const std::int64_t*> ref_p{piv.get(), piv.get() + sp, small_piv.get()};
    // The reference has just two groups, without the empty one that the C call receives. Equal
    // results therefore show that a group of size 0 takes up no matrix pointer and shifts nothing
    // after it.
    std::int64_t gn[2] = {n, 3}, glda[2] = {lda, 4}, gsizes[2] = {2, 1};
    usm<T*> ref_a_dev(q, ref_a);
    usm<const std::int64_t*> ref_p_dev(q, ref_p);
    {
      const std::int64_t size = lapack::getri_batch_scratchpad_size<T>(q, gn, glda, 2, gsizes);
      usm<T> scratch(q, size);
      lapack::getri_batch(q, gn, ref_a_dev.get(), glda, ref_p_dev.get(), 2, gsizes, scratch.get(), size).wait();
    }
    for (int ilp64 : {1, 0}) {
      SCOPED_TRACE(ilp64 ? "ILP64" : "LP64");
      // Two inverses of 35 elements each are followed by one of order 3 with leading dimension 5,
      // which takes 15, so the buffer has 85 elements and the matrices start at 0, 35 and 70.
      usm<T> out(q, si * 2 + 15, T(9));
      // The pointer arrays have one element per matrix, not per group: 2 + 0 + 1 = 3. The info
      // arrays are sized the same way.
      usm<const void*> a_dev(q, std::vector<const void*>{lu.get(), lu.get() + sa, small.get()});
      usm<const void*> p_dev(q, ilp64 ? std::vector<const void*>{piv.get(), piv.get() + sp, small_piv.get()}
                                      : std::vector<const void*>{piv32.get(), piv32.get() + sp, small_piv32.get()});
      usm<void*> out_dev(q, std::vector<void*>{out.get(), out.get() + si, out.get() + 2 * si});
      usm<long> ginfo64(q, 3, -9);
      usm<int> ginfo32(q, 3, -9);
      c_getri_oop_batch(p, ilp64, on, a_dev.get(), olda, p_dev.get(), out_dev.get(), oldi, 3, sizes,
                        ilp64 ? static_cast<void*>(ginfo64.get()) : static_cast<void*>(ginfo32.get()), io.get());
      const auto got = out.values();
      const auto want_big = copies.values(), want_small = small_copy.values();
      // The reference was inverted in place and the entry works out of place, so the results may
      // differ by rounding. For order 5 the bound is 1000 epsilon, multiplied by the 1-norm of the
      // reference inverse.
      const double tol = 200 * n * std::numeric_limits<tavrin::qorv::lapack::real_t<T>>::epsilon();
      for (long k = 0; k < 3; ++k) {
        // Matrices 0 and 1 have order 5, matrix 2 has order 3, and output and reference differ in
        // leading dimension. Element (1, 2) of matrix 2 is got[70 + 1 + 2 * 5] = got[81] against
        // want[1 + 2 * 4] = want[9].
        const long order = k < 2 ? n : 3, ldo = k < 2 ? ldi : 5, ldw = k < 2 ? lda : 4;
        const T* want = k < 2 ? want_big.data() + k * sa : want_small.data();
        const double scale = qorv_test::norm1(order, order, want, ldw);
        for (long j = 0; j < order; ++j)
          for (long i = 0; i < order; ++i)
            EXPECT_LE(std::abs(got[k * si + i + j * ldo] - want[i + j * ldw]), tol * scale)
                << k << " " << i << " " << j;
      }
      // Only the array handed to this call is checked, since the other one still holds -9.
      if (ilp64)
        for (long v : ginfo64.values()) EXPECT_EQ(v, 0);
      else
        for (int v : ginfo32.values()) EXPECT_EQ(v, 0);
    }
  }
}

TYPED_TEST(SolverEntries, LeastSquaresQrAndCholeskyMatchTheCppInterface) {
  using T = TypeParam;
  constexpr char p = letter<T>();
  std::mt19937 gen(9);
  for (runtime r : all_runtimes()) {
    SCOPED_TRACE(name(r));
    interop io(r);
    sycl::queue q = queue_of(io);
    const bool gpu = q.get_device().is_gpu();
    // Four entries cover the largest use, the batch of three. Calls on a single matrix report in
    // entry 0 alone, the one that both_zero reads.
    usm<long> info64(q, 4, -9);
    usm<int> info32(q, 4, -9);
    const auto both_zero = [&] {
      EXPECT_EQ(info64.values()[0], 0);
      EXPECT_EQ(info32.values()[0], 0);
    };
    // gels, after each width's workspace query; and geqrf.
    const long m = 9, n = 6, nrhs = 2, lda = 10, ldb = 11;
    const auto a0 = qorv_test::random_matrix<T>(m, n, lda, gen, T(3));
    const auto b0 = qorv_test::random_matrix<T>(m, nrhs, ldb, gen, T(4));
    {
      usm<T> aref(q, a0), bref(q, b0), a64(q, a0), b64(q, b0), a32(q, a0), b32(q, b0);
      const std::int64_t size = lapack::gels_scratchpad_size<T>(q, transpose::nontrans, m, n, nrhs, lda, ldb);
      usm<T> scratch(q, size);
      lapack::gels(q, transpose::nontrans, m, n, nrhs, aref.get(), lda, bref.get(), ldb, scratch.get(), size).wait();
      usm<T> query(q, 1, T(0));
      // A work length of -1 asks only for the workspace size, returned in the real part of
      // work[0]. Null matrix pointers are passed because a query has no reason to touch them.
      c_gels(p, 1, 'N', m, n, nrhs, nullptr, lda, nullptr, ldb, query.get(), -1, info64.get(), io.get());
      EXPECT_EQ(static_cast<long>(std::real(query.values()[0])), size);
      c_gels(p, 0, 'n', m, n, nrhs, a32.get(), lda, b32.get(), ldb, scratch.get(), size, info32.get(), io.get());
      c_gels(p, 1, 'N', m, n, nrhs, a64.get(), lda, b64.get(), ldb, scratch.get(), size, info64.get(), io.get());
      EXPECT_TRUE(bit_equal(b64.values(), bref.values()));
      EXPECT_TRUE(bit_equal(b32.values(), bref.values()));
      EXPECT_TRUE(bit_equal(a64.values(), aref.values()));
      both_zero();

      usm<T> qref(q, a0), q64(q, a0), q32(q, a0), tref(q, n), t64(q, n), t32(q, n);
      const std::int64_t qsize = lapack::geqrf_scratchpad_size<T>(q, m, n, lda);
      usm<T> qscratch(q, qsize);
      lapack::geqrf(q, m, n, qref.get(), lda, tref.get(), qscratch.get(), qsize).wait();
      // The gels query above is made in ILP64 and this one in LP64, so both widths are covered. It
      // reuses the same one-element buffer, overwriting the earlier answer.
      c_geqrf(p, 0, m, n, nullptr, lda, nullptr, query.get(), -1, info32.get(), io.get());
      EXPECT_EQ(static_cast<long>(std::real(query.values()[0])), qsize);
      c_geqrf(p, 1, m, n, q64.get(), lda, t64.get(), qscratch.get(), qsize, info64.get(), io.get());
      c_geqrf(p, 0, m, n, q32.get(), lda, t32.get(), qscratch.get(), qsize, info32.get(), io.get());
      EXPECT_TRUE(bit_equal(q64.values(), qref.values()));
      EXPECT_TRUE(bit_equal(q32.values(), qref.values()));
      EXPECT_TRUE(bit_equal(t64.values(), tref.values()));
      EXPECT_TRUE(bit_equal(t32.values(), tref.values()));
      both_zero();
    }
    // gels_batch_strided, both roads (n <= 32 and n > 32), on the GPU; elsewhere it is refused.
    for (const long bn : {4L, 34L}) {
      SCOPED_TRACE(bn);
      // There is no padding here: for bn 34, bm is 37, sa is 37 * 34 = 1258 and sb is 74. The
      // strides equal the matrix sizes, so appending the matrices one after another puts matrix k
      // at k * sa.
      const long bm = bn + 3, blda = bm, sa = blda * bn, bldb = bm, sb = bldb * nrhs, count = 3;
      std::vector<T> ba, bb;
      for (long k = 0; k < count; ++k) {
        const auto ak = qorv_test::random_matrix<T>(bm, bn, blda, gen, T(0));
        const auto bk = qorv_test::random_matrix<T>(bm, nrhs, bldb, gen, T(0));
        ba.insert(ba.end(), ak.begin(), ak.end());
        bb.insert(bb.end(), bk.begin(), bk.end());
      }
      usm<T> aref(q, ba), bref(q, bb), a64(q, ba), b64(q, bb), a32(q, ba), b32(q, bb);
      c_gels_batch_strided(p, 1, 'N', bm, bn, nrhs, a64.get(), blda, sa, b64.get(), bldb, sb, count, info64.get(),
                           io.get());
      c_gels_batch_strided(p, 0, 'N', bm, bn, nrhs, a32.get(), blda, sa, b32.get(), bldb, sb, count, info32.get(),
                           io.get());
      // A refusal is reported in the first info entry. The loop then moves on before the C++
      // gels_batch is called, so off the GPU no reference is computed.
      if (!gpu) {
        EXPECT_EQ(info64.values()[0], lapack::INTEROP_ERROR_LIBRARY_EXCEPTION);
        EXPECT_EQ(info32.values()[0], lapack::INTEROP_ERROR_LIBRARY_EXCEPTION);
        continue;
      }
      const std::int64_t size =
          lapack::gels_batch_scratchpad_size<T>(q, transpose::nontrans, bm, bn, nrhs, blda, sa, bldb, sb, count);
      usm<T> scratch(q, size);
      lapack::gels_batch(q, transpose::nontrans, bm, bn, nrhs, aref.get(), blda, sa, bref.get(), bldb, sb, count,
                         scratch.get(), size)
          .wait();
      EXPECT_TRUE(bit_equal(b64.values(), bref.values()));
      EXPECT_TRUE(bit_equal(b32.values(), bref.values()));
      for (long k = 0; k < count; ++k) {
        EXPECT_EQ(info64.values()[k], 0);
        EXPECT_EQ(info32.values()[k], 0);
      }
    }
    // The Cholesky family on a Hermitian positive definite matrix, each triangle.
    const long cn = 7, clda = 9, crhs = 3, cldb = 8;
    auto h0 = qorv_test::random_matrix<T>(cn, cn, clda, gen, T(0));
    for (long j = 0; j < cn; ++j)
      for (long i = 0; i <= j; ++i) {
        // The diagonal is made real and raised by 2 * 7 = 14, which gives the matrix its
        // definiteness. This has to come before the next line, which mirrors the upper triangle,
        // conjugated, into the lower one.
        h0[i + j * clda] = i == j ? T(2.0 * cn + std::real(h0[i + j * clda])) : h0[i + j * clda];
        h0[j + i * clda] = conj_of(h0[i + j * clda]);
      }
    const auto rhs0 = qorv_test::random_matrix<T>(cn, crhs, cldb, gen, T(0));
    for (char u : {'U', 'l'}) {
      SCOPED_TRACE(u);
      const uplo ul = u == 'U' ? uplo::upper : uplo::lower;
      usm<T> fref(q, h0), f64(q, h0), f32(q, h0);
      const std::int64_t fsize = lapack::potrf_scratchpad_size<T>(q, ul, cn, clda);
      usm<T> fscratch(q, fsize);
      // From here fref holds the reference factor. All three solves below read it, and potri then
      // overwrites it with the inverse, so the solves have to come first.
      lapack::potrf(q, ul, cn, fref.get(), clda, fscratch.get(), fsize).wait();
      c_potrf(p, 1, u, cn, f64.get(), clda, info64.get(), io.get());
      c_potrf(p, 0, u, cn, f32.get(), clda, info32.get(), io.get());
      EXPECT_TRUE(bit_equal(f64.values(), fref.values()));
      EXPECT_TRUE(bit_equal(f32.values(), fref.values()));
      both_zero();

      usm<T> xref(q, rhs0), x64(q, rhs0), x32(q, rhs0);
      lapack::potrs(q, ul, cn, crhs, fref.get(), clda, xref.get(), cldb, static_cast<T*>(nullptr), 0).wait();
      c_potrs(p, 1, u, cn, crhs, fref.get(), clda, x64.get(), cldb, info64.get(), io.get());
      c_potrs(p, 0, u, cn, crhs, fref.get(), clda, x32.get(), cldb, info32.get(), io.get());
      EXPECT_TRUE(bit_equal(x64.values(), xref.values()));
      EXPECT_TRUE(bit_equal(x32.values(), xref.values()));
      both_zero();

      const std::int64_t isize = lapack::potri_scratchpad_size<T>(q, ul, cn, clda);
      usm<T> iscratch(q, isize);
      lapack::potri(q, ul, cn, fref.get(), clda, iscratch.get(), isize).wait();
      // The C inverses start from f64 and f32, the factors their own c_potrf calls left there, so
      // each width runs the whole chain of factoring and inverting by itself.
      c_potri(p, 1, u, cn, f64.get(), clda, info64.get(), io.get());
      c_potri(p, 0, u, cn, f32.get(), clda, info32.get(), io.get());
      EXPECT_TRUE(bit_equal(f64.values(), fref.values()));
      EXPECT_TRUE(bit_equal(f32.values(), fref.values()));
      both_zero();

      for (char d : {'N', 'u'}) {
        const diag dg = d == 'N' ? diag::nonunit : diag::unit;
        // trtri is given the full matrix h0 but works on the triangle named by u. With 'u' it
        // takes the diagonal as ones and ignores the stored values, so the two diag cases give
        // different inverses.
        usm<T> tref(q, h0), t64(q, h0), t32(q, h0);
        const std::int64_t tsize = lapack::trtri_scratchpad_size<T>(q, ul, dg, cn, clda);
        usm<T> tscratch(q, tsize);
        lapack::trtri(q, ul, dg, cn, tref.get(), clda, tscratch.get(), tsize).wait();
        c_trtri(p, 1, u, d, cn, t64.get(), clda, info64.get(), io.get());
        c_trtri(p, 0, u, d, cn, t32.get(), clda, info32.get(), io.get());
        // The trace names only the triangle, so the diag letter is added to the failure message.
        EXPECT_TRUE(bit_equal(t64.values(), tref.values())) << d;
        EXPECT_TRUE(bit_equal(t32.values(), tref.values())) << d;
        both_zero();
      }
    }
  }
}

}  // namespace
