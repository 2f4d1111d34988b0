// The LU family's dispatchers (the batched LU's too), the generalized reduction, the device-BLAS
// adapter and its char-option wrappers take the plans their front hands them, and the steps of a
// routine the plans its plan carries for them (the generalized drivers' Cholesky factor of B, gesv's
// and geinv_batch's factorization and solve or inverse, the least squares' solve with R): a plan made
// on the CPU device (the host routine on the caller's memory; BLAS calls skipped) handed to a call on
// the emulated GPU runs there without a kernel, and the host routines give the CPU device's answer. A
// layer that planned again from its queue would take the GPU's device road and submit kernels. The row interchanges
// take the architecture their plan was made for: a code-6 plan runs the explicit-SIMD kernel on a device that answers
// code 3.
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <qorv_sycl_blas_testing.hpp>
#include <sycl/ext/standin/testing.hpp>
#include <sycl/sycl.hpp>

#include <qorv/blas_wrappers.hpp>
#include <qorv/device_blas.hpp>
#include <qorv/generalized.hpp>
#include <qorv/getri.hpp>
#include <qorv/getrs.hpp>
#include <qorv/laswp.hpp>
#include <qorv/lu_batch.hpp>
#include <qorv/plans/eigen.hpp>
#include <qorv/trtrs.hpp>

#include "../../internal/generalized/bodies.hpp"
#include "../../ucf/geinv_batch/geinv_batch.hpp"
#include "../../ucf/gels/gels.hpp"
#include "../../ucf/gesv/gesv.hpp"
#include "../common/callable.hpp"
#include "../common/recording.hpp"
#include "../common/test_values.hpp"

namespace li = tavrin::qorv::lapack::internal;
namespace standin = sycl::ext::standin;
namespace gpu_testing = tavrin::qorv::gpu::testing;
using I = std::int64_t;

namespace lu_plans_test {
namespace {

// Shared memory, so that the host routine of a CPU plan reaches the caller's arrays from the GPU queue.
template <typename V>
struct shared {
  sycl::queue& q;
  V* p;
  shared(sycl::queue& queue, const std::vector<V>& host) : q(queue), p(sycl::malloc_shared<V>(host.size(), queue)) {
    std::copy(host.begin(), host.end(), p);
  }
  ~shared() { sycl::free(p, q); }
  std::vector<V> values(std::size_t count) const { return std::vector<V>(p, p + count); }
};

// Kernels the queue's submissions hold while `run` runs.
template <typename F>
int kernels_on(sycl::queue& queue, F&& run) {
  int kernels = 0;
  const void* id = standin::queue_identity(queue);
  standin::set_submission_observer([&](const standin::submission& s) {
    if (s.queue == id && s.kernel) ++kernels;
  });
  run();
  standin::set_submission_observer({});
  return kernels;
}

// A diagonally dominant matrix of order n (leading dimension n) above the solves' host limit, and the
// values each call leaves in its operands.
constexpr I n = 40;
std::vector<double> dominant() {
  std::vector<double> a(static_cast<std::size_t>(n * n));
  for (I j = 0; j < n; ++j)
    for (I i = 0; i < n; ++i) a[i + j * n] = i == j ? 2.0 * double(n) : 1.0 / double(1 + i + 2 * j);
  return a;
}

// One call on `queue` with the plans made on `planned`: it returns what it leaves in its operands.
using call = qorv_test::callable<std::vector<double>(sycl::queue& queue, sycl::queue& planned)>;
struct dispatcher_case {
  const char* name;
  call run;
};

std::vector<double> getrf_case(sycl::queue& queue, sycl::queue& planned) {
  shared<double> a(queue, dominant());
  shared<I> ipiv(queue, std::vector<I>(n)), info(queue, {-1});
  const li::getrf_plan<double> plan(planned, n, n, n, li::memory::usm);
  std::vector<double> scratch(static_cast<std::size_t>(plan.scratchpad_size()));
  shared<double> work(queue, scratch);
  li::usm::getrf<double, I, double>(plan, queue, n, n, a.p, n, ipiv.p, work.p, plan.work, info.p, nullptr, 0, {})
      .wait_and_throw();
  std::vector<double> out = a.values(n * n);
  out.push_back(double(info.p[0]));
  return out;
}

// B := A^-1 B on the factors of the dominant matrix (pivots 1 .. n: no interchange).
std::vector<double> getrs_case(sycl::queue& queue, sycl::queue& planned) {
  shared<double> a(queue, dominant()), b(queue, std::vector<double>(n, 1.0));
  std::vector<I> pivots(n);
  for (I i = 0; i < n; ++i) pivots[i] = i + 1;
  shared<I> ipiv(queue, pivots), info(queue, {-1});
  const li::getrs_plan<double> plan(planned, 'N', n, 1, li::memory::usm);
  li::usm::getrs<double, I, double>(plan, queue, 'N', n, 1, a.p, n, ipiv.p, b.p, n, info.p, nullptr, 0, {})
      .wait_and_throw();
  std::vector<double> out = b.values(n);
  out.push_back(double(info.p[0]));
  return out;
}

std::vector<double> trtrs_case(sycl::queue& queue, sycl::queue& planned) {
  shared<double> a(queue, dominant()), b(queue, std::vector<double>(n, 1.0));
  shared<I> info(queue, {-1});
  const li::solve_plan plan(planned, n, li::memory::usm);
  li::usm::trtrs<double, I, double>(plan, queue, 'U', 'T', 'N', n, 1, a.p, n, b.p, n, info.p, nullptr, 0, {})
      .wait_and_throw();
  std::vector<double> out = b.values(n);
  out.push_back(double(info.p[0]));
  return out;
}

std::vector<double> getri_case(sycl::queue& queue, sycl::queue& planned) {
  shared<double> a(queue, dominant()), work(queue, std::vector<double>(n * n));
  std::vector<I> pivots(n);
  for (I i = 0; i < n; ++i) pivots[i] = i + 1;
  shared<I> ipiv(queue, pivots), info(queue, {-1});
  const li::solve_plan plan(planned, n, li::memory::usm);
  li::usm::getri<double, I, double>(plan, queue, n, a.p, n, ipiv.p, work.p, n * n, info.p, nullptr, 0, {})
      .wait_and_throw();
  std::vector<double> out = a.values(n * n);
  out.push_back(double(info.p[0]));
  return out;
}

// A batch of one matrix, on the batched LU's plan: the host batch routine where it was made on the CPU.
std::vector<double> getrf_batch_case(sycl::queue& queue, sycl::queue& planned) {
  shared<double> a(queue, dominant());
  shared<I> ipiv(queue, std::vector<I>(n)), info(queue, {-1});
  const li::lu_batch_plan plan(planned, li::memory::usm);
  li::usm::getrf_batch_strided<double, I, double>(plan, queue, n, n, a.p, n, n * n, ipiv.p, n, 1, info.p, nullptr, 0,
                                                  {})
      .wait_and_throw();
  std::vector<double> out = a.values(n * n);
  out.push_back(double(info.p[0]));
  return out;
}

// The reduction to standard form with the upper triangle of the dominant matrix as B's factor.
std::vector<double> sygst_case(sycl::queue& queue, sycl::queue& planned) {
  shared<double> a(queue, dominant()), b(queue, dominant()), scratch(queue, std::vector<double>(n * n));
  shared<I> info(queue, {-1});
  const li::generalized_plan plan(planned, n);
  li::usm::sygst<double, I, double>(plan, queue, 1, 'U', n, a.p, n, b.p, n, scratch.p, n * n, info.p, nullptr, 0, {})
      .wait_and_throw();
  std::vector<double> out = a.values(n * n);
  out.push_back(double(info.p[0]));
  return out;
}

// The generalized drivers' factor of B (the upper triangle of the dominant matrix) on the plan of the
// factor their plan carries.
std::vector<double> potrf_case(sycl::queue& queue, sycl::queue& planned) {
  shared<double> b(queue, dominant()), work(queue, std::vector<double>(1));
  const li::generalized_driver_plan<double> plan(planned, n);
  li::generalized::factor<double, I>(plan.factor, queue, 'U', n, b.p, n, work.p, I(1), {}).wait_and_throw();
  return b.values(n * n);
}

// gesv's device road: the factorization and the solve for a column of ones, on the plans gesv's plan
// carries for them.
std::vector<double> gesv_case(sycl::queue& queue, sycl::queue& planned) {
  const li::gesv_plan<double> plan(planned, n, 1, n, li::memory::usm);
  shared<double> a(queue, dominant()), b(queue, std::vector<double>(n, 1.0)),
      scratch(queue, std::vector<double>(static_cast<std::size_t>(plan.lu.scratchpad_size())));
  shared<I> ipiv(queue, std::vector<I>(n));
  tavrin::qorv::lapack::ucf::gesv_device<double>(plan, queue, n, 1, li::operand(a.p), n, li::operand(ipiv.p),
                                                 li::operand(b.p), n, li::operand(scratch.p), plan.lu.scratchpad_size(),
                                                 {})
      .wait_and_throw();
  std::vector<double> out = a.values(n * n);
  const std::vector<double> x = b.values(n);
  out.insert(out.end(), x.begin(), x.end());
  for (I i = 0; i < n; ++i) out.push_back(double(ipiv.p[i]));
  return out;
}

// geinv_batch's factorization and inversion of one matrix, on the plans its plan carries for them.
std::vector<double> geinv_case(sycl::queue& queue, sycl::queue& planned) {
  const I order[] = {n}, lda[] = {n}, sizes[] = {1};
  const I size = tavrin::qorv::lapack::geinv_batch_scratchpad_size<double>(queue, order, lda, 1, sizes);
  shared<double> a(queue, dominant()), scratch(queue, std::vector<double>(static_cast<std::size_t>(size)));
  shared<double*> ptrs(queue, {a.p});
  const li::geinv_batch_plan plan(planned, order, 1);
  tavrin::qorv::lapack::ucf::geinv_batch_group_dispatch<double>(plan, queue, {order, 0, 8}, {ptrs.p, 0, 8}, {lda, 0, 8},
                                                                1, {sizes, 0, 8}, li::operand(scratch.p), {})
      .wait_and_throw();
  return a.values(n * n);
}

// The least squares' solve with R (the upper triangle of the dominant matrix) for a column of ones, on
// the plan of its order that the solver's plan gives; the info it returns last.
std::vector<double> gels_case(sycl::queue& queue, sycl::queue& planned) {
  shared<double> a(queue, dominant()), b(queue, std::vector<double>(n, 1.0)), work(queue, std::vector<double>(1));
  const li::gels_plan plan(planned);
  const I info = tavrin::qorv::lapack::ucf::gels_trtrs<double>(plan, queue, tavrin::qorv::transpose::nontrans, n, 1,
                                                               li::operand(a.p), n, li::operand(b.p), n,
                                                               li::operand(work.p), I(1), {});
  std::vector<double> out = b.values(n);
  out.push_back(double(info));
  return out;
}

// The char-option wrapper on the BLAS plan an eigen-solver's plan carries.
std::vector<double> wrapper_case(sycl::queue& queue, sycl::queue& planned) {
  shared<double> a(queue, dominant()), c(queue, std::vector<double>(n * n, 3.0));
  const li::eigen_plan<double> plan = li::eigen_plan<double>::standard(planned, true, 'V', n);
  li::usm::gemm<double, I, double>(plan.blas, queue, 'N', 'N', n, n, n, 1.0, a.p, n, a.p, n, 1.0, c.p, n, {})
      .wait_and_throw();
  return c.values(n * n);
}

// The adapter's call on the plan of the LU style: skipped where the plan was made on the CPU device.
std::vector<double> gemm_case(sycl::queue& queue, sycl::queue& planned) {
  shared<double> a(queue, dominant()), c(queue, std::vector<double>(n * n, 3.0));
  const li::device_blas_plan plan(planned, li::device_blas::lu_style);
  li::device_blas::gemm(queue, plan, tavrin::qorv::transpose::nontrans, tavrin::qorv::transpose::nontrans, n, n, n, 1.0,
                        li::operand(static_cast<const double*>(a.p)), n, li::operand(static_cast<const double*>(a.p)),
                        n, 1.0, li::operand(c.p), n)
      .wait_and_throw();
  return c.values(n * n);
}

TEST(LuPlansHandedDown, CallsTakeTheRoadOfTheirFrontsPlan) {
  sycl::queue cpu = qorv_test::make_queue(qorv_test::device_kind::cpu);
  sycl::queue gpu = qorv_test::make_queue(qorv_test::device_kind::gpu);
  const dispatcher_case cases[] = {
      {"getrf", getrf_case}, {"getrs", getrs_case},     {"trtrs", trtrs_case},
      {"getri", getri_case}, {"gemm", gemm_case},       {"getrf_batch", getrf_batch_case},
      {"sygst", sygst_case}, {"wrapper", wrapper_case}, {"potrf", potrf_case},
      {"gesv", gesv_case},   {"geinv", geinv_case},     {"gels", gels_case},
  };
  for (const dispatcher_case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<double> want = c.run(cpu, cpu);
    std::vector<double> got;
    EXPECT_EQ(kernels_on(gpu, [&] { got = c.run(gpu, cpu); }), 0);
    // The same host routine on the same data: the same bits (the skipped product leaves C as it was).
    EXPECT_EQ(got, want);
  }
}

// The interchanges of a plan made where the device answered code 6 run the explicit-SIMD kernel after the
// device has changed its answer; a dispatcher that planned again would run the reference kernel.
TEST(LuPlansHandedDown, InterchangesTakeTheArchitectureOfTheirPlan) {
  sycl::queue gpu = qorv_test::make_queue(qorv_test::device_kind::gpu);
  gpu_testing::set_architecture(6);
  const li::laswp_plan<double> code6(gpu, 8, 1, li::memory::usm);
  gpu_testing::set_architecture(3);
  shared<double> a(gpu, std::vector<double>{1, 2, 3, 4, 5, 6, 7, 8});
  shared<I> ipiv(gpu, {2, 2});
  const qorv_test::recording<standin::record_dvec_launches> recording;
  li::usm::laswp<double, I, double>(code6, gpu, 4, a.p, 2, 2, 1, 2, ipiv.p, 1, {}).wait_and_throw();
  const auto launches = standin::dvec_launches();
  gpu_testing::clear_device_answers();
  ASSERT_EQ(launches.size(), 1u);
  EXPECT_EQ(launches[0].name, std::string("laswp_dvec"));
  EXPECT_EQ(a.values(8), (std::vector<double>{2, 1, 4, 3, 6, 5, 8, 7}));
}

}  // namespace
}  // namespace lu_plans_test
