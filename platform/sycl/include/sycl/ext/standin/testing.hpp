// Test-only hooks of the SYCL stand-in runtime. Not part of SYCL; only tests include this header.
#pragma once

#include <cstddef>

#include <sycl/sycl.hpp>

namespace sycl::ext::standin {

// Makes the next USM allocation of the given kind (device, host or shared) fail: it returns null as an
// allocation without memory does. The switch resets after one failure.
void fail_next_allocation(usm::alloc kind);

// Number of live USM allocations, for leak checks.
std::size_t live_usm_allocations();

}  // namespace sycl::ext::standin
