#pragma once
// Builds the intro scene: its controller and exit dialog.
namespace lectio {
namespace engine {
class Engine;
}
void BuildIntroScene(engine::Engine& engine);
}  // namespace lectio
