// Allocation failures under every family: for each call of the table (on the emulated GPU and on the CPU
// device, whatever the run's default device, USM and buffers, and two OpenMP entries; a few rows on the CPU
// device alone, among them the OpenMP getrf on OpenCL and Kuvo interop objects), the Nth allocation the calling
// thread makes during the call fails, in a child process of its own, for N = 1, 2, ... up to 40 and then a
// spread up to the count of the allocations a call makes. Each failure must end in what the routine documents
// (std::bad_alloc, sycl::exception, the library's exceptions; a code in info for the OpenMP entries), or the
// call completes with the right result; nothing is written into freed memory (allocator.hpp's quarantine); and
// the process stays healthy: the same call on fresh data then gives the result an undisturbed call gave, and
// the process holds no more memory than it held before the failure. A child that hangs is killed after a
// timeout. Two rows make the failing call the process's first, where the host library and the OpenMP runtime
// are opened.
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

#include <algorithm>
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
#include <vector>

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
  ~problem() {
    all_.clear();
    if (release) release();
  }
  std::function<void()> run;
  std::function<void()> release;

 private:
  sycl::queue& q_;
  bool usm_;
  std::vector<std::unique_ptr<operand_base>> all_;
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
};

using mk = std::function<void(sycl::queue&, problem&, bool, I)>;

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
  // The CPU device's own roads: the host core's recursive LU with its leaf workspace (an order above the
  // small-matrix road), its batched LU, and the OpenMP getrf on a CPU-device interop.
  rows.push_back({"getrf_cpu/buffer", false, 600, false, getrf, on::cpu, true});
  rows.push_back({"getrf_batch_strided_cpu/usm", true, 80, false, getrf_batch_strided, on::cpu, true});
  rows.push_back({"omp_dgetrf_cpu", true, 64, false, omp_getrf, on::cpu, true});
  // The OpenMP getrf on an OpenCL interop (waiting) and a Kuvo one without async information (the Kuvo event
  // check), made afresh for each call, so that the armed call builds the queue around the native handles in the
  // bridge's caches. ILP64, whose CPU road is one host task: the LP64 narrowing kernels may run on the calling
  // thread, and a kernel's failure there is an asynchronous error of a queue the bridge made without a handler,
  // which no one hears (the call reports success with what that kernel writes left unwritten).
  const auto omp_native = [](qorv_test::omp::runtime rt) {
    return mk([rt](sycl::queue&, problem& p, bool, I n) {
      auto* a = &p.add(general(n, n, 23));
      auto* ipiv = &p.add(zeros<long>(n));
      auto* info = &p.add(std::vector<long>{-7777});
      auto* io = new qorv_test::omp::interop(rt);
      if (rt == qorv_test::omp::runtime::kuvo) io->fail(omptarget_standin_async);
      p.release = [io] { delete io; };
      p.run = [a, ipiv, info, io, n, rt] {
        const long m = n;
        qorv_lapack_dgetrf_omp_offload_ilp64(&m, &m, a->usm, &m, ipiv->usm, info->usm, io->get());
        // Without async information the call may return before its work has run: the OpenMP runtime then
        // waits on the interop's queue itself, as here before the outputs are read.
        if (rt != qorv_test::omp::runtime::kuvo) return;
        sycl::queue* queue = nullptr;
        int fr_id = 0, no_async_info = 0;
        void* callback = nullptr;
        if (lapack::interop_query(io->get(), &queue, &fr_id, &no_async_info, &callback) == 0) queue->wait();
      };
    });
  };
  rows.push_back({"omp_dgetrf_ilp64_opencl_cpu", true, 64, false, omp_native(qorv_test::omp::runtime::opencl),
                  on::cpu_default});
  rows.push_back({"omp_dgetrf_ilp64_kuvo_cpu", true, 64, false, omp_native(qorv_test::omp::runtime::kuvo),
                  on::cpu_default});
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
// "allocs <count> failed <0|1>", "outcome <text>", "bad <reason>" for anything that is not clean.
void child(const row& r, I nth, const char* site, int fd, bool kept_frames) {
  if (kept_frames) setenv("QORV_FI_KEPT", "1", 1);
  // A caller whose cores are all busy: the host core's one-thread roads, whatever the machine's load (the core
  // reads its budget once, at its first call).
  if (r.own_thread) setenv("QORV_CORE_THREADS", "1", 1);
  // The hook that holds the call's host tasks for its thread (hold_host_tasks_for_submitter) does nothing in shuffle
  // mode, whose dispatcher takes every command: the host work would run on another thread, not under the failure.
  // The runtime reads the mode once, at its start, which comes after the fork.
  if (r.own_thread) setenv("SYCL_STANDIN_SHUFFLE", "0", 1);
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
  // The result of an undisturbed call (made after the failure on cold rows, whose failing call is
  // the process's first).
  std::vector<double> want;
  I before = 0;
  if (!r.cold) {
    const int warm = std::getenv("QORV_FI_WARM") != nullptr ? std::atoi(std::getenv("QORV_FI_WARM")) : 2;
    for (int k = 0; k < warm; ++k) {
      auto p = fresh();
      p->run();
      want = p->outputs();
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
    fault_injection::arm(nth, site);
    try {
      p->run();
    } catch (...) {
      outcome = exception_kind(clean);
    }
    allocs = fault_injection::disarm();
    failed = fault_injection::failed();
  };
  if (r.own_thread) {
    // The thread ends before anything is counted: what it keeps for itself must be freed as it ends.
    sycl::ext::standin::hold_host_tasks_for_submitter(true);
    std::thread([&] {
      armed_call();
      q.wait();  // the held host tasks of a call that failed before it waited
    }).join();
    sycl::ext::standin::hold_host_tasks_for_submitter(false);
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
    got = p->outputs();
    p.reset();
  } catch (...) {
    bool documented = true;
    say("bad the operands could not be read back: " + exception_kind(documented));
  }
  for (const std::string& e : async_errors) outcome += "; asynchronous " + e;
  say("outcome " + outcome);
  if (!clean) say("bad " + outcome);

  // The follow-up call on fresh data.
  std::vector<double> follow;
  try {
    auto again = fresh();
    again->run();
    q.wait_and_throw();
    follow = again->outputs();
  } catch (...) {
    bool documented = true;
    say("bad the next call failed: " + exception_kind(documented));
  }
  if (r.cold) {
    want = follow;
    auto third = fresh();
    third->run();
    follow = third->outputs();
  }
  if (!follow.empty() && !same(follow, want)) say("bad the next call's result is wrong");
  // An OpenMP entry reports through info (its last output): the next call must have computed (info
  // 0), and an entry that ends without writing info computed nothing and said nothing.
  const bool omp = r.name.rfind("omp_", 0) == 0;
  if (omp && !follow.empty() && follow.back() != 0)
    say("bad the next call did not compute (info " + std::to_string(follow.back()) + ")");
  if (omp && outcome == "completed" && !got.empty() && got.back() == -7777) {
    say("silent the entry ended without computing or writing info");
  } else if (outcome == "completed" && async_errors.empty() && !got.empty() && !same(got, want) &&
             (!omp || got.back() == 0)) {
    say("bad the call completed with a wrong result");
  }
  std::vector<double>().swap(got);
  std::vector<double>().swap(follow);
  q.wait();
  if (fault_injection::drain_quarantine() > 0) say("bad freed memory was written");
  if (!r.cold) {
    // The state this thread keeps for the work-groups it runs itself while it waits (made at its first such
    // launch, grown by a larger one: its stacks, and the records of a group's work-items, 6,144 bytes for the
    // library's 256-wide groups) is the runtime's and the thread's, not the call's: whether the call made it
    // depends on whether a worker took each launch first.
    sycl::ext::standin::release_thread_kernel_state();
    const I kept = fault_injection::tracked_live_bytes() - before;
    if (std::getenv("QORV_FI_KEPT") != nullptr) fault_injection::report_kept();
    say("kept " + std::to_string(kept));
  }
}

// ---- The parent --------------------------------------------------------------------------------------

// Runs one child of row r with a timeout; the lines it wrote, and how it ended.
result run_child(const row& r, I nth, const char* site, int timeout_s, bool kept_frames = false) {
  return fault_injection::run_child([&](int fd) { child(r, nth, site, fd, kept_frames); }, nth, timeout_s);
}

// The values of N to try for a call of `count` allocations: each up to 40, then 12 more spread
// evenly up to the last.
std::vector<I> sample(I count) {
  constexpr I every = 40, more = 12;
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
    std::vector<I> ns = sample(count.allocs);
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

}  // namespace
