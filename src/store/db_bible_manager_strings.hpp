#pragma once
// Screen titles and button captions. Each is looked up when asked, in the catalog of the language
// in force (interface_strings.hpp); the English string each one names is its key.
#include <string>

#include "platform/engine/game_object.hpp"

namespace lectio {

class DBBibleManagerStrings : public engine::Component {
 public:
  static std::string GetTitle_OfSelectBookUI();
  static std::string GetTitle_OfSelectChapterUI();
  static std::string GetTitle_OfSelectVerseUI();
  static std::string GetSelect_OfSelectUI();
  static std::string GetClose_OfSelectUI();
  static std::string GetTitle_OfSearchUI();
  static std::string GetTitle_OfSearchKeyUI();
  static std::string GetTitle_OfBookMarkUI();
  static std::string GetTitle_OfSettingUI();
  static std::string GetTitle_OfTextUI();
  static std::string GetTitle_OfSettingUI_First();
  static std::string GetOrientation_OfSettingUI();
  static std::string GetAuto_SettingUI();
  static std::string GetLand_SettingUI();
  static std::string GetPor_SettingUI();
  static std::string GetTitle_OfMenuUI();
  static std::string GetMove_OfTextUI();
  static std::string GetHightLightAdd_OfTextUI();
  static std::string GetHightLightDel_OfTextUI();
  static std::string GetBookMarkAdd_OfTextUI();
  static std::string GetBookMarkDel_OfTextUI();
  static std::string GetCopy_OfTextUI();
  static std::string GetShereText_OfTextUI();
  // Shown on the loading screen when the texts of the language in force are not installed.
  static std::string GetNotInstalled_OfLoading();
  // The texts are there but cannot be read: `reason` names the file and the damage.
  static std::string GetDamaged_OfLoading(const std::string& reason);
  // Shown for a few seconds when the reader shows English because the texts of `language` (its
  // display name) are not installed.
  static std::string GetEnglishInstead_OfLoading(const std::string& language);
  // As above when the texts are there but cannot be read: `reason` names the file and the damage.
  static std::string GetDamagedEnglishInstead_OfLoading(const std::string& language, const std::string& reason);
  // Marks a language choice of the settings screen whose texts are not installed.
  static std::string GetNotInstalled_OfSettingUI();
  // The settings screen's choice of a text shown beside the first one, and its "none".
  static std::string GetSecondText_OfSettingUI();
  static std::string GetNone_OfSettingUI();
  // The search screen's choice of the text searched.
  static std::string GetSearchIn_OfSearchUI();

  // The search screen's count line: how many verses hold what was searched for.
  static std::string GetFound_OfSearchUI(int count);
  // The count line when no verse does.
  static std::string GetNothingFound_OfSearchUI();
  // The choice that compares exact characters.
  static std::string GetMatchCase_OfSearchUI();
  // Where the search looks: 0 the whole Bible, 1 the Old Testament, 2 the New, 3 the current book.
  static std::string GetScope_OfSearchUI(int scope);
  // The first result line for a typed reference ("Go to John 3:16").
  static std::string GetGoTo_OfSearchUI(const std::string& place);
  // A typed reference whose chapter or verse the text does not have.
  static std::string GetNoSuchPlace_OfSearchUI(const std::string& place);
  // The field's prompt after Ctrl+L.
  static std::string GetReferencePrompt_OfSearchUI();
  // Book found while typing a name in the book picker; the picker shows it in its title.
  static std::string GetNoBookFound_OfSelectBookUI();
};

}  // namespace lectio
