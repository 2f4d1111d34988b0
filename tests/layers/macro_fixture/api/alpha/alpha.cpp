// Macros the check refuses (a body, a statement, a lambda) beside the kinds it allows.
#define ALPHA_PUBLIC(T)                                  \
  void alpha(T* a, long n) {                             \
    front<T>(a, n);                                      \
  }
#define ALPHA_STEP(x) \
  if (x) return
#define ALPHA_LAMBDA(T) auto alpha_##T = [&](T v) { use(v); };

#define ALPHA_INSTANTIATE(T, R, p) \
  template void front<T>(T* a, long n); \
  extern template void back<T>(T* a, long n);
#define ALPHA_ROAD(T, R, p)                                                           \
  const road_registration<alpha_roads, T> p##alpha_road{                              \
      {road::reference, any_arch, "alpha_ref", nullptr, {&back<T>, false}}};
#define ALPHA_PROGRAM "static inline int twice(int x){return 2*x;}" \
  "kernel void k(global int* a){a[0]=twice(a[0]);}"
