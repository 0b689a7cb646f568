#pragma once
// What a probe reports to the benchmark that started it: the milliseconds since the moment the
// parent spawned it (LECTIO_PROBE_T0_NS, CLOCK_MONOTONIC), so exec, the dynamic loader and
// every library's start count, and the resident memory at that moment.
#include <time.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

namespace lectio::probe {

inline long long NowNs() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<long long>(ts.tv_sec) * 1'000'000'000LL + ts.tv_nsec;
}

// Milliseconds since the parent's spawn; since this call's first use when started by hand.
inline double SinceSpawnMs() {
  static const long long start = [] {
    const char* t0 = std::getenv("LECTIO_PROBE_T0_NS");
    return t0 ? std::atoll(t0) : NowNs();
  }();
  return static_cast<double>(NowNs() - start) / 1e6;
}

inline long ResidentKiB() {
  std::ifstream status("/proc/self/status");
  std::string key;
  long value = 0;
  while (status >> key) {
    if (key == "VmRSS:") {
      status >> value;
      return value;
    }
  }
  return 0;
}

}  // namespace lectio::probe
