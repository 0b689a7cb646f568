#pragma once
// Builds the main scene: the text store manager and its loader, both screen sets, the verse
// action panel, the exit dialog, the loading screen and the controller.
namespace lectio {
namespace engine {
class Engine;
}
void BuildMainScene(engine::Engine& engine);
}  // namespace lectio
