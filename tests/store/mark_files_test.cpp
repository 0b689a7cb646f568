// Marks files: Lectio's JSON Lines and the bookmarks XML, both ways, and files that must change
// nothing.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>
#include <tuple>

#include "platform/prefs/preference_store.hpp"
#include "store/mark_files.hpp"
#include "store/mark_store.hpp"
#include "store_fixtures.hpp"

namespace lectio {
namespace {

using prefs::PlayerPrefs;
using prefs::PreferenceStore;

// What a mark is, without the id and times a store gives it.
struct Seen {
  MarkKind kind;
  VersePlace first, last;
  std::string note;
  bool operator==(const Seen&) const = default;
  // Compares by kind, then first verse, last verse and note, so marks that start at the same verse
  // still get a fixed order. The start decides before the end: John 3:35-4:2 sorts before John
  // 4:1-3.
  bool operator<(const Seen& o) const {
    return std::tie(kind, first, last, note) < std::tie(o.kind, o.first, o.last, o.note);
  }
};

// Sorts the result, so two sets of marks compare equal whatever order a file or store gave them
// in. Duplicates stay, so a mark stored twice still makes a comparison fail. A list written by
// hand to compare with this must already be in sorted order.
std::vector<Seen> SeenOf(const std::vector<Mark>& marks) {
  std::vector<Seen> out;
  for (const Mark& m : marks) out.push_back({m.kind, m.first, m.last, m.note});
  std::sort(out.begin(), out.end());
  return out;
}

class MarkFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Each test starts on an empty store held in memory, so marks from one test can't change the
    // counts in the next.
    PlayerPrefs::Use(PreferenceStore::InMemory());
    // Made-up chapters: John 3 has 36 verses, John 4 has 54, Genesis 1 has 31.
    std::vector<storetest::Verse> verses;
    // Each tuple is book, chapter and number of verses, which makes 31 + 36 + 54 = 121 verses.
    // Tests rely on these ends: John 3:37 is out of range, and John 5 doesn't exist here.
    for (auto [b, c, n] : {std::tuple{1, 1, 31}, {43, 3, 36}, {43, 4, 54}})
      for (int v = 1; v <= n; ++v) verses.push_back({b, c, v, "made-up verse"});
    storetest::SetupEnglish(text_, verses, {{1, "Genesis"}, {43, "John"}});
    // A pointer, not a copy: text_ must stay alive and in place while bounds_ is used. Both are
    // members of the fixture, so they last for the whole test.
    bounds_.text = &text_;
  }
  void TearDown() override { PlayerPrefs::Use(PreferenceStore::InMemory()); }

  DBBible::Info text_;
  MarkBounds bounds_;
};

// A made-up file as a desktop reader writes one: nested folders, notes, each book name written
// its own way.
constexpr const char* kDesktopFile = R"(<?xml version="1.0" encoding="UTF-8"?>
<SwordBookmarks syntaxVersion="1">
 <Bookmark key="Genesis 1:1" modulename="KJV" description="" title=""/>
 <Folder caption="Gospel">
  <Bookmark key="John 3:16" modulename="KJV" description="For God so loved &amp; gave" title="Love"/>
  <Folder caption="Deeper">
   <Bookmark key="Jn 3:17" modulename="KJV" description="line one&#10;line two" title="t"/>
   <Bookmark key="JOHN 4:1-3" modulename="ASV" description="" title="only a title"/>
   <Bookmark key="Gen. 1:2" modulename="KJV"/>
   <Bookmark key="john.3.20" modulename="KJV"/>
  </Folder>
  <Bookmark key="John 3:35-4:2" modulename="KJV" description="across chapters" title=""/>
 </Folder>
</SwordBookmarks>
)";

TEST_F(MarkFilesTest, DesktopBookmarksSurviveImportExportAndImportAgain) {
  const MarkFileRead first = ReadMarksSword(kDesktopFile, bounds_);
  ASSERT_TRUE(first.error.empty()) << first.error;
  for (const auto& refused : first.refused) ADD_FAILURE() << refused.line << ": " << refused.reason;
  const std::vector<Seen> expected = SeenOf(first.marks);
  // In sorted order, not file order. The description becomes the note, with XML escapes decoded
  // (&amp;#10; is a line break); a title is used only where the description is empty, as in John
  // 4:1-3, so "Love" and "t" don't appear. Missing attributes give an empty note, and bookmarks in
  // nested folders come out beside the others.
  const std::vector<Seen> want = {
      {MarkKind::Bookmark, {1, 1, 1}, {1, 1, 1}, ""},
      {MarkKind::Bookmark, {1, 1, 2}, {1, 1, 2}, ""},
      {MarkKind::Bookmark, {43, 3, 16}, {43, 3, 16}, "For God so loved & gave"},
      {MarkKind::Bookmark, {43, 3, 17}, {43, 3, 17}, "line one\nline two"},
      {MarkKind::Bookmark, {43, 3, 20}, {43, 3, 20}, ""},
      {MarkKind::Bookmark, {43, 3, 35}, {43, 4, 2}, "across chapters"},
      {MarkKind::Bookmark, {43, 4, 1}, {43, 4, 3}, "only a title"},
  };
  EXPECT_EQ(expected, want);

  MarkStore& store = MarkStore::Get();
  const MarkImportSummary summary = ImportMarks(store, first);
  EXPECT_EQ(summary.added, want.size());
  const std::string xml = WriteMarksSword(store.List());
  // The exported text is already in xml, so nothing but that string carries the marks over to the
  // new store. The calls below ask for MarkStore::Get() again instead of using the reference taken
  // before the swap.
  PlayerPrefs::Use(PreferenceStore::InMemory());  // a fresh store
  const MarkFileRead again = ReadMarksSword(xml, bounds_);
  ASSERT_TRUE(again.error.empty()) << again.error << "\n" << xml;
  EXPECT_TRUE(again.refused.empty());
  ImportMarks(MarkStore::Get(), again);
  // Compared with the list written by hand, not with the first import, so a loss on either trip
  // shows.
  EXPECT_EQ(SeenOf(MarkStore::Get().List()), want) << xml;
}

TEST_F(MarkFilesTest, LectioFileIsWrittenAgainByteForByte) {
  // As Lectio writes it: oldest first.
  const std::string file =
      R"({"id":"c3","kind":"bookmark","ref":"Gen.1.1","numbering":"KJV","text":"KJV","created":"1999-12-31T23:59:59.999Z","changed":"2000-01-01T00:00:00.000Z"})"
      "\n"
      R"({"id":"a1","kind":"highlight","ref":"John.3.16","numbering":"KJV","text":"KJV","colour":"green","created":"2026-01-02T03:04:05.006Z","changed":"2026-01-02T03:04:05.006Z"})"
      "\n"
      R"({"id":"b2","kind":"note","ref":"John.3.35-John.4.2","numbering":"KJV","text":"English","note":"two\nlines \"quoted\" ünïcödé","created":"2026-02-01T00:00:00.000Z","changed":"2026-03-01T10:00:00.999Z"})"
      "\n";
  const MarkFileRead read = ReadMarksLectio(file, bounds_);
  ASSERT_TRUE(read.error.empty()) << read.error;
  // front() is safe to name here because the message is evaluated only when the assertion fails,
  // and then the list has an entry.
  ASSERT_TRUE(read.refused.empty()) << read.refused.front().reason;
  ImportMarks(MarkStore::Get(), read);
  // The ids run c3, a1, b2 while the created times rise, so equal bytes also show that the order
  // comes from the time and not the id. Ids, both times with their milliseconds, and the final
  // newline must all come through unchanged.
  EXPECT_EQ(WriteMarksLectio(MarkStore::Get().List()), file);
  // Imported again: the same marks, merged, nothing added.
  const MarkImportSummary again = ImportMarks(MarkStore::Get(), read);
  EXPECT_EQ(again.added, 0u);
  EXPECT_EQ(again.merged, 3u);
  EXPECT_EQ(WriteMarksLectio(MarkStore::Get().List()), file);
  // And after a restart: the table gives them back in the same order.
  storetest::ScratchDir dir;
  PlayerPrefs::Use(PreferenceStore::Open(dir.path() / "prefs.sqlite"));
  ImportMarks(MarkStore::Get(), read);
  // Saving has to come before the next line opens the file again, since the second store can know
  // only what reached the disk.
  ASSERT_TRUE(PlayerPrefs::Save());
  PlayerPrefs::Use(PreferenceStore::Open(dir.path() / "prefs.sqlite"));
  EXPECT_EQ(WriteMarksLectio(MarkStore::Get().List()), file);
  // Lets go of the file's store before dir goes out of scope at the end of the test.
  PlayerPrefs::Use(PreferenceStore::InMemory());
}

// Marks that cannot be are refused alone, with their line; the rest are read.
TEST_F(MarkFilesTest, EachRefusedLineIsNamedWithItsReason) {
  const std::string file = std::string(R"({"kind":"bookmark","ref":"John.3.16"})") + "\n" +            // 1
                           R"({"kind":"bookmark","ref":"Hezek.1.1"})" + "\n" +                         // 2
                           R"({"kind":"bookmark","ref":"John.3.37"})" + "\n" +                         // 3
                           R"({"kind":"bookmark","ref":"John.5.1"})" + "\n" +                          // 4
                           R"({"kind":"scribble","ref":"John.3.1"})" + "\n" +                          // 5
                           "not json\n" +                                                              // 6
                           R"({"kind":"highlight","ref":"John.3.2","colour":"ultraviolet"})" + "\n" +  // 7
                           R"({"kind":"note","ref":"John.3.3","note":")" + std::string(kMaxNoteBytes + 1, 'n') +
                           "\"}\n" + "\n" + R"({"kind":"bookmark","ref":"John.3.5-John.3.4"})" + "\n";  // 10
  const MarkFileRead read = ReadMarksLectio(file, bounds_);
  ASSERT_TRUE(read.error.empty()) << read.error;
  ASSERT_EQ(read.marks.size(), 1u);
  // Line numbers count from 1, and each text is only a part of the reason, so the wording around
  // it may change without breaking the test.
  const std::vector<std::pair<size_t, std::string>> want = {
      {2, "unknown book"},      {3, "ends at verse 36"}, {4, "no chapter 5"},       {5, "unknown kind"},
      {6, "not a JSON object"}, {7, "unknown colour"},   {8, "longer than 100 KB"}, {10, "ends before it starts"}};
  // Must be an ASSERT: the loop below indexes read.refused by the size of want.
  ASSERT_EQ(read.refused.size(), want.size());
  for (size_t i = 0; i < want.size(); ++i) {
    EXPECT_EQ(read.refused[i].line, want[i].first);
    EXPECT_NE(read.refused[i].reason.find(want[i].second), std::string::npos) << read.refused[i].reason;
  }
  const MarkImportSummary summary = ImportMarks(MarkStore::Get(), read);
  EXPECT_EQ(summary.added, 1u);
  // Lines refused while reading are carried into the import's summary as skipped: 8 here, beside
  // the 1 added.
  EXPECT_EQ(summary.skipped, want.size());
}

// A damaged or hostile file is refused whole with a clear error, and what is stored stays.
TEST_F(MarkFilesTest, DamagedAndHostileFilesChangeNothing) {
  Mark kept;
  kept.kind = MarkKind::Bookmark;
  kept.first = kept.last = {1, 1, 1};
  // The one mark that must still be there after each bad file; the count in the loop below is
  // checked against it.
  ASSERT_TRUE(MarkStore::Get().Add(kept));
  std::string millionLines;
  // Each line is valid by itself, so only the number of lines can cause the refusal.
  for (int i = 0; i < 1000000; ++i) millionLines += "{\"kind\":\"bookmark\",\"ref\":\"Gen.1.2\"}\n";
  const struct {
    std::string name, text, error;
  } cases[] = {
      {"bad XML", "<SwordBookmarks><Bookmark key=\"John 3:16\"></SwordBookmarks>", "not well-formed"},
      {"unclosed", "<SwordBookmarks><Folder caption=\"x\">", "not well-formed"},
      {"another root", "<html><Bookmark key=\"John 3:16\"/></html>", "not a bookmarks file"},
      {"entities", "<!DOCTYPE a [<!ENTITY x \"xxxxxxxx\"><!ENTITY y \"&x;&x;&x;&x;\">]><SwordBookmarks/>",
       "document type"},
      {"deep folders",
       "<SwordBookmarks>" +
           [] {
             std::string s;
             // The folders are also left unclosed, yet the expected error is about nesting: the
             // depth limit has to stop the reader before it reaches the end of the text.
             for (int i = 0; i < 100; ++i) s += "<Folder>";
             return s;
           }(),
       "nested"},
      {"huge line", std::string(kMaxMarkLineBytes + 1, 'x'), "longer than"},
      {"a million lines", millionLines, "more than"},
  };
  for (const auto& c : cases) {
    // No format is passed, so this one call takes both the XML cases and the plain lines.
    const MarkFileRead read = ReadMarks(c.text, bounds_);
    EXPECT_NE(read.error.find(c.error), std::string::npos) << c.name << ": " << read.error;
    // Holds even when good entries came before the fault: "bad XML" has a readable John 3:16, and
    // the million lines start with valid marks.
    EXPECT_TRUE(read.marks.empty()) << c.name;
    // Importing a failed read is allowed: it must hand back an error and leave the store alone.
    const MarkImportSummary summary = ImportMarks(MarkStore::Get(), read);
    EXPECT_FALSE(summary.error.empty()) << c.name;
    ASSERT_EQ(MarkStore::Get().Count(), 1u) << c.name;
  }
}

TEST_F(MarkFilesTest, AFileThatIsNoRegularFileIsRefused) {
  storetest::ScratchDir dir;
  const auto fifo = dir.path() / "marks.jsonl";
  // Opening a pipe for reading normally waits for a writer, and none comes here, so a reader that
  // opened it plainly would hang the test instead of failing it.
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  EXPECT_NE(ReadMarksFile(fifo, bounds_).error.find("not a regular file"), std::string::npos);
  EXPECT_NE(ReadMarksFile(dir.path(), bounds_).error.find("not a regular file"), std::string::npos);
  EXPECT_NE(ReadMarksFile(dir.path() / "absent", bounds_).error.find("cannot open"), std::string::npos);
}

TEST(MarkReferences, EveryFormOfAReferenceReadsAsItsVerses) {
  // The table includes names that contain another book's name: "Revelation of John" must give book
  // 66, not 43, and "III John" 64. One range runs from John into Acts, so the end may lie in
  // another book.
  const struct {
    const char* text;
    VersePlace first, last;
  } cases[] = {
      {"John 3:16", {43, 3, 16}, {43, 3, 16}},
      {"John.3.16-John.3.18", {43, 3, 16}, {43, 3, 18}},
      {"1 John 1:9", {62, 1, 9}, {62, 1, 9}},
      {"I John 1:9", {62, 1, 9}, {62, 1, 9}},
      {"III John 1:2", {64, 1, 2}, {64, 1, 2}},
      {"Song of Solomon 2:1", {22, 2, 1}, {22, 2, 1}},
      {"Revelation of John 22:21", {66, 22, 21}, {66, 22, 21}},
      {"Ps 23:1-6", {19, 23, 1}, {19, 23, 6}},
      {"John 21:25-Acts 1:2", {43, 21, 25}, {44, 1, 2}},
      {"1Cor.13.4", {46, 13, 4}, {46, 13, 4}},
  };
  for (const auto& c : cases) {
    VersePlace first, last;
    std::string why;
    // The fixture's text plays no part here, so chapters it lacks, such as John 21, are accepted.
    ASSERT_TRUE(ParseMarkReference(c.text, {}, &first, &last, &why)) << c.text << ": " << why;
    EXPECT_EQ(first, c.first) << c.text;
    EXPECT_EQ(last, c.last) << c.text;
    EXPECT_EQ(EnglishRange(first, last).empty(), false);
    VersePlace f2, l2;
    // What must survive is the verses, not the spelling: "I John 1:9" may be written differently,
    // but reading that back has to give 62, 1, 9 again. The OSIS form below is held to the same
    // rule.
    ASSERT_TRUE(ParseMarkReference(EnglishRange(first, last), {}, &f2, &l2, &why)) << EnglishRange(first, last) << why;
    EXPECT_EQ(std::pair(f2, l2), std::pair(first, last)) << EnglishRange(first, last);
    ASSERT_TRUE(ParseMarkReference(OsisRange(first, last), {}, &f2, &l2, &why)) << OsisRange(first, last) << why;
    EXPECT_EQ(std::pair(f2, l2), std::pair(first, last)) << OsisRange(first, last);
  }
}

}  // namespace
}  // namespace lectio
