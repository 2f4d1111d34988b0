// Conditions the build's compiler and the parse's answer differently hide what the build compiles from the
// rules (refused where the hidden lines start), beside conditions both answer alike and code only the parse
// reads (allowed). The build's own definitions are the parse's: code under NDEBUG is read and judged.
#include <cstdlib>
#if __GNUC__ >= 10
int newer_compiler() { return 1; }
#endif
#ifndef __clang__
int not_clang() { return 2; }
#define WAY(p) ((p) == 1)
#else
int clang_only() { return 3; }
#define WAY(p) true
#endif
#if defined(__GNUC__) && !defined(__clang__)
#include "compiler.hpp"
#endif
#ifdef NDEBUG
inline void release_only() { std::abort(); }
#else
inline void debug_only() { std::abort(); }
#endif
#if __cplusplus >= 201703L && defined(__GNUC__)
int both() { return WAY(4); }
#endif
#ifdef __clang__
#pragma clang diagnostic ignored "-Wunused-function"
#endif
