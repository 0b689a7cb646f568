// Kept apart from the benchmarks: Xlib's macros (None, Bool, Status) clash with other headers.
#include "frame_shown.hpp"

#include <SDL.h>
#include <SDL_syswm.h>

#ifdef LECTIO_BENCH_X11
#include <X11/Xlib.h>
#endif

namespace lectio::bench {

bool WaitShown(SDL_Window* window) {
#ifdef LECTIO_BENCH_X11
  if (!window) return false;
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return false;
  XSync(info.info.x11.display, False);
  return true;
#else
  (void)window;
  return false;
#endif
}

bool HoldDisplay() {
#ifdef LECTIO_BENCH_X11
  // Never closed: it stands for the desktop's own clients until the benchmark ends.
  static Display* const held = XOpenDisplay(nullptr);
  return held != nullptr;
#else
  return false;
#endif
}

}  // namespace lectio::bench
