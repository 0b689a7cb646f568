// The references tables users edit (references/<Language>.txt) and typed references resolved
// with the names they give. The input is a table; after its first line break, what follows the
// last line break is also typed as a reference.
#include <string>
#include <string_view>

#include "fuzz_support.hpp"
#include "platform/prefs/preference_store.hpp"
#include "store/db_bible.hpp"
#include "store/records.hpp"
#include "store/store_files.hpp"
#include "store/verse_reference.hpp"

using namespace lectio;
using archives::FieldType;
using archives::RecordTable;

namespace {

// Decodes an in-memory table into the kind of set SetupLanguage takes. A row that doesn't fit the
// fields, or a table that won't decode, aborts at once, so a slip in the made-up data can't pass
// for a result of the input.
std::shared_ptr<Data> MadeUpSet(std::string className, std::vector<archives::Field> fields,
                                std::vector<std::vector<RecordTable::Value>> rows) {
  auto table = std::make_shared<RecordTable>(std::move(className), std::move(fields));
  for (auto& row : rows) FUZZ_CHECK(table->AddRow(std::move(row)));
  std::string error;
  auto set = DecodeAnyDataSet(std::move(table), &error);
  FUZZ_CHECK(set);
  return set;
}

// A made-up English text of two books.
const DBBible::Info& Store() {
  // Built on the first call and never freed. Every later input shares it, so it is handed out
  // const and no input can change what the next one sees.
  static DBBible::Info* info = [] {
    auto* i = new DBBible::Info;
    // The sets go in as menus, verses, book names. The verses leave gaps: book 2 has only chapter
    // 3, verse 16, so a reference can name a known book and still point at a verse the text lacks.
    FUZZ_CHECK(SetupLanguage(
        *i, "English",
        MadeUpSet("Data_Bible_Menus_English", {{"index", FieldType::Int32}, {"menu_name", FieldType::String}},
                  {{1, std::string("Menu")}}),
        MadeUpSet("Data_Bible_English",
                  {{"book", FieldType::Int32},
                   {"chapter", FieldType::Int32},
                   {"verse", FieldType::Int32},
                   {"text", FieldType::String}},
                  {{1, 1, 1, std::string("one")}, {1, 1, 2, std::string("two")}, {2, 3, 16, std::string("three")}}),
        MadeUpSet("Data_Bible_BookName_English",
                  {{"book", FieldType::Int32},
                   {"book_name", FieldType::String},
                   {"testament", FieldType::String},
                   {"composition", FieldType::String}},
                  {{1, std::string("First"), std::string("O"), std::string("x")},
                   {2, std::string("Second"), std::string("N"), std::string("y")}})));
    return i;
  }();
  return *info;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  prefs::PlayerPrefs::Use(prefs::PreferenceStore::InMemory());
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const auto table = ParseReferenceTable(text);
  ReferenceNames names;
  for (const auto& [name, book] : table) {
    // Book 0 is what Find answers for an unknown name, so no table line may yield it. Commas part
    // the names of one book: "1: Genesis, Gen" has to come out as two entries for book 1, neither
    // with a comma in it.
    FUZZ_CHECK(book > 0 && !name.empty());
    FUZZ_CHECK(name.find(',') == std::string::npos && name.find('\n') == std::string::npos);
    names.Add(name, book);
  }
  // Every name finds its book, or another's that compares equal and came first.
  for (const auto& [name, book] : table) FUZZ_CHECK(names.Find(name) != 0 || ReferenceNames::Key(name).empty());
  std::string_view typed = text;
  // With no line break the whole input is both table and typed reference. For "1: First, Fi"
  // followed by a line "Fi 3", only "Fi 3" is typed; an input that ends in a line break types an
  // empty string.
  if (const size_t nl = text.rfind('\n'); nl != std::string_view::npos) typed = text.substr(nl + 1);
  const VerseReference ref = ResolveReference(typed, Store(), names);
  if (ref.isReference()) {
    // Verse 0 is allowed here, while book and chapter have to be at least 1.
    FUZZ_CHECK(ref.book > 0 && ref.chapter > 0 && ref.verse >= 0);
    (void)ReferenceCaption(ref, Store());
  }
  return 0;
}
