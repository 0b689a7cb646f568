// The settings screen end to end: each choice is stored and the reader starts again in it.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <map>
#include <string>

#include "e2e/reader_run.hpp"
#include "store/verse_marks.hpp"
#include "support/require.hpp"
#include "support/scratch_folder.hpp"

namespace lectio {
namespace {

using namespace e2e;

// Loading the texts takes a few hundred frames at most, also on a busy machine.
constexpr const char* kLandscape = "resize 1280 720\nwait 300\n";
constexpr const char* kPortrait = "resize 720 1280\nwait 300\n";
constexpr const char* kRestart = "wait 300\n";
constexpr const char* kSecondVerse = "key Right\nwait 20\n";
const std::string kSetting = "MainUI_HOR_setting/Frame/Area/Card/";

// The text of the first shown label whose path holds `pathPart` and whose text holds
// `textPart`; empty when none.
std::string Shown(const fs::path& dump, const std::string& pathPart, const std::string& textPart = {}) {
  const nlohmann::json label = DumpedLabel(ReadDump(dump), pathPart, textPart);
  return label.is_object() ? label["text"].get<std::string>() : std::string();
}

// A script line tapping that label's centre; empty when there is none.
std::string TapOn(const fs::path& dump, const std::string& pathPart, const std::string& textPart = {}) {
  const nlohmann::json label = DumpedLabel(ReadDump(dump), pathPart, textPart);
  return label.is_object() ? TapLine(label["centre"]) : std::string();
}

class SettingsE2E : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* set :
         {"data_bible_english.lar", "data_bible_korean.lar", "data_bible_japanese.lar", "data_bible_chinese_s.lar"})
      LECTIO_REQUIRE(TextsImported(set), set);
  }

  // Where the buttons are in the landscape window, read once from the screen itself.
  static void SetUpTestSuite() {
    lectio::testing::ScratchFolder layout;
    // Each probe starts afresh (the reader would open where the last one left it) and dumps.
    int probes = 0;
    auto probe = [&](const std::string& script, const char* window = kLandscape) {
      const fs::path dir = layout / std::to_string(++probes);
      fs::create_directories(dir);
      RunReader(dir, std::string(window) + script + "dump " + (dir / "dump.json").string() + "\n", {}, "LC_ALL=C");
      return dir / "dump.json";
    };
    // The portrait window's settings button and its orientation choice Auto.
    taps_["portrait settings"] = TapOn(probe("", kPortrait), "btSetting/Label");
    taps_["portrait Orientation_Auto"] =
        TapOn(probe(taps_["portrait settings"] + "wait 10\n", kPortrait), "/Orientation_Auto/Row/btSelect/Label");
    taps_["settings"] = TapOn(probe(""), "btSetting/Label");
    const fs::path settings = probe(taps_["settings"] + "wait 10\n");
    for (const char* choice :
         {"Lang_Auto", "Lang_23", "Lang_22", "Lang_6", "Lang_21", "Lang_14", "Lang_28", "Orientation_Land"})
      taps_[choice] = TapOn(settings, std::string("/") + choice + "/Row/btSelect/Label");
    taps_["Orientation_Por"] = TapOn(settings, "/Orientation_Por/Row/btSelect/Label");
    taps_["close"] = TapOn(settings, kSetting + "Foot/btClose/Label");
    // The second verse, and the highlight button of the panel a tap on it opens.
    const nlohmann::json verse = DumpedLabel(ReadDump(probe(kSecondVerse)), "", "[url=1|1|2]");
    if (verse.is_object()) taps_["verse"] = TapLine(FirstLine(verse));
    taps_["highlight"] = TapOn(probe(std::string(kSecondVerse) + taps_["verse"] + "wait 10\n"), "/btHighLight/Label");
  }
  // "settings" opens the settings screen (then waits), a choice taps its SELECT button.
  static std::string Tap(const char* what) {
    const std::string tap = taps_[what];
    EXPECT_FALSE(tap.empty()) << what << " not found on the screen";
    const std::string name = what;
    return tap + (name.ends_with("settings") || name == "close" ? "wait 10\n" : "");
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
  static inline std::map<std::string, std::string> taps_;
};

TEST_F(SettingsE2E, JapaneseThenAutoKeepsTheManualChoiceStored) {
  ReaderRun ja = Start(std::string(kLandscape) + Tap("settings") + Tap("Lang_22") + kRestart + Tap("settings") +
                       Dump("ja.json") + "key Escape\nwait 5\n" + Dump("ja-closed.json"));
  ExpectRunning(ja, 22, "Japanese");
  EXPECT_EQ(Pref("Lang_Auto"), 0);
  EXPECT_EQ(Pref("Lang"), 22);
  // Rebuilt in Japanese: captions, the chapter caption and the current-language label.
  EXPECT_EQ(Shown(dir_ / "ja.json", kSetting + "lbTitle"), "[99ff00]設[-]定");
  EXPECT_EQ(Shown(dir_ / "ja.json", "btChapter/Label"), "1章");
  EXPECT_EQ(Shown(dir_ / "ja.json", kSetting + "Current/lbCurLanguage"), "[FF6333]言[-]語：日本語");
  // The back key closes the screen, and only the screen.
  EXPECT_EQ(Shown(dir_ / "ja-closed.json", kSetting + "lbTitle"), "");
  std::ifstream closed(dir_ / "ja-closed.json");
  const std::string shown(std::istreambuf_iterator<char>(closed), {});
  EXPECT_EQ(shown.find("ExitUI/"), std::string::npos);
  EXPECT_NE(shown.find("btSetting/Label"), std::string::npos);

  ReaderRun automatic = Start(std::string(kLandscape) + Tap("settings") + Tap("Lang_Auto") + kRestart);
  ExpectRunning(automatic, 10, "English");
  EXPECT_EQ(Pref("Lang_Auto"), 1);
  EXPECT_EQ(Pref("Lang"), 22);
}

TEST_F(SettingsE2E, SimplifiedChineseStoresTheGenericCode) {
  ReaderRun zh =
      Start(std::string(kLandscape) + Tap("settings") + Tap("Lang_6") + kRestart + Tap("settings") + Dump("zh.json"));
  ExpectRunning(zh, 6, "Chinese_S");
  EXPECT_EQ(Pref("Lang"), 6);
  EXPECT_EQ(Shown(dir_ / "zh.json", kSetting + "Current/lbCurLanguage"), "[FF6333]语[-]言：中文简体字");
}

// French and Portuguese are offered like the rest: the reader starts again with French text and
// French captions, and with Portuguese captions; each tile of the choice in effect is marked.
TEST_F(SettingsE2E, FrenchAndPortugueseCanBeChosen) {
  LECTIO_REQUIRE(TextsImported("data_bible_french.lar"), "data_bible_french.lar");
  ReaderRun fr = Start(std::string(kLandscape) + Tap("settings") + Tap("Lang_14") + kRestart + Dump("fr.json") +
                       Tap("settings") + Dump("fr-settings.json"));
  ExpectRunning(fr, 14, "French");
  EXPECT_EQ(Pref("Lang_Auto"), 0);
  EXPECT_EQ(Pref("Lang"), 14);
  EXPECT_EQ(Shown(dir_ / "fr.json", "btChapter/Label"), "Chapitre 1");
  EXPECT_EQ(Shown(dir_ / "fr.json", "btSetting/Label"), "[99ff00]R[-]églages");
  EXPECT_EQ(Shown(dir_ / "fr.json", "btBook/Label"), "Genèse");
  EXPECT_EQ(Shown(dir_ / "fr-settings.json", kSetting + "Current/lbCurLanguage"), "[FF6333]L[-]angue\u00a0: Français");
  EXPECT_EQ(Shown(dir_ / "fr-settings.json", "/Lang_14/Row/Names/lbName"), "Français");
  EXPECT_EQ(Shown(dir_ / "fr-settings.json", "/Lang_28/Row/Names/lbName"), "Português");

  ReaderRun pt = Start(std::string(kLandscape) + Tap("settings") + Tap("Lang_28") + kRestart + Dump("pt.json") +
                       Tap("settings") + Dump("pt-settings.json"));
  ASSERT_EQ(pt.exitCode, 0) << pt.err;
  EXPECT_EQ(pt.summary["language"], 28);
  EXPECT_EQ(Pref("Lang"), 28);
  EXPECT_EQ(Shown(dir_ / "pt.json", "btChapter/Label"), "Capítulo 1");
  EXPECT_EQ(Shown(dir_ / "pt.json", "btVerse/Label"), "Versículo 1");
  EXPECT_EQ(Shown(dir_ / "pt-settings.json", kSetting + "lbTitle"), "[99ff00]A[-]justes");
  EXPECT_EQ(Shown(dir_ / "pt-settings.json", kSetting + "Current/lbCurLanguage"), "[FF6333]I[-]dioma: Português");
}

// Landscape is kept even when the window is made tall again: it turns back.
TEST_F(SettingsE2E, LandscapeHoldsAfterTheRestart) {
  ReaderRun run = Start(std::string(kLandscape) + Tap("settings") + Tap("Orientation_Land") + kRestart +
                        "resize 720 1280\nwait 30\n" + Shot("land.png"));
  ExpectRunning(run, 10, "English");
  EXPECT_EQ(Pref("ScreenOrientation"), 3);
  EXPECT_EQ(run.summary["set"], "landscape");
}

// Portrait turns a landscape window; from the portrait screen the settings bring Auto back.
TEST_F(SettingsE2E, PortraitTurnsTheWindowAndItsSettingsChooseAutoAgain) {
  ReaderRun portrait = Start(std::string(kLandscape) + Tap("settings") + Tap("Orientation_Por") + kRestart);
  ExpectRunning(portrait, 10, "English");
  EXPECT_EQ(Pref("ScreenOrientation"), 1);
  EXPECT_EQ(portrait.summary["set"], "portrait");

  ReaderRun automatic = Start(std::string(kPortrait) + Tap("portrait settings") + Tap("portrait Orientation_Auto") +
                              kRestart + "resize 1280 720\nwait 30\n");
  ExpectRunning(automatic, 10, "English");
  EXPECT_EQ(Pref("ScreenOrientation"), 5);
  EXPECT_EQ(automatic.summary["set"], "landscape");
}

// Italian has no texts here: English shows with a notice, the choice stays Italian, and the
// settings screen still brings another language back.
TEST_F(SettingsE2E, ItalianWithoutTextsShowsEnglishAndKoreanComesBack) {
  if (TextsImported("data_bible_italian.lar")) GTEST_SKIP() << "Italian texts are installed here";
  ReaderRun it = Start(std::string(kLandscape) + Tap("settings") + Tap("Lang_21") + "wait 100\n" + Dump("it.json") +
                       Tap("settings") + Dump("it-settings.json") + "wait 360\n" + Tap("close") +
                       "key Right\nwait 20\n" + "key Ctrl+F\nwait 20\n" + Dump("it-search.json"));
  ExpectRunning(it, 21, "English");
  EXPECT_EQ(it.summary["verse"], 2);
  EXPECT_EQ(Shown(dir_ / "it-search.json", "MainUI_HOR_search/Frame/Area/Card/Header/lbTitle"), "[99ff00]C[-]erca");
  EXPECT_EQ(Pref("Lang"), 21);
  EXPECT_NE(it.err.find("data set Data_Bible_Italian is missing"), std::string::npos) << it.err;
  EXPECT_EQ(Shown(dir_ / "it.json", "Toast/Text"),
            "Italiano: i testi biblici non sono installati; sono mostrati i testi in inglese.");
  EXPECT_EQ(Shown(dir_ / "it-settings.json", kSetting + "Current/lbCurLanguage"), "[FF6333]L[-]ingua: Italiano");
  EXPECT_EQ(Shown(dir_ / "it-settings.json", "/Lang_21/Row/Names/lbMark"), "non installato");
  // Said again on the next start, and on every one until the texts come.
  for (const char* name : {"again.json", "third.json"}) {
    ReaderRun again = Start("wait 100\n" + Dump(name));
    ExpectRunning(again, 21, "English");
    EXPECT_EQ(Shown(dir_ / name, "Toast/Text"),
              "Italiano: i testi biblici non sono installati; sono mostrati i testi in inglese.")
        << name;
  }

  ReaderRun ko = Start(std::string(kLandscape) + Tap("settings") + Tap("Lang_23") + kRestart);
  ExpectRunning(ko, 23, "Korean");
}

// Marks live in the preferences by verse reference, so a mark made while reading English shows on
// the same verse after the switch to Korean.
TEST_F(SettingsE2E, AMarkFollowsTheVerseIntoAnotherLanguage) {
  // Second verse; a tap on it opens the verse panel, whose highlight button marks it.
  const std::string highlight = kSecondVerse + Tap("verse") + "wait 20\n" + Tap("highlight") + "wait 20\n";
  ReaderRun run = Start(std::string(kLandscape) + highlight + Dump("en.json") + Tap("settings") + Tap("Lang_23") +
                        kRestart + Dump("ko.json"));
  ExpectRunning(run, 23, "Korean");
  auto store = prefs::PreferenceStore::Open(dir_ / "prefs.sqlite");
  EXPECT_EQ(StringArrayPrefs::GetStringArray(*store, kKeyForHightLight), std::vector<std::string>{"1|1|2"});
  EXPECT_TRUE(Shown(dir_ / "en.json", "", "[url=1|1|2]").starts_with("[b][FF0000]"));
  EXPECT_TRUE(Shown(dir_ / "ko.json", "", "[url=1|1|2]").starts_with("[b][FF0000]"));
  EXPECT_FALSE(Shown(dir_ / "ko.json", "", "[url=1|1|1]").starts_with("[b][FF0000]"));
}

}  // namespace
}  // namespace lectio
