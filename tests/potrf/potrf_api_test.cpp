// Public potrf and potrf_scratchpad_size: factors against the residual and the host LAPACK on both
// devices and memory models, failing leading minors (non-positive and NaN pivots), argument errors
// with their positions and names, n = 0, the verbose lines, and the blocked driver itself with a
// narrow outer block and a matrix offset. The same suite runs once with the emulated GPU answering
// its default architecture code (portable leaf kernel) and once answering code 6.
#include <tavrin/qorv/lapack.hpp>

#include <qorv_core_test.h>
#include <qorv_sycl_blas_testing.hpp>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <qorv/potrf.hpp>

#include "../common/argument_errors.hpp"
#include "../common/late_write.hpp"
#include "../common/matrix_kinds.hpp"
#include "../common/other_triangle.hpp"
#include "cholesky_support.hpp"

namespace lapack = tavrin::qorv::lapack;
namespace gpu_testing = tavrin::qorv::gpu::testing;

namespace cholesky_test {
namespace {

using model = qorv_test::memory_model;
using qorv_test::both_models;
using qorv_test::name_of;

// Runs the public potrf on a copy of a (device USM, or a buffer) and returns the matrix afterwards;
// the call's exception, if any, passes through after the matrix has been copied back into a.
template <typename T>
void run_potrf(sycl::queue& q, model m, uplo u, long n, std::vector<T>& a, long lda) {
  if (m == model::usm) {
    T* da = sycl::malloc_device<T>(a.size(), q);
    T* scratch = sycl::malloc_shared<T>(1, q);
    q.memcpy(da, a.data(), a.size() * sizeof(T)).wait();
    std::exception_ptr failure;
    try {
      lapack::potrf(q, u, n, da, lda, scratch, 1);
    } catch (...) {
      failure = std::current_exception();
    }
    q.memcpy(a.data(), da, a.size() * sizeof(T)).wait();
    sycl::free(da, q);
    sycl::free(scratch, q);
    if (failure) std::rethrow_exception(failure);
  } else {
    sycl::buffer<T> ab(a.data(), sycl::range<1>(a.size()));
    sycl::buffer<T> sb{sycl::range<1>(1)};
    lapack::potrf(q, u, n, ab, lda, sb, 1);
  }
}

template <typename T>
class Potrf : public ::testing::Test {};
TYPED_TEST_SUITE(Potrf, element_types);

// Sizes on both sides of the 32-wide leaf blocks and of the outer block of the default code (128
// for the double types, 512 for the single ones), with padded leading dimensions.
TYPED_TEST(Potrf, FactorsMatchResidualAndHostLapack) {
  using T = TypeParam;
  struct shape {
    long n, lda;
  };
  // A single call up to order 128 on a GPU takes the host copy; the device driver from 129 on.
  std::vector<shape> shapes = {{1, 1},   {2, 3},     {31, 31},   {32, 35},  {33, 33},
                               {65, 67}, {128, 129}, {129, 130}, {161, 163}};
  if (std::is_same_v<real_t<T>, float>) shapes.push_back({513, 513});
  unsigned seed = 1;
  for (device_kind d : both_devices) {
    sycl::queue q = make_queue(d);
    for (model m : both_models) {
      for (uplo u : {uplo::upper, uplo::lower}) {
        for (const shape& s : shapes) {
          // The host path is the host LAPACK itself: the small and the blocked sizes suffice there.
          if (d == device_kind::cpu && s.n > 129) continue;
          SCOPED_TRACE(::testing::Message() << name_of(d) << " " << name_of(m) << " "
                                            << (u == uplo::upper ? "upper" : "lower") << " n=" << s.n);
          const std::vector<T> input = make_spd<T>(s.n, s.lda, u, seed++);
          std::vector<T> a = input;
          ASSERT_NO_THROW(run_potrf(q, m, u, s.n, a, s.lda));
          expect_factor(input, a, s.n, s.lda, u);
        }
      }
    }
  }
}

// Called with no dependencies on an in-order queue, potrf starts after the work submitted before it,
// which here writes a late (over the identity): the factor is that of the written matrix.
TYPED_TEST(Potrf, UsmCallsOnAnInOrderQueueStartAfterEarlierWork) {
  using T = TypeParam;
  const std::int64_t n = 6;
  const std::vector<T> a0 = qorv_test::dominant_matrix<T>(n), before = qorv_test::identity_matrix<T>(n);
  for (qorv_test::device_kind d : qorv_test::both_devices) {
    SCOPED_TRACE(qorv_test::name_of(d));
    sycl::queue q = qorv_test::in_order_queue(d);
    const std::int64_t size = lapack::potrf_scratchpad_size<T>(q, tavrin::qorv::uplo::lower, n, n);
    T* scratch = sycl::malloc_shared<T>(static_cast<std::size_t>(size), q);
    auto factor = [&](bool late) {
      return qorv_test::in_place_after(q, a0, before, late, [&](T* a) {
        lapack::potrf(q, tavrin::qorv::uplo::lower, n, a, n, scratch, size).wait_and_throw();
      });
    };
    EXPECT_EQ(factor(true), factor(false));
    sycl::free(scratch, q);
  }
}

// The first leading minor that is not positive is reported by its order, whether the pivot is
// negative, zero of either sign or NaN, in the first leaf block, at a block edge or in a later block.
TYPED_TEST(Potrf, NotPositiveDefiniteReportsTheFailingMinor) {
  using T = TypeParam;
  using R = real_t<T>;
  struct failure_case {
    long n, order;
    double value;
  };
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // Order 70 takes a GPU's host copy, 140 and 170 its device driver; 140 puts the failure behind the first outer
  // block of the double types (128 wide).
  const failure_case cases[] = {{70, 1, 0.0},    {70, 1, -0.0},  {70, 1, nan},    {70, 5, -1.0},   {70, 32, nan},
                                {70, 33, -1.0},  {70, 41, nan},  {70, 70, -2.0},  {140, 130, nan}, {170, 1, -0.0},
                                {170, 5, -1.0},  {170, 32, nan}, {170, 33, -1.0}, {170, 170, -2.0}};
  for (device_kind d : both_devices) {
    sycl::queue q = make_queue(d);
    for (model m : both_models) {
      for (uplo u : {uplo::upper, uplo::lower}) {
        for (const failure_case& c : cases) {
          SCOPED_TRACE(::testing::Message() << name_of(d) << " " << name_of(m) << " "
                                            << (u == uplo::upper ? "upper" : "lower") << " order=" << c.order
                                            << " value=" << c.value);
          const long lda = c.n + 1;
          std::vector<T> a = make_spd<T>(c.n, lda, u, static_cast<unsigned>(c.order));
          a[(c.order - 1) * (lda + 1)] = make_value<T>(static_cast<R>(c.value), 0);
          try {
            run_potrf(q, m, u, c.n, a, lda);
            ADD_FAILURE() << "no computation error";
          } catch (const lapack::computation_error& e) {
            EXPECT_EQ(e.info(), c.order);
            const std::string order = std::to_string(c.order);
            EXPECT_EQ(std::string(e.what()), "tavrin::qorv::lapack::potrf: computation error: info = " + order +
                                                 ": Leading principal minor of order " + order +
                                                 " is not positive, and the factorization could not be completed.");
          }
        }
      }
    }
  }
}

// LAPACK's matrix kinds, Hermitian positive definite, on both devices, memory models and triangles,
// below and above the outer block: the backward error ||A - L L^H||_1 / (n ||A||_1 eps), eps of the
// real type, stays below residual_threshold (30) for the ill-conditioned and scaled kinds alike. A
// zero row and column j make the minor of order j + 1 singular: info j + 1. At condition 1/eps the
// smallest pivots may round to non-positive ones, as in the host LAPACK: then a computation error
// with an order in 1 .. n is the right answer, a success must still meet the bound.
TYPED_TEST(Potrf, LapackMatrixKinds) {
  using T = TypeParam;
  using qorv_test::lapack_kind;
  for (device_kind d : both_devices) {
    sycl::queue q = make_queue(d);
    for (model m : both_models) {
      for (uplo u : {uplo::upper, uplo::lower}) {
        for (long n : {24L, 150L}) {
          const long lda = n + 2;
          for (lapack_kind kind : qorv_test::all_lapack_kinds) {
            SCOPED_TRACE(::testing::Message() << name_of(d) << " " << name_of(m) << " "
                                              << (u == uplo::upper ? "upper" : "lower") << " n=" << n << " "
                                              << qorv_test::name_of(kind));
            std::vector<T> input = qorv_test::lapack_matrix<T>(kind, n, n, lda, 41, nan_value<T>(), true);
            for (long c = 0; c < n; ++c)
              for (long r = 0; r < n; ++r)
                if (!stored(u, r, c, n)) input[r + c * lda] = nan_value<T>();
            const long zero = qorv_test::zero_column_of(kind, n);
            std::vector<T> a = input;
            long info = 0;
            try {
              run_potrf(q, m, u, n, a, lda);
            } catch (const lapack::computation_error& e) {
              info = e.info();
            }
            if (zero >= 0) {
              EXPECT_EQ(info, zero + 1);
            } else if (kind == lapack_kind::cond_eps && info != 0) {
              EXPECT_GE(info, 1);
              EXPECT_LE(info, n);
            } else {
              EXPECT_EQ(info, 0);
              EXPECT_LT(residual1(input, a, n, lda, u), residual_threshold);
            }
          }
        }
      }
    }
  }
}

// The other strict triangle is the caller's while potrf runs (a second matrix kept there, say): on a thread of
// its own potrf factors one triangle of a USM matrix over and over, on both sides of the GPU's host-copy limit,
// while the calling thread writes a new mark into the other triangle forty times, each read back a
// millisecond later. No mark may be overwritten by what the triangle held before it.
TYPED_TEST(Potrf, OtherTriangleWrittenMeanwhileKeepsItsValues) {
  using T = TypeParam;
  sycl::queue q = make_queue(device_kind::gpu);
  for (long n : {100L, 140L}) {
    for (uplo u : {uplo::upper, uplo::lower}) {
      SCOPED_TRACE(::testing::Message() << (u == uplo::upper ? "upper" : "lower") << " n=" << n);
      const std::vector<T> input = make_spd<T>(n, n, u, 11);
      T* scratch = sycl::malloc_device<T>(1, q);
      EXPECT_EQ(qorv_test::other_triangle_overwritten(q, false, u, n, input,
                                                      [&](T* a) { lapack::potrf(q, u, n, a, n, scratch, 1); }),
                0);
      sycl::free(scratch, q);
    }
  }
}

using qorv_test::argument_failure;
using qorv_test::failure_of;
using qorv_test::illegal_argument_text;

// Each check blames its own position and name, the first failing one in parameter order; nothing
// runs, so the matrix and the scratchpad keep their contents and the verbose depth its level.
TYPED_TEST(Potrf, ArgumentErrorsNameTheirPosition) {
  using T = TypeParam;
  sycl::queue q = make_queue(device_kind::gpu);
  struct argument_case {
    int uplo_byte;
    long n;
    bool null_a;
    long lda;
    bool null_scratch;
    long scratch_size;
    long position;
    const char* name;
  };
  const argument_case cases[] = {
      {2, 3, false, 3, false, 1, 2, "uplo"},        {255, -1, true, 0, true, 0, 2, "uplo"},
      {0, -1, false, 1, false, 1, 3, "n"},          {1, 0, true, 1, false, 1, 4, "a"},
      {1, 0, false, 0, false, 1, 5, "lda"},         {0, 5, false, 4, false, 1, 5, "lda"},
      {0, 3, false, 3, true, -1, 6, "scratchpad"},  {0, 3, false, 3, true, 0, 7, "scratchpad_size"},
      {1, 3, false, 3, false, -1, 7, "scratchpad_size"}, {1, 3, false, 3, false, 0, 7, "scratchpad_size"},
  };
  T* a = sycl::malloc_shared<T>(16, q);
  T* scratch = sycl::malloc_shared<T>(1, q);
  std::fill(a, a + 16, make_value<T>(1, 0));
  for (const argument_case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.name << " at " << c.position << ", n=" << c.n);
    const uplo u = static_cast<uplo>(c.uplo_byte);
    const argument_failure usm = failure_of([&] {
      lapack::potrf(q, u, c.n, c.null_a ? nullptr : a, c.lda, c.null_scratch ? nullptr : scratch, c.scratch_size);
    });
    EXPECT_EQ(usm.position, c.position);
    EXPECT_EQ(usm.what, illegal_argument_text("potrf", c.position, c.name));
    if (c.null_a || c.null_scratch) continue;  // a buffer always refers to memory
    std::vector<T> ha(16, make_value<T>(1, 0)), hs(1);
    sycl::buffer<T> ab(ha.data(), sycl::range<1>(16)), sb(hs.data(), sycl::range<1>(1));
    const argument_failure buf =
        failure_of([&] { lapack::potrf(q, u, c.n, ab, c.lda, sb, c.scratch_size); });
    EXPECT_EQ(buf.position, c.position);
    EXPECT_EQ(buf.what, illegal_argument_text("potrf", c.position, c.name));
  }
  EXPECT_EQ(gpu_testing::verbose_depth(), 0);
  for (int k = 0; k < 16; ++k) EXPECT_TRUE(same_bits(a[k], make_value<T>(1, 0)));
  sycl::free(a, q);
  sycl::free(scratch, q);
}

// The dispatcher, which the offload entry calls without the front's checks, passes the host
// LAPACK's own argument errors on under the name host::potrf.
TYPED_TEST(Potrf, DispatcherPassesHostArgumentErrors) {
  using T = TypeParam;
  namespace ucf = lapack::ucf;
  sycl::queue q = make_queue(device_kind::cpu);
  std::vector<T> a(25, make_value<T>(1, 0));
  int word = 0;
  const lapack::internal::operand<T*> matrix(a.data());
  const lapack::internal::operand<int*> info(&word);
  const argument_failure f = failure_of([&] { ucf::potrf_dispatch<T>(q, uplo::lower, 5, matrix, 4, info, {}); });
  EXPECT_EQ(f.position, 4);
  EXPECT_EQ(f.what, "tavrin::qorv::lapack::host::potrf: invalid argument: On entry, parameter 4 had an illegal value");
}

// The query answers one element for every size and checks as the public query (positions 2, 3, 4),
// or, in the ucf routine mode, as potrf itself (lda at 5); mode none checks nothing.
TYPED_TEST(Potrf, ScratchpadQuery) {
  using T = TypeParam;
  using tavrin::qorv::lapack::param_check;
  sycl::queue q = make_queue(device_kind::gpu);
  EXPECT_EQ(lapack::potrf_scratchpad_size<T>(q, uplo::upper, 0, 1), 1);
  EXPECT_EQ(lapack::potrf_scratchpad_size<T>(q, uplo::lower, 3000000, 3000000), 1);
  const std::string query = "potrf_scratchpad_size";
  EXPECT_EQ(failure_of([&] { lapack::potrf_scratchpad_size<T>(q, static_cast<uplo>(2), -1, 0); }).what,
            illegal_argument_text(query, 2, "uplo"));
  EXPECT_EQ(failure_of([&] { lapack::potrf_scratchpad_size<T>(q, uplo::upper, -1, 1); }).what,
            illegal_argument_text(query, 3, "n"));
  EXPECT_EQ(failure_of([&] { lapack::potrf_scratchpad_size<T>(q, uplo::upper, 5, 4); }).what,
            illegal_argument_text(query, 4, "lda"));
  EXPECT_EQ(failure_of([&] { lapack::ucf::potrf_scratchpad_size<T>(q, uplo::upper, 5, 4, param_check::routine); })
                .what,
            illegal_argument_text("potrf", 5, "lda"));
  EXPECT_EQ(lapack::ucf::potrf_scratchpad_size<T>(q, uplo::upper, -1, 0, param_check::none), 1);
}

// The buffer form also takes sub-buffers, for the matrix and for the scratchpad, on both devices.
TYPED_TEST(Potrf, BufferFormTakesSubBuffers) {
  using T = TypeParam;
  const long n = 40, lda = 41, front = 6;
  for (device_kind d : both_devices) {
    SCOPED_TRACE(name_of(d));
    sycl::queue q = make_queue(d);
    const std::vector<T> input = make_spd<T>(n, lda, uplo::upper, 12);
    std::vector<T> storage(front + input.size(), make_value<T>(2, 2)), scratch(4);
    std::copy(input.begin(), input.end(), storage.begin() + front);
    {
      sycl::buffer<T> whole(storage.data(), sycl::range<1>(storage.size()));
      sycl::buffer<T> matrix(whole, sycl::id<1>(front), sycl::range<1>(input.size()));
      sycl::buffer<T> scratch_whole(scratch.data(), sycl::range<1>(4));
      sycl::buffer<T> scratch_part(scratch_whole, sycl::id<1>(2), sycl::range<1>(1));
      ASSERT_NO_THROW(lapack::potrf(q, uplo::upper, n, matrix, lda, scratch_part, 1));
    }
    for (long k = 0; k < front; ++k) EXPECT_TRUE(same_bits(storage[k], make_value<T>(2, 2)));
    expect_factor(input, std::vector<T>(storage.begin() + front, storage.end()), n, lda, uplo::upper);
  }
}

// n = 0 is accepted with any memory: the event completes after the dependencies, and the info word
// in the scratchpad is neither read nor written.
TYPED_TEST(Potrf, EmptyMatrixWaitsForDependenciesOnly) {
  using T = TypeParam;
  for (device_kind d : both_devices) {
    SCOPED_TRACE(name_of(d));
    sycl::queue q = make_queue(d);
    T* a = sycl::malloc_shared<T>(1, q);
    T* scratch = sycl::malloc_shared<T>(1, q);
    int* flag = sycl::malloc_shared<int>(1, q);
    *flag = 0;
    std::memset(static_cast<void*>(scratch), 0, sizeof(T));
    *reinterpret_cast<int*>(scratch) = 77;  // a stale failure: must not be reported
    sycl::event slow = q.submit([&](sycl::handler& h) {
      h.host_task([=] {
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        *flag = 1;
      });
    });
    sycl::event e;
    ASSERT_NO_THROW(e = lapack::potrf(q, uplo::lower, 0, a, 1, scratch, 1, {slow}));
    e.wait();
    EXPECT_EQ(*flag, 1);
    EXPECT_EQ(*reinterpret_cast<int*>(scratch), 77);
    sycl::free(a, q);
    sycl::free(scratch, q);
    sycl::free(flag, q);
  }
}

// The factorization starts only after its dependencies: here the matrix is written by a slow
// host task that the call is told to wait for.
TYPED_TEST(Potrf, WaitsForDependencies) {
  using T = TypeParam;
  const long n = 40, lda = 40;
  for (device_kind d : both_devices) {
    SCOPED_TRACE(name_of(d));
    sycl::queue q = make_queue(d);
    const std::vector<T> input = make_spd<T>(n, lda, uplo::lower, 8);
    T* a = sycl::malloc_shared<T>(input.size(), q);
    T* scratch = sycl::malloc_shared<T>(2, q);
    scratch[1] = make_value<T>(5, 5);  // beyond the info word: never touched
    std::fill(a, a + input.size(), make_value<T>(-1, 0));  // not positive definite
    const T* source = input.data();
    const std::size_t count = input.size();
    sycl::event writer = q.submit([&](sycl::handler& h) {
      h.host_task([=] {
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        std::copy(source, source + count, a);
      });
    });
    ASSERT_NO_THROW(lapack::potrf(q, uplo::lower, n, a, lda, scratch, 2, {writer}).wait());
    expect_factor(input, std::vector<T>(a, a + count), n, lda, uplo::lower);
    EXPECT_TRUE(same_bits(scratch[1], make_value<T>(5, 5)));
    sycl::free(a, q);
    sycl::free(scratch, q);
  }
}

// A GPU call writes the dispatcher's line and then the front's; a CPU call only the front's. The
// buffer form writes "omitted" for its memory. The depth is back at 0 afterwards, failures included.
TYPED_TEST(Potrf, VerboseLines) {
  using T = TypeParam;
  for (int mode : {1, 2}) {
    SCOPED_TRACE(mode);
    gpu_testing::reset_verbose_depth();
    std::vector<std::string> lines;
    std::string a_text, s_text;
    {
      gpu_testing::verbose_capture capture;
      qorv_core_test_set_verbose_mode(mode);
      sycl::queue gq = make_queue(device_kind::gpu), cq = make_queue(device_kind::cpu);
      const long n = 3, lda = 4;
      std::vector<T> input = make_spd<T>(n, lda, uplo::lower, 5);
      T* a = sycl::malloc_shared<T>(input.size(), gq);
      T* scratch = sycl::malloc_shared<T>(2, gq);
      a_text = pointer_text(a);
      s_text = pointer_text(scratch);
      std::copy(input.begin(), input.end(), a);
      lapack::potrf(gq, uplo::lower, n, a, lda, scratch, 2);
      std::copy(input.begin(), input.end(), a);
      lapack::potrf(cq, uplo::lower, n, a, lda, scratch, 2);
      {
        std::vector<T> upper_input = make_spd<T>(n, lda, uplo::upper, 6);
        sycl::buffer<T> ab(upper_input.data(), sycl::range<1>(upper_input.size()));
        sycl::buffer<T> sb{sycl::range<1>(1)};
        lapack::potrf(gq, uplo::upper, n, ab, lda, sb, 1);
      }
      a[0] = make_value<T>(-1, 0);
      EXPECT_THROW(lapack::potrf(gq, uplo::lower, n, a, lda, scratch, 2), lapack::computation_error);
      qorv_core_test_set_verbose_mode(0);
      lines = capture.lines();
      sycl::free(a, gq);
      sycl::free(scratch, gq);
    }
    EXPECT_EQ(gpu_testing::verbose_depth(), 0);
    const std::string name = "tavrin::qorv::lapack::potrf(";
    const std::string usm_front =
        name + "uplo=lower,n=3,a=" + a_text + ",lda=4,scratchpad=" + s_text + ",scratchpad_size=2)";
    const std::vector<std::string> want = {
        name + "uplo=lower,n=3,lda=4)", usm_front,
        usm_front,
        name + "uplo=upper,n=3,lda=4)", name + "uplo=upper,n=3,a=omitted,lda=4,scratchpad=omitted,scratchpad_size=1)",
        name + "uplo=lower,n=3,lda=4)",  // the failing call: the dispatcher's line only
    };
    ASSERT_EQ(lines.size(), want.size());
    for (std::size_t i = 0; i < want.size(); ++i) EXPECT_NE(lines[i].find(want[i]), std::string::npos) << lines[i];
  }
}

// The driver on its own, with an outer block narrower than the dispatch ever picks, so that the
// outer panel solves and trailing updates run for both leaf roads (nb = 40: three trailing updates
// split into the next block's part with the panel beside it and a rest that the following one waits
// for, the next block's part itself in two), and with wide outer blocks (nb = 300, factored by an
// inner run of width 256 over each block's whole strip, with its 32-wide ones); the matrix starts at
// an element offset (USM: the pointer moved by it; buffer: the offset passed).
TYPED_TEST(Potrf, DriverWithNarrowOuterBlocksAndOffset) {
  using T = TypeParam;
  namespace gi = tavrin::qorv::gpu::internal;
  namespace li = tavrin::qorv::lapack::internal;
  sycl::queue q = make_queue(device_kind::gpu);
  const long off = 7;
  for (uplo u : {uplo::upper, uplo::lower}) {
    for (const auto& [n, nb] : {std::pair<long, long>{150, 40}, {150, 64}, {150, 96}, {700, 300}}) {
      const long lda = n + 3;
      SCOPED_TRACE(::testing::Message() << (u == uplo::upper ? "upper" : "lower") << " n=" << n << " nb=" << nb);
      const std::vector<T> input = make_spd<T>(n, lda, u, static_cast<unsigned>(nb));
      std::vector<T> storage(off + input.size(), make_value<T>(3, 3));
      std::copy(input.begin(), input.end(), storage.begin() + off);
      std::vector<T> via_usm = storage, via_buffer = storage;
      {
        T* a = sycl::malloc_shared<T>(storage.size(), q);
        int* info = sycl::malloc_shared<int>(1, q);
        *info = 99;  // cleared by the first leaf
        std::copy(storage.begin(), storage.end(), a);
        T* first = a + off;
        sycl::event ev;
        const std::vector<sycl::event> none;
        const std::vector<sycl::event>* deps = &none;
        gi::potrf_rl<T>(q, 0, u == uplo::upper, n, li::operand(first), lda, li::operand(info), nb, ev, ev, deps).wait();
        EXPECT_EQ(*info, 0);
        std::copy(a, a + storage.size(), via_usm.begin());
        sycl::free(a, q);
        sycl::free(info, q);
      }
      {
        int word = 99;
        {
          sycl::buffer<T> ab(via_buffer.data(), sycl::range<1>(via_buffer.size()));
          sycl::buffer<int> ib(&word, sycl::range<1>(1));
          sycl::event update, block;
          const std::vector<sycl::event>* deps = nullptr;
          gi::potrf_rl<T>(q, 0, u == uplo::upper, n, li::operand(ab, off), lda, li::operand(ib), nb, update, block,
                          deps);
        }
        EXPECT_EQ(word, 0);
      }
      for (const std::vector<T>* got : {&via_usm, &via_buffer}) {
        for (long k = 0; k < off; ++k) EXPECT_TRUE(same_bits((*got)[k], make_value<T>(3, 3)));
        expect_factor(input, std::vector<T>(got->begin() + off, got->end()), n, lda, u);
      }
    }
  }
}

// The architecture code is kept per device: a later answer of the sibling library for the same GPU
// does not replace it, and a device that answers 0 (the CPU) is asked again every time.
TEST(PotrfArchitecture, CachedPerDevice) {
  namespace gi = tavrin::qorv::gpu::internal;
  sycl::queue gq = make_queue(device_kind::gpu), cq = make_queue(device_kind::cpu);
  int status = 0;
  const int first = gi::running_arch(gq);
  EXPECT_EQ(first, tavrin::qorv::gpu::get_architecture(&status, &gq));
  // The code-6 run of this suite must really take the sub-group kernels.
  if (const char* code = std::getenv("QORV_GPU_BLAS_ARCH")) {
    EXPECT_EQ(first, std::atoi(code));
  }
  gpu_testing::set_architecture(first == 6 ? 3 : 6);
  EXPECT_EQ(gi::running_arch(gq), first);
  gpu_testing::clear_device_answers();
  EXPECT_EQ(gi::running_arch(cq), 0);
}

// The block width of the dispatch: 1024 from code 4 on; below, 512 for single precision and the
// 128 / 256 / 512 ladder for double precision.
TEST(PotrfArchitecture, BlockWidth) {
  namespace gi = tavrin::qorv::gpu::internal;
  EXPECT_EQ(gi::potrf_block_size<double>(3, 512), 128);
  EXPECT_EQ(gi::potrf_block_size<std::complex<double>>(3, 513), 256);
  EXPECT_EQ(gi::potrf_block_size<double>(0, 4096), 256);
  EXPECT_EQ(gi::potrf_block_size<double>(-1, 4097), 512);
  EXPECT_EQ(gi::potrf_block_size<float>(3, 5), 512);
  EXPECT_EQ(gi::potrf_block_size<std::complex<float>>(3, 100000), 512);
  for (int code : {4, 6}) {
    EXPECT_EQ(gi::potrf_block_size<double>(code, 10), 1024);
    EXPECT_EQ(gi::potrf_block_size<std::complex<float>>(code, 10), 1024);
  }
}

// The plan is the one place the road and the block width are decided: a GPU takes the blocked
// driver with the width of its running architecture, any other device the host LAPACK; the
// scratchpad query answers the plan's size and nothing is kept on the host.
TEST(PotrfPlan, RoadBlockWidthAndSizes) {
  namespace gi = tavrin::qorv::gpu::internal;
  namespace li = tavrin::qorv::lapack::internal;
  for (device_kind d : both_devices) {
    SCOPED_TRACE(name_of(d));
    sycl::queue q = make_queue(d);
    for (std::int64_t n : {1, 512, 513, 5000}) {
      const li::potrf_plan<double> plan(q, n);
      if (q.get_device().is_gpu()) {
        EXPECT_EQ(plan.way, li::road::reference);
        EXPECT_EQ(plan.nb, gi::potrf_block_size<double>(gi::running_arch(q), n));
      } else {
        EXPECT_EQ(plan.way, li::road::host_task);
        EXPECT_EQ(plan.nb, 0);
      }
      EXPECT_EQ(plan.host_len, 0);
      EXPECT_EQ(lapack::potrf_scratchpad_size<double>(q, uplo::lower, n, n), plan.scratchpad_size());
    }
    // A single call's plan: a GPU factors up to host_order on a host copy.
    const bool gpu = q.get_device().is_gpu();
    const li::road small = gpu ? li::road::host_copy : li::road::host_task;
    EXPECT_EQ(li::potrf_plan<double>(q, li::potrf_plan<double>::host_order, li::potrf_single_call{}).way, small);
    EXPECT_EQ(li::potrf_plan<double>(q, li::potrf_plan<double>::host_order + 1, li::potrf_single_call{}).way,
              gpu ? li::road::reference : li::road::host_task);
  }
}

}  // namespace
}  // namespace cholesky_test
