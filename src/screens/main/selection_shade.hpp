#pragma once
// On a verse label (the chapter text, a pager row, a row of two texts): the selected verses'
// lines drawn on the selection colour, behind the text. Follows the label's text, its layout and
// the selection as they change.
#include <string>
#include <vector>

#include "platform/engine/game_object.hpp"

namespace lectio {

namespace ui {
class Sprite;
}
class TextUI;

class SelectionShade : public engine::Component {
 public:
  void LateUpdate() override;
  // How many line pieces are drawn as selected now (for tests).
  int shown() const { return shown_; }

 private:
  engine::Ref<TextUI> panel_;
  bool searched_ = false;
  std::vector<engine::Ref<ui::Sprite>> boxes_;
  std::string text_;
  unsigned revision_ = ~0u;
  float width_ = -1, height_ = -1;
  int shown_ = 0;
};

}  // namespace lectio
