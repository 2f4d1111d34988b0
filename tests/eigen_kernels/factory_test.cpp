// The kernel factories through the emulated GPU: refused unless it answers architecture code 6; then
// kernels built once per context and device (generated once per device), also under concurrent first requests, launched with
// their arguments, and a failed generation that leaves the factory usable.
#include <qorv/opt/eigen_kernels.hpp>
#include <qorv_sycl_blas.hpp>
#include <tavrin/qorv/exceptions.hpp>

#include <gtest/gtest.h>

#include <complex>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <sycl/sycl.hpp>
#include <thread>
#include <vector>

namespace {

namespace opt = tavrin::qorv::lapack::internal::usm::opt;
namespace gpu = tavrin::qorv::gpu;

bool runs_generated_code(sycl::queue& q) {
  int status = 0;
  return q.get_device().is_gpu() && gpu::get_architecture(&status, &q) == 6;
}

// The counts of "sturm" at wl and wu for a small matrix, launched on q.
std::vector<int64_t> counts(sycl::queue& q, sycl::kernel* k) {
  const int64_t n = 3;
  double* d = sycl::malloc_shared<double>(3, q);
  double* e2 = sycl::malloc_shared<double>(3, q);
  int64_t* nc = sycl::malloc_shared<int64_t>(2, q);
  // Eigenvalues 2 - sqrt(2), 2, 2 + sqrt(2).
  d[0] = d[1] = d[2] = 2.0;
  e2[0] = e2[1] = 1.0, e2[2] = 0.0;
  nc[0] = nc[1] = -1;
  const double pmin = 1e-300, wl = 1.0, wu = 3.0;
  q.submit([&](sycl::handler& h) {
     h.set_args(n, d, e2, pmin, wl, wu, nc);
     h.parallel_for(sycl::nd_range<1>(2, 2), *k);
   }).wait_and_throw();
  std::vector<int64_t> out{nc[0], nc[1]};
  sycl::free(d, q);
  sycl::free(e2, q);
  sycl::free(nc, q);
  return out;
}

TEST(EigenKernelFactories, RefusedWithoutGeneratedCode) {
  sycl::queue cpu{sycl::cpu_selector_v};
  const auto before = opt::testing::generated_kernels();
  try {
    opt::get_stevx<double>(cpu, "sturm", opt::stevx_records::sturm);
    ADD_FAILURE() << "a CPU queue got a generated kernel";
  } catch (tavrin::qorv::exception const& e) {
    EXPECT_STREQ(e.what(), "tavrin::qorv::lapack::stevx: sturm");
  }
  EXPECT_EQ(opt::testing::generated_kernels(), before);
  EXPECT_EQ(opt::get_sytrd_sb2st_block_mqr<double>(cpu, opt::sytrd_sb2st_record(true)), nullptr);
  EXPECT_EQ(opt::get_hetrd_hb2st_block_mqr<std::complex<double>>(cpu, opt::hetrd_hb2st_record(false, 32)), nullptr);
}

TEST(EigenKernelFactories, OneKernelPerContextAndDeviceGeneratedOncePerDevice) {
  sycl::queue q1;
  if (!runs_generated_code(q1)) {
    EXPECT_THROW(opt::get_stevx<double>(q1, "sturm", opt::stevx_records::sturm), tavrin::qorv::exception);
    GTEST_SKIP() << "the device does not run generated code in this run";
  }
  sycl::queue q2{sycl::context(q1.get_device()), q1.get_device()};
  sycl::queue q1b{q1.get_context(), q1.get_device()};
  ASSERT_NE(q1.get_context(), q2.get_context());
  const auto before = opt::testing::generated_kernels();
  sycl::kernel* k1 = opt::get_stevx<double>(q1, "sturm", opt::stevx_records::sturm);
  sycl::kernel* k2 = opt::get_stevx<double>(q2, "sturm", opt::stevx_records::sturm);
  EXPECT_NE(k1, k2);
  EXPECT_EQ(opt::get_stevx<double>(q1b, "sturm", opt::stevx_records::sturm), k1);
  EXPECT_EQ(opt::get_stevx<double>(q2, "sturm", opt::stevx_records::sturm), k2);
  // The second context's kernel is made from the code its device has: generated once.
  EXPECT_EQ(opt::testing::generated_kernels(), before + 1);
  EXPECT_EQ(counts(q1, k1), (std::vector<int64_t>{1, 2}));
  EXPECT_EQ(counts(q2, k2), (std::vector<int64_t>{1, 2}));
  // The same kind under another record is another kernel.
  opt::stevx_param other = opt::stevx_records::sturm;
  other.element[6] = 0;
  EXPECT_NE(opt::get_stevx<double>(q1, "sturm", other), k1);
}

TEST(EigenKernelFactories, ConcurrentFirstRequestsBuildOnce) {
  sycl::queue q;
  if (!runs_generated_code(q)) GTEST_SKIP() << "the device does not run generated code in this run";
  const auto before = opt::testing::generated_kernels();
  std::vector<sycl::kernel*> got(4, nullptr);
  std::vector<std::thread> threads;
  for (size_t t = 0; t < got.size(); ++t)
    threads.emplace_back([&, t] { got[t] = opt::get_stevx<double>(q, "sturm0", opt::stevx_records::sturm0); });
  for (auto& t : threads) t.join();
  EXPECT_EQ(opt::testing::generated_kernels(), before + 1);
  for (auto* k : got) EXPECT_EQ(k, got[0]);
  EXPECT_NE(got[0], nullptr);
}

// Both band factories, both orientations requested by several threads at once: one build each.
TEST(EigenKernelFactories, BandKernelsOncePerOrientation) {
  sycl::queue q;
  if (!runs_generated_code(q)) GTEST_SKIP() << "the device does not run generated code in this run";
  const auto before = opt::testing::generated_kernels();
  std::vector<sycl::kernel*> got(8, nullptr);
  std::vector<std::thread> threads;
  for (size_t t = 0; t < got.size(); ++t)
    threads.emplace_back([&, t] {
      const bool upper = t % 2 == 1;
      got[t] = t % 4 < 2 ? opt::get_sytrd_sb2st_block_mqr<double>(q, opt::sytrd_sb2st_record(upper))
                         : opt::get_hetrd_hb2st_block_mqr<std::complex<double>>(q, opt::hetrd_hb2st_record(upper, 32));
    });
  for (auto& t : threads) t.join();
  EXPECT_EQ(opt::testing::generated_kernels(), before + 4);
  for (size_t t = 0; t < got.size(); ++t) {
    EXPECT_NE(got[t], nullptr);
    EXPECT_EQ(got[t], got[t % 4]) << t;
  }
  EXPECT_NE(got[0], got[1]);
  EXPECT_NE(got[2], got[3]);
  // The real lower kernel through the queue: one group of reflectors on two 8-row strips.
  const int64_t L = 64, ldv = 64, ldz = 16;
  double* v = sycl::malloc_shared<double>(size_t(ldv * L), q);
  double* tau = sycl::malloc_shared<double>(size_t(L), q);
  double* z = sycl::malloc_shared<double>(size_t(ldz * L), q);
  for (int64_t k = 0; k < ldv * L; ++k) v[k] = 0.0;
  for (int64_t k = 0; k < L; ++k) tau[k] = 0.0;
  for (int64_t k = 0; k < ldz * L; ++k) z[k] = double(k);
  // Reflector 0 is 2 e0 e0^T with factor 1: it negates column 1 (its first column in a lower band).
  v[0] = 1.0, tau[0] = 2.0;
  q.submit([&](sycl::handler& h) {
     h.set_args(L, v, uint64_t(ldv), tau, z, uint64_t(ldz));
     h.parallel_for(sycl::nd_range<1>(2, 2), *got[0]);
   }).wait_and_throw();
  for (int64_t c = 0; c < L; ++c)
    for (int64_t r = 0; r < ldz; ++r) EXPECT_EQ(z[c * ldz + r], (c == 1 ? -1.0 : 1.0) * double(c * ldz + r)) << r << " " << c;
  sycl::free(v, q);
  sycl::free(tau, q);
  sycl::free(z, q);
}

TEST(EigenKernelFactories, FailedGenerationReleasesTheLock) {
  sycl::queue q;
  if (!runs_generated_code(q)) GTEST_SKIP() << "the device does not run generated code in this run";
  opt::stevx_param wrong = opt::stevx_records::sturm;
  wrong.kernel = 9;
  try {
    opt::get_stevx<double>(q, "wrong", wrong);
    ADD_FAILURE() << "kind 9 was generated";
  } catch (std::invalid_argument const& e) {
    EXPECT_STREQ(e.what(), "Wrong param.kernel");
  }
  // Another thread gets through: the lock was released on the way out.
  sycl::kernel* k = nullptr;
  std::thread([&] { k = opt::get_stevx<double>(q, "sturm", opt::stevx_records::sturm); }).join();
  ASSERT_NE(k, nullptr);
  EXPECT_EQ(counts(q, k), (std::vector<int64_t>{1, 2}));
}

}  // namespace
