#pragma once
// The settings screen: the language (automatic, or one of the fixed languages) and the screen
// orientation, plus the content version. Every choice is stored and saved at once and the
// application starts again from the intro scene, which rebuilds everything for the new setting.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/game_object.hpp"
#include "platform/engine/language_code.hpp"
#include "screens/select_common/select_grid.hpp"

namespace lectio {

namespace ui {
class Label;
class Widget;
}  // namespace ui

class MainUI;
class MarksSettings;

// The version of the downloadable content shown by the settings screen.
struct CurrentBundleVersion {
  static constexpr const char* version = "1.0.23";
};

class SettingUI : public engine::Component {
 public:
  using Choice = void (SettingUI::*)();

  // The fixed language choices in the order the screen lists them, after Auto.
  struct LanguageChoice {
    LanguageCode code;
    Choice click;
  };
  static const std::vector<LanguageChoice>& LanguageChoices();

  engine::Ref<MainUI> mianUI;
  engine::Ref<ui::Label> lbTitle, lbClose;
  engine::Ref<ui::Label> lbCurLanguage, lbCurScreenOri;
  std::vector<engine::Ref<ui::Label>> lbSelect;
  engine::Ref<ui::Label> lbLanguage_Auto;
  engine::Ref<ui::Label> lbOrientation_Auto, lbOrientation_Por, lbOrientation_Land;
  engine::Ref<ui::Label> lbBundleVersion;
  // Beside each fixed language choice: says so when its texts are not installed (the choice
  // stays selectable, so the stored choice is what the user picked).
  std::vector<std::pair<LanguageCode, engine::Ref<ui::Label>>> lbNotInstalled;

  // The text shown beside the first one: its caption, the button opening its choices, and the
  // sheet of choices ("none", then each installed language other than the first), each choice
  // with its code (nullopt: none).
  engine::Ref<ui::Label> lbCurSecondText;
  engine::Ref<engine::GameObject> secondTextSheet;
  std::vector<std::pair<std::optional<LanguageCode>, engine::Ref<engine::GameObject>>> secondTextChoices;
  // Where the catalogue of texts lists them, the sheet offers texts, not languages: one button
  // per text ("American Standard Version (1901) — ASV"), made when the sheet first opens by
  // `makeTextChoice` (the layout's look) in `textChoiceGrid`. The same sheet chooses the first
  // text among the language's own, opened from the "Translation" cell (`lbCurFirstText`).
  engine::Ref<ui::Label> lbCurFirstText, lbTextSheetTitle;
  engine::Ref<engine::GameObject> firstTextCell, textChoiceGrid;
  // A made choice: its object, and how to paint it as the text in effect (or not).
  struct TextChoice {
    engine::GameObject* object;
    std::function<void(bool current)> mark;
  };
  std::function<TextChoice(const std::string& name, const std::string& caption, std::function<void()> click)>
      makeTextChoice;
  std::vector<std::pair<std::string, TextChoice>> textChoices;  // by module
  // Appearance: a cell with the palette in effect, whose button opens a sheet of the palette,
  // reading font and line spacing choices. Each applies at once, without starting again: the
  // readers hear of the reading font and spacing from their model and lay their text out
  // again, keeping the verse.
  engine::Ref<ui::Label> lbCurAppearance;
  engine::Ref<engine::GameObject> appearanceSheet;
  struct LookChoice {
    std::string key;    // the preference it sets
    std::string value;  // what it stores (a number for the line spacing)
    TextChoice choice;
  };
  std::vector<LookChoice> lookChoices;
  void Update_lbCurAppearance();
  // "Light", "Dark" or "As the desktop".
  static std::string GetStrAppearance();
  void OnClick_OpenAppearance();
  void ChooseAppearance(const std::string& value);
  void ChooseReadingFont(const std::string& value);
  void ChooseLineSpacing(int percent);

  // A choice's tile, painted in `look`'s current colours while its choice is in effect.
  struct Tile {
    engine::Ref<ui::Widget> back;
    engine::Ref<ui::Label> name;
  };
  static constexpr int kAutoLanguage = -1;
  std::vector<std::pair<LanguageCode, Tile>> languageTiles;  // kAutoLanguage for Auto
  std::vector<std::pair<int, Tile>> orientationTiles;        // by "ScreenOrientation" value
  RowLook look{};
  // The language tile in effect: kAutoLanguage while the language follows the desktop.
  static LanguageCode CurrentLanguageChoice();
  // The orientation tile in effect (5, 1 or 3); 0 for a value without a tile.
  static int CurrentOrientationChoice();

  // First activation: captions, current values, version and the not-installed marks.
  void Start() override;

  // Shows the screen with the current language and orientation.
  void Open();
  void Update_lbCurLanguage();
  void Update_lbCurScreenOri();
  static std::string GetStrLanguage();
  static std::string GetStrScreenOri();
  void Update_lbCurSecondText();
  // "none" or the display name of the stored second text.
  static std::string GetStrSecondText();
  // Opens the sheet with the choices that can be shown now.
  void OnClick_OpenSecondText();
  // Stores the second text and starts again, like a language choice.
  void ChooseSecondText(std::optional<LanguageCode> code);
  // The same for a text of the catalogue, by module; as the first text within the language
  // when `first`.
  void ChooseText(const std::string& module, std::optional<LanguageCode> language, bool first);
  void Update_lbCurFirstText();
  // Opens the sheet with the language's texts to read first.
  void OnClick_OpenFirstText();

  // The marks section (export, import, sync folder) and the caption of its cell.
  engine::Ref<MarksSettings> marksSettings;
  engine::Ref<ui::Label> lbMarks;
  void OnClick_OpenMarks();

  void OnClick_Lang_Auto();
  void OnClick_Lang_Korean();
  void OnClick_Lang_English();
  void OnClick_Lang_Japanese();
  void OnClick_Lang_Russian();
  void OnClick_Lang_German();
  void OnClick_Lang_Spanish();
  void OnClick_Lang_Chinese();
  void OnClick_Lang_ChineseTraditional();
  void OnClick_Lang_Italian();
  void OnClick_Lang_French();
  void OnClick_Lang_Portuguese();
  void OnClick_AutoRotation();
  void OnClick_Portrait();
  void OnClick_Landscape();
  void OnClick_Close();

 private:
  bool firstMode_ = false;  // the text sheet chooses the first text
  void ChooseLanguage(LanguageCode code);
  void ChooseOrientation(int orientation);
  void MarkCurrentChoices();
  void MarkLookChoices();
  // Shows the catalogue's texts in the sheet: the language's own (`first`) or all but the first.
  // False when there is no catalogue.
  bool ShowTextChoices(bool first);
  // Saves the store and starts again from the intro scene.
  void Restart();
};

}  // namespace lectio
