// lectio-cli sync refuses what it cannot sync with one line and exit 1, and a full disk that
// stops this machine's log is a failure, not a success: the mark waits and the next run writes it.
#include <gtest/gtest.h>

#include <fstream>

#include "faults/processes.hpp"
#include "platform/prefs/preference_store.hpp"
#include "store/mark_store.hpp"
#include "store/mark_sync.hpp"
#include "store/mark_sync_run.hpp"
#include "support/scratch_folder.hpp"

namespace lectio::faults {
namespace {

// Runs the command-line sync as a child process in scratch folders and judges it by its exit code,
// what it prints and the files it leaves. One test goes through a table of folders that must be
// refused. The other makes three runs over the same preference file and shared folder: one with no
// limit, one with a file size limit just above the log's size, and one with no limit again. Those
// runs build on each other, so their order matters.
TEST(SyncCli, WhatCannotBeSyncedIsAnErrorWithOneLine) {
  lectio::testing::ScratchFolder dir;
  fs::create_directories(dir / "elsewhere");
  fs::create_directories(dir / "linked");
  // The link's target exists and is a folder, so this case is refused for being a link, not for
  // leading nowhere. The target starts empty, which lets the check after the loop show that
  // nothing was written through it.
  fs::create_directory_symlink(dir / "elsewhere", dir / "linked" / kSyncSubfolder);
  std::ofstream(dir / "a-file") << "x";
  const struct {
    const char* what;
    std::string folder;  // empty: unset
    const char* says;
  } cases[] = {
      {"no folder set", "", "no sync folder"},
      {"a folder that is not there", (dir / "missing").string(), "is not a folder"},
      {"a file", (dir / "a-file").string(), "is not a folder"},
      {"its lectio-sync a symbolic link", (dir / "linked").string(), "nothing synced"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::string> env{"LECTIO_PREFS=" + (dir / "prefs.sqlite").string()};
    // An empty folder still passes the variable, with nothing after the equals sign, and that must
    // count as no folder.
    env.push_back(std::string(kSyncFolderVariable) + "=" + c.folder);
    Child cli(kCli, {"sync"}, env, dir / "out.txt", dir / "err.txt");
    EXPECT_EQ(ExitCode(cli.Wait()), 1);
    EXPECT_NE(ReadAll(dir / "err.txt").find(c.says), std::string::npos) << ReadAll(dir / "err.txt");
  }
  EXPECT_TRUE(fs::is_empty(dir / "elsewhere")) << "nothing written through the link";
}

TEST(SyncCli, AFullDiskFailsTheRunAndTheNextWritesTheMark) {
  lectio::testing::ScratchFolder dir;
  const fs::path prefs = dir / "prefs.sqlite", shared = dir / "shared";
  fs::create_directories(shared);
  const std::vector<std::string> env{"LECTIO_PREFS=" + prefs.string(),
                                     std::string(kSyncFolderVariable) + "=" + shared.string()};
  {
    // A log larger than the preference file, so a limit between the two stops the log alone:
    // one mark changed many times.
    auto store = prefs::PreferenceStore::Open(prefs);
    // The device id is fixed before any run so that the log appended below lies in the folder the
    // command-line runs then use as their own.
    store->SetString(kKeyForSyncDeviceId, "c3c3c3c3c3c3c3c3");
    ASSERT_TRUE(store->Save());
    std::vector<MarkChange> changes;
    for (uint64_t n = 1; n <= 3000; ++n) {
      MarkChange c;
      c.device = "c3c3c3c3c3c3c3c3";
      c.seq = c.hlc = n;
      c.mark.id = "often-changed";
      c.mark.kind = MarkKind::Highlight;
      c.mark.first = c.mark.last = {19, 23, 1};
      // Neighbouring changes differ in colour, 1 yellow, 2 green and so on to 3000 green, so each
      // one is a real change of the same mark.
      c.mark.colour = n % 2 ? "yellow" : "green";
      c.mark.text = "KJV";
      c.mark.created = 1;
      c.mark.changed = static_cast<int64_t>(n);
      changes.push_back(c);
    }
    std::string error;
    ASSERT_TRUE(DeviceLog(shared / kSyncSubfolder / "c3c3c3c3c3c3c3c3").Append(changes, &error)) << error;
  }
  Child first(kCli, {"sync"}, env, dir / "out.txt", dir / "err.txt");
  ASSERT_EQ(ExitCode(first.Wait()), 0) << ReadAll(dir / "err.txt");
  const fs::path log = shared / kSyncSubfolder / "c3c3c3c3c3c3c3c3" / "log.jsonl";
  const std::string before = ReadAll(log);
  std::string id;
  {
    auto store = prefs::PreferenceStore::Open(prefs);
    MarkStore marks(store.get());
    Mark m;
    m.kind = MarkKind::Note;
    m.first = m.last = {43, 3, 16};
    m.note = "written once there is room";
    id = marks.Add(m)->id;
    ASSERT_TRUE(store->Save());
  }
  // The limit below is the log's size plus 16 bytes. A smaller preference file stays under it,
  // while the new log line cannot fit, since its note alone has 26 characters.
  ASSERT_GT(before.size(), fs::file_size(prefs)) << "the log must be the larger file";
  Child full(kCli, {"sync"}, env, dir / "out.txt", dir / "err.txt", static_cast<long>(before.size() + 16));
  EXPECT_EQ(ExitCode(full.Wait()), 1) << ReadAll(dir / "out.txt");
  EXPECT_NE(ReadAll(dir / "out.txt").find("wait for the next run"), std::string::npos) << ReadAll(dir / "out.txt");
  EXPECT_EQ(ReadAll(log), before) << "no part of a line is left behind";
  Child room(kCli, {"sync"}, env, dir / "out.txt", dir / "err.txt");
  EXPECT_EQ(ExitCode(room.Wait()), 0) << ReadAll(dir / "err.txt");
  EXPECT_NE(ReadAll(dir / "out.txt").find("written 1"), std::string::npos) << ReadAll(dir / "out.txt");
  const DeviceRead read = ReadDevice(log.parent_path());
  ASSERT_FALSE(read.changes.empty());
  // The log is appended to, so the mark that had to wait must be its last change.
  EXPECT_EQ(read.changes.back().mark.id, id);
}

}  // namespace
}  // namespace lectio::faults
