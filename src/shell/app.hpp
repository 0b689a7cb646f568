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

// Reads the marks table (on a thread beside the start) and has the screens show its marks once
// read; the frames before do not wait for it.
void PreloadMarks();
// Returns the process exit code.
int RunApp(const AppOptions& options);

}  // namespace lectio
