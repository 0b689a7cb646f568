#pragma once
// Scene data of the sheets that open over a main reader screen: the book, chapter and verse
// pickers (sheets over the whole reader) and the menu (a card), each with a title bar, a close
// button and its list.
#include "platform/engine/engine.hpp"

namespace lectio {

class MainUI;

struct PickerSheets {
  engine::GameObject *book = nullptr, *chapter = nullptr, *verse = nullptr, *menu = nullptr;
};

// Columns of the chapter and verse grids.
inline constexpr int kGridColumnsPortrait = 5;
inline constexpr int kGridColumnsLandscape = 8;

// Builds the four sheets (hidden) under `set` and hands them to `ui`.
PickerSheets BuildPickerSheets(engine::Engine& e, engine::GameObject* set, bool portrait, MainUI* ui, int depth);

// The sheet's bottom edge stays above the banner strip while the banner shows.
void KeepAboveBanner(engine::GameObject* sheet, engine::GameObject* banner);

// Both menus open both bookmark lists.
void LinkBookMarkLists(engine::GameObject* menuA, engine::GameObject* menuB, engine::GameObject* bookmarkPortrait,
                       engine::GameObject* bookmarkLandscape);

}  // namespace lectio
