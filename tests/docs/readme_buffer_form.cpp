// The lines of README.md that show the buffer forms (the block after its marker naming this file, cut out into
// readme_buffer_form.inc at configure time) run here after the set-up of the README's first program, whose names
// they use: they must compile against the library's headers and solve the first program's system.
#include <tavrin/qorv/lapack.hpp>
#include <sycl/sycl.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>

namespace lapack = tavrin::qorv::lapack;
using tavrin::qorv::transpose;

int main() {
  sycl::queue q;
  const std::int64_t n = 3;
  double a[] = {4, 2, 1, 2, 5, 3, 1, 3, 6}, b[] = {7, 10, 10};  // x = (1, 1, 1)
  const std::int64_t size = std::max(lapack::getrf_scratchpad_size<double>(q, n, n, n),
                                     lapack::getrs_scratchpad_size<double>(q, transpose::nontrans, n, 1, n, n));
  try {
    {
#include "readme_buffer_form.inc"
    }
  } catch (const std::exception& e) {
    std::printf("the README's buffer form failed: %s\n", e.what());
    return 1;
  }
  std::printf("x = %g %g %g\n", b[0], b[1], b[2]);
  return std::abs(b[0] - 1) + std::abs(b[1] - 1) + std::abs(b[2] - 1) > 1e-12 ? 1 : 0;
}
