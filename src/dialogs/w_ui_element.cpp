/*
 * Wraps the activation of an element's object in overridable hooks: OnShow and OnHide run before
 * the flag is set, OnPostShow and OnPostHide after it, even when the flag already had that value.
 */
#include "dialogs/w_ui_element.hpp"

namespace lectio {

void wUIElement::SetVisible(bool isShow) {
  if (!ObjectExists()) return;
  if (isShow) {
    OnShow();
    gameObject().SetActive(true);
    OnPostShow();
  } else {
    OnHide();
    gameObject().SetActive(false);
    OnPostHide();
  }
}

void wUIElement::Initialize() { OnInitialize(); }

bool wUIElement::IsVisible() const { return ObjectExists() && gameObject().activeSelf(); }

void wUIElement::UpdateFrame() {
  OnPreUpdate();
  OnUpdate();
  OnPostUpdate();
}

void wUIElement::RefreshUI() { OnRefreshUI(); }

}  // namespace lectio
