#pragma once
// Shared by the fuzz targets: a quiet log and a check that stops the run like a crash does.
#include <cstdio>
#include <cstdlib>

#include "platform/engine/log.hpp"

namespace lectio::fuzz {

// Bad input logs a line per run; writing millions of them would be most of the work.
inline void QuietLog() {
  engine::Log::SetSink([](engine::LogLevel, std::string_view) {});
}

}  // namespace lectio::fuzz

// A broken promise of the code under test is a finding, in release builds too.
#define FUZZ_CHECK(cond)                                                                 \
  do {                                                                                   \
    if (!(cond)) {                                                                       \
      std::fprintf(stderr, "FUZZ_CHECK failed: %s (%s:%d)\n", #cond, __FILE__, __LINE__); \
      std::abort();                                                                      \
    }                                                                                    \
  } while (0)
