// Two devices of one reader on one sync folder, each with its own preference file: the reader
// opened on one after reading further on the other offers that place, and a tap goes there.
#include <gtest/gtest.h>

#include <string>

#include "reader_run.hpp"
#include "store/place_sync.hpp"
#include "support/scratch_folder.hpp"

namespace lectio::e2e {
namespace {

using nlohmann::json;

void NameDevice(const fs::path& dir, const char* name) {
  auto store = prefs::PreferenceStore::Open(dir / "prefs.sqlite");
  store->SetString(kKeyForSyncDeviceName, name);
  ASSERT_TRUE(store->Flush(10));
}

TEST(PlaceAcrossDevices, TheOtherDeviceOffersThePlaceReadFurtherAndATapGoesThere) {
  testing::ScratchFolder laptop, desk, shared;
  NameDevice(laptop.path(), "laptop");
  NameDevice(desk.path(), "desk");
  const std::string env = SampleEnv() + " LECTIO_SYNC_DIR='" + shared.path().string() + "'";
  const std::string open = "resize 684 972\nwait 60\n";
  std::string read = open;
  for (int i = 0; i < 4; ++i) read += "key Right\nwait 30\n";
  ReaderRun run = RunReader(laptop.path(), read + "wait 300\nkey Ctrl+Q\n", "--lang 10", env);
  ASSERT_EQ(run.exitCode, 0) << run.err;

  // Offered on the desk; quit before it is answered, it is offered again at the next start.
  const fs::path offered = desk / "offered.json", after = desk / "after.json";
  run = RunReader(desk.path(), open + "wait 300\ndump " + offered.string() + "\nkey Ctrl+Q\n", "--lang 10", env);
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const json shown = ReadDump(offered);
  EXPECT_EQ(CaptionedKey(shown), "1|1|1");
  const json notice = DumpedLabel(shown, "", "(read on laptop)");
  ASSERT_TRUE(notice.is_object()) << "no offer of the laptop's place";
  EXPECT_NE(notice["text"].get<std::string>().find("Continue at Book 1 1:5"), std::string::npos) << notice["text"];

  const std::string tap = "tap " + std::to_string(notice["centre"][0].get<int>()) + " " +
                          std::to_string(notice["centre"][1].get<int>()) + "\n";
  run = RunReader(desk.path(), open + "wait 300\n" + tap + "wait 60\ndump " + after.string() + "\nkey Ctrl+Q\n", "--lang 10", env);
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const json went = ReadDump(after);
  EXPECT_EQ(CaptionedKey(went), "1|1|5");
  EXPECT_TRUE(ShowsVerse(went, "1|1|5"));
}

}  // namespace
}  // namespace lectio::e2e
