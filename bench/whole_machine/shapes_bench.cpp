// The shapes the square double rows of the whole-machine run leave out, each in turn with the reference OpenBLAS
// (time_in_turn: the row's `ratio` counter is the reference's median over the road's):
//   - getrf at odd orders (1001 to 3000), tall 8192 x 512 and wide 512 x 8192, a padded leading dimension (2049,
//     2112 at n = 2048), the four element types at 1024 and 2048, and at 256, 4096 and 5000 (past 4096 the blocked
//     LU's panels are twice as wide);
//   - potrf at 256, odd orders, a padded leading dimension and the four types;
//   - the fixed cost of a small call: getrs and potrs with one right-hand side, getrf, potrf, geqrf and gesvd of
//     singular values alone, at orders 64 to 256; each also as `pairs_` rows (time_pairs), as a caller meets it.
// LU and Cholesky rows run on the emulated GPU (its reference road and code 6) and on the CPU device, the small
// calls on both devices. After the timed loop each row compares its road's last result with the reference's and
// fails the row on a mismatch, so that a fast wrong answer never shows as a ratio.
//
//   build/bench/whole_machine/bench_whole_machine --benchmark_filter=shapes/
#include <benchmark/benchmark.h>

#include <tavrin/qorv/lapack.hpp>

#include <qorv_sycl_blas_testing.hpp>
#include <sycl/sycl.hpp>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <thread>
#include <type_traits>
#include <utility>
#include <vector>

#include "whole_machine.hpp"

namespace lapack = tavrin::qorv::lapack;
namespace gpu = tavrin::qorv::gpu;
using tavrin::qorv::jobsvd;
using tavrin::qorv::transpose;
using tavrin::qorv::uplo;

namespace {

enum class op { getrf, potrf, getrs, potrs, geqrf, gesvd_values };
enum class where { gpu, gpu6, cpu };

const char* op_name(op o) {
  switch (o) {
    case op::getrf: return "getrf";
    case op::potrf: return "potrf";
    case op::getrs: return "getrs";
    case op::potrs: return "potrs";
    case op::geqrf: return "geqrf";
    default: return "gesvd_NN";
  }
}
const char* where_name(where w) { return w == where::gpu ? "gpu" : w == where::gpu6 ? "gpu_code6" : "cpu"; }

// One row's problem: op on an m x n matrix at leading dimension ld (getrs and potrs: order n, one right-hand
// side), elements of the type named by its LAPACK letter.
struct shape {
  op o;
  char type;
  std::int64_t m, n, ld;
};

// The real type of an element type, as the public queries spell it.
template <typename T>
using real_t = typename lapack::eigen_detail::real_of<T>::type;
template <typename T>
constexpr bool is_complex = !std::is_same_v<T, real_t<T>>;

template <typename T>
constexpr char letter() {
  if constexpr (std::is_same_v<T, float>) return 's';
  if constexpr (std::is_same_v<T, double>) return 'd';
  if constexpr (std::is_same_v<T, std::complex<float>>) return 'c';
  return 'z';
}
// The reference's routine of T's letter, e.g. stem "getrf" -> zgetrf_.
template <typename T, typename F>
F reference_routine(const char* stem) {
  return reinterpret_cast<F>(reference_symbol((std::string(1, letter<T>()) + stem + "_").c_str()));
}

// The matrix of a row: random entries in [-1, 1] (both parts for complex); for Cholesky Hermitian and diagonally
// dominant. Rows m .. ld-1 of each column hold a value the call must leave alone.
template <typename T>
std::vector<T> shape_matrix(const shape& s, unsigned seed) {
  std::mt19937 gen(seed);
  std::uniform_real_distribution<real_t<T>> d(-1, 1);
  std::vector<T> a(static_cast<std::size_t>(s.ld * s.n), T(7));
  for (std::int64_t j = 0; j < s.n; ++j)
    for (std::int64_t i = 0; i < s.m; ++i) {
      if constexpr (is_complex<T>)
        a[i + j * s.ld] = T(d(gen), d(gen));
      else
        a[i + j * s.ld] = d(gen);
    }
  if (s.o == op::potrf || s.o == op::potrs) {
    for (std::int64_t j = 0; j < s.n; ++j) {
      for (std::int64_t i = 0; i < j; ++i) {
        if constexpr (is_complex<T>)
          a[i + j * s.ld] = std::conj(a[j + i * s.ld]);
        else
          a[i + j * s.ld] = a[j + i * s.ld];
      }
      a[j + j * s.ld] = T(std::real(a[j + j * s.ld]) + real_t<T>(s.n));
    }
  }
  return a;
}

// The inputs and results of one side: the matrix, the right-hand side, pivots, tau, singular values.
template <typename T>
struct operands {
  T* a;
  T* b;
  real_t<T>* s;
  T* tau;
};

// The reference's calls (LP64). Solves factor their matrix once, at construction.
template <typename T>
class reference_side {
 public:
  reference_side(const shape& s, const std::vector<T>& a, const std::vector<T>& b)
      : s_(s), in_a_(a), in_b_(b), a_(a), b_(b), ipiv_(std::size_t(std::max(s.m, s.n))),
        values_(std::size_t(std::max(s.m, s.n))), tau_(std::size_t(std::max(s.m, s.n))),
        rwork_(std::size_t(5 * std::max(s.m, s.n))) {
    if (s.o == op::geqrf || s.o == op::gesvd_values) {
      T query = T(0);
      lwork_ = -1;
      run(&query);
      work_.resize(std::size_t(std::max<real_t<T>>(1, std::real(query))));
      lwork_ = int(work_.size());
    }
    if (s.o == op::getrs) factor(op::getrf);
    if (s.o == op::potrs) factor(op::potrf);
  }
  void restore() {
    if (s_.o == op::getrs || s_.o == op::potrs)
      std::copy(in_b_.begin(), in_b_.end(), b_.begin());
    else
      std::copy(in_a_.begin(), in_a_.end(), a_.begin());
  }
  void call() { run(work_.data()); }
  const std::vector<T>& a() const { return a_; }
  const std::vector<T>& b() const { return b_; }
  const std::vector<real_t<T>>& values() const { return values_; }

 private:
  void factor(op o) {
    const int m = int(s_.m), n = int(s_.n), ld = int(s_.ld);
    int info = 0;
    if (o == op::getrf)
      reference_routine<T, void (*)(const int*, const int*, T*, const int*, int*, int*)>("getrf")(
          &m, &n, a_.data(), &ld, ipiv_.data(), &info);
    else
      reference_routine<T, void (*)(const char*, const int*, T*, const int*, int*, std::size_t)>("potrf")(
          "L", &n, a_.data(), &ld, &info, 1);
  }
  void run(T* work) {
    const int m = int(s_.m), n = int(s_.n), ld = int(s_.ld), one = 1;
    int info = 0;
    switch (s_.o) {
      case op::getrf:
      case op::potrf: factor(s_.o); break;
      case op::getrs:
        reference_routine<T, void (*)(const char*, const int*, const int*, const T*, const int*, const int*, T*,
                                      const int*, int*, std::size_t)>("getrs")("N", &n, &one, a_.data(), &ld,
                                                                               ipiv_.data(), b_.data(), &n, &info, 1);
        break;
      case op::potrs:
        reference_routine<T, void (*)(const char*, const int*, const int*, const T*, const int*, T*, const int*,
                                      int*, std::size_t)>("potrs")("L", &n, &one, a_.data(), &ld, b_.data(), &n,
                                                                   &info, 1);
        break;
      case op::geqrf:
        reference_routine<T, void (*)(const int*, const int*, T*, const int*, T*, T*, const int*, int*)>("geqrf")(
            &m, &n, a_.data(), &ld, tau_.data(), work, &lwork_, &info);
        break;
      case op::gesvd_values:
        if constexpr (is_complex<T>) {
          reference_routine<T, void (*)(const char*, const char*, const int*, const int*, T*, const int*,
                                        real_t<T>*, T*, const int*, T*, const int*, T*, const int*, real_t<T>*, int*,
                                        std::size_t, std::size_t)>("gesvd")(
              "N", "N", &m, &n, a_.data(), &ld, values_.data(), nullptr, &one, nullptr, &one, work, &lwork_,
              rwork_.data(), &info, 1, 1);
        } else {
          reference_routine<T, void (*)(const char*, const char*, const int*, const int*, T*, const int*, T*, T*,
                                        const int*, T*, const int*, T*, const int*, int*, std::size_t, std::size_t)>(
              "gesvd")("N", "N", &m, &n, a_.data(), &ld, values_.data(), nullptr, &one, nullptr, &one, work, &lwork_,
                       &info, 1, 1);
        }
        break;
    }
  }

  shape s_;
  const std::vector<T>& in_a_;
  const std::vector<T>& in_b_;
  std::vector<T> a_, b_;
  std::vector<int> ipiv_;
  std::vector<real_t<T>> values_;
  std::vector<T> tau_, work_;
  std::vector<real_t<T>> rwork_;
  int lwork_ = 0;
};

// The library's calls on a device, through the public USM routines, on shared memory.
template <typename T>
class device_side {
 public:
  device_side(const shape& s, where w, const std::vector<T>& a, const std::vector<T>& b)
      : s_(s), w_(w), in_a_(a), in_b_(b),
        q_(w == where::cpu ? sycl::queue(sycl::cpu_selector_v) : sycl::queue(sycl::gpu_selector_v)) {
    if (w == where::gpu6) gpu::testing::set_architecture(6);
    const std::int64_t m = s.m, n = s.n, ld = s.ld, k = std::max(m, n);
    a_ = sycl::malloc_shared<T>(a.size(), q_);
    b_ = sycl::malloc_shared<T>(b.size(), q_);
    ipiv_ = sycl::malloc_shared<std::int64_t>(k, q_);
    tau_ = sycl::malloc_shared<T>(k, q_);
    values_ = sycl::malloc_shared<real_t<T>>(k, q_);
    switch (s.o) {
      case op::getrf:
      case op::getrs:
        lwork_ = std::max(lapack::getrf_scratchpad_size<T>(q_, m, n, ld),
                          lapack::getrs_scratchpad_size<T>(q_, transpose::nontrans, n, 1, ld, n));
        break;
      case op::potrf:
      case op::potrs:
        lwork_ = std::max(lapack::potrf_scratchpad_size<T>(q_, uplo::lower, n, ld),
                          lapack::potrs_scratchpad_size<T>(q_, uplo::lower, n, 1, ld, n));
        break;
      case op::geqrf: lwork_ = lapack::geqrf_scratchpad_size<T>(q_, m, n, ld); break;
      case op::gesvd_values:
        lwork_ = lapack::gesvd_scratchpad_size<T>(q_, jobsvd::novec, jobsvd::novec, m, n, ld, 1, 1);
        break;
    }
    work_ = sycl::malloc_device<T>(std::max<std::int64_t>(lwork_, 2), q_);
    std::copy(a.begin(), a.end(), a_);
    std::copy(b.begin(), b.end(), b_);
    if (s.o == op::getrs) lapack::getrf(q_, n, n, a_, ld, ipiv_, work_, lwork_).wait_and_throw();
    if (s.o == op::potrs) lapack::potrf(q_, uplo::lower, n, a_, ld, work_, lwork_).wait_and_throw();
  }
  ~device_side() {
    for (void* p : {static_cast<void*>(work_), static_cast<void*>(values_), static_cast<void*>(tau_),
                    static_cast<void*>(ipiv_), static_cast<void*>(b_), static_cast<void*>(a_)})
      sycl::free(p, q_);
    if (w_ == where::gpu6) gpu::testing::clear_device_answers();
  }
  device_side(const device_side&) = delete;
  device_side& operator=(const device_side&) = delete;

  void restore() {
    if (s_.o == op::getrs || s_.o == op::potrs)
      std::copy(in_b_.begin(), in_b_.end(), b_);
    else
      std::copy(in_a_.begin(), in_a_.end(), a_);
  }
  void call() {
    const std::int64_t m = s_.m, n = s_.n, ld = s_.ld;
    sycl::event e;
    switch (s_.o) {
      case op::getrf: e = lapack::getrf(q_, m, n, a_, ld, ipiv_, work_, lwork_); break;
      case op::potrf: e = lapack::potrf(q_, uplo::lower, n, a_, ld, work_, lwork_); break;
      case op::getrs: e = lapack::getrs(q_, transpose::nontrans, n, 1, a_, ld, ipiv_, b_, n, work_, lwork_); break;
      case op::potrs: e = lapack::potrs(q_, uplo::lower, n, 1, a_, ld, b_, n, work_, lwork_); break;
      case op::geqrf: e = lapack::geqrf(q_, m, n, a_, ld, tau_, work_, lwork_); break;
      case op::gesvd_values:
        e = lapack::gesvd(q_, jobsvd::novec, jobsvd::novec, m, n, a_, ld, values_, nullptr, 1, nullptr, 1, work_,
                          lwork_);
        break;
    }
    e.wait_and_throw();
  }
  const T* a() const { return a_; }
  const T* b() const { return b_; }
  const std::int64_t* ipiv() const { return ipiv_; }
  const real_t<T>* values() const { return values_; }

 private:
  shape s_;
  where w_;
  const std::vector<T>& in_a_;
  const std::vector<T>& in_b_;
  sycl::queue q_;
  T* a_ = nullptr;
  T* b_ = nullptr;
  std::int64_t* ipiv_ = nullptr;
  T* tau_ = nullptr;
  real_t<T>* values_ = nullptr;
  T* work_ = nullptr;
  std::int64_t lwork_ = 0;
};

// The largest difference between the two sides' results over the largest magnitude of the reference's: the
// factors (with the rows below m, which must be untouched), the solution or the singular values.
template <typename T>
double result_difference(const shape& s, const reference_side<T>& theirs, const device_side<T>& mine) {
  const auto compare = [](const auto* x, const auto* y, std::size_t count) {
    double diff = 0, scale = 0;
    for (std::size_t i = 0; i < count; ++i) {
      diff = std::max(diff, double(std::abs(x[i] - y[i])));
      scale = std::max(scale, double(std::abs(x[i])));
    }
    return diff / std::max(scale, std::numeric_limits<double>::min());
  };
  switch (s.o) {
    case op::getrs:
    case op::potrs: return compare(theirs.b().data(), mine.b(), theirs.b().size());
    case op::gesvd_values: return compare(theirs.values().data(), mine.values(), std::size_t(std::min(s.m, s.n)));
    case op::potrf: {
      // The upper triangle is the caller's: only the lower one is a result.
      double worst = 0;
      for (std::int64_t j = 0; j < s.n; ++j) {
        const std::size_t at = std::size_t(j + j * s.ld);
        worst = std::max(worst, compare(theirs.a().data() + at, mine.a() + at, std::size_t(s.ld - j)));
      }
      return worst;
    }
    default: return compare(theirs.a().data(), mine.a(), theirs.a().size());
  }
}

// The backward error of the road's factorization of a square matrix a, independent of the pivots it took (in
// single precision two libraries' roundings choose different pivots among near ties): the reference solves
// A x = b with the road's factors and pivots, and the residual is |b - A x| / (|A| |x|) in the largest-magnitude
// norm, some n eps for a sound factorization and of order one for a wrong one. The rows below n of each column
// must have kept their value.
template <typename T>
double backward_error(const shape& s, const std::vector<T>& a, const std::vector<T>& b, const device_side<T>& mine) {
  const int n = int(s.n), ld = int(s.ld), one = 1;
  std::vector<T> factors(mine.a(), mine.a() + a.size()), x(b);
  for (std::int64_t j = 0; j < s.n; ++j)
    for (std::int64_t i = s.m; i < s.ld; ++i)
      if (factors[std::size_t(i + j * s.ld)] != a[std::size_t(i + j * s.ld)]) return 1;
  int info = 0;
  if (s.o == op::getrf) {
    std::vector<int> ipiv(mine.ipiv(), mine.ipiv() + s.n);
    reference_routine<T, void (*)(const char*, const int*, const int*, const T*, const int*, const int*, T*,
                                  const int*, int*, std::size_t)>("getrs")("N", &n, &one, factors.data(), &ld,
                                                                           ipiv.data(), x.data(), &n, &info, 1);
  } else {
    reference_routine<T, void (*)(const char*, const int*, const int*, const T*, const int*, T*, const int*, int*,
                                  std::size_t)>("potrs")("L", &n, &one, factors.data(), &ld, x.data(), &n, &info, 1);
  }
  if (info != 0) return 1;
  // The Cholesky rows' matrix holds only its lower triangle as the factorization sees it: the upper one mirrors it.
  double norm_a = 0, norm_x = 0, norm_r = 0;
  for (std::int64_t i = 0; i < s.n; ++i) {
    std::complex<double> r = std::complex<double>(b[std::size_t(i)]);
    double row = 0;
    for (std::int64_t j = 0; j < s.n; ++j) {
      const T v = a[std::size_t(i + j * s.ld)];
      r -= std::complex<double>(v) * std::complex<double>(x[std::size_t(j)]);
      row += double(std::abs(v));
    }
    norm_a = std::max(norm_a, row);
    norm_x = std::max(norm_x, double(std::abs(x[std::size_t(i)])));
    norm_r = std::max(norm_r, std::abs(r));
  }
  return norm_r / std::max(norm_a * norm_x, std::numeric_limits<double>::min());
}

// A small call as a caller meets it: each iteration starts a thread of its own, as a new caller would be, which
// makes 50 pairs of calls and then 401 timed ones, ours first, each call timed alone. The processors the threads of
// a process land on decide much of a small call's time on a virtual machine (a transfer between two processors
// costs far more for some pairs than for others), and a thread keeps them through a run of calls, so one long run
// shows one draw: the iterations are draws. The iteration's time is the median of our calls, `ratio` the median of
// the reference's calls over ours over all draws, `worst` the lowest ratio of a draw.
template <typename Theirs, typename Mine>
void time_pairs(benchmark::State& state, Theirs& theirs, Mine& mine) {
  using clock = std::chrono::steady_clock;
  constexpr int warm_up = 50, timed = 401;
  const auto median = [](std::vector<double> v) {
    std::nth_element(v.begin(), v.begin() + std::ptrdiff_t(v.size() / 2), v.end());
    return v[v.size() / 2];
  };
  std::vector<double> all_theirs, all_mine;
  double worst = 0;
  for (auto _ : state) {
    std::vector<double> t_theirs, t_mine;
    std::thread caller([&] {
      for (int i = 0; i < warm_up + timed; ++i) {
        mine.restore();
        theirs.restore();
        const auto t0 = clock::now();
        mine.call();
        const auto t1 = clock::now();
        theirs.call();
        const auto t2 = clock::now();
        if (i < warm_up) continue;
        t_mine.push_back(std::chrono::duration<double>(t1 - t0).count());
        t_theirs.push_back(std::chrono::duration<double>(t2 - t1).count());
      }
    });
    caller.join();
    const double ours = median(t_mine), reference = median(t_theirs);
    state.SetIterationTime(ours);
    worst = all_mine.empty() ? reference / ours : std::min(worst, reference / ours);
    all_mine.insert(all_mine.end(), t_mine.begin(), t_mine.end());
    all_theirs.insert(all_theirs.end(), t_theirs.begin(), t_theirs.end());
  }
  if (all_mine.empty()) return;
  state.counters["reference"] = 1e6 * median(all_theirs);
  state.counters["ratio"] = median(all_theirs) / median(all_mine);
  state.counters["worst"] = worst;
}

template <typename T>
void shape_row(benchmark::State& state, const shape& s, where w, bool pairs) {
  const std::vector<T> a = shape_matrix<T>(s, 7);
  // One right-hand side: the solves' and the one the factorizations' backward error is taken with.
  const std::vector<T> b = shape_matrix<T>({op::getrf, s.type, s.n, 1, s.n}, 3);
  reference_side<T> theirs(s, a, b);
  device_side<T> mine(s, w, a, b);
  if (pairs)
    time_pairs(state, theirs, mine);
  else
    time_in_turn(state, theirs, mine);
  // A ratio of a wrong answer means nothing. Square factorizations are judged by their backward error, the rest
  // against the reference's result (double only, small or of a shape where near ties are too rare to matter):
  // rounding differs between the libraries' blockings, a wrong pivot or an untouched block shows as a difference
  // of order one.
  const bool square_factor = (s.o == op::getrf || s.o == op::potrf) && s.m == s.n;
  const double tolerance =
      square_factor ? 10.0 * double(s.n) * double(std::numeric_limits<real_t<T>>::epsilon()) : 1e-6;
  const double difference = square_factor ? backward_error(s, a, b, mine) : result_difference(s, theirs, mine);
  state.counters["difference"] = difference;
  if (!(difference <= tolerance)) state.SkipWithError("the road's result differs from the reference's");
}

void run_shape(benchmark::State& state, const shape& s, where w, bool pairs) {
  switch (s.type) {
    case 's': return shape_row<float>(state, s, w, pairs);
    case 'c': return shape_row<std::complex<float>>(state, s, w, pairs);
    case 'z': return shape_row<std::complex<double>>(state, s, w, pairs);
    default: return shape_row<double>(state, s, w, pairs);
  }
}

std::vector<shape> shapes() {
  std::vector<shape> rows;
  const auto square = [&](op o, char type, std::int64_t n, std::int64_t ld) { rows.push_back({o, type, n, n, ld}); };
  for (std::int64_t n : {256, 1001, 1500, 2047, 2049, 3000, 4096, 5000}) square(op::getrf, 'd', n, n);
  rows.push_back({op::getrf, 'd', 8192, 512, 8192});
  rows.push_back({op::getrf, 'd', 512, 8192, 512});
  for (std::int64_t ld : {2049, 2112}) square(op::getrf, 'd', 2048, ld);
  for (char type : {'s', 'c', 'z'})
    for (std::int64_t n : {1024, 2048}) square(op::getrf, type, n, n);
  for (std::int64_t n : {256, 2047, 2049}) square(op::potrf, 'd', n, n);
  square(op::potrf, 'd', 2048, 2112);
  for (char type : {'s', 'c', 'z'})
    for (std::int64_t n : {1024, 2048}) square(op::potrf, type, n, n);
  // The small calls, whose time is mostly the fixed cost of a call.
  for (std::int64_t n : {64, 128, 256}) {
    square(op::getrs, 'd', n, n);
    square(op::potrs, 'd', n, n);
  }
  for (std::int64_t n : {64, 128}) {
    square(op::getrf, 'd', n, n);
    square(op::potrf, 'd', n, n);
    square(op::geqrf, 'd', n, n);
    square(op::gesvd_values, 'd', n, n);
  }
  return rows;
}

}  // namespace

void register_shapes() {
  static const std::vector<shape> rows = shapes();
  for (const shape& s : rows) {
    const bool small = std::max(s.m, s.n) <= 256;
    // Code 6 changes the LU and Cholesky roads of the large orders only.
    for (where w : {where::gpu, where::gpu6, where::cpu}) {
      if (w == where::gpu6 && (small || (s.o != op::getrf && s.o != op::potrf))) continue;
      std::string id = std::string("shapes/") + op_name(s.o) + "/" + s.type + "/" + std::to_string(s.m) + "x" +
                       std::to_string(s.n);
      if (s.ld != s.m) id += "_ld" + std::to_string(s.ld);
      benchmark::RegisterBenchmark((id + "/alternating_" + where_name(w)).c_str(),
                                   [&s, w](benchmark::State& state) { run_shape(state, s, w, false); })
          ->UseManualTime()
          ->Unit(small ? benchmark::kMicrosecond : benchmark::kMillisecond)
          ->MinTime(std::max(s.m, s.n) >= 4096 ? 2.0 : 0.5);
      if (small && s.n <= 128)
        benchmark::RegisterBenchmark((id + "/pairs_" + where_name(w)).c_str(),
                                     [&s, w](benchmark::State& state) { run_shape(state, s, w, true); })
            ->UseManualTime()
            ->Unit(benchmark::kMicrosecond)
            ->Iterations(8);
    }
  }
}
