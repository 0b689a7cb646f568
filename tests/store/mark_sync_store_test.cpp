// Marks kept in step between two preference files through one sync folder: marking, unmarking
// and noting on both sides ends with both tables (and their stored lists) identical; damaged and
// hostile device folders each get one line while the rest still syncs.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>

#include <zlib.h>

#include "platform/prefs/preference_store.hpp"
#include "store/mark_store.hpp"
#include "store/mark_sync.hpp"
#include "store/mark_sync_run.hpp"
#include "store/verse_marks.hpp"
#include "support/scratch_folder.hpp"

namespace lectio {
namespace {

namespace fs = std::filesystem;
using prefs::PreferenceStore;

Mark MarkAt(MarkKind kind, VersePlace place, std::string note = {}) {
  Mark m;
  m.kind = kind;
  m.first = m.last = place;
  m.note = std::move(note);
  return m;
}

// A sound line of a format after this one.
std::string LaterFormatLine() {
  const std::string body = R"({"v":2,"device":"ffffffffffffffff","seq":1,"what":"something new"})";
  char crc[9];
  std::snprintf(crc, sizeof crc, "%08lx",
                crc32(0L, reinterpret_cast<const Bytef*>(body.data()), static_cast<uInt>(body.size())));
  return std::string(crc) + " " + body;
}

// One machine: its preference file, its marks and its sync.
struct Machine {
  Machine(const fs::path& prefsFile, const fs::path& folder, const std::string& id)
      : file(prefsFile), folder(folder), device(id) {
    Open();
  }
  void Open() {
    sync.reset();
    marks.reset();
    store = PreferenceStore::Open(file);
    marks = std::make_unique<MarkStore>(store.get());
    sync = std::make_unique<MarkSync>(*marks, folder, device);
  }
  SyncOutcome Run() {
    SyncOutcome out = sync->Run();
    EXPECT_TRUE(out.error.empty()) << out.error;
    EXPECT_TRUE(store->Flush(10));
    return out;
  }
  std::vector<Mark> Sorted() {
    std::vector<Mark> all = marks->List();
    std::sort(all.begin(), all.end(), [](const Mark& a, const Mark& b) { return a.id < b.id; });
    return all;
  }
  std::vector<std::string> List(std::string_view key) {
    std::vector<std::string> list = StringArrayPrefs::GetStringArray(*store, key);
    std::sort(list.begin(), list.end());
    return list;
  }
  fs::path file, folder;
  std::string device;
  std::unique_ptr<PreferenceStore> store;
  std::unique_ptr<MarkStore> marks;
  std::unique_ptr<MarkSync> sync;
};

class MarkSyncStore : public ::testing::Test {
 protected:
  fs::path Root() const { return dir_ / "shared" / kSyncSubfolder; }
  void SetUp() override { fs::create_directories(dir_ / "shared"); }
  // Both ways until nothing moves.
  void Converge() {
    for (int round = 0; round < 3; ++round) {
      a_.Run();
      b_.Run();
    }
    const SyncOutcome quiet = a_.Run();
    EXPECT_EQ(quiet.added + quiet.changed + quiet.removed + quiet.written, 0u) << "a settled sync moves nothing";
  }
  void ExpectIdentical() {
    EXPECT_EQ(a_.Sorted(), b_.Sorted());
    for (std::string_view key : {kKeyForHightLight, kKeyForUnderLine, kKeyForBookMark})
      EXPECT_EQ(a_.List(key), b_.List(key)) << key;
  }
  lectio::testing::ScratchFolder dir_;
  Machine a_{dir_ / "a.sqlite", dir_ / "shared", "aaaaaaaaaaaaaaaa"};
  Machine b_{dir_ / "b.sqlite", dir_ / "shared", "bbbbbbbbbbbbbbbb"};
};

TEST_F(MarkSyncStore, MarkingUnmarkingAndNotingOnBothSidesEndsIdentical) {
  const auto psalm = a_.marks->Add(MarkAt(MarkKind::Highlight, {19, 23, 1}));
  const auto genesis = b_.marks->Add(MarkAt(MarkKind::Bookmark, {1, 1, 1}, "in the beginning"));
  ASSERT_TRUE(psalm && genesis);
  ASSERT_TRUE(a_.marks->Add(MarkAt(MarkKind::Underline, {40, 5, 3})));
  Converge();
  ExpectIdentical();
  EXPECT_EQ(a_.marks->Count(), 3u);
  EXPECT_EQ(a_.List(kKeyForBookMark), std::vector<std::string>{"1|1|1"}) << "the lists follow the table";

  // Each side edits what the other made: a note, a removal.
  Mark noted = *b_.marks->Find(psalm->id);
  noted.note = "the Lord is my shepherd";
  ASSERT_TRUE(b_.marks->Add(noted));
  ASSERT_TRUE(a_.marks->Remove(genesis->id));
  ASSERT_TRUE(b_.marks->Add(MarkAt(MarkKind::Note, {43, 3, 16}, "for God so loved")));
  Converge();
  ExpectIdentical();
  EXPECT_FALSE(a_.marks->Find(genesis->id));
  EXPECT_TRUE(b_.List(kKeyForBookMark).empty()) << "the removal reached the other side's list";
  EXPECT_EQ(a_.marks->Find(psalm->id)->note, "the Lord is my shepherd");

  // After a restart each side still agrees and nothing is taken twice.
  a_.Open();
  b_.Open();
  const SyncOutcome again = b_.Run();
  EXPECT_EQ(again.added + again.changed + again.removed + again.written, 0u);
  ExpectIdentical();
}

// Both sides mark one verse before either has seen the other's: one mark stays on both, and the
// note of the one removed is kept in it. A removal then removes it everywhere for good.
TEST_F(MarkSyncStore, TheSameVerseMarkedOnBothSidesEndsAsOneMark) {
  ASSERT_TRUE(a_.marks->Add(MarkAt(MarkKind::Bookmark, {43, 3, 16}, "from a")));
  ASSERT_TRUE(b_.marks->Add(MarkAt(MarkKind::Bookmark, {43, 3, 16}, "from b")));
  Converge();
  ExpectIdentical();
  const std::vector<Mark> all = a_.marks->List();
  ASSERT_EQ(all.size(), 1u);
  EXPECT_NE(all[0].note.find("from a"), std::string::npos) << all[0].note;
  EXPECT_NE(all[0].note.find("from b"), std::string::npos) << all[0].note;

  EXPECT_EQ(b_.marks->RemoveAtKey(MarkKind::Bookmark, "43|3|16"), 1u);
  Converge();
  ExpectIdentical();
  EXPECT_EQ(a_.marks->Count(), 0u) << "no older record of the verse comes back";
}

// Both sides edit one note before either saw the other's edit: the later edit stands on both,
// the other is kept as an earlier version of the note on both.
TEST_F(MarkSyncStore, ANoteEditThatLosesIsKeptAsAnEarlierVersion) {
  const auto mark = a_.marks->Add(MarkAt(MarkKind::Note, {45, 8, 28}, "first"));
  ASSERT_TRUE(mark);
  Converge();
  Mark here = *a_.marks->Find(mark->id), there = *b_.marks->Find(mark->id);
  here.note = "edited on a";
  there.note = "edited on b";
  ASSERT_TRUE(a_.marks->Add(here));
  a_.Run();
  ASSERT_TRUE(b_.marks->Add(there));  // b has not read a's edit yet: its own is later
  Converge();
  ExpectIdentical();
  EXPECT_EQ(a_.marks->Find(mark->id)->note, "edited on b");
  for (Machine* m : {&a_, &b_}) {
    std::vector<std::string> earlier;
    for (const auto& v : m->sync->EarlierNotes(mark->id)) earlier.push_back(v.note);
    EXPECT_NE(std::find(earlier.begin(), earlier.end(), "edited on a"), earlier.end()) << m->device;
  }
}

// Device files that together pass what one run reads: those past it are left unread with a line
// each, the rest still syncs.
TEST_F(MarkSyncStore, FolderFilledPastWhatARunReadsLeavesTheRestUnread) {
  ASSERT_TRUE(b_.marks->Add(MarkAt(MarkKind::Highlight, {3, 1, 1})));
  b_.Run();
  const uintmax_t each = kMaxSyncFileBytes - 1;
  const int count = static_cast<int>(kMaxSyncReadBytes / each) + 1;
  for (int n = 0; n < count; ++n) {
    const fs::path folder = Root() / (std::string(15, 'c') + std::to_string(n));
    fs::create_directories(folder);
    std::ofstream(folder / "log.jsonl") << "x";
    fs::resize_file(folder / "log.jsonl", each);  // sparse: no disk spent
  }
  const SyncOutcome out = a_.Run();
  EXPECT_EQ(out.added, 1u);
  EXPECT_GE(std::count_if(out.problems.begin(), out.problems.end(),
                          [](const std::string& p) { return p.find("left unread") != std::string::npos; }),
            1);
}

// More device folders than a run reads: this device's own is read all the same, so its count of
// changes goes on and none is numbered twice.
TEST_F(MarkSyncStore, ThisDevicesFolderIsReadAmongTooManyOthers) {
  ASSERT_TRUE(a_.marks->Add(MarkAt(MarkKind::Highlight, {3, 1, 1})));
  a_.Run();
  for (size_t n = 0; n < 10 * kMaxSyncDevices; ++n)
    fs::create_directories(Root() / ("0000" + std::string(12 - std::to_string(n).size(), '0') + std::to_string(n)));
  a_.Open();
  ASSERT_TRUE(a_.marks->Add(MarkAt(MarkKind::Highlight, {3, 1, 2})));
  const SyncOutcome out = a_.Run();
  EXPECT_EQ(out.written, 1u);
  const DeviceRead own = ReadDevice(Root() / a_.device);
  ASSERT_EQ(own.changes.size(), 2u);
  EXPECT_LT(own.changes[0].seq, own.changes[1].seq);
}

// A change the log cannot take (here its file is a folder) is reported, not applied away: the
// mark stays and is written by the next run that can.
TEST_F(MarkSyncStore, AChangeTheLogCannotTakeWaitsForTheNextRun) {
  a_.Run();
  const fs::path log = Root() / a_.device / "log.jsonl";
  fs::create_directories(log);
  const auto mark = a_.marks->Add(MarkAt(MarkKind::Highlight, {1, 1, 2}));
  ASSERT_TRUE(mark);
  const SyncOutcome failed = a_.Run();
  EXPECT_EQ(failed.unwritten, 1u);
  EXPECT_EQ(std::count_if(failed.problems.begin(), failed.problems.end(),
                          [](const std::string& p) { return p.find("wait for the next run") != std::string::npos; }),
            1);
  EXPECT_TRUE(a_.marks->Find(mark->id));
  fs::remove_all(log);
  EXPECT_EQ(a_.Run().written, 1u);
  b_.Run();
  EXPECT_TRUE(b_.marks->Find(mark->id));
}

// Each damaged or hostile thing in the folder: one line, the rest still synced, nothing stored lost.
TEST_F(MarkSyncStore, DamagedAndHostileFoldersGetOneLineEachAndTheRestSyncs) {
  const auto kept = a_.marks->Add(MarkAt(MarkKind::Bookmark, {2, 1, 1}));
  ASSERT_TRUE(b_.marks->Add(MarkAt(MarkKind::Highlight, {3, 1, 1})));
  a_.Run();
  b_.Run();
  const fs::path good = Root() / b_.device;
  struct Case {
    const char* name;
    void (*make)(const fs::path& root, const fs::path& good);
    const char* says;
  } cases[] = {
      {"a device folder that is a symbolic link",
       [](const fs::path& root, const fs::path& g) { fs::create_directory_symlink(g, root / "cccccccccccccccc"); },
       "symbolic link"},
      {"a log that is a FIFO",
       [](const fs::path& root, const fs::path&) {
         fs::create_directories(root / "dddddddddddddddd");
         ASSERT_EQ(mkfifo((root / "dddddddddddddddd" / "log.jsonl").c_str(), 0644), 0);
       },
       "not a regular file"},
      {"a log grown without end",
       [](const fs::path& root, const fs::path&) {
         fs::create_directories(root / "eeeeeeeeeeeeeeee");
         std::ofstream(root / "eeeeeeeeeeeeeeee" / "log.jsonl") << "x";
         fs::resize_file(root / "eeeeeeeeeeeeeeee" / "log.jsonl", kMaxSyncFileBytes + 1);
       },
       "larger than"},
      {"lines of a later format",
       [](const fs::path& root, const fs::path&) {
         fs::create_directories(root / "ffffffffffffffff");
         std::ofstream(root / "ffffffffffffffff" / "log.jsonl") << LaterFormatLine() << "\n";
       },
       "later format"},
      {"a folder of no device",
       [](const fs::path& root, const fs::path&) { fs::create_directories(root / "not-a-device"); },
       ": not a device's folder"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.make(Root(), good);
  }
  const SyncOutcome out = a_.Run();
  for (const std::string& p : out.problems) std::printf("problem: %s\n", p.c_str());
  EXPECT_EQ(out.added, 1u) << "the sound device still synced";
  EXPECT_TRUE(a_.marks->Find(kept->id)) << "nothing stored is lost";
  for (const Case& c : cases) {
    if (!*c.says) continue;
    EXPECT_EQ(std::count_if(out.problems.begin(), out.problems.end(),
                            [&](const std::string& p) { return p.find(c.says) != std::string::npos; }),
              1)
        << c.name;
  }
}

}  // namespace
}  // namespace lectio
