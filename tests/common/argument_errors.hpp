// The check of an argument error shared by the front-end suites: the call must throw
// lapack::invalid_argument whose info() is minus the position and whose text is the library's own.
#pragma once

#include <string>

#include <gtest/gtest.h>
#include <tavrin/qorv/lapack.hpp>

namespace qorv_test {

template <typename Call>
void expect_illegal_argument(Call&& call, const std::string& routine, long position) {
  try {
    call();
    ADD_FAILURE() << routine << ": no exception for parameter " << position;
  } catch (const tavrin::qorv::lapack::invalid_argument& e) {
    EXPECT_EQ(e.info(), -position);
    EXPECT_EQ(std::string(e.what()), "tavrin::qorv::lapack::" + routine +
                                         ": invalid argument: On entry, parameter " + std::to_string(position) +
                                         " had an illegal value");
  }
}

}  // namespace qorv_test
