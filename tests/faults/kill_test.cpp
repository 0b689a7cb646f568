// The reader is killed (SIGKILL) at random moments while it changes book and while it marks
// verses; after every kill the preference file opens, the stored position names a verse of the
// text, and every mark that had been forced before the kill is still there.
#include <gtest/gtest.h>

#include <signal.h>
#include <string.h>

#include <chrono>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <thread>

#include <nlohmann/json.hpp>

#include "faults/processes.hpp"
#include "platform/prefs/preference_store.hpp"
#include "screens/text_ui/text_ui.hpp"
#include "store/db_bible.hpp"
#include "store/store_files.hpp"
#include "support/random_seed.hpp"
#include "support/require.hpp"
#include "support/scratch_folder.hpp"

namespace lectio::faults {
namespace {

using prefs::PlayerPrefs;
using prefs::PreferenceStore;

class ReaderKill : public ::testing::Test {
 protected:
  void SetUp() override {
    LECTIO_REQUIRE(fs::exists(kArchives / "data_bible_english.lar"), "the imported texts");
    std::string error;
    ASSERT_TRUE(LoadStore(kArchives, language::English, text_, &error)) << error;
  }
  void TearDown() override { PlayerPrefs::Use(nullptr); }

  fs::path Prefs() const { return dir_ / "prefs.sqlite"; }

  // Seeds the store, then starts the reader on `script` (English, no window).
  std::unique_ptr<Child> Start(const std::string& script, int b, int c, int v) {
    SeedReader(Prefs(), b, c, v);
    return StartReader(dir_.path(), Prefs(), script);
  }

  // Polls the store (as another process would) until `ready` holds; false if the reader ended.
  bool WaitUntil(Child& reader, const std::function<bool(const PreferenceStore&)>& ready) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (std::chrono::steady_clock::now() < deadline) {
      if (!reader.running()) return false;
      if (ready(*PreferenceStore::Open(Prefs()))) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
  }

  // The store opens as it is (nothing moved aside) and its position is a verse of the text.
  void ExpectSoundStore() {
    auto store = PreferenceStore::Open(Prefs());
    for (const auto& e : fs::directory_iterator(dir_.path()))
      EXPECT_EQ(e.path().filename().string().find(".corrupt-"), std::string::npos) << e.path();
    const int b = store->GetInt("BookIndex", -1), c = store->GetInt("ChapterIndex", -1),
              v = store->GetInt("VerseIndex", -1);
    EXPECT_LT(text_.GetIndex_ForJumpToIndex(b, c, v), text_.GetCount_ByBible())
        << "stored position " << b << ":" << c << ":" << v << " names no verse";
  }

  std::vector<std::string> Highlights() {
    PlayerPrefs::Use(PreferenceStore::Open(Prefs()));
    auto list = TextUI::GetHighLightList();
    PlayerPrefs::Use(nullptr);
    return list;
  }

  lectio::testing::ScratchFolder dir_;
  DBBible::Info text_;
  std::mt19937 random_{lectio::testing::RandomSeed("ReaderKill")};
};

// Back and forth across the first book's end: each chapter step forward changes the book while
// the chapter (50) and verse (26) of the old position name nothing in the second book.
TEST_F(ReaderKill, BookChangesNeverLeaveAPositionWithoutAVerse) {
  std::string script = "wait 1\n";
  for (int i = 0; i < 5000; ++i) script += "key PageDown\nwait 2\nkey Left\nwait 2\n";
  std::uniform_int_distribution<int> delayMs(0, 300);
  constexpr int kKills = 20;
  for (int run = 0; run < kKills && !HasFailure(); ++run) {
    SCOPED_TRACE("run " + std::to_string(run));
    auto reader = Start(script, 1, 50, 26);
    ASSERT_TRUE(WaitUntil(*reader, [](const PreferenceStore& s) { return s.GetInt("BookIndex") == 2; }))
        << ReadAll(dir_ / "err.txt");
    std::this_thread::sleep_for(std::chrono::milliseconds(delayMs(random_)));
    ASSERT_TRUE(reader->Kill()) << "the reader ended by itself";
    ExpectSoundStore();
  }
}

// Each round opens the verse panel, highlights the verse, closes the panel and steps on; a kill
// may land anywhere in it.
TEST_F(ReaderKill, MarkChangesKeepEveryForcedMark) {
  const auto [verse, highlight, close] = FindHighlightTaps(dir_.path(), Prefs());
  ASSERT_FALSE(HasFailure());
  std::unique_ptr<Child> reader;

  // The rounds start once the text shows: a round's taps before it would land on the verse
  // (the close button's place is on the pager's row) with no panel open, and open one.
  std::string script = "wait 200\n";
  for (int i = 0; i < 90; ++i)
    script += verse + "wait 8\n" + highlight + "wait 8\n" + close + "wait 8\nkey Right\nwait 20\n";
  std::uniform_int_distribution<int> delayMs(0, 400);
  constexpr int kKills = 10;
  for (int run = 0; run < kKills && !HasFailure(); ++run) {
    SCOPED_TRACE("run " + std::to_string(run));
    for (const char* suffix : {"", "-wal", "-shm"}) fs::remove(Prefs().string() + suffix);
    reader = Start(script, 1, 1, 1);
    ASSERT_TRUE(WaitUntil(*reader, [](const PreferenceStore& s) { return s.GetString("KeyForHightLight").size() > 5; }))
        << ReadAll(dir_ / "err.txt");
    std::this_thread::sleep_for(std::chrono::milliseconds(delayMs(random_)));
    const auto forced = Highlights();  // what another process sees forced right now
    ASSERT_TRUE(reader->Kill()) << "the reader ended by itself";
    ExpectSoundStore();
    const auto kept = Highlights();
    ASSERT_GE(kept.size(), forced.size());
    for (size_t i = 0; i < forced.size(); ++i) EXPECT_EQ(kept[i], forced[i]) << "mark " << i;
    EXPECT_FALSE(forced.empty());
  }
}

// Ended by a signal a terminal or a session sends (the terminal closed, Ctrl+C, a logout), the
// reader saves what it had not yet: ten quick verse steps, the last ones still waiting for the
// coalesced save, are all stored.
TEST_F(ReaderKill, HangUpTermAndInterruptSaveTheLastSteps) {
  const fs::path ready = dir_ / "ready.json";
  std::string script = "wait 200\n";
  for (int i = 0; i < 10; ++i) script += "key Right\nwait 5\n";
  script += "dump " + ready.string() + "\nwait 100000\n";
  for (int sig : {SIGHUP, SIGTERM, SIGINT}) {
    SCOPED_TRACE(strsignal(sig));
    fs::remove(ready);
    auto reader = Start(script, 1, 1, 1);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!fs::exists(ready) && reader->running() && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    ASSERT_TRUE(fs::exists(ready)) << ReadAll(dir_ / "err.txt");
    kill(reader->pid(), sig);
    const int status = reader->Wait(30);
    EXPECT_EQ(ExitCode(status), 0) << "status " << status << "\n" << ReadAll(dir_ / "err.txt");
    EXPECT_EQ(PreferenceStore::Open(Prefs())->GetInt("VerseIndex"), 11);
  }
}

}  // namespace
}  // namespace lectio::faults
