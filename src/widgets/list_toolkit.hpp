#pragma once
// What the recycling list asks of its drag-scrolled panel, the table that parents the rows, the
// centre-on-child component and the sizing widget. The list reaches them only through this, so
// the toolkit binding (list_toolkit_binding.hpp) can be replaced by plain geometry in tests.
#include <functional>

#include "platform/engine/game_object.hpp"
#include "platform/engine/math.hpp"
#include "platform/ui/scroll_view.hpp"

namespace lectio {

// Movement settings of a drag-scrolled panel: horizontal 0, vertical 1, unrestricted 2, custom 3.
using ListMovement = ui::ScrollView::Movement;

struct ListDragHandlers {
  std::function<void()> onDragStarted, onDragFinished, onStoppedMoving, onMomentumMove;
};

class ListToolkit {
 public:
  virtual ~ListToolkit() = default;

  // --- the drag-scrolled panel ---
  virtual ListMovement Movement() const = 0;
  // Whether the panel has its clipping panel; the centred-row query needs one.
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
  // Parent of the row objects; null without a table.
  virtual engine::GameObject* TableObject() const = 0;
  virtual void RepositionTable() = 0;
  // Object whose children the centre-on-child component chooses from; null without one.
  virtual engine::GameObject* CentreObject() const = 0;
  // Springs the content so that `row` is centred; null centres nothing.
  virtual void CentreOn(engine::GameObject* row) = 0;
  // The sizing widget spanning the whole content, created with the table's pivot when absent.
  virtual void SizeContent(int width, int height) = 0;

  // --- rows ---
  // The toolkit's visibility test of the row's widget against every enclosing clipping panel.
  virtual bool IsRowVisible(engine::GameObject* row) const = 0;
};

}  // namespace lectio
