/* The interop queries of the OpenMP offload runtime stand-in and its fake interop objects. */
#include "omptarget_standin.h"

#include <pthread.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

#define PROPERTIES 16 /* ids -1 .. 14 */

typedef struct fake {
  struct fake* next;
  intptr_t value[PROPERTIES];
  unsigned char set[PROPERTIES];
  unsigned char fails[PROPERTIES];
} fake;

static pthread_mutex_t lock = PTHREAD_MUTEX_INITIALIZER;
static fake* objects;
/* Reads are kept only while a test records them: a program's every call reads properties. */
static int recording_reads;
static omptarget_standin_read* reads;
static size_t reads_count, reads_room;
/* The recording callback keeps the first calls_kept calls since the last clear. */
enum { calls_kept = 4096 };
static omptarget_standin_call* calls;
static size_t calls_count, calls_room;

static int slot(int property_id) { return property_id + 1 >= 0 && property_id + 1 < PROPERTIES ? property_id + 1 : -1; }

static fake* find(void* interop) {
  for (fake* f = objects; f; f = f->next)
    if (f == interop) return f;
  return 0;
}

/* Makes room for one more element; 0 when memory is short, the array left as it was. */
static int grow(void** array, size_t* room, size_t count, size_t size) {
  if (count < *room) return 1;
  const size_t more = *room ? 2 * *room : 64;
  void* bigger = realloc(*array, more * size);
  if (!bigger) return 0;
  *array = bigger;
  *room = more;
  return 1;
}

/* Records a read while reads are recorded; 0 when it cannot be recorded. */
static int note(void* interop, int property_id, int function) {
  if (!recording_reads) return 1;
  if (!grow((void**)&reads, &reads_room, reads_count, sizeof *reads)) return 0;
  reads[reads_count].interop = interop;
  reads[reads_count].property_id = property_id;
  reads[reads_count].function = function;
  ++reads_count;
  return 1;
}

/* Looks a property of a made object up under the lock: 1 with *value set when readable, 0 when not,
 * -1 when the object was not made here, -2 when the runtime is out of memory (the read fails, as a
 * runtime's read fails for its own reasons: the caller gets no value and the code for it). */
enum { not_made = -1, no_memory = -2 };
static int look_up(void* interop, int property_id, int function, intptr_t* value) {
  pthread_mutex_lock(&lock);
  if (!note(interop, property_id, function)) {
    pthread_mutex_unlock(&lock);
    return no_memory;
  }
  fake* f = find(interop);
  int found = not_made;
  if (f) {
    const int s = slot(property_id);
    found = s >= 0 && f->set[s] && !f->fails[s];
    if (found) *value = f->value[s];
  }
  pthread_mutex_unlock(&lock);
  return found;
}

void* omptarget_standin_make(int fr_id) {
  fake* f = calloc(1, sizeof *f);
  if (!f) return 0;
  f->value[slot(omptarget_standin_fr_id)] = fr_id;
  f->set[slot(omptarget_standin_fr_id)] = 1;
  pthread_mutex_lock(&lock);
  f->next = objects;
  objects = f;
  pthread_mutex_unlock(&lock);
  return f;
}

void omptarget_standin_free(void* interop) {
  pthread_mutex_lock(&lock);
  for (fake** p = &objects; *p; p = &(*p)->next)
    if (*p == interop) {
      *p = (*p)->next;
      free(interop);
      break;
    }
  pthread_mutex_unlock(&lock);
}

static void set(void* interop, int property_id, intptr_t value) {
  pthread_mutex_lock(&lock);
  fake* f = find(interop);
  const int s = slot(property_id);
  if (f && s >= 0) {
    f->value[s] = value;
    f->set[s] = 1;
  }
  pthread_mutex_unlock(&lock);
}

void omptarget_standin_set_ptr(void* interop, int property_id, void* value) { set(interop, property_id, (intptr_t)value); }
void omptarget_standin_set_int(void* interop, int property_id, intptr_t value) { set(interop, property_id, value); }

void omptarget_standin_fail(void* interop, int property_id, int fail) {
  pthread_mutex_lock(&lock);
  fake* f = find(interop);
  const int s = slot(property_id);
  if (f && s >= 0) f->fails[s] = fail != 0;
  pthread_mutex_unlock(&lock);
}

size_t omptarget_standin_reads(omptarget_standin_read* out, size_t max) {
  pthread_mutex_lock(&lock);
  const size_t n = reads_count;
  if (out && n > 0 && max > 0) memcpy(out, reads, (n < max ? n : max) * sizeof *reads);
  pthread_mutex_unlock(&lock);
  return n;
}

void omptarget_standin_reads_clear(void) {
  pthread_mutex_lock(&lock);
  reads_count = 0;
  pthread_mutex_unlock(&lock);
}

void omptarget_standin_record_reads(int on) {
  pthread_mutex_lock(&lock);
  recording_reads = on != 0;
  reads_count = 0;
  if (!on) {
    free(reads);
    reads = 0;
    reads_room = 0;
  }
  pthread_mutex_unlock(&lock);
}

double omptarget_standin_now(void) {
  struct timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return (double)t.tv_sec + 1e-9 * (double)t.tv_nsec;
}

void omptarget_standin_record(void* interop) {
  const double now = omptarget_standin_now();
  pthread_mutex_lock(&lock);
  /* A callback has no way to fail: a call that finds no room goes unrecorded. */
  if (calls_count == calls_kept || !grow((void**)&calls, &calls_room, calls_count, sizeof *calls)) {
    pthread_mutex_unlock(&lock);
    return;
  }
  calls[calls_count].interop = interop;
  calls[calls_count].thread = (unsigned long)pthread_self();
  calls[calls_count].time = now;
  ++calls_count;
  pthread_mutex_unlock(&lock);
}

size_t omptarget_standin_calls(omptarget_standin_call* out, size_t max) {
  pthread_mutex_lock(&lock);
  const size_t n = calls_count;
  if (out && n > 0 && max > 0) memcpy(out, calls, (n < max ? n : max) * sizeof *calls);
  pthread_mutex_unlock(&lock);
  return n;
}

void omptarget_standin_calls_clear(void) {
  pthread_mutex_lock(&lock);
  calls_count = 0;
  free(calls);
  calls = 0;
  calls_room = 0;
  pthread_mutex_unlock(&lock);
}

static void failed(int* ret_code) {
  if (ret_code) *ret_code = omptarget_standin_rc_other;
}

static int answer(void* interop, int* ret_code) {
  if (ret_code) *ret_code = interop ? omptarget_standin_rc_success : omptarget_standin_rc_empty;
  return interop != 0;
}

#ifndef OMPTARGET_STANDIN_NO_PROPERTY_QUERY
int __tgt_get_interop_property(void* interop, int property_id, void* value) {
  intptr_t v = 0;
  const int found = look_up(interop, property_id, 0, &v);
  if (found == no_memory) return 1;
  if (found >= 0) {
    if (!found || !value) return 1;
    memcpy(value, &v, sizeof v);
    return 0;
  }
  if (!interop || !value) return 1;
  *(int*)value = property_id;
  return 0;
}
#endif

intptr_t omp_get_interop_int(void* interop, int property_id, int* ret_code) {
  intptr_t v = 0;
  const int found = look_up(interop, property_id, 1, &v);
  if (found == no_memory) {
    failed(ret_code);
    return 0;
  }
  if (found >= 0) {
    if (ret_code) *ret_code = found ? omptarget_standin_rc_success : omptarget_standin_rc_no_value;
    return found ? v : 0;
  }
  return answer(interop, ret_code) ? 1000 + property_id : 0;
}

void* omp_get_interop_ptr(void* interop, int property_id, int* ret_code) {
  intptr_t v = 0;
  const int found = look_up(interop, property_id, 2, &v);
  if (found == no_memory) {
    failed(ret_code);
    return 0;
  }
  if (found >= 0) {
    if (ret_code) *ret_code = found ? omptarget_standin_rc_success : omptarget_standin_rc_no_value;
    return found ? (void*)v : 0;
  }
  return answer(interop, ret_code) ? interop : 0;
}

const char* omp_get_interop_str(void* interop, int property_id, int* ret_code) {
  intptr_t v = 0;
  const int found = look_up(interop, property_id, 3, &v);
  if (found == no_memory) {
    failed(ret_code);
    return 0;
  }
  if (found >= 0) {
    if (ret_code) *ret_code = omptarget_standin_rc_no_value;
    return 0;
  }
  return answer(interop, ret_code) ? "omptarget stand-in" : 0;
}
