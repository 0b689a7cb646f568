#pragma once
// Wakes a thread of its own when files change in the folders it watches (inotify), or when
// another thread pokes it; between the two it sleeps in the kernel, so a watcher at rest costs
// no CPU. Links are never followed: a watched name that is a symbolic link is refused.
#include <filesystem>
#include <string>

namespace lectio::host {

class FolderWatch {
 public:
  FolderWatch();
  ~FolderWatch();
  FolderWatch(const FolderWatch&) = delete;
  FolderWatch& operator=(const FolderWatch&) = delete;

  // False (with why) when the system gives no watcher.
  bool ok() const { return notify_ >= 0 && poke_ >= 0; }
  const std::string& error() const { return error_; }

  // Watches files written, moved in or out, made or removed in `folder` (a real folder).
  bool Watch(const std::filesystem::path& folder);
  // Forgets every folder watched.
  void Clear();
  // From any thread: the waiting one wakes.
  void Poke();

  struct Woke {
    bool changed = false;  // a watched folder changed
    bool poked = false;
  };
  // Sleeps until a change, a poke or `timeoutMs` (negative: no end).
  Woke Wait(int timeoutMs);

 private:
  int notify_ = -1;
  int poke_ = -1;
  std::string error_;
};

}  // namespace lectio::host
