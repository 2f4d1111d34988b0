// Public ormqr / unmqr and their scratchpad queries: products against the host LAPACK for every
// side and trans, on both devices and memory models, k on both sides of 512; the reflectors never
// written (also by two calls sharing them on two queues); the scratchpad honoured as given (larger,
// or a part of a larger buffer); argument errors with their positions; the info value read back;
// lower-case option letters on the blocked path; the blocked road's scratchpad used to its end; a
// failed host allocation.
#include "../orgqr/orthogonal_support.hpp"  // first: see there

#include <qorv_core_test.h>
#include <qorv_sycl_blas_testing.hpp>
#include <sycl/ext/standin/testing.hpp>

#include <algorithm>
#include <cctype>
#include <limits>
#include <string>
#include <thread>
#include <tuple>

#include "../../ucf/orthogonal/front.hpp"
#include "../common/late_write.hpp"
#include "../common/matrix_kinds.hpp"
#include "../common/stacked_calls.hpp"

namespace ucf = tavrin::qorv::lapack::ucf;
namespace li = tavrin::qorv::lapack::internal;
namespace gpu_testing = tavrin::qorv::gpu::testing;

namespace orth_test {
namespace {

struct problem {
  side s;
  long m, n, k, lda, ldc;
  long nq() const { return s == side::left ? m : n; }
};

// The public routine on copies of the operands (device USM, or buffers over them); c is read back.
// With `extra` > 0 the scratchpad holds `extra` elements more than the query asks for and is passed
// with the query's answer plus one (odd for float, and short of a buffer's own length).
template <typename T>
void run_apply(sycl::queue& q, model md, const problem& p, transpose t, const std::vector<T>& a,
               const std::vector<T>& tau, std::vector<T>& c, long extra = 0) {
  const long need = apply_size<T>(q, p.s, t, p.m, p.n, p.k, p.lda, p.ldc);
  const long lwork = need + extra, size = extra > 0 ? need + 1 : need;
  if (md == model::usm) {
    device_array<T> da(q, a), dt(q, tau), dc(q, c), ds(q, static_cast<std::size_t>(lwork));
    apply_typed<T>(q, p.s, t, p.m, p.n, p.k, da.get(), p.lda, dt.get(), dc.get(), p.ldc, ds.get(), size).wait();
    dc.read_into(c);
  } else {
    std::vector<T> ha = a, ht = tau;
    sycl::buffer<T> ab(ha.data(), sycl::range<1>(ha.size())), tb(ht.data(), sycl::range<1>(ht.size()));
    sycl::buffer<T> cb(c.data(), sycl::range<1>(c.size()));
    sycl::buffer<T> sb{sycl::range<1>(static_cast<std::size_t>(lwork))};
    apply_typed<T>(q, p.s, t, p.m, p.n, p.k, ab, p.lda, tb, cb, p.ldc, sb, size);
  }
}

template <typename T>
class Apply : public ::testing::Test {};
TYPED_TEST_SUITE(Apply, element_types);

// Small (k up to 512) and blocked (k > 512, a short block of one) on both sides, m > n and m = n, leading dimensions
// larger than needed (by more than 64 bytes in the rows of 57, 61 and 47, so that the host copies hold A and C at
// leading dimensions of their own); C's padding and A must come back bit for bit.
const problem gpu_problems[] = {{side::left, 0, 3, 0, 1, 1},       {side::left, 40, 0, 10, 41, 40},
                                {side::left, 50, 20, 20, 53, 51},  {side::right, 20, 50, 30, 50, 23},
                                {side::left, 30, 12, 10, 57, 61},  {side::right, 12, 30, 10, 47, 29},
                                {side::left, 40, 40, 40, 40, 40},  {side::left, 520, 9, 512, 520, 520},
                                {side::left, 700, 30, 600, 703, 701},
                                {side::right, 30, 650, 513, 651, 31}, {side::left, 530, 530, 530, 532, 530},
                                {side::right, 530, 530, 530, 530, 533}};
const problem cpu_problems[] = {{side::left, 50, 20, 20, 53, 51}, {side::right, 20, 50, 30, 50, 23},
                                {side::left, 30, 12, 10, 57, 61},  {side::left, 600, 20, 560, 601, 600}};

TYPED_TEST(Apply, MatchesTheHostLapack) {
  using T = TypeParam;
  unsigned seed = 3;
  for (device_kind d : both_devices) {
    sycl::queue q = make_queue(d);
    const auto run = [&](const problem& p) {
      const reflectors<T> r = make_reflectors<T>(p.nq(), p.k, p.lda, ++seed);
      const std::vector<T> c0 = make_matrix<T>(p.m, p.n, p.ldc, ++seed);
      for (transpose t : {transpose::nontrans, transposed<T>}) {
        std::vector<T> want = c0;
        host_apply(letter(p.s), letter(t), p.m, p.n, p.k, r.a, p.lda, r.tau, want, p.ldc);
        for (model md : both_models) {
          SCOPED_TRACE(std::string(name_of(d)) + " " + name_of(md) + " side " + letter(p.s) + " trans " + letter(t) +
                       " m " + std::to_string(p.m) + " n " + std::to_string(p.n) + " k " + std::to_string(p.k));
          std::vector<T> a = r.a, c = c0;
          run_apply<T>(q, md, p, t, a, r.tau, c);
          expect_close(c, want, c0, p.m, p.n, p.ldc, p.nq());
          EXPECT_EQ(bits_changed(a, r.a), 0);
        }
      }
    };
    if (d == device_kind::gpu) {
      for (const problem& p : gpu_problems) run(p);
    } else {
      for (const problem& p : cpu_problems) run(p);
    }
  }
}

// LAPACK's matrix kinds on both sides of the product, both devices and memory models: the reflectors
// geqrf leaves for a matrix of the kind (a zero column gives tau = 0, an identity reflector) applied
// to a C of the same kind, with k on both sides of 512 on the GPU (the host-copy and the blocked
// roads). Each product matches the host LAPACK's to ||got - want|| / (||want|| nq eps) <
// residual_threshold (in sums of absolute values), and applying the other trans to it gives C back to the same bound (Q is
// unitary, so the round trip measures the product's own error); A is never written.
TYPED_TEST(Apply, LapackMatrixKinds) {
  using T = TypeParam;
  const problem small[] = {{side::left, 40, 12, 30, 41, 42}, {side::right, 12, 40, 30, 41, 13}};
  const problem blocked{side::left, 530, 6, 520, 531, 530};
  for (qorv_test::lapack_kind kind : qorv_test::all_lapack_kinds) {
    for (device_kind d : both_devices) {
      sycl::queue q = make_queue(d);
      std::vector<problem> problems(std::begin(small), std::end(small));
      if (d == device_kind::gpu) problems.push_back(blocked);
      for (const problem& p : problems) {
        reflectors<T> r{qorv_test::lapack_matrix<T>(kind, p.nq(), p.k, p.lda, 81, qorv_test::nan_value<T>()), {}};
        r.tau = host_factor(r.a, p.nq(), p.k, p.lda);
        const std::vector<T> c0 = qorv_test::lapack_matrix<T>(kind, p.m, p.n, p.ldc, 82, T(7));
        for (transpose t : {transpose::nontrans, transposed<T>}) {
          const transpose back = t == transpose::nontrans ? transposed<T> : transpose::nontrans;
          std::vector<T> want = c0;
          host_apply(letter(p.s), letter(t), p.m, p.n, p.k, r.a, p.lda, r.tau, want, p.ldc);
          for (model md : both_models) {
            SCOPED_TRACE(std::string(qorv_test::name_of(kind)) + " " + name_of(d) + " " + name_of(md) + " side " +
                         letter(p.s) + " trans " + letter(t) + " k " + std::to_string(p.k));
            std::vector<T> a = r.a, c = c0;
            run_apply<T>(q, md, p, t, a, r.tau, c);
            expect_close(c, want, c0, p.m, p.n, p.ldc, p.nq(), true);
            run_apply<T>(q, md, p, back, a, r.tau, c);
            expect_close(c, c0, c0, p.m, p.n, p.ldc, p.nq(), true);
            EXPECT_EQ(bits_changed(a, r.a), 0);
          }
        }
      }
    }
  }
}

// Two calls that share A (and tau) on two queues, k > 512, each on its own C: both products are
// right and A is bit for bit its input (its diagonal holds R, never the unit the reflectors imply).
TYPED_TEST(Apply, ConcurrentCallsShareTheReflectors) {
  using T = TypeParam;
  const problem p{side::left, 640, 24, 600, 640, 640};
  const reflectors<T> r = make_reflectors<T>(p.m, p.k, p.lda, 11);
  const std::vector<T> c0 = make_matrix<T>(p.m, p.n, p.ldc, 12), c1 = make_matrix<T>(p.m, p.n, p.ldc, 13);
  std::vector<T> want0 = c0, want1 = c1;
  host_apply('L', 'N', p.m, p.n, p.k, r.a, p.lda, r.tau, want0, p.ldc);
  host_apply('L', letter(transposed<T>), p.m, p.n, p.k, r.a, p.lda, r.tau, want1, p.ldc);
  for (device_kind d : both_devices) {
    sycl::queue q0 = make_queue(d), q1 = make_queue(d);
    const long l0 = apply_size<T>(q0, p.s, transpose::nontrans, p.m, p.n, p.k, p.lda, p.ldc);
    const long l1 = apply_size<T>(q1, p.s, transposed<T>, p.m, p.n, p.k, p.lda, p.ldc);
    for (model md : both_models) {
      SCOPED_TRACE(std::string(name_of(d)) + " " + name_of(md));
      std::vector<T> a = r.a, got0 = c0, got1 = c1;
      const auto both = [&](auto call0, auto call1) {
        std::thread other(call1);
        call0();
        other.join();
      };
      if (md == model::usm) {
        device_array<T> da(q0, a), dt(q0, r.tau), dc0(q0, c0), dc1(q1, c1), ds0(q0, l0), ds1(q1, l1);
        both([&] { apply_typed<T>(q0, p.s, transpose::nontrans, p.m, p.n, p.k, da.get(), p.lda, dt.get(), dc0.get(),
                                  p.ldc, ds0.get(), l0).wait(); },
             [&] { apply_typed<T>(q1, p.s, transposed<T>, p.m, p.n, p.k, da.get(), p.lda, dt.get(), dc1.get(), p.ldc,
                                  ds1.get(), l1).wait(); });
        da.read_into(a);
        dc0.read_into(got0);
        dc1.read_into(got1);
      } else {
        std::vector<T> ht = r.tau;
        sycl::buffer<T> ab(a.data(), sycl::range<1>(a.size())), tb(ht.data(), sycl::range<1>(ht.size()));
        sycl::buffer<T> cb0(got0.data(), sycl::range<1>(got0.size())), cb1(got1.data(), sycl::range<1>(got1.size()));
        sycl::buffer<T> sb0{sycl::range<1>(static_cast<std::size_t>(l0))}, sb1{sycl::range<1>(static_cast<std::size_t>(l1))};
        both([&] { apply_typed<T>(q0, p.s, transpose::nontrans, p.m, p.n, p.k, ab, p.lda, tb, cb0, p.ldc, sb0, l0); },
             [&] { apply_typed<T>(q1, p.s, transposed<T>, p.m, p.n, p.k, ab, p.lda, tb, cb1, p.ldc, sb1, l1); });
      }
      EXPECT_EQ(bits_changed(a, r.a), 0);
      expect_close(got0, want0, c0, p.m, p.n, p.ldc, p.nq());
      expect_close(got1, want1, c1, p.m, p.n, p.ldc, p.nq());
    }
  }
}

// Called with no dependencies on an in-order queue, Q's application starts after the work submitted
// before it, which here writes the reflectors and C late into shared memory (which the host copies
// take on the calling thread): C equals that of a call on the written values, on both devices.
TYPED_TEST(Apply, UsmCallsOnAnInOrderQueueStartAfterEarlierWork) {
  using T = TypeParam;
  const problem p{side::left, 50, 20, 20, 53, 51};
  const reflectors<T> r = make_reflectors<T>(p.nq(), p.k, p.lda, 61);
  const std::vector<T> c0 = make_matrix<T>(p.m, p.n, p.ldc, 62);
  for (device_kind d : both_devices) {
    SCOPED_TRACE(name_of(d));
    sycl::queue q = qorv_test::in_order_queue(d);
    const long size = apply_size<T>(q, p.s, transposed<T>, p.m, p.n, p.k, p.lda, p.ldc);
    auto apply = [&](bool late) {
      T* a = sycl::malloc_shared<T>(r.a.size(), q);
      T* c = sycl::malloc_shared<T>(c0.size(), q);
      device_array<T> dt(q, r.tau), ds(q, static_cast<std::size_t>(size));
      qorv_test::place(q, a, r.a, std::vector<T>(r.a.size(), T(0)), late);
      qorv_test::place(q, c, c0, std::vector<T>(c0.size(), T(0)), late);
      apply_typed<T>(q, p.s, transposed<T>, p.m, p.n, p.k, a, p.lda, dt.get(), c, p.ldc, ds.get(), size)
          .wait_and_throw();
      q.wait();
      std::vector<T> out(c, c + c0.size());
      sycl::free(a, q);
      sycl::free(c, q);
      return out;
    };
    EXPECT_EQ(bits_changed(apply(true), apply(false)), 0);
  }
}

// The product on a C with another matrix stacked in the rows past it under the same leading
// dimension (USM, off the CPU, k up to 512): what a call on the other writes there meanwhile must stay.
TYPED_TEST(Apply, LeavesTheRowsPastTheMatrixToOtherCalls) {
  using T = TypeParam;
  const long big = 2000, ldc = big + 3, cols = 300, reflectors = 300;
  sycl::queue q = qorv_test::make_queue(qorv_test::device_kind::gpu);
  std::mt19937 gen(93);
  const std::vector<T> a = qorv_test::random_matrix<T>(big, reflectors, big, gen, T(0));
  const std::vector<T> tau = qorv_test::random_matrix<T>(reflectors, 1, reflectors, gen, T(0));
  const auto call = [&](T* c, long m, const auto& go) {
    const long k = std::min(m, reflectors);
    const long size = apply_size<T>(q, side::left, transpose::nontrans, m, cols, k, big, ldc);
    device_array<T> da(q, a), dt(q, tau), ds(q, static_cast<std::size_t>(size));
    go();
    apply_typed<T>(q, side::left, transpose::nontrans, m, cols, k, da.get(), big, dt.get(), c, ldc, ds.get(), size)
        .wait_and_throw();
  };
  qorv_test::expect_rows_past_the_matrix_kept(q, qorv_test::random_matrix<T>(ldc, cols, ldc, gen, T(0)), ldc, big, call,
                                             "ormqr");
}

// A scratchpad larger than the query's answer, and one that is a part of a larger buffer at an
// offset (with its own size, odd for float), are accepted on both paths; the elements outside the
// part keep their values.
TYPED_TEST(Apply, ScratchpadAsGiven) {
  using T = TypeParam;
  for (device_kind d : both_devices) {
    sycl::queue q = make_queue(d);
    for (const problem& p : {problem{side::left, 60, 7, 30, 60, 60}, problem{side::right, 9, 560, 520, 560, 9}}) {
      SCOPED_TRACE(std::string(name_of(d)) + " k " + std::to_string(p.k));
      const reflectors<T> r = make_reflectors<T>(p.nq(), p.k, p.lda, 21);
      const std::vector<T> c0 = make_matrix<T>(p.m, p.n, p.ldc, 22);
      std::vector<T> want = c0;
      host_apply(letter(p.s), 'N', p.m, p.n, p.k, r.a, p.lda, r.tau, want, p.ldc);
      for (model md : both_models) {
        std::vector<T> c = c0;
        run_apply<T>(q, md, p, transpose::nontrans, r.a, r.tau, c, 1001);
        expect_close(c, want, c0, p.m, p.n, p.ldc, p.nq());
      }
      // A part of a larger buffer: the ucf front takes the offset of the caller's view.
      const long need = apply_size<T>(q, p.s, transpose::nontrans, p.m, p.n, p.k, p.lda, p.ldc) + 1;
      const long before = 3, after = 5;
      std::vector<T> whole(static_cast<std::size_t>(before + need + after), T(7));
      std::vector<T> a = r.a, tau = r.tau, c = c0;
      {
        sycl::buffer<T> ab(a.data(), sycl::range<1>(a.size())), tb(tau.data(), sycl::range<1>(tau.size()));
        sycl::buffer<T> cb(c.data(), sycl::range<1>(c.size())), wb(whole.data(), sycl::range<1>(whole.size()));
        using ucf::api;
        ucf::orth::ormqr<T, api::buffer>(q, p.s, transpose::nontrans, p.m, p.n, p.k,
                                         ucf::mem<const T, api::buffer, 2>(ab, 0, 0, 0, 0), p.lda,
                                         ucf::mem<const T, api::buffer, 1>(tb, 0, 0), ucf::mem<T, api::buffer, 2>(cb, 0, 0, 0, 0),
                                         p.ldc, ucf::mem<T, api::buffer, 1>(wb, 0, before), need, {});
      }
      expect_close(c, want, c0, p.m, p.n, p.ldc, p.nq());
      for (long i = 0; i < before; ++i) EXPECT_EQ(whole[i], T(7));
      for (long i = before + need; i < before + need + after; ++i) EXPECT_EQ(whole[i], T(7));
    }
  }
}

// Lower-case letters reach the blocked path through the character-typed entry and mean what the
// upper-case ones do.
TYPED_TEST(Apply, LowerCaseLettersOnTheBlockedPath) {
  using T = TypeParam;
  using ucf::api;
  sycl::queue q = make_queue(device_kind::gpu);
  const problem p{side::right, 12, 600, 530, 600, 12};
  const reflectors<T> r = make_reflectors<T>(p.nq(), p.k, p.lda, 31);
  const std::vector<T> c0 = make_matrix<T>(p.m, p.n, p.ldc, 32);
  for (const char* letters : {"rn", "rt", "rc"}) {
    if (letters[1] == (is_complex_v<T> ? 't' : 'c')) continue;
    std::vector<T> want = c0;
    host_apply(char(std::toupper(letters[0])), char(std::toupper(letters[1])), p.m, p.n, p.k, r.a, p.lda, r.tau, want,
               p.ldc);
    const long lwork = ucf::orth::blocked_scratch(p.nq(), p.m, p.k, letters[1] != 'n');
    device_array<T> da(q, r.a), dt(q, r.tau), dc(q, c0), ds(q, static_cast<std::size_t>(lwork + 2));
    std::vector<T> host(static_cast<std::size_t>(ucf::orth::blocked_host(p.nq(), p.k)));
    const ucf::mem<T, api::usm, 1> scratch = ucf::orth::usm_vector<T>(ds.get());
    ucf::orth::ormqr<T, T*>(li::orthogonal_plan(q), q, letters[0], letters[1], p.m, p.n, p.k,
                            ucf::orth::operand<const T*>(da.get()), p.lda, ucf::orth::operand<const T*>(dt.get()),
                            ucf::orth::operand<T*>(dc.get()), p.ldc, ucf::operand_of(scratch), lwork,
                            ucf::operand_of(ucf::orth::info_slot_of(scratch, lwork)), host.data(), {})
        .wait();
    std::vector<T> c = c0;
    dc.read_into(c);
    SCOPED_TRACE(letters);
    expect_close(c, want, c0, p.m, p.n, p.ldc, p.nq());
  }
}

// The blocked road's scratchpad is what it uses: filled with a sentinel past the query's answer, the
// elements beyond it keep the sentinel and the last element of each panel slot is written, on
// both sides and in both orders of application, k a multiple of the block width and not (a short
// last block that is or is not the largest panel of its slot).
TYPED_TEST(Apply, BlockedScratchpadIsUsedToItsEnd) {
  using T = TypeParam;
  sycl::queue q = make_queue(device_kind::gpu);
  const problem problems[] = {{side::left, 700, 5, 600, 700, 700},
                              {side::left, 660, 4, 640, 660, 660},
                              {side::right, 6, 660, 620, 660, 6},
                              {side::right, 5, 700, 640, 700, 5}};
  const T sentinel(-12345);
  const long guard = 64;
  for (const problem& p : problems) {
    const reflectors<T> r = make_reflectors<T>(p.nq(), p.k, p.lda, 51);
    const std::vector<T> c0 = make_matrix<T>(p.m, p.n, p.ldc, 52);
    for (transpose t : {transpose::nontrans, transposed<T>}) {
      SCOPED_TRACE(std::string("side ") + letter(p.s) + " trans " + letter(t) + " k " + std::to_string(p.k));
      std::vector<T> want = c0;
      host_apply(letter(p.s), letter(t), p.m, p.n, p.k, r.a, p.lda, r.tau, want, p.ldc);
      const long need = apply_size<T>(q, p.s, t, p.m, p.n, p.k, p.lda, p.ldc);
      device_array<T> da(q, r.a), dt(q, r.tau), dc(q, c0);
      device_array<T> ds(q, std::vector<T>(static_cast<std::size_t>(need + guard), sentinel));
      apply_typed<T>(q, p.s, t, p.m, p.n, p.k, da.get(), p.lda, dt.get(), dc.get(), p.ldc, ds.get(), need).wait();
      std::vector<T> c = c0, w(static_cast<std::size_t>(need + guard));
      dc.read_into(c);
      ds.read_into(w);
      expect_close(c, want, c0, p.m, p.n, p.ldc, p.nq());
      for (long i = need; i < need + guard; ++i) ASSERT_EQ(w[i], sentinel) << i;
      const bool left = p.s == side::left;
      const ucf::orth::blocked_layout l =
          ucf::orth::blocked_scratch_layout(p.nq(), left ? p.n : p.m, p.k, left != (t != transpose::nontrans));
      EXPECT_NE(w[l.panel[1] - 1], sentinel);
      EXPECT_NE(w[l.work - 1], sentinel);
    }
  }
}

// The dispatcher takes the road of the plan its front hands it, not one of its own: on a GPU queue,
// a plan made for a CPU device runs the host LAPACK in a host task on the caller's memory (the host
// workspace stays as it was), the GPU's own plan stages host copies in it. Both give the host
// LAPACK's product.
TYPED_TEST(Apply, DispatcherFollowsItsFrontsPlan) {
  using T = TypeParam;
  using ucf::api;
  sycl::queue gpu = make_queue(device_kind::gpu), cpu = make_queue(device_kind::cpu);
  const problem p{side::left, 30, 12, 20, 31, 32};
  const reflectors<T> r = make_reflectors<T>(p.nq(), p.k, p.lda, 41);
  const std::vector<T> c0 = make_matrix<T>(p.m, p.n, p.ldc, 42);
  std::vector<T> want = c0;
  host_apply('L', 'N', p.m, p.n, p.k, r.a, p.lda, r.tau, want, p.ldc);
  const ucf::orth::needs staged = ucf::orth::plan_apply<T>(li::orthogonal_plan(gpu), "ormqr", ucf::orth::apply_query,
                                                           p.s, transpose::nontrans, p.m, p.n, p.k, p.lda, p.ldc);
  ASSERT_GT(staged.host, 0);
  const T untouched(-3);
  for (bool host_task : {true, false}) {
    SCOPED_TRACE(host_task ? "plan of a CPU device" : "plan of the GPU");
    const li::orthogonal_plan plan(host_task ? cpu : gpu);
    // The scratchpad and the info slot of the road that runs (the host task works in the scratchpad).
    const ucf::orth::needs own = ucf::orth::plan_apply<T>(plan, "ormqr", ucf::orth::apply_query, p.s,
                                                          transpose::nontrans, p.m, p.n, p.k, p.lda, p.ldc);
    device_array<T> da(gpu, r.a), dt(gpu, r.tau), dc(gpu, c0), ds(gpu, static_cast<std::size_t>(own.required));
    std::vector<T> host(static_cast<std::size_t>(staged.host), untouched);
    const ucf::mem<T, api::usm, 1> scratch = ucf::orth::usm_vector<T>(ds.get());
    ucf::orth::ormqr<T, T*>(plan, gpu, 'L', 'N', p.m, p.n, p.k, ucf::orth::operand<const T*>(da.get()), p.lda,
                            ucf::orth::operand<const T*>(dt.get()), ucf::orth::operand<T*>(dc.get()), p.ldc,
                            ucf::operand_of(scratch), own.lwork,
                            ucf::operand_of(ucf::orth::info_slot_of(scratch, own.slot)), host.data(), {})
        .wait();
    std::vector<T> c = c0;
    dc.read_into(c);
    expect_close(c, want, c0, p.m, p.n, p.ldc, p.nq());
    const long kept = std::count(host.begin(), host.end(), untouched);
    if (host_task) {
      EXPECT_EQ(kept, staged.host);
    } else {
      EXPECT_LT(kept, staged.host);
    }
  }
}

// Argument errors: options and sizes in LAPACK's order, operands against their footprints, then the
// scratchpad; the refused transposition of each kind at its exact position; the query at its own
// positions.
TYPED_TEST(Apply, RefusesHostileInput) {
  using T = TypeParam;
  const std::string name = apply_name<T>();
  const side bad_side = static_cast<side>(2);
  const long big = std::numeric_limits<long>::max() / 2;
  struct bad {
    side s;
    transpose t;
    long m, n, k, lda, ldc, position;
  };
  const transpose N = transpose::nontrans;
  const bad cases[] = {
      {bad_side, static_cast<transpose>(2), 5, 5, 5, 5, 5, 2}, {side::left, refused<T>, 5, 5, 5, 5, 5, 3},
      {side::left, static_cast<transpose>(2), 5, 5, 5, 5, 5, 3}, {side::left, N, -1, -1, -1, 0, 0, 4},
      {side::left, N, 5, -1, 5, 5, 5, 5},  {side::left, N, 5, 5, -1, 5, 5, 6},
      {side::left, N, 5, 50, 6, 5, 5, 6},  {side::right, N, 50, 5, 6, 50, 50, 6},
      {side::left, N, 0, 0, 0, 0, 1, 8},   {side::left, N, 0, 0, 0, 1, 0, 11},
      {side::left, N, 4, 5, 3, 3, 4, 8},   {side::left, N, 4, 5, 3, big, 4, 8},
      {side::left, N, 4, 5, 3, 4, big, 11}};
  for (device_kind d : both_devices) {
    sycl::queue q = make_queue(d);
    device_array<T> a(q, 64), tau(q, 8), c(q, 64), s(q, 4096);
    for (const bad& b : cases) {
      SCOPED_TRACE(std::string(name_of(d)) + " position " + std::to_string(b.position));
      const argument_failure f = failure_of([&] {
        apply_typed<T>(q, b.s, b.t, b.m, b.n, b.k, a.get(), b.lda, tau.get(), c.get(), b.ldc, s.get(), 4096);
      });
      EXPECT_EQ(f.routine, name);
      EXPECT_EQ(f.position, b.position);
      EXPECT_EQ(f.what, illegal_argument_text(name, b.position));
    }
    // Operands: null USM pointers, buffers short from their offset, the scratchpad too small.
    const long need = apply_size<T>(q, side::left, N, 6, 5, 4, 6, 6);
    const auto usm = [&](T* pa, T* pt, T* pc, T* ps, long size) {
      return failure_of([&] { apply_typed<T>(q, side::left, N, 6, 5, 4, pa, 6, pt, pc, 6, ps, size); }).position;
    };
    EXPECT_EQ(usm(nullptr, tau.get(), c.get(), s.get(), need), 7);
    EXPECT_EQ(usm(a.get(), nullptr, c.get(), s.get(), need), 9);
    EXPECT_EQ(usm(a.get(), tau.get(), nullptr, s.get(), need), 10);
    EXPECT_EQ(usm(a.get(), tau.get(), c.get(), nullptr, need), 12);
    EXPECT_EQ(usm(a.get(), tau.get(), c.get(), s.get(), need - 1), 12);
    EXPECT_EQ(usm(a.get(), tau.get(), c.get(), s.get(), -1), 12);
    const auto buffers = [&](std::size_t na, std::size_t nt, std::size_t nc, std::size_t ns, long size) {
      sycl::buffer<T> ab{sycl::range<1>(na)}, tb{sycl::range<1>(nt)}, cb{sycl::range<1>(nc)}, sb{sycl::range<1>(ns)};
      return failure_of([&] { apply_typed<T>(q, side::left, N, 6, 5, 4, ab, 6, tb, cb, 6, sb, size); }).position;
    };
    const std::size_t sn = static_cast<std::size_t>(need);
    EXPECT_EQ(buffers(23, 4, 30, sn, need), 7);
    EXPECT_EQ(buffers(24, 3, 30, sn, need), 9);
    EXPECT_EQ(buffers(24, 4, 29, sn, need), 10);
    EXPECT_EQ(buffers(24, 4, 30, sn - 1, need), 12);
    EXPECT_EQ(buffers(24, 4, 30, sn, need), 0);
    // The query checks at its own positions (lda 7, ldc 8).
    const std::string query = name + "_scratchpad_size";
    for (auto [lda, ldc, position] : {std::tuple{5L, 6L, 7L}, std::tuple{6L, 5L, 8L}}) {
      const argument_failure f = failure_of([&] { apply_size<T>(q, side::left, N, 6, 5, 4, lda, ldc); });
      EXPECT_EQ(f.routine, query);
      EXPECT_EQ(f.position, position);
    }
  }
}

// The host workspace query starts from 0 and its rejection is reported, at the caller's position.
TYPED_TEST(Apply, HostQueryRejectionIsReported) {
  using T = TypeParam;
  const argument_failure f = failure_of([] {
    ucf::orth::apply_query_lwork<T>("ormqr_scratchpad_size", ucf::orth::apply_query, side::left,
                                    transpose::nontrans, 6, 5, 4, 2, 6);
  });
  EXPECT_EQ(f.routine, "ormqr_scratchpad_size");
  EXPECT_EQ(f.position, 7);
}

// An argument error of the host routine lands in the info slot and is read back: on buffers (every
// device) and on USM off the CPU the call reports it at that argument's position.
TYPED_TEST(Apply, InfoSlotIsReadBack) {
  using T = TypeParam;
  using ucf::api;
  for (device_kind d : both_devices) {
    sycl::queue q = make_queue(d);
    SCOPED_TRACE(name_of(d));
    std::vector<T> a(16, T(0)), tau(4, T(0)), c(16, T(1)), work(64, T(0));
    sycl::buffer<T> ab(a.data(), sycl::range<1>(16)), tb(tau.data(), sycl::range<1>(4));
    sycl::buffer<T> cb(c.data(), sycl::range<1>(16)), wb(work.data(), sycl::range<1>(64));
    const ucf::mem<T, api::buffer, 1> scratch(wb, 0, 0);
    const ucf::orth::info_slot<api::buffer> slot = ucf::orth::info_slot_of(scratch, 40);
    std::vector<T> host(256);
    // ldc 1 < m 4: the host routine's argument 10, the call's 11.
    sycl::event e =
        ucf::orth::ormqr<T, sycl::buffer<T, 1>>(li::orthogonal_plan(q), q, 'L', 'N', 4, 4, 2,
                                                ucf::operand_of(ucf::mem<const T, api::buffer, 2>(ab, 0, 0, 0, 0)), 4,
                                                ucf::operand_of(ucf::mem<const T, api::buffer, 1>(tb, 0, 0)),
                                                ucf::operand_of(ucf::mem<T, api::buffer, 2>(cb, 0, 0, 0, 0)), 1,
                                                ucf::operand_of(scratch), 32, ucf::operand_of(slot), host.data(), {});
    const argument_failure f = failure_of([&] { ucf::orth::report_info<api::buffer>(q, slot, e, "ormqr"); });
    // The info value is back before C is: the host workspace stays until the call's event is complete.
    e.wait();
    EXPECT_EQ(f.routine, "ormqr");
    EXPECT_EQ(f.position, 11);
  }
}

// A host workspace that cannot be allocated is reported as host_bad_alloc before anything is
// submitted: C keeps its values and the verbose depth its level.
TYPED_TEST(Apply, FailedHostAllocation) {
  using T = TypeParam;
  sycl::queue q = make_queue(device_kind::gpu);
  device_array<T> a(q, 4), tau(q, 2), c(q, 4), s(q, 4096);
  const std::vector<T> c0(4, T(5));
  q.memcpy(c.get(), c0.data(), 4 * sizeof(T)).wait();
  const long need = apply_size<T>(q, side::left, transpose::nontrans, 2, 2, 2, 2, 2);
  sycl::ext::standin::fail_next_allocation(sycl::usm::alloc::host);
  EXPECT_THROW(apply_typed<T>(q, side::left, transpose::nontrans, 2, 2, 2, a.get(), 2, tau.get(), c.get(), 2, s.get(),
                              need),
               tavrin::qorv::host_bad_alloc);
  std::vector<T> got(4);
  c.read_into(got);
  EXPECT_EQ(got, c0);
  EXPECT_EQ(gpu_testing::verbose_depth(), 0);
}

// Verbose mode 1 writes one line per call with the precision letter and the options spelled out.
TEST(ApplyVerbose, OneLinePerCall) {
  sycl::queue q = make_queue(device_kind::gpu);
  qorv_core_test_set_verbose_mode(1);
  gpu_testing::verbose_capture capture;
  const long need = lapack::ormqr_scratchpad_size<double>(q, side::left, transpose::trans, 4, 3, 2, 4, 4);
  device_array<double> a(q, 8), tau(q, 2), c(q, 12), s(q, static_cast<std::size_t>(need));
  lapack::ormqr(q, side::left, transpose::trans, 4, 3, 2, a.get(), 4, tau.get(), c.get(), 4, s.get(), need).wait();
  qorv_core_test_set_verbose_mode(0);
  const std::vector<std::string> lines = capture.lines();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("tavrin::qorv::lapack::dormqr(side=left,trans=trans,m=4,n=3,k=2,lda=4,ldc=4)"),
            std::string::npos)
      << lines[0];
  EXPECT_EQ(gpu_testing::verbose_depth(), 0);
}

}  // namespace
}  // namespace orth_test
