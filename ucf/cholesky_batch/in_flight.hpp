// The batched Cholesky factorization with every matrix of a batch in flight at once: no wait
// between matrices, one status word per matrix, one read-back for the whole batch. The road is the
// batch's potrf_batch_plan (include/qorv/potrf.hpp): on a GPU small orders are one launch over the
// batch, one work-item per matrix, larger orders (USM) the blocked driver per matrix with the plan's
// width, all chains submitted before the first wait; on any other device the host LAPACK's batched
// factorization factors the matrices on all cores.
#pragma once

#include <cstdint>
#include <memory>
#include <new>
#include <utility>
#include <vector>

#include <sycl/sycl.hpp>

#include <qorv/checks.hpp>
#include <qorv/errors.hpp>
#include <qorv/events.hpp>
#include <qorv/host_lapack.hpp>
#include <qorv/operand_regions.hpp>
#include <qorv/potrf.hpp>
#include <qorv/verbose.hpp>
#include <tavrin/qorv/exceptions.hpp>

#include "../cholesky/front.hpp"
#include "common.hpp"

namespace tavrin::qorv::lapack::ucf::cholesky_batch {

// Factors matrix b of the batch, seen as its upper factor M (M(i, l) = A(i, l) for upper, A(l, i)
// for lower, both with l >= i), row by row, each row scaled by its pivot's reciprocal as LAPACK's
// unblocked factorization does (a division per row, not per element). A failing pivot at step k
// leaves rows k and below as they came in and records k + 1.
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

// The host LAPACK's batched factorization of the matrices of layout, on all cores; codes[i] receives matrix i's
// status.
template <typename T>
void host_batch(bool upper, std::int64_t n, const batch_layout<T>& layout, std::int64_t lda, std::int64_t batchsize,
                std::int64_t* codes) {
  const char* uplo = upper ? "U" : "L";
  if (layout.host_ptrs != nullptr) {
    const std::int64_t groups = 1;
    internal::host::potrf_batch(uplo, &n, internal::host::host_ptr(layout.host_ptrs), &lda, &groups, &batchsize,
                                codes, 0);
  } else {
    internal::host::potrf_batch_strided(uplo, &n, internal::host::host_ptr(layout.a), &lda, &layout.stride,
                                        &batchsize, codes, 0);
  }
}

// One work-item's matrix, factored as described above batch_layout. A small matrix costs less to factor
// than to fetch: the work-item first asks for the next work-item's matrix (the one its thread most likely
// takes next), so that it arrives while this one is factored.
template <typename T>
struct factor_one {
  // Matrices of at most this many bytes are fetched ahead; a larger one would push the current one out.
  static constexpr std::int64_t fetch_ahead_bytes = 4096;
  batch_layout<T> layout;
  int* words;
  std::int64_t n, lda, count;
  bool upper;
  void operator()(sycl::id<1> id) const {
    namespace leaf = gpu::internal::cholesky;
    using R = real_t<T>;
    const std::int64_t index = static_cast<std::int64_t>(id[0]);
    T* base = layout.device_at(index);
    const std::int64_t bytes = ((n - 1) * lda + n) * static_cast<std::int64_t>(sizeof(T));
    if (bytes <= fetch_ahead_bytes && index + 1 < count) {
      const char* next = reinterpret_cast<const char*>(layout.device_at(index + 1));
      for (std::int64_t b = 0; b < bytes; b += 64) __builtin_prefetch(next + b, 1);
    }
    const auto m = [&](std::int64_t i, std::int64_t l) -> T& { return upper ? base[i + l * lda] : base[l + i * lda]; };
    // The pivots to come, each reduced by the rows finished so far, one row after another: the same
    // subtractions in the same order as a sum over M's column at its own step, without that sum's
    // chain of dependent steps. The batch's plan sends orders up to one_item_order only to this kernel.
    R pivots[internal::potrf_batch_plan<T>::one_item_order];
    for (std::int64_t c = 0; c < n; ++c) pivots[c] = leaf::real_part(m(c, c));
    int word = 0;
    for (std::int64_t k = 0; k < n; ++k) {
      const R d = pivots[k];
      if (leaf::pivot_fails(d)) {
        word = static_cast<int>(k + 1);
        break;
      }
      const R s = sycl::sqrt(d);
      const R reciprocal = R(1) / s;
      m(k, k) = T(s);
      if (!upper) {
        // Lower: M's rows are A's columns, so row k is reduced by the earlier rows down a column of A
        // (unit stride), four earlier columns per pass: each element still takes their products one
        // after another in column order, so the result is that of one column per pass.
        T* column = base + k * lda;
        std::int64_t p = 0;
        for (; p + 3 < k; p += 4) {
          const T f0 = leaf::conj_of(base[k + p * lda]), f1 = leaf::conj_of(base[k + (p + 1) * lda]);
          const T f2 = leaf::conj_of(base[k + (p + 2) * lda]), f3 = leaf::conj_of(base[k + (p + 3) * lda]);
          const T* s0 = base + p * lda;
          const T* s1 = s0 + lda;
          const T* s2 = s1 + lda;
          const T* s3 = s2 + lda;
          for (std::int64_t c = k + 1; c < n; ++c) {
            T x = column[c];
            x -= f0 * s0[c];
            x -= f1 * s1[c];
            x -= f2 * s2[c];
            x -= f3 * s3[c];
            column[c] = x;
          }
        }
        for (; p < k; ++p) {
          const T factor = leaf::conj_of(base[k + p * lda]);
          const T* source = base + p * lda;
          for (std::int64_t c = k + 1; c < n; ++c) column[c] -= factor * source[c];
        }
        for (std::int64_t c = k + 1; c < n; ++c) {
          const T v = column[c] * reciprocal;
          column[c] = v;
          pivots[c] -= leaf::squared_modulus(v);
        }
      } else {
        // Upper: each element of row k is a sum down a column of A (unit stride); four of them at a
        // time, so that four independent chains of products overlap.
        std::int64_t c = k + 1;
        for (; c + 3 < n; c += 4) {
          T x0 = m(k, c), x1 = m(k, c + 1), x2 = m(k, c + 2), x3 = m(k, c + 3);
          const T* above = base + k * lda;
          const T* t0 = base + c * lda;
          const T* t1 = t0 + lda;
          const T* t2 = t1 + lda;
          const T* t3 = t2 + lda;
          for (std::int64_t p = 0; p < k; ++p) {
            const T f = leaf::conj_of(above[p]);
            x0 -= f * t0[p];
            x1 -= f * t1[p];
            x2 -= f * t2[p];
            x3 -= f * t3[p];
          }
          const T v[4] = {x0 * reciprocal, x1 * reciprocal, x2 * reciprocal, x3 * reciprocal};
          for (int q = 0; q < 4; ++q) {
            m(k, c + q) = v[q];
            pivots[c + q] -= leaf::squared_modulus(v[q]);
          }
        }
        for (; c < n; ++c) {
          T x = m(k, c);
          for (std::int64_t p = 0; p < k; ++p) x -= leaf::conj_of(m(p, k)) * m(p, c);
          const T v = x * reciprocal;
          m(k, c) = v;
          pivots[c] -= leaf::squared_modulus(v);
        }
      }
    }
    words[id[0]] = word;
  }
};

// Batches in flight at once: add() submits the factorization of one batch on its plan's road (on a
// GPU, without waiting; on any other device it runs it on all cores), finish() waits once for everything added
// and records every failure in failed, in matrix order with the ids given to add(), with the
// exceptions the single-matrix front throws. Several batches (the groups of a grouped call) may be
// added before one finish(); finish() may be called again after more adds.
template <typename T>
class in_flight {
 public:
  explicit in_flight(sycl::queue& queue) : queue_(queue) {}
  in_flight(const in_flight&) = delete;
  in_flight& operator=(const in_flight&) = delete;
  // The status words stay allocated until every command that writes them has completed, also when a
  // submission threw half way. Left by an exception, a command may have been submitted whose event
  // was never recorded (its record failed, or it came before the one that threw): the queue is
  // drained first.
  ~in_flight() {
    if (!parts_.empty()) {
      try {
        queue_.wait();
      } catch (...) {
        // The exception that is leaving the call is the one the caller sees.
      }
    }
    release();
  }

  // Factors the batchsize matrices of layout after deps as `plan` (made for n and batchsize, in
  // flight) says; first_id is the id of its first matrix.
  void add(const internal::potrf_batch_plan<T>& plan, qorv::uplo uplo, std::int64_t n, const batch_layout<T>& layout,
           std::int64_t lda, std::int64_t batchsize, const std::vector<sycl::event>& deps, std::int64_t first_id = 0) {
    using I = std::int64_t;
    const bool upper = uplo == qorv::uplo::upper;
    part& added = parts_.emplace_back();
    added.first_id = first_id;
    // Memory the batch's bookkeeping cannot have is the library's memory error, before anything runs.
    if (plan.host_task) {
      std::vector<I> codes = utility::host_slots<I>("potrf_batch", batchsize);
      internal::wait_for_earlier_work(queue_, deps);
      host_batch(upper, n, layout, lda, batchsize, codes.data());
      added.host = true;
      added.host_codes = std::move(codes);
      return;
    }
    added.codes = utility::host_slots<int>("potrf_batch", batchsize);
    added.words = sycl::malloc_device<int>(batchsize, queue_);
    if (added.words == nullptr) throw device_bad_alloc("lapack", "potrf_batch", queue_.get_device());
    int* words = added.words;
    if (plan.one_item) {
      done_.push_back(queue_.submit([&](sycl::handler& h) {
        h.depends_on(deps);
        h.parallel_for(sycl::range<1>(static_cast<std::size_t>(batchsize)),
                       factor_one<T>{layout, words, n, lda, batchsize, upper});
      }));
    } else {
      done_.reserve(done_.size() + static_cast<std::size_t>(batchsize));
      for (I i = 0; i < batchsize; ++i) {
        const internal::operand<T*> matrix(layout.host_at(i));
        const internal::operand<int*> word(words + i);
        const std::vector<sycl::event>* dep_list = &deps;
        sycl::event chain;
        done_.push_back(gpu::internal::potrf_rl<T>(plan.single.usm_leaf, queue_, 0, upper, n, matrix, lda, word,
                                                   plan.nb, chain, chain, dep_list));
      }
    }
  }

  void finish(failures& failed) {
    const std::vector<sycl::event> computed = done_;
    for (part& p : parts_) {
      if (!p.host && !p.codes.empty())
        done_.push_back(queue_.memcpy(p.codes.data(), p.words, p.codes.size() * sizeof(int), computed));
    }
    sycl::event::wait(done_);
    for (const part& p : parts_) {
      const std::size_t count = p.host ? p.host_codes.size() : p.codes.size();
      for (std::size_t i = 0; i < count; ++i) {
        failed.attempt(p.first_id + static_cast<std::int64_t>(i), [&] {
          if (p.host) {
            if (p.host_codes[i] < 0) utility::throw_info("host::potrf", p.host_codes[i]);
            if (p.host_codes[i] > 0) cholesky::throw_not_positive(p.host_codes[i]);
          } else if (p.codes[i] != 0) {
            cholesky::throw_not_positive(p.codes[i]);
          }
        });
      }
    }
    release();
  }

 private:
  struct part {
    std::int64_t first_id = 0;
    bool host = false;
    int* words = nullptr;                 // device status words (GPU)
    std::vector<int> codes;               // their host copy
    std::vector<std::int64_t> host_codes; // host LAPACK's statuses (other devices)
  };

  void release() {
    sycl::event::wait(done_);
    for (part& p : parts_)
      if (p.words != nullptr) sycl::free(p.words, queue_);
    parts_.clear();
    done_.clear();
  }

  sycl::queue& queue_;
  std::vector<sycl::event> done_;
  std::vector<part> parts_;
};

// Factors the batchsize matrices of layout after deps as `plan` says and records the failures;
// returns once the whole batch is done.
template <typename T>
void potrf_in_flight(sycl::queue& queue, const internal::potrf_batch_plan<T>& plan, qorv::uplo uplo, std::int64_t n, const batch_layout<T>& layout,
                     std::int64_t lda, std::int64_t batchsize, const std::vector<sycl::event>& deps,
                     failures& failed, std::int64_t first_id = 0) {
  in_flight<T> batch(queue);
  batch.add(plan, uplo, n, layout, lda, batchsize, deps, first_id);
  batch.finish(failed);
}

// The strided batch in one buffer, with every matrix in flight at once: on a GPU one launch over the
// batch (the plan's one-item orders), elsewhere the host LAPACK on all cores through one host
// accessor; one status word per matrix, read back once. Records the failures as potrf_in_flight does.
template <typename T>
void potrf_in_flight(sycl::queue& queue, const internal::potrf_batch_plan<T>& plan, qorv::uplo uplo, std::int64_t n,
                     internal::operand<sycl::buffer<T, 1>> a, std::int64_t lda, std::int64_t stride, std::int64_t batchsize,
                     failures& failed) {
  using I = std::int64_t;
  const bool upper = uplo == qorv::uplo::upper;
  const I extent = (batchsize - 1) * stride + (n - 1) * lda + n;
  std::vector<I> codes(static_cast<std::size_t>(batchsize));
  if (plan.host_task) {
    auto matrices = internal::host_region<sycl::access_mode::read_write>(a, extent);
    batch_layout<T> layout;
    layout.a = &matrices[0];
    layout.stride = stride;
    host_batch(upper, n, layout, lda, batchsize, codes.data());
  } else {
    sycl::buffer<int, 1> words{sycl::range<1>(static_cast<std::size_t>(batchsize))};
    queue.submit([&](sycl::handler& h) {
      auto matrices = internal::region<sycl::access_mode::read_write>(h, a, extent);
      sycl::accessor status(words, h, sycl::write_only, sycl::no_init);
      h.parallel_for(sycl::range<1>(static_cast<std::size_t>(batchsize)), [=](sycl::id<1> id) {
        batch_layout<T> layout;
        layout.a = &matrices[0];
        layout.stride = stride;
        factor_one<T>{layout, &status[0], n, lda, batchsize, upper}(id);
      });
    });
    sycl::host_accessor words_back(words, sycl::read_only);
    for (I i = 0; i < batchsize; ++i) codes[i] = words_back[i];
  }
  for (I i = 0; i < batchsize; ++i) {
    failed.attempt(i, [&] {
      if (codes[i] < 0) utility::throw_info("host::potrf", codes[i]);
      if (codes[i] > 0) cholesky::throw_not_positive(codes[i]);
    });
  }
}

}  // namespace tavrin::qorv::lapack::ucf::cholesky_batch
