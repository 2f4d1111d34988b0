// What the batched Cholesky forms share (the batched solves included): the failure list of a
// batch and the ucf view of one matrix of a pointer array.
#pragma once

#include <cstdint>
#include <exception>
#include <utility>
#include <vector>

#include <qorv/errors.hpp>
#include <qorv/ucf.hpp>
#include <tavrin/qorv/exceptions.hpp>

namespace tavrin::qorv::lapack::ucf::cholesky_batch {

// Failures of the matrices of one batch, in the order they happened (increasing index).
class failures {
 public:
  // Runs step for matrix id. A lapack::exception is recorded and the batch goes on; any other
  // exception leaves the batch at once, dropping what was recorded.
  template <typename Step>
  void attempt(std::int64_t id, Step&& step) {
    try {
      std::forward<Step>(step)();
    } catch (const lapack::exception&) {
      exs_.push_back(std::current_exception());
      ids_.push_back(id);
    }
  }
  // One batch_error of routine for every failure recorded; returns when there is none.
  void throw_if_any(const char* routine) const {
    if (!exs_.empty()) utility::throw_batch_error(routine, exs_, ids_);
  }

 private:
  std::vector<std::exception_ptr> exs_;
  std::vector<std::int64_t> ids_;
};

// The n x n matrix at p with leading dimension ld; a null p gives a view without storage.
template <typename T>
mem<T, api::usm, 2> matrix_at(T* p, std::int64_t n, std::int64_t ld) {
  return matrix_view(usm_vector(p, 0), 0, n, n, ld);
}

}  // namespace tavrin::qorv::lapack::ucf::cholesky_batch
