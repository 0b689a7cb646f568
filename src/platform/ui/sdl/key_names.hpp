#pragma once
// Key names as SDL spells them ("M", "PageDown", "Keypad +"), the names key events carry.
#include <optional>
#include <string>
#include <string_view>

namespace lectio::ui::sdl {

// SDL's own name of the key `name` names, without regard to case ("m" and "pagedown" give "M"
// and "PageDown"); nullopt for a name SDL does not know.
std::optional<std::string> CanonicalKeyName(std::string_view name);

}  // namespace lectio::ui::sdl
