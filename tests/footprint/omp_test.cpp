// The OpenMP C entries' footprint, both widths, through a SYCL interop of the default device and one of the CPU
// device: getrf, getrfnp, getri (its work array past the answered length kept), getrs, the strided getrf_batch,
// getrfnp_batch, getrs_batch, getrsnp_batch and getri_oop_batch, the grouped getrf_batch, getrfnp_batch and
// getri_oop_batch, potrf, potri, potrs, trtri and trtrs; pivots, info and the room past them as the C++ forms'
// tables hold them.
#include "../omp_offload/c_calls.h"
#include "../omp_offload/c_solver_calls.h"
#include "../omp_offload/eigen_calls.h"
#include "../omp_offload/omp_test_support.hpp"

#include <tavrin/qorv/lapack.hpp>

#include "../common/element_types.hpp"
#include "../common/footprint_kit.hpp"

namespace lapack = tavrin::qorv::lapack;
using qorv_test::omp::cpu_interop;
using qorv_test::omp::interop;
using qorv_test::omp::runtime;

namespace {

using footprint::array;
using footprint::call_case;
using footprint::I;
using footprint::part;

// Gives the letter that picks the C entry's element type. A type that matches none of the three
// tests gets 'z', so a new element type needs its own test here.
template <typename T>
constexpr char precision() {
  if constexpr (std::is_same_v<T, float>) return 's';
  if constexpr (std::is_same_v<T, double>) return 'd';
  if constexpr (std::is_same_v<T, std::complex<float>>) return 'c';
  return 'z';
}

// An m x n operand at leading dimension ld with room past it.
template <typename T, typename P>
array<T> operand(const char* name, I m, I n, I ld, const std::vector<T>& v, P part_of) {
  // part_of is whatever place takes to tell the parts apart: the callers pass footprint::whole for
  // full operands and footprint::triangle for those of which one triangle counts.
  array<T> a(name, ld * n + 16);
  footprint::place(a, 0, m, n, ld, v, part_of);
  return a;
}

// count runs of n integers at stride, output only or given (pivots a factorization may have left).
template <typename J>
array<J> runs(const char* name, I count, I n, I stride, bool given, unsigned seed = 1) {
  // Entries between the runs and the 8 at the end are never set. With count = 3, n = 8 and stride
  // = 12 the array has 44 entries, and the runs fill 0 to 7, 12 to 19 and 24 to 31. stride must be
  // at least n.
  array<J> p(name, count * stride + 8);
  // One generator serves all the runs, so the draws go on from one member to the next instead of
  // repeating the first member's pivots.
  std::mt19937 gen(seed);
  for (I k = 0; k < count; ++k)
    for (I i = 0; i < n; ++i)
      p.set(k * stride + i, given ? part::read : part::output,
            given ? J(footprint::some_pivot(gen, i, n)) : J(0));
  return p;
}

// The cases of one precision and width; io is the interop object every call takes.
template <typename T, typename J>
std::vector<call_case<T, J>> entry_cases(void* io) {
  constexpr char p = precision<T>();
  // w tells the C calls how wide the integers behind i are: 1 for an 8-byte J, 0 otherwise. It has
  // to follow J, because the pivot and info arrays are allocated as J.
  constexpr int w = sizeof(J) == 8;
  const std::string width = w ? " ilp64" : " lp64";
  std::vector<call_case<T, J>> cases;
  // The reference points into cases, and the next add may reallocate the vector. Each case must
  // therefore be filled completely before another is added, as the blocks below do.
  auto add = [&](std::string name) -> call_case<T, J>& {
    cases.push_back(call_case<T, J>{name + width, {}, {}, {}, {}});
    return cases.back();
  };
  for (const auto& mn : std::vector<std::pair<I, I>>{{20, 20}, {30, 17}, {300, 300}}) {
    const I m = mn.first, n = mn.second, lda = m + footprint::gap(3), k = std::min(m, n);
    auto& c = add("getrf " + std::to_string(m) + "x" + std::to_string(n));
    c.values.push_back(operand<T>("a", m, n, lda, footprint::dominant<T>(m, n, 3), footprint::whole(part::written)));
    // The order of these push_backs fixes the indices in the call: ipiv is i[0] and info is i[1].
    // Entries without pivots have info at i[0].
    c.others.push_back(runs<J>("ipiv", 1, k, k, false));
    c.others.push_back(runs<J>("info", 1, 1, 1, false));
    // The closure outlives this loop, so it copies the dimensions. Of io it copies just the
    // pointer, so the interop object must stay alive until the checks have run. The entry reports
    // through info, hence the constant return value.
    c.on_usm = [=](sycl::queue&, const std::vector<T*>& v, const std::vector<J*>& i) {
      c_getrf(p, w, m, n, v[0], lda, i[0], i[1], io);
      return I{0};
    };
    auto& d = add("getrfnp " + std::to_string(m) + "x" + std::to_string(n));
    d.values.push_back(operand<T>("a", m, n, lda, footprint::dominant<T>(m, n, 4), footprint::whole(part::written)));
    d.others.push_back(runs<J>("info", 1, 1, 1, false));
    d.on_usm = [=](sycl::queue&, const std::vector<T*>& v, const std::vector<J*>& i) {
      c_getrfnp(p, w, m, n, v[0], lda, i[0], io);
      return I{0};
    };
  }
  for (const I n : {20, 40, 300}) {
    const I lda = n + footprint::gap(3), ldb = n + footprint::gap(2), nrhs = 3;
    // getri's work array: the length its query answers, then room the call may not write.
    J answer = 0;
    {
      // A work length of -1 asks for the size only, so single elements can stand in for the
      // matrix, the pivots and the work array even though n and lda are larger. The answer comes
      // back in the real part of the first work element.
      T query{}, a{};
      J info = 0, pivot = 1;
      c_getri(p, w, n, &a, lda, &pivot, &query, -1, &info, io);
      answer = static_cast<J>(std::real(query));
      // These are EXPECT and not ASSERT because a fatal assertion returns without a value, which
      // this function's return type does not allow.
      EXPECT_EQ(info, 0);
      EXPECT_GT(answer, 0);
    }
    auto& c = add("getri n=" + std::to_string(n));
    c.values.push_back(operand<T>("a", n, n, lda, footprint::dominant<T>(n, n, 5), footprint::whole(part::written)));
    // The call below is told answer as its work length, not answer + 32, so it has no claim to the
    // 32 elements behind.
    c.values.push_back(footprint::scratchpad<T>(answer, 32));
    // getri reads the pivots of an earlier factorization, so they are given here, where getrf's
    // are output.
    c.others.push_back(runs<J>("ipiv", 1, n, n, true, 6));
    c.others.push_back(runs<J>("info", 1, 1, 1, false));
    c.on_usm = [=](sycl::queue&, const std::vector<T*>& v, const std::vector<J*>& i) {
      c_getri(p, w, n, v[0], lda, i[0], v[1], answer, i[1], io);
      return I{0};
    };
    // a and ipiv are input for each of the three forms; b goes in as the right-hand sides and
    // comes out as the solution.
    for (const char t : {'N', 'T', 'C'}) {
      auto& s = add(std::string("getrs ") + t + " n=" + std::to_string(n));
      s.values.push_back(operand<T>("a", n, n, lda, footprint::dominant<T>(n, n, 7), footprint::whole(part::read)));
      s.values.push_back(
          operand<T>("b", n, nrhs, ldb, footprint::dominant<T>(n, nrhs, 8), footprint::whole(part::written)));
      s.others.push_back(runs<J>("ipiv", 1, n, n, true, 9));
      s.others.push_back(runs<J>("info", 1, 1, 1, false));
      s.on_usm = [=](sycl::queue&, const std::vector<T*>& v, const std::vector<J*>& i) {
        c_getrs(p, w, t, n, nrhs, v[0], lda, i[0], v[1], ldb, i[1], io);
        return I{0};
      };
    }
  }
  // Strided batches: members and pivot runs apart, info one entry per member.
  for (const I n : {8, 40}) {
    // Each stride exceeds what a member needs: 9 elements lie between matrices and 4 entries
    // between pivot runs. At n = 8 the runs start at 0, 12 and 24.
    const I lda = n + footprint::gap(3), sa = lda * n + 9, sp = n + 4, count = 3;
    // The factor 2 in sb is the number of right-hand sides, repeated as a literal in the operands
    // and calls below; the three places must change together.
    const I ldb = n + footprint::gap(1), sb = ldb * 2 + 5, ldi = n + footprint::gap(2), si = ldi * n + 7;
    // Member k starts at k * stride and takes its values from seed + k, so the members differ and
    // a result stored in the wrong member does not pass for the right one.
    auto members = [&](const char* name, I m, I cols, I ld, I stride, unsigned seed, part pt) {
      array<T> a(name, count * stride + 8);
      for (I k = 0; k < count; ++k)
        footprint::place(a, k * stride, m, cols, ld, footprint::dominant<T>(m, cols, seed + unsigned(k)),
                         footprint::whole(pt));
      return a;
    };
    auto& f = add("getrf_batch_strided n=" + std::to_string(n));
    f.values.push_back(members("a", n, n, lda, sa, 10, part::written));
    f.others.push_back(runs<J>("ipiv", count, n, sp, false));
    f.others.push_back(runs<J>("info", 1, count, count, false));
    f.on_usm = [=](sycl::queue&, const std::vector<T*>& v, const std::vector<J*>& i) {
      c_getrf_batch_strided(p, w, n, n, v[0], lda, sa, i[0], sp, count, i[1], io);
      return I{0};
    };
    auto& g = add("getrfnp_batch_strided n=" + std::to_string(n));
    g.values.push_back(members("a", n, n, lda, sa, 11, part::written));
    g.others.push_back(runs<J>("info", 1, count, count, false));
    g.on_usm = [=](sycl::queue&, const std::vector<T*>& v, const std::vector<J*>& i) {
      c_getrfnp_batch_strided(p, w, n, n, v[0], lda, sa, count, i[0], io);
      return I{0};
    };
    // The two solves differ in the pivots: getrsnp takes none, so its case leaves ipiv out and
    // finds info at i[0], where getrs has it at i[1].
    for (const char t : {'N', 'C'}) {
      auto& s = add(std::string("getrs_batch_strided ") + t + " n=" + std::to_string(n));
      s.values.push_back(members("a", n, n, lda, sa, 12, part::read));
      s.values.push_back(members("b", n, 2, ldb, sb, 13, part::written));
      s.others.push_back(runs<J>("ipiv", count, n, sp, true, 14));
      s.others.push_back(runs<J>("info", 1, count, count, false));
      s.on_usm = [=](sycl::queue&, const std::vector<T*>& v, const std::vector<J*>& i) {
        c_getrs_batch_strided(p, w, t, n, 2, v[0], lda, sa, i[0], sp, v[1], ldb, sb, count, i[1], io);
        return I{0};
      };
      auto& u = add(std::string("getrsnp_batch_strided ") + t + " n=" + std::to_string(n));
      u.values.push_back(members("a", n, n, lda, sa, 15, part::read));
      u.values.push_back(members("b", n, 2, ldb, sb, 16, part::written));
      u.others.push_back(runs<J>("info", 1, count, count, false));
      u.on_usm = [=](sycl::queue&, const std::vector<T*>& v, const std::vector<J*>& i) {
        c_getrsnp_batch_strided(p, w, t, n, 2, v[0], lda, sa, v[1], ldb, sb, count, i[0], io);
        return I{0};
      };
    }
    auto& o = add("getri_oop_batch_strided n=" + std::to_string(n));
    o.values.push_back(members("a", n, n, lda, sa, 17, part::read));
    // The inverse goes to an array of its own, so ainv is output while a and the pivots are just
    // read. ldi and si are separate from a's lda and sa, as the entry takes both pairs.
    o.values.push_back(members("ainv", n, n, ldi, si, 18, part::output));
    o.others.push_back(runs<J>("ipiv", count, n, sp, true, 19));
    o.others.push_back(runs<J>("info", 1, count, count, false));
    o.on_usm = [=](sycl::queue&, const std::vector<T*>& v, const std::vector<J*>& i) {
      c_getri_oop_batch_strided(p, w, n, v[0], lda, sa, i[0], sp, v[1], ldi, si, count, i[1], io);
      return I{0};
    };
  }
  // Grouped batches: group g of sizes[g] members of order n[g], each member apart in one array, pivots likewise.
  {
    // Five members in three groups, of orders 5, 5, 20, 40 and 40. The arrays are long for both
    // widths, since the calls below pass them unchanged whatever J is; w carries the width.
    const std::vector<long> n{5, 20, 40}, sizes{2, 1, 2};
    std::vector<long> ld, ldi;
    std::vector<I> at, pat, iat;
    I total = 0, ptotal = 0, itotal = 0;
    for (std::size_t g = 0; g < n.size(); ++g) {
      ld.push_back(n[g] + footprint::gap(2));
      ldi.push_back(n[g] + footprint::gap(4));
      for (long k = 0; k < sizes[g]; ++k) {
        // Offsets are recorded before the totals grow, so they are the members' starts. For the
        // pivots, with 3 spare entries after each run, they come to 0, 8, 16, 39 and 82, with
        // ptotal ending at 125.
        at.push_back(total), pat.push_back(ptotal), iat.push_back(itotal);
        total += ld[g] * n[g] + 13, ptotal += n[g] + 3, itotal += ldi[g] * n[g] + 5;
      }
    }
    // count is the number of members, 5, and sizes info; gc is the number of groups, 3, and is
    // what the calls take.
    const I count = static_cast<I>(at.size()), gc = static_cast<I>(n.size());
    auto members = [&](const char* name, const std::vector<long>& lds, const std::vector<I>& offsets, I length,
                       unsigned seed, part pt) {
      array<T> a(name, length);
      // g and j walk the groups while k runs on across them, so k is the index into the offsets.
      // This must be the order in which the offsets were recorded.
      for (std::size_t g = 0, k = 0; g < n.size(); ++g)
        for (long j = 0; j < sizes[g]; ++j, ++k)
          footprint::place(a, offsets[k], n[g], n[g], lds[g], footprint::dominant<T>(n[g], n[g], seed + unsigned(k)),
                           footprint::whole(pt));
      return a;
    };
    // Uses the same walk as members, with pat for the starts; a pivot stays within its own
    // member's order n[g].
    auto pivots = [&](bool given) {
      array<J> p("ipiv", ptotal);
      std::mt19937 gen(3);
      for (std::size_t g = 0, k = 0; g < n.size(); ++g)
        for (long j = 0; j < sizes[g]; ++j, ++k)
          for (long i = 0; i < n[g]; ++i)
            p.set(pat[k] + i, given ? part::read : part::output,
                  given ? J(footprint::some_pivot(gen, i, n[g])) : J(0));
      return p;
    };
    for (const bool pivoted : {true, false}) {
      auto& f = add(std::string(pivoted ? "getrf" : "getrfnp") + "_batch grouped");
      f.values.push_back(members("a", ld, at, total, 30, part::written));
      if (pivoted) f.others.push_back(pivots(false));
      f.others.push_back(runs<J>("info", 1, count, count, false));
      // The copies matter here: n, ld, sizes and the offsets are locals of this block, and the
      // closure runs after it has ended. The data() pointers passed below lead into the closure's
      // own vectors.
      f.on_usm = [=](sycl::queue& q, const std::vector<T*>& v, const std::vector<J*>& i) {
        // The tables are built at call time because the base addresses in v and i are not known
        // before. Each entry is a base plus the recorded offset of that member.
        footprint::pointer_table<void*> a(q, at.size()), ip(q, at.size());
        for (std::size_t k = 0; k < at.size(); ++k) {
          a.p[k] = v[0] + at[k];
          // Without pivots i[0] is info, so ip must not be filled from it; that table is then not
          // passed on either.
          if (pivoted) ip.p[k] = i[0] + pat[k];
        }
        if (pivoted)
          c_getrf_batch(p, w, n.data(), n.data(), a.p, ld.data(), ip.p, gc, sizes.data(), i[1], io);
        else
          c_getrfnp_batch(p, w, n.data(), n.data(), a.p, ld.data(), gc, sizes.data(), i[0], io);
        return I{0};
      };
    }
    auto& o = add("getri_oop_batch grouped");
    o.values.push_back(members("a", ld, at, total, 31, part::read));
    o.values.push_back(members("ainv", ldi, iat, itotal, 32, part::output));
    o.others.push_back(pivots(true));
    o.others.push_back(runs<J>("info", 1, count, count, false));
    o.on_usm = [=](sycl::queue& q, const std::vector<T*>& v, const std::vector<J*>& i) {
      // The entry takes its inputs through pointers to const and the inverse through plain ones,
      // so the tables need two element types.
      footprint::pointer_table<const void*> a(q, at.size()), ip(q, at.size());
      footprint::pointer_table<void*> inv(q, at.size());
      for (std::size_t k = 0; k < at.size(); ++k) {
        a.p[k] = v[0] + at[k];
        inv.p[k] = v[1] + iat[k];
        ip.p[k] = i[0] + pat[k];
      }
      c_getri_oop_batch(p, w, n.data(), a.p, ld.data(), ip.p, inv.p, ldi.data(), gc, sizes.data(), i[1], io);
      return I{0};
    };
  }
  // The Cholesky family and the triangular routines, each triangle.
  for (const char u : {'L', 'U'})
    for (const I n : {20, 40, 160}) {
      const I lda = n + footprint::gap(3), ldb = n + footprint::gap(2), nrhs = 3;
      auto& f = add(std::string("potrf ") + u + " n=" + std::to_string(n));
      // potrf needs a positive definite matrix, or it would stop early with a positive info. The
      // cases after it start from a ready triangular factor, so none depends on potrf having run.
      f.values.push_back(operand<T>("a", n, n, lda, footprint::positive_definite<T>(n, 20),
                                    footprint::triangle(u, part::written, false, lapack::is_complex_v<T>)));
      f.others.push_back(runs<J>("info", 1, 1, 1, false));
      f.on_usm = [=](sycl::queue&, const std::vector<T*>& v, const std::vector<J*>& i) {
        c_potrf(p, w, u, n, v[0], lda, i[0], io);
        return I{0};
      };
      auto& g = add(std::string("potri ") + u + " n=" + std::to_string(n));
      // potri replaces the factor by the inverse in the same triangle, so a is marked written
      // there, while potrs below only reads it.
      g.values.push_back(
          operand<T>("a", n, n, lda, footprint::factor<T>(n, 21), footprint::triangle(u, part::written)));
      g.others.push_back(runs<J>("info", 1, 1, 1, false));
      g.on_usm = [=](sycl::queue&, const std::vector<T*>& v, const std::vector<J*>& i) {
        c_potri(p, w, u, n, v[0], lda, i[0], io);
        return I{0};
      };
      auto& s = add(std::string("potrs ") + u + " n=" + std::to_string(n));
      s.values.push_back(operand<T>("a", n, n, lda, footprint::factor<T>(n, 22), footprint::triangle(u, part::read)));
      s.values.push_back(
          operand<T>("b", n, nrhs, ldb, footprint::dominant<T>(n, nrhs, 23), footprint::whole(part::written)));
      s.others.push_back(runs<J>("info", 1, 1, 1, false));
      s.on_usm = [=](sycl::queue&, const std::vector<T*>& v, const std::vector<J*>& i) {
        c_potrs(p, w, u, n, nrhs, v[0], lda, v[1], ldb, i[0], io);
        return I{0};
      };
      // With 'U' the diagonal is taken as ones and LAPACK does not reference the stored one. The
      // flag dg == 'U' passes that to triangle, so it must go along with the dg given to the call.
      for (const char dg : {'N', 'U'}) {
        auto& t = add(std::string("trtri ") + u + dg + " n=" + std::to_string(n));
        t.values.push_back(
            operand<T>("a", n, n, lda, footprint::factor<T>(n, 24), footprint::triangle(u, part::written, dg == 'U')));
        t.others.push_back(runs<J>("info", 1, 1, 1, false));
        t.on_usm = [=](sycl::queue&, const std::vector<T*>& v, const std::vector<J*>& i) {
          c_trtri(p, w, u, dg, n, v[0], lda, i[0], io);
          return I{0};
        };
        // a keeps the same triangle and diagonal rule for both forms: tr changes how the matrix is
        // applied, not which elements are stored.
        for (const char tr : {'N', 'C'}) {
          auto& r = add(std::string("trtrs ") + u + tr + dg + " n=" + std::to_string(n));
          r.values.push_back(
              operand<T>("a", n, n, lda, footprint::factor<T>(n, 25), footprint::triangle(u, part::read, dg == 'U')));
          r.values.push_back(
              operand<T>("b", n, nrhs, ldb, footprint::dominant<T>(n, nrhs, 26), footprint::whole(part::written)));
          r.others.push_back(runs<J>("info", 1, 1, 1, false));
          r.on_usm = [=](sycl::queue&, const std::vector<T*>& v, const std::vector<J*>& i) {
            c_trtrs(p, w, u, tr, dg, n, nrhs, v[0], lda, v[1], ldb, i[0], io);
            return I{0};
          };
        }
      }
    }
  return cases;
}

template <typename T>
class OmpFootprint : public ::testing::Test {};
TYPED_TEST_SUITE(OmpFootprint, qorv_test::element_types);

TYPED_TEST(OmpFootprint, Entries) {
  using T = TypeParam;
  interop io(runtime::sycl);
  cpu_interop cpu;
  // The queue comes from the interop object itself, because USM memory belongs to a context and
  // the entry must be able to use the pointers the checks allocate.
  sycl::queue q = qorv_test::omp::queue_of(io);
  for (const bool on_cpu : {false, true}) {
    // object and queue must name the same device, so both are chosen by on_cpu.
    void* object = on_cpu ? cpu.get() : io.get();
    // The C entries take plain pointers and the cases set on_usm alone, so the buffer model would
    // have nothing to call.
    const std::initializer_list<footprint::model> usm_only = {footprint::model::shared, footprint::model::device};
    sycl::queue& queue = on_cpu ? cpu.queue() : q;
    // The cases are built inside the lambda, so their gaps and leading dimensions are taken afresh
    // for each layout. int gives the lp64 entries and long the ilp64 ones.
    footprint::each_layout([&] {
      footprint::check_all(queue, entry_cases<T, int>(object), usm_only);
      footprint::check_all(queue, entry_cases<T, long>(object), usm_only);
    });
  }
}

// The OpenCL and Kuvo interops of the default device, whose entries write info and wait their own ways.
TYPED_TEST(OmpFootprint, OtherRuntimes) {
  using T = TypeParam;
  for (const runtime r : {runtime::opencl, runtime::kuvo}) {
    // Adds the runtime's name to a failure message, since both runtimes go through the same cases
    // with the same names.
    SCOPED_TRACE(qorv_test::omp::name(r));
    interop io(r);
    sycl::queue q = qorv_test::omp::queue_of(io);
    // No each_layout here: the shared current layout is set by hand, and before entry_cases, which
    // asks for its gaps while building. These runtimes are thus checked under the first layout
    // alone.
    footprint::current = footprint::layouts[0];
    footprint::check_all(q, entry_cases<T, int>(io.get()), {footprint::model::shared, footprint::model::device});
    footprint::check_all(q, entry_cases<T, long>(io.get()), {footprint::model::shared, footprint::model::device});
  }
}

}  // namespace
