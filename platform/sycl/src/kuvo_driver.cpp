// The fake Kuvo driver behind the emulated GPU's Kuvo face.
#include <kuvo/kuvo_driver.h>

#include <mutex>
#include <unordered_map>
#include <vector>

struct kv_device_t {
  int index;
};
struct kv_context_t {};
struct kv_command_queue_t {};
struct kv_command_list_t {};

namespace {

kv_device_t the_device{0};

// Storage of driver objects. Freed storage goes to the next object (last freed first): command
// queues and command lists share it, as a driver's allocator may, so that tests can meet a new
// object at a destroyed one's address; identities are never reused.
struct storage {
  std::vector<void*> free_slots;
  void* take() {
    if (free_slots.empty()) return ::operator new(16);
    void* p = free_slots.back();
    free_slots.pop_back();
    return p;
  }
  // Never fails (a destroy cannot): storage that finds no room in the list goes back to the allocator.
  void give(void* p) noexcept {
    try {
      free_slots.push_back(p);
    } catch (...) {
      ::operator delete(p);
    }
  }
};

template <typename Object>
struct kind {
  storage* store;
  std::uint64_t created = 0, destroyed = 0;

  void drop(Object* o) noexcept {
    ++destroyed;
    store->give(o);
  }
};

struct driver {
  std::mutex m;
  storage context_store, command_store;
  kind<kv_context_t> contexts{&context_store};
  kind<kv_command_queue_t> queues{&command_store};
  kind<kv_command_list_t> lists{&command_store};
  std::unordered_map<const void*, std::uint64_t> identity;
  std::uint64_t next_identity = 1;

  // Out of memory is a result as any driver's; nothing is counted or created then.
  template <typename Object>
  kv_result_t create(kind<Object>& k, Object** out) {
    if (out == nullptr) return KV_RESULT_ERROR_INVALID_ARGUMENT;
    std::lock_guard<std::mutex> g(m);
    void* o = nullptr;
    try {
      o = k.store->take();
      identity.emplace(o, next_identity);
    } catch (const std::bad_alloc&) {
      if (o) k.store->give(o);
      return KV_RESULT_ERROR_OUT_OF_HOST_MEMORY;
    }
    ++next_identity;
    ++k.created;
    *out = static_cast<Object*>(o);
    return KV_RESULT_SUCCESS;
  }
  template <typename Object>
  kv_result_t destroy(kind<Object>& k, Object* o) {
    std::lock_guard<std::mutex> g(m);
    if (o == nullptr || identity.erase(o) == 0) return KV_RESULT_ERROR_INVALID_ARGUMENT;
    k.drop(o);
    return KV_RESULT_SUCCESS;
  }
};

driver& the_driver() {
  static driver* d = new driver;
  return *d;
}

bool is_device(kv_device_handle_t d) { return d == &the_device; }

}  // namespace

extern "C" {

kv_result_t kvDeviceGet(uint32_t index, kv_device_handle_t* device) {
  if (index != 0 || device == nullptr) return KV_RESULT_ERROR_INVALID_ARGUMENT;
  *device = &the_device;
  return KV_RESULT_SUCCESS;
}

kv_result_t kvContextCreate(kv_device_handle_t device, kv_context_handle_t* context) {
  if (!is_device(device)) return KV_RESULT_ERROR_INVALID_ARGUMENT;
  return the_driver().create(the_driver().contexts, context);
}

kv_result_t kvContextDestroy(kv_context_handle_t context) {
  return the_driver().destroy(the_driver().contexts, context);
}

kv_result_t kvCommandQueueCreate(kv_context_handle_t context, kv_device_handle_t device,
                                 kv_command_queue_handle_t* queue) {
  if (!is_device(device) || context == nullptr) return KV_RESULT_ERROR_INVALID_ARGUMENT;
  return the_driver().create(the_driver().queues, queue);
}

kv_result_t kvCommandQueueDestroy(kv_command_queue_handle_t queue) {
  return the_driver().destroy(the_driver().queues, queue);
}

kv_result_t kvCommandListCreateImmediate(kv_context_handle_t context, kv_device_handle_t device,
                                         kv_command_list_handle_t* list) {
  if (!is_device(device) || context == nullptr) return KV_RESULT_ERROR_INVALID_ARGUMENT;
  return the_driver().create(the_driver().lists, list);
}

kv_result_t kvCommandListDestroy(kv_command_list_handle_t list) {
  return the_driver().destroy(the_driver().lists, list);
}

kv_result_t kvObjectGetIdentity(const void* handle, uint64_t* identity) {
  driver& d = the_driver();
  std::lock_guard<std::mutex> g(d.m);
  const auto it = d.identity.find(handle);
  if (it == d.identity.end() || identity == nullptr) return KV_RESULT_ERROR_INVALID_ARGUMENT;
  *identity = it->second;
  return KV_RESULT_SUCCESS;
}

void kvStandinCounters(kv_standin_counters_t* c) {
  driver& d = the_driver();
  std::lock_guard<std::mutex> g(d.m);
  *c = {d.contexts.created, d.contexts.destroyed, d.queues.created,
        d.queues.destroyed, d.lists.created,      d.lists.destroyed};
}

}  // extern "C"
