// The shape of a benchmark's one-shape rows (the QR's tall and skinny and wide ones, least squares' tall
// and skinny one): `key`m,n on the command line, for instance --qorv_tall=m,n.
#ifndef QORV_BENCH_COMMON_SHAPE_OPTION_HPP
#define QORV_BENCH_COMMON_SHAPE_OPTION_HPP

#include <cstdint>
#include <string>

struct shape_option {
  std::int64_t m, n;
  std::string key;

  // Takes the option when arg is it (true), else leaves the shape as it is (false).
  bool take(const std::string& arg) {
    if (arg.rfind(key, 0) != 0) return false;
    const std::string shape = arg.substr(key.size());
    m = std::stoll(shape);
    n = std::stoll(shape.substr(shape.find(',') + 1));
    return true;
  }
};

#endif  // QORV_BENCH_COMMON_SHAPE_OPTION_HPP
