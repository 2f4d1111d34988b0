// The parts of the whole-machine run kept in sources of their own.
#ifndef QORV_BENCH_WHOLE_MACHINE_HPP
#define QORV_BENCH_WHOLE_MACHINE_HPP

#include <string>
#include <utility>
#include <vector>

// Registers the QR, least-squares, eigen, singular value and inverse families (families_bench.cpp) and appends
// their (road, reference) pairs to the ratio table.
void register_families(std::vector<std::pair<std::string, std::string>>& pairs);

#endif
