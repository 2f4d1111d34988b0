// The kernel prologue: local IDs into r1, the cross-thread data into the argument registers, and
// denormals kept. Its per-thread part has a fixed length so that a runtime that delivers the local
// IDs itself can enter the kernel behind it.
#include <qorv/emitter/generator.hpp>

namespace tavrin::qorv::vemit {

namespace {

constexpr int per_thread_slots = 12;
constexpr GRF address_scratch{127};
// 32-bit stateless loads with cache control 4.
constexpr uint32_t prologue_cache = 4;

void nop(BinaryCodeGenerator& g) {
  Instruction12 i;
  i.qword[0] = static_cast<uint8_t>(Opcode::nop);
  g.db(i);
}

// A transposed block load of `count` elements of `layout` into dst from the address in r127.
void load_block(BinaryCodeGenerator& g, GRF dst, DataSpecLSC layout, int count) {
  MessageDescriptor desc = 0;
  ExtendedMessageDescriptor exdesc = 0;
  InstructionModifier one = InstructionModifier::exec(1);
  GRFDisp addr{address_scratch, 0};
  encodeLoadDescriptors(BinaryCodeGenerator::hw, desc, exdesc, one, dst, layout.cache(prologue_cache)(count),
                        AddressBase::A32(), addr);
  g.opSend(Opcode::send, one, static_cast<SharedFunction>(exdesc & 0x1F), dst, address_scratch,
           BinaryCodeGenerator::null, -1, exdesc, desc);
}

}  // namespace

void ELFCodeGenerator::prologue() {
  if (!interface.isFinalized()) throw interface_not_finalized();
  auto const& in = interface;
  defaultModifier |= NoMask | AutoSWSB;
  InstructionModifier one = InstructionModifier::exec(1);
  GRF r127 = address_scratch;
  if (in.localIDDimensions != 0) {
    int emitted = 0;
    if (in.localIDDimensions > 0) {
      opX(Opcode::and_, DataType::ud, one, r127.ud(2), r0.ud(0), Immediate::ud(0xFFFFFFE0));
      opX(Opcode::and_, DataType::ud, one, r127.uw(0), r0.uw(4), Immediate::uw(0x00FF));
      opX(Opcode::add, DataType::ud, one, r127.ud(2), r127.ud(2),
          Immediate::uw(static_cast<uint16_t>(in.crossThreadBytes)));
      opX(Opcode::mad, DataType::ud, one, r127.ud(0), r127.ud(2), r127.uw(0), Immediate::uw(64));
      load_block(*this, r1, D32, 4);
      emitted = 5;
    }
    for (; emitted < per_thread_slots; ++emitted) nop(*this);
    if (getLabelTarget(localIDsLoaded) == 0xFFFFFFFFu) mark(localIDsLoaded);
  }
  if (in.crossThreadRegisters > in.inlineDataRegisters) {
    InstructionModifier saved = defaultModifier;
    defaultModifier |= NoMask | AutoSWSB;
    opX(Opcode::and_, DataType::ud, one, r127.ud(0), r0.ud(0), Immediate::ud(0xFFFFFFE0));
    int remaining = in.crossThreadRegisters - in.inlineDataRegisters;
    int reg = in.firstArgumentRegister() + in.inlineDataRegisters;
    while (true) {
      int w = 1;
      while (w * 2 <= remaining && w < 8) w *= 2;
      load_block(*this, GRF(reg), D64, 8 * w);
      reg += w;
      remaining -= w;
      if (remaining == 0) break;
      opX(Opcode::add, DataType::ud, one, r127.ud(0), r127.ud(0),
          Immediate::uw(static_cast<uint16_t>(64 * w)));
    }
    defaultModifier = saved;
    if (getLabelTarget(argsLoaded) == 0xFFFFFFFFu) mark(argsLoaded);
  }
  RegData cr0 = arf_register(isa::arf_control, 0, 0, DataType::ud);
  opX(Opcode::or_, DataType::ud, InstructionModifier(0x8001), cr0, cr0,
      Immediate::w(isa::cr0_keep_denormals));
}

}  // namespace tavrin::qorv::vemit
