#include "dialogs/quit_dialog_template.hpp"

#include <algorithm>
#include <string>

#include "dialogs/ui_manager.hpp"
#include "platform/ui/ui_build.hpp"

namespace lectio {
namespace {

constexpr engine::Color kScrim{0.1f, 0.08f, 0.06f, 0.55f};
constexpr engine::Color kCard{1.0f, 0.992f, 0.976f, 1};
constexpr engine::Color kInk{0.169f, 0.153f, 0.137f, 1};
constexpr engine::Color kAccent{0.545f, 0.333f, 0.212f, 1};
constexpr engine::Color kOnAccent{1, 0.98f, 0.95f, 1};
constexpr int kPanelDepth = 100;  // above the screens

// Centred captions on the card.
ui::Label* Text(engine::Engine& e, const char* name, engine::GameObject* parent, engine::Vec3 pos, int w, int h,
                int fontSize, engine::Color color) {
  ui::Label* label = ui::build::Text(e, name, parent, pos, w, h, fontSize, color);
  label->SetAlignment(ui::Label::Alignment::Center);
  return label;
}

ui::Label* MakeButton(engine::Engine& e, const char* name, engine::GameObject* parent, engine::Vec3 pos,
                      std::function<void()> onClick) {
  return ui::build::MakeButton(e, name, parent, pos, 220, 84, "", 36, std::move(onClick), kAccent, kOnAccent).label;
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
    if (std::any_of(popups.begin(), popups.end(), [this](const auto& p) { return p.get() == this; })) {
      m->ClosePopup(this);
      return;
    }
  }
  Close();
}

engine::GameObject* BuildQuitDialog(engine::Engine& e, engine::GameObject* parent) {
  engine::GameObject* root = ui::build::Object(e, "QuitDialog", parent);
  root->SetActive(false);
  root->AddComponent<ui::Panel>()->depth = kPanelDepth;
  auto* dialog = root->AddComponent<UIQuitDialog>();

  // Wide enough for any screen around the centre anchor; its touch area keeps taps off the screens below.
  ui::build::Scrim(e, root, {}, 4000, 4000, kScrim);
  ui::Sprite* card = ui::build::Rect(e, "Card", root, {}, 580, 380, kCard, 28, 1);
  engine::GameObject* c = &card->gameObject();
  dialog->lbTitle = Text(e, "lbTitle", c, {0, 120, 0}, 520, 64, 46, kInk);
  dialog->lbText = Text(e, "lbText", c, {0, 30, 0}, 520, 80, 34, kInk);
  engine::Ref<UIQuitDialog> self = dialog;
  dialog->lbYES = MakeButton(e, "btnYES", c, {-130, -110, 0}, [self] {
    if (self) self->OnClick_Yes();
  });
  dialog->lbNO = MakeButton(e, "btnNO", c, {130, -110, 0}, [self] {
    if (self) self->OnClick_No();
  });
  return root;
}

void RegisterQuitDialogTemplate(std::string_view folder) {
  std::string path = std::string(folder) + "/QuitDialog";
  if (UIResources::Find(path)) return;
  UIResources::Register(std::move(path), engine::Template(BuildQuitDialog));
}

}  // namespace lectio
