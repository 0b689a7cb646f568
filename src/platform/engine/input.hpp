#pragma once
// Raw input of one frame: keys by SDL key name ("Escape", "Right", "PageDown", ...) and pointer
// events in window pixels (y grows downwards). The platform queues events between frames; the
// engine makes them current at the start of the next frame.
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/math.hpp"

namespace lectio::engine {

struct PointerEvent {
  enum class Type { Down, Move, Up, Wheel } type;
  Vec2 position;     // window pixels, origin top-left
  Vec2 wheel{};      // Wheel: scroll amount (positive y: away from the user)
  int pointerId = 0;  // 0 mouse / first touch
};

struct KeyEvent {
  std::string name;
  bool ctrl = false;
  bool shift = false;
};

class Input {
 public:
  // Queued by the platform or a test between frames.
  void QueueKeyDown(std::string name, bool ctrl = false, bool shift = false);
  void QueuePointer(PointerEvent e);

  // This frame's view.
  bool GetKeyDown(std::string_view name) const;
  bool GetKeyDownWithCtrl(std::string_view name) const;
  // The back key (Escape on the desktop) went down in this frame.
  bool BackKeyDown() const { return GetKeyDown("Escape") || GetKeyDown("AC Back"); }
  const std::vector<KeyEvent>& keys() const { return keys_; }
  const std::vector<PointerEvent>& pointerEvents() const { return pointer_; }
  bool pointerDown() const { return pointerHeld_; }
  Vec2 pointerPosition() const { return pointerPos_; }

  // Called by the engine at the start of a frame.
  void BeginFrame();

 private:
  std::vector<KeyEvent> queuedKeys_, keys_;
  std::vector<PointerEvent> queuedPointer_, pointer_;
  bool pointerHeld_ = false;
  Vec2 pointerPos_{};
};

}  // namespace lectio::engine
