#pragma once
// A broken promise of a fuzz target: names the target's line, so a crash report says which check failed.
#include <cstdio>
#include <cstdlib>

#define FUZZ_FAIL()                                                        \
  do {                                                                     \
    std::fprintf(stderr, "fuzz check failed at %s:%d\n", __FILE__, __LINE__); \
    std::abort();                                                          \
  } while (false)
