/*
 * Checks the preference store through real SQLite files in temporary folders, plus the in-memory
 * store and the PlayerPrefs front that holds one current store. Tests commonly write through one
 * store, then open a second on the same path, because a value read from the writer may still be
 * pending and proves nothing about the file. Damaged, foreign, read-only and unopenable files are
 * built by the small helpers, and the tests then compare file bytes, log lines and notices. What
 * Open, Save and the getters do with a bad file is checked together: defaults or stored values
 * still show, and a failed save keeps the edits in memory.
 */
#include "platform/prefs/preference_store.hpp"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <optional>
#include <vector>

#include "platform/engine/log.hpp"
#include "prefs/temp_folder.hpp"

namespace lectio::prefs {
namespace {

namespace fs = std::filesystem;
using engine::LogCapture;
using engine::LogLevel;

// Gives the raw bytes, so two results can be compared to prove a file was not touched. A file that
// cannot be opened gives an empty string, not a failure.
std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

void WriteFile(const fs::path& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Runs the statements on a connection of its own, as another program would. It waits up to 5000 ms
// for a lock held by an open store. The ASSERT ends this helper, not the calling test.
void Sql(const fs::path& path, const char* sql) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  sqlite3_busy_timeout(db, 5000);
  char* error = nullptr;
  EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
  // SQLite allocates the message, so it must be given back with its own free; on success the
  // pointer is still null, which sqlite3_free accepts.
  sqlite3_free(error);
  sqlite3_close(db);
}

// Looks in the folder itself, not below it. The directory order is unspecified, so callers may
// count the results or compare them with each other but must not rely on which comes first.
std::vector<fs::path> CorruptCopies(const fs::path& folder) {
  std::vector<fs::path> found;
  for (const auto& e : fs::directory_iterator(folder)) {
    if (e.path().filename().string().starts_with("prefs.sqlite.corrupt-")) found.push_back(e.path());
  }
  return found;
}

TEST(PreferenceStore, RoundTripThroughFileAndReopen) {
  TempFolder tmp;
  // None of the three parent folders exists yet, so opening or saving has to create them.
  fs::path path = tmp / "not/yet/there/prefs.sqlite";
  // The length is given because a string built from the bare literal would stop at the embedded
  // nul and hold just "nul".
  const std::string odd("nul\0inside \xc3\xa9\xe2\x9c\x9d", 15);
  // Pasted into SQL text, this key would end the string and drop the table; reading it and the
  // other keys back shows it was stored as plain data.
  const std::string hostileKey = "k'); DROP TABLE prefs; --";
  {
    auto store = PreferenceStore::Open(path);
    EXPECT_EQ(store->path(), path);
    store->SetInt("Lang", 23);
    store->SetInt("Min", INT32_MIN);
    store->SetInt("Max", INT32_MAX);
    store->SetString("EventLogo", "12/25");
    store->SetString("Empty", "");
    store->SetString("Odd", odd);
    store->SetString(hostileKey, "kept");
    store->SetInt("Gone", 1);
    ASSERT_TRUE(store->Save());
    // The row is already on disk here, so the second save has to remove it from the file and not
    // merely forget a pending write.
    store->DeleteKey("Gone");
    store->SetInt("Lang", 10);  // a later write replaces the saved one
    ASSERT_TRUE(store->Save());
  }
  ASSERT_TRUE(fs::exists(path));
  auto store = PreferenceStore::Open(path);
  EXPECT_EQ(store->GetInt("Lang"), 10);
  EXPECT_EQ(store->GetInt("Min"), INT32_MIN);
  EXPECT_EQ(store->GetInt("Max"), INT32_MAX);
  EXPECT_EQ(store->GetString("EventLogo"), "12/25");
  EXPECT_TRUE(store->HasKey("Empty"));
  // An empty string is a stored value: the default must not replace it, unlike for the deleted key
  // below.
  EXPECT_EQ(store->GetString("Empty", "default"), "");
  EXPECT_EQ(store->GetString("Odd"), odd);
  EXPECT_EQ(store->GetString(hostileKey), "kept");
  EXPECT_FALSE(store->HasKey("Gone"));
  EXPECT_EQ(store->GetInt("Gone", 7), 7);
}

TEST(PreferenceStore, PendingWritesAreReadBackButStayOffDiskUntilSave) {
  TempFolder tmp;
  fs::path path = tmp / "prefs.sqlite";
  auto writer = PreferenceStore::Open(path);
  writer->SetInt("FontSize", 45);
  ASSERT_TRUE(writer->Save());

  // Several changes to one key before a save: the last one counts. FontSize goes 60, deleted, 61
  // and must read 61, while Temp is set and then deleted and must never reach the file.
  writer->SetInt("FontSize", 60);
  writer->SetString("EventLogo", "1/1");
  writer->DeleteKey("FontSize");
  writer->SetInt("FontSize", 61);
  writer->SetString("Temp", "x");
  writer->DeleteKey("Temp");
  EXPECT_EQ(writer->GetInt("FontSize"), 61);
  EXPECT_EQ(writer->GetString("EventLogo"), "1/1");
  EXPECT_FALSE(writer->HasKey("Temp"));

  // A second store sees what the file holds, still 45 from the first save, and not the writer's
  // pending 61.
  auto before = PreferenceStore::Open(path);
  EXPECT_EQ(before->GetInt("FontSize"), 45);
  EXPECT_FALSE(before->HasKey("EventLogo"));

  ASSERT_TRUE(writer->Save());
  auto after = PreferenceStore::Open(path);
  EXPECT_EQ(after->GetInt("FontSize"), 61);
  EXPECT_EQ(after->GetString("EventLogo"), "1/1");
  EXPECT_FALSE(after->HasKey("Temp"));
}

TEST(PreferenceStore, DefaultsAndTypeMismatch) {
  // The same expectations run on pending and on saved values, so both must follow the same rules
  // for missing keys and kinds.
  for (bool saved : {false, true}) {
    SCOPED_TRACE(saved ? "saved" : "pending");
    auto store = PreferenceStore::InMemory();
    store->SetInt("Number", 3);
    store->SetString("Text", "5");
    if (saved) {
      ASSERT_TRUE(store->Save());
    }

    EXPECT_EQ(store->GetInt("Missing"), 0);
    EXPECT_EQ(store->GetInt("Missing", 5), 5);
    EXPECT_EQ(store->GetString("Missing"), "");
    EXPECT_EQ(store->GetString("Missing", "dflt"), "dflt");
    EXPECT_FALSE(store->HasKey("Missing"));
    // Nothing is converted between kinds: the text "5" read as a number gives the caller's default
    // 9, not 5, though HasKey is true for both keys.
    EXPECT_EQ(store->GetString("Number", "dflt"), "dflt");
    EXPECT_EQ(store->GetInt("Text", 9), 9);
    EXPECT_TRUE(store->HasKey("Number"));
    EXPECT_TRUE(store->HasKey("Text"));

    store->SetString("Number", "now text");  // a key changes kind by being written as the other one
    EXPECT_EQ(store->GetInt("Number", -1), -1);
    EXPECT_EQ(store->GetString("Number"), "now text");
  }
  EXPECT_TRUE(PreferenceStore::InMemory()->path().empty());
}

// One way to spoil a store: name labels the failure output, and make creates the file at the path
// it is given, in a folder made afresh for that case.
struct BadFile {
  const char* name;
  std::function<void(const fs::path&)> make;
};

// A real store large enough to span several pages, then cut short.
void TruncatedStore(const fs::path& path, uintmax_t size) {
  {
    // 300 texts of 100 bytes are 30000 bytes, more than seven pages of 4096. The inner block
    // closes the store first, so the file is complete and no longer in use when it is cut.
    auto store = PreferenceStore::Open(path);
    for (int i = 0; i < 300; ++i) store->SetString("key" + std::to_string(i), std::string(100, 'a' + i % 26));
    ASSERT_TRUE(store->Save());
  }
  // Guards the cut: resize_file to a larger size would lengthen the file instead of truncating it.
  ASSERT_GT(fs::file_size(path), size);
  fs::resize_file(path, size);
}

TEST(PreferenceStore, UnreadableFileIsMovedAsideAndDefaultsUsed) {
  // Two files were never SQLite; two were, cut to 12288 bytes (three pages) and to 60 bytes, which
  // is inside SQLite's 100-byte header.
  const std::vector<BadFile> cases = {
      {"garbage bytes", [](const fs::path& p) { WriteFile(p, std::string(3000, '\x5a') + "not a store"); }},
      {"short garbage", [](const fs::path& p) { WriteFile(p, "hello"); }},
      {"truncated to 3 pages", [](const fs::path& p) { TruncatedStore(p, 3 * 4096); }},
      {"truncated mid-header", [](const fs::path& p) { TruncatedStore(p, 60); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder tmp;
    fs::path path = tmp / "prefs.sqlite";
    c.make(path);
    // Read before Open, which moves the file away; the copy set aside must match it byte for byte.
    std::string original = ReadFile(path);

    LogCapture log;
    auto store = PreferenceStore::Open(path);
    EXPECT_EQ(log.Count("not a readable store"), 1u);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, path.string()));

    auto aside = CorruptCopies(tmp.path());
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_TRUE(ReadFile(aside[0]) == original) << "moved file differs from the original";
    EXPECT_TRUE(log.Contains(aside[0].string()));

    // The truncated stores did hold key1, so its absence shows a fresh store was started and
    // nothing was salvaged.
    EXPECT_FALSE(store->HasKey("key1"));
    store->SetInt("Lang", 30);
    EXPECT_TRUE(store->Save());
    EXPECT_EQ(PreferenceStore::Open(path)->GetInt("Lang"), 30);
    // Still the one warning from the first open: saving to the new file and opening it again log
    // nothing.
    EXPECT_EQ(log.lines().size(), 1u);
  }
}

// Another program's sound database is not ours to move: it is refused as it is, with one line,
// and the store neither reads nor saves it.
TEST(PreferenceStore, AnotherProgramsDatabaseIsRefusedUntouched) {
  // All three are sound SQLite files. The last has a prefs table with a key column but no
  // constraint on it, so matching names alone must not make a file count as ours.
  const std::vector<BadFile> cases = {
      {"other tables",
       [](const fs::path& p) {
         Sql(p, "CREATE TABLE notes (id INTEGER, body TEXT); INSERT INTO notes VALUES (1, 'x')");
       }},
      {"wrong columns", [](const fs::path& p) { Sql(p, "CREATE TABLE prefs (name TEXT, value)"); }},
      {"no key constraint", [](const fs::path& p) { Sql(p, "CREATE TABLE prefs (key, int_value, text_value)"); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder tmp;
    fs::path path = tmp / "prefs.sqlite";
    c.make(path);
    const std::string original = ReadFile(path);
    LogCapture log;
    auto store = PreferenceStore::Open(path);
    EXPECT_EQ(log.Count("is a database of another program"), 1u);
    EXPECT_TRUE(CorruptCopies(tmp.path()).empty());
    store->SetInt("Lang", 30);
    EXPECT_FALSE(store->Save());
    EXPECT_EQ(store->GetInt("Lang"), 30);
    EXPECT_EQ(log.lines().size(), 1u);
    // Ends the store before the comparison, so anything it might write while closing is caught
    // too.
    store.reset();
    EXPECT_TRUE(ReadFile(path) == original) << "the file was changed";
    EXPECT_FALSE(fs::exists(tmp / "prefs.sqlite-wal"));
  }
}

// A store that can be read but not written shows what it holds; only saving fails, said once.
// Run as another user when the tests run as root, who could write the file anyway.
TEST(PreferenceStore, ReadOnlyFileIsReadAndOnlyTheSaveFails) {
  TempFolder tmp;
  fs::path path = tmp / "prefs.sqlite";
  {
    auto store = PreferenceStore::Open(path);
    store->SetInt("BookIndex", 12);
    store->SetString("KeyForBookMark", "AwU=|1|1|1");
    ASSERT_TRUE(store->Save());
  }
  const std::string original = ReadFile(path);
  fs::permissions(tmp.path(), fs::perms::all);  // the folder stays writable, as a home folder is
  fs::permissions(path, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  // The child may give up root without affecting the other tests. Its gtest failures would not
  // reach the parent, so each step has its own exit code: 10 for the change of user, 11 for
  // reading, 12 to 14 for saving, memory and log.
  const pid_t child = fork();
  if (child == 0) {
    // The group goes first: once setuid has given up root, setgid would no longer be permitted.
    if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(10);
    LogCapture log;
    auto store = PreferenceStore::Open(path);
    if (store->GetInt("BookIndex") != 12 || store->GetString("KeyForBookMark") != "AwU=|1|1|1") {
      for (const auto& l : log.lines()) fprintf(stderr, "%s\n", l.text.c_str());
      _exit(11);
    }
    store->SetInt("BookIndex", 13);
    // Two failing saves, so that the single log line demanded below proves the message is not
    // repeated.
    if (store->Save() || store->Save()) _exit(12);
    if (store->GetInt("BookIndex") != 13) _exit(13);
    if (log.lines().size() != 1 || log.Count("is read-only") != 1) _exit(14);
    store.reset();  // _exit runs no destructors: the store's threads end here
    _exit(0);
  }
  int status = -1;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "child status " << status;
  EXPECT_TRUE(ReadFile(path) == original);
  fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write);
}

// Only the key table is checked before the values are read; the rest of the file (a large
// marks table) is checked beside. Damage found there stops every save, is said once, and the
// next start moves the file aside as a damaged file found at open is.
TEST(PreferenceStore, DamageBesideTheKeyTableIsNeverWrittenOverAndSetAsideNextStart) {
  TempFolder tmp;
  fs::path path = tmp / "prefs.sqlite";
  {
    auto store = PreferenceStore::Open(path);
    store->SetInt("BookIndex", 12);
    store->SetString("KeyForBookMark", "AwU=|1|1|1");
    ASSERT_TRUE(store->Save());
  }
  // Adds 2000 notes of 200 digits each, about 400000 bytes or some 98 pages, which clears the 50
  // pages required below.
  Sql(path,
      "CREATE TABLE marks (id INTEGER PRIMARY KEY, note TEXT);"
      "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 2000)"
      " INSERT INTO marks SELECT i, printf('%0200d', i) FROM n");
  ASSERT_TRUE(fs::exists(path.string() + "-checked"));
  {
    // A leaf of the marks table, well past the key table's pages.
    const uintmax_t pages = fs::file_size(path) / 4096;
    ASSERT_GT(pages, 50u);
    // Opening with both in and out keeps the contents; out alone would empty the file.
    std::fstream f(path, std::ios::binary | std::ios::in | std::ios::out);
    // Lands on a page boundary ten pages before the end: with 110 pages, at byte 409600. Exactly
    // one page is overwritten and the file size stays the same.
    f.seekp(static_cast<std::streamoff>((pages - 10) * 4096));
    const std::string scribble(4096, '\x5a');
    f.write(scribble.data(), static_cast<std::streamsize>(scribble.size()));
  }
  // Taken after the damage, so it is the damaged file that must stay unchanged now and be found
  // whole in the copy set aside later.
  const std::string original = ReadFile(path);

  {
    LogCapture log;
    auto store = PreferenceStore::Open(path);
    EXPECT_EQ(store->GetInt("BookIndex"), 12);
    EXPECT_EQ(store->GetString("KeyForBookMark"), "AwU=|1|1|1");
    store->SetInt("BookIndex", 13);
    // The key table is intact, so reading works, but saving must fail once damage is found
    // elsewhere; the new value 13 then lives in memory only.
    EXPECT_FALSE(store->Save());
    EXPECT_FALSE(store->Flush(0.1));
    EXPECT_EQ(store->GetInt("BookIndex"), 13);
    EXPECT_NE(store->saveProblem().find("damaged"), std::string::npos);
    // Taking the notices also empties the list, so the empty result after the second failed save
    // means nothing new was said.
    auto notices = store->TakeNotices();
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_NE(notices[0].find("damaged"), std::string::npos);
    EXPECT_FALSE(store->Save());
    EXPECT_TRUE(store->TakeNotices().empty());
    EXPECT_EQ(log.Count("is damaged"), 1u);
  }
  EXPECT_TRUE(ReadFile(path) == original) << "the damaged file was written";
  // The marker that existed after the earlier clean close must be gone, while the damaged file
  // itself stays in place until the next open.
  EXPECT_FALSE(fs::exists(path.string() + "-checked"));
  EXPECT_TRUE(CorruptCopies(tmp.path()).empty());

  LogCapture log;
  auto store = PreferenceStore::Open(path);
  EXPECT_EQ(log.Count("not a readable store"), 1u);
  auto aside = CorruptCopies(tmp.path());
  ASSERT_EQ(aside.size(), 1u);
  EXPECT_TRUE(ReadFile(aside[0]) == original);
  EXPECT_FALSE(store->HasKey("BookIndex"));
}

TEST(PreferenceStore, SecondBadFileGetsItsOwnName) {
  TempFolder tmp;
  fs::path path = tmp / "prefs.sqlite";
  WriteFile(path, std::string(2000, 'x'));
  LogCapture log;
  // The returned store is dropped at the end of this statement, so it is closed before the path is
  // overwritten with a second bad file.
  PreferenceStore::Open(path);
  WriteFile(path, std::string(2000, 'y'));
  PreferenceStore::Open(path);
  auto aside = CorruptCopies(tmp.path());
  // The two moves follow each other at once, so the names must differ even then; different
  // contents show that neither copy replaced the other.
  ASSERT_EQ(aside.size(), 2u);
  EXPECT_NE(ReadFile(aside[0]), ReadFile(aside[1]));
}

TEST(PreferenceStore, FailedSaveIsLoggedRolledBackAndKeepsPendingWrites) {
  TempFolder tmp;
  fs::path path = tmp / "prefs.sqlite";
  auto store = PreferenceStore::Open(path);
  store->SetInt("BookIndex", 1);
  store->SetInt("VerseIndex", 1);
  ASSERT_TRUE(store->Save());

  // Another process refuses this one key: the whole save must fail and leave the file as it was.
  Sql(path,
      "CREATE TRIGGER refuse BEFORE INSERT ON prefs WHEN NEW.key = 'ChapterIndex'"
      " BEGIN SELECT RAISE(ABORT, 'refused'); END");
  // One replaced value, one deletion and the refused key wait together. If the save were not a
  // single transaction, the first two could reach the file without the third.
  store->SetInt("BookIndex", 2);
  store->DeleteKey("VerseIndex");
  store->SetInt("ChapterIndex", 3);
  {
    LogCapture log;
    EXPECT_FALSE(store->Save());
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Preferences not saved"));
    EXPECT_TRUE(log.Contains("refused"));
  }
  EXPECT_EQ(store->GetInt("BookIndex"), 2);
  EXPECT_FALSE(store->HasKey("VerseIndex"));
  {
    // The file still has both old values and no ChapterIndex, while the store above keeps showing
    // its edits.
    auto other = PreferenceStore::Open(path);
    EXPECT_EQ(other->GetInt("BookIndex"), 1);
    EXPECT_EQ(other->GetInt("VerseIndex"), 1);
    EXPECT_FALSE(other->HasKey("ChapterIndex"));
  }

  Sql(path, "DROP TRIGGER refuse");
  // Nothing is set again after the trigger is gone: this save succeeds only if the failed one kept
  // all three changes pending.
  EXPECT_TRUE(store->Save());
  auto other = PreferenceStore::Open(path);
  EXPECT_EQ(other->GetInt("BookIndex"), 2);
  EXPECT_FALSE(other->HasKey("VerseIndex"));
  EXPECT_EQ(other->GetInt("ChapterIndex"), 3);
}

TEST(PreferenceStore, UnopenableLocationGivesDefaultsAndFailingSave) {
  TempFolder tmp;
  WriteFile(tmp / "file", "x");
  fs::path path = tmp / "file/prefs.sqlite";  // its folder is a plain file
  LogCapture log;
  auto store = PreferenceStore::Open(path);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "could not be opened"));
  store->SetInt("MenuType", 1);
  EXPECT_FALSE(store->Save());
  EXPECT_EQ(store->GetInt("MenuType"), 1);
  // The plain file standing where a folder was needed must not be replaced or written.
  EXPECT_EQ(ReadFile(tmp / "file"), "x");
}

// Remembers a variable's value and puts it back when the scope ends, also after a failed ASSERT;
// one that was unset becomes unset again. The name pointer is kept, not copied, so it must outlive
// the object, as a literal does.
class ScopedEnv {
 public:
  explicit ScopedEnv(const char* name) : name_(name) {
    if (const char* v = getenv(name)) old_ = v;
  }
  ~ScopedEnv() { Set(old_ ? old_->c_str() : nullptr); }
  // Null removes the variable, whereas an empty string sets it to empty; the path cases need both.
  void Set(const char* value) {
    if (value) {
      setenv(name_, value, 1);
    } else {
      unsetenv(name_);
    }
  }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

TEST(PreferenceStore, DefaultPathFollowsEnvironment) {
  struct Case {
    const char* prefs;
    const char* xdg;
    const char* home;
    const char* expected;
  };
  // The order is LECTIO_PREFS as a full file path, then XDG_CONFIG_HOME, then .config under HOME.
  // An empty variable counts as unset, and a relative XDG folder is passed over.
  const Case cases[] = {
      {"/data/mine.db", "/xdg", "/home/u", "/data/mine.db"},
      {nullptr, "/xdg", "/home/u", "/xdg/lectio/prefs.sqlite"},
      {"", "/xdg", "/home/u", "/xdg/lectio/prefs.sqlite"},
      {nullptr, nullptr, "/home/u", "/home/u/.config/lectio/prefs.sqlite"},
      {nullptr, "", "/home/u", "/home/u/.config/lectio/prefs.sqlite"},
      {nullptr, "relative/dir", "/home/u", "/home/u/.config/lectio/prefs.sqlite"},
  };
  ScopedEnv prefs("LECTIO_PREFS"), xdg("XDG_CONFIG_HOME"), home("HOME");
  for (const auto& c : cases) {
    prefs.Set(c.prefs);
    xdg.Set(c.xdg);
    home.Set(c.home);
    EXPECT_EQ(PreferenceStore::DefaultPath(), fs::path(c.expected))
        << (c.prefs ? c.prefs : "-") << " " << (c.xdg ? c.xdg : "-");
  }
}

TEST(PlayerPrefs, OpensDefaultPathLazilyAndSavesTheStoreItReplaces) {
  TempFolder tmp;
  ScopedEnv prefs("LECTIO_PREFS");
  prefs.Set((tmp / "cfg/prefs.sqlite").c_str());

  // Drops any store an earlier test left behind, so the next access has to open the default path,
  // which the variable now points into tmp.
  PlayerPrefs::Use(nullptr);
  EXPECT_FALSE(fs::exists(tmp / "cfg"));
  PlayerPrefs::SetInt("Lang_Auto", 0);
  EXPECT_EQ(PlayerPrefs::Store().path(), tmp / "cfg/prefs.sqlite");
  EXPECT_EQ(PlayerPrefs::GetInt("Lang_Auto", 1), 0);
  EXPECT_TRUE(PlayerPrefs::HasKey("Lang_Auto"));

  // Lang_Auto was never saved explicitly; reading 0 from the reopened file at the end depends on
  // this switch having stored it.
  PlayerPrefs::Use(PreferenceStore::InMemory());  // saves the file-backed one
  EXPECT_FALSE(PlayerPrefs::HasKey("Lang_Auto"));
  PlayerPrefs::SetString("EventLogo", "3/4");
  EXPECT_TRUE(PlayerPrefs::Save());
  PlayerPrefs::DeleteKey("EventLogo");
  EXPECT_EQ(PlayerPrefs::GetString("EventLogo", "none"), "none");

  PlayerPrefs::Use(PreferenceStore::Open(tmp / "cfg/prefs.sqlite"));
  EXPECT_EQ(PlayerPrefs::GetInt("Lang_Auto", 1), 0);
  // Leaves a store without a file in place, so later PlayerPrefs calls in this process do not go
  // to this test's folder.
  PlayerPrefs::Use(PreferenceStore::InMemory());
}

}  // namespace
}  // namespace lectio::prefs
