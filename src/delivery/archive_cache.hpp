#pragma once
// The version-keyed archive cache: an archive is served from disk when the cache holds its URL
// at the asked version, else it is downloaded, verified and stored. Entries lie in one folder
// under names made from a hash of URL and version (never from the URL's text), each file
// holding its URL and version ahead of the archive bytes so a hash collision reads as a miss.
// An entry unused for the expiration delay is removed. A download goes straight into a
// temporary file beside its entry (never whole into memory) and ends where no archive file may
// go on; only one that verified as an archive is renamed into place, so a failed, cut-short or
// corrupt download never replaces or damages a good entry.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "delivery/download.hpp"

namespace lectio::delivery {

class ArchiveCache {
 public:
  static constexpr long kDefaultExpirationSeconds = 604800;  // seven days

  // The process-wide cache, in DefaultFolder() until told otherwise.
  static ArchiveCache& Default();
  // $XDG_CACHE_HOME/lectio/bundles, else ~/.cache/lectio/bundles.
  static std::filesystem::path DefaultFolder();

  explicit ArchiveCache(std::filesystem::path folder);

  void SetFolder(std::filesystem::path folder);
  const std::filesystem::path& folder() const { return folder_; }
  void SetExpirationDelay(long seconds);
  long expirationDelay() const { return expirationSeconds_; }

  // Creates the folder and removes expired entries on the first call after a change; true then.
  bool ready();
  // Removes every entry (only the cache's own files; anything else in the folder stays).
  bool ClearCache();
  bool IsVersionCached(const std::string& url, int32_t version) const;
  std::filesystem::path EntryPath(const std::string& url, int32_t version) const;

  // The archive at `url` in `version`: from disk, or downloaded and stored. `allowFile` lets a
  // file:// URL through (the development layout).
  std::shared_ptr<Download> LoadFromCacheOrDownload(const std::string& url, int32_t version, bool allowFile = false);

 private:
  std::filesystem::path folder_;
  long expirationSeconds_ = kDefaultExpirationSeconds;
  bool ready_ = false;
};

}  // namespace lectio::delivery
