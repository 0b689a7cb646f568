/*
 * Double-buffers input: the Queue calls fill one set of lists, and BeginFrame makes them the
 * current frame's view, replacing whatever was left of the last one. Pointer position and held
 * state are carried across frames, while the Consume calls affect only the current lists.
 */
#include "platform/engine/input.hpp"

#include <algorithm>

namespace lectio::engine {

void Input::QueueKeyDown(std::string name, bool ctrl, bool shift, bool alt) {
  // Keys and text share one counter, so a key, a text and another key get 1, 2 and 3 and can be
  // merged in that order.
  queuedKeys_.push_back({std::move(name), ctrl, shift, ++order_, alt});
}

void Input::QueuePointer(PointerEvent e) { queuedPointer_.push_back(e); }

void Input::QueueText(std::string utf8) {
  queuedText_.push_back({TextEvent::Type::Commit, std::move(utf8), 0, ++order_});
}

void Input::QueueComposition(std::string utf8, int cursor) {
  queuedText_.push_back({TextEvent::Type::Compose, std::move(utf8), cursor, ++order_});
}

void Input::ConsumeKeyboard() {
  keys_.clear();
  text_.clear();
}

// Indices refer to keys() as it stands now; the remaining keys keep their order but move to new
// places.
void Input::ConsumeKeys(const std::vector<size_t>& indices) {
  std::vector<KeyEvent> kept;
  kept.reserve(keys_.size());
  for (size_t i = 0; i < keys_.size(); ++i)
    if (std::find(indices.begin(), indices.end(), i) == indices.end()) kept.push_back(std::move(keys_[i]));
  keys_ = std::move(kept);
}

bool Input::GetKeyDown(std::string_view name) const {
  return std::any_of(keys_.begin(), keys_.end(), [&](const KeyEvent& k) { return k.name == name; });
}

bool Input::GetKeyDownWithCtrl(std::string_view name) const {
  return std::any_of(keys_.begin(), keys_.end(), [&](const KeyEvent& k) { return k.ctrl && k.name == name; });
}

void Input::BeginFrame() {
  keys_ = std::move(queuedKeys_);
  queuedKeys_.clear();
  pointer_ = std::move(queuedPointer_);
  queuedPointer_.clear();
  text_ = std::move(queuedText_);
  queuedText_.clear();
  for (const auto& e : pointer_) {
    if (e.type == PointerEvent::Type::Wheel) continue;
    pointerPos_ = e.position;
    if (e.type == PointerEvent::Type::Down) {
      pointerHeld_ = true;
      pointerShift_ = e.shift;
    }
    // A press and release within one frame end as not held, though both events stay in the list.
    if (e.type == PointerEvent::Type::Up) pointerHeld_ = false;
  }
}

}  // namespace lectio::engine
