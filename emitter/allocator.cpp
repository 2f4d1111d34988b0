// Register allocation: first fit by register number over the free-register and free-dword bitmaps.
#include <qorv/emitter/allocator.hpp>

namespace tavrin::qorv::vemit {

namespace {

// Shifting a 64-bit value by 64 is undefined, so that width is answered separately; ones(0) is 0
// and ones(3) is 7.
constexpr uint64_t ones(int n) { return n >= 64 ? ~uint64_t(0) : (uint64_t(1) << n) - 1; }

// Dword positions where a sub-register of c dwords may begin.
constexpr uint16_t sub_start_patterns[4] = {0xFFFF, 0x5555, 0x0000, 0x1111};

}  // namespace

// Two views of the same registers must stay in step: a bit in freeWhole is set exactly while that
// register's freeSub equals fullSubMask. freeFlag holds one bit per flag half.
RegisterAllocator::RegisterAllocator(Core hw) : hw(hw), freeFlag(0xFF), fullSubMask(0xFFFF) {
  freeWhole.fill(~uint64_t(0));
  freeSub.fill(0xFFFF);
}

// The mask covers 64 registers and serves all four bitmap words. Bank is bit 0 of the register
// number and bundle the four bits above it, so bundle 3 with any bank allows 6, 7, 38 and 39 in a
// word, and bank 1 narrows that to 7 and 39. A negative id means no constraint.
uint64_t RegisterAllocator::startMask(Bundle bundle) const {
  bool anyBank = bundle.bank_id < 0, anyBundle = bundle.bundle_id < 0;
  if (anyBank && anyBundle) return ~uint64_t(0);
  if (anyBundle) return uint64_t(0x5555555555555555) << bundle.bank_id;
  if (anyBank) return uint64_t(0x0000000300000003) << (2 * bundle.bundle_id);
  return uint64_t(0x0000000100000001) << (bundle.bank_id + 2 * bundle.bundle_id);
}

void RegisterAllocator::take(int reg) {
  freeSub[reg] = 0;
  freeWhole[reg >> 6] &= ~(uint64_t(1) << (reg & 63));
}

// The bundle constrains where a run starts, not the registers that follow. Nothing is marked taken
// until a complete run is found, so a failed search leaves the bitmaps unchanged.
GRFRange RegisterAllocator::tryAllocRange(int n, Bundle bundle, BundleGroup group) {
  // A run past register 255 is never granted (the scan of later blocks stops at the table's end), and
  // 256 registers have no one-byte length.
  if (n < 0 || n > 255) return GRFRange();
  uint64_t bmask = startMask(bundle);
  for (int k = 0; k < 4; ++k) {
    uint64_t usable = group.mask[k] & freeWhole[k];
    uint64_t candidates = bmask & usable;
    while (candidates) {
      int s = __builtin_ctzll(candidates);
      bool found;
      if (s + n <= 64) {
        found = ((usable >> s) & ones(n)) == ones(n);
      } else {
        // The run crosses into the next word: with k = 0, s = 60 and n = 8, bits 60 to 63 must be
        // usable and registers 64 to 67 entirely free.
        int last = 64 * k + s + n - 1;
        found = last <= 255 && (usable >> s) == ones(64 - s);
        for (int r = 64 * (k + 1); found && r <= last; ++r) found = freeSub[r] == fullSubMask;
      }
      if (found) {
        if (n == 255) throw invalid_object_exception();
        for (int r = 64 * k + s; r < 64 * k + s + n; ++r) take(r);
        return GRFRange(static_cast<uint8_t>(64 * k + s), static_cast<uint8_t>(n));
      }
      // Drop the whole free run that starts at s: no start inside it can do better.
      uint64_t run = ~(usable >> s);
      // run is zero only when s is 0 and the whole word is usable; counting trailing zeros of zero
      // is undefined, so the length then comes from 64 - s.
      int length = run ? __builtin_ctzll(run) : 64 - s;
      uint64_t drop = ones(length) << s;
      usable &= ~drop;
      candidates &= ~drop;
    }
  }
  return GRFRange();
}

GRFRange RegisterAllocator::alloc_range(int n, Bundle bundle, BundleGroup group) {
  GRFRange r = tryAllocRange(n, bundle, group);
  if (r.isInvalid()) throw out_of_registers_exception();
  return r;
}

GRF RegisterAllocator::alloc(Bundle bundle) { return alloc_range(1, bundle); }

// The top three bits of the type give its size class; class 5 and below take one dword, 6 takes
// two and 7 takes four. Failure is reported by an invalid sub-register, not by an exception.
Subregister RegisterAllocator::tryAllocSub(DataType type, Bundle bundle) {
  int l = static_cast<uint8_t>(type) >> 5;
  int c = 1 << ((l < 5 ? 5 : l) - 5);
  uint64_t bmask = startMask(bundle);
  auto available = [&](int r) {
    uint32_t a = freeSub[r];
    // Bit i survives if dwords i to i + c - 1 are free; the shift brings in zeros, so a value
    // cannot run past the end of its register.
    for (int i = 1; i < c; ++i) a &= freeSub[r] >> i;
    return a & sub_start_patterns[c - 1];
  };
  // Pass 0 looks at registers already partly used and pass 1 at untouched ones, so a whole
  // register is broken up only when no allowed partial one has room.
  for (int pass = 0; pass < 2; ++pass)
    for (int r = 0; r < 256; ++r) {
      if (!((bmask >> (r & 63)) & 1)) continue;
      bool whole = freeSub[r] == fullSubMask;
      if (whole != (pass == 1)) continue;
      uint32_t a = available(r);
      if (!a) continue;
      int k = __builtin_ctz(a);
      freeSub[r] &= static_cast<uint16_t>(~(ones(c) << k));
      freeWhole[r >> 6] &= ~(uint64_t(1) << (r & 63));
      // k counts dwords but sub() takes an index in units of the type: dword 6 of an 8-byte type
      // becomes index 3.
      return GRF(r).sub(4 * k / bytes(type), type);
    }
  return RegData().invalidate();
}

// Bits 2n and 2n + 1 are the two halves of flag register n, so free bit 5 is handed out as flag 2,
// half 1. A whole flag needs both halves, and the request throws if only unpaired halves remain.
FlagRegister RegisterAllocator::alloc_flag(bool sub) {
  if (freeFlag == 0) throw out_of_registers_exception();
  if (sub) {
    int i = __builtin_ctz(freeFlag);
    freeFlag &= static_cast<uint8_t>(~(1u << i));
    return FlagRegister(i >> 1, i & 1);
  }
  int count = hwGE(hw, Core::Gen7) ? 4 : 2;
  for (int n = 0; n < count; ++n)
    if (((freeFlag >> (2 * n)) & 3) == 3) {
      freeFlag &= static_cast<uint8_t>(~(3u << (2 * n)));
      return FlagRegister(n);
    }
  throw out_of_registers_exception();
}

// Registers come back whole, including any dwords of them that were handed out as sub-registers.
void RegisterAllocator::release(GRFRange range) {
  if (range.isInvalid()) return;
  for (int r = range.base; r < range.base + range.len && r < 256; ++r) {
    freeSub[r] = fullSubMask;
    freeWhole[r >> 6] |= uint64_t(1) << (r & 63);
  }
}

// Rebuilds the dword position that tryAllocSub chose (index 3 of an 8-byte type is dword 6). The
// register counts as whole again once its last dword returns.
void RegisterAllocator::release(Subregister sub) {
  if (sub.isInvalid()) return;
  int l = static_cast<uint8_t>(sub.getType()) >> 5;
  int c = 1 << ((l < 5 ? 5 : l) - 5);
  int r = sub.getBase() & 0xFF;
  int k = sub.getOffset() * sub.getBytes() / 4;
  freeSub[r] |= static_cast<uint16_t>(ones(c) << k);
  if (freeSub[r] == fullSubMask) freeWhole[r >> 6] |= uint64_t(1) << (r & 63);
}

void RegisterAllocator::release(FlagRegister flag) {
  int bit = 2 * flag.getARFBase() + flag.getSub();
  freeFlag |= static_cast<uint8_t>(1u << bit);
  if (flag.isWhole()) freeFlag |= static_cast<uint8_t>(1u << (bit + 1));
}

// Marks the register taken without asking whether it was free, so claiming it twice has no further
// effect.
void RegisterAllocator::claim(GRF reg) { take(reg.getBase() & 0xFF); }

}  // namespace tavrin::qorv::vemit
