// The instruction operations of the generator: each completes its operands, checks them, encodes one
// instruction and appends it; a failed check throws before anything reaches the stream.
#include <algorithm>

#include <qorv/emitter/generator.hpp>

namespace tavrin::qorv::vemit {

const NullRegister BinaryCodeGenerator::null{};

namespace {

// Passed to each operand and common-field encoder below, so overload resolution picks the same
// instruction format throughout.
constexpr EncodingTagVelHPC tag{};

int width_of(DataType t) { return bytes(t); }

// Folds std::max over the byte widths of the types given, so the widest one sets the execution
// width: df with ud gives 8.
template <typename... R>
int exec_width(DataType first, R... rest) {
  int w = width_of(first);
  ((w = std::max(w, width_of(rest))), ...);
  return w;
}

// Destination and source-0 fields of the one- and two-source format.
void encode_dst_src0(Instruction12& i, RegData const& dst, RegData const& src0,
                     InstructionModifier const& emod) {
  i.setBits(35, 1, dst.isIndirect());
  i.setBits(36, 4, getTypecode12(dst.getType()));
  i.setBits(40, 4, getTypecode12(src0.getType()));
  i.setBits(44, 2, src0.getMods());
  // The destination field has only 16 bits, 48 to 63, and source 0 starts at bit 64, so the
  // encoding is cut to its low half.
  i.setBits(48, 16, encodeBinaryOperand12<1, true>(dst, tag) & 0xFFFF);
  i.setBits(64, 24, encodeBinaryOperand12<0, true>(src0, tag));
  // Four bits shared between uses: the condition modifier here, the function code in opMath, the
  // shared function in opSend.
  i.setBits(92, 4, emod.getCMod());
}

// Used only when source 1 is a register. An immediate takes bits 96 to 127 whole, which covers the
// operand and modifier bits written here.
void encode_src1(Instruction12& i, RegData const& src1) {
  i.setBits(88, 4, getTypecode12(src1.getType()));
  i.setBits(96, 24, encodeBinaryOperand12<0, true>(src1, tag));
  i.setBits(120, 2, src1.getMods());
}

// Replaces bits 3-7 of an encoded operand field by a macro-register number.
template <typename F>
F with_mme(F field, uint8_t mme) {
  // With field 0x547 and number 2, clearing bits 3 to 7 leaves 0x507, and 2 << 3 = 0x10 makes it
  // 0x517. The cast narrows the result back after integer promotion.
  return static_cast<F>((field & ~F(0xF8)) | F((mme & 0x1F) << 3));
}

// Vertical-stride code of three-source sources 0 and 1.
uint32_t ternary_vs(RegData const& rd) {
  // The result is a two-bit code that encodeTernary splits over two separate bits. Strides without
  // a case of their own share code 3 with stride 8, provided the horizontal stride is not 0;
  // otherwise the region is rejected.
  switch (rd.getVS()) {
    case 0:
      return 0;
    case 1:
      return 1;
    case 4:
      return 2;
    case 8:
      return 3;
    default:
      if (rd.getHS() == 0) throw invalid_region_exception();
      return 3;
  }
}

}  // namespace

template <bool forceWE>
void BinaryCodeGenerator::opX(Opcode op, DataType defaultType, InstructionModifier const& mod, RegData dst,
                              RegData src0) {
  // The generator's defaults are or-ed into the caller's modifier, so they can add bits but not
  // clear any.
  InstructionModifier emod = mod | defaultModifier;
  int es = emod.getExecSize();
  int ew = exec_width(defaultType, dst.getType(), src0.getType());
  // Fixup works on the by-value copies and must precede the encoding, which reads the completed
  // types and regions. The index is -1 for the destination and counts sources from 0; the last
  // argument is the number of sources.
  dst.fixup(hw, es, ew, defaultType, -1, 1);
  src0.fixup(hw, es, ew, defaultType, 0, 1);
  Instruction12 i;
  encodeCommon12(i, op, emod, dst, tag);
  encode_dst_src0(i, dst, src0, emod);
  db(i);
}

// The same sequence with two register sources. All three operand types enter the execution width,
// so one wide operand changes how the other two are completed.
template <bool forceWE>
void BinaryCodeGenerator::opX(Opcode op, DataType defaultType, InstructionModifier const& mod, RegData dst,
                              RegData src0, RegData src1) {
  InstructionModifier emod = mod | defaultModifier;
  int es = emod.getExecSize();
  int ew = exec_width(defaultType, dst.getType(), src0.getType(), src1.getType());
  dst.fixup(hw, es, ew, defaultType, -1, 2);
  src0.fixup(hw, es, ew, defaultType, 0, 2);
  src1.fixup(hw, es, ew, defaultType, 1, 2);
  Instruction12 i;
  encodeCommon12(i, op, emod, dst, tag);
  encode_dst_src0(i, dst, src0, emod);
  encode_src1(i, src1);
  db(i);
}

// Source 1 is an immediate here: it takes no fixup, but its type still counts towards the
// execution width.
template <bool forceWE>
void BinaryCodeGenerator::opX(Opcode op, DataType defaultType, InstructionModifier const& mod, RegData dst,
                              RegData src0, Immediate const& src1) {
  InstructionModifier emod = mod | defaultModifier;
  int es = emod.getExecSize();
  int ew = exec_width(defaultType, dst.getType(), src0.getType(), src1.type);
  dst.fixup(hw, es, ew, defaultType, -1, 2);
  src0.fixup(hw, es, ew, defaultType, 0, 2);
  // The top three bits of the type code decide whether an immediate fits. The limit is 5 here,
  // with 32 payload bits; mov allows 6 and has room for 64 bits, and the three-source form allows
  // 4 and has 16.
  if ((static_cast<uint8_t>(src1.type) >> 5) > 5) throw invalid_immediate_exception();
  Instruction12 i;
  encodeCommon12(i, op, emod, dst, tag);
  encode_dst_src0(i, dst, src0, emod);
  // Marks source 1 as an immediate. For mov the mark is bit 46, since there the immediate is
  // source 0.
  i.setBits(47, 1, 1);
  i.setBits(88, 4, getTypecode12(src1.type));
  i.setBits(96, 32, src1.payload & 0xFFFFFFFF);
  db(i);
}

// The template bodies live in this source file, so other translation units can link only to the
// forms instantiated here.
template void BinaryCodeGenerator::opX<false>(Opcode, DataType, InstructionModifier const&, RegData, RegData);
template void BinaryCodeGenerator::opX<false>(Opcode, DataType, InstructionModifier const&, RegData, RegData,
                                              RegData);
template void BinaryCodeGenerator::opX<false>(Opcode, DataType, InstructionModifier const&, RegData, RegData,
                                              Immediate const&);

// Source 0 is the immediate, so the instruction is built field by field: encode_dst_src0 would
// write a register operand into bits that may hold the payload.
void BinaryCodeGenerator::mov(InstructionModifier const& mod, RegData const& dst_, Immediate const& src0) {
  InstructionModifier emod = mod | defaultModifier;
  RegData dst = dst_;
  dst.fixup(hw, emod.getExecSize(), exec_width(dst.getType(), src0.type), DataType::none, -1, 1);
  if ((static_cast<uint8_t>(src0.type) >> 5) > 6) throw invalid_immediate_exception();
  bool wide = bytes(src0.type) == 8;
  // An eight-byte payload fills bits 64 to 127, which include the condition modifier at 92 to 95,
  // so the two cannot be used together.
  if (wide && emod.getCMod() != 0) throw invalid_modifiers_exception();
  Instruction12 i;
  encodeCommon12(i, Opcode::mov, emod, dst, tag);
  i.setBits(35, 1, dst.isIndirect());
  i.setBits(36, 4, getTypecode12(dst.getType()));
  i.setBits(40, 4, getTypecode12(src0.type));
  i.setBits(46, 1, 1);
  i.setBits(48, 16, encodeBinaryOperand12<1, true>(dst, tag) & 0xFFFF);
  i.setBits(92, 4, emod.getCMod());
  i.setBits(96, 32, src0.payload & 0xFFFFFFFF);
  // The high half goes below the low half. For the double 0.5, 0x3FE0000000000000, bits 64 to 95
  // hold 0x3FE00000 and bits 96 to 127 hold zero.
  if (wide) i.setBits(64, 32, src0.payload >> 32);
  db(i);
}

// The three-source format shared by mad, the immediate form and the extended-register form.
void BinaryCodeGenerator::encodeTernary(Instruction12& i, Opcode op, InstructionModifier const& emod,
                                        RegData dst, RegData src0, RegData src1, RegData src2,
                                        DataType defaultType, int execWidth, Immediate const* imm2,
                                        uint8_t const* mme) {
  int es = emod.getExecSize();
  dst.fixup(hw, es, execWidth, defaultType, -1, 3);
  src0.fixup(hw, es, execWidth, defaultType, 0, 3);
  src1.fixup(hw, es, execWidth, defaultType, 1, 3);
  // With an immediate, src2 is an empty placeholder: it is neither completed nor encoded, and
  // type, modifiers and payload come from imm2 or are zero.
  if (imm2) {
    if ((static_cast<uint8_t>(imm2->type) >> 5) > 4) throw invalid_immediate_exception();
  } else {
    src2.fixup(hw, es, execWidth, defaultType, 2, 3);
  }
  // Read after fixup, because an operand's type may only be settled there.
  uint32_t tdst = getTypecode12(dst.getType()), t0 = getTypecode12(src0.getType());
  uint32_t t1 = getTypecode12(src1.getType());
  uint32_t t2 = getTypecode12(imm2 ? imm2->type : src2.getType());
  bool fp = is_float(tdst);
  // One bit, 39, tells floating point from integer for the whole instruction, and each operand
  // stores only the low three bits of its type code. Mixing the two classes could not be
  // expressed, so it is refused.
  if (is_float(t0) != fp || is_float(t1) != fp || is_float(t2) != fp) throw invalid_type_exception();
  auto fdst = encodeTernaryOperand12<true, true>(dst, tag);
  auto f0 = encodeTernaryOperand12<false, true>(src0, tag);
  auto f1 = encodeTernaryOperand12<false, true>(src1, tag);
  uint16_t f2 = imm2 ? 0 : encodeTernaryOperand12<false, true>(src2, tag);
  // The numbers come in the order destination, source 0, source 1, source 2, and replace bits 3 to
  // 7 of each encoded operand.
  if (mme) {
    fdst = with_mme(fdst, mme[0]), f0 = with_mme(f0, mme[1]), f1 = with_mme(f1, mme[2]);
    f2 = with_mme(f2, mme[3]);
  }
  // Done before the first bit is written, since an unusable region throws here.
  uint32_t vs0 = ternary_vs(src0), vs1 = ternary_vs(src1);
  encodeCommon12(i, op, emod, dst, tag);
  // The stride codes are split: source 0 uses bits 35 and 43, source 1 uses 83 and 91. A stride of
  // 8 gives code 3 and sets both bits. Source 2 has no stride code.
  i.setBits(35, 1, vs0 & 1);
  i.setBits(36, 3, tdst & 7);
  i.setBits(39, 1, fp);
  i.setBits(40, 3, t0 & 7);
  i.setBits(43, 1, vs0 >> 1);
  i.setBits(44, 2, src0.getMods());
  i.setBits(47, 1, imm2 != nullptr);
  i.setBits(48, 16, fdst);
  i.setBits(64, 16, f0);
  i.setBits(80, 3, t2 & 7);
  i.setBits(83, 1, vs1 & 1);
  i.setBits(84, 2, imm2 ? 0 : src2.getMods());
  i.setBits(86, 2, src1.getMods());
  i.setBits(88, 3, t1 & 7);
  i.setBits(91, 1, vs1 >> 1);
  i.setBits(92, 4, emod.getCMod());
  i.setBits(96, 16, f1);
  i.setBits(112, 16, imm2 ? (imm2->payload & 0xFFFF) : f2);
}

// No default type is passed on, so the execution width comes from the four operands alone.
void BinaryCodeGenerator::mad(InstructionModifier const& mod, RegData const& dst, RegData const& src0,
                              RegData const& src1, RegData const& src2) {
  InstructionModifier emod = mod | defaultModifier;
  int ew = exec_width(dst.getType(), src0.getType(), src1.getType(), src2.getType());
  Instruction12 i;
  encodeTernary(i, Opcode::mad, emod, dst, src0, src1, src2, DataType::none, ew, nullptr, nullptr);
  db(i);
}

void BinaryCodeGenerator::opX(Opcode op, DataType defaultType, InstructionModifier const& mod, RegData dst,
                              RegData src0, RegData src1, Immediate src2) {
  InstructionModifier emod = mod | defaultModifier;
  int ew = exec_width(defaultType, dst.getType(), src0.getType(), src1.getType(), src2.type);
  Instruction12 i;
  // The address of the by-value src2 is enough, because encodeTernary reads it before returning
  // and does not keep it.
  encodeTernary(i, op, emod, dst, src0, src1, RegData(), defaultType, ew, &src2, nullptr);
  db(i);
}

void BinaryCodeGenerator::opX(Opcode op, DataType defaultType, InstructionModifier const& mod,
                              ExtendedReg dst, ExtendedReg src0, ExtendedReg src1, ExtendedReg src2) {
  InstructionModifier emod = mod | defaultModifier;
  int ew =
      exec_width(defaultType, dst.reg.getType(), src0.reg.getType(), src1.reg.getType(), src2.reg.getType());
  // The order must match the indices encodeTernary uses: destination first, then the three
  // sources.
  uint8_t mme[4] = {dst.mme, src0.mme, src1.mme, src2.mme};
  Instruction12 i;
  encodeTernary(i, op, emod, dst.reg, src0.reg, src1.reg, src2.reg, defaultType, ew, nullptr, mme);
  db(i);
}

void BinaryCodeGenerator::madm(InstructionModifier const& mod, ExtendedReg const& dst, ExtendedReg src0,
                               ExtendedReg src1, ExtendedReg const& src2) {
  // Sources 0 and 1 are the ones with a vertical-stride code, and both get an explicit region.
  // They are by-value copies, so the caller's operands keep theirs.
  src0.reg.setRegion(4, 4, 1);
  src1.reg.setRegion(4, 4, 1);
  opX(Opcode::madm, DataType::df, mod, dst, src0, src1, src2);
}

void BinaryCodeGenerator::rsqtm(InstructionModifier const& mod, ExtendedReg const& dst_, ExtendedReg src0) {
  src0.reg.setRegion(1, 1, 0);
  // Sets all four function bits, the place where opMath puts its function code. Or-ing is enough
  // because the code is all ones, so a condition passed in mod is absorbed.
  InstructionModifier emod = mod | defaultModifier | InstructionModifier(uint64_t(0xF) << 24);
  RegData dst = dst_.reg;
  // The width is at least 8 bytes, as for a double, even if both operands have narrower types.
  int ew = std::max({8, dst.getBytes(), src0.reg.getBytes()});
  dst.fixup(hw, emod.getExecSize(), ew, DataType::df, -1, 1);
  src0.reg.fixup(hw, emod.getExecSize(), ew, DataType::df, 0, 1);
  Instruction12 i;
  encodeCommon12(i, Opcode::math, emod, dst, tag);
  encode_dst_src0(i, dst, src0.reg, emod);
  // Writes destination and source again with their macro-register numbers in bits 3 to 7; the
  // other bits equal what encode_dst_src0 has just written.
  i.setBits(48, 16, with_mme<uint32_t>(encodeBinaryOperand12<1, true>(dst, tag) & 0xFFFF, dst_.mme));
  i.setBits(64, 24, with_mme<uint32_t>(encodeBinaryOperand12<0, true>(src0.reg, tag), src0.mme));
  db(i);
}

void BinaryCodeGenerator::opMath(Opcode op, DataType defaultType, InstructionModifier const& mod,
                                 MathFunction fc, ExtendedReg dst, ExtendedReg src0, ExtendedReg src1) {
  // The function code replaces bits 24 to 27 of the modifier. They are cleared first, since or-ing
  // an arbitrary code onto leftover bits would select another function.
  InstructionModifier emod((mod.raw & ~(uint64_t(0xF) << 24)) |
                           (uint64_t(static_cast<uint8_t>(fc) & 0xF) << 24));
  emod |= defaultModifier;
  int es = emod.getExecSize();
  int ew = exec_width(defaultType, dst.reg.getType(), src0.reg.getType(), src1.reg.getType());
  dst.reg.fixup(hw, es, ew, defaultType, -1, 2);
  src0.reg.fixup(hw, es, ew, defaultType, 0, 2);
  src1.reg.fixup(hw, es, ew, defaultType, 1, 2);
  Instruction12 i;
  encodeCommon12(i, op, emod, dst.reg, tag);
  encode_dst_src0(i, dst.reg, src0.reg, emod);
  encode_src1(i, src1.reg);
  // The three operand fields are written a second time, now with the macro-register numbers, so
  // these lines must follow the plain encoding.
  i.setBits(48, 16, with_mme<uint32_t>(encodeBinaryOperand12<1, true>(dst.reg, tag) & 0xFFFF, dst.mme));
  i.setBits(64, 24, with_mme<uint32_t>(encodeBinaryOperand12<0, true>(src0.reg, tag), src0.mme));
  i.setBits(96, 24, with_mme<uint32_t>(encodeBinaryOperand12<0, true>(src1.reg, tag), src1.mme));
  i.setBits(92, 4, static_cast<uint8_t>(fc) & 0xF);
  db(i);
}

// Scatters the two descriptors over the instruction. All 32 bits of desc are placed; of exdesc
// only bits 5 to 31 are, because the target comes from sfid. The unnamed int is ignored.
void BinaryCodeGenerator::opSend(Opcode op, InstructionModifier const& mod, SharedFunction sfid,
                                 RegData const& dst, RegData const& src0, RegData const& src1, int,
                                 uint32_t exdesc, uint32_t desc) {
  InstructionModifier emod = mod | defaultModifier;
  Instruction12 i;
  encodeCommon12(i, op, emod, dst, tag);
  // Keeps only bits 0 to 32 of the common encoding. The send format lays out bits 33 to 63
  // differently, so leftovers there would corrupt the fields set next.
  i.qword[0] &= (uint64_t(1) << 33) - 1;
  auto ex = [exdesc](int lo, int n) { return (exdesc >> lo) & ((1u << n) - 1); };
  // Extracts n bits starting at lo. For barriersignal's 0x02000004, de(25, 5) is 1 and de(0, 11)
  // is 4.
  auto de = [desc](int lo, int n) { return (desc >> lo) & ((1u << n) - 1); };
  i.setBits(33, 1, emod.bit(46));
  i.setBits(34, 1, ex(5, 1));
  i.setBits(35, 13, ex(11, 13));
  // Each of the three register operands has such a bit: 1 for a general register, 0 for an
  // architecture register such as null.
  i.setBits(50, 1, !dst.isARF());
  i.setBits(51, 5, de(20, 5));
  i.setBits(56, 8, dst.getBase() & 0xFF);
  i.setBits(64, 2, ex(24, 2));
  i.setBits(66, 1, !src0.isARF());
  i.setBits(67, 5, de(25, 5));
  i.setBits(72, 8, src0.getBase() & 0xFF);
  i.setBits(81, 11, de(0, 11));
  i.setBits(92, 4, static_cast<uint8_t>(sfid) & 0xF);
  i.setBits(96, 2, ex(26, 2));
  i.setBits(98, 1, !src1.isARF());
  i.setBits(99, 5, ex(6, 5));
  i.setBits(104, 8, src1.getBase() & 0xFF);
  i.setBits(113, 9, de(11, 9));
  i.setBits(122, 2, de(30, 2));
  i.setBits(124, 4, ex(28, 4));
  db(i);
}

// Takes the target from the low four bits of exdesc, which opSend would drop, and clears bit 1 of
// the opcode to get the one that opSend encodes.
void BinaryCodeGenerator::opSends(Opcode op, InstructionModifier const& mod, RegData const& dst,
                                  RegData const& src0, RegData const& src1, uint32_t exdesc, uint32_t desc) {
  opSend(static_cast<Opcode>(static_cast<uint8_t>(op) & ~2u), mod, static_cast<SharedFunction>(exdesc & 0xF),
         dst, src0, src1, -1, exdesc, desc);
}

// Builds the message in temp, whose bytes 8 to 11 are overwritten; header is only read. It only
// signals: a caller that has to block must emit the wait itself, as slm_barrier does.
void BinaryCodeGenerator::barriersignal(InstructionModifier const& mod, GRF const& temp, GRF const& header) {
  InstructionModifier one = InstructionModifier::exec(1) | NoMask;
  // The half-float zero clears bytes 8 and 9 of temp; the next instruction fills bytes 10 and 11
  // from byte 11 of the header.
  mov(one, temp.hf(4), Immediate::hf(0));
  opX(Opcode::mov, DataType::none, InstructionModifier::exec(2) | NoMask,
      temp.retype(DataType::ub).offset(10)(1), header.ub(11));
  opSend(Opcode::send, mod | one, SharedFunction::gateway, null, temp, null, -1, 0, 0x02000004);
}

// Copies the first eight dwords of r0 to temp and sends them with the end-of-thread bits set in
// both descriptors. Code emitted after this is not reached by the thread.
void BinaryCodeGenerator::endThread(GRF const& temp) {
  opX(Opcode::mov, DataType::ud, InstructionModifier::exec(8) | NoMask, temp.retype(DataType::ud),
      r0.retype(DataType::ud));
  opSend(Opcode::send, InstructionModifier::exec(1) | NoMask, SharedFunction::spawner, null, temp, null, -1,
         isa::eot_exdesc_bit, isa::eot_desc);
}

}  // namespace tavrin::qorv::vemit
