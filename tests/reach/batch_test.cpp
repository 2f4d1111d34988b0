// The batch forms of QR, Q generation and application and least squares: the gaps between members (a stride
// above the member's footprint) and the room around each member are the caller's.
#include <gtest/gtest.h>

#include "../common/element_types.hpp"
#include "../common/footprint_kit.hpp"

namespace reach_batch {
namespace {

using namespace footprint;
using tavrin::qorv::side;
using tavrin::qorv::transpose;

// Carries the element type alone; each test builds its own queue and operands, so the tests share
// no state.
template <typename T>
class ReachBatch : public ::testing::Test {};
TYPED_TEST_SUITE(ReachBatch, qorv_test::element_types);

// Member b's pointer in an operand laid out from p.
template <typename T>
std::vector<T*> members(T* p, const operand<T>& op) {
  // Grouped routines take one pointer per member where strided ones take a base and a stride. With
  // a stride of 79 and a batch of 3 the result is p, p + 79 and p + 158; an empty batch gives an
  // empty vector.
  std::vector<T*> out;
  for (I b = 0; b < op.batch; ++b) out.push_back(p + b * op.stride);
  return out;
}

// The QR factors of `batch` m x n members (compact, member after member) and their tau (k each), by geqrf.
template <typename T>
void qr_of(sycl::queue& q, I m, I n, I batch, std::vector<T>& a, std::vector<T>& tau) {
  // A QR of an m x n matrix has min(m, n) reflectors, which sets the length of each member's tau.
  const I k = std::min(m, n);
  T* d = sycl::malloc_shared<T>(m * n * batch, q);
  T* t = sycl::malloc_shared<T>(k * batch, q);
  // Copies all of a, so a must hold exactly m * n * batch elements, the size allocated for d.
  std::copy(a.begin(), a.end(), d);
  // The members are compact, with leading dimension m, so one query answers for all of them.
  const I size = lapack::geqrf_scratchpad_size<T>(q, m, n, m);
  T* s = sycl::malloc_shared<T>(std::max<I>(size, 1), q);
  // One scratchpad serves all members, so each factorization must finish before the next one
  // starts; the wait also raises an error here and not in the routine under test.
  for (I b = 0; b < batch; ++b) lapack::geqrf(q, m, n, d + b * m * n, m, t + b * k, s, size).wait_and_throw();
  // Both vectors are replaced: a goes in as the matrices and comes back as their factors, and tau
  // is resized to k * batch whatever it held before.
  a.assign(d, d + m * n * batch);
  tau.assign(t, t + k * batch);
  sycl::free(d, q), sycl::free(t, q), sycl::free(s, q);
}

// The reflectors of an m x n member with k of them: below the diagonal of its first k columns.
inline part reflector_part(I k, I i, I j) { return j < k && i > j ? part::written : part::output; }

// geqrf_batch and orgqr_batch, strided (USM and buffers) and grouped (two groups of their own shapes).
TYPED_TEST(ReachBatch, FactorAndGenerate) {
  using T = TypeParam;
  sycl::queue q;
  struct group {
    I m, n, k, count;
  };
  // The first shape uses all its reflectors (k = n = 6); the second generates Q from 4 of the 7
  // that its factorization yields, so k and min(m, n) differ.
  const std::vector<group> groups = {{10, 6, 6, 3}, {7, 7, 4, 2}};
  for (const group& g : groups) {
    SCOPED_TRACE("strided " + std::to_string(g.m) + " x " + std::to_string(g.n));
    // Here k is min(m, n), not g.k. The slack leaves gaps in each direction: for 10 x 6, lda is
    // 13, sa is 13 * 6 + 11 = 89 and st is 11; for 7 x 7 they are 10, 81 and 12.
    const I m = g.m, n = g.n, k = std::min(m, n), lda = m + 3, sa = lda * n + 11, st = k + 5;
    {
      SCOPED_TRACE("geqrf_batch");
      const I size = lapack::geqrf_batch_scratchpad_size<T>(q, m, n, lda, sa, st, g.count);
      operands<T> ops;
      // The order of the operands is the order of p in the call below: p[0] is a, p[1] tau and
      // p[2] the scratchpad.
      ops.full = {matrix<T>("a", m, n, lda, random_values<T>(m * n * g.count, 51), sa, g.count),
                  output_vectors<T>("tau", k, st, g.count), scratchpad<T>(size)};
      // The lambda takes p as auto because the same body serves pointers and buffers, and overload
      // resolution then picks the matching form of geqrf_batch.
      check_usm_and_buffers<T>(q, ops, [&](sycl::queue& q, auto& p, auto&) {
        lapack::geqrf_batch(q, m, n, p[0], lda, sa, p[1], st, g.count, p[2], size);
      });
    }
    {
      SCOPED_TRACE("orgqr_batch");
      std::vector<T> a = random_values<T>(m * n * g.count, 53), tau;
      // orgqr_batch needs genuine reflectors and scalars, so the random matrices are factored
      // first.
      qr_of(q, m, n, g.count, a, tau);
      std::vector<T> tk;
      // Keeps the first g.k scalars of each member. In the 7 x 7 case tau has 7 per member and g.k
      // is 4, so member 1 gives tau[7] to tau[10].
      for (I b = 0; b < g.count; ++b) tk.insert(tk.end(), tau.begin() + b * k, tau.begin() + b * k + g.k);
      const I kk = g.k;
      // A lambda called on the spot lets if constexpr choose between the real and the complex name
      // while size stays const.
      const I size = [&] {
        if constexpr (is_complex<T>)
          return lapack::ungqr_batch_scratchpad_size<T>(q, m, n, kk, lda, sa, st, g.count);
        else
          return lapack::orgqr_batch_scratchpad_size<T>(q, m, n, kk, lda, sa, st, g.count);
      }();
      operand<T> oa = matrix<T>("a", m, n, lda, a, sa, g.count);
      // Q overwrites the whole member, yet just the reflectors are input. With kk = 4, element (5,
      // 3) is part::written, while (3, 3) on the diagonal and (5, 4) past the last reflector are
      // part::output.
      oa.where = [kk](I i, I j) { return reflector_part(kk, i, j); };
      operands<T> ops;
      // The tau operand has kk elements per member but keeps the stride st, so for kk = 4 and st =
      // 12 a gap of 8 follows each.
      ops.full = {oa, matrix<T>("tau", kk, 1, kk, tk, st, g.count), scratchpad<T>(size)};
      check_usm_and_buffers<T>(q, ops, [&](sycl::queue& q, auto& p, auto&) {
        if constexpr (is_complex<T>)
          lapack::ungqr_batch(q, m, n, kk, p[0], lda, sa, p[1], st, g.count, p[2], size);
        else
          lapack::orgqr_batch(q, m, n, kk, p[0], lda, sa, p[1], st, g.count, p[2], size);
      });
    }
  }

  // Grouped: the members of group g in operands 2g (a) and 2g + 1 (tau); the scratchpad last.
  std::vector<I> gm, gn, gk, glda, gs;
  // These arrays run parallel, with entry g describing group g, and must stay alive through the
  // calls that take their data().
  for (const group& g : groups) {
    gm.push_back(g.m), gn.push_back(g.n), gk.push_back(g.k), glda.push_back(g.m + 2), gs.push_back(g.count);
  }
  // Flattens the operands into the order a grouped call expects: all members of group 0, then all
  // of group 1, which makes 3 + 2 = 5 pointers for a and 5 for tau.
  const auto pointers = [&](const operands<T>& ops, const std::vector<T*>& p, std::vector<T*>& a,
                            std::vector<T*>& tau) {
    for (std::size_t g = 0; g < groups.size(); ++g) {
      for (T* x : members(p[2 * g], ops.full[2 * g])) a.push_back(x);
      for (T* x : members(p[2 * g + 1], ops.full[2 * g + 1])) tau.push_back(x);
    }
  };
  {
    SCOPED_TRACE("geqrf_batch grouped");
    const I size = lapack::geqrf_batch_scratchpad_size<T>(q, gm.data(), gn.data(), glda.data(), 2, gs.data());
    operands<T> ops;
    for (std::size_t g = 0; g < groups.size(); ++g) {
      const I m = gm[g], n = gn[g], k = std::min(m, n);
      // The stride is a matter of this layout alone, as the call sees pointers: 12 * 6 + 7 = 79
      // for the first group and 9 * 7 + 7 = 70 for the second. The seed changes with g so that the
      // groups hold different values.
      ops.full.push_back(
          matrix<T>("a", m, n, glda[g], random_values<T>(m * n * gs[g], 55 + g), glda[g] * n + 7, gs[g]));
      ops.full.push_back(output_vectors<T>("tau", k, k + 3, gs[g]));
    }
    // Must be added after the groups: the calls find it with p.back(), and pointers() relies on
    // the group operands starting at index 0.
    ops.full.push_back(scratchpad<T>(size));
    check_usm<T>(q, ops, [&](sycl::queue& q, const std::vector<T*>& p, const std::vector<real_t<T>*>&) {
      std::vector<T*> a, tau;
      // The member pointers are built inside the lambda from the p it is given, so they always
      // belong to the memory of the run in progress.
      pointers(ops, p, a, tau);
      lapack::geqrf_batch(q, gm.data(), gn.data(), a.data(), glda.data(), tau.data(), 2, gs.data(), p.back(), size);
    });
  }
  {
    SCOPED_TRACE("orgqr_batch grouped");
    const I size = [&] {
      if constexpr (is_complex<T>)
        return lapack::ungqr_batch_scratchpad_size<T>(q, gm.data(), gn.data(), gk.data(), glda.data(), 2, gs.data());
      else
        return lapack::orgqr_batch_scratchpad_size<T>(q, gm.data(), gn.data(), gk.data(), glda.data(), 2, gs.data());
    }();
    operands<T> ops;
    for (std::size_t g = 0; g < groups.size(); ++g) {
      // k is the number of scalars qr_of stores per member and so the step through tau; kk is how
      // many of them are used.
      const I m = gm[g], n = gn[g], k = std::min(m, n), kk = gk[g];
      std::vector<T> a = random_values<T>(m * n * gs[g], 57 + g), tau, tk;
      qr_of(q, m, n, gs[g], a, tau);
      for (I b = 0; b < gs[g]; ++b) tk.insert(tk.end(), tau.begin() + b * k, tau.begin() + b * k + kk);
      operand<T> oa = matrix<T>("a", m, n, glda[g], a, glda[g] * n + 7, gs[g]);
      oa.where = [kk](I i, I j) { return reflector_part(kk, i, j); };
      ops.full.push_back(oa);
      ops.full.push_back(matrix<T>("tau", kk, 1, kk, tk, kk + 3, gs[g]));
    }
    ops.full.push_back(scratchpad<T>(size));
    check_usm<T>(q, ops, [&](sycl::queue& q, const std::vector<T*>& p, const std::vector<real_t<T>*>&) {
      std::vector<T*> a, tau;
      pointers(ops, p, a, tau);
      // A T** does not convert to a const T**, so the pointers are copied into an array of
      // pointers to const for the tau that the routine reads.
      std::vector<const T*> ctau(tau.begin(), tau.end());
      if constexpr (is_complex<T>)
        lapack::ungqr_batch(q, gm.data(), gn.data(), gk.data(), a.data(), glda.data(), ctau.data(), 2, gs.data(),
                            p.back(), size);
      else
        lapack::orgqr_batch(q, gm.data(), gn.data(), gk.data(), a.data(), glda.data(), ctau.data(), 2, gs.data(),
                            p.back(), size);
    });
  }
}

// ormqr_batch (grouped): each A's reflectors alone are read and A comes back whole; each C is overwritten.
TYPED_TEST(ReachBatch, Apply) {
  using T = TypeParam;
  sycl::queue q;
  // The adjoint is conjtrans for complex types and trans for real ones.
  const transpose adj = is_complex<T> ? transpose::conjtrans : transpose::trans;
  const std::vector<side> sides = {side::left, side::right};
  const std::vector<transpose> trans = {adj, transpose::nontrans};
  // Group 0 applies Q from the left to two 9 x 4 matrices with 6 reflectors; group 1 from the
  // right to three 5 x 8 matrices with 8. The order of Q is thus 9 and 8, and k may not exceed it.
  const std::vector<I> m = {9, 5}, n = {4, 8}, k = {6, 8}, count = {2, 3};
  std::vector<I> lda, ldc;
  operands<T> ops;
  for (std::size_t g = 0; g < 2; ++g) {
    // The order of Q, and so the row count of A: the rows of C when Q is on the left, its columns
    // when on the right.
    const I nq = sides[g] == side::left ? m[g] : n[g];
    lda.push_back(nq + 2), ldc.push_back(m[g] + 3);
    std::vector<T> a = random_values<T>(nq * k[g] * count[g], 61 + g), tau;
    // Since k[g] <= nq, the factorization yields exactly k[g] scalars per member, the number the
    // tau operand below is laid out for.
    qr_of(q, nq, k[g], count[g], a, tau);
    operand<T> oa = matrix<T>("a", nq, k[g], lda[g], a, lda[g] * k[g] + 5, count[g]);
    // Testing i > j is enough because A has just k columns. The diagonal and what lies above it
    // belong to R, which applying Q does not need.
    oa.where = [](I i, I j) { return i > j ? part::written : part::apart; };
    ops.full.push_back(oa);
    ops.full.push_back(matrix<T>("tau", k[g], 1, k[g], tau, k[g] + 2, count[g]));
    ops.full.push_back(matrix<T>("c", m[g], n[g], ldc[g], random_values<T>(m[g] * n[g] * count[g], 63 + g),
                                 ldc[g] * n[g] + 4, count[g]));
  }
  const I size = [&] {
    if constexpr (is_complex<T>)
      return lapack::unmqr_batch_scratchpad_size<T>(q, sides.data(), trans.data(), m.data(), n.data(), k.data(),
                                                    lda.data(), ldc.data(), 2, count.data());
    else
      return lapack::ormqr_batch_scratchpad_size<T>(q, sides.data(), trans.data(), m.data(), n.data(), k.data(),
                                                    lda.data(), ldc.data(), 2, count.data());
  }();
  ops.full.push_back(scratchpad<T>(size));
  check_usm<T>(q, ops, [&](sycl::queue& q, const std::vector<T*>& p, const std::vector<real_t<T>*>&) {
    std::vector<const T*> a, tau;
    std::vector<T*> c;
    // Three operands per group, a, tau and c at 3g, 3g + 1 and 3g + 2, with the scratchpad after
    // them at index 6.
    for (std::size_t g = 0; g < 2; ++g) {
      for (T* x : members(p[3 * g], ops.full[3 * g])) a.push_back(x);
      for (T* x : members(p[3 * g + 1], ops.full[3 * g + 1])) tau.push_back(x);
      for (T* x : members(p[3 * g + 2], ops.full[3 * g + 2])) c.push_back(x);
    }
    if constexpr (is_complex<T>)
      lapack::unmqr_batch(q, sides.data(), trans.data(), m.data(), n.data(), k.data(), a.data(), lda.data(), tau.data(),
                          c.data(), ldc.data(), 2, count.data(), p.back(), size);
    else
      lapack::ormqr_batch(q, sides.data(), trans.data(), m.data(), n.data(), k.data(), a.data(), lda.data(), tau.data(),
                          c.data(), ldc.data(), 2, count.data(), p.back(), size);
  });
}

// gels_batch, strided (the batched kernels at n <= 32 and problem by problem above; a GPU alone) and grouped.
TYPED_TEST(ReachBatch, LeastSquares) {
  using T = TypeParam;
  sycl::queue q;
  struct ls_case {
    I m, n, nrhs, count;
  };
  // The condition governs the whole loop; on another device the test goes straight to the grouped
  // form. The cases 32 and 33 sit on either side of the switch at n = 32.
  if (q.get_device().is_gpu())
    for (const ls_case c :
         {ls_case{12, 8, 3, 3}, ls_case{32, 32, 5, 2}, ls_case{33, 33, 1, 2}, ls_case{50, 40, 2, 2}}) {
      SCOPED_TRACE("strided " + std::to_string(c.m) + " x " + std::to_string(c.n));
      const I m = c.m, n = c.n, lda = m + 3, ldb = m + 2, sa = lda * n + 9, sb = ldb * c.nrhs + 6;
      const I size =
          lapack::gels_batch_scratchpad_size<T>(q, transpose::nontrans, m, n, c.nrhs, lda, sa, ldb, sb, c.count);
      operands<T> ops;
      ops.full = {matrix<T>("a", m, n, lda, random_values<T>(m * n * c.count, 71), sa, c.count),
                  matrix<T>("b", m, c.nrhs, ldb, random_values<T>(m * c.nrhs * c.count, 73), sb, c.count),
                  scratchpad<T>(size)};
      // The strided gels_batch asks for whole strides, the last member's included.
      ops.full[0].tail += sa - (lda * (n - 1) + m);
      // Both tails must be extended before the check lays the operands out. For 12 x 8 with 3
      // right-hand sides, ldb is 14 and sb 48: the last b ends after 14 * 2 + 12 = 40 elements, so
      // 8 are added, and a gains 129 - 117 = 12 likewise.
      ops.full[1].tail += sb - (ldb * (c.nrhs - 1) + m);
      check_usm_and_buffers<T>(q, ops, [&](sycl::queue& q, auto& p, auto&) {
        lapack::gels_batch(q, transpose::nontrans, m, n, c.nrhs, p[0], lda, sa, p[1], ldb, sb, c.count, p[2], size);
      });
    }
  {
    SCOPED_TRACE("grouped");
    const transpose adj = is_complex<T> ? transpose::conjtrans : transpose::trans;
    const std::vector<transpose> tr = {transpose::nontrans, adj};
    // Group 0 solves 11 equations in 6 unknowns. Group 1 applies the adjoint of a 9 x 7 matrix,
    // which makes 7 equations in 9 unknowns.
    const std::vector<I> m = {11, 9}, n = {6, 7}, nrhs = {2, 3}, count = {2, 2};
    std::vector<I> lda, ldb;
    operands<T> ops;
    for (std::size_t g = 0; g < 2; ++g) {
      // B holds the right-hand sides on entry and the solutions on return, so it needs room for
      // the longer of the two: 11 rows and 9 rows here.
      const I rows = std::max(m[g], n[g]);
      lda.push_back(m[g] + 2), ldb.push_back(rows + 3);
      ops.full.push_back(matrix<T>("a", m[g], n[g], lda[g], random_values<T>(m[g] * n[g] * count[g], 75 + g),
                                   lda[g] * n[g] + 5, count[g]));
      operand<T> ob = matrix<T>("b", rows, nrhs[g], ldb[g], random_values<T>(rows * nrhs[g] * count[g], 77 + g),
                                ldb[g] * nrhs[g] + 4, count[g]);
      // The right-hand side has as many rows as the operator applied: 11 in group 0, but 7 in
      // group 1, where rows 7 and 8 of B are marked as output because they receive solution values
      // and hold no input.
      const I read_rows = tr[g] == transpose::nontrans ? m[g] : n[g];
      ob.where = [read_rows](I i, I) { return i < read_rows ? part::written : part::output; };
      ops.full.push_back(ob);
    }
    const I size = lapack::gels_batch_scratchpad_size<T>(q, tr.data(), m.data(), n.data(), nrhs.data(), lda.data(),
                                                         ldb.data(), 2, count.data());
    ops.full.push_back(scratchpad<T>(size));
    check_usm<T>(q, ops, [&](sycl::queue& q, const std::vector<T*>& p, const std::vector<real_t<T>*>&) {
      std::vector<T*> a, b;
      // Operands 2g and 2g + 1 are a and b of group g; the pointers must follow the group order of
      // tr, m, n and count.
      for (std::size_t g = 0; g < 2; ++g) {
        for (T* x : members(p[2 * g], ops.full[2 * g])) a.push_back(x);
        for (T* x : members(p[2 * g + 1], ops.full[2 * g + 1])) b.push_back(x);
      }
      lapack::gels_batch(q, tr.data(), m.data(), n.data(), nrhs.data(), a.data(), lda.data(), b.data(), ldb.data(), 2,
                         count.data(), p.back(), size);
    });
  }
}

}  // namespace
}  // namespace reach_batch
