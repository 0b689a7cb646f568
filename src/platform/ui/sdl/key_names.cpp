#include "platform/ui/sdl/key_names.hpp"

#include <SDL.h>

namespace lectio::ui::sdl {

std::optional<std::string> CanonicalKeyName(std::string_view name) {
  if (name.empty()) return std::nullopt;
  // SDL's tables need no SDL_Init: a script is read before the window opens.
  const SDL_Keycode key = SDL_GetKeyFromName(std::string(name).c_str());
  if (key == SDLK_UNKNOWN) return std::nullopt;
  const char* canonical = SDL_GetKeyName(key);
  if (!canonical || !*canonical) return std::nullopt;
  return std::string(canonical);
}

}  // namespace lectio::ui::sdl
