#pragma once
// The scene-wide components' `Instance()`: the one of the running engine, looked for on each use
// until one is found, then kept while it lives.
#include <string_view>

#include "diagnostics/orv_debug.hpp"
#include "platform/engine/engine.hpp"

namespace lectio {

// The component `T` of the current engine's scene, kept in `found`; null, with `missing` in the
// debug log, while there is none.
template <typename T>
T* SceneInstance(engine::Ref<T>& found, std::string_view missing) {
  if (T* t = found.get()) return t;
  if (engine::Engine::HasCurrent()) found = engine::Engine::Current().FindObjectOfType<T>();
  if (!found) OrvDebug::DebugLog(missing);
  return found.get();
}

}  // namespace lectio
