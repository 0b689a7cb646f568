#include "delivery/archive_cache.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <thread>

#include "fixtures.hpp"

namespace lectio::delivery {
namespace {

namespace fs = std::filesystem;
using lectio::testing::ScratchFolder;
using lectio::testing::WriteArchive;
using lectio::testing::WriteText;

// Waits for roughly five seconds at least, then records a failure but still returns the download,
// so callers can chain on the result.
std::shared_ptr<Download> Await(std::shared_ptr<Download> d) {
  for (int i = 0; i < 5000 && !d->IsDone(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  EXPECT_TRUE(d->IsDone());
  return d;
}

class ArchiveCacheTest : public ::testing::Test {
 protected:
  // The same string selects the entry in EntryPath and IsVersionCached, so tests build it here for
  // those calls too.
  std::string Url(const std::string& name) const { return "file://" + (dir / "srv" / name).string(); }
  std::shared_ptr<Download> Get(const std::string& name, int version) {
    return Await(cache.LoadFromCacheOrDownload(Url(name), version, true));
  }
  // Counts regular files whatever their name, so a leftover temporary file would raise the number
  // just as a second entry would.
  size_t Entries() const {
    size_t n = 0;
    for (const auto& e : fs::directory_iterator(dir / "cache")) n += e.is_regular_file();
    return n;
  }
  // Must stay declared before the cache: members are initialised in declaration order and the
  // cache's path is built from it. Destruction runs in reverse, so the cache goes before its
  // folder.
  ScratchFolder dir;
  ArchiveCache cache{dir / "cache"};
};

TEST_F(ArchiveCacheTest, ServesTheSameVersionFromDiskAndFetchesANewOne) {
  ASSERT_TRUE(cache.ready());
  WriteArchive(dir / "srv" / "a.lar", "greeting", "first");
  auto first = Get("a.lar", 1);
  ASSERT_TRUE(first->archive());
  EXPECT_FALSE(first->fromCache());
  EXPECT_EQ(first->Progress(), 1.0f);

  // The source changes while the version stays 1, so the cached "first" is still served. Version 2
  // fetches the new content, told apart by its length: 6 bytes against 5.
  WriteArchive(dir / "srv" / "a.lar", "greeting", "second");
  auto again = Get("a.lar", 1);
  ASSERT_TRUE(again->archive());
  EXPECT_TRUE(again->fromCache());
  EXPECT_EQ(*again->archive()->Load("greeting"), std::vector<uint8_t>({'f', 'i', 'r', 's', 't'}));

  auto newer = Get("a.lar", 2);
  ASSERT_TRUE(newer->archive());
  EXPECT_FALSE(newer->fromCache());
  EXPECT_EQ(newer->archive()->Load("greeting")->size(), 6u);
  // Entry names come from a hash, never from the URL.
  for (const auto& e : fs::directory_iterator(dir / "cache")) {
    EXPECT_TRUE(std::regex_match(e.path().filename().string(), std::regex("[0-9a-f]{32}\\.lar"))) << e.path();
  }
}

// Links planted in the cache where its temporary files and its entry would go, pointing at a
// file outside: storing writes through none of them, and the entry becomes a file of its own.
TEST_F(ArchiveCacheTest, StoringNeverFollowsALinkPlantedInTheCache) {
  ASSERT_TRUE(cache.ready());
  WriteArchive(dir / "srv" / "a.lar", "greeting", "first");
  const fs::path outside = dir / "outside.txt";
  WriteText(outside, "mine");
  const fs::path entry = cache.EntryPath(Url("a.lar"), 1);
  // The test shares its process with the cache, so getpid() gives the id used in the temporary
  // names. The links occupy the numbers 0 to 1999 for this entry.
  for (int n = 0; n < 2000; ++n)
    fs::create_symlink(outside, entry.string() + ".tmp" + std::to_string(getpid()) + "-" + std::to_string(n));
  fs::create_symlink(outside, entry);
  auto d = Get("a.lar", 1);
  ASSERT_TRUE(d->archive());
  // A storing problem is reported apart from the archive, so having an archive does not by itself
  // show that the entry was written.
  EXPECT_TRUE(d->storeError().empty()) << d->storeError();
  std::ifstream in(outside);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "mine");
  EXPECT_FALSE(fs::is_symlink(entry));
  EXPECT_TRUE(Get("a.lar", 1)->fromCache());
}

TEST_F(ArchiveCacheTest, FailedOrCorruptDownloadsStoreNothingAndKeepTheGoodEntry) {
  ASSERT_TRUE(cache.ready());
  WriteArchive(dir / "srv" / "a.lar", "greeting", "good");
  ASSERT_TRUE(Get("a.lar", 1)->archive());
  ASSERT_EQ(Entries(), 1u);

  auto bytes = lectio::testing::ArchiveBytes("greeting", "bad");
  bytes[bytes.size() / 2] ^= 0xFF;
  WriteText(dir / "srv" / "a.lar", std::string(bytes.begin(), bytes.end()));
  // Versions 2, 3 and 4 have no entry, so each of these calls goes to the source. Here the
  // transfer itself succeeds and error() stays empty; the damage is reported by archiveProblem().
  // The missing file further down is a failed transfer and does fill error().
  auto corrupt = Get("a.lar", 2);
  EXPECT_TRUE(corrupt->error().empty());
  EXPECT_FALSE(corrupt->archive());
  EXPECT_FALSE(corrupt->archiveProblem().empty());

  WriteText(dir / "srv" / "a.lar", std::string(bytes.begin(), bytes.begin() + 40));  // cut short
  EXPECT_FALSE(Get("a.lar", 3)->archive());
  fs::remove(dir / "srv" / "a.lar");
  EXPECT_FALSE(Get("a.lar", 4)->error().empty());

  EXPECT_EQ(Entries(), 1u);
  EXPECT_TRUE(cache.IsVersionCached(Url("a.lar"), 1));
  auto kept = Get("a.lar", 1);
  ASSERT_TRUE(kept->archive());
  EXPECT_TRUE(kept->fromCache());
}

TEST_F(ArchiveCacheTest, EntriesUnusedForTheDelayExpireAndADamagedEntryIsFetchedAgain) {
  ASSERT_TRUE(cache.ready());
  WriteArchive(dir / "srv" / "old.lar", "x", "old");
  WriteArchive(dir / "srv" / "used.lar", "x", "used");
  ASSERT_TRUE(Get("old.lar", 1)->archive());
  ASSERT_TRUE(Get("used.lar", 1)->archive());
  // Age is judged by the entry's last write time, so setting it back replaces waiting. Eight days
  // is past the default delay.
  const auto eightDaysAgo = fs::file_time_type::clock::now() - std::chrono::hours(24 * 8);
  fs::last_write_time(cache.EntryPath(Url("old.lar"), 1), eightDaysAgo);
  fs::last_write_time(cache.EntryPath(Url("used.lar"), 1), eightDaysAgo);
  EXPECT_FALSE(Get("used.lar", 1)->fromCache());  // expired at lookup: fetched and stored anew
  WriteText(dir / "cache" / "keep-me.txt", "not ours");

  // Setting the delay has expired entries removed by the time the cache is ready again. old.lar
  // still carries its eight-day-old time and goes; used.lar was stored anew by the lookup above
  // and stays.
  cache.SetExpirationDelay(ArchiveCache::kDefaultExpirationSeconds);
  ASSERT_TRUE(cache.ready());
  EXPECT_FALSE(fs::exists(cache.EntryPath(Url("old.lar"), 1)));
  EXPECT_TRUE(cache.IsVersionCached(Url("used.lar"), 1));

  // A damaged entry reads as a miss and is replaced by a fresh download.
  WriteText(cache.EntryPath(Url("used.lar"), 1), "LECTIOCACHE 1\n1\n" + Url("used.lar") + "\nbroken");
  auto refetched = Get("used.lar", 1);
  ASSERT_TRUE(refetched->archive());
  EXPECT_FALSE(refetched->fromCache());

  // Clearing removes the cache's entries but not the foreign text file, which also survived the
  // expiry pass.
  EXPECT_TRUE(cache.ClearCache());
  EXPECT_FALSE(cache.IsVersionCached(Url("used.lar"), 1));
  EXPECT_TRUE(fs::exists(dir / "cache" / "keep-me.txt"));
}

}  // namespace
}  // namespace lectio::delivery
