// The Cholesky family's and the triangular routines' footprint: potrf, potrs, potri, trtri and trtrs on one
// triangle of operands with rows past the matrix, the other triangle (and a unit diagonal) NaN in the dirty run and
// the imaginary parts of a Hermitian diagonal too, on both devices and memory models, at orders that take each road.
#include <tavrin/qorv/lapack.hpp>

#include "../common/element_types.hpp"
#include "kit.hpp"

namespace lapack = tavrin::qorv::lapack;
using tavrin::qorv::diag;
using tavrin::qorv::transpose;
using tavrin::qorv::uplo;

namespace {

using footprint::array;
using footprint::call_case;
using footprint::I;
using footprint::letter;
using footprint::part;

// A triangular factor of order n: a dominant, positive real diagonal, small entries off it.
template <typename T>
std::vector<T> factor(I n, unsigned seed) {
  std::vector<T> v = footprint::dominant<T>(n, n, seed);
  for (I i = 0; i < n; ++i) v[i + i * n] = T(std::abs(v[i + i * n]));
  return v;
}

template <typename T>
array<T> triangle_matrix(const char* name, uplo u, I n, I ld, const std::vector<T>& v, part p, bool unit,
                         bool hermitian) {
  array<T> a(name, ld * n + 16);
  footprint::place(a, 0, n, n, ld, v, footprint::triangle(letter(u), p, unit, hermitian));
  return a;
}

template <typename T>
array<T> general(const char* name, I m, I n, I ld, const std::vector<T>& v, part p) {
  array<T> a(name, ld * n + 16);
  footprint::place(a, 0, m, n, ld, v, footprint::whole(p));
  return a;
}


template <typename T>
call_case<T> potrf_case(sycl::queue& q, uplo u, I n) {
  const I lda = n + footprint::gap(3);
  const I size = lapack::potrf_scratchpad_size<T>(q, u, n, lda);
  call_case<T> c{std::string("potrf ") + letter(u) + " n=" + std::to_string(n), {}, {}, {}, {}};
  c.values.push_back(triangle_matrix<T>("a", u, n, lda, footprint::positive_definite<T>(n, 21), part::written, false,
                                        lapack::is_complex_v<T>));
  c.values.push_back(footprint::scratchpad<T>(size));
  c.on_usm = [=](sycl::queue& q, const std::vector<T*>& v, const std::vector<I*>&) {
    return footprint::info_of([&] { lapack::potrf(q, u, n, v[0], lda, v[1], size).wait_and_throw(); });
  };
  c.on_buffers = [=](sycl::queue& q, std::vector<sycl::buffer<T>>& v, std::vector<sycl::buffer<I>>&) {
    sycl::buffer<T> s(v[1], sycl::id<1>(0), sycl::range<1>(size));
    return footprint::info_of([&] { lapack::potrf(q, u, n, v[0], lda, s, size); });
  };
  return c;
}

template <typename T>
call_case<T> potri_case(sycl::queue& q, uplo u, I n) {
  const I lda = n + footprint::gap(3);
  const I size = lapack::potri_scratchpad_size<T>(q, u, n, lda);
  call_case<T> c{std::string("potri ") + letter(u) + " n=" + std::to_string(n), {}, {}, {}, {}};
  c.values.push_back(triangle_matrix<T>("a", u, n, lda, factor<T>(n, 22), part::written, false, false));
  c.values.push_back(footprint::scratchpad<T>(size));
  c.on_usm = [=](sycl::queue& q, const std::vector<T*>& v, const std::vector<I*>&) {
    return footprint::info_of([&] { lapack::potri(q, u, n, v[0], lda, v[1], size).wait_and_throw(); });
  };
  c.on_buffers = [=](sycl::queue& q, std::vector<sycl::buffer<T>>& v, std::vector<sycl::buffer<I>>&) {
    sycl::buffer<T> s(v[1], sycl::id<1>(0), sycl::range<1>(size));
    return footprint::info_of([&] { lapack::potri(q, u, n, v[0], lda, s, size); });
  };
  return c;
}

template <typename T>
call_case<T> potrs_case(sycl::queue& q, uplo u, I n, I nrhs) {
  const I lda = n + footprint::gap(3), ldb = n + footprint::gap(5);
  const I size = lapack::potrs_scratchpad_size<T>(q, u, n, nrhs, lda, ldb);
  call_case<T> c{std::string("potrs ") + letter(u) + " n=" + std::to_string(n) + " nrhs=" + std::to_string(nrhs),
                 {}, {}, {}, {}};
  c.values.push_back(triangle_matrix<T>("a", u, n, lda, factor<T>(n, 23), part::read, false, false));
  c.values.push_back(general<T>("b", n, nrhs, ldb, footprint::dominant<T>(n, nrhs, 24), part::written));
  c.values.push_back(footprint::scratchpad<T>(size));
  c.on_usm = [=](sycl::queue& q, const std::vector<T*>& v, const std::vector<I*>&) {
    return footprint::info_of([&] { lapack::potrs(q, u, n, nrhs, v[0], lda, v[1], ldb, v[2], size).wait_and_throw(); });
  };
  c.on_buffers = [=](sycl::queue& q, std::vector<sycl::buffer<T>>& v, std::vector<sycl::buffer<I>>&) {
    sycl::buffer<T> s(v[2], sycl::id<1>(0), sycl::range<1>(std::max<I>(size, 1)));
    return footprint::info_of([&] { lapack::potrs(q, u, n, nrhs, v[0], lda, v[1], ldb, s, size); });
  };
  return c;
}

template <typename T>
call_case<T> trtri_case(sycl::queue& q, uplo u, diag dg, I n) {
  const I lda = n + footprint::gap(3);
  const I size = lapack::trtri_scratchpad_size<T>(q, u, dg, n, lda);
  const bool unit = dg == diag::unit;
  call_case<T> c{std::string("trtri ") + letter(u) + (unit ? "U" : "N") + " n=" + std::to_string(n), {}, {}, {}, {}};
  c.values.push_back(triangle_matrix<T>("a", u, n, lda, factor<T>(n, 25), part::written, unit, false));
  c.values.push_back(footprint::scratchpad<T>(size));
  c.on_usm = [=](sycl::queue& q, const std::vector<T*>& v, const std::vector<I*>&) {
    return footprint::info_of([&] { lapack::trtri(q, u, dg, n, v[0], lda, v[1], size).wait_and_throw(); });
  };
  c.on_buffers = [=](sycl::queue& q, std::vector<sycl::buffer<T>>& v, std::vector<sycl::buffer<I>>&) {
    sycl::buffer<T> s(v[1], sycl::id<1>(0), sycl::range<1>(std::max<I>(size, 1)));
    return footprint::info_of([&] { lapack::trtri(q, u, dg, n, v[0], lda, s, size); });
  };
  return c;
}

template <typename T>
call_case<T> trtrs_case(sycl::queue& q, uplo u, transpose t, diag dg, I n, I nrhs) {
  const I lda = n + footprint::gap(3), ldb = n + footprint::gap(5);
  const I size = lapack::trtrs_scratchpad_size<T>(q, u, t, dg, n, nrhs, lda, ldb);
  const bool unit = dg == diag::unit;
  call_case<T> c{std::string("trtrs ") + letter(u) + letter(t) + (unit ? "U" : "N") + " n=" + std::to_string(n) +
                     " nrhs=" + std::to_string(nrhs),
                 {}, {}, {}, {}};
  c.values.push_back(triangle_matrix<T>("a", u, n, lda, factor<T>(n, 26), part::read, unit, false));
  c.values.push_back(general<T>("b", n, nrhs, ldb, footprint::dominant<T>(n, nrhs, 27), part::written));
  c.values.push_back(footprint::scratchpad<T>(size));
  c.on_usm = [=](sycl::queue& q, const std::vector<T*>& v, const std::vector<I*>&) {
    return footprint::info_of(
        [&] { lapack::trtrs(q, u, t, dg, n, nrhs, v[0], lda, v[1], ldb, v[2], size).wait_and_throw(); });
  };
  c.on_buffers = [=](sycl::queue& q, std::vector<sycl::buffer<T>>& v, std::vector<sycl::buffer<I>>&) {
    sycl::buffer<T> s(v[2], sycl::id<1>(0), sycl::range<1>(size));
    return footprint::info_of([&] { lapack::trtrs(q, u, t, dg, n, nrhs, v[0], lda, v[1], ldb, s, size); });
  };
  return c;
}

template <typename T>
class TriangleFootprint : public ::testing::Test {};
TYPED_TEST_SUITE(TriangleFootprint, qorv_test::element_types);

// potrf: the host copy up to order 128, the blocked driver above (its nested run past 256); potri and trtri: the
// ladder's levels below and above 512; potrs: the fused solve and the two solves.
TYPED_TEST(TriangleFootprint, Cholesky) {
  using T = TypeParam;
  for (const auto d : qorv_test::both_devices) {
    sycl::queue q = qorv_test::make_queue(d);
    for (const footprint::layout& l : footprint::layouts) {
      footprint::current = l;
      SCOPED_TRACE(footprint::name_of(l));
      std::vector<call_case<T>> cases;
      for (const auto u : {uplo::lower, uplo::upper}) {
        for (const I n : {20, 100, 160, 600}) cases.push_back(potrf_case<T>(q, u, n));
        for (const I n : {20, 40, 300}) cases.push_back(potri_case<T>(q, u, n));
        if (footprint::first_layout()) {
          cases.push_back(potrf_case<T>(q, u, 1100));
          cases.push_back(potri_case<T>(q, u, 600));
        }
        for (const I n : {20, 40, 200}) cases.push_back(potrs_case<T>(q, u, n, n == 200 ? 9 : 3));
      }
      footprint::check_all(q, cases);
    }
  }
}

TYPED_TEST(TriangleFootprint, Triangular) {
  using T = TypeParam;
  for (const auto d : qorv_test::both_devices) {
    sycl::queue q = qorv_test::make_queue(d);
    for (const footprint::layout& l : footprint::layouts) {
      footprint::current = l;
      SCOPED_TRACE(footprint::name_of(l));
      std::vector<call_case<T>> cases;
      for (const auto u : {uplo::lower, uplo::upper})
        for (const auto dg : {diag::nonunit, diag::unit}) {
          for (const I n : {20, 40, 600}) cases.push_back(trtri_case<T>(q, u, dg, n));
          for (const auto t : {transpose::nontrans, transpose::trans, transpose::conjtrans})
            for (const I n : {20, 40}) cases.push_back(trtrs_case<T>(q, u, t, dg, n, 3));
        }
      footprint::check_all(q, cases);
    }
  }
}

}  // namespace
