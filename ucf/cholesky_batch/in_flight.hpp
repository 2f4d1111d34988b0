// The batched Cholesky factorization with every matrix of a batch in flight at once (USM): no wait
// between matrices, one status word per matrix, one read-back for the whole batch. On a GPU small
// orders are one launch over the batch, one work-item per matrix; larger orders get the blocked
// driver per matrix, all chains submitted before the first wait. On any other device the host LAPACK
// factors the matrices on all cores.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include <sycl/sycl.hpp>

#include <qorv/errors.hpp>
#include <qorv/host_lapack.hpp>
#include <qorv/potrf.hpp>
#include <qorv/spread.hpp>
#include <qorv/verbose.hpp>

#include "../cholesky/potrf.hpp"
#include "common.hpp"

namespace tavrin::qorv::lapack::ucf::cholesky_batch {

// Orders up to which one work-item factors a whole matrix: the matrix fits a core's first-level
// cache and the blocked driver's launches would cost more than its arithmetic.
constexpr std::int64_t one_item_order = 64;

// Factors matrix b of the batch, seen as its upper factor M (M(i, l) = A(i, l) for upper, A(l, i)
// for lower, both with l >= i), row by row. A failing pivot at step k leaves rows k and below as
// they came in and records k + 1.
// Where the matrices of a batch are: a pointer array (grouped batches; device-readable `ptrs` and its
// host-readable copy `host_ptrs`), or one allocation with matrix i at a + i * stride.
template <typename T>
struct batch_layout {
  T* a = nullptr;
  std::int64_t stride = 0;
  T* const* ptrs = nullptr;
  T* const* host_ptrs = nullptr;
  T* device_at(std::int64_t i) const { return ptrs != nullptr ? ptrs[i] : a + i * stride; }
  T* host_at(std::int64_t i) const { return host_ptrs != nullptr ? host_ptrs[i] : a + i * stride; }
};

template <typename T>
struct factor_one {
  batch_layout<T> layout;
  int* words;
  std::int64_t n, lda;
  bool upper;
  void operator()(sycl::id<1> id) const {
    namespace leaf = gpu::internal::cholesky;
    using R = real_t<T>;
    T* base = layout.device_at(static_cast<std::int64_t>(id[0]));
    const auto m = [&](std::int64_t i, std::int64_t l) -> T& { return upper ? base[i + l * lda] : base[l + i * lda]; };
    int word = 0;
    for (std::int64_t k = 0; k < n; ++k) {
      R d = leaf::real_part(m(k, k));
      for (std::int64_t p = 0; p < k; ++p) d -= leaf::squared_modulus(m(p, k));
      if (leaf::pivot_fails(d)) {
        word = static_cast<int>(k + 1);
        break;
      }
      const R s = sycl::sqrt(d);
      m(k, k) = T(s);
      for (std::int64_t c = k + 1; c < n; ++c) {
        T x = m(k, c);
        for (std::int64_t p = 0; p < k; ++p) x -= leaf::conj_of(m(p, k)) * m(p, c);
        m(k, c) = x / s;
      }
    }
    words[id[0]] = word;
  }
};

// True when a strided USM batch may run in flight: verbose mode wants its line per matrix, which
// only the one-at-a-time path writes.
inline bool in_flight_allowed(std::int64_t n, std::int64_t batchsize) {
  return internal::verbose_mode() == 0 && n > 0 && batchsize > 0;
}

// Factors the batchsize matrices of layout after deps; records every failure in failed, in matrix
// order with ids from first_id, with the exceptions the single-matrix front throws. Returns once the
// whole batch is done.
template <typename T>
void potrf_in_flight(sycl::queue& queue, qorv::uplo uplo, std::int64_t n, const batch_layout<T>& layout,
                     std::int64_t lda, std::int64_t batchsize, const std::vector<sycl::event>& deps,
                     failures& failed, std::int64_t first_id = 0) {
  using I = std::int64_t;
  const bool upper = uplo == qorv::uplo::upper;
  const double work = static_cast<double>(n) * static_cast<double>(n) * static_cast<double>(n) / 6;
  if (!queue.get_device().is_gpu()) {
    const char* uplo_text = upper ? "U" : "L";
    std::vector<I> codes(static_cast<std::size_t>(batchsize));
    sycl::event::wait(deps);
    internal::spread(batchsize, work, [&](I i) {
      I nn = n, ld = lda;
      internal::host::potrf(uplo_text, &nn, internal::host::host_ptr(layout.host_at(i)), &ld, &codes[i], 1);
    });
    for (I i = 0; i < batchsize; ++i) {
      failed.attempt(first_id + i, [&] {
        if (codes[i] < 0) utility::throw_info("host::potrf", codes[i]);
        if (codes[i] > 0) cholesky::throw_not_positive(codes[i]);
      });
    }
    return;
  }
  // The words stay allocated until every chain that writes them has completed, also when a
  // submission throws half way.
  std::vector<sycl::event> done;
  const auto release = [&](int* p) {
    sycl::event::wait(done);
    sycl::free(p, queue);
  };
  std::unique_ptr<int, decltype(release)> words(sycl::malloc_device<int>(batchsize, queue), release);
  if (words == nullptr) throw std::bad_alloc();
  if (n <= one_item_order) {
    done.push_back(queue.submit([&](sycl::handler& h) {
      h.depends_on(deps);
      h.parallel_for(sycl::range<1>(static_cast<std::size_t>(batchsize)),
                     factor_one<T>{layout, words.get(), n, lda, upper});
    }));
  } else {
    done.reserve(static_cast<std::size_t>(batchsize));
    const I nb = gpu::internal::potrf_block_size<T>(gpu::internal::running_arch(queue), n);
    for (I i = 0; i < batchsize; ++i) {
      T* matrix = layout.host_at(i);
      int* word = words.get() + i;
      const std::vector<sycl::event>* dep_list = &deps;
      sycl::event chain;
      done.push_back(gpu::internal::potrf_rl<T>(queue, 0, upper, n, matrix, lda, word, nb, chain, chain, dep_list, 0));
    }
  }
  std::vector<int> codes(static_cast<std::size_t>(batchsize));
  done.push_back(queue.memcpy(codes.data(), words.get(), codes.size() * sizeof(int), done));
  done.back().wait();
  for (I i = 0; i < batchsize; ++i) {
    failed.attempt(first_id + i, [&] {
      if (codes[i] != 0) cholesky::throw_not_positive(codes[i]);
    });
  }
}

}  // namespace tavrin::qorv::lapack::ucf::cholesky_batch
