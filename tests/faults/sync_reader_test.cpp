// The reader with a sync folder: a mark another machine writes there while it runs is taken in
// without any input (the file watcher wakes it) and stored in its own preference file.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "faults/processes.hpp"
#include "store/mark_store.hpp"
#include "store/mark_sync_run.hpp"
#include "support/require.hpp"
#include "support/scoped_env.hpp"
#include "support/scratch_folder.hpp"

namespace lectio::faults {
namespace {

TEST(SyncReader, AMarkArrivingWhileTheReaderRunsIsTakenIn) {
  LECTIO_REQUIRE(fs::exists(kArchives), "the imported texts in " + kArchives.string());
  lectio::testing::ScratchFolder dir;
  const fs::path shared = dir / "shared", prefs = dir / "reader.sqlite", other = dir / "other.sqlite";
  fs::create_directories(shared);
  lectio::testing::ScopedEnv folder(kSyncFolderVariable, shared.string());
  SeedReader(prefs, 1, 1, 1);
  auto reader = StartReader(dir.path(), prefs, "wait 100000\n");
  const std::vector<std::string> env{"LECTIO_PREFS=" + other.string()};
  // The reader's first run has made its folder.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (!fs::exists(shared / kSyncSubfolder) && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  Child add(kCli, {"marks", "add", "bookmark", "John 3:16", "--note", "from the other machine"}, env, dir / "add.out",
            dir / "add.err");
  ASSERT_EQ(ExitCode(add.Wait()), 0) << ReadAll(dir / "add.err");
  Child sync(kCli, {"sync"}, env, dir / "sync.out", dir / "sync.err");
  ASSERT_EQ(ExitCode(sync.Wait()), 0) << ReadAll(dir / "sync.err");
  bool taken = false;
  while (!taken && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    taken = ReadAll(dir / "err.txt").find("Sync: 1 marks added") != std::string::npos;
  }
  EXPECT_TRUE(taken) << ReadAll(dir / "err.txt");
  // Saved on the store's writer thread soon after.
  std::vector<Mark> all;
  while (all.empty() && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    auto store = prefs::PreferenceStore::Open(prefs);
    all = MarkStore(store.get()).List();
  }
  reader->Kill();
  ASSERT_EQ(all.size(), 1u);
  EXPECT_EQ(all[0].note, "from the other machine");
}

}  // namespace
}  // namespace lectio::faults
