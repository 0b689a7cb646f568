#pragma once
// The system clipboard as plain UTF-8 text: SDL's while its video subsystem runs (the desktop's
// clipboard in a window; SDL keeps its own under the headless driver), a process-local one
// otherwise, so the same code works in tests without a window.
#include <string>

namespace lectio::ui {

class Clipboard {
 public:
  static std::string GetText();
  static void SetText(const std::string& text);
};

}  // namespace lectio::ui
