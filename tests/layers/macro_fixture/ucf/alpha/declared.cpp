// Declarations a macro writes that run code: a lock taken, a call's result kept (refused line by line), beside
// a constant and a function's address kept (allowed).
#include <mutex>
#define ALPHA_HOLD(m) const std::lock_guard<std::mutex> hold_(m);
#define ALPHA_KEEP(name, f) const long name = f();
#define ALPHA_CONSTANT(name) constexpr long name = 4;
#define ALPHA_STORED(name, f) long (*const name)() = &f;
namespace alpha {
inline std::mutex lock;
inline long next() { return 1; }
inline long held() {
  ALPHA_HOLD(lock)
  ALPHA_KEEP(kept, next)
  ALPHA_CONSTANT(four)
  ALPHA_STORED(step, next)
  return kept + four + step();
}
}  // namespace alpha
