// Every screen in every language the reader offers, at the sizes of the layout tests: no caption
// is shown in English unless the language is English (book names, verse text and numbers aside),
// English itself shows the proofread captions, and the bounds checker finds nothing.
#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <set>

#include "reader_run.hpp"
#include "store/base_loader.hpp"
#include "store/interface_strings.hpp"
#include "store/language_sets.hpp"
#include "store/markup.hpp"
#include "store/message_catalog.hpp"
#include "support/require.hpp"
#include "support/scratch_folder.hpp"

namespace lectio::e2e {
namespace {

struct Size {
  int w, h;
};
constexpr Size kSizes[] = {{720, 1280}, {1280, 720}, {360, 600}, {600, 360}, {506, 900}};

std::string SizeName(const Size& s) { return std::to_string(s.w) + "x" + std::to_string(s.h); }

std::string Bare(const std::string& key) {
  const auto sep = key.find('\4');
  return sep == std::string::npos ? key : key.substr(sep + 1);
}

std::string Trim(std::string s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  while (!s.empty() && s.front() == ' ') s.erase(0, 1);
  return s;
}

// What would betray a caption left in English: for another language, each English caption that
// language writes differently (as a pattern where it has a {placeholder}); for English, each key
// whose shown English was proofread ("ShareText").
std::vector<std::regex> Untranslated(LanguageCode code) {
  const MessageCatalog* english = CatalogFor(language::English);
  const MessageCatalog* own = CatalogFor(code);
  std::vector<std::regex> out;
  if (!english || !own) return out;
  auto pattern = [](const std::string& text) {
    static const std::regex special(R"([.^$|()\[\]{}*+?\\])");
    std::string p = std::regex_replace(Trim(StripMarkup(text)), special, R"(\$&)");
    p = std::regex_replace(p, std::regex(R"(\\\{[a-z_]+\\\})"), ".+");
    return std::regex("^" + p + "$");
  };
  for (const auto& [key, shown] : english->entries()) {
    // A form made of placeholders and marks alone ("{caption}: {value}") betrays nothing.
    static const std::regex word("[A-Za-z]{2}");
    if (!std::regex_search(std::regex_replace(Bare(key), std::regex(R"(\{[a-z_]+\})"), ""), word)) continue;
    if (code == language::English) {
      if (Trim(StripMarkup(Bare(key))) != Trim(StripMarkup(shown))) out.push_back(pattern(Bare(key)));
      continue;
    }
    const std::string* translated = own->Find(key);
    if (translated && Trim(StripMarkup(*translated)) == Trim(StripMarkup(shown))) continue;  // "Portrait" in French
    out.push_back(pattern(shown));
  }
  return out;
}

// Languages whose captions hold no Latin words at all.
bool WrittenInAnotherScript(LanguageCode code) {
  return code == language::Korean || code == language::Japanese || code == language::Russian ||
         code == language::ChineseSimplified || code == language::ChineseTraditional;
}

// Labels that show the text itself, not captions: verses, results, and the languages' own names.
bool ShowsTheText(const std::string& path) {
  for (const char* part : {"/lbText", "chapterContentLabel", "lbContents", "/Lang_", "lbBundleVersion", "btBook/"})
    if (path.find(part) != std::string::npos) return true;
  return false;
}

// The dumped captions that read as untranslated; a caption joined to its value the language's way
// ("Langue : français") is checked by part.
// In a language of another script any Latin word is one, though no catalog string names it.
std::vector<std::string> EnglishCaptions(const nlohmann::json& dump, const std::vector<std::regex>& untranslated,
                                         LanguageCode code) {
  static const std::regex latinWord("[A-Za-z]{3,}");
  const std::string joined = TrIn(code, ContextKey("caption and value", "{caption} : {value}"));
  const std::string join = joined.substr(9, joined.find("{value}") - 9);  // after "{caption}"
  std::vector<std::string> found;
  for (const auto& label : dump["labels"]) {
    const std::string path = label["path"].get<std::string>();
    const std::string text = Trim(StripMarkup(label["text"].get<std::string>()));
    if (ShowsTheText(path) && path.find("/Lang_Auto") == std::string::npos) continue;
    std::string latin = std::regex_replace(text, std::regex("Lectio"), "");
    if (WrittenInAnotherScript(code) && std::regex_search(latin, latinWord)) {
      found.push_back(path + ": \"" + text + "\"");
      continue;
    }
    std::vector<std::string> parts{text};
    if (auto sep = text.find(join); sep != std::string::npos)
      parts = {Trim(text.substr(0, sep)), Trim(text.substr(sep + join.size()))};
    for (const std::string& part : parts) {
      for (const std::regex& english : untranslated) {
        if (!part.empty() && std::regex_match(part, english)) {
          found.push_back(path + ": \"" + text + "\"");
          break;
        }
      }
    }
  }
  return found;
}

class LanguagesE2E : public ::testing::TestWithParam<LanguageCode> {
 protected:
  void SetUp() override {
    LECTIO_REQUIRE(TextsImported("data_bible_english.lar"), "the imported texts");
    // With only the bundled English installed, every language shows English book names; the
    // imported texts give each its own (a language without texts of its own, Italian, aside).
    const std::string own = BaseLoader::ArchiveNameOf(LanguageSetsFor(GetParam()).verseSet);
    LECTIO_REQUIRE(TextsImported(own.c_str()) || TextsImported("data_bible_korean.lar"), "the imported " + own);
    auto store = prefs::PreferenceStore::Open(dir_.path() / "prefs.sqlite");
    store->SetInt("Lang_Auto", 0);
    store->SetInt("Lang", GetParam());
    ASSERT_TRUE(store->Save());
  }
  fs::path File(const std::string& name) const { return dir_.path() / name; }
  std::string Dump(const std::string& name) {
    dumps_.push_back(name);
    return "wait 20\ndump " + File(name).string() + "\n";
  }
  std::string TapOn(const nlohmann::json& dump, const std::string& path, const std::string& text = {}) {
    const nlohmann::json label = DumpedLabel(dump, path, text);
    EXPECT_TRUE(label.is_object()) << "no " << path << " " << text;
    return label.is_object() ? TapLine(label["centre"]) : std::string();
  }

  lectio::testing::ScratchFolder dir_;
  std::vector<std::string> dumps_;
};

TEST_P(LanguagesE2E, EveryScreenSpeaksTheLanguageAndFits) {
  const LanguageCode code = GetParam();
  // First the reader alone at each size, to find its buttons and the verse in view there.
  std::string probe = "wait 200\n";
  for (const Size& s : kSizes)
    probe += "resize " + std::to_string(s.w) + " " + std::to_string(s.h) + "\nwait 30\ndump " +
             File("probe-" + SizeName(s) + ".json").string() + "\nkey M\nwait 20\ndump " +
             File("probe-" + SizeName(s) + "-chapter.json").string() + "\nkey M\nwait 20\n";
  ASSERT_EQ(RunReader(dir_.path(), probe, "--frames 6000").exitCode, 0);

  // Then every screen at each size: each opened from the reader, dumped and closed again.
  std::string script = "wait 200\n";
  for (const Size& s : kSizes) {
    const std::string at = SizeName(s);
    const nlohmann::json reader = ReadDump(File("probe-" + at + ".json"));
    ASSERT_TRUE(reader.is_object()) << at;
    // The verse panel opens from the chapter view: its text starts with the first verse.
    const nlohmann::json chapter = DumpedLabel(ReadDump(File("probe-" + at + "-chapter.json")), "chapterContentLabel");
    ASSERT_TRUE(chapter.is_object()) << at;
    const nlohmann::json intoVerse{chapter["rect"][0].get<int>() + 60, chapter["rect"][1].get<int>() + 20};
    script += "resize " + std::to_string(s.w) + " " + std::to_string(s.h) + "\nwait 30\n";
    script += Dump(at + "-reader.json") + "key M\n" + Dump(at + "-chapterview.json") + "key M\n";
    const std::pair<const char*, const char*> taps[] = {{"btBook/Label", "book"},
                                                        {"btChapter/Label", "chapter"},
                                                        {"btVerse/Label", "verse"},
                                                        {"btMenu/Label", "menu"},
                                                        {"btSetting/Label", "setting"}};
    for (const auto& [button, name] : taps)
      script += TapOn(reader, button) + Dump(at + "-" + name + ".json") + "key Escape\nwait 10\n";
    script += "key Ctrl+F\nwait 5\nkey Return\n" + Dump(at + "-search.json") + "key Escape\nkey Escape\nwait 10\n";
    script += "key Ctrl+B\n" + Dump(at + "-bookmarks.json") + "key Escape\nwait 10\n";
    script += "key M\nwait 20\n" + TapLine(intoVerse) + Dump(at + "-panel.json") + "key Escape\nwait 10\nkey M\n";
    script += "key Escape\n" + Dump(at + "-exit.json") + "key Escape\nwait 10\n";
  }
  const ReaderRun run = RunReader(dir_.path(), script, "--frames 20000");
  ASSERT_EQ(run.exitCode, 0) << run.err;
  ASSERT_TRUE(run.summary.is_object()) << run.err;
  EXPECT_EQ(run.summary["language"], code);

  const std::vector<std::regex> untranslated = Untranslated(code);
  ASSERT_FALSE(untranslated.empty());
  for (const std::string& name : dumps_) {
    const nlohmann::json dump = ReadDump(File(name));
    ASSERT_TRUE(dump.is_object()) << name;
    for (const std::string& caption : EnglishCaptions(dump, untranslated, code))
      ADD_FAILURE() << name << ": " << caption;
    EXPECT_TRUE(dump["layout"].empty()) << name << ":\n" << dump["layout"].dump(1);
  }
  // Each screen was on show when it was dumped.
  const std::map<std::string, std::string> shows = {{"book", "/lbTitle"},      {"chapterview", "chapterContentLabel"},
                                                    {"chapter", "/lbTitle"},   {"search", "search/"},
                                                    {"bookmarks", "bookmark"}, {"panel", "TextUI"},
                                                    {"exit", "ExitUI/"},       {"setting", "_setting/"},
                                                    {"menu", "menu"}};
  for (const Size& size : kSizes)
    for (const auto& [screen, path] : shows)
      EXPECT_TRUE(DumpedLabel(ReadDump(File(SizeName(size) + "-" + screen + ".json")), path).is_object())
          << SizeName(size) << " " << screen;
}

INSTANTIATE_TEST_SUITE_P(Offered, LanguagesE2E, ::testing::ValuesIn(InterfaceLanguages()),
                         [](const auto& info) { return std::string(CatalogName(info.param)); });

}  // namespace
}  // namespace lectio::e2e
