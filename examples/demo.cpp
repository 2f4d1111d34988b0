// Runs a small SYCL program on the default device and checks its result on the host.
#include <sycl/sycl.hpp>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <vector>

int main() {
  sycl::queue q;
  const auto dev = q.get_device();
  std::printf("device: %s (%s)\n", dev.get_info<sycl::info::device::name>().c_str(),
              dev.is_gpu() ? "GPU" : dev.is_cpu() ? "CPU" : "other");

  constexpr std::size_t n = 1 << 20;
  std::vector<double> x(n), y(n);
  for (std::size_t i = 0; i < n; ++i) {
    x[i] = double(i % 97);
    y[i] = 1.0;
  }
  const double a = 2.5;
  const auto t0 = std::chrono::steady_clock::now();
  {
    // The buffers use x and y as host storage until the block ends. Their destructors then wait
    // for the kernel and copy the result back to y, so the host must not read y earlier, and the
    // time taken after the block includes buffer setup and copying.
    sycl::buffer<double, 1> bx(x.data(), sycl::range<1>(n)), by(y.data(), sycl::range<1>(n));
    q.submit([&](sycl::handler& cgh) {
      sycl::accessor ax(bx, cgh, sycl::read_only);
      sycl::accessor ay(by, cgh, sycl::read_write);
      cgh.parallel_for(sycl::range<1>(n), [=](sycl::id<1> i) { ay[i] = a * ax[i] + ay[i]; });
    });
  }
  const double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();

  double err = 0;
  // Exact comparison with zero works because each value is a multiple of 0.5 that double holds
  // exactly: i = 96 gives 2.5 * 96 + 1 = 241.
  for (std::size_t i = 0; i < n; ++i) err = std::fmax(err, std::fabs(y[i] - (a * double(i % 97) + 1.0)));
  std::printf("axpy n=%zu: %.3f ms, max error %g: %s\n", n, secs * 1e3, err, err == 0 ? "PASSED" : "FAILED");
  return err == 0 ? 0 : 1;
}
