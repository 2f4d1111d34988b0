// Platforms, devices, contexts, device selectors and their info descriptors.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "exception.hpp"
#include "properties.hpp"
#include "range.hpp"

namespace sycl {

// Declared ahead so that the descriptors below can name these classes in an alias while they are
// still incomplete. Inside info, the words device, platform and context mean the nested
// namespaces, which is why the descriptors spell out sycl::platform and sycl::device.
class device;
class platform;
class context;

enum class aspect {
  cpu,
  gpu,
  accelerator,
  custom,
  emulated,
  host_debuggable,
  fp16,
  fp64,
  atomic64,
  image,
  online_compiler,
  online_linker,
  queue_profiling,
  usm_device_allocations,
  usm_host_allocations,
  usm_atomic_host_allocations,
  usm_shared_allocations,
  usm_atomic_shared_allocations,
  usm_system_allocations,
};

namespace info {
enum class device_type { cpu, gpu, accelerator, custom, automatic, host, all };
enum class local_mem_type { none, local, global };

namespace device {
// Makes an empty tag type whose only content is the result type of its query. get_info<Param>()
// takes its return type from the tag, so get_info<info::device::vendor_id>() yields a
// std::uint32_t with no cast at the call. The type argument must not contain a comma outside
// parentheses, since the preprocessor would split it in two.
#define SYCL_STANDIN_INFO(name, type) \
  struct name {                       \
    using return_type = type;         \
  };
// The tag has the same name as the enum, so the enum must be written info::device_type;
// unqualified, the name would find the tag itself inside its own body.
SYCL_STANDIN_INFO(device_type, info::device_type)
SYCL_STANDIN_INFO(vendor_id, std::uint32_t)
SYCL_STANDIN_INFO(max_compute_units, std::uint32_t)
SYCL_STANDIN_INFO(max_work_item_dimensions, std::uint32_t)
SYCL_STANDIN_INFO(max_work_group_size, std::size_t)
SYCL_STANDIN_INFO(max_num_sub_groups, std::uint32_t)
SYCL_STANDIN_INFO(sub_group_sizes, std::vector<std::size_t>)
SYCL_STANDIN_INFO(max_clock_frequency, std::uint32_t)
SYCL_STANDIN_INFO(address_bits, std::uint32_t)
SYCL_STANDIN_INFO(max_mem_alloc_size, std::uint64_t)
SYCL_STANDIN_INFO(mem_base_addr_align, std::uint32_t)
SYCL_STANDIN_INFO(global_mem_cache_line_size, std::uint32_t)
SYCL_STANDIN_INFO(global_mem_cache_size, std::uint64_t)
SYCL_STANDIN_INFO(global_mem_size, std::uint64_t)
SYCL_STANDIN_INFO(local_mem_type, info::local_mem_type)
SYCL_STANDIN_INFO(local_mem_size, std::uint64_t)
SYCL_STANDIN_INFO(is_available, bool)
SYCL_STANDIN_INFO(name, std::string)
SYCL_STANDIN_INFO(vendor, std::string)
SYCL_STANDIN_INFO(driver_version, std::string)
SYCL_STANDIN_INFO(version, std::string)
SYCL_STANDIN_INFO(aspects, std::vector<sycl::aspect>)
SYCL_STANDIN_INFO(platform, sycl::platform)
template <int Dims = 3>
struct max_work_item_sizes {
  using return_type = range<Dims>;
};
}  // namespace device

namespace platform {
// Names such as name and vendor occur for devices too; the separate namespaces keep the tags
// distinct types.
SYCL_STANDIN_INFO(name, std::string)
SYCL_STANDIN_INFO(vendor, std::string)
SYCL_STANDIN_INFO(version, std::string)
SYCL_STANDIN_INFO(profile, std::string)
}  // namespace platform

namespace context {
SYCL_STANDIN_INFO(platform, sycl::platform)
SYCL_STANDIN_INFO(devices, std::vector<sycl::device>)
}  // namespace context
#undef SYCL_STANDIN_INFO
}  // namespace info

namespace detail {
// Left incomplete here: the handles below hold only pointers to these types, so their layout can
// change without touching this header's classes.
struct device_impl;
struct platform_impl;
struct context_impl;
struct impl_access;
}  // namespace detail

// A handle of one raw pointer. Copying it copies the pointer and destroying it frees nothing, so
// the device_impl must outlive every handle to it.
class device {
 public:
  // The device that default_selector_v picks.
  device();
  // Takes any callable that scores a const device& with something convertible to int; the
  // constraint keeps other argument types out of this overload. std::cref matters: it lets an
  // abstract device_selector be passed without copying it, and calls still reach the derived
  // operator(). The wrapped reference is good only while the caller's selector lives, so select
  // must not keep it.
  template <typename Selector,
            typename = std::enable_if_t<std::is_invocable_r_v<int, const Selector&, const device&>>>
  explicit device(const Selector& selector) : device(select(std::cref(selector))) {}

  bool is_cpu() const;
  bool is_gpu() const;
  bool is_accelerator() const;
  platform get_platform() const;
  bool has(aspect a) const;
  template <typename Param>
  typename Param::return_type get_info() const;

  static std::vector<device> get_devices(info::device_type type = info::device_type::all);

  // Equality is identity of the device_impl, not a comparison of properties: two devices with the
  // same name but separate impl objects are unequal.
  friend bool operator==(const device& a, const device& b) { return a.impl_ == b.impl_; }
  friend bool operator!=(const device& a, const device& b) { return a.impl_ != b.impl_; }

 private:
  friend struct detail::impl_access;
  friend struct std::hash<device>;
  // Private and explicit, so outside code cannot turn a pointer into a device; impl_access is a
  // friend and can.
  explicit device(const detail::device_impl* impl) : impl_(impl) {}
  // Takes a std::function so that the constructor template above can pass every kind of selector
  // to one ordinary function.
  static device select(const std::function<int(const device&)>& score);
  const detail::device_impl* impl_;
};

class platform {
 public:
  // The platform of the default device.
  platform();
  // The selector scores devices, not platforms: a device is chosen first and its platform is then
  // taken. Whatever choosing the device throws leaves this constructor too.
  template <typename Selector,
            typename = std::enable_if_t<std::is_invocable_r_v<int, const Selector&, const device&>>>
  explicit platform(const Selector& selector) : platform(device(selector).get_platform()) {}

  std::vector<device> get_devices(info::device_type type = info::device_type::all) const;
  bool has(aspect a) const;
  template <typename Param>
  typename Param::return_type get_info() const;

  static std::vector<platform> get_platforms();

  friend bool operator==(const platform& a, const platform& b) { return a.impl_ == b.impl_; }
  friend bool operator!=(const platform& a, const platform& b) { return a.impl_ != b.impl_; }

 private:
  friend struct detail::impl_access;
  friend struct std::hash<platform>;
  explicit platform(const detail::platform_impl* impl) : impl_(impl) {}
  // Not owned, as in device: the platform_impl must outlive every handle.
  const detail::platform_impl* impl_;
};

// Unlike device and platform, a context shares ownership of its state: copies refer to one
// context_impl, which is released when the last shared_ptr to it goes.
class context {
 public:
  // A new context of the default device.
  explicit context(const property_list& props = {});
  explicit context(const async_handler& handler, const property_list& props = {});
  explicit context(const device& dev, const property_list& props = {});
  context(const device& dev, const async_handler& handler, const property_list& props = {});
  explicit context(const std::vector<device>& devs, const property_list& props = {});

  platform get_platform() const;
  std::vector<device> get_devices() const;
  template <typename Param>
  typename Param::return_type get_info() const;

  // Copies of a context are equal; contexts that hold different context_impl objects are not, even
  // if they cover the same devices.
  friend bool operator==(const context& a, const context& b) { return a.impl_ == b.impl_; }
  friend bool operator!=(const context& a, const context& b) { return a.impl_ != b.impl_; }

 private:
  friend struct detail::impl_access;
  friend struct std::hash<context>;
  explicit context(std::shared_ptr<detail::context_impl> impl) : impl_(std::move(impl)) {}
  std::shared_ptr<detail::context_impl> impl_;
};

namespace detail {
// Stand-in extension: a reference to the context that does not keep it alive and has expired once every handle
// of it is gone, for a platform library's cache of what it made for a context its caller owns (the sibling GPU
// BLAS library's binary-kernel service lets an entry go once its context has).
std::weak_ptr<const void> weak_reference(const context& c);
}  // namespace detail

// Device selectors: a selector is any callable scoring a device; negative scores are never chosen.
int default_selector_v(const device& dev);
int gpu_selector_v(const device& dev);
int cpu_selector_v(const device& dev);
int accelerator_selector_v(const device& dev);
// Returns a selector that rejects a device at the first required aspect it lacks and otherwise
// ranks it by the default score plus one, so a default score of 3 becomes 4. The order among
// accepted devices is that of default_selector_v. With an empty list no device is rejected here.
inline auto aspect_selector(std::vector<aspect> required) {
  // The closure must own the list, because it outlives this call; a reference to the parameter
  // would dangle.
  return [required = std::move(required)](const device& dev) {
    for (aspect a : required)
      if (!dev.has(a)) return -1;
    return default_selector_v(dev) + 1;
  };
}

// The selector classes of SYCL 1.2.1, still accepted wherever a selector is.
class device_selector {
 public:
  virtual ~device_selector() = default;
  // Must stay const: the selector constructors of device and platform test and call the selector
  // through a const reference.
  virtual int operator()(const device& dev) const = 0;
  // Selector is deduced as device_selector here, yet the score comes from the derived class, since
  // the constructor passes a reference and the call is virtual.
  device select_device() const { return device(*this); }
};
class default_selector : public device_selector {
 public:
  int operator()(const device& dev) const override { return default_selector_v(dev); }
};
class gpu_selector : public device_selector {
 public:
  int operator()(const device& dev) const override { return gpu_selector_v(dev); }
};
class cpu_selector : public device_selector {
 public:
  int operator()(const device& dev) const override { return cpu_selector_v(dev); }
};
class accelerator_selector : public device_selector {
 public:
  int operator()(const device& dev) const override { return accelerator_selector_v(dev); }
};

}  // namespace sycl

// Hashes the same pointer that operator== compares, so equal handles hash alike, as unordered
// containers require. Change the two together.
template <>
struct std::hash<sycl::device> {
  std::size_t operator()(const sycl::device& d) const noexcept { return std::hash<const void*>()(d.impl_); }
};
template <>
struct std::hash<sycl::platform> {
  std::size_t operator()(const sycl::platform& p) const noexcept { return std::hash<const void*>()(p.impl_); }
};
// Hashes the address of the shared state, not the handle, so copies of a context find the same
// entry. A context stored as a key keeps that state alive, whereas a bare hash value does not, and
// the address may be reused later.
template <>
struct std::hash<sycl::context> {
  std::size_t operator()(const sycl::context& c) const noexcept {
    return std::hash<const void*>()(c.impl_.get());
  }
};
