// Every OpenMP offload C entry the library offers, by routine, precision and width, against what the
// library exports: each name must resolve in the loaded library.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct routine {
  // The names after the precision letter, for s, d, c and z (the real and complex forms of the
  // symmetric/Hermitian and orthogonal/unitary routines differ).
  std::vector<std::string> forms;
};

std::vector<std::string> same(const std::string& r) { return {r, r, r, r}; }
std::vector<std::string> real_complex(const std::string& real, const std::string& complex) {
  return {real, real, complex, complex};
}

const std::vector<routine>& routines() {
  static const std::vector<routine> all{
      // LU factorizations, inverse and solve, bidiagonal reduction and SVDs.
      {same("getrf")},
      {same("getrfnp")},
      {same("getri")},
      {same("getrs")},
      {same("getrf_batch_strided")},
      {same("getrfnp_batch_strided")},
      {same("getrf_batch")},
      {same("getrfnp_batch")},
      {same("gebrd")},
      {same("gesvd")},
      {same("gesvda_batch")},
      // Eigen-solvers, tridiagonal reduction and QR iteration, Q generation and application,
      // triangular solve.
      {real_complex("syev", "heev")},
      {real_complex("syevd", "heevd")},
      {real_complex("syevx", "heevx")},
      {real_complex("sygvd", "hegvd")},
      {real_complex("sygvx", "hegvx")},
      {real_complex("sytrd", "hetrd")},
      {same("steqr")},
      {real_complex("orgqr", "ungqr")},
      {real_complex("ormqr", "unmqr")},
      {same("trtrs")},
      // Batched inverses and solves, least squares, QR, the Cholesky family.
      {same("getri_oop_batch")},
      {same("getri_oop_batch_strided")},
      {same("getrs_batch_strided")},
      {same("getrsnp_batch_strided")},
      {same("gels")},
      {same("geqrf")},
      {same("gels_batch_strided")},
      {same("potrf")},
      {same("potri")},
      {same("potrs")},
      {same("trtri")},
  };
  return all;
}

TEST(OmpExportedEntries, EveryEntryIsExportedInBothWidths) {
  void* library = dlopen("libqorv_sycl_lapack.so.5", RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(library, nullptr) << dlerror();
  std::size_t checked = 0;
  for (const routine& r : routines()) {
    for (int p = 0; p < 4; ++p)
      for (const char* width : {"lp64", "ilp64"}) {
        const std::string name = std::string("qorv_lapack_") + "sdcz"[p] + r.forms[p] + "_omp_offload_" + width;
        EXPECT_NE(dlsym(library, name.c_str()), nullptr) << name;
        ++checked;
      }
  }
  EXPECT_EQ(checked, 32u * 8u);
  dlclose(library);
}

}  // namespace
