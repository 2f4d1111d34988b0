// The tridiagonal kernel selector and the kernel bodies: one constructor call declares the kind's
// interface, places the work-item on its data and emits the body.
#include <qorv/emitter/eigen_generator.hpp>

#include "eigen_operands.hpp"

#include <algorithm>
#include <stdexcept>

namespace tavrin::qorv::lapack::internal::usm::opt {

using namespace operands;
using vemit::Immediate;
using vemit::Opcode;
// Generates double precision GPU kernels for a symmetric tridiagonal eigenproblem: eigenvalue
// counts at trial points, factorizations of shifted matrices, and the solves that turn these into
// vectors. The constructor checks the kind, then emit_kernel declares the arguments and calls one
// body. The bodies emit instructions, so plain C++ loops unroll code, while counted_loop and the
// jumps run on the device. Kinds 2 to 4 choose points in different ways and share sturm for the
// counting. Kind 6 works from factors and twist rows of the form kind 5 stores, and kind 8 from
// the output of kind 7.
constexpr DataType q = DataType::q, ptr = DataType::uq;

// Sets the name and the element type without selecting a kernel; emission is left to later calls.
template <vemit::Core core, typename T>
customGenerator<core, T>::customGenerator(std::string const& name) : base(name) {
  this->dt = DataType::df;
}

// The record picks the kernel and its unroll sizes, and the body is emitted before the constructor
// returns. A kind outside 0 to 8 throws std::invalid_argument.
template <vemit::Core core, typename T>
customGenerator<core, T>::customGenerator(std::string const& name, stevx_param const& record)
    : base(name), param(record) {
  this->dt = DataType::df;
  // The cast turns a negative kind into a large unsigned value, -1 into 4294967295, so it skips
  // this setup and reaches the range check below.
  if (uint32_t(param.kernel) <= 1) {
    virtual_setup(256, param[7] != 0);
    // sizes has to be filled before emit_kernel, which reads slm_bytes from it for these same two
    // kinds.
    sizes = fit_panel(param);
  }
  if (param.kernel < 0 || param.kernel > 8) throw std::invalid_argument("Wrong param.kernel");
  emit_kernel();
}

// Each body reads its arguments back by position, so the order of a list here and the a[0], a[1],
// ... unpacking there have to change together. In kind 2, for example, nc is the seventh entry and
// a[6] in sturm_kernel. The third member of an entry is 1 for pointers and 0 for scalars.
template <vemit::Core core, typename T>
void customGenerator<core, T>::emit_kernel() {
  if (param.kernel <= 1 && param[3] >= 2) this->interface.slmSize = uint64_t(sizes.slm_bytes);
  switch (param.kernel) {
    case 0:
      norm_kernel(this->start({{"n", q, 0}, {"cl", ptr, 1}, {"cutoff", q, 0}, {"z", ptr, 1}, {"ldz", q, 0}}, 2, 256,
                              true, true));
      break;
    case 1:
      ort_norm_kernel(
          this->start({{"n", q, 0}, {"m", q, 0}, {"z", ptr, 1}, {"y", ptr, 1}, {"ldz", q, 0}}, 2, 256, true, true));
      break;
    case 2:
      sturm_kernel(this->start({{"n", q, 0}, {"d", ptr, 1}, {"e2", ptr, 1}, {"pmin", df, 0}, {"wl", df, 0},
                                {"wu", df, 0}, {"nc", ptr, 1}},
                               1, 128, false, true));
      break;
    case 3:
      sturm0_kernel(this->start({{"n", q, 0}, {"m", q, 0}, {"d", ptr, 1}, {"e2", ptr, 1}, {"gl", df, 0},
                                 {"gap", df, 0}, {"pmin", df, 0}, {"c", ptr, 1}, {"nc", ptr, 1}},
                                1, 128, false, true));
      break;
    case 4:
      sturm1_kernel(this->start({{"n", q, 0}, {"m", q, 0}, {"nint", q, 0}, {"npt", q, 0}, {"rnpt", q, 0},
                                 {"rnpt1", df, 0}, {"d", ptr, 1}, {"e2", ptr, 1}, {"pmin", df, 0}, {"a", ptr, 1},
                                 {"b", ptr, 1}, {"c", ptr, 1}, {"nc", ptr, 1}},
                                1, 128, false, true));
      break;
    case 5:
      sttwf(this->start({{"n", q, 0}, {"m", q, 0}, {"d", ptr, 1}, {"e", ptr, 1}, {"w", ptr, 1}, {"ulp", df, 0},
                         {"smln", df, 0}, {"bign", df, 0}, {"lp", ptr, 1}, {"um", ptr, 1}, {"g", ptr, 1}, {"r", ptr, 1}},
                        1, 256, false, true));
      break;
    case 7:
      stqrf_batch(this->start({{"n", q, 0}, {"m", q, 0}, {"d", ptr, 1}, {"e", ptr, 1}, {"w", ptr, 1}, {"ulp", df, 0},
                               {"smln", df, 0}, {"bign", df, 0}, {"c", ptr, 1}, {"s", ptr, 1}, {"u0", ptr, 1},
                               {"u1", ptr, 1}, {"u2", ptr, 1}},
                              1, 256, false, true));
      break;
    case 8:
      stqrs_batch(this->start({{"n", q, 0}, {"m", q, 0}, {"ulp", df, 0}, {"smln", df, 0}, {"bign", df, 0},
                               {"c", ptr, 1}, {"s", ptr, 1}, {"u0", ptr, 1}, {"u1", ptr, 1}, {"u2", ptr, 1},
                               {"z", ptr, 1}, {"ldz", q, 0}},
                              1, 256, false, true));
      break;
    case 6:
      sttws_batch(this->start({{"n", q, 0}, {"m", q, 0}, {"lp", ptr, 1}, {"um", ptr, 1}, {"r", ptr, 1}, {"z", ptr, 1},
                               {"ldz", q, 0}},
                              1, 128, false, true));
      break;
  }
  // The bodies of kinds 3 to 8 mark their end label after their work, so a work-item that jumps
  // over the work still arrives here and finishes its thread.
  end_kernel();
}

template <vemit::Core core, typename T>
void customGenerator<core, T>::end_kernel() {
  // The end message is sent from the last register of the file, register 127 when grf_count is
  // 128.
  this->endThread(GRF(uint32_t(this->grf_count - 1)));
}

// Kind 2: work-item 0 counts at wl, every other one at wu.
template <vemit::Core core, typename T>
void customGenerator<core, T>::sturm_kernel(std::vector<Subregister> const& a) {
  const Subregister n = a[0], d = a[1], e2 = a[2], pmin = a[3], wl = a[4], wu = a[5], nc = a[6];
  Subregister g = gid(0);
  std::vector<GRFRange> x{this->alloc_range(1)};
  // Counts are 8 bytes each, so work-item 1 writes its result at nc + 8.
  this->axpy(8, g, nc, nc, 1);
  FlagRegister f = take_flag();
  vemit::Label upper, done;
  this->opX(Opcode::cmp, DataType::ud, cond(vemit::isa::cond_eq, 1) | f, this->null, g, Immediate::w(0));
  // The flag is set for work-item 0 and the jump is taken on its inverse: work-item 1 goes to
  // upper, work-item 0 falls through. Both paths fill the same register, which sturm then takes as
  // its point.
  this->jmpi(~(exec(1) | f), upper);
  give_flag(f);
  this->opX(Opcode::mov, df, exec(1), GRF(x[0]).df(0), wl);
  // Without this jump work-item 0 would run on into upper and replace wl with wu.
  this->jmpi(exec(1), done);
  this->mark(upper);
  this->opX(Opcode::mov, df, exec(1), GRF(x[0]).df(0), wu);
  this->mark(done);
  sturm(n, d, e2, pmin, x, nc);
  this->allocator.release(x[0]);
  this->allocator.release(g);
}

// Kind 3: L equally spaced points per work-item, gl + (L g + 1 + l) gap in lane l, stored to c too.
template <vemit::Core core, typename T>
void customGenerator<core, T>::sturm0_kernel(std::vector<Subregister> const& a) {
  const Subregister n = a[0], m = a[1], d = a[2], e2 = a[3], gl = a[4], gap = a[5], pmin = a[6], c = a[7], nc = a[8];
  const int L = param[4];
  Subregister g = gid(0);
  // Both output pointers move before the points are placed, because place_points scales and
  // increments g in place. With L = 4, work-item 2 starts 8 * 4 * 2 = 64 bytes into c and into nc.
  this->axpy(8 * L, g, c, c, 1);
  this->axpy(8 * L, g, nc, nc, 1);
  vemit::Label end;
  range_test(g, low_int(m), end);
  // A register holds eight doubles, so L = 12 takes two registers.
  std::vector<GRFRange> X = this->alloc_list(ceil_div(L, 8), 1);
  place_points(g, X, gap, gl);
  std::vector<GRFRange> header{this->alloc_range(1)};
  block_init(c, nullptr, 1, header);
  // c receives the very values sturm counts at, so entry i of c belongs to entry i of nc.
  block_access<1>(L, 1, header, regMat(DataType::df, {L, 1}, X));
  this->allocator.release(header[0]);
  sturm(n, d, e2, pmin, X, nc);
  this->allocator.release(X[0]);
  // A work-item sent here by range_test leaves its parts of c and nc untouched.
  this->mark(end);
  this->allocator.release(g);
}

// Kind 4: L points per work-item on the grid of npt interior points of each of nint intervals. A
// work-item whose intervals all have zero width (brackets the bisection has closed) stores its points but
// counts nothing, so that the count of a pass follows the brackets still open.
template <vemit::Core core, typename T>
void customGenerator<core, T>::sturm1_kernel(std::vector<Subregister> const& a) {
  // Lengths and indices are used as 32-bit values. The offset of rnpt is doubled because it counts
  // dwords after the change of type: qword 3 becomes dword 6, its low half.
  const Subregister n = a[0], m = a[1], nint = low_int(a[2]), npt = low_int(a[3]),
                    rnpt = RegData(a[4]).setType(DataType::ud).setOffset(2 * a[4].getOffset()), rnpt1 = a[5], d = a[6],
                    e2 = a[7], pmin = a[8], lo = a[9], hi = a[10], c = a[11], nc = a[12];
  const int L = param[4];
  Subregister g = gid(0);
  this->axpy(8 * L, g, c, c, 1);
  this->axpy(8 * L, g, nc, nc, 1);
  vemit::Label end;
  range_test(g, low_int(m), end);
  Subregister open = this->alloc_sub(DataType::d);
  // The callee allocates X and has already stored the points to c when its code ends; this method
  // frees X. open is 1 if at least one visited interval has two different ends, else 0.
  std::vector<GRFRange> X = interior_pt_cont(g, nint, npt, rnpt, rnpt1, lo, hi, c, open);
  FlagRegister f = take_flag();
  this->opX(Opcode::cmp, DataType::d, cond(vemit::isa::cond_eq, 1) | f, this->null, open, Immediate::w(0));
  this->allocator.release(open);
  vemit::Label skip;
  // Taken when no visited interval is open. The nc entries of this work-item then keep what memory
  // held before, so a reader has to tell closed intervals from their bounds and not from the
  // counts.
  this->jmpi(exec(1) | f, skip);
  give_flag(f);
  sturm(n, d, e2, pmin, X, nc);
  this->mark(skip);
  this->allocator.release(X[0]);
  this->mark(end);
  this->allocator.release(g);
}

// The points p = L g + l of the flat grid (interval p / npt, point p mod npt), interval by interval: the
// lanes of one interval take one masked update each, so a work-item's points may span several intervals.
// Lanes past the last interval keep 0.0.
template <vemit::Core core, typename T>
std::vector<vemit::GRFRange> customGenerator<core, T>::interior_pt_cont(Subregister g, Subregister nint,
                                                                        Subregister npt, Subregister rnpt,
                                                                        Subregister rnpt1, Subregister a,
                                                                        Subregister b, Subregister c,
                                                                        Subregister open) {
  const int w = param[4];
  const auto one = exec(1);
  constexpr DataType d32 = DataType::d;
  std::vector<GRFRange> X = this->alloc_list(ceil_div(w, 8), 1);
  const RegData x = vec(X[0][0], df);
  // The one write to x that covers the full width; the writes in the loop are masked, so a lane
  // that no interval reaches still has a defined value when the points are stored.
  this->mov(exec(w), x, Immediate::df(0.0));
  std::vector<GRFRange> I = make_seq(w), P = this->alloc_list(ceil_div(w, 8), 1);
  const GRF l64 = P[0][0];
  // Builds 64-bit lane numbers from 32-bit halves: the odd dwords are zeroed here and the even
  // ones take 0, 1, 2, ... from the word sequence. The loop reads them as uq and converts them to
  // double.
  this->mov(exec(w), l64.ud(1)(2), Immediate::w(0));
  this->opX(Opcode::mov, DataType::ud, exec(w), l64.ud(0)(2), GRF(I[0]).uw(0)(1));
  this->allocator.release(I[0]);
  std::vector<GRFRange> ha{this->alloc_range(1)}, hb{this->alloc_range(1)}, hc{this->alloc_range(1)};
  block_init(a, nullptr, 1, ha);
  block_init(b, nullptr, 1, hb);
  block_init(c, nullptr, 1, hc);
  Subregister rem = this->alloc_sub(d32), k = this->alloc_sub(d32), p0 = this->alloc_sub(d32),
              q = this->alloc_sub(d32), r = this->alloc_sub(d32), cnt = this->alloc_sub(d32),
              tmp = this->alloc_sub(d32), k2 = this->alloc_sub(d32);
  // rem counts the lanes still to fill, k is the first lane of the current interval, and p0 = w g
  // is the flat index of the point in lane 0.
  this->mov(one, rem, Immediate::w(int16_t(w)));
  this->mov(one, k, Immediate::w(0));
  this->mov(one, open, Immediate::w(0));
  this->scal(w, RegData(g).setType(d32), p0, 1);
  // q = p0 / npt: a multiply-high by the reciprocal and a shift, or a shift alone for a power of two.
  Subregister bits = this->alloc_sub(d32), s = this->alloc_sub(d32);
  // bits is the number of set bits in npt and s = 31 - fbh the position of the highest one. npt =
  // 8 gives bits = 1 and s = 3; npt = 6 gives bits = 2 and s = 2.
  this->opX(Opcode::cbit, DataType::ud, one, bits, npt);
  this->opX(Opcode::fbh, DataType::ud, one, s, npt);
  this->opX(Opcode::add, d32, one, s, -s, Immediate::w(31));
  FlagRegister F = take_flag();
  // A power of two needs the plain shift: its reciprocal 2^(32 + s) / npt would be 2^32, one too
  // large for 32 bits. The two paths carry opposite predicates, so exactly one of them writes q.
  this->opX(Opcode::cmp, d32, cond(vemit::isa::cond_gt, 1) | F, this->null, bits, Immediate::w(1));
  const RegData acc = vemit::arf_register(vemit::isa::arf_accumulator, 0, 0, DataType::ud);
  // The product with the low word of p0 prepares the accumulator, and mach completes it and
  // returns the upper 32 bits, so the order of the two matters. For npt = 6, rnpt = 2863311531 and
  // p0 = 20 the upper half is 13, and 13 >> 2 = 3 = 20 / 6.
  this->opX(Opcode::mul, DataType::ud, one | F, acc, rnpt, RegData(p0).setType(DataType::uw).setOffset(2 * p0.getOffset()));
  this->opX(Opcode::mach, DataType::ud, one | F, RegData(q).setType(DataType::ud), rnpt, RegData(p0).setType(DataType::ud));
  this->opX(Opcode::shr, DataType::ud, one | F, RegData(q).setType(DataType::ud), RegData(q).setType(DataType::ud), s);
  this->opX(Opcode::shr, DataType::ud, ~(one | F), RegData(q).setType(DataType::ud), RegData(p0).setType(DataType::ud), s);
  give_flag(F);
  this->allocator.release(bits);
  this->allocator.release(s);
  this->scal(npt, q, tmp, 1);
  // r is the place of the first point within interval q, and cnt the number of lanes this interval
  // fills. With w = 4, npt = 3 and g = 1, p0 = 4 gives q = 1, r = 1 and cnt = min(3 - 1, 4) = 2;
  // the other two lanes come from interval 2.
  this->opX(Opcode::add, d32, one, r, p0, -tmp);
  this->opX(Opcode::add, d32, one, cnt, npt, -r);
  this->opX(Opcode::sel, d32, cond(vemit::isa::cond_lt, 1), cnt, cnt, rem);
  // The bounds are doubles, so both addresses move 8 q bytes to the entry of the first interval.
  this->axpy(8, q, ha[0][0].uq(0), ha[0][0].uq(0), 1);
  this->axpy(8, q, hb[0][0].uq(0), hb[0][0].uq(0), 1);
  const GRFRange Y = this->alloc_range(ceil_div(w, 8)), AB = this->alloc_range(2);
  const RegData y = vec(Y[0], df), A = GRF(AB[0]).df(0), B = GRF(AB[1]).df(0);
  Subregister len = this->alloc_sub(df), tau = this->alloc_sub(df);
  FlagRegister M = take_flag(), E = take_flag();
  vemit::Label end;
  // A pass fills at least one lane, so w copies are enough even when npt is 1 and each lane has
  // its own interval. Usually the jumps at the bottom leave sooner.
  for (int copy = 0; copy < w; ++copy) {
    // M becomes cnt ones moved up to lane k. In the example above the first pass gets binary 0011
    // and the second 1100. It is computed as a 16-bit word with one bit per lane, which limits w
    // to 16.
    this->mov(one, M, Immediate::uw(1));
    this->opX(Opcode::shl, DataType::uw, one, M, M, cnt);
    this->opX(Opcode::add, DataType::uw, one, M, M, Immediate::w(-1));
    this->opX(Opcode::shl, DataType::uw, one, M, M, k);
    // The next first lane is worked out now, because cnt is replaced before k moves on.
    this->opX(Opcode::add, d32, one, k2, k, cnt);
    this->opX(Opcode::mov, df, exec(w), y, vec(l64, DataType::uq));
    // In lane l the factor becomes l - k + r + 1, the one-based place of the point in its
    // interval, since the end a is not a point itself. In the example lane 0 gets 2, and with
    // rnpt1 = 0.25 its point is a + (b - a) / 2.
    this->opX(Opcode::add, d32, one, tmp, r, -k);
    this->opX(Opcode::add, d32, one, tmp, tmp, Immediate::w(1));
    block_access<0>(df, 1, ha[0][0], AB[0]);
    block_access<0>(df, 1, hb[0][0], AB[1]);
    block_advance(8, 1, ha);
    block_advance(8, 1, hb);
    this->opX(Opcode::add, df, one, len, B, -A);
    this->opX(Opcode::cmp, df, cond(vemit::isa::cond_ne, 1) | E, this->null, B, A);
    // A closed interval never clears open again, so one open interval among several is enough to
    // make the work-item count.
    this->mov(one | E, open, Immediate::w(1));
    this->opX(Opcode::mov, df, one, tau, tmp);
    this->opX(Opcode::add, df, exec(w), y, y, tau);
    this->opX(Opcode::mul, df, exec(w), y, y, len);
    this->opX(Opcode::mul, df, exec(w), y, y, rnpt1);
    // y was computed in all w lanes with this interval's width; the mask lets through just its own
    // lanes and keeps the points of earlier passes.
    this->opX(Opcode::add, df, exec(w) | M, x, y, A);
    this->opX(Opcode::add, d32, one, rem, rem, -cnt);
    this->opX(Opcode::add, d32, one, q, q, Immediate::w(1));
    if (copy + 1 == w) break;
    this->opX(Opcode::cmp, d32, cond(vemit::isa::cond_le, 1) | E, this->null, rem, Immediate::w(0));
    this->jmpi(exec(1) | E, end);
    // This test has to come before the next copy, whose first loads would otherwise read bounds
    // past the last interval.
    this->opX(Opcode::cmp, d32, cond(vemit::isa::cond_ge, 1) | E, this->null, q, nint);
    this->jmpi(exec(1) | E, end);
    // Later intervals start at their first point, so r is 0 and cnt is simply the smaller of the
    // lanes left and npt.
    this->opX(Opcode::sel, d32, cond(vemit::isa::cond_lt, 1), cnt, rem, npt);
    this->opX(Opcode::mov, d32, one, k, k2);
    this->mov(one, r, Immediate::w(0));
  }
  this->mark(end);
  // Placed after the label so that each way out of the loop stores w points, including the zeros
  // of unfilled lanes.
  block_access<1>(w, 1, hc, regMat(df, {w, 1}, X));
  give_flag(M);
  give_flag(E);
  for (auto sub : {rem, k, p0, q, r, cnt, tmp, k2, len, tau}) this->allocator.release(sub);
  for (auto range : {Y, AB, P[0], ha[0], hb[0], hc[0]}) this->allocator.release(range);
  return X;
}

// Loads (accessType 0) or stores (accessType 1) v consecutive 64-bit values per lane, at the
// 64-bit address that lane has in addr. Lanes switched off in f take no part. The addresses are
// not advanced here, which callers that walk along a column have to allow for.
template <vemit::Core core, typename T>
template <int accessType>
void customGenerator<core, T>::scatter_access(int v, int simd, std::vector<GRFRange> const& addr, regMat const& m,
                                              FlagRegister const& f) {
  const GRF a = addr.at(0)[0];
  uint32_t desc = 0, exdesc = 0;
  vemit::DataSpecLSC layout = vemit::D64(v);
  layout.desc &= ~(1u << 15);  // one address per lane, not a block
  const auto mod = exec(simd) | f;
  // The position inside m is counted in column-major order: with 16 rows, column 2 starts at
  // element 32.
  const GRF data = m.reg(m.offset.cols * m.full.rows + m.offset.rows);
  if (accessType == 1)
    vemit::encodeStoreDescriptors(this->hw, desc, exdesc, mod, layout.cache(7), vemit::AddressBase::A64(),
                                  vemit::GRFDisp{a, 0});
  else
    vemit::encodeLoadDescriptors(this->hw, desc, exdesc, mod, data, layout.cache(4), vemit::AddressBase::A64(),
                                 vemit::GRFDisp{a, 0});
  // A load names data as the destination and has no data source; a store names it as the source
  // and writes to null.
  this->opSend(Opcode::send, mod, static_cast<vemit::SharedFunction>(exdesc & 0x1F),
               accessType == 1 ? RegData(this->null) : RegData(data), a,
               accessType == 1 ? RegData(data) : RegData(this->null), -1, exdesc, desc);
}

// Kind 6: for V shifts per work-item, the vector of the twisted factorization: z_r = 1, below the twist
// z_k = -U_(k-1) z_(k-1) (downward pass), above it z_k = -L_k z_(k+1) (upward pass). Columns move through
// per-lane messages of up to four consecutive rows, staged in registers.
template <vemit::Core core, typename T>
void customGenerator<core, T>::sttws_batch(std::vector<Subregister> a) {
  const Subregister n = low_int(a[0]), m = low_int(a[1]), lp = a[2], um = a[3], r = a[4], z = a[5],
                    ldz = low_int(a[6]);
  // Messages run at W lanes, 16 or more, while the arithmetic runs at V. The mask made from m, j0
  // and V keeps the surplus lanes away from memory, but their address registers still need room.
  const int S = param[1], B = param[2], V = param[4], W = V <= 16 ? 16 : V;
  const auto one = exec(1);
  constexpr DataType ud = DataType::ud, d32 = DataType::d, uq = DataType::uq;
  Subregister j0 = gid(0), col = this->alloc_sub(d32);
  // From here on j0 is the first shift of the work-item. For V = 8 and work-item 3 it is 24, so lp
  // and um move by 24 columns of 8 n bytes and r by 192 bytes.
  if (V != 1) this->scal(V, j0, j0, 1);
  // ldz and col become byte strides before the pointer updates below multiply by them.
  this->scal(8, ldz, ldz, 1);
  this->scal(8, n, col, 1);
  this->axpy(j0, col, lp, lp, 1);
  this->axpy(j0, col, um, um, 1);
  this->axpy(8, j0, r, r, 1);
  this->axpy(j0, ldz, z, z, 1);
  vemit::Label end;
  range_test(j0, m, end);
  FlagRegister mask = lane_mask(m, j0, V);
  // Per-lane addresses: r + 8 lane, lp + (lane + 1) col, um + lane col, z + lane ldz.
  const int regs = ceil_div(W, 8);
  std::vector<GRFRange> rA{this->alloc_range(regs)}, lA{this->alloc_range(regs)}, uA{this->alloc_range(regs)},
      zA{this->alloc_range(regs)};
  {
    std::vector<GRFRange> seq = make_seq(W);
    const auto fill = [&](std::vector<GRFRange> const& out, Subregister const* step, int fixed, Subregister base) {
      lane_addresses(W, seq, out, base, step, fixed);
    };
    fill(rA, nullptr, 8, r);
    fill(lA, &col, 0, lp);
    fill(uA, &col, 0, um);
    fill(zA, &ldz, 0, z);
    this->allocator.release(seq[0]);
  }
  const auto step = [&](std::vector<GRFRange> const& A, int rows) { lane_step(A, W, rows); };
  // Moves each L address to the end of its own column, since L is read from the bottom up. Eight
  // addresses fit in a register, hence the steps of eight lanes.
  for (int k = 0; k < W; k += 8)
    this->opX(Opcode::add, uq, exec(std::min(8, W - k)), vec(lA[0][k / 8], uq), vec(lA[0][k / 8], uq), col);
  const GRFRange tw = this->alloc_range(regs);
  scatter_access<0>(1, W, rA, regMat(uq, {W, 1}, {tw}), mask);
  const GRFRange t32 = this->alloc_range(1);
  // The twist rows arrive as 64-bit values; their low dwords are packed so that they line up with
  // the 32-bit row counter in the compares.
  this->opX(Opcode::mov, ud, exec(V), vec(t32[0], ud), GRF(tw[0]).ud(0)(2));
  const GRFRange Ms = this->alloc_range(regs * S), Zs = this->alloc_range(regs * B), P = this->alloc_range(3);
  const RegData prevz = vec(P[0], df), prevm = vec(P[1], df), rowc = vec(P[2], ud);
  this->mov(exec(V), rowc, Immediate::w(0));
  this->mov(exec(V), prevz, Immediate::df(0.0));
  this->mov(exec(V), prevm, Immediate::df(0.0));
  const regMat mstage(df, {W, S}, {Ms}), zstage(df, {W, B}, {Zs});
  const auto mslot = [&](int s) { return vec(Ms[regs * s], df); };
  const auto zslot = [&](int s) { return vec(Zs[regs * s], df); };
  // Rows [first, first + count) of a staging matrix to or from memory, four per message.
  const auto transfer = [&](bool store, std::vector<GRFRange> const& A, regMat const& stage, int first, int count) {
    lane_transfer(store, A, stage, first, count, W, mask);
  };
  Subregister c = this->alloc_sub(d32);
  this->opX(Opcode::mov, d32, one, c, n);
  counted_loop(c, B, [&](int rows) {
    FlagRegister F1 = take_flag(), F2 = take_flag();
    // U is staged S rows at a time: with S = 8, a chunk of 16 rows is two groups and a chunk of 4
    // rows is one group of 4.
    for (int g0 = 0; g0 < rows; g0 += std::min(S, rows)) {
      const int gs = std::min(S, rows);
      transfer(false, uA, mstage, 0, gs);
      for (int k = 0; k < gs; ++k) {
        const int row = g0 + k;
        this->opX(Opcode::cmp, ud, cond(vemit::isa::cond_eq, V) | F1, this->null, rowc, vec(t32[0], ud));
        this->opX(Opcode::cmp, ud, cond(vemit::isa::cond_gt, V) | F2, this->null, rowc, vec(t32[0], ud));
        // With the twist at row 2, rows 0 and 1 match neither compare and keep whatever the slot
        // holds, row 2 gets 1, row 3 gets -U_2 and row 4 gets -U_3 z_3. The leftover values above
        // the twist are stored as well, and the upward pass must replace them.
        this->mov(exec(V) | F1, zslot(row), Immediate::df(1.0));
        this->opX(Opcode::mul, df, exec(V) | F2, zslot(row), -prevm, prevz);
        this->opX(Opcode::mov, df, exec(V), prevz, zslot(row));
        // prevm takes the U of this row only after the product, so the next row multiplies by
        // U_(k-1) as the recurrence asks.
        this->opX(Opcode::mov, df, exec(V), prevm, mslot(k));
        this->opX(Opcode::add, ud, exec(V), rowc, rowc, Immediate(1));
      }
    }
    give_flag(F2);
    give_flag(F1);
    transfer(true, zA, zstage, 0, rows);
  });
  // Upward: the low bits of n first, then whole blocks.
  this->opX(Opcode::mov, d32, one, c, n);
  const auto up = [&](int rows) {
    // A transfer leaves the addresses behind the rows it handled. One step back therefore reaches
    // the block to load, a second returns to its start for the store, and a third after the store
    // puts the addresses where the next block up ends.
    step(zA, -rows);
    transfer(false, zA, zstage, 0, rows);
    step(zA, -rows);
    FlagRegister F = take_flag();
    const int gs = std::min(S, rows);
    // Groups are taken from the bottom of the block: for 16 rows and S = 8, g0 is 8 and then 0.
    for (int g0 = rows - gs; g0 >= 0; g0 -= gs) {
      step(lA, -gs);
      transfer(false, lA, mstage, 0, gs);
      step(lA, -gs);
      for (int k = gs - 1; k >= 0; --k) {
        this->opX(Opcode::add, ud, exec(V), rowc, rowc, Immediate(-1));
        this->opX(Opcode::cmp, ud, cond(vemit::isa::cond_lt, V) | F, this->null, rowc, vec(t32[0], ud));
        this->opX(Opcode::mov, df, exec(V), prevm, mslot(k));
        // At and below the twist the slot keeps the z just loaded. prevz is refreshed from the
        // slot in either case, which is how the 1 of the twist row reaches the row above it.
        this->opX(Opcode::mul, df, exec(V) | F, zslot(g0 + k), -prevm, prevz);
        this->opX(Opcode::mov, df, exec(V), prevz, zslot(g0 + k));
      }
    }
    give_flag(F);
    transfer(true, zA, zstage, 0, rows);
    step(zA, -rows);
  };
  bits_then_blocks(c, B, up);
  give_flag(mask);
  this->allocator.release(c);
  for (auto range : {rA[0], lA[0], uA[0], zA[0], tw, t32, Ms, Zs, P}) this->allocator.release(range);
  this->mark(end);
  this->allocator.release(col);
  this->allocator.release(j0);
}

// Kind 5: for V shifts per work-item, the top-down factorization L D L^T of T - sigma I (stationary pass)
// and the bottom-up one (progressive pass) with the twist values gamma; the twist is the row of smallest
// |gamma| (the largest such row on ties). Rows are unrolled in blocks; results leave through staging.
template <vemit::Core core, typename T>
void customGenerator<core, T>::sttwf(std::vector<Subregister> a) {
  const Subregister n = low_int(a[0]), m = low_int(a[1]), d = a[2], e = a[3], w = a[4], ulp = a[5], smln = a[6],
                    bign = a[7], lp = a[8], um = a[9], g = a[10], r = a[11];
  const int S = param[1], B = param[2], V = param[4], W = V <= 16 ? 16 : V, regs = ceil_div(W, 8);
  // Without gamma the twist values are still computed, since the choice of the twist needs them;
  // they are just not written to g.
  const bool gamma = param[6] != 0;
  const auto one = exec(1);
  constexpr DataType d32 = DataType::d, uq = DataType::uq;
  // Prologue: the work-item's first shift j, its pointers, and the count of its shifts.
  Subregister j = gid(0), col = this->alloc_sub(d32);
  if (V != 1) this->scal(V, j, j, 1);
  this->scal(8, n, col, 1);
  this->axpy(j, col, lp, lp, 1);
  this->axpy(j, col, um, um, 1);
  if (gamma) this->axpy(j, col, g, g, 1);
  this->axpy(8, j, w, w, 1);
  this->axpy(8, j, r, r, 1);
  vemit::Label end;
  range_test(j, m, end);
  FlagRegister mask = lane_mask(m, j, V);
  std::vector<GRFRange> hd{this->alloc_range(1)}, he{this->alloc_range(1)};
  block_init(d, nullptr, 1, hd);
  block_init(e, nullptr, 1, he);
  std::vector<GRFRange> wA{this->alloc_range(regs)}, rA{this->alloc_range(regs)}, lA{this->alloc_range(regs)},
      uA{this->alloc_range(regs)}, gA;
  if (gamma) gA.push_back(this->alloc_range(regs));
  {
    std::vector<GRFRange> seq = make_seq(W);
    const auto fill = [&](std::vector<GRFRange> const& out, Subregister const* step, int fixed, Subregister base) {
      lane_addresses(W, seq, out, base, step, fixed);
    };
    // w and r have one 8-byte entry per shift, so their lanes lie 8 bytes apart. The factors have
    // a column of n rows per shift, so theirs lie col bytes apart.
    fill(wA, nullptr, 8, w);
    fill(rA, nullptr, 8, r);
    fill(lA, &col, 0, lp);
    fill(uA, &col, 0, um);
    if (gamma) fill(gA, &col, 0, g);
    this->allocator.release(seq[0]);
  }
  const auto step = [&](std::vector<GRFRange> const& A, int rows) { lane_step(A, W, rows); };
  const GRFRange Db = this->alloc_range(ceil_div(B, 8)), Eb = this->alloc_range(ceil_div(B, 8));
  // sigma and, after it, the row index: the W-lane gather of the shifts answers into both.
  const GRFRange SR = this->alloc_range(2 * regs);
  const RegData sigma = vec(SR[0], df), rowidx = vec(SR[regs], uq);
  scatter_access<0>(1, W, wA, regMat(df, {W, 1}, {SR}), mask);
  const GRFRange Ls = this->alloc_range(regs * S), Us = this->alloc_range(regs * S),
                 Gs = this->alloc_range(regs * S), X = this->alloc_range(4 + regs);
  const RegData x = vec(X[0], df), ep = vec(X[1], df), lq = vec(X[2], df), minimum = vec(X[3], df), twist = vec(X[4], uq);
  const regMat lstage(df, {W, S}, {Ls}), ustage(df, {W, S}, {Us}), gstage(df, {W, S}, {Gs});
  const auto slot = [&](GRFRange const& R, int s) { return vec(R[regs * s], df); };
  const auto transfer = [&](bool store, std::vector<GRFRange> const& A, regMat const& stage, int count) {
    lane_transfer(store, A, stage, 0, count, W, mask);
  };
  // Zeros stand in for e and L of the row before the first, so the general step yields D_0 = d_0 -
  // sigma.
  this->mov(exec(V), ep, Immediate::df(0.0));
  this->mov(exec(V), lq, Immediate::df(0.0));
  Subregister c = this->alloc_sub(d32);
  this->opX(Opcode::mov, d32, one, c, n);
  // Stationary pass: D_k = (d_k - sigma) - L_(k-1) e_(k-1), L_k = e_k / D_k.
  counted_loop(c, B, [&](int rows) {
    block_access_advance<0>(rows, 1, hd, regMat(regMat(df, {B, 1}, {Db}), {rows, 1}, {0, 0}));
    // e is read for all n rows, one more than the matrix has off-diagonal elements, so the array
    // needs n readable entries. The last quotient is stored but the upward pass does not load it.
    block_access_advance<0>(rows, 1, he, regMat(regMat(df, {B, 1}, {Eb}), {rows, 1}, {0, 0}));
    const int staged = std::min(S, rows);
    for (int k = 0; k < rows; ++k) {
      const int s = k % S;
      this->opX(Opcode::add, df, exec(V), x, GRF(Db[k / 8]).df(k % 8), -sigma);
      // Uses e and L of the previous row, so ep and lq may take their new values only after it.
      // For d = (2, 2), e_0 = 1 and sigma = 0 the pass gives D_0 = 2, L_0 = 0.5 and D_1 = 2 - 0.5
      // * 1 = 1.5.
      this->mad(exec(V), x, x, lq, -ep);
      this->opX(Opcode::mov, df, exec(V), ep, GRF(Eb[k / 8]).df(k % 8));
      // um serves as storage for D until the progressive pass loads it back and writes U over it.
      this->opX(Opcode::mov, df, exec(V), slot(Us, s), x);
      div_ieee_safe(V, X[1], X[0], X[2], ulp, smln, bign);
      this->opX(Opcode::mov, df, exec(V), slot(Ls, s), lq);
      // The stages are written when full: at k = 7 and k = 15 for 16 rows with S = 8, at k = 3 for
      // a chunk of 4.
      if (s == staged - 1) {
        transfer(true, uA, ustage, staged);
        transfer(true, lA, lstage, staged);
      }
    }
    // Nothing goes to g in this pass, but its addresses have to keep level with those of U and L,
    // which the transfers moved.
    step(gA, rows);
  });
  // Turn-around at row n - 1: gamma_(n-1) = D_(n-1), which P carries on.
  this->opX(Opcode::add, d32, one, c, n, Immediate(-1));
  this->opX(Opcode::mov, df, exec(V), minimum, x);
  this->opX(Opcode::mov, uq, exec(V), twist, RegData(c).setType(d32));
  this->opX(Opcode::mov, uq, exec(V), rowidx, RegData(c).setType(d32));
  // The addresses stood one row past the end; this puts them on row n - 1.
  step(uA, -1);
  step(lA, -1);
  step(gA, -1);
  if (gamma) {
    // This store leaves gA on row n - 1, the position from which prog takes its first step back.
    scatter_access<1>(1, W, gA, regMat(df, {W, 1}, {GRFRange(X[0].getBase(), uint8_t(regs))}), mask);
  }
  // Progressive pass, upwards: Q = P + D_k L_k^2, s = D_k / Q, U_k = L_k s, P = P s, gamma_k = P.
  const auto prog = [&](int rows) {
    // The first step reaches the block above and the second, after the loads, returns to its
    // start. U is stored there once more and needs another step afterwards; L is only read.
    step(uA, -rows);
    step(lA, -rows);
    step(gA, -rows);
    transfer(false, uA, ustage, rows);
    transfer(false, lA, lstage, rows);
    step(uA, -rows);
    step(lA, -rows);
    FlagRegister F = take_flag();
    for (int k = rows - 1; k >= 0; --k) {
      this->opX(Opcode::add, uq, exec(V), rowidx, rowidx, Immediate(-1));
      // ep first holds D_k L_k and then the quotient s; lq holds Q. Continuing the example, row 0
      // has D_0 L_0 = 1, Q = 1.5 + 1 * 0.5 = 2, s = 2 / 2 = 1, U_0 = 0.5 and P = 1.5.
      this->opX(Opcode::mul, df, exec(V), ep, slot(Us, k), slot(Ls, k));
      this->mad(exec(V), lq, x, ep, slot(Ls, k));
      div_ieee_safe(V, GRF(Us[regs * k]), X[2], X[1], ulp, smln, bign);
      this->opX(Opcode::mul, df, exec(V), slot(Us, k), slot(Ls, k), ep);
      this->opX(Opcode::mul, df, exec(V), x, x, ep);
      if (gamma) this->opX(Opcode::mov, df, exec(V), slot(Gs, k), x);
      // The strict compare keeps the row found first, which is the larger one, on a tie: in the
      // example |1.5| < |1.5| fails and the twist stays at row 1.
      this->opX(Opcode::cmp, df, cond(vemit::isa::cond_lt, V) | F, this->null, x.abs(), minimum.abs());
      this->opX(Opcode::mov, df, exec(V) | F, minimum, x);
      this->opX(Opcode::mov, uq, exec(V) | F, twist, rowidx);
    }
    give_flag(F);
    transfer(true, uA, ustage, rows);
    step(uA, -rows);
    if (gamma) {
      transfer(true, gA, gstage, rows);
      step(gA, -rows);
    }
  };
  // Chunks have at most S rows because each stage has S slots, and c counts n - 1 rows because the
  // last row is already done.
  bits_then_blocks(c, S, prog);
  scatter_access<1>(1, W, rA, regMat(uq, {W, 1}, {GRFRange(X[4].getBase(), uint8_t(regs))}), mask);
  give_flag(mask);
  this->allocator.release(c);
  for (auto range : {hd[0], he[0], wA[0], rA[0], lA[0], uA[0], Db, Eb, SR, Ls, Us, Gs, X}) this->allocator.release(range);
  if (gamma) this->allocator.release(gA[0]);
  this->mark(end);
  this->allocator.release(col);
  this->allocator.release(j);
}

// Puts the square root of the first double of q into r, starting from a hardware estimate of 1 /
// sqrt(q). r is written while q is still needed, so the two must be different registers.
template <vemit::Core core, typename T>
void customGenerator<core, T>::sqrt_ieee(GRF const& q, GRF const& r) {
  FlagRegister F = take_flag();
  const GRFRange K = this->alloc_range(4), P = this->alloc_range(4);
  const double constants[4] = {0.0, 1.0, 0.5, 1.5};
  for (int k = 0; k < 4; ++k) this->mov(exec(1), GRF(K[k]).df(0), Immediate::df(constants[k]));
  // Pairs a register with the number that selects its extra precision bits. An instruction has to
  // read a register under the number its last writer used; none stands for a plain double.
  const auto X = [](RegData reg, uint8_t m) { return vemit::ExtendedReg{reg, m}; };
  constexpr uint8_t none = 8;
  const auto v = [](GRF g) { return vec(g, df); };
  const RegData A0 = vemit::arf_register(vemit::isa::arf_accumulator, 0, 0, df).setRegion(0, 0, 1);
  const RegData K0 = v(K[0]), K1 = v(K[1]), K2 = v(K[2]), K3 = v(K[3]), P0 = v(P[0]), P1 = v(P[1]), P2 = v(P[2]),
                P3 = v(P[3]), R = v(r), Q = v(q);
  this->rsqtm(exec(1) | InstructionModifier::cond(1) | F, X(R, 0), X(Q, none));
  // The inverted predicate runs the refinement where F is clear; where rsqtm sets F, its own
  // result in R stands.
  const auto p = ~(exec(1) | F);
  // With y the estimate, P0 = y / 2, P1 = q y, and P2 = 1/2 - P1 P0 measures the error. For q = 4
  // and y = 0.49 they are 0.245, 1.96 and 0.0198.
  this->madm(p, X(P0, 1), X(K0, none), X(K2, none), X(R, 0));
  this->madm(p, X(P1, 2), X(K0, none), X(Q, none), X(R, 0));
  this->madm(p, X(P2, 3), X(K2, none), X(-P1, 2), X(P0, 1));
  // A0 = 1 + 1.5 P2 is the correction factor shared by the root in R and the half reciprocal root
  // in P3. The example gives R = 1.96 + 1.0297 * 0.0198 * 1.96, about 1.99996.
  this->madm(p, X(A0, 5), X(K1, none), X(K3, none), X(P2, 3));
  this->madm(p, X(R, 6), X(K0, none), X(P2, 3), X(P1, 2));
  this->madm(p, X(P2, 7), X(K0, none), X(P2, 3), X(P0, 1));
  this->madm(p, X(R, 6), X(P1, 2), X(A0, 5), X(R, 6));
  this->madm(p, X(P3, 5), X(P0, 1), X(A0, 5), X(P2, 7));
  // Last step: the remainder q - R R times P3 is added to R. In the example that is about 0.000158
  // * 0.25, which brings R to 2 within the digits shown.
  this->madm(p, X(A0, 1), X(Q, none), X(-R, 6), X(R, 6));
  this->madm(p, X(R, none), X(R, 6), X(A0, 1), X(P3, 5));
  give_flag(F);
  this->allocator.release(K);
  this->allocator.release(P);
}

// Kind 7: per shift, the plane rotations G with G (T - sigma I) = R and the three diagonals of R.
template <vemit::Core core, typename T>
void customGenerator<core, T>::stqrf_batch(std::vector<Subregister> a) {
  const Subregister n = low_int(a[0]), m = low_int(a[1]), d = a[2], e = a[3], w = a[4], ulp = a[5], smln = a[6],
                    bign = a[7], c = a[8], s = a[9], u0 = a[10], u1 = a[11], u2 = a[12];
  const int k0 = param[2], V = param[4];
  const auto one = exec(1);
  Subregister j = gid(0), col = this->alloc_sub(DataType::d);
  if (V != 1) this->scal(V, j, j, 1);
  this->scal(8, n, col, 1);
  for (auto const& p : {c, s, u0, u1, u2}) this->axpy(j, col, p, p, 1);
  this->axpy(8, j, w, w, 1);
  vemit::Label end;
  range_test(j, m, end);
  if (V == 1) {
    const int regs = ceil_div(k0, 8);
    std::vector<GRFRange> H = this->alloc_list(1, 8);
    std::vector<GRFRange> hd{H[0]}, he{H[1]}, hw{H[2]}, hc{H[3]}, hs{H[4]}, h0{H[5]}, h1{H[6]}, h2{H[7]};
    const GRFRange Dr = this->alloc_range(regs), Er = this->alloc_range(regs), Cr = this->alloc_range(regs),
                   Sr = this->alloc_range(regs), U0r = this->alloc_range(regs), U1r = this->alloc_range(regs),
                   U2r = this->alloc_range(regs), run = this->alloc_range(4);
    const regMat D(df, {k0, 1}, {Dr}), E(df, {k0, 1}, {Er}), C(df, {k0, 1}, {Cr}), Sm(df, {k0, 1}, {Sr}),
        U0(df, {k0, 1}, {U0r}), U1(df, {k0, 1}, {U1r}), U2(df, {k0, 1}, {U2r});
    const RegData sigma = GRF(run[0]).df(0), ch = GRF(run[1]).df(0), sh = GRF(run[2]).df(0), y = GRF(run[3]).df(0);
    const auto el = [](GRFRange const& r, int l) { return GRF(r[l / 8]).df(l % 8); };
    int idx = 0;
    for (auto const& p : {d, e, w, c, s, u0, u1, u2}) block_init(p, nullptr, 1, {H[size_t(idx++)]});
    block_access<0>(df, 1, hw[0][0], run[0]);
    // The identity rotation and a zero y let the first row use the general step: u1[0] and u2[0]
    // become 0 and the pivot is d_0 - sigma.
    this->mov(one, ch, Immediate::df(1.0));
    this->mov(one, sh, Immediate::df(0.0));
    this->mov(one, y, Immediate::df(0.0));
    Subregister v = this->alloc_sub(DataType::d);
    // The loop takes the n - 1 rows that have an off-diagonal element; the last row follows
    // separately.
    this->opX(Opcode::add, DataType::d, one, v, n, Immediate(-1));
    counted_loop(v, k0, [&](int k) {
      block_access_advance<0>(k, 1, hd, regMat(D, {k, 1}, {0, 0}));
      block_access_advance<0>(k, 1, he, regMat(E, {k, 1}, {0, 0}));
      for (int l = 0; l < k; l += 16) {
        const int cnt = std::min(16, k - l);
        // One instruction covers at most the eight doubles of a register; a chunk of 4 rows uses
        // four lanes.
        for (int h = 0; h < cnt; h += 8)
          this->opX(Opcode::add, df, exec(std::min(8, cnt - h)), vec(Dr[(l + h) / 8], df), vec(Dr[(l + h) / 8], df),
                    -sigma);
      }
      for (int l = 0; l < k; ++l) {
        const RegData ai = el(Dr, l), ei = el(Er, l);
        // Applies the previous rotation to column l, where y is the element left from the row
        // before. With c = 0.6, s = 0.8, y = 4 and a = 10, u1 is 2.4 + 8 = 10.4 and the new pivot
        // is -3.2 + 6 = 2.8. u1 has to come first because y is overwritten next.
        this->opX(Opcode::mul, df, one, el(U1r, l), ch, y);
        this->mad(one, el(U1r, l), el(U1r, l), sh, ai);
        this->opX(Opcode::mul, df, one, y, -sh, y);
        this->mad(one, ai, y, ch, ai);
        // Both products need e as it was loaded, so they come before the scaling, which changes e
        // in place.
        this->opX(Opcode::mul, df, one, el(U2r, l), sh, ei);
        this->opX(Opcode::mul, df, one, y, ch, ei);
        Subregister A = this->alloc_sub(df), B = this->alloc_sub(df);
        FlagRegister F1 = take_flag(), F2 = take_flag();
        // The squares below could overflow or vanish, so a large pair is multiplied by smln and a
        // tiny one by bign. c and s are ratios and do not change. u0 is scaled back at the end of
        // the row, which requires smln * bign = 1.
        this->opX(Opcode::add, df, one, A, ai.abs(), ei.abs());
        this->opX(Opcode::sel, df, cond(vemit::isa::cond_ge, 1), B, ai.abs(), ei.abs());
        this->opX(Opcode::cmp, df, cond(vemit::isa::cond_ge, 1) | F1, this->null, A, bign);
        this->opX(Opcode::cmp, df, cond(vemit::isa::cond_le, 1) | F2, this->null, B, smln);
        this->opX(Opcode::mul, df, one | F1, ai, ai, smln);
        this->opX(Opcode::mul, df, one | F1, ei, ei, smln);
        this->opX(Opcode::mul, df, one | F2, ai, ai, bign);
        this->opX(Opcode::mul, df, one | F2, ei, ei, bign);
        const GRFRange G = this->alloc_range(4);
        const GRF ONE = G[0], R = G[1], INV = G[2], Q = G[3];
        // For a pivot of 3 and e = 4 this gives Q = 25, R = 5, INV = 0.2, and so u0 = 5, c = 0.6
        // and s = 0.8.
        this->opX(Opcode::mul, df, one, Q.df(0), ai, ai);
        this->mov(one, ONE.df(0), Immediate::df(1.0));
        this->mad(one, Q.df(0), Q.df(0), ei, ei);
        sqrt_ieee(Q, R);
        div_ieee_safe(1, ONE, R, INV, ulp, smln, bign);
        this->opX(Opcode::mov, df, one, el(U0r, l), R.df(0));
        this->opX(Opcode::mul, df, one, el(Cr, l), ai, INV.df(0));
        this->opX(Opcode::mul, df, one, el(Sr, l), ei, INV.df(0));
        this->opX(Opcode::mov, df, one, ch, el(Cr, l));
        this->opX(Opcode::mov, df, one, sh, el(Sr, l));
        this->allocator.release(G);
        this->opX(Opcode::mul, df, one | F1, el(U0r, l), el(U0r, l), bign);
        this->opX(Opcode::mul, df, one | F2, el(U0r, l), el(U0r, l), smln);
        give_flag(F2);
        give_flag(F1);
        this->allocator.release(A);
        this->allocator.release(B);
      }
      block_access_advance<1>(k, 1, hc, regMat(C, {k, 1}, {0, 0}));
      block_access_advance<1>(k, 1, hs, regMat(Sm, {k, 1}, {0, 0}));
      block_access_advance<1>(k, 1, h0, regMat(U0, {k, 1}, {0, 0}));
      block_access_advance<1>(k, 1, h1, regMat(U1, {k, 1}, {0, 0}));
      block_access_advance<1>(k, 1, h2, regMat(U2, {k, 1}, {0, 0}));
    });
    this->allocator.release(v);
    // The last row.
    block_access<0>(df, 1, hd[0][0], Dr[0]);
    const RegData d0 = GRF(Dr[0]).df(0), v1 = GRF(U1r[0]).df(0);
    // The last row takes the previous rotation but starts none of its own, so its pivot is the
    // last entry of u0. c, s and u2 get n - 1 entries, u0 and u1 get n.
    this->opX(Opcode::add, df, one, d0, d0, -sigma);
    this->opX(Opcode::mul, df, one, v1, ch, y);
    this->mad(one, v1, v1, sh, d0);
    this->opX(Opcode::mul, df, one, y, -sh, y);
    this->mad(one, d0, y, ch, d0);
    block_access<1>(df, 1, h0[0][0], Dr[0]);
    block_access<1>(df, 1, h1[0][0], U1r[0]);
    for (auto r : {Dr, Er, Cr, Sr, U0r, U1r, U2r, run}) this->allocator.release(r);
    for (auto r : H) this->allocator.release(r);
  }
  this->mark(end);
  this->allocator.release(col);
  this->allocator.release(j);
}

// Kind 8: per shift, z := R^-1 G z with the factorization of kind 7 (rotations forward, then back substitution).
template <vemit::Core core, typename T>
void customGenerator<core, T>::stqrs_batch(std::vector<Subregister> a) {
  const Subregister n = low_int(a[0]), m = low_int(a[1]), ulp = a[2], smln = a[3], bign = a[4], c = a[5], s = a[6],
                    u0 = a[7], u1 = a[8], u2 = a[9], z = a[10], ldz = low_int(a[11]);
  const int k0 = param[2], V = param[4];
  const auto one = exec(1);
  Subregister j = gid(0), col = this->alloc_sub(DataType::d);
  if (V != 1) this->scal(V, j, j, 1);
  this->scal(8, n, col, 1);
  this->scal(8, ldz, ldz, 1);
  for (auto const& p : {c, s, u0, u1, u2}) this->axpy(j, col, p, p, 1);
  this->axpy(j, ldz, z, z, 1);
  vemit::Label end;
  range_test(j, m, end);
  if (V == 1) {
    const int regs = ceil_div(k0, 8);
    std::vector<GRFRange> H = this->alloc_list(1, 7);
    std::vector<GRFRange> hc{H[0]}, hs{H[1]}, zr{H[2]}, zw{H[3]}, h0{H[4]}, h1{H[5]}, h2{H[6]};
    const GRFRange Cr = this->alloc_range(regs), Sr = this->alloc_range(regs), U0r = this->alloc_range(regs),
                   U1r = this->alloc_range(regs), U2r = this->alloc_range(regs), Zr = this->alloc_range(regs),
                   PQ = this->alloc_range(2);
    const regMat Cm(df, {k0, 1}, {Cr}), Sm(df, {k0, 1}, {Sr}), U0(df, {k0, 1}, {U0r}), U1(df, {k0, 1}, {U1r}),
        U2(df, {k0, 1}, {U2r}), Zm(df, {k0, 1}, {Zr});
    const RegData P = GRF(PQ[0]).df(0), Q = GRF(PQ[1]).df(0);
    const auto el = [](GRFRange const& r, int l) { return GRF(r[l / 8]).df(l % 8); };
    const auto shift = [&](int k, std::vector<GRFRange> const& h) { block_advance(8 * k, 1, h); };
    Subregister L = this->alloc_sub(DataType::d), v = this->alloc_sub(DataType::d);
    // L is the number of rotations and also the index of the last row. It is kept apart from v,
    // the loop counter, because both passes and the pointer moves need it.
    this->opX(Opcode::add, DataType::d, one, L, n, Immediate(-1));
    block_init(c, nullptr, 1, hc);
    block_init(s, nullptr, 1, hs);
    block_init(z, nullptr, 1, zr);
    block_init(z, nullptr, 1, zw);
    block_access<0>(df, 1, zr[0][0], PQ[0]);
    // The first element is already in P, so reading runs one element ahead of writing during the
    // forward pass.
    shift(1, zr);
    this->opX(Opcode::mov, DataType::d, one, v, L);
    counted_loop(v, k0, [&](int k) {
      block_access_advance<0>(k, 1, hc, regMat(Cm, {k, 1}, {0, 0}));
      block_access_advance<0>(k, 1, hs, regMat(Sm, {k, 1}, {0, 0}));
      block_access_advance<0>(k, 1, zr, regMat(Zm, {k, 1}, {0, 0}));
      for (int l = 0; l < k; ++l) {
        // Rotates the carried element with the next one: c = 0.6, s = 0.8, P = 5 and z = 10 give Q
        // = 3 + 8 = 11 and P = -4 + 6 = 2. Q is formed first because it needs the old P. Slot l
        // came in with one row's z and leaves with that of the row before, which matches the lag
        // of zw.
        this->opX(Opcode::mul, df, one, Q, el(Cr, l), P);
        this->mad(one, Q, Q, el(Sr, l), el(Zr, l));
        this->opX(Opcode::mul, df, one, P, -el(Sr, l), P);
        this->mad(one, P, P, el(Cr, l), el(Zr, l));
        this->opX(Opcode::mov, df, one, el(Zr, l), Q);
      }
      block_access_advance<1>(k, 1, zw, regMat(Zm, {k, 1}, {0, 0}));
    });
    // After the last rotation P holds the final element, and zw stands on row n - 1. This store
    // does not move it.
    block_access<1>(df, 1, zw[0][0], PQ[0]);
    // Back substitution from the last row up.
    this->axpy(8, L, u0, u0, 1);
    // Kind 7 files the first superdiagonal under its column, so row i needs u1[i + 1] and this
    // pointer goes one entry further than u0 and u2.
    this->axpy(8, RegData(n), u1, u1, 1);
    this->axpy(8, L, u2, u2, 1);
    block_init(u0, nullptr, 1, h0);
    block_init(u1, nullptr, 1, h1);
    block_init(u2, nullptr, 1, h2);
    // The last row: z-read back on row n - 1, where z-write still is.
    shift(-1, zr);
    block_access<0>(df, 1, zr[0][0], Zr[0]);
    block_access<0>(df, 1, h0[0][0], PQ[0]);
    div_ieee_safe(1, Zr[0], PQ[0], PQ[1], ulp, smln, bign);
    block_access<1>(df, 1, zw[0][0], PQ[1]);
    // From here P carries the second superdiagonal, el(Sr, 0) the solution of the row below and
    // el(Cr, 0) that of the row below it. The buffers of c and s are free for this. The zeros fit
    // row n - 2, which has no second superdiagonal element.
    this->mov(one, P, Immediate::df(0.0));
    this->mov(one, el(Cr, 0), Immediate::df(0.0));
    this->opX(Opcode::mov, df, one, el(Sr, 0), Q);
    this->opX(Opcode::mov, DataType::d, one, v, L);
    counted_loop(v, k0, [&](int k) {
      // The block accesses run forwards while the solve runs upwards: step back k rows, let the
      // loads and the store advance, then step back again so that the next chunk starts from this
      // chunk's first row.
      for (auto const* h : {&zr, &h0, &h1, &h2, &zw}) shift(-k, *h);
      block_access_advance<0>(k, 1, h0, regMat(U0, {k, 1}, {0, 0}));
      block_access_advance<0>(k, 1, h1, regMat(U1, {k, 1}, {0, 0}));
      block_access_advance<0>(k, 1, h2, regMat(U2, {k, 1}, {0, 0}));
      block_access_advance<0>(k, 1, zr, regMat(Zm, {k, 1}, {0, 0}));
      for (int l = k - 1; l >= 0; --l) {
        // Subtracts the two known terms from z. With u0 = (5, 2), u1 = (0, 1) and a rotated z of
        // (11, 2), the last row gives 2 / 2 = 1 and row 0 gives (11 - 1) / 5 = 2.
        this->mad(one, Q, el(Zr, l), -el(U1r, l), el(Sr, 0));
        this->mad(one, Q, Q, -P, el(Cr, 0));
        this->opX(Opcode::mov, df, one, P, el(U0r, l));
        // The older solution has to move on before the division writes the new one over it.
        this->opX(Opcode::mov, df, one, el(Cr, 0), el(Sr, 0));
        div_ieee_safe(1, PQ[1], PQ[0], Sr[0], ulp, smln, bign);
        // P was lent to the divisor. It now takes u2 of this row, which by the numbering of kind 7
        // is the second superdiagonal element of the row above.
        this->opX(Opcode::mov, df, one, P, el(U2r, l));
        this->opX(Opcode::mov, df, one, el(Zr, l), el(Sr, 0));
      }
      block_access_advance<1>(k, 1, zw, regMat(Zm, {k, 1}, {0, 0}));
      for (auto const* h : {&zr, &h0, &h1, &h2, &zw}) shift(-k, *h);
    });
    this->allocator.release(v);
    this->allocator.release(L);
    for (auto r : {Cr, Sr, U0r, U1r, U2r, Zr, PQ}) this->allocator.release(r);
    for (auto r : H) this->allocator.release(r);
  }
  this->mark(end);
  this->allocator.release(col);
  this->allocator.release(j);
}

// Fills X with L points that continue those of the work-item before and leaves g changed to L g +
// 1, so callers use g for addresses first. With L = 4, work-item 2 gets the multiples 9 to 12 of
// gap, counted from gl.
template <vemit::Core core, typename T>
void customGenerator<core, T>::place_points(Subregister g, std::vector<GRFRange> const& X, Subregister gap,
                                            Subregister gl) {
  const int L = param[4];
  std::vector<GRFRange> I = make_seq(L), P = this->alloc_list(ceil_div(L, 8), 1);
  const GRF p = P[0][0];
  // Zero upper halves make the 32-bit indices valid 64-bit ones for the conversion to double.
  this->mov(exec(L), p.ud(1)(2), Immediate::w(0));
  if (L != 1) this->scal(L, g, g, 1);
  this->incr(1, g, g, 1);
  this->opX(Opcode::add, DataType::ud, exec(L), p.ud(0)(2), GRF(I[0]).uw(0)(1), g);
  const RegData x = vec(X[0][0], df);
  this->opX(Opcode::mov, df, exec(L), x, vec(p, DataType::uq));
  this->opX(Opcode::mul, df, exec(L), x, x, gap);
  this->opX(Opcode::add, df, exec(L), x, x, gl);
  this->allocator.release(I[0]);
  this->allocator.release(P[0]);
}

// N(x) for w points at once: the pivots of T - x I, each below pmin in magnitude replaced by -pmin, and
// the count of those that are not positive. d and e2 stream in chunks of e elements, the remainder in
// halving chunks; every element step is unrolled.
template <vemit::Core core, typename T>
void customGenerator<core, T>::sturm(Subregister n, Subregister d, Subregister e2, Subregister pmin,
                                     std::vector<GRFRange> const& x, Subregister nc) {
  const int e = param[1], w = param[4], r = ceil_div(w, 8);
  std::vector<GRFRange> hd{this->alloc_range(1)}, he{this->alloc_range(1)}, hn{this->alloc_range(1)};
  block_init(d, nullptr, 1, hd);
  block_init(e2, nullptr, 1, he);
  block_init(nc, nullptr, 1, hn);
  const GRFRange A = this->alloc_range(r), B = this->alloc_range(r), C = this->alloc_range(r);
  const GRFRange cnt = this->alloc_range(r);
  const regMat count(DataType::uq, {w, 1}, {cnt});
  clear(count);
  const RegData va = vec(A[0], df), vb = vec(B[0], df), vc = vec(C[0], df), vx = vec(x[0][0], df);
  // vb holds x plus the quotient of the previous row; the first row has none, so it starts as x
  // alone.
  this->opX(Opcode::mov, df, exec(w), vb, vx);
  const GRFRange Dc = this->alloc_range(ceil_div(e, 8)), Ec = this->alloc_range(ceil_div(e, 8));
  const regMat dchunk(df, {e, 1}, {Dc}), echunk(df, {e, 1}, {Ec});
  Subregister zero = this->alloc_sub(df);
  this->mov(exec(1), zero, Immediate::df(0.0));
  Subregister h = this->alloc_sub(DataType::d);
  // The loop counts in a copy, so the argument n keeps its value.
  this->opX(Opcode::mov, DataType::d, exec(1), h, low_int(n));
  FlagRegister f = take_flag();

  auto body = [&](int k) {
    block_access_advance<0>(k, 1, hd, regMat(dchunk, {k, 1}, {0, 0}));
    // One entry of e2 is read per row, so the array needs n readable entries, although the
    // quotient from the last one goes unused.
    block_access_advance<0>(k, 1, he, regMat(echunk, {k, 1}, {0, 0}));
    for (int i = 0; i < k; ++i) {
      const RegData dj = GRF(Dc[i / 8]).df(i % 8), ej = GRF(Ec[i / 8]).df(i % 8);
      // For d = (2, 2), e2_0 = 1 and x = 2 the first pivot is 0, becomes -pmin and is counted. Its
      // quotient is a large negative number, so the second pivot is large and positive and the
      // count is 1, matching the eigenvalues 1 and 3.
      this->opX(Opcode::add, df, exec(w), va, dj, -vb);
      this->opX(Opcode::cmp, df, cond(vemit::isa::cond_lt, w) | f, this->null, va.abs(), pmin);
      this->opX(Opcode::mov, df, exec(w), vc, ej);
      // Has to come before the division, so that with a positive pmin the divisor is never zero,
      // and before the next compare, which reuses f.
      this->opX(Opcode::mov, df, exec(w) | f, va, -pmin);
      div_ieee(w, C[0], A[0], B[0]);
      this->opX(Opcode::cmp, df, cond(vemit::isa::cond_le, w) | f, this->null, va, zero);
      this->opX(Opcode::add, df, exec(w), vb, vb, vx);
      // The flag limits the addition to the points whose pivot is zero or negative, so each lane
      // keeps its own count.
      this->opX(Opcode::add, DataType::uq, exec(w) | f, vec(cnt[0], DataType::uq), vec(cnt[0], DataType::uq),
                Immediate::w(1));
    }
  };

  counted_loop(h, e, body);
  // Writes one 64-bit count per point, in the order of the points in x.
  block_access<1>(w, 1, hn, count);
  give_flag(f);
  this->allocator.release(h);
  this->allocator.release(zero);
  for (auto range : {Dc, Ec, A, B, C, cnt, hd[0], he[0], hn[0]}) this->allocator.release(range);
}

// The template bodies are in this source file, so other translation units can link just to the
// instantiations listed here, double on Gen7. A new method or core that is used elsewhere needs
// its own entry.
template customGenerator<vemit::Core::Gen7, double>::customGenerator(std::string const&);
template customGenerator<vemit::Core::Gen7, double>::customGenerator(std::string const&, stevx_param const&);
template void customGenerator<vemit::Core::Gen7, double>::emit_kernel();
template void customGenerator<vemit::Core::Gen7, double>::end_kernel();
template void customGenerator<vemit::Core::Gen7, double>::sturm_kernel(std::vector<vemit::Subregister> const&);
template void customGenerator<vemit::Core::Gen7, double>::sturm0_kernel(std::vector<vemit::Subregister> const&);
template void customGenerator<vemit::Core::Gen7, double>::sturm1_kernel(std::vector<vemit::Subregister> const&);
template void customGenerator<vemit::Core::Gen7, double>::sttws_batch(std::vector<vemit::Subregister>);
template void customGenerator<vemit::Core::Gen7, double>::sttwf(std::vector<vemit::Subregister>);
template void customGenerator<vemit::Core::Gen7, double>::stqrf_batch(std::vector<vemit::Subregister>);
template void customGenerator<vemit::Core::Gen7, double>::stqrs_batch(std::vector<vemit::Subregister>);
template void customGenerator<vemit::Core::Gen7, double>::sqrt_ieee(vemit::GRF const&, vemit::GRF const&);
// accessType is a template parameter of its own, so the load and the store form are instantiated
// separately.
template void customGenerator<vemit::Core::Gen7, double>::scatter_access<0>(int, int, std::vector<vemit::GRFRange> const&,
                                                                           regMat const&, vemit::FlagRegister const&);
template void customGenerator<vemit::Core::Gen7, double>::scatter_access<1>(int, int, std::vector<vemit::GRFRange> const&,
                                                                           regMat const&, vemit::FlagRegister const&);
template std::vector<vemit::GRFRange> customGenerator<vemit::Core::Gen7, double>::interior_pt_cont(
    vemit::Subregister, vemit::Subregister, vemit::Subregister, vemit::Subregister, vemit::Subregister,
    vemit::Subregister, vemit::Subregister, vemit::Subregister, vemit::Subregister);
template void customGenerator<vemit::Core::Gen7, double>::place_points(vemit::Subregister,
                                                                      std::vector<vemit::GRFRange> const&,
                                                                      vemit::Subregister, vemit::Subregister);
template void customGenerator<vemit::Core::Gen7, double>::sturm(vemit::Subregister, vemit::Subregister,
                                                               vemit::Subregister, vemit::Subregister,
                                                               std::vector<vemit::GRFRange> const&,
                                                               vemit::Subregister);

}  // namespace tavrin::qorv::lapack::internal::usm::opt
