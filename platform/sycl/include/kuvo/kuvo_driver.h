/* The Kuvo driver of the emulated GPU: a small fake driver with the handle kinds a SYCL runtime's
 * Kuvo back end wraps (device, context, command queue, immediate command list). Its objects do
 * nothing; they exist so that native handles can be made, handed around, wrapped and destroyed.
 * A destroyed object's storage is reused by the next object of its kind, as a real driver's
 * allocator may do, and every object carries an identity that no other object ever has. */
#ifndef KUVO_DRIVER_H
#define KUVO_DRIVER_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef struct kv_device_t* kv_device_handle_t;
typedef struct kv_context_t* kv_context_handle_t;
typedef struct kv_command_queue_t* kv_command_queue_handle_t;
typedef struct kv_command_list_t* kv_command_list_handle_t;
typedef struct kv_event_t* kv_event_handle_t;

typedef enum {
  KV_RESULT_SUCCESS = 0,
  KV_RESULT_ERROR_INVALID_ARGUMENT = 1,
  KV_RESULT_ERROR_OUT_OF_HOST_MEMORY = 2
} kv_result_t;

/* The driver's one device (index 0): the emulated GPU. */
kv_result_t kvDeviceGet(uint32_t index, kv_device_handle_t* device);
kv_result_t kvContextCreate(kv_device_handle_t device, kv_context_handle_t* context);
kv_result_t kvContextDestroy(kv_context_handle_t context);
kv_result_t kvCommandQueueCreate(kv_context_handle_t context, kv_device_handle_t device,
                                 kv_command_queue_handle_t* queue);
kv_result_t kvCommandQueueDestroy(kv_command_queue_handle_t queue);
kv_result_t kvCommandListCreateImmediate(kv_context_handle_t context, kv_device_handle_t device,
                                         kv_command_list_handle_t* list);
kv_result_t kvCommandListDestroy(kv_command_list_handle_t list);

/* The identity of the live object behind a handle (context, command queue or command list): a
 * number no other object of the process has had or will have, also when it reuses the storage of
 * a destroyed one. INVALID_ARGUMENT for a handle that names no live object. */
kv_result_t kvObjectGetIdentity(const void* handle, uint64_t* identity);

/* Test counters of the fake driver: objects created and destroyed per kind, since the start. */
typedef struct {
  uint64_t contexts_created, contexts_destroyed;
  uint64_t queues_created, queues_destroyed;
  uint64_t lists_created, lists_destroyed;
} kv_standin_counters_t;
void kvStandinCounters(kv_standin_counters_t* counters);

#ifdef __cplusplus
}
#endif

#endif
