// Operands, modifiers, message types and the 128-bit instruction of the generation-7 emitter, and the
// encoders that fill the instruction. Every value type is a few plain bits passed by value: a
// generator emits tens of thousands of instructions per kernel and encoding never allocates.
#pragma once

#include <cstdint>

#include <qorv/emitter/exceptions.hpp>
#include <qorv/emitter/isa.hpp>
#include <qorv/export.hpp>

namespace tavrin::qorv::vemit {

// Hardware generations; only 7 (the data-centre generation) is built, the others take part in
// comparisons only.
enum class Core : int32_t { Gen1 = 1, Gen4 = 4, Gen7 = 7 };
constexpr bool hwGE(Core a, Core b) { return static_cast<int>(a) >= static_cast<int>(b); }
constexpr bool hwGT(Core a, Core b) { return static_cast<int>(a) > static_cast<int>(b); }
constexpr Core Core4 = Core::Gen4;
constexpr Core Core1 = Core::Gen1;
constexpr Core Core7 = Core::Gen7;

enum class DataType : uint8_t {
  ud = 0xA0,
  d = 0xA1,
  uw = 0x82,
  w = 0x83,
  ub = 0x64,
  b = 0x65,
  df = 0xC6,
  f = 0xA7,
  uq = 0xC8,
  q = 0xC9,
  hf = 0x8A,
  bf = 0x8B,
  uv = isa::packed_vector_type,
  none = 0x60
};

constexpr int log2_bytes(DataType t) {
  int l = static_cast<uint8_t>(t) >> 5;
  return (l < 3 ? 3 : l) - 3;
}
constexpr int bytes(DataType t) { return 1 << log2_bytes(t); }
constexpr bool isSigned(DataType t) {
  return t == DataType::b || t == DataType::w || t == DataType::d || t == DataType::q;
}
// The OpenCL C name of a type (for the dummy kernel of the packaging).
QORV_EXPORT const char* opencl_name(DataType t);
// The 4-bit hardware type code.
QORV_EXPORT uint32_t getTypecode12(DataType t);
constexpr bool is_float(uint32_t hw_code) { return (hw_code & 8) != 0; }

enum class Opcode : uint8_t {
  illegal = 0x00,
  sync = 0x01,
  jmpi = 0x20,
  while_ = 0x27,
  send = 0x31,
  sends = 0x33,
  math = 0x38,
  add = 0x40,
  mul = 0x41,
  mach = 0x49,
  fbh = 0x4B,
  cbit = 0x4D,
  mad = 0x5B,
  madm = 0x5D,
  nop = 0x60,
  mov = 0x61,
  sel = 0x62,
  and_ = 0x65,
  or_ = 0x66,
  shr = 0x68,
  shl = 0x69,
  cmp = 0x70,
  directive = 0x7F
};

enum class MathFunction : uint8_t { invm = 0xE, rsqtm = 0xF };
enum class SharedFunction : uint8_t {
  gateway = isa::sfid_gateway,
  spawner = isa::sfid_thread_spawner,
  slm = isa::sfid_slm,
  ugm = isa::sfid_global
};

// One operand packed in 64 bits (register number, file, element offset, modifiers, type, region).
class QORV_EXPORT RegData {
 public:
  constexpr RegData() : raw(0) {}
  constexpr explicit RegData(uint64_t bits) : raw(bits) {}

  constexpr uint32_t getBase() const { return raw & 0x1FF; }
  constexpr bool isARF() const { return (raw >> 9) & 1; }
  constexpr int getOffset() const { return static_cast<int>(static_cast<int64_t>(raw << 43) >> 53); }
  constexpr uint32_t getMods() const { return (raw >> 21) & 3; }
  constexpr DataType getType() const { return static_cast<DataType>((raw >> 23) & 0xFF); }
  constexpr bool isIndirect() const { return (raw >> 31) & 1; }
  constexpr uint32_t getVS() const { return (raw >> 32) & 0x7F; }
  constexpr uint32_t getWidth() const { return (raw >> 39) & 0x1F; }
  constexpr uint32_t getHS() const { return (raw >> 44) & 0x3F; }
  constexpr bool isInvalid() const { return raw >> 63; }
  constexpr bool isNull() const { return isARF() && (getBase() >> 4) == isa::arf_null; }
  constexpr int getBytes() const { return bytes(getType()); }
  // Byte offset of a direct operand; an indirect one keeps its offset unscaled.
  constexpr int getByteOffset() const {
    return isIndirect() ? getOffset() : getOffset() * (1 << log2_bytes(getType()));
  }

  constexpr RegData& setBase(uint32_t v) { return set(0, 9, v); }
  constexpr RegData& setARF(bool v) { return set(9, 1, v); }
  constexpr RegData& setOffset(int v) { return set(10, 11, static_cast<uint32_t>(v)); }
  constexpr RegData& setMods(uint32_t v) { return set(21, 2, v); }
  constexpr RegData& setType(DataType t) { return set(23, 8, static_cast<uint8_t>(t)); }
  constexpr RegData& setIndirect(bool v) { return set(31, 1, v); }
  constexpr RegData& setRegion(uint32_t vs, uint32_t width, uint32_t hs) {
    return set(32, 7, vs).set(39, 5, width).set(44, 6, hs);
  }
  constexpr RegData& invalidate() {
    raw |= uint64_t(1) << 63;
    return *this;
  }

  // Typed, offset and regioned copies, as generators spell operands.
  constexpr RegData retype(DataType t) const { return RegData(*this).setType(t); }
  constexpr RegData offset(int elements) const { return RegData(*this).setOffset(elements); }
  constexpr RegData operator()(uint32_t vs, uint32_t width, uint32_t hs) const {
    return RegData(*this).setRegion(vs, width, hs);
  }
  constexpr RegData operator()(uint32_t hs) const { return RegData(*this).setRegion(0, 0, hs); }
  constexpr RegData operator-() const { return RegData(*this).setMods(getMods() ^ isa::mod_negate); }
  constexpr RegData abs() const { return RegData(*this).setMods(getMods() | isa::mod_abs); }

  void fixup(Core hw, int execSize, int execWidth, DataType defaultType, int srcN, int arity);

  constexpr bool operator==(RegData const& o) const { return raw == o.raw; }
  constexpr bool operator!=(RegData const& o) const { return raw != o.raw; }

  uint64_t raw;

 private:
  constexpr RegData& set(int lo, int width, uint64_t v) {
    uint64_t mask = ((uint64_t(1) << width) - 1) << lo;
    raw = (raw & ~mask) | ((v << lo) & mask);
    return *this;
  }
};

// A general register: type none, horizontal stride 1.
class GRF : public RegData {
 public:
  constexpr GRF() : GRF(0) {}
  constexpr explicit GRF(uint32_t n) : RegData() { setBase(n).setType(DataType::none).setRegion(0, 0, 1); }
  constexpr explicit GRF(RegData rd) : RegData(rd) {}
  constexpr uint32_t getNumber() const { return getBase(); }
  // Element `element` of the register viewed with type t, as a scalar.
  constexpr RegData sub(int element, DataType t) const {
    return RegData(*this).setType(t).setOffset(element).setRegion(0, 1, 0);
  }
  constexpr RegData ud(int e = 0) const { return sub(e, DataType::ud); }
  constexpr RegData d(int e = 0) const { return sub(e, DataType::d); }
  constexpr RegData uw(int e = 0) const { return sub(e, DataType::uw); }
  constexpr RegData w(int e = 0) const { return sub(e, DataType::w); }
  constexpr RegData ub(int e = 0) const { return sub(e, DataType::ub); }
  constexpr RegData uq(int e = 0) const { return sub(e, DataType::uq); }
  constexpr RegData q(int e = 0) const { return sub(e, DataType::q); }
  constexpr RegData f(int e = 0) const { return sub(e, DataType::f); }
  constexpr RegData df(int e = 0) const { return sub(e, DataType::df); }
  constexpr RegData hf(int e = 0) const { return sub(e, DataType::hf); }
};

using Subregister = RegData;

// The null architecture register.
class NullRegister : public RegData {
 public:
  constexpr NullRegister() : RegData() {
    setBase(isa::arf_null << 4).setARF(true).setType(DataType::ud).setRegion(0, 0, 1);
  }
};

// An architecture register of the given kind and number as a typed operand.
constexpr RegData arf_register(uint32_t kind, uint32_t number, int element, DataType t) {
  return RegData()
      .setBase((kind << 4) | number)
      .setARF(true)
      .setOffset(element)
      .setType(t)
      .setRegion(0, 0, 1);
}

// A flag register: a 16-bit sub-flag n.s (type uw) or a whole 32-bit flag n (type ud).
class FlagRegister : public RegData {
 public:
  constexpr FlagRegister() : RegData() { invalidate(); }
  constexpr FlagRegister(int number, int sub)
      : RegData(arf_register(isa::arf_flag, number, sub, DataType::uw)) {}
  constexpr explicit FlagRegister(int number)
      : RegData(arf_register(isa::arf_flag, number, 0, DataType::ud)) {}
  constexpr explicit FlagRegister(RegData rd) : RegData(rd) {}
  constexpr int getARFBase() const { return getBase() & 0xF; }
  constexpr int getSub() const { return getOffset(); }
  constexpr bool isWhole() const { return getType() == DataType::ud; }
};

// A register plus the macro-register number of the IEEE division and square-root macros.
struct ExtendedReg {
  RegData reg;
  uint8_t mme = 0;
};

// A run of consecutive general registers; length 0xFF marks a failed allocation.
class GRFRange {
 public:
  constexpr GRFRange() : base(0), len(0xFF) {}
  constexpr GRFRange(uint8_t base, uint8_t len) : base(base), len(len) {}
  constexpr bool isInvalid() const { return len == 0xFF; }
  GRF operator[](int i) const {
    if (isInvalid()) throw invalid_object_exception();
    return GRF((base + i) & 0x1FF);
  }
  operator GRF() const { return (*this)[0]; }
  uint8_t base;
  uint8_t len;
};
QORV_EXPORT GRFRange operator-(GRF const& first, GRF const& last);

// An immediate: a 64-bit payload and its type.
class QORV_EXPORT Immediate {
 public:
  constexpr Immediate() : payload(0), type(DataType::none) {}
  Immediate(int v);  // the smallest of w, uw, d that holds v
  static Immediate typed(DataType t, uint64_t bits);
  static Immediate ud(uint32_t v) { return typed(DataType::ud, v); }
  static Immediate d(int32_t v) { return typed(DataType::d, static_cast<uint32_t>(v)); }
  static Immediate uw(uint16_t v) { return typed(DataType::uw, v); }
  static Immediate w(int16_t v) { return typed(DataType::w, static_cast<uint16_t>(v)); }
  static Immediate uq(uint64_t v) { return typed(DataType::uq, v); }
  static Immediate q(int64_t v) { return typed(DataType::q, static_cast<uint64_t>(v)); }
  static Immediate f(float v);
  static Immediate df(double v);
  static Immediate hf(uint16_t bits) { return typed(DataType::hf, bits); }
  // Eight 4-bit lanes, lane 0 in the low nibble.
  static Immediate uv(uint32_t lanes) { return typed(DataType::uv, lanes); }
  uint64_t payload;
  DataType type;
};

// Per-instruction control bits.
class QORV_EXPORT InstructionModifier {
 public:
  constexpr InstructionModifier() : raw(0) {}
  constexpr explicit InstructionModifier(uint64_t bits) : raw(bits) {}
  // An execution size n (a power of two, 1..32).
  static constexpr InstructionModifier exec(int n) {
    int l = 0;
    while ((1 << l) < n) ++l;
    return InstructionModifier(uint64_t(n & 0xFF) | (uint64_t(l) << 21));
  }
  static constexpr InstructionModifier cond(uint32_t c) {
    return InstructionModifier(uint64_t(c & 0xF) << 24);
  }
  static constexpr InstructionModifier swsb(uint16_t info) {
    return InstructionModifier(uint64_t(info) << 48);
  }

  constexpr int getExecSize() const { return raw & 0xFF; }
  constexpr uint32_t getCMod() const { return (raw >> 24) & 0xF; }
  constexpr uint16_t getSWSB() const { return raw >> 48; }
  constexpr bool bit(int b) const { return (raw >> b) & 1; }

  constexpr InstructionModifier operator|(InstructionModifier o) const {
    return InstructionModifier(raw | o.raw);
  }
  constexpr InstructionModifier& operator|=(InstructionModifier o) {
    raw |= o.raw;
    return *this;
  }
  // A flag predicates the instruction, or receives its condition when one is set.
  InstructionModifier operator|(FlagRegister const& flag) const;
  // Inverts the predicate.
  constexpr InstructionModifier operator~() const { return InstructionModifier(raw ^ (uint64_t(1) << 20)); }

  uint64_t raw;
};

constexpr uint64_t mod_nomask = uint64_t(1) << 34;
constexpr uint64_t mod_autoswsb = uint64_t(1) << 45;
constexpr uint64_t mod_sendctrl = uint64_t(1) << 46;
constexpr InstructionModifier NoMask{mod_nomask};
constexpr InstructionModifier AutoSWSB{mod_autoswsb};

// The 16-bit scoreboard information: token, marker, source/destination waits, distance and pipe.
struct SWSBInfo {
  static constexpr uint16_t token(int t, bool src, bool dst) {
    return uint16_t((t & 0x1F) | (src ? 0x40 : 0) | (dst ? 0x80 : 0));
  }
  static constexpr uint16_t dist(int pipe, int distance) {
    return uint16_t(((distance & 0xF) << 8) | ((pipe & 0xF) << 12));
  }
  static constexpr uint16_t marker = 0x20;
};
// The 10-bit scoreboard field of an instruction with opcode op.
QORV_EXPORT uint32_t encodeSWSB(uint16_t info, uint8_t op);

// The data part of a load or store message.
struct QORV_EXPORT DataSpecLSC {
  uint32_t desc = 0;
  uint8_t vcount = 0;
  uint8_t bytes = 0;
  // A transposed block of n elements (n 1..64).
  DataSpecLSC operator()(int n) const;
  DataSpecLSC cache(uint32_t control) const {
    DataSpecLSC s = *this;
    s.desc = (s.desc & ~(7u << 17)) | ((control & 7) << 17);
    return s;
  }
};
constexpr DataSpecLSC D8{0u << 9, 0, 1};
constexpr DataSpecLSC D16{1u << 9, 0, 2};
constexpr DataSpecLSC D32{2u << 9, 0, 4};
constexpr DataSpecLSC D64{3u << 9, 0, 8};

// The address space of a message: binding table (1), 32-bit stateless (2), 64-bit flat (4), shared
// local memory (8), surface state (0x80, 0x81); 0x10 and 0x20 are read-only models.
struct AddressBase {
  uint32_t index = 0;
  uint8_t model = 0;
  static constexpr AddressBase BTS(uint32_t i) { return {i, 1}; }
  static constexpr AddressBase A32() { return {0xFF, 2}; }
  static constexpr AddressBase A64() { return {0, 4}; }
  static constexpr AddressBase SLM() { return {0, 8}; }
};

struct GRFDisp {
  GRF base;
  int32_t disp = 0;
};

using MessageDescriptor = uint32_t;
using ExtendedMessageDescriptor = uint32_t;

// One encoded instruction: two little-endian words, q0 = bits 0-63, q1 = bits 64-127.
struct Instruction12 {
  uint64_t qword[2] = {0, 0};
  constexpr uint8_t opcode() const { return qword[0] & 0x7F; }
  constexpr uint64_t bits(int lo, int n) const {
    uint64_t w = qword[lo >> 6] >> (lo & 63);
    return n == 64 ? w : (w & ((uint64_t(1) << n) - 1));
  }
  void setBits(int lo, int n, uint64_t v) {
    uint64_t mask = (n == 64 ? ~uint64_t(0) : ((uint64_t(1) << n) - 1)) << (lo & 63);
    uint64_t& w = qword[lo >> 6];
    w = (w & ~mask) | ((v << (lo & 63)) & mask);
  }
};

struct EncodingTagVelHPC {};

using BinaryOperand12 = uint32_t;
using TernaryOperand12 = uint16_t;

QORV_EXPORT void encodeCommon12(Instruction12& i, Opcode op, InstructionModifier const& mod, RegData const& dst,
                                EncodingTagVelHPC);
template <int dest, bool encodeHS>
BinaryOperand12 encodeBinaryOperand12(RegData const& rd, EncodingTagVelHPC);
template <bool dest, bool encodeHS>
TernaryOperand12 encodeTernaryOperand12(RegData const& rd, EncodingTagVelHPC);

QORV_EXPORT void encodeLoadDescriptors(Core hw, MessageDescriptor& desc, ExtendedMessageDescriptor& exdesc,
                                       InstructionModifier const& mod, RegData const& dst, DataSpecLSC const& layout,
                                       AddressBase base, GRFDisp const& addr);
QORV_EXPORT void encodeStoreDescriptors(Core hw, MessageDescriptor& desc, ExtendedMessageDescriptor& exdesc,
                                        InstructionModifier const& mod, DataSpecLSC const& layout, AddressBase base,
                                        GRFDisp const& addr);

}  // namespace tavrin::qorv::vemit
