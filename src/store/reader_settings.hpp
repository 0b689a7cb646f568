#pragma once
// The language in force and the reading mode, read from the preference store at every ask so a
// settings change is seen by the next query. `User` in the shell answers with these; the layers
// below it ask here.
#include <optional>

#include "platform/engine/language_code.hpp"

namespace lectio {

struct ReaderSettings {
  static LanguageCode Language();
  // The language the device reports now (the platform's locale).
  static LanguageCode DeviceLanguage();
  static int MenuType();
  static void SetMenuType(int menuType);

  // The text shown beside the first one ("SecondLang"; none when absent or negative). A second
  // text that reads the same sets as the first is none.
  static std::optional<LanguageCode> SecondLanguage();
  // Stores the choice and forces it to disk; nullopt stores none.
  static void SetSecondLanguage(std::optional<LanguageCode> code);
  static constexpr const char* kSecondLanguageKey = "SecondLang";
};

}  // namespace lectio
