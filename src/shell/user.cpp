#include "shell/user.hpp"

#include "diagnostics/orv_debug.hpp"
#include "platform/engine/engine.hpp"

namespace lectio {
namespace {
engine::Ref<User> g_instance;
}  // namespace

User* User::Instance() {
  if (User* u = g_instance.get()) return u;
  if (engine::Engine::HasCurrent()) g_instance = engine::Engine::Current().FindObjectOfType<User>();
  if (!g_instance) OrvDebug::DebugLog("ERROR: Can't find the User");
  return g_instance.get();
}

}  // namespace lectio
