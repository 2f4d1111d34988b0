// What the host of a virtual machine takes from the benchmarks: on such a machine the hypervisor may run other
// guests on this one's processors for a while, and the times of that while say little.
#ifndef QORV_BENCH_COMMON_STOLEN_HPP
#define QORV_BENCH_COMMON_STOLEN_HPP

#include <unistd.h>

#include <cstdio>

// Processor-seconds that the host has taken from this machine so far (the steal column of /proc/stat); 0 on a
// machine of its own or where it cannot be read.
inline double stolen_seconds() {
  std::FILE* f = std::fopen("/proc/stat", "r");
  if (f == nullptr) return 0;
  unsigned long long v[8] = {};
  const int got =
      std::fscanf(f, "cpu %llu %llu %llu %llu %llu %llu %llu %llu", &v[0], &v[1], &v[2], &v[3], &v[4], &v[5], &v[6], &v[7]);
  std::fclose(f);
  const long ticks = sysconf(_SC_CLK_TCK);
  return got == 8 && ticks > 0 ? double(v[7]) / double(ticks) : 0;
}

#endif
