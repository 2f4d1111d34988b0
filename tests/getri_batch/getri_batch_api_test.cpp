// The public strided in-place getri_batch on both devices and both memory models: every inverse
// against the host LAPACK on the same factors, a singular member in the middle reported in its info
// slot behind the work matrices without disturbing the others, the argument checks with their
// positions and the scratchpad limit.
#include <tavrin/qorv/lapack.hpp>

#include "../common/argument_errors.hpp"
#include "../common/device_array.hpp"
#include "../common/late_write.hpp"

#include "../getrf/lu_support.hpp"

namespace lu_test {
namespace {

namespace lapack = tavrin::qorv::lapack;

// Holds no state: each test builds its own queues, factors and expected results, so the cases can
// run in any order and differ only in T.
template <typename T>
class GetriBatchApi : public ::testing::Test {};
TYPED_TEST_SUITE(GetriBatchApi, element_types);

using qorv_test::usm_and_buffer;

// Returns the batch and the scratchpad after the call.
template <typename T>
std::pair<std::vector<T>, std::vector<T>> run_getri_batch(sycl::queue& q, bool usm, long n, std::vector<T> a, long lda,
                                                          long stride_a, const std::vector<long>& ipiv,
                                                          long stride_ipiv, long batch, long scratch) {
  // Both branches end with the scratchpad's contents in pad, because the caller reads the info
  // slots out of it.
  std::vector<T> pad(scratch);
  if (usm) {
    qorv_test::device_array<T> da(q, a), ds(q, scratch);
    qorv_test::device_array<long> dp(q, ipiv);
    lapack::getri_batch(q, n, da.get(), lda, stride_a, dp.get(), stride_ipiv, batch, ds.get(), scratch, {}).wait();
    da.read_into(a);
    ds.read_into(pad);
  } else {
    // A buffer over host memory that may be written back needs non-const storage, so the const
    // pivots are copied first.
    std::vector<long> piv = ipiv;
    // These buffers are destroyed at the end of this branch, which waits for the call and writes a
    // and pad back before they are returned.
    sycl::buffer<T, 1> ba(a.data(), a.size()), bs(pad.data(), pad.size());
    sycl::buffer<long, 1> bp(piv.data(), piv.size());
    lapack::getri_batch(q, n, ba, lda, stride_a, bp, stride_ipiv, batch, bs, scratch);
  }
  return {a, pad};
}

// The host LAPACK inverts the same factors in want, and each device and memory model must then
// reproduce the matrices within a tolerance and the info values exactly.
TYPED_TEST(GetriBatchApi, MatchesTheHostLapackPerMatrix) {
  using T = TypeParam;
  struct shape {
    long n, lda, stride_a, stride_ipiv, batch, zero_column;
  };
  // The second and fourth shapes leave gaps: 5 x 7 = 35 elements in a stride of 40, and 6 x 7 = 42
  // in 44. The third is packed, and the first is a single 1 x 1 matrix with no singular member.
  const shape shapes[] = {{1, 1, 1, 1, 1, 0}, {5, 7, 40, 6, 3, 0}, {6, 6, 36, 6, 3, 0}, {6, 7, 44, 6, 3, 3}};
  unsigned seed = 2300;
  for (const shape& s : shapes) {
    // The gaps between matrices start as zeros here and are copied into want, so the later loops
    // over whole strides check them too.
    std::vector<T> a(s.stride_a * s.batch, T(0)), want;
    std::vector<long> ipiv(s.stride_ipiv * s.batch, 1);
    for (long k = 0; k < s.batch; ++k) {
      // The middle member is singular: a zero column gives an exact zero on U's diagonal there, the
      // first column on the first shapes, a middle one on the last.
      const std::vector<long> zero = k == 1 ? std::vector<long>{s.zero_column} : std::vector<long>{};
      const lu_result<T> lu =
          host_lu(s.n, s.n, make_matrix<T>(s.n, s.n, s.lda, matrix_kind::dominant, ++seed, zero), s.lda, true);
      std::copy(lu.a.begin(), lu.a.begin() + s.lda * s.n, a.begin() + k * s.stride_a);
      std::copy(lu.ipiv.begin(), lu.ipiv.end(), ipiv.begin() + k * s.stride_ipiv);
    }
    // Taken after the loop has stored all the factors, so that host_getri overwrites want and
    // leaves a as input for the library calls.
    want = a;
    std::vector<long> want_info(s.batch);
    for (long k = 0; k < s.batch; ++k) {
      long n = s.n, lda = s.lda, lwork = std::max(1L, s.n * 4);
      std::vector<T> work(lwork);
      host_getri(&n, want.data() + k * s.stride_a, &lda, ipiv.data() + k * s.stride_ipiv, work.data(), &lwork,
                 &want_info[k]);
    }
    if (s.batch > 1) {
      // Guards the test's own setup: the zero column counts from 0 and info from 1, so column 3
      // must be reported as 4. A batch of one has no member 1.
      EXPECT_EQ(want_info[1], s.zero_column + 1);
    }
    // The largest magnitude over the whole batch turns the relative tolerance into an absolute
    // one, shared by its matrices.
    double scale = 0;
    for (const T& x : want) scale = std::max(scale, double(std::abs(x)));
    for (device_kind d : both_devices)
      for (bool usm : usm_and_buffer) {
        sycl::queue q = make_queue(d);
        SCOPED_TRACE(std::string(name_of(d)) + (usm ? " usm" : " buffer") + " n=" + std::to_string(s.n));
        const long scratch = lapack::getri_batch_scratchpad_size<T>(q, s.n, s.lda, s.stride_a, s.stride_ipiv, s.batch);
        const auto [got, pad] =
            run_getri_batch<T>(q, usm, s.n, a, s.lda, s.stride_a, ipiv, s.stride_ipiv, s.batch, scratch);
        const double tol = residual_threshold * s.n * lapack_eps<T>() * scale;
        // The info slots follow n * n * batch work elements, at the next multiple of 8 bytes. For
        // float with n = 5 and batch = 3 the work takes 300 bytes, so the slots begin at byte 304.
        const std::size_t info_bytes = (s.n * s.n * s.batch * sizeof(T) + 7) / 8 * 8;
        for (long k = 0; k < s.batch; ++k) {
          long info = 0;
          // Copied bytewise because the scratchpad is an array of T, and reading a long through a
          // cast pointer would break the aliasing rules.
          std::memcpy(&info, reinterpret_cast<const char*>(pad.data()) + info_bytes + 8 * k, sizeof info);
          EXPECT_EQ(info, want_info[k]) << "matrix " << k;
          // A singular member keeps its factors, as the host LAPACK leaves them.
          if (want_info[k] != 0) {
            // The loop covers the full stride, so the gap behind the singular matrix is compared
            // as well, and exactly, since nothing should have been computed into it.
            for (long i = k * s.stride_a; i < (k + 1) * s.stride_a; ++i)
              ASSERT_EQ(got[i], want[i]) << "singular matrix " << k << " element " << i;
            continue;
          }
          // Gap elements are included here too and must stay within tol of the zeros they started
          // as.
          for (long i = k * s.stride_a; i < (k + 1) * s.stride_a; ++i)
            ASSERT_LE(std::abs(got[i] - want[i]), tol) << "matrix " << k << " element " << i;
        }
      }
  }
}

// Positions count the queue as argument 1, so n is 2 and the scratchpad is 9. A short scratchpad
// size is reported at the scratchpad's own position.
TYPED_TEST(GetriBatchApi, RefusesEachBadArgumentAtItsPosition) {
  using T = TypeParam;
  struct bad {
    long n, lda, stride_a, stride_ipiv, batch, scratch_less, position;
  };
  // Each row breaks one rule and keeps the arguments checked elsewhere valid: lda = 2 below n = 3
  // gives position 4, and stride_a = 8 below 3 * 3 gives 5. In the last row 4 * 2^62 is 2^64,
  // which is 0 in 64 bits.
  const bad cases[] = {{-1, 1, 1, 1, 1, 0, 2}, {3, 2, 9, 3, 1, 0, 4},  {3, 3, 8, 3, 1, 0, 5},
                       {3, 3, 9, 2, 1, 0, 7},  {3, 3, 9, 3, -1, 0, 8}, {3, 3, 9, 3, 2, 1, 9},
                       {0, 1, 1, 0, 0, 1, 9},
                       // lda * n wraps to 0: the stride must still be refused.
                       {4, 1L << 62, 1, 4, 1, 0, 5}};
  for (device_kind d : both_devices)
    for (bool usm : usm_and_buffer)
      for (const bad& c : cases) {
        sycl::queue q = make_queue(d);
        SCOPED_TRACE(std::string(name_of(d)) + (usm ? " usm" : " buffer") + " position " +
                     std::to_string(c.position));
        // The call demands what the query answers (nothing for an empty batch).
        const long need = lapack::getri_batch_scratchpad_size<T>(q, std::max(0L, c.n), c.lda, c.stride_a,
                                                                 c.stride_ipiv, std::max(0L, c.batch));
        // For the empty batch need is 0, so one less asks for a size of -1, which must be refused
        // as well.
        const long scratch = need - c.scratch_less;
        // The vector gets at least one element even when the stated size is 0 or negative, so
        // data() is a real pointer and the size stays the only thing wrong.
        std::vector<T> a(20), pad(std::max(1L, scratch));
        std::vector<long> piv(10, 1);
        qorv_test::expect_illegal_argument(
            [&] {
              // Plain host vectors are enough for the USM form here, because the call is expected
              // to throw before any work touches them.
              if (usm) {
                lapack::getri_batch(q, c.n, a.data(), c.lda, c.stride_a, piv.data(), c.stride_ipiv, c.batch, pad.data(),
                                    scratch, {});
              } else {
                sycl::buffer<T, 1> ba(a.data(), a.size()), bs(pad.data(), pad.size());
                sycl::buffer<long, 1> bp(piv.data(), piv.size());
                lapack::getri_batch(q, c.n, ba, c.lda, c.stride_a, bp, c.stride_ipiv, c.batch, bs, scratch);
              }
            },
            "getri_batch", c.position);
      }
}

TYPED_TEST(GetriBatchApi, OutOfPlaceWritesOnlyTheOutputsInTheirOwnLayout) {
  using T = TypeParam;
  // All the layouts differ on purpose: 6 * 5 = 30 elements of factors in a stride of 31, and 7 * 5
  // = 35 of output in a stride of 40. Mixing up lda with ldainv, or the two strides, therefore
  // moves elements to visibly wrong places.
  const long n = 5, lda = 6, stride_a = 31, stride_ipiv = 5, ldainv = 7, stride_ainv = 40, batch = 3;
  // The value -3 marks output places that belong to no inverse; got starts with the same value, so
  // a stray write into padding shows up as a difference.
  std::vector<T> a(stride_a * batch, T(0)), want(stride_ainv * batch, T(-3));
  std::vector<long> ipiv(stride_ipiv * batch, 1);
  unsigned seed = 2600;
  for (long k = 0; k < batch; ++k) {
    const lu_result<T> lu = host_lu(n, n, make_matrix<T>(n, n, lda, matrix_kind::dominant, ++seed, {}), lda, true);
    std::copy(lu.a.begin(), lu.a.begin() + lda * n, a.begin() + k * stride_a);
    std::copy(lu.ipiv.begin(), lu.ipiv.end(), ipiv.begin() + k * stride_ipiv);
    // The host inverse runs on a copy with the factors' leading dimension and is then spread into
    // the output layout.
    std::vector<T> inv(lu.a.begin(), lu.a.begin() + lda * n), work(4 * n);
    long nn = n, ld = lda, lwork = 4 * n, info = 0;
    host_getri(&nn, inv.data(), &ld, lu.ipiv.data(), work.data(), &lwork, &info);
    for (long j = 0; j < n; ++j)
      for (long i = 0; i < n; ++i) want[k * stride_ainv + i + j * ldainv] = inv[i + j * lda];
  }
  double scale = 0;
  for (const T& x : want) scale = std::max(scale, double(std::abs(x)));
  const double tol = residual_threshold * n * lapack_eps<T>() * scale;
  for (device_kind d : both_devices)
    for (bool usm : usm_and_buffer) {
      sycl::queue q = make_queue(d);
      SCOPED_TRACE(std::string(name_of(d)) + (usm ? " usm" : " buffer"));
      const long scratch =
          lapack::getri_batch_scratchpad_size<T>(q, n, lda, stride_a, stride_ipiv, ldainv, stride_ainv, batch);
      // Out of place the scratchpad holds only one 8-byte info slot per matrix, rounded up to
      // whole elements. For three matrices that is 24 bytes: 6 floats, 3 doubles or 2 elements of
      // complex<double>.
      EXPECT_EQ(scratch, (8 * batch + long(sizeof(T)) - 1) / long(sizeof(T)));
      std::vector<T> got_a = a, got(stride_ainv * batch, T(-3)), pad(scratch);
      std::vector<long> piv = ipiv;
      if (usm) {
        qorv_test::device_array<T> da(q, a), dv(q, got), ds(q, scratch);
        qorv_test::device_array<long> dp(q, piv);
        lapack::getri_batch(q, n, static_cast<const T*>(da.get()), lda, stride_a, dp.get(), stride_ipiv, dv.get(),
                            ldainv, stride_ainv, batch, ds.get(), scratch, {})
            .wait();
        dv.read_into(got);
        da.read_into(got_a);
      } else {
        sycl::buffer<T, 1> ba(got_a.data(), got_a.size()), bv(got.data(), got.size()), bs(pad.data(), pad.size());
        sycl::buffer<long, 1> bp(piv.data(), piv.size());
        lapack::getri_batch(q, n, ba, lda, stride_a, bp, stride_ipiv, bv, ldainv, stride_ainv, batch, bs, scratch);
      }
      // The input must come back bit for bit, so even a write that stores a nearly equal value
      // fails.
      for (std::size_t i = 0; i < a.size(); ++i) ASSERT_TRUE(same_bits(got_a[i], a[i])) << "a element " << i;
      for (std::size_t i = 0; i < got.size(); ++i) ASSERT_LE(std::abs(got[i] - want[i]), tol) << "ainv element " << i;
    }
}

TYPED_TEST(GetriBatchApi, OutOfPlaceRefusesEachBadArgumentAtItsPosition) {
  using T = TypeParam;
  struct bad {
    long n, lda, stride_a, stride_ipiv, ldainv, stride_ainv, batch, scratch_less, position;
  };
  // Here ainv, ldainv and stride_ainv sit between the pivots and the batch size, so the batch is
  // position 11 and the scratchpad 12. The row with n = 0 shows that a stride of 0 is refused at
  // position 5 even for an empty matrix.
  const bad cases[] = {{-1, 1, 1, 1, 1, 1, 1, 0, 2}, {3, 2, 9, 3, 3, 9, 1, 0, 4}, {3, 3, 8, 3, 3, 9, 1, 0, 5},
                       {3, 3, 9, 2, 3, 9, 1, 0, 7},  {3, 3, 9, 3, 2, 9, 1, 0, 9}, {3, 3, 9, 3, 3, 8, 1, 0, 10},
                       {3, 3, 9, 3, 3, 9, -1, 0, 11}, {3, 3, 9, 3, 3, 9, 3, 1, 12}, {0, 1, 0, 0, 1, 1, 1, 0, 5},
                       // Products that wrap to 0 must not let a short stride pass.
                       {4, 1L << 62, 1, 4, 4, 16, 1, 0, 5},  {4, 4, 16, 4, 1L << 62, 1, 1, 0, 10}};
  for (device_kind d : both_devices)
    for (bool usm : usm_and_buffer)
      for (const bad& c : cases) {
        sycl::queue q = make_queue(d);
        SCOPED_TRACE(std::string(name_of(d)) + (usm ? " usm" : " buffer") + " position " +
                     std::to_string(c.position));
        // Only the batch size is raised to 0 for the query; the other bad values go in as they
        // are, so the query has to return for them without throwing.
        const long scratch =
            lapack::getri_batch_scratchpad_size<T>(q, c.n, c.lda, c.stride_a, c.stride_ipiv, c.ldainv, c.stride_ainv,
                                                   std::max(0L, c.batch)) -
            c.scratch_less;
        std::vector<T> a(20), v(20), pad(std::max(1L, scratch));
        std::vector<long> piv(10, 1);
        qorv_test::expect_illegal_argument(
            [&] {
              if (usm) {
                lapack::getri_batch(q, c.n, static_cast<const T*>(a.data()), c.lda, c.stride_a, piv.data(),
                                    c.stride_ipiv, v.data(), c.ldainv, c.stride_ainv, c.batch, pad.data(), scratch, {});
              } else {
                sycl::buffer<T, 1> ba(a.data(), a.size()), bv(v.data(), v.size()), bs(pad.data(), pad.size());
                sycl::buffer<long, 1> bp(piv.data(), piv.size());
                lapack::getri_batch(q, c.n, ba, c.lda, c.stride_a, bp, c.stride_ipiv, bv, c.ldainv, c.stride_ainv,
                                    c.batch, bs, scratch);
              }
            },
            "getri_oop_batch", c.position);
      }
}

// Operands the documented checks cannot see: a null USM operand, a buffer one element short of what the
// batch touches, and strides whose span passes 64 bits are refused at the operand's position, before
// anything is written.
TYPED_TEST(GetriBatchApi, OutOfPlaceRefusesShortNullAndImpossibleOperands) {
  using T = TypeParam;
  // With a stride of 2^62 elements the second matrix starts 2^64 bytes in for float and further
  // for the larger types, more than a 64-bit size can express.
  const long n = 3, ld = 3, stride = 9, stride_ipiv = 3, batch = 2, huge = 1L << 62;
  struct bad {
    int operand;  // 0 a, 1 ipiv, 2 ainv, 3 scratchpad
    long stride_a, stride_ainv;
    long position;
    const char* name;
  };
  // An operand of -1 leaves all four operands whole and tests a stride alone. The huge stride is
  // reported at the matrix it belongs to, 3 or 8, and not at the stride's own position.
  const bad cases[] = {{0, stride, stride, 3, "a"},    {1, stride, stride, 6, "ipiv"},
                       {2, stride, stride, 8, "ainv"}, {3, stride, stride, 12, "scratchpad"},
                       {-1, huge, stride, 3, "a"},     {-1, stride, huge, 8, "ainv"}};
  for (device_kind d : both_devices)
    for (bool usm : usm_and_buffer)
      for (const bad& c : cases) {
        if (!usm && c.operand == 3) continue;  // a buffer scratchpad must match scratchpad_size exactly
        sycl::queue q = make_queue(d);
        SCOPED_TRACE(std::string(name_of(d)) + (usm ? " usm " : " buffer ") + c.name + " " +
                     std::to_string(c.stride_a));
        // The size is queried with the good strides, so the scratchpad is right in each case and
        // cannot be the reason for the refusal.
        const long scratch = lapack::getri_batch_scratchpad_size<T>(q, n, ld, stride, stride_ipiv, ld, stride, batch);
        // A USM pointer carries no length to check, so that form gets a null operand and full
        // vectors. The buffer form gets one element less: 17 instead of 18 for a matrix operand, 5
        // instead of 6 for the pivots.
        const long shorter = usm ? 0 : 1;
        std::vector<T> a(stride * batch - (c.operand == 0 ? shorter : 0), T(2));
        std::vector<T> v(stride * batch - (c.operand == 2 ? shorter : 0), T(5));
        std::vector<T> pad(scratch, T(7));
        std::vector<long> piv(stride_ipiv * batch - (c.operand == 1 ? shorter : 0), 1);
        // Snapshots of both writable operands, to prove below that the refusal came before the
        // first write.
        const std::vector<T> v0 = v, pad0 = pad;
        qorv_test::expect_illegal_argument(
            [&] {
              if (usm) {
                lapack::getri_batch(q, n, c.operand == 0 ? nullptr : static_cast<const T*>(a.data()), ld, c.stride_a,
                                    c.operand == 1 ? nullptr : piv.data(), stride_ipiv,
                                    c.operand == 2 ? nullptr : v.data(), ld, c.stride_ainv, batch,
                                    c.operand == 3 ? nullptr : pad.data(), scratch, {});
              } else {
                sycl::buffer<T, 1> ba(a.data(), a.size()), bv(v.data(), v.size()), bs(pad.data(), pad.size());
                sycl::buffer<long, 1> bp(piv.data(), piv.size());
                lapack::getri_batch(q, n, ba, ld, c.stride_a, bp, stride_ipiv, bv, ld, c.stride_ainv, batch, bs,
                                    scratch);
              }
            },
            "getri_oop_batch", c.position, c.name);
        // By now the buffers inside the lambda are destroyed and have written back what they held,
        // so these comparisons see the buffer form's writes too.
        EXPECT_EQ(v, v0);
        EXPECT_EQ(pad, pad0);
      }
}

// Grouped form: one group (pointer array filled on the device off a CPU) and two groups (filled on
// the host and copied in), each inverse against the host LAPACK; with two groups the second matrix is
// singular and keeps its factors, as the host LAPACK leaves them.
TYPED_TEST(GetriBatchApi, GroupedInvertsEveryMatrixOfEveryGroup) {
  using T = TypeParam;
  struct grouping {
    std::vector<long> n, lda, sizes;
  };
  // Sizes are per group: the second grouping has two matrices of order 3 and one of order 5 with
  // lda 6. The third begins with an empty matrix, which must not shift the numbering of the ones
  // behind it.
  const grouping groupings[] = {{{4}, {5}, {3}}, {{3, 5}, {3, 6}, {2, 1}}, {{0, 2}, {1, 2}, {1, 2}}};
  unsigned seed = 2900;
  for (const grouping& gr : groupings) {
    std::vector<std::vector<T>> mats, want;
    std::vector<std::vector<long>> pivs;
    for (std::size_t g = 0; g < gr.n.size(); ++g)
      for (long k = 0; k < gr.sizes[g]; ++k) {
        const long n = gr.n[g], lda = gr.lda[g];
        // With two groups the matrix numbered 1 gets a zero column 1, so its info is 2. In the
        // second grouping that is the second matrix of order 3, in the third the first one of
        // order 2.
        const std::vector<long> zero = gr.n.size() == 2 && mats.size() == 1 ? std::vector<long>{1} : std::vector<long>{};
        const lu_result<T> lu =
            host_lu(n, n, make_matrix<T>(n, n, lda, matrix_kind::dominant, ++seed, zero), lda, true);
        mats.emplace_back(lu.a.begin(), lu.a.begin() + lda * n);
        // An empty matrix is padded to one zero element, which keeps its pointers and its device
        // allocation from having size 0.
        mats.back().resize(std::max(1L, lda * n));
        pivs.push_back(lu.ipiv);
        pivs.back().resize(std::max(1L, n));
        std::vector<T> inv = mats.back(), work(std::max(1L, 4 * n));
        long nn = n, ld = lda, lwork = std::max(1L, 4 * n), info = 0;
        host_getri(&nn, inv.data(), &ld, pivs.back().data(), work.data(), &lwork, &info);
        EXPECT_EQ(info, zero.empty() ? 0 : 2);
        want.push_back(inv);
      }
    for (device_kind d : both_devices) {
      sycl::queue q = make_queue(d);
      SCOPED_TRACE(std::string(name_of(d)) + " groups " + std::to_string(gr.n.size()));
      std::vector<long> n = gr.n, lda = gr.lda, sizes = gr.sizes;
      const long groups = static_cast<long>(n.size());
      const long scratch = lapack::getri_batch_scratchpad_size<T>(q, n.data(), lda.data(), groups, sizes.data());
      const std::size_t c = mats.size();
      // The pointer arrays are shared memory because the host fills them, while the matrices are
      // device memory and must be moved with memcpy in both directions.
      T** a = sycl::malloc_shared<T*>(c, q);
      long** p = sycl::malloc_shared<long*>(c, q);
      for (std::size_t k = 0; k < c; ++k) {
        a[k] = sycl::malloc_device<T>(mats[k].size(), q);
        p[k] = sycl::malloc_device<long>(pivs[k].size(), q);
        q.memcpy(a[k], mats[k].data(), mats[k].size() * sizeof(T)).wait();
        q.memcpy(p[k], pivs[k].data(), pivs[k].size() * sizeof(long)).wait();
      }
      T* ds = sycl::malloc_device<T>(scratch, q);
      lapack::getri_batch(q, n.data(), a, lda.data(), p, groups, sizes.data(), ds, scratch, {}).wait();
      for (std::size_t k = 0; k < c; ++k) {
        std::vector<T> got(mats[k].size());
        q.memcpy(got.data(), a[k], got.size() * sizeof(T)).wait();
        double scale = 0;
        for (const T& x : want[k]) scale = std::max(scale, double(std::abs(x)));
        // The fixed factor 8 stands above the largest order used, 5, so one bound serves all the
        // groups.
        const double tol = residual_threshold * 8 * lapack_eps<T>() * scale;
        for (std::size_t i = 0; i < got.size(); ++i)
          ASSERT_LE(std::abs(got[i] - want[k][i]), tol) << "matrix " << k << " element " << i;
        sycl::free(a[k], q);
        sycl::free(p[k], q);
      }
      sycl::free(a, q);
      sycl::free(p, q);
      sycl::free(ds, q);
    }
  }
}

// Called with no dependencies on an in-order queue, the grouped form starts after the work submitted
// before it, which here writes the pointer arrays late (over nulls): the matrices are inverted.
TYPED_TEST(GetriBatchApi, GroupedCallsOnAnInOrderQueueStartAfterEarlierWork) {
  using T = TypeParam;
  long n = 4, lda = 4, size = 2;
  const std::vector<T> lu = qorv_test::dominant_matrix<T>(n);  // the factors, with no interchanges
  for (device_kind d : both_devices) {
    SCOPED_TRACE(name_of(d));
    sycl::queue q = qorv_test::in_order_queue(d);
    const long scratch = lapack::getri_batch_scratchpad_size<T>(q, &n, &lda, 1, &size);
    T* ds = sycl::malloc_shared<T>(scratch, q);
    T* m = sycl::malloc_shared<T>(2 * n * n, q);
    long* piv = sycl::malloc_shared<long>(2 * n, q);
    T** a = sycl::malloc_shared<T*>(2, q);
    long** p = sycl::malloc_shared<long*>(2, q);
    // These hold the right pointers outside the arrays the call reads, so the late writes have a
    // source that the nulls do not overwrite.
    const std::vector<T*> a_src{m, m + n * n};
    const std::vector<long*> p_src{piv, piv + n};
    // Restores the factors and pivots first, since the previous run left inverses in m. The two
    // runs can therefore happen in either order.
    auto invert = [&](bool late) {
      for (long k = 0; k < 2; ++k) {
        std::copy(lu.begin(), lu.end(), m + k * n * n);
        std::iota(piv + k * n, piv + (k + 1) * n, 1L);
      }
      if (late) {
        // A call that reads the pointer arrays before the queue's earlier work has run finds these
        // nulls and not the matrices.
        std::fill(a, a + 2, nullptr);
        std::fill(p, p + 2, nullptr);
        qorv_test::write_late(q, a, a_src.data(), 2);
        qorv_test::write_late(q, p, p_src.data(), 2);
      } else {
        std::copy(a_src.begin(), a_src.end(), a);
        std::copy(p_src.begin(), p_src.end(), p);
      }
      // The empty dependency list is the point of the test: only the queue's own order can make
      // the call wait for the late writes.
      lapack::getri_batch(q, &n, a, &lda, p, 1, &size, ds, scratch, {}).wait_and_throw();
      q.wait();
      return std::vector<T>(m, m + 2 * n * n);
    };
    // Both runs use the same queue, factors and sizes, so the results are compared exactly and not
    // with a tolerance.
    EXPECT_EQ(invert(true), invert(false));
    for (void* x : {static_cast<void*>(ds), static_cast<void*>(m), static_cast<void*>(piv), static_cast<void*>(a),
                    static_cast<void*>(p)})
      sycl::free(x, q);
  }
}

TYPED_TEST(GetriBatchApi, GroupedScratchpadLayoutAndArgumentPositions) {
  using T = TypeParam;
  sycl::queue q = make_queue(device_kind::gpu);
  std::vector<long> n = {3, 5}, lda = {3, 5}, sizes = {2, 1};
  // 43 work elements for 3 matrices: then 3 pointers and 3 info slots, each 8 bytes.
  const long want = sizeof(T) == 4 ? 56 : sizeof(T) == 16 ? 43 + 2 * 2 : 49;
  // The 43 elements are 2 * 9 + 25. For float their 172 bytes round up to 176, or 44 elements, and
  // the two areas of 24 bytes add 6 each: 56. For complex<double> each area rounds up to 2
  // elements, giving 47.
  EXPECT_EQ(lapack::getri_batch_scratchpad_size<T>(q, n.data(), lda.data(), 2, sizes.data()), want);
  // The query reads every group's order and size: a null array of groups that exist is refused, not followed
  // (it ended the process); with no groups nothing is read.
  qorv_test::expect_illegal_argument(
      [&] { lapack::getri_batch_scratchpad_size<T>(q, nullptr, lda.data(), 2, sizes.data()); },
      "getri_batch_scratchpad_size", 2, "n");
  qorv_test::expect_illegal_argument(
      [&] { lapack::getri_batch_scratchpad_size<T>(q, n.data(), lda.data(), 2, nullptr); },
      "getri_batch_scratchpad_size", 5, "group_sizes");
  // Without groups even null arrays are legal, and the answer is 0 and not an error.
  EXPECT_EQ(lapack::getri_batch_scratchpad_size<T>(q, nullptr, nullptr, 0, nullptr), 0);
  struct bad {
    long group_count;
    std::vector<long> n, lda, sizes;
    long scratch_less, position;
  };
  // The second to fourth rows put the fault in the second group, so a check that stops at the
  // first group would miss it. Here the group count is position 6, the sizes are 7 and the
  // scratchpad size is 9.
  const bad cases[] = {{-1, {3}, {3}, {1}, 0, 6},        {2, {3, 5}, {3, 4}, {2, 1}, 0, 4},
                       {2, {3, -1}, {3, 5}, {2, 1}, 0, 2}, {2, {3, 5}, {3, 5}, {2, -1}, 0, 7},
                       {2, {3, 5}, {3, 5}, {2, 1}, 1, 9},
                       // A null per-group array (an empty vector's data) of a group that exists.
                       {1, {}, {3}, {1}, 0, 2},           {1, {3}, {}, {1}, 0, 4},
                       {1, {3}, {3}, {}, 0, 7}};
  std::vector<T> pad(64);
  // The matrix and pivot pointers are null throughout, so these cases also show that the
  // documented checks come before the operand checks: a bad lda is reported as 4, not the null
  // matrix as 3.
  T* a[3] = {};
  const long* p[3] = {};
  for (const bad& c : cases) {
    SCOPED_TRACE("position " + std::to_string(c.position));
    std::vector<long> cn = c.n, cl = c.lda, cs = c.sizes;
    // The short case offers exactly one element less than the query's answer; the others get all
    // 64, which is more than any T needs.
    const long scratch = (c.scratch_less > 0 ? want : 64) - c.scratch_less;
    qorv_test::expect_illegal_argument(
        [&] { lapack::getri_batch(q, cn.data(), a, cl.data(), p, c.group_count, cs.data(), pad.data(), scratch, {}); },
        "getri_batch", c.position);
  }

  // The operands, once the documented checks pass: the pointer arrays, each matrix's pointers, the
  // scratchpad, and sizes no memory holds (their scratchpad answer saturates, so no scratchpad meets it).
  T m0[25] = {};
  long p0[5] = {};
  // The three matrices may share one 5 x 5 array because no call in this loop is expected to get
  // as far as writing.
  T* all_a[3] = {m0, m0, m0};
  T* one_a[3] = {m0, nullptr, m0};
  const long* all_p[3] = {p0, p0, p0};
  const long* one_p[3] = {p0, p0, nullptr};
  struct operand_case {
    T** a;
    const long* const* p;
    bool null_scratch;
    std::vector<long> n, lda, sizes;
    long position;
  };
  // An order of 2^32 squares to 2^64, which wraps to 0 in 64 bits; an unsaturated size query would
  // then ask for almost nothing.
  const long huge = 1L << 62, order = 1L << 32;
  // The null entries sit behind good ones, at matrix 1 for a and at matrix 2, in the second group,
  // for the pivots. All the entries therefore have to be checked, not just the first.
  const operand_case operands[] = {
      {nullptr, all_p, false, n, lda, sizes, 3},        {one_a, all_p, false, n, lda, sizes, 3},
      {all_a, nullptr, false, n, lda, sizes, 5},        {all_a, one_p, false, n, lda, sizes, 5},
      {all_a, all_p, true, n, lda, sizes, 8},           {all_a, all_p, false, n, lda, {2, huge}, 9},
      {all_a, all_p, false, {order}, {order}, {1}, 9},
  };
  for (const operand_case& c : operands) {
    SCOPED_TRACE("operand position " + std::to_string(c.position));
    std::vector<long> cn = c.n, cl = c.lda, cs = c.sizes;
    const long groups = static_cast<long>(cn.size());
    qorv_test::expect_illegal_argument(
        [&] {
          // The size passed is exactly what the ordinary groups need, so a null operand is the
          // only fault in the first five cases, while the two oversized ones fall short of their
          // saturated answer.
          lapack::getri_batch(q, cn.data(), c.a, cl.data(), c.p, groups, cs.data(),
                              c.null_scratch ? nullptr : pad.data(), want, {});
        },
        "getri_batch", c.position);
  }
  for (const T& x : m0) EXPECT_EQ(x, T(0));
}

// Matrices of order 0 in a number no host bookkeeping holds (sizes the checks accept): the call ends at
// once in the library's host_bad_alloc, where its pointer checks stepped through every empty matrix (a hang).
TEST(GetriBatchGrouped, BatchTooLargeForTheHostEndsInHostBadAlloc) {
#if defined(__SANITIZE_ADDRESS__)
  // AddressSanitizer's operator new aborts the process on such a size instead of throwing std::bad_alloc.
  GTEST_SKIP() << "AddressSanitizer aborts on impossible allocations";
#endif
  for (device_kind d : both_devices) {
    SCOPED_TRACE(name_of(d));
    sycl::queue q = make_queue(d);
    // One group of 2^50 empty matrices: each value is legal by itself, but one 8-byte pointer per
    // matrix would already take 2^53 bytes on the host.
    long n[] = {0}, lda[] = {1}, sizes[] = {long(1) << 50};
    // The call gets the addresses of single null pointers, far fewer entries than the group size
    // claims, so it has to give up before walking the arrays.
    double* none = nullptr;
    const long* no_pivots = nullptr;
    double* s = sycl::malloc_shared<double>(64, q);
    // The answer for all 2^50 matrices is passed as the size, although s holds 64 elements, so the
    // scratchpad check passes and the call gets as far as its allocation.
    const long need = lapack::getri_batch_scratchpad_size<double>(q, n, lda, 1, sizes);
    try {
      lapack::getri_batch(q, n, &none, lda, &no_pivots, 1, sizes, s, need).wait();
      ADD_FAILURE() << "no host_bad_alloc";
    } catch (const tavrin::qorv::host_bad_alloc& e) {
      // The message must name the routine, so that a caller can tell which call ran out of host
      // memory.
      EXPECT_NE(std::string(e.what()).find("getri_batch"), std::string::npos) << e.what();
    } catch (const std::exception& e) {
      // Placed after the specific clause, so only other exceptions, such as a plain
      // std::bad_alloc, end here.
      ADD_FAILURE() << "not the library's exception: " << e.what();
    }
    // Reached on each outcome above, since ADD_FAILURE records a failure without leaving the loop.
    sycl::free(s, q);
  }
}

}  // namespace
}  // namespace lu_test
