// The batched forms' footprint: strided batches whose members lie apart (a stride past lda * n, a pivot stride
// past n), and grouped batches whose members sit apart in one allocation, each with rows past its matrix, on both
// devices and memory models (the strided forms): getrf_batch, getrfnp_batch, getrs_batch, getrsnp_batch,
// getri_batch (in place and out of place), geinv_batch, potrf_batch, potrs_batch and trtrs_batch; and the strided
// row interchanges laswp_batch_strided of internal_kernels.hpp.
#include <tavrin/qorv/lapack.hpp>
#include <tavrin/qorv/lapack/internal_kernels.hpp>

#include "../common/element_types.hpp"
#include "../common/footprint_kit.hpp"

namespace lapack = tavrin::qorv::lapack;
using tavrin::qorv::diag;
using tavrin::qorv::transpose;
using tavrin::qorv::uplo;

namespace {

using footprint::array;
using footprint::call_case;
using footprint::I;
using footprint::letter;
using footprint::part;

// count members of m x n at leading dimension ld, member k at k * stride, each from values(k), with parts
// part_of(i, j); the gaps after each member (up to the next, and past the last) apart.
template <typename T, typename V, typename P>
array<T> members(const char* name, I count, I m, I n, I ld, I stride, V values, P part_of) {
  // With count = 3 and a stride of 100, the members start at 0, 100 and 200 and the array holds
  // 300 elements, so the last member has a gap behind it like the others. The stride must be at
  // least ld * n, or the end of one member would overlap the start of the next.
  array<T> a(name, count * stride);
  for (I k = 0; k < count; ++k) footprint::place(a, k * stride, m, n, ld, values(k), part_of);
  return a;
}

// Pivots at stride: count runs of n, given (read) or output only.
array<I> pivot_runs(I count, I n, I stride, bool given, unsigned seed) {
  array<I> p("ipiv", count * stride);
  // One generator serves all the runs, so the same seed gives the same pivots again. For
  // output-only pivots nothing is drawn, the entries start at 0 and the seed has no effect, which
  // is why such callers pass 0.
  std::mt19937 gen(seed);
  for (I k = 0; k < count; ++k)
    for (I i = 0; i < n; ++i)
      p.set(k * stride + i, given ? part::read : part::output,
            given ? footprint::some_pivot(gen, i, n) : 0);
  return p;
}

template <typename T>
std::function<std::vector<T>(I)> dominant_of(I m, I n, unsigned seed) {
  // Member k is generated from seed + k: a seed of 40 gives members 0, 1 and 2 the seeds 40, 41
  // and 42. The captures are by value because the function is called after this one has returned.
  return [=](I k) { return footprint::dominant<T>(m, n, seed + static_cast<unsigned>(k)); };
}

template <typename T>
std::function<std::vector<T>(I)> factor_of(I n, unsigned seed) {
  // Seeded per member like dominant_of. potrs_batch takes these matrices as its finished Cholesky
  // factors, so no factorization has to run before the solve.
  return [=](I k) { return footprint::factor<T>(n, seed + static_cast<unsigned>(k)); };
}

// ---- strided LU

template <typename T>
call_case<T> getrf_strided(sycl::queue& q, bool pivoted, I m, I n, I count) {
  // A factorization has k = min(m, n) pivots per member, not n. For 24x13 that is 13 pivots at a
  // pivot stride of 18, which leaves 5 entries between runs that the routine has no reason to
  // touch.
  const I lda = m + footprint::gap(3), stride = lda * n + 11, k = std::min(m, n), sp = k + 5;
  // The size query must get the same dimensions and strides as the call below, since the
  // scratchpad is allocated with exactly this size. The form without pivoting has no pivot stride
  // to pass.
  const I size = pivoted ? lapack::getrf_batch_scratchpad_size<T>(q, m, n, lda, stride, sp, count)
                         : lapack::getrfnp_batch_scratchpad_size<T>(q, m, n, lda, stride, count);
  call_case<T> c{std::string(pivoted ? "getrf" : "getrfnp") + "_batch strided " + std::to_string(m) + "x" +
                     std::to_string(n),
                 {}, {}, {}, {}};
  // The order of the push_back calls fixes the indices used later: the matrix is v[0] and the
  // scratchpad is entry 1, the position handed to footprint::calls. An operand inserted before the
  // scratchpad would shift both.
  c.values.push_back(
      members<T>("a", count, m, n, lda, stride, dominant_of<T>(m, n, 40), footprint::whole(part::written)));
  c.values.push_back(footprint::scratchpad<T>(size));
  if (pivoted) c.others.push_back(pivot_runs(count, k, sp, false, 0));
  // The lambda is generic so that one body serves USM pointers and buffers. Its q parameter hides
  // the outer one, so the work goes to the queue handed in at run time. Without pivoting c.others
  // stays empty, so p[0] may be used only behind the pivoted test.
  footprint::calls(c, 1, size, [=](sycl::queue& q, auto& v, auto& p, auto s) {
    if (pivoted) return lapack::getrf_batch(q, m, n, v[0], lda, stride, p[0], sp, count, s, size);
    return lapack::getrfnp_batch(q, m, n, v[0], lda, stride, count, s, size);
  });
  return c;
}

template <typename T>
call_case<T> getrs_strided(sycl::queue& q, bool pivoted, transpose t, I n, I nrhs, I count) {
  // a and b have leading dimensions and strides of their own, so a solve that steps through b with
  // a's stride would leave b's members. The pivot runs are n + 4 apart: for n = 8 and 3 members
  // they start at 0, 12 and 24.
  const I lda = n + footprint::gap(3), sa = lda * n + 9, ldb = n + footprint::gap(2), sb = ldb * nrhs + 5, sp = n + 4;
  const I size = pivoted ? lapack::getrs_batch_scratchpad_size<T>(q, t, n, nrhs, lda, sa, sp, ldb, sb, count)
                         : lapack::getrsnp_batch_scratchpad_size<T>(q, t, n, nrhs, lda, sa, ldb, sb, count);
  call_case<T> c{std::string(pivoted ? "getrs" : "getrsnp") + "_batch strided " +
                     letter(t) + " n=" + std::to_string(n),
                 {}, {}, {}, {}};
  // No factorization runs first: the generated matrix is handed over as if it already held the LU
  // factors. That is enough to see which elements the solve reads and writes, but the result is
  // not the solution of a known system.
  c.values.push_back(members<T>("a", count, n, n, lda, sa, dominant_of<T>(n, n, 50), footprint::whole(part::read)));
  c.values.push_back(members<T>("b", count, n, nrhs, ldb, sb, dominant_of<T>(n, nrhs, 60),
                                footprint::whole(part::written)));
  c.values.push_back(footprint::scratchpad<T>(size));
  // These pivots are inputs and steer row exchanges in b, so they are drawn with the order n as
  // their bound. A row number past n would send the exchange outside the member.
  if (pivoted) c.others.push_back(pivot_runs(count, n, sp, true, 7));
  // The scratchpad is entry 2 here, because b sits between it and the matrix.
  footprint::calls(c, 2, size, [=](sycl::queue& q, auto& v, auto& p, auto s) {
    if (pivoted) return lapack::getrs_batch(q, t, n, nrhs, v[0], lda, sa, p[0], sp, v[1], ldb, sb, count, s, size);
    return lapack::getrsnp_batch(q, t, n, nrhs, v[0], lda, sa, v[1], ldb, sb, count, s, size);
  });
  return c;
}

template <typename T>
call_case<T> getri_strided(sycl::queue& q, bool in_place, I n, I count) {
  // The out-of-place inverse gets its own leading dimension ldi and stride si. The in-place form
  // uses neither of them, neither in its size query nor in its call.
  const I lda = n + footprint::gap(3), sa = lda * n + 9, sp = n + 4, ldi = n + footprint::gap(6), si = ldi * n + 3;
  const I size = in_place ? lapack::getri_batch_scratchpad_size<T>(q, n, lda, sa, sp, count)
                          : lapack::getri_batch_scratchpad_size<T>(q, n, lda, sa, sp, ldi, si, count);
  call_case<T> c{std::string("getri_batch strided ") + (in_place ? "in place" : "out of place") +
                     " n=" + std::to_string(n),
                 {}, {}, {}, {}};
  // In place, the inverse replaces the factors, so the matrix is marked as written. Out of place
  // it is input only and marked as read, since the result belongs in ainv.
  c.values.push_back(members<T>("a", count, n, n, lda, sa, dominant_of<T>(n, n, 70),
                                footprint::whole(in_place ? part::written : part::read)));
  // The scratchpad goes in before ainv so that it is entry 1 in both forms and one
  // footprint::calls line fits both. ainv then is v[2], which exists only out of place.
  c.values.push_back(footprint::scratchpad<T>(size));
  if (!in_place)
    c.values.push_back(members<T>("ainv", count, n, n, ldi, si, dominant_of<T>(n, n, 80),
                                  footprint::whole(part::output)));
  c.others.push_back(pivot_runs(count, n, sp, true, 8));
  footprint::calls(c, 1, size, [=](sycl::queue& q, auto& v, auto& p, auto s) {
    if (in_place) return lapack::getri_batch(q, n, v[0], lda, sa, p[0], sp, count, s, size);
    return lapack::getri_batch(q, n, v[0], lda, sa, p[0], sp, v[2], ldi, si, count, s, size);
  });
  return c;
}

// ---- the strided row interchanges of internal_kernels.hpp: rows k1..k2 of n columns (every row of a column may be
// exchanged), the gaps between members apart, pivot entries outside k1..k2 and between runs apart.

template <typename T>
struct interchanges;
// The row interchange routines carry their element type as a letter in the name, so a template
// cannot call them directly. The macro pastes the letter in front: interchanges<double>::run calls
// dlaswp_batch_strided. The forwarded argument pack lets the same run take the USM and the buffer
// argument lists.
#define QORV_FOOTPRINT_LASWP(p, T)                                                            \
  template <>                                                                                 \
  struct interchanges<T> {                                                                    \
    template <typename... A>                                                                  \
    static void run(A&&... a) {                                                               \
      tavrin::qorv::lapack::internal::p##laswp_batch_strided(std::forward<A>(a)...);          \
    }                                                                                         \
  };
// The primary template is only declared, so using interchanges with a type other than these four
// does not compile.
QORV_FOOTPRINT_LASWP(s, float)
QORV_FOOTPRINT_LASWP(d, double)
QORV_FOOTPRINT_LASWP(c, std::complex<float>)
QORV_FOOTPRINT_LASWP(z, std::complex<double>)
#undef QORV_FOOTPRINT_LASWP

template <typename T>
call_case<T> laswp_strided(I incx) {
  const I n = 5, lda = 12 + footprint::gap(0), stride = lda * n + 7, k1 = 2, k2 = 8, sp = 10, count = 3;
  call_case<T> c{"laswp_batch_strided incx=" + std::to_string(incx), {}, {}, {}, {}};
  // The member is given lda rows instead of a smaller m, so there are no padding rows below the
  // matrix. Only the 7 elements after each member's last column lie outside it.
  c.values.push_back(members<T>("a", count, lda, n, lda, stride, dominant_of<T>(lda, n, 190),
                                footprint::whole(part::written)));
  // The 4 extra entries give the last run a longer tail: 3 runs of 10 would end at 30, while the
  // array has 34 entries.
  array<I> p("ipiv", count * sp + 4);
  std::mt19937 gen(11);
  // k1 and k2 count rows from 1, so the pivot of row j is at j - 1 within its run. With k1 = 2 and
  // k2 = 8, member 1 uses entries 11 to 17, and 10, 18 and 19 stay unset. An incx of -1 uses the
  // same entries and only reverses the order of the interchanges.
  for (I k = 0; k < count; ++k)
    for (I j = k1; j <= k2; ++j) p.set(k * sp + j - 1, part::read, footprint::some_pivot(gen, j - 1, lda));
  c.others.push_back(std::move(p));
  // The USM form hands its completion back through the event pointer. The wait is needed so that
  // the kernels are done with the arrays when this returns. The routine yields no info value,
  // hence the constant 0.
  c.on_usm = [=](sycl::queue& q, const std::vector<T*>& v, const std::vector<I*>& i) {
    sycl::event done;
    interchanges<T>::run(q, std::vector<sycl::event>{}, &done, n, v[0], I{0}, lda, stride, k1, k2, i[0], I{0}, sp,
                         incx, count);
    done.wait_and_throw();
    return I{0};
  };
  // No event is requested here: the buffers' own dependency tracking makes later host access wait
  // for the kernels.
  c.on_buffers = [=](sycl::queue& q, std::vector<sycl::buffer<T>>& v, std::vector<sycl::buffer<I>>& i) {
    interchanges<T>::run(q, std::vector<sycl::event>{}, nullptr, n, v[0], I{0}, lda, stride, k1, k2, i[0], I{0}, sp,
                         incx, count);
    return I{0};
  };
  return c;
}

// ---- grouped LU: group g has sizes[g] members of order n[g], at leading dimension n[g] + 2, each member at a
// stride of its own past its matrix within one array per operand.

struct groups {
  // The two vectors run in parallel: entry g of each describes group g. The loops are bounded by
  // n.size(), so sizes must have at least as many entries.
  std::vector<I> n, sizes;
  I count() const {
    I c = 0;
    for (I s : sizes) c += s;
    return c;
  }
  I ld(std::size_t g) const { return n[g] + footprint::gap(2); }
  // Right-hand sides are laid out at this stride too. They fit because their column count is
  // capped at n[g].
  I stride(std::size_t g) const { return ld(g) * n[g] + 13; }
  // Offsets of every member's matrix and of its pivots, group after group; total elements of each.
  std::vector<I> offsets(bool pivots, I& total) const {
    // For orders {5, 20} with sizes {2, 1}, the pivot offsets are 0, 8 and 16 and total is 39:
    // each member takes its order plus 3 spare entries.
    std::vector<I> out;
    // total is purely an output. Resetting it here means that whatever the caller's variable held
    // does not count.
    total = 0;
    for (std::size_t g = 0; g < n.size(); ++g)
      for (I k = 0; k < sizes[g]; ++k) {
        out.push_back(total);
        total += pivots ? n[g] + 3 : stride(g);
      }
    return out;
  }
  std::string text() const {
    // Orders {5, 20, 40} with sizes {2, 3, 1} give " 2x5 3x20 1x40". The leading blank separates
    // the text from the routine name in the case title.
    std::string s;
    for (std::size_t g = 0; g < n.size(); ++g) s += " " + std::to_string(sizes[g]) + "x" + std::to_string(n[g]);
    return s;
  }
};

template <typename T>
array<T> group_members(const char* name, const groups& gs, I cols_of_nrhs, unsigned seed, part p) {
  I total = 0;
  // The on_usm functions compute their pointers from the same offsets call. The placement here and
  // the pointers there therefore agree only as long as both use gs.offsets with the same flag.
  const std::vector<I> at = gs.offsets(false, total);
  array<T> a(name, total);
  // k numbers the members across all groups and is not reset at a new group. With sizes {2, 3, 1},
  // group 1 holds members 2 to 4. It selects both the offset and the seed.
  std::size_t k = 0;
  for (std::size_t g = 0; g < gs.n.size(); ++g)
    for (I j = 0; j < gs.sizes[g]; ++j, ++k) {
      // A cols_of_nrhs of 0 asks for square matrices. Otherwise the member is a right-hand side of
      // at most n columns, because its slot has room for n: 3 requested columns stay 3 at order 5,
      // but 8 would become 5.
      const I n = gs.n[g], cols = cols_of_nrhs ? std::min(cols_of_nrhs, n) : n;
      footprint::place(a, at[k], n, cols, gs.ld(g), footprint::dominant<T>(n, cols, seed + unsigned(k)),
                       footprint::whole(p));
    }
  return a;
}

array<I> group_pivots(const groups& gs, bool given, unsigned seed) {
  I total = 0;
  const std::vector<I> at = gs.offsets(true, total);
  array<I> p("ipiv", total);
  std::mt19937 gen(seed);
  // As for the matrices, k runs on over the groups. Each member sets n[g] pivots, and the 3
  // entries that offsets adds after them stay unset.
  std::size_t k = 0;
  for (std::size_t g = 0; g < gs.n.size(); ++g)
    for (I j = 0; j < gs.sizes[g]; ++j, ++k)
      for (I i = 0; i < gs.n[g]; ++i)
        p.set(at[k] + i, given ? part::read : part::output,
              given ? footprint::some_pivot(gen, i, gs.n[g]) : 0);
  return p;
}

template <typename T>
call_case<T> getrf_grouped(sycl::queue& q, bool pivoted, const groups& gs) {
  std::vector<I> lds;
  for (std::size_t g = 0; g < gs.n.size(); ++g) lds.push_back(gs.ld(g));
  // gc is the number of groups, not of matrices: sizes {2, 3, 1} mean gc = 3 and 6 matrices. The
  // order, leading dimension and size arrays have one entry per group, the pointer tables below
  // one per matrix.
  const I gc = static_cast<I>(gs.n.size());
  const I size = pivoted ? lapack::getrf_batch_scratchpad_size<T>(q, gs.n.data(), gs.n.data(), lds.data(), gc,
                                                                  gs.sizes.data())
                         : lapack::getrfnp_batch_scratchpad_size<T>(q, gs.n.data(), gs.n.data(), lds.data(), gc,
                                                                    gs.sizes.data());
  call_case<T> c{std::string(pivoted ? "getrf" : "getrfnp") + "_batch grouped" + gs.text(), {}, {}, {}, {}};
  c.values.push_back(group_members<T>("a", gs, 0, 90, part::written));
  c.values.push_back(footprint::scratchpad<T>(size));
  if (pivoted) c.others.push_back(group_pivots(gs, false, 0));
  // Only the USM function is set, as the grouped form takes arrays of pointers, which buffers
  // cannot supply.
  c.on_usm = [=](sycl::queue& q, const std::vector<T*>& v, const std::vector<I*>& p) {
    I total = 0;
    const std::vector<I> at = gs.offsets(false, total), pat = gs.offsets(true, total);
    // The tables and the vectors below are local to this call and the routine is given their
    // addresses. The work must therefore be finished before the lambda returns, which the
    // wait_and_throw calls ensure.
    footprint::pointer_table<T*> a(q, at.size());
    footprint::pointer_table<I*> ip(q, at.size());
    for (std::size_t k = 0; k < at.size(); ++k) {
      a.p[k] = v[0] + at[k];
      if (pivoted) ip.p[k] = p[0] + pat[k];
    }
    // The captures are const inside this lambda, since it is not mutable. The copies provide
    // non-const data() pointers for the argument arrays.
    std::vector<I> n = gs.n, ld = lds, sizes = gs.sizes;
    return footprint::info_of([&] {
      if (pivoted)
        lapack::getrf_batch(q, n.data(), n.data(), a.p, ld.data(), ip.p, gc, sizes.data(), v[1], size)
            .wait_and_throw();
      else
        lapack::getrfnp_batch(q, n.data(), n.data(), a.p, ld.data(), gc, sizes.data(), v[1], size).wait_and_throw();
    });
  };
  return c;
}

template <typename T>
call_case<T> getrs_grouped(sycl::queue& q, const groups& gs, transpose t, I nrhs) {
  std::vector<I> lds, nr;
  std::vector<transpose> ts;
  for (std::size_t g = 0; g < gs.n.size(); ++g) {
    lds.push_back(gs.ld(g));
    // This cap must match the one in group_members, which decides how many columns of b are really
    // placed. A larger count here would make the solve run past them.
    nr.push_back(std::min(nrhs, gs.n[g]));
    ts.push_back(t);
  }
  const I gc = static_cast<I>(gs.n.size());
  // lds is passed twice because a and b share the leading dimension of their group.
  const I size = lapack::getrs_batch_scratchpad_size<T>(q, ts.data(), gs.n.data(), nr.data(), lds.data(), lds.data(),
                                                        gc, gs.sizes.data());
  call_case<T> c{std::string("getrs_batch grouped ") +
                     letter(t) + gs.text(),
                 {}, {}, {}, {}};
  c.values.push_back(group_members<T>("a", gs, 0, 100, part::read));
  c.values.push_back(group_members<T>("b", gs, nrhs, 110, part::written));
  c.values.push_back(footprint::scratchpad<T>(size));
  c.others.push_back(group_pivots(gs, true, 9));
  c.on_usm = [=](sycl::queue& q, const std::vector<T*>& v, const std::vector<I*>& p) {
    I total = 0;
    const std::vector<I> at = gs.offsets(false, total), pat = gs.offsets(true, total);
    // The factors and pivots go in through pointers to const, as the solve only reads them. Only
    // b's table allows writing.
    footprint::pointer_table<const T*> a(q, at.size());
    footprint::pointer_table<T*> b(q, at.size());
    footprint::pointer_table<const I*> ip(q, at.size());
    for (std::size_t k = 0; k < at.size(); ++k) {
      a.p[k] = v[0] + at[k];
      // b's members sit at a's offsets, since group_members spaces both by the square matrix's
      // stride. The columns b does not use become part of its gap.
      b.p[k] = v[1] + at[k];
      ip.p[k] = p[0] + pat[k];
    }
    std::vector<I> n = gs.n, ld = lds, sizes = gs.sizes, nrh = nr;
    std::vector<transpose> tr = ts;
    return footprint::info_of([&] {
      lapack::getrs_batch(q, tr.data(), n.data(), nrh.data(), a.p, ld.data(), ip.p, b.p, ld.data(), gc, sizes.data(),
                          v[2], size)
          .wait_and_throw();
    });
  };
  return c;
}

template <typename T>
call_case<T> getri_grouped(sycl::queue& q, const groups& gs, bool geinv) {
  std::vector<I> lds;
  for (std::size_t g = 0; g < gs.n.size(); ++g) lds.push_back(gs.ld(g));
  const I gc = static_cast<I>(gs.n.size());
  std::vector<I> n = gs.n, sizes = gs.sizes;
  const I size = geinv ? lapack::geinv_batch_scratchpad_size<T>(q, n.data(), lds.data(), gc, sizes.data())
                       : lapack::getri_batch_scratchpad_size<T>(q, n.data(), lds.data(), gc, sizes.data());
  call_case<T> c{std::string(geinv ? "geinv_batch" : "getri_batch grouped") + gs.text(), {}, {}, {}, {}};
  // Both routines overwrite a with the inverse. getri_batch takes it as LU factors with pivots,
  // while geinv_batch starts from the matrix itself and has no pivot argument.
  c.values.push_back(group_members<T>("a", gs, 0, 120, part::written));
  c.values.push_back(footprint::scratchpad<T>(size));
  if (!geinv) c.others.push_back(group_pivots(gs, true, 10));
  c.on_usm = [=](sycl::queue& q, const std::vector<T*>& v, const std::vector<I*>& p) {
    I total = 0;
    const std::vector<I> at = gs.offsets(false, total), pat = gs.offsets(true, total);
    footprint::pointer_table<T*> a(q, at.size());
    footprint::pointer_table<const I*> ip(q, at.size());
    for (std::size_t k = 0; k < at.size(); ++k) {
      a.p[k] = v[0] + at[k];
      // geinv_batch has no pivot array among its operands, so p[0] does not exist there.
      if (!geinv) ip.p[k] = p[0] + pat[k];
    }
    std::vector<I> nn = gs.n, ld = lds, sz = gs.sizes;
    return footprint::info_of([&] {
      if (geinv)
        lapack::geinv_batch(q, nn.data(), a.p, ld.data(), gc, sz.data(), v[1], size).wait_and_throw();
      else
        lapack::getri_batch(q, nn.data(), a.p, ld.data(), ip.p, gc, sz.data(), v[1], size).wait_and_throw();
    });
  };
  return c;
}

// ---- Cholesky and triangular batches

template <typename T>
call_case<T> potrf_strided(sycl::queue& q, uplo u, I n, I count) {
  const I lda = n + footprint::gap(3), stride = lda * n + 7;
  const I size = lapack::potrf_batch_scratchpad_size<T>(q, u, n, lda, stride, count);
  call_case<T> c{std::string("potrf_batch strided ") + letter(u) + " n=" + std::to_string(n), {}, {}, {}, {}};
  // Only the triangle named by u belongs to the factorization. The data has to be positive
  // definite, because a leading minor that is not would end the factorization early with a
  // positive info, and the remaining columns would not be exercised.
  c.values.push_back(members<T>("a", count, n, n, lda, stride,
                                [=](I k) { return footprint::positive_definite<T>(n, 130 + unsigned(k)); },
                                footprint::triangle(letter(u), part::written, false, lapack::is_complex_v<T>)));
  c.values.push_back(footprint::scratchpad<T>(size));
  footprint::calls(c, 1, size, [=](sycl::queue& q, auto& v, auto&, auto s) {
    return lapack::potrf_batch(q, u, n, v[0], lda, stride, count, s, size);
  });
  return c;
}

template <typename T>
call_case<T> potrs_strided(sycl::queue& q, uplo u, I n, I nrhs, I count) {
  const I lda = n + footprint::gap(3), sa = lda * n + 7, ldb = n + footprint::gap(1), sb = ldb * nrhs + 4;
  const I size = lapack::potrs_batch_scratchpad_size<T>(q, u, n, nrhs, lda, sa, ldb, sb, count);
  call_case<T> c{std::string("potrs_batch strided ") + letter(u) + " n=" + std::to_string(n), {}, {}, {}, {}};
  // The solve reads just the triangle u of the factor. The opposite triangle is no input, even
  // though the generated matrix may have values there.
  c.values.push_back(members<T>("a", count, n, n, lda, sa, factor_of<T>(n, 140),
                                footprint::triangle(letter(u), part::read)));
  c.values.push_back(members<T>("b", count, n, nrhs, ldb, sb, dominant_of<T>(n, nrhs, 150),
                                footprint::whole(part::written)));
  c.values.push_back(footprint::scratchpad<T>(size));
  footprint::calls(c, 2, size, [=](sycl::queue& q, auto& v, auto&, auto s) {
    return lapack::potrs_batch(q, u, n, nrhs, v[0], lda, sa, v[1], ldb, sb, count, s, size);
  });
  return c;
}

// Grouped Cholesky factorizations, solves and triangular solves: group g of uplo us[g] (and trans, diag).
template <typename T>
call_case<T> triangle_grouped(sycl::queue& q, const char* what, const groups& gs, uplo u, transpose t, diag dg,
                              I nrhs) {
  // The name selects the routine by content: "potrf_batch" factors, "potrs_batch" solves with a
  // Cholesky factor, and any other name runs trtrs_batch. The std::string also gives the lambda
  // below a copy of its own.
  const std::string routine = what;
  const bool factor = routine == "potrf_batch";
  std::vector<I> lds, nr;
  std::vector<uplo> us;
  std::vector<transpose> ts;
  std::vector<diag> ds;
  for (std::size_t g = 0; g < gs.n.size(); ++g) {
    lds.push_back(gs.ld(g));
    nr.push_back(std::min(nrhs, gs.n[g]));
    // Neighbouring groups get opposite triangles: starting from lower, three groups are lower,
    // upper, lower. A routine that applied the first group's uplo to the whole batch would touch
    // the wrong triangle of group 1.
    us.push_back(g % 2 ? (u == uplo::lower ? uplo::upper : uplo::lower) : u);
    ts.push_back(t);
    ds.push_back(dg);
  }
  const I gc = static_cast<I>(gs.n.size());
  const I size = factor ? lapack::potrf_batch_scratchpad_size<T>(q, us.data(), gs.n.data(), lds.data(), gc,
                                                                 gs.sizes.data())
                 : routine == "potrs_batch"
                     ? lapack::potrs_batch_scratchpad_size<T>(q, us.data(), gs.n.data(), nr.data(), lds.data(),
                                                              lds.data(), gc, gs.sizes.data())
                     : lapack::trtrs_batch_scratchpad_size<T>(q, us.data(), ts.data(), ds.data(), gs.n.data(),
                                                              nr.data(), lds.data(), lds.data(), gc, gs.sizes.data());
  call_case<T> c{routine + " grouped " + letter(u) + (dg == diag::unit ? " unit" : "") + gs.text(), {}, {}, {}, {}};
  {
    I total = 0;
    const std::vector<I> at = gs.offsets(false, total);
    array<T> a("a", total);
    std::size_t k = 0;
    for (std::size_t g = 0; g < gs.n.size(); ++g)
      for (I j = 0; j < gs.sizes[g]; ++j, ++k) {
        const I n = gs.n[g];
        std::vector<T> v = factor ? footprint::positive_definite<T>(n, 160 + unsigned(k))
                                  : footprint::dominant<T>(n, n, 170 + unsigned(k));
        // With a unit diagonal trtrs takes the diagonal as ones and does not reference it, so the
        // diagonal is set apart only for that routine. The other two use it whatever dg says.
        footprint::place(a, at[k], n, n, gs.ld(g), v,
                         footprint::triangle(letter(us[g]), factor ? part::written : part::read,
                                             dg == diag::unit && routine == "trtrs_batch",
                                             factor && lapack::is_complex_v<T>));
      }
    c.values.push_back(std::move(a));
  }
  // potrf_batch has no right-hand sides. The empty array keeps the slot filled, so that the
  // scratchpad is v[2] for all three routines.
  c.values.push_back(factor ? array<T>("b", 0) : group_members<T>("b", gs, nrhs, 180, part::written));
  c.values.push_back(footprint::scratchpad<T>(size));
  c.on_usm = [=](sycl::queue& q, const std::vector<T*>& v, const std::vector<I*>&) {
    I total = 0;
    const std::vector<I> at = gs.offsets(false, total);
    footprint::pointer_table<T*> a(q, at.size()), b(q, at.size());
    // a and ca point at the same matrices: the factorization writes through a, while the solves
    // take pointers to const.
    footprint::pointer_table<const T*> ca(q, at.size());
    for (std::size_t k = 0; k < at.size(); ++k) {
      a.p[k] = v[0] + at[k];
      ca.p[k] = v[0] + at[k];
      b.p[k] = v[1] + at[k];
    }
    std::vector<I> n = gs.n, ld = lds, sizes = gs.sizes, nrh = nr;
    std::vector<uplo> uu = us;
    std::vector<transpose> tt = ts;
    std::vector<diag> dd = ds;
    return footprint::info_of([&] {
      if (factor)
        lapack::potrf_batch(q, uu.data(), n.data(), a.p, ld.data(), gc, sizes.data(), v[2], size).wait_and_throw();
      else if (routine == "potrs_batch")
        lapack::potrs_batch(q, uu.data(), n.data(), nrh.data(), ca.p, ld.data(), b.p, ld.data(), gc, sizes.data(),
                            v[2], size)
            .wait_and_throw();
      else
        lapack::trtrs_batch(q, uu.data(), tt.data(), dd.data(), n.data(), nrh.data(), ca.p, ld.data(), b.p, ld.data(),
                            gc, sizes.data(), v[2], size)
            .wait_and_throw();
    });
  };
  return c;
}

template <typename T>
class BatchFootprint : public ::testing::Test {};
TYPED_TEST_SUITE(BatchFootprint, qorv_test::element_types);

// Orders below and above the batched kernels' fixed sizes (16 to 64 on code 6), rectangular members too.
TYPED_TEST(BatchFootprint, Lu) {
  using T = TypeParam;
  // The sets differ in their largest order: 40 in gs, 100 in many, 16 in small and 32 in narrow.
  // many also lists its orders unsorted, with 7 between 32 and 48, so a group's position says
  // nothing about its size.
  const groups gs{{5, 20, 40}, {2, 3, 1}}, many{{16, 32, 7, 48, 64, 100}, {2, 2, 1, 2, 2, 1}},
               small{{5, 12, 16}, {3, 2, 2}}, narrow{{5, 20, 32}, {2, 3, 2}};
  footprint::check_on_both_devices([&](sycl::queue& q) {
    // The cases are built anew for each queue, because the scratchpad sizes inside them come from
    // queries on that queue.
    std::vector<call_case<T>> cases;
    for (const bool pivoted : {true, false}) {
      for (const auto& mn : std::vector<std::pair<I, I>>{{8, 8},   {16, 16}, {20, 20},   {32, 32}, {33, 33}, {48, 48},
                                                         {64, 64}, {70, 70}, {100, 100}, {24, 13}, {13, 24}})
        cases.push_back(getrf_strided<T>(q, pivoted, mn.first, mn.second, 3));
      // Enough matrices that a work-group each would not fill the device: the fixed-order kernels of code 6.
      if (pivoted && footprint::first_layout())
        for (const I n : {48, 64}) cases.push_back(getrf_strided<T>(q, pivoted, n, n, 400));
      cases.push_back(getrf_grouped<T>(q, pivoted, gs));
      cases.push_back(getrf_grouped<T>(q, pivoted, many));
      for (const auto t : {transpose::nontrans, transpose::trans, transpose::conjtrans})
        for (const I n : {8, 40}) cases.push_back(getrs_strided<T>(q, pivoted, t, n, 3, 3));
    }
    // The grouped solve is run with pivots only, so this loop stands outside the one over pivoted.
    for (const auto t : {transpose::nontrans, transpose::trans, transpose::conjtrans})
      for (const groups& g : {gs, small, narrow}) cases.push_back(getrs_grouped<T>(q, g, t, 3));
    for (const I n : {8, 40}) {
      cases.push_back(getri_strided<T>(q, true, n, 3));
      cases.push_back(getri_strided<T>(q, false, n, 3));
    }
    for (const I incx : {1, -1}) cases.push_back(laswp_strided<T>(incx));
    for (const groups& g : {gs, small, narrow, many}) {
      cases.push_back(getri_grouped<T>(q, g, false));
      cases.push_back(getri_grouped<T>(q, g, true));
    }
    return cases;
  });
}

// potrf_batch: one work-item per matrix up to order 64, the blocked driver above.
TYPED_TEST(BatchFootprint, CholeskyAndTriangular) {
  using T = TypeParam;
  // One batch mixes orders on both sides of 64, so a choice made for the whole batch from a single
  // group would not suit the others.
  const groups gs{{5, 20, 80}, {2, 3, 1}};
  footprint::check_on_both_devices([&](sycl::queue& q) {
    std::vector<call_case<T>> cases;
    // Since triangle_grouped alternates the triangle from group to group, running both starting
    // values gives each order in gs both a lower and an upper matrix.
    for (const auto u : {uplo::lower, uplo::upper}) {
      for (const I n : {8, 40, 80}) cases.push_back(potrf_strided<T>(q, u, n, 3));
      for (const I n : {8, 40}) cases.push_back(potrs_strided<T>(q, u, n, 3, 3));
      // The factorization ignores the trans, diag and nrhs arguments, so the 0 columns here have
      // no effect.
      cases.push_back(triangle_grouped<T>(q, "potrf_batch", gs, u, transpose::nontrans, diag::nonunit, 0));
      cases.push_back(triangle_grouped<T>(q, "potrs_batch", gs, u, transpose::nontrans, diag::nonunit, 3));
      for (const auto t : {transpose::nontrans, transpose::conjtrans})
        for (const auto dg : {diag::nonunit, diag::unit})
          cases.push_back(triangle_grouped<T>(q, "trtrs_batch", gs, u, t, dg, 3));
    }
    return cases;
  });
}

}  // namespace
