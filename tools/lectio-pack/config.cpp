/*
 * Reads the importer's two kinds of input, the JSON config and the menu CSV files, and checks them
 * before their values are used. Both loaders take the whole file through ReadText, stop at the
 * first problem, put a one-line reason in `error` and return null, so a caller never gets a
 * half-filled result. LoadConfig checks languages against the layouts and only records where the
 * menu files lie; LoadMenuCsv is called later, once for each of those paths.
 */
#include "config.hpp"

#include <algorithm>
#include <charconv>
#include <fstream>
#include <set>
#include <sstream>

#include <nlohmann/json.hpp>

#include "layouts.hpp"
#include "store/verse_reference.hpp"

namespace lectio::pack {
namespace {

// Binary mode leaves line endings as they are, which is why LoadMenuCsv strips a trailing CR
// itself.
std::optional<std::string> ReadText(const std::filesystem::path& file, std::string* error) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    *error = "cannot read " + file.string();
    return std::nullopt;
  }
  std::ostringstream out;
  out << in.rdbuf();
  std::string text = out.str();
  // A UTF-8 byte order mark would otherwise become part of the first CSV line, and the exact
  // comparison with the header would fail.
  if (text.starts_with("\xEF\xBB\xBF")) text.erase(0, 3);
  return text;
}

// Splits one CSV line into fields; false on an unterminated quote.
bool SplitCsvLine(std::string_view line, std::vector<std::string>* fields) {
  // The caller reuses one vector for all its rows, so it is reset here to a single empty field.
  // That also means back() is valid from the first character on.
  fields->assign(1, "");
  bool quoted = false;
  for (size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    if (quoted) {
      // Inside quotes a doubled quote stands for one: 3,"Say ""Hi"", all" gives the fields 3 and
      // Say "Hi", all. The extra ++i steps over the second quote so that it does not close the
      // field.
      if (c == '"' && i + 1 < line.size() && line[i + 1] == '"') {
        fields->back() += '"';
        ++i;
      } else if (c == '"') {
        quoted = false;
      } else {
        fields->back() += c;
      }
    } else if (c == '"') {
      quoted = true;
    } else if (c == ',') {
      // A comma opens the next field at once, so "5," yields two fields, the second one empty.
      fields->emplace_back();
    } else {
      fields->back() += c;
    }
  }
  return !quoted;
}

}  // namespace

std::optional<PackConfig> LoadConfig(const std::filesystem::path& file, std::string* error) {
  const std::optional<std::string> text = ReadText(file, error);
  if (!text) return std::nullopt;
  // With exceptions switched off, malformed JSON gives a discarded value. It is not an object, so
  // the check below reports it together with a wrong top-level shape.
  const nlohmann::json root = nlohmann::json::parse(*text, nullptr, false);
  const std::string where = file.string() + ": ";
  if (!root.is_object() || !root.contains("languages") || !root["languages"].is_array()) {
    *error = where + "expected an object with a \"languages\" array";
    return std::nullopt;
  }
  PackConfig config;
  std::set<std::string> seen;
  for (const nlohmann::json& entry : root["languages"]) {
    if (!entry.is_object() || !entry.contains("language") || !entry["language"].is_string()) {
      *error = where + "every language entry needs a \"language\" name";
      return std::nullopt;
    }
    LanguageSource source;
    source.language = entry["language"].get<std::string>();
    // Later code looks up the layout of a configured language without a null check, and relies on
    // this refusal.
    if (!FindLayout(source.language)) {
      *error = where + "unknown language \"" + source.language + "\"";
      return std::nullopt;
    }
    if (!seen.insert(source.language).second) {
      *error = where + "language \"" + source.language + "\" is listed twice";
      return std::nullopt;
    }
    // A missing key and an explicit null look alike from here on and leave `module` unset. An
    // empty string is refused, so a set module name is never empty.
    const nlohmann::json module = entry.value("module", nlohmann::json());
    if (module.is_string() && !module.get<std::string>().empty()) {
      source.module = module.get<std::string>();
    } else if (!module.is_null()) {
      *error = where + "\"module\" of " + source.language + " must be a module name or null";
      return std::nullopt;
    }
    const nlohmann::json fallback = entry.value("fallback", nlohmann::json());
    if (fallback.is_string() && !fallback.get<std::string>().empty()) {
      // A single name and a list both end up in `fallbacks`, the list in its written order. An
      // empty list passes and adds nothing.
      source.fallbacks.push_back(fallback.get<std::string>());
    } else if (fallback.is_array() && std::all_of(fallback.begin(), fallback.end(), [](const nlohmann::json& name) {
                 return name.is_string() && !name.get<std::string>().empty();
               })) {
      for (const nlohmann::json& name : fallback) source.fallbacks.push_back(name.get<std::string>());
    } else if (!fallback.is_null()) {
      *error = where + "\"fallback\" of " + source.language + " must be a module name or a list of them";
      return std::nullopt;
    }
    const nlohmann::json locale = entry.value("locale", nlohmann::json(""));
    const nlohmann::json required = entry.value("required", nlohmann::json(false));
    if (!locale.is_string() || !required.is_boolean()) {
      *error = where + "\"locale\" must be text and \"required\" true or false (" + source.language + ")";
      return std::nullopt;
    }
    source.locale = locale.get<std::string>();
    source.required = required.get<bool>();
    // The reference table is optional: when the file cannot be opened, bookNames stays empty and
    // no error is raised. try_emplace keeps the first name met for a book number and ignores the
    // later ones.
    if (std::ifstream names(file.parent_path() / "references" / (source.language + ".txt")); names) {
      std::ostringstream text;
      text << names.rdbuf();
      for (const auto& [name, book] : ParseReferenceTable(text.str())) source.bookNames.try_emplace(book, name);
    }
    config.languages.push_back(std::move(source));
  }
  const nlohmann::json menus = root.value("menus", nlohmann::json::object());
  if (!menus.is_object()) {
    *error = where + "\"menus\" must map languages to CSV files";
    return std::nullopt;
  }
  for (const auto& [language, csv] : menus.items()) {
    // Menus are checked against HasMenuSet, not against the languages listed above, so a menu may
    // be given for a language that has no entry there.
    if (!HasMenuSet(language) || !csv.is_string()) {
      *error = where + "menus: \"" + language + "\" has no menu data set or its file is not text";
      return std::nullopt;
    }
    // The path is taken relative to the config file's folder, whatever the working directory; an
    // absolute path replaces that folder.
    config.menus.push_back({language, file.parent_path() / csv.get<std::string>()});
  }
  return config;
}

std::optional<std::vector<MenuEntry>> LoadMenuCsv(const std::filesystem::path& file, std::string* error) {
  const std::optional<std::string> text = ReadText(file, error);
  if (!text) return std::nullopt;
  std::vector<MenuEntry> entries;
  std::set<int> indices;
  std::istringstream lines(*text);
  std::string line;
  std::vector<std::string> fields;
  for (int lineNo = 1; std::getline(lines, line); ++lineNo) {
    // std::getline removes only the LF, so a file with CRLF line ends still has a CR here that
    // would spoil the header comparison and the captions.
    if (line.ends_with('\r')) line.pop_back();
    const std::string where = file.string() + ":" + std::to_string(lineNo) + ": ";
    if (lineNo == 1) {
      if (line != "index,menu_name") {
        *error = where + "expected the header \"index,menu_name\"";
        return std::nullopt;
      }
      continue;
    }
    if (line.empty()) continue;
    if (!SplitCsvLine(line, &fields) || fields.size() != 2) {
      *error = where + "expected two fields, index and menu_name";
      return std::nullopt;
    }
    int index = 0;
    const std::string& digits = fields[0];
    // from_chars skips no spaces and accepts no plus sign. "12a" parses as 12 but stops before the
    // a, so the end check refuses it; an empty or overflowing number sets `ec`.
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), index);
    if (ec != std::errc() || end != digits.data() + digits.size() || index < 1) {
      *error = where + "index \"" + digits + "\" is not a positive number";
      return std::nullopt;
    }
    // Duplicates are found by value, not by spelling: "1" and "01" clash. Gaps and any order of
    // the indices are accepted.
    if (!indices.insert(index).second) {
      *error = where + "index " + digits + " appears twice";
      return std::nullopt;
    }
    entries.push_back({index, fields[1]});
  }
  if (entries.empty()) {
    *error = file.string() + ": no menu entries";
    return std::nullopt;
  }
  return entries;
}

}  // namespace lectio::pack
