// A full disk while the store is forced, made with a file-size limit on the process: the save
// fails with one line, the file keeps its old values, and the next save that has room writes
// every change kept meanwhile. The reader itself lives through the limit.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <string>

#include <nlohmann/json.hpp>

#include "faults/processes.hpp"
#include "platform/engine/log.hpp"
#include "platform/prefs/preference_store.hpp"
#include "store/db_bible.hpp"
#include "store/store_files.hpp"
#include "support/require.hpp"
#include "support/scratch_folder.hpp"

namespace lectio::faults {
namespace {

using prefs::PreferenceStore;

void Seed(const fs::path& path) {
  auto store = PreferenceStore::Open(path);
  store->SetInt("BookIndex", 5);
  store->SetInt("ChapterIndex", 1);
  store->SetInt("VerseIndex", 1);
  store->SetString("KeyForHightLight", "AwU=|1|1|1");
  ASSERT_TRUE(store->Save());
}

bool SetFileSizeLimit(rlim_t soft) {
  rlimit limit{};
  getrlimit(RLIMIT_FSIZE, &limit);
  limit.rlim_cur = soft;
  return setrlimit(RLIMIT_FSIZE, &limit) == 0;
}

TEST(FullDisk, AFailedForceKeepsTheOldValuesAndTheNextOneWritesEverything) {
  lectio::testing::ScratchFolder dir;
  const fs::path path = dir / "prefs.sqlite";
  Seed(path);
  const std::string big(200 << 10, 'b');
  // The limit belongs to a child process, which reports by its exit code.
  const pid_t child = fork();
  if (child == 0) {
    std::signal(SIGXFSZ, SIG_IGN);
    engine::LogCapture log;
    auto store = PreferenceStore::Open(path);
    if (!SetFileSizeLimit(64 << 10)) _exit(10);
    store->SetInt("BookIndex", 6);
    store->SetString("big", big);
    if (store->Save() || store->Save()) _exit(11);
    if (log.Count("Preferences not saved") != 1 || log.lines().size() != 1) _exit(12);
    {
      auto other = PreferenceStore::Open(path);
      if (other->GetInt("BookIndex") != 5 || other->HasKey("big")) _exit(13);
      if (other->GetString("KeyForHightLight") != "AwU=|1|1|1") _exit(14);
    }
    if (store->GetInt("BookIndex") != 6) _exit(15);  // kept in memory meanwhile
    if (!SetFileSizeLimit(RLIM_INFINITY)) _exit(16);
    if (!store->Save()) _exit(17);
    if (!log.Contains("again")) _exit(18);
    _exit(0);
  }
  int status = -1;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_EQ(ExitCode(status), 0) << "child status " << status;
  auto store = PreferenceStore::Open(path);
  EXPECT_EQ(store->GetInt("BookIndex"), 6);
  EXPECT_TRUE(store->GetString("big") == big);
  EXPECT_EQ(store->GetString("KeyForHightLight"), "AwU=|1|1|1");
}

// The reader under a file-size limit too small even for the store's WAL index (a full disk at
// start) reads the stored values all the same and goes on reading: its saves fail with one
// line, and what was stored before stays a whole, valid position with its marks.
TEST(FullDisk, TheReaderOutlivesAFileSizeLimit) {
  LECTIO_REQUIRE(fs::exists(kArchives / "data_bible_english.lar"), "the imported texts");
  lectio::testing::ScratchFolder dir;
  const fs::path path = dir / "prefs.sqlite";
  Seed(path);
  std::string script = "wait 1\n";
  for (int i = 0; i < 150; ++i) script += "key Right\nwait 2\n";
  std::ofstream(dir / "script.txt") << script;
  Child reader(kReader, {"--headless", "--frames", "20000", "--lang", "10", "--script", (dir / "script.txt").string()},
               {"LECTIO_PREFS=" + path.string()}, dir / "out.txt", dir / "err.txt", 16 << 10);
  EXPECT_EQ(ExitCode(reader.Wait()), 0) << ReadAll(dir / "err.txt");
  // It started from the stored book, not from the defaults.
  const auto summary = nlohmann::json::parse(ReadAll(dir / "out.txt"), nullptr, false);
  EXPECT_EQ(summary.value("book", -1), 5) << ReadAll(dir / "out.txt");
  const std::string err = ReadAll(dir / "err.txt");
  size_t lines = 0;
  for (size_t at = err.find("Preferences not saved"); at != std::string::npos;
       at = err.find("Preferences not saved", at + 1))
    ++lines;
  EXPECT_EQ(lines, 1u) << err;

  DBBible::Info text;
  std::string error;
  ASSERT_TRUE(LoadStore(kArchives, language::English, text, &error)) << error;
  auto store = PreferenceStore::Open(path);
  const int b = store->GetInt("BookIndex"), c = store->GetInt("ChapterIndex"), v = store->GetInt("VerseIndex");
  EXPECT_LT(text.GetIndex_ForJumpToIndex(b, c, v), text.GetCount_ByBible()) << b << ":" << c << ":" << v;
  EXPECT_EQ(store->GetString("KeyForHightLight"), "AwU=|1|1|1");
}

}  // namespace
}  // namespace lectio::faults
