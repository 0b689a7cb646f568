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
#include "support/require.hpp"

namespace lectio {
namespace {

using namespace e2e;

class ReaderE2E : public ::testing::TestWithParam<int> {
 protected:
  void SetUp() override {
    LECTIO_REQUIRE(TextsImported(GetParam() == 23 ? "data_bible_korean.lar" : "data_bible_english.lar"),
                   "the imported texts");
    dir_ = fs::temp_directory_path() / ("lectio-e2e-" + std::to_string(::getpid()) + "-" + std::to_string(GetParam()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override {
    if (!dir_.empty()) fs::remove_all(dir_);
  }

  // Starts the reader with the script; the first run passes the language.
  ReaderRun Start(const std::string& script, bool withLanguage = false) {
    return RunReader(dir_, script, withLanguage ? "--lang " + std::to_string(GetParam()) : "");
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

// Window pixels of the portrait layout at 720x1280.
constexpr const char* kNextBookTap = "tap 575 1135\n";
constexpr const char* kExitYesTap = "tap 240 740\n";
constexpr const char* kLoad = "wait 200\n";
constexpr const char* kMenuTap = "tap 675 50\n";
constexpr const char* kBesideCardTap = "tap 30 300\n";

TEST_P(ReaderE2E, ReadsStepsJumpsAndComesBackWhereItLeft) {
  ReaderRun first = Start(kLoad, true);
  ExpectAt(first, 1, 1, 1);
  EXPECT_EQ(first.summary["language"], GetParam());

  std::string script = kLoad;
  for (int i = 0; i < 5; ++i) script += "key Right\nwait 20\n";
  script += "key PageDown\nwait 20\n";
  script += kNextBookTap;
  script += "wait 20\nkey M\nwait 10\nkey M\nwait 10\nkey M\nwait 10\n";  // chapter view, back, chapter view
  script += "key Ctrl+=\nwait 5\n";
  // Leave through the exit dialog's YES.
  script += std::string("key Escape\nwait 10\n") + kExitYesTap + "wait 10\n";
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
  script += std::string(kMenuTap) + "wait 10\n" + step + "key PageDown\nwait 20\n";
  script += "key Escape\nwait 10\n" + step;                            // menu closed: 1:1:2
  script += "key Escape\nwait 10\n" + step + "key Escape\nwait 10\n";  // exit dialog, NO
  script += step;                                                         // 1:1:3
  script += std::string(kMenuTap) + "wait 10\n" + kBesideCardTap + "wait 10\n" + step;  // 1:1:4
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
  ExpectAt(run, 2, 40, 1);  // the second book has 40 chapters in both texts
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
  std::ofstream(dir / "script.txt") << "wait 60\nkey Escape\nwait 10\n" << kExitYesTap << "wait 600\n";
  // No frame limit: only the exit dialog ends it.
  testing::ChildOptions options;
  options.env = {"LECTIO_ASSETS=" + (dir / "none").string(), "LECTIO_PREFS=" + (dir / "p.sqlite").string()};
  const auto run = testing::ChildProcess::Run(kReader, {"--headless", "--script", (dir / "script.txt").string()}, dir,
                                              options);
  ASSERT_EQ(run.exitCode, 0);
  const auto summary = nlohmann::json::parse(run.out.substr(0, run.out.find('\n')), nullptr, false);
  EXPECT_FALSE(summary["loaded"].get<bool>());
  EXPECT_NE(run.err.find("not installed"), std::string::npos);
  fs::remove_all(dir);
}

}  // namespace
}  // namespace lectio
