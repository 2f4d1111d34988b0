// The optimized batched LU kernels of architecture code 6: which kernel each shape, batch size and
// group count selects (read off the launches the explicit-SIMD layer records), and their results
// against the host LAPACK over LAPACK's matrix kinds.
#include <string>
#include <vector>

#include <sycl/ext/standin/testing.hpp>

#include "../common/matrix_kinds.hpp"
#include "../common/recording.hpp"
#include "../common/test_kit.hpp"
#include "batched_lu_support.hpp"

namespace batched_lu_test {
namespace {

template <typename T>
class OptimizedBatchedLu : public ::testing::Test {
 protected:
  // Two execution units: a batch of at most 8 matrices (4 for complex double) counts as few.
  OptimizedBatchedLu() : q_(make_queue(device_kind::gpu)) {
    tavrin::qorv::gpu::testing::set_architecture(6);
    tavrin::qorv::gpu::testing::set_eu_count(2);
  }
  ~OptimizedBatchedLu() override { tavrin::qorv::gpu::testing::clear_device_answers(); }
  sycl::queue q_;
  const qorv_test::recording<sycl::ext::standin::record_dvec_launches> recording_;
};
TYPED_TEST_SUITE(OptimizedBatchedLu, element_types);

template <typename T>
std::string kernel(const char* launcher) {
  const char p = std::is_same_v<T, float> ? 's' : std::is_same_v<T, double> ? 'd' : std::is_same_v<T, std::complex<float>> ? 'c' : 'z';
  return std::string(1, p) + launcher;
}

std::vector<std::string> launched_names() {
  std::vector<std::string> names;
  for (const auto& l : sycl::ext::standin::dvec_launches()) names.push_back(l.name);
  return names;
}

// The matrices of a pivoted batch take LAPACK's kinds in turn (the zero-column kinds give info > 0).
template <typename T>
void use_lapack_kinds(batch<T>& b, unsigned seed) {
  std::size_t k = 0;
  for (const placement& p : b.matrices) {
    const auto kind = qorv_test::all_lapack_kinds[k++ % std::size(qorv_test::all_lapack_kinds)];
    if (p.m == 0 || p.n == 0) continue;
    const std::vector<T> a = qorv_test::lapack_matrix<T>(kind, p.m, p.n, p.lda, seed++, T(0));
    for (long j = 0; j < p.n; ++j)
      for (long i = 0; i < p.m; ++i) b.data.a[p.a + i + j * p.lda] = a[i + j * p.lda];
  }
}

// m, n, batch size, and the launcher a real and a complex type take.
struct strided_choice {
  long m, n, batch;
  const char* real_kernel;
  const char* complex_kernel;
};

TYPED_TEST(OptimizedBatchedLu, StridedShapesChooseTheirKernels) {
  using T = TypeParam;
  const bool zdouble = std::is_same_v<T, std::complex<double>>;
  const strided_choice cases[] = {
      {16, 16, 9, "getrf_batch_strided_fixed_16", "getrf_batch_strided_var_st"},
      {32, 32, 3, "getrf_batch_strided_fixed_32", "getrf_batch_strided_var_st"},
      {32, 16, 3, "getrf_batch_strided_var_st", "getrf_batch_strided_var_st"},
      {20, 20, 3, "getrf_batch_strided_var_st", "getrf_batch_strided_var_st"},
      {48, 48, 4, "getrf_batch_strided_var_mt", "getrf_batch_strided_var_mt"},
      {48, 48, 9, "getrf_batch_strided_fixed_48", "getrf_batch_strided_var_st"},
      {64, 64, 9, "getrf_batch_strided_fixed_64", "getrf_batch_strided_var_st"},
      {40, 45, 6, "getrf_batch_strided_var_mt", nullptr},  // complex double: 6 > 2 EU
      {100, 97, 2, "getrf_batch_strided_var_mt", "getrf_batch_strided_var_mt"},
      {0, 0, 2, "getrf_batch_strided_var_st", "getrf_batch_strided_var_st"},
  };
  unsigned seed = 7;
  for (const strided_choice& c : cases) {
    const char* want = !is_complex_v<T> ? c.real_kernel
                       : c.complex_kernel != nullptr ? c.complex_kernel
                                                      : zdouble ? "getrf_batch_strided_var_st" : "getrf_batch_strided_var_mt";
    SCOPED_TRACE(std::to_string(c.m) + "x" + std::to_string(c.n) + " x" + std::to_string(c.batch) + " " + want);
    const long lda = c.m + 1, stride = lda * std::max(1L, c.n) + 3, stride_ipiv = std::min(c.m, c.n) + 1;
    const strided_shape s{c.m, c.n, lda, stride, stride_ipiv, c.batch};
    batch<T> b = make_batch<T>(strided_placements(c.m, c.n, lda, stride, stride_ipiv, c.batch, 2, 1, 3), true, seed, {});
    use_lapack_kinds(b, seed++);
    storage<T> got = b.data;
    sycl::ext::standin::clear_dvec_launches();
    run_strided_usm(this->q_, true, s, placement{2, c.m, c.n, lda, 1, 3}, got);
    EXPECT_EQ(launched_names(), std::vector<std::string>{kernel<T>(want)});
    check_batch(true, b, got);
  }
}

// Up to four groups: one launch per group by its own rule (fixed 64 on a Kuvo queue only, one
// work-item per matrix on an OpenCL one); five or more: one launch of the multi-group kernel,
// whose groups of empty matrices still get info 0.
TYPED_TEST(OptimizedBatchedLu, GroupsChooseTheirKernels) {
  using T = TypeParam;
  const std::vector<group> few = {{16, 16, 17, 2}, {48, 48, 48, 9}, {64, 64, 64, 9}, {70, 70, 71, 2}};
  std::vector<std::string> want;
  const bool kuvo = this->q_.get_backend() == sycl::backend::ext_kuvo;
  if (!is_complex_v<T>)
    want = {kernel<T>("getrf_batch_group_fixed_16"), kernel<T>("getrf_batch_group_fixed_48"),
            kernel<T>(kuvo ? "getrf_batch_group_fixed_64" : "getrf_batch_group_var_st"),
            kernel<T>("getrf_batch_group_var_mt")};
  else
    want = {kernel<T>("getrf_batch_group_var_st"), kernel<T>("getrf_batch_group_var_st"),
            kernel<T>("getrf_batch_group_var_st"), kernel<T>("getrf_batch_group_var_mt")};
  const std::vector<group> many = {{5, 5, 6, 2}, {3, 0, 3, 2}, {17, 9, 17, 3}, {0, 4, 1, 1}, {9, 20, 9, 2}, {33, 33, 34, 1}};
  unsigned seed = 300;
  for (const auto& [groups, expected] :
       {std::make_pair(few, want), std::make_pair(many, std::vector<std::string>{kernel<T>("getrf_batch_multigroup_var_mt")})}) {
    SCOPED_TRACE(std::to_string(groups.size()) + " groups");
    batch<T> b = make_batch<T>(grouped_placements(groups, 3, 4), true, seed, {});
    use_lapack_kinds(b, seed++);
    storage<T> got = b.data;
    sycl::ext::standin::clear_dvec_launches();
    run_grouped_usm(this->q_, true, groups, b, got);
    EXPECT_EQ(launched_names(), expected);
    check_batch(true, b, got);
  }
}

// Without pivoting the groups choose one work-item per matrix below 65 columns or above 800
// matrices, and one work-group per matrix otherwise (an empty group too: it launches no work-group).
TYPED_TEST(OptimizedBatchedLu, UnpivotedGroupsChooseTheirKernels) {
  using T = TypeParam;
  const std::vector<group> groups = {{64, 64, 64, 2}, {66, 65, 66, 2}, {0, 0, 1, 2}, {70, 80, 71, 1}, {66, 70, 66, 0}};
  batch<T> b = make_batch<T>(grouped_placements(groups, 3, 4), false, 900, {1, 3});
  storage<T> got = b.data;
  run_grouped_usm(this->q_, false, groups, b, got);
  EXPECT_EQ(launched_names(),
            (std::vector<std::string>{kernel<T>("getrfnp_batch_group_var_st"), kernel<T>("getrfnp_batch_group_var_mt"),
                                      kernel<T>("getrfnp_batch_group_var_st"), kernel<T>("getrfnp_batch_group_var_mt"),
                                      kernel<T>("getrfnp_batch_group_var_mt")}));
  check_batch(false, b, got);
}

// The strided unpivoted batch runs the kernel generated for its shape on the simulator (no
// explicit-SIMD kernel runs): one thread per matrix on the whole matrix below 33 rows and columns
// (17 for complex double), or on tiles when the batch is large for the two execution units, else a
// work-group per matrix; all equal the host LAPACK. A batch the generator does not cover (offsets
// past its 32-bit counts) runs the reference kernel.
TYPED_TEST(OptimizedBatchedLu, StridedUnpivotedRunsTheGeneratedKernel) {
  using T = TypeParam;
  struct strided_case {
    strided_shape shape;
    const char* real_kernel;  // the name's tail after the type letter
    const char* cfloat_kernel;
    const char* zdouble_kernel;
  };
  const strided_case cases[] = {
      {{5, 5, 6, 31, 0, 4}, "_1_1_1_16_5", "_1_1_1_16_5", "_1_1_1_16_5"},
      {{9, 4, 9, 40, 0, 3}, "_1_1_1_16_4", "_1_1_1_16_4", "_1_1_1_16_4"},
      {{4, 9, 5, 47, 0, 3}, "_1_1_1_16_9", "_1_1_1_16_9", "_1_1_1_16_9"},
      {{37, 40, 38, 38 * 40 + 1, 0, 2}, "_4_2_1_16_16", "_2_1_1_32_32", "_2_1_1_16_16"},
      {{40, 35, 41, 41 * 35 + 3, 0, 5}, "_1_1_1_32_32", "_1_1_1_32_32", "_1_1_1_16_16"},
      {{6, 6, 6, 36, 0, 0}, nullptr, nullptr, nullptr},
      {{3, 0, 3, 3, 0, 2}, "_1_1_1_16_0", "_1_1_1_16_0", "_1_1_1_16_0"},  // info 0, nothing else written
      {{3, 3, 3, std::int64_t(1) << 31, 0, 1}, nullptr, nullptr, nullptr},
  };
  unsigned seed = 500;
  for (const strided_case& c : cases) {
    const strided_shape& s = c.shape;
    const char* tail = !is_complex_v<T> ? c.real_kernel : std::is_same_v<T, std::complex<float>> ? c.cfloat_kernel : c.zdouble_kernel;
    SCOPED_TRACE(std::to_string(s.m) + "x" + std::to_string(s.n) + " x" + std::to_string(s.batch_size));
    // The matrix past 2^31 elements lies at its stride only on paper: a batch of one reads matrix 0.
    const long stride = s.batch_size > 1 ? s.stride_a : s.lda * s.n;
    batch<T> b = make_batch<T>(strided_placements(s.m, s.n, s.lda, stride, 0, s.batch_size, 1, 0, 2), false,
                               seed++, s.batch_size >= 3 ? std::vector<std::size_t>{1} : std::vector<std::size_t>{});
    storage<T> got = b.data;
    const qorv_test::recording<tavrin::qorv::gpu::testing::record_simulated_launches> recording;
    run_strided_usm(this->q_, false, s, placement{1, s.m, s.n, s.lda, 0, 2}, got);
    const std::vector<std::string> want =
        tail == nullptr || s.batch_size == 0 ? std::vector<std::string>{} : std::vector<std::string>{kernel<T>("getrfnp_batch_strided") + tail};
    EXPECT_EQ(tavrin::qorv::gpu::testing::simulated_launches(), want);
    EXPECT_TRUE(launched_names().empty());
    check_batch(false, b, got);
  }
}

}  // namespace
}  // namespace batched_lu_test
