#pragma once
// The tap handler on a verse text label: the verse key under the tap goes to the list row's
// custom event (the reader screen opens the panel for it) and, when set, straight to a panel.
#include "platform/engine/game_object.hpp"
#include "platform/ui/event_receiver.hpp"

namespace lectio {

class TextUI;
class UIInfiniteScrollItem;

class Text_OnClick : public engine::Component, public ui::EventReceiver {
 public:
  engine::Ref<TextUI> textUI;
  engine::Ref<UIInfiniteScrollItem> infiScrollItem;

  void OnClick() override;
};

}  // namespace lectio
