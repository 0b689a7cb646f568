// The file watcher: a file written or moved into a watched folder wakes it, so does a poke; a
// symbolic link is never watched; with nothing to say it sleeps.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <thread>

#include "platform/host/folder_watch.hpp"
#include "support/scratch_folder.hpp"

namespace lectio::host {
namespace {

namespace fs = std::filesystem;

TEST(FolderWatch, AFileWrittenOrMovedInWakesItAndAPokeToo) {
  lectio::testing::ScratchFolder dir;
  fs::create_directories(dir / "watched");
  FolderWatch watch;
  ASSERT_TRUE(watch.ok()) << watch.error();
  ASSERT_TRUE(watch.Watch(dir / "watched"));
  EXPECT_FALSE(watch.Wait(0).changed) << "nothing happened yet";

  std::thread writer([&] { std::ofstream(dir / "watched" / "log.jsonl") << "line\n"; });
  EXPECT_TRUE(watch.Wait(-1).changed);
  writer.join();
  while (watch.Wait(50).changed) {
  }

  std::ofstream(dir / "elsewhere.tmp") << "moved";
  fs::rename(dir / "elsewhere.tmp", dir / "watched" / "snapshot.jsonl");
  EXPECT_TRUE(watch.Wait(-1).changed);

  std::thread poker([&] { watch.Poke(); });
  EXPECT_TRUE(watch.Wait(-1).poked);
  poker.join();

  std::ofstream(dir / "beside.txt") << "not watched";
  EXPECT_FALSE(watch.Wait(0).changed) << "a folder not watched";
}

TEST(FolderWatch, ASymbolicLinkIsNotWatched) {
  lectio::testing::ScratchFolder dir;
  fs::create_directories(dir / "real");
  fs::create_directory_symlink(dir / "real", dir / "link");
  FolderWatch watch;
  EXPECT_FALSE(watch.Watch(dir / "link"));
  EXPECT_FALSE(watch.Watch(dir / "missing"));
  std::ofstream(dir / "real" / "x") << "x";
  EXPECT_FALSE(watch.Wait(0).changed);
}

}  // namespace
}  // namespace lectio::host
