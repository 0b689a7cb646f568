#pragma once
// Marks kept in step across machines through a folder that a file-sync engine (Syncthing, a
// cloud client, a network share) keeps in step. Lectio moves no file between machines; it writes
// files such an engine can move without ever making a conflict copy, and merges what arrives:
//
//   <folder>/lectio-sync/<device id>/log.jsonl       this device's changes, appended
//   <folder>/lectio-sync/<device id>/snapshot.jsonl  where the log started again
//
// Each device writes only under its own id. Every line carries its own checksum, so a line torn
// by a crash or cut by a sync engine in mid-transfer is never read as data. Each mark is one
// record; of two changes to it the one with the later hybrid logical clock wins, ties broken by
// device id, so every device that has seen the same changes holds the same marks whatever order
// they came in, however often, and whatever the devices' clocks say. A deletion is a change like
// any other (a tombstone), so an older change never brings a deleted mark back.
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "store/mark_store.hpp"

namespace lectio {

// Hybrid logical clock: milliseconds of the wall clock in the high 48 bits, a counter in the low
// 16. It never goes back, and it passes every clock value it has seen from another device, so a
// change made after seeing another is ordered after it even when this machine's clock is behind.
class HybridClock {
 public:
  static constexpr int kCounterBits = 16;
  // The clock for a new local change at wall time `wallMs`.
  uint64_t Tick(int64_t wallMs);
  // Another device's clock value was seen.
  void Observe(uint64_t remote, int64_t wallMs);
  uint64_t last() const { return last_; }

 private:
  uint64_t last_ = 0;
};

// One change of one mark, as a device's log holds it.
struct MarkChange {
  std::string device;  // the device that made it
  uint64_t seq = 0;    // that device's count of its changes, from 1
  uint64_t hlc = 0;    // its hybrid logical clock
  Mark mark;           // the mark as the change left it (deleted: a tombstone)
  bool operator==(const MarkChange&) const = default;
};

// The format the lines are written in; a line of a later one is skipped, not misread.
inline constexpr int kSyncFormat = 1;

// Device ids are what NewMarkId makes: lower-case hex, 8 to 64 digits.
bool IsDeviceId(std::string_view id);
// "<crc32 hex> <body>" without the line break: a line that shows when it was torn or damaged.
std::string CheckedLine(std::string_view body);
// The body of such a line; nullopt with `why` ("damaged: ...") when its checksum is missing or
// does not match.
std::optional<std::string_view> CheckedBody(std::string_view line, std::string* why);

// "<crc32 hex> <json>" without the line break; the checksum covers the JSON.
std::string EncodeChange(const MarkChange& change);
// The change of a line; nullopt with `why` for a damaged line, a line of a later format or one
// whose mark does not check.
std::optional<MarkChange> DecodeChange(std::string_view line, std::string* why);

// Whether change `a` wins over change `b` of the same mark.
bool Wins(const MarkChange& a, const MarkChange& b);

// The winning change of every mark seen, and the notes that lost to another edit of the same
// mark (kept as earlier versions of the note).
class MergedMarks {
 public:
  struct NoteVersion {
    std::string note;
    uint64_t hlc = 0;
    std::string device;
    bool operator==(const NoteVersion&) const = default;
  };
  // Takes a change in; true when it became the mark's winner. A change seen before changes
  // nothing.
  bool Apply(const MarkChange& change);
  bool Apply(MarkChange&& change);
  const std::map<std::string, MarkChange>& winners() const { return winners_; }
  // Earlier versions of a mark's note, oldest first.
  std::vector<NoteVersion> NoteVersions(std::string_view id) const;
  // Highest sequence number taken in from each device.
  const std::map<std::string, uint64_t>& seen() const { return seen_; }

 private:
  template <typename Change>
  bool Take(Change&& change);
  void KeepNote(const MarkChange& loser, const MarkChange& winner);
  std::map<std::string, MarkChange> winners_;
  std::map<std::string, std::vector<NoteVersion>, std::less<>> notes_;
  std::map<std::string, uint64_t> seen_;
};

// Limits on what is read from a folder others write into.
inline constexpr uintmax_t kMaxSyncFileBytes = 64u << 20;
inline constexpr size_t kMaxSyncLineBytes = 256u << 10;
// The log starts again from a snapshot once it grows past this.
inline constexpr uintmax_t kSyncLogCompactBytes = 4u << 20;

// A regular file of at most `maxBytes`, read whole; opened without following a link and without
// waiting on a FIFO. nullopt with `why` (empty when the file is simply not there).
std::optional<std::string> ReadSyncFile(const std::filesystem::path& path, std::string* why,
                                        uintmax_t maxBytes = kMaxSyncFileBytes);

// Writes `text` as <folder>/<name> whole (a file beside it, made durable, then renamed), so a
// reader elsewhere never sees half of it.
bool ReplaceSyncFile(const std::filesystem::path& folder, const char* name, std::string_view text, std::string* error);

// A device's files read back: its changes in order, and a line for each thing refused.
struct DeviceRead {
  std::vector<MarkChange> changes;
  std::vector<std::string> problems;
};
// How far a device's files were read: the whole lines read of each and their checksum.
struct ReadPoint {
  struct File {
    bool known = false;
    size_t end = 0;
    uint32_t crc = 0;
  };
  File snapshot, log;
};
// Reads a device folder (snapshot, then log). A folder that is a symbolic link, a file that is
// not a regular file or is too large, and damaged lines are refused, each with one line. With
// `point`, only the lines after those read last time (and it is moved on): a file still
// beginning with them was appended to; any other is read again from its start.
DeviceRead ReadDevice(const std::filesystem::path& deviceFolder, ReadPoint* point = nullptr);

// This device's own files: appends a change as one line and makes it durable; a torn last line
// (a crash in mid-write) is cut off before the next append.
class DeviceLog {
 public:
  explicit DeviceLog(std::filesystem::path deviceFolder);
  // False with `error` (a full disk, a folder that cannot be written); nothing half-written
  // is left to be read.
  bool Append(const std::vector<MarkChange>& changes, std::string* error);
  // Writes the snapshot of `latest` (this device's latest change of each mark) and starts the
  // log again.
  bool Compact(const std::vector<MarkChange>& latest, std::string* error);
  const std::filesystem::path& folder() const { return folder_; }

 private:
  bool Repair(std::string* error);
  std::filesystem::path folder_;
  bool repaired_ = false;
};

}  // namespace lectio
