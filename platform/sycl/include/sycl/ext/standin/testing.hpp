// Test-only hooks of the SYCL stand-in runtime. Not part of SYCL; only tests include this header.
#pragma once

#include <cstddef>

#include <sycl/sycl.hpp>
#include <sycl/ext/dvec.hpp>
#include <vector>

namespace sycl::ext::standin {

// Makes the next USM allocation of the given kind (device, host or shared) fail: it returns null as an
// allocation without memory does. The switch resets after one failure.
void fail_next_allocation(usm::alloc kind);

// Number of live USM allocations, for leak checks.
std::size_t live_usm_allocations();

// Every dvec kernel launched since the last clear, in submission order: name, declared properties, range.
std::vector<dvec::launch_record> dvec_launches();
void clear_dvec_launches();

}  // namespace sycl::ext::standin
