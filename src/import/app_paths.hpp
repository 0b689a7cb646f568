#pragma once
// The application's folders on the desktop, and the built-in text resources under them.
//   data folder        the first existing asset folder candidate (AssetFolderSearch)
//   built-in resources <data folder>/Resources/<name>.<text extension>
//   packaged assets    <data folder>/packaged (the files a phone build keeps inside its package)
//   persistent data    $XDG_DATA_HOME/lectio, else ~/.local/share/lectio
// Every call reads the environment again, so a host or a test can move a folder at run time.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lectio::app_paths {

std::filesystem::path DataFolder();
std::filesystem::path ResourcesFolder();
std::filesystem::path PackagedAssetsFolder();
std::filesystem::path PersistentDataFolder();

// The text of the built-in resource `name` ("tables/items" for Resources/tables/items.csv),
// without a UTF-8 byte-order mark. Nullopt when there is none, when its file is not a text
// kind, or when the name would lead outside the resources folder.
std::optional<std::string> LoadTextResource(std::string_view name);

// Reads a whole file as bytes; nullopt with the reason in `error` on failure.
std::optional<std::string> ReadFileText(const std::filesystem::path& file, std::string* error);
// Writes through a temporary file beside the target and a rename, so no reader ever sees half
// a file; creates the folder first. False with the reason in `error` on failure.
bool WriteFileAtomically(const std::filesystem::path& file, std::string_view bytes, std::string* error);

}  // namespace lectio::app_paths
