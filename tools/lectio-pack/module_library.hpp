#pragma once
// Finds SWORD modules by name: first in a folder of module zips (each unpacked on demand, within
// a budget, into a private temporary folder), then among the modules installed on this machine (the user's and
// the system's SWORD folders). A language without a module of its own is served by any Bible
// text whose conf names that language, found in the same places in the same order.
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace sword {
class SWMgr;
class SWModule;
}  // namespace sword

namespace lectio::pack {

struct ModuleLookup {
  enum class Status { Found, NotAvailable, Unreadable };
  Status status = Status::NotAvailable;
  sword::SWModule* module = nullptr;  // owned by the library; set when Found
  std::string origin;                 // where it came from, or why it could not be read
  std::string moduleName;             // set when Found
  std::string languageTag;            // the conf's Lang, for a module found by language
  std::filesystem::path root;         // the folder holding mods.d/ and modules/; empty when installed
};

// True when a conf's Lang tag ("it", "it-IT", "zh-Hant", "zh_TW") names the importer's language
// ("Italian", "Chinese_T"). A bare "zh" names neither Chinese script.
bool LanguageTagMatches(std::string_view language, std::string_view tag);

// A conf entry of a found module ("Description", "Abbreviation"); empty when it has none.
std::string ConfEntry(const ModuleLookup& lookup, const char* key);

// One Bible text module the library can open: from a zip (`zip` set) or installed.
struct TextModule {
  std::string name;
  std::string lang;  // the conf's Lang
  std::filesystem::path zip;
};

class ModuleLibrary {
 public:
  // `zipDir` may be empty or missing; then only installed modules are searched.
  explicit ModuleLibrary(std::filesystem::path zipDir);
  ~ModuleLibrary();
  ModuleLibrary(const ModuleLibrary&) = delete;
  ModuleLibrary& operator=(const ModuleLibrary&) = delete;

  ModuleLookup Find(const std::string& moduleName);
  // The first Bible text whose conf names `language`: zips in file-name order, then installed
  // modules in name order. NotAvailable when there is none.
  ModuleLookup FindForLanguage(const std::string& language);
  // Every Bible text there is, in the order FindForLanguage looks: zips in file-name order, then
  // installed modules in name order; a name met twice is listed once, where it is met first.
  std::vector<TextModule> AllTexts();
  ModuleLookup Open(const TextModule& text);

 private:
  std::optional<std::filesystem::path> FindZip(const std::string& moduleName) const;
  ModuleLookup OpenZip(const std::string& moduleName, const std::filesystem::path& zip);
  bool EnsureTempDir(std::string* error);
  sword::SWMgr& Installed();
  // Module name and Lang of every text module conf in a zip, read without unpacking the data
  // (once per zip: every language looked up by its tag goes through all the zips).
  std::vector<std::pair<std::string, std::string>> ZipTexts(const std::filesystem::path& zip);

  std::filesystem::path zipDir_;
  std::filesystem::path tempDir_;
  std::unique_ptr<sword::SWMgr> installed_;
  std::vector<std::unique_ptr<sword::SWMgr>> unpacked_;
  std::map<std::filesystem::path, std::vector<std::pair<std::string, std::string>>> zipTexts_;
};

}  // namespace lectio::pack
