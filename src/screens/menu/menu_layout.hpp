#pragma once
// The menu of one reader set: a card over the dimmed reader, as tall as its rows.
#include <string>

#include "platform/engine/engine.hpp"

namespace lectio {

class MainUI;
class MenuUI;

MenuUI* BuildMenuUI(engine::Engine& e, engine::GameObject* set, const std::string& name, MainUI* ui, int depth);

// Both menus open both bookmark lists.
void LinkBookMarkLists(engine::GameObject* menuA, engine::GameObject* menuB, engine::GameObject* bookmarkPortrait,
                       engine::GameObject* bookmarkLandscape);

}  // namespace lectio
