#pragma once
// Finds asset archives under a base location, opens them off the main thread and keeps the
// loaded ones until they are released. Everything except the background work runs on the main
// thread: requests are polled with IsDone() once per frame, and a request registers its archive
// and writes its log line from that call.
//
// Catalogue contract: the catalogue is the archive file `<catalogueName><kArchiveExtension>`
// (for example "Android.lar") under the base location. It holds one asset named "catalogue"
// (kCatalogueAsset): UTF-8 text with one archive file name per line, extension included
// ("data_bible_english.lar"); lines end with "\n" ("\r\n" is accepted), surrounding spaces and
// empty lines are ignored. Only archives listed there can be requested.
//
// Archive names are plain file names (asset name in lower case + kArchiveExtension); a name with
// a path separator or ".." is refused, so no name can reach outside the base location.
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/archives/archive.hpp"
#include "platform/archives/record_table.hpp"
#include "platform/engine/async_operation.hpp"

namespace lectio::archives {

inline constexpr std::string_view kCatalogueAsset = "catalogue";

// Fetches the raw bytes of one archive given its full location ("file:///a/b.lar" with the scheme
// kept, or a plain path). Runs on the worker thread, so it must not touch main-thread state. On
// failure returns nullopt with the reason alone in `error`.
using ArchiveFetcher =
    std::function<std::optional<std::vector<uint8_t>>(const std::string& location, std::string* error)>;

// What a request delivers: the asset's bytes, or the asset decoded as a record table.
enum class AssetKind { Bytes, Table };

namespace detail {
struct ManagerState;
struct Job;
}  // namespace detail

// One asynchronous asset request. The results are read after IsDone() has returned true; they
// stay valid for as long as the request lives, even after the archive is released.
class AssetRequest : public engine::AsyncOperation {
 public:
  bool IsDone() override;

  const std::string& archiveName() const;
  const std::string& assetName() const;
  // True when the asked-for object was delivered.
  bool HasObject() const;
  // The asset's bytes; empty when the archive or the asset was not found.
  std::span<const uint8_t> bytes() const;
  // The decoded table of a Table request; null otherwise or on failure.
  std::shared_ptr<const RecordTable> table() const;
  // Why no object was delivered (the line logged); empty on success.
  const std::string& error() const;
  // The archive was there but it, or the asset in it, is not sound (cut short, scrambled, a
  // table that does not decode), as opposed to an archive that could not be fetched at all.
  bool damaged() const;
  // The archive the asset came from; null when it could not be opened.
  std::shared_ptr<const Archive> archive() const;

  AssetRequest(std::shared_ptr<detail::Job> job, std::weak_ptr<detail::ManagerState> state);

 private:
  std::shared_ptr<detail::Job> job_;
  std::weak_ptr<detail::ManagerState> state_;
  bool finished_ = false;
};

class AssetBundleManager {
 public:
  AssetBundleManager();
  // Stops the worker; requests still queued complete with no object.
  ~AssetBundleManager();
  AssetBundleManager(const AssetBundleManager&) = delete;
  AssetBundleManager& operator=(const AssetBundleManager&) = delete;

  // The process-wide manager; it outlives every scene.
  static AssetBundleManager& Instance();

  // A folder given as a plain path or "file://" URL; a trailing "/" is optional. Other schemes
  // need a fetcher registered for them.
  void SetBaseLocation(std::string location);
  const std::string& baseLocation() const;
  // Installs the fetcher for a URL scheme ("http", "https"); "file" and plain paths are built in.
  void RegisterFetcher(std::string scheme, ArchiveFetcher fetcher);
  // The full location of an archive under the base location.
  std::string LocationOf(std::string_view archiveName) const;

  // Loads the catalogue archive off the main thread. Null (with a log line) when no base
  // location is set or the name is not a plain file name.
  std::shared_ptr<engine::AsyncOperation> Initialize(std::string_view catalogueName);
  bool IsInitialized() const;
  // The archive names the catalogue lists, in catalogue order.
  const std::vector<std::string>& CatalogueArchives() const;

  // Null (with a log line) when the request cannot be made: not initialised, or an archive name
  // that is not a plain file name. An archive the catalogue does not list, a missing or corrupt
  // archive, an absent asset or a malformed table give a request that completes with no object
  // and one error log line naming the file.
  std::shared_ptr<AssetRequest> LoadAssetAsync(std::string_view archiveName, std::string_view assetName,
                                               AssetKind kind = AssetKind::Table);

  // The loaded archive, or null.
  std::shared_ptr<const Archive> GetLoadedAssetBundle(std::string_view archiveName) const;
  // Forgets a loaded archive; objects already handed out stay valid. False when it was not loaded.
  bool UnloadAssetBundle(std::string_view archiveName);

 private:
  void Submit(std::shared_ptr<detail::Job> job);
  void WorkerLoop();

  std::shared_ptr<detail::ManagerState> state_;
  std::string baseLocation_;
  std::map<std::string, ArchiveFetcher, std::less<>> fetchers_;

  std::mutex queueMutex_;
  std::condition_variable queueCv_;
  std::deque<std::shared_ptr<detail::Job>> queue_;
  bool stopping_ = false;
  std::thread worker_;
};

}  // namespace lectio::archives
