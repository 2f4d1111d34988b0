// Devices, platforms, contexts and selectors, and what the device info reports.
#include <gtest/gtest.h>

#include <sycl/sycl.hpp>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

// The counts are exact, so a third device fails here, and so do two devices under one platform.
// The size checks are ASSERTs because front() and devices[1] further down would read past a
// shorter vector.
TEST(Devices, TwoPlatformsOneDeviceEach) {
  const auto platforms = sycl::platform::get_platforms();
  ASSERT_EQ(platforms.size(), 2u);
  const auto devices = sycl::device::get_devices();
  ASSERT_EQ(devices.size(), 2u);
  EXPECT_EQ(std::count_if(devices.begin(), devices.end(), [](const sycl::device& d) { return d.is_cpu(); }), 1);
  EXPECT_EQ(std::count_if(devices.begin(), devices.end(), [](const sycl::device& d) { return d.is_gpu(); }), 1);
  for (const auto& p : platforms) {
    ASSERT_EQ(p.get_devices().size(), 1u);
    EXPECT_EQ(p.get_devices().front().get_platform(), p);
  }
  EXPECT_EQ(sycl::device::get_devices(sycl::info::device_type::gpu).size(), 1u);
  // Asking for a type that has no device gives an empty list, not an exception; the accelerator
  // selector in the next test throws instead.
  EXPECT_EQ(sycl::device::get_devices(sycl::info::device_type::accelerator).size(), 0u);
  EXPECT_NE(devices[0].get_info<sycl::info::device::name>(), devices[1].get_info<sycl::info::device::name>());
}

TEST(Devices, SelectorsAndTheDefaultDevice) {
  const char* env = std::getenv("SYCL_STANDIN_DEVICE");
  // Only the exact value "cpu" makes the CPU the expected default. With the variable unset or set
  // to anything else, is_cpu() must be false. getenv returns null for an unset variable, so env is
  // tested before strcmp.
  const bool want_cpu = env && std::strcmp(env, "cpu") == 0;
  EXPECT_EQ(sycl::device().is_cpu(), want_cpu);
  EXPECT_EQ(sycl::queue().get_device().is_cpu(), want_cpu);
  EXPECT_EQ(sycl::device(sycl::default_selector_v), sycl::device());
  EXPECT_TRUE(sycl::device(sycl::gpu_selector_v).is_gpu());
  EXPECT_TRUE(sycl::device(sycl::cpu_selector_v).is_cpu());
  EXPECT_TRUE(sycl::queue(sycl::cpu_selector{}).get_device().is_cpu());
  EXPECT_TRUE(sycl::device(sycl::aspect_selector({sycl::aspect::gpu})).is_gpu());
  // Written as a try block rather than EXPECT_THROW so that the error code can be checked as well.
  try {
    sycl::device d(sycl::accelerator_selector_v);
    ADD_FAILURE() << "no accelerator exists";
  } catch (const sycl::exception& e) {
    EXPECT_EQ(e.code(), sycl::errc::runtime);
  }
}

TEST(Devices, InfoTheLibraryReads) {
  for (const auto& d : sycl::device::get_devices()) {
    // An exact value, which the submission checks in errors_test.cpp rely on: there a 64 x 32
    // work-group, 2048 items, must be refused.
    EXPECT_EQ(d.get_info<sycl::info::device::max_work_group_size>(), 1024u);
    const auto sg = d.get_info<sycl::info::device::sub_group_sizes>();
    // These three sizes must be among those reported; further sizes do not fail the test.
    for (std::size_t s : {8, 16, 32}) EXPECT_NE(std::find(sg.begin(), sg.end(), s), sg.end()) << s;
    EXPECT_EQ(d.get_info<sycl::info::device::device_type>(),
              d.is_gpu() ? sycl::info::device_type::gpu : sycl::info::device_type::cpu);
    EXPECT_GE(d.get_info<sycl::info::device::max_compute_units>(), 1u);
    EXPECT_GT(d.get_info<sycl::info::device::global_mem_size>(), 0u);
    EXPECT_GT(d.get_info<sycl::info::device::local_mem_size>(), 0u);
    EXPECT_FALSE(d.get_info<sycl::info::device::vendor>().empty());
    EXPECT_FALSE(d.get_info<sycl::info::device::driver_version>().empty());
    EXPECT_TRUE(d.has(sycl::aspect::fp64));
    EXPECT_TRUE(d.has(sycl::aspect::usm_device_allocations));
  }
  // Both devices run on the runtime's one pool: each answers its workers as its compute units.
  const auto units = [](const sycl::device& d) { return d.get_info<sycl::info::device::max_compute_units>(); };
  EXPECT_EQ(units(sycl::device(sycl::gpu_selector_v)), units(sycl::device(sycl::cpu_selector_v)));
}

TEST(Devices, ContextsAndQueues) {
  sycl::queue a, b;
  EXPECT_EQ(a.get_context(), b.get_context()) << "queues on one device share its default context";
  EXPECT_NE(a, b);
  // Picks the device that queue a does not use, so the refusals below hold whichever device is the
  // default.
  const sycl::device other = a.get_device().is_gpu() ? sycl::device(sycl::cpu_selector_v)
                                                     : sycl::device(sycl::gpu_selector_v);
  const sycl::context own(a.get_device());
  // An explicitly built context differs from the default one even though both cover the same
  // device.
  EXPECT_NE(own, a.get_context());
  EXPECT_EQ(own.get_devices(), std::vector<sycl::device>{a.get_device()});
  sycl::queue c(own, a.get_device());
  EXPECT_EQ(c.get_context(), own);
  EXPECT_EQ(c.get_info<sycl::info::queue::device>(), a.get_device());
  // Refused because own contains only a's device.
  EXPECT_THROW(sycl::queue(own, other), sycl::exception);
  // The two devices belong to different platforms, and one context cannot span both.
  EXPECT_THROW(sycl::context(std::vector<sycl::device>{a.get_device(), other}), sycl::exception);
}

}  // namespace
