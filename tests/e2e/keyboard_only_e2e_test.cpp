// The reader from the keyboard alone, no pointer event at all: the settings to another
// language, a new start, the pickers to John 3:16, its panel, a highlight and a bookmark, the
// bookmark list, its entry's panel and back, a search, one of its results, and Escape back to the reader. Typed
// text goes in as typed or, for Korean, composed through the input method.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "e2e/reader_run.hpp"
#include "support/require.hpp"
#include "support/scratch_folder.hpp"

namespace lectio {
namespace {

using namespace e2e;
using nlohmann::json;

struct KeyboardCase {
  const char* name;
  const char* archive;   // the imported text the case needs
  int code;              // the language's code
  int tabsToTile;        // Tabs from the Language heading's first tile to the language's
  const char* typeBook;  // the script line that types the book's name into the picker
  const char* book;      // the book's name in the captions
  const char* typeWord;  // the script line that types the search word
};

void PrintTo(const KeyboardCase& c, std::ostream* os) { *os << c.name; }

const KeyboardCase kCases[] = {
    {"German", "data_bible_german.lar", 15, 5, "text Johannes", "Johannes", "text Liebe"},
    // As an input method sends Hangul: each syllable composed, then committed; 사랑 as typed
    // key by key (the ㄹ first ends the first syllable, then starts the second).
    {"Korean", "data_bible_korean.lar", 23, 1,
     "compose 요\ntext 요\ncompose 한\ntext 한\ncompose 복\ntext 복\ncompose 음\ntext 음\ncompose", "요한복음",
     "compose ㅅ\ncompose 사\ncompose 살\ntext 사\ncompose 라\ncompose 랑\ntext 랑\ncompose"},
};

std::string Tabs(int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += "key Tab\n";
  return s;
}

// The verse keys a page label links to, in order, each once.
std::vector<std::string> Entries(const json& label) {
  std::vector<std::string> out;
  if (!label.is_object() || !label.contains("links")) return out;
  for (const auto& l : label["links"])
    if (std::find(out.begin(), out.end(), l[0].get<std::string>()) == out.end()) out.push_back(l[0]);
  return out;
}

class KeyboardOnly : public ::testing::TestWithParam<KeyboardCase> {};

TEST_P(KeyboardOnly, SettingsPickersPanelMarksSearchAndBack) {
  const KeyboardCase& c = GetParam();
  LECTIO_REQUIRE(TextsImported(c.archive), std::string("the imported text ") + c.archive);
  testing::ScratchFolder dir;
  const fs::path d = dir.path();
  auto dump = [&](const std::string& name) { return "dump " + (d / (name + ".json")).string() + "\n"; };

  // Settings (Ctrl+comma), the Language heading's access key, Tab to the tile, Enter.
  const ReaderRun first =
      RunReader(d, "wait 100\nkey Ctrl+,\nwait 30\nkey Alt+L\n" + Tabs(c.tabsToTile) + "key Return\nwait 200\n", "");
  ASSERT_EQ(first.exitCode, 0) << first.err;
  EXPECT_EQ(first.summary.value("language", 0), c.code) << "the settings did not choose the language";

  const std::string script =
      "wait 100\n" + dump("start") +
      // The pickers: the book by its name, chapter 3 (two steps on from
      // 1), verse 16 (three rows down a grid of five).
      "key Ctrl+G\nwait 30\n" + c.typeBook +
      "\nwait 20\nkey Return\nwait 30\n"
      "key Right\nkey Right\nkey Return\nwait 30\nkey Down\nkey Down\nkey Down\nkey Return\nwait 60\n" +
      dump("place") +
      // Enter opens the verse's panel; Tab to its highlight, Enter, Tab to
      // its bookmark, Enter: the bookmark list shows.
      "key Return\nwait 30\n" + dump("panel") + Tabs(5) + "wait 5\n" + dump("ring") +
      "key Return\nwait 30\nkey Tab\nkey Return\nwait 30\n" + dump("bookmarks") +
      // Down chooses the bookmark, Enter opens its panel, Escape closes
      // that, and Escape again the list.
      "key Down\nkey Return\nwait 30\n" + dump("bookmark") + "key Escape\nwait 20\n" + "key Escape\nwait 20\n" +
      dump("back") +
      // The search, typed; Escape leaves the field, Down twice chooses the
      // second result, Enter opens it.
      "key Ctrl+F\nwait 20\n" + c.typeWord + "\nwait 5\nkey Return\nwait 60\n" + dump("results") +
      "key Escape\nwait 5\nkey Down\nkey Down\nwait 10\nkey Return\nwait 30\n" + dump("result") +
      "key Escape\nwait 20\nkey Escape\nwait 20\n" + dump("reader");
  ASSERT_EQ(script.find("tap "), std::string::npos);
  const ReaderRun run = RunReader(d, script, "");
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.summary.value("language", 0), c.code) << "the new start forgot the language";

  const json place = ReadDump(d / "place.json");
  EXPECT_EQ(HeaderCaption(place, "btBook"), c.book);
  EXPECT_TRUE(ShowsVerse(place, "43|3|16")) << "the pickers did not reach 3:16";

  const std::string ref = std::string(c.book) + " 3:16";
  EXPECT_FALSE(DumpedLabel(ReadDump(d / "panel.json"), "TextUI/", ref).is_null()) << "Enter did not open the panel";
  EXPECT_TRUE(ReadDump(d / "ring.json").value("ring", "").ends_with("btHighLight"))
      << ReadDump(d / "ring.json")["ring"];
  EXPECT_FALSE(DumpedLabel(ReadDump(d / "bookmarks.json"), "lbContents", "[url=43|3|16]").is_null())
      << "the bookmark list does not show the verse";
  EXPECT_FALSE(DumpedLabel(ReadDump(d / "bookmark.json"), "TextUI/", ref).is_null())
      << "Enter did not open the bookmark";
  const json back = ReadDump(d / "back.json");
  EXPECT_TRUE(DumpedLabel(back, "lbContents").is_null()) << "Escape did not close the list";
  EXPECT_TRUE(ShowsVerse(back, "43|3|16"));

  // Both marks are stored.
  const auto marks = RunCli(d, {"marks", "list"});
  EXPECT_NE(marks.out.find("\"kind\":\"highlight\",\"ref\":\"John.3.16\""), std::string::npos) << marks.out;
  EXPECT_NE(marks.out.find("\"kind\":\"bookmark\",\"ref\":\"John.3.16\""), std::string::npos) << marks.out;

  const std::vector<std::string> found = Entries(DumpedLabel(ReadDump(d / "results.json"), "lbContents"));
  ASSERT_GE(found.size(), 2u) << "the search found too little";
  const std::string chosen = found[1];
  const json result = ReadDump(d / "result.json");
  EXPECT_TRUE(DumpedLabel(result, "TextUI/").is_object()) << "Enter did not open the chosen result";
  const json reader = ReadDump(d / "reader.json");
  EXPECT_TRUE(DumpedLabel(reader, "TextUI/").is_null());
  EXPECT_TRUE(DumpedLabel(reader, "lbContents").is_null()) << "Escape did not come back to the reader";
  EXPECT_TRUE(ShowsVerse(reader, chosen)) << "the reader is not at the chosen result " << chosen;
}

INSTANTIATE_TEST_SUITE_P(Languages, KeyboardOnly, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<KeyboardCase>& info) {
                           return std::string(info.param.name);
                         });

// Enter on a verse still underlined from the last run (it quit with the panel open) opens the
// panel, and the underline stays.
TEST(KeyboardOnlyE2E, EnterOpensThePanelOnAVerseLeftUnderlined) {
  testing::ScratchFolder dir;
  const fs::path d = dir.path();
  const std::string script = "wait 60\nkey Return\nwait 30\ndump " + (d / "open.json").string() + "\n";
  ASSERT_EQ(RunReader(d, script, "--lang 10", SampleEnv()).exitCode, 0);
  ASSERT_TRUE(DumpedLabel(ReadDump(d / "open.json"), "TextUI/", "1:1").is_object());
  ASSERT_EQ(RunReader(d, script, "--lang 10", SampleEnv()).exitCode, 0);
  EXPECT_TRUE(DumpedLabel(ReadDump(d / "open.json"), "TextUI/", "1:1").is_object()) << "Enter showed nothing";
  const auto marks = RunCli(d, {"marks", "list"}, SampleEnv());
  EXPECT_NE(marks.out.find("\"kind\":\"underline\""), std::string::npos) << marks.out;
}

}  // namespace
}  // namespace lectio
