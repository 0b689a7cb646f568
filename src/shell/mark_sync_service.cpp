#include "shell/mark_sync_service.hpp"

#include <atomic>
#include <filesystem>
#include <memory>
#include <mutex>
#include <set>
#include <system_error>
#include <thread>
#include <utility>

#include "platform/engine/log.hpp"
#include "platform/host/activity.hpp"
#include "platform/host/folder_watch.hpp"
#include "platform/prefs/preference_store.hpp"
#include "platform/ui/sdl/window.hpp"
#include "screens/text_ui/text_ui.hpp"
#include "store/mark_store.hpp"
#include "store/mark_sync_run.hpp"
#include "store/place_sync.hpp"

namespace lectio {
namespace fs = std::filesystem;
namespace {

// Changes come in bursts (a sync engine writing, a reader marking several verses): one run
// once they have been quiet this long.
constexpr int kQuietMs = 150;

struct Service {
  std::mutex mutex;
  std::thread thread;
  std::unique_ptr<host::FolderWatch> watch;
  std::atomic<bool> stop{false};
  std::atomic<bool> marksChanged{true};
  std::set<std::string> told;
  std::vector<std::string> notices;
  std::optional<VersePlace> here;    // where the reader reads, by reference place
  std::optional<VersePlace> opened;  // ... and where it opened
  std::optional<SyncedPlace> offer;
};
Service& TheService() {
  static auto* service = new Service;  // reached from the thread until it ends
  return *service;
}

// The root and every device folder but this one's (its changes are known here).
void WatchFolders(host::FolderWatch& watch, const MarkSync& sync) {
  watch.Clear();
  watch.Watch(sync.root());
  std::error_code ec;
  size_t count = 0;
  for (fs::directory_iterator it(sync.root(), ec), end; !ec && it != end && count < kMaxSyncDevices; it.increment(ec)) {
    if (it->path().filename() == sync.device()) continue;
    if (fs::symlink_status(it->path(), ec).type() != fs::file_type::directory) continue;
    watch.Watch(it->path());
    ++count;
  }
}

void Report(Service& service, const SyncOutcome& out) {
  std::vector<std::string> lines = out.problems;
  if (!out.error.empty()) lines.push_back(out.error);
  {
    std::lock_guard lock(service.mutex);
    for (std::string& line : lines)
      if (service.told.insert(line).second) service.notices.push_back("Sync: " + line);
  }
  if (!out.error.empty()) engine::Log::Warning("Sync: " + out.error);
  if (out.added + out.changed + out.removed > 0) {
    engine::Log::Info("Sync: " + std::to_string(out.added) + " marks added, " + std::to_string(out.changed) +
                      " changed, " + std::to_string(out.removed) + " removed from other devices");
    host::Activity::Current().runOnUiThread([] {
      if (TextUI* panel = TextUI::Instance()) panel->MarksChanged();
    });
    ui::sdl::WakeWaitingWindow();
  } else if (!lines.empty()) {
    ui::sdl::WakeWaitingWindow();
  }
}

// The reading place: the other devices' read, this one's written when it moved, and a later
// place of another device handed to the reader to offer.
void SyncPlace(Service& service, PlaceSync& places) {
  if (!SyncPlaceOn(prefs::PlayerPrefs::Store())) return;
  std::optional<VersePlace> here, opened;
  {
    std::lock_guard lock(service.mutex);
    here = service.here;
    opened = service.opened;
  }
  PlaceSync::Outcome out = places.Run(here, opened);
  if (service.stop) return;  // the last write at the end: the reader is gone
  SyncOutcome said;
  said.problems = std::move(out.problems);
  Report(service, said);
  if (out.offer) {
    {
      std::lock_guard lock(service.mutex);
      service.offer = std::move(out.offer);
    }
    ui::sdl::WakeWaitingWindow();
  }
}

void Loop(Service& service, fs::path folder, std::string device) {
  MarkSync sync(MarkStore::Get(), std::move(folder), std::move(device));
  PlaceSync places(prefs::PlayerPrefs::Store(), sync.root(), sync.device());
  host::FolderWatch& watch = *service.watch;
  bool filesChanged = true;
  while (!service.stop) {
    // A move of the reader alone reads no mark file: only the marks changed here or a device
    // folder changing does.
    if (service.marksChanged.exchange(false) || filesChanged) Report(service, sync.Run());
    SyncPlace(service, places);
    if (!watch.ok()) break;
    WatchFolders(watch, sync);
    if (service.stop) break;
    filesChanged = watch.Wait(-1).changed;
    while (!service.stop) {
      const host::FolderWatch::Woke more = watch.Wait(kQuietMs);
      filesChanged = filesChanged || more.changed;
      if (!more.changed && !more.poked) break;
    }
  }
  // A move just before the end is kept too.
  SyncPlace(service, places);
}

}  // namespace

void MarkSyncService::Start() {
  Service& service = TheService();
  if (service.thread.joinable()) return;
  prefs::PreferenceStore& store = prefs::PlayerPrefs::Store();
  fs::path folder = SyncFolderSetting(store);
  if (folder.empty()) return;
  service.watch = std::make_unique<host::FolderWatch>();
  if (!service.watch->ok()) engine::Log::Warning("Sync: " + service.watch->error() + "; marks sync at start only");
  std::string device = SyncDeviceId(store);
  host::FolderWatch* watch = service.watch.get();
  MarkStore::Get().SetChangeHook([watch, &service] {
    service.marksChanged = true;
    watch->Poke();
  });
  service.stop = false;
  service.marksChanged = true;
  try {
    service.thread = std::thread(Loop, std::ref(service), std::move(folder), std::move(device));
  } catch (const std::system_error& e) {
    MarkStore::Get().SetChangeHook(nullptr);
    engine::Log::Warning(std::string("Sync: no thread for it: ") + e.what());
  }
}

void MarkSyncService::Stop() {
  Service& service = TheService();
  if (!service.thread.joinable()) return;
  service.stop = true;
  service.watch->Poke();
  service.thread.join();
  MarkStore::Get().SetChangeHook(nullptr);
}

void MarkSyncService::Restart() {
  Stop();
  Start();
}

void MarkSyncService::ReadingAt(const VersePlace& reference) {
  Service& service = TheService();
  {
    std::lock_guard lock(service.mutex);
    if (service.here == reference) return;
    service.here = reference;
    if (!service.opened) service.opened = reference;
  }
  if (service.thread.joinable()) service.watch->Poke();
}

std::optional<SyncedPlace> MarkSyncService::TakePlaceOffer() {
  Service& service = TheService();
  std::lock_guard lock(service.mutex);
  return std::exchange(service.offer, std::nullopt);
}

void MarkSyncService::PlaceAnswered(const SyncedPlace& offer) {
  RememberPlaceAnswered(prefs::PlayerPrefs::Store(), offer);
}

std::vector<std::string> MarkSyncService::TakeNotices() {
  Service& service = TheService();
  std::lock_guard lock(service.mutex);
  return std::exchange(service.notices, {});
}

}  // namespace lectio
