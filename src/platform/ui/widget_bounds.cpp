/*
 * Grows one box around the corners of the enabled widgets below an object, after carrying them
 * from world space into the other object's local space.
 */
#include "platform/ui/widget_bounds.hpp"

#include <vector>

#include "platform/ui/widget.hpp"

namespace lectio::ui {

Bounds RelativeWidgetBounds(const engine::GameObject& relativeTo, const engine::GameObject& content,
                            bool includeInactive) {
  Bounds b;
  if (!includeInactive && !content.activeInHierarchy()) return b;
  std::vector<Widget*> widgets;
  content.GetComponentsInChildren<Widget>(widgets, includeInactive);
  for (Widget* w : widgets) {
    if (!w->enabled() || w->gameObject().destroyed()) continue;
    w->UpdateLayout();  // a label's size follows its text
    // Each corner is converted, since a rotation between the two spaces can make any of them the
    // outermost.
    for (const Vec3& corner : w->worldCorners()) b.Encapsulate(relativeTo.InverseTransformPoint(corner));
  }
  return b;
}

}  // namespace lectio::ui
