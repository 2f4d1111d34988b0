// The QR, least-squares, eigen, singular value, inverse and solve families of the whole-machine run, at n = 512 to
// 4096: geqrf of n, ormqr (left, transposed) of n x n with n reflectors, gels of n x n/2 with 16 right-hand sides,
// syevd with vectors of n/2, gesvd (jobu = jobvt = 'S') of n/4, getri of n, and trtrs (lower, not transposed) and
// getrs (not transposed) of n with 512 right-hand sides, through the public USM routines on both devices, next to
// the system's multi-threaded
// OpenBLAS (opened privately, as in whole_machine_bench.cpp) on the same data. Each iteration restores its inputs
// outside the timed region.
#include <benchmark/benchmark.h>
#include <dlfcn.h>

#include <tavrin/qorv/lapack.hpp>

#include <sycl/sycl.hpp>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "whole_machine.hpp"

namespace lapack = tavrin::qorv::lapack;
using tavrin::qorv::diag;
using tavrin::qorv::job;
using tavrin::qorv::jobsvd;
using tavrin::qorv::side;
using tavrin::qorv::transpose;
using tavrin::qorv::uplo;

// The host core's ILP64 routines that prepare the inputs (reflectors for ormqr, factors for getri).
extern "C" void qorv_lapack_dgeqrf(const std::int64_t* m, const std::int64_t* n, double* a, const std::int64_t* lda,
                                   double* tau, double* work, const std::int64_t* lwork, std::int64_t* info);
extern "C" void qorv_lapack_dgetrf(const std::int64_t* m, const std::int64_t* n, double* a, const std::int64_t* lda,
                                   std::int64_t* ipiv, std::int64_t* info);

void* reference_symbol(const char* name) {
  static void* const library = [] {
    const char* path = std::getenv("QORV_BENCH_OPENBLAS");
    if (!path) path = "/usr/lib/x86_64-linux-gnu/openblas-pthread/libopenblas.so.0";
    void* h = dlopen(path, RTLD_NOW | RTLD_LOCAL | RTLD_DEEPBIND);
    if (!h) {
      std::fprintf(stderr, "cannot open the reference OpenBLAS %s: %s (Debian package libopenblas0-pthread)\n", path,
                   dlerror());
      std::exit(2);
    }
    return h;
  }();
  void* s = dlsym(library, name);
  if (!s) {
    std::fprintf(stderr, "the reference OpenBLAS lacks %s\n", name);
    std::exit(2);
  }
  return s;
}

namespace {

template <typename F>
F reference_function(const char* name) {
  return reinterpret_cast<F>(reference_symbol(name));
}

enum class family { geqrf, ormqr, orgqr, gels, syevd, gesvd, getri, trtrs, getrs };
enum class where { gpu, cpu, openblas };
const char* where_name(where w) { return w == where::gpu ? "gpu" : w == where::cpu ? "cpu" : "openblas"; }

// Sizes of one problem: a is m x n at leading dimension ld; k reflectors (ormqr, orgqr) or right-hand sides (gels,
// trtrs, getrs).
struct problem {
  family f;
  const char* name;
  std::int64_t m, n, k, ld;
  std::int64_t order;  // the n whose scaled shape this is
};
// Each family at the orders n = 512, 1024, 2048 and 4096, its shape scaled with n: geqrf, ormqr, orgqr, getri, trtrs
// and getrs of n, gels of n x n/2, syevd of n/2 and gesvd of n/4 (its leading dimension a multiple of 4 KiB from
// n = 2048 on).
struct problem_list {
  std::vector<problem> rows;
  std::vector<std::string> names;  // kept beside the rows, which point into it
  problem_list() {
    names.reserve(4 * 9);
    for (std::int64_t n : {512, 1024, 2048, 4096}) {
      const std::string at = std::to_string(n), half = std::to_string(n / 2), quarter = std::to_string(n / 4);
      const auto add = [&](family f, std::string name, std::int64_t m, std::int64_t cols, std::int64_t k,
                           std::int64_t ld) {
        names.push_back(std::move(name));
        rows.push_back({f, nullptr, m, cols, k, ld, n});
      };
      add(family::geqrf, "geqrf/" + at, n, n, 0, n);
      add(family::ormqr, "ormqr_LT/" + at, n, n, n, n);
      add(family::orgqr, "orgqr/" + at, n, n, n, n);
      add(family::gels, "gels/" + at + "x" + half, n, n / 2, 16, n);
      add(family::syevd, "syevd/" + half, n / 2, n / 2, 0, n / 2);
      add(family::gesvd, "gesvd_SS/" + quarter + "_ld" + quarter, n / 4, n / 4, 0, n / 4);
      add(family::getri, "getri/" + at, n, n, 0, n);
      add(family::trtrs, "trtrs_LN/" + at + "x512", n, n, 512, n);
      add(family::getrs, "getrs_N/" + at + "x512", n, n, 512, n);
    }
    for (std::size_t i = 0; i < rows.size(); ++i) rows[i].name = names[i].c_str();
  }
};
const std::vector<problem>& problems() {
  static const problem_list list;
  return list.rows;
}

std::vector<double> random_values(std::size_t count, unsigned seed) {
  std::mt19937 gen(seed);
  std::uniform_real_distribution<double> d(-1.0, 1.0);
  std::vector<double> v(count);
  for (auto& x : v) x = d(gen);
  return v;
}

// The inputs of a problem: a (symmetric for syevd, reflectors for ormqr and orgqr, LU factors for getri and getrs,
// a triangle of a dominant diagonal for trtrs), tau or the pivots, and b or c.
struct inputs {
  std::vector<double> a, b, tau;
  std::vector<std::int64_t> ipiv;
  explicit inputs(const problem& p) {
    a = random_values(std::size_t(p.ld * p.n), 7);
    if (p.f == family::syevd)
      for (std::int64_t j = 0; j < p.n; ++j)
        for (std::int64_t i = 0; i < j; ++i) a[i + j * p.ld] = a[j + i * p.ld];
    std::int64_t info = 0;
    if (p.f == family::ormqr || p.f == family::orgqr) {
      tau.resize(std::size_t(p.k));
      std::vector<double> work(std::size_t(64 * p.n));
      const std::int64_t lwork = std::int64_t(work.size());
      qorv_lapack_dgeqrf(&p.m, &p.k, a.data(), &p.ld, tau.data(), work.data(), &lwork, &info);
      b = random_values(std::size_t(p.m * p.n), 5);
    }
    if (p.f == family::getri || p.f == family::getrs) {
      ipiv.resize(std::size_t(p.n));
      qorv_lapack_dgetrf(&p.m, &p.n, a.data(), &p.ld, ipiv.data(), &info);
    }
    if (p.f == family::trtrs)
      for (std::int64_t i = 0; i < p.n; ++i) a[i + i * p.ld] += double(p.n);
    if (p.f == family::gels || p.f == family::trtrs || p.f == family::getrs)
      b = random_values(std::size_t(p.m * p.k), 3);
  }
};

// The reference OpenBLAS's call of a problem on a (and b); lwork -1 asks for the workspace.
void openblas_call(const problem& p, double* a, double* b, double* tau, int* ipiv, double* out, double* work,
                   int lwork, int* iwork, int liwork) {
  const int m = int(p.m), n = int(p.n), k = int(p.k), ld = int(p.ld);
  int info = 0;
  switch (p.f) {
    case family::geqrf:
      reference_function<void (*)(const int*, const int*, double*, const int*, double*, double*, const int*, int*)>(
          "dgeqrf_")(&m, &n, a, &ld, tau, work, &lwork, &info);
      break;
    case family::ormqr:
      reference_function<void (*)(const char*, const char*, const int*, const int*, const int*, const double*,
                                  const int*, const double*, double*, const int*, double*, const int*, int*,
                                  std::size_t, std::size_t)>("dormqr_")("L", "T", &m, &n, &k, a, &ld, tau, b, &m,
                                                                         work, &lwork, &info, 1, 1);
      break;
    case family::orgqr:
      reference_function<void (*)(const int*, const int*, const int*, double*, const int*, const double*, double*,
                                  const int*, int*)>("dorgqr_")(&m, &n, &k, a, &ld, tau, work, &lwork, &info);
      break;
    case family::gels:
      reference_function<void (*)(const char*, const int*, const int*, const int*, double*, const int*, double*,
                                  const int*, double*, const int*, int*, std::size_t)>("dgels_")(
          "N", &m, &n, &k, a, &ld, b, &m, work, &lwork, &info, 1);
      break;
    case family::syevd:
      reference_function<void (*)(const char*, const char*, const int*, double*, const int*, double*, double*,
                                  const int*, int*, const int*, int*, std::size_t, std::size_t)>("dsyevd_")(
          "V", "L", &n, a, &ld, out, work, &lwork, iwork, &liwork, &info, 1, 1);
      break;
    case family::gesvd:
      reference_function<void (*)(const char*, const char*, const int*, const int*, double*, const int*, double*,
                                  double*, const int*, double*, const int*, double*, const int*, int*, std::size_t,
                                  std::size_t)>("dgesvd_")("S", "S", &m, &n, a, &ld, out, b, &ld, b + p.ld * p.n,
                                                           &ld, work, &lwork, &info, 1, 1);
      break;
    case family::getri:
      reference_function<void (*)(const int*, double*, const int*, const int*, double*, const int*, int*)>("dgetri_")(
          &n, a, &ld, ipiv, work, &lwork, &info);
      break;
    case family::trtrs:
      reference_function<void (*)(const char*, const char*, const char*, const int*, const int*, const double*,
                                  const int*, double*, const int*, int*, std::size_t, std::size_t, std::size_t)>(
          "dtrtrs_")("L", "N", "N", &n, &k, a, &ld, b, &m, &info, 1, 1, 1);
      break;
    case family::getrs:
      reference_function<void (*)(const char*, const int*, const int*, const double*, const int*, const int*,
                                  double*, const int*, int*, std::size_t)>("dgetrs_")("N", &n, &k, a, &ld, ipiv, b,
                                                                                       &m, &info, 1);
      break;
  }
}

// One road's side of a problem: restore() puts the inputs back (outside the timed region), call() makes the one
// call and waits for it.
class reference_side {
 public:
  reference_side(const problem& p, const inputs& in)
      : p_(p), in_(in), a_(in.a), b_(std::max<std::size_t>(in.b.size(), std::size_t(2 * p.ld * p.n))), tau_(in.tau),
        out_(std::size_t(std::max(p.m, p.n))), ipiv_(in.ipiv.begin(), in.ipiv.end()), iwork_(std::size_t(5 * p.n + 3)) {
    tau_.resize(std::size_t(std::max(p.m, p.n)));
    double query = 0;
    // The solves take no workspace, and no query: their call would solve.
    if (p.f != family::trtrs && p.f != family::getrs)
      openblas_call(p, a_.data(), b_.data(), tau_.data(), ipiv_.data(), out_.data(), &query, -1, iwork_.data(), -1);
    work_.resize(std::size_t(std::max(1.0, query)));
  }
  void restore() {
    std::copy(in_.a.begin(), in_.a.end(), a_.begin());
    std::copy(in_.b.begin(), in_.b.end(), b_.begin());
  }
  void call() {
    openblas_call(p_, a_.data(), b_.data(), tau_.data(), ipiv_.data(), out_.data(), work_.data(), int(work_.size()),
                  iwork_.data(), int(iwork_.size()));
  }

 private:
  const problem& p_;
  const inputs& in_;
  std::vector<double> a_, b_, tau_, out_, work_;
  std::vector<int> ipiv_, iwork_;
};

class device_side {
 public:
  device_side(const problem& p, const inputs& in, where w)
      : p_(p), in_(in), q_(w == where::gpu ? sycl::queue(sycl::gpu_selector_v) : sycl::queue(sycl::cpu_selector_v)) {
    const std::int64_t m = p.m, n = p.n, k = p.k, ld = p.ld;
    a_ = sycl::malloc_shared<double>(in.a.size(), q_);
    b_ = sycl::malloc_shared<double>(std::max<std::size_t>(in.b.size(), std::size_t(2 * ld * n)), q_);
    tau_ = sycl::malloc_shared<double>(std::size_t(std::max(m, n)), q_);
    out_ = sycl::malloc_shared<double>(std::size_t(std::max(m, n)), q_);
    ipiv_ = sycl::malloc_shared<std::int64_t>(std::size_t(n), q_);
    std::copy(in.tau.begin(), in.tau.end(), tau_);
    std::copy(in.ipiv.begin(), in.ipiv.end(), ipiv_);
    switch (p.f) {
      case family::geqrf: lwork_ = lapack::geqrf_scratchpad_size<double>(q_, m, n, ld); break;
      case family::ormqr:
        lwork_ = lapack::ormqr_scratchpad_size<double>(q_, side::left, transpose::trans, m, n, k, ld, m);
        break;
      case family::orgqr: lwork_ = lapack::orgqr_scratchpad_size<double>(q_, m, n, k, ld); break;
      case family::gels:
        lwork_ = lapack::gels_scratchpad_size<double>(q_, transpose::nontrans, m, n, k, ld, m);
        break;
      case family::syevd: lwork_ = lapack::syevd_scratchpad_size<double>(q_, job::vec, uplo::lower, n, ld); break;
      case family::gesvd:
        lwork_ = lapack::gesvd_scratchpad_size<double>(q_, jobsvd::somevec, jobsvd::somevec, m, n, ld, ld, ld);
        break;
      case family::getri: lwork_ = lapack::getri_scratchpad_size<double>(q_, n, ld); break;
      case family::trtrs:
        lwork_ = lapack::trtrs_scratchpad_size<double>(q_, uplo::lower, transpose::nontrans, diag::nonunit, n, k, ld,
                                                       m);
        break;
      case family::getrs:
        lwork_ = lapack::getrs_scratchpad_size<double>(q_, transpose::nontrans, n, k, ld, m);
        break;
    }
    work_ = sycl::malloc_device<double>(std::size_t(std::max<std::int64_t>(1, lwork_)), q_);
  }
  ~device_side() {
    for (void* p : {static_cast<void*>(work_), static_cast<void*>(ipiv_), static_cast<void*>(out_),
                    static_cast<void*>(tau_), static_cast<void*>(b_), static_cast<void*>(a_)})
      sycl::free(p, q_);
  }
  device_side(const device_side&) = delete;
  device_side& operator=(const device_side&) = delete;

  void restore() {
    std::copy(in_.a.begin(), in_.a.end(), a_);
    std::copy(in_.b.begin(), in_.b.end(), b_);
  }
  void call() {
    const std::int64_t m = p_.m, n = p_.n, k = p_.k, ld = p_.ld;
    double *a = a_, *b = b_, *tau = tau_, *out = out_, *work = work_;
    const std::int64_t lwork = lwork_;
    sycl::queue& q = q_;
    sycl::event e;
    switch (p_.f) {
      case family::geqrf: e = lapack::geqrf(q, m, n, a, ld, tau, work, lwork); break;
      case family::ormqr:
        e = lapack::ormqr(q, side::left, transpose::trans, m, n, k, a, ld, tau, b, m, work, lwork);
        break;
      case family::orgqr: e = lapack::orgqr(q, m, n, k, a, ld, tau, work, lwork); break;
      case family::gels: e = lapack::gels(q, transpose::nontrans, m, n, k, a, ld, b, m, work, lwork); break;
      case family::syevd: e = lapack::syevd(q, job::vec, uplo::lower, n, a, ld, out, work, lwork); break;
      case family::gesvd:
        e = lapack::gesvd(q, jobsvd::somevec, jobsvd::somevec, m, n, a, ld, out, b, ld, b + ld * n, ld, work, lwork);
        break;
      case family::getri: e = lapack::getri(q, n, a, ld, ipiv_, work, lwork); break;
      case family::trtrs:
        e = lapack::trtrs(q, uplo::lower, transpose::nontrans, diag::nonunit, n, k, a, ld, b, m, work, lwork);
        break;
      case family::getrs: e = lapack::getrs(q, transpose::nontrans, n, k, a, ld, ipiv_, b, m, work, lwork); break;
    }
    e.wait_and_throw();
  }

 private:
  const problem& p_;
  const inputs& in_;
  sycl::queue q_;
  double* a_ = nullptr;
  double* b_ = nullptr;
  double* tau_ = nullptr;
  double* out_ = nullptr;
  std::int64_t* ipiv_ = nullptr;
  double* work_ = nullptr;
  std::int64_t lwork_ = 0;
};

void openblas_road(benchmark::State& state, const problem& p) {
  const inputs in(p);
  reference_side side(p, in);
  time_side(state, side);
}

void device_road(benchmark::State& state, const problem& p, where w) {
  const inputs in(p);
  device_side side(p, in, w);
  time_side(state, side);
}

// The reference's call and the road's in turn (time_in_turn, whole_machine.hpp).
void alternating_road(benchmark::State& state, const problem& p, where w) {
  const inputs in(p);
  reference_side theirs(p, in);
  device_side mine(p, in, w);
  time_in_turn(state, theirs, mine);
}

}  // namespace

void register_families(std::vector<std::pair<std::string, std::string>>& pairs) {
  for (const problem& p : problems()) {
    for (where w : {where::gpu, where::openblas, where::cpu}) {
      const std::string name = std::string(p.name) + "/" + where_name(w);
      auto* b = benchmark::RegisterBenchmark(name.c_str(), [&p, w](benchmark::State& s) {
        w == where::openblas ? openblas_road(s, p) : device_road(s, p, w);
      });
      b->UseManualTime()->Unit(benchmark::kMillisecond);
      // One decomposition at leading dimension 1024 takes the reference several seconds.
      if (p.f == family::gesvd && p.n >= 1024) {
        b->Iterations(1);
      } else {
        b->MinTime(1.0);
      }
      if (w != where::openblas) pairs.emplace_back(name, std::string(p.name) + "/openblas");
    }
    // The medium orders once more with the two libraries' calls in turn.
    if (p.order > 2048) continue;
    for (where w : {where::gpu, where::cpu}) {
      const std::string name = std::string(p.name) + "/alternating_" + where_name(w);
      benchmark::RegisterBenchmark(name.c_str(), [&p, w](benchmark::State& s) { alternating_road(s, p, w); })
          ->UseManualTime()
          ->Unit(benchmark::kMillisecond)
          ->MinTime(1.0);
    }
  }
}
