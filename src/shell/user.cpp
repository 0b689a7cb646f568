/*
 * Keeps one file-wide reference for the scene's User and passes it to SceneInstance on every
 * lookup.
 */
#include "shell/user.hpp"

#include "diagnostics/orv_debug.hpp"
#include "diagnostics/scene_instance.hpp"
#include "platform/engine/engine.hpp"

namespace lectio {
namespace {
engine::Ref<User> g_instance;
}  // namespace

User* User::Instance() { return SceneInstance(g_instance, "ERROR: Can't find the User"); }

}  // namespace lectio
