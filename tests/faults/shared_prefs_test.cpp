// The preference file held by another process (locked, or written by a second reader) or on a
// disk without room: the reader never writes over what it could not read, stays responsive,
// stores a mark when the file lets it and says when it could not; the command line reports a
// store it cannot read.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <chrono>
#include <random>
#include <thread>

#include <nlohmann/json.hpp>

#include "faults/processes.hpp"
#include "platform/prefs/preference_store.hpp"
#include "screens/text_ui/text_ui.hpp"
#include "store/db_bible.hpp"
#include "store/store_files.hpp"
#include "store/verse_marks.hpp"
#include "support/random_seed.hpp"
#include "support/require.hpp"
#include "support/scratch_folder.hpp"

namespace lectio::faults {
namespace {

using prefs::PlayerPrefs;
using prefs::PreferenceStore;

// Another process holding the preference file: `exclusive` keeps even readers out (a program
// that locked the file), else it holds a write transaction (a program in the middle of writing).
class LockHolder {
 public:
  LockHolder(const fs::path& path, bool exclusive) {
    int ready[2], release[2];
    EXPECT_EQ(pipe2(ready, O_CLOEXEC), 0);
    EXPECT_EQ(pipe2(release, O_CLOEXEC), 0);  // a reader started later must not hold it open
    pid_ = fork();
    if (pid_ == 0) {
      close(ready[0]);
      close(release[1]);
      sqlite3* db = nullptr;
      const char* sql = exclusive ? "PRAGMA locking_mode = EXCLUSIVE; BEGIN EXCLUSIVE; UPDATE prefs SET key = key"
                                  : "BEGIN IMMEDIATE; UPDATE prefs SET key = key";
      const char ok =
          sqlite3_open(path.c_str(), &db) == SQLITE_OK && sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
      if (write(ready[1], &ok, 1) != 1) _exit(2);
      char c;
      while (read(release[0], &c, 1) > 0) {
      }
      _exit(0);  // the locks go with the process
    }
    close(ready[1]);
    close(release[0]);
    release_ = release[1];
    char ok = 0;
    EXPECT_EQ(read(ready[0], &ok, 1), 1);
    close(ready[0]);
    EXPECT_EQ(ok, 1) << "could not lock " << path;
  }
  ~LockHolder() { Release(); }
  void Release() {
    if (release_ < 0) return;
    close(release_);
    release_ = -1;
    int status = 0;
    waitpid(pid_, &status, 0);
  }

 private:
  pid_t pid_ = -1;
  int release_ = -1;
};

class SharedPrefs : public ::testing::Test {
 protected:
  void SetUp() override { LECTIO_REQUIRE(fs::exists(kArchives / "data_bible_english.lar"), "the imported texts"); }
  void TearDown() override { PlayerPrefs::Use(nullptr); }

  fs::path Prefs() const { return dir_ / "prefs.sqlite"; }
  std::string Err() const { return ReadAll(dir_ / "err.txt"); }

  // Waits until the reader's log holds `line` or the reader ended; true for the line.
  bool WaitForLog(Child& reader, const std::string& line) {
    for (int i = 0; i < 12000; ++i) {
      if (Err().find(line) != std::string::npos) return true;
      if (!reader.running()) return Err().find(line) != std::string::npos;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
  }

  std::vector<std::string> Highlights() {
    auto store = PreferenceStore::Open(Prefs());
    return StringArrayPrefs::GetStringArray(*store, kKeyForHightLight);
  }

  lectio::testing::ScratchFolder dir_;
};

// Started while another program holds the file locked, the reader shows the first verse and
// goes on stepping, but writes nothing; when the lock ends it reads the stored place (Matthew
// 5:7) and goes on from there.
TEST_F(SharedPrefs, AReaderStartedOnALockedFileNeverWritesOverTheStoredPlace) {
  SeedReader(Prefs(), 40, 5, 7);
  std::string script = "wait 5\n";
  for (int i = 0; i < 40; ++i) script += "key Right\nwait 4\n";
  script += "wait 6000\nkey Right\nwait 20\n";
  auto lock = std::make_unique<LockHolder>(Prefs(), true);
  auto reader = StartReader(dir_.path(), Prefs(), script);
  ASSERT_TRUE(WaitForLog(*reader, "could not be read")) << Err();
  std::this_thread::sleep_for(std::chrono::milliseconds(1500));  // it steps from the defaults meanwhile
  ASSERT_TRUE(reader->running()) << Err();
  lock.reset();
  EXPECT_EQ(ExitCode(reader->Wait()), 0) << Err();
  EXPECT_NE(Err().find("read after all"), std::string::npos) << Err();
  auto store = PreferenceStore::Open(Prefs());
  EXPECT_EQ(store->GetInt("BookIndex"), 40);
  EXPECT_EQ(store->GetInt("ChapterIndex"), 5);
  EXPECT_GE(store->GetInt("VerseIndex"), 7);
  const auto summary = nlohmann::json::parse(ReadAll(dir_ / "out.txt"), nullptr, false);
  EXPECT_EQ(summary.value("book", -1), 40) << ReadAll(dir_ / "out.txt");
}

// A highlight made while another program holds a write lock is shown at once, the user is told
// it is not stored yet, and it is stored when the lock ends (here during the reader's exit).
TEST_F(SharedPrefs, AHighlightMadeWhileTheFileIsLockedIsStoredWhenTheLockEnds) {
  const auto [verse, highlight, close] = FindHighlightTaps(dir_.path(), Prefs());
  ASSERT_FALSE(HasFailure());
  auto lock = std::make_unique<LockHolder>(Prefs(), false);
  auto reader = StartReader(dir_.path(), Prefs(),
                            "wait 200\n" + verse + "wait 30\n" + highlight + "wait 10\n" + close + "wait 3000\n");
  ASSERT_TRUE(WaitForLog(*reader, "could not be saved yet")) << Err();
  lock.reset();
  EXPECT_EQ(ExitCode(reader->Wait()), 0) << Err();
  EXPECT_EQ(Highlights(), std::vector<std::string>{"1|1|1"}) << Err();
}

// Reader A is open while reader B highlights Genesis 1:1 and quits; then A highlights 1:2.
// Both marks are kept.
TEST_F(SharedPrefs, TwoReadersOnOneFileKeepEachOthersMarks) {
  const auto [verse, highlight, close] = FindHighlightTaps(dir_.path(), Prefs());
  ASSERT_FALSE(HasFailure());
  PlayerPrefs::Use(PreferenceStore::Open(Prefs()));  // reader A, in this process
  ClearMarkCache();
  EXPECT_TRUE(TextUI::GetHighLightList().empty());
  auto b = StartReader(dir_.path(), Prefs(),
                       "wait 200\n" + verse + "wait 30\n" + highlight + "wait 10\n" + close + "wait 20\n");
  ASSERT_EQ(ExitCode(b->Wait()), 0) << Err();
  TextUI::AddHightLight("1|1|2");
  ASSERT_TRUE(PlayerPrefs::Store().Flush(20));
  EXPECT_EQ(Highlights(), (std::vector<std::string>{"1|1|1", "1|1|2"}));
  EXPECT_EQ(TextUI::GetHighLightList(), (std::vector<std::string>{"1|1|1", "1|1|2"}));
}

// lectio-cli says a store it cannot read is one, and exits 1, instead of printing empty lists;
// on a disk without room for the WAL index it reads the marks all the same.
TEST_F(SharedPrefs, TheCommandLineReportsAStoreItCannotRead) {
  {
    auto store = PreferenceStore::Open(Prefs());
    store->SetString(std::string(kKeyForHightLight), "AwU=|1|1|1");
    ASSERT_TRUE(store->Save());
  }
  const std::vector<std::string> env{"LECTIO_PREFS=" + Prefs().string()};
  {
    LockHolder lock(Prefs(), true);
    Child cli(kCli, {"marks"}, env, dir_ / "out.txt", dir_ / "err.txt");
    EXPECT_EQ(ExitCode(cli.Wait()), 1) << ReadAll(dir_ / "out.txt");
    EXPECT_NE(Err().find("could not be read"), std::string::npos) << Err();
  }
  fs::remove(Prefs().string() + "-shm");
  Child cli(kCli, {"marks"}, env, dir_ / "out.txt", dir_ / "err.txt", 16 << 10);
  EXPECT_EQ(ExitCode(cli.Wait()), 0) << Err();
  const auto j = nlohmann::json::parse(ReadAll(dir_ / "out.txt"), nullptr, false);
  EXPECT_EQ(j.value("highlight", nlohmann::json()), nlohmann::json::array({"1|1|1"})) << ReadAll(dir_ / "out.txt");
}

// The reader steps verse by verse and is killed at a random moment: the stored place is never
// older than where it was reading a second before the kill. Where it was reading comes from its
// own dump of the screen, taken after every step.
TEST_F(SharedPrefs, AfterAKillThePlaceIsAtMostASecondOld) {
  DBBible::Info text;
  std::string error;
  ASSERT_TRUE(LoadStore(kArchives, language::English, text, &error)) << error;
  const fs::path dump = dir_ / "screen.json";
  std::string script = "wait 1\n";
  for (int i = 0; i < 1400; ++i) script += "key Right\nwait 1\ndump " + dump.string() + "\n";
  const unsigned seed = lectio::testing::RandomSeed("shared preference file");
  SCOPED_TRACE("seed " + std::to_string(seed));
  std::mt19937 random{seed};
  std::uniform_int_distribution<int> stepMs(1200, 2500);
  for (int run = 0; run < 4 && !HasFailure(); ++run) {
    SCOPED_TRACE("run " + std::to_string(run));
    fs::remove(dump);
    SeedReader(Prefs(), 1, 1, 1);
    auto reader = StartReader(dir_.path(), Prefs(), script);
    // (when, verse row) as the reader showed it
    std::vector<std::pair<std::chrono::steady_clock::time_point, int>> seen;
    std::chrono::steady_clock::time_point first{};
    const int wantMs = stepMs(random);
    while (reader->running()) {
      const auto now = std::chrono::steady_clock::now();
      const auto j = nlohmann::json::parse(ReadAll(dump), nullptr, false);
      int chapter = 0, verse = 0;
      if (j.is_object() && j.contains("labels")) {
        for (const auto& label : j["labels"]) {
          const std::string path = label.value("path", ""), caption = label.value("text", "");
          if (path.find("MainUI_VER") == std::string::npos) continue;
          if (path.ends_with("btChapter/Label") && caption.starts_with("Chapter "))
            chapter = std::atoi(caption.c_str() + 8);
          if (path.ends_with("btVerse/Label") && caption.starts_with("Verse ")) verse = std::atoi(caption.c_str() + 6);
        }
      }
      if (chapter > 0 && verse > 0) {
        if (seen.empty()) first = now;
        seen.emplace_back(now, text.GetIndex_ForJumpToIndex(1, chapter, verse));
      }
      if (!seen.empty() && now - first > std::chrono::milliseconds(wantMs)) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    const auto killedAt = std::chrono::steady_clock::now();
    ASSERT_TRUE(reader->Kill()) << "the reader ended by itself: " << Err();
    ASSERT_FALSE(seen.empty());
    int readSecondBefore = -1;
    for (const auto& [when, row] : seen)
      if (when <= killedAt - std::chrono::seconds(1)) readSecondBefore = std::max(readSecondBefore, row);
    auto store = PreferenceStore::Open(Prefs());
    const int stored = text.GetIndex_ForJumpToIndex(store->GetInt("BookIndex"), store->GetInt("ChapterIndex"),
                                                    store->GetInt("VerseIndex"));
    EXPECT_GE(stored, readSecondBefore) << "it read row " << seen.back().second << " last";
    EXPECT_GT(seen.back().second, seen.front().second) << "it never stepped";
  }
}

}  // namespace
}  // namespace lectio::faults
