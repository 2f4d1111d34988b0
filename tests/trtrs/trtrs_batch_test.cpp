// trtrs_batch: grouped (public) and strided (the ucf entry, USM and buffers) solves against the
// host LAPACK on both devices, the failure record of a batch, the argument checks with their
// positions and names, the refusal of short buffers and overflowing strides, the queries and the
// verbose lines.
#include <tavrin/qorv/lapack.hpp>

#include <qorv_core_test.h>
#include <qorv_sycl_blas_testing.hpp>

#include <chrono>
#include <limits>
#include <memory>
#include <thread>

#include "../common/argument_errors.hpp"
#include "../common/matrix_compare.hpp"
#include "../getrf/lu_support.hpp"

#include "../../ucf/trtrs_batch/trtrs_batch.hpp"

namespace trtrs_batch_test {
namespace {

using namespace lu_test;
namespace lapack = tavrin::qorv::lapack;
namespace ucf = tavrin::qorv::lapack::ucf;
namespace gpu_testing = tavrin::qorv::gpu::testing;
using qorv_test::failure_of;
using qorv_test::illegal_argument_text;
using tavrin::qorv::diag;
using tavrin::qorv::transpose;
using tavrin::qorv::uplo;

// Each test starts at verbose nesting depth 0 and must end there, also when library calls inside
// it were left by an exception.
template <typename T>
class TrtrsBatch : public ::testing::Test {
 protected:
  void SetUp() override { gpu_testing::reset_verbose_depth(); }
  void TearDown() override { EXPECT_EQ(gpu_testing::verbose_depth(), 0); }
};
TYPED_TEST_SUITE(TrtrsBatch, element_types);

// Elements of T that hold the 64-bit info: 2 for float, 1 for the 8 and 16 byte types. The tests
// expect the same scratchpad need for one system and for many.
template <typename T>
constexpr long slot = sizeof(T) == 4 ? 2 : 1;

// One system's shape and options.
struct shape {
  uplo ul;
  transpose tr;
  diag dg;
  long n, nrhs, lda, ldb;
};

// The host LAPACK's X for A and B at the given element offsets of a and b.
template <typename T>
std::vector<T> host_solution(const shape& s, const std::vector<T>& a, long a_off, std::vector<T> b, long b_off) {
  // The option values index the letters, with '?' at the unused value 2, so the shape handed in
  // must hold valid options.
  const char cu = s.ul == uplo::upper ? 'U' : 'L', ct = "NT?C"[static_cast<int>(s.tr)],
             cd = s.dg == diag::unit ? 'U' : 'N';
  long n = s.n, nrhs = s.nrhs, lda = s.lda, ldb = s.ldb, info = 0;
  // An empty system skips the host call and gives B back as it was. The const_cast just satisfies
  // the signature: the LAPACK solve reads A and writes B.
  if (n > 0 && nrhs > 0)
    host_trtrs(&cu, &ct, &cd, &n, &nrhs, const_cast<T*>(a.data()) + a_off, &lda, b.data() + b_off, &ldb, &info, 1, 1,
               1);
  // The result starts at the system's own first element, so index 0 is X(0, 0); later systems in b
  // come along unsolved.
  return std::vector<T>(b.begin() + b_off, b.end());
}

// want starts at its system's first element, as host_solution returns it, while got is the whole
// storage; b_off therefore applies to got alone.
template <typename T>
void expect_solved(const shape& s, const std::vector<T>& want, const std::vector<T>& got, long b_off) {
  // Starting at 1, and using at least 1 for n below, keeps the tolerance above zero for empty
  // systems and for all-zero solutions.
  double scale = 1;
  for (const T& x : want) scale = std::max(scale, double(std::abs(x)));
  const double tol = residual_threshold * std::max(1L, s.n) * lapack_eps<T>() * scale;
  const std::vector<T> tail(got.begin() + b_off, got.end());
  // A failed ASSERT here leaves this helper, not the calling test, so a caller's loop goes on with
  // its next system.
  ASSERT_TRUE(qorv_test::block_within(tail, want, s.n, s.nrhs, s.ldb, tol, "B"));
}

// Device-readable copy of host data, freed with the owner.
template <typename T>
struct usm_copy {
  sycl::queue& q;
  T* p;
  // At least one element is allocated, so an empty vector still gets memory of its own, and the
  // copy is finished when the constructor returns. Device memory, the default, cannot be
  // dereferenced on the host; shared memory can.
  usm_copy(sycl::queue& queue, const std::vector<T>& v, sycl::usm::alloc kind = sycl::usm::alloc::device)
      : q(queue), p(sycl::malloc<T>(std::max<std::size_t>(1, v.size()), queue, kind)) {
    if (!v.empty()) q.memcpy(p, v.data(), v.size() * sizeof(T)).wait();
  }
  ~usm_copy() { sycl::free(p, q); }
  // Two owners would free p twice. Lists of copies therefore hold them through unique_ptr.
  usm_copy(const usm_copy&) = delete;
  // Copies through the queue, so it works for device memory too. It names no dependency, so a
  // solve has to be complete before this is called, and count must not exceed the number of
  // elements allocated.
  std::vector<T> read(std::size_t count) const {
    std::vector<T> v(count);
    if (count > 0) q.memcpy(v.data(), p, count * sizeof(T)).wait();
    return v;
  }
};

// The strided ucf loop on USM or on buffers over host vectors a and b (b receives the result); the
// operands start at element `offset` of their storage.
template <typename T>
sycl::event run_strided(sycl::queue& q, memory_model mm, const shape& s, std::vector<T>& a, long stride_a,
                        std::vector<T>& b, long stride_b, long batch, long offset, long scratch,
                        const std::vector<sycl::event>& deps = {}) {
  if (mm == memory_model::usm) {
    // The copies are freed when this branch ends, while the event is handed out, so the solve has
    // to be finished when the call returns. The read of b below relies on the same, as it waits on
    // nothing but its own copy.
    usm_copy<T> da(q, a), db(q, b), ds(q, std::vector<T>(std::max(1L, scratch)));
    ucf::mem<const T, ucf::api::usm, 1> av = ucf::usm_vector(static_cast<const T*>(da.p), 0);
    ucf::mem<T, ucf::api::usm, 1> bv = ucf::usm_vector(db.p, 0);
    av.offset = bv.offset = offset;
    const sycl::event e = ucf::trtrs_batch_strided<T, ucf::api::usm>(
        q, s.ul, s.tr, s.dg, s.n, s.nrhs, av, s.lda, stride_a, bv, s.ldb, stride_b, batch,
        ucf::usm_vector(ds.p, scratch * long(sizeof(T))), scratch, deps);
    b = db.read(b.size());
    return e;
  }
  std::vector<T> pad(std::max(1L, scratch));
  {
    // The length given to each operand view is what remains after the offset. With offset 3 and
    // two systems at stride 17, b has 37 elements and the view 34. b gets the result when bb is
    // destroyed at the end of the inner scope.
    sycl::buffer<T, 1> ba(a.data(), a.size()), bb(b.data(), b.size()), bs(pad.data(), scratch);
    ucf::trtrs_batch_strided<T, ucf::api::buffer>(
        q, s.ul, s.tr, s.dg, s.n, s.nrhs, ucf::mem<const T, ucf::api::buffer, 1>(ba, long(a.size()) - offset, offset),
        s.lda, stride_a, ucf::mem<T, ucf::api::buffer, 1>(bb, long(b.size()) - offset, offset), s.ldb, stride_b,
        batch, ucf::mem<T, ucf::api::buffer, 1>(bs, scratch, 0), scratch, deps);
  }
  return sycl::event();
}

TYPED_TEST(TrtrsBatch, StridedSolvesEverySystem) {
  using T = TypeParam;
  struct strided_case {
    shape s;
    long extra_a, extra_b, batch, offset;
  };
  // 33 takes the device road of the single solve; conjtrans is the transpose for the real types.
  const strided_case cases[] = {{{uplo::upper, transpose::nontrans, diag::nonunit, 5, 2, 6, 7}, 3, 0, 3, 0},
                                {{uplo::lower, transpose::conjtrans, diag::unit, 4, 3, 4, 5}, 0, 2, 2, 3},
                                {{uplo::lower, transpose::trans, diag::nonunit, 33, 2, 34, 33}, 0, 0, 2, 0},
                                {{uplo::upper, transpose::conjtrans, diag::nonunit, 3, 1, 3, 3}, 0, 0, 0, 0},
                                {{uplo::upper, transpose::nontrans, diag::nonunit, 0, 2, 1, 1}, 0, 0, 2, 0}};
  unsigned seed = 40;
  for (const strided_case& c : cases) {
    const shape& s = c.s;
    // The tight stride is a full block of lda * n or ldb * nrhs elements, and the extra is the gap
    // behind it. The first case gives 6 * 5 + 3 = 33 for A and 7 * 2 = 14 for B; the n = 0 case
    // gives a stride of 0 for A.
    const long stride_a = s.lda * s.n + c.extra_a, stride_b = s.ldb * s.nrhs + c.extra_b;
    std::vector<T> a(c.offset), b(c.offset);
    for (long i = 0; i < c.batch; ++i) {
      std::vector<T> ai = make_matrix<T>(s.n, s.n, s.lda, matrix_kind::dominant, ++seed);
      std::vector<T> bi = make_matrix<T>(s.n, s.nrhs, s.ldb, matrix_kind::random, ++seed);
      // Growing each block to its stride fills the gap behind it. The 7s in A would spoil a solve
      // that read them as matrix entries, and the 5s in B are compared below.
      ai.resize(stride_a, T(7));
      bi.resize(stride_b, T(5));
      a.insert(a.end(), ai.begin(), ai.end());
      b.insert(b.end(), bi.begin(), bi.end());
    }
    for (device_kind d : both_devices)
      for (memory_model mm : both_models) {
        SCOPED_TRACE(::testing::Message() << name_of(d) << " " << name_of(mm) << " n=" << s.n << " batch=" << c.batch);
        sycl::queue q = make_queue(d);
        std::vector<T> got = b;
        const long scratch = ucf::trtrs_batch_scratchpad_size<T>(q, s.ul, s.tr, s.dg, s.n, s.nrhs, s.lda, stride_a,
                                                                  s.ldb, stride_b, c.batch, lapack::param_check::query);
        EXPECT_EQ(scratch, slot<T>);
        run_strided<T>(q, mm, s, a, stride_a, got, stride_b, c.batch, c.offset, scratch);
        for (long i = 0; i < c.batch; ++i) {
          SCOPED_TRACE(i);
          // In the second case system 1 starts at 3 + 17 = 20 in B and at 3 + 16 = 19 in A.
          const long boff = c.offset + i * stride_b;
          const std::vector<T> want = host_solution(s, a, c.offset + i * stride_a, b, boff);
          expect_solved(s, want, got, boff);
          // The gaps between the blocks are not written.
          for (long k = s.ldb * s.nrhs; k < stride_b; ++k) EXPECT_EQ(got[boff + k], b[boff + k]);
        }
      }
  }
}

// Groups with their own options (an empty one among them), pointer arrays in device and host memory.
TYPED_TEST(TrtrsBatch, GroupedSolvesEveryGroup) {
  using T = TypeParam;
  // size is the number of systems that share the options in s. Sizes 2, 0, 2 and 1 make 5 systems
  // in all; the last group's one system has order 0.
  struct group {
    shape s;
    long size;
  };
  const group groups[] = {{{uplo::upper, transpose::conjtrans, diag::nonunit, 4, 2, 5, 4}, 2},
                          {{uplo::lower, transpose::nontrans, diag::unit, 3, 1, 3, 3}, 0},
                          {{uplo::lower, transpose::trans, diag::nonunit, 34, 3, 34, 36}, 2},
                          {{uplo::upper, transpose::nontrans, diag::unit, 0, 2, 1, 1}, 1}};
  for (device_kind d : both_devices) {
    sycl::queue q = make_queue(d);
    for (bool device_arrays : {true, false}) {
      SCOPED_TRACE(::testing::Message() << name_of(d) << (device_arrays ? " device arrays" : " host arrays"));
      // The option vectors have one entry per group; shapes, as, bs and the pointer lists have one
      // per system, numbered straight through the groups. Group 2's systems are therefore entries
      // 2 and 3, as the empty group 1 adds none.
      std::vector<uplo> u;
      std::vector<transpose> t;
      std::vector<diag> dg;
      std::vector<long> n, nrhs, lda, ldb, sizes;
      std::vector<shape> shapes;
      std::vector<std::vector<T>> as, bs;
      std::vector<std::unique_ptr<usm_copy<T>>> da, db;
      std::vector<const T*> a_ptrs;
      std::vector<T*> b_ptrs;
      unsigned seed = 90;
      for (const group& g : groups) {
        u.push_back(g.s.ul), t.push_back(g.s.tr), dg.push_back(g.s.dg), n.push_back(g.s.n);
        nrhs.push_back(g.s.nrhs), lda.push_back(g.s.lda), ldb.push_back(g.s.ldb), sizes.push_back(g.size);
        for (long i = 0; i < g.size; ++i) {
          shapes.push_back(g.s);
          as.push_back(make_matrix<T>(g.s.n, g.s.n, g.s.lda, matrix_kind::dominant, ++seed));
          bs.push_back(make_matrix<T>(g.s.n, g.s.nrhs, g.s.ldb, matrix_kind::random, ++seed));
          // Each system gets an allocation of its own. The raw p taken below stays valid while da
          // and db grow, because growing moves the unique_ptrs and not the owners.
          da.push_back(std::make_unique<usm_copy<T>>(q, as.back()));
          db.push_back(std::make_unique<usm_copy<T>>(q, bs.back()));
          a_ptrs.push_back(da.back()->p);
          b_ptrs.push_back(db.back()->p);
        }
      }
      // Made after the loop, when the lists are complete: these are copies and would not see
      // pointers added later.
      usm_copy<const T*> pa(q, a_ptrs);
      usm_copy<T*> pb(q, b_ptrs);
      const long count = static_cast<long>(sizes.size());
      const long scratch = lapack::trtrs_batch_scratchpad_size<T>(q, u.data(), t.data(), dg.data(), n.data(),
                                                                  nrhs.data(), lda.data(), ldb.data(), count,
                                                                  sizes.data());
      EXPECT_EQ(scratch, slot<T>);
      usm_copy<T> pad(q, std::vector<T>(scratch));
      sycl::event e = lapack::trtrs_batch(q, u.data(), t.data(), dg.data(), n.data(), nrhs.data(),
                                          device_arrays ? pa.p : a_ptrs.data(), lda.data(),
                                          device_arrays ? pb.p : b_ptrs.data(), ldb.data(), count, sizes.data(),
                                          pad.p, scratch);
      // There is no wait before this: the call has to return with its work done, and the results
      // below are read on that basis.
      EXPECT_EQ(e.get_info<sycl::info::event::command_execution_status>(), sycl::info::event_command_status::complete);
      for (std::size_t k = 0; k < shapes.size(); ++k) {
        SCOPED_TRACE(::testing::Message() << "system " << k);
        expect_solved(shapes[k], host_solution(shapes[k], as[k], 0, bs[k], 0), db[k]->read(bs[k].size()), 0);
      }
    }
  }
}

// A failing member does not stop the batch: the others are solved and one batch_error lists the
// failures by their index across the groups, with the single solve's own errors inside.
TYPED_TEST(TrtrsBatch, FailingMembersAreCollected) {
  using T = TypeParam;
  for (device_kind d : both_devices) {
    SCOPED_TRACE(name_of(d));
    sycl::queue q = make_queue(d);
    const shape s{uplo::lower, transpose::nontrans, diag::nonunit, 3, 2, 3, 3};
    // Group 0 (systems 0-2) is sound but for system 1's null A; group 1 (systems 3-4) has trans 2.
    const uplo u[] = {uplo::lower, uplo::lower};
    const transpose t[] = {transpose::nontrans, static_cast<transpose>(2)};
    const diag dg[] = {diag::nonunit, diag::nonunit};
    const long ns[] = {3, 3}, nrhss[] = {2, 2}, lds[] = {3, 3}, sizes[] = {3, 2};
    std::vector<std::vector<T>> as, bs;
    std::vector<std::unique_ptr<usm_copy<T>>> da, db;
    std::vector<const T*> a_ptrs;
    std::vector<T*> b_ptrs;
    for (unsigned k = 0; k < 5; ++k) {
      as.push_back(make_matrix<T>(3, 3, 3, matrix_kind::dominant, 300 + k));
      bs.push_back(make_matrix<T>(3, 2, 3, matrix_kind::random, 400 + k));
      da.push_back(std::make_unique<usm_copy<T>>(q, as.back(), sycl::usm::alloc::shared));
      db.push_back(std::make_unique<usm_copy<T>>(q, bs.back(), sycl::usm::alloc::shared));
      a_ptrs.push_back(da.back()->p);
      b_ptrs.push_back(db.back()->p);
    }
    a_ptrs[1] = nullptr;
    usm_copy<T> pad(q, std::vector<T>(slot<T>));
    try {
      lapack::trtrs_batch(q, u, t, dg, ns, nrhss, a_ptrs.data(), lds, b_ptrs.data(), lds, 2, sizes, pad.p, slot<T>);
      ADD_FAILURE() << "no batch error";
    } catch (const lapack::batch_error& e) {
      EXPECT_EQ(e.info(), 3);
      // Ids count systems across groups: 1 is the null A, 3 and 4 are the whole of group 1, whose
      // bad trans fails each of its members separately. info is the number of failures.
      EXPECT_EQ(e.ids(), (std::vector<std::int64_t>{1, 3, 4}));
      ASSERT_EQ(e.exs().size(), 3u);
      // exs runs parallel to ids. The null entry is reported against the batch's own argument 7,
      // a_ptrs, while a bad option comes from the single solve and carries that routine's name and
      // position 3 for trans. The exceptions are stored, so they are rethrown to get at their
      // text.
      EXPECT_EQ(failure_of([&] { std::rethrow_exception(e.exs()[0]); }).what,
                illegal_argument_text("trtrs_batch", 7, "a_ptrs"));
      EXPECT_EQ(failure_of([&] { std::rethrow_exception(e.exs()[1]); }).what, illegal_argument_text("trtrs", 3));
      const std::string what = e.what();
      EXPECT_EQ(what.rfind("tavrin::qorv::lapack::trtrs_batch: batch error: 3 batch calculations failed.", 0), 0u)
          << what;
      EXPECT_NE(what.find("\n\tbatch id 4: "), std::string::npos) << what;
    }
    // The systems on either side of the failed one: its failure must neither stop the later solve
    // nor disturb the earlier one.
    for (std::size_t k : {0u, 2u}) {
      SCOPED_TRACE(k);
      expect_solved(s, host_solution(s, as[k], 0, bs[k], 0), db[k]->read(bs[k].size()), 0);
    }
    // The failed member's B is left exactly as given, all 3 * 2 elements.
    EXPECT_TRUE(db[1]->read(6) == bs[1]);

    // Strided, both models: a bad uplo fails every system, each under its index.
    for (memory_model mm : both_models) {
      SCOPED_TRACE(name_of(mm));
      shape bad = s;
      bad.ul = static_cast<uplo>(2);
      std::vector<T> a(27, T(1)), b(18, T(1));
      try {
        run_strided<T>(q, mm, bad, a, 9, b, 6, 3, 0, slot<T>);
        ADD_FAILURE() << "no batch error";
      } catch (const lapack::batch_error& e) {
        EXPECT_EQ(e.ids(), (std::vector<std::int64_t>{0, 1, 2}));
        // A bad uplo is not an argument error of the batch as a whole: each system's single solve
        // refuses it at its own position 2.
        EXPECT_EQ(failure_of([&] { std::rethrow_exception(e.exs()[2]); }).what, illegal_argument_text("trtrs", 2));
      }
    }
  }
}

TYPED_TEST(TrtrsBatch, StridedArgumentErrors) {
  using T = TypeParam;
  sycl::queue q = make_queue(device_kind::gpu);
  const shape ok{uplo::upper, transpose::nontrans, diag::nonunit, 3, 2, 3, 3};
  struct bad {
    long n, nrhs, lda, stride_a, ldb, stride_b, batch, scratch;
    bool null_a, null_b, null_scratch;
    long position;
    const char* name;
  };
  const long s = slot<T>;
  // Half the 64-bit maximum is itself a valid long, but the fourth system would start at 3 * big,
  // beyond the range.
  constexpr long big = std::numeric_limits<long>::max() / 2;
  // The shift leaves 2^64 divided by the element size: 2^62 for 4 bytes, 2^61 for 8, 2^60 for 16.
  // Multiplied by the element size the stride is 2^64, which is 0 in 64-bit arithmetic.
  constexpr long wrap = long(1) << (64 - (sizeof(T) == 4 ? 2 : sizeof(T) == 8 ? 3 : 4));
  // The valid call has n 3, nrhs 2 and tight strides of 9 and 6; a row departs from it to reach
  // one check. lda 0 is refused even at n = 0. A null scratchpad of size 0 is reported by its
  // size, and an empty batch does not excuse it. Strides that are too large are reported against
  // the operand, 7 or 10, not against the stride at 9 or 12.
  const bad cases[] = {
      {-1, 2, 3, 9, 3, 6, 2, s, false, false, false, 5, "n"},
      {3, -1, 3, 9, 3, 6, 2, s, false, false, false, 6, "nrhs"},
      {3, 2, 3, 9, 3, 6, 2, s, true, false, false, 7, "a"},
      {0, 2, 0, 0, 1, 2, 2, s, false, false, false, 8, "lda"},
      {3, 2, 3, 8, 3, 6, 2, s, false, false, false, 9, "stride_a"},
      {3, 2, 3, 9, 3, 6, 2, s, false, true, false, 10, "b"},
      {3, 2, 3, 9, 2, 6, 2, s, false, false, false, 11, "ldb"},
      {3, 2, 3, 9, 3, 5, 2, s, false, false, false, 12, "stride_b"},
      {3, 2, 3, 9, 3, 6, -1, s, false, false, false, 13, "batchsize"},
      {3, 2, 3, 9, 3, 6, 2, s, false, false, true, 14, "scratchpad"},
      {3, 2, 3, 9, 3, 6, 2, s - 1, false, false, false, 15, "scratchpad_size"},
      {3, 2, 3, 9, 3, 6, 0, 0, false, false, true, 15, "scratchpad_size"},
      // Strides whose products leave the 64-bit range.
      {3, 2, 3, big, 3, 6, 4, s, false, false, false, 7, "a"},
      {3, 2, 3, 9, 3, big, 4, s, false, false, false, 10, "b"},
      // Element offsets within 64 bits whose byte addresses are not: the second system would wrap
      // around to the first.
      {3, 2, 3, wrap, 3, 6, 2, s, false, false, false, 7, "a"},
      {3, 2, 3, 9, 3, wrap, 2, s, false, false, false, 10, "b"},
  };
  for (memory_model mm : both_models)
    for (const bad& c : cases) {
      SCOPED_TRACE(::testing::Message() << name_of(mm) << " " << c.name << " " << c.position);
      std::vector<T> a(64), b(64), pad(4);
      const shape sh{ok.ul, ok.tr, ok.dg, c.n, c.nrhs, c.lda, c.ldb};
      qorv_test::expect_illegal_argument(
          [&] {
            if (mm == memory_model::usm) {
              auto av = ucf::usm_vector(static_cast<const T*>(c.null_a ? nullptr : a.data()), 0);
              auto bv = ucf::usm_vector(c.null_b ? nullptr : b.data(), 0);
              auto sv = ucf::usm_vector(c.null_scratch ? nullptr : pad.data(), 0);
              ucf::trtrs_batch_strided<T, ucf::api::usm>(q, sh.ul, sh.tr, sh.dg, c.n, c.nrhs, av, c.lda, c.stride_a, bv,
                                                         c.ldb, c.stride_b, c.batch, sv, c.scratch, {});
            } else {
              sycl::buffer<T, 1> ba(a.data(), a.size()), bb(b.data(), b.size()), bs(pad.data(), pad.size());
              // A default view is the buffer counterpart of a null pointer; it is replaced unless
              // the row asks for null.
              ucf::mem<const T, ucf::api::buffer, 1> av;
              ucf::mem<T, ucf::api::buffer, 1> bv, sv;
              if (!c.null_a) av = ucf::mem<const T, ucf::api::buffer, 1>(ba, 64, 0);
              if (!c.null_b) bv = ucf::mem<T, ucf::api::buffer, 1>(bb, 64, 0);
              if (!c.null_scratch) sv = ucf::mem<T, ucf::api::buffer, 1>(bs, 4, 0);
              ucf::trtrs_batch_strided<T, ucf::api::buffer>(q, sh.ul, sh.tr, sh.dg, c.n, c.nrhs, av, c.lda, c.stride_a,
                                                            bv, c.ldb, c.stride_b, c.batch, sv, c.scratch, {});
            }
          },
          "trtrs_batch", c.position, c.name);
    }
}

// Buffers too short for the batch, or a scratchpad shorter than its size past its offset, are
// refused before anything runs, and nothing is written.
TYPED_TEST(TrtrsBatch, ShortBuffersAreRefused) {
  using T = TypeParam;
  sycl::queue q = make_queue(device_kind::gpu);
  const shape s{uplo::upper, transpose::nontrans, diag::nonunit, 3, 2, 3, 3};
  // Lengths and offsets are in elements. 17 is one short for A; 18 with an offset of 1 leaves 17
  // and fails the same way; 11 is one short for B; a scratchpad of exactly one slot has too little
  // left once it starts at element 1.
  struct bad {
    long a_len, b_len, a_off, pad_off, position;
    const char* name;
  };
  // Two systems: A needs 9 + 9, B 6 + 6 elements.
  const bad cases[] = {{17, 12, 0, 0, 7, "a"},
                       {18, 12, 1, 0, 7, "a"},
                       {18, 11, 0, 0, 10, "b"},
                       {18, 12, 0, 1, 14, "scratchpad"}};
  for (const bad& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<T> a(c.a_len, T(1)), b(c.b_len, T(2)), pad(slot<T>);
    // b is compared with this copy after the scope below, since the buffer's destruction is what
    // would bring a stray write back into b.
    const std::vector<T> b0 = b;
    {
      sycl::buffer<T, 1> ba(a.data(), a.size()), bb(b.data(), b.size()), bs(pad.data(), pad.size());
      qorv_test::expect_illegal_argument(
          [&] {
            ucf::trtrs_batch_strided<T, ucf::api::buffer>(
                q, s.ul, s.tr, s.dg, 3, 2, ucf::mem<const T, ucf::api::buffer, 1>(ba, c.a_len, c.a_off), 3, 9,
                ucf::mem<T, ucf::api::buffer, 1>(bb, c.b_len, 0), 3, 6, 2,
                ucf::mem<T, ucf::api::buffer, 1>(bs, slot<T>, c.pad_off), slot<T>, {});
          },
          "trtrs_batch", c.position, c.name);
    }
    EXPECT_TRUE(b == b0);
  }
}

// A batch of one system at strides no second system could follow (the largest 64-bit value): the
// batch spans that system alone, so the strides are no reason to refuse it.
TYPED_TEST(TrtrsBatch, OneSystemAtTheLargestStride) {
  using T = TypeParam;
  const shape s{uplo::lower, transpose::nontrans, diag::nonunit, 4, 2, 4, 5};
  // Usable because the batch is 1: the stride would first enter at the start of a second system,
  // and there is none. a and b hold just their one block, 4 * 4 and 5 * 2 elements.
  const long largest = std::numeric_limits<long>::max();
  std::vector<T> a = make_matrix<T>(s.n, s.n, s.lda, matrix_kind::dominant, 91);
  const std::vector<T> b = make_matrix<T>(s.n, s.nrhs, s.ldb, matrix_kind::random, 92);
  const std::vector<T> want = host_solution(s, a, 0, b, 0);
  for (device_kind d : both_devices)
    for (memory_model mm : both_models) {
      SCOPED_TRACE(::testing::Message() << name_of(d) << " " << name_of(mm));
      sycl::queue q = make_queue(d);
      std::vector<T> got = b;
      run_strided<T>(q, mm, s, a, largest, got, largest, 1, 0, slot<T>);
      expect_solved(s, want, got, 0);
    }
}

TYPED_TEST(TrtrsBatch, GroupedArgumentErrorsAndQueries) {
  using T = TypeParam;
  sycl::queue q = make_queue(device_kind::gpu);
  // A valid call of three groups for the rows to spoil. The middle group is empty, yet its options
  // are still checked: the n and lda rows spoil index 1. The sizes add up to two systems.
  struct arrays {
    std::vector<uplo> u{uplo::upper, uplo::lower, uplo::upper};
    std::vector<transpose> t{transpose::nontrans, transpose::trans, transpose::conjtrans};
    std::vector<diag> d{diag::nonunit, diag::unit, diag::nonunit};
    std::vector<long> n{2, 3, 1}, nrhs{1, 1, 1}, lda{2, 3, 1}, ldb{2, 3, 1}, sizes{1, 0, 1};
  };
  // spoil changes a fresh set of arrays; the two flags ask for a null pointer in place of a
  // vector's data. The positions differ past nrhs because the routine also takes a_ptrs at 7 and
  // b_ptrs at 9: lda is 8 against 7, ldb 10 against 8, group_count 11 against 9.
  struct bad {
    void (*spoil)(arrays&, bool& null_u, bool& null_sizes, long& count);
    long routine_position, query_position;
    const char* name;
  };
  // Rows with two faults fix the order of the checks. group_count is tested before the group
  // entries, so ldb[0] = 0 goes unreported; after that the groups are gone through one at a time,
  // so a bad size in group 1 is found before a bad n in group 2.
  const bad cases[] = {
      {[](arrays&, bool& nu, bool&, long&) { nu = true; }, 2, 2, "uplo"},
      {[](arrays& a, bool&, bool&, long& c) { c = -1, a.ldb[0] = 0; }, 11, 9, "group_count"},
      {[](arrays&, bool&, bool& ns, long&) { ns = true; }, 12, 10, "group_sizes"},
      {[](arrays& a, bool&, bool&, long&) { a.n[1] = -1; }, 5, 5, "n"},
      {[](arrays& a, bool&, bool&, long&) { a.nrhs[2] = -1; }, 6, 6, "nrhs"},
      {[](arrays& a, bool&, bool&, long&) { a.lda[1] = 2; }, 8, 7, "lda"},
      // Group 0's ldb comes before group 1's n.
      {[](arrays& a, bool&, bool&, long&) { a.ldb[0] = 1, a.n[1] = -1; }, 10, 8, "ldb"},
      {[](arrays& a, bool&, bool&, long&) { a.sizes[1] = -1, a.n[2] = -1; }, 12, 10, "group_sizes"},
  };
  for (const bad& c : cases) {
    SCOPED_TRACE(c.name);
    arrays x;
    bool null_u = false, null_sizes = false;
    long count = 3;
    c.spoil(x, null_u, null_sizes, count);
    const uplo* u = null_u ? nullptr : x.u.data();
    const long* sizes = null_sizes ? nullptr : x.sizes.data();
    std::vector<T> pad(2);
    const T* a_ptrs[2] = {};
    T* b_ptrs[2] = {};
    qorv_test::expect_illegal_argument(
        [&] {
          lapack::trtrs_batch(q, u, x.t.data(), x.d.data(), x.n.data(), x.nrhs.data(), a_ptrs, x.lda.data(), b_ptrs,
                              x.ldb.data(), count, sizes, pad.data(), 2);
        },
        "trtrs_batch", c.routine_position, c.name);
    // The same fault through the size query: the same argument name, but the query's own routine
    // name and position.
    qorv_test::expect_illegal_argument(
        [&] {
          lapack::trtrs_batch_scratchpad_size<T>(q, u, x.t.data(), x.d.data(), x.n.data(), x.nrhs.data(), x.lda.data(),
                                                 x.ldb.data(), count, sizes);
        },
        "trtrs_batch_scratchpad_size", c.query_position, c.name);
    const ucf::trtrs_groups g{{u, 0, 3},           {x.t.data(), 0, 3},   {x.d.data(), 0, 3},
                              {x.n.data(), 0, 24}, {x.nrhs.data(), 0, 24}, {x.lda.data(), 0, 24},
                              {x.ldb.data(), 0, 24}, count,             {sizes, 0, 24}};
    // In routine mode the query reports as the batch routine itself, with that routine's name and
    // positions.
    qorv_test::expect_illegal_argument(
        [&] { ucf::trtrs_batch_scratchpad_size<T>(q, g, lapack::param_check::routine); }, "trtrs_batch",
        c.routine_position, c.name);
  }
  // The pointer arrays and the scratchpad of the routine.
  arrays x;
  std::vector<T> pad(2);
  const T* a_ptrs[2] = {};
  T* b_ptrs[2] = {};
  auto call = [&](const T* const* pa, T** pb, T* s, long size) {
    lapack::trtrs_batch(q, x.u.data(), x.t.data(), x.d.data(), x.n.data(), x.nrhs.data(), pa, x.lda.data(), pb,
                        x.ldb.data(), 3, x.sizes.data(), s, size);
  };
  // A null array is an argument error of the whole call, unlike a null entry, which becomes one
  // member of a batch_error.
  qorv_test::expect_illegal_argument([&] { call(nullptr, b_ptrs, pad.data(), 2); }, "trtrs_batch", 7, "a_ptrs");
  qorv_test::expect_illegal_argument([&] { call(a_ptrs, nullptr, pad.data(), 2); }, "trtrs_batch", 9, "b_ptrs");
  qorv_test::expect_illegal_argument([&] { call(a_ptrs, b_ptrs, nullptr, 2); }, "trtrs_batch", 13, "scratchpad");
  qorv_test::expect_illegal_argument([&] { call(a_ptrs, b_ptrs, pad.data(), slot<T> - 1); }, "trtrs_batch", 14,
                                     "scratchpad_size");
  // No group: nothing needed, nothing run; mode none reads no array.
  EXPECT_EQ(lapack::trtrs_batch_scratchpad_size<T>(q, x.u.data(), x.t.data(), x.d.data(), x.n.data(), x.nrhs.data(),
                                                   x.lda.data(), x.ldb.data(), 0, x.sizes.data()),
            0);
  // A negative count is refused in the other modes, as the rows above show; without checks it
  // simply needs nothing.
  EXPECT_EQ(ucf::trtrs_batch_scratchpad_size<T>(q, ucf::trtrs_groups{{}, {}, {}, {}, {}, {}, {}, -5, {}},
                                                lapack::param_check::none),
            0);
  // Strided query: the single need whatever the batch; its own positions in query mode.
  EXPECT_EQ(ucf::trtrs_batch_scratchpad_size<T>(q, uplo::upper, transpose::nontrans, diag::unit, 4, 3, 4, 16, 5, 15, 0,
                                                lapack::param_check::query),
            slot<T>);
  // stride_a must be at least lda * n = 16, so 15 is refused. The query has no operands in its
  // list, which puts stride_a at 8 and not 9.
  qorv_test::expect_illegal_argument(
      [&] {
        ucf::trtrs_batch_scratchpad_size<T>(q, uplo::upper, transpose::nontrans, diag::unit, 4, 3, 4, 15, 5, 15, 1,
                                            lapack::param_check::query);
      },
      "trtrs_batch_scratchpad_size", 8, "stride_a");
  // Here ldb * nrhs is 15 and stride_b 14. Routine mode counts a and b in, hence position 12 where
  // the query's own would be 10.
  qorv_test::expect_illegal_argument(
      [&] {
        ucf::trtrs_batch_scratchpad_size<T>(q, uplo::upper, transpose::nontrans, diag::unit, 4, 3, 4, 16, 5, 14, 1,
                                            lapack::param_check::routine);
      },
      "trtrs_batch", 12, "stride_b");
}

// The single solve hands conjtrans on as trans for real T on USM only, and adds operand offsets.
TYPED_TEST(TrtrsBatch, SingleFrontAppliesOffsets) {
  using T = TypeParam;
  const shape s{uplo::lower, transpose::conjtrans, diag::nonunit, 4, 2, 5, 6};
  const long off = 4;  // keeps the 64-bit info slot aligned for float
  std::vector<T> a = make_matrix<T>(s.n, s.n, s.lda, matrix_kind::dominant, 11);
  std::vector<T> b = make_matrix<T>(s.n, s.nrhs, s.ldb, matrix_kind::random, 12);
  // The four 9s in front of each operand are guards; a solve from the wrong start would take them
  // as matrix entries. With ldb 6, B(i, j) is at 4 + i + 6 * j.
  a.insert(a.begin(), off, T(9));
  b.insert(b.begin(), off, T(9));
  const std::vector<T> want = host_solution(s, a, off, b, off);
  for (device_kind d : both_devices)
    for (memory_model mm : both_models) {
      SCOPED_TRACE(::testing::Message() << name_of(d) << " " << name_of(mm));
      sycl::queue q = make_queue(d);
      std::vector<T> got = b, pad(slot<T> + off);
      if (mm == memory_model::usm) {
        usm_copy<T> da(q, a), db(q, b), ds(q, pad);
        auto av = ucf::usm_matrix(static_cast<const T*>(da.p), s.n, s.n, s.lda);
        auto bv = ucf::usm_matrix(db.p, s.n, s.nrhs, s.ldb);
        auto sv = ucf::usm_vector(ds.p, slot<T> * long(sizeof(T)));
        av.offset = bv.offset = sv.offset = off;
        ucf::trtrs<T>(lapack::internal::solve_plan(q, s.n, lapack::internal::memory::usm), q, s.ul, s.tr, s.dg, s.n,
                      s.nrhs, ucf::operand_of(av), s.lda, ucf::operand_of(bv), s.ldb, ucf::operand_of(sv), slot<T>, {})
            .wait();
        // got is replaced whole, guards included, so the last check below sees writes in front of
        // B in this model too.
        got = db.read(b.size());
      } else {
        sycl::buffer<T, 1> ba(a.data(), a.size()), bb(got.data(), got.size()), bs(pad.data(), pad.size());
        ucf::trtrs<T>(lapack::internal::solve_plan(q, s.n, lapack::internal::memory::buf), q, s.ul, s.tr, s.dg, s.n,
                      s.nrhs, lapack::internal::operand(ba, off), s.lda, lapack::internal::operand(bb, off), s.ldb,
                      lapack::internal::operand(bs, off), slot<T>, {});
      }
      expect_solved(s, want, got, off);
      for (long k = 0; k < off; ++k) EXPECT_EQ(got[k], T(9));
    }
}

// Every pointer array is read only after deps: a dependency that fills the pointers late still
// gets its systems solved.
TYPED_TEST(TrtrsBatch, PointerArraysAreReadAfterDeps) {
  using T = TypeParam;
  sycl::queue q = make_queue(device_kind::gpu);
  const shape s{uplo::upper, transpose::nontrans, diag::nonunit, 3, 1, 3, 3};
  const std::vector<T> a = make_matrix<T>(3, 3, 3, matrix_kind::dominant, 5);
  const std::vector<T> b = make_matrix<T>(3, 1, 3, matrix_kind::random, 6);
  usm_copy<T> da(q, a, sycl::usm::alloc::shared), db(q, b, sycl::usm::alloc::shared);
  // One null entry each. Read too early, they would give a failed member and not a solution.
  usm_copy<const T*> pa(q, std::vector<const T*>{nullptr}, sycl::usm::alloc::shared);
  usm_copy<T*> pb(q, std::vector<T*>{nullptr}, sycl::usm::alloc::shared);
  // The task captures raw pointers by value, since a usm_copy cannot be copied. Shared memory lets
  // the host task write the two arrays directly.
  const T* ap = da.p;
  T* bp = db.p;
  const T** pap = pa.p;
  T** pbp = pb.p;
  sycl::event fill = q.submit([&](sycl::handler& h) {
    h.host_task([=] {
      // The delay makes it likely that the call is already under way while the entries are still
      // null; without it, reading the arrays ahead of deps could pass unnoticed.
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      *pap = ap;
      *pbp = bp;
    });
  });
  const uplo u[] = {s.ul};
  const transpose t[] = {s.tr};
  const diag dg[] = {s.dg};
  const long ns[] = {3}, nrhss[] = {1}, lds[] = {3}, sizes[] = {1};
  usm_copy<T> pad(q, std::vector<T>(slot<T>));
  lapack::trtrs_batch(q, u, t, dg, ns, nrhss, pa.p, lds, pb.p, lds, 1, sizes, pad.p, slot<T>, {fill}).wait();
  expect_solved(s, host_solution(s, a, 0, b, 0), db.read(3), 0);
}

// A group of more systems than the host can hold the pointers of, its pointer arrays in device memory (the
// sizes the checks accept, systems of order 0): the call ends in the library's host_bad_alloc, not in the
// standard library's exception.
TYPED_TEST(TrtrsBatch, GroupTooLargeForTheHostEndsInHostBadAlloc) {
#if defined(__SANITIZE_ADDRESS__)
  // AddressSanitizer's operator new aborts the process on such a size instead of throwing std::bad_alloc.
  GTEST_SKIP() << "AddressSanitizer aborts on impossible allocations";
#endif
  using T = TypeParam;
  sycl::queue q = make_queue(device_kind::gpu);
  const uplo u[] = {uplo::upper};
  const transpose t[] = {transpose::nontrans};
  const diag dg[] = {diag::unit};
  // 2^50 systems need 2^53 bytes of pointers per array, which is more than a host can give, though
  // the count itself fits in 64 bits. Order 0 keeps the matrices out of it: they need no storage.
  const long ns[] = {0}, nrhss[] = {1}, lds[] = {1}, sizes[] = {long(1) << 50};
  // Device memory has to be copied to the host before its entries can be read there, and room for
  // that copy is what cannot be had. One entry is enough here, provided the call fails before it
  // reads the array.
  const T** pa = sycl::malloc_device<const T*>(1, q);
  T** pb = sycl::malloc_device<T*>(1, q);
  usm_copy<T> pad(q, std::vector<T>(slot<T>));
  // Handlers are tried in order, so the library's type comes first; a plain std::bad_alloc would
  // land in the second one and fail the test.
  try {
    lapack::trtrs_batch(q, u, t, dg, ns, nrhss, pa, lds, pb, lds, 1, sizes, pad.p, slot<T>).wait();
    ADD_FAILURE() << "no host_bad_alloc";
  } catch (const tavrin::qorv::host_bad_alloc& e) {
    EXPECT_NE(std::string(e.what()).find("trtrs_batch"), std::string::npos) << e.what();
  } catch (const std::exception& e) {
    ADD_FAILURE() << "not the library's exception: " << e.what();
  }
  // Raw allocations with no owner; both handlers fall through to here, so they are freed on
  // failure as well.
  sycl::free(pa, q), sycl::free(pb, q);
}

// One line of the batch's own after the single solves' lines, in modes 1 and 2; none on failure.
TYPED_TEST(TrtrsBatch, VerboseLines) {
  using T = TypeParam;
  sycl::queue q = make_queue(device_kind::gpu);
  const std::string letter(1, tavrin::qorv::lapack::precision_letter<T>);
  const std::vector<T> a = make_matrix<T>(3, 3, 3, matrix_kind::dominant, 5);
  const std::vector<T> b = make_matrix<T>(3, 2, 3, matrix_kind::random, 6);
  for (int mode : {1, 2}) {
    SCOPED_TRACE(mode);
    usm_copy<T> da(q, a, sycl::usm::alloc::shared), db(q, b, sycl::usm::alloc::shared), pad(q, std::vector<T>(2));
    const uplo u[] = {uplo::lower};
    const transpose t[] = {transpose::conjtrans};
    const diag dg[] = {diag::unit};
    const long ns[] = {3}, nrhss[] = {2}, lds[] = {3}, sizes[] = {1};
    const T* a_ptrs[] = {da.p};
    T* b_ptrs[] = {db.p};
    // The capture is in place before the mode is switched on, and the mode goes back to 0 before
    // the lines are read.
    gpu_testing::verbose_capture capture;
    qorv_core_test_set_verbose_mode(mode);
    lapack::trtrs_batch(q, u, t, dg, ns, nrhss, a_ptrs, lds, b_ptrs, lds, 1, sizes, pad.p, slot<T>).wait();
    // scratchpad_size 0 is refused; the exact count of lines below shows that the refused call
    // printed nothing.
    EXPECT_THROW(lapack::trtrs_batch(q, u, t, dg, ns, nrhss, a_ptrs, lds, b_ptrs, lds, 1, sizes, pad.p, 0),
                 lapack::invalid_argument);
    std::vector<T> ha = a, hb = b, hp(slot<T>);
    {
      sycl::buffer<T, 1> ba(ha.data(), ha.size()), bb(hb.data(), hb.size()), bs(hp.data(), hp.size());
      ucf::trtrs_batch_strided<T, ucf::api::buffer>(
          q, uplo::upper, transpose::nontrans, diag::nonunit, 3, 2, ucf::mem<const T, ucf::api::buffer, 1>(ba, 9, 0),
          3, 9, ucf::mem<T, ucf::api::buffer, 1>(bb, 6, 0), 3, 6, 1, ucf::mem<T, ucf::api::buffer, 1>(bs, slot<T>, 0),
          slot<T>, {});
    }
    qorv_core_test_set_verbose_mode(0);
    // The solve line shows the option after conjtrans was turned into trans for real types. The
    // grouped batch line prints the addresses of the option arrays, so the change is not seen
    // there.
    const std::string real_trans = lapack::is_complex_v<T> ? "conjtrans" : "trans";
    // Lines come in call order, two per successful call: the single solve, then the batch around
    // it. Buffers appear as omitted where the grouped form prints pointers, and the strided form
    // prints its options and strides as values.
    const std::vector<std::string> want = {
        "tavrin::qorv::lapack::" + letter + "trtrs(uplo=lower,trans=" + real_trans + ",diag=unit,n=3,nrhs=2,lda=3,ldb=3)",
        "tavrin::qorv::lapack::trtrs_batch(uplo=" + qorv_test::pointer_text(u) + ",trans=" + qorv_test::pointer_text(t) +
            ",diag=" + qorv_test::pointer_text(dg) + ",n=" + qorv_test::pointer_text(ns) +
            ",nrhs=" + qorv_test::pointer_text(nrhss) + ",a_ptrs=" + qorv_test::pointer_text(a_ptrs) +
            ",lda=" + qorv_test::pointer_text(lds) + ",b_ptrs=" + qorv_test::pointer_text(b_ptrs) +
            ",ldb=" + qorv_test::pointer_text(lds) + ",group_count=1,group_sizes=" + qorv_test::pointer_text(sizes) +
            ",scratchpad=" + qorv_test::pointer_text(pad.p) + ",scratchpad_size=" + std::to_string(slot<T>) + ")",
        "tavrin::qorv::lapack::" + letter + "trtrs(uplo=upper,trans=nontrans,diag=nonunit,n=3,nrhs=2,lda=3,ldb=3)",
        "tavrin::qorv::lapack::trtrs_batch(uplo=upper,trans=nontrans,diag=nonunit,n=3,nrhs=2,a=omitted,lda=3,"
        "stride_a=9,b=omitted,ldb=3,stride_b=6,batchsize=1,scratchpad=omitted,scratchpad_size=" +
            std::to_string(slot<T>) + ")",
    };
    const std::vector<std::string> lines = capture.lines();
    ASSERT_EQ(lines.size(), want.size());
    // A search, not an equality: a line may carry more than the expected text.
    for (std::size_t i = 0; i < want.size(); ++i) EXPECT_NE(lines[i].find(want[i]), std::string::npos) << lines[i];
  }
}

}  // namespace
}  // namespace trtrs_batch_test
