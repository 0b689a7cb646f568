#pragma once
// One screen set, composed from the screens' builders: the main reader screen of one orientation
// with its pickers, menu, search, bookmark list and settings screen.
#include "platform/engine/engine.hpp"

namespace lectio {

class MainUI;
class TextUI;

namespace ui {
class LayoutRoot;
}

struct PickerSheets {
  engine::GameObject *book = nullptr, *chapter = nullptr, *verse = nullptr, *menu = nullptr;
};

// Builds the four sheets (hidden) under `set` and hands them to `ui`.
PickerSheets BuildPickerSheets(engine::Engine& e, engine::GameObject* set, bool portrait, MainUI* ui, int depth);

struct ReaderSet {
  engine::GameObject* set = nullptr;  // MainUI_HOR / MainUI_VER
  ui::LayoutRoot* layout = nullptr;   // anchors the reader screen to the window
  MainUI* mainUI = nullptr;
  engine::GameObject *select = nullptr, *chapter = nullptr, *verse = nullptr, *menus = nullptr, *search = nullptr,
                     *bookmark = nullptr, *setting = nullptr;
};

// Builds the set under `root`; `textUI` is the verse action panel shared by both sets.
ReaderSet BuildReaderSet(engine::Engine& engine, engine::GameObject* root, bool portrait, TextUI* textUI);

}  // namespace lectio
