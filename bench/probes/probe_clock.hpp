#pragma once
// What a probe reports to the benchmark that started it: the milliseconds since the moment the
// parent spawned it (LECTIO_PROBE_T0_NS, CLOCK_MONOTONIC), so exec, the dynamic loader and
// every library's start count, and the resident memory at that moment.
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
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

// The user + system CPU of process `pid` (all its threads) in milliseconds, as /proc/PID/stat
// gives it: what a system monitor shows, in clock ticks (10 ms), so only a sum over many steps
// tells much. -1 when it cannot be read.
inline double ProcessCpuMs(long pid = 0) {
  std::ifstream stat(pid ? "/proc/" + std::to_string(pid) + "/stat" : std::string("/proc/self/stat"));
  std::string line;
  if (!std::getline(stat, line)) return -1;
  // The command name (field 2) may hold blanks: the fields are counted from its ")".
  const size_t close = line.rfind(')');
  if (close == std::string::npos) return -1;
  std::istringstream rest(line.substr(close + 1));
  std::string state;
  rest >> state;  // field 3
  double field = 0, utime = 0, stime = 0;
  for (int n = 4; n <= 13; ++n) rest >> field;
  if (!(rest >> utime >> stime)) return -1;  // fields 14 and 15
  return (utime + stime) * 1000.0 / static_cast<double>(sysconf(_SC_CLK_TCK));
}

}  // namespace lectio::probe
