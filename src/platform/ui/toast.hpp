#pragma once
// A short message drawn by the toolkit above the bottom of the screen. It does not block: the
// caller goes on at once, and `done(yes)` runs once on the main thread when the message goes
// away: yes when the user tapped it, no when it timed out or a newer message replaced it.
// A toast whose object is destroyed first (a scene change) drops its callback unsent, since the
// code it would call back may be gone with the scene.
#include <functional>
#include <string>

#include "platform/engine/engine.hpp"
#include "platform/ui/event_receiver.hpp"

namespace lectio::ui {

class Label;

class Toast : public engine::Component, public EventReceiver {
 public:
  static constexpr float kDefaultSeconds = 2.0f;
  // Depth of the toast's own panel: above every screen.
  static constexpr int kPanelDepth = 1000;

  // Shows `text` for `seconds` of real time under the main UI camera (or at the scene root when
  // there is none, still timing out). Replaces the toast already showing.
  static Toast* Show(engine::Engine& engine, std::string text, std::function<void(bool yes)> done,
                     float seconds = kDefaultSeconds);
  // Turns every text shown afterwards into the user's language (the application's string
  // lookup); the toolkit's own messages are written in English. Empty: texts shown as given.
  static void SetTranslator(std::function<std::string(const std::string&)> translate);
  // The toast showing now in `engine`, null when none.
  static Toast* Showing(engine::Engine& engine);
  // While `obj` is shown, toasts sit above the top of its widgets (a sheet or a button bar across
  // the bottom of the window keeps its buttons free, since a tap on the toast is the toast's).
  // Each call adds one; the highest shown counts. Null forgets them all.
  static void KeepAbove(engine::GameObject* obj);

  const std::string& text() const { return text_; }
  float remainingSeconds() const { return seconds_ - elapsed_; }
  // Ends the toast now and reports `yes`.
  void Dismiss(bool yes);

  void Update() override;
  void OnClick() override { Dismiss(true); }
  void OnDestroy() override;

 private:
  void Build();
  void Place();

  std::string text_;
  std::function<void(bool)> done_;
  float seconds_ = kDefaultSeconds;
  float elapsed_ = 0;
  bool finished_ = false;
};

}  // namespace lectio::ui
