// What callers rely on beyond the arithmetic: ordering after deps and through buffers, events of
// empty calls, scalars read through pointers when the command runs, one buffer as several
// operands, argument errors that submit nothing, and the OpenCL C kernel service's programs, kept
// for the latest contexts.
#include "../common/callable.hpp"
#include "harness.hpp"

#include <qorv_sycl_blas_testing.hpp>

#include "../common/opencl_contexts.hpp"

#include <pthread.h>
#include <sched.h>
#include <sycl/detail/pool.hpp>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace gpu_blas_test {
namespace {

// The host-task producers sleep this long before they write, so a consumer that fails to wait for
// them would most likely read the old values and miss the expected result.
const auto producer_delay = std::chrono::milliseconds(20);

// Each selector throws a sycl::exception when it finds no matching device, so a test that loops
// over this list fails on a machine lacking one of the two rather than skipping it.
std::vector<sycl::device> both_devices() {
  return {sycl::device{sycl::gpu_selector_v}, sycl::device{sycl::cpu_selector_v}};
}

// C := A*B with A written by a late producer, then C := upper(A)*C; each step is ordered only by
// the event handed on to it.
TEST(Ordering, UsmFollowsDepsAndReturnedEvents) {
  const i64 n = 5;
  std::vector<double> a = random_matrix<double>(n * n, 1), b = random_matrix<double>(n * n, 2), c(n * n, 0.0);
  std::vector<double> expected_c = c, expected_x = b;
  const double one = 1.0, zero = 0.0;
  // The trailing ones are the hidden lengths that Fortran BLAS takes for its character arguments:
  // two here, and four for trmm below.
  host<double>::gemm("N", "N", &n, &n, &n, &one, a.data(), &n, b.data(), &n, &zero, expected_c.data(), &n, 1, 1);
  // trmm multiplies in place, so its reference run starts from the product and leaves expected_c
  // itself unchanged.
  expected_x = expected_c;
  host<double>::trmm("L", "U", "N", "N", &n, &n, &one, a.data(), &n, expected_x.data(), &n, 1, 1, 1, 1);

  for (const sycl::device& device : both_devices()) {
    sycl::queue q{device};
    // A is shared memory because the host task writes it directly. B and C are device memory,
    // which the host reaches here only through queue copies.
    double* da = sycl::malloc_shared<double>(n * n, q);
    double* db = sycl::malloc_device<double>(n * n, q);
    double* dc = sycl::malloc_device<double>(n * n, q);
    // With A all zero until the producer runs, a product that started too early would give a zero
    // C instead of A*B.
    std::fill(da, da + n * n, 0.0);
    q.memcpy(db, b.data(), sizeof(double) * n * n).wait();
    const sycl::event produced = q.submit([&](sycl::handler& cgh) {
      cgh.host_task([=] {
        std::this_thread::sleep_for(producer_delay);
        std::copy(a.begin(), a.end(), da);
      });
    });
    sycl::event product = gpu::dgemm_sycl(&q, QORV_COL_MAJOR, QORV_NOTRANS, QORV_NOTRANS, n, n, n, 1.0, da, n, db,
                                                n, 0.0, dc, n, standard_mode, {produced}, 0, 0, 0);
    // Only the product's event is named, although this call also reads A. That is enough, because
    // the product itself waits for the producer, so A is complete by the time this command starts.
    // C is both input and output here.
    const sycl::event chained = gpu::dtrmm_sycl(&q, QORV_COL_MAJOR, QORV_LEFT, QORV_UPPER, QORV_NOTRANS, QORV_NONUNIT,
                                                n, n, 1.0, da, n, dc, n, standard_mode, {product}, 0, 0);
    std::vector<double> x(n * n);
    // Waiting for this copy finishes the whole chain: producer, product, triangular multiply,
    // copy. The frees below depend on that, since memory must not be freed while a command still
    // uses it.
    q.memcpy(x.data(), dc, sizeof(double) * n * n, chained).wait();
    expect_close<double>({x}, {expected_x}, 2 * n, "gemm then trmm on " + device.get_info<sycl::info::device::name>());
    sycl::free(da, q), sycl::free(db, q), sycl::free(dc, q);
  }
}

TEST(Ordering, BuffersFollowEarlierWritersAndPrecedeLaterReaders) {
  const i64 n = 4;
  const std::vector<double> a = random_matrix<double>(n * n, 3), b = random_matrix<double>(n * n, 4);
  std::vector<double> expected(n * n, 0.0);
  const double one = 1.0, zero = 0.0;
  host<double>::gemm("T", "N", &n, &n, &n, &one, a.data(), &n, b.data(), &n, &zero, expected.data(), &n, 1, 1);

  for (const sycl::device& device : both_devices()) {
    sycl::queue q{device};
    // ba gets no initial contents, so the product can match the reference only if it reads A after
    // the host task has written it. b is const, so bb takes its data from there without writing
    // back.
    sycl::buffer<double, 1> ba{sycl::range<1>(n * n)}, bb{b.data(), sycl::range<1>(n * n)},
        bc{sycl::range<1>(n * n)};
    q.submit([&](sycl::handler& cgh) {
      // This write accessor is what orders the product after the host task. The call below passes
      // no event, so the runtime has to find the dependency from the two uses of ba.
      sycl::accessor<double, 1, sycl::access::mode::write, sycl::access::target::host_task> w(ba, cgh);
      cgh.host_task([=] {
        std::this_thread::sleep_for(producer_delay);
        std::copy(a.begin(), a.end(), w.get_pointer());
      });
    });
    gpu::dgemm_sycl(&q, QORV_COL_MAJOR, QORV_TRANS, QORV_NOTRANS, n, n, n, 1.0, &ba, n, &bb, n, 0.0, &bc, n,
                    standard_mode, 0, 0, 0);
    // Creating the host accessor blocks until the product has written bc and its data are visible
    // to the host, which is why the event of the call can be dropped.
    sycl::host_accessor<double, 1, sycl::access::mode::read> result(bc);
    std::vector<double> got(result.get_pointer(), result.get_pointer() + n * n);
    expect_close<double>({got}, {expected}, n, "buffer gemm on " + device.get_info<sycl::info::device::name>());
  }
}

// Calls whose output is empty compute nothing, and their events still complete only after deps.
TEST(Ordering, EmptyCallsCompleteAfterTheirDeps) {
  sycl::queue q{sycl::gpu_selector_v};
  double* m = sycl::malloc_shared<double>(16, q);
  // The same array serves as every operand of every call, and the value 3.0 makes a write visible:
  // with beta or alpha 0, a call that ignored its empty size would replace some elements.
  std::fill(m, m + 16, 3.0);
  using call = qorv_test::callable<sycl::event(const std::vector<sycl::event>&)>;
  const std::pair<const char*, call> calls[] = {
      {"gemm m=0",
       [&](const auto& deps) {
         // With m = 0 the leading dimensions of A and C still have to be at least 1, as BLAS asks
         // for max(1, m). They are valid here, so the call has to be accepted as empty rather than
         // rejected.
         return gpu::dgemm_sycl(&q, QORV_COL_MAJOR, QORV_NOTRANS, QORV_NOTRANS, 0, 2, 2, 1.0, m, 1, m, 2, 0.0, m, 1,
                                standard_mode, deps, 0, 0, 0);
       }},
      {"trsm n=0",
       [&](const auto& deps) {
         return gpu::dtrsm_sycl(&q, QORV_COL_MAJOR, QORV_LEFT, QORV_LOWER, QORV_NOTRANS, QORV_UNIT, 2, 0, 1.0, m, 2, m,
                                2, standard_mode, deps, 0, 0);
       }},
      {"syrk n=0",
       [&](const auto& deps) {
         return gpu::dsyrk_sycl(&q, QORV_COL_MAJOR, QORV_UPPER, QORV_NOTRANS, 0, 3, 1.0, m, 1, 0.0, m, 1,
                                standard_mode, deps, 0, 0);
       }},
      {"gemm_batch of 0",
       [&](const auto& deps) {
         // The 2 by 2 matrices are not empty themselves; the batch size of 0 alone leaves nothing
         // to compute.
         return gpu::dgemm_batch_sycl(&q, QORV_COL_MAJOR, QORV_NOTRANS, QORV_NOTRANS, 2, 2, 2, 1.0, m, 2, 4, m, 2, 4,
                                      0.0, m, 2, 4, 0, standard_mode, deps, 0, 0, 0);
       }},
      {"omatcopy_batch of 0",
       [&](const auto& deps) {
         // alpha is 0 here, so copying even one matrix of the batch would turn four elements from
         // 3.0 into 0.0 and the check below would see it.
         return gpu::domatcopy_batch_sycl(&q, QORV_COL_MAJOR, QORV_NOTRANS, 2, 2, 0.0, m, 2, 4, m, 2, 4, 0, deps, 0,
                                          0);
       }},
  };
  for (const auto& [name, run] : calls) {
    std::atomic<bool> finished{false};
    // The host task holds finished by reference, and finished lives for one pass of the loop, so
    // the task has to end before the pass does.
    const sycl::event before = q.submit([&](sycl::handler& cgh) {
      cgh.host_task([&finished] {
        std::this_thread::sleep_for(producer_delay);
        finished = true;
      });
    });
    // The producer sets finished just before it completes. If the returned event ignored its
    // dependency, this wait would come back during the producer's sleep and finished would still
    // be false.
    run({before}).wait();
    EXPECT_TRUE(finished) << name << " completed before its dependency";
    EXPECT_TRUE(std::all_of(m, m + 16, [](double x) { return x == 3.0; })) << name << " wrote its output";
    // Drains the queue even when the check above has failed, so that a late producer cannot write
    // to finished after it has gone out of scope.
    q.wait();
  }
  sycl::free(m, q);
}

// A scalar given by pointer is read when the command runs, after the command that writes it.
TEST(Scalars, PointerScalarsAreReadWhenTheCommandRuns) {
  using T = std::complex<double>;
  sycl::queue q{sycl::gpu_selector_v};
  const i64 n = 3;
  const std::vector<T> a = random_matrix<T>(n * n, 5);
  T* scalars = sycl::malloc_shared<T>(2, q);
  T* da = sycl::malloc_shared<T>(n * n, q);
  T* dc = sycl::malloc_shared<T>(n * n, q);
  std::copy(a.begin(), a.end(), da);
  std::fill(dc, dc + n * n, T(1.0, -1.0));
  // Both scalars are zero at submission. A call that read them then would compute C := 0, which
  // differs from the expected result, so a match shows that the values written by the host task
  // were used.
  scalars[0] = scalars[1] = T(0.0, 0.0);
  const T alpha(0.5, 2.0), beta(-1.0, 0.25);
  const sycl::event set = q.submit([&](sycl::handler& cgh) {
    cgh.host_task([=] {
      std::this_thread::sleep_for(producer_delay);
      scalars[0] = alpha;
      scalars[1] = beta;
    });
  });
  // A is passed twice, so the product is alpha*A*A^H + beta*C. The event in the dependency list
  // orders the scalar reads as well as the matrix work after the host task.
  gpu::zgemm_sycl(&q, QORV_COL_MAJOR, QORV_NOTRANS, QORV_CONJTRANS, n, n, n, value_or_pointer<T>(T(), &scalars[0]), da,
                  n, da, n, value_or_pointer<T>(T(), &scalars[1]), dc, n, standard_mode, {set}, 0, 0, 0)
      .wait();
  // beta is not zero, so the old C takes part in the result and the reference has to start from
  // the same 1-i that fills dc.
  std::vector<T> expected(n * n, T(1.0, -1.0));
  host<T>::gemm("N", "C", &n, &n, &n, &alpha, a.data(), &n, a.data(), &n, &beta, expected.data(), &n, 1, 1);
  expect_close<T>({std::vector<T>(dc, dc + n * n)}, {expected}, n, "zgemm with scalars by pointer");
  sycl::free(scalars, q), sycl::free(da, q), sycl::free(dc, q);
}

// The same storage as several operands at disjoint offsets: a triangular solve with A and B in
// one buffer (A through a reinterpreted handle) and a product with A, B and C in one buffer.
TEST(Buffers, OneStorageAsSeveralOperands) {
  // The 48 elements are three blocks of 16: A at 0, B at 16 and C at 32, the offsets passed to the
  // two calls below.
  const i64 n = 4, size = 3 * n * n;
  std::vector<float> storage = random_matrix<float>(size, 6);
  // The non-unit solve divides by the diagonal of the first block. This runs before storage is
  // copied, so the reference and both devices start from the same values.
  strengthen_diagonal(storage, 0, n, n);
  std::vector<float> expected = storage;
  const float one = 1.0f, zero = 0.0f;
  // The solve overwrites the second block with its solution, and the product then reads that
  // solution as its B. The reference therefore depends on the order of these two calls, as the
  // device run does.
  host<float>::trsm("L", "L", "N", "N", &n, &n, &one, expected.data(), &n, expected.data() + n * n, &n, 1, 1, 1, 1);
  host<float>::gemm("N", "T", &n, &n, &n, &one, expected.data(), &n, expected.data() + n * n, &n, &zero,
                    expected.data() + 2 * n * n, &n, 1, 1);
  for (const sycl::device& device : both_devices()) {
    sycl::queue q{device};
    std::vector<float> got = storage;
    {
      // The buffer is built on got's memory, so its destructor waits for the commands and writes
      // the result back. The enclosing braces end its life before got is compared.
      sycl::buffer<float, 1> whole{got.data(), sycl::range<1>(size)};
      // A second handle to the same memory, not a copy, so one command receives the storage
      // through two different buffer objects.
      auto triangle = whole.reinterpret<float>(sycl::range<1>(size));
      gpu::strsm_sycl(&q, QORV_COL_MAJOR, QORV_LEFT, QORV_LOWER, QORV_NOTRANS, QORV_NONUNIT, n, n, 1.0f, &triangle, n,
                      &whole, n, standard_mode, 0, n * n);
      // No event links this to the solve. It has to run second because both commands use the same
      // storage. A, B and C are the same handle here and differ just in their offsets 0, 16 and
      // 32.
      gpu::sgemm_sycl(&q, QORV_COL_MAJOR, QORV_NOTRANS, QORV_TRANS, n, n, n, 1.0f, &whole, n, &whole, n, 0.0f, &whole,
                      n, standard_mode, 0, n * n, 2 * n * n);
    }
    expect_close<float>({got}, {expected}, 2 * n, "one buffer on " + device.get_info<sycl::info::device::name>());
  }
}

// Offsets count from the start of the buffer handed in, a sub-buffer included, and a footprint
// may not reach past the sub-buffer's end even when its parent is larger.
TEST(Buffers, SubBufferOperandsCountFromTheirOwnStart) {
  const i64 n = 3, start = 5, offset = 2, size = 40;
  std::vector<double> storage = random_matrix<double>(size, 7);
  std::vector<double> expected = storage;
  const double alpha = 0.5, beta = 2.0;
  host<double>::gemm("N", "N", &n, &n, &n, &alpha, expected.data(), &n, expected.data() + 9, &n, &beta,
                     expected.data() + start + offset, &n, 1, 1);
  for (const sycl::device& device : both_devices()) {
    sycl::queue q{device};
    std::vector<double> got = storage;
    {
      sycl::buffer<double, 1> whole{got.data(), sycl::range<1>(size)};
      sycl::buffer<double, 1> inputs{whole, sycl::id<1>(0), sycl::range<1>(18)};
      // The sub-buffer starts at element 5 of the parent and holds 2 + 9 = 11 elements. Offset 2
      // within it is thus element 7 of the parent, the place the reference reaches through start +
      // offset.
      sycl::buffer<double, 1> output{whole, sycl::id<1>(start), sycl::range<1>(offset + n * n)};
      gpu::dgemm_sycl(&q, QORV_COL_MAJOR, QORV_NOTRANS, QORV_NOTRANS, n, n, n, alpha, &inputs, n, &inputs, n, beta,
                      &output, n, standard_mode, 0, 9, offset);
      // One element further the output needs 3 + 9 = 12 elements and the sub-buffer has 11. The
      // parent has 40, so a check against the parent's size would wrongly accept the call.
      EXPECT_THROW(gpu::dgemm_sycl(&q, QORV_COL_MAJOR, QORV_NOTRANS, QORV_NOTRANS, n, n, n, alpha, &inputs, n,
                                   &inputs, n, beta, &output, n, standard_mode, 0, 9, offset + 1),
                   std::invalid_argument);
    }
    expect_close<double>({got}, {expected}, n, "sub-buffers on " + device.get_info<sycl::info::device::name>());
  }
}

// Each entry breaks one argument rule and keeps its other arguments valid, so an exception can be
// traced to the rule in its label. The calls run one after the other on the same queue and memory,
// which is inspected once at the end.
TEST(Arguments, InvalidCallsThrowAndSubmitNothing) {
  sycl::queue q{sycl::gpu_selector_v};
  double* m = sycl::malloc_shared<double>(64, q);
  std::fill(m, m + 64, 2.0);
  // Eight elements are enough for a 2 by 2 operand at offset 0, so the buffer cases below fail
  // through their offset or stride alone.
  sycl::buffer<double, 1> small{sycl::range<1>(8)};
  const std::vector<sycl::event> none;
  using call = qorv_test::callable<void()>;
  const std::pair<const char*, call> calls[] = {
      {"row-major layout",
       [&] {
         gpu::dgemm_sycl(&q, QORV_ROW_MAJOR, QORV_NOTRANS, QORV_NOTRANS, 2, 2, 2, 1.0, m, 2, m, 2, 0.0, m, 2,
                         standard_mode, none, 0, 0, 0);
       }},
      {"transpose 110",
       [&] {
         gpu::dgemm_sycl(&q, QORV_COL_MAJOR, QORV_TRANSPOSE(110), QORV_NOTRANS, 2, 2, 2, 1.0, m, 2, m, 2, 0.0, m, 2,
                         standard_mode, none, 0, 0, 0);
       }},
      {"uplo 0",
       [&] {
         gpu::dtrsm_sycl(&q, QORV_COL_MAJOR, QORV_LEFT, QORV_UPLO(0), QORV_NOTRANS, QORV_UNIT, 2, 2, 1.0, m, 2, m, 2,
                         standard_mode, none, 0, 0);
       }},
      {"side 143",
       [&] {
         gpu::dtrmm_sycl(&q, QORV_COL_MAJOR, QORV_SIDE(143), QORV_LOWER, QORV_NOTRANS, QORV_UNIT, 2, 2, 1.0, m, 2, m, 2,
                         standard_mode, none, 0, 0);
       }},
      {"diag 130",
       [&] {
         gpu::dtrsm_sycl(&q, QORV_COL_MAJOR, QORV_LEFT, QORV_LOWER, QORV_NOTRANS, QORV_DIAG(130), 2, 2, 1.0, m, 2, m, 2,
                         standard_mode, none, 0, 0);
       }},
      {"negative m",
       [&] {
         gpu::dgemm_sycl(&q, QORV_COL_MAJOR, QORV_NOTRANS, QORV_NOTRANS, -1, 2, 2, 1.0, m, 2, m, 2, 0.0, m, 2,
                         standard_mode, none, 0, 0, 0);
       }},
      {"lda below m",
       [&] {
         // An untransposed A has m = 3 rows, so lda 2 is too small. ldb 2 and ldc 3 are both large
         // enough.
         gpu::dgemm_sycl(&q, QORV_COL_MAJOR, QORV_NOTRANS, QORV_NOTRANS, 3, 2, 2, 1.0, m, 2, m, 2, 0.0, m, 3,
                         standard_mode, none, 0, 0, 0);
       }},
      {"ldc below n for syrk",
       [&] {
         // With the transposed form A has k = 2 rows, so lda 2 is valid, while the 3 by 3 output
         // needs ldc of at least 3.
         gpu::dsyrk_sycl(&q, QORV_COL_MAJOR, QORV_UPPER, QORV_TRANS, 3, 2, 1.0, m, 2, 0.0, m, 2, standard_mode, none,
                         0, 0);
       }},
      {"negative offset",
       [&] {
         gpu::dtrsm_sycl(&q, QORV_COL_MAJOR, QORV_LEFT, QORV_LOWER, QORV_NOTRANS, QORV_UNIT, 2, 2, 1.0, m, 2, m, 2,
                         standard_mode, none, 0, -1);
       }},
      {"null output",
       [&] {
         gpu::dgemm_sycl(&q, QORV_COL_MAJOR, QORV_NOTRANS, QORV_NOTRANS, 2, 2, 2, 1.0, m, 2, m, 2, 0.0, nullptr, 2,
                         standard_mode, none, 0, 0, 0);
       }},
      {"null queue",
       [&] {
         gpu::dgemm_sycl(nullptr, QORV_COL_MAJOR, QORV_NOTRANS, QORV_NOTRANS, 2, 2, 2, 1.0, m, 2, m, 2, 0.0, m, 2,
                         standard_mode, none, 0, 0, 0);
       }},
      {"negative batch size",
       [&] {
         gpu::dgemm_batch_sycl(&q, QORV_COL_MAJOR, QORV_NOTRANS, QORV_NOTRANS, 2, 2, 2, 1.0, m, 2, 4, m, 2, 4, 0.0, m,
                               2, 4, -1, standard_mode, none, 0, 0, 0);
       }},
      {"buffer too small for its footprint",
       [&] {
         // The output takes four elements from offset 5, so it would end after element 8, the
         // ninth of a buffer that has eight.
         gpu::dgemm_sycl(&q, QORV_COL_MAJOR, QORV_NOTRANS, QORV_NOTRANS, 2, 2, 2, 1.0, &small, 2, &small, 2, 0.0,
                         &small, 2, standard_mode, 0, 0, 5);
       }},
      {"strided batch past the end of its buffer",
       [&] {
         // Three right-hand sides of two elements, four apart, need 2 * 4 + 2 = 10 elements of the
         // eight. The stride of 0 for A reuses one triangle for the whole batch and is valid.
         gpu::dtrsm_batch_sycl(&q, QORV_COL_MAJOR, QORV_LEFT, QORV_LOWER, QORV_NOTRANS, QORV_UNIT, 2, 1, 1.0, &small,
                               2, 0, &small, 2, 4, 3, standard_mode, 0, 0);
       }},
      {"negative group size",
       [&] {
         const std::int32_t side = QORV_LEFT, uplo = QORV_LOWER, trans = QORV_NOTRANS, diag = QORV_UNIT;
         const i64 two = 2, group_size = -1;
         const double alpha = 1.0;
         const double* a[] = {m};
         double* b[] = {m};
         // The group form takes each option and size as an array with one entry per group. With
         // one group, plain variables passed by address will do.
         gpu::dtrsm_batch_sycl(&q, QORV_COL_MAJOR, &side, &uplo, &trans, &diag, &two, &two, &alpha, a, &two, b, &two,
                               i64{1}, &group_size, standard_mode, none, QORV_API_ARGS_HOST, true);
       }},
  };
  for (const auto& [name, run] : calls) {
    EXPECT_THROW(run(), std::invalid_argument) << name;
  }
  // Anything a wrongly accepted call had submitted finishes here, so the check that follows looks
  // at the final contents of m. A 2 by 2 product of twos, for example, would leave 8.0 there.
  q.wait();
  EXPECT_TRUE(std::all_of(m, m + 64, [](double x) { return x == 2.0; })) << "a rejected call computed something";
  sycl::free(m, q);
}

// A product's helpers leave it while host routines of the program claim their processors: with a claim on every
// processor (and so on the processors of whichever threads took the product's lanes), the product is still whole.
TEST(HostCalls, ProductsAreWholeWhileHostCallsClaimEveryProcessor) {
  const i64 n = 384;
  std::vector<double> a = random_matrix<double>(n * n, 3), b = random_matrix<double>(n * n, 4), expected(n * n);
  const double one = 1.0, zero = 0.0;
  host<double>::gemm("N", "N", &n, &n, &n, &one, a.data(), &n, b.data(), &n, &zero, expected.data(), &n, 1, 1);
  // A product that fails reports why, rather than leaving C as it was.
  sycl::queue q{sycl::gpu_selector_v, [](const sycl::exception_list& errors) {
    for (const std::exception_ptr& error : errors) {
      try {
        // Rethrowing is how the type and message are recovered from an exception_ptr.
        std::rethrow_exception(error);
      } catch (const std::exception& e) {
        ADD_FAILURE() << "the product failed: " << e.what();
      }
    }
  }};
  // hardware_concurrency may return 0 when the count is unknown; the maximum keeps at least one
  // holder thread.
  const unsigned processors = std::max(1u, std::thread::hardware_concurrency());
  // claimed counts the holders that have made their call and placed those that got a token of 0 or
  // more. A holder raises placed before claimed, so once claimed reaches the number of processors,
  // placed is final as well.
  std::atomic<unsigned> claimed{0}, placed{0};
  std::atomic<bool> release{false};
  std::vector<std::thread> holders;
  for (unsigned p = 0; p < processors; ++p)
    holders.emplace_back([&, p] {
      cpu_set_t one_processor;
      CPU_ZERO(&one_processor);
      CPU_SET(p, &one_processor);
      // The holder moves to its own processor before it makes the claim, so that the claims are
      // spread over the processors instead of gathering wherever the threads happened to start.
      pthread_setaffinity_np(pthread_self(), sizeof one_processor, &one_processor);
      // The token goes back to host_call_end on the same thread, after release is set. The claim
      // therefore lasts through every product below.
      const int token = sycl::detail::host_call_begin();
      if (token >= 0) ++placed;
      ++claimed;
      while (!release.load()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
      sycl::detail::host_call_end(token);
    });
  while (claimed.load() < processors) std::this_thread::yield();
  double* da = sycl::malloc_device<double>(n * n, q);
  double* db = sycl::malloc_device<double>(n * n, q);
  double* dc = sycl::malloc_device<double>(n * n, q);
  // The queue is out of order and the products name no event: both copies must be complete before the first one.
  sycl::event::wait({q.memcpy(da, a.data(), sizeof(double) * n * n), q.memcpy(db, b.data(), sizeof(double) * n * n)});
  std::vector<double> c(n * n);
  for (int round = 0; round < 3; ++round) {
    // Left to the workers (the caller of the product one of them), not run by this thread's wait.
    sycl::event product = gpu::dgemm_sycl(&q, QORV_COL_MAJOR, QORV_NOTRANS, QORV_NOTRANS, n, n, n, 1.0, da, n,
                                          db, n, 0.0, dc, n, standard_mode, {}, 0, 0, 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    // Asynchronous errors reach the queue's handler here, so a failed product is reported before
    // its result is compared.
    product.wait_and_throw();
    q.memcpy(c.data(), dc, sizeof(double) * n * n).wait();
    expect_close<double>({c}, {expected}, n, "gemm with every processor claimed (" + std::to_string(placed.load()) +
                                                 " counted)");
  }
  // The holders loop until this is set, so joining them first would wait for ever.
  release = true;
  for (std::thread& t : holders) t.join();
  sycl::free(da, q), sycl::free(db, q), sycl::free(dc, q);
}

// The kernel service keeps its programs for the latest eight contexts it was asked of: a program holds its context,
// so a caller that makes a context per call leaves each, once eight others have been asked of, held by nothing of
// the service's; a context among the latest eight has its program built once.
TEST(KernelService, ProgramsAreKeptForTheLatestEightContexts) {
  const cl_device_id device = qorv_test::first_opencl_device();
  ASSERT_NE(device, nullptr);
  const auto references = qorv_test::context_references;
  // Keeps the context and queue of each request, so that the same context can be asked of again
  // later.
  struct asked {
    cl_context context;
    cl_command_queue queue;
    cl_uint alone;  // the context's references before the service saw it
  };
  // Requests a kernel and releases it at once, so that any reference to the context left
  // afterwards belongs to what the service keeps. status starts at -1, which makes the check fail
  // if the service does not set it.
  const auto ask = [](const asked& a) {
    int status = -1;
    qorv_gpu_kernel_struct_t* k = qorv_serv_gpu_get_OCL_kernel(
        &status, a.queue, 5, "__kernel void mark(__global int* x) { x[0] = 1; }", "mark", "");
    EXPECT_EQ(status, CL_SUCCESS);
    qorv_serv_gpu_release_kernel(&status, k);
  };
  std::vector<asked> contexts;
  // Nine contexts are one more than the service keeps, so the ninth request has to push out the
  // first.
  for (int k = 0; k < 9; ++k) {
    cl_int err = CL_SUCCESS;
    const cl_context c = clCreateContext(nullptr, 1, &device, nullptr, nullptr, &err);
    ASSERT_EQ(err, CL_SUCCESS);
    const cl_command_queue q = clCreateCommandQueueWithProperties(c, device, nullptr, &err);
    // A command queue holds a reference to its context. The count is taken after the queue is
    // created, so that it is not mistaken for one of the service's.
    contexts.push_back({c, q, references(c)});
    ask(contexts.back());
  }
  // The first context is back to its own count, so its program has been let go, while the latest
  // one still carries extra references.
  EXPECT_EQ(references(contexts.front().context), contexts.front().alone);
  EXPECT_GT(references(contexts.back().context), contexts.back().alone);
  // Asking for the ninth context again must leave this count unchanged, and asking for the first
  // must raise it by exactly one, because its program has to be built anew.
  const int builds = tavrin::qorv::gpu::testing::cl_program_builds();
  ask(contexts.back());
  EXPECT_EQ(tavrin::qorv::gpu::testing::cl_program_builds(), builds);
  ask(contexts.front());
  EXPECT_EQ(tavrin::qorv::gpu::testing::cl_program_builds(), builds + 1);
  // This gives up the test's own references. A context whose program the service still keeps stays
  // alive until that program goes too.
  for (const asked& a : contexts) clReleaseCommandQueue(a.queue), clReleaseContext(a.context);
}

}  // namespace
}  // namespace gpu_blas_test
