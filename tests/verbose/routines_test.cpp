// Verbose mode of every routine that logs through the shared frame, on USM and on buffers, on both
// devices: the exact line each call hands the printer in modes 0, 1 and 2; the buffers a buffer call
// synchronizes before and after its work (in the order of its signature, none from the first empty one
// on, never a scratchpad); and the nesting depth after the call, whether it returns or leaves with a
// computation error.
#include <tavrin/qorv/lapack.hpp>

#include <qorv_core_test.h>
#include <qorv_sycl_blas_testing.hpp>
#include <sycl/ext/standin/testing.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <regex>
#include <string>
#include <tuple>
#include <vector>

#include "../common/device_array.hpp"
#include "../common/element_types.hpp"
#include "../common/test_values.hpp"

namespace verbose_test {
namespace {

namespace lapack = tavrin::qorv::lapack;
namespace standin = sycl::ext::standin;
namespace gpu_testing = tavrin::qorv::gpu::testing;
using namespace tavrin::qorv;  // the option enumerations
using qorv_test::device_kind;
using qorv_test::memory_model;
using qorv_test::name_of;
using qorv_test::to_device;
template <typename T>
using real_t = lapack::real_t<T>;
using I = std::int64_t;

// The buffers a call synchronizes outside the caller's queue: each link of the walk is a kernel on a
// queue of its own that writes exactly one memory object.
class walk_recorder {
 public:
  // Registers one process-visible observer whose closure holds this object's address, so a
  // recorder has to stay where it was built and two must not overlap: the destructor clears the
  // observer, whoever set it last. The members are already constructed when the body runs, so a
  // submission arriving at once finds the mutex and the list ready.
  explicit walk_recorder(const sycl::queue& caller) : caller_(standin::queue_identity(caller)) {
    standin::set_submission_observer([this](const standin::submission& s) {
      // Drops whatever cannot be a link of the walk: submissions that are not kernels, work on the
      // caller's own queue, kernels that touch several memory objects or none, and kernels that
      // only read their single object. The size test has to come before memory[0] is read.
      if (!s.kernel || s.queue == caller_ || s.memory.size() != 1 || !s.memory[0].second) return;
      std::lock_guard<std::mutex> lock(m_);
      linked_.push_back(s.memory[0].first);
    });
  }
  // Without this the observer would go on calling into a destroyed object at the next submission,
  // for instance one made by the next loop iteration of a test before its own recorder exists.
  ~walk_recorder() { standin::set_submission_observer(nullptr); }
  walk_recorder(const walk_recorder&) = delete;
  walk_recorder& operator=(const walk_recorder&) = delete;

  // Buffers are keyed by the identity of their memory object, which is what the observer reports.
  // The element count is kept beside the name because linked_prefix() needs to know which operands
  // are empty.
  template <typename V>
  void name(const sycl::buffer<V, 1>& b, const std::string& name) {
    std::lock_guard<std::mutex> lock(m_);
    names_[standin::memory_object(b)] = {name, b.size()};
  }
  // USM operands go into a separate map, keyed the other way round, since a log line needs the
  // address for a name. As names_ stays empty for a USM call, linked_prefix() gives an empty list
  // there.
  template <typename V>
  void name(const V* p, const std::string& name) {
    std::lock_guard<std::mutex> lock(m_);
    usm_[name] = p;
  }
  // How a line shows the operand: a USM address, or "omitted" for a buffer.
  std::string view(const std::string& name) const {
    std::lock_guard<std::mutex> lock(m_);
    // A name registered as a buffer and a name never registered both give "omitted", so the answer
    // is meaningful only after call_on has named the operands. The stored pointer is turned into
    // text and never dereferenced, which lets a test ask for it after the call has ended.
    return usm_.count(name) ? qorv_test::pointer_text(usm_.at(name)) : "omitted";
  }
  // The names of the linked buffers, in order ("?" for memory the call was not given).
  std::vector<std::string> walk() const {
    // Names are looked up here and not when a submission is seen, so the observer only has to
    // store an address. Repeats are kept: a buffer linked before and after the work appears twice,
    // which the tests rely on.
    std::lock_guard<std::mutex> lock(m_);
    std::vector<std::string> out;
    for (const void* id : linked_) out.push_back(names_.count(id) ? names_.at(id).first : "?");
    return out;
  }
  // `list` up to its first empty buffer.
  std::vector<std::string> linked_prefix(const std::vector<std::string>& list) const {
    // The map is keyed by identity, so each name is found by a linear scan. A name that was never
    // registered stops the list just as an empty buffer does. For gesvda_batch at order 0, iparm
    // has 16 elements and irank 1, but a has none, so the result is iparm, irank; residual has one
    // element yet lies behind the stop.
    std::lock_guard<std::mutex> lock(m_);
    std::vector<std::string> out;
    for (const std::string& n : list) {
      const auto it = std::find_if(names_.begin(), names_.end(), [&](const auto& e) { return e.second.first == n; });
      if (it == names_.end() || it->second.second == 0) break;
      out.push_back(n);
    }
    return out;
  }

 private:
  // Compared with the queue identity of each submission and used for nothing else.
  const void* caller_;
  // Guards the list and both maps against the observer and the readers running at the same time;
  // mutable because the const readers lock it too.
  mutable std::mutex m_;
  // Memory identities in the order of submission, duplicates included.
  std::vector<const void*> linked_;
  // From memory identity to the operand's name and its number of elements.
  std::map<const void*, std::pair<std::string, std::size_t>> names_;
  // From operand name to USM address.
  std::map<std::string, const void*> usm_;
};

// One operand of a call: its name in the routine's signature and its contents.
template <typename V>
struct operand {
  // Must match the spelling used in routine_case::walk and in the view() calls, because the
  // comparisons are made on these strings.
  const char* name;
  // Host storage. In the buffer case the SYCL buffers are built directly over it, so it has to
  // outlive them.
  std::vector<V> data;
};

// Calls call(operands...) with device USM (waiting for the event it returns) or with buffers over the
// operands, which the recorder learns by name.
template <typename Call, typename... V>
void call_on(sycl::queue& q, memory_model mm, walk_recorder& rec, Call call, operand<V>&... ops) {
  // The order of ops is the order of the arguments handed to call, so the callers below list
  // operands in the signature's order even though they declare them grouped by element type. The
  // scratchpad is named as well: should it ever be synchronized, it shows up in the walk under its
  // own name and breaks the comparison.
  if (mm == memory_model::usm) {
    // The tuple keeps the device arrays alive until wait() has returned, so no kernel outlives its
    // operands. If the call throws, the tuple is unwound with the rest of the branch, which the
    // allocation count in ComputationError depends on.
    auto dev = std::make_tuple(to_device(q, ops.data)...);
    std::apply([&](auto&... d) { (rec.name(static_cast<const V*>(d.get()), ops.name), ...); }, dev);
    std::apply([&](auto&... d) { call(d.get()...).wait(); }, dev);
  } else {
    // Copies of a sycl::buffer refer to the same memory, so moving the handles into the tuple
    // keeps the identity that rec.name() registers. The buffers are destroyed at the end of this
    // branch; that waits for outstanding work and writes back into ops.data, which still exists.
    // The return value of the call is not used here.
    auto bufs = std::make_tuple(sycl::buffer<V, 1>(ops.data.data(), sycl::range<1>(ops.data.size()))...);
    std::apply([&](auto&... b) { (rec.name(b, ops.name), ...); }, bufs);
    std::apply([&](auto&... b) { call(b...); }, bufs);
  }
}

// Symmetric (Hermitian), strongly diagonally dominant: nonsingular, positive definite, and a valid set
// of LU factors with identity pivots.
template <typename T>
std::vector<T> dominant(I n, I ld, I count, I stride) {
  // The vector starts as zeros and only the n by n part of each matrix is filled, so stride must
  // be at least ld * n. For n = 3 the diagonal is 5 and the two other entries of a row add up to
  // 0.5. For n = 0 nothing is filled, but stride * count elements remain: two zeros for stride 1
  // and count 2.
  std::vector<T> a(static_cast<std::size_t>(stride * count));
  for (I b = 0; b < count; ++b)
    for (I j = 0; j < n; ++j)
      for (I i = 0; i < n; ++i) a[b * stride + j * ld + i] = i == j ? T(real_t<T>(n + 2)) : T(real_t<T>(0.25));
  return a;
}
// Identity pivots, counted from 1 as LAPACK does, packed without padding between matrices: n = 3
// and count = 2 give 1 2 3 1 2 3. With n = 0 the vector is empty, so the loop never reaches the
// modulo by zero.
std::vector<I> pivots(I n, I count = 1) {
  std::vector<I> p(static_cast<std::size_t>(n * count));
  for (std::size_t i = 0; i < p.size(); ++i) p[i] = I(i % n) + 1;
  return p;
}

// Calls of the routines whose name depends on the element type.
#define VERBOSE_TEST_BY_TYPE(name, real_name, complex_name)        \
  template <typename T, typename... A>                             \
  auto name(A&&... a) {                                            \
    if constexpr (lapack::is_complex_v<T>)                         \
      return lapack::complex_name(std::forward<A>(a)...);          \
    else                                                           \
      return lapack::real_name(std::forward<A>(a)...);             \
  }
// Each line defines one forwarding template. The if constexpr leaves the branch for the other kind
// of element uninstantiated, so a name only has to accept the types it is chosen for. In the size
// wrappers the <T> written in the macro argument binds to the template parameter that the macro
// declares, and callers therefore spell T explicitly.
VERBOSE_TEST_BY_TYPE(call_syev, syev, heev)
VERBOSE_TEST_BY_TYPE(call_syevd, syevd, heevd)
VERBOSE_TEST_BY_TYPE(call_syevx, syevx, heevx)
VERBOSE_TEST_BY_TYPE(call_sygvd, sygvd, hegvd)
VERBOSE_TEST_BY_TYPE(call_sygvx, sygvx, hegvx)
VERBOSE_TEST_BY_TYPE(call_sytrd, sytrd, hetrd)
VERBOSE_TEST_BY_TYPE(call_orgqr, orgqr, ungqr)
VERBOSE_TEST_BY_TYPE(call_ormqr, ormqr, unmqr)
VERBOSE_TEST_BY_TYPE(syev_size, syev_scratchpad_size<T>, heev_scratchpad_size<T>)
VERBOSE_TEST_BY_TYPE(syevd_size, syevd_scratchpad_size<T>, heevd_scratchpad_size<T>)
VERBOSE_TEST_BY_TYPE(syevx_size, syevx_scratchpad_size<T>, heevx_scratchpad_size<T>)
VERBOSE_TEST_BY_TYPE(sygvd_size, sygvd_scratchpad_size<T>, hegvd_scratchpad_size<T>)
VERBOSE_TEST_BY_TYPE(sygvx_size, sygvx_scratchpad_size<T>, hegvx_scratchpad_size<T>)
VERBOSE_TEST_BY_TYPE(sytrd_size, sytrd_scratchpad_size<T>, hetrd_scratchpad_size<T>)
VERBOSE_TEST_BY_TYPE(orgqr_size, orgqr_scratchpad_size<T>, ungqr_scratchpad_size<T>)
VERBOSE_TEST_BY_TYPE(ormqr_size, ormqr_scratchpad_size<T>, unmqr_scratchpad_size<T>)
#undef VERBOSE_TEST_BY_TYPE

template <typename T>
I potrf_size() {
  // Takes no order and no queue because the line builder of potrf, which has only n and the
  // recorder, must print the same number that the call passes. The size is for order 3 and is also
  // used at order 0, so the logged scratchpad_size does not change with n.
  sycl::queue q;
  return lapack::potrf_scratchpad_size<T>(q, uplo::lower, 3, 3);
}

// Picks the logged name only; the matching choice of the function to call is made by the wrappers
// above.
template <typename T>
std::string stem(const char* real_name, const char* complex_name) {
  return lapack::is_complex_v<T> ? complex_name : real_name;
}

// One routine: the buffers its timing links, in order; its line for order n (with the operand views
// the recorder saw); a call of it on (q, mm) for order n, on operands that make it fail when `fail` is
// set.
template <typename T>
struct routine_case {
  // Used in the trace messages and to look up the potrf entry. It need not equal the logged name:
  // the syev entry logs heev for complex types.
  const char* routine;
  // Every operand the start and the end of the frame are expected to synchronize, as if none were
  // empty; the tests shorten it for order 0. An empty list means that no buffer is linked at all,
  // and then the line is expected to carry a measured time.
  std::vector<std::string> walk;
  // Gives the text from the routine's qualified name to its closing parenthesis. The "[qorv] "
  // head, the device and the time are added by the tests. Call it after run, since only then does
  // the recorder know the operands.
  std::function<std::string(I n, const walk_recorder& rec)> line;
  // Builds fresh operands on each call, so a factorization that overwrites its input cannot affect
  // the next mode or memory model. Entries whose can_fail is false ignore the last argument.
  std::function<void(sycl::queue&, memory_model, I n, walk_recorder&, bool fail)> run;
  // It calls a public routine on the way, whose own line and walk come inside its own.
  bool nests = false;
  // `run` with fail set makes it report a computation error.
  bool can_fail = false;
};

// Puts the precision letter directly before the name. The potrf and potrs entries do not use it,
// because their lines show the plain name without a letter.
template <typename T>
std::string prefixed(const std::string& stem) {
  return std::string("tavrin::qorv::lapack::") + lapack::precision_letter<T> + stem;
}
std::string s(I v) { return std::to_string(v); }
// The smallest leading dimension LAPACK accepts, 1 for n = 0. It also serves to keep batch strides
// at 1 or more: ld(ld(n) * n) is 9 for n = 3 and 1 for n = 0.
I ld(I n) { return std::max<I>(1, n); }

template <typename T>
std::vector<routine_case<T>> routine_cases() {
  using R = real_t<T>;
  using mm_t = memory_model;
  using rec_t = walk_recorder;
  // The expected lines spell these as the literals nrhs=2 and batch_size=2, so a change here has
  // to be made there too. They must stay const with constant initializers: some line builders have
  // an empty capture list and still use nrhs, which is allowed only for such constants.
  const I batch = 2, nrhs = 2;
  // A zero matrix where `fail` asks for a computation error, else the good one.
  auto mat = [](I n, bool fail, I count = 1, I stride = -1) {
    // A negative stride stands for tightly packed matrices, ld(n) * n elements apart. That gives
    // no elements at all for n = 0, whereas the batch entries pass their own clamped stride and
    // keep one element per matrix.
    std::vector<T> a = dominant<T>(n, ld(n), count, stride < 0 ? ld(n) * n : stride);
    if (fail) std::fill(a.begin(), a.end(), T(0));
    return a;
  };
  // The clamp matters for lengths such as n - 1: at order 0 that is -1, which would otherwise turn
  // into a huge unsigned size.
  auto vec = [](I len) { return std::vector<T>(static_cast<std::size_t>(std::max<I>(len, 0))); };
  auto rvec = [](I len) { return std::vector<R>(static_cast<std::size_t>(std::max<I>(len, 0))); };
  // The walk of each routine is the signature order of its operands, scratchpad left out.
  std::vector<routine_case<T>> cases = {
      {"gebrd", {"a", "d", "e", "tauq", "taup"},
       [](I n, const walk_recorder&) { return prefixed<T>("gebrd(m=" + s(n) + ",n=" + s(n) + ",lda=" + s(ld(n)) + ")"); },
       [=](sycl::queue& q, mm_t mm, I n, rec_t& rec, bool) {
         // The size is queried with the same dimensions as the call, here and in the entries
         // below. At order 3 all five listed operands are non-empty (e has two elements), so the
         // full list is linked; at order 0 a is already empty and nothing is.
         const I size = lapack::gebrd_scratchpad_size<T>(q, n, n, ld(n));
         operand<T> a{"a", mat(n, false)}, tq{"tauq", vec(n)}, tp{"taup", vec(n)}, sp{"scratchpad", vec(size)};
         operand<R> d{"d", rvec(n)}, e{"e", rvec(n - 1)};
         call_on(
             q, mm, rec,
             [&](auto&& a_, auto&& d_, auto&& e_, auto&& tq_, auto&& tp_, auto&& sp_) {
               return lapack::gebrd(q, n, n, a_, ld(n), d_, e_, tq_, tp_, sp_, size);
             },
             a, d, e, tq, tp, sp);
       }},
      {"gesvd", {"a", "s", "u", "vt"},
       [](I n, const walk_recorder&) {
         // The right singular vectors are not requested, which is why ldvt is the fixed 1 and does
         // not follow n.
         return prefixed<T>("gesvd(jobu=vectors,jobvt=no vectors,m=" + s(n) + ",n=" + s(n) + ",lda=" + s(ld(n)) +
                            ",ldu=" + s(ld(n)) + ",ldvt=1)");
       },
       [=](sycl::queue& q, mm_t mm, I n, rec_t& rec, bool) {
         const I size = lapack::gesvd_scratchpad_size<T>(q, jobsvd::vectors, jobsvd::novec, n, n, ld(n), ld(n), 1);
         // vt is not computed but still gets one element. An empty vt would end the walk before it
         // at order 3, and the line would then show the zero time and not a measured one.
         operand<T> a{"a", mat(n, false)}, u{"u", vec(ld(n) * n)}, vt{"vt", vec(1)}, sp{"scratchpad", vec(size)};
         // The variable is sv because a local called s would hide the number formatting function;
         // the operand's name remains "s", as the walk list needs.
         operand<R> sv{"s", rvec(n)};
         call_on(
             q, mm, rec,
             [&](auto&& a_, auto&& s_, auto&& u_, auto&& vt_, auto&& sp_) {
               return lapack::gesvd(q, jobsvd::vectors, jobsvd::novec, n, n, a_, ld(n), s_, u_, ld(n), vt_, 1, sp_,
                                    size);
             },
             a, sv, u, vt, sp);
       }},
      {"gesvda_batch", {"iparm", "irank", "a", "s", "u", "vt", "residual"},
       [](I n, const walk_recorder&) {
         // The matrix stride is deliberately the unclamped product here, so it is logged as 0 at
         // order 0, unlike the strides of the other batch entries, which are at least 1.
         const std::string l = s(ld(n)), sa = s(ld(n) * n);
         return prefixed<T>("gesvda_batch(m=" + s(n) + ",n=" + s(n) + ",lda=" + l + ",stride_a=" + sa +
                            ",stride_s=" + s(n) + ",ldu=" + l + ",stride_u=" + sa + ",ldvt=" + l + ",stride_vt=" + sa +
                            ",batch_size=1)");
       },
       [=](sycl::queue& q, mm_t mm, I n, rec_t& rec, bool) {
         // With st = 0 at order 0, a, u and vt are empty while iparm, irank and residual are not.
         // This is the entry that stops in the middle of its list: two buffers are linked before
         // the work and the same two after it, four submissions in all.
         const I l = ld(n), st = l * n;
         const I size = lapack::gesvda_batch_scratchpad_size<T>(q, n, n, l, st, n, l, st, l, st, 1);
         operand<I> iparm{"iparm", std::vector<I>(16)}, irank{"irank", std::vector<I>(1)};
         operand<T> a{"a", mat(n, false)}, u{"u", vec(st)}, vt{"vt", vec(st)}, sp{"scratchpad", vec(size)};
         operand<R> sv{"s", rvec(n)}, res{"residual", rvec(1)};
         // The tolerance R(-1) is an argument of the call but does not appear in the expected
         // line, nor do the pointers and the scratchpad size.
         call_on(
             q, mm, rec,
             [&](auto&& ip, auto&& ir, auto&& a_, auto&& s_, auto&& u_, auto&& vt_, auto&& res_, auto&& sp_) {
               return lapack::gesvda_batch(q, ip, ir, n, n, a_, l, st, s_, n, u_, l, st, vt_, l, st, R(-1), res_, I(1),
                                           sp_, size);
             },
             iparm, irank, a, sv, u, vt, res, sp);
       }},
      {"getrf", {"a", "ipiv"},
       [](I n, const walk_recorder&) { return prefixed<T>("getrf(m=" + s(n) + ",n=" + s(n) + ",lda=" + s(ld(n)) + ")"); },
       [=](sycl::queue& q, mm_t mm, I n, rec_t& rec, bool fail) {
         const I size = lapack::getrf_scratchpad_size<T>(q, n, n, ld(n));
         // The zero matrix has no usable pivot in its first column, so the factorization reports a
         // computation error. The regular matrix is diagonally dominant and factors without
         // trouble.
         operand<T> a{"a", mat(n, fail)}, sp{"scratchpad", vec(size)};
         operand<I> ipiv{"ipiv", std::vector<I>(n)};
         call_on(
             q, mm, rec,
             [&](auto&& a_, auto&& ipiv_, auto&& sp_) { return lapack::getrf(q, n, n, a_, ld(n), ipiv_, sp_, size); },
             a, ipiv, sp);
       },
       false, true},
      {"getrf_batch", {"a", "ipiv"},
       [](I n, const walk_recorder&) {
         return prefixed<T>("getrf_batch(m=" + s(n) + ",n=" + s(n) + ",lda=" + s(ld(n)) + ",stride_a=" + s(ld(ld(n) * n)) +
                            ",stride_ipiv=" + s(ld(n)) + ",batch_size=2)");
       },
       [=](sycl::queue& q, mm_t mm, I n, rec_t& rec, bool) {
         // Both strides are clamped to 1, so at order 0 a and ipiv still hold two elements each.
         // Nothing in the list is empty, and the test expects the complete walk and a measured
         // time even there.
         const I st = ld(ld(n) * n), sti = ld(n);
         const I size = lapack::getrf_batch_scratchpad_size<T>(q, n, n, ld(n), st, sti, batch);
         // Passes the stride explicitly so that the data is laid out exactly as the stride_a given
         // to the routine. The fail argument is not used, in keeping with can_fail being left at
         // its default.
         operand<T> a{"a", mat(n, false, batch, st)}, sp{"scratchpad", vec(size)};
         operand<I> ipiv{"ipiv", std::vector<I>(sti * batch)};
         call_on(
             q, mm, rec,
             [&](auto&& a_, auto&& ipiv_, auto&& sp_) {
               return lapack::getrf_batch(q, n, n, a_, ld(n), st, ipiv_, sti, batch, sp_, size);
             },
             a, ipiv, sp);
       }},
      {"getrfnp", {"a"},
       [](I n, const walk_recorder&) { return prefixed<T>("getrfnp(m=" + s(n) + ",n=" + s(n) + ",lda=" + s(ld(n)) + ")"); },
       [=](sycl::queue& q, mm_t mm, I n, rec_t& rec, bool fail) {
         const I size = lapack::getrfnp_scratchpad_size<T>(q, n, n, ld(n));
         // No row exchange can help this routine, so it depends on a regular matrix whose leading
         // minors are all nonzero; diagonal dominance gives that. The zero matrix fails at the
         // first pivot.
         operand<T> a{"a", mat(n, fail)}, sp{"scratchpad", vec(size)};
         call_on(
             q, mm, rec, [&](auto&& a_, auto&& sp_) { return lapack::getrfnp(q, n, n, a_, ld(n), sp_, size); }, a, sp);
       },
       false, true},
      {"getrfnp_batch", {"a"},
       [](I n, const walk_recorder&) {
         return prefixed<T>("getrfnp_batch(m=" + s(n) + ",n=" + s(n) + ",lda=" + s(ld(n)) +
                            ",stride_a=" + s(ld(ld(n) * n)) + ",batch_size=2)");
       },
       [=](sycl::queue& q, mm_t mm, I n, rec_t& rec, bool) {
         // The same clamped stride as in getrf_batch: two elements at order 0, so a is linked
         // there as well.
         const I st = ld(ld(n) * n);
         const I size = lapack::getrfnp_batch_scratchpad_size<T>(q, n, n, ld(n), st, batch);
         operand<T> a{"a", mat(n, false, batch, st)}, sp{"scratchpad", vec(size)};
         call_on(
             q, mm, rec,
             [&](auto&& a_, auto&& sp_) { return lapack::getrfnp_batch(q, n, n, a_, ld(n), st, batch, sp_, size); }, a,
             sp);
       }},
      {"getri", {"a", "ipiv"},
       [](I n, const walk_recorder&) { return prefixed<T>("getri(n=" + s(n) + ",lda=" + s(ld(n)) + ")"); },
       [=](sycl::queue& q, mm_t mm, I n, rec_t& rec, bool) {
         const I size = lapack::getri_scratchpad_size<T>(q, n, ld(n));
         // The matrix is passed as if it were already factored. Together with the identity pivots
         // it is a nonsingular LU factorization, so no getrf call, with a log line of its own, is
         // needed beforehand.
         operand<T> a{"a", mat(n, false)}, sp{"scratchpad", vec(size)};
         operand<I> ipiv{"ipiv", pivots(n)};
         call_on(
             q, mm, rec,
             [&](auto&& a_, auto&& ipiv_, auto&& sp_) { return lapack::getri(q, n, a_, ld(n), ipiv_, sp_, size); }, a,
             ipiv, sp);
       }},
      {"getri_batch", {"a", "ipiv"},
       [](I n, const walk_recorder&) {
         return prefixed<T>("getri_batch(n=" + s(n) + ",lda=" + s(ld(n)) + ",stride_a=" + s(ld(ld(n) * n)) +
                            ",stride_ipiv=" + s(ld(n)) + ",batch_size=2)");
       },
       [=](sycl::queue& q, mm_t mm, I n, rec_t& rec, bool) {
         const I st = ld(ld(n) * n), sti = ld(n);
         const I size = lapack::getri_batch_scratchpad_size<T>(q, n, ld(n), st, sti, batch);
         operand<T> a{"a", mat(n, false, batch, st)}, sp{"scratchpad", vec(size)};
         // Filled with 1 first, so that at order 0, where the loop below does nothing, the two
         // elements still hold a valid pivot number.
         operand<I> ipiv{"ipiv", std::vector<I>(sti * batch, 1)};
         // Writes identity pivots at the stride given to the routine. For n = 3, i = 4 is the
         // second row of the second matrix: index 1 + 1 * 3 = 4 receives 2. With n = 0 the bound
         // is 0, so neither the modulo nor the division is evaluated.
         for (I i = 0; i < n * batch; ++i) ipiv.data[i % n + (i / n) * sti] = i % n + 1;
         call_on(
             q, mm, rec,
             [&](auto&& a_, auto&& ipiv_, auto&& sp_) {
               return lapack::getri_batch(q, n, a_, ld(n), st, ipiv_, sti, batch, sp_, size);
             },
             a, ipiv, sp);
       }},
      {"getri_oop_batch", {"a", "ipiv", "ainv"},
       [](I n, const walk_recorder&) {
         const std::string st = s(ld(ld(n) * n));
         // The logged name differs from the function called: the out-of-place form is an overload
         // of getri_batch, told apart by its ainv arguments, but it logs as getri_oop_batch.
         return prefixed<T>("getri_oop_batch(n=" + s(n) + ",lda=" + s(ld(n)) + ",stride_a=" + st + ",stride_ipiv=" +
                            s(ld(n)) + ",ldainv=" + s(ld(n)) + ",stride_ainv=" + st + ",batch_size=2)");
       },
       [=](sycl::queue& q, mm_t mm, I n, rec_t& rec, bool) {
         const I st = ld(ld(n) * n), sti = ld(n);
         // This overload of the size query takes the leading dimension and stride of the result
         // too; the shorter one used by the entry above belongs to the in-place form.
         const I size = lapack::getri_batch_scratchpad_size<T>(q, n, ld(n), st, sti, ld(n), st, batch);
         // ainv is a pure result and starts as zeros. Its length follows the clamped stride, so at
         // order 0 it has two elements and the walk still covers all three operands.
         operand<T> a{"a", mat(n, false, batch, st)}, ainv{"ainv", vec(st * batch)}, sp{"scratchpad", vec(size)};
         operand<I> ipiv{"ipiv", std::vector<I>(sti * batch, 1)};
         for (I i = 0; i < n * batch; ++i) ipiv.data[i % n + (i / n) * sti] = i % n + 1;
         call_on(
             q, mm, rec,
             [&](auto&& a_, auto&& ipiv_, auto&& ainv_, auto&& sp_) {
               return lapack::getri_batch(q, n, a_, ld(n), st, ipiv_, sti, ainv_, ld(n), st, batch, sp_, size);
             },
             a, ipiv, ainv, sp);
       }},
      {"getrs", {"a", "ipiv", "b"},
       [](I n, const walk_recorder&) {
         return prefixed<T>("getrs(trans=conjtrans,n=" + s(n) + ",nrhs=2,lda=" + s(ld(n)) + ",ldb=" + s(ld(n)) + ")");
       },
       [=](sycl::queue& q, mm_t mm, I n, rec_t& rec, bool) {
         // conjtrans is used for real element types too, and the expected line shows it unchanged.
         // The size query has to be given the same transposition as the call.
         const I size = lapack::getrs_scratchpad_size<T>(q, transpose::conjtrans, n, nrhs, ld(n), ld(n));
         // The right-hand sides are zeros: the solve is valid for any b, and the tests look at the
         // log and not at the solution.
         operand<T> a{"a", mat(n, false)}, b{"b", vec(ld(n) * nrhs)}, sp{"scratchpad", vec(size)};
         operand<I> ipiv{"ipiv", pivots(n)};
         call_on(
             q, mm, rec,
             [&](auto&& a_, auto&& ipiv_, auto&& b_, auto&& sp_) {
               return lapack::getrs(q, transpose::conjtrans, n, nrhs, a_, ld(n), ipiv_, b_, ld(n), sp_, size);
             },
             a, ipiv, b, sp);
       }},
      {"getrs_batch", {"a", "ipiv", "b"},
       [](I n, const walk_recorder&) {
         return prefixed<T>("getrs_batch(trans=nontrans,n=" + s(n) + ",nrhs=2,lda=" + s(ld(n)) +
                            ",stride_a=" + s(ld(ld(n) * n)) + ",stride_ipiv=" + s(ld(n)) + ",ldb=" + s(ld(n)) +
                            ",stride_b=" + s(ld(n) * nrhs) + ",batch_size=2)");
       },
       [=](sycl::queue& q, mm_t mm, I n, rec_t& rec, bool) {
         // stb needs no clamp, as ld(n) is at least 1: it is 6 at order 3 and 2 at order 0. So b
         // has four elements at order 0, and the walk is complete there.
         const I st = ld(ld(n) * n), sti = ld(n), stb = ld(n) * nrhs;
         const I size =
             lapack::getrs_batch_scratchpad_size<T>(q, transpose::nontrans, n, nrhs, ld(n), st, sti, ld(n), stb, batch);
         operand<T> a{"a", mat(n, false, batch, st)}, b{"b", vec(stb * batch)}, sp{"scratchpad", vec(size)};
         operand<I> ipiv{"ipiv", std::vector<I>(sti * batch, 1)};
         for (I i = 0; i < n * batch; ++i) ipiv.data[i % n + (i / n) * sti] = i % n + 1;
         call_on(
             q, mm, rec,
             [&](auto&& a_, auto&& ipiv_, auto&& b_, auto&& sp_) {
               return lapack::getrs_batch(q, transpose::nontrans, n, nrhs, a_, ld(n), st, ipiv_, sti, b_, ld(n), stb,
                                          batch, sp_, size);
             },
             a, ipiv, b, sp);
       }},
      {"getrsnp_batch", {"a", "b"},
       [](I n, const walk_recorder&) {
         return prefixed<T>("getrsnp_batch(trans=nontrans,n=" + s(n) + ",nrhs=2,lda=" + s(ld(n)) +
                            ",stride_a=" + s(ld(ld(n) * n)) + ",ldb=" + s(ld(n)) + ",stride_b=" + s(ld(n) * nrhs) +
                            ",batch_size=2)");
       },
       [=](sycl::queue& q, mm_t mm, I n, rec_t& rec, bool) {
         // The variant without pivots: the matrix alone is the factorization, and the list goes
         // straight from a to b.
         const I st = ld(ld(n) * n), stb = ld(n) * nrhs;
         const I size =
             lapack::getrsnp_batch_scratchpad_size<T>(q, transpose::nontrans, n, nrhs, ld(n), st, ld(n), stb, batch);
         operand<T> a{"a", mat(n, false, batch, st)}, b{"b", vec(stb * batch)}, sp{"scratchpad", vec(size)};
         call_on(
             q, mm, rec,
             [&](auto&& a_, auto&& b_, auto&& sp_) {
               return lapack::getrsnp_batch(q, transpose::nontrans, n, nrhs, a_, ld(n), st, b_, ld(n), stb, batch, sp_,
                                            size);
             },
             a, b, sp);
       }},
      {"syev", {"a", "w"},
       [](I n, const walk_recorder&) {
         return prefixed<T>(stem<T>("syev", "heev") + "(jobz=vectors,uplo=lower,n=" + s(n) + ",lda=" + s(ld(n)) + ")");
       },
       [=](sycl::queue& q, mm_t mm, I n, rec_t& rec, bool) {
         // This entry takes the compz enumeration and the syevd entry the job enumeration, yet
         // both lines are expected to say jobz=vectors.
         const I size = syev_size<T>(q, compz::vectors, uplo::lower, n, ld(n));
         operand<T> a{"a", mat(n, false)}, sp{"scratchpad", vec(size)};
         operand<R> w{"w", rvec(n)};
         call_on(
             q, mm, rec,
             [&](auto&& a_, auto&& w_, auto&& sp_) {
               return call_syev<T>(q, compz::vectors, uplo::lower, n, a_, ld(n), w_, sp_, size);
             },
             a, w, sp);
       }},
      {"syevd", {"a", "w"},
       [](I n, const walk_recorder&) {
         return prefixed<T>(stem<T>("syevd", "heevd") + "(jobz=vectors,uplo=upper,n=" + s(n) + ",lda=" + s(ld(n)) + ")");
       },
       [=](sycl::queue& q, mm_t mm, I n, rec_t& rec, bool) {
         // Uses the upper triangle where syev uses the lower one, so both words for uplo are
         // covered. The matrix is symmetric, so either triangle describes the same problem.
         const I size = syevd_size<T>(q, job::vec, uplo::upper, n, ld(n));
         operand<T> a{"a", mat(n, false)}, sp{"scratchpad", vec(size)};
         operand<R> w{"w", rvec(n)};
         call_on(
             q, mm, rec,
             [&](auto&& a_, auto&& w_, auto&& sp_) {
               return call_syevd<T>(q, job::vec, uplo::upper, n, a_, ld(n), w_, sp_, size);
             },
             a, w, sp);
       }},
      {"syevx", {"a", "m", "w", "z"},
       [](I n, const walk_recorder&) {
         // The real bounds are expected with six decimals and the index range as given: iu follows
         // n, so the line says iu=3 at order 3 and iu=0 at order 0, while il stays 1.
         return prefixed<T>(stem<T>("syevx", "heevx") + "(jobz=vectors,range=unknown,uplo=lower,n=" + s(n) +
                            ",lda=" + s(ld(n)) + ",vl=0.000000,vu=0.000000,il=1,iu=" + s(n) +
                            ",abstol=0.000000,ldz=" + s(ld(n)) + ")");
       },
       [=](sycl::queue& q, mm_t mm, I n, rec_t& rec, bool) {
         const I size =
             syevx_size<T>(q, compz::vectors, rangev::all, uplo::lower, n, ld(n), R(0), R(0), I(1), n, R(0), ld(n));
         operand<T> a{"a", mat(n, false)}, z{"z", vec(ld(n) * n)}, sp{"scratchpad", vec(size)};
         // The count of eigenvalues found is a one-element operand and a link of the walk in its
         // own right, between a and w.
         operand<I> m{"m", std::vector<I>(1)};
         operand<R> w{"w", rvec(n)};
         call_on(
             q, mm, rec,
             [&](auto&& a_, auto&& m_, auto&& w_, auto&& z_, auto&& sp_) {
               return call_syevx<T>(q, compz::vectors, rangev::all, uplo::lower, n, a_, ld(n), R(0), R(0), I(1), n,
                                    R(0), m_, w_, z_, ld(n), sp_, size);
             },
             a, m, w, z, sp);
       }},
      {"sygvd", {"a", "b", "w"},
       [](I n, const walk_recorder&) {
         return prefixed<T>(stem<T>("sygvd", "hegvd") + "(itype=1,jobz=vectors,uplo=upper,n=" + s(n) +
                            ",lda=" + s(ld(n)) + ",ldb=" + s(ld(n)) + ")");
       },
       [=](sycl::queue& q, mm_t mm, I n, rec_t& rec, bool fail) {
         const I size = sygvd_size<T>(q, I(1), job::vec, uplo::upper, n, ld(n), ld(n));
         // Only b is spoiled on request: the generalized problem needs a positive definite b,
         // which a zero matrix is not, while a may be any symmetric matrix. In the regular run a
         // and b are equal, so every eigenvalue is 1.
         operand<T> a{"a", mat(n, false)}, b{"b", mat(n, fail)}, sp{"scratchpad", vec(size)};
         operand<R> w{"w", rvec(n)};
         call_on(
             q, mm, rec,
             [&](auto&& a_, auto&& b_, auto&& w_, auto&& sp_) {
               return call_sygvd<T>(q, I(1), job::vec, uplo::upper, n, a_, ld(n), b_, ld(n), w_, sp_, size);
             },
             a, b, w, sp);
       },
       true, true},
      {"sygvx", {"a", "b", "m", "w", "z"},
       [](I n, const walk_recorder&) {
         return prefixed<T>(stem<T>("sygvx", "hegvx") + "(itype=1,jobz=vectors,range=unknown,uplo=upper,n=" + s(n) +
                            ",lda=" + s(ld(n)) + ",ldb=" + s(ld(n)) + ",vl=0.000000,vu=0.000000,il=1,iu=" + s(n) +
                            ",abstol=0.000000,ldz=" + s(ld(n)) + ")");
       },
       [=](sycl::queue& q, mm_t mm, I n, rec_t& rec, bool fail) {
         const I size = sygvx_size<T>(q, I(1), compz::vectors, rangev::all, uplo::upper, n, ld(n), ld(n), R(0), R(0),
                                      I(1), n, R(0), ld(n));
         // As for sygvd, the failure comes from b alone. The outputs m, w and z are still
         // allocated in full, so the walk at the start of a failing call covers the whole list.
         operand<T> a{"a", mat(n, false)}, b{"b", mat(n, fail)}, z{"z", vec(ld(n) * n)}, sp{"scratchpad", vec(size)};
         operand<I> m{"m", std::vector<I>(1)};
         operand<R> w{"w", rvec(n)};
         call_on(
             q, mm, rec,
             [&](auto&& a_, auto&& b_, auto&& m_, auto&& w_, auto&& z_, auto&& sp_) {
               return call_sygvx<T>(q, I(1), compz::vectors, rangev::all, uplo::upper, n, a_, ld(n), b_, ld(n), R(0),
                                    R(0), I(1), n, R(0), m_, w_, z_, ld(n), sp_, size);
             },
             a, b, m, w, z, sp);
       },
       true, true},
      {"sytrd", {"a", "d", "e", "tau"},
       [](I n, const walk_recorder&) { return prefixed<T>(stem<T>("sytrd", "hetrd") + "(uplo=lower,n=" + s(n) + ",lda=" + s(ld(n)) + ")"); },
       [=](sycl::queue& q, mm_t mm, I n, rec_t& rec, bool) {
         const I size = sytrd_size<T>(q, uplo::lower, n, ld(n));
         // tau and e have n - 1 elements, two at order 3. An order of 1 would leave both empty and
         // end the walk after d, so the choice of orders in the tests matters here.
         operand<T> a{"a", mat(n, false)}, tau{"tau", vec(n - 1)}, sp{"scratchpad", vec(size)};
         operand<R> d{"d", rvec(n)}, e{"e", rvec(n - 1)};
         call_on(
             q, mm, rec,
             [&](auto&& a_, auto&& d_, auto&& e_, auto&& tau_, auto&& sp_) {
               return call_sytrd<T>(q, uplo::lower, n, a_, ld(n), d_, e_, tau_, sp_, size);
             },
             a, d, e, tau, sp);
       }},
      {"steqr", {"d", "e", "z"},
       [](I n, const walk_recorder&) { return prefixed<T>("steqr(compz=init vectors,n=" + s(n) + ",ldz=" + s(ld(n)) + ")"); },
       [=](sycl::queue& q, mm_t mm, I n, rec_t& rec, bool) {
         const I size = lapack::steqr_scratchpad_size<T>(q, compz::initvectors, n, ld(n));
         operand<R> d{"d", rvec(n)}, e{"e", rvec(n - 1)};
         // A tridiagonal matrix with 2 on the diagonal and 1 beside it, so the iteration has real
         // work to do: for n = 3 the eigenvalues are 2 and 2 plus or minus the square root of 2.
         std::fill(d.data.begin(), d.data.end(), R(2));
         std::fill(e.data.begin(), e.data.end(), R(1));
         // z may start as zeros because compz::initvectors asks the routine to set it to the
         // identity itself. The element type is deduced from z and the scratchpad, as d and e are
         // real in any case.
         operand<T> z{"z", vec(ld(n) * n)}, sp{"scratchpad", vec(size)};
         call_on(
             q, mm, rec,
             [&](auto&& d_, auto&& e_, auto&& z_, auto&& sp_) {
               return lapack::steqr(q, compz::initvectors, n, d_, e_, z_, ld(n), sp_, size);
             },
             d, e, z, sp);
       }},
      {"trtrs", {"a", "b"},
       [](I n, const walk_recorder&) {
         return prefixed<T>("trtrs(uplo=upper,trans=trans,diag=nonunit,n=" + s(n) + ",nrhs=2,lda=" + s(ld(n)) +
                            ",ldb=" + s(ld(n)) + ")");
       },
       [=](sycl::queue& q, mm_t mm, I n, rec_t& rec, bool) {
         const I size =
             lapack::trtrs_scratchpad_size<T>(q, uplo::upper, transpose::trans, diag::nonunit, n, nrhs, ld(n), ld(n));
         // Just the upper triangle takes part, and its diagonal is n + 2, so the nonunit solve
         // never divides by zero.
         operand<T> a{"a", mat(n, false)}, b{"b", vec(ld(n) * nrhs)}, sp{"scratchpad", vec(size)};
         call_on(
             q, mm, rec,
             [&](auto&& a_, auto&& b_, auto&& sp_) {
               return lapack::trtrs(q, uplo::upper, transpose::trans, diag::nonunit, n, nrhs, a_, ld(n), b_, ld(n), sp_,
                                    size);
             },
             a, b, sp);
       }},
      {"orgqr", {"a", "tau"},
       [](I n, const walk_recorder&) {
         return prefixed<T>(stem<T>("orgqr", "ungqr") + "(m=" + s(n) + ",n=" + s(n) + ",k=" + s(n) + ",lda=" +
                            s(ld(n)) + ")");
       },
       [=](sycl::queue& q, mm_t mm, I n, rec_t& rec, bool) {
         const I size = orgqr_size<T>(q, n, n, n, ld(n));
         // tau is all zeros, which makes every elementary reflector the identity, so any contents
         // of a are acceptable input.
         operand<T> a{"a", mat(n, false)}, tau{"tau", vec(n)}, sp{"scratchpad", vec(size)};
         call_on(
             q, mm, rec,
             [&](auto&& a_, auto&& tau_, auto&& sp_) { return call_orgqr<T>(q, n, n, n, a_, ld(n), tau_, sp_, size); },
             a, tau, sp);
       }},
      {"ormqr", {"a", "tau", "c"},
       [](I n, const walk_recorder&) {
         return prefixed<T>(stem<T>("ormqr", "unmqr") + "(side=right,trans=nontrans,m=" + s(n) + ",n=" + s(n) +
                            ",k=" + s(n) + ",lda=" + s(ld(n)) + ",ldc=" + s(ld(n)) + ")");
       },
       [=](sycl::queue& q, mm_t mm, I n, rec_t& rec, bool) {
         const I size = ormqr_size<T>(q, side::right, transpose::nontrans, n, n, n, ld(n), ld(n));
         // Zero tau again means identity reflectors, so c comes out unchanged. With all of m, n
         // and k equal to n, the reflectors fit the right side without further conditions.
         operand<T> a{"a", mat(n, false)}, tau{"tau", vec(n)}, c{"c", mat(n, false)}, sp{"scratchpad", vec(size)};
         call_on(
             q, mm, rec,
             [&](auto&& a_, auto&& tau_, auto&& c_, auto&& sp_) {
               return call_ormqr<T>(q, side::right, transpose::nontrans, n, n, n, a_, ld(n), tau_, c_, ld(n), sp_,
                                    size);
             },
             a, tau, c, sp);
       }},
      // The newer layer's fronts log their views; on a GPU the Cholesky factorization's dispatcher logs a
      // line of its own inside the front's.
      {"potrf", {},
       [](I n, const walk_recorder& rec) {
         // Unlike the entries above, this line contains addresses, so it differs from run to run
         // and has to be built from the recorder of the very call it is compared with. On buffers
         // both views read "omitted".
         return "tavrin::qorv::lapack::potrf(uplo=lower,n=" + s(n) + ",a=" + rec.view("a") + ",lda=" + s(ld(n)) +
                ",scratchpad=" + rec.view("scratchpad") + ",scratchpad_size=" + s(potrf_size<T>()) + ")";
       },
       [=](sycl::queue& q, mm_t mm, I n, rec_t& rec, bool fail) {
         // A zero matrix is not positive definite, so the factorization stops at its first
         // diagonal element. The scratchpad does not shrink with n, because potrf_size is fixed.
         operand<T> a{"a", mat(n, fail)}, sp{"scratchpad", vec(potrf_size<T>())};
         call_on(
             q, mm, rec,
             [&](auto&& a_, auto&& sp_) { return lapack::potrf(q, uplo::lower, n, a_, ld(n), sp_, potrf_size<T>()); },
             a, sp);
       },
       true, true},
      {"potrs", {},
       [](I n, const walk_recorder& rec) {
         // The scratchpad is passed to the call but is not part of this line, in contrast to
         // potrf.
         return "tavrin::qorv::lapack::potrs(uplo=upper,n=" + s(n) + ",nrhs=2,a=" + rec.view("a") + ",lda=" + s(ld(n)) +
                ",b=" + rec.view("b") + ",ldb=" + s(ld(n)) + ")";
       },
       [=](sycl::queue& q, mm_t mm, I n, rec_t& rec, bool) {
         const I size = lapack::potrs_scratchpad_size<T>(q, uplo::upper, n, nrhs, ld(n), ld(n));
         // The matrix is handed over as a finished Cholesky factor: its upper triangle has a
         // positive diagonal, which is all the two triangular solves need.
         operand<T> a{"a", mat(n, false)}, b{"b", vec(ld(n) * nrhs)}, sp{"scratchpad", vec(size)};
         call_on(
             q, mm, rec,
             [&](auto&& a_, auto&& b_, auto&& sp_) {
               return lapack::potrs(q, uplo::upper, n, nrhs, a_, ld(n), b_, ld(n), sp_, size);
             },
             a, b, sp);
       }},
  };
  // The vector is built anew for each caller. The closures hold copies of the helpers and
  // constants, so they remain usable after this function has returned.
  return cases;
}

template <typename T>
class VerboseRoutines : public ::testing::Test {
 protected:
  // The depth outlives a single test, so it is put back to zero here as well as in TearDown; a
  // count left behind would indent the lines of the next test.
  void SetUp() override { gpu_testing::reset_verbose_depth(); }
  void TearDown() override {
    // Needed when a test body is left early, for instance by an unexpected exception out of a
    // call, before it has switched the mode off itself.
    qorv_core_test_set_verbose_mode(0);
    gpu_testing::reset_verbose_depth();
  }
};
TYPED_TEST_SUITE(VerboseRoutines, qorv_test::element_types);

// Every routine x memory model x device, at order 3 and at order 0 (whose empty buffers end the walk).
TYPED_TEST(VerboseRoutines, LineWalkAndDepth) {
  using T = TypeParam;
  // Matches a time with exactly three decimals at the very end of the line, such as ", 12.345
  // ms)".
  const std::regex measured(", [0-9]+\\.[0-9]{3} ms\\)$");
  for (device_kind dk : qorv_test::both_devices) {
    sycl::queue q = qorv_test::make_queue(dk);
    const std::string device = q.get_device().get_info<sycl::info::device::name>();
    for (const routine_case<T>& c : routine_cases<T>())
      for (memory_model mm : qorv_test::both_models)
        for (I n : {I(3), I(0)})
          for (int mode : {0, 1, 2}) {
            SCOPED_TRACE(std::string(c.routine) + " " + name_of(mm) + " on " + name_of(dk) + ", n " + s(n) +
                         ", mode " + std::to_string(mode));
            // The capture and the recorder must exist before the mode is switched on, and both are
            // new in each round, so lines and links of one combination cannot leak into the next.
            gpu_testing::verbose_capture capture;
            walk_recorder rec(q);
            // The mode is on only around the call. It goes back to 0 before anything is checked,
            // because building the expected line can itself query a scratchpad size.
            qorv_core_test_set_verbose_mode(mode);
            c.run(q, mm, n, rec, false);
            qorv_core_test_set_verbose_mode(0);
            EXPECT_EQ(gpu_testing::verbose_depth(), 0);

            // Mode 2 on buffers: the list up to its first empty buffer, before the work and again after it
            // (a public routine called on the way walks its own list in between).
            const std::vector<std::string> linked = rec.linked_prefix(c.walk), walk = rec.walk();
            // For getrf at order 3 linked is a, ipiv and the walk must be a, ipiv, a, ipiv. With a
            // nested routine only the two ends are fixed, so the size test becomes a lower bound.
            // Both size tests are ASSERTs because the iterator arithmetic below would run past the
            // vector if the walk were shorter.
            if (mode == 2 && mm == memory_model::buffer) {
              if (c.nests)
                ASSERT_GE(walk.size(), 2 * linked.size()) << ::testing::PrintToString(walk);
              else
                ASSERT_EQ(walk.size(), 2 * linked.size()) << ::testing::PrintToString(walk);
              EXPECT_EQ(std::vector<std::string>(walk.begin(), walk.begin() + linked.size()), linked);
              EXPECT_EQ(std::vector<std::string>(walk.end() - linked.size(), walk.end()), linked);
            } else {
              EXPECT_TRUE(walk.empty()) << ::testing::PrintToString(walk);
            }

            // The call's own line comes last; a public routine it calls on the way logs its own line before.
            const std::vector<std::string> lines = capture.lines();
            if (mode == 0) {
              EXPECT_TRUE(lines.empty());
              continue;
            }
            // Has to stop the test, since back() on an empty vector is undefined.
            ASSERT_FALSE(lines.empty());
            const std::string& own = lines.back();
            // A single space follows "[qorv]" because the call's own line is at depth zero; a
            // nested line has two more.
            const std::string head = "[qorv] " + c.line(n, rec) + " (" + device;
            EXPECT_EQ(own.substr(0, head.size()), head);
            // The check above does not end the test, so the line may be shorter than head. The min
            // keeps substr from throwing and yields an empty tail, which then fails the comparison
            // below.
            const std::string tail = own.substr(std::min(head.size(), own.size()));
            // Mode 1 never shows a time. In mode 2 a USM call is always measured, while a buffer
            // call is measured only if its whole list was linked: at order 0 gesvda_batch links
            // two of seven and gets the zero, whereas getrf_batch links both of its two and is
            // measured. An empty list, as for potrf, counts as complete.
            if (mode == 1)
              EXPECT_EQ(tail, ")");
            else if (mm == memory_model::buffer && linked.size() < c.walk.size())
              EXPECT_EQ(tail, ", 0.000 ms)");  // not timed: the time word is the start helper's zero
            else
              EXPECT_TRUE(std::regex_search(tail, measured)) << tail;
          }
  }
}

// On a GPU the Cholesky factorization writes its driver's line one level inside its own, on either
// memory model in the same frame: mode 2 on buffers synchronizes no buffer around the driver (the
// front's frame already times the whole call), and both lines are measured.
TYPED_TEST(VerboseRoutines, CholeskyDriverLineOnEitherModel) {
  using T = TypeParam;
  const std::regex measured(", [0-9]+\\.[0-9]{3} ms\\)$");
  sycl::queue q = qorv_test::make_queue(device_kind::gpu);
  const std::string device = q.get_device().get_info<sycl::info::device::name>();
  // Kept in a local variable because potrf below is an iterator into it.
  const auto cases = routine_cases<T>();
  const auto potrf = std::find_if(cases.begin(), cases.end(), [](const auto& c) { return std::string(c.routine) == "potrf"; });
  ASSERT_NE(potrf, cases.end());
  for (memory_model mm : qorv_test::both_models) {
    SCOPED_TRACE(name_of(mm));
    gpu_testing::verbose_capture capture;
    walk_recorder rec(q);
    qorv_core_test_set_verbose_mode(2);
    potrf->run(q, mm, 3, rec, false);
    qorv_core_test_set_verbose_mode(0);
    EXPECT_EQ(gpu_testing::verbose_depth(), 0);
    EXPECT_TRUE(rec.walk().empty()) << ::testing::PrintToString(rec.walk());
    const std::vector<std::string> lines = capture.lines();
    // Exactly two, and as an ASSERT, since both elements are indexed below.
    ASSERT_EQ(lines.size(), 2u) << ::testing::PrintToString(lines);
    // A line is written when its frame ends, so the inner one comes first. It is recognized by two
    // extra spaces for its depth and by its shorter argument list, which has neither views nor
    // scratchpad.
    const std::string driver = "[qorv]   tavrin::qorv::lapack::potrf(uplo=lower,n=3,lda=3) (" + device;
    const std::string own = "[qorv] " + potrf->line(3, rec) + " (" + device;
    EXPECT_EQ(lines[0].substr(0, driver.size()), driver);
    EXPECT_EQ(lines[1].substr(0, own.size()), own);
    for (const std::string& l : lines) EXPECT_TRUE(std::regex_search(l, measured)) << l;
  }
}

// A computation error between the halves: no line, the walk of the start only, the depth back at zero,
// and no memory the call allocated left behind (its host workspace included).
TYPED_TEST(VerboseRoutines, ComputationError) {
  using T = TypeParam;
  int failing = 0;
  for (device_kind dk : qorv_test::both_devices) {
    sycl::queue q = qorv_test::make_queue(dk);
    for (const routine_case<T>& c : routine_cases<T>()) {
      if (!c.can_fail) continue;
      // Counted once per device and routine, before the loops over models and modes. The total
      // checked at the end keeps this test from passing emptily if the can_fail flags were lost.
      ++failing;
      for (memory_model mm : qorv_test::both_models)
        for (int mode : {1, 2}) {
          SCOPED_TRACE(std::string(c.routine) + " " + name_of(mm) + " on " + name_of(dk) + ", mode " +
                       std::to_string(mode));
          gpu_testing::verbose_capture capture;
          walk_recorder rec(q);
          // Taken before the run creates its operands, so the comparison afterwards covers the
          // device arrays of call_on as well as whatever the routine allocated.
          const std::size_t live = standin::live_usm_allocations();
          qorv_core_test_set_verbose_mode(mode);
          // Order 3 is used throughout because a matrix of order 0 has no pivot that could fail.
          EXPECT_THROW(c.run(q, mm, 3, rec, true), lapack::computation_error);
          qorv_core_test_set_verbose_mode(0);
          EXPECT_EQ(gpu_testing::verbose_depth(), 0);
          EXPECT_EQ(standin::live_usm_allocations(), live);
          // No line of its own (one of a public routine it called may come before the error).
          const std::string own = c.line(3, rec);
          // The text is searched for anywhere in the line, without the "[qorv]" head, so it would
          // be found at any indentation.
          for (const std::string& l : capture.lines()) EXPECT_EQ(l.find(own), std::string::npos) << l;
          if (!c.nests) {
            EXPECT_TRUE(capture.lines().empty());
          }
          // The full list can be used without linked_prefix(), because at order 3 none of the
          // listed operands is empty.
          const std::vector<std::string> linked = mode == 2 && mm == memory_model::buffer ? c.walk
                                                                                          : std::vector<std::string>{},
                                         walk = rec.walk();
          if (c.nests) {
            // Guards the iterator arithmetic in the next statement. Links of the inner routine may
            // follow the call's own, so only the beginning can be compared.
            ASSERT_GE(walk.size(), linked.size());
            EXPECT_EQ(std::vector<std::string>(walk.begin(), walk.begin() + linked.size()), linked);
          } else {
            // The list appears once and not twice: for getrf in mode 2 on buffers the walk is a,
            // ipiv, as the error leaves the call before the closing half would link them again. In
            // mode 1 and on USM it is empty.
            EXPECT_EQ(walk, linked);
          }
        }
    }
  }
  EXPECT_EQ(failing, 2 * 5);  // getrf, getrfnp, sygvd, sygvx, potrf on each device
}

}  // namespace
}  // namespace verbose_test
