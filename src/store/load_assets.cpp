#include "store/load_assets.hpp"

#include <algorithm>

#include "platform/archives/asset_bundle_manager.hpp"
#include "platform/engine/engine.hpp"
#include "platform/engine/log.hpp"
#include "store/reader_settings.hpp"
#include "store/db_bible_manager.hpp"
#include "store/language_sets.hpp"

namespace lectio {

void LoadAssets::Start() { engine().StartRoutine(this, Run()); }

const std::string& LoadAssets::AssetName(std::string_view className) const {
  const std::string* fields[] = {
      &Data_Bible_Menus_English,      &Data_Bible_English,           &Data_Bible_BookName_English,
      &Data_Bible_Japanese,           &Data_Bible_BookName_Japanese, &Data_Bible_Menus_Korean,
      &Data_Bible_Korean,             &Data_Bible_BookName_Korean,   &Data_Bible_German,
      &Data_Bible_BookName_German,    &Data_Bible_French,            &Data_Bible_BookName_French,
      &Data_Bible_Russian,            &Data_Bible_BookName_Russian,  &Data_Bible_Portuguese,
      &Data_Bible_BookName_Portuguese, &Data_Bible_Spanish,          &Data_Bible_BookName_Spanish,
      &Data_Bible_Arabic,             &Data_Bible_BookName_Arabic,   &Data_Bible_Chinese_S,
      &Data_Bible_BookName_Chinese_S, &Data_Bible_Chinese_T,         &Data_Bible_BookName_Chinese_T,
      &Data_Bible_Italian,            &Data_Bible_BookName_Italian,
  };
  static const std::string_view names[] = {
      "Data_Bible_Menus_English",      "Data_Bible_English",           "Data_Bible_BookName_English",
      "Data_Bible_Japanese",           "Data_Bible_BookName_Japanese", "Data_Bible_Menus_Korean",
      "Data_Bible_Korean",             "Data_Bible_BookName_Korean",   "Data_Bible_German",
      "Data_Bible_BookName_German",    "Data_Bible_French",            "Data_Bible_BookName_French",
      "Data_Bible_Russian",            "Data_Bible_BookName_Russian",  "Data_Bible_Portuguese",
      "Data_Bible_BookName_Portuguese", "Data_Bible_Spanish",          "Data_Bible_BookName_Spanish",
      "Data_Bible_Arabic",             "Data_Bible_BookName_Arabic",   "Data_Bible_Chinese_S",
      "Data_Bible_BookName_Chinese_S", "Data_Bible_Chinese_T",         "Data_Bible_BookName_Chinese_T",
      "Data_Bible_Italian",            "Data_Bible_BookName_Italian",
  };
  for (size_t i = 0; i < std::size(names); ++i)
    if (names[i] == className) return *fields[i];
  return Data_Bible_English;  // not reached: every row names one of the fields above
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

engine::Routine LoadAssets::LoadSets(const LanguageSets& sets, bool skipFilled) {
  std::vector<std::string> names;
  const DBBibleManager* db = skipFilled ? DBBibleManager::Instance() : nullptr;
  for (std::string_view className : {sets.menuSet, sets.verseSet, sets.bookNameSet})
    if (!db || !db->HasSlot(className)) names.push_back(AssetName(className));
  co_await LoadAll(names);
  for (const std::string& name : names) archives::AssetBundleManager::Instance().UnloadAssetBundle(ArchiveNameOf(name));
}

engine::Routine LoadAssets::Run() {
  co_await Initialize();
  const LanguageSets& sets = LanguageSetsFor(ReaderSettings::Language());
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
  if (DBBibleManager* db = DBBibleManager::Instance()) db->SetComplete(true);
}

}  // namespace lectio
