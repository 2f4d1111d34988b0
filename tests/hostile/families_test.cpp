// Hostile input through the public interface of the families beside LU and Cholesky: QR and its batches, Q
// generation and application, least squares, gesv, the grouped solves and inverses, the host-only routines,
// the eigen-solvers and the SVD. Every case runs on both devices and, where the routine has both, both memory
// models: a missing operand (a null USM pointer, or a buffer one element short with guard elements after it),
// sizes and strides whose products overflow 64 bits (as elements, or as bytes only), negative counts, and for
// the grouped forms null entries of a pointer array and pointer arrays that a dependency fills only after the
// call. Each case ends in the library's own exception at the operand's position (or completes, for the late
// pointer arrays), nothing after the caller's storage changes, and nothing hangs. The same call with nothing
// wrong completes (on a GPU the small sizes take every family's host-copy road, on the CPU device its host
// tasks). The grouped forms' per-group arrays are the caller's plain host memory, read during the call: a
// caller may reuse or free them once it returns, while the call's work still waits for its dependencies.
#include <tavrin/qorv/lapack.hpp>

#include <gtest/gtest.h>

#include "../common/callable.hpp"
#include "kit.hpp"

#include <algorithm>
#include <chrono>
#include <complex>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <type_traits>
#include <vector>

namespace lapack = tavrin::qorv::lapack;
using namespace tavrin::qorv;

namespace {

using namespace hostile_kit;

// --- Problems ----------------------------------------------------------------------------------------------------

// The sizes of one call; every routine reads the ones it has. Strided batches keep their operands `stride`
// elements apart (more than any one footprint below), grouped ones put `batch` problems into one group.
struct sizes {
  I m = 6, n = 4, k = 3, nrhs = 2, ld = 7, stride = 40, batch = 3;
};

I fp(I rows, I cols, I ld) { return rows <= 0 || cols <= 0 ? 0 : (cols - 1) * ld + rows; }
I strided(const sizes& p, I one) { return (p.batch - 1) * p.stride + one; }

// An operand: its parameter name and position (the queue is 1), whether it holds integers, the elements a
// call with the base sizes touches (none given: the scratchpad, sized by the routine's query).
struct arg {
  const char* name;
  long position;
  bool ints;
  qorv_test::callable<I(const sizes&)> count;
};
arg t_arg(const char* name, long position, qorv_test::callable<I(const sizes&)> count) {
  return {name, position, false, std::move(count)};
}
arg i_arg(const char* name, long position, qorv_test::callable<I(const sizes&)> count) {
  return {name, position, true, std::move(count)};
}
arg scratch_arg(long position) { return {"scratchpad", position, false, nullptr}; }

// The operands of a call: guarded storage per argument, and for the grouped forms the pointer arrays over them.
class operands {
 public:
  std::vector<std::unique_ptr<storage>> all;
  std::size_t null_operand = ~std::size_t(0);  // passed as a null pointer (array)
  std::size_t null_entry = ~std::size_t(0);    // the second entry of this operand's pointer array is null
  bool late = false;                           // pointer arrays are filled by a dependency
  I scratch_size = 0;
  std::vector<sycl::event> deps;
  qorv_test::callable<void()> after_return;    // runs once a grouped call has returned, before its event is awaited

  T* d(std::size_t i) { return null_operand == i ? nullptr : static_cast<guarded<T>*>(all[i].get())->pointer(); }
  I* ix(std::size_t i) { return null_operand == i ? nullptr : static_cast<guarded<I>*>(all[i].get())->pointer(); }
  sycl::buffer<T, 1>& db(std::size_t i) { return static_cast<guarded<T>*>(all[i].get())->buffer(); }
  sycl::buffer<I, 1>& ixb(std::size_t i) { return static_cast<guarded<I>*>(all[i].get())->buffer(); }

  // A pointer array of `count` problems `stride` elements apart in operand i.
  template <typename E>
  E** pointers(sycl::queue& q, std::size_t i, I count, I stride, E* base) {
    if (null_operand == i) return nullptr;
    // No more entries than the operand's storage serves: a call must refuse a larger count before reading them.
    const auto n = static_cast<std::size_t>(std::clamp<I>(count, 1, sizes{}.batch));
    auto* array = sycl::malloc_shared<E*>(n, q);
    arrays_.push_back({array, &q});
    std::vector<E*> entries(n, nullptr);
    for (std::size_t j = 0; j < n && count > 0; ++j) entries[j] = base + j * stride;
    if (null_entry == i && n > 1) entries[1] = nullptr;
    if (!late) {
      std::copy(entries.begin(), entries.end(), array);
      return array;
    }
    // Filled by a host task that finishes well after the call has been made: the call may read the array only
    // once its dependencies are complete.
    std::fill(array, array + n, nullptr);
    deps.push_back(q.submit([&](sycl::handler& h) {
      h.host_task([array, entries] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        std::copy(entries.begin(), entries.end(), array);
      });
    }));
    return array;
  }
  T** tp(sycl::queue& q, std::size_t i, I count, I stride) {
    return pointers<T>(q, i, count, stride, static_cast<guarded<T>*>(all[i].get())->pointer());
  }
  I** ip(sycl::queue& q, std::size_t i, I count, I stride) {
    return pointers<I>(q, i, count, stride, static_cast<guarded<I>*>(all[i].get())->pointer());
  }

  ~operands() {
    for (const auto& a : arrays_) sycl::free(a.first, *a.second);
  }

 private:
  std::vector<std::pair<void*, sycl::queue*>> arrays_;
};

// The operands as one memory model sees them, so that one generic call serves both overloads.
template <bool Usm>
struct view {
  operands& o;
  decltype(auto) t(std::size_t i) {
    if constexpr (Usm) return o.d(i);
    else return o.db(i);
  }
  decltype(auto) ints(std::size_t i) {
    if constexpr (Usm) return o.ix(i);
    else return o.ixb(i);
  }
  I scratch() const { return o.scratch_size; }
};

enum class form { plain, grouped, cpu_only, gpu_only };

using call_fn = qorv_test::callable<void(sycl::queue&, const sizes&, operands&, bool usm)>;

// A call written once over both memory models: the USM overload's event is waited for.
template <typename F>
call_fn both(F f) {
  return [f](sycl::queue& q, const sizes& p, operands& o, bool usm) {
    if (usm) {
      f(q, p, view<true>{o}).wait();
    } else {
      f(q, p, view<false>{o});
    }
  };
}
// A grouped call (USM only): one group of p.batch problems.
template <typename F>
call_fn grouped(F f) {
  return [f](sycl::queue& q, const sizes& p, operands& o, bool) {
    sycl::event e = f(q, p, o);
    if (o.after_return) o.after_return();
    e.wait();
  };
}

struct routine {
  std::string name;
  std::vector<arg> args;  // in parameter order
  long order_position;    // of the first order argument
  long batch_position;    // of the batch size or group_sizes; 0 without
  form kind;
  qorv_test::callable<I(sycl::queue&, const sizes&)> query;
  call_fn call;
};

const transpose nt = transpose::nontrans;
const uplo lo = uplo::lower;

I tiny(const sizes& p) { return std::min(p.m, p.n); }

std::vector<routine> routines() {
  std::vector<routine> r;
  auto a_mn = [](const sizes& p) { return fp(p.m, p.n, p.ld); };
  auto a_nn = [](const sizes& p) { return fp(p.n, p.n, p.ld); };
  auto a_mm = [](const sizes& p) { return fp(p.m, p.m, p.ld); };
  auto a_mk = [](const sizes& p) { return fp(p.m, p.k, p.ld); };
  auto b_n = [](const sizes& p) { return fp(p.n, p.nrhs, p.ld); };
  auto n_of = [](const sizes& p) { return p.n; };
  auto k_of = [](const sizes& p) { return p.k; };
  auto n1_of = [](const sizes& p) { return p.n - 1; };
  auto mn_of = [](const sizes& p) { return tiny(p); };
  auto mn1_of = [](const sizes& p) { return tiny(p) - 1; };
  auto s_mn = [](const sizes& p) { return strided(p, fp(p.m, p.n, p.ld)); };
  // The eigen-solvers take their matrices whole, n columns of ld elements.
  auto full = [](const sizes& p) { return p.n * p.ld; };

  // --- QR
  r.push_back({"geqrf", {t_arg("a", 4, a_mn), t_arg("tau", 6, mn_of), scratch_arg(7)}, 2, 0, form::plain,
               [](sycl::queue& q, const sizes& p) { return lapack::geqrf_scratchpad_size<T>(q, p.m, p.n, p.ld); },
               both([](sycl::queue& q, const sizes& p, auto v) {
                 return lapack::geqrf(q, p.m, p.n, v.t(0), p.ld, v.t(1), v.t(2), v.scratch());
               })});
  r.push_back({"geqrf_batch",
               {t_arg("a", 4, s_mn), t_arg("tau", 7, [](const sizes& p) { return strided(p, tiny(p)); }),
                scratch_arg(10)},
               2, 9, form::plain,
               [](sycl::queue& q, const sizes& p) {
                 return lapack::geqrf_batch_scratchpad_size<T>(q, p.m, p.n, p.ld, p.stride, p.stride, p.batch);
               },
               both([](sycl::queue& q, const sizes& p, auto v) {
                 return lapack::geqrf_batch(q, p.m, p.n, v.t(0), p.ld, p.stride, v.t(1), p.stride, p.batch, v.t(2),
                                            v.scratch());
               })});
  r.push_back({"geqrf_group", {t_arg("a", 4, s_mn), t_arg("tau", 6, s_mn), scratch_arg(9)}, 2, 8, form::grouped,
               [](sycl::queue& q, const sizes& p) {
                 return lapack::geqrf_batch_scratchpad_size<T>(q, &p.m, &p.n, &p.ld, 1, &p.batch);
               },
               grouped([](sycl::queue& q, const sizes& p, operands& o) {
                 return lapack::geqrf_batch(q, &p.m, &p.n, o.tp(q, 0, p.batch, p.stride), &p.ld,
                                            o.tp(q, 1, p.batch, p.stride), 1, &p.batch, o.d(2), o.scratch_size,
                                            o.deps);
               })});

  // --- Q generation and application
  r.push_back({"orgqr", {t_arg("a", 5, a_mn), t_arg("tau", 7, k_of), scratch_arg(8)}, 2, 0, form::plain,
               [](sycl::queue& q, const sizes& p) { return lapack::orgqr_scratchpad_size<T>(q, p.m, p.n, p.k, p.ld); },
               both([](sycl::queue& q, const sizes& p, auto v) {
                 return lapack::orgqr(q, p.m, p.n, p.k, v.t(0), p.ld, v.t(1), v.t(2), v.scratch());
               })});
  r.push_back({"ormqr", {t_arg("a", 7, a_mk), t_arg("tau", 9, k_of), t_arg("c", 10, a_mn), scratch_arg(12)}, 4, 0,
               form::plain,
               [](sycl::queue& q, const sizes& p) {
                 return lapack::ormqr_scratchpad_size<T>(q, side::left, nt, p.m, p.n, p.k, p.ld, p.ld);
               },
               both([](sycl::queue& q, const sizes& p, auto v) {
                 return lapack::ormqr(q, side::left, nt, p.m, p.n, p.k, v.t(0), p.ld, v.t(1), v.t(2), p.ld, v.t(3),
                                      v.scratch());
               })});
  r.push_back({"orgqr_batch",
               {t_arg("a", 5, s_mn), t_arg("tau", 8, [](const sizes& p) { return strided(p, p.k); }),
                scratch_arg(11)},
               2, 10, form::plain,
               [](sycl::queue& q, const sizes& p) {
                 return lapack::orgqr_batch_scratchpad_size<T>(q, p.m, p.n, p.k, p.ld, p.stride, p.stride, p.batch);
               },
               both([](sycl::queue& q, const sizes& p, auto v) {
                 return lapack::orgqr_batch(q, p.m, p.n, p.k, v.t(0), p.ld, p.stride, v.t(1), p.stride, p.batch,
                                            v.t(2), v.scratch());
               })});
  r.push_back({"orgqr_group", {t_arg("a_ptrs", 5, s_mn), t_arg("tau_ptrs", 7, s_mn), scratch_arg(10)}, 2, 9,
               form::grouped,
               [](sycl::queue& q, const sizes& p) {
                 return lapack::orgqr_batch_scratchpad_size<T>(q, &p.m, &p.n, &p.k, &p.ld, 1, &p.batch);
               },
               grouped([](sycl::queue& q, const sizes& p, operands& o) {
                 return lapack::orgqr_batch(q, &p.m, &p.n, &p.k, o.tp(q, 0, p.batch, p.stride), &p.ld,
                                            o.tp(q, 1, p.batch, p.stride), 1, &p.batch, o.d(2), o.scratch_size,
                                            o.deps);
               })});
  r.push_back({"ormqr_group",
               {t_arg("a", 7, s_mn), t_arg("tau", 9, s_mn), t_arg("c", 10, s_mn), scratch_arg(14)}, 4, 13,
               form::grouped,
               [](sycl::queue& q, const sizes& p) {
                 const side s = side::left;
                 return lapack::ormqr_batch_scratchpad_size<T>(q, &s, &nt, &p.m, &p.n, &p.k, &p.ld, &p.ld, 1,
                                                               &p.batch);
               },
               grouped([](sycl::queue& q, const sizes& p, operands& o) {
                 const side s = side::left;
                 return lapack::ormqr_batch(q, &s, &nt, &p.m, &p.n, &p.k, o.tp(q, 0, p.batch, p.stride), &p.ld,
                                            o.tp(q, 1, p.batch, p.stride), o.tp(q, 2, p.batch, p.stride), &p.ld, 1,
                                            &p.batch, o.d(3), o.scratch_size, o.deps);
               })});
  r.push_back({"trtrs_group", {t_arg("a_ptrs", 7, s_mn), t_arg("b_ptrs", 9, s_mn), scratch_arg(13)}, 5, 12,
               form::grouped,
               [](sycl::queue& q, const sizes& p) {
                 const diag d = diag::nonunit;
                 return lapack::trtrs_batch_scratchpad_size<T>(q, &lo, &nt, &d, &p.n, &p.nrhs, &p.ld, &p.ld, 1,
                                                               &p.batch);
               },
               grouped([](sycl::queue& q, const sizes& p, operands& o) {
                 const diag d = diag::nonunit;
                 return lapack::trtrs_batch(q, &lo, &nt, &d, &p.n, &p.nrhs, o.tp(q, 0, p.batch, p.stride), &p.ld,
                                            o.tp(q, 1, p.batch, p.stride), &p.ld, 1, &p.batch, o.d(2),
                                            o.scratch_size, o.deps);
               })});

  // --- Solvers
  r.push_back({"gels", {t_arg("a", 6, a_mn), t_arg("b", 8, [](const sizes& p) { return fp(p.m, p.nrhs, p.ld); }),
                        scratch_arg(10)},
               3, 0, form::plain,
               [](sycl::queue& q, const sizes& p) {
                 return lapack::gels_scratchpad_size<T>(q, nt, p.m, p.n, p.nrhs, p.ld, p.ld);
               },
               both([](sycl::queue& q, const sizes& p, auto v) {
                 return lapack::gels(q, nt, p.m, p.n, p.nrhs, v.t(0), p.ld, v.t(1), p.ld, v.t(2), v.scratch());
               })});
  // gels_batch takes its operands as batch whole strides.
  auto whole = [](const sizes& p) { return p.stride * p.batch; };
  r.push_back({"gels_batch", {t_arg("a", 6, whole), t_arg("b", 9, whole), scratch_arg(13)}, 3, 12, form::gpu_only,
               [](sycl::queue& q, const sizes& p) {
                 return lapack::gels_batch_scratchpad_size<T>(q, nt, p.m, p.n, p.nrhs, p.ld, p.stride, p.ld, p.stride,
                                                              p.batch);
               },
               both([](sycl::queue& q, const sizes& p, auto v) {
                 return lapack::gels_batch(q, nt, p.m, p.n, p.nrhs, v.t(0), p.ld, p.stride, v.t(1), p.ld, p.stride,
                                           p.batch, v.t(2), v.scratch());
               })});
  r.push_back({"gesv", {t_arg("a", 4, a_nn), i_arg("ipiv", 6, n_of), t_arg("b", 7, b_n), scratch_arg(9)}, 2, 0,
               form::plain,
               [](sycl::queue& q, const sizes& p) {
                 return lapack::gesv_scratchpad_size<T>(q, p.n, p.nrhs, p.ld, p.ld);
               },
               both([](sycl::queue& q, const sizes& p, auto v) {
                 return lapack::gesv(q, p.n, p.nrhs, v.t(0), p.ld, v.ints(1), v.t(2), p.ld, v.t(3), v.scratch());
               })});
  r.push_back({"getrs_group",
               {t_arg("a_ptrs", 5, s_mn), i_arg("ipiv_ptrs", 7, s_mn), t_arg("b_ptrs", 8, s_mn), scratch_arg(12)}, 3,
               11, form::grouped,
               [](sycl::queue& q, const sizes& p) {
                 return lapack::getrs_batch_scratchpad_size<T>(q, &nt, &p.n, &p.nrhs, &p.ld, &p.ld, 1, &p.batch);
               },
               grouped([](sycl::queue& q, const sizes& p, operands& o) {
                 return lapack::getrs_batch(q, &nt, &p.n, &p.nrhs, o.tp(q, 0, p.batch, p.stride), &p.ld,
                                            o.ip(q, 1, p.batch, p.stride), o.tp(q, 2, p.batch, p.stride), &p.ld, 1,
                                            &p.batch, o.d(3), o.scratch_size, o.deps);
               })});
  r.push_back({"geinv_group", {t_arg("a_ptrs", 3, s_mn), scratch_arg(7)}, 2, 6, form::grouped,
               [](sycl::queue& q, const sizes& p) {
                 return lapack::geinv_batch_scratchpad_size<T>(q, &p.n, &p.ld, 1, &p.batch);
               },
               grouped([](sycl::queue& q, const sizes& p, operands& o) {
                 return lapack::geinv_batch(q, &p.n, o.tp(q, 0, p.batch, p.stride), &p.ld, 1, &p.batch, o.d(1),
                                            o.scratch_size, o.deps);
               })});

  // --- Host-only routines (a CPU device runs them; any other refuses them)
  r.push_back({"sytrf", {t_arg("a", 4, a_nn), i_arg("ipiv", 6, n_of), scratch_arg(7)}, 3, 0, form::cpu_only,
               [](sycl::queue& q, const sizes& p) { return lapack::sytrf_scratchpad_size<T>(q, lo, p.n, p.ld); },
               both([](sycl::queue& q, const sizes& p, auto v) {
                 return lapack::sytrf(q, lo, p.n, v.t(0), p.ld, v.ints(1), v.t(2), v.scratch());
               })});
  r.push_back({"gerqf", {t_arg("a", 4, a_mn), t_arg("tau", 6, mn_of), scratch_arg(7)}, 2, 0, form::cpu_only,
               [](sycl::queue& q, const sizes& p) { return lapack::gerqf_scratchpad_size<T>(q, p.m, p.n, p.ld); },
               both([](sycl::queue& q, const sizes& p, auto v) {
                 return lapack::gerqf(q, p.m, p.n, v.t(0), p.ld, v.t(1), v.t(2), v.scratch());
               })});
  r.push_back({"orgbr", {t_arg("a", 6, a_mn), t_arg("tau", 8, k_of), scratch_arg(9)}, 3, 0, form::cpu_only,
               [](sycl::queue& q, const sizes& p) {
                 return lapack::orgbr_scratchpad_size<T>(q, generate::Q, p.m, p.n, p.k, p.ld);
               },
               both([](sycl::queue& q, const sizes& p, auto v) {
                 return lapack::orgbr(q, generate::Q, p.m, p.n, p.k, v.t(0), p.ld, v.t(1), v.t(2), v.scratch());
               })});
  r.push_back({"orgtr", {t_arg("a", 4, a_nn), t_arg("tau", 6, n1_of), scratch_arg(7)}, 3, 0, form::cpu_only,
               [](sycl::queue& q, const sizes& p) { return lapack::orgtr_scratchpad_size<T>(q, lo, p.n, p.ld); },
               both([](sycl::queue& q, const sizes& p, auto v) {
                 return lapack::orgtr(q, lo, p.n, v.t(0), p.ld, v.t(1), v.t(2), v.scratch());
               })});
  r.push_back({"ormrq",
               {t_arg("a", 7, [](const sizes& p) { return fp(p.k, p.m, p.ld); }), t_arg("tau", 9, k_of),
                t_arg("c", 10, a_mn), scratch_arg(12)},
               4, 0, form::cpu_only,
               [](sycl::queue& q, const sizes& p) {
                 return lapack::ormrq_scratchpad_size<T>(q, side::left, nt, p.m, p.n, p.k, p.ld, p.ld);
               },
               both([](sycl::queue& q, const sizes& p, auto v) {
                 return lapack::ormrq(q, side::left, nt, p.m, p.n, p.k, v.t(0), p.ld, v.t(1), v.t(2), p.ld, v.t(3),
                                      v.scratch());
               })});
  r.push_back({"ormtr",
               {t_arg("a", 7, [](const sizes& p) { return fp(p.m - 1, p.m, p.ld); }), t_arg("tau", 9, [](const sizes& p) { return p.m - 1; }), t_arg("c", 10, a_mn),
                scratch_arg(12)},
               5, 0, form::cpu_only,
               [](sycl::queue& q, const sizes& p) {
                 return lapack::ormtr_scratchpad_size<T>(q, side::left, lo, nt, p.m, p.n, p.ld, p.ld);
               },
               both([](sycl::queue& q, const sizes& p, auto v) {
                 return lapack::ormtr(q, side::left, lo, nt, p.m, p.n, v.t(0), p.ld, v.t(1), v.t(2), p.ld, v.t(3),
                                      v.scratch());
               })});

  // --- Eigen-solvers
  r.push_back({"syev", {t_arg("a", 5, full), t_arg("w", 7, n_of), scratch_arg(8)}, 4, 0, form::plain,
               [](sycl::queue& q, const sizes& p) {
                 return lapack::syev_scratchpad_size<T>(q, compz::vectors, lo, p.n, p.ld);
               },
               both([](sycl::queue& q, const sizes& p, auto v) {
                 return lapack::syev(q, compz::vectors, lo, p.n, v.t(0), p.ld, v.t(1), v.t(2), v.scratch());
               })});
  r.push_back({"syevd", {t_arg("a", 5, full), t_arg("w", 7, n_of), scratch_arg(8)}, 4, 0, form::plain,
               [](sycl::queue& q, const sizes& p) {
                 return lapack::syevd_scratchpad_size<T>(q, job::vec, lo, p.n, p.ld);
               },
               both([](sycl::queue& q, const sizes& p, auto v) {
                 return lapack::syevd(q, job::vec, lo, p.n, v.t(0), p.ld, v.t(1), v.t(2), v.scratch());
               })});
  r.push_back({"syevx",
               {t_arg("a", 6, full), i_arg("m", 13, [](const sizes&) -> I { return 1; }), t_arg("w", 14, n_of),
                t_arg("z", 15, full), scratch_arg(17)},
               5, 0, form::plain,
               [](sycl::queue& q, const sizes& p) {
                 return lapack::syevx_scratchpad_size<T>(q, compz::vectors, rangev::all, lo, p.n, p.ld, 0.0, 0.0, 1,
                                                         std::max<I>(p.n, 1), 0.0, p.ld);
               },
               both([](sycl::queue& q, const sizes& p, auto v) {
                 return lapack::syevx(q, compz::vectors, rangev::all, lo, p.n, v.t(0), p.ld, 0.0, 0.0, 1,
                                      std::max<I>(p.n, 1), 0.0, v.ints(1), v.t(2), v.t(3), p.ld, v.t(4), v.scratch());
               })});
  r.push_back({"sygvd", {t_arg("a", 6, full), t_arg("b", 8, full), t_arg("w", 10, n_of), scratch_arg(11)}, 5, 0,
               form::plain,
               [](sycl::queue& q, const sizes& p) {
                 return lapack::sygvd_scratchpad_size<T>(q, 1, job::vec, lo, p.n, p.ld, p.ld);
               },
               both([](sycl::queue& q, const sizes& p, auto v) {
                 return lapack::sygvd(q, 1, job::vec, lo, p.n, v.t(0), p.ld, v.t(1), p.ld, v.t(2), v.t(3),
                                      v.scratch());
               })});
  r.push_back({"sygvx",
               {t_arg("a", 7, full), t_arg("b", 9, full), i_arg("m", 16, [](const sizes&) -> I { return 1; }),
                t_arg("w", 17, n_of), t_arg("z", 18, full), scratch_arg(20)},
               6, 0, form::plain,
               [](sycl::queue& q, const sizes& p) {
                 return lapack::sygvx_scratchpad_size<T>(q, 1, compz::vectors, rangev::all, lo, p.n, p.ld, p.ld, 0.0,
                                                         0.0, 1, std::max<I>(p.n, 1), 0.0, p.ld);
               },
               both([](sycl::queue& q, const sizes& p, auto v) {
                 return lapack::sygvx(q, 1, compz::vectors, rangev::all, lo, p.n, v.t(0), p.ld, v.t(1), p.ld, 0.0, 0.0,
                                      1, std::max<I>(p.n, 1), 0.0, v.ints(2), v.t(3), v.t(4), p.ld, v.t(5),
                                      v.scratch());
               })});
  r.push_back({"sytrd",
               {t_arg("a", 4, full), t_arg("d", 6, n_of), t_arg("e", 7, n1_of), t_arg("tau", 8, n1_of),
                scratch_arg(9)},
               3, 0, form::plain,
               [](sycl::queue& q, const sizes& p) { return lapack::sytrd_scratchpad_size<T>(q, lo, p.n, p.ld); },
               both([](sycl::queue& q, const sizes& p, auto v) {
                 return lapack::sytrd(q, lo, p.n, v.t(0), p.ld, v.t(1), v.t(2), v.t(3), v.t(4), v.scratch());
               })});
  r.push_back({"steqr", {t_arg("d", 4, n_of), t_arg("e", 5, n1_of), t_arg("z", 6, full), scratch_arg(8)}, 3, 0,
               form::plain,
               [](sycl::queue& q, const sizes& p) {
                 return lapack::steqr_scratchpad_size<T>(q, compz::initvectors, p.n, p.ld);
               },
               both([](sycl::queue& q, const sizes& p, auto v) {
                 return lapack::steqr(q, compz::initvectors, p.n, v.t(0), v.t(1), v.t(2), p.ld, v.t(3), v.scratch());
               })});

  // --- SVD
  r.push_back({"gebrd",
               {t_arg("a", 4, a_mn), t_arg("d", 6, mn_of), t_arg("e", 7, mn1_of), t_arg("tauq", 8, mn_of),
                t_arg("taup", 9, mn_of), scratch_arg(10)},
               2, 0, form::plain,
               [](sycl::queue& q, const sizes& p) { return lapack::gebrd_scratchpad_size<T>(q, p.m, p.n, p.ld); },
               both([](sycl::queue& q, const sizes& p, auto v) {
                 return lapack::gebrd(q, p.m, p.n, v.t(0), p.ld, v.t(1), v.t(2), v.t(3), v.t(4), v.t(5), v.scratch());
               })});
  r.push_back({"gesvd",
               {t_arg("a", 6, a_mn), t_arg("s", 8, mn_of), t_arg("u", 9, a_mm), t_arg("vt", 11, a_nn),
                scratch_arg(13)},
               4, 0, form::plain,
               [](sycl::queue& q, const sizes& p) {
                 return lapack::gesvd_scratchpad_size<T>(q, jobsvd::vectors, jobsvd::vectors, p.m, p.n, p.ld, p.ld,
                                                         p.ld);
               },
               both([](sycl::queue& q, const sizes& p, auto v) {
                 return lapack::gesvd(q, jobsvd::vectors, jobsvd::vectors, p.m, p.n, v.t(0), p.ld, v.t(1), v.t(2),
                                      p.ld, v.t(3), p.ld, v.t(4), v.scratch());
               })});
  r.push_back({"gesvda_batch",
               {i_arg("iparm", 2, [](const sizes&) -> I { return 16; }),
                i_arg("irank", 3, [](const sizes& p) { return p.batch; }), t_arg("a", 6, s_mn),
                t_arg("s", 9, [](const sizes& p) { return strided(p, tiny(p)); }), t_arg("u", 11, s_mn),
                t_arg("vt", 14, [](const sizes& p) { return strided(p, fp(tiny(p), p.n, p.ld)); }),
                t_arg("residual", 18, [](const sizes& p) { return p.batch; }), scratch_arg(20)},
               4, 19, form::plain,
               [](sycl::queue& q, const sizes& p) {
                 return lapack::gesvda_batch_scratchpad_size<T>(q, p.m, p.n, p.ld, p.stride, p.stride, p.ld, p.stride,
                                                                p.ld, p.stride, p.batch);
               },
               both([](sycl::queue& q, const sizes& p, auto v) {
                 return lapack::gesvda_batch(q, v.ints(0), v.ints(1), p.m, p.n, v.t(2), p.ld, p.stride, v.t(3),
                                             p.stride, v.t(4), p.ld, p.stride, v.t(5), p.ld, p.stride, 0.0, v.t(6),
                                             p.batch, v.t(7), v.scratch());
               })});
  return r;
}

// Short buffers that the SYCL runtime refuses rather than the front, by contract: every operand of the host-only
// routines (ranged accessors) and the SVD scratchpads (views that must match the buffer). Either way the call
// ends in sycl::errc::invalid before anything runs.
bool runtime_refuses(const routine& r, const arg& a) {
  return r.kind == form::cpu_only ||
         (!a.count && (r.name == "gebrd" || r.name == "gesvd" || r.name == "gesvda_batch"));
}

const std::vector<routine>& all_routines() {
  static const std::vector<routine> r = routines();
  return r;
}

// --- Cases ---------------------------------------------------------------------------------------------------------

enum class fault {
  none,  // a valid call
  missing,
  huge_order,
  wide_ld,
  huge_batch,
  negative_order,
  negative_batch,
  null_entry,
  late_pointers,
  sizes_released  // the per-group arrays are overwritten and freed as soon as the call returns
};

struct hostile_case {
  std::size_t routine_index;
  bool usm;
  fault what;
  std::size_t operand = 0;  // for missing and null_entry
  device_kind device = device_kind::gpu;

  const routine& r() const { return all_routines()[routine_index]; }
};

const char* fault_name(fault f) {
  switch (f) {
    case fault::none: return "valid";
    case fault::missing: return "missing";
    case fault::huge_order: return "huge_order";
    case fault::wide_ld: return "wide_ld";
    case fault::huge_batch: return "huge_batch";
    case fault::negative_order: return "negative_order";
    case fault::negative_batch: return "negative_batch";
    case fault::null_entry: return "null_entry";
    case fault::late_pointers: return "late_pointers";
    case fault::sizes_released: return "sizes_released";
  }
  return "";
}

std::string case_name(const hostile_case& c) {
  std::string s = c.r().name + "_" + (c.usm ? "usm" : "buffer") + "_" + fault_name(c.what);
  if (c.what == fault::missing || c.what == fault::null_entry) s += std::string("_") + c.r().args[c.operand].name;
  return s + (c.device == device_kind::cpu ? "_cpu" : "_gpu");
}

std::vector<hostile_case> all_cases() {
  std::vector<hostile_case> cases;
  for (device_kind d : {device_kind::gpu, device_kind::cpu}) {
    for (std::size_t ri = 0; ri < all_routines().size(); ++ri) {
      const routine& r = all_routines()[ri];
      for (bool usm : {true, false}) {
        if (r.kind == form::grouped && !usm) continue;  // the grouped forms take USM only
        auto add = [&](fault f, std::size_t k = 0) { cases.push_back({ri, usm, f, k, d}); };
        add(fault::none);
        for (std::size_t k = 0; k < r.args.size(); ++k) add(fault::missing, k);
        add(fault::huge_order);
        add(fault::wide_ld);
        add(fault::negative_order);
        if (r.batch_position) {
          add(fault::huge_batch);
          add(fault::negative_batch);
        }
        if (r.kind == form::grouped) {
          for (std::size_t k = 0; k + 1 < r.args.size(); ++k) add(fault::null_entry, k);
          add(fault::late_pointers);
          add(fault::sizes_released);
        }
      }
    }
  }
  return cases;
}

// A symmetric positive definite, diagonally dominant matrix in every `stride` elements: every routine here
// accepts it (as a matrix, a triangle, a factor or reflectors).
std::vector<T> matrix_data(const sizes& p) {
  std::vector<T> a(static_cast<std::size_t>(p.stride));
  for (I j = 0; j < p.n; ++j)
    for (I i = 0; i < p.ld; ++i) a[i + j * p.ld] = i == j ? T(p.n + 1) : T(0.5) / T(1 + i + j);
  return a;
}

std::vector<I> int_data(const sizes& p) {
  std::vector<I> v(static_cast<std::size_t>(p.stride), 0);
  for (std::size_t i = 0; i < v.size(); ++i) v[i] = static_cast<I>(i % static_cast<std::size_t>(p.n)) + 1;
  return v;
}

void expect_completed(std::exception_ptr thrown, const char* otherwise) {
  try {
    if (thrown) std::rethrow_exception(thrown);
  } catch (const std::exception& e) {
    ADD_FAILURE() << otherwise << ": " << e.what();
  }
}

class Families : public ::testing::TestWithParam<hostile_case> {};

TEST_P(Families, RefusedOrCompletedWithoutHarm) {
  const hostile_case& c = GetParam();
  const routine& r = c.r();
  watchdog guard(case_name(c), std::chrono::seconds(120));
  sycl::queue q = queue_for(c.device);
  const bool refused_device = (r.kind == form::cpu_only && c.device == device_kind::gpu) ||
                              (r.kind == form::gpu_only && c.device == device_kind::cpu);

  const sizes base;
  sizes p = base;
  switch (c.what) {
    case fault::huge_order: p.m = p.n = p.k = p.nrhs = p.ld = huge_order; break;
    case fault::wide_ld: p.ld = wide_ld; break;
    case fault::huge_batch:
      // A stride that wraps 64 bits times the batch; for the grouped forms a group whose pointer arrays fit in
      // 64 bits but in no memory (the queries below take a group whose pointer arrays do not fit at all).
      if (r.kind == form::grouped) p.batch = I(1) << 50;
      else p.stride = huge_stride;
      break;
    case fault::negative_order: p.m = p.n = p.k = p.nrhs = -1; break;
    case fault::negative_batch: p.batch = -1; break;
    default: break;
  }

#if defined(__SANITIZE_ADDRESS__)
  // Groups of 2^50 problems are refused when their bookkeeping cannot be allocated; AddressSanitizer's
  // operator new aborts the process on such a size instead of throwing std::bad_alloc.
  if (c.what == fault::huge_batch) GTEST_SKIP() << "AddressSanitizer aborts on impossible allocations";
#endif
  operands o;
  if (refused_device) {
    o.scratch_size = 1;
  } else {
    o.scratch_size = std::max<I>(r.query(q, base), 1);
  }
  const bool impossible = c.what == fault::huge_order || c.what == fault::wide_ld || c.what == fault::huge_batch ||
                          c.what == fault::negative_order || c.what == fault::negative_batch;
  for (std::size_t k = 0; k < r.args.size(); ++k) {
    const arg& a = r.args[k];
    I count = !a.count ? o.scratch_size : impossible ? 64 : a.count(base);
    if (c.what == fault::missing && k == c.operand && !c.usm) {
      if (count < 2) GTEST_SKIP() << "an operand of one element has nothing shorter";
      count -= 1;  // one less than the call touches
    }
    const auto n = static_cast<std::size_t>(std::max<I>(count, 1));
    if (a.ints)
      o.all.push_back(std::make_unique<guarded<I>>(q, c.usm, n, int_data(base), guard_index));
    else
      o.all.push_back(std::make_unique<guarded<T>>(q, c.usm, n, matrix_data(base), guard_value));
  }
  if (c.what == fault::missing && c.usm) o.null_operand = c.operand;
  if (c.what == fault::null_entry) o.null_entry = c.operand;
  o.late = c.what == fault::late_pointers || c.what == fault::sizes_released;
  // The per-group arrays (every field of p the call points into) in storage of their own, which holds values no
  // call accepts, and then is gone, from the moment the call returns; its dependencies are still running then.
  auto held = std::make_unique<sizes>(p);
  if (c.what == fault::sizes_released)
    o.after_return = [&held] {
      *held = sizes{-3, -3, -3, -3, -3, -3, -3};
      held.reset();
    };

  std::exception_ptr thrown;
  try {
    r.call(q, *held, o, c.usm);
    q.wait_and_throw();
  } catch (...) {
    thrown = std::current_exception();
  }
  for (auto& s : o.all) s->release();

  // A routine refused on this kind of device may say so first or check its arguments first.
  bool device_refusal = false;
  if (refused_device && thrown) {
    try {
      std::rethrow_exception(thrown);
    } catch (const unsupported_device&) {
      device_refusal = true;
    } catch (...) {
    }
  }
  if (!device_refusal) {
    switch (c.what) {
      case fault::missing:
        if (!c.usm && runtime_refuses(r, r.args[c.operand])) {
          try {
            if (thrown) std::rethrow_exception(thrown);
            ADD_FAILURE() << "a short buffer was accepted";
          } catch (const sycl::exception& e) {
            EXPECT_EQ(e.code(), sycl::errc::invalid) << e.what();
          } catch (const std::exception& e) {
            ADD_FAILURE() << "expected the runtime to refuse the short buffer, got: " << e.what();
          }
        } else {
          expect_argument(thrown, r.args[c.operand].position);
        }
        break;
      case fault::null_entry:
        // The entries are read once the dependencies are complete: a refusal of the whole call, or of the
        // problem with the null entry in the batch error.
        try {
          if (thrown) std::rethrow_exception(thrown);
          ADD_FAILURE() << "a null entry of a pointer array was accepted";
        } catch (const lapack::invalid_argument& e) {
          EXPECT_EQ(e.info(), -r.args[c.operand].position) << e.what();
        } catch (const lapack::batch_error& e) {
          ASSERT_EQ(e.ids().size(), 1u) << e.what();
          EXPECT_EQ(e.ids()[0], 1) << e.what();
          try {
            std::rethrow_exception(e.exs()[0]);
          } catch (const lapack::invalid_argument&) {
          } catch (const std::exception& inner) {
            ADD_FAILURE() << "the problem with the null entry failed with: " << inner.what();
          }
        } catch (const std::exception& e) {
          ADD_FAILURE() << "expected an argument error at position " << r.args[c.operand].position
                        << ", got: " << e.what();
        }
        break;
      case fault::negative_order: expect_argument(thrown, r.order_position); break;
      case fault::negative_batch: expect_argument(thrown, r.batch_position); break;
      case fault::huge_order:
      case fault::wide_ld:
      case fault::huge_batch:
        expect_size_refused(thrown);
        break;
      case fault::none: expect_completed(thrown, "a valid call failed"); break;
      case fault::late_pointers:
        expect_completed(thrown, "pointer arrays filled by a dependency were read too early");
        break;
      case fault::sizes_released:
        expect_completed(thrown, "the per-group arrays were read after the call had returned");
        break;
    }
  }
  for (std::size_t k = 0; k < o.all.size(); ++k)
    EXPECT_TRUE(o.all[k]->guard_intact()) << "written past the end of " << r.args[k].name;
}

INSTANTIATE_TEST_SUITE_P(Cases, Families, ::testing::ValuesIn(all_cases()),
                         [](const ::testing::TestParamInfo<hostile_case>& info) { return case_name(info.param); });

// Strided batches of more empty matrices than the host can keep an event for each: the batch loops of
// every family end in the library's own exception (a failed allocation, or an argument error), never in
// the standard library's, and touch nothing.
TEST(FamiliesBatches, EmptyMatricesPastHostMemory) {
  const I count = I(1) << 62;
  for (device_kind d : {device_kind::gpu, device_kind::cpu}) {
    sycl::queue q = queue_for(d);
    guarded<T> a(q, true, 4, {1.0}, guard_value), s(q, true, 4, {0.0}, guard_value);
    T* pa = a.pointer();
    T* ps = s.pointer();
    const std::vector<std::pair<const char*, qorv_test::callable<void()>>> calls{
        {"potrf_batch", [&] { lapack::potrf_batch(q, lo, 0, pa, 1, 0, count, ps, 4).wait(); }},
        {"potrs_batch", [&] { lapack::potrs_batch(q, lo, 0, 1, pa, 1, 0, pa, 1, 1, count, ps, 4).wait(); }},
        {"geqrf_batch", [&] { lapack::geqrf_batch(q, 0, 0, pa, 1, 0, pa, 0, count, ps, 4).wait(); }},
        {"orgqr_batch", [&] { lapack::orgqr_batch(q, 0, 0, 0, pa, 1, 0, pa, 0, count, ps, 4).wait(); }},
    };
    for (const auto& [name, call] : calls) {
      SCOPED_TRACE(std::string(name) + (d == device_kind::cpu ? " cpu" : " gpu"));
      watchdog guard(name, std::chrono::seconds(120));
      std::exception_ptr thrown;
      try {
        call();
      } catch (...) {
        thrown = std::current_exception();
      }
      expect_size_refused(thrown);
      EXPECT_TRUE(a.guard_intact() && s.guard_intact());
    }
  }
}

// The scratchpad queries never answer a wrapped size: an order whose footprints overflow is refused or answered
// with a size at least that large, and a group of more problems than pointer arrays can hold is refused. A road
// that keeps only an info slot in the scratchpad (Q generation off a CPU device, which works in its host block,
// or gesv's host task on a CPU device) answers that slot, the answer of any order. A strided batch of 2^62
// problems is refused, answered with one problem's need (a scratchpad the problems share), or with a size
// that grows with the batch and has not wrapped.
TEST(FamiliesQueries, ImpossibleSizesAreNotWrapped) {
  enum class huge { order, group, batch };
  for (device_kind d : {device_kind::gpu, device_kind::cpu}) {
    sycl::queue q = queue_for(d);
    for (const routine& r : all_routines()) {
      if ((r.kind == form::cpu_only && d == device_kind::gpu) || (r.kind == form::gpu_only && d == device_kind::cpu))
        continue;
      for (huge what : {huge::order, huge::group, huge::batch}) {
        if (what == huge::group && r.kind != form::grouped) continue;
        if (what == huge::batch && (r.kind == form::grouped || r.batch_position == 0)) continue;
        sizes p;
        if (what == huge::order) p.m = p.n = p.k = p.nrhs = p.ld = huge_order;
        else p.batch = huge_stride;
        SCOPED_TRACE(r.name + (what == huge::order ? " huge order" : what == huge::group ? " huge group" : " huge batch") +
                     (d == device_kind::cpu ? " cpu" : " gpu"));
        try {
          const I answer = r.query(q, p);
          const I single = r.query(q, sizes{});
          if (what == huge::batch)
            EXPECT_TRUE(answer == single || answer >= huge_stride / 8) << "answered " << answer;
          else
            EXPECT_TRUE(what == huge::order && (answer >= huge_order || answer == single)) << "answered " << answer;
        } catch (const lapack::invalid_argument&) {
        } catch (const host_bad_alloc&) {
        } catch (const device_bad_alloc&) {
        } catch (const std::exception& e) {
          ADD_FAILURE() << "unexpected: " << e.what();
        }
      }
    }
  }
}

// On the CPU device the queries answer the host routine's workspace, which it forms as products of 64 bits: for a
// width of 2^58 they wrapped to a few elements, below the least the host routine takes, while the thin operands
// still fit. Such an answer is not handed on: the call would pass the front and be refused by the host routine
// only after its work was submitted.
TEST(FamiliesQueries, HostWorkspaceProductsAreNotWrapped) {
  sycl::queue q = queue_for(device_kind::cpu);
  const I w = I(1) << 58;
  const side L = side::left, R = side::right;
  const transpose N = transpose::nontrans, T = transpose::trans;
  const std::pair<const char*, std::function<I()>> queries[] = {
      {"geqrf", [&] { return lapack::geqrf_scratchpad_size<double>(q, 2, w, 2); }},
      {"gerqf", [&] { return lapack::gerqf_scratchpad_size<double>(q, w, 1, w); }},
      {"ormqr left", [&] { return lapack::ormqr_scratchpad_size<double>(q, L, N, 1, w, 1, 1, 1); }},
      {"ormqr right", [&] { return lapack::ormqr_scratchpad_size<double>(q, R, T, w, 1, 1, 1, w); }},
      {"ormrq left", [&] { return lapack::ormrq_scratchpad_size<double>(q, L, T, 1, w, 1, 1, 1); }},
      {"ormrq right", [&] { return lapack::ormrq_scratchpad_size<double>(q, R, N, w, 1, 1, 1, w); }},
      {"gels", [&] { return lapack::gels_scratchpad_size<double>(q, N, 1, 1, w, 1, 1); }},
  };
  for (const auto& [name, query] : queries) {
    SCOPED_TRACE(name);
    try {
      EXPECT_GE(query(), w);
    } catch (const lapack::invalid_argument&) {
    }
  }
}

// Thin operands whose host workspace products land at 2^63 or just below it (32 times 2^58 - 1 or 2^58 - 2, the
// block factor's 4160 elements added for 2^58 - 131 in the Q applications), where the host's floating-point answer
// rounds up to 2^63, which no 64-bit length holds, or (gebrd's m + n times 32) reach 2^63 and wrap. Every type's
// query answers at least the width, or refuses it.
template <typename E>
void expect_thin_answers_past_the_width(sycl::queue& q) {
  const side L = side::left, R = side::right;
  const transpose N = transpose::nontrans, C = std::is_floating_point_v<E> ? transpose::trans : transpose::conjtrans;
  constexpr bool real = std::is_floating_point_v<E>;
  for (const I w : {(I(1) << 58) - 1, (I(1) << 58) - 2, (I(1) << 58) - 131}) {
    const std::pair<const char*, std::function<I()>> queries[] = {
        {"geqrf", [&] { return lapack::geqrf_scratchpad_size<E>(q, 2, w, 2); }},
        {"gerqf", [&] { return lapack::gerqf_scratchpad_size<E>(q, w, 1, w); }},
        {"gebrd m", [&] { return lapack::gebrd_scratchpad_size<E>(q, w, 1, w); }},
        {"gebrd n", [&] { return lapack::gebrd_scratchpad_size<E>(q, 1, w, 1); }},
        {"gels", [&] { return lapack::gels_scratchpad_size<E>(q, N, 1, 1, w, 1, 1); }},
        {"ormqr left",
         [&] {
           if constexpr (real) return lapack::ormqr_scratchpad_size<E>(q, L, N, 1, w, 1, 1, 1);
           else return lapack::unmqr_scratchpad_size<E>(q, L, N, 1, w, 1, 1, 1);
         }},
        {"ormqr right",
         [&] {
           if constexpr (real) return lapack::ormqr_scratchpad_size<E>(q, R, C, w, 1, 1, 1, w);
           else return lapack::unmqr_scratchpad_size<E>(q, R, C, w, 1, 1, 1, w);
         }},
        {"ormrq left",
         [&] {
           if constexpr (real) return lapack::ormrq_scratchpad_size<E>(q, L, C, 1, w, 1, 1, 1);
           else return lapack::unmrq_scratchpad_size<E>(q, L, C, 1, w, 1, 1, 1);
         }},
        {"ormrq right",
         [&] {
           if constexpr (real) return lapack::ormrq_scratchpad_size<E>(q, R, N, w, 1, 1, 1, w);
           else return lapack::unmrq_scratchpad_size<E>(q, R, N, w, 1, 1, 1, w);
         }},
        {"ormtr left",
         [&] {
           if constexpr (real) return lapack::ormtr_scratchpad_size<E>(q, L, uplo::upper, N, 1, w, 1, 1);
           else return lapack::unmtr_scratchpad_size<E>(q, L, uplo::upper, N, 1, w, 1, 1);
         }},
        {"ormtr right",
         [&] {
           if constexpr (real) return lapack::ormtr_scratchpad_size<E>(q, R, uplo::lower, C, w, 1, 1, w);
           else return lapack::unmtr_scratchpad_size<E>(q, R, uplo::lower, C, w, 1, 1, w);
         }},
    };
    for (const auto& [name, query] : queries) {
      SCOPED_TRACE(std::string(name) + " at 2^58 - " + std::to_string((I(1) << 58) - w));
      try {
        EXPECT_GE(query(), w);
      } catch (const lapack::invalid_argument&) {
      }
    }
  }
}

TEST(FamiliesQueries, HostWorkspaceAnswersAtTwoToThe63AreNotWrapped) {
  sycl::queue q = queue_for(device_kind::cpu);
  {
    SCOPED_TRACE("float");
    expect_thin_answers_past_the_width<float>(q);
  }
  {
    SCOPED_TRACE("double");
    expect_thin_answers_past_the_width<double>(q);
  }
  {
    SCOPED_TRACE("complex<float>");
    expect_thin_answers_past_the_width<std::complex<float>>(q);
  }
  {
    SCOPED_TRACE("complex<double>");
    expect_thin_answers_past_the_width<std::complex<double>>(q);
  }
}

}  // namespace
