// No store test touches the user's own preference file.
#include <gtest/gtest.h>

#include "platform/prefs/preference_store.hpp"

namespace {
class InMemoryPrefs : public ::testing::Environment {
 public:
  void SetUp() override { lectio::prefs::PlayerPrefs::Use(lectio::prefs::PreferenceStore::InMemory()); }
};
const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new InMemoryPrefs);
}  // namespace
