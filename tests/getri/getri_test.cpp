// Inverse of one matrix from its LU factors through the internal dispatchers: every road (host task on
// a CPU device, host copy at n <= 32, device inverse above), both memory models and both devices.
// Oracles: ||A*inv(A) - I|| scaled, and for singular factors the host LAPACK's info with A left as it
// was; guards show anything written outside A's n x n block.
#include <qorv/getri.hpp>

#include "../getrs/solve_runner.hpp"

namespace lu_test {
namespace {

template <typename T>
class Getri : public ::testing::Test {};
TYPED_TEST_SUITE(Getri, element_types);

// A workspace query: with lwork = -1 LAPACK computes nothing and returns its preferred size in the
// first work element, hence the null matrix and pivots. Both lda and the result are raised to at
// least 1, so n = 0 still gives a legal call and a nonempty workspace.
template <typename T>
long host_getri_lwork(long n) {
  T query{};
  long lwork = -1, info = 0, lda = std::max(1L, n);
  host_getri(&n, nullptr, &lda, nullptr, &query, &lwork, &info);
  return std::max(1L, static_cast<long>(std::real(query)));
}

template <typename T>
struct getri_outcome {
  std::vector<T> a;  // footprint of A, leading dimension lda
  long info = 0;
  // Elements changed outside A's block; the buffer branch of run_getri also adds changed
  // neighbours of the info slot, so 0 is the one good value.
  long changed_outside = 0;
};

// Runs one inverse on copies of lu and ipiv, so the caller can reuse them for the next device and
// memory model. Both branches return A in the same layout: fa elements with leading dimension lda.
template <typename T>
getri_outcome<T> run_getri(sycl::queue& q, memory_model mm, long n, const std::vector<T>& lu, long lda,
                           const std::vector<long>& ipiv) {
  namespace li = lapack_internal;
  using R = real_t<T>;
  const long fa = footprint(n, n, lda), lwork = host_getri_lwork<T>(n);
  const long work_size = std::max(lwork, n * n);
  const std::vector<T> a_fp(lu.begin(), lu.begin() + fa);
  getri_outcome<T> out;
  if (mm == memory_model::usm) {
    const auto kind = sycl::usm::alloc::device;
    guarded_usm<T> da(q, std::max(1L, fa), kind, guard_value<T>()), dw(q, work_size, kind, host_fill<T>());
    guarded_usm<long> dp(q, std::max(1L, n), kind, guard_index), di(q, 1, kind, guard_index);
    if (fa > 0) da.write(a_fp);
    if (n > 0) dp.write(ipiv);
    // The host workspace is allocated only when the plan for this queue and order is the host
    // copy; on the other roads a null pointer and size 0 are passed.
    const bool host_copy = li::solve_plan(q, n, li::memory::usm).way == li::road::host_copy;
    const long ws = li::getri_host_copy_size<T>(n, lda, lwork);
    T* host_ws = host_copy ? static_cast<T*>(sycl::aligned_alloc_host(64, ws * sizeof(T), q)) : nullptr;
    if (host_ws != nullptr) std::fill(host_ws, host_ws + ws, host_fill<T>());
    const std::vector<T> before = da.read_all();
    li::usm::getri<T, long, R>(q, n, da.data(), lda, dp.data(), dw.data(), lwork, di.data(), host_ws,
                               host_copy ? ws : 0, {})
        .wait();
    // Must stay behind the wait above, since the submitted work may use this memory until it has
    // finished.
    if (host_ws != nullptr) sycl::free(host_ws, q);
    out.changed_outside = changed_outside(before, da.read_all(), guard, n, n, lda);
    out.a = da.read();
    // At n = 0 the allocation still holds one element; cutting to fa makes both memory models
    // return the same length.
    out.a.resize(fa);
    out.info = di.read()[0];
    return out;
  }
  std::vector<T> a_all(a_offset + fa + guard, guard_value<T>()), w_all(work_size + 3, host_fill<T>());
  std::copy(a_fp.begin(), a_fp.end(), a_all.begin() + a_offset);
  const std::vector<T> before = a_all;
  std::vector<long> p_all(ipiv_offset + std::max(1L, n) + 2, guard_index), i_all(info_offset + 3, guard_index);
  std::copy(ipiv.begin(), ipiv.end(), p_all.begin() + ipiv_offset);
  {
    // The inner scope matters: the buffers' destructors wait for the work and copy the results
    // back, so the vectors may be read only after the closing brace.
    sycl::buffer<T, 1> ba(a_all.data(), a_all.size()), bw(w_all.data(), w_all.size());
    sycl::buffer<long, 1> bp(p_all.data(), p_all.size()), bi(i_all.data(), i_all.size());
    li::buf::getri<T, long, R>(q, n, ba, a_offset, lda, bp, ipiv_offset, bw, 2, lwork, bi, info_offset, nullptr, 0);
  }
  out.changed_outside = changed_outside(before, a_all, a_offset, n, n, lda);
  for (long x = 0; x < static_cast<long>(i_all.size()); ++x)
    out.changed_outside += x != info_offset && i_all[x] != guard_index;
  out.a.assign(a_all.begin() + a_offset, a_all.begin() + a_offset + fa);
  out.info = i_all[info_offset];
  return out;
}

// ||A*X - I||_1 / (n * ||A||_1 * ||X||_1 * eps).
template <typename T>
double inverse_residual(long n, const std::vector<T>& a, long lda, const std::vector<T>& x) {
  // Returns before the scaling below, which would divide by n = 0.
  if (n <= 0) return 0;
  std::vector<T> r(n * n, T(0));
  for (long i = 0; i < n; ++i) r[i + i * n] = T(1);
  const T one(1), minus_one(-1);
  host_gemm("N", "N", &n, &n, &n, &one, a.data(), &lda, x.data(), &lda, &minus_one, r.data(), &n, 1, 1);
  return norm1(n, n, r.data(), n) /
         (static_cast<double>(n) * norm1(n, n, a.data(), lda) * norm1(n, n, x.data(), lda) * lapack_eps<T>());
}

struct inverse_case {
  long n, lda;
  std::vector<long> zero_columns;  // a zero column makes U(k, k) = 0 for the first such k
};

TYPED_TEST(Getri, InvertsOrReportsTheFirstZeroPivotOnEveryRoad) {
  using T = TypeParam;
  // Orders 32 and 33 lie on the two sides of the host-copy limit. Zero columns count from 0 but
  // info counts from 1: column 3 of the order-10 matrix gives info = 4, and column 35 of the
  // order-36 matrix gives 36, the last pivot.
  const inverse_case cases[] = {{0, 1, {}},  {1, 1, {}},     {7, 9, {}},     {32, 32, {}}, {33, 35, {}},
                                {40, 40, {}}, {10, 10, {3}}, {40, 41, {5}}, {36, 36, {35}}};
  sycl::queue queues[] = {make_queue(device_kind::gpu), make_queue(device_kind::cpu)};
  unsigned seed = 600;
  for (const inverse_case& c : cases) {
    const std::vector<T> a0 = make_matrix<T>(c.n, c.n, c.lda, matrix_kind::dominant, ++seed, c.zero_columns);
    const lu_result<T> lu = host_lu(c.n, c.n, a0, c.lda, true);
    // The host LAPACK's answer on the same factors.
    std::vector<T> host_a = lu.a;
    long n = c.n, lda = c.lda, lwork = host_getri_lwork<T>(c.n), host_info = 0;
    std::vector<T> host_work(lwork);
    host_getri(&n, host_a.data(), &lda, lu.ipiv.data(), host_work.data(), &lwork, &host_info);
    // Factorization and inversion both name the first zero pivot, so a mismatch means the oracle
    // is unusable and the test stops.
    ASSERT_EQ(host_info, lu.info);
    for (sycl::queue& q : queues)
      for (memory_model mm : both_models) {
        SCOPED_TRACE(std::string(q.get_device().is_cpu() ? "cpu " : "gpu ") + name_of(mm) + " n=" +
                     std::to_string(c.n) + " lda=" + std::to_string(c.lda));
        const getri_outcome<T> got = run_getri<T>(q, mm, c.n, lu.a, c.lda, lu.ipiv);
        EXPECT_EQ(got.info, host_info);
        EXPECT_EQ(got.changed_outside, 0);
        if (host_info == 0) {
          // Measured against a0, the matrix before factoring, so a road may round differently from
          // the host LAPACK and still pass.
          EXPECT_LT(inverse_residual(c.n, a0, c.lda, got.a), residual_threshold);
        } else {
          // Singular factors are left as they were, on the device road too.
          for (long j = 0; j < c.n; ++j)
            for (long i = 0; i < c.n; ++i) {
              ASSERT_TRUE(same_bits(got.a[i + j * c.lda], lu.a[i + j * c.lda])) << "A(" << i << ", " << j << ")";
            }
        }
      }
  }
}

}  // namespace
}  // namespace lu_test
