// The shared part of verbose mode: the newer layer's start, the end of every USM or newer-layer
// call, the pointer text, and the bookkeeping that keeps the nesting depth balanced.
#include <qorv/verbose.hpp>

namespace tavrin::qorv::lapack::internal {
namespace {
// Levels that this thread has raised and not yet lowered; the depth guards restore it.
thread_local long open_levels = 0;
}  // namespace

void verbose_depth_raise() {
  gpu::verbose_depth_inc();
  ++open_levels;
}

void verbose_depth_lower() {
  gpu::verbose_depth_dec();
  --open_levels;
}

verbose_depth_guard::verbose_depth_guard() noexcept : mark_(open_levels) {}

verbose_depth_guard::~verbose_depth_guard() {
  while (open_levels > mark_) verbose_depth_lower();
}

double verbose_start(const std::vector<sycl::event>& deps) {
  verbose_depth_raise();
  try {
    for (sycl::event e : deps) e.wait();
  } catch (...) {
    verbose_depth_lower();
    throw;
  }
  return -qorv_serv_dsecnd();
}

void verbose_end(double& t, sycl::event e) {
  verbose_depth_lower();
  if (verbose_mode() != 2) return;
  e.wait();
  t += qorv_serv_dsecnd();
}

void verbose_end(double& t, sycl::event* e) { verbose_end(t, e != nullptr ? *e : sycl::event()); }

std::string verbose_string(const void* p) {
  std::stringstream s;
  s << p;
  return s.str();
}

}  // namespace tavrin::qorv::lapack::internal
