// The table of roads: which entry find_road gives for a code and sizes (the code's own entries by
// priority and predicate, then the entries of every code, else none), whatever the order they were
// entered in; the Cholesky leaves the library enters (the portable leaf everywhere, the code-6
// leaves for the real types); verbose mode naming the leaf a potrf plan takes, only on request, and every
// road a getrf takes.
#include <complex>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <qorv_core_test.h>
#include <qorv_sycl_blas_testing.hpp>
#include <sycl/sycl.hpp>
#include <tavrin/qorv/lapack.hpp>

#include <qorv/getrf.hpp>
#include <qorv/laswp.hpp>
#include <qorv/lu_batch.hpp>
#include <qorv/plans/getrs_batch_group.hpp>
#include <qorv/plans/laswp_batch.hpp>
#include <qorv/potrf.hpp>
#include <qorv/road_table.hpp>

#include "../common/element_types.hpp"
#include "../common/test_values.hpp"

namespace li = tavrin::qorv::lapack::internal;
namespace gi = tavrin::qorv::gpu::internal;
namespace gpu_testing = tavrin::qorv::gpu::testing;

namespace road_table_test {
namespace {

// A routine of the suite's own: a body answers a number, so that a test sees which one ran.
struct toy_roads {
  static constexpr const char* routine = "toy";
  struct sizes {
    std::int64_t n;
  };
  template <typename T>
  struct body {
    int (*answer)();
  };
};
// The same with reference entries only, and with none at all.
struct toy_reference_only : toy_roads {};
struct toy_empty : toy_roads {};

template <int V>
int answer() {
  return V;
}
bool small(const toy_roads::sizes& s) { return s.n <= 64; }
bool large(const toy_roads::sizes& s) { return s.n > 64; }
bool hundred(const toy_roads::sizes& s) { return s.n == 100; }

// Entered out of lookup order on purpose.
using li::road;
const li::road_registration<toy_roads, double> toy_large{{road::optimized, 6, "large6", &large, {&answer<2>}}};
const li::road_registration<toy_roads, double> toy_reference{
    {road::reference, li::any_arch, "reference", nullptr, {&answer<0>}}};
const li::road_registration<toy_roads, double> toy_tuned{{road::optimized, 6, "tuned6", &hundred, {&answer<3>}, 1}};
const li::road_registration<toy_roads, double> toy_small{{road::optimized, 6, "small6", &small, {&answer<1>}}};
const li::road_registration<toy_roads, double> toy_four{{road::optimized, 4, "all4", nullptr, {&answer<4>}}};
const li::road_registration<toy_roads, float> toy_float_small{{road::optimized, 6, "small6", &small, {&answer<5>}}};
const li::road_registration<toy_reference_only, double> toy_only{
    {road::reference, li::any_arch, "reference", nullptr, {&answer<0>}}};

TEST(RoadTable, FindsTheEntryOfTheCodeThenOfEveryCode) {
  struct lookup {
    int arch;
    std::int64_t n;
    const char* name;  // null: no entry
    int answer;
  };
  const lookup cases[] = {
      {6, 10, "small6", 1},   {6, 64, "small6", 1},     {6, 65, "large6", 2},  {6, 100, "tuned6", 3},
      {4, 1000, "all4", 4},   {3, 10, "reference", 0},  {0, 10, "reference", 0}, {li::any_arch, 100, "reference", 0},
  };
  for (const lookup& c : cases) {
    SCOPED_TRACE(std::to_string(c.arch) + " " + std::to_string(c.n));
    const auto* e = li::find_road<toy_roads, double>(c.arch, {c.n});
    ASSERT_NE(e, nullptr);
    EXPECT_STREQ(e->name, c.name);
    EXPECT_EQ(e->body.answer(), c.answer);
    EXPECT_EQ(e->way, c.answer == 0 ? road::reference : road::optimized);
  }
  // Each element type has a table of its own: float has no entry for every code.
  EXPECT_EQ((li::find_road<toy_roads, float>(6, {10})->body.answer()), 5);
  EXPECT_EQ((li::find_road<toy_roads, float>(6, {100})), nullptr);
  EXPECT_EQ((li::find_road<toy_empty, double>(6, {1})), nullptr);

  // Lookup order: code, priority, name.
  std::vector<std::string> order;
  for (const auto& e : li::road_entries<toy_roads, double>()) order.push_back(e.name);
  EXPECT_EQ(order, (std::vector<std::string>{"reference", "all4", "tuned6", "large6", "small6"}));

  EXPECT_TRUE((li::has_arch_roads<toy_roads, double>()));
  EXPECT_FALSE((li::has_arch_roads<toy_reference_only, double>()));
  EXPECT_FALSE((li::has_arch_roads<toy_empty, double>()));
}

template <typename T>
class CholeskyLeaves : public ::testing::Test {};
TYPED_TEST_SUITE(CholeskyLeaves, qorv_test::element_types);

// Every handle pair and triangle has the portable leaf for every code; code 6 has the full-block
// and tail leaves for the real types.
TYPED_TEST(CholeskyLeaves, AsTheLibraryEntersThem) {
  using T = TypeParam;
  const bool real = !tavrin::qorv::lapack::is_complex_v<T>;
  const auto check = [&](auto kind, auto a, auto info) {
    using R = gi::potrf_leaf_roads<decltype(kind), decltype(a), decltype(info)>;
    struct lookup {
      int arch;
      std::int64_t w;
      const char* name;
    };
    const lookup cases[] = {
        {0, 1, "potrf_sycl_kernel_def"},
        {0, 32, "potrf_sycl_kernel_def"},
        {3, 32, "potrf_sycl_kernel_def"},
        {6, 1, real ? "potrf_sycl_kernel_tail" : "potrf_sycl_kernel_def"},
        {6, 31, real ? "potrf_sycl_kernel_tail" : "potrf_sycl_kernel_def"},
        {6, 32, real ? "potrf_sycl_kernel" : "potrf_sycl_kernel_def"},
    };
    for (const lookup& c : cases) {
      SCOPED_TRACE(std::to_string(c.arch) + " " + std::to_string(c.w));
      const auto* e = li::find_road<R, T>(c.arch, {c.w});
      ASSERT_NE(e, nullptr);
      EXPECT_STREQ(e->name, c.name);
      EXPECT_NE(e->body.launch, nullptr);
    }
    EXPECT_EQ((li::has_arch_roads<R, T>()), real);
  };
  using up = gi::potrf_problem_kind<gi::upper>;
  using low = gi::potrf_problem_kind<gi::lower>;
  check(up{}, static_cast<T*>(nullptr), static_cast<int*>(nullptr));
  check(low{}, static_cast<T*>(nullptr), static_cast<int*>(nullptr));
  sycl::buffer<T, 1> ab{sycl::range<1>(1)};
  sycl::buffer<int, 1> ib{sycl::range<1>(1)};
  check(up{}, ab, ib);
  check(low{}, ab, ib);
}

template <typename T>
class LuRoads : public ::testing::Test {};
TYPED_TEST_SUITE(LuRoads, qorv_test::element_types);

// The LU family as the library enters it: the reference bodies for every code; code 6 has the
// look-ahead getrf, the explicit-SIMD laswp for incx 1 only, the optimized batched launchers, the
// grouped getrs_batch's explicit-SIMD interchanges and the SYCL launchers' strided ones.
TYPED_TEST(LuRoads, AsTheLibraryEntersThem) {
  using T = TypeParam;
  const auto name = [](const auto* e) { return e == nullptr ? std::string("none") : std::string(e->name); };
  for (int arch : {0, 3, 6}) {
    SCOPED_TRACE(arch);
    const bool six = arch == 6;
    EXPECT_EQ(name(li::find_road<li::getrf_roads, T>(arch, {300, 300, 300})), six ? "getrf_usm_opt" : "getrf_usm_ref");
    EXPECT_EQ((li::find_road<li::getrf_roads, T>(arch, {300, 300, 300})->body.wide), six);
    EXPECT_EQ(name(li::find_road<li::laswp_roads, T>(arch, {5, 1})), six ? "laswp_dvec" : "laswp_usm_ref");
    EXPECT_EQ(name(li::find_road<li::laswp_roads, T>(arch, {5, -1})), "laswp_usm_ref");
    EXPECT_EQ(name(li::find_road<li::getrf_batch_group_roads, T>(arch, {})),
              six ? "getrf_batch_group_dvec" : "getrf_batch_group_usm_ref");
    EXPECT_EQ(name(li::find_road<li::getrf_batch_strided_roads, T>(arch, {})),
              six ? "getrf_batch_strided_dvec" : "getrf_batch_strided_usm_ref");
    EXPECT_EQ(name(li::find_road<li::getrfnp_batch_group_roads, T>(arch, {})),
              six ? "getrfnp_batch_group_dvec" : "getrfnp_batch_group_usm_ref");
    EXPECT_EQ(name(li::find_road<li::getrfnp_batch_strided_roads, T>(arch, {})),
              six ? "getrfnp_batch_strided_solver" : "getrfnp_batch_strided_usm_ref");
    EXPECT_EQ(name(li::find_road<li::laswp_batch_group_roads, T>(arch, {})),
              six ? "laswp_batch_group_dvec" : "laswp_batch_group_ref");
    // The SYCL launchers' strided interchanges: code 6's own kernel, no body elsewhere (the OpenCL one).
    EXPECT_EQ(name(li::find_road<li::laswp_batch_strided_roads, T>(arch, {})),
              six ? "laswp_batch_strided_dvec" : "none");
  }
}

// A potrf on a GPU of code 6 names the leaf of its first block when QORV_VERBOSE_ROADS is set, and
// writes only its own lines otherwise; a CPU device takes no device road and names none.
TEST(RoadTable, VerboseModeNamesTheLeaf) {
  gpu_testing::set_architecture(6);
  sycl::queue gq = qorv_test::make_queue(qorv_test::device_kind::gpu);
  sycl::queue cq = qorv_test::make_queue(qorv_test::device_kind::cpu);
  const auto road_lines = [&](bool named) {
    if (named) {
      setenv("QORV_VERBOSE_ROADS", "1", 1);
    } else {
      unsetenv("QORV_VERBOSE_ROADS");
    }
    std::vector<std::string> roads;
    gpu_testing::verbose_capture capture;
    qorv_core_test_set_verbose_mode(1);
    const auto factor = [&](auto zero, sycl::queue& q, std::int64_t n) {
      using T = decltype(zero);
      std::vector<T> a(n * n, T(0));
      for (std::int64_t i = 0; i < n; ++i) a[i + i * n] = T(2);
      sycl::buffer<T, 1> ab(a.data(), sycl::range<1>(a.size()));
      sycl::buffer<T, 1> sb{sycl::range<1>(1)};
      tavrin::qorv::lapack::potrf(q, tavrin::qorv::uplo::lower, n, ab, n, sb, 1);
    };
    factor(double(0), gq, 40);
    factor(float(0), gq, 20);
    factor(std::complex<float>(0), gq, 40);
    factor(double(0), cq, 40);
    qorv_core_test_set_verbose_mode(0);
    unsetenv("QORV_VERBOSE_ROADS");
    for (const std::string& line : capture.lines())
      if (line.find("road ") != std::string::npos) roads.push_back(line);
    return roads;
  };
  EXPECT_TRUE(road_lines(false).empty());
  const std::vector<std::string> roads = road_lines(true);
  const std::vector<std::string> want = {"road potrf_leaf<d> code 6: potrf_sycl_kernel (",
                                         "road potrf_leaf<s> code 6: potrf_sycl_kernel_tail (",
                                         "road potrf_leaf<c> code 6: potrf_sycl_kernel_def ("};
  ASSERT_EQ(roads.size(), want.size());
  for (std::size_t i = 0; i < want.size(); ++i) EXPECT_NE(roads[i].find(want[i]), std::string::npos) << roads[i];
  gpu_testing::clear_device_answers();
}

// getrf names every road it takes: its host roads and its buffer reference, which no table entry holds, as
// well as its table's blocked body.
TEST(RoadTable, VerboseModeNamesEveryRoadOfGetrf) {
  gpu_testing::set_architecture(3);
  sycl::queue gq = qorv_test::make_queue(qorv_test::device_kind::gpu);
  sycl::queue cq = qorv_test::make_queue(qorv_test::device_kind::cpu);
  struct call {
    sycl::queue& q;
    bool usm;
    std::int64_t m, n;
    const char* road;
  };
  const call calls[] = {
      {gq, true, 40, 40, "road getrf<d>: host_copy ("},       {gq, true, 1200, 300, "road getrf<d>: host_copy ("},
      {gq, true, 300, 300, "road getrf<d> code 3: "},         {gq, false, 40, 40, "road getrf<d>: host_task ("},
      {gq, false, 300, 300, "road getrf<d>: reference ("},    {cq, true, 40, 40, "road getrf<d>: host_task ("},
  };
  setenv("QORV_VERBOSE_ROADS", "1", 1);
  qorv_core_test_set_verbose_mode(1);
  for (const call& c : calls) {
    SCOPED_TRACE(std::string(c.road) + " m=" + std::to_string(c.m) + " n=" + std::to_string(c.n));
    std::vector<double> a(c.m * c.n, 0.5);
    for (std::int64_t i = 0; i < c.n; ++i) a[i + i * c.m] = 2.0 * c.n;
    const std::int64_t size = tavrin::qorv::lapack::getrf_scratchpad_size<double>(c.q, c.m, c.n, c.m);
    gpu_testing::verbose_capture capture;
    if (c.usm) {
      double* da = sycl::malloc_shared<double>(a.size(), c.q);
      double* ds = sycl::malloc_device<double>(size, c.q);
      std::int64_t* dp = sycl::malloc_shared<std::int64_t>(c.n, c.q);
      std::copy(a.begin(), a.end(), da);
      tavrin::qorv::lapack::getrf(c.q, c.m, c.n, da, c.m, dp, ds, size).wait();
      sycl::free(dp, c.q);
      sycl::free(ds, c.q);
      sycl::free(da, c.q);
    } else {
      sycl::buffer<double, 1> ab(a.data(), sycl::range<1>(a.size())), sb{sycl::range<1>(size)};
      sycl::buffer<std::int64_t, 1> pb{sycl::range<1>(c.n)};
      tavrin::qorv::lapack::getrf(c.q, c.m, c.n, ab, c.m, pb, sb, size);
    }
    std::vector<std::string> roads;
    for (const std::string& line : capture.lines())
      if (line.find("road getrf") != std::string::npos) roads.push_back(line);
    ASSERT_EQ(roads.size(), 1u);
    EXPECT_NE(roads[0].find(c.road), std::string::npos) << roads[0];
  }
  qorv_core_test_set_verbose_mode(0);
  unsetenv("QORV_VERBOSE_ROADS");
  gpu_testing::clear_device_answers();
}

}  // namespace
}  // namespace road_table_test
