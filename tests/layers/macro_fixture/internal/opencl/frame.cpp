// A loop a macro opens, its body the file's own, and a statement from a macro a header of the build's
// defines, forced into the unit with -include (refused line by line).
#define QORV_EACH_DIM(d, dims) for (unsigned d = 0; d < (dims); ++d)
namespace frame {
inline unsigned total = 0;
inline void count(unsigned dims, const unsigned* sizes) {
  QORV_EACH_DIM(d, dims) {
    total += sizes[d];
  }
  QORV_FORCED_ADD(total, dims);
}
}  // namespace frame
