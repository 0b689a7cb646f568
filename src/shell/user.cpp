#include "shell/user.hpp"

#include "diagnostics/orv_debug.hpp"
#include "platform/engine/engine.hpp"
#include "platform/prefs/preference_store.hpp"

namespace lectio {
namespace {
engine::Ref<User> g_instance;
}  // namespace

using prefs::PlayerPrefs;

User* User::Instance() {
  if (User* u = g_instance.get()) return u;
  if (engine::Engine::HasCurrent()) g_instance = engine::Engine::Current().FindObjectOfType<User>();
  if (!g_instance) OrvDebug::DebugLog("ERROR: Can't find the User");
  return g_instance.get();
}

LanguageCode User::DeviceLanguage() {
  return engine::Engine::HasCurrent() ? engine::Engine::Current().device().systemLanguage
                                      : engine::Device::LanguageFromEnvironment();
}

LanguageCode User::GetLanguage() {
  // Only the exact value 1 follows the device. Codes outside the platform's numbering read as
  // their default.
  constexpr int kFirstCode = 0, kLastCode = 42;
  if (PlayerPrefs::GetInt("Lang_Auto", 1) == 1)
    return PlayerPrefs::GetIntInRange("Language", DeviceLanguage(), kFirstCode, kLastCode);
  return PlayerPrefs::GetIntInRange("Lang", language::English, kFirstCode, kLastCode);
}

int User::GetMenuType() {
  // Out-of-range values are corrected in the store (not forced to disk).
  if (PlayerPrefs::GetInt("MenuType", 0) < 0) PlayerPrefs::SetInt("MenuType", 0);
  if (PlayerPrefs::GetInt("MenuType", 0) >= 2) PlayerPrefs::SetInt("MenuType", 1);
  return PlayerPrefs::GetInt("MenuType", 0);
}

void User::SetMenuType(int menuType_) { PlayerPrefs::SetInt("MenuType", menuType_); }

}  // namespace lectio
