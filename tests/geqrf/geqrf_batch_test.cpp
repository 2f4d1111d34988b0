// Public geqrf_batch (grouped on USM, strided on USM and buffers): every matrix a QR factorization on
// both devices, empty groups and batches, a failing matrix in the middle collected into one batch
// error with its index, argument errors and the scratchpad queries.
#include "qr_support.hpp"

#include "../common/argument_errors.hpp"

namespace qr_test {
namespace {

namespace lapack = tavrin::qorv::lapack;

template <typename T>
class GeqrfBatch : public ::testing::Test {};
TYPED_TEST_SUITE(GeqrfBatch, element_types);

// One entry stands for size matrices of the same m by n shape and leading dimension lda. A size of
// 0 is a valid entry: it adds no matrix but still takes a slot in the parameter arrays.
struct group {
  long m, n, lda, size;
};

// Grouped: the matrices of group list gs, factored in one call; pointers in device memory.
// fail_at: a batch index whose matrix pointer is null (-1: none).
template <typename T>
void grouped_case(sycl::queue& q, const std::vector<group>& gs, long fail_at) {
  std::vector<long> m, n, lda, sizes;
  // Gives each vector storage even when gs is empty and nothing is pushed, so that data() has an
  // allocation to point to in the case with no groups.
  m.reserve(1), n.reserve(1), lda.reserve(1), sizes.reserve(1);
  for (const group& g : gs) m.push_back(g.m), n.push_back(g.n), lda.push_back(g.lda), sizes.push_back(g.size);
  std::vector<std::vector<T>> input;
  std::vector<T*> ap, tp;
  // Maps a batch index back to its group. Sizes 2, 2, 0, 1 give 0, 0, 1, 1, 3: the empty group is
  // skipped, so the index can't be worked out from the shape list alone.
  std::vector<long> shape_of;
  unsigned seed = 1;
  for (std::size_t g = 0; g < gs.size(); ++g)
    for (long j = 0; j < gs[g].size; ++j) {
      input.push_back(make_matrix<T>(gs[g].m, gs[g].n, gs[g].lda, seed++));
      T* a = sycl::malloc_device<T>(input.back().size(), q);
      q.memcpy(a, input.back().data(), input.back().size() * sizeof(T)).wait();
      // ap.size() is read before the push, so it is the batch index of the matrix being added. The
      // pointer at fail_at becomes null, and the allocation is freed on the next line because
      // nothing else would keep it.
      ap.push_back(static_cast<long>(ap.size()) == fail_at ? nullptr : a);
      if (ap.back() == nullptr) sycl::free(a, q);
      // min(m, n) is 0 for a 0 by 3 matrix; at least one element is allocated so that the tau
      // pointer of an empty matrix is still a real one.
      tp.push_back(sycl::malloc_device<T>(std::max(1L, std::min(gs[g].m, gs[g].n)), q));
      shape_of.push_back(static_cast<long>(g));
    }
  const std::size_t total = ap.size();
  // The pointer arrays live in device memory too, so they are filled by a queue copy and not by
  // host writes. One slot is kept when the batch is empty.
  T** a_ptrs = sycl::malloc_device<T*>(std::max<std::size_t>(total, 1), q);
  T** t_ptrs = sycl::malloc_device<T*>(std::max<std::size_t>(total, 1), q);
  q.memcpy(a_ptrs, ap.data(), total * sizeof(T*)).wait();
  q.memcpy(t_ptrs, tp.data(), total * sizeof(T*)).wait();
  const long count = static_cast<long>(gs.size());
  const long size = lapack::geqrf_batch_scratchpad_size<T>(q, m.data(), n.data(), lda.data(), count, sizes.data());
  // A query answer of 0 is passed on as a null scratchpad with size 0.
  T* scratch = size > 0 ? sycl::malloc_device<T>(size, q) : nullptr;
  // The wait is part of the lambda, so the try block below covers both the submission and the
  // wait.
  const auto call = [&] {
    lapack::geqrf_batch(q, m.data(), n.data(), a_ptrs, lda.data(), t_ptrs, count, sizes.data(), scratch, size).wait();
  };
  if (fail_at < 0) {
    call();
  } else {
    try {
      call();
      ADD_FAILURE() << "no batch error";
    } catch (const lapack::batch_error& e) {
      EXPECT_EQ(e.info(), 1);
      // The id counts across the whole batch, not within a group. With groups of 2 and 3 matrices,
      // index 3 is the second matrix of the second group.
      EXPECT_EQ(e.ids(), std::vector<std::int64_t>{fail_at});
      const std::string text = e.what();
      EXPECT_NE(text.find("1 batch calculations failed. Printing the first 1 exceptions."), std::string::npos);
      // The nested message comes from the single-matrix routine and uses its numbering: the queue
      // is parameter 1, m is 2, n is 3 and a is 4.
      EXPECT_NE(text.find("\n\tbatch id " + std::to_string(fail_at) +
                          ": tavrin::qorv::lapack::geqrf: invalid argument: On entry, parameter 4 (aka 'a')"),
                std::string::npos)
          << text;
    }
  }
  // Runs after a batch error as well: the matrices before and after the failing one must still
  // hold a full factorization.
  for (std::size_t k = 0; k < total; ++k) {
    const group& g = gs[shape_of[k]];
    if (ap[k] != nullptr) {
      std::vector<T> got(input[k].size()), tau(std::max(1L, std::min(g.m, g.n)));
      q.memcpy(got.data(), ap[k], got.size() * sizeof(T)).wait();
      q.memcpy(tau.data(), tp[k], tau.size() * sizeof(T)).wait();
      SCOPED_TRACE(::testing::Message() << "matrix " << k);
      expect_qr(input[k], got, tau, g.m, g.n, g.lda);
      sycl::free(ap[k], q);
    }
    sycl::free(tp[k], q);
  }
  sycl::free(a_ptrs, q), sycl::free(t_ptrs, q);
  if (scratch) sycl::free(scratch, q);
}

TYPED_TEST(GeqrfBatch, GroupedFactorsEveryMatrix) {
  using T = TypeParam;
  for (device_kind d : both_devices) {
    sycl::queue q = make_queue(d);
    SCOPED_TRACE(name_of(d));
    grouped_case<T>(q, {{7, 5, 9, 3}}, -1);                                    // one group
    grouped_case<T>(q, {{6, 6, 6, 2}, {0, 3, 1, 2}, {9, 4, 10, 0}, {3, 8, 4, 1}}, -1);  // several, empty ones
    grouped_case<T>(q, {{5, 4, 5, 2}, {4, 4, 6, 3}}, 3);                       // failing member in the middle
    grouped_case<T>(q, {}, -1);                                                // no groups
  }
}

TYPED_TEST(GeqrfBatch, StridedFactorsEveryMatrixOnBothModels) {
  using T = TypeParam;
  // Both strides are wider than needed: stride_a is 9 * 5 + 3 = 48, with 3 unused elements after
  // each matrix, and stride_tau is 6 where min(8, 5) = 5 would do. A mix-up of stride and packed
  // size would shift the second and third matrices.
  const long m = 8, n = 5, lda = 9, stride_a = lda * n + 3, stride_tau = 6, batch = 3;
  std::vector<T> input(static_cast<std::size_t>(stride_a * batch));
  for (long i = 0; i < batch; ++i) {
    const std::vector<T> one = make_matrix<T>(m, n, lda, 40 + i);
    std::copy(one.begin(), one.end(), input.begin() + i * stride_a);
  }
  for (device_kind d : both_devices) {
    sycl::queue q = make_queue(d);
    SCOPED_TRACE(name_of(d));
    const long size = lapack::geqrf_batch_scratchpad_size<T>(q, m, n, lda, stride_a, stride_tau, batch);
    // The scratchpad doesn't grow with the batch: three matrices ask for what one does.
    EXPECT_EQ(size, lapack::geqrf_scratchpad_size<T>(q, m, n, lda));
    // buf_got starts as a copy of the input because the buffer call factors in place over this
    // host memory.
    std::vector<T> usm_got(input.size()), usm_tau(stride_tau * batch), buf_got = input, buf_tau(stride_tau * batch);
    {
      T* a = sycl::malloc_device<T>(input.size(), q);
      T* tau = sycl::malloc_device<T>(usm_tau.size(), q);
      T* s = sycl::malloc_device<T>(size, q);
      q.memcpy(a, input.data(), input.size() * sizeof(T)).wait();
      lapack::geqrf_batch(q, m, n, a, lda, stride_a, tau, stride_tau, batch, s, size).wait();
      q.memcpy(usm_got.data(), a, input.size() * sizeof(T)).wait();
      q.memcpy(usm_tau.data(), tau, usm_tau.size() * sizeof(T)).wait();
      sycl::free(a, q), sycl::free(tau, q), sycl::free(s, q);
    }
    {
      std::vector<T> hs(size);
      // The buffers write their results back to buf_got and buf_tau when they are destroyed at the
      // end of this scope, so both vectors may be read only after it.
      sycl::buffer<T> ab(buf_got.data(), sycl::range<1>(buf_got.size())), tb(buf_tau.data(), sycl::range<1>(buf_tau.size()));
      sycl::buffer<T> sb(hs.data(), sycl::range<1>(hs.size()));
      lapack::geqrf_batch(q, m, n, ab, lda, stride_a, tb, stride_tau, batch, sb, size);
    }
    for (long i = 0; i < batch; ++i) {
      const std::vector<T> in(input.begin() + i * stride_a, input.begin() + i * stride_a + lda * n);
      for (const auto* got : {&usm_got, &buf_got}) {
        // Compares addresses to pair each factored result with the tau from the same memory model.
        const auto* tau = got == &usm_got ? &usm_tau : &buf_tau;
        const std::vector<T> out(got->begin() + i * stride_a, got->begin() + i * stride_a + lda * n);
        const std::vector<T> t(tau->begin() + i * stride_tau, tau->begin() + i * stride_tau + std::min(m, n));
        SCOPED_TRACE(::testing::Message() << "matrix " << i << (got == &usm_got ? " usm" : " buffer"));
        expect_qr(in, out, t, m, n, lda);
      }
    }
  }
}

// The batched queries on a GPU answer one matrix's need (strided) or the largest over the groups (grouped),
// and so follow the single matrix's road: a wide matrix asks for about its own size in either form, not 384
// columns of scratch for each of its columns.
TYPED_TEST(GeqrfBatch, QueriesFollowTheSingleMatrix) {
  using T = TypeParam;
  sycl::queue q = make_queue(device_kind::gpu);
  struct shape {
    long m, n;
  };
  for (const shape& s : {shape{4, 100000}, shape{64, 1000000}, shape{8, 5000}, shape{1000, 1000}, shape{100000, 10}}) {
    SCOPED_TRACE(::testing::Message() << s.m << " x " << s.n);
    const long single = lapack::geqrf_scratchpad_size<T>(q, s.m, s.n, s.m);
    EXPECT_EQ(lapack::geqrf_batch_scratchpad_size<T>(q, s.m, s.n, s.m, s.m * s.n, std::min(s.m, s.n), 3), single);
    // Group sizes 2, 1 and 4 must not multiply the answer, and the 0 by 7 group must not raise it;
    // the expected value is the larger of the first two shapes' single queries.
    const long m[] = {s.m, 5, 0}, n[] = {s.n, 5, 7}, lda[] = {s.m, 5, 1}, sizes[] = {2, 1, 4};
    EXPECT_EQ(lapack::geqrf_batch_scratchpad_size<T>(q, m, n, lda, 3, sizes),
              std::max(single, lapack::geqrf_scratchpad_size<T>(q, 5, 5, 5)));
    // For 4 by 100000 the limit is 800000 elements, while 384 per column would be 38.4 million.
    // Only sizes are queried, so these large shapes are never allocated.
    if (s.m < s.n) {
      EXPECT_LE(single, 2 * s.m * s.n);
    }
  }
}

TYPED_TEST(GeqrfBatch, RefusesHostileArguments) {
  using T = TypeParam;
  using qorv_test::expect_illegal_argument;
  sycl::queue q = make_queue(device_kind::gpu);
  // The smallest valid call, from which the rows below depart: stride_a 12 = 4 * 3, stride_tau 3 =
  // min(4, 3), two matrices.
  const long need = lapack::geqrf_batch_scratchpad_size<T>(q, 4, 3, 4, 12, 3, 2);
  T* a = sycl::malloc_shared<T>(32, q);
  T* s = sycl::malloc_shared<T>(need, q);
  // With batch 3 the last matrix starts at 2 * 2^62 = 2^63, past a 64-bit long. With batch 2 it
  // would start at 2^62 and still fit, which is why that row also raises the batch.
  const long huge = long(1) << 62;
  struct row {
    long m, n, lda, stride_a, stride_tau, batch, size;
    T* s;
    // Expected argument position, counted from 1 with the queue first.
    long position;
    const char* name;
  };
  const row rows[] = {
      {-1, 3, 4, 12, 3, 2, need, s, 2, "m"},        {4, -1, 4, 12, 3, 2, need, s, 3, "n"},
      {4, 3, 3, 12, 3, 2, need, s, 5, "lda"},       {4, 3, 4, 11, 3, 2, need, s, 6, "stride_a"},
      {4, 3, 4, 12, 2, 2, need, s, 8, "stride_tau"}, {4, 3, 4, 12, 3, -1, need, s, 9, "batchsize"},
      {4, 3, 4, huge, 3, 3, need, s, 6, "stride_a"},  // the batch's reach overflows
      {4, 3, 4, 12, 3, 2, need, nullptr, 10, "scratchpad"}, {4, 3, 4, 12, 3, 2, need - 1, s, 11, "scratchpad_size"},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    expect_illegal_argument(
        [&] { lapack::geqrf_batch(q, r.m, r.n, a, r.lda, r.stride_a, a, r.stride_tau, r.batch, r.s, r.size); },
        "geqrf_batch", r.position, r.name);
  }
  // Buffers shorter than the batch.
  {
    // Two matrices reach 12 + 4 * 3 = 24 elements and their taus 3 + 3 = 6, so 23 and 5 are each
    // one short. ab_ok fits exactly, leaving tau as the only argument to refuse.
    sycl::buffer<T> ab(23), tb(6), sb(need), tb_short(5), ab_ok(24);
    expect_illegal_argument([&] { lapack::geqrf_batch(q, 4, 3, ab, 4, 12, tb, 3, 2, sb, need); }, "geqrf_batch", 4,
                            "a");
    expect_illegal_argument([&] { lapack::geqrf_batch(q, 4, 3, ab_ok, 4, 12, tb_short, 3, 2, sb, need); },
                            "geqrf_batch", 7, "tau");
  }
  // Grouped: arrays in order, then per group.
  long m[] = {4, 2}, n[] = {3, 2}, lda[] = {4, 1}, sizes[] = {1, 1};
  T** ap = sycl::malloc_shared<T*>(2, q);
  ap[0] = ap[1] = a;
  expect_illegal_argument([&] { lapack::geqrf_batch(q, m, n, ap, nullptr, ap, 2, sizes, s, need); }, "geqrf_batch", 5,
                          "lda");
  expect_illegal_argument([&] { lapack::geqrf_batch(q, m, n, ap, lda, ap, 2, sizes, s, need); }, "geqrf_batch", 5,
                          "lda");
  // The queries take no matrix pointer, so lda moves from position 5 to 4 here, and stride_a from
  // 6 to 5 in the strided query below.
  expect_illegal_argument([&] { lapack::geqrf_batch_scratchpad_size<T>(q, m, n, lda, 2, sizes); },
                          "geqrf_batch_scratchpad_size", 4, "lda");
  expect_illegal_argument([&] { lapack::geqrf_batch_scratchpad_size<T>(q, 4, 3, 4, 11, 3, 2); },
                          "geqrf_batch_scratchpad_size", 5, "stride_a");
  sycl::free(a, q), sycl::free(s, q), sycl::free(ap, q);
}

}  // namespace
}  // namespace qr_test
