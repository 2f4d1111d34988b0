// Composition of the argument, computation and batch error messages of both interface generations.
#include <qorv/errors.hpp>

#include <algorithm>

namespace tavrin::qorv::lapack {
namespace {

// position is the positive argument number; the exception carries it negated, as LAPACK does with
// info. Position 3 with name lda gives "On entry, parameter 3 (aka 'lda') had an illegal value"
// and code -3; an empty name drops the bracket.
[[noreturn]] void throw_argument_text(const std::string& function, std::int64_t position, const std::string& name) {
  std::string text = "On entry, parameter " + std::to_string(position);
  if (!name.empty()) text += " (aka '" + name + "')";
  text += " had an illegal value";
  throw lapack::invalid_argument(function, text, -position);
}

}  // namespace

namespace internal {

// The shift acts on negative codes alone: info -5 with shift 1 becomes -6 and is thrown as
// parameter 6, while info 5 is thrown as a computation error with 5 whatever the shift is.
std::int64_t error_sycl(const char* name, std::int64_t info, std::int64_t shift) {
  const std::int64_t d = info < 0 ? info - shift : info;
  if (d == 0) return 0;
  if (d < 0) throw_argument_text(name, -d, std::string());
  throw lapack::computation_error(name, "info = " + std::to_string(d), d);
}

}  // namespace internal

namespace utility {

void throw_invalid_argument(const std::string& function, std::int64_t position, const std::string& name) {
  throw_argument_text(function, position, name);
}

void throw_computation_error(const std::string& function, std::int64_t info, const std::string& text) {
  std::string message = "info = " + std::to_string(info);
  if (!text.empty()) message += ": " + text;
  throw lapack::computation_error(function, message, info);
}

void throw_info(const std::string& function, std::int64_t info) {
  if (info < 0) throw_invalid_argument(function, -info, std::string());
  if (info > 0) throw_computation_error(function, info, std::string());
}

// Entry i of exs belongs to entry i of ids. With 25 failures the text quotes 10, but the code is
// 25 and both full lists travel with the exception.
void throw_batch_error(const std::string& function, const std::vector<std::exception_ptr>& exs,
                       const std::vector<std::int64_t>& ids) {
  const std::size_t n = exs.size();
  const std::size_t k = std::min<std::size_t>(n, 10);
  std::string message = std::to_string(n) + " batch calculations failed. Printing the first " + std::to_string(k) +
                        " exceptions. Use ids() and exs() for the full list.";
  // at() throws std::out_of_range if ids is shorter than the quoted part, and a null entry ends in
  // std::bad_exception, since std::rethrow_exception needs a pointer that holds an exception.
  for (std::size_t i = 0; i < k; ++i) {
    std::string line = "\n\tbatch id " + std::to_string(ids.at(i)) + ": ";
    if (!exs[i]) throw std::bad_exception();
    // Only the library's and the runtime's exceptions are quoted; any other type escapes as it is.
    try {
      std::rethrow_exception(exs[i]);
    } catch (const tavrin::qorv::exception& e) {
      line += e.what();
    } catch (const sycl::exception& e) {
      line += e.what();
    }
    message += line;
  }
  throw lapack::batch_error(function, message, static_cast<std::int64_t>(n), ids, exs);
}

}  // namespace utility
}  // namespace tavrin::qorv::lapack
