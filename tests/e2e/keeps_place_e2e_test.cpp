// The reader keeps its verse through what a desktop does to a window and to a session: a larger
// or smaller window, a turn across the square, a restart in either view, M, a font change in
// either view. Each row reaches a verse, does one thing, and reads the screen back: the captions
// name the same verse, and the pager's row or the chapter view's visible text shows it.
#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "reader_run.hpp"
#include "support/scratch_folder.hpp"

namespace lectio::e2e {
namespace {

using nlohmann::json;

struct PlaceCase {
  const char* name;
  const char* reach;     // from a fresh start: the window and the verse
  const char* action;    // what must not move the reader
  const char* key;       // the verse before and after
  bool restart = false;  // `action` runs in a second run on the same preferences
};

// Steps of the sample texts: chapters of twelve verses; four font steps up make a chapter
// longer than a portrait view.
constexpr const char* kBigger = "key Ctrl+=\nwait 5\nkey Ctrl+=\nwait 5\nkey Ctrl+=\nwait 5\nkey Ctrl+=\nwait 5\n";

const PlaceCase kCases[] = {
    {"MaximizeAtTheStart", "resize 684 972\nwait 60\n", "resize 1920 1040\nwait 60\n", "1|1|1"},
    {"MaximizeAndBack", "resize 684 972\nwait 60\nkey Right\nwait 40\n",
     "resize 1920 1040\nwait 60\nresize 684 972\nwait 60\n", "1|1|2"},
    {"ATallerWindow",
     "resize 684 972\nwait 60\nkey Right\nwait 30\nkey Right\nwait 30\nkey Right\nwait 30\nkey Right\nwait 40\n",
     "resize 684 1040\nwait 60\n", "1|1|5"},
    {"AcrossTheSquare", "resize 684 968\nwait 60\n", "resize 1600 1000\nwait 60\n", "1|1|1"},
    {"TurnedAfterAStep", "resize 1280 720\nwait 60\nkey Right\nwait 40\n", "resize 720 1280\nwait 60\n", "1|1|2"},
    {"TurnedAndBack", "resize 1280 720\nwait 60\nkey Right\nwait 40\n",
     "resize 720 1280\nwait 60\nresize 1280 720\nwait 60\n", "1|1|2"},
    {"TurnedInTheChapterView", "resize 1280 720\nwait 60\nkey M\nwait 20\nkey Right\nwait 20\nkey Right\nwait 20\n",
     "resize 720 1280\nwait 60\n", "1|1|3"},
    {"MInASmallWindow", "resize 684 972\nwait 60\nkey PageDown\nwait 40\n", "key M\nwait 30\nkey M\nwait 30\n",
     "1|2|1"},
    {"RestartInThePager", "resize 684 972\nwait 60\nkey Right\nwait 40\n", "resize 684 972\nwait 60\nkey M\nwait 30\n",
     "1|1|2", true},
    {"RestartInTheChapterView", "resize 684 972\nwait 60\nkey M\nwait 20\nkey PageDown\nwait 20\n",
     "resize 684 972\nwait 60\nkey M\nwait 30\n", "1|2|1", true},
    {"BiggerFontInTheChapterView",
     "resize 720 1280\nwait 60\nkey M\nwait 20\nkey Right\nwait 10\nkey Right\nwait 10\nkey Right\nwait 10\n"
     "key Right\nwait 10\nkey Right\nwait 10\nkey Right\nwait 10\nkey Right\nwait 10\nkey Right\nwait 10\nkey Right\nwait 10\n",
     kBigger, "1|1|10"},
    {"SmallerFontInTheChapterView",
     "resize 720 1280\nwait 60\nkey M\nwait 20\n"
     "key Ctrl+=\nwait 5\nkey Ctrl+=\nwait 5\nkey Ctrl+=\nwait 5\nkey Ctrl+=\nwait 5\nkey Ctrl+=\nwait 5\n"
     "key Right\nwait 10\nkey Right\nwait 10\nkey Right\nwait 10\nkey Right\nwait 10\nkey Right\nwait 10\n"
     "key Right\nwait 10\nkey Right\nwait 10\nkey Right\nwait 10\nkey Right\nwait 10\n",
     "key Ctrl+-\nwait 10\n", "1|1|10"},
    {"FontInThePager", "resize 720 1280\nwait 60\nkey Right\nwait 30\nkey Right\nwait 30\n", kBigger, "1|1|3"},
};

void PrintTo(const PlaceCase& c, std::ostream* os) { *os << c.name; }

class KeepsPlace : public ::testing::TestWithParam<PlaceCase> {};

TEST_P(KeepsPlace, TheVerseIsTheSameBeforeAndAfter) {
  const PlaceCase& c = GetParam();
  testing::ScratchFolder dir;
  const std::string before = (dir / "before.json").string(), after = (dir / "after.json").string();
  std::string first = std::string(c.reach) + "dump " + before + "\n";
  first += c.restart ? std::string("key Ctrl+Q\n") : std::string(c.action) + "dump " + after + "\n";
  ReaderRun run = RunReader(dir.path(), first, "--lang 10", SampleEnv());
  ASSERT_EQ(run.exitCode, 0) << run.err;
  if (c.restart) {
    run = RunReader(dir.path(), std::string(c.action) + "dump " + after + "\n", "--lang 10", SampleEnv());
    ASSERT_EQ(run.exitCode, 0) << run.err;
  }
  const json was = ReadDump(before), is = ReadDump(after);
  ASSERT_EQ(CaptionedKey(was), c.key);
  EXPECT_TRUE(ShowsVerse(was, c.key));
  EXPECT_EQ(CaptionedKey(is), c.key);
  EXPECT_TRUE(ShowsVerse(is, c.key)) << "the view shows another verse than " << c.key;
}

INSTANTIATE_TEST_SUITE_P(Cases, KeepsPlace, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<PlaceCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace lectio::e2e
