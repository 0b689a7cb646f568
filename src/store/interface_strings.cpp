/*
 * Turns an English key into the text of a language, given as a code or read from ReaderSettings on
 * each call. A lookup tries that language's catalog, then the English one, then falls back to the
 * key itself. Catalogs come from one mutex-guarded cache that fills on first use. FillIn puts
 * values into placeholders afterwards; TrLine works backwards, recovering key and values from a
 * finished English line before translating it.
 */
#include "store/interface_strings.hpp"

#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <mutex>
#include <regex>

#include "platform/archives/asset_folders.hpp"
#include "platform/engine/log.hpp"
#include "store/message_catalog.hpp"
#include "store/reader_settings.hpp"

namespace lectio {
namespace fs = std::filesystem;

namespace {

fs::path CatalogPath(const fs::path& folder, std::string_view name) {
  return folder / "locale" / (std::string(name) + ".mo");
}

const MessageCatalog* Find(LanguageCode code, std::string_view key, const std::string** text) {
  const MessageCatalog* catalog = CatalogFor(code);
  *text = catalog ? catalog->Find(key) : nullptr;
  return catalog;
}

// Null when neither catalog has the key. Codes that map to "en" skip the second lookup, which
// would ask the same catalog again.
const std::string* Translation(LanguageCode code, std::string_view key) {
  const std::string* text = nullptr;
  Find(code, key, &text);
  if (!text && CatalogName(code) != "en") Find(language::English, key, &text);
  return text;
}

// For "a\4b" without a translation, the recursion looks up "b" and at worst returns "b", so the
// context is not shown.
std::string Lookup(LanguageCode code, std::string_view key) {
  if (const std::string* text = Translation(code, key)) return *text;
  // A key with a context falls back to the same key without one.
  if (auto sep = key.find('\4'); sep != std::string_view::npos) return Lookup(code, key.substr(sep + 1));
  return std::string(key);
}

std::string LookupPlural(LanguageCode code, std::string_view key, std::string_view plural, unsigned long n) {
  for (LanguageCode in : {code, language::English}) {
    if (const MessageCatalog* catalog = CatalogFor(in))
      if (const std::string* text = catalog->FindPlural(key, n)) return *text;
    if (CatalogName(code) == "en") break;
  }
  return std::string(n == 1 ? key : plural);
}

}  // namespace

std::string_view CatalogName(LanguageCode code) {
  switch (code) {
    case language::Korean: return "ko";
    case language::Japanese: return "ja";
    case language::German: return "de";
    case language::French: return "fr";
    case language::Russian: return "ru";
    case language::Spanish: return "es";
    case language::Chinese:
    case language::ChineseSimplified: return "zh_CN";
    case language::ChineseTraditional: return "zh_TW";
    case language::Portuguese: return "pt";
    case language::Italian: return "it";
    default: return "en";
  }
}

const std::vector<LanguageCode>& InterfaceLanguages() {
  static const std::vector<LanguageCode> codes{
      language::English,
      language::Korean,
      language::Japanese,
      language::German,
      language::French,
      language::Russian,
      language::Spanish,
      language::ChineseSimplified,
      language::ChineseTraditional,
      language::Portuguese,
      language::Italian,
  };
  return codes;
}

fs::path StringsFolder() {
  const archives::DataFolderSearch search{"lectio", "LECTIO_STRINGS", LECTIO_BUILD_TREE, LECTIO_DEFAULT_ASSET_DIR};
  // The English catalog marks a folder as usable whichever language is wanted, so one holding only
  // "de.mo" is passed over. The error_code overload reports failure as false instead of throwing.
  auto found = archives::FindDataFolder(search, [](const fs::path& folder) {
    std::error_code ec;
    return fs::is_regular_file(CatalogPath(folder, "en"), ec);
  });
  // Without a match the first candidate still gives the warning in CatalogFor a concrete path to
  // name.
  return found ? *found : archives::DataFolderCandidates(search).front();
}

// The lock is held through the load, so threads asking for a new language at once read its file
// only once. Returned pointers stay valid because entries are never erased or refilled.
const MessageCatalog* CatalogFor(LanguageCode code) {
  static std::mutex mutex;
  static std::map<std::string, std::unique_ptr<MessageCatalog>, std::less<>> loaded;
  const std::string_view name = CatalogName(code);
  std::lock_guard lock(mutex);
  if (auto it = loaded.find(name); it != loaded.end()) return it->second.get();
  const fs::path file = CatalogPath(StringsFolder(), name);
  std::string error;
  auto catalog = MessageCatalog::Load(file, &error);
  if (!catalog) engine::Log::Warning("Interface strings " + file.string() + ": " + error + "; English is shown");
  // The slot is created even after a failed load: later calls find its null and neither read the
  // file nor warn again.
  auto& slot = loaded[std::string(name)];
  if (catalog) slot = std::make_unique<MessageCatalog>(std::move(*catalog));
  return slot.get();
}

std::string Tr(std::string_view key) { return Lookup(ReaderSettings::Language(), key); }

std::string Tr(std::string_view context, std::string_view key) {
  return Lookup(ReaderSettings::Language(), ContextKey(context, key));
}

std::string TrIn(LanguageCode code, std::string_view key) { return Lookup(code, key); }

std::string TrN(std::string_view key, std::string_view plural, unsigned long n) {
  return LookupPlural(ReaderSettings::Language(), key, plural, n);
}

std::string TrNIn(LanguageCode code, std::string_view key, std::string_view plural, unsigned long n) {
  return LookupPlural(code, key, plural, n);
}

std::string CaptionAndValue(std::string_view caption, std::string_view value) {
  // The caption is filled in first, so a value that itself contains "{caption}" is left as it is.
  return FillIn(Tr("caption and value", "{caption} : {value}"),
                {{"caption", std::string(caption)}, {"value", std::string(value)}});
}

std::string FormatDecimal(double value, int digits) {
  char buf[64];
  // Digits are held to 0 through 9: -2 counts as 0 and 12 as 9. With 0 there is no point to
  // replace below.
  std::snprintf(buf, sizeof buf, "%.*f", digits < 0 ? 0 : digits > 9 ? 9 : digits, value);
  std::string out = buf;
  // The catalog says which mark a language puts between the whole and the fraction.
  const std::string separator = Tr("decimal separator", ".");
  if (const auto dot = out.find('.'); dot != std::string::npos && separator != ".") out.replace(dot, 1, separator);
  return out;
}

std::string TrLine(const std::string& line) {
  const MessageCatalog* english = CatalogFor(language::English);
  if (!english) return line;
  static const std::regex slot(R"(\{([a-z_]+)\})");
  static const std::regex special(R"([.^$|()\[\]*+?\\])");
  for (const auto& [key, shown] : english->entries()) {
    // Keys without a placeholder need no pattern; the Tr call at the end finds them whole.
    if (key.find('{') == std::string::npos || key.find('\4') != std::string::npos) continue;
    // The key as a pattern: its text literally, each placeholder one group.
    std::vector<std::string> names;
    std::string pattern;
    std::size_t at = 0;
    for (auto it = std::sregex_iterator(key.begin(), key.end(), slot); it != std::sregex_iterator(); ++it) {
      // Escaping keeps punctuation literal: "Set {name} to {count}." becomes "Set (.*) to (.*)\."
      // with names "name" and "count", so names[i] belongs to group i + 1.
      pattern += std::regex_replace(key.substr(at, it->position() - at), special, R"(\$&)") + "(.*)";
      names.push_back((*it)[1]);
      at = it->position() + it->length();
    }
    pattern += std::regex_replace(key.substr(at), special, R"(\$&)");
    std::smatch match;
    // The whole line must match, and the first fitting key in catalog order wins. Groups are
    // greedy: "{x} to {y}" on "a to b to c" gives "a to b" and "c".
    if (!std::regex_match(line, match, std::regex(pattern))) continue;
    std::string text = Tr(key);
    if (english->forms(key)) {
      unsigned long count = 0;
      // A captured count that does not start with a number reads as 0.
      for (std::size_t i = 0; i < names.size(); ++i)
        if (names[i] == "count") count = std::strtoul(match[i + 1].str().c_str(), nullptr, 10);
      text = TrN(key, key, count);
    }
    for (std::size_t i = 0; i < names.size(); ++i) text = FillIn(std::move(text), {{names[i], match[i + 1].str()}});
    return text;
  }
  return Tr(line);
}

std::string FillIn(std::string text, std::initializer_list<std::pair<std::string_view, std::string>> values) {
  for (const auto& [name, value] : values) {
    std::string slot = "{";
    slot += name;
    slot += '}';
    // The search resumes behind the inserted value, so a value containing its own slot is not
    // expanded again and the loop ends.
    for (std::size_t at = text.find(slot); at != std::string::npos; at = text.find(slot, at + value.size()))
      text.replace(at, slot.size(), value);
  }
  return text;
}

}  // namespace lectio
