// The verse action panel end to end on a fresh preference store: a tap on a verse opens it with
// the verse underlined, highlight and bookmark are stored, survive a restart, and a second tap on
// the still underlined verse closes the panel again; from the pager and from the chapter view.
#include <gtest/gtest.h>

#include <string>

#include "e2e/reader_run.hpp"
#include "store/store_fixtures.hpp"
#include "support/scratch_folder.hpp"

namespace lectio {
namespace {

using namespace e2e;
using nlohmann::json;

constexpr const char* kLoad = "wait 200\n";

std::string Dump(const fs::path& file) { return "wait 5\ndump " + file.string() + "\n"; }

std::string TextWith(const json& dump, const std::string& part, const std::string& needle) {
  const json l = DumpedLabel(dump, part, needle);
  return l.is_object() ? l["text"].get<std::string>() : std::string();
}

class VersePanelE2E : public ::testing::TestWithParam<bool> {
 protected:
  // Made-up texts: what is checked is the panel and the marks, not any verse.
  void SetUp() override {
    storetest::WriteAllLanguages(assets_.path(), {}, {},
                                 {{1, 1, 1, "A made-up line."},
                                  {1, 1, 2, "A second line, made up as well."},
                                  {1, 2, 1, "The next chapter starts here."}});
    env_ = "LECTIO_ASSETS='" + assets_.path().string() + "'";
  }
  bool chapter() const { return GetParam(); }
  // Into the reading mode under test, on a portrait window.
  std::string Mode() const { return std::string(kLoad) + (chapter() ? "key M\nwait 10\n" : ""); }
  ReaderRun Run(const lectio::testing::ScratchFolder& dir, const std::string& script, const char* args = "") {
    ReaderRun run = RunReader(dir.path(), script, args, env_);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    return run;
  }
  std::string Marks() { return RunCli(dir_.path(), {"marks"}, env_).out; }

  lectio::testing::ScratchFolder assets_, dir_, probe_;
  std::string env_;
};

TEST_P(VersePanelE2E, TapHighlightBookmarkRestartAndTapAgain) {
  // Where things are on this layout: the verse, then the panel's buttons once it is open.
  const std::string row = chapter() ? "chapterContentLabel" : "/VerseMode/";
  const std::string link = chapter() ? "[url=1|1|1]" : "[url=1|1|1]A made-up line";
  Run(probe_, Mode() + Dump(probe_ / "reader.json"), "--lang 10");
  const json verse = DumpedLabel(ReadDump(probe_ / "reader.json"), row, link);
  ASSERT_TRUE(verse.is_object());
  // The first verse: in the chapter text its link starts after the verse number; in the pager a
  // short verse is one line in the middle of the row, starting at its left edge.
  const int intoVerse = verse["rect"][0].get<int>() + 60;
  const json tapVerse =
      chapter() ? json{intoVerse, verse["rect"][1].get<int>() + 30} : json{intoVerse, verse["centre"][1].get<int>()};
  Run(probe_, std::string(kLoad) + TapLine(tapVerse) + Dump(probe_ / "panel.json"));
  const json panel = ReadDump(probe_ / "panel.json");
  const json highlight = DumpedLabel(panel, "btHighLight/Label"), bookmark = DumpedLabel(panel, "btBookMark/Label");
  ASSERT_TRUE(highlight.is_object() && bookmark.is_object());

  Run(dir_,
      Mode() + TapLine(tapVerse) + Dump(dir_ / "open.json") + TapLine(highlight["centre"]) + Dump(dir_ / "high.json") +
          TapLine(bookmark["centre"]) + Dump(dir_ / "mark.json"),
      "--lang 10");
  const json open = ReadDump(dir_ / "open.json");
  EXPECT_EQ(DumpedLabel(open, "/lbCurVerse")["text"], "English Book1 1:1");
  const std::string underlined = chapter() ? "[u][sup][00FF00]1[-][/sup][url=1|1|1][FFFF00]" : "[u][FFFF00][url=1|1|1]";
  EXPECT_NE(TextWith(open, row, link).find(underlined), std::string::npos) << TextWith(open, row, link);
  const json high = ReadDump(dir_ / "high.json");
  const std::string highlighted = chapter() ? "[url=1|1|1][b][FF0000]" : "[b][FF0000][url=1|1|1]";
  EXPECT_NE(TextWith(high, row, link).find(highlighted), std::string::npos) << TextWith(high, row, link);
  EXPECT_TRUE(DumpedLabel(high, "/lbCurVerse").is_object());  // still open
  const json mark = ReadDump(dir_ / "mark.json");
  EXPECT_TRUE(DumpedLabel(mark, "/lbCurVerse").is_null());             // closed by the bookmark
  EXPECT_TRUE(DumpedLabel(mark, "MainUI_VER_bookmark/").is_object());  // the bookmark list is open

  // The bookmark list is open; a new start shows the reader again. Open the verse once more.
  Run(dir_, std::string(kLoad) + TapLine(tapVerse) + Dump(dir_ / "again.json"));
  EXPECT_EQ(DumpedLabel(ReadDump(dir_ / "again.json"), "/lbCurVerse")["text"], "English Book1 1:1");
  const json marks = json::parse(Marks(), nullptr, false);
  ASSERT_TRUE(marks.is_object()) << Marks();
  EXPECT_EQ(marks["highlight"], json::array({"1|1|1"}));
  EXPECT_EQ(marks["bookmark"], json::array({"1|1|1"}));
  EXPECT_EQ(marks["underline"], json::array({"1|1|1"}));

  // After a restart everything is still marked; the second tap removes the underline and closes.
  Run(dir_, std::string(kLoad) + Dump(dir_ / "restart.json") + TapLine(tapVerse) + Dump(dir_ / "closed.json"));
  const json restart = ReadDump(dir_ / "restart.json");
  const std::string both = TextWith(restart, row, link);
  EXPECT_NE(both.find("[FF0000]"), std::string::npos) << both;
  EXPECT_NE(both.find("[u]"), std::string::npos) << both;
  const json closed = ReadDump(dir_ / "closed.json");
  EXPECT_TRUE(DumpedLabel(closed, "/lbCurVerse").is_null());
  const std::string after = TextWith(closed, row, link);
  EXPECT_EQ(after.find("[u]"), std::string::npos) << after;
  EXPECT_NE(after.find("[FF0000]"), std::string::npos) << after;
  const json left = json::parse(Marks(), nullptr, false);
  EXPECT_EQ(left["underline"], json::array());
  EXPECT_EQ(left["highlight"], json::array({"1|1|1"}));
}

// The panel's Bookmark leaves the verse underlined and opens the bookmark list; one click on the
// verse there opens its panel (it once only took the underline away).
TEST_P(VersePanelE2E, OneClickInTheBookmarkListOpensThePanel) {
  const std::string row = chapter() ? "chapterContentLabel" : "/VerseMode/";
  Run(probe_, Mode() + Dump(probe_ / "reader.json"), "--lang 10");
  const json verse = DumpedLabel(ReadDump(probe_ / "reader.json"), row, "[url=1|1|1]");
  ASSERT_TRUE(verse.is_object());
  const json tapVerse = chapter() ? json{verse["rect"][0].get<int>() + 60, verse["rect"][1].get<int>() + 30}
                                  : json{verse["rect"][0].get<int>() + 60, verse["centre"][1].get<int>()};
  Run(probe_, std::string(kLoad) + TapLine(tapVerse) + Dump(probe_ / "panel.json"));
  const json bookmark = DumpedLabel(ReadDump(probe_ / "panel.json"), "btBookMark/Label");
  ASSERT_TRUE(bookmark.is_object());
  const std::string toList = Mode() + TapLine(tapVerse) + "wait 10\n" + TapLine(bookmark["centre"]) + "wait 20\n";
  lectio::testing::ScratchFolder listProbe;
  Run(listProbe, toList + Dump(listProbe / "list.json"), "--lang 10");
  const json entry = DumpedLabel(ReadDump(listProbe / "list.json"), "MainUI_VER_bookmark/", "[url=1|1|1]");
  ASSERT_TRUE(entry.is_object() && entry.contains("links") && !entry["links"].empty());
  const json at{entry["links"][0][1].get<int>() + 20, entry["links"][0][2].get<int>() + 15};

  Run(dir_, toList + TapLine(at) + Dump(dir_ / "opened.json"), "--lang 10");
  const json opened = ReadDump(dir_ / "opened.json");
  EXPECT_EQ(DumpedLabel(opened, "/lbCurVerse")["text"], "English Book1 1:1");
  const json marks = json::parse(Marks(), nullptr, false);
  ASSERT_TRUE(marks.is_object());
  EXPECT_EQ(marks["underline"], json::array({"1|1|1"}));  // the open panel's verse
}

// A pager row is one verse: a tap to the right of a short verse's end opens its panel too.
// (The chapter text holds many verses: there a tap opens the one under it.)
class PagerTapE2E : public VersePanelE2E {};

TEST_P(PagerTapE2E, ATapBesideAShortVerseOpensIt) {
  Run(probe_, Mode() + Dump(probe_ / "reader.json"), "--lang 10");
  const json verse = DumpedLabel(ReadDump(probe_ / "reader.json"), "/VerseMode/", "[url=1|1|1]");
  ASSERT_TRUE(verse.is_object());
  const int right = verse["rect"][0].get<int>() + verse["rect"][2].get<int>() - 20;
  ASSERT_GT(right - verse["rect"][0].get<int>(), verse["printed"][0].get<int>() + 40) << "the verse is not short";
  Run(dir_, Mode() + TapLine(json{right, verse["centre"][1].get<int>()}) + Dump(dir_ / "open.json"), "--lang 10");
  EXPECT_EQ(DumpedLabel(ReadDump(dir_ / "open.json"), "/lbCurVerse")["text"], "English Book1 1:1");
}

INSTANTIATE_TEST_SUITE_P(Pager, PagerTapE2E, ::testing::Values(false));
INSTANTIATE_TEST_SUITE_P(Modes, VersePanelE2E, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "ChapterView" : "Pager"; });

}  // namespace
}  // namespace lectio
