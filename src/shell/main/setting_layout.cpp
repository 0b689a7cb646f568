/*
 * Builds the settings screen for one orientation: a dimmer, a card, cells for language and
 * orientation, a version label and a close button. A SettingUI component on the screen object ties
 * them together: labels are handed to its fields, and the buttons call its click methods.
 * Positions are measured from the card's top and bottom edges, so both orientations share one path
 * and differ only in the numbers picked by `portrait`. Language names are filled in here, while
 * the other captions start empty.
 */
#include "shell/main/setting_layout.hpp"

#include "screens/main/main_ui.hpp"
#include "screens/setting/setting_ui.hpp"
#include "shell/main/ui_kit.hpp"
#include "store/db_bible_manager_strings.hpp"
#include "store/language_sets.hpp"

namespace lectio {
namespace {

using engine::GameObject;
using engine::Vec3;
using namespace kit::colors;

// One choice: its name (with a small mark beneath for a language without texts) and a select
// button.
struct Cell {
  ui::Label* name;
  ui::Label* mark;
};

// The back is drawn 8 units shorter than kCellH, so landscape rows, which are exactly 80 apart,
// still show a gap of 8.
constexpr int kCellW = 300, kCellH = 80;

// Each call appends its select caption to lbSelect, so the order of calls fixes the order of that
// list: Auto, the languages, then the three orientations. Only the language cells use the returned
// mark; the other callers keep just the name.
Cell ChoiceCell(engine::Engine& e, GameObject* parent, const char* objName, Vec3 at, const std::string& caption,
                SettingUI* setting, SettingUI::Choice click) {
  GameObject* cell = kit::Object(e, objName, parent, at);
  kit::Rect(e, "Back", cell, {}, kCellW, kCellH - 8, kCard, 14, 1);
  Cell out;
  out.name = kit::Text(e, "lbName", cell, {-50, 10, 0}, 180, 36, 28, kInk, caption, ui::Label::Overflow::ShrinkContent, 2);
  out.name->SetAlignment(ui::Label::Alignment::Left);
  out.mark = kit::Text(e, "lbMark", cell, {-50, -20, 0}, 180, 24, 18, kMuted, "", ui::Label::Overflow::ShrinkContent, 2);
  out.mark->SetAlignment(ui::Label::Alignment::Left);
  // The button's centre is at x = 150 - 62 = 88, so with a width of 108 it ends at 142, 8 units
  // inside the cell's right edge.
  auto select = kit::MakeButton(e, "btSelect", cell, {kCellW * 0.5f - 62, 0, 0}, 108, 52, "", 18,
                                [setting, click] { (setting->*click)(); });
  setting->lbSelect.push_back(select.label);
  return out;
}

}  // namespace

GameObject* BuildSettingScreen(engine::Engine& e, GameObject* parent, const char* name, bool portrait, MainUI* mainUI,
                               int depth) {
  GameObject* screen = kit::Object(e, name, parent);
  kit::AddPanel(screen, depth);
  auto* setting = screen->AddComponent<SettingUI>();
  setting->mianUI = mainUI;
  // The card keeps clear of the banner strip at the bottom of the screen.
  constexpr float kBannerStrip = 100, kTopMargin = 10;
  const float screenH = portrait ? 1280.f : 720.f;
  const int cardW = portrait ? 680 : 1220, cardH = static_cast<int>(screenH - kBannerStrip - kTopMargin);
  // Portrait gives cardH 1170, a centre at y = 685 and a top at 1270; landscape gives 610, 405 and
  // 710. The lower edge is at y = 100 in both.
  const Vec3 centre{0, kBannerStrip + cardH * 0.5f, 0};
  kit::Scrim(e, screen, {0, screenH * 0.5f, 0}, 2600, 2600);
  kit::Rect(e, "Card", screen, centre, cardW, cardH, kBand, 28, 1);
  const float top = centre.y + cardH * 0.5f;

  setting->lbTitle = kit::Text(e, "lbTitle", screen, {0, top - 45, 0}, cardW - 80, 60, 40, kInk);
  const Vec3 curLang = portrait ? Vec3{0, top - 115, 0} : Vec3{-300, top - 100, 0};
  const Vec3 curOri = portrait ? Vec3{0, top - 160, 0} : Vec3{300, top - 100, 0};
  setting->lbCurLanguage = kit::Text(e, "lbCurLanguage", screen, curLang, 560, 40, 30, kInk);
  setting->lbCurScreenOri = kit::Text(e, "lbCurScreenOri", screen, curOri, 560, 40, 30, kInk);

  // Languages: Auto, then the nine fixed choices, two to a row.
  const float colX[2] = {portrait ? -160.f : -440.f, portrait ? 160.f : -120.f};
  const float firstRow = top - (portrait ? 250 : 170);
  const float rowStep = portrait ? 88.f : 80.f;
  // The integer division comes before the cast, so two neighbours share a row: in portrait i = 3
  // is column 1, row 1, at (160, 932).
  auto languageAt = [&](int i) { return Vec3{colX[i % 2], firstRow - rowStep * static_cast<float>(i / 2), 0}; };
  setting->lbLanguage_Auto =
      ChoiceCell(e, screen, "Lang_Auto", languageAt(0), "", setting, &SettingUI::OnClick_Lang_Auto).name;
  // Auto already holds slot 0.
  int i = 1;
  for (const auto& choice : SettingUI::LanguageChoices()) {
    const std::string objName = "Lang_" + std::to_string(choice.code);
    Cell cell = ChoiceCell(e, screen, objName.c_str(), languageAt(i++), LanguageDisplayName(choice.code), setting,
                           choice.click);
    setting->lbNotInstalled.emplace_back(choice.code, cell.mark);
  }

  // Orientations: below the languages in portrait, in a column of their own in landscape.
  const struct {
    const char* name;
    // Address of the SettingUI field, which lets the loop store each name label in its own place.
    engine::Ref<ui::Label>* label;
    SettingUI::Choice click;
  } orientations[] = {
      {"Orientation_Auto", &setting->lbOrientation_Auto, &SettingUI::OnClick_AutoRotation},
      {"Orientation_Por", &setting->lbOrientation_Por, &SettingUI::OnClick_Portrait},
      {"Orientation_Land", &setting->lbOrientation_Land, &SettingUI::OnClick_Landscape},
  };
  for (int o = 0; o < 3; ++o) {
    // In portrait the extra 0.3 row sets the group apart from the languages: two cells at y =
    // 553.6, the third at 465.6 in the left column.
    const Vec3 at = portrait ? Vec3{colX[o % 2], firstRow - rowStep * (5.3f + static_cast<float>(o / 2)), 0}
                             : Vec3{300, firstRow - rowStep * static_cast<float>(o), 0};
    *orientations[o].label = ChoiceCell(e, screen, orientations[o].name, at, "", setting, orientations[o].click).name;
  }

  const float bottom = centre.y - cardH * 0.5f;
  const Vec3 version = portrait ? Vec3{0, bottom + 150, 0} : Vec3{300, firstRow - rowStep * 3.2f, 0};
  setting->lbBundleVersion = kit::Text(e, "lbBundleVersion", screen, version, 300, 32, 24, kMuted);
  auto close = kit::MakeButton(e, "btClose", screen, {0, bottom + (portrait ? 60.f : 45.f), 0}, 240, 68, "", 30,
                               [setting] { setting->OnClick_Close(); });
  setting->lbClose = close.label;
  screen->SetActive(false);
  return screen;
}

}  // namespace lectio
