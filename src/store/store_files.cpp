#include "store/store_files.hpp"

#include "platform/archives/archive.hpp"
#include "store/base_loader.hpp"
#include "store/language_sets.hpp"

namespace lectio {

std::shared_ptr<Data> ReadDataSet(const std::filesystem::path& archiveDir, std::string_view assetName,
                                  std::string* error) {
  std::string why;
  auto archive = archives::Archive::FromFile(archiveDir / BaseLoader::ArchiveNameOf(assetName), &why);
  if (!archive) {
    if (error) *error = why;
    return nullptr;
  }
  auto table = archive->LoadTable(assetName, &why);
  if (!table) {
    if (error) *error = std::string(assetName) + ": " + why;
    return nullptr;
  }
  auto set = DecodeAnyDataSet(std::move(table), &why);
  if (!set && error) *error = why;
  return set;
}

bool SetupLanguage(DBBible::Info& info, std::string_view language, const std::shared_ptr<Data>& menus,
                   const std::shared_ptr<Data>& bible, const std::shared_ptr<Data>& bibleName) {
  using std::dynamic_pointer_cast;
  if (language == "Korean")
    return info.Setup_Korean(dynamic_pointer_cast<const Data_Bible_Menus_Korean>(menus),
                             dynamic_pointer_cast<const Data_Bible_Korean>(bible),
                             dynamic_pointer_cast<const Data_Bible_BookName_Korean>(bibleName));
  auto englishMenus = dynamic_pointer_cast<const Data_Bible_Menus_English>(menus);
#define LECTIO_SETUP(Lang)                                                                                    \
  if (language == #Lang)                                                                                      \
    return info.Setup_##Lang(englishMenus, dynamic_pointer_cast<const Data_Bible_##Lang>(bible),              \
                             dynamic_pointer_cast<const Data_Bible_BookName_##Lang>(bibleName));
  LECTIO_SETUP(English)
  LECTIO_SETUP(Japanese)
  LECTIO_SETUP(German)
  LECTIO_SETUP(French)
  LECTIO_SETUP(Russian)
  LECTIO_SETUP(Spanish)
  LECTIO_SETUP(Chinese_S)
  LECTIO_SETUP(Chinese_T)
  LECTIO_SETUP(Italian)
  LECTIO_SETUP(Portuguese)
  LECTIO_SETUP(Arabic)
#undef LECTIO_SETUP
  return false;
}

bool LoadStore(const std::filesystem::path& archiveDir, LanguageCode code, DBBible::Info& info, std::string* error) {
  const LanguageSets& sets = LanguageSetsFor(code);
  std::shared_ptr<Data> loaded[3];
  std::string_view names[3] = {sets.menuSet, sets.verseSet, sets.bookNameSet};
  for (int i = 0; i < 3; ++i) {
    loaded[i] = ReadDataSet(archiveDir, names[i], error);
    if (!loaded[i]) return false;
  }
  return SetupLanguage(info, sets.language, loaded[0], loaded[1], loaded[2]);
}

}  // namespace lectio
