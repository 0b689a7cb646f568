/*
 * Checks the JSON verse tables from packaged file to displayed row: parsing, index queries, the
 * choice of table by language, and the copy into the persistent folder. The manager tests write
 * small files into a scratch package, set the language in the preferences, then make a manager,
 * which loads from that tree. That order matters, since the load picks its files by the language
 * set at that moment. Failures are judged by captured log lines as well as by empty results.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "folders.hpp"
#include "import/db_json_manager.hpp"
#include "import/orv_json.hpp"
#include "platform/engine/engine.hpp"
#include "platform/engine/log.hpp"
#include "platform/prefs/preference_store.hpp"
#include "shell/user.hpp"

namespace lectio {
namespace {

using engine::LogCapture;
using lectio::testing::AppFolders;
using prefs::PlayerPrefs;
using prefs::PreferenceStore;

// Made-up rows: book 1 has chapters 1 and 2 (chapter 1 appears again after chapter 2), book 2
// one verse.
constexpr const char* kAsv = R"({"asv":[
  {"id":"a","b":1,"c":1,"v":1,"t":"First words."},
  {"id":"b","b":1,"c":1,"v":2,"t":"Second words."},
  {"id":"c","b":1,"c":2,"v":1,"t":"Third words."},
  {"id":"d","b":1,"c":1,"v":3,"t":"Late words."},
  {"id":"e","b":2,"c":2,"v":3,"t":"Other book."}]})";
constexpr const char* kKeyEnglish =
    R"({"data":[{"b":1,"n":"Alpha","t":"OT","g":1},{"b":2,"n":"Beta","t":"OT","g":1}]})";
constexpr const char* kJapanese = R"({"data":[{"book_name":"甲","c":3,"t":"日本語の節。","v":4}]})";
constexpr const char* kNameJapanese = R"({"data":[{"b":1,"book_name":"甲の書"},{"b":2,"book_name":"乙の書"}]})";
constexpr const char* kKorean =
    R"({"data":[{"orig_book_index":"1","orig_chapter":5,"orig_verse":6,"text":"한국어 절."}]})";
constexpr const char* kNameKorean = R"({"data":[{"index":1,"orig_book_index":"1","book_name":"가서"}]})";

// GoogleTest builds a new fixture for each test, so each has its own scratch tree. folders is
// declared before engine, so the environment points into that tree before the engine exists and
// until it is gone.
class JsonTablesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The preference store is shared by the whole process; a fresh one here and in TearDown keeps
    // a language from leaking into another test.
    PlayerPrefs::Use(PreferenceStore::InMemory());
    Package("t_asv.json", kAsv);
    Package("key_english.json", kKeyEnglish);
    Package("bible_japanese.json", kJapanese);
    Package("bible_name_japanese.json", kNameJapanese);
    Package("bible_korean.json", kKorean);
    Package("bible_name_korean.json", kNameKorean);
  }
  void TearDown() override { PlayerPrefs::Use(PreferenceStore::InMemory()); }
  void Package(const std::string& name, const std::string& text) {
    AppFolders::Write(folders.data() / "packaged" / name, text);
  }
  static void UseLanguage(LanguageCode code) {
    PlayerPrefs::SetInt("Lang_Auto", 0);
    PlayerPrefs::SetInt("Lang", code);
  }
  DBJsonManager* MakeManager() { return engine.CreateObject("json")->AddComponent<DBJsonManager>(); }

  AppFolders folders;
  engine::Engine engine;
};

// Rows are numbered 0 to 4, and a verse not found jumps to 5, the row count. GetCurBookCount
// counts a book's rows up to and including the verse: (1,2,1) gives 3, and (1,7,7), which is not
// there, gives all 4 of book 1. The late row still belongs to chapter 1, which has 3 verses. A
// table never set up counts 0.
TEST_F(JsonTablesTest, AsvQueriesCountByBookChapterAndVerse) {
  DBJsonTable_ASV::Info info;
  info.Setup(*OrvJson::Deserialize<DBJsonTable_ASV::BaseData>(kAsv));
  EXPECT_EQ(info.GetJumpToIndex(1, 2, 1), 2);
  EXPECT_EQ(info.GetJumpToIndex(9, 9, 9), 5);
  EXPECT_EQ(info.GetCurBookCount(1, 1, 1), 1);
  EXPECT_EQ(info.GetCurBookCount(1, 2, 1), 3);
  EXPECT_EQ(info.GetCurBookCount(1, 7, 7), 4);
  EXPECT_EQ(info.GetChapterCountByBook(1), 2);
  EXPECT_EQ(info.GetVerseCountByBookWithChapter(1, 1), 3);
  EXPECT_EQ(info.GetBookCount(2), 1);
  EXPECT_EQ(info.GetBookCount(3), 0);
  DBJsonBibleKorean::Info korean;
  EXPECT_EQ(korean.GetBookCount(1), 0);
}

TEST_F(JsonTablesTest, RowsAndNamesFollowTheLanguage) {
  UseLanguage(language::German);  // any other language reads the English key and the ASV table
  DBJsonManager* m = MakeManager();
  EXPECT_EQ(m->GetCount(), 5);
  EXPECT_EQ(m->GetCount_BookNameTable(), 2);
  // Row 2 is book 1, chapter 2, verse 1, and the English key turns book 1 into Alpha. The select
  // list is indexed from 0, so 1 is Beta. Index 5, one past the last row, gives an empty text.
  EXPECT_EQ(m->GetText(2), "Third words.\n[99ff00][ Alpha 2 : 1 ][-] ");
  EXPECT_EQ(m->GetBookName_OfSelectUI(1), "Beta");
  EXPECT_EQ(m->GetText(5), "");
  EXPECT_EQ(DBJsonManager::GetTitle_OfSelectBookUI(), "[99ff00]S[-]elect Book");

  UseLanguage(language::Japanese);
  DBJsonManager* jp = MakeManager();
  // The ASV table is loaded under Japanese too, but GetCount follows the language and sees the
  // single Japanese row.
  EXPECT_EQ(jp->tableASVInfo.dataList.size(), 5u);
  EXPECT_EQ(jp->GetCount(), 1);
  EXPECT_EQ(jp->GetText(0), "日本語の節。\n[99ff00][  3 : 4 ][-] ");
  EXPECT_EQ(jp->GetBookName_OfSelectUI(1), "乙の書");
  EXPECT_EQ(DBJsonManager::GetClose_OfSelectUI(), "閉じる");
  // The first manager loaded no Japanese table; it now reads an empty one.
  EXPECT_EQ(m->GetCount(), 0);

  UseLanguage(language::Korean);
  DBJsonManager* ko = MakeManager();
  EXPECT_EQ(ko->GetText(0), "한국어 절.\n[99ff00][  5 : 6 ][-] ");
  EXPECT_EQ(ko->GetBookName_OfSelectUI(0), "가서");
  EXPECT_EQ(DBJsonManager::GetALL_OfMainUI(), "전체");
}

TEST_F(JsonTablesTest, FirstUseCopiesPackagedFilesLaterStartsReadThePersistentCopy) {
  UseLanguage(language::English);
  {
    LogCapture log;
    MakeManager();
    // English needs two files, the ASV table and the English key, so each step is logged twice.
    EXPECT_EQ(log.Count("Database not in Persistent path"), 2u);
    EXPECT_EQ(log.Count("Database written"), 2u);
    EXPECT_TRUE(log.Contains("Final PATH: " + (folders.persistent() / "t_asv.json").string()));
  }
  EXPECT_TRUE(std::filesystem::exists(folders.persistent() / "key_english.json"));
  // The persistent copy is what counts from now on, even if the package changes.
  Package("t_asv.json", R"({"asv":[]})");
  LogCapture log;
  DBJsonManager* m = MakeManager();
  // Five rows show that the persistent copy was read, as the package now holds none.
  EXPECT_EQ(m->GetCount(), 5);
  EXPECT_FALSE(log.Contains("Database not in Persistent path"));
  EXPECT_EQ(log.Count("Final PATH: "), 2u);
}

// The load takes the ASV table, then the Korean names, then the Korean verses, and stops at the
// first failure. The empty names file fails to parse, so the missing verses file is not looked for
// until it is loaded directly below.
TEST_F(JsonTablesTest, AFailedFileStopsTheLoadAndLeavesNoPersistentCopyBehind) {
  UseLanguage(language::Korean);
  Package("bible_name_korean.json", "");
  std::filesystem::remove(folders.data() / "packaged" / "bible_korean.json");
  LogCapture log;
  DBJsonManager* m = MakeManager();
  EXPECT_EQ(m->tableASVInfo.dataList.size(), 5u);  // loaded before the failing file
  EXPECT_TRUE(m->bibleNameKorean.dataList.empty());
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "---Json Deserialize Error ---\nException: "));
  EXPECT_FALSE(log.Contains("bible_korean.json"));  // never reached

  // A file missing from the package is not copied, so a later start does not take it for a table.
  LogCapture second;
  EXPECT_FALSE(DBJsonBibleKorean::ScrObj::LoadAndDeserialize());
  EXPECT_FALSE(std::filesystem::exists(folders.persistent() / "bible_korean.json"));
  EXPECT_FALSE(second.Contains("Database written"));
}

// Numbers that are not whole 32-bit values are bad values, refused with one line rather than
// narrowed (4294967297 read as 1, 2.9 as 2).
TEST_F(JsonTablesTest, NumbersOutsideThe32BitIntegersAreRefused) {
  // 2147483648 is one above INT32_MAX and -2147483649 one below INT32_MIN. 1e3 is refused for its
  // form although it equals 1000, and the last value, 2^64-1, would narrow to -1.
  const char* bad[] = {"4294967297", "2.9", "-2147483649", "2147483648", "1e3", "18446744073709551615"};
  for (const char* number : bad) {
    SCOPED_TRACE(number);
    LogCapture log;
    const std::string text = std::string(R"({"asv":[{"id":"x","b":)") + number + R"(,"c":1,"v":1,"t":"T"}]})";
    EXPECT_FALSE(OrvJson::Deserialize<DBJsonTable_ASV::BaseData>(text));
    EXPECT_EQ(log.lines().size(), 1u);
    EXPECT_TRUE(log.Contains("is not a 32-bit integer"));
  }
  // Both limits themselves are accepted, and a row without id and t still parses.
  auto ok = OrvJson::Deserialize<DBJsonTable_ASV::BaseData>(R"({"asv":[{"b":-2147483648,"c":2147483647,"v":0}]})");
  ASSERT_TRUE(ok);
  EXPECT_EQ(ok->asv[0].b, INT32_MIN);
  EXPECT_EQ(ok->asv[0].c, INT32_MAX);
}

TEST_F(JsonTablesTest, OrvJsonFramesErrorsAndGivesNothing) {
  LogCapture log;
  EXPECT_FALSE(OrvJson::Deserialize<DBJsonKeyEnglish::BaseData>("{\"data\":[{\"b\":\"one\"}]}"));
  ASSERT_EQ(log.lines().size(), 1u);
  const std::string& text = log.lines()[0].text;
  EXPECT_TRUE(text.starts_with("---Json Deserialize Error ---\nException: ")) << text;
  EXPECT_TRUE(text.ends_with("\n------------------------\n")) << text;

  DBJsonKeyEnglish::BaseData bad;
  bad.data.push_back({1, "\xff\xfe", "", 0});  // not UTF-8: the writer refuses it
  EXPECT_FALSE(OrvJson::Serialize(bad));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "---Json Serialize Error ---\nException: "));

  auto round = OrvJson::Deserialize<DBJsonKeyEnglish::BaseData>(
      *OrvJson::Serialize(*OrvJson::Deserialize<DBJsonKeyEnglish::BaseData>(kKeyEnglish)));
  ASSERT_TRUE(round);
  EXPECT_EQ(round->data[1].n, "Beta");
}

}  // namespace
}  // namespace lectio
