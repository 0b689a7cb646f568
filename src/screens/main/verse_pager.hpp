#pragma once
// The reader's one-verse pager: the recycling list shown exactly one row high and the panel it
// is dragged in. It remembers the verse a step is springing to, so quick presses each move one
// verse, and it keeps the screen listening to the rows across jumps (a jump drops listeners).
#include "platform/engine/game_object.hpp"
#include "widgets/item_events.hpp"

namespace lectio {

namespace ui {
class ScrollView;
}
class UIInfiniteScrollView;

class VersePager : public engine::Component {
 public:
  engine::Ref<UIInfiniteScrollView> list;
  engine::Ref<ui::ScrollView> panel;

  // The rows' custom event goes to `listener` from now on, after every jump too.
  void Listen(ItemCustomListener listener);
  // `count` rows, at `row`.
  void Fill(int count, int row);
  void JumpTo(int row);
  // The row centred now (while springing, the one it springs from).
  int Current() const;

  // Where a step of one verse forward (`by` +1) or back (-1) goes.
  struct Step {
    int row = -1;       // -1: there is no verse that way
    bool jump = false;  // jump there at once rather than spring
  };
  // `shown`: whether the pager is on screen (a hidden pager always jumps).
  Step PlanStep(int by, bool shown) const;
  // Springs one verse on from the centred row; `step` is what PlanStep gave.
  void Spring(const Step& step, int by);
  // A drag takes over: the finger decides where the pager goes.
  void ForgetTarget() { target_ = -1; }

  // Sends the rows their new font size with the event's code.
  void SendFontSize(int code, int size);

 private:
  ItemCustomListener listener_;
  // The row the last step went to while the pager springs there; -1 when settled.
  int target_ = -1;
  long lastJumpFrame_ = -10;
};

}  // namespace lectio
