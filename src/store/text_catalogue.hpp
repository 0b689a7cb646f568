#pragma once
// The catalogue of installed texts: every Bible text lectio-pack imported, the first of each
// language in that language's own sets ("Data_Bible_German"), every other beside them under a
// numbered name ("Data_Bible_German_2", archive data_bible_german_2.lar). Names are made from
// the language and the number alone: a module's name or abbreviation never becomes a file name.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/archives/record_table.hpp"
#include "platform/engine/language_code.hpp"

namespace lectio {

// The catalogue's own data set (archive data_bible_texts.lar).
inline constexpr std::string_view kTextCatalogueSet = "Data_Bible_Texts";

struct TextEntry {
  std::string language;       // class-name suffix of its sets ("Chinese_S")
  int slot = 1;               // 1: the language's own sets; 2 and up: the numbered ones
  std::string module;         // the SWORD module it came from; what a stored choice names
  std::string name;           // "American Standard Version (1901)"
  std::string abbreviation;   // "ASV"
  std::string versification;  // the numbering system ("KJV", "Synodal")

  std::string VerseSet() const;     // "Data_Bible_English", "Data_Bible_English_2"
  std::string BookNameSet() const;  // "Data_Bible_BookName_English", "Data_Bible_BookName_English_2"
  // How the settings list it: "American Standard Version (1901) — ASV".
  std::string Label() const;
  // The language code whose sets it belongs to (English for English, 40 for Chinese_S…).
  LanguageCode Language() const;
};

// The data set class of a set's name: "Data_Bible_English_2" -> "Data_Bible_English"; any other
// name unchanged.
std::string_view SetClassName(std::string_view setName);

// True for a class-name suffix that has data set classes of its own.
bool IsTextLanguage(std::string_view language);

archives::RecordTable TextCatalogueTable(const std::vector<TextEntry>& texts);
// The rows of a catalogue table; a row naming no known language, or a number below 1, is left
// out (it could name no sets this reader has).
std::vector<TextEntry> TextCatalogueFrom(const archives::RecordTable& table);
// The catalogue in an archive folder; empty when there is none (archives older than it), and
// then callers fall back to one text a language.
std::vector<TextEntry> ReadTextCatalogue(const std::filesystem::path& archiveDir, std::string* error = nullptr);

// The entry whose abbreviation (without regard to ASCII case) or module name is `wanted`.
const TextEntry* FindText(const std::vector<TextEntry>& texts, std::string_view wanted);
// The line a tool says when FindText finds nothing: "unknown text X; installed: KJV, ASV".
std::string UnknownTextMessage(const std::vector<TextEntry>& texts, std::string_view wanted);
// The entry of `module`, exactly.
const TextEntry* FindTextByModule(const std::vector<TextEntry>& texts, std::string_view module);
// The first text of a language (slot 1).
const TextEntry* FirstTextOf(const std::vector<TextEntry>& texts, std::string_view language);

// The texts the settings choose (the reader loads them, and reads them ahead from its start):
// the further text of `language` that `firstModule` names, read in place of its first one; null
// for the language's own first text.
const TextEntry* ChosenFurtherText(const std::vector<TextEntry>& texts, std::string_view language,
                                   std::string_view firstModule);
// The text shown beside `first`: the one `secondModule` names, else (with no module named) the
// first text of `secondLanguage`; null when that is `first` itself or there is none.
const TextEntry* ChosenSecondText(const std::vector<TextEntry>& texts, std::string_view secondModule,
                                  std::optional<std::string_view> secondLanguage, const TextEntry* first);

}  // namespace lectio
