#pragma once
// Scene data of one screen set, written as code: the main reader screen of one orientation with
// its pickers, menu, search, bookmark list and settings screen objects.
#include "platform/engine/engine.hpp"

namespace lectio {

class MainUI;
class TextUI;

namespace ui {
class LayoutRoot;
}

struct ReaderSet {
  engine::GameObject* set = nullptr;  // MainUI_HOR / MainUI_VER
  ui::LayoutRoot* layout = nullptr;   // anchors the reader screen to the window
  MainUI* mainUI = nullptr;
  engine::GameObject *select = nullptr, *chapter = nullptr, *verse = nullptr, *menus = nullptr, *search = nullptr,
                     *bookmark = nullptr, *setting = nullptr;
};

// Builds the set under `root`; the reader screen is laid out against the window wherever `root`
// sits.
// `textUI` is the verse action panel shared by both sets.
ReaderSet BuildReaderSet(engine::Engine& engine, engine::GameObject* root, bool portrait, TextUI* textUI);

}  // namespace lectio
