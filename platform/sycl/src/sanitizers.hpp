// Whether the runtime is built with a sanitizer: SYCL_STANDIN_ASAN (AddressSanitizer, the build option
// QORV_SANITIZE=address) and SYCL_STANDIN_TSAN (ThreadSanitizer), as g++ and clang each tell it.
#pragma once

#if defined(__SANITIZE_THREAD__)
#define SYCL_STANDIN_TSAN 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define SYCL_STANDIN_TSAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define SYCL_STANDIN_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define SYCL_STANDIN_ASAN 1
#endif
#endif
