// The binding `reference` of the system's 32-bit reference LAPACK and BLAS, linked into the same process,
// with the face of `ours`, so that a test body written once runs through both.
#ifndef QORV_CORE_HOST_BINDINGS_HPP
#define QORV_CORE_HOST_BINDINGS_HPP

#include "core_test_support.hpp"

// The reference routines have the argument lists of the library's tables with 32-bit integers.
#define QORV_INT int
extern "C" {
#define CORE_TEST_DECLARE(p, stem, params, args, query) void p##stem##_ params;
QORV_CORE_LAPACK_TABLE(CORE_TEST_DECLARE)
QORV_CORE_LAPACK_CHECKED_TABLE(CORE_TEST_DECLARE)
QORV_CORE_BLAS_TABLE(CORE_TEST_DECLARE)
#undef CORE_TEST_DECLARE
float slamch_(const char* cmach, size_t cmach_len);
double dlamch_(const char* cmach, size_t cmach_len);
}

namespace core_test {

struct reference {
  using integer = int;
#define CORE_TEST_MEMBER(p, stem, params, args, query) \
  static void stem params { p##stem##_ args; }
  QORV_CORE_LAPACK_TABLE(CORE_TEST_MEMBER)
  QORV_CORE_LAPACK_CHECKED_TABLE(CORE_TEST_MEMBER)
  QORV_CORE_BLAS_TABLE(CORE_TEST_MEMBER)
#undef CORE_TEST_MEMBER
  static float lamch(float, const char* cmach) { return slamch_(cmach, 1); }
  static double lamch(double, const char* cmach) { return dlamch_(cmach, 1); }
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
