#pragma once
// The stored appearance put in force: the palette every screen is drawn in.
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

}  // namespace lectio::kit
