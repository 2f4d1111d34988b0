// The OpenMP entries of the same routines (LP64 and ILP64, every type, on SYCL, OpenCL and Kuvo interops of
// the default device): their work arrays are written no further than the lengths their queries answer, and the room
// around every operand is the caller's.
#include <gtest/gtest.h>

#include <tavrin/qorv/lapack/omp_offload.h>
#include <tavrin/qorv/lapack/omp_offload_eigen.h>
#include <tavrin/qorv/lapack/omp_offload_solvers.h>

#include "../omp_offload/interop_fixture.hpp"
#include "../common/footprint_kit.hpp"

namespace reach_omp {
namespace {

using namespace footprint;

// An element type, the entries' integer width (LP64: int, ILP64: long) and the interop's runtime: each pair of
// type and width once, the runtimes taken in turn (they differ in how a call reaches its queue, not in its road).
using qorv_test::omp::runtime;
template <typename T, typename N, runtime Rt>
struct entry_kind {
  using element = T;
  using integer = N;
  static constexpr runtime rt = Rt;
};

template <typename K>
class ReachOmp : public ::testing::Test {};
using omp_kinds =
    ::testing::Types<entry_kind<float, int, runtime::sycl>, entry_kind<double, long, runtime::sycl>,
                     entry_kind<std::complex<float>, long, runtime::opencl>,
                     entry_kind<std::complex<double>, int, runtime::opencl>, entry_kind<float, long, runtime::kuvo>,
                     entry_kind<double, int, runtime::kuvo>, entry_kind<std::complex<float>, int, runtime::sycl>,
                     entry_kind<std::complex<double>, long, runtime::sycl>>;
TYPED_TEST_SUITE(ReachOmp, omp_kinds);

// The entry of the call's precision (single, or double) and integer width (lp64 in scope).
#define OMP_ENTRY(single, dbl, ...)                            \
  do {                                                         \
    if constexpr (std::is_same_v<real_t<T>, float>) {          \
      if constexpr (lp64)                                      \
        qorv_lapack_##single##_omp_offload_lp64(__VA_ARGS__);  \
      else                                                     \
        qorv_lapack_##single##_omp_offload_ilp64(__VA_ARGS__); \
    } else {                                                   \
      if constexpr (lp64)                                      \
        qorv_lapack_##dbl##_omp_offload_lp64(__VA_ARGS__);     \
      else                                                     \
        qorv_lapack_##dbl##_omp_offload_ilp64(__VA_ARGS__);    \
    }                                                          \
  } while (0)

// Integer work and info of a call: n entries and a watched tail, checked as the call returns.
template <typename N>
class integers {
 public:
  // At least one entry is kept even when n is zero, so a call gets a real address. Both the body
  // and the tail start as mark, and the memory is shared so that the host can fill it and later
  // read it without a copy.
  integers(sycl::queue& q, I n) : q_(q), n_(std::max<I>(n, 1)) {
    p_ = sycl::malloc_shared<N>(n_ + tail, q);
    std::fill(p_, p_ + n_ + tail, mark);
  }
  // The check runs when the object leaves scope, so it must outlive the last call that uses the
  // array, and that call must have finished. Only the tail is compared; the first n_ entries may
  // hold anything. The queue is held by reference and must still exist here for the free.
  ~integers() {
    for (I i = n_; i < n_ + tail; ++i) EXPECT_EQ(p_[i], mark) << "an integer array written past its end";
    sycl::free(p_, q_);
  }
  // A copy would hold the same pointer, and the second destructor would read and free memory
  // already released.
  integers(const integers&) = delete;
  integers& operator=(const integers&) = delete;
  N* get() const { return p_; }

 private:
  static constexpr I tail = 8;
  // A negative value that a length, an index or a successful info would not take. A stray write of
  // exactly this value would go unnoticed.
  static constexpr N mark = -777;
  sycl::queue& q_;
  I n_;
  N* p_;
};

// The length a query of the entry writes to its first element (work, rwork, iwork).
template <typename X>
I answer(const X& x) {
  // For a complex work array the length sits in the real part, and std::real also accepts the real
  // and integer cells. The lower bound of 1 turns a cell still at zero into a usable length.
  return std::max<I>(1, static_cast<I>(std::real(x)));
}

// A query's answer cell in shared memory of the interop's device.
template <typename X>
class cell {
 public:
  // Starts at zero, so a cell the entry does not write reads as length 1 through answer(). This
  // happens to rq for real element types, whose entries have no rwork argument.
  explicit cell(sycl::queue& q) : q_(q), p_(sycl::malloc_shared<X>(1, q)) { *p_ = X{}; }
  ~cell() { sycl::free(p_, q_); }
  cell(const cell&) = delete;
  cell& operator=(const cell&) = delete;
  X* get() const { return p_; }

 private:
  sycl::queue& q_;
  X* p_;
};

// An interop object of the runtime and the SYCL queue the library makes of it, on which the operands live.
template <typename T>
struct entry_fixture {
  // Members are built in declaration order, not in the order written here: the interop first, then
  // the queue derived from it, then the cells allocated on that queue. Destruction runs backwards,
  // so the cells are freed while their queue and interop still exist.
  explicit entry_fixture(runtime rt) : io(rt), q(behind(io.get())), dt(q), dr(q) {}
  // Returns the queue by value. A SYCL queue is a handle with shared state, so the copy submits to
  // the same underlying queue as the one behind the interop object.
  static sycl::queue behind(void* object) {
    sycl::queue* q = nullptr;
    lapack::interop_query(object, &q, nullptr, nullptr, nullptr);
    return *q;
  }
  // Must stay declared before q, because q's initialiser calls io.get(); moving it below would
  // read an interop not yet constructed.
  qorv_test::omp::interop io;
  sycl::queue q;
  // The arrays of a workspace query: the entries refuse a null one.
  cell<T> dt;
  // One element stands in for real arrays of length n during queries. That is enough only because
  // a query computes lengths and leaves the operands alone; a real run through it would overrun.
  cell<real_t<T>> dr;
};

// syevd/heevd's entry of order n: work, rwork and iwork of the answered lengths.
template <typename T, typename N>
void check_evd_entry(entry_fixture<T>& f, N n, char jobz, char uplo, unsigned seed) {
  // OMP_ENTRY looks up T and lp64 by name where it is expanded, so both must be visible there. As
  // lp64 depends on a template parameter, the branch of the other width is discarded, and pointers
  // to N need not match its prototype.
  constexpr bool lp64 = std::is_same_v<N, int>;
  using R = real_t<T>;
  sycl::queue& q = f.q;
  void* io = f.io.get();
  // Three spare rows end each column: at n = 10 column j starts at 13 * j, and the elements 10 to
  // 12 after that start belong to the caller. Code that strides by n instead of lda would hit the
  // wrong elements.
  const N lda = n + 3;
  const char jz[2] = {jobz, 0}, ul[2] = {uplo, 0};
  // A length of -1 is LAPACK's workspace query: the entry answers in the first element of the work
  // arrays and does no computation. The three variables are later overwritten with the answers.
  N lwork = -1, lrwork = -1, liwork = -1;
  cell<T> wq(q);
  cell<R> rq(q);
  cell<N> iq(q);
  integers<N> info(q, 1);
  // Lengths go by pointer, so one lambda serves both the query and the real run. Real types have
  // no rwork in the LAPACK interface, so their branch drops rwork and lrw, while callers pass them
  // for either kind.
  const auto call = [&](T* a, R* w, T* work, const N* lw, R* rwork, const N* lrw, N* iwork, const N* liw) {
    if constexpr (is_complex<T>)
      OMP_ENTRY(cheevd, zheevd, jz, ul, &n, a, &lda, w, work, lw, rwork, lrw, iwork, liw, info.get(), io);
    else
      OMP_ENTRY(ssyevd, dsyevd, jz, ul, &n, a, &lda, w, work, lw, iwork, liw, info.get(), io);
  };
  call(f.dt.get(), f.dr.get(), wq.get(), &lwork, rq.get(), &lrwork, iq.get(), &liwork);
  // For real types rq was not touched, so lrwork becomes 1 and the real scratch operand below
  // still has a valid length.
  lwork = static_cast<N>(answer(*wq.get())), lrwork = static_cast<N>(answer(*rq.get())),
  liwork = static_cast<N>(answer(*iq.get()));
  // Can be allocated only now that liwork is known. It is declared before check_usm and so
  // outlives it, which puts the check of its tail after the last call made there.
  integers<N> iwork(q, liwork);
  operands<T> ops;
  // With jobz V the eigenvectors replace the whole n x n part of a, while with N only the triangle
  // named by uplo is used. That is why the last argument follows jobz.
  ops.full = {stored_triangle<T>("a", uplo == 'L', n, lda, hermitian<T>(n, seed), jobz == 'V'),
              scratchpad<T>(lwork)};
  ops.real = {output_vector<R>("w", n), scratchpad<R>(lrwork)};
  // The indices follow the order of the lists above: p holds a and work, r holds w and rwork.
  // Reordering ops.full or ops.real means changing these indices too.
  check_usm<T>(q, ops, [&](sycl::queue&, const std::vector<T*>& p, const std::vector<R*>& r) {
    call(p[0], r[0], p[1], &lwork, r[1], &lrwork, iwork.get(), &liwork);
    // Read on the host as soon as the entry returns, without a wait on the queue, so the entry has
    // to be complete by then.
    EXPECT_EQ(*info.get(), 0);
  });
}

// geqrf, orgqr/ungqr, ormqr/unmqr and gels: work of the answered length.
TYPED_TEST(ReachOmp, QrFamily) {
  using T = typename TypeParam::element;
  using N = typename TypeParam::integer;
  constexpr bool lp64 = std::is_same_v<N, int>;
  entry_fixture<T> f(TypeParam::rt);
  sycl::queue& q = f.q;
  void* io = f.io.get();
  const N m = 13, n = 8, k = 6, lda = m + 3, nc = 5;
  // The second shape takes the GPU's panel loop (more columns than one panel of m).
  for (const std::pair<N, N>& shape : {std::pair<N, N>{m, n}, std::pair<N, N>{100, 400}}) {
    // These hide the outer m, n and lda, which the orgqr and gels parts below still use at 13 x 8.
    // The lambda captures the inner ones.
    const N m = shape.first, n = shape.second, lda = m + 3;
    SCOPED_TRACE("geqrf " + std::to_string(m) + " x " + std::to_string(n));
    N lwork = -1;
    cell<T> query(q);
    integers<N> info(q, 1);
    const auto call = [&](T* a, T* tau, T* work, const N* lw) {
      if constexpr (is_complex<T>)
        OMP_ENTRY(cgeqrf, zgeqrf, &m, &n, a, &lda, tau, work, lw, info.get(), io);
      else
        OMP_ENTRY(sgeqrf, dgeqrf, &m, &n, a, &lda, tau, work, lw, info.get(), io);
    };
    // The same one-element cell serves as both a and tau, which a query does not dereference as
    // arrays.
    call(f.dt.get(), f.dt.get(), query.get(), &lwork);
    lwork = static_cast<N>(answer(*query.get()));
    operands<T> ops;
    // geqrf makes min(m, n) reflectors, so tau has 8 entries for 13 x 8 and 100 for 100 x 400; a
    // write by column count would run 300 entries too far in the second shape.
    ops.full = {matrix<T>("a", m, n, lda, random_values<T>(m * n, 81)), output_vector<T>("tau", std::min(m, n)),
                scratchpad<T>(lwork)};
    check_usm<T>(q, ops, [&](sycl::queue&, const std::vector<T*>& p, const std::vector<real_t<T>*>&) {
      call(p[0], p[1], p[2], &lwork);
      EXPECT_EQ(*info.get(), 0);
    });
  }
  // Reflectors of the m x n matrix for orgqr, of the mq x k one for ormqr, by a clean geqrf.
  const auto reflectors = [&](N rows, N cols, std::vector<T>& a, std::vector<T>& tau) {
    // Works on a tightly packed copy, with rows as its leading dimension, and replaces a and tau
    // by the result. tau takes one scalar per column, so callers must pass rows >= cols. It calls
    // the SYCL routine directly, not the entry under test.
    const N size = lapack::geqrf_scratchpad_size<T>(q, rows, cols, rows);
    T* d = sycl::malloc_shared<T>(rows * cols, q);
    T* t = sycl::malloc_shared<T>(cols, q);
    T* s = sycl::malloc_shared<T>(std::max<N>(size, 1), q);
    std::copy(a.begin(), a.end(), d);
    lapack::geqrf(q, rows, cols, d, rows, t, s, size).wait_and_throw();
    a.assign(d, d + rows * cols), tau.assign(t, t + cols);
    sycl::free(d, q), sycl::free(t, q), sycl::free(s, q);
  };
  {
    SCOPED_TRACE("orgqr");
    std::vector<T> a = random_values<T>(m * n, 83), tau;
    reflectors(m, n, a, tau);
    // geqrf of the 13 x 8 matrix gave 8 scalars, while orgqr is asked to use the first k = 6
    // reflectors only.
    tau.resize(k);
    N lwork = -1;
    cell<T> query(q);
    integers<N> info(q, 1);
    const auto call = [&](T* x, const T* t, T* work, const N* lw) {
      if constexpr (is_complex<T>)
        OMP_ENTRY(cungqr, zungqr, &m, &n, &k, x, &lda, t, work, lw, info.get(), io);
      else
        OMP_ENTRY(sorgqr, dorgqr, &m, &n, &k, x, &lda, t, work, lw, info.get(), io);
    };
    call(f.dt.get(), f.dt.get(), query.get(), &lwork);
    lwork = static_cast<N>(answer(*query.get()));
    operand<T> oa = matrix<T>("a", m, n, lda, a);
    // orgqr reads the reflectors, which lie below the diagonal of the first k columns, and fills
    // the whole matrix. With k = 6, element (3, 2) carries input, while (2, 2) and (10, 7) are
    // pure output whose former content must not matter.
    oa.where = [k](N i, N j) { return j < k && i > j ? part::written : part::output; };
    operands<T> ops;
    ops.full = {oa, matrix<T>("tau", k, 1, k, tau), scratchpad<T>(lwork)};
    check_usm<T>(q, ops, [&](sycl::queue&, const std::vector<T*>& p, const std::vector<real_t<T>*>&) {
      call(p[0], p[1], p[2], &lwork);
      EXPECT_EQ(*info.get(), 0);
    });
  }
  // k reflectors of an mq x k matrix; above 512 the blocked device algorithm off a CPU device.
  for (const std::pair<N, N>& km : {std::pair<N, N>{k, 9}, std::pair<N, N>{520, 530}})
    for (const char side : {'L', 'R'})
      for (const char trans : {'N', is_complex<T> ? 'C' : 'T'}) {
        const N k = km.first, mq = km.second;
        SCOPED_TRACE(std::string("ormqr ") + side + trans + " k " + std::to_string(k));
        // Q has order mq and must match the side of C it multiplies. With mq = 9 and nc = 5, side
        // L gives a 9 x 5 matrix C and side R a 5 x 9 one. The padding differs too, 4 rows for a
        // and 2 for c, so mixing up la and ldc shows.
        const N mm = side == 'L' ? mq : nc, nn = side == 'L' ? nc : mq, la = mq + 4, ldc = mm + 2;
        std::vector<T> a = random_values<T>(mq * k, 85), tau;
        reflectors(mq, k, a, tau);
        N lwork = -1, ld = ldc;
        cell<T> query(q);
        integers<N> info(q, 1);
        const char s[2] = {side, 0}, t[2] = {trans, 0};
        const auto call = [&](const T* x, const T* ta, T* c, T* work, const N* lw) {
          if constexpr (is_complex<T>)
            OMP_ENTRY(cunmqr, zunmqr, s, t, &mm, &nn, &k, x, &la, ta, c, &ld, work, lw, info.get(), io);
          else
            OMP_ENTRY(sormqr, dormqr, s, t, &mm, &nn, &k, x, &la, ta, c, &ld, work, lw, info.get(), io);
        };
        call(f.dt.get(), f.dt.get(), f.dt.get(), query.get(), &lwork);
        lwork = static_cast<N>(answer(*query.get()));
        operand<T> oa = matrix<T>("a", mq, k, la, a);
        // The vectors lie strictly below the diagonal with an implied unit diagonal. The diagonal
        // and the part above it hold R from geqrf, which ormqr has no use for.
        oa.where = [](N i, N j) { return i > j ? part::written : part::apart; };
        operands<T> ops;
        ops.full = {oa, matrix<T>("tau", k, 1, k, tau), matrix<T>("c", mm, nn, ldc, random_values<T>(mm * nn, 87)),
                    scratchpad<T>(lwork)};
        check_usm<T>(q, ops, [&](sycl::queue&, const std::vector<T*>& p, const std::vector<real_t<T>*>&) {
          call(p[0], p[1], p[2], p[3], &lwork);
          EXPECT_EQ(*info.get(), 0);
        });
      }
  // LAPACK's gels takes N or T for real types and N or C for complex ones; the other letter would
  // come back as an argument error in info.
  for (const char trans : {'N', is_complex<T> ? 'C' : 'T'}) {
    SCOPED_TRACE(std::string("gels ") + trans);
    // b must hold the longer of right-hand side and solution, max(m, n) rows. Here m = 13 exceeds
    // n = 8, so a bound from m covers both values of trans.
    const N nrhs = 3, ldb = m + 2;
    N lwork = -1;
    cell<T> query(q);
    integers<N> info(q, 1);
    const char t[2] = {trans, 0};
    const auto call = [&](T* a, T* b, T* work, const N* lw) {
      if constexpr (is_complex<T>)
        OMP_ENTRY(cgels, zgels, t, &m, &n, &nrhs, a, &lda, b, &ldb, work, lw, info.get(), io);
      else
        OMP_ENTRY(sgels, dgels, t, &m, &n, &nrhs, a, &lda, b, &ldb, work, lw, info.get(), io);
    };
    call(f.dt.get(), f.dt.get(), query.get(), &lwork);
    lwork = static_cast<N>(answer(*query.get()));
    operand<T> ob = matrix<T>("b", m, nrhs, ldb, random_values<T>(m * nrhs, 89));
    // Without transposition the right-hand side has m = 13 rows, all of them input. Transposed it
    // has n = 8, and rows 8 to 12 receive solution only, so what they held before must not
    // influence the result.
    const N read_rows = trans == 'N' ? m : n;
    ob.where = [read_rows](N i, N) { return i < read_rows ? part::written : part::output; };
    operands<T> ops;
    ops.full = {matrix<T>("a", m, n, lda, random_values<T>(m * n, 91)), ob, scratchpad<T>(lwork)};
    check_usm<T>(q, ops, [&](sycl::queue&, const std::vector<T*>& p, const std::vector<real_t<T>*>&) {
      call(p[0], p[1], p[2], &lwork);
      EXPECT_EQ(*info.get(), 0);
    });
  }
}

// syevd/heevd, sygvd/hegvd, sytrd/hetrd, steqr: work, rwork and iwork of the answered lengths.
TYPED_TEST(ReachOmp, EigenFamily) {
  using T = typename TypeParam::element;
  using N = typename TypeParam::integer;
  constexpr bool lp64 = std::is_same_v<N, int>;
  using R = real_t<T>;
  entry_fixture<T> f(TypeParam::rt);
  sycl::queue& q = f.q;
  void* io = f.io.get();
  // Order 1 is the edge case in which the off-diagonal and the reflector scalars are empty.
  for (const N n : {N{1}, N{10}, N{40}})
    for (const char jobz : {'N', 'V'})
      for (const char uplo : {'L', 'U'}) {
        SCOPED_TRACE("n " + std::to_string(n) + " " + jobz + uplo);
        // lda and ldb differ on purpose of the check: at n = 10 they are 13 and 12, so using one
        // in place of the other addresses wrong elements.
        const N lda = n + 3, ldb = n + 2;
        const char jz[2] = {jobz, 0}, ul[2] = {uplo, 0};
        {
          SCOPED_TRACE("syevd");
          check_evd_entry<T, N>(f, n, jobz, uplo, 93);
        }
        {
          SCOPED_TRACE("sygvd");
          const N itype = 1;
          N lwork = -1, lrwork = -1, liwork = -1;
          cell<T> wq(q);
          cell<R> rq(q);
          cell<N> iq(q);
          integers<N> info(q, 1);
          // Same arrangement as in check_evd_entry, with b added: rwork and lrw are accepted for
          // either kind of type and passed on for complex ones only.
          const auto call = [&](T* a, T* b, R* w, T* work, const N* lw, R* rwork, const N* lrw, N* iwork,
                                const N* liw) {
            if constexpr (is_complex<T>)
              OMP_ENTRY(chegvd, zhegvd, &itype, jz, ul, &n, a, &lda, b, &ldb, w, work, lw, rwork, lrw, iwork, liw,
                        info.get(), io);
            else
              OMP_ENTRY(ssygvd, dsygvd, &itype, jz, ul, &n, a, &lda, b, &ldb, w, work, lw, iwork, liw, info.get(), io);
          };
          call(f.dt.get(), f.dt.get(), f.dr.get(), wq.get(), &lwork, rq.get(), &lrwork, iq.get(), &liwork);
          lwork = static_cast<N>(answer(*wq.get())), lrwork = static_cast<N>(answer(*rq.get())),
          liwork = static_cast<N>(answer(*iq.get()));
          integers<N> iwork(q, liwork);
          operands<T> ops;
          // sygvd factors b by Cholesky, so b must be positive definite or info comes back
          // nonzero; the extra argument, 20 at order 10, serves that. The factor replaces just the
          // stored triangle of b for either jobz, hence the constant false, whereas a follows
          // jobz.
          ops.full = {stored_triangle<T>("a", uplo == 'L', n, lda, hermitian<T>(n, 95), jobz == 'V'),
                      stored_triangle<T>("b", uplo == 'L', n, ldb, hermitian<T>(n, 97, 2.0 * n), false),
                      scratchpad<T>(lwork)};
          ops.real = {output_vector<R>("w", n), scratchpad<R>(lrwork)};
          check_usm<T>(q, ops, [&](sycl::queue&, const std::vector<T*>& p, const std::vector<R*>& r) {
            call(p[0], p[1], r[0], p[2], &lwork, r[1], &lrwork, iwork.get(), &liwork);
            EXPECT_EQ(*info.get(), 0);
          });
        }
        // sytrd takes no jobz, so running it for one value avoids repeating the identical call.
        if (jobz == 'N') {
          SCOPED_TRACE("sytrd");
          // A tridiagonal matrix of order n has n - 1 off-diagonal entries, and sytrd makes as
          // many reflectors, so e and tau share this length. At n = 1 it is 0, and a single
          // element written to either is already too much.
          const N e_len = std::max<N>(n - 1, 0);
          N lwork = -1;
          cell<T> wq(q);
          integers<N> info(q, 1);
          const auto call = [&](T* a, R* d, R* e, T* tau, T* work, const N* lw) {
            if constexpr (is_complex<T>)
              OMP_ENTRY(chetrd, zhetrd, ul, &n, a, &lda, d, e, tau, work, lw, info.get(), io);
            else
              OMP_ENTRY(ssytrd, dsytrd, ul, &n, a, &lda, d, e, tau, work, lw, info.get(), io);
          };
          call(f.dt.get(), f.dr.get(), f.dr.get(), f.dt.get(), wq.get(), &lwork);
          lwork = static_cast<N>(answer(*wq.get()));
          operands<T> ops;
          // The reduction leaves its result and its reflectors in the stored triangle, so the
          // opposite one stays the caller's.
          ops.full = {stored_triangle<T>("a", uplo == 'L', n, lda, hermitian<T>(n, 99), false),
                      output_vector<T>("tau", e_len), scratchpad<T>(lwork)};
          ops.real = {output_vector<R>("d", n), output_vector<R>("e", e_len)};
          check_usm<T>(q, ops, [&](sycl::queue&, const std::vector<T*>& p, const std::vector<R*>& r) {
            call(p[0], r[0], r[1], p[1], p[2], &lwork);
            EXPECT_EQ(*info.get(), 0);
          });
        }
      }
  for (const N n : {N{1}, N{10}, N{40}})
    for (const char compz : {'N', 'V', 'I'}) {
      SCOPED_TRACE(std::string("steqr ") + compz + " n " + std::to_string(n));
      // steqr has no workspace query, so the length is LAPACK's documented one: 2n - 2 with
      // vectors, which is 18 at n = 10, and at least 1 so that n = 1 is valid. Without vectors
      // work is not needed, and one element is given.
      const N ldz = n + 2, e_len = std::max<N>(n - 1, 0), lwork = compz == 'N' ? 1 : std::max<N>(1, 2 * n - 2);
      const char cz[2] = {compz, 0};
      integers<N> info(q, 1);
      operand<T> z = matrix<T>("z", n, n, ldz, random_values<T>(n * n, 101));
      if (compz != 'V') z.where = [compz](N, N) { return compz == 'N' ? part::apart : part::output; };
      operands<T> ops;
      ops.full = {z};
      // At n = 1 e has no rows, but its leading dimension is still raised to 1 to keep the
      // operand's shape valid.
      ops.real = {matrix<R>("d", n, 1, n, random_values<R>(n, 103)),
                  matrix<R>("e", e_len, 1, std::max<N>(e_len, 1), random_values<R>(e_len, 105)), scratchpad<R>(lwork)};
      check_usm<T>(q, ops, [&](sycl::queue&, const std::vector<T*>& p, const std::vector<R*>& r) {
        if constexpr (is_complex<T>)
          OMP_ENTRY(csteqr, zsteqr, cz, &n, r[0], r[1], p[0], &ldz, r[2], info.get(), io);
        else
          OMP_ENTRY(ssteqr, dsteqr, cz, &n, r[0], r[1], p[0], &ldz, r[2], info.get(), io);
        EXPECT_EQ(*info.get(), 0);
      });
    }
}

// syevd/heevd with eigenvectors above order 512: on a device of architecture code 6 the double-precision
// entries take the two-stage road, with work as its device scratch.
TYPED_TEST(ReachOmp, DivideAndConquerAboveOneBlock) {
  using T = typename TypeParam::element;
  using N = typename TypeParam::integer;
  // For single-precision kinds the body is discarded and the test passes without calling anything.
  if constexpr (std::is_same_v<real_t<T>, double>) {
    entry_fixture<T> f(TypeParam::rt);
    for (const char uplo : {'L', 'U'}) {
      SCOPED_TRACE(std::string("syevd V") + uplo);
      // 513 is the smallest order above 512; the helper queries afresh, so the work arrays have
      // the lengths answered for this order.
      check_evd_entry<T, N>(f, N{513}, 'V', uplo, 111);
    }
  }
}

// gesvd: s, U and V^H as the jobs ask, work of the answered length, rwork of 5 min(m, n).
TYPED_TEST(ReachOmp, SingularValues) {
  using T = typename TypeParam::element;
  using N = typename TypeParam::integer;
  constexpr bool lp64 = std::is_same_v<N, int>;
  using R = real_t<T>;
  entry_fixture<T> f(TypeParam::rt);
  sycl::queue& q = f.q;
  void* io = f.io.get();
  // One tall and one wide shape, since either dimension can be the shorter. The first letter of a
  // pair is the job for U, the second for V^H; OO is absent because LAPACK does not let both
  // overwrite a.
  for (const auto& sh : {std::pair<N, N>{12, 7}, std::pair<N, N>{7, 12}})
    for (const char* jobs : {"NN", "SS", "AA", "OS", "SO", "AN"}) {
      const N m = sh.first, n = sh.second, k = std::min(m, n), lda = m + 3;
      SCOPED_TRACE(std::to_string(m) + " x " + std::to_string(n) + " " + jobs);
      const char ju[2] = {jobs[0], 0}, jv[2] = {jobs[1], 0};
      // For 12 x 7, job A gives U 12 columns and S gives it 7. Jobs N and O get arrays of the S
      // size too, so that there is something to watch for stray writes.
      const N ucols = jobs[0] == 'A' ? m : k, vrows = jobs[1] == 'A' ? n : k, ldu = m + 2, ldvt = vrows + 2;
      N lwork = -1;
      cell<T> wq(q);
      integers<N> info(q, 1);
      // rwork has no length argument in this interface, so a query cannot size it and the caller
      // must use the fixed rule.
      const auto call = [&](T* a, R* s, T* u, T* vt, T* work, const N* lw, R* rwork) {
        if constexpr (is_complex<T>)
          OMP_ENTRY(cgesvd, zgesvd, ju, jv, &m, &n, a, &lda, s, u, &ldu, vt, &ldvt, work, lw, rwork, info.get(), io);
        else
          OMP_ENTRY(sgesvd, dgesvd, ju, jv, &m, &n, a, &lda, s, u, &ldu, vt, &ldvt, work, lw, info.get(), io);
      };
      cell<R> rq(q);
      call(f.dt.get(), f.dr.get(), f.dt.get(), f.dt.get(), wq.get(), &lwork, rq.get());
      lwork = static_cast<N>(answer(*wq.get()));
      // Built as single columns first, then widened through cols and ld to m x ucols and vrows x
      // n.
      operand<T> u = output_vector<T>("u", m), vt = output_vector<T>("vt", vrows);
      u.cols = ucols, u.ld = ldu, vt.cols = n, vt.ld = ldvt;
      // Job O returns its vectors in a, so as with N the separate array must stay untouched; only
      // A and S make it output.
      const bool want_u = jobs[0] == 'A' || jobs[0] == 'S', want_vt = jobs[1] == 'A' || jobs[1] == 'S';
      u.where = [want_u](N, N) { return want_u ? part::output : part::apart; };
      vt.where = [want_vt](N, N) { return want_vt ? part::output : part::apart; };
      operands<T> ops;
      ops.full = {matrix<T>("a", m, n, lda, random_values<T>(m * n, 107)), u, vt, scratchpad<T>(lwork)};
      // For both shapes k is 7, so rwork has 35 entries. Real types get the same operand, though
      // their entry never receives it.
      ops.real = {output_vector<R>("s", k), scratchpad<R>(5 * k)};
      check_usm<T>(q, ops, [&](sycl::queue&, const std::vector<T*>& p, const std::vector<R*>& r) {
        call(p[0], r[0], p[1], p[2], p[3], &lwork, r[1]);
        EXPECT_EQ(*info.get(), 0);
      });
    }
}

#undef OMP_ENTRY

}  // namespace
}  // namespace reach_omp
