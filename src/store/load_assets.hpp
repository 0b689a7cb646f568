#pragma once
// The data loader of the main scene: when first active, loads the menu, verse and book-name sets
// of the language in force one after another, releasing each archive after its set was handed
// over, and then completes the DBBibleManager. When the language's texts are not installed it
// logs one error line naming the missing set and loads the English sets instead.
#include <string>

#include "platform/engine/language_code.hpp"
#include "store/base_loader.hpp"
#include "store/language_sets.hpp"

namespace lectio {

// The first of the language's sets the archive catalogue does not list; empty when all are.
// Meaningful once a loader has initialised the archive manager.
std::string UninstalledSet(const LanguageSets& sets);
bool TextsInstalled(LanguageCode code);

class LoadAssets : public BaseLoader {
 public:
  void Start() override;

  // Asset names, each its own field name.
  std::string Data_Bible_Menus_English = "Data_Bible_Menus_English";
  std::string Data_Bible_English = "Data_Bible_English";
  std::string Data_Bible_BookName_English = "Data_Bible_BookName_English";
  std::string Data_Bible_Japanese = "Data_Bible_Japanese";
  std::string Data_Bible_BookName_Japanese = "Data_Bible_BookName_Japanese";
  std::string Data_Bible_Menus_Korean = "Data_Bible_Menus_Korean";
  std::string Data_Bible_Korean = "Data_Bible_Korean";
  std::string Data_Bible_BookName_Korean = "Data_Bible_BookName_Korean";
  std::string Data_Bible_German = "Data_Bible_German";
  std::string Data_Bible_BookName_German = "Data_Bible_BookName_German";
  std::string Data_Bible_French = "Data_Bible_French";
  std::string Data_Bible_BookName_French = "Data_Bible_BookName_French";
  std::string Data_Bible_Russian = "Data_Bible_Russian";
  std::string Data_Bible_BookName_Russian = "Data_Bible_BookName_Russian";
  std::string Data_Bible_Portuguese = "Data_Bible_Portuguese";
  std::string Data_Bible_BookName_Portuguese = "Data_Bible_BookName_Portuguese";
  std::string Data_Bible_Spanish = "Data_Bible_Spanish";
  std::string Data_Bible_BookName_Spanish = "Data_Bible_BookName_Spanish";
  std::string Data_Bible_Arabic = "Data_Bible_Arabic";
  std::string Data_Bible_BookName_Arabic = "Data_Bible_BookName_Arabic";
  std::string Data_Bible_Chinese_S = "Data_Bible_Chinese_S";
  std::string Data_Bible_BookName_Chinese_S = "Data_Bible_BookName_Chinese_S";
  std::string Data_Bible_Chinese_T = "Data_Bible_Chinese_T";
  std::string Data_Bible_BookName_Chinese_T = "Data_Bible_BookName_Chinese_T";
  std::string Data_Bible_Italian = "Data_Bible_Italian";
  std::string Data_Bible_BookName_Italian = "Data_Bible_BookName_Italian";

 private:
  engine::Routine Run();
  // Loads the sets one after another; with `skipFilled`, only those whose slot is still empty;
  // without `withMenus`, the verse and book-name sets alone.
  engine::Routine LoadSets(const LanguageSets& sets, bool skipFilled, bool withMenus = true);
  // The field holding the asset name of a data set class.
  std::string AssetName(std::string_view className) const;
};

}  // namespace lectio
