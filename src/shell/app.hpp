#pragma once
// The reader process: registers the two scenes, starts the intro scene and runs frames, in a
// window or headless, until quit (or the given number of frames).
#include "shell/app_options.hpp"

namespace lectio {

namespace engine {
class Engine;
}

// Registers "scIntro" and "scMain" with their builders.
void RegisterScenes(engine::Engine& engine);

// Returns the process exit code.
int RunApp(const AppOptions& options);

}  // namespace lectio
