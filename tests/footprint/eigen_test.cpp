// The Hermitian reductions and eigen-solvers' footprint on the CPU device, whose calls run the host library on a
// copy of the matrix with room past it (complex types, an upper triangle): hetrd, heevd and hegvd without
// eigenvectors keep to the referenced triangle of A, and with them write it whole. Their real outputs (d, e, w)
// are the call's own allocations, not checked here.
#include <tavrin/qorv/lapack.hpp>

#include "../common/footprint_kit.hpp"

namespace lapack = tavrin::qorv::lapack;
using tavrin::qorv::job;
using tavrin::qorv::uplo;

namespace {

using footprint::array;
using footprint::call_case;
using footprint::I;
using footprint::letter;
using footprint::part;

template <typename T>
using real_of = typename T::value_type;

// With `diag_im`, the imaginary parts of the diagonal are not read (NaN in the dirty run); the host library's
// reduction leaves such a part where it was on some of the diagonal, so hetrd's are zero in both runs.
template <typename T>
array<T> hermitian(const char* name, uplo u, I n, I ld, unsigned seed, part p, bool diag_im = true) {
  array<T> a(name, ld * n + 16);
  footprint::place(a, 0, n, n, ld, footprint::positive_definite<T>(n, seed),
                   footprint::triangle(letter(u), p, false, diag_im));
  return a;
}

// With eigenvectors the call writes A whole: its other triangle too, which it does not read.
template <typename T>
void vectors_over(array<T>& a, uplo u, I n, I lda) {
  for (I j = 0; j < n; ++j)
    for (I i = 0; i < n; ++i)
      if (u == uplo::upper ? i > j : i < j) a.set(i + j * lda, part::output, T{});
}

// Real outputs of n elements each in shared USM, for the length of one call.
template <typename R>
struct real_outputs {
  sycl::queue& q;
  R* p;
  real_outputs(sycl::queue& queue, I n) : q(queue), p(sycl::malloc_shared<R>(std::size_t(n) * 2, queue)) {}
  ~real_outputs() { sycl::free(p, q); }
};

template <typename T>
call_case<T> hetrd_case(sycl::queue& q, uplo u, I n) {
  const I lda = n + footprint::gap(3);
  const I size = lapack::hetrd_scratchpad_size<T>(q, u, n, lda);
  call_case<T> c{std::string("hetrd ") + letter(u) + " n=" + std::to_string(n), {}, {}, {}, {}};
  c.values.push_back(hermitian<T>("a", u, n, lda, 31, part::written, false));
  array<T> tau("tau", n + 8);
  for (I k = 0; k + 1 < n; ++k) tau.set(k, part::output, T{});
  c.values.push_back(tau);
  c.values.push_back(footprint::scratchpad<T>(size));
  c.on_usm = [=](sycl::queue& q, const std::vector<T*>& v, const std::vector<I*>&) {
    real_outputs<real_of<T>> de(q, n);
    return footprint::info_of(
        [&] { lapack::hetrd(q, u, n, v[0], lda, de.p, de.p + n, v[1], v[2], size).wait_and_throw(); });
  };
  return c;
}

template <typename T>
call_case<T> heevd_case(sycl::queue& q, job jz, uplo u, I n) {
  const I lda = n + footprint::gap(3);
  const I size = lapack::heevd_scratchpad_size<T>(q, jz, u, n, lda);
  call_case<T> c{std::string("heevd ") + (jz == job::vec ? "V " : "N ") + letter(u) + " n=" + std::to_string(n), {},
                 {}, {}, {}};
  // Without eigenvectors the referenced triangle of A is destroyed (not compared).
  array<T> a = hermitian<T>("a", u, n, lda, 32, part::written);
  if (jz == job::vec) vectors_over(a, u, n, lda);
  c.values.push_back(a);
  c.values.push_back(footprint::scratchpad<T>(size));
  c.compared = jz == job::vec;
  c.on_usm = [=](sycl::queue& q, const std::vector<T*>& v, const std::vector<I*>&) {
    real_outputs<real_of<T>> w(q, n);
    return footprint::info_of([&] { lapack::heevd(q, jz, u, n, v[0], lda, w.p, v[1], size).wait_and_throw(); });
  };
  return c;
}

template <typename T>
call_case<T> hegvd_case(sycl::queue& q, job jz, uplo u, I n) {
  const I lda = n + footprint::gap(3), ldb = n + footprint::gap(5);
  const I size = lapack::hegvd_scratchpad_size<T>(q, 1, jz, u, n, lda, ldb);
  call_case<T> c{std::string("hegvd ") + (jz == job::vec ? "V " : "N ") + letter(u) + " n=" + std::to_string(n), {},
                 {}, {}, {}};
  array<T> a = hermitian<T>("a", u, n, lda, 33, part::written);
  if (jz == job::vec) vectors_over(a, u, n, lda);
  c.values.push_back(a);
  c.values.push_back(hermitian<T>("b", u, n, ldb, 34, part::written));
  c.values.push_back(footprint::scratchpad<T>(size));
  c.compared = jz == job::vec;
  c.on_usm = [=](sycl::queue& q, const std::vector<T*>& v, const std::vector<I*>&) {
    real_outputs<real_of<T>> w(q, n);
    return footprint::info_of(
        [&] { lapack::hegvd(q, 1, jz, u, n, v[0], lda, v[1], ldb, w.p, v[2], size).wait_and_throw(); });
  };
  return c;
}

template <typename T>
class EigenFootprint : public ::testing::Test {};
using complex_types = ::testing::Types<std::complex<float>, std::complex<double>>;
TYPED_TEST_SUITE(EigenFootprint, complex_types);

TYPED_TEST(EigenFootprint, HermitianOnTheCpuDevice) {
  using T = TypeParam;
  sycl::queue q = qorv_test::make_queue(qorv_test::device_kind::cpu);
  footprint::each_layout([&] {
    std::vector<call_case<T>> cases;
    for (const auto u : {uplo::lower, uplo::upper})
      for (const I n : {20, 130}) {
        cases.push_back(hetrd_case<T>(q, u, n));
        for (const auto jz : {job::novec, job::vec}) {
          cases.push_back(heevd_case<T>(q, jz, u, n));
          cases.push_back(hegvd_case<T>(q, jz, u, n));
        }
      }
    footprint::check_all(q, cases, {footprint::model::shared});
  });
}

}  // namespace
