/*
 * Converts the list of installed texts to a record table and back, and picks entries from it by a
 * typed name or a stored choice. Reading goes from the archive through ReadTextCatalogue to
 * TextCatalogueFrom, which drops unusable rows, so the lookups meet a known language, a slot of at
 * least 1 and a non-empty module. The lookups return pointers into the caller's vector: they hold
 * only while that vector lives and is not changed.
 */
#include "store/text_catalogue.hpp"

#include <algorithm>

#include "platform/archives/archive.hpp"
#include "store/base_loader.hpp"

namespace lectio {
namespace {

using archives::Field;
using archives::FieldType;

// IsTextLanguage and TextEntry::Language both scan this table, so a suffix accepted by the one has
// a code in the other.
constexpr std::pair<std::string_view, LanguageCode> kLanguages[] = {
    {"English", language::English},
    {"Korean", language::Korean},
    {"Japanese", language::Japanese},
    {"German", language::German},
    {"French", language::French},
    {"Russian", language::Russian},
    {"Portuguese", language::Portuguese},
    {"Spanish", language::Spanish},
    {"Chinese_S", language::ChineseSimplified},
    {"Chinese_T", language::ChineseTraditional},
    {"Italian", language::Italian},
};

// Slot 1 keeps the bare name; slot 2 appends "_2".
std::string Numbered(std::string name, int slot) {
  if (slot > 1) name += "_" + std::to_string(slot);
  return name;
}

char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// The sizes are compared first because std::equal reads as many bytes of `b` as `a` has. Bytes
// outside A to Z, UTF-8 sequences included, must match exactly.
bool SameIgnoringCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return LowerAscii(x) == LowerAscii(y); });
}

}  // namespace

bool IsTextLanguage(std::string_view language) {
  return std::any_of(std::begin(kLanguages), std::end(kLanguages), [&](const auto& l) { return l.first == language; });
}

std::string_view SetClassName(std::string_view setName) {
  const size_t cut = setName.find_last_of('_');
  // A trailing underscore must be caught here: all_of is true for an empty range, so "X_" would
  // otherwise lose its underscore.
  if (cut == std::string_view::npos || cut + 1 == setName.size()) return setName;
  const std::string_view number = setName.substr(cut + 1);
  // Keeps suffixes that are not numbers: "Data_Bible_Chinese_S" ends in "S" and stays whole.
  if (!std::all_of(number.begin(), number.end(), [](char c) { return c >= '0' && c <= '9'; })) return setName;
  return setName.substr(0, cut);
}

std::string TextEntry::VerseSet() const { return Numbered("Data_Bible_" + language, slot); }
std::string TextEntry::BookNameSet() const { return Numbered("Data_Bible_BookName_" + language, slot); }

std::string TextEntry::Label() const {
  if (abbreviation.empty() || abbreviation == name) return name;
  return name + " — " + abbreviation;
}

LanguageCode TextEntry::Language() const {
  for (const auto& [suffix, code] : kLanguages)
    if (suffix == language) return code;
  // Reached only by an entry built elsewhere, since TextCatalogueFrom drops unknown languages.
  return language::English;
}

archives::RecordTable TextCatalogueTable(const std::vector<TextEntry>& texts) {
  archives::RecordTable table(std::string(kTextCatalogueSet), {{"language", FieldType::String},
                                                               {"slot", FieldType::Int32},
                                                               {"module", FieldType::String},
                                                               {"name", FieldType::String},
                                                               {"abbreviation", FieldType::String},
                                                               {"versification", FieldType::String}});
  for (const TextEntry& t : texts)
    table.AddRow({t.language, t.slot, t.module, t.name, t.abbreviation, t.versification});
  return table;
}

std::vector<TextEntry> TextCatalogueFrom(const archives::RecordTable& table) {
  std::vector<TextEntry> out;
  const int language = table.FieldIndex("language"), slot = table.FieldIndex("slot"),
            module = table.FieldIndex("module"), name = table.FieldIndex("name"),
            abbreviation = table.FieldIndex("abbreviation"), versification = table.FieldIndex("versification");
  // Language, slot and module are required columns. The other three may be absent and then read as
  // empty strings.
  if (table.className() != kTextCatalogueSet || language < 0 || slot < 0 || module < 0) return out;
  auto text = [&](size_t row, int field) {
    return field < 0 ? std::string() : std::string(table.StringAt(row, field));
  };
  for (size_t r = 0; r < table.RowCount(); ++r) {
    TextEntry e{text(r, language), table.IntAt(r, slot),  text(r, module),
                text(r, name),     text(r, abbreviation), text(r, versification)};
    if (!IsTextLanguage(e.language) || e.slot < 1 || e.module.empty()) continue;
    // Gives Label something to show when the name is empty or its column is absent.
    if (e.name.empty()) e.name = e.module;
    out.push_back(std::move(e));
  }
  return out;
}

std::vector<TextEntry> ReadTextCatalogue(const std::filesystem::path& archiveDir, std::string* error) {
  std::string why;
  const auto archive = archives::Archive::FromFile(archiveDir / BaseLoader::ArchiveNameOf(kTextCatalogueSet), &why);
  // The table is asked for only once the archive has opened, so a failed opening leaves its own
  // reason in `why`.
  const auto table = archive ? archive->LoadTable(kTextCatalogueSet, &why) : nullptr;
  if (!table) {
    if (error) *error = why;
    return {};
  }
  return TextCatalogueFrom(*table);
}

const TextEntry* FindText(const std::vector<TextEntry>& texts, std::string_view wanted) {
  for (const TextEntry& t : texts)
    if (SameIgnoringCase(t.abbreviation, wanted)) return &t;
  // A second pass, so an abbreviation anywhere in the list wins over a module name that comes
  // earlier.
  for (const TextEntry& t : texts)
    if (SameIgnoringCase(t.module, wanted)) return &t;
  return nullptr;
}

std::string UnknownTextMessage(const std::vector<TextEntry>& texts, std::string_view wanted) {
  std::string known;
  for (const TextEntry& t : texts) known += (known.empty() ? "" : ", ") + t.abbreviation;
  return "unknown text " + std::string(wanted) + "; " +
         (known.empty() ? std::string("no texts are listed") : "installed: " + known);
}

const TextEntry* FindTextByModule(const std::vector<TextEntry>& texts, std::string_view module) {
  for (const TextEntry& t : texts)
    if (t.module == module) return &t;
  return nullptr;
}

const TextEntry* FirstTextOf(const std::vector<TextEntry>& texts, std::string_view language) {
  for (const TextEntry& t : texts)
    if (t.language == language && t.slot == 1) return &t;
  return nullptr;
}

const TextEntry* ChosenFurtherText(const std::vector<TextEntry>& texts, std::string_view language,
                                   std::string_view firstModule) {
  const TextEntry* chosen = FindTextByModule(texts, firstModule);
  // A module of another language, or one in slot 1, gives null, and the caller stays with the
  // language's own sets.
  return chosen && chosen->language == language && chosen->slot != 1 ? chosen : nullptr;
}

const TextEntry* ChosenSecondText(const std::vector<TextEntry>& texts, std::string_view secondModule,
                                  std::optional<std::string_view> secondLanguage, const TextEntry* first) {
  const TextEntry* chosen = FindTextByModule(texts, secondModule);
  // A module that is named but not listed gives null; the language is not tried in its place.
  if (!chosen && secondModule.empty() && secondLanguage) chosen = FirstTextOf(texts, *secondLanguage);
  // Compares addresses, so `first` must point into the same `texts`. With slot 2 of a language as
  // `first`, that language's slot 1 can still stand beside it.
  return chosen == first ? nullptr : chosen;
}

}  // namespace lectio
