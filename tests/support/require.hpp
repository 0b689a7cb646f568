#pragma once
// What a test needs from the machine: the imported real texts, a program. Where it is missing a
// test is skipped, saying why; under CI (LECTIO_REQUIRE_TEXTS=1, set by .ci/run) it fails
// instead, so a run that could not test something never passes as if it had.
#include <cstdlib>
#include <cstring>

#include <gtest/gtest.h>

namespace lectio::testing {

inline bool EverythingRequired() {
  const char* v = std::getenv("LECTIO_REQUIRE_TEXTS");
  return v && std::strcmp(v, "1") == 0;
}

}  // namespace lectio::testing

// In a test body or SetUp: goes on only when `present` holds.
#define LECTIO_REQUIRE(present, what)                                               \
  do {                                                                              \
    if (!(present)) {                                                               \
      if (::lectio::testing::EverythingRequired()) FAIL() << "missing: " << (what); \
      GTEST_SKIP() << "missing: " << (what);                                        \
    }                                                                               \
  } while (0)
