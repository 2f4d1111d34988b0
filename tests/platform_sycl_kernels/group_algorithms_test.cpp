// Group and sub-group algorithms: one table of operations, run on every element type over sub-groups of 1, 8, 16
// and 32 and over the whole work-group, each result checked against a host model of the scope's lanes.
#include <gtest/gtest.h>

#include <sycl/sycl.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "test_support.hpp"

namespace {

using namespace sycl_kernels_test;

// Not a multiple of 8, 16 or 32, so that the last sub-group of each size is partial.
constexpr std::size_t local_size = 40;
constexpr std::size_t group_count = 2;
constexpr int init = 5;

// A combining function other than plus: maximum on reals, bit_xor on integers, the transparent plus on complex.
template <typename T>
auto other_op() {
  if constexpr (is_complex<T>::value) return sycl::plus<>();
  else if constexpr (std::is_integral_v<T>) return sycl::bit_xor<T>();
  else return sycl::maximum<T>();
}

template <typename T>
T other_identity() {
  return sycl::known_identity_v<decltype(other_op<T>()), T>;
}

// Host model of a left fold over the first n lanes.
template <typename A, typename T, typename Op>
A fold(const std::vector<T>& v, std::size_t n, A acc, Op op) {
  for (std::size_t k = 0; k < n; ++k) acc = op(acc, v[k]);
  return acc;
}

template <typename T>
bool big(const T& x) {
  return real_part(x) > 4;
}
template <typename T>
bool above_floor(const T& x) {
  return real_part(x) > -5;
}

// The table. Each case gives what a work-item computes from its group g and value x (device), and what it must
// get from the values v of its scope's lanes at rank r (host; nullopt where the result is unspecified).
// Shuffles exist for sub-groups only.
#define CASE(name, shuffle, device_expr, host_expr)                                         \
  struct name {                                                                             \
    static constexpr bool sub_group_only = shuffle;                                         \
    static constexpr const char* label = #name;                                             \
    template <typename G, typename T>                                                       \
    static auto device(G g, T x) {                                                          \
      return device_expr;                                                                   \
    }                                                                                       \
    template <typename T>                                                                   \
    static std::optional<T> host(const std::vector<T>& v, std::size_t r) {                  \
      const std::size_t n = v.size();                                                       \
      (void)n;                                                                              \
      (void)r;                                                                              \
      return host_expr;                                                                     \
    }                                                                                       \
  };
CASE(broadcast_leader, false, sycl::group_broadcast(g, x), v[0])
CASE(broadcast_last, false, sycl::group_broadcast(g, x, g.get_local_linear_range() - 1), v[n - 1])
CASE(broadcast_by_id, false, sycl::group_broadcast(g, x, typename G::id_type(g.get_local_linear_range() / 2)),
     v[n / 2])
CASE(select_from, true,
     sycl::select_from_group(g, x, sycl::id<1>((g.get_local_linear_id() * 5 + 3) % g.get_local_linear_range())),
     v[(r * 5 + 3) % n])
CASE(permute_xor, true, sycl::permute_group_by_xor(g, x, 5),
     (r ^ 5) < n ? std::optional<T>(v[r ^ 5]) : std::nullopt)
CASE(shift_left, true, sycl::shift_group_left(g, x, 3), r + 3 < n ? std::optional<T>(v[r + 3]) : std::nullopt)
CASE(shift_right, true, sycl::shift_group_right(g, x), r >= 1 ? std::optional<T>(v[r - 1]) : std::nullopt)
CASE(reduce_plus, false, sycl::reduce_over_group(g, x, sycl::plus<T>()), fold(v, n, T(0), sycl::plus<T>()))
CASE(reduce_plus_init, false, sycl::reduce_over_group(g, x, T(init), sycl::plus<T>()),
     fold(v, n, T(init), sycl::plus<T>()))
CASE(reduce_other, false, sycl::reduce_over_group(g, x, other_op<T>()), fold(v, n, other_identity<T>(), other_op<T>()))
CASE(inclusive_plus, false, sycl::inclusive_scan_over_group(g, x, sycl::plus<T>()),
     fold(v, r + 1, T(0), sycl::plus<T>()))
CASE(inclusive_plus_init, false, sycl::inclusive_scan_over_group(g, x, sycl::plus<T>(), T(init)),
     fold(v, r + 1, T(init), sycl::plus<T>()))
CASE(inclusive_other, false, sycl::inclusive_scan_over_group(g, x, other_op<T>()),
     fold(v, r + 1, other_identity<T>(), other_op<T>()))
CASE(exclusive_plus, false, sycl::exclusive_scan_over_group(g, x, sycl::plus<T>()),
     fold(v, r, T(0), sycl::plus<T>()))
CASE(exclusive_plus_init, false, sycl::exclusive_scan_over_group(g, x, T(init), sycl::plus<T>()),
     fold(v, r, T(init), sycl::plus<T>()))
CASE(exclusive_other, false, sycl::exclusive_scan_over_group(g, x, other_op<T>()),
     fold(v, r, other_identity<T>(), other_op<T>()))
CASE(any_of, false, sycl::any_of_group(g, big(x)), T(fold(v, n, false, [](bool a, T y) { return a || big(y); })))
CASE(any_of_pred, false, sycl::any_of_group(g, x, big<T>),
     T(fold(v, n, false, [](bool a, T y) { return a || big(y); })))
CASE(all_of, false, sycl::all_of_group(g, above_floor(x)),
     T(fold(v, n, true, [](bool a, T y) { return a && above_floor(y); })))
CASE(all_of_pred, false, sycl::all_of_group(g, x, above_floor<T>),
     T(fold(v, n, true, [](bool a, T y) { return a && above_floor(y); })))
CASE(none_of, false, sycl::none_of_group(g, big(x)), T(!fold(v, n, false, [](bool a, T y) { return a || big(y); })))
CASE(none_of_pred, false, sycl::none_of_group(g, x, big<T>),
     T(!fold(v, n, false, [](bool a, T y) { return a || big(y); })))
#undef CASE

using cases = std::tuple<broadcast_leader, broadcast_last, broadcast_by_id, select_from, permute_xor, shift_left,
                         shift_right, reduce_plus, reduce_plus_init, reduce_other, inclusive_plus,
                         inclusive_plus_init, inclusive_other, exclusive_plus, exclusive_plus_init, exclusive_other,
                         any_of, any_of_pred, all_of, all_of_pred, none_of, none_of_pred>;
constexpr std::size_t case_count = std::tuple_size_v<cases>;

// Runs every case that applies to the scope of g, writing result c of the work-item to out[c].
template <typename G, typename T, std::size_t... C>
void run_cases(G g, T x, T* out, std::index_sequence<C...>) {
  (
      [&] {
        using Case = std::tuple_element_t<C, cases>;
        if constexpr (std::is_same_v<G, sycl::sub_group> || !Case::sub_group_only) out[C] = T(Case::device(g, x));
      }(),
      ...);
}

// The kernel: every work-item runs all cases over its sub-group (WholeGroup false) or its work-group.
template <typename T, bool WholeGroup>
struct all_cases_kernel {
  T* out;
  void operator()(sycl::nd_item<1> it) const {
    const std::size_t i = it.get_global_linear_id();
    const T x = value_at<T>(i);
    if constexpr (WholeGroup) run_cases(it.get_group(), x, out + i * case_count, std::make_index_sequence<case_count>());
    else run_cases(it.get_sub_group(), x, out + i * case_count, std::make_index_sequence<case_count>());
  }
};

// Checks every work-item's results against the host model; scopes of `scope` consecutive work-items.
template <typename T, std::size_t... C>
void check(const std::vector<T>& out, std::size_t scope, bool whole_group, std::index_sequence<C...>) {
  for (std::size_t g = 0; g < group_count; ++g) {
    for (std::size_t first = 0; first < local_size; first += scope) {
      const std::size_t n = std::min(scope, local_size - first);
      std::vector<T> v;
      for (std::size_t k = 0; k < n; ++k) v.push_back(value_at<T>(g * local_size + first + k));
      for (std::size_t r = 0; r < n; ++r) {
        const std::size_t i = g * local_size + first + r;
        (
            [&] {
              using Case = std::tuple_element_t<C, cases>;
              if (whole_group && Case::sub_group_only) return;
              const std::optional<T> want = Case::host(v, r);
              if (want) {
                EXPECT_EQ(out[i * case_count + C], *want)
                    << Case::label << ", scope of " << scope << ", work-item " << i;
              }
            }(),
            ...);
      }
    }
  }
}

// Runs a kernel over group_count work-groups of local_size and returns what it wrote.
template <typename T, typename Kernel>
std::vector<T> run(sycl::queue& q, const Kernel& kernel) {
  std::vector<T> out(group_count * local_size * case_count);
  {
    sycl::buffer<T, 1> b(out.data(), sycl::range<1>(out.size()));
    q.submit([&](sycl::handler& cgh) {
      sycl::accessor a(b, cgh, sycl::write_only);
      cgh.parallel_for(sycl::nd_range<1>(group_count * local_size, local_size), kernel(a.get_pointer()));
    });
  }
  return out;
}

template <typename T>
class GroupAlgorithms : public ::testing::Test {
 protected:
  template <std::uint32_t S>
  void sub_groups_of() {
    const std::vector<T> out = run<T>(q_, [](T* out) {
      return SYCL_REQD_SUB_GROUP_SIZE_KERNEL(S, all_cases_kernel<T, false>{out});
    });
    check(out, S, false, std::make_index_sequence<case_count>());
  }

  sycl::queue q_;
};
TYPED_TEST_SUITE(GroupAlgorithms, element_types);

TYPED_TEST(GroupAlgorithms, EveryOperationOverSubGroupsOfEachSize) {
  this->template sub_groups_of<1>();
  this->template sub_groups_of<8>();
  this->template sub_groups_of<16>();
  this->template sub_groups_of<32>();
}

TYPED_TEST(GroupAlgorithms, EveryOperationOverTheWorkGroup) {
  using T = TypeParam;
  const std::vector<T> out = run<T>(this->q_, [](T* out) { return all_cases_kernel<T, true>{out}; });
  check(out, local_size, true, std::make_index_sequence<case_count>());
}

}  // namespace
