// Formatted verse text, search and bookmark pages, and the localized strings.
#include <gtest/gtest.h>

#include <climits>

#include "diagnostics/orv_debug.hpp"
#include "platform/engine/log.hpp"
#include "platform/prefs/preference_store.hpp"
#include "screens/text_ui/text_ui.hpp"
#include "store/db_bible.hpp"
#include "store/db_bible_manager.hpp"
#include "store/markup.hpp"
#include "store/verse_marks.hpp"
#include "store_fixtures.hpp"

namespace lectio {
namespace {

using namespace storetest;
using engine::LogCapture;
using engine::LogLevel;
using prefs::PlayerPrefs;

// Marks live outside `info`, so SetUp starts each test with fresh in-memory preferences; otherwise
// an underline added in one test would appear as extra tags in the exact strings another expects.
class FormatTest : public ::testing::Test {
 protected:
  void SetUp() override {
    PlayerPrefs::Use(prefs::PreferenceStore::InMemory());
    // Verses are book, chapter, verse and text. The gaps are deliberate: books 7 and 8 have no
    // name, chapter 6:1 starts at verse 2, and 8:1 has no verse 2. Changing a row here changes the
    // expected strings of several tests.
    SetupEnglish(info,
                 {{1, 1, 1, "x"},
                  {1, 1, 2, "y"},
                  {1, 1, 3, "w"},
                  {2, 3, 4, "x"},
                  {5, 6, 5, "p"},
                  {5, 6, 6, "q"},
                  {5, 6, 7, "z"},
                  {6, 1, 2, "two"},
                  {6, 1, 3, "three"},
                  {7, 1, 1, "[b]not[/b] markup [x]"},
                  {8, 1, 1, "one"},
                  {8, 1, 3, "three"}},
                 {{1, "Gen"}, {2, "N"}, {5, "Five"}, {6, "Six"}});
  }
  void TearDown() override { OrvDebug::SetDebugBuildForTesting(false); }
  // Gives the position in the whole verse list, counted from 0, not the verse number: 1|1|3 is the
  // third verse listed, so its row is 2.
  int Row(int b, int c, int v) const { return info.GetIndex_ForJumpToIndex(b, c, v); }
  DBBible::Info info;
};

TEST_F(FormatTest, VerseRowsWithAndWithoutMarks) {
  EXPECT_EQ(info.GetText(Row(1, 1, 3)), "[url=1|1|3]w[/url]");
  TextUI::AddBookMark("1|1|3");  // bookmarks do not change the text
  EXPECT_EQ(info.GetText(Row(1, 1, 3)), "[url=1|1|3]w[/url]");
  TextUI::AddHightLight("1|1|3");
  TextUI::AddUnderLine("1|1|3");
  // Highlight ([b] with FF0000) is the outer pair and underline ([u] with FFFF00) the inner one.
  // The closing tags come in reverse, so each [-] ends the colour opened last.
  EXPECT_EQ(info.GetText(Row(1, 1, 3)), "[b][FF0000][u][FFFF00][url=1|1|3]w[/url][-][/u][-][/b]");
  TextUI::AddUnderLine("5|6|7");
  EXPECT_EQ(info.GetText(Row(5, 6, 7)), "[u][FFFF00][url=5|6|7]z[/url][-][/u]");
  // Brackets in the verse itself pass through unescaped, even where they look like tags.
  EXPECT_EQ(info.GetText(Row(7, 1, 1)), "[url=7|1|1][b]not[/b] markup [x][/url]");
}

TEST_F(FormatTest, BookmarkRowsAndPlainText) {
  // The bookmark form puts the coloured reference inside the link, ahead of the text, so a tap on
  // either carries the same key. Marks then wrap the whole link, as in GetText.
  EXPECT_EQ(info.GetText2(Row(2, 3, 4)), "[url=2|3|4][99ff00][N 3 : 4][-] x[/url]");
  TextUI::AddHightLight("2|3|4");
  EXPECT_EQ(info.GetText2(Row(2, 3, 4)), "[b][FF0000][url=2|3|4][99ff00][N 3 : 4][-] x[/url][-][/b]");
  EXPECT_EQ(info.GetRealText(Row(2, 3, 4)), "[N 3 : 4] x");                     // no marks, no link
  EXPECT_EQ(info.GetRealText(Row(7, 1, 1)), "[ 1 : 1] [b]not[/b] markup [x]");  // book without a name
}

TEST_F(FormatTest, ChapterText) {
  TextUI::AddUnderLine("1|1|1");
  // In a chapter the tags cross instead of nesting: [u] opens before the verse number, its colour
  // opens inside the link, and both close after the link and the space that follows it.
  EXPECT_EQ(info.GetChpaterContent(1, 1),
            "[u][sup][00FF00]1[-][/sup][url=1|1|1][FFFF00]x[/url] [-][/u]"
            "[sup][00FF00]2[-][/sup][url=1|1|2]y[/url] [sup][00FF00]3[-][/sup][url=1|1|3]w[/url] ");
  TextUI::AddUnderLine("5|6|7");
  TextUI::AddHightLight("5|6|5");
  // Highlight differs from underline here: [b] opens inside the link, after the number, so the
  // number of verse 5 stays outside the bold while that of verse 7 is inside the underline.
  EXPECT_EQ(info.GetChpaterContent(5, 6),
            "[sup][00FF00]5[-][/sup][url=5|6|5][b][FF0000]p[/url] [-][/b]"
            "[sup][00FF00]6[-][/sup][url=5|6|6]q[/url] "
            "[u][sup][00FF00]7[-][/sup][url=5|6|7][FFFF00]z[/url] [-][/u]");
  // A chapter that starts at verse 2 shows 2 and 3: each verse under the number its link names.
  EXPECT_EQ(info.GetChpaterContent(6, 1),
            "[sup][00FF00]2[-][/sup][url=6|1|2]two[/url] [sup][00FF00]3[-][/sup][url=6|1|3]three[/url] ");
  // After a verse the text lacks, the later verses keep their own numbers.
  EXPECT_EQ(info.GetChpaterContent(8, 1),
            "[sup][00FF00]1[-][/sup][url=8|1|1]one[/url] [sup][00FF00]3[-][/sup][url=8|1|3]three[/url] ");
  // A chapter with no verses gives an empty string, not an error.
  EXPECT_EQ(info.GetChpaterContent(9, 9), "");
}

TEST_F(FormatTest, RowOutsideTheListLogsOneErrorAndGivesNothing) {
  // The store has 12 rows, 0 to 11. The values tried are one below the range, the first past its
  // end (12) and one far beyond it.
  for (int row : {-1, info.GetCount_ByBible(), 1 << 30}) {
    LogCapture log;
    EXPECT_EQ(info.GetText(row), "");
    EXPECT_EQ(info.GetText2(row), "");
    EXPECT_EQ(info.GetRealText(row), "");
    // The capture is new for each row and three getters ran, so three lines mean one error from
    // each call.
    EXPECT_EQ(log.lines().size(), 3u);
    for (const auto& line : log.lines()) EXPECT_EQ(line.level, LogLevel::Error);
  }
}

// Names are looked up by a number one less than the book's (GetBookName(8) is book 9 in a later
// test). One less than INT_MIN does not fit an int, and signed overflow is undefined in C++, so
// the step has to wrap explicitly for "Lowest" to be found.
TEST(FormatEdges, ExtremeBookNumbersWrapLikeThirtyTwoBitArithmetic) {
  PlayerPrefs::Use(prefs::PreferenceStore::InMemory());
  DBBible::Info info;
  SetupEnglish(info, {{INT_MIN, 1, 1, "low"}, {INT_MAX, 2, 3, "high"}}, {{INT_MIN, "Lowest"}});
  EXPECT_EQ(info.GetRealText(0), "[Lowest 1 : 1] low");
  // INT_MAX is the neighbour of INT_MIN once numbers wrap, yet it must not pick up the name
  // "Lowest".
  EXPECT_EQ(info.GetRealText(1), "[ 2 : 3] high");
  EXPECT_EQ(info.GetText(1), "[url=2147483647|2|3]high[/url]");
}

TEST_F(FormatTest, TappedLinkPayloadIsTheMarkKey) {
  const std::string text = info.GetText(Row(5, 6, 6));
  // "[url=" is five characters, so the key starts at index 5. In "[url=5|6|6]q[/url]" the first
  // ']' is at 10, which gives 10 - 5 = 5 characters: "5|6|6". This works only while the verse has
  // no marks, as their tags would come before the link.
  const std::string payload = text.substr(5, text.find(']') - 5);
  TextUI::AddHightLight(payload);
  EXPECT_EQ(info.GetText(Row(5, 6, 6)), "[b][FF0000][url=5|6|6]q[/url][-][/b]");
}

// A store of `n` verses in two books; verse i's text holds "hit" when hits(i).
DBBible::Info& SearchStore(DBBible::Info& info, int n, const std::function<bool(int)>& hits) {
  // With n = 100, i from 0 to 49 becomes book 1, verses 1 to 50, and i from 50 to 99 becomes book
  // 2, verses 1 to 50. The number in the text is i, so verse 1|1|44 reads "a miss 43".
  std::vector<Verse> verses;
  for (int i = 0; i < n; ++i)
    verses.push_back({i < n / 2 ? 1 : 2, 1, i < n / 2 ? i + 1 : i - n / 2 + 1,
                      (hits(i) ? "a hit " : "a miss ") + std::to_string(i)});
  SetupEnglish(info, verses, {{1, "First"}, {2, "Last"}});
  return info;
}

TEST(SearchTest, OrdinalCaseSensitiveSubstring) {
  PlayerPrefs::Use(prefs::PreferenceStore::InMemory());
  DBBible::Info info;
  SetupEnglish(info, {{1, 1, 1, "the Lord said"}, {1, 1, 2, "lords"}, {1, 1, 3, "Straße"}}, {{1, "G"}});
  // "lord" finds only "lords" and "Lord" only "the Lord said". Nothing is case-folded, so "SS"
  // does not find "ß" either, while an empty keyword matches every verse.
  EXPECT_EQ(info.GetCountBySearchKeyword("lord"), 1);
  EXPECT_EQ(info.GetCountBySearchKeyword("Lord"), 1);
  EXPECT_EQ(info.GetCountBySearchKeyword("ß"), 1);
  EXPECT_EQ(info.GetCountBySearchKeyword("SS"), 0);
  EXPECT_EQ(info.GetCountBySearchKeyword(""), 3);
  // A search entry has two links with the same key, one around the reference and one around the
  // text. The reference is written "1:2", without the spaces of the bookmark form, and a single
  // entry has no newline after it.
  EXPECT_EQ(info.GetStringBySearchKeyword(0, 30, "lord"), "[99ff00][url=1|1|2][G 1:2][/url][-] [url=1|1|2]lords[/url]");
  TextUI::AddHightLight("1|1|1");
  TextUI::AddUnderLine("1|1|1");
  EXPECT_EQ(info.GetStringBySearchKeyword(0, 30, "Lord"),
            "[b][FF0000][u][FFFF00][99ff00][url=1|1|1][G 1:1][/url][-] [url=1|1|1]the Lord said[/url][-][/u][-][/b]");
}

// A keyword that is not valid UTF-8 would match inside other characters; it matches nothing,
// said in one line however often it is asked.
TEST(SearchTest, InvalidUtf8KeywordMatchesNothing) {
  PlayerPrefs::Use(prefs::PreferenceStore::InMemory());
  DBBible::Info info;
  SetupEnglish(info, {{1, 1, 1, "Straße und Öl"}, {1, 1, 2, "\xea\xb0\x80 x"}}, {{1, "G"}});
  // In order: a lead byte alone, a continuation byte alone, a lead followed by a non-continuation,
  // an overlong form, a surrogate, a value above U+10FFFF, and a three-byte character cut short.
  // The first, second and last occur as bytes within the stored ß (C3 9F) and EA B0 80, so a plain
  // byte search would find them.
  const char* bad[] = {"\xc3", "\x9f", "\xc3\x28", "\xe0\x80\xaf", "\xed\xa0\x80", "\xf4\x90\x80\x80", "\xea\xb0"};
  for (const char* k : bad) {
    SCOPED_TRACE(::testing::PrintToString(std::string(k)));
    engine::LogCapture log;
    EXPECT_EQ(info.GetCountBySearchKeyword(k), 0);
    EXPECT_EQ(info.GetStringBySearchKeyword(0, 30, k), "");
    // Both calls above share this one line. The capture is new for each keyword, so the next bad
    // keyword must be reported again.
    EXPECT_EQ(log.Count("is not valid UTF-8"), 1u);
  }
  EXPECT_EQ(info.GetCountBySearchKeyword("\xc3\x9f"), 1);  // a whole ß
  EXPECT_EQ(info.GetCountBySearchKeyword("\xea\xb0\x80"), 1);
}

TEST(SearchTest, PagesCountEarlierMatchesWithoutFormattingThem) {
  PlayerPrefs::Use(prefs::PreferenceStore::InMemory());
  // Pages count from 0 and hold 30 entries. 31 matches leave one on page 1, match number 30;
  // exactly 30 leave page 1 empty, and -1 then skips the check of its first entry.
  struct Case {
    int matches, page;
    size_t entries;
    int firstMatch;  // index of the first match on the page
  } cases[] = {{30, 0, 30, 0}, {30, 1, 0, -1}, {31, 1, 1, 30}, {45, 1, 15, 30}, {45, 0, 30, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.matches) + " matches, page " + std::to_string(c.page));
    DBBible::Info info;
    // Match k sits at verse index 2k, with a miss after each. The 100 verses therefore allow at
    // most 50 matches.
    SearchStore(info, 100, [&](int i) { return i % 2 == 0 && i / 2 < c.matches; });
    EXPECT_EQ(info.GetCountBySearchKeyword("hit"), c.matches);
    auto entries = info.GetEntriesBySearchKeyword(c.page, 30, "hit");
    ASSERT_EQ(entries.size(), c.entries);
    if (c.firstMatch >= 0) {
      // Match 30 is verse index 60, so the page must open with "a hit 60". The bracket before and
      // the tag after pin the whole number, so that "a hit 6" could not pass for it.
      EXPECT_NE(entries[0].find("]a hit " + std::to_string(2 * c.firstMatch) + "[/url]"), std::string::npos);
    }
  }
  DBBible::Info info;
  SearchStore(info, 100, [](int) { return true; });
  auto all = info.GetEntriesBySearchKeyword(0, 30, "");
  ASSERT_EQ(all.size(), 30u);
  EXPECT_NE(all.front().find("[First 1:1]"), std::string::npos);
  // The empty keyword matches all 100 verses; page 3 starts at match 90 and holds the last 10,
  // ending with index 99, which is book 2, verse 50.
  auto last = info.GetEntriesBySearchKeyword(3, 30, "");
  ASSERT_EQ(last.size(), 10u);
  EXPECT_NE(last.back().find("[Last 1:50]"), std::string::npos);
}

TEST(BookMarkPageTest, PagesOfThirtyInBookmarkOrder) {
  PlayerPrefs::Use(prefs::PreferenceStore::InMemory());
  DBBible::Info info;
  SearchStore(info, 100, [](int) { return false; });
  for (int i = 45; i >= 1; --i) TextUI::AddBookMark("1|1|" + std::to_string(i));  // newest last
  TextUI::AddHightLight("1|1|44");
  // Splits a page into its entries. It relies on a newline after the last entry too: that brings
  // `at` to text.size() and ends the loop.
  auto lines = [&](int page) {
    std::vector<std::string> out;
    std::string text = info.GetStringByBookMarkList(page, 30);
    for (size_t at = 0; at < text.size();) {
      size_t nl = text.find('\n', at);
      out.push_back(text.substr(at, nl - at));
      at = nl + 1;
    }
    return out;
  };
  auto page0 = lines(0), page1 = lines(1);
  ASSERT_EQ(page0.size(), 30u);
  ASSERT_EQ(page1.size(), 15u);
  // Verse 45 was bookmarked first, so it leads page 0 although it comes after the others in the
  // text. Verse 1, bookmarked last, closes page 1.
  EXPECT_EQ(page0[0], info.GetText2(info.GetIndex_ForJumpToIndex(1, 1, 45)));
  EXPECT_EQ(page0[1], "[b][FF0000][url=1|1|44][99ff00][First 1 : 44][-] a miss 43[/url][-][/b]");
  EXPECT_EQ(page1.back(), info.GetText2(0));
  // Page 2 would start at position 60, past the 45 bookmarks, and is empty.
  EXPECT_EQ(info.GetStringByBookMarkList(2, 30), "");
}

TEST(BookMarkPageTest, UnreadableKeysAreLeftOutAndUnknownVersesShowTheirReference) {
  PlayerPrefs::Use(prefs::PreferenceStore::InMemory());
  // The flag is set through a static call and would carry over into later tests, so the last line
  // of this one turns it off again.
  OrvDebug::SetDebugBuildForTesting(true);
  DBBible::Info info;
  SearchStore(info, 10, [](int) { return false; });
  // Written straight to the stored list, past AddBookMark, to get keys that are no verse
  // reference. With pages of two, the positions are 0 and 1, 2 and 3, then 4 alone. An unreadable
  // key still uses up its position: page 0 shows one line and does not pull 9|9|9 forward.
  StringArrayPrefs::SetStringArray(kKeyForBookMark, {"1|2", "1|1|1", "9|9|9", "a|b|c", "1|1|2"});
  LogCapture log;
  EXPECT_EQ(info.GetStringByBookMarkList(0, 2), info.GetText2(0) + "\n");  // positions 0 and 1
  EXPECT_TRUE(log.Contains("strs.Length != 3"));
  // 9|9|9 names no verse: its reference with an empty text; a|b|c has no numbers.
  EXPECT_EQ(info.GetStringByBookMarkList(1, 2), "[url=9|9|9][99ff00][" + info.GetBookName(8) + " 9 : 9][-] [/url]\n");
  EXPECT_EQ(info.GetStringByBookMarkList(2, 2), info.GetText2(1) + "\n");
  // A verse the store lacks must not be formatted through a row outside the list, because GetText2
  // logs an Error for that.
  for (const auto& line : log.lines()) EXPECT_NE(line.level, LogLevel::Error);
  OrvDebug::SetDebugBuildForTesting(false);
}

TEST(MarkupTest, StripKeepsTextAndPlainBrackets) {
  // Known tags go, opened or not, as "[/i]" shows, and so do colours: "[abcdef12]" is eight hex
  // digits and vanishes, leaving two spaces. "[12345]" has the wrong length and "[abcdefgh]" has
  // letters that are not hex, so both stay, as do references such as "[G 1:1]". An opening bracket
  // that never closes is kept as text.
  const std::pair<std::string, std::string> cases[] = {
      {"[b][FF0000][u][FFFF00][99ff00][url=1|1|1][G 1:1][/url][-] [url=1|1|1]the Lord[/url][-][/u][-][/b]",
       "[G 1:1] the Lord"},
      {"[u][sup][00FF00]1[-][/sup][url=1|1|1][FFFF00]x[/url] [-][/u]", "1x "},
      {"[Genesis 1 : 1] a [note] [12345] [abcdef12] [abcdefgh] [/i]", "[Genesis 1 : 1] a [note] [12345]  [abcdefgh] "},
      {"unclosed [b", "unclosed [b"},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(StripMarkup(in), out) << in;
}

// Korean keeps its texts and Japanese those it had; every other language reads its own catalog
// (French shown here), English the proofread captions, a code without strings English.
TEST(StringsTest, EveryCaptionInEachLanguage) {
  using S = DBBibleManagerStrings;
  // Pairs each getter with its caption in four languages. The colour tags around the first letter
  // are part of the string, so a translation has to place them too.
  struct Row {
    std::string (*get)();
    const char *en, *ko, *ja, *fr;
  } rows[] = {
      {S::GetTitle_OfSelectBookUI, "[99ff00]S[-]elect Book", "[99ff00]성[-]경 책 선택", "[99ff00]書[-]を選択",
       "[99ff00]C[-]hoisir un livre"},
      {S::GetTitle_OfSelectChapterUI, "[99ff00]S[-]elect Chapter", "[99ff00]성[-]경 장 선택", "[99ff00]章[-]を選択",
       "[99ff00]C[-]hoisir un chapitre"},
      {S::GetTitle_OfSelectVerseUI, "[99ff00]S[-]elect Verse", "[99ff00]성[-]경 절 선택", "[99ff00]節[-]を選択",
       "[99ff00]C[-]hoisir un verset"},
      {S::GetSelect_OfSelectUI, "SELECT", "선택", "選択", "CHOISIR"},
      {S::GetClose_OfSelectUI, "CLOSE", "닫기", "閉じる", "FERMER"},
      {S::GetTitle_OfSearchUI, "[99ff00]S[-]earch", "[99ff00]검[-]색", "[99ff00]検[-]索", "[99ff00]R[-]echerche"},
      {S::GetTitle_OfSearchKeyUI, "Type a word to search", "검색어 입력", "検索語を入力", "Tapez un mot à rechercher"},
      {S::GetTitle_OfBookMarkUI, "[99ff00]B[-]ookmarks", "[99ff00]책[-]갈피", "[99ff00]し[-]おり",
       "[99ff00]S[-]ignets"},
      {S::GetTitle_OfSettingUI, "[99ff00]S[-]ettings", "[99ff00]설[-]정", "[99ff00]設[-]定", "[99ff00]R[-]églages"},
      {S::GetTitle_OfTextUI, "[99ff00]V[-]erse Menu", "[99ff00]구[-]절 메뉴", "[99ff00]節[-]メニュー",
       "[99ff00]M[-]enu du verset"},
      {S::GetTitle_OfSettingUI_First, "[FF6333]L[-]anguage", "[FF6333]언[-]어", "[FF6333]言[-]語", "[FF6333]L[-]angue"},
      {S::GetOrientation_OfSettingUI, "[FF6333]O[-]rientation", "[FF6333]화[-]면 방향", "[FF6333]画[-]面の向き",
       "[FF6333]O[-]rientation"},
      {S::GetAuto_SettingUI, "Auto", "자동", "自動", "Automatique"},
      {S::GetLand_SettingUI, "Landscape", "가로", "横向き", "Paysage"},
      {S::GetPor_SettingUI, "Portrait", "세로", "縦向き", "Portrait"},
      {S::GetTitle_OfMenuUI, "[99ff00]M[-]enu", "[99ff00]메[-]뉴", "[99ff00]メ[-]ニュー", "[99ff00]M[-]enu"},
      {S::GetMove_OfTextUI, "Go to", "바로가기", "移動", "Aller au verset"},
      {S::GetHightLightAdd_OfTextUI, "Add Highlight", "강조 표시하기", "ハイライトを追加", "Surligner"},
      {S::GetHightLightDel_OfTextUI, "Remove Highlight", "강조 표시 지우기", "ハイライトを削除",
       "Retirer le surlignage"},
      {S::GetBookMarkAdd_OfTextUI, "Add Bookmark", "책갈피 추가", "しおりを挟む", "Ajouter un signet"},
      {S::GetBookMarkDel_OfTextUI, "Remove Bookmark", "책갈피 삭제", "しおりを外す", "Retirer le signet"},
      {S::GetCopy_OfTextUI, "Copy", "복사", "コピー", "Copier"},
      {S::GetShereText_OfTextUI, "Share", "공유", "共有", "Partager"},
      {DBBible::Info::GetALL_OfMainUI, "All", "전체", "全体", "Total"},
  };
  PlayerPrefs::Use(prefs::PreferenceStore::InMemory());
  // 0 turns off following the device language, so that the "Lang" value set in the loop decides.
  PlayerPrefs::SetInt("Lang_Auto", 0);
  // 23, 22 and 14 select the Korean, Japanese and French columns; 10, 1, 0 and 42 must all give
  // the English one. The same getters run again after each change, so a caption kept from the
  // previous language would fail here.
  for (int lang : {23, 22, 14, 10, 1, 0, 42}) {
    PlayerPrefs::SetInt("Lang", lang);
    for (const Row& r : rows) {
      const char* want = lang == 23 ? r.ko : lang == 22 ? r.ja : lang == 14 ? r.fr : r.en;
      EXPECT_EQ(r.get(), want) << lang;
    }
  }
}

}  // namespace
}  // namespace lectio
