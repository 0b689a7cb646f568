#pragma once
// The application's window: the one entry point the reader's main() needs.
//
//   engine::Engine engine;
//   ui::sdl::Window window(engine, {.headless = options.headless});
//   if (!window.ok()) { ...window.error()... }
//   engine.LoadSceneNow("scIntro");
//   window.Run(frames);                  // until engine.Quit() or the window is closed
//   window.SaveScreenshot("shot.png");   // what the last frame drew
//
// Every frame: SDL events go into the engine's input (mouse buttons and motion as pointer
// events in drawable pixels, the wheel, key names with Escape as the back key; closing the
// window asks the engine to quit, typed and composed text), engine.Step(dt) runs, SDL text input
// follows the engine's request (see Input::RequestTextInput), and every enabled UI camera's tree
// is drawn, only when something that draws changed (Engine::sceneRevision): a frame at rest
// builds no draw list, and a list whose picture equals the last one is not drawn again.
//
// Screen: the engine device's screen size is the drawable size; its orientation is Portrait
// when taller than wide, LandscapeLeft otherwise. When the device's rotation permissions
// forbid the window's shape (a fixed orientation), the window turns (width and height swap) and
// the orientation stays the permitted one whatever the window's shape.
// After each size change the resize handler runs (the shell rescales the UI camera there).
// The device learns the display's density (displayDpi) with the size, and the window never
// shrinks below the device's minScreenWidth x minScreenHeight.
// The window size is kept in the preference store ("Window.Width", "Window.Height"; written
// on every size change, forced to disk when the window closes); by default not when headless,
// so headless runs always start at the size they ask for.
//
// Headless: SDL's offscreen video driver, drawn in software; the same code runs, only nothing is
// shown. Software drawing (SurfaceRenderer, into the window's surface) can also be forced in a
// window and is chosen without a GPU; with a GPU, SDL's accelerated renderer draws.
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <utility>

#include "platform/engine/engine.hpp"
#include "platform/ui/draw_list.hpp"
#include "platform/ui/renderer.hpp"
#include "platform/ui/ui_root.hpp"

struct SDL_Window;
struct SDL_Renderer;
union SDL_Event;

namespace lectio::ui::sdl {

struct WindowOptions {
  bool headless = false;
  // Software renderer even where a hardware one exists; also chosen without a GPU, where
  // OpenGL would only be a slower software rasteriser.
  bool software = false;
  int width = 0, height = 0;  // 0: the remembered size, else 720x1280 fitted to the display
  std::string title = "Lectio";
  bool vsync = true;
  std::optional<bool> rememberSize = std::nullopt;  // default: when not headless
  engine::Color clearColor{0, 0, 0, 1};
};

// A rectangle on the desktop: a window with its frame, a display's usable area.
struct ScreenRect {
  int x = 0, y = 0, w = 0, h = 0;
  bool operator==(const ScreenRect&) const = default;
};
// Where a window's top-left corner goes so that the window stays inside `area`: moved back from
// the right and bottom edges, and never past the left and top ones (a window larger than the
// area keeps its top-left corner at the area's).
std::pair<int, int> PlaceInside(ScreenRect window, ScreenRect area);

class Window {
 public:
  Window(engine::Engine& engine, WindowOptions options = {});
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  bool ok() const { return renderer_ != nullptr; }
  const std::string& error() const { return error_; }

  // One frame of `dt` seconds (negative: the real time since the last frame). False once the
  // engine was asked to quit.
  bool Frame(double dt = -1);
  // Frames until quit, or `frames` frames when it is not negative; between them the window
  // waits as WaitForNextFrame does. Returns the number of frames run.
  int Run(int frames = -1);
  // Between two frames in a window: while something moves (the last frame changed what is
  // drawn, a component asked for a frame, input or a routine waits) the frames follow the
  // display (vsync on a hardware renderer, else the display's rate); at rest the window
  // sleeps until an event or the engine's next timed work. `keepRunning` paces without
  // sleeping (input replayed from a script). Headless windows never wait.
  void WaitForNextFrame(bool keepRunning = false);
  // Writes the last frame's picture; false (and logged) on failure.
  bool SaveScreenshot(const std::string& path);

  // Runs after the screen size or orientation changed (also once at start).
  void SetResizeHandler(std::function<void()> handler) { onResize_ = std::move(handler); }
  // Sets the window's size in screen pixels (tests turn the device this way).
  void Resize(int width, int height);
  // Full screen on the window's display (the desktop's resolution), or back; remembered.
  void SetFullscreen(bool on);
  bool fullscreen() const;

  Renderer& renderer() { return *renderer_; }
  const DrawList& lastDrawList() const { return last_; }
  // Frames actually drawn (equal pictures are skipped).
  long drawnFrames() const { return drawn_; }
  // Draw lists built (none while nothing that draws changes).
  long drawListBuilds() const { return builds_; }
  // Draw the next frame even when its picture is unchanged.
  void ForceRedraw() { forceRedraw_ = true; }
  // The SDL window (null when it could not be made); benchmarks wait on its display.
  SDL_Window* sdlWindow() const { return window_; }

 private:
  void PumpEvents();
  void FitOnDisplay();
  // Turns one SDL event into input.
  void Handle(const SDL_Event& e);
  void SyncScreen();
  void KeepOrientationAllowed();
  void ApplyMinimumSize();
  void UpdateOrientation();
  void DrawFrame();
  void SyncTextInput();
  void RememberSize();
  // Size, place, maximized and full-screen state, for the next start.
  void RememberPlace();
  void SyncTitle();

  engine::Engine& engine_;
  WindowOptions options_;
  std::string error_;
  bool sdlInit_ = false;
  bool remember_ = false;
  std::string shownTitle_;
  SDL_Window* window_ = nullptr;
  SDL_Renderer* sdlRenderer_ = nullptr;
  std::unique_ptr<Renderer> renderer_;
  std::thread fontsReady_;  // sets the font library up beside SDL's start
  DrawTree tree_;
  DrawList current_, last_;
  bool hasLast_ = false;
  // The event that woke the window from rest, handled first by the next frame. SDL 2.26's wait
  // without an event leaves a marker that makes the next poll report an empty queue, so what
  // woke the window (a wheel turn) would wait for a later event.
  std::unique_ptr<SDL_Event> woke_;
  bool forceRedraw_ = true;
  bool woken_ = false;  // a wake from another thread came
  long drawn_ = 0;
  long builds_ = 0;
  uint64_t builtRevision_ = 0;
  bool changed_ = true;     // the last frame changed what is drawn
  bool presented_ = false;  // the last frame was shown
  bool vsynced_ = false;
  int screenW_ = 0, screenH_ = 0;
  int minW_ = 0, minH_ = 0;     // the device's minimum last applied
  std::array<int, 4> frame_{};  // the window manager's frame last fitted (top, left, bottom, right)
  uint64_t lastTicks_ = 0;
  int refreshRate_ = 60;
  std::function<void()> onResize_;
  bool textInputOn_ = false;
  ScreenRect textRect_;
};

// From any thread: a window asleep at rest wakes and runs one more frame (and the UI queue).
void WakeWaitingWindow();

}  // namespace lectio::ui::sdl
