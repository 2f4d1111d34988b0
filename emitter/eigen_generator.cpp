// Building blocks of the tridiagonal kernel generator: register matrices and their views, the virtual
// register pool, index vectors, block messages, row partitions and the IEEE division macro.
#include <qorv/emitter/eigen_generator.hpp>

#include "eigen_operands.hpp"

#include <algorithm>
#include <stdexcept>

namespace tavrin::qorv::lapack::internal::usm::opt {

using namespace operands;
using vemit::ExtendedReg;
using vemit::Immediate;
using vemit::Opcode;

// Starts from the requested blocking and shrinks it until the panel of A * P * Q doubles fits in
// 64 registers and, when T is 2 or more, T panels fit in 131072 bytes. The product is formed in
// long long so that large parameters do not overflow.
panel_sizes fit_panel(stevx_param const& param) {
  const int w = param[2], T = param[3];
  int P = param[0] == 1 ? w : (w + 1) / 2, Q = P, A = param[5];
  auto fits = [&] {
    const long long panel = static_cast<long long>(A) * P * Q;
    return (panel + 7) / 8 <= 64 && (T < 2 || 8 * panel * T <= 131072);
  };
  // A drops to 8 and then to 1 before P and Q are touched, after which Q and P are halved in turn,
  // Q first. From A = 8 and P = Q = 16 the panel needs 256 registers; with A = 1 it needs 32 and
  // fits.
  while (!fits()) {
    if (A > 8)
      A = 8;
    else if (A > 1)
      A = 1;
    else if (Q > 1 && Q >= P)
      Q /= 2;
    else if (P > 1)
      P /= 2;
    else
      throw std::invalid_argument("Required SLM or alpha too big");
  }
  // At least 64 bytes are reserved per unit of T, even when the panels themselves are smaller.
  const int slm = T >= 2 ? std::max(64 * T, 8 * A * T * P * Q) : 64 * T;
  return {A, P, Q, slm};
}

namespace {

// Shrinks the blocking by the first applicable step of `steps` until `fits` holds.
template <typename Fits, typename Step>
dot_fit shrink(dot_fit f, Fits const& fits, std::initializer_list<Step> steps) {
  // After one successful step the fit is tested again and the list restarts from its first entry,
  // so the order of steps is the order of preference. Each step reports whether it changed
  // anything; when none did, no smaller blocking is left.
  while (!fits(f)) {
    bool changed = false;
    for (auto const& step : steps)
      if ((changed = step(f))) break;
    if (!changed) throw std::invalid_argument("dot: not enough registers");
  }
  return f;
}

using fit_step = bool (*)(dot_fit&);
bool rows_to(dot_fit& f, int v) { return f.L > v ? (f.L = v, true) : false; }
// Reduces one of the two block sizes per call, mb before nb, so that the fit is tested in between.
bool cols_to(dot_fit& f, int v) {
  if (f.mb > v) return f.mb = v, true;
  if (f.nb > v) return f.nb = v, true;
  return false;
}
// Takes the first size that still equals 2 down to 1, in the order wm, wn, mb, nb.
bool last_step(dot_fit& f) {
  for (int* p : {&f.wm, &f.wn, &f.mb, &f.nb})
    if (*p == 2) return *p = 1, true;
  return false;
}

}  // namespace

// Counts registers for mb + nb columns of L doubles, for wm and wn, for a possible second
// accumulator and one spare. With m = n = 4, L0 = 64 and k = S = 8 that is 64 + 8 + 1 = 73; under
// a budget of 60 L drops to 32, and the count becomes 41.
dot_fit fit_dot(int m, int n, int k, int L0, int S, int budget) {
  auto fits = [&](dot_fit const& f) {
    const int acc = f.mb * f.nb * ((S + 7) / 8);
    // The extra accumulator is charged only when k is below S and the block takes more than 8
    // registers.
    const int extra = k < S && acc > 8 ? acc : 0;
    return budget >= (f.L + 7) / 8 * (f.mb + f.nb) + f.wm + f.wn + extra + 1;
  };
  return shrink<decltype(fits), fit_step>(
      {L0, m, n, m, n}, fits,
      {[](dot_fit& f) { return rows_to(f, 64); }, [](dot_fit& f) { return cols_to(f, 8); },
       [](dot_fit& f) { return rows_to(f, 32); }, [](dot_fit& f) { return f.wm > 4 ? (f.wm = 4, true) : false; },
       [](dot_fit& f) { return f.wn > 4 ? (f.wn = 4, true) : false; }, [](dot_fit& f) { return cols_to(f, 4); },
       [](dot_fit& f) { return rows_to(f, 16); }, [](dot_fit& f) { return f.wm > 2 ? (f.wm = 2, true) : false; },
       [](dot_fit& f) { return f.wn > 2 ? (f.wn = 2, true) : false; }, [](dot_fit& f) { return cols_to(f, 2); },
       [](dot_fit& f) { return rows_to(f, 8); }, last_step});
}

// Same scheme as fit_dot(), but wm is charged twice and there is no accumulator. The steps also
// reduce wm and wn to 4 before they touch the column blocks.
dot_fit fit_naxpy(int m, int n, int L0, int budget) {
  auto fits = [&](dot_fit const& f) { return budget >= (f.L + 7) / 8 * (f.mb + f.nb) + f.wn + 2 * f.wm + 1; };
  return shrink<decltype(fits), fit_step>(
      {L0, m, n, m, n}, fits,
      {[](dot_fit& f) { return rows_to(f, 64); }, [](dot_fit& f) { return f.wm > 4 ? (f.wm = 4, true) : false; },
       [](dot_fit& f) { return f.wn > 4 ? (f.wn = 4, true) : false; }, [](dot_fit& f) { return cols_to(f, 8); },
       [](dot_fit& f) { return rows_to(f, 32); }, [](dot_fit& f) { return cols_to(f, 4); },
       [](dot_fit& f) { return rows_to(f, 16); }, [](dot_fit& f) { return f.wm > 2 ? (f.wm = 2, true) : false; },
       [](dot_fit& f) { return f.wn > 2 ? (f.wn = 2, true) : false; }, [](dot_fit& f) { return cols_to(f, 2); },
       [](dot_fit& f) { return rows_to(f, 8); }, last_step});
}

// ---- register matrices --------------------------------------------------------------------------

template <vemit::Core core, typename T>
customGenerator<core, T>::regMat::regMat(DataType t, vec2<int> sz, std::vector<GRFRange> const& r)
    : type(t), full(sz), offset{0, 0}, size(sz), ranges(r) {
  // Elements are numbered column by column over the full matrix. datamap lists the intervals of
  // these numbers that lie in consecutive registers, one per range at first; the first invalid
  // range ends the list. The remap then cuts off capacity beyond the size of the matrix.
  int start = 0;
  for (auto const& range : ranges) {
    if (range.isInvalid()) break;
    const int capacity = epg() * range.len;
    datamap.emplace_back(start, start + capacity);
    start += capacity;
  }
  datamap = dataremap();
}

// A view allocates nothing: it refers to the registers of the parent and adds its offset to the
// parent's, so views of views work. Its datamap is the parent's, clipped to the view.
template <vemit::Core core, typename T>
customGenerator<core, T>::regMat::regMat(regMat const& parent, vec2<int> sz, vec2<int> off)
    : type(parent.type),
      full(parent.full),
      offset{parent.offset.rows + off.rows, parent.offset.cols + off.cols},
      size(sz),
      ranges(parent.ranges),
      datamap(parent.datamap) {
  datamap = dataremap();
}

// Intersects the register intervals with the elements the view covers. A view of 8 rows from row 8
// in a 16 by 2 matrix covers the intervals 8 to 16 and 24 to 32; a view over full rows forms one
// interval, because its columns adjoin.
template <vemit::Core core, typename T>
std::vector<std::pair<int, int>> customGenerator<core, T>::regMat::dataremap() const {
  std::vector<std::pair<int, int>> candidates;
  if (offset.rows != 0 || size.rows != full.rows) {
    for (int j = 0; j < size.cols; ++j) {
      const int b = (offset.cols + j) * full.rows + offset.rows;
      candidates.emplace_back(b, b + size.rows);
    }
  } else {
    candidates.emplace_back(full.rows * offset.cols, full.rows * (offset.cols + size.cols));
  }
  std::vector<std::pair<int, int>> out;
  for (auto const& p : datamap)
    for (auto const& c : candidates) {
      if (c.second <= p.first) continue;
      // The candidates ascend, so once one starts behind this register interval the later ones do
      // too.
      if (c.first >= p.second) break;
      const int b = std::max(p.first, c.first), e = std::min(p.second, c.second);
      if (b < e) out.emplace_back(b, e);
    }
  return out;
}

// The offset counts elements of the full matrix, not of the view, and is rounded down to the
// register that contains it. The walk over the ranges is needed because they need not be adjacent.
template <vemit::Core core, typename T>
vemit::GRF customGenerator<core, T>::regMat::reg(int off) const {
  if (ranges.empty() || off < 0) throw std::invalid_argument("regMat::reg(off): off is too large");
  int k = off / epg();
  for (auto const& range : ranges) {
    if (range.isInvalid()) throw vemit::invalid_object_exception();
    if (k < range.len) return GRF(GRF(range.base + k).retype(type));
    k -= range.len;
  }
  throw std::invalid_argument("regMat::reg(off): off is too large");
}

template <vemit::Core core, typename T>
void customGenerator<core, T>::clear(regMat const& m) {
  const int epg = m.epg();
  for (auto const& [b, e] : m.datamap) {
    // Whole registers are written from here on, so an interval that starts in mid-register is
    // rejected; its neighbours in that register would be lost.
    if (b % epg) throw std::invalid_argument("offsets not aligned");
    const int L = e - b, c = std::min(L, 16);
    const GRF first = m.reg(b);
    for (int k = 0; k * c < L; ++k) {
      const RegData dst = vec(next(first, k * c / epg), m.type);
      if (m.type == DataType::df)
        this->mov(exec(c), dst, Immediate::df(0.0));
      else
        this->mov(exec(c), dst, Immediate::w(0));
    }
  }
}

// Source and destination may be split into registers differently, so two cursors run over their
// intervals, and each round copies the shorter remainder. A source interval 0 to 32 against
// destination intervals 0 to 16 and 16 to 32 takes two rounds. Copying stops when either side runs
// out.
template <vemit::Core core, typename T>
void customGenerator<core, T>::mcopy(regMat const& src, regMat const& dst) {
  if (src.type != dst.type) throw std::invalid_argument("dst type != src type");
  size_t si = 0, di = 0;
  int sp = 0, dp = 0;
  const int epg = src.epg();
  while (si < src.datamap.size() && di < dst.datamap.size()) {
    const auto& s = src.datamap[si];
    const auto& d = dst.datamap[di];
    const int f = s.first + sp, g = d.first + dp;
    if (f % epg || g % dst.epg()) throw std::invalid_argument("offsets not aligned");
    const int e = std::min(s.second - f, d.second - g), c = std::min(e, 16);
    const GRF from = src.reg(f), to = dst.reg(g);
    for (int k = 0; k * c < e; ++k)
      this->opX(Opcode::mov, DataType::none, exec(c), vec(next(to, k * c / epg), dst.type),
                vec(next(from, k * c / epg), src.type));
    sp += e, dp += e;
    // A cursor moves to the next interval once its current one is used up; both may move in the
    // same round.
    if (s.first + sp >= s.second) ++si, sp = 0;
    if (d.first + dp >= d.second) ++di, dp = 0;
  }
}

// ---- the virtual register pool ------------------------------------------------------------------

template <vemit::Core core, typename T>
void customGenerator<core, T>::virtual_setup(int grf, bool enabled) {
  // Lays the register file out as rows of 32 registers and gives the pool the tail of each row.
  // For 256 registers there are 8 rows and s is 2, so each row gives registers 2 to 31, which
  // makes 8 * 30 = 240.
  virtual_budget = 240;
  virtual_ranges.clear();
  const int rows = grf / 32;
  if (rows > 0) {
    const int s = (grf - 240) / rows;
    for (int i = 0; i < rows; ++i) virtual_ranges.emplace_back(uint8_t(32 * i + s), uint8_t(32 - s));
  }
  // True means taken. Everything starts as taken and only pool registers are freed, so the search
  // in virtual_alloc_list() cannot pick a register outside the pool.
  virtual_mask.assign(size_t(grf), true);
  if (enabled)
    for (auto const& r : virtual_ranges)
      for (int k = 0; k < r.len; ++k) virtual_mask[size_t(r.base + k)] = false;
  virtual_enabled = enabled;
}

// Claims the pool from the ordinary allocator, so that alloc() and the virtual calls cannot hand
// out the same register. It has to run after start(), which sets the grf_count tested here.
template <vemit::Core core, typename T>
void customGenerator<core, T>::virtual_start() {
  if (!virtual_enabled) return;
  for (auto const& r : virtual_ranges) {
    if (r.isInvalid()) throw vemit::invalid_object_exception();
    if (r.base + r.len > this->grf_count) throw grf_out_of_range();
    for (int k = 0; k < r.len; ++k) this->allocator.claim(GRF(r.base + k));
  }
}

template <vemit::Core core, typename T>
std::vector<vemit::GRFRange> customGenerator<core, T>::virtual_alloc_list(int n, int col0, int row0, int minlen,
                                                                          int rows) {
  // With the pool disabled the request becomes one contiguous range from the ordinary allocator,
  // and the placement arguments are ignored.
  if (!virtual_enabled) return this->alloc_list(n, 1);
  const int R = int(virtual_mask.size()) / 32;
  // Without a given row count, the request is spread over as many rows as minlen allows. For n =
  // 10 and minlen = 4 with 8 rows free from row0, that is 3 rows of 4 registers, so 12 are
  // reserved.
  if (rows == -1) rows = std::min(ceil_div(n, minlen), R - row0);
  const int len = std::max(ceil_div(n, rows), minlen);
  int remaining = rows * len;
  std::vector<GRFRange> out;
  // Finds free blocks of k rows by l columns, starting at row0 and col0, until the request is met.
  // Each row of a block becomes a range of its own.
  auto place = [&](int l, int k) {
    if (R - k < row0 || 32 - l < col0) return;
    for (int j = row0; j <= R - k && remaining > 0; ++j)
      for (int i = col0; i <= 32 - l && remaining > 0; ++i) {
        bool taken = false;
        for (int r = 0; r < k && !taken; ++r)
          for (int c = 0; c < l && !taken; ++c) taken = virtual_mask[size_t(32 * (j + r) + i + c)];
        if (taken) continue;
        for (int r = 0; r < k; ++r) {
          for (int c = 0; c < l; ++c) virtual_mask[size_t(32 * (j + r) + i + c)] = true;
          out.emplace_back(uint8_t(32 * (j + r) + i), uint8_t(l));
        }
        remaining -= l * k;
        if (remaining < 0) throw std::invalid_argument("Virtual allocate granularity error");
      }
  };
  // Tries the whole block first, then columns one register wide, then single registers. Callers
  // therefore have to expect more and shorter ranges than they asked for, which regMat hides from
  // them.
  place(len, rows);
  if (remaining > 0) place(1, rows);
  if (remaining > 0) place(1, 1);
  if (remaining > 0) throw std::invalid_argument("can't virtual allocate regs");
  return out;
}

template <vemit::Core core, typename T>
vemit::GRF customGenerator<core, T>::virtual_alloc(int col0, int row0) {
  // The pool variant takes the first free register at or beyond the given column and row.
  if (!virtual_enabled) return this->alloc(DataType::none);
  return GRF(virtual_alloc_list(1, col0, row0, 1, 1)[0]);
}

// ---- index vectors ------------------------------------------------------------------------------

template <vemit::Core core, typename T>
vemit::Subregister customGenerator<core, T>::gid(int dim) {
  // Emits global id = local id + group id * local size for one dimension; no global offset is
  // added. The caller releases the returned subregister.
  Subregister g = this->alloc_sub(DataType::ud);
  // The local ids are read as packed words of r1, which this code relies on only for a simd of 1.
  // On failure g is returned first, since the exception leaves the caller nothing to release.
  if (dim >= this->interface.localIDDimensions || this->interface.simd != 1) {
    this->allocator.release(g);
    throw vemit::unknown_argument_exception();
  }
  RegData size;
  try {
    size = this->interface.getLocalSize(dim);
  } catch (...) {
    this->allocator.release(g);
    throw;
  }
  // Dimensions 0, 1 and 2 take their group id from dwords 1, 6 and 7 of r0.
  static constexpr int group_dword[3] = {1, 6, 7};
  const RegData local = GRF(1).uw(dim);
  const RegData group = GRF(0).ud(group_dword[dim]);
  // Uses the low word of the local size, so the size has to fit in 16 bits. A dword at offset 3 is
  // word 6.
  const RegData lsize = RegData(size).setType(DataType::uw).setOffset(size.getOffset() * 2);
  this->mad(exec(1), g, local, group, lsize);
  return g;
}

// Fills one register with the words 0 to n - 1, for at most 32 lanes. A uv immediate packs eight
// 4-bit values, lowest first, so two of them give 0 to 15; the rest is the first words plus 16.
template <vemit::Core core, typename T>
std::vector<vemit::GRFRange> customGenerator<core, T>::make_seq(int n) {
  n = std::min(n, 32);
  std::vector<GRFRange> r{this->alloc_range(1)};
  const GRF g = r[0];
  this->mov(exec(std::min(n, 8)), vec(g, DataType::uw), Immediate::uv(0x76543210));
  if (n > 8) this->mov(exec(std::min(n - 8, 8)), g.uw(8)(1), Immediate::uv(0xfedcba98));
  if (n > 16)
    this->opX(Opcode::add, DataType::none, exec(n - 16), g.uw(16)(1), g.uw(0)(1), Immediate::w(16));
  return r;
}

template <vemit::Core core, typename T>
std::vector<vemit::GRFRange> customGenerator<core, T>::make_range(int n, std::vector<GRFRange> const& seq,
                                                                  int step) {
  if (n > 32) throw std::invalid_argument("make_range: n > 32");
  // Each lane gets 64 bits, so eight lanes share a register.
  std::vector<GRFRange> out{this->alloc_range(ceil_div(n, 8))};
  set_range(n, seq, step, out);
  return out;
}

namespace {
// Chooses the shortest immediate that holds the step: 100 goes as w, 40000 as uw and 70000 as d.
Immediate step_immediate(int step) {
  if (step >= -32768 && step <= 32767) return Immediate::w(int16_t(step));
  if (step >= 0 && step <= 65535) return Immediate::uw(uint16_t(step));
  return Immediate::d(step);
}
}  // namespace

template <vemit::Core core, typename T>
template <typename Step>
void customGenerator<core, T>::set_range_with(int n, std::vector<GRFRange> const& seq, Step const& step,
                                              std::vector<GRFRange> const& out) {
  // Writes lane * step into 64-bit slots: the product goes to the low dword and zero to the high
  // one. The value is thus zero-extended, so products have to be non-negative and fit in 32 bits.
  // Lane 3 with a step of 16 receives 48.
  if (n > 32) throw std::invalid_argument("set_range: n > 32");
  const GRF s = seq.at(0), o = out.at(0);
  // At most 16 lanes are written per instruction, which is two registers of 64-bit slots; 32 lanes
  // take two rounds.
  const int c = std::min(n, 16);
  for (int k = 0; k < n; k += c) {
    const GRF reg = next(o, k / 8);
    this->mov(exec(c), reg.ud(2 * (k % 8) + 1)(2), Immediate::w(0));
    this->opX(Opcode::mul, DataType::none, exec(c), reg.ud(2 * (k % 8))(2), s.uw(k)(1), step);
  }
}

template <vemit::Core core, typename T>
void customGenerator<core, T>::set_range(int n, std::vector<GRFRange> const& seq, int step,
                                         std::vector<GRFRange> const& out) {
  set_range_with(n, seq, step_immediate(step), out);
}

template <vemit::Core core, typename T>
void customGenerator<core, T>::set_range(int n, std::vector<GRFRange> const& seq, Subregister const& step,
                                         std::vector<GRFRange> const& out) {
  set_range_with(n, seq, step, out);
}

// Jumps to end unless j < m, compared as signed integers. The flag can be given back at once,
// because the jump that reads it has already been emitted.
template <vemit::Core core, typename T>
void customGenerator<core, T>::range_test(Subregister const& j, Subregister const& m, vemit::Label& end) {
  FlagRegister f = take_flag();
  this->opX(Opcode::cmp, DataType::d, cond(vemit::isa::cond_lt, 1) | f, this->null, RegData(j).setType(DataType::d), m);
  this->jmpi(~(exec(1) | f), end);
  give_flag(f);
}

// Builds a mask of min(m - j, V) low bits: for m = 10, j = 6 and V = 8 it is (1 << 4) - 1 = 0xF.
// It expects j not to exceed m, which a preceding range_test() can ensure. The caller owns the
// flag and returns it with give_flag().
template <vemit::Core core, typename T>
vemit::FlagRegister customGenerator<core, T>::lane_mask(Subregister const& m, Subregister const& j, int V) {
  const auto one = exec(1);
  Subregister mp = this->alloc_sub(DataType::d);
  this->opX(Opcode::add, DataType::d, one, mp, m, -RegData(j).setType(DataType::d));
  // A sel with a less-than condition yields the smaller of its two operands.
  this->opX(Opcode::sel, DataType::d, cond(vemit::isa::cond_lt, 1), mp, mp, Immediate(V));
  FlagRegister mask = take_flag();
  this->mov(one, mask, Immediate::uw(1));
  this->opX(Opcode::shl, DataType::uw, one, mask, mask, mp);
  this->opX(Opcode::add, DataType::uw, one, mask, mask, Immediate::w(-1));
  this->allocator.release(mp);
  return mask;
}

// Gives lane k the address base + k * step, where the step is in bytes and comes from a register
// if one is passed, else from fixed.
template <vemit::Core core, typename T>
void customGenerator<core, T>::lane_addresses(int W, std::vector<GRFRange> const& seq, std::vector<GRFRange> const& out,
                                              Subregister const& base, Subregister const* step, int fixed) {
  if (step)
    set_range(W, seq, *step, out);
  else
    set_range(W, seq, fixed, out);
  for (int k = 0; k < W; k += 8)
    this->opX(Opcode::add, DataType::uq, exec(std::min(8, W - k)), vec(out[0][k / 8], DataType::uq),
              vec(out[0][k / 8], DataType::uq), base);
}

// Moves the address of each lane on by the given number of doubles, 8 bytes apiece. An empty list
// is accepted and emits nothing.
template <vemit::Core core, typename T>
void customGenerator<core, T>::lane_step(std::vector<GRFRange> const& A, int W, int rows) {
  if (A.empty()) return;
  for (int k = 0; k < W; k += 8)
    this->opX(Opcode::add, DataType::uq, exec(std::min(8, W - k)), vec(A[0][k / 8], DataType::uq),
              vec(A[0][k / 8], DataType::uq), Immediate(8 * rows));
}

// Transfers count columns of the staging matrix in messages of up to 4. As v is not shortened for
// a tail, count has to be below 4 or a multiple of it. The addresses advance after every message,
// so on return A points behind the transferred data, ready for the next call.
template <vemit::Core core, typename T>
void customGenerator<core, T>::lane_transfer(bool store, std::vector<GRFRange> const& A, regMat const& stage, int first,
                                             int count, int W, FlagRegister const& mask) {
  for (int s = 0; s < count; s += std::min(4, count)) {
    const int v = std::min(4, count);
    if (store)
      scatter_access<1>(v, W, A, regMat(stage, {W, v}, {0, first + s}), mask);
    else
      scatter_access<0>(v, W, A, regMat(stage, {W, v}, {0, first + s}), mask);
    lane_step(A, W, v);
  }
}

template <vemit::Core core, typename T>
std::pair<vemit::Subregister, vemit::Subregister> customGenerator<core, T>::column_steps(int w, int cols,
                                                                                        Subregister const& ld,
                                                                                        std::vector<Subregister>& keep) {
  // One block covers all columns, so no step is needed and both results stay invalid; callers must
  // not use them as operands.
  if (w >= cols) return {Subregister(), Subregister()};
  Subregister fwd = this->alloc_sub(DataType::d), back = this->alloc_sub(DataType::d);
  // The forward step moves w columns on, and the other returns from the last block to the first.
  // With w = 2 and cols = 6 the blocks start at columns 0, 2 and 4, so the steps are 2 * ld and -4
  // * ld. Both are added to keep, whose owner releases them.
  this->scal(w, ld, fwd, 1);
  this->scal(w - cols, ld, back, 1);
  keep.push_back(fwd), keep.push_back(back);
  return {fwd, back};
}

template <vemit::Core core, typename T>
std::vector<vemit::GRFRange> customGenerator<core, T>::single_ranges(std::vector<GRFRange> const& list, int w) {
  // Splits a list of ranges into ranges of one register by viewing it as a matrix with one
  // register per column: a range of two at r10 and one at r20 give r10, r11 and r20.
  std::vector<GRFRange> out;
  const regMat m(DataType::uq, {8, w}, list);
  for (int i = 0; i < w; ++i) out.emplace_back(uint8_t(m.reg(8 * i).getBase()), 1);
  return out;
}

// ---- block messages -----------------------------------------------------------------------------

template <vemit::Core core, typename T>
void customGenerator<core, T>::block_init(Subregister const& base, Subregister const* stride, int count,
                                          std::vector<GRFRange> const& hdrs) {
  // Header i receives base + i * stride in its first qword, each derived from the one before, so
  // the order matters. The stride is in bytes and may be a null pointer only when count is 1.
  const regMat h(DataType::uq, {8, count}, hdrs);
  this->opX(Opcode::mov, DataType::uq, exec(1), h.reg(0).uq(0), base);
  for (int i = 1; i < count; ++i)
    this->opX(Opcode::add, DataType::uq, exec(1), h.reg(8 * i).uq(0), h.reg(8 * (i - 1)).uq(0), *stride);
}

template <vemit::Core core, typename T>
template <int accessType>
void customGenerator<core, T>::block_message(DataType t, int v, GRF const& hdr, GRF const& data, bool slm) {
  // Emits one message that moves v consecutive elements between memory and the registers from data
  // onwards. An accessType of 1 stores and any other value loads; slm switches from 64-bit
  // addresses to shared local memory.
  uint32_t desc = 0, exdesc = 0;
  const auto one = exec(1);
  const int size = vemit::bytes(t);
  const vemit::DataSpecLSC layout = size == 8 ? vemit::D64 : size == 4 ? vemit::D32 : size == 2 ? vemit::D16 : vemit::D8;
  const auto address = slm ? vemit::AddressBase::SLM() : vemit::AddressBase::A64();
  if (accessType == 1)
    vemit::encodeStoreDescriptors(this->hw, desc, exdesc, one, layout.cache(7)(v), address, vemit::GRFDisp{hdr, 0});
  else
    vemit::encodeLoadDescriptors(this->hw, desc, exdesc, one, data, layout.cache(4)(v), address,
                                 vemit::GRFDisp{hdr, 0});
  // The low five bits of the extended descriptor name the unit that receives the message. A store
  // passes its data as the second source and has no destination; a load does the reverse.
  this->opSend(Opcode::send, one, static_cast<vemit::SharedFunction>(exdesc & 0x1F),
               accessType == 1 ? RegData(this->null) : RegData(data), hdr,
               accessType == 1 ? RegData(data) : RegData(this->null), -1, exdesc, desc);
}

template <vemit::Core core, typename T>
template <int accessType>
void customGenerator<core, T>::block_access(DataType t, int v, GRF const& hdr, GRF const& data) {
  block_message<accessType>(t, v, hdr, data, false);
}

template <vemit::Core core, typename T>
template <int accessType>
void customGenerator<core, T>::block_access(int v, int count, std::vector<GRFRange> const& hdrs, regMat const& m) {
  // A message fills registers in sequence, so a column split over separate ranges cannot be
  // served. Intervals shorter than v are refused before anything is emitted.
  for (auto const& [b, e] : m.datamap)
    if (e - b < v) throw std::invalid_argument("Trying access non-contig area");
  const regMat h(DataType::uq, {8, count}, hdrs);
  for (int j = 0; j < count; ++j)
    block_message<accessType>(m.type, v, h.reg(8 * j), m.reg((m.offset.cols + j) * m.full.rows + m.offset.rows),
                              false);
}

template <vemit::Core core, typename T>
template <int accessType>
void customGenerator<core, T>::block_access_advance(int n, int count, std::vector<GRFRange> const& hdrs,
                                                    regMat const& m) {
  // The chunk is the smallest of n, 64 elements and the shortest contiguous interval, so no
  // message crosses a gap between ranges. For n = 128 doubles in one piece, each column takes two
  // messages of 64.
  int h = std::min(n, 64);
  for (auto const& [b, e] : m.datamap) h = std::min(h, e - b);
  const regMat hm(DataType::uq, {8, count}, hdrs);
  const int start = m.offset.cols * m.full.rows + m.offset.rows;
  for (int c = 0; c < count; ++c) {
    const GRF hdr = hm.reg(8 * c);
    // Called for its range check alone: it throws if the column lies outside the registers, before
    // a message for it is emitted.
    m.reg(start + c * m.size.rows);
    for (int s = 0; s < n; s += h) {
      block_message<accessType>(m.type, h, hdr, m.reg(start + c * m.size.rows + s), false);
      // Advances the header by the bytes just moved, 512 for 64 doubles. The headers are left
      // behind the data, so a following call continues from there.
      this->opX(Opcode::add, DataType::uq, exec(1), hdr.uq(0), hdr.uq(0), Immediate::w(int16_t(h * vemit::bytes(m.type))));
    }
  }
}

// Moves all headers by inc bytes; a zero step costs no instruction.
template <vemit::Core core, typename T>
void customGenerator<core, T>::block_advance(int inc, int count, std::vector<GRFRange> const& hdrs) {
  if (inc == 0) return;
  const regMat h(DataType::uq, {8, count}, hdrs);
  for (int i = 0; i < count; ++i)
    this->opX(Opcode::add, DataType::uq, exec(1), h.reg(8 * i).uq(0), h.reg(8 * i).uq(0), Immediate(inc));
}

template <vemit::Core core, typename T>
void customGenerator<core, T>::row_partition(Subregister const& part, int parts, Subregister const& count,
                                             Subregister const& first) {
  // Splits count rows among parts so that each part but the last gets a multiple of 8. parts has
  // to be a power of two, since division and remainder are done by shift and mask. count is both
  // input and output. For 110 rows and 4 parts the shares are 32, 24, 24 and 30, starting at 0,
  // 32, 56 and 80.
  int L = 0;
  while ((1 << L) < parts) ++L;
  Subregister q = this->alloc_sub(DataType::d), r = this->alloc_sub(DataType::d), q8 = this->alloc_sub(DataType::d),
              x = this->alloc_sub(DataType::d), nb = this->alloc_sub(DataType::d), rx = this->alloc_sub(DataType::d);
  const auto one = exec(1);
  const RegData cnt = RegData(count).setType(DataType::d), fst = RegData(first).setType(DataType::d);
  const RegData prt = RegData(part);
  this->opX(Opcode::shr, DataType::d, one, q, cnt, Immediate::w(int16_t(L)));
  this->opX(Opcode::and_, DataType::d, one, r, cnt, Immediate::w(int16_t(parts - 1)));
  // q8 is the even share rounded down to 8 rows. What the rounding takes from all parts together
  // is x, which is dealt out again as nb blocks of 8 with rx rows left over. In the example q =
  // 27, q8 = 24, x = 12, nb = 1 and rx = 4.
  this->opX(Opcode::shr, DataType::d, one, q8, q, Immediate::w(3));
  this->opX(Opcode::shl, DataType::d, one, q8, q8, Immediate::w(3));
  this->opX(Opcode::and_, DataType::d, one, x, q, Immediate::w(7));
  this->opX(Opcode::shl, DataType::d, one, x, x, Immediate::w(int16_t(L)));
  this->opX(Opcode::shr, DataType::d, one, nb, x, Immediate::w(3));
  this->opX(Opcode::and_, DataType::d, one, rx, x, Immediate::w(7));
  // From here on count is overwritten, so everything derived from its input value has to be
  // computed above.
  this->opX(Opcode::mov, DataType::d, one, cnt, q8);
  this->opX(Opcode::add, DataType::d, one, r, r, rx);
  this->opX(Opcode::mul, DataType::d, one, fst, prt, q8);
  FlagRegister f = take_flag();
  vemit::Label other, done;
  // The first nb parts take one more block, and their start shifts by one block for each part
  // before them.
  this->opX(Opcode::cmp, DataType::d, cond(vemit::isa::cond_lt, 1) | f, this->null, prt, nb);
  this->jmpi(~(one | f), other);
  give_flag(f);
  this->opX(Opcode::shl, DataType::d, one, x, prt, Immediate::w(3));
  this->opX(Opcode::add, DataType::d, one, fst, fst, x);
  this->opX(Opcode::add, DataType::d, one, cnt, cnt, Immediate::w(8));
  this->jmpi(one, done);
  this->mark(other);
  // The remaining parts start behind all nb extra blocks. As nb is less than parts, the last part
  // comes through here, so the remainder r is not lost.
  this->opX(Opcode::shl, DataType::d, one, nb, nb, Immediate::w(3));
  this->opX(Opcode::add, DataType::d, one, fst, fst, nb);
  FlagRegister g = take_flag();
  this->opX(Opcode::cmp, DataType::d, cond(vemit::isa::cond_eq, 1) | g, this->null, prt, Immediate::w(int16_t(parts - 1)));
  // Predicated on the last part, which takes the rows that fill no block of 8: 2 + 4 = 6 in the
  // example.
  this->opX(Opcode::add, DataType::d, one | g, cnt, cnt, r);
  give_flag(g);
  this->mark(done);
  for (auto s : {q, r, q8, x, nb, rx}) this->allocator.release(s);
}

// ---- division -----------------------------------------------------------------------------------

template <vemit::Core core, typename T>
void customGenerator<core, T>::div_ieee(int n, GRF const& a, GRF const& b, GRF const& q) {
  // Computes q = a / b for n doubles by refining an approximate reciprocal of b. q receives the
  // first approximation while a and b are still needed, so it must not overlap them. For n = 16
  // the temporaries take 12 registers.
  FlagRegister f = take_flag();
  const int e = ceil_div(n, 8);
  const GRFRange Z = this->alloc_range(e), O = this->alloc_range(e), Tr = this->alloc_range(4 * e);
  const auto v = [&](GRF g) { return vec(g, DataType::df); };
  const GRF T0 = Tr[0], T1 = Tr[e], T2 = Tr[2 * e], T3 = Tr[3 * e];
  this->mov(exec(n), v(Z), Immediate::df(0.0));
  this->mov(exec(n), v(O), Immediate::df(1.0));
  // invm sets the flag in lanes whose result needs no refinement; the steps below are predicated
  // on its inverse, so those lanes keep the value written here.
  this->opMath(Opcode::math, DataType::df, cond(vemit::isa::cond_eq, n) | f, vemit::MathFunction::invm,
               ExtendedReg{v(q), 0}, ExtendedReg{v(a), 8}, ExtendedReg{v(b), 8});
  const auto p = ~(exec(n) | f);
  // The number beside a register selects the extra precision bits that go with its value, and 8
  // stands for none. A value has to be read with the number it was last written with: T0 is
  // written with 1 and read with 1, then rewritten with 7 and read with 7.
  const auto x = [&](RegData r, uint8_t m) { return ExtendedReg{r, m}; };
  constexpr uint8_t none = 8;
  // Each madm gives its first source plus the product of the other two. This one forms the first
  // quotient a * q; the next two give the error 1 - b * q of the reciprocal and the remainder a -
  // b * T0.
  this->madm(p, x(v(T0), 1), x(v(Z), none), x(v(a), none), x(v(q), 0));
  this->madm(p, x(acc(0), 2), x(v(O), none), x(-v(b), none), x(v(q), 0));
  this->madm(p, x(v(T1), 3), x(v(a), none), x(-v(b), none), x(v(T0), 1));
  // T2 is the improved reciprocal, T3 its error, and the next write to q improves it further. T0
  // then becomes the second quotient, corrected by its remainder T1.
  this->madm(p, x(v(T2), 4), x(v(q), 0), x(acc(0), 2), x(v(q), 0));
  this->madm(p, x(v(T3), 5), x(v(O), none), x(-v(b), none), x(v(T2), 4));
  this->madm(p, x(v(q), 6), x(v(q), 0), x(acc(0), 2), x(v(T2), 4));
  this->madm(p, x(v(T0), 7), x(v(T0), 1), x(v(T1), 3), x(v(T2), 4));
  this->madm(p, x(v(T2), 0), x(v(T2), 4), x(v(q), 6), x(v(T3), 5));
  this->madm(p, x(v(T1), 1), x(v(a), none), x(-v(b), none), x(v(T0), 7));
  // Adds the last remainder times the best reciprocal to the quotient and writes a plain double
  // without extra bits.
  this->madm(p, x(v(q), none), x(v(T0), 7), x(v(T1), 1), x(v(T2), 0));
  give_flag(f);
  this->allocator.release(Z);
  this->allocator.release(O);
  this->allocator.release(Tr);
}

template <vemit::Core core, typename T>
void customGenerator<core, T>::div_ieee_safe(int n, GRF const& a, GRF const& b, GRF const& q, Subregister const& ulp,
                                             Subregister const& smln, Subregister const& bign) {
  // Divides a by b after adjusting lanes whose quotient could overflow. A small b is scaled up
  // together with a when that suffices; otherwise it is pushed away from zero by a growing amount
  // and tested again. The adjustments work on copies, so a and b are not changed unless q shares
  // their registers.
  const int e = ceil_div(n, 8);
  const GRFRange A = this->alloc_range(e), B = this->alloc_range(e), D = this->alloc_range(e);
  Subregister one = this->alloc_sub(DataType::df), two = this->alloc_sub(DataType::df),
              zero = this->alloc_sub(DataType::df), m = this->alloc_sub(DataType::uw), t = this->alloc_sub(DataType::uw),
              u = this->alloc_sub(DataType::uw);
  FlagRegister fa = take_flag(), fb = take_flag();
  const auto v = [](GRF g) { return vec(g, DataType::df); };
  const RegData vA = v(A[0]), vB = v(B[0]), vD = v(D[0]), vq = v(q);
  const auto s1 = exec(1);
  // A compare predicated on the flag it writes: disabled lanes keep their bits.
  const auto keep = [&](uint32_t c, FlagRegister f) {
    return cond(c, n) | f | InstructionModifier(uint64_t(1) << 16);
  };
  this->mov(s1, one, Immediate::df(1.0));
  this->mov(s1, two, Immediate::df(2.0));
  this->mov(s1, zero, Immediate::df(0.0));
  this->opX(Opcode::mov, DataType::df, exec(n), vA, v(a));
  this->opX(Opcode::mov, DataType::df, exec(n), vB, v(b));
  // D is the perturbation, starting at ulp with the sign of b so that adding it enlarges |b|. ulp
  // must not be zero, or a lane with b = 0 would stay in the loop for ever.
  this->opX(Opcode::mov, DataType::df, exec(n), vD, ulp);
  this->opX(Opcode::cmp, DataType::df, cond(vemit::isa::cond_lt, n) | fa, this->null, vB, zero);
  this->opX(Opcode::mov, DataType::df, exec(n) | fa, vD, -vD);
  // All lanes start active. The compare at the head needs these bits, because it can clear them
  // but not set them.
  this->mov(s1, fa, Immediate::uw(0xFFFF));
  vemit::Label head;
  this->mark(head);
  // Lanes with |b| of 1 or more are done and leave the loop.
  this->opX(Opcode::cmp, DataType::df, keep(vemit::isa::cond_lt, fa), this->null, vB.abs(), one);
  this->opX(Opcode::mov, DataType::uw, s1, m, fa);
  // q serves as scratch for the limit |b| * bign; the division at the end overwrites it.
  this->opX(Opcode::mul, DataType::df, exec(n) | fa, vq, vB.abs(), bign);
  this->opX(Opcode::cmp, DataType::df, cond(vemit::isa::cond_lt, n) | fb, this->null, vB.abs(), smln);
  this->opX(Opcode::mov, DataType::uw, s1, t, fb);
  // Splits the active lanes into u, with |b| of at least smln, and t, with |b| below it. On a
  // logical instruction the minus sign inverts the bits, and u has to be formed before t is
  // masked.
  this->opX(Opcode::and_, DataType::uw, s1, u, -t, m);
  this->opX(Opcode::and_, DataType::uw, s1, t, t, m);
  this->opX(Opcode::mov, DataType::uw, s1, fb, t);
  // Narrows t to lanes where b is not zero and |a| is within the limit. For these, scaling both
  // operands by bign keeps the quotient, so they are finished.
  this->opX(Opcode::cmp, DataType::df, keep(vemit::isa::cond_gt, fb), this->null, vB.abs(), zero);
  this->opX(Opcode::cmp, DataType::df, keep(vemit::isa::cond_le, fb), this->null, vA.abs(), vq);
  this->opX(Opcode::mov, DataType::uw, s1, t, fb);
  this->opX(Opcode::mul, DataType::df, exec(n) | fb, vA, vA, bign);
  this->opX(Opcode::mul, DataType::df, exec(n) | fb, vB, vB, bign);
  this->opX(Opcode::and_, DataType::uw, s1, m, m, -t);
  this->opX(Opcode::mov, DataType::uw, s1, fb, u);
  // Lanes of u whose |a| is within the limit can be divided as they are, so they leave unscaled.
  this->opX(Opcode::cmp, DataType::df, keep(vemit::isa::cond_le, fb), this->null, vA.abs(), vq);
  this->opX(Opcode::mov, DataType::uw, s1, u, fb);
  this->opX(Opcode::and_, DataType::uw, s1, m, m, -u);
  this->opX(Opcode::mov, DataType::uw, s1, fa, m);
  // What remains would overflow or divide by zero, so b moves by D, and D doubles for the next
  // round. With a = 0 and b = 0, b becomes ulp; once that lies within the limits the quotient is
  // 0.
  this->opX(Opcode::add, DataType::df, exec(n) | fa, vB, vB, vD);
  this->opX(Opcode::mul, DataType::df, exec(n) | fa, vD, vD, two);
  // Repeats while at least one lane is active; finished lanes stay out through the predicates.
  this->while_(exec(n) | fa, head);
  // The flags and D go back before div_ieee() is called, because it takes a flag and registers of
  // its own.
  give_flag(fb);
  give_flag(fa);
  for (auto s : {one, two, zero, m, t, u}) this->allocator.release(s);
  this->allocator.release(D);
  div_ieee(n, A[0], B[0], q);
  this->allocator.release(A);
  this->allocator.release(B);
}

// Each flag taken here has to be returned through give_flag(); the emitters above hold up to three
// at once, two in div_ieee_safe() and one in the division it calls after releasing them.
template <vemit::Core core, typename T>
vemit::FlagRegister customGenerator<core, T>::take_flag() {
  return this->allocator.alloc_flag(true);
}

template <vemit::Core core, typename T>
void customGenerator<core, T>::give_flag(FlagRegister f) {
  this->allocator.release(f);
}

// This instantiates the ordinary members. Member templates are not included, so each access type
// that other sources call needs its own line below.
template class customGenerator<vemit::Core::Gen7, double>;
// orthogonalization.cpp calls block_message too: an implicit instance of it exists only where the optimizer
// keeps an out-of-line copy, and at -O3 it inlines every call of this file.
template void customGenerator<vemit::Core::Gen7, double>::block_message<0>(vemit::DataType, int, vemit::GRF const&,
                                                                          vemit::GRF const&, bool);
template void customGenerator<vemit::Core::Gen7, double>::block_message<1>(vemit::DataType, int, vemit::GRF const&,
                                                                          vemit::GRF const&, bool);
template void customGenerator<vemit::Core::Gen7, double>::block_access<0>(vemit::DataType, int, vemit::GRF const&,
                                                                         vemit::GRF const&);
template void customGenerator<vemit::Core::Gen7, double>::block_access<1>(vemit::DataType, int, vemit::GRF const&,
                                                                         vemit::GRF const&);
template void customGenerator<vemit::Core::Gen7, double>::block_access<0>(int, int, std::vector<vemit::GRFRange> const&,
                                                                         regMat const&);
template void customGenerator<vemit::Core::Gen7, double>::block_access<1>(int, int, std::vector<vemit::GRFRange> const&,
                                                                         regMat const&);
template void customGenerator<vemit::Core::Gen7, double>::block_access_advance<0>(
    int, int, std::vector<vemit::GRFRange> const&, regMat const&);
template void customGenerator<vemit::Core::Gen7, double>::block_access_advance<1>(
    int, int, std::vector<vemit::GRFRange> const&, regMat const&);

}  // namespace tavrin::qorv::lapack::internal::usm::opt
