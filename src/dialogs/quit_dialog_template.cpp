/*
 * Builds the quit dialog as a tree of layout nodes and ties its buttons to the dialog component on
 * the root. RegisterQuitDialogTemplate stores the builder as a template in UIResources, where
 * UIManager picks it up and makes copies. The builder fills the label references and leaves the
 * wording to OnInitialize, which therefore has to run after the tree is built. YES quits the
 * engine, while NO goes through the manager if it holds this dialog as a popup.
 */
#include "dialogs/quit_dialog_template.hpp"

#include <algorithm>
#include <string>

#include "dialogs/ui_manager.hpp"
#include "platform/ui/layout_box.hpp"
#include "platform/ui/theme.hpp"
#include "platform/ui/ui_build.hpp"

namespace lectio {
namespace {

constexpr int kPanelDepth = 100;  // above the screens

constexpr engine::Vec2 kCardSize{580, 380};
constexpr ui::Insets kCardPadding{30, 38, 30, 38};
constexpr float kCardSpacing = 18;

// A centred caption a line of `height` high.
ui::Label* Caption(engine::Engine& e, const char* name, engine::GameObject* parent, int fontSize, float height) {
  ui::Label* label = ui::build::MakeText(e, name, parent, ui::kTheme.Ink(fontSize));
  label->SetAlignment(ui::Label::Alignment::Center);
  ui::build::Node(label)->FixedHeight(height);
  return label;
}

}  // namespace

void UIQuitDialog::OnInitialize() {
  auto set = [](const engine::Ref<ui::Label>& label, const char* text) {
    if (label) label->SetText(text);
  };
  set(lbTitle, "EXIT?");
  set(lbText, "Do you want to Exit?");
  set(lbYES, "YES");
  set(lbNO, "NO");
}

void UIQuitDialog::OnClick_Yes() { engine().Quit(); }

void UIQuitDialog::OnClick_No() {
  if (UIManager* m = UIManager::Instance()) {
    const auto& popups = m->popups();
    // ClosePopup destroys whatever it is given, listed or not, so membership is checked first. A
    // dialog placed in the scene by a host is not in the list and falls through to Close, which
    // hides it and lets it be opened again.
    if (std::any_of(popups.begin(), popups.end(), [this](const auto& p) { return p.get() == this; })) {
      m->ClosePopup(this);
      return;
    }
  }
  Close();
}

// root (the open effect scales it) {
//   frame, anchored to the window: stack { scrim; column(centred) { card: column { title; text; row { YES, NO } } } } }
engine::GameObject* BuildQuitDialog(engine::Engine& e, engine::GameObject* parent) {
  const ui::Theme& theme = ui::kTheme;
  engine::GameObject* root = ui::build::Object(e, "QuitDialog", parent);
  root->SetActive(false);
  root->AddComponent<ui::Panel>()->depth = kPanelDepth;
  auto* dialog = root->AddComponent<UIQuitDialog>();

  ui::LayoutNode* frame = ui::build::Stack(e, "Frame", root);
  ui::build::Anchor(frame);
  // Its touch area keeps taps off the screens below.
  ui::build::Node(ui::build::Scrim(e, &frame->gameObject(), {}, 4, 4, theme.colors.scrim));
  ui::LayoutNode* area = ui::build::Column(e, "Area", &frame->gameObject())->Pad(theme.cardMargin);
  area->Justify(ui::LayoutAlign::Center);
  ui::Sprite* cardBack =
      ui::build::MakeBox(e, "Card", &area->gameObject(), theme.Box(theme.colors.card, theme.cardRadius, 1));
  // Title and question at the top, the buttons at the bottom.
  ui::LayoutNode* card = ui::build::Node(cardBack, ui::LayoutKind::Column)->Pad(kCardPadding)->Spacing(kCardSpacing);
  card->Cross(ui::LayoutAlign::Center)->Min(kCardSize.x, kCardSize.y);
  engine::GameObject* c = &card->gameObject();
  dialog->lbTitle = Caption(e, "lbTitle", c, theme.titleFont, 64);
  dialog->lbText = Caption(e, "lbText", c, theme.textFont, 80);
  ui::build::Spacer(e, c);
  ui::LayoutNode* buttons = ui::build::Row(e, "Buttons", c, 2 * theme.cardSpacing)->Justify(ui::LayoutAlign::Center);
  // The click handlers keep a Ref instead of the raw pointer: it reads as null once the dialog is
  // destroyed, so a late click does nothing.
  engine::Ref<UIQuitDialog> self = dialog;
  dialog->lbYES = ui::build::MakeButton(e, "btnYES", &buttons->gameObject(), "", theme.Button(), [self] {
                    if (self) self->OnClick_Yes();
                  }).label;
  dialog->lbNO = ui::build::MakeButton(e, "btnNO", &buttons->gameObject(), "", theme.Button(), [self] {
                   if (self) self->OnClick_No();
                 }).label;
  return root;
}

void RegisterQuitDialogTemplate(std::string_view folder) {
  std::string path = std::string(folder) + "/QuitDialog";
  // Register overwrites an existing entry, so this test is what lets a host's own template at the
  // same path win.
  if (UIResources::Find(path)) return;
  UIResources::Register(std::move(path), engine::Template(BuildQuitDialog));
}

}  // namespace lectio
