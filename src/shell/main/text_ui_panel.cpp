/*
 * Lays out the verse action panel and wires it to a TextUI component on the panel object. The
 * widgets hang under an anchored sheet and are placed relative to its centre, so moving the sheet
 * moves them all. Captions are created empty and their labels stored in the component's fields.
 */
#include "shell/main/text_ui_panel.hpp"

#include "platform/ui/anchor.hpp"
#include "screens/text_ui/text_ui.hpp"
#include "shell/main/ui_kit.hpp"

namespace lectio {

using engine::GameObject;
using namespace kit::colors;

TextUI* BuildTextUI(engine::Engine& e, GameObject* parent) {
  GameObject* panel = kit::Object(e, "TextUI", parent);
  kit::AddPanel(panel, 15);
  auto* ui = panel->AddComponent<TextUI>();

  constexpr int kBanner = 90, kW = 696, kH = 288, kPad = 24, kGap = 12, kBtW = 208, kBtH = 76;
  GameObject* sheet = kit::Object(e, "Sheet", panel);
  auto* anchor = sheet->AddComponent<ui::Anchor>();
  anchor->side = ui::Anchor::Side::Bottom;
  // Raises the sheet's centre by 90 + 144 + 8 = 242 units, which leaves 8 units between its lower
  // edge and the banner strip.
  anchor->offset = {0, kBanner + kH * 0.5f + 8};
  ui::build::Touchable(kit::Rect(e, "Card", sheet, {}, kW, kH, kCard, 28, 0));

  const float top = kH * 0.5f - kPad - 32;
  ui->lbTitle = kit::Text(e, "lbTitle", sheet, {-kW * 0.5f + kPad + 110, top, 0}, 220, 56, 30, kInk);
  ui->lbCurVerse = kit::Text(e, "lbCurVerse", sheet, {40, top, 0}, 260, 56, 32, kAccent);
  ui->lbClose = kit::MakeButton(e, "btClose", sheet, {kW * 0.5f - kPad - 80, top, 0}, 160, 60, "", 26,
                                [ui] { ui->OnClick_CloseBT(); }, kBand, kInk)
                    .label;

  const struct {
    const char* name;
    void (TextUI::*click)();
    engine::Ref<ui::Label>* caption;
  } actions[] = {
      {"btMove", &TextUI::OnClick_Move, &ui->lbMove},
      {"btCopy", &TextUI::OnClick_Copy, &ui->lbCopy},
      {"btShareText", &TextUI::OnClick_ShareText, &ui->lbShareText},
      {"btHighLight", &TextUI::OnClick_HighLight, &ui->lbHighLight},
      {"btBookMark", &TextUI::OnClick_BookMark, &ui->lbBookMark},
  };
  for (int i = 0; i < 5; ++i) {
    const int row = i / 3, col = i % 3;
    // The second row holds two buttons and is centred on its own: x is -220, 0, 220 in the first
    // row and -110, 110 in the second.
    const int inRow = row == 0 ? 3 : 2;
    const float x = (col - (inRow - 1) * 0.5f) * (kBtW + kGap);
    const float y = top - 32 - kGap - kBtH * 0.5f - row * (kBtH + kGap);
    // Copied for the lambda, because the handler outlives the local `actions` array.
    auto click = actions[i].click;
    *actions[i].caption =
        kit::MakeButton(e, actions[i].name, sheet, {x, y, 0}, kBtW, kBtH, "", 26, [ui, click] { (ui->*click)(); }).label;
  }
  panel->SetActive(false);
  return ui;
}

}  // namespace lectio
