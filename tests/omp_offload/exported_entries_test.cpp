// Every OpenMP offload C entry the library offers, by routine, precision and width, against what the
// library exports: each name must resolve in the loaded library.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

enum class family { lu_svd, eigen, solvers };

struct routine {
  family from;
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
      {family::lu_svd, same("getrf")},
      {family::lu_svd, same("getrfnp")},
      {family::lu_svd, same("getri")},
      {family::lu_svd, same("getrs")},
      {family::lu_svd, same("getrf_batch_strided")},
      {family::lu_svd, same("getrfnp_batch_strided")},
      {family::lu_svd, same("getrf_batch")},
      {family::lu_svd, same("getrfnp_batch")},
      {family::lu_svd, same("gebrd")},
      {family::lu_svd, same("gesvd")},
      {family::lu_svd, same("gesvda_batch")},
      // Eigen-solvers, tridiagonal reduction and QR iteration, Q generation and application,
      // triangular solve.
      {family::eigen, real_complex("syev", "heev")},
      {family::eigen, real_complex("syevd", "heevd")},
      {family::eigen, real_complex("syevx", "heevx")},
      {family::eigen, real_complex("sygvd", "hegvd")},
      {family::eigen, real_complex("sygvx", "hegvx")},
      {family::eigen, real_complex("sytrd", "hetrd")},
      {family::eigen, same("steqr")},
      {family::eigen, real_complex("orgqr", "ungqr")},
      {family::eigen, real_complex("ormqr", "unmqr")},
      {family::eigen, same("trtrs")},
      // Batched inverses and solves, least squares, QR, the Cholesky family.
      {family::solvers, same("getri_oop_batch")},
      {family::solvers, same("getri_oop_batch_strided")},
      {family::solvers, same("getrs_batch_strided")},
      {family::solvers, same("getrsnp_batch_strided")},
      {family::solvers, same("gels")},
      {family::solvers, same("geqrf")},
      {family::solvers, same("gels_batch_strided")},
      {family::solvers, same("potrf")},
      {family::solvers, same("potri")},
      {family::solvers, same("potrs")},
      {family::solvers, same("trtri")},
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
