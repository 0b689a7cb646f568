// The --script reader, and playing what it accepts into a bare engine.
#include <string>

#include "fuzz_support.hpp"
#include "platform/engine/engine.hpp"
#include "shell/input_script.hpp"

using namespace lectio;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::string error;
  auto events = ParseInputScript(text, &error);
  if (!events) {
    FUZZ_CHECK(error.starts_with("line "));
    return 0;
  }
  for (const ScriptEvent& e : *events) {
    FUZZ_CHECK(e.line >= 1);
    if (e.kind == ScriptEvent::Kind::Resize) {
      FUZZ_CHECK(e.width > 0 && e.width <= kMaxScriptWindowSide);
      FUZZ_CHECK(e.height > 0 && e.height <= kMaxScriptWindowSide);
    }
    if (e.kind == ScriptEvent::Kind::Drag) FUZZ_CHECK(e.ms >= 0 && e.ms <= kMaxScriptDragMs);
    // A key is one SDL knows, as SDL spells it.
    if (e.kind == ScriptEvent::Kind::Key) FUZZ_CHECK(!e.text.empty() && e.text.back() != ' ');
    if (e.kind == ScriptEvent::Kind::Wait) FUZZ_CHECK(e.frames >= 0 && e.frames <= kMaxScriptWaitFrames);
    if (e.kind == ScriptEvent::Kind::Wheel) {
      FUZZ_CHECK(e.frames != 0 && e.frames >= -kMaxScriptWheelNotches && e.frames <= kMaxScriptWheelNotches);
    }
  }

  // Play it: the hooks stand for the window, which only ever sees the sizes checked above.
  engine::Engine engine;
  InputScriptPlayer::Hooks hooks;
  hooks.resize = [](int w, int h) {
    FUZZ_CHECK(w > 0 && h > 0 && w <= kMaxScriptWindowSide && h <= kMaxScriptWindowSide);
  };
  hooks.screenshot = [](const std::string& file) { return !file.empty(); };
  hooks.dump = [](const std::string& file) { return !file.empty(); };
  InputScriptPlayer player(std::move(*events), hooks);
  // A wait may ask for a million frames; a few hundred show how the rest would go.
  for (int frame = 0; frame < 400 && !player.finished(); ++frame) {
    player.BeforeFrame(engine, 1.0 / 60);
    engine.Step(1.0 / 60);
  }
  return 0;
}
