#pragma once
// The reading place across machines, beside the marks: each device keeps the verse it reads at
// (a reference place, so a place read in one numbering lands on the same verse in another) and
// its name in a file of its own,
//
//   <folder>/lectio-sync/<device id>/place.jsonl     one checked line, written whole and renamed
//
// and a reader that opens after another device read later is offered that device's place. An
// offer taken or let go is not made again for the same place.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "store/mark_sync.hpp"
#include "store/verse_identity.hpp"

namespace lectio {

namespace prefs {
class PreferenceStore;
}

// Stored settings: the place kept in step (1, the default, or 0), the name others see, and the
// last place offered ("<device> <clock>").
inline constexpr std::string_view kKeyForSyncPlace = "SyncPlace";
inline constexpr std::string_view kKeyForSyncDeviceName = "SyncDeviceName";
inline constexpr std::string_view kKeyForSyncPlaceOffered = "SyncPlaceOffered";
inline constexpr const char* kPlaceFileName = "place.jsonl";
inline constexpr int kPlaceFormat = 1;
inline constexpr uintmax_t kMaxPlaceFileBytes = 4096;
inline constexpr size_t kMaxDeviceNameBytes = 64;

struct SyncedPlace {
  std::string device;  // the device that read there
  std::string name;    // its name, as it calls itself
  uint64_t hlc = 0;    // when it read there (hybrid logical clock, as the marks' changes)
  VersePlace place;    // the verse, by reference place
  bool operator==(const SyncedPlace&) const = default;
};

std::string EncodePlace(const SyncedPlace& place);
// nullopt with `why` for a damaged line, a line of a later format or a place that does not check.
std::optional<SyncedPlace> DecodePlace(std::string_view line, std::string* why);

// A device name as it may be shown: control characters dropped, cut to kMaxDeviceNameBytes on
// a character's boundary.
std::string ShownDeviceName(std::string_view name);
// The stored "SyncDeviceName", else this machine's host name (then stored).
std::string SyncDeviceName(prefs::PreferenceStore& prefs);
bool SyncPlaceOn(prefs::PreferenceStore& prefs);

// A device folder's place; nullopt when there is none, with `problem` (one line) when there is
// a file that cannot be taken.
std::optional<SyncedPlace> ReadPlaceFile(const std::filesystem::path& deviceFolder, std::string* problem);
bool WritePlaceFile(const std::filesystem::path& deviceFolder, const SyncedPlace& place, std::string* error);

// The offer was taken or let go: not made again for that place (stored).
void RememberPlaceAnswered(prefs::PreferenceStore& prefs, const SyncedPlace& offer);

// One device's side of the place: reads the others' places and writes its own.
class PlaceSync {
 public:
  // `root` is <folder>/lectio-sync.
  PlaceSync(prefs::PreferenceStore& prefs, std::filesystem::path root, std::string device);

  struct Outcome {
    std::optional<SyncedPlace> offer;   // another device read later than this one, elsewhere
    std::vector<std::string> problems;  // one line each
  };
  // `here`: where this device reads now, `opened`: where the reader opened (nullopt: not known
  // yet). Written once the reader moved.
  Outcome Run(std::optional<VersePlace> here, std::optional<VersePlace> opened);

 private:
  prefs::PreferenceStore& prefs_;
  std::filesystem::path root_;
  std::string device_;
  std::optional<SyncedPlace> own_;
  bool ownRead_ = false;
  std::optional<VersePlace> opened_;  // where the reader opened
  std::string offered_;               // "<device> <clock>" of the last offer made this run of the reader
  HybridClock clock_;
};

}  // namespace lectio
