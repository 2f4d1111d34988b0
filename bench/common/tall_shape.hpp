// The shape of the tall and skinny rows (the QR's, least squares'): --qorv_tall=m,n on the command line.
#ifndef QORV_BENCH_COMMON_TALL_SHAPE_HPP
#define QORV_BENCH_COMMON_TALL_SHAPE_HPP

#include <cstdint>
#include <string>

struct tall_shape {
  std::int64_t m = 1000000, n = 4;

  // Takes the option when arg is it (true), else leaves the shape as it is (false).
  bool take(const std::string& arg) {
    const std::string key = "--qorv_tall=";
    if (arg.rfind(key, 0) != 0) return false;
    const std::string shape = arg.substr(key.size());
    m = std::stoll(shape);
    n = std::stoll(shape.substr(shape.find(',') + 1));
    return true;
  }
};

#endif  // QORV_BENCH_COMMON_TALL_SHAPE_HPP
