#pragma once
// Scene data of the verse action panel, written as code.
#include "platform/engine/engine.hpp"

namespace lectio {

class TextUI;

// Builds the hidden panel under `parent`: a sheet at the bottom of the screen above the banner
// with the verse reference, the five actions and close.
TextUI* BuildTextUI(engine::Engine& engine, engine::GameObject* parent);

}  // namespace lectio
