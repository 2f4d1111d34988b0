// The USM dispatchers of the SVD and eigen families take the road of the plan their front hands them,
// not one of their own: a plan made on the CPU device (the host routine on the caller's memory) handed
// to a dispatcher on the emulated GPU runs there without a host workspace, and gives what the same call
// gives on the CPU device. A dispatcher that planned again from its queue would take the host-copy road
// and stage the operands through the missing workspace (the generalized reduction its blocked road,
// through the missing scratchpad; the Cholesky forwarder would factor b, which the CPU plan leaves to
// the driver's host task).
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>
#include <sycl/sycl.hpp>

#include <qorv/plans/eigen.hpp>
#include <qorv/plans/svd.hpp>

#include "../../internal/eigen/bodies.hpp"
#include "../../internal/generalized/bodies.hpp"
#include "../../internal/svd/svd.hpp"
#include "../common/test_values.hpp"

namespace li = tavrin::qorv::lapack::internal;
using I = std::int64_t;

namespace plans_dispatchers_test {
namespace {

// Shared memory: the host routine of the CPU plan reads and writes the caller's arrays.
template <typename V>
struct shared_array {
  sycl::queue& q;
  V* p;
  shared_array(sycl::queue& queue, const std::vector<V>& host)
      : q(queue), p(sycl::malloc_shared<V>(host.size(), queue)) {
    std::copy(host.begin(), host.end(), p);
  }
  ~shared_array() { sycl::free(p, q); }
  std::vector<V> values(std::size_t count) const { return std::vector<V>(p, p + count); }
};

// A symmetric positive definite matrix of order n with distinct eigenvalues (lda = n + 1).
std::vector<double> spd(I n, I lda, double shift) {
  std::vector<double> a(static_cast<std::size_t>(lda * n), -7.0);
  for (I j = 0; j < n; ++j)
    for (I i = 0; i < n; ++i) a[i + j * lda] = i == j ? shift + 3.0 * double(i) : 1.0 / double(1 + i + j);
  return a;
}

// The eigenvalues and the status of one call of each dispatcher on `queue` with the plans made on
// `planned`; no host workspace.
struct outcome {
  std::vector<double> gebrd_d, syev_w, syevx_w, sygvd_w, sytrd_d, steqr_d, sygst_a, potrf_b;
  std::vector<I> info;
};
outcome run(sycl::queue& queue, sycl::queue& planned) {
  const I n = 5, lda = n + 1, lwork = 256;
  const std::vector<sycl::event> none;
  outcome out;
  shared_array<double> work(queue, std::vector<double>(lwork)), d(queue, std::vector<double>(n)),
      e(queue, std::vector<double>(n)), tq(queue, std::vector<double>(n)), tp(queue, std::vector<double>(n)),
      w(queue, std::vector<double>(n)), z(queue, std::vector<double>(lda * n));
  shared_array<I> info(queue, std::vector<I>(1, -99)), iwork(queue, std::vector<I>(64)),
      ifail(queue, std::vector<I>(n)), m(queue, std::vector<I>(1));
  {
    shared_array<double> a(queue, spd(n, lda, 2.0));
    li::usm::gebrd<double, I, double>(li::svd_plan(planned), queue, n, n, a.p, lda, d.p, e.p, tq.p, tp.p, work.p,
                                      lwork, info.p, nullptr, 0, none)
        .wait_and_throw();
    out.gebrd_d = d.values(n);
    out.info.push_back(info.p[0]);
  }
  {
    shared_array<double> a(queue, spd(n, lda, 2.0));
    li::usm::syev<double, I, double>(li::eigen_plan<double>::standard(planned, false, 'V', n), queue, 'V', 'L', n,
                                     a.p, lda, w.p, work.p, lwork, info.p, nullptr, 0, none)
        .wait_and_throw();
    out.syev_w = w.values(n);
    out.info.push_back(info.p[0]);
  }
  {
    shared_array<double> a(queue, spd(n, lda, 2.0));
    li::usm::syevx<double, I, double>(li::eigen_plan<double>::expert(planned, n), queue, 'V', 'A', 'U', n, a.p, lda,
                                      0.0, 0.0, 1, n, 0.0, m.p, w.p, z.p, lda, work.p, lwork, iwork.p, ifail.p,
                                      info.p, nullptr, 0, none)
        .wait_and_throw();
    out.syevx_w = w.values(n);
    out.info.push_back(info.p[0]);
  }
  {
    shared_array<double> a(queue, spd(n, lda, 2.0)), b(queue, spd(n, lda, 5.0));
    li::usm::sygvd<double, I, double>(li::generalized_driver_plan<double>(planned, n),
                                      li::eigen_plan<double>::standard(planned, true, 'V', n), queue, 1, 'V', 'U', n,
                                      a.p, lda, b.p, lda, w.p, work.p, lwork, iwork.p, 64, info.p, nullptr, 0, none)
        .wait_and_throw();
    out.sygvd_w = w.values(n);
    out.info.push_back(info.p[0]);
  }
  {
    shared_array<double> a(queue, spd(n, lda, 2.0));
    li::usm::sytrd<double, I, double>(li::eigen_plan<double>::host_only(planned, n), queue, 'U', n, a.p, lda, d.p, e.p,
                                      tq.p, work.p, lwork, info.p, nullptr, 0, none)
        .wait_and_throw();
    out.sytrd_d = d.values(n);
    out.info.push_back(info.p[0]);
  }
  {
    shared_array<double> dd(queue, {4.0, 3.0, 2.0, 1.0, 5.0}), ee(queue, {0.5, 0.25, 0.125, 0.0625});
    li::usm::steqr<double, I, double>(li::eigen_plan<double>::host_only(planned, n), queue, 'I', n, dd.p, ee.p, z.p,
                                      lda, work.p, info.p, nullptr, 0, none)
        .wait_and_throw();
    out.steqr_d = dd.values(n);
    out.info.push_back(info.p[0]);
  }
  {
    // The reduction with a CPU plan is the host routine; the blocked road would stage its diagonal
    // blocks through the scratchpad and host workspace, which are missing.
    shared_array<double> a(queue, spd(n, lda, 2.0)), b(queue, spd(n, lda, 5.0));
    li::usm::sygst<double, I, double>(li::generalized_plan(planned, n), queue, 1, 'U', n, a.p, lda, b.p, lda, nullptr,
                                      0, info.p, nullptr, 0, none)
        .wait_and_throw();
    out.sygst_a = a.values(lda * n);
    out.info.push_back(info.p[0]);
  }
  {
    // On a CPU plan the forwarder leaves b to the driver's host task: b keeps its values.
    shared_array<double> b(queue, spd(n, lda, 5.0));
    li::usm::potrf<double, I, double>(li::generalized_driver_plan<double>(planned, n), queue, 'U', n, b.p, lda, work.p,
                                      lwork, none)
        .wait_and_throw();
    out.potrf_b = b.values(lda * n);
  }
  return out;
}

TEST(PlansHandedDown, DispatchersTakeTheRoadOfTheirFrontsPlan) {
  sycl::queue cpu = qorv_test::make_queue(qorv_test::device_kind::cpu);
  sycl::queue gpu = qorv_test::make_queue(qorv_test::device_kind::gpu);
  const outcome want = run(cpu, cpu);
  const outcome got = run(gpu, cpu);
  EXPECT_EQ(want.info, std::vector<I>(7, 0));
  EXPECT_EQ(got.info, want.info);
  // The same host routine on the same data: the same bits.
  EXPECT_EQ(got.gebrd_d, want.gebrd_d);
  EXPECT_EQ(got.syev_w, want.syev_w);
  EXPECT_EQ(got.syevx_w, want.syevx_w);
  EXPECT_EQ(got.sygvd_w, want.sygvd_w);
  EXPECT_EQ(got.sytrd_d, want.sytrd_d);
  EXPECT_EQ(got.steqr_d, want.steqr_d);
  EXPECT_EQ(got.sygst_a, want.sygst_a);
  EXPECT_EQ(got.potrf_b, spd(5, 6, 5.0));
  EXPECT_EQ(got.potrf_b, want.potrf_b);
}

}  // namespace
}  // namespace plans_dispatchers_test
