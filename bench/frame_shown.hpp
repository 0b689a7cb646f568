#pragma once
// Waits until the X server has done everything asked of it so far (a round trip), so a timed
// frame ends when the server has shown it, not when the process handed it over. A no-op off X
// (offscreen, Wayland) and in builds without Xlib.
struct SDL_Window;

namespace lectio::bench {

// True when the round trip went to an X server.
bool WaitShown(SDL_Window* window);

// Keeps one connection to the X server ($DISPLAY) open for the rest of the process, as a
// desktop's window manager and panel keep theirs. An X server that loses its last client
// resets itself (Xvfb does, unless started with -noreset), and the next window to open waits
// 20-30 ms for that: a wait no desktop user has, which timing one process after another alone
// on a bare Xvfb would add to every start. True when it holds one.
bool HoldDisplay();

}  // namespace lectio::bench
