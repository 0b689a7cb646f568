/*
 * Builds record tables from imported verses, book names and menu entries, and writes each table
 * into an archive of its own. A table takes its columns from the language's layout plus a few
 * extra ones, and AddRow asks a lookup for each column by name, so column order is decided in the
 * layout alone. WriteDataSet reports the file name it produced; the caller collects these names
 * and passes them to WriteCatalogue, and ReadCatalogue gets them back in a later run.
 */
#include "data_sets.hpp"

#include <algorithm>
#include <cctype>
#include <sstream>

#include "platform/archives/archive.hpp"
#include "platform/archives/asset_bundle_manager.hpp"

namespace lectio::pack {
namespace {

using archives::Field;
using archives::RecordTable;

// Fills one row in the table's declared field order, each field looked up by name.
template <typename Lookup>
void AddRow(RecordTable& table, Lookup&& valueOf) {
  std::vector<RecordTable::Value> row;
  row.reserve(table.fields().size());
  // Values are asked for in the order the table declares its fields, so layouts that put "text"
  // before "verse" need no code of their own.
  for (const Field& field : table.fields()) row.push_back(valueOf(field.name));
  table.AddRow(std::move(row));
}

}  // namespace

RecordTable VerseTable(const LanguageLayout& layout, const std::vector<VerseRecord>& verses) {
  // The reference places and psalm titles ride beside the declared fields; readers that do not
  // know them skip them.
  std::vector<Field> fields = layout.verseFields;
  // The reference column is added for every language, after the declared fields, whose positions
  // therefore stay as the layout has them.
  fields.push_back({std::string(kReferenceField), archives::FieldType::Int32});
  // Only a text with titles carries the column: each row of it costs the reader an offset.
  if (std::any_of(verses.begin(), verses.end(), [](const VerseRecord& v) { return !v.title.empty(); }))
    fields.push_back({std::string(kTitleField), archives::FieldType::String});
  RecordTable table(VerseSetName(layout.language), std::move(fields));
  for (const VerseRecord& v : verses) {
    // The last return answers any name not tested above it. A new column in a verse layout needs
    // its own branch here, or it would be filled with the verse text.
    AddRow(table, [&](const std::string& name) -> RecordTable::Value {
      if (name == "book") return v.book;
      if (name == "chapter") return v.chapter;
      if (name == "verse") return v.verse;
      if (name == kReferenceField) return v.reference;
      if (name == kTitleField) return v.title;
      return v.text;
    });
  }
  return table;
}

RecordTable BookNameTable(const LanguageLayout& layout, const std::vector<BookNameRecord>& names,
                          std::string_view versification) {
  std::vector<Field> fields = layout.bookNameFields;
  // Without a versification the column is left out entirely rather than written empty.
  if (!versification.empty()) fields.push_back({std::string(kVersificationField), archives::FieldType::String});
  RecordTable table(BookNameSetName(layout.language), std::move(fields));
  for (const BookNameRecord& n : names) {
    // As in VerseTable, the last return is the catch-all and serves "book_name". `n.book` is
    // dereferenced unchecked and must point to a book.
    AddRow(table, [&](const std::string& name) -> RecordTable::Value {
      if (name == kVersificationField) return std::string(versification);
      if (name == "book") return n.book->number;
      // "book_index" is declared as a string field, so it carries the same number as "book" in
      // text form: 45 and "45".
      if (name == "book_index") return std::to_string(n.book->number);
      if (name == "testament") return std::string(n.book->testament);
      if (name == "composition") return std::string(n.book->composition);
      return n.name;
    });
  }
  return table;
}

RecordTable MenuTable(std::string_view language, const std::vector<MenuEntry>& entries) {
  RecordTable table(MenuSetName(language), MenuFields());
  for (const MenuEntry& e : entries) {
    AddRow(table, [&](const std::string& name) -> RecordTable::Value {
      if (name == "index") return e.index;
      return e.name;
    });
  }
  return table;
}

std::string ArchiveFileName(std::string_view assetName) {
  std::string name(assetName);
  // tolower is undefined for negative values, hence the unsigned char parameter.
  std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
  return name + std::string(archives::kArchiveExtension);
}

// Unlike the data set archives, the catalogue keeps the folder's capital letter: it does not go
// through ArchiveFileName.
std::string CatalogueFileName() { return std::string(kPlatformFolder) + std::string(archives::kArchiveExtension); }

bool WriteDataSet(const std::filesystem::path& dir, const RecordTable& table, int compressionLevel,
                  WrittenArchive* written, std::string* error, std::string_view assetName) {
  const std::string asset = assetName.empty() ? table.className() : std::string(assetName);
  archives::ArchiveWriter writer;
  writer.Add(asset, table);
  const std::filesystem::path file = dir / ArchiveFileName(asset);
  // `written` is filled only after a successful write; on failure it keeps its old content and
  // `error` is the caller's to report.
  if (!writer.WriteFile(file, error, compressionLevel)) return false;
  written->fileName = file.filename().string();
  std::error_code ec;
  // If the size cannot be read, this overload does not throw but returns the largest uintmax_t,
  // which a size limit then sees as too big.
  written->size = std::filesystem::file_size(file, ec);
  return true;
}

std::vector<std::string> ReadCatalogue(const std::filesystem::path& dir) {
  std::string error;
  const auto archive = archives::Archive::FromFile(dir / CatalogueFileName(), &error);
  const auto bytes = archive ? archive->Find(archives::kCatalogueAsset) : nullptr;
  // A missing archive and one without the catalogue asset both give an empty list, and the reason
  // in `error` is dropped: a first run has no catalogue yet.
  if (!bytes) return {};
  std::istringstream lines(std::string(bytes->begin(), bytes->end()));
  std::vector<std::string> names;
  for (std::string line; std::getline(lines, line);) {
    if (!line.empty()) names.push_back(line);
  }
  return names;
}

bool WriteCatalogue(const std::filesystem::path& dir, const std::vector<std::string>& archiveNames,
                    std::string* error) {
  std::string text;
  // One name per line, the form ReadCatalogue splits again. The file is replaced as a whole, so
  // names to be kept must be in `archiveNames`.
  for (const std::string& name : archiveNames) text += name + "\n";
  archives::ArchiveWriter writer;
  writer.Add(std::string(archives::kCatalogueAsset), std::string_view(text));
  return writer.WriteFile(dir / CatalogueFileName(), error);
}

}  // namespace lectio::pack
