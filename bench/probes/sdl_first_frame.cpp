// The floor of a window's start: SDL alone opens a 720x1280 window, fills its surface and shows
// it. Prints "shown_ms rss_kib" once the X server has shown the frame, then exits.
#include <SDL.h>

#include "frame_shown.hpp"
#include "probes/probe_clock.hpp"

int main() {
  lectio::probe::SinceSpawnMs();
  // Drawn in software into the window's surface, as the reader draws without a GPU.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    std::fprintf(stderr, "probe_sdl_first_frame: %s\n", SDL_GetError());
    return 1;
  }
  SDL_Window* window = SDL_CreateWindow("probe", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, 720, 1280, 0);
  SDL_Surface* surface = window ? SDL_GetWindowSurface(window) : nullptr;
  if (!surface) {
    std::fprintf(stderr, "probe_sdl_first_frame: %s\n", SDL_GetError());
    return 1;
  }
  SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 250, 246, 238));
  SDL_UpdateWindowSurface(window);
  lectio::bench::WaitShown(window);
  const double ms = lectio::probe::SinceSpawnMs();
  const long kib = lectio::probe::ResidentKiB();
  std::printf("%.3f %ld\n", ms, kib);
  SDL_DestroyWindow(window);
  SDL_Quit();
  return 0;
}
