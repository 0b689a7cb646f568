/*
 * Puts an inotify descriptor and an eventfd into one poll, so a single sleep ends for a file
 * change or for a poke. Wait empties whichever is ready and tells only that something happened,
 * not which file, so the caller has to look at the folders again.
 */
#include "platform/host/folder_watch.hpp"

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace lectio::host {

FolderWatch::FolderWatch() {
  notify_ = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  poke_ = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
  if (!ok()) error_ = std::string("no file watcher: ") + std::strerror(errno);
}

FolderWatch::~FolderWatch() {
  if (notify_ >= 0) ::close(notify_);
  if (poke_ >= 0) ::close(poke_);
}

bool FolderWatch::Watch(const std::filesystem::path& folder) {
  if (notify_ < 0) return false;
  const uint32_t mask = IN_CLOSE_WRITE | IN_MOVED_TO | IN_MOVED_FROM | IN_CREATE | IN_DELETE | IN_MODIFY |
                        IN_DELETE_SELF | IN_ONLYDIR | IN_DONT_FOLLOW;
  return inotify_add_watch(notify_, folder.c_str(), mask) >= 0;
}

void FolderWatch::Clear() {
  // Closing the instance drops every watch at once; a fresh one takes over.
  if (notify_ < 0) return;
  // Made before the old one is closed, so a failure here leaves the existing watches working.
  const int fresh = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  if (fresh < 0) return;
  ::close(notify_);
  notify_ = fresh;
}

void FolderWatch::Poke() {
  if (poke_ < 0) return;
  // The eventfd adds up its writes, so several pokes before a Wait merge into one wake-up.
  const uint64_t one = 1;
  [[maybe_unused]] const ssize_t n = ::write(poke_, &one, sizeof one);
}

FolderWatch::Woke FolderWatch::Wait(int timeoutMs) {
  Woke woke;
  pollfd fds[2] = {{notify_, POLLIN, 0}, {poke_, POLLIN, 0}};
  int n = 0;
  do {
    n = ::poll(fds, 2, timeoutMs);
  } while (n < 0 && errno == EINTR);
  // A timeout or a poll error returns with both flags false.
  if (n <= 0) return woke;
  if (fds[0].revents & POLLIN) {
    alignas(inotify_event) char buf[16 * 1024];
    // Reads until the non-blocking descriptor is empty; events left behind would end the next poll
    // at once.
    while (::read(notify_, buf, sizeof buf) > 0) {
    }
    woke.changed = true;
  }
  if (fds[1].revents & POLLIN) {
    uint64_t count = 0;
    [[maybe_unused]] const ssize_t r = ::read(poke_, &count, sizeof count);
    woke.poked = true;
  }
  return woke;
}

}  // namespace lectio::host
