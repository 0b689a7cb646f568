// The reader as a desktop user meets it: the README's paths, quick key presses, the chapter
// view's ends, views that agree, one font size, and the keys and wheel a desktop reader expects.
// Each test replays input headless and reads the screen back from `dump` files.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <regex>
#include <sstream>

#include "reader_run.hpp"
#include "support/scratch_folder.hpp"

namespace lectio::e2e {
namespace {

using nlohmann::json;

class DesktopReaderE2E : public ::testing::Test {
 protected:
  // Runs `script` (after the texts load, in a 720x1280 window) on the test's preference store,
  // over made-up texts: these are the reader's keys and views, not any verse.
  ReaderRun Play(const std::string& script) {
    ReaderRun run = RunReader(dir_.path(), "resize 720 1280\nwait 200\n" + script, "--lang 10", SampleEnv());
    EXPECT_EQ(run.exitCode, 0) << run.err;
    return run;
  }
  std::string DumpAs(const std::string& name) { return "dump " + (dir_ / (name + ".json")).string() + "\n"; }
  std::string ShotAs(const std::string& name) { return "shot " + (dir_ / (name + ".png")).string() + "\n"; }
  json Dump(const std::string& name) {
    std::ifstream in(dir_ / (name + ".json"));
    return json::parse(in, nullptr, false);
  }
  // The first shown label whose path ends in `suffix`; null when none.
  static json Label(const json& dump, const std::string& suffix) {
    if (!dump.is_object()) return nullptr;
    for (const auto& l : dump["labels"])
      if (l["path"].get<std::string>().ends_with(suffix)) return l;
    return nullptr;
  }
  // The pager row on screen (rows off the card lie beyond the window).
  static std::string ShownVerse(const json& dump) {
    if (!dump.is_object()) return {};
    for (const auto& l : dump["labels"]) {
      const std::string path = l["path"];
      const int y = l["centre"][1];
      if (path.find("/VerseMode/") != std::string::npos && y > 0 && y < 1280) {
        std::smatch m;
        const std::string text = l["text"];
        if (std::regex_search(text, m, std::regex(R"(\[url=([0-9|]+)\])"))) return m[1];
      }
    }
    return {};
  }
  static std::string Tap(const json& label) {
    return "tap " + std::to_string(label["centre"][0].get<int>()) + " " +
           std::to_string(label["centre"][1].get<int>()) + "\n";
  }
  // The wheel over the reading card, from a run of its own in the same window.
  static std::string Wheel(int notches) {
    static const json probe = [] {
      testing::ScratchFolder probeDir;
      RunReader(probeDir.path(), "resize 720 1280\nwait 200\ndump " + (probeDir / "card.json").string() + "\n",
                "--lang 10", SampleEnv());
      return ReadDump(probeDir / "card.json");
    }();
    return WheelOverCard(probe, notches) + "wait 1\n";
  }
  static int Top(const json& label) { return label["rect"][1]; }
  static int Bottom(const json& label) { return label["rect"][1].get<int>() + label["rect"][3].get<int>(); }

  testing::ScratchFolder dir_;
};

constexpr const char* kChapterText = "chapterContentLabel";
// The largest font: a chapter of the sample texts is then longer than the portrait view.
constexpr const char* kLargestFont = "key Ctrl+=\nkey Ctrl+=\nkey Ctrl+=\nkey Ctrl+=\nkey Ctrl+=\nwait 5\n";
constexpr const char* kPositionLine = "lbCurPagePerAllPages";

std::string Times(int n, const std::string& line) {
  std::string out;
  for (int i = 0; i < n; ++i) out += line;
  return out;
}

// The README names where the reader and the tools are; they are there after a build.
TEST(ReadmePaths, TheReaderAndToolsAreWhereTheReadmeSays) {
  std::ifstream in(fs::path(LECTIO_SOURCE_DIR) / "README.md");
  std::stringstream text;
  text << in.rdbuf();
  const std::string readme = text.str();
  // Paths that end at a blank or a backquote (not patterns such as lectio_*.deb).
  const std::regex path(R"(build/release/([A-Za-z0-9_./-]+)(?=[\s`]))");
  int checked = 0;
  for (std::sregex_iterator it(readme.begin(), readme.end(), path), end; it != end; ++it) {
    const std::string rel = (*it)[1];
    if (rel.find('.') != std::string::npos || rel.ends_with("/")) continue;  // files the build writes, folders
    const fs::path built = fs::path(LECTIO_TEST_BINARY_DIR) / rel;
    // A tool or the benchmarks this build leaves out.
    if ((rel.starts_with("tools/") || rel.starts_with("bench/")) && !fs::exists(built.parent_path())) continue;
    EXPECT_TRUE(fs::exists(built)) << "README names build/release/" << rel;
    ++checked;
  }
  EXPECT_GE(checked, 2);
  EXPECT_NE(readme.find("build/release/lectio "), std::string::npos);
}

// Ten presses one frame apart step ten verses, and the pager shows the verse the captions name;
// ten back return to the start. Three wheel notches are three verses.
TEST_F(DesktopReaderE2E, EveryPressAndNotchStepsExactlyOneVerse) {
  Play(Times(10, "key Right\nwait 1\n") + "wait 60\n" + DumpAs("ten") + Times(10, "key Left\nwait 1\n") + "wait 60\n" +
       DumpAs("back") + Times(3, Wheel(-1)) + "wait 60\n" + DumpAs("wheel"));
  EXPECT_EQ(ShownVerse(Dump("ten")), "1|1|11");
  EXPECT_EQ(Label(Dump("ten"), "btVerse/Label")["text"], "Verse 11");
  EXPECT_EQ(ShownVerse(Dump("back")), "1|1|1");
  EXPECT_EQ(ShownVerse(Dump("wheel")), "1|1|4");
  EXPECT_EQ(StoredInt(dir_.path(), "VerseIndex", -1), 4);
}

// The last verse of a chapter can be reached and read; ▼ at the end moves nothing; the next
// chapter opens at its top; wheel turns in the pager do not move the chapter view.
TEST_F(DesktopReaderE2E, ChapterViewEndsWorkAndKeepsItsOwnScroll) {
  // Where ▼ and the next-chapter button are, from a run of its own.
  testing::ScratchFolder probeDir;
  RunReader(probeDir.path(),
            std::string("resize 720 1280\nwait 200\n") + kLargestFont + "key M\nwait 20\nkey End\nwait 20\ndump " +
                (probeDir / "probe.json").string() + "\n",
            "--lang 10", SampleEnv());
  const json probe = json::parse(std::ifstream(probeDir / "probe.json"), nullptr, false);
  const json down = Label(probe, "btScrollNext/Label"), next = Label(probe, "ChapterMode_btNextChpater/Label");
  ASSERT_TRUE(down.is_object() && next.is_object());

  Play(kLargestFont + Times(5, Wheel(-1)) + "wait 30\nkey M\nwait 30\nkey Home\nwait 10\n" + DumpAs("top") +
       "key M\nwait 10\n" + Times(4, Wheel(1)) + "wait 30\nkey M\nwait 30\nkey Home\nwait 10\n" + Tap(down) +
       "wait 40\n" + DumpAs("step") + Wheel(-400) + "wait 90\n" + DumpAs("end") + ShotAs("end") + Tap(down) +
       "wait 70\n" + Tap(down) + "wait 70\n" + DumpAs("after") + ShotAs("after") + Tap(next) + "wait 40\n" +
       DumpAs("next"));
  const int top = Top(Label(Dump("top"), kChapterText));
  // Pager wheel turns and then one ▼: one step, not a leap.
  const int moved = top - Top(Label(Dump("step"), kChapterText));
  EXPECT_GT(moved, 0);
  EXPECT_LE(moved, 80);
  // The text ends inside the card, above the position line.
  const json end = Dump("end");
  const json last = Label(end, kChapterText);
  ASSERT_TRUE(last.is_object());
  EXPECT_LE(Bottom(last), Top(Label(end, kPositionLine)));
  EXPECT_GT(Bottom(last), Top(Label(end, kPositionLine)) - 200);
  // ▼ at the end: the text stays where it is, and the card still shows it.
  EXPECT_NEAR(Top(Label(Dump("after"), kChapterText)), Top(last), 2);
  const int y0 = Bottom(Label(end, "btBook/Label")) + 30, y1 = Top(Label(end, kPositionLine)) - 20;
  const auto before = ShotRegion(dir_ / "end.png", 30, y0, 560, y1 - y0);
  const auto after = ShotRegion(dir_ / "after.png", 30, y0, 560, y1 - y0);
  ASSERT_FALSE(before.empty());
  EXPECT_GT(InkPixels(after), 2000);
  EXPECT_TRUE(before == after) << "the chapter text changed under ▼ at the end";
  // The next chapter opens at its top.
  const json chapter2 = Label(Dump("next"), kChapterText);
  EXPECT_NE(chapter2["text"].get<std::string>().find("[url=1|2|1]"), std::string::npos);
  EXPECT_NEAR(Top(chapter2), top, 2);
}

// Steps in the chapter view, then back to the pager: the pager, the verse caption and the stored
// verse are the same verse, and the chapter view marks it.
TEST_F(DesktopReaderE2E, BothViewsCaptionsAndStoreAgreeOnTheVerse) {
  Play("key M\nwait 20\n" + Times(3, "key Right\nwait 10\n") + DumpAs("chapter") + "key M\nwait 40\n" +
       DumpAs("pager"));
  EXPECT_EQ(ShownVerse(Dump("pager")), "1|1|4");
  EXPECT_EQ(Label(Dump("pager"), "btVerse/Label")["text"], "Verse 4");
  EXPECT_EQ(StoredInt(dir_.path(), "VerseIndex", -1), 4);
  const std::string chapter = Label(Dump("chapter"), kChapterText)["text"];
  EXPECT_NE(chapter.find("[sup][8B5536]▸[-][/sup][sup][00FF00]4[-][/sup][url=1|1|4]"), std::string::npos);
  EXPECT_EQ(chapter.find("▸"), chapter.rfind("▸"));  // one verse marked
}

// One size for both screen sets after every turn; the first A+ on a fresh store shows.
TEST_F(DesktopReaderE2E, OneFontSizeForBothSetsAndTheFirstStepShows) {
  Play(DumpAs("fresh") + "key Ctrl+=\nwait 10\n" + DumpAs("first") + "key Ctrl+=\nwait 10\nresize 1280 720\nwait 40\n" +
       "key Ctrl+=\nwait 10\nresize 720 1280\nwait 40\n" + DumpAs("back") + "key M\nwait 20\n" + DumpAs("chapter"));
  auto rowFont = [](const json& dump) {
    for (const auto& l : dump["labels"])
      if (l["path"].get<std::string>().find("/VerseMode/") != std::string::npos) return l["font"].get<int>();
    return -1;
  };
  EXPECT_EQ(rowFont(Dump("fresh")), 45);
  EXPECT_EQ(rowFont(Dump("first")), 50);
  EXPECT_EQ(StoredInt(dir_.path(), "FontSize", -1), 60);
  EXPECT_EQ(rowFont(Dump("back")), 60);
  EXPECT_EQ(Label(Dump("chapter"), kChapterText)["font"], 60);
}

// A wheel notch over the chapter text scrolls it three lines, towards the user and back.
TEST_F(DesktopReaderE2E, AWheelNotchScrollsTheChapterViewThreeLines) {
  testing::ScratchFolder probeDir;
  RunReader(probeDir.path(),
            std::string("resize 720 1280\nwait 200\n") + kLargestFont + "key M\nwait 20\ndump " +
                (probeDir / "probe.json").string() + "\n",
            "--lang 10", SampleEnv());
  const json probe = json::parse(std::ifstream(probeDir / "probe.json"), nullptr, false);
  const json text = Label(probe, kChapterText);
  ASSERT_TRUE(text.is_object());
  const std::string at = std::to_string(text["centre"][0].get<int>()) + " 600";
  Play(kLargestFont + std::string("key M\nwait 20\n") + DumpAs("top") + "wheel " + at + " -1\nwait 10\n" +
       DumpAs("one") + "wheel " + at + " -1\nwait 10\nwheel " + at + " 1\nwait 10\n" + DumpAs("back"));
  const json top = Dump("top");
  const float lines = 3 * (Label(top, kChapterText)["font"].get<float>() + 12) * top["scale"].get<float>();
  EXPECT_NEAR(Top(Label(top, kChapterText)) - Top(Label(Dump("one"), kChapterText)), lines, 2);
  EXPECT_NEAR(Top(Label(Dump("back"), kChapterText)), Top(Label(Dump("one"), kChapterText)), 2);
}

// Ctrl+Q leaves at once, without the exit dialog; the verse reached is stored.
TEST_F(DesktopReaderE2E, CtrlQQuitsAtOnceWithThePositionSaved) {
  const ReaderRun run = Play("key Right\nwait 20\nkey Right\nwait 20\nkey Ctrl+Q\nwait 2\nkey Right\nwait 20\n");
  EXPECT_EQ(StoredInt(dir_.path(), "VerseIndex", -1), 3);
  EXPECT_EQ(run.summary["verse"], 3);
}

// Up, Down, Space, Shift+Space, Home and End scroll the chapter view.
TEST_F(DesktopReaderE2E, DesktopKeysScrollTheChapterView) {
  Play(kLargestFont + std::string("key M\nwait 20\n") + DumpAs("top") + "key Down\nwait 30\n" + DumpAs("down") +
       "key Up\nwait 30\n" + DumpAs("up") + "key Space\nwait 10\n" + DumpAs("page") + "key Shift+Space\nwait 10\n" +
       DumpAs("pageBack") + "key End\nwait 10\n" + DumpAs("end") + "key Home\nwait 10\n" + DumpAs("home"));
  const int top = Top(Label(Dump("top"), kChapterText));
  EXPECT_LT(Top(Label(Dump("down"), kChapterText)), top);
  EXPECT_NEAR(Top(Label(Dump("up"), kChapterText)), top, 2);
  const int page = top - Top(Label(Dump("page"), kChapterText));
  EXPECT_GT(page, 400);  // about a screenful
  EXPECT_NEAR(Top(Label(Dump("pageBack"), kChapterText)), top, 2);
  const json end = Dump("end");
  EXPECT_LE(Bottom(Label(end, kChapterText)), Top(Label(end, kPositionLine)));
  EXPECT_TRUE(Label(end, "ChapterMode_btNextChpater/Label").is_object());
  EXPECT_NEAR(Top(Label(Dump("home"), kChapterText)), top, 2);
}

// In a wide window the chapter text keeps a readable line, about 75 characters of its font,
// centred; a narrow window's text fills its card as before.
TEST_F(DesktopReaderE2E, TheChapterTextKeepsAReadableLine) {
  Play("key M\nwait 20\n" + DumpAs("narrow") + "resize 1900 1000\nwait 40\n" + DumpAs("wide") +
       "key Ctrl+=\nwait 20\n" + DumpAs("bigger"));
  const json narrow = Label(Dump("narrow"), kChapterText);
  ASSERT_TRUE(narrow.is_object());
  EXPECT_GT(narrow["rect"][2].get<int>(), 560);  // fills a 720 wide window's card
  for (const char* name : {"wide", "bigger"}) {
    SCOPED_TRACE(name);
    const json dump = Dump(name), text = Label(dump, kChapterText);
    ASSERT_TRUE(text.is_object());
    const float em = text["font"].get<float>() * dump["scale"].get<float>();
    const int width = text["rect"][2], centre = text["centre"][0];
    EXPECT_LE(width, 75 * 0.5f * em + 2) << "a line wider than about 75 characters";
    EXPECT_GE(width, 60 * 0.5f * em);
    EXPECT_NEAR(centre, 1900 / 2, 60) << "the text is not centred";
  }
  EXPECT_GT(Label(Dump("bigger"), kChapterText)["rect"][2].get<int>(),
            Label(Dump("wide"), kChapterText)["rect"][2].get<int>());
}

// Jumps are a history of places: Alt+Left goes back (to where the reader stood, steps since
// included), Alt+Right on; a new jump drops what lay ahead; the
// last 100 are kept across a restart, and Ctrl+H lists them newest first, a tap going there.
TEST_F(DesktopReaderE2E, JumpsMakeAHistoryOfPlaces) {
  const std::string jumps = "key Right\nwait 20\nkey PageDown\nwait 20\nkey PageDown\nwait 20\n";
  Play(jumps + "key Alt+Left\nwait 20\n" + DumpAs("back1") + "key Alt+Left\nwait 20\n" + DumpAs("back2") +
       "key Alt+Left\nwait 20\n" + DumpAs("start") + "key Alt+Right\nwait 20\n" + DumpAs("on") +
       "key Alt+Left\nwait 20\nkey PageDown\nwait 20\nkey Alt+Right\nwait 20\n" + DumpAs("dropped") + "key Ctrl+Q\n");
  EXPECT_EQ(CaptionedKey(Dump("back1")), "1|2|1");
  EXPECT_EQ(CaptionedKey(Dump("back2")), "1|1|2");  // the verse stepped to before the first jump
  EXPECT_EQ(CaptionedKey(Dump("start")), "1|1|2");  // nothing before it
  EXPECT_EQ(CaptionedKey(Dump("on")), "1|2|1");
  EXPECT_EQ(CaptionedKey(Dump("dropped")), "1|2|1");  // 1|3|1 lay ahead of the new jump
  EXPECT_TRUE(ShowsVerse(Dump("dropped"), "1|2|1"));

  // After a restart: the list, newest first; a tap on the oldest goes there.
  Play("key Ctrl+H\nwait 20\n" + DumpAs("list"));
  const json list = DumpedLabel(Dump("list"), "_history/", "[url=");
  ASSERT_TRUE(list.is_object() && list.contains("links"));
  std::vector<std::string> shown;
  for (const auto& link : list["links"]) shown.push_back(link[0]);
  EXPECT_EQ(shown, (std::vector<std::string>{"1|2|1", "1|1|2"}));
  Play("key Ctrl+H\nwait 20\n" +
       TapLine(json{list["links"][1][1].get<int>() + 20, list["links"][1][2].get<int>() + 12}) + "wait 20\n" +
       DumpAs("chosen"));
  EXPECT_EQ(CaptionedKey(Dump("chosen")), "1|1|2");
  EXPECT_TRUE(DumpedLabel(Dump("chosen"), "_history/").is_null()) << "the list stays open";

  // The last 100 places are kept.
  Play(Times(120, "key PageDown\nwait 2\n") + "wait 20\nkey Ctrl+Q\n");
  auto store = prefs::PreferenceStore::Open(dir_ / "prefs.sqlite");
  const std::string stored = store->GetString("History");
  EXPECT_EQ(std::count(stored.begin(), stored.end(), ';') + 1, 100) << stored;
}

// At the last chapter of the Bible the chapter view's "›" at the text's end is dimmed, as the
// pager's steps at the ends are; after any other chapter it is not.
TEST_F(DesktopReaderE2E, TheLastChaptersNextButtonIsDimmed) {
  auto brightness = [](const std::vector<uint32_t>& px) {
    double sum = 0;
    for (uint32_t p : px) sum += ((p >> 16) & 255) + ((p >> 8) & 255) + (p & 255);
    return px.empty() ? 0.0 : sum / (3.0 * static_cast<double>(px.size()));
  };
  // The sample texts: 66 books of three chapters.
  Play(std::string("key M\nwait 20\n") + kLargestFont + "key End\nwait 30\n" + DumpAs("first") + ShotAs("first") +
       Times(197, "key PageDown\nwait 1\n") + "wait 30\nkey End\nwait 30\n" + DumpAs("last") + ShotAs("last"));
  const json last = Label(Dump("last"), "ChapterMode_btNextChpater/Label"),
             first = Label(Dump("first"), "ChapterMode_btNextChpater/Label");
  ASSERT_TRUE(last.is_object() && first.is_object()) << "no › at the text's end";
  EXPECT_EQ(Label(Dump("last"), "btBook/Label")["text"], "Book 66");
  const int x = last["rect"][0], y = last["rect"][1], w = last["rect"][2], h = last["rect"][3];
  const double dim = brightness(ShotRegion(dir_ / "last.png", x, y, w, h));
  const double lit = brightness(ShotRegion(dir_ / "first.png", x, y, w, h));
  EXPECT_GT(dim, lit + 40) << "the › after the last chapter looks as usable as any other";
}

}  // namespace
}  // namespace lectio::e2e
