#pragma once
// Scene data of the verse action panel, written as code.
#include "platform/engine/engine.hpp"

namespace lectio {

class TextUI;

// Builds the hidden panel under `parent`: a sheet across the bottom of the window, above
// `banner` while that shows, with the verse reference, the five actions and close.
TextUI* BuildTextUI(engine::Engine& engine, engine::GameObject* parent, engine::GameObject* banner);

}  // namespace lectio
