#pragma once
// A dialog the dialog manager can register, open, close and find: an identifier, an optional
// instance name that tells apart popups made from one template, and an open effect.
#include <string>
#include <string_view>

#include "dialogs/e_ui.hpp"
#include "dialogs/w_ui_element.hpp"

namespace lectio {

class wUIDialog : public wUIElement {
 public:
  // Each concrete dialog passes its own identifier.
  explicit wUIDialog(eUI id) : _id(id) {}

  void Initialize() override;
  virtual void OnOpen() {}
  virtual void OnClose() {}

  eUI ID() const { return _id; }
  const std::string& OpenSound() const { return _openSound; }
  void SetOpenSound(std::string sound) { _openSound = std::move(sound); }

  // Shows the dialog (OnShow, activation, OnPostShow), then OnOpen, OnRefreshUI and the open
  // effect when it is on.
  void Open();
  // OnClose, then deactivation; OnHide and OnPostHide are not called on this path.
  void Close();
  // OnClose, then the object is destroyed (at the end of the frame).
  void Destroy();
  // Close when the object's own flag is active (whatever its parents), else Open.
  void Toggle();
  void SetOpenEffect(bool bShow) { _openEffect = bShow; }
  bool openEffect() const { return _openEffect; }

  void SetInstanceName(std::string name) { _instanceName = std::move(name); }
  bool HasInstanceName() const { return !_instanceName.empty(); }
  // Exact, case-sensitive; never true when either name is empty.
  bool CheckInstanceName(std::string_view name) const;
  const std::string& instanceName() const { return _instanceName; }

  std::string _openSound;  // nothing here plays it

 private:
  bool _openEffect = true;
  eUI _id;
  std::string _instanceName;
};

}  // namespace lectio
