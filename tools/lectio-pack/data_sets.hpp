#pragma once
// Turns imported records into the stored data sets and writes each into an archive of its own.
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "bible_import.hpp"
#include "config.hpp"
#include "layouts.hpp"
#include "platform/archives/record_table.hpp"

namespace lectio::pack {

// The catalogue archive is named after the platform folder the reader looks in.
inline constexpr std::string_view kPlatformFolder = "Linux";

// Beside the layout's fields, the verse set has each verse's reference code and the book-name
// set the text's numbering system (the module's versification) in every row.
inline constexpr std::string_view kReferenceField = "reference";
inline constexpr std::string_view kVersificationField = "versification";
inline constexpr std::string_view kTitleField = "title";

archives::RecordTable VerseTable(const LanguageLayout& layout, const std::vector<VerseRecord>& verses);
archives::RecordTable BookNameTable(const LanguageLayout& layout, const std::vector<BookNameRecord>& names,
                                    std::string_view versification = {});
archives::RecordTable MenuTable(std::string_view language, const std::vector<MenuEntry>& entries);

// "Data_Bible_English" -> "data_bible_english.lar"
std::string ArchiveFileName(std::string_view assetName);
std::string CatalogueFileName();

struct WrittenArchive {
  std::string fileName;
  uintmax_t size = 0;
};

// Writes one data set as the only asset of its archive, the asset named like the table's class
// unless `assetName` names it otherwise (a language's second text: "Data_Bible_German_2"); the
// archive is named after the asset.
bool WriteDataSet(const std::filesystem::path& dir, const archives::RecordTable& table, int compressionLevel,
                  WrittenArchive* written, std::string* error, std::string_view assetName = {});

// The archive names a catalogue already in `dir` lists; empty when there is none.
std::vector<std::string> ReadCatalogue(const std::filesystem::path& dir);
bool WriteCatalogue(const std::filesystem::path& dir, const std::vector<std::string>& archiveNames, std::string* error);

}  // namespace lectio::pack
