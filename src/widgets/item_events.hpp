#pragma once
// The two event channels of a recycling list: the row notification (a pooled row object now shows
// data row n, stops showing it, or was touched) and the custom event (a screen's own event code
// with one payload value). Both are multicast; listeners are compared by identity, so removing
// the listener object that was added removes it, and a listener whose owner was destroyed is
// skipped instead of being called on freed memory.
#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "platform/engine/game_object.hpp"

namespace lectio {

// Codes of the row notification; the values travel with every notification.
enum class ItemEventType : int {
  Start = 0,
  OnDestroy = 1,
  OnClick = 2,
  OnMouseOver = 3,
  OnMouseOut = 4,
  OnPress = 5,
  OnRelease = 6,
  OnDoubleClick = 7,
};

// A loosely typed value: a data list entry or an argument of the custom event. Event codes of a
// screen's own enumeration travel as integers, payloads as integers or texts.
using ItemValue = std::variant<std::monostate, int, std::string>;

template <typename E>
requires std::is_enum_v<E> ItemValue ToItemValue(E e) { return ItemValue(static_cast<int>(e)); }
inline std::optional<int> ItemInt(const ItemValue& v) {
  if (auto* i = std::get_if<int>(&v)) return *i;
  return std::nullopt;
}
inline const std::string* ItemText(const ItemValue& v) { return std::get_if<std::string>(&v); }

// One listener: a callable with an identity shared by its copies.
template <typename... Args>
class EventListener {
 public:
  using Fn = std::function<void(Args...)>;

  EventListener() = default;
  // `owner`, when given, ends the listener with the owner's life.
  explicit EventListener(Fn fn, const engine::Object* owner = nullptr)
      : state_(std::make_shared<const State>(State{std::move(fn), owner ? owner->liveness() : nullptr})) {}

  explicit operator bool() const { return state_ && state_->fn; }
  bool alive() const { return state_ && state_->fn && (!state_->owner || state_->owner->alive); }
  bool operator==(const EventListener& o) const { return state_ == o.state_; }
  void operator()(Args... args) const {
    if (alive()) state_->fn(args...);
  }

 private:
  struct State {
    Fn fn;
    std::shared_ptr<engine::Liveness> owner;
  };
  std::shared_ptr<const State> state_;
};

// A multicast channel. Sending calls the listeners present when the send began, in the order they
// were added; changes made by a listener take effect from the next send.
template <typename... Args>
class EventChannel {
 public:
  using Listener = EventListener<Args...>;

  void Add(const Listener& l) {
    if (l) listeners_.push_back(l);
  }
  // Removes the most recently added copy of `l`.
  void Remove(const Listener& l) {
    auto it = std::find(listeners_.rbegin(), listeners_.rend(), l);
    if (it != listeners_.rend()) listeners_.erase(std::next(it).base());
  }
  void RemoveAll() { listeners_.clear(); }
  bool HasListeners() const { return !listeners_.empty(); }
  size_t size() const { return listeners_.size(); }

  void Send(Args... args) {
    if (listeners_.empty()) return;
    if (listeners_.size() == 1) {
      Listener only = listeners_.front();
      only(args...);
      return;
    }
    std::vector<Listener> snapshot = listeners_;
    for (const Listener& l : snapshot) l(args...);
  }

 private:
  std::vector<Listener> listeners_;
};

using ItemNotifyCallback = EventListener<ItemEventType, int>;
using ItemNotifyEvent = EventChannel<ItemEventType, int>;
using ItemCustomListener = EventListener<const ItemValue&, const ItemValue&>;

// The shared custom event of a list: two loosely typed arguments (event code, payload).
class ItemCustomEvent {
 public:
  void AddListener(const ItemCustomListener& l) { channel_.Add(l); }
  void RemoveListener(const ItemCustomListener& l) { channel_.Remove(l); }
  void RemoveAllListeners() { channel_.RemoveAll(); }
  bool HasListeners() const { return channel_.HasListeners(); }
  size_t listenerCount() const { return channel_.size(); }
  void Invoke(const ItemValue& arg0, const ItemValue& arg1) { channel_.Send(arg0, arg1); }

 private:
  EventChannel<const ItemValue&, const ItemValue&> channel_;
};

}  // namespace lectio
