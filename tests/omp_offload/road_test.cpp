// The road every OpenMP C entry takes: verbose lines to the letter with the depth balanced, the
// completion callback (once, on another thread, after the outputs are final), resolution failures
// and the shared-virtual-memory short-cut (nothing computed or written), failures of the library
// as codes, hostile arguments refused with LAPACK's info, and loops of calls that hold no more
// memory as they go on.
#include "../common/cancelled_call.hpp"
#include "../common/held_resources.hpp"
#include "c_calls.h"
#include "c_solver_calls.h"
#include "omp_test_support.hpp"
#include "verbose_rows.hpp"

#include <qorv_core_test.h>
#include <qorv_sycl_blas_testing.hpp>
#include <sycl/ext/standin/testing.hpp>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <functional>
#include <new>
#include <thread>

namespace {

// The blocks of the program's operator new that are live, over every thread: the library and the stand-ins allocate
// through it.
std::atomic<long> live_blocks{0};

}  // namespace

void* operator new(std::size_t bytes) {
  void* p = std::malloc(bytes == 0 ? 1 : bytes);
  if (p == nullptr) throw std::bad_alloc();
  live_blocks.fetch_add(1, std::memory_order_relaxed);
  return p;
}
void operator delete(void* p) noexcept {
  if (p == nullptr) return;
  live_blocks.fetch_sub(1, std::memory_order_relaxed);
  std::free(p);
}
void operator delete(void* p, std::size_t) noexcept { operator delete(p); }

namespace {

using namespace qorv_test::omp;
namespace lapack = tavrin::qorv::lapack;
namespace gpu_testing = tavrin::qorv::gpu::testing;

class Road : public ::testing::Test {
 protected:
  void SetUp() override {
    unsetenv("LIBOMPTARGET_OPENCL_USE_SVM");
    omptarget_standin_calls_clear();
    gpu_testing::reset_verbose_depth();
  }
  void TearDown() override { qorv_core_test_set_verbose_mode(0); }
};

TEST_F(Road, VerboseLinesToTheLetter) {
  interop io(runtime::kuvo);
  sycl::queue q = queue_of(io);
  usm<double> a(q, std::vector<double>{4, 1, 2, 1, 5, 1, 2, 1, 6, 3, 2, 1, 1, 2, 3, 7});
  usm<double> w(q, 64);
  usm<long> piv64(q, 8), info64(q, 4);
  usm<int> piv32(q, 8), info32(q, 4);
  usm<float> af(q, std::vector<float>(120, 1.0f));
  usm<std::complex<double>> az(q, 35);
  // Pivots that stay within the solves' orders (those the factorizations leave need not).
  usm<int> rows32(q, std::vector<int>{1, 2, 3, 4});
  usm<long> rows64(q, std::vector<long>{1, 2, 3, 4});
  const long gm[2] = {2, 1}, gn[2] = {2, 1}, glda[2] = {2, 1}, gsizes[2] = {1, 1};
  double* mats[2] = {a.get(), a.get() + 8};
  long* pivs64[2] = {piv64.get(), piv64.get() + 4};
  usm<double*> mats_dev(q, std::vector<double*>(mats, mats + 2));
  usm<long*> pivs_dev(q, std::vector<long*>(pivs64, pivs64 + 2));
  const std::vector<verbose_row> table{
      {[&] { c_getrf('d', 0, 4, 3, a.get(), 4, piv32.get(), info32.get(), io.get()); },
       "qorv_lapack_dgetrf_omp_offload_lp64(m=4,n=3,lda=4)"},
      {[&] { c_getrfnp('s', 1, 10, 10, af.get(), 12, info64.get(), io.get()); },
       "qorv_lapack_sgetrfnp_omp_offload_ilp64(m=10,n=10,lda=12)"},
      {[&] { c_getrs('d', 0, 'N', 3, 1, a.get(), 3, rows32.get(), w.get(), 3, info32.get(), io.get()); },
       "qorv_lapack_dgetrs_omp_offload_lp64(trans=78,n=3,nrhs=1,lda=3,ldb=3)"},
      {[&] { c_getrs('d', 1, 't', 1, 1, a.get(), 1, rows64.get(), w.get(), 1, info64.get(), io.get()); },
       "qorv_lapack_dgetrs_omp_offload_ilp64(trans=116,n=1,nrhs=1,lda=1,ldb=1)"},
      {[&] { c_getri('z', 1, 5, az.get(), 7, piv64.get(), az.get(), -1, info64.get(), io.get()); },
       "qorv_lapack_zgetri_omp_offload_ilp64(n=5,lda=7)"},
      {[&] { c_getrf_batch_strided('d', 0, 2, 2, a.get(), 2, 4, piv32.get(), 2, 2, info32.get(), io.get()); },
       "qorv_lapack_dgetrf_batch_strided_omp_offload_lp64(m=2,n=2,lda=2,stride_a=4,stride_ipiv=2,batch_size=2)"},
      {[&] { c_getrfnp_batch_strided('d', 1, 2, 2, a.get(), 2, 4, 0, info64.get(), io.get()); },
       "qorv_lapack_dgetrfnp_batch_strided_omp_offload_ilp64(m=2,n=2,lda=2,stride_a=4,batch_size=0)"},
      {[&] {
         c_getrf_batch('d', 1, gm, gn, reinterpret_cast<void**>(mats_dev.get()), glda,
                       reinterpret_cast<void**>(pivs_dev.get()), 2, gsizes, info64.get(), io.get());
       },
       "qorv_lapack_dgetrf_batch_omp_offload_ilp64(m=2,n=2,lda=2,group_count=2,group_sizes=1)"},
      {[&] { c_getrfnp_batch('d', 0, nullptr, nullptr, nullptr, nullptr, 0, nullptr, info32.get(), io.get()); },
       "qorv_lapack_dgetrfnp_batch_omp_offload_lp64(group_count=0)"},
      {[&] {
         c_gebrd('d', 0, 4, 3, a.get(), 4, w.get(), w.get() + 4, w.get() + 8, w.get() + 12, w.get() + 16, -1,
                 info32.get(), io.get());
       },
       "qorv_lapack_dgebrd_omp_offload_lp64(m=4,n=3,lda=4)"},
      {[&] {
         c_gesvd('d', 0, 'S', 'N', 4, 3, a.get(), 4, w.get(), w.get() + 4, 4, nullptr, 1, w.get() + 20, -1, nullptr,
                 info32.get(), io.get());
       },
       "qorv_lapack_dgesvd_omp_offload_lp64(jobu=83,jobvt=78,m=4,n=3,lda=4,ldu=4,ldvt=1)"},
      {[&] {
         c_gesvda_batch('d', 0, piv32.get(), piv32.get(), 2, 2, a.get(), 2, 4, w.get(), 2, w.get() + 4, 2, 4,
                        w.get() + 12, 2, 4, 0.001, w.get() + 20, w.get(), -1, 2, info32.get(), io.get());
       },
       "qorv_lapack_dgesvda_batch_omp_offload_lp64(m=2,n=2,lda=2,stride_a=4,stride_s=2,ldu=2,stride_u=4,ldvt=2,"
       "stride_vt=4,tolerance=0.001000,batch_size=2)"},
  };
  expect_verbose_lines(table);
  gpu_testing::verbose_capture quiet;
  c_getrf('d', 0, 4, 3, a.get(), 4, piv32.get(), info32.get(), io.get());
  EXPECT_TRUE(quiet.lines().empty());
}

// A completion callback that notes what info holds when it runs.
std::atomic<long> info_at_callback{-100};
std::atomic<int> callback_calls{0};
long* watched_info = nullptr;
void note_info(void* interop) {
  info_at_callback = *watched_info;
  ++callback_calls;
  omptarget_standin_record(interop);
}

TEST_F(Road, TheCallbackComesOnceAfterTheOutputsAreFinal) {
  for (runtime r : {runtime::opencl, runtime::kuvo}) {
    SCOPED_TRACE(name(r));
    omptarget_standin_calls_clear();
    callback_calls = 0;
    interop io(r);
    io.set_callback(note_info);
    sycl::queue q = queue_of(io);
    // A strided batch whose ILP64 back end does not wait: the callback thread does. The last matrix
    // is singular in its third column, so its info becomes 3 only when the work is done.
    const long n = 48, batch = 6, sa = n * n;
    std::vector<double> a0(sa * batch);
    for (long t = 0; t < batch; ++t)
      for (long j = 0; j < n; ++j)
        for (long i = 0; i < n; ++i) a0[t * sa + i + j * n] = (i == j ? 50.0 : 1.0 / (1 + i + j));
    for (long i = 0; i < n; ++i) a0[(batch - 1) * sa + i + 2 * n] = 0;
    usm<double> a(q, a0);
    usm<long> piv(q, n * batch), info(q, batch, -9);
    watched_info = info.get() + batch - 1;
    c_getrf_batch_strided('d', 1, n, n, a.get(), n, sa, piv.get(), n, batch, info.get(), io.get());
    ASSERT_TRUE([&] {
      for (int i = 0; i < 500 && callback_calls == 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
      return callback_calls == 1;
    }());
    EXPECT_EQ(info_at_callback.load(), 3);
    const auto calls = qorv_test::omp::calls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_NE(calls[0].thread, static_cast<unsigned long>(pthread_self()));
    EXPECT_EQ(calls[0].interop, io.get());
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    EXPECT_EQ(callback_calls.load(), 1);
  }
}

// A caller's thread cancelled while it is inside an entry (the cancellation is pending when the call starts, so
// the call's first wait would act on it): the call ends whole, and the thread ends at its next cancellation point.
// Acted on inside, the cancellation unwound into the entries' catch-all and the process aborted.
TEST_F(Road, ACancelledCallersThreadEndsOnceTheCallHasReturned) {
  interop io(runtime::opencl);
  sycl::queue q = queue_of(io);
  const long n = 300;
  std::vector<double> a0(n * n);
  for (long j = 0; j < n; ++j)
    for (long i = 0; i < n; ++i) a0[i + j * n] = (i == j ? 2.0 * n : 1.0 / (1 + i + j));
  struct row {
    const char* road;
    std::function<void(double* a, int* info)> call;
  };
  int pivots[n];
  const std::vector<row> table{
      {"LU family", [&](double* a, int* info) { c_getrf('d', 0, n, n, a, n, pivots, info, io.get()); }},
      {"Cholesky family", [&](double* a, int* info) { c_potrf('d', 0, 'L', n, a, n, info, io.get()); }},
  };
  for (const row& r : table) {
    SCOPED_TRACE(r.road);
    usm<double> a(q, a0);
    usm<int> info(q, 1, -9);
    const qorv_test::cancelled_call c = qorv_test::call_on_a_cancelled_thread([&] { r.call(a.get(), info.get()); });
    EXPECT_TRUE(c.returned);
    EXPECT_TRUE(c.cancelled);
    EXPECT_EQ(info.get()[0], 0);
  }
}

TEST_F(Road, UnresolvedOrSharedVirtualMemoryCallsComputeAndWriteNothing) {
  qorv_core_test_set_verbose_mode(1);
  struct row {
    runtime rt;
    int failing;  // property that cannot be read, or 0
    bool svm;
    unsigned calls;  // callbacks owed
  };
  for (const row& t : {row{runtime::kuvo, omptarget_standin_queue, false, 1},
                       row{runtime::opencl, omptarget_standin_callback, false, 0},
                       row{runtime::sycl, omptarget_standin_queue, false, 0},
                       row{runtime::opencl, 0, true, 1}}) {
    SCOPED_TRACE(std::string(name(t.rt)) + " " + std::to_string(t.failing));
    omptarget_standin_calls_clear();
    interop io(t.rt);
    if (t.rt != runtime::sycl) io.set_callback();
    if (t.failing != 0) io.fail(t.failing);
    if (t.svm) setenv("LIBOMPTARGET_OPENCL_USE_SVM", "1", 1);
    sycl::queue q;
    usm<double> a(q, std::vector<double>{2, 1, 1, 3});
    usm<int> piv(q, 2, -5), info(q, 1, -9);
    gpu_testing::verbose_capture capture;
    c_getrf('d', 0, 2, 2, a.get(), 2, piv.get(), info.get(), io.get());
    unsetenv("LIBOMPTARGET_OPENCL_USE_SVM");
    EXPECT_EQ(info.values()[0], -9);
    EXPECT_EQ(piv.values()[0], -5);
    EXPECT_EQ(a.values()[0], 2);
    EXPECT_TRUE(capture.lines().empty());
    EXPECT_EQ(qorv_test::omp::calls().size(), t.calls);
  }
}

TEST_F(Road, LibraryFailuresBecomeCodesAndTheCallbackStillComes) {
  interop io(runtime::kuvo);
  io.set_callback();
  sycl::queue q = queue_of(io);
  usm<double> a(q, 300 * 300, 1.0);
  usm<int> piv(q, 300), info(q, 1, -9);
  // The blocked road's host panel; a CPU device's host task takes no host block, so nothing there can fail.
  if (!q.get_device().is_cpu()) {
    sycl::ext::standin::fail_next_allocation(sycl::usm::alloc::host);
    c_getrf('d', 0, 300, 300, a.get(), 300, piv.get(), info.get(), io.get());
    EXPECT_EQ(info.values()[0], lapack::INTEROP_ERROR_LIBRARY_EXCEPTION);  // host_bad_alloc
    EXPECT_EQ(qorv_test::omp::calls().size(), 1u);
  }
  sycl::ext::standin::fail_next_allocation(sycl::usm::alloc::device);
  c_getrf('d', 0, 300, 300, a.get(), 300, piv.get(), info.get(), io.get());
  EXPECT_EQ(info.values()[0], lapack::INTEROP_ERROR_LIBRARY_EXCEPTION);  // device_bad_alloc
  // The grouped LP64 back end's host copies.
  const long m[1] = {2}, sizes[1] = {1};
  double* mats[1] = {a.get()};
  int* pivs[1] = {piv.get()};
  usm<double*> mats_dev(q, std::vector<double*>(mats, mats + 1));
  usm<int*> pivs_dev(q, std::vector<int*>(pivs, pivs + 1));
  qorv_core_test_fail_next_mallocs(1);
  c_getrf_batch('d', 0, m, m, reinterpret_cast<void**>(mats_dev.get()), m, reinterpret_cast<void**>(pivs_dev.get()), 1,
                sizes, info.get(), io.get());
  qorv_core_test_fail_next_mallocs(0);
  EXPECT_EQ(info.values()[0], lapack::INTEROP_ERROR_LIBRARY_EXCEPTION);
}

// A batch whose call fails leaves every matrix undone: the code reaches each matrix's entry of info, whoever wrote
// what before (entries past the batch stay as they were); a refusal computed nothing and reaches info[0] alone.
TEST_F(Road, BatchFailuresReachEveryMatrixsInfo) {
  interop io(runtime::kuvo);
  sycl::queue q = queue_of(io);
  const long m = 2, sa = 4, batch = 3;
  usm<double> a(q, std::vector<double>{4, 1, 1, 3, 5, 1, 1, 2, 6, 2, 1, 3});
  usm<int> piv(q, 2 * batch, -5), info(q, batch + 1, -9);
  // The LP64 strided forms' 64-bit block.
  sycl::ext::standin::fail_next_allocation(sycl::usm::alloc::device);
  c_getrf_batch_strided('d', 0, m, m, a.get(), m, sa, piv.get(), m, batch, info.get(), io.get());
  EXPECT_EQ(as_long(info.values()), (std::vector<long>{2002, 2002, 2002, -9}));
  sycl::ext::standin::fail_next_allocation(sycl::usm::alloc::device);
  c_getrfnp_batch_strided('d', 0, m, m, a.get(), m, sa, batch, info.get(), io.get());
  EXPECT_EQ(as_long(info.values()), (std::vector<long>{2002, 2002, 2002, -9}));
  // The grouped LP64 form's host copies, over two groups.
  const long ms[2] = {2, 2}, sizes[2] = {2, 1};
  std::vector<double*> mats{a.get(), a.get() + sa, a.get() + 2 * sa};
  std::vector<int*> pivs{piv.get(), piv.get() + m, piv.get() + 2 * m};
  usm<double*> mats_dev(q, mats);
  usm<int*> pivs_dev(q, pivs);
  std::fill(info.get(), info.get() + batch + 1, -9);
  qorv_core_test_fail_next_mallocs(1);
  c_getrf_batch('d', 0, ms, ms, reinterpret_cast<void**>(mats_dev.get()), ms, reinterpret_cast<void**>(pivs_dev.get()),
                2, sizes, info.get(), io.get());
  qorv_core_test_fail_next_mallocs(0);
  EXPECT_EQ(as_long(info.values()), (std::vector<long>{2002, 2002, 2002, -9}));
  // A refusal: lda (position 4) below m.
  std::fill(info.get(), info.get() + batch + 1, -9);
  c_getrf_batch_strided('d', 0, m, m, a.get(), 1, sa, piv.get(), m, batch, info.get(), io.get());
  EXPECT_EQ(as_long(info.values()), (std::vector<long>{-4, -9, -9, -9}));
  // Info in device memory, which the host cannot store into: the device fill writes every entry.
  int* on_device = sycl::malloc_device<int>(batch + 1, q);
  q.fill(on_device, -9, batch + 1).wait();
  sycl::ext::standin::fail_next_allocation(sycl::usm::alloc::device);
  c_getrf_batch_strided('d', 0, m, m, a.get(), m, sa, piv.get(), m, batch, on_device, io.get());
  std::vector<int> read(batch + 1);
  q.memcpy(read.data(), on_device, read.size() * sizeof(int)).wait();
  sycl::free(on_device, q);
  EXPECT_EQ(as_long(read), (std::vector<long>{2002, 2002, 2002, -9}));
}

TEST_F(Road, HostileArgumentsAreRefusedWithTheirPosition) {
  interop io(runtime::sycl);
  sycl::queue q = queue_of(io);
  usm<float> a(q, 64, 1.0f), w(q, 64);
  usm<int> piv(q, 8), info(q, 4, -9);
  usm<long> piv64(q, 8), info64(q, 4, -9);
  const int big = INT_MAX;
  // Grouped: a 2 x 2 matrix, an empty one (null pointers allowed), and a 2 x 2 one whose pointer is null.
  const long gm[3] = {2, 0, 2}, gn[3] = {2, 2, 2}, gld[3] = {2, 1, 2}, gsizes[3] = {1, 1, 1};
  usm<void*> pa_null(q, {a.get(), nullptr, nullptr}), pa(q, {a.get(), nullptr, a.get() + 4});
  usm<void*> pp_null(q, {piv.get(), nullptr, nullptr}), pp64_null(q, {piv64.get(), nullptr, nullptr});
  struct row {
    const char* what;
    std::function<void()> call;
    long info;
  };
  const std::vector<row> table{
      {"getrf m < 0", [&] { c_getrf('s', 0, -1, 2, a.get(), 2, piv.get(), info.get(), io.get()); }, -1},
      {"getrf n < 0", [&] { c_getrf('s', 0, 2, -3, a.get(), 2, piv.get(), info.get(), io.get()); }, -2},
      {"getrf null a", [&] { c_getrf('s', 0, 2, 2, nullptr, 2, piv.get(), info.get(), io.get()); }, -3},
      {"getrf lda < m", [&] { c_getrf('s', 0, 3, 2, a.get(), 2, piv.get(), info.get(), io.get()); }, -4},
      {"getrf null ipiv", [&] { c_getrf('s', 0, 2, 2, a.get(), 2, nullptr, info.get(), io.get()); }, -5},
      {"getrf huge", [&] { c_getrf('s', 0, big, big, a.get(), big, piv.get(), info.get(), io.get()); }, -4},
      {"getrfnp huge ILP64", [&] { c_getrfnp('s', 1, LONG_MAX / 2, 4, a.get(), LONG_MAX / 2, info64.get(), io.get()); }, -4},
      {"getri lwork -2", [&] { c_getri('s', 0, 2, a.get(), 2, piv.get(), w.get(), -2, info.get(), io.get()); }, -6},
      {"getri short work", [&] { c_getri('s', 0, 4, a.get(), 4, piv.get(), w.get(), 5, info.get(), io.get()); }, -6},
      {"getri null work", [&] { c_getri('s', 0, 2, a.get(), 2, piv.get(), nullptr, 8, info.get(), io.get()); }, -5},
      {"getrs trans", [&] { c_getrs('s', 0, 'X', 2, 1, a.get(), 2, piv.get(), w.get(), 2, info.get(), io.get()); }, -1},
      {"getrs ldb", [&] { c_getrs('s', 0, 'N', 2, 1, a.get(), 2, piv.get(), w.get(), 1, info.get(), io.get()); }, -8},
      {"strided stride_a", [&] {
         c_getrf_batch_strided('s', 0, 4, 4, a.get(), 4, 15, piv.get(), 4, 2, info.get(), io.get());
       }, -5},
      {"strided stride_ipiv", [&] {
         c_getrf_batch_strided('s', 0, 4, 4, a.get(), 4, 16, piv.get(), 3, 2, info.get(), io.get());
       }, -7},
      // Strides that leave the matrices' padding shared, which the host batch routine of a CPU device refuses.
      {"strided stride_a below lda*n", [&] {
         c_getrf_batch_strided('s', 0, 2, 2, a.get(), 4, 6, piv.get(), 2, 2, info.get(), io.get());
       }, -5},
      {"strided stride_ipiv 0 ILP64", [&] {
         c_getrf_batch_strided('s', 1, 2, 2, a.get(), 2, 4, piv64.get(), 0, 1, info64.get(), io.get());
       }, -7},
      {"strided unpivoted stride_a 0 ILP64", [&] {
         c_getrfnp_batch_strided('s', 1, 2, 2, a.get(), 2, 0, 1, info64.get(), io.get());
       }, -5},
      {"strided batch < 0", [&] { c_getrfnp_batch_strided('s', 0, 2, 2, a.get(), 2, 4, -1, info.get(), io.get()); }, -6},
      {"strided huge product", [&] {
         c_getrf_batch_strided('s', 0, 1, 1, a.get(), 1, big, piv.get(), big, big, info.get(), io.get());
       }, -5},
      {"grouped count < 0", [&] {
         c_getrfnp_batch('s', 0, nullptr, nullptr, nullptr, nullptr, -1, nullptr, info.get(), io.get());
       }, -5},
      {"grouped size < 0", [&] {
         const long m[1] = {2}, s[1] = {-1};
         c_getrfnp_batch('s', 0, m, m, nullptr, m, 1, s, info.get(), io.get());
       }, -6},
      {"grouped null matrix", [&] {
         c_getrf_batch('s', 0, gm, gn, pa_null.get(), gld, pp_null.get(), 3, gsizes, info.get(), io.get());
       }, -3},
      {"grouped null pivots ILP64", [&] {
         c_getrf_batch('s', 1, gm, gn, pa.get(), gld, pp64_null.get(), 3, gsizes, info64.get(), io.get());
       }, -5},
      {"grouped null matrix unpivoted ILP64", [&] {
         c_getrfnp_batch('s', 1, gm, gn, pa_null.get(), gld, 3, gsizes, info64.get(), io.get());
       }, -3},
      {"grouped null arrays", [&] {
         c_getrf_batch('s', 0, nullptr, nullptr, nullptr, nullptr, nullptr, 1, nullptr, info.get(), io.get());
       }, -1},
      {"gebrd short work", [&] {
         c_gebrd('s', 0, 4, 4, a.get(), 4, w.get(), w.get(), w.get(), w.get(), w.get(), 1, info.get(), io.get());
       }, -10},
      {"gesvd jobu", [&] {
         c_gesvd('s', 0, 'Q', 'N', 2, 2, a.get(), 2, w.get(), w.get(), 2, w.get(), 2, w.get(), 64, nullptr, info.get(),
                 io.get());
       }, -1},
      {"gesvd ldu", [&] {
         c_gesvd('s', 0, 'A', 'N', 4, 2, a.get(), 4, w.get(), w.get(), 2, w.get(), 1, w.get(), 64, nullptr, info.get(),
                 io.get());
       }, -9},
      {"gesvd lwork -2 ILP64", [&] {
         c_gesvd('s', 1, 'N', 'N', 2, 2, a.get(), 2, w.get(), w.get(), 1, w.get(), 1, w.get(), -2, nullptr,
                 info64.get(), io.get());
       }, -13},
      {"gesvda stride_s", [&] {
         c_gesvda_batch('s', 0, piv.get(), piv.get(), 2, 2, a.get(), 2, 4, w.get(), 1, w.get(), 2, 4, w.get(), 2, 4,
                        0.0, w.get(), w.get(), 64, 2, info.get(), io.get());
       }, -9},
      // Empty matrices in a batch whose info entries' bytes pass 64 bits: refused at the batch size.
      {"strided batch of 2^62 ILP64", [&] {
         c_getrf_batch_strided('s', 1, 0, 0, a.get(), 1, 1, piv64.get(), 0, 1L << 62, info64.get(), io.get());
       }, -8},
      {"strided unpivoted batch of 2^62 ILP64", [&] {
         c_getrfnp_batch_strided('s', 1, 0, 0, a.get(), 1, 1, 1L << 62, info64.get(), io.get());
       }, -6},
      {"gesvda batch of 2^62 ILP64", [&] {
         c_gesvda_batch('s', 1, piv64.get(), piv64.get(), 0, 0, a.get(), 1, 0, w.get(), 0, w.get(), 1, 0, w.get(), 1,
                        0, 0.0, w.get(), w.get(), 64, 1L << 62, info64.get(), io.get());
       }, -20},
  };
  for (const row& t : table) {
    SCOPED_TRACE(t.what);
    const bool ilp64 = std::string(t.what).find("ILP64") != std::string::npos;
    std::memcpy(ilp64 ? static_cast<void*>(info64.get()) : static_cast<void*>(info.get()),
                ilp64 ? static_cast<const void*>(std::vector<long>(4, -9).data())
                      : static_cast<const void*>(std::vector<int>(4, -9).data()),
                ilp64 ? 4 * sizeof(long) : 4 * sizeof(int));
    const std::vector<float> a_before = a.values();
    t.call();
    const long got = ilp64 ? info64.values()[0] : info.values()[0];
    EXPECT_EQ(got, t.info);
    EXPECT_TRUE(bit_equal(a.values(), a_before));
  }
  // No info to report into: nothing happens.
  c_getrf('s', 0, -1, 2, a.get(), 2, piv.get(), nullptr, io.get());
}

// A long-running program holds what it held after its first calls: on each road (the emulated GPU's, the code-6
// roads of the same device and the CPU device's) rounds of LU, solve, strided batched LU and Cholesky calls through
// the C++ interface and the OpenMP entries, read in eight windows of rounds. Each window's least reading counts, so
// that what a thread holds for a moment (a launch's state on its way out) does not; of the growth from one window
// to the next the least counts, so that what is taken once (a host thread the runtime starts meanwhile and keeps
// for its next task, with the C library's arena for it) does not either, while memory kept per call shows in every
// step. What is taken once comes in steps at no set time: on a loaded machine three steps in a row each took
// 13-50 KB (the thread count unchanged) before the reading levelled off. The C library's own per-thread caches of
// freed blocks, which fill slowly over a long run on every thread, are off for this program (CMakeLists.txt): they
// count as heap in use.
TEST_F(Road, LoopsOfCallsHoldNoMoreAsTheyGoOn) {
  struct road_case {
    const char* name;
    bool cpu;
    int arch;
  };
  for (const road_case& r : {road_case{"emulated GPU", false, 0}, road_case{"code 6", false, 6},
                             road_case{"CPU device", true, 0}}) {
    SCOPED_TRACE(r.name);
    using tavrin::qorv::transpose, tavrin::qorv::uplo;
    if (r.arch != 0) gpu_testing::set_architecture(r.arch);
    interop gpu_io(runtime::opencl);
    cpu_interop cpu_io;
    void* io = r.cpu ? cpu_io.get() : gpu_io.get();
    sycl::queue q = r.cpu ? cpu_io.queue() : queue_of(gpu_io);
    const long n = 40, nb = 8, batch = 16, sb = nb * nb;
    std::vector<double> general(n * n), spd(n * n), small(sb * batch);
    for (long j = 0; j < n; ++j)
      for (long i = 0; i < n; ++i) {
        general[i + j * n] = (i == j ? 4.0 * n : 0.0) + 1.0 / (1 + i + 2 * j);
        spd[i + j * n] = (i == j ? 2.0 * n : 0.0) + 1.0 / (1 + i + j);
      }
    for (long k = 0; k < sb * batch; ++k) small[k] = (k % (nb + 1) == 0 ? 8.0 : 0.0) + 1.0 / (1 + k % 13);
    usm<double> a(q, general), ab(q, small), b(q, n, 1.0);
    usm<long> ipiv(q, n), ipivb(q, nb * batch), info(q, batch);
    const std::int64_t sp = std::max({lapack::getrf_scratchpad_size<double>(q, n, n, n),
                                      lapack::getrs_scratchpad_size<double>(q, transpose::nontrans, n, 1, n, n),
                                      lapack::getrf_batch_scratchpad_size<double>(q, nb, nb, nb, sb, nb, batch),
                                      lapack::potrf_scratchpad_size<double>(q, uplo::lower, n, n)});
    usm<double> scratchpad(q, std::size_t(sp));
    const auto fill = [](usm<double>& x, const std::vector<double>& v) { std::copy(v.begin(), v.end(), x.get()); };
    const auto round = [&] {
      fill(a, general), fill(ab, small);
      lapack::getrf(q, n, n, a.get(), n, ipiv.get(), scratchpad.get(), sp).wait();
      lapack::getrs(q, transpose::nontrans, n, 1, a.get(), n, ipiv.get(), b.get(), n, scratchpad.get(), sp).wait();
      lapack::getrf_batch(q, nb, nb, ab.get(), nb, sb, ipivb.get(), nb, batch, scratchpad.get(), sp).wait();
      fill(a, spd);
      lapack::potrf(q, uplo::lower, n, a.get(), n, scratchpad.get(), sp).wait();
      fill(a, general), fill(ab, small);
      c_getrf('d', 1, n, n, a.get(), n, ipiv.get(), info.get(), io);
      c_getrs('d', 1, 'N', n, 1, a.get(), n, ipiv.get(), b.get(), n, info.get(), io);
      c_getrf_batch_strided('d', 1, nb, nb, ab.get(), nb, sb, ipivb.get(), nb, batch, info.get(), io);
      fill(a, spd);
      c_potrf('d', 1, 'L', n, a.get(), n, info.get(), io);
      EXPECT_EQ(info.values()[0], 0);
    };
    for (int k = 0; k < 20; ++k) round();
    qorv_test::counted_blocks = &live_blocks;
    const qorv_test::held_resources grew = qorv_test::least_growth(round, 8, 40);
    gpu_testing::clear_device_answers();
    // A window is 320 calls: 8 KB is some 25 bytes a call.
    EXPECT_LE(grew.heap_bytes, 8 * 1024);
    EXPECT_LE(grew.blocks, 8);
  }
}

}  // namespace
