// The search as a reader uses it, headless through input scripts on the imported texts: a typed
// place and Enter move the reader, results come while typing, places in every language through
// the field and through lectio-cli, and the last searches across a restart.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "e2e/reader_run.hpp"
#include "support/require.hpp"
#include "support/scratch_folder.hpp"

namespace lectio {
namespace {

namespace fs = std::filesystem;

// Checks the search by feeding input scripts to the reader and comparing what its screens dump
// with fixed text or with what lectio-cli prints for the same query. Scripts go through Play,
// which writes the named dumps; Dump reads them back, and Label and Field pick out the shown text,
// so a dump must be played before it is read. Runs within one test share a scratch folder, so
// notes and past searches left by one run are there for the next. One table of places serves both
// the command line and the field, with the expected form worked out separately for each.
constexpr const char* kOpenSearch = "wait 200\nkey Ctrl+F\nwait 2\n";

// GoogleTest builds a new fixture object for each test, so the scratch folder is shared by the
// runs inside one test but not between tests.
class SearchE2E : public ::testing::Test {
 protected:
  void SetUp() override { LECTIO_REQUIRE(e2e::TextsImported("data_bible_korean.lar"), "the imported Korean text"); }
  // Runs the reader; every "dump NAME" line writes NAME.json into the scratch folder.
  e2e::ReaderRun Play(const std::string& script, int language = 10) {
    std::string expanded, line;
    std::istringstream in(script);
    while (std::getline(in, line)) {
      // The five characters of "dump " are cut off and the rest becomes a file name: "dump typed"
      // turns into "dump <scratch folder>/typed.json". Other script lines pass through unchanged.
      if (line.starts_with("dump ")) line = "dump " + (dir_ / (line.substr(5) + ".json")).string();
      // getline drops the line end, so it is put back here; the last line gets one even when the
      // script lacks it.
      expanded += line + "\n";
    }
    e2e::ReaderRun run = e2e::RunReader(dir_, expanded, "--lang " + std::to_string(language));
    // An ASSERT macro cannot be used in a function that returns a value, so a failed run is
    // reported here and still handed back to the test.
    EXPECT_EQ(run.exitCode, 0) << run.err;
    return run;
  }
  nlohmann::json Dump(const std::string& name) const { return e2e::ReadDump(dir_ / (name + ".json")); }
  // The text of the label `name` on the search screen; empty when it does not show.
  static std::string Label(const nlohmann::json& dump, const std::string& name) {
    if (!dump.is_object()) return {};
    for (const auto& l : dump["labels"]) {
      const std::string path = l["path"];
      // The leading slash makes the whole last part of the path match, not just the tail of a
      // longer name, and "search/" keeps out labels of the same name on other screens. The first
      // match wins.
      if (path.ends_with("/" + name) && path.find("search/") != std::string::npos) return l["text"];
    }
    return {};
  }
  // Takes the first dumped field as the search field. An empty result means either no field or a
  // field without text.
  static std::string Field(const nlohmann::json& dump) {
    return dump.is_object() && !dump["fields"].empty() ? dump["fields"][0]["text"].get<std::string>() : "";
  }
  // Gives the expected text of lbContents: the same query is run through lectio-cli with --markup,
  // so colour and link tags can be compared as well.
  std::string CliPage(const std::string& query, int language = 10) const {
    const std::string out = e2e::RunCli(dir_, {"--lang", std::to_string(language), "--markup", "search", query}).out;
    std::string joined;
    // Skips the first line, which is not part of the page. Without any line end find gives npos,
    // and npos + 1 wraps to 0, so the whole output is kept.
    std::istringstream lines(out.substr(out.find('\n') + 1));
    // Line ends go between lines and not after the last one, as in the label. While joined is
    // still empty no line end is added, so blank lines at the very start disappear.
    for (std::string l; std::getline(lines, l);) joined += (joined.empty() ? "" : "\n") + l;
    return joined;
  }

  // Must stay declared before dir_, which is initialised from it; members are built in the order
  // of declaration.
  testing::ScratchFolder scratch_;
  fs::path dir_ = scratch_.path();
};

TEST_F(SearchE2E, APlaceTypedAndEnterShowsItInThePager) {
  const e2e::ReaderRun run =
      Play(std::string(kOpenSearch) + "text jn 3:16\nwait 2\ndump typed\nkey Return\nwait 10\ndump moved\n");
  EXPECT_EQ(run.summary["book"], 43);
  EXPECT_EQ(run.summary["chapter"], 3);
  EXPECT_EQ(run.summary["verse"], 16);
  // While typed, the place is the first line of the results.
  EXPECT_TRUE(Label(Dump("typed"), "lbContents").starts_with("[url=passage:43|3|16][8B5536]Go to John 3:16[-][/url]"));
  EXPECT_EQ(Label(Dump("moved"), "lbContents"), "") << "the search screen closed";
}

TEST_F(SearchE2E, ResultsComeFromTheSecondTypedCharacterWithoutEnter) {
  // Typed pieces add up in the field: "f", then "fa", then "faith". No Return is sent, so whatever
  // shows comes from typing alone.
  Play(std::string(kOpenSearch) + "text f\nwait 2\ndump f\ntext a\nwait 2\ndump fa\ntext ith\nwait 2\ndump faith\n");
  EXPECT_EQ(Label(Dump("f"), "lbContents"), "");
  EXPECT_EQ(Label(Dump("f"), "lbCount"), "");
  const auto fa = Dump("fa");
  EXPECT_EQ(Field(fa), "fa");
  EXPECT_EQ(Label(fa, "lbContents"), CliPage("fa"));
  EXPECT_TRUE(Label(fa, "lbCount").starts_with("Verses found: "));
  EXPECT_EQ(Label(Dump("faith"), "lbContents"), CliPage("faith"));
  EXPECT_NE(Label(Dump("faith"), "lbContents").find("[0B5CAD]faith[-]"), std::string::npos) << "the word is marked";
}

// Reopened, the search holds the last query selected: what is typed starts a new one.
TEST_F(SearchE2E, ReopenedTheLastQueryIsSelectedAndTypingReplacesIt) {
  Play(std::string(kOpenSearch) +
       "text faith\nkey Return\nwait 5\nkey Escape\nwait 2\nkey Escape\nwait 5\n"
       "key Ctrl+F\nwait 5\ndump reopened\ntext grace\nwait 2\ndump typed\n");
  EXPECT_EQ(Field(Dump("reopened")), "faith");
  // Nothing in the script clears the field before "grace" is typed; had the old query not been
  // selected, this would read "faithgrace" or similar.
  EXPECT_EQ(Field(Dump("typed")), "grace");
  EXPECT_EQ(Label(Dump("typed"), "lbContents"), CliPage("grace"));
}

// The reader's notes are searched by the same rules, in a section of their own before the
// verses; a note over a range opens its first verse, and brackets in a note stay text.
TEST_F(SearchE2E, NotesHoldingTheWordsComeFirstInASectionOfTheirOwn) {
  for (const auto& [ref, note] :
       {std::pair{"John 3:16-18", "Loving [b]kindness[/b] of God"}, {"Ps 23:1", "shepherd psalm"}}) {
    const auto added = e2e::RunCli(dir_, {"--lang", "10", "marks", "add", "note", ref, "--note", note});
    // Stops the test at once, since the expectations below mean nothing without both notes.
    ASSERT_EQ(added.exitCode, 0) << added.err;
  }
  // There is no Ctrl+L between the two texts, so the second query is "lovqqq", not "qqq".
  Play(std::string(kOpenSearch) + "text lov\nwait 3\ndump notes\ntext qqq\nwait 3\ndump none\n");
  const std::string shown = Label(Dump("notes"), "lbContents");
  // Of the two notes just the one on John holds "lov", hence the count of 1. Its range 16-18
  // becomes the link 43|3|16. The zero-width space after each opening bracket keeps "[b]" from
  // being taken as markup.
  ASSERT_TRUE(shown.starts_with(
      "[8B5536]Notes found: 1[-]\n[url=43|3|16]John 3:16 Loving [\u200Bb]kindness[\u200B/b] of God[/url]\n\n"))
      << shown.substr(0, 300);
  // The note section matched above holds no such colour tag, so a hit can only come from the text
  // after it.
  EXPECT_NE(shown.find("[0B5CAD]lov"), std::string::npos) << "the verses follow";
  EXPECT_EQ(Label(Dump("none"), "lbContents").find("Notes found"), std::string::npos);
}

TEST_F(SearchE2E, NothingFoundSaysSoAndAPlaceTheTextLacksDoesNotMove) {
  // Ctrl+L comes before the second text so that it replaces the first; otherwise the two would run
  // together into one query.
  const e2e::ReaderRun run = Play(std::string(kOpenSearch) +
                                  "text qqzzxq\nwait 2\ndump none\nkey Ctrl+L\ntext John 3:99\nwait 2\n"
                                  "dump lacking\nkey Return\nwait 5\ndump after\n");
  EXPECT_EQ(Label(Dump("none"), "lbCount"), "No verses found");
  EXPECT_EQ(Label(Dump("none"), "lbPageState"), "1 / 1");
  EXPECT_EQ(Label(Dump("lacking"), "lbContents"), "[A31F1F]John 3:99 is not in this text[-]");
  EXPECT_EQ(Label(Dump("after"), "lbContents"), "[A31F1F]John 3:99 is not in this text[-]") << "still shown";
  // The run began in a fresh folder at the first verse of book 1, so these values show that Return
  // on a missing place left the reader where it was.
  EXPECT_EQ(run.summary["book"], 1);
  EXPECT_EQ(run.summary["verse"], 1);
}

// One typed place and the book, chapter and verse it should give. A verse of 0 means a whole
// chapter: "Ps 23" is 19, 23, 0.
struct Place {
  const char* typed;
  int b, c, v;  // b 0: no such place
};

struct LanguagePlaces {
  int language;
  std::vector<Place> places;
};

// Built once on first call and shared by the two tests below, so a place added here is checked
// both through lectio-cli and through the field.
const std::vector<LanguagePlaces>& Places() {
  static const std::vector<LanguagePlaces> all = {
      {10,
       {{"John 3:16", 43, 3, 16},
        {"Jn 3:16", 43, 3, 16},
        {"jn3.16", 43, 3, 16},
        {"1 Cor 13:4", 46, 13, 4},
        {"1Co 13", 46, 13, 0},
        {"Ps 23", 19, 23, 0},
        {"Jn 3, 16", 43, 3, 16},
        {"Mt 5,3", 40, 5, 3},
        {"Jo 3:16", 43, 3, 16},
        {"I Corinthians 13:13", 46, 13, 13},
        {"REVELATION 22:21", 66, 22, 21},
        {"John 3:99", 0, 0, 0},
        {"John 30", 0, 0, 0}}},
      {23,
       {{"요 3:16", 43, 3, 16},
        {"창3:5", 1, 3, 5},
        {"요한복음 3장 16절", 43, 3, 16},
        {"시 23", 19, 23, 0},
        {"John 3:16", 43, 3, 16},
        {"요 3:99", 0, 0, 0}}},
      {22,
       {{"ヨハネ 3:16", 43, 3, 16},
        {"ヨハネによる福音書 3:16", 43, 3, 16},
        {"創 1:1", 1, 1, 1},
        {"John 3:16", 43, 3, 16}}},
      {40, {{"约 3:16", 43, 3, 16}, {"约翰福音 3:16", 43, 3, 16}, {"诗 23", 19, 23, 0}, {"Jn 3:16", 43, 3, 16}}},
      {41, {{"約翰福音 3:16", 43, 3, 16}, {"約 3:16", 43, 3, 16}, {"John 3:16", 43, 3, 16}}},
      {30, {{"Ин 3:16", 43, 3, 16}, {"Мф 5:3", 40, 5, 3}, {"От Иоанна 3:16", 43, 3, 16}, {"John 3:16", 43, 3, 16}}},
      {15,
       {{"Joh 3,16", 43, 3, 16},
        {"1. Kor 13,4", 46, 13, 4},
        {"Johannes 3,16", 43, 3, 16},
        {"Ps 23", 19, 23, 0},
        {"John 3:16", 43, 3, 16}}},
      {14, {{"Jn 3, 16", 43, 3, 16}, {"Mt 5,3", 40, 5, 3}, {"Jean 3:16", 43, 3, 16}, {"1 Co 13:4", 46, 13, 4}}},
      {34, {{"Jn 3:16", 43, 3, 16}, {"Mt 5,3", 40, 5, 3}, {"Juan 3:16", 43, 3, 16}, {"Sal 23", 19, 23, 0}}},
      {28, {{"Jo 3:16", 43, 3, 16}, {"João 3:16", 43, 3, 16}, {"John 3:16", 43, 3, 16}, {"Sl 23", 19, 23, 0}}},
  };
  return all;
}

TEST_F(SearchE2E, PlacesOfEveryLanguageThroughTheCommandLine) {
  for (const LanguagePlaces& lp : Places()) {
    for (const Place& p : lp.places) {
      const auto r = e2e::RunCli(dir_, {"--lang", std::to_string(lp.language), "ref", p.typed});
      // A place that does not exist ends with exit code 1 and prints nothing to standard output,
      // unlike an empty search query, which ends with 2.
      if (p.b == 0) {
        EXPECT_EQ(r.exitCode, 1) << lp.language << " " << p.typed;
        EXPECT_EQ(r.out, "") << p.typed;
        continue;
      }
      // The verse is left out for a whole chapter: 43, 3, 16 gives "43 3 16" and 19, 23, 0 gives
      // "19 23".
      const std::string want =
          std::to_string(p.b) + " " + std::to_string(p.c) + (p.v ? " " + std::to_string(p.v) : "") + "\n";
      EXPECT_EQ(r.exitCode, 0) << lp.language << " " << p.typed << ": " << r.err;
      EXPECT_EQ(r.out, want) << lp.language << " " << p.typed;
    }
  }
}

TEST_F(SearchE2E, PlacesOfEveryLanguageThroughTheField) {
  for (const LanguagePlaces& lp : Places()) {
    std::string script = kOpenSearch;
    // All places of one language go through a single reader run. Ctrl+L makes each replace the one
    // before, and the index names its dump: p0, p1 and so on.
    for (size_t i = 0; i < lp.places.size(); ++i)
      script += "key Ctrl+L\ntext " + std::string(lp.places[i].typed) + "\nwait 2\ndump p" + std::to_string(i) + "\n";
    Play(script, lp.language);
    // These dumps must be read before the next language is played, because its run writes to the
    // same names.
    for (size_t i = 0; i < lp.places.size(); ++i) {
      const Place& p = lp.places[i];
      const std::string contents = Label(Dump("p" + std::to_string(i)), "lbContents");
      if (p.b == 0) {
        EXPECT_TRUE(contents.starts_with("[A31F1F]")) << lp.language << " " << p.typed << ": " << contents;
        continue;
      }
      // The field links to a verse even for a whole chapter, so verse 0 becomes 1: "Ps 23" expects
      // 19|23|1 here, where lectio-cli prints "19 23".
      const std::string key = std::to_string(p.b) + "|" + std::to_string(p.c) + "|" + std::to_string(p.v ? p.v : 1);
      EXPECT_TRUE(contents.starts_with("[url=passage:" + key + "][8B5536]"))
          << lp.language << " " << p.typed << ": " << contents;
    }
  }
}

// Passages as readers of each language write them, each with the passages it names.
TEST_F(SearchE2E, PassagesOfEveryLanguageThroughTheCommandLine) {
  // Expected output has one line per passage, with both ends of a range written in full: "Rom
  // 8:28-9:2" gives "45 8 28-45 9 2", while "John 3:16, 18" gives two lines. A lone number after a
  // one-chapter book is a verse, so "Jude 3" is 65 1 3, yet "Matt 5-7" means chapters. In German
  // the comma parts chapter from verse and the dot adds a verse.
  const struct {
    int language;
    const char* typed;
    const char* lines;
  } cases[] = {
      {10, "1 Cor 13:4-7", "46 13 4-46 13 7\n"},
      {10, "Jn 3:16-18", "43 3 16-43 3 18\n"},
      {10, "Matt 5-7", "40 5-40 7\n"},
      {10, "John 3:16, 18", "43 3 16\n43 3 18\n"},
      {10, "Ps 23; John 3:16", "19 23\n43 3 16\n"},
      {10, "Rom 8:28-9:2", "45 8 28-45 9 2\n"},
      {10, "Jude 3", "65 1 3\n"},
      {10, "Obad 1-4", "31 1 1-31 1 4\n"},
      {15, "Joh 3,16-18", "43 3 16-43 3 18\n"},
      {15, "1. Kor 13,4-7", "46 13 4-46 13 7\n"},
      {15, "Joh 3,16.18", "43 3 16\n43 3 18\n"},
      {15, "Röm 8,28-9,2", "45 8 28-45 9 2\n"},
      {15, "Ps 23; Joh 3,16", "19 23\n43 3 16\n"},
      {14, "Joh 3,16-18", "43 3 16-43 3 18\n"},
      {14, "Jn 3,16-18", "43 3 16-43 3 18\n"},
      {14, "1 Co 13,4-7", "46 13 4-46 13 7\n"},
      {14, "Jude 3", "65 1 3\n"},
      {34, "Jn 3:16-18", "43 3 16-43 3 18\n"},
      {34, "Mt 5-7", "40 5-40 7\n"},
      {34, "Sal 23; Jn 3:16", "19 23\n43 3 16\n"},
      {28, "Jo 3:16-18", "43 3 16-43 3 18\n"},
      {28, "1 Co 13:4-7", "46 13 4-46 13 7\n"},
      {28, "Jd 3", "65 1 3\n"},
      {30, "Ин 3:16-18", "43 3 16-43 3 18\n"},
      {30, "Мф 5-7", "40 5-40 7\n"},
      {30, "1 Кор 13:4-7", "46 13 4-46 13 7\n"},
      {23, "요 3:16-18", "43 3 16-43 3 18\n"},
      {23, "요 3:16~18", "43 3 16-43 3 18\n"},
      {23, "마 5-7", "40 5-40 7\n"},
      {23, "고전 13:4-7", "46 13 4-46 13 7\n"},
      {23, "요한복음 3장 16-18절", "43 3 16-43 3 18\n"},
      {23, "유 3", "65 1 3\n"},
      {22, "ヨハネ 3:16-18", "43 3 16-43 3 18\n"},
      {22, "マタイ 5-7", "40 5-40 7\n"},
      {40, "约 3:16-18", "43 3 16-43 3 18\n"},
      {40, "约翰福音 3章16-18节", "43 3 16-43 3 18\n"},
      {40, "太 5-7", "40 5-40 7\n"},
      {41, "約 3:16-18", "43 3 16-43 3 18\n"},
      {41, "林前 13:4-7", "46 13 4-46 13 7\n"},
  };
  for (const auto& c : cases) {
    const auto r = e2e::RunCli(dir_, {"--lang", std::to_string(c.language), "ref", c.typed});
    EXPECT_EQ(r.exitCode, 0) << c.language << " " << c.typed << ": " << r.err;
    EXPECT_EQ(r.out, c.lines) << c.language << " " << c.typed;
  }
}

// A passage typed into the field is the first block of the results with each of its verses;
// Enter goes to its first verse.
TEST_F(SearchE2E, APassageShowsAllItsVersesAndEnterGoesToItsFirst) {
  // "4:1" names no book and so stays in John; the passage has four verses in two chapters.
  const e2e::ReaderRun run =
      Play(std::string(kOpenSearch) + "text Jn 3:16-18; 4:1\nwait 2\ndump typed\nkey Return\nwait 10\n");
  const std::string contents = Label(Dump("typed"), "lbContents");
  EXPECT_TRUE(contents.starts_with("[url=passage:43|3|16][8B5536]Go to John 3:16-18; 4:1[-][/url]\n")) << contents;
  for (const char* key : {"43|3|16", "43|3|17", "43|3|18", "43|4|1"})
    EXPECT_NE(contents.find(std::string("[99ff00][url=") + key + "]"), std::string::npos) << key;
  // Verse 19 lies just past the range; its link must not appear anywhere in the results.
  EXPECT_EQ(contents.find("[url=43|3|19]"), std::string::npos);
  EXPECT_EQ(run.summary["book"], 43);
  EXPECT_EQ(run.summary["chapter"], 3);
  EXPECT_EQ(run.summary["verse"], 16);
}

// The search options on the command line; a query of blanks is an error, in the window nothing.
TEST_F(SearchE2E, WordOptionsAndTheEmptyQuery) {
  // Runs a search and returns the first line of the output, which holds the number of verses
  // found.
  auto count = [&](std::vector<std::string> args) {
    std::vector<std::string> all{"--lang", "10", "search"};
    all.insert(all.end(), args.begin(), args.end());
    const auto r = e2e::RunCli(dir_, all);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    return r.out.substr(0, r.out.find('\n'));
  };
  // The default lies between the two options: 281 whole words, 442 by default, 546 in any part of
  // a word. The numbers depend on the imported English text and change if that text does.
  EXPECT_EQ(count({"love"}), "442");
  EXPECT_EQ(count({"love", "--whole-words"}), "281");
  EXPECT_EQ(count({"love", "--any-part"}), "546");
  // A pair of quotes with nothing between them counts as blank too.
  for (const char* blank : {"", "   ", "\"\""}) {
    const auto r = e2e::RunCli(dir_, {"--lang", "10", "search", blank});
    EXPECT_EQ(r.exitCode, 2) << "[" << blank << "]";
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "lectio-cli: the search query is empty\n");
  }
  // The two options exclude each other, and giving both ends with the same exit code as an empty
  // query.
  const auto both = e2e::RunCli(dir_, {"--lang", "10", "search", "love", "--whole-words", "--any-part"});
  EXPECT_EQ(both.exitCode, 2);
  Play(std::string(kOpenSearch) + "text    \nkey Return\nwait 2\ndump blank\n");
  EXPECT_EQ(Label(Dump("blank"), "lbContents"), "");
  EXPECT_EQ(Label(Dump("blank"), "lbCount"), "");
}

TEST_F(SearchE2E, TheLastSearchesComeBackAfterARestart) {
  // Two searches are entered in a first run; the second run is a new process on the same folder,
  // so it can know them only from what was stored there.
  Play(std::string(kOpenSearch) + "text grace\nkey Return\nwait 2\nkey Ctrl+L\ntext \"salt of\"\nkey Return\nwait 2\n");
  Play(std::string(kOpenSearch) +
       "key Up\nwait 2\ndump up1\nkey Up\nwait 2\ndump up2\nkey Up\nwait 2\ndump up3\n"
       "key Down\nwait 2\ndump down1\nkey Down\nwait 2\ndump down2\n");
  // Up walks from the newest search to the oldest: "salt of", then grace, where a third Up stays.
  // Down goes back to "salt of", and one step past the newest leaves the field empty. The quotes
  // are kept as part of the query.
  EXPECT_EQ(Field(Dump("up1")), "\"salt of\"");
  // Recalling a query also runs it, with no Return needed.
  EXPECT_EQ(Label(Dump("up1"), "lbContents"), CliPage("\"salt of\""));
  EXPECT_EQ(Field(Dump("up2")), "grace");
  EXPECT_EQ(Field(Dump("up3")), "grace") << "the oldest stays";
  EXPECT_EQ(Field(Dump("down1")), "\"salt of\"");
  EXPECT_EQ(Field(Dump("down2")), "");
}

}  // namespace
}  // namespace lectio
