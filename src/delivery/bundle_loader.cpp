/*
 * Fetches the bundle table and then its archives through a chain of engine routines. Init checks
 * reachability and starts DownloadBundleTable, which readies the cache, hands the parsed table to
 * BundleManager and starts StartLoad. That starts a DownloadAndCache for each entry whose name is
 * accepted, then Update_WWW_Progress, which gives the final verdict once `_processingWWWList` is
 * empty. The routines share that list and the counters. After a wait they look up the manager and
 * its table again, since either may have changed in the frames between.
 */
#include "delivery/bundle_loader.hpp"

#include <ifaddrs.h>
#include <net/if.h>
#include <sys/socket.h>

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <stdexcept>

#include "delivery/archive_cache.hpp"
#include "delivery/bundle_manager.hpp"
#include "diagnostics/debug_setting.hpp"
#include "diagnostics/orv_debug.hpp"
#include "import/app_paths.hpp"
#include "import/orv_json.hpp"
#include "platform/engine/log.hpp"

namespace lectio {
namespace {

// A function-local static is built on first use, so a probe can be set during start-up regardless
// of initialization order. The reference lets SetReachabilityProbe assign through it.
BundleLoader::ReachabilityProbe& Probe() {
  static BundleLoader::ReachabilityProbe probe = BundleLoader::DefaultReachability;
  return probe;
}

void LogBundle(const std::string& text) { OrvDebug::Log(text, LogCat::BUNDLE_TEST); }

// Progress in percent as the shortest text that reads back as the same float ("50", "12.5").
std::string Percent(float progress) {
  char buf[32];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, progress * 100.0f);
  return ec == std::errc() ? std::string(buf, end) : std::string("0");
}

std::string PercentDecoded(std::string_view s) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    unsigned v = 0;
    // A percent sign counts only with two hex digits after it: "%2e" becomes ".", while "%4g" and
    // a trailing "%4" are copied unchanged. Comparing the end pointer is what rejects "%4g", where
    // parsing stops after one digit.
    if (s[i] == '%' && i + 2 < s.size() &&
        std::from_chars(s.data() + i + 1, s.data() + i + 3, v, 16).ptr == s.data() + i + 3) {
      out.push_back(static_cast<char>(v));
      i += 2;
    } else {
      out.push_back(s[i]);
    }
  }
  return out;
}

// Why a name from the table may not become part of a URL; empty when it may. Checked on the
// percent-decoded text as well, so an encoded dot or backslash does not slip through.
std::string RefusalOf(std::string_view name) {
  const std::string decoded = PercentDecoded(name);
  for (std::string_view s : {name, std::string_view(decoded)}) {
    for (size_t i = 0; i < s.size(); ++i) {
      const auto c = static_cast<unsigned char>(s[i]);
      // C0, DEL, and C1 as UTF-8 (U+0080 to U+009F).
      const bool c1 = c == 0xC2 && i + 1 < s.size() && static_cast<unsigned char>(s[i + 1]) >= 0x80 &&
                      static_cast<unsigned char>(s[i + 1]) <= 0x9F;
      if (c < 0x20 || c == 0x7F || c1) return "it holds a control character";
    }
    // Any two adjacent dots are refused, so "a..b" fails as well as a step to the parent folder.
    if (s.find("..") != std::string_view::npos) return "it holds \"..\"";
    if (s.find('\\') != std::string_view::npos) return "it holds a backslash";
    if (s.find(':') != std::string_view::npos) return "it holds a scheme";
    if (s.find('?') != std::string_view::npos) return "it holds a query";
  }
  return {};
}

// Why an archive's name is not a plain file name (the sub-folder may hold several parts).
std::string NameRefusalOf(std::string_view name) {
  if (std::string refusal = RefusalOf(name); !refusal.empty()) return refusal;
  // An empty name would make a URL that names the folder itself. An empty sub-folder is fine, in
  // contrast, and DownloadAndCache leaves it out of the URL.
  if (name.empty()) return "it is empty";
  // "a%2Fb" decodes to "a/b" and is refused like the plain form.
  const std::string decoded = PercentDecoded(name);
  for (std::string_view s : {name, std::string_view(decoded)}) {
    if (s.find('/') != std::string_view::npos) return "it is not a plain file name";
    if (s == ".") return "it is not a plain file name";
  }
  return {};
}

// The table within its budget; nothing (with an error line) for one past it or that did not
// parse (the reader reported that).
std::optional<BundleTable> ReadTable(const std::string& text) {
  // The byte limit is tested before parsing, so an oversized text costs no parse; the number of
  // entries is only known afterwards.
  if (static_cast<int64_t>(text.size()) > kMaxBundleTableBytes) {
    engine::Log::Error("BundleTable had an error: " + std::to_string(text.size()) +
                       " bytes, more than a bundle table may have (" + std::to_string(kMaxBundleTableBytes) + ")");
    return std::nullopt;
  }
  auto table = OrvJson::Deserialize<BundleTable>(text);
  if (table && table->_bundleInfoList.size() > kMaxBundleTableEntries) {
    engine::Log::Error("BundleTable had an error: " + std::to_string(table->_bundleInfoList.size()) +
                       " entries, more than a bundle table may list (" + std::to_string(kMaxBundleTableEntries) + ")");
    return std::nullopt;
  }
  return table;
}

bool InEditor(engine::RuntimePlatform p) {
  using P = engine::RuntimePlatform;
  return p == P::OSXEditor || p == P::WindowsEditor || p == P::LinuxEditor;
}

}  // namespace

void BundleLoader::SetReachabilityProbe(ReachabilityProbe probe) {
  // An empty function restores the default, so Init can call the probe without testing it.
  Probe() = probe ? std::move(probe) : ReachabilityProbe(DefaultReachability);
}

bool BundleLoader::DefaultReachability(const std::string& serverAddress) {
  std::string_view rest = serverAddress;
  if (const size_t p = rest.find("://"); p != std::string_view::npos) rest.remove_prefix(p + 3);
  rest = rest.substr(0, rest.find_first_of("/?#"));
  if (const size_t at = rest.rfind('@'); at != std::string_view::npos) rest.remove_prefix(at + 1);
  std::string_view host = rest.starts_with('[') ? rest.substr(1, rest.find(']') - 1) : rest.substr(0, rest.find(':'));
  if (host == "localhost" || host.starts_with("127.") || host == "::1") return true;
  ifaddrs* list = nullptr;
  if (getifaddrs(&list) != 0) return false;
  bool up = false;
  for (ifaddrs* i = list; i && !up; i = i->ifa_next) {
    // An interface without an address has a null `ifa_addr`, so that is tested before the family
    // is read.
    if (!i->ifa_addr || (i->ifa_addr->sa_family != AF_INET && i->ifa_addr->sa_family != AF_INET6)) continue;
    // Loopback is left out because it is up even on a machine without a network.
    up = (i->ifa_flags & IFF_UP) && (i->ifa_flags & IFF_RUNNING) && !(i->ifa_flags & IFF_LOOPBACK);
  }
  freeifaddrs(list);
  return up;
}

void BundleLoader::Init(const std::string& bundleURL) {
  _allBundleLoaded = false;
  _webServerAddress = bundleURL;
  while (!_webServerAddress.empty() && _webServerAddress.back() == '/') _webServerAddress.pop_back();
  // When the probe says no, no routine starts and `_allBundleLoaded` stays false; another call to
  // Init tries again.
  if (!Probe()(_webServerAddress)) return;
  tableRoutine_ = engine().StartRoutine(this, DownloadBundleTable());
}

// Local loading needs both an editor platform and a setting that switches the server off. Without
// a DebugSetting the server is used.
bool BundleLoader::DevelopmentMode() const {
  if (!InEditor(engine().device().platform)) return false;
  DebugSetting* setting = DebugSetting::Instance();
  return setting && !setting->_loadBundleFromServer;
}

float BundleLoader::GetDownloadRate() {
  BundleManager* manager = BundleManager::Inst();
  if (!manager || !manager->_bundleTable || manager->_bundleTable->_bundleInfoList.empty()) return 0;
  float sum = 0;
  for (const auto& www : _wwwList) sum += www->Progress();
  // Dividing by the table's size rather than by the downloads begun lets waiting archives count as
  // zero. With four entries, one at 1.0 and one at 0.5, the rate is 1.5 / 4 = 0.375.
  return sum / static_cast<float>(manager->_bundleTable->_bundleInfoList.size());
}

bool BundleLoader::UpdateBundleExists() const {
  return std::any_of(_processingWWWList.begin(), _processingWWWList.end(),
                     [](const auto& info) { return info->_newBundle; });
}

bool BundleLoader::Busy() {
  if (!tableRoutine_.done() || !loadRoutine_.done()) return true;
  // The progress routine counts only while the list is empty, in the short time before it gives
  // its verdict. A failed download stays in the list and keeps that routine running, so waiting
  // for it unconditionally would never end.
  if (!progressRoutine_.done() && _processingWWWList.empty()) return true;
  return std::any_of(downloadRoutines_.begin(), downloadRoutines_.end(), [](const auto& r) { return !r.done(); });
}

engine::Routine BundleLoader::DownloadBundleTable() {
  delivery::ArchiveCache& cache = delivery::ArchiveCache::Default();
  // The delay is set before ready(), which is what removes the expired entries.
  cache.SetExpirationDelay(delivery::ArchiveCache::kDefaultExpirationSeconds);
  // An archive rebuilt under an unchanged version would otherwise still be read from disk while
  // working in the editor.
  if (InEditor(engine().device().platform)) cache.ClearCache();
  while (!cache.ready()) co_await engine::NextFrame{};

  if (DevelopmentMode()) {
    BundleManager* manager = BundleManager::Inst();
    if (!manager) co_return;
    manager->_bundleTable = ReadTable(_bundleTableLocal);
    if (manager->_bundleTable) loadRoutine_ = engine().StartRoutine(this, StartLoad());
    co_return;
  }

  auto www = delivery::Download::Text(_webServerAddress + "/BundleTable.txt", kMaxBundleTableBytes);
  while (!www->IsDone()) co_await engine::NextFrame{};
  if (!www->error().empty()) {
    LogBundle("BundleTable download had an error:" + www->error() + "\n");
    // Leaving by exception means StartLoad is not started, so the manager's table stays as it was
    // and no archive is requested.
    throw std::runtime_error("WWW BundleTable download had an error:" + www->error());
  }
  if (www->text().empty()) {
    LogBundle("BundleTable had an error: empty file");
    throw std::runtime_error("BundleTable had an error: empty file");
  }
  BundleManager* manager = BundleManager::Inst();
  if (!manager) co_return;
  manager->_bundleTable = ReadTable(www->text());
  // Drops this routine's hold on the downloaded text, which is not needed once it has been parsed.
  www.reset();
  // A table that did not parse was reported by the reader; no archive is requested then.
  if (manager->_bundleTable) loadRoutine_ = engine().StartRoutine(this, StartLoad());
}

engine::Routine BundleLoader::StartLoad() {
  // Everything left from an earlier load is reset, or old failures would count against the new
  // table.
  _parallelLoadCount = 0;
  _downloadedBundleCount = 0;
  _failedBundleCount = 0;
  _processingWWWList.clear();
  _wwwList.clear();
  downloadRoutines_.clear();
  BundleManager* manager = BundleManager::Inst();
  if (!manager || !manager->_bundleTable) co_return;
  const std::string subFolder = manager->_bundleTable->_subFolder;
  const std::string folderRefusal = RefusalOf(subFolder);
  if (!folderRefusal.empty()) {
    engine::Log::Error("Refused the bundle sub-folder \"" + engine::Printable(subFolder) + "\" (" + folderRefusal +
                       "); its archives are skipped");
  }
  // The bound is read again on each pass because the wait further down can last many frames, in
  // which the table may be replaced or shrink.
  for (size_t i = 0;; ++i) {
    manager = BundleManager::Inst();
    if (!manager || !manager->_bundleTable || i >= manager->_bundleTable->_bundleInfoList.size()) break;
    const std::string name = manager->_bundleTable->_bundleInfoList[i]._bundleURL;
    if (!folderRefusal.empty()) {
      // With a refused sub-folder each entry counts as one failure, so the final error gives the
      // true number: five entries, five not loaded.
      ++_failedBundleCount;
      continue;
    }
    if (const std::string refusal = NameRefusalOf(name); !refusal.empty()) {
      engine::Log::Error("Refused the bundle \"" + engine::Printable(name) + "\" (" + refusal + "); skipped");
      ++_failedBundleCount;
      continue;
    }
    while (_parallelLoadCount >= MAX_PARALLEL_LOAD) co_await engine::NextFrame{};
    downloadRoutines_.push_back(engine().StartRoutine(this, DownloadAndCache(subFolder, i)));
  }
  // Started after the loop, because an empty processing list would otherwise look like a finished
  // load before the first download had been entered. A table without entries passes straight to
  // "all loaded".
  progressRoutine_ = engine().StartRoutine(this, Update_WWW_Progress());
  _initialized = true;
}

// `subFolder` is taken by value so that the routine owns its copy across waits, independent of the
// caller's variable.
engine::Routine BundleLoader::DownloadAndCache(std::string subFolder, size_t index) {
  // Takes one of the MAX_PARALLEL_LOAD places StartLoad waits for. The early return, the throw and
  // the normal end each give it back; a path that did not could leave StartLoad waiting for good.
  _parallelLoadCount += 1;
  BundleManager* manager = BundleManager::Inst();
  if (!manager || !manager->_bundleTable || index >= manager->_bundleTable->_bundleInfoList.size()) {
    _parallelLoadCount -= 1;
    co_return;
  }
  // Name and version are copied, as a reference into the table might not outlive the wait below.
  const std::string name = manager->_bundleTable->_bundleInfoList[index]._bundleURL;
  const int32_t version = manager->_bundleTable->_bundleInfoList[index]._version;

  const bool development = DevelopmentMode();
  std::string url;
  if (development) {
    const bool ios = engine().device().platform == engine::RuntimePlatform::IPhonePlayer;
    url = "file://" + std::filesystem::absolute(app_paths::DataFolder()).string() +
          (ios ? "/Bundle/ios/" : "/Bundle/") + name;
  } else if (subFolder.empty()) {
    url = _webServerAddress + "/" + name;
  } else {
    url = _webServerAddress + "/" + subFolder + "/" + name;
  }

  auto www = delivery::ArchiveCache::Default().LoadFromCacheOrDownload(url, version, development);
  auto info = std::make_shared<WWWInfo>(WWWInfo{www, name, true});
  _processingWWWList.push_back(info);
  _wwwList.push_back(www);
  LogBundle("wait for download: " + name + "\n");
  while (!www->IsDone()) co_await engine::NextFrame{};

  if (!www->error().empty()) {
    LogBundle("WWW download had an error:" + www->error() + "\n");
    // The entry stays in the processing list (not everything arrived), but its place is free
    // for the archives still waiting.
    _parallelLoadCount -= 1;
    ++_failedBundleCount;
    // The throw skips the removal at the end. The list therefore never becomes empty, and
    // Update_WWW_Progress cannot report this load as complete.
    throw std::runtime_error("WWW download had an error:" + www->error());
  }
  std::shared_ptr<archives::Archive> archive = www->archive();
  if (!archive) {
    LogBundle("no archive in download: " + name +
              (www->archiveProblem().empty() ? std::string() : " (" + www->archiveProblem() + ")") + "\n");
    ++_failedBundleCount;
  } else {
    archive->set_name(name);
    // Usable now, but the cache does not hold it: not everything arrived as asked.
    if (!www->storeError().empty()) ++_failedBundleCount;
  }
  manager = BundleManager::Inst();
  // The archive is stored only if the same index still carries the same name; otherwise the table
  // was changed during the download and the archive would land in a foreign entry.
  if (manager && manager->_bundleTable && index < manager->_bundleTable->_bundleInfoList.size() &&
      manager->_bundleTable->_bundleInfoList[index]._bundleURL == name) {
    manager->_bundleTable->_bundleInfoList[index]._bundle = archive;
  }
  if (archive) {
    LogBundle("_bundleInfo.bundle loaded\n");
    _downloadedBundleCount += 1;
  }
  // The entry leaves the list only after the archive is in the table and the failures are counted,
  // because an empty list is the signal on which Update_WWW_Progress decides.
  std::erase(_processingWWWList, info);
  _parallelLoadCount -= 1;
  LogBundle("_processingWWWList.Remove\n");
}

// Logs the progress of each unfinished archive once per frame and decides when none is left. It
// ends with `_allBundleLoaded` set only if no failure was counted.
engine::Routine BundleLoader::Update_WWW_Progress() {
  for (;;) {
    if (_processingWWWList.empty()) {
      // Refused names, bodies that are not archives and archives the cache could not keep are
      // failures too: only a table that arrived whole counts as loaded.
      if (_failedBundleCount > 0) {
        engine::Log::Error(std::to_string(_failedBundleCount) + " of the bundle table's archives did not load");
        co_return;
      }
      LogBundle("all bundle loaded.\n");
      _allBundleLoaded = true;
      co_return;
    }
    const auto entries = _processingWWWList;
    for (const auto& e : entries) LogBundle(e->_bundleName + ", " + Percent(e->_www->Progress()) + "%");
    co_await engine::NextFrame{};
  }
}

}  // namespace lectio
