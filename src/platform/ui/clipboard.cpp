/*
 * Chooses between SDL's clipboard and a static string at each call; SetText also uses the string
 * when SDL reports failure.
 */
#include "platform/ui/clipboard.hpp"

#include <SDL.h>

namespace lectio::ui {
namespace {

std::string& LocalClipboard() {
  static std::string text;
  return text;
}

}  // namespace

std::string Clipboard::GetText() {
  if (SDL_WasInit(SDL_INIT_VIDEO) == 0) return LocalClipboard();
  char* text = SDL_GetClipboardText();
  std::string out = text ? text : "";
  // SDL hands over ownership of the string, so it is freed after copying.
  SDL_free(text);
  return out;
}

void Clipboard::SetText(const std::string& text) {
  if (SDL_WasInit(SDL_INIT_VIDEO) == 0 || SDL_SetClipboardText(text.c_str()) != 0) LocalClipboard() = text;
}

}  // namespace lectio::ui
