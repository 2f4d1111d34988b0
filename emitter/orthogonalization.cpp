// The normalization and orthogonalization kernels: block Gram-Schmidt over the rows of a work-group,
// with the group-wide dot products summed through shared local memory.
#include <qorv/emitter/eigen_generator.hpp>

#include "eigen_operands.hpp"

#include <algorithm>
#include <stdexcept>

namespace tavrin::qorv::lapack::internal::usm::opt {

using namespace operands;
using vemit::ExtendedReg;
using vemit::Immediate;
using vemit::Opcode;

namespace {
// The function codes of a work-group barrier wait and of a wait for all register writes.
constexpr uint32_t sync_bar = 0xE;
constexpr uint32_t sync_allwr = 3;
}  // namespace

// ---- pool bookkeeping ---------------------------------------------------------------------------

template <vemit::Core core, typename T>
std::vector<vemit::GRFRange> customGenerator<core, T>::virtual_take(int n, int minlen) {
  // The amount is charged to virtual_budget, which dot and naxpy pass to their fit functions.
  // Registers still held therefore count in the next choice of block size, so lists should go back
  // as soon as they are dead.
  virtual_budget -= n;
  return virtual_alloc_list(n, 2, 0, minlen, -1);
}

template <vemit::Core core, typename T>
void customGenerator<core, T>::virtual_free(std::vector<GRFRange> const& list) {
  for (auto const& r : list) {
    // With the pool active, registers return by clearing their mask bits and crediting the budget;
    // without it they go straight to the allocator.
    if (virtual_enabled) {
      for (int k = 0; k < r.len; ++k) virtual_mask[size_t(r.base + k)] = false;
      virtual_budget += r.len;
    } else {
      this->allocator.release(r);
    }
  }
}

// Moves each listed value that lies in a pool range to a register outside the pool, and updates
// the caller's variable to name the new place. It must run before the first virtual_take, which
// could hand out a register still holding a live argument. A range with base 20 and length 10
// covers registers 20 to 29.
template <vemit::Core core, typename T>
void customGenerator<core, T>::virtual_relocate(std::vector<Subregister*> const& args) {
  for (auto const& range : virtual_ranges)
    for (Subregister* s : args) {
      const int reg = int(s->getBase());
      if (reg < range.base || reg >= range.base + range.len) continue;
      Subregister moved = this->alloc_sub(s->getType());
      this->opX(Opcode::mov, s->getType(), exec(1), moved, *s);
      *s = moved;
    }
}

// ---- shared local memory ------------------------------------------------------------------------

template <vemit::Core core, typename T>
void customGenerator<core, T>::block_advance(Subregister const& inc, int count, std::vector<GRFRange> const& hdrs) {
  // The headers hold 64-bit addresses in their first quadword; the same byte distance is added to
  // each of the first count headers.
  for (int i = 0; i < count; ++i) {
    const GRF h = hdrs[size_t(i)][0];
    this->incr(inc, h.uq(0), h.uq(0), 1);
  }
}

template <vemit::Core core, typename T>
template <int accessType>
void customGenerator<core, T>::block_access_slm(int n, GRF const& hdr, regMat const& m, int off) {
  // Each message moves h elements: at most 64, and no more than the shortest consecutive run of
  // registers in the matrix, since one message needs consecutive registers.
  int h = std::min(n, 64);
  for (auto const& [b, e] : m.datamap) h = std::min(h, e - b);
  // Element index, column by column, of the view's first element within the full matrix.
  const int start = m.offset.cols * m.full.rows + m.offset.rows + off;
  for (int s = 0; s < n; s += h) {
    block_message<accessType>(m.type, h, hdr, m.reg(start + s), true);
    // The header stays advanced after the call. dot_leaf relies on this to walk from one thread's
    // slot to the next.
    this->opX(Opcode::add, DataType::ud, exec(1), hdr.ud(0), hdr.ud(0), Immediate(h * vemit::bytes(m.type)));
  }
}

// Fence, signal, wait. The fence completes this thread's local-memory accesses before it reports
// to the barrier, so that threads past the barrier can read what it stored. The contents of tmp
// are lost.
template <vemit::Core core, typename T>
void customGenerator<core, T>::slm_barrier(GRF const& tmp) {
  // The fence's response lands in tmp, which the barrier message rewrites: the scoreboard makes the
  // barrier wait for the fence.
  const uint32_t fence = 0x1F | (1u << 20) | (1u << 25);
  this->opSend(Opcode::send, exec(1) | vemit::NoMask, vemit::SharedFunction::slm, tmp, GRF(0), this->null, -1,
               vemit::isa::sfid_slm, fence);
  this->barriersignal(exec(1) | vemit::NoMask, tmp, GRF(0));
  // The signal does not block by itself. The wait is a sync instruction assembled by hand, with
  // its function code in bits 92 to 95.
  vemit::Instruction12 wait;
  vemit::encodeCommon12(wait, Opcode::sync, exec(1) | vemit::NoMask | this->defaultModifier, this->null,
                        vemit::EncodingTagVelHPC{});
  wait.setBits(92, 4, sync_bar);
  this->db(wait);
}

// Folds n doubles at v down to m by repeatedly adding the upper half to the lower. For n = 16 and
// m = 1, lanes 8 to 15 are added to lanes 0 to 7, then 4, 2 and 1 lanes are folded within the
// register. The registers from v on must be consecutive and m at least 1; lanes past m keep
// partial sums.
template <vemit::Core core, typename T>
void customGenerator<core, T>::reduce(int n, int m, GRF const& v) {
  const int epg = 8, e = std::max(epg, m);
  // While at least eight lanes remain, the halves start on register boundaries and are added
  // directly, up to 16 lanes per instruction.
  for (int a = n / 2; a >= e; a /= 2)
    for (int s = 0; s < a; s += 16) {
      const int c = std::min(16, a - s);
      this->opX(Opcode::add, df, exec(c), vec(next(v, s / 8), df), vec(next(v, s / 8), df), vec(next(v, (a + s) / 8), df));
    }
  if (m < epg) {
    GRF g = this->alloc(DataType::none);
    for (int c = std::min(n, epg) / 2; c >= m; c /= 2) {
      // Within a register the upper half is first copied to the start of g, so both operands of
      // the addition begin at lane 0. It is moved as 2 * c dwords, which are c doubles.
      this->opX(Opcode::mov, DataType::ud, exec(2 * c), vec(g, DataType::ud), v.ud(2 * c)(1));
      this->opX(Opcode::add, df, exec(c), vec(v, df), vec(v, df), vec(g, df));
    }
    this->allocator.release(g);
  }
}

template <vemit::Core core, typename T>
void customGenerator<core, T>::deposit(int v, GRF const& src, regMat const& mat, int row, int col) {
  // Element index in the full matrix, with the view's offset included.
  const int k = (mat.offset.cols + col) * mat.full.rows + mat.offset.rows + row;
  if (v == 1) {
    this->opX(Opcode::mov, mat.type, exec(1), mat.reg(k).sub(k % mat.epg(), mat.type), src.sub(0, mat.type));
    return;
  }
  // The vector form writes whole registers from the start of the one holding element k. So v must
  // be a multiple of the elements per register, and row must fall on a register boundary.
  if (v % mat.epg()) throw std::invalid_argument("Wrong deposit vector size");
  this->opX(Opcode::mov, mat.type, exec(v), vec(mat.reg(k), mat.type), vec(src, mat.type));
}

// ---- panels of rows -----------------------------------------------------------------------------

template <vemit::Core core, typename T>
template <int accessType>
void customGenerator<core, T>::panel_rows(int b, int cols, int w, std::vector<GRFRange> const& hdrs, regMat const& m,
                                          Subregister const& fwd, Subregister const& back) {
  // A message covers at most 64 rows and no more than the shortest run of consecutive registers,
  // as the pool may deliver a panel in pieces.
  int step = std::min(b, 64);
  for (auto const& [lo, hi] : m.datamap) step = std::min(step, hi - lo);
  for (int c = 0; c < cols; ++c) {
    // There are w headers for cols columns, and column c uses header c % w. With w = 2, columns 2
    // and 3 reuse the headers of 0 and 1. Each has moved down b rows while transferring, so it
    // first goes back b * 8 bytes and then forward to the next group.
    if (c > 0 && c % w == 0) {
      block_advance(-b * 8, w, hdrs);
      block_advance(fwd, w, hdrs);
    }
    const GRF hdr = hdrs[size_t(c % w)][0];
    for (int s = 0; s < b; s += step) {
      block_message<accessType>(df, std::min(step, b - s), hdr, m.reg((m.offset.cols + c) * m.full.rows + s), false);
      this->opX(Opcode::add, DataType::uq, exec(1), hdr.uq(0), hdr.uq(0), Immediate(std::min(step, b - s) * 8));
    }
  }
  // Returns the headers to the first group of columns but leaves them b rows further down, where
  // the next block of rows starts.
  if (w < cols) block_advance(back, w, hdrs);
}

// ---- dot and naxpy ------------------------------------------------------------------------------

template <vemit::Core core, typename T>
void customGenerator<core, T>::dot(Subregister const& lid, Subregister const& rows, int m, int n, Subregister const& c,
                                   Subregister const& ldc, Subregister const& e, Subregister const& lde,
                                   regMat const& R, int k) {
  // With param[6] set, the row block and the lane count are fixed at 256 and 16 rather than taken
  // from the tuning parameters.
  const int L0 = param[6] ? 256 : param[1], S = param[6] ? 16 : param[4];
  const dot_fit f = fit_dot(m, n, k, L0, S, virtual_budget);
  // If the registers do not hold all pairs at once, one dimension is split and dot calls itself on
  // the pieces, m first and n inside the recursion. Only a call that fits reaches dot_leaf.
  if (f.mb < m || f.nb < n) {
    const bool current = f.mb < m;
    Subregister copy = this->alloc_sub(DataType::uq);
    // The split walks a copy of the pointer, because the caller's register must still point to the
    // start of the panel afterwards.
    this->opX(Opcode::mov, DataType::uq, exec(1), copy, current ? e : c);
    const int width = current ? f.mb : f.nb;
    for (int s = 0; s < (current ? m : n); s += width) {
      // Each piece writes its own part of R. Splitting m selects columns s onwards; splitting n
      // selects rows from s * k, as each pair occupies k rows. With m = 4 and width 2, the second
      // pass fills columns 2 and 3.
      if (current)
        dot(lid, rows, width, n, c, ldc, copy, lde, regMat(R, {n * k, width}, {0, s}), k);
      else
        dot(lid, rows, m, width, copy, ldc, e, lde, regMat(R, {width * k, m}, {s * k, 0}), k);
      this->axpy(width, current ? lde : ldc, copy, copy, 1);
    }
    this->allocator.release(copy);
    return;
  }
  dot_leaf(lid, rows, m, n, c, ldc, e, lde, R, k, f);
}

// Loads blocks of L rows of both panels and adds their products lane by lane. It folds each pair's
// S lanes to k in R, sums R over the threads and finally folds k to 1. The k lanes survive until
// the group sum is done, so the last fold adds the same values in the same order on each thread.
template <vemit::Core core, typename T>
void customGenerator<core, T>::dot_leaf(Subregister const& lid, Subregister const& rows, int m, int n,
                                        Subregister const& c, Subregister const& ldc, Subregister const& e,
                                        Subregister const& lde, regMat const& R, int k, dot_fit const& f) {
  // q registers hold one column of L rows and sr registers hold one pair's lanes: L = 256 gives
  // 32, S = 16 gives 2.
  const int S = param[6] ? 16 : param[4], Tn = param[3], q = ceil_div(f.L, 8), sr = ceil_div(S, 8);
  const auto Cr = virtual_take(n * q, q), Er = virtual_take(m * q, q);
  const regMat Cm(df, {f.L, n}, Cr), Em(df, {f.L, m}, Er);
  const auto hc = virtual_take(f.wn, 1), he = virtual_take(f.wm, 1);
  const auto hcs = single_ranges(hc, f.wn), hes = single_ranges(he, f.wm);
  block_init(c, &ldc, f.wn, hcs);
  block_init(e, &lde, f.wm, hes);
  std::vector<Subregister> steps;
  // Variables, not structured bindings: the loop's lambda captures them, which C++17 allows of variables alone.
  const auto c_steps = column_steps(f.wn, n, ldc, steps);
  const Subregister cf = c_steps.first, cb = c_steps.second;
  const auto e_steps = column_steps(f.wm, m, lde, steps);
  const Subregister ef = e_steps.first, eb = e_steps.second;
  // Accumulators: the hardware ones when all pairs fit them, else a matrix of S lanes per pair.
  const int cW = m * n * sr;
  std::vector<GRFRange> Ar;
  regMat Am;
  // Two by two pairs with S = 16 need 2 * 2 * 2 = 8 registers and stay in the accumulators; four
  // by two need 16 and go to the pool.
  if (cW > 8) {
    Ar = virtual_take(cW, sr);
    Am = regMat(df, {n * S, m}, Ar);
    clear(Am);
  }
  // The register of lanes h .. h + 7 of pair (i, j): pool registers need not be consecutive, so every
  // vector instruction below covers one register.
  const auto pair_acc = [&](int i, int j, int h) {
    // With n = 2 and sr = 2, pair (1, 1) at lane 8 uses accumulator 2 * (1 + 2) + 1 = 7, the last
    // one available.
    return cW > 8 ? vec(Am.reg(j * n * S + i * S + h), df) : acc(sr * (i + n * j) + h / 8);
  };
  if (cW <= 8)
    for (int i = 0; i < n; ++i)
      for (int j = 0; j < m; ++j)
        for (int h = 0; h < S; h += 8) this->mov(exec(std::min(8, S - h)), pair_acc(i, j, h), Immediate::df(0.0));
  Subregister cnt = this->alloc_sub(DataType::d);
  // The loop works on a copy of the row count, because later calls read rows again.
  this->opX(Opcode::mov, DataType::d, exec(1), cnt, rows);
  counted_loop(cnt, f.L, [&](int b) {
    panel_rows<0>(b, n, f.wn, hcs, Cm, cf, cb);
    panel_rows<0>(b, m, f.wm, hes, Em, ef, eb);
    // A block shorter than S uses only the first b lanes; the others keep their sums.
    const int v = std::min(b, S);
    // Row r + h goes to lane h, so each lane sums every S-th row of a block. All of this is
    // unrolled when the code is generated.
    for (int r = 0; r < b; r += v)
      for (int i = 0; i < n; ++i)
        for (int j = 0; j < m; ++j)
          for (int h = 0; h < v; h += 8)
            this->mad(exec(std::min(8, v - h)), pair_acc(i, j, h), pair_acc(i, j, h), vec(Cm.reg(i * f.L + r + h), df),
                      vec(Em.reg(j * f.L + r + h), df));
  });
  this->allocator.release(cnt);
  // The panels' registers go back before the sums take theirs.
  for (auto sub : steps) this->allocator.release(sub);
  for (auto const* list : {&he, &hc, &Er, &Cr}) virtual_free(*list);
  // Fold each pair's S lanes to k and place them in R.
  const auto T2 = virtual_take(sr, sr);
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < m; ++j) {
      // The lanes are gathered in consecutive registers first, because reduce addresses its input
      // by offset from a single register.
      const GRF t = T2[0][0];
      for (int h = 0; h < S; h += 8)
        this->opX(Opcode::mov, df, exec(std::min(8, S - h)), vec(next(t, h / 8), df), pair_acc(i, j, h));
      reduce(S, k, t);
      deposit(k, t, R, i * k, j);
    }
  virtual_free(T2);
  if (Tn >= 2) {
    // The number of doubles in one thread's slot. With n = 4, m = 2 and k = 8 this is 64, or 8
    // registers; at most 16 are supported.
    const int ER = n * k * m, regs = ceil_div(ER, 8);
    if (regs >= 17) throw std::invalid_argument("accumulator > 16 regs not implemented yet");
    const auto Hr = virtual_take(1, 1), Sr = virtual_take(regs, regs);
    const GRF hdr = Hr[0][0];
    const regMat staging(df, {ER, 1}, Sr);
    const regMat packed(R, {n * k, m}, {0, 0});
    // This thread's slot, then the sum of all slots in slot order.
    this->mov(exec(1), hdr.uq(0), Immediate::w(0));
    // Slots lie one after another by thread number: with 64 doubles each, thread 3 writes at byte
    // 3 * 512 = 1536.
    this->scal(ER * 8, RegData(lid).setType(DataType::uw), hdr.ud(0), 1);
    mcopy(packed, staging);
    block_access_slm<1>(ER, hdr, staging, 0);
    const auto tmp = virtual_take(1, 1);
    // No slot may be read until each thread of the group has stored its own.
    slm_barrier(tmp[0][0]);
    this->mov(exec(1), hdr.ud(0), Immediate::w(0));
    block_access_slm<0>(ER, hdr, staging, 0);
    // Slot 0 replaces the thread's own sums instead of being added, because those sums are in
    // local memory and come back with their slot. All threads thus add the slots in the same
    // order, 0 to Tn - 1, and get identical results.
    mcopy(staging, packed);
    for (int t = 1; t < Tn; ++t) {
      block_access_slm<0>(ER, hdr, staging, 0);
      // The two matrices may be cut into register runs at different places. si and sp track the
      // position in staging while x walks the runs of packed, and each addition stops at the
      // nearer run end or after 16 lanes.
      size_t si = 0;
      int sp = 0;
      for (auto const& [b, eEnd] : packed.datamap) {
        for (int x = b; x < eEnd;) {
          const auto& iv = staging.datamap[si];
          const int src = iv.first + sp, len = std::min({eEnd - x, iv.second - src, 16});
          this->opX(Opcode::add, df, exec(len), vec(packed.reg(x), df).offset(x % 8), vec(packed.reg(x), df).offset(x % 8),
                    vec(staging.reg(src), df).offset(src % 8));
          x += len, sp += len;
          if (iv.first + sp >= iv.second) ++si, sp = 0;
        }
      }
    }
    // Holds this thread until the others have read its slot, which the next dot would overwrite.
    slm_barrier(tmp[0][0]);
    virtual_free(tmp);
    virtual_free(Sr);
    virtual_free(Hr);
  }
  // Leaves the result for pair (i, j) in row i * k of column j, the lane from which naxpy_leaf
  // takes its coefficient.
  if (k > 1)
    for (int i = 0; i < n; ++i)
      for (int j = 0; j < m; ++j) reduce(k, 1, R.reg((R.offset.cols + j) * R.full.rows + R.offset.rows + i * k));
  if (cW > 8) virtual_free(Ar);
}

template <vemit::Core core, typename T>
void customGenerator<core, T>::naxpy(Subregister const& lid, Subregister const& rows, int m, int n,
                                     Subregister const& p, Subregister const& ldp, regMat const& R,
                                     Subregister const& x, Subregister const& ldx, int k) {
  const int L0 = param[6] ? 256 : param[1];
  const dot_fit f = fit_naxpy(m, n, L0, virtual_budget);
  // Splits as dot does. Cutting n is possible because each piece subtracts its own columns'
  // contribution from x in memory, and the next piece reads the updated values.
  if (f.mb < m || f.nb < n) {
    const bool current = f.mb < m;
    Subregister copy = this->alloc_sub(DataType::uq);
    this->opX(Opcode::mov, DataType::uq, exec(1), copy, current ? x : p);
    const int width = current ? f.mb : f.nb;
    for (int s = 0; s < (current ? m : n); s += width) {
      if (current)
        naxpy(lid, rows, width, n, p, ldp, regMat(R, {n * k, width}, {0, s}), copy, ldx, k);
      else
        naxpy(lid, rows, m, width, copy, ldp, regMat(R, {width * k, m}, {s * k, 0}), x, ldx, k);
      this->axpy(width, current ? ldx : ldp, copy, copy, 1);
    }
    this->allocator.release(copy);
    return;
  }
  naxpy_leaf(m, n, rows, p, ldp, R, x, ldx, k, f);
}

// Subtracts from each column of x the columns of p weighted by R, one block of L rows at a time:
// load both panels, update in registers, store x.
template <vemit::Core core, typename T>
void customGenerator<core, T>::naxpy_leaf(int m, int n, Subregister const& rows, Subregister const& p,
                                          Subregister const& ldp, regMat const& R, Subregister const& x,
                                          Subregister const& ldx, int k, dot_fit const& f) {
  const int q = ceil_div(f.L, 8);
  const auto Pr = virtual_take(n * q, q), Xr = virtual_take(m * q, q);
  const regMat Pm(df, {f.L, n}, Pr), Xm(df, {f.L, m}, Xr);
  const auto hp = virtual_take(f.wn, 1), hl = virtual_take(f.wm, 1), hs = virtual_take(f.wm, 1);
  const auto hps = single_ranges(hp, f.wn), hls = single_ranges(hl, f.wm), hss = single_ranges(hs, f.wm);
  block_init(p, &ldp, f.wn, hps);
  block_init(x, &ldx, f.wm, hls);
  // x has two sets of headers because loading moves the first set on; the second still points to
  // the block when the results are stored.
  block_init(x, &ldx, f.wm, hss);
  std::vector<Subregister> steps;
  // Variables, not structured bindings: the loop's lambda captures them (C++17).
  const auto p_steps = column_steps(f.wn, n, ldp, steps);
  const Subregister pf = p_steps.first, pb = p_steps.second;
  const auto x_steps = column_steps(f.wm, m, ldx, steps);
  const Subregister xf = x_steps.first, xb = x_steps.second;
  // The scalar that dot left for the pair, negated so that a multiply-add subtracts. With k = 8,
  // 32 rows in R, i = 2 and j = 1, element 32 + 16 = 48 is lane 0 of the seventh register.
  const auto coef = [&](int i, int j) {
    const int e = (R.offset.cols + j) * R.full.rows + R.offset.rows + i * k;
    return -R.reg(e).sub(e % 8, df);
  };
  Subregister cnt = this->alloc_sub(DataType::d);
  this->opX(Opcode::mov, DataType::d, exec(1), cnt, rows);
  counted_loop(cnt, f.L, [&](int b) {
    panel_rows<0>(b, n, f.wn, hps, Pm, pf, pb);
    panel_rows<0>(b, m, f.wm, hls, Xm, xf, xb);
    const int v = std::min(b, 16);
    for (int r = 0; r < b; r += v)
      for (int h = 0; h < v; h += 8) {
        const auto P = [&](int i) { return vec(Pm.reg(i * f.L + r + h), df); };
        const auto X = [&](int j) { return vec(Xm.reg(j * f.L + r + h), df); };
        const auto es = exec(std::min(8, v - h));
        // With a single column of p one multiply-add per column of x is enough and the
        // accumulators are not used.
        if (n == 1) {
          for (int j = 0; j < m; ++j) this->mad(es, X(j), X(j), P(0), coef(0, j));
          continue;
        }
        // Each column takes two accumulators, one per eight of up to 16 rows. The four columns of
        // a group therefore use 0 to 7, which is why the loop below goes in steps of four.
        const auto A = [&](int t) { return acc(2 * t + h / 8); };
        for (int g0 = 0; g0 < m; g0 += std::min(4, m)) {
          const int qn = std::min(4, m - g0);
          // The first multiply-add reads x and starts the chain in the accumulator, the middle
          // ones extend it, and the last writes back to x. With n = 2 there are no middle ones.
          for (int t = 0; t < qn; ++t) this->mad(es, A(t), X(g0 + t), P(0), coef(0, g0 + t));
          for (int i = 1; i < n - 1; ++i)
            for (int t = 0; t < qn; ++t) this->mad(es, A(t), A(t), P(i), coef(i, g0 + t));
          for (int t = 0; t < qn; ++t) this->mad(es, X(g0 + t), A(t), P(n - 1), coef(n - 1, g0 + t));
        }
      }
    // The store headers take the same steps as the load headers did, so each column returns to the
    // address it came from.
    panel_rows<1>(b, m, f.wm, hss, Xm, xf, xb);
  });
  this->allocator.release(cnt);
  for (auto s : steps) this->allocator.release(s);
  for (auto const* list : {&hs, &hl, &hp, &Xr, &Pr}) virtual_free(*list);
}

// ---- projections and normalization ---------------------------------------------------------------

template <vemit::Core core, typename T>
void customGenerator<core, T>::ort_panel(Subregister const& lid, Subregister const& rows, int a, int b,
                                         Subregister const& p, Subregister const& ldp, Subregister const& x,
                                         Subregister const& ldx) {
  const int A = sizes.max_cur_width, B = sizes.max_prev_width;
  // Panels wider than the tuned limits are handled piecewise. Splitting a projects each piece of x
  // against all of p; splitting b projects x against one piece of p after another, each time with
  // the x already updated.
  if (a > A || b > B) {
    const bool current = a > A;
    Subregister copy = this->alloc_sub(DataType::uq);
    this->opX(Opcode::mov, DataType::uq, exec(1), copy, current ? x : p);
    for (int s = 0; s < (current ? a : b); s += current ? A : B) {
      if (current)
        ort_panel(lid, rows, A, b, p, ldp, copy, ldx);
      else
        ort_panel(lid, rows, a, B, copy, ldp, x, ldx);
      this->axpy(current ? A : B, current ? ldx : ldp, copy, copy, 1);
    }
    this->allocator.release(copy);
    return;
  }
  int k = sizes.alpha;
  if (param[6]) {
    const int Tn = param[3];
    // Tries param[5] lanes first, then 8, then 1, until one slot per thread fits the shared local
    // memory and R fits 64 registers. For a = b = 4, k = 16 and eight threads the slots need 8 *
    // 256 * 8 = 16384 bytes; k = 8 halves that. If even one lane per pair is too much, generation
    // fails.
    for (k = param[5];;) {
      const long long elems = static_cast<long long>(a) * b * k;
      if ((Tn >= 2 ? Tn * elems * 8 <= sizes.slm_bytes : true) && (elems + 7) / 8 <= 64) break;
      if (k > 8)
        k = 8;
      else if (k > 1)
        k = 1;
      else
        throw std::invalid_argument("Required SLM or alpha too big");
    }
  }
  const int h = ceil_div(a * b * k, 8);
  const auto Rr = virtual_take(h, h);
  const regMat R(df, {b * k, a}, Rr);
  clear(R);
  dot(lid, rows, a, b, p, ldp, x, ldx, R, k);
  vemit::Instruction12 wait;
  // Emits a wait for outstanding register writes. The first use makes the sums in R complete
  // before naxpy reads them; the second comes before R's registers return to the pool, where they
  // may be given to other data.
  const auto sync = [&] {
    vemit::encodeCommon12(wait, Opcode::sync, exec(1) | vemit::NoMask | this->defaultModifier, this->null,
                          vemit::EncodingTagVelHPC{});
    wait.setBits(92, 4, sync_allwr);
    this->db(wait);
  };
  sync();
  naxpy(lid, rows, a, b, p, ldp, R, x, ldx, k);
  sync();
  virtual_free(Rr);
}

// Orthonormalizes w columns by halving: do the left half, project the right half against it, then
// do the right half. The register x is moved on at run time and ends w columns further. For w = 3,
// column 0 is normalized, columns 1 and 2 are projected against it, and the recursion goes on with
// those two.
template <vemit::Core core, typename T>
void customGenerator<core, T>::norm_panel(Subregister const& lid, Subregister const& rows, int w, Subregister const& x,
                                          Subregister const& ld) {
  if (w > 1) {
    const int w1 = w / 2, w2 = w - w1;
    Subregister t = this->alloc_sub(DataType::uq);
    // Remembers where the left half starts, since the recursive call moves x past it.
    this->opX(Opcode::mov, DataType::uq, exec(1), t, x);
    norm_panel(lid, rows, w1, x, ld);
    // x now points to the right half. ort_panel leaves it there, so the next call starts at the
    // same column.
    ort_panel(lid, rows, w2, w1, t, ld, x, ld);
    norm_panel(lid, rows, w2, x, ld);
    this->allocator.release(t);
    return;
  }
  const auto Rr = virtual_take(1, 1);
  const regMat R(df, {1, 1}, Rr);
  clear(R);
  // The column's product with itself is the squared norm, left in lane 0 of a. With one column on
  // each side there is no leading dimension to pass.
  dot(lid, rows, 1, 1, x, Subregister(), x, Subregister(), R, 1);
  const GRF a = Rr[0][0];
  const auto C = virtual_take(6, 1);
  const regMat Cm(df, {48, 1}, C);
  const GRF zero = Cm.reg(0), half = Cm.reg(8), one = Cm.reg(16), y = Cm.reg(24), h = Cm.reg(32), q = Cm.reg(40);
  this->mov(exec(8), vec(zero, df), Immediate::df(0.0));
  this->mov(exec(8), vec(half, df), Immediate::df(0.5));
  this->mov(exec(8), vec(one, df), Immediate::df(1.0));
  const auto e = [&](GRF g) { return vec(g, df); };
  const auto X = [](RegData r, uint8_t m) { return ExtendedReg{r, m}; };
  // The number for operands that carry no macro-register. The others, 0 to 7, are used once each
  // for a written intermediate, and a later read of that value must give the same number.
  constexpr uint8_t none = 8;
  const RegData E = acc(0);
  FlagRegister f = take_flag();
  // A first estimate of 1 / sqrt(a). Lanes whose flag the macro sets keep this result, because the
  // refinement below is predicated on the flag being clear.
  this->rsqtm(exec(8) | InstructionModifier::cond(1) | f, X(e(y), 0), X(a.df(0), none));
  const auto p = ~(exec(8) | f);
  // Two rounds of h = y * a, E = 1 - y * h, q = y / 2, y = y + q * E. For a = 4 and an estimate of
  // 0.49, E is 0.0396 and y becomes 0.499702; the second round gives about 0.4999997.
  this->madm(p, X(e(h), 1), X(e(zero), none), X(e(y), 0), X(a.df(0), none));
  this->madm(p, X(E, 2), X(e(one), none), X(e(y), 0), X(-e(h), 1));
  this->madm(p, X(e(q), 3), X(e(zero), none), X(e(y), 0), X(e(half), none));
  this->madm(p, X(e(y), 4), X(e(y), 0), X(e(q), 3), X(E, 2));
  this->madm(p, X(e(h), 5), X(e(zero), none), X(e(y), 4), X(a.df(0), none));
  this->madm(p, X(E, 6), X(e(one), none), X(e(y), 4), X(-e(h), 5));
  this->madm(p, X(e(q), 7), X(e(zero), none), X(e(y), 4), X(e(half), none));
  this->madm(p, X(e(y), none), X(e(y), 4), X(e(q), 7), X(E, 6));
  // A vector of zeros stays zero: its scale is 0 rather than the macro's infinity, whose products with
  // the zeros would be NaN.
  this->opX(Opcode::cmp, df, cond(vemit::isa::cond_eq, 1) | f, this->null, a.df(0), zero.df(0));
  this->opX(Opcode::mov, df, exec(1) | f, y.df(0), zero.df(0));
  give_flag(f);
  // Scale the thread's rows in blocks of 256.
  const int L0 = 256, qn = L0 / 8;
  const auto Br = virtual_take(qn, qn), Hr = virtual_take(2, 1);
  const regMat Bm(df, {L0, 1}, Br);
  // The pool's two registers need not be adjacent, so each header is looked up through a matrix
  // view: element 0 is in the first register, element 8 in the second. One header loads and the
  // other stores.
  std::vector<GRFRange> hl{GRFRange(uint8_t(regMat(DataType::uq, {8, 2}, Hr).reg(0).getBase()), 1)},
      hs{GRFRange(uint8_t(regMat(DataType::uq, {8, 2}, Hr).reg(8).getBase()), 1)};
  block_init(x, nullptr, 1, hl);
  block_init(x, nullptr, 1, hs);
  Subregister cnt = this->alloc_sub(DataType::d);
  this->opX(Opcode::mov, DataType::d, exec(1), cnt, rows);
  counted_loop(cnt, L0, [&](int b) {
    // A view of exactly b rows, so a shorter block does not move the whole 256-row buffer.
    const regMat view(Bm, {b, 1}, {0, 0});
    block_access_advance<0>(b, 1, hl, view);
    for (int s = 0; s < b; s += 8) {
      const int c = std::min(8, b - s);
      this->opX(Opcode::mul, df, exec(c), vec(Bm.reg(s), df), vec(Bm.reg(s), df), y.df(0));
    }
    block_access_advance<1>(b, 1, hs, view);
  });
  this->allocator.release(cnt);
  // Moves x to the next column. Both the recursion above and the caller with a run-time count
  // depend on this step.
  this->axpy(1, ld, x, x, 1);
  virtual_free(Hr);
  virtual_free(Br);
  virtual_free(C);
  virtual_free(Rr);
}

// Orthonormalizes count columns, with count known only at run time, in blocks of up to W. Each
// block is projected against all finished columns and then normalized within itself. With W = 4
// and count = 8, the second block is projected against columns 0 to 3. The register base ends
// count columns further on.
template <vemit::Core core, typename T>
void customGenerator<core, T>::norm_panel(Subregister const& lid, Subregister const& rows, Subregister const& count,
                                          Subregister const& base, Subregister const& ld) {
  const int W = param[2];
  Subregister s = this->alloc_sub(DataType::uq), p = this->alloc_sub(DataType::uq), k = this->alloc_sub(DataType::d),
              c = this->alloc_sub(DataType::d);
  this->opX(Opcode::mov, DataType::uq, exec(1), s, base);
  this->mov(exec(1), k, Immediate::w(0));
  this->opX(Opcode::mov, DataType::d, exec(1), c, RegData(count).setType(DataType::d));
  counted_loop(c, W, [&](int w) {
    this->opX(Opcode::mov, DataType::uq, exec(1), p, s);
    Subregister c2 = this->alloc_sub(DataType::d);
    // Counts the finished columns to project against. It is 0 for the first block, so no
    // projection may run there.
    this->opX(Opcode::mov, DataType::d, exec(1), c2, k);
    counted_loop(c2, W, [&](int t) {
      ort_panel(lid, rows, w, t, p, ld, base, ld);
      this->axpy(t, ld, p, p, 1);
    });
    this->allocator.release(c2);
    // Moves base past the w columns just finished, which keeps it in step with k.
    norm_panel(lid, rows, w, base, ld);
    this->opX(Opcode::add, DataType::d, exec(1), k, k, Immediate(w));
  });
  for (auto r : {s, p, k, c}) this->allocator.release(r);
}

// ---- the kernels --------------------------------------------------------------------------------

// Kind 0: work-group j orthonormalizes cluster j (at most cutoff vectors; of a larger one its first W).
template <vemit::Core core, typename T>
void customGenerator<core, T>::norm_kernel(std::vector<Subregister> a) {
  Subregister n = low_int(a[0]), cl = a[1], cutoff = low_int(a[2]), z = a[3], ldz = low_int(a[4]);
  const int W = param[2], Tn = param[3];
  Subregister lid = GRF(1).uw(0);
  Subregister kk = gid(1);
  // Turns the leading dimension from elements into bytes, the unit of the address arithmetic
  // below.
  this->scal(8, ldz, ldz, 1);
  Subregister start = this->alloc_sub(DataType::d), count = this->alloc_sub(DataType::d);
  const GRF ends = this->alloc(DataType::none), addr = this->alloc(DataType::none);
  FlagRegister f = take_flag();
  vemit::Label other, known;
  // The array at cl holds the end of each cluster, and cluster kk starts where the one before it
  // ends. Group 0 has no predecessor to read, so it takes a branch of its own with start 0.
  this->opX(Opcode::cmp, DataType::ud, cond(vemit::isa::cond_eq, 1) | f, this->null, kk, Immediate(0));
  this->jmpi(~(exec(1) | f), other);
  block_init(cl, nullptr, 1, {GRFRange(uint8_t(addr.getBase()), 1)});
  block_access<0>(DataType::uq, 1, addr, ends);
  this->mov(exec(1), start, Immediate(0));
  this->opX(Opcode::mov, DataType::d, exec(1), count, ends.d(0));
  this->jmpi(exec(1), known);
  this->mark(other);
  this->axpy(8, kk, cl, addr.uq(0), 1);
  // Steps back one entry to load the previous end and this one together. With ends 3 and 7, group
  // 1 gets start 3 and count 4.
  this->opX(Opcode::add, DataType::uq, exec(1), addr.uq(0), addr.uq(0), Immediate(-8));
  block_access<0>(DataType::uq, 2, addr, ends);
  this->opX(Opcode::mov, DataType::d, exec(1), start, ends.d(0));
  // The entries are 64-bit, so dwords 0 and 2 are the low halves of the two.
  this->opX(Opcode::add, DataType::d, exec(1), count, ends.d(2), -ends.d(0));
  this->mark(known);
  this->opX(Opcode::cmp, DataType::d, cond(vemit::isa::cond_gt, 1) | f, this->null, count, cutoff);
  this->mov(exec(1) | f, count, Immediate(W));
  give_flag(f);
  this->axpy(start, ldz, z, z, 1);
  // With several threads per group each one works on its own rows: row_partition supplies the
  // first row, and z moves down by 8 bytes per row.
  if (Tn >= 2) {
    Subregister row = this->alloc_sub(DataType::d);
    row_partition(lid, Tn, n, row);
    this->axpy(8, row, z, z, 1);
    this->allocator.release(row);
  }
  this->allocator.release(start);
  this->allocator.release(ends);
  this->allocator.release(addr);
  virtual_start();
  // This list has to name each value still used after the pool starts; one left out could be
  // overwritten by panel data.
  if (virtual_enabled) virtual_relocate({&lid, &n, &count, &z, &ldz});
  norm_panel(lid, n, count, z, ldz);
  if (virtual_enabled)
    for (auto const& r : virtual_ranges) this->allocator.release(r);
}

// Kind 1: work-group j projects its block of W columns of y against the W columns at z; work-group 0
// then orthonormalizes its block, the next panel.
template <vemit::Core core, typename T>
void customGenerator<core, T>::ort_norm_kernel(std::vector<Subregister> a) {
  // The order of the arguments must match the kernel's: rows, columns, the finished panel, the
  // columns to update, and their common leading dimension.
  Subregister n = low_int(a[0]), m = low_int(a[1]), z = a[2], y = a[3], ldz = low_int(a[4]);
  const int W = param[2], Tn = param[3];
  Subregister lid = GRF(1).uw(0);
  Subregister kk = gid(1);
  this->scal(8, ldz, ldz, 1);
  // From here on kk is the first column of the group's block rather than the group number. It is
  // still 0 for group 0 alone, which the test further down uses.
  if (W != 1) this->scal(W, kk, kk, 1);
  // Columns left from this block onwards, then limited to W. With m = 10, W = 4 and group 2, kk is
  // 8 and the block has 2 columns.
  this->opX(Opcode::add, DataType::d, exec(1), m, m, -RegData(kk).setType(DataType::d));
  this->axpy(kk, ldz, y, y, 1);
  // Both panels move down by the same row offset, since dot and naxpy combine them row by row.
  if (Tn >= 2) {
    Subregister row = this->alloc_sub(DataType::d);
    row_partition(lid, Tn, n, row);
    this->axpy(8, row, y, y, 1);
    this->axpy(8, row, z, z, 1);
    this->allocator.release(row);
  }
  FlagRegister f = take_flag();
  this->opX(Opcode::cmp, DataType::d, cond(vemit::isa::cond_ge, 1) | f, this->null, m, Immediate(W));
  this->mov(exec(1) | f, m, Immediate(W));
  give_flag(f);
  virtual_start();
  // kk is listed too, as it is tested after the projections have used the pool.
  if (virtual_enabled) virtual_relocate({&lid, &kk, &m, &n, &y, &z, &ldz});
  // The projection loop moves y and uses up its counter, while the normalization afterwards needs
  // the start of the block and its width. Hence the copies y0 and cnt.
  Subregister y0 = this->alloc_sub(DataType::uq), cnt = this->alloc_sub(DataType::d);
  this->opX(Opcode::mov, DataType::uq, exec(1), y0, y);
  this->opX(Opcode::mov, DataType::d, exec(1), cnt, m);
  counted_loop(cnt, W, [&](int b) {
    ort_panel(lid, n, b, W, z, ldz, y, ldz);
    this->axpy(b, ldz, y, y, 1);
  });
  this->allocator.release(cnt);
  vemit::Label skip;
  f = take_flag();
  this->opX(Opcode::cmp, DataType::ud, cond(vemit::isa::cond_eq, 1) | f, this->null, kk, Immediate(0));
  this->jmpi(~(exec(1) | f), skip);
  // The flag can go back once the jump is emitted, and norm_panel takes one for itself.
  give_flag(f);
  // Runs after the projection, so the block is already orthogonal to the panel at z and only has
  // to be orthonormalized within itself.
  norm_panel(lid, n, m, y0, ldz);
  this->mark(skip);
  this->allocator.release(y0);
  if (virtual_enabled)
    for (auto const& r : virtual_ranges) this->allocator.release(r);
}

// The member templates are defined in this source file, so each one used from another translation
// unit is instantiated here, for double on the Gen7 core.
template void customGenerator<vemit::Core::Gen7, double>::dot_leaf(
    vemit::Subregister const&, vemit::Subregister const&, int, int, vemit::Subregister const&, vemit::Subregister const&,
    vemit::Subregister const&, vemit::Subregister const&, regMat const&, int, dot_fit const&);
template void customGenerator<vemit::Core::Gen7, double>::naxpy_leaf(int, int, vemit::Subregister const&,
                                                                    vemit::Subregister const&, vemit::Subregister const&,
                                                                    regMat const&, vemit::Subregister const&,
                                                                    vemit::Subregister const&, int, dot_fit const&);
template void customGenerator<vemit::Core::Gen7, double>::norm_kernel(std::vector<vemit::Subregister>);
template void customGenerator<vemit::Core::Gen7, double>::ort_norm_kernel(std::vector<vemit::Subregister>);
template std::vector<vemit::GRFRange> customGenerator<vemit::Core::Gen7, double>::virtual_take(int, int);
template void customGenerator<vemit::Core::Gen7, double>::virtual_free(std::vector<vemit::GRFRange> const&);
template void customGenerator<vemit::Core::Gen7, double>::virtual_relocate(std::vector<vemit::Subregister*> const&);
template void customGenerator<vemit::Core::Gen7, double>::block_advance(vemit::Subregister const&, int,
                                                                       std::vector<vemit::GRFRange> const&);
template void customGenerator<vemit::Core::Gen7, double>::slm_barrier(vemit::GRF const&);
template void customGenerator<vemit::Core::Gen7, double>::reduce(int, int, vemit::GRF const&);
template void customGenerator<vemit::Core::Gen7, double>::deposit(int, vemit::GRF const&, regMat const&, int, int);
template void customGenerator<vemit::Core::Gen7, double>::block_access_slm<0>(int, vemit::GRF const&, regMat const&,
                                                                             int);
template void customGenerator<vemit::Core::Gen7, double>::block_access_slm<1>(int, vemit::GRF const&, regMat const&,
                                                                             int);
template void customGenerator<vemit::Core::Gen7, double>::dot(vemit::Subregister const&, vemit::Subregister const&,
                                                             int, int, vemit::Subregister const&,
                                                             vemit::Subregister const&, vemit::Subregister const&,
                                                             vemit::Subregister const&, regMat const&, int);
template void customGenerator<vemit::Core::Gen7, double>::naxpy(vemit::Subregister const&, vemit::Subregister const&,
                                                               int, int, vemit::Subregister const&,
                                                               vemit::Subregister const&, regMat const&,
                                                               vemit::Subregister const&, vemit::Subregister const&,
                                                               int);
template void customGenerator<vemit::Core::Gen7, double>::ort_panel(vemit::Subregister const&,
                                                                   vemit::Subregister const&, int, int,
                                                                   vemit::Subregister const&, vemit::Subregister const&,
                                                                   vemit::Subregister const&,
                                                                   vemit::Subregister const&);
template void customGenerator<vemit::Core::Gen7, double>::norm_panel(vemit::Subregister const&,
                                                                    vemit::Subregister const&, int,
                                                                    vemit::Subregister const&,
                                                                    vemit::Subregister const&);
template void customGenerator<vemit::Core::Gen7, double>::norm_panel(vemit::Subregister const&,
                                                                    vemit::Subregister const&,
                                                                    vemit::Subregister const&,
                                                                    vemit::Subregister const&,
                                                                    vemit::Subregister const&);

}  // namespace tavrin::qorv::lapack::internal::usm::opt
