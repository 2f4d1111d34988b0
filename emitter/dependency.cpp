// Register regions, the hazard test between a consumer and a producer, and the indexed dependency
// tables of the scoreboard pass.
#include <algorithm>
#include <climits>

#include <qorv/emitter/scoreboard.hpp>

namespace tavrin::qorv::vemit::autoswsb {

// Index of the highest set bit among the low eight: 0x10 gives 4. An empty mask gives 0, the same
// index as bit 0. The counters have seven entries, so 0x40 is the highest bit that may index them.
int pipeIndex(uint32_t mask) {
  mask &= 0xFF;
  return mask ? 31 - __builtin_clz(mask) : 0;
}

// Number of instructions in the same pipe after which depends() treats a producer as finished.
// INT_MAX means that it does not age out.
int agingLimit(GeneralizedPipe p) {
  if (!inOrder(p)) return INT_MAX;
  switch (p & 0xFF) {
    case 1:
    case 2:
    case 4:
    case 0x20:
      return 11;
    case 8:
      return 15;
    case 0x10:
      return 19;
    default:
      return INT_MAX;
  }
}

// Turns a region into one 32-bit mask per register, one bit per 2-byte word. For execution size 16
// and a <8;8,1> region of ud there are two rows, at bytes 0 and 32; they fill the lower and upper
// half of the mask of one register.
DependencyRegion::DependencyRegion(Core hw_, int execSize, RegData rd)
    : base(static_cast<uint8_t>(rd.getBase() & 0xFF)), unspecified(false), arf(rd.isARF()), hw(hw_) {
  int elemBytes = rd.getBytes();
  int w = rd.getWidth() ? static_cast<int>(rd.getWidth()) : 1;
  int vs = static_cast<int>(rd.getVS()), hs = static_cast<int>(rd.getHS());
  int rows = vs == 0 ? 1 : execSize / w;
  if (rows < 1) rows = 1;
  // A horizontal stride of 0 repeats one element, so a single element per row is marked.
  if (hs == 0) w = 1, hs = 1;
  int hsBytes = hs * elemBytes, vsBytes = vs * elemBytes, offBytes = rd.getOffset() * elemBytes;
  uint64_t pattern = 0;
  for (int k = 0; k < w; ++k)
    for (int j = 0; j < elemBytes; ++j) {
      int bit = k * hsBytes + j;
      if (bit < 64) pattern |= uint64_t(1) << bit;
    }
  for (int r = 0; r < rows; ++r) {
    int start = offBytes + r * vsBytes;
    // Bits shifted past byte 63 are lost, so a row marks just the register in which it starts.
    uint64_t m = pattern << (start % 64);
    uint32_t folded = 0;
    for (int k = 0; k < 32; ++k) {
      // Two byte bits fold into one word bit. A ub at byte 3 sets word bit 1 and finds its pair
      // half filled, which raises partialWord; depends() then keeps write-after-write hazards in
      // the same pipe.
      uint64_t pair = (m >> (2 * k)) & 3;
      if (pair) folded |= 1u << k;
      if (pair == 1 || pair == 2) partialWord = true;
    }
    int reg = start / 64;
    if (reg < 32) masks[reg] |= folded;
  }
  size = static_cast<uint8_t>(std::min((offBytes + (rows - 1) * vsBytes) / 64 + 1, 32));
}

DependencyRegion::DependencyRegion(Core hw_, GRFRange r) : base(r.base), unspecified(false), hw(hw_) {
  // The mask array has 32 entries, so a longer range cannot be represented.
  if (r.len > 32) throw invalid_region_exception();
  size = r.len;
  for (int k = 0; k < r.len; ++k) masks[k] = 0xFFFFFFFFu;
}

// An unspecified region may touch any register and so is not empty. The masks decide otherwise,
// because subtract() clears bits without reducing size.
bool DependencyRegion::empty() const {
  if (unspecified) return false;
  if (size == 0) return true;
  for (auto m : masks)
    if (m) return false;
  return true;
}

void DependencyRegion::clear() {
  base = size = 0;
  unspecified = partialWord = arf = false;
  masks.fill(0);
}

// Registers are matched by absolute number: with base 10 here and base 12 in other, mask 2 is cut
// by mask 0 of other.
void DependencyRegion::subtract(DependencyRegion const& other) {
  for (int k = 0; k < size; ++k) {
    int j = k + base - other.base;
    if (j >= 0 && j < other.size) masks[k] &= ~other.masks[j];
  }
}

// Tests whether the registers of b lie within those of a, by register numbers alone; the masks are
// not consulted.
bool bboxContains(DependencyRegion const& a, DependencyRegion const& b) {
  if (a.unspecified || b.unspecified || a.arf != b.arf) return false;
  return b.base >= a.base && a.base + a.size >= b.base + b.size;
}

namespace {

int counterDiff(std::array<int32_t, 7> const& later, std::array<int32_t, 7> const& earlier,
                GeneralizedPipe p) {
  // Without a pipe bit there is no counter to compare, so the distance is 0.
  if ((p & 0xFF) == 0) return 0;
  int i = pipeIndex(p);
  return later[i] - earlier[i];
}

// For c in r10 to r12 and p in r12 to r13, d is 2, and mask 2 of c is tested against mask 0 of p.
bool overlaps(DependencyRegion const& c, DependencyRegion const& p) {
  int d = int(p.base) - int(c.base);
  if (d >= int(c.size) || d <= -int(p.size) || p.size == 0) return false;
  for (int j = 0; j < p.size; ++j) {
    int k = d + j;
    if (k >= 0 && k < c.size && (c.masks[k] & p.masks[j])) return true;
  }
  return false;
}

}  // namespace

// A consumer that is an explicit wait matches by token or by pipe distance; any other consumer is
// tested for a register hazard. The early returns for hazards go from cheap flags to the mask
// comparison.
bool depends(Dependency<true> const& c, Dependency<false> const& p) {
  if (c.swsbWait) {
    if (c.hasToken() && p.hasToken() && c.token == p.token && (p.tokenSrc || c.tokenDst)) return true;
    // Or-ing in bit 0 lets a wait with that bit in distPipe match every in-order pipe. A wait with
    // distance 2 covers a producer 3 instructions back but not one just 1 back.
    if (inOrder(p.pipe) && (((p.pipe & 0xFF) | 1) & c.distPipe) &&
        counterDiff(c.counters, p.counters, p.pipe) >= c.distance)
      return true;
    return false;
  }
  if (!c.write && !p.write) return false;
  // Within one in-order pipe a later write cannot overtake an earlier read, and a later write
  // cannot overtake an earlier write unless one of them touches part of a word.
  if (c.write && !p.write && p.pipe == c.pipe && inOrder(p.pipe)) return false;
  if (c.write && p.write && !c.region.partialWord && !p.region.partialWord && p.pipe == c.pipe &&
      inOrder(p.pipe))
    return false;
  if (inOrder(p.pipe) && counterDiff(c.counters, p.counters, p.pipe) >= agingLimit(p.pipe)) return false;
  if (!c.region.unspecified && c.region.arf && (c.region.base >> 4) != 6 && !c.write) return false;
  if (c.region.arf != p.region.arf) return false;
  // An unspecified region counts as overlapping everything in the same register file, which is why
  // the file comparison comes first.
  if (c.region.unspecified || p.region.unspecified) return true;
  return overlaps(c.region, p.region);
}

template <bool consumer>
DependencyTable<consumer>::DependencyTable() = default;

template <bool consumer>
void DependencyTable<consumer>::clear() {
  deps.clear();
  for (auto& kind : lists)
    for (auto& l : kind) l.clear();
}

template <bool consumer>
void DependencyTable<consumer>::reserve(size_t records) {
  deps.reserve(records);
}

// The record stays in place, because the lists hold positions in deps and erasing an entry would
// shift the later ones. prune() drops the stale positions.
template <bool consumer>
void DependencyTable<consumer>::remove(uint32_t index) {
  deps[index].active = false;
}

// Drops the indices of deactivated records from a list before it is walked, so that a walk costs what
// is still active: in one long basic block the lists of a busy register would otherwise keep every record
// it ever had, and every walk would pass them all again.
template <bool consumer>
void DependencyTable<consumer>::prune(std::vector<uint32_t>& l) {
  // remove_if keeps the order of what remains, so the walks from the back still see the newest
  // record first.
  l.erase(std::remove_if(l.begin(), l.end(), [this](uint32_t k) { return !deps[k].active; }), l.end());
}

template <bool consumer>
bool DependencyTable<consumer>::tokenListActive(int token) const {
  // A const method cannot prune, so inactive records are skipped by their flag.
  for (auto k : lists[kToken][token & 0xFF])
    if (deps[k].active) return true;
  return false;
}

namespace {

// Does e cover d (an existing record makes a new one unnecessary)? Producer and consumer rules.
template <bool consumer>
bool covers(Dependency<consumer> const& e, Dependency<consumer> const& d) {
  // Among producers a write covers a read but a read does not cover a write. Among consumers an
  // existing write does not cover a new read.
  if (!consumer) {
    if (d.write && !e.write) return false;
  } else {
    if (!d.write && e.write) return false;
  }
  if (e.pipe != d.pipe) return false;
  if (consumer && e.distPipe != d.distPipe) return false;
  if (d.hasToken()) {
    if (!e.hasToken() || (d.tokenDst && !e.tokenDst) || e.token != d.token) return false;
    // Producers that carry token 0xFF are told apart by instruction number, since the token value
    // is equal for all of them.
    if (!consumer && d.token == 0xFF && e.inum != d.inum) return false;
  }
  if (inOrder(e.pipe)) {
    int i = pipeIndex(e.pipe);
    // An existing producer has to be at least as recent as the new one, both overall and in its
    // own pipe.
    if (!consumer) return e.counters[0] >= d.counters[0] && e.counters[i] >= d.counters[i];
    if (d.counters[0] < e.counters[0]) return false;
    if ((d.distPipe != 0) != (e.distPipe != 0)) return false;
    // Compares how far back the two waits reach. With e at 10 and distance 3, and d at 12 and
    // distance 4, the sum is 2 + 3 - 4 = 1: d reaches 8, not earlier than the 7 of e, so the test
    // passes.
    if (d.distPipe && counterDiff(d.counters, e.counters, e.pipe) + (int(e.distance) - int(d.distance)) < 0)
      return false;
    if (d.write != e.write) return false;
  }
  return true;
}

}  // namespace

// Returns true when existing records leave nothing of d to store. Otherwise it cuts the covered
// part out of d, whose region therefore changes for the caller, and with removeOld cuts the rest
// of d out of the older records it covers. As d is trimmed first, a part that both could claim
// stays with the old record.
template <bool consumer>
bool DependencyTable<consumer>::insertPrepare(int kind, int index, Dependency<consumer>& d, bool checkCovered,
                                              bool removeOld) {
  auto& l = lists[kind][index];
  prune(l);
  for (size_t n = l.size(); n-- > 0;) {
    auto& e = deps[l[n]];
    if (!e.active) continue;
    if (checkCovered && covers(e, d)) {
      if (e.region.unspecified && d.region.unspecified) return true;
      if (e.region.arf == d.region.arf && !d.region.unspecified) {
        if (e.region.unspecified) {
          d.region.clear();
          return true;
        }
        d.region.subtract(e.region);
      }
      if (!d.region.unspecified && d.region.empty()) return true;
    }
    if (removeOld && covers(d, e)) {
      if (!e.region.unspecified && e.region.arf == d.region.arf) {
        if (d.region.unspecified) {
          e.region.clear();
          remove(l[n]);
        } else {
          e.region.subtract(d.region);
          if (e.region.empty()) remove(l[n]);
        }
      } else if (e.region.unspecified) {
        if (d.region.unspecified) remove(l[n]);
      } else if (e.region.empty()) {
        remove(l[n]);
      }
    }
  }
  return false;
}

// Searches the narrowest suitable lists for covering records, then files the new one under each
// key by which it may be looked up. A region of r5 to r6 puts the same position in register lists
// 5 and 6. Returns false when d was not stored.
template <bool consumer>
bool DependencyTable<consumer>::insert(Dependency<consumer>& d, bool checkCovered, bool removeOld) {
  if (!consumer) {
    if (d.hasToken() && (d.token != 0xFF || d.region.unspecified)) {
      if (insertPrepare(kToken, d.token, d, checkCovered, removeOld)) return false;
    } else if (!d.region.unspecified) {
      for (int k = 0; k < d.region.size; ++k)
        if (insertPrepare(kRegister, (d.region.base + k) & 0xFF, d, checkCovered, removeOld)) return false;
    } else if (inOrder(d.pipe)) {
      if (insertPrepare(kPipe, pipeIndex(d.pipe), d, checkCovered, removeOld)) return false;
    }
  } else {
    if (d.hasToken()) {
      if (insertPrepare(kToken, d.token, d, checkCovered, removeOld)) return false;
    } else if (d.region.unspecified) {
      if (d.distPipe && insertPrepare(kPipe, pipeIndex(d.distPipe), d, checkCovered, removeOld)) return false;
    } else {
      for (int k = 0; k < d.region.size; ++k)
        if (insertPrepare(kRegister, (d.region.base + k) & 0xFF, d, checkCovered, removeOld)) return false;
    }
  }
  uint32_t n = static_cast<uint32_t>(deps.size());
  d.active = true;
  deps.push_back(d);
  // List 256 holds the records with an unspecified region, so a register lookup has to visit it
  // too.
  if (d.region.unspecified)
    lists[kRegister][256].push_back(n);
  else
    for (int k = 0; k < d.region.size; ++k) lists[kRegister][(d.region.base + k) & 0xFF].push_back(n);
  if (d.hasToken()) lists[kToken][d.token].push_back(n);
  if (!consumer && inOrder(d.pipe)) lists[kPipe][pipeIndex(d.pipe)].push_back(n);
  if (consumer && d.distPipe) lists[kPipe][pipeIndex(d.distPipe)].push_back(n);
  return true;
}

template <bool consumer>
void DependencyTable<consumer>::findAndRemoveIntersections(int kind, int index, Dependency<true> const& c,
                                                           std::vector<Dependency<false>>* out,
                                                           bool doRemove) {
  // Only producer tables can answer a consumer; for a consumer table this body is empty.
  if constexpr (!consumer) {
    auto& l = lists[kind][index];
    prune(l);
    for (size_t n = l.size(); n-- > 0;) {
      auto& p = deps[l[n]];
      if (!p.active) continue;
      // The counters of c show that this producer has aged out, so it is dropped without being
      // reported, even if its registers do not match.
      if (doRemove && inOrder(p.pipe) && counterDiff(c.counters, p.counters, p.pipe) >= agingLimit(p.pipe)) {
        remove(l[n]);
        continue;
      }
      if (depends(c, p)) {
        // With doRemove a record is reported once, as it is inactive in the next list. Without it,
        // a producer over r5 and r6 is appended twice for a consumer that reads both.
        if (out) out->push_back(p);
        if (doRemove) remove(l[n]);
      }
    }
  }
}

template <bool consumer>
void DependencyTable<consumer>::findAndRemoveIntersections(Dependency<true> const& c,
                                                           std::vector<Dependency<false>>* out,
                                                           bool doRemove) {
  if (c.swsbWait) {
    if (c.hasToken() && c.token != 0xFF) findAndRemoveIntersections(kToken, c.token, c, out, doRemove);
    // Bit 0 in distPipe waits on all pipes, so all seven lists are walked; otherwise the list of
    // the named pipe and list 0 are enough.
    if (c.distPipe & 1) {
      for (int k = 0; k < 7; ++k) findAndRemoveIntersections(kPipe, k, c, out, doRemove);
    } else if (c.distPipe) {
      findAndRemoveIntersections(kPipe, pipeIndex(c.distPipe), c, out, doRemove);
      findAndRemoveIntersections(kPipe, 0, c, out, doRemove);
    }
    return;
  }
  if (c.region.empty()) return;
  if (c.region.unspecified) {
    for (int r = 0; r < 256; ++r) findAndRemoveIntersections(kRegister, r, c, out, doRemove);
  } else {
    for (int k = 0; k < std::max<int>(c.region.size, 1); ++k)
      findAndRemoveIntersections(kRegister, (c.region.base + k) & 0xFF, c, out, doRemove);
  }
  findAndRemoveIntersections(kRegister, 256, c, out, doRemove);
}

template <bool consumer>
void DependencyTable<consumer>::findAndRemoveIntersections(int kind, int index, Dependency<false> const& p,
                                                           std::vector<Dependency<true>>* out,
                                                           bool doRemove) {
  // The mirror of the consumer lookup: finds stored consumers that depend on p. Nothing ages out
  // here.
  if constexpr (consumer) {
    auto& l = lists[kind][index];
    prune(l);
    for (size_t n = l.size(); n-- > 0;) {
      auto& q = deps[l[n]];
      if (!q.active) continue;
      if (depends(q, p)) {
        if (out) out->push_back(q);
        if (doRemove) remove(l[n]);
      }
    }
  }
}

// Returns the tokens of mask for which nothing was removed. For mask 0b101 with an active source
// record on token 0 and none on token 2, the result is 0b100. remove() just clears a flag, so the
// list may be walked meanwhile.
template <bool consumer>
uint32_t DependencyTable<consumer>::removeByTokenMask(uint32_t mask, bool alsoDst) {
  uint32_t result = mask;
  for (int t = 0; t < 32; ++t) {
    if (!(mask >> t & 1)) continue;
    for (auto k : lists[kToken][t]) {
      auto& p = deps[k];
      if (p.active && (p.tokenSrc || (alsoDst && p.tokenDst))) {
        remove(k);
        result &= ~(1u << t);
      }
    }
  }
  return result;
}

// The false instance stores producers, the true one consumers.
template class DependencyTable<false>;
template class DependencyTable<true>;

}  // namespace tavrin::qorv::vemit::autoswsb
