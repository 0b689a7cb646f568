#pragma once
// Bounds of the widgets below an object, measured in another object's local space.
#include "platform/engine/game_object.hpp"
#include "platform/ui/ui_math.hpp"

namespace lectio::ui {

// Encloses the corners of every enabled widget on `content` and below it (inactive objects only
// when `includeInactive`), in `relativeTo`'s local space. Empty bounds when there is none.
Bounds RelativeWidgetBounds(const engine::GameObject& relativeTo, const engine::GameObject& content,
                            bool includeInactive = false);

}  // namespace lectio::ui
