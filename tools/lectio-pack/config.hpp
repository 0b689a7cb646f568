#pragma once
// The importer's inputs from the repository: which SWORD module serves which language, and the
// menu captions written as small CSV files.
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace lectio::pack {

struct LanguageSource {
  std::string language;                // class-name suffix, e.g. "Chinese_S"
  std::optional<std::string> module;   // SWORD module name; none when no module serves it yet
  std::vector<std::string> fallbacks;  // tried in order when `module` is missing or refused
  std::string locale;                  // SWORD locale for book names; empty: the module's Lang
  // The book names readers of the language write, by book number: the first name of each line
  // of the language's table beside the config (references/<language>.txt, the table typed
  // references are read by). They win over the locale's, which miss or mix up some.
  std::map<int, std::string> bookNames;
  bool required = false;  // a missing module is an error rather than a warning
};

struct MenuSource {
  std::string language;
  std::filesystem::path csv;  // resolved against the config file's folder
};

struct PackConfig {
  std::vector<LanguageSource> languages;
  std::vector<MenuSource> menus;
};

struct MenuEntry {
  int index;
  std::string name;
};

// Reads the JSON config. Null on a bad file, with a one-line reason in `error`.
std::optional<PackConfig> LoadConfig(const std::filesystem::path& file, std::string* error);

// Reads "index,menu_name" rows after that header line; fields may be quoted as in RFC 4180.
std::optional<std::vector<MenuEntry>> LoadMenuCsv(const std::filesystem::path& file, std::string* error);

}  // namespace lectio::pack
