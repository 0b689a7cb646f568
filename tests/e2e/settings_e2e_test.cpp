// The settings screen end to end: each choice is stored and the reader starts again in it.
#include <gtest/gtest.h>

#include <string>

#include "e2e/reader_run.hpp"
#include "support/scratch_folder.hpp"

namespace lectio {
namespace {

using namespace e2e;

// Window pixels of the landscape layout at 1280x720.
constexpr const char* kLandscape = "resize 1280 720\nwait 200\n";
constexpr const char* kOpenSettings = "tap 1095 40\nwait 10\n";
constexpr const char* kChooseAuto = "tap 288 180\n";
constexpr const char* kChooseKorean = "tap 608 180\n";
constexpr const char* kChooseJapanese = "tap 608 260\n";
constexpr const char* kChooseChinese = "tap 608 420\n";
constexpr const char* kChooseItalian = "tap 608 500\n";
constexpr const char* kChooseLandscape = "tap 1028 340\n";
constexpr const char* kRestart = "wait 200\n";

class SettingsE2E : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* set : {"data_bible_english.lar", "data_bible_korean.lar", "data_bible_japanese.lar",
                            "data_bible_chinese_s.lar"})
      if (!TextsImported(set)) GTEST_SKIP() << set << " not imported";
  }

  // The device speaks English; the first run starts in English.
  ReaderRun Start(const std::string& script, const std::string& args = {}) {
    return RunReader(dir_.path(), script, args, "LC_ALL=C");
  }
  int Pref(const char* key) { return StoredInt(dir_.path(), key, -1); }
  static void ExpectRunning(const ReaderRun& run, int language, const char* texts) {
    ASSERT_EQ(run.exitCode, 0) << run.err;
    ASSERT_TRUE(run.summary.is_object()) << run.err;
    EXPECT_TRUE(run.summary["loaded"].get<bool>());
    EXPECT_EQ(run.summary["language"], language);
    EXPECT_EQ(run.summary["texts"], texts);
  }
  std::string Shot(const char* name) { return "shot " + (dir_.path() / name).string() + "\n"; }

  lectio::testing::ScratchFolder dir_;
};

TEST_F(SettingsE2E, JapaneseThenAutoKeepsTheManualChoiceStored) {
  ReaderRun ja = Start(std::string(kLandscape) + kOpenSettings + kChooseJapanese + kRestart + kOpenSettings +
                       Shot("ja.png"));
  ExpectRunning(ja, 22, "Japanese");
  EXPECT_EQ(Pref("Lang_Auto"), 0);
  EXPECT_EQ(Pref("Lang"), 22);
  EXPECT_GT(fs::file_size(dir_ / "ja.png"), 1000u);

  ReaderRun automatic = Start(std::string(kLandscape) + kOpenSettings + kChooseAuto + kRestart);
  ExpectRunning(automatic, 10, "English");
  EXPECT_EQ(Pref("Lang_Auto"), 1);
  EXPECT_EQ(Pref("Lang"), 22);
}

TEST_F(SettingsE2E, SimplifiedChineseStoresTheGenericCode) {
  ReaderRun zh = Start(std::string(kLandscape) + kOpenSettings + kChooseChinese + kRestart);
  ExpectRunning(zh, 6, "Chinese_S");
  EXPECT_EQ(Pref("Lang"), 6);
}

// Landscape is kept even when the window is made tall again: it turns back.
TEST_F(SettingsE2E, LandscapeHoldsAfterTheRestart) {
  ReaderRun run = Start(std::string(kLandscape) + kOpenSettings + kChooseLandscape + kRestart +
                        "resize 720 1280\nwait 30\n" + Shot("land.png"));
  ExpectRunning(run, 10, "English");
  EXPECT_EQ(Pref("ScreenOrientation"), 3);
  EXPECT_EQ(run.summary["set"], "landscape");
}

// Italian has no texts here: English shows with a notice, the choice stays Italian, and the
// settings screen still brings another language back.
TEST_F(SettingsE2E, ItalianWithoutTextsShowsEnglishAndKoreanComesBack) {
  if (TextsImported("data_bible_italian.lar")) GTEST_SKIP() << "Italian texts are installed here";
  ReaderRun it = Start(std::string(kLandscape) + kOpenSettings + kChooseItalian + "wait 100\n" + Shot("it.png") +
                       kOpenSettings + Shot("it-settings.png") + "key Escape\nwait 5\n");
  ExpectRunning(it, 21, "English");
  EXPECT_EQ(Pref("Lang"), 21);
  EXPECT_NE(it.err.find("data set Data_Bible_Italian is missing"), std::string::npos) << it.err;

  ReaderRun ko = Start(std::string(kLandscape) + kOpenSettings + kChooseKorean + kRestart);
  ExpectRunning(ko, 23, "Korean");
}

}  // namespace
}  // namespace lectio
