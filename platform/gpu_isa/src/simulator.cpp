// Execution of generation-7 code: ALU with regions, types, modifiers, flags, predication and the
// accumulator; load/store, barrier and end-of-thread messages; jumps; SIMD-1 threads of a work-group
// run one after the other until each reaches the barrier or its end. The hazard checker follows every
// thread with the in-order pipe and message completion model the scoreboard fields describe.
//
// A kernel is decoded once, at its first launch: each distinct encoding's operands, predicate,
// condition, message descriptors, scoreboard field and operand regions, and the way it runs. Launches
// then only execute. The common double and integer ALU forms and math on double registers run in loops
// of their own; every other form runs in the general element-by-element evaluation, which the fast loops
// agree with bit for bit.
// A launch reuses the threads and checkers of its work-groups from one work-group to the next, so that a
// launch of many small work-groups allocates nothing per work-group, and keeps none once it returns.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <deque>
#include <mutex>
#include <set>
#include <sstream>
#include <unordered_map>

#include <qorv/emitter/scoreboard.hpp>

#include "qorv_gpu_isa.hpp"

namespace qorv_gpu_isa {

namespace vemit = tavrin::qorv::vemit;
namespace sb = tavrin::qorv::vemit::autoswsb;
namespace isa = tavrin::qorv::vemit::isa;
using vemit::DataType;
using vemit::Instruction12;

namespace {

constexpr uint64_t step_limit = 50'000'000;
// Where the payload lives in the 32-bit stateless space; 0 stays unmapped.
constexpr uint32_t payload_base = 0x1000;

bool is_float_type(DataType t) { return t == DataType::f || t == DataType::df || t == DataType::hf; }

// One element value: floats in double, integers in 64 bits.
struct value {
  bool fp = false;
  double f = 0;
  int64_t i = 0;
  double as_double() const { return fp ? f : double(i); }
  int64_t as_int() const {
    if (!fp) return i;
    if (std::isnan(f)) return 0;
    if (f >= 9.2e18) return INT64_MAX;
    if (f <= -9.2e18) return INT64_MIN;
    return int64_t(f);
  }
};

float half_to_float(uint16_t h) {
  uint32_t s = uint32_t(h >> 15) << 31, e = h >> 10 & 0x1F, m = h & 0x3FF, bits;
  if (e == 0)
    return (s ? -1.f : 1.f) * std::ldexp(float(m), -24);
  else if (e == 31)
    bits = s | 0x7F800000 | m << 13;
  else
    bits = s | (e + 112) << 23 | m << 13;
  float f;
  std::memcpy(&f, &bits, 4);
  return f;
}

uint16_t float_to_half(float f) {
  uint32_t b;
  std::memcpy(&b, &f, 4);
  uint32_t s = b >> 16 & 0x8000;
  int e = int(b >> 23 & 0xFF) - 112;
  uint32_t m = b & 0x7FFFFF;
  if (e <= 0) return uint16_t(s);
  if (e >= 31) return uint16_t(s | 0x7C00);
  return uint16_t(s | uint32_t(e) << 10 | m >> 13);
}

value load_value(const unsigned char* p, DataType t) {
  value v;
  switch (t) {
    case DataType::f: {
      float x;
      std::memcpy(&x, p, 4);
      v.fp = true, v.f = x;
      break;
    }
    case DataType::df:
      std::memcpy(&v.f, p, 8);
      v.fp = true;
      break;
    case DataType::hf: {
      uint16_t h;
      std::memcpy(&h, p, 2);
      v.fp = true, v.f = half_to_float(h);
      break;
    }
    case DataType::ub:
      v.i = *p;
      break;
    case DataType::b:
      v.i = int8_t(*p);
      break;
    case DataType::uw: {
      uint16_t x;
      std::memcpy(&x, p, 2);
      v.i = x;
      break;
    }
    case DataType::w: {
      int16_t x;
      std::memcpy(&x, p, 2);
      v.i = x;
      break;
    }
    case DataType::ud: {
      uint32_t x;
      std::memcpy(&x, p, 4);
      v.i = x;
      break;
    }
    case DataType::d: {
      int32_t x;
      std::memcpy(&x, p, 4);
      v.i = x;
      break;
    }
    default:
      std::memcpy(&v.i, p, 8);
  }
  return v;
}

void store_value(unsigned char* p, DataType t, value v) {
  switch (t) {
    case DataType::f: {
      float x = float(v.as_double());
      std::memcpy(p, &x, 4);
      break;
    }
    case DataType::df: {
      double x = v.as_double();
      std::memcpy(p, &x, 8);
      break;
    }
    case DataType::hf: {
      uint16_t h = float_to_half(float(v.as_double()));
      std::memcpy(p, &h, 2);
      break;
    }
    default: {
      int64_t x = v.as_int();
      std::memcpy(p, &x, size_t(vemit::bytes(t)));
    }
  }
}

// An operand as decoded: register file byte address, type, region, modifiers, or an immediate.
struct operand {
  uint64_t immBits = 0;
  int byteAddr = 0;  // within the file
  int16_t vs = 0, width = 1, hs = 0;
  // Where the fast loops find element i of a register operand: byteAddr + i * step (set by the
  // decoder where that holds for every channel of the instruction).
  int16_t step = 0;
  uint8_t mods = 0;
  uint8_t arfKind = 0;
  DataType type = DataType::ud;
  bool imm = false;
  bool arf = false;
};

int stride_of(uint32_t code) { return code ? 1 << (code - 1) : 0; }

int exec_size(Instruction12 const& i) { return 1 << i.bits(18, 3); }

// An operand's byte address within the register file is kept as the instruction encodes it, but a
// few forms read only part of the subregister field.
void fill_register(operand& o, uint32_t f, int byteOffset, Instruction12 const& i) {
  uint32_t reg = f >> 8 & 0xFF;
  if (!(f & 4)) {
    o.arf = true;
    o.arfKind = uint8_t(reg >> 4);
  }
  uint32_t fc = uint32_t(i.bits(92, 4));
  if (i.opcode() == 0x38 && (fc == 0xE || fc == 0xF)) byteOffset &= 1;
  if (i.opcode() == 0x5D) byteOffset = 0;
  o.byteAddr = int(reg) * 64 + byteOffset;
}

operand dst_binary(Instruction12 const& i) {
  if (i.bits(35, 1)) throw fault("indirect destination");
  uint32_t f = uint32_t(i.bits(48, 16));
  operand o;
  o.type = sb::decodeRegTypecode12(uint32_t(i.bits(36, 4)));
  o.hs = int16_t(std::max(stride_of(f & 3), 1));
  fill_register(o, f, int((f >> 3 & 0x1F) * 2 + i.bits(33, 1)), i);
  return o;
}

operand src_binary(Instruction12 const& i, int n) {
  operand o;
  bool imm = n == 0 ? i.bits(46, 1) : i.bits(47, 1);
  o.type = sb::decodeRegTypecode12(uint32_t(i.bits(n == 0 ? 40 : 88, 4)));
  if (imm) {
    o.imm = true;
    if (n == 0 && vemit::bytes(o.type) == 8)
      o.immBits = i.bits(96, 32) | i.bits(64, 32) << 32;
    else
      o.immBits = i.bits(96, 32);
    if (static_cast<uint8_t>(o.type) == 0x6C) {  // the packed-vector code reads back as 0x6C
      o.type = DataType::uv;
    }
    return o;
  }
  uint32_t f = uint32_t(i.bits(n == 0 ? 64 : 96, 24));
  if (f & 0x10000) throw fault("indirect source");
  o.mods = uint8_t(i.bits(n == 0 ? 44 : 120, 2));
  o.hs = int16_t(stride_of(f & 3));
  o.width = int16_t(1 << (f >> 17 & 7));
  o.vs = int16_t(stride_of(f >> 20 & 7));
  fill_register(o, f, int((f >> 3 & 0x1F) * 2 + (f >> 23 & 1)), i);
  return o;
}

operand src_ternary(Instruction12 const& i, int n) {
  static constexpr int field_at[3] = {64, 96, 112}, type_at[3] = {40, 88, 80}, mods_at[3] = {44, 86, 84};
  operand o;
  o.type = sb::decodeRegTypecode12(uint32_t(i.bits(39, 1) << 3 | i.bits(type_at[n], 3)));
  if (n == 2 && i.bits(47, 1)) {
    o.imm = true;
    o.immBits = i.bits(112, 16) * 0x10001;
    return o;
  }
  uint32_t f = uint32_t(i.bits(field_at[n], 16));
  o.mods = uint8_t(i.bits(mods_at[n], 2));
  uint32_t h = f & 3;
  o.hs = int16_t(h ? (1 << h) / 2 : 0);
  if (n < 2) {
    static constexpr int16_t strides[4] = {0, 1, 4, 8};
    uint32_t code = n == 0 ? uint32_t(i.bits(35, 1) | i.bits(43, 1) << 1) : uint32_t(i.bits(83, 1) | i.bits(91, 1) << 1);
    o.vs = strides[code];
    o.width = int16_t(h ? (o.hs ? std::max(o.vs / o.hs, 1) : 1) : (o.vs ? o.vs : 1));
    if (o.hs == 0 && o.vs) o.width = 1;
  } else {
    o.width = 32;
    o.vs = int16_t(o.hs * 32);
  }
  fill_register(o, f, int((f >> 3 & 0x1F) * 2), i);
  return o;
}

operand dst_ternary(Instruction12 const& i) {
  uint32_t f = uint32_t(i.bits(48, 16));
  operand o;
  o.type = sb::decodeRegTypecode12(uint32_t(i.bits(39, 1) << 3 | i.bits(36, 3)));
  o.hs = int16_t(1 << (f & 3));
  fill_register(o, f, int((f >> 3 & 0x1F) * 2 + i.bits(33, 1)), i);
  return o;
}

// Element i of a register source, in bytes within the register file.
int element_addr(operand const& o, int i) {
  int w = o.width ? o.width : 1;
  return o.byteAddr + ((i / w) * o.vs + (i % w) * o.hs) * vemit::bytes(o.type);
}

// Element i of a register destination.
int destination_addr(operand const& o, int i) { return o.byteAddr + i * o.hs * vemit::bytes(o.type); }

// How the executor runs an instruction.
enum class form : uint8_t {
  nothing,     // sync, nop
  jump,        // jmpi
  loop,        // while
  message,     // send
  ternary,     // the general three-source evaluation
  binary,      // the general one- and two-source evaluation
  df_alu,      // mov, add, mul, mad on doubles in registers or the accumulator, no condition
  df_compare,  // cmp of doubles in registers into a flag only
  int_alu,     // mov, add, mul, and, or, shr, shl, cmp on integers in registers or immediates
  df_math,     // math on doubles in registers
  refused,     // an operand the simulator does not decode: faults when run
};

// What the hazard checker compares of an operand: its region, and the registers it touches.
struct footprint {
  sb::DependencyRegion const* region = nullptr;  // none outside the register file or touching no word
  uint32_t touched = 0;                          // bit k: the region touches register base + k
  uint8_t base = 0;
};

// One instruction as the executor and the hazard checker read it.
struct decoded {
  Instruction12 insn;
  operand dst, src[3];
  uint32_t cmod = 0;
  uint8_t op = 0;
  form how = form::nothing;
  uint8_t n = 1;  // execution size
  bool predicated = false, invert = false;
  uint8_t flag = 0, sub = 0;
  bool two = false, logic = false;
  bool gather = false;  // a double form whose sources may all be read before any channel is written
  int32_t refusal = -1;  // what a refused instruction throws, in the program's list
  // Messages.
  uint32_t sfid = 0, desc = 0, exdesc = 0;
  // The hazard checker's part: the destination's footprint, then sources 0-2.
  std::array<footprint, 4> regions;
  sb::GeneralizedPipe issue = 0, retire = 0;  // its pipe as the checker sees it before and after issue
  uint16_t swsb = 0;
  bool inOrder = false;  // retire is an in-order pipe, of these index and aging limit:
  uint8_t pipeIndex = 0;
  int agingLimit = 0;
  uint8_t distance = 0;  // a distance wait, on the in-order pipes of distanceMask
  uint32_t distanceMask = 0;
  bool send = false, sync = false, syncCompletion = false;
  uint32_t syncMask = 0;  // the tokens a sync waits for
};
bool is_df_register(operand const& o) { return !o.imm && !o.arf && o.type == DataType::df; }
bool is_df_accumulator(operand const& o) {
  return o.arf && o.arfKind == isa::arf_accumulator && o.type == DataType::df;
}

// Sets o.step where element i of every channel lies at byteAddr + i * step inside the registers.
bool linear(operand& o, int n, int grfBytes, bool destination) {
  const int first = destination ? destination_addr(o, 0) : element_addr(o, 0);
  const int step = n > 1 ? (destination ? destination_addr(o, 1) : element_addr(o, 1)) - first : 0;
  for (int i = 0; i < n; ++i) {
    const int at = destination ? destination_addr(o, i) : element_addr(o, i);
    if (at != first + i * step || at < 0 || at + vemit::bytes(o.type) > grfBytes) return false;
  }
  if (step < INT16_MIN || step > INT16_MAX) return false;
  o.step = int16_t(step);
  return true;
}

bool is_integer_type(DataType t) {
  switch (t) {
    case DataType::ud:
    case DataType::d:
    case DataType::uw:
    case DataType::w:
    case DataType::ub:
    case DataType::b:
    case DataType::uq:
    case DataType::q:
      return true;
    default:
      return false;
  }
}

// Whether a destination and a source of linear register operands share no byte, or name the same
// element in every channel: then reading every source before writing any channel computes what the
// channel-by-channel evaluation does.
bool apart_or_same(operand const& dst, operand const& src, int n) {
  if (src.imm || src.arf || dst.arf) return true;
  if (dst.byteAddr == src.byteAddr && dst.step == src.step && dst.type == src.type) return true;
  const int d0 = dst.byteAddr, d1 = d0 + (n - 1) * dst.step + vemit::bytes(dst.type);
  const int s0 = src.byteAddr, s1 = s0 + (n - 1) * src.step + vemit::bytes(src.type);
  return d1 <= s0 || s1 <= d0;
}

// The integer forms: mov, add, mul, and, or, shifts and cmp on integer registers and immediates.
form integer_form(decoded& d, int grfBytes) {
  if (d.how != form::binary) return d.how;
  switch (d.op) {
    case 0x61:
    case 0x40:
    case 0x41:
    case 0x65:
    case 0x66:
    case 0x68:
    case 0x69:
    case 0x70:
      break;
    default:
      return d.how;
  }
  for (int s = 0; s < (d.two ? 2 : 1); ++s) {
    operand& o = d.src[s];
    if (!is_integer_type(o.type) || o.arf || (!o.imm && !linear(o, d.n, grfBytes, false))) return d.how;
  }
  // Flag bits beyond the word's 32 are the general evaluation's business.
  if ((d.cmod || d.op == 0x70) && d.n + 16 * d.sub > 32) return d.how;
  if (d.op == 0x70) return d.dst.arf && d.dst.arfKind == isa::arf_null ? form::int_alu : d.how;
  if (d.dst.arf || !is_integer_type(d.dst.type) || !linear(d.dst, d.n, grfBytes, true)) return d.how;
  return form::int_alu;
}

// The math functions on double registers, the macros' first steps included. They run channel by channel
// as the general evaluation does (a macro's flag bits may enable its later channels), only without its
// dispatch on types and register files.
form math_form(decoded& d, int grfBytes) {
  switch (uint32_t(d.insn.bits(92, 4))) {
    case 1:
    case 4:
    case 5:
    case 0xC:
    case 0xE:
    case 0xF:
      break;
    default:
      return d.how;
  }
  if (d.n + 16 * d.sub > 32) return d.how;
  for (int s = 0; s < (d.two ? 2 : 1); ++s)
    if (!is_df_register(d.src[s]) || !linear(d.src[s], d.n, grfBytes, false)) return d.how;
  if (!is_df_register(d.dst) || !linear(d.dst, d.n, grfBytes, true)) return d.how;
  return form::df_math;
}

// The fast forms, where the general evaluation provably computes the same: channels at a constant
// step, every channel inside the registers, no flag register among the operands (so that the
// predicate may be read once). The double forms take no condition modifier but cmp's.
form fast_form(decoded& d, int grfBytes) {
  if (d.n > 32) return d.how;
  if (d.how == form::binary && d.op == 0x38) return math_form(d, grfBytes);
  if (integer_form(d, grfBytes) == form::int_alu) return form::int_alu;
  if (d.cmod != 0 && d.op != 0x70) return d.how;
  const bool ternary = d.how == form::ternary;
  const int sources = ternary ? 3 : d.two ? 2 : 1;
  if (ternary ? !(d.op == 0x5B || d.op == 0x5D) : !(d.op == 0x61 || d.op == 0x40 || d.op == 0x41 || d.op == 0x70))
    return d.how;
  bool direct = false;  // a source that loads as a double (the accumulator may hold an integer)
  for (int s = 0; s < sources; ++s) {
    operand& o = d.src[s];
    if (o.imm) {
      if (o.type != DataType::df) return d.how;
      direct = true;
    } else if (is_df_register(o)) {
      if (!linear(o, d.n, grfBytes, false)) return d.how;
      direct = true;
    } else if (!is_df_accumulator(o) || d.op == 0x70) {
      return d.how;
    }
  }
  if (d.op == 0x70) {
    if (!d.dst.arf || d.dst.arfKind != isa::arf_null || d.n + 16 * d.sub > 32) return d.how;
    return form::df_compare;
  }
  // An add or mul is a floating one when its first source's type is; a mad when a source loads a double.
  if (ternary ? d.op == 0x5B && !direct : d.src[0].type != DataType::df) return d.how;
  if (is_df_register(d.dst)) {
    if (!linear(d.dst, d.n, grfBytes, true)) return d.how;
  } else if (!is_df_accumulator(d.dst) || d.op == 0x61) {
    return d.how;
  }
  d.gather = true;
  for (int s = 0; s < sources; ++s) {
    operand const& o = d.src[s];
    if (d.dst.arf && is_df_accumulator(o))
      d.gather = d.gather && (o.byteAddr / 64 & 0xF) == (d.dst.byteAddr / 64 & 0xF);
    else
      d.gather = d.gather && apart_or_same(d.dst, o, d.n);
  }
  return form::df_alu;
}

decoded decode_instruction(Instruction12 const& insn, int grfBytes, std::vector<fault>& refusals) {
  decoded d;
  d.insn = insn;
  d.op = insn.opcode();
  d.n = uint8_t(exec_size(insn));
  d.predicated = insn.bits(26, 2) != 0;
  d.invert = insn.bits(28, 1) != 0;
  d.flag = uint8_t(insn.bits(22, 1) | insn.bits(23, 1) << 1);
  d.sub = uint8_t(insn.bits(21, 1));
  switch (d.op) {
    case 0x01:
    case 0x60:
      d.how = form::nothing;
      return d;
    case 0x20:
      d.how = form::jump;
      return d;
    case 0x27:
      d.how = form::loop;
      return d;
    case 0x31:
    case 0x32:
      d.how = form::message;
      d.sfid = uint32_t(insn.bits(92, 4));
      d.desc = uint32_t(insn.bits(81, 11) | insn.bits(113, 9) << 11 | insn.bits(51, 5) << 20 | insn.bits(67, 5) << 25 |
                        insn.bits(122, 2) << 30);
      d.exdesc = uint32_t(insn.bits(34, 1) << 5 | insn.bits(99, 5) << 6 | insn.bits(35, 13) << 11 |
                          insn.bits(64, 2) << 24 | insn.bits(96, 2) << 26 | insn.bits(124, 4) << 28);
      return d;
    case 0x5B:
    case 0x5D:
      d.how = form::ternary;
      d.dst = dst_ternary(insn);
      for (int s = 0; s < 3; ++s) d.src[s] = src_ternary(insn, s);
      d.cmod = uint32_t(insn.bits(92, 4));
      break;
    default:
      d.how = form::binary;
      d.two = d.op != 0x61 && d.op != 0x4B && d.op != 0x4D && !(d.op == 0x38 && insn.bits(92, 4) == 0xF);
      d.logic = d.op == 0x65 || d.op == 0x66;
      try {
        d.dst = dst_binary(insn);
        d.src[0] = src_binary(insn, 0);
        if (d.two) d.src[1] = src_binary(insn, 1);
      } catch (fault const& f) {
        d.how = form::refused;
        d.refusal = int32_t(refusals.size());
        refusals.push_back(f);
        return d;
      }
      // A 64-bit immediate fills bits 64-127, the condition field included: such a move has no condition.
      d.cmod = d.src[0].imm && vemit::bytes(d.src[0].type) == 8 ? 0 : uint32_t(insn.bits(92, 4));
  }
  d.how = fast_form(d, grfBytes);
  return d;
}

// The operand regions of a program, each kept once: unrolled code names the same registers over and
// over, and the checker keeps pointers to them while their accesses are in flight.
class region_pool {
 public:
  footprint add(sb::DependencyRegion const& r) {
    footprint f;
    if (r.arf) return f;  // outside the register file: never meets another access
    std::string key(reinterpret_cast<const char*>(&r.base), 1);
    key += char(r.size), key += char(r.partialWord);
    for (int k = 0; k < r.size; ++k) {
      if (r.masks[size_t(k)]) f.touched |= 1u << k;
      key.append(reinterpret_cast<const char*>(&r.masks[size_t(k)]), 4);
    }
    if (!f.touched) return footprint{};
    auto at = index_.find(key);
    if (at == index_.end()) {
      kept_.push_back(r);
      at = index_.emplace(key, &kept_.back()).first;
    }
    f.region = at->second;
    f.base = r.base;
    return f;
  }

 private:
  std::deque<sb::DependencyRegion> kept_;
  std::unordered_map<std::string, sb::DependencyRegion const*> index_;
};

// The hazard checker's part of an instruction.
void decode_checks(decoded& d, region_pool& pool) {
  Instruction12 const& insn = d.insn;
  for (int o = -1; o < 3; ++o) {
    sb::DependencyRegion r;
    if (sb::getOperandRegion(insn, r, o) && !r.unspecified) d.regions[size_t(o + 1)] = pool.add(r);
  }
  d.issue = sb::getPipe(vemit::Core::Gen7, insn, true);
  d.retire = sb::getPipe(vemit::Core::Gen7, insn, false);
  d.inOrder = sb::inOrder(d.retire);
  if (d.inOrder) d.pipeIndex = uint8_t(sb::pipeIndex(d.retire)), d.agingLimit = sb::agingLimit(d.retire);
  const uint16_t s = sb::swsb(insn);
  d.swsb = s;
  d.distance = uint8_t(s >> 8 & 0xF);
  const int pn = s >> 12 & 0xF;
  d.distanceMask = pn ? 1u << (pn - 1) : (sb::inOrder(d.issue) ? d.issue & 0xFF : uint32_t(sb::PipeA));
  d.send = sb::isSend(insn.opcode());
  if (insn.opcode() == 0x01) {
    const uint32_t fc = uint32_t(insn.bits(92, 4));
    d.sync = fc == 2 || fc == 3;
    d.syncMask = insn.bits(46, 1) ? uint32_t(insn.bits(96, 32)) : 0xFFFFFFFFu;
    d.syncCompletion = fc == 3;
  }
}

struct encoding_hash {
  size_t operator()(std::pair<uint64_t, uint64_t> const& e) const {
    return std::hash<uint64_t>()(e.first * 0x9E3779B97F4A7C15ull ^ e.second);
  }
};

}  // namespace

// A kernel decoded once, at its first launch: what every launch of it reads. Each distinct encoding
// is decoded once (generated code is mostly unrolled, and repeats itself).
class program {
 public:
  explicit program(kernel_image k) : kernel(std::move(k)) {}

  kernel_image kernel;
  std::vector<uint32_t> at;      // instruction k (byte 16 k) is code[at[k]]
  std::vector<decoded> code;
  std::vector<fault> refusals;

  void prepare() const {
    std::call_once(decoded_, [this] { const_cast<program*>(this)->decode_all(); });
  }

 private:
  // Starts afresh: a decoding that threw leaves the once-flag unset for the next launch to retry.
  void decode_all() {
    at.clear(), code.clear(), refusals.clear();
    regions_ = region_pool();
    const size_t count = kernel.code.size() / 16;
    std::unordered_map<std::pair<uint64_t, uint64_t>, uint32_t, encoding_hash> seen;
    at.resize(count);
    for (size_t k = 0; k < count; ++k) {
      Instruction12 insn;
      std::memcpy(insn.qword, kernel.code.data() + 16 * k, 16);
      auto found = seen.emplace(std::make_pair(insn.qword[0], insn.qword[1]), uint32_t(code.size()));
      if (found.second) {
        code.push_back(decode_instruction(insn, kernel.grf_count * 64, refusals));
        decode_checks(code.back(), regions_);
      }
      at[k] = found.first->second;
    }
  }
  mutable std::once_flag decoded_;
  region_pool regions_;
};

namespace {

// The hazard checker's view of one access still in flight (its region is the program's, which outlives
// the launch's threads).
struct pending {
  footprint const* where = nullptr;
  bool read = false;  // a message still reading its sources
  sb::GeneralizedPipe pipe = 0;
  int32_t issued = 0;  // an in-order producer: its pipe's counter at issue
  int agingLimit = 0;
  int token = -1;
  uint32_t ip = 0;
};

// The in-order producers of one pipe, oldest first. They issue with increasing counters of the pipe,
// so those a distance wait or their age releases are always the oldest ones. A pipe holds at most as
// many as its aging limit.
class pipe_queue {
 public:
  bool empty() const { return head_ == tail_; }
  pending const& front() const { return items_[head_ & mask_]; }
  void pop() { ++head_; }
  void push(pending const& p) {
    if (tail_ - head_ == items_.size()) grow();
    items_[tail_++ & mask_] = p;
  }
  void clear() { head_ = tail_ = 0; }
  template <typename F>
  void each(F f) const {
    for (size_t k = head_; k != tail_; ++k) f(items_[k & mask_]);
  }

 private:
  void grow() {
    std::vector<pending> bigger(std::max<size_t>(32, 2 * items_.size()));
    for (size_t k = head_; k != tail_; ++k) bigger[k - head_] = items_[k & mask_];
    tail_ -= head_, head_ = 0;
    items_.swap(bigger);
    mask_ = items_.size() - 1;
  }
  std::vector<pending> items_;
  size_t head_ = 0, tail_ = 0, mask_ = 0;
};

struct checker {
  std::array<pipe_queue, 7> pipes;
  uint32_t occupied = 0;  // the pipes with producers in flight
  std::vector<pending> messages;  // the regions of messages in flight, by token
  std::array<int32_t, 7> counters{};
  // How many accesses in flight touch each register: an operand on registers none touches needs no
  // comparison with them.
  std::array<uint16_t, 256 + 32> busy{};
  size_t inflight = 0;
  std::set<std::string>* reports = nullptr;

  void reset(std::set<std::string>* to) {
    for (auto& q : pipes) q.clear();
    occupied = 0;
    messages.clear();
    counters.fill(0);
    busy.fill(0);
    inflight = 0;
    reports = to;
  }

  static bool overlap(sb::DependencyRegion const& a, sb::DependencyRegion const& b) {
    for (int k = 0; k < a.size; ++k) {
      int j = a.base + k - b.base;
      if (j >= 0 && j < b.size && (a.masks[size_t(k)] & b.masks[size_t(j)])) return true;
    }
    return false;
  }

  void mark(footprint const& f, int by) {
    for (uint32_t m = f.touched; m; m &= m - 1) {
      uint16_t& b = busy[size_t(f.base + __builtin_ctz(m))];
      b = uint16_t(b + by);
    }
  }
  bool maybe_busy(footprint const& f) const {
    for (uint32_t m = f.touched; m; m &= m - 1)
      if (busy[size_t(f.base + __builtin_ctz(m))]) return true;
    return false;
  }
  void add(pending const& p, pipe_queue* queue) {
    mark(*p.where, 1);
    ++inflight;
    if (queue)
      queue->push(p), occupied |= 1u << (queue - pipes.data());
    else
      messages.push_back(p);
  }
  void pop(pipe_queue& queue) {
    mark(*queue.front().where, -1);
    --inflight;
    queue.pop();
  }

  void release_tokens(uint32_t mask, bool completion) {
    messages.erase(std::remove_if(messages.begin(), messages.end(),
                                  [&](pending const& p) {
                                    const bool done = (mask >> p.token & 1) && (completion || p.read);
                                    if (done) mark(*p.where, -1), --inflight;
                                    return done;
                                  }),
                   messages.end());
  }

  void report(uint32_t ip, const char* what, pending const& p) {
    std::ostringstream s;
    s << "instruction at byte " << ip << " " << what << " r" << int(p.where->base) << " of the instruction at byte "
      << p.ip << " without a wait";
    reports->insert(s.str());
  }

  template <typename F>
  void each_inflight(F f) const {
    for (auto const& q : pipes) q.each(f);
    for (auto const& p : messages) f(p);
  }

  // Before the instruction runs: its waits, then its accesses against what is still in flight.
  void before(decoded const& known, uint32_t ip) {
    const uint16_t s = known.swsb;
    if (inflight) {
      for (uint32_t m = occupied; m; m &= m - 1) {
        const size_t i = size_t(__builtin_ctz(m));
        pipe_queue& q = pipes[i];
        // What has aged is complete; then what the distance wait covers.
        while (!q.empty() && counters[i] - q.front().issued >= q.front().agingLimit) pop(q);
        if (known.distance)
          while (!q.empty() && (((q.front().pipe & 0xFF) | 1) & known.distanceMask) &&
                 counters[i] - q.front().issued >= known.distance)
            pop(q);
        if (q.empty()) occupied &= ~(1u << i);
      }
      if (s & 0xC0) {
        // Allocating a token waits for its previous holder to complete.
        release_tokens(1u << (s & 0x1F), (s & 0x80) != 0);
      }
      if (known.sync) release_tokens(known.syncMask, known.syncCompletion);
    }
    if (!inflight) return;
    for (int o = 0; o < 3; ++o) {
      footprint const& r = known.regions[size_t(o + 1)];
      if (!r.region || !maybe_busy(r)) continue;
      each_inflight([&](pending const& p) {
        if (!p.read && overlap(*r.region, *p.where->region)) report(ip, "reads", p);
      });
    }
    footprint const& d = known.regions[0];
    if (d.region && maybe_busy(d)) {
      const sb::GeneralizedPipe own = known.issue;
      each_inflight([&](pending const& p) {
        if (!overlap(*d.region, *p.where->region)) return;
        if (p.read) {
          report(ip, "overwrites a source", p);
        } else {
          bool ordered = p.token < 0 && sb::inOrder(own) && p.pipe == own && !p.where->region->partialWord &&
                         !d.region->partialWord;
          if (!ordered) report(ip, "overwrites", p);
        }
      });
    }
  }

  // After it has issued: what it leaves in flight. Regions outside the register file, or touching no
  // word, never meet another and are not kept.
  void after(decoded const& known, uint32_t ip) {
    const uint16_t s = known.swsb;
    if (known.send) {
      if (!sb::allocatesToken(s)) {
        reports->insert("message at byte " + std::to_string(ip) + " without a token");
        return;
      }
      int t = s & 0x1F;
      for (int o = -1; o < 2; ++o) {
        if (!known.regions[size_t(o + 1)].region) continue;
        pending p;
        p.where = &known.regions[size_t(o + 1)], p.read = o >= 0, p.token = t, p.ip = ip;
        add(p, nullptr);
      }
      return;
    }
    if (known.inOrder) {
      const size_t i = known.pipeIndex;
      if (known.regions[0].region) {
        pending p;
        p.where = &known.regions[0], p.pipe = known.retire, p.issued = counters[i], p.ip = ip;
        p.agingLimit = known.agingLimit;
        add(p, &pipes[i]);
      }
      counters[0]++, counters[i]++;
    }
    counters[6]++;
  }
};
// One hardware thread.
struct thread {
  std::vector<unsigned char> grf;
  std::array<uint32_t, 4> flags{};
  std::array<value, 128> acc{};  // the accumulator registers acc0-acc7, by element
  std::array<uint32_t, 4> cr{};
  uint32_t ip = 0;
  bool done = false, atBarrier = false;
  uint64_t steps = 0;
};

// The memory spaces of one work-group.
struct machine {
  program const* code = nullptr;
  std::vector<unsigned char> payload;  // the 32-bit stateless space, from payload_base
  std::vector<unsigned char> slm;
  std::set<std::string> hazards;

  unsigned char* a32(uint64_t address, size_t bytes) {
    if (address < payload_base || address - payload_base + bytes > payload.size())
      throw fault("32-bit stateless access outside the payload at " + std::to_string(address));
    return payload.data() + (address - payload_base);
  }
  unsigned char* shared(uint64_t address, size_t bytes) {
    if (address + bytes > slm.size()) throw fault("shared local memory access outside its size");
    return slm.data() + address;
  }
  static unsigned char* a64(uint64_t address, size_t) {
    if (address < 4096) throw fault("64-bit access to a null page address");
    return reinterpret_cast<unsigned char*>(address);
  }
};

class executor {
 public:
  executor(machine& m, thread& t, checker& c) : m(m), t(t), c(c) {}

  // Runs the thread until it ends or reaches a barrier.
  // The instruction pointer and the step count live in locals while it runs: the register file's bytes
  // may alias anything, so that fields of the thread would be loaded again after every register write.
  void run() {
    decoded const* const code = m.code->code.data();
    uint32_t const* const at = m.code->at.data();
    const size_t codeBytes = m.code->kernel.code.size();
    uint32_t ip = t.ip;
    uint64_t steps = t.steps;
    while (!t.done && !t.atBarrier) {
      if (ip + 16 > codeBytes) throw fault("thread ran off the end of the code");
      decoded const& d = code[at[ip / 16]];
      c.before(d, ip);
      uint32_t next = ip + 16;
      switch (d.how) {
        case form::nothing:
          break;
        case form::jump:
          if (lane_enabled(d, 0)) next = uint32_t(int64_t(ip) + int32_t(uint32_t(d.insn.bits(96, 32))));
          break;
        case form::loop: {  // taken when any channel passes the predicate
          bool any = false;
          for (int lane = 0; lane < d.n; ++lane) any = any || lane_enabled(d, lane);
          if (any) next = uint32_t(int64_t(ip) + int32_t(uint32_t(d.insn.bits(96, 32))));
          break;
        }
        case form::message:
          message(d);
          break;
        case form::ternary:
          ternary(d);
          break;
        case form::binary:
          binary(d);
          break;
        case form::df_alu:
          df_alu(d);
          break;
        case form::df_compare:
          df_compare(d);
          break;
        case form::int_alu:
          int_alu(d);
          break;
        case form::df_math:
          df_math(d);
          break;
        case form::refused:
          throw m.code->refusals[size_t(d.refusal)];
      }
      c.after(d, ip);
      ip = next;
      if (++steps > step_limit) throw fault("a thread did not end within the step limit");
    }
    t.ip = ip;
    t.steps = steps;
  }

 private:
  machine& m;
  thread& t;
  checker& c;

  bool lane_enabled(decoded const& d, int lane) const {
    if (!d.predicated) return true;
    uint32_t bits = t.flags[size_t(d.flag & 3)] >> (16 * d.sub);
    bool on = bits >> lane & 1;
    return d.invert ? !on : on;
  }

  // The channels the predicate enables, read once (the fast forms write no flag a later channel reads).
  uint32_t enabled(decoded const& d) const {
    if (!d.predicated) return 0xFFFFFFFFu;
    const uint32_t bits = t.flags[size_t(d.flag & 3)] >> (16 * d.sub);
    return d.invert ? ~bits : bits;
  }

  void set_flag(decoded const& d, int lane, bool on) {
    uint32_t& w = t.flags[size_t(d.flag & 3)];
    const int at = lane + 16 * d.sub;
    // Without a branch: the bit follows a comparison's outcome, which no predictor foresees.
    w = (w & ~(1u << at)) | uint32_t(on) << at;
  }

  unsigned char* grf_at(int byteAddr, int bytes) {
    if (byteAddr < 0 || byteAddr + bytes > int(t.grf.size()))
      throw fault("register access outside the thread's registers");
    return t.grf.data() + byteAddr;
  }

  // Element i of an accumulator operand: accumulator k starts at element k * (64 / element size), so
  // that acc2 follows the two registers an operand of 16 doubles in acc0 covers.
  static size_t acc_index(operand const& o, int i) {
    const int number = (o.byteAddr / 64) & 0xF;
    return size_t(number * (64 / vemit::bytes(o.type)) + i) & 127;
  }

  // A flag register as an operand: f<n>.<sub> as 16 bits, or f<n> whole as 32.
  int64_t flag_bits(operand const& o) const {
    const uint32_t word = t.flags[size_t(((o.byteAddr / 64) & 0xF) & 3)];
    if (vemit::bytes(o.type) >= 4) return word;
    return (word >> (16 * ((o.byteAddr % 64) / 2 & 1))) & 0xFFFF;
  }
  void set_flag_bits(operand const& o, uint64_t bits) {
    uint32_t& word = t.flags[size_t(((o.byteAddr / 64) & 0xF) & 3)];
    if (vemit::bytes(o.type) >= 4) {
      word = uint32_t(bits);
      return;
    }
    const int shift = 16 * ((o.byteAddr % 64) / 2 & 1);
    word = (word & ~(0xFFFFu << shift)) | (uint32_t(bits & 0xFFFF) << shift);
  }

  value read(operand const& o, int i, bool logic) {
    value v;
    if (o.imm) {
      unsigned char b[8];
      std::memcpy(b, &o.immBits, 8);
      v = load_value(b, o.type);
    } else if (o.arf) {
      if (o.arfKind == isa::arf_accumulator)
        v = t.acc[acc_index(o, i)];
      else if (o.arfKind == isa::arf_control)
        v.i = t.cr[0];
      else if (o.arfKind == isa::arf_flag)
        v.i = flag_bits(o);
      else if (o.arfKind == isa::arf_null)
        v.i = 0;
      else
        throw fault("read of an unsupported architecture register");
      if (o.arfKind == isa::arf_accumulator && !is_float_type(o.type) && !v.fp) {
        unsigned char b[8];
        std::memcpy(b, &v.i, 8);
        v = load_value(b, o.type);
      }
    } else {
      v = load_value(grf_at(element_addr(o, i), vemit::bytes(o.type)), o.type);
    }
    if (o.mods & isa::mod_abs) v.fp ? (void)(v.f = std::fabs(v.f)) : (void)(v.i = v.i < 0 ? -v.i : v.i);
    if (o.mods & isa::mod_negate) {
      if (v.fp)
        v.f = -v.f;
      else
        v.i = logic ? ~v.i : -v.i;
    }
    return v;
  }

  void write(operand const& o, int i, value v) {
    if (o.arf) {
      if (o.arfKind == isa::arf_accumulator)
        t.acc[acc_index(o, i)] = v;
      else if (o.arfKind == isa::arf_control)
        t.cr[0] = uint32_t(v.as_int());
      else if (o.arfKind == isa::arf_flag)
        set_flag_bits(o, uint64_t(v.as_int()));
      else if (o.arfKind != isa::arf_null)
        throw fault("write of an unsupported architecture register");
      return;
    }
    store_value(grf_at(destination_addr(o, i), vemit::bytes(o.type)), o.type, v);
  }

  static bool condition(uint32_t cmod, value a, value b) {
    bool fp = a.fp || b.fp;
    double x = a.as_double(), y = b.as_double();
    int64_t p = a.as_int(), q = b.as_int();
    switch (cmod) {
      case isa::cond_eq:
        return fp ? x == y : p == q;
      case isa::cond_ne:
        return fp ? x != y : p != q;
      case isa::cond_gt:
        return fp ? x > y : p > q;
      case isa::cond_ge:
        return fp ? x >= y : p >= q;
      case isa::cond_lt:
        return fp ? x < y : p < q;
      case isa::cond_le:
        return fp ? x <= y : p <= q;
      default:
        return false;
    }
  }

  void finish_lane(decoded const& d, int lane, value r) {
    write(d.dst, lane, r);
    if (d.cmod && d.op != 0x38) set_flag(d, lane, condition(d.cmod, r, value{}));
  }

  // A double source of a fast form: a register, an immediate, or the accumulator.
  double df_source(operand const& o, int lane) {
    double x;
    if (o.imm) {
      std::memcpy(&x, &o.immBits, 8);
      return x;
    }
    if (o.arf) return read(o, lane, false).as_double();
    std::memcpy(&x, t.grf.data() + o.byteAddr + lane * o.step, 8);
    if (o.mods & isa::mod_abs) x = std::fabs(x);
    if (o.mods & isa::mod_negate) x = -x;
    return x;
  }

  // n doubles of consecutive channels. Execution sizes are powers of two up to 32: copies of a size known
  // here compile to vector moves, where one of a size known only at run time became a string move whose
  // start-up cost, paid twice per double instruction, was a fifth of a simulated eigen-solver's time.
  static void copy_channels(void* to, const void* from, int n) {
    switch (n) {
      case 1: std::memcpy(to, from, 8); return;
      case 2: std::memcpy(to, from, 16); return;
      case 4: std::memcpy(to, from, 32); return;
      case 8: std::memcpy(to, from, 64); return;
      case 16: std::memcpy(to, from, 128); return;
      case 32:  // in two halves: a single copy of 256 bytes is a string move again
        std::memcpy(to, from, 128);
        std::memcpy(static_cast<unsigned char*>(to) + 128, static_cast<const unsigned char*>(from) + 128, 128);
        return;
      default: std::memcpy(to, from, size_t(8 * n));
    }
  }

  // All channels of a double source, modifiers applied.
  void df_gather(operand const& o, int n, double* out) {
    if (o.imm) {
      double x;
      std::memcpy(&x, &o.immBits, 8);
      std::fill(out, out + n, x);
      return;
    }
    if (o.arf) {  // the accumulator: a double, or an integer a general form left there
      for (int lane = 0; lane < n; ++lane) {
        value v = t.acc[acc_index(o, lane)];
        if (o.mods & isa::mod_abs) v.fp ? (void)(v.f = std::fabs(v.f)) : (void)(v.i = v.i < 0 ? -v.i : v.i);
        if (o.mods & isa::mod_negate) v.fp ? (void)(v.f = -v.f) : (void)(v.i = -v.i);
        out[lane] = v.as_double();
      }
      return;
    }
    const unsigned char* at = t.grf.data() + o.byteAddr;
    if (o.step == 8) {
      copy_channels(out, at, n);
    } else {
      for (int lane = 0; lane < n; ++lane) std::memcpy(&out[lane], at + lane * o.step, 8);
    }
    if (o.mods & isa::mod_abs)
      for (int lane = 0; lane < n; ++lane) out[lane] = std::fabs(out[lane]);
    if (o.mods & isa::mod_negate)
      for (int lane = 0; lane < n; ++lane) out[lane] = -out[lane];
  }

  // The channels of a double source as bytes: the registers themselves where the source is a register at
  // consecutive channels with no modifier, else a copy in `room`.
  const unsigned char* df_channels(operand const& o, int n, double* room) {
    if (!o.imm && !o.arf && o.step == 8 && !o.mods) return t.grf.data() + o.byteAddr;
    df_gather(o, n, room);
    return reinterpret_cast<const unsigned char*>(room);
  }

  static double df_at(const unsigned char* p, int lane) {
    double x;
    std::memcpy(&x, p + 8 * lane, 8);
    return x;
  }
  static void df_put(unsigned char* p, int lane, double x) { std::memcpy(p + 8 * lane, &x, 8); }

  // The sources are read where they lie and every channel of a whole destination is written in place: a
  // result staged and then copied out was read back wider than it had been written, which stalls the
  // processor's store forwarding on every double instruction. Channel by channel this computes what reading
  // every source first does, since each destination is apart from each source or names the same element.
  void df_alu(decoded const& d) {
    if (!d.gather) return df_alu_by_channel(d);
    const int n = d.n;
    double a[32], b[32], c2[32], r[32];
    const uint32_t on = enabled(d);
    const bool whole = !d.dst.arf && d.dst.step == 8 && (on & mask_of(n)) == mask_of(n);
    unsigned char* out = whole ? t.grf.data() + d.dst.byteAddr : reinterpret_cast<unsigned char*>(r);
    const unsigned char* x = df_channels(d.src[0], n, a);
    switch (d.op) {
      case 0x61:
        if (out != x) copy_channels(out, x, n);
        break;
      case 0x40: {
        const unsigned char* y = df_channels(d.src[1], n, b);
        for (int lane = 0; lane < n; ++lane) df_put(out, lane, df_at(x, lane) + df_at(y, lane));
        break;
      }
      case 0x41: {
        const unsigned char* y = df_channels(d.src[1], n, b);
        for (int lane = 0; lane < n; ++lane) df_put(out, lane, df_at(x, lane) * df_at(y, lane));
        break;
      }
      default: {
        const unsigned char* y = df_channels(d.src[1], n, b);
        const unsigned char* z = df_channels(d.src[2], n, c2);
        fused(n, y, z, x, out);
      }
    }
    if (whole) return;
    if (d.dst.arf) {
      for (int lane = 0; lane < n; ++lane)
        if (on >> lane & 1) t.acc[acc_index(d.dst, lane)] = value{true, r[lane]};
      return;
    }
    unsigned char* at = t.grf.data() + d.dst.byteAddr;
    for (int lane = 0; lane < n; ++lane)
      if (on >> lane & 1) std::memcpy(at + lane * d.dst.step, &r[lane], 8);
  }

  static uint32_t mask_of(int n) { return n >= 32 ? 0xFFFFFFFFu : (1u << n) - 1; }

  // b * c + a, rounded once, channel by channel.
  static void fused(int n, const unsigned char* b, const unsigned char* c, const unsigned char* a, unsigned char* r) {
    static const bool hardware = __builtin_cpu_supports("fma");
    if (hardware) return fused_hardware(n, b, c, a, r);
    for (int lane = 0; lane < n; ++lane) df_put(r, lane, std::fma(df_at(b, lane), df_at(c, lane), df_at(a, lane)));
  }
  __attribute__((target("fma"))) static void fused_hardware(int n, const unsigned char* b, const unsigned char* c,
                                                             const unsigned char* a, unsigned char* r) {
    for (int lane = 0; lane < n; ++lane)
      df_put(r, lane, __builtin_fma(df_at(b, lane), df_at(c, lane), df_at(a, lane)));
  }

  // The same where a channel's write may reach what a later channel reads.
  void df_alu_by_channel(decoded const& d) {
    const uint32_t on = enabled(d);
    for (int lane = 0; lane < d.n; ++lane) {
      if (!(on >> lane & 1)) continue;
      double r;
      switch (d.op) {
        case 0x61:
          r = df_source(d.src[0], lane);
          break;
        case 0x40: {
          const double a = df_source(d.src[0], lane);
          r = a + df_source(d.src[1], lane);
          break;
        }
        case 0x41: {
          const double a = df_source(d.src[0], lane);
          r = a * df_source(d.src[1], lane);
          break;
        }
        default: {
          const double a = df_source(d.src[0], lane), b = df_source(d.src[1], lane), c2 = df_source(d.src[2], lane);
          r = std::fma(b, c2, a);
        }
      }
      if (d.dst.arf)
        t.acc[acc_index(d.dst, lane)] = value{true, r};
      else
        std::memcpy(t.grf.data() + d.dst.byteAddr + lane * d.dst.step, &r, 8);
    }
  }

  // The flag bits of the enabled channels are set at once (the form writes no flag a later channel reads).
  void df_compare(decoded const& d) {
    const uint32_t on = enabled(d) & mask_of(d.n);
    uint32_t bits = 0;
    switch (d.cmod) {
      case isa::cond_eq:
        bits = df_compare_bits(d, [](double x, double y) { return x == y; });
        break;
      case isa::cond_ne:
        bits = df_compare_bits(d, [](double x, double y) { return x != y; });
        break;
      case isa::cond_gt:
        bits = df_compare_bits(d, [](double x, double y) { return x > y; });
        break;
      case isa::cond_ge:
        bits = df_compare_bits(d, [](double x, double y) { return x >= y; });
        break;
      case isa::cond_lt:
        bits = df_compare_bits(d, [](double x, double y) { return x < y; });
        break;
      case isa::cond_le:
        bits = df_compare_bits(d, [](double x, double y) { return x <= y; });
        break;
      default:
        break;
    }
    uint32_t& w = t.flags[size_t(d.flag & 3)];
    const int shift = 16 * d.sub;
    w = (w & ~(on << shift)) | (bits & on) << shift;
  }
  // Bit k: the comparison holds in channel k.
  template <typename F>
  uint32_t df_compare_bits(decoded const& d, F holds) {
    uint32_t bits = 0;
    for (int lane = 0; lane < d.n; ++lane)
      bits |= uint32_t(holds(df_source(d.src[0], lane), df_source(d.src[1], lane))) << lane;
    return bits;
  }

  // What the general evaluation's math does on double registers, channel after channel.
  void df_math(decoded const& d) {
    const uint32_t fc = uint32_t(d.insn.bits(92, 4));
    for (int lane = 0; lane < d.n; ++lane) {
      if (!lane_enabled(d, lane)) continue;
      const double x = df_source(d.src[0], lane), y = d.two ? df_source(d.src[1], lane) : 0.0;
      double r;
      if (fc == 0xE || fc == 0xF) {
        const bool done = fc == 0xE ? divide_is_special(x, y) : root_is_special(x);
        set_flag(d, lane, done);
        r = fc == 0xE ? (done ? x / y : 1.0 / y) : math(fc, value{true, x}, value{true, y}, DataType::df).f;
      } else {
        r = math(fc, value{true, x}, value{true, y}, DataType::df).f;
      }
      std::memcpy(t.grf.data() + d.dst.byteAddr + lane * d.dst.step, &r, 8);
    }
  }

  // An integer source channel as the general evaluation reads it: widened by its type, then modified.
  int64_t int_source(operand const& o, int lane, bool logic) const {
    int64_t v;
    if (o.imm) {
      unsigned char b[8];
      std::memcpy(b, &o.immBits, 8);
      v = load_value(b, o.type).i;
    } else {
      v = load_value(t.grf.data() + o.byteAddr + lane * o.step, o.type).i;
    }
    if (o.mods & isa::mod_abs) v = v < 0 ? -v : v;
    if (o.mods & isa::mod_negate) v = logic ? ~v : -v;
    return v;
  }

  static bool int_condition(uint32_t cmod, int64_t p, int64_t q) {
    switch (cmod) {
      case isa::cond_eq:
        return p == q;
      case isa::cond_ne:
        return p != q;
      case isa::cond_gt:
        return p > q;
      case isa::cond_ge:
        return p >= q;
      case isa::cond_lt:
        return p < q;
      case isa::cond_le:
        return p <= q;
      default:
        return false;
    }
  }

  void int_alu(decoded const& d) {
    const uint32_t on = enabled(d);
    operand const &s0 = d.src[0], &s1 = d.src[1];
    const int bytes = vemit::bytes(d.dst.type);
    for (int lane = 0; lane < d.n; ++lane) {
      if (!(on >> lane & 1)) continue;
      const int64_t a = int_source(s0, lane, d.logic), b = d.two ? int_source(s1, lane, d.logic) : 0;
      int64_t r;
      switch (d.op) {
        case 0x61:
          r = a;
          break;
        case 0x40:
          r = int64_t(uint64_t(a) + uint64_t(b));
          break;
        case 0x41:
          r = int64_t(uint64_t(a) * uint64_t(b));
          break;
        case 0x65:
          r = a & b;
          break;
        case 0x66:
          r = a | b;
          break;
        case 0x68: {  // logical, at the source's width
          uint64_t x = uint64_t(a);
          const int w = vemit::bytes(s0.type) * 8;
          if (w < 64) x &= (uint64_t(1) << w) - 1;
          r = int64_t(x >> (b & 63));
          break;
        }
        case 0x69:
          r = int64_t(uint64_t(a) << (b & 63));
          break;
        default:  // cmp, into the flag only
          set_flag(d, lane, int_condition(d.cmod, a, b));
          continue;
      }
      std::memcpy(t.grf.data() + d.dst.byteAddr + lane * d.dst.step, &r, size_t(bytes));
      if (d.cmod) set_flag(d, lane, int_condition(d.cmod, r, 0));
    }
  }

  void binary(decoded const& d) {
    const int n = d.n;
    const uint8_t op = d.op;
    operand const &dst = d.dst, &s0 = d.src[0], &s1 = d.src[1];
    const bool two = d.two, logic = d.logic;
    const uint32_t cmod = d.cmod;
    for (int lane = 0; lane < n; ++lane) {
      if (!lane_enabled(d, lane) && op != 0x62) continue;
      value a = s0.type == DataType::uv ? uv_lane(s0, lane) : read(s0, lane, logic);
      value b = two ? read(s1, lane, logic) : value{};
      value r;
      const bool fp = a.fp || b.fp || is_float_type(s0.type);
      switch (op) {
        case 0x61:
          r = a;
          break;    // mov
        case 0x40:  // add
          r = fp ? value{true, a.as_double() + b.as_double()} : value{false, 0, int64_t(uint64_t(a.i) + uint64_t(b.i))};
          break;
        case 0x41:  // mul
          r = fp ? value{true, a.as_double() * b.as_double()} : value{false, 0, int64_t(uint64_t(a.i) * uint64_t(b.i))};
          break;
        case 0x49: {  // mach: completes the product a * b whose low 16 bits of b the previous mul put in
                      // acc0; the high 32 bits go to the destination, the whole product stays in acc0
          const bool unsig = !vemit::isSigned(s0.type) && !vemit::isSigned(s1.type);
          value& acc = t.acc[lane & 31];
          if (unsig) {
            uint64_t full = uint64_t(acc.i) + ((uint64_t(a.i) * (uint64_t(b.i) >> 16)) << 16);
            acc = value{false, 0, int64_t(full)};
            r = value{false, 0, int64_t(full >> 32)};
          } else {
            int64_t full = acc.i + int64_t(uint64_t(a.i * (b.i >> 16)) << 16);
            acc = value{false, 0, full};
            r = value{false, 0, full >> 32};
          }
          break;
        }
        case 0x62:  // sel
          if (cmod)
            r = condition(cmod, a, b) ? a : b;
          else
            r = lane_enabled(d, lane) ? a : b;
          write(dst, lane, r);
          continue;
        case 0x65:
          r = value{false, 0, a.i & b.i};
          break;
        case 0x66:
          r = value{false, 0, a.i | b.i};
          break;
        case 0x4B: {  // fbh: leading zeros of a dword, counted from the top
          const uint32_t x = uint32_t(a.i);
          r = value{false, 0, x ? int64_t(__builtin_clz(x)) : int64_t(0xFFFFFFFF)};
          break;
        }
        case 0x4D:  // cbit: set bits of a dword
          r = value{false, 0, int64_t(__builtin_popcount(uint32_t(a.i)))};
          break;
        case 0x68: {  // shr: logical, at the source's width
          uint64_t x = uint64_t(a.i);
          int w = vemit::bytes(s0.type) * 8;
          if (w < 64) x &= (uint64_t(1) << w) - 1;
          r = value{false, 0, int64_t(x >> (b.i & 63))};
          break;
        }
        case 0x69:
          r = value{false, 0, int64_t(uint64_t(a.i) << (b.i & 63))};
          break;
        case 0x70: {  // cmp
          bool on = condition(cmod, a, b);
          set_flag(d, lane, on);
          if (!dst.arf || dst.arfKind != isa::arf_null) write(dst, lane, value{false, 0, on ? -1 : 0});
          continue;
        }
        case 0x38: {
          const uint32_t fc = uint32_t(d.insn.bits(92, 4));
          if (fc == 0xE || fc == 0xF) {
            // The first step of a macro: lanes whose operands the refinement chain cannot take get their
            // final result here and their flag bit set, so that the chain skips them.
            const bool done =
                fc == 0xE ? divide_is_special(a.as_double(), b.as_double()) : root_is_special(a.as_double());
            set_flag(d, lane, done);
            r = fc == 0xE ? value{true, done ? a.as_double() / b.as_double() : 1.0 / b.as_double()}
                          : math(fc, a, b, dst.type);
            break;
          }
          r = math(fc, a, b, dst.type);
          break;
        }
        default:
          throw fault("unknown opcode " + std::to_string(int(op)));
      }
      finish_lane(d, lane, r);
    }
  }

  // The refinement chain of the divide macro runs in double here, without the macro registers' wider
  // exponent: it is exact for operands and quotients well inside the normal range, and the first step
  // finishes every other lane (zeros, infinities, NaNs, subnormals, extreme quotients).
  static bool divide_is_special(double a, double b) {
    if (!std::isfinite(a) || !std::isfinite(b) || a == 0 || b == 0) return true;
    const int ea = exponent_of(a), eb = exponent_of(b);
    return ea < -1000 || eb < -1000 || eb > 1000 || ea - eb > 1000 || ea - eb < -1000;
  }
  static bool root_is_special(double x) {
    return !std::isfinite(x) || x <= 0 || exponent_of(x) < -1000 || exponent_of(x) > 1000;
  }
  // The binary exponent of a finite nonzero double, read from its bits (a call of ilogb per operand was a
  // good part of a macro's first step): exact for a normal number; a subnormal gets -1023, below -1000 as
  // its own exponent is, so that every bound above decides alike.
  static int exponent_of(double x) {
    uint64_t bits;
    std::memcpy(&bits, &x, 8);
    return int(bits >> 52 & 0x7FF) - 1023;
  }

  static value uv_lane(operand const& o, int lane) {
    return value{false, 0, int64_t((o.immBits >> (4 * (lane & 7))) & 0xF)};
  }

  // Macro functions are computed correctly rounded in the destination's precision: the reciprocal, the square root
  // and the quotient are the double operations themselves (a wider intermediate rounded again to double lands one
  // ulp off for operands near a midpoint; rounded again to float it cannot). The reciprocal square root, two
  // operations, is rounded once from the wider intermediate.
  static value math(uint32_t fc, value a, value b, DataType t) {
    const double x = a.as_double(), y = b.as_double();
    double r;
    switch (fc) {
      case 1:
      case 0xE:
        r = 1.0 / x;
        break;
      case 4:
        r = std::sqrt(x);
        break;
      case 5:
      case 0xF:
        r = double(1.0L / std::sqrt(static_cast<long double>(x)));
        break;
      case 0xC:
        r = x / y;
        break;
      default:
        throw fault("unknown math function " + std::to_string(fc));
    }
    value v{true, double(r)};
    if (t == DataType::f) v.f = double(float(r));
    return v;
  }

  void ternary(decoded const& d) {
    operand const &s0 = d.src[0], &s1 = d.src[1], &s2 = d.src[2];
    for (int lane = 0; lane < d.n; ++lane) {
      if (!lane_enabled(d, lane)) continue;
      value a = read(s0, lane, false), b = read(s1, lane, false), c2 = read(s2, lane, false);
      value r;
      if (a.fp || b.fp || c2.fp || d.op == 0x5D)
        r = value{true, std::fma(b.as_double(), c2.as_double(), a.as_double())};
      else
        r = value{false, 0, int64_t(uint64_t(a.i) + uint64_t(b.i) * uint64_t(c2.i))};
      finish_lane(d, lane, r);
    }
  }

  // The load/store, fence, barrier and end-of-thread messages.
  void message(decoded const& d) {
    const bool eot = d.exdesc & isa::eot_exdesc_bit;
    if (d.sfid == isa::sfid_gateway) {
      if ((d.desc & 0x7FF) == 4) t.atBarrier = true;
    } else if (d.sfid == isa::sfid_global || d.sfid == isa::sfid_slm) {
      lsc(d);
    } else if (d.sfid != isa::sfid_thread_spawner || !eot) {
      throw fault("message to an unknown shared function " + std::to_string(d.sfid));
    }
    if (eot) t.done = true;
  }

  void lsc(decoded const& d) {
    Instruction12 const& i = d.insn;
    const uint32_t desc = d.desc, exdesc = d.exdesc;
    const uint32_t opcode = desc & 0x3F;
    if (opcode == 0x1F) return;  // fence: memory here is coherent at once
    if (opcode != 0 && opcode != 4) throw fault("unknown memory message " + std::to_string(opcode));
    const bool store = opcode == 4;
    const uint32_t asize = desc >> 7 & 3, dsize = desc >> 9 & 7, vcode = desc >> 12 & 7, atype = desc >> 29 & 3;
    const bool transpose = desc >> 15 & 1;
    static constexpr int counts[8] = {1, 2, 3, 4, 8, 16, 32, 64};
    const int count = counts[vcode];
    const int elem = 1 << dsize;
    if (dsize > 3) throw fault("unknown data size");
    int64_t disp;
    bool stateless32 = false;
    if (atype == 3) {
      uint32_t index = exdesc >> 24;
      if (index != 0xFF) throw fault("binding-table surfaces are not supported");
      stateless32 = true;
      disp = int64_t(int32_t(exdesc << 8) >> 20);
    } else if (atype == 0) {
      disp = int64_t(int32_t(exdesc) >> 12);
    } else {
      throw fault("surface-state addressing is not supported");
    }
    const bool slm = d.sfid == isa::sfid_slm;
    auto memory = [&](uint64_t address, size_t bytes) -> unsigned char* {
      if (slm) return m.shared(address, bytes);
      if (stateless32 || asize == 2) return m.a32(address & 0xFFFFFFFF, bytes);
      return machine::a64(address, bytes);
    };
    const int srcReg = int(i.bits(72, 8)), dstReg = int(i.bits(56, 8)), dataReg = int(i.bits(104, 8));
    auto address_of = [&](int lane) -> uint64_t {
      if (asize == 3) {
        uint64_t a;
        std::memcpy(&a, grf_at(srcReg * 64 + 8 * lane, 8), 8);
        return a + uint64_t(disp);
      }
      uint32_t a;
      std::memcpy(&a, grf_at(srcReg * 64 + 4 * lane, 4), 4);
      return uint64_t(a) + uint64_t(disp);
    };
    if (transpose) {
      size_t bytes = size_t(count) * size_t(elem);
      unsigned char* mem = memory(address_of(0), bytes);
      if (store)
        std::memcpy(mem, grf_at(dataReg * 64, int(bytes)), bytes);
      else if (i.bits(50, 1))
        std::memcpy(grf_at(dstReg * 64, int(bytes)), mem, bytes);
      return;
    }
    const int n = d.n, slot = elem <= 4 ? 4 : 8;
    const int regsPerElement = std::max(1, (n * slot + 63) / 64);
    for (int lane = 0; lane < n; ++lane) {
      if (!lane_enabled(d, lane)) continue;
      uint64_t a = address_of(lane);
      for (int k = 0; k < count; ++k) {
        unsigned char* mem = memory(a + uint64_t(k) * uint64_t(elem), size_t(elem));
        int reg = (store ? dataReg : dstReg) + k * regsPerElement;
        unsigned char* r = grf_at(reg * 64 + lane * slot, slot);
        if (store) {
          std::memcpy(mem, r, size_t(elem));
        } else if (i.bits(50, 1)) {
          std::memset(r, 0, size_t(slot));
          std::memcpy(r, mem, size_t(elem));
        }
      }
    }
  }
};

// The state of one running work-group.
struct work_group {
  machine m;
  std::vector<thread> threads;
  std::vector<checker> checkers;
};

// The work-group states of one launch, made by it and gone with it: a worker takes one for each work-group it runs
// and gives it back, so that a launch of many small work-groups makes only as many as run at once, and nothing is
// kept once it returns.
class group_states {
 public:
  class lease {
   public:
    explicit lease(group_states& from) : from_(from), state_(from.take()) {}
    ~lease() { from_.give(std::move(state_)); }
    lease(const lease&) = delete;
    lease& operator=(const lease&) = delete;
    work_group& operator*() const { return *state_; }

   private:
    group_states& from_;
    std::unique_ptr<work_group> state_;
  };

 private:
  std::unique_ptr<work_group> take() {
    {
      std::lock_guard<std::mutex> hold(lock_);
      if (!idle_.empty()) {
        std::unique_ptr<work_group> w = std::move(idle_.back());
        idle_.pop_back();
        return w;
      }
    }
    return std::make_unique<work_group>();
  }
  // A state that finds no room in the list is destroyed: the next work-group makes one again.
  void give(std::unique_ptr<work_group> w) noexcept {
    std::lock_guard<std::mutex> hold(lock_);
    try {
      idle_.push_back(std::move(w));
    } catch (const std::bad_alloc&) {
    }
  }

  std::mutex lock_;
  std::vector<std::unique_ptr<work_group>> idle_;
};

}  // namespace

std::shared_ptr<const program> decode(kernel_image kernel) { return std::make_shared<const program>(std::move(kernel)); }

launch_report launch(kernel_image const& kernel, std::array<size_t, 3> global, std::array<size_t, 3> local,
                     std::vector<std::vector<unsigned char>> const& arguments) {
  return launch(*decode(kernel), global, local, arguments);
}

launch_report launch(kernel_image const& kernel, std::array<size_t, 3> global, std::array<size_t, 3> local,
                     std::vector<std::vector<unsigned char>> const& arguments, spread_function const& spread) {
  return launch(*decode(kernel), global, local, arguments, spread);
}

launch_report launch(program const& code, std::array<size_t, 3> global, std::array<size_t, 3> local,
                     std::vector<std::vector<unsigned char>> const& arguments) {
  return launch(code, global, local, arguments, [](size_t count, std::function<void(size_t)> const& body) {
    for (size_t g = 0; g < count; ++g) body(g);
  });
}

launch_report launch(program const& code, std::array<size_t, 3> global, std::array<size_t, 3> local,
                     std::vector<std::vector<unsigned char>> const& arguments, spread_function const& spread) {
  kernel_image const& kernel = code.kernel;
  code.prepare();
  for (int d = 0; d < 3; ++d) {
    if (local[d] == 0 || global[d] % local[d]) throw fault("global size not a multiple of the local size");
  }
  const size_t groupThreads = local[0] * local[1] * local[2];
  if (groupThreads > 1024) throw fault("work-group above 1024 work-items");
  // The cross-thread data, then 64 bytes of per-thread data per thread.
  int crossBytes = 32;
  for (auto const& a : kernel.arguments) crossBytes = std::max(crossBytes, a.offset + a.size);
  crossBytes = (crossBytes + 31) / 32 * 32;
  std::vector<unsigned char> payload(size_t((crossBytes + 63) / 64 * 64 + 64) + 64 * groupThreads + 512, 0);
  for (auto const& a : kernel.arguments) {
    unsigned char* slot = payload.data() + a.offset;
    if (a.type == "local_size") {
      for (int d = 0; d < 3; ++d) {
        uint32_t v = uint32_t(local[d]);
        std::memcpy(slot + 4 * d, &v, 4);
      }
      continue;
    }
    if (a.index < 0 || size_t(a.index) >= arguments.size())
      throw fault("argument " + std::to_string(a.index) + " not given");
    auto const& bytes = arguments[size_t(a.index)];
    if (int(bytes.size()) != a.size) throw fault("argument " + std::to_string(a.index) + " has the wrong size");
    std::memcpy(slot, bytes.data(), bytes.size());
  }
  for (size_t k = 0; k < groupThreads; ++k) {
    uint16_t ids[3] = {uint16_t(k % local[0]), uint16_t(k / local[0] % local[1]), uint16_t(k / (local[0] * local[1]))};
    std::memcpy(payload.data() + crossBytes + 64 * k, ids, 6);
  }
  const size_t groups[3] = {global[0] / local[0], global[1] / local[1], global[2] / local[2]};
  const size_t total = groups[0] * groups[1] * groups[2];
  launch_report report;
  std::set<std::string> hazards;
  std::mutex merge;
  group_states states;
  // Work-groups are independent of each other: each runs on a machine of its own (its copy of the
  // payload, its shared local memory), so that `spread` may run them at once.
  spread(total, [&](size_t linear) {
    const size_t gx = linear % groups[0], gy = linear / groups[0] % groups[1], gz = linear / (groups[0] * groups[1]);
    // A state is set afresh for each work-group, not made: most launches run many small work-groups, and
    // allocating it anew was a good part of their time.
    const group_states::lease held(states);
    work_group& w = *held;
    machine& m = w.m;
    m.code = &code;
    m.payload = payload;
    m.slm.assign(size_t(kernel.slm_size), 0);
    m.hazards.clear();
    w.threads.resize(groupThreads);
    w.checkers.resize(groupThreads);
    for (size_t k = 0; k < groupThreads; ++k) {
      auto& th = w.threads[k];
      th.grf.assign(size_t(kernel.grf_count) * 64, 0);
      th.flags.fill(0);
      th.acc.fill(value{});
      th.cr.fill(0);
      th.ip = 0;
      th.done = th.atBarrier = false;
      th.steps = 0;
      uint32_t header[16] = {};
      header[0] = payload_base;
      header[1] = uint32_t(gx);
      header[2] = uint32_t(k);  // byte 8: the thread's index in its work-group
      header[6] = uint32_t(gy);
      header[7] = uint32_t(gz);
      std::memcpy(th.grf.data(), header, 64);
      w.checkers[k].reset(&m.hazards);
    }
    uint64_t instructions = 0;
    size_t finished = 0;
    while (finished < groupThreads) {
      size_t waiting = 0;
      for (size_t k = 0; k < groupThreads; ++k) {
        auto& th = w.threads[k];
        if (th.done || th.atBarrier) continue;
        executor(m, th, w.checkers[k]).run();
        instructions += th.steps;
        th.steps = 0;
      }
      finished = 0;
      for (size_t k = 0; k < groupThreads; ++k) finished += w.threads[k].done, waiting += w.threads[k].atBarrier;
      if (waiting && waiting + finished == groupThreads) {
        if (finished) throw fault("a barrier that not every thread of the work-group reaches");
        for (size_t k = 0; k < groupThreads; ++k) w.threads[k].atBarrier = false;
      }
    }
    std::lock_guard<std::mutex> hold(merge);
    report.instructions += instructions;
    report.threads += groupThreads;
    hazards.insert(m.hazards.begin(), m.hazards.end());
  });
  report.hazards.assign(hazards.begin(), hazards.end());
  return report;
}

}  // namespace qorv_gpu_isa
