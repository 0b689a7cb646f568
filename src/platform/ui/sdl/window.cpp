#include "platform/ui/sdl/window.hpp"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <thread>
#include <utility>

#include "platform/engine/log.hpp"
#include "platform/prefs/preference_store.hpp"
#include "platform/ui/sdl/sdl_renderer.hpp"
#include "platform/ui/sdl/surface_renderer.hpp"
#include "platform/ui/text/font_library.hpp"
#include "platform/ui/theme.hpp"
#include "platform/ui/ui_root.hpp"

namespace lectio::ui::sdl {
namespace {

constexpr int kRefW = 720, kRefH = 1280;
// Headless windows have no real display; beyond this a frame is gigabytes.
constexpr int kMaxHeadlessSide = 8192;

// Below this a side holds no screen of the reader (a saved 1x1 would open every start so).
constexpr int kMinSide = 320;

// The frame a window manager draws around a window (title bar, borders); none before it has.
struct Borders {
  int top = 0, left = 0, bottom = 0, right = 0;
  bool operator==(const Borders&) const = default;
};
Borders BordersOf(SDL_Window* window) {
  Borders f;
  if (!window || SDL_GetWindowBordersSize(window, &f.top, &f.left, &f.bottom, &f.right) != 0) return {};
  return f;
}

// What the desktop leaves free for windows (less its panels) on the window's display, or the
// first one.
bool UsableBounds(SDL_Window* window, SDL_Rect* usable) {
  const int display = window ? std::max(0, SDL_GetWindowDisplayIndex(window)) : 0;
  return SDL_GetDisplayUsableBounds(display, usable) == 0 && usable->w > 0 && usable->h > 0;
}

// The largest window whose frame and all fit in the usable area.
void LargestSize(bool headless, SDL_Window* window, int* maxW, int* maxH) {
  *maxW = kMaxHeadlessSide, *maxH = kMaxHeadlessSide;
  SDL_Rect usable;
  if (headless || !UsableBounds(window, &usable)) return;
  const Borders f = BordersOf(window);
  *maxW = std::max(kMinSide, usable.w - f.left - f.right), *maxH = std::max(kMinSide, usable.h - f.top - f.bottom);
}

// Keeps a size inside what the display can show (a saved 20000x20000 would fail every start):
// the window and its frame within the usable area, and at least the smallest window.
void ClampToDisplay(bool headless, SDL_Window* window, int& w, int& h) {
  if (w < kMinSide || h < kMinSide) {
    engine::Log::Warning("Window size " + std::to_string(w) + "x" + std::to_string(h) +
                         " is smaller than a window can be; using " + std::to_string(std::max(w, kMinSide)) + "x" +
                         std::to_string(std::max(h, kMinSide)));
    w = std::max(w, kMinSide), h = std::max(h, kMinSide);
  }
  int maxW = 0, maxH = 0;
  LargestSize(headless, window, &maxW, &maxH);
  if (w <= maxW && h <= maxH) return;
  engine::Log::Warning("Window size " + std::to_string(w) + "x" + std::to_string(h) +
                       " is larger than the display; using " + std::to_string(std::min(w, maxW)) + "x" +
                       std::to_string(std::min(h, maxH)));
  w = std::min(w, maxW), h = std::min(h, maxH);
}

// Whether the rotation permissions allow a portrait and a landscape shape.
std::pair<bool, bool> AllowedShapes(const engine::Device& d) {
  return {d.autorotateToPortrait || d.autorotateToPortraitUpsideDown,
          d.autorotateToLandscapeLeft || d.autorotateToLandscapeRight};
}

// Without a GPU (no render node), OpenGL is Mesa's software rasteriser: it loads LLVM (about
// 90 MB resident) and runs every fill and glyph through a generic shading pipeline on a dozen
// threads, over three times the CPU of software drawing for these flat 2D frames. A renderer
// the user picked through SDL_RENDER_DRIVER is left alone.
bool WithoutGpu() {
  if (std::getenv("SDL_RENDER_DRIVER")) return false;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator("/dev/dri", ec)) {
    if (entry.path().filename().string().rfind("renderD", 0) == 0) return false;
  }
  return true;
}

// A window that grows past the display's edge (a portrait window turned landscape keeps its
// top-left corner) moves back onto it, so no control ends up off the screen.
void KeepOnDisplay(SDL_Window* window) {
  SDL_Rect usable;
  if (!UsableBounds(window, &usable)) return;
  int x = 0, y = 0, w = 0, h = 0;
  SDL_GetWindowPosition(window, &x, &y);
  SDL_GetWindowSize(window, &w, &h);
  const Borders f = BordersOf(window);
  const auto [fx, fy] = PlaceInside({x - f.left, y - f.top, w + f.left + f.right, h + f.top + f.bottom},
                                    {usable.x, usable.y, usable.w, usable.h});
  if (fx + f.left != x || fy + f.top != y) SDL_SetWindowPosition(window, fx + f.left, fy + f.top);
}

// Dots per inch of the window's pixels: what the display reports (SDL reads the desktop's
// Xft.dpi on X11), or 96 where it reports nothing usable, times the drawable pixels per window
// point where the desktop scales windows itself.
float DisplayDpi(SDL_Window* window, bool headless, int drawableW) {
  float dpi = 96.0f;
  float reported = 0;
  const int display = std::max(0, SDL_GetWindowDisplayIndex(window));
  if (!headless && SDL_GetDisplayDPI(display, nullptr, &reported, nullptr) == 0 && reported >= 48 && reported <= 960)
    dpi = reported;
  int w = 0, h = 0;
  SDL_GetWindowSize(window, &w, &h);
  if (w > 0 && drawableW > w) dpi = std::max(dpi, 96.0f * static_cast<float>(drawableW) / static_cast<float>(w));
  return dpi;
}

bool IsUtf8(const char* locale) {
  if (!locale) return false;
  const std::string name(locale);
  return name.find("UTF-8") != std::string::npos || name.find("utf8") != std::string::npos ||
         name.find("UTF8") != std::string::npos || name.find("utf-8") != std::string::npos;
}

// The user's character set where it is UTF-8 (it is on every current desktop), else UTF-8 all
// the same; only the character classes change, not numbers or messages.
void UseUtf8Characters() {
  if (IsUtf8(std::setlocale(LC_CTYPE, nullptr))) return;
  if (IsUtf8(std::setlocale(LC_CTYPE, ""))) return;
  if (!std::setlocale(LC_CTYPE, "C.UTF-8")) std::setlocale(LC_CTYPE, "C");
}

}  // namespace

std::pair<int, int> PlaceInside(ScreenRect window, ScreenRect area) {
  const int x = std::max(area.x, std::min(window.x, area.x + area.w - window.w));
  const int y = std::max(area.y, std::min(window.y, area.y + area.h - window.h));
  return {x, y};
}

Window::Window(engine::Engine& engine, WindowOptions options) : engine_(engine), options_(std::move(options)) {
  if (options_.headless) {
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
  }
  // The software renderer draws into the window surface; left alone, SDL would present that
  // surface through an OpenGL texture (llvmpipe when headless), which costs more than drawing.
  if (!options_.headless && !options_.software && WithoutGpu()) options_.software = true;
  if (options_.headless || options_.software) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  // Compositions longer than SDL's fixed event buffer arrive whole.
  SDL_SetHint(SDL_HINT_IME_SUPPORT_EXTENDED_TEXT, "1");
  SDL_SetHint(SDL_HINT_IME_SHOW_UI, "1");
  // SDL hands a title to X in the C library's character set and drops one it cannot convert:
  // with the default "C" one, a title of other than ASCII ("John 3:16 — Lectio") never shows.
  if (!options_.headless) UseUtf8Characters();
  // fontconfig reads its configuration and caches while SDL connects to the display and the
  // first scene is built; the first text drawn waits for what is left of it.
  fontsReady_ = std::thread([] { text::FontLibrary::Get(); });
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    error_ = std::string("SDL video: ") + SDL_GetError();
    engine::Log::Error(error_);
    return;
  }
  sdlInit_ = true;
  remember_ = options_.rememberSize.value_or(!options_.headless);
  int w = options_.width, h = options_.height;
  int x = SDL_WINDOWPOS_CENTERED, y = SDL_WINDOWPOS_CENTERED;
  bool placed = false;
  Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if ((w <= 0 || h <= 0) && remember_) {
    using prefs::PlayerPrefs;
    w = PlayerPrefs::GetInt("Window.Width", 0);
    h = PlayerPrefs::GetInt("Window.Height", 0);
    // A later start opens where and as the last one ended.
    if (w > 0 && h > 0 && PlayerPrefs::HasKey("Window.X") && PlayerPrefs::HasKey("Window.Y")) {
      x = PlayerPrefs::GetInt("Window.X", 0), y = PlayerPrefs::GetInt("Window.Y", 0);
      placed = true;
    }
    if (PlayerPrefs::GetInt("Window.Maximized", 0) == 1) flags |= SDL_WINDOW_MAXIMIZED;
    if (PlayerPrefs::GetInt("Window.Fullscreen", 0) == 1) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  }
  SDL_Rect usable;
  const bool desktop = !options_.headless && UsableBounds(nullptr, &usable);
  if (w <= 0 || h <= 0) {
    w = kRefW, h = kRefH;
    // The first start on a desktop: a landscape window of about two thirds of the free area.
    if (desktop) {
      w = usable.w * 2 / 3, h = usable.h * 2 / 3;
      if (h >= w) h = w * 3 / 4;
    }
  }
  ClampToDisplay(options_.headless, nullptr, w, h);
  // Centred in the free area, and back there when the place stored is on no screen now (a
  // monitor unplugged since): some of the window's top must show on one.
  if (desktop && placed) {
    bool shows = false;
    for (int i = 0; i < SDL_GetNumVideoDisplays() && !shows; ++i) {
      SDL_Rect area;
      if (SDL_GetDisplayUsableBounds(i, &area) != 0) continue;
      const SDL_Rect top{x, y, w, std::min(h, 40)};
      SDL_Rect seen;
      shows = SDL_IntersectRect(&top, &area, &seen) && seen.w >= std::min(w, 100) && seen.h >= std::min(h, 20);
    }
    placed = shows;
  }
  if (desktop && !placed) {
    x = usable.x + std::max(0, (usable.w - w) / 2);
    y = usable.y + std::max(0, (usable.h - h) / 2);
  }
  if (options_.headless) flags = (flags & ~(SDL_WINDOW_MAXIMIZED | SDL_WINDOW_FULLSCREEN_DESKTOP)) | SDL_WINDOW_HIDDEN;
  window_ = SDL_CreateWindow(options_.title.c_str(), x, y, w, h, flags);
  if (!window_) {
    error_ = std::string("SDL window: ") + SDL_GetError();
    engine::Log::Error(error_);
    return;
  }
  shownTitle_ = options_.title;
  SDL_SetWindowMinimumSize(window_, kMinSide, kMinSide);
  if (!options_.headless && !options_.software) {
    Uint32 rf = SDL_RENDERER_ACCELERATED | (options_.vsync ? SDL_RENDERER_PRESENTVSYNC : 0);
    sdlRenderer_ = SDL_CreateRenderer(window_, -1, rf);
    SDL_RendererInfo info{};
    vsynced_ = sdlRenderer_ && SDL_GetRendererInfo(sdlRenderer_, &info) == 0 &&
               (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0 && (info.flags & SDL_RENDERER_SOFTWARE) == 0;
  }
  if (!sdlRenderer_) renderer_ = SurfaceRenderer::Create(window_);
  if (!sdlRenderer_ && !renderer_) sdlRenderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
  if (!sdlRenderer_ && !renderer_) {
    error_ = std::string("SDL renderer: ") + SDL_GetError();
    engine::Log::Error(error_);
    return;
  }
  if (!renderer_) renderer_ = std::make_unique<SdlRenderer>(sdlRenderer_);
  SDL_DisplayMode mode;
  if (SDL_GetCurrentDisplayMode(std::max(0, SDL_GetWindowDisplayIndex(window_)), &mode) == 0 && mode.refresh_rate > 0)
    refreshRate_ = mode.refresh_rate;
  // SDL starts with text input on; it is only on while a text field asks for it.
  SDL_StopTextInput();
  SyncScreen();
  lastTicks_ = SDL_GetPerformanceCounter();
}

Window::~Window() {
  if (fontsReady_.joinable()) fontsReady_.join();
  if (window_ && remember_) RememberPlace();
  renderer_.reset();
  if (sdlRenderer_) SDL_DestroyRenderer(sdlRenderer_);
  if (window_) SDL_DestroyWindow(window_);
  if (sdlInit_) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

void Window::RememberSize() {
  if (!remember_ || !window_) return;
  // A maximized or full-screen window keeps the size and place it goes back to.
  if (SDL_GetWindowFlags(window_) & (SDL_WINDOW_MAXIMIZED | SDL_WINDOW_FULLSCREEN | SDL_WINDOW_FULLSCREEN_DESKTOP))
    return;
  int w = 0, h = 0;
  SDL_GetWindowSize(window_, &w, &h);
  if (w < kMinSide || h < kMinSide) return;
  prefs::PlayerPrefs::SetInt("Window.Width", w);
  prefs::PlayerPrefs::SetInt("Window.Height", h);
}

void Window::RememberPlace() {
  if (!remember_ || !window_) return;
  using prefs::PlayerPrefs;
  const Uint32 state = SDL_GetWindowFlags(window_);
  if (!options_.headless) {
    PlayerPrefs::SetInt("Window.Maximized", (state & SDL_WINDOW_MAXIMIZED) ? 1 : 0);
    PlayerPrefs::SetInt("Window.Fullscreen",
                        (state & SDL_WINDOW_FULLSCREEN_DESKTOP) == SDL_WINDOW_FULLSCREEN_DESKTOP ? 1 : 0);
  }
  if (!options_.headless && !(state & (SDL_WINDOW_MAXIMIZED | SDL_WINDOW_FULLSCREEN | SDL_WINDOW_FULLSCREEN_DESKTOP))) {
    int x = 0, y = 0;
    SDL_GetWindowPosition(window_, &x, &y);
    PlayerPrefs::SetInt("Window.X", x);
    PlayerPrefs::SetInt("Window.Y", y);
  }
  RememberSize();
  PlayerPrefs::SaveInBackground(prefs::PreferenceStore::Urgency::Soon);
}

void Window::SetFullscreen(bool on) {
  if (!window_ || options_.headless) return;
  SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
  RememberPlace();
}

bool Window::fullscreen() const {
  return window_ && (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) == SDL_WINDOW_FULLSCREEN_DESKTOP;
}

void Window::Resize(int width, int height) {
  if (!window_ || width <= 0 || height <= 0) return;
  ClampToDisplay(options_.headless, window_, width, height);
  SDL_SetWindowSize(window_, width, height);
  if (!options_.headless) KeepOnDisplay(window_);
  SDL_PumpEvents();
  SyncScreen();
}

void Window::SyncScreen() {
  if (!renderer_) return;
  const int w = renderer_->outputWidth(), h = renderer_->outputHeight();
  if (w <= 0 || h <= 0 || (w == screenW_ && h == screenH_)) return;
  screenW_ = w, screenH_ = h;
  auto& d = engine_.device();
  d.screenWidth = w;
  d.screenHeight = h;
  d.displayDpi = DisplayDpi(window_, options_.headless, w);
  UpdateOrientation();
  RememberSize();
  forceRedraw_ = true;
  engine_.MarkSceneChanged();  // layouts follow the window
  if (onResize_) onResize_();
}

// The smallest size the application asked for, in the window's points; a smaller window grows.
void Window::ApplyMinimumSize() {
  const auto& d = engine_.device();
  if (d.minScreenWidth == minW_ && d.minScreenHeight == minH_) return;
  minW_ = d.minScreenWidth, minH_ = d.minScreenHeight;
  int ww = 1, wh = 1;
  SDL_GetWindowSize(window_, &ww, &wh);
  const double sx = screenW_ > 0 ? static_cast<double>(ww) / screenW_ : 1.0;
  const double sy = screenH_ > 0 ? static_cast<double>(wh) / screenH_ : 1.0;
  int mw = static_cast<int>(std::ceil(minW_ * sx)), mh = static_cast<int>(std::ceil(minH_ * sy));
  ClampToDisplay(options_.headless, window_, mw, mh);
  mw = std::max(kMinSide, mw), mh = std::max(kMinSide, mh);
  SDL_SetWindowMinimumSize(window_, mw, mh);
  if (ww < mw || wh < mh) Resize(std::max(ww, mw), std::max(wh, mh));
}

void Window::UpdateOrientation() {
  auto& d = engine_.device();
  const auto [portraitOk, landscapeOk] = AllowedShapes(d);
  // A fixed orientation holds whatever shape the window has (square, or while it turns).
  bool portrait = screenH_ > screenW_;
  if (portraitOk != landscapeOk) portrait = portraitOk;
  d.orientation = portrait ? engine::ScreenOrientation::Portrait : engine::ScreenOrientation::LandscapeLeft;
}

void Window::KeepOrientationAllowed() {
  const auto [portraitOk, landscapeOk] = AllowedShapes(engine_.device());
  int w = 0, h = 0;
  SDL_GetWindowSize(window_, &w, &h);
  const bool portrait = h > w;
  if (!((portrait && !portraitOk && landscapeOk) || (!portrait && !landscapeOk && portraitOk && w != h))) return;
  // Turned within the screen, the window comes nearer the allowed shape, or it stays: a screen
  // too short for an upright window at the least width gets the narrowest one it holds, not a
  // window turning back and forth every frame.
  int maxW = 0, maxH = 0, minW = 0, minH = 0;
  LargestSize(options_.headless, window_, &maxW, &maxH);
  SDL_GetWindowMinimumSize(window_, &minW, &minH);
  const long tw = std::max(minW, std::min(h, maxW)), th = std::max(minH, std::min(w, maxH));
  // Compares tw/th with w/h without dividing.
  const bool nearer = portrait ? tw * h > static_cast<long>(w) * th : tw * h < static_cast<long>(w) * th;
  if (!nearer) return;
  Resize(h, w);
}

// The window manager framed the window (or the desktop's free area changed): the window and
// its frame go back inside the usable area.
void Window::FitOnDisplay() {
  const Borders f = BordersOf(window_);
  const std::array<int, 4> frame{f.top, f.left, f.bottom, f.right};
  if (frame == frame_) return;
  frame_ = frame;
  int w = 0, h = 0;
  SDL_GetWindowSize(window_, &w, &h);
  int cw = w, ch = h;
  ClampToDisplay(options_.headless, window_, cw, ch);
  if (cw != w || ch != h) SDL_SetWindowSize(window_, cw, ch);
  KeepOnDisplay(window_);
}

void Window::PumpEvents() {
  if (woke_) {
    const SDL_Event first = *woke_;
    woke_.reset();
    Handle(first);
  }
  SDL_Event e;
  while (SDL_PollEvent(&e)) Handle(e);
}

void Window::Handle(const SDL_Event& e) {
  auto& input = engine_.input();
  int ww = 1, wh = 1;
  SDL_GetWindowSize(window_, &ww, &wh);
  const float sx = ww > 0 ? static_cast<float>(screenW_) / static_cast<float>(ww) : 1.0f;
  const float sy = wh > 0 ? static_cast<float>(screenH_) / static_cast<float>(wh) : 1.0f;
  auto toPixels = [&](int x, int y) { return engine::Vec2{static_cast<float>(x) * sx, static_cast<float>(y) * sy}; };
  switch (e.type) {
    case SDL_QUIT: engine_.Quit(); break;
    case SDL_KEYDOWN: {
      const Uint16 mod = e.key.keysym.mod;
      input.QueueKeyDown(SDL_GetKeyName(e.key.keysym.sym), (mod & KMOD_CTRL) != 0, (mod & KMOD_SHIFT) != 0,
                         (mod & KMOD_ALT) != 0);
      break;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      // The mouse's back and forward buttons do what Alt+Left and Alt+Right do, as in a browser
      // (not the back key, which closes what is open).
      if (e.type == SDL_MOUSEBUTTONDOWN && (e.button.button == SDL_BUTTON_X1 || e.button.button == SDL_BUTTON_X2)) {
        input.QueueKeyDown(e.button.button == SDL_BUTTON_X1 ? "Left" : "Right", false, false, true);
        break;
      }
      if (e.button.button != SDL_BUTTON_LEFT) break;
      {
        engine::PointerEvent pe{
            e.type == SDL_MOUSEBUTTONDOWN ? engine::PointerEvent::Type::Down : engine::PointerEvent::Type::Up,
            toPixels(e.button.x, e.button.y)};
        pe.shift = (SDL_GetModState() & KMOD_SHIFT) != 0;
        input.QueuePointer(pe);
      }
      break;
    case SDL_MOUSEMOTION:
      input.QueuePointer({engine::PointerEvent::Type::Move, toPixels(e.motion.x, e.motion.y)});
      break;
    case SDL_MOUSEWHEEL: {
      // Where the pointer was at the turn, not where it is when the event is read.
      engine::PointerEvent pe{engine::PointerEvent::Type::Wheel, toPixels(e.wheel.mouseX, e.wheel.mouseY)};
      pe.wheel = {e.wheel.preciseX, e.wheel.preciseY};
      input.QueuePointer(pe);
      break;
    }
    case SDL_TEXTINPUT: input.QueueText(e.text.text); break;
    case SDL_TEXTEDITING: input.QueueComposition(e.edit.text, e.edit.start); break;
    case SDL_TEXTEDITING_EXT:
      input.QueueComposition(e.editExt.text ? e.editExt.text : "", e.editExt.start);
      SDL_free(e.editExt.text);
      break;
    case SDL_WINDOWEVENT:
      if (e.window.event == SDL_WINDOWEVENT_EXPOSED) forceRedraw_ = true;
      if (e.window.event == SDL_WINDOWEVENT_MOVED || e.window.event == SDL_WINDOWEVENT_MAXIMIZED ||
          e.window.event == SDL_WINDOWEVENT_RESTORED || e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
        RememberPlace();
      break;
    case SDL_USEREVENT:
      // Work from another thread waits in the UI queue: one more frame shows what it did.
      woken_ = true;
      break;
    default: break;
  }
}

// The title the application asks for (the place being read), else the program's name.
void Window::SyncTitle() {
  const std::string& want = engine_.device().title.empty() ? options_.title : engine_.device().title;
  if (want == shownTitle_) return;
  shownTitle_ = want;
  SDL_SetWindowTitle(window_, want.c_str());
}

// Text input follows the engine's request: on while a text field has the keyboard, with the
// input method's candidate window at the field.
void Window::SyncTextInput() {
  const auto& want = engine_.input().textInputRequest();
  if (!want) {
    if (textInputOn_) SDL_StopTextInput();
    textInputOn_ = false;
    return;
  }
  int ww = 1, wh = 1;
  SDL_GetWindowSize(window_, &ww, &wh);
  const float sx = screenW_ > 0 ? static_cast<float>(ww) / static_cast<float>(screenW_) : 1.0f;
  const float sy = screenH_ > 0 ? static_cast<float>(wh) / static_cast<float>(screenH_) : 1.0f;
  SDL_Rect r{static_cast<int>(want->x * sx), static_cast<int>(want->y * sy),
             std::max(1, static_cast<int>(want->width * sx)), std::max(1, static_cast<int>(want->height * sy))};
  const ScreenRect rect{r.x, r.y, r.w, r.h};
  if (!textInputOn_ || rect != textRect_) {
    SDL_SetTextInputRect(&r);
    textRect_ = rect;
  }
  if (!textInputOn_) SDL_StartTextInput();
  textInputOn_ = true;
}

// Nothing that draws changed since the last list: neither the list nor the picture is made
// again. A change that leaves the picture as it was is not drawn either.
void Window::DrawFrame() {
  presented_ = false;
  if (!forceRedraw_ && hasLast_ && engine_.sceneRevision() == builtRevision_) return;
  tree_.Build(engine_, current_);
  ++builds_;
  // Changes made while building (a label's height following its text) are in this list.
  builtRevision_ = engine_.sceneRevision();
  if (!forceRedraw_ && hasLast_ && current_.SamePictureAs(last_)) return;
  if (!forceRedraw_ && hasLast_) {
    renderer_->RenderChanges(current_, Themed(options_.clearColor), last_);
  } else {
    renderer_->Render(current_, Themed(options_.clearColor));
  }
  renderer_->Present();
  presented_ = true;
  ++drawn_;
  std::swap(current_, last_);
  hasLast_ = true;
  forceRedraw_ = false;
}

bool Window::Frame(double dt) {
  if (!ok()) return false;
  const uint64_t now = SDL_GetPerformanceCounter();
  if (dt < 0) dt = static_cast<double>(now - lastTicks_) / static_cast<double>(SDL_GetPerformanceFrequency());
  lastTicks_ = now;
  PumpEvents();
  if (!options_.headless) FitOnDisplay();
  SyncTitle();
  ApplyMinimumSize();
  KeepOrientationAllowed();
  SyncScreen();
  UpdateOrientation();
  const uint64_t before = engine_.sceneRevision();
  engine_.Step(std::min(dt, 0.25));
  SyncTextInput();
  // A scene built at the end of the step would show unstarted and unplaced (every element at
  // its default place) for a frame; the next frame, which follows at once, draws it.
  if (!engine_.SceneLoadedInLastStep()) DrawFrame();
  changed_ = engine_.sceneRevision() != before;
  return !engine_.quitRequested();
}

void Window::WaitForNextFrame(bool keepRunning) {
  if (!ok() || options_.headless) return;
  const double freq = static_cast<double>(SDL_GetPerformanceFrequency());
  // A frame that changed something is followed by one more: what it started (a new
  // component's first frame, a layout that follows a size) shows there.
  const double until = keepRunning || changed_ || std::exchange(woken_, false) ? 0 : engine_.SecondsUntilWork();
  if (until <= 0) {
    // Something moves: frames at the display's pace. A presented frame on a vsynced renderer
    // has waited for the display already.
    if (presented_ && vsynced_) return;
    // A scene to load or decoded texts to take: loading, not movement, so no display period.
    if (engine_.HasLoadingReady()) return;
    const double period = 1.0 / std::max(1, refreshRate_);
    double spent = static_cast<double>(SDL_GetPerformanceCounter() - lastTicks_) / freq;
    // Only background work (archives decoding) is awaited: the frame that takes it comes as
    // soon as it is done, not a display period later (also right after a changed frame). Any
    // other frame asked for is paced: unpaced, a glide's frames a fraction of a millisecond
    // apart moved nothing, changed nothing and asked for the next at once, for ever.
    if (!keepRunning && engine_.AwaitsOnlyOperations()) {
      while (spent < period && engine_.AwaitsOnlyOperations()) {
        SDL_Delay(1);
        spent = static_cast<double>(SDL_GetPerformanceCounter() - lastTicks_) / freq;
      }
      if (!engine_.AwaitsOnlyOperations()) return;
    }
    // Frames at the display's pace while loading goes on beside them: the frame that takes
    // what is loaded comes as soon as it is done.
    while (spent < period && engine_.AwaitsOperation()) {
      SDL_Delay(1);
      if (engine_.HasLoadingReady()) return;
      spent = static_cast<double>(SDL_GetPerformanceCounter() - lastTicks_) / freq;
    }
    if (spent < period) SDL_Delay(static_cast<Uint32>((period - spent) * 1000.0));
    return;
  }
  // At rest: sleep until an event comes or the next timed work is due.
  const uint64_t start = SDL_GetPerformanceCounter();
  SDL_Event e;
  const int got = std::isinf(until)
                      ? SDL_WaitEvent(&e)
                      : SDL_WaitEventTimeout(&e, static_cast<int>(std::ceil(std::min(until, 3600.0) * 1000.0)));
  if (got == 1) woke_ = std::make_unique<SDL_Event>(e);
  const uint64_t end = SDL_GetPerformanceCounter();
  engine_.PassTime(static_cast<double>(end - start) / freq);
  lastTicks_ = end;
}

int Window::Run(int frames) {
  if (!ok()) return 0;
  const double period = 1.0 / std::max(1, refreshRate_);
  int count = 0;
  // Headless runs as fast as it can, one display period of game time per frame.
  while (frames < 0 || count < frames) {
    const bool more = Frame(options_.headless ? period : -1);
    ++count;
    if (!more) break;
    WaitForNextFrame();
  }
  return count;
}

bool Window::SaveScreenshot(const std::string& path) {
  if (!ok()) return false;
  if (!hasLast_ || engine_.sceneRevision() != builtRevision_) {
    forceRedraw_ = true;
    DrawFrame();
  }
  // Draw the last picture again: after presenting, the back buffer's content is undefined.
  renderer_->Render(last_, Themed(options_.clearColor));
  std::vector<uint32_t> px;
  int w = 0, h = 0;
  if (!renderer_->ReadPixels(&px, &w, &h)) return false;
  return SavePng(path, px.data(), w, h);
}

void WakeWaitingWindow() {
  if (SDL_WasInit(SDL_INIT_EVENTS) == 0) return;
  SDL_Event e{};
  e.type = SDL_USEREVENT;
  SDL_PushEvent(&e);
}

}  // namespace lectio::ui::sdl
