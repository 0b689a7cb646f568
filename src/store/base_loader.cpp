/*
 * Finds the folder that holds the installed archives, then loads data sets and scenes from them
 * through AssetBundleManager. The folder search accepts a place only when it holds the files a
 * language needs; GetRelativePath turns the result, or the working directory in an editor, into
 * the base location that Initialize sets before it starts the manager. Load and LoadAll take each
 * data set through Request, a wait and Take, which decodes the table and hands it to
 * DBBibleManager. LoadLevel waits on an asset in the same way, then switches the scene.
 */
#include "store/base_loader.hpp"

#include <cctype>
#include <filesystem>

#include "diagnostics/orv_debug.hpp"
#include "platform/archives/archive.hpp"
#include "platform/archives/asset_bundle_manager.hpp"
#include "platform/engine/engine.hpp"
#include "platform/engine/log.hpp"
#include "store/db_bible_manager.hpp"
#include "store/language_sets.hpp"
#include "store/reader_settings.hpp"
#include "store/records.hpp"

namespace lectio {

using archives::AssetBundleManager;

namespace {

const std::string& LinuxFolder() {
  // Dereferenced unchecked because GetPlatformFolderForAssetBundles has a case for LinuxPlayer;
  // without that case this would read an empty optional.
  static const std::string folder = *BaseLoader::GetPlatformFolderForAssetBundles(engine::RuntimePlatform::LinuxPlayer);
  return folder;
}

std::string ArchiveFolderOf(const std::string& assetFolder) {
  // Joined without adding a separator, so kAssetBundlesPath has to bring its own slashes.
  std::string folder = assetFolder;
  folder += BaseLoader::kAssetBundlesPath;
  folder += LinuxFolder();
  return folder;
}

}  // namespace

archives::DataFolderSearch AssetFolderSearch() {
  return {"lectio", "LECTIO_ASSETS", LECTIO_BUILD_TREE, LECTIO_DEFAULT_ASSET_DIR};
}

// A candidate counts only when the catalogue and all three sets of the language are there, so a
// folder with a partial install is passed over. If neither the language nor English is found, the
// first candidate is returned unverified: the result is no proof that the archives exist.
std::string FindAssetFolder(const archives::DataFolderSearch& search, LanguageCode code) {
  const std::string catalogue = LinuxFolder() + std::string(archives::kArchiveExtension);
  auto holding = [&](const LanguageSets& sets) {
    return archives::FindDataFolder(search, [&](const std::filesystem::path& folder) {
      const std::filesystem::path archives = ArchiveFolderOf(folder.string());
      std::error_code ec;
      // With an error code, a path that is missing or can't be examined counts as not found
      // instead of throwing out of the search.
      if (!std::filesystem::is_regular_file(archives / catalogue, ec)) return false;
      for (std::string_view set : {sets.menuSet, sets.verseSet, sets.bookNameSet}) {
        if (!std::filesystem::is_regular_file(archives / BaseLoader::ArchiveNameOf(set), ec)) return false;
      }
      return true;
    });
  };
  if (auto found = holding(LanguageSetsFor(code))) return found->string();
  // A language installed nowhere is read in English: from the folder that holds English.
  if (auto found = holding(EnglishSets())) return found->string();
  return archives::DataFolderCandidates(search).front().string();
}

std::string ReadOnlyAssetFolder(LanguageCode code) { return FindAssetFolder(AssetFolderSearch(), code); }

std::string ReadOnlyAssetFolder() { return ReadOnlyAssetFolder(ReaderSettings::Language()); }

std::string ArchiveFolder(LanguageCode code) { return ArchiveFolderOf(ReadOnlyAssetFolder(code)); }

std::optional<std::string> BaseLoader::GetPlatformFolderForAssetBundles(engine::RuntimePlatform platform) {
  switch (platform) {
    case engine::RuntimePlatform::Android: return "Android";
    case engine::RuntimePlatform::IPhonePlayer: return "iOS";
    case engine::RuntimePlatform::WindowsPlayer: return "Windows";
    case engine::RuntimePlatform::OSXPlayer: return "OSX";
    case engine::RuntimePlatform::LinuxPlayer: return "Linux";
    default: return std::nullopt;
  }
}

// Only the archive name is lower-cased. A set called "Abc" is sought in the file "abc" plus the
// extension, but under "Abc" inside it. The folder search and the loaders both get file names
// here, so they agree.
std::string BaseLoader::ArchiveNameOf(std::string_view assetBundleName) {
  std::string name(assetBundleName);
  // A plain char may be negative for bytes above 127, which tolower doesn't accept, hence the
  // cast.
  for (char& ch : name) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  return name + std::string(archives::kArchiveExtension);
}

std::string BaseLoader::GetRelativePath() const {
  using engine::RuntimePlatform;
  const RuntimePlatform platform = engine().device().platform;
  switch (platform) {
    case RuntimePlatform::OSXEditor:
    case RuntimePlatform::WindowsEditor:
    case RuntimePlatform::LinuxEditor: {
      std::string cwd = std::filesystem::current_path().string();
      for (char& ch : cwd)
        if (ch == '\\') ch = '/';
      return "file://" + cwd;
    }
    case RuntimePlatform::Android:
    case RuntimePlatform::IPhonePlayer: {
      std::string folder = ReadOnlyAssetFolder();
      OrvDebug::DebugLog("@@Relative Path : mobile " + folder);
      return folder;
    }
    default: return "file://" + ReadOnlyAssetFolder();
  }
}

engine::Routine BaseLoader::Initialize() {
  engine().DontDestroyOnLoad(&gameObject());
  const std::string folder = GetPlatformFolderForAssetBundles(engine().device().platform).value_or("");
  const std::string base = GetRelativePath() + std::string(kAssetBundlesPath) + folder + "/";
  AssetBundleManager& manager = AssetBundleManager::Instance();
  // Set before the manager is initialized, which is passed just the folder name and not the full
  // path.
  manager.SetBaseLocation(base);
  OrvDebug::DebugLog(base + "@@");
  if (auto op = manager.Initialize(folder)) co_await op;
}

std::shared_ptr<archives::AssetRequest> BaseLoader::Request(const std::string& archiveName,
                                                            const std::string& assetName) {
  engine::Log::Info("Start to load " + assetName + " at frame " + std::to_string(engine().time().frameCount));
  return AssetBundleManager::Instance().LoadAssetAsync(archiveName, assetName, archives::AssetKind::Table);
}

// Runs after the request has been awaited. The request reports success or damage; the table itself
// is read from the loaded archive.
void BaseLoader::Take(const std::string& archiveName, const std::string& assetName, archives::AssetRequest& request) {
  engine::Log::Info(assetName + (request.HasObject() ? " is" : " isn't") + " loaded successfully at frame " +
                    std::to_string(engine().time().frameCount));
  DBBibleManager* db = DBBibleManager::Instance();
  // Noted ahead of the early return below, so the damage is recorded even when the archive isn't
  // among the loaded ones.
  if (request.damaged() && db) db->NoteDamaged(assetName, request.error());
  auto archive = AssetBundleManager::Instance().GetLoadedAssetBundle(archiveName);
  if (!archive) return;
  std::shared_ptr<Data> asset;
  if (archive->Contains(assetName)) {
    OrvDebug::DebugLog(assetName);
    std::string error;
    // Reading and decoding share one error string, so a failure of either leaves asset null and is
    // reported the same way below.
    if (auto table = archive->LoadTable(assetName, &error)) asset = DecodeAnyDataSet(std::move(table), &error);
    if (!asset) {
      engine::Log::Error("Cannot read data set " + assetName + " from " + archiveName + ": " + error);
      if (db) db->NoteDamaged(assetName, archiveName + ": " + error);
    }
  }
  if (!asset) return;
  if (db) db->SetData(assetName, std::move(asset));
}

// The names are taken by value because the routine outlives the call: references to a caller's
// temporaries could dangle after the wait.
engine::Routine BaseLoader::Load(std::string assetBundleName, std::string assetName) {
  const std::string archiveName = ArchiveNameOf(assetBundleName);
  auto request = Request(archiveName, assetName);
  if (!request) co_return;
  co_await request;
  Take(archiveName, assetName, *request);
}

// Starts all requests before waiting on the first, so one load needn't finish before the next is
// asked for. Results are still taken in the order of the names.
engine::Routine BaseLoader::LoadAll(std::vector<std::string> assetNames) {
  std::vector<std::shared_ptr<archives::AssetRequest>> requests;
  requests.reserve(assetNames.size());
  for (const std::string& name : assetNames) requests.push_back(Request(ArchiveNameOf(name), name));
  for (size_t i = 0; i < assetNames.size(); ++i) {
    // A null request keeps its slot in the vector, so index i pairs each request with its own
    // name.
    if (!requests[i]) continue;
    // Done already, the wait passes without a frame.
    co_await requests[i];
    Take(ArchiveNameOf(assetNames[i]), assetNames[i], *requests[i]);
  }
}

engine::Routine BaseLoader::LoadLevel(std::string assetBundleName, std::string levelName) {
  const std::string archiveName = ArchiveNameOf(assetBundleName);
  engine::Log::Info("Start to load scene " + levelName + " at frame " + std::to_string(engine().time().frameCount));
  AssetBundleManager& manager = AssetBundleManager::Instance();
  // Scenes are built by code; the archive only has to be there for the scene to be offered.
  auto request = manager.LoadAssetAsync(archiveName, levelName, archives::AssetKind::Bytes);
  if (!request) co_return;
  co_await request;
  // The wait also ends for a failed load, so the object is checked before the current scene is
  // given up.
  if (!request->HasObject()) {
    engine::Log::Error("Cannot load scene " + levelName + " from " + archiveName);
    co_return;
  }
  engine().LoadScene(levelName);
}

}  // namespace lectio
