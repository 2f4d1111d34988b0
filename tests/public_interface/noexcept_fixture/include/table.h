/* Macros that write definitions out: an X-macro table and the bodies handed to it. */
#define FIXTURE_TABLE(X) X(int, first) X(long, second)
#define FIXTURE_DEFINE(ret, name) ret name(void) { return 0; }
#define FIXTURE_DEFINE_KEPT(ret, name) ret name##_kept(void) noexcept { return 0; }
#define FIXTURE_POINTER(ret, name) ret (*name##_pointer)(void) = nullptr;
#define FIXTURE_EXTERN(name) \
  extern "C" int name(void) { return 0; }
#define FIXTURE_EXTERN_KEPT(name) extern "C" int name(void) noexcept { return 0; }
