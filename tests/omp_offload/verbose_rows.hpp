// Verbose lines to the letter: each row's call, in verbose modes 1 and 2, prints exactly its text as
// one line, with the depth balanced afterwards.
#pragma once

#include "omp_test_support.hpp"

#include <qorv_core_test.h>
#include <qorv_sycl_blas_testing.hpp>

#include <functional>

namespace qorv_test::omp {

struct verbose_row {
  std::function<void()> call;
  const char* text;
};

inline void expect_verbose_lines(const std::vector<verbose_row>& table) {
  namespace gpu_testing = tavrin::qorv::gpu::testing;
  for (int mode : {1, 2}) {
    qorv_core_test_set_verbose_mode(mode);
    for (const verbose_row& t : table) {
      gpu_testing::verbose_capture capture;
      t.call();
      const auto lines = capture.lines();
      ASSERT_EQ(lines.size(), 1u) << t.text;
      EXPECT_EQ(text_of(lines[0]), t.text);
      EXPECT_EQ(gpu_testing::verbose_depth(), 0) << t.text;
    }
  }
  qorv_core_test_set_verbose_mode(0);
}

}  // namespace qorv_test::omp
