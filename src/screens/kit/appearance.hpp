#pragma once
// The stored appearance put in force: the palette every screen is drawn in.
#include <optional>

#include "platform/ui/theme.hpp"

namespace lectio::engine {
class Engine;
}

namespace lectio::kit {

// The palette the stored choice names; "system" asks the desktop when `askDesktop` or when it
// was not asked yet in this process, else takes its last answer.
ui::PaletteKind StoredPalette(bool askDesktop = false);

// Puts StoredPalette in force. A change marks the scene changed, so the next frame draws every
// widget again in the new colours; nothing is built again. True when the palette changed.
bool ApplyAppearance(engine::Engine& e, bool askDesktop = false);

// The desktop said it now wants dark (or light) windows; nullopt: it has no preference of its
// own, the GTK theme decides. Applied at once where the stored choice follows the desktop.
void FollowDesktop(engine::Engine& e, std::optional<bool> dark);

}  // namespace lectio::kit
