#pragma once
// The chapter picker of one reader set: a sheet over the reader with a grid of numbers.
#include <string>

#include "platform/engine/engine.hpp"

namespace lectio {

class MainUI;
class SelectChapterUI;

SelectChapterUI* BuildSelectChapterUI(engine::Engine& e, engine::GameObject* set, const std::string& name, int columns,
                                      MainUI* ui, int depth);

}  // namespace lectio
