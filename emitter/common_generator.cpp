// The kernel-generator base: kernel start, register budget, and the composed integer arithmetic.
#include <qorv/emitter/common_generator.hpp>

namespace tavrin::qorv::lapack::internal {

namespace {

using vemit::DataType;
using vemit::Immediate;
using vemit::InstructionModifier;
using vemit::Opcode;
using vemit::RegData;

InstructionModifier exec(int n) { return InstructionModifier::exec(n); }
// An operand without a type counts as one byte wide, so narrow() accepts it and the width
// comparisons below rank it as the smallest.
int width(RegData const& r) { return r.getType() == DataType::none ? 1 : vemit::bytes(r.getType()); }
bool narrow(RegData const& r) { return width(r) <= 4; }
bool wide(RegData const& r) { return width(r) == 8; }
bool scalar(RegData const& r) { return r.getVS() == 0 && r.getWidth() == 1 && r.getHS() == 0; }
bool is_unsigned(DataType t) {
  auto c = static_cast<uint8_t>(t);
  return t == DataType::ub || t == DataType::uw || t == DataType::ud || t == DataType::uq || c == 0x3E ||
         c == 0x5C;
}
// Views of an element: its low word, its low or high dword. A scalar keeps its region; a vector's strides
// are scaled to the narrower type, so that each view still walks one value per element.
RegData scaled(RegData v, RegData const& r, int factor) {
  if (scalar(r)) return v;
  return v.setRegion(r.getVS() * factor, r.getWidth(), r.getHS() * factor);
}
// Expects a 4 or 8 byte element and rescales its offset to words: ud element 3 becomes uw element
// 6, uq element 1 becomes uw element 4.
RegData low_word(RegData r) {
  const int factor = width(r) == 8 ? 4 : 2;
  return scaled(RegData(r).setType(DataType::uw).setOffset(r.getOffset() * factor), r, factor);
}
// A half of 0 selects the low dword and 1 the high one, so uq element 1 gives ud elements 2 and 3.
RegData dword(RegData r, int half) {
  return scaled(RegData(r).setType(DataType::ud).setOffset(2 * r.getOffset() + half), r, 2);
}
// The low or high dwords of a whole-register 64-bit vector.
RegData whole_dwords(RegData y, int half) {
  // The offset of y is replaced, not scaled, so y has to start at the first element of its
  // register.
  return RegData(y).setType(DataType::ud).setOffset(half).setRegion(0, 0, 2);
}
RegData acc0(DataType t) { return vemit::arf_register(vemit::isa::arf_accumulator, 0, 0, t); }
bool is_power_of_two(int64_t v) { return v > 0 && (v & (v - 1)) == 0; }

}  // namespace

// The last register of a range is reg + count - 1: with a grf_count of 128, a range that starts at
// 120 may hold 8 registers but not 9.
template <vemit::Core core, typename T>
void commonGenerator<core, T>::check_budget(int reg, int count) {
  if (reg + count > grf_count) throw grf_out_of_range();
}

// The returned subregisters follow the order of args. Arguments have to be declared before
// finalize(), and their registers are looked up after it. An argument of kind 1 becomes a uq
// global pointer, whatever its own type says.
template <vemit::Core core, typename T>
std::vector<vemit::Subregister> commonGenerator<core, T>::start(std::vector<arg> const& args, int lid_dims,
                                                                int grf, bool barrier, bool local_size) {
  for (auto const& a : args) {
    if (a.kind == 1)
      interface.newArgument(a.name, DataType::uq, vemit::ExternalArgumentType::GlobalPointer);
    else
      interface.newArgument(a.name, a.type, vemit::ExternalArgumentType::ByValue);
  }
  interface.localIDDimensions = lid_dims;
  if (local_size) interface.needsLocalSize = true;
  if (barrier) interface.barrierCount = 1;
  interface.simd = 1;
  interface.grfCount = grf;
  // check_budget() compares against this copy, so it has to be set before anything is allocated
  // through this class.
  grf_count = grf;
  interface.kernelName = kernel_name;
  interface.finalize();
  prologue();
  std::vector<Subregister> out;
  int highest = 2;
  for (auto const& a : args) {
    RegData r = interface.getArgument(a.name);
    out.push_back(r);
    highest = std::max(highest, int(r.getBase()));
  }
  // Withholds r0 up to the highest argument base, and at least r0 to r2, from the allocator.
  // Without this a later alloc() could hand out a register that still holds an argument.
  for (int r = 0; r <= highest; ++r) allocator.claim(GRF(r));
  return out;
}

template <vemit::Core core, typename T>
vemit::GRF commonGenerator<core, T>::alloc(DataType type) {
  GRF g = allocator.alloc();
  check_budget(int(g.getBase()), 1);
  return type == DataType::none ? g : GRF(g.retype(dt));
}

// tryAllocSub() reports exhaustion through an invalid subregister; it becomes an exception here,
// so callers use the result without a test. They also have to release it.
template <vemit::Core core, typename T>
vemit::Subregister commonGenerator<core, T>::alloc_sub(DataType type) {
  Subregister s = allocator.tryAllocSub(type);
  if (s.isInvalid()) throw vemit::out_of_registers_exception();
  check_budget(int(s.getBase()), 1);
  return s;
}

template <vemit::Core core, typename T>
vemit::GRFRange commonGenerator<core, T>::alloc_range(int n) {
  GRFRange r = allocator.alloc_range(n);
  check_budget(r.base, n);
  return r;
}

// Each range is contiguous in itself, but nothing makes the ranges follow one another.
template <vemit::Core core, typename T>
std::vector<vemit::GRFRange> commonGenerator<core, T>::alloc_list(int n, int count) {
  std::vector<GRFRange> out;
  for (int k = 0; k < count; ++k) out.push_back(alloc_range(n));
  return out;
}

template <vemit::Core core, typename T>
void commonGenerator<core, T>::copy(int const& c, Subregister y, int n) {
  mov(exec(n), y, Immediate(c));
}

// A vector copy between an 8-byte side and a narrower one runs as a multiplication by 1, since
// scal_register() already handles 64-bit elements dword by dword. A narrow scalar source and a
// single element are moved directly. The flag whole says that y covers registers from their start
// instead of being a subregister region.
template <vemit::Core core, typename T>
void commonGenerator<core, T>::copy_any(Subregister x, RegData y, bool whole, int n) {
  if (n >= 2 && !(narrow(x) && scalar(x)) && wide(x) != wide(y)) {
    Subregister tmp = alloc_sub(DataType::uw);
    mov(exec(1), tmp, Immediate::w(1));
    scal_register(tmp, x, y, whole, n);
    allocator.release(tmp);
    return;
  }
  opX(Opcode::mov, DataType::none, exec(n), y, x);
}

template <vemit::Core core, typename T>
void commonGenerator<core, T>::copy(Subregister x, Subregister y, int n) {
  copy_any(x, y, false, n);
}

template <vemit::Core core, typename T>
void commonGenerator<core, T>::copy(Subregister x, GRF y, int n) {
  copy_any(x, y, true, n);
}

// Picks the cheapest form for y = a * x: a move for 0, 1 and -1, a shift for powers of two, a
// multiplication by a 16-bit immediate, and last a constant in a register. The flag native tells
// whether one instruction can take both operand widths; without it the short forms for nonzero a
// are skipped.
template <vemit::Core core, typename T>
void commonGenerator<core, T>::scal_int(int a, Subregister x, RegData y, bool whole, int n) {
  const bool native = n == 1 || (narrow(x) && narrow(y)) || (wide(x) && wide(y));
  const bool fits16 = a >= -32768 && a <= 32767;
  if (a == 0) return mov(exec(n), y, Immediate::w(0));
  if (a == 1 && native) return copy_any(x, y, whole, n);
  if (a == -1 && native) return copy_any(-x, y, whole, n);
  // Widened before the negation, because the magnitude of the smallest int does not fit in an int.
  const int64_t magnitude = a < 0 ? -int64_t(a) : int64_t(a);
  if (magnitude >= 2 && is_power_of_two(magnitude) && native) {
    int k = 0;
    while ((int64_t(1) << k) < magnitude) ++k;
    // For a = -8 the loop stops at k = 3, and -x is shifted left by 3.
    return opX(Opcode::shl, DataType::none, exec(n), y, a < 0 ? -x : x, Immediate::w(int16_t(k)));
  }
  if (fits16 && narrow(x) && narrow(y))
    return opX(Opcode::mul, DataType::none, exec(n), y, x, Immediate::w(int16_t(a)));
  // A word is preferred for the constant, since both the direct multiplication below and
  // scal_register() have a shorter path for a 2-byte factor.
  Subregister tmp = alloc_sub(fits16 ? DataType::w : DataType::d);
  mov(exec(1), tmp, Immediate(a));
  if (width(x) <= 2 && narrow(y))
    opX(Opcode::mul, DataType::none, exec(n), y, tmp, x);
  else
    scal_register(tmp, x, y, whole, n);
  allocator.release(tmp);
}

// Schoolbook product of the wider operand B and the narrower S (x is B on a tie), cut to the width
// of y. With a 64-bit y, its dwords are written before the upper dwords of B and S are read, so y
// must not overlap a 64-bit a or x.
template <vemit::Core core, typename T>
void commonGenerator<core, T>::scal_register(Subregister a, Subregister x, RegData y, bool whole, int n) {
  const RegData B = width(a) > width(x) ? a : x, S = width(a) > width(x) ? x : a;
  if (width(S) <= 2 && narrow(B) && narrow(y)) return opX(Opcode::mul, DataType::none, exec(n), y, B, S);
  const DataType t = is_unsigned(B.getType()) ? DataType::ud : DataType::d;
  GRF T1 = alloc(DataType::none), T2 = alloc(DataType::none);
  RegData Bp = B;
  if (wide(B)) {
    Bp = dword(B, 0);
  } else if (width(B) < 4) {
    // emulate() wants a 4-byte factor, so a shorter B is first widened. T1 can hold it although T1
    // also receives the low product, because emulate() writes its low result after the last read
    // of b.
    opX(Opcode::mov, DataType::none, exec(1), T1.sub(0, t), B);
    Bp = T1.sub(0, t);
  }
  // Multiplies b by the low 32 bits of S. A 2-byte S is its own low word and has no upper part, so
  // the integer 0 is passed in place of the full factor.
  auto low_product = [&](RegData b, RegData hi) {
    if (width(S) == 2)
      emulate(S, RegData(), true, 0, b, T1, hi, n);
    else if (width(S) == 4)
      emulate(low_word(S), S, false, 0, b, T1, hi, n);
    else
      emulate(low_word(S), dword(S, 0), false, 0, b, T1, hi, n);
  };
  low_product(Bp, T2);
  const RegData yLow = !wide(y) ? y : whole ? whole_dwords(y, 0) : dword(y, 0);
  opX(Opcode::mov, DataType::none, exec(n), yLow, T1.retype(t));
  if (wide(y)) {
    const RegData yHigh = whole ? whole_dwords(y, 1) : dword(y, 1);
    opX(Opcode::mov, DataType::none, exec(n), yHigh, T2.retype(t));
    // The upper dwords add only to the high half; whatever they carry beyond 64 bits is dropped,
    // hence the null register. For B = 2^32 + 3 and S = 5 the low product is 15 with high half 0,
    // and 1 * 5 is added to yHigh, giving 5 * 2^32 + 15.
    if (wide(B)) {
      low_product(dword(B, 1), NullRegister());
      incr_register(T1.retype(t), yHigh, yHigh, n);
    }
    if (wide(S)) {
      emulate(low_word(B), dword(B, 0), false, 0, dword(S, 1), T1, NullRegister(), n);
      incr_register(T1.retype(t), yHigh, yHigh, n);
    }
  }
  allocator.release(T1);
  allocator.release(T2);
}

template <vemit::Core core, typename T>
void commonGenerator<core, T>::scal(int const& a, Subregister x, Subregister y, int n) {
  scal_int(a, x, y, false, n);
}
// A GRF destination sets whole, so a 64-bit y is written through dword views with a stride of 2
// from the start of the register.
template <vemit::Core core, typename T>
void commonGenerator<core, T>::scal(int const& a, Subregister x, GRF y, int n) {
  scal_int(a, x, y, true, n);
}
template <vemit::Core core, typename T>
void commonGenerator<core, T>::scal(Subregister a, Subregister x, Subregister y, int n) {
  scal_register(a, x, y, false, n);
}
template <vemit::Core core, typename T>
void commonGenerator<core, T>::scal(Subregister a, Subregister x, GRF y, int n) {
  scal_register(a, x, y, true, n);
}

template <vemit::Core core, typename T>
void commonGenerator<core, T>::emulate(Subregister a_lo, RegData a, bool intA, int aValue, Subregister b,
                                       RegData lo, RegData hi, int n) {
  // The accumulator carries the partial product from mul to mach and the low half from mach to the
  // final mov, so no other instruction that writes it may come between these three.
  if (width(a_lo) != 2) throw std::invalid_argument("scal_emulate: sizeof(a_lo) != 2");
  if (width(b) != 4) throw std::invalid_argument("scal_emulate: sizeof(b) != 4");
  // The product is unsigned only when both factors are; an integer factor makes it signed.
  const DataType t =
      (!intA && b.getType() == DataType::ud && is_unsigned(a.getType())) ? DataType::ud : DataType::d;
  opX(Opcode::mul, DataType::none, exec(n), acc0(t), b, a_lo);
  // A null hi means that only the low 32 bits are wanted; mach is still needed, because it
  // completes the accumulator.
  const RegData h = hi.isNull() ? hi : hi.retype(t);
  if (intA)
    opX(Opcode::mach, DataType::none, exec(n), h, b, Immediate(aValue));
  else
    opX(Opcode::mach, DataType::none, exec(n), h, b, a);
  opX(Opcode::mov, DataType::none, exec(n), lo.retype(t), acc0(t));
}

template <vemit::Core core, typename T>
void commonGenerator<core, T>::scal_emulate(Subregister a_lo, Subregister a, Subregister b, GRF lo, GRF hi,
                                            int n) {
  emulate(a_lo, a, false, 0, b, lo, hi, n);
}
template <vemit::Core core, typename T>
void commonGenerator<core, T>::scal_emulate(Subregister a_lo, Subregister a, Subregister b, GRF lo,
                                            NullRegister hi, int n) {
  emulate(a_lo, a, false, 0, b, lo, hi, n);
}
template <vemit::Core core, typename T>
void commonGenerator<core, T>::scal_emulate(Subregister a_lo, int const& a, Subregister b, GRF lo, GRF hi,
                                            int n) {
  emulate(a_lo, RegData(), true, a, b, lo, hi, n);
}
template <vemit::Core core, typename T>
void commonGenerator<core, T>::scal_emulate(Subregister a_lo, int const& a, Subregister b, GRF lo,
                                            NullRegister hi, int n) {
  emulate(a_lo, RegData(), true, a, b, lo, hi, n);
}

template <vemit::Core core, typename T>
void commonGenerator<core, T>::incr_register(RegData c, RegData x, RegData y, int n) {
  opX(Opcode::add, DataType::none, exec(n), y, x, c);
}

template <vemit::Core core, typename T>
void commonGenerator<core, T>::incr(int const& c, Subregister x, Subregister y, int n) {
  // A vector add accepts operands that are all narrow, all 8 bytes, or a scalar x no wider than y.
  // A single element is not restricted.
  if (n >= 2 && !((narrow(x) && narrow(y)) || (wide(x) && wide(y)) || (scalar(x) && width(x) <= width(y))))
    throw std::invalid_argument("incr: vector, mixing 4/8 bytes operands");
  opX(Opcode::add, DataType::none, exec(n), y, x, Immediate(c));
}

namespace {
// The operand widths a vector add may mix.
bool incr_allowed(RegData const& c, RegData const& x, RegData const& y) {
  // Three mixes pass: all narrow; y and x of 8 bytes with c of 8 bytes or scalar; y and c of 8
  // bytes with a scalar x.
  return (narrow(y) && narrow(x) && narrow(c)) || (wide(y) && wide(x) && (wide(c) || scalar(c))) ||
         (wide(y) && scalar(x) && wide(c));
}
}  // namespace

template <vemit::Core core, typename T>
void commonGenerator<core, T>::incr(Subregister c, Subregister x, Subregister y, int n) {
  if (n >= 2 && !incr_allowed(c, x, y))
    throw std::invalid_argument("incr: vector, one of (src|dst) is 8 bytes");
  incr_register(c, x, y, n);
}

template <vemit::Core core, typename T>
void commonGenerator<core, T>::incr(GRF c, Subregister x, Subregister y, int n) {
  if (n >= 2 && !incr_allowed(c, x, y))
    throw std::invalid_argument("incr: vector, one of (src|dst) is 8 bytes");
  incr_register(c, x, y, n);
}

// Adds c to r in place; for a vector both have to lie on the same side of the 4-byte limit.
template <vemit::Core core, typename T>
void commonGenerator<core, T>::incr(GRF c, RegisterRegion r, int n) {
  if (n >= 2 && narrow(r.reg) != narrow(c))
    throw std::invalid_argument("incr: vector, one of (src|dst) is 8 bytes");
  incr_register(c, r.reg, r.reg, n);
}

template <vemit::Core core, typename T>
template <typename Scale>
void commonGenerator<core, T>::through_range(RegData y, RegData z, int n, Scale const& scale) {
  // The product goes to a temporary range of the wider of y and z (y on equal width), then z = y + it.
  const DataType t = width(z) > width(y) ? z.getType() : y.getType();
  // Registers hold 64 bytes, so nine uq elements, at eight per register, take two registers.
  const int perRegister = 64 / vemit::bytes(t);
  GRFRange range = alloc_range((n + perRegister - 1) / perRegister);
  scale(GRF(range[0].retype(t)));
  incr_register(GRF(range[0].retype(t)), y, z, n);
  allocator.release(range);
}

// y += a * x. A single mad is used when the smaller factor has at most 2 bytes and nothing has 8;
// for a vector y and the larger factor are limited to 2 bytes as well. Other cases build the
// product in a temporary range first.
template <vemit::Core core, typename T>
void commonGenerator<core, T>::axpy(Subregister a, Subregister x, Subregister y, int n) {
  const RegData L = width(a) > width(x) ? a : x, s = width(a) > width(x) ? x : a;
  if (narrow(y) && width(s) <= 2 && narrow(L) && (n == 1 || (width(y) <= 2 && width(L) <= 2)))
    return mad(exec(n), y, y, L, s);
  through_range(y, y, n, [&](GRF Tr) { scal_register(a, x, Tr, true, n); });
}

template <vemit::Core core, typename T>
void commonGenerator<core, T>::axpy(Subregister a, Subregister x, Subregister y, Subregister z, int n) {
  const RegData L = width(a) > width(x) ? a : x, s = width(a) > width(x) ? x : a;
  if (narrow(y) && narrow(z) && width(s) <= 2 && narrow(L) &&
      (n == 1 || (width(y) <= 2 && width(L) <= 2 && width(z) <= 2)))
    return mad(exec(n), z, y, L, s);
  through_range(y, z, n, [&](GRF Tr) { scal_register(a, x, Tr, true, n); });
}

template <vemit::Core core, typename T>
void commonGenerator<core, T>::axpy(int const& a, Subregister x, Subregister y, Subregister z, int n) {
  const bool fits16 = a >= -32768 && a <= 32767;
  if (narrow(x) && narrow(y) && narrow(z) && fits16 &&
      (n == 1 || (width(x) <= 2 && width(y) <= 2 && width(z) <= 2)))
    return opX(Opcode::mad, DataType::none, exec(n), z, y, x, Immediate::w(int16_t(a)));
  // The mad case has returned already, so this takes the remaining single-element adds, with one
  // subregister instead of a whole range.
  if (!(narrow(x) && narrow(y) && narrow(z) && fits16) && n == 1) {
    // The wanted value is the flipped low bit of y's register number: 0 for y in r5, 1 for y in
    // r4. It is a preference, and the second attempt drops it before giving up.
    vemit::Bundle opposite{-1, int8_t((y.getBase() & 1) ^ 1)};
    Subregister tmp = allocator.tryAllocSub(y.getType(), opposite);
    if (tmp.isInvalid()) tmp = allocator.tryAllocSub(y.getType());
    if (tmp.isInvalid()) throw vemit::out_of_registers_exception();
    check_budget(int(tmp.getBase()), 1);
    scal_int(a, x, tmp, false, 1);
    incr_register(tmp, y, z, 1);
    allocator.release(tmp);
    return;
  }
  through_range(y, z, n, [&](GRF Tr) { scal_int(a, x, Tr, true, n); });
}

// The member bodies live in this source file, so only the instances named here can be linked from
// elsewhere.
template class commonGenerator<vemit::Core::Gen7, double>;
template class commonGenerator<vemit::Core::Gen7, std::complex<double>>;

}  // namespace tavrin::qorv::lapack::internal
