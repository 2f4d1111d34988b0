// The software scoreboard pass: block discovery, three analysis phases with propagation of live
// producers along control-flow edges, and the assembly of the finished code with the inserted
// synchronisation and without directives.
#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <set>
#include <stdexcept>

#include <qorv/emitter/scoreboard.hpp>

namespace tavrin::qorv::vemit::autoswsb {

namespace {

// Decides where an instruction must wait for an earlier one and writes those waits into scoreboard
// fields, adding sync instructions and dummy moves where a field has no room. run() drives it:
// getBasicBlocks() splits the program and stores operand regions, then analyze() walks the blocks
// in three phases. Phase 0 collects what blocks produce and consume by token, phase 1 settles
// local waits and picks tokens, and phase 2 finishes the rest knowing the producers that are live
// on entry. propagate() carries producers along edges between the phases. Instructions are edited
// in place, so indices stay valid until run() assembles the output.
constexpr uint8_t kDirective = 0x7F;
// The first four values index the ignore flags in getBasicBlocks() directly, in the order
// destination, source 0, 1, 2, and must stay consecutive from zero.
enum DirectiveCode : uint32_t {
  ignoreDst = 0,
  ignoreSrc0 = 1,
  ignoreSrc1 = 2,
  ignoreSrc2 = 3,
  dstRegion = 8,
  waitRegion = 0x10,
  fence = 0x11,
  noSendWarWorkaround = 0x20
};

bool is_branch(uint8_t op) { return op >= 0x20 && op <= 0x2F; }
bool bit(Instruction12 const& i, int b) { return i.bits(b, 1) != 0; }
int32_t jump_field(Instruction12 const& i, int at) {
  return static_cast<int32_t>(static_cast<uint32_t>(i.bits(at, 32)));
}
// Unpredicated and NoMask.
bool unpredicated_nomask(Instruction12 const& i) { return i.bits(24, 4) == 0 && bit(i, 31); }

// Control-flow kind: 1 falls through, 2 jump target, 4 second target, 8 no known successor.
int flow_kind(Instruction12 const& i) {
  uint8_t op = i.opcode();
  switch (op) {
    case 0x20:
    case 0x21:
    case 0x25:
    case 0x27:
    case 0x2B:
    case 0x2C:
    case 0x2D:
    case 0x2F: {
      // Bit 46 marks an immediate distance. Without it the target is not known from the
      // instruction, so the block gets no successor and analyze() makes the branch wait for
      // everything outstanding.
      int k = bit(i, 46) ? 3 : 8;
      if (op == 0x20 && unpredicated_nomask(i) && k == 3) k = 2;
      return k;
    }
    case 0x22:
    case 0x23:
    case 0x24:
    case 0x28:
    case 0x29:
    case 0x2A:
    case 0x2E:
      return bit(i, 46) ? 7 : 8;
    case 0x26:
      return 1;
    default:
      // A send with bit 34 set ends the thread, so nothing follows it, not even the next
      // instruction.
      if ((op == 0x31 || op == 0x32) && bit(i, 34)) return 0;
      return 1;
  }
}

// Distances are in bytes from the branch itself and an instruction has 16 bytes: a field of -32 at
// index 10 leads to index 8.
int64_t jump_target(Instruction12 const& i, int64_t k) { return k + jump_field(i, 96) / 16; }
int64_t second_target(Instruction12 const& i, int64_t k) { return k + jump_field(i, 64) / 16; }

// Works only after getBasicBlocks() has stored the directive's pseudo-region, whose base is the
// code.
uint32_t directive_code(BasicBlock const& b, uint32_t i) { return b.operandRegions[i - b.start][0].base; }

int send_class(Instruction12 const& i) {
  if (!isSend(i.opcode())) return 0;
  switch (i.bits(92, 4)) {
    case 9:
    case 10:
    case 12:
    case 14:
    case 15:
      return 1;
    default:
      return 2;
  }
}

// The field has three bits for the distance. Clamping a distance of 9 to 7 is stricter, not
// weaker: the pipe runs in order, so once the instruction 7 back is done, the one 9 back is done
// too.
uint16_t dist_info(int pipeNumber, int distance) { return SWSBInfo::dist(pipeNumber, std::min(distance, 7)); }

struct TokenInfo {
  bool allocates = false;
  int token = 0;
};

// Reads the field as it stands in the program now. Phase 1 writes chosen tokens there, so an
// instruction that had no token earlier may report one later; fences and predecessor lookups rely
// on this.
TokenInfo allocation_of(Instruction12 const& i) {
  uint16_t s = swsb(i);
  if (allocatesToken(s)) return {true, s & 0x1F};
  return {};
}

}  // namespace

SendWarSetting sendWarSetting() {
  // Read once per process; concurrent first generations wait here instead of racing on the result.
  static const SendWarSetting setting = [] {
    // Unset gives no override with the workaround on; exactly "0" overrides it to off; another
    // value such as "1" overrides it to on.
    const char* v = std::getenv("TAVRIN_VRK_SEND_WAR_WA");
    return SendWarSetting{v != nullptr, !(v && std::strcmp(v, "0") == 0)};
  }();
  return setting;
}

std::vector<BasicBlock> getBasicBlocks(Core hw, Program const& program) {
  const int64_t n = static_cast<int64_t>(program.size());
  // The set sorts the leaders and drops duplicates, which block_at() needs for its binary search.
  std::set<int64_t> leaders{0};
  for (int64_t k = 0; k < n; ++k) {
    int kind = flow_kind(program[k]);
    if (kind == 1) continue;
    // Besides jumps, an instruction without a known successor also ends its block, so a block has
    // at most one such instruction, and it is the last.
    leaders.insert(k + 1);
    if (kind & 2) leaders.insert(jump_target(program[k], k));
    if (kind & 4) leaders.insert(second_target(program[k], k));
  }
  std::vector<int64_t> starts;
  for (auto l : leaders)
    if (l >= 0 && l < n) starts.push_back(l);
  // Sized once, before successor and predecessor pointers into it are taken. Growing the vector
  // later would leave those pointers dangling.
  std::vector<BasicBlock> blocks(starts.size());
  for (size_t b = 0; b < starts.size(); ++b) {
    blocks[b].id = static_cast<uint32_t>(b);
    blocks[b].start = static_cast<uint32_t>(starts[b]);
    blocks[b].end = static_cast<uint32_t>(b + 1 < starts.size() ? starts[b + 1] : n);
  }
  // A target outside the program, including one just past its end, yields no block and so no edge.
  auto block_at = [&](int64_t target) -> BasicBlock* {
    if (target < 0 || target >= n) return nullptr;
    auto it = std::lower_bound(starts.begin(), starts.end(), target);
    return it != starts.end() && *it == target ? &blocks[it - starts.begin()] : nullptr;
  };
  for (auto& b : blocks) {
    for (uint32_t i = b.start; i < b.end; ++i) {
      // Slot 6 counts instructions, slot 0 those on in-order pipes, and the others one pipe each,
      // the same slots as in Walk::counters. rebase() subtracts these lengths to move a producer
      // into the next block.
      b.lengths[6]++;
      if (program[i].opcode() == kDirective) b.directiveCount++;
      GeneralizedPipe p = getPipe(hw, program[i], false);
      if (inOrder(p)) b.lengths[0]++, b.lengths[pipeIndex(p)]++;
    }
    int64_t last = b.end - 1;
    int kind = flow_kind(program[last]);
    auto add_successor = [&](int64_t target) {
      if (BasicBlock* s = block_at(target)) {
        b.successors.push_back(s);
        s->predecessors.push_back(&b);
      }
    };
    if (kind & 1) add_successor(b.end);
    if (kind & 2) add_successor(jump_target(program[last], last));
    if (kind & 4) add_successor(second_target(program[last], last));
    size_t count = b.end - b.start;
    b.producers.reserve(count);
    b.consumers.reserve(count);
    b.operandRegions.resize(count);
    // Operand regions, with the directives that steer them.
    bool ignore[4] = {false, false, false, false};
    bool haveSaved = false;
    DependencyRegion saved;
    for (uint32_t i = b.start; i < b.end; ++i) {
      auto& regions = b.operandRegions[i - b.start];
      Instruction12 const& insn = program[i];
      if (insn.opcode() == kDirective) {
        getOperandRegion(insn, regions[0], -1);
        uint32_t code = regions[0].base;
        if (code <= ignoreSrc2) {
          ignore[code] = true;
        } else if (code == dstRegion) {
          // One destination override can be pending at a time. A second before an instruction has
          // taken the first is rejected, since one of them would be lost.
          if (haveSaved && !saved.empty()) throw invalid_directive_exception();
          if (!getOperandRegion(insn, saved, 0)) saved.clear();
          haveSaved = true;
        } else if (code == waitRegion) {
          if (!getOperandRegion(insn, regions[1], 0)) regions[1].clear();
        } else if (code == noSendWarWorkaround) {
          b.sendWarWorkaround = false;  // the program default, spread to every block by run()
        }
        continue;
      }
      for (int o = 0; o < 4; ++o) {
        regions[o].hw = hw;
        // Regions are numbered from the destination at 0, while the reader numbers it -1, hence o
        // - 1.
        if (ignore[o] || !getOperandRegion(insn, regions[o], o - 1)) regions[o].clear();
      }
      // The override replaces the region just decoded, so it wins over both the encoding and an
      // ignored destination.
      if (haveSaved && (saved.unspecified || (saved.size != 0 && !saved.empty()))) {
        regions[0] = saved;
        haveSaved = false;
      }
      // Ignore flags hold for one instruction; the directives before it take the continue above
      // and leave them standing.
      std::fill(ignore, ignore + 4, false);
    }
  }
  return blocks;
}

namespace {

using Producer = Dependency<false>;
using Consumer = Dependency<true>;

// An unspecified region may touch registers that cannot be named, so it counts as a dependence
// even though it lists none.
bool tracked(DependencyRegion const& r) { return r.unspecified || !r.empty(); }

// Everything analyze() keeps while it walks one block in one phase.
struct Walk {
  Core hw;
  Program& program;
  BasicBlock& block;
  int phase;
  std::array<int32_t, 7> counters{};
  bool chainOpen = false;
  uint32_t chainStart = 0;
  Consumer chainW;
  uint32_t chainSRC = 0, chainDST = 0;
  // Producers of an atomic chain wait here until the chain ends, because the token they belong to
  // is the one its last instruction carries.
  std::vector<Producer> heldBack;
  uint32_t fenceTokens = 0;
  bool fenceNoToken = false;
  // Tokens whose reads (RW) or writes (CW) this block has waited for. At the block's end they
  // become consumers, which stops propagate() from carrying those tokens past the block.
  uint32_t RW = 0, CW = 0;
  // Regions named by wait directives, held until the next real instruction or the end of the
  // block.
  std::vector<DependencyRegion> queue;
  bool specialDst = false;
  // T[j][c] is the newest position on pipe j that instructions of pipe c have already waited for;
  // INT_MIN means there was no such wait.
  int32_t T[7][8];

  Walk(Core hw, Program& program, BasicBlock& block, int phase)
      : hw(hw), program(program), block(block), phase(phase) {
    for (auto& row : T)
      for (auto& v : row) v = INT_MIN;
  }

  void record_sync(uint32_t inum, uint16_t info, uint8_t fc, uint32_t mask) {
    block.syncs.push_back({inum, info, fc, mask});
  }

  // Resolves the queued regions against the producers; with `record`, synchronisation before `inum`.
  void resolve_queue(bool record, uint32_t inum) {
    std::vector<Producer> found;
    for (auto const& r : queue) {
      Consumer c;
      c.counters = counters;
      c.region = r;
      // Removing the producers found keeps later instructions from waiting for them a second time.
      block.producers.findAndRemoveIntersections(c, &found, true);
    }
    queue.clear();
    if (!record) return;
    int best = INT_MAX;
    uint32_t pipes = 0, tokens = 0;
    for (auto const& p : found) {
      if (inOrder(p.pipe)) {
        int i = pipeIndex(p.pipe);
        best = std::min(best, counters[i] - p.counters[i]);
        pipes |= p.pipe & 0xFF;
      } else if (p.tokenDst && p.token != 0xFF) {
        tokens |= 1u << p.token;
      }
    }
    if (pipes) {
      // Dependences on a single pipe name that pipe. With several, pipe number 1 covers all of
      // them at the shortest distance found.
      int pipeNumber = __builtin_popcount(pipes) == 1 ? pipeIndex(pipes) + 1 : 1;
      record_sync(inum, dist_info(pipeNumber, std::max(best, 1)), 0, 0);
    }
    if (tokens) record_sync(inum, 0, 3, tokens);
  }
};

// The send write-after-read decision of one instruction.
struct WarDecision {
  int mode = 0;
  int token = 0;
  int k = 0;
  bool sameCover = false;
  uint32_t sendJ = 0;
  int g1 = 0, g2 = 0;
};

WarDecision decide_war(Walk& w, uint32_t i, Consumer const& P,
                       std::array<DependencyRegion, 4> const& regions) {
  WarDecision out;
  Instruction12 const& insn = w.program[i];
  uint8_t op = insn.opcode();
  Consumer C = P;
  C.region = regions[0];
  C.write = true;
  std::vector<Producer> found;
  // The lookup leaves the producers in place, since analyze() still has to find and remove them
  // for the ordinary waits.
  w.block.producers.findAndRemoveIntersections(C, &found, false);
  Producer const* S = nullptr;
  for (auto const& p : found)
    if (!p.write && (p.pipe & 0x300) == PipeSend && (!S || p.inum > S->inum)) S = &p;
  if (!S) return out;
  out.token = S->token;
  DependencyRegion R = S->region;
  // In phase 2 the table also holds producers from predecessor blocks, whose operand regions are
  // not in this block's list.
  bool inBlock = S->inum >= w.block.start && S->inum < w.block.end;
  int D = 0, tail = 0;
  if (inBlock && !isDpas(op)) {
    for (int k = 1; k <= 3 && !out.k; ++k)
      if (bboxContains(regions[k], regions[0])) out.k = k;
    if (out.k) {
      if (out.k == 3 || !inOrder(P.pipe)) {
        out.sameCover = false;
      } else {
        out.sameCover = true;
        GeneralizedPipe own = getPipe(w.hw, insn, false);
        // Runs from the instruction just before i back to the one after the send and judges by the
        // nearest one on the same pipe. If there is none, sameCover stays true.
        for (uint32_t j = i; j-- > S->inum + 1;) {
          if (getPipe(w.hw, w.program[j], false) != own) continue;
          auto const& rj = w.block.operandRegions[j - w.block.start];
          out.sameCover = bboxContains(rj[out.k], regions[out.k]);
          break;
        }
      }
      if (isSend(op) || isDpas(op))
        tail = 3;
      else if ((P.pipe & 0x300) == PipeMath)
        tail = 2;
      else
        tail = insn.bits(36, 4) == 11 ? 3 : 2;
      // Measures how far the destination starts before the end of the send's payload. With a
      // payload of r10 to r13, writing from r12 gives -2, and with a tail of 2 no action is
      // needed; writing from r13 gives -1, and the sum of 1 calls for one.
      D = std::min(int(regions[0].base) - (int(R.base) + int(R.size)), -1);
      if (D + tail <= 0) return out;
    }
  }
  // Phase 1 does not choose an action. A non-zero mode alone keeps the instruction from being
  // finished, so phase 2 decides once tokens are settled.
  if (w.phase == 1) {
    out.mode = 1;
    return out;
  }
  auto const& sRegions = inBlock ? w.block.operandRegions[S->inum - w.block.start] : regions;
  if (!inBlock || !tracked(sRegions[0])) {
    out.mode = 4;
    return out;
  }
  int cls = send_class(w.program[S->inum]);
  auto sizeOf = [](DependencyRegion const& r) { return r.unspecified ? 0 : int(r.size); };
  if (out.k) {
    int need = D + tail;
    for (uint32_t j = S->inum + 1; j < i; ++j) {
      if (send_class(w.program[j]) != cls) continue;
      need -= sizeOf(sRegions[1]) + sizeOf(sRegions[2]);
      if (need <= 0) {
        out.mode = 2;
        out.sendJ = j;
        return out;
      }
    }
  }
  std::vector<int> regs;
  // Starts at the send itself and goes back to the block's start, collecting two payload registers
  // of sends in the same class for the dummy moves to read. With fewer than two, the full token
  // wait takes their place.
  for (uint32_t j = S->inum + 1; j-- > w.block.start && regs.size() < 2;) {
    if (send_class(w.program[j]) != cls) continue;
    auto const& rj = w.block.operandRegions[j - w.block.start];
    for (int o : {1, 2})
      if (!rj[o].unspecified && rj[o].size)
        for (int r = 0; r < rj[o].size && regs.size() < 2; ++r) regs.push_back(rj[o].base + r);
  }
  if (regs.size() == 2) {
    out.mode = 3;
    out.g1 = regs[0], out.g2 = regs[1];
  } else {
    out.mode = 4;
  }
  return out;
}

// The distance part's pipe number: 0 (the instruction's own pipe) or explicit.
int pipe_number(Instruction12 const& insn, GeneralizedPipe own, uint8_t distPipe) {
  bool implicit = inOrder(own) && distPipe == (own & 0xFF);
  uint32_t dstType = static_cast<uint32_t>(insn.bits(36, 4));
  // A conversion whose source and destination types differ in bit 3 mixes the two type groups that
  // getPipe() tells apart by that bit, so the pipe is named explicitly.
  if (insn.opcode() == 0x61 && ((src0Typecode(insn) ^ dstType) & 8)) implicit = false;
  if (dstType == 11) implicit = false;
  return implicit ? 0 : pipeIndex(distPipe) + 1;
}

// An estimate in instruction counts, used to judge when a token is likely free again. It must stay
// above zero: rebase() takes a latency of zero as the sign of a producer without a token.
uint16_t latency_of(Instruction12 const& insn) {
  uint8_t op = insn.opcode();
  if (isSend(op)) {
    uint32_t sfid = static_cast<uint32_t>(insn.bits(92, 4));
    if (sfid == 2) return 210;
    if (sfid == 0xA || sfid == 0xC) return (insn.bits(81, 8) == 0xFE && !bit(insn, 48)) ? 25 : 150;
    return 50;
  }
  return isDpas(op) ? 20 : 17;
}

void set_field(Instruction12& insn, uint16_t info) { insn.setBits(8, 10, encodeSWSB(info, insn.opcode())); }

}  // namespace

// Walks one block from top to bottom, matching operands against the producers seen so far. Phase 0
// records no waits. Phase 1 writes the fields it can settle, and phase 2 writes the remaining
// ones. Bit 7 of an instruction says its field is still open; it is cleared once the field is
// written, which makes a later phase treat that field as given.
void analyze(Core hw, int tokens, Program& program, BasicBlock& block, int phase) {
  Walk w(hw, program, block, phase);
  // Shifting a 32-bit one by 32 is undefined, so the full mask is written out.
  const uint32_t allTokens = tokens >= 32 ? 0xFFFFFFFFu : (1u << tokens) - 1;
  for (uint32_t i = block.start; i < block.end; ++i) {
    Instruction12& insn = program[i];
    const uint8_t op = insn.opcode();
    if (op == 0) continue;
    auto& regions = block.operandRegions[i - block.start];
    if (op == kDirective) {
      uint32_t code = directive_code(block, i);
      if (code == fence) {
        int32_t J = bit(insn, 46) ? jump_field(insn, 96) : 0;
        // The fence names its instruction by byte distance from the directive. If that instruction
        // has no token yet, fenceNoToken holds the next one back for phase 2, when the token can
        // be read.
        int64_t target = int64_t(i) + J / 16;
        TokenInfo t =
            target >= 0 && target < int64_t(program.size()) ? allocation_of(program[target]) : TokenInfo{};
        if (t.allocates)
          w.fenceTokens |= 1u << t.token;
        else
          w.fenceNoToken = true;
      } else if (code == waitRegion && tracked(regions[1])) {
        w.queue.push_back(regions[1]);
      }
      continue;
    }
    // a. Templates.
    Consumer P;
    P.pipe = getPipe(hw, insn, true);
    // The counters are those before this instruction, so a producer recorded by the one directly
    // ahead on the same pipe has distance 1.
    P.counters = w.counters;
    P.inum = i;
    P.active = true;
    Consumer W = P;
    W.swsbWait = true;
    // b. The field already present.
    const uint16_t s = swsb(insn);
    bool presetDistance = false;
    int d = s >> 8 & 0xF;
    if (d) {
      int pn = s >> 12 & 0xF;
      // Pipe number 0 means the instruction's own pipe, which works just for in-order pipes.
      // Otherwise 0x3200 reads as pipe number 3, distance 2, and the mask becomes 4.
      uint8_t mask = pn ? uint8_t(1u << (pn - 1)) : (inOrder(P.pipe) ? uint8_t(P.pipe & 0xFF) : 0);
      if (mask) W.distPipe = mask, W.distance = uint8_t(d), presetDistance = true;
    }
    bool allocates = false;
    int allocToken = 0xFF;
    if (allocatesToken(s)) {
      allocates = true, allocToken = s & 0x1F;
    } else if (s & 0xC0) {
      W.token = s & 0x1F, W.tokenSrc = s & 0x40, W.tokenDst = s & 0x80;
    } else if (isSend(op) || isDpas(op)) {
      // The instruction needs a token, but allocToken stays 0xFF until phase 1 picks one.
      allocates = true;
    }
    // c. Atomic chains.
    const bool atomic = bit(insn, 32);
    const bool chainBefore = w.chainOpen;
    if (atomic && !w.chainOpen) w.chainOpen = true, w.chainStart = i;
    // d. Token bookkeeping.
    bool tokenListWasBusy = false;
    if (allocates && allocToken != 0xFF) {
      // Has to be asked before the removal below, which empties the list. The answer decides later
      // whether an explicit wait is still needed.
      tokenListWasBusy = block.producers.tokenListActive(allocToken);
      block.producers.removeByTokenMask(1u << allocToken, true);
      w.RW |= 1u << allocToken, w.CW |= 1u << allocToken;
    }
    if (op == 0x01) {
      uint32_t fc = static_cast<uint32_t>(insn.bits(92, 4));
      if (fc == 2 || fc == 3) {
        // A sync without an immediate mask covers all 32 tokens. Function 3 settles writes as well
        // as reads, function 2 reads alone.
        uint32_t mask = bit(insn, 46) ? static_cast<uint32_t>(insn.bits(96, 32)) : 0xFFFFFFFFu;
        uint32_t kept = block.producers.removeByTokenMask(mask, fc == 3);
        w.RW |= kept;
        if (fc == 3) w.CW |= kept;
      }
    }
    // e. Special architecture destinations.
    uint32_t arfType = 0;
    const bool writesSpecial =
        getARFType(insn, arfType, -1) && (arfType == 4 || arfType == 7 || arfType == 8);
    // f. Trusted instructions.
    const bool automatic = bit(insn, 7) && !presetDistance;
    bool notResolved = false;
    std::vector<Producer> heldThis;
    if (!automatic) {
      block.producers.findAndRemoveIntersections(W, nullptr, true);
      if (phase < 2 && W.token != 0xFF) {
        if (W.tokenSrc) w.RW |= 1u << W.token;
        if (W.tokenDst) w.CW |= 1u << W.token;
      }
      if (tracked(regions[0])) {
        Consumer C = P;
        C.region = regions[0];
        C.write = true;
        block.producers.findAndRemoveIntersections(C, nullptr, true);
      }
      if (phase < 2) {
        w.resolve_queue(phase == 1, block.end);
      } else {
        w.queue.clear();
        insn.setBits(7, 1, 0);
        // Fields finished in phase 1 come back here in phase 2 with fresh tables, so the syncs
        // recorded for them must settle their producers again. Otherwise later instructions would
        // wait for them needlessly.
        for (auto const& rec : block.syncs) {
          if (rec.inum != i) continue;
          if (rec.fc == 2 || rec.fc == 3) {
            uint32_t kept = block.producers.removeByTokenMask(rec.mask, rec.fc == 3);
            w.RW |= kept;
            if (rec.fc == 3) w.CW |= kept;
          }
          if (rec.swsb) {
            Consumer R = P;
            R.swsbWait = true;
            int rd = rec.swsb >> 8 & 0xF, rpn = rec.swsb >> 12 & 0xF;
            if (rd && rpn) R.distPipe = uint8_t(1u << (rpn - 1)), R.distance = uint8_t(rd);
            if (rec.swsb & 0xC0)
              R.token = rec.swsb & 0x1F, R.tokenSrc = rec.swsb & 0x40, R.tokenDst = rec.swsb & 0x80;
            block.producers.findAndRemoveIntersections(R, nullptr, true);
            if (R.tokenSrc) w.RW |= 1u << R.token;
            if (R.tokenDst) w.CW |= 1u << R.token;
          }
        }
      }
    } else {
      // g. Gathering the dependencies.
      uint32_t SRC = 0, DST = 0;
      // Inside a chain the waits add up, and W keeps the counters of the chain's first
      // instruction. Distances are thus measured from there, which is where the final field goes.
      if (chainBefore) W = w.chainW, SRC = w.chainSRC, DST = w.chainDST;
      DST |= w.fenceTokens;
      uint16_t pending = 0;
      // A branch whose target is in a register can lead anywhere, so no later block could be told
      // what is outstanding. It waits for all pipes and tokens, and the tables are emptied.
      if (i == block.end - 1 && is_branch(op) && op != 0x26 && !bit(insn, 46)) {
        block.producers.clear();
        block.consumers.clear();
        pending = SWSBInfo::dist(1, 1);
        DST = allTokens;
        w.CW = allTokens;
      }
      std::vector<std::pair<DependencyRegion, bool>> operands;
      for (auto const& q : w.queue) operands.push_back({q, false});
      for (int o : {3, 2, 1}) {
        if (tracked(regions[o])) {
          operands.push_back({regions[o], false});
        } else if (o < 3) {
          uint32_t t = 0;
          // These register kinds have no region to match, so a source of this sort waits at
          // distance 1 on all in-order pipes.
          if (getARFType(insn, t, o - 1) && (t == 4 || t == 7 || t == 8)) W.distPipe = PipeA, W.distance = 1;
        }
      }
      if (tracked(regions[0])) operands.push_back({regions[0], true});
      WarDecision war;
      if (phase >= 1 && block.sendWarWorkaround && tracked(regions[0])) war = decide_war(w, i, P, regions);
      const bool unchosen = allocates && allocToken == 0xFF;
      std::vector<Producer> foundIncoming;
      for (auto const& [region, write] : operands) {
        Consumer C = P;
        C.region = region;
        C.write = write;
        std::vector<Producer> found;
        // Removal is right here because the wait built from these records covers them for the rest
        // of the block.
        block.producers.findAndRemoveIntersections(C, &found, true);
        if (phase == 1 && unchosen && !atomic)
          block.incoming.findAndRemoveIntersections(C, &foundIncoming, false);
        if (phase < 2) {
          // Subtracts what local producers cover. After a local write of r10 and r11, a read of
          // r10 to r13 leaves r12 and r13 as a consumer for propagate() to match with
          // predecessors, and notResolved defers the field to phase 2.
          Consumer rest = C;
          for (auto const& p : found) {
            if (p.region.arf != rest.region.arf || rest.region.unspecified) continue;
            if (p.region.unspecified) {
              rest.region.clear();
              break;
            }
            rest.region.subtract(p.region);
          }
          if (tracked(rest.region)) {
            block.consumers.insert(rest, true, false);
            notResolved = true;
          }
        }
        if (phase >= 1) {
          for (auto const& p : found) {
            if (inOrder(p.pipe)) {
              int ip = pipeIndex(p.pipe);
              // Counters are positions on one pipe: a producer recorded at 4, met when the count
              // is 7, is 3 back. If producers lie on different pipes, the wait widens to all pipes
              // at the smallest distance.
              int dist = W.counters[ip] - p.counters[ip];
              uint8_t pm = uint8_t(p.pipe & 0xFF);
              if (!W.distPipe) {
                W.distPipe = pm, W.distance = uint8_t(std::max(dist, 0));
              } else {
                if (W.distPipe != pm) W.distPipe = PipeA;
                W.distance = uint8_t(std::min<int>(W.distance, std::max(dist, 0)));
              }
            } else if (p.token != 0xFF && (p.pipe & 0x300)) {
              if (p.tokenSrc) SRC |= 1u << p.token;
              if (p.tokenDst) DST |= 1u << p.token;
            }
          }
        }
      }
      if (phase == 1)
        for (auto const& p : foundIncoming) {
          if (!p.tokenDst) continue;
          int t = p.token;
          if (t == 0xFF) {
            // A producer from phase 0 may have had no token when it was copied here; if its
            // instruction has one by now, the field in the program shows it.
            TokenInfo a = allocation_of(program[p.inum]);
            if (!a.allocates) continue;
            t = a.token;
          }
          DST |= 1u << t;
        }
      w.queue.clear();
      if (atomic) {
        w.chainW = W, w.chainSRC = SRC, w.chainDST = DST;
        // A chain instruction other than the last gives its waits to the chain and starts over
        // with an empty template, so it adds none of its own.
        W = P;
        W.swsbWait = true;
        SRC = DST = 0;
      }
      const bool chainOpenNow = chainBefore || atomic;
      // Phase 1 may finish a field if nothing outside the block can matter: no unresolved region,
      // no open chain or fence, no workaround due, and, for a token instruction, neither predicate
      // nor channel mask.
      const bool final =
          phase == 2 || (phase == 1 && !notResolved && !chainOpenNow && !atomic && !w.fenceNoToken &&
                         war.mode == 0 && (inOrder(P.pipe) || unpredicated_nomask(insn)));
      // h. Token allocation.
      if (phase == 1 && unchosen && !atomic) {
        int t;
        if (DST) {
          // A token that must be waited for anyway is taken again, since allocating it includes
          // that wait. With tokens 3 and 5 due, 3 is chosen.
          t = __builtin_ctz(DST);
        } else {
          int64_t score[32];
          std::fill(score, score + 32, int64_t(INT_MAX));
          uint32_t inUse = 0;
          for (auto* table : {&block.incoming, &block.producers})
            for (auto const& p : table->deps) {
              if (!p.active || !p.hasToken()) continue;
              TokenInfo a = allocation_of(program[p.inum]);
              if (!a.allocates) continue;
              inUse |= 1u << a.token;
              // The score is the number of instructions since the estimated finish. A send issued
              // at 100 with latency 50 scores -20 at 130 and 10 at 160. Unused tokens keep the top
              // score.
              score[a.token] =
                  std::min<int64_t>(score[a.token], int64_t(w.counters[6]) - (p.counters[6] + p.latency));
            }
          int best = 0;
          for (int k = 1; k < 32; ++k)
            if (score[k] > score[best]) best = k;
          t = -1;
          for (int o : {0, 2, 1})
            if (!regions[o].unspecified && regions[o].size && score[(regions[o].base >> 2) & 31] >= 0) {
              t = (regions[o].base >> 2) & 31;
              break;
            }
          if (t < 0) {
            // Next comes the highest unused token, and if none is left, the one with the best
            // score.
            for (int k = 31; k >= 0 && t < 0; --k)
              if (!(inUse >> k & 1)) t = k;
            if (t < 0) t = best;
          }
        }
        // Written even if the field is not final, because fences and other blocks look up the
        // token here, and phase 2 reads it back as already chosen.
        insn.setBits(8, 8, 0xC0u | uint32_t(t));
        insn.setBits(16, 2, 0);
        allocToken = t;
        w.RW |= 1u << t, w.CW |= 1u << t;
        SRC &= ~(1u << t), DST &= ~(1u << t);
      }
      // j. Assembling the waits.
      if (phase >= 1) {
        // Syncs for a chain go ahead of its first instruction, so that nothing is inserted between
        // its members.
        const uint32_t ip = chainOpenNow ? w.chainStart : i;
        if (w.specialDst) {
          W.distPipe = PipeA, W.distance = 1;
          if (SRC || DST) {
            block.producers.findAndRemoveIntersections(W, nullptr, true);
            W.distPipe = 0, W.distance = 0;
            // If token waits are due as well, the wait for the preceding special register write
            // moves to a sync of its own, which leaves the field free for a token.
            if (final) w.record_sync(i, SWSBInfo::dist(1, 1), 0, 0);
          }
        }
        const bool tokenWait = W.hasToken() && W.token != 0xFF;
        if ((tokenWait || (allocates && allocToken != 0xFF)) && W.distPipe) {
          if (isSend(op)) {
            // A send's combined form can name three pipes. Other pipes are widened to all of them,
            // which waits for more but omits nothing.
            if (W.distPipe != PipeF && W.distPipe != PipeI) W.distPipe = PipeA;
          } else {
            // Other instructions cannot pair these tokens with a named distance, so the distance
            // moves to a sync placed ahead.
            pending = dist_info(pipe_number(insn, P.pipe, W.distPipe), W.distance);
            W.distPipe = 0, W.distance = 0;
          }
        }
        if (allocates && allocToken != 0xFF) {
          SRC &= ~(1u << allocToken), DST &= ~(1u << allocToken);
          // A predicated or masked instruction, or one in a chain, is not relied on to settle the
          // token's earlier use by taking it, so that use gets an explicit wait.
          if ((chainOpenNow || !unpredicated_nomask(insn)) && tokenListWasBusy) DST |= 1u << allocToken;
        }
        // Waiting for a token's writes also covers its reads, so the read wait is dropped.
        uint32_t SRCp = SRC & ~DST;
        block.producers.removeByTokenMask(SRCp, false);
        block.producers.removeByTokenMask(DST, true);
        block.producers.findAndRemoveIntersections(W, nullptr, true);
        if (final) {
          // i. The workaround's actions.
          uint32_t tbit = 1u << war.token;
          // If the instruction already waits for the send's writes, the workaround has nothing
          // left to add.
          if (war.mode && !(DST & tbit)) {
            uint8_t moveType = P.pipe == PipeF ? uint8_t(DataType::f) : uint8_t(DataType::ud);
            if (war.mode == 4) {
              SRCp &= ~tbit, DST |= tbit;
            } else if (war.mode == 2) {
              TokenInfo a = allocation_of(program[war.sendJ]);
              SRCp |= 1u << (a.allocates ? a.token : 0);
              if (war.sameCover) {
                uint8_t t = P.pipe == PipeF   ? uint8_t(DataType::f)
                            : P.pipe == PipeL ? uint8_t(DataType::df)
                                              : uint8_t(DataType::ud);
                block.movs.push_back({ip, 0, 0, true, t});
              }
            } else if (war.mode == 3) {
              GeneralizedPipe movesPipe = moveType == uint8_t(DataType::f) ? PipeF : PipeI;
              // The first move carries the wait for the send's reads, which is why that token is
              // then taken out of the instruction's own waits.
              block.movs.push_back({ip, SWSBInfo::token(war.token, true, false), 0, true, moveType});
              // The dummy reads may meet a register an in-order instruction is still writing (a message
              // header just advanced): the first waits for every in-order pipe.
              block.movs.push_back({ip, SWSBInfo::dist(1, 1), uint16_t(war.g1), false, moveType});
              block.movs.push_back({ip, 0, uint16_t(war.g2), false, moveType});
              SRCp &= ~tbit;
              if (P.pipe != movesPipe) {
                if ((W.hasToken() || allocates) && !isSend(op)) {
                  w.record_sync(ip, SWSBInfo::dist(pipeIndex(movesPipe) + 1, 1), 0, 0);
                } else {
                  // The moves sit right before this instruction, so distance 1 reaches them. If it
                  // already waits on a different pipe, the wait covers all pipes instead.
                  W.distPipe = (W.distPipe && W.distPipe != movesPipe) ? PipeA : uint8_t(movesPipe);
                  W.distance = 1;
                }
              }
            }
          }
          // 6. The instruction's own token wait.
          const bool implicitPipe = W.distPipe && pipe_number(insn, P.pipe, W.distPipe) == 0;
          if (!W.hasToken() && !(allocates && !inOrder(P.pipe))) {
            // A token fits beside a distance if that distance is on the instruction's own pipe, or
            // for write waits also on all pipes; these are the combinations swsb() can decode. The
            // highest token goes into the field, so from 3 and 5 it takes 5 and leaves 3 to a
            // sync.
            if (DST && (!W.distPipe || implicitPipe || W.distPipe == PipeA)) {
              int t = 31 - __builtin_clz(DST);
              W.token = uint8_t(t), W.tokenDst = true;
              DST &= ~(1u << t);
            } else if (SRCp && (!W.distPipe || implicitPipe)) {
              int t = 31 - __builtin_clz(SRCp);
              W.token = uint8_t(t), W.tokenSrc = true;
              SRCp &= ~(1u << t);
            }
          }
          if (!pending) {
            // A lone token travels in a sync's own field and needs no mask. With read token 3 and
            // write tokens 4 and 5 left, one sync does: mask 0x30 with token 3 in its field.
            if (__builtin_popcount(SRCp) == 1) {
              pending = SWSBInfo::token(__builtin_ctz(SRCp), true, false);
              SRCp = 0;
            } else if (__builtin_popcount(DST) == 1) {
              pending = SWSBInfo::token(__builtin_ctz(DST), false, true);
              DST = 0;
            }
          }
          bool recorded = false;
          if (SRCp) w.record_sync(ip, pending, 2, SRCp), recorded = true;
          if (DST) w.record_sync(ip, recorded ? 0 : pending, 3, DST), recorded = true;
          if (!recorded && pending) w.record_sync(ip, pending, 0, 0);
          // k. Writing the field.
          if (chainOpenNow && atomic) {
            insn.setBits(7, 1, 0);
          } else {
            uint16_t info = 0;
            if (allocates && allocToken != 0xFF)
              info = SWSBInfo::token(allocToken, true, true);
            else if (W.hasToken())
              info = SWSBInfo::token(W.token, W.tokenSrc, W.tokenDst);
            if (W.distPipe) info |= dist_info(pipe_number(insn, P.pipe, W.distPipe), W.distance);
            if (chainBefore) {
              // The gathered waits belong before the chain starts, so they go into its first
              // instruction, while the last keeps just its token.
              set_field(program[w.chainStart], info);
              set_field(insn, allocates && allocToken != 0xFF ? SWSBInfo::token(allocToken, true, true) : 0);
            } else {
              set_field(insn, info);
            }
            insn.setBits(7, 1, 0);
          }
        }
      }
    }
    // l. Producers.
    if (phase >= 1 || allocates) {
      for (int o = 0; o < 4; ++o) {
        if (!tracked(regions[o])) continue;
        Producer rec;
        rec.pipe = P.pipe;
        rec.counters = P.counters;
        rec.inum = i;
        rec.region = regions[o];
        rec.write = o == 0;
        if (allocates) {
          rec.token = uint8_t(allocToken);
          (o == 0 ? rec.tokenDst : rec.tokenSrc) = true;
          rec.latency = latency_of(insn);
        }
        if (atomic)
          w.heldBack.push_back(rec);
        else
          heldThis.push_back(rec);
        if (phase == 0 && o == 0 && !regions[0].empty()) break;
      }
      for (auto& rec : heldThis) block.producers.insert(rec, false, true);
      if (!atomic && chainBefore) {
        for (auto& rec : w.heldBack) {
          // The held-back records get the token of the instruction that closes the chain.
          if (!inOrder(rec.pipe) || rec.hasToken()) rec.token = uint8_t(allocToken);
          block.producers.insert(rec, false, true);
        }
        w.heldBack.clear();
      }
    }
    // m. End of instruction.
    if (phase == 1 && W.distPipe) {
      auto expand = [](uint32_t m) { return (m & PipeA) ? (m | 0x1E) : m; };
      uint32_t rows = expand(W.distPipe);
      // An instruction without a pipe counts for columns 0 to 4 and 7.
      uint32_t cols = !P.pipe ? 0x9Fu : inOrder(P.pipe) ? expand(P.pipe & 0xFF) : 0u;
      for (int j = 0; j < 7; ++j)
        for (int c = 0; c < 8; ++c)
          if ((rows >> j & 1) && (cols >> c & 1)) w.T[j][c] = std::max(w.T[j][c], w.counters[j] - W.distance);
    }
    // The counters advance after the producers are stored, so the next instruction on the pipe
    // sees distance 1.
    GeneralizedPipe own = getPipe(hw, insn, false);
    if (inOrder(own)) w.counters[0]++, w.counters[pipeIndex(own)]++;
    w.counters[6]++;
    if (!atomic) w.chainOpen = false;
    // Fences apply to one instruction. Directives leave the loop body early, so several in a row
    // add up until this point.
    w.fenceTokens = 0;
    w.fenceNoToken = false;
    w.specialDst = writesSpecial;
  }
  // The block's end.
  w.resolve_queue(phase == 2, block.end);
  if (phase == 1)
    for (int j = 0; j < 7; ++j)
      for (int c = 0; c < 8; ++c) {
        if (w.T[j][c] == INT_MIN) continue;
        Consumer rec;
        rec.swsbWait = true;
        rec.pipe = GeneralizedPipe(1u << c);
        rec.distPipe = uint8_t(1u << j);
        rec.distance = 1;
        // Stored as a wait of distance 1 from one past the covered position: count 7 with distance
        // 3 covers position 4, so the counter becomes 5.
        rec.counters[j] = w.T[j][c] + 1;
        block.consumers.insert(rec, false, true);
      }
  if (phase < 2) {
    for (int t = 0; t < 32; ++t) {
      bool r = w.RW >> t & 1, c = w.CW >> t & 1;
      if (!r && !c) continue;
      Consumer rec;
      rec.swsbWait = true;
      rec.token = uint8_t(t), rec.tokenSrc = r, rec.tokenDst = c;
      block.consumers.insert(rec, false, true);
    }
    if (w.RW == allTokens || w.CW == allTokens) {
      // When the block has waited for the whole token set, one more record with token 0xFF states
      // it for producers whose token is still unchosen.
      Consumer rec;
      rec.swsbWait = true;
      rec.token = 0xFF, rec.tokenSrc = w.RW == allTokens, rec.tokenDst = w.CW == allTokens;
      block.consumers.insert(rec, false, true);
    }
  }
}

namespace {

// A producer of block P seen from the start of its successor: counters rebased, false when aged out.
bool rebase(Producer& c, BasicBlock const& P) {
  // Positions become negative offsets from the successor's start: position 3 in a block with five
  // instructions on that pipe becomes -2, and an instruction at position 1 there sees distance 3.
  // Token producers keep their pipe counters and move just the overall one.
  if (c.latency == 0)
    for (int k = 0; k < 6; ++k) c.counters[k] -= P.lengths[k];
  c.counters[6] -= P.lengths[6];
  if (inOrder(c.pipe)) {
    int limit = agingLimit(c.pipe);
    if (limit != INT_MAX && c.counters[pipeIndex(c.pipe)] <= -limit) return false;
  }
  return true;
}

}  // namespace

// Moves producers through the flow graph in rounds. A record stamped r travels one edge in round r
// and is stamped r + 1 on arrival, so a round handles just what the last one added. Records that
// the receiving block has already waited for are dropped, the others join its producers and move
// on.
void propagate(std::vector<BasicBlock>& blocks) {
  for (auto& b : blocks) {
    b.stamp = 0;
    for (auto& p : b.producers.deps)
      if (p.active) p.stamp = 0;
  }
  for (int r = 0;; ++r) {
    bool changed = false;
    for (auto& B : blocks) {
      for (BasicBlock* P : B.predecessors) {
        if (P == &B || P->stamp < r) continue;
        for (size_t n = 0; n < P->producers.deps.size(); ++n) {
          // Works on a copy, because its counters, region and stamp are changed for the receiving
          // block while the predecessor keeps its own.
          Producer c = P->producers.deps[n];
          if (!c.active || c.stamp != r) continue;
          if (!rebase(c, *P)) continue;
          std::vector<Consumer> found;
          auto& cons = B.consumers;
          using T = DependencyTable<true>;
          if (c.hasToken() && c.token != 0xFF)
            cons.findAndRemoveIntersections(T::kToken, c.token, c, &found, false);
          if (inOrder(c.pipe)) {
            // A wait on all pipes is filed in list 0, so a producer on one pipe looks there as
            // well as in its own list. A producer on all pipes has to look in the seven lists.
            if ((c.pipe & 0xFF) == PipeA) {
              for (int k = 0; k < 7; ++k) cons.findAndRemoveIntersections(T::kPipe, k, c, &found, false);
            } else {
              cons.findAndRemoveIntersections(T::kPipe, pipeIndex(c.pipe), c, &found, false);
              cons.findAndRemoveIntersections(T::kPipe, 0, c, &found, false);
            }
          }
          if (c.region.unspecified || !c.region.empty()) {
            if (c.region.unspecified)
              for (int k = 0; k < 256; ++k)
                cons.findAndRemoveIntersections(T::kRegister, k, c, &found, false);
            else
              for (int k = 0; k < c.region.size; ++k)
                cons.findAndRemoveIntersections(T::kRegister, (c.region.base + k) & 0xFF, c, &found, false);
            cons.findAndRemoveIntersections(T::kRegister, 256, c, &found, false);
          }
          bool dropped = false;
          for (auto const& q : found) {
            if (q.region.arf == c.region.arf && !c.region.unspecified) {
              if (q.region.unspecified || c.region.size == 0) {
                dropped = true;
                break;
              }
              // Consumers found in the block cut away what they have settled. Once no register is
              // left, the dependence ends here.
              c.region.subtract(q.region);
            }
            if (!c.region.unspecified && c.region.empty()) {
              dropped = true;
              break;
            }
          }
          if (dropped) continue;
          c.stamp = r + 1;
          if (B.producers.insert(c, true, true)) {
            B.stamp = r + 1;
            changed = true;
          }
        }
      }
    }
    if (!changed) break;
    // A record crosses one edge per round, so a path without repeated blocks is covered in fewer
    // rounds than there are blocks. Still changing after that means the tables do not converge.
    if (r + 1 >= static_cast<int>(blocks.size()))
      throw std::runtime_error("VEMIT internal error: propagation failed.");
  }
  // With the rounds done, the live-in set is what the predecessors now hold, rebased once more. A
  // block that loops to itself is included here, though the rounds skip it.
  for (auto& B : blocks)
    for (BasicBlock* P : B.predecessors)
      for (auto const& d : P->producers.deps) {
        if (!d.active) continue;
        Producer c = d;
        if (rebase(c, *P)) B.incoming.insert(c, true, true);
      }
}

std::vector<unsigned char> run(Program& program) {
  const Core hw = Core::Gen7;
  auto blocks = getBasicBlocks(hw, program);
  bool programDefault = true;
  // A single block with the directive turns the default off for the whole program, and the
  // environment setting, if present, overrides both.
  for (auto const& b : blocks) programDefault &= b.sendWarWorkaround;
  const SendWarSetting env = sendWarSetting();
  for (auto& b : blocks) b.sendWarWorkaround = env.haveEnv ? env.enable : programDefault;

  for (auto& b : blocks) analyze(hw, 32, program, b, 0);
  propagate(blocks);
  // Phase 0's tables served the propagation alone. Phase 1 rebuilds them with registers, pipes and
  // tokens, and keeps the incoming set for choosing tokens.
  for (auto& b : blocks) b.producers.clear(), b.consumers.clear();
  for (auto& b : blocks) {
    analyze(hw, 32, program, b, 1);
    b.incoming.clear();
  }
  propagate(blocks);
  for (auto& b : blocks) {
    // Phase 2 starts with the live-in producers already in its table, so waits across block
    // borders are found like local ones.
    std::swap(b.producers, b.incoming);
    b.incoming.clear();
  }
  for (auto& b : blocks) analyze(hw, 32, program, b, 2);

  // Jump distances grow by what is inserted and shrink by the directives dropped between a branch and
  // its target.
  const size_t n = program.size();
  // Holds the net number of instructions added ahead of a block, not counting the block's own. A
  // jump therefore lands before the syncs inserted at the start of its target, and they run on
  // that path too.
  std::vector<int64_t> shiftAt(blocks.size() + 1, 0);
  int64_t sum = 0;
  for (size_t b = 0; b < blocks.size(); ++b) {
    shiftAt[b] = sum;
    sum += int64_t(blocks[b].syncs.size() + blocks[b].movs.size()) - blocks[b].directiveCount;
  }
  auto shift = [&](int64_t index) -> int64_t {
    if (index == int64_t(n)) return sum;
    for (size_t b = 0; b < blocks.size(); ++b)
      if (blocks[b].start == index) return shiftAt[b];
    return 0;
  };
  int64_t upTo = 0;
  for (size_t b = 0; b < blocks.size(); ++b) {
    auto& B = blocks[b];
    // A branch is the last instruction of its block, so the insertions of its own block lie before
    // it and are counted here.
    upTo += int64_t(B.syncs.size() + B.movs.size()) - B.directiveCount;
    uint32_t last = B.end - 1;
    Instruction12& insn = program[last];
    int kind = flow_kind(insn);
    if (kind & 2) {
      int64_t target = jump_target(insn, last);
      // With two syncs inserted between a forward branch and its target the distance grows by 32
      // bytes. A block that loops to itself and gained three moves 48 bytes further back.
      insn.setBits(96, 32, uint32_t(jump_field(insn, 96) + (shift(target) - upTo) * 16));
    }
    if (kind & 4) {
      int64_t target = second_target(insn, last);
      insn.setBits(64, 32, uint32_t(jump_field(insn, 64) + (shift(target) - upTo) * 16));
    }
  }
  std::vector<SyncInsertion> syncs;
  std::vector<DummyMovInsertion> movs;
  for (auto const& B : blocks) {
    syncs.insert(syncs.end(), B.syncs.begin(), B.syncs.end());
    movs.insert(movs.end(), B.movs.begin(), B.movs.end());
  }
  // The sort has to be stable: records for one instruction keep the order in which they were made,
  // which the first dummy move and the reads after it depend on.
  std::stable_sort(syncs.begin(), syncs.end(), [](auto& a, auto& b) { return a.inum < b.inum; });
  std::stable_sort(movs.begin(), movs.end(), [](auto& a, auto& b) { return a.inum < b.inum; });
  std::vector<uint64_t> out;
  out.reserve(2 * (n + syncs.size() + movs.size()));
  size_t si = 0, mi = 0;
  for (uint32_t i = 0; i < n; ++i) {
    Instruction12 const& insn = program[i];
    if (insn.opcode() == kDirective) continue;
    // Steps over records whose instruction index has passed, since one left at the front would
    // block those behind it.
    for (; si < syncs.size() && syncs[si].inum < i; ++si) {
    }
    for (; mi < movs.size() && movs[mi].inum < i; ++mi) {
    }
    for (; si < syncs.size() && syncs[si].inum == i; ++si) {
      auto const& r = syncs[si];
      uint64_t q0 = r.mask ? 0x0001420080000001ull : 0x0001000080000001ull;
      q0 |= uint64_t(encodeSWSB(r.swsb, 0x01)) << 8;
      out.push_back(q0);
      // Puts the mask into bits 96 to 127 and the function into bits 92 to 95, the places
      // analyze() reads them from.
      out.push_back(uint64_t(r.mask) << 32 | uint64_t(r.fc) << 28);
    }
    for (; mi < movs.size() && movs[mi].inum == i; ++mi) {
      auto const& r = movs[mi];
      uint64_t q0 = r.constant ? 0x0001422080000061ull : 0x0001022080000061ull;
      q0 |= uint64_t(encodeSWSB(r.swsb, 0x61)) << 8;
      out.push_back(q0);
      // The 4 is the general register flag that alu_region() tests, with the register number in
      // the byte above it.
      out.push_back(r.constant ? 0 : uint64_t(4u | (r.grf & 0xFFu) << 8));
    }
    out.push_back(insn.qword[0]);
    out.push_back(insn.qword[1]);
  }
  auto bytes = reinterpret_cast<unsigned char const*>(out.data());
  return std::vector<unsigned char>(bytes, bytes + out.size() * 8);
}

}  // namespace tavrin::qorv::vemit::autoswsb
