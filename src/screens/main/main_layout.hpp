#pragma once
// The main reader screen of one orientation, written as code: header, the reading card with the
// verse pager and the chapter view, the position line and the navigation bar.
#include "platform/engine/engine.hpp"

namespace lectio {

class MainUI;
class TextUI;

namespace ui {
class LayoutRoot;
}

struct MainScreen {
  engine::GameObject* set = nullptr;  // MainUI_HOR / MainUI_VER
  ui::LayoutRoot* layout = nullptr;   // anchors the reader screen to the window
  MainUI* mainUI = nullptr;
};

// Builds the screen under `root`; it is laid out against the window wherever `root` sits.
// `textUI` is the verse action panel shared by both sets.
MainScreen BuildMainScreen(engine::Engine& engine, engine::GameObject* root, bool portrait, TextUI* textUI);

}  // namespace lectio
