// The unpivoted LU kernels of the solver generator and the lookup that chooses, packages, registers
// and caches them. Every kernel is a right-looking elimination over square tiles. The diagonal tile
// and the panels below and right of it are one routine: for the columns l of the diagonal tile whose
// pivot is not zero, scale the rows of a range in column l by the pivot's reciprocal (when asked)
// and subtract column l times row l from the columns of a range, a column's rows moving between
// memory and registers in runs of eight elements, the last one lane-masked. A trailing tile stays in
// registers while the step's columns update it. A work-group's threads take the tiles in turn and
// meet at a fence and barrier between the phases; pointers walk the matrix, so the loops form no
// products.
#include <qorv/emitter/solver_generator.hpp>

#include <algorithm>
#include <ostream>
#include <stdexcept>
#include <string>

#include <qorv/emitter/common_generator.hpp>
#include <qorv/emitter/generated_kernels.hpp>
#include <qorv_sycl_blas.hpp>
#include <qorv/plans/data_centre.hpp>

namespace tavrin::qorv::lapack::internal {
namespace {

using vemit::DataType;
using vemit::FlagRegister;
using vemit::GRF;
using vemit::Immediate;
using vemit::InstructionModifier;
using vemit::Label;
using vemit::Opcode;
using vemit::RegData;

using generator = commonGenerator<vemit::Core::Gen7, double>;

InstructionModifier one() { return InstructionModifier::exec(1); }
InstructionModifier cond(std::uint32_t c) { return InstructionModifier::cond(c); }
constexpr std::uint32_t sync_bar = 0xE;  // the sync function that waits for the work-group barrier
// What a complex pivot below the smallest normal number is multiplied by before its reciprocal is
// formed: its larger part then lies between 2^-74 and 2^-22 (2^-49 and 2^-26 in float).
constexpr double tiny_scale_double = 0x1p1000;
constexpr float tiny_scale_float = 0x1p100f;

// The element type of a type code: complex or real, the type and bytes of one component.
struct element {
  bool cmplx;
  DataType dt;
  int comp;
  int bytes() const { return comp * (cmplx ? 2 : 1); }
  int shift() const { return bytes() == 4 ? 2 : bytes() == 8 ? 3 : 4; }
};
element element_of(std::uint32_t type) {
  switch (type) {
    case 0: return {true, DataType::f, 4};
    case 1: return {false, DataType::df, 8};
    case 2: return {false, DataType::f, 4};
    case 3: return {true, DataType::df, 8};
    default: throw std::invalid_argument("solver generator: type code " + std::to_string(type) + ": not implemented");
  }
}

// The low 32 bits of a 64-bit argument, as type t.
RegData low(RegData q, DataType t) {
  const int element = q.getOffset() * 2;
  return q.setType(t).setOffset(element);
}

// The emission of element arithmetic, memory access and control flow for one kernel. Values are
// whole registers: a real element in component 0, a complex one as (re, im) in components 0 and 1,
// as a transposed block load leaves them. Every compare writes f0.0 and the instruction right
// after it consumes it.
class emitter {
 public:
  emitter(generator& g, element e) : g(g), e(e), f(0, 0) {}

  GRF reg() { return g.alloc(DataType::none); }
  void release(GRF r) { g.allocator.release(r); }
  RegData re(GRF v) const { return v.sub(0, e.dt); }
  RegData im(GRF v) const { return v.sub(1, e.dt); }

  // A message of `count` components of `bytes` bytes at the 64-bit address in addr.
  void message(bool store, int bytes, int count, GRF data, GRF addr) {
    std::uint32_t desc = 0, exdesc = 0;
    const vemit::DataSpecLSC layout = bytes == 8 ? vemit::D64(count) : vemit::D32(count);
    if (store)
      vemit::encodeStoreDescriptors(g.hw, desc, exdesc, one(), layout, vemit::AddressBase::A64(), vemit::GRFDisp{addr, 0});
    else
      vemit::encodeLoadDescriptors(g.hw, desc, exdesc, one(), data, layout, vemit::AddressBase::A64(),
                                   vemit::GRFDisp{addr, 0});
    g.opSend(Opcode::send, one(), static_cast<vemit::SharedFunction>(exdesc & 0x1F),
             store ? RegData(g.null) : RegData(data), addr, store ? RegData(data) : RegData(g.null), -1, exdesc, desc);
  }
  // A message of one element per lane for the lanes of `mask` among 16, at the 64-bit addresses
  // from addr on (two registers): real elements land in lanes of data, complex ones split, the real
  // parts from data on and the imaginary parts `part_regs()` registers further.
  void lane_message(bool store, GRF data, GRF addr, FlagRegister mask) {
    std::uint32_t desc = 0, exdesc = 0;
    const int count = e.cmplx ? 2 : 1;
    const vemit::DataSpecLSC layout{(e.comp == 8 ? 3u : 2u) << 9 | std::uint32_t(count - 1) << 12,
                                    std::uint8_t(count), std::uint8_t(e.comp)};
    const InstructionModifier mod = InstructionModifier::exec(16) | mask;
    if (store)
      vemit::encodeStoreDescriptors(g.hw, desc, exdesc, mod, layout, vemit::AddressBase::A64(), vemit::GRFDisp{addr, 0});
    else
      vemit::encodeLoadDescriptors(g.hw, desc, exdesc, mod, data, layout, vemit::AddressBase::A64(),
                                   vemit::GRFDisp{addr, 0});
    g.opSend(Opcode::send, mod, static_cast<vemit::SharedFunction>(exdesc & 0x1F),
             store ? RegData(g.null) : RegData(data), addr, store ? RegData(data) : RegData(g.null), -1, exdesc, desc);
  }
  int part_regs() const { return 16 * e.comp / 64; }
  void load(GRF v, GRF addr) { message(false, e.comp, e.cmplx ? 2 : 1, v, addr); }
  void store(GRF v, GRF addr) { message(true, e.comp, e.cmplx ? 2 : 1, v, addr); }

  // Integer and address arithmetic.
  void mov_d(GRF x, RegData y) { g.opX(Opcode::mov, DataType::d, one(), x.d(0), y); }
  void mov_d(GRF x, int v) { g.mov(one(), x.d(0), Immediate::d(v)); }
  void add_d(GRF x, RegData a, RegData b) { g.opX(Opcode::add, DataType::d, one(), x.d(0), a, b); }
  void add_d(GRF x, RegData a, int v) { g.opX(Opcode::add, DataType::d, one(), x.d(0), a, Immediate::d(v)); }
  void add_q(GRF x, RegData a, RegData b) { g.opX(Opcode::add, DataType::uq, one(), x.uq(0), a, b); }
  void add_q(GRF x, RegData a, int v) { g.opX(Opcode::add, DataType::uq, one(), x.uq(0), a, Immediate(v)); }
  // x = a * b in 64 bits, a and b non-negative 32-bit values.
  void mul_q(GRF x, RegData a, RegData b) { g.opX(Opcode::mul, DataType::uq, one(), x.uq(0), a, b); }
  void mul_q(GRF x, RegData a, int v) { g.opX(Opcode::mul, DataType::uq, one(), x.uq(0), a, Immediate::ud(std::uint32_t(v))); }
  // x = min(a, b), signed 32-bit.
  void min_d(GRF x, RegData a, RegData b) {
    mov_d(x, a);
    g.opX(Opcode::cmp, DataType::d, one() | cond(vemit::isa::cond_lt) | f, g.null.retype(DataType::d), b, x.d(0));
    g.opX(Opcode::mov, DataType::d, one() | f, x.d(0), b);
  }
  template <typename Y>
  void branch_if(std::uint32_t c, RegData x, Y y, Label& to) {
    g.opX(Opcode::cmp, DataType::d, one() | cond(c) | f, g.null.retype(DataType::d), x, y);
    g.jmpi(one() | f, to);
  }
  void jump(Label& to) { g.jmpi(one(), to); }

  // Jumps to `zero` when the element is exactly zero (both parts of a complex one); a NaN is not.
  void jump_if_zero(GRF p, GRF zero_value, Label& zero) {
    const RegData z = zero_value.sub(0, e.dt);
    if (!e.cmplx) {
      g.opX(Opcode::cmp, e.dt, one() | cond(vemit::isa::cond_eq) | f, g.null.retype(e.dt), re(p), z);
      g.jmpi(one() | f, zero);
      return;
    }
    Label nonzero;
    for (RegData part : {re(p), im(p)}) {
      g.opX(Opcode::cmp, e.dt, one() | cond(vemit::isa::cond_ne) | f, g.null.retype(e.dt), part, z);
      g.jmpi(one() | f, nonzero);
    }
    jump(zero);
    g.mark(nonzero);
  }

  // The parts of a complex operand: one element of a register (scalar), or n contiguous values.
  struct parts {
    RegData re, im;
  };
  parts of(GRF v) const { return {re(v), im(v)}; }
  // Lanes 0 .. n - 1 of registers from r on, at a stride.
  RegData lanes(GRF r, int offset = 0, int stride = 1) const { return r.sub(offset, e.dt).setRegion(0, 0, stride); }

  // x = a * b. A complex product forms both parts in the temporaries t before it writes x, so that x
  // may be a, b or both (a square).
  void mul(int n, parts x, parts a, parts b, parts t) {
    const InstructionModifier mod = InstructionModifier::exec(n);
    if (!e.cmplx) {
      g.opX(Opcode::mul, e.dt, mod, x.re, a.re, b.re);
      return;
    }
    g.opX(Opcode::mul, e.dt, mod, t.re, a.re, b.re);
    g.mad(mod, t.re, t.re, a.im, -b.im);
    g.opX(Opcode::mul, e.dt, mod, t.im, a.im, b.re);
    g.mad(mod, t.im, t.im, a.re, b.im);
    g.opX(Opcode::mov, e.dt, mod, x.re, t.re);
    g.opX(Opcode::mov, e.dt, mod, x.im, t.im);
  }
  void mul(GRF x, GRF a, GRF b) {
    const GRF t = reg();
    mul(1, of(x), of(a), of(b), of(t));
    release(t);
  }

  // x = x - l * u, u one element (x distinct from l and u).
  void sub_product(int n, parts x, parts l, parts u) {
    const InstructionModifier mod = InstructionModifier::exec(n);
    g.mad(mod, x.re, x.re, l.re, -u.re);
    if (!e.cmplx) return;
    g.mad(mod, x.im, x.im, l.re, -u.im);
    g.mad(mod, x.re, x.re, l.im, u.im);
    g.mad(mod, x.im, x.im, l.im, -u.re);
  }

  // s = |p| for a real element, max(|re|, |im|) for a complex one.
  void larger_part(GRF s, GRF p) {
    g.opX(Opcode::mov, e.dt, one(), re(s), re(p).abs());
    if (!e.cmplx) return;
    g.opX(Opcode::cmp, e.dt, one() | cond(vemit::isa::cond_lt) | f, g.null.retype(e.dt), re(s), im(p).abs());
    g.opX(Opcode::mov, e.dt, one() | f, re(s), im(p).abs());
  }

  // r = 1 / p, p not zero. A complex pivot's reciprocal is conj(p) / |p|^2 with |p|^2 formed from
  // parts scaled when the larger part lies below 2^-63 or above 2^63 (2^-511 and 2^511 in double),
  // where the squares' sum would leave the normal range: by 2^64 below, 2^-65 above (2^512 and 2^-513),
  // which keeps it normal and finite for every part from the safe minimum to the largest value; the
  // result is scaled back.
  void reciprocal(GRF r, GRF p) {
    if (!e.cmplx) {
      g.opMath(Opcode::math, e.dt, one(), static_cast<vemit::MathFunction>(1), {re(r)}, {re(p)},
               {g.null.retype(e.dt)});
      return;
    }
    const bool dbl = e.dt == DataType::df;
    auto constant = [&](RegData x, double v) {
      g.mov(one(), x, dbl ? Immediate::df(v) : Immediate::f(float(v)));
    };
    const double low = dbl ? 0x1p-511 : 0x1p-63, high = dbl ? 0x1p511 : 0x1p63;
    const double up = dbl ? 0x1p512 : 0x1p64, down = dbl ? 0x1p-513 : 0x1p-65;
    const GRF s = reg(), lo = reg(), hi = reg(), sc = reg(), q = reg(), d = reg();
    // sc = up when the larger part lies below low, down when above high, else 1.
    larger_part(s, p);
    constant(re(sc), 1.0);
    constant(re(lo), low);
    constant(re(hi), high);
    g.opX(Opcode::cmp, e.dt, one() | cond(vemit::isa::cond_lt) | f, g.null.retype(e.dt), re(s), re(lo));
    constant(re(lo), up);
    g.opX(Opcode::mov, e.dt, one() | f, re(sc), re(lo));
    g.opX(Opcode::cmp, e.dt, one() | cond(vemit::isa::cond_gt) | f, g.null.retype(e.dt), re(s), re(hi));
    constant(re(hi), down);
    g.opX(Opcode::mov, e.dt, one() | f, re(sc), re(hi));
    // |p'|^2 of the scaled parts, its reciprocal, and conj(p) times it, scaled back twice.
    g.opX(Opcode::mul, e.dt, one(), re(q), re(p), re(sc));
    g.opX(Opcode::mul, e.dt, one(), im(q), im(p), re(sc));
    g.opX(Opcode::mul, e.dt, one(), re(d), re(q), re(q));
    g.mad(one(), re(d), re(d), im(q), im(q));
    g.opMath(Opcode::math, e.dt, one(), static_cast<vemit::MathFunction>(1), {re(d)}, {re(d)}, {g.null.retype(e.dt)});
    g.opX(Opcode::mul, e.dt, one(), re(r), re(p), re(d));
    g.opX(Opcode::mul, e.dt, one(), im(r), -im(p), re(d));
    for (int pass = 0; pass < 2; ++pass) {
      g.opX(Opcode::mul, e.dt, one(), re(r), re(r), re(sc));
      g.opX(Opcode::mul, e.dt, one(), im(r), im(r), re(sc));
    }
    for (GRF x : {d, q, sc, hi, lo, s}) release(x);
  }

  generator& g;
  element e;
  FlagRegister f;
};

// A range of rows or columns of one elimination: from `from` (or from l + 1, when it follows the
// diagonal) up to `to`, exclusive; registers of 32-bit values.
struct span {
  bool after_l;
  GRF from, to;
};

// The LU kernel of a parameter record.
class lu_kernel : public emitter {
 public:
  lu_kernel(generator& g, element e, int grf, int tile, int wgx, int wgy)
      : emitter(g, e), grf(grf), tile(tile), wgx(wgx), wgy(wgy) {}

  void emit(std::vector<vemit::Subregister> const& args) {
    const int es = e.bytes();
    const bool team = wgx * wgy > 1;
    m = low(args[0], DataType::d);
    n = low(args[1], DataType::d);
    base = reg(), ldab = reg(), slot = reg(), first = reg(), zero = reg(), sfmin = reg(), lx = reg(), ly = reg();
    // Matrix k = the work-group's z index: base = a + k * stride_a elements, its info slot info + 8 k.
    mul_q(base, g.r0.ud(7), low(args[4], DataType::ud));
    g.opX(Opcode::shl, DataType::uq, one(), base.uq(0), base.uq(0), Immediate(e.shift()));
    add_q(base, base.uq(0), args[2]);
    mul_q(ldab, low(args[3], DataType::ud), es);
    mul_q(slot, g.r0.ud(7), 8);
    add_q(slot, slot.uq(0), args[6]);
    mov_d(first, 0);
    g.mov(one(), zero.sub(0, e.dt), e.dt == DataType::df ? Immediate::df(0.0) : Immediate::f(0.0f));
    g.mov(one(), sfmin.sub(0, e.dt),
          e.dt == DataType::df ? Immediate::df(0x1p-1022) : Immediate::f(0x1p-126f));
    mov_d(lx, g.interface.getSIMD1LocalID(0));
    mov_d(ly, g.interface.getSIMD1LocalID(1));
    // The byte offsets of lanes 0 .. 15 from an element: lane * es.
    lane_offsets = g.alloc_range(2);
    {
      const GRF lane = reg();
      g.mov(InstructionModifier::exec(8), lane.uw(0).setRegion(0, 0, 1), Immediate::uv(0x76543210));
      g.mov(InstructionModifier::exec(8), lane.uw(8).setRegion(0, 0, 1), Immediate::uv(0xFEDCBA98));
      g.opX(Opcode::mov, DataType::uq, InstructionModifier::exec(16), lane_offsets[0].uq(0).setRegion(0, 0, 1),
            lane.uw(0).setRegion(0, 0, 1));
      g.opX(Opcode::shl, DataType::uq, InstructionModifier::exec(16), lane_offsets[0].uq(0).setRegion(0, 0, 1),
            lane_offsets[0].uq(0).setRegion(0, 0, 1), Immediate(e.shift()));
      release(lane);
    }

    // Thread (0, 0) clears the slot; every later write follows a barrier.
    {
      Label skip;
      if (team) {
        branch_if(vemit::isa::cond_ne, lx.d(0), Immediate::d(0), skip);
        branch_if(vemit::isa::cond_ne, ly.d(0), Immediate::d(0), skip);
      }
      const GRF v = reg();
      g.mov(one(), v.uq(0), Immediate::uq(0));
      message(true, 8, 1, v, slot);
      release(v);
      g.mark(skip);
    }

    const GRF kmin = reg(), t = reg(), k0 = reg(), re_end = reg(), ce_end = reg(), kend = reg(), ox = reg(),
              oy = reg();
    min_d(kmin, m, n);
    mov_d(t, 0);
    mov_d(k0, 0);
    Label top, done;
    g.mark(top);
    branch_if(vemit::isa::cond_ge, k0.d(0), kmin.d(0), done);
    // The diagonal tile: rows k0 .. re_end - 1, columns k0 .. ce_end - 1, pivots up to kend.
    add_d(re_end, k0.d(0), tile);
    min_d(re_end, re_end.d(0), m);
    add_d(ce_end, k0.d(0), tile);
    min_d(ce_end, ce_end.d(0), n);
    min_d(kend, re_end.d(0), ce_end.d(0));
    g.opX(Opcode::and_, DataType::d, one(), ox.d(0), t.d(0), Immediate::d(wgx - 1));
    g.opX(Opcode::and_, DataType::d, one(), oy.d(0), t.d(0), Immediate::d(wgy - 1));

    {
      Label skip;
      if (team) {
        branch_if(vemit::isa::cond_ne, ox.d(0), lx.d(0), skip);
        branch_if(vemit::isa::cond_ne, oy.d(0), ly.d(0), skip);
      }
      eliminate(k0, kend, {true, GRF(), re_end}, {true, GRF(), ce_end}, true, true);
      check_and_update_info();
      g.mark(skip);
    }
    if (team) fence_and_barrier();
    // The column panel below the diagonal tile (X := X U^-1) by the threads of its tile column, and
    // the row panel right of it (X := L^-1 X) by the threads of its tile row.
    {
      Label skip;
      if (team) branch_if(vemit::isa::cond_ne, oy.d(0), ly.d(0), skip);
      owned_tiles(lx, wgx, t, m, [&](GRF from, GRF to) {
        eliminate(k0, kend, {false, from, to}, {true, GRF(), ce_end}, true, false);
      });
      g.mark(skip);
    }
    {
      Label skip;
      if (team) branch_if(vemit::isa::cond_ne, ox.d(0), lx.d(0), skip);
      owned_tiles(ly, wgy, t, n, [&](GRF from, GRF to) {
        eliminate(k0, kend, {true, GRF(), re_end}, {false, from, to}, false, false);
      });
      g.mark(skip);
    }
    if (team) fence_and_barrier();
    // The trailing tiles, each by its owner, held in registers while the step's columns update them
    // when half the register count holds one (not a complex double tile of 32).
    const int runs = (tile + 15) / 16, tile_regs = tile * runs * part_regs() * (e.cmplx ? 2 : 1);
    owned_tiles(ly, wgy, t, n, [&](GRF cfrom, GRF cto) {
      owned_tiles(lx, wgx, t, m, [&](GRF rfrom, GRF rto) {
        if (tile_regs <= grf / 2)
          update_tile(k0, kend, rfrom, rto, cfrom, cto);
        else
          eliminate(k0, kend, {false, rfrom, rto}, {false, cfrom, cto}, false, false);
      });
    });
    add_d(t, t.d(0), 1);
    add_d(k0, k0.d(0), tile);
    jump(top);
    g.mark(done);
    g.endThread(reg());
  }

 private:
  // Columns l = lfrom .. lto - 1 of the diagonal tile, each with a non-zero pivot: the rows of
  // `rows` in column l times the pivot's reciprocal (when `scale`; a real pivot below the smallest
  // normal number divides instead, since its reciprocal overflows), then the rows of `rows` in
  // each column c of `cols` minus column l times A(l, c). A zero pivot is skipped; with `record`
  // the first one's column is kept in `first`.
  void eliminate(GRF lfrom, GRF lto, span rows, span cols, bool scale, bool record) {
    const int es = e.bytes();
    const GRF l = reg(), pcl = reg(), lofs = reg(), roff = reg(), coff = reg(), nrows = reg(), ncols = reg(),
              ccol = reg(), pi = reg(), px = reg(), tmp = reg();
    const GRF P = reg(), R = reg(), U = reg();
    mov_d(l, lfrom.d(0));
    mul_q(pcl, l.ud(0), ldab.ud(0));
    add_q(pcl, pcl.uq(0), base.uq(0));
    if (!rows.after_l) mul_q(roff, rows.from.ud(0), es);
    if (!cols.after_l) mul_q(coff, cols.from.ud(0), ldab.ud(0));
    Label top, end, zero_pivot, next;
    g.mark(top);
    branch_if(vemit::isa::cond_ge, l.d(0), lto.d(0), end);
    mul_q(lofs, l.ud(0), es);
    add_q(tmp, pcl.uq(0), lofs.uq(0));
    load(P, tmp);
    jump_if_zero(P, zero, zero_pivot);
    if (rows.after_l) {
      add_d(nrows, rows.to.d(0), -l.d(0));
      add_d(nrows, nrows.d(0), -1);
      add_q(roff, lofs.uq(0), es);
    } else {
      add_d(nrows, rows.to.d(0), -rows.from.d(0));
    }
    if (scale) {
      // A pivot below the smallest normal number has no finite reciprocal: a real one divides, a
      // complex one is scaled into the normal range first and the products scaled back.
      Label tiny, scaled;
      const GRF s = reg();
      larger_part(s, P);
      g.opX(Opcode::cmp, e.dt, one() | cond(vemit::isa::cond_lt) | f, g.null.retype(e.dt), re(s), sfmin.sub(0, e.dt));
      release(s);
      g.jmpi(one() | f, tiny);
      reciprocal(R, P);
      add_q(px, pcl.uq(0), roff.uq(0));
      run_rows(nrows, px, px, false, [&](int n, parts x, parts, parts t) { mul(n, x, x, of(R), t); });
      jump(scaled);
      g.mark(tiny);
      add_q(px, pcl.uq(0), roff.uq(0));
      if (e.cmplx) {
        const GRF up = reg();
        g.mov(one(), re(up), e.dt == DataType::df ? Immediate::df(tiny_scale_double) : Immediate::f(tiny_scale_float));
        g.opX(Opcode::mul, e.dt, one(), re(U), re(P), re(up));
        g.opX(Opcode::mul, e.dt, one(), im(U), im(P), re(up));
        reciprocal(R, U);
        run_rows(nrows, px, px, false, [&](int n, parts x, parts, parts t) {
          mul(n, x, x, of(R), t);
          g.opX(Opcode::mul, e.dt, InstructionModifier::exec(n), x.re, x.re, re(up));
          g.opX(Opcode::mul, e.dt, InstructionModifier::exec(n), x.im, x.im, re(up));
        });
        release(up);
      } else {
        run_rows(nrows, px, px, false, [&](int n, parts x, parts, parts) {
          g.opMath(Opcode::math, e.dt, InstructionModifier::exec(n), static_cast<vemit::MathFunction>(0xC), {x.re},
                   {x.re}, {re(P)});
        });
      }
      g.mark(scaled);
    }
    // The columns of `cols`: x -= A(i, l) * A(l, c) over the rows.
    if (cols.after_l) {
      add_d(ncols, cols.to.d(0), -l.d(0));
      add_d(ncols, ncols.d(0), -1);
      add_q(ccol, pcl.uq(0), ldab.uq(0));
    } else {
      add_d(ncols, cols.to.d(0), -cols.from.d(0));
      add_q(ccol, base.uq(0), coff.uq(0));
    }
    {
      Label loop_c, end_c;
      g.mark(loop_c);
      branch_if(vemit::isa::cond_le, ncols.d(0), Immediate::d(0), end_c);
      add_q(tmp, ccol.uq(0), lofs.uq(0));
      load(U, tmp);
      add_q(pi, pcl.uq(0), roff.uq(0));
      add_q(px, ccol.uq(0), roff.uq(0));
      run_rows(nrows, px, pi, true, [&](int n, parts x, parts l, parts) { sub_product(n, x, l, of(U)); });
      add_q(ccol, ccol.uq(0), ldab.uq(0));
      add_d(ncols, ncols.d(0), -1);
      jump(loop_c);
      g.mark(end_c);
    }
    jump(next);
    g.mark(zero_pivot);
    if (record) {
      g.opX(Opcode::cmp, DataType::d, one() | cond(vemit::isa::cond_eq) | f, g.null.retype(DataType::d), first.d(0),
            Immediate::d(0));
      g.opX(Opcode::add, DataType::d, one() | f, first.d(0), l.d(0), Immediate::d(1));
    }
    g.mark(next);
    add_d(l, l.d(0), 1);
    add_q(pcl, pcl.uq(0), ldab.uq(0));
    jump(top);
    g.mark(end);
    for (GRF r : {U, R, P, tmp, px, pi, ccol, ncols, nrows, coff, roff, lofs, pcl, l}) release(r);
  }

  // op over `count` consecutive elements of a column from x on (and as many from l on, with_l):
  // runs of `vector` elements through block messages while they last, then the rest in one run of
  // per-lane messages whose lanes past the column's rows are masked off. op(n, x, l, t) sees n lanes
  // of parts: a block run of a complex type is split out of its interleaved elements into contiguous
  // temporaries and merged back after op; the per-lane messages deliver the parts split.
  template <typename Op>
  void run_rows(GRF count, GRF x, GRF l, bool with_l, Op const& op) {
    const int es = e.bytes(), comps = e.cmplx ? 2 : 1, regs = (vector * es + 63) / 64;
    const GRF cnt = reg();
    const vemit::GRFRange xv = g.alloc_range(regs), lv = g.alloc_range(regs);
    const GRF xr = reg(), xi = reg(), lr = reg(), li = reg(), tr = reg(), ti = reg();
    auto split = [&](GRF from, GRF re_part, GRF im_part) {
      const InstructionModifier mod = InstructionModifier::exec(vector);
      g.opX(Opcode::mov, e.dt, mod, lanes(re_part), lanes(from, 0, 2));
      g.opX(Opcode::mov, e.dt, mod, lanes(im_part), lanes(from, 1, 2));
    };
    mov_d(cnt, count.d(0));
    Label runs, rest, out;
    g.mark(runs);
    branch_if(vemit::isa::cond_lt, cnt.d(0), Immediate::d(vector), rest);
    message(false, e.comp, vector * comps, xv[0], x);
    if (with_l) message(false, e.comp, vector * comps, lv[0], l);
    if (e.cmplx) {
      split(xv[0], xr, xi);
      if (with_l) split(lv[0], lr, li);
      op(vector, parts{lanes(xr), lanes(xi)}, parts{lanes(lr), lanes(li)}, parts{lanes(tr), lanes(ti)});
      g.opX(Opcode::mov, e.dt, InstructionModifier::exec(vector), lanes(xv[0], 0, 2), lanes(xr));
      g.opX(Opcode::mov, e.dt, InstructionModifier::exec(vector), lanes(xv[0], 1, 2), lanes(xi));
    } else {
      op(vector, parts{lanes(xv[0]), RegData()}, parts{lanes(lv[0]), RegData()}, parts{});
    }
    message(true, e.comp, vector * comps, xv[0], x);
    add_q(x, x.uq(0), vector * es);
    if (with_l) add_q(l, l.uq(0), vector * es);
    add_d(cnt, cnt.d(0), -vector);
    jump(runs);
    // The rows left (fewer than a run) in one run whose lanes past them are masked off.
    g.mark(rest);
    branch_if(vemit::isa::cond_le, cnt.d(0), Immediate::d(0), out);
    {
      const FlagRegister mask(1, 0);
      const vemit::GRFRange xa = g.alloc_range(2), la = g.alloc_range(2), xm = g.alloc_range(4), lm = g.alloc_range(4);
      const GRF bits = reg();
      g.mov(one(), bits.ud(0), Immediate::ud(1));
      g.opX(Opcode::shl, DataType::ud, one(), bits.ud(0), bits.ud(0), cnt.ud(0));
      g.opX(Opcode::add, DataType::ud, one(), bits.ud(0), bits.ud(0), Immediate::d(-1));
      g.opX(Opcode::mov, DataType::uw, one(), mask, bits.uw(0));
      release(bits);
      auto addresses = [&](vemit::GRFRange a, GRF from) {
        g.opX(Opcode::add, DataType::uq, InstructionModifier::exec(16), a[0].uq(0).setRegion(0, 0, 1),
              lane_offsets[0].uq(0).setRegion(0, 0, 1), from.uq(0));
      };
      auto split_parts = [&](vemit::GRFRange r) {
        return e.cmplx ? parts{lanes(r[0]), lanes(GRF(r[0].getBase() + part_regs()))} : parts{lanes(r[0]), RegData()};
      };
      addresses(xa, x);
      lane_message(false, xm[0], xa[0], mask);
      if (with_l) {
        addresses(la, l);
        lane_message(false, lm[0], la[0], mask);
      }
      op(vector, split_parts(xm), split_parts(lm), parts{lanes(tr), lanes(ti)});
      lane_message(true, xm[0], xa[0], mask);
      for (vemit::GRFRange r : {lm, xm, la, xa}) g.allocator.release(r);
    }
    g.mark(out);
    for (GRF r : {ti, tr, li, lr, xi, xr}) release(r);
    g.allocator.release(lv);
    g.allocator.release(xv);
    release(cnt);
  }

  // The tile of rows rfrom .. rto - 1 and columns cfrom .. cto - 1 (at most `tile` of each) minus
  // column l times row l for l = lfrom .. lto - 1 whose pivot is not zero: the tile is loaded into
  // registers once (columns of runs of 16 rows, per-lane messages, the rows past rto masked off),
  // takes every column's update, and is stored once.
  void update_tile(GRF lfrom, GRF lto, GRF rfrom, GRF rto, GRF cfrom, GRF cto) {
    const int es = e.bytes(), runs = (tile + 15) / 16, pr = part_regs(), run_regs = pr * (e.cmplx ? 2 : 1);
    const FlagRegister masks[2] = {FlagRegister(1, 0), FlagRegister(1, 1)};
    std::vector<vemit::GRFRange> regs;  // column c, run k: regs[c * runs + k]
    for (int k = 0; k < tile * runs; ++k) regs.push_back(g.alloc_range(run_regs));
    const vemit::GRFRange addr = g.alloc_range(2), lcol = g.alloc_range(run_regs * runs);
    const GRF ncols = reg(), col = reg(), roff = reg(), l = reg(), pcl = reg(), ptr = reg(), left = reg(),
              P = reg(), U = reg();
    auto run_parts = [&](GRF r) {
      return e.cmplx ? parts{lanes(r), lanes(GRF(r.getBase() + pr))} : parts{lanes(r), RegData()};
    };
    // The masks of the runs: the low min(rows - 16 k, 16) lanes.
    add_d(left, rto.d(0), -rfrom.d(0));
    for (int k = 0; k < runs; ++k) {
      Label set;
      const GRF bits = reg();
      g.mov(one(), bits.ud(0), Immediate::ud(0xFFFF));
      branch_if(vemit::isa::cond_ge, left.d(0), Immediate::d(16), set);
      g.mov(one(), bits.ud(0), Immediate::ud(0));
      branch_if(vemit::isa::cond_le, left.d(0), Immediate::d(0), set);
      g.mov(one(), bits.ud(0), Immediate::ud(1));
      g.opX(Opcode::shl, DataType::ud, one(), bits.ud(0), bits.ud(0), left.ud(0));
      g.opX(Opcode::add, DataType::ud, one(), bits.ud(0), bits.ud(0), Immediate::d(-1));
      g.mark(set);
      g.opX(Opcode::mov, DataType::uw, one(), masks[k], bits.uw(0));
      release(bits);
      add_d(left, left.d(0), -16);
    }
    // Every run of a column from the address of its first row on.
    auto column_runs = [&](GRF first_row, auto const& each) {
      g.opX(Opcode::add, DataType::uq, InstructionModifier::exec(16), addr[0].uq(0).setRegion(0, 0, 1),
            lane_offsets[0].uq(0).setRegion(0, 0, 1), first_row.uq(0));
      for (int k = 0; k < runs; ++k) {
        if (k > 0)
          g.opX(Opcode::add, DataType::uq, InstructionModifier::exec(16), addr[0].uq(0).setRegion(0, 0, 1),
                addr[0].uq(0).setRegion(0, 0, 1), Immediate(16 * es));
        each(k);
      }
    };
    // Load or store the tile: column c only while c < ncols.
    auto move_tile = [&](bool store) {
      Label end;
      mul_q(ptr, cfrom.ud(0), ldab.ud(0));
      add_q(ptr, ptr.uq(0), base.uq(0));
      add_q(ptr, ptr.uq(0), roff.uq(0));
      for (int c = 0; c < tile; ++c) {
        branch_if(vemit::isa::cond_le, ncols.d(0), Immediate::d(c), end);
        column_runs(ptr, [&](int k) { lane_message(store, regs[std::size_t(c * runs + k)][0], addr[0], masks[k]); });
        add_q(ptr, ptr.uq(0), ldab.uq(0));
      }
      g.mark(end);
    };
    add_d(ncols, cto.d(0), -cfrom.d(0));
    mul_q(roff, rfrom.ud(0), es);
    move_tile(false);

    Label top, end, next;
    mov_d(l, lfrom.d(0));
    mul_q(pcl, l.ud(0), ldab.ud(0));
    add_q(pcl, pcl.uq(0), base.uq(0));
    g.mark(top);
    branch_if(vemit::isa::cond_ge, l.d(0), lto.d(0), end);
    mul_q(col, l.ud(0), es);  // col: l's byte offset within a column
    add_q(ptr, pcl.uq(0), col.uq(0));
    load(P, ptr);
    jump_if_zero(P, zero, next);
    add_q(ptr, pcl.uq(0), roff.uq(0));
    column_runs(ptr, [&](int k) { lane_message(false, GRF(lcol[0].getBase() + k * run_regs), addr[0], masks[k]); });
    // Row l of the tile's columns, one element at a time, and each column's runs minus column l times it.
    mul_q(ptr, cfrom.ud(0), ldab.ud(0));
    add_q(ptr, ptr.uq(0), base.uq(0));
    add_q(ptr, ptr.uq(0), col.uq(0));
    {
      Label columns_done;
      for (int c = 0; c < tile; ++c) {
        branch_if(vemit::isa::cond_le, ncols.d(0), Immediate::d(c), columns_done);
        load(U, ptr);
        for (int k = 0; k < runs; ++k)
          sub_product(16, run_parts(regs[std::size_t(c * runs + k)][0]), run_parts(GRF(lcol[0].getBase() + k * run_regs)),
                      of(U));
        add_q(ptr, ptr.uq(0), ldab.uq(0));
      }
      g.mark(columns_done);
    }
    g.mark(next);
    add_d(l, l.d(0), 1);
    add_q(pcl, pcl.uq(0), ldab.uq(0));
    jump(top);
    g.mark(end);
    move_tile(true);

    for (GRF r : {U, P, left, ptr, pcl, l, roff, col, ncols}) release(r);
    g.allocator.release(lcol);
    g.allocator.release(addr);
    for (auto it = regs.rbegin(); it != regs.rend(); ++it) g.allocator.release(*it);
  }

  // The tiles along one dimension that this thread owns past the diagonal tile t: tile i with
  // i mod w = own, i > t, from i * tile up to min((i + 1) * tile, limit).
  template <typename Body>
  void owned_tiles(GRF own, int w, GRF t, RegData limit, Body const& body) {
    const GRF from = reg(), to = reg();
    add_d(from, own.d(0), -t.d(0));
    add_d(from, from.d(0), -1);
    g.opX(Opcode::and_, DataType::d, one(), from.d(0), from.d(0), Immediate::d(w - 1));
    add_d(from, from.d(0), t.d(0));
    add_d(from, from.d(0), 1);
    g.opX(Opcode::mul, DataType::d, one(), from.d(0), from.d(0), Immediate::d(tile));
    Label top, end;
    g.mark(top);
    branch_if(vemit::isa::cond_ge, from.d(0), limit, end);
    add_d(to, from.d(0), tile);
    min_d(to, to.d(0), limit);
    body(from, to);
    add_d(from, from.d(0), w * tile);
    jump(top);
    g.mark(end);
    release(to);
    release(from);
  }

  // The first zero pivot this thread met, written to the slot when the slot still holds 0.
  void check_and_update_info() {
    Label done;
    branch_if(vemit::isa::cond_eq, first.d(0), Immediate::d(0), done);
    const GRF v = reg();
    message(false, 8, 1, v, slot);
    g.opX(Opcode::cmp, DataType::q, one() | cond(vemit::isa::cond_ne) | f, g.null.retype(DataType::q), v.q(0),
          Immediate(0));
    g.jmpi(one() | f, done);
    g.opX(Opcode::mov, DataType::q, one(), v.q(0), first.d(0));
    message(true, 8, 1, v, slot);
    g.mark(done);
    release(v);
  }

  // The thread's stores are visible before any thread of the work-group passes the barrier.
  void fence_and_barrier() {
    const GRF tmp = reg();
    const std::uint32_t fence = 0x1F | (1u << 20) | (1u << 25);
    g.opSend(Opcode::send, one() | vemit::NoMask, vemit::SharedFunction::ugm, tmp, GRF(0), g.null, -1,
             vemit::isa::sfid_global, fence);
    g.barriersignal(one() | vemit::NoMask, tmp, GRF(0));
    vemit::Instruction12 wait;
    vemit::encodeCommon12(wait, Opcode::sync, one() | vemit::NoMask | g.defaultModifier, g.null,
                          vemit::EncodingTagVelHPC{});
    wait.setBits(92, 4, sync_bar);
    g.db(wait);
    release(tmp);
  }

  static constexpr int vector = 8;  // elements of a run
  int grf, tile, wgx, wgy;
  RegData m, n;
  GRF base, ldab, slot, first, zero, sfmin, lx, ly;
  vemit::GRFRange lane_offsets;
};

bool power_of_two_up_to_8(std::uint32_t v) { return v == 1 || v == 2 || v == 4 || v == 8; }

}  // namespace

void solver_param_defaults(solver_kernel_param& param) {
  static constexpr std::uint32_t start[18] = {0, 0, 1, 0, 1, 128, 1, 1, 1, 0, 16, 16, 0, 0, 4, 0, 1, 1};
  for (int w = 2; w < 18; ++w) param.word[w] = start[w];
}

void solver_choose_param(const solver_kernel_input& input, int eu_count, solver_kernel_param& param) {
  using P = solver_kernel_param;
  std::uint32_t* w = param.word;
  w[P::kind] = input.flag;
  w[P::prec] = input.type;
  w[P::block] = 1;
  w[P::split] = 1;
  const std::int64_t E = eu_count, m = input.m, n = input.n, batch = input.batch_size, mn = std::min(m, n);
  const bool cmplx = input.type == 0 || input.type == 3, zdouble = input.type == 3;
  const std::int64_t B = zdouble ? 16 : 32, step = input.type == 0 ? 2 : 4;
  auto group = [&](std::uint32_t x, std::uint32_t y) {
    w[P::wgx] = x;
    w[P::wgy] = y;
  };
  std::int64_t block;
  if ((m <= B && n <= B) || (zdouble && m <= 24 && n <= 24)) {
    w[P::alg] = 0;
    group(1, 1);
    block = m >= 17 ? 32 : 16;
    w[P::mb] = std::uint32_t(block);
    w[P::nb] = std::uint32_t(n);
    w[P::mrem] = m != block;
    w[P::nrem] = 0;
    w[P::grf] = m < 17 && n < 17 ? 128 : 256;
    w[P::u] = std::uint32_t(n < 17 || (!cmplx && m == 32) ? n : step);
  } else {
    if (cmplx) {
      w[P::grf] = 256;
      w[P::u] = std::uint32_t(step);
      block = B;
      if (mn <= 95 && batch > E) {
        w[P::alg] = 1;
        group(1, 1);
      } else {
        w[P::alg] = 2;
        if (batch <= E / 8 || mn >= 448) group(8, 4);
        else if (batch <= E / 4 || mn >= 288) group(4, 4);
        else if (batch <= E / 2 || mn >= 192) group(4, 2);
        else if (mn < 128) group(2, 1);
        else group(2, 2);
      }
    } else {
      w[P::u] = 4;
      if ((mn <= 95 && batch > 2 * E) || (mn >= 96 && mn <= 127 && batch > E)) {
        w[P::alg] = 1;
        group(1, 1);
        w[P::grf] = 256;
        block = mn % 32 == 16 ? 16 : 32;
      } else if (mn >= 128 && mn <= 191 && batch > E && batch <= 2 * E) {
        w[P::alg] = 1;
        group(1, 1);
        w[P::grf] = 256;
        block = 32;
      } else {
        w[P::alg] = 2;
        if (mn <= 127) {
          w[P::grf] = 128;
          block = 16;
          if (batch <= E / 8) group(8, 8);
          else if (batch <= E / 4) group(8, 4);
          else if (batch <= E / 2) group(4, 4);
          else if (batch <= E) group(4, 2);
          else group(2, 2);
        } else if (mn <= 223) {
          w[P::grf] = 256;
          block = batch <= E / 2 ? 16 : 32;
          if (batch <= E / 8) group(8, 4);
          else if (batch <= E / 4) group(4, 4);
          else if (batch <= E / 2) group(4, 2);
          else group(2, 2);
        } else {
          w[P::grf] = 256;
          block = 32;
          if (batch <= E / 8 || mn >= 576) group(8, 4);
          else if (batch <= E / 4 || mn >= 384) group(4, 4);
          else if (batch <= E / 2) group(4, 2);
          else if (mn < 256) group(2, 2);
          else group(4, 2);
        }
      }
    }
    w[P::mb] = w[P::nb] = std::uint32_t(block);
    w[P::mrem] = m % block != 0;
    w[P::nrem] = std::uint32_t(n % block);
  }
  const std::int64_t rows = m / block, cols = n / block;
  w[P::wide] = std::uint32_t(std::int32_t(rows < cols) - std::int32_t(cols < rows));
}

std::string solver_get_kernel_name(const solver_kernel_param& param) {
  using P = solver_kernel_param;
  static const char letters[] = "cdszi";
  std::string name(1, param.word[P::prec] < 5 ? letters[param.word[P::prec]] : '?');
  name += "getrfnp_batch_strided";
  for (int k : {P::wgx, P::wgy, P::wgz, P::mb, P::nb}) name += "_" + std::to_string(std::int32_t(param.word[k]));
  return name;
}

std::ostream& operator<<(std::ostream& out, const solver_kernel_param& param) {
  using P = solver_kernel_param;
  const std::pair<const char*, int> fields[] = {{"alg =", P::alg}, {"mb  =", P::mb},   {"nb  =", P::nb},
                                                {"mrem=", P::mrem}, {"nrem=", P::nrem}, {"grf =", P::grf},
                                                {"u   =", P::u},   {"wide=", P::wide}, {"wgx =", P::wgx},
                                                {"wgy =", P::wgy}, {"wgz =", P::wgz}};
  for (const auto& [label, k] : fields) out << label << std::int32_t(param.word[k]) << ":";
  return out << std::endl;
}

std::vector<unsigned char> solver_lu_image(const solver_kernel_param& param, const char* name) {
  using P = solver_kernel_param;
  const element e = element_of(param.word[P::prec]);
  const std::uint32_t mb = param.word[P::mb], nb = param.word[P::nb];
  if (mb != 16 && mb != 32) throw std::invalid_argument("(mb != 16 && mb != 32): not implemented");
  const std::int32_t alg = std::int32_t(param.word[P::alg]);
  if (alg < 0 || alg > 2) throw std::invalid_argument("solver generator: alg " + std::to_string(alg) + ": not implemented");
  const std::uint32_t wgx = alg == 2 ? param.word[P::wgx] : 1, wgy = alg == 2 ? param.word[P::wgy] : 1;
  if (!power_of_two_up_to_8(wgx) || !power_of_two_up_to_8(wgy))
    throw std::invalid_argument("solver generator: work-group " + std::to_string(wgx) + " x " + std::to_string(wgy) +
                                ": not implemented");
  const int grf = param.word[P::grf] > 128 ? 256 : 128;
  // The whole matrix is one tile for alg 0 (its record holds m <= mb and n = nb).
  const int tile = alg == 0 ? int(std::max(mb, std::min(nb, 32u))) : int(mb);
  generator g(name);
  const auto args = g.start({{"m", DataType::q, 0},
                             {"n", DataType::q, 0},
                             {"a", DataType::uq, 1},
                             {"lda", DataType::q, 0},
                             {"stride_a", DataType::q, 0},
                             {"batch_size", DataType::q, 0},
                             {"info", DataType::uq, 1}},
                            3, grf, wgx * wgy > 1, param.word[P::local_size] != 0);
  lu_kernel(g, e, grf, tile, int(wgx), int(wgy)).emit(args);
  return g.vemit::ELFCodeGenerator::getBinary(g.getCode());
}

std::vector<unsigned char> solver_product_image(std::uint32_t type) {
  const element e = element_of(type);
  if (!e.cmplx) throw std::invalid_argument("solver generator: a real product kernel: not implemented");
  generator g("solver_products");
  const auto args = g.start({{"p", DataType::uq, 1}, {"q", DataType::uq, 1}}, 1, 128, false, false);
  emitter k(g, e);
  const GRF p = k.reg(), x = k.reg(), y = k.reg(), out = k.reg();
  auto at = [&](GRF addr, RegData ptr, int element) { k.add_q(addr, ptr, element * e.bytes()); };
  auto load_xy = [&] {
    at(p, args[0], 0);
    k.load(x, p);
    at(p, args[0], 1);
    k.load(y, p);
  };
  auto put = [&](GRF v, int element) {
    at(p, args[1], element);
    k.store(v, p);
  };
  load_xy();
  k.mul(out, x, y);
  put(out, 0);
  k.mul(x, x, y);
  put(x, 1);
  load_xy();
  k.mul(y, x, y);
  put(y, 2);
  k.mul(x, x, x);
  put(x, 3);
  g.endThread(k.reg());
  return g.vemit::ELFCodeGenerator::getBinary(g.getCode());
}

sycl::kernel* solver_get_kernel(const data_centre_plan& device, sycl::queue& queue, const solver_kernel_input& input,
                                solver_kernel_param& param) {
  param.word[solver_kernel_param::kind] = input.flag;
  param.word[solver_kernel_param::prec] = input.type;
  const std::int64_t limit = std::int64_t(1) << 27;
  if (input.flag != 0 || input.type > 3 || input.m < 0 || input.n < 0 || input.lda < 0 || input.m >= limit ||
      input.n >= limit || input.lda >= limit || input.stride_a < 0 || input.stride_a >= (std::int64_t(1) << 31) ||
      input.batch_size < 0 || input.batch_size >= (std::int64_t(1) << 31))
    return nullptr;
  if (!device.runs) return nullptr;
  solver_choose_param(input, device.eu_count, param);
  const std::string name = solver_get_kernel_name(param);
  return generated_kernel(queue, name, param.word, int(sizeof param.word),
                          [&] { return solver_lu_image(param, name.c_str()); });
}

sycl::kernel* solver_get_kernel(sycl::queue& queue, const solver_kernel_input& input, solver_kernel_param& param) {
  return solver_get_kernel(data_centre_plan(queue), queue, input, param);
}

}  // namespace tavrin::qorv::lapack::internal
