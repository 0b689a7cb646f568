#pragma once
// Loading of data sets from asset archives. Archives lie under
// GetRelativePath() + "/AssetBundles/" + platform folder + "/", one archive per data set, named
// after the asset in lower case plus the archive extension; the catalogue archive is named after
// the platform folder.
#include <optional>
#include <string>
#include <string_view>

#include "platform/engine/device.hpp"
#include "platform/engine/game_object.hpp"
#include "platform/engine/routine.hpp"

namespace lectio {

// The read-only asset folder: $LECTIO_ASSETS when set, else the folder the build imported into.
std::string ReadOnlyAssetFolder();
// The folder holding the archives for this machine: ReadOnlyAssetFolder() + "/AssetBundles/Linux".
std::string ArchiveFolder();

class BaseLoader : public engine::Component {
 public:
  static constexpr std::string_view kAssetBundlesPath = "/AssetBundles/";

  // Prepares the asset-archive manager: base location and catalogue.
  engine::Routine Initialize();
  // Fetches one data set and hands it to DBBibleManager::SetData.
  engine::Routine Load(std::string assetBundleName, std::string assetName);
  // Loads the scene `levelName` once its archive is available (scene loaders build on it).
  engine::Routine LoadLevel(std::string assetBundleName, std::string levelName);

  // Where the archives lie: "file://" + the read-only asset folder (the folder itself on mobile).
  std::string GetRelativePath() const;
  static std::optional<std::string> GetPlatformFolderForAssetBundles(engine::RuntimePlatform platform);
  // "Data_Bible_English" -> "data_bible_english.lar"
  static std::string ArchiveNameOf(std::string_view assetBundleName);
};

}  // namespace lectio
