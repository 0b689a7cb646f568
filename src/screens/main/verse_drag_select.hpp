#pragma once
// On a verse label of the chapter view: holding a verse still for a moment and then dragging
// selects the verses the pointer passes over (a plain drag still scrolls the chapter). On release
// the verse panel opens on the range.
#include <string>

#include "platform/engine/game_object.hpp"
#include "platform/ui/event_receiver.hpp"

namespace lectio {

class VerseDragSelect : public engine::Component, public ui::EventReceiver {
 public:
  static constexpr double kHoldSeconds = 0.4;

  bool selecting() const { return selecting_; }

  void Update() override;
  void OnPress(bool pressed) override;
  void OnDrag(engine::Vec2 delta) override;
  void OnDisable() override;

 private:
  // The verse key under the pointer; empty off a verse (a note's marker is none).
  std::string KeyUnderPointer() const;
  void Stop();

  bool pressed_ = false, moved_ = false, selecting_ = false;
  double pressedAt_ = 0;
  std::string anchor_, last_;
};

}  // namespace lectio
