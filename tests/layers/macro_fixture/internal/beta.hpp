// A macro that defines a function with its body.
#pragma once
#define BETA_DEFINE(name) \
  inline int name(int n) { return n + 1; }
