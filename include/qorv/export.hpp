// QORV_EXPORT marks a declaration of an internal header that the library exports all the same: the
// forwarders and pointers of the OpenCL and OpenMP loaders, the emitter, the batched kernel entries, the
// native-handle caches and the helpers that other callers reach (tests/public_interface/exported_symbols.txt
// keeps the list). The library compiles with hidden visibility, and its public headers mark their own
// declarations for export (cmake/QorvLibrary.cmake). Only the library's own compile defines
// QORV_BUILDING_LIBRARY: another target that compiles a header of this kind with its own sources (the
// simulator builds the emitter's readers and encodings in, privately) exports nothing through it.
#pragma once

#ifdef QORV_BUILDING_LIBRARY
#define QORV_EXPORT __attribute__((visibility("default")))
#else
#define QORV_EXPORT
#endif

// QORV_HIDDEN keeps a member of an exported class inside the library where the class's visibility would
// export it: the instances of a member template, the storage of a constant member.
#define QORV_HIDDEN __attribute__((visibility("hidden")))
