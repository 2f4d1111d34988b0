// The public getri on both devices and both memory models: inverses against the host LAPACK on the
// same factors, the argument checks with their positions, the scratchpad query as the exact limit
// of what the call accepts, and a singular U reported only through the info slot.
#include <tavrin/qorv/lapack.hpp>

#include <qorv/getri.hpp>
#include <sycl/ext/standin/testing.hpp>

#include "../common/argument_errors.hpp"
#include "../common/device_array.hpp"
#include "../common/matrix_compare.hpp"
#include "../common/matrix_kinds.hpp"

#include "../getrf/lu_support.hpp"

namespace lu_test {
namespace {

namespace lapack = tavrin::qorv::lapack;

template <typename T>
class GetriApi : public ::testing::Test {};
TYPED_TEST_SUITE(GetriApi, element_types);

template <typename T>
constexpr long info_slot = sizeof(T) == 4 ? 2 : 1;

// Elements of the scratchpad the road of a USM call uses: the info slot alone where a non-CPU device
// inverts on a host copy (the host LAPACK's work area is in the pinned block), else the queried size.
template <typename T>
long usm_scratch_used(sycl::queue& q, long n, long lda) {
  if (!q.get_device().is_cpu() && n <= 32) return info_slot<T>;
  return lapack::getri_scratchpad_size<T>(q, n, lda);
}

// Runs the public getri on a copy of the factors with a scratchpad of exactly `scratch` elements
// (on USM, of what the road uses when that is less); returns a (leading dimension lda) and the info
// slot read from the scratchpad.
template <typename T>
std::pair<std::vector<T>, long> run_getri(sycl::queue& q, memory_model m, long n, const std::vector<T>& lu, long lda,
                                          const std::vector<long>& ipiv, long scratch) {
  if (m == memory_model::usm) scratch = std::min(scratch, usm_scratch_used<T>(q, n, lda));
  std::vector<T> a = lu;
  std::vector<T> pad(scratch, T(0));
  std::vector<long> piv = ipiv;
  piv.resize(std::max(1L, n));
  a.resize(std::max(1L, lda * n));
  if (m == memory_model::usm) {
    qorv_test::device_array<T> da(q, a), ds(q, std::max(1L, scratch));
    qorv_test::device_array<long> dp(q, piv);
    lapack::getri(q, n, da.get(), lda, dp.get(), ds.get(), scratch, {}).wait();
    da.read_into(a);
    ds.read_into(pad);
  } else {
    sycl::buffer<T, 1> ba(a.data(), a.size()), bs(pad.data(), pad.size());
    sycl::buffer<long, 1> bp(piv.data(), piv.size());
    lapack::getri(q, n, ba, lda, bp, bs, scratch);
  }
  // In a scratchpad of the minimum size the info slot takes the last element (two for float).
  long info = 0;
  const long slot = sizeof(T) == 4 ? 2 : 1;
  if (scratch >= slot) std::memcpy(&info, pad.data() + scratch - slot, sizeof(long));
  return {a, info};
}

TYPED_TEST(GetriApi, MatchesTheHostLapackWithAScratchpadOfTheQueriedSize) {
  using T = TypeParam;
  struct shape {
    long n, lda;
    std::vector<long> zero_columns;  // a zero column first gives U(k, k) = 0 at that k
  };
  // 32 and 33 sit on either side of the host-copy limit of a non-CPU device.
  const shape shapes[] = {{0, 1, {}},   {1, 1, {}},    {7, 9, {}},   {32, 32, {}},
                          {33, 35, {}}, {12, 12, {4}}, {40, 41, {6}}};
  unsigned seed = 900;
  for (const shape& s : shapes) {
    const std::vector<T> a0 = make_matrix<T>(s.n, s.n, s.lda, matrix_kind::dominant, ++seed, s.zero_columns);
    const lu_result<T> lu = host_lu(s.n, s.n, a0, s.lda, true);
    std::vector<T> want = lu.a;
    long n = s.n, lda = s.lda, lwork = -1, host_info = 0;
    T query{};
    host_getri(&n, want.data(), &lda, lu.ipiv.data(), &query, &lwork, &host_info);
    lwork = std::max(1L, static_cast<long>(std::real(query)));
    std::vector<T> work(lwork);
    host_getri(&n, want.data(), &lda, lu.ipiv.data(), work.data(), &lwork, &host_info);
    double want_norm = 0;
    for (long j = 0; j < n; ++j)
      for (long i = 0; i < n; ++i) want_norm = std::max(want_norm, double(std::abs(want[i + j * lda])));
    for (device_kind d : both_devices)
      for (memory_model m : both_models) {
        sycl::queue q = make_queue(d);
        SCOPED_TRACE(std::string(name_of(d)) + " " + name_of(m) + " n=" + std::to_string(n));
        const long scratch = lapack::getri_scratchpad_size<T>(q, n, lda);
        const auto [got, info] = run_getri<T>(q, m, n, lu.a, lda, lu.ipiv, scratch);
        EXPECT_EQ(info, host_info);
        const double tol = residual_threshold * n * lapack_eps<T>() * want_norm;
        ASSERT_TRUE(qorv_test::block_within(got, want, n, n, lda, tol, "A"));
      }
  }
}

// LAPACK's matrix kinds on both devices and memory models, on either side of the host-copy limit:
// the inverse X of the host's factors meets ||I - A X||_1 / (n ||A||_1 ||X||_1 eps) < residual_threshold,
// eps of the real type, for the ill-conditioned and the scaled kinds (sums of absolute values in
// double, which the scaled kinds cannot overflow). A zero column leaves U(j, j) exactly zero: the
// info slot then holds the host's value and the inverse is not judged.
TYPED_TEST(GetriApi, LapackMatrixKinds) {
  using T = TypeParam;
  using W = std::conditional_t<is_complex_v<T>, std::complex<double>, double>;
  for (long n : {20L, 40L}) {
    const long lda = n + 1;
    for (qorv_test::lapack_kind kind : qorv_test::all_lapack_kinds) {
      const std::vector<T> a0 = qorv_test::lapack_matrix<T>(kind, n, n, lda, 59, qorv_test::nan_value<T>());
      const lu_result<T> lu = host_lu(n, n, a0, lda, true);
      double norm_a = 0;
      for (long j = 0; j < n; ++j) {
        double column = 0;
        for (long i = 0; i < n; ++i) column += std::abs(W(a0[i + j * lda]));
        norm_a = std::max(norm_a, column);
      }
      for (device_kind d : both_devices)
        for (memory_model m : both_models) {
          sycl::queue q = make_queue(d);
          SCOPED_TRACE(std::string(name_of(d)) + " " + name_of(m) + " n=" + std::to_string(n) + " " +
                       qorv_test::name_of(kind));
          const long scratch = lapack::getri_scratchpad_size<T>(q, n, lda);
          const auto [x, info] = run_getri<T>(q, m, n, lu.a, lda, lu.ipiv, scratch);
          EXPECT_EQ(info, lu.info);
          if (lu.info != 0) continue;
          double norm_x = 0, norm_r = 0;
          for (long j = 0; j < n; ++j) {
            double column_x = 0, column_r = 0;
            for (long i = 0; i < n; ++i) {
              column_x += std::abs(W(x[i + j * lda]));
              W r = W(i == j ? 1 : 0);
              for (long l = 0; l < n; ++l) r -= W(a0[i + l * lda]) * W(x[l + j * lda]);
              column_r += std::abs(r);
            }
            norm_x = std::max(norm_x, column_x);
            norm_r = std::max(norm_r, column_r);
          }
          EXPECT_LT(norm_r / (n * norm_a * norm_x * lapack_eps<T>()), residual_threshold);
        }
    }
  }
}

TYPED_TEST(GetriApi, RefusesEachBadArgumentAtItsPosition) {
  using T = TypeParam;
  struct bad {
    long n, lda, scratch_less;  // scratch_less: how far below the query the scratchpad is
    long position;
  };
  const bad cases[] = {{-1, 1, 0, 2}, {5, 4, 0, 4}, {0, 0, 0, 4}, {5, 5, 1, 6}, {33, 33, 1, 6}};
  for (device_kind d : both_devices)
    for (memory_model m : both_models)
      for (const bad& c : cases) {
        sycl::queue q = make_queue(d);
        SCOPED_TRACE(std::string(name_of(d)) + " " + name_of(m) + " n=" + std::to_string(c.n));
        const long size = m == memory_model::usm ? usm_scratch_used<T>(q, std::max(0L, c.n), std::max(1L, c.n))
                                                 : lapack::getri_scratchpad_size<T>(q, std::max(0L, c.n), std::max(1L, c.n));
        const long scratch = size - c.scratch_less;
        const long elems = std::max(1L, c.n) * std::max(1L, c.lda);
        std::vector<T> a(elems), pad(scratch);
        std::vector<long> piv(std::max(1L, c.n), 1);
        qorv_test::expect_illegal_argument(
            [&] {
              if (m == memory_model::usm) {
                lapack::getri(q, c.n, a.data(), c.lda, piv.data(), pad.data(), scratch, {});
              } else {
                sycl::buffer<T, 1> ba(a.data(), a.size()), bs(pad.data(), pad.size());
                sycl::buffer<long, 1> bp(piv.data(), piv.size());
                lapack::getri(q, c.n, ba, c.lda, bp, bs, scratch);
              }
            },
            "getri", c.position);
      }
}

// A USM call writes the whole work area it asks for: the n x n work matrix above the host-copy limit,
// nothing but the info slot at and below it, where the host LAPACK's work area is in the pinned block
// (it asked for that work area on the device too, which nothing touched). One element less is
// refused at the scratchpad's position.
TYPED_TEST(GetriApi, UsmRoadWritesItsWholeWorkArea) {
  using T = TypeParam;
  sycl::queue q = make_queue(device_kind::gpu);
  for (const long n : {1L, 7L, 32L, 33L}) {
    SCOPED_TRACE(::testing::Message() << "n=" << n);
    const long lda = n + 2, used = usm_scratch_used<T>(q, n, lda), work = n > 32 ? n * n : 0;
    const std::vector<T> a0 = make_matrix<T>(n, n, lda, matrix_kind::dominant, 31);
    const lu_result<T> lu = host_lu(n, n, a0, lda, true);
    guarded_usm<T> a(q, lda * n, sycl::usm::alloc::device, guard_value<T>());
    guarded_usm<T> scratch(q, used, sycl::usm::alloc::device, guard_value<T>());
    guarded_usm<long> p(q, n, sycl::usm::alloc::device, guard_index);
    a.write(lu.a);
    p.write(lu.ipiv);
    EXPECT_EQ(qorv_test::failure_of([&] { lapack::getri(q, n, a.data(), lda, p.data(), scratch.data(), used - 1); })
                  .position,
              6);
    lapack::getri(q, n, a.data(), lda, p.data(), scratch.data(), used).wait();
    const std::vector<T> pad = scratch.read();
    const long untouched =
        std::count_if(pad.begin(), pad.begin() + work, [](const T& v) { return same_bits(v, guard_value<T>()); });
    EXPECT_EQ(untouched, 0) << "of " << work << " elements of work area";
    EXPECT_EQ(scratch.guards_changed(guard_value<T>()), 0);
  }
}

TYPED_TEST(GetriApi, ScratchpadQueryFollowsTheRoad) {
  using T = TypeParam;
  sycl::queue gpu = make_queue(device_kind::gpu);
  // Above the host-copy limit the work area is the n x n work matrix, then the 8-byte info slot.
  const long slot = sizeof(T) == 4 ? 2 : 1;
  EXPECT_EQ(lapack::getri_scratchpad_size<T>(gpu, 33, 33), 33 * 33 + slot + (sizeof(T) == 4 ? 1 : 0));
  // A work matrix no memory holds is answered with the saturated size, never a wrapped one (n * n of 2^32 wrapped
  // to 0, and the info slot behind a saturated work area to a negative size).
  for (const long order : {1L << 31, 1L << 32, 1L << 40})
    EXPECT_EQ(lapack::getri_scratchpad_size<T>(gpu, order, order), std::numeric_limits<std::int64_t>::max()) << order;
  // A buffer scratchpad longer than the stated size cannot be viewed as the stated size.
  const long n = 33, scratch = lapack::getri_scratchpad_size<T>(gpu, n, n);
  std::vector<T> a(n * n, T(1)), pad(scratch + 2);
  std::vector<long> piv(n, 1);
  sycl::buffer<T, 1> ba(a.data(), a.size()), bs(pad.data(), pad.size());
  sycl::buffer<long, 1> bp(piv.data(), piv.size());
  EXPECT_THROW(lapack::getri(gpu, n, ba, n, bp, bs, scratch), sycl::exception);
}

// On the emulated GPU's host-copy road (USM, n <= 32) the pinned block holds the compact matrix, the pivots and
// the n elements of work the host's unblocked getri uses, not the n x 64 its workspace query answers.
TYPED_TEST(GetriApi, HostCopyBlockHoldsWhatTheHostUses) {
  using T = TypeParam;
  sycl::queue gpu = make_queue(device_kind::gpu);
  for (const long n : {1L, 24L, 32L}) {
    SCOPED_TRACE(n);
    std::vector<T> lu(n * n, T(0));
    for (long i = 0; i < n; ++i) lu[i + i * n] = T(2);
    const std::vector<long> ipiv = [&] {
      std::vector<long> p(n);
      for (long i = 0; i < n; ++i) p[i] = i + 1;
      return p;
    }();
    const long scratch = lapack::getri_scratchpad_size<T>(gpu, n, n);
    qorv_test::device_array<T> da(gpu, lu), ds(gpu, std::vector<T>(scratch, T(0)));
    qorv_test::device_array<long> dp(gpu, ipiv);
    sycl::ext::standin::reset_usm_peak();
    const std::size_t before = sycl::ext::standin::live_usm_bytes(sycl::usm::alloc::host);
    lapack::getri(gpu, n, da.get(), n, dp.get(), ds.get(), scratch, {}).wait();
    const std::size_t block = sycl::ext::standin::peak_usm_bytes(sycl::usm::alloc::host) - before;
    EXPECT_LE(block, sizeof(T) * std::size_t(tavrin::qorv::lapack::internal::getri_host_copy_size<T>(n, n, n)) + 64);
    EXPECT_GT(block, 0u);
    std::vector<T> inv(n * n);
    da.read_into(inv);
    for (long i = 0; i < n; ++i) EXPECT_EQ(inv[i + i * n], T(0.5));
  }
}

}  // namespace
}  // namespace lu_test
