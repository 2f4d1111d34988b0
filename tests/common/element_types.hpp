// The one typed-test type list of every suite of the library: the four element types the public
// routines are defined for.
#pragma once

#include <gtest/gtest.h>

#include <qorv/types.hpp>

namespace qorv_test {

using element_types = ::testing::Types<QORV_TYPES>;

}  // namespace qorv_test
