// lectio-pack run end to end on made-up modules, its archives read back with the reader's codec.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <set>
#include <sstream>
#include <tuple>

#include <versificationmgr.h>

#include "config.hpp"
#include "module_library.hpp"
#include "pack/fixture_modules.hpp"
#include "platform/archives/archive.hpp"
#include "platform/archives/asset_bundle_manager.hpp"
#include "store/db_bible.hpp"
#include "store/store_files.hpp"
#include "store/text_catalogue.hpp"
#include "store/verse_identity.hpp"
#include "support/scoped_env.hpp"

namespace lectio::pack {
namespace {

using namespace testing;

// The common Protestant order every data set is numbered by.
const std::vector<std::string> kBookOrder = [] {
  // Each piece of the literal ends in a space, because adjacent literals are joined with nothing
  // between them; without it "Song" and "Isa" would become one name, and the books after it would
  // move down a number.
  std::istringstream in(
      "Gen Exod Lev Num Deut Josh Judg Ruth 1Sam 2Sam 1Kgs 2Kgs 1Chr 2Chr Ezra Neh Esth Job Ps Prov Eccl Song "
      "Isa Jer Lam Ezek Dan Hos Joel Amos Obad Jonah Mic Nah Hab Zeph Hag Zech Mal Matt Mark Luke John Acts Rom "
      "1Cor 2Cor Gal Eph Phil Col 1Thess 2Thess 1Tim 2Tim Titus Phlm Heb Jas 1Pet 2Pet 1John 2John 3John Jude Rev");
  // The place in this list is the book's number less one: Gen at 0 is book 1, Matt at 39 is book
  // 40, Rev at 65 is book 66. Adding or moving a name therefore changes the numbers the tests
  // below expect.
  std::vector<std::string> books;
  for (std::string osis; in >> osis;) books.push_back(osis);
  return books;
}();

// Looks the OSIS id up by exact, case-sensitive match and returns a number from 1 to 66. Zero
// means the book is not among the sixty-six; ChaptersOf relies on that to leave such books out.
int BookNumber(const std::string& osis) {
  for (size_t i = 0; i < kBookOrder.size(); ++i) {
    if (kBookOrder[i] == osis) return static_cast<int>(i) + 1;
  }
  return 0;
}

// No conf filters declared: headings, notes and Strong's numbers must go all the same.
const FixtureModule kEnglish{
    "LxEng",
    "KJVA",
    "OSIS",
    "en",
    "",
    {{"Gen", 1, 1,
      "<title type=\"section\">Made-up heading</title><w lemma=\"strong:H0001\">First</w> "
      "<w lemma=\"strong:H0002\">words</w><note type=\"study\">an aside</note> of the\n  fixture."},
     {"Gen", 1, 2, "Salt &amp; light, 1 &lt; 2 &gt; 0, &quot;quoted&quot;&#x2015;dash&#8213;bar&nbsp;end."},
     {"Gen", 1, 3, "Source of a bridge."},
     {"Gen", 1, 4, ""},
     {"Gen", 2, 2, "Chapter two starts late."},
     // Markup the module wrote as text, and a stray USFM marker before the name.
     {"Gen", 3, 1,
      "Made-up words&lt;note type=\"x\"&gt;an escaped aside&lt;/note&gt; go on, &lt;WAHb&gt;glued&lt;WAHb&gt; "
      "the made-up \\nd NAME stays. &lt;title type=\"psalm\"&gt;A made-up title&lt;/title&gt;"},
     {"Tob", 1, 1, "A book outside the sixty-six."},
     {"Matt", 1, 1, "New <transChange type=\"added\">covenant</transChange> opening."},
     {"Rev", 22, 21, "Last words."}}};

// Synodal puts the general epistles before Romans; the numbers must not follow that order.
const FixtureModule kRussian{"LxRus",
                             "Synodal",
                             "ThML",
                             "ru",
                             "GlobalOptionFilter=ThMLFootnotes\n",
                             {{"Gen", 1, 1,
                               "Вымышленный <font color=\"red\">текст</font><note place=\"foot\">сноска</note> "
                               "для<sync type=\"Strongs\" value=\"H1\" /> проверки."},
                              {"Jas", 1, 1, "Начало послания."},
                              {"Heb", 13, 25, "Конец послания."},
                              // Numbered unlike the KJV: its Psalm 23:1 (title and verse), 24:1,
                              // Romans 16:25, and the two verses of its 3 John 1:14.
                              {"Ps", 22, 1, "Вымышленный псалом."},
                              {"Ps", 23, 1, "Другой псалом."},
                              {"Rom", 14, 24, "Вымышленное славословие."},
                              {"3John", 1, 14, "Вымышленный привет."},
                              {"3John", 1, 15, "Мир тебе."},
                              // Not among the KJV's psalms at all.
                              {"Ps", 151, 1, "Псалом вне счёта."}}};

// A second English text, and a text in a language the config does not have.
const FixtureModule kEnglishTwo{"LxEngTwo",
                                "KJV",
                                "OSIS",
                                "en",
                                "Abbreviation=LXT\n",
                                {{"Gen", 1, 1, "Another made-up opening."}, {"John", 3, 16, "A made-up verse."}}};
// No entry of the fixture's config speaks this language, so the run must name the module in a
// warning, write nothing for it and still exit with 0.
const FixtureModule kKlingon{"LxTlh", "KJV", "OSIS", "tlh", "", {{"Gen", 1, 1, "Made-up words."}}};

// One record of a verse table, with its text copied out, so that a list of them can be used after
// the table it was read from has been released.
struct Verse {
  int book, chapter, verse;
  std::string text;
  // A tuple of references, compared book first, then chapter, then verse: (1, 2, 2) sorts before
  // (1, 3, 1). It refers to this object's own fields, so it must not be kept longer than the
  // Verse.
  auto Key() const { return std::tie(book, chapter, verse); }
};

// Opens an archive and loads one table from it. Failures are recorded with EXPECT, since gtest's
// ASSERT macros need a function returning void, and the caller gets null; a caller that goes on to
// use the table must check it first.
std::shared_ptr<const archives::RecordTable> ReadTable(const fs::path& file, const std::string& asset) {
  std::string error;
  const auto archive = archives::Archive::FromFile(file, &error);
  EXPECT_TRUE(archive) << error;
  if (!archive) return nullptr;
  auto table = archive->LoadTable(asset, &error);
  EXPECT_TRUE(table) << error;
  return table;
}

// Copies a whole verse table into a vector. An unreadable file gives an empty vector, but
// ReadTable has by then recorded a failure, so a test that merely loops over the result cannot
// pass by accident.
std::vector<Verse> ReadVerses(const fs::path& file, const std::string& asset) {
  const auto table = ReadTable(file, asset);
  std::vector<Verse> verses;
  if (!table) return verses;
  // Columns are found by name, once before the loop, so the tests do not depend on the order in
  // which the tool writes its fields.
  const int book = table->FieldIndex("book"), chapter = table->FieldIndex("chapter"),
            verse = table->FieldIndex("verse"), text = table->FieldIndex("text");
  // Records are kept in the order they are stored, with no sorting here; the test of reading order
  // compares neighbours in this vector and would prove nothing if it were sorted first.
  for (size_t r = 0; r < table->RowCount(); ++r) {
    verses.push_back({table->IntAt(r, book), table->IntAt(r, chapter), table->IntAt(r, verse),
                      std::string(table->StringAt(r, text))});
  }
  return verses;
}

// Searches from the start and returns the first match, or null when there is no such record. The
// pointer leads into the caller's vector, so that vector must stay alive and unchanged while the
// pointer is used.
const Verse* FindVerse(const std::vector<Verse>& verses, int book, int chapter, int verse) {
  for (const Verse& v : verses) {
    if (v.Key() == std::tie(book, chapter, verse)) return &v;
  }
  return nullptr;
}

// Every (book, chapter) of the 66 the versification has.
std::set<std::pair<int, int>> ChaptersOf(const std::string& versification) {
  // The system belongs to libsword's shared manager, so nothing is freed here. The name has to be
  // one that libsword knows, such as KJV, KJVA or Synodal, because the result is used straight
  // away.
  const auto* system =
      sword::VersificationMgr::getSystemVersificationMgr()->getVersificationSystem(versification.c_str());
  std::set<std::pair<int, int>> chapters;
  for (int b = 0; b < system->getBookCount(); ++b) {
    const int number = BookNumber(system->getBook(b)->getOSISName());
    // Testing the number in the loop condition makes a book outside the sixty-six add nothing:
    // Tobit in KJVA gets number 0 and its loop ends before the first turn. libsword counts books
    // from 0 here, chapters from 1.
    for (int c = 1; number && c <= system->getBook(b)->getChapterMax(); ++c) chapters.insert({number, c});
  }
  return chapters;
}

// Returns the first line with the given start, or an empty string. When a language has several
// texts, this finds the report of its first one; the line of a second text has to be looked for in
// the whole output.
std::string Line(const std::string& output, const std::string& start) {
  std::istringstream lines(output);
  for (std::string line; std::getline(lines, line);) {
    if (line.starts_with(start)) return line;
  }
  return "";
}

fs::path MakeScratch() {
  // The parent folder must exist beforehand, because mkdtemp creates just the last part of the
  // path.
  fs::create_directories(fs::path(LECTIO_TEST_BINARY_DIR) / "pack-scratch");
  // mkdtemp replaces the six X characters in place, so it needs a string it can write to, not a
  // constant. Each call gets a folder of its own, and tests running side by side do not touch each
  // other's files.
  std::string pattern = (fs::path(LECTIO_TEST_BINARY_DIR) / "pack-scratch" / "run-XXXXXX").string();
  return mkdtemp(pattern.data());
}

// One tool run over the fixture modules, shared by the tests that read its results.
class PackRun : public ::testing::Test {
 protected:
  // gtest calls this once, before the first test of the suite, so the tool runs a single time for
  // the tests below. They must treat the results as read-only, since they share them and may run
  // in another order.
  static void SetUpTestSuite() {
    dir_ = MakeScratch();
    for (const FixtureModule* m : {&kEnglish, &kRussian, &kEnglishTwo, &kKlingon}) {
      // Each module gets its own source folder and its own zip, both named after the module, so
      // the tool meets them as four separate archives.
      WriteModule(*m, dir_ / "src" / m->name);
      ASSERT_TRUE(ZipFolder(dir_ / "src" / m->name, dir_ / "zips" / (m->name + ".zip")));
    }
    const std::string menus = std::string(LECTIO_SOURCE_DIR) + "/data/menus/";
    // The names readers write, beside the config: they win over the locale's.
    fs::create_directories(dir_ / "references");
    // These lines give a book number and then its names, of which the first is the one expected in
    // the book table. Just books 22 and 9 are listed for Russian, so its other names have to come
    // from the locale, and one run covers both sources.
    WriteFile(dir_ / "references" / "Russian.txt", "# made up\n22: Песнь Песней, Песн\n9: 1 Царств, 1Цар\n");
    WriteFile(dir_ / "references" / "English.txt", "66: Revelation, Rev\n9: 1 Samuel\n");
    // German names a module that is in no zip and Italian names none; neither is marked required,
    // so both may end in a warning without failing the run. Korean has a menu file but no entry
    // among the languages, which shows that menus are imported independently of texts.
    WriteFile(dir_ / "languages.json",
              R"({"menus": {"English": ")" + menus + R"(english.csv", "Korean": ")" + menus + R"(korean.csv"},
                  "languages": [
                    {"language": "English", "module": "LxEng", "required": true},
                    {"language": "Russian", "module": "LxRus"},
                    {"language": "German", "module": "LxAbsent"},
                    {"language": "Italian", "module": null}]})");
    // Exit code, output and error text are kept together in run_, so the tests can check what the
    // tool reported as well as the files it left under dir_ / "out".
    run_ = RunProgram({LECTIO_PACK_EXE, "--out", (dir_ / "out").string(), "--zips", (dir_ / "zips").string(),
                       "--config", (dir_ / "languages.json").string(), "--level", "3"},
                      dir_, IsolatedSword(dir_));
  }
  // The folder is removed after failed tests too, which is why the checks print the tool's output
  // or the record concerned: the files are no longer there to look at.
  static void TearDownTestSuite() { fs::remove_all(dir_); }

  static fs::path Out(const std::string& file) { return dir_ / "out" / file; }

  // Both are static because gtest builds a new fixture object for each test, while the folder and
  // the run's result must last for the whole suite.
  static inline fs::path dir_;
  static inline RunResult run_;
};

TEST_F(PackRun, ReportsOneLinePerLanguageAndSkipsLanguagesWithoutAModule) {
  ASSERT_EQ(run_.exitCode, 0) << run_.err;
  // The counts follow from the fixture. One record for verse 1 of each of 1189 chapters, plus
  // Genesis 1:2, 1:3, 2:2 and Revelation 22:21, makes 1193. Seven of the 31102 verses have text of
  // their own, which leaves 31095 empty. Text is found in Genesis, Matthew and Revelation, so 63
  // books have none, and Tobit is the one book left out.
  EXPECT_EQ(Line(run_.out, "English: "),
            "English: 66 books, 1189 chapters, 1193 verses, 31095 empty verses (1 bridged), 63 books without text, "
            "1 books outside the 66 left out [LxEng, KJVA versification; data_bible_english.lar " +
                std::to_string(fs::file_size(Out("data_bible_english.lar"))) + " bytes]");
  const size_t russianChapters = ChaptersOf("Synodal").size();
  // The four extra records are Hebrews 13:25, Romans 14:24 and 3 John 1:14 and 1:15. The other
  // Russian fixture verses are each verse 1 of a chapter, already counted with the chapters.
  EXPECT_TRUE(Line(run_.out, "Russian: ")
                  .starts_with("Russian: 66 books, " + std::to_string(russianChapters) + " chapters, " +
                               std::to_string(russianChapters + 4) + " verses, "))
      << run_.out;
  EXPECT_EQ(Line(run_.out, "Russian: ").find("left out"), std::string::npos) << "Tobit has no text here";

  // The same missing-module message starts with "error:" when the language is marked required;
  // PackFailure below checks that side.
  EXPECT_NE(run_.err.find("warning: German: module LxAbsent is neither installed nor in"), std::string::npos);
  EXPECT_NE(run_.err.find("warning: Italian: no module configured, skipped"), std::string::npos);
  EXPECT_FALSE(fs::exists(Out("data_bible_german.lar")));
  EXPECT_FALSE(fs::exists(Out("data_bible_italian.lar")));

  std::string error;
  const auto catalogue = archives::Archive::FromFile(Out("Linux.lar"), &error);
  ASSERT_TRUE(catalogue) << error;
  const auto* names = catalogue->Find(archives::kCatalogueAsset);
  ASSERT_TRUE(names);
  // The order is part of what is checked: menus, then the first text of each language with its
  // book names, then the further texts, and last the list of texts. The skipped languages and the
  // Klingon module must leave no entry.
  EXPECT_EQ(std::string(names->begin(), names->end()),
            "data_bible_menus_english.lar\ndata_bible_menus_korean.lar\ndata_bible_english.lar\n"
            "data_bible_bookname_english.lar\ndata_bible_russian.lar\ndata_bible_bookname_russian.lar\n"
            "data_bible_english_2.lar\ndata_bible_bookname_english_2.lar\ndata_bible_texts.lar\n");
}

TEST_F(PackRun, EveryOtherTextIsOfferedBesideItsLanguagesFirstInTheTextCatalogue) {
  ASSERT_EQ(run_.exitCode, 0) << run_.err;
  std::string error;
  const std::vector<TextEntry> texts = ReadTextCatalogue(dir_ / "out", &error);
  // The size is asserted, not just expected, because the loop below uses the same index for the
  // three expected rows.
  ASSERT_EQ(texts.size(), 3u) << error;
  // A further text follows the first texts of both languages and gets slot 2 in its own. LxEng and
  // LxRus set no abbreviation, so their module name stands in for it, while LxEngTwo brings LXT
  // from its conf.
  const std::tuple<std::string, int, std::string, std::string, std::string> want[] = {
      {"English", 1, "LxEng", "LxEng", "KJVA"},
      {"Russian", 1, "LxRus", "LxRus", "Synodal"},
      {"English", 2, "LxEngTwo", "LXT", "KJV"},
  };
  for (size_t i = 0; i < texts.size(); ++i) {
    const TextEntry& t = texts[i];
    EXPECT_EQ(std::tie(t.language, t.slot, t.module, t.abbreviation, t.versification), want[i]) << i;
    EXPECT_EQ(t.name, "Made-up test module");
  }
  EXPECT_EQ(texts[2].Label(), "Made-up test module — LXT");
  // John 3:16 is the one verse here that is not verse 1 of its chapter, so 1189 + 1 = 1190
  // records, and 31102 - 2 = 31100 verses are empty. The whole output is searched because Line
  // would stop at the report on LxEng.
  EXPECT_NE(run_.out.find("English: 66 books, 1189 chapters, 1190 verses, 31100 empty verses, 64 books without text "
                          "[LxEngTwo, KJV "
                          "versification; data_bible_english_2.lar "),
            std::string::npos)
      << run_.out;
  EXPECT_NE(run_.err.find("warning: module LxTlh (Lang=tlh) is in no configured language, skipped"), std::string::npos)
      << run_.err;

  // The reader's store reads the numbered sets as its language's classes.
  const auto verses =
      std::dynamic_pointer_cast<Data_Bible_English>(ReadDataSet(dir_ / "out", "Data_Bible_English_2", &error));
  // The cast gives null when the set could not be read and also when it was read as another class,
  // so this one check covers both; in the second case the error text may say nothing.
  ASSERT_TRUE(verses) << error;
  const auto first = ReadVerses(Out("data_bible_english_2.lar"), "Data_Bible_English_2");
  const Verse* opening = FindVerse(first, 1, 1, 1);
  ASSERT_TRUE(opening);
  EXPECT_EQ(opening->text, "Another made-up opening.");
  EXPECT_TRUE(std::dynamic_pointer_cast<Data_Bible_BookName_English>(
      ReadDataSet(dir_ / "out", "Data_Bible_BookName_English_2", &error)))
      << error;
}

TEST_F(PackRun, VerseTextIsPlainWithWordSpacesAndCharactersKept) {
  const auto english = ReadVerses(Out("data_bible_english.lar"), "Data_Bible_English");
  const auto russian = ReadVerses(Out("data_bible_russian.lar"), "Data_Bible_Russian");
  // In Genesis 1:1 the heading and the note go, and the line break with its two spaces becomes one
  // space. In 1:2 entities turn into characters, and the resulting < and > are not taken for tags;
  // &#x2015; and &#8213; are the same character, once in hex and once in decimal, and the no-break
  // space stays one. In 3:1 markup that arrives escaped is removed as well, with the words of its
  // note and title, and so is the \nd marker.
  const std::tuple<const std::vector<Verse>*, int, int, int, std::string> cases[] = {
      {&english, 1, 1, 1, "First words of the fixture."},
      {&english, 1, 1, 2, "Salt & light, 1 < 2 > 0, \"quoted\"\u2015dash\u2015bar\u00A0end."},
      {&english, 1, 3, 1, "Made-up words go on, glued the made-up NAME stays."},
      {&english, 40, 1, 1, "New covenant opening."},
      {&english, 66, 22, 21, "Last words."},
      {&russian, 1, 1, 1, "Вымышленный текст для проверки."},
  };
  for (const auto& [verses, book, chapter, verse, text] : cases) {
    const Verse* found = FindVerse(*verses, book, chapter, verse);
    ASSERT_TRUE(found) << book << " " << chapter << ":" << verse;
    EXPECT_EQ(found->text, text);
  }
  // The bridged verse shows its text once, under the verse that holds it.
  EXPECT_EQ(FindVerse(english, 1, 1, 3)->text, "Source of a bridge.");
  // A bridged verse has no record at all. That differs from an empty verse 1, for which a record
  // with empty text is written so that its chapter exists.
  EXPECT_FALSE(FindVerse(english, 1, 1, 4));
}

TEST_F(PackRun, BooksAreNumberedByOsisIdInReadingOrderWithoutOtherBooks) {
  const auto english = ReadVerses(Out("data_bible_english.lar"), "Data_Bible_English");
  const auto russian = ReadVerses(Out("data_bible_russian.lar"), "Data_Bible_Russian");
  for (const auto* verses : {&english, &russian}) {
    // An empty list would pass the loop below without a single check, so it is ruled out first.
    ASSERT_FALSE(verses->empty());
    for (size_t i = 0; i < verses->size(); ++i) {
      ASSERT_TRUE((*verses)[i].book >= 1 && (*verses)[i].book <= 66);
      if (i) {
        // Strictly less than, not less or equal: this proves both the reading order and that no
        // verse is stored twice.
        ASSERT_LT((*verses)[i - 1].Key(), (*verses)[i].Key()) << "record " << i;
      }
    }
  }
  // Tobit is looked for by its words because it has no number among the sixty-six; had it slipped
  // in, it could stand under any book.
  for (const Verse& v : english) EXPECT_NE(v.text, "A book outside the sixty-six.");
  // James must be book 59 and Hebrews 58, as in kBookOrder, although Synodal itself places James
  // earlier; a tool that counted along the module's own order would fail here.
  EXPECT_EQ(FindVerse(russian, BookNumber("Jas"), 1, 1)->text, "Начало послания.");
  EXPECT_EQ(FindVerse(russian, BookNumber("Heb"), 13, 25)->text, "Конец послания.");

  const auto names = ReadTable(Out("data_bible_bookname_english.lar"), "Data_Bible_BookName_English");
  ASSERT_TRUE(names);
  // Each of the 66 books is named, even the 63 without text. The count also guards the fixed rows
  // read below, where the row is the book number less one: row 39 is Matthew, row 8 is 1 Samuel.
  ASSERT_EQ(names->RowCount(), 66u);
  const int book = names->FieldIndex("book"), name = names->FieldIndex("book_name");
  for (size_t r = 0; r < 66; ++r) EXPECT_EQ(names->IntAt(r, book), static_cast<int>(r) + 1);
  EXPECT_EQ(names->StringAt(0, name), "Genesis");
  EXPECT_EQ(names->StringAt(39, name), "Matthew");
  EXPECT_EQ(names->StringAt(8, name), "1 Samuel") << "the language's own table, not SWORD's \"I Samuel\"";
  EXPECT_EQ(names->StringAt(65, name), "Revelation");
  EXPECT_EQ(names->StringAt(0, names->FieldIndex("testament")), "OT");
  EXPECT_EQ(names->StringAt(65, names->FieldIndex("composition")), "Prophecy");

  // Names come from the language's table where it has one, else from its SWORD locale.
  const auto russianNames = ReadTable(Out("data_bible_bookname_russian.lar"), "Data_Bible_BookName_Russian");
  ASSERT_TRUE(russianNames);
  ASSERT_EQ(russianNames->RowCount(), 66u);
  // Genesis and James, rows 0 and 58, are not in the made-up Russian.txt and so show the locale's
  // names; rows 21 and 8 are books 22 and 9, which that file does list.
  EXPECT_EQ(russianNames->StringAt(0, russianNames->FieldIndex("book_name")), "Бытие");
  EXPECT_EQ(russianNames->StringAt(58, russianNames->FieldIndex("book_name")), "Иакова");
  EXPECT_EQ(russianNames->StringAt(21, russianNames->FieldIndex("book_name")), "Песнь Песней");
  EXPECT_EQ(russianNames->StringAt(8, russianNames->FieldIndex("book_name")), "1 Царств");
}

TEST_F(PackRun, EachVerseCarriesItsKjvPlacesAsLibswordMapsThem) {
  using Places = std::vector<std::pair<int, int>>;
  // Reads the stored reference of one verse and returns its places in the KJV as chapter and verse
  // pairs. The book is left out of the result, since the cases below stay within the same book.
  const auto placesOf = [](const std::string& file, const std::string& asset, int book, int chapter, int verse) {
    const auto table = ReadTable(Out(file), asset);
    Places places;
    if (!table) return places;
    const int b = table->FieldIndex("book"), c = table->FieldIndex("chapter"), v = table->FieldIndex("verse"),
              code = table->FieldIndex("reference");
    EXPECT_GE(code, 0) << file;
    for (size_t r = 0; r < table->RowCount(); ++r) {
      if (table->IntAt(r, b) != book || table->IntAt(r, c) != chapter || table->IntAt(r, v) != verse) continue;
      int32_t rc = 0, rv = 0, n = 0;
      const int32_t at = table->IntAt(r, code);
      // This value marks a verse whose place in the KJV is its own chapter and verse, so there is
      // nothing to unpack.
      if (at == kOwnReference) return Places{{chapter, verse}};
      // A reference unpacks to a chapter, a first verse and a count, so it can name a run within
      // one chapter: chapter 23, verse 0, count 2 gives 23:0 and 23:1. When it does not unpack,
      // the list stays empty, which is what Psalm 151 expects.
      if (UnpackReference(at, &rc, &rv, &n)) {
        for (int k = 0; k < n; ++k) places.push_back({rc, rv + k});
      }
      return places;
    }
    // A missing record is reported here because the empty list returned after it would otherwise
    // look just like a verse with no partner in the KJV.
    ADD_FAILURE() << file << " lacks " << book << " " << chapter << ":" << verse;
    return places;
  };
  const struct {
    const char* osis;
    int chapter, verse;
    Places kjv;
  } russian[] = {
      {"Ps", 22, 1, {{23, 0}, {23, 1}}},  // the title (verse 0 in the KJV) and the first verse
      {"Ps", 23, 1, {{24, 0}, {24, 1}}},
      {"Rom", 14, 24, {{16, 25}}},
      {"3John", 1, 14, {{1, 14}}},
      {"3John", 1, 15, {{1, 14}}},  // the KJV's 1:14 is two verses here
      {"Ps", 151, 1, {}},           // no partner in the KJV
      {"Jas", 1, 1, {{1, 1}}},
  };
  const auto* synodal = sword::VersificationMgr::getSystemVersificationMgr()->getVersificationSystem("Synodal");
  const auto* kjv = sword::VersificationMgr::getSystemVersificationMgr()->getVersificationSystem("KJV");
  for (const auto& c : russian) {
    SCOPED_TRACE(std::string(c.osis) + " " + std::to_string(c.chapter) + ":" + std::to_string(c.verse));
    EXPECT_EQ(placesOf("data_bible_russian.lar", "Data_Bible_Russian", BookNumber(c.osis), c.chapter, c.verse), c.kjv);
    // The table is libsword's mapping.
    const char* book = c.osis;
    // translateVerse writes its answer through these pointers, so it works on copies and the
    // expected case stays unchanged.
    int chapter = c.chapter, verse = c.verse, end = 0;
    synodal->translateVerse(kjv, &book, &chapter, &verse, &end);
    // libsword's answer is compared with the first place alone: for Psalm 22:1 that is 23:0, the
    // start of the run. Psalm 151 has no place to compare, so it is passed over.
    if (!c.kjv.empty()) {
      EXPECT_EQ(std::pair(chapter, verse), c.kjv.front());
    }
  }
  // A verse bridged with the next covers both places; the rest keep their own.
  EXPECT_EQ(placesOf("data_bible_english.lar", "Data_Bible_English", 1, 1, 3), (Places{{1, 3}, {1, 4}}));
  // Genesis 1:4 has no record, so 1:3 has to answer for both; 1:2 must not reach beyond itself.
  // The helper gives the same single pair for the own-place marker and for a run of one, so this
  // does not fix which of them is stored.
  EXPECT_EQ(placesOf("data_bible_english.lar", "Data_Bible_English", 1, 1, 2), (Places{{1, 2}}));
  // The numbering system is recorded with the text.
  for (const auto& [file, asset, system] :
       {std::tuple{"data_bible_bookname_english.lar", "Data_Bible_BookName_English", "KJVA"},
        std::tuple{"data_bible_bookname_russian.lar", "Data_Bible_BookName_Russian", "Synodal"}}) {
    const auto names = ReadTable(Out(file), asset);
    ASSERT_TRUE(names);
    EXPECT_EQ(names->StringAt(0, names->FieldIndex("versification")), system);
  }
}

TEST_F(PackRun, EveryChapterKeepsAVerseOneRecord) {
  for (const auto& [file, asset, versification] :
       {std::tuple{"data_bible_english.lar", "Data_Bible_English", "KJVA"},
        std::tuple{"data_bible_russian.lar", "Data_Bible_Russian", "Synodal"}}) {
    std::set<std::pair<int, int>> firstVerses;
    for (const Verse& v : ReadVerses(Out(file), asset)) {
      if (v.verse == 1) {
        // insert reports false when the pair is already there, so a second verse 1 record for the
        // same chapter fails here, before the set would hide it.
        EXPECT_TRUE(firstVerses.insert({v.book, v.chapter}).second);
      }
    }
    // Comparing whole sets catches a chapter that lacks its record as well as one that the
    // versification does not have.
    EXPECT_EQ(firstVerses, ChaptersOf(versification)) << versification;
  }
  // A check on the helper itself against a fixed number, so that the comparison above does not
  // rest on ChaptersOf alone.
  EXPECT_EQ(ChaptersOf("KJVA").size(), 1189u);
  const auto english = ReadVerses(Out("data_bible_english.lar"), "Data_Bible_English");
  // Three ways for a chapter to lack a first verse: Genesis 2 starts at verse 2, Exodus has no
  // text at all, and Revelation 22 has just its last verse. Each still has a verse 1 record, with
  // empty text.
  for (const auto& [book, chapter] : {std::pair{1, 2}, std::pair{2, 1}, std::pair{66, 22}}) {
    ASSERT_TRUE(FindVerse(english, book, chapter, 1));
    EXPECT_EQ(FindVerse(english, book, chapter, 1)->text, "");
  }
}

TEST_F(PackRun, ImportsTheFourMenuEntriesOfEachMenuLanguage) {
  EXPECT_NE(run_.out.find("Data_Bible_Menus_English: 4 menu entries\n"), std::string::npos);
  EXPECT_NE(run_.out.find("Data_Bible_Menus_Korean: 4 menu entries\n"), std::string::npos);
  for (const std::string language : {"English", "Korean"}) {
    // File names are in lower case while the asset inside keeps its capitals, so the language is
    // lowered for the one and left as it is for the other.
    const auto table = ReadTable(Out("data_bible_menus_" + Lower(language) + ".lar"), "Data_Bible_Menus_" + language);
    ASSERT_TRUE(table);
    ASSERT_EQ(table->RowCount(), 4u);
    for (size_t r = 0; r < 4; ++r) {
      EXPECT_EQ(table->IntAt(r, table->FieldIndex("index")), static_cast<int>(r) + 1);
      EXPECT_FALSE(table->StringAt(r, table->FieldIndex("menu_name")).empty());
    }
  }
  const auto english = ReadTable(Out("data_bible_menus_english.lar"), "Data_Bible_Menus_English");
  ASSERT_TRUE(english);
  const int name = english->FieldIndex("menu_name");
  EXPECT_EQ(english->StringAt(0, name), "Verse Mode");
  EXPECT_EQ(english->StringAt(1, name), "Chapter Mode");
  EXPECT_EQ(english->StringAt(2, name), "Bookmarks");
}

// A module the config requires that is missing or unreadable fails the run.
TEST(PackFailure, RequiredModuleMissingOrUnreadableExitsNonZero) {
  const fs::path dir = MakeScratch();
  WriteFile(dir / "zips" / "LxBroken.zip", "not a zip at all");
  // Only a conf, no data files.
  WriteFile(dir / "src" / "LxEmpty" / "mods.d" / "lxempty.conf",
            "[LxEmpty]\nDataPath=./modules/texts/rawtext/lxempty/\nModDrv=RawText\nSourceType=OSIS\n");
  // The folder named by DataPath exists but holds nothing, so this case fails on the absent data
  // files and not on a wrong path.
  fs::create_directories(dir / "src" / "LxEmpty" / "modules" / "texts" / "rawtext" / "lxempty");
  ASSERT_TRUE(ZipFolder(dir / "src" / "LxEmpty", dir / "zips" / "LxEmpty.zip"));
  // A conf that sends the reader to files outside its zip.
  WriteFile(dir / "src" / "LxOutside" / "mods.d" / "lxoutside.conf",
            "[LxOutside]\nDataPath=./../../../\nModDrv=RawText\nSourceType=OSIS\n");
  fs::create_directories(dir / "src" / "LxOutside" / "modules");
  ASSERT_TRUE(ZipFolder(dir / "src" / "LxOutside", dir / "zips" / "LxOutside.zip"));

  // Data files that are links to another module's (or any) files: the zip stores the links.
  WriteFile(dir / "src" / "LxLinked" / "mods.d" / "lxlinked.conf",
            "[LxLinked]\nDataPath=./modules/texts/rawtext/lxlinked/\nModDrv=RawText\nSourceType=OSIS\n");
  fs::create_directories(dir / "src" / "LxLinked" / "modules" / "texts" / "rawtext" / "lxlinked");
  // The four links take the names of a RawText module's data and index files, so the module looks
  // complete until the links are noticed.
  for (const char* file : {"ot", "ot.vss", "nt", "nt.vss"})
    fs::create_symlink(dir / "src" / "LxEmpty" / "mods.d" / "lxempty.conf",
                       dir / "src" / "LxLinked" / "modules" / "texts" / "rawtext" / "lxlinked" / file);
  fs::create_directories(dir / "zips");
  // zip is called directly for its -y option, which stores links as links; without it the files
  // they lead to would be packed and there would be no link left to refuse. The archive's path is
  // made absolute because the program works from the module's folder.
  ASSERT_EQ(RunProgram({"zip", "-qry", fs::absolute(dir / "zips" / "LxLinked.zip").string(), "mods.d", "modules"},
                       dir / "src" / "LxLinked")
                .exitCode,
            0);

  // Each module must fail for its own reason. A non-zero exit could have many causes, so the loop
  // looks for the message as well.
  const std::pair<std::string, std::string> cases[] = {
      {"LxAbsent", "error: English: module LxAbsent is neither installed nor in"},
      {"LxLinked", "holds a symbolic link (modules/texts/rawtext/lxlinked/"},
      {"LxBroken", "error: English: unzip failed on"},
      {"LxEmpty", "error: English: module LxEmpty from"},
      {"LxOutside", "LxOutside points its data outside the zip"},
  };
  for (const auto& [module, message] : cases) {
    WriteFile(dir / "languages.json",
              R"({"languages": [{"language": "English", "module": ")" + module + R"(", "required": true}]})");
    const RunResult run = RunProgram({LECTIO_PACK_EXE, "--out", (dir / "out").string(), "--zips",
                                      (dir / "zips").string(), "--config", (dir / "languages.json").string()},
                                     dir, IsolatedSword(dir));
    EXPECT_NE(run.exitCode, 0) << module;
    EXPECT_NE(run.err.find(message), std::string::npos) << module << ": " << run.err;
    // The cases share one output folder, so this also shows that no earlier failed run left a
    // Bible archive behind.
    EXPECT_FALSE(fs::exists(dir / "out" / "data_bible_english.lar")) << module;
  }
  fs::remove_all(dir);
}

// A language whose module is missing, or that has none configured, takes a Bible text whose conf
// names the language: from the zips it is given, or installed in the user's SWORD folder.
TEST(PackByLanguage, FindsAnItalianModuleByItsConfLanguage) {
  const FixtureModule italian{
      "LxIta",
      "KJV",
      "OSIS",
      "it",
      "",
      {{"Gen", 1, 1, "Parole inventate del primo versetto."}, {"John", 3, 16, "Un altro versetto inventato."}}};
  const fs::path dir = MakeScratch();
  WriteModule(kEnglish, dir / "src" / kEnglish.name);
  ASSERT_TRUE(ZipFolder(dir / "src" / kEnglish.name, dir / "zips" / "LxEng.zip"));
  WriteModule(italian, dir / "src" / italian.name);
  // The zip is not named after the module, so it can be found just by reading the conf inside it.
  ASSERT_TRUE(ZipFolder(dir / "src" / italian.name, dir / "zips-it" / "Another.zip"));
  // The installed copy is present in both cases. The first one still expects the zip to be named
  // as the source, so a matching zip is preferred over an installed module.
  WriteModule(italian, dir / "home" / ".sword");

  const struct {
    // Pasted into the JSON as it stands, which is why null has no quotes and a module name carries
    // its own.
    const char* italianModule;  // as configured
    const char* zips;
    std::string says;
  } cases[] = {
      {"null", "zips-it",
       "Italian: no module configured; using LxIta (Lang=it) from " + (dir / "zips-it" / "Another.zip").string()},
      {"\"LxGone\"", "zips", "Italian: module LxGone is missing; using LxIta (Lang=it) from installed"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.italianModule);
    // Without this, the archives of the first case could satisfy the checks of the second.
    fs::remove_all(dir / "out");
    WriteFile(dir / "languages.json", std::string(R"({"languages": [{"language": "English", "module": "LxEng"},)") +
                                          R"({"language": "Italian", "module": )" + c.italianModule + "}]}");
    // English travels in the second case's zips only; the first run imports Italian alone.
    const RunResult run =
        RunProgram({LECTIO_PACK_EXE, "--out", (dir / "out").string(), "--zips", (dir / c.zips).string(), "--config",
                    (dir / "languages.json").string(), "--level", "1"},
                   dir, IsolatedSword(dir));
    // In the first case LxEng is in neither place, but English is not marked required, so the run
    // must still succeed.
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.out.find(c.says + "\n"), std::string::npos) << run.out;
    const auto verses = ReadVerses(dir / "out" / "data_bible_italian.lar", "Data_Bible_Italian");
    ASSERT_TRUE(FindVerse(verses, 1, 1, 1));
    EXPECT_EQ(FindVerse(verses, 1, 1, 1)->text, "Parole inventate del primo versetto.");
    EXPECT_EQ(FindVerse(verses, 43, 3, 16)->text, "Un altro versetto inventato.");
    const auto names = ReadTable(dir / "out" / "data_bible_bookname_italian.lar", "Data_Bible_BookName_Italian");
    ASSERT_TRUE(names);
    ASSERT_EQ(names->RowCount(), 66u);
    // This run has no references folder beside its config, so the name comes from the Italian
    // locale.
    EXPECT_EQ(names->StringAt(0, names->FieldIndex("book_name")), "Genesi");
    EXPECT_NE(Line(run.out, "Italian: 66 books").find("[LxIta, KJV versification"), std::string::npos) << run.out;
  }
  fs::remove_all(dir);
}

// A psalm's title goes apart from its verse however the module marks it: as the psalm's title kept
// in the verse, as a heading before it, or inside the pre-verse milestone; the store shows it
// over its verse. A heading after the verse's words, or outside the Psalms, goes as before.
TEST(PackPsalmTitles, TitlesAreKeptApartFromTheirVerseAndShownOverIt) {
  // Genesis 1:1 and Psalm 4:1 carry the same kind of heading, so that the book alone decides.
  // Psalm 3 has its title inside the verse, Psalms 5, 7 and 119 have theirs within the pre-verse
  // milestone, and Psalm 6 has one after its first words. Psalm 7's is marked as an editor's
  // heading, and 119:9 stands over a verse in mid-chapter.
  const FixtureModule psalms{
      "LxPsa",
      "KJV",
      "OSIS",
      "en",
      "",
      {{"Gen", 1, 1, "<title subType=\"x-preverse\" type=\"section\">Not a psalm</title>Made-up opening."},
       {"Ps", 3, 1, "<title canonical=\"true\" type=\"psalm\">A made-up <w lemma=\"x\">title</w></title> First words."},
       {"Ps", 3, 2, "Second words."},
       {"Ps", 4, 1, "<title subType=\"x-preverse\" type=\"section\">Another made-up title</title> Its words."},
       {"Ps", 5, 1,
        "<div type=\"x-milestone\" subType=\"x-preverse\" sID=\"pv1\"/><title canonical=\"true\" type=\"psalm\">A "
        "third title</title> <lg sID=\"g1\"/><div type=\"x-milestone\" subType=\"x-preverse\" eID=\"pv1\"/>Third words."},
       {"Ps", 6, 1, "Words before <title type=\"psalm\">a late title</title> and after."},
       {"Ps", 7, 1,
        "<div type=\"x-milestone\" subType=\"x-preverse\" sID=\"pv3\"/><title type=\"x-s\">An editor's heading</title>"
        "<div type=\"x-milestone\" subType=\"x-preverse\" eID=\"pv3\"/>Seventh words."},
       {"Ps", 119, 9,
        "<div type=\"x-milestone\" subType=\"x-preverse\" sID=\"pv2\"/><title><foreign>BETH</foreign></title>"
        "<div type=\"x-milestone\" subType=\"x-preverse\" eID=\"pv2\"/>A stanza's words."}}};
  const fs::path dir = MakeScratch();
  WriteModule(psalms, dir / "src" / psalms.name);
  ASSERT_TRUE(ZipFolder(dir / "src" / psalms.name, dir / "zips" / "LxPsa.zip"));
  WriteFile(dir / "languages.json",
            R"({"menus": {"English": ")" + std::string(LECTIO_SOURCE_DIR) +
                R"(/data/menus/english.csv"}, "languages": [{"language": "English", "module": "LxPsa"}]})");
  const RunResult run = RunProgram({LECTIO_PACK_EXE, "--out", (dir / "out").string(), "--zips", (dir / "zips").string(),
                                    "--config", (dir / "languages.json").string(), "--level", "1"},
                                   dir, IsolatedSword(dir));
  ASSERT_EQ(run.exitCode, 0) << run.err;
  DBBible::Info info;
  std::string error;
  ASSERT_TRUE(LoadStore(dir / "out", 10, info, &error)) << error;
  // FindRow gives a negative number for a verse that is not stored; returning a marker text makes
  // the comparison fail with a readable message instead of using that number as an index.
  auto text = [&](int b, int c, int v) {
    const int row = info.FindRow(b, c, v);
    return row < 0 ? std::string("(none)") : std::string(info.dataList().bibleList[static_cast<size_t>(row)].text);
  };
  auto title = [&](int b, int c, int v) { return std::string(info.RowTitle(info.FindRow(b, c, v))); };
  // A heading that does not count as a title disappears from both places: Psalm 6 reads "Words
  // before and after." with no title, and Genesis 1:1 and Psalm 7:1 keep just their words.
  const struct {
    int b, c, v;
    std::string text, title;
  } cases[] = {
      {19, 3, 1, "First words.", "A made-up title"},     {19, 3, 2, "Second words.", ""},
      {19, 4, 1, "Its words.", "Another made-up title"}, {19, 5, 1, "Third words.", "A third title"},
      {19, 6, 1, "Words before and after.", ""},         {19, 7, 1, "Seventh words.", ""},
      {19, 119, 9, "A stanza's words.", "BETH"},         {1, 1, 1, "Made-up opening.", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.b) + " " + std::to_string(c.c) + ":" + std::to_string(c.v));
    EXPECT_EQ(text(c.b, c.c, c.v), c.text);
    EXPECT_EQ(title(c.b, c.c, c.v), c.title);
  }
  EXPECT_EQ(info.ChapterTitle(19, 3), "A made-up title");
  // The title in Psalm 119 belongs to verse 9, so it is not taken for the title of the whole
  // chapter.
  EXPECT_EQ(info.ChapterTitle(19, 119), "");
  // Over its verse, on a line of its own, in the chapter and in the verse's row.
  EXPECT_TRUE(info.GetChpaterContent(19, 3).starts_with("[7A4A2E]A made-up title[-]\n[sup]"))
      << info.GetChpaterContent(19, 3);
  // The line break in front shows that a title in mid-chapter starts a new line after the verses
  // before it, and directly above its own verse number.
  EXPECT_NE(info.GetChpaterContent(19, 119).find("\n[7A4A2E]BETH[-]\n[sup][00FF00]9[-]"), std::string::npos)
      << info.GetChpaterContent(19, 119);
  EXPECT_TRUE(info.GetText(info.FindRow(19, 4, 1)).starts_with("[7A4A2E]Another made-up title[-]\n[url=19|4|1]"))
      << info.GetText(info.FindRow(19, 4, 1));
  // A verse without a title gets no coloured line and no empty one: its row starts at once with
  // the link, which carries book, chapter and verse.
  EXPECT_EQ(info.GetText(info.FindRow(19, 3, 2)), "[url=19|3|2]Second words.[/url]");
  fs::remove_all(dir);
}

TEST(PackByLanguage, ConfLanguageTags) {
  // Upper and lower case, "_" and "-" count as the same, and a region after the language is
  // ignored, so "IT_it" is Italian. Chinese needs more: Hans or CN means Chinese_S, Hant or TW
  // means Chinese_T, and a bare "zh" matches neither. An empty tag and a language the tool does
  // not know match nothing.
  const std::tuple<const char*, const char*, bool> cases[] = {
      {"Italian", "it", true},         {"Italian", "it-IT", true},     {"Italian", "IT_it", true},
      {"Italian", "id", false},        {"Chinese_S", "zh-Hans", true}, {"Chinese_S", "zh_CN", true},
      {"Chinese_S", "zh-Hant", false}, {"Chinese_T", "zh-Hant", true}, {"Chinese_T", "zh-TW", true},
      {"Chinese_T", "zh", false},      {"Chinese_S", "zh", false},     {"Portuguese", "pt-BR", true},
      {"English", "", false},          {"Klingon", "tlh", false},
  };
  for (const auto& [language, tag, matches] : cases)
    EXPECT_EQ(LanguageTagMatches(language, tag), matches) << language << " " << tag;
}

// Without --out a user imports into their own data folder, where the reader looks for texts.
TEST(PackDefaults, WithoutOutWritesIntoTheUsersDataFolder) {
  const fs::path dir = MakeScratch();
  WriteModule(kRussian, dir / "src" / kRussian.name);
  ASSERT_TRUE(ZipFolder(dir / "src" / kRussian.name, dir / "zips" / (kRussian.name + ".zip")));
  WriteFile(dir / "languages.json", R"({"languages": [{"language": "Russian", "module": "LxRus", "required": true}]})");
  // The variable has to be set before the tool starts, and it stays set until the end of the test.
  // No --out is given below, so the output path expected at the end is built from this folder.
  const lectio::testing::ScopedEnv home("XDG_DATA_HOME", (dir / "data").string());
  const RunResult run = RunProgram({LECTIO_PACK_EXE, "--zips", (dir / "zips").string(), "--config",
                                    (dir / "languages.json").string(), "--level", "1"},
                                   dir, IsolatedSword(dir));
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const fs::path out = dir / "data" / "lectio" / "AssetBundles" / "Linux";
  EXPECT_TRUE(fs::is_regular_file(out / "data_bible_russian.lar"));
  EXPECT_TRUE(fs::is_regular_file(out / "Linux.lar"));
  fs::remove_all(dir);
}

TEST(MenuCsv, ReadsQuotedFieldsAndRefusesMalformedFiles) {
  const fs::path dir = MakeScratch();
  // One file with several traits at once: a byte order mark before the header, CRLF line ends, a
  // quoted field holding a comma and doubled quotes, and a blank last line. The "i" right after
  // \xBF is not a hex digit, so the escape ends where it should.
  WriteFile(dir / "good.csv", "\xEF\xBB\xBFindex,menu_name\r\n1,Verse Mode\r\n2,\"Chapter, \"\"Mode\"\"\"\r\n\r\n");
  std::string error;
  const auto entries = LoadMenuCsv(dir / "good.csv", &error);
  ASSERT_TRUE(entries) << error;
  // Two entries and not three: the blank line at the end adds none.
  ASSERT_EQ(entries->size(), 2u);
  EXPECT_EQ((*entries)[0].name, "Verse Mode");
  EXPECT_EQ((*entries)[1].index, 2);
  EXPECT_EQ((*entries)[1].name, "Chapter, \"Mode\"");

  // In order: a wrong header, the same index twice, an index that is not a number, a quote left
  // open, one field too many, and a header with no entries under it.
  for (const std::string bad : {"id,name\n1,A\n", "index,menu_name\n1,A\n1,B\n", "index,menu_name\nx,A\n",
                                "index,menu_name\n1,\"A\n", "index,menu_name\n1,A,B\n", "index,menu_name\n"}) {
    WriteFile(dir / "bad.csv", bad);
    EXPECT_FALSE(LoadMenuCsv(dir / "bad.csv", &error)) << bad;
    // The message must name the file, so that a user with several menu files can tell which one
    // was refused.
    EXPECT_NE(error.find("bad.csv"), std::string::npos) << error;
  }
  fs::remove_all(dir);
}

}  // namespace
}  // namespace lectio::pack
