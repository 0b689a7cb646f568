#include <mutex>
#include <set>
#include <string>

#include "platform/engine/log.hpp"

#include "platform/prefs/preference_store.hpp"

namespace lectio::prefs {
namespace {

struct Global {
  std::mutex mutex;
  std::unique_ptr<PreferenceStore> store;
  PreferenceStore::OnDamage onDamage = PreferenceStore::OnDamage::MoveAside;
  std::set<std::string, std::less<>> reported;  // "key=value" already logged as out of range
};

// Never destroyed: callers may still reach the store from other statics while the process exits.
Global& TheGlobal() {
  static auto* global = new Global;
  return *global;
}

}  // namespace

PreferenceStore& PlayerPrefs::Store() {
  Global& g = TheGlobal();
  std::lock_guard lock(g.mutex);
  if (!g.store) g.store = PreferenceStore::Open(PreferenceStore::DefaultPath(), g.onDamage);
  return *g.store;
}

void PlayerPrefs::Use(std::unique_ptr<PreferenceStore> store) {
  Global& g = TheGlobal();
  std::lock_guard lock(g.mutex);
  if (g.store) g.store->Save();
  g.store = std::move(store);
}

void PlayerPrefs::OpenWith(PreferenceStore::OnDamage onDamage) {
  Global& g = TheGlobal();
  std::lock_guard lock(g.mutex);
  g.onDamage = onDamage;
}

int32_t PlayerPrefs::GetIntInRange(std::string_view key, int32_t defaultValue, int32_t min, int32_t max) {
  PreferenceStore& store = Store();
  if (!store.HasKey(key)) return defaultValue;
  // Read with two defaults: they differ only for a value that is not an integer.
  const int32_t value = store.GetInt(key, 0);
  const bool isInt = value == store.GetInt(key, 1);
  if (isInt && value >= min && value <= max) return value;
  const std::string what = isInt ? std::to_string(value) : "a text";
  Global& g = TheGlobal();
  {
    std::lock_guard lock(g.mutex);
    if (!g.reported.insert(std::string(key) + "=" + what).second) return defaultValue;
  }
  engine::Log::Warning("Preference \"" + std::string(key) + "\" holds " + what + ", outside " + std::to_string(min) +
                       ".." + std::to_string(max) + "; using " + std::to_string(defaultValue));
  return defaultValue;
}

}  // namespace lectio::prefs
