// The tools' decoded store: written beside the archives on first use, mapped afterwards, and
// refused and rebuilt whenever it is damaged, truncated, foreign or stale.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <span>

#include "store/decoded_store.hpp"
#include "store/language_sets.hpp"
#include "store/store_files.hpp"
#include "store/verse_identity.hpp"
#include "store_fixtures.hpp"
#include "support/hang_guard.hpp"

namespace lectio {
namespace {

using namespace storetest;
using language::English;
using language::Korean;
namespace fs = std::filesystem;

const std::vector<Verse> kVerses{{1, 1, 1, "In the start a lamp was lit"},
                                 {1, 1, 2, "the lamp ab"},
                                 {1, 1, 3, "cd the lamp again", PackReference(1, 3, 2)},
                                 {43, 3, 16, "A made-up line for the check"}};

class DecodedStoreTest : public ::testing::Test {
 public:
  void SetUp() override {
    WriteAllLanguages(root_.path(), {}, {}, kVerses);
    dir_ = root_ / "AssetBundles" / "Linux";
  }

  // Loads English for a search (the folded texts too) and returns how it went (the note).
  std::string Load(DBBible::Info& info, bool forSearch = true) {
    std::string error, note;
    EXPECT_TRUE(LoadStoreMapped(dir_, English, info, &error, &note, forSearch)) << error;
    return note;
  }
  fs::path StoreFile() const { return dir_ / DecodedStoreName("English"); }
  // Where the folded texts end: the block checksums follow them.
  std::streamoff FoldedEnd() const {
    std::ifstream in(StoreFile(), std::ios::binary);
    uint64_t at = 0;
    in.seekg(40);
    in.read(reinterpret_cast<char*>(&at), 8);
    return static_cast<std::streamoff>(at);
  }

  ScratchDir root_;
  ScopedEnv cache_{"XDG_CACHE_HOME", (root_ / "cache").string()};
  fs::path dir_;
};

// What a store answers, for comparing a mapped one with one decoded from the archives.
std::vector<std::string> Answers(const DBBible::Info& info) {
  std::vector<std::string> out{
      std::to_string(info.GetCount_ByBible()), info.GetRealText(info.GetIndex_ForJumpToIndex(43, 3, 16)),
      info.GetBookName(0), std::to_string(info.GetCountBySearchKeyword("lamp")),
      // The texts of two verses in a row are not one text.
      std::to_string(info.GetCountBySearchKeyword("abcd")), std::to_string(info.GetCountBySearchKeyword("ab")),
      std::to_string(info.GetCountBySearchKeyword("again"))};
  for (const std::string& e : info.GetEntriesBySearchKeyword(0, 30, "the")) out.push_back(e);
  // Without regard to case, from the folded texts.
  for (const char* query : {"LAMP", "The", "lamp again", "\"start a\""}) {
    DBBible::SearchRequest request;
    request.query = query;
    const DBBible::SearchPage page = info.GetSearchPage(request, 0, 30);
    out.push_back(std::to_string(page.count));
    out.insert(out.end(), page.entries.begin(), page.entries.end());
  }
  // The verse identity goes through the store as the archives have it.
  for (const VersePlace& p : ReferencePlaces(info, {1, 1, 3})) out.push_back(std::to_string(p.verse));
  for (const VersePlace& p : VersesAtReference(info, {1, 1, 4})) out.push_back(std::to_string(p.verse));
  return out;
}

TEST_F(DecodedStoreTest, FirstUseWritesItAndLaterRunsMapItWithTheSameAnswers) {
  DBBible::Info fromArchives, mapped, lookedUp, direct;
  std::string error;
  ASSERT_TRUE(LoadStore(dir_, English, direct, &error)) << error;
  EXPECT_NE(Load(fromArchives).find("decoded the archives"), std::string::npos);
  ASSERT_TRUE(fs::exists(StoreFile()));
  EXPECT_EQ(Load(mapped).rfind("mapped ", 0), 0u);
  EXPECT_EQ(Load(lookedUp, false).rfind("mapped ", 0), 0u);
  EXPECT_EQ(Answers(mapped), Answers(direct));
  EXPECT_EQ(Answers(lookedUp), Answers(direct));
  EXPECT_EQ(Answers(fromArchives), Answers(direct));
  EXPECT_EQ(Answers(mapped)[4], "0");
  EXPECT_EQ(Answers(mapped)[3], "3");
  const std::vector<std::string> answers = Answers(mapped);
  EXPECT_EQ(std::vector<std::string>(answers.end() - 3, answers.end()), (std::vector<std::string>{"3", "4", "3"}));
}

// A run for one chapter or verse sets up that chapter's records alone and prints what the whole
// store prints; a chapter whose verses are not together in the store gets the whole verse set,
// one that is not there none.
TEST_F(DecodedStoreTest, OneChapterAloneAnswersAsTheWholeStore) {
  const std::vector<Verse> verses{{1, 1, 1, "First of one"}, {1, 1, 2, "Second of one"}, {1, 2, 1, "Two, early"},
                                  {2, 1, 1, "Elsewhere"},    {1, 2, 2, "Two, late"},     {43, 3, 16, "The end"}};
  WriteAllLanguages(root_.path(), {}, {}, verses);
  fs::remove(StoreFile());
  DBBible::Info whole;
  Load(whole, false);
  struct Case {
    int book, chapter;
    int records;  // what the chapter-only store holds
  };
  for (const Case& c : std::vector<Case>{{1, 1, 2}, {43, 3, 1}, {1, 2, 6}, {5, 5, 0}}) {
    SCOPED_TRACE(std::to_string(c.book) + ":" + std::to_string(c.chapter));
    DBBible::Info one;
    std::string error, note;
    ASSERT_TRUE(LoadStoreMapped(dir_, English, one, &error, &note, false, ChapterKey{c.book, c.chapter})) << error;
    EXPECT_EQ(note.rfind("mapped ", 0), 0u) << note;
    EXPECT_EQ(one.GetCount_ByBible(), c.records);
    EXPECT_EQ(one.GetChpaterContent(c.book, c.chapter), whole.GetChpaterContent(c.book, c.chapter));
    EXPECT_EQ(one.GetVerseCountByBookWithChapter(c.book, c.chapter),
              whole.GetVerseCountByBookWithChapter(c.book, c.chapter));
    for (int v = 1; v <= 17; ++v) {
      const int row = one.GetIndex_ForJumpToIndex(c.book, c.chapter, v);
      const int wholeRow = whole.GetIndex_ForJumpToIndex(c.book, c.chapter, v);
      ASSERT_EQ(row < one.GetCount_ByBible(), wholeRow < whole.GetCount_ByBible()) << v;
      if (row < one.GetCount_ByBible()) {
        EXPECT_EQ(one.GetRealText(row), whole.GetRealText(wholeRow));
      }
    }
  }
}

// A store of some size: a sound one maps, and a byte changed far into its tables or its folded
// texts is found.
TEST_F(DecodedStoreTest, ChecksumsCoverTheWholeOfALargerStore) {
  std::vector<Verse> many;
  for (int v = 1; v <= 4000; ++v)
    many.push_back(
        {1, 1 + v / 100, 1 + v % 100, "Verse " + std::to_string(v) + " of a long made-up book, line after line"});
  WriteAllLanguages(root_.path(), {}, {}, many);
  fs::remove(StoreFile());
  DBBible::Info first;
  Load(first);
  ASSERT_GT(fs::file_size(StoreFile()), 400'000u);
  DBBible::Info mapped;
  EXPECT_EQ(Load(mapped).rfind("mapped ", 0), 0u);
  EXPECT_EQ(Answers(mapped), Answers(first));
  const uintmax_t size = fs::file_size(StoreFile());
  for (uintmax_t at : {size / 3, size - 100}) {
    SCOPED_TRACE(at);
    {
      std::fstream f(StoreFile(), std::ios::in | std::ios::out | std::ios::binary);
      f.seekg(static_cast<std::streamoff>(at));
      const char was = static_cast<char>(f.get());
      f.seekp(static_cast<std::streamoff>(at));
      f.put(static_cast<char>(was ^ 0x20));
    }
    DBBible::Info again;
    const std::string note = Load(again);
    EXPECT_NE(note.find("damaged"), std::string::npos) << note;
    EXPECT_EQ(Answers(again), Answers(first));
  }
}

// A run checks the parts of the store it reads: a byte changed in one chapter's text is found by
// the run that prints that chapter, and leaves a run of a chapter far from it mapped.
TEST_F(DecodedStoreTest, ARunChecksTheBlocksItReads) {
  std::vector<Verse> many;
  for (int v = 1; v <= 4000; ++v)
    many.push_back(
        {1, 1 + v / 100, 1 + v % 100, "Verse " + std::to_string(v) + " of a long made-up book, line after line"});
  WriteAllLanguages(root_.path(), {}, {}, many);
  fs::remove(StoreFile());
  DBBible::Info whole;
  Load(whole);
  std::string bytes;
  {
    std::ifstream in(StoreFile(), std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), {});
  }
  // The folded copy is in lower case: this is the verse table's text.
  const size_t at = bytes.find("Verse 2050 of");
  ASSERT_NE(at, std::string::npos);
  {
    std::fstream f(StoreFile(), std::ios::in | std::ios::out | std::ios::binary);
    f.seekp(static_cast<std::streamoff>(at + 2));
    f.put('#');
  }
  auto chapter = [&](int c, std::string* note) {
    DBBible::Info one;
    std::string error;
    EXPECT_TRUE(LoadStoreMapped(dir_, English, one, &error, note, false, ChapterKey{1, c})) << error;
    return one.GetChpaterContent(1, c);
  };
  std::string near, far;
  EXPECT_EQ(chapter(1, &near), whole.GetChpaterContent(1, 1));
  EXPECT_EQ(near.rfind("mapped ", 0), 0u) << near;
  EXPECT_EQ(chapter(21, &far), whole.GetChpaterContent(1, 21));
  EXPECT_NE(far.find("damaged: checksum mismatch"), std::string::npos) << far;
}

// A tool's search sets up only the verses its page shows, and answers as the whole store does:
// the count and the page, for any page, query and option.
TEST_F(DecodedStoreTest, ASearchOfTheMappedStoreAnswersAsTheWholeStore) {
  std::vector<Verse> many;
  for (int v = 1; v <= 400; ++v)
    many.push_back(
        {1 + v / 150, 1 + v % 150 / 20, 1 + v % 20,
         (v % 7 ? "Then the lamp " : "A Lamp-stand ") + std::to_string(v) + (v % 3 ? " was lit" : " WAS LIT")});
  WriteAllLanguages(root_.path(), {}, {}, many);
  fs::remove(StoreFile());
  DBBible::Info whole;
  Load(whole);
  struct Case {
    const char* query;
    int page;
    bool matchCase;
    WordMatch words;
  };
  const std::vector<Case> cases{
      {"lamp", 0, false, WordMatch::Start},  {"lamp", 3, false, WordMatch::Start},
      {"lamp", 99, false, WordMatch::Start}, {"\"was lit\"", 1, false, WordMatch::Start},
      {"lamp", 0, false, WordMatch::Whole},  {"amp", 0, false, WordMatch::AnyPart},
      {"zzqqx", 0, false, WordMatch::Start}, {"WAS", 0, true, WordMatch::Start},
      {"the 7", 0, false, WordMatch::Start}, {"\xff\xfe", 0, false, WordMatch::AnyPart},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.query) + " page " + std::to_string(c.page));
    DBBible::SearchRequest request;
    request.query = c.query;
    request.matchCase = c.matchCase;
    request.words = c.words;
    std::string error;
    const auto page = SearchStoreMapped(dir_, English, request, c.page, 30, &error);
    ASSERT_TRUE(page) << error;
    const DBBible::SearchPage expected = whole.GetSearchPage(request, c.page, 30);
    EXPECT_EQ(page->count, expected.count);
    EXPECT_EQ(page->entries, expected.entries);
  }
}

// A run that only looks verses up does not read the folded texts; the next search finds them
// damaged and rebuilds the store.
TEST_F(DecodedStoreTest, DamagedFoldedTextsAreFoundByTheRunThatSearches) {
  DBBible::Info first;
  Load(first);
  {
    const std::streamoff end = FoldedEnd();
    std::fstream f(StoreFile(), std::ios::in | std::ios::out | std::ios::binary);
    f.seekp(end - 12);
    f.put('#');
  }
  DBBible::Info lookup, search, after;
  EXPECT_EQ(Load(lookup, false).rfind("mapped ", 0), 0u);
  const std::string note = Load(search);
  EXPECT_NE(note.find("damaged"), std::string::npos) << note;
  EXPECT_EQ(Answers(search), Answers(first));
  EXPECT_EQ(Load(after).rfind("mapped ", 0), 0u);
}

// Each way a store goes bad: it is refused for that reason, the texts come from the archives
// (the current ones), the store is written again and the next run maps it.
TEST_F(DecodedStoreTest, ABadStoreIsRefusedAndRebuilt) {
  struct Case {
    const char* kind;
    std::function<void(DecodedStoreTest&)> spoil;
  };
  const std::vector<Case> cases{
      {"damaged",
       [](DecodedStoreTest& t) {
         // In the tables.
         std::fstream f(t.StoreFile(), std::ios::in | std::ios::out | std::ios::binary);
         f.seekp(300);
         f.put('#');
       }},
      {"damaged",
       [](DecodedStoreTest& t) {
         // In the folded texts, at the end.
         const std::streamoff end = t.FoldedEnd();
         std::fstream f(t.StoreFile(), std::ios::in | std::ios::out | std::ios::binary);
         f.seekp(end - 12);
         f.put('#');
       }},
      {"truncated", [](DecodedStoreTest& t) { fs::resize_file(t.StoreFile(), fs::file_size(t.StoreFile()) / 2); }},
      {"truncated", [](DecodedStoreTest& t) { fs::resize_file(t.StoreFile(), 20); }},
      {"foreign",
       [](DecodedStoreTest& t) {
         std::ofstream(t.StoreFile(), std::ios::binary | std::ios::trunc) << "a file of something else entirely";
       }},
      {"foreign",
       [](DecodedStoreTest& t) {
         // A sound store of other texts under this one's name.
         DBBible::Info korean;
         std::string error;
         ASSERT_TRUE(LoadStoreMapped(t.dir_, Korean, korean, &error)) << error;
         fs::copy_file(t.dir_ / DecodedStoreName("Korean"), t.StoreFile(), fs::copy_options::overwrite_existing);
       }},
      {"stale",
       [](DecodedStoreTest& t) {
         // The verse archive is rewritten with a changed verse after the store was made.
         std::vector<Verse> changed = kVerses;
         changed[3].text = "A line changed since";
         archives::ArchiveWriter w;
         w.Add("Data_Bible_English", VerseTable("English", changed));
         std::string error;
         ASSERT_TRUE(w.WriteFile(t.dir_ / BaseLoader::ArchiveNameOf("Data_Bible_English"), &error, 1)) << error;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    SetUp();
    {
      DBBible::Info first;
      Load(first);
    }
    c.spoil(*this);
    DBBible::Info refused;
    const std::string note = Load(refused);
    EXPECT_NE(note.find("decoded the archives"), std::string::npos) << note;
    EXPECT_NE(note.find(c.kind), std::string::npos) << note;
    DBBible::Info direct;
    std::string error;
    ASSERT_TRUE(LoadStore(dir_, English, direct, &error)) << error;
    EXPECT_EQ(Answers(refused), Answers(direct));
    DBBible::Info rebuilt;
    EXPECT_EQ(Load(rebuilt).rfind("mapped ", 0), 0u);
    EXPECT_EQ(Answers(rebuilt), Answers(direct));
  }
}

// A store that cannot be written beside the archives goes to the cache folder.
TEST_F(DecodedStoreTest, TheCacheFolderTakesTheStoreWhenTheArchiveFolderDoesNot) {
  // A folder in the store's place: nothing can be renamed onto it.
  fs::create_directories(StoreFile() / "blocked");
  DBBible::Info first, second;
  EXPECT_NE(Load(first).find(fs::path("cache") / "lectio"), std::string::npos);
  const std::string note = Load(second);
  EXPECT_EQ(note.rfind("mapped " + (root_ / "cache" / "lectio" / DecodedStoreName("English")).string(), 0), 0u) << note;
  EXPECT_EQ(Answers(second), Answers(first));
}

// An archive that is missing is reported as such, as the plain load reports it.
TEST_F(DecodedStoreTest, AMissingArchiveFailsAsTheArchiveLoadDoes) {
  DBBible::Info first;
  Load(first);
  fs::remove(dir_ / BaseLoader::ArchiveNameOf("Data_Bible_English"));
  DBBible::Info info;
  std::string error;
  EXPECT_FALSE(LoadStoreMapped(dir_, English, info, &error));
  EXPECT_NE(error.find("data_bible_english.lar"), std::string::npos) << error;
}

// Links planted under the names a temporary could take never lead the write elsewhere.
TEST_F(DecodedStoreTest, TheStoreIsNeverWrittenThroughALinkPlantedBesideIt) {
  const fs::path victim = root_ / "victim.txt";
  std::ofstream(victim) << "keep me";
  for (int n = 0; n < 200; ++n) {
    fs::path link = StoreFile();
    link += ".tmp" + std::to_string(::getpid()) + "-" + std::to_string(n);
    fs::create_symlink(victim, link);
  }
  DBBible::Info first, second;
  EXPECT_NE(Load(first).find("written to " + StoreFile().string()), std::string::npos);
  std::ifstream in(victim);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "keep me");
  EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(StoreFile())));
  EXPECT_EQ(Load(second).rfind("mapped ", 0), 0u);
  EXPECT_EQ(Answers(second), Answers(first));
}

// A FIFO where the store or an archive belongs is refused at once, never waited on.
TEST_F(DecodedStoreTest, AFifoInPlaceOfTheStoreOrAnArchiveIsRefusedAtOnce) {
  const testing::HangGuard guard(20);
  ASSERT_EQ(::mkfifo(StoreFile().c_str(), 0600), 0);
  DBBible::Info first;
  const std::string note = Load(first);
  EXPECT_NE(note.find("not a regular file"), std::string::npos) << note;
  const fs::path archive = dir_ / BaseLoader::ArchiveNameOf("Data_Bible_English");
  fs::remove(archive);
  ASSERT_EQ(::mkfifo(archive.c_str(), 0600), 0);
  DBBible::Info info;
  std::string error;
  EXPECT_FALSE(LoadStoreMapped(dir_, English, info, &error));
  EXPECT_NE(error.find("not a regular file"), std::string::npos) << error;
}

// A store made by hand with right checksums, whose text offsets point far past their texts, is
// refused and rebuilt, never read outside the file.
TEST_F(DecodedStoreTest, OffsetsPastTheTextsAreRefusedThoughTheChecksumsAgree) {
  auto u32 = [](const std::string& b, size_t at) {
    uint32_t v;
    std::memcpy(&v, b.data() + at, 4);
    return v;
  };
  auto u64 = [](const std::string& b, size_t at) {
    uint64_t v;
    std::memcpy(&v, b.data() + at, 8);
    return v;
  };
  for (const bool folded : {false, true}) {
    SCOPED_TRACE(folded ? "folded texts" : "menu texts");
    SetUp();
    {
      DBBible::Info first;
      Load(first);
    }
    std::string bytes;
    {
      std::ifstream in(StoreFile(), std::ios::binary);
      bytes.assign(std::istreambuf_iterator<char>(in), {});
    }
    const size_t foldedFrom = u64(bytes, 24);
    // The menu table comes first: its name, two fields, four rows, the index column, then the
    // text column's size and offsets.
    const size_t at = folded ? foldedFrom + 8 : 120 + 4 + 24 + 4 + 16 + 20 + 4 + 16 + 8;
    ASSERT_EQ(u32(bytes, at - 4), 0u);
    if (!folded) {
      ASSERT_EQ(u32(bytes, at), 6u);  // after "Verse" and its NUL
    }
    const uint32_t far = 0x40000000;
    std::memcpy(bytes.data() + at, &far, 4);
    // The block checksums made again over the changed bytes.
    std::vector<uint8_t> sealed(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(u64(bytes, 40)));
    SealDecodedStore(sealed);
    std::ofstream(StoreFile(), std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(sealed.data()), static_cast<std::streamsize>(sealed.size()));
    DBBible::Info refused, direct;
    const std::string note = Load(refused);
    EXPECT_NE(note.find("offsets out of order"), std::string::npos) << note;
    std::string error;
    ASSERT_TRUE(LoadStore(dir_, English, direct, &error)) << error;
    EXPECT_EQ(Answers(refused), Answers(direct));
  }
}

}  // namespace
}  // namespace lectio
