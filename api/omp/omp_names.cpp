// The exported names of the least-squares, QR and Cholesky-family OpenMP entries, by element type
// and integer type (int: the LP64 entry, long long: the ILP64 one); each entry names its verbose
// line with its own. (solver_entries.hpp declares them; it is not included here, since g++ then
// takes the definitions below for redeclarations and refuses their explicit instantiation.)
#include <complex>
#include <type_traits>

namespace tavrin::qorv::lapack::omp {
namespace {

template <typename T>
constexpr int type_index() {
  return std::is_same_v<T, float> ? 0 : std::is_same_v<T, double> ? 1 : std::is_same_v<T, std::complex<float>> ? 2 : 3;
}
template <typename T, typename I>
constexpr int slot() {
  return 2 * type_index<T>() + (std::is_same_v<I, int> ? 0 : 1);
}

#define QORV_OMP_NAMES(r)                                                                \
  {                                                                                      \
    "qorv_lapack_s" #r "_omp_offload_lp64", "qorv_lapack_s" #r "_omp_offload_ilp64",     \
        "qorv_lapack_d" #r "_omp_offload_lp64", "qorv_lapack_d" #r "_omp_offload_ilp64", \
        "qorv_lapack_c" #r "_omp_offload_lp64", "qorv_lapack_c" #r "_omp_offload_ilp64", \
        "qorv_lapack_z" #r "_omp_offload_lp64", "qorv_lapack_z" #r "_omp_offload_ilp64"  \
  }
constexpr const char* gels[8] = QORV_OMP_NAMES(gels);
constexpr const char* geqrf[8] = QORV_OMP_NAMES(geqrf);
constexpr const char* gels_batch_strided[8] = QORV_OMP_NAMES(gels_batch_strided);
constexpr const char* potrf[8] = QORV_OMP_NAMES(potrf);
constexpr const char* potri[8] = QORV_OMP_NAMES(potri);
constexpr const char* potrs[8] = QORV_OMP_NAMES(potrs);
constexpr const char* trtri[8] = QORV_OMP_NAMES(trtri);
#undef QORV_OMP_NAMES

}  // namespace

#define QORV_OMP_NAME_TABLE(r)                                             \
  template <typename T, typename I>                                        \
  extern const char* const r##_omp_name = r[slot<T, I>()];                 \
  template const char* const r##_omp_name<float, int>;                     \
  template const char* const r##_omp_name<float, long long>;               \
  template const char* const r##_omp_name<double, int>;                    \
  template const char* const r##_omp_name<double, long long>;              \
  template const char* const r##_omp_name<std::complex<float>, int>;       \
  template const char* const r##_omp_name<std::complex<float>, long long>; \
  template const char* const r##_omp_name<std::complex<double>, int>;      \
  template const char* const r##_omp_name<std::complex<double>, long long>;
QORV_OMP_NAME_TABLE(gels)
QORV_OMP_NAME_TABLE(geqrf)
QORV_OMP_NAME_TABLE(gels_batch_strided)
QORV_OMP_NAME_TABLE(potrf)
QORV_OMP_NAME_TABLE(potri)
QORV_OMP_NAME_TABLE(potrs)
QORV_OMP_NAME_TABLE(trtri)
#undef QORV_OMP_NAME_TABLE

}  // namespace tavrin::qorv::lapack::omp
