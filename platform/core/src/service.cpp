// Service functions: verbose mode, clock, environment, aligned memory, lock, messages, exits and bounded
// copies, with the switches and records that let tests reach and see their failure roads.
#include <link.h>

#include <atomic>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>

#include "qorv_core_service.h"
#include "qorv_core_test.h"

namespace qorv_core {
namespace {

int read_verbose_mode() {
  const char* value = std::getenv("QORV_CORE_VERBOSE");
  if (value == nullptr) return 0;
  if (std::strcmp(value, "1") == 0) return 1;
  if (std::strcmp(value, "2") == 0) return 2;
  return 0;
}

int& verbose_mode() {
  static int mode = read_verbose_mode();
  return mode;
}

std::atomic<int> failing_mallocs{0};

struct exit_record {
  int calls = 0;
  int last_code = 0;
};

// What the exits were asked: they end nothing, the library's callers carry on with their failure results; the
// records are for tests.
struct exit_records {
  std::mutex guard;
  exit_record exits;
  exit_record iface_exits;
};

exit_records& exit_state() {
  static exit_records state;
  return state;
}

// Prints message `number` with the code and records the call; allocates nothing (the exits report failures, an
// allocation that could not be made among them).
void report_exit(exit_record exit_records::*record, int number, int code) {
  char text[16];
  std::snprintf(text, sizeof text, "%d", code);
  qorv_serv_print(1, number, 1, text);
  exit_records& state = exit_state();
  std::lock_guard<std::mutex> lock(state.guard);
  exit_record& r = state.*record;
  ++r.calls;
  r.last_code = code;
}

// Message texts; "%s" stands for the first argument, further arguments follow after ": ".
const char* message_text(int number) {
  switch (number) {
    case 1: return "the library %s could not be initialised";
    case 2: return "the library %s could not be loaded";
    case 3: return "the function %s could not be found";
    case 4: return "out of memory";
    case 5: return "the use of the library's interface ends with code %s";
    case 6: return "the library's work ends with code %s";
    default: return nullptr;
  }
}

}  // namespace
}  // namespace qorv_core

using namespace qorv_core;

extern "C" {

int* qorv_serv_verbose_mode(void) { return &verbose_mode(); }

double qorv_serv_dsecnd(void) {
  using clock = std::chrono::steady_clock;
  return std::chrono::duration<double>(clock::now().time_since_epoch()).count();
}

int qorv_serv_getenv(const char* name, char* buffer, int size) {
  if (name == nullptr || buffer == nullptr || size < 1) return -1;
  const char* value = std::getenv(name);
  if (value == nullptr) return 0;
  const size_t length = strnlen(value, static_cast<size_t>(size) - 1);
  std::memcpy(buffer, value, length);
  buffer[length] = '\0';
  return static_cast<int>(length) + 1;
}

void* qorv_serv_malloc(size_t bytes, int alignment) {
  for (int pending = failing_mallocs.load(); pending > 0;) {
    if (failing_mallocs.compare_exchange_weak(pending, pending - 1)) return nullptr;
  }
  size_t align = sizeof(void*);
  while (alignment > 0 && align < static_cast<size_t>(alignment)) align *= 2;
  // No allocator supplies more than PTRDIFF_MAX bytes; asking would end a sanitized process.
  if (bytes > static_cast<size_t>(PTRDIFF_MAX) - align) return nullptr;
  void* block = nullptr;
  return posix_memalign(&block, align, bytes > 0 ? bytes : 1) == 0 ? block : nullptr;
}

void qorv_serv_free(void* block) { std::free(block); }

void qorv_serv_lock(int* lock_word) {
  while (__atomic_exchange_n(lock_word, 1, __ATOMIC_ACQUIRE) != 0) {
    while (__atomic_load_n(lock_word, __ATOMIC_RELAXED) != 0) std::this_thread::yield();
  }
}

void qorv_serv_unlock(int* lock_word) { __atomic_store_n(lock_word, 0, __ATOMIC_RELEASE); }

// Builds the line in storage of its own, so that a message about a failure (memory that ran out among them) can
// always be printed: nothing here allocates or throws. A line past the storage is cut.
void qorv_serv_print(int flag, int number, int count, ...) {
  va_list arguments;
  va_start(arguments, count);
  char line[1024];
  std::size_t used = 0;
  const auto put = [&](const char* text, std::size_t length) {
    const std::size_t room = sizeof line - 2 - used;  // the newline and the terminator stay
    if (length > room) length = room;
    std::memcpy(line + used, text, length);
    used += length;
  };
  const auto put_text = [&](const char* text) { put(text != nullptr ? text : "", text != nullptr ? std::strlen(text) : 0); };
  char head[64];
  const int head_length =
      std::snprintf(head, sizeof head, "qorv core %s %d: ", flag != 0 ? "error" : "warning", number);
  put(head, head_length > 0 ? static_cast<std::size_t>(head_length) : 0);
  const char* text = message_text(number);
  int taken = 0;
  if (text != nullptr) {
    const char* slot = std::strstr(text, "%s");
    if (slot == nullptr) {
      put_text(text);
    } else {
      const char* first = count > 0 ? va_arg(arguments, const char*) : nullptr;
      taken = count > 0 ? 1 : 0;
      put(text, static_cast<std::size_t>(slot - text));
      put_text(first);
      put_text(slot + 2);
    }
  } else {
    put_text("message");
  }
  for (; taken < count; ++taken) {
    put_text(": ");
    put_text(va_arg(arguments, const char*));
  }
  va_end(arguments);
  line[used++] = '\n';
  line[used] = '\0';
  std::fputs(line, stderr);
}

void qorv_serv_iface_exit(int code) { report_exit(&exit_records::iface_exits, 5, code); }

void qorv_serv_exit(int code) { report_exit(&exit_records::exits, 6, code); }

// The C run time is static when no loaded shared object is the C library.
int qorv_serv_libc_is_static(void) {
  const int shared = dl_iterate_phdr(
      [](dl_phdr_info* object, size_t, void*) {
        return object->dlpi_name != nullptr && std::strstr(object->dlpi_name, "/libc.so") != nullptr ? 1 : 0;
      },
      nullptr);
  return shared != 0 ? 0 : 1;
}

int qorv_serv_memcpy_s(void* dest, size_t dest_size, const void* src, size_t count) {
  if (dest == nullptr) return EINVAL;
  if (src == nullptr || count > dest_size) {
    std::memset(dest, 0, dest_size);
    return src == nullptr ? EINVAL : ERANGE;
  }
  std::memmove(dest, src, count);
  return 0;
}

size_t qorv_serv_strnlen_s(const char* s, size_t bound) { return s == nullptr ? 0 : strnlen(s, bound); }

int qorv_serv_strncpy_s(char* dest, size_t dest_size, const char* src, size_t count) {
  if (dest == nullptr || dest_size == 0) return EINVAL;
  if (src == nullptr) {
    dest[0] = '\0';
    return EINVAL;
  }
  const size_t length = strnlen(src, count);
  const size_t copied = length < dest_size ? length : dest_size - 1;
  std::memmove(dest, src, copied);
  dest[copied] = '\0';
  return copied == length ? 0 : ERANGE;
}

int qorv_serv_strncat_s(char* dest, size_t dest_size, const char* src, size_t count) {
  if (dest == nullptr || dest_size == 0) return EINVAL;
  const size_t start = strnlen(dest, dest_size);
  if (start == dest_size) {
    dest[0] = '\0';
    return EINVAL;
  }
  if (src == nullptr) return EINVAL;
  const size_t length = strnlen(src, count);
  const size_t room = dest_size - 1 - start;
  const size_t copied = length < room ? length : room;
  std::memmove(dest + start, src, copied);
  dest[start + copied] = '\0';
  return copied == length ? 0 : ERANGE;
}

void qorv_core_test_set_verbose_mode(int mode) { verbose_mode() = mode; }

int qorv_core_test_reload_verbose_mode(void) { return verbose_mode() = read_verbose_mode(); }

void qorv_core_test_fail_next_mallocs(int count) { failing_mallocs.store(count > 0 ? count : 0); }

void qorv_core_test_clear_recorded_exits(void) {
  exit_records& state = exit_state();
  std::lock_guard<std::mutex> lock(state.guard);
  state.exits = {};
  state.iface_exits = {};
}

int qorv_core_test_recorded_exits(int iface, int* last_code) {
  exit_records& state = exit_state();
  std::lock_guard<std::mutex> lock(state.guard);
  const exit_record& record = iface != 0 ? state.iface_exits : state.exits;
  if (last_code != nullptr && record.calls > 0) *last_code = record.last_code;
  return record.calls;
}

}  // extern "C"
