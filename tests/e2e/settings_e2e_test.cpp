// The settings screen end to end: each choice is stored and the reader starts again in it.
#include <gtest/gtest.h>

#include <string>

#include "e2e/reader_run.hpp"
#include "store/verse_marks.hpp"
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
constexpr const char* kCloseSettings = "tap 640 575\nwait 10\n";  // once the notice above it is gone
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
  std::string Dump(const char* name) { return "dump " + (dir_.path() / name).string() + "\n"; }

  lectio::testing::ScratchFolder dir_;
};

TEST_F(SettingsE2E, JapaneseThenAutoKeepsTheManualChoiceStored) {
  ReaderRun ja = Start(std::string(kLandscape) + kOpenSettings + kChooseJapanese + kRestart + kOpenSettings +
                       Dump("ja.json"));
  ExpectRunning(ja, 22, "Japanese");
  EXPECT_EQ(Pref("Lang_Auto"), 0);
  EXPECT_EQ(Pref("Lang"), 22);
  // Rebuilt in Japanese: captions, the chapter caption and the current-language label.
  EXPECT_EQ(DumpedLabel(dir_ / "ja.json", "MainUI_HOR_setting/lbTitle"), "[99ff00]設[-]定する");
  EXPECT_EQ(DumpedLabel(dir_ / "ja.json", "MainUI_HOR/Screen/Header/btChapter/Label"), "1 章");
  EXPECT_EQ(DumpedLabel(dir_ / "ja.json", "MainUI_HOR_setting/lbCurLanguage"), "[FF6333]L[-]anguage : 日本語");

  ReaderRun automatic = Start(std::string(kLandscape) + kOpenSettings + kChooseAuto + kRestart);
  ExpectRunning(automatic, 10, "English");
  EXPECT_EQ(Pref("Lang_Auto"), 1);
  EXPECT_EQ(Pref("Lang"), 22);
}

TEST_F(SettingsE2E, SimplifiedChineseStoresTheGenericCode) {
  ReaderRun zh = Start(std::string(kLandscape) + kOpenSettings + kChooseChinese + kRestart + kOpenSettings +
                       Dump("zh.json"));
  ExpectRunning(zh, 6, "Chinese_S");
  EXPECT_EQ(Pref("Lang"), 6);
  EXPECT_EQ(DumpedLabel(dir_ / "zh.json", "MainUI_HOR_setting/lbCurLanguage"), "[FF6333]L[-]anguage : 中文簡体字");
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
  ReaderRun it = Start(std::string(kLandscape) + kOpenSettings + kChooseItalian + "wait 100\n" + Dump("it.json") +
                       kOpenSettings + Dump("it-settings.json") + "wait 360\n" + kCloseSettings + "key Right\nwait 20\n" +
                       "key Ctrl+F\nwait 20\n" + Dump("it-search.json"));
  ExpectRunning(it, 21, "English");
  EXPECT_EQ(it.summary["verse"], 2);
  EXPECT_EQ(DumpedLabel(dir_ / "it-search.json", "MainUI_HOR_search/Frame/Area/Card/Header/lbTitle"), "[99ff00]S[-]earch");
  EXPECT_EQ(Pref("Lang"), 21);
  EXPECT_NE(it.err.find("data set Data_Bible_Italian is missing"), std::string::npos) << it.err;
  EXPECT_EQ(DumpedLabel(dir_ / "it.json", "Toast/Text"),
            "Italiano: the Bible texts are not installed; the English texts are shown.");
  EXPECT_EQ(DumpedLabel(dir_ / "it-settings.json", "MainUI_HOR_setting/lbCurLanguage"), "[FF6333]L[-]anguage : Italiano");
  EXPECT_EQ(DumpedLabel(dir_ / "it-settings.json", "MainUI_HOR_setting/Lang_21/lbMark"), "not installed");

  ReaderRun ko = Start(std::string(kLandscape) + kOpenSettings + kChooseKorean + kRestart);
  ExpectRunning(ko, 23, "Korean");
}

// Marks live in the preferences by verse reference, so a mark made while reading English shows on
// the same verse after the switch to Korean.
TEST_F(SettingsE2E, AMarkFollowsTheVerseIntoAnotherLanguage) {
  {
    auto store = prefs::PreferenceStore::Open(dir_ / "prefs.sqlite");
    ASSERT_TRUE(StringArrayPrefs::SetStringArray(*store, kKeyForHightLight, {"1|1|2"}));
    ASSERT_TRUE(store->Save());
  }
  ReaderRun en = Start(std::string(kLandscape) + "key Right\nwait 20\n" + Dump("en.json") + kOpenSettings +
                       kChooseKorean + kRestart + Dump("ko.json"));
  ExpectRunning(en, 23, "Korean");
  EXPECT_TRUE(DumpedLabelWith(dir_ / "en.json", "[url=1|1|2]").starts_with("[b][FF0000]"));
  EXPECT_TRUE(DumpedLabelWith(dir_ / "ko.json", "[url=1|1|2]").starts_with("[b][FF0000]"));
  EXPECT_FALSE(DumpedLabelWith(dir_ / "ko.json", "[url=1|1|1]").starts_with("[b][FF0000]"));
}

}  // namespace
}  // namespace lectio
