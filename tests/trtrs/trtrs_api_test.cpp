// The public trtrs and its middle level on both devices and both memory models: solutions against
// the host LAPACK, the argument checks with their positions, the one-slot scratchpad, and the info
// slot inside the caller's part of a buffer scratchpad that starts at an offset.
#include <tavrin/qorv/lapack.hpp>

#include "../common/argument_errors.hpp"
#include "../common/device_array.hpp"
#include "../common/matrix_compare.hpp"

#include "../../api/trtrs/trtrs.hpp"
#include "../getrf/lu_support.hpp"

namespace lu_test {
namespace {

namespace lapack = tavrin::qorv::lapack;
using tavrin::qorv::diag;
using tavrin::qorv::transpose;
using tavrin::qorv::uplo;

template <typename T>
class TrtrsApi : public ::testing::Test {};
TYPED_TEST_SUITE(TrtrsApi, element_types);

using qorv_test::usm_and_buffer;

// One public trtrs call on copies of a and b with a scratchpad of `scratch` elements; returns B
// and the scratchpad's first 64-bit word.
template <typename T>
std::pair<std::vector<T>, long> run_trtrs(sycl::queue& q, bool usm, uplo ul, transpose tr, diag dg, long n, long nrhs,
                                          const std::vector<T>& a, long lda, std::vector<T> b, long ldb,
                                          long scratch) {
  // scratch must cover at least 8 bytes, since a whole long is copied out of pad below: two
  // elements for float, one for the wider types.
  std::vector<T> pad(scratch, T(0));
  if (usm) {
    qorv_test::device_array<T> da(q, a), db(q, b), ds(q, scratch);
    lapack::trtrs(q, ul, tr, dg, n, nrhs, da.get(), lda, db.get(), ldb, ds.get(), scratch, {}).wait();
    db.read_into(b);
    ds.read_into(pad);
  } else {
    std::vector<T> a_copy = a;
    // The buffers write back to b and pad when they go out of scope at the end of this branch, so
    // neither holds the result before then. a is const and reused by the caller's other runs,
    // hence the copy underneath ba.
    sycl::buffer<T, 1> ba(a_copy.data(), a_copy.size()), bb(b.data(), b.size()), bs(pad.data(), pad.size());
    lapack::trtrs(q, ul, tr, dg, n, nrhs, ba, lda, bb, ldb, bs, scratch);
  }
  long info = 0;
  // The info value lies in the storage of T elements; memcpy reads its 8 bytes without aliasing a
  // T as a long.
  std::memcpy(&info, pad.data(), sizeof(long));
  return {b, info};
}

TYPED_TEST(TrtrsApi, MatchesTheHostLapack) {
  using T = TypeParam;
  struct shape {
    long n, nrhs, lda, ldb;
    uplo ul;
    transpose tr;
    diag dg;
    long zero_at;  // -1: none; else A(k, k) = 0, reported as k + 1 on the host roads
  };
  // 32 and 33 sit on either side of the host-copy limit.
  const shape shapes[] = {{1, 1, 1, 1, uplo::upper, transpose::nontrans, diag::nonunit, -1},
                          {7, 3, 9, 8, uplo::lower, transpose::trans, diag::unit, -1},
                          {32, 2, 32, 33, uplo::upper, transpose::conjtrans, diag::nonunit, -1},
                          {33, 4, 35, 34, uplo::lower, transpose::conjtrans, diag::nonunit, -1},
                          {9, 2, 9, 9, uplo::upper, transpose::nontrans, diag::nonunit, 4}};
  unsigned seed = 1700;
  for (const shape& s : shapes) {
    std::vector<T> a = make_matrix<T>(s.n, s.n, s.lda, matrix_kind::dominant, ++seed, {});
    // Column-major index of A(k, k): zero_at 4 with lda 9 clears a[40], and the host solver
    // reports info 5.
    if (s.zero_at >= 0) a[s.zero_at + s.zero_at * s.lda] = T(0);
    const std::vector<T> b = make_matrix<T>(s.n, s.nrhs, s.ldb, matrix_kind::random, ++seed, {});
    std::vector<T> want = b;
    // The enum values index the string: nontrans 0, trans 1, conjtrans 3. Value 2 belongs to no
    // option, so '?' just fills the gap.
    const char cu = s.ul == uplo::upper ? 'U' : 'L', ct = "NT?C"[static_cast<int>(s.tr)],
               cd = s.dg == diag::unit ? 'U' : 'N';
    long n = s.n, nrhs = s.nrhs, lda = s.lda, ldb = s.ldb, host_info = 0;
    // want goes in as B and comes out as X. The three trailing ones are the hidden lengths of the
    // character arguments in the Fortran calling convention.
    host_trtrs(&cu, &ct, &cd, &n, &nrhs, a.data(), &lda, want.data(), &ldb, &host_info, 1, 1, 1);
    double scale = 0;
    for (const T& x : want) scale = std::max(scale, double(std::abs(x)));
    for (device_kind d : both_devices)
      for (bool usm : usm_and_buffer) {
        sycl::queue q = make_queue(d);
        SCOPED_TRACE(std::string(name_of(d)) + (usm ? " usm" : " buffer") + " n=" + std::to_string(n));
        const long scratch = lapack::trtrs_scratchpad_size<T>(q, s.ul, s.tr, s.dg, n, nrhs, lda, ldb);
        const auto [got, info] = run_trtrs<T>(q, usm, s.ul, s.tr, s.dg, n, nrhs, a, lda, b, ldb, scratch);
        EXPECT_EQ(info, host_info);
        // For a singular A there is no solution to compare; agreement on info is the whole check.
        if (host_info != 0) continue;
        const double tol = residual_threshold * n * lapack_eps<T>() * scale;
        ASSERT_TRUE(qorv_test::block_within(got, want, n, nrhs, ldb, tol, "B"));
      }
  }
}

TYPED_TEST(TrtrsApi, RefusesEachBadArgumentAtItsPosition) {
  using T = TypeParam;
  const auto bad_uplo = static_cast<uplo>(2);
  const auto bad_trans = static_cast<transpose>(2);
  const auto bad_diag = static_cast<diag>(2);
  const long slot = sizeof(T) == 4 ? 2 : 1;
  struct bad {
    uplo ul;
    transpose tr;
    diag dg;
    long n, nrhs, lda, ldb, scratch, position;
  };
  // Positions count the queue as 1, so uplo is 2 and ldb is 10. The first row has two bad options
  // and expects the earlier one. lda 0 is refused even for n = 0, as a leading dimension must be
  // at least 1. A scratchpad one element short is reported at the scratchpad itself, 11, not at
  // its size, 12.
  const bad cases[] = {{bad_uplo, bad_trans, diag::unit, 3, 1, 3, 3, slot, 2},
                       {uplo::upper, bad_trans, diag::unit, 3, 1, 3, 3, slot, 3},
                       {uplo::upper, transpose::nontrans, bad_diag, 3, 1, 3, 3, slot, 4},
                       {uplo::upper, transpose::nontrans, diag::unit, -1, 1, 3, 3, slot, 5},
                       {uplo::upper, transpose::nontrans, diag::unit, 3, -1, 3, 3, slot, 6},
                       {uplo::upper, transpose::nontrans, diag::unit, 0, 0, 0, 1, slot, 8},
                       {uplo::upper, transpose::nontrans, diag::unit, 3, 1, 3, 2, slot, 10},
                       {uplo::upper, transpose::nontrans, diag::unit, 3, 1, 3, 3, slot - 1, 11}};
  for (device_kind d : both_devices)
    for (bool usm : usm_and_buffer)
      for (const bad& c : cases) {
        sycl::queue q = make_queue(d);
        SCOPED_TRACE(std::string(name_of(d)) + (usm ? " usm" : " buffer") + " position " +
                     std::to_string(c.position));
        // slot - 1 is 0 for the 8 and 16 byte types; the max keeps pad non-empty, so that the
        // stated size is the one thing wrong.
        std::vector<T> a(9), b(9), pad(std::max(1L, c.scratch));
        qorv_test::expect_illegal_argument(
            [&] {
              if (usm) {
                // These are plain host pointers, not USM: the call has to be refused before it
                // touches them.
                lapack::trtrs(q, c.ul, c.tr, c.dg, c.n, c.nrhs, a.data(), c.lda, b.data(), c.ldb, pad.data(), c.scratch,
                              {});
              } else {
                sycl::buffer<T, 1> ba(a.data(), a.size()), bb(b.data(), b.size()), bs(pad.data(), pad.size());
                lapack::trtrs(q, c.ul, c.tr, c.dg, c.n, c.nrhs, ba, c.lda, bb, c.ldb, bs, c.scratch);
              }
            },
            "trtrs", c.position);
      }
}

TYPED_TEST(TrtrsApi, ScratchpadIsOneInfoSlot) {
  using T = TypeParam;
  sycl::queue q = make_queue(device_kind::gpu);
  const long slot = sizeof(T) == 4 ? 2 : 1;
  // The query does not validate: negative sizes and a zero ldb still give the one slot.
  EXPECT_EQ(lapack::trtrs_scratchpad_size<T>(q, uplo::upper, transpose::nontrans, diag::unit, -5, -1, -2, 0), slot);
  // An empty solve is accepted.
  std::vector<T> a(1), b(1), pad(4);
  {
    sycl::buffer<T, 1> ba(a.data(), 1), bb(b.data(), 1), bs(pad.data(), 4);
    lapack::trtrs(q, uplo::upper, transpose::nontrans, diag::unit, 0, 0, ba, 1, bb, 1, bs, 4);
    // The buffer must hold exactly the stated scratchpad.
    if (sizeof(T) == 4) {
      // No throw is expected for float here: 5 floats hold two whole 64-bit words, 16 bytes, as
      // many as the 4 elements of bs.
      lapack::trtrs(q, uplo::upper, transpose::nontrans, diag::unit, 0, 0, ba, 1, bb, 1, bs, 5);
    } else {
      // One element stated over a buffer of four is expected to end in a sycl::exception.
      EXPECT_THROW(lapack::trtrs(q, uplo::upper, transpose::nontrans, diag::unit, 0, 0, ba, 1, bb, 1, bs, 1),
                   sycl::exception);
    }
  }
}

// The middle level's buffer form with a scratchpad offset keeps its info slot inside the caller's
// part: the elements in front of it are not touched.
TEST(TrtrsMiddle, InfoSlotLiesInsideTheCallersPartOfTheScratchpad) {
  sycl::queue q = make_queue(device_kind::gpu);
  const long n = 3, off = 3;
  std::vector<double> a = {1, 0, 0, 2, 0, 0, 3, 4, 5}, b = {1, 1, 1};
  a[4] = 0;  // A(1, 1) = 0: the host road reports 2
  // Three guard elements of -7.0, then the two the call is told about.
  std::vector<double> pad(off + 2, -7.0);
  {
    sycl::buffer<double, 1> ba(a.data(), a.size()), bb(b.data(), b.size()), bs(pad.data(), pad.size());
    // The offsets are in elements: 0 for A and B, off for the scratchpad, whose stated size of 2
    // counts from the offset.
    tavrin::qorv::lapack::front::trtrs<double, long, double>(q, uplo::upper, transpose::nontrans, diag::nonunit, n, 1L,
                                                             ba, 0L, n, bb, 0L, n, bs, off, 2L);
  }
  // bs is destroyed by now, so pad holds what the call wrote.
  for (long i = 0; i < off; ++i) EXPECT_EQ(pad[i], -7.0) << i;
  long info = 0;
  std::memcpy(&info, &pad[off], sizeof info);
  EXPECT_EQ(info, 2);
}

}  // namespace
}  // namespace lu_test
