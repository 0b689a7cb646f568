/*
 * Runs the open, close and destroy sequences of a dialog around the hooks its subclasses override.
 * Open goes through SetVisible, whereas Close switches the object off directly.
 */
#include "dialogs/w_ui_dialog.hpp"

#include "dialogs/ui_utils.hpp"
#include "platform/engine/engine.hpp"

namespace lectio {

void wUIDialog::Initialize() { OnInitialize(); }

void wUIDialog::Open() {
  SetVisible(true);
  OnOpen();
  OnRefreshUI();
  if (_openEffect && ObjectExists()) UIToolkitUtils::DialogTweenScale(&gameObject());
}

void wUIDialog::Close() {
  OnClose();
  // The object is tested after OnClose, whose override still sees it active.
  if (ObjectExists()) gameObject().SetActive(false);
}

void wUIDialog::Destroy() {
  OnClose();
  if (ObjectExists()) engine().Destroy(&gameObject());
}

void wUIDialog::Toggle() {
  if (ObjectExists() && gameObject().activeSelf()) {
    Close();
  } else {
    Open();
  }
}

bool wUIDialog::CheckInstanceName(std::string_view name) const {
  return !_instanceName.empty() && !name.empty() && _instanceName == name;
}

}  // namespace lectio
