#pragma once
// Base of every managed screen element: show, hide, per-frame and refresh hooks around the
// activation of its object. The hooks do nothing here; elements override what they need.
#include "platform/engine/game_object.hpp"

namespace lectio {

class wUIElement : public engine::Component {
 public:
  // Showing: OnShow, activation, OnPostShow. Hiding: OnHide, deactivation, OnPostHide.
  // Nothing happens once the object is destroyed.
  virtual void SetVisible(bool isShow);
  virtual void Initialize();
  virtual void OnInitialize() {}
  virtual void OnShow() {}
  virtual void OnHide() {}
  virtual void OnPostShow() {}
  virtual void OnPostHide() {}
  virtual void OnUpdate() {}
  virtual void OnPreUpdate() {}
  virtual void OnPostUpdate() {}
  virtual void OnRefreshUI() {}

  // The object exists and its own active flag is set; the parents' state does not count.
  bool IsVisible() const;
  // Not called by the engine: the element's owner drives it.
  void UpdateFrame();
  void RefreshUI();

 protected:
  bool ObjectExists() const { return !gameObject().destroyed(); }
};

}  // namespace lectio
