// The run-time assembler: instruction operations, instruction streams, labels and code finishing
// (BinaryCodeGenerator), and the generator that also holds a kernel interface and emits the kernel
// prologue (ELFCodeGenerator). A generator belongs to one thread at a time; nothing here is locked.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <qorv/emitter/interface.hpp>
#include <qorv/emitter/operands.hpp>
#include <qorv/export.hpp>

namespace tavrin::qorv::vemit {

// A label: an id handed out on first use; the top bit marks "no id yet".
struct Label {
  uint32_t id = 0x80000000u;
  bool hasID() const { return (id & 0x80000000u) == 0; }
};

// A reference to a label: the 32-bit field at anchor + offset receives target - anchor.
struct LabelFixup {
  uint32_t labelID;
  int32_t anchor;
  int32_t offset;
};

class QORV_EXPORT BinaryCodeGenerator {
 public:
  static constexpr Core hw = Core::Gen7;

  struct InstructionStream {
    std::vector<LabelFixup> fixups;
    std::vector<uint32_t> labels;
    std::vector<uint64_t> code;
    uint32_t length() const { return static_cast<uint32_t>(code.size() * 8); }
  };

  // The root stream's code as 16-byte instructions, read and rewritten in place by the
  // scoreboard pass.
  class Program {
   public:
    explicit Program(InstructionStream& s) : stream(s) {}
    size_t size() const { return stream.code.size() / 2; }
    Instruction12& operator[](size_t i) { return *reinterpret_cast<Instruction12*>(&stream.code[2 * i]); }
    Instruction12 const& operator[](size_t i) const {
      return *reinterpret_cast<Instruction12 const*>(&stream.code[2 * i]);
    }

   private:
    InstructionStream& stream;
  };

  BinaryCodeGenerator() { streamStack.push_back(&rootStream); }
  BinaryCodeGenerator(BinaryCodeGenerator const&) = delete;
  BinaryCodeGenerator& operator=(BinaryCodeGenerator const&) = delete;

  QORV_HIDDEN static constexpr GRF r0{0}, r1{1};
  static const NullRegister null;
  QORV_HIDDEN static constexpr InstructionModifier lt = InstructionModifier::cond(isa::cond_lt);

  // ALU operations (one, two and three sources).
  template <bool forceWE = false>
  QORV_HIDDEN void opX(Opcode op, DataType defaultType, InstructionModifier const& mod, RegData dst, RegData src0);
  template <bool forceWE = false>
  QORV_HIDDEN void opX(Opcode op, DataType defaultType, InstructionModifier const& mod, RegData dst, RegData src0,
                       RegData src1);
  template <bool forceWE = false>
  QORV_HIDDEN void opX(Opcode op, DataType defaultType, InstructionModifier const& mod, RegData dst, RegData src0,
                       Immediate const& src1);
  void opX(Opcode op, DataType defaultType, InstructionModifier const& mod, RegData dst, RegData src0,
           RegData src1, Immediate src2);
  void opX(Opcode op, DataType defaultType, InstructionModifier const& mod, ExtendedReg dst, ExtendedReg src0,
           ExtendedReg src1, ExtendedReg src2);
  void mov(InstructionModifier const& mod, RegData const& dst, Immediate const& src0);
  void mad(InstructionModifier const& mod, RegData const& dst, RegData const& src0, RegData const& src1,
           RegData const& src2);
  void madm(InstructionModifier const& mod, ExtendedReg const& dst, ExtendedReg src0, ExtendedReg src1,
            ExtendedReg const& src2);
  void rsqtm(InstructionModifier const& mod, ExtendedReg const& dst, ExtendedReg src0);
  void opMath(Opcode op, DataType defaultType, InstructionModifier const& mod, MathFunction fc,
              ExtendedReg dst, ExtendedReg src0, ExtendedReg src1);
  void opSend(Opcode op, InstructionModifier const& mod, SharedFunction sfid, RegData const& dst,
              RegData const& src0, RegData const& src1, int src1Length, uint32_t exdesc, uint32_t desc);
  void opSends(Opcode op, InstructionModifier const& mod, RegData const& dst, RegData const& src0,
               RegData const& src1, uint32_t exdesc, uint32_t desc);
  void barriersignal(InstructionModifier const& mod, GRF const& temp, GRF const& header);
  // Ends the thread: a copy of the thread header in temp, sent to the thread spawner.
  void endThread(GRF const& temp);

  // Streams, labels and finishing.
  void db(Instruction12 const& i);
  void mark(Label& label);
  void addFixup(LabelFixup fixup);
  void jmpi(InstructionModifier const& mod, Label& target);
  // A backward branch taken while any channel of its execution size passes the predicate.
  void while_(InstructionModifier const& mod, Label& target);
  // Opens a nested stream; instructions go there until popStream hands it to the caller.
  void pushStream();
  std::unique_ptr<InstructionStream> popStream();
  std::vector<unsigned char> getCode();
  // The root stream as it stands, before finishing (the scoreboard pass and tests read it).
  Program program() { return Program(rootStream); }
  // The byte offset at which a label was placed, 0xFFFFFFFF while it has none.
  uint32_t getLabelTarget(Label const& label) const;

  InstructionModifier defaultModifier;

 protected:
  uint32_t labelID(Label& label);
  void branch(Opcode op, InstructionModifier const& mod, Label& target);
  // The prologue's two labels: where the local IDs are loaded, where the arguments are.
  Label localIDsLoaded, argsLoaded;

 private:
  InstructionStream& current() { return *streamStack.back(); }
  void encodeTernary(Instruction12& i, Opcode op, InstructionModifier const& emod, RegData dst, RegData src0,
                     RegData src1, RegData src2, DataType defaultType, int execWidth, Immediate const* imm2,
                     uint8_t const* mme);

  uint32_t nextLabelID = 0;
  std::vector<uint32_t> targets;
  InstructionStream rootStream;
  std::vector<InstructionStream*> streamStack;
  std::vector<std::unique_ptr<InstructionStream>> ownedStreams;
};

// A generator that also describes its kernel's interface and emits the kernel prologue.
class QORV_EXPORT ELFCodeGenerator : public BinaryCodeGenerator {
 public:
  InterfaceHandler interface;

  // The fixed instruction sequence at the start of every generated kernel: local IDs into r1,
  // the cross-thread data into the argument registers, denormals kept.
  void prologue();
  // The kernel as a GPU ELF image: the finished code and the interface as metadata.
  std::vector<unsigned char> getBinary(std::vector<unsigned char> const& code);
  // The metadata text of that image.
  std::string kernelInfo();
  // The offset behind the local-ID load (0xFFFFFFFF when the kernel loads none).
  uint32_t localIDsLoadedOffset() const { return getLabelTarget(localIDsLoaded); }
};

}  // namespace tavrin::qorv::vemit
