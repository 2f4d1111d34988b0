// Public potrs and potrs_batch: solutions against the host LAPACK on both devices and both memory
// models, the batch forms' placement and numbering, argument errors with their positions, the
// scratchpad queries, empty problems and the verbose lines.
#include "potrs_support.hpp"

#include "../common/matrix_kinds.hpp"
#include "../common/late_write.hpp"

#include <qorv/potrs.hpp>

#include <qorv_core_test.h>
#include <qorv_sycl_blas_testing.hpp>

#include <atomic>
#include <chrono>
#include <memory>
#include <sstream>
#include <thread>

namespace potrs_test {
namespace {

namespace gpu_testing = tavrin::qorv::gpu::testing;

// The typed tests below run once for each type of element_types, which reaches the body as
// TypeParam. The fixture holds no data of its own; it brackets each test with a reset and a check
// of the verbose nesting depth, so a call that throws must still undo what it raised.
template <typename T>
class Potrs : public ::testing::Test {
 protected:
  // The depth outlives a single test, so it is reset first: otherwise a depth left behind by one
  // test would also fail the TearDown of the next.
  void SetUp() override { gpu_testing::reset_verbose_depth(); }
  // No call leaves the nesting depth raised, whatever way it ended.
  void TearDown() override { EXPECT_EQ(gpu_testing::verbose_depth(), 0); }
};
TYPED_TEST_SUITE(Potrs, element_types);

// One problem size. The leading dimensions are mostly larger than n in the tables below, which
// leaves padding rows that a solve must neither read as data nor overwrite.
struct shape {
  long n, nrhs, lda, ldb;
};

TYPED_TEST(Potrs, SolveMatchesHostLapack) {
  using T = TypeParam;
  // On a GPU up to order 128 and 8 right-hand sides one kernel, past either the two solves.
  const shape shapes[] = {{1, 1, 1, 1}, {5, 3, 7, 6}, {33, 4, 35, 33}, {128, 8, 130, 129}, {129, 2, 129, 131},
                          {40, 9, 41, 40}};
  // Both memory models start from the same system, so a failure in just one of them points at that
  // front end and not at the data.
  for (device_kind d : both_devices) {
    sycl::queue q = make_queue(d);
    for (const shape& sh : shapes) {
      for (uplo u : both_triangles) {
        // Only the triangle named by u holds the factor; the other one keeps entries of A. A solve
        // that used the wrong triangle would therefore read plausible but wrong numbers and miss
        // the host solution.
        const spd_system<T> s = make_system<T>(sh.n, sh.nrhs, sh.lda, sh.ldb, u, 17);
        SCOPED_TRACE(::testing::Message()
                     << name_of(d) << " n=" << sh.n << " nrhs=" << sh.nrhs << " uplo=" << letter(u));
        {
          SCOPED_TRACE("usm");
          usm_array<T> a(q, s.factor);
          // Two checks share the work: expect_solved finds changes in the rows n to ldb-1 inside
          // B, while the guards around the allocation reveal writes before or behind its ldb *
          // nrhs elements.
          guarded_usm<T> b(q, sh.ldb * sh.nrhs, sycl::usm::alloc::device, guard_value<T>());
          b.write(s.b);
          // The wait is needed because the USM solve returns before B is written. A null
          // scratchpad goes with size 0, which is what the scratchpad query answers.
          lapack::potrs(q, u, sh.n, sh.nrhs, a.p, sh.lda, b.data(), sh.ldb, nullptr, 0).wait();
          expect_solved(s, b.read());
          EXPECT_EQ(b.guards_changed(guard_value<T>()), 0);
        }
        {
          SCOPED_TRACE("buffer");
          // The buffer form gets a scratchpad of two guard elements with its true size 2. The
          // solve needs none, so both must come back bit for bit.
          std::vector<T> ha = s.factor, hb = s.b, hs(2, guard_value<T>());
          {
            // The buffers write back to the host vectors when they are destroyed. This inner scope
            // must therefore end before ha, hb and hs are compared; inside it the vectors may
            // still hold the old values.
            sycl::buffer<T> ab(ha.data(), sycl::range<1>(ha.size())), bb(hb.data(), sycl::range<1>(hb.size()));
            sycl::buffer<T> sb(hs.data(), sycl::range<1>(2));
            lapack::potrs(q, u, sh.n, sh.nrhs, ab, sh.lda, bb, sh.ldb, sb, 2);
          }
          expect_solved(s, hb);
          // The whole array is compared, including the unused triangle and the padding rows, so
          // any write to A shows up, not just one to the factor.
          EXPECT_TRUE(ha == s.factor);
          for (const T& x : hs) EXPECT_TRUE(same_bits(x, guard_value<T>()));
        }
      }
    }
  }
}

// LAPACK's matrix kinds, Hermitian positive definite, on both devices, memory models and triangles:
// the solution meets ||A X - B||_1 / (n ||A||_1 ||X||_1 eps) < residual_threshold, eps of the real
// type, for the ill-conditioned and the scaled kinds. Kinds the host cannot factor (a zero row and
// column, a non-positive pivot at condition 1/eps) belong to potrf's table and are skipped here.
TYPED_TEST(Potrs, LapackMatrixKinds) {
  using T = TypeParam;
  // The three numbers 30, 31 and 32 differ, so a solve that mixed up n, lda and ldb would step
  // through the arrays wrongly instead of passing by luck.
  const long n = 30, nrhs = 3, lda = n + 1, ldb = n + 2;
  for (device_kind d : both_devices) {
    sycl::queue q = make_queue(d);
    for (uplo u : both_triangles) {
      for (qorv_test::lapack_kind kind : qorv_test::all_lapack_kinds) {
        // The system is filled by hand because make_system would build its own random matrix with
        // 2n + 1 on the diagonal, which is well conditioned and so tests none of these kinds.
        spd_system<T> s{n, nrhs, lda, ldb, u, {}, {}, {}};
        s.a = qorv_test::lapack_matrix<T>(kind, n, n, lda, 67, guard_value<T>(), true);
        s.factor = s.a;
        // The LAPACK interface takes its arguments by address, and the constants are copied into
        // variables for that.
        long n_ = n, lda_ = lda, info = 0;
        host_potrf(letter(u), &n_, s.factor.data(), &lda_, &info, 1);
        // potrf sets info above 0 when a leading minor is not positive definite. The factor is
        // then incomplete, so there is nothing potrs could be measured against.
        if (info != 0) continue;
        s.b = make_matrix<T>(n, nrhs, ldb, matrix_kind::random, 68);
        SCOPED_TRACE(::testing::Message() << name_of(d) << " uplo=" << letter(u) << " " << qorv_test::name_of(kind));
        {
          SCOPED_TRACE("usm");
          usm_array<T> a(q, s.factor);
          guarded_usm<T> b(q, ldb * nrhs, sycl::usm::alloc::device, guard_value<T>());
          b.write(s.b);
          lapack::potrs(q, u, n, nrhs, a.p, lda, b.data(), ldb, nullptr, 0).wait();
          // Only the residual is tested, not the distance to the host solution as in
          // expect_solved. With an ill-conditioned A two good solutions can differ by far more
          // than rounding while both have a small residual, so the stricter comparison would
          // reject correct results.
          EXPECT_LT(solve_residual(s, b.read()), residual_threshold);
        }
        {
          SCOPED_TRACE("buffer");
          std::vector<T> ha = s.factor, hb = s.b, hs(2, guard_value<T>());
          {
            sycl::buffer<T> ab(ha.data(), sycl::range<1>(ha.size())), bb(hb.data(), sycl::range<1>(hb.size()));
            sycl::buffer<T> sb(hs.data(), sycl::range<1>(2));
            lapack::potrs(q, u, n, nrhs, ab, lda, bb, ldb, sb, 2);
          }
          EXPECT_LT(solve_residual(s, hb), residual_threshold);
        }
      }
    }
  }
}

// n = 0 or nrhs = 0: nothing is solved, B is untouched, and the event still waits for deps.
TYPED_TEST(Potrs, EmptyProblemsWaitForTheirDependencies) {
  using T = TypeParam;
  // One shape for each way to be empty. With n = 0 the leading dimensions are still 1, their lower
  // limit; with nrhs = 0 the order 4 is real but B has no columns.
  const shape shapes[] = {{0, 3, 1, 1}, {4, 0, 4, 4}};
  for (device_kind d : both_devices) {
    sycl::queue q = make_queue(d);
    for (const shape& sh : shapes) {
      SCOPED_TRACE(::testing::Message() << name_of(d) << " n=" << sh.n << " nrhs=" << sh.nrhs);
      // Neither matrix is a valid system: both are filled with the guard value. Any solve that ran
      // after all would have to write into B, and the bitwise comparison would catch it.
      guarded_usm<T> a(q, 16, sycl::usm::alloc::shared, guard_value<T>());
      guarded_usm<T> b(q, 16, sycl::usm::alloc::shared, guard_value<T>());
      // The flag is shared with the host task by value of the pointer, so it stays alive for the
      // task even if the test body leaves early.
      auto done = std::make_shared<std::atomic<bool>>(false);
      // The task holds the dependency back for 20 ms. An empty solve that returned an already
      // finished event would get through wait() before the flag is set, and the check on done
      // would fail.
      const sycl::event slow = q.submit([&](sycl::handler& h) {
        h.host_task([done] {
          std::this_thread::sleep_for(std::chrono::milliseconds(20));
          done->store(true);
        });
      });
      lapack::potrs(q, uplo::lower, sh.n, sh.nrhs, a.data(), sh.lda, b.data(), sh.ldb, nullptr, 0, {slow}).wait();
      EXPECT_TRUE(done->load());
      for (const T& x : b.read()) EXPECT_TRUE(same_bits(x, guard_value<T>()));
      std::vector<T> hb(16, guard_value<T>());
      {
        // The A buffer has no initial contents and is not needed, since an empty problem has
        // nothing to read from it. B is backed by hb, which is compared after the scope has
        // written it back.
        sycl::buffer<T> ab{sycl::range<1>(16)}, bb(hb.data(), sycl::range<1>(16)), sb{sycl::range<1>(1)};
        lapack::potrs(q, uplo::upper, sh.n, sh.nrhs, ab, sh.lda, bb, sh.ldb, sb, 0);
      }
      for (const T& x : hb) EXPECT_TRUE(same_bits(x, guard_value<T>()));
    }
  }
}

// Outside verbose mode 2 the single USM solve is fully asynchronous: behind a dependency that is
// still blocked it returns at once (a wait there would deadlock: the dependency is released only
// after the call), and its event completes with B solved once the dependency has run.
TYPED_TEST(Potrs, SingleUsmSolveReturnsBeforeItsDependencies) {
  using T = TypeParam;
  const shape sh{6, 2, 7, 6};
  for (device_kind d : both_devices) {
    SCOPED_TRACE(name_of(d));
    sycl::queue q = make_queue(d);
    const spd_system<T> s = make_system<T>(sh.n, sh.nrhs, sh.lda, sh.ldb, uplo::upper, 23);
    usm_array<T> a(q, s.factor);
    guarded_usm<T> b(q, sh.ldb * sh.nrhs, sycl::usm::alloc::device, guard_value<T>());
    b.write(s.b);
    // Two flags, two directions: release lets the test open the gate, and ran tells the test that
    // the gate has finished. Both are shared pointers because the host task may outlive the block
    // that made them.
    auto release = std::make_shared<std::atomic<bool>>(false);
    auto ran = std::make_shared<std::atomic<bool>>(false);
    const sycl::event gate = q.submit([&](sycl::handler& h) {
      h.host_task([release, ran] {
        // Bounded, so that a call that waits fails below instead of hanging the suite.
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        // The loop ends on release or after 10 seconds. If the solve waited for the gate, the call
        // would come back only after that limit with ran already true, and the check right behind
        // the call would fail.
        while (!release->load() && std::chrono::steady_clock::now() < until)
          std::this_thread::sleep_for(std::chrono::milliseconds(1));
        ran->store(true);
      });
    });
    // Mode 2 makes the solve wait for completion, so the mode is set explicitly here and not taken
    // from whatever ran before.
    qorv_core_test_set_verbose_mode(0);
    sycl::event e = lapack::potrs(q, uplo::upper, sh.n, sh.nrhs, a.p, sh.lda, b.data(), sh.ldb, nullptr, 0,
                                  {gate});
    // The gate cannot have finished yet, because release is still false, unless the call took up
    // the whole 10 seconds. This is an EXPECT and not an ASSERT on purpose of control flow: an
    // early return would skip the release and destroy B with the solve still pending.
    EXPECT_FALSE(ran->load()) << "the call waited for its dependency";
    // The order matters: the gate must be opened before e.wait(), since the solve depends on it
    // and would otherwise be held until the loop's time limit.
    release->store(true);
    e.wait();
    EXPECT_TRUE(ran->load());
    expect_solved(s, b.read());
  }
}

// A buffer too small for B is refused at b's position before anything runs (a batch does not record it as
// one system's failure, it ends the call); the depth is restored (see TearDown).
TYPED_TEST(Potrs, ShortBufferIsRefusedAtItsPosition) {
  using T = TypeParam;
  for (device_kind d : both_devices) {
    SCOPED_TRACE(name_of(d));
    sycl::queue q = make_queue(d);
    // B needs ldb * nrhs = 4 * 2 = 8 elements and the buffer has 5, while A's 16 elements are
    // exactly 4 * 4. So B is the one argument that can be refused.
    sycl::buffer<T> ab{sycl::range<1>(16)}, bb{sycl::range<1>(5)}, sb{sycl::range<1>(1)};
    // Turns a call into the position it was refused at, taken from the negative info of
    // invalid_argument; 0 means it was accepted. Any other standard exception is reported as a
    // failure, which is how a batch that collected the error instead of ending would be noticed.
    auto position_of = [](const qorv_test::callable<void()>& call) -> std::int64_t {
      try {
        call();
      } catch (const lapack::invalid_argument& e) {
        return -e.info();
      } catch (const std::exception& e) {
        ADD_FAILURE() << e.what();
      }
      return 0;
    };
    // Positions count from the queue as 1. B is number 7 in the single solve; in the strided batch
    // stride_a stands in between and moves it to 8.
    EXPECT_EQ(position_of([&] { lapack::potrs(q, uplo::upper, 4, 2, ab, 4, bb, 4, sb, 0); }), 7);
    EXPECT_EQ(position_of([&] { lapack::potrs_batch(q, uplo::upper, 4, 2, ab, 4, 16, bb, 4, 8, 1, sb, 0); }), 8);
  }
}

// The first failing test in parameter order wins, before anything runs; the name is in the text.
TYPED_TEST(Potrs, ArgumentErrorsNameTheirPosition) {
  using T = TypeParam;
  sycl::queue q = make_queue(device_kind::gpu);
  // A takes the first 32 elements and B the rest from offset 32. The largest shapes that get that
  // far fit: A of 5 * 5 = 25 and B of 3 * 10 = 30 elements. Keep this in mind when adding an
  // accepted case.
  T* mem = sycl::malloc_device<T>(64, q);
  // One call of the single solve with its expected outcome. The flags a, b and scratch choose
  // between a real pointer and null; u is an int so that a value which is neither triangle can be
  // passed. Position 0 with an empty name means the call must be accepted.
  struct single_case {
    int u;
    long n, nrhs;
    bool a, b;
    long lda, ldb;
    bool scratch;
    long size, position;
    const char* name;
  };
  // Several rows carry two faults to pin the order of the tests: uplo = 2 with n = -1 gives
  // position 2, n = -1 with nrhs = -1 gives 3, and a null scratchpad with size -1 gives 9, not 10.
  // Rows with n = 0 show that emptiness excuses nothing: a null A, lda = 0 and ldb = 0 are still
  // refused.
  const single_case cases[] = {
      {2, -1, 1, true, true, 4, 4, false, 0, 2, "uplo"},
      {0, -1, -1, true, true, 4, 4, false, 0, 3, "n"},
      {1, 4, -1, true, true, 4, 4, false, 0, 4, "nrhs"},
      {0, 0, 1, false, true, 1, 1, false, 0, 5, "a"},
      {0, 0, 1, true, true, 0, 1, false, 0, 6, "lda"},
      {1, 5, 1, true, true, 4, 5, false, 0, 6, "lda"},
      {0, 4, 1, true, false, 4, 4, false, 0, 7, "b"},
      {0, 5, 1, true, true, 5, 4, false, 0, 8, "ldb"},
      {0, 0, 0, true, true, 1, 0, false, 0, 8, "ldb"},
      {0, 4, 1, true, true, 4, 4, false, 5, 9, "scratchpad"},
      {0, 4, 1, true, true, 4, 4, true, -1, 10, "scratchpad_size"},
      {0, 4, 1, true, true, 4, 4, false, -1, 9, "scratchpad"},
      {0, 3, 10, true, true, 3, 3, false, 0, 0, ""},
      {1, 0, 1, true, true, 1, 1, true, 7, 0, ""},
  };
  for (const single_case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "uplo=" << c.u << " n=" << c.n << " nrhs=" << c.nrhs << " size=" << c.size);
    const uplo u = static_cast<uplo>(c.u);
    // Accepted cases solve on the zero-filled device memory; only the absence of an error matters.
    q.memset(mem, 0, 64 * sizeof(T)).wait();
    // The wait sits inside the callable, so an accepted solve has finished before the next case
    // clears the memory again.
    const argument_failure usm = failure_of([&] {
      lapack::potrs(q, u, c.n, c.nrhs, c.a ? mem : nullptr, c.lda, c.b ? mem + 32 : nullptr, c.ldb,
                    c.scratch ? mem : nullptr, c.size)
          .wait();
    });
    expect_failure(usm, c.position, "potrs", c.name);
    // A buffer always holds storage: its form agrees wherever no null is involved.
    if (c.a && c.b && (c.scratch || c.size == 0)) {
      sycl::buffer<T> ab{sycl::range<1>(32)}, bb{sycl::range<1>(32)}, sb{sycl::range<1>(1)};
      // The name is not compared again here; the position alone shows that both front ends test in
      // the same order.
      EXPECT_EQ(failure_of([&] { lapack::potrs(q, u, c.n, c.nrhs, ab, c.lda, bb, c.ldb, sb, c.size); }).position,
                c.position);
    }
  }
  sycl::free(mem, q);
}

TYPED_TEST(Potrs, StridedBatchArgumentErrors) {
  using T = TypeParam;
  sycl::queue q = make_queue(device_kind::gpu);
  // A starts at 0 and B at 128. The accepted case that uses most has three systems of A at stride
  // 16, so 48 elements.
  T* mem = sycl::malloc_device<T>(256, q);
  q.memset(mem, 0, 256 * sizeof(T)).wait();
  // Like the single table, with the strides and the batch size added. The routine is a column of
  // its own because a bad uplo is reported under potrs_scratchpad_size, not under potrs_batch.
  struct strided_case {
    int u;
    long n, nrhs;
    bool a;
    long lda, stride_a;
    bool b;
    long ldb, stride_b, batch;
    bool scratch;
    long size, position;
    const char* routine;
    const char* name;
  };
  // Strides must reach a whole block: stride_a = 15 is below lda * n = 16, and stride_b = 7 is
  // below ldb * nrhs = 8. This holds for n = 0 too, where stride_b = 1 is below 1 * 2. A null A is
  // refused even with no systems. The two rows with uplo = 2 fix its rank: alone it gives position
  // 2, but together with n = -1 the position is 3, so here, unlike in the single solve, n is
  // tested first.
  const strided_case cases[] = {
      {0, -1, 1, true, 4, 16, true, 4, 4, 2, false, 0, 3, "potrs_batch", "n"},
      {0, 4, -1, true, 4, 16, true, 4, 4, 2, false, 0, 4, "potrs_batch", "nrhs"},
      {0, 4, 1, false, 4, 16, true, 4, 4, 0, false, 0, 5, "potrs_batch", "a"},
      {0, 0, 1, true, 0, 0, true, 1, 1, 2, false, 0, 6, "potrs_batch", "lda"},
      {0, 4, 1, true, 4, 15, true, 4, 4, 2, false, 0, 7, "potrs_batch", "stride_a"},
      {0, 4, 1, true, 4, 16, false, 4, 4, 2, false, 0, 8, "potrs_batch", "b"},
      {0, 4, 1, true, 4, 16, true, 3, 4, 2, false, 0, 9, "potrs_batch", "ldb"},
      {0, 4, 2, true, 4, 16, true, 4, 7, 2, false, 0, 10, "potrs_batch", "stride_b"},
      {0, 0, 2, true, 1, 0, true, 1, 1, 2, false, 0, 10, "potrs_batch", "stride_b"},
      {0, 4, 1, true, 4, 16, true, 4, 4, -1, false, 0, 11, "potrs_batch", "batchsize"},
      {2, 4, 1, true, 4, 16, true, 4, 4, 2, false, 0, 2, "potrs_scratchpad_size", "uplo"},
      {2, -1, 1, true, 4, 16, true, 4, 4, 2, false, 0, 3, "potrs_batch", "n"},
      {0, 4, 1, true, 4, 16, true, 4, 4, 2, false, 5, 12, "potrs_batch", "scratchpad"},
      {0, 4, 1, true, 4, 16, true, 4, 4, 2, true, -1, 13, "potrs_batch", "scratchpad_size"},
      {0, 4, 1, true, 4, 16, true, 4, 4, 2, false, -1, 12, "potrs_batch", "scratchpad"},
      // Accepted: the strides at their limits, n = 0 with stride_a 0, nrhs = 0 with stride_b 0, no systems.
      {1, 4, 2, true, 4, 16, true, 4, 8, 2, false, 0, 0, "", ""},
      {1, 0, 2, true, 1, 0, true, 1, 2, 3, false, 0, 0, "", ""},
      {1, 4, 0, true, 4, 16, true, 4, 0, 3, false, 0, 0, "", ""},
      {0, 4, 1, true, 4, 16, true, 4, 4, 0, true, 3, 0, "", ""},
  };
  for (const strided_case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "expected " << c.routine << " " << c.position << " " << c.name);
    const uplo u = static_cast<uplo>(c.u);
    const argument_failure usm = failure_of([&] {
      lapack::potrs_batch(q, u, c.n, c.nrhs, c.a ? mem : nullptr, c.lda, c.stride_a, c.b ? mem + 128 : nullptr, c.ldb,
                          c.stride_b, c.batch, c.scratch ? mem : nullptr, c.size)
          .wait();
    });
    expect_failure(usm, c.position, c.routine, c.name);
    // The same filter as for the single solve: null pointers have no buffer form.
    if (c.a && c.b && (c.scratch || c.size == 0)) {
      sycl::buffer<T> ab{sycl::range<1>(64)}, bb{sycl::range<1>(64)}, sb{sycl::range<1>(4)};
      const argument_failure buf = failure_of([&] {
        lapack::potrs_batch(q, u, c.n, c.nrhs, ab, c.lda, c.stride_a, bb, c.ldb, c.stride_b, c.batch, sb, c.size);
      });
      EXPECT_EQ(buf.position, c.position);
      // The routine is compared as well, so the buffer form must also report a bad uplo under the
      // scratchpad query's name.
      EXPECT_EQ(buf.routine, usm.routine);
    }
  }
  sycl::free(mem, q);
}

TYPED_TEST(Potrs, GroupedBatchArgumentErrors) {
  using T = TypeParam;
  sycl::queue q = make_queue(device_kind::gpu);
  // Two valid groups of one system each over zero-filled 4 x 4 storage; each case spoils some of it.
  struct grouped_args {
    // The defaults form a call that is accepted. An emptied vector stands for a null array, and
    // the flags null_a and null_b make the pointer arrays themselves null, not the pointers of
    // single systems, which would be a failure of that system.
    std::vector<uplo> u{uplo::upper, uplo::lower};
    std::vector<long> n{4, 4}, nrhs{1, 2}, lda{4, 4}, ldb{4, 4}, sizes{1, 1};
    long count = 2, size = 0;
    bool null_a = false, null_b = false, scratch = false;
  };
  // Each case changes a fresh grouped_args through spoil, so cases do not influence each other and
  // a row shows just what differs from the valid call.
  struct grouped_case {
    const char* what;
    qorv_test::callable<void(grouped_args&)> spoil;
    long position;
    const char* routine;
    const char* name;
  };
  // Groups are tested one after the other: lda in group 0 wins over n in group 1 although n has
  // the lower position. uplo comes after the dimensions of both groups, so nrhs of group 1 wins
  // over uplo of group 0. The size limits follow from 64 bits: 2^62 systems need pointer arrays of
  // 2^62 * 8 = 2^65 bytes, and a leading dimension of 2^61 with four columns spans 2^63 elements.
  // As group 0 is valid in those rows, the limits must hold for later groups too.
  const grouped_case cases[] = {
      {"no groups, no uplo array",
       [](grouped_args& g) {
         g.count = 0;
         // An empty array is passed as null, and that is refused even though there are no groups
         // to read from it.
         g.u.clear();
       },
       2, "potrs_batch", "uplo"},
      {"null a_ptrs", [](grouped_args& g) { g.null_a = true; }, 5, "potrs_batch", "a_ptrs"},
      {"null b_ptrs", [](grouped_args& g) { g.null_b = true; }, 7, "potrs_batch", "b_ptrs"},
      {"negative group_count", [](grouped_args& g) { g.count = -1; }, 9, "potrs_batch", "group_count"},
      {"null group_sizes", [](grouped_args& g) { g.sizes.clear(); }, 10, "potrs_batch", "group_sizes"},
      {"bad lda in group 0 before negative n in group 1",
       [](grouped_args& g) {
         // lda = 3 is below n = 4, so group 0 has a fault of its own before group 1 is looked at.
         g.lda[0] = 3;
         g.n[1] = -1;
       },
       6, "potrs_batch", "lda"},
      {"n = 0 still needs ldb >= 1",
       [](grouped_args& g) {
         g.n[1] = 0;
         g.ldb[1] = 0;
       },
       8, "potrs_batch", "ldb"},
      {"negative group size", [](grouped_args& g) { g.sizes[1] = -1; }, 10, "potrs_batch", "group_sizes"},
      {"systems whose pointer arrays pass 64 bits, after a valid group",
       [](grouped_args& g) { g.sizes[1] = 1L << 62; }, 10, "potrs_batch", "group_sizes"},
      {"A of group 1 past the addressable range, after a valid group",
       [](grouped_args& g) { g.lda[1] = 1L << 61; }, 6, "potrs_batch", "lda"},
      {"B of group 1 past the addressable range, after a valid group",
       [](grouped_args& g) { g.ldb[1] = 1L << 61; }, 8, "potrs_batch", "ldb"},
      {"bad uplo in group 0 after negative nrhs in group 1",
       [](grouped_args& g) {
         g.u[0] = static_cast<uplo>(2);
         g.nrhs[1] = -1;
       },
       4, "potrs_batch", "nrhs"},
      {"bad uplo alone", [](grouped_args& g) { g.u[1] = static_cast<uplo>(7); }, 2, "potrs_scratchpad_size", "uplo"},
      {"null scratchpad, size 5", [](grouped_args& g) { g.size = 5; }, 11, "potrs_batch", "scratchpad"},
      {"scratchpad, size -1",
       [](grouped_args& g) {
         g.scratch = true;
         g.size = -1;
       },
       12, "potrs_batch", "scratchpad_size"},
      {"null scratchpad, size -1", [](grouped_args& g) { g.size = -1; }, 11, "potrs_batch", "scratchpad"},
      {"accepted: empty group, nrhs 0",
       [](grouped_args& g) {
         // A group without systems and a group without right-hand sides are both legal, also next
         // to each other.
         g.sizes[0] = 0;
         g.nrhs[1] = 0;
       },
       0, "", ""},
      {"accepted: scratchpad of any size",
       [](grouped_args& g) {
         g.scratch = true;
         g.size = 9;
       },
       0, "", ""},
  };
  T* mem = sycl::malloc_device<T>(64, q);
  q.memset(mem, 0, 64 * sizeof(T)).wait();
  for (const grouped_case& c : cases) {
    SCOPED_TRACE(c.what);
    grouped_args g;
    c.spoil(g);
    // Both systems share one zero-filled A of 16 elements, which is only read. The B blocks lie
    // apart at 16 and 32, since each is written.
    const T* a_ptrs[] = {mem, mem};
    T* b_ptrs[] = {mem + 16, mem + 32};
    // The test for empty is needed: after clear() a vector keeps its storage, so data() may still
    // return a non-null pointer and the null case would not be tested.
    auto data = [](auto& v) { return v.empty() ? nullptr : v.data(); };
    const argument_failure f = failure_of([&] {
      lapack::potrs_batch(q, data(g.u), data(g.n), data(g.nrhs), g.null_a ? nullptr : a_ptrs, data(g.lda),
                          g.null_b ? nullptr : b_ptrs, data(g.ldb), g.count, data(g.sizes), g.scratch ? mem : nullptr,
                          g.size)
          .wait();
    });
    expect_failure(f, c.position, c.routine, c.name);
  }
  sycl::free(mem, q);
}

// The plan decides the road in one place: a GPU solves with the GPU BLAS, any other device calls
// the host LAPACK in a host task; the scratchpad queries answer the plan's size (none), and
// nothing is kept on the host.
TEST(PotrsPlan, RoadAndSizes) {
  namespace li = tavrin::qorv::lapack::internal;
  for (device_kind d : both_devices) {
    SCOPED_TRACE(name_of(d));
    sycl::queue q = make_queue(d);
    // Made without sizes, as a batch does it. It serves below as the reference for the road, the
    // host storage and the scratchpad size.
    const li::potrs_plan<double> plan(q);
    EXPECT_EQ(plan.way, q.get_device().is_gpu() ? li::road::reference : li::road::host_task);
    // A single small system on a GPU is one kernel; a batch's plan, made without sizes, never.
    const bool gpu = q.get_device().is_gpu();
    EXPECT_FALSE(plan.fused);
    // The limits are inclusive: at exactly the largest order and the largest number of right-hand
    // sides the solve is still one kernel on a GPU, and one more in either direction turns it off.
    // On other devices it is off at any size.
    EXPECT_EQ(li::potrs_plan<double>(q, li::fused_solve_order, li::fused_solve_rhs).fused, gpu);
    EXPECT_FALSE(li::potrs_plan<double>(q, li::fused_solve_order + 1, 1).fused);
    EXPECT_FALSE(li::potrs_plan<double>(q, 1, li::fused_solve_rhs + 1).fused);
    EXPECT_EQ(plan.host_len, 0);
    // A single solve of order 500 and a batch of four small ones are both compared with the plan
    // made without sizes, so the answer must not depend on the shape.
    EXPECT_EQ(lapack::potrs_scratchpad_size<double>(q, uplo::lower, 500, 3, 500, 500), plan.scratchpad_size());
    EXPECT_EQ(lapack::potrs_batch_scratchpad_size<double>(q, uplo::lower, 5, 3, 5, 25, 5, 15, 4),
              plan.scratchpad_size());
  }
}

TYPED_TEST(Potrs, ScratchpadQueries) {
  using T = TypeParam;
  sycl::queue q = make_queue(device_kind::gpu);
  // A query with its expected outcome. The queries take no matrices, so positions are lower than
  // in the solves: lda is 5 and ldb 6 in the single and grouped forms, against 6 and 8 in potrs.
  struct query_case {
    const char* what;
    qorv_test::callable<void()> call;
    long position;
    const char* routine;
    const char* name;
  };
  const uplo up = uplo::upper, bad = static_cast<uplo>(2);
  // Arrays for two groups of orders 2 and 3. short_ld breaks group 0, as 1 is below 2; the second
  // size is 0, so a valid query includes a group without systems.
  const long n2[] = {2, 3}, nrhs2[] = {1, 5}, ld2[] = {2, 3}, short_ld[] = {1, 3}, sizes2[] = {4, 0};
  // Faults in group 1 that show only in the products: 2^62 systems need 2^65 bytes of pointers,
  // and 2^61 rows times 3 columns exceed the addressable range for A. For B the five right-hand
  // sides of that group do the same.
  const long huge2[] = {4, 1L << 62}, huge_ld[] = {2, 1L << 61};
  const uplo u2[] = {uplo::lower, uplo::upper}, bad2[] = {uplo::lower, bad};
  // The three helpers also check the answer 0. That line is reached only by a valid query; a
  // refused one throws through the helper to failure_of, which turns it into a position.
  auto single = [&](uplo u, long n, long nrhs, long lda, long ldb) {
    EXPECT_EQ(lapack::potrs_scratchpad_size<T>(q, u, n, nrhs, lda, ldb), 0);
  };
  auto strided = [&](uplo u, long n, long nrhs, long lda, long sa, long ldb, long sb, long batch) {
    EXPECT_EQ(lapack::potrs_batch_scratchpad_size<T>(q, u, n, nrhs, lda, sa, ldb, sb, batch), 0);
  };
  auto grouped = [&](const uplo* u, const long* n, const long* nrhs, const long* lda, const long* ldb, long count,
                     const long* sizes) {
    EXPECT_EQ(lapack::potrs_batch_scratchpad_size<T>(q, u, n, nrhs, lda, ldb, count, sizes), 0);
  };
  // The single query tests uplo before n, so the row with both faults gives position 2. In the
  // overflow row lda * n is 2^32 * 2^32 = 2^64, which wraps to 0 in 64 bits; a plain comparison
  // would then accept stride_a = 2^62, and the row demands that it is refused at position 6.
  const query_case cases[] = {
      {"single valid", [&] { single(up, 3, 10, 3, 3); }, 0, "", ""},
      {"single n = 0", [&] { single(up, 0, 0, 1, 1); }, 0, "", ""},
      {"single uplo", [&] { single(bad, -1, 1, 1, 1); }, 2, "potrs_scratchpad_size", "uplo"},
      {"single n", [&] { single(up, -1, -1, 1, 1); }, 3, "potrs_scratchpad_size", "n"},
      {"single nrhs", [&] { single(up, 1, -1, 1, 1); }, 4, "potrs_scratchpad_size", "nrhs"},
      {"single lda", [&] { single(up, 0, 1, 0, 1); }, 5, "potrs_scratchpad_size", "lda"},
      {"single ldb", [&] { single(up, 0, 1, 1, 0); }, 6, "potrs_scratchpad_size", "ldb"},
      {"strided valid", [&] { strided(up, 4, 2, 4, 16, 4, 8, 1000); }, 0, "", ""},
      {"strided stride_a", [&] { strided(up, 4, 2, 4, 15, 4, 8, 1); }, 6, "potrs_batch_scratchpad_size", "stride_a"},
      {"strided stride_b", [&] { strided(up, 4, 2, 4, 16, 4, 7, 1); }, 8, "potrs_batch_scratchpad_size", "stride_b"},
      {"strided ldb", [&] { strided(up, 4, 2, 4, 16, 3, 8, 1); }, 7, "potrs_batch_scratchpad_size", "ldb"},
      {"strided batch", [&] { strided(up, 4, 2, 4, 16, 4, 8, -1); }, 9, "potrs_batch_scratchpad_size", "batchsize"},
      {"strided uplo", [&] { strided(bad, 4, 2, 4, 16, 4, 8, 1); }, 2, "potrs_scratchpad_size", "uplo"},
      {"strided overflowing stride product",
       [&] { strided(up, 1L << 32, 1, 1L << 32, 1L << 62, 1L << 32, 1L << 32, 1); }, 6, "potrs_batch_scratchpad_size",
       "stride_a"},
      {"grouped valid", [&] { grouped(u2, n2, nrhs2, ld2, ld2, 2, sizes2); }, 0, "", ""},
      {"grouped no groups", [&] { grouped(u2, n2, nrhs2, ld2, ld2, 0, sizes2); }, 0, "", ""},
      {"grouped lda", [&] { grouped(u2, n2, nrhs2, short_ld, ld2, 2, sizes2); }, 5, "potrs_batch_scratchpad_size",
       "lda"},
      {"grouped ldb", [&] { grouped(u2, n2, nrhs2, ld2, short_ld, 2, sizes2); }, 6, "potrs_batch_scratchpad_size",
       "ldb"},
      {"grouped count", [&] { grouped(u2, n2, nrhs2, ld2, ld2, -1, sizes2); }, 7, "potrs_batch_scratchpad_size",
       "group_count"},
      {"grouped sizes", [&] { grouped(u2, n2, nrhs2, ld2, ld2, 2, nullptr); }, 8, "potrs_batch_scratchpad_size",
       "group_sizes"},
      {"grouped null ldb", [&] { grouped(u2, n2, nrhs2, ld2, nullptr, 2, sizes2); }, 6, "potrs_batch_scratchpad_size",
       "ldb"},
      {"grouped uplo", [&] { grouped(bad2, n2, nrhs2, ld2, ld2, 2, sizes2); }, 2, "potrs_scratchpad_size", "uplo"},
      {"grouped systems whose pointer arrays pass 64 bits", [&] { grouped(u2, n2, nrhs2, ld2, ld2, 2, huge2); }, 8,
       "potrs_batch_scratchpad_size", "group_sizes"},
      {"grouped A past the addressable range", [&] { grouped(u2, n2, nrhs2, huge_ld, ld2, 2, sizes2); }, 5,
       "potrs_batch_scratchpad_size", "lda"},
      {"grouped B past the addressable range", [&] { grouped(u2, n2, nrhs2, ld2, huge_ld, 2, sizes2); }, 6,
       "potrs_batch_scratchpad_size", "ldb"},
  };
  for (const query_case& c : cases) {
    SCOPED_TRACE(c.what);
    const argument_failure f = failure_of(c.call);
    expect_failure(f, c.position, c.routine, c.name);
  }
}

// Elements of `got` outside every system's block equal `before` bit for bit; block i is at i * stride.
template <typename T>
long changed_between_blocks(const std::vector<T>& before, const std::vector<T>& got, long count, long stride, long rows,
                            long cols, long ld) {
  // With stride 18, ld 7, 5 rows, 2 columns and 3 blocks: x = 25 is block 1, rel 7, so row 0 of
  // column 1 and inside. x = 5 is row 5, a padding row; x = 33 has rel 15, column 2, which is the
  // gap; x = 54 gives block 3, the room behind the last one. These last three must be unchanged.
  long changed = 0;
  for (long x = 0; x < static_cast<long>(got.size()); ++x) {
    const long i = x / stride, rel = x % stride;
    const bool inside = i < count && rel % ld < rows && rel / ld < cols;
    if (!inside && !same_bits(before[x], got[x])) ++changed;
  }
  return changed;
}

// Three systems at strides with gaps: each is solved in its own block; gaps, the rows below n and
// the room behind the last system keep their values; the factors are not written.
TYPED_TEST(Potrs, StridedBatchSolvesEachSystemInPlace) {
  using T = TypeParam;
  // stride_a is 6 * 5 + 3 = 33 and stride_b is 7 * 2 + 4 = 18, so gaps of 3 and 4 elements follow
  // the blocks.
  const long n = 5, nrhs = 2, lda = 6, ldb = 7, stride_a = lda * n + 3, stride_b = ldb * nrhs + 4, count = 3;
  for (device_kind d : both_devices) {
    sycl::queue q = make_queue(d);
    for (uplo u : both_triangles) {
      std::vector<spd_system<T>> systems;
      // Everything starts as guard value and the systems are copied over it, which leaves the gaps
      // and the five extra elements at the end marked.
      std::vector<T> a(stride_a * count + 5, guard_value<T>()), b(stride_b * count + 5, guard_value<T>());
      for (long i = 0; i < count; ++i) {
        // A different seed for each system: if the batch solved one of them twice or took a
        // neighbour's factor, the result would not match that system's own solution.
        systems.push_back(make_system<T>(n, nrhs, lda, ldb, u, 40 + static_cast<unsigned>(i)));
        std::copy(systems[i].factor.begin(), systems[i].factor.end(), a.begin() + i * stride_a);
        std::copy(systems[i].b.begin(), systems[i].b.end(), b.begin() + i * stride_b);
      }
      // a and b stay as they were built and serve as the reference for both memory models; the
      // solves work on copies.
      auto check = [&](const std::vector<T>& got_a, const std::vector<T>& got_b) {
        EXPECT_TRUE(got_a == a);
        EXPECT_EQ(changed_between_blocks(b, got_b, count, stride_b, n, nrhs, ldb), 0);
        for (long i = 0; i < count; ++i) {
          SCOPED_TRACE(::testing::Message() << "system " << i);
          expect_solved(systems[i], got_b, i * stride_b);
        }
      };
      SCOPED_TRACE(::testing::Message() << name_of(d) << " uplo=" << letter(u));
      {
        SCOPED_TRACE("usm");
        usm_array<T> da(q, a), db(q, b);
        // Synchronous: the systems are solved before the returned event is waited for.
        sycl::event e = lapack::potrs_batch(q, u, n, nrhs, da.p, lda, stride_a, db.p, ldb, stride_b, count, nullptr, 0);
        // The reads come before e.wait() on purpose: with a batch that merely submitted its work
        // they could see an unsolved B.
        check(da.read(a.size()), db.read(b.size()));
        e.wait();
        // No systems: nothing changes.
        lapack::potrs_batch(q, u, n, nrhs, da.p, lda, stride_a, db.p, ldb, stride_b, 0, nullptr, 0).wait();
        check(da.read(a.size()), db.read(b.size()));
      }
      {
        SCOPED_TRACE("buffer");
        std::vector<T> ha = a, hb = b;
        {
          sycl::buffer<T> ab(ha.data(), sycl::range<1>(ha.size())), bb(hb.data(), sycl::range<1>(hb.size()));
          sycl::buffer<T> sb{sycl::range<1>(1)};
          lapack::potrs_batch(q, u, n, nrhs, ab, lda, stride_a, bb, ldb, stride_b, count, sb, 0);
        }
        // Outside the scope of the buffers, whose destruction has written the results to ha and
        // hb.
        check(ha, hb);
      }
    }
  }
}

// Groups of different triangles and shapes, an empty group among them: every system solved, with the
// pointer arrays in device USM or in host memory.
TYPED_TEST(Potrs, GroupedBatchSolvesEveryGroup) {
  using T = TypeParam;
  struct group {
    uplo u;
    long n, nrhs, lda, ldb, size;
  };
  // The pointer arrays run through the groups without a break: the first group uses entries 0 and
  // 1, the empty one none, the third 2 to 4 and the last one 5. Six systems in all; a batch that
  // skipped entries for the empty group would solve the wrong ones.
  const std::vector<group> groups = {{uplo::upper, 4, 2, 5, 4, 2},
                                     {uplo::lower, 3, 1, 3, 3, 0},
                                     {uplo::lower, 6, 3, 6, 8, 3},
                                     {uplo::upper, 0, 2, 1, 1, 1}};
  for (device_kind d : both_devices) {
    sycl::queue q = make_queue(d);
    for (bool device_arrays : {true, false}) {
      SCOPED_TRACE(::testing::Message() << name_of(d)
                                        << (device_arrays ? " device pointer arrays" : " host pointer arrays"));
      std::vector<uplo> u;
      std::vector<long> n, nrhs, lda, ldb, sizes;
      std::vector<spd_system<T>> systems;
      // usm_array cannot be copied or moved, so the vectors hold it through unique_ptr. The
      // addresses stored in a_ptrs and b_ptrs then stay valid while the vectors grow.
      std::vector<std::unique_ptr<usm_array<T>>> as, bs;
      std::vector<const T*> a_ptrs;
      std::vector<T*> b_ptrs;
      for (const group& g : groups) {
        u.push_back(g.u);
        n.push_back(g.n);
        nrhs.push_back(g.nrhs);
        lda.push_back(g.lda);
        ldb.push_back(g.ldb);
        sizes.push_back(g.size);
        for (long i = 0; i < g.size; ++i) {
          // The seed is taken from the number of systems so far, so it differs across groups as
          // well as within one.
          systems.push_back(make_system<T>(g.n, g.nrhs, g.lda, g.ldb, g.u, 70 + static_cast<unsigned>(systems.size())));
          as.push_back(std::make_unique<usm_array<T>>(q, systems.back().factor));
          bs.push_back(std::make_unique<usm_array<T>>(q, systems.back().b));
          a_ptrs.push_back(as.back()->p);
          b_ptrs.push_back(bs.back()->p);
        }
      }
      // Copies of the pointer arrays in device memory, which the host cannot in general read
      // directly. They are built in both rounds, and the next lines choose which ones the batch
      // gets.
      usm_array<const T*> da(q, a_ptrs);
      usm_array<T*> db(q, b_ptrs);
      const T* const* pa = device_arrays ? da.p : a_ptrs.data();
      T** pb = device_arrays ? db.p : b_ptrs.data();
      sycl::event e = lapack::potrs_batch(q, u.data(), n.data(), nrhs.data(), pa, lda.data(), pb, ldb.data(),
                                          static_cast<long>(groups.size()), sizes.data(), nullptr, 0);
      // The grouped batch has finished when it returns; its event must already be complete without
      // a wait.
      EXPECT_EQ(e.get_info<sycl::info::event::command_execution_status>(), sycl::info::event_command_status::complete);
      for (std::size_t k = 0; k < systems.size(); ++k) {
        SCOPED_TRACE(::testing::Message() << "system " << k);
        expect_solved(systems[k], bs[k]->read(systems[k].b.size()));
      }
    }
  }
}

// Called with no dependencies on an in-order queue, the grouped batch starts after the work submitted
// before it, which here writes the pointer arrays late (over nulls): every system is solved.
TYPED_TEST(Potrs, GroupedBatchOnAnInOrderQueueStartsAfterEarlierWork) {
  using T = TypeParam;
  uplo u = uplo::lower;
  // One group of two systems with lda = ldb = n, so &n can serve as the one-element array for all
  // three.
  long n = 4, nrhs = 1, size = 2;
  const spd_system<T> systems[] = {make_system<T>(n, nrhs, n, n, u, 91), make_system<T>(n, nrhs, n, n, u, 92)};
  for (device_kind d : both_devices) {
    SCOPED_TRACE(name_of(d));
    sycl::queue q = qorv_test::in_order_queue(d);
    const T** pa = sycl::malloc_shared<const T*>(size, q);
    T** pb = sycl::malloc_shared<T*>(size, q);
    std::vector<std::unique_ptr<usm_array<T>>> as, bs;
    std::vector<const T*> a_src;
    std::vector<T*> b_src;
    for (const spd_system<T>& s : systems) {
      as.push_back(std::make_unique<usm_array<T>>(q, s.factor));
      bs.push_back(std::make_unique<usm_array<T>>(q, s.b));
      a_src.push_back(as.back()->p);
      b_src.push_back(bs.back()->p);
    }
    // With nulls in place, a batch that read the arrays before the earlier work had run would find
    // systems with null pointers and fail them, instead of passing by chance.
    std::fill(pa, pa + size, nullptr);
    std::fill(pb, pb + size, nullptr);
    // The real pointers arrive through the queue. Nothing but the order of the queue links these
    // writes to the batch, as no event is passed on.
    qorv_test::write_late(q, pa, a_src.data(), a_src.size());
    qorv_test::write_late(q, pb, b_src.data(), b_src.size());
    lapack::potrs_batch(q, &u, &n, &nrhs, pa, &n, pb, &n, 1, &size, nullptr, 0).wait_and_throw();
    // The pointer arrays are freed below, so the queue must have no work left that uses them.
    q.wait();
    for (long k = 0; k < size; ++k) expect_solved(systems[k], bs[k]->read(systems[k].b.size()));
    sycl::free(pa, q);
    sycl::free(pb, q);
  }
}

// A system whose own pointers are null fails alone: the others are solved, and one batch_error lists
// the failures by their number across the groups.
TYPED_TEST(Potrs, GroupedBatchCollectsFailedSystems) {
  using T = TypeParam;
  for (device_kind d : both_devices) {
    SCOPED_TRACE(name_of(d));
    sycl::queue q = make_queue(d);
    const long n = 3, nrhs = 2;
    const uplo u[] = {uplo::lower, uplo::upper};
    // Group 0 has systems 0 to 2 and group 1 systems 3 and 4. lds serves as both lda and ldb.
    const long ns[] = {n, n}, nrhss[] = {nrhs, nrhs}, lds[] = {n, n}, sizes[] = {3, 2};
    std::vector<spd_system<T>> systems;
    std::vector<std::unique_ptr<usm_array<T>>> bs;
    std::vector<std::unique_ptr<usm_array<T>>> as;
    std::vector<const T*> a_ptrs;
    std::vector<T*> b_ptrs;
    for (long k = 0; k < 5; ++k) {
      systems.push_back(make_system<T>(n, nrhs, n, n, u[k < 3 ? 0 : 1], 90 + static_cast<unsigned>(k)));
      as.push_back(std::make_unique<usm_array<T>>(q, systems.back().factor, sycl::usm::alloc::shared));
      bs.push_back(std::make_unique<usm_array<T>>(q, systems.back().b, sycl::usm::alloc::shared));
      a_ptrs.push_back(as.back()->p);
      b_ptrs.push_back(bs.back()->p);
    }
    a_ptrs[1] = nullptr;  // group 0, system 1
    b_ptrs[4] = nullptr;  // group 1, its second system: number 3 + 1
    try {
      // No wait follows: the failures are thrown by the call itself, after the other systems have
      // been solved.
      lapack::potrs_batch(q, u, ns, nrhss, a_ptrs.data(), lds, b_ptrs.data(), lds, 2, sizes, nullptr, 0);
      ADD_FAILURE() << "no batch error";
    } catch (const lapack::batch_error& e) {
      // info is the number of failed systems, here 2, and not a position as in invalid_argument.
      // ids and exs run in parallel, so exs[1] belongs to system 4.
      EXPECT_EQ(e.info(), 2);
      EXPECT_EQ(e.ids(), (std::vector<std::int64_t>{1, 4}));
      ASSERT_EQ(e.exs().size(), 2u);
      // The recorded errors are those of the single solve, with its name and its positions: 5 for
      // A and 7 for B.
      EXPECT_EQ(failure_of([&] { std::rethrow_exception(e.exs()[0]); }).what, illegal_argument_text("potrs", 5, "a"));
      EXPECT_EQ(failure_of([&] { std::rethrow_exception(e.exs()[1]); }).what, illegal_argument_text("potrs", 7, "b"));
      const std::string what = e.what();
      EXPECT_NE(what.find("2 batch calculations failed. Printing the first 2 exceptions."), std::string::npos) << what;
      EXPECT_NE(what.find("\n\tbatch id 4: "), std::string::npos) << what;
    }
    // Systems 2 and 3 come after the first failure, in the same group and in the next one, so they
    // show that the batch goes on past it.
    for (long k : {0L, 2L, 3L}) {
      SCOPED_TRACE(::testing::Message() << "system " << k);
      expect_solved(systems[k], bs[k]->read(systems[k].b.size()));
    }
    // System 1 failed for its A but had a valid B, which must not have been touched.
    EXPECT_TRUE(bs[1]->read(systems[1].b.size()) == systems[1].b);
  }
}

// One line per successful call in modes 1 and 2: USM addresses, "omitted" for buffers, one line per
// system before the batch's own; a call that fails writes no line.
TYPED_TEST(Potrs, VerboseLines) {
  using T = TypeParam;
  sycl::queue q = make_queue(device_kind::gpu);
  const spd_system<T> s = make_system<T>(3, 2, 3, 4, uplo::lower, 5);
  for (int mode : {1, 2}) {
    SCOPED_TRACE(mode);
    // A fresh capture for each mode, so the lines of mode 1 are not counted again in mode 2.
    gpu_testing::verbose_capture capture;
    qorv_core_test_set_verbose_mode(mode);
    usm_array<T> a(q, s.factor, sycl::usm::alloc::shared), b(q, s.b, sycl::usm::alloc::shared);
    lapack::potrs(q, uplo::lower, 3, 2, a.p, 3, b.p, 4, nullptr, 0).wait();
    // lda = 2 is below n = 3. The call throws before it has an event, and its absence from the
    // expected lines below is part of the test.
    EXPECT_THROW(lapack::potrs(q, uplo::lower, 3, 2, a.p, 2, b.p, 4, nullptr, 0), lapack::invalid_argument);
    // An empty problem counts as a successful call and logs its line like any other.
    lapack::potrs(q, uplo::upper, 0, 2, a.p, 1, b.p, 1, nullptr, 0).wait();
    std::vector<T> ha = s.factor, hb = s.b;
    {
      sycl::buffer<T> ab(ha.data(), sycl::range<1>(ha.size())), bb(hb.data(), sycl::range<1>(hb.size()));
      sycl::buffer<T> sb{sycl::range<1>(1)};
      lapack::potrs(q, uplo::lower, 3, 2, ab, 3, bb, 4, sb, 0);
      // Strides 3 * 3 = 9 and 4 * 1 = 4 are the smallest allowed. The batch has one system, so two
      // lines are expected: the system's own and then the batch's.
      lapack::potrs_batch(q, uplo::lower, 3, 1, ab, 3, 9, bb, 4, 4, 1, sb, 0);
    }
    const long ns[] = {3}, nrhss[] = {2}, ldas[] = {3}, ldbs[] = {4}, sizes[] = {1};
    const uplo us[] = {uplo::lower};
    const T* a_ptrs[] = {a.p};
    T* b_ptrs[] = {b.p};
    // B has been overwritten by the first solve, so this one solves for other values. That is fine
    // here, since only the log is examined.
    lapack::potrs_batch(q, us, ns, nrhss, a_ptrs, ldas, b_ptrs, ldbs, 1, sizes, nullptr, 0).wait();
    // Logging is switched off before the checks, so nothing that runs after this adds lines to the
    // capture or leaks into other tests.
    qorv_core_test_set_verbose_mode(0);

    // How a pointer is printed, null included, depends on the standard library, so the expected
    // text is made with the same stream operator and not written out.
    auto address = [](const void* p) {
      std::ostringstream os;
      os << p;
      return os.str();
    };
    const std::string single =
        "tavrin::qorv::lapack::potrs(uplo=lower,n=3,nrhs=2,a=" + address(a.p) + ",lda=3,b=" + address(b.p) + ",ldb=4)";
    // Seven lines in the order of the calls: the USM solve, the empty one, the buffer solve, then
    // the system and the batch of the strided form, and the same pair for the grouped form. The
    // grouped batch logs the addresses of its argument arrays, while its system is logged with
    // plain values and so equals the first line.
    const std::vector<std::string> want = {
        single,
        "tavrin::qorv::lapack::potrs(uplo=upper,n=0,nrhs=2,a=" + address(a.p) + ",lda=1,b=" + address(b.p) + ",ldb=1)",
        "tavrin::qorv::lapack::potrs(uplo=lower,n=3,nrhs=2,a=omitted,lda=3,b=omitted,ldb=4)",
        "tavrin::qorv::lapack::potrs(uplo=lower,n=3,nrhs=1,a=omitted,lda=3,b=omitted,ldb=4)",
        "tavrin::qorv::lapack::potrs_batch(uplo=lower,n=3,nrhs=1,a=omitted,lda=3,stride_a=9,b=omitted,ldb=4,stride_b=4,"
        "batchsize=1,scratchpad=omitted,scratchpad_size=0)",
        single,
        "tavrin::qorv::lapack::potrs_batch(uplo=" + address(us) + ",n=" + address(ns) + ",nrhs=" + address(nrhss) +
            ",a_ptrs=" + address(a_ptrs) + ",lda=" + address(ldas) + ",b_ptrs=" + address(b_ptrs) +
            ",ldb=" + address(ldbs) + ",group_count=1,group_sizes=" + address(sizes) +
            ",scratchpad=" + address(nullptr) + ",scratchpad_size=0)",
    };
    const std::vector<std::string> lines = capture.lines();
    // An ASSERT, because the loop below indexes lines by the length of want.
    ASSERT_EQ(lines.size(), want.size());
    // The expected text is searched for inside the line, so whatever else the logger puts around
    // it is not compared.
    for (std::size_t i = 0; i < want.size(); ++i) EXPECT_NE(lines[i].find(want[i]), std::string::npos) << lines[i];
  }
}

}  // namespace
}  // namespace potrs_test
