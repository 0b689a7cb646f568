#include "import/app_paths.hpp"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <atomic>
#include <sstream>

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
  return found ? *found : archives::DataFolderCandidates(search).front();
}

fs::path ResourcesFolder() { return DataFolder() / "Resources"; }
fs::path PackagedAssetsFolder() { return DataFolder() / "packaged"; }
fs::path PersistentDataFolder() { return archives::UserDataFolder("lectio"); }

std::optional<std::string> LoadTextResource(std::string_view name) {
  const fs::path rel(name);
  if (name.empty() || rel.is_absolute() || rel.has_root_name()) return std::nullopt;
  for (const auto& part : rel) {
    if (part == "..") return std::nullopt;
  }
  for (std::string_view ext : kTextExtensions) {
    fs::path file = ResourcesFolder() / rel;
    file += std::string(ext);
    std::error_code ec;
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
  if (in.bad()) {
    if (error) *error = "read failed";
    return std::nullopt;
  }
  return std::move(out).str();
}

bool WriteFileAtomically(const fs::path& file, std::string_view bytes, std::string* error) {
  std::error_code ec;
  if (file.has_parent_path()) fs::create_directories(file.parent_path(), ec);
  if (ec) {
    if (error) *error = ec.message();
    return false;
  }
  // Unique per process and call: downloads write from several threads at once.
  static std::atomic<unsigned long> counter{0};
  fs::path tmp = file;
  tmp += ".tmp" + std::to_string(getpid()) + "-" + std::to_string(counter++);
  FILE* out = std::fopen(tmp.c_str(), "wb");
  if (!out) {
    if (error) *error = std::strerror(errno);
    return false;
  }
  bool ok = std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
  ok = std::fflush(out) == 0 && ok;
  // On disk before the rename, so a power cut leaves the old file or the whole new one.
  ok = fsync(fileno(out)) == 0 && ok;
  const int savedErrno = errno;
  ok = std::fclose(out) == 0 && ok;
  if (!ok) {
    if (error) *error = std::strerror(savedErrno);
    fs::remove(tmp, ec);
    return false;
  }
  fs::rename(tmp, file, ec);
  if (ec) {
    if (error) *error = ec.message();
    fs::remove(tmp, ec);
    return false;
  }
  return true;
}

}  // namespace lectio::app_paths
