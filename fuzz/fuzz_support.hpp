#pragma once
// Shared by the fuzz targets: a check that stops the run like a crash does. Every target also
// links fuzz_support.cpp, which keeps the log quiet.
#include <cstdio>
#include <cstdlib>

// A broken promise of the code under test is a finding, in release builds too.
#define FUZZ_CHECK(cond)                                                                  \
  do {                                                                                    \
    if (!(cond)) {                                                                        \
      std::fprintf(stderr, "FUZZ_CHECK failed: %s (%s:%d)\n", #cond, __FILE__, __LINE__); \
      std::abort();                                                                       \
    }                                                                                     \
  } while (0)
