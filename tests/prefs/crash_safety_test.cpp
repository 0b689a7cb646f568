// A writer process is killed at random moments in the middle of its save cycles; every time the
// store must open with all keys from one forced cycle, never a mix.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "platform/prefs/preference_store.hpp"
#include "prefs/temp_folder.hpp"
#include "support/child_process.hpp"
#include "support/random_seed.hpp"

namespace lectio::prefs {
namespace {

namespace fs = std::filesystem;

constexpr const char* kWriterEnv = "LECTIO_PREFS_TEST_WRITER";
constexpr int kWriterFd = 100;
constexpr int kIntKeys = 8;
constexpr int kKills = 40;

std::string IntKey(int i) { return "count" + std::to_string(i); }

// Long and of varying length, so one cycle rewrites several pages of the file.
std::string CycleText(int32_t cycle, int which) {
  return std::string(3000 + cycle % 997, static_cast<char>('a' + (cycle + which) % 26)) + std::to_string(cycle);
}

// Tells the parent which cycle is about to be saved, then saves it; runs until killed.
[[noreturn]] void RunWriter(const char* path) {
  auto store = PreferenceStore::Open(path);
  int32_t cycle = store->GetInt(IntKey(0));
  for (;;) {
    ++cycle;
    if (write(kWriterFd, &cycle, sizeof cycle) != sizeof cycle) _exit(2);
    for (int i = 0; i < kIntKeys; ++i) store->SetInt(IntKey(i), cycle);
    store->SetString("text0", CycleText(cycle, 0));
    store->SetString("text1", CycleText(cycle, 1));
    if (!store->Save()) _exit(3);
  }
}

// The test binary re-executed with the writer variable set becomes the writer before any test runs.
[[maybe_unused]] const bool kRunAsWriter = [] {
  if (const char* path = getenv(kWriterEnv)) RunWriter(path);
  return false;
}();

// The cycle every key agrees on; fails the test if any key disagrees.
int32_t ConsistentCycle(const PreferenceStore& store) {
  int32_t cycle = store.GetInt(IntKey(0), -1);
  if (cycle == -1) {
    for (int i = 0; i < kIntKeys; ++i) EXPECT_FALSE(store.HasKey(IntKey(i)));
    EXPECT_FALSE(store.HasKey("text0"));
    EXPECT_FALSE(store.HasKey("text1"));
    return 0;
  }
  for (int i = 1; i < kIntKeys; ++i) EXPECT_EQ(store.GetInt(IntKey(i), -1), cycle) << IntKey(i);
  EXPECT_TRUE(store.GetString("text0") == CycleText(cycle, 0)) << "text0 is not from cycle " << cycle;
  EXPECT_TRUE(store.GetString("text1") == CycleText(cycle, 1)) << "text1 is not from cycle " << cycle;
  return cycle;
}

class Writer {
 public:
  Writer(const std::string& self, const fs::path& store) {
    int fds[2];
    EXPECT_EQ(pipe2(fds, O_CLOEXEC), 0);
    testing::ChildOptions options;
    options.env = {std::string(kWriterEnv) + "=" + store.string()};
    options.passFd = fds[1];
    options.asFd = kWriterFd;
    child_ = std::make_unique<testing::ChildProcess>(self, std::vector<std::string>{}, options);
    close(fds[1]);
    fd_ = fds[0];
  }
  ~Writer() { close(fd_); }

  // Blocks until the writer has announced its first cycle; false if it died first.
  bool WaitUntilWriting() { return Read(); }

  // Kills the writer and returns the last cycle it announced.
  int32_t Kill() {
    EXPECT_TRUE(child_->Kill()) << "writer ended by itself";
    while (Read()) {
    }
    return last_;
  }

 private:
  bool Read() {
    int32_t cycle = 0;
    if (read(fd_, &cycle, sizeof cycle) != sizeof cycle) return false;
    last_ = cycle;
    return true;
  }

  std::unique_ptr<testing::ChildProcess> child_;
  int fd_ = -1;
  int32_t last_ = 0;
};

TEST(PreferenceStoreCrash, KilledWriterNeverLeavesATornStore) {
  TempFolder tmp;
  fs::path path = tmp / "prefs.sqlite";
  std::string self = fs::read_symlink("/proc/self/exe").string();
  const unsigned seed = lectio::testing::RandomSeed("killed writer");
  SCOPED_TRACE("seed " + std::to_string(seed));
  std::mt19937 random(seed);
  std::uniform_int_distribution<int> delayUs(0, 30000);

  int32_t stored = 0;
  for (int run = 0; run < kKills; ++run) {
    SCOPED_TRACE("run " + std::to_string(run));
    Writer writer(self, path);
    ASSERT_TRUE(writer.WaitUntilWriting());
    std::this_thread::sleep_for(std::chrono::microseconds(delayUs(random)));
    if (run % 4 == 0) {
      // Another process reading while the writer is busy sees one whole cycle.
      auto reader = PreferenceStore::Open(path);
      EXPECT_GE(ConsistentCycle(*reader), stored);
    }
    int32_t announced = writer.Kill();

    auto store = PreferenceStore::Open(path);
    int32_t cycle = ConsistentCycle(*store);
    // The cycle being saved at the kill, or the one completed before it.
    EXPECT_TRUE(cycle == announced || cycle == announced - 1) << cycle << " after announcing " << announced;
    EXPECT_GE(cycle, stored);
    stored = cycle;
    if (::testing::Test::HasFailure()) break;
  }
  EXPECT_GT(stored, 0) << "the writer never completed a save";
}

}  // namespace
}  // namespace lectio::prefs
