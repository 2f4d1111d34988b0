// LU factorization with and without pivoting through the internal dispatchers: every road (host task
// on a CPU device, host copy, blocked hybrid), shapes on both sides of each threshold and block step,
// exactly singular matrices, both memory models and both devices, against the host LAPACK.
#include "lu_runner.hpp"

#include <qorv_sycl_blas_testing.hpp>
#include <sycl/ext/standin/testing.hpp>

#include "../common/late_write.hpp"
#include "../common/matrix_kinds.hpp"
#include "../common/recording.hpp"

namespace lu_test {
namespace {

template <typename T>
class Getrf : public ::testing::Test {};
TYPED_TEST_SUITE(Getrf, element_types);

struct lu_case {
  const char* name;
  long m, n, lda;
  matrix_kind kind;
  std::vector<long> zero_columns;
};

// Checks one outcome against the host LAPACK's result on the same data: the same info; on the host
// roads the same pivots and, unless the two calls took different roads of the host core, the very same
// factors; on the blocked road a small backward error and, where the pivots are far apart, the same
// pivots. The host core's road follows what a call finds free (its team's processors, other getrf
// calls in flight), so on a busy machine the host's call and the device's may round apart: their
// factors are then held to the blocked road's backward error.
template <typename T>
void check_against_host(const lu_case& c, bool pivoted, road r, const std::vector<T>& a0, const lu_result<T>& host,
                        const lu_outcome<T>& got) {
  EXPECT_EQ(got.info, host.info);
  if (r == road::cpu_task || r == road::host_copy) {
    if (pivoted) {
      EXPECT_EQ(got.ipiv, host.ipiv);
    }
    bool same = true;
    for (long j = 0; j < c.n && same; ++j)
      for (long i = 0; i < c.m && same; ++i) same = same_bits(got.a[i + j * c.lda], host.a[i + j * c.lda]);
    if (same || (!pivoted && host.info != 0)) return;
  }
  // Without pivoting a zero pivot leaves inf and NaN behind it: only info is defined then.
  if (pivoted || host.info == 0) {
    EXPECT_LT(lu_residual(c.m, c.n, a0, c.lda, got.a, pivoted ? &got.ipiv : nullptr), residual_threshold);
  }
  if (pivoted) {
    EXPECT_TRUE(pivots_in_range(c.m, got.ipiv));
    if (c.kind == matrix_kind::dominant) {
      EXPECT_EQ(got.ipiv, host.ipiv);
    }
  }
}

// Every case on both devices and both memory models.
template <typename T>
void run_table(bool pivoted, const std::vector<lu_case>& cases) {
  unsigned seed = 100;
  sycl::queue queues[] = {make_queue(device_kind::gpu), make_queue(device_kind::cpu)};
  for (const lu_case& c : cases) {
    const std::vector<T> a0 = make_matrix<T>(c.m, c.n, c.lda, c.kind, ++seed, c.zero_columns);
    const lu_result<T> host = host_lu(c.m, c.n, a0, c.lda, pivoted);
    for (sycl::queue& q : queues) {
      for (memory_model mm : both_models) {
        SCOPED_TRACE(std::string(q.get_device().is_cpu() ? "cpu " : "gpu ") + name_of(mm) + " " + c.name);
        const lu_outcome<T> got = run_lu(q, mm, pivoted, c.m, c.n, c.lda, a0);
        check_against_host(c, pivoted, road_of(q, pivoted, c.m, c.n), a0, host, got);
      }
    }
  }
}

// ---- With pivoting ---------------------------------------------------------------------------------------

TYPED_TEST(Getrf, HostRoads) {
  run_table<TypeParam>(true, {
                                 {"empty", 0, 0, 1, matrix_kind::random, {}},
                                 {"one", 1, 1, 1, matrix_kind::random, {}},
                                 {"no_rows", 0, 5, 1, matrix_kind::random, {}},
                                 {"no_columns", 5, 0, 5, matrix_kind::random, {}},
                                 {"tall_lda", 7, 5, 9, matrix_kind::random, {}},
                                 {"wide_lda", 5, 7, 6, matrix_kind::random, {}},
                                 {"n_256", 256, 256, 256, matrix_kind::random, {}},
                                 {"tall_thin", 3000, 16, 3001, matrix_kind::random, {}},
                                 // At most 512 columns and at least twice as many rows: narrow, on the host
                                 // (below the host core's threaded LU, whose bits follow its team).
                                 {"narrow", 601, 300, 602, matrix_kind::random, {}},
                                 {"narrow_zero_column", 620, 310, 620, matrix_kind::random, {200}},
                                 {"zero_first_column", 30, 30, 30, matrix_kind::random, {0}},
                                 {"zero_column_150", 200, 200, 201, matrix_kind::random, {149, 170}},
                                 {"zero_last_column", 20, 20, 20, matrix_kind::random, {19}},
                             });
}

TYPED_TEST(Getrf, BlockedRoad) {
  run_table<TypeParam>(true, {
                                 {"n_257", 257, 257, 257, matrix_kind::random, {}},
                                 {"three_panels", 300, 300, 303, matrix_kind::dominant, {}},
                                 {"one_row", 1, 257, 1, matrix_kind::random, {}},
                                 {"no_rows", 0, 300, 1, matrix_kind::random, {}},
                                 {"tall", 400, 300, 401, matrix_kind::dominant, {}},
                                 {"all_but_narrow", 599, 300, 599, matrix_kind::dominant, {}},
                                 {"wide", 300, 420, 301, matrix_kind::random, {}},
                                 {"zero_column_133", 300, 300, 300, matrix_kind::random, {132, 270}},
                                 {"zero_first_column", 260, 260, 260, matrix_kind::random, {0}},
                                 {"zero_last_column", 270, 270, 270, matrix_kind::random, {269}},
                                 // On a device of two compute units (lu_factorization_two_units) its first
                                 // steps update the columns right of the panel after next in parts.
                                 {"parts", 900, 900, 901, matrix_kind::random, {600}},
                             });
}

// On an in-order queue the blocked road, which stages the next panel while the update of the columns
// right of it is still to run, must not wait on work enqueued behind that update: both forms give the
// host's factors, a zero column in a later panel included.
TEST(BlockedRoad, InOrderQueue) {
  sycl::queue q = qorv_test::in_order_queue(device_kind::gpu);
  const struct {
    bool pivoted;
    lu_case c;
  } cases[] = {{true, {"three_panels", 300, 300, 303, matrix_kind::random, {}}},
               {true, {"zero_column_270", 400, 300, 401, matrix_kind::random, {269}}},
               {false, {"six_blocks", 530, 513, 533, matrix_kind::diagonal, {}}},
               {false, {"zero_column_300", 520, 520, 520, matrix_kind::diagonal, {299}}}};
  unsigned seed = 300;
  for (const auto& [pivoted, c] : cases) {
    if (road_of(q, pivoted, c.m, c.n) != road::blocked) continue;
    const std::vector<double> a0 = make_matrix<double>(c.m, c.n, c.lda, c.kind, ++seed, c.zero_columns);
    const lu_result<double> host = host_lu(c.m, c.n, a0, c.lda, pivoted);
    for (memory_model mm : both_models) {
      SCOPED_TRACE(std::string(name_of(mm)) + " " + c.name);
      check_against_host(c, pivoted, road::blocked, a0, host, run_lu(q, mm, pivoted, c.m, c.n, c.lda, a0));
    }
  }
}

// The panel width doubles above n = 4096 while more than 4096 columns are left: with 200 rows the whole
// matrix is one panel of 256 columns, where n = 4096 factors two panels of 128 and 72, and 500 x 4200 one of
// 256 and then, 3944 columns left, of 128 and 116. The last panel staged shows in the host workspace (USM, in
// the half the panels' turns leave it in) or in the scratchpad (buffers).
TEST(GetrfBlockWidth, DoublesAboveN4096) {
  sycl::queue q = make_queue(device_kind::gpu);
  if (road_of(q, true, 200, 4096) == road::optimized) GTEST_SKIP() << "the reference road's staging";
  const struct {
    long m, n, last, panels;  // last: the first column of the last panel
  } cases[] = {{200, 4096, 128, 2}, {200, 4097, 0, 1}, {500, 4200, 384, 3}};
  for (const auto& c : cases) {
    const long m = c.m, n = c.n, last = c.last, r = m - last;
    const long half = (c.panels - 1) % 2 * internal::getrf_panel_host_size<double>(m, n);
    const std::vector<double> a0 = make_matrix<double>(m, n, m, matrix_kind::dominant, static_cast<unsigned>(n));
    const lu_result<double> host = host_lu(m, n, a0, m, true);
    for (memory_model mm : both_models) {
      SCOPED_TRACE(std::string(name_of(mm)) + " " + std::to_string(m) + " x " + std::to_string(n));
      const lu_outcome<double> got = run_lu(q, mm, true, m, n, m, a0);
      EXPECT_EQ(got.info, 0);
      EXPECT_EQ(got.ipiv, host.ipiv);
      EXPECT_LT(lu_residual(m, n, a0, m, got.a, &got.ipiv), residual_threshold);
      const bool usm = mm == memory_model::usm;
      const double* staged = usm ? got.host_work.data() + half : got.scratch.data();
      for (long j = 0; j < r; ++j)
        for (long i = 0; i < r; ++i) ASSERT_EQ(staged[i + j * r], got.a[last + i + (last + j) * m]) << i << ", " << j;
    }
  }
}

// A wide matrix of few rows beyond n = 4096 is one narrow panel followed by interchanges and a
// triangular solve over every remaining column.
TEST(GetrfBlockWidth, FewRowsManyColumns) {
  sycl::queue q = make_queue(device_kind::gpu);
  const long m = 10, n = 4097;
  const std::vector<double> a0 = make_matrix<double>(m, n, m + 2, matrix_kind::random, 41);
  const lu_result<double> host = host_lu(m, n, a0, m + 2, true);
  for (memory_model mm : both_models) {
    SCOPED_TRACE(name_of(mm));
    const lu_outcome<double> got = run_lu(q, mm, true, m, n, m + 2, a0);
    EXPECT_EQ(got.ipiv, host.ipiv);
    EXPECT_LT(lu_residual(m, n, a0, m + 2, got.a, &got.ipiv), residual_threshold);
  }
}

// Architecture code 6 takes the optimized road (look-ahead, the explicit-SIMD row interchanges) on
// USM above n = 256 (a narrow matrix aside): the same info as the host LAPACK, a small backward error
// and pivots in range, for panels of every width (300: 96, 96, 64, 44), more columns than rows (the
// finish's solve), more rows than columns (2600 x 600: the narrow panels of tall remainders from the
// middle on), no rows, and zero columns in different panels (the first one reported).
TYPED_TEST(Getrf, ArchitectureSixTakesTheOptimizedRoad) {
  using T = TypeParam;
  const lu_case cases[] = {
      {"three_widths", 300, 300, 303, matrix_kind::random, {}},
      {"wide", 100, 1000, 101, matrix_kind::random, {}},
      {"tall", 700, 400, 700, matrix_kind::dominant, {}},
      {"very_tall", 2600, 600, 2601, matrix_kind::random, {}},
      {"no_rows", 0, 300, 1, matrix_kind::random, {}},
      {"zero_columns", 280, 280, 280, matrix_kind::random, {150, 20, 270}},
  };
  tavrin::qorv::gpu::testing::set_architecture(6);
  sycl::queue q = make_queue(device_kind::gpu);
  const qorv_test::recording<sycl::ext::standin::record_dvec_launches> recording;
  unsigned seed = 60;
  for (const lu_case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(road_of(q, true, c.m, c.n), road::optimized);
    const std::vector<T> a0 = make_matrix<T>(c.m, c.n, c.lda, c.kind, ++seed, c.zero_columns);
    const lu_result<T> host = host_lu(c.m, c.n, a0, c.lda, true);
    sycl::ext::standin::clear_dvec_launches();
    const lu_outcome<T> got = run_lu(q, memory_model::usm, true, c.m, c.n, c.lda, a0);
    check_against_host(c, true, road::optimized, a0, host, got);
    // Every panel after the first interchanges rows with the explicit-SIMD kernel.
    const auto launches = sycl::ext::standin::dvec_launches();
    EXPECT_EQ(!launches.empty(), c.m > 0);
    for (const auto& l : launches) EXPECT_EQ(l.name, "laswp_dvec");
  }
  tavrin::qorv::gpu::testing::clear_device_answers();
}

// LAPACK's matrix kinds on the optimized road, against the host LAPACK's info and backward error.
TYPED_TEST(Getrf, ArchitectureSixOverLapackKinds) {
  using T = TypeParam;
  tavrin::qorv::gpu::testing::set_architecture(6);
  sycl::queue q = make_queue(device_kind::gpu);
  const long m = 290, n = 290, lda = 291;
  for (qorv_test::lapack_kind kind : qorv_test::all_lapack_kinds) {
    SCOPED_TRACE(qorv_test::name_of(kind));
    const std::vector<T> a0 = qorv_test::lapack_matrix<T>(kind, m, n, lda, 17, T(0));
    const lu_result<T> host = host_lu(m, n, a0, lda, true);
    const lu_outcome<T> got = run_lu(q, memory_model::usm, true, m, n, lda, a0);
    EXPECT_EQ(got.info, host.info);
    EXPECT_LT(lu_residual(m, n, a0, lda, got.a, &got.ipiv), residual_threshold);
    EXPECT_TRUE(pivots_in_range(m, got.ipiv));
  }
  tavrin::qorv::gpu::testing::clear_device_answers();
}

// A narrow matrix (at most 512 columns, at least twice as many rows) factors on the host on every road a
// non-CPU device has, code 6's included.
TEST(GetrfDispatch, NarrowMatricesFactorOnTheHost) {
  const struct {
    long m, n;
    bool blocked;
  } edges[] = {{1024, 512, false}, {1023, 512, true}, {1026, 513, true}, {600, 300, false},
               {599, 300, true},   {257, 257, true},  {100000, 256, false}};
  sycl::queue q = make_queue(device_kind::gpu);
  for (int arch : {0, 6}) {
    if (arch != 0) tavrin::qorv::gpu::testing::set_architecture(arch);
    for (const auto& e : edges) {
      EXPECT_EQ(internal::getrf_blocked(e.m, e.n), e.blocked) << e.m << " x " << e.n;
      EXPECT_EQ(road_of(q, true, e.m, e.n) == road::host_copy, !e.blocked) << e.m << " x " << e.n << " code " << arch;
    }
  }
  tavrin::qorv::gpu::testing::clear_device_answers();
}

// The panel width follows the columns still to be factored, stays narrow longer on tall remainders and
// is narrower for complex elements.
TEST(GetrfDispatch, OptimizedPanelWidths) {
  struct {
    long left, rows;
    bool complex;
    long width;
  } const cases[] = {{1, 1, false, 64},          {192, 192, false, 64},      {193, 193, false, 96},
                     {2048, 2048, false, 96},    {2049, 2049, false, 128},   {4096, 4096, false, 128},
                     {4097, 4097, false, 160},   {8192, 8192, false, 160},   {8193, 8193, false, 192},
                     {9216, 9216, false, 192},   {9217, 9217, false, 224},   {14336, 14336, false, 224},
                     {14337, 14337, false, 256}, {100000, 100000, false, 256}, {193, 1543, false, 96},
                     {193, 1544, false, 64},     {640, 5120, false, 64},     {641, 8192, false, 96},
                     {640, 5119, false, 96},     {1, 100000, false, 64},     {3072, 3072, true, 64},
                     {3073, 3073, true, 96},     {4096, 4096, true, 96},     {4097, 4097, true, 160},
                     {100000, 100000, true, 256}};
  for (const auto& c : cases)
    EXPECT_EQ(internal::usm::opt::getrf_panel_width(c.left, c.rows, c.complex), c.width)
        << c.left << " x " << c.rows << (c.complex ? " complex" : " real");
}

// On the optimized road a panel's host pivots follow its block on an 8-byte boundary: for float,
// 257 x 257 stages its last panel (33 columns of 97 rows, 3201 elements) in half 1 with the pivots
// one element late (each half the first panel, 96 columns, and its pivots), as 64-bit values relative to
// the panel's first column.
TEST(GetrfDispatch, OptimizedStagingKeepsFloatPivotsAligned) {
  tavrin::qorv::gpu::testing::set_architecture(6);
  sycl::queue q = make_queue(device_kind::gpu);
  const long n = 257, o = 224, t = 97, jb = 33;
  const std::vector<float> a0 = make_matrix<float>(n, n, n, matrix_kind::random, 91);
  const lu_outcome<float> got = run_lu(q, memory_model::usm, true, n, n, n, a0);
  const long half = 96 * n + 96 * 8 / 4, at = half + internal::int64_region<float>(t * jb);
  ASSERT_EQ(at - half, 3202);
  std::vector<long> staged(jb);
  std::memcpy(staged.data(), got.host_work.data() + at, 8 * jb);
  for (long j = 0; j < jb; ++j) EXPECT_EQ(staged[j] + o, got.ipiv[o + j]) << j;
  tavrin::qorv::gpu::testing::clear_device_answers();
}

// The host-copy road lays its host workspace out as documented: for float with lda*n odd the pivots
// start one element late, on an 8-byte boundary, and the info value follows them.
TEST(GetrfDispatch, HostCopyLayoutKeepsPivotsAligned) {
  sycl::queue q = make_queue(device_kind::gpu);
  const long m = 5, n = 3, lda = 7;  // lda*n = 21
  const std::vector<float> a0 = make_matrix<float>(m, n, lda, matrix_kind::random, 77);
  const lu_outcome<float> got = run_lu(q, memory_model::usm, true, m, n, lda, a0);
  const long p = internal::int64_region<float>(lda * n);
  ASSERT_EQ(p, 22);
  std::vector<long> staged(n + 1);
  std::memcpy(staged.data(), got.host_work.data() + p, 8 * (n + 1));
  EXPECT_EQ(std::vector<long>(staged.begin(), staged.begin() + n), got.ipiv);
  EXPECT_EQ(staged[n], got.info);
}

// ---- Without pivoting ------------------------------------------------------------------------------------

TYPED_TEST(Getrf, UnpivotedHostRoads) {
  run_table<TypeParam>(false, {
                                  {"empty", 0, 0, 1, matrix_kind::diagonal, {}},
                                  {"one", 1, 1, 1, matrix_kind::diagonal, {}},
                                  {"no_rows", 0, 4, 1, matrix_kind::diagonal, {}},
                                  {"tall_lda", 7, 5, 9, matrix_kind::diagonal, {}},
                                  {"wide_lda", 5, 7, 6, matrix_kind::diagonal, {}},
                                  {"n_512", 512, 512, 512, matrix_kind::diagonal, {}},
                                  {"tall_thin", 3000, 1, 3000, matrix_kind::diagonal, {}},
                                  {"zero_column_151", 300, 300, 301, matrix_kind::diagonal, {150}},
                              });
}

TYPED_TEST(Getrf, UnpivotedBlockedRoad) {
  run_table<TypeParam>(false, {
                                  {"n_513", 513, 513, 513, matrix_kind::diagonal, {}},
                                  {"two_blocks_wide", 100, 1000, 101, matrix_kind::diagonal, {}},
                                  {"tall", 530, 513, 533, matrix_kind::diagonal, {}},
                                  {"no_rows", 0, 600, 1, matrix_kind::diagonal, {}},
                                  {"zero_column_101", 200, 520, 200, matrix_kind::diagonal, {100, 150}},
                              });
}

// The block width of the unpivoted LU grows with min(m, n).
TEST(GetrfnpBlockWidth, Ladder) {
  const struct {
    long k, nb;
  } edges[] = {{1, 96},       {4095, 96},    {4096, 128},   {6143, 128},   {6144, 256},   {8191, 256},
               {8192, 384},   {16383, 384},  {16384, 512},  {21503, 512},  {21504, 640},  {100000, 640}};
  for (const auto& e : edges) EXPECT_EQ(internal::getrfnp_block_size(e.k), e.nb) << "k = " << e.k;
  EXPECT_EQ(internal::getrf_block_size<double>(4096), 128);
  EXPECT_EQ(internal::getrf_block_size<double>(4097), 256);
  EXPECT_EQ(internal::getrf_block_size<std::complex<float>>(2047), 96);
  EXPECT_EQ(internal::getrf_block_size<std::complex<float>>(2048), 128);
  EXPECT_EQ(internal::getrf_block_size<std::complex<float>>(4097), 256);
  // Past the first panels of an order above 4096, those of 4096 (of 128 columns for every type).
  EXPECT_EQ(internal::getrf_panel_columns<double>(5000, 903), 256);
  EXPECT_EQ(internal::getrf_panel_columns<double>(5000, 904), 128);
  EXPECT_EQ(internal::getrf_panel_columns<std::complex<float>>(8192, 4096), 128);
  EXPECT_EQ(internal::getrf_panel_columns<double>(4096, 0), 128);
  EXPECT_EQ(internal::getrf_panel_columns<std::complex<float>>(2047, 1920), 96);
}

// The block width follows k = min(m, n), not n: 100 x 5000 factors blocks of 96 and 4 (n alone would
// ask for 128 and one block of 100, which the work areas sized for 96 x 96 could not hold). The staged
// area (the host workspace on USM, the scratchpad on buffers) shows the last block.
TEST(GetrfnpBlockWidth, FollowsMinOfMAndN) {
  sycl::queue q = make_queue(device_kind::gpu);
  const long m = 100, n = 5000, lda = 101, last = 96, w = m - last;
  const std::vector<double> a0 = make_matrix<double>(m, n, lda, matrix_kind::diagonal, 5000);
  for (memory_model mm : both_models) {
    SCOPED_TRACE(name_of(mm));
    const lu_outcome<double> got = run_lu(q, mm, false, m, n, lda, a0);
    EXPECT_EQ(got.info, 0);
    EXPECT_LT(lu_residual(m, n, a0, lda, got.a, nullptr), residual_threshold);
    ASSERT_EQ(got.scratch.size(), 96u * 96u);
    const std::vector<double>& area = mm == memory_model::usm ? got.host_work : got.scratch;
    for (long j = 0; j < w; ++j)
      for (long i = 0; i < w; ++i) ASSERT_EQ(area[i + j * w], got.a[last + i + (last + j) * lda]) << i << ", " << j;
  }
}

}  // namespace
}  // namespace lu_test
