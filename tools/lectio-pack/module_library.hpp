#pragma once
// Finds SWORD modules by name: first in a folder of module zips (each unpacked on demand into a
// private temporary folder), then among the modules installed on this machine.
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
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
};

class ModuleLibrary {
 public:
  // `zipDir` may be empty or missing; then only installed modules are searched.
  explicit ModuleLibrary(std::filesystem::path zipDir);
  ~ModuleLibrary();
  ModuleLibrary(const ModuleLibrary&) = delete;
  ModuleLibrary& operator=(const ModuleLibrary&) = delete;

  ModuleLookup Find(const std::string& moduleName);

 private:
  std::optional<std::filesystem::path> FindZip(const std::string& moduleName) const;
  ModuleLookup OpenZip(const std::string& moduleName, const std::filesystem::path& zip);
  bool EnsureTempDir(std::string* error);

  std::filesystem::path zipDir_;
  std::filesystem::path tempDir_;
  std::unique_ptr<sword::SWMgr> installed_;
  std::vector<std::unique_ptr<sword::SWMgr>> unpacked_;
};

}  // namespace lectio::pack
