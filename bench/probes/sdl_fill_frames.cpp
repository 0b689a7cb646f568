// The floor under a frame, as a whole process: SDL alone opens a 720x1280 window, then fills its
// surface and shows it N times (argv[1], default 50), each frame waited for until the X server
// has shown it. Prints "cpu_ms_per_frame" for the frames alone (the process's user + system time).
#include <SDL.h>
#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "frame_shown.hpp"

namespace {
double CpuMs() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return (u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1e3 + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e3;
}
}  // namespace

int main(int argc, char** argv) {
  const int frames = argc > 1 ? std::max(1, std::atoi(argv[1])) : 50;
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    std::fprintf(stderr, "probe_sdl_fill_frames: %s\n", SDL_GetError());
    return 1;
  }
  SDL_Window* window = SDL_CreateWindow("probe", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, 720, 1280, 0);
  SDL_Surface* surface = window ? SDL_GetWindowSurface(window) : nullptr;
  if (!surface) {
    std::fprintf(stderr, "probe_sdl_fill_frames: %s\n", SDL_GetError());
    return 1;
  }
  SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 250, 246, 238));
  SDL_UpdateWindowSurface(window);
  lectio::bench::WaitShown(window);
  const double c0 = CpuMs();
  for (int i = 0; i < frames; ++i) {
    SDL_PumpEvents();
    // A shade that changes each frame, so every frame is a real fill.
    const Uint8 shade = static_cast<Uint8>(238 + (i & 7));
    SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 250, 246, shade));
    SDL_UpdateWindowSurface(window);
    lectio::bench::WaitShown(window);
  }
  std::printf("%.4f\n", (CpuMs() - c0) / frames);
  SDL_DestroyWindow(window);
  SDL_Quit();
  return 0;
}
