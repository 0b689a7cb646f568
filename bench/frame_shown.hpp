#pragma once
// Waits until the X server has done everything asked of it so far (a round trip), so a timed
// frame ends when the server has shown it, not when the process handed it over. A no-op off X
// (offscreen, Wayland) and in builds without Xlib.
struct SDL_Window;

namespace lectio::bench {

// True when the round trip went to an X server.
bool WaitShown(SDL_Window* window);

}  // namespace lectio::bench
