// The software scoreboard pass and what it works on: the instruction readers (pipe, scoreboard field,
// operand regions, type codes), register regions, dependency records and their indexed tables.
// The instruction-set simulator decodes with the same readers.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include <qorv/emitter/generator.hpp>
#include <qorv/export.hpp>

namespace tavrin::qorv::vemit::autoswsb {

// In-order pipe masks (the low byte), out-of-order kinds (bits 8-9) or 0 for none.
using GeneralizedPipe = uint16_t;
constexpr GeneralizedPipe PipeA = 0x01, PipeF = 0x02, PipeI = 0x04, PipeL = 0x08, PipeM = 0x10, PipeS = 0x20;
constexpr GeneralizedPipe PipeSend = 0x100, PipeDpas = 0x200, PipeMath = 0x300;

constexpr bool isSend(uint8_t op) { return op >= 0x31 && op <= 0x34; }
constexpr bool isDpas(uint8_t op) { return op == 0x59 || op == 0x5A; }
constexpr bool inOrder(GeneralizedPipe p) { return p != 0 && (p & 0x300) == 0; }
// Index of the highest set bit of an in-order mask: 0 A, 1 F, 2 I, 3 L, 4 M, 5 S.
QORV_EXPORT int pipeIndex(uint32_t mask);
// Distance from which an in-order producer is certainly complete (a large value: no limit).
QORV_EXPORT int agingLimit(GeneralizedPipe p);

// Which 2-byte words of which registers an operand touches.
struct QORV_EXPORT DependencyRegion {
  uint8_t base = 0;
  uint8_t size = 0;
  bool unspecified = true;
  bool partialWord = false;
  bool arf = false;
  Core hw = Core::Gen7;
  std::array<uint32_t, 32> masks{};

  DependencyRegion() = default;
  DependencyRegion(Core hw, int execSize, RegData rd);
  DependencyRegion(Core hw, GRFRange r);
  bool empty() const;
  // Empty: not unspecified, nothing touched.
  void clear();
  // Takes away what `other` touches (same register file, other not unspecified).
  void subtract(DependencyRegion const& other);
};
QORV_EXPORT bool bboxContains(DependencyRegion const& a, DependencyRegion const& b);

template <bool consumer>
struct Dependency {
  int32_t stamp = 0;
  GeneralizedPipe pipe = 0;
  uint16_t latency = 0;
  std::array<int32_t, 7> counters{};
  uint32_t inum = 0;
  uint8_t token = 0;
  bool tokenSrc = false, tokenDst = false, write = false, swsbWait = false, active = false;
  uint8_t distPipe = 0;
  uint8_t distance = 0;
  DependencyRegion region;
  bool hasToken() const { return tokenSrc || tokenDst; }
};

// Does consumer c depend on producer p?
QORV_EXPORT bool depends(Dependency<true> const& c, Dependency<false> const& p);

// Records of one kind indexed by register (0..255, 256 for unspecified), token and pipe. Records are
// deactivated, never erased; each list holds record indices, newest last.
template <bool consumer>
class DependencyTable {
 public:
  static constexpr int kRegister = 0, kToken = 1, kPipe = 2;
  DependencyTable();
  std::vector<Dependency<consumer>> deps;

  bool insert(Dependency<consumer>& d, bool checkCovered, bool removeOld);
  bool insertPrepare(int listKind, int listIndex, Dependency<consumer>& d, bool checkCovered, bool removeOld);
  void clear();
  void reserve(size_t records);
  void remove(uint32_t index);
  std::vector<uint32_t> const& list(int kind, int index) const { return lists[kind][index]; }
  bool tokenListActive(int token) const;

  // Producer tables: the producers consumer c depends on.
  void findAndRemoveIntersections(Dependency<true> const& c, std::vector<Dependency<false>>* out,
                                  bool remove);
  void findAndRemoveIntersections(int listKind, int listIndex, Dependency<true> const& c,
                                  std::vector<Dependency<false>>* out, bool remove);
  // Consumer tables: the consumers that depend on producer p.
  void findAndRemoveIntersections(int listKind, int listIndex, Dependency<false> const& p,
                                  std::vector<Dependency<true>>* out, bool remove);
  // Producer tables: releases the records a wait on `mask` releases; returns the tokens that released none.
  uint32_t removeByTokenMask(uint32_t mask, bool alsoDst);

 private:
  void prune(std::vector<uint32_t>& l);
  std::array<std::array<std::vector<uint32_t>, 257>, 3> lists;
};

// The instruction readers.
QORV_EXPORT GeneralizedPipe getPipe(Core hw, Instruction12 const& insn, bool checkOOO);
QORV_EXPORT uint16_t swsb(Instruction12 const& insn);
QORV_EXPORT bool getOperandRegion(Instruction12 const& insn, DependencyRegion& region, int opNum);
QORV_EXPORT uint32_t src0Typecode(Instruction12 const& insn);
QORV_EXPORT uint32_t src1Typecode(Instruction12 const& insn);
// Kind of a direct architecture-register operand (-1 destination, 0, 1 sources).
QORV_EXPORT bool getARFType(Instruction12 const& insn, uint32_t& type, int opNum);
QORV_EXPORT DataType decodeRegTypecode12(uint32_t code);
QORV_EXPORT bool allocatesToken(uint16_t info);

struct SyncInsertion {
  uint32_t inum;
  uint16_t swsb;
  uint8_t fc;
  uint32_t mask;
};

struct DummyMovInsertion {
  uint32_t inum;
  uint16_t swsb;
  uint16_t grf;
  bool constant;
  uint8_t dataType;
};

struct BasicBlock {
  uint32_t id = 0;
  int32_t stamp = 0;
  uint32_t start = 0, end = 0;
  int32_t directiveCount = 0;
  std::array<int32_t, 7> lengths{};
  std::vector<BasicBlock*> predecessors, successors;
  DependencyTable<false> producers;
  DependencyTable<true> consumers;
  DependencyTable<false> incoming;
  std::vector<SyncInsertion> syncs;
  std::vector<DummyMovInsertion> movs;
  std::vector<std::array<DependencyRegion, 4>> operandRegions;
  bool sendWarWorkaround = true;
};

using Program = BinaryCodeGenerator::Program;

QORV_EXPORT std::vector<BasicBlock> getBasicBlocks(Core hw, Program const& program);
QORV_EXPORT void analyze(Core hw, int tokens, Program& program, BasicBlock& block, int phase);
QORV_EXPORT void propagate(std::vector<BasicBlock>& blocks);
// The whole pass: fills the scoreboard fields, inserts synchronisation, drops directives.
QORV_EXPORT std::vector<unsigned char> run(Program& program);

// The once-per-process reading of TAVRIN_VRK_SEND_WAR_WA: whether it is set, and what it asks.
struct SendWarSetting {
  bool haveEnv;
  bool enable;
};
QORV_EXPORT SendWarSetting sendWarSetting();

}  // namespace tavrin::qorv::vemit::autoswsb
