#pragma once
// Scene data of the settings screen of one screen set, written as code.
#include "platform/engine/engine.hpp"

namespace lectio {

class MainUI;

// Builds the settings screen (hidden) under `parent`, whose origin is the bottom centre of the
// reference screen of the orientation.
engine::GameObject* BuildSettingScreen(engine::Engine& engine, engine::GameObject* parent, const char* name,
                                       bool portrait, MainUI* mainUI, int depth);

}  // namespace lectio
