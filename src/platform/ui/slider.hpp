#pragma once
// A slider: a value from 0 to 1 set by code or by pressing and dragging along its track. The
// foreground widget's length shows the value (its pivot should sit at the start side, e.g. Left
// for LeftToRight) and the thumb, when there is one, stands at the value's point of the track.
#include <functional>
#include <vector>

#include "platform/engine/game_object.hpp"
#include "platform/ui/event_receiver.hpp"
#include "platform/ui/widget.hpp"

namespace lectio::ui {

class Slider : public engine::Component, public EventReceiver {
 public:
  enum class FillDirection { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

  engine::Ref<Widget> foregroundWidget;
  // The track that touches are measured against; the widget on this object when unset, else
  // the foreground's full rectangle.
  engine::Ref<Widget> backgroundWidget;
  engine::Ref<engine::GameObject> thumb;
  FillDirection fillDirection = FillDirection::LeftToRight;
  // More than 1: the value snaps to that many evenly spaced steps.
  int numberOfSteps = 0;
  // Called after every change of the value.
  std::vector<std::function<void()>> onChange;

  // The slider whose onChange callbacks are running; null otherwise.
  static Slider* current();

  float value() const { return value_; }
  void SetValue(float v);
  // Value at a world point along the track (clamped to 0..1, snapped to the steps).
  float WorldToValue(engine::Vec3 worldPoint) const;
  // Redraws the foreground and moves the thumb for the current value.
  void ForceUpdate();

  void Start() override;
  void OnPress(bool isPressed) override;
  void OnDrag(engine::Vec2 delta) override;

 private:
  float Snap(float v) const;
  std::array<engine::Vec3, 4> TrackCorners() const;
  void CaptureFullSize();

  float value_ = 1;
  engine::Vec2 fullSize_{};
  bool haveFullSize_ = false;
};

}  // namespace lectio::ui
