// Which module a language gets, the text's own letters, what is left of markup, and the
// verse-by-verse check of written archives against libsword's own rendering.
#include <gtest/gtest.h>

#include <tuple>

#include "bible_import.hpp"
#include "letter_check.hpp"
#include "pack/fixture_modules.hpp"
#include "platform/archives/archive.hpp"

namespace lectio::pack {
namespace {

using namespace testing;

// mkdtemp replaces the six X's in place, so the pattern has to be a writable string of our own.
// Each call gives a new folder, which the caller must remove.
fs::path Scratch() {
  fs::create_directories(fs::path(LECTIO_TEST_BINARY_DIR) / "pack-scratch");
  std::string pattern = (fs::path(LECTIO_TEST_BINARY_DIR) / "pack-scratch" / "sources-XXXXXX").string();
  return mkdtemp(pattern.data());
}

// `count` made-up verses of Genesis, every one the same sentence.
std::vector<FixtureVerse> Repeated(const std::string& sentence, int count) {
  // Verses are filled chapter by chapter, 20 to a chapter, until `count` is reached: 600 verses
  // end at 30:20. The 50 chapters cap the list at 1000 verses, so a larger count would silently
  // give fewer.
  std::vector<FixtureVerse> verses;
  for (int c = 1; c <= 50 && static_cast<int>(verses.size()) < count; ++c) {
    for (int v = 1; v <= 20 && static_cast<int>(verses.size()) < count; ++v) verses.push_back({"Gen", c, v, sentence});
  }
  return verses;
}

// Every record sits in one chapter, with a verse number that climbs as far as 4000. Such places
// exist in no Bible, which is fine only where the records' text is what gets judged, as in the
// letter check.
std::vector<VerseRecord> Records(const std::string& sentence, int count) {
  std::vector<VerseRecord> records;
  for (int i = 0; i < count; ++i) records.push_back({1, 1, i + 1, sentence});
  return records;
}

TEST(LeftoverMarkup, EscapedTagsAndTheDivineNameMarkerGoTheirTextStays) {
  // Each pair is the input and what must be left. Notes and titles go with their text, nested
  // notes as one, while other tags and a note that never closes lose only the tag. Spaces are
  // tidied too: taking the tags out of "a <b/>c </i> d" would leave two spaces before the d, and
  // one is expected. The \nd marker takes the space after it along, but \ndx is another word and
  // stays.
  const std::pair<std::string, std::string> cases[] = {
      {"words<note>an aside</note> go on", "words go on"},
      {"words<note type=\"x\">outer<note>inner</note>still aside</note>.", "words."},
      {"end. <title type=\"psalm\">A title</title>", "end."},
      {"诚心<WAHb>实意地<WAHb>事奉", "诚心实意地事奉"},
      {"a <b/>c </i> d", "a c d"},
      {"an unclosed <note>aside stays", "an unclosed aside stays"},
      {"the made-up \\nd NAME\\nd* stays", "the made-up NAME stays"},
      {"ends in \\nd", "ends in"},
      // Not markup: comparisons, a heart, a backslash of another kind.
      {"1 < 2 > 0", "1 < 2 > 0"},
      {"a<3 b", "a<3 b"},
      {"<- back", "<- back"},
      {"C:\\new \\ndx", "C:\\new \\ndx"},
  };
  for (const auto& [text, plain] : cases) EXPECT_EQ(StripLeftoverMarkup(text), plain) << text;
}

TEST(RepairedText, PlaceholdersControlCharactersAndChineseSegmentationSpaces) {
  // The flag says whether the text is Chinese, and the same Genesis line appears with both values
  // to show that only then do the spaces between Han characters go. The full-width space stays
  // either way. U+0096, a dash in Windows-1252, turns into a hyphen between letters and an en dash
  // between spaces. Asterisks go only where an opening bracket marks a note, and an unclosed brace
  // goes between Japanese characters but not in "x {y".
  const struct {
    std::string text;
    bool chinese;
    std::string repaired;
  } cases[] = {
      {"a", false, ""},
      {"a", true, ""},
      {"a word", false, "a word"},
      {"Jésus\u0096"
       "Christ crucifié",
       false, "Jésus-Christ crucifié"},
      {"one \u0096 two\u0085", false, "one – two…"},
      {"起初，　神 創造 天 地。", true, "起初，　神創造天地。"},
      {"打 死─ 女子 是因 為； 男子", true, "打死─女子是因為；男子"},
      {"起初，　神 創造 天 地。", false, "起初，　神 創造 天 地。"},  // only Chinese texts
      {"約翰 3 章 John", true, "約翰 3 章 John"},                     // next to a digit or a Latin letter
      {"民の上にありますように。* [セラ *", false, "民の上にありますように。[セラ"},
      {"a * [note * b * [x * c", false, "a [note b [x c"},
      {"* not a note *", false, "* not a note *"},
      {"八十{歳であった", false, "八十歳であった"},
      {"八十{歳}", false, "八十{歳}"},  // closed: the text's own
      {"x {y", false, "x {y"},
  };
  for (const auto& c : cases) EXPECT_EQ(RepairText(c.text, c.chinese), c.repaired) << c.text;
}

TEST(LostLetters, RefusesATextWithoutItsLanguagesLettersOnly) {
  // The columns are language, sentence, number of copies and whether the text must be refused. The
  // good German sentence has 6 special letters among 51, about 12%, and the flat one none among
  // 50. Ten copies of a 12-letter sentence make only 120 letters, too few for a verdict. The
  // refused Japanese line has just 7 letters, so its 4000 copies give 28000. It is all Han
  // characters, while the accepted one has kana.
  const std::tuple<const char*, std::string, int, bool> cases[] = {
      {"German", "Früh am Morgen grüßten die Bäume über dem Fluss, schön und hoch.", 1000, false},
      {"German", "Fruh am Morgen grussten die Baume uber dem Flu(3, schon und hoch.", 1000, true},
      {"German", "Fruh am Morgen.", 10, false},  // too short to judge
      {"French", "Et le roi dit au peuple: allez.", 1000, true},
      {"French", "Et le roi parla à la foule: allez, vous êtes libérés.", 1000, false},
      {"Russian", "I skazal tsar narodu: idite.", 1000, true},
      {"Russian", "И сказал царь народу: идите.", 1000, false},
      {"Japanese", "王对百姓说：去吧。", 4000, true},  // Chinese
      {"Japanese", "王は民に言われた、「行きなさい」。", 4000, false},
      {"English", "A made-up sentence in plain letters.", 1000, false},
  };
  for (const auto& [language, sentence, count, refused] : cases) {
    EXPECT_EQ(LostLetters(language, Records(sentence, count)).has_value(), refused) << language << ": " << sentence;
  }
  // "Fruh am Morgen." has 12 letters once spaces and the full stop are left out, so 3000 copies
  // make the 36000 in the message.
  const auto why = LostLetters("German", Records("Fruh am Morgen.", 3000));
  ASSERT_TRUE(why);
  EXPECT_EQ(*why, "ä, ö, ü and ß make 0.00% of its 36000 letters, and German text needs at least 0.8%");
}

// The two German modules differ in name and sentence alone, so a different outcome for them can
// come only from the letters of the text.
const FixtureModule kGood{"LxGood", "KJV",
                          "OSIS",   "de",
                          "",       Repeated("Früh am Morgen grüßten die Bäume über dem Fluss, schön und hoch.", 600)};
const FixtureModule kFlat{"LxFlat", "KJV",
                          "OSIS",   "de",
                          "",       Repeated("Fruh am Morgen grussten die Baume uber dem Flu(3, schon und hoch.", 600)};

// Each test gets its own folder with both modules unpacked under src. Import then decides which of
// them are zipped, and so which the importer can find. The out folder outlives an Import, so a
// second call in one test meets the archives of the first.
class GermanSources : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = Scratch();
    for (const FixtureModule* m : {&kGood, &kFlat}) WriteModule(*m, dir_ / "src" / m->name);
  }
  void TearDown() override { fs::remove_all(dir_); }

  // Zips `modules` afresh and imports German with `entry` as its config.
  RunResult Import(const std::vector<const FixtureModule*>& modules, const std::string& entry) {
    // Zips of an earlier call must go, or a module left out of `modules` would still be found.
    // With an empty list the folder named by --zips does not exist at all.
    fs::remove_all(dir_ / "zips");
    for (const FixtureModule* m : modules)
      EXPECT_TRUE(ZipFolder(dir_ / "src" / m->name, dir_ / "zips" / (m->name + ".zip")));
    // `entry` is pasted in as bare JSON members, without braces of its own. The language is not
    // marked as required here, which is why a missing module can end in a mere warning.
    WriteFile(dir_ / "languages.json", R"({"languages": [{"language": "German", )" + entry + "}]}");
    return RunProgram({LECTIO_PACK_EXE, "--out", (dir_ / "out").string(), "--zips", (dir_ / "zips").string(),
                       "--config", (dir_ / "languages.json").string(), "--level", "1"},
                      dir_, IsolatedSword(dir_));
  }

  std::string FirstVerse() {
    // A missing archive or table gives an empty string, so a comparison with a real verse fails
    // with a readable message instead of a crash. The text is copied into a std::string while the
    // table it comes from is still alive.
    std::string error;
    const auto archive = archives::Archive::FromFile(dir_ / "out" / "data_bible_german.lar", &error);
    if (!archive) return "";
    const auto table = archive->LoadTable("Data_Bible_German", &error);
    return table ? std::string(table->StringAt(0, table->FieldIndex("text"))) : "";
  }

  std::string Zip(const FixtureModule& m) const { return (dir_ / "zips" / (m.name + ".zip")).string(); }

  fs::path dir_;
};

TEST_F(GermanSources, TheConfiguredModuleServesWhileItIsThere) {
  const RunResult run = Import({&kGood, &kFlat}, R"("module": "LxGood", "fallback": "LxFlat")");
  ASSERT_EQ(run.exitCode, 0) << run.err;
  // The fixture has verses in Genesis only, yet 66 books are reported: the count follows the
  // versification, not the books that have text.
  EXPECT_NE(run.out.find("German: 66 books"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("[LxGood, KJV versification"), std::string::npos) << run.out;
  EXPECT_EQ(FirstVerse(), kGood.verses[0].text);
}

TEST_F(GermanSources, AFallbackThatLostItsLettersIsRefusedAndNoGermanTextStays) {
  // This first import puts a good archive in place, and the check after it proves that. Without
  // both, the missing archives at the end could simply mean that none had ever been written.
  ASSERT_EQ(Import({&kGood}, R"("module": "LxGood", "fallback": "LxFlat")").exitCode, 0);
  ASSERT_TRUE(fs::exists(dir_ / "out" / "data_bible_german.lar"));
  // The good module gone, the scanned one is tried, refused with one line saying why.
  const RunResult run = Import({&kFlat}, R"("module": "LxGood", "fallback": ["LxFlat"])");
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_NE(run.out.find("German: module LxGood is missing; using LxFlat from " + Zip(kFlat) + "\n"), std::string::npos)
      << run.out;
  // The expected text stops just before the number of letters, so the fixture's sentence or verse
  // count can change without breaking this line.
  EXPECT_NE(
      run.err.find("error: German: module LxFlat from " + Zip(kFlat) + " is refused: ä, ö, ü and ß make 0.00% of its "),
      std::string::npos)
      << run.err;
  EXPECT_FALSE(fs::exists(dir_ / "out" / "data_bible_german.lar"));
  EXPECT_FALSE(fs::exists(dir_ / "out" / "data_bible_bookname_german.lar"));
}

TEST_F(GermanSources, AModuleShortOfLettersThatNoLanguageNeedsIsAFurtherTextWithItsWarning) {
  // LxFlat is in the zips folder but not named in the config. The same lack of letters that
  // refuses a configured module or fallback is only a warning here, and the run still exits with
  // 0.
  const RunResult run = Import({&kGood, &kFlat}, R"("module": "LxGood")");
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(FirstVerse(), kGood.verses[0].text);
  EXPECT_NE(run.err.find("warning: German: module LxFlat from " + Zip(kFlat) + ": ä, ö, ü and ß make 0.00% of its "),
            std::string::npos)
      << run.err;
  EXPECT_NE(run.err.find("; offered as a further text all the same"), std::string::npos) << run.err;
  std::string error;
  // A further text gets its number in both the file name and the table name, here _2, and the
  // first text keeps the plain names.
  const auto archive = archives::Archive::FromFile(dir_ / "out" / "data_bible_german_2.lar", &error);
  ASSERT_TRUE(archive) << error;
  const auto table = archive->LoadTable("Data_Bible_German_2", &error);
  ASSERT_TRUE(table) << error;
  EXPECT_EQ(table->StringAt(0, table->FieldIndex("text")), kFlat.verses[0].text);
}

TEST_F(GermanSources, ARefusedModuleGivesWayToTheFallback) {
  // The bad module is the configured one this time. The exit code tells of the refusal, but the
  // fallback's text must still be written, so a caller cannot take exit code 1 to mean that no
  // archive came out.
  const RunResult run = Import({&kGood, &kFlat}, R"("module": "LxFlat", "fallback": "LxGood")");
  EXPECT_EQ(run.exitCode, 1) << "a refused module fails the run even when another serves";
  EXPECT_NE(run.err.find("error: German: module LxFlat from " + Zip(kFlat) + " is refused"), std::string::npos);
  EXPECT_NE(run.out.find("German: module LxFlat is refused; using LxGood from " + Zip(kGood) + "\n"), std::string::npos)
      << run.out;
  EXPECT_EQ(FirstVerse(), kGood.verses[0].text);
}

TEST_F(GermanSources, MissingModuleAndFallbacksAreNamedTogether) {
  // Neither name exists anywhere. One warning lists the configured module first and then its
  // fallbacks, and the run succeeds because the language is not required.
  const RunResult run = Import({}, R"("module": "LxGone", "fallback": ["LxAlsoGone"])");
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_NE(run.err.find("warning: German: modules LxGone, LxAlsoGone are neither installed nor in"), std::string::npos)
      << run.err;
}

// No conf filters: libsword's plain rendering keeps the heading, loses the dash written as a
// reference and shows the escaped note and the marker; the importer does neither.
const FixtureModule kChecked{"LxChk",
                             "KJV",
                             "OSIS",
                             "en",
                             "",
                             {{"Gen", 1, 1, "Plain made-up words."},
                              {"Gen", 1, 2, "<title type=\"section\">A made-up heading</title>Words after it."},
                              {"Gen", 1, 3, "A dash&#x2015;here."},
                              {"Gen", 1, 4, "The made-up \\nd NAME stays."},
                              {"Gen", 1, 5, "Words&lt;note&gt;an aside&lt;/note&gt; end."},
                              {"Gen", 1, 6, ""},
                              {"Exod", 2, 1, "Further on."}}};
// No config names this module at import, so it becomes the second English text, the one reported
// as "English 2 (LxOther)".
const FixtureModule kOther{
    "LxOther", "KJV", "OSIS", "en", "", {{"Gen", 1, 1, "Other made-up words."}, {"Gen", 1, 2, "And more of them."}}};

// The modules are imported once for the whole suite, and the tests only read the archives. What
// they share and change is languages.json and known.json in dir_, so each test writes the config
// it needs before its first check, and the tests cannot run side by side in one folder.
class VerseCheckTool : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir_ = Scratch();
    for (const FixtureModule* m : {&kChecked, &kOther}) {
      WriteModule(*m, dir_ / "src" / m->name);
      ASSERT_TRUE(ZipFolder(dir_ / "src" / m->name, dir_ / "zips" / (m->name + ".zip")));
    }
    WriteConfig("LxChk");
    const RunResult run =
        RunProgram({LECTIO_PACK_EXE, "--out", (dir_ / "out").string(), "--zips", (dir_ / "zips").string(), "--config",
                    (dir_ / "languages.json").string(), "--level", "1"},
                   dir_, IsolatedSword(dir_));
    ASSERT_EQ(run.exitCode, 0) << run.err;
  }
  static void TearDownTestSuite() { fs::remove_all(dir_); }

  // This changes only what the checker is told. The archives stay as the suite's single import
  // wrote them, with LxChk as the first text.
  static void WriteConfig(const std::string& module) {
    WriteFile(dir_ / "languages.json", R"({"languages": [{"language": "English", "module": ")" + module + R"("}]})");
  }

  // The check over the imported archives with `known` as the list of known differences.
  static RunResult Check(const std::string& known, const std::string& require = "0", const std::string& zips = "zips",
                         const std::string& archives = "out") {
    // The list is written anew on each call, so nothing carries over from an earlier one. With
    // `require` at "0" a missing text is skipped, and with "1" the same gap is a failure.
    WriteFile(dir_ / "known.json", known);
    std::vector<std::string> env = IsolatedSword(dir_);
    env.push_back("LECTIO_REQUIRE_TEXTS=" + require);
    return RunProgram(
        {LECTIO_VERSE_CHECK_EXE, "--archives", (dir_ / archives).string(), "--zips", (dir_ / zips).string(), "--config",
         (dir_ / "languages.json").string(), "--known", (dir_ / "known.json").string()},
        dir_, env);
  }

  static inline fs::path dir_;
};

// One verse for each kind: Gen 1:2 has the heading, 1:3 the character reference, 1:4 the marker
// and 1:5 the escaped note.
constexpr const char* kAllKnown =
    R"({"LxChk": {"headings": 1, "character references": 1, "divine-name marker": 1, "escaped markup": 1}})";

TEST_F(VerseCheckTool, EveryDifferenceIsOfAListedKindInTheListedNumberOfVerses) {
  WriteConfig("LxChk");
  // All 31102 verses of the KJV are compared, though the module fills only a few; a verse empty on
  // both sides counts as equal. The four listed differences leave 31102 - 4 = 31098.
  const RunResult run = Check(kAllKnown);
  EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
  EXPECT_NE(run.out.find("English: LxChk, 31102 verses, 31098 equal, character references 1, divine-name marker 1, "
                         "escaped markup 1, headings 1\n"),
            std::string::npos)
      << run.out;
  // The language's further text is checked as its first one is.
  EXPECT_NE(run.out.find("English 2 (LxOther): LxOther, 31102 verses, 31102 equal\n"), std::string::npos) << run.out;
}

// A further text the catalogue lists but whose module is gone is skipped, or failed where required.
TEST_F(VerseCheckTool, AFurtherTextWithoutItsModuleSkipsUnlessRequired) {
  WriteConfig("LxChk");
  fs::create_directories(dir_ / "first-zip");
  // Only the first text's zip is copied, while the out folder still has the archives of both. The
  // first text is really checked, so skipping the second leaves the exit code at 0, not the 77 of
  // a run that could check nothing.
  fs::copy_file(dir_ / "zips" / "LxChk.zip", dir_ / "first-zip" / "LxChk.zip", fs::copy_options::overwrite_existing);
  const RunResult skipped = Check(kAllKnown, "0", "first-zip");
  EXPECT_EQ(skipped.exitCode, 0) << skipped.out;
  EXPECT_NE(skipped.out.find("English 2 (LxOther): no module found; skipped\n"), std::string::npos) << skipped.out;
  const RunResult required = Check(kAllKnown, "1", "first-zip");
  EXPECT_EQ(required.exitCode, 1) << required.out;
  EXPECT_NE(required.out.find("English 2 (LxOther): no module found; LECTIO_REQUIRE_TEXTS=1 needs the real texts\n"),
            std::string::npos)
      << required.out;
}

TEST_F(VerseCheckTool, AnUnlistedKindOrAnotherCountFails) {
  WriteConfig("LxChk");
  // The first list leaves headings out, so the verse is printed with both readings. The second
  // claims two heading verses where there is one: a count that is too high fails as well, which
  // keeps the list from going stale.
  const std::pair<std::string, std::string> cases[] = {
      {R"({"LxChk": {"character references": 1, "divine-name marker": 1, "escaped markup": 1}})",
       "  not a known difference: Gen 1:2\n  archive:  Words after it.\n  libsword: A made-up heading Words after it.\n"},
      {R"({"LxChk": {"headings": 2, "character references": 1, "divine-name marker": 1, "escaped markup": 1}})",
       "  LxChk: the known differences list headings in 2 verses, the texts in 1\n"},
  };
  for (const auto& [known, says] : cases) {
    const RunResult run = Check(known);
    EXPECT_EQ(run.exitCode, 1) << known;
    EXPECT_NE(run.out.find(says), std::string::npos) << run.out;
  }
  // A kind the tool does not know is an error in the list itself, told apart from a failed
  // comparison by exit code 2.
  EXPECT_EQ(Check(R"({"LxChk": {"no such kind": 1}})").exitCode, 2);
}

// Archives that do not hold what the module says, as after an importer fault.
TEST_F(VerseCheckTool, ArchivesOfAnotherTextFailVerseByVerse) {
  // The config now names LxOther while the first archive still holds LxChk's text. kAllKnown has
  // no entry for LxOther, so no difference is excused.
  WriteConfig("LxOther");
  const RunResult run = Check(kAllKnown);
  // The config is put back before the expectations, so it is restored whatever they find.
  WriteConfig("LxChk");
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_NE(run.out.find("  not a known difference: Gen 1:1\n  archive:  Plain made-up words.\n"
                         "  libsword: Other made-up words.\n"),
            std::string::npos)
      << run.out;
  // LxOther has no text at Exod 2:1, so this line shows that the check goes on past the first
  // difference and also catches a verse only one side has.
  EXPECT_NE(run.out.find("  not a known difference: Exod 2:1\n"), std::string::npos) << run.out;
}

// Without the module zips or the archives the check cannot run: skipped, or failed where required.
TEST_F(VerseCheckTool, MissingTextsSkipUnlessRequired) {
  WriteConfig("LxChk");
  // Each row breaks one input and leaves the other intact. The table has to be built inside the
  // test, since the expected message contains dir_, which is set only when the suite starts.
  const std::tuple<std::string, std::string, std::string> cases[] = {
      {"no-zips", "out", "English: no module found; "},
      {"zips", "no-archives",
       "English: " + (dir_ / "no-archives" / "data_bible_english.lar").string() + " was not written; "},
  };
  for (const auto& [zips, archives, says] : cases) {
    const RunResult skipped = Check(kAllKnown, "0", zips, archives);
    // 77 is the customary exit code for a skipped test, so a runner can tell it from a pass.
    EXPECT_EQ(skipped.exitCode, 77) << skipped.out;
    EXPECT_NE(skipped.out.find(says + "skipped\n"), std::string::npos) << skipped.out;
    const RunResult required = Check(kAllKnown, "1", zips, archives);
    EXPECT_EQ(required.exitCode, 1) << required.out;
    EXPECT_NE(required.out.find(says + "LECTIO_REQUIRE_TEXTS=1 needs the real texts\n"), std::string::npos)
        << required.out;
  }
}

}  // namespace
}  // namespace lectio::pack
