#pragma once
// A drag-scrolled panel: sits on the object of a Panel and moves that object (and the widgets
// below it) while the panel's clip offset moves the other way, so the clip stays put on screen.
// Dragging is fed by DragScrollView components on the touch areas inside; after release the
// content glides on with its momentum, and content dragged past its bounds springs back.
//
// Notifications, in the order they come for one gesture: onDragStarted (first drag step),
// onDragFinished (release), onMomentumMove (every frame the content glides), onStoppedMoving
// (once the glide and any spring have ended). onScrolled comes after every move of the content
// or of its clip region, so a scroll bar can follow without watching every frame.
#include <functional>

#include "platform/engine/game_object.hpp"
#include "platform/ui/ui_math.hpp"
#include "platform/ui/widget.hpp"

namespace lectio::ui {

class Panel;
class CenterOnChild;

class ScrollView : public engine::Component {
 public:
  enum class Movement : int { Horizontal = 0, Vertical = 1, Unrestricted = 2, Custom = 3 };
  enum class DragEffect : int { None, Momentum, MomentumAndSpring };

  Movement movement = Movement::Horizontal;
  DragEffect dragEffect = DragEffect::MomentumAndSpring;
  // Keep the content inside the panel's clip region.
  bool restrictWithinPanel = true;
  // Content that fits into the view does not move.
  bool disableDragIfFits = false;
  // Past the bounds a drag moves the content at half speed (rubber band).
  bool iOSDragEmulation = true;
  // Screen pixels of momentum per wheel step.
  float scrollWheelFactor = 20;
  // How much of the drag speed turns into momentum, and how fast the glide dies down.
  float momentumAmount = 35;
  float dampenStrength = 9;
  // Axes used by Movement::Custom.
  engine::Vec2 customMovement{1, 0};
  // The point of the content that ResetPosition aligns with the same point of the view.
  Pivot contentPivot = Pivot::TopLeft;

  std::function<void()> onDragStarted;
  std::function<void()> onDragFinished;
  std::function<void()> onStoppedMoving;
  std::function<void()> onMomentumMove;
  std::function<void()> onScrolled;

  // Set by a CenterOnChild below; the release and the glide recentre through it.
  engine::Ref<CenterOnChild> centerOnChild;

  Panel* panel() const;
  bool canMoveHorizontally() const;
  bool canMoveVertically() const;
  // Whether dragging may move the content (always, unless disableDragIfFits and it fits).
  bool shouldMove() const;
  // Pressed and dragged beyond the drag threshold.
  bool isDragging() const { return pressed_ && dragStarted_; }

  // Widgets below this object, in its local space.
  Bounds bounds() const;
  // Bounds are measured when asked; kept for callers that signal a content change.
  void InvalidateBounds() {}
  // Tells onScrolled that the content moved; recalculating also refreshes the bounds.
  void UpdateScrollbars(bool recalculateBounds);

  // World-space glide speed per frame step; zero at rest.
  engine::Vec3 currentMomentum() const { return momentum_; }
  void SetCurrentMomentum(engine::Vec3 m) { momentum_ = m; }

  // Pulls the content back inside the clip along the allowed axes: at once (momentum along a
  // corrected axis is dropped) or with a spring. True when the content was out of bounds.
  bool RestrictWithinBounds(bool instant) { return RestrictWithinBounds(instant, true, true); }
  bool RestrictWithinBounds(bool instant, bool horizontal, bool vertical);
  // Stops a spring in progress.
  void DisableSpring();
  // Scrolls to a fraction of the scrollable range (0 left/top, 1 right/bottom). Without
  // `updateScrollbars` the content moves; with it only the clip region follows.
  void SetDragAmount(float x, float y, bool updateScrollbars);
  // Moves the content so that contentPivot of the content meets the same point of the view.
  void ResetPosition();
  // Moves the content by an offset in local units / by a world-space offset.
  void MoveRelative(engine::Vec3 relative);
  void MoveAbsolute(engine::Vec3 absolute);

  // Input, forwarded by DragScrollView.
  void Press(bool pressed);
  void Drag(engine::Vec2 worldDelta);
  void Scroll(float delta);

  void LateUpdate() override;
  void OnDisable() override;

 private:
  engine::Vec3 ConstrainedDelta(engine::Vec3 delta) const;

  engine::Vec3 momentum_{};
  bool pressed_ = false;
  bool dragStarted_ = false;
  bool shouldMove_ = false;  // a gesture is in progress and may move the content
};

}  // namespace lectio::ui
