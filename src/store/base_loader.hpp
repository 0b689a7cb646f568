#pragma once
// Loading of data sets from asset archives. Archives lie under
// GetRelativePath() + "/AssetBundles/" + platform folder + "/", one archive per data set, named
// after the asset in lower case plus the archive extension; the catalogue archive is named after
// the platform folder.
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/archives/asset_folders.hpp"
#include "platform/engine/device.hpp"
#include "platform/engine/game_object.hpp"
#include "platform/engine/language_code.hpp"
#include "platform/engine/routine.hpp"

namespace lectio {

namespace archives {
class AssetRequest;
}

// Where the reader's assets are looked for: $LECTIO_ASSETS alone when set, else the build's
// folder alone for a program run from its build tree, else the user's data folder, the install
// prefix and the system data folders (archives::DataFolderCandidates).
archives::DataFolderSearch AssetFolderSearch();
// The asset folder for the texts of `code`: the first candidate whose archive folder holds the
// catalogue and the language's three data sets, so a user's import of one language leaves the
// others to the installed texts; the first candidate when none does, so errors name the folder
// that was expected to hold them.
std::string FindAssetFolder(const archives::DataFolderSearch& search, LanguageCode code);
// FindAssetFolder over AssetFolderSearch().
std::string ReadOnlyAssetFolder(LanguageCode code);
// The same for the language in force.
std::string ReadOnlyAssetFolder();
// The folder holding the archives for this machine: ReadOnlyAssetFolder(code) + "/AssetBundles/Linux".
std::string ArchiveFolder(LanguageCode code);

class BaseLoader : public engine::Component {
 public:
  static constexpr std::string_view kAssetBundlesPath = "/AssetBundles/";

  // Prepares the asset-archive manager: base location and catalogue.
  engine::Routine Initialize();
  // Fetches one data set and hands it to DBBibleManager::SetData.
  engine::Routine Load(std::string assetBundleName, std::string assetName);
  // Fetches several data sets (each from its own archive) as Load does, asking for all of them
  // before waiting on the first: the background decodes them back to back and the first frame
  // that finds them done takes them all, instead of a frame passing for each.
  engine::Routine LoadAll(std::vector<std::string> assetNames);
  // Loads the scene `levelName` once its archive is available (scene loaders build on it).
  engine::Routine LoadLevel(std::string assetBundleName, std::string levelName);

  // Where the archives lie: "file://" + the read-only asset folder (the folder itself on mobile).
  std::string GetRelativePath() const;
  static std::optional<std::string> GetPlatformFolderForAssetBundles(engine::RuntimePlatform platform);
  // "Data_Bible_English" -> "data_bible_english.lar"
  static std::string ArchiveNameOf(std::string_view assetBundleName);

 private:
  std::shared_ptr<archives::AssetRequest> Request(const std::string& archiveName, const std::string& assetName);
  // Decodes the fetched data set and hands it on.
  void Take(const std::string& archiveName, const std::string& assetName, archives::AssetRequest& request);
};

}  // namespace lectio
