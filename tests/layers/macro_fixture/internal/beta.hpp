// Declarations only.
#define BETA_DECLARE(ret, name, params) extern ret (*beta_##name) params;
#define BETA_SIG(T) void beta<T>(T* a, long n)
