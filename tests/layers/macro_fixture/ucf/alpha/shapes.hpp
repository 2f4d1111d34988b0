// Bodies in other shapes: the brace on a line of its own, an empty body after qualifiers, a trailing
// return type, a lambda without parameters, a loop, a throw, a class, a bare block, expression statements
// (on a name, a globally qualified name or a parameter, a stream's output, one that starts with <<).
#define ALPHA_NEXT_LINE(T) \
  void alpha_next(T* a)    \
  {                        \
    run(a);                \
  }
#define ALPHA_EMPTY(T) void alpha_empty(T* a) const noexcept {}
#define ALPHA_TRAILING(T) auto alpha_trailing(T* a) -> T {}
#define ALPHA_CAPTURE(x) auto alpha_##x = [&] { run(x); };
#define ALPHA_LOOP(x) do { run(x); } while (0)
#define ALPHA_THROW(x) throw std::bad_alloc()
#define ALPHA_CLASS(p) struct p##_holder { int value; };
#define ALPHA_BLOCK(x) { run(x); }
#define ALPHA_CALL(x) utility::check(x, 1);
#define ALPHA_ADD(x) alpha_total += x;
#define ALPHA_WAIT alpha_queue.wait();
#define ALPHA_RELEASE(p, q) ::sycl::free(p, q);
#define ALPHA_STEPPED(e, step) e = (step); e.wait();
#define ALPHA_SUM(total, x) total += (x);
#define ALPHA_LOG(msg) std::cerr << (msg) << '\n';
#define ALPHA_MORE(msg) << (msg) << '\n';

// Allowed: instances in a namespace block with a registration, an extern block of declarations, a
// value-initialized constant, declarations with attributes and operators, an enumeration, a nested
// instantiation macro, an object built by its constructor, an expression, a registration's namespace
// block straight after an instantiation macro, declarations of a globally qualified type and of a
// parameter's type.
#define ALPHA_INSTANCES(T, R, p)                                                                \
  template sycl::event alpha<T, long, R>(sycl::queue & queue, long n, T* a);                    \
  namespace tavrin::qorv::lapack::internal {                                                    \
  namespace {                                                                                   \
  const road_registration<alpha_roads, T> p##alpha_road{                                        \
      {road::reference, any_arch, "alpha_ref", nullptr, {&alpha<T, long, R>, true}}};           \
  }                                                                                             \
  }
#define ALPHA_C_DECLARATIONS(p) extern "C" { void alpha_##p(long n); }
#define ALPHA_ZERO(T, p) const T alpha_zero_##p = T{};
#define ALPHA_MEMBERS(T) [[nodiscard]] T& operator[](long i) const; T* data();
#define ALPHA_KINDS enum class alpha_kind { one, two };
#define ALPHA_ALL(T) QORV_INSTANTIATE(ALPHA_INSTANCES) std::vector<T> alpha_list(4);
#define ALPHA_REGISTERED(T, R, p)                                                               \
  ALPHA_INSTANCES(T, R, p)                                                                      \
  namespace {                                                                                   \
  const road_registration<alpha_roads, T> p##alpha_second_road{                                 \
      {road::reference, any_arch, "alpha_second", nullptr, {&alpha<T, long, R>, true}}};        \
  }
#define ALPHA_KERNEL(N, ...) ::alpha::wrap<N>(__VA_ARGS__)
#define ALPHA_GLOBAL(T) ::std::vector<T> alpha_values;
#define ALPHA_TYPED(T) T alpha_value; T* alpha_pointer = nullptr;
