// How the eigen-solver, tridiagonal and QR-iteration front ends fail: each bad argument at its
// position before anything is submitted (null pointers and short buffers included), and a host
// routine that does not converge reported as computation_error on every road, either from the call
// or through the queue's asynchronous handler, never as a silent success.
#include "../common/callable.hpp"
#include "eigen_support.hpp"

#include <cmath>
#include <functional>

#include "../common/argument_errors.hpp"

namespace eigen_test {
namespace {

template <typename T>
class EigenFailures : public ::testing::Test {};
TYPED_TEST_SUITE(EigenFailures, element_types);

constexpr long big = long(1) << 40;

// One argument case: which routine, the bad call as a function of (queue, memory model), and the
// position it must be reported at.
template <typename T>
struct bad_call {
  const char* what;
  qorv_test::callable<void(sycl::queue&, memory_model)> call;
  long position;
};

// An operand of `count` elements: on USM malloc_shared memory, on buffers a buffer over a vector. A
// count of -1 stands for an operand that cannot hold what the routine touches: a null pointer on
// USM, a one-element buffer.
template <typename U>
struct holder {
  std::vector<U> host;
  U* ptr = nullptr;
  sycl::queue* q = nullptr;
  long count;
  holder(sycl::queue& queue, long count) : host(std::max(1L, count)), q(&queue), count(count) {
    if (count >= 0) ptr = sycl::malloc_shared<U>(std::max(1L, count), queue);
  }
  ~holder() {
    if (ptr) sycl::free(ptr, *q);
  }
  // -1: an empty buffer.
  sycl::buffer<U, 1> buffer() { return sycl::buffer<U, 1>(host.data(), count < 0 ? 0 : host.size()); }
};

// The scratchpad a call takes of the size it queried: off the CPU device a USM call solves on a host
// copy whose pinned block holds the work arrays, and takes the info slot alone.
template <typename T>
long taken(sycl::queue& q, memory_model mm, long queried) {
  return mm == memory_model::usm && !q.get_device().is_cpu() ? (sizeof(T) == 4 ? 2 : 1) : queried;
}

template <typename T>
std::vector<bad_call<T>> cases() {
  using R = real_t<T>;
  constexpr bool cplx = is_complex_v<T>;
  const char* ev = cplx ? "heevd" : "syevd";
  const char* qr = cplx ? "heev" : "syev";
  const char* ex = cplx ? "heevx" : "syevx";
  const char* tr = cplx ? "hetrd" : "sytrd";
  // The divide-and-conquer and QR-iteration drivers: (jobz, uplo, n, a count, lda, w count, pad less).
  auto standard = [=](bool dc, int jobz, int ul, long n, long a_count, long lda, long w_count, long less) {
    return [=](sycl::queue& q, memory_model mm) {
      const long qn = std::clamp(n, 0L, 64L), qlda = std::max(1L, qn);
      long size = 0;
      if constexpr (cplx)
        size = dc ? lapack::heevd_scratchpad_size<T>(q, job::vec, uplo::upper, qn, qlda)
                  : lapack::heev_scratchpad_size<T>(q, compz::vectors, uplo::upper, qn, qlda);
      else
        size = dc ? lapack::syevd_scratchpad_size<T>(q, job::vec, uplo::upper, qn, qlda)
                  : lapack::syev_scratchpad_size<T>(q, compz::vectors, uplo::upper, qn, qlda);
      size = taken<T>(q, mm, size);
      size = less > 0 ? size - less : size;
      holder<T> a(q, a_count), s(q, size);
      holder<R> w(q, w_count);
      const auto u = static_cast<uplo>(ul);
      if (mm == memory_model::usm) {
        if constexpr (cplx) {
          if (dc) lapack::heevd(q, static_cast<job>(jobz), u, n, a.ptr, lda, w.ptr, s.ptr, size).wait();
          else lapack::heev(q, static_cast<compz>(jobz), u, n, a.ptr, lda, w.ptr, s.ptr, size).wait();
        } else {
          if (dc) lapack::syevd(q, static_cast<job>(jobz), u, n, a.ptr, lda, w.ptr, s.ptr, size).wait();
          else lapack::syev(q, static_cast<compz>(jobz), u, n, a.ptr, lda, w.ptr, s.ptr, size).wait();
        }
      } else {
        auto ba = a.buffer();
        auto bw = w.buffer();
        auto bs = s.buffer();
        if constexpr (cplx) {
          if (dc) lapack::heevd(q, static_cast<job>(jobz), u, n, ba, lda, bw, bs, size);
          else lapack::heev(q, static_cast<compz>(jobz), u, n, ba, lda, bw, bs, size);
        } else {
          if (dc) lapack::syevd(q, static_cast<job>(jobz), u, n, ba, lda, bw, bs, size);
          else lapack::syev(q, static_cast<compz>(jobz), u, n, ba, lda, bw, bs, size);
        }
      }
    };
  };
  // The expert drivers: (jobz, range, n, lda, vl, vu, il, iu, ldz, m count, z count).
  auto expert = [=](int jobz, int range, long n, long lda, R vl, R vu, long il, long iu, long ldz, long m_count,
                    long z_count) {
    return [=](sycl::queue& q, memory_model mm) {
      const long size = 64 * (std::max(0L, n) + 8) * 8;
      holder<T> a(q, std::max(1L, lda) * std::max(0L, n)), z(q, z_count), s(q, size);
      holder<long> m(q, m_count);
      holder<R> w(q, std::max(1L, n));
      const auto jz = static_cast<compz>(jobz);
      const auto rg = static_cast<rangev>(range);
      if (mm == memory_model::usm) {
        if constexpr (cplx)
          lapack::heevx(q, jz, rg, uplo::upper, n, a.ptr, lda, vl, vu, il, iu, R(0), m.ptr, w.ptr, z.ptr, ldz, s.ptr,
                        size).wait();
        else
          lapack::syevx(q, jz, rg, uplo::upper, n, a.ptr, lda, vl, vu, il, iu, R(0), m.ptr, w.ptr, z.ptr, ldz, s.ptr,
                        size).wait();
      } else {
        auto ba = a.buffer();
        auto bm = m.buffer();
        auto bw = w.buffer();
        auto bz = z.buffer();
        auto bs = s.buffer();
        if constexpr (cplx)
          lapack::heevx(q, jz, rg, uplo::upper, n, ba, lda, vl, vu, il, iu, R(0), bm, bw, bz, ldz, bs, size);
        else
          lapack::syevx(q, jz, rg, uplo::upper, n, ba, lda, vl, vu, il, iu, R(0), bm, bw, bz, ldz, bs, size);
      }
    };
  };
  // sytrd / hetrd: (uplo, n, lda, a count, d count, e count, tau count, scratchpad less).
  auto reduce = [=](int ul, long n, long lda, long a_count, long d_count, long e_count, long tau_count, long less) {
    return [=](sycl::queue& q, memory_model mm) {
      long size = 0;
      if constexpr (cplx)
        size = lapack::hetrd_scratchpad_size<T>(q, uplo::upper, std::max(0L, n), std::max(1L, lda));
      else
        size = lapack::sytrd_scratchpad_size<T>(q, uplo::upper, std::max(0L, n), std::max(1L, lda));
      size = taken<T>(q, mm, size) - less;
      holder<T> a(q, a_count), tau(q, tau_count), s(q, size);
      holder<R> d(q, d_count), e(q, e_count);
      const auto u = static_cast<uplo>(ul);
      if (mm == memory_model::usm) {
        if constexpr (cplx)
          lapack::hetrd(q, u, n, a.ptr, lda, d.ptr, e.ptr, tau.ptr, s.ptr, size).wait();
        else
          lapack::sytrd(q, u, n, a.ptr, lda, d.ptr, e.ptr, tau.ptr, s.ptr, size).wait();
      } else {
        auto ba = a.buffer();
        auto bd = d.buffer();
        auto be = e.buffer();
        auto bt = tau.buffer();
        auto bs = s.buffer();
        if constexpr (cplx)
          lapack::hetrd(q, u, n, ba, lda, bd, be, bt, bs, size);
        else
          lapack::sytrd(q, u, n, ba, lda, bd, be, bt, bs, size);
      }
    };
  };
  // steqr: (compz, n, ldz, d count, e count, z count, scratchpad less).
  auto iterate = [=](int cz, long n, long ldz, long d_count, long e_count, long z_count, long less) {
    return [=](sycl::queue& q, memory_model mm) {
      const long size =
          taken<T>(q, mm, lapack::steqr_scratchpad_size<T>(q, static_cast<compz>(cz), std::max(0L, n), ldz)) - less;
      holder<T> z(q, z_count), s(q, size);
      holder<R> d(q, d_count), e(q, e_count);
      if (mm == memory_model::usm) {
        lapack::steqr(q, static_cast<compz>(cz), n, d.ptr, e.ptr, z.ptr, ldz, s.ptr, size).wait();
      } else {
        auto bd = d.buffer();
        auto be = e.buffer();
        auto bz = z.buffer();
        auto bs = s.buffer();
        lapack::steqr(q, static_cast<compz>(cz), n, bd, be, bz, ldz, bs, size);
      }
    };
  };
  const R one = 1, two = 2;
  return {
      {ev, standard(true, 2, 5, 4, 16, 4, 4, 0), 2},     // jobz first, before uplo
      {ev, standard(true, 1, 2, 4, 16, 4, 4, 0), 3},     // uplo
      {ev, standard(true, 1, 0, -1, 1, 1, 1, 0), 4},     // n
      {ev, standard(true, 1, 0, 0, 1, 0, 1, 0), 6},      // lda below 1 at n = 0
      {ev, standard(true, 1, 0, 5, -1, 5, 5, 0), 5},     // a null, or short of lda*n
      {ev, standard(true, 1, 0, 5, 25, 5, -1, 0), 7},    // w
      {ev, standard(true, 1, 0, 3, 9, 3, 3, 1), 8},      // scratchpad one element short
      {ev, standard(true, 1, 0, big, 1, big, 1, 0), 5},  // lda*n past any memory
      {qr, standard(false, 2, 0, 4, 16, 4, 4, 0), 2},    // jobz 'I' is refused
      {qr, standard(false, 1, 0, 5, 25, 4, 5, 0), 6},
      {qr, standard(false, 0, 0, 5, -1, 5, 5, 0), 5},
      {ex, expert(2, 0, 5, 5, 0, 0, 1, 1, 5, 1, 25), 2},
      {ex, expert(1, 3, 5, 5, 0, 0, 1, 1, 5, 1, 25), 3},
      {ex, expert(1, 0, -1, 1, 0, 0, 1, 1, 1, 1, 1), 5},
      {ex, expert(1, 0, 5, 4, 0, 0, 1, 1, 5, 1, 25), 7},
      {ex, expert(1, 1, 5, 5, two, one, 1, 1, 5, 1, 25), 9},   // vl >= vu
      {ex, expert(1, 1, 5, 5, one, one, 1, 1, 5, 1, 25), 9},
      {ex, expert(1, 2, 5, 5, 0, 0, 0, 1, 5, 1, 25), 10},      // il
      {ex, expert(1, 2, 5, 5, 0, 0, 3, 2, 5, 1, 25), 11},      // iu < il
      {ex, expert(1, 2, 5, 5, 0, 0, 1, 6, 5, 1, 25), 11},      // iu > n
      {ex, expert(1, 0, 5, 5, 0, 0, 1, 1, 4, 1, 25), 16},      // ldz < n with vectors
      {ex, expert(0, 0, 5, 5, 0, 0, 1, 1, 0, 1, 1), 16},       // ldz < 1
      {ex, expert(1, 0, 5, 5, 0, 0, 1, 1, 5, -1, 25), 13},     // m null / empty
      {ex, expert(1, 0, 5, 5, 0, 0, 1, 1, 5, 1, -1), 15},      // z
      {ex, expert(1, 2, 5, 5, 0, 0, 2, 3, 5, 1, -1), 15},      // z with an index range
      {tr, reduce(2, 4, 4, 16, 4, 3, 3, 0), 2},
      {tr, reduce(0, -1, 1, 1, 1, 1, 1, 0), 3},
      {tr, reduce(0, 5, 4, 25, 5, 4, 4, 0), 5},
      {tr, reduce(0, 5, 5, -1, 5, 4, 4, 0), 4},
      {tr, reduce(0, 5, 5, 25, -1, 4, 4, 0), 6},
      {tr, reduce(0, 5, 5, 25, 5, -1, 4, 0), 7},
      {tr, reduce(0, 5, 5, 25, 5, 4, -1, 0), 8},
      {tr, reduce(0, 5, 5, 25, 5, 4, 4, 1), 9},
      {"steqr", iterate(3, -1, 1, 1, 1, 1, 0), 2},
      {"steqr", iterate(1, -1, 1, 1, 1, 1, 0), 3},
      {"steqr", iterate(1, 5, 4, 5, 4, 20, 0), 7},
      {"steqr", iterate(0, 5, 0, 5, 4, 1, 0), 7},
      {"steqr", iterate(2, 5, 5, -1, 4, 25, 0), 4},
      {"steqr", iterate(2, 5, 5, 5, -1, 25, 0), 5},
      {"steqr", iterate(2, 5, 5, 5, 4, -1, 0), 6},
      {"steqr", iterate(1, 5, 5, 5, 4, 25, 1), 8},
  };
}

TYPED_TEST(EigenFailures, EachBadArgumentAtItsPositionBeforeAnyWork) {
  using T = TypeParam;
  for (device_kind dev : both_devices)
    for (memory_model mm : both_models) {
      sycl::queue q = make_queue(dev);
      for (const bad_call<T>& c : cases<T>()) {
        SCOPED_TRACE(std::string(name_of(dev)) + " " + name_of(mm) + " " + c.what + " position " +
                     std::to_string(c.position));
        const qorv_test::argument_failure f = qorv_test::failure_of([&] { c.call(q, mm); });
        EXPECT_EQ(f.routine, c.what);
        EXPECT_EQ(f.position, c.position);
      }
      q.wait();
    }
}

// A negative scratchpad_size with a scratchpad that is there: both memory models refuse it with the same
// text, so that a caller moving between them reads one message.
TYPED_TEST(EigenFailures, ANegativeScratchpadSizeReadsAlikeOnBothModels) {
  using T = TypeParam;
  using R = real_t<T>;
  constexpr bool cplx = is_complex_v<T>;
  const long n = 4, ld = 4, bad = -1;
  using call = qorv_test::callable<void(sycl::queue&, memory_model)>;
  // Each call's operands hold 64 elements; only the scratchpad size is wrong.
  struct operands {
    holder<T> a, z, tau, s;
    holder<R> w, e;
    holder<long> m;
    explicit operands(sycl::queue& q) : a(q, 64), z(q, 64), tau(q, 64), s(q, 64), w(q, 64), e(q, 64), m(q, 64) {}
  };
  const struct {
    const char* what;
    call run;
  } rows[] = {
      {cplx ? "heevd" : "syevd",
       [=](sycl::queue& q, memory_model mm) {
         operands o(q);
         if (mm == memory_model::usm) {
           if constexpr (cplx) lapack::heevd(q, job::vec, uplo::upper, n, o.a.ptr, ld, o.w.ptr, o.s.ptr, bad).wait();
           else lapack::syevd(q, job::vec, uplo::upper, n, o.a.ptr, ld, o.w.ptr, o.s.ptr, bad).wait();
         } else {
           auto ba = o.a.buffer();
           auto bw = o.w.buffer();
           auto bs = o.s.buffer();
           if constexpr (cplx) lapack::heevd(q, job::vec, uplo::upper, n, ba, ld, bw, bs, bad);
           else lapack::syevd(q, job::vec, uplo::upper, n, ba, ld, bw, bs, bad);
         }
       }},
      {cplx ? "heev" : "syev",
       [=](sycl::queue& q, memory_model mm) {
         operands o(q);
         if (mm == memory_model::usm) {
           if constexpr (cplx)
             lapack::heev(q, compz::vectors, uplo::upper, n, o.a.ptr, ld, o.w.ptr, o.s.ptr, bad).wait();
           else
             lapack::syev(q, compz::vectors, uplo::upper, n, o.a.ptr, ld, o.w.ptr, o.s.ptr, bad).wait();
         } else {
           auto ba = o.a.buffer();
           auto bw = o.w.buffer();
           auto bs = o.s.buffer();
           if constexpr (cplx) lapack::heev(q, compz::vectors, uplo::upper, n, ba, ld, bw, bs, bad);
           else lapack::syev(q, compz::vectors, uplo::upper, n, ba, ld, bw, bs, bad);
         }
       }},
      {cplx ? "heevx" : "syevx",
       [=](sycl::queue& q, memory_model mm) {
         operands o(q);
         if (mm == memory_model::usm) {
           if constexpr (cplx)
             lapack::heevx(q, compz::vectors, rangev::all, uplo::upper, n, o.a.ptr, ld, R(0), R(0), 1, 1, R(0), o.m.ptr,
                           o.w.ptr, o.z.ptr, ld, o.s.ptr, bad).wait();
           else
             lapack::syevx(q, compz::vectors, rangev::all, uplo::upper, n, o.a.ptr, ld, R(0), R(0), 1, 1, R(0), o.m.ptr,
                           o.w.ptr, o.z.ptr, ld, o.s.ptr, bad).wait();
         } else {
           auto ba = o.a.buffer();
           auto bm = o.m.buffer();
           auto bw = o.w.buffer();
           auto bz = o.z.buffer();
           auto bs = o.s.buffer();
           if constexpr (cplx)
             lapack::heevx(q, compz::vectors, rangev::all, uplo::upper, n, ba, ld, R(0), R(0), 1, 1, R(0), bm, bw, bz,
                           ld, bs, bad);
           else
             lapack::syevx(q, compz::vectors, rangev::all, uplo::upper, n, ba, ld, R(0), R(0), 1, 1, R(0), bm, bw, bz,
                           ld, bs, bad);
         }
       }},
      {cplx ? "hetrd" : "sytrd",
       [=](sycl::queue& q, memory_model mm) {
         operands o(q);
         if (mm == memory_model::usm) {
           if constexpr (cplx)
             lapack::hetrd(q, uplo::upper, n, o.a.ptr, ld, o.w.ptr, o.e.ptr, o.tau.ptr, o.s.ptr, bad).wait();
           else
             lapack::sytrd(q, uplo::upper, n, o.a.ptr, ld, o.w.ptr, o.e.ptr, o.tau.ptr, o.s.ptr, bad).wait();
         } else {
           auto ba = o.a.buffer();
           auto bd = o.w.buffer();
           auto be = o.e.buffer();
           auto bt = o.tau.buffer();
           auto bs = o.s.buffer();
           if constexpr (cplx) lapack::hetrd(q, uplo::upper, n, ba, ld, bd, be, bt, bs, bad);
           else lapack::sytrd(q, uplo::upper, n, ba, ld, bd, be, bt, bs, bad);
         }
       }},
      {"steqr",
       [=](sycl::queue& q, memory_model mm) {
         operands o(q);
         if (mm == memory_model::usm) {
           lapack::steqr(q, compz::initvectors, n, o.w.ptr, o.e.ptr, o.z.ptr, ld, o.s.ptr, bad).wait();
         } else {
           auto bd = o.w.buffer();
           auto be = o.e.buffer();
           auto bz = o.z.buffer();
           auto bs = o.s.buffer();
           lapack::steqr(q, compz::initvectors, n, bd, be, bz, ld, bs, bad);
         }
       }},
  };
  for (device_kind dev : both_devices) {
    sycl::queue q = make_queue(dev);
    for (const auto& r : rows) {
      SCOPED_TRACE(std::string(name_of(dev)) + " " + r.what);
      const qorv_test::argument_failure usm = qorv_test::failure_of([&] { r.run(q, memory_model::usm); });
      const qorv_test::argument_failure buf = qorv_test::failure_of([&] { r.run(q, memory_model::buffer); });
      EXPECT_EQ(usm.routine, r.what);
      EXPECT_GT(usm.position, 0);
      EXPECT_EQ(buf.position, usm.position);
      EXPECT_EQ(buf.what, usm.what);
    }
    q.wait();
  }
}

// A NaN in the input keeps the host QR iteration from converging (LAPACK info > 0). Every road must
// report it: the call itself where it waits (divide and conquer everywhere; QR iteration and steqr
// on a USM call off the CPU), otherwise the queue's asynchronous handler.
TYPED_TEST(EigenFailures, NonConvergenceIsNeverASilentSuccess) {
  using T = TypeParam;
  using R = real_t<T>;
  const long n = 6;
  std::vector<T> a0 = hermitian<T>(n, n, 5);
  a0[2 + 2 * n] = T(std::numeric_limits<R>::quiet_NaN());
  for (device_kind dev : both_devices)
    for (memory_model mm : both_models)
      for (int routine = 0; routine < 3; ++routine) {  // divide and conquer, QR iteration, steqr
        std::vector<long> reported;
        sycl::queue q(dev == device_kind::gpu ? sycl::device(sycl::gpu_selector_v) : sycl::device(sycl::cpu_selector_v),
                      [&](sycl::exception_list list) {
                        for (const std::exception_ptr& p : list) try {
                            std::rethrow_exception(p);
                          } catch (const lapack::computation_error& e) {
                            reported.push_back(e.info());
                          }
                      });
        SCOPED_TRACE(where(dev, mm, n) + " routine " + std::to_string(routine));
        const bool waits = routine == 0 || (mm == memory_model::usm && dev == device_kind::gpu);
        long thrown = 0;
        try {
          std::vector<T> a = a0;
          std::vector<R> w(n);
          if (routine < 2) {
            const bool dc = routine == 0;
            long size = 0;
            if constexpr (is_complex_v<T>)
              size = dc ? lapack::heevd_scratchpad_size<T>(q, job::vec, uplo::upper, n, n)
                        : lapack::heev_scratchpad_size<T>(q, compz::vectors, uplo::upper, n, n);
            else
              size = dc ? lapack::syevd_scratchpad_size<T>(q, job::vec, uplo::upper, n, n)
                        : lapack::syev_scratchpad_size<T>(q, compz::vectors, uplo::upper, n, n);
            std::vector<T> pad(size);
            run(
                q, mm,
                [&](T* pa, R* pw, T* ps) {
                  if constexpr (is_complex_v<T>)
                    return dc ? lapack::heevd(q, job::vec, uplo::upper, n, pa, n, pw, ps, size)
                              : lapack::heev(q, compz::vectors, uplo::upper, n, pa, n, pw, ps, size);
                  else
                    return dc ? lapack::syevd(q, job::vec, uplo::upper, n, pa, n, pw, ps, size)
                              : lapack::syev(q, compz::vectors, uplo::upper, n, pa, n, pw, ps, size);
                },
                [&](auto& ba, auto& bw, auto& bs) {
                  if constexpr (is_complex_v<T>)
                    dc ? lapack::heevd(q, job::vec, uplo::upper, n, ba, n, bw, bs, size)
                       : lapack::heev(q, compz::vectors, uplo::upper, n, ba, n, bw, bs, size);
                  else
                    dc ? lapack::syevd(q, job::vec, uplo::upper, n, ba, n, bw, bs, size)
                       : lapack::syev(q, compz::vectors, uplo::upper, n, ba, n, bw, bs, size);
                },
                a, w, pad);
          } else {
            std::vector<R> d(n, R(1)), e(n - 1, R(1));
            d[2] = std::numeric_limits<R>::quiet_NaN();
            std::vector<T> z(n * n), pad(lapack::steqr_scratchpad_size<T>(q, compz::initvectors, n, n));
            run(
                q, mm,
                [&](R* pd, R* pe, T* pz, T* ps) {
                  return lapack::steqr(q, compz::initvectors, n, pd, pe, pz, n, ps, static_cast<long>(pad.size()));
                },
                [&](auto& bd, auto& be, auto& bz, auto& bs) {
                  lapack::steqr(q, compz::initvectors, n, bd, be, bz, n, bs, static_cast<long>(pad.size()));
                },
                d, e, z, pad);
          }
        } catch (const lapack::computation_error& e) {
          thrown = e.info();
        }
        q.wait_and_throw();
        if (waits) {
          EXPECT_GT(thrown, 0);
          EXPECT_TRUE(reported.empty());
        } else {
          EXPECT_EQ(thrown, 0);
          ASSERT_EQ(reported.size(), 1u);
          EXPECT_GT(reported[0], 0);
        }
      }
}

// Off the CPU device a USM call solves on a host copy and leaves its statuses in the scratchpad: syevd
// the info slot alone, syevx the n ifail indices, then the info slot. They reach the caller's scratchpad
// also when it starts off an 8-byte boundary (float and complex<float> at 4 bytes past one) and when
// the call throws for a NaN that kept the host routine from converging (syevd; the host syevx reports
// none): the same bytes as an aligned scratchpad gets, the info slot the thrown info (0 when none).
TYPED_TEST(EigenFailures, StatusesReachAScratchpadOffAnEightByteBoundary) {
  using T = TypeParam;
  using R = real_t<T>;
  const long n = 6;
  sycl::queue q = make_queue(device_kind::gpu);
  const struct {
    bool expert, nan;
  } cases[] = {{false, false}, {false, true}, {true, false}};
  for (const auto [expert, nan] : cases) {
    std::vector<T> a0 = hermitian<T>(n, n, 5);
    if (nan) a0[2 + 2 * n] = T(std::numeric_limits<R>::quiet_NaN());
    long size = 0;
    if constexpr (is_complex_v<T>)
      size = expert ? lapack::heevx_scratchpad_size<T>(q, compz::vectors, rangev::indices, uplo::upper, n, n, 0, 0, 2,
                                                       n, 0, n)
                    : lapack::heevd_scratchpad_size<T>(q, job::vec, uplo::upper, n, n);
    else
      size = expert ? lapack::syevx_scratchpad_size<T>(q, compz::vectors, rangev::indices, uplo::upper, n, n, 0, 0, 2,
                                                       n, 0, n)
                    : lapack::syevd_scratchpad_size<T>(q, job::vec, uplo::upper, n, n);
    const long slots = expert ? n + 1 : 1;  // 64-bit values from the scratchpad's first byte
    std::vector<long> aligned;  // what the aligned scratchpad got
    for (long shift : alignof(T) < 8 ? std::vector<long>{0, 4} : std::vector<long>{0}) {
      SCOPED_TRACE(::testing::Message() << (expert ? "expert" : "divide and conquer") << (nan ? " NaN" : "")
                                        << " shift " << shift);
      std::vector<T> a = a0, z(n * n), pad(size + 1, qorv_test::make_value<T>(-5.0, 3.0));
      std::vector<R> w(n);
      std::vector<long> m(1, -1);
      long thrown = 0;
      try {
        run(
            q, memory_model::usm,
            [&](T* pa, R* pw, T* pz, long* pm, T* ps) {
              T* s = reinterpret_cast<T*>(reinterpret_cast<char*>(ps) + shift);
              if constexpr (is_complex_v<T>)
                return expert ? lapack::heevx(q, compz::vectors, rangev::indices, uplo::upper, n, pa, n, 0, 0, 2, n, 0,
                                              pm, pw, pz, n, s, size)
                              : lapack::heevd(q, job::vec, uplo::upper, n, pa, n, pw, s, size);
              else
                return expert ? lapack::syevx(q, compz::vectors, rangev::indices, uplo::upper, n, pa, n, 0, 0, 2, n, 0,
                                              pm, pw, pz, n, s, size)
                              : lapack::syevd(q, job::vec, uplo::upper, n, pa, n, pw, s, size);
            },
            [](auto&...) {}, a, w, z, m, pad);
      } catch (const lapack::computation_error& e) {
        thrown = e.info();
      }
      q.wait();
      EXPECT_EQ(thrown > 0, nan);
      std::vector<long> got(static_cast<std::size_t>(slots));
      std::memcpy(got.data(), reinterpret_cast<const char*>(pad.data()) + shift, got.size() * sizeof(long));
      EXPECT_EQ(got.back(), thrown);
      if (shift == 0) aligned = got;
      EXPECT_EQ(got, aligned);
    }
  }
}

// A host copy whose size cannot be formed is refused as host_bad_alloc before anything is queried,
// allocated or submitted (a non-CPU device; on a CPU device no host copy is made). The matrix itself
// is addressable (its bytes fit in 64 bits, a quarter of them does not); one whose bytes do not fit is
// an argument error on every device (the hostile suite's wide leading dimensions).
TYPED_TEST(EigenFailures, AnUnreachableHostCopyIsRefused) {
  using T = TypeParam;
  using R = real_t<T>;
  sycl::queue q = make_queue(device_kind::gpu);
  const long n = static_cast<long>(1.2 * std::sqrt(std::ldexp(1.0, 62) / sizeof(T)));
  holder<T> a(q, 1), s(q, 1);
  holder<R> w(q, 1);
  holder<long> m(q, 1);
  auto standard = [&] {
    if constexpr (is_complex_v<T>)
      lapack::heevd(q, job::vec, uplo::upper, n, a.ptr, n, w.ptr, s.ptr, 1);
    else
      lapack::syevd(q, job::vec, uplo::upper, n, a.ptr, n, w.ptr, s.ptr, 1);
  };
  auto reduce = [&] {
    if constexpr (is_complex_v<T>)
      lapack::hetrd(q, uplo::upper, n, a.ptr, n, w.ptr, w.ptr, s.ptr, s.ptr, 1);
    else
      lapack::sytrd(q, uplo::upper, n, a.ptr, n, w.ptr, w.ptr, s.ptr, s.ptr, 1);
  };
  auto iterate = [&] { lapack::steqr(q, compz::vectors, n, w.ptr, w.ptr, a.ptr, n, s.ptr, 1); };
  EXPECT_THROW(standard(), tavrin::qorv::host_bad_alloc);
  EXPECT_THROW(reduce(), tavrin::qorv::host_bad_alloc);
  EXPECT_THROW(iterate(), tavrin::qorv::host_bad_alloc);
  q.wait();
}

}  // namespace
}  // namespace eigen_test
