#pragma once
// Record layouts of the language data sets: each language has its own record classes, and a
// few declare their fields in another order or carry extra book-name columns.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/archives/record_table.hpp"

namespace lectio::pack {

struct LanguageLayout {
  std::string_view language;  // the class-name suffix, e.g. "English", "Chinese_S"
  std::vector<archives::Field> verseFields;
  std::vector<archives::Field> bookNameFields;
};

// Null for a language that has no data set classes.
const LanguageLayout* FindLayout(std::string_view language);

std::string VerseSetName(std::string_view language);     // "Data_Bible_<Lang>"
std::string BookNameSetName(std::string_view language);  // "Data_Bible_BookName_<Lang>"
std::string MenuSetName(std::string_view language);      // "Data_Bible_Menus_<Lang>"
// Only these languages have a menu data set of their own.
bool HasMenuSet(std::string_view language);

const std::vector<archives::Field>& MenuFields();

}  // namespace lectio::pack
