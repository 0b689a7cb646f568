#pragma once
// Where an application's read-only data may lie on a desktop machine, in search order:
//   1. $<override variable>, alone when set (a host or a test points at one folder on purpose);
//   2. the build's own data folder alone, when the running program lies inside its build tree;
//   3. $XDG_DATA_HOME/<app> (default ~/.local/share/<app>), the user's own imports;
//   4. <the program's folder>/../share/<app>, the prefix the program is installed in;
//   5. <dir>/<app> for each dir of $XDG_DATA_DIRS (default /usr/local/share:/usr/share).
// Every call reads the environment again, so a host or a test can move a folder at run time.
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace lectio::archives {

struct DataFolderSearch {
  std::string app;                        // folder name under the data roots ("lectio")
  std::string overrideVariable;           // "LECTIO_ASSETS"
  std::filesystem::path buildTree;        // the build folder the program was made in; empty: none
  std::filesystem::path buildDataFolder;  // the data folder of that build
};

// The candidates in search order, without duplicates; folders need not exist.
std::vector<std::filesystem::path> DataFolderCandidates(const DataFolderSearch& search);
// The first candidate for which `holds` is true, or nullopt.
std::optional<std::filesystem::path> FindDataFolder(const DataFolderSearch& search,
                                                    const std::function<bool(const std::filesystem::path&)>& holds);
// $XDG_DATA_HOME/<app>, else ~/.local/share/<app>.
std::filesystem::path UserDataFolder(const std::string& app);
// The folder of the running program; empty when the system does not say.
std::filesystem::path ProgramFolder();

}  // namespace lectio::archives
