// The public gebrd on both devices and both memory models: ||A - Q B P^H|| with Q and P formed on the
// host from the returned reflectors, d and e against the host LAPACK, guards past every output, the
// argument checks with their positions and the scratchpad query as the exact limit (never below one
// element, so an empty matrix reaches the host routine with a legal work length).
#include "../gesvd/svd_support.hpp"

#include <chrono>
#include <future>
#include <thread>

namespace svd_test {
namespace {

template <typename T>
class Gebrd : public ::testing::Test {};
TYPED_TEST_SUITE(Gebrd, element_types);

template <typename T>
void run_gebrd(sycl::queue& q, memory_model mm, long m, long n, std::vector<T>& a, long lda,
               std::vector<real_t<T>>& d, std::vector<real_t<T>>& e, std::vector<T>& tauq, std::vector<T>& taup,
               long scratch) {
  std::vector<T> pad(std::max(1L, scratch), T(0));
  run_on(
      q, mm,
      [&](auto&& pa, auto&& pd, auto&& pe, auto&& pq, auto&& pp, auto&& pw) {
        return lapack::gebrd(q, m, n, pa, lda, pd, pe, pq, pp, pw, scratch);
      },
      a, d, e, tauq, taup, pad);
}

// Q (m x k) or P^H (k x n) from gebrd's reflectors, through the host's orgbr / ungbr.
template <typename T>
std::vector<T> form_factor(char vect, long m, long n, std::vector<T> a, long lda, const std::vector<T>& tau) {
  const long k = std::min(m, n);
  long rows = vect == 'Q' ? m : k, cols = vect == 'Q' ? k : n, kk = vect == 'Q' ? n : m, lwork = -1, info = 0;
  T query{};
  const auto call = [&](T* work) {
    if constexpr (lapack::is_complex_v<T>) {
      host_ungbr(&vect, &rows, &cols, &kk, a.data(), &lda, tau.data(), work, &lwork, &info, 1);
    } else {
      host_orgbr(&vect, &rows, &cols, &kk, a.data(), &lda, tau.data(), work, &lwork, &info, 1);
    }
  };
  call(&query);
  lwork = std::max(1L, static_cast<long>(std::real(query)));
  std::vector<T> work(lwork);
  call(work.data());
  EXPECT_EQ(info, 0);
  return a;
}

TYPED_TEST(Gebrd, ReducesToBidiagonalFormWithGuardsKept) {
  using T = TypeParam;
  using R = real_t<T>;
  struct shape {
    long m, n, lda;
  };
  const shape shapes[] = {{9, 5, 11}, {5, 9, 5}, {6, 6, 7}, {1, 1, 1}, {0, 0, 1}, {0, 3, 1}};
  unsigned seed = 3300;
  for (const shape& sh : shapes) {
    const long m = sh.m, n = sh.n, lda = sh.lda, k = std::min(m, n);
    const std::vector<T> a0 = random_matrix<T>(m, n, lda, ++seed);
    // The host LAPACK on the same data: the oracle of d and e.
    std::vector<T> ha = a0, htq(k + 1), htp(k + 1), hw(1);
    std::vector<R> hd(k + 1), he(k + 1);
    long hm = m, hn = n, hlda = lda, hlwork = -1, hinfo = 0;
    host_gebrd(&hm, &hn, ha.data(), &hlda, hd.data(), he.data(), htq.data(), htp.data(), hw.data(), &hlwork, &hinfo);
    hlwork = std::max(1L, static_cast<long>(std::real(hw[0])));
    hw.resize(hlwork);
    host_gebrd(&hm, &hn, ha.data(), &hlda, hd.data(), he.data(), htq.data(), htp.data(), hw.data(), &hlwork, &hinfo);
    for (device_kind dk : both_devices)
      for (memory_model mm : both_models) {
        sycl::queue q = qorv_test::make_queue(dk);
        SCOPED_TRACE(std::string(name_of(dk)) + " " + name_of(mm) + " m=" + std::to_string(m) +
                     " n=" + std::to_string(n));
        std::vector<T> a = a0, tauq(k + 1, guard_value<T>()), taup(k + 1, guard_value<T>());
        std::vector<R> d(k + 1, guard_value<R>()), e(k + 1, guard_value<R>());
        const long scratch = lapack::gebrd_scratchpad_size<T>(q, m, n, lda);
        EXPECT_GE(scratch, 1);
        run_gebrd(q, mm, m, n, a, lda, d, e, tauq, taup, scratch);
        EXPECT_TRUE(guards_kept(d, 1, k, 1, k, 0, "d"));
        EXPECT_TRUE(guards_kept(e, 1, std::max(0L, k - 1), 1, std::max(1L, k - 1), 0, "e"));
        EXPECT_TRUE(guards_kept(tauq, 1, k, 1, k, 0, "tauq"));
        EXPECT_TRUE(guards_kept(taup, 1, k, 1, k, 0, "taup"));
        for (long j = 0; j < n; ++j)
          for (long i = m; i < lda; ++i) EXPECT_TRUE(qorv_test::same_bits(a[i + j * lda], a0[i + j * lda]));
        if (k == 0) continue;
        const double tol = residual_threshold * std::max(m, n) * lapack_eps<T>() * frobenius(m, n, a0.data(), lda);
        for (long i = 0; i < k; ++i) EXPECT_NEAR(d[i], hd[i], tol) << "d[" << i << "]";
        for (long i = 0; i + 1 < k; ++i) EXPECT_NEAR(e[i], he[i], tol) << "e[" << i << "]";
        const std::vector<T> qf = form_factor('Q', m, n, a, lda, tauq), pf = form_factor('P', m, n, a, lda, taup);
        EXPECT_LE(orthogonality(m, k, qf.data(), lda, true), residual_threshold) << "Q";
        EXPECT_LE(orthogonality(k, n, pf.data(), lda, false), residual_threshold) << "P";
        EXPECT_LE(factor_residual(m, n, a0, lda, qf.data(), lda, k, d.data(), e.data(), m >= n, pf.data(), lda),
                  residual_threshold);
      }
  }
}

TYPED_TEST(Gebrd, RefusesEachBadArgumentAtItsPosition) {
  using T = TypeParam;
  using R = real_t<T>;
  struct bad {
    long m, n, lda;
    int short_operand;  // 0 none, else the position of the operand given null (USM) or one element short
    long scratch_less;
    long position;
  };
  const bad cases[] = {{-1, -1, 1, 0, 0, 2}, {3, -1, 3, 0, 0, 3}, {0, 2, 0, 0, 0, 5}, {4, 3, 3, 0, 0, 5},
                       {4, 3, 4, 4, 0, 4},   {4, 3, 4, 6, 0, 6},  {4, 3, 4, 7, 0, 7}, {4, 3, 4, 8, 0, 8},
                       {4, 3, 4, 9, 0, 9},   {4, 3, 4, 0, 1, 10}, {0, 0, 1, 0, 1, 10},
                       {1L << 40, 1L << 40, 1L << 40, 0, 0, 4}};  // a footprint no memory holds
  for (device_kind dk : both_devices)
    for (memory_model mm : both_models)
      for (const bad& c : cases) {
        sycl::queue q = qorv_test::make_queue(dk);
        SCOPED_TRACE(std::string(name_of(dk)) + " " + name_of(mm) + " position " + std::to_string(c.position));
        const long m = std::max(0L, c.m), n = std::max(0L, c.n), k = std::min(m, n);
        const bool huge = m > 1000;
        // Off the CPU device a USM call takes the info slot alone (its host copy keeps the work array).
        const long taken = mm == memory_model::usm && dk != device_kind::cpu
                               ? (sizeof(T) == 4 ? 2 : 1)
                               : lapack::gebrd_scratchpad_size<T>(q, m, n, std::max(1L, m));
        const long scratch = huge ? 1 : taken - c.scratch_less;
        const auto size = [&](int pos, long need) {
          return huge ? 1L : std::max(1L, need - (c.short_operand == pos ? 1 : 0));
        };
        // (The huge case's footprint is not formed: it does not fit in 64 bits.)
        std::vector<T> a(size(4, huge ? 1 : (n - 1) * std::max(1L, c.lda) + m)), tq(size(8, k)), tp(size(9, k)),
            pad(std::max(1L, scratch));
        std::vector<R> d(size(6, k)), e(size(7, k - 1));
        const qorv_test::argument_failure f = qorv_test::failure_of([&] {
          if (mm == memory_model::usm) {
            const auto ptr = [&](auto& v, int pos) { return c.short_operand == pos ? nullptr : v.data(); };
            lapack::gebrd(q, c.m, c.n, ptr(a, 4), c.lda, ptr(d, 6), ptr(e, 7), ptr(tq, 8), ptr(tp, 9),
                          scratch > 0 ? pad.data() : nullptr, scratch, {})
                .wait();
          } else {
            sycl::buffer<T, 1> ba(a.data(), a.size()), bq(tq.data(), tq.size()), bp(tp.data(), tp.size()),
                bw(pad.data(), pad.size());
            sycl::buffer<R, 1> bd(d.data(), d.size()), be(e.data(), e.size());
            lapack::gebrd(q, c.m, c.n, ba, c.lda, bd, be, bq, bp, bw, scratch);
          }
        });
        EXPECT_EQ(f.position, c.position);
        EXPECT_EQ(f.what, qorv_test::illegal_argument_text("gebrd", c.position));
      }
}

// Off the CPU device a USM call reduces on a host copy whose pinned block holds the host LAPACK's work
// array, so it takes a scratchpad of the info slot alone, writes nothing past it and gives what a call
// on the queried scratchpad gives (it asked for the work array on the device as well, which nothing
// touched).
TYPED_TEST(Gebrd, HostCopyRoadTakesTheInfoSlotAlone) {
  using T = TypeParam;
  using R = real_t<T>;
  sycl::queue q = qorv_test::make_queue(device_kind::gpu);
  const long slot = sizeof(T) == 4 ? 2 : 1, guard = 8;
  for (auto [m, n] : {std::pair<long, long>{9, 5}, {5, 9}, {40, 40}}) {
    SCOPED_TRACE(::testing::Message() << m << " x " << n);
    const long k = std::min(m, n);
    const std::vector<T> a0 = random_matrix<T>(m, n, m, 77);
    std::vector<T> want_a = a0, want_q(k), want_p(k), a = a0, tq(k), tp(k);
    std::vector<R> want_d(k), want_e(k), d(k), e(k);
    run_gebrd(q, memory_model::usm, m, n, want_a, m, want_d, want_e, want_q, want_p,
              lapack::gebrd_scratchpad_size<T>(q, m, n, m));
    std::vector<T> fill(slot + guard, guard_value<T>()), pad = fill;
    run_on(
        q, memory_model::usm,
        [&](auto&& pa, auto&& pd, auto&& pe, auto&& pq, auto&& pp, auto&& pw) {
          return lapack::gebrd(q, m, n, pa, m, pd, pe, pq, pp, pw, slot);
        },
        a, d, e, tq, tp, pad);
    EXPECT_EQ(a, want_a);
    EXPECT_EQ(d, want_d);
    EXPECT_EQ(tq, want_q);
    long info = -1;
    std::memcpy(&info, pad.data(), sizeof info);
    EXPECT_EQ(info, 0);
    for (long x = slot; x < slot + guard; ++x) EXPECT_TRUE(qorv_test::same_bits(pad[x], fill[x])) << x;
  }
}

// Two blocks stacked in one array under one leading dimension: the second's rows lie between the
// first's m rows and its lda. A call on the first (USM, off the CPU) must not write them back, or
// a call on the second that finishes in the meantime loses its result. The first is large enough
// to be computing on its thread when the second runs.
TYPED_TEST(Gebrd, LeavesTheRowsPastTheMatrixToACallOnThem) {
  using T = TypeParam;
  using R = real_t<T>;
  const long big = 600, small = 3, lda = big + small;
  sycl::queue q = qorv_test::make_queue(device_kind::gpu);
  const std::vector<T> whole = random_matrix<T>(lda, big, lda, 3400);
  struct call {
    std::shared_ptr<R> d, e;
    std::shared_ptr<T> tq, tp, pad;
    long scratch;
  };
  const auto operands = [&](long k) {
    const long scratch = lapack::gebrd_scratchpad_size<T>(q, k, k, lda);
    return call{to_device(q, std::vector<R>(k)), to_device(q, std::vector<R>(k)), to_device(q, std::vector<T>(k)),
                to_device(q, std::vector<T>(k)), to_device(q, std::vector<T>(scratch)), scratch};
  };
  const auto run = [&](T* a, long k, call& c) {
    lapack::gebrd(q, k, k, a, lda, c.d.get(), c.e.get(), c.tq.get(), c.tp.get(), c.pad.get(), c.scratch, {}).wait();
  };
  // The second block's result alone.
  std::vector<T> alone(whole.size());
  {
    auto dev = to_device(q, whole);
    call c = operands(small);
    run(dev.get() + big, small, c);
    q.memcpy(alone.data(), dev.get(), whole.size() * sizeof(T)).wait();
  }
  auto dev = to_device(q, whole);
  call first = operands(big), second = operands(small);
  std::promise<void> started;
  std::thread other([&] {
    started.set_value();
    run(dev.get(), big, first);
  });
  started.get_future().wait();
  std::this_thread::sleep_for(std::chrono::milliseconds(25));
  run(dev.get() + big, small, second);
  other.join();
  std::vector<T> both(whole.size());
  q.memcpy(both.data(), dev.get(), whole.size() * sizeof(T)).wait();
  for (long j = 0; j < small; ++j)
    for (long i = big; i < lda; ++i)
      EXPECT_TRUE(qorv_test::same_bits(both[i + j * lda], alone[i + j * lda])) << "(" << i << ", " << j << ")";
}

}  // namespace
}  // namespace svd_test
