// The hybrid LU of the data-centre GPU with one panel of look-ahead. Panel k travels to the host
// before the update by panel k-1 has reached it; the host applies that update to its copy itself
// (interchanges, triangular solve, product) and factors it, while the device applies panel k-1 to
// every column right of panel k. Host and device exchange panels through two alternating halves of
// the scratchpad and of the pinned host buffer, each half a panel of t rows (packed, leading
// dimension t) followed by its pivots.
//
// The device updates panel k+1's columns before the rest, and panel k+1 leaves for the host as soon as
// they are done: it crosses while the device updates the rest of the matrix and the host factors panel k,
// so the host finds it waiting instead of waiting for the whole update and two copies. Its second leg
// lands in the host half of panel k-1, and so is sent only once the host has read panel k-1 there (the
// look-ahead update of panel k). Panel k+2's columns are updated apart from the rest as well, so that the
// update of panel k+1's columns in the next step waits only for them, not for the whole trailing matrix.
#include <algorithm>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include <sycl/sycl.hpp>

#include <qorv/device_blas.hpp>
#include <qorv/events.hpp>
#include <qorv/getrf.hpp>
#include <qorv/host_blas.hpp>
#include <qorv/host_lapack.hpp>
#include <qorv/kernels.hpp>
#include <qorv/laswp.hpp>
#include <qorv/types.hpp>

namespace tavrin::qorv::lapack::internal::usm::opt {

// The panel width for `left` columns still to be factored over `rows` rows (from the panel's diagonal
// down). Each step gives the host about 1.5 rows jb^2 multiply-adds on one core (the look-ahead update and
// the panel) beside the device's rows (left - jb) jb on the rest of the machine, so until some 20 jb
// columns are left the host bounds the step, and a narrower panel shortens it at the price of more steps,
// whose fixed costs (copies, launches, waits) do not grow with the rows. A complex multiply-add is four
// real ones, which makes those fixed costs a smaller share and the best panel narrower. Tall remainders,
// of at least eight times as many rows as columns, take 64 columns up to 640 left: at 96 the 8192 x 512 LU
// kept the device idle for most of each step. Chosen from the times of every shape and type of
// `bench_whole_machine --benchmark_filter='shapes/getrf/.*/alternating_gpu_code6/'` at fixed widths of 48
// to 192: real matrices ran fastest at 96 up to order 3000 and at 128 at 4096, complex ones at 64.
std::int64_t getrf_panel_width(std::int64_t left, std::int64_t rows, bool complex) {
  if (left <= 192 || (left <= 640 && rows / 8 >= left)) return 64;
  if (complex && left <= 3072) return 64;
  if (left <= (complex ? 4096 : 2048)) return 96;
  if (left <= 4096) return 128;
  if (left <= 8192) return 160;
  if (left <= 9216) return 192;
  if (left <= 14336) return 224;
  return 256;
}

namespace {

// Where a panel's parts lie inside a half: the packed block of t x jb elements, then its pivots on the
// next 8-byte boundary (a float block of odd size would otherwise leave them misaligned).
template <typename T>
std::int64_t* half_pivots(T* half, std::int64_t t, std::int64_t jb) {
  return reinterpret_cast<std::int64_t*>(half + int64_region<T>(t * jb));
}

}  // namespace

// The device steps take the plans the call's getrf_plan carries: its interchanges (swaps) and GPU
// BLAS calls (blas).
template <typename T, typename I, typename R>
sycl::event getrf(const getrf_plan<T>& plan, sycl::queue& queue, I m, I n, T* a, I lda, I* ipiv, T* scratchpad,
                  I scratchpad_size, I* info, T* host_work, I host_work_size, const std::vector<sycl::event>& deps) {
  namespace blas3 = device_blas;
  constexpr transpose nt = transpose::nontrans;
  (void)scratchpad_size;
  (void)host_work_size;
  const sycl::event e0 = usm::set(queue, I(0), info, deps);
  const I k_all = std::min(m, n);
  if (k_all < 1) return e0;
  // Each half: the widest panel and its pivots (getrf_wide_half, which the plan sizes the call by).
  const I half = getrf_wide_half<T>(m, n);
  const auto width = [&](I first) {
    return first < k_all ? std::min(getrf_panel_width(n - first, m - first, is_complex_v<T>), k_all - first) : 0;
  };
  // Panel `panel` (columns from `column`, rows from `row` down) packed into its device half.
  const auto stage = [&](I panel, I row, I column, I columns, const sycl::event& after) {
    return usm::copy(queue, m - row, columns, static_cast<const T*>(a + row + column * lda), lda,
                     scratchpad + (panel % 2) * half, m - row, {after});
  };
  // The same panel from its device half to its host half.
  const auto send = [&](I panel, I row, I columns, const sycl::event& after) {
    return usm::copy(queue, static_cast<const T*>(scratchpad + (panel % 2) * half), host_work + (panel % 2) * half,
                     (m - row) * columns, {after});
  };
  sycl::event x = send(0, 0, width(0), stage(0, 0, 0, width(0), e0)), u, p;
  I acc = 0;
  // The previous panel: width, rows, host diagonal block and host pivots.
  I jb_prev = 0, t_prev = 0;
  T* diag_prev = nullptr;
  const std::int64_t* piv_prev = nullptr;
  I o = 0, r = 0, o_last = 0, jb_last = 0;
  // Each panel's first column and width, for the interchanges of the panels after it (at the end), and the
  // events of every panel's columns and pivots written back (each step's uploads wait for nothing on the device).
  std::vector<std::pair<I, I>> panels;
  std::vector<sycl::event> written;
  // The host's steps run while the device updates the trailing matrix.
  const host::single_core_calls one_core;
  // The update of the panel after next (see below), and every update, which the interchanges at the end follow.
  std::optional<sycl::event> following;
  std::vector<sycl::event> updates;
  for (I k = 0; o < k_all; ++k) {
    const I jb = width(o);
    r = k == 0 ? 0 : o - jb_prev;
    const I t = m - r;
    T* const dev = scratchpad + (k % 2) * half;
    T* const host = host_work + (k % 2) * half;
    std::int64_t* const dev_piv = half_pivots(dev, t, jb);
    std::int64_t* const host_piv = half_pivots(host, t, jb);

    // The previous panel's update of columns [c, c + s): its interchanges, solve and product.
    const auto update = [&](I c, I s, const std::vector<sycl::event>& after) {
      sycl::event e = usm::laswp<T, I, R>(plan.swaps, queue, s, a + c * lda, lda, lda, r + 1, o, ipiv, I(1), after);
      e = blas3::trsm(queue, plan.blas, side::left, uplo::lower, nt, diag::unit, jb_prev, s, T(1),
                      operand(a + r + r * lda), lda, operand(a + r + c * lda), lda, std::vector<sycl::event>{e});
      return blas3::gemm(queue, plan.blas, nt, nt, m - o, s, jb_prev, T(-1), operand(a + o + r * lda), lda,
                         operand(a + r + c * lda), lda, T(1), operand(a + o + c * lda), lda,
                         std::vector<sycl::event>{e});
    };
    const I q = o + jb, jb_next = width(q);
    sycl::event next;
    if (k == 0) {
      if (jb_next > 0) next = stage(1, 0, q, jb_next, e0);
    } else if (q < n) {
      // Three updates on disjoint columns, each after the one before it on the same columns (two steps of
      // look-ahead): panel k+1's columns, which then leave for the host; panel k+2's, which the next step's
      // first update then waits for instead of the whole rest; and the rest.
      const I first = jb_next > 0 && jb_next < n - q ? jb_next : n - q;
      const sycl::event u1 = update(q, first, {p, following.value_or(u)});
      updates.push_back(u1);
      if (jb_next > 0) next = stage(k + 1, o, q, jb_next, u1);
      following.reset();
      const I q2 = q + first;
      if (q2 < n) {
        const I jb2 = width(q2), second = jb2 > 0 && jb2 < n - q2 ? jb2 : n - q2;
        following = update(q2, second, {p, u});
        updates.push_back(*following);
        if (q2 + second < n) {
          u = update(q2 + second, n - q2 - second, {p, u});
          updates.push_back(u);
        }
      }
    }
    x.wait_and_throw();

    if (k >= 1) {
      const I one = 1, mo = m - o;
      const T alpha(1), minus(-1), beta(1);
      using host_blas = adapter::host_blas<T>;
      host::laswp(&jb, host::host_ptr(host), &t, &one, &jb_prev, piv_prev, &one);
      host_blas::trsm("L", "L", "N", "U", &jb_prev, &jb, host::host_ptr(&alpha), host::host_ptr(diag_prev), &t_prev,
                      host::host_ptr(host), &t, 1, 1, 1, 1);
      host_blas::gemm("N", "N", &mo, &jb, &jb_prev, host::host_ptr(&minus), host::host_ptr(diag_prev + jb_prev),
                      &t_prev, host::host_ptr(host), &t, host::host_ptr(&beta), host::host_ptr(host + jb_prev), &t, 1,
                      1);
    }
    // The host has read the previous panel: the next one lands in its half while this one is factored.
    if (jb_next > 0) next = send(k + 1, o, jb_next, next);
    {
      const I mo = m - o;
      I local = 0;
      host::getrf(&mo, &jb, host::host_ptr(host + (o - r)), &t, host_piv, &local);
      if (acc == 0 && local != 0) acc = o + local;
    }
    jb_prev = jb, t_prev = t, diag_prev = host + (o - r), piv_prev = host_piv;

    const I moved = int64_region<T>(t * jb) + int64_elements<T>(jb);
    p = usm::copy(queue, static_cast<const T*>(host), dev, moved, {});
    p = usm::copy(queue, static_cast<const I*>(dev_piv), ipiv + o, jb, {p});
    if (o > 0) p = usm::incr(queue, jb, o, ipiv + o, {p});
    p = usm::copy(queue, t, jb, static_cast<const T*>(dev), t, a + r + o * lda, lda, {p});
    x = next;
    o_last = o, jb_last = jb;
    panels.emplace_back(o, jb);
    written.push_back(p);
    o += jb;
  }
  // The columns of each panel take the interchanges of all the panels after it in one pass, where every step
  // would walk all the columns left of its panel again for its own, and interchanges are a fair share of the LU's
  // processor time: nothing reads a panel's columns after the update that follows it, which read them in the
  // order the trailing columns then had, and each column's exchanges keep their order.
  written.push_back(u);
  written.insert(written.end(), updates.begin(), updates.end());
  std::vector<sycl::event> left = written;
  for (const auto& [first, columns] : panels)
    if (first + columns < k_all)
      left.push_back(usm::laswp<T, I, R>(plan.swaps, queue, columns, a + first * lda, lda, lda, first + columns + 1,
                                         k_all, ipiv, I(1), written));
  const sycl::event l = usm::coalesce(queue, left);
  if (n > m) {
    std::vector<sycl::event> after = updates;
    after.push_back(p);
    u = usm::laswp<T, I, R>(plan.swaps, queue, n - m, a + m * lda, lda, lda, o_last + 1, m, ipiv, I(1), after);
    u = blas3::trsm(queue, plan.blas, side::left, uplo::lower, nt, diag::unit, jb_last, n - m, T(1),
                    operand(a + o_last + o_last * lda), lda, operand(a + o_last + m * lda), lda,
                    std::vector<sycl::event>{u});
  }
  sycl::event result = usm::coalesce(queue, {p, u, l});
  if (acc != 0) result = usm::set(queue, acc, info, {result});
  return result;
}

#define QORV_GETRF_USM_OPT(T, R, p)                                                                             \
  template sycl::event getrf<T, long, R>(const getrf_plan<T>& plan, sycl::queue& queue, long m, long n, T* a,   \
                                         long lda, long* ipiv, T* scratchpad, long scratchpad_size, long* info, \
                                         T* host_work, long host_work_size, const std::vector<sycl::event>& deps);
QORV_INSTANTIATE(QORV_GETRF_USM_OPT)
#undef QORV_GETRF_USM_OPT

}  // namespace tavrin::qorv::lapack::internal::usm::opt

// The blocked getrf of architecture code 6 in the road table, for every element type.
namespace tavrin::qorv::lapack::internal {
namespace {
#define QORV_GETRF_USM_OPT_ROAD(T, R, p)                                                                    \
  const road_registration<getrf_roads, T> p##getrf_opt_road{                                                \
      {road::optimized, data_centre_arch, "getrf_usm_opt", nullptr, {&usm::opt::getrf<T, long, R>, true}}};
QORV_INSTANTIATE(QORV_GETRF_USM_OPT_ROAD)
#undef QORV_GETRF_USM_OPT_ROAD
}  // namespace
}  // namespace tavrin::qorv::lapack::internal
