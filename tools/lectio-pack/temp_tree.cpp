/*
 * Keeps an append-only list of paths in static storage, so that a signal handler can remove them
 * without allocating memory or taking a lock.
 */
#include "temp_tree.hpp"

#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <cstring>

namespace lectio::pack {
namespace {

constexpr size_t kMaxPaths = 8192;
const char* g_paths[kMaxPaths];
std::atomic<size_t> g_count{0};

// With the default action restored, the raised signal ends the program as that signal.
void OnSignal(int signal) {
  RemoveRecordedTempPaths();
  ::signal(signal, SIG_DFL);
  ::raise(signal);
}

}  // namespace

bool RecordTempPath(const std::filesystem::path& path) {
  const size_t n = g_count.load();
  if (n == kMaxPaths) return false;
  g_paths[n] = ::strdup(path.c_str());  // kept for the life of the program
  if (!g_paths[n]) return false;
  g_count.store(n + 1);  // seen by the handler only once the name is there
  return true;
}

void RemoveRecordedTempPaths() {
  for (size_t i = g_count.load(); i-- > 0;) {
    // unlink fails on a folder, and rmdir needs it empty, hence the reverse order.
    if (::unlink(g_paths[i]) != 0) ::rmdir(g_paths[i]);
  }
}

void RemoveTempPathsOnSignals() {
  struct sigaction sa {};
  sa.sa_handler = OnSignal;
  sigemptyset(&sa.sa_mask);
  // Blocking all three keeps a second signal from interrupting the removal.
  for (int s : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&sa.sa_mask, s);
  for (int s : {SIGINT, SIGTERM, SIGHUP}) ::sigaction(s, &sa, nullptr);
}

}  // namespace lectio::pack
