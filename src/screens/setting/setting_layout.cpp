#include "screens/setting/setting_layout.hpp"

#include "platform/ui/layout_box.hpp"
#include "platform/ui/modal.hpp"
#include "screens/kit/ui_kit.hpp"
#include "screens/main/main_ui.hpp"
#include "screens/setting/marks_settings.hpp"
#include "screens/setting/setting_ui.hpp"
#include "store/db_bible_manager_strings.hpp"
#include "store/interface_strings.hpp"
#include "store/language_sets.hpp"
#include "store/reader_settings.hpp"

namespace lectio {
namespace {

using engine::GameObject;
using ui::LayoutAlign;
using ui::LayoutNode;
using namespace kit::colors;

constexpr float kGap = kit::space.gap;
// The tile of a choice in effect: a tint of the buttons' colour, under which they still stand out.
constexpr engine::Color kChosen = kit::theme.colors.chosen;
// Cells share a row equally: each asks for at least this, more than its name-less content.
constexpr float kCellMinWidth = 200;

// The looks of the screen's parts, from the theme.
constexpr ui::CaptionStyle kTitle = kit::theme.Ink(kit::type.heading);
constexpr ui::CaptionStyle kHeading = kit::theme.Ink(kit::type.label).Left();
constexpr ui::CaptionStyle kChoiceName = kit::theme.Ink(kit::type.caption).Left();
constexpr ui::CaptionStyle kChoiceMark = kit::theme.Muted(kit::type.mark).Left();
constexpr ui::CaptionStyle kVersion = kit::theme.Muted(kit::type.small).Left();
constexpr ui::BoxStyle kTile = kit::theme.Box(kPaper, kit::radius.tile, 1);
constexpr ui::ButtonStyle kSelect = kit::theme.Button().Sized(110, kit::height.compact, kit::type.tiny);
constexpr ui::ButtonStyle kClose = kit::theme.Button().Sized(240, kit::height.bar, kit::type.label);
constexpr ui::CaptionStyle kSheetTitle = kit::theme.Ink(kit::type.body);
constexpr ui::ButtonStyle kSheetClose = kit::theme.Button().Sized(200, kit::height.slim, kit::type.note);
constexpr ui::ButtonStyle kSecondChoice = kit::theme.PaperButton().Sized(220, kit::height.row, kit::type.note);
// A text's name and abbreviation are longer than a language's.
constexpr ui::ButtonStyle kTextChoice = kit::theme.PaperButton().Sized(220, kit::height.slim, kit::type.tiny);
constexpr ui::ButtonStyle kMarksButton = kit::theme.PaperButton().Sized(240, kit::height.row, kit::type.small);
constexpr ui::CaptionStyle kMarksText = kit::theme.Ink(kit::type.note).Left().Wrapping(kit::type.noteLines);
constexpr ui::CaptionStyle kMarksNotice = kit::theme.Muted(kit::type.fine).Left().Wrapping(kit::type.noteLines);

ui::Label* Caption(engine::Engine& e, const char* name, GameObject* parent, const ui::CaptionStyle& style,
                   const std::string& text = {}) {
  ui::Label* label = kit::MakeText(e, name, parent, style, text);
  kit::Node(label);
  return label;
}

// One choice: its name with a small mark beneath (a language without texts) and a SELECT button
// (one of the screen's `lbSelect` labels).
SettingUI::Tile ChoiceCell(engine::Engine& e, GameObject* parent, const std::string& objName,
                           const std::string& caption, SettingUI* setting, void (SettingUI::*click)(),
                           ui::Label** mark = nullptr) {
  LayoutNode* cell = kit::Stack(e, objName.c_str(), parent)->Stretch(1)->Min(kCellMinWidth, 0);
  ui::Sprite* back = kit::MakeBox(e, "Back", &cell->gameObject(), kTile);
  kit::Node(back);
  LayoutNode* row =
      kit::Row(e, "Row", &cell->gameObject(), kGap)->Pad(ui::Insets::Symmetric(kit::space.loose, kit::space.line));
  LayoutNode* names = kit::Column(e, "Names", &row->gameObject())->Stretch(1)->Justify(LayoutAlign::Center);
  ui::Label* name = Caption(e, "lbName", &names->gameObject(), kChoiceName, caption);
  ui::Label* note = Caption(e, "lbMark", &names->gameObject(), kChoiceMark);
  // Names take the width the row leaves them (shrinking to fit), so every cell of a row gets
  // the same width whatever its name.
  for (ui::Label* label : {name, note}) {
    LayoutNode* leaf = kit::Node(label);
    leaf->measureText = false;
    leaf->Min(0, static_cast<float>(label->fontSize()) + kit::space.close);
  }
  if (mark) *mark = note;
  else note->gameObject().SetActive(false);  // only language choices carry a mark
  auto select =
      kit::MakeButton(e, "btSelect", &row->gameObject(), "", kSelect, [setting, click] { (setting->*click)(); });
  select.node->Cross(LayoutAlign::Center);
  setting->lbSelect.push_back(select.label);
  return {back, name};
}

// The second text: a cell like the choices' (named with its current value) whose SELECT
// button opens a sheet of choices, "none" first, two to a row, over the settings card.
void BuildSecondTextChoice(engine::Engine& e, GameObject* screen, GameObject* row, SettingUI* setting, int depth) {
  setting->lbCurSecondText =
      ChoiceCell(e, row, "SecondText", "", setting, &SettingUI::OnClick_OpenSecondText).name.get();

  auto sheet = kit::SubScreen(e, "SecondTextSheet", screen, depth + 2);
  setting->secondTextSheet = sheet.screen;
  LayoutNode* card = sheet.card->Spacing(kGap);
  ui::Label* title =
      kit::MakeText(e, "lbTitle", &card->gameObject(), kSheetTitle, DBBibleManagerStrings::GetSecondText_OfSettingUI());
  kit::Node(title)->Cross(LayoutAlign::Center);
  setting->lbTextSheetTitle = title;
  GameObject* grid = &kit::Grid(e, "Choices", &card->gameObject(), 2, kGap)->gameObject();
  setting->textChoiceGrid = grid;
  setting->makeTextChoice = [&e, grid](const std::string& name, const std::string& caption,
                                       std::function<void()> click) {
    auto bt = kit::MakeButton(e, name.c_str(), grid, caption, kTextChoice, std::move(click));
    bt.node->Stretch(1);
    engine::Ref<ui::Button> button = bt.button;
    // The text in effect stands out like the choices in effect on the screen.
    return SettingUI::TextChoice{bt.object, [button](bool current) {
                                   if (button) button->SetDefaultColor(current ? kChosen : kTextChoice.fill);
                                 }};
  };
  std::vector<std::optional<LanguageCode>> codes{std::nullopt};
  for (const auto& choice : SettingUI::LanguageChoices()) codes.push_back(choice.code);
  for (const std::optional<LanguageCode>& code : codes) {
    const std::string caption = code ? LanguageDisplayName(*code) : DBBibleManagerStrings::GetNone_OfSettingUI();
    const std::string name = code ? "Second_" + std::to_string(*code) : std::string("Second_None");
    auto bt = kit::MakeButton(e, name.c_str(), grid, caption, kSecondChoice,
                              [setting, code] { setting->ChooseSecondText(code); });
    bt.node->Stretch(1);
    setting->secondTextChoices.emplace_back(code, bt.object);
  }
}

// Appearance: a cell like the second text's whose button opens a sheet of three groups of
// choices (palette, reading font, line spacing), each group a heading over a row of buttons.
void BuildAppearanceChoice(engine::Engine& e, GameObject* screen, GameObject* row, SettingUI* setting, int depth) {
  setting->lbCurAppearance =
      ChoiceCell(e, row, "Appearance", "", setting, &SettingUI::OnClick_OpenAppearance).name.get();

  auto sheet = kit::SubScreen(e, "AppearanceSheet", screen, depth + 2);
  setting->appearanceSheet = sheet.screen;
  LayoutNode* card = sheet.card->Spacing(kGap);
  ui::Label* title = kit::MakeText(e, "lbTitle", &card->gameObject(), kSheetTitle, Tr("Appearance"));
  kit::Node(title)->Cross(LayoutAlign::Center);
  struct Option {
    const char* name;
    std::string caption, value;
  };
  const struct Group {
    const char* name;
    std::string heading;
    const char* key;
    std::vector<Option> options;
  } groups[] = {
      {"Palette",
       Tr("Colours"),
       ReaderSettings::kAppearanceKey,
       {{"Look_light", Tr("Light"), "light"},
        {"Look_dark", Tr("Dark"), "dark"},
        {"Look_system", Tr("As the desktop"), "system"}}},
      {"ReadingFont",
       Tr("Reading font"),
       ReaderSettings::kReadingFontKey,
       {{"Font_serif", Tr("Serif"), "serif"}, {"Font_sans", Tr("Sans serif"), "sans"}}},
      {"LineSpacing",
       Tr("Line spacing"),
       ReaderSettings::kLineSpacingKey,
       {{"Spacing_100", FormatDecimal(1.0, 1), "100"},
        {"Spacing_120", FormatDecimal(1.2, 1), "120"},
        {"Spacing_150", FormatDecimal(1.5, 1), "150"}}},
  };
  for (const Group& g : groups) {
    Caption(e, "lbHeading", &card->gameObject(), kHeading, g.heading);
    LayoutNode* choices = kit::Row(e, g.name, &card->gameObject(), kGap);
    for (const Option& o : g.options) {
      const std::string key = g.key, value = o.value;
      auto bt = kit::MakeButton(e, o.name, &choices->gameObject(), o.caption, kSecondChoice, [setting, key, value] {
        if (key == ReaderSettings::kAppearanceKey) setting->ChooseAppearance(value);
        else if (key == ReaderSettings::kReadingFontKey) setting->ChooseReadingFont(value);
        else setting->ChooseLineSpacing(std::stoi(value));
      });
      bt.node->Stretch(1);
      engine::Ref<ui::Button> button = bt.button;
      setting->lookChoices.push_back({key, value, {bt.object, [button](bool current) {
                                                     if (button)
                                                       button->SetDefaultColor(current ? kChosen : kSecondChoice.fill);
                                                   }}});
    }
  }
  auto close =
      kit::MakeButton(e, "btClose", &card->gameObject(), DBBibleManagerStrings::GetClose_OfSelectUI(), kSheetClose,
                      [sheet = engine::Ref<GameObject>(sheet.screen)] { kit::Show(sheet, false); });
  close.node->Cross(LayoutAlign::Center);
}

// The marks section: a cell like the choices' whose SELECT button opens its card: export and
// import, the sync folder with its chooser (or a typed path), and what the last step came to.
void BuildMarksSection(engine::Engine& e, GameObject* screen, GameObject* row, SettingUI* setting, int depth) {
  auto sheet = kit::SubScreen(e, "MarksSheet", screen, depth + 2);
  auto* marks = sheet.screen->AddComponent<MarksSettings>();
  marks->sheet = sheet.screen;
  setting->marksSettings = marks;
  SettingUI::Tile cell = ChoiceCell(e, row, "Marks", "", setting, &SettingUI::OnClick_OpenMarks);
  setting->lbMarks = cell.name;

  LayoutNode* card = sheet.card->Spacing(kGap);
  GameObject* content = &card->gameObject();
  marks->lbTitle = kit::MakeText(e, "lbTitle", content, kSheetTitle);
  kit::Node(marks->lbTitle.get())->Cross(LayoutAlign::Center);
  const auto button = [&](const char* name, GameObject* parent, void (MarksSettings::*click)()) {
    auto bt = kit::MakeButton(e, name, parent, "", kMarksButton, [marks, click] { (marks->*click)(); });
    bt.node->Stretch(1);
    return bt.label;
  };
  GameObject* files = &kit::Row(e, "Files", content, kGap)->gameObject();
  marks->lbExport = button("btExport", files, &MarksSettings::OnClick_Export);
  marks->lbImport = button("btImport", files, &MarksSettings::OnClick_Import);
  marks->lbSyncFolder = Caption(e, "lbSyncFolder", content, kMarksText);
  GameObject* folder = &kit::Row(e, "Folder", content, kGap)->gameObject();
  marks->lbChooseFolder = button("btChooseFolder", folder, &MarksSettings::OnClick_ChooseFolder);
  marks->lbSyncOff = button("btSyncOff", folder, &MarksSettings::OnClick_SyncOff);
  LayoutNode* typed = kit::Row(e, "TypedFolder", content, kGap);
  marks->folderFieldRow = &typed->gameObject();
  marks->folderField = kit::MakeTextField(e, "FolderField", &typed->gameObject(), kit::theme.Field(), depth + 3);
  kit::Node(&marks->folderField->gameObject())->Stretch(1);
  marks->folderField->onSubmit = [marks] { marks->OnClick_UseTypedFolder(); };
  marks->lbUseFolder = button("btUseFolder", &typed->gameObject(), &MarksSettings::OnClick_UseTypedFolder);
  typed->gameObject().SetActive(false);
  marks->lbNotice = Caption(e, "lbNotice", content, kMarksNotice);
}

}  // namespace

GameObject* BuildSettingScreen(engine::Engine& e, GameObject* parent, const char* name, bool portrait, MainUI* mainUI,
                               int depth) {
  auto parts = kit::SubScreen(e, name, parent, depth, kit::CardPlacement::Full);
  GameObject* screen = parts.screen;
  auto* setting = screen->AddComponent<SettingUI>();
  setting->mianUI = mainUI;
  // The choice in effect stands out like the reader's place in the pickers.
  setting->look = {kPaper, kInk, kMuted, kChosen, kInk};
  LayoutNode* card = parts.card->Spacing(kGap);
  GameObject* content = &card->gameObject();

  setting->lbTitle = kit::MakeText(e, "lbTitle", content, kTitle);
  kit::Node(setting->lbTitle.get())->Cross(LayoutAlign::Center);
  LayoutNode* current =
      portrait ? kit::Column(e, "Current", content, kit::space.tight) : kit::Row(e, "Current", content, kGap);
  setting->lbCurLanguage = Caption(e, "lbCurLanguage", &current->gameObject(), kHeading);
  // Each caption heads its own choices: in landscape the two sit over the columns below (the
  // language column takes two shares, the orientations one); in portrait the orientation caption
  // moves down to the orientation choices, so the two "Auto" choices are not read as one list.
  if (!portrait) setting->lbCurScreenOri = Caption(e, "lbCurScreenOri", &current->gameObject(), kHeading);
  auto captionLeaf = [](LayoutNode* node) {
    node->measureText = false;
    node->Min(0, static_cast<float>(kit::height.heading));
  };
  for (LayoutNode* node : current->Children()) captionLeaf(node);
  current->Children().front()->Stretch(portrait ? 1 : 2);
  current->Children().back()->Stretch(1);

  // Languages (Auto first) two to a row; orientations beside them in landscape, below in portrait.
  // Twelve languages and three orientations stand one above the other in portrait: the gaps stay
  // small so the tallest of the layout tests' windows holds them.
  LayoutNode* body =
      (portrait ? kit::Column(e, "Body", content, kGap) : kit::Row(e, "Body", content, kGap * 2))->Stretch(1);
  GameObject* languages =
      &kit::Grid(e, "Languages", &body->gameObject(), 2, kGap)->Stretch(portrait ? 5 : 2)->gameObject();
  SettingUI::Tile autoTile = ChoiceCell(e, languages, "Lang_Auto", "", setting, &SettingUI::OnClick_Lang_Auto);
  setting->lbLanguage_Auto = autoTile.name;
  setting->languageTiles.emplace_back(SettingUI::kAutoLanguage, autoTile);
  for (const auto& choice : SettingUI::LanguageChoices()) {
    ui::Label* mark = nullptr;
    SettingUI::Tile tile = ChoiceCell(e, languages, "Lang_" + std::to_string(choice.code),
                                      LanguageDisplayName(choice.code), setting, choice.click, &mark);
    setting->languageTiles.emplace_back(choice.code, tile);
    setting->lbNotInstalled.emplace_back(choice.code, mark);
  }

  LayoutNode* side = kit::Column(e, "Orientations", &body->gameObject(), kGap)->Stretch(portrait ? 2 : 1);
  if (portrait) {
    setting->lbCurScreenOri = Caption(e, "lbCurScreenOri", &side->gameObject(), kHeading);
    captionLeaf(side->Children().back());
  }
  const struct {
    const char* name;
    engine::Ref<ui::Label>* label;
    void (SettingUI::*click)();
    int value;
  } orientations[] = {
      {"Orientation_Auto", &setting->lbOrientation_Auto, &SettingUI::OnClick_AutoRotation, 5},
      {"Orientation_Por", &setting->lbOrientation_Por, &SettingUI::OnClick_Portrait, 1},
      {"Orientation_Land", &setting->lbOrientation_Land, &SettingUI::OnClick_Landscape, 3},
  };
  // Two to a row in portrait; one in landscape, with room left below as before.
  LayoutNode* choices = kit::Grid(e, "Choices", &side->gameObject(), portrait ? 2 : 1, kGap)->Stretch(portrait ? 1 : 4);
  for (const auto& o : orientations) {
    SettingUI::Tile tile = ChoiceCell(e, &choices->gameObject(), o.name, "", setting, o.click);
    *o.label = tile.name;
    setting->orientationTiles.emplace_back(o.value, tile);
  }
  // The second text takes the half row beside Landscape in portrait, the row under it in landscape.
  BuildSecondTextChoice(e, screen, &choices->gameObject(), setting, depth);
  BuildAppearanceChoice(e, screen, &choices->gameObject(), setting, depth);
  // The first text among the language's own, shown only where the language has more than one.
  SettingUI::Tile firstText =
      ChoiceCell(e, &choices->gameObject(), "FirstText", "", setting, &SettingUI::OnClick_OpenFirstText);
  setting->lbCurFirstText = firstText.name;
  setting->firstTextCell = firstText.name->gameObject().parent()->parent()->parent();
  BuildMarksSection(e, screen, &choices->gameObject(), setting, depth);
  if (!portrait) kit::Spacer(e, &side->gameObject(), 3);

  LayoutNode* foot = kit::Row(e, "Foot", content, kGap);
  setting->lbBundleVersion = Caption(e, "lbBundleVersion", &foot->gameObject(), kVersion);
  kit::Node(setting->lbBundleVersion.get())->Stretch(1)->Cross(LayoutAlign::Center);
  auto close = kit::MakeButton(e, "btClose", &foot->gameObject(), "", kClose, [setting] { setting->OnClick_Close(); });
  setting->lbClose = close.label;
  kit::Spacer(e, &foot->gameObject());
  return screen;
}

}  // namespace lectio
