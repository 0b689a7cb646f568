#include <mutex>

#include "platform/prefs/preference_store.hpp"

namespace lectio::prefs {
namespace {

struct Global {
  std::mutex mutex;
  std::unique_ptr<PreferenceStore> store;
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
  if (!g.store) g.store = PreferenceStore::Open(PreferenceStore::DefaultPath());
  return *g.store;
}

void PlayerPrefs::Use(std::unique_ptr<PreferenceStore> store) {
  Global& g = TheGlobal();
  std::lock_guard lock(g.mutex);
  if (g.store) g.store->Save();
  g.store = std::move(store);
}

}  // namespace lectio::prefs
