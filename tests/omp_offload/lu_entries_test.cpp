// The LU family's OpenMP C entries (getrf, getrfnp, getri, getrs, the strided and grouped batches),
// called from C through fake interop objects of the three foreign runtimes: results equal to the
// C++ interface's on the same device, LP64 bit-equal to ILP64.
#include "c_calls.h"
#include "omp_test_support.hpp"

#include "../common/element_types.hpp"
#include "../common/test_kit.hpp"

#include <chrono>
#include <random>
#include <thread>

namespace {

using namespace qorv_test::omp;
namespace lapack = tavrin::qorv::lapack;

// Holds no state: each test builds its own interop object, queue and generator, so the order in
// which the element types run does not matter.
template <typename T>
class LuEntries : public ::testing::Test {};
TYPED_TEST_SUITE(LuEntries, qorv_test::element_types);

// An m x n column-major matrix with leading dimension lda, which must be at least m; {7, 5, 9}
// leaves two padding rows under each column, {5, 7, 5} none.
struct shape {
  long m, n, lda;
};
// Each side of the host-copy limits (getrs/getri 32, getrf 256).
const std::vector<shape> shapes{{7, 5, 9}, {5, 7, 5}, {33, 33, 35}, {260, 258, 260}};

// Runs each factorization three times on copies of one input: the C++ interface, then the entry
// with 64-bit and with 32-bit integers. Bit equality, not a tolerance, is the measure, so all
// three must do the same arithmetic on the same queue.
TYPED_TEST(LuEntries, FactorizationsMatchTheCppInterface) {
  using T = TypeParam;
  constexpr char p = letter<T>();
  // The fixed seed makes runs repeatable. One generator serves all runtimes and shapes, so adding
  // or moving a draw changes the data of every later case.
  std::mt19937 gen(7);
  for (runtime r : all_runtimes()) {
    // Declared before the queue and the buffers, so it is destroyed after them; its destructor
    // releases the native objects behind the interop object.
    interop io(r);
    sycl::queue q = queue_of(io);
    for (const shape& s : shapes) {
      SCOPED_TRACE(std::string(name(r)) + " m=" + std::to_string(s.m) + " n=" + std::to_string(s.n));
      const auto a0 = qorv_test::random_matrix<T>(s.m, s.n, s.lda, gen, T(-7));
      // The number of pivots and of diagonal entries: 5 for both 7 x 5 and 5 x 7.
      const long k = std::min(s.m, s.n);
      // C++ interface.
      usm<T> ref(q, a0);
      usm<std::int64_t> ref_ipiv(q, k);
      const std::int64_t size = lapack::getrf_scratchpad_size<T>(q, s.m, s.n, s.lda);
      usm<T> scratch(q, size);
      lapack::getrf(q, s.m, s.n, ref.get(), s.lda, ref_ipiv.get(), scratch.get(), size).wait();
      // The entries.
      usm<T> a64(q, a0), a32(q, a0);
      // A finished call overwrites info with 0, so starting from -9 shows an entry that never
      // wrote it.
      usm<long> ipiv64(q, k), info64(q, 1, -9);
      usm<int> ipiv32(q, k), info32(q, 1, -9);
      // The second argument picks the integer width: 1 goes with long pivots and info, 0 with int
      // ones. The wrapper can't check this, so the buffers passed must match it.
      c_getrf(p, 1, s.m, s.n, a64.get(), s.lda, ipiv64.get(), info64.get(), io.get());
      c_getrf(p, 0, s.m, s.n, a32.get(), s.lda, ipiv32.get(), info32.get(), io.get());
      EXPECT_TRUE(bit_equal(a64.values(), ref.values()));
      EXPECT_TRUE(bit_equal(a32.values(), a64.values()));
      // as_long brings the pivot vectors of different integer types to one type that can be
      // compared.
      EXPECT_EQ(as_long(ipiv64.values()), as_long(ref_ipiv.values()));
      EXPECT_EQ(as_long(ipiv32.values()), as_long(ref_ipiv.values()));
      EXPECT_EQ(info64.values()[0], 0);
      EXPECT_EQ(info32.values()[0], 0);

      // Without pivoting (on a diagonally dominant copy, whose factors exist).
      auto d0 = a0;
      // Entry (i, i) sits at i + i * lda, so with lda 9 the steps are 0, 10, 20 and so on; for n =
      // 5 each gets 20 added. d0 is a copy, which leaves a0 as drawn.
      for (long i = 0; i < k; ++i) d0[i + i * s.lda] += T(4 * s.n);
      usm<T> nref(q, d0), n64(q, d0), n32(q, d0);
      const std::int64_t nsize = lapack::getrfnp_scratchpad_size<T>(q, s.m, s.n, s.lda);
      usm<T> nscratch(q, nsize);
      lapack::getrfnp(q, s.m, s.n, nref.get(), s.lda, nscratch.get(), nsize).wait();
      c_getrfnp(p, 1, s.m, s.n, n64.get(), s.lda, info64.get(), io.get());
      c_getrfnp(p, 0, s.m, s.n, n32.get(), s.lda, info32.get(), io.get());
      EXPECT_TRUE(bit_equal(n64.values(), nref.values()));
      EXPECT_TRUE(bit_equal(n32.values(), n64.values()));
      EXPECT_EQ(info64.values()[0], 0);
      EXPECT_EQ(info32.values()[0], 0);
    }
  }
}

// Factors once through the C++ interface and feeds the same factors and pivots to every solve and
// inversion, so a mismatch here comes from getrs or getri and not from a differing factorization.
TYPED_TEST(LuEntries, InverseAndSolveMatchTheCppInterface) {
  using T = TypeParam;
  constexpr char p = letter<T>();
  std::mt19937 gen(11);
  for (runtime r : all_runtimes()) {
    interop io(r);
    sycl::queue q = queue_of(io);
    // 32 sits on the getrs/getri host-copy limit and 40 is beyond it; 1 is the smallest matrix
    // that isn't empty.
    for (long n : {1L, 6L, 32L, 40L}) {
      SCOPED_TRACE(std::string(name(r)) + " n=" + std::to_string(n));
      const long lda = n + 2, ldb = n + 1, nrhs = 3;
      usm<T> lu(q, qorv_test::random_matrix<T>(n, n, lda, gen, T(0)));
      usm<std::int64_t> piv(q, n);
      const std::int64_t fsize = lapack::getrf_scratchpad_size<T>(q, n, n, lda);
      usm<T> fscratch(q, fsize);
      lapack::getrf(q, n, n, lu.get(), lda, piv.get(), fscratch.get(), fsize).wait();
      // getri overwrites the factors with the inverse, so each of the three runs below starts from
      // its own copy of this snapshot.
      const std::vector<T> factors = lu.values();
      const std::vector<std::int64_t> piv64v = piv.values();
      // Pivots are row numbers from 1 to n, at most 40 here, so narrowing them to int loses
      // nothing.
      std::vector<int> piv32(piv64v.begin(), piv64v.end());
      usm<int> piv32_dev(q, piv32);

      // getrs, each operation.
      const auto b0 = qorv_test::random_matrix<T>(n, nrhs, ldb, gen, T(3));
      for (char trans : {'N', 'T', 'C'}) {
        // A solve overwrites the right-hand sides with the solution, hence one copy of b0 per
        // call; lu and the pivots are only read and can be shared.
        usm<T> ref(q, b0), b64(q, b0), b32(q, b0);
        const auto op = trans == 'N' ? tavrin::qorv::transpose::nontrans
                        : trans == 'T' ? tavrin::qorv::transpose::trans
                                       : tavrin::qorv::transpose::conjtrans;
        const std::int64_t size = lapack::getrs_scratchpad_size<T>(q, op, n, nrhs, lda, ldb);
        usm<T> scratch(q, size);
        lapack::getrs(q, op, n, nrhs, lu.get(), lda, piv.get(), ref.get(), ldb, scratch.get(), size).wait();
        usm<long> info64(q, 1, -9);
        usm<int> info32(q, 1, -9);
        c_getrs(p, 1, trans, n, nrhs, lu.get(), lda, piv.get(), b64.get(), ldb, info64.get(), io.get());
        c_getrs(p, 0, trans, n, nrhs, lu.get(), lda, piv32_dev.get(), b32.get(), ldb, info32.get(), io.get());
        EXPECT_TRUE(bit_equal(b64.values(), ref.values())) << trans;
        EXPECT_TRUE(bit_equal(b32.values(), b64.values())) << trans;
        EXPECT_EQ(info64.values()[0], 0);
        EXPECT_EQ(info32.values()[0], 0);
      }

      // getri, after a workspace query of each width.
      usm<T> ref(q, factors), a64(q, factors), a32(q, factors);
      const std::int64_t size = lapack::getri_scratchpad_size<T>(q, n, lda);
      usm<T> scratch(q, size);
      lapack::getri(q, n, ref.get(), lda, piv.get(), scratch.get(), size).wait();
      usm<T> query(q, 1);
      usm<long> info64(q, 1, -9);
      usm<int> info32(q, 1, -9);
      c_getri(p, 1, n, a64.get(), lda, piv.get(), query.get(), -1, info64.get(), io.get());
      // The answer comes back in work[0] as an element of type T, so the real part is taken for
      // complex types. It must be read before the next query, which writes to the same place.
      const long w64 = static_cast<long>(std::real(query.values()[0]));
      c_getri(p, 0, n, a32.get(), lda, piv32_dev.get(), query.get(), -1, info32.get(), io.get());
      const long w32 = static_cast<long>(std::real(query.values()[0]));
      EXPECT_EQ(info64.values()[0], -9);  // a query writes work[0] alone
      // The 32-bit entry needs room in the work array for 64-bit pivots and info besides what the
      // 64-bit entry asks for.
      EXPECT_GT(w32, w64);
      usm<T> work64(q, w64), work32(q, w32);
      // Passing exactly the answered length shows that the answer is enough for the call itself.
      c_getri(p, 1, n, a64.get(), lda, piv.get(), work64.get(), w64, info64.get(), io.get());
      c_getri(p, 0, n, a32.get(), lda, piv32_dev.get(), work32.get(), w32, info32.get(), io.get());
      EXPECT_TRUE(bit_equal(a64.values(), ref.values()));
      EXPECT_TRUE(bit_equal(a32.values(), a64.values()));
      EXPECT_EQ(info64.values()[0], 0);
      EXPECT_EQ(info32.values()[0], 0);
    }
  }
}

// Covers both batch layouts: strided, where matrices and pivot runs lie at fixed distances in one
// allocation, and grouped, where arrays of pointers lead to matrices whose sizes differ by group.
TYPED_TEST(LuEntries, BatchesMatchTheCppInterface) {
  using T = TypeParam;
  constexpr char p = letter<T>();
  std::mt19937 gen(13);
  for (runtime r : all_runtimes()) {
    SCOPED_TRACE(name(r));
    interop io(r);
    sycl::queue q = queue_of(io);
    // Strided: 3 matrices of 6 x 4 (lda 7), pivots 6 apart; the gaps between pivot runs are kept.
    const long m = 6, n = 4, lda = 7, sa = 30, sp = 6, batch = 3, k = 4;
    // Drawn as one column of 90 elements, so the gaps hold data too: each matrix spans lda * n =
    // 28 of its 30 elements, and the comparisons below also cover the two left over.
    const auto a0 = qorv_test::random_matrix<T>(sa * batch, 1, sa * batch, gen, T(0));
    usm<T> ref(q, a0), a64(q, a0), a32(q, a0);
    usm<std::int64_t> ref_piv(q, sp * batch);
    const std::int64_t size = lapack::getrf_batch_scratchpad_size<T>(q, m, n, lda, sa, sp, batch);
    usm<T> scratch(q, size);
    lapack::getrf_batch(q, m, n, ref.get(), lda, sa, ref_piv.get(), sp, batch, scratch.get(), size).wait();
    // Pivots count from 1, so -5 can't be a result and marks entries that were not written.
    usm<long> piv64(q, sp * batch, -5), info64(q, batch, -9);
    usm<int> piv32(q, sp * batch, -5), info32(q, batch, -9);
    c_getrf_batch_strided(p, 1, m, n, a64.get(), lda, sa, piv64.get(), sp, batch, info64.get(), io.get());
    c_getrf_batch_strided(p, 0, m, n, a32.get(), lda, sa, piv32.get(), sp, batch, info32.get(), io.get());
    EXPECT_TRUE(bit_equal(a64.values(), ref.values()));
    EXPECT_TRUE(bit_equal(a32.values(), a64.values()));
    for (long j = 0; j < batch; ++j)
      for (long i = 0; i < sp; ++i) {
        // Each run has 6 places but only k = 4 pivots: for j = 1, places 6 to 9 hold pivots and 10
        // and 11 are the gap. Copying all 18 entries back from a 64-bit array would overwrite the
        // gaps.
        const long at = j * sp + i;
        if (i < k) {
          EXPECT_EQ(piv64.values()[at], ref_piv.values()[at]);
          EXPECT_EQ(piv32.values()[at], ref_piv.values()[at]);
        } else {
          EXPECT_EQ(piv32.values()[at], -5) << "gap " << at;  // never written
        }
      }
    EXPECT_EQ(as_long(info64.values()), std::vector<long>(batch, 0));
    EXPECT_EQ(as_long(info32.values()), std::vector<long>(batch, 0));

    usm<T> nref(q, a0), n64(q, a0), n32(q, a0);
    // Raises the diagonals, since getrfnp swaps no rows and must divide by the pivots it finds.
    // For matrix j = 1 and i = 2 the index is 30 + 2 + 14 = 46. The writes go straight through the
    // pointers, so this memory must be accessible from the host.
    for (T* x : {nref.get(), n64.get(), n32.get()})
      for (long j = 0; j < batch; ++j)
        for (long i = 0; i < k; ++i) x[j * sa + i + i * lda] += T(20);
    const std::int64_t nsize = lapack::getrfnp_batch_scratchpad_size<T>(q, m, n, lda, sa, batch);
    usm<T> nscratch(q, nsize);
    lapack::getrfnp_batch(q, m, n, nref.get(), lda, sa, batch, nscratch.get(), nsize).wait();
    c_getrfnp_batch_strided(p, 1, m, n, n64.get(), lda, sa, batch, info64.get(), io.get());
    c_getrfnp_batch_strided(p, 0, m, n, n32.get(), lda, sa, batch, info32.get(), io.get());
    EXPECT_TRUE(bit_equal(n64.values(), nref.values()));
    EXPECT_TRUE(bit_equal(n32.values(), n64.values()));

    // Grouped: two groups (2 of 5 x 3, lda 6; 1 of 4 x 4), one empty group between them.
    const std::vector<long> gm{5, 2, 4}, gn{3, 2, 4}, glda{6, 2, 4}, gsizes{2, 0, 1};
    std::vector<std::unique_ptr<usm<T>>> mats;
    std::vector<std::vector<T>> inits;
    // Flattens the groups in order: group 0 gives entries 0 and 1, the empty group none, group 2
    // entry 2. The pointer arrays and pivot buffers below rely on this order.
    for (long g = 0; g < 3; ++g)
      for (long j = 0; j < gsizes[g]; ++j) inits.push_back(qorv_test::random_matrix<T>(gm[g], gn[g], glda[g], gen, T(0)));
    // Makes a fresh copy of every initial matrix and returns the addresses. The copies belong to
    // keep, which must therefore live as long as the addresses are used.
    auto pointers = [&](std::vector<std::unique_ptr<usm<T>>>& keep) {
      std::vector<T*> ptrs;
      for (const auto& init : inits) {
        keep.push_back(std::make_unique<usm<T>>(q, init));
        ptrs.push_back(keep.back()->get());
      }
      return ptrs;
    };
    std::vector<std::unique_ptr<usm<T>>> keep_ref, keep64, keep32;
    auto ref_ptrs = pointers(keep_ref), ptrs64 = pointers(keep64), ptrs32 = pointers(keep32);
    usm<T*> ref_a(q, ref_ptrs), a64p(q, ptrs64), a32p(q, ptrs32);
    const std::vector<long> kk{3, 3, 4};
    // One pivot buffer per matrix, of length min(m, n): 3 for the two 5 x 3 matrices and 4 for the
    // 4 x 4 one.
    usm<std::int64_t> rp0(q, 3), rp1(q, 3), rp2(q, 4);
    usm<long> p0(q, 3), p1(q, 3), p2(q, 4);
    usm<int> q0(q, 3), q1(q, 3), q2(q, 4);
    usm<std::int64_t*> ref_piv_ptrs(q, std::vector<std::int64_t*>{rp0.get(), rp1.get(), rp2.get()});
    usm<long*> piv64_ptrs(q, std::vector<long*>{p0.get(), p1.get(), p2.get()});
    usm<int*> piv32_ptrs(q, std::vector<int*>{q0.get(), q1.get(), q2.get()});
    const std::vector<std::int64_t> m64(gm.begin(), gm.end()), n64v(gn.begin(), gn.end()),
        lda64(glda.begin(), glda.end()), sizes64(gsizes.begin(), gsizes.end());
    const std::int64_t gsize =
        lapack::getrf_batch_scratchpad_size<T>(q, m64.data(), n64v.data(), lda64.data(), 3, sizes64.data());
    usm<T> gscratch(q, gsize);
    lapack::getrf_batch(q, m64.data(), n64v.data(), ref_a.get(), lda64.data(), ref_piv_ptrs.get(), 3, sizes64.data(),
                        gscratch.get(), gsize)
        .wait();
    // Three is both the group count, empty group included, and the number of matrices, 2 + 0 + 1.
    // If gsizes changes, the two may part, and the pivot and info buffers have to be sized again.
    usm<long> ginfo64(q, 3, -9);
    usm<int> ginfo32(q, 3, -9);
    // One C signature serves all element types and both integer widths, so the arrays of pointers
    // go in as void**, and p and the width flag alone tell what they point to.
    c_getrf_batch(p, 1, gm.data(), gn.data(), reinterpret_cast<void**>(a64p.get()), glda.data(),
                  reinterpret_cast<void**>(piv64_ptrs.get()), 3, gsizes.data(), ginfo64.get(), io.get());
    c_getrf_batch(p, 0, gm.data(), gn.data(), reinterpret_cast<void**>(a32p.get()), glda.data(),
                  reinterpret_cast<void**>(piv32_ptrs.get()), 3, gsizes.data(), ginfo32.get(), io.get());
    for (std::size_t t = 0; t < inits.size(); ++t) {
      EXPECT_TRUE(bit_equal(keep64[t]->values(), keep_ref[t]->values())) << t;
      EXPECT_TRUE(bit_equal(keep32[t]->values(), keep64[t]->values())) << t;
    }
    EXPECT_EQ(as_long(p0.values()), as_long(rp0.values()));
    EXPECT_EQ(as_long(q2.values()), as_long(rp2.values()));
    EXPECT_EQ(as_long(q1.values()), as_long(rp1.values()));
    EXPECT_EQ(as_long(ginfo32.values()), std::vector<long>(3, 0));
    EXPECT_EQ(as_long(ginfo64.values()), std::vector<long>(3, 0));

    // The grouped getrfnp runs are compared with each other, not with a C++ run, so a failure says
    // that the widths differ but not which one is off.
    std::vector<std::unique_ptr<usm<T>>> nkeep64, nkeep32;
    auto nptrs64 = pointers(nkeep64), nptrs32 = pointers(nkeep32);
    usm<T*> na64(q, nptrs64), na32(q, nptrs32);
    c_getrfnp_batch(p, 1, gm.data(), gn.data(), reinterpret_cast<void**>(na64.get()), glda.data(), 3, gsizes.data(),
                    ginfo64.get(), io.get());
    c_getrfnp_batch(p, 0, gm.data(), gn.data(), reinterpret_cast<void**>(na32.get()), glda.data(), 3, gsizes.data(),
                    ginfo32.get(), io.get());
    for (std::size_t t = 0; t < inits.size(); ++t) EXPECT_TRUE(bit_equal(nkeep32[t]->values(), nkeep64[t]->values()));
  }
}

// Empty problems return at once with info 0, but for a work array of no element, which LAPACK refuses at
// its position whatever n is; a workspace answer in single precision is never below the length the call
// uses; an ILP64 lwork above the answer does not overflow the host copy.
TYPED_TEST(LuEntries, EdgesOfTheWorkspace) {
  using T = TypeParam;
  constexpr char p = letter<T>();
  interop io(runtime::kuvo);
  sycl::queue q = queue_of(io);
  usm<T> a(q, 64, T(1)), work(q, 4096);
  usm<long> piv(q, 8), info(q, 1, -9);
  c_getrf(p, 1, 0, 5, a.get(), 1, piv.get(), info.get(), io.get());
  EXPECT_EQ(info.values()[0], 0);
  // Reset so that the next check sees what the next call writes and not the 0 left by the last
  // one.
  info.get()[0] = -9;
  c_getri(p, 1, 0, a.get(), 1, piv.get(), work.get(), 1, info.get(), io.get());
  EXPECT_EQ(info.values()[0], 0);
  c_getri(p, 1, 0, a.get(), 1, piv.get(), work.get(), 0, info.get(), io.get());
  // LAPACK reports a bad argument as minus its position, and lwork is the sixth of getri (n, a,
  // lda, ipiv, work, lwork). The type letter, the width flag and the interop object don't count.
  EXPECT_EQ(info.values()[0], -6);
  if (q.get_device().is_gpu()) {
    // n*n = 16785409 is not a float; the answer rounds up.
    const long n = 4097;
    // This must remain a query: a has only 64 elements, far fewer than an n x n matrix.
    c_getri(p, 1, n, a.get(), n, piv.get(), work.get(), -1, info.get(), io.get());
    // Floats near this value are 2 apart, and rounding to nearest would give 16785408, one element
    // short; rounding up gives 16785410. The comparison is made in double, where n * n is exact.
    EXPECT_GE(static_cast<double>(std::real(work.values()[0])), double(n) * double(n));
  }
  // ILP64 getri of a small matrix with a work length far above the answer (its host copy is sized
  // for the answer): the inverse of a diagonal matrix.
  const long n = 4;
  // A diagonal matrix is its own LU factorization, with a unit L and no row swaps, so getri can
  // run without getrf. The inverse of 2 is 0.5, which is exact in binary and allows exact
  // comparison.
  std::vector<T> d(16, T(0));
  for (long i = 0; i < n; ++i) d[i + i * n] = T(2);
  usm<T> inv(q, d);
  // Pivot i equal to i, counted from 1, means that no rows were swapped.
  usm<long> ident(q, std::vector<long>{1, 2, 3, 4});
  info.get()[0] = -9;
  c_getri(p, 1, n, inv.get(), n, ident.get(), work.get(), 4096, info.get(), io.get());
  EXPECT_EQ(info.values()[0], 0);
  EXPECT_EQ(inv.values()[0], T(0.5));
  EXPECT_EQ(inv.values()[1], T(0));
  // LP64 with a work array that starts between two 8-byte boundaries (float, complex float): the
  // 64-bit pivots and info go to its first boundary, within the answered length.
  usm<int> ident32(q, std::vector<int>{1, 2, 3, 4}), info32(q, 1, -9);
  usm<T> inv32(q, d);
  T* odd = work.get() + (alignof(T) < 8 ? 1 : 0);
  c_getri(p, 0, n, inv32.get(), n, ident32.get(), odd, -1, info32.get(), io.get());
  const long answer = static_cast<long>(std::real(odd[0]));
  // Planted after the query, which supplies the length, and before the real call, which is given
  // just that length. The answer plus the guard must fit in the 4096 elements of work.
  for (long i = answer; i < answer + 8; ++i) odd[i] = T(-7);  // guard behind the answered length
  c_getri(p, 0, n, inv32.get(), n, ident32.get(), odd, answer, info32.get(), io.get());
  EXPECT_EQ(info32.values()[0], 0);
  EXPECT_EQ(inv32.values()[0], T(0.5));
  for (long i = answer; i < answer + 8; ++i) EXPECT_EQ(odd[i], T(-7));
}

// The program's own commands on the OpenCL queue of its interop object: a write of the matrix that completes late
// (gated by an event the program sets from another thread) comes before the entry's reads, and the entry's results
// are final once the program's wait on that queue (or the callback) says the entry is done: on each completion road.
TEST(LuEntriesOnANativeQueue, OrderAfterTheProgramsEarlierCommandsAndBeforeItsLaterOnes) {
  // The ways a caller can learn of completion: the async property reads as null and the call
  // waits, a callback is set behind the flag, or reading the async property fails.
  enum road { waits, callback, no_async_info };
  for (road r : {waits, callback, no_async_info}) {
    SCOPED_TRACE(r == waits ? "waits" : r == callback ? "callback" : "no async information");
    interop io(runtime::opencl);
    sycl::queue q = queue_of(io);
    const long n = 40;
    std::mt19937 gen(5);
    const auto a0 = qorv_test::random_matrix<double>(n, n, n, gen, 4.0);
    // a starts as zeros and gets its matrix only through the gated write, so an entry that reads
    // too early factors a zero matrix and can't match ref.
    usm<double> ref(q, a0), a(q, a0.size(), 0.0);
    usm<long> ref_ipiv(q, n), ipiv(q, n), info(q, 1, -9);
    // The reference comes from the same entry while the interop object is still in its waiting
    // state, so it has to run before the road is set below.
    c_getrf('d', 1, n, n, ref.get(), n, ref_ipiv.get(), info.get(), io.get());
    ASSERT_EQ(info.values()[0], 0);
    info.get()[0] = -9;
    if (r == callback) io.set_callback();
    if (r == no_async_info) io.fail(omptarget_standin_async);
    // Cleared last, so that the count of one further down covers the gated call alone.
    omptarget_standin_calls_clear();

    const cl_command_queue cq = io.opencl_queue();
    const std::size_t bytes = a0.size() * sizeof(double);
    cl_int err = CL_SUCCESS;
    const cl_event gate = clCreateUserEvent(io.opencl_context(), &err);
    // The buffer uses the storage of a as its own, which lets an OpenCL write reach the matrix
    // that the entry is given by pointer.
    const cl_mem buffer = clCreateBuffer(io.opencl_context(), CL_MEM_USE_HOST_PTR, bytes, a.get(), &err);
    ASSERT_EQ(err, CL_SUCCESS);
    // Must not block: the gate opens only from the thread started further down, so a blocking
    // write would wait forever. a0 has to stay alive until the write has run.
    ASSERT_EQ(clEnqueueWriteBuffer(cq, buffer, CL_FALSE, 0, bytes, a0.data(), 1, &gate, nullptr), CL_SUCCESS);
    // Mapping is what makes the written bytes visible in the host storage under the buffer. The
    // queue is in order, so the map follows the gated write without naming an event.
    void* mapped = clEnqueueMapBuffer(cq, buffer, CL_FALSE, CL_MAP_READ, 0, bytes, 0, nullptr, nullptr, &err);
    ASSERT_EQ(clEnqueueUnmapMemObject(cq, buffer, mapped, 0, nullptr, nullptr), CL_SUCCESS);
    // The gate needs its own thread because on the waiting road the entry holds this one until the
    // write is done. The delay leaves time for the entry to be called while the gate is still
    // closed.
    std::thread late([gate] {
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      clSetUserEventStatus(gate, CL_COMPLETE);
    });
    c_getrf('d', 1, n, n, a.get(), n, ipiv.get(), info.get(), io.get());
    if (r == callback) {
      // Polls for at most 500 x 10 ms, about 5 seconds, so a callback that never comes fails the
      // test and doesn't hang it.
      for (int i = 0; i < 500 && calls().empty(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
      EXPECT_EQ(calls().size(), 1u);
    }
    // What the program's OpenMP runtime does to wait for work on the interop's queue.
    EXPECT_EQ(clFinish(cq), CL_SUCCESS);
    // Between the start of the thread and this join use EXPECT, not ASSERT: an early return would
    // destroy a joinable std::thread, which ends the program. The join also ensures that the gate
    // is no longer in use when it is released.
    late.join();
    EXPECT_TRUE(bit_equal(a.values(), ref.values()));
    EXPECT_EQ(ipiv.values(), ref_ipiv.values());
    // Without async information only the factors and pivots are checked; the value of info is left
    // open on that road.
    if (r != no_async_info) { EXPECT_EQ(info.values()[0], 0); }
    EXPECT_EQ(clFinish(cq), CL_SUCCESS);
    // Released while a is still alive, since the buffer lies over its storage, and after the queue
    // has been drained.
    clReleaseMemObject(buffer);
    clReleaseEvent(gate);
  }
}

}  // namespace
