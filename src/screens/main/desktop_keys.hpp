#pragma once
// Desktop habits on top of the reader's buttons: arrows step a verse, PageUp/PageDown a chapter,
// Ctrl+plus/minus the font size, M switches between the verse pager and the chapter view, Ctrl+F
// opens the search with its keyword field focused, Ctrl+L the same field for a reference, Ctrl+B
// the bookmark list, Ctrl+G the pickers, Ctrl+comma the settings, Enter or the Menu key the
// verse's panel, F1 the card of shortcuts; in the chapter view Up/Down step the text, Space and
// Shift+Space page it, Home and End go to either end. Sits on the reader's object, after its
// MainUI; an open screen over the reader has the keys to itself.
#include <string>

#include "platform/engine/game_object.hpp"
#include "platform/ui/event_receiver.hpp"

namespace lectio {

class MainUI;
class ChapterView;

class DesktopKeys : public engine::Component {
 public:
  // The card F1 opens.
  engine::Ref<engine::GameObject> helpCard;

  void Start() override;
  void Update() override;

 private:
  void ChapterKey(const std::string& name, bool shift);
  // Like the menu screen's reading-mode entries, but the captions follow the verse on screen
  // rather than the last jump, so the key never moves the reader.
  void ToggleReadingMode();

  engine::Ref<MainUI> reader_;
  engine::Ref<ChapterView> chapter_;
};

// On the pager's rows: one wheel notch steps one verse (the pager itself does not wheel-scroll).
class MainUIPagerWheel : public engine::Component, public ui::EventReceiver {
 public:
  void OnScroll(float delta) override;
};

}  // namespace lectio
