#pragma once
// One run of keeping the marks table in step with other machines through a sync folder: read
// every device's files, merge, apply the winners to the table exactly (by id), and append this
// device's changes not yet written to its own log.
//
// Which local changes are new is known from a table of the change last applied to each mark
// ("mark_sync", in the same file and the same save as the marks it describes): a live mark that
// differs from it, or a mark applied live and now gone, is a change of this device. A change is
// in this device's log (made durable) before the table records it, so a kill at any point loses
// nothing: a change logged but not recorded is found in the log on the next run and not written
// again.
#include <cstddef>
#include <filesystem>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "store/mark_store.hpp"
#include "store/mark_sync.hpp"

namespace lectio {

namespace prefs {
class PreferenceStore;
}

inline constexpr std::string_view kKeyForSyncDeviceId = "SyncDeviceId";
inline constexpr std::string_view kKeyForSyncFolder = "SyncFolder";
inline constexpr const char* kSyncFolderVariable = "LECTIO_SYNC_DIR";
inline constexpr const char* kSyncSubfolder = "lectio-sync";
// Device folders read at most; more is a folder others fill on purpose.
inline constexpr size_t kMaxSyncDevices = 256;
// Bytes of device files read in one run at most, so a folder filled on purpose cannot fill memory.
inline constexpr uintmax_t kMaxSyncReadBytes = 128u << 20;

// The sync folder: LECTIO_SYNC_DIR, else the stored "SyncFolder"; empty when sync is off.
std::filesystem::path SyncFolderSetting(prefs::PreferenceStore& prefs);
// This device's id, made (random) and stored on first use.
std::string SyncDeviceId(prefs::PreferenceStore& prefs);

struct SyncOutcome {
  size_t added = 0, changed = 0, removed = 0;  // taken from other devices
  size_t written = 0;                          // this device's changes appended to its log
  size_t unwritten = 0;                        // ... that could not be (a full disk): kept for the next run
  std::vector<std::string> problems;           // one line each; the rest still synced
  std::string error;                           // the run could not happen at all
};

class MarkSync {
 public:
  MarkSync(MarkStore& marks, std::filesystem::path folder, std::string device);
  SyncOutcome Run();
  // <folder>/lectio-sync
  std::filesystem::path root() const { return folder_ / kSyncSubfolder; }
  const std::string& device() const { return device_; }
  // The earlier versions of a mark's note that lost to another machine's edit, oldest first
  // (as saved: after a run, once the store saved).
  std::vector<MergedMarks::NoteVersion> EarlierNotes(std::string_view id);

 private:
  MarkStore& marks_;
  std::filesystem::path folder_;
  std::string device_;
  std::mutex mutex_;
  bool appliedRead_ = false;
  std::map<std::string, MarkChange> applied_;  // the change last applied to each mark
  std::set<std::string> notesKept_;            // note versions handed to the store already
  MergedMarks merged_;                         // every change read or made, merged
  std::map<std::string, ReadPoint> points_;    // how far each other device's files were read
  HybridClock clock_;
};

}  // namespace lectio
