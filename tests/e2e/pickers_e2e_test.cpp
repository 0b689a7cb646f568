// The pickers and the menu as a reader uses them, in English and in Korean: book, chapter and
// verse chosen by tapping after scrolling, the back key closing only the picker, the reading mode
// switched from the menu, and all of it still there after a restart. Where a row or slot is on
// screen is read from a dump of the screen at that point, so the test follows the layout.
#include <gtest/gtest.h>

#include <set>

#include <algorithm>
#include <fstream>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "e2e/reader_run.hpp"
#include "support/require.hpp"
#include "support/scratch_folder.hpp"

namespace lectio {
namespace {

using namespace e2e;

constexpr const char* kLoad = "wait 200\n";

// Script lines typing space-separated pieces: an ASCII letter as its key, anything else as an
// input method does it (the piece shown composing, then committed).
std::string Typed(std::string_view pieces) {
  std::string script;
  size_t at = 0;
  while (at < pieces.size()) {
    size_t end = pieces.find(' ', at);
    if (end == std::string_view::npos) end = pieces.size();
    const std::string piece(pieces.substr(at, end - at));
    if (piece.size() == 1 && static_cast<unsigned char>(piece[0]) < 0x80) {
      script += "key " + piece + "\n";
    } else if (!piece.empty()) {
      script += "compose " + piece + "\nwait 1\ntext " + piece + "\n";
    }
    at = end + 1;
  }
  return script;
}

class PickersE2E : public ::testing::TestWithParam<int> {
 protected:
  void SetUp() override {
    LECTIO_REQUIRE(TextsImported(GetParam() == 23 ? "data_bible_korean.lar" : "data_bible_english.lar"),
                   "the imported texts");
    FindHeader();
  }
  std::string Language() const { return "--lang " + std::to_string(GetParam()); }

  // The header's book, chapter, verse and menu buttons of the portrait screen, where the reader
  // draws them.
  void FindHeader() {
    const nlohmann::json reader = DumpAfter(kLoad);
    openBooks_ = TapOnLabel(reader, "/btBook/Label", "MainUI_VER/") + "wait 10\n";
    openChapters_ = TapOnLabel(reader, "/btChapter/Label", "MainUI_VER/") + "wait 10\n";
    openVerses_ = TapOnLabel(reader, "/btVerse/Label", "MainUI_VER/") + "wait 10\n";
    openMenu_ = TapOnLabel(reader, "/btMenu/Label", "MainUI_VER/") + "wait 10\n";
    nextBook_ = TapOnLabel(reader, "/SprNextBook/Label", "MainUI_VER/") + "wait 2\n";
    // The pickers are sheets of one size: the book list's clip is where every picker's list shows.
    list_ = ListClip(DumpAfter(std::string(kLoad) + openBooks_), "MainUI_VER_select");
    ASSERT_GT(list_.h, 0) << "the book list shows no rows";
  }
  std::string openBooks_, openChapters_, openVerses_, openMenu_, nextBook_;

  // Window pixels.
  struct Box {
    int x = 0, y = 0, w = 0, h = 0;
    int Y(double share) const { return y + static_cast<int>(h * share); }
    int centreX() const { return x + w / 2; }
    bool Contains(int px, int py) const { return px > x && px < x + w && py > y && py < y + h; }
  };
  Box list_;

  // The clip the rows of `screen`'s list show through.
  static Box ListClip(const nlohmann::json& dump, const std::string& screen) {
    if (dump.is_object()) {
      for (const auto& l : dump["labels"]) {
        const std::string path = l["path"];
        if (path.find("/" + screen + "/") == std::string::npos || path.find("/item") == std::string::npos) continue;
        if (!l.contains("clip")) continue;
        return {l["clip"][0], l["clip"][1], l["clip"][2], l["clip"][3]};
      }
    }
    return {};
  }
  // A drag down the middle of the list from `from` to `to`, shares of its height from its top.
  std::string Drag(double from, double to, int ms) const {
    const std::string x = std::to_string(list_.centreX());
    return "drag " + x + " " + std::to_string(list_.Y(from)) + " " + x + " " + std::to_string(list_.Y(to)) + " " +
           std::to_string(ms) + "\n";
  }
  std::string Wheel(int notches) const {
    return "wheel " + std::to_string(list_.centreX()) + " " + std::to_string(list_.Y(0.5)) + " " +
           std::to_string(notches) + "\n";
  }

  // Plays `script` on a fresh start and returns what the screen showed at its end.
  nlohmann::json DumpAfter(const std::string& script) {
    lectio::testing::ScratchFolder dir;
    const fs::path file = dir / "screen.json";
    RunReader(dir.path(), script + "dump " + file.string() + "\n", Language());
    std::ifstream in(file);
    return nlohmann::json::parse(in, nullptr, false);
  }
  // Whether a dumped label's centre shows: inside the window and the clip it shows through.
  static bool Shown(const nlohmann::json& dump, const nlohmann::json& label) {
    const int x = label["centre"][0], y = label["centre"][1];
    const Box window{0, 0, dump["window"][0], dump["window"][1]};
    const Box clip =
        label.contains("clip") ? Box{label["clip"][0], label["clip"][1], label["clip"][2], label["clip"][3]} : window;
    return window.Contains(x, y) && clip.Contains(x, y);
  }
  // A tap on the centre of the label of `screen` whose path ends with `suffix` (and, when given,
  // whose text is `text`); empty, with a failure, when it does not show.
  static std::string TapOnShown(const nlohmann::json& dump, const std::string& screen, const std::string& suffix,
                                const std::string& text = {}) {
    if (dump.is_object()) {
      for (const auto& l : dump["labels"]) {
        const std::string path = l["path"];
        if (path.find("/" + screen + "/") == std::string::npos || !path.ends_with(suffix)) continue;
        if (!text.empty() && l["text"] != text) continue;
        if (Shown(dump, l)) return TapLine(l["centre"]) + "wait 20\n";
      }
    }
    ADD_FAILURE() << screen << " shows no " << suffix << " " << text;
    return {};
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

TEST_P(PickersE2E, ChooseBookChapterVerseAndReadingMode) {
  const std::string set = "MainUI_VER_";
  // Three flicks and a slow drag take the book list down to the Gospels; book 40 is row 39.
  std::string script = std::string(kLoad) + openBooks_;
  for (int i = 0; i < 3; ++i) script += Drag(0.55, 0.29, 150) + "wait 5\n";
  script += "wait 150\n" + Drag(0.55, 0.39, 600) + "wait 150\n";
  script += TapOnShown(DumpAfter(script), set + "select", "/item39/lbText");
  // The book's chapter picker opens by itself. Book 40 has 28 chapters: a grid that fits the
  // sheet, so a drag leaves it where it is. The chapter's verse picker follows by itself too.
  script += "wait 10\n" + Drag(0.29, 0.64, 300) + "wait 90\n";
  script += TapOnShown(DumpAfter(script), set + "chapter", "/Label", "5");
  script += "wait 10\n";
  script += TapOnShown(DumpAfter(script), set + "verse", "/Label", "7");
  // The reader has the keys again only once the picker is closed: one verse on.
  script += "key Right\nwait 20\n";
  ReaderRun chosen = RunReader(dir_.path(), script, Language());
  ExpectAt(chosen, 40, 5, 8);

  // The back key closes the book picker and nothing else: the reader takes the next key and
  // steps one verse on. Then the menu's second row, its first, and its second again: the
  // chapter view, showing the verse the reader had reached.
  const nlohmann::json menu = DumpAfter(std::string(kLoad) + openMenu_);
  const std::string verseMode = TapOnShown(menu, set + "menus", "/item0/lbText");
  const std::string chapterMode = TapOnShown(menu, set + "menus", "/item1/lbText");
  script = std::string(kLoad) + openBooks_ + "key Escape\nwait 10\nkey Right\nwait 20\n";
  for (const std::string& row : {chapterMode, verseMode, chapterMode}) script += openMenu_ + row;
  ReaderRun modes = RunReader(dir_.path(), script);
  ExpectAt(modes, 40, 5, 9);
  EXPECT_EQ(StoredInt(dir_.path(), "MenuType", -1), 1);

  ReaderRun again = RunReader(dir_.path(), kLoad);
  ExpectAt(again, 40, 5, 9);
  EXPECT_EQ(StoredInt(dir_.path(), "MenuType", -1), 1);
}

// Typing the first letters of a name brings that book into view in the book picker; the keys go
// to the picker, not to the reader (M would switch its reading mode).
TEST_P(PickersE2E, TypingTheFirstLettersFindsTheBook) {
  const std::string set = "MainUI_VER_";
  // Latin letters as keys; Hangul through the input method, each syllable composed, then committed.
  const bool korean = GetParam() == 23;
  for (const auto& [keys, row, book] :
       korean ? std::vector{std::tuple{"마 태", "/item39/lbText", 40}, {"시", "/item18/lbText", 19}}
              : std::vector{std::tuple{"M A T", "/item39/lbText", 40}, {"P S", "/item18/lbText", 19}}) {
    std::string script = std::string(kLoad) + openBooks_ + Typed(keys);
    script += "wait 10\n";
    script += TapOnShown(DumpAfter(script), set + "select", row);
    lectio::testing::ScratchFolder dir;
    ReaderRun run = RunReader(dir.path(), script, Language());
    ExpectAt(run, book, 1, 1);
    EXPECT_EQ(StoredInt(dir.path(), "MenuType", -1), -1) << keys;
  }
}

// Typing "est" centres Esther; three notches of the wheel then scroll on, and the rows that leave
// the top come back at the bottom in time: the list reaches the bottom of the sheet, with
// Ezekiel below Lamentations, not a blank.
TEST_P(PickersE2E, RecycledRowsFillTheViewAfterTypingAndTheWheel) {
  const std::string set = "MainUI_VER_";
  const bool korean = GetParam() == 23;
  const nlohmann::json dump =
      DumpAfter(std::string(kLoad) + openBooks_ + Typed(korean ? "에 스 더" : "E S T") + "wait 10\n" + Wheel(-1) +
                "wait 5\n" + Wheel(-1) + "wait 5\n" + Wheel(-1) + "wait 90\n");
  ASSERT_TRUE(dump.is_object());
  int lowestEdge = 0;
  std::set<std::string> shown;
  for (const auto& l : dump["labels"]) {
    const std::string path = l["path"];
    if (path.find("/" + set + "select/") == std::string::npos || !path.ends_with("/lbText")) continue;
    if (path.find("/item") == std::string::npos) continue;
    shown.insert(l["text"].get<std::string>());
    lowestEdge = std::max(lowestEdge, l["rect"][1].get<int>() + l["rect"][3].get<int>());
  }
  EXPECT_TRUE(shown.count(korean ? "예레미야애가" : "Lamentations"));
  EXPECT_TRUE(shown.count(korean ? "에스겔" : "Ezekiel"));
  // A row's name stands a little inside the row; the rows go on to the bottom of the list.
  const float scale = dump["scale"];
  EXPECT_GE(lowestEdge, list_.y + list_.h - static_cast<int>(24 * scale))
      << "the rows end above the bottom of the list";
}

// The mouse wheel turned towards the user over the book list and over the chapter grid of book 19
// (150 chapters, more rows than the sheet shows) scrolls each on from its first row.
TEST_P(PickersE2E, TheWheelScrollsTheLists) {
  const std::string set = "MainUI_VER_";
  std::string toBook19;
  for (int i = 1; i < 19; ++i) toBook19 += nextBook_;
  for (const auto& [open, screen] : {std::pair{openBooks_, "select"}, {toBook19 + openChapters_, "chapter"}}) {
    const nlohmann::json dump = DumpAfter(std::string(kLoad) + open + Wheel(-8) + "wait 90\n");
    ASSERT_TRUE(dump.is_object());
    // The first data row still on the sheet (below its title bar).
    int first = 1 << 30;
    for (const auto& l : dump["labels"]) {
      const std::string path = l["path"];
      const size_t item = path.find("/item");
      if (path.find("/" + set + screen + "/") == std::string::npos || item == std::string::npos) continue;
      if (Shown(dump, l)) first = std::min(first, std::stoi(path.substr(item + 5)));
    }
    EXPECT_GT(first, 0) << screen;
    EXPECT_LT(first, 1 << 30) << screen;
  }
}

INSTANTIATE_TEST_SUITE_P(Languages, PickersE2E, ::testing::Values(10, 23),
                         [](const auto& info) { return info.param == 23 ? "Korean" : "English"; });

}  // namespace
}  // namespace lectio
