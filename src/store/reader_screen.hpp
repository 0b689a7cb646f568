#pragma once
// What the text store needs of a main reader screen, without depending on the screens: the
// screen implements IReaderScreen and the scene builder hands it to the manager.
#include <memory>
#include <type_traits>

#include "platform/engine/game_object.hpp"

namespace lectio {

class IReaderScreen {
 public:
  virtual ~IReaderScreen() = default;
  // Called once the text store is built: restore the position and fill the screen.
  virtual void Start_Bible() = 0;
};

// A weak reference to a reader screen component: reads as null once the screen is destroyed.
class ReaderScreenRef {
 public:
  ReaderScreenRef() = default;
  template <typename T>
  requires std::is_base_of_v<engine::Component, T> && std::is_base_of_v<IReaderScreen, T> ReaderScreenRef(
      T* screen) {  // NOLINT: assigned from a screen pointer like a plain pointer
    reset(screen);
  }
  template <typename T>
  requires std::is_base_of_v<engine::Component, T> && std::is_base_of_v<IReaderScreen, T>
  void reset(T* screen) {
    screen_ = screen;
    token_ = screen ? static_cast<engine::Component*>(screen)->liveness() : nullptr;
  }
  void reset() {
    screen_ = nullptr;
    token_.reset();
  }
  IReaderScreen* get() const { return (screen_ && token_ && token_->alive) ? screen_ : nullptr; }
  IReaderScreen* operator->() const { return get(); }
  explicit operator bool() const { return get() != nullptr; }

 private:
  IReaderScreen* screen_ = nullptr;
  std::shared_ptr<engine::Liveness> token_;
};

}  // namespace lectio
