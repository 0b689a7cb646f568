#pragma once
// Replays input from a text file, one event a line:
//   tap X Y | drag X1 Y1 X2 Y2 MS | wheel X Y NOTCHES | key NAME | text TEXT | compose TEXT |
//   wait FRAMES | resize W H | shot FILE.png | dump FILE.json
// `wheel` turns the mouse wheel over X Y, one notch a frame (positive: away from the user). NAME
// is an SDL key name in any case ("m", "PageDown", "Keypad +"), optionally prefixed with "Ctrl+"
// and/or "Shift+"; an unknown name is refused with its line. `text` types TEXT (UTF-8, the rest
// of the line after one blank) as an input method commits it; `compose` sets an input method's
// composition to TEXT (nothing after it: the composition ends). `dump` writes what the screen
// shows as text (see the dump hook).
// Coordinates are window pixels. Blank lines and lines starting with '#' are skipped.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/math.hpp"

namespace lectio {

namespace engine {
class Engine;
}

struct ScriptEvent {
  enum class Kind { Tap, Drag, Wheel, Key, Text, Compose, Wait, Resize, Shot, Dump } kind;
  engine::Vec2 from{}, to{};
  int ms = 0, frames = 0, width = 0, height = 0;  // frames: wait frames, or wheel notches
  std::string text;                               // key name, typed text or file name
  int line = 0;
  bool shift = false;  // a tap with Shift held
};

// Largest values a script line may give; beyond them the line is refused.
inline constexpr int kMaxScriptWindowSide = 8192;       // resize W H, each side in pixels
inline constexpr int kMaxScriptDragMs = 60'000;         // drag duration
inline constexpr int kMaxScriptWaitFrames = 1'000'000;  // wait
inline constexpr int kMaxScriptWheelNotches = 10'000;   // wheel
// Largest script file: many times the longest script a test or a user writes.
inline constexpr size_t kMaxScriptBytes = 16u << 20;

// Parses a whole script; on a bad line returns nullopt with "line N: reason" in `error`. A UTF-8
// byte-order mark at the start (as some editors write) is skipped.
std::optional<std::vector<ScriptEvent>> ParseInputScript(const std::string& text, std::string* error);
// Reads a script file: a regular file of at most kMaxScriptBytes (not a folder, a device or a
// pipe that never ends). Nullopt with the reason in `error`.
std::optional<std::string> ReadInputScript(const std::string& file, std::string* error);

// Feeds the events into the engine frame by frame.
class InputScriptPlayer {
 public:
  struct Hooks {
    std::function<void(int w, int h)> resize;
    std::function<bool(const std::string& file)> screenshot;
    std::function<bool(const std::string& file)> dump;
  };
  InputScriptPlayer(std::vector<ScriptEvent> events, Hooks hooks);

  // Queues what belongs to the coming frame; call once before each Engine::Step.
  void BeforeFrame(engine::Engine& engine, double frameSeconds);
  bool finished() const { return next_ >= events_.size() && pending_.empty() && waitFrames_ == 0; }
  bool failed() const { return failed_; }

 private:
  void Start(const ScriptEvent& e, engine::Engine& engine, double frameSeconds);
  std::vector<ScriptEvent> events_;
  Hooks hooks_;
  size_t next_ = 0;
  int waitFrames_ = 0;
  // Pointer steps of a drag in progress, one per frame.
  std::vector<std::function<void(engine::Engine&)>> pending_;
  size_t pendingAt_ = 0;
  bool failed_ = false;
};

}  // namespace lectio
