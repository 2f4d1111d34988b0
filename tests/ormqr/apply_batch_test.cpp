// ormqr_batch / unmqr_batch: grouped (public) and strided (the ucf entry, USM and buffers) Q
// application against the host LAPACK on both devices, the USM unmqr front, the failure record,
// argument errors under the real and complex names (lda against max(1, nq)), the queries and the
// verbose lines.
#include "../orgqr/orthogonal_support.hpp"

#include <qorv_core_test.h>
#include <qorv_sycl_blas_testing.hpp>

#include <limits>
#include <memory>

#include "../../ucf/ormqr_batch/ormqr_batch.hpp"

namespace orth_test {
namespace {

namespace gpu_testing = tavrin::qorv::gpu::testing;
namespace ucf = lapack::ucf;
using qorv_test::expect_illegal_argument;

// The depth is reset before a test and must read 0 after it, so a call that throws on an argument
// error has to leave the verbose depth as balanced as one that returns.
template <typename T>
class ApplyBatch : public ::testing::Test {
 protected:
  void SetUp() override { gpu_testing::reset_verbose_depth(); }
  void TearDown() override { EXPECT_EQ(gpu_testing::verbose_depth(), 0); }
};
TYPED_TEST_SUITE(ApplyBatch, element_types);

template <typename T>
std::string batch_name() {
  return std::string(apply_name<T>()) + "_batch";
}
// The branch is chosen at compile time, so only the name that fits T is instantiated: unmqr_batch
// for complex types, ormqr_batch for real ones.
template <typename T, typename... Args>
auto batch_typed(Args&&... args) {
  if constexpr (is_complex_v<T>) {
    return lapack::unmqr_batch(std::forward<Args>(args)...);
  } else {
    return lapack::ormqr_batch(std::forward<Args>(args)...);
  }
}
// No argument carries T here, since the query takes options and sizes but no matrix pointers, so T
// is passed on explicitly.
template <typename T, typename... Args>
std::int64_t batch_size_typed(Args&&... args) {
  if constexpr (is_complex_v<T>) {
    return lapack::unmqr_batch_scratchpad_size<T>(std::forward<Args>(args)...);
  } else {
    return lapack::ormqr_batch_scratchpad_size<T>(std::forward<Args>(args)...);
  }
}

struct shape {
  side s;
  transpose t;
  long m, n, k, lda, ldc;
  // The order of Q, which is also the row count of the reflectors: a 3 by 5 C with Q on the right
  // needs reflectors of 5 rows.
  long nq() const { return s == side::left ? m : n; }
};

// One problem: reflectors, tau, C and the host's product.
template <typename T>
struct problem {
  reflectors<T> r;
  std::vector<T> c, want;
};
// Builds the input and the host's answer together. The reflectors and C draw on different seeds,
// and c keeps the untouched input so that it can be loaded again for another run.
template <typename T>
problem<T> make_problem(const shape& s, unsigned seed) {
  problem<T> p{make_reflectors<T>(s.nq(), s.k, s.lda, seed), make_matrix<T>(s.m, s.n, s.ldc, seed + 1000), {}};
  // With k 0 the product lda * k is 0, and the vector still gets one element; otherwise it holds
  // exactly lda * k.
  p.r.a.resize(std::max(1L, s.lda * s.k), T(0));
  // host_apply works in place, so want starts as a copy of C and ends as the product.
  p.want = p.c;
  // The real types take conjtrans as trans.
  const char t = s.t == transpose::conjtrans && !is_complex_v<T> ? 'T' : letter(s.t);
  host_apply(letter(s.s), t, s.m, s.n, s.k, p.r.a, s.lda, p.r.tau, p.want, s.ldc);
  return p;
}

TYPED_TEST(ApplyBatch, GroupedMatchesHostAndCollectsFailures) {
  using T = TypeParam;
  // One shape per group. The first has an lda above nq (7 against 6), the second an ldc above m (4
  // against 3), and the last has k 0, where Q is the identity and C must come back unchanged.
  const shape shapes[] = {{side::left, transpose::nontrans, 6, 4, 3, 7, 6},
                          {side::right, transpose::conjtrans, 3, 5, 2, 5, 4},
                          {side::left, transposed<T>, 4, 2, 4, 4, 4},
                          {side::right, transpose::nontrans, 2, 3, 0, 3, 2}};
  // The third group is empty: it has entries in the option arrays but adds nothing to the pointer
  // arrays. The problems are thus numbered 0 and 1, 2 and 3, then 4 and 5, and a group offset that
  // miscounted the empty group would show in the last two.
  const long sizes[] = {2, 2, 0, 2};
  std::vector<side> sd;
  std::vector<transpose> tr;
  std::vector<long> m, n, k, lda, ldc;
  for (const shape& s : shapes)
    sd.push_back(s.s), tr.push_back(s.t), m.push_back(s.m), n.push_back(s.n), k.push_back(s.k),
        lda.push_back(s.lda), ldc.push_back(s.ldc);
  for (device_kind d : both_devices)
    for (bool device_arrays : {true, false}) {
      SCOPED_TRACE(::testing::Message() << name_of(d) << (device_arrays ? " device arrays" : " host arrays"));
      sycl::queue q = make_queue(d);
      std::vector<shape> of;
      std::vector<problem<T>> ps;
      // These own the memory that the pointer vectors below refer to, so they must outlive the
      // call. Held through unique_ptr, the arrays stay put when the vectors grow.
      std::vector<std::unique_ptr<device_array<T>>> da, dt, dc;
      std::vector<const T*> a_ptrs, t_ptrs;
      std::vector<T*> c_ptrs;
      // Problems are laid out flat, group after group, which is the order the pointer arrays and
      // the failure ids use.
      for (long g = 0; g < 4; ++g)
        for (long i = 0; i < sizes[g]; ++i) {
          of.push_back(shapes[g]);
          ps.push_back(make_problem<T>(shapes[g], 40 + static_cast<unsigned>(ps.size())));
          da.push_back(std::make_unique<device_array<T>>(q, ps.back().r.a));
          dt.push_back(std::make_unique<device_array<T>>(q, ps.back().r.tau));
          dc.push_back(std::make_unique<device_array<T>>(q, ps.back().c));
          a_ptrs.push_back(da.back()->get()), t_ptrs.push_back(dt.back()->get()), c_ptrs.push_back(dc.back()->get());
        }
      // Set before the pointer arrays are copied below, so that the device and the host version of
      // the array both carry the null.
      c_ptrs[3] = nullptr;  // group 1, its second problem
      device_array<const T*> pa(q, a_ptrs), pt(q, t_ptrs);
      device_array<T*> pc(q, c_ptrs);
      const long size = batch_size_typed<T>(q, sd.data(), tr.data(), m.data(), n.data(), k.data(), lda.data(),
                                            ldc.data(), 4, sizes);
      device_array<T> pad(q, size);
      try {
        // The options and sizes stay in host arrays in both runs; only the three arrays of
        // pointers switch between device and host memory.
        batch_typed<T>(q, sd.data(), tr.data(), m.data(), n.data(), k.data(), device_arrays ? pa.get() : a_ptrs.data(),
                       lda.data(), device_arrays ? pt.get() : t_ptrs.data(), device_arrays ? pc.get() : c_ptrs.data(),
                       ldc.data(), 4, sizes, pad.get(), size);
        ADD_FAILURE() << "no batch error";
      } catch (const lapack::batch_error& e) {
        // The id is the flat index over all groups (2 problems of group 0, plus 1), not the index
        // within the group.
        EXPECT_EQ(e.ids(), (std::vector<std::int64_t>{3}));
        // The recorded exception is that of the single routine, without the batch suffix, and 10
        // is the position of c in its argument list.
        EXPECT_EQ(failure_of([&] { std::rethrow_exception(e.exs()[0]); }).what, illegal_argument_text(apply_name<T>(), 10));
        // rfind with position 0 matches only at the start of the text, so this checks the prefix
        // and leaves the rest of the message open.
        EXPECT_EQ(std::string(e.what()).rfind("tavrin::qorv::lapack::" + batch_name<T>() + ": batch error: 1 batch", 0),
                  0u);
      }
      for (std::size_t p = 0; p < ps.size(); ++p) {
        // The problem with the null C has no product to compare. The others must all be right,
        // including 4 and 5, which come after the failed one.
        if (p == 3) continue;
        SCOPED_TRACE(p);
        std::vector<T> got = ps[p].c;
        dc[p]->read_into(got);
        expect_close(got, ps[p].want, ps[p].c, of[p].m, of[p].n, of[p].ldc, of[p].nq());
      }
    }
}

TYPED_TEST(ApplyBatch, StridedMatchesHostAndUsmFront) {
  using T = TypeParam;
  const shape shapes[] = {{side::left, transpose::conjtrans, 5, 3, 3, 6, 5},
                          {side::right, transpose::nontrans, 2, 4, 2, 4, 3}};
  const long batch = 3;
  for (const shape& s : shapes) {
    // Each stride is larger than its operand needs, so that a routine stepping by the packed size
    // would miss the next problem. For the first shape they are 6 * 3 + 1 = 19, 3 + 1 = 4 and 5 *
    // 3 + 2 = 17.
    const long stride_a = s.lda * s.k + 1, stride_tau = s.k + 1, stride_c = s.ldc * s.n + 2;
    std::vector<problem<T>> ps;
    // C starts filled with 7, and the copies below leave that value in the gaps between the
    // problems, where a stray write can be seen.
    std::vector<T> a(stride_a * batch), tau(stride_tau * batch), c(stride_c * batch, T(7));
    for (long i = 0; i < batch; ++i) {
      ps.push_back(make_problem<T>(s, 60 + static_cast<unsigned>(i)));
      std::copy(ps[i].r.a.begin(), ps[i].r.a.begin() + s.lda * s.k, a.begin() + i * stride_a);
      std::copy(ps[i].r.tau.begin(), ps[i].r.tau.begin() + s.k, tau.begin() + i * stride_tau);
      std::copy(ps[i].c.begin(), ps[i].c.end(), c.begin() + i * stride_c);
    }
    for (device_kind d : both_devices)
      for (model mm : both_models) {
        SCOPED_TRACE(::testing::Message() << name_of(d) << " " << name_of(mm) << " side " << letter(s.s));
        sycl::queue q = make_queue(d);
        const long size = ucf::unmqr_batch_scratchpad_size<T>(q, s.s, s.t, s.m, s.n, s.k, s.lda, stride_a, stride_tau,
                                                              s.ldc, stride_c, batch, lapack::param_check::query);
        std::vector<T> got = c;
        if (mm == model::usm) {
          device_array<T> da(q, a), dt(q, tau), dc(q, c), ds(q, size);
          ucf::unmqr_batch_strided<T, ucf::api::usm>(
              q, s.s, s.t, s.m, s.n, s.k, ucf::orth::usm_vector<const T>(da.get()), s.lda, stride_a,
              ucf::orth::usm_vector<const T>(dt.get()), stride_tau, ucf::orth::usm_vector<T>(dc.get()), s.ldc,
              stride_c, batch, ucf::orth::usm_vector<T>(ds.get()), size, {});
          dc.read_into(got);
        } else {
          // A buffer over host memory may write back to it when destroyed, so a and tau are
          // copied: the originals serve the other devices and models too.
          std::vector<T> ha = a, ht = tau;
          sycl::buffer<T> ab(ha.data(), sycl::range<1>(ha.size())), tb(ht.data(), sycl::range<1>(ht.size()));
          // cb lies directly over got. Its destructor, at the end of this block, waits for the
          // work and writes the result back, so the checks must stay outside the block.
          sycl::buffer<T> cb(got.data(), sycl::range<1>(got.size())), sb{sycl::range<1>(std::size_t(size))};
          ucf::unmqr_batch_strided<T, ucf::api::buffer>(
              q, s.s, s.t, s.m, s.n, s.k, ucf::orth::buffer_vector<const T>(ab), s.lda, stride_a,
              ucf::orth::buffer_vector<const T>(tb), stride_tau, ucf::orth::buffer_vector<T>(cb), s.ldc, stride_c,
              batch, ucf::orth::buffer_vector<T>(sb), size, {});
        }
        for (long i = 0; i < batch; ++i) {
          SCOPED_TRACE(i);
          // The slice takes the ldc * n elements of one problem and leaves out the gap of two that
          // follows it.
          const std::vector<T> slice(got.begin() + i * stride_c, got.begin() + i * stride_c + s.ldc * s.n);
          expect_close(slice, ps[i].want, ps[i].c, s.m, s.n, s.ldc, s.nq());
          // The last element of the stride lies in the gap (index 16 of 17 for the first shape)
          // and must still hold the 7 bit for bit.
          EXPECT_TRUE(same_bits(got[i * stride_c + stride_c - 1], T(7)));
        }
        if (mm == model::usm) {  // the single front, conjtrans included for the real types
          // The single call runs on problem 0 from its original C, since the batch has already
          // overwritten the other copy. It is given the size that the batch query returned.
          device_array<T> da(q, ps[0].r.a), dt(q, ps[0].r.tau), dc(q, ps[0].c), ds(q, size);
          ucf::unmqr<T>(q, s.s, s.t, s.m, s.n, s.k, ucf::orth::usm_matrix<const T>(da.get()), s.lda,
                        ucf::orth::usm_vector<const T>(dt.get()), ucf::orth::usm_matrix<T>(dc.get()), s.ldc,
                        ucf::orth::usm_vector<T>(ds.get()), size, {})
              .wait();
          std::vector<T> one = ps[0].c;
          dc.read_into(one);
          expect_close(one, ps[0].want, ps[0].c, s.m, s.n, s.ldc, s.nq());
        }
      }
  }
}

TYPED_TEST(ApplyBatch, ArgumentErrors) {
  using T = TypeParam;
  sycl::queue q = make_queue(device_kind::gpu);
  // A valid call of two groups with one problem each: Q of order 4 on the left of a 4 by 3 C, and
  // Q of order 3 on the right of a 3 by 3 C. A case changes only what it tests, so the reported
  // position can come from nothing else.
  struct arrays {
    std::vector<side> s{side::left, side::right};
    std::vector<transpose> t{transpose::nontrans, transposed<T>};
    std::vector<long> m{4, 3}, n{3, 3}, k{2, 1}, lda{4, 3}, ldc{4, 3}, sizes{1, 1};
    long count = 2;
    bool null_side = false;
  };
  // The two positions differ from lda on, because the query has no a, tau, c or scratchpad: lda
  // moves from 8 to 7, ldc from 11 to 8, group_count from 12 to 9 and group_sizes from 13 to 10.
  struct bad {
    void (*spoil)(arrays&);
    long position, query_position;
    const char* name;
  };
  // The values sit just past the limits of their group: k 4 against order 3, lda 3 against order
  // 4, ldc 2 against 3 rows.
  const bad cases[] = {
      {[](arrays& x) { x.null_side = true; }, 2, 2, "side"},
      {[](arrays& x) { x.count = -1; }, 12, 9, "group_count"},
      {[](arrays& x) { x.t[1] = static_cast<transpose>(2); }, 3, 3, "trans"},
      {[](arrays& x) { x.m[0] = -1; }, 4, 4, "m"},
      {[](arrays& x) { x.k[1] = 4; }, 6, 6, "k"},
      {[](arrays& x) { x.lda[0] = 3; }, 8, 7, "lda"},
      // nq 0: lda 0 would make the host routine fail, so it is refused like any lda below 1.
      {[](arrays& x) { x.m[0] = 0, x.k[0] = 0, x.lda[0] = 0, x.ldc[0] = 1; }, 8, 7, "lda"},
      {[](arrays& x) { x.ldc[1] = 2; }, 11, 8, "ldc"},
      {[](arrays& x) { x.sizes[1] = -1; }, 13, 10, "group_sizes"},
  };
  std::vector<T> pad(256);
  // The pointer arrays exist but their entries are null. The cases still expect the spoiled
  // argument to be reported, so the argument checks must come before any problem is looked at.
  const T* a_ptrs[2] = {};
  T* c_ptrs[2] = {};
  for (const bad& c : cases) {
    SCOPED_TRACE(c.name);
    // Made anew for each case, so that one case's damage does not carry over to the next.
    arrays x;
    c.spoil(x);
    const side* s = x.null_side ? nullptr : x.s.data();
    expect_illegal_argument(
        [&] {
          batch_typed<T>(q, s, x.t.data(), x.m.data(), x.n.data(), x.k.data(), a_ptrs, x.lda.data(), a_ptrs, c_ptrs,
                         x.ldc.data(), x.count, x.sizes.data(), pad.data(), 256);
        },
        batch_name<T>(), c.position, c.name);
    expect_illegal_argument(
        [&] {
          batch_size_typed<T>(q, s, x.t.data(), x.m.data(), x.n.data(), x.k.data(), x.lda.data(), x.ldc.data(),
                              x.count, x.sizes.data());
        },
        batch_name<T>() + "_scratchpad_size", c.query_position, c.name);
  }
  arrays x;
  // The group count is 0 here, so only the array pointers and the scratchpad can be refused. pa
  // stands for both a and tau; a null is reported as a, at 7, because that is checked before tau.
  auto call = [&](const T* const* pa, T** pc, T* sp, long size) {
    batch_typed<T>(q, x.s.data(), x.t.data(), x.m.data(), x.n.data(), x.k.data(), pa, x.lda.data(), pa, pc,
                   x.ldc.data(), 0, x.sizes.data(), sp, size);
  };
  expect_illegal_argument([&] { call(nullptr, c_ptrs, pad.data(), 1); }, batch_name<T>(), 7, "a");
  expect_illegal_argument([&] { call(a_ptrs, nullptr, pad.data(), 1); }, batch_name<T>(), 10, "c");
  expect_illegal_argument([&] { call(a_ptrs, c_ptrs, nullptr, 1); }, batch_name<T>(), 14, "scratchpad");
  // No group still needs one element.
  expect_illegal_argument([&] { call(a_ptrs, c_ptrs, pad.data(), 0); }, batch_name<T>(), 15, "scratchpad_size");
  // With one element of scratchpad the same call returns normally, and the null entries do no harm
  // as there is no problem to read them.
  call(a_ptrs, c_ptrs, pad.data(), 1);

  // Strided: stride checks, short buffers and overflowing strides.
  struct strided_bad {
    long stride_a, stride_tau, stride_c, batch, c_len, position;
    const char* name;
  };
  // Four problems at this stride span three strides plus the last matrix, about 1.5 times the
  // largest long. The footprint must not wrap around to a small number and pass; it is reported as
  // a buffer a that is too short.
  constexpr long big = std::numeric_limits<long>::max() / 2;
  // For m 4, n 3, k 2 and leading dimensions of 4 the smallest strides are 8, 2 and 12, and the
  // first three cases each go one below. Two problems of C need 12 + 12 = 24 elements, so 23 is
  // one short. Positions count the strides as arguments, which puts c at 12 rather than 10.
  const strided_bad strided[] = {{7, 2, 12, 2, 24, 9, "stride_a"},   {8, 1, 12, 2, 24, 11, "stride_tau"},
                                 {8, 2, 11, 2, 24, 14, "stride_c"},  {8, 2, 12, -1, 24, 15, "batchsize"},
                                 {8, 2, 12, 2, 23, 12, "c"},         {big, 2, 12, 4, 24, 7, "a"}};
  for (const strided_bad& c : strided) {
    SCOPED_TRACE(c.name);
    std::vector<T> a(16), tau(4), cv(c.c_len), sp(256);
    sycl::buffer<T> ab(a.data(), sycl::range<1>(a.size())), tb(tau.data(), sycl::range<1>(tau.size()));
    sycl::buffer<T> cb(cv.data(), sycl::range<1>(cv.size())), sb(sp.data(), sycl::range<1>(sp.size()));
    expect_illegal_argument(
        [&] {
          ucf::unmqr_batch_strided<T, ucf::api::buffer>(
              q, side::left, transpose::nontrans, 4, 3, 2, ucf::orth::buffer_vector<const T>(ab), 4, c.stride_a,
              ucf::orth::buffer_vector<const T>(tb), c.stride_tau, ucf::orth::buffer_vector<T>(cb), 4, c.stride_c,
              c.batch, ucf::orth::buffer_vector<T>(sb), 256, {});
        },
        batch_name<T>(), c.position, c.name);
  }
}

TYPED_TEST(ApplyBatch, VerboseLines) {
  using T = TypeParam;
  sycl::queue q = make_queue(device_kind::gpu);
  const shape s{side::left, transpose::nontrans, 4, 3, 2, 4, 4};
  problem<T> p = make_problem<T>(s, 5);
  // The size comes from the single routine's query, and the batch call of one problem has to
  // accept it.
  const long size = apply_size<T>(q, s.s, s.t, s.m, s.n, s.k, s.lda, s.ldc);
  std::vector<T> pad(size);
  const side sd[] = {s.s};
  const transpose tr[] = {s.t};
  const long m[] = {4}, n[] = {3}, k[] = {2}, lda[] = {4}, ldc[] = {4}, sizes[] = {1};
  const T* a_ptrs[] = {p.r.a.data()};
  const T* t_ptrs[] = {p.r.tau.data()};
  T* c_ptrs[] = {p.c.data()};
  for (int mode : {1, 2}) {
    SCOPED_TRACE(mode);
    // The capture is made anew for each mode, so the line count below covers one mode only.
    gpu_testing::verbose_capture capture;
    qorv_core_test_set_verbose_mode(mode);
    batch_typed<T>(q, sd, tr, m, n, k, a_ptrs, lda, t_ptrs, c_ptrs, ldc, 1, sizes, pad.data(), size);
    // This call is refused for its scratchpad size and must add no line, which the count of two
    // below confirms.
    EXPECT_THROW(batch_typed<T>(q, sd, tr, m, n, k, a_ptrs, lda, t_ptrs, c_ptrs, ldc, 1, sizes, pad.data(), 0),
                 lapack::invalid_argument);
    // Switched off before the checks, because the ASSERT below leaves the test on failure and
    // would otherwise keep the mode on for later tests.
    qorv_core_test_set_verbose_mode(0);
    using qorv_test::pointer_text;
    // The line of the single problem comes first, with the precision letter and the plain values
    // of its group. The batch line follows with the addresses of the arrays, and it says
    // unmqr_batch for the real types as well.
    const std::vector<std::string> want = {
        "tavrin::qorv::lapack::" + std::string(1, lapack::precision_letter<T>) + apply_name<T>() +
            "(side=left,trans=nontrans,m=4,n=3,k=2,lda=4,ldc=4)",
        "tavrin::qorv::lapack::unmqr_batch(side=" + pointer_text(sd) + ",trans=" + pointer_text(tr) +
            ",m=" + pointer_text(m) + ",n=" + pointer_text(n) + ",k=" + pointer_text(k) +
            ",a_ptrs=" + pointer_text(a_ptrs) + ",lda=" + pointer_text(lda) + ",tau_ptrs=" + pointer_text(t_ptrs) +
            ",c_ptrs=" + pointer_text(c_ptrs) + ",ldc=" + pointer_text(ldc) + ",group_count=1,group_sizes=" +
            pointer_text(sizes) + ",scratchpad=" + pointer_text(pad.data()) + ",scratchpad_size=" +
            std::to_string(size) + ")",
    };
    const std::vector<std::string> lines = capture.lines();
    // An ASSERT rather than an EXPECT, since the loop below indexes lines by the length of want.
    ASSERT_EQ(lines.size(), want.size());
    // The text is searched for within the line, so anything printed around it does not matter.
    for (std::size_t i = 0; i < want.size(); ++i) EXPECT_NE(lines[i].find(want[i]), std::string::npos) << lines[i];
  }
}

}  // namespace
}  // namespace orth_test
