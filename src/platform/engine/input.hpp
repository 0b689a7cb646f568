#pragma once
// Raw input of one frame: keys by SDL key name ("Escape", "Right", "PageDown", ...), pointer
// events in window pixels (y grows downwards) and typed text. The platform queues events between
// frames; the engine makes them current at the start of the next frame.
//
// Typed text only comes while someone asks for it (a focused text field): RequestTextInput with
// the field's area in window pixels, where an input method puts its candidate window. Text comes
// committed (UTF-8) or, while an input method composes, as the composition so far.
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/math.hpp"

namespace lectio::engine {

struct PointerEvent {
  enum class Type { Down, Move, Up, Wheel } type;
  Vec2 position;       // window pixels, origin top-left
  Vec2 wheel{};        // Wheel: scroll amount (positive y: away from the user)
  int pointerId = 0;   // 0 mouse / first touch
  bool shift = false;  // Down: Shift was held (a click that extends a selection)
};

struct KeyEvent {
  std::string name;
  bool ctrl = false;
  bool shift = false;
  uint64_t order = 0;  // queueing order among keys and text
  bool alt = false;
};

struct TextEvent {
  enum class Type { Commit, Compose } type;
  std::string text;    // UTF-8; Compose: the whole composition so far (empty: it ended)
  int cursor = 0;      // Compose: caret inside the composition, in characters
  uint64_t order = 0;  // queueing order among keys and text
};

class Input {
 public:
  // Queued by the platform or a test between frames.
  void QueueKeyDown(std::string name, bool ctrl = false, bool shift = false, bool alt = false);
  void QueuePointer(PointerEvent e);
  void QueueText(std::string utf8);
  void QueueComposition(std::string utf8, int cursor = 0);

  // This frame's view.
  bool GetKeyDown(std::string_view name) const;
  bool GetKeyDownWithCtrl(std::string_view name) const;
  // The back key (Escape on the desktop) went down in this frame.
  bool BackKeyDown() const { return GetKeyDown("Escape") || GetKeyDown("AC Back"); }
  const std::vector<KeyEvent>& keys() const { return keys_; }
  const std::vector<PointerEvent>& pointerEvents() const { return pointer_; }
  const std::vector<TextEvent>& textEvents() const { return text_; }
  // Takes this frame's keys and text away from everyone who reads later in the frame (the
  // focused text field owns the keyboard).
  void ConsumeKeyboard();
  // Takes the keys at these places in keys() away from everyone who reads later in the frame.
  void ConsumeKeys(const std::vector<size_t>& indices);

  // Typed text is wanted; `area` is where the text goes, in window pixels with x, y its top-left
  // corner (y downwards). nullopt: not wanted.
  void RequestTextInput(std::optional<engine::Rect> area) { textArea_ = area; }
  const std::optional<engine::Rect>& textInputRequest() const { return textArea_; }
  bool pointerDown() const { return pointerHeld_; }
  Vec2 pointerPosition() const { return pointerPos_; }
  // Whether Shift was held when the pointer last went down.
  bool pointerShift() const { return pointerShift_; }

  // Events wait for the next frame.
  bool hasQueued() const { return !queuedKeys_.empty() || !queuedPointer_.empty() || !queuedText_.empty(); }

  // Called by the engine at the start of a frame.
  void BeginFrame();

 private:
  std::vector<KeyEvent> queuedKeys_, keys_;
  std::vector<PointerEvent> queuedPointer_, pointer_;
  std::vector<TextEvent> queuedText_, text_;
  std::optional<engine::Rect> textArea_;
  uint64_t order_ = 0;
  bool pointerHeld_ = false;
  bool pointerShift_ = false;
  Vec2 pointerPos_{};
};

}  // namespace lectio::engine
