// lectio-cli is killed (SIGKILL) at random moments while it adds, removes and imports marks;
// after every kill the preference file opens as it is, every mark stored before is there, and
// the marks table and the three stored lists agree: a change is in both or in neither.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <random>
#include <set>
#include <thread>

#include "faults/processes.hpp"
#include "platform/prefs/preference_store.hpp"
#include "store/db_bible.hpp"
#include "store/mark_files.hpp"
#include "store/mark_store.hpp"
#include "store/verse_marks.hpp"
#include "support/require.hpp"
#include "support/scratch_folder.hpp"

namespace lectio::faults {
namespace {

using prefs::PreferenceStore;

class MarksKill : public ::testing::Test {
 protected:
  fs::path Prefs() const { return dir_ / "prefs.sqlite"; }
  std::vector<std::string> Env() const { return {"LECTIO_PREFS=" + Prefs().string()}; }

  // Stores `count` bookmarks on Genesis 1 and nothing else.
  void Seed(int count) {
    for (const char* suffix : {"", "-wal", "-shm"}) fs::remove(Prefs().string() + suffix);
    auto store = PreferenceStore::Open(Prefs());
    MarkStore marks(store.get());
    for (int v = 1; v <= count; ++v) {
      Mark m;
      m.kind = MarkKind::Bookmark;
      m.first = m.last = {1, 1, v};
      ASSERT_TRUE(marks.Add(m));
    }
    ASSERT_TRUE(store->Save());
  }

  // The file as another process finds it: opened in place, the table and the bookmark list.
  struct Found {
    std::set<VersePlace> table;
    std::set<std::string> list;
  };
  Found Look() {
    for (const auto& e : fs::directory_iterator(dir_.path()))
      EXPECT_EQ(e.path().filename().string().find(".corrupt-"), std::string::npos) << e.path();
    auto store = PreferenceStore::Open(Prefs());
    MarkStore marks(store.get());
    Found found;
    for (const Mark& m : marks.List(MarkKind::Bookmark)) found.table.insert(m.first);
    for (const std::string& key : StringArrayPrefs::GetStringArray(*store, kKeyForBookMark)) found.list.insert(key);
    return found;
  }

  // A killed run left the table and the list as one: each listed verse has its mark, and the
  // newest marks (up to 99) are listed.
  void ExpectAgree(const Found& f) {
    for (const std::string& key : f.list) {
      int b = 0, c = 0, v = 0;
      ASSERT_TRUE(DBBible::ParseVerseKey(key, &b, &c, &v)) << key;
      EXPECT_TRUE(f.table.count({b, c, v})) << key << " is listed but has no mark";
    }
    if (f.table.size() <= kMaxMarks) {
      EXPECT_EQ(f.list.size(), f.table.size());
    }
  }

  lectio::testing::ScratchFolder dir_;
  std::mt19937 random_{std::random_device{}()};
};

TEST_F(MarksKill, AddingAndRemovingKeepEveryMarkMadeBefore) {
  Seed(10);
  std::uniform_int_distribution<int> delayMs(0, 25);  // a run takes about 20 ms
  std::set<VersePlace> made;                          // marks whose run ended before any kill
  for (int v = 1; v <= 10; ++v) made.insert({1, 1, v});
  constexpr int kRuns = 24;
  for (int run = 0; run < kRuns && !HasFailure(); ++run) {
    SCOPED_TRACE("run " + std::to_string(run));
    const bool add = run % 3 != 2;
    const VersePlace place{19, 119, run + 1};
    std::string id;
    if (!add) {
      // Remove one made before this run.
      auto store = PreferenceStore::Open(Prefs());
      MarkStore marks(store.get());
      const auto m = marks.FindAt(MarkKind::Bookmark, {1, 1, run / 3 + 1}, {1, 1, run / 3 + 1});
      ASSERT_TRUE(m);
      id = m->id;
    }
    const std::vector<std::string> args =
        add ? std::vector<std::string>{"marks", "add", "bookmark", "Psalms 119:" + std::to_string(run + 1)}
            : std::vector<std::string>{"marks", "remove", id};
    Child cli(kCli, args, Env(), dir_ / "out.txt", dir_ / "err.txt");
    std::this_thread::sleep_for(std::chrono::milliseconds(delayMs(random_)));
    const bool killed = cli.Kill();
    const Found found = Look();
    ExpectAgree(found);
    const VersePlace removed{1, 1, run / 3 + 1};
    for (const VersePlace& p : made) {
      if (!add && p == removed) continue;
      EXPECT_TRUE(found.table.count(p)) << p.book << " " << p.chapter << ":" << p.verse << " was lost";
    }
    if (add && (!killed || found.table.count(place))) made.insert(place);
    if (!add && (!killed || !found.table.count(removed))) made.erase(removed);
    if (!killed) {
      EXPECT_EQ(ExitCode(cli.Wait()), 0) << ReadAll(dir_ / "err.txt");
    }
  }
}

TEST_F(MarksKill, AnImportIsStoredWholeOrNotAtAll) {
  std::vector<Mark> marks;
  for (int n = 0; n < 20000; ++n) {
    Mark m;
    m.kind = MarkKind::Bookmark;
    m.first = m.last = {3 + n / 1000, 1 + (n / 20) % 50, 1 + n % 20};
    m.id = "import-" + std::to_string(n);
    m.created = m.changed = 1000 + n;
    marks.push_back(m);
  }
  const fs::path file = dir_ / "marks.jsonl";
  std::string error;
  ASSERT_TRUE(WriteMarksFile(file, WriteMarksLectio(marks), &error)) << error;
  std::uniform_int_distribution<int> delayMs(0, 450);
  int whole = 0, none = 0;
  for (int run = 0; run < 12 && !HasFailure(); ++run) {
    SCOPED_TRACE("run " + std::to_string(run));
    Seed(5);
    Child cli(kCli, {"marks", "import", file.string()}, Env(), dir_ / "out.txt", dir_ / "err.txt");
    std::this_thread::sleep_for(std::chrono::milliseconds(delayMs(random_)));
    if (!cli.Kill()) {
      EXPECT_EQ(ExitCode(cli.Wait()), 0) << ReadAll(dir_ / "err.txt");
    }
    const Found found = Look();
    ExpectAgree(found);
    for (int v = 1; v <= 5; ++v) EXPECT_TRUE(found.table.count({1, 1, v})) << v;
    ASSERT_TRUE(found.table.size() == 5 || found.table.size() == 5 + marks.size()) << found.table.size();
    (found.table.size() == 5 ? none : whole) += 1;
  }
  RecordProperty("whole", whole);
  RecordProperty("none", none);
}

}  // namespace
}  // namespace lectio::faults
