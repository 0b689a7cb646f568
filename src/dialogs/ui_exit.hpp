#pragma once
// The exit dialog: asks whether to leave the application, in Korean or English.
#include "platform/engine/game_object.hpp"

namespace lectio {

namespace ui {
class Label;
}

class UIExit : public engine::Component {
 public:
  engine::Ref<ui::Label> lbTitle;
  engine::Ref<ui::Label> lbYES;
  engine::Ref<ui::Label> lbNO;
  engine::Ref<ui::Label> lbText;

  // Texts are chosen once, when the dialog first becomes active.
  void Start() override;
  void OnClick_Exit();
  void OnClick_Close();
};

}  // namespace lectio
