// Every chapter of every imported text: each number the chapter view shows is the verse its link
// names, every verse of the chapter is shown once, and the verse picker offers exactly the
// chapter's verses. Real texts have gaps (verses a translation leaves out) and chapters they lack.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "platform/engine/engine.hpp"
#include "platform/prefs/preference_store.hpp"
#include "screens/main/main_ui.hpp"
#include "screens/select_verse/select_verse_ui.hpp"
#include "shell/main/reader_set.hpp"
#include "store/db_bible_manager.hpp"
#include "store/language_sets.hpp"
#include "store/store_files.hpp"
#include "support/require.hpp"

namespace lectio {
namespace {

const std::filesystem::path kRealArchives = std::filesystem::path(LECTIO_DEFAULT_ASSET_DIR) / "AssetBundles" / "Linux";

// The imported texts: every language code whose verse archive is there.
std::vector<LanguageCode> ImportedTexts() {
  std::vector<LanguageCode> out;
  for (int code : {10, 23, 22, 15, 14, 30, 34, 40, 41, 28, 21, 1}) {
    const LanguageCode language = code;
    const LanguageSets& sets = LanguageSetsFor(language);
    if (code != 10 && sets.language == EnglishSets().language) continue;  // no text of its own
    std::string file = "data_bible_" + std::string(sets.language) + ".lar";
    std::transform(file.begin(), file.end(), file.begin(), [](unsigned char ch) { return std::tolower(ch); });
    if (std::filesystem::exists(kRealArchives / file)) out.push_back(language);
  }
  return out;
}

struct Shown {
  int number = 0;
  int b = 0, c = 0, v = 0;
};

// Each superscript number of a chapter text with the key of the link that follows it.
std::vector<Shown> NumbersAndLinks(const std::string& text) {
  static constexpr std::string_view kNumber = "[sup][00FF00]", kLink = "[-][/sup][url=";
  std::vector<Shown> out;
  for (size_t at = text.find(kNumber); at != std::string::npos; at = text.find(kNumber, at + 1)) {
    Shown s;
    const char* p = text.data() + at + kNumber.size();
    const char* end = text.data() + text.size();
    p = std::from_chars(p, end, s.number).ptr;
    if (std::string_view(p, static_cast<size_t>(end - p)).substr(0, kLink.size()) != kLink) {
      out.push_back({-1, 0, 0, 0});  // a number without its link
      continue;
    }
    p += kLink.size();
    p = std::from_chars(p, end, s.b).ptr + 1;
    p = std::from_chars(p, end, s.c).ptr + 1;
    std::from_chars(p, end, s.v);
    out.push_back(s);
  }
  return out;
}

TEST(RealChapters, ShownNumbersAreTheLinkedVersesAndThePickerOffersExactlyThem) {
  LECTIO_REQUIRE(std::filesystem::exists(kRealArchives / "data_bible_english.lar"), "the imported texts");
  prefs::PlayerPrefs::Use(prefs::PreferenceStore::InMemory());
  const std::vector<LanguageCode> texts = ImportedTexts();
  EXPECT_GE(texts.size(), 10u);
  for (LanguageCode language : texts) {
    SCOPED_TRACE("language " + std::to_string(language));
    engine::Engine engine;
    MainUI* reader = nullptr;
    DBBibleManager* store = nullptr;
    {
      engine::Engine::BuildBatch batch(engine);
      store = engine.CreateObject("store")->AddComponent<DBBibleManager>();
      engine::GameObject* set = engine.CreateObject("set");
      reader = set->AddComponent<MainUI>();
      BuildPickerSheets(engine, set, true, reader, 10);
    }
    std::string error;
    ASSERT_TRUE(LoadStoreMapped(kRealArchives, language, store->info, &error)) << error;
    ASSERT_EQ(DBBibleManager::Instance(), store);
    // The verses of each chapter, as stored.
    std::map<std::pair<int, int>, std::vector<int>> chapters;
    for (const auto& r : store->info.dataList().bibleList) chapters[{r.book, r.chapter}].push_back(r.verse);
    int gaps = 0, lacking = 0, regular = 0;
    for (auto& [bc, verses] : chapters) {
      const auto [b, c] = bc;
      const std::string where = std::to_string(b) + ":" + std::to_string(c);
      std::sort(verses.begin(), verses.end());
      verses.erase(std::unique(verses.begin(), verses.end()), verses.end());
      const bool irregular = verses.front() != 1 || verses.back() != static_cast<int>(verses.size());
      if (irregular) ++gaps;
      reader->_b = b;
      reader->_c = c;
      const std::string text = reader->ChapterMarkup();
      const std::vector<Shown> shown = NumbersAndLinks(text);
      if (store->info.ChapterIsBlank(b, c)) {
        ++lacking;
        EXPECT_TRUE(shown.empty()) << where << " is a chapter the text lacks: " << text;
      } else {
        std::vector<int> linked;
        for (const Shown& s : shown) {
          EXPECT_TRUE(s.number == s.v && s.b == b && s.c == c)
              << where << " shows " << s.number << " on " << s.b << "|" << s.c << "|" << s.v;
          linked.push_back(s.v);
        }
        EXPECT_EQ(linked, verses) << where;
      }
      // The picker on every chapter that is not 1 to n, and on a sample of the rest (a grid is
      // slow to build in a debug build).
      if (irregular || store->info.ChapterIsBlank(b, c) || ++regular % 8 == 0) {
        reader->selectVerseUI->Open(b, c);
        EXPECT_EQ(reader->selectVerseUI->numbers(), verses) << where;
        engine.Step(1.0 / 60);  // the grid's old slots go
      }
      if (HasFailure()) return;  // one chapter's story is enough
    }
    // The Korean and Portuguese texts lack verses; the Japanese lacks whole chapters.
    if (language == language::Korean || language == language::Portuguese) {
      EXPECT_GT(gaps, 0);
    }
    if (language == language::Japanese) {
      EXPECT_EQ(lacking, 18);
    }
  }
}

}  // namespace
}  // namespace lectio
