// The pickers and the menu as a reader uses them, in English and in Korean: book, chapter and
// verse chosen by tapping after scrolling, the reading mode switched from the menu, and all of it
// still there after a restart.
#include <gtest/gtest.h>

#include <string>

#include "e2e/reader_run.hpp"
#include "support/scratch_folder.hpp"

namespace lectio {
namespace {

using namespace e2e;

class PickersE2E : public ::testing::TestWithParam<int> {
 protected:
  void SetUp() override {
    if (!TextsImported(GetParam() == 23 ? "data_bible_korean.lar" : "data_bible_english.lar"))
      GTEST_SKIP() << "texts not imported";
  }
  // The first run passes the language.
  ReaderRun Start(const std::string& script, bool withLanguage = false) {
    return RunReader(dir_.path(), script, withLanguage ? "--lang " + std::to_string(GetParam()) : std::string());
  }
  static void ExpectAt(const ReaderRun& run, int b, int c, int v) {
    ASSERT_EQ(run.exitCode, 0) << run.err;
    ASSERT_TRUE(run.summary.is_object()) << run.err;
    EXPECT_EQ(run.summary["book"], b);
    EXPECT_EQ(run.summary["chapter"], c);
    EXPECT_EQ(run.summary["verse"], v);
  }

  lectio::testing::ScratchFolder dir_;
};

constexpr const char* kLoad = "wait 200\n";

// Window pixels of the portrait layout at 720x1280: the header's book, chapter, verse and menu
// buttons, then places in an open sheet (rows of the book list and the menu, grid slots).
constexpr const char* kOpenBooks = "tap 150 50\n";
constexpr const char* kOpenChapters = "tap 375 50\n";
constexpr const char* kOpenVerses = "tap 545 50\n";
constexpr const char* kOpenMenu = "tap 675 50\n";
constexpr const char* kMenuVerseMode = "tap 300 527\n";
constexpr const char* kMenuChapterMode = "tap 300 647\n";

TEST_P(PickersE2E, ChooseBookChapterVerseAndReadingMode) {
  std::string script = kLoad;
  // Three flicks and a slow drag bring the Gospels into view; where the glide ends is the same in
  // every run, and Matthew (book 40) rests on the seventh row.
  script += kOpenBooks;
  script += "wait 10\n";
  for (int i = 0; i < 3; ++i) script += "drag 360 1100 360 200 150\nwait 5\n";
  script += "wait 150\ndrag 360 900 360 600 600\nwait 150\n";
  script += "tap 300 783\nwait 20\n";
  // Matthew has 28 chapters: six rows of five that fit the sheet, so a drag leaves the grid in
  // place; 5 is the last slot of the first row.
  script += kOpenChapters;
  script += "wait 10\ndrag 360 400 360 800 300\nwait 90\ntap 622 202\nwait 20\n";
  // 7 is the second slot of the second row.
  script += kOpenVerses;
  script += "wait 20\ntap 229 333\nwait 20\n";
  // The reader has the keys again only once the picker is closed: one verse on.
  script += "key Right\nwait 20\n";
  ReaderRun chosen = Start(script, true);
  ExpectAt(chosen, 40, 5, 8);

  // The back key closes the book picker and nothing else: the reader takes the next key and
  // steps one verse on. Then the menu's second row, its first, and its second again: the
  // chapter view, showing the verse the reader had reached.
  script = std::string(kLoad) + kOpenBooks + "wait 10\nkey Escape\nwait 10\nkey Right\nwait 20\n";
  for (const char* row : {kMenuChapterMode, kMenuVerseMode, kMenuChapterMode})
    script += std::string(kOpenMenu) + "wait 10\n" + row + "wait 20\n";
  ReaderRun modes = Start(script);
  ExpectAt(modes, 40, 5, 9);
  EXPECT_EQ(StoredInt(dir_.path(), "MenuType", -1), 1);

  ReaderRun again = Start(kLoad);
  ExpectAt(again, 40, 5, 9);
  EXPECT_EQ(StoredInt(dir_.path(), "MenuType", -1), 1);
}

INSTANTIATE_TEST_SUITE_P(Languages, PickersE2E, ::testing::Values(10, 23),
                         [](const auto& info) { return info.param == 23 ? "Korean" : "English"; });

}  // namespace
}  // namespace lectio
