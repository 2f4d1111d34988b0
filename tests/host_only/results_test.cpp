// Results of the host-only routines on the CPU device, both memory models, four types: sytrf and
// hetrf by ||A - P U D U^T P^T||, gerqf by ||A - R Q|| and the orthogonality of Q, orgtr/ungtr by
// ||Q^H A Q - T|| with the host's tridiagonal T, orgbr/ungbr by ||Q^H A P - B|| with the host's
// bidiagonal B, ormrq/unmrq and ormtr/unmtr against the host LAPACK on the same data. Sizes 0, 1,
// odd, both shapes of rectangles, lda > rows; every side, uplo, trans and vec each routine accepts.
#include "host_only_support.hpp"

#include <sys/mman.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>

namespace host_only_test {
namespace {

// GoogleTest builds a new fixture object for each test, so no queue is carried over from one test
// to the next. Because the base class depends on the type parameter, the test bodies have to reach
// the queue as this->q.
template <typename T>
class HostOnlyResults : public ::testing::Test {
 protected:
  sycl::queue q{sycl::cpu_selector_v};
};
// Each TYPED_TEST below is compiled and run once per type in element_types. A body must therefore
// compile for real and complex T alike, which is why the routine names that differ between them
// are chosen with if constexpr.
TYPED_TEST_SUITE(HostOnlyResults, element_types);

// ---- sytrf / hetrf

// P U D U^T P^T (upper) or P L D L^T P^T (lower) from what ?sytrf / ?hetrf leave, following LAPACK's
// description: A = X_1 ... X_s D X_s^t ... X_1^t, X_j = P(j) L(j) in the order the blocks were
// factored (lower: first column onwards; upper: last column backwards); t is ^H for hetrf.
template <typename T>
dense<T> reconstruct(bool hermitian, uplo u, long n, const std::vector<T>& f, long lda,
                     const std::vector<std::int64_t>& ipiv) {
  const bool lower = u == uplo::lower;
  const char t = hermitian ? 'C' : 'T';
  // Gives the element on the other side of the diagonal from x: its conjugate in a Hermitian
  // matrix, x itself in a symmetric one.
  auto mirror = [&](const T& x) { return hermitian ? conj_of(x) : x; };
  std::vector<std::pair<long, long>> blocks;  // first index, size
  if (lower) {
    // The sign of the pivot tells the block size: positive means 1x1, otherwise 2x2. LAPACK stores
    // the same negative value in both entries of a 2x2 block, so reading one is enough. With ipiv
    // = {1, -3, -3, 4} the blocks are {0,1}, {1,2}, {3,1}. The step uses blocks.back(), the block
    // just pushed.
    for (long k = 0; k < n; k += blocks.back().second) blocks.push_back({k, ipiv[k] > 0 ? 1 : 2});
  } else {
    // Here k is the last column of a block, so a 2x2 block starts at k - 1. With n = 4 and ipiv =
    // {1, 2, -2, -2} the list becomes {2,2}, {1,1}, {0,1}. As in the lower case, first is the
    // smaller index of the block, and the code below relies on that.
    for (long k = n - 1; k >= 0; k -= blocks.back().second) {
      const long s = ipiv[k] > 0 ? 1 : 2;
      blocks.push_back({k - s + 1, s});
    }
  }
  // m starts as the block diagonal D alone; the loop over the blocks then wraps it into the full
  // product.
  dense<T> m(n, n);
  for (auto [k, s] : blocks) {
    for (long c = 0; c < s; ++c) m(k + c, k + c) = f[(k + c) + (k + c) * lda];
    if (s == 2) {
      // The factorization stores one triangle, so the off-diagonal element of a 2x2 block exists
      // once in f, below the diagonal for lower and above it for upper. The other one is derived
      // through mirror.
      const T off = lower ? f[(k + 1) + k * lda] : f[k + (k + 1) * lda];
      m(k + 1, k) = lower ? off : mirror(off);
      m(k, k + 1) = lower ? mirror(off) : off;
    }
  }
  // In X_1 ... X_s D X_s^t ... X_1^t the last factored block stands next to D, so it has to be
  // applied first. Walking the list forwards would multiply the factors in the wrong order.
  for (auto b = blocks.rbegin(); b != blocks.rend(); ++b) {
    const auto [k, s] = *b;
    dense<T> x = identity<T>(n);
    for (long c = 0; c < s; ++c) {
      // Multipliers lie below the block for lower (rows k + s to n - 1) and above it for upper
      // (rows 0 to k - 1). Starting at k + s leaves out the off-diagonal element of a 2x2 block,
      // which belongs to D and is already in m.
      const long lo = lower ? k + s : 0;
      const long hi = lower ? n : k;
      for (long i = lo; i < hi; ++i) x(i, k + c) = f[i + (k + c) * lda];
    }
    // With X = P L, the product X m X^t is P (L m L^t) P^t: the multipliers act first, and the
    // swaps of rows and columns below supply P on both sides. Swapping before multiplying would
    // give another matrix.
    m = x * m * op(x, t);
    // A 1x1 block exchanges its own row. A 2x2 block exchanges the row farther along the
    // elimination: the second one for lower, the first one for upper. Pivots count from 1 and
    // carry the sign flag, hence the absolute value minus one. Example, lower: k = 1 and ipiv[1] =
    // -4 swap rows and columns 2 and 3. If p equals row, the swaps change nothing.
    const long row = s == 1 ? k : (lower ? k + 1 : k);
    const long p = (ipiv[k] > 0 ? ipiv[k] : -ipiv[k]) - 1;
    for (long j = 0; j < n; ++j) std::swap(m(row, j), m(p, j));
    for (long i = 0; i < n; ++i) std::swap(m(i, row), m(i, p));
  }
  return m;
}

template <typename T>
void factor_indefinite(sycl::queue& q, memory_model mm, bool hermitian, uplo u, long n, std::vector<T>& a, long lda,
                       std::vector<std::int64_t>& ipiv, long lwork) {
  // The workspace belongs to this call; a and ipiv are the caller's, who reads the factors and
  // pivots from them afterwards. call_on receives one callable for each memory model, and both
  // pass the same arguments to the routine.
  std::vector<T> work(static_cast<std::size_t>(lwork));
  call_on(
      q, mm,
      [&](T* pa, std::int64_t* pi, T* pw) {
        // hetrf exists for complex types, so the call must not even be instantiated for real T; a
        // plain if would not prevent that. For real T the hermitian flag has no effect and control
        // falls through to sytrf.
        if constexpr (is_complex_v<T>)
          if (hermitian) return lapack::hetrf(q, u, n, pa, lda, pi, pw, lwork);
        return lapack::sytrf(q, u, n, pa, lda, pi, pw, lwork);
      },
      [&](auto& ba, auto& bi, auto& bw) {
        if constexpr (is_complex_v<T>)
          if (hermitian) return lapack::hetrf(q, u, n, ba, lda, bi, bw, lwork);
        lapack::sytrf(q, u, n, ba, lda, bi, bw, lwork);
      },
      a, ipiv, work);
}

template <typename T>
long indefinite_size(sycl::queue& q, bool hermitian, uplo u, long n, long lda) {
  // Makes the same choice between hetrf and sytrf as factor_indefinite. The two must agree, since
  // the length answered here is the lwork passed there.
  if constexpr (is_complex_v<T>)
    if (hermitian) return lapack::hetrf_scratchpad_size<T>(q, u, n, lda);
  return lapack::sytrf_scratchpad_size<T>(q, u, n, lda);
}

TYPED_TEST(HostOnlyResults, IndefiniteFactorizationsReproduceTheMatrix) {
  using T = TypeParam;
  struct shape {
    long n, lda;
  };
  // 70 passes the host routine's block size, so its blocked path runs too.
  const shape shapes[] = {{0, 1}, {1, 1}, {2, 3}, {5, 5}, {9, 12}, {70, 71}};
  for (const bool hermitian : {false, true}) {
    // For real element types the Hermitian case is the symmetric one again, and there is no hetrf
    // to call.
    if (hermitian && !is_complex_v<T>) continue;
    for (const memory_model mm : both_models)
      for (const uplo u : both_triangles)
        for (const shape& s : shapes) {
          SCOPED_TRACE(std::string(hermitian ? "hetrf " : "sytrf ") + name_of(mm) + " " + letter(u) +
                       " n=" + std::to_string(s.n));
          const std::vector<T> a0 = random_symmetric<T>(s.n, s.lda, hermitian, 7 + s.n);
          std::vector<T> a = a0;
          // At least one element even for n = 0, so that the vector is never empty when it is
          // handed to the routine.
          std::vector<std::int64_t> ipiv(static_cast<std::size_t>(std::max(1L, s.n)), 0);
          const long lwork = indefinite_size<T>(this->q, hermitian, u, s.n, s.lda);
          // A length of at least 1 is demanded for n = 0 too, because the answer is used directly
          // as the size of the workspace.
          ASSERT_GE(lwork, 1);
          factor_indefinite(this->q, mm, hermitian, u, s.n, a, s.lda, ipiv, lwork);
          // The factorization has overwritten a, so the matrix to compare with comes from the
          // untouched copy a0.
          const dense<T> original = block(a0, s.n, s.n, s.lda);
          const dense<T> product = reconstruct(hermitian, u, s.n, a, s.lda, ipiv);
          EXPECT_LT(scaled_difference(original, product, original, s.n), residual_threshold);
          // Rows below n are not the routine's.
          for (long j = 0; j < s.n; ++j)
            for (long i = s.n; i < s.lda; ++i) EXPECT_TRUE(same_bits(a[i + j * s.lda], a0[i + j * s.lda]));
        }
  }
}

// `count` elements of T in shared USM whose end abuts a page nobody may read or write, so that a routine that
// touches the memory behind them faults instead of reading a neighbour's data. The page lies inside the same
// allocation and is made accessible again before the allocation is freed.
template <typename T>
class scratchpad_before_guard {
 public:
  // Two extra pages are allocated: aligning the end of the data can shift it by up to one page
  // less a byte, and the guard then needs a whole page that still lies inside the block.
  scratchpad_before_guard(sycl::queue& q, long count) : q_(q), page_(static_cast<std::size_t>(sysconf(_SC_PAGESIZE))) {
    const std::size_t bytes = static_cast<std::size_t>(count) * sizeof(T);
    block_ = static_cast<char*>(sycl::malloc_shared(bytes + 2 * page_, q));
    if (block_ == nullptr) std::abort();
    // Shifts the data so that its end falls on a page boundary, as mprotect requires. Example:
    // page 4096, block address 256 past a boundary, bytes = 1000. Then (256 + 1000) % 4096 = 1256,
    // the shift is 2840, and the guard starts at block + 3840, which is 4096 past that boundary.
    // The outer % page_ turns a shift of a full page into 0 when the end is aligned already.
    guard_ = block_ + (page_ - (reinterpret_cast<std::uintptr_t>(block_) + bytes) % page_) % page_ + bytes;
    // The guard is page aligned and bytes is a multiple of sizeof(T), so counting back from it
    // keeps the elements properly aligned too.
    data_ = reinterpret_cast<T*>(guard_ - bytes);
    // Has to come before the mprotect call only in the sense that setup is finished first; the
    // fill stays below the guard. NaN makes a workspace element that is read before it is written
    // show up in the factors.
    std::fill(data_, data_ + count, nan_value<T>());
    if (mprotect(guard_, page_, PROT_NONE) != 0) std::abort();
  }
  ~scratchpad_before_guard() {
    // The protection has to be lifted first: the page is part of the allocation, and the runtime
    // may touch it or hand it out again once the block is freed.
    mprotect(guard_, page_, PROT_READ | PROT_WRITE);
    sycl::free(block_, q_);
  }
  // A copy would free the same block a second time, so the object can be neither copied nor
  // assigned.
  scratchpad_before_guard(const scratchpad_before_guard&) = delete;
  scratchpad_before_guard& operator=(const scratchpad_before_guard&) = delete;
  T* data() const { return data_; }

 private:
  // Held by reference for the free in the destructor, so the queue must outlive this object.
  sycl::queue& q_;
  std::size_t page_;
  // block_ is the address the allocation returned and the one to free; data_ usually starts
  // somewhat later inside it, and guard_ is the first byte behind the elements.
  char* block_ = nullptr;
  char* guard_ = nullptr;
  T* data_ = nullptr;
};

// The factorizations on a scratchpad of exactly the length their query answers, ending where accessible memory
// ends: on USM as it is, on buffers through a buffer over that memory, which works in place. The host library's
// complex factorizations keep a block of rows in the workspace and read up to n elements past it (in either
// triangle, depending on the pivots); each call must finish, with the same factors as on a scratchpad with
// accessible memory behind it. Past the host routine's block size (64) with two sizes, for the blocked code. In a
// child process per routine, so that a fault fails the case rather than the suite.
TYPED_TEST(HostOnlyResults, IndefiniteFactorizationsStayInsideTheQueriedScratchpad) {
  using T = TypeParam;
  // The threadsafe style starts the test program anew for the child instead of continuing in a
  // bare fork, which would lack the threads the SYCL runtime has already started. The child runs
  // this test again from its beginning up to the EXPECT_EXIT.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  sycl::queue& q = this->q;
  for (const bool hermitian : {false, true}) {
    if (hermitian && !is_complex_v<T>) continue;
    SCOPED_TRACE(hermitian ? "hetrf" : "sytrf");
    // Runs in the child and does not return. Nothing counted here is visible to the parent, so the
    // verdict travels as the exit status: 0 when each case gave equal factors, 1 otherwise. A
    // fault or an abort ends the child by a signal, which does not match ExitedWithCode(0) either.
    const auto in_child = [&] {
      int faults = 0;
      for (const memory_model mm : both_models)
        for (const uplo u : both_triangles)
          for (const long n : {150L, 200L, 257L, 300L}) {
            const std::vector<T> a0 = random_symmetric<T>(n, n, hermitian, 3 + n);
            const long lwork = indefinite_size<T>(q, hermitian, u, n, n);
            std::vector<T> plain = a0, edge = a0;
            std::vector<std::int64_t> plain_ipiv(n, 0), edge_ipiv(n, 0);
            // The reference run takes the same input and the same lwork but an ordinary vector as
            // workspace, so any difference from the second run comes from where the workspace
            // lies.
            factor_indefinite(q, mm, hermitian, u, n, plain, n, plain_ipiv, lwork);
            // Built anew for each case, so each call starts on a workspace full of NaN and not on
            // what the call before left in it.
            const scratchpad_before_guard<T> work(q, lwork);
            if (mm == memory_model::usm) {
              T* a = sycl::malloc_shared<T>(n * n, q);
              std::int64_t* ipiv = sycl::malloc_shared<std::int64_t>(n, q);
              std::copy(a0.begin(), a0.end(), a);
              sycl::event e;
              // Two separate conditions instead of an else: for real T the first branch is not
              // compiled at all, and hermitian is false there because of the continue above. One
              // of the two calls therefore runs in each case.
              if constexpr (is_complex_v<T>)
                if (hermitian) e = lapack::hetrf(q, u, n, a, n, ipiv, work.data(), lwork);
              if (!hermitian) e = lapack::sytrf(q, u, n, a, n, ipiv, work.data(), lwork);
              // The results are copied out and the memory is freed on the calling thread, so the
              // call has to be complete by here.
              e.wait_and_throw();
              std::copy(a, a + n * n, edge.begin());
              std::copy(ipiv, ipiv + n, edge_ipiv.begin());
              sycl::free(a, q);
              sycl::free(ipiv, q);
            } else {
              // The buffers live until the end of this branch. Their destructors wait for the
              // routine and write the results back to edge and edge_ipiv, which is why the
              // comparison stands after the closing brace.
              sycl::buffer<T> a(edge.data(), sycl::range<1>(edge.size()));
              sycl::buffer<std::int64_t> ipiv(edge_ipiv.data(), sycl::range<1>(edge_ipiv.size()));
              sycl::buffer<T> scratchpad(work.data(), sycl::range<1>(static_cast<std::size_t>(lwork)));
              if constexpr (is_complex_v<T>)
                if (hermitian) lapack::hetrf(q, u, n, a, n, ipiv, scratchpad, lwork);
              if (!hermitian) lapack::sytrf(q, u, n, a, n, ipiv, scratchpad, lwork);
            }
            // Pivots and factors must be identical, not merely close: both runs perform the same
            // computation on the same data.
            bool same = plain_ipiv == edge_ipiv;
            for (std::size_t k = 0; k < plain.size(); ++k) same = same && same_bits(plain[k], edge[k]);
            if (!same) {
              std::fprintf(stderr, "%s %s n=%ld: other factors than on ordinary memory\n", name_of(mm), letter(u), n);
              ++faults;
            }
          }
      std::exit(faults == 0 ? 0 : 1);
    };
    EXPECT_EXIT(in_child(), ::testing::ExitedWithCode(0), "");
  }
}

TYPED_TEST(HostOnlyResults, ExactlySingularDIsAComputationErrorAfterTheFactorization) {
  using T = TypeParam;
  const long n = 4, lda = 4;
  for (const memory_model mm : both_models)
    for (const uplo u : both_triangles) {
      SCOPED_TRACE(std::string(name_of(mm)) + " " + letter(u));
      std::vector<T> a(n * lda, T(0));
      // With one non-zero diagonal element the factorization has nothing to eliminate but still
      // meets zero pivots. LAPACK reports such a pivot as a positive info, counted from 1.
      a[1 + 1 * lda] = T(2);  // D has zero blocks around a non-zero one
      std::vector<T> expected = a;
      std::vector<std::int64_t> ipiv(n, 0), expected_ipiv(n, 0);
      const long lwork = lapack::sytrf_scratchpad_size<T>(this->q, u, n, lda);
      std::vector<T> work(lwork);
      long info = 0;
      // The Fortran interface takes each argument by address, so the constants need modifiable
      // copies. The trailing 1 in the call is the hidden length of the character argument.
      long nn = n, la = lda, lw = lwork;
      host_sytrf(letter(u), &nn, expected.data(), &la, expected_ipiv.data(), work.data(), &lw, &info, 1);
      // If the host did not report a singular D, there would be no info to expect from the
      // exception below.
      ASSERT_GT(info, 0);
      try {
        // The call must throw. Returning normally reaches the ADD_FAILURE; an exception of another
        // type leaves the test body and is reported by GoogleTest as a failure.
        factor_indefinite(this->q, mm, false, u, n, a, lda, ipiv, lwork);
        ADD_FAILURE() << "no computation_error";
      } catch (const lapack::computation_error& e) {
        const std::string i = std::to_string(info);
        EXPECT_EQ(e.info(), info);
        EXPECT_EQ(std::string(e.what()),
                  "tavrin::qorv::lapack::sytrf: computation error: info = " + i + ": D(" + i + "," + i +
                      ") is exactly zero. The factorization has been completed, but the block diagonal matrix D is "
                      "exactly singular, and division by zero will occur if it is used to solve a system of "
                      "equations.");
      }
      // Checked after the catch on purpose: the factors and pivots have to reach the caller
      // although the call ended in an exception.
      EXPECT_EQ(ipiv, expected_ipiv);
      for (long k = 0; k < n * lda; ++k) EXPECT_TRUE(same_bits(a[k], expected[k]));
    }
}

// ---- gerqf

TYPED_TEST(HostOnlyResults, RqFactorizationReproducesTheMatrix) {
  using T = TypeParam;
  struct shape {
    long m, n, lda;
  };
  const shape shapes[] = {{0, 0, 1}, {0, 3, 1}, {3, 0, 4}, {1, 1, 1}, {5, 3, 7}, {3, 5, 3}, {7, 7, 7}, {40, 90, 41}};
  for (const memory_model mm : both_models)
    for (const shape& s : shapes) {
      SCOPED_TRACE(std::string(name_of(mm)) + " m=" + std::to_string(s.m) + " n=" + std::to_string(s.n));
      // The number of reflectors, and thus the length of tau.
      const long k = std::min(s.m, s.n);
      const std::vector<T> a0 = random_matrix<T>(s.lda, s.n, 11 + s.m);
      std::vector<T> a = a0;
      // Filled with NaN so that a tau element the routine fails to set would spoil Q and with it
      // both residuals.
      std::vector<T> tau(std::max(1L, k), nan_value<T>());
      const long lwork = lapack::gerqf_scratchpad_size<T>(this->q, s.m, s.n, s.lda);
      ASSERT_GE(lwork, 1);
      std::vector<T> work(lwork);
      call_on(
          this->q, mm, [&](T* pa, T* pt, T* pw) { return lapack::gerqf(this->q, s.m, s.n, pa, s.lda, pt, pw, lwork); },
          [&](auto& ba, auto& bt, auto& bw) { lapack::gerqf(this->q, s.m, s.n, ba, s.lda, bt, bw, lwork); }, a, tau,
          work);
      // Q (n x n) by the host applying the reflectors (the last k rows of a) to the identity.
      dense<T> qm = identity<T>(s.n);
      if (s.n > 0) {
        // lw = -1 is LAPACK's workspace query: the first call computes nothing and returns the
        // wanted length in answer, and the second call does the work with an array of that length.
        long n = s.n, lda = s.lda, ldq = s.n, info = 0, lw = -1;
        T answer{};
        const char* side = "L";
        const char* trans = "N";
        // gerqf keeps its reflectors in the last k rows. For a 5 x 3 matrix k is 3 and they start
        // at row 2; for a wide matrix k equals m and the offset is 0.
        T* reflectors = a.data() + (s.m - k);
        if constexpr (is_complex_v<T>) {
          host_unmrq(side, trans, &n, &n, &k, reflectors, &lda, tau.data(), qm.v.data(), &ldq, &answer, &lw, &info, 1,
                     1);
        } else {
          host_ormrq(side, trans, &n, &n, &k, reflectors, &lda, tau.data(), qm.v.data(), &ldq, &answer, &lw, &info, 1,
                     1);
        }
        // The length comes back as an element of type T, so for complex types it is the real part.
        std::vector<T> w(static_cast<std::size_t>(std::real(answer)));
        lw = static_cast<long>(w.size());
        if constexpr (is_complex_v<T>) {
          host_unmrq(side, trans, &n, &n, &k, reflectors, &lda, tau.data(), qm.v.data(), &ldq, w.data(), &lw, &info, 1,
                     1);
        } else {
          host_ormrq(side, trans, &n, &n, &k, reflectors, &lda, tau.data(), qm.v.data(), &ldq, w.data(), &lw, &info, 1,
                     1);
        }
        ASSERT_EQ(info, 0);
      }
      // R is upper trapezoidal and aligned to the lower right corner. For 3 x 5 the test is j - i
      // >= 2, so row 0 keeps columns 2 to 4; for 5 x 3 it is j - i >= -2, so column 0 keeps rows 0
      // to 2. The other elements of a hold reflectors and stay zero in r.
      dense<T> r(s.m, s.n);
      for (long j = 0; j < s.n; ++j)
        for (long i = 0; i < s.m; ++i)
          if (j - i >= s.n - s.m) r(i, j) = a[i + j * s.lda];
      const dense<T> original = block(a0, s.m, s.n, s.lda);
      EXPECT_LT(scaled_difference(original, r * qm, original, std::max(s.m, s.n)), residual_threshold);
      EXPECT_LT(orthogonality(qm), residual_threshold);
      for (long j = 0; j < s.n; ++j)
        for (long i = s.m; i < s.lda; ++i) EXPECT_TRUE(same_bits(a[i + j * s.lda], a0[i + j * s.lda]));
    }
}

// ---- orgtr / ungtr

template <typename T>
void host_tridiagonal(uplo u, long n, std::vector<T>& a, long lda, std::vector<real_t<T>>& d, std::vector<real_t<T>>& e,
                      std::vector<T>& tau) {
  long nn = n, la = lda, lw = -1, info = 0;
  T answer{};
  // The lambda captures lw by reference: the first call sees -1 and asks for the workspace length,
  // the second sees the length set in between.
  auto call = [&](T* work) {
    if constexpr (is_complex_v<T>) {
      host_hetrd(letter(u), &nn, a.data(), &la, d.data(), e.data(), tau.data(), work, &lw, &info, 1);
    } else {
      host_sytrd(letter(u), &nn, a.data(), &la, d.data(), e.data(), tau.data(), work, &lw, &info, 1);
    }
  };
  call(&answer);
  std::vector<T> w(static_cast<std::size_t>(std::real(answer)));
  lw = static_cast<long>(w.size());
  call(w.data());
  // A failing ASSERT returns from this helper alone; the caller continues in a test already marked
  // as failed.
  ASSERT_EQ(info, 0);
}

TYPED_TEST(HostOnlyResults, TridiagonalQIsOrthogonalAndReducesTheMatrix) {
  using T = TypeParam;
  using R = real_t<T>;
  struct shape {
    long n, lda;
  };
  const shape shapes[] = {{0, 1}, {1, 1}, {2, 2}, {5, 8}, {9, 9}, {70, 70}};
  for (const memory_model mm : both_models)
    for (const uplo u : both_triangles)
      for (const shape& s : shapes) {
        SCOPED_TRACE(std::string(name_of(mm)) + " " + letter(u) + " n=" + std::to_string(s.n));
        // The Hermitian flag is true for complex types as well, since the reduction by hetrd is
        // defined for Hermitian matrices and yields a real tridiagonal T.
        const std::vector<T> a0 = random_symmetric<T>(s.n, s.lda, true, 23 + s.n);
        std::vector<T> a = a0;
        std::vector<R> d(std::max(1L, s.n)), e(std::max(1L, s.n));
        std::vector<T> tau(std::max(1L, s.n));
        host_tridiagonal(u, s.n, a, s.lda, d, e, tau);
        // The reduction of an n x n matrix has n - 1 reflectors, so tau is cut to that length for
        // the routine under test: 4 elements for n = 5. For n = 0 and 1 one element remains.
        tau.resize(std::max(1L, s.n - 1));
        // A lambda called on the spot lets if constexpr choose the query while lwork stays const.
        const long lwork = [&] {
          if constexpr (is_complex_v<T>)
            return lapack::ungtr_scratchpad_size<T>(this->q, u, s.n, s.lda);
          else
            return lapack::orgtr_scratchpad_size<T>(this->q, u, s.n, s.lda);
        }();
        ASSERT_GE(lwork, 1);
        std::vector<T> work(lwork);
        call_on(
            this->q, mm,
            [&](T* pa, T* pt, T* pw) {
              if constexpr (is_complex_v<T>)
                return lapack::ungtr(this->q, u, s.n, pa, s.lda, pt, pw, lwork);
              else
                return lapack::orgtr(this->q, u, s.n, pa, s.lda, pt, pw, lwork);
            },
            [&](auto& ba, auto& bt, auto& bw) {
              if constexpr (is_complex_v<T>)
                lapack::ungtr(this->q, u, s.n, ba, s.lda, bt, bw, lwork);
              else
                lapack::orgtr(this->q, u, s.n, ba, s.lda, bt, bw, lwork);
            },
            a, tau, work);
        const dense<T> qm = block(a, s.n, s.n, s.lda);
        // T is rebuilt from the host's d and e, which are real; the same e[i] goes on both sides
        // of the diagonal.
        dense<T> t(s.n, s.n);
        for (long i = 0; i < s.n; ++i) {
          t(i, i) = T(d[i]);
          if (i + 1 < s.n) t(i + 1, i) = t(i, i + 1) = T(e[i]);
        }
        const dense<T> original = block(a0, s.n, s.n, s.lda);
        EXPECT_LT(orthogonality(qm), residual_threshold);
        EXPECT_LT(scaled_difference(op(qm, 'C') * original * qm, t, original, s.n), residual_threshold);
      }
}

// ---- orgbr / ungbr

template <typename T>
void generate_q(sycl::queue& q, memory_model mm, generate vec, long m, long n, long k, std::vector<T>& a, long lda,
                std::vector<T>& tau) {
  // One helper for both factors: vec chooses Q or P^T, and the caller passes the m, n and k that
  // fit. a holds the reflectors of the reduction on entry and the generated matrix on return.
  long lwork = 0;
  if constexpr (is_complex_v<T>) {
    lwork = lapack::ungbr_scratchpad_size<T>(q, vec, m, n, k, lda);
  } else {
    lwork = lapack::orgbr_scratchpad_size<T>(q, vec, m, n, k, lda);
  }
  ASSERT_GE(lwork, 1);
  std::vector<T> work(lwork);
  call_on(
      q, mm,
      [&](T* pa, T* pt, T* pw) {
        if constexpr (is_complex_v<T>)
          return lapack::ungbr(q, vec, m, n, k, pa, lda, pt, pw, lwork);
        else
          return lapack::orgbr(q, vec, m, n, k, pa, lda, pt, pw, lwork);
      },
      [&](auto& ba, auto& bt, auto& bw) {
        if constexpr (is_complex_v<T>)
          lapack::ungbr(q, vec, m, n, k, ba, lda, bt, bw, lwork);
        else
          lapack::orgbr(q, vec, m, n, k, ba, lda, bt, bw, lwork);
      },
      a, tau, work);
}

TYPED_TEST(HostOnlyResults, BidiagonalQAndPAreOrthogonalAndReduceTheMatrix) {
  using T = TypeParam;
  using R = real_t<T>;
  struct shape {
    long m, n, lda;
  };
  const shape shapes[] = {{0, 0, 1}, {1, 1, 1}, {5, 3, 6}, {3, 5, 3}, {4, 4, 4}, {9, 2, 9}, {2, 9, 5}};
  for (const memory_model mm : both_models)
    for (const shape& s : shapes) {
      SCOPED_TRACE(std::string(name_of(mm)) + " m=" + std::to_string(s.m) + " n=" + std::to_string(s.n));
      const long r = std::min(s.m, s.n);
      const std::vector<T> a0 = random_matrix<T>(s.lda, s.n, 31 + s.m);
      std::vector<T> f = a0;
      std::vector<R> d(std::max(1L, r)), e(std::max(1L, r));
      std::vector<T> tauq(std::max(1L, r)), taup(std::max(1L, r));
      {
        // A scope of its own for the modifiable copies the Fortran interface wants, so that their
        // short names do not leak into the rest of the body. The first call is the workspace
        // query, the second the reduction.
        long m = s.m, n = s.n, lda = s.lda, lw = -1, info = 0;
        T answer{};
        host_gebrd(&m, &n, f.data(), &lda, d.data(), e.data(), tauq.data(), taup.data(), &answer, &lw, &info);
        std::vector<T> w(static_cast<std::size_t>(std::real(answer)));
        lw = static_cast<long>(w.size());
        host_gebrd(&m, &n, f.data(), &lda, d.data(), e.data(), tauq.data(), taup.data(), w.data(), &lw, &info);
        ASSERT_EQ(info, 0);
      }
      // Q: m x r from the n columns (k = n); P^T: r x n from the m rows (k = m).
      std::vector<T> qa = f, pa = f;
      // For 5 x 3, r is 3: Q is 5 x 3 with k = 3 and P^T is 3 x 3 with k = 5. For 3 x 5, Q is 3 x
      // 3 with k = 5 and P^T is 3 x 5 with k = 3. Each call overwrites its matrix, so each works
      // on its own copy of f.
      generate_q(this->q, mm, generate::Q, s.m, r, s.n, qa, s.lda, tauq);
      generate_q(this->q, mm, generate::P, r, s.n, s.m, pa, s.lda, taup);
      const dense<T> qm = block(qa, s.m, r, s.lda);
      const dense<T> pt = block(pa, r, s.n, s.lda);
      dense<T> b(r, r);
      for (long i = 0; i < r; ++i) {
        b(i, i) = T(d[i]);
        // gebrd gives an upper bidiagonal B when m >= n and a lower one otherwise, so e goes above
        // or below the diagonal accordingly.
        if (i + 1 < r) (s.m >= s.n ? b(i, i + 1) : b(i + 1, i)) = T(e[i]);
      }
      const dense<T> original = block(a0, s.m, s.n, s.lda);
      EXPECT_LT(orthogonality(qm), residual_threshold);
      // P^T has r rows of length n with r <= n. For m < n its rows can be orthonormal but its
      // columns cannot, so it is examined by rows.
      EXPECT_LT(orthogonality(pt, true), residual_threshold);
      EXPECT_LT(scaled_difference(op(qm, 'C') * original * op(pt, 'C'), b, original, std::max(s.m, s.n)),
                residual_threshold);
    }
}

// ---- ormrq / unmrq and ormtr / unmtr against the host on the same data.

template <typename T>
void expect_same_matrix(const std::vector<T>& x, const std::vector<T>& y, long m, long n, long ld) {
  // Inside the m x n part rounding may differ, so a scaled limit applies; the padding rows m to ld
  // - 1 must agree bit for bit. As y starts as a copy of x's input, this also shows that both
  // routines treat the padding alike.
  const dense<T> dx = block(x, m, n, ld), dy = block(y, m, n, ld);
  EXPECT_LT(scaled_difference(dx, dy, dy, std::max(m, n)), 1.0);
  for (long j = 0; j < n; ++j)
    for (long i = m; i < ld; ++i) EXPECT_TRUE(same_bits(x[i + j * ld], y[i + j * ld]));
}

TYPED_TEST(HostOnlyResults, RqQApplicationMatchesTheHost) {
  using T = TypeParam;
  struct shape {
    long m, n, k, lda, ldc;
  };
  // An empty C with a wider other side ({0, 3}, {4, 0}): the host routine answers 1 there, below the nw it takes.
  const shape shapes[] = {{0, 0, 0, 1, 1}, {1, 1, 1, 1, 1}, {5, 3, 2, 3, 6}, {3, 7, 3, 4, 3}, {6, 6, 5, 5, 7},
                          {0, 3, 0, 1, 1}, {4, 0, 0, 1, 4}};
  for (const memory_model mm : both_models)
    for (const side sd : both_sides)
      for (const transpose tr : accepted_transposes<T>())
        for (const shape& s : shapes) {
          SCOPED_TRACE(std::string(name_of(mm)) + " side=" + (sd == side::left ? "L" : "R") +
                       " trans=" + host_letter<T>(tr) + " m=" + std::to_string(s.m) + " n=" + std::to_string(s.n));
          // The order of Q: it multiplies C from the left with m rows or from the right with n
          // columns. It also sets how many columns a needs.
          const long nq = sd == side::left ? s.m : s.n;
          // Random numbers stand in for reflectors, so Q need not be orthogonal. That does no harm
          // here: the test compares two applications of the same data and asks nothing of Q
          // itself.
          std::vector<T> a = random_matrix<T>(s.lda, std::max(1L, nq), 41 + s.k);
          std::vector<T> tau = random_matrix<T>(1, std::max(1L, s.k), 43);
          std::vector<T> c = random_matrix<T>(s.ldc, s.n, 47 + s.m), expected = c;
          long lwork = 0;
          if constexpr (is_complex_v<T>)
            lwork = lapack::unmrq_scratchpad_size<T>(this->q, sd, tr, s.m, s.n, s.k, s.lda, s.ldc);
          else
            lwork = lapack::ormrq_scratchpad_size<T>(this->q, sd, tr, s.m, s.n, s.k, s.lda, s.ldc);
          ASSERT_GE(lwork, 1);
          std::vector<T> work(lwork), host_work(lwork);
          // Copies from before the call, used both as input for the host and to check that a and
          // tau come back unchanged.
          const std::vector<T> a0 = a, tau0 = tau;
          call_on(
              this->q, mm,
              [&](T* pa, T* pt, T* pc, T* pw) {
                if constexpr (is_complex_v<T>)
                  return lapack::unmrq(this->q, sd, tr, s.m, s.n, s.k, pa, s.lda, pt, pc, s.ldc, pw, lwork);
                else
                  return lapack::ormrq(this->q, sd, tr, s.m, s.n, s.k, pa, s.lda, pt, pc, s.ldc, pw, lwork);
              },
              [&](auto& ba, auto& bt, auto& bc, auto& bw) {
                if constexpr (is_complex_v<T>)
                  lapack::unmrq(this->q, sd, tr, s.m, s.n, s.k, ba, s.lda, bt, bc, s.ldc, bw, lwork);
                else
                  lapack::ormrq(this->q, sd, tr, s.m, s.n, s.k, ba, s.lda, bt, bc, s.ldc, bw, lwork);
              },
              a, tau, c, work);
          long m = s.m, n = s.n, k = s.k, lda = s.lda, ldc = s.ldc, lw = lwork, info = 0;
          // The host takes its options as character pointers; each array holds one letter and a
          // terminating zero.
          const char sc[2] = {sd == side::left ? 'L' : 'R', 0};
          const char tc[2] = {host_letter<T>(tr), 0};
          // The host routine gets a copy because it takes a non-const pointer and may change
          // elements of a while it works.
          std::vector<T> ha = a0;
          if constexpr (is_complex_v<T>)
            host_unmrq(sc, tc, &m, &n, &k, ha.data(), &lda, tau0.data(), expected.data(), &ldc, host_work.data(), &lw,
                       &info, 1, 1);
          else
            host_ormrq(sc, tc, &m, &n, &k, ha.data(), &lda, tau0.data(), expected.data(), &ldc, host_work.data(), &lw,
                       &info, 1, 1);
          ASSERT_EQ(info, 0);
          expect_same_matrix(c, expected, s.m, s.n, s.ldc);
          EXPECT_EQ(a, a0);
          EXPECT_EQ(tau, tau0);
        }
}

TYPED_TEST(HostOnlyResults, TridiagonalQApplicationMatchesTheHost) {
  using T = TypeParam;
  struct shape {
    long m, n, lda, ldc;
  };
  const shape shapes[] = {{0, 0, 1, 1}, {1, 1, 1, 1}, {0, 3, 3, 1}, {5, 3, 6, 5}, {3, 7, 7, 4}, {6, 6, 6, 6}};
  for (const memory_model mm : both_models)
    for (const side sd : both_sides)
      for (const uplo u : both_triangles)
        for (const transpose tr : accepted_transposes<T>())
          for (const shape& s : shapes) {
            SCOPED_TRACE(std::string(name_of(mm)) + " side=" + (sd == side::left ? "L" : "R") + " " + letter(u) +
                         " trans=" + host_letter<T>(tr) + " m=" + std::to_string(s.m) + " n=" + std::to_string(s.n));
            const long nq = sd == side::left ? s.m : s.n;
            // ormtr and unmtr need lda >= max(1, nq), and nq depends on the side, so a shape can
            // be valid for one side and not for the other.
            if (s.lda < std::max(1L, nq)) continue;
            std::vector<T> a = random_matrix<T>(s.lda, std::max(1L, nq), 53 + nq);
            // Q of order nq is made of nq - 1 reflectors; one element is kept for nq = 0 and 1.
            std::vector<T> tau = random_matrix<T>(1, std::max(1L, nq - 1), 59);
            std::vector<T> c = random_matrix<T>(s.ldc, s.n, 61 + s.m), expected = c;
            long lwork = 0;
            if constexpr (is_complex_v<T>)
              lwork = lapack::unmtr_scratchpad_size<T>(this->q, sd, u, tr, s.m, s.n, s.lda, s.ldc);
            else
              lwork = lapack::ormtr_scratchpad_size<T>(this->q, sd, u, tr, s.m, s.n, s.lda, s.ldc);
            ASSERT_GE(lwork, 1);
            std::vector<T> work(lwork), host_work(lwork);
            const std::vector<T> a0 = a, tau0 = tau;
            call_on(
                this->q, mm,
                [&](T* pa, T* pt, T* pc, T* pw) {
                  if constexpr (is_complex_v<T>)
                    return lapack::unmtr(this->q, sd, u, tr, s.m, s.n, pa, s.lda, pt, pc, s.ldc, pw, lwork);
                  else
                    return lapack::ormtr(this->q, sd, u, tr, s.m, s.n, pa, s.lda, pt, pc, s.ldc, pw, lwork);
                },
                [&](auto& ba, auto& bt, auto& bc, auto& bw) {
                  if constexpr (is_complex_v<T>)
                    lapack::unmtr(this->q, sd, u, tr, s.m, s.n, ba, s.lda, bt, bc, s.ldc, bw, lwork);
                  else
                    lapack::ormtr(this->q, sd, u, tr, s.m, s.n, ba, s.lda, bt, bc, s.ldc, bw, lwork);
                },
                a, tau, c, work);
            long m = s.m, n = s.n, lda = s.lda, ldc = s.ldc, lw = lwork, info = 0;
            const char sc[2] = {sd == side::left ? 'L' : 'R', 0};
            const char tc[2] = {host_letter<T>(tr), 0};
            std::vector<T> ha = a0;
            if constexpr (is_complex_v<T>)
              host_unmtr(sc, letter(u), tc, &m, &n, ha.data(), &lda, tau0.data(), expected.data(), &ldc,
                         host_work.data(), &lw, &info, 1, 1, 1);
            else
              host_ormtr(sc, letter(u), tc, &m, &n, ha.data(), &lda, tau0.data(), expected.data(), &ldc,
                         host_work.data(), &lw, &info, 1, 1, 1);
            ASSERT_EQ(info, 0);
            expect_same_matrix(c, expected, s.m, s.n, s.ldc);
            EXPECT_EQ(a, a0);
            EXPECT_EQ(tau, tau0);
          }
}

}  // namespace
}  // namespace host_only_test

namespace host_only_test {
namespace {

// The USM forms start only after deps: the matrix arrives by a copy that the call depends on, on
// the road that waits on the calling thread (sytrf) and on the one that submits a host task (gerqf).
TYPED_TEST(HostOnlyResults, UsmCallsStartAfterTheirDependencies) {
  using T = TypeParam;
  sycl::queue& q = this->q;
  const long n = 6;
  const std::vector<T> a0 = random_symmetric<T>(n, n, false, 5);
  // Runs routine once on a0 and returns the matrix it leaves. With through_dependency the data
  // reaches a by a memcpy whose event is the one dependency; without it a is filled beforehand and
  // deps is empty. Both ways must give the same result.
  auto run = [&](auto&& routine, long lwork, bool through_dependency) {
    T* source = sycl::malloc_shared<T>(n * n, q);
    T* a = sycl::malloc_shared<T>(n * n, q);
    T* work = sycl::malloc_shared<T>(lwork, q);
    std::int64_t* ipiv = sycl::malloc_shared<std::int64_t>(n, q);
    std::copy(a0.begin(), a0.end(), source);
    std::vector<sycl::event> deps;
    if (through_dependency) {
      // NaN marks the time before the copy. A routine that started too early would compute with
      // it, and as NaN does not compare equal even to itself, the comparison of the results would
      // fail.
      std::fill(a, a + n * n, nan_value<T>());
      deps.push_back(q.memcpy(a, source, n * n * sizeof(T)));
    } else {
      std::copy(a0.begin(), a0.end(), a);
    }
    routine(a, ipiv, work, deps).wait_and_throw();
    std::vector<T> result(a, a + n * n);
    for (void* p :
         {static_cast<void*>(source), static_cast<void*>(a), static_cast<void*>(work), static_cast<void*>(ipiv)})
      sycl::free(p, q);
    return result;
  };
  const long sytrf_work = lapack::sytrf_scratchpad_size<T>(q, uplo::lower, n, n);
  // Both lambdas share one signature so that run can call either; gerqf has no pivots and ignores
  // ipiv.
  auto sytrf = [&](T* a, std::int64_t* ipiv, T* work, const std::vector<sycl::event>& deps) {
    return lapack::sytrf(q, uplo::lower, n, a, n, ipiv, work, sytrf_work, deps);
  };
  const long gerqf_work = lapack::gerqf_scratchpad_size<T>(q, n, n, n);
  // run is given gerqf_work + n elements for this routine: the first gerqf_work are the workspace,
  // the last n hold tau. The routine is told gerqf_work alone, so the two do not overlap.
  auto gerqf = [&](T* a, std::int64_t* ipiv, T* work, const std::vector<sycl::event>& deps) {
    // tau lies behind the workspace.
    return lapack::gerqf(q, n, n, a, n, work + gerqf_work, work, gerqf_work, deps);
  };
  EXPECT_EQ(run(sytrf, sytrf_work, true), run(sytrf, sytrf_work, false));
  EXPECT_EQ(run(gerqf, gerqf_work + n, true), run(gerqf, gerqf_work + n, false));
}

// On an in-order queue earlier work needs no event: sytrf, which computes on the calling thread,
// must still start after it. The matrix arrives by a slow host task submitted just before.
TYPED_TEST(HostOnlyResults, UsmCallsOnAnInOrderQueueStartAfterEarlierWork) {
  using T = TypeParam;
  // A queue of its own, since the fixture's queue is not created with the in-order property.
  sycl::queue q{sycl::cpu_selector_v, sycl::property::queue::in_order()};
  const long n = 6;
  const std::vector<T> a0 = random_symmetric<T>(n, n, false, 5);
  const long lwork = lapack::sytrf_scratchpad_size<T>(q, uplo::lower, n, n);
  auto run = [&](bool after_earlier_work) {
    T* a = sycl::malloc_shared<T>(n * n, q);
    T* work = sycl::malloc_shared<T>(lwork, q);
    std::int64_t* ipiv = sycl::malloc_shared<std::int64_t>(n, q);
    if (after_earlier_work) {
      std::fill(a, a + n * n, nan_value<T>());
      // The host task captures this raw pointer by value. a0 outlives the task because run waits
      // for the queue before it returns.
      const T* source = a0.data();
      q.submit([&](sycl::handler& h) {
        h.host_task([=] {
          // The delay makes it very likely that a call which does not wait finds the NaN in a and
          // returns something else.
          std::this_thread::sleep_for(std::chrono::milliseconds(50));
          std::copy(source, source + n * n, a);
        });
      });
    } else {
      std::copy(a0.begin(), a0.end(), a);
    }
    // No dependency is passed; the order of the queue is the one thing that puts the copy before
    // the factorization.
    lapack::sytrf(q, uplo::lower, n, a, n, ipiv, work, lwork).wait_and_throw();
    // Covers the host task as well, whose event was not kept: it must be finished before a is read
    // and freed.
    q.wait();
    std::vector<T> result(a, a + n * n);
    for (void* p : {static_cast<void*>(a), static_cast<void*>(work), static_cast<void*>(ipiv)}) sycl::free(p, q);
    return result;
  };
  EXPECT_EQ(run(true), run(false));
}

// a and tau are constant inputs: calls that share them may run at the same time (USM, no dependency
// between them). The host routines set a reflector's leading element (and conjugate rows, complex)
// in place while they work; done in the caller's a, overlapping calls restored one another's
// temporaries and left a changed. Each routine: eight calls on one a, each with its own C.
TYPED_TEST(HostOnlyResults, ConcurrentApplicationsLeaveTheSharedReflectorsAlone) {
  using T = TypeParam;
  sycl::queue& q = this->q;
  const long calls = 8;
  struct routine {
    const char* name;
    long m, n, k;  // side left: a is k x m (ormrq) or m x m (ormtr, m - 1 reflectors)
  };
  // Fewer reflectors than LAPACK's block: the unblocked code, which borrows a's elements.
  for (const routine& rt : {routine{"ormrq", 300, 300, 20}, routine{"ormtr", 24, 4000, 23}}) {
    SCOPED_TRACE(rt.name);
    const bool rq = std::string(rt.name) == "ormrq";
    // The reflectors are rows for ormrq, so a is 20 x 300 there with lda = k; for ormtr it is 24 x
    // 24 with lda = m. In both cases a has m columns, as Q is applied from the left.
    const long m = rt.m, n = rt.n, ldc = m, lda = rq ? rt.k : m;
    const std::vector<T> a0 = random_matrix<T>(lda, m, 7), tau0 = random_matrix<T>(1, rt.k, 9);
    T* a = sycl::malloc_shared<T>(a0.size(), q);
    T* tau = sycl::malloc_shared<T>(tau0.size(), q);
    std::copy(a0.begin(), a0.end(), a);
    std::copy(tau0.begin(), tau0.end(), tau);
    const auto size = [&] {
      if constexpr (is_complex_v<T>)
        return rq ? lapack::unmrq_scratchpad_size<T>(q, side::left, transpose::nontrans, m, n, rt.k, lda, ldc)
                  : lapack::unmtr_scratchpad_size<T>(q, side::left, uplo::lower, transpose::nontrans, m, n, lda, ldc);
      else
        return rq ? lapack::ormrq_scratchpad_size<T>(q, side::left, transpose::nontrans, m, n, rt.k, lda, ldc)
                  : lapack::ormtr_scratchpad_size<T>(q, side::left, uplo::lower, transpose::nontrans, m, n, lda, ldc);
    };
    const long lwork = size();
    // Holds C and workspace in turn: call c uses owned[2 * c] and owned[2 * c + 1]. Both are
    // written by the routine, so each call needs its own; a and tau alone are shared.
    std::vector<T*> owned;
    // All memory is prepared before the first submission, so that the submissions follow one
    // another closely and the calls have a chance to overlap.
    for (long c = 0; c < calls; ++c) {
      owned.push_back(sycl::malloc_shared<T>(ldc * n, q));
      std::fill(owned.back(), owned.back() + ldc * n, T(1));
      owned.push_back(sycl::malloc_shared<T>(lwork, q));
    }
    std::vector<sycl::event> done;
    for (long c = 0; c < calls; ++c) {
      T *pc = owned[2 * c], *pw = owned[2 * c + 1];
      if constexpr (is_complex_v<T>)
        done.push_back(rq ? lapack::unmrq(q, side::left, transpose::nontrans, m, n, rt.k, a, lda, tau, pc, ldc, pw, lwork)
                          : lapack::unmtr(q, side::left, uplo::lower, transpose::nontrans, m, n, a, lda, tau, pc, ldc,
                                          pw, lwork));
      else
        done.push_back(rq ? lapack::ormrq(q, side::left, transpose::nontrans, m, n, rt.k, a, lda, tau, pc, ldc, pw, lwork)
                          : lapack::ormtr(q, side::left, uplo::lower, transpose::nontrans, m, n, a, lda, tau, pc, ldc,
                                          pw, lwork));
    }
    // Each call must be finished before a is compared and the memory is freed, as a running one
    // may still be using either.
    for (sycl::event& e : done) e.wait_and_throw();
    // Compared for exact equality: the routines may read a but must leave no trace in it. The
    // contents of the C matrices are not examined here.
    EXPECT_EQ(std::vector<T>(a, a + a0.size()), a0);
    for (T* p : owned) sycl::free(p, q);
    sycl::free(a, q);
    sycl::free(tau, q);
  }
}

}  // namespace
}  // namespace host_only_test
