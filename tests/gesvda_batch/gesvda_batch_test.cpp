// The public strided gesvda_batch on both devices and both memory models: batches of 0, 1 and several
// with padded strides whose gaps must stay unchanged, every matrix's singular values against the host
// LAPACK and its residual and orthogonality; the argument checks with their positions; the query's
// floor of one element.
#include "../gesvd/svd_support.hpp"

namespace svd_test {
namespace {

template <typename T>
class GesvdaBatch : public ::testing::Test {};
TYPED_TEST_SUITE(GesvdaBatch, element_types);

struct batch_shape {
  long m, n, batch, pad;  // pad: extra elements in every stride, the gaps the call must not write
};

template <typename T>
struct batch_operands {
  long m, n, k, lda, ldu, ldvt, stride_a, stride_s, stride_u, stride_vt, batch;
  std::vector<long> iparm, irank;
  std::vector<T> a, u, vt;
  std::vector<real_t<T>> s, residual;

  batch_operands(const batch_shape& sh, unsigned seed)
      : m(sh.m), n(sh.n), k(std::min(sh.m, sh.n)), lda(sh.m + 1), ldu(sh.m + 2), ldvt(k + 1),
        stride_a(lda * n + sh.pad), stride_s(k + sh.pad), stride_u(ldu * k + sh.pad), stride_vt(ldvt * n + sh.pad),
        batch(sh.batch), iparm(16, 0), irank(std::max(1L, batch), -5) {
    a.assign(std::max(1L, stride_a * batch), guard_value<T>());
    for (long b = 0; b < batch; ++b) {
      const std::vector<T> one = random_matrix<T>(m, n, lda, seed + b);
      for (long j = 0; j < n; ++j)
        for (long i = 0; i < lda; ++i) a[b * stride_a + i + j * lda] = one[i + j * lda];
    }
    u.assign(std::max(1L, stride_u * batch), guard_value<T>());
    vt.assign(std::max(1L, stride_vt * batch), guard_value<T>());
    s.assign(std::max(1L, stride_s * batch), guard_value<real_t<T>>());
    residual.assign(std::max(1L, batch), guard_value<real_t<T>>());
  }

  void run(sycl::queue& q, memory_model mm, long scratch, real_t<T> tolerance = -1) {
    std::vector<T> pad(std::max(1L, scratch), T(0));
    run_on(
        q, mm,
        [&](auto&& pi, auto&& pr, auto&& pa, auto&& ps, auto&& pu, auto&& pv, auto&& pres, auto&& pw) {
          return lapack::gesvda_batch(q, pi, pr, m, n, pa, lda, stride_a, ps, stride_s, pu, ldu, stride_u, pv, ldvt,
                                      stride_vt, tolerance, pres, batch, pw, scratch);
        },
        iparm, irank, a, s, u, vt, residual, pad);
  }
};

TYPED_TEST(GesvdaBatch, DecomposesEveryMatrixAndLeavesTheGapsAlone) {
  using T = TypeParam;
  const batch_shape shapes[] = {{6, 4, 3, 3}, {4, 6, 1, 2}, {5, 5, 0, 1}, {5, 3, 2, 0}};
  unsigned seed = 4400;
  for (const batch_shape& sh : shapes) {
    seed += 10;
    for (device_kind dk : both_devices)
      for (memory_model mm : both_models) {
        sycl::queue q = qorv_test::make_queue(dk);
        SCOPED_TRACE(std::string(name_of(dk)) + " " + name_of(mm) + " m=" + std::to_string(sh.m) +
                     " n=" + std::to_string(sh.n) + " batch=" + std::to_string(sh.batch));
        batch_operands<T> x(sh, seed);
        const batch_operands<T> x0 = x;
        const long scratch = lapack::gesvda_batch_scratchpad_size<T>(q, x.m, x.n, x.lda, x.stride_a, x.stride_s, x.ldu,
                                                                     x.stride_u, x.ldvt, x.stride_vt, x.batch);
        EXPECT_GE(scratch, 1);
        x.run(q, mm, scratch);
        EXPECT_TRUE(guards_kept(x.s, x.batch, x.k, 1, x.k, x.stride_s, "s"));
        EXPECT_TRUE(guards_kept(x.u, x.batch, x.m, x.k, x.ldu, x.stride_u, "u"));
        EXPECT_TRUE(guards_kept(x.vt, x.batch, x.k, x.n, x.ldvt, x.stride_vt, "vt"));
        // A is overwritten matrix by matrix; its padding rows and the gaps between matrices are not.
        for (std::size_t at = 0; at < x.a.size(); ++at) {
          const long in = static_cast<long>(at) % x.stride_a;
          if (static_cast<long>(at) / x.stride_a >= x.batch || in % x.lda >= x.m || in / x.lda >= x.n) {
            EXPECT_TRUE(qorv_test::same_bits(x.a[at], x0.a[at])) << "a[" << at << "]";
          }
        }
        for (long b = 0; b < x.batch; ++b) {
          SCOPED_TRACE("matrix " + std::to_string(b));
          const std::vector<T> one(x0.a.begin() + b * x.stride_a, x0.a.begin() + b * x.stride_a + x.lda * x.n);
          const std::vector<real_t<T>> want = host_singular_values(x.m, x.n, one, x.lda);
          const real_t<T>* s = x.s.data() + b * x.stride_s;
          const double tol = residual_threshold * std::max(x.m, x.n) * lapack_eps<T>() * want[0];
          for (long i = 0; i < x.k; ++i) EXPECT_NEAR(s[i], want[i], tol) << "s[" << i << "]";
          const T* u = x.u.data() + b * x.stride_u;
          const T* vt = x.vt.data() + b * x.stride_vt;
          EXPECT_LE(orthogonality(x.m, x.k, u, x.ldu, true), residual_threshold) << "U";
          EXPECT_LE(orthogonality(x.k, x.n, vt, x.ldvt, false), residual_threshold) << "V";
          EXPECT_LE(factor_residual(x.m, x.n, one, x.lda, u, x.ldu, x.k, s, nullptr, true, vt, x.ldvt),
                    residual_threshold);
          // Random matrices have full rank: nothing is discarded.
          EXPECT_EQ(x.irank[b], x.k);
          EXPECT_NEAR(x.residual[b], 0, tol);
        }
      }
  }
}

// The residual is the 2-norm of the values the tolerance discards, also where their squares leave the
// range: diag(h, b, b) with b far below h, whose two b are discarded, at a scale where b^2 overflows and
// one where it underflows. irank is 1 and the residual sqrt(2) b.
TYPED_TEST(GesvdaBatch, ResidualOfDiscardedValuesAtEveryScale) {
  using T = TypeParam;
  using R = real_t<T>;
  constexpr bool single = std::is_same_v<R, float>;
  const struct {
    R head, discarded;
  } scales[] = {{single ? R(1e38f) : R(1e300), single ? R(1e30f) : R(1e200)},
                {R(1), single ? R(1e-25f) : R(1e-170)}};
  const R tolerance = single ? R(1e-5f) : R(1e-20);
  sycl::queue q = qorv_test::make_queue(device_kind::gpu);
  for (memory_model mm : both_models) {
    batch_operands<T> x({3, 3, 2, 0}, 1);
    for (long b = 0; b < 2; ++b)
      for (long j = 0; j < 3; ++j)
        for (long i = 0; i < x.lda; ++i)
          x.a[b * x.stride_a + i + j * x.lda] = i != j ? T(0) : T(j == 0 ? scales[b].head : scales[b].discarded);
    const long scratch = lapack::gesvda_batch_scratchpad_size<T>(q, x.m, x.n, x.lda, x.stride_a, x.stride_s, x.ldu,
                                                                 x.stride_u, x.ldvt, x.stride_vt, x.batch);
    x.run(q, mm, scratch, tolerance);
    for (long b = 0; b < 2; ++b) {
      SCOPED_TRACE(std::string(name_of(mm)) + " matrix " + std::to_string(b));
      EXPECT_EQ(x.irank[b], 1);
      const R want = std::sqrt(R(2)) * scales[b].discarded;
      EXPECT_LE(std::abs(x.residual[b] - want), 4 * lapack_eps<T>() * want) << x.residual[b];
    }
  }
}

TYPED_TEST(GesvdaBatch, RefusesEachBadArgumentAtItsPosition) {
  using T = TypeParam;
  struct bad {
    long dm, dn, dlda, dstride_a, dstride_s, dldu, dstride_u, dldvt, dstride_vt, batch;
    int short_operand;  // the position of the operand given null (USM) or one element short
    long scratch_less, position;
  };
  // Deltas from a legal 5 x 3 batch of 2 with tight strides.
  const bad cases[] = {
      {-6, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 0, 4},  {0, -4, 0, 0, 0, 0, 0, 0, 0, 2, 0, 0, 5},
      {0, 0, -1, 0, 0, 0, 0, 0, 0, 2, 0, 0, 7},  {0, 0, 0, -1, 0, 0, 0, 0, 0, 2, 0, 0, 8},
      {0, 0, 0, 0, -1, 0, 0, 0, 0, 2, 0, 0, 10}, {0, 0, 0, 0, 0, -1, 0, 0, 0, 2, 0, 0, 12},
      {0, 0, 0, 0, 0, 0, -1, 0, 0, 2, 0, 0, 13}, {0, 0, 0, 0, 0, 0, 0, -1, 0, 2, 0, 0, 15},
      {0, 0, 0, 0, 0, 0, 0, 0, -1, 2, 0, 0, 16}, {0, 0, 0, 0, 0, 0, 0, 0, 0, -1, 0, 0, 19},
      {0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 2, 0, 2},   {0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 3, 0, 3},
      {0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 6, 0, 6},   {0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 9, 0, 9},
      {0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 11, 0, 11}, {0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 14, 0, 14},
      {0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 18, 0, 18}, {0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 1, 20},
  };
  const long m0 = 5, n0 = 3, k0 = 3;
  for (device_kind dk : both_devices)
    for (memory_model mm : both_models)
      for (const bad& c : cases) {
        sycl::queue q = qorv_test::make_queue(dk);
        SCOPED_TRACE(std::string(name_of(dk)) + " " + name_of(mm) + " position " + std::to_string(c.position));
        const long m = m0 + c.dm, n = n0 + c.dn, lda = m0 + c.dlda, ldu = m0 + c.dldu, ldvt = k0 + c.dldvt;
        const long sa = m0 * n0 + c.dstride_a, ss = k0 + c.dstride_s, su = m0 * k0 + c.dstride_u,
                   sv = k0 * n0 + c.dstride_vt, batch = c.batch;
        const long b = std::max(0L, batch);
        // Off the CPU device a USM call takes the info run alone (its host copy keeps the work array).
        const long each = static_cast<long>(sizeof(T));
        const long taken = mm == memory_model::usm && dk != device_kind::cpu
                               ? std::max(1L, (8 * b + each - 1) / each)
                               : lapack::gesvda_batch_scratchpad_size<T>(q, m0, n0, m0, m0 * n0, k0, m0, m0 * k0, k0,
                                                                         k0 * n0, b);
        const long scratch = taken - c.scratch_less;
        const auto size = [&](int pos, long need) { return std::max(1L, need - (c.short_operand == pos ? 1 : 0)); };
        std::vector<long> iparm(size(2, 16)), irank(size(3, b));
        std::vector<T> a(size(6, m0 * n0 * b)), u(size(11, m0 * k0 * b)), vt(size(14, k0 * n0 * b)),
            pad(std::max(1L, scratch));
        std::vector<real_t<T>> s(size(9, k0 * b)), res(size(18, b));
        const qorv_test::argument_failure f = qorv_test::failure_of([&] {
          if (mm == memory_model::usm) {
            const auto ptr = [&](auto& v, int pos) { return c.short_operand == pos ? nullptr : v.data(); };
            lapack::gesvda_batch(q, ptr(iparm, 2), ptr(irank, 3), m, n, ptr(a, 6), lda, sa, ptr(s, 9), ss, ptr(u, 11),
                                 ldu, su, ptr(vt, 14), ldvt, sv, real_t<T>(-1), ptr(res, 18), batch, pad.data(),
                                 scratch, {})
                .wait();
          } else {
            sycl::buffer<long, 1> bi(iparm.data(), iparm.size()), br(irank.data(), irank.size());
            sycl::buffer<T, 1> ba(a.data(), a.size()), bu(u.data(), u.size()), bv(vt.data(), vt.size()),
                bw(pad.data(), pad.size());
            sycl::buffer<real_t<T>, 1> bs(s.data(), s.size()), bres(res.data(), res.size());
            lapack::gesvda_batch(q, bi, br, m, n, ba, lda, sa, bs, ss, bu, ldu, su, bv, ldvt, sv, real_t<T>(-1), bres,
                                 batch, bw, scratch);
          }
        });
        EXPECT_EQ(f.position, c.position);
        EXPECT_EQ(f.what, qorv_test::illegal_argument_text("gesvda_batch", c.position));
      }
}

// A NaN in the middle matrix keeps its decomposition from converging: reported for that matrix, thrown
// where the call waits (USM off the CPU), through the asynchronous handler otherwise; the other
// matrices are decomposed all the same.
TYPED_TEST(GesvdaBatch, ReportsTheMatrixThatDidNotConverge) {
  using T = TypeParam;
  for (device_kind dk : both_devices)
    for (memory_model mm : both_models) {
      SCOPED_TRACE(std::string(name_of(dk)) + " " + name_of(mm));
      collecting_queue cq(dk);
      batch_operands<T> x({5, 4, 3, 1}, 61);
      x.a[x.stride_a + 6] = qorv_test::nan_value<T>();
      const long scratch = lapack::gesvda_batch_scratchpad_size<T>(cq.q, x.m, x.n, x.lda, x.stride_a, x.stride_s,
                                                                   x.ldu, x.stride_u, x.ldvt, x.stride_vt, x.batch);
      const computation_failures f = computation_failures_of(cq, [&] { x.run(cq.q, mm, scratch); });
      const bool call_waits = mm == memory_model::usm && dk == device_kind::gpu;
      EXPECT_GT(call_waits ? f.thrown : f.delivered, 0);
      EXPECT_EQ(call_waits ? f.delivered : f.thrown, 0);
      EXPECT_NE((call_waits ? f.thrown_what : f.delivered_what).find("matrix 1"), std::string::npos);
      if (!call_waits) {  // the thrown call leaves its results on the device, unread by the runner
        EXPECT_EQ(x.irank[0], x.k);
        EXPECT_EQ(x.irank[2], x.k);
      }
    }
}

// Off the CPU device a USM call that meets a matrix that did not converge throws for the first one; the
// others are told by the info run at the front of the scratchpad, one value per matrix (the host LAPACK's
// info of that matrix alone), also when the scratchpad starts off an 8-byte boundary (a float scratchpad
// at an odd element). Batches where the first, the last, every, no or the only matrix fails; the
// matrices that converge are decomposed all the same.
TYPED_TEST(GesvdaBatch, EveryMatrixsStatusReachesTheScratchpad) {
  using T = TypeParam;
  const std::vector<std::vector<bool>> cases = {{true}, {false}, {true, false, false}, {false, false, true},
                                                {true, true, true}, {false, true, false, true}};
  sycl::queue q = qorv_test::make_queue(device_kind::gpu);
  for (const std::vector<bool>& fails : cases) {
    const long batch = static_cast<long>(fails.size());
    for (long offset : {0L, std::is_same_v<T, float> ? 1L : 0L}) {
      SCOPED_TRACE(::testing::Message() << "batch " << batch << " first failing "
                                        << (std::find(fails.begin(), fails.end(), true) - fails.begin())
                                        << " offset " << offset);
      batch_operands<T> x({5, 4, batch, 1}, 73);
      for (long b = 0; b < batch; ++b)
        if (fails[b]) x.a[b * x.stride_a + 6] = qorv_test::nan_value<T>();
      const batch_operands<T> x0 = x;
      const long size = lapack::gesvda_batch_scratchpad_size<T>(q, x.m, x.n, x.lda, x.stride_a, x.stride_s, x.ldu,
                                                                x.stride_u, x.ldvt, x.stride_vt, x.batch);
      auto a = to_device(q, x.a);
      auto s = to_device(q, x.s);
      auto u = to_device(q, x.u);
      auto vt = to_device(q, x.vt);
      auto res = to_device(q, x.residual);
      auto rank = to_device(q, x.irank);
      auto iparm = to_device(q, x.iparm);
      std::vector<T> pad(static_cast<std::size_t>(size + offset), guard_value<T>());
      auto scratch = to_device(q, pad);
      long thrown = 0;
      std::string what;
      try {
        lapack::gesvda_batch(q, iparm.get(), rank.get(), x.m, x.n, a.get(), x.lda, x.stride_a, s.get(), x.stride_s,
                             u.get(), x.ldu, x.stride_u, vt.get(), x.ldvt, x.stride_vt, real_t<T>(-1), res.get(), batch,
                             scratch.get() + offset, size)
            .wait();
      } catch (const lapack::computation_error& e) {
        thrown = e.info();
        what = e.what();
      }
      q.wait();
      q.memcpy(pad.data(), scratch.get(), pad.size() * sizeof(T)).wait();
      q.memcpy(x.s.data(), s.get(), x.s.size() * sizeof(real_t<T>)).wait();
      std::vector<long> info(static_cast<std::size_t>(batch), -1);
      std::memcpy(info.data(), pad.data() + offset, info.size() * sizeof(long));
      long first = -1;
      for (long b = 0; b < batch; ++b) {
        SCOPED_TRACE("matrix " + std::to_string(b));
        if (fails[b]) {
          EXPECT_GT(info[b], 0);
          if (first < 0) first = b;
          continue;
        }
        EXPECT_EQ(info[b], 0);
        const std::vector<T> one(x0.a.begin() + b * x.stride_a, x0.a.begin() + b * x.stride_a + x.lda * x.n);
        const std::vector<real_t<T>> want = host_singular_values(x.m, x.n, one, x.lda);
        const double tol = residual_threshold * std::max(x.m, x.n) * lapack_eps<T>() * want[0];
        for (long i = 0; i < x.k; ++i) EXPECT_NEAR(x.s[b * x.stride_s + i], want[i], tol) << "s[" << i << "]";
      }
      if (first < 0) {
        EXPECT_EQ(thrown, 0);
      } else {
        EXPECT_EQ(thrown, info[first]);
        EXPECT_NE(what.find("matrix " + std::to_string(first)), std::string::npos) << what;
      }
    }
  }
}

// A batch whose strided footprint no memory can hold is refused at the operand, before any size is
// formed from it; with buffers a batch longer than the buffers is refused the same way.
TYPED_TEST(GesvdaBatch, RefusesFootprintsPastAnyMemory) {
  using T = TypeParam;
  for (device_kind dk : both_devices) {
    sycl::queue q = qorv_test::make_queue(dk);
    std::vector<long> iparm(16), irank(1);
    std::vector<T> a(1), u(1), vt(1), pad(4);
    std::vector<real_t<T>> s(1), res(1);
    const long huge = 1L << 30;
    const qorv_test::argument_failure f = qorv_test::failure_of([&] {
      lapack::gesvda_batch(q, iparm.data(), irank.data(), 1, 1, a.data(), 1, huge, s.data(), 1, u.data(), 1, 1,
                           vt.data(), 1, 1, real_t<T>(-1), res.data(), huge, pad.data(), 4, {});
    });
    EXPECT_EQ(f.position, 6);
    sycl::buffer<long, 1> bi(iparm.data(), iparm.size()), br(irank.data(), irank.size());
    sycl::buffer<T, 1> ba(a.data(), 1), bu(u.data(), 1), bv(vt.data(), 1), bw(pad.data(), pad.size());
    sycl::buffer<real_t<T>, 1> bs(s.data(), 1), bres(res.data(), 1);
    const qorv_test::argument_failure g = qorv_test::failure_of([&] {
      lapack::gesvda_batch(q, bi, br, 1, 1, ba, 1, 1, bs, 1, bu, 1, 1, bv, 1, 1, real_t<T>(-1), bres, 2, bw, 4);
    });
    EXPECT_EQ(g.position, 3);
  }
}

TYPED_TEST(GesvdaBatch, QueryAnswersAtLeastOneElement) {
  using T = TypeParam;
  sycl::queue q = qorv_test::make_queue(device_kind::gpu);
  EXPECT_GE(lapack::gesvda_batch_scratchpad_size<T>(q, 0, 0, 1, 0, 0, 1, 0, 1, 0, 0), 1);
  EXPECT_GE(lapack::gesvda_batch_scratchpad_size<T>(q, 4, 4, 4, 16, 4, 4, 16, 4, 16, 0), 1);
  // The query is the exact limit of the buffer form, whose host task works in the scratchpad: one element
  // less is refused as the scratchpad (position 20).
  batch_operands<T> x({4, 3, 2, 0}, 9);
  const long need = lapack::gesvda_batch_scratchpad_size<T>(q, x.m, x.n, x.lda, x.stride_a, x.stride_s, x.ldu,
                                                            x.stride_u, x.ldvt, x.stride_vt, x.batch);
  const qorv_test::argument_failure f = qorv_test::failure_of([&] { x.run(q, memory_model::buffer, need - 1); });
  EXPECT_EQ(f.position, 20);
}

// Off the CPU device a USM call decomposes on a host copy whose pinned block holds the host LAPACK's work
// array, so it takes a scratchpad of the info run alone (one 64-bit status per matrix), writes nothing
// past it and gives what a call on the queried scratchpad gives (it asked for the work array on the
// device as well, which nothing touched).
TYPED_TEST(GesvdaBatch, HostCopyRoadTakesTheInfoRunAlone) {
  using T = TypeParam;
  sycl::queue q = qorv_test::make_queue(device_kind::gpu);
  const long each = static_cast<long>(sizeof(T)), guard = 8;
  for (const batch_shape& sh : {batch_shape{6, 4, 3, 1}, batch_shape{4, 6, 2, 0}}) {
    SCOPED_TRACE(::testing::Message() << sh.m << " x " << sh.n << " batch " << sh.batch);
    batch_operands<T> want(sh, 91), got(sh, 91);
    want.run(q, memory_model::usm,
             lapack::gesvda_batch_scratchpad_size<T>(q, want.m, want.n, want.lda, want.stride_a, want.stride_s,
                                                     want.ldu, want.stride_u, want.ldvt, want.stride_vt, want.batch));
    const long used = (8 * sh.batch + each - 1) / each;
    std::vector<T> fill(used + guard, guard_value<T>()), pad = fill;
    run_on(
        q, memory_model::usm,
        [&](auto&& pi, auto&& pr, auto&& pa, auto&& ps, auto&& pu, auto&& pv, auto&& pres, auto&& pw) {
          return lapack::gesvda_batch(q, pi, pr, got.m, got.n, pa, got.lda, got.stride_a, ps, got.stride_s, pu,
                                      got.ldu, got.stride_u, pv, got.ldvt, got.stride_vt, real_t<T>(-1), pres,
                                      got.batch, pw, used);
        },
        got.iparm, got.irank, got.a, got.s, got.u, got.vt, got.residual, pad);
    EXPECT_EQ(got.s, want.s);
    EXPECT_EQ(got.u, want.u);
    EXPECT_EQ(got.irank, want.irank);
    std::vector<long> info(sh.batch, -1);
    std::memcpy(info.data(), pad.data(), sh.batch * sizeof(long));
    for (long v : info) EXPECT_EQ(v, 0);
    for (long x = used; x < used + guard; ++x) EXPECT_TRUE(qorv_test::same_bits(pad[x], fill[x])) << x;
  }
}

}  // namespace
}  // namespace svd_test
