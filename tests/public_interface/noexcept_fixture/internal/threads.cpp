// What a thread or C code runs, handed to it as a function pointer (a thread's start, a key's destructor, a
// C library's callback) or to a thread object: it is called as C code calls an entry (refused when it is not
// noexcept), beside the same with noexcept and a function handed on as data.
#include <pthread.h>
#include <cstdlib>
#include <thread>
namespace {
void* start(void*) { return nullptr; }
void* start_kept(void*) noexcept { return nullptr; }
void destroy(void*) {}
int compare(const void*, const void*) { return 0; }
}  // namespace
void threads(pthread_t* t, pthread_key_t* k, int* values) {
  pthread_create(t, nullptr, start, nullptr);
  pthread_create(t, nullptr, [](void*) -> void* { return nullptr; }, nullptr);
  pthread_key_create(k, &destroy);
  std::qsort(values, 4, sizeof(int), compare);
  std::thread([] {}).detach();
  const auto kept = [](void*) {};
  pthread_key_create(k, kept);
  pthread_create(t, nullptr, &start_kept, nullptr);
  pthread_create(t, nullptr, [](void*) noexcept -> void* { return nullptr; }, nullptr);
  pthread_key_create(k, +[](void* p) noexcept { std::free(p); });
  std::thread([]() noexcept {}).detach();
  pthread_setspecific(*k, reinterpret_cast<void*>(&destroy));
}
