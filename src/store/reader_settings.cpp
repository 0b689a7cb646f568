/*
 * Answers for the language, reading mode, texts and look straight from the preference store,
 * keeping no state of its own. Stored numbers and look names may be out of range, so their getters
 * correct them or fall back. SecondLanguage depends on Language, which in turn may use
 * DeviceLanguage as a default. The setters differ in saving: texts and second language use Save,
 * the look settings a background save, and SetMenuType only changes the value in the store.
 */
#include "store/reader_settings.hpp"

#include <initializer_list>

#include "platform/engine/engine.hpp"
#include "platform/prefs/preference_store.hpp"
#include "store/language_sets.hpp"
#include "store/reader_keys.hpp"

namespace lectio {

using prefs::PlayerPrefs;

LanguageCode ReaderSettings::DeviceLanguage() {
  // Without a current engine there is no device to ask, so the environment decides.
  return engine::Engine::HasCurrent() ? engine::Engine::Current().device().systemLanguage
                                      : engine::Device::LanguageFromEnvironment();
}

LanguageCode ReaderSettings::Language() {
  // Only the exact value 1 follows the device. Codes outside the platform's numbering read as
  // their default.
  using namespace reader_keys;
  // The recorded device language is used first; the one reported now is only the default for it.
  if (PlayerPrefs::GetInt(kLangAuto.name, kLangAuto.fallback) == 1)
    return PlayerPrefs::GetIntInRange(kDeviceLanguage.name, DeviceLanguage(), kDeviceLanguage.min, kDeviceLanguage.max);
  return PlayerPrefs::GetIntInRange(kLang.name, kLang.fallback, kLang.min, kLang.max);
}

int ReaderSettings::MenuType() {
  // Out-of-range values are corrected in the store (not forced to disk).
  using reader_keys::kMenuType;
  // A stored -3 becomes 0 and a stored 7 becomes 1, so this getter may write; the value is read
  // once more at the end for that reason.
  if (PlayerPrefs::GetInt(kMenuType.name, kMenuType.fallback) < kMenuType.min)
    PlayerPrefs::SetInt(kMenuType.name, kMenuType.min);
  if (PlayerPrefs::GetInt(kMenuType.name, kMenuType.fallback) > kMenuType.max)
    PlayerPrefs::SetInt(kMenuType.name, kMenuType.max);
  return PlayerPrefs::GetInt(kMenuType.name, kMenuType.fallback);
}

void ReaderSettings::SetMenuType(int menuType) { PlayerPrefs::SetInt(reader_keys::kMenuType.name, menuType); }

std::optional<LanguageCode> ReaderSettings::SecondLanguage() {
  using reader_keys::kSecondLanguage;
  constexpr int kLastCode = reader_keys::kLang.max;
  const int stored = PlayerPrefs::GetInt(kSecondLanguage.name, kSecondLanguage.fallback);
  if (stored < 0 || stored > kLastCode) return std::nullopt;
  // The addresses are compared: two codes served by the same sets object count as one text. The
  // stored code stays, so the second text returns when the first language changes.
  if (&LanguageSetsFor(stored) == &LanguageSetsFor(Language())) return std::nullopt;
  return stored;
}

void ReaderSettings::SetSecondLanguage(std::optional<LanguageCode> code) {
  // -1 lies outside 0 to 42, so SecondLanguage reads it as none.
  PlayerPrefs::SetInt(kSecondLanguageKey, code ? *code : -1);
  PlayerPrefs::Save();
}

std::string ReaderSettings::FirstText() { return PlayerPrefs::GetString(kFirstTextKey); }

void ReaderSettings::SetFirstText(std::string_view module) {
  PlayerPrefs::SetString(kFirstTextKey, module);
  PlayerPrefs::Save();
}

std::string ReaderSettings::SecondText() { return PlayerPrefs::GetString(kSecondTextKey); }

void ReaderSettings::SetSecondText(std::string_view module, std::optional<LanguageCode> language) {
  PlayerPrefs::SetString(kSecondTextKey, module);
  // The condition is the whole of "module given and language known"; an empty module with a
  // language still stores -1.
  PlayerPrefs::SetInt(kSecondLanguageKey, !module.empty() && language ? *language : -1);
  PlayerPrefs::Save();
}

namespace {

// The first value is the default for an absent key and for an unknown one, so the list must not be
// empty. A stored "blue" reads as "system" for the appearance, and the store is left as it is.
std::string OneOf(const char* key, std::initializer_list<std::string_view> values) {
  std::string stored = PlayerPrefs::GetString(key, *values.begin());
  for (std::string_view v : values)
    if (stored == v) return stored;
  return std::string(*values.begin());
}

void SaveLook() { PlayerPrefs::SaveInBackground(prefs::PreferenceStore::Urgency::Soon); }

}  // namespace

std::string ReaderSettings::Appearance() { return OneOf(kAppearanceKey, {"system", "light", "dark"}); }

void ReaderSettings::SetAppearance(std::string_view value) {
  // Stored unchecked; OneOf sorts out unknown values on reading.
  PlayerPrefs::SetString(kAppearanceKey, value);
  SaveLook();
}

std::string ReaderSettings::ReadingFont() { return OneOf(kReadingFontKey, {"sans", "serif"}); }

void ReaderSettings::SetReadingFont(std::string_view value) {
  PlayerPrefs::SetString(kReadingFontKey, value);
  SaveLook();
}

int ReaderSettings::LineSpacing() {
  const int stored = PlayerPrefs::GetInt(kLineSpacingKey, reader_keys::kLineSpacing.fallback);
  // Only 120 and 150 are taken as stored; 135, say, gives the fallback.
  return stored == 120 || stored == 150 ? stored : reader_keys::kLineSpacing.fallback;
}

void ReaderSettings::SetLineSpacing(int percent) {
  PlayerPrefs::SetInt(kLineSpacingKey, percent);
  SaveLook();
}

}  // namespace lectio
