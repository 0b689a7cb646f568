// Two devices of one reader on one sync folder, each with its own preference file: the reader
// opened on one after reading further on the other offers that place, and a tap goes there.
#include <gtest/gtest.h>

#include <string>

#include "reader_run.hpp"
#include "store/place_sync.hpp"
#include "support/require.hpp"
#include "support/scratch_folder.hpp"

namespace lectio::e2e {
namespace {

using nlohmann::json;

// Sets the name in the same prefs.sqlite that RunReader hands the reader for this folder, so it
// must run before the device's first start. Flush is checked so that the name is on disk by then.
// A failed ASSERT_TRUE leaves only this helper; the calling test goes on.
void NameDevice(const fs::path& dir, const char* name) {
  auto store = prefs::PreferenceStore::Open(dir / "prefs.sqlite");
  store->SetString(kKeyForSyncDeviceName, name);
  ASSERT_TRUE(store->Flush(10));
}

TEST(PlaceAcrossDevices, TheOtherDeviceOffersThePlaceReadFurtherAndATapGoesThere) {
  testing::ScratchFolder laptop, desk, shared;
  NameDevice(laptop.path(), "laptop");
  NameDevice(desk.path(), "desk");
  // The sample texts name book n "Book n", which CaptionedKey and the offer's expected wording
  // rely on. The quotes keep a folder with blanks in its path one word when RunReader splits the
  // settings.
  const std::string env = SampleEnv() + " LECTIO_SYNC_DIR='" + shared.path().string() + "'";
  const std::string open = "resize 684 972\nwait 60\n";
  std::string read = open;
  // A fresh preference file opens at 1:1:1, so four steps of one verse leave the laptop at 1:1:5.
  for (int i = 0; i < 4; ++i) read += "key Right\nwait 30\n";
  ReaderRun run = RunReader(laptop.path(), read + "wait 300\nkey Ctrl+Q\n", "--lang 10", env);
  ASSERT_EQ(run.exitCode, 0) << run.err;

  // A machine that keeps its place to itself is offered nothing.
  testing::ScratchFolder own;
  {
    // The inner block lets go of the store before the reader opens the same file.
    auto store = prefs::PreferenceStore::Open(own / "prefs.sqlite");
    store->SetInt(kKeyForSyncPlace, 0);
    ASSERT_TRUE(store->Flush(10));
  }
  run = RunReader(own.path(), open + "wait 300\ndump " + (own / "none.json").string() + "\nkey Ctrl+Q\n", "--lang 10",
                  env);
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_TRUE(DumpedLabel(ReadDump(own / "none.json"), "", "(read on laptop)").is_null());

  // Offered on the desk; quit before it is answered, it is offered again at the next start.
  const fs::path offered = desk / "offered.json", after = desk / "after.json";
  // The script quits without tapping the notice, and the desk's preference file is kept, so the
  // later run on this folder is the next start.
  run = RunReader(desk.path(), open + "wait 300\ndump " + offered.string() + "\nkey Ctrl+Q\n", "--lang 10", env);
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const json shown = ReadDump(offered);
  // The offer alone moves nothing: the desk still stands at its own first verse.
  EXPECT_EQ(CaptionedKey(shown), "1|1|1");
  const json notice = DumpedLabel(shown, "", "(read on laptop)");
  ASSERT_TRUE(notice.is_object()) << "no offer of the laptop's place";
  EXPECT_NE(notice["text"].get<std::string>().find("Continue at Book 1 1:5"), std::string::npos) << notice["text"];

  // The point comes from the previous run's dump. It fits the next run because that one repeats
  // the same window size and waits before tapping.
  const std::string tap = "tap " + std::to_string(notice["centre"][0].get<int>()) + " " +
                          std::to_string(notice["centre"][1].get<int>()) + "\n";
  run = RunReader(desk.path(), open + "wait 300\n" + tap + "wait 60\ndump " + after.string() + "\nkey Ctrl+Q\n",
                  "--lang 10", env);
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const json went = ReadDump(after);
  EXPECT_EQ(CaptionedKey(went), "1|1|5");
  // The caption and the text on show are checked separately, since a header reading 1:1:5 does not
  // prove that the view moved there.
  EXPECT_TRUE(ShowsVerse(went, "1|1|5"));
}

// Places go by reference place: the Synodal's Psalm 22:1, read in Russian, is the KJV's Psalm
// 23:1 in English.
TEST(PlaceAcrossDevices, APlaceReadInOneNumberingIsTheSameVerseInAnother) {
  LECTIO_REQUIRE(TextsImported("data_bible_english.lar") && TextsImported("data_bible_russian.lar"),
                 "the imported English and Russian texts");
  testing::ScratchFolder laptop, desk, shared;
  // Only the laptop needs a name, because the offer is looked up by it.
  NameDevice(laptop.path(), "laptop");
  const std::string env = "LECTIO_SYNC_DIR='" + shared.path().string() + "'";
  ReaderRun run =
      RunReader(laptop.path(), "wait 200\nkey Ctrl+L\nwait 5\ntext Пс 22:1\nwait 5\nkey Return\nwait 300\nkey Ctrl+Q\n",
                "--lang 30", env);
  ASSERT_EQ(run.exitCode, 0) << run.err;
  // Confirms the laptop really stands at chapter 22 in its own numbering, so that a 23 on the desk
  // can only come from the conversion.
  ASSERT_EQ(run.summary["book"], 19);
  ASSERT_EQ(run.summary["chapter"], 22);

  const fs::path offered = desk / "offered.json", after = desk / "after.json";
  run = RunReader(desk.path(), "wait 300\ndump " + offered.string() + "\nkey Ctrl+Q\n", "--lang 10", env);
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const json notice = DumpedLabel(ReadDump(offered), "", "(read on laptop)");
  ASSERT_TRUE(notice.is_object()) << "no offer of the laptop's place";
  // The blanks on both sides keep 23:1 from matching 23:10 or 123:1.
  EXPECT_NE(notice["text"].get<std::string>().find(" 23:1 "), std::string::npos) << notice["text"];
  const std::string tap = "tap " + std::to_string(notice["centre"][0].get<int>()) + " " +
                          std::to_string(notice["centre"][1].get<int>()) + "\n";
  run = RunReader(desk.path(), "wait 300\n" + tap + "wait 60\ndump " + after.string() + "\nkey Ctrl+Q\n", "--lang 10",
                  env);
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.summary["book"], 19);
  EXPECT_EQ(run.summary["chapter"], 23);
  EXPECT_EQ(run.summary["verse"], 1);
}

}  // namespace
}  // namespace lectio::e2e
