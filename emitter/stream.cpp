// Instruction streams, labels, jumps and the finishing of a generated program.
#include <cstring>
#include <stdexcept>

#include <qorv/emitter/scoreboard.hpp>

namespace tavrin::qorv::vemit {

// Collects encoded instructions in streams of 64-bit words, two words per instruction, and turns
// the root stream into the bytes of a program. A jump leaves a fixup in the current stream and its
// label gets a position from mark; getCode writes the distances once both are known. Streams
// pushed on the stack must be popped before getCode, which reads the root stream alone.
void BinaryCodeGenerator::db(Instruction12 const& i) {
  auto& code = current().code;
  code.push_back(i.qword[0]);
  code.push_back(i.qword[1]);
}

// The id doubles as the index into targets, so an unset entry is pushed together with each new id.
uint32_t BinaryCodeGenerator::labelID(Label& label) {
  if (!label.hasID()) {
    targets.push_back(0xFFFFFFFFu);
    label.id = nextLabelID++ & 0x7FFFFFFFu;
  }
  return label.id;
}

uint32_t BinaryCodeGenerator::getLabelTarget(Label const& label) const {
  return label.hasID() && label.id < targets.size() ? targets[label.id] : 0xFFFFFFFFu;
}

void BinaryCodeGenerator::mark(Label& label) {
  uint32_t id = labelID(label);
  if (targets[id] != 0xFFFFFFFFu) throw multiple_label_exception();
  targets[id] = current().length();
  current().labels.push_back(id);
}

// The anchor is the length before the instruction is appended, so this has to run ahead of db.
void BinaryCodeGenerator::addFixup(LabelFixup fixup) {
  fixup.anchor = static_cast<int32_t>(current().length());
  current().fixups.push_back(fixup);
}

void BinaryCodeGenerator::jmpi(InstructionModifier const& mod, Label& target) { branch(Opcode::jmpi, mod, target); }

void BinaryCodeGenerator::while_(InstructionModifier const& mod, Label& target) {
  branch(Opcode::while_, mod, target);
}

void BinaryCodeGenerator::branch(Opcode op, InstructionModifier const& mod, Label& target) {
  addFixup({labelID(target), 0, 12});
  InstructionModifier emod = defaultModifier | mod | NoMask;
  Instruction12 i;
  encodeCommon12(i, op, emod, NullRegister().retype(DataType::ud), EncodingTagVelHPC{});
  uint64_t& q0 = i.qword[0];
  q0 &= ~((uint64_t(1) << 33) | (uint64_t(1) << 46) | (uint64_t(0xFFFF) << 48));
  q0 |= uint64_t(emod.bit(28)) << 33;
  q0 |= uint64_t(1) << 46;
  // The cleared half is bytes 12 to 15 of the instruction, where getCode copies the distance.
  i.qword[1] &= 0xFFFFFFFFull;
  db(i);
}

void BinaryCodeGenerator::pushStream() {
  ownedStreams.push_back(std::make_unique<InstructionStream>());
  streamStack.push_back(ownedStreams.back().get());
}

std::unique_ptr<BinaryCodeGenerator::InstructionStream> BinaryCodeGenerator::popStream() {
  // The root stream stays; any other stream leaves the owner list and passes to the caller.
  if (streamStack.size() <= 1) return nullptr;
  InstructionStream* top = streamStack.back();
  streamStack.pop_back();
  for (auto it = ownedStreams.begin(); it != ownedStreams.end(); ++it)
    if (it->get() == top) {
      auto s = std::move(*it);
      ownedStreams.erase(it);
      return s;
    }
  return nullptr;
}

std::vector<unsigned char> BinaryCodeGenerator::getCode() {
  if (streamStack.size() > 1) throw unfinished_stream_exception();
  auto& code = rootStream.code;
  for (auto const& f : rootStream.fixups) {
    uint32_t target = targets[f.labelID];
    if (target == 0xFFFFFFFFu) throw dangling_label_exception();
    // Distances count bytes from the start of the jump: anchor 32 and target 96 give 64.
    int32_t distance = static_cast<int32_t>(target) - f.anchor;
    std::memcpy(reinterpret_cast<unsigned char*>(code.data()) + f.anchor + f.offset, &distance, 4);
  }
  Program program(rootStream);
  bool automatic = false;
  for (size_t k = 0; k < program.size(); ++k) automatic |= (program[k].qword[0] >> 7) & 1;
  if (automatic) return autoswsb::run(program);
  auto begin = reinterpret_cast<unsigned char const*>(code.data());
  return std::vector<unsigned char>(begin, begin + code.size() * 8);
}

}  // namespace tavrin::qorv::vemit
