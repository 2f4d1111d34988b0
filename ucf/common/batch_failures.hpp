// The failure list of a batch: every batch front over single-matrix routines (the loops of
// batch_loop.hpp and the batched Cholesky forms) records a problem's library error under its index
// and raises one batch_error after the last problem.
#pragma once

#include <cstdint>
#include <exception>
#include <utility>
#include <vector>

#include <qorv/errors.hpp>
#include <tavrin/qorv/exceptions.hpp>

namespace tavrin::qorv::lapack::ucf::detail {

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

}  // namespace tavrin::qorv::lapack::ucf::detail
