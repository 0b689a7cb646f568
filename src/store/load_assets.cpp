#include "store/load_assets.hpp"

#include <algorithm>
#include <utility>

#include "platform/archives/asset_bundle_manager.hpp"
#include "platform/engine/engine.hpp"
#include "platform/engine/log.hpp"
#include "store/db_bible_manager.hpp"
#include "store/language_sets.hpp"
#include "store/reader_settings.hpp"
#include "store/text_catalogue.hpp"
#include "store/text_prefetch.hpp"

namespace lectio {

void LoadAssets::Start() { engine().StartRoutine(this, Run()); }

std::string LoadAssets::AssetName(std::string_view className) const {
  const std::string* fields[] = {
      &Data_Bible_Menus_English,
      &Data_Bible_English,
      &Data_Bible_BookName_English,
      &Data_Bible_Japanese,
      &Data_Bible_BookName_Japanese,
      &Data_Bible_Menus_Korean,
      &Data_Bible_Korean,
      &Data_Bible_BookName_Korean,
      &Data_Bible_German,
      &Data_Bible_BookName_German,
      &Data_Bible_French,
      &Data_Bible_BookName_French,
      &Data_Bible_Russian,
      &Data_Bible_BookName_Russian,
      &Data_Bible_Portuguese,
      &Data_Bible_BookName_Portuguese,
      &Data_Bible_Spanish,
      &Data_Bible_BookName_Spanish,
      &Data_Bible_Arabic,
      &Data_Bible_BookName_Arabic,
      &Data_Bible_Chinese_S,
      &Data_Bible_BookName_Chinese_S,
      &Data_Bible_Chinese_T,
      &Data_Bible_BookName_Chinese_T,
      &Data_Bible_Italian,
      &Data_Bible_BookName_Italian,
  };
  static const std::string_view names[] = {
      "Data_Bible_Menus_English",
      "Data_Bible_English",
      "Data_Bible_BookName_English",
      "Data_Bible_Japanese",
      "Data_Bible_BookName_Japanese",
      "Data_Bible_Menus_Korean",
      "Data_Bible_Korean",
      "Data_Bible_BookName_Korean",
      "Data_Bible_German",
      "Data_Bible_BookName_German",
      "Data_Bible_French",
      "Data_Bible_BookName_French",
      "Data_Bible_Russian",
      "Data_Bible_BookName_Russian",
      "Data_Bible_Portuguese",
      "Data_Bible_BookName_Portuguese",
      "Data_Bible_Spanish",
      "Data_Bible_BookName_Spanish",
      "Data_Bible_Arabic",
      "Data_Bible_BookName_Arabic",
      "Data_Bible_Chinese_S",
      "Data_Bible_BookName_Chinese_S",
      "Data_Bible_Chinese_T",
      "Data_Bible_BookName_Chinese_T",
      "Data_Bible_Italian",
      "Data_Bible_BookName_Italian",
  };
  for (size_t i = 0; i < std::size(names); ++i)
    if (names[i] == className) return *fields[i];
  // A language's further text ("Data_Bible_English_2") goes by its own name.
  return std::string(className);
}

std::string UninstalledSet(const LanguageSets& sets) {
  const auto& listed = archives::AssetBundleManager::Instance().CatalogueArchives();
  for (std::string_view className : {sets.menuSet, sets.verseSet, sets.bookNameSet}) {
    if (std::find(listed.begin(), listed.end(), BaseLoader::ArchiveNameOf(className)) == listed.end())
      return std::string(className);
  }
  return {};
}

bool TextsInstalled(LanguageCode code) { return UninstalledSet(LanguageSetsFor(code)).empty(); }

engine::Routine LoadAssets::LoadSets(const LanguageSets& sets, bool skipFilled, bool withMenus) {
  // The names held here: `sets` may view strings that storing a set rewrites (a second text's).
  const std::string classes[] = {std::string(sets.menuSet), std::string(sets.verseSet), std::string(sets.bookNameSet)};
  std::vector<std::string> names;
  const DBBibleManager* db = skipFilled ? DBBibleManager::Instance() : nullptr;
  for (const std::string& className : classes) {
    if (!withMenus && className == classes[0]) continue;
    if (!db || !db->HasSlot(className)) names.push_back(AssetName(className));
  }
  // Read since the start off the main thread, from the folder this loader reads: no archive
  // is opened. When that read failed, the archives are asked and say what is wrong.
  if (auto prefetch = TextPrefetch::Claim(sets, archives::AssetBundleManager::Instance().baseLocation(), withMenus);
      prefetch && !names.empty()) {
    co_await prefetch;
    if (prefetch->ok()) {
      engine::Log::Info("Texts read at start: " + prefetch->note());
      // Taken, not shared: the prefetch stays listed until the program ends.
      DecodedSets taken = prefetch->TakeSets();
      std::shared_ptr<Data>* read[] = {&taken.menus, &taken.verses, &taken.bookNames};
      DBBibleManager* target = DBBibleManager::Instance();
      for (size_t i = 0; i < 3; ++i) {
        const std::string name = AssetName(classes[i]);
        if (std::find(names.begin(), names.end(), name) == names.end()) continue;
        const std::string frame = std::to_string(engine().time().frameCount);
        engine::Log::Info("Start to load " + name + " at frame " + frame);
        engine::Log::Info(name + " is loaded successfully at frame " + frame);
        if (target) target->SetData(name, std::move(*read[i]));
      }
      co_return;
    }
    engine::Log::Warning("Texts not read at start (" + prefetch->error() + "); reading the archives");
  }
  co_await LoadAll(names);
  for (const std::string& name : names) archives::AssetBundleManager::Instance().UnloadAssetBundle(ArchiveNameOf(name));
}

engine::Routine LoadAssets::Run() {
  co_await Initialize();
  // The catalogue of texts lies beside the archives: base location "file://" + folder + "/".
  std::string_view location = archives::AssetBundleManager::Instance().baseLocation();
  if (location.substr(0, 7) == "file://") location.remove_prefix(7);
  if (DBBibleManager* db = DBBibleManager::Instance()) db->SetTexts(ReadTextCatalogue(std::filesystem::path(location)));
  const DBBibleManager* chooser = DBBibleManager::Instance();
  const LanguageSets& sets = chooser ? chooser->SetsInForce() : LanguageSetsFor(ReaderSettings::Language());
  // Sets the catalogue does not list are not asked for: the language is simply not installed.
  std::string missing = UninstalledSet(sets);
  if (missing.empty()) {
    co_await LoadSets(sets, false);
    if (DBBibleManager* db = DBBibleManager::Instance()) missing = db->FirstEmptySlot(sets);
  }
  if (!missing.empty() && &sets != &EnglishSets()) {
    // The reader stays usable in English; the choice of language is kept for when the texts come.
    engine::Log::Error("The " + std::string(sets.language) + " Bible texts are not installed (data set " + missing +
                       " is missing); the English texts are loaded instead");
    if (DBBibleManager* db = DBBibleManager::Instance()) db->UseEnglishSets(missing);
    co_await LoadSets(EnglishSets(), true);
  }
  // The second text, only when one is chosen, after the first and through the same archive
  // manager; sets already loaded for the first are not asked for again.
  const LanguageSets* second = nullptr;
  if (DBBibleManager* db = DBBibleManager::Instance()) second = db->SecondSets();
  if (second) {
    // Its menus are never read, so only its verses and book names have to be there.
    const std::string absent =
        UninstalledSet({second->language, second->verseSet, second->verseSet, second->bookNameSet});
    // Asked for even when the first text has a set of that class: the second has slots of its own.
    if (absent.empty()) co_await LoadSets(*second, false, false);
    else
      engine::Log::Error("The " + std::string(second->language) + " Bible texts are not installed (data set " + absent +
                         " is missing); no second text is shown");
  }
  if (DBBibleManager* db = DBBibleManager::Instance()) db->SetComplete(true);
}

}  // namespace lectio
