// Loading the library while memory runs out: a child process opens it with every allocation made under the
// library's own code failing (what its static initializers run when the loader calls them: the road table's
// registrations and the like). An exception from a static initializer of a shared library ends the process: in a
// program linked with the library before main runs, here through the child's noexcept frame (std::terminate). The
// load must complete, and the library must answer a call after it. This program links neither the library nor
// anything that needs it, so that its own dlopen is the load.
#include <dlfcn.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "allocator.hpp"
#include "children.hpp"

namespace {

using fault_injection::I;
using fault_injection::say;

// The exported C function the child calls once the library is loaded: the calling thread's status.
using status_fn = int (*)(char*, std::size_t);

void load_while_own_allocations_fail(int fd) noexcept {
  fault_injection::report_on(fd);
  fault_injection::exhaust("libqorv_sycl_lapack");
  void* lib = dlopen(QORV_TEST_LIBRARY, RTLD_NOW | RTLD_LOCAL);
  const I refused = fault_injection::site_allocations();
  fault_injection::disarm();
  say("allocs " + std::to_string(refused) + " failed " + (refused > 0 ? "1" : "0"));
  if (lib == nullptr) {
    say(std::string("outcome not loaded: ") + dlerror());
    return;
  }
  const auto status = reinterpret_cast<status_fn>(dlsym(lib, "qorv_lapack_internal_status"));
  char text[64] = {};
  say(status != nullptr && status(text, sizeof text) == 0 ? "outcome loaded" : "outcome loaded, no answer");
}

TEST(LibraryLoad, CompletesWhileItsOwnAllocationsFail) {
  ASSERT_EQ(fault_injection::threads_of_process(), 1) << "the child is forked: nothing may run beside the test";
  const fault_injection::result res = fault_injection::run_child(load_while_own_allocations_fail, 0, 60);
  EXPECT_EQ(res.ending, "") << res.text;
  EXPECT_EQ(res.outcome, "loaded") << res.text;
  std::cout << "allocations of the library's own code refused during the load: " << res.allocs << "\n";
}

}  // namespace
