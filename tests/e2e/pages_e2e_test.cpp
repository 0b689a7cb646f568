// The keyword search and the bookmark list, driven headless through input scripts on the
// imported texts; what the screen shows is read back from the script's dumps.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "e2e/reader_run.hpp"
#include "platform/prefs/preference_store.hpp"
#include "store/verse_marks.hpp"
#include "support/require.hpp"
#include "support/scratch_folder.hpp"

namespace lectio {
namespace {

namespace fs = std::filesystem;

// Tests here assemble an input script as text, hand it to Play, which runs the reader to the
// script's end, and then compare the JSON dumps with the command line tool's answers or with
// bookmarks stored beforehand. Before a test body runs, SetUp plays two probe sessions to learn
// where the controls lie and keeps ready-made tap and drag lines in the fixture for the tests to
// splice into their scripts. The runs of a test share one scratch folder, so the preference file
// carries over from one run to the next, and a dump name used twice refers to the same file.
constexpr const char* kOpenSearch = "wait 200\nkey Ctrl+F\nwait 2\n";

// A tap into the first line of a dumped text label, just right of its left edge.
std::string TapFirstLine(const nlohmann::json& label) {
  // A missing label records a failure without stopping the caller, and the empty string simply
  // adds no tap to the script.
  if (!label.is_object()) {
    ADD_FAILURE() << "no such text on the screen";
    return {};
  }
  // The offsets are pixels from the label's top left corner: a rect starting at 100, 200 gives
  // "tap 140 212".
  const int x = label["rect"][0].get<int>() + 40, y = label["rect"][1].get<int>() + 12;
  return "tap " + std::to_string(x) + " " + std::to_string(y) + "\n";
}

// Matches do not overlap: "aa" is counted twice in "aaaa". `what` must not be empty, since the
// search position advances by its length.
int Count(const std::string& text, const std::string& what) {
  int n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size())) ++n;
  return n;
}

class PagesE2E : public ::testing::Test {
 protected:
  void SetUp() override {
    LECTIO_REQUIRE(e2e::TextsImported("data_bible_korean.lar"), "the imported texts");
    // Where the portrait search card and the verse panel put their controls.
    Play(std::string(kOpenSearch) + "text love\nkey Return\nwait 2\ndump probeSearch\n");
    const auto search = Dump("probeSearch");
    // A new run starts from scratch, so the search is repeated before the tap. That tap uses the
    // text position found by the first probe, and opening a result is what brings up the verse
    // panel to be measured.
    Play(std::string(kOpenSearch) + "text love\nkey Return\nwait 2\n" +
         TapFirstLine(Find(search, "search", "lbContents")) + "wait 5\ndump probePanel\n");
    const auto panel = Dump("probePanel");
    nextPageButton_ = e2e::TapOnLabel(search, "btNextPage/Label", "_search/");
    matchCase_ = e2e::TapOnLabel(search, "btMatchCase/Label", "_search/");
    // The page shows between the count line and the page buttons: a drag up through its lower
    // half, then a tap near the left edge of its middle.
    const auto count = Find(search, "search", "lbCount"), prev = Find(search, "search", "btPrePage/Label"),
               contents = Find(search, "search", "lbContents");
    // A failed assertion inside Play does not end SetUp, so these labels may be null here. The
    // drag and tap lines then stay empty.
    if (count.is_object() && prev.is_object() && contents.is_object()) {
      // The free area runs from the bottom of the count line (its top plus its height) to the top
      // of the page buttons.
      const int top = count["rect"][1].get<int>() + count["rect"][3].get<int>(), bottom = prev["rect"][1].get<int>();
      const int x = contents["centre"][0].get<int>(), height = bottom - top;
      // With top 200 and bottom 1000 the height is 800: the drag starts at 1000 - 200 = 800 and
      // ends 300 higher, at 500. Both ends stay inside the page area.
      dragPage_ = "drag " + std::to_string(x) + " " + std::to_string(bottom - height / 4) + " " + std::to_string(x) +
                  " " + std::to_string(bottom - height / 4 - height * 3 / 8) + " 300\n";
      tapPage_ = e2e::TapLine(nlohmann::json{contents["rect"][0].get<int>() + 40, top + height / 2});
      // Kept so that a test can prove its drag really moved the text.
      unscrolled_ = contents["centre"];
    }
    const auto field = Field(search);
    if (field.is_object()) keywordField_ = e2e::TapLine(field["centre"]);
    panelHighlight_ = e2e::TapOnLabel(panel, "btHighLight/Label");
    panelBookmark_ = e2e::TapOnLabel(panel, "btBookMark/Label");
    // The probe runs share the tests' folder, so the preference file is removed to keep their
    // state out of the test. The error_code form reports a failure without throwing.
    std::error_code ec;
    fs::remove(dir_ / "prefs.sqlite", ec);
  }

  // Runs the reader on the script; every "dump NAME" line writes NAME.json into the scratch folder.
  void Play(std::string script, int language = 10) {
    std::string expanded, line;
    std::istringstream in(script);
    while (std::getline(in, line)) {
      // The name starts after the five characters of "dump ", so "dump first" becomes a dump to
      // first.json in the scratch folder, where Dump("first") looks for it.
      if (line.starts_with("dump ")) line = "dump " + (dir_ / (line.substr(5) + ".json")).string();
      expanded += line + "\n";
    }
    const e2e::ReaderRun run = e2e::RunReader(dir_, expanded, "--lang " + std::to_string(language));
    // A fatal assertion leaves only Play; the calling test goes on and has to cope with dumps that
    // are not there.
    ASSERT_EQ(run.exitCode, 0) << run.err;
  }

  nlohmann::json Dump(const std::string& name) const { return e2e::ReadDump(dir_ / (name + ".json")); }

  // The shown label `name` (the end of its object path) inside the screen whose object name ends
  // with `screen`; null when none shows.
  static nlohmann::json Find(const nlohmann::json& dump, const std::string& screen, const std::string& name) {
    if (!dump.is_object()) return {};
    for (const auto& l : dump["labels"]) {
      const std::string path = l["path"];
      // The slash before the name forces a match on whole path parts, so "lbCount" does not match
      // a longer name ending the same way. An empty `screen` matches any path that passes the
      // first check, which is how the verse panel's labels are found. The first match in dump
      // order wins.
      if (path.ends_with("/" + name) && path.find(screen + "/") != std::string::npos) return l;
    }
    return {};
  }
  // A label that is absent and one that shows no text both give an empty string.
  static std::string Label(const nlohmann::json& dump, const std::string& screen, const std::string& name) {
    const auto l = Find(dump, screen, name);
    return l.is_object() ? l["text"].get<std::string>() : std::string();
  }
  // Null when the label is absent, so callers check for an array before they index it.
  static nlohmann::json Centre(const nlohmann::json& dump, const std::string& screen, const std::string& name) {
    const auto l = Find(dump, screen, name);
    return l.is_object() ? l["centre"] : nlohmann::json{};
  }
  static nlohmann::json Field(const nlohmann::json& dump) {
    return dump.is_object() && !dump["fields"].empty() ? dump["fields"][0] : nlohmann::json{};
  }

  // Number of matches: full pages before the last one plus the entries on it.
  static int Matches(const nlohmann::json& lastPage) {
    const std::string state = Label(lastPage, "search", "lbPageState");
    // Only the total after the slash is read, so the dump must be of the last page: "3 / 3" with 7
    // entries gives 2 * 30 + 7 = 67. stoi skips the blank after the slash, and throws if the label
    // was missing.
    const int pages = std::stoi(state.substr(state.find('/') + 1));
    return (pages - 1) * 30 + Count(Label(lastPage, "search", "lbContents"), "[99ff00][url=");
  }

  // The store's page text through the command line tool: one result a line, as the screen
  // shows them.
  std::string CliPage(const std::string& keyword, int page, int language = 10, bool matchCase = false) const {
    std::vector<std::string> args{"--lang", std::to_string(language), "--markup", "search", keyword,
                                  "--page", std::to_string(page)};
    if (matchCase) args.push_back("--match-case");
    const std::string out = e2e::RunCli(dir_, args).out;
    std::string joined;
    // The first output line is dropped because it holds the count. The rest is joined without a
    // final line break, to equal the label's text exactly.
    std::istringstream lines(out.substr(out.find('\n') + 1));
    for (std::string line; std::getline(lines, line);) joined += (joined.empty() ? "" : "\n") + line;
    return joined;
  }
  int CliCount(const std::string& keyword, int language = 10, bool matchCase = false) const {
    std::vector<std::string> args{"--lang", std::to_string(language), "search", keyword};
    if (matchCase) args.push_back("--match-case");
    // stoi takes the number the output begins with and ignores what follows it.
    return std::stoi(e2e::RunCli(dir_, args).out);
  }
  // Rounds up to whole pages of 30: 30 matches make 1 page, 31 make 2, and none make 0.
  static std::string Pages(int count) { return std::to_string((count + 29) / 30); }

  // Stores the first `count` verses of Genesis in reading order, so 45 runs from 1|1|1 to 1|2|14.
  // The four chapters hold 106 verses, which is the most it can store.
  void StoreBookmarks(int count) {
    auto store = prefs::PreferenceStore::Open(dir_ / "prefs.sqlite");
    std::vector<std::string> keys;
    // Genesis 1 to 4 have 31, 25, 24 and 26 verses.
    const int verses[] = {31, 25, 24, 26};
    for (int c = 1; c <= 4 && static_cast<int>(keys.size()) < count; ++c)
      for (int v = 1; v <= verses[c - 1] && static_cast<int>(keys.size()) < count; ++v)
        keys.push_back("1|" + std::to_string(c) + "|" + std::to_string(v));
    ASSERT_TRUE(StringArrayPrefs::SetStringArray(*store, kKeyForBookMark, keys));
    // The reader reads the file in a run of its own, so the keys have to be written out before
    // Play is called.
    store->Save();
  }

  testing::ScratchFolder scratch_;
  // Initialised from scratch_, so it must stay declared after it.
  fs::path dir_ = scratch_.path();
  // Script lines ready to be spliced in, filled by SetUp. A test that cannot do without one checks
  // first that it is not empty.
  std::string nextPageButton_, keywordField_, matchCase_, panelHighlight_, panelBookmark_, dragPage_, tapPage_;
  nlohmann::json unscrolled_;  // where the first page's text is before any drag
};

// Without regard to case "love" finds the verses of "Love" too: 19 pages.
TEST_F(PagesE2E, LoveFillsItsPagesAndNextOnTheLastDoesNothing) {
  const int count = CliCount("love");
  ASSERT_EQ(count, CliCount("Love"));
  const int pages = (count + 29) / 30;
  std::string script = std::string(kOpenSearch) + "text love\nkey Return\nwait 2\ndump first\nkey Escape\n";
  // The search opens on page 1, so one press fewer than the number of pages reaches the last. The
  // single Escape before this leaves the search open.
  for (int i = 1; i < pages; ++i) script += "key PageDown\n";
  // Going past the end is tried both ways, by key and by button, before the state is dumped again.
  script += "wait 2\ndump last\nkey PageDown\n" + nextPageButton_ + "wait 2\ndump after\n";
  Play(script);

  const auto first = Dump("first");
  EXPECT_EQ(Label(first, "search", "lbPageState"), "1 / " + Pages(count));
  EXPECT_EQ(Field(first)["text"], "love");
  EXPECT_EQ(Label(first, "search", "lbContents"), CliPage("love", 1));
  EXPECT_EQ(Label(first, "search", "lbCount"), "Verses found: " + std::to_string(count));

  const auto last = Dump("last");
  EXPECT_EQ(Label(last, "search", "lbPageState"), Pages(count) + " / " + Pages(count));
  // Counted from the screen alone, as a check on the tool's number.
  EXPECT_EQ(Matches(last), count);
  EXPECT_EQ(Label(last, "search", "lbContents"), CliPage("love", pages));

  const auto after = Dump("after");
  EXPECT_EQ(Label(after, "search", "lbPageState"), Pages(count) + " / " + Pages(count));
  EXPECT_EQ(Label(after, "search", "lbContents"), Label(last, "search", "lbContents"));
}

// One run scrolls the results, opens the one under the tap and highlights it from the panel. The
// dumps before and after show that the entry was redrawn in place and that neither the page nor
// the scroll position changed.
TEST_F(PagesE2E, AResultOpensThePanelAndAHighlightShowsWhereTheViewStays) {
  ASSERT_FALSE(tapPage_.empty()) << "no page on the search screen";
  Play(std::string(kOpenSearch) + "text love\nkey Return\nwait 2\n" + dragPage_ + "wait 60\ndump before\n" + tapPage_ +
       "wait 5\ndump panel\n" + panelHighlight_ + "wait 5\ndump after\n");
  const auto panel = Dump("panel");
  const std::string verse = Label(panel, "", "lbCurVerse");  // "Book C:V", as the result shows it
  ASSERT_NE(verse, "");
  const std::string before = Label(Dump("before"), "search", "lbContents");
  // The verse named by the panel must be one the result page listed before the tap.
  const size_t tapped = before.find("[" + verse + "][/url]");
  ASSERT_NE(tapped, std::string::npos) << verse;

  const auto after = Dump("after");
  const std::string page = Label(after, "search", "lbContents");
  EXPECT_EQ(Label(after, "search", "lbPageState"), "1 / " + Pages(CliCount("love")));
  // Finds the verse's closing link text, then goes back to the nearest entry start before it,
  // which is the start of that same entry.
  const size_t entry = page.rfind("[99ff00][url=", page.find("[" + verse + "][/url]"));
  ASSERT_NE(entry, std::string::npos);
  // The highlight markup stands directly before the entry: "[b]" is 3 characters and "[FF0000]" is
  // 8, together 11.
  EXPECT_EQ(page.substr(entry - 11, 11), "[b][FF0000]");
  EXPECT_EQ(Count(page, "[b][FF0000]"), 1);
  // The result view kept the place the drag took it to.
  EXPECT_NE(Centre(Dump("before"), "search", "lbContents"), unscrolled_);
  // (Within the pixel a centre on a half pixel rounds to either way.)
  const auto was = Centre(Dump("before"), "search", "lbContents"), now = Centre(after, "search", "lbContents");
  ASSERT_TRUE(was.is_array() && now.is_array());
  for (int k = 0; k < 2; ++k) EXPECT_LE(std::abs(was[k].get<int>() - now[k].get<int>()), 1) << was << " " << now;
}

// Match case keeps the exact characters: "lord" then misses every "Lord" and "LORD".
TEST_F(PagesE2E, MatchCaseMakesTheKeywordCaseSensitive) {
  // Return is pressed only once: tapping the match case button must by itself search again for the
  // keyword already typed.
  Play(std::string(kOpenSearch) + "text lord\nkey Return\nwait 2\ndump folded\n" + matchCase_ + "wait 2\ndump lord\n");
  const auto dump = Dump("lord");
  const std::string page = Label(dump, "search", "lbContents");
  const int lower = CliCount("lord", 10, true);
  // Without a difference between these two counts the text could not show that case matters.
  ASSERT_NE(lower, CliCount("Lord", 10, true));
  EXPECT_EQ(Label(dump, "search", "lbPageState"), "1 / " + Pages(lower));
  EXPECT_EQ(page, CliPage("lord", 1, 10, true));
  EXPECT_EQ(Count(page, "LORD"), 0);
  const int folded = CliCount("lord");
  EXPECT_GT(folded, lower);
  EXPECT_EQ(Label(Dump("folded"), "search", "lbPageState"), "1 / " + Pages(folded));
}

TEST_F(PagesE2E, AKoreanKeywordComposedThroughTheInputMethod) {
  // The input method's way of typing 사랑: each syllable composed, then committed.
  std::string script = std::string(kOpenSearch) +
                       "compose ㅅ\ncompose 사\ncompose 살\ntext 사\ncompose 라\ncompose 랑\ntext 랑\ncompose\n"
                       "key Return\nwait 2\ndump typed\nkey Escape\n";
  // Twenty presses reach the end of up to 21 pages; any left over change nothing on the last page.
  for (int i = 0; i < 20; ++i) script += "key PageDown\n";
  // One Backspace removes a whole committed syllable, not a single letter of it, which leaves 사 in
  // the field.
  script += "wait 2\ndump last\n" + keywordField_ + "key Backspace\nwait 1\ndump erased\n";
  Play(script, 23);
  const int expected = CliCount("사랑", 23);
  EXPECT_EQ(Matches(Dump("last")), expected);
  EXPECT_EQ(Field(Dump("erased"))["text"], "사");
  const auto typed = Dump("typed");
  EXPECT_EQ(Field(typed)["text"], "사랑");
  EXPECT_EQ(Label(typed, "search", "lbPageState"), "1 / " + Pages(expected));
  EXPECT_EQ(Label(typed, "search", "lbContents"), CliPage("사랑", 1, 23));
}

TEST_F(PagesE2E, BookmarksPageByThirtyInTheOrderAdded) {
  const struct {
    int stored;
    // The cases cover a part-filled last page, several full pages before one, and exactly 30,
    // which must not produce an empty second page.
    std::vector<int> pages;
  } cases[] = {{45, {30, 15}}, {99, {30, 30, 30, 9}}, {30, {30}}};
  for (const auto& c : cases) {
    StoreBookmarks(c.stored);
    std::string script = "wait 200\nkey Ctrl+B\nwait 2\n";
    // PageDown follows the dump of the last page as well, so "beyond" is taken after a press past
    // the end.
    for (size_t p = 0; p < c.pages.size(); ++p) script += "dump page" + std::to_string(p) + "\nkey PageDown\nwait 1\n";
    script += "dump beyond\n";
    Play(script);
    const int total = static_cast<int>(c.pages.size());
    for (int p = 0; p < total; ++p) {
      const auto dump = Dump("page" + std::to_string(p));
      EXPECT_EQ(Label(dump, "bookmark", "lbPageState"), std::to_string(p + 1) + " / " + std::to_string(total));
      const std::string text = Label(dump, "bookmark", "lbContents");
      // Bookmark entries each end in a line break, so the breaks count the entries.
      EXPECT_EQ(Count(text, "\n"), c.pages[static_cast<size_t>(p)]) << c.stored << " page " << p;
      // Oldest first: page p begins with bookmark 30p + 1.
      const int first = p * 30 + 1;
      // Genesis 1 has 31 verses, so only pages starting at bookmark 1 or 31 can be named by verse
      // number alone. Those starting at 61 and 91 fall in later chapters, and just the book is
      // checked.
      const std::string key = first <= 31 ? "1|1|" + std::to_string(first) : "1|";
      EXPECT_TRUE(text.starts_with("[url=" + key)) << text.substr(0, 40);
    }
    EXPECT_EQ(Label(Dump("beyond"), "bookmark", "lbPageState"), std::to_string(total) + " / " + std::to_string(total));
  }
}

TEST_F(PagesE2E, RemovingTheOnlyBookmarkOfPageTwoLeavesItEmptyUntilPrevious) {
  // 31 bookmarks fill page one and leave a single entry on page two.
  StoreBookmarks(31);
  const std::string toPageTwo = "wait 200\nkey Ctrl+B\nwait 2\nkey PageDown\nwait 2\ndump shown\n";
  Play(toPageTwo);
  const std::string firstBookmark = TapFirstLine(Find(Dump("shown"), "bookmark", "lbContents"));
  // The first run only finds out where to tap. The list is stored afresh so that the second run
  // starts from the same 31 keys.
  StoreBookmarks(31);
  Play(toPageTwo + firstBookmark + "wait 5\ndump panel\n" + panelBookmark_ +
       "wait 5\ndump removed\nkey PageUp\nwait 2\ndump previous\n");
  const auto shown = Dump("shown");
  EXPECT_EQ(Label(shown, "bookmark", "lbPageState"), "2 / 2");
  EXPECT_TRUE(Label(shown, "bookmark", "lbContents").starts_with("[url=1|1|31]"));
  // The panel offers removal because the opened verse is already in the list.
  EXPECT_EQ(Label(Dump("panel"), "", "btBookMark/Label"), "Remove Bookmark");

  const auto removed = Dump("removed");
  // The total drops to one page for the 30 remaining bookmarks while the current page number stays
  // at 2, until PageUp brings it back in range.
  EXPECT_EQ(Label(removed, "bookmark", "lbPageState"), "2 / 1");
  EXPECT_EQ(Label(removed, "bookmark", "lbContents"), "");
  const auto previous = Dump("previous");
  EXPECT_EQ(Label(previous, "bookmark", "lbPageState"), "1 / 1");
  EXPECT_EQ(Count(Label(previous, "bookmark", "lbContents"), "\n"), 30);
}

}  // namespace
}  // namespace lectio
