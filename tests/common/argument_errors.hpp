// The checks of argument errors shared by the front-end suites: the call must throw
// lapack::invalid_argument whose info() is minus the position and whose text is the library's own,
// with the parameter's name where the routine reports it.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <type_traits>

#include <gtest/gtest.h>
#include <tavrin/qorv/lapack.hpp>

#include "callable.hpp"

namespace qorv_test {

// The library's text of an argument error at the 1-based position; a non-empty name is quoted
// after the position.
inline std::string illegal_argument_text(const std::string& routine, long position, const std::string& name = {}) {
  std::string text =
      "tavrin::qorv::lapack::" + routine + ": invalid argument: On entry, parameter " + std::to_string(position);
  if (!name.empty()) text += " (aka '" + name + "')";
  return text + " had an illegal value";
}

// The check itself is written once; each call site only instantiates the one-line thunk that runs
// its lambda (at the suites' -O0 a body per lambda was a kilobyte of code, three hundred times over).
inline void expect_illegal_argument_of(void (*run)(void*), void* call, const std::string& routine, long position,
                                       const std::string& name) {
  try {
    run(call);
    ADD_FAILURE() << routine << ": no exception for parameter " << position;
  } catch (const tavrin::qorv::lapack::invalid_argument& e) {
    EXPECT_EQ(e.info(), -position);
    EXPECT_EQ(std::string(e.what()), illegal_argument_text(routine, position, name));
  }
}

template <typename Call>
void expect_illegal_argument(Call&& call, const std::string& routine, long position, const std::string& name = {}) {
  using C = std::remove_reference_t<Call>;
  void* held = const_cast<void*>(static_cast<const void*>(&call));
  expect_illegal_argument_of([](void* c) { (*static_cast<C*>(c))(); }, held, routine, position, name);
}

// The argument error of a call as the routine it names, the position (minus info()) and what();
// a call that throws none gives position 0 and empty texts. Other exceptions pass through.
struct argument_failure {
  std::string routine;
  long position = 0;
  std::string what;
};
inline argument_failure failure_of(const qorv_test::callable<void()>& call) {
  try {
    call();
  } catch (const tavrin::qorv::lapack::invalid_argument& e) {
    const std::string text = e.what();
    const std::string prefix = "tavrin::qorv::lapack::";
    const std::size_t colon = text.find(':', prefix.size());
    return {text.substr(prefix.size(), colon - prefix.size()), -e.info(), text};
  }
  return {};
}

}  // namespace qorv_test
