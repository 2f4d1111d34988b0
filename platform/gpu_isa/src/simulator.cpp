// Execution of generation-7 code: ALU with regions, types, modifiers, flags, predication and the
// accumulator; load/store, barrier and end-of-thread messages; jumps; SIMD-1 threads of a work-group
// run one after the other until each reaches the barrier or its end. The hazard checker follows every
// thread with the in-order pipe and message completion model the scoreboard fields describe.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <mutex>
#include <set>
#include <sstream>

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
  bool imm = false;
  bool arf = false;
  uint32_t arfKind = 0;
  int byteAddr = 0;  // within the file
  DataType type = DataType::ud;
  int vs = 0, width = 1, hs = 0;
  uint32_t mods = 0;
  uint64_t immBits = 0;
};

int stride_of(uint32_t code) { return code ? 1 << (code - 1) : 0; }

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

// The hazard checker's view of one thread: accesses still in flight (their regions are the decoded
// instructions', which outlive the launch's threads).
struct pending {
  sb::DependencyRegion const* region = nullptr;
  bool read = false;  // a message still reading its sources
  bool inOrder = false;
  sb::GeneralizedPipe pipe = 0;
  int pipeIndex = 0, agingLimit = 0;  // of pipe, looked up once
  std::array<int32_t, 7> counters{};
  int token = -1;
  uint32_t ip = 0;
};

// What the hazard checker reads of one instruction, decoded once per launch: the checker runs on every
// executed instruction, and decoding the operand regions anew each time was most of a launch's time.
struct instruction_checks {
  std::array<sb::DependencyRegion, 4> regions;  // operand o at o + 1: the destination, then sources 0-2
  std::array<bool, 4> known{};                  // the operand has a specified region
  sb::GeneralizedPipe issue = 0, retire = 0;    // its pipe as the checker sees it before and after issue
  bool inOrder = false;                         // retire is an in-order pipe, of these index and aging limit:
  int pipeIndex = 0, agingLimit = 0;
};

std::vector<instruction_checks> decode_checks(std::vector<unsigned char> const& code) {
  std::vector<instruction_checks> table(code.size() / 16);
  for (size_t k = 0; k < table.size(); ++k) {
    Instruction12 insn;
    std::memcpy(insn.qword, code.data() + 16 * k, 16);
    auto& t = table[k];
    for (int o = -1; o < 3; ++o)
      t.known[size_t(o + 1)] = sb::getOperandRegion(insn, t.regions[size_t(o + 1)], o) &&
                               !t.regions[size_t(o + 1)].unspecified;
    t.issue = sb::getPipe(vemit::Core::Gen7, insn, true);
    t.retire = sb::getPipe(vemit::Core::Gen7, insn, false);
    t.inOrder = sb::inOrder(t.retire);
    if (t.inOrder) t.pipeIndex = sb::pipeIndex(t.retire), t.agingLimit = sb::agingLimit(t.retire);
  }
  return table;
}

struct checker {
  std::vector<pending> inflight;
  std::array<int32_t, 7> counters{};
  std::set<std::string>* reports;
  std::vector<instruction_checks> const* table;

  static bool overlap(sb::DependencyRegion const& a, sb::DependencyRegion const& b) {
    if (a.arf || b.arf) return false;
    for (int k = 0; k < a.size; ++k) {
      int j = a.base + k - b.base;
      if (j >= 0 && j < b.size && (a.masks[k] & b.masks[j])) return true;
    }
    return false;
  }

  bool aged(pending const& p) const {
    if (!p.inOrder) return false;
    return counters[size_t(p.pipeIndex)] - p.counters[size_t(p.pipeIndex)] >= p.agingLimit;
  }

  void release_tokens(uint32_t mask, bool completion) {
    inflight.erase(std::remove_if(inflight.begin(), inflight.end(),
                                  [&](pending const& p) {
                                    return p.token >= 0 && (mask >> p.token & 1) && (completion || p.read);
                                  }),
                   inflight.end());
  }

  void release_distance(uint32_t pipeMask, int distance) {
    inflight.erase(std::remove_if(inflight.begin(), inflight.end(),
                                  [&](pending const& p) {
                                    if (!p.inOrder || !(((p.pipe & 0xFF) | 1) & pipeMask)) return false;
                                    const size_t i = size_t(p.pipeIndex);
                                    return counters[i] - p.counters[i] >= distance;
                                  }),
                   inflight.end());
  }

  void report(uint32_t ip, const char* what, pending const& p) {
    std::ostringstream s;
    s << "instruction at byte " << ip << " " << what << " r" << int(p.region->base)
      << " of the instruction at byte " << p.ip << " without a wait";
    reports->insert(s.str());
  }

  // Before the instruction runs: its waits, then its accesses against what is still in flight.
  void before(Instruction12 const& insn, uint32_t ip) {
    const uint8_t op = insn.opcode();
    const uint16_t s = sb::swsb(insn);
    instruction_checks const& known = (*table)[ip / 16];
    const sb::GeneralizedPipe own = known.issue;
    if (!inflight.empty())
      inflight.erase(
          std::remove_if(inflight.begin(), inflight.end(), [&](pending const& p) { return aged(p); }),
          inflight.end());
    if (int d = s >> 8 & 0xF) {
      int pn = s >> 12 & 0xF;
      uint32_t mask = pn ? 1u << (pn - 1) : (sb::inOrder(own) ? own & 0xFF : uint32_t(sb::PipeA));
      release_distance(mask, d);
    }
    if (s & 0xC0) {
      int t = s & 0x1F;
      // Allocating a token waits for its previous holder to complete.
      release_tokens(1u << t, (s & 0x80) != 0);
    }
    if (op == 0x01) {
      uint32_t fc = uint32_t(insn.bits(92, 4));
      uint32_t mask = insn.bits(46, 1) ? uint32_t(insn.bits(96, 32)) : 0xFFFFFFFFu;
      if (fc == 2 || fc == 3) release_tokens(mask, fc == 3);
    }
    if (inflight.empty()) return;
    for (int o = 0; o < 3; ++o) {
      if (!known.known[size_t(o + 1)]) continue;
      sb::DependencyRegion const& r = known.regions[size_t(o + 1)];
      for (auto const& p : inflight)
        if (!p.read && overlap(r, *p.region)) report(ip, "reads", p);
    }
    sb::DependencyRegion const& d = known.regions[0];
    if (known.known[0])
      for (auto const& p : inflight) {
        if (!overlap(d, *p.region)) continue;
        if (p.read) {
          report(ip, "overwrites a source", p);
        } else {
          bool ordered =
              p.inOrder && sb::inOrder(own) && p.pipe == own && !p.region->partialWord && !d.partialWord;
          if (!ordered) report(ip, "overwrites", p);
        }
      }
  }

  // After it has issued: what it leaves in flight.
  void after(Instruction12 const& insn, uint32_t ip) {
    const uint8_t op = insn.opcode();
    const uint16_t s = sb::swsb(insn);
    instruction_checks const& known = (*table)[ip / 16];
    if (sb::isSend(op)) {
      if (!sb::allocatesToken(s)) {
        reports->insert("message at byte " + std::to_string(ip) + " without a token");
        return;
      }
      int t = s & 0x1F;
      for (int o = -1; o < 2; ++o) {
        if (!known.known[size_t(o + 1)]) continue;
        pending p;
        p.region = &known.regions[size_t(o + 1)], p.read = o >= 0, p.token = t, p.ip = ip;
        inflight.push_back(p);
      }
      return;
    }
    const sb::GeneralizedPipe own = known.retire;
    if (known.inOrder) {
      if (known.known[0]) {
        pending p;
        p.region = &known.regions[0], p.inOrder = true, p.pipe = own, p.counters = counters, p.ip = ip;
        p.pipeIndex = known.pipeIndex, p.agingLimit = known.agingLimit;
        inflight.push_back(p);
      }
      counters[0]++, counters[size_t(known.pipeIndex)]++;
    }
    counters[6]++;
  }
};

struct work_group;

// The whole launch: memory spaces and the run of every work-group.
struct machine {
  kernel_image const& kernel;
  std::vector<unsigned char> payload;  // the 32-bit stateless space, from payload_base
  std::vector<unsigned char> slm;
  launch_report report;
  std::set<std::string> hazards;

  explicit machine(kernel_image const& k) : kernel(k) {}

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

  void step() {
    if (t.ip + 16 > m.kernel.code.size()) throw fault("thread ran off the end of the code");
    Instruction12 insn;
    std::memcpy(insn.qword, m.kernel.code.data() + t.ip, 16);
    c.before(insn, t.ip);
    uint32_t next = t.ip + 16;
    const uint8_t op = insn.opcode();
    switch (op) {
      case 0x01:  // sync
      case 0x60:  // nop
        break;
      case 0x20: {  // jmpi
        if (lane_enabled(insn, 0)) next = uint32_t(int64_t(t.ip) + int32_t(uint32_t(insn.bits(96, 32))));
        break;
      }
      case 0x27: {  // while: taken when any channel passes the predicate
        bool any = false;
        for (int lane = 0; lane < exec_size(insn); ++lane) any = any || lane_enabled(insn, lane);
        if (any) next = uint32_t(int64_t(t.ip) + int32_t(uint32_t(insn.bits(96, 32))));
        break;
      }
      case 0x31:
      case 0x32:
        message(insn);
        break;
      case 0x5B:
      case 0x5D:
        ternary(insn, op);
        break;
      default:
        binary(insn, op);
    }
    c.after(insn, t.ip);
    t.ip = next;
    ++t.steps;
  }

 private:
  machine& m;
  thread& t;
  checker& c;

  int exec_size(Instruction12 const& i) const { return 1 << i.bits(18, 3); }

  uint32_t& flag_word(int n) { return t.flags[n & 3]; }
  int flag_number(Instruction12 const& i) const { return int(i.bits(22, 1) | i.bits(23, 1) << 1); }
  int flag_sub(Instruction12 const& i) const { return int(i.bits(21, 1)); }

  bool lane_enabled(Instruction12 const& i, int lane) {
    if (i.bits(26, 2) == 0) return true;
    uint32_t bits = flag_word(flag_number(i)) >> (16 * flag_sub(i));
    bool on = bits >> lane & 1;
    return i.bits(28, 1) ? !on : on;
  }

  void set_flag(Instruction12 const& i, int lane, bool on) {
    uint32_t& w = flag_word(flag_number(i));
    uint32_t b = 1u << (lane + 16 * flag_sub(i));
    w = on ? (w | b) : (w & ~b);
  }

  unsigned char* grf_at(int byteAddr, int bytes) {
    if (byteAddr < 0 || byteAddr + bytes > int(t.grf.size()))
      throw fault("register access outside the thread's registers");
    return t.grf.data() + byteAddr;
  }

  int element_addr(operand const& o, int i) const {
    int w = o.width ? o.width : 1;
    return o.byteAddr + ((i / w) * o.vs + (i % w) * o.hs) * vemit::bytes(o.type);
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
    store_value(grf_at(o.byteAddr + i * o.hs * vemit::bytes(o.type), vemit::bytes(o.type)), o.type, v);
  }

  operand dst_binary(Instruction12 const& i) {
    if (i.bits(35, 1)) throw fault("indirect destination");
    uint32_t f = uint32_t(i.bits(48, 16));
    operand o;
    o.type = sb::decodeRegTypecode12(uint32_t(i.bits(36, 4)));
    o.hs = std::max(stride_of(f & 3), 1);
    fill_register(o, f, int((f >> 3 & 0x1F) * 2 + i.bits(33, 1)), i);
    return o;
  }

  void fill_register(operand& o, uint32_t f, int byteOffset, Instruction12 const& i) {
    uint32_t reg = f >> 8 & 0xFF;
    if (!(f & 4)) {
      o.arf = true;
      o.arfKind = reg >> 4;
    }
    uint32_t fc = uint32_t(i.bits(92, 4));
    if (i.opcode() == 0x38 && (fc == 0xE || fc == 0xF)) byteOffset &= 1;
    if (i.opcode() == 0x5D) byteOffset = 0;
    o.byteAddr = int(reg) * 64 + byteOffset;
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
    o.mods = uint32_t(i.bits(n == 0 ? 44 : 120, 2));
    o.hs = stride_of(f & 3);
    o.width = 1 << (f >> 17 & 7);
    o.vs = stride_of(f >> 20 & 7);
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
    o.mods = uint32_t(i.bits(mods_at[n], 2));
    uint32_t h = f & 3;
    o.hs = h ? (1 << h) / 2 : 0;
    if (n < 2) {
      static constexpr int strides[4] = {0, 1, 4, 8};
      uint32_t code = n == 0 ? uint32_t(i.bits(35, 1) | i.bits(43, 1) << 1)
                             : uint32_t(i.bits(83, 1) | i.bits(91, 1) << 1);
      o.vs = strides[code];
      o.width = h ? (o.hs ? std::max(o.vs / o.hs, 1) : 1) : (o.vs ? o.vs : 1);
      if (o.hs == 0 && o.vs) o.width = 1;
    } else {
      o.width = 32;
      o.vs = o.hs * 32;
    }
    fill_register(o, f, int((f >> 3 & 0x1F) * 2), i);
    return o;
  }

  operand dst_ternary(Instruction12 const& i) {
    uint32_t f = uint32_t(i.bits(48, 16));
    operand o;
    o.type = sb::decodeRegTypecode12(uint32_t(i.bits(39, 1) << 3 | i.bits(36, 3)));
    o.hs = 1 << (f & 3);
    fill_register(o, f, int((f >> 3 & 0x1F) * 2 + i.bits(33, 1)), i);
    return o;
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

  void finish_lane(Instruction12 const& i, operand const& dst, int lane, value r, uint32_t cmod) {
    write(dst, lane, r);
    if (cmod && i.opcode() != 0x38) set_flag(i, lane, condition(cmod, r, value{}));
  }

  void binary(Instruction12 const& i, uint8_t op) {
    const int n = exec_size(i);
    operand dst = dst_binary(i), s0 = src_binary(i, 0);
    bool two = op != 0x61 && op != 0x4B && op != 0x4D && !(op == 0x38 && i.bits(92, 4) == 0xF);
    operand s1 = two ? src_binary(i, 1) : operand{};
    // A 64-bit immediate fills bits 64-127, the condition field included: such a move has no condition.
    const bool wideImmediate = s0.imm && vemit::bytes(s0.type) == 8;
    const uint32_t cmod = wideImmediate ? 0 : uint32_t(i.bits(92, 4));
    const bool logic = op == 0x65 || op == 0x66;
    for (int lane = 0; lane < n; ++lane) {
      if (!lane_enabled(i, lane) && op != 0x62) continue;
      value a = s0.type == DataType::uv ? uv_lane(s0, lane) : read(s0, lane, logic);
      value b = two ? read(s1, lane, logic) : value{};
      value r;
      const bool fp = a.fp || b.fp || is_float_type(s0.type);
      switch (op) {
        case 0x61:
          r = a;
          break;    // mov
        case 0x40:  // add
          r = fp ? value{true, a.as_double() + b.as_double()}
                 : value{false, 0, int64_t(uint64_t(a.i) + uint64_t(b.i))};
          break;
        case 0x41:  // mul
          r = fp ? value{true, a.as_double() * b.as_double()}
                 : value{false, 0, int64_t(uint64_t(a.i) * uint64_t(b.i))};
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
            r = lane_enabled(i, lane) ? a : b;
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
          set_flag(i, lane, on);
          if (!dst.arf || dst.arfKind != isa::arf_null) write(dst, lane, value{false, 0, on ? -1 : 0});
          continue;
        }
        case 0x38: {
          const uint32_t fc = uint32_t(i.bits(92, 4));
          if (fc == 0xE || fc == 0xF) {
            // The first step of a macro: lanes whose operands the refinement chain cannot take get their
            // final result here and their flag bit set, so that the chain skips them.
            const bool done = fc == 0xE ? divide_is_special(a.as_double(), b.as_double())
                                        : root_is_special(a.as_double());
            set_flag(i, lane, done);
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
      finish_lane(i, dst, lane, r, cmod);
    }
  }

  // The refinement chain of the divide macro runs in double here, without the macro registers' wider
  // exponent: it is exact for operands and quotients well inside the normal range, and the first step
  // finishes every other lane (zeros, infinities, NaNs, subnormals, extreme quotients).
  static bool divide_is_special(double a, double b) {
    if (!std::isfinite(a) || !std::isfinite(b) || a == 0 || b == 0) return true;
    const int ea = std::ilogb(a), eb = std::ilogb(b);
    return ea < -1000 || eb < -1000 || eb > 1000 || ea - eb > 1000 || ea - eb < -1000;
  }
  static bool root_is_special(double x) {
    return !std::isfinite(x) || x <= 0 || std::ilogb(x) < -1000 || std::ilogb(x) > 1000;
  }

  static value uv_lane(operand const& o, int lane) {
    return value{false, 0, int64_t((o.immBits >> (4 * (lane & 7))) & 0xF)};
  }

  // Macro functions are computed correctly rounded in the destination's precision.
  static value math(uint32_t fc, value a, value b, DataType t) {
    long double x = a.as_double(), y = b.as_double(), r;
    switch (fc) {
      case 1:
      case 0xE:
        r = 1.0L / x;
        break;
      case 4:
        r = std::sqrt(x);
        break;
      case 5:
      case 0xF:
        r = 1.0L / std::sqrt(x);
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

  void ternary(Instruction12 const& i, uint8_t op) {
    const int n = exec_size(i);
    operand dst = dst_ternary(i), s0 = src_ternary(i, 0), s1 = src_ternary(i, 1), s2 = src_ternary(i, 2);
    const uint32_t cmod = uint32_t(i.bits(92, 4));
    for (int lane = 0; lane < n; ++lane) {
      if (!lane_enabled(i, lane)) continue;
      value a = read(s0, lane, false), b = read(s1, lane, false), c2 = read(s2, lane, false);
      value r;
      if (a.fp || b.fp || c2.fp || op == 0x5D)
        r = value{true, std::fma(b.as_double(), c2.as_double(), a.as_double())};
      else
        r = value{false, 0, int64_t(uint64_t(a.i) + uint64_t(b.i) * uint64_t(c2.i))};
      finish_lane(i, dst, lane, r, cmod);
    }
  }

  // The load/store, fence, barrier and end-of-thread messages.
  void message(Instruction12 const& i) {
    const uint32_t sfid = uint32_t(i.bits(92, 4));
    const uint32_t desc = uint32_t(i.bits(81, 11) | i.bits(113, 9) << 11 | i.bits(51, 5) << 20 |
                                   i.bits(67, 5) << 25 | i.bits(122, 2) << 30);
    const uint32_t exdesc = uint32_t(i.bits(34, 1) << 5 | i.bits(99, 5) << 6 | i.bits(35, 13) << 11 |
                                     i.bits(64, 2) << 24 | i.bits(96, 2) << 26 | i.bits(124, 4) << 28);
    const bool eot = exdesc & isa::eot_exdesc_bit;
    if (sfid == isa::sfid_gateway) {
      if ((desc & 0x7FF) == 4) t.atBarrier = true;
    } else if (sfid == isa::sfid_global || sfid == isa::sfid_slm) {
      lsc(i, sfid, desc, exdesc);
    } else if (sfid != isa::sfid_thread_spawner || !eot) {
      throw fault("message to an unknown shared function " + std::to_string(sfid));
    }
    if (eot) t.done = true;
  }

  void lsc(Instruction12 const& i, uint32_t sfid, uint32_t desc, uint32_t exdesc) {
    const uint32_t opcode = desc & 0x3F;
    if (opcode == 0x1F) return;  // fence: memory here is coherent at once
    if (opcode != 0 && opcode != 4) throw fault("unknown memory message " + std::to_string(opcode));
    const bool store = opcode == 4;
    const uint32_t asize = desc >> 7 & 3, dsize = desc >> 9 & 7, vcode = desc >> 12 & 7,
                   atype = desc >> 29 & 3;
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
    const bool slm = sfid == isa::sfid_slm;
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
    const int n = exec_size(i), slot = elem <= 4 ? 4 : 8;
    const int regsPerElement = std::max(1, (n * slot + 63) / 64);
    for (int lane = 0; lane < n; ++lane) {
      if (!lane_enabled(i, lane)) continue;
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

}  // namespace

launch_report launch(kernel_image const& kernel, std::array<size_t, 3> global, std::array<size_t, 3> local,
                     std::vector<std::vector<unsigned char>> const& arguments) {
  return launch(kernel, global, local, arguments, [](size_t count, std::function<void(size_t)> const& body) {
    for (size_t g = 0; g < count; ++g) body(g);
  });
}

launch_report launch(kernel_image const& kernel, std::array<size_t, 3> global, std::array<size_t, 3> local,
                     std::vector<std::vector<unsigned char>> const& arguments, spread_function const& spread) {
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
    if (int(bytes.size()) != a.size)
      throw fault("argument " + std::to_string(a.index) + " has the wrong size");
    std::memcpy(slot, bytes.data(), bytes.size());
  }
  for (size_t k = 0; k < groupThreads; ++k) {
    uint16_t ids[3] = {uint16_t(k % local[0]), uint16_t(k / local[0] % local[1]),
                       uint16_t(k / (local[0] * local[1]))};
    std::memcpy(payload.data() + crossBytes + 64 * k, ids, 6);
  }
  const std::vector<instruction_checks> table = decode_checks(kernel.code);
  const size_t groups[3] = {global[0] / local[0], global[1] / local[1], global[2] / local[2]};
  const size_t total = groups[0] * groups[1] * groups[2];
  launch_report report;
  std::set<std::string> hazards;
  std::mutex merge;
  // Work-groups are independent of each other: each runs on a machine of its own (its copy of the
  // payload, its shared local memory), so that `spread` may run them at once.
  spread(total, [&](size_t linear) {
    const size_t gx = linear % groups[0], gy = linear / groups[0] % groups[1], gz = linear / (groups[0] * groups[1]);
    machine m(kernel);
    m.payload = payload;
    m.slm.assign(size_t(kernel.slm_size), 0);
    std::vector<thread> threads(groupThreads);
    std::vector<checker> checkers(groupThreads);
    for (size_t k = 0; k < groupThreads; ++k) {
      auto& th = threads[k];
      th.grf.assign(size_t(kernel.grf_count) * 64, 0);
      uint32_t header[16] = {};
      header[0] = payload_base;
      header[1] = uint32_t(gx);
      header[2] = uint32_t(k);  // byte 8: the thread's index in its work-group
      header[6] = uint32_t(gy);
      header[7] = uint32_t(gz);
      std::memcpy(th.grf.data(), header, 64);
      checkers[k].reports = &m.hazards;
      checkers[k].table = &table;
    }
    size_t finished = 0;
    while (finished < groupThreads) {
      size_t waiting = 0;
      for (size_t k = 0; k < groupThreads; ++k) {
        auto& th = threads[k];
        if (th.done || th.atBarrier) continue;
        executor x(m, th, checkers[k]);
        while (!th.done && !th.atBarrier) {
          x.step();
          if (th.steps > step_limit) throw fault("a thread did not end within the step limit");
        }
        m.report.instructions += th.steps;
        th.steps = 0;
      }
      finished = 0;
      for (auto const& th : threads) finished += th.done, waiting += th.atBarrier;
      if (waiting && waiting + finished == groupThreads) {
        if (finished) throw fault("a barrier that not every thread of the work-group reaches");
        for (auto& th : threads) th.atBarrier = false;
      }
    }
    std::lock_guard<std::mutex> hold(merge);
    report.instructions += m.report.instructions;
    report.threads += groupThreads;
    hazards.insert(m.hazards.begin(), m.hazards.end());
  });
  report.hazards.assign(hazards.begin(), hazards.end());
  return report;
}

}  // namespace qorv_gpu_isa
