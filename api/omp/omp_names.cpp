// The exported names of the least-squares, QR and Cholesky-family OpenMP entries, by element type
// and integer type (int: the LP64 entry, long long: the ILP64 one); each entry names its verbose
// line with its own. (solver_entries.hpp declares them; it is not included here, since g++ then
// takes the definitions below for redeclarations and refuses their explicit instantiation.)
#include <complex>
#include <type_traits>

// g++ leaves the instances of a variable template at default visibility whatever -fvisibility says: the pragma
// keeps these names inside the library.
#pragma GCC visibility push(hidden)

namespace tavrin::qorv::lapack::omp {
namespace {

// Turns an element type and an integer type, at compile time, into a pointer to one string
// literal. The two index functions make a position from 0 to 7 out of the type pair, the tables
// hold their strings in that order, and each name template reads its own table at that position.
// The tables are private to this translation unit; the entry templates in solver_entries.hpp reach
// the name variables, which the explicit instantiations emit. The order of the strings and the
// index arithmetic must therefore change together.
template <typename T>
constexpr int type_index() {
  // std::complex<double> has no test of its own: a type that matches none of the three, a const
  // float included, also gets 3 and so takes a z name without a compile error.
  return std::is_same_v<T, float> ? 0 : std::is_same_v<T, double> ? 1 : std::is_same_v<T, std::complex<float>> ? 2 : 3;
}
// Position of a name in its table: the element type picks a pair of strings, the integer type one
// of the two. For std::complex<float> with long long this is 2 * 2 + 1 = 5, the cgels ILP64 string
// in gels; the largest value, 2 * 3 + 1 = 7, is the last element of a table of 8.
template <typename T, typename I>
constexpr int slot() {
  // Anything other than int counts as the ILP64 side, the same split that name_key makes in
  // solver_entries.hpp.
  return 2 * type_index<T>() + (std::is_same_v<I, int> ? 0 : 1);
}

// The pairs run s, d, c, z, with LP64 before ILP64 in each. A ninth string would not compile, but
// leaving one out would: the strings after it would move down one place and the last element would
// be a null pointer.
constexpr const char* gels[8] = {
    "qorv_lapack_sgels_omp_offload_lp64", "qorv_lapack_sgels_omp_offload_ilp64",
    "qorv_lapack_dgels_omp_offload_lp64", "qorv_lapack_dgels_omp_offload_ilp64",
    "qorv_lapack_cgels_omp_offload_lp64", "qorv_lapack_cgels_omp_offload_ilp64",
    "qorv_lapack_zgels_omp_offload_lp64", "qorv_lapack_zgels_omp_offload_ilp64"};
// Same order as gels: double with int gives 2 * 1 + 0 = 2, the dgeqrf LP64 string.
constexpr const char* geqrf[8] = {
    "qorv_lapack_sgeqrf_omp_offload_lp64", "qorv_lapack_sgeqrf_omp_offload_ilp64",
    "qorv_lapack_dgeqrf_omp_offload_lp64", "qorv_lapack_dgeqrf_omp_offload_ilp64",
    "qorv_lapack_cgeqrf_omp_offload_lp64", "qorv_lapack_cgeqrf_omp_offload_ilp64",
    "qorv_lapack_zgeqrf_omp_offload_lp64", "qorv_lapack_zgeqrf_omp_offload_ilp64"};
constexpr const char* gels_batch_strided[8] = {
    "qorv_lapack_sgels_batch_strided_omp_offload_lp64", "qorv_lapack_sgels_batch_strided_omp_offload_ilp64",
    "qorv_lapack_dgels_batch_strided_omp_offload_lp64", "qorv_lapack_dgels_batch_strided_omp_offload_ilp64",
    "qorv_lapack_cgels_batch_strided_omp_offload_lp64", "qorv_lapack_cgels_batch_strided_omp_offload_ilp64",
    "qorv_lapack_zgels_batch_strided_omp_offload_lp64", "qorv_lapack_zgels_batch_strided_omp_offload_ilp64"};
constexpr const char* potrf[8] = {
    "qorv_lapack_spotrf_omp_offload_lp64", "qorv_lapack_spotrf_omp_offload_ilp64",
    "qorv_lapack_dpotrf_omp_offload_lp64", "qorv_lapack_dpotrf_omp_offload_ilp64",
    "qorv_lapack_cpotrf_omp_offload_lp64", "qorv_lapack_cpotrf_omp_offload_ilp64",
    "qorv_lapack_zpotrf_omp_offload_lp64", "qorv_lapack_zpotrf_omp_offload_ilp64"};
// The cholesky template in solver_entries.hpp picks this routine's name or potrf's by its Inverse
// flag, and puts the potri name on both lines it logs.
constexpr const char* potri[8] = {
    "qorv_lapack_spotri_omp_offload_lp64", "qorv_lapack_spotri_omp_offload_ilp64",
    "qorv_lapack_dpotri_omp_offload_lp64", "qorv_lapack_dpotri_omp_offload_ilp64",
    "qorv_lapack_cpotri_omp_offload_lp64", "qorv_lapack_cpotri_omp_offload_ilp64",
    "qorv_lapack_zpotri_omp_offload_lp64", "qorv_lapack_zpotri_omp_offload_ilp64"};
constexpr const char* potrs[8] = {
    "qorv_lapack_spotrs_omp_offload_lp64", "qorv_lapack_spotrs_omp_offload_ilp64",
    "qorv_lapack_dpotrs_omp_offload_lp64", "qorv_lapack_dpotrs_omp_offload_ilp64",
    "qorv_lapack_cpotrs_omp_offload_lp64", "qorv_lapack_cpotrs_omp_offload_ilp64",
    "qorv_lapack_zpotrs_omp_offload_lp64", "qorv_lapack_zpotrs_omp_offload_ilp64"};
constexpr const char* trtri[8] = {
    "qorv_lapack_strtri_omp_offload_lp64", "qorv_lapack_strtri_omp_offload_ilp64",
    "qorv_lapack_dtrtri_omp_offload_lp64", "qorv_lapack_dtrtri_omp_offload_ilp64",
    "qorv_lapack_ctrtri_omp_offload_lp64", "qorv_lapack_ctrtri_omp_offload_ilp64",
    "qorv_lapack_ztrtri_omp_offload_lp64", "qorv_lapack_ztrtri_omp_offload_ilp64"};

}  // namespace

template <typename T, typename I>
extern const char* const gels_omp_name = gels[slot<T, I>()];
// The header's declaration has no initializer, so its users cannot produce the value themselves
// and link against these definitions. An entry whose type pair is dropped here fails at link time,
// not at compile time.
template const char* const gels_omp_name<float, int>;
// No instance for long is needed: name_key turns each integer type but int into long long before
// the lookup.
template const char* const gels_omp_name<float, long long>;
template const char* const gels_omp_name<double, int>;
template const char* const gels_omp_name<double, long long>;
template const char* const gels_omp_name<std::complex<float>, int>;
template const char* const gels_omp_name<std::complex<float>, long long>;
template const char* const gels_omp_name<std::complex<double>, int>;
template const char* const gels_omp_name<std::complex<double>, long long>;

// The geqrf entry hands this name to its argument checks as well as to its log line.
template <typename T, typename I>
extern const char* const geqrf_omp_name = geqrf[slot<T, I>()];
template const char* const geqrf_omp_name<float, int>;
template const char* const geqrf_omp_name<float, long long>;
template const char* const geqrf_omp_name<double, int>;
template const char* const geqrf_omp_name<double, long long>;
template const char* const geqrf_omp_name<std::complex<float>, int>;
template const char* const geqrf_omp_name<std::complex<float>, long long>;
template const char* const geqrf_omp_name<std::complex<double>, int>;
template const char* const geqrf_omp_name<std::complex<double>, long long>;

// Besides the checks and the log line, the batch entry gives this name to the omp::temporaries
// object that supplies its scratch area.
template <typename T, typename I>
extern const char* const gels_batch_strided_omp_name = gels_batch_strided[slot<T, I>()];
template const char* const gels_batch_strided_omp_name<float, int>;
template const char* const gels_batch_strided_omp_name<float, long long>;
template const char* const gels_batch_strided_omp_name<double, int>;
template const char* const gels_batch_strided_omp_name<double, long long>;
template const char* const gels_batch_strided_omp_name<std::complex<float>, int>;
template const char* const gels_batch_strided_omp_name<std::complex<float>, long long>;
template const char* const gels_batch_strided_omp_name<std::complex<double>, int>;
template const char* const gels_batch_strided_omp_name<std::complex<double>, long long>;

template <typename T, typename I>
extern const char* const potrf_omp_name = potrf[slot<T, I>()];
template const char* const potrf_omp_name<float, int>;
template const char* const potrf_omp_name<float, long long>;
template const char* const potrf_omp_name<double, int>;
template const char* const potrf_omp_name<double, long long>;
template const char* const potrf_omp_name<std::complex<float>, int>;
template const char* const potrf_omp_name<std::complex<float>, long long>;
template const char* const potrf_omp_name<std::complex<double>, int>;
template const char* const potrf_omp_name<std::complex<double>, long long>;

// cholesky names this variable and potrf_omp_name in one conditional expression, whichever way
// Inverse is set, so both sets of instances should cover the same type pairs.
template <typename T, typename I>
extern const char* const potri_omp_name = potri[slot<T, I>()];
template const char* const potri_omp_name<float, int>;
template const char* const potri_omp_name<float, long long>;
template const char* const potri_omp_name<double, int>;
template const char* const potri_omp_name<double, long long>;
template const char* const potri_omp_name<std::complex<float>, int>;
template const char* const potri_omp_name<std::complex<float>, long long>;
template const char* const potri_omp_name<std::complex<double>, int>;
template const char* const potri_omp_name<std::complex<double>, long long>;

// The potrs entry uses this name for its own checks and log line; its call to lapack::potrs does
// not pass it on.
template <typename T, typename I>
extern const char* const potrs_omp_name = potrs[slot<T, I>()];
template const char* const potrs_omp_name<float, int>;
template const char* const potrs_omp_name<float, long long>;
template const char* const potrs_omp_name<double, int>;
template const char* const potrs_omp_name<double, long long>;
template const char* const potrs_omp_name<std::complex<float>, int>;
template const char* const potrs_omp_name<std::complex<float>, long long>;
template const char* const potrs_omp_name<std::complex<double>, int>;
template const char* const potrs_omp_name<std::complex<double>, long long>;

template <typename T, typename I>
extern const char* const trtri_omp_name = trtri[slot<T, I>()];
template const char* const trtri_omp_name<float, int>;
template const char* const trtri_omp_name<float, long long>;
template const char* const trtri_omp_name<double, int>;
template const char* const trtri_omp_name<double, long long>;
template const char* const trtri_omp_name<std::complex<float>, int>;
template const char* const trtri_omp_name<std::complex<float>, long long>;
template const char* const trtri_omp_name<std::complex<double>, int>;
// Reads position 7, the end of the trtri table, so it is the instance that would become null if a
// string were missing there.
template const char* const trtri_omp_name<std::complex<double>, long long>;

}  // namespace tavrin::qorv::lapack::omp
#pragma GCC visibility pop
