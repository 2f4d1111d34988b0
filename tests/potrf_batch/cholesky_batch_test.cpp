// Batched Cholesky factorization, grouped and strided: results against the host LAPACK on both
// devices, both memory models and both triangles, with empty groups and failing members collected
// into one batch error; argument errors with their positions; the scratchpad queries; the verbose
// lines; and the ordering of the host reads of USM arrays after the caller's dependencies.
#include <tavrin/qorv/lapack.hpp>

#include <gtest/gtest.h>

#include <qorv_core_test.h>
#include <qorv_sycl_blas_testing.hpp>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <complex>
#include <cstdint>
#include <functional>
#include <iterator>
#include <limits>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <qorv/potrf.hpp>
#include <sycl/ext/standin/testing.hpp>

#include "../common/argument_errors.hpp"
#include "../common/late_write.hpp"
#include "../common/callable.hpp"
#include "../common/host_lapack.hpp"
#include "../common/test_values.hpp"
#include "../common/element_types.hpp"
#include "../common/matrix_kinds.hpp"
#include "../potrf/cholesky_support.hpp"


namespace lapack = tavrin::qorv::lapack;
using tavrin::qorv::uplo;

namespace cholesky_batch_test {
namespace {

using qorv_test::device_kind;
using qorv_test::failure_of;
using qorv_test::illegal_argument_text;
using qorv_test::lapack_eps;
using qorv_test::make_queue;
using qorv_test::make_value;
using qorv_test::name_of;
using qorv_test::pointer_text;
using qorv_test::random_value;
using qorv_test::same_bits;
using I = std::int64_t;

using qorv_test::element_types;

using qorv_test::host_potrf;

const uplo both_triangles[] = {uplo::upper, uplo::lower};
const char* name_of(uplo u) { return u == uplo::upper ? "upper" : "lower"; }

// What padding between and beside the matrices holds; no factorization produces it.
template <typename T>
T pad_value() {
  return make_value<T>(-777.25, 3.5);
}

// How a member of a batch is spoiled.
enum class member { good, not_positive, nan };

// An n x n Hermitian positive definite matrix (diagonally dominant, complex off-diagonal parts)
// at `offset` of `store` with leading dimension ld. not_positive makes the leading minor of order
// min(3, n) negative, nan puts NaN at (0, 0); the host LAPACK reports those orders.
template <typename T>
void fill_matrix(std::vector<T>& store, I offset, I n, I ld, member kind, std::mt19937& gen) {
  using R = lapack::real_t<T>;
  for (I c = 0; c < n; ++c) {
    for (I r = c + 1; r < n; ++r) {
      const T v = random_value<T>(gen);
      store[offset + r + c * ld] = v;
      if constexpr (lapack::is_complex_v<T>) {
        store[offset + c + r * ld] = std::conj(v);
      } else {
        store[offset + c + r * ld] = v;
      }
    }
    store[offset + c + c * ld] = make_value<T>(static_cast<double>(n) + 1.0 + c, 0.0);
  }
  if (n == 0) return;
  if (kind == member::not_positive) {
    const I k = std::min<I>(3, n) - 1;
    store[offset + k + k * ld] = make_value<T>(-50.0, 0.0);
  } else if (kind == member::nan) {
    store[offset] = make_value<T>(std::numeric_limits<R>::quiet_NaN(), 0.0);
  }
}

template <typename T>
I expected_info(member kind, I n) {
  return kind == member::good ? 0 : kind == member::nan ? 1 : std::min<I>(3, n);
}

// The host LAPACK on a copy of the n x n matrix at offset; returns its info.
template <typename T>
I reference(std::vector<T>& store, I offset, I n, I ld, uplo u) {
  I info = 0;
  if (n == 0) return 0;
  const char c = u == uplo::upper ? 'U' : 'L';
  host_potrf(&c, &n, store.data() + offset, &ld, &info, 1);
  return info;
}

// The stored triangle matches the reference factor within a few rounding errors per inner product,
// everything else in [offset, offset + extent) keeps its bits. Returns the number of mismatches.
template <typename T>
long mismatches(const T* got, const std::vector<T>& want, const std::vector<T>& before, I offset, I n, I ld, uplo u) {
  const double tol = 16.0 * static_cast<double>(n + 1) * lapack_eps<T>() * (2.0 * n + 2.0);
  long bad = 0;
  for (I c = 0; c < n; ++c) {
    for (I r = 0; r < ld; ++r) {
      const I x = offset + r + c * ld;
      const bool stored = r < n && (u == uplo::upper ? r <= c : r >= c);
      if (stored) {
        if (!(std::abs(got[x] - want[x]) <= tol)) ++bad;
      } else if (!same_bits(got[x], before[x])) {
        ++bad;
      }
    }
  }
  return bad;
}

std::string not_positive(I order) {
  return "tavrin::qorv::lapack::potrf: computation error: info = " + std::to_string(order) +
         ": Leading principal minor of order " + std::to_string(order) +
         " is not positive, and the factorization could not be completed.";
}

// The batch error of a call: info() and ids(), and each captured exception's text, checked
// against the expected failures (index, text), as well as the message quoting them.
void expect_batch_error(const qorv_test::callable<void()>& call, const std::vector<std::pair<I, std::string>>& want) {
  try {
    call();
    ADD_FAILURE() << "no batch error";
  } catch (const lapack::batch_error& e) {
    ASSERT_EQ(e.info(), static_cast<I>(want.size()));
    ASSERT_EQ(e.ids().size(), want.size());
    ASSERT_EQ(e.exs().size(), want.size());
    const std::size_t quoted = std::min<std::size_t>(want.size(), 10);
    std::string message = "tavrin::qorv::lapack::potrf_batch: batch error: " + std::to_string(want.size()) +
                          " batch calculations failed. Printing the first " + std::to_string(quoted) +
                          " exceptions. Use ids() and exs() for the full list.";
    for (std::size_t i = 0; i < want.size(); ++i) {
      EXPECT_EQ(e.ids()[i], want[i].first);
      try {
        std::rethrow_exception(e.exs()[i]);
      } catch (const lapack::exception& inner) {
        EXPECT_EQ(std::string(inner.what()), want[i].second);
      }
      if (i < quoted) message += "\n\tbatch id " + std::to_string(want[i].first) + ": " + want[i].second;
    }
    EXPECT_EQ(std::string(e.what()), message);
  }
}

template <typename T>
class CholeskyBatch : public ::testing::Test {
 protected:
  void TearDown() override { tavrin::qorv::gpu::testing::reset_verbose_depth(); }
};
TYPED_TEST_SUITE(CholeskyBatch, element_types);

// ---- grouped form ----------------------------------------------------------------------------

struct group_case {
  uplo u;
  I n, lda;
  std::vector<member> members;  // one per matrix; empty for an empty group
};

// Groups of different sizes (one of them empty, one of order 0 beside a null pointer, one above a
// block of 32) on both devices, with the pointer array in device and in shared memory. The good
// members match the host LAPACK, the others are reported once, in increasing order across groups.
TYPED_TEST(CholeskyBatch, GroupedMatchesHostLapack) {
  using T = TypeParam;
  for (device_kind d : qorv_test::both_devices) {
    for (bool device_ptrs : {false, true}) {
      for (uplo u0 : both_triangles) {
        const uplo u1 = u0 == uplo::upper ? uplo::lower : uplo::upper;
        SCOPED_TRACE(::testing::Message() << name_of(d) << (device_ptrs ? " device" : " shared")
                                          << " pointers, first group " << name_of(u0));
        sycl::queue q = make_queue(d);
        const std::vector<group_case> groups = {
            {u0, 5, 7, {member::good, member::not_positive}},
            {u1, 0, 1, {member::good, member::good}},  // the second pointer is null
            {u1, 3, 3, {}},
            {u1, 37, 40, {member::good, member::nan}},
            {u0, 33, 33, {member::good}},
        };
        std::vector<uplo> uplos;
        std::vector<I> ns, ldas, sizes;
        // Per matrix: its group and kind, where it lies in the store.
        std::vector<std::pair<std::size_t, member>> mats;
        std::vector<I> offsets;
        I total = 0;
        for (std::size_t g = 0; g < groups.size(); ++g) {
          uplos.push_back(groups[g].u);
          ns.push_back(groups[g].n);
          ldas.push_back(groups[g].lda);
          sizes.push_back(static_cast<I>(groups[g].members.size()));
          for (member m : groups[g].members) {
            mats.push_back({g, m});
            offsets.push_back(total);
            total += groups[g].lda * std::max<I>(groups[g].n, 1) + 2;
          }
        }
        const I k = static_cast<I>(mats.size());
        const I null_member = 3;
        T* store = sycl::malloc_shared<T>(total, q);
        std::vector<T> before(total, pad_value<T>());
        std::vector<T*> host_ptrs;
        std::vector<std::pair<I, std::string>> failures;
        std::mt19937 gen(11);
        for (I j = 0; j < k; ++j) {
          const group_case& g = groups[mats[j].first];
          fill_matrix(before, offsets[j], g.n, g.lda, mats[j].second, gen);
          host_ptrs.push_back(j == null_member ? nullptr : store + offsets[j]);
          if (j == null_member) failures.push_back({j, illegal_argument_text("potrf", 4, "a")});
          const I info = expected_info<T>(mats[j].second, g.n);
          if (info != 0) failures.push_back({j, not_positive(info)});
        }
        std::vector<T> want = before;
        for (I j = 0; j < k; ++j) {
          const group_case& g = groups[mats[j].first];
          EXPECT_EQ(reference(want, offsets[j], g.n, g.lda, g.u), expected_info<T>(mats[j].second, g.n));
        }
        std::copy(before.begin(), before.end(), store);
        T** ptrs = device_ptrs ? sycl::malloc_device<T*>(k, q) : sycl::malloc_shared<T*>(k, q);
        q.memcpy(ptrs, host_ptrs.data(), k * sizeof(T*)).wait();
        T* scratch = sycl::malloc_device<T>(1, q);

        expect_batch_error(
            [&] {
              lapack::potrf_batch(q, uplos.data(), ns.data(), ptrs, ldas.data(), static_cast<I>(groups.size()),
                                  sizes.data(), scratch, 1);
            },
            failures);
        // The good members, with the padding beside them.
        for (I j = 0; j < k; ++j) {
          const group_case& g = groups[mats[j].first];
          if (mats[j].second == member::good && j != null_member) {
            EXPECT_EQ(mismatches(store, want, before, offsets[j], g.n, g.lda, g.u), 0) << "matrix " << j;
          }
        }
        sycl::free(store, q);
        sycl::free(ptrs, q);
        sycl::free(scratch, q);
      }
    }
  }
}

// ---- strided forms ---------------------------------------------------------------------------

// Matrices 1 and 3 of five spoiled (not positive definite, NaN): both reported, the others
// factored as the host LAPACK factors them, the gaps between matrices untouched. Both devices,
// both memory models, both triangles; orders on both sides of 64, where a batch in flight changes
// from one work-item per matrix to the blocked driver per matrix.
TYPED_TEST(CholeskyBatch, StridedMatchesHostLapack) {
  using T = TypeParam;
  constexpr I batch = 5;
  const member members[batch] = {member::good, member::not_positive, member::good, member::nan, member::good};
  for (const I n : {I(6), I(70)}) {
    const I lda = n + 2, stride = lda * n + 3;
    for (device_kind d : qorv_test::both_devices) {
      for (bool usm : {true, false}) {
        for (uplo u : both_triangles) {
          SCOPED_TRACE(::testing::Message() << name_of(d) << (usm ? " usm " : " buffer ") << name_of(u) << " n " << n);
          sycl::queue q = make_queue(d);
          std::vector<T> before(stride * batch, pad_value<T>());
          std::mt19937 gen(5);
          for (I i = 0; i < batch; ++i) fill_matrix(before, i * stride, n, lda, members[i], gen);
          std::vector<T> want = before;
          for (I i = 0; i < batch; ++i) reference(want, i * stride, n, lda, u);
          const std::vector<std::pair<I, std::string>> failures = {{1, not_positive(3)}, {3, not_positive(1)}};
          std::vector<T> got = before;
          if (usm) {
            T* a = sycl::malloc_device<T>(stride * batch, q);
            T* scratch = sycl::malloc_device<T>(1, q);
            q.memcpy(a, before.data(), before.size() * sizeof(T)).wait();
            expect_batch_error([&] { lapack::potrf_batch(q, u, n, a, lda, stride, batch, scratch, 1); }, failures);
            q.memcpy(got.data(), a, got.size() * sizeof(T)).wait();
            sycl::free(a, q);
            sycl::free(scratch, q);
          } else {
            sycl::buffer<T, 1> a(got.data(), sycl::range<1>(got.size()));
            sycl::buffer<T, 1> scratch{sycl::range<1>(1)};
            expect_batch_error([&] { lapack::potrf_batch(q, u, n, a, lda, stride, batch, scratch, 1); }, failures);
          }
          for (I i = 0; i < batch; ++i) {
            if (members[i] == member::good) {
              EXPECT_EQ(mismatches(got.data(), want, before, i * stride, n, lda, u), 0) << "matrix " << i;
            }
          }
          // The gaps after each matrix.
          for (I x = 0; x < stride * batch; ++x) {
            if (x % stride >= lda * n) {
              EXPECT_TRUE(same_bits(got[x], before[x])) << x;
            }
          }
        }
      }
    }
  }
}

// LAPACK's matrix kinds, one matrix of each kind in one strided batch, on both devices and triangles, at
// orders that a GPU factors with one work-item per matrix (one short of a block of rows, and the
// largest): the factored ones meet the backward error bound ||A - L L^H||_1 / (n ||A||_1 eps) < 30
// even ill-conditioned or scaled near underflow and overflow, a zero row and column j is reported as
// the minor of order j + 1, and at condition 1/eps a non-positive pivot (order 1 .. n) is as right as a
// success.
TYPED_TEST(CholeskyBatch, LapackMatrixKinds) {
  using T = TypeParam;
  using qorv_test::lapack_kind;
  const I kinds = static_cast<I>(std::size(qorv_test::all_lapack_kinds));
  for (const I n : {I(15), I(64)}) {
    const I lda = n + 1, stride = lda * n;
    std::vector<T> input(static_cast<std::size_t>(stride * kinds));
    for (I k = 0; k < kinds; ++k) {
      const std::vector<T> one = qorv_test::lapack_matrix<T>(qorv_test::all_lapack_kinds[k], n, n, lda,
                                                             static_cast<unsigned>(41 + k), pad_value<T>(), true);
      std::copy(one.begin(), one.end(), input.begin() + k * stride);
    }
    for (device_kind d : qorv_test::both_devices) {
      for (uplo u : both_triangles) {
        SCOPED_TRACE(::testing::Message() << name_of(d) << " " << name_of(u) << " n " << n);
        sycl::queue q = make_queue(d);
        T* a = sycl::malloc_shared<T>(input.size(), q);
        T* scratch = sycl::malloc_shared<T>(1, q);
        std::copy(input.begin(), input.end(), a);
        std::vector<I> infos(static_cast<std::size_t>(kinds), 0);
        try {
          lapack::potrf_batch(q, u, n, a, lda, stride, kinds, scratch, 1).wait();
        } catch (const lapack::batch_error& e) {
          for (std::size_t i = 0; i < e.ids().size(); ++i) {
            try {
              std::rethrow_exception(e.exs()[i]);
            } catch (const lapack::computation_error& failure) {
              infos[e.ids()[i]] = failure.info();
            }
          }
        }
        for (I k = 0; k < kinds; ++k) {
          const lapack_kind kind = qorv_test::all_lapack_kinds[k];
          SCOPED_TRACE(qorv_test::name_of(kind));
          const long zero = qorv_test::zero_column_of(kind, n);
          if (zero >= 0) {
            EXPECT_EQ(infos[k], zero + 1);
          } else if (kind == lapack_kind::cond_eps && infos[k] != 0) {
            EXPECT_GE(infos[k], 1);
            EXPECT_LE(infos[k], n);
          } else {
            EXPECT_EQ(infos[k], 0);
            const std::vector<T> before(input.begin() + k * stride, input.begin() + (k + 1) * stride);
            const std::vector<T> after(a + k * stride, a + (k + 1) * stride);
            EXPECT_LT(cholesky_test::residual1(before, after, n, lda, u), qorv_test::residual_threshold);
          }
        }
        sycl::free(a, q);
        sycl::free(scratch, q);
      }
    }
  }
}

// Without failures the USM form returns an event after which all is done; batchsize 0 and n 0
// touch nothing.
TYPED_TEST(CholeskyBatch, StridedWithoutFailures) {
  using T = TypeParam;
  for (device_kind d : qorv_test::both_devices) {
    SCOPED_TRACE(name_of(d));
    sycl::queue q = make_queue(d);
    const I n = 34, lda = 34, stride = n * lda, batch = 2;
    std::vector<T> before(stride * batch, pad_value<T>());
    std::mt19937 gen(3);
    for (I i = 0; i < batch; ++i) fill_matrix(before, i * stride, n, lda, member::good, gen);
    std::vector<T> want = before;
    for (I i = 0; i < batch; ++i) reference(want, i * stride, n, lda, uplo::lower);
    T* a = sycl::malloc_shared<T>(stride * batch, q);
    T* scratch = sycl::malloc_shared<T>(1, q);
    std::copy(before.begin(), before.end(), a);
    lapack::potrf_batch(q, uplo::lower, n, a, lda, stride, batch, scratch, 1).wait();
    for (I i = 0; i < batch; ++i) EXPECT_EQ(mismatches(a, want, before, i * stride, n, lda, uplo::lower), 0);
    std::copy(before.begin(), before.end(), a);
    lapack::potrf_batch(q, uplo::upper, n, a, lda, stride, 0, scratch, 1).wait();
    lapack::potrf_batch(q, uplo::upper, 0, a, 1, 0, batch, scratch, 1).wait();
    for (I x = 0; x < stride * batch; ++x) EXPECT_TRUE(same_bits(a[x], before[x]));
    sycl::free(a, q);
    sycl::free(scratch, q);
  }
}

// Called with no dependencies on an in-order queue, both forms start after the work submitted before
// them, which here writes the matrices late (over identities) and, grouped, the pointer array (over
// nulls) and the order (over -1): the factors are those of the written matrices.
TYPED_TEST(CholeskyBatch, UsmCallsOnAnInOrderQueueStartAfterEarlierWork) {
  using T = TypeParam;
  const I n = 5, batch = 2;
  std::vector<T> a0 = qorv_test::dominant_matrix<T>(n), before = qorv_test::identity_matrix<T>(n);
  a0.insert(a0.end(), a0.begin(), a0.end());
  before.insert(before.end(), before.begin(), before.end());
  for (device_kind d : qorv_test::both_devices) {
    sycl::queue q = qorv_test::in_order_queue(d);
    for (bool grouped : {false, true}) {
      SCOPED_TRACE(::testing::Message() << name_of(d) << (grouped ? " grouped" : " strided"));
      const uplo u = uplo::lower;
      const I size = grouped ? lapack::potrf_batch_scratchpad_size<T>(q, &u, &n, &n, 1, &batch)
                             : lapack::potrf_batch_scratchpad_size<T>(q, u, n, n, n * n, batch);
      T* scratch = sycl::malloc_shared<T>(static_cast<std::size_t>(std::max<I>(size, 1)), q);
      T** ptrs = sycl::malloc_shared<T*>(batch, q);
      I* orders = sycl::malloc_shared<I>(1, q);
      std::vector<T*> matrices(batch);  // what the late work copies, alive until the queue drains
      auto factor = [&](bool late) {
        return qorv_test::in_place_after(q, a0, before, late, [&](T* a) {
          if (!grouped) {
            lapack::potrf_batch(q, u, n, a, n, n * n, batch, scratch, size).wait_and_throw();
            return;
          }
          matrices = {a, a + n * n};
          if (late) {
            std::fill(ptrs, ptrs + batch, nullptr);
            *orders = -1;
            qorv_test::write_late(q, ptrs, matrices.data(), matrices.size());
            qorv_test::write_late(q, orders, &n, 1);
          } else {
            std::copy(matrices.begin(), matrices.end(), ptrs);
            *orders = n;
          }
          lapack::potrf_batch(q, &u, orders, ptrs, &n, 1, &batch, scratch, size).wait_and_throw();
          q.wait();
        });
      };
      EXPECT_EQ(factor(true), factor(false));
      sycl::free(orders, q);
      sycl::free(ptrs, q);
      sycl::free(scratch, q);
    }
  }
}

// Twelve failing matrices in two groups beside good ones: all twelve in ids() and exs(), the first
// ten quoted in the message.
TYPED_TEST(CholeskyBatch, ManyFailuresAllListed) {
  using T = TypeParam;
  for (device_kind d : qorv_test::both_devices) {
    SCOPED_TRACE(name_of(d));
    sycl::queue q = make_queue(d);
    const I n = 3, lda = 3, count = 16;
    std::vector<T> before(count * n * lda);
    std::vector<std::pair<I, std::string>> failures;
    std::mt19937 gen(2);
    for (I k = 0; k < count; ++k) {
      const member m = k % 4 == 1 ? member::good : k % 2 == 0 ? member::not_positive : member::nan;
      fill_matrix(before, k * n * lda, n, lda, m, gen);
      if (m != member::good) failures.push_back({k, not_positive(expected_info<T>(m, n))});
    }
    T* a = sycl::malloc_shared<T>(before.size(), q);
    T* scratch = sycl::malloc_shared<T>(1, q);
    T** ptrs = sycl::malloc_shared<T*>(count, q);
    std::copy(before.begin(), before.end(), a);
    for (I k = 0; k < count; ++k) ptrs[k] = a + k * n * lda;
    const uplo u[2] = {uplo::upper, uplo::lower};
    const I ns[2] = {n, n}, ldas[2] = {lda, lda}, sizes[2] = {7, count - 7};
    ASSERT_EQ(failures.size(), 12u);
    expect_batch_error([&] { lapack::potrf_batch(q, u, ns, ptrs, ldas, 2, sizes, scratch, 1); }, failures);
    sycl::free(a, q);
    sycl::free(scratch, q);
    sycl::free(ptrs, q);
  }
}

// Memory the batch's bookkeeping cannot have is the library's memory error, before any matrix is touched: host
// slots for a batch of 2^50 one-element matrices (the caller's array is never reached), and on a GPU the device
// status words of a batch in flight, strided or grouped, whose allocation fails (nothing is left allocated).
TEST(CholeskyBatchMemory, BookkeepingThatCannotBeHadIsTheLibrarysError) {
  for (device_kind d : qorv_test::both_devices) {
    SCOPED_TRACE(name_of(d));
    sycl::queue q = make_queue(d);
    const I n = 2, count = 2;
    std::vector<double> before(count * n * n);
    std::mt19937 gen(5);
    for (I k = 0; k < count; ++k) fill_matrix(before, k * n * n, n, n, member::good, gen);
    double* a = sycl::malloc_shared<double>(before.size(), q);
    double* scratch = sycl::malloc_shared<double>(1, q);
    std::copy(before.begin(), before.end(), a);
#if !defined(__SANITIZE_ADDRESS__)  // AddressSanitizer's operator new aborts on such a size instead of throwing
    EXPECT_THROW(lapack::potrf_batch(q, uplo::lower, 1, a, 1, 1, I(1) << 50, scratch, 1).wait(),
                 tavrin::qorv::host_bad_alloc);
#endif
    if (d == device_kind::gpu) {
      double* ptrs[count] = {a, a + n * n};
      const uplo u[1] = {uplo::lower};
      const I ns[1] = {n}, sizes[1] = {count};
      const std::size_t live = sycl::ext::standin::live_usm_allocations();
      for (bool grouped : {false, true}) {
        SCOPED_TRACE(grouped ? "grouped" : "strided");
        sycl::ext::standin::fail_next_allocation(sycl::usm::alloc::device);
        EXPECT_THROW(grouped ? lapack::potrf_batch(q, u, ns, ptrs, ns, 1, sizes, scratch, 1).wait()
                             : lapack::potrf_batch(q, uplo::lower, n, a, n, n * n, count, scratch, 1).wait(),
                     tavrin::qorv::device_bad_alloc);
        EXPECT_EQ(sycl::ext::standin::live_usm_allocations(), live);
      }
    }
    EXPECT_TRUE(std::equal(before.begin(), before.end(), a));
    sycl::free(a, q);
    sycl::free(scratch, q);
  }
}

// ---- argument errors -------------------------------------------------------------------------

// Every illegal argument blames its position, the first one in check order when several are wrong;
// an invalid uplo is the single-matrix query's error. Nothing runs in any case.
TYPED_TEST(CholeskyBatch, ArgumentErrorsNameTheirPosition) {
  using T = TypeParam;
  sycl::queue q = make_queue(device_kind::gpu);
  T* a = sycl::malloc_shared<T>(64, q);
  T* scratch = sycl::malloc_shared<T>(1, q);
  T** ptrs = sycl::malloc_shared<T*>(2, q);
  ptrs[0] = ptrs[1] = a;
  const uplo bad_uplo = static_cast<uplo>(2);

  struct strided_case {
    uplo u;
    I n, lda, stride;
    bool null_a;
    I batch;
    bool null_scratch;
    I size;
    std::string routine;
    long position;
    std::string name;
  };
  const strided_case strided[] = {
      {uplo::upper, -1, 1, 0, false, 1, false, 1, "potrf_batch", 3, "n"},
      {bad_uplo, -1, 1, 0, false, 1, false, 1, "potrf_batch", 3, "n"},
      {uplo::upper, 2, 2, 4, true, 1, false, 1, "potrf_batch", 4, "a"},
      {uplo::upper, 0, 0, 0, true, 1, false, 1, "potrf_batch", 4, "a"},
      {uplo::upper, 3, 2, 9, false, 1, false, 1, "potrf_batch", 5, "lda"},
      {uplo::lower, 0, 0, 0, false, 1, false, 1, "potrf_batch", 5, "lda"},
      {uplo::lower, 3, 4, 11, false, 1, false, 1, "potrf_batch", 6, "stride_a"},
      {uplo::lower, 3, 4, 12, false, -1, false, 1, "potrf_batch", 7, "batchsize"},
      {bad_uplo, 3, 4, 12, false, 1, false, 1, "potrf_scratchpad_size", 2, "uplo"},
      {uplo::lower, 3, 4, 12, false, 1, true, 1, "potrf_batch", 8, "scratchpad"},
      {uplo::lower, 3, 4, 12, false, 1, true, 0, "potrf_batch", 9, "scratchpad_size"},
      {uplo::lower, 3, 4, 12, false, 1, false, 0, "potrf_batch", 9, "scratchpad_size"},
      {uplo::lower, 3, 4, 12, false, 0, false, -1, "potrf_batch", 9, "scratchpad_size"},
      {uplo::lower, 3, 4, 12, true, 0, false, 1, "potrf_batch", 4, "a"},
  };
  for (const strided_case& c : strided) {
    SCOPED_TRACE(::testing::Message() << "strided n=" << c.n << " lda=" << c.lda << " stride=" << c.stride
                                      << " batch=" << c.batch << " size=" << c.size);
    EXPECT_EQ(failure_of([&] {
                lapack::potrf_batch(q, c.u, c.n, c.null_a ? nullptr : a, c.lda, c.stride, c.batch,
                                    c.null_scratch ? nullptr : scratch, c.size);
              }).what,
              illegal_argument_text(c.routine, c.position, c.name));
  }

  // Buffers: the storage checks cannot fail, a buffer too short for the batch can.
  {
    sycl::buffer<T, 1> sb{sycl::range<1>(1)}, none{sycl::range<1>(0)};
    struct buffer_case {
      I n, lda, stride, batch, size;
      sycl::buffer<T, 1>* scratch;
      std::string routine;
      long position;
      std::string name;
    };
    const buffer_case buffers[] = {
        {3, 4, 12, 3, 1, &sb, "potrf_batch", 4, "a"},        // needs 24 + 11 = 35 elements
        {3, 4, 12, 2, 1, &none, "potrf_batch", 8, "scratchpad"},
        {3, 4, 12, 3, 0, &sb, "potrf_batch", 9, "scratchpad_size"},
        {3, 4, 11, 3, 1, &sb, "potrf_batch", 6, "stride_a"},
        {-1, 4, 11, 3, 1, &sb, "potrf_batch", 3, "n"},
        {3, 4, 12, 2, 1, &sb, "", 0, ""},                    // 12 + 11 = 23 elements fit
        {0, 1, 0, 3, 1, &none, "potrf_batch", 8, "scratchpad"},
    };
    for (const buffer_case& c : buffers) {
      SCOPED_TRACE(::testing::Message() << "buffer n=" << c.n << " stride=" << c.stride << " batch=" << c.batch);
      std::vector<T> spd(24, T(0));
      for (I i = 0; i < 2; ++i)
        for (I r = 0; r < 3; ++r) spd[i * 12 + r + r * 4] = T(1);
      sycl::buffer<T, 1> ab(spd.data(), sycl::range<1>(24));
      const std::string got = failure_of([&] {
                                lapack::potrf_batch(q, uplo::upper, c.n, ab, c.lda, c.stride, c.batch, *c.scratch,
                                                    c.size);
                              }).what;
      EXPECT_EQ(got, c.position == 0 ? std::string() : illegal_argument_text(c.routine, c.position, c.name));
    }
  }

  // Grouped.
  struct grouped_case {
    std::vector<uplo> u;
    std::vector<I> n, lda, sizes;
    I count;
    unsigned null_mask;  // 1 uplo, 2 n, 4 pointers, 8 lda, 16 sizes, 32 scratchpad
    I size;
    std::string routine;
    long position;
    std::string name;
  };
  const grouped_case grouped[] = {
      {{uplo::upper}, {2}, {2}, {1}, 0, 1, 1, "potrf_batch", 2, "uplo"},
      {{uplo::upper}, {2}, {2}, {1}, 0, 2, 1, "potrf_batch", 3, "n"},
      {{uplo::upper}, {2}, {2}, {1}, 0, 4, 1, "potrf_batch", 4, "a_ptrs"},
      {{uplo::upper}, {2}, {2}, {1}, 0, 8, 1, "potrf_batch", 5, "lda"},
      {{uplo::upper}, {2}, {2}, {1}, -1, 0, 1, "potrf_batch", 6, "group_count"},
      {{uplo::upper}, {2}, {2}, {1}, 0, 16, 1, "potrf_batch", 7, "group_sizes"},
      {{uplo::upper, uplo::lower}, {2, -1}, {2, 2}, {1, 1}, 2, 0, 1, "potrf_batch", 3, "n"},
      {{uplo::upper, uplo::lower}, {2, 0}, {2, 0}, {1, 1}, 2, 0, 1, "potrf_batch", 5, "lda"},
      {{uplo::upper, uplo::lower}, {2, 3}, {2, 3}, {1, -1}, 2, 0, 1, "potrf_batch", 7, "group_sizes"},
      {{uplo::upper, bad_uplo}, {2, 3}, {2, 3}, {1, 0}, 2, 0, 1, "potrf_scratchpad_size", 2, "uplo"},
      {{uplo::upper}, {2}, {2}, {1}, 1, 32, 1, "potrf_batch", 8, "scratchpad"},
      {{uplo::upper}, {2}, {2}, {1}, 1, 0, 0, "potrf_batch", 9, "scratchpad_size"},
      {{uplo::upper}, {2}, {2}, {1}, 1, 32, 0, "potrf_batch", 9, "scratchpad_size"},
      {{uplo::upper}, {2}, {2}, {0}, 0, 0, -1, "potrf_batch", 9, "scratchpad_size"},
      {{uplo::upper}, {2}, {2}, {0}, 0, 32, -1, "potrf_batch", 8, "scratchpad"},
      {{uplo::upper}, {2}, {2}, {1}, 0, 32, 0, "", 0, ""},  // no groups: nothing is needed
      // A matrix no memory holds, in any group: refused before the first group runs on any road.
      {{uplo::upper}, {I(1) << 32}, {I(1) << 32}, {1}, 1, 0, 1, "potrf_batch", 4, "a_ptrs"},
      {{uplo::upper, uplo::lower}, {2, I(1) << 32}, {2, I(1) << 32}, {1, 1}, 2, 0, 1, "potrf_batch", 4, "a_ptrs"},
      // Matrices whose pointer array passes 64 bits, after a valid group.
      {{uplo::upper, uplo::lower}, {2, 2}, {2, 2}, {1, I(1) << 62}, 2, 0, 1, "potrf_batch", 7, "group_sizes"},
  };
  // A positive definite matrix that no refused call may factor.
  std::fill(a, a + 64, T(0));
  a[0] = T(4), a[1] = a[2] = T(1), a[3] = T(3);
  const std::vector<T> before(a, a + 64);
  for (const grouped_case& c : grouped) {
    SCOPED_TRACE(::testing::Message() << "grouped " << c.routine << " " << c.position << " count=" << c.count
                                      << " mask=" << c.null_mask);
    const std::string got = failure_of([&] {
      lapack::potrf_batch(q, c.null_mask & 1 ? nullptr : c.u.data(), c.null_mask & 2 ? nullptr : c.n.data(),
                          c.null_mask & 4 ? nullptr : ptrs, c.null_mask & 8 ? nullptr : c.lda.data(), c.count,
                          c.null_mask & 16 ? nullptr : c.sizes.data(), c.null_mask & 32 ? nullptr : scratch, c.size)
          .wait();
    }).what;
    EXPECT_EQ(got, c.position == 0 ? std::string() : illegal_argument_text(c.routine, c.position, c.name));
    EXPECT_TRUE(std::equal(before.begin(), before.end(), a)) << "a refused call factored a matrix";
  }
  sycl::free(a, q);
  sycl::free(scratch, q);
  sycl::free(ptrs, q);
}

// ---- scratchpad queries ----------------------------------------------------------------------

// The answers (one element, 0 without groups, the same on both devices) and the query's own
// positions.
TYPED_TEST(CholeskyBatch, ScratchpadQueries) {
  using T = TypeParam;
  const uplo bad_uplo = static_cast<uplo>(2);
  for (device_kind d : qorv_test::both_devices) {
    SCOPED_TRACE(name_of(d));
    sycl::queue q = make_queue(d);
    const uplo u[3] = {uplo::upper, uplo::lower, uplo::upper};
    const uplo u_bad[2] = {uplo::upper, bad_uplo};
    const I n[3] = {4, 0, 2}, lda[3] = {4, 1, 2}, zero[3] = {0, 0, 0}, sizes[3] = {2, 0, 5};
    const I n_neg[2] = {1, -1}, lda_short[2] = {4, 2}, n_short[2] = {1, 3}, lda0[2] = {1, 0}, sizes_neg[2] = {1, -1};
    const I sizes_huge[2] = {1, I(1) << 62};  // pointer arrays past 64 bits
    EXPECT_EQ(lapack::potrf_batch_scratchpad_size<T>(q, u, n, lda, 0, sizes), 0);
    EXPECT_EQ(lapack::potrf_batch_scratchpad_size<T>(q, u, n, lda, 3, zero), 1);
    EXPECT_EQ(lapack::potrf_batch_scratchpad_size<T>(q, u, n, lda, 3, sizes), 1);
    EXPECT_EQ(lapack::potrf_batch_scratchpad_size<T>(q, uplo::lower, 4, 4, 16, 1000000), 1);
    EXPECT_EQ(lapack::potrf_batch_scratchpad_size<T>(q, uplo::lower, 4, 4, 16, 0), 1);
    EXPECT_EQ(lapack::potrf_batch_scratchpad_size<T>(q, uplo::upper, 0, 1, 0, 3), 1);

    const std::string q_name = "potrf_batch_scratchpad_size";
    struct query_case {
      qorv_test::callable<void()> call;
      std::string routine;
      long position;
      std::string name;
    };
    const query_case cases[] = {
        {[&] { lapack::potrf_batch_scratchpad_size<T>(q, nullptr, n, lda, 0, sizes); }, q_name, 2, "uplo"},
        {[&] { lapack::potrf_batch_scratchpad_size<T>(q, u, nullptr, lda, 0, sizes); }, q_name, 3, "n"},
        {[&] { lapack::potrf_batch_scratchpad_size<T>(q, u, n, nullptr, 0, sizes); }, q_name, 4, "lda"},
        {[&] { lapack::potrf_batch_scratchpad_size<T>(q, u, n, lda, -1, sizes); }, q_name, 5, "group_count"},
        {[&] { lapack::potrf_batch_scratchpad_size<T>(q, u, n, lda, 0, nullptr); }, q_name, 6, "group_sizes"},
        {[&] { lapack::potrf_batch_scratchpad_size<T>(q, u, n_neg, lda, 2, sizes); }, q_name, 3, "n"},
        {[&] { lapack::potrf_batch_scratchpad_size<T>(q, u, n_short, lda_short, 2, sizes); }, q_name, 4, "lda"},
        {[&] { lapack::potrf_batch_scratchpad_size<T>(q, u, zero, lda0, 2, sizes); }, q_name, 4, "lda"},
        {[&] { lapack::potrf_batch_scratchpad_size<T>(q, u, n, lda, 2, sizes_neg); }, q_name, 6, "group_sizes"},
        {[&] { lapack::potrf_batch_scratchpad_size<T>(q, u, n, lda, 2, sizes_huge); }, q_name, 6, "group_sizes"},
        {[&] { lapack::potrf_batch_scratchpad_size<T>(q, u_bad, n, lda, 2, sizes); }, "potrf_scratchpad_size", 2,
         "uplo"},
        {[&] { lapack::potrf_batch_scratchpad_size<T>(q, uplo::upper, -1, 1, 0, 1); }, q_name, 3, "n"},
        {[&] { lapack::potrf_batch_scratchpad_size<T>(q, uplo::upper, 4, 3, 16, 1); }, q_name, 4, "lda"},
        {[&] { lapack::potrf_batch_scratchpad_size<T>(q, uplo::upper, 4, 4, 15, 1); }, q_name, 5, "stride_a"},
        {[&] { lapack::potrf_batch_scratchpad_size<T>(q, uplo::upper, 4, 4, 16, -1); }, q_name, 6, "batchsize"},
        {[&] { lapack::potrf_batch_scratchpad_size<T>(q, bad_uplo, 4, 4, 16, 1); }, "potrf_scratchpad_size", 2,
         "uplo"},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
      SCOPED_TRACE(i);
      EXPECT_EQ(failure_of(cases[i].call).what,
                illegal_argument_text(cases[i].routine, cases[i].position, cases[i].name));
    }
  }
}

// ---- the plan ----------------------------------------------------------------------------------

// The plan is the one place the batch's road is decided: any device that is not a GPU factors on
// the host, a GPU one work-item per matrix up to order 64 and the blocked driver (with the running
// architecture's width, USM only) above; verbose mode and empty batches go one matrix at a time.
// The scratchpad query answers the plan's size.
TEST(CholeskyBatchPlan, RoadPerDeviceModelOrderAndMode) {
  namespace gi = tavrin::qorv::gpu::internal;
  namespace li = tavrin::qorv::lapack::internal;
  for (device_kind d : qorv_test::both_devices) {
    SCOPED_TRACE(name_of(d));
    sycl::queue q = make_queue(d);
    const bool gpu = q.get_device().is_gpu();
    for (li::memory model : {li::memory::usm, li::memory::buf}) {
      for (int mode : {0, 1}) {
        qorv_core_test_set_verbose_mode(mode);
        for (I n : {0, 1, 64, 65, 600}) {
          for (I count : {0, 3}) {
            SCOPED_TRACE(std::to_string(n) + " x " + std::to_string(count) + ", mode " + std::to_string(mode) +
                         (model == li::memory::usm ? ", usm" : ", buffer"));
            const li::potrf_batch_plan<double> plan(q, n, count, model);
            EXPECT_EQ(plan.way, gpu ? li::road::reference : li::road::host_task);
            EXPECT_EQ(plan.one_item, gpu && n <= 64);
            const bool wanted = mode == 0 && n > 0 && count > 0 && (model == li::memory::usm || !gpu || n <= 64);
            EXPECT_EQ(plan.in_flight, wanted);
            EXPECT_EQ(plan.nb, wanted && gpu && n > 64 ? gi::potrf_block_size<double>(gi::running_arch(q), n) : 0);
            EXPECT_EQ(plan.host_len, 0);
          }
        }
        qorv_core_test_set_verbose_mode(0);
      }
    }
    EXPECT_EQ(lapack::potrf_batch_scratchpad_size<double>(q, uplo::lower, 600, 600, 360000, 3),
              li::potrf_batch_plan<double>::scratchpad_size());
  }
}

// ---- verbose lines ---------------------------------------------------------------------------

// One line per batch after the per-matrix lines, none for a failed batch, on the GPU (the device
// part adds a line per matrix) and on the CPU device, untimed and timed; the depth is balanced on
// every way out.
TYPED_TEST(CholeskyBatch, VerboseLines) {
  using T = TypeParam;
  namespace gpu_testing = tavrin::qorv::gpu::testing;
  for (const auto& [d, mode] : {std::pair{device_kind::gpu, 1}, std::pair{device_kind::cpu, 1},
                                 std::pair{device_kind::gpu, 2}}) {
    SCOPED_TRACE(::testing::Message() << name_of(d) << " mode " << mode);
    sycl::queue q = make_queue(d);
    const I n = 3, lda = 4, stride = 13;
    std::vector<T> before(2 * stride, pad_value<T>());
    std::mt19937 gen(1);
    fill_matrix(before, 0, n, lda, member::good, gen);
    fill_matrix(before, stride, n, lda, member::good, gen);
    T* a = sycl::malloc_shared<T>(2 * stride, q);
    T* scratch = sycl::malloc_shared<T>(1, q);
    T** ptrs = sycl::malloc_shared<T*>(2, q);
    ptrs[0] = a;
    ptrs[1] = a + stride;
    const uplo u[1] = {uplo::lower};
    const I ns[1] = {n}, ldas[1] = {lda}, sizes[1] = {2};
    std::vector<std::string> lines;
    {
      gpu_testing::reset_verbose_depth();
      gpu_testing::verbose_capture capture;
      qorv_core_test_set_verbose_mode(mode);
      std::copy(before.begin(), before.end(), a);
      lapack::potrf_batch(q, uplo::lower, n, a, lda, stride, 2, scratch, 1);
      std::copy(before.begin(), before.end(), a);
      lapack::potrf_batch(q, u, ns, ptrs, ldas, 1, sizes, scratch, 1);
      std::copy(before.begin(), before.end(), a);
      a[0] = make_value<T>(-1.0, 0.0);
      EXPECT_THROW(lapack::potrf_batch(q, u, ns, ptrs, ldas, 1, sizes, scratch, 1), lapack::batch_error);
      qorv_core_test_set_verbose_mode(0);
      EXPECT_EQ(gpu_testing::verbose_depth(), 0);
      lines = capture.lines();
    }
    const std::string pa = pointer_text(a), pb = pointer_text(a + stride), ps = pointer_text(scratch);
    const std::string device_line = "tavrin::qorv::lapack::potrf(uplo=lower,n=3,lda=4)";
    const std::string matrix_a = "tavrin::qorv::lapack::potrf(uplo=lower,n=3,a=" + pa + ",lda=4,scratchpad=" + ps +
                                 ",scratchpad_size=1)";
    const std::string matrix_b = "tavrin::qorv::lapack::potrf(uplo=lower,n=3,a=" + pb + ",lda=4,scratchpad=" + ps +
                                 ",scratchpad_size=1)";
    const std::string strided = "tavrin::qorv::lapack::potrf_batch(uplo=lower,n=3,a=" + pa +
                                ",lda=4,stride_a=13,batchsize=2,scratchpad=" + ps + ",scratchpad_size=1)";
    const std::string grouped = "tavrin::qorv::lapack::potrf_batch(uplo=" + pointer_text(u) +
                                ",n=" + pointer_text(ns) + ",a_ptrs=" + pointer_text(ptrs) + ",lda=" +
                                pointer_text(ldas) + ",group_count=1,group_sizes=" + pointer_text(sizes) +
                                ",scratchpad=" + ps + ",scratchpad_size=1)";
    // The strided form's per-matrix lines are the single-matrix front's own; only its batch line
    // is checked. The grouped form writes its per-matrix lines itself.
    const bool gpu = d == device_kind::gpu;
    std::vector<std::string> grouped_lines;
    for (const std::string* m : {&matrix_a, &matrix_b}) {
      if (gpu) grouped_lines.push_back(device_line);
      grouped_lines.push_back(*m);
    }
    ASSERT_GE(lines.size(), 1u + 2 * grouped_lines.size());
    std::size_t at = 0;
    while (at < lines.size() && lines[at].find("potrf_batch") == std::string::npos) ++at;
    ASSERT_LT(at, lines.size());
    EXPECT_NE(lines[at].find(strided), std::string::npos) << lines[at];
    const std::size_t first = at + 1;
    for (std::size_t i = 0; i < grouped_lines.size(); ++i)
      EXPECT_NE(lines[first + i].find(grouped_lines[i]), std::string::npos) << lines[first + i];
    EXPECT_NE(lines[first + grouped_lines.size()].find(grouped), std::string::npos) << lines[first + grouped_lines.size()];
    // The failed batch: the matrix lines of the good matrix only, after the device line of both.
    const std::vector<std::string> failed_lines =
        gpu ? std::vector<std::string>{device_line, device_line, matrix_b} : std::vector<std::string>{matrix_b};
    const std::size_t tail = first + grouped_lines.size() + 1;
    ASSERT_EQ(lines.size(), tail + failed_lines.size()) << "the failed batch writes no batch line";
    for (std::size_t i = 0; i < failed_lines.size(); ++i)
      EXPECT_NE(lines[tail + i].find(failed_lines[i]), std::string::npos) << lines[tail + i];
    sycl::free(a, q);
    sycl::free(scratch, q);
    sycl::free(ptrs, q);
  }
}

// ---- ordering after the caller's dependencies ------------------------------------------------

// A dependency that fills the pointer array (device memory), the group parameters (shared memory)
// and the matrices late: every host read of them waits for it, so the batch sees the final
// values. Both forms, on the emulated GPU.
TYPED_TEST(CholeskyBatch, HostReadsFollowDependencies) {
  using T = TypeParam;
  sycl::queue q = make_queue(device_kind::gpu);
  const I n = 4, lda = 4, stride = 16;
  std::vector<T> before(2 * stride, pad_value<T>());
  std::mt19937 gen(9);
  fill_matrix(before, 0, n, lda, member::good, gen);
  fill_matrix(before, stride, n, lda, member::good, gen);
  std::vector<T> want = before;
  reference(want, 0, n, lda, uplo::upper);
  reference(want, stride, n, lda, uplo::upper);

  T* a = sycl::malloc_shared<T>(2 * stride, q);
  T* scratch = sycl::malloc_device<T>(1, q);
  T** ptrs = sycl::malloc_device<T*>(2, q);
  uplo* u = sycl::malloc_shared<uplo>(1, q);
  I* params = sycl::malloc_shared<I>(3, q);  // n, lda, group size
  // What the arrays hold until the dependency has run: not positive definite, null, illegal.
  const std::vector<T*> no_ptrs(2, nullptr);
  const std::vector<T*> final_ptrs = {a, a + stride};
  const auto late = [&] {
    return q.submit([&](sycl::handler& h) {
      h.host_task([=] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        std::copy(before.begin(), before.end(), a);
        u[0] = uplo::upper;
        params[0] = n;
        params[1] = lda;
        params[2] = 2;
      });
    });
  };
  // The pointer array alone late (parameters in plain host memory), then the parameters too.
  for (bool late_params : {false, true}) {
    SCOPED_TRACE(late_params ? "late parameters" : "late pointers");
    const uplo host_u[1] = {uplo::upper};
    const I host_params[3] = {n, lda, 2};
    std::fill(a, a + 2 * stride, make_value<T>(-1.0, 0.0));
    q.memcpy(ptrs, no_ptrs.data(), 2 * sizeof(T*)).wait();
    u[0] = static_cast<uplo>(7);
    params[0] = -1;
    params[1] = 0;
    params[2] = -1;
    sycl::event filled = late();
    sycl::event ptrs_ready = q.memcpy(ptrs, final_ptrs.data(), 2 * sizeof(T*), filled);
    const uplo* uu = late_params ? u : host_u;
    const I* pp = late_params ? params : host_params;
    lapack::potrf_batch(q, uu, pp, ptrs, pp + 1, 1, pp + 2, scratch, 1, {ptrs_ready}).wait();
    EXPECT_EQ(mismatches(a, want, before, 0, n, lda, uplo::upper), 0);
    EXPECT_EQ(mismatches(a, want, before, stride, n, lda, uplo::upper), 0);
  }

  std::fill(a, a + 2 * stride, make_value<T>(-1.0, 0.0));
  sycl::event refilled = late();
  lapack::potrf_batch(q, uplo::upper, n, a, lda, stride, 2, scratch, 1, {refilled}).wait();
  EXPECT_EQ(mismatches(a, want, before, 0, n, lda, uplo::upper), 0);
  EXPECT_EQ(mismatches(a, want, before, stride, n, lda, uplo::upper), 0);
  sycl::free(a, q);
  sycl::free(scratch, q);
  sycl::free(ptrs, q);
  sycl::free(u, q);
  sycl::free(params, q);
}

}  // namespace
}  // namespace cholesky_batch_test
