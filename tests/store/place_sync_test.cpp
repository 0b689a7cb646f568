// The reading place across devices through the sync folder: a device that read later is
// offered once to the others, an answered offer is not made again (after a restart too), and a
// place file that cannot be taken gets one clear line.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include "platform/prefs/preference_store.hpp"
#include "store/mark_sync.hpp"
#include "store/mark_sync_run.hpp"
#include "store/place_sync.hpp"
#include "support/scratch_folder.hpp"

namespace lectio {
namespace {

namespace fs = std::filesystem;
using prefs::PreferenceStore;

constexpr const char* kA = "aaaaaaaaaaaaaaaa";
constexpr const char* kB = "bbbbbbbbbbbbbbbb";
constexpr VersePlace kGenesis{1, 1, 1}, kJohn{43, 3, 16}, kActs{44, 2, 1};

struct Device {
  Device(const fs::path& root, const char* id, const char* name) : root(root), id(id) {
    prefs = PreferenceStore::InMemory();
    prefs->SetString(kKeyForSyncDeviceName, name);
    Restart();
  }
  void Restart() { places = std::make_unique<PlaceSync>(*prefs, root, id); }
  PlaceSync::Outcome Run(VersePlace here) {
    PlaceSync::Outcome out = places->Run(here, {});
    EXPECT_TRUE(out.problems.empty()) << out.problems.front();
    return out;
  }
  fs::path root;
  std::string id;
  std::unique_ptr<PreferenceStore> prefs;
  std::unique_ptr<PlaceSync> places;
};

TEST(PlaceSync, ADeviceThatReadLaterIsOfferedOnceAndNotAfterItWasAnswered) {
  testing::ScratchFolder dir;
  const fs::path root = dir / kSyncSubfolder;
  Device a(root, kA, "laptop"), b(root, kB, "desk");
  EXPECT_FALSE(b.Run(kGenesis).offer);
  EXPECT_FALSE(a.Run(kGenesis).offer);
  EXPECT_FALSE(a.Run(kJohn).offer);
  EXPECT_FALSE(fs::exists(root / kB / kPlaceFileName)) << "opening is not reading";

  const PlaceSync::Outcome seen = b.Run(kGenesis);
  ASSERT_TRUE(seen.offer);
  EXPECT_EQ(seen.offer->place, kJohn);
  EXPECT_EQ(seen.offer->name, "laptop");
  EXPECT_EQ(seen.offer->device, kA);
  EXPECT_FALSE(b.Run(kGenesis).offer) << "offered twice while the reader runs";

  // Let go: not offered again, after a restart either; the device that read there says nothing.
  RememberPlaceAnswered(*b.prefs, *seen.offer);
  b.Restart();
  EXPECT_FALSE(b.Run(kGenesis).offer);
  EXPECT_FALSE(a.Run(kJohn).offer);

  // Reading further there makes a new offer.
  EXPECT_FALSE(a.Run(kActs).offer);
  const PlaceSync::Outcome further = b.Run(kGenesis);
  ASSERT_TRUE(further.offer);
  EXPECT_EQ(further.offer->place, kActs);

  // Taken: this device reads there now, later than the other; the other is offered it back
  // only once this device moves on.
  EXPECT_FALSE(b.Run(kActs).offer);
  EXPECT_FALSE(a.Run(kActs).offer);
  EXPECT_FALSE(b.Run(kJohn).offer);
  const PlaceSync::Outcome back = a.Run(kActs);
  ASSERT_TRUE(back.offer);
  EXPECT_EQ(back.offer->place, kJohn);
  EXPECT_EQ(back.offer->name, "desk");
}

TEST(PlaceSync, AnOlderPlaceOfAnotherDeviceIsNotOffered) {
  testing::ScratchFolder dir;
  const fs::path root = dir / kSyncSubfolder;
  Device a(root, kA, "laptop"), b(root, kB, "desk");
  EXPECT_FALSE(a.Run(kGenesis).offer);
  EXPECT_FALSE(a.Run(kJohn).offer);
  // b was read later (it saw a's place first): opening again at its own verse offers nothing.
  const PlaceSync::Outcome first = b.Run(kGenesis);
  ASSERT_TRUE(first.offer);  // a's place was later than none
  b.Run(kActs);
  b.Restart();
  EXPECT_FALSE(b.Run(kActs).offer);
}

std::string Line(SyncedPlace p) { return EncodePlace(p) + "\n"; }

TEST(PlaceSync, APlaceFileThatCannotBeTakenGetsOneClearLine) {
  const SyncedPlace sound{kA, "laptop", 12345, kJohn};
  std::string torn = Line(sound);
  torn[20] ^= 1;
  SyncedPlace later = sound;
  const std::string laterBody = R"({"v":2,"device":"aaaaaaaaaaaaaaaa","hlc":1,"where":"somewhere new"})";
  SyncedPlace noVerse = sound;
  noVerse.place = {0, 3, 16};
  SyncedPlace other = sound;
  other.device = kB;
  const struct {
    const char* name;
    std::string text;
    const char* says;
  } cases[] = {
      {"checksum", torn, "checksum does not match"},
      {"cut short", Line(sound).substr(0, 30), "cut short"},
      {"later format", CheckedLine(laterBody) + "\n", "a later format"},
      {"no such verse", Line(noVerse), "no such verse"},
      {"another device's", Line(other), "another device"},
      {"too large", std::string(kMaxPlaceFileBytes + 1, 'x'), "larger than"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    testing::ScratchFolder dir;
    const fs::path root = dir / kSyncSubfolder;
    fs::create_directories(root / kA);
    std::ofstream(root / kA / kPlaceFileName, std::ios::binary) << c.text;
    auto prefs = PreferenceStore::InMemory();
    PlaceSync b(*prefs, root, kB);
    const PlaceSync::Outcome out = b.Run(kGenesis, {});
    EXPECT_FALSE(out.offer);
    ASSERT_EQ(out.problems.size(), 1u);
    EXPECT_NE(out.problems[0].find(kPlaceFileName), std::string::npos) << out.problems[0];
    EXPECT_NE(out.problems[0].find(c.says), std::string::npos) << out.problems[0];
  }
}

TEST(PlaceSync, ADeviceNameIsShownWithoutControlsOrMarkupAndCutOnACharacter) {
  EXPECT_EQ(ShownDeviceName("desk\n[b]top\x1b"), "desk(b)top");
  const std::string longName = std::string(kMaxDeviceNameBytes - 1, 'a') + "ж";  // 2 bytes across the limit
  EXPECT_EQ(ShownDeviceName(longName), std::string(kMaxDeviceNameBytes - 1, 'a'));
  const SyncedPlace p{kA, "Läptop", 7, kJohn};
  const std::optional<SyncedPlace> back = DecodePlace(EncodePlace(p), nullptr);
  ASSERT_TRUE(back);
  EXPECT_EQ(*back, p);
}

}  // namespace
}  // namespace lectio
