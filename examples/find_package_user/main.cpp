// Throws an exception of the installed library and catches it as each of its bases.
#include <tavrin/qorv/lapack.hpp>

#include <cstdio>
#include <cstring>
#include <vector>

int main() {
  namespace qorv = tavrin::qorv;
  const char* expected = "tavrin::qorv::lapack::getrf: invalid argument: On entry, parameter 3 had an illegal value";
  int caught = 0;
  try {
    // The last argument comes back from info(): -3 is minus the parameter position named in the
    // text.
    throw qorv::lapack::invalid_argument("getrf", "On entry, parameter 3 had an illegal value", -3);
  } catch (const qorv::lapack::exception& e) {
    if (e.info() == -3 && std::strcmp(e.what(), expected) == 0) ++caught;
  }
  try {
    throw qorv::lapack::batch_error("potrs_batch", "1 failed", 1, {4}, {});
  } catch (const qorv::exception& e) {
    // Only a fragment is compared here, so the routine prefix and any text after it may vary
    // without failing the check.
    if (std::strstr(e.what(), "batch error: 1 failed") != nullptr) ++caught;
  }
  try {
    throw qorv::lapack::computation_error("potrf", "info = 2", 2);
  } catch (const std::exception& e) {
    if (std::strcmp(e.what(), "tavrin::qorv::lapack::potrf: computation error: info = 2") == 0) ++caught;
  }
  // A wrong message or info leaves caught below 3 and the exit code at 1, while an exception that
  // its handler's type doesn't match leaves main and terminates the program before this line.
  std::printf("find_package user: %d of 3 library exceptions caught as expected\n", caught);
  return caught == 3 ? 0 : 1;
}
