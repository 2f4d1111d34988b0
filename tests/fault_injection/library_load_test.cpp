// Loading the library while memory runs out: a child process opens it with an allocation made under the project's
// own shared objects failing (what their static initializers run when the loader calls them: the road table's
// registrations, the host core's first load sample and the like), the Nth of them for each N up to their count and
// then every one of them, once for the library and the stand-ins it needs (libqorv_*) and once for the SYCL
// runtime's (whose initializers allocate nothing today: that pass keeps the load safe when they come to). An exception from a static initializer of a shared library ends the process: in a program linked with
// the library before main runs, here through the child's noexcept frame (std::terminate). The load must complete,
// and the library must answer a call after it. This program links neither the library nor anything that needs it,
// so that its own dlopen is the load.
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

// The objects whose allocations fail (the part of their file names that the allocator looks for on the stack), and
// which of them: the Nth (0: none, the count), or every one (-1).
const char* failing = nullptr;
I nth = 0;

void load_while_an_allocation_fails(int fd) noexcept {
  fault_injection::report_on(fd);
  if (nth < 0)
    fault_injection::exhaust(failing);
  else
    fault_injection::arm(nth, failing);
  void* lib = dlopen(QORV_TEST_LIBRARY, RTLD_NOW | RTLD_LOCAL);
  const I made = fault_injection::site_allocations();
  const bool failed = nth < 0 ? made > 0 : fault_injection::failed();
  fault_injection::disarm();
  say("allocs " + std::to_string(made) + " failed " + (failed ? "1" : "0"));
  if (lib == nullptr) {
    say(std::string("outcome not loaded: ") + dlerror());
    return;
  }
  const auto status = reinterpret_cast<status_fn>(dlsym(lib, "qorv_lapack_internal_status"));
  char text[64] = {};
  say(status != nullptr && status(text, sizeof text) == 0 ? "outcome loaded" : "outcome loaded, no answer");
}

fault_injection::result load(const char* objects, I n) {
  failing = objects;
  nth = n;
  return fault_injection::run_child(load_while_an_allocation_fails, n, 60);
}

TEST(LibraryLoad, CompletesWhileItsOwnAllocationsFail) {
  ASSERT_EQ(fault_injection::threads_of_process(), 1) << "the children are forked: nothing may run beside the test";
  for (const char* objects : {"libqorv", "libsycl"}) {
    const fault_injection::result count = load(objects, 0);
    ASSERT_EQ(count.outcome, "loaded") << objects << ": " << count.text;
    std::cout << "allocations under " << objects << " during the load: " << count.allocs << "\n";
    // The library's own initializers allocate: none counted means the site matches nothing.
    if (std::string(objects) == "libqorv") {
      ASSERT_GT(count.allocs, 0) << "no allocation seen under " << objects;
    }
    for (I n = 1; n <= count.allocs + 1; ++n) {
      const I k = n <= count.allocs ? n : -1;  // the last child fails every one
      const fault_injection::result res = load(objects, k);
      EXPECT_TRUE(res.ending.empty() && res.outcome == "loaded")
          << objects << (k < 0 ? ", every allocation failing" : ", allocation " + std::to_string(k) + " failing")
          << ": " << (res.ending.empty() ? res.outcome : res.ending) << "\n"
          << res.text;
    }
  }
}

}  // namespace
