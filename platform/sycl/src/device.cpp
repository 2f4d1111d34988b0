// The two devices (CPU and emulated GPU, one platform each), contexts and selectors.
#include <unistd.h>

#include <cstring>

#include "runtime_internal.hpp"

namespace sycl {
namespace detail {
namespace {

// Widens both factors to 64 bits before multiplying, so 4194304 pages of 4096 bytes give
// 17179869184 (16 GiB). sysconf returns -1 when it cannot tell, and then the answer is a flat 8
// GiB. get_info reports this value both as the global memory size and as the largest single
// allocation.
std::uint64_t physical_memory() {
  const long pages = sysconf(_SC_PHYS_PAGES), page = sysconf(_SC_PAGESIZE);
  return pages > 0 && page > 0 ? std::uint64_t(pages) * std::uint64_t(page) : std::uint64_t(8) << 30;
}

// Owns both platforms, both devices and their default contexts. Platforms and devices refer to
// each other by raw address, so a registry must stay where it was built: a copy would still point
// into the first one.
struct registry {
  platform_impl cpu_platform{"SYCL stand-in CPU platform", nullptr};
  platform_impl gpu_platform{"SYCL stand-in GPU platform", nullptr};
  // The platforms are declared before the devices, so each device can take its platform's address
  // here. The way back is still null at this point and is filled in by the constructor.
  device_impl cpu{info::device_type::cpu, "SYCL stand-in CPU device", worker_count(), {1, 8, 16, 32}, 8, 256 * 1024,
                  &cpu_platform};
  device_impl gpu{info::device_type::gpu, "SYCL stand-in emulated GPU", worker_count(), {1, 8, 16, 32}, 16, 64 * 1024,
                  &gpu_platform};
  // The device the default selector prefers: the emulated GPU unless SYCL_STANDIN_DEVICE=cpu.
  const device_impl* preferred;
  // One ready-made context per device, handed out by default_context.
  std::shared_ptr<context_impl> cpu_context, gpu_context;

  registry() {
    // Closes the loop between platform and device. platform::get_devices and platform::has follow
    // dev without a null check, so both links must be set before a platform is handed out.
    cpu_platform.dev = &cpu;
    gpu_platform.dev = &gpu;
    const char* v = env("SYCL_STANDIN_DEVICE");
    // The comparison is exact: "cpu" picks the CPU device, while an unset variable or another
    // spelling such as "CPU" gives the GPU. The variable is read once, when the registry is built,
    // so later changes to the environment have no effect.
    preferred = v && std::strcmp(v, "cpu") == 0 ? &cpu : &gpu;
    // The device is made from its address and not with device(), whose constructor calls devices()
    // and would re-enter the static initialisation still under way. These contexts carry an empty
    // async handler, backend::host and no native handle.
    cpu_context =
        std::make_shared<context_impl>(context_impl{{impl_access::make_device(&cpu)}, {}, backend::host, nullptr});
    gpu_context =
        std::make_shared<context_impl>(context_impl{{impl_access::make_device(&gpu)}, {}, backend::host, nullptr});
  }
};

// Built at the first call, under the language's guard for local statics, and never deleted. The
// raw device and platform pointers inside SYCL objects therefore stay valid until the process
// ends, even in destructors of other static objects.
registry& devices() {
  static registry* r = new registry;
  return *r;
}

}  // namespace

// Repeated calls for one device give the same context object, unlike the context constructors,
// which make a new one each time. A pointer other than the CPU device's gets the GPU context.
const std::shared_ptr<context_impl>& default_context(const device_impl* dev) {
  return dev == &devices().cpu ? devices().cpu_context : devices().gpu_context;
}

device queue_device(const queue& q) { return q.get_device(); }
context queue_context(const queue& q) { return q.get_context(); }

}  // namespace detail

using detail::impl_access;

// ---- selectors ------------------------------------------------------------------------------------------------

int default_selector_v(const device& dev) {
  // Neither device is rejected: the preferred one scores 1000 and the other 500, so device::select
  // settles on the preferred one whatever order it tries them in.
  return impl_access::get(dev) == detail::devices().preferred ? 1000 : 500;
}
// A negative score means "do not use", so device::select fails rather than falling back to a
// device of another type.
int gpu_selector_v(const device& dev) { return dev.is_gpu() ? 1000 : -1; }
int cpu_selector_v(const device& dev) { return dev.is_cpu() ? 1000 : -1; }
// The registry holds one CPU and one GPU device, so this scores -1 for both and device::select
// ends in its runtime error.
int accelerator_selector_v(const device& dev) { return dev.is_accelerator() ? 1000 : -1; }

// ---- device ---------------------------------------------------------------------------------------------------

device::device() : impl_(detail::devices().preferred) {}

// Scores the GPU first and replaces the choice only on a strictly higher score, so a tie goes to
// the GPU: 7 and 7 pick the GPU, 7 and 8 the CPU. Zero is an acceptable score because best starts
// at -1. An exception from the selector passes straight to the caller.
device device::select(const std::function<int(const device&)>& score) {
  int best = -1;
  const detail::device_impl* chosen = nullptr;
  for (const detail::device_impl* d : {&detail::devices().gpu, &detail::devices().cpu}) {
    const int s = score(device(d));
    if (s >= 0 && s > best) {
      best = s;
      chosen = d;
    }
  }
  // Reached when the selector gave both devices a negative score.
  if (!chosen) detail::throw_error(errc::runtime, "No device of requested type available.");
  return device(chosen);
}

bool device::is_cpu() const { return impl_->type == info::device_type::cpu; }
bool device::is_gpu() const { return impl_->type == info::device_type::gpu; }
bool device::is_accelerator() const { return impl_->type == info::device_type::accelerator; }
platform device::get_platform() const { return impl_access::make_platform(impl_->plat); }

// The switch is the one place that decides aspects: platform::has and the aspects query both ask
// it. Aspects not named here, usm_system_allocations among them, are reported as absent.
bool device::has(aspect a) const {
  switch (a) {
    case aspect::cpu: return is_cpu();
    case aspect::gpu: return is_gpu();
    // The emulated device is the GPU one, so this aspect follows the device type.
    case aspect::emulated: return is_gpu();
    case aspect::fp64:
    case aspect::atomic64:
    case aspect::queue_profiling:
    case aspect::usm_device_allocations:
    case aspect::usm_host_allocations:
    case aspect::usm_shared_allocations:
    case aspect::usm_atomic_host_allocations:
    case aspect::usm_atomic_shared_allocations: return true;
    default: return false;
  }
}

// Goes through the platforms in their fixed order, each giving one device or none. Type all yields
// the GPU and then the CPU; a type that no device has yields an empty vector, not an error as in
// device::select.
std::vector<device> device::get_devices(info::device_type type) {
  std::vector<device> out;
  for (const platform& p : platform::get_platforms())
    for (const device& d : p.get_devices(type)) out.push_back(d);
  return out;
}

// The chain of if constexpr keeps just the branch for Param, which lets each branch return a
// different type from one function. A new query needs its own branch here and its own
// instantiation below.
template <typename Param>
typename Param::return_type device::get_info() const {
  namespace id = info::device;
  const detail::device_impl& d = *impl_;
  // Tells the devices apart where the answer is not stored in device_impl: the vendor id and the
  // cache size, where 4 << 20 makes 4 MiB for the GPU and 32 << 20 makes 32 MiB for the CPU.
  const bool gpu = d.type == info::device_type::gpu;
  if constexpr (std::is_same_v<Param, id::device_type>) return d.type;
  else if constexpr (std::is_same_v<Param, id::vendor_id>) return gpu ? 0x5157u : 0x5156u;
  else if constexpr (std::is_same_v<Param, id::max_compute_units>) return d.compute_units;
  else if constexpr (std::is_same_v<Param, id::max_work_item_dimensions>) return 3u;
  else if constexpr (std::is_same_v<Param, id::max_work_item_sizes<1>>) return range<1>(1024);
  else if constexpr (std::is_same_v<Param, id::max_work_item_sizes<2>>) return range<2>(1024, 1024);
  else if constexpr (std::is_same_v<Param, id::max_work_item_sizes<3>>) return range<3>(1024, 1024, 1024);
  else if constexpr (std::is_same_v<Param, id::max_work_group_size>) return std::size_t(1024);
  else if constexpr (std::is_same_v<Param, id::max_num_sub_groups>) return 1024u / 8u;
  else if constexpr (std::is_same_v<Param, id::sub_group_sizes>) return d.sub_group_sizes;
  else if constexpr (std::is_same_v<Param, id::max_clock_frequency>) return 1000u;
  else if constexpr (std::is_same_v<Param, id::address_bits>) return 64u;
  else if constexpr (std::is_same_v<Param, id::max_mem_alloc_size>) return detail::physical_memory();
  else if constexpr (std::is_same_v<Param, id::mem_base_addr_align>) return 1024u;
  else if constexpr (std::is_same_v<Param, id::global_mem_cache_line_size>) return 64u;
  else if constexpr (std::is_same_v<Param, id::global_mem_cache_size>) return std::uint64_t(gpu ? 4 : 32) << 20;
  else if constexpr (std::is_same_v<Param, id::global_mem_size>) return detail::physical_memory();
  else if constexpr (std::is_same_v<Param, id::local_mem_type>) return info::local_mem_type::local;
  else if constexpr (std::is_same_v<Param, id::local_mem_size>) return d.local_mem;
  else if constexpr (std::is_same_v<Param, id::is_available>) return true;
  else if constexpr (std::is_same_v<Param, id::name>) return d.name;
  else if constexpr (std::is_same_v<Param, id::vendor>) return std::string("SYCL stand-in");
  else if constexpr (std::is_same_v<Param, id::driver_version>) return std::string("8.0.0");
  else if constexpr (std::is_same_v<Param, id::version>) return std::string("3.0");
  else if constexpr (std::is_same_v<Param, id::platform>) return get_platform();
  else if constexpr (std::is_same_v<Param, id::aspects>) {
    std::vector<aspect> out;
    // Tries each value from 0 up to usm_system_allocations, so the list comes out in enumerator
    // order and agrees with has(). An aspect numbered above that bound would not be listed until
    // the bound is moved.
    for (int a = 0; a <= static_cast<int>(aspect::usm_system_allocations); ++a)
      if (has(static_cast<aspect>(a))) out.push_back(static_cast<aspect>(a));
    return out;
  }
}

// The body of get_info is defined in this source file alone, so other translation units link
// against the instantiations made here. A query left out of the list compiles for its callers but
// fails at link time.
#define SYCL_STANDIN_INSTANTIATE(P) template P::return_type device::get_info<P>() const;
SYCL_STANDIN_INSTANTIATE(info::device::device_type)
SYCL_STANDIN_INSTANTIATE(info::device::vendor_id)
SYCL_STANDIN_INSTANTIATE(info::device::max_compute_units)
SYCL_STANDIN_INSTANTIATE(info::device::max_work_item_dimensions)
SYCL_STANDIN_INSTANTIATE(info::device::max_work_item_sizes<1>)
SYCL_STANDIN_INSTANTIATE(info::device::max_work_item_sizes<2>)
SYCL_STANDIN_INSTANTIATE(info::device::max_work_item_sizes<3>)
SYCL_STANDIN_INSTANTIATE(info::device::max_work_group_size)
SYCL_STANDIN_INSTANTIATE(info::device::max_num_sub_groups)
SYCL_STANDIN_INSTANTIATE(info::device::sub_group_sizes)
SYCL_STANDIN_INSTANTIATE(info::device::max_clock_frequency)
SYCL_STANDIN_INSTANTIATE(info::device::address_bits)
SYCL_STANDIN_INSTANTIATE(info::device::max_mem_alloc_size)
SYCL_STANDIN_INSTANTIATE(info::device::mem_base_addr_align)
SYCL_STANDIN_INSTANTIATE(info::device::global_mem_cache_line_size)
SYCL_STANDIN_INSTANTIATE(info::device::global_mem_cache_size)
SYCL_STANDIN_INSTANTIATE(info::device::global_mem_size)
SYCL_STANDIN_INSTANTIATE(info::device::local_mem_type)
SYCL_STANDIN_INSTANTIATE(info::device::local_mem_size)
SYCL_STANDIN_INSTANTIATE(info::device::is_available)
SYCL_STANDIN_INSTANTIATE(info::device::name)
SYCL_STANDIN_INSTANTIATE(info::device::vendor)
SYCL_STANDIN_INSTANTIATE(info::device::driver_version)
SYCL_STANDIN_INSTANTIATE(info::device::version)
SYCL_STANDIN_INSTANTIATE(info::device::platform)
SYCL_STANDIN_INSTANTIATE(info::device::aspects)
#undef SYCL_STANDIN_INSTANTIATE

// ---- platform -------------------------------------------------------------------------------------------------

platform::platform() : impl_(detail::devices().preferred->plat) {}

std::vector<device> platform::get_devices(info::device_type type) const {
  // Types all and automatic match both platforms; another type matches only the platform whose
  // device has it. The GPU platform asked for cpu returns an empty vector, which
  // device::get_devices simply passes over.
  const bool match = type == info::device_type::all || type == info::device_type::automatic ||
                     type == impl_->dev->type;
  return match ? std::vector<device>{impl_access::make_device(impl_->dev)} : std::vector<device>{};
}

// A platform has exactly one device, so that device's answer is the platform's answer.
bool platform::has(aspect a) const { return impl_access::make_device(impl_->dev).has(a); }

std::vector<platform> platform::get_platforms() {
  // The GPU platform comes first even when SYCL_STANDIN_DEVICE prefers the CPU;
  // device::get_devices inherits this order.
  return {platform(&detail::devices().gpu_platform), platform(&detail::devices().cpu_platform)};
}

template <typename Param>
typename Param::return_type platform::get_info() const {
  // Only the name differs between the two platforms; the other answers are constants.
  if constexpr (std::is_same_v<Param, info::platform::name>) return impl_->name;
  else if constexpr (std::is_same_v<Param, info::platform::vendor>) return std::string("SYCL stand-in");
  else if constexpr (std::is_same_v<Param, info::platform::version>) return std::string("3.0");
  else if constexpr (std::is_same_v<Param, info::platform::profile>) return std::string("FULL_PROFILE");
}
// Instantiated explicitly for the same reason as the device queries: callers elsewhere see no
// body.
template std::string platform::get_info<info::platform::name>() const;
template std::string platform::get_info<info::platform::vendor>() const;
template std::string platform::get_info<info::platform::version>() const;
template std::string platform::get_info<info::platform::profile>() const;

// ---- context --------------------------------------------------------------------------------------------------

context::context(const property_list& props) : context(device(), async_handler(), props) {}
// Without a device argument the context is made for device(), the preferred one.
context::context(const async_handler& handler, const property_list& props) : context(device(), handler, props) {}
context::context(const device& dev, const property_list& props) : context(dev, async_handler(), props) {}
// The other single-device constructors delegate to this one. The property list is accepted but not
// looked at.
context::context(const device& dev, const async_handler& handler, const property_list&)
    : impl_(std::make_shared<detail::context_impl>(detail::context_impl{{dev}, handler, backend::host, nullptr})) {}
context::context(const std::vector<device>& devs, const property_list&) {
  // Must come before the loop and the later queries, which call front() on the list; that is
  // undefined for an empty vector.
  if (devs.empty()) detail::throw_error(errc::invalid, "A context needs at least one device");
  // Compares each device with the first. As the CPU and the GPU have a platform each, a list of
  // both is refused, while the same device given twice passes and stays in the list twice.
  for (const device& d : devs)
    if (d.get_platform() != devs.front().get_platform())
      detail::throw_error(errc::invalid, "The devices of a context must belong to one platform");
  // The implementation is made only after the checks, and with an empty async handler, since this
  // constructor takes none.
  impl_ = std::make_shared<detail::context_impl>(detail::context_impl{devs, {}, backend::host, nullptr});
}

// One device can speak for the context because the constructors ensure a non-empty list from a
// single platform.
platform context::get_platform() const { return impl_->devices.front().get_platform(); }
std::vector<device> context::get_devices() const { return impl_->devices; }

template <typename Param>
typename Param::return_type context::get_info() const {
  if constexpr (std::is_same_v<Param, info::context::platform>) return get_platform();
  else if constexpr (std::is_same_v<Param, info::context::devices>) return get_devices();
}
template platform context::get_info<info::context::platform>() const;
template std::vector<device> context::get_info<info::context::devices>() const;

// The result does not keep the context alive: it expires once the last owner of the implementation
// is gone.
std::weak_ptr<const void> detail::weak_reference(const context& c) { return impl_access::get(c); }

}  // namespace sycl
