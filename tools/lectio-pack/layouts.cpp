/*
 * Defines which columns each language's verse and book-name sets have, in which order, and how the
 * sets are named. The layouts are built once, on first use, and FindLayout hands out pointers into
 * that constant list. A language absent from the list has no data sets, and the config loader
 * refuses it on that ground.
 */
#include "layouts.hpp"

namespace lectio::pack {
namespace {

using archives::Field;
using archives::FieldType;

const Field kBook{"book", FieldType::Int32};
const Field kChapter{"chapter", FieldType::Int32};
const Field kVerse{"verse", FieldType::Int32};
const Field kText{"text", FieldType::String};
const Field kBookName{"book_name", FieldType::String};
const Field kBookIndex{"book_index", FieldType::String};
const Field kTestament{"testament", FieldType::String};
const Field kComposition{"composition", FieldType::String};

const std::vector<LanguageLayout>& Layouts() {
  // A local static is initialised once and never changed afterwards, so the pointers FindLayout
  // returns stay valid until the program ends.
  static const std::vector<LanguageLayout> layouts = [] {
    const std::vector<Field> verse{kBook, kChapter, kVerse, kText};
    // Used by Russian and Spanish, whose verse records declare the text before the verse number.
    const std::vector<Field> verseTextFirst{kBook, kChapter, kText, kVerse};
    const std::vector<Field> name{kBook, kBookName};
    const std::vector<Field> nameIndexed{kBook, kBookIndex, kBookName};
    const std::vector<Field> nameTestament{kBook, kBookName, kTestament};
    return std::vector<LanguageLayout>{
        {"English", verse, {kBook, kBookName, kTestament, kComposition}},
        {"Korean", verse, nameIndexed},
        {"Japanese", verse, name},
        {"German", verse, nameIndexed},
        {"French", verse, name},
        {"Russian", verseTextFirst, nameTestament},
        {"Portuguese", verse, nameTestament},
        {"Spanish", verseTextFirst, name},
        {"Arabic", verse, name},
        {"Chinese_S", verse, name},
        {"Chinese_T", verse, name},
        {"Italian", verse, name},
    };
  }();
  return layouts;
}

}  // namespace

const LanguageLayout* FindLayout(std::string_view language) {
  // Names are compared exactly, so "english" or "Chinese" finds nothing.
  for (const LanguageLayout& layout : Layouts()) {
    if (layout.language == language) return &layout;
  }
  return nullptr;
}

std::string VerseSetName(std::string_view language) { return "Data_Bible_" + std::string(language); }
std::string BookNameSetName(std::string_view language) { return "Data_Bible_BookName_" + std::string(language); }
std::string MenuSetName(std::string_view language) { return "Data_Bible_Menus_" + std::string(language); }

// LoadConfig refuses a "menus" entry for any other language.
bool HasMenuSet(std::string_view language) { return language == "English" || language == "Korean"; }

const std::vector<archives::Field>& MenuFields() {
  // MenuTable answers "index" by name and gives the caption for the other column, so renaming the
  // first field here needs the same change there.
  static const std::vector<Field> fields{{"index", FieldType::Int32}, {"menu_name", FieldType::String}};
  return fields;
}

}  // namespace lectio::pack
