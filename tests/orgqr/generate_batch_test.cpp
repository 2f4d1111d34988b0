// orgqr_batch / ungqr_batch: strided (USM, buffers) and grouped Q generation against the host LAPACK
// on both devices, the failure record of a batch, argument errors under the real and complex names,
// short buffers, the queries and the verbose lines.
#include "orthogonal_support.hpp"

#include <qorv_core_test.h>
#include <qorv_sycl_blas_testing.hpp>

#include "../../ucf/orgqr_batch/orgqr_batch.hpp"

#include <functional>
#include <limits>
#include <memory>

namespace orth_test {
namespace {

namespace gpu_testing = tavrin::qorv::gpu::testing;
using qorv_test::expect_illegal_argument;

// Resets the verbose nesting depth before a test and expects it back at 0 afterwards, so a batch
// call that raises its depth has to lower it again on the throwing paths too, which most of these
// tests take.
template <typename T>
class GenerateBatch : public ::testing::Test {
 protected:
  void SetUp() override { gpu_testing::reset_verbose_depth(); }
  void TearDown() override { EXPECT_EQ(gpu_testing::verbose_depth(), 0); }
};
TYPED_TEST_SUITE(GenerateBatch, element_types);

// Name expected in argument errors of the batch call; the queries append "_scratchpad_size" to it.
// Failures of a single matrix inside a batch carry generate_name<T>() without the suffix.
template <typename T>
std::string batch_name() {
  return std::string(generate_name<T>()) + "_batch";
}

// Picks the real or complex entry point at compile time. Perfect forwarding keeps the argument
// types intact, so this one helper serves the strided USM, strided buffer and pointer-array
// overloads.
template <typename T, typename... Args>
auto batch_typed(Args&&... args) {
  if constexpr (is_complex_v<T>) {
    return lapack::ungqr_batch(std::forward<Args>(args)...);
  } else {
    return lapack::orgqr_batch(std::forward<Args>(args)...);
  }
}
// The query arguments are a queue and integers, from which T cannot be deduced, hence the explicit
// <T> on the library call.
template <typename T, typename... Args>
std::int64_t batch_size_typed(Args&&... args) {
  if constexpr (is_complex_v<T>) {
    return lapack::ungqr_batch_scratchpad_size<T>(std::forward<Args>(args)...);
  } else {
    return lapack::orgqr_batch_scratchpad_size<T>(std::forward<Args>(args)...);
  }
}

struct shape {
  long m, n, k, lda;
};

// Matrix i of a strided batch: reflectors of an m x n matrix in an lda x n block with stride_a, tau
// with stride_tau.
template <typename T>
struct strided_batch {
  std::vector<T> a, tau;
  long stride_a, stride_tau;
};
template <typename T>
strided_batch<T> make_batch(const shape& s, long batch, long extra, unsigned seed) {
  // Strides are the tight minimum plus extra: shape {6, 4, 3, 8} with extra 2 gives stride_a = 8 *
  // 4 + 2 = 34 and stride_tau = 3 + 2 = 5. A batch of 0 leaves both vectors empty but the strides
  // valid.
  strided_batch<T> b{{}, {}, s.lda * s.n + extra, s.k + extra};
  for (long i = 0; i < batch; ++i) {
    // A different seed for each matrix, so a result written to or read from the wrong slot does
    // not match by accident.
    reflectors<T> r = make_reflectors<T>(s.m, s.n, s.lda, seed + static_cast<unsigned>(i));
    // The gap after each lda x n block is filled with 3, a marker that StridedMatchesHost later
    // checks bit for bit to catch writes between matrices.
    r.a.resize(b.stride_a, T(3));
    r.tau.resize(b.stride_tau, T(0));
    b.a.insert(b.a.end(), r.a.begin(), r.a.end());
    b.tau.insert(b.tau.end(), r.tau.begin(), r.tau.end());
  }
  return b;
}

// Reference result for one matrix: copies its block and tau out of the batch and runs the host
// routine on the copy, leaving the inputs as they were. The offsets count elements, not matrices.
template <typename T>
std::vector<T> host_q(const shape& s, const std::vector<T>& a, long a_off, const std::vector<T>& tau, long t_off) {
  std::vector<T> q(a.begin() + a_off, a.begin() + a_off + s.lda * s.n);
  // At least one tau element is copied even for k = 0, so the vector is not empty. The source must
  // therefore hold an element at t_off, which is why the k = 0 case of the strided test has extra
  // = 1.
  host_generate(s.m, s.n, s.k, q, s.lda, std::vector<T>(tau.begin() + t_off, tau.begin() + t_off + std::max(1L, s.k)));
  return q;
}

TYPED_TEST(GenerateBatch, StridedMatchesHost) {
  using T = TypeParam;
  struct strided_case {
    shape s;
    long batch, extra;
  };
  // In order: padded lda and strides, a tightly packed square, k = 0 where no reflector is
  // applied, and an empty batch that must return without touching anything.
  const strided_case cases[] = {{{6, 4, 3, 8}, 3, 2}, {{5, 5, 5, 5}, 2, 0}, {{3, 2, 0, 3}, 2, 1}, {{4, 3, 2, 4}, 0, 0}};
  for (const strided_case& c : cases) {
    const shape& s = c.s;
    const strided_batch<T> in = make_batch<T>(s, c.batch, c.extra, 500);
    for (device_kind d : both_devices)
      for (model mm : both_models) {
        SCOPED_TRACE(::testing::Message() << name_of(d) << " " << name_of(mm) << " m=" << s.m << " batch=" << c.batch);
        sycl::queue q = make_queue(d);
        const long size = batch_size_typed<T>(q, s.m, s.n, s.k, s.lda, in.stride_a, in.stride_tau, c.batch);
        // The strided query does not scale with the batch: it equals the need of one matrix, and
        // does so for the batch of 0 as well.
        EXPECT_EQ(size, generate_size<T>(q, s.m, s.n, s.k, s.lda));
        std::vector<T> got = in.a;
        if (mm == model::usm) {
          device_array<T> da(q, in.a), dt(q, in.tau), ds(q, size);
          batch_typed<T>(q, s.m, s.n, s.k, da.get(), s.lda, in.stride_a, dt.get(), in.stride_tau, c.batch, ds.get(),
                         size);
          da.read_into(got);
        } else {
          std::vector<T> tau = in.tau;
          // These buffers wrap host memory and write back when destroyed at the end of this
          // branch. The comparisons below have to stay outside it, or they could read got before
          // the results arrive.
          sycl::buffer<T> ab(got.data(), sycl::range<1>(got.size())), tb(tau.data(), sycl::range<1>(tau.size()));
          sycl::buffer<T> sb{sycl::range<1>(static_cast<std::size_t>(size))};
          batch_typed<T>(q, s.m, s.n, s.k, ab, s.lda, in.stride_a, tb, in.stride_tau, c.batch, sb, size);
        }
        for (long i = 0; i < c.batch; ++i) {
          SCOPED_TRACE(i);
          // The reference starts from the untouched input in.a, since got has already been
          // overwritten with Q.
          const std::vector<T> want = host_q(s, in.a, i * in.stride_a, in.tau, i * in.stride_tau);
          const std::vector<T> slice(got.begin() + i * in.stride_a, got.begin() + i * in.stride_a + s.lda * s.n);
          const std::vector<T> before(in.a.begin() + i * in.stride_a, in.a.begin() + i * in.stride_a + s.lda * s.n);
          expect_close(slice, want, before, s.m, s.n, s.lda, s.m);
          // With stride_a = 34 and a 32-element block, this checks elements 32 and 33 of each
          // matrix, the tail after the last one included.
          for (long k = s.lda * s.n; k < in.stride_a; ++k) EXPECT_TRUE(same_bits(got[i * in.stride_a + k], T(3)));
        }
      }
  }
}

// Groups of their own shapes, an empty one among them, with pointer arrays in device and host
// memory; the matrices whose own pointers are null fail alone, listed by index.
TYPED_TEST(GenerateBatch, GroupedMatchesHostAndCollectsFailures) {
  using T = TypeParam;
  const shape shapes[] = {{6, 4, 3, 6}, {4, 4, 2, 5}, {5, 3, 3, 7}, {3, 3, 1, 3}};
  // The pointer arrays are flat and the empty group takes no slot: group 0 owns indices 0 and 1,
  // group 2 owns 2 and 3, group 3 owns 4 and 5.
  const long sizes[] = {2, 0, 2, 2};
  std::vector<long> m, n, k, lda;
  for (const shape& s : shapes) m.push_back(s.m), n.push_back(s.n), k.push_back(s.k), lda.push_back(s.lda);
  for (device_kind d : both_devices)
    for (bool device_arrays : {true, false}) {
      SCOPED_TRACE(::testing::Message() << name_of(d) << (device_arrays ? " device arrays" : " host arrays"));
      sycl::queue q = make_queue(d);
      // Shape of each matrix by flat index, so the checks after the call need not map an index
      // back to its group.
      std::vector<shape> of;
      std::vector<reflectors<T>> rs;
      // Held by unique_ptr so that the allocations stay put and alive while the vectors grow;
      // a_ptrs and t_ptrs keep raw pointers into them.
      std::vector<std::unique_ptr<device_array<T>>> da, dt;
      std::vector<T*> a_ptrs;
      std::vector<const T*> t_ptrs;
      for (long g = 0; g < 4; ++g)
        for (long i = 0; i < sizes[g]; ++i) {
          const shape& s = shapes[g];
          of.push_back(s);
          rs.push_back(make_reflectors<T>(s.m, std::min(s.m, s.n), s.lda, 800 + static_cast<unsigned>(rs.size())));
          rs.back().a.resize(s.lda * s.n, T(0));
          // Cut to the k entries the call is entitled to read, with one element kept as the
          // minimum host_q copies.
          rs.back().tau.resize(std::max(1L, s.k));
          da.push_back(std::make_unique<device_array<T>>(q, rs.back().a));
          dt.push_back(std::make_unique<device_array<T>>(q, rs.back().tau));
          a_ptrs.push_back(da.back()->get());
          t_ptrs.push_back(dt.back()->get());
        }
      // Both nulls fall in the last group, one for the matrix and one for tau. They must be set
      // before pa and pt copy the arrays to the device.
      a_ptrs[4] = nullptr;
      t_ptrs[5] = nullptr;
      device_array<T*> pa(q, a_ptrs);
      device_array<const T*> pt(q, t_ptrs);
      const long size = batch_size_typed<T>(q, m.data(), n.data(), k.data(), lda.data(), 4, sizes);
      device_array<T> pad(q, size);
      try {
        batch_typed<T>(q, m.data(), n.data(), k.data(), device_arrays ? pa.get() : a_ptrs.data(), lda.data(),
                       device_arrays ? pt.get() : t_ptrs.data(), 4, sizes, pad.get(), size);
        ADD_FAILURE() << "no batch error";
      } catch (const lapack::batch_error& e) {
        // The ids are flat matrix indices across all groups, not group numbers or positions within
        // a group.
        EXPECT_EQ(e.ids(), (std::vector<std::int64_t>{4, 5}));
        // The second record belongs to index 5, the null tau. It is reported as the single routine
        // would: tau is argument 7 there, after queue, m, n, k, a and lda.
        EXPECT_EQ(failure_of([&] { std::rethrow_exception(e.exs()[1]); }).what,
                  illegal_argument_text(generate_name<T>(), 7));
        // rfind with start position 0 can match only at the beginning, so this is a prefix test
        // that leaves the rest of the message open.
        EXPECT_EQ(std::string(e.what()).rfind("tavrin::qorv::lapack::" + batch_name<T>() + ": batch error: 2 batch", 0),
                  0u);
      }
      // The failures must not stop the other matrices: indices 0 to 3 still have to hold their Q
      // after the throw.
      for (std::size_t p = 0; p < 4; ++p) {
        SCOPED_TRACE(p);
        const shape& s = of[p];
        std::vector<T> got = rs[p].a;
        da[p]->read_into(got);
        expect_close(got, host_q(s, rs[p].a, 0, rs[p].tau, 0), rs[p].a, s.m, s.n, s.lda, s.m);
      }
    }
}

// n > m and k > n are each matrix's own orgqr failure, on both devices and memory models: the batch
// runs every matrix, then one batch_error lists them all with that argument error, and the queries
// answer 0 for such a shape (its matrices never read the scratchpad), the largest need beside it.
TYPED_TEST(GenerateBatch, ShapesWithoutAQFailPerMatrix) {
  using T = TypeParam;
  struct shape_case {
    long m, n, k, position;
  };
  // In the first shape n = 4 exceeds m = 3, reported at position 3 (n). In the second k = 4
  // exceeds n = 3, reported at position 4 (k).
  const shape_case cases[] = {{3, 4, 2, 3}, {4, 3, 4, 4}};
  // Runs a call that must throw batch_error, then compares the failing indices and the text of
  // every stored exception, rethrowing each one to read it.
  auto expect_per_matrix = [](const std::function<void()>& call, long position, std::vector<std::int64_t> ids) {
    try {
      call();
      ADD_FAILURE() << "no batch error";
    } catch (const lapack::batch_error& e) {
      EXPECT_EQ(e.ids(), ids);
      for (const std::exception_ptr& x : e.exs())
        EXPECT_EQ(failure_of([&] { std::rethrow_exception(x); }).what, illegal_argument_text(generate_name<T>(), position));
    }
  };
  for (device_kind d : both_devices) {
    sycl::queue q = make_queue(d);
    for (const shape_case& c : cases) {
      SCOPED_TRACE(::testing::Message() << name_of(d) << " m " << c.m << " n " << c.n << " k " << c.k);
      const long stride = 4 * c.n;
      EXPECT_EQ(batch_size_typed<T>(q, c.m, c.n, c.k, 4, stride, c.k, 2), 0);
      std::vector<T> a(static_cast<std::size_t>(2 * stride), T(1)), tau(static_cast<std::size_t>(2 * c.k), T(0));
      const std::vector<T> a0 = a;
      // A null scratchpad of size 0 is accepted because the query answered 0. Plain host vectors
      // can stand in for USM here, even on the GPU, since each matrix is rejected before its data
      // is used.
      expect_per_matrix(
          [&] { batch_typed<T>(q, c.m, c.n, c.k, a.data(), 4, stride, tau.data(), c.k, 2, nullptr, 0); }, c.position,
          {0, 1});
      {
        // The inner scope destroys the buffers before a is compared with a0, so any write made
        // through them would be visible by then.
        sycl::buffer<T> ab(a.data(), sycl::range<1>(a.size())), tb(tau.data(), sycl::range<1>(tau.size()));
        sycl::buffer<T> sb(sycl::range<1>(1));
        expect_per_matrix([&] { batch_typed<T>(q, c.m, c.n, c.k, ab, 4, stride, tb, c.k, 2, sb, 0); }, c.position,
                          {0, 1});
      }
      EXPECT_EQ(a, a0);
      // Grouped: a good group of one matrix, then the shape without Q.
      const long m[] = {4, c.m}, n[] = {3, c.n}, k[] = {2, c.k}, lda[] = {4, 4}, sizes[] = {1, 2};
      const long need = batch_size_typed<T>(q, m, n, k, lda, 2, sizes);
      EXPECT_EQ(need, generate_size<T>(q, 4, 3, 2, 4));
      // Room for three blocks of stride elements, 16 or 12 each, so the good matrix's 4 * 3 = 12
      // always fit. The last tau starts at 4 and has at most k = 4 entries, ending exactly at 8.
      device_array<T> da(q, std::vector<T>(static_cast<std::size_t>(3 * stride), T(0))), dt(q, std::vector<T>(8, T(0)));
      device_array<T> pad(q, need);
      T* a_ptrs[] = {da.get(), da.get() + stride, da.get() + 2 * stride};
      const T* t_ptrs[] = {dt.get(), dt.get() + 2, dt.get() + 4};
      expect_per_matrix([&] { batch_typed<T>(q, m, n, k, a_ptrs, lda, t_ptrs, 2, sizes, pad.get(), need); },
                        c.position, {1, 2});
    }
  }
}

TYPED_TEST(GenerateBatch, StridedArgumentErrors) {
  using T = TypeParam;
  sycl::queue q = make_queue(device_kind::gpu);
  const long need = generate_size<T>(q, 4, 3, 2, 4);
  // With a batch of 4 the last matrix starts at 3 * big, about 1.5 times the largest 64-bit signed
  // value, so the offset itself overflows.
  constexpr long big = std::numeric_limits<long>::max() / 2;
  // 2^64 divided by the element size: 2^62 for 4 bytes, 2^61 for 8, 2^60 for 16. The count fits in
  // a long, but as a byte offset it wraps to 0, so the second tau would appear to coincide with
  // the first.
  constexpr long wrap = long(1) << (64 - (sizeof(T) == 4 ? 2 : sizeof(T) == 8 ? 3 : 4));
  // position counts arguments of the batch call from the queue as 1; query_position does so for
  // the scratchpad query, which takes no pointers. A query_position of 0 means the query is not
  // tried for that row.
  struct bad {
    long m, n, k, lda, stride_a, stride_tau, batch, scratch;
    bool null_a, null_tau, null_pad;
    long position, query_position;
    const char* name;
  };
  // The valid baseline is m = 4, n = 3, k = 2, lda = 4, where the smallest strides are 4 * 3 = 12
  // and 2. Each row departs from it in the argument it names; a new row should do the same, or the
  // reported position depends on the order of the checks.
  const bad cases[] = {
      {-1, 3, 2, 4, 12, 2, 2, need, false, false, false, 2, 2, "m"},
      {4, -1, 2, 4, 12, 2, 2, need, false, false, false, 3, 3, "n"},
      {4, 3, -1, 4, 12, 2, 2, need, false, false, false, 4, 4, "k"},
      {4, 3, 2, 4, 12, 2, 2, need, true, false, false, 5, 0, "a"},
      {4, 3, 2, 3, 12, 2, 2, need, false, false, false, 6, 5, "lda"},
      {4, 3, 2, 4, 11, 2, 2, need, false, false, false, 7, 6, "stride_a"},
      {4, 3, 2, 4, 12, 2, 2, need, false, true, false, 8, 0, "tau"},
      {4, 3, 2, 4, 12, 1, 2, need, false, false, false, 9, 7, "stride_tau"},
      {4, 3, 2, 4, 12, 2, -1, need, false, false, false, 10, 8, "batchsize"},
      {4, 3, 2, 4, 12, 2, 2, need, false, false, true, 11, 0, "scratchpad"},
      {4, 3, 2, 4, 12, 2, 2, need - 1, false, false, false, 12, 0, "scratchpad_size"},
      // Buffers too short for the batch, and strides whose offsets leave 64 bits.
      {4, 3, 2, 4, 13, 2, 2, need, false, false, false, 5, 0, "a"},
      {4, 3, 2, 4, 12, 3, 2, need, false, false, false, 8, 0, "tau"},
      {4, 3, 2, 4, big, 2, 4, need, false, false, false, 5, 0, "a"},
      // An element offset within 64 bits whose byte address is not.
      {4, 3, 2, 4, 12, wrap, 2, need, false, false, false, 8, 0, "tau"},
  };
  for (model mm : both_models)
    for (const bad& c : cases) {
      SCOPED_TRACE(::testing::Message() << name_of(mm) << " " << c.name << " " << c.position);
      // Room for two tightly packed matrices and tau vectors: a longer stride overruns a buffer.
      std::vector<T> a(24), tau(4), pad(std::max(1L, need));
      if (mm == model::usm && (c.stride_a == 13 || c.stride_tau == 3)) continue;  // USM extents are unknown
      expect_illegal_argument(
          [&] {
            if (mm == model::usm) {
              batch_typed<T>(q, c.m, c.n, c.k, c.null_a ? nullptr : a.data(), c.lda, c.stride_a,
                             c.null_tau ? nullptr : tau.data(), c.stride_tau, c.batch,
                             c.null_pad ? nullptr : pad.data(), c.scratch);
            } else {
              sycl::buffer<T> ab(a.data(), sycl::range<1>(a.size())), tb(tau.data(), sycl::range<1>(tau.size()));
              sycl::buffer<T> sb(pad.data(), sycl::range<1>(pad.size()));
              namespace u = lapack::ucf;
              // A sycl::buffer has no null state, so the buffer rows call the inner entry point
              // and leave a default-constructed mem in place of a null argument. That entry is
              // ungqr for every T, yet the error must still carry the real or complex name.
              u::mem<T, u::api::buffer, 1> av, sv;
              u::mem<const T, u::api::buffer, 1> tv;
              if (!c.null_a) av = u::orth::buffer_vector<T>(ab);
              if (!c.null_tau) tv = u::orth::buffer_vector<const T>(tb);
              if (!c.null_pad) sv = u::orth::buffer_vector<T>(sb);
              u::ungqr_batch_strided<T, u::api::buffer>(q, c.m, c.n, c.k, av, c.lda, c.stride_a, tv, c.stride_tau,
                                                        c.batch, sv, c.scratch, {});
            }
          },
          batch_name<T>(), c.position, c.name);
      // The query takes no memory argument, so it is checked in the USM pass only instead of
      // twice.
      if (c.query_position != 0 && mm == model::usm)
        expect_illegal_argument(
            [&] { batch_size_typed<T>(q, c.m, c.n, c.k, c.lda, c.stride_a, c.stride_tau, c.batch); },
            batch_name<T>() + "_scratchpad_size", c.query_position, c.name);
    }
}

TYPED_TEST(GenerateBatch, GroupedArgumentErrors) {
  using T = TypeParam;
  sycl::queue q = make_queue(device_kind::gpu);
  // Defaults describe a valid call with two groups of one matrix each; a case spoils its own fresh
  // copy, so no change leaks into the next one.
  struct arrays {
    std::vector<long> m{4, 3}, n{3, 3}, k{2, 1}, lda{4, 3}, sizes{1, 1};
    long count = 2;
    bool null_m = false, null_sizes = false;
  };
  struct bad {
    void (*spoil)(arrays&);
    long position, query_position;
    const char* name;
  };
  // Positions differ from the strided call because there are no stride arguments: group_count is 8
  // and group_sizes 9. The query also lacks the two pointer arrays, which moves them to 6 and 7.
  const bad cases[] = {
      {[](arrays& x) { x.null_m = true; }, 2, 2, "m"},
      {[](arrays& x) { x.count = -1; }, 8, 6, "group_count"},
      {[](arrays& x) { x.null_sizes = true; }, 9, 7, "group_sizes"},
      {[](arrays& x) { x.n[1] = -1; }, 3, 3, "n"},
      {[](arrays& x) { x.k[0] = -1; }, 4, 4, "k"},
      // Group 0's lda comes before group 1's m.
      {[](arrays& x) { x.lda[0] = 3, x.m[1] = -1; }, 6, 5, "lda"},
      {[](arrays& x) { x.sizes[1] = -1; }, 9, 7, "group_sizes"},
  };
  std::vector<T> pad(64);
  // The entries stay null on purpose. A null entry is a failure of its matrix, while these cases
  // expect invalid arguments of the whole call, which must be found first.
  T* a_ptrs[2] = {};
  const T* t_ptrs[2] = {};
  for (const bad& c : cases) {
    SCOPED_TRACE(c.name);
    arrays x;
    c.spoil(x);
    const long* m = x.null_m ? nullptr : x.m.data();
    const long* sizes = x.null_sizes ? nullptr : x.sizes.data();
    expect_illegal_argument(
        [&] {
          batch_typed<T>(q, m, x.n.data(), x.k.data(), a_ptrs, x.lda.data(), t_ptrs, x.count, sizes, pad.data(), 64);
        },
        batch_name<T>(), c.position, c.name);
    expect_illegal_argument(
        [&] { batch_size_typed<T>(q, m, x.n.data(), x.k.data(), x.lda.data(), x.count, sizes); },
        batch_name<T>() + "_scratchpad_size", c.query_position, c.name);
  }
  arrays x;
  const long need = batch_size_typed<T>(q, x.m.data(), x.n.data(), x.k.data(), x.lda.data(), 2, x.sizes.data());
  // Groups share one scratchpad, so the need is the larger of the two single needs, not their sum.
  EXPECT_EQ(need, generate_size<T>(q, 4, 3, 2, 4) > generate_size<T>(q, 3, 3, 1, 3) ? generate_size<T>(q, 4, 3, 2, 4)
                                                                                     : generate_size<T>(q, 3, 3, 1, 3));
  // No groups means no scratchpad, unlike the strided query, which answers the single need even
  // for a batch of 0.
  EXPECT_EQ(batch_size_typed<T>(q, x.m.data(), x.n.data(), x.k.data(), x.lda.data(), 0, x.sizes.data()), 0);
  // The typed parameters turn each nullptr below into a T** or T* before batch_typed forwards it.
  auto call = [&](T** pa, const T* const* pt, T* s, long size) {
    batch_typed<T>(q, x.m.data(), x.n.data(), x.k.data(), pa, x.lda.data(), pt, 2, x.sizes.data(), s, size);
  };
  expect_illegal_argument([&] { call(nullptr, t_ptrs, pad.data(), need); }, batch_name<T>(), 5, "a_ptrs");
  expect_illegal_argument([&] { call(a_ptrs, nullptr, pad.data(), need); }, batch_name<T>(), 7, "tau_ptrs");
  expect_illegal_argument([&] { call(a_ptrs, t_ptrs, nullptr, need); }, batch_name<T>(), 10, "scratchpad");
  expect_illegal_argument([&] { call(a_ptrs, t_ptrs, pad.data(), need - 1); }, batch_name<T>(), 11,
                          "scratchpad_size");
}

// One line of the batch's own, named ungqr_batch for every type, after the single lines.
TYPED_TEST(GenerateBatch, VerboseLines) {
  using T = TypeParam;
  sycl::queue q = make_queue(device_kind::gpu);
  const shape s{4, 3, 2, 4};
  const strided_batch<T> in = make_batch<T>(s, 1, 0, 70);
  const long size = generate_size<T>(q, s.m, s.n, s.k, s.lda);
  std::vector<T> a = in.a, tau = in.tau, pad(size);
  const long m[] = {4}, n[] = {3}, k[] = {2}, lda[] = {4}, sizes[] = {1};
  T* a_ptrs[] = {a.data()};
  const T* t_ptrs[] = {tau.data()};
  // Both modes must yield the same lines. The matrix is not restored between calls, so later ones
  // run on earlier output; that is fine because only the text is compared.
  for (int mode : {1, 2}) {
    SCOPED_TRACE(mode);
    gpu_testing::verbose_capture capture;
    qorv_core_test_set_verbose_mode(mode);
    batch_typed<T>(q, 4, 3, 2, a.data(), 4, 12, tau.data(), 2, 1, pad.data(), size);
    // stride_a = 11 is below lda * n = 12. The rejected call must print nothing: the four expected
    // lines all come from the two calls that succeed.
    EXPECT_THROW(batch_typed<T>(q, 4, 3, 2, a.data(), 4, 11, tau.data(), 2, 1, pad.data(), size),
                 lapack::invalid_argument);
    batch_typed<T>(q, m, n, k, a_ptrs, lda, t_ptrs, 1, sizes, pad.data(), size);
    // Switched off before the assertions, because ASSERT_EQ returns from the test at once and
    // would otherwise leave the mode on for later tests.
    qorv_core_test_set_verbose_mode(0);
    const std::string single = "tavrin::qorv::lapack::" + std::string(1, lapack::precision_letter<T>) +
                               generate_name<T>() + "(m=4,n=3,k=2,lda=4)";
    // Order matters: the line of the matrix inside comes before the line of the batch that ran it,
    // first for the strided call and then for the grouped one.
    const std::vector<std::string> want = {
        single,
        "tavrin::qorv::lapack::ungqr_batch(m=4,n=3,k=2,a=" + qorv_test::pointer_text(a.data()) +
            ",lda=4,stride_a=12,tau=" + qorv_test::pointer_text(tau.data()) + ",stride_tau=2,batchsize=1,scratchpad=" +
            qorv_test::pointer_text(pad.data()) + ",scratchpad_size=" + std::to_string(size) + ")",
        single,
        "tavrin::qorv::lapack::ungqr_batch(m=" + qorv_test::pointer_text(m) + ",n=" + qorv_test::pointer_text(n) +
            ",k=" + qorv_test::pointer_text(k) + ",a_ptrs=" + qorv_test::pointer_text(a_ptrs) +
            ",lda=" + qorv_test::pointer_text(lda) + ",tau_ptrs=" + qorv_test::pointer_text(t_ptrs) +
            ",group_count=1,group_sizes=" + qorv_test::pointer_text(sizes) +
            ",scratchpad=" + qorv_test::pointer_text(pad.data()) + ",scratchpad_size=" + std::to_string(size) + ")",
    };
    const std::vector<std::string> lines = capture.lines();
    ASSERT_EQ(lines.size(), want.size());
    // A substring search, so a line may carry other text around the call, while names, argument
    // order and values must match exactly.
    for (std::size_t i = 0; i < want.size(); ++i) EXPECT_NE(lines[i].find(want[i]), std::string::npos) << lines[i];
  }
}

}  // namespace
}  // namespace orth_test
