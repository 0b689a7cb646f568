#pragma once
// What the recycling list needs of the UI toolkit: its drag-scrolled, clipping panel, the table
// that parents the rows, the centre-on-child component, the sizing widget, and per row the widget,
// touch area and drag forwarding. One binding serves the real toolkit; tests bind plain geometry.
#include <functional>
#include <string>

#include "platform/engine/game_object.hpp"
#include "platform/engine/math.hpp"

namespace lectio {

// Movement settings of a drag-scrolled panel.
enum class ListMovement : int { Horizontal = 0, Vertical = 1, Unrestricted = 2, Custom = 3 };

// Control schemes of the input router.
enum class ControlScheme : int { Mouse = 0, Touch = 1, Controller = 2 };

struct ListDragHandlers {
  std::function<void()> onDragStarted, onDragFinished, onStoppedMoving, onMomentumMove;
};

class ListToolkit {
 public:
  virtual ~ListToolkit() = default;

  // --- the drag-scrolled panel ---
  virtual ListMovement Movement() const = 0;
  // Whether the panel clips; the centred-row query needs a clipping rectangle.
  virtual bool HasClipping() const = 0;
  // Size of the clipping rectangle, or the screen's size when the panel does not clip.
  virtual engine::Vec2 VisibleSize() const = 0;
  // Midpoint of the clipping rectangle's bottom-left and top-right world corners.
  virtual engine::Vec3 ClipCentreWorld() const = 0;
  virtual engine::Vec3 CurrentMomentum() const = 0;
  virtual float MomentumAmount() const = 0;
  // Drag amount (0, 0) without touching scroll bars: the content's start at the view's start.
  virtual void ClearDragAmount() = 0;
  // Content pivot top-left, then the content placed at the view's top-left.
  virtual void ResetPosition() = 0;
  // Moves the content by `delta` in the panel's space.
  virtual void MoveRelative(engine::Vec3 delta) = 0;
  virtual void SetDragHandlers(ListDragHandlers handlers) = 0;

  // --- table, centre-on-child and sizing widget ---
  // Parent of the row objects.
  virtual engine::GameObject* TableObject() const = 0;
  virtual void RepositionTable() = 0;
  // Object whose children the centre-on-child component chooses from; null without one.
  virtual engine::GameObject* CentreObject() const = 0;
  // Springs the content so that `row` is centred; null stops at the nearest row.
  virtual void CentreOn(engine::GameObject* row) = 0;
  // The sizing widget spanning the whole content, created with the table's pivot when absent.
  virtual void SizeContent(int width, int height) = 0;

  // --- rows ---
  // Sizes the row's touch area and widget to one data row and points its drag forwarding at the
  // panel; false when the row has no widget (it then never takes part in visibility checks).
  virtual bool StartRow(engine::GameObject* row, bool vertical, float itemWidth, float itemHeight) = 0;
  // The toolkit's visibility test of the row's widget against every enclosing clipping panel.
  virtual bool IsRowVisible(engine::GameObject* row) const = 0;
  virtual void SetRowTouchable(engine::GameObject* row, bool on) = 0;
  // Text of the row's diagnostic label, when it has one.
  virtual void SetRowLabel(engine::GameObject* row, const std::string& text) = 0;
  virtual bool IsHighlighted(engine::GameObject* row) const = 0;
  virtual ControlScheme CurrentControlScheme() const = 0;
};

}  // namespace lectio
