// The binding `reference` of the system's 32-bit reference LAPACK and BLAS, loaded into the same process,
// with the face of `ours`, so that a test body written once runs through both.
#ifndef QORV_CORE_HOST_BINDINGS_HPP
#define QORV_CORE_HOST_BINDINGS_HPP

#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>

#include "core_test_support.hpp"

namespace core_test {

// The reference library is opened privately, as the core opens its host library: both export the same
// names, and a sanitized build opens the host library without RTLD_DEEPBIND, so a reference library in
// the global scope would capture the host library's own internal calls.
inline void* reference_symbol(const char* name) {
  static void* const library = [] {
    void* handle = dlopen(CORE_TEST_REFERENCE_LAPACK, RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
      std::fprintf(stderr, "cannot open the reference LAPACK: %s\n", dlerror());
      std::abort();
    }
    return handle;
  }();
  void* symbol = dlsym(library, name);
  if (symbol == nullptr) {
    std::fprintf(stderr, "the reference LAPACK lacks %s\n", name);
    std::abort();
  }
  return symbol;
}

// The reference routines have the argument lists of the library's tables with 32-bit integers.
#define QORV_INT int
struct reference {
  using integer = int;
#define CORE_TEST_MEMBER(p, stem, params, args, query)                                                  \
  static void stem params {                                                                             \
    static const auto routine = reinterpret_cast<void(*) params>(reference_symbol(#p #stem "_"));      \
    routine args;                                                                                       \
  }
  QORV_CORE_LAPACK_TABLE(CORE_TEST_MEMBER)
  QORV_CORE_LAPACK_CHECKED_TABLE(CORE_TEST_MEMBER)
  QORV_CORE_BLAS_TABLE(CORE_TEST_MEMBER)
#undef CORE_TEST_MEMBER
  template <typename R>
  static R lamch(R, const char* cmach) {
    using lamch_t = R (*)(const char*, size_t);
    static const auto routine =
        reinterpret_cast<lamch_t>(reference_symbol(std::is_same_v<R, float> ? "slamch_" : "dlamch_"));
    return routine(cmach, 1);
  }
};
#undef QORV_INT

// Runs `run` (a generic callable taking a binding and returning an outcome) through both bindings and
// expects the results to agree within factor * eps of T.
template <typename T, typename Run>
void expect_same_as_reference(const std::string& what, Run run, double factor = 1000) {
  SCOPED_TRACE(what);
  const outcome mine = run(ours{});
  const outcome theirs = run(reference{});
  expect_agree(mine, theirs, factor * eps<T>, what);
}

// A matrix shape with its leading dimension.
struct shape {
  int64_t m;
  int64_t n;
  int64_t pad;
  int64_t ld() const { return std::max<int64_t>(1, m) + pad; }
  std::string name() const {
    return std::to_string(m) + "x" + std::to_string(n) + (pad != 0 ? " ld+" + std::to_string(pad) : "");
  }
};

// Sizes 0 and 1, tall, wide and square, with and without padding rows.
inline const std::vector<shape> general_shapes = {{0, 0, 0}, {0, 3, 0}, {1, 1, 0}, {5, 3, 2},
                                                  {3, 5, 0}, {6, 6, 1}, {9, 4, 0}};
// Orders of square problems.
inline const std::vector<int64_t> orders = {0, 1, 4, 7};

}  // namespace core_test

// Calls the real-type routine or its complex counterpart of the same argument list.
#define CORE_TEST_CALL(L, T, real_routine, complex_routine, ...) \
  do {                                                          \
    if constexpr (::core_test::is_complex<T>) {                 \
      L::complex_routine(__VA_ARGS__);                          \
    } else {                                                    \
      L::real_routine(__VA_ARGS__);                             \
    }                                                           \
  } while (0)

#endif
