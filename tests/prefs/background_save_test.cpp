// Saving off the caller's thread, and a preference file that another connection holds locked,
// shares, or keeps where its WAL index cannot be made.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "platform/engine/log.hpp"
#include "platform/prefs/preference_store.hpp"
#include "prefs/temp_folder.hpp"

namespace lectio::prefs {
namespace {

namespace fs = std::filesystem;

// Another connection to the file that holds a lock until it is released (or destroyed).
class Locker {
 public:
  // exclusive: nobody else may even read; else a write transaction, as a writing process has.
  Locker(const fs::path& path, bool exclusive) {
    EXPECT_EQ(sqlite3_open(path.c_str(), &db_), SQLITE_OK);
    const char* sql = exclusive ? "PRAGMA locking_mode = EXCLUSIVE; BEGIN EXCLUSIVE; UPDATE prefs SET key = key"
                                : "BEGIN IMMEDIATE; UPDATE prefs SET key = key";
    EXPECT_EQ(sqlite3_exec(db_, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db_);
  }
  ~Locker() { Release(); }
  void Release() {
    if (!db_) return;
    sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(db_);
    db_ = nullptr;
  }

 private:
  sqlite3* db_ = nullptr;
};

void Seed(const fs::path& path) {
  auto store = PreferenceStore::Open(path);
  store->SetInt("BookIndex", 40);
  store->SetInt("ChapterIndex", 5);
  store->SetInt("VerseIndex", 7);
  store->SetString("Marks", "a");
  ASSERT_TRUE(store->Save());
}

PreferenceStore::TextEdit Append(std::string more) {
  return [more](std::optional<std::string> current) { return current.value_or("") + more; };
}

// Polls the store's notices until one holds `part` (the writer says them from its thread).
bool WaitForNotice(PreferenceStore& store, const std::string& part, std::vector<std::string>* seen) {
  for (int i = 0; i < 2000; ++i) {
    for (auto& line : store.TakeNotices()) seen->push_back(std::move(line));
    for (const auto& line : *seen)
      if (line.find(part) != std::string::npos) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

// Opened while another connection holds the file locked: defaults show, nothing is written over
// the stored values, and when the lock ends the stored values come back with the edits made
// meanwhile applied to them.
TEST(BackgroundSave, ALockedFileIsNeverWrittenBeforeItWasRead) {
  TempFolder tmp;
  const fs::path path = tmp / "prefs.sqlite";
  Seed(path);
  Locker lock(path, true);
  auto store = PreferenceStore::Open(path);
  EXPECT_FALSE(store->readProblem().empty());
  EXPECT_EQ(store->GetInt("BookIndex", 1), 1);
  store->SetInt("BookIndex", 1);
  store->SetInt("VerseIndex", 4);
  store->SetInt("FontSize", 40);  // not in the file: kept
  store->EditString("Marks", Append("b"));
  store->SaveInBackground(PreferenceStore::Urgency::Now);
  std::vector<std::string> notices;
  EXPECT_TRUE(WaitForNotice(*store, "could not be read", &notices));

  lock.Release();
  ASSERT_TRUE(store->WaitUntilRead(20));
  EXPECT_EQ(store->lateReads(), 1u);
  EXPECT_EQ(store->GetInt("BookIndex"), 40);
  EXPECT_EQ(store->GetInt("VerseIndex"), 7);
  EXPECT_EQ(store->GetString("Marks"), "ab");
  ASSERT_TRUE(store->Flush(20));
  auto again = PreferenceStore::Open(path);
  EXPECT_EQ(again->GetInt("BookIndex"), 40);
  EXPECT_EQ(again->GetInt("ChapterIndex"), 5);
  EXPECT_EQ(again->GetInt("VerseIndex"), 7);
  EXPECT_EQ(again->GetInt("FontSize"), 40);
  EXPECT_EQ(again->GetString("Marks"), "ab");
  EXPECT_TRUE(WaitForNotice(*store, "read after all", &notices));
}

// A reader that asked for it gets the stored values shown before anything is written: what it
// sets between the late read and its release was set on the defaults and is dropped.
TEST(BackgroundSave, AfterALateReadNothingIsWrittenUntilTheReaderShowsTheStoredValues) {
  TempFolder tmp;
  const fs::path path = tmp / "prefs.sqlite";
  Seed(path);
  Locker lock(path, true);
  auto store = PreferenceStore::Open(path);
  store->HoldWritesAfterLateRead();
  ASSERT_FALSE(store->readProblem().empty());
  lock.Release();
  ASSERT_TRUE(store->WaitUntilRead(20));
  store->SetInt("BookIndex", 1);  // the old screen steps on, from the defaults
  store->EditString("Marks", Append("m"));
  store->SaveInBackground(PreferenceStore::Urgency::Now);
  EXPECT_FALSE(store->Flush(0.5));
  EXPECT_EQ(PreferenceStore::Open(path)->GetInt("BookIndex"), 40);
  store->ReleaseLateRead();
  ASSERT_TRUE(store->Flush(20));
  EXPECT_EQ(store->GetInt("BookIndex"), 40);
  auto again = PreferenceStore::Open(path);
  EXPECT_EQ(again->GetInt("BookIndex"), 40);
  EXPECT_EQ(again->GetString("Marks"), "am");
}

// A write lock held by another process while marking: the save returns at once, the user is
// told it is not stored yet, and the writer stores it when the lock ends.
TEST(BackgroundSave, AMarkMadeWhileTheFileIsLockedIsStoredWhenTheLockEnds) {
  TempFolder tmp;
  const fs::path path = tmp / "prefs.sqlite";
  Seed(path);
  auto store = PreferenceStore::Open(path);
  ASSERT_TRUE(store->readProblem().empty());
  Locker lock(path, false);
  store->EditString("Marks", Append("c"));
  store->SaveInBackground(PreferenceStore::Urgency::Now);
  EXPECT_EQ(store->GetString("Marks"), "ac");
  std::vector<std::string> notices;
  ASSERT_TRUE(WaitForNotice(*store, "could not be saved yet", &notices));
  EXPECT_EQ(PreferenceStore::Open(path)->GetString("Marks"), "a");

  lock.Release();
  ASSERT_TRUE(store->Flush(20));
  EXPECT_EQ(PreferenceStore::Open(path)->GetString("Marks"), "ac");
  EXPECT_TRUE(WaitForNotice(*store, "saved now", &notices));
}

// Two stores on one file: each edit is applied to what the file holds when it is saved, so
// neither loses the other's.
TEST(BackgroundSave, TwoStoresOnOneFileKeepEachOthersEdits) {
  TempFolder tmp;
  const fs::path path = tmp / "prefs.sqlite";
  Seed(path);
  auto first = PreferenceStore::Open(path);
  auto second = PreferenceStore::Open(path);
  second->EditString("Marks", Append("1"));
  ASSERT_TRUE(second->Save());
  first->EditString("Marks", Append("2"));
  EXPECT_EQ(first->GetString("Marks"), "a2");  // not read again before it saves
  ASSERT_TRUE(first->Save());
  EXPECT_EQ(first->GetString("Marks"), "a12");
  EXPECT_EQ(PreferenceStore::Open(path)->GetString("Marks"), "a12");
  // A key set outright is the last writer's.
  second->SetInt("BookIndex", 2);
  ASSERT_TRUE(second->Save());
  EXPECT_EQ(PreferenceStore::Open(path)->GetInt("BookIndex"), 2);
}

// Saves asked for in a row are written together, and everything asked for is on disk after
// Flush; reads see every change at once.
TEST(BackgroundSave, SavesInTheBackgroundReachTheFile) {
  TempFolder tmp;
  const fs::path path = tmp / "prefs.sqlite";
  auto store = PreferenceStore::Open(path);
  for (int i = 1; i <= 200; ++i) {
    store->SetInt("VerseIndex", i);
    store->SaveInBackground(PreferenceStore::Urgency::Soon);
    EXPECT_EQ(store->GetInt("VerseIndex"), i);
  }
  ASSERT_TRUE(store->Flush(20));
  EXPECT_EQ(PreferenceStore::Open(path)->GetInt("VerseIndex"), 200);
  auto memory = PreferenceStore::InMemory();
  memory->EditString("Marks", Append("x"));
  memory->SaveInBackground(PreferenceStore::Urgency::Now);
  EXPECT_TRUE(memory->Flush(1));
  EXPECT_EQ(memory->GetString("Marks"), "x");
}

// A WAL store left with its log (a writer that ended without closing) in a folder this user
// cannot write: with or without the WAL index beside it, the values are read as they are.
TEST(BackgroundSave, AWalFileInAReadOnlyFolderIsRead) {
  for (bool keepIndex : {true, false}) {
    SCOPED_TRACE(keepIndex ? "index kept" : "no index");
    TempFolder tmp;
    const fs::path dir = tmp / "ro";
    fs::create_directories(dir);
    const fs::path path = dir / "prefs.sqlite";
    const pid_t writer = fork();
    if (writer == 0) {
      auto store = PreferenceStore::Open(path);
      store->SetInt("BookIndex", 12);
      store->SetString("KeyForBookMark", "AwU=|1|1|1");
      _exit(store->Save() ? 0 : 1);  // no close: the log stays
    }
    int status = -1;
    ASSERT_EQ(waitpid(writer, &status, 0), writer);
    ASSERT_TRUE(fs::exists(path.string() + "-wal"));
    if (!keepIndex) fs::remove(path.string() + "-shm");
    fs::permissions(tmp.path(), fs::perms::all);  // others may pass through to it
    chmod(dir.c_str(), 0555);
    const pid_t child = fork();
    if (child == 0) {
      if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(10);
      auto store = PreferenceStore::Open(path);
      if (!store->readProblem().empty()) _exit(11);
      if (store->GetInt("BookIndex") != 12 || store->GetString("KeyForBookMark") != "AwU=|1|1|1") _exit(12);
      store->SetInt("BookIndex", 13);
      if (store->Save()) _exit(13);
      _exit(0);
    }
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "child status " << status;
    chmod(dir.c_str(), 0755);
    EXPECT_EQ(PreferenceStore::Open(path)->GetInt("BookIndex"), 12);
  }
}

// A file this user cannot write, as a mode-444 file or inside a read-only folder (read from a
// copy, as on a read-only mount): the first save says it is read-only, once; no save is retried
// and a flush returns at once, so the reader ends without waiting. Run as another user when the
// tests run as root, who could write the file anyway.
TEST(BackgroundSave, AReadOnlyFileIsSaidOnceAndNeverRetried) {
  enum Case { kMode444, kFolder, kEmpty444 };
  for (Case c : {kMode444, kFolder, kEmpty444}) {
    SCOPED_TRACE(c == kMode444 ? "mode 444" : c == kFolder ? "read-only folder" : "empty file, mode 444");
    const bool folder = c == kFolder;
    const int stored = c == kEmpty444 ? 0 : 12;
    TempFolder tmp;
    const fs::path dir = tmp / "ro";
    fs::create_directories(dir);
    const fs::path path = dir / "prefs.sqlite";
    int status = -1;
    if (c == kEmpty444) {
      std::ofstream(path).flush();
    } else {
      const pid_t writer = fork();
      if (writer == 0) {
        auto store = PreferenceStore::Open(path);
        store->SetInt("BookIndex", 12);
        _exit(store->Save() ? 0 : 1);  // no close: a WAL file keeps its log
      }
      ASSERT_EQ(waitpid(writer, &status, 0), writer);
    }
    fs::permissions(tmp.path(), fs::perms::all);
    if (folder) {
      chmod(dir.c_str(), 0555);
    } else {
      fs::permissions(dir, fs::perms::all);
      chmod(path.c_str(), 0444);
    }
    const pid_t child = fork();
    if (child == 0) {
      alarm(60);  // a store that kept retrying would hold the flush below far longer
      if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(10);
      engine::LogCapture log;
      auto store = PreferenceStore::Open(path);
      if (store->GetInt("BookIndex") != stored || !store->readOnly() || !store->readProblem().empty()) _exit(11);
      for (int i = 0; i < 3; ++i) {
        store->SetInt("BookIndex", 13 + i);
        store->SaveInBackground(i == 0 ? PreferenceStore::Urgency::Soon : PreferenceStore::Urgency::Now);
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
      }
      if (store->Flush(3600)) _exit(12);
      if (store->GetInt("BookIndex") != 15) _exit(13);
      const auto notices = store->TakeNotices();
      if (notices.size() != 1 ||
          notices[0] != "Your settings and marks cannot be saved: the settings file is read-only.") {
        for (const auto& n : notices) fprintf(stderr, "notice: %s\n", n.c_str());
        _exit(14);
      }
      if (log.Count("is read-only") != 1) _exit(15);
      store.reset();  // _exit runs no destructors: the store's threads end here
      _exit(0);
    }
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "child status " << status;
    chmod(dir.c_str(), 0755);
    chmod(path.c_str(), 0644);
    EXPECT_EQ(PreferenceStore::Open(path)->GetInt("BookIndex"), stored);
  }
}

}  // namespace
}  // namespace lectio::prefs
