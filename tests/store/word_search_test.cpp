// Words found where they begin, as whole words or anywhere, in the folded form readers expect
// (case, accents, width): on made-up verses, and on the real texts against a count made apart
// from the store with ICU's own folding and word boundaries.
#include <gtest/gtest.h>

#include <unicode/brkiter.h>
#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/uscript.h>

#include <filesystem>
#include <memory>

#include "platform/prefs/preference_store.hpp"
#include "store/db_bible.hpp"
#include "store/search_fold.hpp"
#include "store/store_files.hpp"
#include "store/verse_marks.hpp"
#include "store_fixtures.hpp"
#include "support/require.hpp"

namespace lectio {
namespace {

using namespace storetest;
using DBBible::SearchRequest;
using Ranges = std::vector<std::pair<size_t, size_t>>;

TEST(SearchFold, FoldsCaseAccentsAndWidthAndKeepsLettersOfTheirOwn) {
  const struct {
    const char* a;
    const char* b;
    bool same;
  } cases[] = {
      {"Jesús", "jesus", true},    {"CORAÇÃO", "coracao", true},
      {"ещё", "еще", true},        {"ЁЛКА", "елка", true},
      {"ｲｴｽ", "イエス", true},                                            // half-width kana
      {"ｶﾞﾘﾗﾔ", "ガリラヤ", true},                                        // its voicing mark joins the letter before
      {"ＬＯＶＥ", "love", true},                                         // full-width Latin
      {"Straße", "strasse", true}, {"e\u0301le\u0300ve", "élève", true},  // decomposed and composed accents alike
      {"Ἰησοῦς", "ιησους", true},  {"が", "か", false},                   // voiced kana are letters of their own
      {"ガ", "カ", false},         {"мой", "мои", false},                 // so is the Cyrillic short i
      {"사랑", "사랑", true},      {"사랑", "사란", false},
  };
  for (const auto& c : cases) EXPECT_EQ(SearchFolded(c.a) == SearchFolded(c.b), c.same) << c.a << " / " << c.b;
  EXPECT_EQ(SearchFolded("ÑANDÚ"), "nandu");
  EXPECT_EQ(SearchFolded("й"), "й");
  // Not UTF-8: passes through as it is.
  EXPECT_EQ(SearchFolded(std::string("A\xFF"
                                     "B",
                                     3)),
            std::string("a\xFF"
                        "b",
                        3));
  // Every folded byte maps back to the start of the letter (with its marks) it came from.
  std::string out;
  std::vector<uint32_t> origin;
  SearchFoldedWithOrigin("Ae\u0301ß", out, origin);
  EXPECT_EQ(out, "aess");
  EXPECT_EQ(origin, (std::vector<uint32_t>{0, 1, 4, 4, 6}));
}

class WordSearchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    prefs::PlayerPrefs::Use(prefs::PreferenceStore::InMemory());
    SetupEnglish(info,
                 {{1, 1, 1, "Love is kind."},
                  {1, 1, 2, "He loved them and was lovely."},
                  {1, 1, 3, "A glove and a clovenfooted beast."},
                  {1, 1, 4, "Brotherly-love, love’s way."},
                  {1, 1, 5, "Jesús dijo: ¡Mirad!"},
                  {1, 1, 6, "사랑하는 자여, 첫사랑을 버렸다"},
                  {1, 1, 7, "神爱世人，キリストイエスの愛"},
                  {1, 1, 8, "ＬＯＶＥ in full width \xEF\xBF\xBF and a flag \xF0\x9F\x87\xAF\xF0\x9F\x87\xB5 love"}},
                 {{1, "First"}});
  }
  std::vector<int> Verses(std::string_view query, WordMatch words, bool matchCase = false) const {
    SearchRequest r;
    r.query = query;
    r.words = words;
    r.matchCase = matchCase;
    std::vector<int> verses;
    for (const std::string& e : info.GetSearchPage(r, 0, 30).entries) {
      const size_t at = e.find("[url=1|1|") + 9;
      verses.push_back(std::stoi(e.substr(at)));
    }
    EXPECT_EQ(info.GetCountBySearch(r), static_cast<int>(verses.size())) << query;
    return verses;
  }
  DBBible::Info info;
};

TEST_F(WordSearchTest, WordStartsWholeWordsAndAnyPart) {
  using V = std::vector<int>;
  const struct {
    const char* query;
    V start, whole, anyPart;
  } cases[] = {
      {"love", {1, 2, 4, 8}, {1, 4, 8}, {1, 2, 3, 4, 8}},
      {"LOVE", {1, 2, 4, 8}, {1, 4, 8}, {1, 2, 3, 4, 8}},
      {"way", {4}, {4}, {4}},
      {"s", {4}, {4}, {1, 2, 3, 4, 5}},  // after an apostrophe a word begins
      {"loved", {2}, {2}, {2}},
      {"ove", {}, {}, {1, 2, 3, 4, 8}},
      {"\"love is\"", {1}, {1}, {1}},
      {"kind love", {1}, {1}, {1}},
      {"jesus", {5}, {5}, {5}},  // accents folded
      {"mirad", {5}, {5}, {5}},  // after punctuation
      {"사랑", {6}, {}, {6}},    // a Korean word's start, not inside 첫사랑
      {"첫사랑", {6}, {}, {6}},
      {"랑", {}, {}, {6}},
      {"爱", {7}, {7}, {7}},      // every ideograph stands as a word
      {"イエス", {7}, {7}, {7}},  // and every kana, inside a katakana run too
      {"ｲｴｽ", {7}, {7}, {7}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Verses(c.query, WordMatch::Start), c.start) << c.query;
    EXPECT_EQ(Verses(c.query, WordMatch::Whole), c.whole) << c.query;
    EXPECT_EQ(Verses(c.query, WordMatch::AnyPart), c.anyPart) << c.query;
  }
  // Match case keeps the accents exact too.
  EXPECT_EQ(Verses("Jesus", WordMatch::Start, true), V{});
  EXPECT_EQ(Verses("Jesús", WordMatch::Start, true), V{5});
  EXPECT_EQ(Verses("Love", WordMatch::Start, true), V{1});
}

TEST_F(WordSearchTest, HitsAreMarkedOnTheLettersOfTheText) {
  const struct {
    const char* text;
    const char* query;
    WordMatch words;
    Ranges ranges;
  } cases[] = {
      {"A glove, love", "love", WordMatch::Start, {{9, 13}}},
      {"A glove, love", "love", WordMatch::AnyPart, {{3, 7}, {9, 13}}},
      {"lovely love", "love", WordMatch::Whole, {{7, 11}}},
      {"pour l’amour d’eux", "amour", WordMatch::Whole, {{9, 14}}},
      {"Dijo Jesús:", "jesus", WordMatch::Start, {{5, 11}}},  // the ú inside the mark
      {"Jesu\u0301s", "jesus", WordMatch::Start, {{0, 7}}},   // and a decomposed one
      {"ＬＯＶＥ", "love", WordMatch::Whole, {{0, 12}}},
      {"die Straße", "strasse", WordMatch::Whole, {{4, 11}}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(TermRanges(c.text, ParseTextQuery(c.query, false, c.words)), c.ranges) << c.text << " / " << c.query;
  // A term implied by another adds nothing: under word starts only where it begins a word of it.
  EXPECT_EQ(ParseTextQuery("lam lamp", false, WordMatch::Start).terms, (std::vector<std::string>{"lamp"}));
  EXPECT_EQ(ParseTextQuery("amp lamp", false, WordMatch::Start).terms, (std::vector<std::string>{"amp", "lamp"}));
  EXPECT_EQ(ParseTextQuery("lam lamp", false, WordMatch::Whole).terms, (std::vector<std::string>{"lam", "lamp"}));
  // Bytes that are not UTF-8 around a hit (a long run of continuation bytes, a cut flag) are
  // read as characters of their own.
  const std::string broken = "lo" + std::string(30, '\xAA') + " love\xF0\x9F";
  EXPECT_EQ(TermRanges(broken, ParseTextQuery("love", false, WordMatch::Whole)), (Ranges{{33, 37}}));
  // A term of characters folding leaves out asks for nothing (and marks nothing).
  const TextQuery invisible = ParseTextQuery("\u200B \u202C\u00AD", false, WordMatch::Start);
  EXPECT_TRUE(invisible.empty());
  EXPECT_TRUE(TermRanges("any text", invisible).empty());
}

// --- the real texts, counted apart from the store ---

const std::filesystem::path kRealArchives = std::filesystem::path(LECTIO_DEFAULT_ASSET_DIR) / "AssetBundles" / "Linux";

// ICU's case folding, compatibility decomposition and mark removal (the kana voicing marks and
// the short i's breve kept), then composition.
icu::UnicodeString IcuFolded(const std::string& utf8) {
  UErrorCode err = U_ZERO_ERROR;
  icu::UnicodeString u = icu::UnicodeString::fromUTF8(utf8);
  u.foldCase();
  u = icu::Normalizer2::getNFKDInstance(err)->normalize(u, err);
  icu::UnicodeString kept;
  UChar32 base = 0;
  for (int32_t i = 0; i < u.length();) {
    const UChar32 c = u.char32At(i);
    i += U16_LENGTH(c);
    const int8_t type = u_charType(c);
    const bool mark = type == U_NON_SPACING_MARK || type == U_ENCLOSING_MARK || type == U_COMBINING_SPACING_MARK;
    if (u_hasBinaryProperty(c, UCHAR_DEFAULT_IGNORABLE_CODE_POINT)) continue;
    if (mark && !(c == 0x3099 || c == 0x309A || (c == 0x0306 && base == 0x0438))) continue;
    if (!mark) base = c;
    kept.append(c);
  }
  return icu::Normalizer2::getNFCInstance(err)->normalize(kept, err);
}

// Han, hiragana and katakana, by their script extensions (the long vowel mark is both kanas').
bool IcuCharacterWord(UChar32 c) {
  return uscript_hasScript(c, USCRIPT_HAN) || uscript_hasScript(c, USCRIPT_HIRAGANA) ||
         uscript_hasScript(c, USCRIPT_KATAKANA);
}

// The verses holding `term` where `words` allows, by ICU's word boundaries.
int IcuCount(const DBBible::Info& info, const std::string& term, WordMatch words, bool matchCase) {
  UErrorCode err = U_ZERO_ERROR;
  std::unique_ptr<icu::BreakIterator> breaks(icu::BreakIterator::createWordInstance(icu::Locale::getRoot(), err));
  const icu::UnicodeString needle = matchCase ? icu::UnicodeString::fromUTF8(term) : IcuFolded(term);
  int count = 0;
  for (const DBBible::Bible& verse : info.dataList().bibleList) {
    const icu::UnicodeString text =
        matchCase ? icu::UnicodeString::fromUTF8(std::string(verse.text)) : IcuFolded(std::string(verse.text));
    int32_t at = text.indexOf(needle);
    if (at < 0) continue;
    if (words == WordMatch::AnyPart) {
      ++count;
      continue;
    }
    breaks->setText(text);
    auto apostrophe = [&](int32_t i) {
      return i >= 0 && i < text.length() && (text[i] == u'\'' || text[i] == u'\u2019');
    };
    for (; at >= 0; at = text.indexOf(needle, at + 1)) {
      const int32_t end = at + needle.length();
      const bool starts = breaks->isBoundary(at) || apostrophe(at - 1) || IcuCharacterWord(text.char32At(at));
      const bool ends = breaks->isBoundary(end) || apostrophe(end) || IcuCharacterWord(text.char32At(end - 1));
      if (starts && (words == WordMatch::Start || ends)) break;
    }
    count += at >= 0;
  }
  return count;
}

int StoreCount(const DBBible::Info& info, const std::string& query, WordMatch words, bool matchCase = false) {
  SearchRequest r;
  r.query = query;
  r.words = words;
  r.matchCase = matchCase;
  return info.GetCountBySearch(r);
}

TEST(RealWordSearch, LoveInTheKingJamesVersion) {
  prefs::PlayerPrefs::Use(prefs::PreferenceStore::InMemory());
  DBBible::Info info;
  std::string error;
  LECTIO_REQUIRE(LoadStore(kRealArchives, language::English, info, &error), "the imported texts: " + error);
  EXPECT_EQ(StoreCount(info, "love", WordMatch::Start), 442);
  EXPECT_EQ(StoreCount(info, "love", WordMatch::Whole), 281);
  EXPECT_EQ(StoreCount(info, "love", WordMatch::AnyPart), 546);
  // The Part's keyword search is the exact substring, as before.
  EXPECT_EQ(info.GetCountBySearchKeyword("love"), 540);
}

// One language per script, every option, each against ICU's count.
TEST(RealWordSearch, CountsAgreeWithAnIndependentCountInEveryScript) {
  prefs::PlayerPrefs::Use(prefs::PreferenceStore::InMemory());
  const struct {
    LanguageCode code;
    std::vector<std::string> queries;
  } cases[] = {
      {language::English, {"love", "grace", "LORD"}}, {language::French, {"amour", "foi"}},
      {language::German, {"liebe", "konig"}},         {language::Spanish, {"jesus", "fe"}},
      {language::Russian, {"любов", "еще"}},          {language::Korean, {"사랑", "하나님"}},
      {language::Japanese, {"イエス", "ｲｴｽ", "愛"}},  {language::ChineseSimplified, {"爱", "耶稣"}},
  };
  for (const auto& c : cases) {
    DBBible::Info info;
    std::string error;
    LECTIO_REQUIRE(LoadStore(kRealArchives, c.code, info, &error), "the imported texts: " + error);
    for (const std::string& q : c.queries) {
      for (const WordMatch words : {WordMatch::Start, WordMatch::Whole, WordMatch::AnyPart}) {
        const int want = IcuCount(info, q, words, false);
        if (words != WordMatch::Whole) {
          EXPECT_GT(want, 0) << c.code << " " << q;
        }
        EXPECT_EQ(StoreCount(info, q, words), want) << c.code << " " << q << " words " << static_cast<int>(words);
      }
    }
  }
  DBBible::Info english;
  std::string error;
  LECTIO_REQUIRE(LoadStore(kRealArchives, language::English, english, &error), "the imported texts: " + error);
  EXPECT_EQ(StoreCount(english, "Love", WordMatch::Start, true), IcuCount(english, "Love", WordMatch::Start, true));
}

// What readers type without accents or in another width finds what the text's own form finds.
TEST(RealWordSearch, UnaccentedAndHalfWidthFormsFindWhatTheTextsFormsFind) {
  prefs::PlayerPrefs::Use(prefs::PreferenceStore::InMemory());
  const struct {
    LanguageCode code;
    const char* typed;
    const char* written;
  } cases[] = {
      {language::Spanish, "Jesus", "Jesús"}, {language::Portuguese, "coracao", "coração"},
      {language::Russian, "еще", "ещё"},     {language::Japanese, "ｲｴｽ", "イエス"},
      {language::German, "Konig", "König"},
  };
  for (const auto& c : cases) {
    DBBible::Info info;
    std::string error;
    LECTIO_REQUIRE(LoadStore(kRealArchives, c.code, info, &error), "the imported texts: " + error);
    const int written = StoreCount(info, c.written, WordMatch::Start);
    EXPECT_GT(written, 0) << c.written;
    EXPECT_EQ(StoreCount(info, c.typed, WordMatch::Start), written) << c.typed;
  }
}

}  // namespace
}  // namespace lectio
