#pragma once
// Modal cards and dialogs. The topmost open Modal (the one shown last) takes all input: the
// input router hits only touch areas inside it, screens behind it ask TakesInput before they
// read keys, and the back key goes to it first (HandleBack). Showing the object opens it,
// hiding it closes it, so a screen becomes modal by carrying this component.
#include <functional>
#include <vector>

#include "platform/engine/engine.hpp"
#include "platform/engine/game_object.hpp"
#include "platform/ui/event_receiver.hpp"

namespace lectio::ui {

class Modal : public engine::Component {
 public:
  // What the back key and a tap on the dimmed area around the card do; hides the object when
  // unset.
  std::function<void()> onBack;
  // Off for a sheet that leaves what is behind it tappable (it still takes the keys and back).
  bool blocksTaps = true;

  void Back();
  void Close() { gameObject().SetActive(false); }

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

  // The topmost open modal of `engine` (of the current engine); null when none is open.
  static Modal* Top(const engine::Engine& engine);
  static Modal* Top();
  // Nothing modal is open, or `obj` lies inside the topmost modal.
  static bool TakesInput(const engine::GameObject& obj);
  // A tap may reach `obj`: it lies inside an open modal above every tap-blocking one, or no
  // tap-blocking modal is open.
  static bool AcceptsTap(const engine::GameObject& obj);
  // Gives this frame's back key to the topmost modal; false when none is open.
  static bool HandleBack(engine::Engine& engine);

 private:
  bool listed_ = false;
};

// Runs `onTap` on a click on its object (the scrim around a card); no tint, unlike a button.
class TapHandler : public engine::Component, public EventReceiver {
 public:
  std::function<void()> onTap;
  void OnClick() override {
    if (onTap) onTap();
  }
};

}  // namespace lectio::ui
