// The reader's search on made-up texts: case folding, several words, phrases, scope, the marked
// words and the one pass that counts and builds a page; and on the real English text.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/prefs/preference_store.hpp"
#include "store/case_fold.hpp"
#include "store/db_bible.hpp"
#include "store/store_files.hpp"
#include "store/text_search.hpp"
#include "store/verse_marks.hpp"
#include "store_fixtures.hpp"
#include "support/require.hpp"

namespace lectio {
namespace {

using namespace storetest;
using DBBible::SearchRequest;
using DBBible::SearchScope;
using prefs::PlayerPrefs;

TEST(CaseFold, FoldsLatinGreekCyrillicAndTheFullMappings) {
  const struct {
    const char* in;
    const char* out;
  } cases[] = {
      {"LOVE Love love", "love love love"},
      {"ΑΓΑΠΗ Αγάπη", "αγαπη αγάπη"},
      {"ὈΔΥΣΣΕΎΣ", "ὀδυσσεύσ"},  // final and medial sigma fold alike
      {"ΛΌΓΟΣ λόγος", "λόγοσ λόγοσ"},
      {"ЛЮБОВЬ Любовь Ёж", "любовь любовь ёж"},
      {"Straße STRASSE", "strasse strasse"},  // ß folds to ss
      {"사랑 愛 あい", "사랑 愛 あい"},       // nothing to fold
      {"ﬁne", "fine"},                        // a ligature folds to its letters
  };
  for (const auto& c : cases) EXPECT_EQ(CaseFolded(c.in), c.out) << c.in;
  // Bytes that are not UTF-8 pass through.
  EXPECT_EQ(CaseFolded(std::string("A\xFF"
                                   "B",
                                   3)),
            std::string("a\xFF"
                        "b",
                        3));
}

TEST(CaseFold, OriginMapsEveryFoldedByteBack) {
  std::string out;
  std::vector<uint32_t> origin;
  CaseFoldedWithOrigin("aßC", out, origin);
  EXPECT_EQ(out, "assc");
  EXPECT_EQ(origin, (std::vector<uint32_t>{0, 1, 1, 3, 4}));
}

TEST(TextQuery, WordsPhrasesAndTermsInsideOthers) {
  EXPECT_EQ(ParseTextQuery("  Faith   HOPE ", false).terms, (std::vector<std::string>{"faith", "hope"}));
  EXPECT_EQ(ParseTextQuery("\"Grace  and peace\" love", false).terms,
            (std::vector<std::string>{"grace and peace", "love"}));
  EXPECT_EQ(ParseTextQuery("\u201Csalt of\u201D", false).terms, (std::vector<std::string>{"salt of"}));
  EXPECT_EQ(ParseTextQuery("\"open phrase", true).terms, (std::vector<std::string>{"open phrase"}));
  // "lam" adds nothing to "lamp": only the longer is kept.
  EXPECT_EQ(ParseTextQuery("lam lamp", false).terms, (std::vector<std::string>{"lamp"}));
  EXPECT_EQ(ParseTextQuery("Word word", true).terms, (std::vector<std::string>{"Word", "word"}));
  EXPECT_TRUE(ParseTextQuery("  \"\" ", false).empty());
}

TEST(TextQuery, RangesCoverWholeOriginalCharacters) {
  const TextQuery q = ParseTextQuery("ss", false);
  // The folded "ss" comes from one ß: the mark covers the ß.
  EXPECT_EQ(TermRanges("Maß", q), (std::vector<std::pair<size_t, size_t>>{{2, 4}}));
  // Overlapping terms merge into one range.
  const TextQuery two = ParseTextQuery("bright ghtn", false);
  EXPECT_EQ(TermRanges("brightness", two), (std::vector<std::pair<size_t, size_t>>{{0, 7}}));
}

class QuerySearchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    PlayerPrefs::Use(prefs::PreferenceStore::InMemory());
    // Made-up verses: book 1 and 39 are early books, 40 and 66 late ones.
    SetupEnglish(info,
                 {{1, 1, 1, "The lamp gives LIGHT to the house."},
                  {1, 1, 2, "Light and salt are good."},
                  {1, 1, 3, "Salt of the sea, light of the hill."},
                  {39, 2, 1, "A lamp in the window shows the light."},
                  {40, 1, 1, "Good salt keeps; the lamp stays."},
                  {40, 1, 2, "ΦΩΣ and φως: light in Greek."},
                  {66, 3, 4, "СВЕТ и свет: light in Russian."}},
                 {{1, "First"}, {39, "Middle"}, {40, "Later"}, {66, "Last"}});
  }
  std::vector<std::string> Keys(std::string_view query, bool matchCase = false, SearchScope scope = SearchScope::Bible,
                                int book = 0) const {
    SearchRequest r;
    r.query = query;
    r.matchCase = matchCase;
    r.scope = scope;
    r.book = book;
    std::vector<std::string> keys;
    for (const std::string& e : info.GetSearchPage(r, 0, 30).entries) {
      const size_t at = e.find("[url=") + 5;
      keys.push_back(e.substr(at, e.find(']', at) - at));
    }
    EXPECT_EQ(info.GetCountBySearch(r), static_cast<int>(keys.size())) << query;
    return keys;
  }
  DBBible::Info info;
};

TEST_F(QuerySearchTest, CaseWordsPhrasesAndScope) {
  using K = std::vector<std::string>;
  const struct {
    const char* query;
    bool matchCase;
    SearchScope scope;
    int book;
    K keys;
  } cases[] = {
      {"light", false, SearchScope::Bible, 0, {"1|1|1", "1|1|2", "1|1|3", "39|2|1", "40|1|2", "66|3|4"}},
      {"LIGHT", false, SearchScope::Bible, 0, {"1|1|1", "1|1|2", "1|1|3", "39|2|1", "40|1|2", "66|3|4"}},
      {"LIGHT", true, SearchScope::Bible, 0, {"1|1|1"}},  // the exact characters
      {"Light", true, SearchScope::Bible, 0, {"1|1|2"}},
      {"φωσ", false, SearchScope::Bible, 0, {"40|1|2"}},  // ΦΩΣ and φως fold to one word
      {"свет", false, SearchScope::Bible, 0, {"66|3|4"}},
      {"salt lamp", false, SearchScope::Bible, 0, {"40|1|1"}},
      {"lamp salt", false, SearchScope::Bible, 0, {"40|1|1"}},  // any order
      {"\"salt of\"", false, SearchScope::Bible, 0, {"1|1|3"}},
      {"\"of salt\"", false, SearchScope::Bible, 0, {}},  // a phrase keeps its order
      {"lamp", false, SearchScope::OldTestament, 0, {"1|1|1", "39|2|1"}},
      {"lamp", false, SearchScope::NewTestament, 0, {"40|1|1"}},
      {"light", false, SearchScope::Book, 66, {"66|3|4"}},
      {"nothing here", false, SearchScope::Bible, 0, {}},
      {"ligh", false, SearchScope::Bible, 0, {"1|1|1", "1|1|2", "1|1|3", "39|2|1", "40|1|2", "66|3|4"}},  // a substring
  };
  for (const auto& c : cases) EXPECT_EQ(Keys(c.query, c.matchCase, c.scope, c.book), c.keys) << c.query;
  // The empty query finds every verse, as the keyword search does.
  EXPECT_EQ(Keys("").size(), 7u);
  // Not UTF-8: it would match inside other characters, so nothing.
  EXPECT_TRUE(Keys(std::string("\xCE", 1)).empty());
}

TEST_F(QuerySearchTest, EntriesMarkTheSearchedWordsAndPagesCountOnce) {
  SearchRequest r;
  r.query = "LIGHT \"the house\"";
  const DBBible::SearchPage page = info.GetSearchPage(r, 0, 30);
  ASSERT_EQ(page.count, 1);
  EXPECT_EQ(page.entries[0],
            "[99ff00][url=1|1|1][First 1:1][/url][-] [url=1|1|1]The lamp gives [0B5CAD]LIGHT[-] to "
            "[0B5CAD]the house[-].[/url]");
  r.query = "φωσ";  // a folded Greek word marks the original letters
  EXPECT_NE(info.GetSearchPage(r, 0, 30).entries.at(0).find("[0B5CAD]ΦΩΣ[-] and [0B5CAD]φως[-]"), std::string::npos);

  // Page 2 of two-a-page: the third and fourth match, the count is the whole.
  r.query = "light";
  const DBBible::SearchPage second = info.GetSearchPage(r, 1, 2);
  EXPECT_EQ(second.count, 6);
  ASSERT_EQ(second.entries.size(), 2u);
  EXPECT_NE(second.entries[0].find("[url=1|1|3]"), std::string::npos);
  EXPECT_NE(second.entries[1].find("[url=39|2|1]"), std::string::npos);
  // Each result on its own line.
  EXPECT_EQ(DBBible::Info::JoinSearchPage(second), second.entries[0] + "\n" + second.entries[1]);
  EXPECT_EQ(DBBible::Info::JoinSearchPage({}), "");
}

TEST_F(QuerySearchTest, MarkedVersesKeepTheirHighlightAroundTheEntry) {
  StringArrayPrefs::SetStringArray(kKeyForHightLight, {"40|1|1"});
  SearchRequest r;
  r.query = "good salt";
  const auto page = info.GetSearchPage(r, 0, 30);
  ASSERT_EQ(page.entries.size(), 2u);
  EXPECT_EQ(page.entries[0].rfind("[99ff00]", 0), 0u);
  EXPECT_EQ(page.entries[1].rfind("[b][FF0000][99ff00][url=40|1|1]", 0), 0u);
  EXPECT_TRUE(page.entries[1].ends_with("[/url][-][/b]"));
}

// The real English text, when imported.
TEST(RealEnglishSearch, FaithHopeFindsFirstCorinthiansAndCaseDoesNotMatter) {
  // The build's texts (the sanitizer build reads the debug build's).
  const std::filesystem::path dir = std::filesystem::path(LECTIO_DEFAULT_ASSET_DIR) / "AssetBundles" / "Linux";
  LECTIO_REQUIRE(std::filesystem::exists(dir / "data_bible_english.lar"), "the imported English text");
  PlayerPrefs::Use(prefs::PreferenceStore::InMemory());
  DBBible::Info info;
  std::string error;
  ASSERT_TRUE(LoadStore(dir, language::English, info, &error)) << error;
  SearchRequest r;
  r.query = "faith hope";
  bool found = false;
  const int count = info.GetCountBySearch(r);
  for (int page = 0; page * 30 < count && !found; ++page)
    for (const std::string& e : info.GetSearchPage(r, page, 30).entries)
      found |= e.find("[url=46|13|13]") != std::string::npos;
  EXPECT_TRUE(found);
  r.query = "Love";
  const int upper = info.GetCountBySearch(r);
  r.query = "love";
  EXPECT_EQ(info.GetCountBySearch(r), upper);
  r.matchCase = true;
  EXPECT_LT(info.GetCountBySearch(r), upper + 1);
  r.query = "Love";
  EXPECT_LT(info.GetCountBySearch(r), upper);
}

}  // namespace
}  // namespace lectio
