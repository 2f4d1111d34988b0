// Readers of stored generation-7 instructions: pipe, scoreboard field, operand regions and type codes.
// The scoreboard pass and the instruction-set simulator see instructions only through these.
#include <qorv/emitter/scoreboard.hpp>

namespace tavrin::qorv::vemit::autoswsb {

namespace {

// Turns the raw bits of a stored 128-bit instruction into the facts that dependence tracking
// needs: the pipe it runs on, the waits in its scoreboard field, and the registers an operand
// touches. The functions hold no state and read fixed bit positions that depend on the opcode, so
// nearly all of them branch on the opcode first. getOperandRegion() is the centre: it handles
// sends, systolic, three-source and directive encodings separately, then the common two-source
// format. The ALU formats end in alu_region(), which completes the stride description before
// building the region.
bool is_ternary(uint8_t op) {
  return op == 0x52 || op == 0x58 || op == 0x5B || op == 0x5D || op == 0x6B || op == 0x72 || op == 0x78 ||
         op == 0x7A;
}

// Indexed by the four-bit type code of an instruction and cast straight to DataType, so the order
// of the entries is part of the encoding.
constexpr uint8_t reg_types[16] = {0x64, 0x82, 0xA0, 0xC8, 0x65, 0x83, 0xA1, 0xC9,
                                   0x6C, 0x8A, 0xA7, 0xC6, 0x71, 0x8B, 0xB0, 0x60};

// A zero length yields false, meaning no dependence, so a message operand that is present but has
// no registers leaves no empty record behind.
bool range_region(DependencyRegion& region, uint32_t base, uint32_t len) {
  if (len == 0) return false;
  region = DependencyRegion(Core::Gen7, GRFRange(static_cast<uint8_t>(base), static_cast<uint8_t>(len)));
  return true;
}

// A register operand of the ALU formats, completed and turned into a region.
bool alu_region(Instruction12 const& i, DependencyRegion& region, int opNum, uint32_t field,
                uint32_t typecode, uint32_t byteOffset, uint32_t vs, uint32_t width, uint32_t hs) {
  RegData rd;
  rd.setBase(field >> 8 & 0xFF).setType(decodeRegTypecode12(typecode)).setRegion(vs, width, hs);
  // Bit 2 of the field marks a general register. When it is clear, the upper nibble of the
  // register number is the architecture register kind, and just address and accumulator registers
  // are tracked as regions; the other kinds report false and are handled through getARFType().
  if (!(field & 4)) {
    uint32_t kind = field >> 12 & 0xF;
    if (kind != isa::arf_address && kind != isa::arf_accumulator) return false;
    rd.setARF(true);
  }
  // The encoding counts bytes while the register description counts elements: byte offset 8 with a
  // four-byte type becomes element 2. The type must therefore be set before this point.
  rd.setOffset(static_cast<int>(byteOffset) / rd.getBytes());
  int execSize = 1 << i.bits(18, 3);
  rd.fixup(Core::Gen7, execSize, 0, DataType::none, opNum, 2);
  region = DependencyRegion(Core::Gen7, execSize, rd);
  return true;
}

}  // namespace

DataType decodeRegTypecode12(uint32_t code) { return static_cast<DataType>(reg_types[code & 0xF]); }

// Bit 0x40 stands for a wait on a token's reads and 0x80 for a wait on its writes; both together
// mean the instruction takes the token. So 0xC3 takes token 3, while 0x83 waits for it.
bool allocatesToken(uint16_t info) { return (info & 0xC0) == 0xC0; }

GeneralizedPipe getPipe(Core, Instruction12 const& insn, bool checkOOO) {
  uint8_t op = insn.opcode();
  if ((op >= 0x20 && op <= 0x2F) || op == 0x60 || op == 0x01 || op == 0 || op == 0x7F) return 0;
  if (isSend(op) || isDpas(op)) {
    // Without checkOOO these instructions report no pipe, which keeps them out of the in-order
    // counters that distances are measured with.
    if (!checkOOO) return 0;
    if (op == 0x31 || op == 0x32) return static_cast<GeneralizedPipe>(PipeSend + insn.bits(92, 4));
    return isDpas(op) ? PipeDpas : PipeMath;
  }
  if (op == 0x38) return PipeM;
  uint32_t t = static_cast<uint32_t>(insn.bits(36, 4));
  // Destination type codes 11 and 15 select PipeL. This has to be tested before bit 3, which both
  // codes also have set and which alone selects PipeF.
  if ((t & 0xB) == 0xB) return PipeL;
  return (t & 8) ? PipeF : PipeI;
}

uint16_t swsb(Instruction12 const& insn) {
  uint32_t f = static_cast<uint32_t>(insn.bits(8, 10));
  uint32_t m = f >> 8 & 3;
  uint8_t op = insn.opcode();
  // Must come before the token decoding: 0xF0 has bit 7 set and would otherwise read as an
  // allocation of token 16.
  if (f == 0xF0) return SWSBInfo::marker;
  if (m == 0) {
    if (f & 0x80) {
      // Two mode bits choose the meaning of the token: 0x83 waits for the writes of token 3, 0xA3
      // for its reads, and 0xC3 takes it.
      uint32_t mode = f >> 5 & 3, t = f & 0x1F;
      return SWSBInfo::token(static_cast<int>(t), mode != 0, mode != 1);
    }
    static constexpr int pipes[8] = {0, 1, 2, 3, 4, 5, 6, 1};
    return f ? SWSBInfo::dist(pipes[f >> 3 & 7], static_cast<int>(f & 7)) : 0;
  }
  int dist = static_cast<int>(f >> 5 & 7), t = static_cast<int>(f & 0x1F);
  // In the combined form the low byte holds three distance bits above five token bits. On a send
  // the token is taken, and the top bits name the pipe: 0x145 gives pipe number 1, distance 2,
  // token 5.
  if (isSend(op)) return static_cast<uint16_t>(SWSBInfo::token(t, true, true) | SWSBInfo::dist(int(m), dist));
  if (op == 0x59) return static_cast<uint16_t>(SWSBInfo::token(t, m != 3, m != 2) | SWSBInfo::dist(0, dist));
  if (m == 2) return static_cast<uint16_t>(SWSBInfo::token(t, true, false) | SWSBInfo::dist(0, dist));
  return static_cast<uint16_t>(SWSBInfo::token(t, false, true) | SWSBInfo::dist(m == 3 ? 1 : 0, dist));
}

uint32_t src0Typecode(Instruction12 const& insn) {
  uint8_t op = insn.opcode();
  if (op == 0 || op == 0x31 || op == 0x32 || (op >= 0x58 && op <= 0x5A) || op == 0x60) return 0;
  // Three-source formats keep three type bits per operand and share bit 39 as the high bit, so
  // shared bit 1 with operand bits 2 gives code 10.
  if (is_ternary(op)) return static_cast<uint32_t>(insn.bits(39, 1) << 3 | insn.bits(40, 3));
  return static_cast<uint32_t>(insn.bits(40, 4));
}

uint32_t src1Typecode(Instruction12 const& insn) {
  uint8_t op = insn.opcode();
  if (op == 0 || op == 0x31 || op == 0x32 || (op >= 0x58 && op <= 0x5A) || op == 0x60) return 0;
  if (is_ternary(op)) return static_cast<uint32_t>(insn.bits(39, 1) << 3 | insn.bits(88, 3));
  return static_cast<uint32_t>(insn.bits(88, 4));
}

// Reports the architecture register kind of a directly addressed operand: opNum -1 is the
// destination, 0 the first source, other values the second. General registers, immediates and
// indirect operands yield false and leave type unwritten.
bool getARFType(Instruction12 const& insn, uint32_t& type, int opNum) {
  uint8_t op = insn.opcode();
  if (op == 0 || op == 0x12 || op == 0x18 || op == 0x1A || op == 0x31 || op == 0x32 || op == 0x52 ||
      (op >= 0x58 && op <= 0x5B) || op == 0x5D || op == 0x6B || op == 0x7E)
    return false;
  uint32_t field;
  if (opNum < 0) {
    if (insn.bits(35, 1)) return false;
    field = static_cast<uint32_t>(insn.bits(48, 16));
  } else if (opNum == 0) {
    if (insn.bits(46, 1)) return false;
    field = static_cast<uint32_t>(insn.bits(64, 24));
    if (field & 0x10000) return false;
  } else {
    if (insn.bits(46, 1) || insn.bits(47, 1)) return false;
    field = static_cast<uint32_t>(insn.bits(96, 24));
    if (field & 0x10000) return false;
  }
  if (field & 4) return false;
  type = field >> 12 & 0xF;
  return true;
}

// False means the operand creates no dependence. True with a default-constructed region means a
// register operand whose location is not known from the instruction, as with indirect addressing.
// opNum runs from -1 for the destination to 2.
bool getOperandRegion(Instruction12 const& i, DependencyRegion& region, int opNum) {
  uint8_t op = i.opcode();
  if (op == 0x31 || op == 0x32) {
    switch (opNum) {
      case -1:
        if (!i.bits(50, 1)) return false;
        if (i.bits(48, 1)) return region = DependencyRegion(), true;
        // Length code 31 stands for 32 registers.
        return range_region(region, static_cast<uint32_t>(i.bits(56, 8)),
                            i.bits(51, 5) == 31 ? 32u : static_cast<uint32_t>(i.bits(51, 5)));
      case 0:
        if (!i.bits(66, 1)) return false;
        if (i.bits(48, 1)) return region = DependencyRegion(), true;
        return range_region(region, static_cast<uint32_t>(i.bits(72, 8)),
                            static_cast<uint32_t>(i.bits(67, 4)));
      case 1:
        if (!i.bits(98, 1)) return false;
        if (i.bits(49, 1)) return region = DependencyRegion(), true;
        return range_region(region, static_cast<uint32_t>(i.bits(104, 8)),
                            static_cast<uint32_t>(i.bits(99, 5)));
      default:
        return false;
    }
  }
  if (isDpas(op)) {
    uint32_t r = static_cast<uint32_t>(i.bits(43, 3)) + 1;
    // Register counts are rounded up: a repeat count of 3 with size code 1 gives 6, hence 2
    // registers.
    auto ceil4 = [](uint32_t v) { return (v + 3) / 4; };
    switch (opNum) {
      case -1:
        return range_region(region, static_cast<uint32_t>(i.bits(56, 8)), ceil4(r << i.bits(36, 2)));
      case 0:
        return range_region(region, static_cast<uint32_t>(i.bits(72, 8)), ceil4(r << i.bits(40, 2)));
      case 1:
        return range_region(region, static_cast<uint32_t>(i.bits(104, 8)), 1u << i.bits(48, 2));
      default: {
        uint32_t c = op == 0x5A ? static_cast<uint32_t>(i.bits(44, 2)) + 1 : r;
        // The offset is counted in two-byte units ahead of the data. Repeat 8 with depth code 3
        // reads 256 bytes, or 4 registers; an offset of 16 adds 32 bytes and makes it 5.
        uint32_t bytes = 2 * static_cast<uint32_t>(i.bits(115, 5)) + c * (1u << i.bits(48, 2)) * 4;
        return range_region(region, static_cast<uint32_t>(i.bits(120, 8)), (bytes + 63) / 64);
      }
    }
  }
  if (is_ternary(op)) {
    if ((opNum == 0 && i.bits(46, 1)) || (opNum == 2 && i.bits(47, 1))) return false;
    static constexpr int field_at[4] = {48, 64, 96, 112}, type_at[4] = {36, 40, 88, 80};
    uint32_t field = static_cast<uint32_t>(i.bits(field_at[opNum + 1], 16));
    uint32_t type = static_cast<uint32_t>(i.bits(39, 1) << 3 | i.bits(type_at[opNum + 1], 3));
    uint32_t byteOffset = op == 0x5D ? 0 : 2 * (field >> 3 & 0x1F);
    uint32_t h = field & 3;
    uint32_t vs = 0, width = 0, hs = 0;
    if (opNum < 0) {
      vs = 1u << h, width = 1;
    } else if (opNum < 2) {
      static constexpr uint32_t strides[4] = {0, 1, 4, 8};
      uint32_t code = opNum == 0 ? static_cast<uint32_t>(i.bits(35, 1) | i.bits(43, 1) << 1)
                                 : static_cast<uint32_t>(i.bits(83, 1) | i.bits(91, 1) << 1);
      vs = strides[code];
      hs = h ? (1u << h) / 2 : 0;
      // Width follows from the two strides: vertical 8 with horizontal 2 gives 4.
      width = h ? (hs ? vs / hs : 0) : (vs ? vs : 1);
    } else {
      hs = h ? (1u << h) / 2 : 0;
    }
    return alu_region(i, region, opNum, field, type, byteOffset, vs, width, hs);
  }
  if (op == 0x7F) {
    if (opNum == -1) {
      // A directive's destination byte carries its code, so this pseudo-region's base is read back
      // as a number, not as a register.
      region = DependencyRegion(Core::Gen7, GRFRange(static_cast<uint8_t>(i.bits(56, 8)), 1));
      region.masks[0] = 1;
      region.partialWord = true;
      return true;
    }
    if (opNum == 0) {
      int first = static_cast<int>(i.bits(72, 8)), last = static_cast<int>(i.bits(104, 8));
      if (last < first) return false;
      // The range includes both ends, so r10 to r13 has length 4.
      if (last - first + 1 > 32) throw invalid_region_exception();
      return range_region(region, static_cast<uint32_t>(first), static_cast<uint32_t>(last - first + 1));
    }
    return false;
  }
  if (op == 0 || op == 0x22 || op == 0x24 || op == 0x25 || op == 0x27 || op == 0x28 || op == 0x29 ||
      op == 0x2E || op == 0x2F || op == 0x60)
    return false;
  uint32_t field, type;
  bool indirect;
  if (opNum < 0) {
    field = static_cast<uint32_t>(i.bits(48, 16));
    type = static_cast<uint32_t>(i.bits(36, 4));
    indirect = i.bits(35, 1);
  } else if (opNum == 0) {
    if (i.bits(46, 1)) return false;
    field = static_cast<uint32_t>(i.bits(64, 24));
    type = static_cast<uint32_t>(i.bits(40, 4));
    indirect = field & 0x10000;
  } else if (opNum == 1) {
    if (i.bits(46, 1) || i.bits(47, 1)) return false;
    field = static_cast<uint32_t>(i.bits(96, 24));
    type = static_cast<uint32_t>(i.bits(88, 4));
    indirect = field & 0x10000;
  } else {
    return false;
  }
  if (indirect) return region = DependencyRegion(), true;
  uint32_t fc = static_cast<uint32_t>(i.bits(92, 4));
  bool macro = op == 0x38 && (fc == 0xE || fc == 0xF);
  // Bit 23 supplies the odd byte and the five-bit field counts pairs of bytes: 1 and 3 give offset
  // 7. The destination field has 16 bits, so its offset is even. For the two macro function codes
  // the five bits are not an offset.
  uint32_t byteOffset = (field >> 23 & 1) + (macro ? 0 : 2 * (field >> 3 & 0x1F));
  uint32_t h = field & 3;
  if (opNum < 0) return alu_region(i, region, opNum, field, type, byteOffset, (1u << h) / 2, 1, 0);
  return alu_region(i, region, opNum, field, type, byteOffset, (1u << (field >> 20 & 7)) / 2,
                    1u << (field >> 17 & 7), (1u << h) / 2);
}

}  // namespace tavrin::qorv::vemit::autoswsb
