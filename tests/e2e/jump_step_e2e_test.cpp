// Every kind of jump followed by every kind of step, on made-up texts: after each, the pager row
// in view is the verse the captions name and the store holds, and the step moved one verse from
// where the jump went. Where each button, row and line is comes from the screen's own dumps.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "e2e/reader_run.hpp"
#include "platform/prefs/preference_store.hpp"
#include "store/verse_marks.hpp"
#include "support/scratch_folder.hpp"

namespace lectio {
namespace {

using namespace e2e;
using nlohmann::json;

constexpr const char* kLoad = "resize 720 1280\nwait 150\n";
const std::string kSet = "MainUI_VER";

// The sample texts: 66 books of 3 chapters of 12 verses.
int RowOf(const std::string& key) {
  std::smatch m;
  if (!std::regex_match(key, m, std::regex(R"((\d+)\|(\d+)\|(\d+))"))) return -1;
  return (std::stoi(m[1]) - 1) * 36 + (std::stoi(m[2]) - 1) * 12 + std::stoi(m[3]) - 1;
}

std::string Caption(const json& dump, const std::string& button) {
  const json l = DumpedLabel(dump, kSet + "/Screen/Header/" + button + "/Label");
  return l.is_object() ? l["text"].get<std::string>() : std::string();
}

// The captions' verse as a key ("Book 2", "Chapter 3", "Verse 4" name 2|3|4).
std::string NamedKey(const json& dump) {
  std::smatch b, c, v;
  const std::string book = Caption(dump, "btBook"), chapter = Caption(dump, "btChapter"),
                    verse = Caption(dump, "btVerse");
  if (!std::regex_match(book, b, std::regex(R"(Book (\d+))")) ||
      !std::regex_match(chapter, c, std::regex(R"(Chapter (\d+))")) ||
      !std::regex_match(verse, v, std::regex(R"(Verse (\d+))")))
    return {};
  return std::string(b[1]) + "|" + std::string(c[1]) + "|" + std::string(v[1]);
}

// The verse key of the pager row in the card.
std::string ShownKey(const json& dump, int cardTop, int cardBottom) {
  if (!dump.is_object()) return {};
  for (const auto& l : dump["labels"]) {
    const std::string path = l["path"], text = l["text"];
    const int y = l["centre"][1];
    std::smatch m;
    if (path.find(kSet + "/Screen/Body/") != std::string::npos && path.find("/VerseMode/") != std::string::npos &&
        y > cardTop && y < cardBottom && std::regex_search(text, m, std::regex(R"(\[url=([0-9|]+)\])")))
      return m[1];
  }
  return {};
}

std::string Tap(const json& point) { return TapLine(point) + "wait 10\n"; }

// A point a little into the first line of a label whose text starts at its top.
json TopLine(const json& label) { return json{label["rect"][0].get<int>() + 40, label["rect"][1].get<int>() + 12}; }

class JumpStepE2E : public ::testing::Test {
 protected:
  void SetUp() override {
    Seed();
    // The reader, then each picker, the verse panel, a page of search results and the
    // bookmark list, each dumped where a user would tap.
    const fs::path reader = dir_ / "reader.json";
    RunReader(dir_.path(), kLoad + std::string("dump ") + reader.string() + "\n", "--lang 10", SampleEnv());
    const json r = ReadDump(reader);
    for (const char* b : {"btBook", "btChapter", "btVerse"})
      taps_[b] = TapOnLabel(r, "/Header/" + std::string(b) + "/Label", kSet + "/") + "wait 10\n";
    for (const char* b : {"SprNextBook", "SprPreBook", "SprNextJumpChapter", "SprPreJumpChapter"})
      taps_[b] = TapOnLabel(r, "/" + std::string(b) + "/Label", kSet + "/") + "wait 2\n";
    const json row = DumpedLabel(r, kSet + "/Screen/Body/", "[url=10|2|6]");
    ASSERT_TRUE(row.is_object());
    // Left in the row, at its middle: on a line, or between two of the same verse.
    taps_["verse"] = Tap(json{row["rect"][0].get<int>() + 40, row["centre"][1].get<int>()});
    const json card = DumpedLabel(r, kSet + "/Screen/Body/lbCurPagePerAllPages");
    cardTop_ = Bottom(DumpedLabel(r, "/Header/btBook/Label"));
    cardBottom_ = card["rect"][1].get<int>();
    const int x = row["centre"][0], y = row["centre"][1];
    const int reach = static_cast<int>(0.6 * (cardBottom_ - cardTop_));
    wheelAt_ = std::to_string(x) + " " + std::to_string(y);
    dragBack_ = "drag " + wheelAt_ + " " + std::to_string(x) + " " + std::to_string(y + reach) + " 400\n";
    dragOn_ = "drag " + wheelAt_ + " " + std::to_string(x) + " " + std::to_string(y - reach) + " 400\n";

    const fs::path books = dir_ / "books.json", chapters = dir_ / "chapters.json", verses = dir_ / "verses.json",
                   panel = dir_ / "panel.json", search = dir_ / "search.json", marks = dir_ / "marks.json";
    Seed();
    RunReader(
        dir_.path(),
        kLoad + taps_["btBook"] + "dump " + books.string() + "\nkey Escape\nwait 5\n" + taps_["btChapter"] + "dump " +
            chapters.string() + "\nkey Escape\nwait 5\n" + taps_["btVerse"] + "dump " + verses.string() +
            "\nkey Escape\nwait 5\n" + taps_["verse"] + "dump " + panel.string() +
            "\nkey Escape\nwait 5\nkey Ctrl+F\nwait 2\ntext sample\nkey Return\nwait 2\nkey Escape\nkey PageDown\n"
            "wait 5\ndump " +
            search.string() + "\nkey Escape\nwait 5\nkey Ctrl+B\nwait 5\ndump " + marks.string() + "\n",
        "--lang 10", SampleEnv());
    taps_["book"] = TapOnLabel(ReadDump(books), "/item3/lbText", kSet + "_select/") + "wait 10\n";
    taps_["chapter"] = TapShown(ReadDump(chapters), kSet + "_chapter/", "2");
    taps_["verseChoice"] = TapShown(ReadDump(verses), kSet + "_verse/", "5");
    taps_["move"] = TapOnLabel(ReadDump(panel), "btMove/Label") + "wait 10\n";
    const json results = DumpedLabel(ReadDump(search), kSet + "_search/", "[url=");
    const json bookmarks = DumpedLabel(ReadDump(marks), kSet + "_bookmark/", "[url=");
    ASSERT_TRUE(results.is_object() && bookmarks.is_object());
    taps_["result"] = Tap(TopLine(results));
    taps_["bookmark"] = Tap(TopLine(bookmarks));
    ASSERT_FALSE(HasFailure());
  }

  // The store at Book 10, 2:6 with one bookmark at Book 20, 3:7.
  void Seed() {
    for (const char* suffix : {"", "-wal", "-shm"}) fs::remove(dir_.path().string() + "/prefs.sqlite" + suffix);
    auto store = prefs::PreferenceStore::Open(dir_ / "prefs.sqlite");
    store->SetInt("BookIndex", 10);
    store->SetInt("ChapterIndex", 2);
    store->SetInt("VerseIndex", 6);
    ASSERT_TRUE(StringArrayPrefs::SetStringArray(*store, kKeyForBookMark, {"20|3|7"}));
    ASSERT_TRUE(store->Save());
  }

  static int Bottom(const json& label) { return label["rect"][1].get<int>() + label["rect"][3].get<int>(); }

  // A tap on the label of `screen` that reads `text` exactly (a chapter or verse slot).
  static std::string TapShown(const json& dump, const std::string& screen, const std::string& text) {
    if (dump.is_object())
      for (const auto& l : dump["labels"])
        if (l["path"].get<std::string>().find(screen) != std::string::npos && l["text"] == text)
          return TapLine(l["centre"]) + "wait 10\n";
    ADD_FAILURE() << screen << " shows no " << text;
    return {};
  }

  lectio::testing::ScratchFolder dir_;
  std::map<std::string, std::string> taps_;
  int cardTop_ = 0, cardBottom_ = 0;
  std::string wheelAt_, dragBack_, dragOn_;
};

TEST_F(JumpStepE2E, EveryStepAfterEveryJumpShowsTheVerseTheCaptionsName) {
  // A chosen book opens its chapter picker and a chosen chapter its verse picker; Escape closes
  // what opened by itself, once the jump is made.
  const struct {
    const char* name;
    std::string keys;
    std::string once = {};  // before the first jump
  } jumps[] = {
      {"»", taps_["SprNextBook"]},
      {"«", taps_["SprPreBook"]},
      {"›", taps_["SprNextJumpChapter"]},
      {"‹", taps_["SprPreJumpChapter"]},
      {"PageDown", "key PageDown\n"},
      {"PageUp", "key PageUp\n"},
      {"book picker", taps_["btBook"] + taps_["book"] + "key Escape\nwait 5\n"},
      {"chapter picker", taps_["btChapter"] + taps_["chapter"] + "key Escape\nwait 5\n"},
      {"verse picker", taps_["btVerse"] + taps_["verseChoice"]},
      {"Move from the panel", taps_["verse"] + taps_["move"]},
      // The search screen keeps its keyword and searches again as it opens.
      {"Move from a search result",
       "key Ctrl+F\nwait 2\nkey Escape\nkey PageDown\nwait 5\n" + taps_["result"] + taps_["move"],
       "key Ctrl+F\nwait 2\ntext sample\nkey Return\nwait 2\nkey Escape\nkey Escape\nwait 5\n"},
      {"Move from a bookmark", "key Ctrl+B\nwait 5\n" + taps_["bookmark"] + taps_["move"]},
  };
  const struct {
    const char* name;
    std::string keys;
    int by;
  } steps[] = {
      {"Left", "key Left\n", -1},
      {"Right", "key Right\n", +1},
      {"wheel away", "wheel " + wheelAt_ + " 1\n", -1},
      {"wheel towards", "wheel " + wheelAt_ + " -1\n", +1},
      {"drag down", dragBack_, -1},
      {"drag up", dragOn_, +1},
  };
  for (const auto& jump : jumps) {
    SCOPED_TRACE(jump.name);
    Seed();
    std::string script = kLoad + jump.once;
    for (size_t s = 0; s < std::size(steps); ++s) {
      const std::string n = std::to_string(s);
      script += jump.keys + "wait 30\ndump " + (dir_ / ("jumped" + n + ".json")).string() + "\n" + steps[s].keys +
                "wait 60\ndump " + (dir_ / ("stepped" + n + ".json")).string() + "\n";
    }
    const ReaderRun run = RunReader(dir_.path(), script, "--lang 10", SampleEnv());
    ASSERT_EQ(run.exitCode, 0) << run.err;
    std::string last;
    for (size_t s = 0; s < std::size(steps); ++s) {
      SCOPED_TRACE(steps[s].name);
      const json jumped = ReadDump(dir_ / ("jumped" + std::to_string(s) + ".json"));
      const json stepped = ReadDump(dir_ / ("stepped" + std::to_string(s) + ".json"));
      const std::string target = NamedKey(jumped), now = NamedKey(stepped);
      ASSERT_FALSE(target.empty());
      EXPECT_EQ(ShownKey(jumped, cardTop_, cardBottom_), target) << "the jump";
      EXPECT_EQ(ShownKey(stepped, cardTop_, cardBottom_), now) << "the row in view is not the captioned verse";
      EXPECT_EQ(RowOf(now), RowOf(target) + steps[s].by) << target << " to " << now;
      last = now;
    }
    EXPECT_EQ(std::to_string(StoredInt(dir_.path(), "BookIndex", -1)) + "|" +
                  std::to_string(StoredInt(dir_.path(), "ChapterIndex", -1)) + "|" +
                  std::to_string(StoredInt(dir_.path(), "VerseIndex", -1)),
              last);
  }
}

}  // namespace
}  // namespace lectio
