// Public orgqr / ungqr and their scratchpad queries: Q against the host LAPACK and orthonormal on both
// devices and memory models, leading dimensions larger than needed; the scratchpad honoured as given;
// argument errors with their positions; and the block reflector factor on both memory models.
#include "orthogonal_support.hpp"  // first: see there

#include <cctype>
#include <limits>
#include <random>
#include <string>

#include "../../ucf/orthogonal/front.hpp"
#include "../common/late_write.hpp"
#include "../common/matrix_kinds.hpp"
#include "../common/stacked_calls.hpp"

namespace ucf = tavrin::qorv::lapack::ucf;
namespace li = tavrin::qorv::lapack::internal;

namespace orth_test {
namespace {

struct shape {
  long m, n, k, lda;
};

template <typename T>
void run_generate(sycl::queue& q, model md, const shape& s, std::vector<T>& a, const std::vector<T>& tau,
                  long extra = 0) {
  // With extra > 0: a scratchpad longer than the size passed, which is the query's answer plus one.
  const long need = generate_size<T>(q, s.m, s.n, s.k, s.lda);
  const long lwork = need + extra, size = extra > 0 ? need + 1 : need;
  if (md == model::usm) {
    device_array<T> da(q, a), dt(q, tau), ds(q, static_cast<std::size_t>(lwork));
    generate_typed<T>(q, s.m, s.n, s.k, da.get(), s.lda, dt.get(), ds.get(), size).wait();
    da.read_into(a);
  } else {
    std::vector<T> ht = tau;
    sycl::buffer<T> ab(a.data(), sycl::range<1>(a.size())), tb(ht.data(), sycl::range<1>(ht.size()));
    sycl::buffer<T> sb{sycl::range<1>(static_cast<std::size_t>(lwork))};
    generate_typed<T>(q, s.m, s.n, s.k, ab, s.lda, tb, sb, size);
  }
}

// Q against the host's Q, ||Q^H Q - I|| / (n eps), and the padding rows bit for bit.
template <typename T>
void expect_q(const std::vector<T>& got, const std::vector<T>& want, const std::vector<T>& before, const shape& s) {
  expect_close(got, want, before, s.m, s.n, s.lda, s.m);
  if (s.n == 0) return;
  std::vector<T> q(static_cast<std::size_t>(s.m * s.n)), gram(static_cast<std::size_t>(s.n * s.n));
  for (long c = 0; c < s.n; ++c)
    for (long r = 0; r < s.m; ++r) q[r + c * s.m] = got[r + c * s.lda];
  long m = s.m, n = s.n;
  const T one(1), zero(0);
  host_gemm("C", "N", &n, &n, &m, &one, q.data(), &m, q.data(), &m, &zero, gram.data(), &n, 1, 1);
  for (long i = 0; i < n; ++i) gram[i + i * n] -= one;
  EXPECT_LT(frobenius(gram) / (n * lapack_eps<T>()), residual_threshold);
}

template <typename T>
class Generate : public ::testing::Test {};
TYPED_TEST_SUITE(Generate, element_types);

// {30, 20, 12, 71}: columns far enough apart that the host copies hold the matrix at a leading dimension of
// their own.
const shape shapes[] = {{0, 0, 0, 1},      {5, 0, 0, 5},       {10, 10, 0, 12},  {30, 20, 20, 33},
                        {30, 20, 12, 71},  {40, 40, 25, 40},  {200, 150, 150, 203}, {600, 550, 540, 600}};

TYPED_TEST(Generate, MatchesTheHostLapack) {
  using T = TypeParam;
  unsigned seed = 40;
  for (device_kind d : both_devices) {
    sycl::queue q = make_queue(d);
    for (const shape& s : shapes) {
      std::vector<T> input = make_matrix<T>(s.m, s.n, s.lda, ++seed);
      std::vector<T> tau = host_factor(input, s.m, s.n, s.lda);
      tau.resize(static_cast<std::size_t>(std::max(1L, s.k)));
      std::vector<T> want = input;
      host_generate(s.m, s.n, s.k, want, s.lda, tau);
      for (model md : both_models) {
        SCOPED_TRACE(std::string(name_of(d)) + " " + name_of(md) + " m " + std::to_string(s.m) + " n " +
                     std::to_string(s.n) + " k " + std::to_string(s.k));
        std::vector<T> a = input;
        run_generate<T>(q, md, s, a, tau);
        expect_q(a, want, input, s);
      }
    }
  }
}

// Called with no dependencies on an in-order queue, Q's generation starts after the work submitted
// before it, which here writes the reflectors late into shared memory (which the host copies take on
// the calling thread): Q equals that of a call on the written values, on both devices.
TYPED_TEST(Generate, UsmCallsOnAnInOrderQueueStartAfterEarlierWork) {
  using T = TypeParam;
  const shape s{30, 20, 20, 33};
  std::vector<T> input = make_matrix<T>(s.m, s.n, s.lda, 57);
  const std::vector<T> tau = host_factor(input, s.m, s.n, s.lda);
  for (device_kind d : both_devices) {
    SCOPED_TRACE(name_of(d));
    sycl::queue q = qorv_test::in_order_queue(d);
    const long size = generate_size<T>(q, s.m, s.n, s.k, s.lda);
    auto generate = [&](bool late) {
      T* a = sycl::malloc_shared<T>(input.size(), q);
      device_array<T> dt(q, tau), ds(q, static_cast<std::size_t>(size));
      qorv_test::place(q, a, input, std::vector<T>(input.size(), T(0)), late);
      generate_typed<T>(q, s.m, s.n, s.k, a, s.lda, dt.get(), ds.get(), size).wait_and_throw();
      q.wait();
      std::vector<T> out(a, a + input.size());
      sycl::free(a, q);
      return out;
    };
    EXPECT_EQ(bits_changed(generate(true), generate(false)), 0);
  }
}

// Q of a matrix with another stacked in the rows past it under the same leading dimension (USM, off
// the CPU, k up to 512): what a call on the other writes there meanwhile must stay.
TYPED_TEST(Generate, LeavesTheRowsPastTheMatrixToOtherCalls) {
  using T = TypeParam;
  const long big = 2000, lda = big + 3, cols = 500;
  sycl::queue q = qorv_test::make_queue(qorv_test::device_kind::gpu);
  std::mt19937 gen(92);
  const std::vector<T> tau = qorv_test::random_matrix<T>(cols, 1, cols, gen, T(0));
  const auto call = [&](T* a, long m, const auto& go) {
    const long n = std::min(m, cols);
    const long size = generate_size<T>(q, m, n, n, lda);
    device_array<T> dt(q, tau), ds(q, static_cast<std::size_t>(size));
    go();
    generate_typed<T>(q, m, n, n, a, lda, dt.get(), ds.get(), size).wait_and_throw();
  };
  qorv_test::expect_rows_past_the_matrix_kept(q, qorv_test::random_matrix<T>(lda, cols, lda, gen, T(0)), lda, big, call,
                                             "orgqr");
}

// The reflectors geqrf leaves for LAPACK's matrix kinds (a zero column gives tau = 0, a reflector that
// is the identity; the ill-conditioned and scaled kinds give reflectors of full range) generate Q as
// the host does, orthonormal to ||Q^H Q - I|| / (n eps) < residual_threshold, on both devices and
// memory models.
TYPED_TEST(Generate, LapackMatrixKinds) {
  using T = TypeParam;
  const shape s{40, 30, 30, 41};
  for (qorv_test::lapack_kind kind : qorv_test::all_lapack_kinds) {
    std::vector<T> input = qorv_test::lapack_matrix<T>(kind, s.m, s.n, s.lda, 71, T(5));
    const std::vector<T> tau = host_factor(input, s.m, s.n, s.lda);
    std::vector<T> want = input;
    host_generate(s.m, s.n, s.k, want, s.lda, tau);
    for (device_kind d : both_devices) {
      sycl::queue q = make_queue(d);
      for (model md : both_models) {
        SCOPED_TRACE(std::string(name_of(d)) + " " + name_of(md) + " " + qorv_test::name_of(kind));
        std::vector<T> a = input;
        run_generate<T>(q, md, s, a, tau);
        expect_q(a, want, input, s);
      }
    }
  }
}

// A larger scratchpad, and a part of a larger buffer at an offset, are accepted; the elements outside
// the part keep their values.
TYPED_TEST(Generate, ScratchpadAsGiven) {
  using T = TypeParam;
  using ucf::api;
  const shape s{50, 30, 30, 52};
  for (device_kind d : both_devices) {
    sycl::queue q = make_queue(d);
    SCOPED_TRACE(name_of(d));
    std::vector<T> input = make_matrix<T>(s.m, s.n, s.lda, 51);
    const std::vector<T> tau = host_factor(input, s.m, s.n, s.lda);
    std::vector<T> want = input;
    host_generate(s.m, s.n, s.k, want, s.lda, tau);
    for (model md : both_models) {
      std::vector<T> a = input;
      run_generate<T>(q, md, s, a, tau, 777);
      expect_q(a, want, input, s);
    }
    const long need = generate_size<T>(q, s.m, s.n, s.k, s.lda) + 1, before = 5, after = 2;
    std::vector<T> whole(static_cast<std::size_t>(before + need + after), T(3)), a = input, ht = tau;
    {
      sycl::buffer<T> ab(a.data(), sycl::range<1>(a.size())), tb(ht.data(), sycl::range<1>(ht.size()));
      sycl::buffer<T> wb(whole.data(), sycl::range<1>(whole.size()));
      ucf::orth::orgqr<T, api::buffer>(q, s.m, s.n, s.k, ucf::mem<T, api::buffer, 2>(ab, 0, 0, 0, 0), s.lda,
                                       ucf::mem<const T, api::buffer, 1>(tb, 0, 0),
                                       ucf::mem<T, api::buffer, 1>(wb, 0, before), need, {});
    }
    expect_q(a, want, input, s);
    for (long i = 0; i < before; ++i) EXPECT_EQ(whole[i], T(3));
    for (long i = before + need; i < before + need + after; ++i) EXPECT_EQ(whole[i], T(3));
  }
}

TYPED_TEST(Generate, RefusesHostileInput) {
  using T = TypeParam;
  const std::string name = generate_name<T>();
  const long big = std::numeric_limits<long>::max() / 2;
  struct bad {
    long m, n, k, lda, position;
  };
  const bad cases[] = {{-1, -1, -1, 0, 2}, {4, 5, 0, 4, 3}, {4, -1, 0, 4, 3}, {4, 3, 4, 4, 4}, {4, 3, -1, 4, 4},
                       {0, 0, 0, 0, 6},    {4, 3, 2, 3, 6}, {4, 3, 2, big, 6}};
  for (device_kind d : both_devices) {
    sycl::queue q = make_queue(d);
    device_array<T> a(q, 64), tau(q, 8), s(q, 4096);
    for (const bad& b : cases) {
      SCOPED_TRACE(std::string(name_of(d)) + " position " + std::to_string(b.position));
      const argument_failure f =
          failure_of([&] { generate_typed<T>(q, b.m, b.n, b.k, a.get(), b.lda, tau.get(), s.get(), 4096); });
      EXPECT_EQ(f.routine, name);
      EXPECT_EQ(f.position, b.position);
      EXPECT_EQ(f.what, illegal_argument_text(name, b.position));
    }
    const long need = generate_size<T>(q, 6, 5, 4, 6);
    const auto usm = [&](T* pa, T* pt, T* ps, long size) {
      return failure_of([&] { generate_typed<T>(q, 6, 5, 4, pa, 6, pt, ps, size); }).position;
    };
    EXPECT_EQ(usm(nullptr, tau.get(), s.get(), need), 5);
    EXPECT_EQ(usm(a.get(), nullptr, s.get(), need), 7);
    EXPECT_EQ(usm(a.get(), tau.get(), nullptr, need), 8);
    EXPECT_EQ(usm(a.get(), tau.get(), s.get(), need - 1), 8);
    EXPECT_EQ(usm(a.get(), tau.get(), s.get(), -1), 8);
    const auto buffers = [&](std::size_t na, std::size_t nt, std::size_t ns, long size) {
      sycl::buffer<T> ab{sycl::range<1>(na)}, tb{sycl::range<1>(nt)}, sb{sycl::range<1>(ns)};
      return failure_of([&] { generate_typed<T>(q, 6, 5, 4, ab, 6, tb, sb, size); }).position;
    };
    const std::size_t sn = static_cast<std::size_t>(need);
    EXPECT_EQ(buffers(29, 4, sn, need), 5);
    EXPECT_EQ(buffers(30, 3, sn, need), 7);
    EXPECT_EQ(buffers(30, 4, sn - 1, need), 8);
    const std::string query = name + "_scratchpad_size";
    const argument_failure f = failure_of([&] { generate_size<T>(q, 6, 5, 4, 5); });
    EXPECT_EQ(f.routine, query);
    EXPECT_EQ(f.position, 5);
  }
}

// The block reflector factor on both memory models and devices: T as the host larft forms it, for
// forward columnwise and backward rowwise reflectors (lower-case letters too), with leading
// dimensions larger than needed.
TYPED_TEST(Generate, BlockReflectorFactor) {
  using T = TypeParam;
  using ucf::api;
  struct form {
    char direct, storev;
    long n, k, ldv, ldt;
  };
  for (device_kind d : both_devices) {
    sycl::queue q = make_queue(d);
    for (const form& f : {form{'F', 'C', 40, 12, 43, 13}, form{'b', 'r', 30, 7, 9, 8}, form{'f', 'c', 5, 0, 5, 1}}) {
      const bool col = f.storev == 'C' || f.storev == 'c';
      const long v_len = col ? f.ldv * f.k : f.ldv * f.n;
      std::mt19937 gen(61);
      const std::vector<T> v = random_values<T>(static_cast<std::size_t>(std::max(1L, v_len)), gen);
      const std::vector<T> tau = random_values<T>(static_cast<std::size_t>(std::max(1L, f.k)), gen);
      std::vector<T> want(static_cast<std::size_t>(std::max(1L, f.ldt * f.k)), T(0));
      {
        char dd = char(std::toupper(f.direct)), ss = char(std::toupper(f.storev));
        long n = f.n, k = f.k, ldv = f.ldv, ldt = f.ldt;
        ucf::orth::larft<T>(dd, ss, n, k, v.data(), ldv, tau.data(), want.data(), ldt);
      }
      const std::vector<T> t0(want.size(), T(0));
      std::vector<T> host(static_cast<std::size_t>(ucf::orth::larft_host_length<T>(f.storev, f.n, f.k, f.ldv, f.ldt)));
      for (model md : both_models) {
        SCOPED_TRACE(std::string(name_of(d)) + " " + name_of(md) + " " + f.direct + f.storev);
        std::vector<T> t = t0;
        if (md == model::usm) {
          device_array<T> dv(q, v), dtau(q, tau), dt(q, t0);
          ucf::orth::larft<T, T*>(
              li::orthogonal_plan(q), q, f.direct, f.storev, f.n, f.k, ucf::orth::operand<const T*>(dv.get()), f.ldv,
              ucf::orth::operand<const T*>(dtau.get()), ucf::orth::operand<T*>(dt.get()), f.ldt, host.data(), {})
              .wait();
          dt.read_into(t);
        } else {
          std::vector<T> hv = v, htau = tau;
          sycl::buffer<T> vb(hv.data(), sycl::range<1>(hv.size())), tb(htau.data(), sycl::range<1>(htau.size()));
          sycl::buffer<T> outb(t.data(), sycl::range<1>(t.size()));
          ucf::orth::larft<T, sycl::buffer<T, 1>>(li::orthogonal_plan(q), q, f.direct, f.storev, f.n, f.k,
                                                  ucf::orth::operand(vb), f.ldv, ucf::orth::operand(tb),
                                                  ucf::orth::operand(outb), f.ldt, host.data(), {})
              .wait();
        }
        EXPECT_EQ(bits_changed(t, want), 0);
      }
    }
  }
}

}  // namespace
}  // namespace orth_test
