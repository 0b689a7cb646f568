/*
 * Builds the inputs of the store tests in layers. VerseTable, BookNameTable and MenuTable turn
 * short row lists into record tables, Decode turns a table into a typed data set, and SetupEnglish
 * feeds three such sets to a store. WriteAllLanguages takes the same tables another way and writes
 * them to disk as archives. Decode and WriteAllLanguages throw std::runtime_error when a step
 * reports failure, so a broken fixture is not mistaken for a wrong result.
 */
#pragma once
// Made-up data sets for the store tests: record tables in each language's layout, decoded data
// sets, and a scratch asset folder with one archive per data set and the catalogue.
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <random>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "platform/archives/archive.hpp"
#include "platform/archives/asset_bundle_manager.hpp"
#include "platform/archives/record_table.hpp"
#include "store/base_loader.hpp"
#include "store/db_bible.hpp"
#include "store/records.hpp"
#include "support/scoped_env.hpp"
#include "support/scratch_folder.hpp"

namespace lectio::storetest {

using archives::Field;
using archives::FieldType;
using archives::RecordTable;

// One row for VerseTable, written in the order book, chapter, verse, text whatever the table's own
// column order is.
struct Verse {
  int b, c, v;
  std::string text;
  int reference = 0;  // coded as store/verse_identity.hpp says; a table has the field when one is set
};
// One row for BookNameTable or MenuTable: the number fills the book column of the first and the
// index column of the second.
struct Named {
  int number;
  std::string name;
};

// These strings are the endings of data set class names, as in Data_Bible_Chinese_S, so their
// spelling matters. The list is built on the first call and the reference stays valid afterwards.
inline const std::vector<std::string>& Languages() {
  static const std::vector<std::string> langs{"English",    "Korean",  "Japanese", "German",    "French",    "Russian",
                                              "Portuguese", "Spanish", "Arabic",   "Chinese_S", "Chinese_T", "Italian"};
  return langs;
}

inline bool TextFirst(const std::string& lang) { return lang == "Russian" || lang == "Spanish"; }

// A row's values have to follow the order of the fields, so both are built from the same flag.
// {43, 3, 16, "k"} stays in that order for Korean, but becomes 43, 3, "k", 16 for Russian.
inline RecordTable VerseTable(const std::string& lang, const std::vector<Verse>& verses) {
  const bool textFirst = TextFirst(lang);
  std::vector<Field> fields{{"book", FieldType::Int32}, {"chapter", FieldType::Int32}};
  if (textFirst) {
    fields.push_back({"text", FieldType::String});
    fields.push_back({"verse", FieldType::Int32});
  } else {
    fields.push_back({"verse", FieldType::Int32});
    fields.push_back({"text", FieldType::String});
  }
  // One verse with a nonzero reference gives the column to the whole table, and verses without one
  // then hold 0 in it.
  const bool numbered = std::any_of(verses.begin(), verses.end(), [](const Verse& v) { return v.reference != 0; });
  if (numbered) fields.push_back({"reference", FieldType::Int32});
  RecordTable t("Data_Bible_" + lang, fields);
  for (const Verse& v : verses) {
    std::vector<RecordTable::Value> row{v.b, v.c};
    if (textFirst) {
      row.push_back(v.text);
      row.push_back(v.v);
    } else {
      row.push_back(v.v);
      row.push_back(v.text);
    }
    if (numbered) row.push_back(v.reference);
    t.AddRow(std::move(row));
  }
  return t;
}

// The language picks the extra columns. For book 43, Korean gives 43, "idx43", name; Russian gives
// 43, name, "OT"; English gives 43, name, "OT", "Law"; a language not named here gives 43, name.
inline RecordTable BookNameTable(const std::string& lang, const std::vector<Named>& names) {
  std::vector<Field> fields{{"book", FieldType::Int32}};
  enum { Plain, Indexed, Testament, EnglishShape } shape = Plain;
  if (lang == "English") shape = EnglishShape;
  if (lang == "German" || lang == "Korean") shape = Indexed;
  if (lang == "Portuguese" || lang == "Russian") shape = Testament;
  // These conditions are repeated in the row loop below; a column added here needs its value there
  // at the same place.
  if (shape == Indexed) fields.push_back({"book_index", FieldType::String});
  fields.push_back({"book_name", FieldType::String});
  if (shape == Testament || shape == EnglishShape) fields.push_back({"testament", FieldType::String});
  if (shape == EnglishShape) fields.push_back({"composition", FieldType::String});
  RecordTable t("Data_Bible_BookName_" + lang, fields);
  for (const Named& n : names) {
    std::vector<RecordTable::Value> row{n.number};
    if (shape == Indexed) row.emplace_back("idx" + std::to_string(n.number));
    row.emplace_back(n.name);
    // Each book gets the same strings, whatever its number, so they cannot be used to tell books
    // apart.
    if (shape == Testament || shape == EnglishShape) row.emplace_back(std::string("OT"));
    if (shape == EnglishShape) row.emplace_back(std::string("Law"));
    t.AddRow(std::move(row));
  }
  return t;
}

inline RecordTable MenuTable(const std::string& lang, const std::vector<Named>& entries) {
  RecordTable t("Data_Bible_Menus_" + lang, {{"index", FieldType::Int32}, {"menu_name", FieldType::String}});
  for (const Named& n : entries) t.AddRow({n.number, n.name});
  return t;
}

// Set has to be named by the caller, as it cannot be deduced from the table. A refused table
// throws with the decoder's message, so the result can be used without a null check.
template <typename Set>
std::shared_ptr<Set> Decode(RecordTable table) {
  std::string error;
  auto set = DecodeDataSet<Set>(std::make_shared<const RecordTable>(std::move(table)), &error);
  if (!set) throw std::runtime_error(error);
  return set;
}

// An English store from made-up verses, names and menus.
inline void SetupEnglish(DBBible::Info& info, const std::vector<Verse>& verses, const std::vector<Named>& names,
                         const std::vector<Named>& menus = {{1, "Verse"}}) {
  // The setup call takes menus, verses, names, which is not the order of this function's own
  // parameters.
  info.Setup_English(Decode<Data_Bible_Menus_English>(MenuTable("English", menus)),
                     Decode<Data_Bible_English>(VerseTable("English", verses)),
                     Decode<Data_Bible_BookName_English>(BookNameTable("English", names)));
}

using ScratchDir = lectio::testing::ScratchFolder;

// Writes every language's made-up data sets as archives under <root>/AssetBundles/Linux, with
// the catalogue. Each language's first verse reads "<Lang> 1:1:1"; `english`, when given, replaces
// the English verses. Sets named in `skip` are listed in the catalogue but their archive is
// missing; sets named in `unlisted` are not installed at all.
inline void WriteAllLanguages(const std::filesystem::path& root, const std::vector<std::string>& skip = {},
                              const std::vector<std::string>& unlisted = {}, const std::vector<Verse>& english = {},
                              const std::vector<Named>& englishNames = {}) {
  const auto dir = root / "AssetBundles" / "Linux";
  std::filesystem::create_directories(dir);
  std::vector<RecordTable> tables;
  for (const std::string& lang : Languages()) {
    // An empty vector counts as not given. Verses and names are replaced independently, so a test
    // may change one and keep the other.
    if (lang == "English" && !english.empty()) tables.push_back(VerseTable(lang, english));
    else
      tables.push_back(
          VerseTable(lang, {{1, 1, 1, lang + " 1:1:1"}, {1, 1, 2, lang + " 1:1:2"}, {2, 1, 1, lang + " 2:1:1"}}));
    if (lang == "English" && !englishNames.empty()) tables.push_back(BookNameTable(lang, englishNames));
    else tables.push_back(BookNameTable(lang, {{1, lang + " Book1"}, {2, lang + " Book2"}}));
  }
  // Only English and Korean get menus, which makes 26 tables with the verses and names of twelve
  // languages.
  tables.push_back(MenuTable("English", {{1, "Verse"}, {2, "Chapter"}, {3, "BookMark"}, {4, "Setting"}}));
  tables.push_back(MenuTable("Korean", {{1, "절"}, {2, "장"}, {3, "즐겨찾기"}, {4, "설정"}}));
  std::string catalogue;
  for (const RecordTable& t : tables) {
    const std::string file = BaseLoader::ArchiveNameOf(t.className());
    // This test has to come before the catalogue line is added and the one for skip after it. A
    // set named in both lists is therefore treated as unlisted. Both lists hold class names, not
    // archive file names.
    if (std::find(unlisted.begin(), unlisted.end(), t.className()) != unlisted.end()) continue;
    catalogue += file + "\n";
    if (std::find(skip.begin(), skip.end(), t.className()) != skip.end()) continue;
    archives::ArchiveWriter w;
    w.Add(t.className(), t);
    std::string error;
    if (!w.WriteFile(dir / file, &error, 1)) throw std::runtime_error(error);
  }
  archives::ArchiveWriter cat;
  // Written after the loop, when the list is complete: one archive name to a line, each ended by a
  // newline.
  cat.Add(std::string(archives::kCatalogueAsset), std::string_view(catalogue));
  std::string error;
  if (!cat.WriteFile(dir / "Linux.lar", &error, 1)) throw std::runtime_error(error);
}

using testing::ScopedEnv;

}  // namespace lectio::storetest
