#pragma once
// Downloads the bundle table from the server address given to Init, then every archive it
// lists through the archive cache, at most MAX_PARALLEL_LOAD at a time, as routines that wait a
// frame at a time. Table names that could point a request elsewhere ("..", a backslash, a
// scheme, a query, also percent-encoded), that hold control characters or (archive names)
// are not plain file names are refused with an error line and their archive is skipped. A failed download gives its parallel place back to the archives still waiting but
// stays in the processing list, so _allBundleLoaded tells that not everything arrived.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "delivery/download.hpp"
#include "platform/engine/engine.hpp"
#include "platform/engine/game_object.hpp"

namespace lectio {

class BundleLoader : public engine::Component {
 public:
  struct WWWInfo {
    std::shared_ptr<delivery::Download> _www;
    std::string _bundleName;
    bool _newBundle = false;
  };

  void Init(const std::string& bundleURL);
  bool Initialized() const { return _initialized; }
  // Summed progress of every started request over the table's entry count; 0 without entries.
  float GetDownloadRate();
  bool UpdateBundleExists() const;
  // Work still going on: the table download, the start of the archives, a download routine, or
  // the progress routine about to report that all arrived.
  bool Busy();

  // Whether the server can be reached; replaced by hosts and tests that know better.
  using ReachabilityProbe = std::function<bool(const std::string& serverAddress)>;
  static void SetReachabilityProbe(ReachabilityProbe probe);
  // Loopback servers always; others when a network interface besides loopback is up.
  static bool DefaultReachability(const std::string& serverAddress);

  bool _allBundleLoaded = false;
  int32_t _downloadedBundleCount = 0;
  std::string _bundleTableLocal;  // the table used in development mode
  static constexpr int MAX_PARALLEL_LOAD = 8;
  int32_t _parallelLoadCount = 0;
  std::string _webServerAddress;
  std::vector<std::shared_ptr<WWWInfo>> _processingWWWList;
  std::vector<std::shared_ptr<delivery::Download>> _wwwList;
  bool _initialized = false;
  // Archives that ended without one: refused names, failed downloads, bytes that did not verify.
  int32_t _failedBundleCount = 0;

 private:
  engine::Routine DownloadBundleTable();
  engine::Routine StartLoad();
  engine::Routine DownloadAndCache(std::string subFolder, size_t index);
  engine::Routine Update_WWW_Progress();
  // Inside the editor with archives from the local folder.
  bool DevelopmentMode() const;

  engine::RoutineHandle tableRoutine_;
  engine::RoutineHandle loadRoutine_;
  std::vector<engine::RoutineHandle> downloadRoutines_;
  engine::RoutineHandle progressRoutine_;
};

}  // namespace lectio
