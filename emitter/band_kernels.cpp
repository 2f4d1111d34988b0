// The band update kernels: each work-item keeps an 8-row strip of z in a window of 2 kd register
// columns and applies the launch's reflector groups, last group first, loading every column of its
// strip once and storing it once. One plan serves the real and the complex kernel; only the element
// size and the reflector update (larf) differ.
#include <qorv/emitter/eigen_generator.hpp>

#include "eigen_operands.hpp"

#include <complex>
#include <stdexcept>
#include <type_traits>

namespace tavrin::qorv::lapack::internal::usm::opt {

namespace {

using vemit::DataType;
using vemit::GRF;
using vemit::GRFRange;
using vemit::Immediate;
using vemit::InstructionModifier;
using vemit::Opcode;
using vemit::RegData;
using vemit::Subregister;

using operands::acc;
using operands::exec;

// A matrix of doubles in a list of register ranges, column-major, every column starting a register.
struct bandMat {
  // rows must be a multiple of 8, because a register holds eight doubles and column offsets are
  // turned into register counts by dividing by 8.
  int rows = 0, cols = 0;  // rows in doubles
  std::vector<GRFRange> regs;

  // The register that holds element off (a column's first element).
  GRF getReg(int off) const {
    // Walks the ranges as one continuous list. Over the 16-register window blocks with 16 rows,
    // column 5 is offset 80, hence q = 10 and register 26. An offset past the last range throws.
    int q = off / 8;
    for (auto const& r : regs) {
      if (r.isInvalid()) throw vemit::invalid_object_exception();
      if (q < r.len) return GRF(r.base + uint32_t(q));
      q -= r.len;
    }
    throw vemit::invalid_object_exception();
  }
  // The view whose first register holds element (row, col).
  bandMat operator+(vec2<int> at) const {
    bandMat out{rows, cols, {}};
    // k is the number of registers to drop from the front. With k = 20 over 16-register ranges,
    // the first is skipped, the second loses 4, and the rest are kept whole because k has gone
    // negative. The view keeps the original cols, so callers that loop over cols must set their
    // own count.
    int k = (at.cols * rows + at.rows) / 8;
    for (auto const& r : regs) {
      if (k <= 0)
        out.regs.push_back(r);
      else if (k < r.len)
        out.regs.emplace_back(uint8_t(r.base + k), uint8_t(r.len - k));
      k -= r.len;
    }
    return out;
  }
  // Scalar element i (a reflector element or factor), broadcast by the instructions that read it.
  RegData element(int i) const { return getReg(i).df(i % 8); }
};

// One address register per column moved: quadword 0 holds the column's current byte address.
struct accessFrame {
  int rows = 0, cols = 0;  // doubles per message, columns per pass
  std::vector<GRFRange> addrs;
};

template <typename T>
class band_writer {
 public:
  static constexpr bool complex = !std::is_same_v<T, double>;
  static constexpr int E = complex ? 16 : 8;  // bytes of an element

  band_writer(customGenerator<vemit::Core::Gen7, T>& g, sytrd_sb2st_param const& p)
      : g(g), upper(p.upper != 0), mb(p.mb), kd(p.kd), nv(p.nv), nz(p.nz), R(mb * E / 8) {}

  void emit() {
    const auto a = g.start({{"n", DataType::q, 0},
                            {"v", DataType::uq, 1},
                            {"ldv", DataType::uq, 0},
                            {"tau", DataType::uq, 1},
                            {"z", DataType::uq, 1},
                            {"ldz", DataType::uq, 0}},
                           2, 256, true, true);
    // Keeps the low 32 bits of a 64-bit argument: the quadword at index i has its low dword at
    // index 2i, hence the doubled offset.
    const Subregister n = RegData(a[0]).setType(DataType::d).setOffset(2 * a[0].getOffset());
    const Subregister v = a[1], tau = a[3], z = a[4];
    const Subregister ldv = RegData(a[2]).setType(DataType::ud).setOffset(2 * a[2].getOffset());
    const Subregister ldz = RegData(a[5]).setType(DataType::ud).setOffset(2 * a[5].getOffset());
    // The fixed register blocks: reflectors, factors, the window, the work pair.
    const std::vector<GRFRange> A = ranges({8, 40, 72, 104, 136, 168, 200, 232}, 8), C = ranges({32, 64}, 8),
                                B = ranges({16, 48, 80, 112, 144, 176, 208, 240}, 16), D = ranges({129}, 4);
    // The fixed blocks are claimed before the scalars and address registers below are allocated;
    // otherwise first fit could place one of those inside a block that later loads overwrite.
    for (auto const* block : {&A, &C, &B, &D}) claim(*block);
    g.scal(E, ldv, ldv, 1);
    g.scal(E, ldz, ldz, 1);
    Subregister ro = g.alloc_sub(DataType::ud);
    // ro becomes the work-item's global index: local id plus group id times local size. Scaled by
    // R here and by 8 bytes below, it moves z down mb elements per work-item; for real data with
    // mb = 8, item 3 starts at row 24.
    g.mad(exec(1), ro, GRF(1).uw(0), GRF(0).ud(1),
          RegData(g.interface.getLocalSize(0)).setType(DataType::uw).setOffset(2 * g.interface.getLocalSize(0).getOffset()));
    g.scal(R, ro, ro, 1);
    t = g.alloc_sub(DataType::d);
    g.opX(Opcode::add, DataType::d, exec(1), t, n, Immediate::w(-1));
    // Rounds n - 1 down to a multiple of kd, the first column of the last group; this needs kd to
    // be a power of two. For n = 200 and kd = 64, t is 192.
    g.opX(Opcode::and_, DataType::d, exec(1), t, t, Immediate::w(int16_t(-kd)));
    g.axpy(t, ldv, v, v, 1);
    g.axpy(E, t, tau, tau, 1);
    g.axpy(8, ro, z, z, 1);
    // The lower variant starts at column t and walks z towards column 0, while the upper one
    // starts at column 0 and walks forward, although both take the reflector groups from last to
    // first.
    if (!upper) g.axpy(t, ldz, z, z, 1);
    for (auto* s : {&s1, &s2, &s3, &s4, &s5}) *s = g.alloc_sub(DataType::d);
    g.scal(nv, ldv, s1, 1);
    g.scal(nz, ldz, s2, 1);
    // Loading a group moves the v addresses forward kd columns, so stepping back 2 kd lands on the
    // group before it. The same holds for z in the lower variant (s5); in the upper one the load
    // already ends where the next begins, so s5 is 0.
    g.scal(-2 * kd, ldv, s3, 1);
    g.mov(exec(1), s4, Immediate::w(int16_t(-E * kd)));
    if (upper)
      g.mov(exec(1), s5, Immediate::w(0));
    else
      g.scal(-2 * kd, ldz, s5, 1);
    Vf = make_frame({2 * kd * E / 16, nv}, v, &ldv);
    Tf = make_frame({2 * kd * E / 16, 1}, tau, nullptr);
    // Loads and stores of z keep separate addresses because a half of the window is written back
    // one step after it was loaded, when the load address has already moved on.
    Lf = make_frame({R, nz}, z, &ldz);
    Sf = make_frame({R, nz}, z, &ldz);
    Mv = bandMat{kd * E / 8, nv, A};
    Mtau = bandMat{kd * E / 8, 1, C};
    Mz = bandMat{R, 2 * kd, B};
    // The halves match columns 0 and kd of the window only if kd columns fill exactly 64
    // registers, as with R = 8 and kd = 64. rotated names the same registers with the halves
    // exchanged, so the window slides without copying data.
    left = bandMat{R, kd, {B.begin(), B.begin() + 4}};
    right = bandMat{R, kd, {B.begin() + 4, B.end()}};
    rotated = bandMat{R, 2 * kd, right.regs};
    rotated.regs.insert(rotated.regs.end(), left.regs.begin(), left.regs.end());
    W = bandMat{R, 2, D};
    householder_acc();
    g.allocator.release(ro);
    for (auto s : {t, s1, s2, s3, s4, s5}) g.allocator.release(s);
    for (auto const* f : {&Vf, &Tf, &Lf, &Sf})
      for (auto const& r : f->addrs) g.allocator.release(r);
    for (auto const* block : {&A, &C, &B, &D})
      for (auto const& r : *block) g.allocator.release(r);
    g.endThread(GRF(uint32_t(g.grf_count - 1)));
  }

 private:
  static std::vector<GRFRange> ranges(std::initializer_list<int> bases, int len) {
    std::vector<GRFRange> out;
    for (int b : bases) out.emplace_back(uint8_t(b), uint8_t(len));
    return out;
  }

  void claim(std::vector<GRFRange> const& block) {
    for (auto const& r : block) {
      if (r.isInvalid()) throw vemit::invalid_object_exception();
      // The last window block ends at register 255, so the kernel needs a register file of 256.
      if (r.base + r.len > g.grf_count) throw grf_out_of_range();
      for (int k = 0; k < r.len; ++k) g.allocator.claim(GRF(r.base + uint32_t(k)));
    }
  }

  accessFrame make_frame(vec2<int> size, Subregister base, Subregister const* pitch) {
    accessFrame f{size.rows, size.cols, {}};
    for (int i = 0; i < size.cols; ++i) {
      const GRFRange r = g.alloc_range(1);
      if (i == 0)
        g.opX(Opcode::mov, DataType::uq, exec(1), GRF(r).uq(0), base);
      else
        g.incr(*pitch, GRF(f.addrs.back()).uq(0), GRF(r).uq(0), 1);
      f.addrs.push_back(r);
    }
    return f;
  }

  // Moves one column of f.rows doubles as a single message. A load names data as the destination,
  // while a store sends it as the second source and has a null destination; the low five bits of
  // exdesc select the unit that receives it.
  void message(bool store, accessFrame const& f, GRF hdr, GRF data) {
    uint32_t desc = 0, exdesc = 0;
    const auto one = exec(1);
    if (store)
      vemit::encodeStoreDescriptors(g.hw, desc, exdesc, one, vemit::D64.cache(2)(f.rows), vemit::AddressBase::A64(),
                                    vemit::GRFDisp{hdr, 0});
    else
      vemit::encodeLoadDescriptors(g.hw, desc, exdesc, one, data, vemit::D64.cache(4)(f.rows),
                                   vemit::AddressBase::A64(), vemit::GRFDisp{hdr, 0});
    g.opSend(Opcode::send, one, static_cast<vemit::SharedFunction>(exdesc & 0x1F),
             store ? RegData(g.null) : RegData(data), hdr, store ? RegData(data) : RegData(g.null), -1, exdesc, desc);
  }

  // Leaves the addresses where they are, unlike access; that is why step moves the tau address by
  // a single group.
  void mload(accessFrame const& f, bandMat const& m) {
    for (size_t i = 0; i < f.addrs.size(); ++i) message(false, f, f.addrs[i][0], m.getReg(int(i) * m.rows));
  }

  void advance(accessFrame const& f, Subregister stride) {
    for (auto const& r : f.addrs) g.incr(stride, GRF(r[0]).uq(0), GRF(r[0]).uq(0), 1);
  }

  // Moves m.cols columns in passes of f.cols and advances the addresses after each pass, so m.cols
  // should be a multiple of f.cols for the addresses to end exactly m.cols columns further on.
  void access(bool store, accessFrame const& f, bandMat const& m, Subregister stride) {
    for (int sum = 0; sum < m.cols; sum += f.cols) {
      const bandMat view = m + vec2<int>{0, sum};
      if (store)
        for (size_t i = 0; i < f.addrs.size(); ++i) message(true, f, f.addrs[i][0], view.getReg(int(i) * m.rows));
      else
        mload(f, view);
      advance(f, stride);
    }
  }

  // The window's rows times (I - tau v v^T), or (I - tau v v^H): len columns from the window's first,
  // reflector elements from a (in doubles) on; tau comes negated.
  void larf(int len, bandMat const& vi, RegData tauRe, RegData tauIm, bandMat const& window, int a) {
    const auto df = [](GRF r) { return r.retype(DataType::df); };
    const GRF w0 = W.getReg(0), w1 = W.getReg(W.rows);
    const auto z = [&](int j) { return df(window.getReg(j * window.rows)); };
    if constexpr (!complex) {
      // Sixteen dword lanes clear the eight doubles that the accumulator sums into, giving w = sum
      // of z(j) v(j) over the reflector.
      g.mov(exec(16), acc(0, DataType::ud), Immediate::w(0));
      for (int j = 0; j < len; ++j) g.mad(exec(8), acc(0), acc(0), z(j), vi.element(a + j));
      g.opX(Opcode::mov, DataType::df, exec(8), df(w0), acc(0));
      g.opX(Opcode::mul, DataType::df, exec(8), df(w0), df(w0), tauRe);
      g.opX(Opcode::mov, DataType::df, exec(8), df(w1), df(w0));
      for (int j = 0; j < len; ++j) {
        const GRF zj = window.getReg(j * window.rows);
        // w is held in two registers of opposite parity, and each update picks the one whose
        // parity differs from zj, so the two operands come from different register banks.
        g.mad(exec(8), df(zj), df(zj), df(zj.getBase() & 1 ? w1 : w0), vi.element(a + j));
      }
    } else {
      // The sums below start with a multiply on column 0 instead of a cleared accumulator, so an
      // empty reflector has to leave here.
      if (len < 1) return;
      // Sixteen doubles fill two accumulator registers, so the second sum starts at acc2. a0
      // gathers z times the real parts of v and a2 z times the imaginary parts.
      const RegData a0 = acc(0), a2 = acc(2);
      const auto swap = [&](GRF dst, GRF src) {
        static constexpr int from[4] = {2, 3, 0, 1};
        for (int k = 0; k < 4; ++k)
          g.opX(Opcode::mov, DataType::ud, exec(8), dst.ud(k)(4), src.ud(from[k])(4));
      };
      const auto negim = [&](GRF x) { g.opX(Opcode::mov, DataType::df, exec(8), x.df(1)(2), -x.df(1)(2)); };
      g.opX(Opcode::mul, DataType::df, exec(16), a0, z(0), vi.element(a));
      g.opX(Opcode::mul, DataType::df, exec(16), a2, z(0), vi.element(a + 1));
      for (int j = 1; j < len; ++j) {
        g.mad(exec(16), a0, a0, z(j), vi.element(a + 2 * j));
        g.mad(exec(16), a2, a2, z(j), vi.element(a + 2 * j + 1));
      }
      g.opX(Opcode::mov, DataType::df, exec(16), df(w1), a2);
      // Negating the imaginary parts and then swapping the pairs multiplies by i: 1 + 2i becomes 1
      // - 2i, then -2 + i. Adding that to a0 completes the complex product w = z v.
      negim(w1);
      swap(w0, w1);
      g.opX(Opcode::add, DataType::df, exec(16), a0, a0, df(w0));
      // The same trick gives i times w times tauIm, and the mad adds w times tauRe, leaving w0 =
      // -tau w because both parts of tau arrive negated.
      g.opX(Opcode::mul, DataType::df, exec(16), df(w1), a0, tauIm);
      negim(w1);
      swap(w0, w1);
      g.mad(exec(16), df(w0), df(w0), a0, tauRe);
      // Here the swap comes first, which multiplies by -i instead: 1 + 2i becomes 2 + i, then 2 -
      // i. Using w1 with the imaginary parts of v therefore applies the conjugate of v; reversing
      // the two calls would lose the conjugation.
      swap(w1, w0);
      negim(w1);
      for (int j = 0; j < len; ++j) {
        g.mad(exec(16), z(j), z(j), df(w0), vi.element(a + 2 * j));
        g.mad(exec(16), z(j), z(j), df(w1), vi.element(a + 2 * j + 1));
      }
    }
  }

  // Loads the next kd columns of z into the half of the window that is free, then applies the
  // group's reflectors in ascending order across both halves. The first group has no earlier half
  // to reach into, so its reflectors shrink with i and stay in the half just loaded.
  void apply(bool first, bool rot) {
    const bandMat& Rw = rot ? rotated : Mz;
    const bandMat R2 = Rw + vec2<int>{0, kd};
    mload(Tf, Mtau);
    // The view is rebuilt with kd columns because operator+ keeps the window's 2 kd, and access
    // would otherwise load twice as many.
    access(false, Lf, bandMat{R, kd, upper ? R2.regs : Rw.regs}, s2);
    for (int i = 0; i < kd; ++i) {
      // This load must stay ahead of the skip below: step relies on the v addresses having
      // advanced kd columns per group, which also requires kd to be a multiple of nv.
      if (i % nv == 0) access(false, Vf, Mv, s1);
      // In the first group the last reflector has length 0; for real data the one before it, of
      // length 1, is skipped as well.
      if (first && (complex ? i == kd - 1 : i >= kd - 2)) continue;
      const int len = first ? kd - 1 - i : kd;
      const bandMat vi = Mv + vec2<int>{0, i % nv};
      const int f = complex ? 2 : 1;
      const RegData tauRe = -Mtau.element(f * i), tauIm = complex ? -Mtau.element(2 * i + 1) : RegData();
      // For a later group with kd = 64 and i = 10, the lower variant updates window columns 11 to
      // 74 and the upper one 53 to 116, so the span moves right or left by one column per
      // reflector.
      const bandMat window = upper ? Rw + vec2<int>{0, first ? kd : kd - 1 - i} : Rw + vec2<int>{0, i + 1};
      const int a = upper && first ? f * (i + 1) : 0;
      larf(len, vi, tauRe, tauIm, window, a);
    }
  }

  // Writes back the half that later groups no longer touch: the one opposite to the half apply has
  // just loaded with the same rot.
  void store(bool rot) {
    const bool leftHalf = upper ? !rot : rot;
    access(true, Sf, leftHalf ? left : right, s2);
  }

  // The load, tau and v addresses must move before apply reads through them, whereas the store
  // address moves afterwards, since it still points at the columns being retired.
  void step(bool rot) {
    advance(Tf, s4);
    advance(Lf, s5);
    advance(Vf, s3);
    apply(false, rot);
    store(rot);
    advance(Sf, s5);
  }

  // With n = 200 and kd = 64, t starts at 192 and the first apply handles the group there. One
  // loop pass handles groups 128 and 64, then the exit path handles group 0.
  void householder_acc() {
    apply(true, true);
    vemit::Label loop, exit, single, done;
    g.mark(loop);
    auto f = g.allocator.alloc_flag(true);
    g.opX(Opcode::add, DataType::d, exec(1) | InstructionModifier::cond(vemit::isa::cond_ge) | f, t, t,
          Immediate::w(int16_t(-2 * kd)));
    g.jmpi(~(exec(1) | f), exit);
    g.allocator.release(f);
    // The choice of window half is fixed when the instructions are emitted, so the loop body needs
    // both arrangements; after two steps the halves are back in their starting roles and the code
    // can repeat.
    step(false);
    step(true);
    g.jmpi(exec(1), loop);
    g.mark(exit);
    // Undoes the subtraction that ended the loop, so t again tells whether one more group remains.
    g.opX(Opcode::add, DataType::d, exec(1), t, t, Immediate::w(int16_t(2 * kd)));
    f = g.allocator.alloc_flag(true);
    g.opX(Opcode::cmp, DataType::d, exec(1) | InstructionModifier::cond(vemit::isa::cond_gt) | f, g.null, t,
          Immediate::w(0));
    g.jmpi(~(exec(1) | f), single);
    g.allocator.release(f);
    step(false);
    // A step retires one half and leaves the other loaded, so both exits need a final store: of
    // the half just filled by step(false) here, or at single of the half left by the first apply
    // or by step(true).
    store(true);
    g.jmpi(exec(1), done);
    g.mark(single);
    store(false);
    g.mark(done);
  }

  customGenerator<vemit::Core::Gen7, T>& g;
  bool upper;
  int mb, kd, nv, nz, R;
  Subregister t, s1, s2, s3, s4, s5;
  accessFrame Vf, Tf, Lf, Sf;
  bandMat Mv, Mtau, Mz, left, right, rotated, W;
};

}  // namespace

template <typename T>
std::string band_kernel_name(sytrd_sb2st_param const& param) {
  return std::string(std::is_same_v<T, double> ? "sytrd_sb2st_block_mqr_" : "hetrd_hb2st_block_mqr_") +
         (param.upper ? 'u' : 'l');
}

// Constructing the generator emits the whole kernel. core is a template parameter, but band_writer
// accepts only a Gen7 generator, so an instantiation for another core would not compile.
template <vemit::Core core, typename T>
customGenerator<core, T>::customGenerator(std::string const& name, sytrd_sb2st_param const& record)
    : base(name), band(record) {
  this->dt = DataType::df;
  band_writer<T>(*this, band).emit();
}

// The templates are defined in this source file, so other translation units can link only to the
// element types instantiated here.
template std::string band_kernel_name<double>(sytrd_sb2st_param const&);
template std::string band_kernel_name<std::complex<double>>(sytrd_sb2st_param const&);
template customGenerator<vemit::Core::Gen7, double>::customGenerator(std::string const&, sytrd_sb2st_param const&);
template customGenerator<vemit::Core::Gen7, std::complex<double>>::customGenerator(std::string const&,
                                                                                  sytrd_sb2st_param const&);

}  // namespace tavrin::qorv::lapack::internal::usm::opt
