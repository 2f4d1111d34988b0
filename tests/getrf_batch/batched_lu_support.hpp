// Shared pieces of the batched LU tests: batches described as matrix placements in flat storage
// (so strided and grouped batches, USM and buffers, share one oracle and one guard check), the runs
// on each memory model, the host LAPACK oracle and the backward-error residual.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <type_traits>
#include <vector>

#include <sycl/sycl.hpp>

#include <qorv/lu_batch.hpp>
#include <qorv/types.hpp>
#include <qorv_sycl_blas_testing.hpp>

#include "../common/host_lapack.hpp"
#include "../common/test_values.hpp"
#include "../common/element_types.hpp"


namespace batched_lu_test {

namespace internal = tavrin::qorv::lapack::internal;
using tavrin::qorv::lapack::is_complex_v;
using tavrin::qorv::lapack::real_t;

using qorv_test::element_types;

// The host oracle: LAPACK's getrf and the core's getrfnp, one matrix at a time.
using qorv_test::host_getrf;
using qorv_test::host_getrfnp;

using qorv_test::device_kind;
using qorv_test::make_queue;
using qorv_test::make_value;
using qorv_test::random_value;
using qorv_test::residual_threshold;
using qorv_test::same_bits;

// Where one matrix of a batch lives in the flat storage: element offsets of its first element, its
// pivot vector and its info slot.
struct placement {
  long a, m, n, lda, ipiv, info;
  long steps() const { return std::max(0L, std::min(m, n)); }
};

template <typename T>
struct storage {
  std::vector<T> a;
  std::vector<long> ipiv;
  std::vector<long> info;
};

// A batch: its matrices and the storage around them. Every storage element starts random (or a
// distinct integer), so that a stray write anywhere shows.
template <typename T>
struct batch {
  std::vector<placement> matrices;
  storage<T> data;
};

// Matrix kinds of a member: random, or with exactly zero columns at k/3 and 2k/3, k = min(m, n) (the
// first of them gives the expected info). Unpivoted batches get a heavy diagonal so that no pivoting
// is needed.
enum class kind { random, zero_columns };

template <typename T>
void fill_matrix(std::mt19937& gen, const placement& p, kind k, bool pivoting, std::vector<T>& a) {
  const long steps = p.steps();
  for (long j = 0; j < p.n; ++j) {
    const bool zero = k == kind::zero_columns && (j == steps / 3 || j == 2 * steps / 3);
    for (long i = 0; i < p.m; ++i) {
      T v = zero ? T(0) : random_value<T>(gen);
      if (!pivoting && !zero && i == j) v += make_value<T>(static_cast<double>(p.m + p.n), 0.0);
      a[p.a + i + j * p.lda] = v;
    }
  }
}

// Allocates storage for the placements (with `tail` guard elements behind each area) and fills it:
// the members listed in `failing` get zero columns, the other matrices and all the rest random.
template <typename T>
batch<T> make_batch(std::vector<placement> matrices, bool pivoting, unsigned seed,
                    const std::vector<std::size_t>& failing) {
  batch<T> b;
  b.matrices = std::move(matrices);
  constexpr long tail = 5;
  long a_end = 1, ipiv_end = 1, info_end = 1;
  for (const placement& p : b.matrices) {
    a_end = std::max(a_end, p.a + (p.n > 0 ? (p.n - 1) * p.lda + p.m : 0));
    ipiv_end = std::max(ipiv_end, p.ipiv + p.steps());
    info_end = std::max(info_end, p.info + 1);
  }
  std::mt19937 gen(seed);
  b.data.a.resize(a_end + tail);
  for (T& v : b.data.a) v = random_value<T>(gen);
  b.data.ipiv.resize(ipiv_end + tail);
  for (std::size_t i = 0; i < b.data.ipiv.size(); ++i) b.data.ipiv[i] = -1000 - static_cast<long>(i);
  b.data.info.resize(info_end + tail);
  for (std::size_t i = 0; i < b.data.info.size(); ++i) b.data.info[i] = -2000 - static_cast<long>(i);
  for (std::size_t k = 0; k < b.matrices.size(); ++k) {
    const bool fails = std::find(failing.begin(), failing.end(), k) != failing.end();
    fill_matrix(gen, b.matrices[k], fails ? kind::zero_columns : kind::random, pivoting, b.data.a);
  }
  return b;
}

// Placements of a strided batch whose first matrix, pivot vector and slot sit at the given offsets.
inline std::vector<placement> strided_placements(long m, long n, long lda, long stride_a, long stride_ipiv, long count,
                                                 long a_off, long ipiv_off, long info_off) {
  std::vector<placement> out;
  for (long k = 0; k < count; ++k)
    out.push_back({a_off + k * stride_a, m, n, lda, ipiv_off + k * stride_ipiv, info_off + k});
  return out;
}

// A group of a grouped batch.
struct group {
  long m, n, lda, size;
};

// Placements of a grouped batch: matrices back to back with a gap of `gap` elements (the pointer
// arrays decide the order), pivot vectors likewise, slots consecutive from info_off.
inline std::vector<placement> grouped_placements(const std::vector<group>& groups, long gap, long info_off) {
  std::vector<placement> out;
  long a = gap, ipiv = gap, info = info_off;
  for (const group& g : groups)
    for (long j = 0; j < g.size; ++j) {
      out.push_back({a, g.m, g.n, g.lda, ipiv, info++});
      a += std::max(1L, g.lda * g.n) + gap;
      ipiv += std::max(0L, std::min(g.m, g.n)) + gap;
    }
  return out;
}

// ---- Runs on each memory model: the storage goes to the device, the routine runs behind the copies
// (its deps), and the storage comes back behind the routine's event.

// Device copies of a batch's storage.
template <typename T>
struct device_storage {
  sycl::queue& q;
  T* a;
  long* ipiv;
  long* info;
  std::vector<sycl::event> uploads;

  device_storage(sycl::queue& queue, const storage<T>& s)
      : q(queue),
        a(sycl::malloc_device<T>(s.a.size(), q)),
        ipiv(sycl::malloc_device<long>(s.ipiv.size(), q)),
        info(sycl::malloc_device<long>(s.info.size(), q)) {
    uploads = {q.memcpy(a, s.a.data(), s.a.size() * sizeof(T)),
               q.memcpy(ipiv, s.ipiv.data(), s.ipiv.size() * sizeof(long)),
               q.memcpy(info, s.info.data(), s.info.size() * sizeof(long))};
  }
  void download(sycl::event done, storage<T>& s) {
    sycl::event::wait({q.memcpy(s.a.data(), a, s.a.size() * sizeof(T), done),
                       q.memcpy(s.ipiv.data(), ipiv, s.ipiv.size() * sizeof(long), done),
                       q.memcpy(s.info.data(), info, s.info.size() * sizeof(long), done)});
  }
  ~device_storage() {
    sycl::free(a, q);
    sycl::free(ipiv, q);
    sycl::free(info, q);
  }
  device_storage(const device_storage&) = delete;
  device_storage& operator=(const device_storage&) = delete;
};

struct strided_shape {
  long m, n, lda, stride_a, stride_ipiv, batch_size;
};

template <typename T>
void run_strided_usm(sycl::queue& q, bool pivoting, const strided_shape& s, const placement& first, storage<T>& data) {
  using R = real_t<T>;
  device_storage<T> d(q, data);
  const sycl::event done =
      pivoting
          ? internal::usm::getrf_batch_strided<T, long, R>(q, s.m, s.n, d.a + first.a, s.lda, s.stride_a,
                                                           d.ipiv + first.ipiv, s.stride_ipiv, s.batch_size,
                                                           d.info + first.info, nullptr, 0, d.uploads)
          : internal::usm::getrfnp_batch_strided<T, long, R>(q, s.m, s.n, d.a + first.a, s.lda, s.stride_a,
                                                             s.batch_size, d.info + first.info, nullptr, 0, d.uploads);
  d.download(done, data);
}

template <typename T>
void run_strided_buffer(sycl::queue& q, bool pivoting, const strided_shape& s, const placement& first,
                        storage<T>& data) {
  using R = real_t<T>;
  sycl::buffer<T, 1> a(data.a.data(), sycl::range<1>(data.a.size()));
  sycl::buffer<long, 1> ipiv(data.ipiv.data(), sycl::range<1>(data.ipiv.size()));
  sycl::buffer<long, 1> info(data.info.data(), sycl::range<1>(data.info.size()));
  if (pivoting)
    internal::buf::getrf_batch_strided<T, long, R>(q, s.m, s.n, a, first.a, s.lda, s.stride_a, ipiv, first.ipiv,
                                                   s.stride_ipiv, s.batch_size, info, first.info, nullptr, 0);
  else
    internal::buf::getrfnp_batch_strided<T, long, R>(q, s.m, s.n, a, first.a, s.lda, s.stride_a, s.batch_size, info,
                                                     first.info, nullptr, 0);
}  // the buffers write back here

// The pointer arrays of a grouped batch are device memory, uploaded behind their own events; the
// group arrays are host memory.
template <typename T>
void run_grouped_usm(sycl::queue& q, bool pivoting, const std::vector<group>& groups, const batch<T>& b,
                     storage<T>& data) {
  using R = real_t<T>;
  device_storage<T> d(q, data);
  std::vector<long> m, n, lda, sizes;
  for (const group& g : groups) {
    m.push_back(g.m);
    n.push_back(g.n);
    lda.push_back(g.lda);
    sizes.push_back(g.size);
  }
  const std::size_t count = std::max<std::size_t>(1, b.matrices.size());
  std::vector<T*> a_ptrs(count, nullptr);
  std::vector<long*> ipiv_ptrs(count, nullptr);
  for (std::size_t k = 0; k < b.matrices.size(); ++k) {
    a_ptrs[k] = d.a + b.matrices[k].a;
    ipiv_ptrs[k] = d.ipiv + b.matrices[k].ipiv;
  }
  T** a_dev = sycl::malloc_device<T*>(count, q);
  long** ipiv_dev = sycl::malloc_device<long*>(count, q);
  std::vector<sycl::event> deps = d.uploads;
  deps.push_back(q.memcpy(a_dev, a_ptrs.data(), count * sizeof(T*)));
  deps.push_back(q.memcpy(ipiv_dev, ipiv_ptrs.data(), count * sizeof(long*)));
  const long info0 = b.matrices.empty() ? 0 : b.matrices.front().info;
  const long group_count = static_cast<long>(groups.size());
  const sycl::event done =
      pivoting
          ? internal::usm::getrf_batch_group<T, long, R>(q, m.data(), n.data(), a_dev, lda.data(), ipiv_dev,
                                                         group_count, sizes.data(), d.info + info0, nullptr, 0, deps)
          : internal::usm::getrfnp_batch_group<T, long, R>(q, m.data(), n.data(), a_dev, lda.data(), group_count,
                                                           sizes.data(), d.info + info0, nullptr, 0, deps);
  d.download(done, data);
  sycl::free(a_dev, q);
  sycl::free(ipiv_dev, q);
}

// ---- Checks

// ||P*A - L*U||_1 / (n ||A||_1 eps) of one factored matrix, accumulated in double precision.
template <typename T>
double lu_residual(const placement& p, const T* original, const T* factored, const long* piv) {
  using W = std::conditional_t<is_complex_v<T>, std::complex<double>, double>;
  const long m = p.m, n = p.n, k = p.steps();
  if (k == 0) return 0.0;
  auto at = [&](const T* x, long i, long j) { return static_cast<W>(x[p.a + i + j * p.lda]); };
  std::vector<W> pa(m * n);
  for (long j = 0; j < n; ++j)
    for (long i = 0; i < m; ++i) pa[i + j * m] = at(original, i, j);
  if (piv != nullptr)
    for (long j = 0; j < k; ++j)
      for (long c = 0; c < n; ++c) std::swap(pa[j + c * m], pa[piv[j] - 1 + c * m]);
  double resid = 0.0, anorm = 0.0;
  for (long j = 0; j < n; ++j) {
    double rcol = 0.0, acol = 0.0;
    for (long i = 0; i < m; ++i) {
      W lu = 0.0;
      for (long l = 0; l <= std::min({i, j, k - 1}); ++l) {
        const W lil = l == i ? W(1.0) : at(factored, i, l);
        lu += lil * at(factored, l, j);
      }
      rcol += std::abs(pa[i + j * m] - lu);
      acol += std::abs(at(original, i, j));
    }
    resid = std::max(resid, rcol);
    anorm = std::max(anorm, acol);
  }
  if (anorm == 0.0) return resid == 0.0 ? 0.0 : std::numeric_limits<double>::infinity();
  return resid / (static_cast<double>(n) * anorm * qorv_test::lapack_eps<T>());
}

// Checks a factored batch against the host LAPACK run matrix by matrix on the original data: the
// same pivots and info, a residual under LAPACK's threshold, and every element outside the
// matrices, the first min(m, n) pivots and the slots unchanged.
template <typename T>
void check_batch(bool pivoting, const batch<T>& b, const storage<T>& got) {
  std::vector<char> owned_a(got.a.size(), 0), owned_ipiv(got.ipiv.size(), 0), owned_info(got.info.size(), 0);
  for (std::size_t k = 0; k < b.matrices.size(); ++k) {
    SCOPED_TRACE("matrix " + std::to_string(k));
    const placement& p = b.matrices[k];
    for (long j = 0; j < p.n; ++j)
      for (long i = 0; i < p.m; ++i) owned_a[p.a + i + j * p.lda] = 1;
    if (pivoting)
      for (long j = 0; j < p.steps(); ++j) owned_ipiv[p.ipiv + j] = 1;
    owned_info[p.info] = 1;

    std::vector<T> lu(b.data.a.begin() + p.a, b.data.a.begin() + p.a + std::max(1L, p.lda * p.n));
    std::vector<long> piv(std::max(1L, p.steps()));
    long info = -1;
    if (pivoting)
      host_getrf(&p.m, &p.n, lu.data(), &p.lda, piv.data(), &info);
    else
      host_getrfnp(&p.m, &p.n, lu.data(), &p.lda, &info);
    EXPECT_EQ(got.info[p.info], info);
    if (pivoting) {
      for (long j = 0; j < p.steps(); ++j) EXPECT_EQ(got.ipiv[p.ipiv + j], piv[j]) << "pivot " << j;
    }
    EXPECT_LE(lu_residual(p, b.data.a.data(), got.a.data(), pivoting ? got.ipiv.data() + p.ipiv : nullptr),
              residual_threshold);
  }
  for (std::size_t i = 0; i < got.a.size(); ++i) {
    if (!owned_a[i]) {
      EXPECT_TRUE(same_bits(got.a[i], b.data.a[i])) << "element " << i << " outside the matrices";
    }
  }
  for (std::size_t i = 0; i < got.ipiv.size(); ++i) {
    if (!owned_ipiv[i]) {
      EXPECT_EQ(got.ipiv[i], b.data.ipiv[i]) << "pivot storage " << i << " outside the vectors";
    }
  }
  for (std::size_t i = 0; i < got.info.size(); ++i) {
    if (!owned_info[i]) {
      EXPECT_EQ(got.info[i], b.data.info[i]) << "info storage " << i << " outside the slots";
    }
  }
}

// ---- Devices: the emulated GPU (default architecture and the data-centre code 6) and the CPU.

struct device_case {
  const char* name;
  bool cpu;
  int architecture;  // 0: the stand-in's own answer
};
inline const std::vector<device_case>& device_cases() {
  static const std::vector<device_case> cases = {
      {"gpu", false, 0}, {"gpu, architecture 6", false, 6}, {"cpu", true, 0}};
  return cases;
}

// A queue on the device of the case; the architecture answer holds for the object's lifetime.
class device_queue {
 public:
  explicit device_queue(const device_case& c)
      : queue_(make_queue(c.cpu ? device_kind::cpu : device_kind::gpu)) {
    if (c.architecture != 0) tavrin::qorv::gpu::testing::set_architecture(c.architecture);
  }
  ~device_queue() { tavrin::qorv::gpu::testing::clear_device_answers(); }
  device_queue(const device_queue&) = delete;
  device_queue& operator=(const device_queue&) = delete;
  sycl::queue& get() { return queue_; }

 private:
  sycl::queue queue_;
};

}  // namespace batched_lu_test
