// Hostile input through the public interface: every routine of the LU and Cholesky families on both devices and
// both memory models, with short buffers, null pointers, sizes whose products overflow 64 bits (as elements, or
// as bytes only), negative counts, and subnormal and NaN data. Each case must end in the library's own exception
// at the right position (or the right info), leave everything after the caller's storage unchanged, and finish:
// a case that hangs ends the program with a message instead of holding CI until its timeout.
#include <tavrin/qorv/lapack.hpp>

#include <gtest/gtest.h>

#include "../common/callable.hpp"
#include "kit.hpp"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <limits>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace lapack = tavrin::qorv::lapack;
using tavrin::qorv::diag;
using tavrin::qorv::transpose;
using tavrin::qorv::uplo;

namespace {

using namespace hostile_kit;

// --- Problems --------------------------------------------------------------------------------------------------

// Sizes of one call; every routine reads the ones it has.
struct problem {
  // Each leading dimension and stride is one more than the least that fits: lda 6 for 5 rows,
  // stride_a 31 for 6*5 = 30, stride_ipiv 6 for 5 pivots, stride_b 13 for 6*2 = 12. The gaps keep
  // a routine that mixes up an order with a leading dimension or a stride from passing by luck.
  I m = 5, n = 5, nrhs = 2, lda = 6, ldb = 6, batch = 3;
  I stride_a = 31, stride_ipiv = 6, stride_b = 13;
};

// The kind decides the storage type in the test body: pivots get guarded<I>, the other three
// guarded<T>. The accessors of operands cast on that assumption.
enum class element { matrix, pivots, rhs, scratch };

// An operand of a routine: its kind, its position in the parameter list (the queue is 1) and the elements a
// call with problem p touches.
struct operand {
  element kind;
  // For a null or short operand this is the argument position the exception must carry, so it has
  // to follow the parameter list of the routine, not the index within args.
  long position;
  // Gives the exact last element touched, not a rounded-up size, because the short_operand case
  // takes one element off it and expects a refusal.
  qorv_test::callable<I(const problem&)> footprint;
};

// What is wrong with the call.
enum class fault {
  null_operand,
  short_operand,
  huge_order,
  wide_ld,
  huge_stride,
  negative_order,
  negative_batch,
  subnormal,
  nan
};

// What a routine does with NaN data: finishes, or reports the NaN as a pivot that is not positive.
enum class nan_outcome { completes, computation_error, batch_error };

// The operands as a call sees them: pointers for USM, buffers otherwise.
class operands {
 public:
  // The index is the operand's place in routine::args. The downcast is unchecked, so d must be
  // asked only for matrix, rhs or scratch operands and ix only for pivots; a wrong index in a
  // lambda of routines() is undefined behaviour, not a test failure.
  T* d(std::size_t i) { return null_ == i ? nullptr : static_cast<guarded<T>*>(all_[i].get())->pointer(); }
  I* ix(std::size_t i) { return null_ == i ? nullptr : static_cast<guarded<I>*>(all_[i].get())->pointer(); }
  // The buffer accessors ignore null_, since a buffer is passed by reference and has no null form.
  // all_cases() therefore pairs null_operand with USM only.
  sycl::buffer<T, 1>& db(std::size_t i) { return static_cast<guarded<T>*>(all_[i].get())->buffer(); }
  sycl::buffer<I, 1>& ixb(std::size_t i) { return static_cast<guarded<I>*>(all_[i].get())->buffer(); }
  // The length passed to the routine as its scratchpad size. It stays at the full value even when
  // the scratchpad itself is allocated one element short, which is what makes that case a
  // mismatch.
  I scratch_size = 0;

  // Filled in the order of routine::args, one storage per operand; the accessors and the final
  // guard check both rely on that shared order.
  std::vector<std::unique_ptr<storage>> all_;
  // Index of the operand to pass as a null pointer. The default is the largest size_t, which
  // equals no real index, so nothing is null unless the test sets it.
  std::size_t null_ = ~std::size_t(0);
};

// One row of the table that drives the suite. The lambdas take operands by index into args, so
// adding, removing or moving an entry of args means renumbering every o.d, o.ix, o.db and o.ixb in
// both calls.
struct routine {
  std::string name;
  std::vector<operand> args;   // in parameter order
  // The negative_order case sets m and n to -1 together, so where a routine takes both, the
  // earlier one, m, is the position expected.
  long order_position;         // of n (m for the factorizations)
  // Zero also makes all_cases() leave out the huge_stride and negative_batch cases, which have no
  // parameter to act on in such a routine.
  long batch_position;         // 0 for single-matrix routines
  bool factorization;          // its result must stay finite on subnormal data
  nan_outcome on_nan;
  qorv_test::callable<I(sycl::queue&, const problem&)> scratchpad;
  qorv_test::callable<void(sycl::queue&, const problem&, operands&)> usm;
  qorv_test::callable<void(sycl::queue&, const problem&, operands&)> buffers;
};

// The last column counts only its m used rows, not the whole leading dimension: 6*4 + 5 = 29 for
// the default problem, not 30. Routines that take only n use this too, which works because m and n
// are equal in every problem here.
I mat(const problem& p) { return p.lda * (p.n - 1) + p.m; }
// The last matrix of the batch ends at its own footprint, not at a full stride: 31*2 + 29 = 91 by
// default. In the same way pivs gives 6*2 + 5 = 17.
I mats(const problem& p) { return p.stride_a * (p.batch - 1) + mat(p); }
I piv(const problem& p) { return std::min(p.m, p.n); }
I pivs(const problem& p) { return p.stride_ipiv * (p.batch - 1) + piv(p); }
// With the defaults 6*1 + 5 = 11 elements, and 13*2 + 11 = 37 for the batch in rhss.
I rhs(const problem& p) { return p.ldb * (p.nrhs - 1) + p.n; }
I rhss(const problem& p) { return p.stride_b * (p.batch - 1) + rhs(p); }

// The footprint defaults to the single-matrix form; batch routines must name mats, pivs or rhss,
// or their operands would be allocated for one matrix only.
operand matrix(long pos, I (*f)(const problem&) = mat) { return {element::matrix, pos, f}; }
operand pivots(long pos, I (*f)(const problem&) = piv) { return {element::pivots, pos, f}; }
operand rhs_of(long pos, I (*f)(const problem&) = rhs) { return {element::rhs, pos, f}; }
operand scratch(long pos) {
  // Just a placeholder: the test sizes a scratchpad from the routine's own scratchpad query and
  // does not call this footprint.
  return {element::scratch, pos, [](const problem&) -> I { return 0; }};
}

const uplo lo = uplo::lower;
const transpose nt = transpose::nontrans;

std::vector<routine> routines() {
  std::vector<routine> r;
  // The matrix comes first in args here and in every other entry; the subnormal check reads the
  // factors from operand 0. The USM call returns an event and is waited on in the lambda, while
  // the buffer call is left for the queue wait in the test body.
  r.push_back({"getrf", {matrix(4), pivots(6), scratch(7)}, 2, 0, true, nan_outcome::completes,
               [](sycl::queue& q, const problem& p) { return lapack::getrf_scratchpad_size<T>(q, p.m, p.n, p.lda); },
               [](sycl::queue& q, const problem& p, operands& o) {
                 lapack::getrf(q, p.m, p.n, o.d(0), p.lda, o.ix(1), o.d(2), o.scratch_size).wait();
               },
               [](sycl::queue& q, const problem& p, operands& o) {
                 lapack::getrf(q, p.m, p.n, o.db(0), p.lda, o.ixb(1), o.db(2), o.scratch_size);
               }});
  // Without pivots the scratchpad moves up to index 1, so o.d(1) here is scratch, whereas index 1
  // in getrf is the pivot array.
  r.push_back({"getrfnp", {matrix(4), scratch(6)}, 2, 0, true, nan_outcome::completes,
               [](sycl::queue& q, const problem& p) { return lapack::getrfnp_scratchpad_size<T>(q, p.m, p.n, p.lda); },
               [](sycl::queue& q, const problem& p, operands& o) {
                 lapack::getrfnp(q, p.m, p.n, o.d(0), p.lda, o.d(1), o.scratch_size).wait();
               },
               [](sycl::queue& q, const problem& p, operands& o) {
                 lapack::getrfnp(q, p.m, p.n, o.db(0), p.lda, o.db(1), o.scratch_size);
               }});
  // The solvers and inverses run straight on the generated matrix as if it were already factored.
  // Its nonzero diagonal and the in-range pivots from pivot_data() make that a valid input without
  // running a factorization first.
  r.push_back({"getrs", {matrix(5), pivots(7), rhs_of(8), scratch(10)}, 3, 0, false, nan_outcome::completes,
               [](sycl::queue& q, const problem& p) {
                 return lapack::getrs_scratchpad_size<T>(q, nt, p.n, p.nrhs, p.lda, p.ldb);
               },
               [](sycl::queue& q, const problem& p, operands& o) {
                 lapack::getrs(q, nt, p.n, p.nrhs, o.d(0), p.lda, o.ix(1), o.d(2), p.ldb, o.d(3), o.scratch_size)
                     .wait();
               },
               [](sycl::queue& q, const problem& p, operands& o) {
                 lapack::getrs(q, nt, p.n, p.nrhs, o.db(0), p.lda, o.ixb(1), o.db(2), p.ldb, o.db(3), o.scratch_size);
               }});
  r.push_back({"getri", {matrix(3), pivots(5), scratch(6)}, 2, 0, false, nan_outcome::completes,
               [](sycl::queue& q, const problem& p) { return lapack::getri_scratchpad_size<T>(q, p.n, p.lda); },
               [](sycl::queue& q, const problem& p, operands& o) {
                 lapack::getri(q, p.n, o.d(0), p.lda, o.ix(1), o.d(2), o.scratch_size).wait();
               },
               [](sycl::queue& q, const problem& p, operands& o) {
                 lapack::getri(q, p.n, o.db(0), p.lda, o.ixb(1), o.db(2), o.scratch_size);
               }});
  // The three option parameters after the queue push n to position 5 and the matrix to 7. With
  // diag::nonunit the stored diagonal is read, so the NaN placed in element 0 does reach the
  // solve.
  r.push_back({"trtrs", {matrix(7), rhs_of(9), scratch(11)}, 5, 0, false, nan_outcome::completes,
               [](sycl::queue& q, const problem& p) {
                 return lapack::trtrs_scratchpad_size<T>(q, lo, nt, diag::nonunit, p.n, p.nrhs, p.lda, p.ldb);
               },
               [](sycl::queue& q, const problem& p, operands& o) {
                 lapack::trtrs(q, lo, nt, diag::nonunit, p.n, p.nrhs, o.d(0), p.lda, o.d(1), p.ldb, o.d(2),
                               o.scratch_size)
                     .wait();
               },
               [](sycl::queue& q, const problem& p, operands& o) {
                 lapack::trtrs(q, lo, nt, diag::nonunit, p.n, p.nrhs, o.db(0), p.lda, o.db(1), p.ldb, o.db(2),
                               o.scratch_size);
               }});
  // Positions count the strides as well: a 4, lda 5, stride_a 6, ipiv 7, stride_ipiv 8, batch 9,
  // scratchpad 10.
  r.push_back({"getrf_batch", {matrix(4, mats), pivots(7, pivs), scratch(10)}, 2, 9, true, nan_outcome::completes,
               [](sycl::queue& q, const problem& p) {
                 return lapack::getrf_batch_scratchpad_size<T>(q, p.m, p.n, p.lda, p.stride_a, p.stride_ipiv, p.batch);
               },
               [](sycl::queue& q, const problem& p, operands& o) {
                 lapack::getrf_batch(q, p.m, p.n, o.d(0), p.lda, p.stride_a, o.ix(1), p.stride_ipiv, p.batch, o.d(2),
                                     o.scratch_size)
                     .wait();
               },
               [](sycl::queue& q, const problem& p, operands& o) {
                 lapack::getrf_batch(q, p.m, p.n, o.db(0), p.lda, p.stride_a, o.ixb(1), p.stride_ipiv, p.batch,
                                     o.db(2), o.scratch_size);
               }});
  r.push_back({"getrfnp_batch", {matrix(4, mats), scratch(8)}, 2, 7, true, nan_outcome::completes,
               [](sycl::queue& q, const problem& p) {
                 return lapack::getrfnp_batch_scratchpad_size<T>(q, p.m, p.n, p.lda, p.stride_a, p.batch);
               },
               [](sycl::queue& q, const problem& p, operands& o) {
                 lapack::getrfnp_batch(q, p.m, p.n, o.d(0), p.lda, p.stride_a, p.batch, o.d(1), o.scratch_size).wait();
               },
               [](sycl::queue& q, const problem& p, operands& o) {
                 lapack::getrfnp_batch(q, p.m, p.n, o.db(0), p.lda, p.stride_a, p.batch, o.db(1), o.scratch_size);
               }});
  r.push_back({"getrs_batch", {matrix(5, mats), pivots(8, pivs), rhs_of(10, rhss), scratch(14)}, 3, 13, false,
               nan_outcome::completes,
               [](sycl::queue& q, const problem& p) {
                 return lapack::getrs_batch_scratchpad_size<T>(q, nt, p.n, p.nrhs, p.lda, p.stride_a, p.stride_ipiv,
                                                               p.ldb, p.stride_b, p.batch);
               },
               [](sycl::queue& q, const problem& p, operands& o) {
                 lapack::getrs_batch(q, nt, p.n, p.nrhs, o.d(0), p.lda, p.stride_a, o.ix(1), p.stride_ipiv, o.d(2),
                                     p.ldb, p.stride_b, p.batch, o.d(3), o.scratch_size)
                     .wait();
               },
               [](sycl::queue& q, const problem& p, operands& o) {
                 lapack::getrs_batch(q, nt, p.n, p.nrhs, o.db(0), p.lda, p.stride_a, o.ixb(1), p.stride_ipiv, o.db(2),
                                     p.ldb, p.stride_b, p.batch, o.db(3), o.scratch_size);
               }});
  r.push_back({"getri_batch", {matrix(3, mats), pivots(6, pivs), scratch(9)}, 2, 8, false, nan_outcome::completes,
               [](sycl::queue& q, const problem& p) {
                 return lapack::getri_batch_scratchpad_size<T>(q, p.n, p.lda, p.stride_a, p.stride_ipiv, p.batch);
               },
               [](sycl::queue& q, const problem& p, operands& o) {
                 lapack::getri_batch(q, p.n, o.d(0), p.lda, p.stride_a, o.ix(1), p.stride_ipiv, p.batch, o.d(2),
                                     o.scratch_size)
                     .wait();
               },
               [](sycl::queue& q, const problem& p, operands& o) {
                 lapack::getri_batch(q, p.n, o.db(0), p.lda, p.stride_a, o.ixb(1), p.stride_ipiv, p.batch, o.db(2),
                                     o.scratch_size);
               }});
  // A Cholesky pivot has to be positive, and a NaN fails that comparison, so unlike LU this
  // routine must report it. The order is at position 3 because uplo takes position 2.
  r.push_back({"potrf", {matrix(4), scratch(6)}, 3, 0, true, nan_outcome::computation_error,
               [](sycl::queue& q, const problem& p) { return lapack::potrf_scratchpad_size<T>(q, lo, p.n, p.lda); },
               [](sycl::queue& q, const problem& p, operands& o) {
                 lapack::potrf(q, lo, p.n, o.d(0), p.lda, o.d(1), o.scratch_size).wait();
               },
               [](sycl::queue& q, const problem& p, operands& o) {
                 lapack::potrf(q, lo, p.n, o.db(0), p.lda, o.db(1), o.scratch_size);
               }});
  // The same NaN is reported through batch_error here, which carries the ids of the failed
  // matrices as well as the info value.
  r.push_back({"potrf_batch", {matrix(4, mats), scratch(8)}, 3, 7, true, nan_outcome::batch_error,
               [](sycl::queue& q, const problem& p) {
                 return lapack::potrf_batch_scratchpad_size<T>(q, lo, p.n, p.lda, p.stride_a, p.batch);
               },
               [](sycl::queue& q, const problem& p, operands& o) {
                 lapack::potrf_batch(q, lo, p.n, o.d(0), p.lda, p.stride_a, p.batch, o.d(1), o.scratch_size).wait();
               },
               [](sycl::queue& q, const problem& p, operands& o) {
                 lapack::potrf_batch(q, lo, p.n, o.db(0), p.lda, p.stride_a, p.batch, o.db(1), o.scratch_size);
               }});
  // potri and potrs only read a factor and do not test pivots, so NaN data is expected to pass
  // through them without an exception.
  r.push_back({"potri", {matrix(4), scratch(6)}, 3, 0, false, nan_outcome::completes,
               [](sycl::queue& q, const problem& p) { return lapack::potri_scratchpad_size<T>(q, lo, p.n, p.lda); },
               [](sycl::queue& q, const problem& p, operands& o) {
                 lapack::potri(q, lo, p.n, o.d(0), p.lda, o.d(1), o.scratch_size).wait();
               },
               [](sycl::queue& q, const problem& p, operands& o) {
                 lapack::potri(q, lo, p.n, o.db(0), p.lda, o.db(1), o.scratch_size);
               }});
  r.push_back({"potrs", {matrix(5), rhs_of(7), scratch(9)}, 3, 0, false, nan_outcome::completes,
               [](sycl::queue& q, const problem& p) {
                 return lapack::potrs_scratchpad_size<T>(q, lo, p.n, p.nrhs, p.lda, p.ldb);
               },
               [](sycl::queue& q, const problem& p, operands& o) {
                 lapack::potrs(q, lo, p.n, p.nrhs, o.d(0), p.lda, o.d(1), p.ldb, o.d(2), o.scratch_size).wait();
               },
               [](sycl::queue& q, const problem& p, operands& o) {
                 lapack::potrs(q, lo, p.n, p.nrhs, o.db(0), p.lda, o.db(1), p.ldb, o.db(2), o.scratch_size);
               }});
  r.push_back({"potrs_batch", {matrix(5, mats), rhs_of(8, rhss), scratch(12)}, 3, 11, false, nan_outcome::completes,
               [](sycl::queue& q, const problem& p) {
                 return lapack::potrs_batch_scratchpad_size<T>(q, lo, p.n, p.nrhs, p.lda, p.stride_a, p.ldb,
                                                               p.stride_b, p.batch);
               },
               [](sycl::queue& q, const problem& p, operands& o) {
                 lapack::potrs_batch(q, lo, p.n, p.nrhs, o.d(0), p.lda, p.stride_a, o.d(1), p.ldb, p.stride_b, p.batch,
                                     o.d(2), o.scratch_size)
                     .wait();
               },
               [](sycl::queue& q, const problem& p, operands& o) {
                 lapack::potrs_batch(q, lo, p.n, p.nrhs, o.db(0), p.lda, p.stride_a, o.db(1), p.ldb, p.stride_b,
                                     p.batch, o.db(2), o.scratch_size);
               }});
  r.push_back({"trtri", {matrix(5), scratch(7)}, 4, 0, false, nan_outcome::completes,
               [](sycl::queue& q, const problem& p) {
                 return lapack::trtri_scratchpad_size<T>(q, lo, diag::nonunit, p.n, p.lda);
               },
               [](sycl::queue& q, const problem& p, operands& o) {
                 lapack::trtri(q, lo, diag::nonunit, p.n, o.d(0), p.lda, o.d(1), o.scratch_size).wait();
               },
               [](sycl::queue& q, const problem& p, operands& o) {
                 lapack::trtri(q, lo, diag::nonunit, p.n, o.db(0), p.lda, o.db(1), o.scratch_size);
               }});
  return r;
}

// A function-local static is built once, on first use, whatever the initialization order of the
// other globals. The references and indices held by the cases stay valid because the vector is not
// changed afterwards.
const std::vector<routine>& all_routines() {
  static const std::vector<routine> r = routines();
  return r;
}

// --- Cases -----------------------------------------------------------------------------------------------------

struct hostile_case {
  // An index instead of a copy keeps the cases cheap to copy as test parameters; r() looks the
  // routine up again. The member order matters, as all_cases() fills this struct by position.
  std::size_t routine_index;
  bool usm;
  fault what;
  std::size_t operand_index = 0;  // for null_operand and short_operand
  device_kind device = device_kind::gpu;

  const routine& r() const { return all_routines()[routine_index]; }
};

const char* fault_name(fault f) {
  switch (f) {
    case fault::null_operand: return "null";
    case fault::short_operand: return "short";
    case fault::huge_order: return "huge_order";
    case fault::huge_stride: return "huge_stride";
    case fault::wide_ld: return "wide_ld";
    case fault::negative_order: return "negative_order";
    case fault::negative_batch: return "negative_batch";
    case fault::subnormal: return "subnormal";
    case fault::nan: return "nan";
  }
  return "";
}

const char* element_name(element e) {
  switch (e) {
    case element::matrix: return "a";
    case element::pivots: return "ipiv";
    case element::rhs: return "b";
    case element::scratch: return "scratchpad";
  }
  return "";
}

// Gives names such as getrs_usm_null_b_gpu. GoogleTest needs each parameter name to be unique and
// made of letters, digits and underscores. The operand suffix keeps the null and short cases
// apart, which works because no routine has two operands of the same kind.
std::string case_name(const hostile_case& c) {
  std::string s = c.r().name + "_" + (c.usm ? "usm" : "buffer") + "_" + fault_name(c.what);
  if (c.what == fault::null_operand || c.what == fault::short_operand)
    s += std::string("_") + element_name(c.r().args[c.operand_index].kind);
  return s + (c.device == device_kind::cpu ? "_cpu" : "_gpu");
}

// Cases that fail today because the front ends lack the check; the message names it. Keyed by the case name
// without its device ("*" matches any tail of the name).
struct missing_check {
  const char* cases;
  const char* check;
};
// The included text lands inside the braces of this initializer, so it must consist of
// comma-separated entries of the form {cases, check}.
const std::vector<missing_check> missing_checks = {
#include "missing_checks.inc"
};

const char* missing_for(const hostile_case& c) {
  const std::string name = case_name(c);
  for (const missing_check& m : missing_checks) {
    const std::string pattern = m.cases;
    // A trailing star turns the entry into a prefix test on the whole name, device suffix
    // included: "getrf_usm_null*" covers every null operand of getrf on both devices. A short stem
    // reaches further than it seems, as "getrf_*" also takes in getrf_batch. The first matching
    // entry supplies the message.
    const bool prefix = !pattern.empty() && pattern.back() == '*';
    const std::string stem = prefix ? pattern.substr(0, pattern.size() - 1) : pattern;
    if (prefix ? name.compare(0, stem.size(), stem) == 0 : name == stem) return m.check;
  }
  return nullptr;
}

// Builds the cross product of devices, routines and memory models, with the faults that apply to
// each. getrf, for example, gets 3 operand cases plus huge_order, wide_ld, negative_order,
// subnormal and nan, so 8 per memory model and 32 in all.
std::vector<hostile_case> all_cases() {
  std::vector<hostile_case> cases;
  for (device_kind d : {device_kind::gpu, device_kind::cpu}) {
    for (std::size_t ri = 0; ri < all_routines().size(); ++ri) {
      const routine& r = all_routines()[ri];
      for (bool usm : {true, false}) {
        auto add = [&](fault f, std::size_t k = 0) { cases.push_back({ri, usm, f, k, d}); };
        // A raw USM pointer carries no length, so a short allocation cannot be detected from the
        // call; a buffer knows its size but cannot be null. Each memory model therefore gets the
        // one operand fault it can be asked to refuse.
        for (std::size_t k = 0; k < r.args.size(); ++k) add(usm ? fault::null_operand : fault::short_operand, k);
        add(fault::huge_order);
        add(fault::wide_ld);
        if (r.batch_position) add(fault::huge_stride);
        add(fault::negative_order);
        if (r.batch_position) add(fault::negative_batch);
        if (r.factorization) add(fault::subnormal);
        add(fault::nan);
      }
    }
  }
  return cases;
}

// --- Running a case --------------------------------------------------------------------------------------------


// A symmetric positive definite, diagonally dominant matrix: every routine of both families accepts it.
std::vector<T> matrix_data(const problem& p, fault f) {
  const I ld = std::max<I>(p.lda, 1);
  // Covers one stride, so 31 elements by default, one more than the 30 the loops below fill; the
  // last stays zero.
  std::vector<T> a(static_cast<std::size_t>(std::max<I>(p.stride_a, ld * p.n)));
  // Off-diagonal entries depend on i + j alone, which makes the matrix symmetric. For n = 5 the
  // diagonal is 6 and the largest other entry is 0.5/2 = 0.25, so every row is dominated by its
  // diagonal. Right-hand sides are filled from this data too.
  for (I j = 0; j < p.n; ++j)
    for (I i = 0; i < ld; ++i) a[i + j * ld] = i == j ? T(p.n + 1) : T(0.5) / T(1 + i + j);
  if (f == fault::subnormal) {
    // A pivot below the safe minimum: LU's first column and Cholesky's first diagonal element.
    T tiny = 1e-310;
    // The column becomes 1e-310, 5e-311, 2.5e-311 and so on. The ratios to the pivot are harmless
    // (0.5, 0.25), but the reciprocal of the pivot, 1e310, overflows a double, so a factorization
    // that scales by the reciprocal yields infinities. The first entry stays the largest, so
    // partial pivoting keeps it as the pivot.
    for (I i = 0; i < p.m; ++i, tiny /= 2) a[i] = tiny;
  }
  // Element 0 is the first pivot, which is why the test expects info 1 from potrf.
  if (f == fault::nan) a[0] = std::numeric_limits<T>::quiet_NaN();
  return a;
}

std::vector<I> pivot_data(const problem& p) {
  std::vector<I> v(static_cast<std::size_t>(std::max<I>(p.stride_ipiv, std::max<I>(p.n, 1))));
  const auto order = static_cast<std::size_t>(std::max<I>(p.n, 1));
  // Pivots are 1-based. The default gives 1, 2, 3, 4, 5, 1: the first five mean no row exchange,
  // and the modulo keeps the padding element within 1..n as well.
  for (std::size_t i = 0; i < v.size(); ++i) v[i] = static_cast<I>(i % order) + 1;
  return v;
}

class Hostile : public ::testing::TestWithParam<hostile_case> {};

TEST_P(Hostile, RefusedOrCompletedWithoutHarm) {
  const hostile_case& c = GetParam();
  const routine& r = c.r();
  // QORV_HOSTILE_ALL=1 runs the waiting cases too, to see where they stand.
  const char* all = std::getenv("QORV_HOSTILE_ALL");
  // Only the first character of the variable is compared. The skip comes before the watchdog and
  // the queue are created, so a waiting case costs no device work.
  if (const char* missing = missing_for(c); missing && !(all && *all == '1')) GTEST_SKIP() << "waits for " << missing;
  // Declared before the queue and the operands and therefore destroyed after them, so it is still
  // alive while they are torn down.
  watchdog guard(case_name(c), std::chrono::seconds(120));
  sycl::queue q = queue_for(c.device);

  const problem base;
  problem p = base;
  if (c.what == fault::huge_order) {
    // All sizes grow together so that the leading dimensions still cover the order. The arguments
    // are then consistent with each other, and what is left to refuse is the size of their
    // product.
    p.m = p.n = p.nrhs = p.lda = p.ldb = huge_order;
  } else if (c.what == fault::wide_ld) {
    p.lda = p.ldb = wide_ld;
  } else if (c.what == fault::huge_stride) {
    // Set for every stride at once; a routine reads those it has, and the case is generated for
    // batch routines only.
    p.stride_a = huge_stride;
    p.stride_ipiv = huge_stride;
    p.stride_b = huge_stride;
  } else if (c.what == fault::negative_order) {
    // The leading dimensions keep their valid value of 6, so the negative order is the only thing
    // wrong with the call.
    p.m = p.n = -1;
  } else if (c.what == fault::negative_batch) {
    p.batch = -1;
  }

  // Operands sized for the problem as given, except where the sizes are impossible: the call must refuse them
  // before it touches anything, so a small allocation serves.
  operands o;
  // Queried with the base sizes and outside the try block, so an exception from the query cannot
  // be mistaken for the refusal expected from the call itself.
  o.scratch_size = std::max<I>(r.scratchpad(q, base), 1);
  // Allocations are clamped to at least one element below, so a one-element scratchpad could not
  // be made shorter and the call would be legitimate.
  if (c.what == fault::short_operand && r.args[c.operand_index].kind == element::scratch && o.scratch_size < 2)
    GTEST_SKIP() << "a scratchpad of one element has nothing shorter";
  const bool impossible = c.what == fault::huge_order || c.what == fault::wide_ld || c.what == fault::huge_stride ||
                          c.what == fault::negative_order || c.what == fault::negative_batch;
  for (std::size_t k = 0; k < r.args.size(); ++k) {
    const operand& a = r.args[k];
    // The conditional also keeps the footprint from being evaluated for impossible sizes, where
    // its signed products could overflow or come out negative.
    I count = a.kind == element::scratch ? o.scratch_size : impossible ? 64 : a.footprint(p);
    if (c.what == fault::short_operand && k == c.operand_index) count -= 1;  // one less than the call touches
    // The data passed below always comes from the base problem, since filling a matrix of the
    // hostile size would overflow or exhaust memory here, before the library is reached.
    const auto n = static_cast<std::size_t>(std::max<I>(count, 1));
    if (a.kind == element::pivots)
      o.all_.push_back(std::make_unique<guarded<I>>(q, c.usm, n, pivot_data(base), guard_index));
    else if (a.kind == element::scratch)
      o.all_.push_back(std::make_unique<guarded<T>>(q, c.usm, n, std::vector<T>{0}, guard_value));
    else
      o.all_.push_back(std::make_unique<guarded<T>>(q, c.usm, n, matrix_data(base, c.what), guard_value));
  }
  // The storage is still allocated; only the pointer handed to the routine becomes null, so the
  // guard check at the end covers this operand as well.
  if (c.what == fault::null_operand) o.null_ = c.operand_index;
  std::exception_ptr thrown;
  try {
    (c.usm ? r.usm : r.buffers)(q, p, o);
    // Waits for work submitted by the buffer calls and raises asynchronous errors inside this try,
    // so that they are judged like those thrown by the call.
    q.wait_and_throw();
  } catch (...) {
    thrown = std::current_exception();
  }
  // Must come after the call has finished and before finite() and guard_intact() look at the
  // contents.
  for (auto& s : o.all_) s->release();

  // What the case must end in.
  switch (c.what) {
    case fault::null_operand:
    case fault::short_operand:
      expect_argument(thrown, r.args[c.operand_index].position);
      break;
    case fault::negative_order:
      expect_argument(thrown, r.order_position);
      break;
    case fault::negative_batch:
      expect_argument(thrown, r.batch_position);
      break;
    case fault::huge_order:
    case fault::wide_ld:
    case fault::huge_stride:
      expect_size_refused(thrown);
      break;
    case fault::subnormal:
    case fault::nan:
      try {
        // With no exception the body simply falls through, which is the right end for subnormal
        // data and for NaN data in a routine marked completes; the next line catches a routine
        // that should have reported the NaN and did not.
        if (thrown) std::rethrow_exception(thrown);
        if (c.what == fault::nan && r.on_nan != nan_outcome::completes) ADD_FAILURE() << "a NaN pivot was not reported";
      } catch (const lapack::computation_error& e) {
        // A subnormal pivot is still positive, so a computation_error in that case is a failure,
        // as it is for NaN data in any routine not marked for it.
        EXPECT_TRUE(c.what == fault::nan && r.on_nan == nan_outcome::computation_error) << e.what();
        EXPECT_EQ(e.info(), 1) << e.what();
      } catch (const lapack::batch_error& e) {
        EXPECT_TRUE(c.what == fault::nan && r.on_nan == nan_outcome::batch_error) << e.what();
        // For a batch, info is the number of failed matrices, so it must agree with the list of
        // ids, and the list must name at least one.
        EXPECT_EQ(e.info(), static_cast<I>(e.ids().size())) << e.what();
        EXPECT_FALSE(e.ids().empty()) << e.what();
      } catch (const std::exception& e) {
        ADD_FAILURE() << "unexpected: " << e.what();
      }
      if (c.what == fault::subnormal && r.factorization) {
        // Finishing without an exception is not enough for a factorization: infinities or NaNs in
        // the factors would show that the tiny pivot was mishandled.
        EXPECT_TRUE(o.all_[0]->finite()) << "a subnormal pivot gave factors that are not finite";
      }
      break;
  }
  // Runs for every fault, refused calls included, because a routine could write out of bounds
  // before it throws.
  for (std::size_t k = 0; k < o.all_.size(); ++k)
    EXPECT_TRUE(o.all_[k]->guard_intact()) << "written past the end of " << element_name(r.args[k].kind);
}

INSTANTIATE_TEST_SUITE_P(Cases, Hostile, ::testing::ValuesIn(all_cases()),
                         [](const ::testing::TestParamInfo<hostile_case>& info) { return case_name(info.param); });

}  // namespace
