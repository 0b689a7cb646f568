#pragma once
// Seeds for tests that draw at random: a new one each run, written to the log so a failure can
// be run again with exactly its draws (LECTIO_TEST_SEED=N).
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>

namespace lectio::testing {

inline unsigned RandomSeed(const char* what) {
  unsigned seed = 0;
  if (const char* fixed = std::getenv("LECTIO_TEST_SEED"); fixed && *fixed) {
    seed = static_cast<unsigned>(std::strtoul(fixed, nullptr, 10));
  } else {
    seed = std::random_device{}();
  }
  std::fprintf(stderr, "%s: seed %u (LECTIO_TEST_SEED=%u repeats it)\n", what, seed, seed);
  return seed;
}

}  // namespace lectio::testing
