// Runs the reader binary headless on a fresh preference store and replays input scripts.
#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "e2e/reader_run.hpp"
#include "support/scratch_folder.hpp"

namespace lectio {
namespace {

using namespace e2e;
using nlohmann::json;

class ReaderE2E : public ::testing::TestWithParam<int> {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("lectio-e2e-" + std::to_string(::getpid()) + "-" + std::to_string(GetParam()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override {
    if (!dir_.empty()) fs::remove_all(dir_);
  }

  // Starts the reader with the script on made-up texts; the first run passes the language.
  ReaderRun Start(const std::string& script, bool withLanguage = false) {
    return RunReader(dir_, script, withLanguage ? "--lang " + std::to_string(GetParam()) : "", SampleEnv());
  }

  int Pref(const char* key, int fallback) { return StoredInt(dir_, key, fallback); }

  static void ExpectAt(const ReaderRun& run, int b, int c, int v) {
    ASSERT_EQ(run.exitCode, 0);
    ASSERT_TRUE(run.summary.is_object());
    EXPECT_TRUE(run.summary["loaded"].get<bool>());
    EXPECT_EQ(run.summary["book"], b);
    EXPECT_EQ(run.summary["chapter"], c);
    EXPECT_EQ(run.summary["verse"], v);
  }

  fs::path dir_;
};

constexpr const char* kLoad = "wait 200\n";

// Where the portrait reader's buttons are, read from its screen once per test process.
struct Targets {
  std::string nextBook, menu, besideMenu, exitYes;
};
const Targets& Where() {
  static const Targets where = [] {
    testing::ScratchFolder probe;
    const fs::path reader = probe / "reader.json", menu = probe / "menu.json", exit = probe / "exit.json";
    RunReader(probe.path(), std::string(kLoad) + "dump " + reader.string() + "\n", "--lang 10", SampleEnv());
    const json shown = ReadDump(reader);
    Targets t;
    t.nextBook = TapLine(DumpedLabel(shown, "SprNextBook/Label")["centre"]);
    t.menu = TapLine(DumpedLabel(shown, "btMenu/Label")["centre"]);
    RunReader(probe.path(),
              std::string(kLoad) + t.menu + "wait 10\ndump " + menu.string() +
                  "\nkey Escape\nwait 10\nkey Escape\nwait 10\ndump " + exit.string() + "\n",
              "--lang 10", SampleEnv());
    // Beside the menu card: left of its leftmost label, at the card's height.
    const json title = DumpedLabel(ReadDump(menu), "_menus/", "");
    t.besideMenu = "tap " + std::to_string(title["rect"][0].get<int>() / 3) + " " +
                   std::to_string(title["centre"][1].get<int>()) + "\n";
    t.exitYes = TapLine(DumpedLabel(ReadDump(exit), "btYES/Label")["centre"]);
    return t;
  }();
  return where;
}

TEST_P(ReaderE2E, ReadsStepsJumpsAndComesBackWhereItLeft) {
  ReaderRun first = Start(kLoad, true);
  ExpectAt(first, 1, 1, 1);
  EXPECT_EQ(first.summary["language"], GetParam());

  std::string script = kLoad;
  for (int i = 0; i < 5; ++i) script += "key Right\nwait 20\n";
  script += "key PageDown\nwait 20\n";
  script += Where().nextBook;
  script += "wait 20\nkey M\nwait 10\nkey M\nwait 10\nkey M\nwait 10\n";  // chapter view, back, chapter view
  script += "key Ctrl+=\nwait 5\n";
  // Leave through the exit dialog's YES.
  script += "key Escape\nwait 10\n" + Where().exitYes + "wait 10\n";
  ReaderRun steps = Start(script);
  ExpectAt(steps, 2, 1, 1);

  ReaderRun again = Start(kLoad);
  ExpectAt(again, 2, 1, 1);
  EXPECT_EQ(Pref("FontSize", -1), 50);
  EXPECT_EQ(Pref("MenuType", -1), 1);
}

TEST_P(ReaderE2E, TurningTheWindowKeepsTheVerse) {
  std::string script = kLoad;
  for (int i = 0; i < 3; ++i) script += "key Right\nwait 20\n";
  script += "resize 1280 720\nwait 30\nshot " + (dir_ / "land.png").string() + "\nresize 720 1280\nwait 30\n";
  ReaderRun run = Start(script, true);
  ExpectAt(run, 1, 1, 4);
  EXPECT_GT(fs::file_size(dir_ / "land.png"), 1000u);
}

// The topmost card or dialog takes the keys and taps; back closes it first (NO on the exit
// dialog) and opens the exit dialog only when nothing is open; a tap beside a card closes it.
TEST_P(ReaderE2E, OpenCardsAndDialogsTakeTheInput) {
  const std::string step = "key Right\nwait 20\n";
  std::string script = kLoad;
  script += Where().menu + "wait 10\n" + step + "key PageDown\nwait 20\n";
  script += "key Escape\nwait 10\n" + step;                                        // menu closed: 1:1:2
  script += "key Escape\nwait 10\n" + step + "key Escape\nwait 10\n";              // exit dialog, NO
  script += step;                                                                  // 1:1:3
  script += Where().menu + "wait 10\n" + Where().besideMenu + "wait 10\n" + step;  // 1:1:4
  ReaderRun run = Start(script, true);
  ExpectAt(run, 1, 1, 4);
}

// Stored values outside their range read as their defaults; a position this text does not
// have (a book from one save and a chapter from another) opens at the nearest verse.
TEST_P(ReaderE2E, BadStoredValuesOpenAtTheNearestVerseWithDefaults) {
  {
    auto store = prefs::PreferenceStore::Open(dir_ / "prefs.sqlite");
    store->SetInt("Lang_Auto", 0);
    store->SetInt("Lang", GetParam());
    store->SetInt("BookIndex", 2);
    store->SetInt("ChapterIndex", 50000);
    store->SetInt("VerseIndex", 1);
    store->SetInt("FontSize", INT_MAX);
    store->SetInt("ScreenOrientation", INT_MIN);
    ASSERT_TRUE(store->Save());
  }
  ReaderRun run = Start(std::string(kLoad) + "key Ctrl+=\nwait 5\nkey M\nwait 5\nkey Ctrl+-\nwait 5\n");
  ExpectAt(run, 2, 3, 1);  // the second book has 3 chapters in both texts
  EXPECT_EQ(Pref("FontSize", -1), 45);

  {
    auto store = prefs::PreferenceStore::Open(dir_ / "prefs.sqlite");
    store->SetInt("Lang", 999);
    store->SetInt("BookIndex", INT_MIN);
    store->SetInt("ChapterIndex", INT_MIN);
    ASSERT_TRUE(store->Save());
  }
  ReaderRun other = Start(kLoad);
  ExpectAt(other, 1, 1, 1);
  EXPECT_EQ(other.summary["language"], 10);
}

INSTANTIATE_TEST_SUITE_P(Languages, ReaderE2E, ::testing::Values(10, 23),
                         [](const auto& info) { return info.param == 23 ? "Korean" : "English"; });

}  // namespace
}  // namespace lectio

namespace lectio {
namespace {

// With no texts installed the reader stays on its loading screen, says so, and the back key's
// exit dialog still ends it.
TEST(ReaderE2ENotInstalled, LoadingScreenSaysTheTextsAreMissing) {
  const fs::path dir = fs::temp_directory_path() / ("lectio-e2e-missing-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  std::ofstream(dir / "script.txt") << "wait 60\nkey Escape\nwait 10\n" << Where().exitYes << "wait 600\n";
  // No frame limit: only the exit dialog ends it.
  testing::ChildOptions options;
  options.env = {"LECTIO_ASSETS=" + (dir / "none").string(), "LECTIO_PREFS=" + (dir / "p.sqlite").string()};
  const auto run =
      testing::ChildProcess::Run(kReader, {"--headless", "--script", (dir / "script.txt").string()}, dir, options);
  ASSERT_EQ(run.exitCode, 0);
  const auto summary = nlohmann::json::parse(run.out.substr(0, run.out.find('\n')), nullptr, false);
  EXPECT_FALSE(summary["loaded"].get<bool>());
  EXPECT_NE(run.err.find("not installed"), std::string::npos);
  fs::remove_all(dir);
}

}  // namespace
}  // namespace lectio
