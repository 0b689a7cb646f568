#pragma once
// The platform's message dialog. On the desktop it is a toast drawn by the UI toolkit: the call
// returns at once and `done(yes)` runs later on the main thread, once: yes when the user tapped
// the message away, no when it timed out or a newer message replaced it.
#include <functional>
#include <string>

namespace lectio::host {

class NativeDialog {
 public:
  static constexpr float kShowSeconds = 2.0f;

  // Shows `message` in the current engine. Without a running engine nothing can show it: the
  // message goes to the log and `done(false)` runs at once.
  static void ShowMessage(const std::string& message, std::function<void(bool yes)> done = {});
};

}  // namespace lectio::host
