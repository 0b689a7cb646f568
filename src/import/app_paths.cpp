/*
 * Resolves the application's folders and reads or writes whole files. LoadTextResource builds on
 * the rest: it checks the name, tries the text extensions under ResourcesFolder and reads the
 * first match through ReadFileText.
 */
#include "import/app_paths.hpp"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

#include "platform/archives/archive.hpp"
#include "platform/archives/asset_folders.hpp"
#include "platform/engine/log.hpp"
#include "store/base_loader.hpp"

namespace fs = std::filesystem;

namespace lectio::app_paths {
namespace {

// The text kinds a built-in resource may have; anything else is not a text resource.
constexpr std::string_view kTextExtensions[] = {".txt", ".csv", ".json", ".xml", ".html", ".htm", ".yaml", ".fnt"};

}  // namespace

fs::path DataFolder() {
  const archives::DataFolderSearch search = AssetFolderSearch();
  auto found = archives::FindDataFolder(search, [](const fs::path& folder) {
    std::error_code ec;
    return fs::is_directory(folder, ec);
  });
  // With no existing candidate the first one is returned anyway, so callers may get a folder that
  // does not exist.
  return found ? *found : archives::DataFolderCandidates(search).front();
}

fs::path ResourcesFolder() { return DataFolder() / "Resources"; }
fs::path PackagedAssetsFolder() { return DataFolder() / "packaged"; }
fs::path PersistentDataFolder() { return archives::UserDataFolder("lectio"); }

std::optional<std::string> LoadTextResource(std::string_view name) {
  const fs::path rel(name);
  if (name.empty() || rel.is_absolute() || rel.has_root_name()) return std::nullopt;
  // Components are compared whole: "a/../b" is refused, while "a..b" passes.
  for (const auto& part : rel) {
    if (part == "..") return std::nullopt;
  }
  for (std::string_view ext : kTextExtensions) {
    fs::path file = ResourcesFolder() / rel;
    // Appending keeps dots in the name: "v1.2" becomes "v1.2.txt", where replace_extension would
    // give "v1.txt".
    file += std::string(ext);
    std::error_code ec;
    // The order of the extension table decides between files of the same name, so .txt wins over
    // .csv. A match that can't be read ends the search.
    if (!fs::is_regular_file(file, ec)) continue;
    std::string error;
    auto text = ReadFileText(file, &error);
    if (!text) {
      engine::Log::Error("Can't read resource " + file.string() + ": " + error);
      return std::nullopt;
    }
    if (text->starts_with("\xEF\xBB\xBF")) text->erase(0, 3);
    return text;
  }
  return std::nullopt;
}

std::optional<std::string> ReadFileText(const fs::path& file, std::string* error) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    if (error) *error = std::strerror(errno);
    return std::nullopt;
  }
  std::ostringstream out;
  out << in.rdbuf();
  // An empty file sets the fail bit on out, not the bad bit on in, so it comes back as an empty
  // string.
  if (in.bad()) {
    if (error) *error = "read failed";
    return std::nullopt;
  }
  return std::move(out).str();
}

bool WriteFileAtomically(const fs::path& file, std::string_view bytes, std::string* error) {
  return archives::WriteFileAtomically(
      file, std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()), error);
}

}  // namespace lectio::app_paths
