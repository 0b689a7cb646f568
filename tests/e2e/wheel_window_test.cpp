// The mouse wheel in a real window on an X display of its own, turned by the X server's own
// test mouse on the real clock: over every list, once the window has come to rest and while the
// pointer still moves, with and without a focused text field, the list under the pointer scrolls
// at once, with no pointer move after the turn.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "e2e/reader_run.hpp"
#include "platform/host/activity.hpp"
#include "platform/prefs/preference_store.hpp"
#include "support/require.hpp"
#include "support/scratch_folder.hpp"
#include "support/x_display.hpp"
#include "support/x_pointer.hpp"

namespace lectio {
namespace {

using namespace e2e;
using nlohmann::json;
using std::chrono::milliseconds;

// What a list needs before the reader starts: nothing, forty bookmarks, or a long history.
enum class Seed { Nothing, Bookmarks, History };

struct WheelCase {
  const char* name;
  const char* open;       // script lines that open the list (on a 720x1280 window)
  const char* list;       // a piece of the path of a label inside the list
  bool rest = true;       // the window rests before the turn; else the pointer moves up to it
  bool realText = false;  // the imported English text (the made-up one has no long chapter or book)
  Seed seed = Seed::Nothing;
};

void PrintTo(const WheelCase& c, std::ostream* os) { *os << c.name; }

const WheelCase kCases[] = {
    {"BookListAtRest", "tap 158 30\nwait 60\n", "_select/"},
    {"BookListWhileMoving", "tap 158 30\nwait 60\n", "_select/", false},
    {"PagerAtRest", "", "/VerseMode/"},
    {"SearchResultsWithTheFieldFocused", "key Ctrl+F\nwait 10\ntext sample\nwait 60\n", "_search/"},
    {"SearchResultsWithTheFieldFocusedWhileMoving", "key Ctrl+F\nwait 10\ntext sample\nwait 60\n", "_search/", false},
    {"SearchResultsAfterTheField", "key Ctrl+F\nwait 10\ntext sample\nwait 60\nkey Escape\nwait 10\n", "_search/"},
    {"PagerWhileMoving", "", "/VerseMode/", false},
    {"ChapterViewAtRest",
     "key Ctrl+=\nwait 5\nkey Ctrl+=\nwait 5\nkey Ctrl+=\nwait 5\nkey Ctrl+=\nwait 5\nkey M\nwait 30\n",
     "chapterContentLabel"},
    {"ChapterViewWhileMoving",
     "key Ctrl+=\nwait 5\nkey Ctrl+=\nwait 5\nkey Ctrl+=\nwait 5\nkey Ctrl+=\nwait 5\nkey M\nwait 30\n",
     "chapterContentLabel", false},
    // The Psalms' 150 chapters; the 89 verses of Numbers 7 (a grid of five columns: down one row, right one).
    {"ChapterGridAtRest", "key Ctrl+G\nwait 30\ntext Psalms\nwait 10\nkey Return\nwait 60\n", "_chapter/", true, true},
    {"ChapterGridWhileMoving", "key Ctrl+G\nwait 30\ntext Psalms\nwait 10\nkey Return\nwait 60\n", "_chapter/", false,
     true},
    {"VerseGridAtRest",
     "key Ctrl+G\nwait 30\ntext Numbers\nwait 10\nkey Return\nwait 30\nkey Down\nkey Right\nkey Return\nwait 60\n",
     "_verse/", true, true},
    {"VerseGridWhileMoving",
     "key Ctrl+G\nwait 30\ntext Numbers\nwait 10\nkey Return\nwait 30\nkey Down\nkey Right\nkey Return\nwait 60\n",
     "_verse/", false, true},
    {"BookmarkListAtRest", "key Ctrl+B\nwait 60\n", "_bookmark/", true, false, Seed::Bookmarks},
    {"BookmarkListWhileMoving", "key Ctrl+B\nwait 60\n", "_bookmark/", false, false, Seed::Bookmarks},
    {"HistoryAtRest", "key Ctrl+H\nwait 60\n", "_history/", true, false, Seed::History},
    {"HistoryWhileMoving", "key Ctrl+H\nwait 60\n", "_history/", false, false, Seed::History},
};

constexpr const char* kOsisBooks[] = {"Gen",  "Exod", "Lev",  "Num",  "Deut", "Josh", "Judg", "Ruth", "1Sam", "2Sam",
                                      "1Kgs", "2Kgs", "1Chr", "2Chr", "Ezra", "Neh",  "Esth", "Job",  "Ps",   "Prov"};

class WheelWindow : public ::testing::TestWithParam<WheelCase> {};

TEST_P(WheelWindow, TheListUnderThePointerScrollsAtOnce) {
  LECTIO_REQUIRE(!host::FindProgram("Xvfb").empty(), "Xvfb");
  const WheelCase& c = GetParam();
  if (c.realText) LECTIO_REQUIRE(TextsImported("data_bible_english.lar"), "the imported English text");
  const fs::path assets = c.realText ? fs::path(LECTIO_DEFAULT_ASSET_DIR) : SampleAssets();
  lectio::testing::ScratchFolder dir;
  if (c.seed == Seed::Bookmarks) {
    std::ofstream marks(dir / "marks.jsonl");
    for (int b = 1; b <= 40; ++b)
      marks << "{\"kind\":\"bookmark\",\"ref\":\"" << kOsisBooks[b % 20] << ".1." << 1 + b / 20 << "\"}\n";
    marks.close();
    ASSERT_EQ(RunCli(dir.path(), {"marks", "import", (dir / "marks.jsonl").string()}, SampleEnv()).exitCode, 0);
  } else if (c.seed == Seed::History) {
    std::string places;
    for (int b = 1; b <= 60; ++b) places += (places.empty() ? "" : ";") + std::to_string(b) + "|1|1";
    auto store = prefs::PreferenceStore::Open(dir / "prefs.sqlite");
    store->SetString("History", places);
    store->SetInt("HistoryIndex", 59);
    ASSERT_TRUE(store->Save());
  }
  const fs::path ready = dir / "ready.json";
  std::ofstream(dir / "script.txt") << "resize 720 1280\nwait 100\n" << c.open << "dump " << ready.string() << "\n";

  lectio::testing::XDisplay display("1280x1400x24");
  ASSERT_TRUE(display.ok());
  lectio::testing::ChildOptions options;
  options.env = {"DISPLAY=" + display.name(), "LECTIO_PREFS=" + (dir / "prefs.sqlite").string(),
                 "LECTIO_ASSETS=" + assets.string(), "SDL_VIDEODRIVER=x11"};
  options.out = dir / "out.txt";
  options.err = dir / "err.txt";
  lectio::testing::ChildProcess reader(kReader, {"--lang", "10", "--script", (dir / "script.txt").string()}, options);
  // The window stays open after its script, and then it rests.
  for (int i = 0; i < 600 && reader.running() && !ReadDump(ready).is_object(); ++i)
    std::this_thread::sleep_for(milliseconds(50));
  const json dump = ReadDump(ready);
  ASSERT_TRUE(dump.is_object()) << "the script did not run to its end";
  json label = nullptr;
  for (const auto& l : dump["labels"])
    if (l["path"].get<std::string>().find(c.list) != std::string::npos && l.contains("clip")) label = l;
  ASSERT_TRUE(label.is_object()) << "no list " << c.list << " on the screen";
  const int x = label["clip"][0], y = label["clip"][1], w = label["clip"][2], h = label["clip"][3];

  lectio::testing::XPointer mouse(display.name());
  ASSERT_TRUE(mouse.ok());
  const Window window = mouse.FindWindow("Lectio");
  ASSERT_NE(window, 0u);
  int sx = 0, sy = 0;
  ASSERT_TRUE(mouse.ToScreen(window, x + w / 2, y + h / 2, &sx, &sy));
  if (c.rest) {
    mouse.MoveTo(sx, sy);
    std::this_thread::sleep_for(milliseconds(800));  // whatever the move started is over
  } else {
    for (int i = 40; i >= 0; i -= 4) mouse.MoveTo(sx, sy + i);
  }
  const auto before = mouse.Pixels(window, x, y, w, h);
  ASSERT_FALSE(before.empty());
  mouse.Wheel(-1);
  std::this_thread::sleep_for(milliseconds(800));
  const auto after = mouse.Pixels(window, x, y, w, h);
  reader.Stop();
  EXPECT_TRUE(before != after) << "the wheel did not move the list";
}

INSTANTIATE_TEST_SUITE_P(Cases, WheelWindow, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<WheelCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace lectio
