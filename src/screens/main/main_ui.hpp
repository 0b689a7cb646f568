#pragma once
// The main reader screen: the one-verse pager and the chapter view, captions, navigation and
// font size, and the stored reading position.
#include "platform/engine/game_object.hpp"
#include "store/reader_screen.hpp"

namespace lectio {

class MainUI : public engine::Component, public IReaderScreen {
 public:
  int _b = 1, _c = 1, _v = 1;
  int _index = 0;
  int fontSize = 45;

  void Start_Bible() override {}
  void JumpToIndex(int index) { _index = index; }
};

}  // namespace lectio
