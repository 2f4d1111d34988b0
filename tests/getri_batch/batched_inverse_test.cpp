// Batched inverses from LU factors: strided and grouped, in place and out of place, USM and buffers,
// on the emulated GPU and on the CPU device. Every batch is factored by the host LAPACK, holds one
// exactly singular member (its info must be reported on every road, over a stale slot) and sits in
// storage with gaps, so that a write outside a footprint shows.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <limits>
#include <random>
#include <vector>

#include <sycl/sycl.hpp>

#include <qorv/getri_batch.hpp>
#include <qorv/types.hpp>

#include "batched_support.hpp"
#include "../common/element_types.hpp"

namespace {

namespace internal = tavrin::qorv::lapack::internal;
using qorv_test::device_kind;
using namespace batched_support;
using tavrin::qorv::lapack::real_t;

// One matrix of a batch: offsets of its factors, pivots, output and info slot in the flat storage.
struct member {
  long a, n, lda, ipiv, out, ldout, info;
  bool singular;
};

template <typename T>
struct problem {
  std::vector<member> members;
  std::vector<T> original, a, out;
  std::vector<long> ipiv, info, expected_info;
};

// Random storage, the members' matrices written into it (a singular member gets a zero column in
// the middle, so that U has an exact zero there) and factored in place by the host LAPACK.
template <typename T>
problem<T> make_problem(const std::vector<member>& members, unsigned seed) {
  std::mt19937 gen(seed);
  problem<T> p;
  p.members = members;
  long a_end = 8, out_end = 8, ipiv_end = 8, info_end = 8;
  for (const member& m : members) {
    a_end = std::max(a_end, m.a + m.lda * m.n + 3);
    out_end = std::max(out_end, m.out + m.ldout * m.n + 3);
    ipiv_end = std::max(ipiv_end, m.ipiv + m.n + 3);
    info_end = std::max(info_end, m.info + 3);
  }
  p.a.resize(a_end);
  p.out.resize(out_end);
  for (T& x : p.a) x = qorv_test::random_value<T>(gen);
  for (T& x : p.out) x = qorv_test::random_value<T>(gen);
  p.ipiv.resize(ipiv_end);
  for (long i = 0; i < ipiv_end; ++i) p.ipiv[i] = 1000 + i;
  p.info.assign(info_end, stale_info);
  for (const member& m : members) {
    if (m.singular)
      for (long i = 0; i < m.n; ++i) p.a[m.a + i + (m.n / 2) * m.lda] = T(0);
  }
  p.original = p.a;
  for (const member& m : members) {
    long info = 0;
    if (m.n > 0) host_getrf(&m.n, &m.n, p.a.data() + m.a, &m.lda, p.ipiv.data() + m.ipiv, &info);
    p.expected_info.push_back(info);
  }
  return p;
}

// ||A X - I||_1 / (n ||A||_1 ||X||_1 eps).
template <typename T>
double inverse_residual(long n, const T* a, long lda, const T* x, long ldx) {
  using R = real_t<T>;
  double worst = 0;
  for (long j = 0; j < n; ++j) {
    double s = 0;
    for (long i = 0; i < n; ++i) {
      T acc = i == j ? T(-1) : T(0);
      for (long k = 0; k < n; ++k) acc += a[i + k * lda] * x[k + j * ldx];
      s += std::abs(acc);
    }
    worst = std::max(worst, s);
  }
  return worst / (n * norm1(n, n, a, lda) * norm1(n, n, x, ldx) * std::numeric_limits<R>::epsilon());
}

// Inside a member's footprint: the leading n x n block of a matrix starting at `start`.
inline bool in_block(long idx, long start, long n, long ld) {
  const long rel = idx - start;
  return rel >= 0 && rel < ld * n && rel % ld < n && rel / ld < n;
}

// Every inverse correct, every info slot the host LAPACK's status, and nothing outside the
// footprints changed: the factors and pivots never (out of place), the output's surroundings never.
template <typename T>
void check(const problem<T>& p, const std::vector<T>& a, const std::vector<long>& ipiv, const std::vector<T>& out,
           const std::vector<long>& info, bool in_place) {
  for (std::size_t k = 0; k < p.members.size(); ++k) {
    const member& m = p.members[k];
    EXPECT_EQ(info[m.info], p.expected_info[k]) << "member " << k;
    if (m.singular || m.n == 0) continue;
    const T* x = in_place ? a.data() + m.a : out.data() + m.out;
    const long ldx = in_place ? m.lda : m.ldout;
    EXPECT_LT(inverse_residual(m.n, p.original.data() + m.a, m.lda, x, ldx), qorv_test::residual_threshold)
        << "member " << k << " n " << m.n;
  }
  EXPECT_EQ(ipiv, p.ipiv);
  for (long i = 0; i < static_cast<long>(info.size()); ++i) {
    const bool slot = std::any_of(p.members.begin(), p.members.end(), [&](const member& m) { return m.info == i; });
    if (!slot) {
      EXPECT_EQ(info[i], stale_info) << "info " << i;
    }
  }
  for (long i = 0; i < static_cast<long>(a.size()); ++i) {
    const bool mine = in_place && std::any_of(p.members.begin(), p.members.end(),
                                              [&](const member& m) { return in_block(i, m.a, m.n, m.lda); });
    if (!mine) {
      EXPECT_TRUE(qorv_test::same_bits(a[i], p.a[i])) << "a " << i;
    }
  }
  if (in_place) return;
  for (long i = 0; i < static_cast<long>(out.size()); ++i) {
    const bool mine = std::any_of(p.members.begin(), p.members.end(),
                                  [&](const member& m) { return in_block(i, m.out, m.n, m.ldout); });
    if (!mine) {
      EXPECT_TRUE(qorv_test::same_bits(out[i], p.out[i])) << "out " << i;
    }
  }
}

// A strided batch: every matrix, pivot vector, output and slot at its own offset and stride, with gaps.
struct strided_shape {
  long n, batch;
  long lda() const { return n + 2; }
  long stride_a() const { return lda() * n + 3; }
  long stride_ipiv() const { return n + 1; }
  long ldout() const { return n + 1; }
  long stride_out() const { return ldout() * n + 2; }
  static constexpr long a_off = 2, ipiv_off = 1, out_off = 4, info_off = 3;
  std::vector<member> members() const {
    std::vector<member> ms;
    for (long k = 0; k < batch; ++k)
      ms.push_back({a_off + k * stride_a(), n, lda(), ipiv_off + k * stride_ipiv(), out_off + k * stride_out(), ldout(),
                    info_off + k, k == 1 && n >= 2});
    return ms;
  }
};

// Sizes 0 and 1 and on both sides of 32; one singular member in the middle of the larger batches.
const strided_shape strided_shapes[] = {{0, 2}, {1, 2}, {5, 3}, {33, 3}, {4, 0}};

using qorv_test::memory_model;

template <typename T>
class BatchedInverse : public ::testing::Test {};
using qorv_test::element_types;
TYPED_TEST_SUITE(BatchedInverse, element_types);

TYPED_TEST(BatchedInverse, Strided) {
  using T = TypeParam;
  for (device_kind d : qorv_test::both_devices)
    for (memory_model mem : qorv_test::both_models)
      for (bool in_place : {false, true})
        for (const strided_shape& s : strided_shapes) {
          SCOPED_TRACE(::testing::Message()
                       << qorv_test::name_of(d) << " " << qorv_test::name_of(mem)
                       << (in_place ? " in place" : " out of place") << " n " << s.n << " batch " << s.batch);
          sycl::queue q = qorv_test::make_queue(d);
          const problem<T> p = make_problem<T>(s.members(), 17 + static_cast<unsigned>(s.n));
          std::vector<T> a = p.a, out = p.out;
          std::vector<long> ipiv = p.ipiv, info = p.info;
          // In place the inverses go through a packed workspace that starts at out_off.
          const long work_off = strided_shape::out_off;
          if (in_place) out.resize(std::max<long>(out.size(), work_off + s.n * s.n * s.batch));
          if (mem == memory_model::usm) {
            T* a_d = shared_copy(q, a);
            T* out_d = shared_copy(q, out);
            long* ipiv_d = shared_copy(q, ipiv);
            long* info_d = shared_copy(q, info);
            sycl::event e =
                in_place
                    ? internal::getri_batch_sycl(q, s.n, a_d, s.lda(), s.stride_a(), ipiv_d, s.stride_ipiv(), out_d,
                                                 s.n * s.n * s.batch, s.batch, info_d, {}, strided_shape::a_off,
                                                 strided_shape::ipiv_off, work_off, strided_shape::info_off)
                    : internal::getri_oop_batch_sycl(q, s.n, a_d, s.lda(), s.stride_a(), ipiv_d, s.stride_ipiv(), out_d,
                                                     s.ldout(), s.stride_out(), s.batch, info_d, {},
                                                     strided_shape::a_off, strided_shape::ipiv_off,
                                                     strided_shape::out_off, strided_shape::info_off);
            e.wait();
            a = take(q, a_d, a.size());
            out = take(q, out_d, out.size());
            ipiv = take(q, ipiv_d, ipiv.size());
            info = take(q, info_d, info.size());
          } else {
            sycl::buffer<T, 1> a_b(a.data(), a.size()), out_b(out.data(), out.size());
            sycl::buffer<long, 1> ipiv_b(ipiv.data(), ipiv.size()), info_b(info.data(), info.size());
            if (in_place)
              internal::getri_batch_sycl(q, s.n, a_b, s.lda(), s.stride_a(), ipiv_b, s.stride_ipiv(), out_b,
                                         s.n * s.n * s.batch, s.batch, info_b, {}, strided_shape::a_off,
                                         strided_shape::ipiv_off, work_off, strided_shape::info_off);
            else
              internal::getri_oop_batch_sycl(q, s.n, a_b, s.lda(), s.stride_a(), ipiv_b, s.stride_ipiv(), out_b,
                                             s.ldout(), s.stride_out(), s.batch, info_b, {}, strided_shape::a_off,
                                             strided_shape::ipiv_off, strided_shape::out_off, strided_shape::info_off);
          }
          check(p, a, ipiv, out, info, in_place);
        }
}

// Groups of different orders, an empty group, a group of empty matrices, and a singular member;
// members placed one after the other with gaps, numbered group after group.
struct group_shape {
  long n, lda, ldout, size;
};
const group_shape groups[] = {{3, 5, 4, 2}, {0, 1, 1, 1}, {4, 4, 4, 0}, {33, 35, 34, 2}};

std::vector<member> group_members() {
  std::vector<member> ms;
  long a = 3, ipiv = 1, out = 2, info = 0;
  for (const group_shape& g : groups)
    for (long k = 0; k < g.size; ++k) {
      ms.push_back({a, g.n, g.lda, ipiv, out, g.ldout, info, g.n == 3 && k == 1});
      a += g.lda * g.n + 2;
      ipiv += g.n + 1;
      out += g.ldout * g.n + 3;
      info += 1;
    }
  return ms;
}

TYPED_TEST(BatchedInverse, Grouped) {
  using T = TypeParam;
  constexpr long group_count = sizeof(groups) / sizeof(groups[0]);
  std::vector<long> n, lda, ldout, sizes;
  for (const group_shape& g : groups) {
    n.push_back(g.n);
    lda.push_back(g.lda);
    ldout.push_back(g.ldout);
    sizes.push_back(g.size);
  }
  for (device_kind d : qorv_test::both_devices)
    for (bool in_place : {false, true})
      for (long count : {group_count, 0L}) {
        SCOPED_TRACE(::testing::Message()
                     << qorv_test::name_of(d) << (in_place ? " in place" : " out of place") << " groups " << count);
        sycl::queue q = qorv_test::make_queue(d);
        const problem<T> p = make_problem<T>(count == 0 ? std::vector<member>{} : group_members(), 5);
        T* a_d = shared_copy(q, p.a);
        T* out_d = shared_copy(q, p.out);
        long* ipiv_d = shared_copy(q, p.ipiv);
        long* info_d = shared_copy(q, p.info);
        const std::size_t total = p.members.size();
        T** a_ptr = sycl::malloc_shared<T*>(total + 1, q);
        T** out_ptr = sycl::malloc_shared<T*>(total + 1, q);
        long** ipiv_ptr = sycl::malloc_shared<long*>(total + 1, q);
        for (std::size_t k = 0; k < total; ++k) {
          a_ptr[k] = a_d + p.members[k].a;
          out_ptr[k] = out_d + p.members[k].out;
          ipiv_ptr[k] = ipiv_d + p.members[k].ipiv;
        }
        // In place the work matrices have leading dimension n: they reuse the output places.
        sycl::event e = in_place ? internal::getri_batch_sycl(q, n.data(), a_ptr, lda.data(), ipiv_ptr, out_ptr, 0,
                                                              count, sizes.data(), info_d, {})
                                 : internal::getri_oop_batch_sycl(q, n.data(), a_ptr, lda.data(), ipiv_ptr, out_ptr,
                                                                  ldout.data(), count, sizes.data(), info_d, {});
        e.wait();
        check(p, take(q, a_d, p.a.size()), take(q, ipiv_d, p.ipiv.size()), take(q, out_d, p.out.size()),
              take(q, info_d, p.info.size()), in_place);
        sycl::free(a_ptr, q);
        sycl::free(out_ptr, q);
        sycl::free(ipiv_ptr, q);
      }
}

// The out-of-place forms that take their caller's plan follow its road, not one of their queue's: a
// plan made on the CPU device (the host LAPACK in a host task on the caller's memory) handed to them
// on the emulated GPU gives what the host LAPACK gives. It stops at a singular member's zero pivot
// and leaves that member's output a copy of its factors, where the device road writes the triangular
// solves' infinities; a form that planned again from its queue would take the device road.
TEST(BatchedInversePlan, FormsTakeTheirCallersRoad) {
  using T = double;
  sycl::queue cpu = qorv_test::make_queue(device_kind::cpu);
  sycl::queue gpu = qorv_test::make_queue(device_kind::gpu);
  const internal::batch_inverse_plan plan(cpu);
  const auto singular_copied = [](const problem<T>& p, const std::vector<T>& out) {
    for (const member& m : p.members) {
      if (!m.singular) continue;
      for (long j = 0; j < m.n; ++j)
        for (long i = 0; i < m.n; ++i) EXPECT_EQ(out[m.out + i + j * m.ldout], p.a[m.a + i + j * m.lda]);
    }
  };
  {
    SCOPED_TRACE("strided");
    const strided_shape s{5, 3};
    const problem<T> p = make_problem<T>(s.members(), 23);
    ASSERT_GT(p.expected_info[1], 0);
    T* a_d = shared_copy(gpu, p.a);
    T* out_d = shared_copy(gpu, p.out);
    long* ipiv_d = shared_copy(gpu, p.ipiv);
    long* info_d = shared_copy(gpu, p.info);
    internal::batch_inverse::getri_oop_strided_usm<T>(plan, gpu, s.n, a_d + strided_shape::a_off, s.lda(),
                                                      s.stride_a(), ipiv_d + strided_shape::ipiv_off,
                                                      s.stride_ipiv(), out_d + strided_shape::out_off, s.ldout(),
                                                      s.stride_out(), s.batch, info_d + strided_shape::info_off, {})
        .wait_and_throw();
    const std::vector<T> out = take(gpu, out_d, p.out.size());
    check(p, take(gpu, a_d, p.a.size()), take(gpu, ipiv_d, p.ipiv.size()), out, take(gpu, info_d, p.info.size()),
          false);
    singular_copied(p, out);
  }
  {
    SCOPED_TRACE("grouped");
    std::vector<long> n, lda, ldout, sizes;
    for (const group_shape& g : groups) {
      n.push_back(g.n);
      lda.push_back(g.lda);
      ldout.push_back(g.ldout);
      sizes.push_back(g.size);
    }
    const problem<T> p = make_problem<T>(group_members(), 29);
    T* a_d = shared_copy(gpu, p.a);
    T* out_d = shared_copy(gpu, p.out);
    long* ipiv_d = shared_copy(gpu, p.ipiv);
    long* info_d = shared_copy(gpu, p.info);
    const std::size_t total = p.members.size();
    const T** a_ptr = sycl::malloc_shared<const T*>(total, gpu);
    T** out_ptr = sycl::malloc_shared<T*>(total, gpu);
    const long** ipiv_ptr = sycl::malloc_shared<const long*>(total, gpu);
    for (std::size_t k = 0; k < total; ++k) {
      a_ptr[k] = a_d + p.members[k].a;
      out_ptr[k] = out_d + p.members[k].out;
      ipiv_ptr[k] = ipiv_d + p.members[k].ipiv;
    }
    const internal::batch_inverse_group_plan grouped(cpu, n.data(), static_cast<long>(n.size()));
    internal::batch_inverse::getri_oop_group<T>(grouped, gpu, n.data(), a_ptr, lda.data(), ipiv_ptr, out_ptr,
                                                ldout.data(), static_cast<long>(n.size()), sizes.data(), info_d, {})
        .wait_and_throw();
    const std::vector<T> out = take(gpu, out_d, p.out.size());
    check(p, take(gpu, a_d, p.a.size()), take(gpu, ipiv_d, p.ipiv.size()), out, take(gpu, info_d, p.info.size()),
          false);
    singular_copied(p, out);
    sycl::free(a_ptr, gpu);
    sycl::free(out_ptr, gpu);
    sycl::free(ipiv_ptr, gpu);
  }
}

}  // namespace
