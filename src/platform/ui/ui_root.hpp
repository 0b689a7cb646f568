#pragma once
// Collects what every enabled UI camera's tree draws this frame, in draw order: cameras by
// depth, panels by depth (tree order among equals), widgets by depth inside their panel.
// Widgets under a camera without any panel are drawn first, as if by a panel of depth 0.
#include "platform/engine/engine.hpp"
#include "platform/ui/draw_list.hpp"

namespace lectio::ui {

// Clears `out` and fills it for the engine's current screen size.
void BuildDrawList(engine::Engine& engine, DrawList& out);

}  // namespace lectio::ui
