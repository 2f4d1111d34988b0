// A library whose exports differ from its kept list (exports.txt): alpha_extra is exported and not kept,
// alpha_gone kept and no longer exported. alpha_kept and alpha_data match; the weak template instance,
// the hidden function and the undefined reference to puts are no part of the comparison.
#include <cstdio>

template <typename T>
T twice(T x) {
  return 2 * x;
}
template int twice<int>(int);

extern "C" {
int alpha_data = 1;
int alpha_kept() { return twice(alpha_data); }
int alpha_extra() { return std::puts("extra"); }
__attribute__((visibility("hidden"))) int alpha_hidden() { return 0; }
}
