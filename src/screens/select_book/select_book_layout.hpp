#pragma once
// The book picker of one reader set: a sheet over the reader with a row per book.
#include <string>

#include "platform/engine/engine.hpp"

namespace lectio {

class MainUI;
class SelectBookUI;

SelectBookUI* BuildSelectBookUI(engine::Engine& e, engine::GameObject* set, const std::string& name, MainUI* ui,
                                int depth);

}  // namespace lectio
