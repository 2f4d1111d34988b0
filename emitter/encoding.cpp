// Operand completion and the bit packing of generation-7 instructions and message descriptors.
#include <algorithm>
#include <cstring>

#include <qorv/emitter/operands.hpp>

namespace tavrin::qorv::vemit {

namespace {

constexpr int ilog2(uint32_t v) {
  int l = 0;
  while (v > 1) {
    v >>= 1;
    ++l;
  }
  return l;
}

// Stride codes of the operand fields: 0 for 0, else log2 + 1.
constexpr uint32_t stride_code(uint32_t s) { return s == 0 ? 0 : ilog2(s) + 1; }

// Indexed by the low five bits of a DataType code.
constexpr uint8_t hw_codes[32] = {2, 6, 1, 5, 0, 4, 11, 10, 3, 7, 9, 13, isa::packed_vector_hw_code};

constexpr const char* opencl_names[16] = {"uint",    "int",     "ushort",  "short",  "uchar", "char",
                                          "double",  "float",   "ulong",   "long",   "half",  "ushort",
                                          "INVALID", "INVALID", "INVALID", "INVALID"};

}  // namespace

uint32_t getTypecode12(DataType t) { return hw_codes[static_cast<uint8_t>(t) & 0x1F]; }

const char* opencl_name(DataType t) { return opencl_names[static_cast<uint8_t>(t) & 0xF]; }

GRFRange operator-(GRF const& first, GRF const& last) {
  int len = static_cast<int>(last.getBase()) - static_cast<int>(first.getBase()) + 1;
  if (len < 0) throw invalid_range_exception();
  return GRFRange(static_cast<uint8_t>(first.getBase()), static_cast<uint8_t>(len));
}

Immediate::Immediate(int v) : payload(0), type(DataType::d) {
  if (v >= -32768 && v <= 32767)
    *this = typed(DataType::w, static_cast<uint16_t>(v));
  else if (v >= 0 && v <= 65535)
    *this = typed(DataType::uw, static_cast<uint16_t>(v));
  else
    *this = typed(DataType::d, static_cast<uint32_t>(v));
}

Immediate Immediate::typed(DataType t, uint64_t bits_) {
  Immediate i;
  i.type = t;
  // The packed vector fills 16-bit lanes but is eight 4-bit values in one dword: it is not replicated.
  if (t == DataType::uv) {
    i.payload = bits_ & 0xFFFFFFFF;
    return i;
  }
  switch (bytes(t)) {
    case 1:
      i.payload = bits_ & 0xFF;
      break;
    case 2:
      i.payload = (bits_ & 0xFFFF) * 0x10001;
      break;
    case 4:
      i.payload = bits_ & 0xFFFFFFFF;
      break;
    default:
      i.payload = bits_;
  }
  return i;
}

Immediate Immediate::f(float v) {
  uint32_t b;
  std::memcpy(&b, &v, 4);
  return typed(DataType::f, b);
}

Immediate Immediate::df(double v) {
  uint64_t b;
  std::memcpy(&b, &v, 8);
  return typed(DataType::df, b);
}

InstructionModifier InstructionModifier::operator|(FlagRegister const& flag) const {
  InstructionModifier m = *this;
  uint64_t n = flag.getARFBase(), s = flag.getSub() & 1;
  m.raw &= ~((uint64_t(1) << 32) | (uint64_t(1) << 33) | (uint64_t(1) << 44));
  m.raw |= (s << 32) | ((n & 1) << 33) | (((n >> 1) & 1) << 44);
  if (m.getCMod() == 0) {
    m.raw = (m.raw & ~(uint64_t(0xF) << 16) & ~(uint64_t(1) << 20)) | (uint64_t(1) << 16);
  }
  return m;
}

DataSpecLSC DataSpecLSC::operator()(int n) const {
  DataSpecLSC s = *this;
  uint32_t code = n <= 4 ? uint32_t(n - 1) : uint32_t(ilog2(n) + 1);
  s.desc = (s.desc & ~(7u << 12)) | (code << 12) | (1u << 15);
  s.vcount = static_cast<uint8_t>(n);
  return s;
}

void RegData::fixup(Core hw, int execSize, int execWidth, DataType defaultType, int srcN, int arity) {
  if (isInvalid()) throw invalid_object_exception();
  if (getType() == DataType::none) {
    if (defaultType == DataType::none) throw missing_type_exception();
    setType(defaultType);
  }
  if (isIndirect() && getVS() == 0x7F) return;
  uint32_t vs = getVS(), width = getWidth(), hs = getHS();
  if (execSize == 1) {
    vs = 0, width = 1, hs = 0;
  } else if (width == 0) {
    if (hs == 0) {
      width = 1;
    } else {
      uint32_t w = 32u / uint32_t(getBytes()) / hs;
      width = std::min<uint32_t>(std::min<uint32_t>(w, uint32_t(execSize)), 16u);
    }
    vs = width * hs;
    if (arity == 3 && hwGE(hw, Core4) && vs == 2 && srcN <= 1) {
      if (hs != 1) throw invalid_region_exception();
      vs = 1, hs = 0;
    }
  } else if (width == uint32_t(execSize)) {
    vs = width * hs;
  }
  if (srcN < 0 && hs == 0) hs = execWidth > getBytes() ? uint32_t(execWidth / getBytes()) : 1;
  setRegion(vs, width, hs);
}

uint32_t encodeSWSB(uint16_t s, uint8_t op) {
  uint32_t t = s & 0x1F, dist = (s >> 8) & 0xF, pipe = (s >> 12) & 0xF;
  bool src = s & 0x40, dst = s & 0x80, marker = s & 0x20;
  if (dist == 0 && !src && !dst) return marker ? 0xF0 : 0;
  if (dist == 0) return (src && dst ? 0xC0 : src ? 0xA0 : 0x80) | t;
  if (!src && !dst) return pipe * 8 + (dist & 7);
  uint32_t mode;
  if (src && dst)
    mode = pipe == 3 ? 3 : pipe == 2 ? 2 : 1;
  else if (src)
    mode = 2;
  else
    mode = (pipe == 1 || op == 0x59) ? 3 : 1;
  return (mode << 8) | ((dist & 7) << 5) | t;
}

void encodeCommon12(Instruction12& i, Opcode op, InstructionModifier const& mod, RegData const& dst,
                    EncodingTagVelHPC) {
  uint64_t m = mod.raw;
  auto b = [m](int k) { return (m >> k) & 1; };
  uint64_t q0 = static_cast<uint8_t>(op) | (b(45) << 7);
  q0 |= uint64_t(encodeSWSB(mod.getSWSB(), static_cast<uint8_t>(op))) << 8;
  q0 |= ((m >> 21) & 7) << 18;
  q0 |= (b(32) << 21) | (b(33) << 22) | (b(44) << 23);
  q0 |= ((m >> 12) & 3) << 24;
  q0 |= ((m >> 16) & 3) << 26;
  q0 |= b(20) << 28;
  q0 |= ((m >> 29) & 3) << 29;
  q0 |= b(34) << 31;
  q0 |= b(14) << 32;
  q0 |= uint64_t(dst.getByteOffset() & 1) << 33;
  q0 |= b(31) << 34;
  i.qword[0] = q0;
  i.qword[1] = 0;
}

template <int dest, bool encodeHS>
BinaryOperand12 encodeBinaryOperand12(RegData const& rd, EncodingTagVelHPC) {
  if (rd.isInvalid()) throw invalid_object_exception();
  uint32_t f = stride_code(rd.getHS());
  uint32_t width = rd.getWidth();
  f |= (width == 0 ? 0u : uint32_t(ilog2(width))) << 17;
  if (rd.isIndirect()) {
    uint32_t off = static_cast<uint32_t>(rd.getOffset());
    f |= ((off >> 1) & 1) << 2;
    f |= ((off >> 2) & 0x1F) << 3;
    f |= ((off >> 7) & 0xF) << 8;
    f |= (rd.getBase() & 0xF) << 12;
    f |= 1u << 16;
    f |= (rd.getVS() == 0x7F ? 7u : stride_code(rd.getVS())) << 20;
    f |= (off & 1) << 23;
  } else {
    uint32_t off = static_cast<uint32_t>(rd.getByteOffset());
    f |= (rd.isARF() ? 0u : 1u) << 2;
    f |= ((off >> 1) & 0x1F) << 3;
    f |= (rd.getBase() & 0xFF) << 8;
    f |= stride_code(rd.getVS()) << 20;
    f |= (off & 1) << 23;
  }
  return f;
}
template BinaryOperand12 encodeBinaryOperand12<0, true>(RegData const&, EncodingTagVelHPC);
template BinaryOperand12 encodeBinaryOperand12<1, true>(RegData const&, EncodingTagVelHPC);

template <bool dest, bool encodeHS>
TernaryOperand12 encodeTernaryOperand12(RegData const& rd, EncodingTagVelHPC) {
  if (rd.isInvalid()) throw invalid_object_exception();
  if (rd.isIndirect()) throw invalid_operand_exception();
  uint32_t hs = rd.getHS();
  uint32_t f = dest ? (hs <= 1 ? 0u : uint32_t(ilog2(hs))) : stride_code(hs);
  uint32_t off = static_cast<uint32_t>(rd.getByteOffset());
  f |= (rd.isARF() ? 0u : 1u) << 2;
  f |= ((off >> 1) & 0x1F) << 3;
  f |= (rd.getBase() & 0xFF) << 8;
  return static_cast<TernaryOperand12>(f);
}
template TernaryOperand12 encodeTernaryOperand12<true, true>(RegData const&, EncodingTagVelHPC);
template TernaryOperand12 encodeTernaryOperand12<false, true>(RegData const&, EncodingTagVelHPC);

namespace {

// Steps shared by loads and stores: everything but the destination rule and the store's data length.
void encode_lsc(MessageDescriptor& desc, ExtendedMessageDescriptor& exdesc, InstructionModifier const& mod,
                DataSpecLSC const& layout, AddressBase base, GRFDisp const& addr) {
  uint32_t asize = base.model == 4 ? 3 : 2;
  desc = (layout.desc & ~(3u << 7)) | (asize << 7);
  exdesc = (exdesc & ~0x1Fu) | (base.model == 8 ? isa::sfid_slm : isa::sfid_global);
  if (base.model == 2) base = AddressBase::BTS(0xFF);
  switch (base.model) {
    case 0x80:
    case 0x81:
      desc |= (base.model == 0x80 ? 1u : 2u) << 29;
      exdesc = (exdesc & 0x3F) | (base.index << 6);
      break;
    case 1:
      if (addr.disp < -2048 || addr.disp > 2047) throw invalid_address_modifier_exception();
      desc |= 3u << 29;
      exdesc = (exdesc & 0xFFF) | ((static_cast<uint32_t>(addr.disp) & 0xFFF) << 12) | (base.index << 24);
      break;
    case 4:
    case 8:
      if (addr.disp < -524288 || addr.disp > 524287) throw invalid_address_modifier_exception();
      exdesc = (exdesc & 0xFFF) | ((static_cast<uint32_t>(addr.disp) & 0xFFFFF) << 12);
      break;
    default:
      throw invalid_model_exception();
  }
  uint32_t c = layout.vcount ? layout.vcount : 1;
  uint32_t a = ((uint32_t(mod.getExecSize()) >> 5) & 7) + 1;
  uint32_t mlen, rlen;
  if ((layout.desc & (1u << 15)) && (desc & 0x3F) == 0) {
    mlen = 1;
    rlen = (c * layout.bytes + 63) / 64;
  } else {
    mlen = (base.model == 4 ? 2 * a : a) & 0xF;
    rlen = (c * ((layout.bytes >> 3) + 1u) * a) & 0x1F;
  }
  desc = (desc & ~(0x1Fu << 20) & ~(0xFu << 25)) | (rlen << 20) | (mlen << 25);
}

}  // namespace

void encodeLoadDescriptors(Core, MessageDescriptor& desc, ExtendedMessageDescriptor& exdesc,
                           InstructionModifier const& mod, RegData const& dst, DataSpecLSC const& layout,
                           AddressBase base, GRFDisp const& addr) {
  encode_lsc(desc, exdesc, mod, layout, base, addr);
  if (dst.isNull()) desc &= ~(0x1Fu << 20);
}

void encodeStoreDescriptors(Core, MessageDescriptor& desc, ExtendedMessageDescriptor& exdesc,
                            InstructionModifier const& mod, DataSpecLSC const& layout, AddressBase base,
                            GRFDisp const& addr) {
  if (base.model == 0x10 || base.model == 0x20) throw read_only_exception();
  encode_lsc(desc, exdesc, mod, layout, base, addr);
  uint32_t rlen = (desc >> 20) & 0x1F;
  exdesc = (exdesc & ~(0x1Fu << 6)) | (rlen << 6);
  desc = (desc & ~(0x1Fu << 20)) | 4u;
}

}  // namespace tavrin::qorv::vemit
