#pragma once
// The quit dialog: the template UIManager::OpenQuitDialog makes its popup from. A dimmed screen
// that swallows touches, a card with a title, a question and YES / NO buttons, laid out by the
// toolkit's containers in the theme's colours (a host runs a LayoutPass). YES ends the
// application; NO closes the dialog (as a popup of the manager it is destroyed, else hidden).
// The template builds its root inactive, so a copy shows only once it is opened.
#include <string_view>

#include "dialogs/w_ui_dialog.hpp"
#include "platform/engine/engine.hpp"

namespace lectio {

namespace ui {
class Label;
}

class UIQuitDialog : public wUIDialog {
 public:
  UIQuitDialog() : wUIDialog(eUI::Quit) {}

  engine::Ref<ui::Label> lbTitle;
  engine::Ref<ui::Label> lbText;
  engine::Ref<ui::Label> lbYES;
  engine::Ref<ui::Label> lbNO;

  // Sets the texts; a host that wants other texts sets them after the dialog is created.
  void OnInitialize() override;
  void OnClick_Yes();
  void OnClick_No();
};

// Builds the quit dialog under `parent` and returns its root.
engine::GameObject* BuildQuitDialog(engine::Engine& e, engine::GameObject* parent);

// Registers BuildQuitDialog as `folder` + "/QuitDialog" unless a resource is there already.
void RegisterQuitDialogTemplate(std::string_view folder);

}  // namespace lectio
