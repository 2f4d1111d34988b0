// Runs a test on the CPU device and on the emulated GPU.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include <sycl/sycl.hpp>

enum class frame_device { cpu, gpu };

inline std::string frame_device_name(const ::testing::TestParamInfo<frame_device>& info) {
  return info.param == frame_device::cpu ? "cpu" : "gpu";
}

class OnBothDevices : public ::testing::TestWithParam<frame_device> {
 protected:
  // gtest sets the parameter before it constructs the fixture, so GetParam() is valid in this
  // initializer.
  OnBothDevices()
      : q(GetParam() == frame_device::cpu ? sycl::queue(sycl::cpu_selector_v) : sycl::queue(sycl::gpu_selector_v)) {}

  sycl::queue q;
};

// gtest builds each test's name from the generator's result, so the names must stay distinct and
// purely alphanumeric.
#define FRAME_ON_BOTH_DEVICES(suite) \
  INSTANTIATE_TEST_SUITE_P(Devices, suite, ::testing::Values(frame_device::cpu, frame_device::gpu), frame_device_name)
