/*
 * Builds the ordered list of folders that may hold an application's data and picks the first one
 * the caller's predicate accepts. An override variable or a program running inside its build tree
 * cuts the list to one entry; otherwise user, install and system folders follow in turn. Nothing
 * is cached between calls.
 */
#include "platform/archives/asset_folders.hpp"

#include <algorithm>
#include <cstdlib>
#include <sstream>

namespace fs = std::filesystem;

namespace lectio::archives {
namespace {

// Relative values are invalid by the XDG rules and are ignored.
std::optional<fs::path> AbsoluteEnv(const char* name) {
  const char* v = std::getenv(name);
  if (v && *v && fs::path(v).is_absolute()) return fs::path(v);
  return std::nullopt;
}

fs::path Home() {
  if (const char* home = std::getenv("HOME"); home && *home) return home;
  return fs::temp_directory_path();
}

fs::path Canonical(const fs::path& path) {
  std::error_code ec;
  fs::path out = fs::weakly_canonical(path, ec);
  // When the file system cannot resolve the path, "." and ".." are still folded by text alone.
  return ec ? path.lexically_normal() : out;
}

bool Inside(const fs::path& path, const fs::path& folder) {
  // Both sides are resolved first, so symbolic links do not spoil the comparison. "/b/out/bin"
  // against "/b/out" gives "bin", which is inside; "/b/outer" gives "../outer", which is not.
  const fs::path rel = Canonical(path).lexically_relative(Canonical(folder));
  return !rel.empty() && *rel.begin() != "..";
}

}  // namespace

fs::path UserDataFolder(const std::string& app) {
  if (auto xdg = AbsoluteEnv("XDG_DATA_HOME")) return *xdg / app;
  return Home() / ".local" / "share" / app;
}

fs::path ProgramFolder() {
  std::error_code ec;
  const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  return ec ? fs::path() : exe.parent_path();
}

std::vector<fs::path> DataFolderCandidates(const DataFolderSearch& search) {
  if (const char* v = std::getenv(search.overrideVariable.c_str()); v && *v) return {fs::path(v)};
  // A program run from its build tree reads that build's data alone, whatever else is installed.
  const fs::path program = ProgramFolder();
  if (!search.buildTree.empty() && !program.empty() && Inside(program, search.buildTree)) {
    return {search.buildDataFolder};
  }
  std::vector<fs::path> out;
  auto add = [&](fs::path folder) {
    // Normalised before comparing, so "/usr/bin/../share/app" and "/usr/share/app" count as one
    // folder, kept at its earlier position.
    folder = folder.lexically_normal();
    if (std::find(out.begin(), out.end(), folder) == out.end()) out.push_back(std::move(folder));
  };
  add(UserDataFolder(search.app));
  if (!program.empty()) add(program / ".." / "share" / search.app);
  const char* dirs = std::getenv("XDG_DATA_DIRS");
  std::istringstream list(dirs && *dirs ? dirs : "/usr/local/share:/usr/share");
  for (std::string dir; std::getline(list, dir, ':');) {
    // Empty and relative entries are skipped.
    if (fs::path(dir).is_absolute()) add(fs::path(dir) / search.app);
  }
  return out;
}

std::optional<fs::path> FindDataFolder(const DataFolderSearch& search,
                                       const std::function<bool(const fs::path&)>& holds) {
  for (fs::path& folder : DataFolderCandidates(search)) {
    if (holds(folder)) return std::move(folder);
  }
  return std::nullopt;
}

}  // namespace lectio::archives
