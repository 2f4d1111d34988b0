// Allocation failures under every family: for each call of the table (on the emulated GPU and on the CPU
// device, whatever the run's default device, USM and buffers, and two OpenMP entries; a few rows on the CPU
// device alone, among them the OpenMP getrf on OpenCL and Kuvo interop objects), the Nth allocation the calling
// thread makes during the call fails, in a child process of its own, for N = 1, 2, ... up to 40 and then a
// spread up to the count of the allocations a call makes. The OpenMP potrf and LP64 getrf on warm OpenCL and Kuvo
// interops, waiting and with a completion callback, fail the Nth allocation of any thread instead, until the
// callback has come: the runtime's workers fail the work after its submission (two of those rows factor a matrix
// that is not positive definite). Each failure must end in what the routine documents (std::bad_alloc,
// sycl::exception, the library's exceptions; a code of the library's in info for the OpenMP entries, never 0 nor
// a LAPACK info over results left unfinished), or the call completes with the right result; nothing is
// written into freed memory (allocator.hpp's quarantine); and the process stays healthy: the same call on fresh
// data then gives the result an undisturbed call gave, and the process holds no more memory than it held before
// the failure. A child that hangs is killed after a timeout. Two rows make the failing call the process's first,
// where the host library and the OpenMP runtime are opened. Two failures of the OpenMP getrf are also repeated a
// hundred times in one process, which must then hold no more than after the first calls; the own-thread rows'
// host work is checked to run on their thread; and OpenMP calls on warm OpenCL and Kuvo interops meet several
// failures at random on any thread, a hundred calls in a child (SeveralFailuresInOneOpenMPCallEndInACode).
// The LP64 OpenMP solve and inverse from LU factors also meet a device that can launch no kernel at all, and the
// grouped batches that keep a table of pointers meet it too, or the failure of the kernel that built their table.
//
// The report names each failure that did not end cleanly: how it ended (signal, timeout, exception
// type, wrong result, freed memory written, bytes kept), the function whose allocation failed, and
// the owner of that allocation (the library, or the stand-ins of the SYCL and OpenMP runtimes, whose
// submission, dispatch and queries are outside the library), where a fix belongs. Every one fails the
// test, whoever owns it.
//
// QORV_FI_ROWS=<part of a name> runs those rows only. Reproduction: QORV_FI_ROW=<row> QORV_FI_N=<n> runs one child in the foreground and prints what it
// saw; QORV_FI_SITE=<part of a mangled function name> fails the Nth allocation made under that
// function instead, which stays put when the code before it allocates differently.
#include <tavrin/qorv/lapack.hpp>
#include <tavrin/qorv/lapack/omp_offload.h>
#include <sycl/ext/standin/testing.hpp>

#include <gtest/gtest.h>
#include <omptarget_standin.h>
#include <qorv_core_test.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <complex>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "../common/held_resources.hpp"
#include "../omp_offload/interop_fixture.hpp"
#include "allocator.hpp"
#include "children.hpp"

namespace lapack = tavrin::qorv::lapack;
using namespace tavrin::qorv;

namespace {

using fault_injection::describe;
using fault_injection::env;
using fault_injection::function_of;
using fault_injection::object_of;
using fault_injection::owner;
using fault_injection::result;
using fault_injection::say;
using fault_injection::threads_of_process;

using I = std::int64_t;
using Z = std::complex<double>;

// ---- Operands ---------------------------------------------------------------------------------------

// One operand of a call: its initial contents, and what the call gets (a USM copy or a buffer over
// host memory); outputs() gives its contents after the call as doubles.
struct operand_base {
  virtual ~operand_base() = default;
  virtual std::vector<double> outputs() = 0;
};
template <typename E>
struct operand : operand_base {
  std::vector<E> host;
  E* usm = nullptr;
  sycl::queue* q = nullptr;
  std::optional<sycl::buffer<E, 1>> buffer;
  operand(sycl::queue& queue, std::vector<E> init, bool on_usm) : host(std::move(init)), q(&queue) {
    if (on_usm) {
      usm = sycl::malloc_shared<E>(host.size(), queue);
      std::copy(host.begin(), host.end(), usm);
    } else {
      buffer.emplace(host.data(), sycl::range<1>(host.size()));
    }
  }
  ~operand() override {
    buffer.reset();
    if (usm != nullptr) sycl::free(usm, *q);
  }
  std::vector<double> outputs() override {
    buffer.reset();  // waits, and leaves the contents in host
    if (usm != nullptr) std::copy(usm, usm + host.size(), host.begin());
    std::vector<double> out;
    for (const E& e : host) {
      if constexpr (std::is_same_v<E, Z>) {
        out.push_back(e.real());
        out.push_back(e.imag());
      } else {
        out.push_back(static_cast<double>(e));
      }
    }
    return out;
  }
};

// The operands of one call, made before the call, read after it.
class problem {
 public:
  problem(sycl::queue& q, bool usm) : q_(q), usm_(usm) {}
  template <typename E>
  operand<E>& add(std::vector<E> init) {
    auto* o = new operand<E>(q_, std::move(init), usm_);
    all_.emplace_back(o);
    return *o;
  }
  std::vector<double> outputs() {
    std::vector<double> out;
    for (auto& o : all_) {
      const std::vector<double> part = o->outputs();
      out.insert(out.end(), part.begin(), part.end());
    }
    return out;
  }
  // A grouped call's pointer array (shared USM): entry k at element k * stride of a USM operand's matrices.
  template <typename E>
  E** table(operand<E>& o, I count, I stride) {
    E** t = sycl::malloc_shared<E*>(static_cast<std::size_t>(count), q_);
    tables_.push_back(t);
    for (I k = 0; k < count; ++k) t[k] = o.usm + k * stride;
    return t;
  }
  ~problem() {
    all_.clear();
    for (void* t : tables_) sycl::free(t, q_);
    if (release) release();
  }
  std::function<void()> run;
  std::function<void()> release;

 private:
  sycl::queue& q_;
  bool usm_;
  std::vector<std::unique_ptr<operand_base>> all_;
  std::vector<void*> tables_;
};

// Deterministic data: a general matrix (diagonally dominant, so that the LU needs no luck), an SPD
// or Hermitian one.
std::vector<double> general(I rows, I cols, unsigned seed) {
  std::vector<double> a(static_cast<std::size_t>(rows * cols));
  unsigned s = seed * 2654435761u + 1;
  for (auto& x : a) {
    s = s * 1664525u + 1013904223u;
    x = static_cast<double>(s >> 8) / static_cast<double>(1u << 24) - 0.5;
  }
  for (I i = 0; i < std::min(rows, cols); ++i) a[static_cast<std::size_t>(i + i * rows)] += static_cast<double>(rows);
  return a;
}
std::vector<double> spd(I n, unsigned seed) {
  std::vector<double> a = general(n, n, seed);
  for (I j = 0; j < n; ++j)
    for (I i = 0; i < j; ++i) a[static_cast<std::size_t>(i + j * n)] = a[static_cast<std::size_t>(j + i * n)];
  return a;
}
std::vector<Z> hermitian(I n, unsigned seed) {
  const std::vector<double> re = spd(n, seed), im = general(n, n, seed + 7);
  std::vector<Z> a(re.size());
  for (I j = 0; j < n; ++j)
    for (I i = 0; i < n; ++i) {
      const double v = i == j ? 0.0 : (i < j ? im[static_cast<std::size_t>(i + j * n)] : -im[static_cast<std::size_t>(j + i * n)]);
      a[static_cast<std::size_t>(i + j * n)] = Z(re[static_cast<std::size_t>(i + j * n)], v);
    }
  return a;
}
template <typename E>
std::vector<E> zeros(I count) {
  return std::vector<E>(static_cast<std::size_t>(std::max<I>(count, 1)));
}

// LU factors and pivots of general(n, n, seed), for getrs and getri (host LAPACK-free: a getrf on
// the queue, before anything is armed).
void lu_of(sycl::queue& q, I n, unsigned seed, std::vector<double>& a, std::vector<I>& ipiv) {
  a = general(n, n, seed);
  ipiv.assign(static_cast<std::size_t>(n), 0);
  const I size = lapack::getrf_scratchpad_size<double>(q, n, n, n);
  double* d = sycl::malloc_shared<double>(a.size(), q);
  I* p = sycl::malloc_shared<I>(ipiv.size(), q);
  double* s = sycl::malloc_shared<double>(static_cast<std::size_t>(std::max<I>(size, 1)), q);
  std::copy(a.begin(), a.end(), d);
  lapack::getrf(q, n, n, d, n, p, s, size).wait();
  std::copy(d, d + a.size(), a.begin());
  std::copy(p, p + n, ipiv.begin());
  sycl::free(d, q);
  sycl::free(p, q);
  sycl::free(s, q);
}
void qr_of(sycl::queue& q, I n, unsigned seed, std::vector<double>& a, std::vector<double>& tau) {
  a = general(n, n, seed);
  tau.assign(static_cast<std::size_t>(n), 0.0);
  const I size = lapack::geqrf_scratchpad_size<double>(q, n, n, n);
  double* d = sycl::malloc_shared<double>(a.size(), q);
  double* t = sycl::malloc_shared<double>(tau.size(), q);
  double* s = sycl::malloc_shared<double>(static_cast<std::size_t>(std::max<I>(size, 1)), q);
  std::copy(a.begin(), a.end(), d);
  lapack::geqrf(q, n, n, d, n, t, s, size).wait();
  std::copy(d, d + a.size(), a.begin());
  std::copy(t, t + n, tau.begin());
  sycl::free(d, q);
  sycl::free(t, q);
  sycl::free(s, q);
}

// ---- The table ---------------------------------------------------------------------------------------

// The device a row's queue is on, whatever the run's default device (SYCL_STANDIN_DEVICE): the emulated GPU, the
// CPU device, or the CPU device made the default in the child (SYCL_STANDIN_DEVICE=cpu before anything starts),
// the device whose objects the native handles of an OpenCL or Kuvo interop make.
enum class on { gpu, cpu, cpu_default };

struct row {
  std::string name;
  bool usm;
  I n;
  bool cold;  // the failing call is the process's first library call
  std::function<void(sycl::queue&, problem&, bool usm, I n)> make;
  on device = on::gpu;
  // The failing call is the first of a thread of its own, which runs the call's host work itself on one core (as
  // a caller does when every core is busy): every state a thread keeps for the road is made under the failure. Never
  // in shuffle mode, whatever the run's, so that the host work stays on the thread.
  bool own_thread = false;
  // The Nth allocation of any thread fails, not the calling thread's: the runtime's workers', which launch the
  // call's work after it is submitted (and after the entry has returned, on an OpenMP callback road).
  bool every_thread = false;
  // The info an undisturbed OpenMP call gives.
  double info = 0;
  // The part of the outputs the routine defines, when not all (a factorization that stops leaves the rest as it
  // happens to be, which may differ from call to call).
  std::function<std::vector<double>(const std::vector<double>&)> defined = nullptr;
};

using mk = std::function<void(sycl::queue&, problem&, bool, I)>;

// How an OpenMP call on an OpenCL or Kuvo interop completes: the entry waits for its work; it returns at once and a
// thread calls the completion callback once the work is over (the row's call waits for the callback, so that what
// the child reads is what the program would read in its callback); or the interop gives no async information.
enum class ends { waits, callback, no_async_info };

std::atomic<int> callbacks{0};
void count_callback(void*) { callbacks.fetch_add(1); }

// An SPD matrix whose 7th diagonal entry is negative: its Cholesky factorization stops with info 7.
std::vector<double> not_definite(I n, unsigned seed) {
  std::vector<double> a = spd(n, seed);
  a[static_cast<std::size_t>(6 + 6 * n)] = -1.0;
  return a;
}
// What a lower Cholesky factorization of an n x n matrix that stops with info 7 defines: the leading factor of order
// 6, taken from outputs that start with the matrix; the outputs after the matrix (info) are kept.
std::vector<double> leading_factor(const std::vector<double>& outputs, I n) {
  std::vector<double> part;
  for (I j = 0; j < 6; ++j)
    for (I i = j; i < 6; ++i) part.push_back(outputs[static_cast<std::size_t>(i + j * n)]);
  part.insert(part.end(), outputs.begin() + n * n, outputs.end());
  return part;
}

// dpotrf (lower, of an SPD matrix, or of one that is not positive definite) or dgetrf at the width of Int through an
// interop of runtime rt, ending as `road` says. The interop object is made afresh for each call (fresh), or once for
// the child's calls, whose queue the bridge then finds in its caches.
template <typename Int>
mk omp_bridged(bool cholesky, qorv_test::omp::runtime rt, ends road, bool fresh, bool definite = true) {
  auto kept = std::make_shared<qorv_test::omp::interop*>(nullptr);
  return [=](sycl::queue&, problem& p, bool, I n) {
    auto* a = &p.add(cholesky ? (definite ? spd(n, 24) : not_definite(n, 24)) : general(n, n, 23));
    auto* ipiv = cholesky ? nullptr : &p.add(zeros<Int>(n));
    auto* info = &p.add(std::vector<Int>{-7777});
    qorv_test::omp::interop* io = fresh || *kept == nullptr ? new qorv_test::omp::interop(rt) : *kept;
    if (road == ends::callback) io->set_callback(count_callback);
    if (road == ends::no_async_info) io->fail(omptarget_standin_async);
    if (fresh)
      p.release = [io] { delete io; };
    else
      *kept = io;
    p.run = [=] {
      const Int m = static_cast<Int>(n);
      const int before = callbacks.load();
      if constexpr (std::is_same_v<Int, int>) {
        if (cholesky)
          qorv_lapack_dpotrf_omp_offload_lp64("L", &m, a->usm, &m, info->usm, io->get());
        else
          qorv_lapack_dgetrf_omp_offload_lp64(&m, &m, a->usm, &m, ipiv->usm, info->usm, io->get());
      } else {
        if (cholesky)
          qorv_lapack_dpotrf_omp_offload_ilp64("L", &m, a->usm, &m, info->usm, io->get());
        else
          qorv_lapack_dgetrf_omp_offload_ilp64(&m, &m, a->usm, &m, ipiv->usm, info->usm, io->get());
      }
      while (road == ends::callback && callbacks.load() == before)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      // Without async information the call may return before its work has run: the OpenMP runtime then
      // waits on the interop's queue itself, as here before the outputs are read.
      if (road != ends::no_async_info) return;
      sycl::queue* queue = nullptr;
      int fr_id = 0, no_async_info = 0;
      void* callback = nullptr;
      if (lapack::interop_query(io->get(), &queue, &fr_id, &no_async_info, &callback) == 0) queue->wait();
    };
  };
}

// A routine on both memory models, written once: `call(q, at, ...)` gets `at`, which hands each
// operand to the call as its model wants.
#define QORV_FI_CALL(...)                                                                 \
  if (usm) {                                                                              \
    p.run = [=, &q, at = [](auto* o) { return o->usm; }] { (__VA_ARGS__).wait(); };        \
  } else {                                                                                \
    p.run = [=, &q, at = [](auto* o) -> auto& { return *o->buffer; }] { __VA_ARGS__; };     \
  }

std::vector<row> table() {
  std::vector<row> rows;
  const auto both = [&](const std::string& name, I n, mk make) {
    rows.push_back({name + "/usm", true, n, false, make});
    rows.push_back({name + "/buffer", false, n, false, make});
  };
  const transpose nt = transpose::nontrans;
  const mk getrf = [](sycl::queue& q, problem& p, bool usm, I n) {
    auto* a = &p.add(general(n, n, 1));
    auto* ipiv = &p.add(zeros<I>(n));
    const I size = lapack::getrf_scratchpad_size<double>(q, n, n, n);
    auto* s = &p.add(zeros<double>(size));
    QORV_FI_CALL(lapack::getrf(q, n, n, at(a), n, at(ipiv), at(s), size))
  };
  both("getrf", 64, getrf);
  both("getrs", 64, [nt](sycl::queue& q, problem& p, bool usm, I n) {
    std::vector<double> lu;
    std::vector<I> piv;
    lu_of(q, n, 2, lu, piv);
    auto* a = &p.add(std::move(lu));
    auto* ipiv = &p.add(std::move(piv));
    auto* b = &p.add(general(n, 2, 3));
    const I size = lapack::getrs_scratchpad_size<double>(q, nt, n, 2, n, n);
    auto* s = &p.add(zeros<double>(size));
    QORV_FI_CALL(lapack::getrs(q, nt, n, 2, at(a), n, at(ipiv), at(b), n, at(s), size))
  });
  both("potrf", 64, [](sycl::queue& q, problem& p, bool usm, I n) {
    auto* a = &p.add(spd(n, 4));
    const I size = lapack::potrf_scratchpad_size<double>(q, uplo::lower, n, n);
    auto* s = &p.add(zeros<double>(size));
    QORV_FI_CALL(lapack::potrf(q, uplo::lower, n, at(a), n, at(s), size))
  });
  both("potrs", 64, [](sycl::queue& q, problem& p, bool usm, I n) {
    // The factor of an SPD matrix is its own lower triangle for this purpose: any nonsingular L solves.
    auto* a = &p.add(spd(n, 5));
    auto* b = &p.add(general(n, 2, 6));
    const I size = lapack::potrs_scratchpad_size<double>(q, uplo::lower, n, 2, n, n);
    auto* s = &p.add(zeros<double>(size));
    QORV_FI_CALL(lapack::potrs(q, uplo::lower, n, 2, at(a), n, at(b), n, at(s), size))
  });
  both("geqrf", 64, [](sycl::queue& q, problem& p, bool usm, I n) {
    auto* a = &p.add(general(n, n, 7));
    auto* tau = &p.add(zeros<double>(n));
    const I size = lapack::geqrf_scratchpad_size<double>(q, n, n, n);
    auto* s = &p.add(zeros<double>(size));
    QORV_FI_CALL(lapack::geqrf(q, n, n, at(a), n, at(tau), at(s), size))
  });
  // Wider than one panel (the look-ahead loop of the hybrid QR) and no taller than a small one.
  rows.push_back({"geqrf_panels/usm", true, 400, false, [](sycl::queue& q, problem& p, bool usm, I n) {
                    const I m = 64;
                    auto* a = &p.add(general(m, n, 8));
                    auto* tau = &p.add(zeros<double>(m));
                    const I size = lapack::geqrf_scratchpad_size<double>(q, m, n, m);
                    auto* s = &p.add(zeros<double>(size));
                    QORV_FI_CALL(lapack::geqrf(q, m, n, at(a), m, at(tau), at(s), size))
                  }});
  both("ormqr", 64, [](sycl::queue& q, problem& p, bool usm, I n) {
    std::vector<double> qr, t;
    qr_of(q, n, 9, qr, t);
    auto* a = &p.add(std::move(qr));
    auto* tau = &p.add(std::move(t));
    auto* c = &p.add(general(n, 3, 10));
    const I size = lapack::ormqr_scratchpad_size<double>(q, side::left, transpose::trans, n, 3, n, n, n);
    auto* s = &p.add(zeros<double>(size));
    QORV_FI_CALL(lapack::ormqr(q, side::left, transpose::trans, n, 3, n, at(a), n, at(tau), at(c), n, at(s), size))
  });
  both("gels", 64, [nt](sycl::queue& q, problem& p, bool usm, I n) {
    auto* a = &p.add(general(n, n, 11));
    auto* b = &p.add(general(n, 2, 12));
    const I size = lapack::gels_scratchpad_size<double>(q, nt, n, n, 2, n, n);
    auto* s = &p.add(zeros<double>(size));
    QORV_FI_CALL(lapack::gels(q, nt, n, n, 2, at(a), n, at(b), n, at(s), size))
  });
  both("syevd", 64, [](sycl::queue& q, problem& p, bool usm, I n) {
    auto* a = &p.add(spd(n, 13));
    auto* w = &p.add(zeros<double>(n));
    const I size = lapack::syevd_scratchpad_size<double>(q, job::vec, uplo::lower, n, n);
    auto* s = &p.add(zeros<double>(size));
    QORV_FI_CALL(lapack::syevd(q, job::vec, uplo::lower, n, at(a), n, at(w), at(s), size))
  });
  both("heevd", 64, [](sycl::queue& q, problem& p, bool usm, I n) {
    auto* a = &p.add(hermitian(n, 14));
    auto* w = &p.add(zeros<double>(n));
    const I size = lapack::heevd_scratchpad_size<Z>(q, job::vec, uplo::lower, n, n);
    auto* s = &p.add(zeros<Z>(size));
    QORV_FI_CALL(lapack::heevd(q, job::vec, uplo::lower, n, at(a), n, at(w), at(s), size))
  });
  both("gesvd", 64, [](sycl::queue& q, problem& p, bool usm, I n) {
    auto* a = &p.add(general(n, n, 15));
    auto* sv = &p.add(zeros<double>(n));
    auto* u = &p.add(zeros<double>(n * n));
    auto* vt = &p.add(zeros<double>(n * n));
    const I size = lapack::gesvd_scratchpad_size<double>(q, jobsvd::S, jobsvd::S, n, n, n, n, n);
    auto* s = &p.add(zeros<double>(size));
    QORV_FI_CALL(lapack::gesvd(q, jobsvd::S, jobsvd::S, n, n, at(a), n, at(sv), at(u), n, at(vt), n, at(s), size))
  });
  both("getri", 64, [](sycl::queue& q, problem& p, bool usm, I n) {
    std::vector<double> lu;
    std::vector<I> piv;
    lu_of(q, n, 16, lu, piv);
    auto* a = &p.add(std::move(lu));
    auto* ipiv = &p.add(std::move(piv));
    const I size = lapack::getri_scratchpad_size<double>(q, n, n);
    auto* s = &p.add(zeros<double>(size));
    QORV_FI_CALL(lapack::getri(q, n, at(a), n, at(ipiv), at(s), size))
  });
  // A leading dimension past the rows: the host copies hold the matrices' columns alone.
  const I pad = 3;
  both("potri", 48, [](sycl::queue& q, problem& p, bool usm, I n) {
    const I ld = n + pad;
    auto* a = &p.add(spd(ld, 30));
    const I size = lapack::potri_scratchpad_size<double>(q, uplo::lower, n, ld);
    auto* s = &p.add(zeros<double>(size));
    QORV_FI_CALL(lapack::potri(q, uplo::lower, n, at(a), ld, at(s), size))
  });
  both("trtri", 48, [](sycl::queue& q, problem& p, bool usm, I n) {
    const I ld = n + pad;
    auto* a = &p.add(general(ld, n, 31));
    const I size = lapack::trtri_scratchpad_size<double>(q, uplo::lower, diag::nonunit, n, ld);
    auto* s = &p.add(zeros<double>(size));
    QORV_FI_CALL(lapack::trtri(q, uplo::lower, diag::nonunit, n, at(a), ld, at(s), size))
  });
  // Blocked: the reference factorization's panels and updates, several steps in flight.
  rows.push_back({"potrf_blocked/usm", true, 300, false, [](sycl::queue& q, problem& p, bool usm, I n) {
                    auto* a = &p.add(spd(n, 4));
                    const I size = lapack::potrf_scratchpad_size<double>(q, uplo::lower, n, n);
                    auto* s = &p.add(zeros<double>(size));
                    QORV_FI_CALL(lapack::potrf(q, uplo::lower, n, at(a), n, at(s), size))
                  }});
  rows.push_back({"potrs_blocked/usm", true, 300, false, [](sycl::queue& q, problem& p, bool usm, I n) {
                    auto* a = &p.add(spd(n, 5));
                    auto* b = &p.add(general(n, 2, 6));
                    const I size = lapack::potrs_scratchpad_size<double>(q, uplo::lower, n, 2, n, n);
                    auto* s = &p.add(zeros<double>(size));
                    QORV_FI_CALL(lapack::potrs(q, uplo::lower, n, 2, at(a), n, at(b), n, at(s), size))
                  }});
  // Grouped batches (USM): one group of three matrices at a leading dimension past their rows, each routine's
  // steps several commands over the caller's pointer arrays.
  const auto identity_pivots = [](I n, I count) {
    std::vector<I> piv(static_cast<std::size_t>(n * count));
    for (I k = 0; k < n * count; ++k) piv[static_cast<std::size_t>(k)] = k % n + 1;
    return piv;
  };
  rows.push_back({"getrs_batch_group/usm", true, 48, false, [identity_pivots](sycl::queue& q, problem& p, bool, I n) {
                    static I nn[1], nrhs[1] = {2}, ld[1], sizes[1] = {3};
                    static const transpose trans[1] = {transpose::nontrans};
                    nn[0] = n;
                    ld[0] = n + pad;
                    auto* a = &p.add(general(n + pad, 3 * n, 67));
                    auto* ipiv = &p.add(identity_pivots(n, 3));
                    auto* b = &p.add(general(n + pad, 3 * 2, 68));
                    double** ta = p.table(*a, 3, (n + pad) * n);
                    I** tp = p.table(*ipiv, 3, n);
                    double** tb = p.table(*b, 3, (n + pad) * 2);
                    const I size = lapack::getrs_batch_scratchpad_size<double>(q, trans, nn, nrhs, ld, ld, 1, sizes);
                    auto* s = &p.add(zeros<double>(size));
                    p.run = [=, &q] {
                      lapack::getrs_batch(q, trans, nn, nrhs, ta, ld, tp, tb, ld, 1, sizes, s->usm, size).wait();
                    };
                  }});
  rows.push_back({"getri_batch_group/usm", true, 48, false, [identity_pivots](sycl::queue& q, problem& p, bool, I n) {
                    static I nn[1], ld[1], sizes[1] = {3};
                    nn[0] = n;
                    ld[0] = n + pad;
                    auto* a = &p.add(general(n + pad, 3 * n, 72));
                    auto* ipiv = &p.add(identity_pivots(n, 3));
                    double** ta = p.table(*a, 3, (n + pad) * n);
                    I** tp = p.table(*ipiv, 3, n);
                    const I size = lapack::getri_batch_scratchpad_size<double>(q, nn, ld, 1, sizes);
                    auto* s = &p.add(zeros<double>(size));
                    p.run = [=, &q] { lapack::getri_batch(q, nn, ta, ld, tp, 1, sizes, s->usm, size).wait(); };
                  }});
  rows.push_back({"geinv_batch/usm", true, 48, false, [](sycl::queue& q, problem& p, bool, I n) {
                    static I nn[1], ld[1], sizes[1] = {3};
                    nn[0] = n;
                    ld[0] = n + pad;
                    auto* a = &p.add(general(n + pad, 3 * n, 69));
                    double** ta = p.table(*a, 3, (n + pad) * n);
                    const I size = lapack::geinv_batch_scratchpad_size<double>(q, nn, ld, 1, sizes);
                    auto* s = &p.add(zeros<double>(size));
                    p.run = [=, &q] { lapack::geinv_batch(q, nn, ta, ld, 1, sizes, s->usm, size).wait(); };
                  }});
  const mk getrf_batch_strided = [](sycl::queue& q, problem& p, bool usm, I n) {
    const I batch = 3, stride = n * n;
    std::vector<double> all;
    for (I k = 0; k < batch; ++k) {
      const std::vector<double> one = general(n, n, static_cast<unsigned>(17 + k));
      all.insert(all.end(), one.begin(), one.end());
    }
    auto* a = &p.add(std::move(all));
    auto* ipiv = &p.add(zeros<I>(n * batch));
    const I size = lapack::getrf_batch_scratchpad_size<double>(q, n, n, n, stride, n, batch);
    auto* s = &p.add(zeros<double>(size));
    QORV_FI_CALL(lapack::getrf_batch(q, n, n, at(a), n, stride, at(ipiv), n, batch, at(s), size))
  };
  both("getrf_batch_strided", 64, getrf_batch_strided);

  // The OpenMP entries, through a SYCL interop object of the OpenMP runtime stand-in around the
  // queue; info starts at a value no call writes.
  const auto omp_interop = [](sycl::queue& q, problem& p) {
    void* object = omptarget_standin_make(omptarget_standin_sycl);
    omptarget_standin_set_ptr(object, omptarget_standin_queue, &q);
    p.release = [object] { omptarget_standin_free(object); };
    auto* info = &p.add(std::vector<int>{-7777});
    return std::pair<void*, operand<int>*>{object, info};
  };
  const mk omp_getrf = [omp_interop](sycl::queue& q, problem& p, bool, I n) {
    auto* a = &p.add(general(n, n, 20));
    auto* ipiv = &p.add(zeros<int>(n));
    auto [object, info] = omp_interop(q, p);
    p.run = [a, ipiv, object = object, info = info, n] {
      const int m = static_cast<int>(n);
      qorv_lapack_dgetrf_omp_offload_lp64(&m, &m, a->usm, &m, ipiv->usm, info->usm, object);
    };
  };
  const mk omp_gels = [omp_interop](sycl::queue& q, problem& p, bool, I n) {
    auto* a = &p.add(general(n, n, 21));
    auto* b = &p.add(general(n, 2, 22));
    const I size = lapack::gels_scratchpad_size<double>(q, transpose::nontrans, n, n, 2, n, n);
    auto* work = &p.add(zeros<double>(size));
    auto [object, info] = omp_interop(q, p);
    p.run = [a, b, work, object = object, info = info, n, size] {
      const int m = static_cast<int>(n), nrhs = 2, lwork = static_cast<int>(size);
      qorv_lapack_dgels_omp_offload_lp64("N", &m, &m, &nrhs, a->usm, &m, b->usm, &m, work->usm, &lwork, info->usm,
                                          object);
    };
  };
  rows.push_back({"omp_dgetrf", true, 64, false, omp_getrf});
  rows.push_back({"omp_dgels", true, 64, false, omp_gels});
  rows.push_back({"omp_dgetrf_first_call", true, 64, true, omp_getrf});
  rows.push_back({"getrf_first_call/usm", true, 64, true, getrf});
  // Every row so far on both devices: the suite picks its queue's device itself.
  const std::size_t on_gpu = rows.size();
  for (std::size_t i = 0; i < on_gpu; ++i) {
    row r = rows[i];
    rows[i].name += "/gpu";
    r.name += "/cpu";
    r.device = on::cpu;
    rows.push_back(std::move(r));
  }
  // The batched least squares on its kernel road (GPU devices only) with one problem that the host routine solves
  // instead (a zero A, which it scales): that problem's A and B travel to host memory of the call's and back a
  // column at a time, since neither is compact.
  rows.push_back({"gels_batch_host_solved/usm/gpu", true, 4, false, [nt](sycl::queue& q, problem& p, bool, I n) {
                    const I m = n + 4, nrhs = 2, lda = m + 3, ldb = m + 2, batch = 2;
                    std::vector<double> all = general(lda, n, 25);
                    all.resize(static_cast<std::size_t>(batch * lda * n), 0.0);
                    auto* a = &p.add(std::move(all));
                    auto* b = &p.add(general(ldb, nrhs * batch, 26));
                    const I size =
                        lapack::gels_batch_scratchpad_size<double>(q, nt, m, n, nrhs, lda, lda * n, ldb, ldb * nrhs, batch);
                    auto* s = &p.add(zeros<double>(size));
                    p.run = [=, &q] {
                      lapack::gels_batch(q, nt, m, n, nrhs, a->usm, lda, lda * n, b->usm, ldb, ldb * nrhs, batch,
                                         s->usm, size)
                          .wait();
                    };
                  }});
  // The CPU device's own roads: the host core's recursive LU with its leaf workspace (an order above the
  // small-matrix road), its batched LU, and the OpenMP getrf on a CPU-device interop.
  rows.push_back({"getrf_cpu/buffer", false, 600, false, getrf, on::cpu, true});
  rows.push_back({"getrf_batch_strided_cpu/usm", true, 80, false, getrf_batch_strided, on::cpu, true});
  rows.push_back({"omp_dgetrf_cpu", true, 64, false, omp_getrf, on::cpu, true});
  // The OpenMP entries on OpenCL and Kuvo interop objects, whose queues the bridge builds around the native handles.
  // The ILP64 getrf on objects made afresh for each call, so that the armed call builds the queue in the bridge's
  // caches, the calling thread's allocations failing: OpenCL waiting, Kuvo without async information (the Kuvo event
  // check).
  using qorv_test::omp::runtime;
  rows.push_back({"omp_dgetrf_ilp64_opencl_cpu", true, 64, false,
                  omp_bridged<long>(false, runtime::opencl, ends::waits, true), on::cpu_default});
  rows.push_back({"omp_dgetrf_ilp64_kuvo_cpu", true, 64, false,
                  omp_bridged<long>(false, runtime::kuvo, ends::no_async_info, true), on::cpu_default});
  // Warm calls (the queue in the caches) whose work fails after submission: the allocation that fails is any
  // thread's, the runtime's workers' among them while they launch the call's kernels and host tasks, as a device
  // that cannot launch a kernel or runs out of resources would fail it. Each road that reports (the entry waits; a
  // completion thread writes info, then calls the callback) on both bridges: the Cholesky factorization at either
  // width on the emulated GPU, and the LP64 getrf on the CPU device (one host task), whose pivots and info are
  // narrowed by kernels of their own after the factorization.
  struct bridged {
    const char* routine;
    bool cholesky, wide;
    on device;
  };
  for (const bridged& b : {bridged{"potrf_lp64", true, false, on::gpu}, bridged{"potrf_ilp64", true, true, on::gpu},
                           bridged{"getrf_lp64", false, false, on::cpu_default}})
    for (runtime rt : {runtime::opencl, runtime::kuvo})
      for (ends road : {ends::waits, ends::callback}) {
        const std::string name = std::string("omp_d") + b.routine + "_" + qorv_test::omp::name(rt) +
                                 (road == ends::waits ? "_waits" : "_callback") +
                                 (b.device == on::gpu ? "/gpu" : "/cpu");
        const mk make = b.wide ? omp_bridged<long>(b.cholesky, rt, road, false)
                               : omp_bridged<int>(b.cholesky, rt, road, false);
        rows.push_back({name, true, b.cholesky ? 96 : 64, false, make, b.device, false, true});
      }
  // A kernel of the Cholesky factorization of a matrix that is not positive definite fails on a worker: the later
  // kernels run over the block it left unfactored and the front reads back an info of their own, which must not win
  // over the failure (nor may the matrix's own info 7 stand over a factor never finished).
  const auto factor_of_96 = [](const std::vector<double>& outputs) { return leading_factor(outputs, 96); };
  rows.push_back({"omp_dpotrf_not_definite_lp64_opencl_waits/gpu", true, 96, false,
                  omp_bridged<int>(true, runtime::opencl, ends::waits, false, false), on::gpu, false, true, 7,
                  factor_of_96});
  rows.push_back({"omp_dpotrf_not_definite_lp64_kuvo_callback/gpu", true, 96, false,
                  omp_bridged<int>(true, runtime::kuvo, ends::callback, false, false), on::gpu, false, true, 7,
                  factor_of_96});
  return rows;
}


// ---- One child ---------------------------------------------------------------------------------------

// The name of the exception in flight, and whether the routines document it.
std::string exception_kind(bool& documented) {
  documented = true;
  try {
    throw;
  } catch (const std::bad_alloc& e) {
    return std::string("std::bad_alloc");
  } catch (const lapack::exception& e) {
    return std::string("lapack::exception: ") + e.what();
  } catch (const tavrin::qorv::exception& e) {
    return std::string("qorv::exception: ") + e.what();
  } catch (const sycl::exception& e) {
    return std::string("sycl::exception: ") + e.what();
  } catch (const std::exception& e) {
    documented = false;
    return std::string("undocumented ") + typeid(e).name() + ": " + e.what();
  } catch (...) {
    documented = false;
    return "undocumented exception";
  }
}

bool same(const std::vector<double>& got, const std::vector<double>& want) {
  if (got.size() != want.size()) return false;
  double scale = 1;
  for (double w : want) scale = std::max(scale, std::abs(w));
  for (std::size_t i = 0; i < got.size(); ++i)
    if (!(std::abs(got[i] - want[i]) <= 1e-9 * scale)) return false;
  return true;
}

// Runs row r with allocation `nth` failing (0: none), reporting on fd in lines the parent reads:
// "allocs <count> failed <0|1>", "outcome <text>", "bad <reason>" for anything that is not clean. Without
// hold_host_tasks an own-thread row's host tasks go to the runtime's threads (the check of its thread's fixture): in
// shuffle mode, whose dispatcher takes every command (otherwise the thread that waits for a task nobody has started
// yet would run it itself, as often as not).
void child(const row& r, I nth, const char* site, int fd, bool kept_frames, bool hold_host_tasks = true) {
  if (kept_frames) setenv("QORV_FI_KEPT", "1", 1);
  // A caller whose cores are all busy: the host core's one-thread roads, whatever the machine's load (the core
  // reads its budget once, at its first call).
  if (r.own_thread) setenv("QORV_CORE_THREADS", "1", 1);
  // The hook that holds the call's host tasks for its thread (hold_host_tasks_for_submitter) does nothing in shuffle
  // mode, whose dispatcher takes every command: the host work would run on another thread, not under the failure.
  // The runtime reads the mode once, at its start, which comes after the fork.
  if (r.own_thread) setenv("SYCL_STANDIN_SHUFFLE", hold_host_tasks ? "0" : "1", 1);
  if (r.device == on::cpu_default) setenv("SYCL_STANDIN_DEVICE", "cpu", 1);
  fault_injection::report_on(fd);
  std::vector<std::string> async_errors;
  const auto handler = [&](sycl::exception_list list) {
    for (const std::exception_ptr& e : list) {
      try {
        std::rethrow_exception(e);
      } catch (...) {
        bool documented = true;
        async_errors.push_back(exception_kind(documented) + (documented ? "" : " (undocumented)"));
      }
    }
  };
  sycl::queue q = r.device == on::gpu ? sycl::queue(sycl::gpu_selector_v, handler)
                                       : sycl::queue(sycl::cpu_selector_v, handler);
  const auto fresh = [&] {
    auto p = std::make_unique<problem>(q, r.usm);
    r.make(q, *p, r.usm, r.n);
    return p;
  };
  const auto defined = [&](std::vector<double> outputs) { return r.defined ? r.defined(outputs) : outputs; };
  // The result of an undisturbed call (made after the failure on cold rows, whose failing call is
  // the process's first).
  std::vector<double> want;
  I before = 0;
  std::size_t commands = 0;
  if (!r.cold) {
    const int warm = std::getenv("QORV_FI_WARM") != nullptr ? std::atoi(std::getenv("QORV_FI_WARM")) : 2;
    for (int k = 0; k < warm; ++k) {
      auto p = fresh();
      p->run();
      want = defined(p->outputs());
    }
    q.wait();
    fault_injection::drain_quarantine();
  }
  auto p = fresh();
  std::string outcome = "completed";
  bool clean = true;
  I allocs = 0;
  bool failed = false;
  const auto armed_call = [&] {
    fault_injection::track();
    before = fault_injection::tracked_live_bytes();
    commands = sycl::ext::standin::live_commands();
    if (r.every_thread)
      fault_injection::arm_every_thread(nth);
    else
      fault_injection::arm(nth, site);
    try {
      p->run();
    } catch (...) {
      outcome = exception_kind(clean);
      // A caller may free its operands as soon as the call's exception reaches it: nothing the call submitted may
      // still use them (their freed blocks wait in the quarantine, which sees a late write).
      allocs = fault_injection::disarm();
      failed = fault_injection::failed();
      p.reset();
      return;
    }
    allocs = fault_injection::disarm();
    failed = fault_injection::failed();
  };
  if (r.own_thread) {
    // The thread ends before anything is counted: what it keeps for itself must be freed as it ends. The call's
    // host work must run on it, under the failure: a host task that ran on another thread made its state unarmed.
    const std::uint64_t before = sycl::ext::standin::host_tasks_run().everywhere;
    sycl::ext::standin::host_task_count ran;
    sycl::ext::standin::hold_host_tasks_for_submitter(hold_host_tasks);
    std::thread([&] {
      armed_call();
      q.wait();  // the held host tasks of a call that failed before it waited
      ran = sycl::ext::standin::host_tasks_run();
    }).join();
    sycl::ext::standin::hold_host_tasks_for_submitter(false);
    const std::uint64_t all = ran.everywhere - before;
    if (all != ran.here)
      say("bad " + std::to_string(all - ran.here) + " of the call's " + std::to_string(all) +
          " host tasks ran off its own thread");
    else if (nth == 0 && ran.here == 0)
      say("bad the own-thread call ran no host task: none of its host work is under its failures");
  } else {
    armed_call();
  }
  say("allocs " + std::to_string(allocs) + " failed " + std::to_string(failed ? 1 : 0));
  try {
    q.wait_and_throw();
  } catch (...) {
    bool documented = true;
    async_errors.push_back(exception_kind(documented));
  }
  std::vector<double> got;
  try {
    if (p) got = defined(p->outputs());
    p.reset();
  } catch (...) {
    bool documented = true;
    say("bad the operands could not be read back: " + exception_kind(documented));
  }
  for (const std::string& e : async_errors) outcome += "; asynchronous " + e;
  // An OpenMP entry's info (its last output) tells how it ended.
  const bool omp = r.name.rfind("omp_", 0) == 0;
  say("outcome " + outcome +
      (omp && !got.empty() ? ", info " + std::to_string(static_cast<long long>(got.back())) : std::string()));
  if (!clean) say("bad " + outcome);

  // The follow-up call on fresh data.
  std::vector<double> follow;
  try {
    auto again = fresh();
    again->run();
    q.wait_and_throw();
    follow = defined(again->outputs());
  } catch (...) {
    bool documented = true;
    say("bad the next call failed: " + exception_kind(documented));
  }
  if (r.cold) {
    want = follow;
    auto third = fresh();
    third->run();
    follow = defined(third->outputs());
  }
  if (!follow.empty() && !same(follow, want)) say("bad the next call's result is wrong");
  // An OpenMP entry reports through info (its last output): the next call must have computed (the row's info), and
  // an entry that ends without writing info computed nothing and said nothing.
  if (omp && !follow.empty() && follow.back() != r.info)
    say("bad the next call did not compute (info " + std::to_string(follow.back()) + ")");
  if (omp && outcome == "completed" && !got.empty() && got.back() == -7777) {
    say("silent the entry ended without computing or writing info");
  } else if (outcome == "completed" && async_errors.empty() && !got.empty() && !same(got, want) &&
             (!omp || got.back() < 1000)) {
    // An OpenMP entry's wrong result must come with a code of the library's (1000 and above): info 0, or a LAPACK
    // info computed over work that failed, reads as the matrix's own answer.
    say("bad the call completed with a wrong result" +
        (omp ? " and info " + std::to_string(static_cast<long long>(got.back())) : std::string()));
  }
  std::vector<double>().swap(got);
  std::vector<double>().swap(follow);
  q.wait();
  if (fault_injection::drain_quarantine() > 0) say("bad freed memory was written");
  if (!r.cold) {
    // The state this thread keeps for the work-groups it runs itself while it waits (made at its first such
    // launch, grown by a larger one: its stacks, and the records of a group's work-items, 6,144 bytes for the
    // library's 256-wide groups) is the runtime's and the thread's, not the call's: whether the call made it
    // depends on whether a worker took each launch first. A waiter returns as soon as a command completes, and the
    // thread that ran it lets go of it (and the blocks this thread allocated for it) a moment later: read once no
    // more commands are alive than before the call (c_entries_test.cpp).
    qorv_test::eventually([&] { return sycl::ext::standin::live_commands() <= commands; });
    sycl::ext::standin::release_thread_kernel_state();
    const I kept = fault_injection::tracked_live_bytes() - before;
    if (std::getenv("QORV_FI_KEPT") != nullptr) fault_injection::report_kept();
    say("kept " + std::to_string(kept));
  }
}

// ---- A failure repeated ------------------------------------------------------------------------------

// Runs row r's call `repeats` times in this child, each with the allocations under `site` failed (the first under it
// on the calling thread; with `everywhere`, all of them on every thread) until its work is over, and says "bad" for
// calls in which nothing failed and for the bytes the process holds more late in the run than after its first calls.
// A failure may leave a thread a state it keeps for its next work (a kernel state, made at the thread's first
// launch), made once per thread, not per call. So each call is the first of a thread of its own (which frees its
// own state as it ends, and has no long waits that would hand its host tasks to itself), and the runtime has one
// worker and no shuffling: every thread that lives on has made its state within the first calls.
void repeat_child(const row& r, const char* site, bool everywhere, int repeats, int fd) {
  setenv("SYCL_STANDIN_THREADS", "1", 1);
  setenv("SYCL_STANDIN_SHUFFLE", "0", 1);
  if (r.device == on::cpu_default) setenv("SYCL_STANDIN_DEVICE", "cpu", 1);
  fault_injection::report_on(fd);
  std::size_t errors = 0;
  const auto handler = [&](const sycl::exception_list& list) { errors += list.size(); };
  sycl::queue q = r.device == on::gpu ? sycl::queue(sycl::gpu_selector_v, handler)
                                       : sycl::queue(sycl::cpu_selector_v, handler);
  std::vector<I> held;  // the process's live bytes after each call
  held.reserve(static_cast<std::size_t>(repeats));
  int unfailed = 0;
  for (int k = 0; k < repeats; ++k) {
    const std::size_t errors_before = errors;
    bool failed = false;
    {
      problem p(q, r.usm);
      r.make(q, p, r.usm, r.n);
      std::thread([&] {
        if (everywhere)
          fault_injection::exhaust_everywhere(site);
        else
          fault_injection::arm(1, site);
        try {
          p.run();
        } catch (...) {
        }
        try {
          q.wait_and_throw();  // a host task posted late gets no thread either
        } catch (...) {
        }
        fault_injection::disarm();
        failed = fault_injection::failed() || fault_injection::site_allocations() > 0;
      }).join();
      p.outputs();
    }
    // Under `everywhere` a worker that posts a host task fails to start its thread: the task reports it.
    if (!failed && errors == errors_before) ++unfailed;
    if (fault_injection::drain_quarantine() > 0) say("bad freed memory was written");
    held.push_back(fault_injection::live_bytes());
  }
  if (unfailed > 0) say("bad in " + std::to_string(unfailed) + " of the calls no allocation failed");
  // The least held over each third of the calls after the tenth, against the third before: a block kept per call
  // raises every step, by the calls between; a block on its way to being freed at one reading raises none; what is
  // taken once at no set time (the C library's stack and thread storage for a thread started while the last one
  // was still ending, which it keeps for later threads) raises one step only.
  const auto least = [&](std::size_t from, std::size_t to) {
    return *std::min_element(held.begin() + static_cast<std::ptrdiff_t>(from),
                             held.begin() + static_cast<std::ptrdiff_t>(to));
  };
  const std::size_t third = (held.size() - 10) / 3;
  const auto window = [&](int w) { return least(10 + w * third, 10 + (w + 1) * third); };
  const I grown = std::min(window(1) - window(0), window(2) - window(1));
  if (grown > 0)
    say("bad the process holds " + std::to_string(grown) + " bytes more, at the least, after each of the calls " +
        std::to_string(11 + third) + " to " + std::to_string(10 + 2 * third) + " and " + std::to_string(11 + 2 * third) +
        " to " + std::to_string(10 + 3 * third) + " than after the " + std::to_string(third) + " calls before");
  say("outcome " + std::to_string(repeats) + " calls, " + std::to_string(errors) + " asynchronous errors, " +
      std::to_string(held.back() - held.front()) + " bytes more held after the last than after the first");
}

// ---- The parent --------------------------------------------------------------------------------------

// Runs one child of row r with a timeout; the lines it wrote, and how it ended.
result run_child(const row& r, I nth, const char* site, int timeout_s, bool kept_frames = false) {
  return fault_injection::run_child([&](int fd) { child(r, nth, site, fd, kept_frames); }, nth, timeout_s);
}

// The values of N to try for a call of `count` allocations: each up to 40, then 12 more spread
// evenly up to the last. Counted over every thread, the Nth allocation is not the same one from run to
// run (the workers race the calling thread), and a sparser sample meets as many places: each up to 20,
// then 8 more.
std::vector<I> sample(I count, bool every_thread) {
  const I every = every_thread ? 20 : 40, more = every_thread ? 8 : 12;
  std::vector<I> ns;
  for (I k = 1; k <= std::min<I>(count, every); ++k) ns.push_back(k);
  if (count > every) {
    for (I k = 1; k <= more; ++k) ns.push_back(every + (count - every) * k / more);
  }
  ns.erase(std::unique(ns.begin(), ns.end()), ns.end());
  return ns;
}

std::string reproduction(const row& r, I n) {
  return "QORV_FI_ROW=" + r.name + " QORV_FI_N=" + std::to_string(n);
}

// An own-thread row holds its call's host tasks for its thread, so that what the road keeps for that thread is made
// under the failure; a row whose host work ran on the runtime's threads instead would pass without testing it. With
// the tasks let go, each such row is refused.
TEST(FaultInjection, AnOwnThreadRowWhoseHostWorkRunsElsewhereIsRefused) {
  ASSERT_EQ(threads_of_process(), 1) << "the children are forked: nothing may run beside the test before";
  const auto elsewhere = [](const result& res) {
    return std::any_of(res.bad.begin(), res.bad.end(),
                       [](const std::string& b) { return b.find("ran off its own thread") != std::string::npos; });
  };
  int own = 0;
  for (const row& r : table()) {
    if (!r.own_thread) continue;
    ++own;
    for (const bool hold : {true, false}) {
      const result res = fault_injection::run_child([&](int fd) { child(r, 0, nullptr, fd, false, hold); }, 0, 30);
      if (hold)
        EXPECT_TRUE(res.bad.empty()) << r.name << ", held: " << res.text;
      else
        EXPECT_TRUE(elsewhere(res)) << r.name << ", let go: " << res.text;
    }
  }
  EXPECT_GT(own, 0);
}

TEST(FaultInjection, EveryFailedAllocationEndsCleanly) {
  ASSERT_EQ(threads_of_process(), 1) << "the children are forked: nothing may run beside the test before";
  const std::vector<row> rows = table();
  const int timeout_s = env("QORV_FI_TIMEOUT") != nullptr ? std::atoi(env("QORV_FI_TIMEOUT")) : 5;

  // One child in the foreground.
  if (const char* only = env("QORV_FI_ROW")) {
    const auto it = std::find_if(rows.begin(), rows.end(), [&](const row& r) { return r.name == only; });
    ASSERT_NE(it, rows.end()) << "no row " << only;
    const I n = env("QORV_FI_N") != nullptr ? std::atoll(env("QORV_FI_N")) : 1;
    const result res = run_child(*it, n, env("QORV_FI_SITE"), timeout_s);
    std::cout << it->name << " N=" << n << ": " << res.outcome << "; " << res.allocs << " allocations"
              << (res.failed ? ", one failed" : ", none failed") << "; kept " << res.kept << " bytes\n";
    std::cout << "failed allocation:\n";
    for (void* f : res.site) std::cout << "  " << describe(f) << "\n";
    if (!res.end_frames.empty()) {
      std::cout << "main thread when it ended:\n";
      for (void* f : res.end_frames) std::cout << "  " << describe(f) << "\n";
    }
    for (const auto& [bytes, frames] : res.kept_blocks) {
      std::cout << "kept " << bytes << " bytes allocated at:\n";
      for (void* f : frames) std::cout << "  " << describe(f) << "\n";
    }
    for (const std::string& b : res.bad) ADD_FAILURE() << b;
    return;
  }

  // A failed call may keep a little more than an undisturbed one (an exception's message): not a
  // block of any operand or workspace.
  constexpr I slack = 1024;
  std::map<std::string, int> not_clean;
  int children = 0, injected = 0, unresolved = 0;
  std::ostringstream report;
  const auto started = std::chrono::steady_clock::now();
  const char* some = env("QORV_FI_ROWS");  // only the rows whose names contain it
  for (const row& r : rows) {
    if (some != nullptr && r.name.find(some) == std::string::npos) continue;
    const result count = run_child(r, 0, nullptr, timeout_s * 3);
    ++children;
    if (count.allocs < 0 || !count.bad.empty()) {
      ADD_FAILURE() << r.name << ": the undisturbed call did not run: " << count.ending << " "
                    << (count.bad.empty() ? "" : count.bad.front());
      continue;
    }
    // What an undisturbed call keeps (the queue's last event and the like), the smaller of two runs:
    // now and then a worker's cache is filled by the calling thread and kept beside it.
    const I baseline = std::max<I>(std::min(count.kept, run_child(r, 0, nullptr, timeout_s * 3).kept), 0);
    ++children;
    std::vector<I> ns = sample(count.allocs, r.every_thread);
    // A few children at a time: most of a child's time is the runtime's start, and a hung one only
    // waits.
    const auto row_start = std::chrono::steady_clock::now();
    std::vector<result> results(ns.size());
    fault_injection::in_lanes(ns.size(), 4, [&](std::size_t k) { results[k] = run_child(r, ns[k], nullptr, timeout_s); });
    std::cout << r.name << ": " << count.allocs << " allocations, " << ns.size() << " children, "
              << std::chrono::duration<double>(std::chrono::steady_clock::now() - row_start).count() << " s"
              << std::endl;
    for (result& res : results) {
      ++children;
      if (!res.failed && res.ending.empty()) continue;  // the call made fewer allocations this time
      ++injected;
      // The OpenMP runtime is loaded through the interop object's first resolution; without it, or
      // when the runtime fails a read of the object for want of memory (it reports a code for the
      // read then), or when the SYCL context or queue around an OpenCL or Kuvo interop's native
      // handles cannot be built (nothing is cached then), the interop object cannot be resolved, so
      // there is no queue to write info on: the entry's documented end for an interop object it
      // cannot resolve (true). The next call loads, reads and builds again (the follow-up call).
      const auto unresolved_interop = [](result& x) {
        if (!x.silent) return false;
        const bool unreadable = std::any_of(x.site.begin(), x.site.end(), [](void* f) {
          const std::string fn = function_of(f);
          if (fn.find("qorv_omp_load_lib") != std::string::npos) return true;
          if (fn.find("internal::omp::resolve(") != std::string::npos) return true;
          if (object_of(f).rfind("libomptarget", 0) != 0) return false;
          return fn == "omp_get_interop_int" || fn == "omp_get_interop_ptr" || fn == "omp_get_interop_str" ||
                 fn == "__tgt_get_interop_property";
        });
        if (!unreadable) x.bad.push_back("the entry ended without computing or writing info");
        return unreadable;
      };
      if (unresolved_interop(res)) ++unresolved;
      // A hang, or bytes kept, that the same failure does not bring about again is reported, not counted: the
      // machine may have held the child past its time, or a worker's cache been filled once. The rerun shows the
      // frames of the kept blocks, whose owner is the one who keeps them.
      result again;
      const bool forgiven = fault_injection::forgiven_on_rerun(
          res, baseline, slack,
          [&] {
            ++children;
            result x = run_child(r, res.n, nullptr, timeout_s * 2, true);
            unresolved_interop(x);
            return x;
          },
          [](I bytes) { return "the call keeps " + std::to_string(bytes) + " bytes more than an undisturbed one"; },
          &again);
      if (forgiven) {
        if (res.ending == "timeout")
          report << "[note] " << r.name << " N=" << res.n << ": timed out once, then ended (" << again.outcome
                 << ")\n";
        continue;
      }
      if (!again.kept_blocks.empty()) res.kept_blocks = again.kept_blocks;
      if (res.bad.empty()) continue;
      std::string site;
      std::string who = owner(res.site, &site);
      // Kept blocks belong to whoever holds the largest of them: the runtime for its own records (a
      // command's, made by the handler), else the library function that asked for the block (a USM
      // block the runtime allocated for it).
      std::string kept_where;
      if (res.ending.empty() && res.bad.size() == 1 && !res.kept_blocks.empty()) {
        const auto largest = std::max_element(res.kept_blocks.begin(), res.kept_blocks.end(),
                                              [](const auto& x, const auto& y) { return x.first < y.first; });
        const std::vector<void*>& frames = largest->second;
        const bool record = std::any_of(frames.begin(), frames.end(), [](void* f) {
          const std::string fn = function_of(f);
          return fn.find("sycl::handler::") != std::string::npos || fn.find("sycl::detail::") != std::string::npos;
        });
        const auto asked = std::find_if(frames.begin(), frames.end(), [](void* f) {
          const std::string o = object_of(f);
          return (o.rfind("libqorv_sycl_lapack", 0) == 0 || o.rfind("libqorv_core", 0) == 0) &&
                 function_of(f).find("tavrin::") != std::string::npos;
        });
        // The failed allocation's owner is the one who lost the block, unless the block is one of
        // the runtime's records, which only the runtime lets go of.
        if (record) who = "stand-in";
        kept_where = asked != frames.end() ? describe(*asked) : describe(frames.empty() ? nullptr : frames.front());
        kept_where += " (the largest, " + std::to_string(largest->first) + " bytes, at:";
        for (void* f : frames) kept_where += "\n      " + describe(f);
        kept_where += ")";
      }
      ++not_clean[who];
      std::ostringstream line;
      line << "[" << who << "] " << r.name << " N=" << res.n << ": ";
      for (std::size_t b = 0; b < res.bad.size(); ++b) line << (b ? "; " : "") << res.bad[b];
      line << "\n    failed allocation in " << site;
      if (!kept_where.empty()) line << "\n    kept blocks allocated in " << kept_where;
      if (!res.end_frames.empty()) {
        std::string end;
        owner(res.end_frames, &end);
        line << "\n    main thread at the end in " << end;
      }
      // A child that died shows where: a one-off under load cannot be rerun.
      if (res.ending.rfind("signal", 0) == 0) {
        line << "\n    failed allocation's stack:";
        for (std::size_t k = 0; k < std::min<std::size_t>(res.site.size(), 12); ++k) line << "\n      " << describe(res.site[k]);
        line << "\n    main thread's stack at the end:";
        for (std::size_t k = 0; k < std::min<std::size_t>(res.end_frames.size(), 16); ++k)
          line << "\n      " << describe(res.end_frames[k]);
      }
      line << "\n    reproduce: " << reproduction(r, res.n) << " " << ::testing::internal::GetArgvs()[0] << "\n";
      report << line.str();
      ADD_FAILURE() << line.str();
    }
  }
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  std::cout << rows.size() << " calls, " << children << " children, " << injected << " failed allocations, "
            << seconds << " s\n";
  if (unresolved > 0)
    std::cout << "OpenMP runtime not loaded, a read failed or no queue built: interop unresolved, nothing computed "
                 "or written: "
              << unresolved << "\n";
  for (const auto& [who, count] : not_clean) std::cout << "not clean, " << who << ": " << count << "\n";
  std::cout << report.str();
}

// What a failed call leaves the runtime's threads, they keep for their next work, once: the same failure a hundred
// times in one process holds no more memory at the end than after the first calls. The OpenMP getrf on the CPU
// device (LP64, the process's first call first), with no thread to be had for its host task (its work then
// completes with the error on a worker, which runs the LP64 narrowing kernels after it and makes its kernel state
// there), and with the narrowing of its pivots that cannot be submitted (info 2003).
TEST(FaultInjection, AFailureRepeatedAHundredTimesHoldsNoMore) {
  ASSERT_EQ(threads_of_process(), 1) << "the children are forked: nothing may run beside the test before";
  struct repeat_case {
    const char* what;
    const char* row;
    const char* site;
    bool everywhere;
  };
  // The host-task threads of the SYCL stand-in (blocking_post, blocking_threads) allocate only to start a thread:
  // a site independent of whether the C library still has a stack for it.
  const repeat_case cases[] = {
      {"no thread for a host task", "omp_dgetrf_first_call/cpu", "blocking_", true},
      {"no submission of the pivots' narrowing", "omp_dgetrf_first_call/cpu", "ilp64_to_lp64", false},
  };
  const std::vector<row> rows = table();
  for (const repeat_case& c : cases) {
    const auto r = std::find_if(rows.begin(), rows.end(), [&](const row& x) { return x.name == c.row; });
    ASSERT_NE(r, rows.end()) << c.row;
    const result res = fault_injection::run_child(
        [&](int fd) { repeat_child(*r, c.site, c.everywhere, 100, fd); }, 0, 120);
    EXPECT_TRUE(res.bad.empty()) << c.what << ": " << res.text;
    std::cout << c.what << ": " << res.outcome << "\n";
  }
}

// ---- Several failures in one OpenMP call -------------------------------------------------------------------

// Memory running short fails allocations anywhere, several in one call: the OpenMP dpotrf (of an SPD matrix, and of
// one that is not positive definite, whose factorization a failed kernel may leave to later kernels that find an
// info of their own), LP64 dgetrf, LP64
// dgetrf_batch_strided and dsyevd on warm OpenCL and Kuvo interops, waiting and with a callback, each called a
// hundred times in one child with a seeded draw failing one allocation of any thread in K (K half the allocations of
// an undisturbed call), and one in three once one has failed, so that what the call does to report its failure
// fails too; the resolution of the interop aside (an interop that cannot be resolved is told nothing, as
// documented). Every call must end with its right results and info, or with a
// library code (1000 and above) in info, in every matrix's entry of a batch: never info 0 or the matrix's own info
// over work that failed, never info left unwritten. The operands are shared memory of the bridge's queue, as an
// OpenMP runtime hands out memory of the interop's context.
enum class omp_routine { potrf, potrf_not_definite, getrf, getrf_batch, syevd };

struct random_row {
  std::string name;
  omp_routine routine;
  qorv_test::omp::runtime rt;
  ends road;
  on device;
};

// The operands of one routine's call in shared memory of the bridge's queue, set afresh before each call; outputs()
// gives them after it (info last, one entry per matrix).
struct omp_operands {
  omp_routine routine;
  sycl::queue* q;
  int n, batch = 1, lwork = 0, liwork = 0;
  double* a = nullptr;
  double* w = nullptr;
  double* work = nullptr;
  int* ipiv = nullptr;
  int* iwork = nullptr;
  int* info = nullptr;
  std::vector<double> init;

  // The workspace query of dsyevd is a call of its own: with a callback, its completion is waited for, so that its
  // callback is not taken for a later call's.
  omp_operands(omp_routine r, sycl::queue& queue, int order, bool callback) : routine(r), q(&queue), n(order) {
    if (r == omp_routine::getrf_batch) batch = 3;
    const std::size_t one = static_cast<std::size_t>(n) * static_cast<std::size_t>(n);
    for (int k = 0; k < batch; ++k) {
      const std::vector<double> m = r == omp_routine::potrf                ? spd(n, 30)
                                    : r == omp_routine::potrf_not_definite ? not_definite(n, 30)
                                    : r == omp_routine::syevd              ? spd(n, 31)
                                                                           : general(n, n, static_cast<unsigned>(32 + k));
      init.insert(init.end(), m.begin(), m.end());
    }
    a = sycl::malloc_shared<double>(one * batch, *q);
    ipiv = sycl::malloc_shared<int>(static_cast<std::size_t>(n) * batch, *q);
    info = sycl::malloc_shared<int>(static_cast<std::size_t>(batch), *q);
    w = sycl::malloc_shared<double>(static_cast<std::size_t>(n), *q);
    if (r == omp_routine::syevd) {
      double size = 0;
      int isize = 0, status = 0;
      const int query = -1;
      double* ws = sycl::malloc_shared<double>(1, *q);
      int* iws = sycl::malloc_shared<int>(1, *q);
      const int before = callbacks.load();
      qorv_lapack_dsyevd_omp_offload_lp64("V", "L", &n, a, &n, w, ws, &query, iws, &query, info, interop_of_query);
      while (callback && callbacks.load() == before) std::this_thread::sleep_for(std::chrono::milliseconds(1));
      size = ws[0];
      isize = iws[0];
      status = info[0];
      sycl::free(ws, *q);
      sycl::free(iws, *q);
      lwork = status == 0 ? static_cast<int>(size) : 1;
      liwork = status == 0 ? isize : 1;
      work = sycl::malloc_shared<double>(static_cast<std::size_t>(std::max(lwork, 1)), *q);
      iwork = sycl::malloc_shared<int>(static_cast<std::size_t>(std::max(liwork, 1)), *q);
    }
  }
  ~omp_operands() {
    for (void* p : {static_cast<void*>(a), static_cast<void*>(ipiv), static_cast<void*>(info), static_cast<void*>(w),
                    static_cast<void*>(work), static_cast<void*>(iwork)})
      if (p != nullptr) sycl::free(p, *q);
  }
  omp_operands(const omp_operands&) = delete;
  omp_operands& operator=(const omp_operands&) = delete;

  void reset() {
    std::copy(init.begin(), init.end(), a);
    std::fill(ipiv, ipiv + static_cast<std::ptrdiff_t>(n) * batch, 0);
    std::fill(w, w + n, 0.0);
    std::fill(info, info + batch, -7777);
  }
  void run(void* interop) {
    const int stride = n * n;
    switch (routine) {
      case omp_routine::potrf:
      case omp_routine::potrf_not_definite:
        qorv_lapack_dpotrf_omp_offload_lp64("L", &n, a, &n, info, interop);
        break;
      case omp_routine::getrf:
        qorv_lapack_dgetrf_omp_offload_lp64(&n, &n, a, &n, ipiv, info, interop);
        break;
      case omp_routine::getrf_batch:
        qorv_lapack_dgetrf_batch_strided_omp_offload_lp64(&n, &n, a, &n, &stride, ipiv, &n, &batch, info, interop);
        break;
      case omp_routine::syevd:
        qorv_lapack_dsyevd_omp_offload_lp64("V", "L", &n, a, &n, w, work, &lwork, iwork, &liwork, info, interop);
        break;
    }
  }
  // The results the routine computes (those it defines), without info.
  std::vector<double> results() const {
    std::vector<double> out(a, a + init.size());
    if (routine == omp_routine::potrf_not_definite) {
      out.push_back(0);  // leading_factor keeps what follows the matrix
      out = leading_factor(out, n);
    }
    if (routine == omp_routine::getrf || routine == omp_routine::getrf_batch)
      out.insert(out.end(), ipiv, ipiv + static_cast<std::ptrdiff_t>(n) * batch);
    if (routine == omp_routine::syevd) out.insert(out.end(), w, w + n);
    return out;
  }
  std::vector<int> infos() const { return std::vector<int>(info, info + batch); }
  static void* interop_of_query;
};
void* omp_operands::interop_of_query = nullptr;

// The bridge's queue of the child's interop, resolved before any failure is armed (which fills the bridge's caches);
// null, reported, when it cannot be.
sycl::queue* resolved_bridge(qorv_test::omp::interop& io) {
  sycl::queue* bridge = nullptr;
  int fr_id = 0, no_async_info = 0;
  void* callback = nullptr;
  if (lapack::interop_query(io.get(), &bridge, &fr_id, &no_async_info, &callback) != 0 || bridge == nullptr)
    say("bad the interop could not be resolved undisturbed");
  return bridge;
}

// Runs row r's calls in this child: an undisturbed one first, then `calls` with the seeded failures, then an
// undisturbed one again, which must give the first's results.
void random_child(const random_row& r, int calls, std::uint64_t seed, int fd) {
  if (r.device == on::cpu_default) setenv("SYCL_STANDIN_DEVICE", "cpu", 1);
  fault_injection::report_on(fd);
  qorv_test::omp::interop io(r.rt);
  if (r.road == ends::callback) io.set_callback(count_callback);
  // The first call resolves the interop and fills the bridge's caches: its queue holds the operands.
  sycl::queue* const bridge = resolved_bridge(io);
  if (bridge == nullptr) return;
  omp_operands::interop_of_query = io.get();
  const bool cholesky = r.routine == omp_routine::potrf || r.routine == omp_routine::potrf_not_definite;
  omp_operands x(r.routine, *bridge, cholesky ? 96 : 32, r.road == ends::callback);
  const auto call = [&] {
    const int before = callbacks.load();
    x.run(io.get());
    const auto started = std::chrono::steady_clock::now();
    while (r.road == ends::callback && callbacks.load() == before) {
      if (std::chrono::steady_clock::now() - started > std::chrono::seconds(20)) {
        say("bad no callback came");
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  };
  x.reset();
  fault_injection::arm_every_thread(0);
  call();
  const I allocs = fault_injection::disarm();
  const std::vector<double> want = x.results();
  const std::vector<int> want_info = x.infos();
  const int own = r.routine == omp_routine::potrf_not_definite ? 7 : 0;  // the matrices' own info
  if (std::any_of(want_info.begin(), want_info.end(), [&](int v) { return v != own; })) {
    say("bad the undisturbed call gave info " + std::to_string(want_info.front()));
    return;
  }
  // The ends this row does not ask about: the interop's resolution and the OpenMP runtime's own reads.
  static const char* const spared[] = {"omp7resolve", "libomptarget", "qorv_omp_load_lib", nullptr};
  const I one_in = std::max<I>(allocs / 2, 4), then_one_in = 3;
  int several = 0, coded = 0, right = 0;
  I failures = 0;
  for (int k = 0; k < calls; ++k) {
    x.reset();
    fault_injection::arm_at_random(seed + static_cast<std::uint64_t>(k), one_in, then_one_in, spared);
    call();
    fault_injection::disarm();
    const I failed = fault_injection::failures();
    failures += failed;
    if (failed >= 2) ++several;
    const std::vector<int> got = x.infos();
    const bool all_coded = std::all_of(got.begin(), got.end(), [](int v) { return v >= 1000; });
    const bool correct = got == want_info && same(x.results(), want);
    if (all_coded) ++coded;
    if (correct) ++right;
    if (!all_coded && !correct) {
      std::string infos;
      for (int v : got) infos += (infos.empty() ? "" : ",") + std::to_string(v);
      // Where the call's last failure fell.
      void* frames[24];
      const int depth = fault_injection::failed_site(frames, 24);
      std::string where;
      for (int f = 2; f < depth && f < 14; ++f) where += (f > 2 ? " < " : " ") + describe(frames[f]);
      say("bad call " + std::to_string(k) + " (seed " + std::to_string(seed + static_cast<std::uint64_t>(k)) + ", " +
          std::to_string(failed) + " failures) ended with info " + infos +
          (got == want_info ? " over wrong results" : "") + "; the last failure at:" + where);
    }
  }
  x.reset();
  call();
  if (x.infos() != want_info || !same(x.results(), want)) say("bad the next call's result is wrong");
  say("outcome " + std::to_string(calls) + " calls (one failure in " + std::to_string(one_in) + ", then in " +
      std::to_string(then_one_in) + ", of " +
      std::to_string(allocs) + " allocations), " + std::to_string(failures) + " failures, " +
      std::to_string(several) + " calls with two or more, " + std::to_string(coded) + " coded, " +
      std::to_string(right) + " right");
}

TEST(FaultInjection, SeveralFailuresInOneOpenMPCallEndInACode) {
  ASSERT_EQ(threads_of_process(), 1) << "the children are forked: nothing may run beside the test before";
  using qorv_test::omp::runtime;
  std::vector<random_row> rows;
  const struct {
    const char* name;
    omp_routine routine;
    on device;
  } routines[] = {{"dpotrf", omp_routine::potrf, on::gpu},
                  {"dpotrf_not_definite", omp_routine::potrf_not_definite, on::gpu},
                  {"dgetrf", omp_routine::getrf, on::cpu_default},
                  {"dgetrf_batch_strided", omp_routine::getrf_batch, on::gpu},
                  {"dsyevd", omp_routine::syevd, on::gpu}};
  for (const auto& x : routines)
    for (runtime rt : {runtime::opencl, runtime::kuvo})
      for (ends road : {ends::waits, ends::callback})
        rows.push_back({std::string(x.name) + "_" + qorv_test::omp::name(rt) +
                            (road == ends::waits ? "_waits" : "_callback"),
                        x.routine, rt, road, x.device});
  const int calls = env("QORV_FI_CALLS") != nullptr ? std::atoi(env("QORV_FI_CALLS")) : 96;
  const std::uint64_t seed = env("QORV_FI_SEED") != nullptr ? std::strtoull(env("QORV_FI_SEED"), nullptr, 10) : 84;
  const char* some = env("QORV_FI_ROWS");
  std::vector<const random_row*> chosen;
  for (const random_row& r : rows)
    if (some == nullptr || r.name.find(some) != std::string::npos) chosen.push_back(&r);
  std::vector<result> results(chosen.size());
  fault_injection::in_lanes(chosen.size(), 4, [&](std::size_t k) {
    // Each row its own seeds: the rows' failures fall at different places.
    results[k] = fault_injection::run_child(
        [&](int fd) { random_child(*chosen[k], calls, seed * 1000 + k * calls, fd); }, 0, 120);
  });
  for (std::size_t k = 0; k < chosen.size(); ++k) {
    const result& res = results[k];
    std::cout << chosen[k]->name << ": " << (res.ending.empty() ? res.outcome : res.ending) << "\n";
    EXPECT_TRUE(res.ending.empty()) << chosen[k]->name << " ended " << res.ending << ": " << res.text;
    for (const std::string& b : res.bad) ADD_FAILURE() << chosen[k]->name << ": " << b;
  }
}


// ---- LP64 solves and inverses from LU factors on a device that cannot launch a kernel ----------------------------

// The LP64 OpenMP solve and inverse from LU factors widen the caller's pivots by a kernel of their own before the
// host LAPACK reads them: on copies of the operands for a small system on the emulated GPU, on the caller's memory in
// a host task on the CPU device. On a device that cannot launch a kernel (every launch's allocation fails on threads
// that have launched none yet: all of a fresh process's, the calling thread's after a factorization on the CPU
// device) the widening and the copies fail after their submission, and what the host routine would read as pivots
// is whatever the blocks held. The call must end with a library code in info, write nothing outside its operands
// (a guard of n columns on either side of each) and leave its process going.
enum class lu_routine { getrs, getri };

void unlaunchable_child(lu_routine routine, on device, int fd) {
  if (device == on::cpu_default) setenv("SYCL_STANDIN_DEVICE", "cpu", 1);
  // The calling thread runs the call's kernels as it waits (shuffle mode would hand them to the warm workers).
  setenv("SYCL_STANDIN_SHUFFLE", "0", 1);
  fault_injection::report_on(fd);
  qorv_test::omp::interop io(qorv_test::omp::runtime::opencl);
  sycl::queue* const bridge = resolved_bridge(io);
  if (bridge == nullptr) return;
  const int n = 8, nrhs = 2, lwork = 4096, guard = n * n;
  const double untouched = -12345.0;
  const auto guarded = [&](int count) {
    double* block = sycl::malloc_shared<double>(static_cast<std::size_t>(count + 2 * guard), *bridge);
    std::fill(block, block + count + 2 * guard, untouched);
    return block;
  };
  double* a_block = guarded(n * n);
  double* b_block = guarded(n * nrhs);
  double *a = a_block + guard, *b = b_block + guard;
  double* work = sycl::malloc_shared<double>(static_cast<std::size_t>(lwork), *bridge);
  int* ipiv = sycl::malloc_shared<int>(static_cast<std::size_t>(n), *bridge);
  int* info = sycl::malloc_shared<int>(1, *bridge);
  // On the emulated GPU factors as getrf leaves them (a unit lower and an upper triangle in one matrix, no
  // interchanges), made on the host so that no kernel runs before the call; on the CPU device getrf's own.
  const std::vector<double> lu = general(n, n, 41);
  std::copy(lu.begin(), lu.end(), a);
  for (int i = 0; i < n; ++i) a[i + i * n] += n;
  std::fill(b, b + n * nrhs, 1.0);
  for (int i = 0; i < n; ++i) ipiv[i] = i + 1;
  if (device == on::cpu_default) {
    qorv_lapack_dgetrf_omp_offload_lp64(&n, &n, a, &n, ipiv, info, io.get());
    sycl::ext::standin::release_thread_kernel_state();
  }
  info[0] = -7777;
  fault_injection::exhaust_everywhere("run_nd_launch");
  if (routine == lu_routine::getrs)
    qorv_lapack_dgetrs_omp_offload_lp64("N", &n, &nrhs, a, &n, ipiv, b, &n, info, io.get());
  else
    qorv_lapack_dgetri_omp_offload_lp64(&n, a, &n, ipiv, work, &lwork, info, io.get());
  fault_injection::disarm();
  const auto intact = [&](const double* block, int count) {
    const auto untouched_at = [&](const double* p) { return *p == untouched; };
    std::vector<const double*> ends;
    for (int k = 0; k < guard; ++k) ends.insert(ends.end(), {block + k, block + guard + count + k});
    return std::all_of(ends.begin(), ends.end(), untouched_at);
  };
  if (!intact(a_block, n * n) || !intact(b_block, n * nrhs)) say("bad the call wrote outside its operands");
  if (info[0] < 1000) say("bad the call ended with info " + std::to_string(info[0]) + ", though no kernel could run");
  say("outcome info " + std::to_string(info[0]));
}

TEST(FaultInjection, AnLP64SolveFromLUFactorsOnADeviceThatCannotLaunchEndsInACode) {
  ASSERT_EQ(threads_of_process(), 1) << "the children are forked: nothing may run beside the test before";
  const struct {
    const char* name;
    lu_routine routine;
    on device;
  } rows[] = {{"dgetrs_lp64/gpu", lu_routine::getrs, on::gpu},
              {"dgetri_lp64/gpu", lu_routine::getri, on::gpu},
              {"dgetrs_lp64/cpu", lu_routine::getrs, on::cpu_default},
              {"dgetri_lp64/cpu", lu_routine::getri, on::cpu_default}};
  for (const auto& r : rows) {
    const result res =
        fault_injection::run_child([&](int fd) { unlaunchable_child(r.routine, r.device, fd); }, 0, 60);
    std::cout << r.name << ": " << (res.ending.empty() ? res.outcome : res.ending) << "\n";
    std::string stack;
    for (void* f : res.end_frames) stack += "\n  " + describe(f);
    EXPECT_TRUE(res.ending.empty()) << r.name << " ended " << res.ending << ", main thread at:" << stack;
    for (const std::string& b : res.bad) ADD_FAILURE() << r.name << ": " << b;
  }
}

// ---- LP64 grouped batches whose pivot table's building fails after submission ----------------------------------

// The LP64 grouped getrf and out-of-place getri keep 64-bit pivots in a device block behind a table of one address
// per matrix, which the later steps follow. A launch that fails after its submission completes with an asynchronous
// error and its dependents still run, so a table its building launch did not write must not be followed. In a
// fresh child (no thread has launched yet) the copy of the table the host wrote alone, or every launch, fails; the
// call must end right or with a library code in every info entry, write nothing
// outside its operands (a guard on either side of each matrix and pivot vector) and leave its process going.
enum class grouped_routine { getrf, getri_oop };

// L*U of the factors f of order n (a unit lower and an upper triangle in one matrix).
std::vector<double> lu_product(const double* f, int n) {
  std::vector<double> lu(static_cast<std::size_t>(n * n), 0.0);
  for (int j = 0; j < n; ++j)
    for (int i = 0; i < n; ++i)
      for (int l = 0; l <= std::min(i, j); ++l) lu[i + j * n] += (l == i ? 1.0 : f[i + l * n]) * f[l + j * n];
  return lu;
}
bool near(const std::vector<double>& got, const std::vector<double>& want, int n) {
  for (std::size_t e = 0; e < got.size(); ++e)
    if (!(std::abs(got[e] - want[e]) <= 1e-10 * n * n)) return false;
  return true;
}
// Whether inv is the inverse of L*U of the factors f without interchanges.
bool inverts(const double* f, const double* inv, int n) {
  const std::vector<double> lu = lu_product(f, n);
  std::vector<double> got(lu.size(), 0.0), identity(lu.size(), 0.0);
  for (int j = 0; j < n; ++j) {
    identity[j + j * n] = 1.0;
    for (int l = 0; l < n; ++l)
      for (int i = 0; i < n; ++i) got[i + j * n] += lu[i + l * n] * inv[l + j * n];
  }
  return near(got, identity, n);
}

void grouped_table_child(grouped_routine routine, on device, const char* site, int fd) {
  if (device == on::cpu_default) setenv("SYCL_STANDIN_DEVICE", "cpu", 1);
  setenv("SYCL_STANDIN_SHUFFLE", "0", 1);
  fault_injection::report_on(fd);
  qorv_test::omp::interop io(qorv_test::omp::runtime::opencl);
  sycl::queue* const bridge = resolved_bridge(io);
  if (bridge == nullptr) return;
  const int groups = 2, order[] = {4, 6}, sizes[] = {2, 3}, matrices = 5, guard = 64;
  const double untouched = -12345.0;
  const int untouched_pivot = -777;
  std::vector<std::pair<const void*, int>> guarded;  // each operand's block and its length, guard excluded
  const auto block = [&](auto* type, int count, auto fill) {
    using E = std::remove_pointer_t<decltype(type)>;
    E* b = sycl::malloc_shared<E>(static_cast<std::size_t>(count + 2 * guard), *bridge);
    std::fill(b, b + count + 2 * guard, fill);
    guarded.emplace_back(b, count);
    return b + guard;
  };
  // getrf's matrices, getri's factors (a unit lower and an upper triangle in one matrix, no interchanges).
  std::vector<std::vector<double>> initial;
  double** a = sycl::malloc_shared<double*>(matrices, *bridge);
  double** ainv = sycl::malloc_shared<double*>(matrices, *bridge);
  int** ipiv = sycl::malloc_shared<int*>(matrices, *bridge);
  int* info = sycl::malloc_shared<int>(matrices, *bridge);
  for (int g = 0, k = 0; g < groups; ++g)
    for (int j = 0; j < sizes[g]; ++j, ++k) {
      const int n = order[g];
      a[k] = block(static_cast<double*>(nullptr), n * n, untouched);
      ainv[k] = block(static_cast<double*>(nullptr), n * n, untouched);
      ipiv[k] = block(static_cast<int*>(nullptr), n, untouched_pivot);
      initial.push_back(general(n, n, 43 + k));
      std::copy(initial.back().begin(), initial.back().end(), a[k]);
      for (int i = 0; i < n; ++i) ipiv[k][i] = i + 1;
    }
  std::fill(info, info + matrices, -7777);
  sycl::ext::standin::release_thread_kernel_state();
  fault_injection::exhaust_everywhere(site);
  if (routine == grouped_routine::getrf)
    qorv_lapack_dgetrf_batch_omp_offload_lp64(order, order, a, order, ipiv, &groups, sizes, info, io.get());
  else
    qorv_lapack_dgetri_oop_batch_omp_offload_lp64(order, const_cast<const double**>(a), order,
                                                  const_cast<const int**>(ipiv), ainv, order, &groups, sizes, info,
                                                  io.get());
  fault_injection::disarm();
  bool intact = true;
  for (const auto& [b, count] : guarded)
    for (int k = 0; k < guard; ++k)
      for (const int at : {k, guard + count + k}) {
        // A pivot block is told from a matrix block by its filler.
        const auto* d = static_cast<const double*>(b);
        const auto* p = static_cast<const int*>(b);
        if (d[0] == untouched ? d[at] != untouched : p[at] != untouched_pivot) intact = false;
      }
  if (!intact) say("bad the call wrote outside its operands");
  // For getrf, L*U with its interchanges undone gives the matrix back; for getri, the inverse of L*U.
  const auto right = [&](int k, int n) {
    if (routine == grouped_routine::getri_oop) return inverts(initial[static_cast<std::size_t>(k)].data(), ainv[k], n);
    std::vector<double> got = lu_product(a[k], n);
    for (int i = n - 1; i >= 0; --i) {
      const int p = ipiv[k][i] - 1;
      if (p < i || p >= n) return false;
      for (int j = 0; j < n; ++j) std::swap(got[i + j * n], got[p + j * n]);
    }
    return near(got, initial[static_cast<std::size_t>(k)], n);
  };
  std::string codes;
  for (int g = 0, k = 0; g < groups; ++g)
    for (int j = 0; j < sizes[g]; ++j, ++k) {
      codes += " " + std::to_string(info[k]);
      if (info[k] < 1000 && !(info[k] == 0 && right(k, order[g])))
        say("bad matrix " + std::to_string(k) + " ended with info " + std::to_string(info[k]) + " over a wrong result");
    }
  say("outcome info" + codes);
}

TEST(FaultInjection, AnLP64GroupedBatchWhosePivotTableWasNotBuiltEndsInACode) {
  ASSERT_EQ(threads_of_process(), 1) << "the children are forked: nothing may run beside the test before";
  const struct {
    const char* name;
    grouped_routine routine;
    const char* site;  // under which every thread's allocations fail: the table's copy, or every launch's
  } kinds[] = {{"dgetrf_batch_lp64/table", grouped_routine::getrf, "pivot_table"},
               {"dgetrf_batch_lp64/unlaunchable", grouped_routine::getrf, "run_nd_launch"},
               {"dgetri_oop_batch_lp64/table", grouped_routine::getri_oop, "pivot_table"},
               {"dgetri_oop_batch_lp64/unlaunchable", grouped_routine::getri_oop, "run_nd_launch"}};
  for (const auto& r : kinds)
    for (const on device : {on::gpu, on::cpu_default}) {
      const std::string name = std::string(r.name) + (device == on::gpu ? "/gpu" : "/cpu");
      const result res = fault_injection::run_child(
          [&](int fd) { grouped_table_child(r.routine, device, r.site, fd); }, 0, 60);
      std::cout << name << ": " << (res.ending.empty() ? res.outcome : res.ending) << "\n";
      std::string stack;
      for (void* f : res.end_frames) stack += "\n  " + describe(f);
      EXPECT_TRUE(res.ending.empty()) << name << " ended " << res.ending << ", main thread at:" << stack;
      for (const std::string& b : res.bad) ADD_FAILURE() << name << ": " << b;
    }
}

// The grouped getri_batch fills the pointer table of its work matrices in its scratchpad; for one group on the
// emulated GPU a kernel did. When that kernel's launch, or every launch, fails after its submission (a fresh child:
// no thread has launched yet) the call must still write nothing outside its operands and scratchpad (each matrix
// and the scratchpad guarded on either side; the scratchpad holding in every word the address of memory the call was
// not given, as a scratchpad used before may) and leave its process
// going: the failure reaches the queue's asynchronous handler, or the matrices hold their inverses.
// With nth > 0 the nth allocation of the calling thread under `site` fails instead, in shuffle mode, where a copy the
// call submitted before the failure may still be waiting to run as the call unwinds: the scratchpad must then hold no
// word of a freed block (the quarantine's pattern), which that copy would have read.
void grouped_getri_child(const char* site, I nth, int fd) {
  setenv("SYCL_STANDIN_SHUFFLE", nth > 0 ? "1" : "0", 1);
  fault_injection::report_on(fd);
  std::vector<std::string> async_errors;
  sycl::queue q(sycl::gpu_selector_v, [&](sycl::exception_list list) {
    for (const std::exception_ptr& e : list) {
      try {
        std::rethrow_exception(e);
      } catch (...) {
        bool documented = true;
        async_errors.push_back(exception_kind(documented) + (documented ? "" : " (undocumented)"));
      }
    }
  });
  std::int64_t n[] = {6}, lda[] = {6}, sizes[] = {3};
  const int order = 6, matrices = 3, guard = 64;
  const double untouched = -12345.0;
  const std::int64_t size = lapack::getri_batch_scratchpad_size<double>(q, n, lda, 1, sizes);
  std::vector<std::pair<double*, std::int64_t>> guarded;
  const auto block = [&](std::int64_t count, double fill) {
    double* b = sycl::malloc_shared<double>(static_cast<std::size_t>(count + 2 * guard), q);
    std::fill(b, b + guard, untouched);
    std::fill(b + guard, b + guard + count, fill);
    std::fill(b + guard + count, b + count + 2 * guard, untouched);
    guarded.emplace_back(b, count);
    return b + guard;
  };
  double** a = sycl::malloc_shared<double*>(matrices, q);
  std::int64_t** ipiv = sycl::malloc_shared<std::int64_t*>(matrices, q);
  std::vector<std::vector<double>> factors;
  for (int k = 0; k < matrices; ++k) {
    factors.push_back(general(order, order, 47 + k));
    a[k] = block(order * order, 0.0);
    std::copy(factors.back().begin(), factors.back().end(), a[k]);
    ipiv[k] = sycl::malloc_shared<std::int64_t>(order, q);
    for (int i = 0; i < order; ++i) ipiv[k][i] = i + 1;
  }
  // What an earlier call may leave in a scratchpad: here the address of memory the call was not given, in every word.
  std::vector<double> elsewhere(static_cast<std::size_t>(order * order), untouched);
  double stale = 0;
  const double* elsewhere_at = elsewhere.data();
  std::memcpy(&stale, &elsewhere_at, sizeof stale);
  double* scratchpad = block(size, stale);
  sycl::ext::standin::release_thread_kernel_state();
  if (nth > 0)
    fault_injection::arm(nth, site);
  else
    fault_injection::exhaust_everywhere(site);
  try {
    lapack::getri_batch(q, n, a, lda, ipiv, 1, sizes, scratchpad, size, {}).wait();
  } catch (...) {
    bool documented = true;
    const std::string kind = exception_kind(documented);
    if (!documented) say("bad the call threw " + kind);
    async_errors.push_back(kind);
  }
  q.wait();
  fault_injection::disarm();
  q.throw_asynchronous();
  for (const auto& [b, count] : guarded)
    if (!std::all_of(b, b + guard, [&](double x) { return x == untouched; }) ||
        !std::all_of(b + guard + count, b + count + 2 * guard, [&](double x) { return x == untouched; }))
      say("bad the call wrote outside its operands");
  if (!std::all_of(elsewhere.begin(), elsewhere.end(), [&](double x) { return x == untouched; }))
    say("bad the call wrote through a stale word of its scratchpad");
  std::uint64_t freed_word = 0;
  std::memset(&freed_word, 0xDB, sizeof freed_word);  // the quarantine's pattern (allocator.cpp)
  for (std::int64_t i = 0; i < size; ++i)
    if (std::memcmp(scratchpad + i, &freed_word, sizeof freed_word) == 0) {
      say("bad the call copied freed memory into its scratchpad");
      break;
    }
  bool all_right = true;
  for (int k = 0; k < matrices; ++k) all_right = all_right && inverts(factors[k].data(), a[k], order);
  if (!all_right && async_errors.empty()) say("bad the inverses are wrong and nothing was reported");
  say("outcome " + (async_errors.empty() ? std::string("right") : async_errors.front()));
}

TEST(FaultInjection, AGroupedInverseWhosePointerTableWasNotFilledReportsIt) {
  ASSERT_EQ(threads_of_process(), 1) << "the children are forked: nothing may run beside the test before";
  const struct {
    const char* name;
    const char* site;
  } kinds[] = {{"getri_batch_group/table/gpu", "get_ptr_array"},
               {"getri_batch_group/unlaunchable/gpu", "run_nd_launch"}};
  for (const auto& r : kinds) {
    const result res = fault_injection::run_child([&](int fd) { grouped_getri_child(r.site, 0, fd); }, 0, 60);
    std::cout << r.name << ": " << (res.ending.empty() ? res.outcome : res.ending) << "\n";
    std::string stack;
    for (void* f : res.end_frames) stack += "\n  " + describe(f);
    EXPECT_TRUE(res.ending.empty()) << r.name << " ended " << res.ending << ", main thread at:" << stack;
    for (const std::string& b : res.bad) ADD_FAILURE() << r.name << ": " << b;
  }
}

// The pointer table's host words travel by a copy, which the call submits before anything else that may fail under
// the same step: a later failure there must not free the words while the copy may still read them. Every allocation
// of that step in turn, each child twice (shuffle mode draws when the copy runs).
TEST(FaultInjection, AGroupedInverseFailingBesideItsTableCopyReadsNoFreedMemory) {
  ASSERT_EQ(threads_of_process(), 1) << "the children are forked: nothing may run beside the test before";
  for (I nth = 1; nth <= 16; ++nth)
    for (int twice = 0; twice < 2; ++twice) {
      const result res =
          fault_injection::run_child([&](int fd) { grouped_getri_child("get_ptr_array", nth, fd); }, nth, 60);
      EXPECT_TRUE(res.ending.empty()) << "N=" << nth << " ended " << res.ending;
      for (const std::string& b : res.bad) ADD_FAILURE() << "N=" << nth << ": " << b;
    }
}

// In verbose mode, a call whose line cannot be made (every allocation under the printer fails, on the calling
// thread) has submitted its work all the same: it must return its event, as the OpenMP entries go on without the
// line, and not leave by an exception while that work still runs on operands its caller would then free. The
// call's work waits for a host task of a tenth of a second, so it is still pending when the line is printed.
void unprintable_line_child(bool on_buffers, int fd) {
  fault_injection::report_on(fd);
  sycl::queue q(sycl::gpu_selector_v);
  const I n = 8, batch = 2, stride = n * n, count = stride * batch;
  std::vector<double> start(static_cast<std::size_t>(count));
  for (I k = 0; k < batch; ++k) {
    const std::vector<double> m = general(n, n, 61 + unsigned(k));
    std::copy(m.begin(), m.end(), start.begin() + k * stride);
  }
  double* a = sycl::malloc_shared<double>(static_cast<std::size_t>(count), q);
  I* ipiv = sycl::malloc_shared<I>(static_cast<std::size_t>(n * batch), q);
  std::copy(start.begin(), start.end(), a);
  const I size = lapack::getrf_batch_scratchpad_size<double>(q, n, n, n, stride, n, batch);
  double* scratchpad = sycl::malloc_device<double>(static_cast<std::size_t>(size), q);
  std::vector<double> seen;
  std::string thrown;
  qorv_core_test_set_verbose_mode(1);
  fault_injection::exhaust("print_verbose_gpu_info");
  try {
    if (!on_buffers) {
      const sycl::event late = q.submit([](sycl::handler& h) {
        h.host_task([] { std::this_thread::sleep_for(std::chrono::milliseconds(100)); });
      });
      lapack::getrf_batch(q, n, n, a, n, stride, ipiv, n, batch, scratchpad, size, {late}).wait();
    } else {
      sycl::buffer<double, 1> ba(a, sycl::range<1>(static_cast<std::size_t>(count)));
      sycl::buffer<I, 1> bp(ipiv, sycl::range<1>(static_cast<std::size_t>(n * batch)));
      sycl::buffer<double, 1> bw{sycl::range<1>(static_cast<std::size_t>(size))};
      lapack::getrf_batch(q, n, n, ba, n, stride, bp, n, batch, bw, size);
    }
  } catch (...) {
    bool documented = true;
    thrown = exception_kind(documented);
    seen.assign(a, a + count);
  }
  fault_injection::disarm();
  qorv_core_test_set_verbose_mode(0);
  q.wait();
  if (!thrown.empty())
    say("bad the call threw " + thrown +
        (std::equal(seen.begin(), seen.end(), a) ? std::string() : std::string(", its work still running")));
  else if (std::equal(start.begin(), start.end(), a))
    say("bad the matrices were not factored");
  say("outcome " + (thrown.empty() ? std::string("returned") : thrown));
}

TEST(FaultInjection, ACallWhoseVerboseLineCannotBeMadeReturns) {
  ASSERT_EQ(threads_of_process(), 1) << "the children are forked: nothing may run beside the test before";
  for (const bool on_buffers : {false, true}) {
    const char* name = on_buffers ? "getrf_batch/buffer" : "getrf_batch/usm";
    const result res = fault_injection::run_child([&](int fd) { unprintable_line_child(on_buffers, fd); }, 0, 60);
    std::cout << name << ": " << (res.ending.empty() ? res.outcome : res.ending) << "\n";
    EXPECT_TRUE(res.ending.empty()) << name << " ended " << res.ending;
    for (const std::string& b : res.bad) ADD_FAILURE() << name << ": " << b;
  }
}

// A buffer call that meets a failed allocation of its verbose frame's buffer walk (the Nth, for each N the walk
// makes), with verbose mode off or in mode 2, must not leave by an exception once its work is submitted: the
// exception would say the call failed while its work goes on and changes the caller's buffers.
void buffer_walk_child(int mode, I nth, int fd) {
  fault_injection::report_on(fd);
  qorv_core_test_set_verbose_mode(mode);
  sycl::queue q(sycl::gpu_selector_v, [](sycl::exception_list) {});
  const I n = 8, size = lapack::getrf_scratchpad_size<double>(q, n, n, n);
  std::vector<double> a = general(n, n, 71);
  const std::vector<double> start = a;
  std::string thrown;
  bool failed = false;
  I allocs = 0;
  {
    sycl::buffer<double, 1> ba(a.data(), sycl::range<1>(static_cast<std::size_t>(n * n)));
    sycl::buffer<I, 1> bp{sycl::range<1>(static_cast<std::size_t>(n))};
    sycl::buffer<double, 1> bw{sycl::range<1>(static_cast<std::size_t>(size))};
    fault_injection::arm(nth, "verbose_buffer_sync");
    try {
      lapack::getrf(q, n, n, ba, n, bp, bw, size);
    } catch (...) {
      bool documented = true;
      thrown = exception_kind(documented);
    }
    failed = fault_injection::failed();
    allocs = fault_injection::site_allocations();
    fault_injection::disarm();
  }
  if (!thrown.empty() && a != start) say("bad the call threw " + thrown + " and its work changed the matrix");
  say("allocs " + std::to_string(allocs) + " failed " + std::to_string(failed ? 1 : 0));
  say("outcome " + (thrown.empty() ? std::string("returned") : thrown));
}

TEST(FaultInjection, ABufferCallWhoseVerboseWalkFailsReturnsOnceItsWorkIsSubmitted) {
  ASSERT_EQ(threads_of_process(), 1) << "the children are forked: nothing may run beside the test before";
  for (const int mode : {0, 2})
    for (I nth = 1; nth <= 256; ++nth) {
      const std::string name = "getrf/buffer mode " + std::to_string(mode) + " N=" + std::to_string(nth);
      const result res = fault_injection::run_child([&](int fd) { buffer_walk_child(mode, nth, fd); }, nth, 60);
      EXPECT_TRUE(res.ending.empty()) << name << " ended " << res.ending;
      for (const std::string& b : res.bad) ADD_FAILURE() << name << ": " << b;
      if (!res.failed) break;
    }
}

}  // namespace
