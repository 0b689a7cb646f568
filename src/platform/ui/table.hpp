#pragma once
// Lays out the children of its object in a grid: left to right, `columns` to a row (0: all in
// one row), rows going down. Each column is as wide as its widest cell and each row as
// tall as its tallest, cells measured by the widgets below them; `padding` surrounds every cell.
// The table's origin is the grid's `pivot` corner.
#include <functional>
#include <vector>

#include "platform/engine/game_object.hpp"
#include "platform/ui/widget.hpp"

namespace lectio::ui {

class Table : public engine::Component {
 public:
  enum class Sorting { None, Alphabetic };

  int columns = 0;
  Sorting sorting = Sorting::None;
  Pivot pivot = Pivot::TopLeft;
  // Inactive children take no cell.
  bool hideInactive = true;
  engine::Vec2 padding{};
  // Lays out again in the next LateUpdate.
  bool repositionNow = false;
  // Called after every layout.
  std::function<void()> onReposition;

  // The children that take cells, in layout order.
  std::vector<engine::GameObject*> GetChildList() const;
  // Lays the children out now.
  void Reposition();

  void Start() override { Reposition(); }
  void LateUpdate() override;
};

}  // namespace lectio::ui
